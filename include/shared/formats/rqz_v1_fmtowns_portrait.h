// Title B FM Towns champion portraits: 32 x 29 pixels in 16 colours, kept
// in four bit planes (464 bytes) in portrait files and saved games.
//
// A row is 16 bytes: two groups of 8, the first for pixels 0-15, the second
// for pixels 16-31; a group is four big-endian 16-bit plane words, plane 0
// first, and pixel x of the group takes bit (15 - x) of plane p as bit p of
// its colour.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    RQZ_V1_FMTOWNS_PORTRAIT_WIDTH = 32,
    RQZ_V1_FMTOWNS_PORTRAIT_HEIGHT = 29,
    RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE = 464,
    RQZ_V1_FMTOWNS_PORTRAIT_PIXELS = 928,
};

// 464 planar bytes to 928 indexed pixels (row by row). 1 on success; 0 for
// a missing buffer, a size other than 464 or a capacity below 928.
int rqz_v1_fmtowns_portrait_decode_planar(const uint8_t *planar, size_t size, uint8_t *pixels,
                                          size_t capacity);
// 928 indexed pixels back to 464 planar bytes. 0 for a missing buffer, a
// count other than 928, a capacity below 464 or a pixel above 15 (the
// output is then left alone).
int rqz_v1_fmtowns_portrait_encode_planar(const uint8_t *pixels, size_t count, uint8_t *planar,
                                          size_t capacity);
