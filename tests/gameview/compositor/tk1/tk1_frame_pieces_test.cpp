// Pieces of title A's frame drawn from the synthetic edition on the fixture
// game: the return question's box over the dimmed frame, and the
// creature-damage splash at its three sizes.
#include <gtest/gtest.h>

#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/dialog_layouts_m11.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "gameview/compositor/tk1/tk1_frame_m11.h"

namespace {

constexpr int32_t W = 320, H = 200;

TEST(Tk1FramePieces, ReturnQuestionBoxOverTheDimmedFrame) {
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", nullptr);
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    v.tk1_save_point = 1;  // just saved: the question of a saved game
    ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
    ASSERT_EQ(v.dialog_return_confirmation, 1);
    ASSERT_EQ(v.dialog_unsaved, 0);
    std::vector<uint8_t> fb((size_t)W * H, 0);
    ASSERT_EQ(M11_GameView_Draw(&v, fb.data(), W, H), 1);

    // The box is where the pointer finds its two halves.
    M11ReturnConfirmDialogLayout l{};
    ASSERT_EQ(m11_return_confirm_dialog_layout_for(&v, W, H, v.dialog_message, v.dialog_choices[0],
                                                   v.dialog_choices[1], &l),
              1);
    EXPECT_EQ(fb[(size_t)l.box_y * W + l.box_x + 10], 2);
    EXPECT_EQ(fb[(size_t)(l.box_y + 1) * W + l.box_x + 10], 12);
    EXPECT_EQ(fb[(size_t)(l.box_y + l.box_h - 1) * W + l.box_x + 10], 2);
    // Outside it the frame is dimmed.
    for (int32_t x = 0; x < W; ++x) ASSERT_EQ(fb[(size_t)190 * W + x] & 0xF0, 0x50) << x;

    static const auto palette = gktest::tk1_brightest_palette();
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/return-question",
                                       gktest::Image::indexed(W, H, fb.data(), palette.data(), 256)));
}

TEST(Tk1FramePieces, CreatureDamageSplashAtItsThreeSizes) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    ASSERT_EQ(v.font_loaded, 1);
    // A solid splash shows the rectangle it is scaled into.
    const std::vector<uint8_t> solid(88 * 45, 7);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&v.asset_loader, 14, solid.data(), 88, 45), 1);
    struct Case {
        int32_t amount;
        int32_t x, y, w, h;
    };
    for (const Case &c : {Case{41, 66, 56, 88, 45}, Case{40, 78, 60, 64, 37}, Case{16, 78, 60, 64, 37},
                          Case{15, 89, 60, 42, 37}}) {
        SCOPED_TRACE(c.amount);
        std::vector<uint8_t> fb((size_t)W * H, 0);
        ASSERT_EQ(m11_tk1_frame_hud()->draw_creature_damage_picture(&v, fb.data(), W, H, c.amount), 1);
        int32_t x0 = W, y0 = H, x1 = -1, y1 = -1, lit = 0;
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                if (fb[(size_t)y * W + x] != 7) continue;
                ++lit;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        EXPECT_EQ(x0, c.x);
        EXPECT_EQ(y0, c.y);
        EXPECT_EQ(x1 - x0 + 1, c.w);
        EXPECT_EQ(y1 - y0 + 1, c.h);
        EXPECT_EQ(lit, c.w * c.h);
    }
    // A splash of another size is not the title's: nothing is drawn.
    const std::vector<uint8_t> other(80 * 45, 7);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&v.asset_loader, 14, other.data(), 80, 45), 1);
    std::vector<uint8_t> fb((size_t)W * H, 0);
    EXPECT_EQ(m11_tk1_frame_hud()->draw_creature_damage_picture(&v, fb.data(), W, H, 50), 0);
    for (uint8_t p : fb) ASSERT_EQ(p, 0);
}

}  // namespace
