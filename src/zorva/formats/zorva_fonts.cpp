/*
 * Decodes two font formats held in memory: packed two-bit glyph cells behind a FONT header, and a
 * SEGA SATURN SCR container split into regions. The glyph decoder parses its header again on each
 * call, so it needs no earlier step. For the container, zorva_v1_font_s2d_decode has to run first,
 * because the accessors find their data through the regions it records. The record holds offsets
 * and no pointers, so the caller passes the same bytes again. Parsers, the glyph decoder and the
 * retain call return 1 for success, while the tile and word accessors return 0 for success and -1
 * for failure.
 */
#include "zorva/formats/zorva_fonts.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

// Testing the offset first keeps the subtraction from wrapping, and no sum is formed that could
// overflow. With length 100, offset 96 and 8 bytes, 8 is compared with 4 and refused.
bool has(size_t length, uint64_t offset, uint64_t bytes) {
    return offset <= length && bytes <= length - offset;
}

// A word at `at` bytes into a region: inside both the region and the file.
bool region_word(const uint8_t *bytes, size_t size, const ZorvaS2dRegion &r, uint64_t at,
                 uint16_t *out) {
    // Both limits are needed: the region was checked against the buffer given to the decoder,
    // while this call may bring a shorter one.
    if (at + 2 > r.size || !has(size, (uint64_t)r.offset + at, 2)) return false;
    *out = gk_be16(bytes + r.offset + at);
    return true;
}

}  // namespace

int zorva_v1_font012_parse(const uint8_t *resource, size_t size, uint32_t font_number,
                           ZorvaFont012 *out) {
    // The output is cleared before any check, so a bad tag or number leaves zeros. A readable
    // header with unsupported glyph sizes still fills the fields, with valid at 0 and a return of
    // 0.
    if (!out) return 0;
    *out = ZorvaFont012{};
    if (!resource || size < 32 || std::memcmp(resource, "FONT", 4) != 0 ||
        std::memcmp(resource + 8, "FONT", 4) != 0)
        return 0;
    if (gk_be32(resource + 4) != font_number) return 0;
    ZorvaFont012 f{};
    f.font_number = font_number;
    f.header_word1 = gk_be32(resource + 12);
    f.header_word2 = gk_be32(resource + 16);
    f.glyph_count = gk_be16(resource + 20);
    f.glyph_width = gk_be16(resource + 22);
    f.glyph_height = gk_be16(resource + 24);
    f.resource_size = size > UINT32_MAX ? UINT32_MAX : (uint32_t)size;
    // The accepted widths bound the row at 24 bits, which the glyph decoder relies on when it
    // gathers a row in one 32-bit word.
    f.valid =
        f.glyph_count != 0 && (f.glyph_width == 6 || f.glyph_width == 12) && f.glyph_height == 12;
    *out = f;
    return (int)f.valid;
}

int zorva_v1_font012_decode_glyph(const uint8_t *resource, size_t size, uint32_t font_number,
                                  uint32_t glyph, uint8_t *pixels, size_t capacity) {
    ZorvaFont012 f;
    if (!pixels || !zorva_v1_font012_parse(resource, size, font_number, &f)) return 0;
    // Capacity counts output bytes, one for each pixel, so a 12 by 12 glyph needs 144.
    if (glyph >= f.glyph_count || capacity < (size_t)f.glyph_width * f.glyph_height) return 0;
    // Four pixels share a byte and each row starts on a fresh one: width 6 takes 2 bytes, width 12
    // takes 3.
    const uint32_t r = (f.glyph_width + 3u) / 4u;
    // Glyph cells follow one another from byte 36. At width 12 and height 12, glyph 2 starts at 36
    // + 2 * 3 * 12 = 108.
    const uint64_t start = 36 + (uint64_t)glyph * r * f.glyph_height;
    // The whole glyph must lie inside the resource, not only its first byte.
    if (!has(size, start, (uint64_t)r * f.glyph_height)) return 0;
    for (uint32_t y = 0; y < f.glyph_height; ++y) {
        uint32_t v = 0;
        for (uint32_t k = 0; k < r; ++k) v = v << 8 | resource[start + (uint64_t)y * r + k];
        // The leftmost pixel sits in the top bits. For width 12 the shift runs from 22 down to 0;
        // for width 6 it runs from 14 to 4, leaving four padding bits unread. Values are inverted,
        // so a stored 0 comes out as 3.
        for (uint32_t x = 0; x < f.glyph_width; ++x)
            pixels[y * f.glyph_width + x] = (uint8_t)(3 - ((v >> (8 * r - 2 - 2 * x)) & 3));
    }
    return 1;
}

