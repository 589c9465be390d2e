/*
 * Checks the nibble-coded picture decoder on its own, then the two file formats that carry such
 * pictures. A table of short streams with their expected pixels runs in both byte orders, and
 * further tests cover size limits, which item numbers count as pictures, and probing, querying and
 * reading whole files. The Atari ST test sends one picture through a file both plain and LZW-coded
 * and expects the same pixels from each.
 */
#include "shared/formats/tk1_legacy_picture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/graphics_test_files.h"

namespace {

using gfxtest::Bytes;

struct Case {
    const char *name;
    uint16_t width;
    uint16_t height;
    std::string stream;    // nibbles as hexadecimal digits
    std::string expected;  // one hexadecimal digit per pixel; empty: must fail
};

std::string zeros(size_t n) { return std::string(n, '0'); }

// A stream is a series of commands, with counts stored below their real value. In 15 B300, 1 5
// gives two pixels of colour 5, then B 3 00 copies one pixel from the row above and closes with
// colour 3: 5553. For literals the parity of the stored count matters: 97 02 AB is three pixels,
// colour 7 and then A and B, while 97 03 1234 takes all four pixels from the stream and leaves the
// 7 unused.
const Case kCases[] = {
    {"runs and a copy with a closing colour", 2, 2, "15 B300", "5553"},
    {"short run n + 1", 3, 1, "27", "777"},
    {"byte run", 5, 1, "83 04", "33333"},
    {"16-bit run", 10, 1, "C6 0009", "6666666666"},
    {"colour-0 run of c + 1", 4, 1, "A2 05", "0005"},
    {"literal, even count: colour first", 3, 1, "97 02 AB", "7AB"},
    {"literal, odd count: all literal", 4, 1, "97 03 1234", "1234"},
    {"16-bit literal", 2, 1, "D8 0001 CD", "CD"},
    {"colour-0 run c + 17", 18, 1, "01 E0", "1" + zeros(17)},
    {"colour-0 run X2 + 1", 4, 1, "ED 02 05", "0005"},
    {"colour-0 run X2 + 257", 258, 1, "EE 00 09", zeros(257) + "9"},
    {"colour-0 run X4 + 1", 3, 1, "EF 0001 04", "004"},
    {"16-bit copy", 3, 2, "23 F5 0001", "333" "335"},
    {"nibbles after a complete picture are ignored", 2, 1, "15 FFFF 9", "55"},
    {"a run one pixel past the end", 2, 1, "25", ""},
    {"a copy in the first row", 2, 2, "B3 00 35", ""},
    {"a copy whose closing pixel passes the end", 2, 2, "15 B3 01", ""},
    {"the stream ends first", 4, 1, "15", ""},
    {"a count cut short", 4, 1, "8", ""},
    {"literal nibbles missing", 4, 1, "97 05 12", ""},
};

TEST(LegacyPicture, CommandTableInBothByteOrders) {
    for (bool big : {false, true}) {
        for (const Case &c : kCases) {
            Bytes item = gfxtest::picture_item(c.width, c.height, gfxtest::hex(c.stream), big);
            // 0xEE is no 4-bit colour, so a pixel the decoder skipped shows up in the comparison.
            // The buffer holds exactly width x height bytes.
            Bytes out((size_t)c.width * c.height, 0xEE);
            // No case is 99 pixels wide, so a failed decode that still wrote the width would be
            // noticed.
            uint16_t w = 99, h = 99;
            int ok = tk1_v1_legacy_graphics_decode_item(item.data(), item.size(), big, out.data(), out.size(), &w, &h);
            if (c.expected.empty()) {
                EXPECT_EQ(ok, 0) << c.name;
                EXPECT_EQ(w, 99) << c.name << ": outputs are left alone on failure";
                continue;
            }
            ASSERT_EQ(ok, 1) << c.name << (big ? " (big-endian)" : "");
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
            EXPECT_EQ(out, gfxtest::pixels(c.expected)) << c.name;
        }
    }
}

TEST(LegacyPicture, RefusesSizesOutOfRange) {
    Bytes stream = gfxtest::hex("15");
    // 1400 bytes hold every size in the table, the largest being 641 pixels, so none of them is
    // refused for lack of room.
    Bytes out(700 * 2, 0);
    struct Size {
        uint16_t w, h;
    } sizes[] = {{641, 1}, {1, 401}, {0, 1}, {1, 0}};
    // The sizes are one pixel past 640 and 400, then zero for each side in turn.
    for (const Size &s : sizes) {
        Bytes item = gfxtest::picture_item(s.w, s.h, stream, false);
        EXPECT_EQ(tk1_v1_legacy_graphics_decode_item(item.data(), item.size(), 0, out.data(), out.size(), nullptr, nullptr), 0)
            << s.w << "x" << s.h;
    }
    Bytes item = gfxtest::picture_item(2, 2, gfxtest::hex("15 B300"), false);
    EXPECT_EQ(tk1_v1_legacy_graphics_decode_item(item.data(), item.size(), 0, out.data(), 3, nullptr, nullptr), 0)
        << "capacity below width x height";
    EXPECT_EQ(tk1_v1_legacy_graphics_decode_item(item.data(), 3, 0, out.data(), 4, nullptr, nullptr), 0);
}

TEST(LegacyPicture, BitmapItems) {
    // Pictures are items 0 to 20 and 22 to 532. The cases sit on both sides of each edge, and 574
    // is the last index of the file.
    struct Case {
        uint32_t item;
        int expected;
    } cases[] = {{0, 1}, {20, 1}, {21, 0}, {22, 1}, {532, 1}, {533, 0}, {574, 0}};
    for (const auto &c : cases) EXPECT_EQ(tk1_v1_legacy_graphics_is_bitmap_index(c.item), c.expected) << c.item;
}

TEST(LegacyGraphicsFile, ProbesOnlyItsOwnByteOrderAndMatchingTables) {
    // Item 3 is nine bytes of 1 that do not form a full picture. The file still passes the probe,
    // so item contents need not decode for that.
    std::map<int, Bytes> items = {{0, gfxtest::picture_item(2, 2, gfxtest::hex("15 B300"), false)}, {3, Bytes(9, 1)}};
    Bytes little = gfxtest::legacy_file(items, false);
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(little.data(), little.size(), 0), 1);
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(little.data(), little.size(), 1), 0);
    Bytes big = gfxtest::legacy_file(items, true);
    ASSERT_EQ(big[0], 0x02);
    ASSERT_EQ(big[1], 0x3F);
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(big.data(), big.size(), 0), 0) << "a big-endian count in a little-endian probe";
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(big.data(), big.size(), 1), 1);

    Bytes twin_differs = gfxtest::legacy_file(items, false, {{3, 8}});
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(twin_differs.data(), twin_differs.size(), 0), 0);
    Bytes longer = little;
    longer.push_back(0);
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(longer.data(), longer.size(), 0), 0);
    Bytes shorter(little.begin(), little.end() - 1);
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(shorter.data(), shorter.size(), 0), 0);
}

