// The title C writers against small readers written here from the file
// layouts: the graphics data file's header, entry table and typed index,
// every picture encoding decoded back to its pixels, the dungeon writer's
// three layouts, and the SUPPRESS writer against the program's reader.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_save_builder.h"
#include "tk2/data/tk2_suppress_reader.h"

namespace {

using gktest::Tk2GraphicsWriter;

// ------------------------------------------------------------ graphics data

struct Gdat {
    bool big = false;
    int version = 0;
    std::vector<std::vector<uint8_t>> entries;
    struct Record {
        int category, index, type, sub, data, f, g;
    };
    std::vector<Record> records;
};

// The caller must keep at + 1 inside the buffer, since nothing is checked here. The bytes 12 34
// read as 0x1234 when big and as 0x3412 when little.
uint32_t word(const std::vector<uint8_t> &b, size_t at, bool big) {
    return big ? (uint32_t)b[at] << 8 | b[at + 1] : (uint32_t)b[at] | (uint32_t)b[at + 1] << 8;
}

// Returns false when the file is shorter than 8 bytes, lacks the signature bit or has an entry
// running past its end. Bytes left over after the last entry are accepted. Entries and records are
// appended to *g, so each call needs a fresh Gdat.
bool read_gdat(const std::vector<uint8_t> &f, Gdat *g) {
    if (f.size() < 8) return false;
    // The signature word has its top bit set, which lies in its high byte. Version 5 is 05 80 in
    // little-endian order and 80 05 in big-endian order, so a clear top bit in the second byte
    // means big. The check on sig then rejects a file that has the bit in neither place.
    g->big = !(f[1] & 0x80);
    const uint32_t sig = word(f, 0, g->big);
    if (!(sig & 0x8000)) return false;
    g->version = (int)(sig & 0x7FFF);
    const uint32_t n = word(f, 2, g->big);
    const uint32_t size0 = g->big ? word(f, 4, true) << 16 | word(f, 6, true)
                                  : word(f, 4, false) | word(f, 6, false) << 16;
    // The table is the signature, the count, a 32-bit size for entry 0 and a 16-bit size for each
    // later one: 2 + 2 + 4 + 2 * (n - 1) = 2 * n + 6 bytes. Entry 1's size is therefore at offset
    // 8, and the entries follow the table without gaps.
    size_t at = 2 * (size_t)n + 6;
    for (uint32_t i = 0; i < n; ++i) {
        const size_t size = i == 0 ? size0 : word(f, 6 + 2 * (size_t)i, g->big);
        if (at + size > f.size()) return false;
        g->entries.emplace_back(f.begin() + (long)at, f.begin() + (long)(at + size));
        at += size;
    }
    const std::vector<uint8_t> &e0 = g->entries[0];
    // Entry 0 carries its own byte order mark, read apart from the header's. It governs only the
    // record and field counts.
    const bool ibig = e0[0] == 0x80;
    const uint32_t records = word(e0, 2, ibig), fields = word(e0, 4, ibig);
    std::vector<std::pair<char, int>> desc;
    int length = 0;
    for (uint32_t i = 0; i < fields; ++i) {
        // A descriptor is a letter and a width in bytes, and the widths add up to the record
        // length. Seven fields of 2, 1, 3, 1, 1, 2 and 1 bytes make 11, so the first record starts
        // at 6 + 14 = 20 and the second at 31.
        desc.push_back({(char)e0[6 + 2 * i], e0[7 + 2 * i]});
        length += e0[7 + 2 * i];
    }
    for (uint32_t r = 0; r < records; ++r) {
        size_t p = 6 + 2 * (size_t)fields + (size_t)length * r;
        std::map<char, uint32_t> v;
        for (const auto &[letter, width] : desc) {
            uint32_t x = 0;
            // Field bytes are joined high byte first, whatever ibig says. A letter that is not
            // kept, such as X, must still be read so that p reaches the next field.
            for (int k = 0; k < width; ++k) x = x << 8 | e0[p++];
            v[letter] = x;
        }
        // A letter the descriptor leaves out comes back as 0, because operator[] creates the
        // missing map entry.
        g->records.push_back({(int)(v['T'] & 0xFF), (int)(v['I'] & 0xFF), (int)(v['D'] & 0xFF),
                              (int)(v['S'] & 0xFF), (int)(v['P'] & 0xFFFF), (int)(v['F'] & 0xFF),
                              (int)(v['G'] & 0xFF)});
    }
    return true;
}

// Nibble k: the high nibble of byte k / 2 when k is even.
struct NibbleReader {
    const std::vector<uint8_t> &e;
    // Counts nibbles, not bytes, so the decoders that start at 8 skip a four-byte header.
    size_t k;
    bool get(uint32_t *n) {
        if (k / 2 >= e.size()) return false;
        *n = k % 2 == 0 ? e[k / 2] >> 4 : e[k / 2] & 15;
        ++k;
        return true;
    }
    bool byte(uint32_t *b) {
        uint32_t hi, lo;
        if (!get(&hi) || !get(&lo)) return false;
        *b = hi << 4 | lo;
        return true;
    }
    // Lengths come in three forms. A nibble of 0 to 14 means 2 to 16; 15 and a byte below 255 mean
    // 17 to 271; 15, 255 and two more bytes give the length itself, high byte first. So 15, 0 is
    // 17 and 15, 255, 1, 16 is 272. A length of zero is refused, as it would move no pixel
    // forward.
    bool run(uint32_t *len) {
        uint32_t n, b, hi, lo;
        if (!get(&n)) return false;
        if (n < 15) return *len = n + 2, true;
        if (!byte(&b)) return false;
        if (b < 255) return *len = b + 17, true;
        if (!byte(&hi) || !byte(&lo)) return false;
        *len = hi << 8 | lo;
        return *len != 0;
    }
};

// IMG3 (with `base` an overlay: five colours, copy op 5 from the base).
std::vector<uint8_t> decode_img3(const std::vector<uint8_t> &e, int w, int h,
                                 const std::vector<uint8_t> *base) {
    // An overlay gives up the sixth colour because op 5 then means a copy from the base.
    const int colours = base ? 5 : 6;
    NibbleReader r{e, 8};
    uint32_t c[6] = {};
    // The result can be ignored: in an entry that ends here, the first code read below fails and
    // the picture comes back empty.
    for (int i = 0; i < colours; ++i) r.get(&c[i]);
    std::vector<uint8_t> out((size_t)w * (size_t)h, 0);
    size_t at = 0;
    while (at < out.size()) {
        uint32_t code, colour = 0, len = 1;
        if (!r.get(&code)) return {};
        // The low three bits choose the operation and bit 3 says that a run length follows. For op
        // 7 the colour nibble comes before the length, so the nibbles F, 9, 3 mean five pixels of
        // colour 9.
        const uint32_t op = code & 7;
        if (op == 7 && !r.get(&colour)) return {};
        if ((code & 8) && !r.run(&len)) return {};
        // The run is cut at the end of the picture. Copying pixel by pixel lets an op 6 run longer
        // than a row repeat what it has just written. In the first row there is nothing above, and
        // 0xEE, which no 4-bit pixel can equal, makes the comparison fail.
        for (uint32_t i = 0; i < len && at < out.size(); ++i, ++at) {
            if (op == 6)
                out[at] = at >= (size_t)w ? out[at - (size_t)w] : 0xEE;
            else if (op == 5 && base)
                out[at] = (*base)[at];
            else
                out[at] = (uint8_t)(op == 7 ? colour : c[op]);
        }
    }
    return out;
}

// Works on byte pixels, with the mode at byte 6 and the data from byte 8. Modes 2 and 3 share one
// loop and differ only in how a back reference splits its 16 bits. An empty result means a bad
// reference or code.
std::vector<uint8_t> decode_img9(const std::vector<uint8_t> &e, size_t n) {
    std::vector<uint8_t> out;
    const int mode = e[6];
    size_t p = 8;
    if (mode == 2 || mode == 3) {
        while (out.size() < n && p < e.size()) {
            const uint8_t flags = e[p++];
            for (int bit = 0; bit < 8 && out.size() < n && p < e.size(); ++bit) {
                // Flag bits are used from the lowest up: a set bit is one literal byte, a clear
                // one a two-byte reference.
                if (flags >> bit & 1) {
                    out.push_back(e[p++]);
                    continue;
                }
                const uint8_t b0 = e[p], b1 = e[p + 1];
                p += 2;
                // Mode 2 has 12 bits of distance and lengths 3 to 18; mode 3 has 11 bits and
                // lengths 3 to 34. The bytes 25 01 mean distance 18, length 8 in mode 2 and
                // distance 9, length 8 in mode 3.
                const size_t dist = mode == 2 ? b1 * 16u + (b0 >> 4) : b1 * 8u + (b0 >> 5);
                const size_t len = mode == 2 ? (b0 & 15u) + 3 : (b0 & 31u) + 3;
                if (dist == 0 || dist > out.size()) return {};
                // One byte at a time, since a reference may overlap its own output: distance 1
                // repeats the last byte. The copy isn't cut at n, so a writer that overshoots
                // shows up as a size mismatch.
                for (size_t i = 0; i < len; ++i) out.push_back(out[out.size() - dist]);
            }
        }
        return out;
    }
    // Mode 1: 9-bit literal codes (the writer clears before the width grows),
    // eight a 9-byte group, then the 0x90 run stage.
    std::vector<uint8_t> bytes;
    bool skip_rest = false;
    // Only whole nine-byte groups are read, so the last codes count only if their group is filled
    // up.
    for (; p + 9 <= e.size(); p += 9) {
        skip_rest = false;
        for (int c = 0; c < 8 && !skip_rest; ++c) {
            uint32_t code = 0;
            for (int b = 0; b < 9; ++b) {
                // Codes are packed from the lowest bit up: code 1 starts at bit 9 of the group,
                // which is bit 1 of byte 1.
                const size_t bit = (size_t)c * 9 + (size_t)b;
                code |= (uint32_t)(e[p + bit / 8] >> (bit % 8) & 1) << b;
            }
            // Code 256 drops the rest of its group, and reading goes on at the next nine bytes.
            // Codes above 256 would need a dictionary, which this reader doesn't keep, so they
            // fail the decode.
            if (code == 256)
                skip_rest = true;
            else if (code > 255)
                return {};
            else
                bytes.push_back((uint8_t)code);
        }
    }
    // Stopping at n leaves out any filler codes at the end of the last group.
    for (size_t i = 0; i < bytes.size() && out.size() < n; ++i) {
        if (bytes[i] != 0x90) {
            out.push_back(bytes[i]);
        } else if (bytes[i + 1] == 0) {
            out.push_back(0x90);
            ++i;
        } else {
            // The count includes the byte already written, so the loop starts at 1: 41 90 04 gives
            // four bytes of 0x41. A count of 0 is the escape for a plain 0x90.
            for (int k = 1; k < bytes[i + 1]; ++k) out.push_back(out.back());
            ++i;
        }
    }
    return out;
}

// Each step is an operation nibble, a colour nibble and then, for ops 8 and 12, a count of one or
// two bytes stored less one. Ops 0 to 7 mean 1 to 8 pixels. A step takes 2, 4 or 6 nibbles, so a
// stream can end on a byte boundary without filler. *ends_exactly is set only when the decode
// succeeds.
std::vector<uint8_t> decode_img2(const std::vector<uint8_t> &e, int w, int h, bool *ends_exactly) {
    NibbleReader r{e, 8};
    std::vector<uint8_t> out;
    const size_t n = (size_t)w * (size_t)h;
    while (out.size() < n) {
        uint32_t op, c, len = 0, hi, lo;
        if (!r.get(&op) || !r.get(&c)) return {};
        if (op <= 7)
            len = op + 1;
        else if (op == 8 && r.byte(&len))
            len += 1;
        else if (op == 12 && r.byte(&hi) && r.byte(&lo))
            len = (hi << 8 | lo) + 1;
        else
            return {};
        // The run isn't cut at the picture's end, so one that is too long makes the result larger
        // than the expected pixels.
        out.insert(out.end(), len, (uint8_t)c);
    }
    *ends_exactly = r.k == 2 * e.size();
    return out;
}

// Fixed pixels below `colours`: an uneven mix that gives few runs, with the first third
// overwritten by runs of 40, so an encoder meets both. At i = 10 the mix is 1 + 7 + 3 = 11.
std::vector<uint8_t> pattern(int w, int h, int colours) {
    std::vector<uint8_t> p((size_t)w * (size_t)h);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = (uint8_t)((i / 7 + i * i / 13 + (i % 5 == 0 ? 3 : 0)) % colours);
    for (size_t i = 0; i < p.size() / 3; ++i)
        p[i] = (uint8_t)((i / 40) % colours);  // long runs too
    return p;
}

TEST(Tk2GraphicsWriter, TheFileHasItsBandItsEntryTableAndItsTypedIndex) {
    for (auto [version, big] :
         {std::pair{5, false}, std::pair{5, true}, std::pair{4, false}, std::pair{4, true}}) {
        SCOPED_TRACE(testing::Message() << "version " << version << (big ? " big" : " little"));
        Tk2GraphicsWriter g(version, big);
        // X is a field this reader doesn't keep, and F is left out, so the records decode
        // correctly only if the descriptor is followed.
        g.set_fields({{'T', 2}, {'I', 1}, {'X', 3}, {'D', 1}, {'S', 1}, {'P', 2}, {'G', 1}});
        g.set_global_flags(8);
        g.add_word(14, 2, 15, 0x1234);
        // The two signed offsets share one data word, the first in the high byte: -3 is 0xFD and 4
        // is 0x04, which gives the 0xFD04 expected below.
        g.add_offset(9, 1, 253, -3, 4);
        const uint16_t text = g.add({5, 1, 5, 0}, {'A', 0}, 0, 7);
        const std::vector<uint8_t> f = g.bytes();
        Gdat d;
        ASSERT_TRUE(read_gdat(f, &d));
        EXPECT_EQ(d.big, big);
        EXPECT_EQ(d.version, version);
        // Version 5 must lie within 8 to 10 MiB and version 4 within 2 to 4 MiB, although the
        // content is only a few bytes.
        if (version == 5) {
            EXPECT_GE(f.size(), 8388608u);
            EXPECT_LE(f.size(), 10485760u);
        } else {
            EXPECT_GE(f.size(), 2097152u);
            EXPECT_LE(f.size(), 4194304u);
        }
        ASSERT_EQ(d.records.size(), 4u);
        EXPECT_EQ(d.records[0].type, 11);  // the flags first
        EXPECT_EQ(d.records[0].data, 8);
        EXPECT_EQ(d.records[1].data, 0x1234);
        EXPECT_EQ(d.records[2].data, 0xFD04);
        EXPECT_EQ(d.records[3].data, text);
        EXPECT_EQ(d.records[3].g, 7);
        EXPECT_EQ(d.entries[text], (std::vector<uint8_t>{'A', 0}));
    }
}

TEST(Tk2GraphicsWriter, EveryPictureEncodingDecodesToItsPixels) {
    for (auto [w, h] : {std::pair{5, 3}, std::pair{16, 9}, std::pair{64, 40}, std::pair{320, 60}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // The nibble encodings can hold only 16 colours; IMG9 stores whole bytes and gets the full
        // range.
        const std::vector<uint8_t> p16 = pattern(w, h, 16), p256 = pattern(w, h, 256);
        EXPECT_EQ(decode_img3(Tk2GraphicsWriter::encode_img3(w, h, p16, {}, false), w, h, nullptr),
                  p16);
        EXPECT_EQ(decode_img3(Tk2GraphicsWriter::encode_img3(w, h, p16, {}, true), w, h, nullptr),
                  p16);
        for (int mode : {1, 2, 3}) {
            SCOPED_TRACE(mode);
            const std::vector<uint8_t> e = Tk2GraphicsWriter::encode_img9(w, h, p256, mode, false);
            EXPECT_EQ(word(e, 2, false) >> 10, 31u) << "the IMG9 format field";
            EXPECT_EQ(decode_img9(e, p256.size()), p256);
        }
        // Reset for each size, because decode_img2 leaves it alone when it fails.
        bool exact = false;
        const std::vector<uint8_t> img2 = Tk2GraphicsWriter::encode_img2(w, h, p16);
        EXPECT_EQ(decode_img2(img2, w, h, &exact), p16);
        EXPECT_TRUE(exact) << "the stream ends where the entry does";
    }
    // A picture of 0x90 bytes and runs goes through mode 1's run stage.
    std::vector<uint8_t> escapes(600, 0x90);
    // The start mixes 0x41 with pairs of 0x90. From index 199 on there are 401 bytes of 0x90 in a
    // row, more than one count byte can cover.
    for (size_t i = 0; i < 200; ++i) escapes[i] = (uint8_t)(i % 3 ? 0x90 : 0x41);
    EXPECT_EQ(
        decode_img9(Tk2GraphicsWriter::encode_img9(30, 20, escapes, 1, false), escapes.size()),
        escapes);
}

TEST(Tk2GraphicsWriter, StoredPicturesOverlaysAndTheOverlayTable) {
    Tk2GraphicsWriter g(5, false);
    const std::vector<uint8_t> p8 = pattern(10, 4, 256), p16 = pattern(10, 4, 16);
    std::vector<uint8_t> map(16);
    // Values from 100 up can't be mistaken for the 4-bit pixels stored before the map.
    for (int i = 0; i < 16; ++i) map[(size_t)i] = (uint8_t)(100 + i);
    const uint16_t e8 = g.add_image8(1, 1, 1, 10, 4, p8);
    const uint16_t e4 = g.add_image4(1, 2, 1, 10, 4, p16, map);
    std::vector<uint8_t> over = p16;
    // 0xFF marks a pixel to be taken from the base. It is free for this because the picture's own
    // values stay below 16.
    for (size_t i = 0; i < over.size(); i += 2) over[i] = 0xFF;
    const uint16_t eo = g.add_img3_overlay(1, 3, 1, 10, 4, over, e4, map);
    Gdat d;
    ASSERT_TRUE(read_gdat(g.bytes(), &d));
    const std::vector<uint8_t> &a = d.entries[e8], &b = d.entries[e4], &o = d.entries[eo];
    EXPECT_EQ(word(a, 2, false), 4u | 0x8000u);
    EXPECT_EQ(word(a, 4, false), 8u);
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + 10, a.end()), p8);
    EXPECT_EQ(word(b, 4, false), 4u);
    // Here the left pixel is in the high nibble, the reverse of the FM Towns picture tested
    // further down. Forty pixels take 20 bytes after the 10-byte header, and the 16-byte colour
    // map closes the entry.
    for (size_t i = 0; i < p16.size(); ++i) {
        EXPECT_EQ(i % 2 == 0 ? b[10 + i / 2] >> 4 : b[10 + i / 2] & 15, p16[i]) << i;
    }
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 16, b.end()), map);
    EXPECT_EQ(std::vector<uint8_t>(o.end() - 16, o.end()), map);
    std::vector<uint8_t> expect = over;
    for (size_t i = 0; i < expect.size(); ++i) {
        if (expect[i] == 0xFF) expect[i] = p16[i];
    }
    EXPECT_EQ(decode_img3(o, 10, 4, &p16), expect);
    // The overlay table: (0, 0, 8, 0), pairs of (overlay, base).
    bool listed = false;
    for (const auto &r : d.records) {
        if (r.category == 0 && r.index == 0 && r.type == 8 && r.sub == 0) {
            listed = true;
            EXPECT_EQ(d.entries[(size_t)r.data],
                      (std::vector<uint8_t>{(uint8_t)eo, (uint8_t)(eo >> 8), (uint8_t)e4,
                                            (uint8_t)(e4 >> 8)}));
        }
    }
    EXPECT_TRUE(listed);
}

