// Title B's Amiga runtime surface bound to the running game: the whole
// frame of the Amiga editions (rqz_runtime_view_m11.h composes it) from
// the game view's panels, light and candidate, its pictures and its
// dungeon view. Tried by the frame before the generic runtime frame. Main
// thread only.
#pragma once
#include <cstdint>

struct M11GameView;

// 1 drawn, 0 not.
int m11_rqz_present_amiga_runtime_surface(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
