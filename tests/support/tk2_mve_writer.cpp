/*
 * Turns 8x8 pixel blocks into coded bytes and packs them, with sound and palette data, into the
 * chunks and opcodes of a complete movie held in memory. mve_sample_block and mve_encode_block
 * must agree on cell sizes, regions and colour counts for each opcode and variant, because the
 * encoder does not check that a block fits. MveFrameVideo gathers one frame's opcodes and block
 * bytes, and MveWriter::frame writes them out. MveWriter appends to one byte vector and fills in a
 * chunk's length when that chunk is closed.
 */
#include "support/tk2_mve_writer.h"

#include <algorithm>
#include <cstring>

#include "support/byte_builders.h"

namespace gktest {

namespace {

// Sorted distinct colours of a region, padded by repeating the last.
std::vector<uint8_t> colours_of(const uint8_t px[64], int x0, int y0, int w, int h, size_t n) {
    // The region must not be empty, and the result can be longer than n, so callers pass regions
    // of at most n colours.
    std::vector<uint8_t> c;
    for (int r = y0; r < y0 + h; ++r)
        for (int col = x0; col < x0 + w; ++col)
            if (std::find(c.begin(), c.end(), px[r * 8 + col]) == c.end()) c.push_back(px[r * 8 + col]);
    std::sort(c.begin(), c.end());
    while (c.size() < n) c.push_back(c.back());
    return c;
}

int index_of(const std::vector<uint8_t> &c, uint8_t v) {
    return (int)(std::find(c.begin(), c.end(), v) - c.begin());
}

void put_bits(MveBytes &out, uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back((uint8_t)(bits >> (8 * i)));
}

// Two colours in order (ascending: first <= second, else descending) and
// a bit per cell of the region, cell (cx, cy) of cw x ch pixels.
void two_colour(MveBytes &out, const uint8_t px[64], int x0, int y0, int w, int h, int cw, int ch, bool ascending,
                int bytes) {
    std::vector<uint8_t> c = colours_of(px, x0, y0, w, h, 2);
    // The order of the two stored colours marks the variant. A one-colour region is padded to two
    // equal ones, which read as ascending whatever was asked.
    if (!ascending) std::swap(c[0], c[1]);
    // Cells are numbered row by row and read at their top-left pixel. In an 8x8 region of 2x2
    // cells, cell (1, 2) is bit 2 * 4 + 1 = 9.
    uint64_t bits = 0;
    const int cols = w / cw;
    for (int cy = 0; cy < h / ch; ++cy)
        for (int cx = 0; cx < cols; ++cx)
            if (index_of(c, px[(y0 + cy * ch) * 8 + x0 + cx * cw]) == 1) bits |= 1ull << (cy * cols + cx);
    out.push_back(c[0]);
    out.push_back(c[1]);
    put_bits(out, bits, bytes);
}

void four_colour(MveBytes &out, const uint8_t px[64], int x0, int y0, int w, int h, int cw, int ch, bool first_asc,
                 bool second_asc, int bytes) {
    // The sorted colours form two pairs. Indices are looked up after the swaps below, so they
    // match the order written.
    std::vector<uint8_t> c = colours_of(px, x0, y0, w, h, 4);
    if (!first_asc) std::swap(c[0], c[1]);
    if (!second_asc) std::swap(c[2], c[3]);
    MveBytes bits((size_t)bytes, 0);
    const int cols = w / cw;
    for (int cy = 0; cy < h / ch; ++cy)
        for (int cx = 0; cx < cols; ++cx) {
            // Two bits per cell at an even offset, so an index stays within one byte. With four
            // columns, cell (3, 1) is number 7, at bit 14: byte 1, shift 6.
            const int at = 2 * (cy * cols + cx);
            bits[(size_t)(at / 8)] |= (uint8_t)(index_of(c, px[(y0 + cy * ch) * 8 + x0 + cx * cw]) << (at % 8));
        }
    out.insert(out.end(), c.begin(), c.begin() + 4);
    out.insert(out.end(), bits.begin(), bits.end());
}

}  // namespace

int mve_variants(int opcode) {
    switch (opcode) {
    case 7: return 2;
    case 8: case 10: return 3;
    case 9: return 4;
    default: return 1;
    }
}

MveBytes mve_encode_block(int opcode, int variant, const uint8_t px[64]) {
    MveBytes out;
    // Quarters run down the left side first: top-left, bottom-left, top-right, bottom-right.
    // mve_sample_block numbers its regions the same way.
    static const int qx[4] = {0, 0, 4, 4}, qy[4] = {0, 4, 0, 4};
    switch (opcode) {
    case 7:
        if (variant == 0) two_colour(out, px, 0, 0, 8, 8, 1, 1, true, 8);
        else two_colour(out, px, 0, 0, 8, 8, 2, 2, false, 2);
        break;
    case 8:
        // The first region's order separates quarters (ascending) from halves (descending). The
        // second half's order then separates left and right (ascending) from top and bottom
        // (descending).
        if (variant == 0) {
            for (int q = 0; q < 4; ++q) two_colour(out, px, qx[q], qy[q], 4, 4, 1, 1, true, 2);
        } else if (variant == 1) {
            two_colour(out, px, 0, 0, 4, 8, 1, 1, false, 4);
            two_colour(out, px, 4, 0, 4, 8, 1, 1, true, 4);
        } else {
            two_colour(out, px, 0, 0, 8, 4, 1, 1, false, 4);
            two_colour(out, px, 0, 4, 8, 4, 1, 1, false, 4);
        }
        break;
    case 9: {
        // Bytes are cells times two bits: 2x2 cells give 16 cells and 4 bytes, 2x1 or 1x2 cells
        // give 32 cells and 8 bytes.
        static const int cw[4] = {1, 2, 2, 1}, ch[4] = {1, 2, 1, 2}, bytes[4] = {16, 4, 8, 8};
        four_colour(out, px, 0, 0, 8, 8, cw[variant], ch[variant], variant == 0 || variant == 1,
                    variant == 0 || variant == 2, bytes[variant]);
        break;
    }
    case 10:
        if (variant == 0) {
            for (int q = 0; q < 4; ++q) four_colour(out, px, qx[q], qy[q], 4, 4, 1, 1, true, true, 4);
        } else if (variant == 1) {
            four_colour(out, px, 0, 0, 4, 8, 1, 1, false, true, 8);
            four_colour(out, px, 4, 0, 4, 8, 1, 1, true, true, 8);
        } else {
            four_colour(out, px, 0, 0, 8, 4, 1, 1, false, true, 8);
            four_colour(out, px, 0, 4, 8, 4, 1, 1, false, true, 8);
        }
        break;
    case 11: out.assign(px, px + 64); break;
    case 12:
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) out.push_back(px[r * 16 + c * 2]);
        break;
    // Top-left pixels of the four 4x4 quarters, here row by row; 32 is row 4, column 0.
    case 13: out = {px[0], px[4], px[32], px[36]}; break;
    case 14: out = {px[0]}; break;
    case 15: out = {px[0], px[1]}; break;
    default: break;
    }
    return out;
}