TEST(Tk2GraphicsWriter, FmTownsPicturesPalettesAndScrambledTexts) {
    Tk2GraphicsWriter g(4, false);
    g.set_global_flags(8);
    const std::vector<uint8_t> p = pattern(21, 3, 16);
    const uint16_t e6 = g.add_img6(2, 1, 1, 21, 3, p);
    std::vector<uint8_t> rgb(48);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = (uint8_t)(i * 5);
    g.add_palette16(1, 0, rgb, 6);
    g.add_text(3, 0, 1, "MV05", true);
    g.add_text(3, 0, 2, "NAME");
    Gdat d;
    ASSERT_TRUE(read_gdat(g.bytes(), &d));
    const std::vector<uint8_t> &e = d.entries[e6];
    EXPECT_EQ(e[0] | (e[1] & 3) << 8, 21);
    EXPECT_EQ(e[2] | (e[3] & 3) << 8, 3);
    EXPECT_EQ(e[3] & 0xFE, 0x80);
    // Rows are padded on their own, so the entry is 8 + 3 * 16 = 56 bytes and a pixel is found by
    // row first, then by x / 2.
    const size_t row = 16;  // 11 bytes rounded up to 16
    ASSERT_EQ(e.size(), 8 + row * 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 21; ++x) {
            const uint8_t b = e[8 + row * (size_t)y + (size_t)x / 2];
            EXPECT_EQ(x % 2 == 0 ? b & 15 : b >> 4, p[(size_t)y * 21 + (size_t)x]);
        }
    }
    // Records keep the order of the calls: flags 0, picture 1, palette 2, then the two texts 3 and
    // 4.
    const std::vector<uint8_t> &palette = d.entries[d.records[2].data];
    // 384 is 6 levels of 16 colours at 4 bytes each. Red is at byte 1 of a colour and green at
    // byte 2, so colour 5's green is at 22 and comes from rgb[5 * 3 + 1], which is 80.
    ASSERT_EQ(palette.size(), 384u);
    EXPECT_EQ(palette[1], 0);
    EXPECT_EQ(palette[4 * 5 + 2], rgb[16]);  // colour 5's green at level 0
    const std::vector<uint8_t> &scrambled = d.entries[d.records[3].data];
    std::string plain;
    // The key changes with the position: 'M' is 77 and is stored as 255 - 0 - 77 = 178, 'V' is 86
    // and is stored as 255 - 1 - 86 = 168. The closing zero is scrambled too, hence the five-byte
    // comparison.
    for (size_t k = 0; k < scrambled.size(); ++k) plain += (char)(uint8_t)(255 - k - scrambled[k]);
    EXPECT_EQ(plain, std::string("MV05", 5));
    EXPECT_EQ(d.entries[d.records[4].data], (std::vector<uint8_t>{'N', 'A', 'M', 'E', 0}));
}

