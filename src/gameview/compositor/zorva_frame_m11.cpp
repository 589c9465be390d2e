/*
 * Copies an indexed picture into the top-left corner of a byte-per-pixel frame buffer, cropping it
 * to whichever size is smaller, and on request installs its 256 colours through the palette
 * conversion above it. Destination pixels outside the copied area keep their old contents.
 */
#include "zorva_frame_m11.h"

#include <cstring>

#include "render_m11.h"
#include "zorva_framebuffer.h"

void m11_zorva_palette_rgb6(const uint32_t *palette256, uint8_t *out768) {
    if (!palette256 || !out768) return;
    for (int32_t i = 0; i < 256; ++i) {
        const uint32_t c = palette256[i];
        // Dropping the two low bits maps 0-255 to 0-63: 0xFF becomes 63, 0x03 becomes 0.
        out768[i * 3 + 0] = (uint8_t)(((c >> 16) & 0xFFu) >> 2);
        out768[i * 3 + 1] = (uint8_t)(((c >> 8) & 0xFFu) >> 2);
        out768[i * 3 + 2] = (uint8_t)((c & 0xFFu) >> 2);
    }
}

int m11_zorva_present_picture(const ZorvaFramebuffer *picture, int32_t install_palette,
                              uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!picture || !framebuffer || width < 1 || height < 1) return 0;
    const int32_t rows = height < ZORVA_FB_HEIGHT ? height : ZORVA_FB_HEIGHT;
    const int32_t columns = width < ZORVA_FB_WIDTH ? width : ZORVA_FB_WIDTH;
    for (int32_t y = 0; y < rows; ++y) {
        // The strides differ, width here and ZORVA_FB_WIDTH in the picture, so rows are copied
        // singly.
        std::memcpy(framebuffer + (size_t)y * (size_t)width,
                    picture->colour + (size_t)y * ZORVA_FB_WIDTH, (size_t)columns);
    }
    if (install_palette) {
        uint8_t palette[768];
        m11_zorva_palette_rgb6(picture->palette, palette);
        M11_Render_SetIndexedPaletteRgb6(palette);
    }
    return 1;
}
