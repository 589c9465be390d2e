// The debug HUD's panels of title A's frame and the interface frame around
// the dungeon view: the focus colour and word of the square ahead, the 5x5
// map, the focus card, the things text of a square, the feedback and
// control strips.
//
// A sampled cell (viewport_cell_m11.h) is read as: valid when sampled;
// square kind its element; contacts its creature groups; dangers its
// projectiles and explosions; interactions its floor items, sensors and
// text strings. Every write is clipped to the picture.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;
struct M11ViewportCell;

// 12 without a valid cell; 9 with contacts or dangers; 11 for a closed
// door; 4 with interactions; else by square kind 7, 7, 10, 10, 7, 10 (7
// above 5).
uint8_t m11_focus_color(const M11ViewportCell *cell);
// "VOID", "CONTACT", "DANGER", "HAZARD", "ENTRY", "BARRIER", "INTERACT",
// "CLEAR" or "STONE".
const char *m11_focus_word(const M11ViewportCell *cell);
