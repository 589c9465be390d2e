// The legacy picture code of titles A and B: pictures of the legacy-layout
// graphics files (title A's Amiga and FM Towns files), of title A's Atari ST
// file, and of title B's Atari ST and Amiga items.
//
// Item: width (1-640) and height (1-400), u16 each in the file's byte order,
// then a nibble stream, high nibble first. Each command is a command nibble n
// and a colour nibble c, then what n needs (X2: the next two nibbles as a
// byte, X4: the next four as a 16-bit number, most significant first):
//   0-7  n + 1 pixels of c            8   X2 + 1 pixels of c
//   9    literal run, k = X2          10  c + 1 pixels of colour 0
//   11   X2 + 1 copied from above, then one pixel of c
//   12   X4 + 1 pixels of c           13  literal run, k = X4
//   14   colour 0: c <= 12 gives c + 17; 13: X2 + 1; 14: X2 + 257; 15: X4 + 1
//   15   X4 + 1 copied from above, then one pixel of c
// A literal run gives k + 1 pixels: for odd k, k + 1 literal nibbles; for
// even k, one pixel of c and then k literal nibbles.
// The output is one colour index (0-15) per byte, row after row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_legacy_graphics.h"

enum : uint32_t {
    TK1_LEGACY_GRAPHICS_HEADER_SIZE = 2302,
    TK1_LEGACY_GRAPHICS_LAST_PICTURE = 532,
    TK1_LEGACY_GRAPHICS_FONT_ITEM = 21,  // not a picture
    TK1_LEGACY_PICTURE_MAX_WIDTH = 640,
    TK1_LEGACY_PICTURE_MAX_HEIGHT = 400,
};

// 1 for items 0-532 other than 21.
int tk1_v1_legacy_graphics_is_bitmap_index(uint32_t item);
// Width and height of a picture item of a valid legacy file whose header is
// in range; 1 with both set, else 0 with neither touched.
int tk1_v1_legacy_graphics_query(const uint8_t *bytes, size_t size, int big_endian, uint32_t item,
                                 uint16_t *out_width, uint16_t *out_height);
// Query, then decode the item's bytes.
int tk1_v1_legacy_graphics_decode(const uint8_t *bytes, size_t size, int big_endian, uint32_t item,
                                  uint8_t *out, size_t capacity, uint16_t *out_width, uint16_t *out_height);
// Decodes one picture item into width x height bytes (capacity at least
// that). 1 with the size set; 0 with the size outputs untouched for a short
// item, a size out of range, a run that would pass the picture's end, a copy
// above the first row, or a stream that ends before the picture is complete.
// Nibbles after a complete picture are ignored.
int tk1_v1_legacy_graphics_decode_item(const uint8_t *item, size_t length, int big_endian, uint8_t *out,
                                       size_t capacity, uint16_t *out_width, uint16_t *out_height);

// A picture item (0-532, not 21) of an opened title A Atari ST file: read
// (expanded when compressed) and decoded big-endian; 1 on success.
int tk1_v1_atari_st_graphics_decode(const Tk1AtariStGraphics *st, uint32_t item, uint8_t *out, size_t capacity,
                                    uint16_t *out_width, uint16_t *out_height);
