// Title D's V2 upscaler: the stored factor, the resamplers and EPX on small
// pictures, and the two fixed pipelines' output sizes.
#include "veskar/view/veskar_v2_upscale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class VeskarV2Upscale : public ::testing::Test {
protected:
    void SetUp() override { veskar_v2_upscale_init(nullptr); }
    void TearDown() override { veskar_v2_upscale_init(nullptr); }
};

TEST_F(VeskarV2Upscale, OnlyFactorsOneTwoFourAreStored) {
    EXPECT_EQ(veskar_v2_upscale_get_scale(), 2);
    struct Case {
        int asked;
        int kept;
    } cases[] = {{4, 4}, {3, 4}, {0, 4}, {-2, 4}, {1, 1}, {8, 1}, {2, 2}};
    for (const Case &c : cases) {
        EXPECT_EQ(veskar_v2_upscale_set_scale(c.asked), c.asked);
        EXPECT_EQ(veskar_v2_upscale_get_scale(), c.kept) << "after " << c.asked;
    }
    const VeskarV2UpscaleConfig given = {4, 1, 7};
    veskar_v2_upscale_init(&given);
    EXPECT_EQ(veskar_v2_upscale_get_scale(), 4);
    EXPECT_EQ(veskar_v2_upscale_get_bilinear(), 1);
}

TEST_F(VeskarV2Upscale, EpxKeepsFlatAndCheckerboardPicturesAndSmoothsADiagonal) {
    uint8_t one = 9;
    uint8_t four[4] = {};
    veskar_v2_upscale_epx(&one, 1, 1, four);
    for (uint8_t v : four) EXPECT_EQ(v, 9);

    // Inside a checkerboard all four neighbours are equal, so every corner
    // rule fails and each pixel becomes a plain 2x2 block. On the border a
    // missing neighbour stands in as the pixel itself, so the outermost
    // blocks do change; only the inner pixels are compared.
    const int w = 6, h = 6;
    std::vector<uint8_t> board(w * h), out(4 * w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) board[y * w + x] = (x + y) % 2 ? 3 : 5;
    veskar_v2_upscale_epx(board.data(), w, h, out.data());
    for (int y = 2; y < 2 * h - 2; ++y)
        for (int x = 2; x < 2 * w - 2; ++x)
            ASSERT_EQ(out[y * 2 * w + x], board[(y / 2) * w + x / 2]) << x << "," << y;

    // A staircase: the pixel at (1,1) has 1 above and 1 on its left, so its
    // top-left quarter takes the 1.
    const uint8_t stair[9] = {1, 1, 1, 1, 0, 0, 1, 0, 0};
    std::vector<uint8_t> doubled(36);
    veskar_v2_upscale_epx(stair, 3, 3, doubled.data());
    EXPECT_EQ(doubled[2 * 6 + 2], 1);
    EXPECT_EQ(doubled[2 * 6 + 3], 0);
    EXPECT_EQ(doubled[3 * 6 + 3], 0);
}

