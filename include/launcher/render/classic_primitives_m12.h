// The classic launcher's drawing primitives: an 8-bit picture of palette
// indexes 0-15 (W x H bytes, row pitch W). Every colour a primitive writes
// passes through the high-contrast rule; every write outside the picture
// is skipped.
#pragma once
#include <cstdint>

// Non-zero while the classic renderer draws in high contrast: colour c of
// 0-14 becomes g_m12HighContrastMap[c], anything above 14 becomes 15.
extern int32_t g_m12_active_high_contrast;
extern const uint8_t g_m12HighContrastMap[15];

// A colour as the rule leaves it.
uint8_t m12_contrast_color(uint8_t color);

// Fills the box with the fill colour, then draws its one-pixel outline in
// the border colour (a 1-wide or 1-high box is all outline).
void m12_draw_frame(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w,
                    int32_t h, uint8_t border, uint8_t fill);
