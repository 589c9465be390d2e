// Title B's start-up pictures: fitting 320 x 200 and 640 x 400 pictures to
// the target, and the Amiga entrance's door cuts by door step.
#include "rqz_startup_m11.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> patterned(int32_t w, int32_t h) {
    std::vector<uint8_t> p((size_t)w * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p[(size_t)y * w + x] = (uint8_t)((x * 5 + y * 11) % 256);
    return p;
}

TEST(RqzStartupRaster, PicturesFittedByNearestNeighbour) {
    const std::vector<uint8_t> big = patterned(640, 400), small = patterned(320, 200);
    std::vector<uint8_t> fb((size_t)320 * 200, 0);
    // The utility's 640 x 400 picture in 320 x 200: every second pixel of
    // every second row.
    ASSERT_EQ(m11_rqz_present_startup_raster_640(big.data(), fb.data(), 320, 200), 1);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x)
            ASSERT_EQ(fb[(size_t)y * 320 + x], big[(size_t)2 * y * 640 + 2 * x]);
    // 320 x 200 into its own size is the same picture; into 640 x 400, 2 x 2 blocks.
    ASSERT_EQ(m11_rqz_present_startup_raster(small.data(), fb.data(), 320, 200), 1);
    EXPECT_EQ(fb, small);
    std::vector<uint8_t> large((size_t)640 * 400, 0);
    ASSERT_EQ(m11_rqz_present_startup_raster(small.data(), large.data(), 640, 400), 1);
    EXPECT_EQ(large[(size_t)399 * 640 + 639], small[(size_t)199 * 320 + 319]);
    EXPECT_EQ(large[(size_t)3 * 640 + 5], small[(size_t)1 * 320 + 2]);
    EXPECT_EQ(m11_rqz_present_startup_raster(nullptr, fb.data(), 320, 200), 0);
    EXPECT_EQ(m11_rqz_present_startup_raster(small.data(), nullptr, 320, 200), 0);
    EXPECT_EQ(m11_rqz_present_startup_raster(small.data(), fb.data(), 0, 200), 0);
}

TEST(RqzAmigaEntranceDoors, CutsByDoorStep) {
    struct Case {
        int32_t opening, step;
        std::vector<M11RqzDoorStrip> strips;
    };
    const Case cases[] = {
        {0, 0, {{2, 0, 105, 161, 0, 28}, {3, 0, 127, 161, 105, 28}}},
        {1, 1, {{2, 0, 101, 161, 0, 28}, {3, 4, 123, 161, 109, 28}}},
        {1, 4, {{2, 16, 89, 161, 0, 28}, {3, 0, 111, 161, 121, 28}}},
        {1, 26, {{2, 96, 1, 161, 0, 28}, {3, 8, 23, 161, 209, 28}}},
        {1, 27, {{3, 12, 19, 161, 213, 28}}},  // the right door only
        {1, 31, {{3, 12, 3, 161, 229, 28}}},
        {1, 32, {}},  // the background only
        {1, 0, {}},
    };
    for (const Case &c : cases) {
        M11RqzDoorStrip out[2] = {};
        const int32_t n = m11_rqz_amiga_entrance_door_strips(c.opening, c.step, 105, 128, out);
        ASSERT_EQ(n, (int32_t)c.strips.size()) << c.step;
        for (int32_t i = 0; i < n; ++i) {
            const M11RqzDoorStrip &a = out[i], &b = c.strips[(size_t)i];
            EXPECT_EQ(a.graphic, b.graphic) << c.step;
            EXPECT_EQ(a.source_x, b.source_x) << c.step;
            EXPECT_EQ(a.width, b.width) << c.step;
            EXPECT_EQ(a.rows, b.rows) << c.step;
            EXPECT_EQ(a.x, b.x) << c.step;
            EXPECT_EQ(a.y, b.y) << c.step;
        }
    }
    // A door picture narrower than the cut leaves that door out.
    M11RqzDoorStrip out[2] = {};
    EXPECT_EQ(m11_rqz_amiga_entrance_door_strips(1, 1, 100, 126, out), 0);
}

}  // namespace