TEST(LegacyGraphicsFile, QueryDecodeAndRawRead) {
    // Each item meets a different check: 0 decodes, 21 has a plausible 8 x 8 header but is not a
    // picture index, 22 is one pixel too wide, and 533 lies past the pictures. Index 5 is left out
    // and so has size 0.
    std::map<int, Bytes> items = {
        {0, gfxtest::picture_item(2, 2, gfxtest::hex("15 B300"), true)},
        {21, Bytes{0, 8, 0, 8, 1, 2, 3}},                                   // the font: read raw only
        {22, gfxtest::picture_item(641, 1, gfxtest::hex("15"), true)},      // header out of range
        {533, Bytes{1, 2, 3, 4, 5}},
    };
    Bytes file = gfxtest::legacy_file(items, true);
    uint16_t w = 0, h = 0;
    ASSERT_EQ(tk1_v1_legacy_graphics_query(file.data(), file.size(), 1, 0, &w, &h), 1);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    Bytes out(4, 0);
    ASSERT_EQ(tk1_v1_legacy_graphics_decode(file.data(), file.size(), 1, 0, out.data(), out.size(), &w, &h), 1);
    EXPECT_EQ(out, gfxtest::pixels("5553"));
    EXPECT_EQ(tk1_v1_legacy_graphics_query(file.data(), file.size(), 1, 21, &w, &h), 0);
    EXPECT_EQ(tk1_v1_legacy_graphics_query(file.data(), file.size(), 1, 22, &w, &h), 0);
    EXPECT_EQ(tk1_v1_legacy_graphics_query(file.data(), file.size(), 1, 5, &w, &h), 0) << "an empty item";
    EXPECT_EQ(tk1_v1_legacy_graphics_query(file.data(), file.size(), 0, 0, &w, &h), 0) << "wrong byte order";

    Bytes raw(16, 0);
    size_t length = 99;
    ASSERT_EQ(tk1_v1_legacy_graphics_read_raw(file.data(), file.size(), 1, 533, raw.data(), raw.size(), &length), 1);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 5), items[533]);
    // The refusal also resets the length, so the 5 left by the successful read above cannot pass
    // for a result.
    EXPECT_EQ(tk1_v1_legacy_graphics_read_raw(file.data(), file.size(), 1, 533, raw.data(), 4, &length), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(tk1_v1_legacy_graphics_read_raw(file.data(), file.size(), 1, 575, raw.data(), raw.size(), &length), 0);
}

