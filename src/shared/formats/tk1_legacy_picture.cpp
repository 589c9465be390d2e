/*
 * Decodes picture items into one byte per pixel. The file-level calls probe the container, find
 * the item and check its dimensions, then hand it to the item decoder, which clears the output and
 * runs commands until the picture is full. Each command moves two cursors, one over the source
 * nibbles and one over the pixels, and a false from either side ends the decode with 0. The Atari
 * ST path first expands the item into a temporary block and then joins the same decoder.
 */
#include "shared/formats/tk1_legacy_picture.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

struct NibbleReader {
    const uint8_t *bytes;
    size_t count;  // nibbles in the stream
    size_t at;

    bool take(uint32_t *value) {
        if (at >= count) return false;
        uint8_t byte = bytes[at >> 1];
        *value = (at & 1) ? (byte & 0x0Fu) : (uint32_t)(byte >> 4);
        ++at;
        return true;
    }
    // n nibbles as one number, most significant first.
    bool take_number(int n, uint32_t *value) {
        // Stored to the caller only when all digits have arrived, so a failed read leaves *value
        // unchanged.
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            uint32_t nibble = 0;
            if (!take(&nibble)) return false;
            v = (v << 4) | nibble;
        }
        *value = v;
        return true;
    }
};

// The drawing cursor. p never exceeds total, because each method checks the room left before it
// writes; that is why total - p cannot wrap.
struct Picture {
    uint8_t *out;
    uint32_t width;
    uint32_t total;
    uint32_t p;

    bool run(uint32_t count, uint8_t colour) {
        if (count > total - p) return false;
        std::memset(out + p, colour, count);
        p += count;
        return true;
    }
    // count pixels from the row above, then one pixel of colour.
    bool copy_then(uint32_t count, uint8_t colour) {
        // One more pixel than count is written, hence >=: with 10 pixels left, count can be at
        // most 9. A full row must already exist above p.
        if (p < width || count >= total - p) return false;
        // Must go forward one byte at a time. When count is larger than width, the source runs
        // into pixels this loop has just written, and the row repeats.
        for (uint32_t i = 0; i < count; ++i, ++p) out[p] = out[p - width];
        out[p++] = colour;
        return true;
    }
    bool literal(NibbleReader *r, uint32_t k, uint8_t colour) {
        if (k >= total - p) return false;
        uint32_t nibbles = k + 1;
        // k is the pixel count less one. For k = 4, colour is the first of 5 pixels and 4 nibbles
        // follow; for k = 3, all 4 pixels come from nibbles and colour is ignored. The nibbles
        // read are thus even in number, and the next command starts on a byte.
        if (k % 2 == 0) {
            out[p++] = colour;
            nibbles = k;
        }
        for (uint32_t i = 0; i < nibbles; ++i) {
            uint32_t v = 0;
            if (!r->take(&v)) return false;
            out[p++] = (uint8_t)v;
        }
        return true;
    }
};

// Runs one command: an opcode nibble, a second nibble that is a colour or a length, then optional
// digits. Digit counts are stored less one, so 8, 5, 1, 3 reads x = 0x13 = 19 and draws 20 pixels
// of colour 5.
bool run_command(NibbleReader *r, Picture *pic) {
    uint32_t n = 0, c = 0, x = 0;
    if (!r->take(&n) || !r->take(&c)) return false;
    uint8_t colour = (uint8_t)c;
    switch (n) {
    case 8:
        return r->take_number(2, &x) && pic->run(x + 1, colour);
    case 9:
        return r->take_number(2, &x) && pic->literal(r, x, colour);
    case 10:
        // Here the second nibble is the length, giving 1 to 16 pixels of colour 0.
        return pic->run(c + 1, 0);
    case 11:
        return r->take_number(2, &x) && pic->copy_then(x + 1, colour);
    case 12:
        return r->take_number(4, &x) && pic->run(x + 1, colour);
    case 13:
        return r->take_number(4, &x) && pic->literal(r, x, colour);
    case 14:
        // Longer runs of colour 0: c up to 12 gives 17 to 29 pixels, 13 gives 1 to 256, 14 gives
        // 257 to 512 and 15 up to 65,536. With c = 14 and digits 1, 0 the run is 16 + 257 = 273.
        if (c <= 12) return pic->run(c + 17, 0);
        if (c == 13) return r->take_number(2, &x) && pic->run(x + 1, 0);
        if (c == 14) return r->take_number(2, &x) && pic->run(x + 257, 0);
        return r->take_number(4, &x) && pic->run(x + 1, 0);
    case 15:
        return r->take_number(4, &x) && pic->copy_then(x + 1, colour);
    default:
        return pic->run(n + 1, colour);
    }
}

