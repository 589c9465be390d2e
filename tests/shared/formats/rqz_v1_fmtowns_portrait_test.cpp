// Title B FM Towns portraits between their four bit planes and indexed
// pixels, and the portrait files that carry them.
#include "shared/formats/rqz_v1_fmtowns_portrait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A row of 32 pixels is two halves of 8 bytes, each with one big-endian word per plane, so a word
// starts at row * 16 + half * 8 + plane * 2. The picture is 29 rows: 29 * 16 = 464 planar bytes
// and 29 * 32 = 928 pixels.
TEST(RqzFmtownsPortrait, DecodesThePlaneWordsOfEachHalfRow) {
    std::vector<uint8_t> planar(464, 0);
    // Row 2, second half: plane 0's word has its top bit set (pixel 16) and
    // plane 3's word its lowest bit (pixel 31).
    planar[2 * 16 + 8 + 0] = 0x80;
    planar[2 * 16 + 8 + 7] = 0x01;
    // Row 0, first half: pixel 8 takes planes 1 and 2 (colour 6).
    planar[2] = 0x00, planar[3] = 0x80;
    // Pixel 8 is the top bit of a word's low byte, which for planes 1 and 2 is byte 3 and byte 5.
    // Their weights 2 and 4 add up to 6.
    planar[4] = 0x00, planar[5] = 0x80;
    // The filler is not zero, so the count at the end also proves that the decoder writes the
    // blank pixels.
    std::vector<uint8_t> pixels(928, 0xAA);
    ASSERT_EQ(rqz_v1_fmtowns_portrait_decode_planar(planar.data(), planar.size(), pixels.data(),
                                                    pixels.size()),
              1);
    EXPECT_EQ(pixels[2 * 32 + 16], 1);
    EXPECT_EQ(pixels[2 * 32 + 31], 8);
    EXPECT_EQ(pixels[8], 6);
    int coloured = 0;
    for (uint8_t p : pixels) coloured += p != 0;
    EXPECT_EQ(coloured, 3);
}

TEST(RqzFmtownsPortrait, EncodeIsTheInverseOfDecode) {
    std::vector<uint8_t> pixels(928);
    // i * 7 alone repeats every 16 pixels. Adding the row number makes neighbouring rows differ,
    // so swapped rows or halves would be noticed, and the mask keeps colours within the 0 to 15
    // that the encoder accepts.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)((i * 7 + i / 32) & 15);
    std::vector<uint8_t> planar(464), back(928);
    ASSERT_EQ(rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), pixels.size(), planar.data(),
                                                    planar.size()),
              1);
    ASSERT_EQ(rqz_v1_fmtowns_portrait_decode_planar(planar.data(), planar.size(), back.data(),
                                                    back.size()),
              1);
    EXPECT_EQ(back, pixels);
}

TEST(RqzFmtownsPortrait, RefusesWrongSizesAndColoursAboveFifteen) {
    std::vector<uint8_t> planar(464, 0x55), pixels(928, 3);
    EXPECT_EQ(rqz_v1_fmtowns_portrait_decode_planar(planar.data(), 463, pixels.data(), 928), 0);
    EXPECT_EQ(rqz_v1_fmtowns_portrait_decode_planar(planar.data(), 464, pixels.data(), 927), 0);
    EXPECT_EQ(rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), 927, planar.data(), 464), 0);
    // The bad colour sits in the middle, after 500 good pixels, so the encoder has to check them
    // all before it writes its first byte.
    pixels[500] = 16;
    EXPECT_EQ(rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), 928, planar.data(), 464), 0);
    EXPECT_EQ(planar, std::vector<uint8_t>(464, 0x55)) << "a refused encode writes nothing";
}

}  // namespace

namespace {

// A portrait file: its marks, a name and title, and the planar picture.
std::vector<uint8_t> portrait_file(const std::vector<uint8_t> &pixels) {
    // 44 bytes of header and 464 of planar picture make 508.
    std::vector<uint8_t> f(508, 0);
    // The first word is little-endian: 0x91, 0xA7 reads back as 0xA791.
    f[0] = 0x91;
    f[1] = 0xA7;
    f[6] = 0x00;
    f[7] = 0x01;
    std::memcpy(f.data() + 16, "TOWNCHMP", 8);
    // Copied without a terminator; the zero fill behind it ends the string.
    std::memcpy(f.data() + 24, "OF THE PLANES", 13);
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(1, rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), pixels.size(), f.data() + 44, 464));
    return f;
}

TEST(RqzFmtownsPortraitFile, APixelOfFifteenAtTheCornerSetsTheTopBitOfEveryPlaneAndRoundTrips) {
    std::vector<uint8_t> pixels(928, 0);
    // Colour 15 sets the bit of pixel 0 in all four planes, so each of the first four words is
    // 0x80, 0x00. Pixel 927 lies in the last row and leaves them alone.
    pixels[0] = 0xF;
    pixels[927] = 6;
    const std::vector<uint8_t> file = portrait_file(pixels);
    for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(0x80, file[44 + 2 * plane]) << plane;
        EXPECT_EQ(0x00, file[45 + 2 * plane]) << plane;
    }
    std::vector<uint8_t> back(928, 0xEE);
    RqzV1FmtownsPortraitInfo info;
    ASSERT_EQ(1, rqz_v1_fmtowns_portrait_decode(file.data(), file.size(), back.data(), back.size(), &info));
    EXPECT_EQ(pixels, back);
    EXPECT_EQ(0xA791, info.first_word);
    EXPECT_STREQ("TOWNCHMP", info.name);
    EXPECT_STREQ("OF THE PLANES", info.title);
    EXPECT_GT(info.pixel_hash, 1u);
}

TEST(RqzFmtownsPortraitFile, FilesWithoutTheirMarksAreRefused) {
    const std::vector<uint8_t> good = portrait_file(std::vector<uint8_t>(928, 3));
    const struct {
        const char *what;
        size_t at;
        uint8_t value;
        size_t size;
    } cases[] = {{"first word", 0, 0x90, 508}, {"word at 6", 7, 0x02, 508}, {"flag bit 7", 8, 0x80, 508},
                 {"507 bytes", 0, 0x91, 507}, {"509 bytes", 0, 0x91, 509}};
    for (const auto &c : cases) {
        std::vector<uint8_t> f = good;
        // Resized before the byte is set. The two length cases write back the 0x91 that is already
        // there, so only their size is wrong.
        f.resize(c.size, 0);
        f[c.at] = c.value;
        std::vector<uint8_t> pixels(928);
        RqzV1FmtownsPortraitInfo info;
        // A stale value, to show that a refusal resets the field.
        info.valid = 7;
        EXPECT_EQ(0, rqz_v1_fmtowns_portrait_decode(f.data(), f.size(), pixels.data(), pixels.size(), &info)) << c.what;
        EXPECT_EQ(0u, info.valid) << c.what;
    }
    std::vector<uint8_t> flags = good;
    // 0x7F sets every bit of byte 8 except bit 7, the one the refused case above turns on.
    flags[8] = 0x7F;  // the other flag bits are the file's own
    EXPECT_EQ(1, rqz_v1_fmtowns_portrait_probe(flags.data(), flags.size()));
}

}  // namespace
