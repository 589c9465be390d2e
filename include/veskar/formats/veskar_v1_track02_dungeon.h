// Title D's dungeon data in Track 02: each dungeon's quest block holds a map
// header with one small header per level, the square grids, a list naming
// the first thing on every square that holds things, the thing records
// sorted by type, and (US discs only) the dungeon's packed text.
//
// Offsets are positions in the Track 02 user-data stream. The layout is
// passed as a variant: 1 Japanese, 2 US (table offsets sit 460,800 bytes
// into the stream for both), 3 a stream that starts at the table origin.
#pragma once
#include <cstdint>

enum : int {
    VESKAR_DUNGEON_COUNT = 7,
    VESKAR_DUNGEON_LEVELS_MAX = 8,
    VESKAR_DUNGEON_SIDE_MAX = 32,
    VESKAR_DUNGEON_EXTRA_WORDS_MAX = 256,
    VESKAR_DUNGEON_GROUND_REFS_MAX = 2048,
    VESKAR_DUNGEON_TYPE_BYTES_MAX = 8192,
    VESKAR_DUNGEON_TEXT_WORDS_MAX = 1024,
};

struct VeskarV1Track02QuestBlockOffsets {
    uint32_t map_header;
    uint32_t squares;
    uint32_t ground_refs;
    uint32_t first_region;
    uint32_t second_region;
    uint32_t text_words;  // 0: the dungeon has no text here
};

struct VeskarV1Track02MapLevel {
    uint8_t header[9];  // header array i, byte of this level; [0] width-1, [1] height-1
    uint8_t extra[2];
    uint8_t squares[VESKAR_DUNGEON_SIDE_MAX][VESKAR_DUNGEON_SIDE_MAX];  // [x][y]
};

struct VeskarV1Track02DungeonMap {
    uint8_t dungeon_index;
    uint8_t level_count;
    uint16_t type_counts[16];
    uint16_t level_word_a[VESKAR_DUNGEON_LEVELS_MAX];
    uint16_t level_word_b[VESKAR_DUNGEON_LEVELS_MAX];
    uint16_t extra_words[VESKAR_DUNGEON_EXTRA_WORDS_MAX];
    uint16_t extra_word_count;
    uint8_t tail_bytes[8];
    uint32_t tail_word;
    uint64_t header_end;     // stream offset of the byte after the tail word
    uint64_t gap_to_squares; // 0 when the squares start before the header ends
    VeskarV1Track02MapLevel levels[VESKAR_DUNGEON_LEVELS_MAX];
};

struct VeskarV1Track02ThingData {
    uint16_t ground_ref_count;
    uint16_t ground_refs[VESKAR_DUNGEON_GROUND_REFS_MAX];
    uint16_t type_counts[16];
    uint8_t records[16][VESKAR_DUNGEON_TYPE_BYTES_MAX];
    uint16_t text_word_count;
    uint16_t text_words[VESKAR_DUNGEON_TEXT_WORDS_MAX];
};

struct VeskarV1Track02GroundRefPosition {
    uint32_t level;
    uint32_t x;
    uint32_t y;
};

// Levels of dungeon index 0-6, else 0.
int veskar_v1_track02_dungeon_map_count(int dungeon_index);
// Packed text words of dungeon index 0-6 (US discs), else 0.
int veskar_v1_track02_dungeon_text_data_size(int dungeon_index);
// The Japanese row for variant 1, the US row for variants 2 and 3.
int veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(int variant, int dungeon_index,
                                                                  VeskarV1Track02QuestBlockOffsets *out);
int veskar_v1_track02_dungeon_map_quest_block_offsets(int dungeon_index, VeskarV1Track02QuestBlockOffsets *out);

// 1 when the header and every level's squares were read; 0 otherwise. The
// map is zeroed first.
int veskar_v1_track02_dungeon_map_load_for_variant(const uint8_t *stream, uint64_t length, int variant,
                                                   int dungeon_index, VeskarV1Track02DungeonMap *out);
int veskar_v1_track02_dungeon_map_load(const uint8_t *stream, uint64_t length, int dungeon_index,
                                       VeskarV1Track02DungeonMap *out);

// How many square bytes have the "things lie here" bit (0x10) set.
uint32_t veskar_v1_track02_compute_ground_ref_count(const uint8_t *square_bytes, uint64_t count);

// 1 when the ground references, every type's records and (US) the text
// words were read; 0 otherwise. The record is zeroed first.
int veskar_v1_track02_thing_data_load_for_variant(const uint8_t *stream, uint64_t length, int variant,
                                                  int dungeon_index, const uint16_t type_counts[16],
                                                  uint32_t ground_ref_count, VeskarV1Track02ThingData *out);
int veskar_v1_track02_thing_data_load(const uint8_t *stream, uint64_t length, int dungeon_index,
                                      const uint16_t type_counts[16], uint32_t ground_ref_count,
                                      VeskarV1Track02ThingData *out);

// (level, x, y) of every square with things, in ground-reference order
// (level, then x, then y). The count, or -1 when it would pass capacity.
int build_gref_position_table(const VeskarV1Track02DungeonMap *map,
                                                VeskarV1Track02GroundRefPosition *out, uint32_t capacity);
