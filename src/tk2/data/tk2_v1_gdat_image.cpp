// Title C's image loads and decoders.
#include "tk2/data/tk2_v1_gdat_image.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_image_metadata.h"

// One value is shared by the image loads and the IMG3 decoder, so read it before the next load. A
// load clears it to 0 and sets a small stage number when it fails. The 73x codes come from the
// IMG3 decoder and can be seen when it is called directly; a direct decode that succeeds leaves an
// older code in place.
int32_t g_tk2_last_image_decode_failure_stage = 0;

int32_t tk2_v1_asset_last_image_decode_failure_stage() {
    return g_tk2_last_image_decode_failure_stage;
}

namespace {

// Checked by the overlay and IMG9 decoders before they allocate. Sizes taken from the 10-bit
// header fields reach 1023 by 1023 at most and fit; the limit bites on larger sizes passed in
// directly.
constexpr size_t MAX_PIXELS = 1048576;

// The picture is zero-filled, and the IMG2 decoder relies on that for the pixels it skips. A count
// of 0 gives null, which the callers treat like a failed allocation.
uint8_t *new_picture(size_t n) { return n ? (uint8_t *)std::calloc(n, 1) : nullptr; }

void set_format(int *out, int f) {
    if (out) *out = f;
}

// Releases a partly decoded picture and yields the decoder's null result in one step. Null is
// accepted, since free ignores it.
uint8_t *fail(uint8_t *pixels) {
    std::free(pixels);
    return nullptr;
}

// Same as fail, but records the reason first. Checks made before the work buffer exists pass null
// for it.
uint8_t *img3_fail(uint8_t *work, int code) {
    g_tk2_last_image_decode_failure_stage = code;
    return fail(work);
}

// The cursor counts nibbles, not bytes, and the high nibble of a byte comes first: in the byte
// 0x3A, cursor 0 gives 3 and cursor 1 gives 10. At the end of the data the cursor and the output
// stay as they were.
bool read_nibble(const uint8_t *b, size_t size, size_t *k, uint32_t *out) {
    if (*k >= 2 * size) return false;
    uint8_t byte = b[*k / 2];
    *out = (*k % 2 == 0) ? (uint32_t)(byte >> 4) : (uint32_t)(byte & 15);
    ++*k;
    return true;
}

// Joins count nibbles, most significant first, so 1, 2 gives 0x12. If the data ends part way, the
// output is untouched but the cursor has already moved past the nibbles that were read.
bool read_nibbles(const uint8_t *b, size_t size, size_t *k, int count, uint32_t *out) {
    uint32_t v = 0, n;
    for (int i = 0; i < count; i++) {
        if (!read_nibble(b, size, k, &n)) return false;
        v = (v << 4) | n;
    }
    *out = v;
    return true;
}

}  // namespace

// Checked front for read_nibble. The cursor advances even when out is null, so a caller can use it
// to skip a nibble.
int tk2_v1_decode_img3_read_nibble(const uint8_t *bytes, size_t size, size_t *cursor,
                                   uint8_t *out) {
    uint32_t n = 0;
    if (!bytes || !cursor || !read_nibble(bytes, size, cursor, &n)) return 0;
    if (out) *out = (uint8_t)n;
    return 1;
}

// Run lengths grow through three forms, each opened by the largest value of the one before. One
// nibble 0 to 14 means 2 to 16; after F, two nibbles 00 to FE mean 17 to 271; after F FF, four
// nibbles hold the length itself. So 3 gives 5, F 0A gives 27 and F FF 0200 gives 512.
int tk2_img3_read_duration(const uint8_t *b, size_t size, size_t *k, uint32_t *out) {
    if (!b || !k) return 0;
    uint32_t n;
    if (!read_nibbles(b, size, k, 1, &n)) return 0;
    if (n < 15) {
        if (out) *out = n + 2;
        return 1;
    }
    if (!read_nibbles(b, size, k, 2, &n)) return 0;
    if (n < 255) {
        if (out) *out = n + 17;
        return 1;
    }
    // The longest form has no bias, so a stored 0 would be an empty run and is refused. The two
    // shorter forms can't produce 0.
    if (!read_nibbles(b, size, k, 4, &n) || n == 0) return 0;
    if (out) *out = n;
    return 1;
}

int tk2_v1_decode_img3_read_duration(const uint8_t *b, size_t size, size_t *k, uint32_t *out) {
    return tk2_img3_read_duration(b, size, k, out);
}

// Writes one 4-bit pixel. A position outside the buffer or a value above 15 is ignored without a
// signal, as the buffer is returned either way.
uint8_t *tk2_v1_decode_img3_func_44c8_1202(uint8_t *buffer, size_t size, size_t position,
                                           uint8_t value) {
    if (buffer && position < size && value <= 15) buffer[position] = value;
    return buffer;
}

// Copies pixels within one picture. The ranges may overlap when count exceeds the distance between
// them, hence memmove: the source is taken as it stood before the call.
int tk2_v1_decode_img3_spill_pixels(uint8_t *buffer, size_t size, size_t destination, size_t source,
                                    size_t count) {
    // The two positions are tested first so that the subtractions after them can't wrap; adding
    // count to a position instead could overflow.
    if (!buffer || destination > size || source > size || count > size - destination ||
        count > size - source)
        return 0;
    std::memmove(buffer + destination, buffer + source, count);
    return 1;
}

// Copies base pixels to the same offset in the picture. Only the source is bounded here: the
// destination must have room for offset + count pixels, which the overlay decoder ensures with its
// own run test before the call.
int tk2_v1_decode_img3_transparent_pixels(uint8_t *destination, const uint8_t *source,
                                          size_t source_size, size_t offset, size_t count) {
    if (!destination || !source || offset > source_size || count > source_size - offset) return 0;
    std::memcpy(destination + offset, source + offset, count);
    return 1;
}

// The original's set-up steps of the decoder, which had nothing left to do
// once the picture is allocated by the caller.
uint8_t *tk2_v1_decode_img3_init(uint8_t *buffer) { return buffer; }
uint8_t *tk2_v1_decode_img3_alloc(uint8_t *buffer) { return buffer; }

// Expands raw pixels, which start at byte 10, to one byte per pixel. Depths other than 8 and 4
// give null. The caller owns the result, and out_format is written only on success.
uint8_t *tk2_decode_uncompressed_image(const uint8_t *b, size_t size, int w, int h, int bpp,
                                       int *out_format) {
    if (!b || size < 26 || w <= 0 || h <= 0) return nullptr;
    const size_t n = (size_t)w * h;
    if (bpp == 8) {
        if (size < n + 10) return nullptr;
        uint8_t *p = new_picture(n);
        if (!p) return nullptr;
        std::memcpy(p, b + 10, n);
        set_format(out_format, 8);
        return p;
    }
    if (bpp != 4) return nullptr;
    // Bytes per row, rounded up: a width of 5 takes 3 bytes, so a 5 by 2 picture needs 6 bytes
    // after the header.
    const size_t row = ((size_t)w + 1) / 2;
    if (size < row * h + 10) return nullptr;
    uint8_t *p = new_picture(n);
    if (!p) return nullptr;
    // Rows are padded to whole bytes, as the size test counts them: the
    // padding nibble of an odd width is skipped so that a row never starts
    // with the previous row's spare nibble.
    for (int y = 0; y < h; y++) {
        const uint8_t *src = b + 10 + row * y;
        for (int x = 0; x < w; x++)
            p[(size_t)y * w + x] = (x % 2 == 0) ? (uint8_t)(src[x / 2] >> 4) : (uint8_t)(src[x / 2] & 15);
    }
    set_format(out_format, 4);
    return p;
}

