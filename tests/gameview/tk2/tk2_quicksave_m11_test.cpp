// Title C has no save writer in the program: F5 and F9 on a running title C
// view must be refused where the player sees it, write nothing and leave
// the view believing nothing was saved, so the question before returning
// to the menu still comes.
#include <gtest/gtest.h>

#include <string>

#include "gameview/game_view_start_m11.h"
#include "support/owned_game_view.h"
#include "gameview/quicksave_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_synthetic_edition.h"

namespace {

TEST(Tk2QuickSave, RefusedVisiblyAndNothingWritten) {
    gktest::TempDir media;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(media.path(), &error)) << error;
    gktest::ScopedTestCatalogue catalogue;
    ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
    gktest::TempDir saves;
    const std::string quick = saves.file("q.sav");
    gktest::ScopedEnv env{"GLIMMERAK_QUICKSAVE_PATH", quick.c_str()};

    const struct {
        std::string folder;
        int language;
    } editions[] = {{media.path() + "/dos", -1}, {media.path() + "/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip", 4}};
    for (const auto &e : editions) {
        SCOPED_TRACE(e.folder);
        gktest::OwnedGameView view;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = e.folder.c_str();
        r.language = e.language;
        r.presentation_mode = 3;
        testing::internal::CaptureStderr();
        ASSERT_EQ(M11_GameView_Start(view.get(), &r), 1);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(view->kind, M11_GAME_KIND_TK2);
        // A tick far from the last save, as after some play.
        view->world.tick = 5000;
        view->last_save_tick = 7;

        EXPECT_EQ(M11_GameView_QuickSave(view.get()), 0);
        EXPECT_STREQ(view->status_title, "SAVE");
        EXPECT_STREQ(view->status_message, "QUICKSAVE NOT AVAILABLE");
        EXPECT_EQ(view->last_save_tick, 7u);
        EXPECT_FALSE(gktest::file_exists(quick));

        EXPECT_EQ(M11_GameView_QuickLoad(view.get()), 0);
        EXPECT_STREQ(view->status_title, "LOAD");
        EXPECT_STREQ(view->status_message, "QUICKSAVE NOT AVAILABLE");
        EXPECT_EQ(view->last_save_tick, 7u);
        EXPECT_FALSE(gktest::file_exists(quick));
    }
}

}  // namespace
