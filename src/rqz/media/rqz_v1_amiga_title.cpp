/*
 * Turns tagged big-endian chunks and run-length picture streams into frames of one colour index
 * per pixel, with palettes and display times. A title file is walked as AN, PL, EN, a fixed number
 * of DL chunks, then DO. Decoder runs the picture commands for the first frame and for deltas; a
 * delta patches the picture before it, so the first frame must be drawn before the deltas, which
 * follow in index order. The two program-file decoders take a palette and one delta stream from
 * fixed offsets instead. The description and palette functions return 0 for success, the frame
 * functions 1.
 */
#include "rqz/media/rqz_v1_amiga_title.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"

namespace {

constexpr size_t kPixels = RQZ_AMIGA_FRAME_PIXELS, kRow = RQZ_AMIGA_FRAME_WIDTH;

struct Chunk {
    size_t at;        // the chunk's first byte
    uint16_t length;  // L
    uint16_t word;
    bool fits;        // 6 + L bytes inside the file
};

// A false `fits` is not a failure here, so callers test it before they read the payload or follow
// next(). The sizes are compared by subtracting from `size`, which cannot overflow once `at` is
// known to lie inside it.
bool chunk_at(const uint8_t *file, size_t size, size_t at, const char *tag, Chunk *c) {
    if (at > size || size - at < 6 || file[at] != (uint8_t)tag[0] || file[at + 1] != (uint8_t)tag[1]) return false;
    c->at = at;
    c->length = gk_be16(file + at + 2);
    c->word = gk_be16(file + at + 4);
    c->fits = size - at - 6 >= c->length;
    return true;
}

// An 8-byte AN at 0 puts PL at 0 + 6 + 8 = 14, and a 66-byte PL puts EN at 14 + 6 + 66 = 86.
size_t next(const Chunk &c) { return c.at + 6 + c.length; }

// The commands both frame forms share; the first frame refuses a count
// beyond the frame where a delta frame cuts it.
struct Decoder {
    const uint8_t *in;
    size_t length;
    size_t pos = 0;
    uint8_t *frame;
    size_t pixel = 0;
    bool cut_counts;

