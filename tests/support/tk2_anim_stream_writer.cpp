/*
 * Builds animation streams in two layers. AnimCodes turns pixel runs into code bytes and counts
 * the pixels they cover, and AnimStreamWriter wraps those bytes, palettes, sound and markers into
 * tagged chunks appended to one buffer. The stream builders at the end chain these calls in file
 * order and pass one running frame number k through each stream, so its pictures vary from frame
 * to frame.
 */
#include "support/tk2_anim_stream_writer.h"

#include "support/byte_builders.h"

namespace gktest {

// Uses the shortest code that holds the run, storing the length less one: 8 pixels take one byte,
// 9 to 256 take two, longer runs three. A run above 65,536 is split, so 65,540 becomes a full
// 16-bit run and a one-byte run of 4. A count of zero writes nothing.
AnimCodes &AnimCodes::fill(uint8_t colour, uint32_t count) {
    while (count > 0) {
        if (count <= 8) {
            bytes.push_back((uint8_t)(((count - 1) << 4) | (colour & 15)));
            pixels += count;
            return *this;
        }
        const uint32_t n = count > 65536 ? 65536 : count;
        if (n <= 256) {
            bytes.push_back((uint8_t)(0x80 | (colour & 15)));
            bytes.push_back((uint8_t)(n - 1));
        } else {
            bytes.push_back((uint8_t)(0xC0 | (colour & 15)));
            append_be16(bytes, n - 1);
        }
        pixels += n;
        count -= n;
    }
    return *this;
}

// Each form stores the distance from the shortest skip it serves: 16 gives AF, 17 gives E0, 28
// gives EB, 29 gives ED 1C, 257 gives EE 00 and 513 gives EF 02 00. ED and EF store the count less
// one instead. Longer skips are split at 65,536.
AnimCodes &AnimCodes::skip(uint32_t count) {
    while (count > 0) {
        uint32_t n;
        if (count <= 16) {
            n = count;
            bytes.push_back((uint8_t)(0xA0 | (n - 1)));
        } else if (count <= 28) {
            n = count;
            bytes.push_back((uint8_t)(0xE0 | (n - 17)));
        } else if (count <= 256) {
            n = count;
            bytes.push_back(0xED);
            bytes.push_back((uint8_t)(n - 1));
        } else if (count <= 512) {
            n = count;
            bytes.push_back(0xEE);
            bytes.push_back((uint8_t)(n - 257));
        } else {
            n = count > 65536 ? 65536 : count;
            bytes.push_back(0xEF);
            append_be16(bytes, n - 1);
        }
        pixels += n;
        count -= n;
    }
    return *this;
}

// Needs 1 to 65,536 colours, since the count less one goes into 8 or 16 bits.
AnimCodes &AnimCodes::literal(const std::vector<uint8_t> &colours) {
    const uint32_t j = (uint32_t)colours.size() - 1;
    const bool wide = j > 255;
    size_t first = 0;
    uint8_t code = (uint8_t)(wide ? 0xD0 : 0x90);
    // An odd number of colours puts the first into the code byte's low half, so that the rest pack
    // two to a byte. Five colours give 90 plus the first colour, then 04, then two packed bytes.
    if ((j & 1) == 0) {
        code |= colours[0] & 15;
        first = 1;
    }
    bytes.push_back(code);
    if (wide) append_be16(bytes, j);
    else bytes.push_back((uint8_t)j);
    for (size_t i = first; i < colours.size(); i += 2) {
        const uint8_t lo = i + 1 < colours.size() ? (uint8_t)(colours[i + 1] & 15) : 0;
        bytes.push_back((uint8_t)((colours[i] << 4) | lo));
    }
    pixels += colours.size();
    return *this;
}

// The stored length covers only the copied pixels, so count must be at least 1, and the closing
// pixel of then_colour is added to the total separately: a count of 10 stores 09 and covers 11
// pixels.
AnimCodes &AnimCodes::copy_above(uint32_t count, uint8_t then_colour) {
    const uint32_t j = count - 1;
    if (j > 255) {
        bytes.push_back((uint8_t)(0xF0 | (then_colour & 15)));
        append_be16(bytes, j);
    } else {
        bytes.push_back((uint8_t)(0xB0 | (then_colour & 15)));
        bytes.push_back((uint8_t)j);
    }
    pixels += count + 1;
    return *this;
}

// Leaves pixels unchanged, so a caller that sizes a later skip from that total must allow for what
// these bytes cover.
AnimCodes &AnimCodes::raw(std::initializer_list<uint8_t> b) {
    bytes.insert(bytes.end(), b);
    return *this;
}

// The header is six bytes: two tag characters, the data size without the header, and param. The
// size has 16 bits, so data must stay below 65,536 bytes.
AnimStreamWriter &AnimStreamWriter::chunk(const char tag[3], uint16_t param, const std::vector<uint8_t> &data) {
    bytes.push_back((uint8_t)tag[0]);
    bytes.push_back((uint8_t)tag[1]);
    append_be16(bytes, (uint32_t)data.size());
    append_be16(bytes, param);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
}

AnimStreamWriter &AnimStreamWriter::an(uint16_t w, uint16_t h, uint16_t bits, uint16_t kind) {
    std::vector<uint8_t> d;
    append_be16(d, w);
    append_be16(d, h);
    append_be16(d, bits);
    append_be16(d, kind);
    return chunk("AN", 0, d);
}

// count fills only the leading count word; 16 entries follow whatever it says.
AnimStreamWriter &AnimStreamWriter::pl(uint8_t seed, uint16_t count) {
    std::vector<uint8_t> d;
    append_be16(d, count);
    // Entries in reverse index order, so that a reader must place them by index.
    for (int i = 15; i >= 0; --i) {
        d.push_back((uint8_t)i);
        d.push_back((uint8_t)(seed + i * 3));
        d.push_back((uint8_t)(seed * 7 + i));
        d.push_back((uint8_t)(255 - seed - i));
    }
    return chunk("PL", 0, d);
}

AnimStreamWriter &AnimStreamWriter::frame(const char tag[3], uint16_t hold, uint16_t w, uint16_t h,
                                          const AnimCodes &codes, bool prefix) {
    std::vector<uint8_t> d;
    if (prefix) {
        d.push_back(0xFF);
        d.push_back(0x81);
    }
    append_be16(d, w);
    append_be16(d, h);
    d.insert(d.end(), codes.bytes.begin(), codes.bytes.end());
    return chunk(tag, hold, d);
}

AnimStreamWriter &AnimStreamWriter::sd(const std::vector<uint8_t> &samples) {
    std::vector<uint8_t> d;
    append_be16(d, (uint32_t)samples.size());
    d.insert(d.end(), samples.begin(), samples.end());
    return chunk("SD", 0, d);
}

AnimStreamWriter &AnimStreamWriter::so(uint16_t w0, uint16_t w1) {
    std::vector<uint8_t> d;
    append_be16(d, w0);
    append_be16(d, w1);
    return chunk("SO", 1, d);
}

AnimCodes anim_test_frame(uint32_t k, uint16_t w, uint16_t h) {
    const uint32_t total = (uint32_t)w * h;
    AnimCodes c;
    // Starting at least one row down gives the copy a row above to read from. The three drawn
    // pieces cover at most 5 + 32 + 17 = 54 pixels, within the 64 held back, so the closing skip
    // is never negative. The picture must have more than 2 * w + 64 pixels. For k = 1 at 96 x 40,
    // start is 96 + 97 = 193.
    const uint32_t start = w + (k * 97u) % (total - 2 * w - 64);
    c.skip(start);
    c.literal({(uint8_t)(k & 15), (uint8_t)((k + 3) & 15), (uint8_t)((k + 5) & 15), (uint8_t)((k + 9) & 15),
               (uint8_t)((k + 11) & 15)});
    c.fill((uint8_t)((k * 5) & 15), 20 + k % 13);
    c.copy_above(10 + k % 7, (uint8_t)((k + 1) & 15));
    // Brings the codes to exactly w * h pixels: 3,609 in that example, after 193 skipped and 38
    // drawn.
    c.skip(total - (uint32_t)c.pixels);
    return c;
}

namespace {

// k is advanced in the caller, so numbering carries on across calls and chunks in between.
void frames(AnimStreamWriter &s, uint32_t &k, int n, uint16_t w, uint16_t h) {
    for (int i = 0; i < n; ++i, ++k) s.frame("DL", (uint16_t)(1 + k % 4), w, h, anim_test_frame(k, w, h), k % 3 == 0);
}

const int kCueAfter[5] = {10, 60, 120, 180, 223};

}  // namespace

std::vector<int> anim_title_cue_frames() {
    // The EN frame comes first, so a cue after DL frame d has d + 1 frames before it.
    std::vector<int> v;
    for (int d : kCueAfter) v.push_back(d + 1);
    return v;
}

std::vector<uint8_t> anim_swoosh_stream() {
    AnimStreamWriter s;
    uint32_t k = 0;
    s.an(0, 0, 4, 2).pl(1);
    s.frame("EN", 2, 96, 40, anim_test_frame(k++, 96, 40), true);
    frames(s, k, 18, 96, 40);
    s.do_();
    return s.bytes;
}

std::vector<uint8_t> anim_title_stream() {
    AnimStreamWriter s;
    uint32_t k = 100;
    s.an(320, 200).pl(9);
    s.frame("EN", 3, 320, 200, anim_test_frame(k++, 320, 200));
    std::vector<uint8_t> samples(12862);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (uint8_t)(128 + (int)((i * 37) % 61) - 30);
    s.sd(samples);
    int done = 0;
    for (int c = 0; c < 5; ++c) {
        // kCueAfter holds running totals, so each pass writes only the difference: 10, 50, 60, 60
        // and 43 frames, then one after the last cue.
        frames(s, k, kCueAfter[c] - done, 320, 200);
        done = kCueAfter[c];
        s.so((uint16_t)(0x0102 * (c + 1)), (uint16_t)(c * 1000 + 7));
    }
    frames(s, k, 224 - done, 320, 200);
    s.br().do_();
    return s.bytes;
}

// Holds 385 frame chunks, numbered 400 to 784; more are run because the loop bodies repeat.
std::vector<uint8_t> anim_end_stream() {
    AnimStreamWriter s;
    uint32_t k = 400;
    s.an(320, 200).pl(20);
    s.frame("EN", 1, 320, 200, anim_test_frame(k++, 320, 200), true);
    frames(s, k, 100, 320, 200);
    s.fo(3);
    frames(s, k, 1, 320, 200);  // runs once
    frames(s, k, 25, 320, 200);
    s.pl(30);
    frames(s, k, 25, 320, 200);
    s.ne();
    frames(s, k, 1, 320, 200);  // between the body's runs
    s.bn();
    s.an(320, 200).pl(40);
    s.frame("EN", 1, 320, 200, anim_test_frame(k++, 320, 200));
    frames(s, k, 94, 320, 200);
    s.br().fo(2);
    frames(s, k, 42, 320, 200);
    s.ne();
    frames(s, k, 1, 320, 200);
    s.bn().pl(50).pl(60);
    s.frame("EN", 1, 320, 200, anim_test_frame(k++, 320, 200));
    frames(s, k, 93, 320, 200);
    s.br().do_();
    return s.bytes;
}

}  // namespace gktest