void mve_sample_block(int opcode, int variant, uint32_t seed, uint8_t px[64]) {
    uint32_t s = seed * 2654435761u + 12345u;
    auto next = [&s]() {
        s = s * 1103515245u + 12345u;
        return s >> 16;
    };
    // Four distinct colours per region, drawn from seed.
    uint8_t pal[8];
    // Steps of 29 modulo 200 give eight different values; seed 0 gives 16, 45, 74, 103, 132, 161,
    // 190 and 19.
    for (int i = 0; i < 8; ++i) pal[i] = (uint8_t)(16 + ((seed * 37 + i * 29) % 200));
    int cw = 1, ch = 1, ncol = 2;
    bool split_lr = false, split_tb = false, quads = false;
    switch (opcode) {
    case 7: cw = ch = variant ? 2 : 1; break;
    case 8: quads = variant == 0; split_lr = variant == 1; split_tb = variant == 2; break;
    case 9:
        ncol = 4;
        cw = (variant == 1 || variant == 2) ? 2 : 1;
        ch = (variant == 1 || variant == 3) ? 2 : 1;
        break;
    case 10: ncol = 4; quads = variant == 0; split_lr = variant == 1; split_tb = variant == 2; break;
    case 11: ncol = 8; break;
    case 12: cw = ch = 2; ncol = 8; break;
    case 13: cw = ch = 4; ncol = 8; break;
    case 14: cw = ch = 8; ncol = 1; break;
    default: break;
    }
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            int region = 0;
            if (quads) region = (c / 4) * 2 + r / 4;
            else if (split_lr) region = c / 4;
            else if (split_tb) region = r / 4;
            (void)region;
            const int cell_r = r / ch, cell_c = c / cw;
            uint32_t h = (uint32_t)(cell_r * 131 + cell_c * 17) ^ next();
            if (opcode == 15) {
                px[r * 8 + c] = pal[(r + c) & 1];
                continue;
            }
            // Offsetting by region keeps each region's colours its own.
            const int base = opcode == 10 || opcode == 8 ? region % 2 * 4 : 0;
            px[r * 8 + c] = (uint8_t)(pal[(base + (int)(h % (uint32_t)ncol)) % 8] + region * 3);
        }
    }
    // Cells larger than a pixel take the colour of their top-left pixel.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) px[r * 8 + c] = px[(r / ch * ch) * 8 + c / cw * cw];
    // Make sure each region holds its full set of distinct colours, so the
    // colour order can tell the variants apart.
    auto force = [&](int x0, int y0, int w, int h, int n) {
        // Paints the first n cells with the region's top-left colour plus 0, 7, 14 and 21. That
        // corner is at most 215 + 9 = 224, so the sums stay below 256 and distinct.
        for (int k = 0; k < n && k < (w / cw) * (h / ch); ++k) {
            const int cx = x0 + (k % (w / cw)) * cw, cy = y0 + (k / (w / cw)) * ch;
            const uint8_t v = px[y0 * 8 + x0] + (uint8_t)(k * 7);
            for (int r = 0; r < ch; ++r)
                for (int c = 0; c < cw; ++c) px[(cy + r) * 8 + cx + c] = v;
        }
    };
    if (opcode >= 7 && opcode <= 10) {
        const int n = ncol;
        if (quads) {
            for (int q = 0; q < 4; ++q) force((q / 2) * 4, (q % 2) * 4, 4, 4, n);
        } else if (split_lr) {
            force(0, 0, 4, 8, n);
            force(4, 0, 4, 8, n);
        } else if (split_tb) {
            force(0, 0, 8, 4, n);
            force(0, 4, 8, 4, n);
        } else {
            force(0, 0, 8, 8, n);
        }
        // Any other colour in a region must be one of its first n.
        auto clamp = [&](int x0, int y0, int w, int h) {
            // Reads the colours that force has painted, so it must run after it. Replacements are
            // picked by cell, which keeps each cell one colour.
            std::vector<uint8_t> keep;
            for (int k = 0; k < n; ++k) keep.push_back(px[(y0 + (k / (w / cw)) * ch) * 8 + x0 + (k % (w / cw)) * cw]);
            for (int r = y0; r < y0 + h; ++r)
                for (int c = x0; c < x0 + w; ++c)
                    if (std::find(keep.begin(), keep.end(), px[r * 8 + c]) == keep.end())
                        px[r * 8 + c] = keep[(size_t)((r / ch + c / cw) % n)];
        };
        if (quads) {
            for (int q = 0; q < 4; ++q) clamp((q / 2) * 4, (q % 2) * 4, 4, 4);
        } else if (split_lr) {
            clamp(0, 0, 4, 8);
            clamp(4, 0, 4, 8);
        } else if (split_tb) {
            clamp(0, 0, 8, 4);
            clamp(0, 4, 8, 4);
        } else {
            clamp(0, 0, 8, 8);
        }
    }
}

