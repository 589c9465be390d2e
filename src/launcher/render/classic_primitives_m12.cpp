/*
 * Draws framed boxes into a picture of one colour index per byte, clipped pixel by pixel to its
 * bounds. Border and fill are resolved once through the high-contrast table, which takes part only
 * while the global flag is non-zero.
 */
#include "launcher/render/classic_primitives_m12.h"

#include <cstddef>

int32_t g_m12_active_high_contrast = 0;

// Dark colours go to black, light and saturated ones to white; cyan (3 and
// 11) and yellow (14) keep their own colour.
const uint8_t g_m12HighContrastMap[15] = {0, 0, 15, 11, 0, 15, 0, 15, 0, 15, 15, 11, 15, 15, 14};

uint8_t m12_contrast_color(uint8_t color) {
    if (!g_m12_active_high_contrast) return color;
    // The table ends at index 14, so 15 and above skip the lookup: 200 gives 15 without reading
    // past its end.
    return color <= 14 ? g_m12HighContrastMap[color] : 15;
}

void m12_draw_frame(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w,
                    int32_t h, uint8_t border, uint8_t fill) {
    if (!picture || w <= 0 || h <= 0) return;
    const uint8_t inner = m12_contrast_color(fill), edge = m12_contrast_color(border);
    for (int32_t j = 0; j < h; ++j) {
        const int32_t py = y + j;
        if (py < 0 || py >= height) continue;
        for (int32_t i = 0; i < w; ++i) {
            const int32_t px = x + i;
            if (px < 0 || px >= width) continue;
            const bool outline = j == 0 || j == h - 1 || i == 0 || i == w - 1;
            picture[(size_t)py * (size_t)width + (size_t)px] = outline ? edge : inner;
        }
    }
}
