// The host's overlays over a finished frame: the held object as the
// pointer, the frame counter and the frame-rate box.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"

namespace {

constexpr int32_t W = 320;
constexpr int32_t H = 200;

class FrameOverlaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        view().started = 1;
        view().kind = 0;
        fb_.assign((size_t)W * H, 9);
    }
    void TearDown() override { M11_AssetLoader_Shutdown(&view_->asset_loader); }
    M11GameView &view() { return *view_; }
    uint8_t px(int32_t x, int32_t y) const { return fb_[(size_t)y * W + x]; }
    // Object icons 0-15 stand on the top row of graphic 42, 16x16 each.
    void hold_icon(int32_t icon, int32_t graphic_width, uint8_t colour) {
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view().asset_loader, "test"), 1);
        std::vector<uint8_t> pixels((size_t)graphic_width * 32, colour);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view().asset_loader, 42, pixels.data(), graphic_width, 32), 1);
        view().leader_hand_present = 1;
        view().leader_hand_thing = 0x1400;
        view().leader_hand_icon = icon;
        view().pointer_valid = 1;
    }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
};

TEST_F(FrameOverlaysTest, HeldObjectIconIsClippedAtTheCornerWithItsShadow) {
    hold_icon(0, 256, 5);
    view().pointer_x = 2;
    view().pointer_y = 2;
    M11_GameView_DrawLeaderHandCursor(&view(), fb_.data(), W, H);
    // Icon column c, row r lands at (c - 6, r - 6): the upper-left 6x6 is off.
    EXPECT_EQ(px(0, 0), 5);
    EXPECT_EQ(px(9, 9), 5);
    EXPECT_EQ(px(11, 11), 0);  // the shadow, two pixels right and down
    EXPECT_EQ(px(11, 0), 0);
    EXPECT_EQ(px(10, 0), 0);
    EXPECT_EQ(px(12, 12), 9);  // outside the 18x18 icon
    EXPECT_EQ(px(11, 12), 9);
}

