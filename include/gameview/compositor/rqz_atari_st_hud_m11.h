// Title B's Atari ST HUD pieces drawn into the 320 x 200 composite the HUD
// is built in (pitch 320): the food and water bars and the life-force
// values of the inventory. Main thread only.
#pragma once
#include <cstdint>

// A food or water bar for a value of -1024..2048: (value + 1024) / 32 + 1
// pixels wide, at most 96, seven rows from (113, y) over a shadow of the
// same size at (115, y + 2) in colour 12. The bar is in `colour` from 0 up,
// 11 from -512 to -1 and 8 below. Rows outside 0-199 are left out. 1 when
// drawn; 0 (nothing drawn) for a value out of range or no composite.
int m11_rqz_draw_rqzwin_food_water_bar(uint8_t *composite, int32_t value, int32_t y,
                                       uint8_t colour);

// A life-force value as the inventory shows it: three characters,
// right-aligned with spaces; values above 9999 count as 9999 and from 1000
// up only the last three digits show (the original's three-digit field).
// Negative values show as 0.
void m11_rqz_life_force_text(int32_t value, char out[4]);
