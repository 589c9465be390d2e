/*
 * Copies a rectangle of colour indices from a picture into an 8-bit framebuffer through a colour
 * map, once the whole rectangle is known to fit both; nothing is clipped.
 */
#include "tk2_runtime_frame_m11.h"

#include <cstddef>

int m11_tk2_copy_inventory_panel_region(const uint8_t *image, int32_t image_w, int32_t image_h,
                                        const M11Tk2PanelPlacement *placement,
                                        const uint8_t *colour_map, uint8_t *framebuffer,
                                        int32_t width, int32_t height) {
    if (!image || !placement || !colour_map || !framebuffer || image_w < 1 || image_h < 1) return 0;
    const M11Tk2PanelPlacement &p = *placement;
    if (p.source_x < 0 || p.source_y < 0 || p.target_x < 0 || p.target_y < 0 || p.width < 1 ||
        p.height < 1) {
        return 0;
    }
    // 64-bit sums: the placement comes from the title's own data.
    if ((int64_t)p.source_x + p.width > image_w || (int64_t)p.source_y + p.height > image_h)
        return 0;
    if ((int64_t)p.target_x + p.width > width || (int64_t)p.target_y + p.height > height) return 0;
    for (int32_t y = 0; y < p.height; ++y) {
        const uint8_t *src =
            image + (size_t)(p.source_y + y) * (size_t)image_w + (size_t)p.source_x;
        uint8_t *dst = framebuffer + (size_t)(p.target_y + y) * (size_t)width + (size_t)p.target_x;
        for (int32_t x = 0; x < p.width; ++x) {
            // Source values must be 0 to 15. A larger one ends the copy with 0 after earlier
            // pixels have been written, whereas the checks above return 0 with the framebuffer
            // untouched.
            if (src[x] > 15) return 0;
            dst[x] = colour_map[src[x]];
        }
    }
    return 1;
}