// Offset and size of an item of a file that passed the probe.
void locate(const uint8_t *bytes, int big_endian, uint32_t item, uint64_t *offset, uint16_t *size) {
    // Only the first size array is used; the probe has shown that the second is identical.
    uint64_t at = TK1_LEGACY_GRAPHICS_HEADER_SIZE;
    for (uint32_t i = 0; i < item; ++i) at += gk_u16(bytes + 2 + 2 * i, big_endian);
    *offset = at;
    *size = gk_u16(bytes + 2 + 2 * item, big_endian);
}

}  // namespace

int tk1_v1_legacy_graphics_is_bitmap_index(uint32_t item) {
    // The font item lies within the picture range but is not a picture.
    return item <= TK1_LEGACY_GRAPHICS_LAST_PICTURE && item != TK1_LEGACY_GRAPHICS_FONT_ITEM ? 1 : 0;
}

// Either output pointer may be null, and neither is written on failure.
int tk1_v1_legacy_graphics_query(const uint8_t *bytes, size_t size, int big_endian, uint32_t item,
                                 uint16_t *out_width, uint16_t *out_height) {
    if (!tk1_v1_legacy_graphics_is_bitmap_index(item) || !tk1_v1_legacy_graphics_probe(bytes, size, big_endian)) {
        return 0;
    }
    uint64_t offset = 0;
    uint16_t length = 0;
    locate(bytes, big_endian, item, &offset, &length);
    if (length < 4 || offset + length > size) return 0;
    uint16_t width = gk_u16(bytes + offset, big_endian);
    uint16_t height = gk_u16(bytes + offset + 2, big_endian);
    if (width < 1 || width > TK1_LEGACY_PICTURE_MAX_WIDTH || height < 1 || height > TK1_LEGACY_PICTURE_MAX_HEIGHT) {
        return 0;
    }
    if (out_width) *out_width = width;
    if (out_height) *out_height = height;
    return 1;
}

int tk1_v1_legacy_graphics_decode(const uint8_t *bytes, size_t size, int big_endian, uint32_t item,
                                  uint8_t *out, size_t capacity, uint16_t *out_width, uint16_t *out_height) {
    uint16_t width = 0, height = 0;
    if (!tk1_v1_legacy_graphics_query(bytes, size, big_endian, item, &width, &height)) return 0;
    uint64_t offset = 0;
    uint16_t length = 0;
    locate(bytes, big_endian, item, &offset, &length);
    return tk1_v1_legacy_graphics_decode_item(bytes + offset, length, big_endian, out, capacity, out_width,
                                              out_height);
}

int tk1_v1_legacy_graphics_decode_item(const uint8_t *item, size_t length, int big_endian, uint8_t *out,
                                       size_t capacity, uint16_t *out_width, uint16_t *out_height) {
    if (!item || !out || length < 4) return 0;
    uint16_t width = gk_u16(item, big_endian);
    uint16_t height = gk_u16(item + 2, big_endian);
    if (width < 1 || width > TK1_LEGACY_PICTURE_MAX_WIDTH || height < 1 || height > TK1_LEGACY_PICTURE_MAX_HEIGHT) {
        return 0;
    }
    uint32_t total = (uint32_t)width * height;
    if (total > capacity) return 0;
    // After a failure the pixels not yet reached are 0 rather than old buffer contents.
    std::memset(out, 0, total);
    // The first four bytes are width and height; a 10-byte item leaves 6 bytes, or 12 nibbles.
    NibbleReader reader{item + 4, 2 * (length - 4), 0};
    Picture picture{out, width, total, 0};
    // Each successful command draws at least one pixel, so the loop ends. Source bytes left over
    // after the last pixel are ignored.
    while (picture.p < total) {
        if (!run_command(&reader, &picture)) return 0;
    }
    if (out_width) *out_width = width;
    if (out_height) *out_height = height;
    return 1;
}

int tk1_v1_atari_st_graphics_decode(const Tk1AtariStGraphics *st, uint32_t item, uint8_t *out, size_t capacity,
                                    uint16_t *out_width, uint16_t *out_height) {
    // The index test knows nothing of this container's own item count, so that is checked as well.
    if (!st || !out || !tk1_v1_legacy_graphics_is_bitmap_index(item) || item >= (uint32_t)TK1_ATARI_ST_GRAPHICS_ITEMS) {
        return 0;
    }
    size_t expanded = st->expanded_sizes[item];
    if (expanded < 4) return 0;
    uint8_t *block = (uint8_t *)std::malloc(expanded);
    if (!block) return 0;
    // The read returns 0 on failure, which cannot equal expanded since that is at least 4 here.
    // The expanded block is big-endian.
    int ok = tk1_v1_atari_st_graphics_read(st, (int)item, block, expanded) == expanded &&
             tk1_v1_legacy_graphics_decode_item(block, expanded, 1, out, capacity, out_width, out_height);
    std::free(block);
    return ok ? 1 : 0;
}
