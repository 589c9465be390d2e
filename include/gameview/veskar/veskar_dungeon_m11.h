// Title D's dungeon in the game view: keys, grid clicks and the idle tick go
// to the runtime, whose answer becomes the status line, the view's record
// of the party and the selected item, or the way back to the stage select.
#pragma once
#include <cstdint>

struct M11GameView;

// 1 in the dungeon with an active runtime.
int m11_veskar_dungeon_active(const M11GameView *view);
// One token in the dungeon: 1 redraw, 2 back to the launcher, 0 ignored
// (also outside the dungeon).
int m11_veskar_dungeon_handle_input(M11GameView *view, uint32_t token);
// One game tick in the dungeon: 1 redraw, 0 outside it.
int m11_veskar_dungeon_idle_tick(M11GameView *view);