// Decodes a picture that stands alone. Each code nibble holds an operation in its low three bits,
// and bit 3 says that a run length follows; without it the run is 1. Operations 0 to 5 pick a
// header colour, 6 copies from the row above and 7 takes its colour from the next nibble.
uint8_t *tk2_decode_img3_c4(const uint8_t *b, size_t size, int w, int h, int *out_format) {
    if (!b || size <= 9) return img3_fail(nullptr, 731);
    if (w <= 0 || h <= 0) return img3_fail(nullptr, 732);
    // The work rows are rounded up to an even width, 5 becoming 6, so the row above is one stride
    // back and not one width back.
    const size_t stride = ((size_t)w + 1) & ~(size_t)1;
    uint8_t *work = new_picture(stride * h);
    if (!work) return img3_fail(nullptr, 733);
    // Six header colours from bytes 4 to 6, high nibble first. The code stream begins right after
    // them, at nibble 14, which is byte 7.
    uint8_t colours[6] = {(uint8_t)(b[4] >> 4), (uint8_t)(b[4] & 15), (uint8_t)(b[5] >> 4),
                          (uint8_t)(b[5] & 15), (uint8_t)(b[6] >> 4), (uint8_t)(b[6] & 15)};
    size_t k = 14;
    int x = 0, y = 0;
    while (y < h) {
        uint32_t code;
        if (!read_nibble(b, size, &k, &code)) return img3_fail(work, 735);
        const uint32_t op = code & 7;
        uint32_t colour = 0, run = 1;
        // The explicit colour comes before the run length in the stream, so it must be read first.
        // The nibbles F, 9, 3 mean operation 7 with a length, colour 9, and a run of 5.
        if (op == 7 && !read_nibble(b, size, &k, &colour)) return img3_fail(work, 738);
        // The first row has nothing above it; copying there would read before the start of the
        // buffer.
        if (op == 6 && y == 0) return img3_fail(work, 737);
        if ((code & 8) && !tk2_img3_read_duration(b, size, &k, &run))
            return img3_fail(work, op == 6 ? 736 : 739);
        // Operation 7 already has its colour and 6 doesn't use one. For example code 0xA is
        // operation 2 with a length, drawing a run of the third header colour.
        if (op < 6) colour = colours[op];
        // A run past the last pixel is cut there (the original stops too).
        for (uint32_t i = 0; i < run && y < h; i++) {
            size_t at = (size_t)y * stride + x;
            // One pixel is copied at a time, so a run of operation 6 that goes on into further
            // rows picks up pixels that the same run has just written.
            work[at] = op == 6 ? work[at - stride] : (uint8_t)colour;
            if (++x == w) {
                x = 0;
                y++;
            }
        }
    }
    // Callers expect rows of exactly w pixels, so the spare column of an odd width is dropped
    // here.
    uint8_t *p = new_picture((size_t)w * h);
    if (!p) return img3_fail(work, 733);
    for (int r = 0; r < h; r++) std::memcpy(p + (size_t)r * w, work + (size_t)r * stride, (size_t)w);
    std::free(work);
    set_format(out_format, 3);
    return p;
}

// Decodes a picture stored as changes to a base. It differs from the plain decoder in that
// operation 5 copies base pixels instead of drawing a colour, rows have no padding, and a run past
// the end fails instead of being cut. The base is only read and stays the caller's.
uint8_t *tk2_v1_decode_img3_overlay(const uint8_t *b, size_t size, const uint8_t *base,
                                    size_t base_pixels, int w, int h, int *out_format) {
    if (!b || size <= 9 || !base || w <= 0 || h <= 0) return nullptr;
    const size_t n = (size_t)w * h;
    // The base is addressed by the same linear position as the result, so it must hold at least as
    // many pixels.
    if (n > MAX_PIXELS || n > base_pixels) return nullptr;
    uint8_t *p = new_picture(n);
    if (!p) return nullptr;
    // Only five colours are stored, as operation 5 needs none. The low nibble of byte 6 is thus
    // already the first code, which is why the cursor starts at 13 and not at 14.
    uint8_t colours[5] = {(uint8_t)(b[4] >> 4), (uint8_t)(b[4] & 15), (uint8_t)(b[5] >> 4),
                          (uint8_t)(b[5] & 15), (uint8_t)(b[6] >> 4)};
    size_t k = 13, pos = 0;
    while (pos < n) {
        uint32_t code, colour = 0, run = 1;
        if (!read_nibble(b, size, &k, &code)) return fail(p);
        const uint32_t op = code & 7;
        if (op == 7 && !read_nibble(b, size, &k, &colour)) return fail(p);
        if ((code & 8) && !tk2_img3_read_duration(b, size, &k, &run)) return fail(p);
        // Must come before the copies and the fill below, since the base copy and the memset don't
        // check the room left in the picture.
        if (run > n - pos) return fail(p);
        if (op == 5) {
            if (!tk2_v1_decode_img3_transparent_pixels(p, base, base_pixels, pos, run))
                return fail(p);
        } else if (op == 6) {
            // The row above is read as one block before it is written, as the
            // original moves it.
            if (pos < (size_t)w || !tk2_v1_decode_img3_spill_pixels(p, n, pos, pos - w, run))
                return fail(p);
        } else {
            // Just operations 0 to 4 and 7 get here, so the index stays within the five colours.
            std::memset(p + pos, op == 7 ? (int)colour : colours[op], run);
        }
        pos += run;
    }
    set_format(out_format, 3);
    return p;
}

