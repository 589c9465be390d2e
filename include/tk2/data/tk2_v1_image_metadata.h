// A title C picture's size, pixel format and drawing offset, and a 4-bit
// picture's local palette, read from the first bytes and the last 16 bytes
// of its graphics-data entry without decoding the pixels. The header layout
// depends on the graphics data's version and byte order.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"

struct Tk2ImageMetadata {
    uint16_t width, height;  // 1-1,023
    uint8_t format;          // 4 or 8 bits per pixel
    int16_t x_offset, y_offset;
    uint32_t shared_offset;  // a class-wide (sub 0xFE) offset entry was added
    uint32_t own_offset;     // the picture's own offset entry was used
    uint32_t check;
};

// 1 with the metadata of the (category, index, 1, sub) picture; 0 with it
// cleared when the entry is missing, shorter than 10 bytes, has no width or
// height, or names a format other than 4 or 8 bits.
int tk2_v1_asset_load_image_metadata(const Tk2GdatLoader *loader, int category, int index, int sub,
                                     Tk2ImageMetadata *out);
// 1 with the picture's 16 colour indices and their FNV-1a check; the
// identity palette where the graphics data needs none (version 4, the
// physical 16-colour set, 8-bit pictures). 0 (cleared) when the entry is
// missing or unsuitable.
int tk2_v1_asset_load_image_local_palette(const Tk2GdatLoader *loader, int category, int index, int sub,
                                          uint8_t palette[16], uint32_t *check);
