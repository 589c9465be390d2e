// The 6-pixel bitmap fonts titles A and B print their in-game text with: a
// one-bit 1,024 x 6 bitmap (6 rows of 128 bytes, most significant bit
// leftmost, 1 is ink) of 128 cells of 8 columns, character c in cell c.
// Glyphs take columns 3 to 7 of their cell; the general character drawing
// adds column 0 of the next cell as a sixth column.
//
// The framebuffer is fb_width x fb_height bytes, row after row; colours are
// written as their low byte, and pixels outside the framebuffer are skipped.
// Main thread only; nothing is allocated beyond a call.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_graphics_dat.h"

enum : int32_t {
    M11_FONT_WIDTH = 1024,
    M11_FONT_HEIGHT = 6,
    M11_FONT_ROW_BYTES = 128,
    M11_FONT_BITMAP_SIZE = 768,
    M11_FONT_ITEM = 557,       // the font item of most graphics files
    M11_FONT_LATE_ITEM = 695,  // preferred when a file carries it
    M11_FONT_MAX_STORED = 4096,
    M11_FONT_IIGS_MAX_TEXT = 357913941,  // 6 x this still fits 32 bits
};

struct M11Font {
    uint32_t loaded;
    int32_t graphic;  // -1 when none
    uint32_t iigs;
    uint8_t bitmap[M11_FONT_BITMAP_SIZE];
};

// Clears the record (graphic -1).
void M11_Font_Init(M11Font *font);
int M11_Font_IsLoaded(const M11Font *font);
int32_t M11_Font_ResolvedGraphicIndex(const M11Font *font);
// 695 when the index has it with an expanded size of 768, else 557 on the
// same terms, else -1.
int32_t M11_Font_FindGraphicIndex(const Tk1GraphicsDatIndex *index);

// Reads the font item through an open graphics file: stored raw (768
// bytes, or 769-776 with the bitmap in the last 768) or as a compressed
// 1,024 x 6 picture. 1 on success; on failure the record keeps what it had
// (call M11_Font_Init first).
int M11_Font_LoadFromGraphicsDat(M11Font *font, Tk1GraphicsDatStream *stream, const Tk1GraphicsDatIndex *index);
// A decoded 1,024 x 6 picture; every non-zero pixel is ink.
int M11_Font_LoadFromIndexedPixels(M11Font *font, int32_t graphic, const uint8_t *pixels, int32_t width,
                                   int32_t height);
// Exactly 768 bytes.
int M11_Font_LoadFromRawBitmap(M11Font *font, int32_t graphic, const uint8_t *bytes, size_t length);
int M11_Font_LoadIigsFromRawBitmap(M11Font *font, const uint8_t *bytes, size_t length);

// The bit at (x 0-1,023, row 0-5) of a loaded font, else 0.
int M11_Font_GetPixel(const M11Font *font, int32_t x, int32_t row);

// A 6 x 6 glyph, each pixel a scale x scale block from (x, y); ink pixels in
// `ink`, blank ones in `background` unless it is negative. Returns the
// advance, 8 x scale (0 when refused: no font or framebuffer, scale < 1).
int32_t M11_Font_DrawChar(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                          int32_t y, int32_t code, int32_t ink, int32_t background, int32_t scale);
// A NUL-terminated string; a newline moves the pen down 7 x scale and back
// to x. Scales below 2 count as 1. Returns the width of the last line.
int32_t M11_Font_DrawString(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                            int32_t y, const char *text, int32_t ink, int32_t background, int32_t scale);
// 8 per byte other than newline; 0 for null text.
int32_t M11_Font_MeasureString(const char *text);

// The Apple IIGS glyphs: 5 columns of ink or background plus a background
// column, rows y - 4 to y + 1; ink and background 0-15, codes 0-127.
// Returns 6 (6 per character for the string; 0 when refused, and a string
// holding any byte of 128 or more draws nothing).
int32_t M11_Font_DrawIigsChar(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                              int32_t y, int32_t code, int32_t ink, int32_t background);
int32_t M11_Font_DrawIigsString(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                                int32_t y, const char *text, int32_t ink, int32_t background);
// Characters 32-101 from a font whose cell 0 holds character 32, 6 pixels
// apart. Returns 6 per character, or 0 at the first character outside the
// range (those before it stay drawn).
int32_t M11_Font_DrawF31CEDTAsciiString(const M11Font *font, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                        int32_t x, int32_t y, const char *text, int32_t ink, int32_t background);
