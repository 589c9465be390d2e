// Title B FM Towns portraits between their four bit planes and indexed
// pixels.
#include "rqz_v1_fmtowns_portrait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(RqzFmtownsPortrait, DecodesThePlaneWordsOfEachHalfRow) {
    std::vector<uint8_t> planar(464, 0);
    // Row 2, second half: plane 0's word has its top bit set (pixel 16) and
    // plane 3's word its lowest bit (pixel 31).
    planar[2 * 16 + 8 + 0] = 0x80;
    planar[2 * 16 + 8 + 7] = 0x01;
    // Row 0, first half: pixel 8 takes planes 1 and 2 (colour 6).
    planar[2] = 0x00, planar[3] = 0x80;
    planar[4] = 0x00, planar[5] = 0x80;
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
    pixels[500] = 16;
    EXPECT_EQ(rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), 928, planar.data(), 464), 0);
    EXPECT_EQ(planar, std::vector<uint8_t>(464, 0x55)) << "a refused encode writes nothing";
}

}  // namespace
