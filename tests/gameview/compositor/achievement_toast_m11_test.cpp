// The achievement toast in the 8-bit picture: where it lands for the
// frame's size, its framed badge and the palette indices of its colours.
#include "gameview/compositor/achievement_toast_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "shared/settings/glimmerak_retroachievements.h"
#include "support/owned_game_view.h"

namespace {

// Packs red into the top byte and alpha into the lowest, so rgba(255, 214, 90, 255) is 0xFFD65AFF.
// The arguments are not masked, so each has to stay within 0 to 255 or it spills into its
// neighbour.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r << 24) | (g << 16) | (b << 8) | a;
}

// Index 7 is not among the colours these tests expect from a toast (0, 4, 8, 9, 11, 13, 15), so a
// pixel that still holds it was not drawn on.
constexpr uint8_t kBackground = 7;

// One byte per pixel, rows stored one after another without padding. at() checks no bounds: x = -1
// reads the last pixel of the row above instead of failing, so callers test for the edge first.
struct Picture {
    int32_t w, h;
    std::vector<uint8_t> px;
    Picture(int32_t width, int32_t height) : w(width), h(height), px((size_t)width * height, kBackground) {}
    uint8_t at(int32_t x, int32_t y) const { return px[(size_t)y * w + x]; }
};

// Pushes one toast and ticks the overlay at time 0 to make it visible. A null detail becomes an
// empty string, which gives the lower two-line toast. A failed ASSERT leaves only this helper, not
// the test that called it.
void show_toast(M11GameView *view, int32_t style, const char *detail) {
    GlimmerakRaToast t{};
    t.style = style;
    std::snprintf(t.title, sizeof t.title, "%s", "FIRST BLOOD");
    std::snprintf(t.text, sizeof t.text, "%s", "DEFEAT A CREATURE");
    std::snprintf(t.detail, sizeof t.detail, "%s", detail ? detail : "");
    ASSERT_EQ(glimmerak_ra_overlay_push(&view->ra_overlay, &t), 1);
    glimmerak_ra_overlay_tick(&view->ra_overlay, 0);
    ASSERT_EQ(view->ra_overlay.visible_flag, 1);
}

TEST(AchievementToast, PlacedByTheFramesSize) {
    struct Case {
        int32_t w, h;
        const char *detail;
        int32_t left, right, top;  // inclusive columns, first row
    };
    // The columns are inclusive: 6 + 188 - 1 = 193 on the left side, and 320 - 6 - 228 = 86 with
    // 86 + 228 - 1 = 313 on the right side.
    const Case cases[] = {
        {200, 100, nullptr, 6, 193, 6},    // 188 wide, 6 from the left
        {70, 100, nullptr, 0, 69, 6},      // too narrow for margins: the full width
        {320, 200, nullptr, 86, 313, 6},   // 228 wide, 6 from the right
        {200, 60, "10 POINTS", 6, 193, 0}, // a third line needs 68 rows for the margin
        {200, 60, nullptr, 6, 193, 6},     // without it 56 are enough
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.detail ? " detail" : ""));
        gktest::OwnedGameView view;
        show_toast(view.get(), GLIMMERAK_RA_TOAST_GAME, c.detail);
        Picture p(c.w, c.h);
        ASSERT_EQ(m11_draw_ra_overlay(view.get(), p.px.data(), p.w, p.h), 1);
        // One row into the toast lies above the badge, which starts 8 rows down, so the row holds
        // just the 3-pixel bar and the fill.
        const int32_t row = c.top + 1;
        // The accent bar at the left edge, the dark fill to the right edge.
        EXPECT_EQ(p.at(c.left, row), 4);
        EXPECT_EQ(p.at(c.left + 2, row), 4);
        EXPECT_EQ(p.at(c.left + 3, row), 0);
        EXPECT_EQ(p.at(c.right, row), 0);
        // A toast that touches an edge has no neighbour there. In the 70-wide case both side
        // checks drop out, since left is 0 and right + 1 equals the width.
        if (c.left > 0) { EXPECT_EQ(p.at(c.left - 1, row), kBackground); }
        if (c.right + 1 < c.w) { EXPECT_EQ(p.at(c.right + 1, row), kBackground); }
        if (c.top > 0) { EXPECT_EQ(p.at(c.left + 3, c.top - 1), kBackground); }
        // The badge's 2-pixel frame at (8, 8) inside the toast, cleared within.
        EXPECT_EQ(p.at(c.left + 8, c.top + 8), 4);
        EXPECT_EQ(p.at(c.left + 9, c.top + 9), 4);
        EXPECT_EQ(p.at(c.left + 10, c.top + 10), 0);
        // The frame has to appear again at offset 41. Counted from offset 8, that makes the badge
        // at least 34 pixels in each direction.
        EXPECT_EQ(p.at(c.left + 41, c.top + 41), 4);
    }
}

