// Title C's questions about squares: whether a tile blocks, where a
// teleporter leads (over a tile array or the dungeon), which level lies
// around a position, the facing on arriving at stairs, door attacks and
// door kinds, and a few move reports of the original that nothing calls.
//
// Tile arrays are stored column by column, square (x, y) at x * height + y.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"

struct Tk2BlockResult {
    int32_t valid, blocks, block_class;
};
int tk2_v1_wmproject_is_tile_blocked(int tile, Tk2BlockResult *result);

struct Tk2TileArray {
    const uint8_t *tiles;
    int32_t width, height;
};
// A teleporter square (type 5) whose record's chain holds a type-0x27
// actuator: 1 with the teleporter's link and turn code (1-4).
int tk2_v1_wmproject_query_0cee_0897(int x, int y, const Tk2TileArray *tiles,
                                     const Tk2Dungeon *records, int32_t *out_link,
                                     int32_t *out_turn);
int tk2_v1_wmproject_query_0cee_0897_dungeon(const Tk2Dungeon *dungeon, int map, int x, int y,
                                             int32_t *out_link, int32_t *out_turn);

struct Tk2TeleporterDetail {
    uint8_t source_turn, target_turn, far_x, far_y, far_map;
};
// The array form needs the far map's tiles too (`far_size`: height << 16 |
// width); its second code is the source code - 2.
int tk2_v1_wmproject_get_teleporter_detail(int x, int y, const Tk2TileArray *tiles,
                                           const Tk2Dungeon *records, int map,
                                           const uint8_t *far_tiles, int32_t far_size,
                                           Tk2TeleporterDetail *out);
int tk2_v1_wmproject_get_teleporter_detail_dungeon(const Tk2Dungeon *dungeon, int map, int x, int y,
                                                   Tk2TeleporterDetail *out);
int tk2_v1_wmproject_is_creature_movable_there(int x, int y, int direction, uint16_t creature,
                                               int size_code, const Tk2TileArray *tiles,
                                               const Tk2Dungeon *records, int map,
                                               const uint8_t *far_tiles, int32_t far_size,
                                               int32_t *out_link);

struct Tk2D283Callbacks {
    int (*tile)(void *user, int x, int y);
    int (*detail)(void *user, int x, int y, Tk2TeleporterDetail *out);
    int (*first_thing)(void *user, int x, int y);
    const uint8_t *(*record_address)(void *user, int link);
    void *user;
};
// The square's teleporter link when a neighbour is its pair (same far map,
// adjacent far squares); -1 otherwise.
int tk2_v1_wmproject_d283(int x, int y, const Tk2D283Callbacks *callbacks);
struct Tk2D283Dungeon {
    const Tk2Dungeon *dungeon;
    int32_t map;
};
int tk2_v1_d283_dungeon_tile(void *user, int x, int y);
int tk2_v1_d283_dungeon_detail(void *user, int x, int y, Tk2TeleporterDetail *out);
int tk2_v1_d283_dungeon_record(void *user, int x, int y);
const uint8_t *tk2_v1_d283_dungeon_record_address(void *user, int link);
int tk2_v1_wmproject_d283_dungeon(const Tk2Dungeon *dungeon, int map, int x, int y);

struct Tk2LevelDescriptor {
    uint8_t map, depth;
    int16_t x_offset, y_offset;
    int16_t width_1, height_1;
    uint8_t kind, closed;
};
// The first candidate map whose squares (with a border of one) hold the
// absolute position; x and y become relative to it. -1 when none.
int tk2_v1_wmproject_locate_other_level(const Tk2LevelDescriptor *levels, int count, int map,
                                        int value, int32_t *x, int32_t *y,
                                        const uint8_t *candidates, int candidate_count, int start,
                                        int32_t *out_next);
int tk2_v1_wmproject_map_3bf83(int x, int y, int map, int direction, int teleporter_map, int a,
                               int b, int width, int height);
// The direction of a neighbour holding a way up (step +1) or down (-1).
int tk2_v1_wmproject_find_ladder_around_source(const Tk2Dungeon *dungeon,
                                               const Tk2GdatLoader *loader, int map, int x, int y,
                                               int step, int mode);
int tk2_v1_wmproject_find_ladder_around(const Tk2Dungeon *dungeon, int map, int x, int y);
int tk2_v1_wmproject_query_0cee_06dc(int x, int y, int (*tile)(void *user, int x, int y),
                                     void *user, int x_step0, int x_step1, int y_step0,
                                     int y_step1);

struct Tk2DoorAttackResult {
    int32_t valid, breaks, new_state, not_breakable, too_weak, not_closed;
};
int tk2_v1_wmproject_attack_door(int state, uint8_t byte2, uint8_t byte3, int strength,
                                 int resistance, int mask_selector, int type_known, int value,
                                 int32_t packed_square, Tk2DoorAttackResult *result);
int tk2_v1_wmproject_is_rebirth_altar(uint8_t door_byte2, uint8_t door_type0, uint8_t door_type1,
                                      uint16_t door_word, int32_t *out_kind);

int tk2_v1_wmproject_move_12b4_0092(int a, int b, int value);
int tk2_v1_wmproject_move_12b4_00af(int up, int map, int x, int y, int v1, int v2, int v3,
                                    int direction, int32_t *out_level_change,
                                    int32_t *out_direction);
int tk2_v1_wmproject_move_12b4_023f(int a, int b, int c, int e, const int positions[4],
                                    const uint8_t bytes[4], const uint8_t flags[4],
                                    int32_t out_kept[2]);
