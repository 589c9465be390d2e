// Title C's dungeon file: one parsed copy of it (`Tk2Dungeon`) and the
// square-level operations every owner of a title C world uses on its copy.
//
// Three layouts are read: big-endian (magic 0x3093, 0x3094 or 0x313B), plain
// (little-endian, map data right after the records) and G1 (little-endian, a
// 256-byte gap before the column table and an extension block of records
// beyond the header's counts). Every word of the image (links, column words,
// record fields) is in the image's byte order.
//
// Squares are one tile byte each: bits 5-7 the type, bit 4 set when the
// square holds records (has a thing-list entry). Record links: bits 0-9
// index, 10-13 database, 14-15 cell; 0xFFFE ends a chain, 0xFFFF is free.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_DUNGEON_MAX_MAPS = 64;
inline constexpr int TK2_DUNGEON_DATABASES = 16;
inline constexpr uint16_t TK2_LINK_END = 0xFFFE;
inline constexpr uint16_t TK2_LINK_FREE = 0xFFFF;

// Record sizes in bytes by database: doors, teleporters, texts, actuators,
// creatures, weapons, clothing, scrolls, potions, containers, miscellaneous,
// three that never hold records, missiles, clouds.
extern const int s_tk2_db_record_size[TK2_DUNGEON_DATABASES];

// Filled by the big-endian and G1 parses only.
struct Tk2DungeonLoadSummary {
    int32_t set = 0, set_again = 0;
    int32_t graph_invalid = 0;
    int32_t map_count = 0;
    int32_t layout = 0;  // always 1 once filled
    int32_t column_table_offset = 0, thing_list_offset = 0, thing_list_count = 0;
    int32_t text_offset = 0, text_words = 0;
    int32_t records_offset = 0;
    int32_t extension_offset = 0, extension_offset_again = 0, extension_size = 0;
    int32_t map_data_offset = 0;
    int32_t parse_valid = 0;
};

struct Tk2Dungeon {
    int32_t map_count = 0;
    int32_t indoor[TK2_DUNGEON_MAX_MAPS] = {};  // 0 for map 0, 1 for the others
    int32_t width[TK2_DUNGEON_MAX_MAPS] = {}, height[TK2_DUNGEON_MAX_MAPS] = {};
    int32_t square_offset[TK2_DUNGEON_MAX_MAPS] = {};
    int32_t origin_x[TK2_DUNGEON_MAX_MAPS] = {}, origin_y[TK2_DUNGEON_MAX_MAPS] = {};
    uint8_t level[TK2_DUNGEON_MAX_MAPS] = {};
    uint8_t flip_seed[TK2_DUNGEON_MAX_MAPS] = {};  // the level again, the view's mirror seed
    uint8_t descriptor_byte2[TK2_DUNGEON_MAX_MAPS] = {}, descriptor_byte3[TK2_DUNGEON_MAX_MAPS] = {};
    uint16_t descriptor_word14[TK2_DUNGEON_MAX_MAPS] = {};
    int32_t door_a[TK2_DUNGEON_MAX_MAPS] = {}, door_b[TK2_DUNGEON_MAX_MAPS] = {};
    int32_t door_a_present[TK2_DUNGEON_MAX_MAPS] = {}, door_b_present[TK2_DUNGEON_MAX_MAPS] = {};
    int32_t party_valid = 0, party_x = 0, party_y = 0, party_facing = 0;
    int32_t map_data_offset = -1, column_table_offset = -1, thing_list_offset = -1;
    int32_t thing_list_count = 0;
    int32_t text_offset = -1, text_words = 0;
    int32_t extension_offset = -1, extension_size = 0;
    int32_t ext_offset[TK2_DUNGEON_DATABASES] = {}, ext_count[TK2_DUNGEON_DATABASES] = {};
    int32_t table_offset[TK2_DUNGEON_DATABASES] = {}, record_count[TK2_DUNGEON_DATABASES] = {};
    // Records a running game's record database holds beyond the file's and
    // its extension's, so that every record the game makes has its copy
    // here (tk2_v1_record_pool_extend_dungeon): kept in a block of their own
    // (owned, freed with the image), which leaves the image the file's.
    int32_t grown_offset[TK2_DUNGEON_DATABASES] = {}, grown_count[TK2_DUNGEON_DATABASES] = {};
    uint8_t *grown = nullptr;
    size_t grown_size = 0;
    int32_t graph_valid = 0;
    // The next-thing query ends every chain at its first record, as the
    // file lists its squares; set with live_pool_bound it follows the
    // records' first words again.
    int32_t direct_roots = 0;
    // 1 for the dungeon a committed game runs on: play links what it moves
    // onto a square (a creature's step, a dropped item) behind the records
    // already there through each record's first word, mirrored in the
    // record pools, so every chain walk follows those words. Without it a
    // creature that stepped onto a square holding items was hidden behind
    // the first of them and could neither be found nor moved on.
    int32_t live_pool_bound = 0;
    int32_t big_endian = 0;
    // Lets the record-graph check walk whole chains (set with big_endian).
    int32_t chain_check = 0;
    // 1 when the G1 dungeon is the known one, decided once from the image
    // as loaded, with each map's unresolved roots then. Play moves creatures
    // and makes records, which changes the totals the recognition counts but
    // not which dungeon the game runs: a copy of a running game's dungeon or
    // a save's takes it over from the dungeon it came from
    // (tk2_v1_dungeon_keep_g1_recognition).
    int32_t g1_known = 0;
    int32_t g1_unresolved_by_map[TK2_DUNGEON_MAX_MAPS] = {};
    Tk2DungeonLoadSummary summary;
    uint8_t *image = nullptr;
    size_t size = 0;
};

