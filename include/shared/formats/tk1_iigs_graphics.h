// Title A's Apple IIGS graphics file "GRAPHICS.GAME": the little-endian
// legacy layout (575 items, twin size tables, items from offset 2,302) whose
// items 0-532 other than 12 are pictures in the IIGS picture code; also the
// object-icon sheets and the zooming title.
//
// IIGS picture: width (u16, even, 1-640), height (u16, 1-400), width x
// height below 65,536, then commands by their first byte c (low nibble the
// colour):
//   00-7F            (c >> 4) + 1 pixels of the colour
//   bit 7, not bit 6 one count byte n      } long form, by bits 5-4:
//   bits 7 and 6     two count bytes n     } 00 n + 1 pixels of the colour
//   01 n + 1 literal pixels (n even: the colour first, then n / 2 bytes;
//      n odd: (n + 1) / 2 bytes; high nibble first)
//   11 n + 1 pixels copied from the row above, then one of the colour
//   10 nothing (the count bytes are consumed)
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_IIGS_TITLE_ITEM = 1,
    TK1_IIGS_NOT_A_PICTURE = 12,
    TK1_IIGS_FIRST_ICON_SHEET = 42,  // items 42-48, 256x32 each
    TK1_IIGS_OBJECT_NAMES_ITEM = 556,
    TK1_IIGS_FONT_ITEM = 557,
    TK1_IIGS_PICTURE_MAX_PIXELS = 65535,
    TK1_IIGS_ICON_SHEET_SIZE = 256 * 32,
    TK1_IIGS_ICON_SIZE = 16 * 16,
    TK1_IIGS_TITLE_LAST_STEP = 17,
    TK1_IIGS_TITLE_SOURCE_SIZE = 320 * 80,  // the top 80 rows of the title picture
    TK1_IIGS_FRAME_SIZE = 320 * 200,
};

int tk1_v1_iigs_graphics_probe(const uint8_t *bytes, size_t size);
// Copies item 0-574 (at least 4 bytes, fitting the capacity); 1 on success.
// out_length is set to 0 first; without it nothing happens.
int tk1_v1_iigs_graphics_read_raw(const uint8_t *bytes, size_t size, uint32_t item, uint8_t *out,
                                  size_t capacity, size_t *out_length);
// Width and height of a picture item (0-532, not 12) with a valid header.
// Both outputs are zeroed first.
int tk1_v1_iigs_graphics_query(const uint8_t *bytes, size_t size, uint32_t item, uint16_t *out_width,
                               uint16_t *out_height);
int tk1_v1_iigs_graphics_decode(const uint8_t *bytes, size_t size, uint32_t item, uint8_t *pixels,
                                size_t capacity, uint16_t *out_width, uint16_t *out_height);
// Decodes one picture into width x height bytes (capacity at least that).
// 1 with the size set. Both outputs are zeroed first.
int tk1_v1_iigs_graphics_decode_item(const uint8_t *item, size_t length, uint8_t *pixels, size_t capacity,
                                     uint16_t *out_width, uint16_t *out_height);
// Copies icon 0-31 of a decoded 256x32 sheet into 16 rows of 16 bytes.
int tk1_v1_iigs_graphics_extract_icon(const uint8_t *sheet_pixels, size_t sheet_size, uint32_t icon, uint8_t *out,
                                      size_t out_size);
// Draws zoom step 0-17 of the title (the decoded title picture, 320 pixels a
// row, of which the top 80 rows are used) into a cleared 320x200 frame and
// fills the 16-word palette (12-bit 0x0RGB). 1 on success; 0 for a step
// above 17, a missing buffer, a title below 320x80 or a frame below 320x200.
int tk1_v1_iigs_title_f0437_compose(const uint8_t *title_pixels, size_t title_size, uint32_t step,
                                    uint8_t *frame, size_t frame_size, uint16_t palette_out[16]);
