// Title B's dungeon file parsed into one record that owns a private copy of
// the bytes and indexes them in place (maps, squares, first-thing table,
// texts, the records of the sixteen thing types, type 11 being title B's
// extended pool of 256-byte records). Plain and compressed files of either
// byte order load; big-endian data is turned little-endian first. One
// record at a time is the current dungeon, with a current map on which the
// thing moves act.
//
// Loaders return 0, -1 (bad argument, unreadable or oversized input, a
// failed expansion, a big-endian structure that does not fit) or -2 (a
// table or square block beyond the data; the wide layout at the entry
// points).
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    RQZ_DUNGEON_MAX_MAPS = 12,
    RQZ_DUNGEON_HEADER_SIZE = 44,
    RQZ_DUNGEON_MAP_DESCRIPTOR_SIZE = 16,
    RQZ_DUNGEON_MAX_FILE = 16 << 20,
    RQZ_DUNGEON_POOL_RECORD_SIZE = 256,
};
enum : uint16_t { RQZ_THING_END = 0xFFFE, RQZ_THING_NONE = 0xFFFF };
enum : int32_t { RQZ_DUNGEON_LAYOUT_BYTES = 1, RQZ_DUNGEON_LAYOUT_WIDE = 2 };

struct RqzV1Dungeon {
    int32_t map_count;
    uint16_t party_start;  // x bits 0-4, y 5-9, facing 10-11, on map 0
    int32_t square_offset[RQZ_DUNGEON_MAX_MAPS];  // absolute, in data
    int32_t width[RQZ_DUNGEON_MAX_MAPS];
    int32_t height[RQZ_DUNGEON_MAX_MAPS];
    int32_t depth[RQZ_DUNGEON_MAX_MAPS];
    int32_t origin_x[RQZ_DUNGEON_MAX_MAPS];
    int32_t origin_y[RQZ_DUNGEON_MAX_MAPS];
    int32_t floor_set[RQZ_DUNGEON_MAX_MAPS];
    int32_t wall_set[RQZ_DUNGEON_MAX_MAPS];
    int32_t door_set0[RQZ_DUNGEON_MAX_MAPS];
    int32_t door_set1[RQZ_DUNGEON_MAX_MAPS];
    int32_t level_graphics[RQZ_DUNGEON_MAX_MAPS];
    int32_t level_multiplier[RQZ_DUNGEON_MAX_MAPS];
    int32_t wall_ornament_count[RQZ_DUNGEON_MAX_MAPS];
    int32_t random_wall_ornament_count[RQZ_DUNGEON_MAX_MAPS];
    int32_t creature_type_count[RQZ_DUNGEON_MAX_MAPS];
    uint16_t ornament_seed;
    int32_t layout;  // 0 nothing loaded, 1 byte squares, 2 wide squares
    uint32_t square_data_start;
    int32_t first_thing_offset;
    int32_t first_thing_count;
    uint32_t text_offset;
    int32_t text_word_count;
    int32_t thing_offset[16];
    int32_t thing_count[16];
    uint8_t *data;  // owned
    int32_t data_size;
};

// Bytes of a record of each type as the file table holds them (type 11: 0,
// see rqz_v1_thing_record_size).
extern const uint8_t rqz_thing_data_byte_count[16];
// The size a record takes in the data: the table, with 256 for type 11.
int rqz_v1_thing_record_size(int type);

int rqz_v1_dungeon_load(RqzV1Dungeon *dungeon, const uint8_t *bytes, size_t size);
int rqz_v1_dungeon_load_source_bytes(RqzV1Dungeon *dungeon, const uint8_t *bytes, size_t size);
// A "::" path is read through the virtual path reader; any other as a host
// file. 1 byte to 16 MiB.
int rqz_v1_dungeon_load_from_file(RqzV1Dungeon *dungeon, const char *path);
void rqz_v1_dungeon_free(RqzV1Dungeon *dungeon);

// The current dungeon. Making another record (or none) current frees the
// buffers of the one that was current; the same record again keeps them and
// only puts the current map back to 0.
void rqz_v1_dungeon_set_current(RqzV1Dungeon *dungeon);
const RqzV1Dungeon *rqz_v1_dungeon_get_current();
RqzV1Dungeon *rqz_v1_dungeon_get_current_mutable();
void rqz_v1_dungeon_unload();
int rqz_v1_dungeon_set_current_level(int map);
int rqz_v1_dungeon_get_current_level();

// Map 0 and the start word's x, y and facing; 1 when the square lies on
// map 0, else 0 with the values still written.
int rqz_v1_dungeon_initial_party_pose_pc34(const RqzV1Dungeon *dungeon, int *map, int *x, int *y, int *facing);

// The square value (a byte, or a 16-bit word in the wide layout); -1 out of
// range.
int rqz_v1_dungeon_get_raw_square(const RqzV1Dungeon *dungeon, int map, int x, int y);

struct RqzV1DecodedSquare {
    int32_t element;  // bits 0-4
    int32_t element_copy;
    int32_t first_thing;  // bits 5-14
    int32_t has_things;   // bit 4
};
// Both read the value with the wide layout's bits, whatever the layout.
void rqz_v1_dungeon_decode_square(int value, RqzV1DecodedSquare *out);
int rqz_v1_dungeon_decode_tile(const RqzV1Dungeon *dungeon, int map, int x, int y, RqzV1DecodedSquare *out);

const char *rqz_v1_dungeon_source_evidence();
