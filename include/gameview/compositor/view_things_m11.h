// What stands on the squares of title A's dungeon view, drawn square by
// square in the schedule's thing steps: floor items (with the piles and
// click targets they leave), creatures, projectiles and explosions. Every
// drawer here writes only inside the view (frame rows 33-168, columns
// 0-223), whatever the size of the picture it places.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "gameview/viewport_cell_m11.h"

struct M11GameView;

// The cell-order filter of the thing steps: whether a thing in view cell
// 0-3 is drawn under `order`. A low nibble with bit 3 set marks a door pass
// and is dropped first; the nibbles then name cells (cell + 1, lowest
// first, 0 ends). Order 0 is the alcove (cell 2 only); a negative order
// takes every cell.
int m11_tk1_cell_order_has_cell(int32_t order, int32_t view_cell);
// 1 when something flies or bursts on the sampled square (its projectiles
// or explosions): the debug view marks such a square.
int m11_tk1_cell_has_marker(const M11ViewportCell *cell);

// Starts a frame's thing drawing: forgets the object piles drawn by the
// last frame.
void m11_tk1_view_things_begin_frame();

// The floor items the frame's thing passes drew (diagnostics only).
struct M11Tk1FrameFloorObjects {
    int32_t items;
    uint32_t squares;     // bit depth * 5 + lateral + 2 (depth 0-3) for each square with one
    uint32_t order_hash;  // FNV-1a 32 folded over each item's depth, lateral, view cell and thing, as drawn
};
const M11Tk1FrameFloorObjects *m11_tk1_view_frame_floor_objects();

// Things of the centre square at depth index 0-2 (depth 1-3) inside the
// depth's corridor frame (frame coordinates). The square must be sampled
// and open. 1 when something was drawn.
int m11_draw_wall_contents(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                           const M11Tk1ViewFrame *frame, const M11ViewportCell *cell, int32_t depth_index,
                           int32_t order);
// Things of the side square (lane -1 or 1) at depth index 0-2, in the strip
// between corridor frames `depth_index` and `depth_index + 1` of the four
// in `frames`; drawn only where the lane record shows the square. 1 when
// something was drawn.
int m11_draw_tk1_side_contents_at_depth(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        const M11Tk1ViewFrame *frames, const M11ViewportCell *cells,
                                        int32_t depth_index, int32_t lane, const Tk1ViewportLaneVisibility *lanes,
                                        int32_t lane_word, int32_t order);
// The side feature of the schematic corridor: the strip beside the inner
// frame (side -1 left, 1 right) at depth index 0-2, between the outer and
// the inner frame (frame coordinates), coloured by the square's kind, with
// its wall ornament, door side and door ornament, and for an open square its
// floor ornament, floor items, creatures and projectiles. The last
// drawer's result (1 drawn).
int m11_draw_side_feature(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                          const M11Tk1ViewFrame *outer, const M11Tk1ViewFrame *inner, const M11ViewportCell *cell,
                          int32_t side, int32_t depth_index);
// Things of the far outer squares D3L2 (lane -2) and D3R2 (lane 2): floor
// items of their front cells, creatures at the D3 side points of their
// side in their D3 pictures and colours, and projectiles, each filtered by
// the cell order.
int m11_draw_tk1_d3_outer_f0115_objects(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        int32_t lane, int32_t order);
// Creatures on the squares beside the party (lane -1 or 1).
void m11_draw_tk1_d0_side_f0115_creatures(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                          int32_t lane, int32_t order);
// The party's own square: floor items of view cells 0 and 1.
void m11_draw_tk1_d0c_floor_item_pass(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);

// One floor item: the zone (frame coordinates) it is placed in, the thing's
// type and subtype, its pile position and view cell, the zone row of its
// square and the depth, and the thing id with its map square (recorded as
// a click target when drawn). Title A checks the id against the type and
// reads the subtype from the dungeon. 1 when drawn.
struct M11Tk1FloorItem {
    int32_t zone_x, zone_y, zone_w, zone_h;
    int32_t type, subtype;
    int32_t pile, view_cell;
    int32_t zone_row, depth, lateral;
    uint16_t thing;
    int32_t map, x, y;
};
int m11_draw_tk1_f0115_floor_item_sprite(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                         const M11Tk1FloorItem *item);
