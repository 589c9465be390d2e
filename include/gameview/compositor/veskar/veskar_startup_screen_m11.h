// Title D's start-up screens drawn from the game view's start-up state:
// the disc's start-up plan through the drawing callbacks over the plan's
// background, and the host's own rows where the title allows its fallback.
#pragma once
#include <cstdint>

struct M11GameView;

// Draws the start-up screen into the 8-bit target (the plan's 320 x 200
// coordinates, clipped). 1 drawn; 0 (target untouched) without a running
// title D on its start-up screens or a receipt to draw from.
int m11_veskar_draw_startup_screen(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
