// Title A's Amiga graphics: the byte-oriented Amiga picture code of the 3.6
// edition (and of title B's Amiga swoosh picture), the identification of the
// Amiga graphics files with an edition receipt, and the picture decoder of
// the older editions' files.
//
// Amiga picture: any number of 0xFF 0x81 pairs, width and height (u16
// big-endian, non-zero), then commands by their first byte h (low nibble
// the colour):
//   00-7F  (h >> 4) + 1 pixels          80-8F / C0-CF  byte / u16 count + 1
//   90-9F / D0-DF  literal pixels       B0-BF / F0-FF  copy from the row
//                                       above, then one pixel of colour
//   A0-AF / E0-EF  skip pixels (left 0), length coded in the low bits
//
// Older file: the legacy layout (big-endian) whose second table holds
// expanded sizes; items whose sizes differ are in the PC LZW code.
// 3.6 file: 458,108 bytes, beginning 0x80 0x01.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_AMIGA36_GRAPHICS_SIZE = 458108,
    TK1_AMIGA_OLD_GRAPHICS_MAX_SIZE = 415000,
    TK1_AMIGA_PICTURE_MAX_SCRATCH = 268431360,
};

struct Tk1AmigaGraphicsReceipt {
    uint32_t valid;
    uint16_t item_count;
    uint64_t file_size;
    uint32_t variant;   // 1 English, 2 French, 3 German, 4 the 3.6 edition; 0 unknown
    uint32_t edition;   // 1 2.0, 2 2.1/2.2, 4 3.6, 5 demo; 0 unknown
    uint8_t md5[16];
};

// The six Amiga graphics files the catalogue knows, in the order of its
// Amiga graphics digests (M12_GVD_TK1_AMIGA + row): 2.0 English, French and
// German, 2.1 English, 3.6, the demo.
struct Tk1AmigaKnownGraphics {
    uint32_t variant;
    uint32_t edition;
};
extern const Tk1AmigaKnownGraphics tk1_amiga_known[6];

// Expands one Amiga picture into width x height bytes (capacity at least
// that). 1 with the size set; 0 with both outputs 0 (either may be null).
int corvex_amiga_graphic_expand(const uint8_t *bytes, size_t length, uint8_t *out, size_t capacity,
                                uint16_t *out_width, uint16_t *out_height);
int tk1_v1_amiga36_graphic_expand(const uint8_t *bytes, size_t length, uint8_t *out, size_t capacity,
                                  uint16_t *out_width, uint16_t *out_height);

// 1 for an older Amiga graphics file: 2,302 to 415,000 bytes, big-endian
// count 575, stored sizes adding up to a non-zero size - 2,302.
int tk1_v1_amiga_graphics_probe(const uint8_t *bytes, size_t size);
// 0 with the receipt filled; -1 (receipt cleared) for neither form, or a
// 3.6-form file that is not the known 3.6 file.
int tk1_v1_amiga_graphics_receipt(const uint8_t *bytes, size_t size, Tk1AmigaGraphicsReceipt *receipt);
// Item 0-574 of an older file, expanded when compressed, then decoded in
// the legacy picture code. 1 on success.
int tk1_v1_amiga_graphics_decode(const uint8_t *bytes, size_t size, uint32_t item, uint8_t *out, size_t capacity,
                                 uint16_t *out_width, uint16_t *out_height);
