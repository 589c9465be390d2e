// Creatures in title A's dungeon view: the 16-entry colour map of a creature
// type at a depth class, and the sprite fitted into its zone.
#pragma once
#include <cstdint>

#include "gameview/viewport_cell_m11.h"

struct M11GameView;

// Depth class 1 (D2) or 2 (D3): the creature palette of that distance with
// the type's replacement colours in entries 9 and 10; a title B view then
// applies its current map's replacement colours, and fails while its
// runtime cannot. 1 on success.
int m11_creature_palette_for_depth(const M11GameView *view, int32_t type, int32_t depth_class, uint8_t out[16]);
// The creature's sprite for its depth and facing, fitted into the zone less
// 4 pixels, centred and drawn through the depth's colour map. 1 if drawn.
int m11_draw_creature_sprite_ex_material(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                         int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                         int32_t type, int32_t depth, int32_t view_facing, int32_t transparent);

struct M11Picture;

// Where one creature of a square stands: the bottom centre of its picture
// in view coordinates (0-223, 0-135) and the depth index 0-2 (D1-D3).
struct M11Tk1CreatureDrawEntry {
    int32_t present;
    int32_t anchor_x, anchor_y;
    int32_t depth;
};
// One creature of `type` facing `direction` (absolute, 0-3), unscaled with
// its bottom centre at the entry's anchor, in the attack pose while the
// attack cue runs for that type. A picture that would stick out left or
// right of the view is not drawn; rows above the view are cut off. A
// missing picture at depth index 1 or 2 is derived from the native one.
// 1 when drawn.
int m11_draw_creature_sprite_source_anchored(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                             const M11Tk1CreatureDrawEntry *entry, int32_t type,
                                             int32_t direction);
// The picture under `derived_graphic` (0-1023): when none is installed
// there, the native picture of the type seen from the party (creature
// `direction`, attack pose) scaled by 21/32 (depth 1) or 14/32 (depth 2),
// nearest neighbour, installed under that number once. Null when there is
// no native picture or the result would be empty.
const M11Picture *m11_tk1_creature_derived_source(M11GameView *view, int32_t type, int32_t depth, int32_t direction,
                                                  int32_t attacking, int32_t derived_graphic);

// The last creature drawn (diagnostics only): the frame rectangle (top at
// frame row anchor - height + 33), the rows of it inside the view and the
// checksum of the colour map used.
struct M11Tk1CreatureHostReceipt {
    int32_t drawn;
    int32_t type;
    int32_t depth;
    int32_t graphic;
    int32_t transparent;
    int32_t flip;
    int32_t x, y;
    int32_t width, height;
    int32_t visible_height;
    uint32_t palette_checksum;
};
int M11_GameView_GetTk1CreatureHostPresentationReceipt(M11Tk1CreatureHostReceipt *out);
void M11_GameView_ClearTk1CreatureHostPresentationReceipt();

// The creatures of a sampled square whose group cells pass `order`, placed
// by one of the placement plans: CENTRE fits them into the zone (view
// coordinates) and hangs each from the bottom centre of its place; SIDE
// places them on the strip beside the corridor (lane in the next
// argument); RAW at the plan's points for a zone type. 1 when any was
// drawn.
enum : int32_t {
    M11_CREATURE_PLAN_CENTRE = 0,
    M11_CREATURE_PLAN_SIDE = 1,
    M11_CREATURE_PLAN_RAW = 2,
};
int m11_draw_tk1_cell_creatures(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                const M11ViewportCell *cell, int32_t order, int32_t plan_kind, int32_t depth_index,
                                int32_t lane_or_zone_type, int32_t zone_x, int32_t zone_y, int32_t zone_w,
                                int32_t zone_h);