namespace {

// Must pass before anything reads the header: it guarantees that byte 6, the mode, exists and that
// at least one byte follows the 8-byte header.
bool img9_limits(const uint8_t *b, size_t size, int w, int h) {
    return b && size > 8 && w >= 1 && h >= 1 && (size_t)w * h <= MAX_PIXELS;
}

// Modes 2 and 3: flag bytes, least significant bit first, over literals and
// back references.
bool img9_refs(const uint8_t *d, size_t size, uint8_t *out, size_t n, int mode) {
    size_t i = 0, pos = 0;
    while (pos < n) {
        if (i >= size) return false;
        uint8_t flags = d[i++];
        // Bits left over in the last flag byte are ignored once the picture is full.
        for (int bit = 0; bit < 8 && pos < n; bit++) {
            // A set bit means one literal byte, a clear bit a two-byte back reference.
            if (flags & (1 << bit)) {
                if (i >= size) return false;
                out[pos++] = d[i++];
                continue;
            }
            if (i + 2 > size) return false;
            uint8_t b0 = d[i], b1 = d[i + 1];
            i += 2;
            // The two modes split the same 16 bits differently. Bytes 0x25, 0x01 mean distance 1 *
            // 16 + 2 = 18 and length 5 + 3 = 8 in mode 2, but distance 1 * 8 + 1 = 9 and length 5
            // + 3 = 8 in mode 3. Mode 2 reaches back 4095 pixels for up to 18; mode 3 reaches back
            // 2047 for up to 34.
            size_t dist = mode == 2 ? (size_t)b1 * 16 + (b0 >> 4) : (size_t)b1 * 8 + (b0 >> 5);
            size_t len = mode == 2 ? (size_t)(b0 & 15) + 3 : (size_t)(b0 & 31) + 3;
            // The distance may not point before the first pixel, and the length may not pass the
            // last one. A distance of 0 would copy a pixel onto itself.
            if (dist == 0 || dist > pos || len > n - pos) return false;
            // The copy must go forward byte by byte, because the length may exceed the distance.
            // Distance 1 and length 5 repeat the last pixel five times; a block copy would read
            // pixels not yet written.
            for (size_t j = 0; j < len; j++, pos++) out[pos] = out[pos - dist];
        }
    }
    return true;
}

// The run stage after the codes: 0x90 escapes a repeat of the last byte.
struct RunStage {
    uint8_t *out;
    size_t n, pos = 0;
    // Starts at 0, so an escape that comes before any output byte repeats zeros.
    uint8_t prev = 0;
    // Kept between calls, because the escape byte and its count may come from different codes.
    bool escape = false;
    bool put_raw(uint8_t v) {
        if (pos >= n) return false;
        out[pos++] = v;
        prev = v;
        return true;
    }
    bool put(uint8_t v) {
        if (escape) {
            escape = false;
            // An escape followed by 0 stands for a literal 0x90, which then also becomes the byte
            // to repeat.
            if (v == 0) return put_raw(0x90);
            // The count includes the byte already written, so the loop starts at 1: the bytes 41
            // 90 04 give four times 41, and a count of 1 adds nothing. A repeat that passes the
            // end of the picture fails.
            for (int i = 1; i < v; i++)
                if (!put_raw(prev)) return false;
            return true;
        }
        if (v == 0x90) {
            escape = true;
            return true;
        }
        return put_raw(v);
    }
};

// Common path of the four IMG9 entries: check the limits, allocate, decode the data after the
// 8-byte header, and free the picture if the stream is bad. The mode comes from the caller, so the
// entries with a fixed mode don't look at header byte 6.
uint8_t *img9_decode(const uint8_t *b, size_t size, int w, int h, int mode, int *out_format) {
    if (!img9_limits(b, size, w, h) || mode < 1 || mode > 3) return nullptr;
    const size_t n = (size_t)w * h;
    uint8_t *p = new_picture(n);
    if (!p) return nullptr;
    bool ok = mode == 1 ? tk2_decode_img9_mode1_into(b + 8, size - 8, p, n) == 1
                        : img9_refs(b + 8, size - 8, p, n, mode);
    if (!ok) return fail(p);
    set_format(out_format, 9);
    return p;
}

}  // namespace

// Decodes LZW codes of 9 to 12 bits and sends each resulting byte through the run stage, until n
// pixels are written. Returns 1 when the picture is full; data left after that isn't read. Returns
// 0 on a bad code or when the data ends early, and out may then be partly written.
int tk2_decode_img9_mode1_into(const uint8_t *d, size_t size, uint8_t *out, size_t n) {
    if (!d || !out || n == 0) return 0;
    // On the stack, not in static thread storage: that much of it would be
    // reserved on every thread of the process and refuse small-stack threads.
    uint16_t prefix[4096] = {};
    // Entry c from 257 on stands for the string of code prefix[c] followed by the byte suffix[c].
    // Codes below 256 are single bytes, and 256 is the clear code.
    uint8_t suffix[4096] = {};
    uint8_t stack[5003];
    RunStage rs{out, n};
    int width = 9;
    uint32_t free_code = 257;
    size_t group = 0, group_bytes = 0, in_group = 0, codes_in_group = 0;
    int old = -1;  // -1: the next code starts afresh
    bool first = true;
    // Codes are packed in groups of width bytes, which hold eight codes: 9 bytes are 72 bits at
    // width 9. The last group may be shorter, and then only its whole codes count: 5 bytes left
    // give 40 / 9 = 4 codes.
    auto next_group = [&]() {
        // Steps over the group just finished, so this must run before group_bytes is set for the
        // new one. On the first call it adds 0.
        group += group_bytes;
        size_t left = group < size ? size - group : 0;
        group_bytes = left < (size_t)width ? left : (size_t)width;
        codes_in_group = group_bytes * 8 / width;
        in_group = 0;
    };
    auto read_code = [&](uint32_t *code) {
        if (in_group >= codes_in_group) {
            next_group();
            if (codes_in_group == 0) return false;
        }
        size_t bit = group * 8 + in_group * width;
        uint32_t v = 0;
        // Bits are taken least significant first, both within a byte and within the code.
        for (int i = 0; i < width; i++) {
            size_t at = bit + i;
            v |= (uint32_t)((d[at / 8] >> (at % 8)) & 1) << i;
        }
        in_group++;
        *code = v;
        return true;
    };
    while (rs.pos < n) {
        uint32_t code;
        if (!read_code(&code)) return 0;
        if (first) {
            first = false;
            old = (int)code;
            if (code >= 256) {
                if (!rs.put_raw((uint8_t)code)) return 0;
            } else if (!rs.put((uint8_t)code)) {
                return 0;
            }
            continue;
        }
        if (code == 256) {
            // Marking the group as used up makes the next read begin at the following group, now
            // with 9-bit codes.
            in_group = codes_in_group;  // the rest of the group is skipped
            width = 9;
            free_code = 257;
            old = -1;
            continue;
        }
        if (old < 0) {  // right after a clear: a literal, no new entry
            if (code >= 256) return 0;
            old = (int)code;
            if (!rs.put((uint8_t)code)) return 0;
            continue;
        }
        // The highest usable code is the one about to be defined; anything above it has no string.
        if (code > free_code) return 0;
        // A code equal to the next free one is the previous string followed
        // by that string's own first byte.
        const bool repeat_first = code == free_code;
        // With old = 65 and free_code = 257, code 257 isn't in the table yet. It is expanded from
        // 65, giving 65 and then its first byte again, so 65 65 is written and entry 257 becomes
        // that same string.
        uint32_t c = repeat_first ? (uint32_t)old : code;
        size_t depth = 0;
        // The chain gives the string from its last byte to its first, so it is gathered on the
        // stack and written in reverse below. The depth test keeps a long chain inside the stack.
        while (c >= 257) {
            if (depth >= sizeof stack) return 0;
            stack[depth++] = suffix[c];
            c = prefix[c];
        }
        if (c == 256 || depth >= sizeof stack) return 0;
        stack[depth++] = (uint8_t)c;
        const uint8_t first_byte = (uint8_t)c;
        while (depth) {
            // The picture may fill up in the middle of a string; the rest of the string is dropped
            // and the decode counts as complete.
            if (rs.pos >= n) return 1;
            if (!rs.put(stack[--depth])) return 0;
        }
        if (repeat_first) {
            if (rs.pos >= n) return 1;
            if (!rs.put(first_byte)) return 0;
        }
        // Once all 4096 entries are used nothing more is added, and the existing ones stay in
        // force until a clear code.
        if (free_code < 4096) {
            prefix[free_code] = (uint16_t)old;
            suffix[free_code] = first_byte;
            free_code++;
        }
        old = (int)code;
        const uint32_t limit = width == 9 ? 511 : width == 10 ? 1023 : width == 11 ? 2047 : 4096;
        // The width grows as soon as the next entry needs it: after entry 511 is stored, free_code
        // is 512 and codes become 10 bits wide. The rest of the current group is skipped, as after
        // a clear. At 12 bits the width stays.
        if (width < 12 && free_code > limit) {
            width++;
            in_group = codes_in_group;
        }
    }
    return 1;
}

