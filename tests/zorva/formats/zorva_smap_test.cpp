// Level map pictures: the synthetic SMAP01.BIN against its golden picture,
// the flips of one tile, and the header's refusals on copies of the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "shared/core/gk_fnv.h"
#include "support/golden.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_smap.h"

namespace {

// The pointer borrows the string's storage, so it is good until the string is resized or
// destroyed; take it again after such a change.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The sections lie back to back. The tilemap is 80 x 76 two-byte words, 640/8 by 608/8 tiles,
// which makes 12,160 bytes; the palette's 512 bytes hold 256 two-byte colours, and the characters
// start at 12,704.
constexpr size_t k_tilemap = 32, k_palette = 32 + 12160, k_characters = k_palette + 512;

TEST(ZorvaSmap, SyntheticMapPicture) {
    const std::string &b = gktest::zorva_disc_file("SMAP01.BIN");
    ZorvaSmapHeader h;
    ASSERT_EQ(zorva_v1_smap_parse_header(u8(b), b.size(), &h), 1);
    EXPECT_EQ(h.character_count, 48u);
    EXPECT_EQ(h.character_offset, k_characters);
    std::vector<uint32_t> px(ZORVA_SMAP_PIXELS);
    ZorvaSmapMap map;
    ASSERT_EQ(zorva_v1_smap_decode(u8(b), b.size(), px.data(), px.size(), &map), 1);
    EXPECT_EQ(map.width, 640u);
    EXPECT_EQ(map.height, 608u);
    EXPECT_EQ(map.palette[0], 0xFF000000u);
    EXPECT_EQ(map.palette[1], 0xFF080808u);  // 0x0421: one step of each component
    std::vector<uint8_t> rgba(px.size() * 4);
    // The 32-bit FNV-1a offset basis; the hash is rebuilt here from the pixels, independently of
    // the decoder's own sum.
    uint32_t hash = 0x811C9DC5u;
    for (size_t p = 0; p < px.size(); ++p) {
        for (int k = 0; k < 4; ++k) {
            // Shifting fixes the byte order on any host: the lowest byte of the word goes first,
            // as red, and the alpha byte last.
            rgba[4 * p + k] = (uint8_t)(px[p] >> (8 * k));
            hash = gk_fnv1a32_word(hash, rgba[4 * p + k]);
        }
    }
    EXPECT_EQ(map.fnv1a32, hash);
    EXPECT_TRUE(gktest::matches_golden("zorva/smap01", gktest::Image::rgba(640, 608, rgba.data())));
    ZorvaSmapMap short_map;
    // A buffer one pixel short is refused outright, not filled in part, and the refusal also
    // clears the map's valid flag.
    EXPECT_EQ(zorva_v1_smap_decode(u8(b), b.size(), px.data(), ZORVA_SMAP_PIXELS - 1, &short_map),
              0);
    EXPECT_EQ(short_map.valid, 0u);
    EXPECT_EQ(zorva_v1_smap_decode(u8(b), b.size(), nullptr, px.size(), &short_map), 0);
    EXPECT_EQ(zorva_v1_smap_parse_header(u8(b), b.size(), nullptr), 0);
}

TEST(ZorvaSmap, TileFlippedBothWays) {
    std::string b = gktest::zorva_disc_file("SMAP01.BIN");
    // The two top bits are the flips and the character number starts at bit 1, so 0xC002 gives 2
    // >> 1 = 1.
    gktest::put_be16(b, k_tilemap, 0xC002);  // character 1, both flips
    std::vector<uint32_t> px(ZORVA_SMAP_PIXELS);
    ZorvaSmapMap map;
    ASSERT_EQ(zorva_v1_smap_decode(u8(b), b.size(), px.data(), px.size(), &map), 1);
    // A character is 64 bytes, one for each pixel, so character 1 begins 64 bytes into the
    // section.
    const uint8_t *tile = u8(b) + k_characters + 64;
    for (int y = 0; y < 8; ++y) {
        // With both flips the tile is read backwards: the pixel at 0,0 comes from tile byte 63.
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(px[(size_t)y * 640 + x], map.palette[tile[8 * (7 - y) + (7 - x)]])
                << x << "," << y;
    }
}

TEST(ZorvaSmap, RefusedFiles) {
    const std::string &file = gktest::zorva_disc_file("SMAP01.BIN");
    // Each case spoils one thing in a good file. Character 48 is one past the last, 47. The offset
    // 0xFFFFFFC0 plus the 3,072 character bytes wraps to 3,008 in 32 bits, so a bounds check on a
    // wrapped sum would let it through.
    const std::vector<std::pair<const char *, std::function<void(std::string &)>>> cases = {
        {"size field one more",
         [](std::string &b) { gktest::put_be32(b, 4, (uint32_t)b.size() + 1); }},
        {"size field one less",
         [](std::string &b) { gktest::put_be32(b, 4, (uint32_t)b.size() - 1); }},
        {"palette colour without bit 15", [](std::string &b) { b[k_palette + 2 * 200] &= 0x7F; }},
        {"tilemap word 0x8003",
         [](std::string &b) { gktest::put_be16(b, k_tilemap + 2 * 100, 0x8003); }},
        {"character 48 of 48", [](std::string &b) { gktest::put_be16(b, k_tilemap, 48 << 1); }},
        {"magic", [](std::string &b) { b[0] = 'X'; }},
        {"tilemap size", [](std::string &b) { gktest::put_be32(b, 12, 12162); }},
        {"palette size", [](std::string &b) { gktest::put_be32(b, 20, 510); }},
        {"character size not a multiple of 64",
         [](std::string &b) { gktest::put_be32(b, 28, 48 * 64 - 1); }},
        {"tilemap offset 31", [](std::string &b) { gktest::put_be32(b, 8, 31); }},
        {"palette inside the tilemap",
         [](std::string &b) { gktest::put_be32(b, 16, k_palette - 2); }},
        {"characters past the file", [](std::string &b) { gktest::put_be32(b, 24, 0xFFFFFFC0u); }},
        {"31 bytes", [](std::string &b) { b.resize(31); }},
    };
    for (const auto &[name, change] : cases) {
        // The file is a shared const reference, so each case changes its own copy.
        std::string b = file;
        change(b);
        ZorvaSmapHeader h;
        EXPECT_EQ(zorva_v1_smap_parse_header(u8(b), b.size(), &h), 0) << name;
        EXPECT_EQ(h.valid, 0u) << name;
        std::vector<uint32_t> px(ZORVA_SMAP_PIXELS);
        ZorvaSmapMap map;
        // The decoder must refuse by itself, without relying on the caller to have parsed the
        // header first.
        EXPECT_EQ(zorva_v1_smap_decode(u8(b), b.size(), px.data(), px.size(), &map), 0) << name;
    }
}

}  // namespace