    bool byte(uint8_t *out) {
        if (pos >= length) return false;
        *out = in[pos++];
        return true;
    }
    // Each writer passes its count through here before it touches the frame, which keeps `pixel`
    // from going beyond kPixels. With 3 pixels left, a count of 10 fails in the first frame and
    // becomes 3 in a delta.
    bool count(size_t *u) {
        size_t left = kPixels - pixel;
        if (*u > left) {
            if (!cut_counts) return false;
            *u = left;
        }
        return true;
    }
    bool fill(size_t u, uint8_t colour) {
        if (!count(&u)) return false;
        std::memset(frame + pixel, colour, u);
        pixel += u;
        return true;
    }
    bool copy_above(size_t u) {
        // The first row has nothing above it, so this fails there even in a delta. Lower down, a
        // delta may copy pixels left from the previous picture.
        if (pixel < kRow || !count(&u)) return false;
        // Byte by byte: a run may read pixels it has just written.
        for (size_t i = 0; i < u; ++i, ++pixel) frame[pixel] = frame[pixel - kRow];
        return true;
    }
    bool literal(size_t u, uint8_t k) {
        if (!count(&u)) return false;
        // An odd count takes its first pixel from the command's low nibble, so that the rest pack
        // two to a byte: u = 5 with k = 3 writes a 3, then four pixels from two bytes. Parity is
        // judged after count() may have cut u.
        if (u & 1) {
            frame[pixel++] = k;
            --u;
        }
        for (size_t i = 0; i < u; i += 2) {
            uint8_t b;
            if (!byte(&b)) return false;
            frame[pixel++] = (uint8_t)(b >> 4);
            frame[pixel++] = (uint8_t)(b & 0x0F);
        }
        return true;
    }
    // One command of the shared set (c already read).
    bool command(uint8_t c) {
        const uint8_t k = c & 0x0F;
        // One byte is the whole command here: 0x35 writes four pixels of colour 5.
        if (c < 0x80) return fill((size_t)(c >> 4) + 1, k);
        size_t n = 0;
        uint8_t b0, b1;
        if (!byte(&b0)) return false;
        n = b0;
        if (c & 0x40) {
            if (!byte(&b1)) return false;
            n = (size_t)b0 << 8 | b1;
        }
        // Counts are stored less one: 0xC5 0x01 0x3F gives n = 319 and fills 320 pixels with
        // colour 5.
        const size_t u = n + 1;
        switch ((c >> 4) & 3) {
        case 3: return copy_above(u);
        case 1: return literal(u, k);
        // Selector 2 fills as well, but just in the first frame; a delta sends those commands to
        // skip() before they get here.
        default: return fill(u, k);
        }
    }
    // Leaves the old pixels standing. Up to h = 28 the length is h + 1; above that it comes from
    // extra bytes. So 0xA5 skips 6 pixels, 0xEE 0x00 skips 257 and 0xEF 0x01 0x3F skips 320.
    bool skip(uint8_t c) {
        const unsigned h = (c & 0x0Fu) + ((c & 0x40) ? 0x10u : 0u);
        size_t s = h + 1;
        uint8_t b0, b1;
        if (h == 29 || h == 30) {
            if (!byte(&b0)) return false;
            s = (size_t)b0 + (h == 29 ? 1 : 257);
        } else if (h == 31) {
            if (!byte(&b0) || !byte(&b1)) return false;
            s = ((size_t)b0 << 8 | b1) + 1;
        }
        if (!count(&s)) return false;
        pixel += s;
        return true;
    }
};

// display_time and delta_index are left as they were; callers that know them set them afterwards.
void fill_receipt(RqzV1AmigaFrameReceipt *r, uint64_t consumed) {
    if (!r) return;
    r->width = RQZ_AMIGA_FRAME_WIDTH;
    r->height = RQZ_AMIGA_FRAME_HEIGHT;
    r->consumed = consumed;
    r->pixels = kPixels;
}

// The chunks up to "EN": "AN" (8 bytes) and "PL", which must fit.
bool walk_to_en(const uint8_t *file, size_t size, bool full_palette, Chunk *en) {
    Chunk an, pl;
    if (!chunk_at(file, size, 0, "AN", &an) || an.length != 8 || !an.fits) return false;
    // A full palette is a 2-byte count and 16 entries of 4 bytes, 66 in all.
    if (!chunk_at(file, size, next(an), "PL", &pl) || !pl.fits || (full_palette && pl.length != 66)) return false;
    return chunk_at(file, size, next(pl), "EN", en) && en->fits;
}

// A palette entry of a program file: its index, then red, green and blue
// in the high nibbles.
bool program_colour(const uint8_t *file, size_t size, size_t at, int index, RqzV1AmigaRgb *out) {
    if (at > size || size - at < 4 || file[at] != index) return false;
    for (int k = 1; k < 4; ++k)
        if (file[at + k] & 0x0F) return false;
    *out = {(uint8_t)(file[at + 1] >> 4), (uint8_t)(file[at + 2] >> 4), (uint8_t)(file[at + 3] >> 4)};
    return true;
}

void store_receipt(RqzV1AmigaLanguageScreen *s, const RqzV1AmigaFrameReceipt &r) {
    s->width = r.width;
    s->height = r.height;
    s->display_time = r.display_time;
    s->delta_index = r.delta_index;
    s->consumed = r.consumed;
}

}  // namespace

