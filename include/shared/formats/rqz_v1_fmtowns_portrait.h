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
    RQZ_V1_FMTOWNS_PORTRAIT_FILE_SIZE = 508,
};

// What a portrait file (".CMP") says of its champion, filled by the decode.
struct RqzV1FmtownsPortraitInfo {
    uint32_t valid;
    uint16_t first_word;  // 0xA791
    char name[9];
    char title[21];
    uint32_t pixel_hash;  // FNV-1a of the 928 pixels; 1 in place of 0 or 1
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
// 1 for a portrait file: 508 bytes, little-endian word 0xA791 first, the
// word 0x0100 at byte 6 and bit 7 of byte 8 clear.
int rqz_v1_fmtowns_portrait_probe(const uint8_t *file, size_t size);
// Probes and decodes a portrait file: the 928 pixels and, when `info` is
// given, the champion's name (bytes 16-23) and title (24-43). 1 on success;
// 0 with `info` cleared otherwise.
int rqz_v1_fmtowns_portrait_decode(const uint8_t *file, size_t size, uint8_t *pixels, size_t capacity,
                                   RqzV1FmtownsPortraitInfo *info);
