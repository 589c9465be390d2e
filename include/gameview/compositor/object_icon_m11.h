// Title A's object icons drawn from the graphics file: the 16x16 cell of an
// icon in its icon strip picture (graphics 42-48, 32 icons each).
#pragma once
#include <cstdint>

struct M11GameView;

// Copies icon `icon`'s 16x16 cell to (x, y) of the target, clipped, as the
// low nibble of each pixel; with `highlight`, colour 12 is drawn as 4. 1
// when drawn; 0 for a negative icon, a missing target, graphics that are
// not ready, a missing strip or a strip too small to hold the cell. Title
// B's icons come from its own runtime, which is not available here: its
// kinds answer 0.
int m11_draw_tk_object_icon_index(M11GameView *view, uint8_t *target, int32_t width, int32_t height,
                                  int32_t icon, int32_t x, int32_t y, int32_t highlight);