TEST_F(FrameOverlaysTest, NothingIsDrawnWithoutAUsableObjectOrPointer) {
    struct Case {
        const char *what;
        void (*set)(M11GameView &);
    };
    const Case cases[] = {
        {"icon cell outside its picture", [](M11GameView &v) { v.leader_hand_icon = 15; }},
        {"empty hand", [](M11GameView &v) { v.leader_hand_thing = 0xFFFE; }},
        {"no pointer", [](M11GameView &v) { v.pointer_valid = 0; }},
        {"hand record inactive", [](M11GameView &v) { v.leader_hand_present = 0; }},
        {"title C", [](M11GameView &v) { v.kind = M11_GAME_KIND_TK2; }},
        {"title B without a cached icon", [](M11GameView &v) {
             v.kind = M11_GAME_KIND_RQZ;
             v.leader_hand_icon = -1;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        M11_AssetLoader_Shutdown(&view().asset_loader);
        hold_icon(0, 250, 5);  // 250 wide: icon 15's cell (240-255) does not fit
        view().kind = 0;
        view().pointer_x = 100;
        view().pointer_y = 100;
        c.set(view());
        fb_.assign((size_t)W * H, 9);
        M11_GameView_DrawLeaderHandCursor(&view(), fb_.data(), W, H);
        EXPECT_EQ(fb_, std::vector<uint8_t>((size_t)W * H, 9));
    }
}

TEST_F(FrameOverlaysTest, FrameRateKeepsTheWindowOpenedAtZeroMilliseconds) {
    view().show_fps = 1;
    for (int i = 0; i <= 30; ++i) M11_GameView_RecordPresentedFrame(&view(), (uint64_t)(i * 1000 / 60));
    EXPECT_EQ(view().fps_rate, 60u);
    EXPECT_EQ(view().fps_frames, 0);
    EXPECT_EQ(view().fps_window_start_ms, 500u);

    // 31 frames over 512 ms round to 61 per second.
    M11GameView &v = view();
    v.fps_window_start_ms = 1000;
    v.fps_frames = 0;
    for (int i = 1; i <= 30; ++i) M11_GameView_RecordPresentedFrame(&v, 1000 + (uint64_t)i * 16);
    EXPECT_EQ(v.fps_rate, 60u);  // no window closed below 500 ms
    M11_GameView_RecordPresentedFrame(&v, 1512);
    EXPECT_EQ(v.fps_rate, 61u);

    // Title A's box stands in the dungeon view's top-right corner (the
    // view is x 0-223, y 33-168), clear of the leader's name in the top row.
    M11_GameView_DrawFpsOverlay(&v, fb_.data(), W, H);
    EXPECT_EQ(px(172, 36), 14);
    EXPECT_EQ(px(219, 46), 14);
    EXPECT_EQ(px(220, 46), 9);
    EXPECT_EQ(px(171, 36), 9);
    EXPECT_EQ(px(173, 37), 0);
    for (int32_t y = 0; y < 33; ++y)
        for (int32_t x = 0; x < W; ++x) ASSERT_EQ(px(x, y), 9) << x << "," << y;
    std::vector<uint8_t> text((size_t)W * H, 0);
    const M11TextStyle style = {1, 1, 11, 0, 0, 0};
    m11_draw_text(text.data(), W, H, 175, 38, "FPS 61", &style);
    for (int32_t y = 37; y <= 45; ++y)
        for (int32_t x = 173; x <= 218; ++x) EXPECT_EQ(px(x, y), text[(size_t)y * W + x]) << x << "," << y;
}

// Titles D and E show the status line across the top of the picture; an
// answer as wide as the line keeps every letter under the box, which stands
// below the line, and a wider one takes a second line, the box below both.
TEST_F(FrameOverlaysTest, TheBoxHidesNoneOfTheStatusLine) {
    const char *const one_line = "SAVE - THE QUICKSAVE CANNOT BE WRITTEN IN THIS PLACE";
    const char *const two_lines = "CONTINUE - RESUME A SAVE FROM THE LAUNCHER OR WITH --SAVE";
    const struct {
        int32_t kind;
        const char *answer;
        int32_t box_top;
    } cases[] = {{M11_GAME_KIND_VESKAR, one_line, M11_MESSAGE_AREA_ROW_HEIGHT + 5},
                 {M11_GAME_KIND_ZORVA, one_line, M11_MESSAGE_AREA_ROW_HEIGHT + 5},
                 {M11_GAME_KIND_ZORVA, two_lines, 2 * M11_MESSAGE_AREA_ROW_HEIGHT + 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.answer);
        M11GameView &v = view();
        v.kind = c.kind;
        v.show_fps = 1;
        std::snprintf(v.status_answer, sizeof v.status_answer, "%s", c.answer);
        v.status_answer_ms = M11_STATUS_ANSWER_MS;
        std::vector<uint8_t> line((size_t)W * H, 9);
        m11_draw_status_answer(&v, line.data(), W, H);
        int32_t top = -1, end = -1;
        m11_status_answer_rows(&v, H, &top, &end);
        ASSERT_EQ(top, 0);
        fb_ = line;
        M11_GameView_DrawFpsOverlay(&v, fb_.data(), W, H);
        for (int32_t y = top; y < end; ++y)
            for (int32_t x = 0; x < W; ++x) ASSERT_EQ(px(x, y), line[(size_t)y * W + x]) << x << "," << y;
        EXPECT_EQ(px(4, c.box_top), 14);
        EXPECT_EQ(px(51, c.box_top + 10), 14);
    }
    // The wide answer whole: broken at its last space that fits, each line
    // centred, nothing cut.
    M11GameView &v = view();
    std::snprintf(v.status_answer, sizeof v.status_answer, "%s", two_lines);
    std::vector<uint8_t> line((size_t)W * H, 9);
    m11_draw_status_answer(&v, line.data(), W, H);
    uint8_t ink = 0, paper = 0;
    m11_palette_extremes(&ink, &paper);
    std::vector<uint8_t> want((size_t)W * H, 9);
    const int32_t band = 2 * M11_MESSAGE_AREA_ROW_HEIGHT + 4;
    std::fill(want.begin(), want.begin() + (size_t)W * band, paper);
    const M11TextStyle style{1, 1, ink, 0, 0, 0};
    const char *first = "CONTINUE - RESUME A SAVE FROM THE LAUNCHER OR WITH", *second = "--SAVE";
    m11_draw_text(want.data(), W, H, (W - (int32_t)m11_text_width_for_centering(first, &style)) / 2, 2, first, &style);
    m11_draw_text(want.data(), W, H, (W - (int32_t)m11_text_width_for_centering(second, &style)) / 2,
                  2 + M11_MESSAGE_AREA_ROW_HEIGHT + 1, second, &style);
    EXPECT_EQ(line, want);
}

TEST_F(FrameOverlaysTest, WithTheSettingOffNothingChanges) {
    view().fps_rate = 33;
    for (int i = 0; i < 40; ++i) M11_GameView_RecordPresentedFrame(&view(), (uint64_t)i * 20);
    EXPECT_EQ(view().fps_rate, 33u);
    EXPECT_EQ(view().fps_frames, 0);
    EXPECT_EQ(view().fps_window_open, 0);
    M11_GameView_DrawFpsOverlay(&view(), fb_.data(), W, H);
    EXPECT_EQ(fb_, std::vector<uint8_t>((size_t)W * H, 9));
}

// The box keeps its colours where they read, and takes a palette's darkest
// and lightest colours where a title's own 16 colours make its text vanish
// or fade: title B's Atari ST dungeon shows index 11 dark red and 14 dark
// blue, title E's title a grey 11 on a bright blue 0.
TEST(FpsOverlayColours, TheTextReadsUnderATitlesOwnPalette) {
    // Mid grey everywhere, black at 0, and the named indices set.
    auto palette = [](std::initializer_list<std::pair<int, std::array<uint8_t, 3>>> set) {
        std::array<std::array<uint8_t, 3>, 16> p{};
        for (int i = 0; i < 16; ++i) p[i] = {73, 73, 73};
        p[0] = {0, 0, 0};
        for (const auto &s : set) p[s.first] = s.second;
        return p;
    };
    const struct {
        const char *name;
        std::array<std::array<uint8_t, 3>, 16> shown;
        uint8_t fill, border, ink;
    } cases[] = {
        {"bright 11 on black", palette({{11, {85, 255, 255}}, {14, {255, 255, 85}}}), 0, 14, 11},
        {"dark 11, white 15", palette({{11, {73, 0, 0}}, {14, {0, 0, 73}}, {15, {255, 255, 255}}}), 0, 15, 15},
        {"dark 11, darkest 3", palette({{0, {36, 36, 36}}, {3, {0, 0, 0}}, {9, {219, 219, 146}}}), 3, 9, 9},
        // Title E's title: grey figures on its bright blue are half the
        // scale apart in brightness, and still read poorly; the darkest is
        // then the mid grey at 1, the lightest the yellow at 14.
        {"grey 11 on a blue 0", palette({{0, {0, 0, 255}}, {11, {170, 170, 170}}, {14, {240, 240, 120}}}), 1, 14, 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t shown[16][3];
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 3; ++k) shown[i][k] = c.shown[i][k];
        uint8_t fill = 99, border = 99, ink = 99;
        m11_fps_overlay_colours(shown, &fill, &border, &ink);
        EXPECT_EQ(fill, c.fill);
        EXPECT_EQ(border, c.border);
        EXPECT_EQ(ink, c.ink);
    }
}

}  // namespace
