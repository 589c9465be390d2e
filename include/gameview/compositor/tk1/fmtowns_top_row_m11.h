// Title A's FM Towns champion top row: status boxes, names, the inventory
// champion's portrait, bars and hand cells, each where the FM Towns HUD
// layout puts it (layout variant 2 for the Japanese program, else 1).
#pragma once
#include <cstdint>

#include "tk1/view/tk1_fmtowns_hud.h"

struct M11GameView;

// Draws the row. 1 when presented (also when the start-up data it needs is
// missing: the cleared row stands); 0 when a layout element of a dead box,
// the portrait, a name or a bar is missing or mis-sized, or an FM Towns
// blit fails: the caller then clears the row. Each outcome is reported to
// the HUD diagnostic.
int m11_draw_tk1_fmtowns_top_row_zones(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// Whether a 16 x 16 hand cell of the layout is drawn in a frame of this
// size: not when it touches the frame's left or top edge or ends within 16
// pixels of its right or bottom edge. 1 when drawn.
int m11_tk1_fmtowns_hand_cell_fits(const Tk1FmtownsHudRect *cell, int32_t width, int32_t height);
