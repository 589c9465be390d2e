/*
 * Resizes an indexed picture to the target size by repeating or skipping source pixels, without
 * blending.
 */
#include "gameview/compositor/picture_fit_m11.h"

#include <cstring>

int m11_fit_picture(const uint8_t *source, int32_t source_w, int32_t source_h, int32_t pitch,
                    const uint8_t *colour_map, uint8_t *target, int32_t width, int32_t height) {
    if (!source || !target || source_w < 1 || source_h < 1 || width < 1 || height < 1 ||
        pitch < source_w) {
        return 0;
    }
    for (int32_t y = 0; y < height; ++y) {
        // The 64-bit product cannot overflow, and the division rounds down: for 100 source rows on
        // 200, target row 199 reads row 99, the last one.
        const uint8_t *row = source + (size_t)((int64_t)y * source_h / height) * (size_t)pitch;
        uint8_t *out = target + (size_t)y * (size_t)width;
        if (width == source_w && !colour_map) {
            std::memcpy(out, row, (size_t)width);
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t v = row[(int64_t)x * source_w / width];
            out[x] = colour_map && v < 16 ? colour_map[v] : v;
        }
    }
    return 1;
}