// ------------------------------------------------------------ dungeon

TEST(Tk2DungeonWriter, TheThreeLayoutsKeepTheirHeadersAndTables) {
    gktest::Tk2DungeonWriter w;
    const int m0 = w.add_map({.width = 3, .height = 2, .origin_x = 1, .origin_y = 2});
    const int m1 = w.add_map({.width = 2, .height = 2, .level = 1});
    w.set_square(m0, 1, 0, gktest::kTk2Floor);
    w.set_square(m1, 0, 1, gktest::kTk2Door, 3);
    const uint16_t door = w.add_record(0, {0x0003});
    const uint16_t item = w.add_record(5, {7});
    w.place(door, m1, 0, 1);
    // The order matters: the door comes first in the square's list and the item is linked behind
    // it. The last argument goes into the top two bits of the reference.
    w.place(item, m1, 0, 1, 2);
    const uint16_t coin = w.add_record(10, {1});
    w.place(coin, m0, 1, 0, 1);
    w.add_text("HI");
    w.set_party(1, 0, 2);
    w.set_spare_things(2);
    w.set_extension_block_size(1);
    // Plain: counts at 12, tables right after the descriptors, map data
    // right after the records.
    const std::vector<uint8_t> plain = w.bytes(gktest::Tk2DungeonLayout::Plain);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain[4], 2);
    EXPECT_EQ(gktest::get_le16(plain, 10), 4u);  // two marked squares, two spare
    EXPECT_EQ(gktest::get_le16(plain, 8), (2u << 10) | 1u);
    // 44 bytes of header and two 16-byte descriptors put the column table at 76. It has one word
    // for each of the 3 + 2 columns, so the thing list starts at 86.
    const size_t columns = 44 + 32, list = columns + 2 * 5;
    EXPECT_EQ(gktest::get_le16(plain, columns + 2 * 3), 1u)
        << "map 1's first column starts after map 0's entry";
    EXPECT_EQ(gktest::get_le16(plain, list), coin | 1u << 14);
    EXPECT_EQ(gktest::get_le16(plain, list + 2), door);
    EXPECT_EQ(gktest::get_le16(plain, list + 4), 0xFFFFu);
    // Four list words put the text at 94, its single word puts the records at 96, and three
    // records of 4 bytes put the map data at 108.
    const size_t text = list + 8, records = text + 2;
    EXPECT_EQ(gktest::get_le16(plain, text), (7u << 10) | (8u << 5) | 31u);
    EXPECT_EQ(gktest::get_le16(plain, records), item | 2u << 14) << "the door's next link";
    const size_t data = records + 4 + 4 + 4;
    EXPECT_EQ(plain.size(), data + 6 + 4);
    // Squares are stored column by column, so (1, 0) in a map two high is byte 1 * 2 + 0. The top
    // three bits are the square's type, 0x10 says it holds records and the low bits are its state.
    EXPECT_EQ(plain[data + 2], 0x30) << "map 0 (1, 0): floor holding records";
    EXPECT_EQ(plain[data + 6 + 1], 0x93) << "map 1 (0, 1): door in state 3 holding records";

    // Big-endian 0x3093: the same tables in the other order, the extension
    // block between the records and the map data.
    const std::vector<uint8_t> be = w.bytes(gktest::Tk2DungeonLayout::BigEndian, 0x3093);
    // The one byte more is the extension block, which the plain layout doesn't write.
    ASSERT_EQ(be.size(), plain.size() + 1);
    EXPECT_EQ(be[2], 0x30);
    EXPECT_EQ(be[3], 0x93);
    EXPECT_EQ((uint32_t)be[list] << 8 | be[list + 1], coin | 1u << 14);
    // 0x313B: map data right after the records, 12,605 bytes to the end.
    const std::vector<uint8_t> b3 = w.bytes(gktest::Tk2DungeonLayout::BigEndian, 0x313B);
    EXPECT_EQ(b3.size(), data + 12605);

    // G1: the start square is the thing-list count, in world coordinates:
    // (1, 0) of map 0 is (2, 2) after its origin.
    std::string why;
    // The facing sits above the coordinates in the same word, so it must be 0 here: (2, 2) gives 2
    // * 32 + 2 = 66 list entries, and facing 2 would add 2048.
    w.set_party(1, 0, 0);
    const std::vector<uint8_t> g1b = w.bytes(gktest::Tk2DungeonLayout::G1, 0, &why);
    ASSERT_FALSE(g1b.empty()) << why;
    EXPECT_EQ(g1b[2], 0x47);
    EXPECT_EQ(g1b[3], 0x31);
    EXPECT_EQ(gktest::get_le16(g1b, 4), 44u);
    EXPECT_EQ(g1b[6], 2);
    EXPECT_EQ(gktest::get_le16(g1b, 10), (2u << 5) | 2u);
    EXPECT_EQ(gktest::get_le16(g1b, 44), 0u) << "clouds count = map 0's square offset";
    EXPECT_EQ(gktest::get_le16(g1b, 300 + 32 + 2 * 5), coin | 1u << 14);
    // The 66 is that list count. The rest is 5 column words, 1 text word, 12 bytes of records, 1
    // of extension and 10 of map data.
    EXPECT_EQ(g1b.size(), 300 + 32 + 2 * (5 + 66 + 1) + 12 + 1 + 10);

    // A start square whose word is below the marked squares cannot be.
    gktest::Tk2DungeonWriter small;
    // One marked square needs at least one list entry, but a start at (0, 0) facing 0 gives a
    // count of 0. The refusal is an empty result with the reason in why.
    small.add_map({.width = 2, .height = 2});
    small.place(small.add_record(2, {0}), 0, 0, 0);
    small.set_party(0, 0, 0);
    EXPECT_TRUE(small.bytes(gktest::Tk2DungeonLayout::G1, 0, &why).empty());
    EXPECT_NE(why.find("below the marked"), std::string::npos) << why;
}