uint8_t *tk2_v1_decode_img9(const uint8_t *b, size_t size, int w, int h, int *out_format) {
    // Tested here as well as in img9_decode, because b[6] is read as an argument before that
    // function can check anything.
    if (!img9_limits(b, size, w, h)) return nullptr;
    return img9_decode(b, size, w, h, b[6], out_format);
}
uint8_t *tk2_v1_decode_img9_mode1(const uint8_t *b, size_t size, int w, int h, int *f) {
    return img9_decode(b, size, w, h, 1, f);
}
uint8_t *tk2_v1_decode_img9_mode2(const uint8_t *b, size_t size, int w, int h, int *f) {
    return img9_decode(b, size, w, h, 2, f);
}
uint8_t *tk2_v1_decode_img9_mode3(const uint8_t *b, size_t size, int w, int h, int *f) {
    return img9_decode(b, size, w, h, 3, f);
}

// Unpacks 4-bit rows that start at byte 8. Unlike the other 4-bit layouts here, the low nibble is
// the left pixel: the byte 0x3A gives 10, then 3.
uint8_t *tk2_decode_fmtowns_img6_c4(const uint8_t *b, size_t size, int w, int h,
                                    int *out_format) {
    if (!b || size < 8 || w <= 0 || h <= 0) return nullptr;
    // A row is rounded up to whole bytes and then to a multiple of 16: width 5 needs 3 bytes and
    // takes 16, width 33 needs 17 and takes 32.
    const size_t row = ((((size_t)w + 1) / 2) + 15) & ~(size_t)15;
    if (size < 8 + row * h) return nullptr;
    uint8_t *p = new_picture((size_t)w * h);
    if (!p) return nullptr;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t v = b[8 + row * y + x / 2];
            p[(size_t)y * w + x] = (x % 2 == 0) ? (uint8_t)(v & 15) : (uint8_t)(v >> 4);
        }
    set_format(out_format, 4);
    return p;
}

// Each step starts with an operation nibble and a colour nibble, and the colour nibble is read
// even by operations that don't use it. Runs go on across row ends, so the position is a plain
// pixel count. Operation 14 is refused.
uint8_t *tk2_decode_fmtowns_img2_c4(const uint8_t *b, size_t size, int w, int h,
                                    int *out_format) {
    if (!b || size < 4 || w <= 0 || h <= 0) return nullptr;
    const size_t n = (size_t)w * h;
    uint8_t *p = new_picture(n);
    if (!p) return nullptr;
    // Nibble 8 is byte 4, just past the four size bytes.
    size_t k = 8, pos = 0;
    while (pos < n) {
        uint32_t op, c, v;
        if (!read_nibble(b, size, &k, &op) || !read_nibble(b, size, &k, &c)) return fail(p);
        size_t run;
        if (op <= 8 || op == 12) {
            if (op <= 7) {
                // Short runs hold their length in the operation itself: the byte 0x35 draws four
                // pixels of colour 5.
                run = op + 1;
            } else {
                if (!read_nibbles(b, size, &k, op == 8 ? 2 : 4, &v)) return fail(p);
                // Longer counts are stored less one, so 1F means 32 pixels; operation 8 has two
                // count nibbles and operation 12 has four.
                run = (size_t)v + 1;
            }
            if (run > n - pos) return fail(p);
            std::memset(p + pos, (int)c, run);
        } else if (op == 9 || op == 13) {
            if (!read_nibbles(b, size, &k, op == 9 ? 2 : 4, &v)) return fail(p);
            run = (size_t)v + 1;
            if (run > n - pos) return fail(p);
            size_t i = 0;
            // For an odd run the colour nibble is itself the first pixel, leaving an even number
            // to read. Each step thus ends on a byte boundary: v = 2 means three pixels, one from
            // c and two from the next byte.
            if (v % 2 == 0) p[pos + i++] = (uint8_t)c;
            for (; i < run; i++) {
                uint32_t px;
                if (!read_nibble(b, size, &k, &px)) return fail(p);
                p[pos + i] = (uint8_t)px;
            }
        } else if (op == 10) {
            // Nothing is written for these 11 pixels; they keep the 0 they got at allocation.
            run = 11;
            if (run > n - pos) return fail(p);
        } else if (op == 11 || op == 15) {
            if (!read_nibbles(b, size, &k, op == 11 ? 2 : 4, &v)) return fail(p);
            run = (size_t)v + 1;
            if (run > n - pos || pos < (size_t)w) return fail(p);
            // Copies from one row up, pixel by pixel, so a run longer than a row repeats the
            // pixels it has just written. The test above refuses a start in the first row, where
            // no row lies above.
            for (size_t i = 0; i < run; i++) p[pos + i] = p[pos + i - w];
        } else {
            return fail(p);
        }
        pos += run;
    }
    // A complete picture must use the whole entry.
    if (k != 2 * size) return fail(p);
    set_format(out_format, 4);
    return p;
}

// Binary search, so the pairs must be in ascending order of their first word. The result is 32
// bits wide so that -1, meaning not found, can't be mistaken for a stored value such as 0xFFFF. A
// null table counts as empty.
int tk2_v1_gdat_track_underlay(const uint16_t (*pairs)[2], size_t count, uint16_t key,
                               int32_t *out_value) {
    if (out_value) *out_value = -1;
    if (!pairs) return 0;
    size_t low = 0, high = count;
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        if (pairs[mid][0] == key) {
            if (out_value) *out_value = pairs[mid][1];
            return 1;
        }
        if (key < pairs[mid][0])
            high = mid;
        else
            low = mid + 1;
    }
    return 0;
}

