// Stock-taking of a title C map before the runtime gets it: whether its
// squares and chains can be walked, what lies on it, and flat lists of its
// doors, teleporters, actuators, texts, creatures and items, for dungeons
// of the big-endian and plain layouts (the G1 layout has its own lists, in
// tk2_v1_g1_map_evidence.h). Pure readers: an output is filled completely
// on success and left untouched otherwise.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"

// Descriptor and squares are hashed separately, so a difference between two receipts can be traced
// to a map's descriptor or to its squares.
struct Tk2MapCorpusEntry {
    int32_t index = 0, descriptor_offset = 0, square_offset = 0, width = 0, height = 0;
    int32_t squares = 0;
    uint32_t descriptor_hash = 0, squares_hash = 0;
};

// The array has the same bound as the per-map arrays of Tk2Dungeon, so a map number that fits
// there fits here. Read only the first map_count entries.
struct Tk2MapCorpusReceipt {
    int32_t complete = 0, incomplete = 0, one_a = 0, one_b = 0;
    int32_t map_count = 0, map_data_offset = 0, map_data_bytes = 0;
    uint32_t map_data_hash = 0;
    Tk2MapCorpusEntry maps[TK2_DUNGEON_MAX_MAPS] = {};
};

// Offset, count, byte size and hash are kept for each of the three areas a square's chain is found
// through: the map data holds the mark in bit 4 of the tile, the column table leads to the
// column's entries, and the thing list holds the first link.
struct Tk2GroundStackCorpusReceipt {
    int32_t complete = 0, incomplete = 0, one = 0;
    int32_t column_offset = 0, column_count = 0, column_bytes = 0;
    uint32_t column_hash = 0;
    int32_t thing_offset = 0, thing_count = 0, thing_bytes = 0;
    uint32_t thing_hash = 0;
    int32_t map_data_offset = 0, map_data_count = 0, map_data_bytes = 0;
    uint32_t map_data_hash = 0;
    int32_t one_again = 0, complete_again = 0;
};

// Squares and records are counted apart because one marked square can hold a whole chain: a square
// with three records adds 1 to the first count and 3 to the second.
struct Tk2RuntimeMapCheck {
    int32_t valid = 0, one = 0, map = 0, width = 0, height = 0;
    int32_t squares_with_records = 0;
    int64_t records = 0;
    uint32_t squares_hash = 0;
};

// Indexed by bits 10-13 of a link, so the sixteen counters cover every value those bits can take.
// A record with link 0x8C05 belongs under 3, the actuators.
struct Tk2MapSceneCensus {
    int32_t complete = 0, one = 0, map = 0, total = 0;
    int32_t per_database[TK2_DUNGEON_DATABASES] = {};
};

// Indexed by bits 5-7 of the tile byte, which can only give 0-7. Tile 0x30 belongs under type 1;
// its bit 4 is the record mark and plays no part in the type.
struct Tk2MapTileCensus {
    int32_t complete = 0, one = 0, map = 0, squares = 0;
    int32_t per_type[8] = {};
};

// Shared start of the map lists below. The entry arrays have fixed capacities, so a reader must
// stop at the count and not at the end of the array.
struct Tk2MapListHeader {
    int32_t complete = 0, one = 0, map = 0, count = 0, count_again = 0;
};

// The index, database and cell repeat what the link packs together: 0x8C05 splits into index 5,
// database 3 and cell 2. Keep them in step when a link is changed.
struct Tk2MapObjectEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    uint8_t database = 0, cell = 0;
    int32_t offset = 0, size = 0;
};
// Holds records of mixed databases, hence the largest capacity of these lists. At 512 entries it
// takes roughly 12 KB, which counts when it is a local variable.
struct Tk2MapObjectList {
    Tk2MapListHeader h;
    Tk2MapObjectEntry e[512];
};

// The undecoded word stays beside the fields named after its bits, so a decoded value can be
// checked against it: 0x0860 has bits 5, 6 and 11 set and bits 7 and 8 clear.
struct Tk2MapDoorEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    uint8_t cell = 0;
    uint16_t word1 = 0;
    uint8_t bit6 = 0, door_set = 0, bit11 = 0, bit5 = 0, ornament = 0, bit7 = 0, bit8 = 0;
};
// Has room for 32 doors only. Since success means a complete list, a map with more doors cannot be
// reported by dropping the surplus.
struct Tk2MapDoorList {
    Tk2MapListHeader h;
    int32_t zero_a = 0, zero_b = 0;
    Tk2MapDoorEntry e[32];
};

