// Title D's mouse controls: the grid's hit test, where the buttons land in
// pictures of other sizes, the highlighted button, the centred labels, and
// that nothing is drawn outside the running game; the captured screen's
// palette.
#include "gameview/compositor/veskar/veskar_frame_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/video/render_m11.h"
#include "veskar/view/veskar_vp.h"

namespace {

TEST(VeskarMouseControls, ButtonUnderASourcePoint) {
    struct Case {
        int32_t x, y, index;
    };
    const Case cases[] = {
        {182, 123, 0},  {181, 123, -1}, {182, 122, -1}, {225, 141, 0},  {226, 141, 1},
        {226, 142, 4},  {313, 198, 11}, {314, 198, -1}, {313, 199, -1}, {270, 180, 11},
        {269, 180, 10}, {269, 179, 7},  {-1, -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m11_veskar_mouse_control_at(c.x, c.y), c.index) << c.x << "," << c.y;
    }
    const int32_t tokens[] = {7, 1, 8, 5, 2, 6, 12, 17, 29, 18, 27, 9};
    for (int32_t i = 0; i < M11_VESKAR_CONTROL_COUNT; ++i) {
        ASSERT_NE(m11_veskar_mouse_control(i), nullptr);
        EXPECT_EQ(m11_veskar_mouse_control(i)->token, tokens[i]) << i;
    }
    EXPECT_STREQ(m11_veskar_mouse_control(11)->label, "WAIT");
    EXPECT_EQ(m11_veskar_mouse_control(12), nullptr);
    EXPECT_EQ(m11_veskar_mouse_control(-1), nullptr);
}

class VeskarMouseControlsDraw : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        view_->started = 1;
        view_->kind = M11_GAME_KIND_VESKAR;
        view_->veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
        view_->veskar.has_runtime = 1;
    }
    std::vector<uint8_t> draw(int32_t w, int32_t h, int expect = 1) {
        std::vector<uint8_t> fb((size_t)w * h, 4);
        EXPECT_EQ(m11_veskar_draw_mouse_controls(view_.get(), fb.data(), w, h), expect);
        return fb;
    }
    std::unique_ptr<M11GameView> view_;
};

