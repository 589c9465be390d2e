// Title A's end screen drawn through the frame from the synthetic edition's
// pictures, bound the way the end screen binds them: the champions in their
// mirrors, "THE END", and the closing full-screen picture. Also what the
// binding refuses.
#include <gtest/gtest.h>

#include <vector>

#include "support/fixture_game_view.h"
#include "gameview/tk1/front_cell_m11.h"
#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "gameview/compositor/tk1/tk1_frame_m11.h"

namespace {

constexpr int32_t W = 320, H = 200;

class EndScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(f_.started, 1);
        // The generic start of a dungeon file does not mark the pictures as
        // the title's own; the title's start does.
        f_.view().tk1_original_assets_loaded = 1;
    }
    M11GameView &view() { return f_.view(); }
    gktest::Image draw(int32_t phase) {
        M11GameView &v = view();
        v.endgame.active = 1;
        v.endgame.done = 1;
        v.endgame.phase = phase;
        fb_.assign((size_t)W * H, 0);
        EXPECT_EQ(M11_GameView_Draw(&v, fb_.data(), W, H), 1);
        static const auto palette = gktest::tk1_brightest_palette();
        return gktest::Image::indexed(W, H, fb_.data(), palette.data(), 256);
    }
    gktest::ScopedEnv chrome_{"GLIMMERAK_V1_CHROME", nullptr};
    gktest::FixtureGameView f_{{.champion = true}};
    std::vector<uint8_t> fb_;
};

TEST_F(EndScreen, BindsTheFourPicturesOfTheTitle) {
    M11Tk1EndgamePictures p{};
    ASSERT_EQ(m11_tk1_f0444_endgame_material_bound(&view(), &p), 1);
    struct Want {
        const M11Tk1EndgamePicture &picture;
        int32_t graphic;
    };
    for (const Want &w : {Want{p.the_end, 6}, Want{p.mirror, 346}, Want{p.portraits, 26}, Want{p.full_screen, 5}}) {
        SCOPED_TRACE(w.graphic);
        EXPECT_EQ(w.picture.graphic, w.graphic);
        EXPECT_NE(w.picture.pixels, nullptr);
        EXPECT_GT(w.picture.width, 0);
        EXPECT_GT(w.picture.height, 0);
        EXPECT_GT(w.picture.hash, 0u);
    }
    EXPECT_EQ(m11_tk1_f0444_endgame_material_bound(&view(), nullptr), 1);

    // Without the title's own pictures nothing is bound, and the record the
    // caller gave is cleared.
    view().tk1_original_assets_loaded = 0;
    EXPECT_EQ(m11_tk1_f0444_endgame_material_bound(&view(), &p), 0);
    EXPECT_EQ(p.the_end.pixels, nullptr);
    EXPECT_EQ(p.full_screen.pixels, nullptr);
    EXPECT_EQ(m11_tk1_f0444_endgame_material_bound(nullptr, &p), 0);
}

TEST_F(EndScreen, ChampionsInTheirMirrors) {
    EXPECT_TRUE(gktest::matches_golden("tk1_end/mirrors", draw(0)));
}

TEST_F(EndScreen, TheEnd) { EXPECT_TRUE(gktest::matches_golden("tk1_end/the-end", draw(2))); }

TEST_F(EndScreen, ClosingPicture) { EXPECT_TRUE(gktest::matches_golden("tk1_end/closing", draw(3))); }

}  // namespace