// Parses a copy of the image into `d` (cleared first): 0, or -1 when no
// layout fits (the record then owns no image). Also 0 when the record-graph
// check fails; graph_valid tells.
int tk2_v1_dungeon_load(Tk2Dungeon *d, const uint8_t *image, size_t size);
// Frees the owned copy and the grown records; returns the image pointer
// freed (null when none).
void *tk2_v1_dungeon_free(Tk2Dungeon *d);

// The word at p in the image's order (little-endian for a null dungeon); 0
// for a null p.
uint16_t tk2_v1_dungeon_read_record_u16(const Tk2Dungeon *d, const uint8_t *p);
void tk2_v1_dungeon_write_record_u16(const Tk2Dungeon *d, uint8_t *p, uint16_t value);

int tk2_v1_dungeon_get_tile_raw(const Tk2Dungeon *d, int map, int x, int y);
int tk2_v1_dungeon_get_square_type(const Tk2Dungeon *d, int map, int x, int y);
// Values 0-7 are door states: on a door square they replace bits 0-2; an
// unmarked other square becomes a door square in that state; a marked other
// square is refused. Larger values are stored, except bit 4, which only the
// thing-list edits change (every later entry is found by counting it).
int tk2_v1_dungeon_set_tile_raw(Tk2Dungeon *d, int map, int x, int y, int value);
// The tile byte inside the map; one square outside it a virtual wall.
int tk2_v1_dungeon_c_map_get_tile_value(const Tk2Dungeon *d, int map, int x, int y);
int tk2_v1_dungeon_c_map_is_tile_passage(const Tk2Dungeon *d, int map, int x, int y);
int tk2_v1_dungeon_c_map_is_tile_solid(const Tk2Dungeon *d, int map, int x, int y);

// The marked square's thing-list entry as stored, or -1.
int tk2_v1_dungeon_get_first_thing(const Tk2Dungeon *d, int map, int x, int y);
int tk2_v1_dungeon_set_first_thing(Tk2Dungeon *d, int map, int x, int y, uint16_t link);
// 1 with the entry index the square has or would have and its byte position.
int tk2_v1_dungeon_compute_object_index_for_square(const Tk2Dungeon *d, int map, int x, int y,
                                                   int *out_index, int *out_position);
// The first record of an unmarked square; uses the free entry at the end of
// the thing list. Nothing changes unless every step can be done.
int tk2_v1_dungeon_insert_first_thing_empty_tile(Tk2Dungeon *d, int map, int x, int y,
                                                 uint16_t link);

uint8_t *tk2_v1_dungeon_get_thing_record(const Tk2Dungeon *d, uint16_t link, int *out_database,
                                         int *out_index, int *out_size);
uint8_t *tk2_v1_dungeon_c_map_get_address_of_tile_record(const Tk2Dungeon *d, int map, int x,
                                                         int y, uint16_t *out_link,
                                                         int *out_offset);
int tk2_v1_dungeon_get_next_thing(const Tk2Dungeon *d, uint16_t link);

typedef int (*Tk2SquareThingVisitor)(void *user, uint16_t link, int database, int index,
                                     uint8_t *record, int record_size, int map, int x, int y);
int tk2_v1_dungeon_walk_square_things(const Tk2Dungeon *d, int map, int x, int y, int limit,
                                      Tk2SquareThingVisitor visitor, void *user);
// The walk from a given first link (a square's first thing), as above.
int tk2_v1_dungeon_walk_chain_things(const Tk2Dungeon *d, int first, int map, int x, int y, int limit,
                                     Tk2SquareThingVisitor visitor, void *user);
// Every square's first thing in one pass down a column: entries[y] (room
// for the map's height) is the first thing of a marked square as
// tk2_v1_dungeon_get_first_thing gives it, -2 for an unmarked square; -1
// when the column or one of its squares lies outside the image.
int tk2_v1_dungeon_column_first_things(const Tk2Dungeon *d, int map, int x, int *entries);
int tk2_v1_dungeon_validate_record_graph(const Tk2Dungeon *d);

int tk2_v1_dungeon_get_map_graphics_style(const Tk2Dungeon *d, int map);
int tk2_v1_dungeon_is_outdoor(const Tk2Dungeon *d, int map);
void tk2_v1_configure_pc_g1_extension_records(Tk2Dungeon *d);

// Shared by the census and the chain edits.
// The file, extension and grown records of all databases.
int64_t tk2_v1_dungeon_total_records(const Tk2Dungeon *d);
// Byte position of square (x, y) of the map, or -1 when it does not exist or
// lies outside the image.
int64_t tk2_v1_dungeon_tile_position(const Tk2Dungeon *d, int map, int x, int y);
// The number of columns of the maps before `map`.
int tk2_v1_dungeon_columns_before(const Tk2Dungeon *d, int map);
int tk2_v1_dungeon_total_columns(const Tk2Dungeon *d);