// Here x and y are the square the teleporter stands on, while the target fields name the
// destination, which may lie on another map; do not check the target against this map's width and
// height.
struct Tk2MapTeleporterEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    uint8_t cell = 0;
    uint16_t word2 = 0;
    uint8_t target_x = 0, target_y = 0, target_map = 0, bits13_14 = 0, bit15 = 0, bits10_11 = 0,
            bit12 = 0;
};
struct Tk2MapTeleporterList {
    Tk2MapListHeader h;
    Tk2MapTeleporterEntry e[64];
};

// All three data words are kept undecoded next to the fields cut from them. Each field is shifted
// down to start at 0: a word3 of 0xA8F0 gives 3 for bits 4-5, 3 for bits 6-10 and 21 for bits
// 11-15.
struct Tk2MapActuatorEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    uint8_t cell = 0;
    uint16_t word1 = 0, word2 = 0, word3 = 0;
    uint8_t type = 0;
    uint16_t data = 0;
    uint8_t w2_bits12_15 = 0, w2_bit11 = 0, w2_bits7_10 = 0, w2_bit6 = 0, w2_bit5 = 0,
            w2_bits3_4 = 0, w2_bit2 = 0, w2_bit0 = 0, w3_bits4_5 = 0, w3_bits6_10 = 0,
            w3_bits11_15 = 0;
};
struct Tk2MapActuatorList {
    Tk2MapListHeader h;
    int32_t zero_a = 0, zero_b = 0;
    Tk2MapActuatorEntry e[256];
};

// The text index refers to the dungeon's text data; the text itself is not copied, so the dungeon
// is still needed to show it.
struct Tk2MapTextEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    uint8_t cell = 0, bit0 = 0, kind = 0, bits11_15 = 0;
    uint16_t text_index = 0;
};
struct Tk2MapTextList {
    Tk2MapListHeader h;
    Tk2MapTextEntry e[256];
};

// Record fields as stored, each word read low byte first.
struct Tk2MapCreatureEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    // First link of what the creature carries, where the possession chain starts; 0xFFFE here
    // means an empty chain.
    uint16_t possession = 0;
    // The two low bits of byte 15, which is also kept whole below: 0x0E gives 2.
    uint8_t byte15_bits0_1 = 0, type = 0, byte5 = 0;
    uint16_t word6 = 0, word8 = 0, word10 = 0, word12 = 0;
    uint8_t byte14 = 0, byte15 = 0;
};
struct Tk2MapCreatureList {
    Tk2MapListHeader h;
    Tk2MapCreatureEntry e[256];
};

struct Tk2PossessionItem {
    uint16_t link = 0, index = 0;
    uint8_t database = 0;
};
// The items of one creature in chain order, at most 64. The bound also matters for damaged data,
// as a chain that loops has no end mark.
struct Tk2PossessionChain {
    int32_t complete = 0, map = 0;
    uint16_t creature = 0, first = 0;
    int32_t count = 0, count_again = 0;
    Tk2PossessionItem e[64];
};

struct Tk2ChampionMirror {
    int32_t map = 0, x = 0, y = 0;
    uint16_t link = 0;
    uint8_t cell = 0;
    uint16_t data = 0;
    uint8_t champion = 0;
    // Champion 5 gives 0x1605FFFF.
    uint32_t graphics_key = 0;  // 0x16, champion, 0xFF, 0xFF from the top byte
};
// Covers the whole dungeon and not one map, which is why each entry carries its own map number.
struct Tk2ChampionMirrorList {
    int32_t complete = 0, one = 0, count = 0, actuators = 0;
    Tk2ChampionMirror e[16];
};

// FNV-1a 32 over bytes, 0 reported as 1.
uint32_t tk2_v1_fnv1a32(const uint8_t *bytes, size_t size);

int tk2_v1_dungeon_collect_g1_map_corpus_receipt(const Tk2Dungeon *d, Tk2MapCorpusReceipt *out);
int tk2_v1_dungeon_collect_g1_ground_stack_map_corpus_receipt(const Tk2Dungeon *d,
                                                              Tk2GroundStackCorpusReceipt *out);

int tk2_v1_dungeon_validate_file_header_runtime_map(const Tk2Dungeon *d, int map,
                                                    Tk2RuntimeMapCheck *out);
// Calls the visitor with the pointer given as user data, which is untyped: a visitor paired with
// the wrong structure compiles and then writes through the wrong layout.
int tk2_v1_dungeon_walk_file_header_runtime_map(const Tk2Dungeon *d, int map,
                                                Tk2SquareThingVisitor visitor, void *user);

// The visitors' user data. The census takes its Tk2MapSceneCensus and the
// object visitor its Tk2MapObjectList directly; the door, teleporter,
// actuator, text and creature visitors take this pair, as they decode the
// record words in the dungeon's byte order.
struct Tk2MapListWalk {
    const Tk2Dungeon *dungeon = nullptr;
    // The list type the chosen visitor fills, for example Tk2MapDoorList for the door visitor. The
    // compiler cannot check the match.
    void *list = nullptr;
};

