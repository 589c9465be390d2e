// Title C's dynamic light asks, for each square around the party, its light
// class and the floor or wall ornament that gives off light with its
// animation frame at a tick. One classifier per square pattern fills a
// light-square receipt (1 when the square matched, else 0 with the receipt
// cleared); two light-power receipts weaken an ornament's light with
// distance; the stone-room receipts describe a square and its neighbours.
// Everything here only reads.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"

struct Tk2LightSquareReceipt {
    uint32_t ok, map;
    int32_t x, y;
    uint8_t tile;
    uint8_t light_class;  // 1 lit floor-like, 2 open pit, 16-19 doors and stairs
    uint16_t link;        // 0xFFFF or 0xFFFE when none
    uint16_t graphics;    // ornament + 2560 * frame; 255 when none
    uint16_t ornament;    // 255 when none
    uint16_t frame;
    uint8_t kind, flag;
    uint32_t check;
};

struct Tk2LightPowerReceipt {
    uint32_t ok;
    int16_t power;
    uint16_t word;
    uint8_t step, ornament;
};

struct Tk2StoneRoomInputReceipt {
    uint32_t ok, direction;
    int32_t x, y;
    uint8_t tile, square_type;
    uint8_t side[4];
    int32_t first;
    uint8_t neighbour[4];
};

struct Tk2StoneRoomCell {
    uint32_t ok;
    uint8_t square_type, tile;
    uint16_t a, b, c;
};

int tk2_v1_dungeon_c_light_stone_room_receipt_for_direction(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                            int map, int x, int y, uint32_t tick,
                                                            int direction, Tk2LightSquareReceipt *out);
int tk2_v1_dungeon_c_light_stone_room_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l, int map,
                                              int x, int y, uint32_t tick, Tk2LightSquareReceipt *out);
int tk2_v1_dungeon_c_light_class34_receipt(const Tk2Dungeon *d, int map, int x, int y, int direction,
                                           Tk2LightSquareReceipt *out);
int tk2_v1_dungeon_c_light_class5_sensor_creature_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                          int map, int x, int y,
                                                          Tk2LightSquareReceipt *out);
int tk2_v1_dungeon_c_light_class1_floor_actuator_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                         int map, int x, int y,
                                                         Tk2LightSquareReceipt *out);
int tk2_v1_dungeon_c_light_class1_text_decoration_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                          int map, int x, int y, uint32_t tick,
                                                          Tk2LightSquareReceipt *out);
int tk2_v1_dungeon_c_light_class1_flags4_receipt(const Tk2Dungeon *d, int map, int x, int y,
                                                 Tk2LightSquareReceipt *out);
int tk2_v1_dungeon_c_light_flags4_no_record_floor_receipt(const Tk2Dungeon *d, int map, int x, int y,
                                                          Tk2LightSquareReceipt *out);
int tk2_v1_dungeon_c_light_flags4_record_floor_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                       int map, int x, int y, uint32_t tick,
                                                       Tk2LightSquareReceipt *out);
// The floor ornament's animation frame at the tick; a floor ornament with
// no animation at all gives frame 1 with a tagged check.
int tk2_v1_c_light_floor_frame(const Tk2GdatLoader *l, int ornament, uint32_t tick, uint16_t link,
                               uint16_t *out_frame, uint32_t *out_check);
int tk2_v1_dungeon_c_light_tile_ornament_receipt(const Tk2LightSquareReceipt *r, const Tk2GdatLoader *l,
                                                 int step, int flags, Tk2LightPowerReceipt *out);
int tk2_v1_dungeon_c_light_teleporter_ornament_receipt(const Tk2LightSquareReceipt *r,
                                                       const Tk2GdatLoader *l, int step, int flags,
                                                       int scaled, int scale_step,
                                                       Tk2LightPowerReceipt *out);
int tk2_v1_dungeon_stone_room_input_receipt(const Tk2Dungeon *d, int map, int direction, int x, int y,
                                            Tk2StoneRoomInputReceipt *out);
int tk2_v1_dungeon_stone_room_base_cell(const Tk2StoneRoomInputReceipt *in, Tk2StoneRoomCell *out);

const char *tk2_v1_dungeon_source_evidence(void);
const char *tk2_v1_TK2_ARRANGE_DUNGEON_source_evidence(void);
