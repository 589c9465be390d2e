// The dungeon file of titles A and B: its fixed header, one record per map,
// the per-column table and the square bytes of every map. The records between
// the column table and the squares (first things, texts, thing records) are in
// tk1_dungeon_things.h; the compressed form is expanded by hmx_dungeon.h.
//
// A file read from a path is little-endian. A big-endian body (Amiga and
// Atari ST) has the same fields with every 16-bit field stored high byte first.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1DungeonThings;

enum : int {
    TK1_DUNGEON_HEADER_SIZE = 44,
    TK1_DUNGEON_MAP_RECORD_SIZE = 16,
    TK1_DUNGEON_MAX_MAPS = 32,
    TK1_DUNGEON_MAX_TRAILING_BYTES = 16,
    TK1_DUNGEON_MAX_ORNAMENT_LIST_BYTES = 45,  // three lists of at most 15
    TK1_DUNGEON_PATH_SIZE = 512,
};

// Square element types (bits 5-7 of a square byte).
enum : int {
    TK1_ELEMENT_WALL = 0,
    TK1_ELEMENT_CORRIDOR = 1,
    TK1_ELEMENT_PIT = 2,
    TK1_ELEMENT_STAIRS = 3,
    TK1_ELEMENT_DOOR = 4,
    TK1_ELEMENT_TELEPORTER = 5,
    TK1_ELEMENT_FAKEWALL = 6,
};
enum : uint8_t { TK1_SQUARE_THING_BIT = 0x10 };

// One map, unpacked from its 16-byte record. The nibbles not named here belong
// to the world core and the dungeon view, which read them from this record.
struct Tk1MapDescriptor {
    uint16_t square_data_offset;  // from the start of the square data region
    uint16_t word2;               // stored as read
    uint16_t word4;               // stored as read
    uint8_t origin_x;
    uint8_t origin_y;
    uint8_t level;                // 0-63
    uint8_t width;                // 1-32
    uint8_t height;               // 1-32
    uint16_t word_a;
    uint16_t word_b;
    uint16_t word_c;
    uint8_t wall_ornament_count;  // word A bits 0-3
    uint8_t word_a_bits4_7;
    uint8_t word_a_bits8_11;
    uint8_t word_a_bits12_15;
    uint8_t word_b_bits0_3;
    uint8_t trailing_byte_count;  // word B bits 4-7
    uint8_t word_b_bits12_15;     // 0 means a fully lit map to the world core
    uint8_t trailing_bytes[TK1_DUNGEON_MAX_TRAILING_BYTES];
    // The wall, floor and door ornament lists that follow the trailing
    // bytes (word A bits 0-3 and 8-11, word B bits 0-3 count them), as the
    // squares loader found them: nothing in play changes them, and a
    // dungeon written back must carry them. Left empty (count 0) when the
    // map data ends before them.
    uint8_t ornament_list_bytes[TK1_DUNGEON_MAX_ORNAMENT_LIST_BYTES];
    uint8_t ornament_list_byte_count;
    uint8_t word_c_bits0_3;
    uint8_t word_c_bits4_7;
    uint8_t word_c_bits8_11;
    uint8_t word_c_bits12_15;
};

// What the world core reads from a map record beyond its size and squares:
// the difficulty (0 means a fully lit map; the attack command doubles it)
// and the two door kinds of the map (a door thing of door type 0 takes the
// first, one of type 1 the second; the low two bits of a kind give its
// class). Where the record keeps them is decided here and nowhere else.
struct Tk1MapTraits {
    int32_t difficulty;     // 0-15
    int32_t door_kinds[2];  // 0-15 each
};
// Zeroes without a map.
Tk1MapTraits tk1_dungeon_map_traits(const Tk1MapDescriptor *map);

// How many ornament list bytes follow the map's trailing bytes (0-45).
int32_t tk1_dungeon_map_ornament_list_length(const Tk1MapDescriptor *map);

struct Tk1MapSquares {
    uint8_t *bytes;  // column order: (x, y) at x * height + y
    int32_t size;    // width * height
};