TEST(Tk2DungeonWriter, ContentALayoutCannotHoldIsRefused) {
    gktest::Tk2DungeonWriter w;
    w.add_map({.width = 2, .height = 2, .wall_ornaments = {1}});
    w.place(w.add_record(2, {0}), 0, 0, 0);
    std::string why;
    EXPECT_TRUE(w.bytes(gktest::Tk2DungeonLayout::BigEndian, 0x3094, &why).empty());
    EXPECT_NE(why.find("ornament"), std::string::npos) << why;
    EXPECT_FALSE(w.bytes(gktest::Tk2DungeonLayout::Plain).empty())
        << "the plain layout ignores bytes after the maps";
    EXPECT_TRUE(w.bytes(gktest::Tk2DungeonLayout::BigEndian, 0x1234, &why).empty());
    // A reference holds the record type from bit 10 up and the index within that type below it.
    const uint16_t ext = w.add_extension_record(3, {1});
    EXPECT_EQ(ext, (3u << 10) | 0u);
    EXPECT_EQ(w.add_record(3, {1}), 0xFFFF)
        << "the table is closed once extension records follow it";
    EXPECT_EQ(w.add_extension_record(5, {1}), 0xFFFF);
    EXPECT_EQ(w.add_text("lower"), 0xFFFF);
    // A width of 33 would need x = 32, more than the five bits that x has in the start word.
    // Refused maps return -1, refused records and texts 0xFFFF.
    EXPECT_EQ(w.add_map({.width = 33}), -1);
}

