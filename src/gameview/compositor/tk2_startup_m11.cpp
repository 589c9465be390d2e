#include "tk2_startup_m11.h"

#include <cstring>

int m11_tk2_draw_scaled_picture(const uint8_t *source, int32_t pitch, const uint8_t *colour_map,
                                uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!source || !framebuffer || width < 1 || height < 1 || pitch < 320) return 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *row = source + (size_t)((int64_t)y * 200 / height) * (size_t)pitch;
        uint8_t *out = framebuffer + (size_t)y * (size_t)width;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t v = row[(int64_t)x * 320 / width];
            out[x] = colour_map && v < 16 ? colour_map[v] : v;
        }
    }
    return 1;
}

int m11_tk2_credits_palette(const uint8_t *record, size_t size, const uint8_t *colour_map,
                            int32_t edition, uint8_t *out768, int32_t *bits) {
    if (!record || size < 64 || !colour_map || !out768) return 0;
    for (int32_t i = 0; i < 16; ++i) {
        if (record[i * 4] != i) return 0;
    }
    const bool eight = edition == 3 || edition == 6;
    uint8_t palette[768] = {};
    for (int32_t i = 0; i < 16; ++i) {
        uint8_t *slot = palette + (size_t)colour_map[i] * 3;
        for (int32_t c = 0; c < 3; ++c) {
            const uint8_t v = record[i * 4 + 1 + c];
            slot[c] = eight ? v : (uint8_t)(v >> 2);
        }
    }
    std::memcpy(out768, palette, sizeof palette);
    if (bits) *bits = eight ? 8 : 6;
    return 1;
}
