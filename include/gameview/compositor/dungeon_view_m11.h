// Title A's first-person dungeon view in the game view's indexed frame: the
// 224x136 picture of the squares ahead of the party, placed at column 0,
// row 33 of a 320x200 frame.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_square_schedule.h"
#include "gameview/viewport_cell_m11.h"

struct M11GameView;

// Draws the view for the running title A game; every write is clipped to
// the frame, and a null frame draws nothing.
void m11_draw_viewport(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);

// The light level the view presented last (-1 before the first present).
int32_t m11_tk1_view_presented_palette();
// The schedule's 19 inputs from the sampled 3x3 cells (depth 1-3 by lane
// -1..1) and the squares outside them, sampled afresh. 1 when filled.
int m11_tk1_f0128_schedule_inputs(M11GameView *view, const M11ViewportCell *cells,
                                  Tk1V1ScheduleSquareInput *out);