// The bounding box of the pixels that differ from the untouched colour 4.
struct Box {
    int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box drawn(const std::vector<uint8_t> &fb, int32_t w, int32_t h) {
    Box b;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (fb[(size_t)y * w + x] != 4) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

TEST_F(VeskarMouseControlsDraw, GridCoversItsScaledRectangle) {
    struct Case {
        int32_t w, h, x0, y0, x1, y1;
    };
    // 320 x 200: x 182-313, y 123-198; 640 x 400: x 364-627, y 246-397.
    const Case cases[] = {{320, 200, 182, 123, 313, 198}, {640, 400, 364, 246, 627, 397}};
    for (const Case &c : cases) {
        const std::vector<uint8_t> fb = draw(c.w, c.h);
        const Box b = drawn(fb, c.w, c.h);
        EXPECT_EQ(b.x0, c.x0) << c.w;
        EXPECT_EQ(b.y0, c.y0) << c.w;
        EXPECT_EQ(b.x1, c.x1) << c.w;
        EXPECT_EQ(b.y1, c.y1) << c.w;
        // Outlines in colour 2 at the grid's corners.
        EXPECT_EQ(fb[(size_t)c.y0 * c.w + c.x0], 2);
        EXPECT_EQ(fb[(size_t)c.y1 * c.w + c.x1], 2);
    }
}

// The label's first column: "FORWARD" (7 characters) centred in button 1
// with 6 x scale pixels a character and 7 x scale rows.
TEST_F(VeskarMouseControlsDraw, LabelsAreCentredAtThePictureScale) {
    struct Case {
        int32_t w, h, scale, left, top, bw, bh;
    };
    const Case cases[] = {{320, 200, 1, 226, 123, 44, 19}, {640, 400, 2, 452, 246, 88, 38}};
    for (const Case &c : cases) {
        const std::vector<uint8_t> fb = draw(c.w, c.h);
        int32_t first_x = c.w, first_y = c.h;
        for (int32_t y = c.top + 1; y < c.top + c.bh - 1; ++y)
            for (int32_t x = c.left + 1; x < c.left + c.bw - 1; ++x)
                if (fb[(size_t)y * c.w + x] == 15)
                    first_x = std::min(first_x, x), first_y = std::min(first_y, y);
        EXPECT_EQ(first_x, c.left + (c.bw - 6 * c.scale * 7) / 2) << c.w;
        EXPECT_EQ(first_y, c.top + (c.bh - 7 * c.scale) / 2) << c.w;
    }
}

// Colours inside a button's outline: {background, label}.
std::pair<int, int> inside(const std::vector<uint8_t> &fb, int32_t w, int32_t left, int32_t top,
                           int32_t bw, int32_t bh) {
    int background = -1, label = -1;
    for (int32_t y = top + 1; y < top + bh - 1; ++y) {
        for (int32_t x = left + 1; x < left + bw - 1; ++x) {
            const int v = fb[(size_t)y * w + x];
            if (background < 0)
                background = v;
            else if (v != background)
                label = v;
        }
    }
    return {background, label};
}

TEST_F(VeskarMouseControlsDraw, ThePointedButtonIsHighlighted) {
    struct Case {
        int32_t valid, x, y;
        bool wait_lit;
    };
    const Case cases[] = {{1, 313, 198, true}, {1, 314, 198, false}, {0, 313, 198, false}};
    for (const Case &c : cases) {
        view_->pointer_valid = c.valid;
        view_->pointer_x = c.x;
        view_->pointer_y = c.y;
        const std::vector<uint8_t> fb = draw(320, 200);
        // "WAIT" is button 11 at (270, 180); "USE" beside it never lights.
        const auto wait = inside(fb, 320, 270, 180, 44, 19);
        const auto use = inside(fb, 320, 226, 180, 44, 19);
        EXPECT_EQ(wait, c.wait_lit ? std::pair(2, 0) : std::pair(0, 15)) << c.x;
        EXPECT_EQ(use, std::pair(0, 15)) << c.x;
    }
}

TEST_F(VeskarMouseControlsDraw, NothingOutsideTheRunningGame) {
    view_->veskar.has_runtime = 0;
    EXPECT_EQ(drawn(draw(320, 200, 0), 320, 200).x1, -1);
    view_->veskar.has_runtime = 1;
    view_->veskar.startup_state = 3;
    EXPECT_EQ(drawn(draw(320, 200, 0), 320, 200).x1, -1);
    view_->veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
    view_->kind = M11_GAME_KIND_ZORVA;
    EXPECT_EQ(drawn(draw(320, 200, 0), 320, 200).x1, -1);
    EXPECT_EQ(m11_veskar_draw_mouse_controls(nullptr, nullptr, 320, 200), 0);
    std::vector<uint8_t> fb(10, 4);
    view_->kind = M11_GAME_KIND_VESKAR;
    EXPECT_EQ(m11_veskar_draw_mouse_controls(view_.get(), nullptr, 320, 200), 0);
    EXPECT_EQ(m11_veskar_draw_mouse_controls(view_.get(), fb.data(), 0, 200), 0);
}

// A picture smaller than the source keeps scale 1: the buttons shrink to
// x 91-159, y 61-98, and "TURN L", now wider than its 22-pixel button,
// starts 7 pixels left of it.
TEST_F(VeskarMouseControlsDraw, SmallPictureKeepsTheLabelsFullSize) {
    const std::vector<uint8_t> fb = draw(160, 100);
    const Box b = drawn(fb, 160, 100);
    EXPECT_EQ(b.x0, 84);
    EXPECT_EQ(b.y0, 61);
    EXPECT_EQ(b.x1, 159);
    EXPECT_EQ(b.y1, 98);
}

// The compositor's running-game frame: the runtime's render is not built,
// so the frame is black with the status, the party's square and facing and
// the controls over it.
TEST_F(VeskarMouseControlsDraw, TheCompositorDrawsThemOverTheRunningGame) {
    m11_frame_services_reset();
    std::vector<uint8_t> fb((size_t)320 * 200, 4);
    M11_GameView_Draw(view_.get(), fb.data(), 320, 200);
    std::vector<uint8_t> want((size_t)320 * 200, 0);
    ASSERT_EQ(m11_veskar_draw_dungeon_facts(view_.get(), want.data(), 320, 200), 1);
    ASSERT_EQ(m11_veskar_draw_mouse_controls(view_.get(), want.data(), 320, 200), 1);
    EXPECT_EQ(fb, want);
}

// The viewport's palette: each listed palette index's colour as 6-bit
// components, entries past the list black, and nothing installed from a
// viewport whose palette was not proven.
TEST(VeskarVcePalette, ListedColoursInstalledAndTheRestBlack) {
    M11_Render_ClearIndexedPaletteRgb6();
    std::unique_ptr<VeskarVp> vp(new VeskarVp{});
    vp->tile_set.palette[5].colour = 0xFFFC8004u;  // red 63, green 32, blue 1
    vp->tile_set.palette[511].colour = 0x00081018u;
    vp->tile_set.palette[0].colour = 0x00FFFFFFu;
    vp->colour_list[0] = 5;
    vp->colour_list[1] = 511;
    vp->colour_list[2] = 600;  // past the table: black, nothing read beyond it
    vp->colour_list[3] = 0;    // past the count
    vp->colour_count = 3;
    uint8_t installed[768];

    EXPECT_EQ(m11_veskar_install_authenticated_vce_palette(vp.get()), 0);
    EXPECT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 0)
        << "an unproven palette is not installed";

    vp->palette_relation_verified = 1;
    ASSERT_EQ(m11_veskar_install_authenticated_vce_palette(vp.get()), 1);
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    const uint8_t head[9] = {63, 32, 1, 2, 4, 6, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(installed, installed + 9), std::vector<uint8_t>(head, head + 9));
    EXPECT_EQ(std::vector<uint8_t>(installed + 9, installed + 768), std::vector<uint8_t>(759, 0));

    // A count above the list's 256 entries takes the whole list.
    vp->colour_count = 300;
    for (auto &index : vp->colour_list) index = 0;
    ASSERT_EQ(m11_veskar_install_authenticated_vce_palette(vp.get()), 1);
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    EXPECT_EQ(installed[765], 63);
    EXPECT_EQ(m11_veskar_install_authenticated_vce_palette(nullptr), 0);
    M11_Render_ClearIndexedPaletteRgb6();
}

// The start-up screen's roster picture: screens 0-3 show pictures 1, 2, 4
// and 8, centred at the frame's top, colour 0 letting the screen through.
TEST(VeskarStartupScreen, RosterPictureOfTheScreenCentredAndNoneFromScreenFour) {
    // Picture 4 (screen 2): 4 x 2, a transparent pixel in its corner;
    // picture 8 (screen 3) wider than its rows can hold.
    std::vector<uint8_t> rows4(256 * 2, 0), rows8(256 * 2, 3);
    const uint8_t top[4] = {0, 7, 7, 7}, bottom[4] = {6, 6, 6, 6};
    std::memcpy(rows4.data(), top, 4);
    std::memcpy(rows4.data() + 256, bottom, 4);
    std::vector<uint8_t> rows1(256, 2);
    const M11VeskarAtlasPicture atlas[] = {
        {1, 10, 1, rows1.data()}, {4, 4, 2, rows4.data()}, {8, 300, 2, rows8.data()}};
    struct Case {
        int32_t screen, top;
        int32_t drawn;
        int32_t row;  // where the picture lands
    };
    const Case cases[] = {{2, 20, 1, 20}, {2, 0, 1, 8}, {0, 5, 1, 5}, {3, 5, 0, -1}, {4, 5, 0, -1}, {-1, 5, 0, -1}};
    for (const Case &c : cases) {
        std::vector<uint8_t> fb((size_t)40 * 30, 9);
        EXPECT_EQ(m11_veskar_draw_roster_pictures(atlas, 3, c.screen, c.top, fb.data(), 40, 30), c.drawn)
            << c.screen;
        if (c.screen == 2) {
            EXPECT_EQ(fb[(size_t)c.row * 40 + 18], 9) << "transparent";
            EXPECT_EQ(fb[(size_t)c.row * 40 + 19], 7);
            EXPECT_EQ(fb[(size_t)(c.row + 1) * 40 + 18], 6);
            EXPECT_EQ(fb[(size_t)(c.row + 1) * 40 + 22], 9);
        } else if (c.screen == 0) {
            EXPECT_EQ(fb[(size_t)c.row * 40 + 15], 2);
            EXPECT_EQ(fb[(size_t)c.row * 40 + 14], 9);
        } else {
            EXPECT_EQ(fb, std::vector<uint8_t>((size_t)40 * 30, 9)) << c.screen;
        }
    }
    EXPECT_EQ(m11_veskar_screen_picture_id(3), 8);
    EXPECT_EQ(m11_veskar_screen_picture_id(4), 0);

    // A picture reaching past the target is clipped, not written beyond it.
    std::vector<uint8_t> small((size_t)2 * 9, 9);
    EXPECT_EQ(m11_veskar_draw_roster_pictures(atlas, 3, 2, 8, small.data(), 2, 9), 1);
    EXPECT_EQ(small[(size_t)8 * 2 + 0], 7);
    EXPECT_EQ(small[(size_t)8 * 2 + 1], 7);

    // The render plan's pixel callback stays inside its target.
    std::vector<uint8_t> fb((size_t)4 * 3, 0);
    M11VeskarStartupTarget target{fb.data(), 4, 3};
    m11_veskar_startup_exec_plot_pixel(&target, 3, 2, 5);
    m11_veskar_startup_exec_plot_pixel(&target, 4, 0, 5);
    m11_veskar_startup_exec_plot_pixel(&target, -1, 0, 5);
    m11_veskar_startup_exec_plot_pixel(&target, 0, 3, 5);
    m11_veskar_startup_exec_fill_rect(&target, -2, -2, 3, 3, 1);
    m11_veskar_startup_exec_draw_rect(nullptr, 0, 0, 4, 3, 1);
    const std::vector<uint8_t> want = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    EXPECT_EQ(fb, want);
}

TEST(VeskarStartupScreen, RowsInTheDiscsFontAndItsPalette) {
    // Tiles for characters 16-111; "A" (65) a diagonal, "B" (66) full.
    std::vector<uint8_t> font((size_t)96 * 64, 0);
    for (int32_t i = 0; i < 8; ++i) font[(size_t)(65 - 16) * 64 + (size_t)i * 9] = 1;
    std::fill(font.begin() + (66 - 16) * 64, font.begin() + (67 - 16) * 64, 1);
    // "p" (112) lies past the font: nothing drawn, its place kept.
    const M11VeskarStartupRow rows[] = {{0, 0, 2, "ApA"}, {30, 10, 4, "BB"}, {0, 20, 9, nullptr}};
    std::vector<uint8_t> fb((size_t)40 * 20, 0);
    EXPECT_EQ(m11_veskar_draw_media_font_rows(rows, 3, font.data(), fb.data(), 40, 20), 2);
    auto at = [&](int32_t x, int32_t y) { return fb[(size_t)y * 40 + x]; };
    EXPECT_EQ(at(0, 0), 11);
    EXPECT_EQ(at(7, 7), 11);
    EXPECT_EQ(at(1, 0), 0);
    for (int32_t x = 8; x < 16; ++x) EXPECT_EQ(at(x, x - 8), 0) << "the character past the font";
    EXPECT_EQ(at(16, 0), 11) << "the third character in the third place";
    EXPECT_EQ(at(30, 10), 12);
    EXPECT_EQ(at(39, 17), 12) << "the second B clipped at the right edge";

    const M11TextStyle large = m11_veskar_fallback_row_style(2), other = m11_veskar_fallback_row_style(9);
    EXPECT_EQ(large.scale, 2);
    EXPECT_EQ(large.colour, 11);
    EXPECT_EQ(other.colour, 2);
    EXPECT_EQ(other.shadowDx, 0);
    EXPECT_EQ(m11_veskar_media_row_colour(0), 15);
    EXPECT_EQ(m11_veskar_media_row_colour(5), 7);

    uint8_t colours[48];
    for (int32_t i = 0; i < 48; ++i) colours[i] = (uint8_t)(255 - i);
    M11_Render_ClearIndexedPaletteRgb6();
    ASSERT_EQ(m11_veskar_install_media_palette(colours), 1);
    uint8_t installed[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    EXPECT_EQ(installed[0], 63);
    EXPECT_EQ(installed[47], 208 / 4);
    EXPECT_EQ(std::vector<uint8_t>(installed + 48, installed + 768), std::vector<uint8_t>(720, 0));
    M11_Render_ClearIndexedPaletteRgb6();
}

}  // namespace
