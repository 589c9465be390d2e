// Title A's doors, floor pits, stairs, ceiling pits and teleporter fields in
// the game view's 320x200 frame (the 224x136 dungeon view at frame row 33):
// door frames and buttons, door panels composed with their ornament and
// overlays in a scratch picture, the far outer door fronts, and the floor
// features the per-square schedule asks for. The small schematic door pieces
// at the end serve the schematic view of the other titles.
//
// Depth ranges are inclusive (first..last); a lane of -2..2 selects that
// lane, any other value every lane. `cells` is the 3x3 grid of sampled cells
// (depth 1-3 by lane -1..1, index (depth - 1) * 3 + lane + 1). Every drawer
// skips what it cannot resolve and leaves the frame untouched for it.
//
// Drawing an animated door (door set 3, state not 0) and a visible field
// takes values from the world's generator, as the original does.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_feature_plans.h"
#include "gameview/viewport_cell_m11.h"

struct M11GameView;

// The game view's grow-only door scratch: none for 0 bytes; the current
// buffer when it holds `size` bytes; else reallocated to exactly `size`
// (on failure the old buffer stays and none is returned). Released when the
// game view shuts down.
uint8_t *m11_tk1_door_composite_scratch(M11GameView *view, int64_t size);
// The current map's door set (0-15) for the door type of a door cell, -1.
int32_t m11_tk1_current_door_set(const M11GameView *view, const M11ViewportCell *cell);

int m11_draw_tk1_center_door_frames(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                    int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells);
int m11_draw_tk1_side_door_frames(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                  int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells,
                                  int32_t lane);
int m11_draw_tk1_d3r_door_button(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                 const M11ViewportCell *cells);
// Depth index 0-2 (D1C, D2C, D3C).
int m11_draw_tk1_center_door_buttons(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                     const M11ViewportCell *cells, int32_t depth_index);
int m11_draw_tk1_center_doors(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                              int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells);
int m11_draw_tk1_side_doors(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t first_depth,
                            int32_t last_depth, const M11ViewportCell *cells, int32_t lane);
void m11_draw_tk1_d3l2_d3r2_f0111_door_fronts(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                              const M11ViewportCell *cells, int32_t lane);
// One side door: 1-2 panel blits of a side-door plan of depth index 0-2.
int m11_draw_tk1_side_door_composite(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                     const M11ViewportCell *door, const Tk1V1SideDoorPlan *plan,
                                     const Tk1V1BlitPiece *blits, int32_t blit_count);

int m11_draw_tk1_floor_pits(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t first_depth,
                            int32_t last_depth, int32_t depth, int32_t lane);
int m11_draw_tk1_stairs(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t first_depth,
                        int32_t last_depth, int32_t depth, int32_t lane);
// Depth 0-2, lane -1..1: the opening of a pit in the floor above.
int m11_draw_tk1_ceiling_pit_at(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t depth,
                                int32_t lane);
int m11_draw_tk1_teleporter_field_at(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                     int32_t depth, int32_t lane);

// Schematic pieces (game kinds above 2): door-side picture 86 + index 0-2
// scaled into the rectangle (height above 7), and the map's door ornament
// scaled into a rectangle by depth index 0-3.
int m11_draw_door_side_asset(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                             int32_t w, int32_t h, int32_t index);
void m11_draw_door_ornament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                            int32_t w, int32_t h, int32_t ordinal, int32_t depth_index);
