/*
 * Builds small graphics files in memory and checks how the probe, raw-read and open functions
 * accept or refuse them. Each file has a 16-bit count, two size tables and then the item bytes, so
 * a test can spoil one part and leave the rest valid. The 575-item layout is tried in both byte
 * orders, the 563-item Atari ST layout in big-endian only.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "support/byte_builders.h"
#include "shared/formats/tk1_legacy_graphics.h"

namespace {

// The file stores sizes but no offsets, so a reader finds an item by adding up the sizes before
// it. The bytes must therefore follow in ascending index order, which the map gives. Indices
// missing from the map keep size 0.
std::string legacy_file(const std::map<int, std::string> &items, bool big) {
    const int n = 575;
    std::string out((size_t)(2 + 4 * n), '\0');
    gktest::put16(out, 0, n, big);
    for (auto &[i, b] : items) {
        gktest::put16(out, 2 + 2 * (size_t)i, (uint16_t)b.size(), big);
        gktest::put16(out, 2 + 2 * (size_t)n + 2 * (size_t)i, (uint16_t)b.size(), big);
    }
    for (auto &[i, b] : items) out += b;
    return out;
}

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

}  // namespace

TEST(Tk1LegacyGraphics, ReadsRawItemsInEitherByteOrder) {
    for (bool big : {true, false}) {
        const std::string f = legacy_file({{0, "pict"}, {533, "sound-item"}}, big);
        EXPECT_EQ(tk1_v1_legacy_graphics_probe(bytes(f), f.size(), big), 1);
        EXPECT_EQ(tk1_v1_legacy_graphics_probe(bytes(f), f.size(), !big), 0);
        std::vector<uint8_t> out(64);
        size_t n = 99;
        ASSERT_EQ(tk1_v1_legacy_graphics_read_raw(bytes(f), f.size(), big, 533, out.data(), out.size(), &n), 1);
        EXPECT_EQ(std::string(out.begin(), out.begin() + (long)n), "sound-item");
        // Too small a capacity, an item under four bytes, an item past 574.
        EXPECT_EQ(tk1_v1_legacy_graphics_read_raw(bytes(f), f.size(), big, 533, out.data(), 9, &n), 0);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(tk1_v1_legacy_graphics_read_raw(bytes(f), f.size(), big, 1, out.data(), 64, &n), 0);
        EXPECT_EQ(tk1_v1_legacy_graphics_read_raw(bytes(f), f.size(), big, 575, out.data(), 64, &n), 0);
        EXPECT_EQ(tk1_v1_legacy_graphics_read_raw(bytes(f), f.size(), big, 0, out.data(), 64, nullptr), 0);
    }
}

TEST(Tk1LegacyGraphics, ProbeWantsTwinTablesAndTheExactSize) {
    std::string f = legacy_file({{3, "abcd"}}, false);
    std::string twin = f;
    // Item 3 of the second table lies at byte 1158. It now says 5 where the first table says 4,
    // while the file length still fits the first.
    gktest::put_le16(twin, 2 + 2 * 575 + 2 * 3, 5);
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(bytes(twin), twin.size(), 0), 0);
    const std::string longer = f + "x";
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(bytes(longer), longer.size(), 0), 0);
    // Starting 0x02 0x3F is the big-endian count, not the little-endian one.
    const std::string be = legacy_file({{3, "abcd"}}, true);
    // Read as little-endian, the two count bytes give 0x3F02, or 16130, not 575.
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(bytes(be), be.size(), 0), 0);
    EXPECT_EQ(tk1_v1_legacy_graphics_probe(bytes(f), 100, 0), 0);
}

TEST(Tk1AtariStGraphics, OpensTheIndexAndReadsItems) {
    const int n = 563;
    std::string f((size_t)(2 + 4 * n), '\0');
    gktest::put_be16(f, 0, n);
    gktest::put_be16(f, 2 + 2 * 10, 6);
    gktest::put_be16(f, 2 + 2 * n + 2 * 10, 6);
    f += "abcdef";
    Tk1AtariStGraphics *st = new Tk1AtariStGraphics;
    ASSERT_EQ(tk1_v1_atari_st_graphics_open(bytes(f), f.size(), st), 1);
    // Items 0 to 9 are empty, so item 10 starts right after the header: 2 + 4 * 563 = 2254.
    EXPECT_EQ(st->offsets[10], 2254u);
    std::vector<uint8_t> out(8);
    EXPECT_EQ(tk1_v1_atari_st_graphics_read(st, 10, out.data(), out.size()), 6u);
    EXPECT_EQ(out[5], 'f');
    EXPECT_EQ(tk1_v1_atari_st_graphics_read(st, 10, out.data(), 5), 0u);
    EXPECT_EQ(tk1_v1_atari_st_graphics_read(st, 563, out.data(), 8), 0u);
    const std::string longer = f + "x";
    EXPECT_EQ(tk1_v1_atari_st_graphics_open(bytes(longer), longer.size(), st), 0);
    // A compressed item that decodes to the wrong size reads as nothing.
    std::string g = f;
    // Equal sizes mean an item is stored plain; 6 stored against 7 expanded makes the same bytes
    // count as compressed. Opening still works because the stored sizes add up to the file length.
    gktest::put_be16(g, 2 + 2 * n + 2 * 10, 7);
    ASSERT_EQ(tk1_v1_atari_st_graphics_open(bytes(g), g.size(), st), 1);
    EXPECT_EQ(tk1_v1_atari_st_graphics_read(st, 10, out.data(), out.size()), 0u);
    delete st;
}