// The word is handed out as signed, and is written even when the query fails. Use the return value
// to tell a missing record from a stored 0.
int tk2_v1_asset_load_image_offset(const Tk2GdatLoader *l, int category, int index, int sub,
                                   int16_t *out_word) {
    uint16_t w = 0;
    int ok = tk2_v1_query_gdat_entry_data_index(l, category, index, TK2_GDAT_TYPE_OFFSET, sub, &w);
    if (out_word) *out_word = (int16_t)w;
    return ok;
}

namespace {

// The base entry of an overlay entry from the table (0, 0, 8, 0), or -1.
int overlay_base(const Tk2GdatLoader *l, int entry) {
    uint64_t size = 0;
    const uint8_t *t = tk2_v1_asset_load_typed_sized(l, 0, 0, 8, 0, &size);
    // The table is a list of 4-byte pairs, entry then base, in the loader's byte order and
    // ascending by entry for the search below. A size that isn't a whole number of pairs makes the
    // table count as absent.
    if (!t || size < 4 || size % 4) return -1;
    const bool big = l->big_endian != 0;
    size_t low = 0, high = size / 4;
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        uint16_t key = gk_u16(t + 4 * mid, big);
        if (key == entry) {
            uint16_t base = gk_u16(t + 4 * mid + 2, big);
            // A base number outside the loader's entries is reported as no base, so the entry is
            // then decoded on its own.
            return base < l->entry_count ? base : -1;
        }
        if (entry < key)
            high = mid;
        else
            low = mid + 1;
    }
    return -1;
}

// Loads one entry, calling itself for the base when the entry is an overlay. Each failure sets the
// stage before returning null. On success the caller owns the pixels.
uint8_t *load_entry(const Tk2GdatLoader *l, int entry, int depth, int *ow, int *oh, int *of) {
    int32_t &stage = g_tk2_last_image_decode_failure_stage;
    // An overlay's base may itself be an overlay. The limit ends a chain that leads back to
    // itself, such as an entry listed as its own base.
    if (depth > 32) {
        stage = 12;
        return nullptr;
    }
    *ow = *oh = *of = 0;
    uint64_t size = 0;
    const uint8_t *b = tk2_v1_load_gdat_raw_data(l, entry, &size);
    if (!b || size < (l->version == 4 ? 4u : 10u)) {
        stage = 1;
        return nullptr;
    }
    const bool big = l->big_endian != 0;
    int format = 0;
    uint8_t *p = nullptr;
    if (l->version == 4) {
        // Sizes are 10-bit and low byte first here, whatever the loader's byte order: bytes 40 01
        // give 0x140 = 320. The upper six bits of b[3] aren't part of the height and help choose
        // the decoder below.
        const int w = b[0] + 256 * (b[1] & 3), h = b[2] + 256 * (b[3] & 3);
        if (w == 0 || h == 0) {
            stage = 3;
            return nullptr;
        }
        p = (b[3] & 0xFE) == 0x80 ? tk2_decode_fmtowns_img6_c4(b, size, w, h, &format)
                                  : tk2_decode_fmtowns_img2_c4(b, size, w, h, &format);
        if (!p) {
            stage = 4;
            return nullptr;
        }
        *ow = w, *oh = h, *of = format;
        return p;
    }
    // The low 10 bits of each word are the size. The top six bits of the height word select the
    // format further down.
    const uint16_t ww = gk_u16(b, big), hw = gk_u16(b + 2, big);
    const int w = ww & 0x3FF, h = hw & 0x3FF;
    if (w == 0 || h == 0) {
        stage = 2;
        return nullptr;
    }
    // The overlay table is asked before the format field, so an entry listed there is decoded as
    // an overlay whatever that field says.
    const int base = overlay_base(l, entry);
    if (base >= 0) {
        uint64_t bsize = 0;
        const uint8_t *bb = tk2_v1_load_gdat_raw_data(l, base, &bsize);
        if (!bb || bsize <= 9) {
            stage = 5;
            return nullptr;
        }
        if ((gk_u16(bb, big) & 0x3FF) < w || (gk_u16(bb + 2, big) & 0x3FF) < h) {
            stage = 6;
            return nullptr;
        }
        int bw, bh, bf;
        uint8_t *bp = load_entry(l, base, depth + 1, &bw, &bh, &bf);
        if (!bp) {
            // The inner load has normally set its own stage, which is kept because it names the
            // deeper cause.
            if (stage == 0) stage = 7;
            return nullptr;
        }
        if (bw != (gk_u16(bb, big) & 0x3FF) || bh != (gk_u16(bb + 2, big) & 0x3FF) ||
            (bf != 3 && bf != 4 && bf != 8 && bf != 9)) {
            std::free(bp);
            stage = 13;
            return nullptr;
        }
        p = tk2_v1_decode_img3_overlay(b, size, bp, (size_t)bw * bh, w, h, &format);
        std::free(bp);
        if (!p) {
            stage = 8;
            return nullptr;
        }
        *ow = w, *oh = h, *of = 3;
        return p;
    }
    // Bits 10 to 15 of the height word: 0x7C64 gives field 31 and height 100, which is IMG9. Field
    // 32 is uncompressed, and other values go to the IMG3 decoder.
    const int field = (hw >> 10) & 0x3F;
    if (field == 31) {
        p = tk2_v1_decode_img9(b, size, w, h, &format);
        if (!p) stage = 10;
    } else if (field == 32) {
        p = tk2_decode_uncompressed_image(b, size, w, h, size < 10 ? 0 : gk_u16(b + 4, big),
                                          &format);
        if (!p) stage = 9;
    } else {
        p = tk2_decode_img3_c4(b, size, w, h, &format);
        if (!p) stage = 11;  // the decoder's detail code gives way to the load's stage
    }
    if (!p) return nullptr;
    *ow = w, *oh = h, *of = format;
    return p;
}

// Clears the stage once for the whole load. This can't be done in load_entry, since its recursive
// call would then wipe the state of the outer load.
uint8_t *load_checked(const Tk2GdatLoader *l, int entry, int *ow, int *oh, int *of) {
    int w, h, f;
    g_tk2_last_image_decode_failure_stage = 0;
    uint8_t *p = load_entry(l, entry, 0, &w, &h, &f);
    if (ow) *ow = p ? w : 0;
    if (oh) *oh = p ? h : 0;
    if (of) *of = p ? f : 0;
    return p;
}

}  // namespace

uint8_t *tk2_v1_asset_load_image_field(const Tk2GdatLoader *l, int category, int index, int sub,
                                       int *ow, int *oh, int *of) {
    if (ow) *ow = 0;
    if (oh) *oh = 0;
    if (of) *of = 0;
    uint16_t word = 0;
    // A key with no image record leaves the last stage alone.
    if (!tk2_v1_query_gdat_entry_data_index(l, category, index, 1, sub, &word)) return nullptr;
    // The low 15 bits of the record's word are the entry number; the top bit has to be masked off.
    return load_checked(l, word & 0x7FFF, ow, oh, of);
}