void MveFrameVideo::set(int block, int opcode, const MveBytes &bytes) {
    // The stream carries no block numbers and each call only appends. Setting a block twice
    // replaces its opcode but leaves both sets of bytes.
    ops[block] = (uint8_t)opcode;
    blocks.insert(blocks.end(), bytes.begin(), bytes.end());
}

MveBytes MveFrameVideo::map() const {
    MveBytes m(500, 0);
    // Even blocks take the low nibble, odd ones the high: block 3 with opcode 7 puts 0x70 in byte
    // 1.
    for (int i = 0; i < 1000; ++i) m[i / 2] |= (uint8_t)((ops[i] & 15) << ((i & 1) ? 4 : 0));
    return m;
}

MveBytes MveFrameVideo::video_data(const MveBytes &tail) const {
    MveBytes d(14, 0);
    // The picture size in blocks: 40 x 25 matches the 1000 entries of ops.
    put_le16(d, 8, 40);
    put_le16(d, 10, 25);
    // Reserved first: g++ 12 at -O3 warns of the append otherwise.
    d.reserve(d.size() + blocks.size() + tail.size());
    d.insert(d.end(), blocks.begin(), blocks.end());
    d.insert(d.end(), tail.begin(), tail.end());
    return d;
}

MveWriter::MveWriter(const MveBytes &prefix) : bytes(prefix) {
    const char text[] = "Interplay MVE File";
    bytes.insert(bytes.end(), text, text + 18);
    bytes.push_back(0x1A);
    bytes.push_back(0x00);
    append_le16(bytes, 0x001A);
    append_le16(bytes, 0x0100);
    append_le16(bytes, 0x1133);
}

void MveWriter::close() {
    if (!open_) return;
    // The length leaves out the 4-byte chunk header: one opcode with 6 data bytes gives 4 + 6 =
    // 10. It is a 16-bit value, so a chunk's contents must stay under 65536 bytes.
    put_le16(bytes, chunk_at_, (uint32_t)(bytes.size() - chunk_at_ - 4));
    open_ = false;
}

MveWriter &MveWriter::chunk(uint16_t type) {
    close();
    chunk_at_ = bytes.size();
    // A placeholder for close() to overwrite. finish() does not close, so call end() first.
    append_le16(bytes, 0);
    append_le16(bytes, type);
    open_ = true;
    return *this;
}

