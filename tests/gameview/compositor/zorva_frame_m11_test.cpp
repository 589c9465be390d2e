// Title E's frame in the game view: where its 320 x 224 picture lands in
// pictures of other sizes, and its colours in the renderer's palette.
#include "zorva_frame_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "render_m11.h"
#include "zorva_framebuffer.h"

namespace {

// A frame whose every pixel tells its place: (x + 3y) mod 251 + 1, never 0.
std::unique_ptr<ZorvaFramebuffer> patterned() {
    std::unique_ptr<ZorvaFramebuffer> f(new ZorvaFramebuffer);
    zorva_fb_init(f.get());
    for (int32_t y = 0; y < ZORVA_FB_HEIGHT; ++y)
        for (int32_t x = 0; x < ZORVA_FB_WIDTH; ++x)
            f->colour[y * ZORVA_FB_WIDTH + x] = (uint8_t)((x + 3 * y) % 251 + 1);
    return f;
}

TEST(ZorvaFrame, PictureLandsInTheTopLeftCornerClipped) {
    const auto source = patterned();
    struct Case {
        int32_t w, h;
    };
    // Larger both ways, the same width and shorter, and smaller both ways.
    for (const Case c : {Case{640, 400}, Case{320, 200}, Case{160, 100}}) {
        std::vector<uint8_t> fb((size_t)c.w * c.h, 0);
        ASSERT_EQ(m11_zorva_present_picture(source.get(), 0, fb.data(), c.w, c.h), 1);
        for (int32_t y = 0; y < c.h; ++y) {
            for (int32_t x = 0; x < c.w; ++x) {
                const uint8_t want = x < ZORVA_FB_WIDTH && y < ZORVA_FB_HEIGHT
                                         ? source->colour[y * ZORVA_FB_WIDTH + x]
                                         : 0;
                ASSERT_EQ(fb[(size_t)y * c.w + x], want)
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
        }
    }
    std::vector<uint8_t> fb(16, 7);
    EXPECT_EQ(m11_zorva_present_picture(nullptr, 0, fb.data(), 4, 4), 0);
    EXPECT_EQ(m11_zorva_present_picture(source.get(), 0, nullptr, 4, 4), 0);
    EXPECT_EQ(m11_zorva_present_picture(source.get(), 0, fb.data(), 0, 4), 0);
    EXPECT_EQ(fb, std::vector<uint8_t>(16, 7));
}

TEST(ZorvaFrame, ColoursBecomeSixBitComponentsOnlyWhenAsked) {
    M11_Render_ClearIndexedPaletteRgb6();
    auto source = patterned();
    source->palette[0] = 0x00FF8040u;
    source->palette[1] = 0xFF030201u;  // the top byte is not a component
    source->palette[255] = 0x00FCFDFEu;
    std::vector<uint8_t> fb((size_t)320 * 200, 0);
    uint8_t installed[768];

    ASSERT_EQ(m11_zorva_present_picture(source.get(), 0, fb.data(), 320, 200), 1);
    EXPECT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 0) << "no palette was to be installed";

    ASSERT_EQ(m11_zorva_present_picture(source.get(), 1, fb.data(), 320, 200), 1);
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    const uint8_t want0[3] = {63, 32, 16}, want1[3] = {0, 0, 0}, want255[3] = {63, 63, 63};
    EXPECT_EQ(0, std::memcmp(installed, want0, 3));
    EXPECT_EQ(0, std::memcmp(installed + 3, want1, 3));
    EXPECT_EQ(0, std::memcmp(installed + 765, want255, 3));
    M11_Render_ClearIndexedPaletteRgb6();
}

}  // namespace
