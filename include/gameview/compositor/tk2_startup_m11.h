// Title C's start-up screens in the game view: every one is a 320 x 200
// picture scaled by nearest neighbour to whatever picture it is given, and
// the credits picture's 16 colours come from a record of the title's own
// graphics file. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

// Draws a 320 x 200 picture (rows `pitch` bytes apart, pitch at least 320)
// over the whole picture of width x height: source row y * 200 / height,
// column x * 320 / width. With `colour_map`, pixel values 0-15 are shown
// through it (4-bit pictures); other values pass unchanged. 1 when drawn,
// 0 for a missing argument, an empty picture or a pitch below 320.
int m11_tk2_draw_scaled_picture(const uint8_t *source, int32_t pitch, const uint8_t *colour_map,
                                uint8_t *framebuffer, int32_t width, int32_t height);

// The credits' 16 colours from their 64-byte palette record (16 entries of
// index, red, green, blue; entry i must carry index i): entry i goes to
// palette slot colour_map[i], the other slots black. Editions 3 and 6 keep
// 8-bit components (*bits 8); the others shift them down to 6 bits (*bits
// 6). 1 when built; 0 (out untouched) for a short record or an entry out
// of place.
int m11_tk2_credits_palette(const uint8_t *record, size_t size, const uint8_t *colour_map,
                            int32_t edition, uint8_t *out768, int32_t *bits);
