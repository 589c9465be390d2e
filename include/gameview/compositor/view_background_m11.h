// The dungeon view's floor and ceiling for title A in the game view's
// 320x200 frame: the current map's floor set drawn through the shared view
// context into a 224x136 scratch picture, mirrored at odd parity, and copied
// back to frame rows 33-168.
#pragma once
#include <cstdint>

struct M11GameView;

// Non-zero when the view was copied back into the frame; needs a frame of
// at least 224x169 and a valid current map.
int m11_draw_viewport_background(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);
