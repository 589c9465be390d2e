// Title C's start-up screens under the pointer: the start menu's credits,
// quit and skip boxes (the auxiliary layout of rects 411, 434 and 2), then
// the start menu's own buttons. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

// A press at (x, y) of the 320 x 200 picture with the dispatcher's button
// bits. While the credits are up, a press of either button inside the skip
// box leaves them; otherwise only a primary press acts: the credits box
// shows the credits, the quit box plays the Amiga or FM Towns ending (2,
// back to the launcher, on the other editions), and the start menu takes
// the rest. 1 taken, 2 return to the launcher, 0 not the start-up's.
int m11_tk2_startup_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);

// A click at (x, y) in the start area: inside the dungeon view (0-223 by
// 33-168) it chooses the champion of the mirror the party faces, as the
// action key does, and commits the new game. 1 when committed; 0 (nothing
// in the view changed) outside the start area, outside the view or with
// no mirror ahead.
int m11_tk2_preselection_mirror_pointer(M11GameView *view, int32_t x, int32_t y);
