/*
 * Checks the exact pixels drawn for the movement arrows, the party arrow and the control button.
 * The arrow tests share a fixture with a game view, its asset loader and a 320 x 200 frame: they
 * install picture 13, set the press mask and countdown or the edition flags, draw, then read the
 * frame back. The frame keeps its pixels between draws, so it is refilled before a new result is
 * judged. The other tests need no view and draw into buffers of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/movement_arrows_m11.h"
#include "gameview/view_queries_m11.h"

namespace {

// None of the colours expected from the arrows has this value, so a pixel that still holds it was
// not written.
constexpr uint8_t kUntouched = 0xEE;
constexpr uint8_t kArrowInk = 7;  // the test's arrow picture is one colour

class MovementArrows : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        view_->started = 1;
        view_->kind = M11_GAME_KIND_TK1;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "arrows"), 1);
        fb_.assign(320 * 200, kUntouched);
    }
    void TearDown() override { M11_AssetLoader_Shutdown(&view_->asset_loader); }
    // With a picture of one colour, a pixel that differs inside it comes from the hatch or a
    // frame. A later call in the same test replaces the picture.
    void install(int w, int h, uint8_t colour = kArrowInk) {
        std::vector<uint8_t> px((size_t)w * h, colour);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, 13, px.data(), w, h), 1);
    }
    void draw() { m11_draw_v1_movement_arrows(view_.get(), fb_.data(), 320, 200); }
    uint8_t at(int x, int y) const { return fb_.at((size_t)y * 320 + x); }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
};

}  // namespace

TEST_F(MovementArrows, PressedArrowAcknowledgements) {
    install(87, 45);
    struct Case {
        const char *what;
        int mask;
        int x0, y0, x1, y1;  // the hatched box, inclusive
        uint8_t colour;
        int frames;
    };
    const Case cases[] = {
        {"turn left", 1 << 0, 233, 124, 261, 146, 11, 2},
        {"backward", 1 << 4, 263, 147, 289, 167, 4, 1},
    };
    for (const Case &c : cases) {
        fb_.assign(fb_.size(), kUntouched);
        view_->movement_arrow_mask = c.mask;
        view_->movement_arrow_countdown = 4;
        draw();
        for (int y = c.y0 + 1; y < c.y1; ++y)
            for (int x = c.x0 + 1; x < c.x1; ++x) {
                // The turn arrow's own box (234, 125, 19 x 21) carries the second frame.
                const bool in_arrow = x >= 234 && x <= 252 && y >= 125 && y <= 145;
                // The 19 x 21 box ends at 234 + 19 - 1 = 252 and 125 + 21 - 1 = 145. Its edge is
                // solid in the frame colour, so it is taken out before the hatch check.
                const bool inner_frame =
                    c.frames == 2 && in_arrow && (x == 234 || x == 252 || y == 125 || y == 145);
                if (inner_frame) {
                    ASSERT_EQ(at(x, y), c.colour) << c.what << " second frame " << x << "," << y;
                    continue;
                }
                // The hatch blacks out pixels with an even x + y and leaves the others as the
                // picture has them: for backward, (264, 148) sums to 412 and reads 0, while (265,
                // 148) sums to 413 and keeps 7.
                ASSERT_EQ(at(x, y), ((x + y) % 2 == 0) ? 0 : kArrowInk) << c.what << " " << x << "," << y;
            }
        for (int x = c.x0; x <= c.x1; ++x) {
            ASSERT_EQ(at(x, c.y0), c.colour) << c.what;
            ASSERT_EQ(at(x, c.y1), c.colour) << c.what;
        }
        // The picture starts at column 233. Left of the turn box is column 232, in the black box
        // beside the picture, so 0; left of the backward box is column 262, inside the picture, so
        // plain ink.
        EXPECT_EQ(at(c.x0 - 1, c.y0 + 3), c.x0 - 1 < 233 ? 0 : kArrowInk) << c.what << ": outside the box";
    }
}

TEST_F(MovementArrows, FourTicksAfterAPressTheArrowsArePlainAgain) {
    install(87, 45);
    view_->movement_arrow_mask = 1 << 2;  // forward
    view_->movement_arrow_countdown = 4;
    // Three ticks take the countdown from 4 to 1, and the mask has to outlive them; the tick that
    // reaches 0 clears it.
    for (int tick = 0; tick < 3; ++tick) M11_GameView_TickAnimation(view_.get());
    EXPECT_EQ(view_->movement_arrow_mask, 1 << 2);
    // A second press restarts the countdown.
    view_->movement_arrow_countdown = 4;
    for (int tick = 0; tick < 3; ++tick) M11_GameView_TickAnimation(view_.get());
    EXPECT_EQ(view_->movement_arrow_mask, 1 << 2);
    draw();
    EXPECT_EQ(at(263, 125), 4) << "still acknowledged";
    M11_GameView_TickAnimation(view_.get());
    EXPECT_EQ(view_->movement_arrow_countdown, 0);
    EXPECT_EQ(view_->movement_arrow_mask, 0);
    fb_.assign(fb_.size(), kUntouched);
    draw();
    for (int y = 124; y < 169; ++y)
        for (int x = 233; x < 320; ++x) ASSERT_EQ(at(x, y), kArrowInk) << x << "," << y;
    M11_GameView_TickAnimation(view_.get());
    EXPECT_EQ(view_->movement_arrow_countdown, 0) << "never below 0";
    M11_GameView_TickAnimation(nullptr);
}

TEST_F(MovementArrows, EditionsAndAWrongSizedPicture) {
    // PC: a picture of another size leaves the black box and no feedback.
    install(87, 44);
    // This press stays set for the rest of the test, so the editions below show no feedback
    // although one is pending.
    view_->movement_arrow_mask = 1;
    view_->movement_arrow_countdown = 4;
    draw();
    for (int y = 124; y < 169; ++y)
        for (int x = 224; x < 320; ++x) ASSERT_EQ(at(x, y), 0) << x << "," << y;
    EXPECT_EQ(at(224, 123), kUntouched);
    EXPECT_EQ(at(224, 169), kUntouched);

    // Amiga (big-endian legacy graphics): the 96 x 45 picture whole, nothing else.
    view_->asset_loader.legacy = 1;
    view_->asset_loader.legacy_big_endian = 1;
    install(96, 45, 9);
    fb_.assign(fb_.size(), kUntouched);
    draw();
    EXPECT_EQ(at(224, 124), 9);
    // With the same press the PC draw puts colour 11 here, on the edge of the turn arrow's second
    // frame.
    EXPECT_EQ(at(234, 125), 9) << "no acknowledgement";
    EXPECT_EQ(at(319, 168), 9);
    install(87, 45, 9);
    fb_.assign(fb_.size(), kUntouched);
    draw();
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), kUntouched), 320 * 200) << "no clearing either";

    // FM Towns Japanese program: columns 9-95 of a 96 x 41 picture at (233, 159).
    view_->asset_loader.legacy = 0;
    view_->fmtowns_edition = 1;
    view_->fmtowns_receipt.valid = 1;
    view_->fmtowns_receipt.native_kind = 2;
    std::vector<uint8_t> px(96 * 41);
    // Columns 0-8 hold 1 and the rest 2, so a copy that starts too early puts a 1 at the left
    // edge.
    for (int i = 0; i < 96 * 41; ++i) px[(size_t)i] = (uint8_t)(i % 96 < 9 ? 1 : 2);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, 13, px.data(), 96, 41), 1);
    fb_.assign(fb_.size(), kUntouched);
    draw();
    EXPECT_EQ(at(233, 159), 2);
    EXPECT_EQ(at(319, 199), 2);
    EXPECT_EQ(at(232, 159), kUntouched);
    EXPECT_EQ(at(233, 158), kUntouched);
    // 87 columns from 233 end at 319 and 41 rows from 159 end at 199, so all 3567 copied pixels
    // fit the frame exactly.
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), 2), 87 * 41);

    // The debug card draws nothing.
    view_->debug_hud = 1;
    fb_.assign(fb_.size(), kUntouched);
    draw();
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), kUntouched), 320 * 200);
}

TEST(PartyArrow, SizeNineEastSetsSevenPixels) {
    std::vector<uint8_t> fb(40 * 40, 0);
    m11_draw_party_arrow(fb.data(), 40, 40, 10, 20, 9, 1, 5);
    const int cy = 24;
    // Size 9 at y 20 centres the arrow on row 20 + 9 / 2 = 24. The tip is at column 16, and the
    // tail at column 13 has just its two outer pixels: 1 + 1 + 3 + 2 = 7.
    const std::set<std::pair<int, int>> want = {{16, cy}, {15, cy}, {14, cy - 1}, {14, cy}, {14, cy + 1},
                                                {13, cy - 2}, {13, cy + 2}};
    std::set<std::pair<int, int>> got;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (fb[(size_t)y * 40 + x]) got.insert({x, y});
    EXPECT_EQ(got, want);

    // Every facing draws the same triangle turned; a size of 2 or less, or
    // another facing, draws nothing.
    for (int facing = 0; facing < 4; ++facing) {
        std::fill(fb.begin(), fb.end(), 0);
        m11_draw_party_arrow(fb.data(), 40, 40, 10, 20, 9, facing, 5);
        EXPECT_EQ(std::count(fb.begin(), fb.end(), 5), 7) << facing;
    }
    std::fill(fb.begin(), fb.end(), 0);
    // The first two calls draw nothing, which is checked on its own below, so the pixels counted
    // here come from the clipped arrow.
    m11_draw_party_arrow(fb.data(), 40, 40, 10, 20, 2, 1, 5);
    m11_draw_party_arrow(fb.data(), 40, 40, 10, 20, 9, 4, 5);
    m11_draw_party_arrow(fb.data(), 40, 40, -5, -5, 30, 2, 5);  // clipped at the corner
    EXPECT_GT(std::count(fb.begin(), fb.end(), 5), 0);
    std::fill(fb.begin(), fb.end(), 0);
    m11_draw_party_arrow(fb.data(), 40, 40, 10, 20, 2, 1, 5);
    m11_draw_party_arrow(fb.data(), 40, 40, 10, 20, 9, 4, 5);
    EXPECT_EQ(std::count(fb.begin(), fb.end(), 5), 0);
}

TEST(ControlButton, GlyphsAndTheStemBelowTheButton) {
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    // The last argument packs two colours: 0x0305 is fill 3 in the high byte and, in the low byte,
    // 5 for border, glyph and stem. At y 190 the ten-row button ends on the frame's last row.
    m11_draw_control_button(fb.data(), 320, 200, 100, 190, 20, nullptr, 0, 0x0305);
    auto at = [&](int x, int y) { return fb[(size_t)y * 320 + x]; };
    EXPECT_EQ(at(100, 190), 5) << "border";
    EXPECT_EQ(at(101, 191), 3) << "fill";
    EXPECT_EQ(at(102, 193), 5) << "glyph 0, row 3";
    EXPECT_EQ(at(105, 198), 5) << "the stem";
    EXPECT_EQ(at(105, 199), 5) << "the stem reaches the frame's last row";
    EXPECT_EQ(at(106, 198), 3);

    // One glyph pixel list each; nothing for a negative glyph.
    struct Case {
        int glyph;
        std::vector<std::pair<int, int>> pixels;  // column, row
    };
    const Case cases[] = {
        {1, {{7, 2}, {7, 8}, {2, 5}, {8, 5}, {6, 4}, {6, 6}}},
        {2, {{5, 2}, {5, 9}, {4, 7}, {3, 8}, {2, 9}, {8, 9}}},
        {3, {{3, 2}, {3, 8}, {2, 5}, {8, 5}, {4, 4}, {4, 6}}},
    };
    for (const Case &c : cases) {
        std::fill(fb.begin(), fb.end(), 0xEE);
        m11_draw_control_button(fb.data(), 320, 200, 10, 10, 30, nullptr, c.glyph, 0x0102);
        for (auto [col, row] : c.pixels) EXPECT_EQ(at(10 + col, 10 + row), 2) << c.glyph << ": " << col << "," << row;
        EXPECT_EQ(at(10 + 5, 10 + 1), 1) << c.glyph;
    }
    std::fill(fb.begin(), fb.end(), 0xEE);
    m11_draw_control_button(fb.data(), 320, 200, 10, 10, 30, "", -1, 0x0102);
    // A 30 x 10 button has 76 outline pixels and 28 * 8 = 224 of fill, 300 in all, which leaves no
    // room for a glyph.
    EXPECT_EQ(std::count(fb.begin(), fb.end(), 2), 2 * 30 + 2 * 8) << "only the outline";
    EXPECT_EQ(std::count(fb.begin(), fb.end(), 1), 28 * 8);
}
