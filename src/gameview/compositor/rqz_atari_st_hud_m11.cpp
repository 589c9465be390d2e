/*
 * Draws the food and water bars into a 320 by 200 frame of one byte per pixel, and formats the
 * life force number.
 */
#include "rqz_atari_st_hud_m11.h"

#include <cstdio>

namespace {

void fill_rows(uint8_t *composite, int32_t x, int32_t y, int32_t w, int32_t rows, uint8_t colour) {
    for (int32_t r = y; r < y + rows; ++r) {
        if (r < 0 || r >= 200) continue;
        for (int32_t c = x; c < x + w && c < 320; ++c) {
            if (c >= 0) composite[r * 320 + c] = colour;
        }
    }
}

}  // namespace

int m11_rqz_draw_rqzwin_food_water_bar(uint8_t *composite, int32_t value, int32_t y,
                                       uint8_t colour) {
    if (!composite || value < -1024 || value > 2048) return 0;
    const int32_t steps = (value + 1024) / 32;
    // The bar is 1 to 96 pixels wide: -1024 gives 1, 0 gives 33, and from 2016 up it stays at 96.
    const int32_t w = (steps < 95 ? steps : 95) + 1;
    fill_rows(composite, 115, y + 2, w, 7, 12);
    const uint8_t bar = value >= 0 ? colour : value >= -512 ? 11 : 8;
    fill_rows(composite, 113, y, w, 7, bar);
    return 1;
}

void m11_rqz_life_force_text(int32_t value, char out[4]) {
    if (value < 0) value = 0;
    // Clamping comes before the remainder, so 12345 shows as 999, while 1005 shows as 005 and 42
    // is padded with a blank.
    if (value > 9999) value = 9999;
    // The field holds three characters: from 1000 up the thousands digit
    // falls off, as it did in the original.
    std::snprintf(out, 4, value >= 1000 ? "%03d" : "%3d", (int)(value % 1000));
}