// Checks the whole chain and adds up the display times without decoding a picture. The result is
// built in `out`, so a failure leaves *d all zero.
int rqz_v1_amiga_titl_dat_decode(const uint8_t *file, size_t size, RqzV1AmigaTitlDescription *d) {
    if (d) std::memset(d, 0, sizeof *d);
    if (!file || !d || size <= 3) return -1;
    RqzV1AmigaTitlDescription out{};
    Chunk an, pl, en, c;
    if (!chunk_at(file, size, 0, "AN", &an) || an.length != 8 || !an.fits) return -1;
    const uint8_t *a = file + 6;
    if (gk_be16(a) != 320 || gk_be16(a + 2) != 200 || gk_be16(a + 4) != 4) return -1;
    if (!chunk_at(file, size, next(an), "PL", &pl) || pl.length != 66 || !pl.fits) return -1;
    if (!chunk_at(file, size, next(pl), "EN", &en) || en.length < 2 || !en.fits) return -1;
    out.first_display_time = en.word;
    uint32_t total = en.word;
    size_t at = next(en);
    for (int i = 0; i < RQZ_AMIGA_TITL_DELTAS; ++i) {
        if (!chunk_at(file, size, at, "DL", &c) || c.length < 2 || !c.fits) return -1;
        out.delta_display_times[i] = c.word;
        total += c.word;
        at = next(c);
    }
    // The closing chunk must end exactly where the file does; trailing bytes make the file fail.
    if (!chunk_at(file, size, at, "DO", &c) || c.length != 0 || next(c) != size) return -1;
    out.width = 320;
    out.height = 200;
    out.planes = 4;
    out.delta_count = RQZ_AMIGA_TITL_DELTAS;
    out.total_display_time = total;
    *d = out;
    return 0;
}

int rqz_v1_amiga_titl_dat_decode_palette(const uint8_t *file, size_t size, RqzV1AmigaTitlPalette *palette) {
    if (!file || !palette) return -1;
    Chunk an, pl;
    if (!chunk_at(file, size, 0, "AN", &an) || an.length != 8 || !an.fits) return -1;
    if (!chunk_at(file, size, next(an), "PL", &pl) || !pl.fits || pl.length < 2 || pl.length > 66) return -1;
    const uint8_t *p = file + pl.at + 6;
    const uint16_t count = gk_be16(p);
    if (count > 16 || pl.length != 4 * count + 2) return -1;
    RqzV1AmigaTitlPalette out{};
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t *e = p + 2 + 4 * i;
        if (e[0] > 15 || e[1] > 15 || e[2] > 15 || e[3] > 15) return -1;
        // The entry names its own colour, so any order will do, a repeated index overwrites the
        // earlier entry and colours not named stay zero.
        out.colours[e[0]] = {e[1], e[2], e[3]};
    }
    out.count = count;
    *palette = out;
    return 0;
}

// Draws straight into the caller's frame, so a bad command part way returns 0 with the frame
// partly drawn.
int rqz_v1_amiga_titl_dat_decode_initial_frame(const uint8_t *file, size_t size, uint8_t *frame, size_t frame_size,
                                               RqzV1AmigaFrameReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!file || !frame || frame_size < kPixels) return 0;
    Chunk en;
    if (!walk_to_en(file, size, true, &en) || en.length < 4) return 0;
    const size_t picture = en.at + 6;
    if (gk_be16(file + picture) != 320 || gk_be16(file + picture + 2) != 200 || size - picture <= 4) return 0;
    std::memset(frame, 0, kPixels);
    // The commands run on to the end of the file, whatever the chunk says.
    Decoder d{file + picture, size - picture, 4, frame, 0, false};
    while (d.pixel < kPixels) {
        uint8_t c;
        if (!d.byte(&c) || !d.command(c)) return 0;
    }
    // `pos` started at 4, past the width and height words, so `consumed` includes them.
    fill_receipt(receipt, d.pos);
    if (receipt) receipt->display_time = en.word;
    return 1;
}

// Patches the frame in place: a failure can leave it half patched, with the receipt untouched. A
// caller that must keep the old picture passes a copy.
int rqz_v1_amiga_grf1_apply_delta(const uint8_t *data, size_t length, uint8_t *frame, size_t frame_size,
                                  RqzV1AmigaFrameReceipt *receipt) {
    if (!data || !frame || length < 6) return 0;
    size_t at = 0;
    while (length - at >= 2 && data[at] == 0xFF && data[at + 1] == 0x81) at += 2;
    if (length - at < 4 || gk_be16(data + at) != 320 || gk_be16(data + at + 2) != 200 || frame_size < kPixels)
        return 0;
    Decoder d{data, length, at + 4, frame, 0, true};
    for (;;) {
        if (d.pixel >= kPixels) {
            fill_receipt(receipt, d.pos);
            return 1;
        }
        uint8_t c;
        if (!d.byte(&c)) return 0;
        if ((c & 0xB0) == 0xA0 ? !d.skip(c) : !d.command(c)) return 0;
    }
}

