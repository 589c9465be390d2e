/*
 * Reads two containers that share one layout: a 16-bit item count, two arrays of 16-bit sizes,
 * then the item data packed without gaps. In the first, the two arrays must agree and items are
 * copied out raw. In the second, which is big-endian, they give stored and expanded sizes; opening
 * it builds a table of offsets that the read function then uses to copy or LZW-expand an item.
 */
#include "shared/formats/tk1_legacy_graphics.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"

namespace {

// Two bytes of count plus two 16-bit sizes for each item.
constexpr size_t k_legacy_header = 2 + 4 * (size_t)TK1_LEGACY_GRAPHICS_ITEMS;      // 2,302
constexpr size_t k_atari_header = 2 + 4 * (size_t)TK1_ATARI_ST_GRAPHICS_ITEMS;     // 2,254

}  // namespace

int tk1_v1_legacy_graphics_probe(const uint8_t *bytes, size_t size, int big_endian) {
    if (!bytes || size < k_legacy_header) return 0;
    if (gk_u16(bytes, big_endian) != TK1_LEGACY_GRAPHICS_ITEMS) return 0;
    uint64_t total = k_legacy_header;
    for (int i = 0; i < TK1_LEGACY_GRAPHICS_ITEMS; ++i) {
        const uint16_t a = gk_u16(bytes + 2 + 2 * i, big_endian);
        const uint16_t b = gk_u16(bytes + 2 + 2 * TK1_LEGACY_GRAPHICS_ITEMS + 2 * i, big_endian);
        if (a != b) return 0;
        total += a;
        if (total > size) return 0;
    }
    // The sizes must account for the whole file; even one trailing byte is refused.
    return total == size ? 1 : 0;
}

int tk1_v1_legacy_graphics_read_raw(const uint8_t *bytes, size_t size, int big_endian, int item,
                                    uint8_t *out, size_t capacity, size_t *out_length) {
    if (!out_length) return 0;
    *out_length = 0;
    if (!out || item < 0 || item >= TK1_LEGACY_GRAPHICS_ITEMS ||
        !tk1_v1_legacy_graphics_probe(bytes, size, big_endian)) {
        return 0;
    }
    uint64_t offset = k_legacy_header;
    // No offsets are stored, so the start is found by adding up the sizes of the items before it.
    for (int i = 0; i < item; ++i) offset += gk_u16(bytes + 2 + 2 * i, big_endian);
    const size_t length = gk_u16(bytes + 2 + 2 * item, big_endian);
    if (length < 4 || offset + length > size || length > capacity) return 0;
    std::memcpy(out, bytes + offset, length);
    *out_length = length;
    return 1;
}

int tk1_v1_atari_st_graphics_open(const uint8_t *bytes, size_t size, Tk1AtariStGraphics *st) {
    if (!bytes || !st || size < k_atari_header) return 0;
    if (gk_u16(bytes, 1) != TK1_ATARI_ST_GRAPHICS_ITEMS) return 0;
    uint64_t offset = k_atari_header;
    for (int i = 0; i < TK1_ATARI_ST_GRAPHICS_ITEMS; ++i) {
        const uint16_t stored = gk_u16(bytes + 2 + 2 * i, 1);
        if (offset + stored > size) return 0;
        st->stored_sizes[i] = stored;
        st->expanded_sizes[i] = gk_u16(bytes + 2 + 2 * TK1_ATARI_ST_GRAPHICS_ITEMS + 2 * i, 1);
        st->offsets[i] = offset;
        offset += stored;
    }
    if (offset != size) return 0;
    // Only the pointer is kept, so the caller's buffer must outlive st.
    st->bytes = bytes;
    st->size = size;
    return 1;
}

// Returns the expanded size, or 0 on failure; an empty item also gives 0.
size_t tk1_v1_atari_st_graphics_read(const Tk1AtariStGraphics *st, int item, uint8_t *out,
                                     size_t capacity) {
    if (!st || !st->bytes || !out || item < 0 || item >= TK1_ATARI_ST_GRAPHICS_ITEMS) return 0;
    const size_t stored = st->stored_sizes[item];
    const size_t expanded = st->expanded_sizes[item];
    if (expanded > capacity || st->offsets[item] + stored > st->size) return 0;
    const uint8_t *src = st->bytes + st->offsets[item];
    // Equal sizes mark an item that was stored uncompressed.
    if (stored == expanded) {
        std::memcpy(out, src, stored);
        return expanded;
    }
    size_t produced = 0;
    if (rqz_v1_graphics_lzw_decode_pc34_compat(src, stored, out, expanded, &produced) != 0 ||
        produced != expanded) {
        return 0;
    }
    return expanded;
}