// Takes the census itself, since the database number arrives as an argument and no record word has
// to be decoded.
int tk2_v1_file_header_count_scene_record(void *census, uint16_t link, int database, int index,
                                          uint8_t *record, int record_size, int map, int x, int y);
int tk2_v1_file_header_collect_object_record(void *list, uint16_t link, int database, int index,
                                             uint8_t *record, int record_size, int map, int x,
                                             int y);
int tk2_v1_file_header_collect_door_record(void *walk, uint16_t link, int database, int index,
                                           uint8_t *record, int record_size, int map, int x, int y);
int tk2_v1_file_header_collect_teleporter_record(void *walk, uint16_t link, int database, int index,
                                                 uint8_t *record, int record_size, int map, int x,
                                                 int y);
int tk2_v1_file_header_collect_actuator_record(void *walk, uint16_t link, int database, int index,
                                               uint8_t *record, int record_size, int map, int x,
                                               int y);
int tk2_v1_file_header_collect_text_record(void *walk, uint16_t link, int database, int index,
                                           uint8_t *record, int record_size, int map, int x, int y);
int tk2_v1_file_header_collect_creature_record(void *walk, uint16_t link, int database, int index,
                                               uint8_t *record, int record_size, int map, int x,
                                               int y);

int tk2_v1_dungeon_collect_file_header_runtime_map_scene_census(const Tk2Dungeon *d, int map,
                                                                Tk2MapSceneCensus *out);
int tk2_v1_dungeon_collect_file_header_runtime_map_objects(const Tk2Dungeon *d, int map,
                                                           Tk2MapObjectList *out);
int tk2_v1_dungeon_collect_file_header_runtime_map_tile_census(const Tk2Dungeon *d, int map,
                                                               Tk2MapTileCensus *out);
int tk2_v1_dungeon_collect_file_header_runtime_map_doors(const Tk2Dungeon *d, int map,
                                                         Tk2MapDoorList *out);
int tk2_v1_dungeon_materialize_file_header_runtime_map_doors(const Tk2Dungeon *d, int map,
                                                             Tk2MapDoorList *out);
int tk2_v1_dungeon_collect_file_header_runtime_map_teleporters(const Tk2Dungeon *d, int map,
                                                               Tk2MapTeleporterList *out);
int tk2_v1_dungeon_materialize_file_header_runtime_map_teleporters(const Tk2Dungeon *d, int map,
                                                                   Tk2MapTeleporterList *out);
int tk2_v1_dungeon_collect_file_header_runtime_map_actuators(const Tk2Dungeon *d, int map,
                                                             Tk2MapActuatorList *out);
int tk2_v1_dungeon_materialize_file_header_runtime_map_actuators(const Tk2Dungeon *d, int map,
                                                                 Tk2MapActuatorList *out);
int tk2_v1_dungeon_materialize_file_header_runtime_map_texts(const Tk2Dungeon *d, int map,
                                                             Tk2MapTextList *out);
int tk2_v1_dungeon_materialize_file_header_runtime_map_creatures(const Tk2Dungeon *d, int map,
                                                                 Tk2MapCreatureList *out);
// The entry number is an index into the creature list, so the list must have been made from this
// same dungeon, before any edit that moves or relinks its records.
int tk2_v1_dungeon_collect_file_header_creature_possession_chain(const Tk2Dungeon *d,
                                                                 const Tk2MapCreatureList *list,
                                                                 int entry, Tk2PossessionChain *out);
int tk2_v1_dungeon_collect_g1_champion_mirrors(const Tk2Dungeon *d, Tk2ChampionMirrorList *out);

// Entry decoders shared with the G1 lists (record words in image order).
void tk2_v1_decode_door_entry(const Tk2Dungeon *d, const uint8_t *record, Tk2MapDoorEntry *e);
// Receives only the record, which knows neither its square nor its own link; the caller has to
// fill x, y, link, index and cell.
void tk2_v1_decode_teleporter_entry(const Tk2Dungeon *d, const uint8_t *record,
                                    Tk2MapTeleporterEntry *e);
void tk2_v1_decode_actuator_entry(const Tk2Dungeon *d, const uint8_t *record,
                                  Tk2MapActuatorEntry *e);
// No dungeon is passed, so the image's byte order is unknown here and words are taken low byte
// first: bytes 0x34, 0x12 give 0x1234.
void tk2_v1_decode_creature_entry(const uint8_t *record, Tk2MapCreatureEntry *e);
