// IMG3 pictures of the PC editions: a nibble command stream that draws a
// 16-colour picture row by row with runs, a six-colour local palette and
// copies from the row above.
//
// Item:    width (u16 LE), height (u16 LE), six palette nibbles (3 bytes),
//          then commands, high nibble of each byte first.
// Command: nibble c; c & 7 = 0-5 palette colour, 6 copy from the row above,
//          7 the next nibble is the colour; bit 3 set: a pixel count follows
//          (n < 15: n + 2; 15, byte b < 255: b + 17; 15, 255, u16: as is).
// Output:  4-bit pixels two to a byte, even pixel in the high nibble. An odd
//          width is drawn with the stride rounded up to even; the pad pixel
//          of every row is skipped and left as it was.
//
// The expander keeps its working state in the process-wide values below, as
// the original did, so it runs on the main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    IMG3_HEADER_SIZE = 7,
    IMG3_MAX_SOURCE_BYTES = 32768,   // the nibble index is 16 bits
    IMG3_MAX_PIXELS = 65536,         // so is the pixel index: stride x height
};

extern const uint8_t *G2159_puc_Bitmap_Source;
extern uint8_t *G2160_puc_Bitmap_Destination;
extern uint16_t G2157_ui_NibbleIndex;
// Bounds of the two buffers above. A nibble read past the source sets the
// fault flag and gives 0; pixels past the destination are not drawn.
extern uint32_t g_img3_source_nibbles;
extern uint32_t g_img3_destination_pixels;
extern int g_img3_fault;

// Expands an IMG3 item of `item_length` bytes into `bitmap`, which must hold
// stride x height / 2 bytes and be zeroed or fully covered by the commands.
// 1 on success; 0 for a missing buffer, an item shorter than its header or
// longer than 32,768 bytes, a picture above 65,536 pixels, a bitmap too small,
// or commands that need nibbles the item does not have.
int IMG3_Compat_ExpandFromSource(const uint8_t *item, size_t item_length, uint8_t *bitmap, size_t capacity);
int F0689_IMG_ExpandGraphicToBitmap_Compat(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                           size_t capacity);
// Expands only when a bitmap is given (1 when there is nothing to do).
int IMG_Compat_ExpandToBitmapIfPresent(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                       size_t capacity);
// Always expands; a missing bitmap is a failure.
int IMG_Compat_ExpandToBitmapRequired(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                      size_t capacity);

// The steps of the expander, working on the process-wide state. Each command
// function carries out one command at the current nibble, advances the
// position (and, padded, the pixels left in the row) and returns its pixel
// count; the plural forms run commands until `count` pixels are drawn.
uint32_t IMG3_Compat_ExpandOneCommandSameStride(const uint8_t palette[6], uint16_t width, uint32_t *position);
uint32_t IMG3_Compat_ExpandOneCommandPadded(const uint8_t palette[6], uint16_t width, uint16_t stride,
                                            uint32_t *position, uint32_t *pixels_left_in_row);
void IMG3_Compat_ExpandCommandsSameStride(const uint8_t palette[6], uint16_t width, uint32_t count,
                                          uint32_t *position);
void IMG3_Compat_ExpandCommandsPadded(const uint8_t palette[6], uint16_t width, uint16_t stride, uint32_t count,
                                      uint32_t *position, uint32_t *pixels_left_in_row);
void F0685_IMG3_LineColorFilling(uint32_t position, uint8_t colour, uint32_t n);
// Pixels whose source lies before the bitmap (a copy in the first row) take
// colour 0.
void F0686_IMG_CopyFromPreviousLine(uint32_t position, int64_t source_position, uint32_t n);
uint8_t F0687_IMG3_GetNibble();
uint16_t F0688_IMG3_GetPixelCount();
