// Parsing an original title C saved game (a slot file's payload): the
// dungeon prefix in the dungeon file's layout with the current records,
// then the SUPPRESS bit stream with the savegame buffer, the fixed
// globals, the champions, the save state and the timers. Every parser
// takes a byte-order flag (1 for Macintosh saves), checks every count
// against the payload before reading, and clears its result on failure.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_suppress_reader.h"
#include "tk2/rules/tk2_v1_timer.h"

struct Tk2SaveDungeonReceipt {
    int32_t valid;
    uint8_t big_endian;
    uint8_t map_count;
    uint16_t map_data_size, column_count, first_thing_count, text_word_count;
    uint8_t map_width[64], map_height[64];
    uint16_t map_offset[64];
    uint32_t map_data_start;
    uint32_t map_check[64];
    uint16_t record_count[16];
    uint64_t record_offset[16];
    uint64_t map_data_start_again;
    uint32_t descriptor_check, column_check, first_thing_check, text_check;
    uint32_t record_check[16];
    uint32_t map_data_check, prefix_check;
    uint64_t prefix_length;  // where the bit stream starts
};

struct Tk2SaveFixedStateReceipt {
    int32_t valid;
    Tk2SaveDungeonReceipt dungeon;
    uint32_t word0, word1;
    uint16_t champion_count, party_x, party_y, facing, current_map, leader, timer_count;
    uint32_t flags_check, bytes_check, words_check;
    uint32_t champion_check[4], champions_check;
    uint32_t buffer_check, save_state_check;
    uint32_t timer_check, running_check;
    uint64_t timer_offset;
    uint8_t timer_bits_left, timer_byte_rest;
    uint64_t end_offset;
    uint8_t end_bits_left;
};

struct Tk2SaveTimerStreamReceipt {
    int32_t valid;
    uint32_t timer_count;
    uint64_t start_offset, end_offset;
    uint8_t start_bits_left, end_bits_left;
    uint32_t check;
};

int tk2_v1_parse_raw_wmsave_dungeon_prefix(const uint8_t *payload, size_t length, int big_endian,
                                           Tk2SaveDungeonReceipt *receipt);
int tk2_v1_original_raw_wmsave_dungeon_receipt(const uint8_t *payload, size_t length, Tk2SaveDungeonReceipt *r);
int tk2_v1_original_raw_wmsave_dungeon_receipt_ordered(const uint8_t *payload, size_t length, int big_endian,
                                                       Tk2SaveDungeonReceipt *r);
int tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(const uint8_t *payload, size_t length, int big_endian,
                                                            Tk2SaveFixedStateReceipt *receipt);
int tk2_v1_original_raw_wmsave_fixed_state_receipt(const uint8_t *payload, size_t length,
                                                   Tk2SaveFixedStateReceipt *receipt);
// The three global blocks with every bit stored; the words as they lie in
// the stream. 0, or 1 when the stream ends.
int tk2_wmsave_read_fixed_globals(Tk2SuppressReader *reader, const uint8_t *all_ones_mask, uint8_t flags8[8],
                                  uint8_t bytes64[64], uint8_t words128[128]);
// The champions again into 263-byte records; 1 when every check value
// matches the receipt's, else 0 with the array cleared.
int tk2_v1_original_raw_wmsave_materialize_heroes(const uint8_t *payload, size_t length,
                                                  const Tk2SaveFixedStateReceipt *fixed, uint8_t *champions,
                                                  size_t capacity);
int tk2_v1_original_raw_wmsave_decode_timer_stream(const uint8_t *payload, size_t length,
                                                   const Tk2SaveFixedStateReceipt *fixed, Tk2Timer *timers,
                                                   size_t capacity, Tk2SaveTimerStreamReceipt *result);
// The first record link of a square (0xFFFE for a square without records);
// 1 when the link is the end or names a stored record, else 0 with 0xFFFE.
int tk2_v1_original_raw_wmsave_tile_record_link(const uint8_t *payload, size_t length,
                                                const Tk2SaveDungeonReceipt *dungeon, int map, int x, int y,
                                                uint16_t *link);
// A little-endian save's prefix and fixed state with its timers decoded and
// put in the order the game's queue runs them, the party square's first
// record link and a check value of the whole payload: a diagnostic. 1, or 0
// (cleared) when any part fails.
struct Tk2SaveGameLoadPrefixReceipt {
    int32_t valid;
    Tk2SaveFixedStateReceipt fixed;
    Tk2SaveTimerStreamReceipt timers;
    uint32_t sorted_timer_check;  // 0 without timers
    uint32_t first_due_tick;
    uint16_t party_link;
    uint32_t payload_check;
    uint32_t check;
};
int tk2_v1_original_raw_wmsave_game_load_prefix_receipt(const uint8_t *payload, size_t length,
                                                        Tk2SaveGameLoadPrefixReceipt *receipt);

// Parses the prefix into scratch; a raw saved game never becomes a session
// here: always -1.
int tk2_v1_session_import_raw_wmsave_payload(const uint8_t *payload, size_t length);

struct Tk2SaveMapReceipt {
    int32_t valid;  // the map's bytes still give the prefix receipt's check value
    uint64_t start;
    uint8_t width, height;
    uint32_t size;
    uint32_t check;
};
int tk2_v1_original_raw_wmsave_map_receipt(const uint8_t *payload, size_t length,
                                           const Tk2SaveDungeonReceipt *dungeon, int map, Tk2SaveMapReceipt *result);

struct Tk2SaveRecordReceipt {
    int32_t valid;
    int32_t database, index;
    uint64_t offset;
    uint32_t size;
    uint32_t check;
};
// A little-endian save's record of databases 0-10 or 14-15.
int tk2_v1_original_raw_wmsave_db_record_receipt(const uint8_t *payload, size_t length, int database, int index,
                                                 Tk2SaveRecordReceipt *result);

// One record's bit fields in the order the record kind lists them (bytes 2
// and 3 read as a little-endian word unless a field names other bytes).
struct Tk2SaveRecordFields {
    Tk2SaveRecordReceipt record;
    int32_t field_count;
    uint32_t fields[16];
};
int tk2_v1_original_raw_wmsave_door_receipt(const uint8_t *payload, size_t length, int index, Tk2SaveRecordFields *r);
int tk2_v1_original_raw_wmsave_teleporter_receipt(const uint8_t *payload, size_t length, int index,
                                                  Tk2SaveRecordFields *r);
int tk2_v1_original_raw_wmsave_text_receipt(const uint8_t *payload, size_t length, int index, Tk2SaveRecordFields *r);
int tk2_v1_original_raw_wmsave_actuator_receipt(const uint8_t *payload, size_t length, int index,
                                                Tk2SaveRecordFields *r);
int tk2_v1_original_raw_wmsave_creature_receipt(const uint8_t *payload, size_t length, int index,
                                                Tk2SaveRecordFields *r);
int tk2_v1_original_raw_wmsave_weapon_receipt(const uint8_t *payload, size_t length, int index, Tk2SaveRecordFields *r);
int tk2_v1_original_raw_wmsave_container_receipt(const uint8_t *payload, size_t length, int index,
                                                 Tk2SaveRecordFields *r);
// Databases 5, 6, 7 or 10.
int tk2_v1_original_raw_wmsave_item_receipt(const uint8_t *payload, size_t length, int database, int index,
                                            Tk2SaveRecordFields *r);
