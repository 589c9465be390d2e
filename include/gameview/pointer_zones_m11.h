// Game view: the press zones of title A's and title B's screens: the Apple
// IIGS chain, the hall-of-champions screen, the endgame clicks, the
// secondary and interface routes and the remaining gameplay zones (inventory,
// debug-HUD buttons, action area, confirm boxes, movement arrows, title C's
// gameplay routes, the dungeon view, the host control strip, the party
// panel).
//
// Not built yet: the inventory's music button, title
// B's and C's own routes in the chain claim no point.
#pragma once
#include <cstdint>

struct M11GameView;

// The Apple IIGS edition's whole press chain (its own guards and pointer
// record).
int m11_iigs_handle_pointer_button(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// The hall of champions' mirror screen.
int m11_tk1_hoc_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// The end screen: the closing pictures, then the restart and quit boxes; 2
// returns to the launcher.
int m11_endgame_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// Title A's and B's secondary and primary interface routes; *taken is 1
// when a route took the press.
int m11_tk1_handle_interface_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *taken);
// The remaining gameplay zones of a primary press, in their order.
int m11_tk1_handle_remaining_pointer_zones(M11GameView *view, int32_t x, int32_t y);
// The input token a press in the dungeon view stands for when the debug
// HUD handles the view: turns at the sides, steps below them, an attack on
// a creature in front, a step forward onto an open empty square, else an
// inspection; 0 when no game runs.
int32_t m11_pointer_viewport_input(const M11GameView *view, int32_t x, int32_t y);