TEST_F(VeskarV2Upscale, NearestRepeatsColumnsAndBilinearMixesIndexNumbers) {
    std::vector<uint8_t> row(256);
    for (int i = 0; i < 256; ++i) row[i] = (uint8_t)i;
    for (int factor : {2, 3}) {
        std::vector<uint8_t> out(256 * factor);
        veskar_v2_upscale_nearest(row.data(), 256, 1, out.data(), 256 * factor, 1);
        for (int x = 0; x < 256 * factor; ++x)
            ASSERT_EQ(out[x], x / factor) << "factor " << factor << " column " << x;
    }

    const uint8_t pair[2] = {0, 10};
    uint8_t mixed[4] = {};
    veskar_v2_upscale_bilinear(pair, 2, 1, mixed, 4, 1);
    EXPECT_EQ(mixed[0], 0);
    EXPECT_EQ(mixed[1], 5);  // the midpoint between index 0 and index 10
    EXPECT_EQ(mixed[2], 10);

    // Nothing is written for a missing picture or an empty size.
    uint8_t untouched[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    veskar_v2_upscale_nearest(pair, 2, 1, untouched, 0, 1);
    veskar_v2_upscale_bilinear(nullptr, 2, 1, untouched, 4, 1);
    for (uint8_t v : untouched) EXPECT_EQ(v, 0xAA);
}

TEST_F(VeskarV2Upscale, ProcessFrameFollowsTheStoredFactorAndFilter) {
    const uint8_t pair[2] = {0, 10};
    // Factor 4 turns the 2x1 picture into 8x4.
    std::vector<uint8_t> out(32, 0xEE);
    veskar_v2_upscale_set_scale(4);
    veskar_v2_upscale_process_frame(pair, 2, 1, out.data());
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 8 * y, out.begin() + 8 * y + 8),
                  (std::vector<uint8_t>{0, 0, 0, 0, 10, 10, 10, 10}))
            << "row " << y;

    const VeskarV2UpscaleConfig smooth = {4, 1, 0};
    veskar_v2_upscale_init(&smooth);
    veskar_v2_upscale_process_frame(pair, 2, 1, out.data());
    EXPECT_EQ(out[2], 5);
    EXPECT_EQ(out[7], 10);

    // Before anything configures it the factor is 0 and nothing is written.
    const VeskarV2UpscaleConfig unset = {0, 0, 0};
    veskar_v2_upscale_init(&unset);
    std::vector<uint8_t> idle(32, 0xEE);
    veskar_v2_upscale_process_frame(pair, 2, 1, idle.data());
    EXPECT_EQ(idle, std::vector<uint8_t>(32, 0xEE));
}

TEST_F(VeskarV2Upscale, PaletteConversionAndPipelineSizes) {
    std::vector<uint32_t> palette(16);
    for (int i = 0; i < 16; ++i) palette[i] = 0xFF000000u | (uint32_t)(i * 0x111111);
    const uint8_t idx[2] = {15, 200};
    uint32_t rgba[2] = {};
    veskar_v2_upscale_palette_to_rgba(idx, 2, 1, palette.data(), 16, rgba);
    EXPECT_EQ(rgba[0], palette[15]);
    EXPECT_EQ(rgba[1], 0xFF000000u);

    const int sw = VESKAR_V2_SCREEN_W, sh = VESKAR_V2_SCREEN_H;
    std::vector<uint8_t> screen(sw * sh, 7);
    std::vector<uint8_t> scratch(4 * sw * sh);
    const uint32_t sentinel = 0x12345678u;
    // One spare word past the doubled picture shows where writing stopped.
    struct Case {
        int scale;
        int written;
    } cases[] = {{1, sw * sh}, {2, 4 * sw * sh}, {4, 4 * sw * sh}};
    for (const Case &c : cases) {
        veskar_v2_upscale_set_scale(c.scale);
        std::vector<uint32_t> out(4 * sw * sh + 1, sentinel);
        veskar_v2_upscale_ntsc_fullscreen(screen.data(), palette.data(), 16, scratch.data(),
                                          out.data());
        EXPECT_EQ(out[c.written - 1], palette[7]) << "scale " << c.scale;
        EXPECT_EQ(out[c.written], sentinel) << "scale " << c.scale;
    }

    const int vw = VESKAR_V2_VIEWPORT_W, vh = VESKAR_V2_VIEWPORT_H;
    veskar_v2_upscale_set_scale(1);
    std::vector<uint32_t> view(4 * vw * vh + 1, sentinel);
    veskar_v2_upscale_dungeon_viewport(screen.data(), vw, vh, palette.data(), 16, nullptr,
                                       view.data());
    EXPECT_EQ(view[vw * vh - 1], palette[7]);
    EXPECT_EQ(view[vw * vh], sentinel);
    veskar_v2_upscale_set_scale(2);
    veskar_v2_upscale_dungeon_viewport(screen.data(), vw, vh, palette.data(), 16, scratch.data(),
                                       view.data());
    EXPECT_EQ(view[4 * vw * vh - 1], palette[7]);
    EXPECT_EQ(view[4 * vw * vh], sentinel);
}

}  // namespace
