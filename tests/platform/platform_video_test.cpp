/*
 * Drives the window, renderer and texture calls on video drivers that need no screen, running each
 * test once with "dummy" and once with "offscreen". The fixture selects the driver through the
 * environment, starts the video subsystem and opens a 200x100 window. The rendering tests then
 * keep their own software renderer and texture in the fixture's fields, and TearDown releases
 * them. Pixels are checked by drawing a texture with known bytes and reading the output back.
 */
#include "platform/platform_video.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_core.h"

namespace {

// The drivers that need no display. The variable is always set: with no
// display and no variable the library would pick one on its own.
class PlatformVideo : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", GetParam(), 1);
        // Otherwise the library backs the software renderer's window surface
        // with the GPU driver where one loads (offscreen), whose libraries
        // keep allocations until exit and upset the leak checker.
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        // The driver variable must be set before this call, since the driver is chosen while the
        // video subsystem starts.
        ASSERT_EQ(PLAT_InitSubSystem(PLAT_INIT_VIDEO), 1) << PLAT_GetError();
        ASSERT_STREQ(PLAT_GetCurrentVideoDriver(), GetParam());
        window_ = PLAT_CreateWindow("test", 200, 100,
                                    PLAT_WINDOW_RESIZABLE | PLAT_WINDOW_HIGH_PIXEL_DENSITY);
        ASSERT_NE(window_, nullptr) << PLAT_GetError();
    }
    // gtest also calls this when SetUp stopped at a failed assertion, hence the null checks. The
    // texture goes first because destroying a renderer frees its textures, and the renderer goes
    // before the window it draws to.
    void TearDown() override {
        if (texture_) PLAT_DestroyTexture(texture_);
        if (renderer_) PLAT_DestroyRenderer(renderer_);
        if (window_) PLAT_DestroyWindow(window_);
        PLAT_QuitSubSystem(PLAT_INIT_VIDEO);
    }
    PLAT_Window *window_ = nullptr;
    PLAT_Renderer *renderer_ = nullptr;
    PLAT_Texture *texture_ = nullptr;
};

TEST_P(PlatformVideo, SoftwareRendererReportsNoTextureLimitAndRemembersVsync) {
    renderer_ = PLAT_CreateRenderer(window_, "software");
    ASSERT_NE(renderer_, nullptr) << PLAT_GetError();
    EXPECT_STREQ(PLAT_GetRendererName(renderer_), "software");
    // Starting from -1 shows that the zeros were written by the call; 0 stands for no limit here.
    int mw = -1, mh = -1;
    ASSERT_EQ(PLAT_GetRendererMaxTextureSize(renderer_, &mw, &mh), 1);
    EXPECT_EQ(mw, 0);
    EXPECT_EQ(mh, 0);
    int w = 0, h = 0;
    ASSERT_EQ(PLAT_GetRenderOutputSize(renderer_, &w, &h), 1);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    int vsync = -1;
    ASSERT_EQ(PLAT_SetRenderVSync(renderer_, 1), 1) << PLAT_GetError();
    ASSERT_EQ(PLAT_GetRenderVSync(renderer_, &vsync), 1);
    EXPECT_EQ(vsync, 1);
    ASSERT_EQ(PLAT_SetRenderVSync(renderer_, 0), 1);
    ASSERT_EQ(PLAT_GetRenderVSync(renderer_, &vsync), 1);
    EXPECT_EQ(vsync, 0);
}

TEST_P(PlatformVideo, UnknownRendererNameFails) {
    EXPECT_EQ(PLAT_CreateRenderer(window_, "no-such-renderer"), nullptr);
    EXPECT_NE(std::string(PLAT_GetError()).find("no-such-renderer"), std::string::npos);
    EXPECT_EQ(PLAT_CreateRenderer(nullptr, nullptr), nullptr);
}

TEST_P(PlatformVideo, StreamingTextureReachesTheOutputAndReadsBack) {
    renderer_ = PLAT_CreateRenderer(window_, "software");
    ASSERT_NE(renderer_, nullptr);
    texture_ = PLAT_CreateStreamingTextureRGBA32(renderer_, 4, 2);
    ASSERT_NE(texture_, nullptr) << PLAT_GetError();
    // Linear filtering would mix neighbouring texels near their borders, and the samples at (10,
    // 20), (19, 29) and (49, 39) lie right at those borders.
    ASSERT_EQ(PLAT_SetTextureScaleMode(texture_, PLAT_SCALEMODE_NEAREST), 1);
    // Bytes in memory order red, green, blue, alpha.
    const uint8_t pixels[4 * 2 * 4] = {
        255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255,
        1, 2, 3, 255,   4, 5, 6, 255,   7, 8, 9, 255,   200, 100, 50, 255,
    };
    const PLAT_Rect all = {0, 0, 4, 2};
    // 16 is the number of bytes per row: 4 pixels of 4 bytes.
    ASSERT_EQ(PLAT_UpdateTexture(texture_, &all, pixels, 16), 1);
    ASSERT_EQ(PLAT_SetRenderDrawColor(renderer_, 0, 0, 0, 255), 1);
    ASSERT_EQ(PLAT_RenderClear(renderer_), 1);
    const PLAT_FRect src = {0, 0, 4, 2};
    const PLAT_FRect dst = {10, 20, 40, 20};  // each texel becomes 10x10
    ASSERT_EQ(PLAT_RenderTexture(renderer_, texture_, &src, &dst), 1);
    std::vector<uint8_t> shot(200 * 100 * 4);
    ASSERT_EQ(PLAT_RenderReadPixelsRGBA(renderer_, nullptr, shot.data(), 200 * 4), 1)
        << PLAT_GetError();
    auto at = [&](int x, int y) { return &shot[((size_t)y * 200 + x) * 4]; };
    // Texel (cx, cy) covers ten pixels from x = 10 + 10cx and from y = 20 + 10cy. So (49, 39) lies
    // in texel (3, 1), whose bytes start at (1 * 4 + 3) * 4 = 28. Only three bytes are compared,
    // which leaves the output's alpha out of the test.
    EXPECT_EQ(0, std::memcmp(at(10, 20), pixels, 3));
    EXPECT_EQ(0, std::memcmp(at(19, 29), pixels, 3));
    EXPECT_EQ(0, std::memcmp(at(35, 25), pixels + 8, 3));
    EXPECT_EQ(0, std::memcmp(at(45, 25), pixels + 12, 3));
    EXPECT_EQ(0, std::memcmp(at(49, 39), pixels + 28, 3));
    EXPECT_EQ(at(9, 20)[0] + at(9, 20)[1] + at(9, 20)[2], 0) << "outside stays black";
    const PLAT_Rect one = {45, 35, 1, 1};
    uint8_t px[4];
    ASSERT_EQ(PLAT_RenderReadPixelsRGBA(renderer_, &one, px, 4), 1);
    EXPECT_EQ(0, std::memcmp(px, pixels + 28, 3));
    EXPECT_EQ(PLAT_RenderPresent(renderer_), 1);
    EXPECT_EQ(PLAT_RenderReadPixelsRGBA(renderer_, nullptr, nullptr, 800), 0);
    EXPECT_EQ(PLAT_UpdateTexture(texture_, &all, nullptr, 16), 0);
}

