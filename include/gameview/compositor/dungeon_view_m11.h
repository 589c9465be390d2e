// Title A's first-person dungeon view in the game view's indexed frame: the
// 224x136 picture of the squares ahead of the party, placed at column 0,
// row 33 of a 320x200 frame.
#pragma once
#include <cstdint>

struct M11GameView;

// Draws the view for the running title A game; every write is clipped to
// the frame, and a null frame draws nothing.
void m11_draw_viewport(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);
