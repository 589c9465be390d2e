// Title C's start-up pictures: nearest-neighbour scaling to pictures of
// other sizes with and without a colour map, and the credits' palette
// record, refused when an entry is out of place.
#include "tk2_startup_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A 320 x 200 picture (pitch 336) whose pixel tells its place.
std::vector<uint8_t> patterned(int32_t pitch) {
    // The 16 padding columns of a 336 pitch keep 0xEE. A reader that stepped rows by 320 instead
    // of the pitch would start row 1 in the padding and drift 16 bytes further on each row.
    std::vector<uint8_t> p((size_t)pitch * 200, 0xEE);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x)
            p[(size_t)y * pitch + x] = (uint8_t)((x * 7 + y * 13) % 256);
    return p;
}

TEST(Tk2ScaledPicture, NearestNeighbourToAnySize) {
    const int32_t pitch = 336;
    const std::vector<uint8_t> src = patterned(pitch);
    // Takes source coordinates and steps rows by the pitch, so the padding never enters an
    // expected value.
    auto at = [&](int32_t x, int32_t y) { return src[(size_t)y * pitch + x]; };
    {  // 640 x 400: every source pixel a 2 x 2 block.
        std::vector<uint8_t> fb((size_t)640 * 400, 0);
        ASSERT_EQ(m11_tk2_draw_scaled_picture(src.data(), pitch, nullptr, fb.data(), 640, 400), 1);
        for (int32_t y = 0; y < 400; ++y)
            for (int32_t x = 0; x < 640; ++x)
                ASSERT_EQ(fb[(size_t)y * 640 + x], at(x / 2, y / 2)) << x << "," << y;
    }
    {  // 160 x 100: every second row and column.
        std::vector<uint8_t> fb((size_t)160 * 100, 0);
        ASSERT_EQ(m11_tk2_draw_scaled_picture(src.data(), pitch, nullptr, fb.data(), 160, 100), 1);
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 160; ++x)
                ASSERT_EQ(fb[(size_t)y * 160 + x], at(x * 2, y * 2)) << x << "," << y;
    }
    {  // 321 x 201: the last row and column repeat the source's last ones.
        // One extra pixel each way must not read past the source. Rounding down, x 320 maps to 320
        // * 320 / 321 = 319 and y 200 to 200 * 200 / 201 = 199.
        std::vector<uint8_t> fb((size_t)321 * 201, 0);
        ASSERT_EQ(m11_tk2_draw_scaled_picture(src.data(), pitch, nullptr, fb.data(), 321, 201), 1);
        EXPECT_EQ(fb[(size_t)200 * 321 + 320], at(319, 199));
        EXPECT_EQ(fb[0], at(0, 0));
    }
    // A pitch of 319 is narrower than a 320 pixel row, the second call has no source and the third
    // has zero width. The 4 x 4 target keeps its 9s through all three.
    std::vector<uint8_t> fb(16, 9);
    EXPECT_EQ(m11_tk2_draw_scaled_picture(src.data(), 319, nullptr, fb.data(), 4, 4), 0);
    EXPECT_EQ(m11_tk2_draw_scaled_picture(nullptr, pitch, nullptr, fb.data(), 4, 4), 0);
    EXPECT_EQ(m11_tk2_draw_scaled_picture(src.data(), pitch, nullptr, fb.data(), 0, 4), 0);
    EXPECT_EQ(fb, std::vector<uint8_t>(16, 9));
}

TEST(Tk2ScaledPicture, ColourMapAppliesToTheLowSixteenValuesOnly) {
    std::vector<uint8_t> src((size_t)320 * 200, 0);
    src[0] = 3;
    src[1] = 15;
    src[2] = 16;
    uint8_t map[16];
    for (int i = 0; i < 16; ++i) map[i] = (uint8_t)(100 + i);
    std::vector<uint8_t> fb((size_t)320 * 200, 0);
    // Source and target have the same size, so fb[n] comes from src[n]. Values 3, 15 and 0 go
    // through the 16 entry map, while 16 lies past its end and is copied as it is.
    ASSERT_EQ(m11_tk2_draw_scaled_picture(src.data(), 320, map, fb.data(), 320, 200), 1);
    EXPECT_EQ(fb[0], 103);
    EXPECT_EQ(fb[1], 115);
    EXPECT_EQ(fb[2], 16);
    EXPECT_EQ(fb[3], 100);
}

// Builds 16 entries of four bytes: the entry's own index, then three colour components in output
// order. Entry 2 is 2, 32, 253, 11 and entry 15 is 15, 240, 240, 63.
std::vector<uint8_t> credits_record() {
    std::vector<uint8_t> r(64);
    for (int i = 0; i < 16; ++i) {
        r[i * 4] = (uint8_t)i;
        r[i * 4 + 1] = (uint8_t)(i * 16);
        r[i * 4 + 2] = (uint8_t)(255 - i);
        r[i * 4 + 3] = (uint8_t)(4 * i + 3);
    }
    return r;
}

TEST(Tk2CreditsPalette, EntriesGoToTheirMappedSlots) {
    uint8_t map[16];
    for (int i = 0; i < 16; ++i) map[i] = (uint8_t)(200 + i);
    const std::vector<uint8_t> record = credits_record();
    struct Case {
        int32_t edition, bits;
    };
    for (const Case c : {Case{3, 8}, Case{6, 8}, Case{1, 6}, Case{7, 6}}) {
        // Left uninitialised, so the zeros expected in slots 0 and 199 have to be written by the
        // call itself.
        uint8_t out[768];
        int32_t bits = 0;
        ASSERT_EQ(m11_tk2_credits_palette(record.data(), record.size(), map, c.edition, out, &bits),
                  1);
        EXPECT_EQ(bits, c.bits);
        // The six-bit editions drop the two low bits of a component: 32 becomes 8, 253 becomes 63
        // and 63 becomes 15.
        const int shift = c.bits == 8 ? 0 : 2;
        EXPECT_EQ(out[(200 + 2) * 3 + 0], (uint8_t)(32 >> shift)) << c.edition;
        EXPECT_EQ(out[(200 + 2) * 3 + 1], (uint8_t)(253 >> shift)) << c.edition;
        EXPECT_EQ(out[(200 + 15) * 3 + 2], (uint8_t)(63 >> shift)) << c.edition;
        EXPECT_EQ(out[0], 0);  // slots the map does not name stay black
        EXPECT_EQ(out[199 * 3 + 1], 0);
    }
}

TEST(Tk2CreditsPalette, RefusedWhenAnEntryIsOutOfPlaceOrTheRecordShort) {
    uint8_t map[16] = {};
    uint8_t out[768];
    // A refusal must leave the palette alone, so the 7s in the first and last byte have to survive
    // all three calls.
    std::fill(out, out + 768, 7);
    std::vector<uint8_t> record = credits_record();
    record[2 * 4] = 5;  // the third entry carries index 5
    EXPECT_EQ(m11_tk2_credits_palette(record.data(), record.size(), map, 3, out, nullptr), 0);
    record = credits_record();
    EXPECT_EQ(m11_tk2_credits_palette(record.data(), 63, map, 3, out, nullptr), 0);
    EXPECT_EQ(m11_tk2_credits_palette(record.data(), 64, nullptr, 3, out, nullptr), 0);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[767], 7);
}

}  // namespace