// A full-HD texture is a large block of the library's, which the platform
// layer asks for in large pages; made twice over, its pixels still arrive.
TEST_P(PlatformVideo, LargeTextureMadeAgainStillReachesTheOutput) {
    renderer_ = PLAT_CreateRenderer(window_, "software");
    ASSERT_NE(renderer_, nullptr);
    const int w = 1920, h = 1080;
    std::vector<uint8_t> picture((size_t)w * h * 4);
    for (size_t i = 0; i < picture.size(); i += 4) {
        const size_t pixel = i / 4;
        // Red and green hold the column and row modulo 256, so a shifted pixel shows up: column
        // 1843, row 1037 gives 51 and 13.
        picture[i] = (uint8_t)(pixel % (size_t)w);
        picture[i + 1] = (uint8_t)(pixel / (size_t)w);
        picture[i + 2] = 77;
        picture[i + 3] = 255;
    }
    for (int round = 0; round < 2; ++round) {
        // The old texture is gone before the new one is made. If that creation fails, texture_
        // becomes null and TearDown does not destroy the old one twice.
        if (texture_) PLAT_DestroyTexture(texture_);
        texture_ = PLAT_CreateStreamingTextureRGBA32(renderer_, w, h);
        ASSERT_NE(texture_, nullptr) << PLAT_GetError();
        ASSERT_EQ(PLAT_SetTextureScaleMode(texture_, PLAT_SCALEMODE_NEAREST), 1);
        const PLAT_Rect all = {0, 0, w, h};
        ASSERT_EQ(PLAT_UpdateTexture(texture_, &all, picture.data(), w * 4), 1);
        // The bottom-right 200x100 corner, one to one.
        const PLAT_FRect src = {(float)(w - 200), (float)(h - 100), 200, 100};
        const PLAT_FRect dst = {0, 0, 200, 100};
        ASSERT_EQ(PLAT_RenderTexture(renderer_, texture_, &src, &dst), 1);
        for (const int x : {0, 123, 199}) {
            for (const int y : {0, 57, 99}) {
                const PLAT_Rect one = {x, y, 1, 1};
                uint8_t px[4];
                ASSERT_EQ(PLAT_RenderReadPixelsRGBA(renderer_, &one, px, 4), 1);
                // The output shows the corner that starts at column 1720, row 980, so output (123,
                // 57) must equal picture pixel (1843, 1037), bytes 51, 13, 77.
                const uint8_t *want = &picture[((size_t)(h - 100 + y) * w + (w - 200 + x)) * 4];
                EXPECT_EQ(0, std::memcmp(px, want, 3))
                    << "round " << round << " at " << x << "," << y;
            }
        }
    }
}

TEST_P(PlatformVideo, WindowSizeFlagsAndFullScreen) {
    int w = 0, h = 0;
    ASSERT_EQ(PLAT_GetWindowSize(window_, &w, &h), 1);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    EXPECT_NE(PLAT_GetWindowFlags(window_) & PLAT_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(PLAT_GetWindowID(window_), 0u);
    ASSERT_EQ(PLAT_SetWindowSize(window_, 300, 150), 1);
    ASSERT_EQ(PLAT_GetWindowSize(window_, &w, &h), 1);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(PLAT_SetWindowSize(window_, 0, 150), 0);
    ASSERT_EQ(PLAT_SetWindowFullscreen(window_, 1), 1);
    EXPECT_NE(PLAT_GetWindowFlags(window_) & PLAT_WINDOW_FULLSCREEN, 0u);
    ASSERT_EQ(PLAT_SetWindowFullscreen(window_, 0), 1);
    EXPECT_EQ(PLAT_GetWindowFlags(window_) & PLAT_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(PLAT_GetWindowSize(nullptr, &w, &h), 0);
    EXPECT_EQ(PLAT_GetWindowFlags(nullptr), 0u);
}

// The driver name becomes the suffix of the test name, where gtest takes only letters, digits and
// underscores; a driver with a hyphen in its name would need converting.
INSTANTIATE_TEST_SUITE_P(HeadlessDrivers, PlatformVideo, ::testing::Values("dummy", "offscreen"),
                         [](const auto &info) { return std::string(info.param); });

}  // namespace
