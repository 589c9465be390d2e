// Attaching records to and detaching them from title C squares and chains
// (keeping the thing list and the column table consistent), and the query
// ports that answer like the named routines of the game's source: each fills
// a result record ending with the routine's name and source line.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"

// Keeps the tile value and its type next to the answer, so a caller can see what the answer was
// based on.
struct Tk2TileQueryResult {
    int32_t valid = 0, map = 0, x = 0, y = 0;
    uint16_t raw = 0;
    uint8_t type = 0;
    int32_t answer = 0;
    const char *routine = nullptr;
    int64_t line = 0;
};

struct Tk2TileRecordAddressResult {
    int32_t valid = 0, map = 0, x = 0, y = 0;
    uint16_t raw = 0, link = 0;
    int32_t database = 0, index = 0, size = 0;
    int32_t found = 0, not_addressable = 0, no_record = 0, zero = 0;
    const char *routine = nullptr;
    int64_t line = 0;
};

// A square's entry is found from its column's word plus the marked squares above it in that
// column: a column word of 40 with 3 marked squares above gives entry 43.
struct Tk2ObjectIndexResult {
    int32_t valid = 0, map = 0, x = 0, y = 0;
    uint16_t raw = 0;
    int32_t index = -1;
    // Do not use these two as links or indexes for a big-endian image, where their bytes come out
    // swapped; tk2_v1_dungeon_read_record_u16 gives the word in image order.
    uint16_t column_word = 0, entry_word = 0;  // as raw little-endian values
    int32_t column_position = 0, entry_position = 0, marked_above = 0;
    const char *routine = nullptr;
    int64_t line = 0;
};

// Tk2Dungeon has no current map, and the query takes it as const. The result only describes the
// change, and the caller has to keep the new map number itself.
struct Tk2ChangeMapResult {
    int32_t valid = 0, new_map = 0, old_map = 0, zero = 0, new_map_again = 0;
    int32_t width = 0, height = 0, descriptor_offset = 0, square_area_offset = 0;
    int32_t column_word_offset = 0, thing_list_offset = 0;
    int32_t position[4] = {};
    int32_t negative_map = 0, map_too_large = 0;
    const char *routine = nullptr;
    int64_t line = 0;
};

// Tells which of the two destinations was used, a caller's head or a square, and what had to move
// for it.
struct Tk2AppendRecordResult {
    int32_t valid = 0, map = 0, x = 0, y = 0;
    int32_t link = 0, old_first_word = 0, head_before = 0, head_after = 0, last_record = 0, zero = 0;
    int32_t database = 0, index = 0, size = 0;
    int32_t head_mode = 0, square_chain = 0, new_entry = 0;
    // A first record on an unmarked square needs a new thing-list entry. Entries behind it move up
    // one place, and the words of later columns rise by 1 to keep pointing at their own entries.
    int32_t entry_index = 0, entry_position = 0, entries_moved = 0, columns_raised = 0;
    // The reasons for a refusal, kept apart; a full thing list concerns only a square that needs a
    // new entry, as joining an existing chain uses none.
    int32_t invalid_link = 0, not_addressable = 0, no_destination = 0, square_invalid = 0,
            chain_broken = 0, thing_list_full = 0, zero_b = 0;
    const char *routine = nullptr;
    int64_t line = 0;
};

struct Tk2CutRecordResult {
    int32_t valid = 0, map = 0, x = 0, y = 0;
    // Link 0x8C05 without its cell is 0x0C05, so a record is found even when its cell has changed
    // since the caller stored the link.
    int32_t link = 0, link_without_cell = 0, next_link = 0, head_before = 0, head_after = 0;
    int32_t square_entry = 0, zero = 0, predecessor = 0;
    int32_t database = 0, index = 0, size = 0;
    // The reverse of the append: when a square loses its last record its entry goes, later entries
    // move down and later column words drop by 1.
    int32_t entry_index = 0, entry_position = 0, entries_moved = 0, columns_lowered = 0;
    int32_t head_mode = 0, entry_removed = 0, entry_replaced = 0, chain_unlinked = 0, detached = 0;
    int32_t invalid_link = 0, not_addressable = 0, no_destination = 0, square_invalid = 0,
            chain_walk_failed = 0;
    const char *routine = nullptr;
    int64_t line = 0;
};

