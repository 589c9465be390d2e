// Title E's fonts: the three 2-bit "FONT" resources of RLOWFIX.BIN and the
// FONT256.S2D screen file (character generator tiles, page tilemap,
// palette and tile attributes). Numbers are big-endian; every read is
// checked against the resource or file length.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    ZORVA_S2D_MAX_REGIONS = 16,
    ZORVA_S2D_TILES = 242,
    ZORVA_S2D_TILEMAP_WORDS = 4096,
    ZORVA_S2D_PALETTE_WORDS = 256,
    ZORVA_S2D_ATTRIBUTE_WORDS = 242,
};

struct ZorvaFont012 {
    uint32_t valid;
    uint32_t font_number;
    uint32_t header_word1, header_word2;
    uint16_t glyph_count, glyph_width, glyph_height;
    uint32_t resource_size;
};

struct ZorvaS2dRegion {
    uint32_t offset, size;
};

struct ZorvaS2dFont {
    uint32_t valid;
    uint32_t region_count;
    ZorvaS2dRegion regions[ZORVA_S2D_MAX_REGIONS];
    ZorvaS2dRegion used[5];  // regions 0-4 as the accessors read them (five regions or more)
    uint16_t region0_words[3];
    uint32_t region1_word32;
    uint16_t region1_word16;
    uint32_t words_per_row, rows, characters_in_use, tilemap_words;
    uint16_t largest_tilemap_word;
    uint32_t character_tiles, palette_words;
    uint32_t digest;  // FNV-1a 32 of the whole file
};

struct ZorvaS2dSourceWords {
    uint32_t valid, tilemap_count, palette_count, attribute_count;
    uint16_t tilemap[ZORVA_S2D_TILEMAP_WORDS];
    uint16_t palette[ZORVA_S2D_PALETTE_WORDS];
    uint16_t attributes[ZORVA_S2D_ATTRIBUTE_WORDS];
};

int zorva_v1_font012_parse(const uint8_t *resource, size_t size, uint32_t font_number,
                           ZorvaFont012 *out);
// Height rows of width bytes, each 0-3.
int zorva_v1_font012_decode_glyph(const uint8_t *resource, size_t size, uint32_t font_number,
                                  uint32_t glyph, uint8_t *pixels, size_t capacity);

int zorva_v1_font_s2d_decode(const uint8_t *bytes, size_t size, ZorvaS2dFont *out);
int zorva_v1_font_s2d_copy_character_generator_tile(const uint8_t *bytes, size_t size,
                                                    const ZorvaS2dFont *font, uint32_t tile,
                                                    uint8_t out[64]);
int zorva_v1_font_s2d_page_tilemap_word(const uint8_t *bytes, size_t size, const ZorvaS2dFont *font,
                                        uint32_t index, uint16_t *out);
int zorva_v1_font_s2d_palette_word(const uint8_t *bytes, size_t size, const ZorvaS2dFont *font,
                                   uint32_t index, uint16_t *out);
int zorva_v1_font_s2d_attribute_word(const uint8_t *bytes, size_t size, const ZorvaS2dFont *font,
                                     uint32_t index, uint16_t *out);
int zorva_v1_font_s2d_retain_source_words(const uint8_t *bytes, size_t size,
                                          const ZorvaS2dFont *font, ZorvaS2dSourceWords *out);
