// The render trace of title C's running frame through the game view with
// debug logging (`--debug`), over a new game of the synthetic FM Towns
// edition with its first champion: the lines told after the frame's own,
// for the items drawn, the status area's materials and the four hero
// slots, written once for identical frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "support/tk2_synthetic_edition.h"

namespace {

class Tk2RenderTraceLines : public ::testing::Test {
protected:
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
    }
    // The FM Towns disc's new game, its first champion committed.
    bool start_game() {
        folder = media->path() + "/fmtowns";
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = folder.c_str();
        testing::internal::CaptureStderr();
        const bool ok = M11_GameView_Start(view.get(), &r) == 1 &&
                        M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT) == 1 &&
                        m11_tk2_commit_prepared_champion(view.get(), 0) == 1;
        testing::internal::GetCapturedStderr();
        return ok;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::OwnedGameView view;
    std::string folder;
};
gktest::TempDir *Tk2RenderTraceLines::media = nullptr;

size_t count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(Tk2RenderTraceLines, HeroesAndStatusAreaMaterialsFollowTheFramesLine) {
    ASSERT_TRUE(start_game());
    view->debug = 1;
    std::vector<uint8_t> fb(320 * 200, 0);
    testing::internal::CaptureStderr();
    M11_GameView_Draw(view.get(), fb.data(), 320, 200);
    M11_GameView_Draw(view.get(), fb.data(), 320, 200);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(count(err, "glimmerak: tk2-render-debug tk2 fmtowns "), 1u) << err;
    EXPECT_EQ(count(err, "glimmerak: tk2-render-hero tk2 fmtowns slot="), 4u) << err;
    EXPECT_EQ(count(err, "glimmerak: tk2-render-hero tk2 fmtowns slot=0 occupied=1 leader=1 "), 1u) << err;
    EXPECT_EQ(count(err, "glimmerak: tk2-render-hero tk2 fmtowns slot=3 occupied=0 "), 1u) << err;
    const size_t debug_line = err.find("glimmerak: tk2-render-debug");
    EXPECT_GT(err.find("glimmerak: tk2-render-hero"), debug_line) << "after the frame's own line";
    // The status area is drawn from a plan: each of its commands is told.
    const size_t plans = count(err, "glimmerak: tk2-render-hud-plan tk2 fmtowns index=");
    EXPECT_GT(plans, 0u) << err;
    EXPECT_EQ(count(err, "glimmerak: tk2-render-hud-plan tk2 fmtowns index=0 "), 1u) << err;
    // Nothing lies in view at the start: no item is told.
    EXPECT_EQ(count(err, "glimmerak: tk2-render-item "), 0u) << err;
}

}  // namespace
