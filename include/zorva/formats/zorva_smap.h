// A title E level map picture (SMAP%02d.BIN): a 640 x 608 picture of 8 x 8
// character tiles with 8-bit pixels and a 256-colour palette, big-endian.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    ZORVA_SMAP_WIDTH = 640,
    ZORVA_SMAP_HEIGHT = 608,
    ZORVA_SMAP_PIXELS = 640 * 608,
};

struct ZorvaSmapHeader {
    uint32_t valid, file_size, tilemap_offset, tilemap_size, palette_offset, palette_size,
        character_offset, character_size, character_count;
};

struct ZorvaSmapMap {
    uint32_t valid;
    uint32_t palette[256];  // red x 8 in bits 0-7, green, blue, 255 in bits 24-31
    uint32_t fnv1a32;       // over the pixels, each as its four bytes low first
    uint32_t width, height;
};

// 1 when the file is a valid map, else 0; the header is cleared first.
int zorva_v1_smap_parse_header(const uint8_t *bytes, size_t size, ZorvaSmapHeader *out);
// 1 when decoded into at least 389,120 pixels, else 0; the map is cleared
// first.
int zorva_v1_smap_decode(const uint8_t *bytes, size_t size, uint32_t *pixels, size_t capacity,
                         ZorvaSmapMap *map);