int zorva_v1_font_s2d_decode(const uint8_t *bytes, size_t size, ZorvaS2dFont *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes || size < 32 || std::memcmp(bytes, "SEGA SATURN SCR\0", 16) != 0) return 0;
    // The record is built locally and copied out at the end, so a refused file leaves the caller's
    // record zeroed.
    ZorvaS2dFont f{};
    for (uint32_t i = 0; i < ZORVA_S2D_MAX_REGIONS; ++i) {
        const uint64_t e = 16 + 16ull * i;
        if (!has(size, e, 16)) break;
        const uint32_t off = gk_be32(bytes + e), len = gk_be32(bytes + e + 4);
        // The first empty or out-of-file entry ends the directory, so later entries are not looked
        // at and the kept regions have no gaps.
        if ((off == 0 && len == 0) || !has(size, off, len)) break;
        f.regions[f.region_count++] = ZorvaS2dRegion{off, len};
    }
    if (f.region_count < 3) return 0;
    // With three or four regions the decode still succeeds, but used stays zero-sized and the tile
    // and word accessors refuse.
    if (f.region_count >= 5) {
        for (int i = 0; i < 5; ++i) f.used[i] = f.regions[i];
        if (f.used[0].size > 17) {
            f.region0_words[0] = gk_be16(bytes + f.used[0].offset);
            f.region0_words[1] = gk_be16(bytes + f.used[0].offset + 2);
            f.region0_words[2] = gk_be16(bytes + f.used[0].offset + 16);
        }
        if (f.used[1].size >= 6) {
            f.region1_word32 = gk_be32(bytes + f.used[1].offset);
            f.region1_word16 = gk_be16(bytes + f.used[1].offset + 4);
        }
    }
    // Taken from regions and not from used, so the tilemap figures are filled even when fewer than
    // five regions exist.
    const ZorvaS2dRegion &tilemap = f.regions[1];
    if (tilemap.size > 15) {
        f.words_per_row = gk_be16(bytes + tilemap.offset);
        f.tilemap_words = (tilemap.size - 16) / 2;
        // A zero row length would divide by zero, so it yields no rows. With 64 words a row and
        // 8208 bytes, (8208 - 16) / 128 gives 64 rows.
        f.rows = f.words_per_row ? (tilemap.size - 16) / (2 * f.words_per_row) : 0;
        for (uint32_t k = 0; k < f.tilemap_words; ++k) {
            const uint16_t w = gk_be16(bytes + tilemap.offset + 16 + 2ull * k);
            if (w > f.largest_tilemap_word) f.largest_tilemap_word = w;
        }
        // Halving the largest word gives the highest character index, and adding one turns it into
        // a count: 510 gives 256, and a map of zeros gives 1.
        f.characters_in_use = f.largest_tilemap_word / 2u + 1u;
    }
    if (f.used[2].size > 15 && (f.used[2].size - 16) % 64 == 0)
        f.character_tiles = (f.used[2].size - 16) / 64;
    if (f.region_count >= 4 && f.regions[3].size > 15)
        f.palette_words = (f.regions[3].size - 16) / 2;
    uint32_t h = gk_fnv1a32(bytes, size);
    f.digest = h;
    f.valid = 1;
    std::memcpy(out, &f, sizeof f);
    return 1;
}