uint8_t *tk2_v1_asset_load_image(const Tk2GdatLoader *l, int category, int index, int *ow,
                                 int *oh, int *of) {
    return tk2_v1_asset_load_image_field(l, category, index, 0, ow, oh, of);
}

uint8_t *tk2_v1_asset_load_raw_image(const Tk2GdatLoader *l, int entry, int *ow, int *oh,
                                     int *of) {
    return load_checked(l, entry, ow, oh, of);
}

// Frees a picture returned by the loads and decoders, which all allocate with calloc. Null is
// allowed.
void tk2_v1_asset_free_pixels(uint8_t *pixels) { std::free(pixels); }

namespace {

// The summary's header from the one image-metadata reader. The summary
// applies the offset records itself, so a little-endian picture starts from
// no offset here; the packed formats keep the offset bits of their size words.
int summary_header(const Tk2GdatLoader *l, int category, int index, int sub, uint16_t word,
                   Tk2GdatImageHeader *out) {
    std::memset(out, 0, sizeof *out);
    Tk2ImageMetadata m;
    if (!tk2_v1_asset_load_image_metadata(l, category, index, sub, &m)) return 0;
    // Packed pictures are version 4, and version 5 with big-endian data. They keep the offsets
    // found by the metadata reader; for the others the offsets stay 0 and the entry's bytes go
    // into the check instead.
    const bool packed = l->version == 4 || (l->big_endian && l->version == 5);
    Tk2GdatImageHeader h;
    std::memset(&h, 0, sizeof h);
    h.width = (int16_t)m.width;
    h.height = (int16_t)m.height;
    h.format = m.format;
    if (packed) {
        h.horizontal = m.x_offset;
        h.vertical = m.y_offset;
        h.offset_from_record = (int32_t)m.own_offset;
    }
    uint64_t size = 0;
    const uint8_t *b = tk2_v1_load_gdat_raw_data(l, word & 0x7FFF, &size);
    const uint32_t entry_check = (b && !packed) ? tk2_gdat_byte_check(b, size) : 0;
    uint32_t v[8] = {word, (uint32_t)h.width, (uint32_t)h.height, h.format,
                     (uint32_t)(uint16_t)h.horizontal, (uint32_t)(uint16_t)h.vertical,
                     (uint32_t)h.offset_from_record, entry_check};
    // Taken before the caller applies the offset records, so this check covers the picture's own
    // offsets alone.
    h.check = tk2_gdat_fold(v, 8);
    *out = h;
    return 1;
}

// Feeds each value to the hash lowest byte first, using the number of bytes paired with it. Order
// and byte counts are both part of the result, so changing either changes the check.
uint32_t summary_hash(std::initializer_list<std::pair<uint32_t, int>> values) {
    uint32_t h = 2166136261u;
    for (const auto &[v, bytes] : values)
        for (int i = 0; i < bytes; i++) h = gk_fnv1a32_word(h, (v >> (8 * i)) & 0xFF);
    // A result of 0 is turned into 1, so a computed check differs from the 0 of a cleared receipt.
    return h <= 1 ? 1 : h;
}

}  // namespace

// Builds the summary in a local and copies it out at the end, so a failed query leaves the output
// all zero. The offset records and the colour map are optional: their absence doesn't make the
// query fail.
int tk2_v1_query_gdat_summary_image_receipt(const Tk2GdatLoader *l, int category, int index,
                                            int sub, Tk2GdatImageSummary *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // This category is answered without using the loader, so it succeeds for any index and sub.
    if (category == 255) {
        out->found = out->placeholder = 1;
        out->category = 255;
        out->index = (uint8_t)index;
        out->sub = (uint8_t)sub;
        out->colour_map_kind = 255;
        out->check = tk2_gdat_file_receipt_hash(255, (uint32_t)index, (uint32_t)sub, 0);
        return 1;
    }
    Tk2GdatImageSummary s;
    std::memset(&s, 0, sizeof s);
    uint16_t word = 0;
    if (!tk2_v1_query_gdat_entry_data_index(l, category, index, 1, sub, &word) ||
        !summary_header(l, category, index, sub, word, &s.header))
        return 0;
    s.found = 1;
    s.category = (uint8_t)category;
    s.index = (uint8_t)index;
    s.sub = (uint8_t)sub;
    s.data_word = word;
    Tk2GdatImageHeader &h = s.header;
    h.reserved = 0;
    // From here on this field tells whether the specific record was applied. The value the packed
    // formats had in it is already part of h.check.
    h.offset_from_record = 0;
    uint16_t o = 0;
    tk2_v1_query_gdat_entry_data_index(l, category, index, TK2_GDAT_TYPE_OFFSET, 254, &o);
    s.default_offset_word = o;
    // The default record replaces the picture's own offsets, the specific one is added to the
    // outcome. Each word holds two signed bytes, horizontal on top: a default of 0x05FE gives 5
    // and -2, and a specific 0x0102 then makes 6 and 0. A word of 0 counts as no record.
    if (o) {
        h.horizontal = (int8_t)(o >> 8);
        h.vertical = (int8_t)(o & 0xFF);
        h.reserved = 1;
    }
    o = 0;
    tk2_v1_query_gdat_entry_data_index(l, category, index, TK2_GDAT_TYPE_OFFSET, sub, &o);
    s.specific_offset_word = o;
    if (o) {
        h.horizontal = (int16_t)(h.horizontal + (int8_t)(o >> 8));
        h.vertical = (int16_t)(h.vertical + (int8_t)(o & 0xFF));
        h.offset_from_record = 1;
    }
    s.colour_map_kind =
        tk2_v1_asset_load_image_local_palette(l, category, index, sub, s.colour_map,
                                              &s.colour_map_check)
            ? 16
            : 255;
    // Covers the final offsets, which h.check lacks. The last value packs both markers: 1 for the
    // specific record, 2 for the default, 3 for both.
    s.offset_check = summary_hash({{s.default_offset_word, 4},
                                   {s.specific_offset_word, 4},
                                   {(uint16_t)h.vertical, 2},
                                   {(uint16_t)h.horizontal, 2},
                                   {(uint32_t)(h.offset_from_record | (h.reserved * 2)), 4}});
    s.check = summary_hash({{s.data_word, 4},
                            {h.check, 4},
                            {s.colour_map_check ^ s.offset_check, 4},
                            {(uint16_t)h.height, 2},
                            {(uint16_t)h.width, 2}});
    *out = s;
    return 1;
}

