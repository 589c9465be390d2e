/*
 * Converts a 16-colour portrait between one byte per pixel and four interleaved bit planes, and
 * reads it out of a file with a 44-byte header. The file decoder probes first, then uses the
 * planar decoder and fills the optional info last. The functions return 1 on success and 0 on
 * refusal.
 */
#include "shared/formats/rqz_v1_fmtowns_portrait.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr size_t kRowBytes = 16;
// Four planes with one 16-bit word each cover 16 pixels; two such groups make a row.
constexpr size_t kGroupBytes = 8;

}  // namespace

int rqz_v1_fmtowns_portrait_decode_planar(const uint8_t *planar, size_t size, uint8_t *pixels,
                                          size_t capacity) {
    if (!planar || !pixels || size != RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE ||
        capacity < RQZ_V1_FMTOWNS_PORTRAIT_PIXELS)
        return 0;
    for (int y = 0; y < RQZ_V1_FMTOWNS_PORTRAIT_HEIGHT; ++y) {
        for (int x = 0; x < RQZ_V1_FMTOWNS_PORTRAIT_WIDTH; ++x) {
            // For x = 20, y = 3 the group starts at 3 * 16 + 8 = 56 and the pixel is bit 11,
            // because the leftmost pixel of a group sits in bit 15.
            const uint8_t *group = planar + (size_t)y * kRowBytes + (size_t)(x / 16) * kGroupBytes;
            const int bit = 15 - x % 16;
            uint8_t colour = 0;
            for (int plane = 0; plane < 4; ++plane) {
                const uint16_t word = (uint16_t)(group[2 * plane] << 8 | group[2 * plane + 1]);
                colour |= (uint8_t)(((word >> bit) & 1u) << plane);
            }
            pixels[y * RQZ_V1_FMTOWNS_PORTRAIT_WIDTH + x] = colour;
        }
    }
    return 1;
}

int rqz_v1_fmtowns_portrait_encode_planar(const uint8_t *pixels, size_t count, uint8_t *planar,
                                          size_t capacity) {
    if (!pixels || !planar || count != RQZ_V1_FMTOWNS_PORTRAIT_PIXELS ||
        capacity < RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE)
        return 0;
    for (size_t i = 0; i < count; ++i) {
        // Four planes cannot hold a colour above 15; refusing before any packing leaves `planar`
        // untouched.
        if (pixels[i] > 15) return 0;
    }
    // Bits are only ORed in below, so the buffer has to start at zero.
    uint8_t out[RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE] = {};
    for (int y = 0; y < RQZ_V1_FMTOWNS_PORTRAIT_HEIGHT; ++y) {
        for (int x = 0; x < RQZ_V1_FMTOWNS_PORTRAIT_WIDTH; ++x) {
            uint8_t *group = out + (size_t)y * kRowBytes + (size_t)(x / 16) * kGroupBytes;
            const int bit = 15 - x % 16;
            const uint8_t colour = pixels[y * RQZ_V1_FMTOWNS_PORTRAIT_WIDTH + x];
            for (int plane = 0; plane < 4; ++plane) {
                if (!((colour >> plane) & 1u)) continue;
                uint8_t *word = group + 2 * plane;
                // Words are stored high byte first: bit 11 becomes bit 3 of the first byte.
                if (bit >= 8) word[0] |= (uint8_t)(1u << (bit - 8));
                else word[1] |= (uint8_t)(1u << bit);
            }
        }
    }
    std::memcpy(planar, out, sizeof out);
    return 1;
}

int rqz_v1_fmtowns_portrait_probe(const uint8_t *file, size_t size) {
    return file && size == RQZ_V1_FMTOWNS_PORTRAIT_FILE_SIZE && gk_le16(file) == 0xA791 &&
                   gk_le16(file + 6) == 0x0100 && (file[8] & 0x80) == 0
               ? 1
               : 0;
}

int rqz_v1_fmtowns_portrait_decode(const uint8_t *file, size_t size, uint8_t *pixels, size_t capacity,
                                   RqzV1FmtownsPortraitInfo *info) {
    if (info) std::memset(info, 0, sizeof *info);
    if (!rqz_v1_fmtowns_portrait_probe(file, size)) return 0;
    if (!rqz_v1_fmtowns_portrait_decode_planar(file + 44, RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE, pixels, capacity)) {
        return 0;
    }
    if (info) {
        info->first_word = gk_le16(file);
        // Both texts are copied at full length, and no terminator is added.
        std::memcpy(info->name, file + 16, 8);
        std::memcpy(info->title, file + 24, 20);
        uint32_t h = gk_fnv1a32(pixels, RQZ_V1_FMTOWNS_PORTRAIT_PIXELS);
        // Hashes 0 and 1 both become 1, so a filled-in hash is never 0.
        info->pixel_hash = h <= 1 ? 1 : h;
        info->valid = 1;
    }
    return 1;
}
