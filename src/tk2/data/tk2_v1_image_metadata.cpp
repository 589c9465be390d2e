/*
 * Reads the head of a stored picture into a width, height, format and drawing offset, and finds
 * the sixteen-entry palette that goes with it. The layout of the head depends on the loader's
 * version and byte order, so the metadata function splits on those before it unpacks anything. It
 * builds its result in a local and copies it out last, so a failed read leaves zeros. The palette
 * function calls it to learn whether a picture has format 8.
 */
#include "tk2/data/tk2_v1_image_metadata.h"

#include <cstring>

#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"

namespace {

// Widens a six-bit two's complement field: 31 stays 31, 32 becomes -32 and 63 becomes -1.
int16_t signed6(unsigned bits) { return (int16_t)((bits & 0x20) ? (int)bits - 64 : (int)bits); }

const uint8_t *picture(const Tk2GdatLoader *l, int category, int index, int sub, uint64_t *size) {
    return tk2_v1_asset_load_typed_sized(l, category, index, 1, sub, size);
}

}  // namespace

int tk2_v1_asset_load_image_metadata(const Tk2GdatLoader *l, int category, int index, int sub,
                                     Tk2ImageMetadata *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!l) return 0;
    uint64_t size = 0;
    const uint8_t *b = picture(l, category, index, sub, &size);
    if (!b || size < 10) return 0;
    Tk2ImageMetadata m{};
    const bool packed_offsets = l->version == 4 || (l->big_endian && l->version == 5);
    if (packed_offsets) {
        const bool big = l->version != 4;
        // Big-endian version 5 keeps each size's high bits and the offset in
        // the first byte of its word, version 4 in the second.
        const uint8_t wlo = big ? b[1] : b[0], whi = big ? b[0] : b[1];
        const uint8_t hlo = big ? b[3] : b[2], hhi = big ? b[2] : b[3];
        m.width = (uint16_t)(((whi & 3) << 8) | wlo);
        m.height = (uint16_t)(((hhi & 3) << 8) | hlo);
        m.format = 4;
        m.x_offset = signed6(whi >> 2);
        m.y_offset = signed6(hhi >> 2);
        // An x field of -32 defers to the picture's own offset word, high byte x and low byte y.
        // If that word is missing, the two six-bit values stand.
        if (m.x_offset == -32) {
            int16_t own = 0;
            if (tk2_v1_asset_load_image_offset(l, category, index, sub, &own)) {
                m.x_offset = (int8_t)((uint16_t)own >> 8);
                m.y_offset = (int8_t)(own & 0xFF);
                m.own_offset = 1;
            }
        }
    } else {
        m.width = (uint16_t)(b[0] | ((b[1] & 3) << 8));
        m.height = (uint16_t)(b[2] | ((b[3] & 3) << 8));
        const int code = signed6(b[3] >> 2);
        if (code == 31) {
            m.format = 8;
        } else if (code == -32) {
            const int bits = b[4] | (b[5] << 8);
            if (bits != 4 && bits != 8) return 0;
            m.format = (uint8_t)bits;
        } else {
            m.format = 4;
        }
        int16_t shared = 0, own = 0;
        m.shared_offset = tk2_v1_asset_load_image_offset(l, category, index, 0xFE, &shared) ? 1 : 0;
        m.own_offset = tk2_v1_asset_load_image_offset(l, category, index, sub, &own) ? 1 : 0;
        // Own and shared offsets add up as signed bytes: own 0xFF02 with shared 0x0301 gives x =
        // -1 + 3 = 2 and y = 2 + 1 = 3.
        m.x_offset = (int16_t)((int8_t)((uint16_t)own >> 8) + (int8_t)((uint16_t)shared >> 8));
        m.y_offset = (int16_t)((int8_t)(own & 0xFF) + (int8_t)(shared & 0xFF));
    }
    if (m.width == 0 || m.height == 0) return 0;
    const uint32_t v[7] = {m.width, m.height, m.format, (uint16_t)m.x_offset, (uint16_t)m.y_offset,
                           m.shared_offset, m.own_offset};
    m.check = tk2_gdat_fold(v, 7);
    *out = m;
    return 1;
}

int tk2_v1_asset_load_image_local_palette(const Tk2GdatLoader *l, int category, int index, int sub,
                                          uint8_t palette[16], uint32_t *check) {
    if (palette) std::memset(palette, 0, 16);
    if (check) *check = 0;
    if (!l || !palette || !check) return 0;
    Tk2ImageMetadata m;
    if (l->version == 4 || tk2_v1_asset_loader_uses_physical_16_color_palette(l) ||
        (tk2_v1_asset_load_image_metadata(l, category, index, sub, &m) && m.format == 8)) {
        for (int i = 0; i < 16; ++i) palette[i] = (uint8_t)i;
        *check = tk2_gdat_byte_check(palette, 16);
        return 1;
    }
    uint64_t size = 0;
    const uint8_t *b = picture(l, category, index, sub, &size);
    // Ten head bytes and sixteen palette bytes make the minimum of 26. The masked test matches
    // code 31, to which the metadata function gives format 8.
    if (!b || size < 26 || (b[3] & 0xFC) == 0x7C) return 0;
    std::memcpy(palette, b + size - 16, 16);
    *check = tk2_gdat_byte_check(palette, 16);
    return 1;
}