// Title A's Atari ST layout: count 563, stored sizes, expanded sizes, items.
Bytes atari_file(const std::map<int, std::pair<Bytes, uint16_t>> &items) {
    Bytes out;
    gfxtest::put16(&out, 563, true);
    // Pass 0 writes the stored sizes and pass 1 the expanded ones. Both need all 563 slots, with 0
    // for an absent item, or the item bytes would start at the wrong place.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 563; ++i) {
            auto it = items.find(i);
            uint32_t v = it == items.end() ? 0 : pass == 0 ? (uint32_t)it->second.first.size() : it->second.second;
            gfxtest::put16(&out, v, true);
        }
    }
    for (const auto &[i, item] : items) out.insert(out.end(), item.first.begin(), item.first.end());
    return out;
}

// Title B's LZW code with every byte a code of its own: 9-bit codes are
// enough for a short item, and no byte is the 0x90 escape.
Bytes literal_lzw(const Bytes &bytes) {
    std::vector<int> codes(bytes.begin(), bytes.end());
    return gfxtest::pack_codes(codes, 9);
}

TEST(AtariStGraphicsFile, PlainAndCompressedPictures) {
    // Trailing nibbles are ignored; they keep the coded size apart from the
    // plain size plus one.
    Bytes picture = gfxtest::picture_item(3, 2, gfxtest::hex("23 F5 0001 00"), true);
    Bytes coded = literal_lzw(picture);
    // Matching stored and expanded sizes would make a coded item count as plain, so the coded size
    // must differ from the expanded sizes of items 1 and 2. The picture is 9 bytes, and nine 9-bit
    // codes are 81 bits, more than 10 bytes. Without the trailing nibbles it would be 8 bytes, and
    // eight codes fill exactly 9, the plain size plus one.
    ASSERT_NE(coded.size(), picture.size());
    ASSERT_NE(coded.size(), picture.size() + 1);
    Bytes file = atari_file({
        {0, {picture, (uint16_t)picture.size()}},
        {1, {coded, (uint16_t)picture.size()}},
        {2, {coded, (uint16_t)(picture.size() + 1)}},  // promises one byte more than the code gives
        {21, {picture, (uint16_t)picture.size()}},
    });
    Tk1AtariStGraphics st{};
    ASSERT_EQ(tk1_v1_atari_st_graphics_open(file.data(), file.size(), &st), 1);
    Bytes out(64, 0);
    EXPECT_EQ(tk1_v1_atari_st_graphics_read(&st, 1, out.data(), out.size()), picture.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + (long)picture.size()), picture);
    EXPECT_EQ(tk1_v1_atari_st_graphics_read(&st, 2, out.data(), out.size()), 0u) << "one byte short";
    EXPECT_EQ(tk1_v1_atari_st_graphics_read(&st, 1, out.data(), picture.size() - 1), 0u) << "capacity";

    // Plain or coded, the pixels are the same: 2 3 is a run of three 3s, and F 5 0001 copies two
    // pixels from above and closes with a 5.
    for (uint32_t item : {0u, 1u}) {
        uint16_t w = 0, h = 0;
        Bytes pixels(6, 0xEE);
        ASSERT_EQ(tk1_v1_atari_st_graphics_decode(&st, item, pixels.data(), pixels.size(), &w, &h), 1) << item;
        EXPECT_EQ(pixels, gfxtest::pixels("333 335")) << item;
    }
    Bytes pixels(6, 0);
    EXPECT_EQ(tk1_v1_atari_st_graphics_decode(&st, 2, pixels.data(), pixels.size(), nullptr, nullptr), 0);
    // Item 21 holds the same valid picture as item 0, so only its index can be the reason for the
    // refusal.
    EXPECT_EQ(tk1_v1_atari_st_graphics_decode(&st, 21, pixels.data(), pixels.size(), nullptr, nullptr), 0);
    EXPECT_EQ(tk1_v1_atari_st_graphics_decode(&st, 3, pixels.data(), pixels.size(), nullptr, nullptr), 0)
        << "an empty item";

    Bytes longer = file;
    longer.push_back(0);
    EXPECT_EQ(tk1_v1_atari_st_graphics_open(longer.data(), longer.size(), &st), 0);
}

}  // namespace