int zorva_v1_font_s2d_copy_character_generator_tile(const uint8_t *bytes, size_t size,
                                                    const ZorvaS2dFont *font, uint32_t tile,
                                                    uint8_t out[64]) {
    if (!bytes || !font || !out || !font->valid || tile >= ZORVA_S2D_TILES) return -1;
    const ZorvaS2dRegion &r = font->used[2];
    // The full tile bank must be present even when a low tile is asked for, so a truncated region
    // fails for every index.
    if (r.size < 16 + ZORVA_S2D_TILES * 64) return -1;
    const uint64_t at = 16 + 64ull * tile;
    if (at + 64 > r.size || !has(size, (uint64_t)r.offset + at, 64)) return -1;
    std::memcpy(out, bytes + r.offset + at, 64);
    return 0;
}

int zorva_v1_font_s2d_page_tilemap_word(const uint8_t *bytes, size_t size, const ZorvaS2dFont *font,
                                        uint32_t index, uint16_t *out) {
    if (!bytes || !font || !out || !font->valid || index >= ZORVA_S2D_TILEMAP_WORDS) return -1;
    if (font->used[1].size < 16 + 2 * ZORVA_S2D_TILEMAP_WORDS) return -1;
    return region_word(bytes, size, font->used[1], 16 + 2ull * index, out) ? 0 : -1;
}

int zorva_v1_font_s2d_palette_word(const uint8_t *bytes, size_t size, const ZorvaS2dFont *font,
                                   uint32_t index, uint16_t *out) {
    if (!bytes || !font || !out || !font->valid || index >= ZORVA_S2D_PALETTE_WORDS) return -1;
    if (font->used[3].size < 16 + 2 * ZORVA_S2D_PALETTE_WORDS) return -1;
    return region_word(bytes, size, font->used[3], 16 + 2ull * index, out) ? 0 : -1;
}

int zorva_v1_font_s2d_attribute_word(const uint8_t *bytes, size_t size, const ZorvaS2dFont *font,
                                     uint32_t index, uint16_t *out) {
    if (!bytes || !font || !out || !font->valid || index >= ZORVA_S2D_ATTRIBUTE_WORDS) return -1;
    if (font->used[4].size < 2 * ZORVA_S2D_ATTRIBUTE_WORDS) return -1;
    // Unlike the tilemap and palette regions, this one is read from its first byte, with no 16
    // bytes skipped.
    return region_word(bytes, size, font->used[4], 2ull * index, out) ? 0 : -1;
}

int zorva_v1_font_s2d_retain_source_words(const uint8_t *bytes, size_t size,
                                          const ZorvaS2dFont *font, ZorvaS2dSourceWords *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // One failed word stops the remaining loops through ok, and the partial copy is then wiped, so
    // the caller gets a complete set or zeros.
    bool ok = bytes && font && font->valid;
    for (uint32_t i = 0; ok && i < ZORVA_S2D_TILEMAP_WORDS; ++i)
        ok = zorva_v1_font_s2d_page_tilemap_word(bytes, size, font, i, &out->tilemap[i]) == 0;
    for (uint32_t i = 0; ok && i < ZORVA_S2D_PALETTE_WORDS; ++i)
        ok = zorva_v1_font_s2d_palette_word(bytes, size, font, i, &out->palette[i]) == 0;
    for (uint32_t i = 0; ok && i < ZORVA_S2D_ATTRIBUTE_WORDS; ++i)
        ok = zorva_v1_font_s2d_attribute_word(bytes, size, font, i, &out->attributes[i]) == 0;
    if (!ok) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->valid = 1;
    out->tilemap_count = ZORVA_S2D_TILEMAP_WORDS;
    out->palette_count = ZORVA_S2D_PALETTE_WORDS;
    out->attribute_count = ZORVA_S2D_ATTRIBUTE_WORDS;
    return 1;
}