struct Tk2TextScanResult {
    int32_t mode = 0, id = 0, n = 0, n_left = 0;
    int32_t maps_scanned = 0, squares = 0, marked_squares = 0, texts = 0, records_walked = 0;
    int32_t id_matches = 0, remembered_matches = 0, cleared = 0;
    // The starting -1 marks that no square is remembered, since 0 is a valid map and coordinate.
    int32_t remembered_map = -1, remembered_x = -1, remembered_y = -1;
    int32_t result = 0, incomplete = 0, incomplete_b = 0;
    const char *routine = nullptr;
    int64_t line = 0;
};

struct Tk2RawMapSceneReceipt {
    int32_t complete = 0, map = 0, width = 0, height = 0;
    uint32_t squares_hash = 0, tile_hash = 0, record_hash = 0;
    uint16_t marked = 0, marked_again = 0;
    uint16_t per_database[TK2_DUNGEON_DATABASES] = {};
};

struct Tk2ArrangeDungeonReceipt {
    int32_t complete = 0, set_a = 0, set_b = 0, map_count = 0, outdoor = 0, indoor = 0, layout = 0;
    int32_t map_data_offset = 0, column_table_offset = 0, thing_list_offset = 0, text_offset = 0;
    int32_t thing_list_count = 0, text_words = 0, records_offset = 0;
    int32_t extension_offset = 0, extension_size = 0, graph_valid = 0;
    uint32_t map_hash = 0, square_hash = 0, combined_hash = 0;
};

int tk2_v1_wmproject_get_tile_value(const Tk2Dungeon *d, int map, int x, int y, Tk2TileQueryResult *out);
int tk2_v1_wmproject_is_tile_passage(const Tk2Dungeon *d, int map, int x, int y, Tk2TileQueryResult *out);
int tk2_v1_wmproject_is_tile_solid(const Tk2Dungeon *d, int map, int x, int y, Tk2TileQueryResult *out);
int tk2_v1_wmproject_get_address_of_tile_record(const Tk2Dungeon *d, int map, int x, int y,
                                                Tk2TileRecordAddressResult *out);
int tk2_v1_wmproject_get_object_index_from_tile(const Tk2Dungeon *d, int map, int x, int y,
                                                Tk2ObjectIndexResult *out);
// The old map must be passed in, as the dungeon does not record one.
int tk2_v1_wmproject_change_current_map_to(const Tk2Dungeon *d, int old_map, int new_map, int p0,
                                           int p1, int p2, int p3, Tk2ChangeMapResult *out);

// The record must stand in no chain (a moved record is cut first). With a
// head (a host-order link) and x negative the record joins that chain;
// otherwise it joins the square's chain, or becomes its first record.
int tk2_v1_wmproject_append_record_to(Tk2Dungeon *d, uint16_t link, uint16_t *head, int map, int x,
                                      int y, Tk2AppendRecordResult *out);
// Links are compared without their cell bits.
int tk2_v1_wmproject_cut_record_from(Tk2Dungeon *d, uint16_t link, uint16_t *head, int map, int x,
                                     int y, Tk2CutRecordResult *out);
// The output pointers come y first, then x, against the order used elsewhere here; swapping them
// compiles without a warning. The dungeon is not const, so pass a copy if it must stay unchanged.
int tk2_v1_wmproject_3d93b_text_scan(Tk2Dungeon *d, int mode, int n, int text_id, int *out_y,
                                     int *out_x, Tk2TextScanResult *out);
int tk2_v1_dungeon_collect_raw_wmsave_map_scene(const Tk2Dungeon *d, int map, Tk2RawMapSceneReceipt *out);
// Starts from the raw image bytes, so no loaded dungeon is needed, and the image is const.
int tk2_v1_TK2_ARRANGE_DUNGEON_receipt(const uint8_t *image, size_t size, Tk2ArrangeDungeonReceipt *out);

uint32_t tk2_v1_wmproject_tile_to_ulong(uint32_t value);
uint8_t tk2_v1_wmproject_tile_to_ubyte(uint32_t value);
uint16_t tk2_v1_wmproject_mk_record(uint32_t value);
// A signed result cannot hold link values from 0x8000 up: the bits of 0xFFFE read as -2, which
// does not compare equal to TK2_LINK_END (65534).
int16_t tk2_v1_wmproject_record_to_word(uint32_t value);
int32_t tk2_v1_wmproject_record_to_long(uint32_t value);