TEST(AchievementToast, NothingWithoutAVisibleToast) {
    gktest::OwnedGameView view;
    Picture p(320, 200);
    EXPECT_EQ(m11_draw_ra_overlay(view.get(), p.px.data(), p.w, p.h), 0);
    // A new Picture is all background, so equality proves that not one pixel was written.
    EXPECT_EQ(p.px, Picture(320, 200).px);
    EXPECT_EQ(m11_draw_ra_overlay(nullptr, p.px.data(), p.w, p.h), 0);
}

TEST(AchievementToast, TheTextsAreDrawnInTheirColours) {
    gktest::OwnedGameView view;
    show_toast(view.get(), GLIMMERAK_RA_TOAST_ERROR, "SERVER ERROR");
    Picture p(320, 200);
    ASSERT_EQ(m11_draw_ra_overlay(view.get(), p.px.data(), p.w, p.h), 1);
    // Looks for one pixel of the colour anywhere in the window, so the test does not depend on
    // glyph shapes. The three windows cover offsets 8-19, 24-35 and 42-53 and do not overlap, so
    // each colour must come from its own line.
    auto has_in = [&](int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
        for (int32_t j = y; j < y + h; ++j)
            for (int32_t i = x; i < x + w; ++i)
                if (p.at(i, j) == colour) return true;
        return false;
    };
    // The toast starts at column 86 in a 320-wide frame, and 50 columns further is clear of the
    // badge.
    const int32_t x0 = 86 + 50, y0 = 6;
    EXPECT_TRUE(has_in(x0, y0 + 8, 100, 12, 15));   // the title in white
    EXPECT_TRUE(has_in(x0, y0 + 24, 100, 12, 13));  // the description in grey
    EXPECT_TRUE(has_in(x0, y0 + 42, 100, 12, 9));   // the third line in the error accent
    // The same accent is index 8 as a fill but 9 as text, which is why the bar and the third line
    // differ.
    EXPECT_EQ(p.at(86, 7), 8);                       // the error accent bar
}

// The frame takes 2 pixels on each side, so the hole is (w - 4) x (h - 4): one pixel for 5 x 5,
// none for 10 x 4 or 4 x 10, which come out solid.
TEST(AchievementToast, AFramedBoxKeepsItsFrameOnlyWhenThereIsRoomInside) {
    struct Case {
        int32_t w, h;
        bool hollow;
    };
    for (const Case &c : {Case{10, 4, false}, Case{4, 10, false}, Case{5, 5, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        GlimmerakRaDrawCommand box{};
        box.kind = GLIMMERAK_RA_DRAW_BADGE;
        box.x = 2;
        box.y = 3;
        box.width = c.w;
        box.height = c.h;
        box.colour = rgba(255, 214, 90, 255);
        std::snprintf(box.text, sizeof box.text, "%s", "BADGE");
        Picture p(20, 20);
        ASSERT_EQ(m11_draw_ra_overlay_commands(p.px.data(), p.w, p.h, &box, 1), 1);
        int filled = 0, cleared = 0;
        for (int32_t y = 3; y < 3 + c.h; ++y)
            for (int32_t x = 2; x < 2 + c.w; ++x) (p.at(x, y) == 11 ? filled : cleared) += 1;
        EXPECT_EQ(cleared, c.hollow ? (c.w - 4) * (c.h - 4) : 0);
        EXPECT_EQ(filled + cleared, c.w * c.h);
    }
    // A command of another kind draws nothing.
    GlimmerakRaDrawCommand other{};
    other.kind = 9;
    other.width = other.height = 5;
    Picture p(20, 20);
    EXPECT_EQ(m11_draw_ra_overlay_commands(p.px.data(), p.w, p.h, &other, 1), 0);
    EXPECT_EQ(p.px, Picture(20, 20).px);
}

// Each colour has two indices, one for areas and one for letters. The match is on the whole 32-bit
// value: an accent with alpha 254 instead of 255 gets 0 and 15, the same pair as plain white.
TEST(AchievementToast, ColourMapping) {
    struct Case {
        uint32_t colour;
        uint8_t fill, text;
    };
    const Case cases[] = {
        {rgba(92, 200, 255, 255), 4, 15},  {rgba(255, 77, 77, 255), 8, 9},
        {rgba(255, 166, 77, 255), 9, 11},  {rgba(255, 214, 90, 255), 11, 11},
        {rgba(207, 213, 230, 255), 0, 13}, {rgba(255, 255, 255, 255), 0, 15},
        {rgba(16, 16, 24, 232), 0, 15},    {rgba(92, 200, 255, 254), 0, 15},  // alpha counts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(m11_ra_overlay_fill_index(c.colour), c.fill);
        EXPECT_EQ(m11_ra_overlay_text_index(c.colour), c.text);
    }
}

}  // namespace