// Describes an image entry from its header without decoding it. If the key has no image record,
// the one at (21, 254, 1, 254) stands in; requested_data_word then stays -1 and substitute is 1,
// while category, index and sub still name the key that was asked for.
int tk2_v1_query_gdat_image_entry_buff_receipt(const Tk2GdatLoader *l, int category, int index,
                                               int sub, Tk2GdatImageBufferReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tk2GdatImageBufferReceipt r;
    std::memset(&r, 0, sizeof r);
    uint16_t word = 0;
    r.requested_data_word = -1;
    if (tk2_v1_query_gdat_entry_data_index(l, category, index, 1, sub, &word)) {
        r.requested_data_word = word;
    } else if (tk2_v1_query_gdat_entry_data_index(l, 21, 254, 1, 254, &word)) {
        r.substitute = 1;
    } else {
        return 0;
    }
    uint64_t size = 0;
    const uint8_t *b = tk2_v1_load_gdat_raw_data(l, word & 0x7FFF, &size);
    if (!b || size <= 9) return 0;
    const bool big = l->big_endian != 0;
    r.width = gk_u16(b, big) & 0x3FF;
    r.height = gk_u16(b + 2, big) & 0x3FF;
    if (r.width == 0 || r.height == 0) return 0;
    const uint8_t high = big ? b[2] : b[3];
    // As a signed byte, only 0x7C to 0x7F exceed 123, and those are the bytes whose top six bits
    // are 31, the IMG9 field. From 0x80 on the byte is negative, so an uncompressed picture is
    // recognised by the depth word at byte 4.
    r.bits = ((int8_t)high > 123 || gk_u16(b + 4, big) == 8) ? 8 : 4;
    r.found = 1;
    r.category = (uint8_t)category;
    r.index = (uint8_t)index;
    r.sub = (uint8_t)sub;
    r.data_word = word;
    r.entry_number = word & 0x7FFF;
    r.entry_size = (uint32_t)size;
    r.entry_check = tk2_gdat_byte_check(b, size);
    uint32_t v[9] = {r.substitute, r.category, r.index, r.sub, r.bits, r.entry_number,
                     r.width, r.height, r.entry_check};
    r.check = tk2_gdat_fold(v, 9);
    *out = r;
    return 1;
}

int tk2_v1_query_gdat_image_metrics_receipt(const Tk2GdatLoader *l, int category, int index,
                                            int sub, int *out_width, int *out_height,
                                            Tk2GdatImageBufferReceipt *out) {
    Tk2GdatImageBufferReceipt r;
    int ok = tk2_v1_query_gdat_image_entry_buff_receipt(l, category, index, sub, &r);
    if (out_width) *out_width = ok ? r.width : 0;
    if (out_height) *out_height = ok ? r.height : 0;
    // Copied on failure too: the query has cleared r by then, so the caller gets an all-zero
    // receipt.
    if (out) *out = r;
    return ok;
}

int tk2_v1_query_picst_image_receipt(const Tk2GdatLoader *l, int category, int index, int sub,
                                     Tk2GdatPicstReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tk2GdatImageBufferReceipt r;
    if (!tk2_v1_query_gdat_image_entry_buff_receipt(l, category, index, sub, &r)) return 0;
    out->found = 1;
    out->category = r.category;
    out->index = r.index;
    out->sub = r.sub;
    out->four = 4;
    out->entry_number = r.entry_number;
    out->width = r.width;
    out->height = r.height;
    out->data_word = r.data_word;
    out->entry_check = r.entry_check;
    uint32_t v[6] = {r.category, r.index, r.sub, r.entry_number, r.data_word, r.entry_check};
    out->check = tk2_gdat_fold(v, 6);
    return 1;
}

// Picks one source in a fixed order: an image entry if flag 4 is set, a cached picture if flag 8
// is set and cached is true, then an existing allocation. With flag 4, a failed image query ends
// the call and the other sources aren't tried. Width and height are filled in for the image kind
// alone.
int tk2_v1_query_pict_bits_receipt(const Tk2GdatLoader *l, uint16_t flags, int allocated,
                                   int cached, int category, int index, int sub,
                                   Tk2GdatPictBitsReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tk2GdatPictBitsReceipt r;
    std::memset(&r, 0, sizeof r);
    uint32_t tag = 0;
    if (flags & 4) {
        Tk2GdatImageBufferReceipt b;
        if (!tk2_v1_query_gdat_image_entry_buff_receipt(l, category, index, sub, &b)) return 0;
        r.kind = TK2_PICT_BITS_IMAGE;
        r.entry_number = b.entry_number;
        r.width = b.width;
        r.height = b.height;
        // Brings the picture's size and data check into the final check, which lists neither
        // directly.
        tag = b.check;
    } else if ((flags & 8) && cached) {
        r.kind = TK2_PICT_BITS_CACHED;
        tag = 0x43414348;  // "CACH"
    } else if (allocated) {
        r.kind = TK2_PICT_BITS_EXISTING;
        tag = 0x4558534Du;  // "EXSM"
    } else {
        return 0;
    }
    r.found = 1;
    r.flags = flags;
    r.allocated = allocated ? 1 : 0;
    r.cached = cached ? 1 : 0;
    r.category = (uint8_t)category;
    r.index = (uint8_t)index;
    r.sub = (uint8_t)sub;
    uint32_t v[9] = {flags,           tag,           r.kind,
                     r.allocated,     r.cached,      (uint32_t)category,
                     (uint32_t)index, (uint32_t)sub, r.entry_number};
    r.check = tk2_gdat_fold(v, 9);
    *out = r;
    return 1;
}

int tk2_v1_query_4bpp_pict_buff_and_pal_receipt(const Tk2GdatLoader *l, int category, int index,
                                                int frame_count, Tk2Gdat4bppReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (frame_count <= 0) return 0;
    Tk2GdatImageBufferReceipt r;
    // The substitute image isn't accepted here, nor is an 8-bit picture: the entry itself must
    // exist at sub 249, and its local palette must load as well.
    if (!tk2_v1_query_gdat_image_entry_buff_receipt(l, category, index, 249, &r) || r.substitute ||
        r.bits != 4)
        return 0;
    Tk2Gdat4bppReceipt o;
    std::memset(&o, 0, sizeof o);
    if (!tk2_v1_asset_load_image_local_palette(l, category, index, 249, o.colour_map,
                                               &o.colour_map_check))
        return 0;
    o.found = 1;
    o.entry_number = r.entry_number;
    o.width = r.width;
    o.height = r.height;
    // Whole pixels per frame, rounded down: 100 pixels in 3 frames give 33. The check below leaves
    // the frame width out, so it is the same for any frame count.
    o.frame_width = (uint16_t)(r.width / frame_count);
    o.entry_check = r.entry_check;
    uint32_t v[5] = {o.entry_number, o.width, o.height, o.entry_check, o.colour_map_check};
    o.check = tk2_gdat_fold(v, 5);
    *out = o;
    return 1;
}

// Hands out the entry's bytes as the loader returned them, without a copy and without looking at
// the header. The code here doesn't free such pointers, and a user of the receipt shouldn't
// either.
int tk2_v1_gdat_allocate_gfx256_raw_material_receipt(const Tk2GdatLoader *l, int entry,
                                                     Tk2GdatRawMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    uint64_t size = 0;
    const uint8_t *b = tk2_v1_load_gdat_raw_data(l, entry, &size);
    if (!b) return 0;
    out->found = 1;
    out->entry_number = (uint16_t)entry;
    out->bytes = b;
    out->size = size;
    out->data_check = tk2_gdat_byte_check(b, size);
    out->check = summary_hash({{(uint32_t)entry, 4}, {(uint32_t)size, 4}, {out->data_check, 4},
                               {0x52574152u, 4}});  // "RAWR"
    return 1;
}