// ------------------------------------------------------------ SUPPRESS

TEST(Tk2SaveBuilder, TheWriterAndTheProgramsReaderAgree) {
    // Only bits set in the mask are stored, highest first: 1010 from 0xAB, none from 0xCD, and the
    // two ends of 0x81. That is six bits a write.
    const uint8_t mask[3] = {0xF0, 0x00, 0x81};
    const uint8_t value[3] = {0xAB, 0xCD, 0x81};
    gktest::Tk2SuppressWriter w;
    w.write(value, mask, 3);
    w.write(value, mask, 3);
    EXPECT_EQ(w.bit_count(), 12u);
    const std::vector<uint8_t> s = w.bytes();
    EXPECT_EQ(s, (std::vector<uint8_t>{0xAE, 0xB0}));  // 101011 twice, padded
    Tk2SuppressReader r;
    tk2_suppress_reader_init(&r, s.data(), s.size());
    uint8_t out[3];
    // The second read starts at bit 6 of the first byte, so the reader must keep its bit position
    // between calls. Bits outside the mask come back as 0, which turns 0xAB into 0xA0.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(tk2_suppress_reader_read(&r, mask, 3, out, 0), 0);
        EXPECT_EQ(out[0], 0xA0);
        EXPECT_EQ(out[1], 0x00);
        EXPECT_EQ(out[2], 0x81);
    }
    gktest::Tk2SaveBuilder b;
    b.name = "SLOT";
    b.prefix = {1, 2, 3};
    const std::vector<uint8_t> f = b.file();
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(std::string(f.begin() + 2, f.begin() + 7), std::string("SLOT\0", 5));
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 42, f.begin() + 45), b.prefix);
}

}  // namespace
