/*
 * Builds small graphics files in memory with the test writer, loads them and checks what the
 * picture calls answer: pixels, sizes, formats, failure stages and receipts. Most tests add
 * entries to a writer, hand it to a holder that initialises and later frees the loader, then ask
 * by category, index and sub. Where an exact byte matters, the entry is built by hand and given
 * straight to a decoder with its length and size. The failure stage is state kept between calls,
 * so the order of the checks on it matters. Returned pixels belong to the caller and are released
 * through the library.
 */
#include "tk2/data/tk2_v1_gdat_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tk2_graphics_writer.h"

using gktest::Tk2GraphicsWriter;

namespace {

// Keeps a graphics file and its loader together for one test. The loader is initialised with a
// pointer to the bytes, so they are declared first: they exist before the loader is set up and
// outlive its release in the destructor.
struct Loaded {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loaded(const Tk2GraphicsWriter &g) : bytes(g.bytes()) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loaded() { tk2_v1_asset_loader_free(&l); }
};

// Pixels with runs and steps, so every code of the compressors is used.
std::vector<uint8_t> pattern(int w, int h, int colours, int seed) {
    // On row 0 the x * y term is zero, so values come in runs of three; lower rows break the runs
    // up. For pattern(8, 4, 16, 8) pixels 0 to 2 are 8 * 37 % 16 = 8 and pixel 3 is 9 * 37 % 16 =
    // 13. The last modulo keeps values below the colour count, which the four-bit encodings need.
    std::vector<uint8_t> px((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px[(size_t)y * w + x] = (uint8_t)(((x / 3 + (y / 2) * 7 + seed) * 37 + (x * y) % 5) % colours);
    return px;
}

// A colour map that sends i to i, for pictures whose map is not what the test is about.
std::vector<uint8_t> identity16() {
    std::vector<uint8_t> m(16);
    for (int i = 0; i < 16; i++) m[(size_t)i] = (uint8_t)i;
    return m;
}

// Copies a loaded picture into a vector and gives the library's buffer back, so the tests can
// compare by value. An empty result stands for a failed load. The size comes from the w and h the
// call has just written, one byte per pixel.
std::vector<uint8_t> picture(const Tk2GdatLoader &l, int category, int index, int sub, int *w,
                             int *h, int *format) {
    uint8_t *p = tk2_v1_asset_load_image_field(&l, category, index, sub, w, h, format);
    if (!p) return {};
    std::vector<uint8_t> v(p, p + (size_t)*w * *h);
    tk2_v1_asset_free_pixels(p);
    return v;
}

// The first four bytes of a picture entry: width low byte first, then the height, whose bits from
// 8 up share the last byte with the field above them. header(5, 1, 31) gives 5, 0, 1, 0x7C. The
// height must stay below 1024 or it would run into the field.
std::vector<uint8_t> header(int w, int h, int field) {
    return {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)((h >> 8) | (field << 2))};
}

}  // namespace

// Writes one picture per encoding and loads it again by key. Even and odd widths are paired
// because an odd width leaves half a byte at the end of a four-bit row, and the pairs written for
// version 5 also switch the byte order.
TEST(Tk2GdatImage, EveryEncodingRoundTripsThroughTheImageLoad) {
    struct Case {
        const char *name;
        int version;
        bool big;
        int encoding;  // 8, 4 (padded rows), 3, 91-93, 6, 2
        int w, h;
        // The format the load reports, which need not be the encoding's number: the three IMG9
        // modes report 9, while IMG6 and IMG2 report 4.
        int format;
    } cases[] = {
        {"8-bit even", 5, false, 8, 8, 4, 8},   {"8-bit odd", 5, true, 8, 7, 5, 8},
        {"4-bit even", 5, false, 4, 8, 4, 4},   {"4-bit odd", 5, true, 4, 7, 5, 4},
        {"IMG3 even", 5, false, 3, 40, 12, 3},  {"IMG3 odd", 5, true, 3, 5, 6, 3},
        {"IMG9 mode 1", 5, false, 91, 64, 30, 9}, {"IMG9 mode 1 odd", 5, true, 91, 33, 9, 9},
        {"IMG9 mode 2", 5, false, 92, 64, 30, 9}, {"IMG9 mode 2 odd", 5, true, 92, 33, 9, 9},
        {"IMG9 mode 3", 5, false, 93, 64, 30, 9}, {"IMG9 mode 3 odd", 5, true, 93, 33, 9, 9},
        {"IMG6 even", 4, false, 6, 40, 12, 4},  {"IMG6 odd", 4, true, 6, 33, 5, 4},
        {"IMG2 even", 4, false, 2, 40, 12, 4},  {"IMG2 odd", 4, true, 2, 33, 5, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2GraphicsWriter g(c.version, c.big);
        // Encodings numbered 8 and 91 to 93 hold whole bytes and get 256 colours; the others hold
        // four-bit pixels and must stay below 16. The width serves as the seed, so the cases
        // differ in content too.
        const std::vector<uint8_t> px = pattern(c.w, c.h, c.encoding >= 8 ? 256 : 16, c.w);
        switch (c.encoding) {
        case 8: g.add_image8(9, 1, 1, c.w, c.h, px); break;
        case 4: g.add_image4(9, 1, 1, c.w, c.h, px, identity16(), true); break;
        case 3: g.add_img3(9, 1, 1, c.w, c.h, px, identity16()); break;
        case 6: g.add_img6(9, 1, 1, c.w, c.h, px); break;
        case 2: g.add_img2(9, 1, 1, c.w, c.h, px); break;
        // 91, 92 and 93 become IMG9 modes 1, 2 and 3.
        default: g.add_img9(9, 1, 1, c.w, c.h, px, c.encoding - 90); break;
        }
        Loaded f(g);
        int w = 0, h = 0, format = 0;
        EXPECT_EQ(picture(f.l, 9, 1, 1, &w, &h, &format), px);
        // Read after the load, so it also shows that a successful load leaves stage 0.
        EXPECT_EQ(tk2_v1_asset_last_image_decode_failure_stage(), 0);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(format, c.format);
    }
}

TEST(Tk2GdatImage, OddWidthFourBitRowsStartOnWholeBytes) {
    // Written with padded rows the picture comes back whole; written with
    // the nibbles running on, the second row does not begin with the first
    // row's last pixel.
    const std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    Tk2GraphicsWriter g(5, false);
    // The same 15 pixels go in under subs 1 and 2; the last argument, padded rows or not, is the
    // one difference.
    g.add_image4(9, 1, 1, 5, 3, px, identity16(), true);
    g.add_image4(9, 1, 2, 5, 3, px, identity16(), false);
    Loaded f(g);
    int w, h, format;
    EXPECT_EQ(picture(f.l, 9, 1, 1, &w, &h, &format), px);
    std::vector<uint8_t> run_on = picture(f.l, 9, 1, 2, &w, &h, &format);
    // A fatal check, because the lines below index into the vector.
    ASSERT_EQ(run_on.size(), 15u);
    EXPECT_EQ(std::vector<uint8_t>(run_on.begin(), run_on.begin() + 5),
              (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // Five four-bit pixels take two and a half bytes, so the decoder looks for row 1 at byte 3. In
    // the run-on layout bytes 0 to 2 already hold six pixels, so byte 3 begins with the seventh,
    // value 7, where a padded picture would give 6.
    EXPECT_EQ(run_on[5], 7);  // byte 3's low nibble: pixel 6 of the run-on layout

    // However small the picture, 25 bytes are too few.
    std::vector<uint8_t> e = header(1, 1, 32);
    e.resize(25, 0);
    e[4] = 4;
    EXPECT_EQ(tk2_decode_uncompressed_image(e.data(), e.size(), 1, 1, 4, nullptr), nullptr);
    // With a 26th byte the same call succeeds, which pins the limit from both sides.
    e.push_back(0);
    uint8_t *p = tk2_decode_uncompressed_image(e.data(), e.size(), 1, 1, 4, nullptr);
    EXPECT_NE(p, nullptr);
    tk2_v1_asset_free_pixels(p);
}

// Overlays name another entry as their base and show it wherever their own pixel is 0xFF. Checks
// one overlay, an overlay on that overlay, and a pair whose bases form a circle.
TEST(Tk2GdatImage, OverlaysOnOverlaysAndLoops) {
    Tk2GraphicsWriter g(5, false);
    const std::vector<uint8_t> base = pattern(24, 10, 16, 1);
    // The writer returns the number of the entry it added, and an overlay uses that number to name
    // its base.
    const uint16_t b = g.add_img3(14, 1, 1, 24, 10, base, identity16());
    std::vector<uint8_t> o1 = pattern(24, 10, 16, 2), o2 = pattern(20, 8, 16, 3);
    // Punches holes: every third pixel of the first overlay and every second of the next become
    // 0xFF. The pattern itself stays below 16, so it cannot produce a hole by accident.
    for (size_t i = 0; i < o1.size(); i += 3) o1[i] = 0xFF;
    for (size_t i = 0; i < o2.size(); i += 2) o2[i] = 0xFF;
    const uint16_t e1 = g.add_img3_overlay(14, 1, 2, 24, 10, o1, b, identity16());
    g.add_img3_overlay(14, 1, 3, 20, 8, o2, e1, identity16());
    // Two overlays each on the other.
    const uint16_t first = (uint16_t)g.entry_count();
    // The entry count before an addition is the number the next entry gets. This overlay therefore
    // names the one added after it, and that one names this one back.
    g.add_img3_overlay(14, 2, 1, 8, 4, pattern(8, 4, 16, 4), (uint16_t)(first + 1), identity16());
    g.add_img3_overlay(14, 2, 2, 8, 4, pattern(8, 4, 16, 5), first, identity16());
    Loaded f(g);

    // The expected pictures are worked out here without the decoder. For the second one, pixel 20
    // starts row 1 of a picture 20 wide, but it is taken from want1[20], which is column 20 of row
    // 0 in the picture 24 wide.
    std::vector<uint8_t> want1 = o1, want2(o2.size());
    for (size_t i = 0; i < want1.size(); i++)
        if (want1[i] == 0xFF) want1[i] = base[i];
    // The overlay on an overlay is laid over the first overlay's pixels at
    // the same positions (stride of its own width).
    for (size_t i = 0; i < want2.size(); i++) want2[i] = o2[i] == 0xFF ? want1[i] : o2[i];
    int w, h, format;
    EXPECT_EQ(picture(f.l, 14, 1, 2, &w, &h, &format), want1);
    EXPECT_EQ(format, 3);
    EXPECT_EQ(picture(f.l, 14, 1, 3, &w, &h, &format), want2);
    EXPECT_EQ(w, 20);
    // Following the bases would not end here, so the load has to give up: no pixels, stage 12 and
    // a width set back to 0.
    EXPECT_TRUE(picture(f.l, 14, 2, 1, &w, &h, &format).empty());
    EXPECT_EQ(tk2_v1_asset_last_image_decode_failure_stage(), 12);
    EXPECT_EQ(w, 0);
    // A key with no picture leaves the stage as it was.
    EXPECT_TRUE(picture(f.l, 14, 9, 9, &w, &h, &format).empty());
    EXPECT_EQ(tk2_v1_asset_last_image_decode_failure_stage(), 12);
}

// Drives the IMG3 decoder with hand-made nibble streams, then the reader of run lengths by itself.
// The expected stages depend on who is called: the decoder leaves its own number, and a load
// through the key replaces it.
TEST(Tk2GdatImage, Img3RowsRunsAndFailures) {
    // Colours c0..c5 = 1..6; the stream starts at byte 7's high nibble.
    auto img3 = [](int w, int h, std::vector<uint8_t> stream) {
        // Four header bytes and three bytes of packed colours put the stream at offset 7. Short
        // streams are filled with zeros to ten bytes.
        std::vector<uint8_t> e = header(w, h, 0);
        e.insert(e.end(), {0x12, 0x34, 0x56});
        e.insert(e.end(), stream.begin(), stream.end());
        while (e.size() < 10) e.push_back(0);
        return e;
    };
    // Width 5: run 2 of c0, then run 8 of c1 from column 2 into the next row.
    std::vector<uint8_t> e = img3(5, 2, {0x80, 0x96});
    int format = 0;
    uint8_t *p = tk2_decode_img3_c4(e.data(), e.size(), 5, 2, &format);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 10), (std::vector<uint8_t>{1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(format, 3);
    tk2_v1_asset_free_pixels(p);
    // The last run passes the end: cut, and the picture stands.
    e = img3(5, 2, {0x8E, 0xFF});
    p = tk2_decode_img3_c4(e.data(), e.size(), 5, 2, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[9], 1);
    tk2_v1_asset_free_pixels(p);
    // A copy on the first row: 737 from the decoder, 11 from the load.
    e = img3(5, 2, {0x60});
    EXPECT_EQ(tk2_decode_img3_c4(e.data(), e.size(), 5, 2, nullptr), nullptr);
    EXPECT_EQ(tk2_v1_asset_last_image_decode_failure_stage(), 737);
    Tk2GraphicsWriter g(5, false);
    // The same bytes stored as an entry, to fail through the load this time.
    g.add({9, 1, 1, 1}, e);
    Loaded f(g);
    int w, h;
    EXPECT_TRUE(picture(f.l, 9, 1, 1, &w, &h, &format).empty());
    EXPECT_EQ(tk2_v1_asset_last_image_decode_failure_stage(), 11);
    // The stream ends before the picture is full.
    e = img3(5, 2, {0x80});
    // Back to the eight real bytes, then two zeros the call is not told about. The stated size has
    // to stop the decoder: 8, 0 fills two of the ten pixels and nothing more may be read.
    e.resize(8);
    e.insert(e.end(), {0, 0});
    EXPECT_EQ(tk2_decode_img3_c4(e.data(), 8, 5, 2, nullptr), nullptr);
    EXPECT_EQ(tk2_v1_asset_last_image_decode_failure_stage(), 731);

    // Lengths grow in three steps. One nibble below F gives itself plus 2, so E is 16. F and two
    // nibbles give their value plus 17: 00 is 17 and FE is 271. F, FF and four nibbles give the
    // value as it stands: 0100 is 256, and 0000 is refused. F1 ends in the middle of the second
    // step.
    struct Run {
        std::vector<uint8_t> bytes;
        int ok;
        uint32_t length;
    } runs[] = {{{0xE0}, 1, 16},        {{0xF0, 0x00}, 1, 17},          {{0xFF, 0xE0}, 1, 271},
                {{0xFF, 0xF0, 0x10, 0x00}, 1, 256}, {{0xFF, 0xF0, 0x00, 0x00}, 0, 0},
                {{0xF1}, 0, 0}};
    for (const Run &r : runs) {
        size_t k = 0;
        uint32_t len = 0;
        EXPECT_EQ(tk2_img3_read_duration(r.bytes.data(), r.bytes.size(), &k, &len), r.ok);
        // The length is compared after success only; a refused read promises nothing about it
        // here.
        if (r.ok) {
            EXPECT_EQ(len, r.length);
        }
    }
}

// Checks back references in modes 2 and 3, and mode 1, where a dictionary of nine-bit codes feeds
// a second stage that expands runs.
TEST(Tk2GdatImage, Img9ReferencesAndTheRunStage) {
    auto img9 = [](int w, int mode, std::vector<uint8_t> data) {
        std::vector<uint8_t> e = header(w, 1, 31);
        // The mode sits at offset 6 and the packed data begins at offset 8.
        e.insert(e.end(), {0, 0, (uint8_t)mode, 0});
        e.insert(e.end(), data.begin(), data.end());
        return e;
    };
    // A literal, then 0x11 0x00: four bytes from one back.
    std::vector<uint8_t> e = img9(5, 2, {0x01, 0xAB, 0x11, 0x00});
    uint8_t *p = tk2_v1_decode_img9(e.data(), e.size(), 5, 1, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 5), std::vector<uint8_t>(5, 0xAB));
    tk2_v1_asset_free_pixels(p);
    e = img9(5, 3, {0x01, 0xAB, 0x11, 0x00});  // distance 0 in mode 3
    EXPECT_EQ(tk2_v1_decode_img9(e.data(), e.size(), 5, 1, nullptr), nullptr);
    // One pixel of the five is there, and a partly filled picture is not returned.
    e = img9(5, 2, {0x01, 0xAB});  // the data runs out
    EXPECT_EQ(tk2_v1_decode_img9(e.data(), e.size(), 5, 1, nullptr), nullptr);

    // Mode 1: nine-bit codes, least significant bit first.
    auto codes = [](std::vector<uint32_t> cs) {
        // Rounds the bits up to whole bytes and adds nine zero bytes. The codes 0x41, 0x90 pack to
        // 0x41, 0x20, 0x01: bits 4 and 7 of the second code land on bits 13 and 16.
        std::vector<uint8_t> out((cs.size() * 9 + 7) / 8 + 9, 0);
        size_t bit = 0;
        for (uint32_t c : cs)
            for (int i = 0; i < 9; i++, bit++)
                if (c & (1u << i)) out[bit / 8] |= (uint8_t)(1 << (bit % 8));
        return out;
    };
    // After decoding, 0x90 marks a run and the next byte is its total length, counting the pixel
    // already written: 0x41, 0x90, 5 is five pixels, and a count of 1 adds none. A count of 0
    // means a plain 0x90. In the last case 257 is the pair 0x41 0x42 and 259 is the entry just
    // being made, that pair plus its first byte, which gives seven pixels.
    struct Case {
        std::vector<uint32_t> codes;
        int w;
        std::vector<uint8_t> want;
    } cases[] = {{{0x41, 0x90, 0x05}, 5, std::vector<uint8_t>(5, 0x41)},
                 {{0x41, 0x90, 0x00, 0x42}, 3, {0x41, 0x90, 0x42}},
                 {{0x41, 0x90, 0x01, 0x42}, 2, {0x41, 0x42}},
                 {{0x41, 0x42, 257, 259}, 7, {0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0x41}}};
    for (const Case &c : cases) {
        e = img9(c.w, 1, codes(c.codes));
        p = tk2_v1_decode_img9(e.data(), e.size(), c.w, 1, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(p, p + c.w), c.want);
        tk2_v1_asset_free_pixels(p);
    }
    // After one code the next free number is 257, the highest that could still be understood here.
    e = img9(4, 1, codes({0x41, 300}));  // a code past the next free one
    EXPECT_EQ(tk2_v1_decode_img9(e.data(), e.size(), 4, 1, nullptr), nullptr);
    e = img9(4, 4, codes({0x41}));  // mode 4
    EXPECT_EQ(tk2_v1_decode_img9(e.data(), e.size(), 4, 1, nullptr), nullptr);
}

// The decoder must end exactly at the end of the entry. The encoder's bytes are used directly,
// since a loaded file is not needed for that.
TEST(Tk2GdatImage, TownsImg2UsesTheWholeEntry) {
    const std::vector<uint8_t> px = pattern(12, 3, 16, 7);
    std::vector<uint8_t> e = Tk2GraphicsWriter::encode_img2(12, 3, px);
    uint8_t *p = tk2_decode_fmtowns_img2_c4(e.data(), e.size(), 12, 3, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(p, p + px.size()), px);
    tk2_v1_asset_free_pixels(p);
    // Two bytes left over after the last pixel make the same picture fail.
    e.insert(e.end(), {0, 0});
    EXPECT_EQ(tk2_decode_fmtowns_img2_c4(e.data(), e.size(), 12, 3, nullptr), nullptr);
    std::vector<uint8_t> bad = {12, 0, 3, 0, 0xE0};  // operation 14
    EXPECT_EQ(tk2_decode_fmtowns_img2_c4(bad.data(), bad.size(), 12, 3, nullptr), nullptr);
}

// Summaries describe a picture without returning its pixels: header, colour map and drawing
// offsets.
TEST(Tk2GdatImage, Summaries) {
    Tk2GraphicsWriter g(5, false);
    std::vector<uint8_t> map(16);
    for (int i = 0; i < 16; i++) map[(size_t)i] = (uint8_t)(100 + i);
    g.add_image4(9, 1, 1, 8, 4, pattern(8, 4, 16, 1), map, true);
    g.add_image8(9, 1, 2, 8, 4, pattern(8, 4, 256, 1));
    // The offset under sub 254 and the picture's own one add up: 3 + 1 = 4 across and -2 + 1 = -1
    // down, as checked below.
    g.add_offset(9, 1, 254, 3, -2);
    g.add_offset(9, 1, 1, 1, 1);
    Loaded f(g);
    Tk2GdatImageSummary s;
    // No entry was added under this key, yet the query succeeds and marks its answer as a
    // placeholder. Compare the missing key at the end, which fails.
    ASSERT_EQ(tk2_v1_query_gdat_summary_image_receipt(&f.l, 255, 7, 3, &s), 1);
    EXPECT_EQ(s.placeholder, 1);
    EXPECT_EQ(s.colour_map_kind, 255);
    ASSERT_EQ(tk2_v1_query_gdat_summary_image_receipt(&f.l, 9, 1, 1, &s), 1);
    EXPECT_EQ(s.placeholder, 0);
    EXPECT_EQ(s.header.width, 8);
    EXPECT_EQ(s.header.format, 4);
    EXPECT_EQ(s.colour_map_kind, 16);
    // The map written with the picture, 100 + 15, and not the identity.
    EXPECT_EQ(s.colour_map[15], 115);
    EXPECT_EQ(s.header.horizontal, 4);
    EXPECT_EQ(s.header.vertical, -1);
    ASSERT_EQ(tk2_v1_query_gdat_summary_image_receipt(&f.l, 9, 1, 2, &s), 1);
    EXPECT_EQ(s.header.format, 8);
    EXPECT_EQ(s.colour_map[15], 15);  // 8-bit pictures take the identity map
    EXPECT_EQ(s.colour_map_check, 0xC8FFF215u);
    EXPECT_EQ(tk2_v1_query_gdat_summary_image_receipt(&f.l, 9, 2, 1, &s), 0);
    EXPECT_EQ(s.found, 0);
}

TEST(Tk2GdatImage, BufferReceiptsFallBackToTheSubstitute) {
    Tk2GraphicsWriter g(5, true);
    g.add_image4(21, 254, 254, 16, 16, pattern(16, 16, 16, 1), identity16(), true);
    g.add_img3(15, 1, 249, 64, 32, pattern(64, 32, 16, 2), identity16());
    Loaded f(g);
    Tk2GdatImageBufferReceipt r;
    ASSERT_EQ(tk2_v1_query_gdat_image_entry_buff_receipt(&f.l, 15, 1, 249, &r), 1);
    EXPECT_EQ(r.substitute, 0);
    EXPECT_EQ(r.width, 64);
    ASSERT_EQ(tk2_v1_query_gdat_image_entry_buff_receipt(&f.l, 15, 2, 249, &r), 1);
    EXPECT_EQ(r.substitute, 1);
    EXPECT_EQ(r.requested_data_word, -1);
    EXPECT_EQ(r.width, 16);
    Tk2Gdat4bppReceipt p;
    // The picture of index 1 is 64 wide, and 64 / 4 = 16. A 0 in that place is refused, and so is
    // index 2, which has no picture: the substitute does not help this query.
    ASSERT_EQ(tk2_v1_query_4bpp_pict_buff_and_pal_receipt(&f.l, 15, 1, 4, &p), 1);
    EXPECT_EQ(p.frame_width, 16);
    EXPECT_EQ(tk2_v1_query_4bpp_pict_buff_and_pal_receipt(&f.l, 15, 1, 0, &p), 0);
    EXPECT_EQ(tk2_v1_query_4bpp_pict_buff_and_pal_receipt(&f.l, 15, 2, 4, &p), 0);
    Tk2GdatGfxMaterial g16;
    ASSERT_EQ(tk2_v1_gdat_allocate_gfx16_material_receipt(&f.l, 15, 1, 249, 0, &g16), 1);
    EXPECT_EQ(g16.substitute, 0);
    EXPECT_EQ(g16.extraction.img3, 1);
    ASSERT_EQ(tk2_v1_gdat_allocate_gfx16_material_receipt(&f.l, 15, 3, 249, 0, &g16), 1);
    EXPECT_EQ(g16.substitute, 1);
    EXPECT_EQ(g16.extraction.width, 16);
    Tk2GdatRawMaterial m;
    ASSERT_EQ(tk2_v1_gdat_image_raw_material_receipt(&f.l, 15, 1, 249, &m), 1);
    EXPECT_NE(m.bytes, nullptr);
    EXPECT_EQ(tk2_v1_gdat_allocate_gfx256_raw_material_receipt(&f.l, 9999, &m), 0);
}

// Checks the buffer sizes an extraction needs and the table that pairs an entry with the entry it
// is laid over.
TEST(Tk2GdatImage, ExtractReceiptsAndUnderlays) {
    Tk2GraphicsWriter g(5, false);
    const uint16_t plain = g.add_img3(9, 1, 1, 8, 4, pattern(8, 4, 16, 1), identity16());
    const uint16_t nine = g.add_img9(9, 1, 2, 8, 4, pattern(8, 4, 256, 1), 2);
    Loaded f(g);
    const uint16_t pairs[2][2] = {{plain, 77}, {500, 30}};  // sorted by entry
    Tk2GdatExtractReceipt r;
    ASSERT_EQ(tk2_v1_extract_gdat_image_receipt(&f.l, plain, 0, 0, nullptr, 0, &r), 1);
    EXPECT_EQ(r.img3, 1);
    // 8 x 4 pixels at half a byte are 16 bytes, with another 16 on top. The size with header,
    // checked below, adds 22 to the same 16.
    EXPECT_EQ(r.buffer_size, 16u + 16u);
    // With the underlay flag set, the first number of a pair is matched against the entry and the
    // second, 77, is reported as the base.
    ASSERT_EQ(tk2_v1_extract_gdat_image_receipt(&f.l, plain, 1, 0, pairs, 2, &r), 1);
    EXPECT_EQ(r.underlay, 1);
    EXPECT_EQ(r.base, 77);
    EXPECT_EQ(r.buffer_with_header, 16u + 22u);
    ASSERT_EQ(tk2_v1_extract_gdat_image_receipt(&f.l, nine, 0, 0, pairs, 2, &r), 1);
    EXPECT_EQ(r.img9, 1);
    int32_t v = 0;
    // Entry 4 is not in the table. The value starts at 0, so the -1 proves that a miss writes its
    // result.
    EXPECT_EQ(tk2_v1_gdat_track_underlay(pairs, 2, 4, &v), 0);
    EXPECT_EQ(v, -1);
}

// These helpers check their ranges before touching a pixel, so a refused call leaves the buffer as
// it was. The tables try ranges that end exactly at the limit and ranges that pass it.
TEST(Tk2GdatImage, Img3PixelStepsStayInsideTheirBuffers) {
    struct Move {
        // Start plus count may reach the buffer size, 6, but not pass it: 3 + 4 = 7 is refused on
        // either side. An empty move at 6 is accepted, while one starting at 7 is refused although
        // it would move nothing.
        size_t destination, source, count;
        int ok;
        std::vector<uint8_t> after;
    } moves[] = {
        {2, 0, 4, 1, {1, 2, 1, 2, 3, 4}},  // overlapping ranges move as one block
        {0, 2, 4, 1, {3, 4, 5, 6, 5, 6}},
        {3, 0, 4, 0, {1, 2, 3, 4, 5, 6}},  // the destination would pass the end
        {0, 3, 4, 0, {1, 2, 3, 4, 5, 6}},
        {6, 6, 0, 1, {1, 2, 3, 4, 5, 6}},
        {7, 0, 0, 0, {1, 2, 3, 4, 5, 6}},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(testing::Message() << m.destination << " <- " << m.source << " x" << m.count);
        std::vector<uint8_t> b = {1, 2, 3, 4, 5, 6};
        EXPECT_EQ(
            tk2_v1_decode_img3_spill_pixels(b.data(), b.size(), m.destination, m.source, m.count),
            m.ok);
        EXPECT_EQ(b, m.after);
    }

    const std::vector<uint8_t> source = {7, 8, 9, 10};
    // One offset serves both buffers: offset 1 with count 3 puts source bytes 1 to 3 at places 1
    // to 3. The limit is the source's four bytes. The call is given no size for the destination,
    // so the caller must provide room up to offset plus count.
    struct Copy {
        size_t offset, count;
        int ok;
        std::vector<uint8_t> after;
    } copies[] = {{1, 3, 1, {0, 8, 9, 10, 0, 0}},
                  {2, 3, 0, {0, 0, 0, 0, 0, 0}},
                  {5, 0, 0, {0, 0, 0, 0, 0, 0}}};
    for (const Copy &c : copies) {
        SCOPED_TRACE(testing::Message() << c.offset << " x" << c.count);
        std::vector<uint8_t> d(6, 0);
        EXPECT_EQ(tk2_v1_decode_img3_transparent_pixels(d.data(), source.data(), source.size(),
                                                        c.offset, c.count),
                  c.ok);
        EXPECT_EQ(d, c.after);
    }

    std::vector<uint8_t> b(4, 0);
    // Position 1 takes the highest colour, 15, and the call returns the start of the buffer, not
    // the pixel's address. The two calls after it write nothing.
    EXPECT_EQ(tk2_v1_decode_img3_func_44c8_1202(b.data(), b.size(), 1, 15), b.data());
    tk2_v1_decode_img3_func_44c8_1202(b.data(), b.size(), 2, 16);  // not a colour number
    tk2_v1_decode_img3_func_44c8_1202(b.data(), b.size(), 4, 3);   // past the end
    EXPECT_EQ(b, (std::vector<uint8_t>{0, 15, 0, 0}));
}

TEST(Tk2GdatImage, PictBitsReceiptNamesWhereTheBitsComeFrom) {
    Tk2GraphicsWriter g(5, false);
    const uint16_t e = g.add_img3(15, 1, 3, 12, 6, pattern(12, 6, 16, 1), identity16());
    Loaded f(g);
    struct Case {
        // Flag 4 asks for the picture and wins over 8. Without it, allocated bits answer; they
        // count as cached only if flag 8 and the cached argument are both set. With flag 4 a
        // missing picture fails even though allocated bits exist.
        uint16_t flags;
        int allocated, cached, index, ok;
        uint8_t kind;
    } cases[] = {
        {4, 0, 0, 1, 1, TK2_PICT_BITS_IMAGE},    {4 | 8, 1, 1, 1, 1, TK2_PICT_BITS_IMAGE},
        {4, 1, 1, 2, 0, TK2_PICT_BITS_NONE},  // no image and no substitute
        {8, 1, 1, 2, 1, TK2_PICT_BITS_CACHED},   {8, 1, 0, 2, 1, TK2_PICT_BITS_EXISTING},
        {0, 1, 1, 2, 1, TK2_PICT_BITS_EXISTING}, {8, 0, 0, 2, 0, TK2_PICT_BITS_NONE},
    };
    uint32_t checks[2] = {};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " index " << c.index);
        Tk2GdatPictBitsReceipt r;
        EXPECT_EQ(tk2_v1_query_pict_bits_receipt(&f.l, c.flags, c.allocated, c.cached, 15, c.index,
                                                 3, &r),
                  c.ok);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.found, c.ok);
        if (c.kind == TK2_PICT_BITS_IMAGE) {
            EXPECT_EQ(r.entry_number, e);
            EXPECT_EQ(r.width, 12);
            EXPECT_EQ(r.height, 6);
            // Two cases reach this line, flags 4 and flags 12, and each fills its own slot for the
            // comparison after the loop.
            checks[c.flags == 4 ? 0 : 1] = r.check;
        } else {
            EXPECT_EQ(r.width, 0);
        }
    }
    EXPECT_NE(checks[0], checks[1]);  // the flags are part of the check
}
