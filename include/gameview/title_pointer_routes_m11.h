// Game view: the pointer routes of titles C, D and E: their start-up
// screens, title E's gameplay pointer and title C's inventory.
//
// Title C's start-up routes answer 0 until its start-up screens take
// presses; its inventory goes through its own routes; title E's gameplay pointer places its pointer in the
// view rectangle and reaches the movement pad once an engine runs a game.
#pragma once
#include <cstdint>

struct M11GameView;

// Title D's start-up screens.
int m11_veskar_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y);
// Title E's start-up screens.
int m11_zorva_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y);
// Title E's gameplay pointer.
int m11_zorva_handle_gameplay_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// Title C's start-up screens.
int m11_tk2_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// Title C's inventory.
int m11_tk2_handle_inventory_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
