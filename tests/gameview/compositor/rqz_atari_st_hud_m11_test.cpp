// Title B's Atari ST food and water bars (width by value, colour by range,
// clipping at the composite's bottom) and the inventory's life-force values.
#include "rqz_atari_st_hud_m11.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bar's width along its first row, and the colour it was drawn in.
struct Bar {
    int32_t width;
    int colour;
};
Bar bar_at(const std::vector<uint8_t> &c, int32_t y) {
    Bar b{0, -1};
    for (int32_t x = 113; x < 320 && c[(size_t)y * 320 + x] != 0xAA; ++x) {
        if (x == 113) b.colour = c[(size_t)y * 320 + x];
        ++b.width;
    }
    return b;
}

TEST(RqzFoodWaterBar, WidthAndColourByValue) {
    struct Case {
        int32_t value;
        int32_t width;
        int colour;
    };
    const Case cases[] = {
        {2048, 96, 5},  {2047, 96, 5}, {1984, 95, 5}, {0, 33, 5},   {-1, 32, 11},
        {-512, 17, 11}, {-513, 16, 8}, {-1024, 1, 8}, {-992, 2, 8},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> comp((size_t)320 * 200, 0xAA);
        ASSERT_EQ(m11_rqz_draw_rqzwin_food_water_bar(comp.data(), c.value, 69, 5), 1) << c.value;
        const Bar b = bar_at(comp, 69);
        EXPECT_EQ(b.width, c.width) << c.value;
        EXPECT_EQ(b.colour, c.colour) << c.value;
        // Seven rows of bar; the shadow shows below it and two pixels right.
        EXPECT_EQ(comp[(size_t)75 * 320 + 113], c.colour) << c.value;
        EXPECT_EQ(comp[(size_t)76 * 320 + 113], 0xAA) << c.value;
        EXPECT_EQ(comp[(size_t)77 * 320 + 115], 12) << c.value;
        EXPECT_EQ(comp[(size_t)78 * 320 + 115], 0xAA) << c.value;
        EXPECT_EQ(comp[(size_t)71 * 320 + 113 + c.width + 1], 12) << c.value;
    }
}

TEST(RqzFoodWaterBar, OutOfRangeDrawsNothingAndTheBottomIsClipped) {
    std::vector<uint8_t> comp((size_t)320 * 200, 0xAA);
    EXPECT_EQ(m11_rqz_draw_rqzwin_food_water_bar(comp.data(), 2049, 69, 5), 0);
    EXPECT_EQ(m11_rqz_draw_rqzwin_food_water_bar(comp.data(), -1025, 69, 5), 0);
    EXPECT_EQ(m11_rqz_draw_rqzwin_food_water_bar(nullptr, 0, 69, 5), 0);
    EXPECT_EQ(comp, std::vector<uint8_t>((size_t)320 * 200, 0xAA));

    // At y 195 the bar keeps rows 195-199 and the shadow rows 197-199; a
    // composite of exactly 200 rows shows no write past its end (ASan).
    std::vector<uint8_t> exact((size_t)320 * 200, 0xAA);
    ASSERT_EQ(m11_rqz_draw_rqzwin_food_water_bar(exact.data(), 2048, 195, 14), 1);
    EXPECT_EQ(exact[(size_t)199 * 320 + 113], 14);
    EXPECT_EQ(exact[(size_t)199 * 320 + 210], 12);  // shadow past the bar's end
    EXPECT_EQ(exact[(size_t)199 * 320 + 208], 14);  // the bar over the shadow
    EXPECT_EQ(exact[(size_t)196 * 320 + 210], 0xAA);
    EXPECT_EQ(exact[(size_t)194 * 320 + 113], 0xAA);
    // Above the top the bar starts at row 0.
    std::vector<uint8_t> top((size_t)320 * 200, 0xAA);
    ASSERT_EQ(m11_rqz_draw_rqzwin_food_water_bar(top.data(), 0, -5, 5), 1);
    EXPECT_EQ(top[113], 5);
    EXPECT_EQ(top[(size_t)2 * 320 + 113], 0xAA);
    EXPECT_EQ(top[(size_t)3 * 320 + 115], 12);  // the shadow's last row
    EXPECT_EQ(top[(size_t)4 * 320 + 115], 0xAA);
}

TEST(RqzLifeForce, ThreeCharactersRightAligned) {
    struct Case {
        int32_t value;
        const char *text;
    };
    const Case cases[] = {{0, "  0"},     {7, "  7"},    {45, " 45"},   {999, "999"},
                          {1000, "000"},  {1005, "005"}, {1234, "234"}, {9999, "999"},
                          {12345, "999"}, {-3, "  0"}};
    for (const Case &c : cases) {
        char out[4];
        m11_rqz_life_force_text(c.value, out);
        EXPECT_EQ(std::string(out), c.text) << c.value;
    }
}

}  // namespace
