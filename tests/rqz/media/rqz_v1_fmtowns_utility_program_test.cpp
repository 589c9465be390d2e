// Title B FM Towns champion editor program: its P3 header and icon palette.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"

namespace {

// The palette's 68 bytes run from 3,000 to 3,067. That is beyond the table (200 to 299) and the
// load image (512 to 2,559), so changing one part leaves the others intact.
constexpr uint32_t kSize = 4096, kPalette = 3000;

// A program of 4,096 bytes: a 128-byte header, a table at 200 (100 bytes),
// a load image at 512 (2,048 bytes) and a good icon palette at 3,000.
std::vector<uint8_t> program() {
    std::vector<uint8_t> p(kSize, 0);
    p[0] = 'P';
    p[1] = '3';
    gk_put_le16(p.data() + 2, 1);
    gk_put_le16(p.data() + 4, 128);
    gk_put_le32(p.data() + 6, kSize);
    gk_put_le32(p.data() + 12, 200);
    gk_put_le32(p.data() + 16, 100);
    gk_put_le32(p.data() + 38, 512);
    gk_put_le32(p.data() + 42, 2048);
    // The value at 104 must be below the limit at 116, and the limit may not be smaller than the
    // image: 7 < 4000 and 4000 >= 2048.
    gk_put_le32(p.data() + 104, 7);
    gk_put_le32(p.data() + 116, 4000);
    // Each entry is its own index followed by red, green and blue, with 63 as the largest level.
    // Entry 15 is therefore 15, 60, 48, 15.
    for (int i = 0; i < 16; ++i) {
        p[kPalette + 4 * i] = uint8_t(i);
        p[kPalette + 4 * i + 1] = uint8_t(4 * i);
        p[kPalette + 4 * i + 2] = uint8_t(63 - i);
        p[kPalette + 4 * i + 3] = uint8_t(i);
    }
    // An end mark of 0xFF and three zero bytes close the palette, making 16 * 4 + 4 = 68 bytes.
    p[kPalette + 64] = 0xFF;
    return p;
}

// The record only points at the vector's bytes, so the vector must outlive it and must not be
// resized meanwhile.
RqzV1FmtownsUtility holding(const std::vector<uint8_t> &bytes) {
    RqzV1FmtownsUtility u;
    std::memset(&u, 0, sizeof u);
    u.bytes = bytes.data();
    u.bytes_length = uint32_t(bytes.size());
    u.language = 1;
    return u;
}

TEST(RqzFmtownsUtilityProgram, AGoodHeaderAndPaletteAreRead) {
    const std::vector<uint8_t> bytes = program();
    RqzV1FmtownsUtility u = holding(bytes);
    // One record is both input and result, so the reader must take what it needs before it writes.
    // The palette step below works the same way and keeps the header fields.
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_p3_header_open(&u, kSize, &u));
    EXPECT_EQ(1u, u.p3_checked);
    EXPECT_EQ(128u, u.header_size);
    EXPECT_EQ(512u, u.image_offset);
    EXPECT_EQ(2048u, u.image_size);
    EXPECT_EQ(7u, u.value_104);
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_icon_palette_open(&u, kPalette, &u));
    EXPECT_EQ(1u, u.p3_checked);  // earlier steps kept
    EXPECT_EQ(1, u.language);
    EXPECT_EQ(kPalette, u.palette_offset);
    EXPECT_EQ(60, u.palette[15][0]);
    EXPECT_EQ(48, u.palette[15][1]);
    EXPECT_EQ(15, u.palette[15][2]);
}

// Most values lie just past a limit. A table at 200 with 4096 - 199 = 3897 bytes ends at 4097, one
// past the file. With size 0xFFFFFFF0 a 32-bit sum would wrap to 184 and look as if it fitted.
TEST(RqzFmtownsUtilityProgram, HeadersThatBreakARuleZeroTheRecord) {
    const struct {
        const char *what;
        size_t at;
        uint32_t value;
        int width;  // 8, 16 or 32 bits
    } cases[] = {
        {"magic", 1, '4', 8},
        {"version", 2, 2, 16},
        {"header below 128", 4, 127, 16},
        {"header past the file", 4, kSize + 1, 16},
        {"stated size", 6, kSize - 1, 32},
        {"table inside the header", 12, 100, 32},
        {"table past the end", 16, kSize - 199, 32},
        {"table size wrapping", 16, 0xFFFFFFF0u, 32},
        {"image inside the header", 38, 127, 32},
        {"image past the end", 42, kSize - 511, 32},
        {"limit below the image", 116, 2047, 32},
        {"value 104 not below the limit", 104, 4000, 32},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> bytes = program();
        if (c.width == 8) bytes[c.at] = uint8_t(c.value);
        if (c.width == 16) gk_put_le16(bytes.data() + c.at, uint16_t(c.value));
        if (c.width == 32) gk_put_le32(bytes.data() + c.at, c.value);
        RqzV1FmtownsUtility u = holding(bytes);
        EXPECT_EQ(0, rqz_v1_fmtowns_utility_p3_header_open(&u, kSize, &u)) << c.what;
        // A failed open clears even the pointer to the bytes, so the record has to be filled again
        // before another try.
        EXPECT_EQ(nullptr, u.bytes) << c.what;
        EXPECT_EQ(0u, u.p3_checked) << c.what;
    }
    const std::vector<uint8_t> bytes = program();
    RqzV1FmtownsUtility u = holding(bytes);
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_p3_header_open(&u, kSize + 1, &u));
    // The last header field starts at 116 and is four bytes wide, so a header needs 120 bytes and
    // 119 cuts it short.
    const std::vector<uint8_t> shortfile(bytes.begin(), bytes.begin() + 119);
    u = holding(shortfile);
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_p3_header_open(&u, 119, &u));
}

// Each row changes one byte of a good palette. Offset 12 is the index byte of entry 3, offset 63
// the blue of entry 15, and offset 67 the last padding byte.
TEST(RqzFmtownsUtilityProgram, PalettesThatBreakARuleAreRefused) {
    const struct {
        const char *what;
        size_t at;
        uint8_t value;
    } cases[] = {{"entry index", kPalette + 4 * 3, 4},  {"red of 64", kPalette + 1, 64},
                 {"blue of 64", kPalette + 63, 64},      {"end mark", kPalette + 64, 0xFE},
                 {"end padding", kPalette + 67, 1}};
    for (const auto &c : cases) {
        std::vector<uint8_t> bytes = program();
        bytes[c.at] = c.value;
        RqzV1FmtownsUtility u = holding(bytes);
        EXPECT_EQ(0, rqz_v1_fmtowns_utility_icon_palette_open(&u, kPalette, &u)) << c.what;
        EXPECT_EQ(0u, u.palette_found) << c.what;
    }
    const std::vector<uint8_t> bytes = program();
    RqzV1FmtownsUtility u = holding(bytes);
    // 4096 - 67 = 4029, and 4029 + 68 = 4097 is one byte too many. The offset further down,
    // 0xFFFFFFF0, would wrap to 52 in a 32-bit sum and seem to fit.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_icon_palette_open(&u, kSize - 67, &u));  // 68 bytes do not fit
    u = holding(bytes);
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_icon_palette_open(&u, 0xFFFFFFF0u, &u));
}

}  // namespace