MveWriter &MveWriter::op(uint8_t code, uint8_t version, const MveBytes &data) {
    if (!open_) chunk();
    // Counts the data alone, without this four-byte opcode header.
    append_le16(bytes, (uint32_t)data.size());
    bytes.push_back(code);
    bytes.push_back(version);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
}

MveWriter &MveWriter::timer(uint32_t rate, uint16_t subdivision) {
    MveBytes d;
    append_le32(d, rate);
    append_le16(d, subdivision);
    return op(2, 0, d);
}

MveWriter &MveWriter::init_audio(uint16_t flags, uint16_t rate) {
    MveBytes d;
    append_le16(d, 0);
    append_le16(d, flags);
    append_le16(d, rate);
    append_le16(d, 0);
    return op(3, 0, d);
}

MveWriter &MveWriter::init_video(uint16_t w, uint16_t h) {
    MveBytes d;
    append_le16(d, w);
    append_le16(d, h);
    append_le32(d, 0);
    return op(5, 2, d);
}

MveWriter &MveWriter::audio(uint16_t sequence, const MveBytes &samples, uint16_t mask) {
    MveBytes d;
    append_le16(d, sequence);
    append_le16(d, mask);
    append_le16(d, (uint32_t)samples.size());
    d.insert(d.end(), samples.begin(), samples.end());
    return op(8, 0, d);
}

MveWriter &MveWriter::palette(uint16_t first, uint16_t count, uint8_t seed) {
    MveBytes d;
    append_le16(d, first);
    append_le16(d, count);
    // Three components per colour, each kept within 0 to 63; seed 3 starts 3, 10, 17.
    for (uint32_t i = 0; i < 3u * count; ++i) d.push_back((uint8_t)((seed + i * 7) % 64));
    return op(12, 0, d);
}

MveWriter &MveWriter::frame(const MveFrameVideo &v, const MveBytes &tail) {
    op(15, 0, v.map());
    op(17, 3, v.video_data(tail));
    op(19, 0, MveBytes(132, 0));
    return op(7, 1, MveBytes(6, 0));
}

MveWriter &MveWriter::end() {
    chunk(0);
    op(0, 0, {});
    close();
    // Written directly after close(): this chunk has no contents, so there is no length to fill in
    // later.
    append_le16(bytes, 0);
    append_le16(bytes, 5);
    return *this;
}

MveBytes mve_samples(uint32_t frames, uint32_t seed) {
    MveBytes s(frames * 2);
    // Stays within 20 of the midpoint 128, so 108 to 148; seed 1 starts 113, 126.
    for (size_t i = 0; i < s.size(); ++i) s[i] = (uint8_t)(128 + (int)((i * 13 + seed * 5) % 41) - 20);
    return s;
}

MveBytes mve_test_movie(int frames) {
    MveWriter w({'M', 'Z', 0x90, 0x01, 0x00, 0x00});
    w.chunk(0).timer(1000, 4).init_audio(1, 22050).op(4, 0, {});
    w.chunk(2).init_video().op(10, 0, MveBytes(6, 0));
    uint16_t seq = 0;
    w.chunk(1).audio(seq++, mve_samples(50, 1));
    for (int f = 0; f < frames; ++f) {
        w.chunk(3);
        w.audio(seq++, mve_samples(40 + f, (uint32_t)f + 2));
        if (f == 0) w.palette(0, 254, 3);
        MveFrameVideo v;
        for (int b = 0; b < 1000; ++b) {
            // In later frames, of every 24 blocks 4 are newly coded, 2 use opcode 4, 1 uses opcode
            // 1 and 17 keep the map's 0. Frame 0 codes all 1000, having no earlier picture to
            // keep.
            const int kind = (b + f * 7) % 24;
            if (f == 0 || kind < 4) {
                uint8_t px[64];
                // The opcode changes with each block and the variant every nine, so blocks 2, 11,
                // 20 and 29 of frame 0 give opcode 9 in variants 0 to 3.
                const int opcode = 7 + (b + f) % 9;
                const int variant = (b / 9) % mve_variants(opcode);
                mve_sample_block(opcode, variant, (uint32_t)(b * 31 + f), px);
                v.set(b, opcode, mve_encode_block(opcode, variant, px));
            } else if (kind < 6) {
                // Each nibble is an offset plus 8, so 0x88 copies in place. Blocks on the
                // picture's edge use that and do not reach outside it; inner ones copy from a
                // pixel away.
                const bool inside = b % 40 > 0 && b % 40 < 39 && b / 40 > 0 && b / 40 < 24;
                v.set(b, 4, {(uint8_t)(inside ? 0x77 + f % 3 : 0x88)});
            } else if (kind < 7) {
                v.set(b, 1, {});
            }
        }
        w.frame(v);
    }
    return w.end().finish();
}

}  // namespace gktest