// `index` counts DL chunks from 0. The frame must hold the result of the delta before it, or the
// first frame for index 0; it is unchanged if the call fails.
int rqz_v1_amiga_titl_dat_apply_delta(const uint8_t *file, size_t size, int index, uint8_t *frame,
                                      size_t frame_size, RqzV1AmigaFrameReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!file || !frame || index < 0 || index >= RQZ_AMIGA_TITL_DELTAS || frame_size < kPixels) return 0;
    Chunk en, dl{};
    if (!walk_to_en(file, size, false, &en)) return 0;
    size_t at = next(en);
    for (int i = 0; i <= index; ++i) {
        if (!chunk_at(file, size, at, "DL", &dl) || dl.length < 6 || !dl.fits) return 0;
        at = next(dl);
    }
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[kPixels]);
    if (!scratch) return 0;
    std::memcpy(scratch.get(), frame, kPixels);
    RqzV1AmigaFrameReceipt r{};
    // The delta's commands run on to the end of the file, as the first
    // frame's do.
    if (!rqz_v1_amiga_grf1_apply_delta(file + dl.at + 6, size - dl.at - 6, scratch.get(), kPixels, &r)) return 0;
    std::memcpy(frame, scratch.get(), kPixels);
    r.display_time = dl.word;
    r.delta_index = (uint16_t)index;
    if (receipt) *receipt = r;
    return 1;
}

int rqz_v1_amiga_appb_decode_language_selection(const uint8_t *file, size_t size, uint8_t *frame,
                                                size_t frame_size, RqzV1AmigaLanguageScreen *screen) {
    if (screen) std::memset(screen, 0, sizeof *screen);
    if (!file || !frame || frame_size < kPixels || size <= 3505) return 0;
    std::memset(frame, 0, kPixels);
    RqzV1AmigaFrameReceipt r{};
    if (!rqz_v1_amiga_grf1_apply_delta(file + 216, size - 216, frame, frame_size, &r)) return 0;
    // Without a screen the palette is not read, so a wrong one goes unnoticed.
    if (!screen) return 1;
    RqzV1AmigaLanguageScreen s{};
    for (int i = 1; i < 16; ++i) {
        // Colours 1 to 13 lie at 154 to 205, two bytes are passed over, and 14 and 15 lie at 208
        // to 215, just before the picture at 216. Colour 0 is not read and stays zero.
        const size_t at = i <= 13 ? 150 + 4 * (size_t)i : 152 + 4 * (size_t)i;
        if (!program_colour(file, size, at, i, &s.colours[i])) return 0;
    }
    store_receipt(&s, r);
    *screen = s;
    return 1;
}

int rqz_v1_amiga_a35m_appb_decode_language_selection(const uint8_t *file, size_t size, uint8_t *frame,
                                                     size_t frame_size, RqzV1AmigaLanguageScreen *screen) {
    if (screen) std::memset(screen, 0, sizeof *screen);
    if (!file || !frame || frame_size < kPixels || size < 295) return 0;
    RqzV1AmigaLanguageScreen s{};
    for (int i = 0; i < 16; ++i) {
        // Colours 0 to 11 lie at 222 to 269 and 12 to 15 at 272 to 287. They are checked even
        // without a screen and before the frame is cleared, so a mismatch leaves the frame alone.
        const size_t at = i <= 11 ? 222 + 4 * (size_t)i : 224 + 4 * (size_t)i;
        if (!program_colour(file, size, at, i, &s.colours[i])) return 0;
    }
    std::memset(frame, 0, kPixels);
    RqzV1AmigaFrameReceipt r{};
    if (!rqz_v1_amiga_grf1_apply_delta(file + 290, size - 290, frame, frame_size, &r)) return 0;
    if (screen) {
        store_receipt(&s, r);
        *screen = s;
    }
    return 1;
}
