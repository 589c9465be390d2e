/*
 * Draws 320x200 pictures through m11_fit_picture and turns a 64-byte colour record into a
 * 256-entry palette.
 */
#include "tk2_startup_m11.h"

#include <cstring>

#include "picture_fit_m11.h"

int m11_tk2_draw_scaled_picture(const uint8_t *source, int32_t pitch, const uint8_t *colour_map,
                                uint8_t *framebuffer, int32_t width, int32_t height) {
    return m11_fit_picture(source, 320, 200, pitch, colour_map, framebuffer, width, height);
}

int m11_tk2_credits_palette(const uint8_t *record, size_t size, const uint8_t *colour_map,
                            int32_t edition, uint8_t *out768, int32_t *bits) {
    if (!record || size < 64 || !colour_map || !out768) return 0;
    for (int32_t i = 0; i < 16; ++i) {
        // Each four-byte entry must begin with its own index, so a misordered record is refused
        // before out768 is touched.
        if (record[i * 4] != i) return 0;
    }
    const bool eight = edition == 3 || edition == 6;
    uint8_t palette[768] = {};
    for (int32_t i = 0; i < 16; ++i) {
        uint8_t *slot = palette + (size_t)colour_map[i] * 3;
        for (int32_t c = 0; c < 3; ++c) {
            const uint8_t v = record[i * 4 + 1 + c];
            // Editions 3 and 6 keep 8-bit components; the others drop to 6 bits, so 255 becomes
            // 63.
            slot[c] = eight ? v : (uint8_t)(v >> 2);
        }
    }
    std::memcpy(out768, palette, sizeof palette);
    if (bits) *bits = eight ? 8 : 6;
    return 1;
}
