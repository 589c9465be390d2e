// Level map pictures: every section is checked to lie inside the file, in
// order, and every tile and colour word before anything is drawn.
#include "zorva/formats/zorva_smap.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

// A tilemap of 80 by 76 two-byte words makes 12,160 bytes, the one tilemap size the header check
// accepts.
constexpr uint32_t k_columns = 80, k_rows = 76;

// Each five-bit channel is multiplied by 8, so 31 gives 248 and not 255. The low five bits land in
// the low byte: 0x001F becomes 0xFF0000F8.
uint32_t pixel_of(uint16_t colour) {
    const uint32_t r = colour & 31, g = (colour >> 5) & 31, b = (colour >> 10) & 31;
    return (r * 8) | (g * 8) << 8 | (b * 8) << 16 | 0xFF000000u;
}

}  // namespace

// After a failed check the fields read so far stay in out, so the return value or valid decides,
// never the fields alone.
int zorva_v1_smap_parse_header(const uint8_t *bytes, size_t size, ZorvaSmapHeader *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes || size < 32 || std::memcmp(bytes, "LVMP", 4) != 0) return 0;
    ZorvaSmapHeader &h = *out;
    h.file_size = gk_be32(bytes + 4);
    h.tilemap_offset = gk_be32(bytes + 8);
    h.tilemap_size = gk_be32(bytes + 12);
    h.palette_offset = gk_be32(bytes + 16);
    h.palette_size = gk_be32(bytes + 20);
    h.character_offset = gk_be32(bytes + 24);
    h.character_size = gk_be32(bytes + 28);
    if (h.file_size != size || h.tilemap_size != k_columns * k_rows * 2 || h.palette_size != 512 ||
        h.character_size == 0 || h.character_size % 64 != 0)
        return 0;
    h.character_count = h.character_size / 64;
    if (h.tilemap_offset < 32) return 0;
    // Summed in 64 bits, since two large 32-bit fields could wrap round and pass.
    if ((uint64_t)h.tilemap_offset + h.tilemap_size > h.palette_offset ||
        (uint64_t)h.palette_offset + h.palette_size > h.character_offset ||
        (uint64_t)h.character_offset + h.character_size > size)
        return 0;
    for (uint32_t i = 0; i < k_columns * k_rows; ++i) {
        const uint16_t word = gk_be16(bytes + h.tilemap_offset + 2 * i);
        // Bit 0 must be clear, and bits 1 to 13 number the character: 0x0006 names character 3,
        // which needs a character_count of at least 4.
        if ((word & 1) || ((word >> 1) & 0x1FFF) >= h.character_count) return 0;
    }
    for (uint32_t c = 0; c < 256; ++c) {
        if (!(gk_be16(bytes + h.palette_offset + 2 * c) & 0x8000)) return 0;
    }
    h.valid = 1;
    return 1;
}

int zorva_v1_smap_decode(const uint8_t *bytes, size_t size, uint32_t *pixels, size_t capacity,
                         ZorvaSmapMap *map) {
    if (!map) return 0;
    std::memset(map, 0, sizeof *map);
    ZorvaSmapHeader h;
    if (!zorva_v1_smap_parse_header(bytes, size, &h) || !pixels || capacity < ZORVA_SMAP_PIXELS)
        return 0;
    for (uint32_t c = 0; c < 256; ++c)
        map->palette[c] = pixel_of(gk_be16(bytes + h.palette_offset + 2 * c));
    std::memset(pixels, 0, sizeof(uint32_t) * ZORVA_SMAP_PIXELS);
    for (uint32_t i = 0; i < k_rows; ++i) {
        for (uint32_t j = 0; j < k_columns; ++j) {
            const uint16_t word = gk_be16(bytes + h.tilemap_offset + 2 * (i * k_columns + j));
            const uint32_t character = (word >> 1) & 0x1FFF;
            if (character >= h.character_count) continue;
            // A character is 64 bytes, one palette index a pixel, so no byte value can fall
            // outside the 256 colours.
            const uint8_t *tile = bytes + h.character_offset + 64 * character;
            const bool flip_x = word & 0x8000, flip_y = word & 0x4000;
            for (uint32_t k = 0; k < 8; ++k) {
                const uint8_t *row = tile + 8 * (flip_y ? 7 - k : k);
                uint32_t *out = pixels + (8 * i + k) * ZORVA_SMAP_WIDTH + 8 * j;
                for (uint32_t x = 0; x < 8; ++x) out[x] = map->palette[row[flip_x ? 7 - x : x]];
            }
        }
    }
    // The hash runs over the finished pixels in row order, so it changes with the palette as well
    // as with the tiles.
    uint32_t hash = 0x811C9DC5u;
    for (uint32_t p = 0; p < ZORVA_SMAP_PIXELS; ++p) {
        hash = gk_fnv1a32_le32(hash, pixels[p]);
    }
    map->fnv1a32 = hash;
    map->width = ZORVA_SMAP_WIDTH;
    map->height = ZORVA_SMAP_HEIGHT;
    map->valid = 1;
    return 1;
}
