// The scan-progress card: its place on the picture, the progress bar and
// its colours, and the full-screen progress picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/video/color_presets_m11.h"
#include "launcher/render/startup_menu_render_m12.h"

namespace {

struct Picture {
    int w, h;
    std::vector<uint8_t> px;
    Picture(int width, int height) : w(width), h(height), px((size_t)width * height * 4, 0xAB) {}
    ::testing::AssertionResult is(int x, int y, uint8_t r, uint8_t g, uint8_t b) const {
        const uint8_t *p = px.data() + ((size_t)y * w + x) * 4;
        if (p[0] == r && p[1] == g && p[2] == b && p[3] == 255) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << (int)p[0] << "," << (int)p[1]
                                             << "," << (int)p[2] << "," << (int)p[3];
    }
};

M12ScanProgress progress_of(uint64_t done, uint64_t total, uint32_t percent) {
    M12ScanProgress p{};
    p.active = 1;
    p.total_steps = total;
    p.completed_steps = done;
    p.step_percent = percent;
    std::strcpy(p.game_id, "tk1");
    std::strcpy(p.task, "starting");
    return p;
}

TEST(ScanOverlay, CardAndBarSitBelowTheMiddleOfTheLauncherPicture) {
    M11_UIScale_SetPercent(100);
    const M12ScanProgress half = progress_of(9, 18, 0);  // 50 %
    Picture p(1920, 1080);
    M12_ModernMenu_RenderScanProgressLocalized(&half, 0, p.px.data(), 1920, 1080);
    // Card 560 wide at x 680, rows 777-872; its top row a lighter line.
    EXPECT_TRUE(p.is(679, 865, 28, 30, 33));
    EXPECT_TRUE(p.is(680, 865, 20, 21, 23));
    EXPECT_TRUE(p.is(1239, 865, 20, 21, 23));
    EXPECT_TRUE(p.is(1240, 865, 28, 30, 33));
    EXPECT_TRUE(p.is(900, 777, 82, 84, 87));
    EXPECT_TRUE(p.is(900, 872, 20, 21, 23));
    EXPECT_TRUE(p.is(900, 873, 28, 30, 33));
    // Bar x 698-1221 on rows 849-854, half of it (262 pixels) filled.
    for (int y : {849, 854}) {
        EXPECT_TRUE(p.is(697, y, 20, 21, 23));
        EXPECT_TRUE(p.is(698, y, 208, 210, 213));
        EXPECT_TRUE(p.is(959, y, 208, 210, 213));
        EXPECT_TRUE(p.is(960, y, 54, 56, 59));
        EXPECT_TRUE(p.is(1221, y, 54, 56, 59));
        EXPECT_TRUE(p.is(1222, y, 20, 21, 23));
    }
    EXPECT_TRUE(p.is(800, 848, 20, 21, 23));
    EXPECT_TRUE(p.is(800, 855, 20, 21, 23));

    // Cancelling turns the fill amber; no steps at all leave the bar empty.
    M12ScanProgress cancelling = half;
    cancelling.cancel_requested = 1;
    M12_ModernMenu_RenderScanProgressLocalized(&cancelling, 0, p.px.data(), 1920, 1080);
    EXPECT_TRUE(p.is(700, 850, 220, 170, 90));
    const M12ScanProgress none = progress_of(0, 0, 0);
    M12_ModernMenu_RenderScanProgressLocalized(&none, 0, p.px.data(), 1920, 1080);
    EXPECT_TRUE(p.is(698, 850, 54, 56, 59));
}

TEST(ScanOverlay, SmallPicturesMoveTheCardUpAndNarrowIt) {
    const M12ScanProgress full = progress_of(18, 18, 0);
    // 600 x 200: card 552 wide at x 24; 200 x 72 / 100 + 96 > 182, so it
    // sits at row 86.
    Picture p(600, 200);
    M12_ModernMenu_RenderScanProgressLocalized(&full, 0, p.px.data(), 600, 200);
    EXPECT_TRUE(p.is(30, 86, 82, 84, 87));
    EXPECT_TRUE(p.is(23, 100, 28, 30, 33));
    EXPECT_TRUE(p.is(24, 100, 20, 21, 23));
    EXPECT_TRUE(p.is(42, 86 + 72, 208, 210, 213));
    // Too small: untouched.
    Picture tiny(15, 100);
    M12_ModernMenu_RenderScanProgressLocalized(&full, 0, tiny.px.data(), 15, 100);
    for (uint8_t b : tiny.px) ASSERT_EQ(b, 0xAB);
    M12_ModernMenu_RenderScanProgressLocalized(nullptr, 0, p.px.data(), 600, 200);
}

}  // namespace
