/*
 * Runs whole frames through the viewport: a case fills the 320 by 200 indexed framebuffer,
 * renders, and compares chosen output pixels with colours taken from the VGA palette. Initialising
 * comes first, since it sets the scale that the reported width and height follow.
 */
#include "shared/video/v21_viewport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shared/video/vga_palette_tk1.h"

namespace {

// Packs a palette entry as 0xAARRGGBB with full alpha; an entry of 255, 0, 0 gives 0xFFFF0000. The
// colour must be 0 to 15 and the level 0 to 5, because the lookup answers null otherwise and the
// result is read unchecked.
uint32_t vga(int colour, int level) {
    const uint8_t *rgb = F9010_VGA_GetColorRgb_Compat(colour, level);
    return 0xFF000000u | ((uint32_t)rgb[0] << 16) | ((uint32_t)rgb[1] << 8) | rgb[2];
}

}  // namespace

TEST(V21Viewport, LightLevelsComeFromTheHighNibbleBelow96) {
    struct Case {
        uint8_t value;
        uint32_t colour;
    };
    // The low nibble is the colour. 0x5F is below 96 and gives colour 15 at level 5, while 0x65 is
    // 101 and gives colour 5 at level 0.
    const Case cases[] = {{0x03, vga(3, 0)},
                          {0x23, vga(3, 2)},
                          {0x5F, vga(15, 5)},
                          {0x65, vga(5, 0)},
                          {0xF1, vga(1, 0)}};
    for (const Case &c : cases) {
        v21_viewport_init(2);
        std::memset(v21_viewport_get_v1_framebuffer_mut(), c.value, 320 * 200);
        v21_viewport_render_full_pipeline();
        int32_t w = 0, h = 0;
        const uint32_t *rgba = v21_viewport_get_rgba(&w, &h);
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 400);
        EXPECT_EQ(rgba[0], c.colour) << std::hex << (int)c.value;
        EXPECT_EQ(rgba[640 * 400 - 1], c.colour) << std::hex << (int)c.value;
    }
}

TEST(V21Viewport, EpxRoundsALoneCornerAndLevelFourFillsItsWholePicture) {
    for (int level : {2, 4}) {
        SCOPED_TRACE(level);
        v21_viewport_init(level);
        uint8_t *frame = v21_viewport_get_v1_framebuffer_mut();
        std::memset(frame, 1, 320 * 200);
        // An L of colour 2 around (10, 10): its inner corner gets rounded.
        frame[10 * 320 + 11] = 2;
        frame[11 * 320 + 10] = 2;
        v21_viewport_render_full_pipeline();
        int32_t w = 0, h = 0;
        const uint32_t *rgba = v21_viewport_get_rgba(&w, &h);
        ASSERT_EQ(w, level * 320);
        ASSERT_EQ(h, level * 200);
        const int f = level / 4;  // doublings beyond the first
        // The corner sub-pixel of (10, 10) nearest to the L takes its colour.
        const int cx = (10 * 2 + 1) << f, cy = (10 * 2 + 1) << f;
        // The right and lower neighbours are both 2 while the upper and left ones are 1, so the
        // bottom right sub-pixel turns to 2. That is (21, 21) at level 2 and (43, 43) at level 4.
        EXPECT_EQ(rgba[(size_t)(cy + f) * w + cx + f], vga(2, 0));
        EXPECT_EQ(rgba[(size_t)(10 * 2 << f) * w + (10 * 2 << f)], vga(1, 0));
        // Every pixel of the reported size was written.
        EXPECT_EQ(rgba[(size_t)w * h - 1], vga(1, 0));
        // At level 4 this is (1279, 400), which a picture filled only in its 640 by 400 corner
        // would miss.
        EXPECT_EQ(rgba[(size_t)(h / 2) * w + w - 1], vga(1, 0));
    }
}

TEST(V21Viewport, InscriptionsStayHidden) {
    v21_viewport_init(3);
    int32_t w = 0;
    v21_viewport_get_rgba(&w, nullptr);
    EXPECT_EQ(w, 640);  // any level but 4 is 2
    v21_inscription_show("HELLO");
    EXPECT_EQ(v21_inscription_is_active(), 0);
    EXPECT_EQ(v21_inscription_get(), nullptr);
    v21_inscription_hide();
    EXPECT_EQ(v21_inscription_is_active(), 0);
    EXPECT_EQ(v21_viewport_get_v1_framebuffer(), v21_viewport_get_v1_framebuffer_mut());
}