// Edition switches of the sensor rules. Zero after loading; the game view
// fills them from the edition's graphics file and the world core reads them.
struct Tk1SensorEditionPolicy {
    uint32_t stairs_sensor;
    uint32_t version_sensor;
    uint32_t version;
    uint32_t further;
};

struct Tk1DungeonHeader {
    uint16_t header_word0;
    uint16_t map_data_byte_count;
    uint8_t map_count;
    uint8_t header_byte5;
    uint16_t text_word_count;
    uint16_t party_location;
    uint16_t first_thing_count;
    uint16_t thing_counts[16];

    Tk1MapDescriptor *maps;  // map_count entries
    uint16_t *column_table;  // first-thing index of every column of every map
    int32_t column_count;    // sum of all maps' widths
    Tk1MapSquares *map_squares;  // map_count entries once squares are loaded

    int64_t file_size;
    int64_t square_data_offset;
    uint32_t header_loaded;
    uint32_t squares_loaded;

    uint32_t sensor_policy_present;
    Tk1SensorEditionPolicy sensor_policy;

    // Priority of the events the world core schedules for moved things,
    // launchers and projectiles. Not stored in any dungeon file: zero after
    // loading (priority 0), like the sensor policy; an edition that needs
    // another value sets it after loading.
    uint32_t event_priority;

    // Dungeon body of an imported save, kept so a quick save can write it out.
    uint8_t *imported_body;
    int32_t imported_body_length;
    int32_t imported_body_present;

    // Empty unless the file was compressed: then the expanded copy that the
    // squares and things must be read from.
    char expanded_path[TK1_DUNGEON_PATH_SIZE];
};

// Loads header, map records and column table from the file at `path` into a
// zeroed record; a compressed file is expanded into the per-user cache folder
// first. 1 on success, 0 on failure (nothing left allocated).
int F0500_DUNGEON_LoadDatHeader_Compat(const char *path, Tk1DungeonHeader *header);
void F0500_DUNGEON_FreeDatHeader_Compat(Tk1DungeonHeader *header);

// Reads every map's squares and trailing bytes; refuses (0, nothing changed)
// when the header is not loaded or the squares already are.
int F0502_DUNGEON_LoadTileData_Compat(const char *path, Tk1DungeonHeader *header);
void F0502_DUNGEON_FreeTileData_Compat(Tk1DungeonHeader *header);

// A deep copy of a loaded header (maps, column table, squares, an imported
// body) into a zeroed record, freed with F0500_DUNGEON_FreeDatHeader_Compat.
// The expanded-file path is copied as text. 1, or 0 with `copy` zeroed.
int tk1_dungeon_header_copy(const Tk1DungeonHeader *source, Tk1DungeonHeader *copy);
// 1 when both headers have the same maps of the same sizes and column tables
// of the same length.
int tk1_dungeon_header_same_shape(const Tk1DungeonHeader *a, const Tk1DungeonHeader *b);
// Copies the column table and every map's squares into the storage `target`
// already owns. 0 (nothing copied) unless both have the same shape.
int tk1_dungeon_header_copy_contents(const Tk1DungeonHeader *source, Tk1DungeonHeader *target);

void F0501_DUNGEON_DecodePartyLocation_Compat(uint16_t location, int *direction, int *y, int *x);
const char *F0503_DUNGEON_GetElementName_Compat(int type);

// Thing-bearing squares beyond the first-thing table's size: the surplus (0
// when none or when an input is missing). Warns once per process.
int F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(const Tk1DungeonHeader *header,
                                                  const Tk1DungeonThings *things);

// Helpers shared by the dungeon loaders.

// Unpacks one little-endian 16-byte map record.
void tk1_dungeon_unpack_map_record(const uint8_t *record, Tk1MapDescriptor *map);

// Where the square data region starts, from the header's counts and the sum
// of the maps' widths.
int64_t tk1_dungeon_square_data_offset(const Tk1DungeonHeader *header, int64_t width_sum);

// Converts a big-endian body (without any trailing checksum) in place to the
// little-endian layout: every 16-bit field is swapped, single bytes stay.
// Regions that run past `size` are converted as far as they fit. 1 when the
// whole layout up to the square data fitted, else 0.
int tk1_dungeon_body_to_little_endian(uint8_t *body, size_t size);
