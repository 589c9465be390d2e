// Written from the file layouts alone, not from the program's readers.
#include "support/rqz_amiga_title_writer.h"

#include <stdexcept>

namespace gktest {

namespace {

// Turns 320 x 200 pictures, one colour index a byte, into the byte streams of an animation file
// and of two program files with a screen inside. encode_span does the packing: a first frame
// passes through it whole, while a delta frame sends it just the stretches that changed and covers
// the rest with skips. amiga_titl_dat wraps the results in tagged chunks, and the program files
// hold their screen as a delta over a blank frame. Nothing is kept between calls; the helpers
// append to a buffer their caller owns.
constexpr size_t kW = 320, kH = 200, kPixels = kW * kH;

void be16(AmigaBytes &out, size_t v) {
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

// The size word counts the data alone, not the six bytes of tag, size and word before it.
void chunk(AmigaBytes &out, const char *tag, uint16_t word, const AmigaBytes &data) {
    out.push_back((uint8_t)tag[0]);
    out.push_back((uint8_t)tag[1]);
    be16(out, data.size());
    be16(out, word);
    out.insert(out.end(), data.begin(), data.end());
}

// Needs p < limit, as it reads f[p] at once; the result is at least 1, so a caller stepping by it
// moves on.
size_t run_of(const AmigaFrame &f, size_t p, size_t limit) {
    size_t n = 1;
    while (p + n < limit && f[p + n] == f[p]) ++n;
    return n;
}

// The first row has no row above, hence 0. A match may run on past one row: the pixels it then
// refers to were produced earlier in the same copy.
size_t copy_run(const AmigaFrame &f, size_t p, size_t limit) {
    if (p < kW) return 0;
    size_t n = 0;
    while (p + n < limit && f[p + n] == f[p + n - kW]) ++n;
    return n;
}

// Commands for pixels [p, end) of `f`: copies of the row above, runs and
// packed literals.
void encode_span(AmigaBytes &out, const AmigaFrame &f, size_t p, size_t end) {
    while (p < end) {
        const size_t copy = copy_run(f, p, end);
        const size_t run = run_of(f, p, end);
        // A copy costs three bytes, so it has to cover four pixels or more; on a tie with a run
        // the copy wins.
        if (copy >= 4 && copy >= run) {
            const size_t u = copy < 65536 ? copy : 65536;
            out.push_back(0xF0);  // counted (two bytes), copy of the row above
            be16(out, u - 1);
            p += u;
        } else if (run >= 3 || p + run >= end) {
            const size_t u = run < 65536 ? run : 65536;
            if (u <= 8) {
                // Colours must be 0 to 15: they are ORed in unmasked, and a larger one would
                // change the command bits.
                out.push_back((uint8_t)((u - 1) << 4 | f[p]));
            } else if (u <= 256) {
                out.push_back((uint8_t)(0x80 | f[p]));
                out.push_back((uint8_t)(u - 1));
            } else {
                out.push_back((uint8_t)(0xC0 | f[p]));
                be16(out, u - 1);
            }
            p += u;
        } else {
            // A literal up to the next run of three or the end, at most 200.
            size_t u = 0;
            while (p + u < end && u < 200 && run_of(f, p + u, end) < 3) ++u;
            out.push_back((uint8_t)(0x90 | f[p]));  // one count byte, literal; the first pixel odd out
            out.push_back((uint8_t)(u - 1));
            size_t q = p;
            // An odd count leaves its first pixel in the command byte, so the rest pair up evenly:
            // 1, 2, 3 becomes 0x91 0x02 0x23. With an even count the pairs hold all the pixels,
            // the first one included.
            if (u & 1) ++q;
            for (; q < p + u; q += 2) out.push_back((uint8_t)(f[q] << 4 | f[q + 1]));
            p += u;
        }
    }
}

void skip(AmigaBytes &out, size_t s) {
    while (s > 0) {
        const size_t n = s < 65536 ? s : 65536;
        // Lengths 1 to 29 fit in the command byte as h = n - 1, its fifth bit moved to 0x40: 20
        // gives h 19 and 0xE3. The values h 29 to 31 are left to mark the longer forms, so 300
        // becomes 0xEE 0x2B.
        if (n <= 29) {
            const unsigned h = (unsigned)n - 1;
            out.push_back((uint8_t)(0xA0 | (h & 0x0F) | (h >= 16 ? 0x40 : 0)));
        } else if (n <= 256) {
            out.push_back(0xED);  // h 29
            out.push_back((uint8_t)(n - 1));
        } else if (n <= 512) {
            out.push_back(0xEE);  // h 30
            out.push_back((uint8_t)(n - 257));
        } else {
            out.push_back(0xEF);  // h 31
            be16(out, n - 1);
        }
        s -= n;
    }
}

AmigaFrame blank() { return AmigaFrame(kPixels, 0); }

void box(AmigaFrame &f, int x0, int y0, int w, int h, uint8_t colour) {
    for (int y = y0; y < y0 + h && y < (int)kH; ++y)
        for (int x = x0; x < x0 + w && x < (int)kW; ++x)
            if (x >= 0 && y >= 0) f[(size_t)y * kW + (size_t)x] = colour;
}

}  // namespace

AmigaBytes amiga_first_frame_commands(const AmigaFrame &frame) {
    if (frame.size() != kPixels) throw std::invalid_argument("a frame is 64,000 pixels");
    AmigaBytes out;
    encode_span(out, frame, 0, kPixels);
    return out;
}

AmigaBytes amiga_delta_frame(const AmigaFrame &from, const AmigaFrame &to, int lead_pairs) {
    if (from.size() != kPixels || to.size() != kPixels) throw std::invalid_argument("a frame is 64,000 pixels");
    AmigaBytes out;
    for (int i = 0; i < lead_pairs; ++i) {
        out.push_back(0xFF);
        out.push_back(0x81);
    }
    be16(out, kW);
    be16(out, kH);
    size_t p = 0;
    while (p < kPixels) {
        size_t same = 0;
        while (p + same < kPixels && from[p + same] == to[p + same]) ++same;
        if (same) {
            skip(out, same);
            p += same;
            continue;
        }
        size_t diff = 0;
        while (p + diff < kPixels && from[p + diff] != to[p + diff]) ++diff;
        // Encoding from `to` keeps row copies valid: the row above already holds the new picture,
        // since its skipped pixels are equal in both frames.
        encode_span(out, to, p, p + diff);
        p += diff;
    }
    return out;
}

AmigaTitle amiga_title_fixture() {
    AmigaTitle t;
    for (int i = 0; i < 16; ++i) t.palette[(size_t)i] = {(uint8_t)i, (uint8_t)((i * 7) % 16), (uint8_t)(15 - i)};
    AmigaFrame f = blank();
    for (size_t y = 0; y < kH; ++y)
        for (size_t x = 0; x < kW; ++x) {
            uint8_t c = (uint8_t)(1 + y / 25);                             // bands
            if (y >= 60 && y < 100) c = (uint8_t)(((x / 8 + y / 8) & 1) ? 3 : 12);  // checks
            if (y >= 140 && y < 150) c = (uint8_t)(x * 16 / kW);           // a gradient
            // Neighbours differ by 7 or 8 modulo 16, so the row has no runs and packs as literals
            // of 200 and 120 pixels.
            if (y == 170) c = (uint8_t)((x * 7 + x / 3) & 15);             // noise for literals
            f[y * kW + x] = c;
        }
    t.frames.push_back(f);
    t.display_times.push_back(50);
    for (int i = 0; i < 31; ++i) {
        // A copy, so the boxes add up: each step of 8 leaves a strip of the previous 24-wide box
        // behind.
        AmigaFrame g = t.frames.back();
        box(g, 8 * i, 104, 24, 24, (uint8_t)(1 + i % 15));
        box(g, 300, 0, 4, 200, (uint8_t)(i % 16));
        t.frames.push_back(g);
        t.display_times.push_back((uint16_t)(2 + i % 5));
    }
    return t;
}

AmigaBytes amiga_titl_dat(const AmigaTitle &t) {
    AmigaBytes out, an, pl, en;
    be16(an, kW);
    be16(an, kH);
    be16(an, 4);
    be16(an, 0);
    chunk(out, "AN", 0, an);
    be16(pl, (size_t)t.palette_colours);
    for (int i = 0; i < t.palette_colours; ++i) {
        pl.push_back((uint8_t)i);
        for (uint8_t v : t.palette[(size_t)i]) pl.push_back(v);
    }
    chunk(out, "PL", 0, pl);
    be16(en, kW);
    be16(en, kH);
    // at() throws on an empty frame list, so the frames.size() - 1 below cannot wrap.
    const AmigaBytes first = amiga_first_frame_commands(t.frames.at(0));
    en.insert(en.end(), first.begin(), first.end());
    chunk(out, "EN", t.display_times.at(0), en);
    for (int i = 0; i < t.delta_count; ++i) {
        // Deltas beyond the frames change nothing.
        const bool beyond = (size_t)i + 1 >= t.frames.size();
        // With 3 frames and i = 2, both ends are frame 2, and the delta is a single skip of 64,000
        // pixels (0xEF 0xF9 0xFF).
        const size_t to = beyond ? t.frames.size() - 1 : (size_t)i + 1;
        const size_t from = beyond ? to : (size_t)i;
        chunk(out, "DL", t.display_times.at(to), amiga_delta_frame(t.frames[from], t.frames[to], t.lead_pairs));
    }
    chunk(out, "DO", 0, {});
    out.insert(out.end(), t.after_end.begin(), t.after_end.end());
    return out;
}

namespace {

// Four bytes: the index, then each 4-bit level in the high half, so 15 is stored as 0xF0.
void put_colour(AmigaBytes &out, size_t at, int i, const std::array<uint8_t, 3> &rgb) {
    out[at] = (uint8_t)i;
    for (int k = 0; k < 3; ++k) out[at + 1 + (size_t)k] = (uint8_t)(rgb[(size_t)k] << 4);
}

AmigaBytes program_file(size_t picture_at, size_t minimum, const AmigaFrame &screen) {
    AmigaBytes out(picture_at, 0x4E);  // filler where the program's code would be
    const AmigaBytes delta = amiga_delta_frame(blank(), screen);
    out.insert(out.end(), delta.begin(), delta.end());
    // Pads short files only; a longer delta is never cut.
    if (out.size() < minimum) out.resize(minimum, 0x4E);
    return out;
}

}  // namespace

AmigaBytes amiga_appb_31(const std::array<std::array<uint8_t, 3>, 16> &palette, const AmigaFrame &screen) {
    AmigaBytes out = program_file(216, 3506, screen);
    // Colour 0 is not written. Colour 13 ends at 205, two filler bytes follow, and colour 15 ends
    // at 215, just before the picture at 216.
    for (int i = 1; i < 16; ++i) put_colour(out, i <= 13 ? 150 + 4 * (size_t)i : 152 + 4 * (size_t)i, i, palette[(size_t)i]);
    return out;
}

AmigaBytes amiga_appb_35(const std::array<std::array<uint8_t, 3>, 16> &palette, const AmigaFrame &screen) {
    AmigaBytes out = program_file(290, 295, screen);
    // Here colour 0 is written too; the two-byte gap comes after colour 11, at 270, and colour 15
    // ends at 287, clear of the picture at 290.
    for (int i = 0; i < 16; ++i) put_colour(out, i <= 11 ? 222 + 4 * (size_t)i : 224 + 4 * (size_t)i, i, palette[(size_t)i]);
    return out;
}

AmigaFrame amiga_language_screen() {
    AmigaFrame f = blank();
    const uint8_t colours[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    for (int i = 0; i < 4; ++i) {
        // Boxes 60 wide every 75 columns: the last spans 245 to 304, so none is clipped.
        const int x0 = 20 + 75 * i;
        for (int s = 0; s < 3; ++s) box(f, x0, 60 + 20 * s, 60, 20, colours[i][s]);
        box(f, x0 + 5, 130, 50, 10, 15);
    }
    return f;
}

}  // namespace gktest