int tk2_v1_gdat_image_raw_material_receipt(const Tk2GdatLoader *l, int category, int index,
                                           int sub, Tk2GdatRawMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    uint16_t word = 0;
    if (!tk2_v1_query_gdat_entry_data_index(l, category, index, 1, sub, &word) ||
        !tk2_v1_gdat_allocate_gfx256_raw_material_receipt(l, word & 0x7FFF, out))
        return 0;
    // Folds the key into the check made for the bare entry, so the same entry reached through two
    // keys usually gives different checks. The old value is read before it is overwritten.
    out->check = summary_hash({{out->check, 4},
                               {(uint32_t)sub, 1},
                               {(uint32_t)index, 1},
                               {(uint32_t)category, 1},
                               {out->entry_number, 4},
                               {out->data_check, 4}});
    return 1;
}

// Reports how an entry would be extracted and decodes it just to take a check of its pixels; the
// picture is freed before returning. When the pairs name a base, the entry is reported as an
// underlay case and isn't decoded, so pixel_check stays 0.
int tk2_v1_extract_gdat_image_receipt(const Tk2GdatLoader *l, int entry, int flag, int second_flag,
                                      const uint16_t (*pairs)[2], size_t pair_count,
                                      Tk2GdatExtractReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    uint64_t size = 0;
    const uint8_t *b = tk2_v1_load_gdat_raw_data(l, entry, &size);
    if (!b || size <= 9) return 0;
    const bool big = l->big_endian != 0;
    const uint16_t ww = gk_u16(b, big), hw = gk_u16(b + 2, big);
    const int w = ww & 0x3FF, h = hw & 0x3FF;
    if (w == 0 || h == 0) return 0;
    Tk2GdatExtractReceipt r;
    std::memset(&r, 0, sizeof r);
    const uint8_t high = big ? b[2] : b[3];
    r.bits = ((int8_t)high > 123 || gk_u16(b + 4, big) == 8) ? 8 : 4;
    r.flag = flag ? 1 : 0;
    r.second_flag = second_flag ? 1 : 0;
    r.entry_number = (uint16_t)entry;
    // Stands for no base and is replaced only when the pair search finds one.
    r.base = 0xFFFF;
    r.width = (uint16_t)w;
    r.height = (uint16_t)h;
    r.entry_size = (uint32_t)size;
    // The extra 16 belongs to the 4-bit case alone. A 4-bit picture of 5 by 3 takes 3 * 3 = 9
    // bytes with flag set and 25 without; the line below turns these into 31 and 39.
    r.buffer_size = r.bits == 8 ? (uint32_t)(w * h) : (uint32_t)(h * ((w + 1) / 2)) + (flag ? 0 : 16);
    r.buffer_with_header = r.buffer_size + (flag ? 22 : 14);
    int32_t base = -1;
    uint8_t *p = nullptr;
    int format = 0;
    if (((hw >> 10) & 0x3F) == 32) {
        p = tk2_decode_uncompressed_image(b, size, w, h, gk_u16(b + 4, big), &format);
    } else if (r.bits == 8) {
        r.img9 = 1;
        p = tk2_v1_decode_img9(b, size, w, h, &format);
    } else if (pairs && tk2_v1_gdat_track_underlay(pairs, pair_count, (uint16_t)entry, &base)) {
        r.underlay = r.underlay_again = 1;
        r.base = (uint16_t)base;
    } else {
        r.img3 = 1;
        p = tk2_decode_img3_c4(b, size, w, h, &format);
    }
    // A null picture is an error unless the underlay branch was taken, which doesn't decode.
    if (!p && !r.underlay) return 0;
    if (p) r.pixel_check = tk2_gdat_byte_check(p, (size_t)w * h);
    tk2_v1_asset_free_pixels(p);
    r.found = 1;
    uint32_t v[10] = {r.underlay, r.img3, r.img9, r.bits, r.entry_number, r.base, r.width, r.height,
                      r.buffer_size, r.pixel_check};
    r.check = tk2_gdat_fold(v, 10);
    *out = r;
    return 1;
}

// Joins the entry's raw bytes with an extraction made without underlay pairs, so it succeeds only
// if the entry decodes by itself. The output stays zero on failure.
int tk2_v1_gdat_allocate_gfx256_material_receipt(const Tk2GdatLoader *l, int entry, int flag,
                                                 Tk2GdatGfxMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tk2GdatGfxMaterial m;
    std::memset(&m, 0, sizeof m);
    m.bytes = tk2_v1_load_gdat_raw_data(l, entry, &m.size);
    if (!m.bytes ||
        !tk2_v1_extract_gdat_image_receipt(l, entry, flag, 0, nullptr, 0, &m.extraction))
        return 0;
    m.valid = 1;
    m.flag = flag ? 1 : 0;
    m.entry_number = (uint16_t)entry;
    uint32_t v[4] = {m.flag, m.entry_number, (uint32_t)m.size, m.extraction.check};
    m.check = tk2_gdat_fold(v, 4);
    *out = m;
    return 1;
}

int tk2_v1_gdat_gfx_material_from_entry(const Tk2GdatLoader *l, const Tk2GdatTypedRecord *record,
                                        int flag, int substitute, Tk2GdatGfxMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!record ||
        !tk2_v1_gdat_allocate_gfx256_material_receipt(l, record->data_word & 0x7FFF, flag, out))
        return 0;
    out->substitute = substitute ? 1 : 0;
    out->category = record->category;
    out->index = record->index;
    out->sub = record->sub;
    // The check made for the bare entry goes in as the first value, so the result depends on the
    // key and on the substitute marker as well as on the data.
    uint32_t v[5] = {out->check, out->substitute, out->category, out->index, out->sub};
    out->check = tk2_gdat_fold(v, 5);
    return 1;
}

// Looks through the records in order. A matching record that can't be turned into a material
// doesn't end the search; later matches are tried, and then the substitute image.
int tk2_v1_gdat_allocate_gfx16_material_receipt(const Tk2GdatLoader *l, int category, int index,
                                                int sub, int flag, Tk2GdatGfxMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!l || !l->ready || !l->records) return 0;
    for (uint32_t i = 0; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &r = l->records[i];
        if (r.category == category && r.index == index && r.type == 1 && r.sub == sub &&
            tk2_v1_gdat_gfx_material_from_entry(l, &r, flag, 0, out))
            return 1;
    }
    for (uint32_t i = 0; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &r = l->records[i];
        // The first record with the substitute key decides the result, even if it fails. The
        // receipt carries that record's own key and not the one asked for.
        if (r.category == 21 && r.index == 254 && r.type == 1 && r.sub == 254)
            return tk2_v1_gdat_gfx_material_from_entry(l, &r, flag, 1, out);
    }
    return 0;
}
