// Pieces of title B's Atari ST dungeon view that stand without its engine:
// the click zones the view leaves for the pointer (a rectangle per floor
// cell, and zone C05 for the wall ornament or door button ahead), and the
// tables that choose the stairs and ceiling-pit pictures of a view
// position. The square pass that draws with them needs title B's runtime,
// which does not exist yet.
#pragma once
#include <cstdint>

#include "rqz/view/rqz_atari_view_plan.h"

// Zone C05, corners inclusive; left cleared when x2 < x1 or y2 < y1.
void m11_rqz_atari_c05_set_zone(int32_t x1, int32_t x2, int32_t y1, int32_t y2);
void m11_rqz_atari_c05_clear_zone(void);
// The zone as set (used 0 when cleared).
RqzAtariClickBounds m11_rqz_atari_c05_zone(void);
// The four floor cells' click rectangles, cleared before each view.
RqzAtariClickBounds *m11_rqz_atari_floor_click_bounds(void);

enum : int32_t {
    M11_RQZ_STAIR_BOXES_FACING = 0,  // the stairs face the viewer
    M11_RQZ_STAIR_BOXES_BIT2 = 1,    // seen from the side, square bit 2 set
    M11_RQZ_STAIR_BOXES_OTHER = 2,   // seen from the side, bit 2 clear
};
struct M11RqzAtariStairMaterial {
    int32_t graphic;
    int32_t flip;
    int32_t table;  // which of the caller's three box tables
    int32_t box;    // the entry in it
};
// Stairs at view position 0-13 of the square byte `square`, for the party's
// facing and the map's stairs set. 1 when the position shows the stairs
// (the record filled), 0 (zeroed) when not.
int m11_rqz_atari_st_stair_material(int32_t position, uint8_t square, int32_t party_facing, int32_t stairs_set,
                                    M11RqzAtariStairMaterial *out);

// The ceiling pit picture of view position 0-13: graphic, entry of the
// ceiling-pit box table and flip. 0 for positions without one (0-4).
int m11_rqz_atari_st_ceiling_pit_material(int32_t position, int32_t *graphic, int32_t *box, int32_t *flip);
