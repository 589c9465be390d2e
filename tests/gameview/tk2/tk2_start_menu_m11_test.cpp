// Title C's start menu in the game view over the synthetic edition: it
// stands after the DOS intro, is drawn through the compositor's feed, and
// its rows and buttons start the new game or resume the row's own saved
// game; editions whose menu is not drawn keep the start-up without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/fixture_game_view.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/owned_game_view.h"
#include "gameview/panel_pointer_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/tk2/tk2_credits_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "support/tk2_resumable_save.h"
#include "gameview/tk2/tk2_start_menu_m11.h"
#include "gameview/tk2/tk2_startup_action_m11.h"
#include "gameview/tk2/tk2_startup_executor_m11.h"
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace {

using gktest::tk2_edition_files;

class Tk2StartMenuView : public ::testing::Test {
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
    bool start(const std::string &rel, std::string *err = nullptr) {
        folder = media->path() + "/" + rel;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = folder.c_str();
        r.language = 0;
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &r);
        const std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        // No sound: a test here moves the save folder while the view lives.
        gktest::stop_sound(*view.get());
        return started == 1;
    }
    // The intro as if it had played to its end.
    void end_intro() {
        view->tk2.screens.dos.state.active = 0;
        view->tk2.screens.dos.state.finished = 1;
    }
    int input(uint32_t token) {
        testing::internal::CaptureStderr();
        const int r = M11_GameView_HandleInput(view.get(), token);
        last_err = testing::internal::GetCapturedStderr();
        return r;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::OwnedGameView view;
    std::string folder, last_err;
};
gktest::TempDir *Tk2StartMenuView::media = nullptr;

TEST_F(Tk2StartMenuView, TheDosEditionShowsItsMenuAfterTheIntroTheOthersGoWithout) {
    struct Case {
        const char *rel;
        int menu;
    } cases[] = {{"dos", 1}, {"fmtowns", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rel);
        std::string err;
        ASSERT_TRUE(start(c.rel, &err));
        EXPECT_EQ(view->tk2.screens.menu.open, c.menu);
        EXPECT_EQ(view->tk2.menu_unavailable, 1 - c.menu);
        EXPECT_EQ(err.find("the start menu is not available") != std::string::npos, c.menu == 0)
            << err;
        end_intro();
        int x = -1, y = -1, w = -1, h = -1;
        EXPECT_EQ(M11_GameView_GetTk2StartupMenuNewGameHitRect(view.get(), &x, &y, &w, &h), c.menu);
        if (c.menu) {
            // The synthetic graphics' new-game button (rect 407).
            EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({96, 112, 128, 16}));
        }
    }
}

TEST_F(Tk2StartMenuView, IsHiddenWhileTheIntroPlaysAndDrawnThroughTheFeedAfterIt) {
    ASSERT_TRUE(start("dos"));
    ASSERT_EQ(view->tk2.screens.menu.open, 1);
    std::vector<uint8_t> fb(320 * 200, 0xAB);
    view->tk2.screens.dos.state.active = 1;
    EXPECT_EQ(m11_tk2_start_menu_shown(view.get()), 0);
    EXPECT_EQ(M11_GameView_GetTk2StartupMenuNewGameHitRect(view.get(), nullptr, nullptr, nullptr,
                                                           nullptr),
              0);
    EXPECT_EQ(m11_draw_tk2_startup_menu(view.get(), fb.data(), 320, 200, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(view->tk2.start_menu, 0);
    end_intro();
    M11Tk2StartMenuModel model{};
    M11Tk2StartMenuOwnership ownership{};
    M11Tk2StartMenuCapture capture{};
    ASSERT_EQ(m11_draw_tk2_startup_menu(view.get(), fb.data(), 320, 200, &model, &ownership,
                                        &capture),
              1);
    // Title and menu pictures are commanded; the menu draws only the menu's.
    EXPECT_EQ(model.command_count, 2);
    EXPECT_EQ(ownership.command_count, 2);
    EXPECT_EQ(capture.command_count, 2);
    EXPECT_NE(ownership.frame.menu_proof, 0u);
    EXPECT_NE(capture.framebuffer_digest, 0u);
    EXPECT_NE(fb, std::vector<uint8_t>(320 * 200, 0xAB));
    // Only a drawn menu tells the host the menu is the screen.
    EXPECT_EQ(view->tk2.start_menu, 1);
}

// With no saves the only row is the new game: up stays, down goes onto the
// credits box below it and up back; the confirm key and a click on the
// new-game button both start the view's new game; a click on the resume
// button without a last session, or off the buttons, does nothing.
TEST_F(Tk2StartMenuView, TheNewGameRowAndButtonGoToTheNewGame) {
    ASSERT_TRUE(start("dos"));
    end_intro();
    ASSERT_EQ(view->tk2.screens.menu.has_last_session, 0);
    ASSERT_EQ(view->tk2.screens.menu.slot_mask, 0);
    const struct {
        uint32_t token;
        int taken, on_credits;
    } keys[] = {{M12_MENU_INPUT_UP, 0, 0},
                {M12_MENU_INPUT_DOWN, 1, 1},
                {M12_MENU_INPUT_DOWN, 0, 1},
                {M12_MENU_INPUT_UP, 1, 0}};
    for (const auto &k : keys) {
        EXPECT_EQ(input(k.token), k.taken) << k.token;
        EXPECT_EQ(view->tk2.selected_row, 0) << k.token;
        EXPECT_EQ(view->tk2.cursor_on_credits, k.on_credits) << k.token;
    }
    struct Press {
        const char *name;
        int x, y;
        int taken;
    } presses[] = {{"resume button", 100, 140, 0}, {"off the buttons", 10, 190, 0}};
    for (const Press &p : presses) {
        EXPECT_EQ(m11_tk2_start_menu_handle_pointer(view.get(), p.x, p.y), p.taken) << p.name;
        EXPECT_EQ(view->tk2.boot_profile->new_game_world, nullptr) << p.name;
    }
    // Back asks before it leaves for the launcher.
    EXPECT_EQ(input(M12_MENU_INPUT_BACK), 1);
    EXPECT_STREQ(view->dialog_message, "RETURN TO THE LAUNCHER?");
    EXPECT_EQ(input(M12_MENU_INPUT_ACCEPT), 2);
}

// The start-up executor called with the view's facts: its idle step asks
// for a redraw when told to, the confirm key and a click on the new-game
// button both answer with the new game, which the view's action receipt
// then starts; elsewhere the click starts nothing, and once the game runs
// the executor is asked nothing more.
TEST_F(Tk2StartMenuView, TheExecutorAnswersForTheStandingMenu) {
    ASSERT_TRUE(start("dos"));
    end_intro();
    const Tk2StartupSnapshot s = m11_tk2_startup_snapshot(view.get());
    EXPECT_EQ(s.profile, view->tk2.boot_profile);
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.selected, view->tk2.selected_row);
    for (int changed : {0, 1}) {
        Tk2StartHostReceipt idle{};
        ASSERT_EQ(m11_tk2_boot_runtime_startup_idle(view.get(), changed, &idle), 1) << changed;
        EXPECT_EQ(idle.request, changed);
        EXPECT_STREQ(idle.phase, "STARTUP");
    }
    auto model = std::make_unique<Tk2StartViewModel>();
    ASSERT_EQ(m11_tk2_boot_runtime_startup_view_model(view.get(), model.get()), 1);
    EXPECT_GT(model->command_count, 0);

    int result = -1;
    Tk2StartupActionReceipt key{};
    ASSERT_EQ(m11_tk2_boot_runtime_startup_input(view.get(), &result, &key), 1);
    EXPECT_EQ(result, TK2_START_OUTCOME_NEW_GAME) << "the cursor stands on the new game";
    EXPECT_STREQ(key.plan, "GAME_LOAD");
    EXPECT_EQ(view->tk2.in_game, 0) << "nothing starts before the receipt is applied";

    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(m11_tk2_start_menu_new_game_rect(view.get(), &x, &y, &w, &h), 1);
    struct Click {
        const char *name;
        int x, y;
        bool new_game;
    } clicks[] = {{"off the buttons", 10, 190, false}, {"the new-game button", x + w / 2, y + h / 2, true}};
    for (const Click &c : clicks) {
        SCOPED_TRACE(c.name);
        Tk2StartupActionReceipt click{};
        result = -1;
        EXPECT_EQ(m11_tk2_boot_runtime_startup_pointer(view.get(), c.x, c.y, &result, &click), c.new_game ? 1 : 0);
        EXPECT_EQ(result == TK2_START_OUTCOME_NEW_GAME, c.new_game) << result;
        EXPECT_EQ(std::strcmp(click.plan, "GAME_LOAD") == 0, c.new_game) << click.plan;
        testing::internal::CaptureStderr();
        m11_tk2_startup_apply_host_action_receipt(view.get(), &click);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(view->tk2.in_game, c.new_game ? 1 : 0);
    }
    Tk2StartHostReceipt idle{};
    EXPECT_EQ(m11_tk2_boot_runtime_startup_idle(view.get(), 1, &idle), 0);
    EXPECT_EQ(idle.request, 0);
    Tk2StartupActionReceipt key_after{};
    EXPECT_EQ(m11_tk2_boot_runtime_startup_input(view.get(), &result, &key_after), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m11_tk2_startup_apply_session_callback(view.get(), nullptr), 0);
}

// The launch receipt's menu facts become the view's, with the cursor on
// the new-game row under the offered saves; a receipt without its menu
// changes nothing.
TEST_F(Tk2StartMenuView, TheLaunchReceiptSetsTheMenusFacts) {
    ASSERT_TRUE(start("dos"));
    auto launch = std::make_unique<Tk2StartLaunchReceipt>();
    std::snprintf(launch->menu.save_folder, sizeof launch->menu.save_folder, "%s", "/saves/here");
    launch->menu.has_last_session = 1;
    launch->menu.slot_mask = 0x5;
    launch->host.request = 1;
    EXPECT_EQ(m11_tk2_startup_apply_launch_receipt(view.get(), launch.get()), 0) << "no menu in it";
    EXPECT_STRNE(view->tk2.screens.menu.save_folder, "/saves/here");
    launch->menu_present = 1;
    EXPECT_EQ(m11_tk2_startup_apply_launch_receipt(view.get(), launch.get()), 1);
    EXPECT_STREQ(view->tk2.screens.menu.save_folder, "/saves/here");
    EXPECT_EQ(view->tk2.screens.menu.has_last_session, 1);
    EXPECT_EQ(view->tk2.screens.menu.slot_mask, 0x5);
    EXPECT_EQ(view->tk2.selected_row, 3) << "last session, two slots, then the new game";
}

// A save folder's rows resume through the view's resume on the row's own
// file (never through the session loader): the last session is WMSave.dat,
// slot n WMSave0n.dat; the click on the resume button takes the last
// session, and the resumed game takes the menu's place with nothing of a
// new game started. The cursor starts on the new game, the last row and the
// top button, so the confirm key at once starts a new game whatever saves
// are offered; the down arrow goes to the resume button below it, on over
// the resume rows and then onto the credits box below them, whose confirm
// opens the credits; the up arrow at the new game moves nothing.
TEST_F(Tk2StartMenuView, ResumeRowsAndTheResumeButtonTakeTheRowsOwnSave) {
    gktest::TempDir saves;
    // The save writer lays out its creatures by the AI table the title's
    // graphics bring: the start-up loads them before the saves are written.
    ASSERT_TRUE(start("dos"));
    const std::vector<uint8_t> bytes = gktest::Tk2ResumableSave().file();
    const std::string file(bytes.begin(), bytes.end());
    for (const char *name : {"WMSave.dat", "WMSave02.dat", "WMSave07.dat"})
        ASSERT_TRUE(gktest::write_file(saves.path() + "/" + name, file));
    gktest::ScopedEnv env("GLIMMERAK_TK2_SAVE_ROOT", saves.path().c_str());
    struct Case {
        const char *name;
        int downs;       // down arrows from the new game before the confirm key
        int row;         // the row the cursor is then on
        int click;       // 1: the resume button instead of a key
        const char *file;  // null: the new game, or the credits
        int credits = 0;   // the cursor ends on the credits box
    } cases[] = {{"new game row at once", 0, 3, 0, nullptr},
                 {"last session row", 1, 0, 0, "WMSave.dat"},
                 {"slot 2 row", 2, 1, 0, "WMSave02.dat"},
                 {"slot 7 row", 3, 2, 0, "WMSave07.dat"},
                 {"the cursor stops at the credits box", 6, 2, 0, nullptr, 1},
                 {"resume button", 0, 3, 1, "WMSave.dat"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start("dos"));
        end_intro();
        ASSERT_EQ(view->tk2.screens.menu.has_last_session, 1);
        ASSERT_EQ(view->tk2.screens.menu.slot_mask, (1 << 2) | (1 << 7));
        ASSERT_EQ(view->tk2.selected_row, 3) << "the cursor starts on the new game";
        EXPECT_EQ(input(M12_MENU_INPUT_UP), 0) << "nothing above the new game";
        for (int i = 0; i < c.downs; ++i) ASSERT_EQ(input(M12_MENU_INPUT_DOWN), i < 4 ? 1 : 0) << i;
        EXPECT_EQ(view->tk2.selected_row, c.row);
        EXPECT_EQ(view->tk2.cursor_on_credits, c.credits);
        int taken = 0;
        if (c.click) {
            testing::internal::CaptureStderr();
            taken = M11_GameView_HandlePointerButton(view.get(), 96 + 64, 136 + 8, M11_POINTER_PRIMARY);
            last_err = testing::internal::GetCapturedStderr();
        } else {
            taken = input(M12_MENU_INPUT_ACCEPT);
        }
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(m11_tk2_start_menu_shown(view.get()), c.credits ? 1 : 0);
        if (c.credits) {
            // The credits show (the menu stands behind them); nothing started.
            EXPECT_EQ(view->tk2.startup_credits, 1);
            EXPECT_EQ(view->tk2.boot_profile->new_game_world, nullptr);
            EXPECT_EQ(view->tk2.in_game, 0);
            continue;
        }
        if (!c.file) {
            EXPECT_NE(view->tk2.boot_profile->new_game_world, nullptr) << last_err;
            continue;
        }
        // The row's save resumes: nothing of a new game was started, and
        // the running game takes the menu's place.
        EXPECT_EQ(view->tk2.boot_profile->new_game_world, nullptr);
        EXPECT_EQ(view->tk2.in_game, 1) << last_err;
        EXPECT_EQ(m11_tk2_start_menu_shown(view.get()), 0);
    }
}

// The arrows move the cursor the way they point over the buttons as they
// stand on the screen: on the DOS picture the new game (the menu's last
// row) is the top button and the resume rows follow it; where the buttons
// stand in the menu's order the rows do too. The cursor stops at either
// end, and a selection out of range is taken as the nearest row.
TEST(Tk2StartMenuArrows, MoveTheWayTheyPoint) {
    const struct Case {
        int rows, selected, down, new_game_above, after;
    } cases[] = {
        // new game alone
        {1, 0, 0, 1, 0},
        {1, 0, 1, 1, 0},
        // last session and new game: the new game on top
        {2, 1, 1, 1, 0},
        {2, 0, 0, 1, 1},
        {2, 1, 0, 1, 1},
        {2, 0, 1, 1, 0},
        // last session, two slots and new game
        {4, 3, 1, 1, 0},
        {4, 0, 1, 1, 1},
        {4, 1, 1, 1, 2},
        {4, 2, 1, 1, 2},
        {4, 2, 0, 1, 1},
        {4, 0, 0, 1, 3},
        {4, 3, 0, 1, 3},
        // the menu's own order
        {4, 3, 0, 0, 2},
        {4, 0, 0, 0, 0},
        {4, 0, 1, 0, 1},
        {4, 3, 1, 0, 3},
        // out of range
        {4, 9, 1, 1, 0},
        {4, -2, 0, 1, 3},
        {0, 0, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, from " << c.selected << (c.down ? " down" : " up")
                                        << (c.new_game_above ? ", new game above" : ""));
        EXPECT_EQ(m11_tk2_start_menu_row_after_arrow(c.rows, c.selected, c.down, c.new_game_above), c.after);
        // Without a credits box the cursor goes as before.
        EXPECT_EQ(m11_tk2_start_menu_cursor_after_arrow(c.rows, c.selected, c.down, c.new_game_above, 0),
                  c.after);
    }
    // The credits box (-1) below both buttons ends the screen's order, above
    // them begins it.
    const struct Credits {
        int rows, cursor, down, new_game_above, place, after;
    } credits[] = {
        {1, 0, 1, 1, 1, -1},   // new game alone, down onto the box
        {1, -1, 1, 1, 1, -1},  // and no further
        {1, -1, 0, 1, 1, 0},   // up off it
        {4, 2, 1, 1, 1, -1},   // the last resume row, down onto the box
        {4, -1, 0, 1, 1, 2},   // up off it to that row
        {4, 3, 1, 1, 1, 0},    // from the new game down to the first resume row
        {4, 3, 0, 1, -1, -1},  // the box above: up from the top row
        {4, -1, 1, 1, -1, 3},  // and down off it to the top row
        {4, -5, 0, 1, 1, 2},   // any negative cursor is the box
    };
    for (const Credits &c : credits) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, from " << c.cursor << (c.down ? " down" : " up")
                                        << ", box " << c.place);
        EXPECT_EQ(m11_tk2_start_menu_cursor_after_arrow(c.rows, c.cursor, c.down, c.new_game_above, c.place), c.after);
    }
}

// The menu's credits box (rect 411) puts the credits picture up in the
// menu's place; while they are up only a press inside the skip box (rect
// 2, either button) takes them down, and the menu's buttons do nothing. The
// quit box (rect 434) leaves the DOS edition for the launcher.
TEST_F(Tk2StartMenuView, TheCreditsBoxShowsTheCreditsAndTheSkipBoxLeavesThem) {
    ASSERT_TRUE(start("dos"));
    end_intro();
    auto press = [&](int x, int y, int32_t buttons) {
        return M11_GameView_HandlePointerButton(view.get(), x, y, buttons);
    };
    std::vector<uint8_t> fb(320 * 200, 0xAB);
    EXPECT_EQ(m11_draw_tk2_startup_credits(view.get(), fb.data(), 320, 200), 0);
    // Only the primary button opens them.
    EXPECT_EQ(press(160, 168, M11_POINTER_SECONDARY), 0);
    EXPECT_EQ(view->tk2.startup_credits, 0);
    EXPECT_EQ(press(160, 168, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(view->tk2.startup_credits, 1);
    EXPECT_EQ(view->tk2.credits_countdown, M11_TK2_CREDITS_IDLE_STEPS);
    EXPECT_EQ(m11_draw_tk2_startup_credits(view.get(), fb.data(), 320, 200), 1);
    EXPECT_NE(fb, std::vector<uint8_t>(320 * 200, 0xAB));
    struct Press {
        const char *name;
        int x, y;
        int32_t buttons;
        int taken, credits;
    } presses[] = {{"outside the skip box", 2, 2, M11_POINTER_PRIMARY, 0, 1},
                   {"below the skip box", 160, 196, M11_POINTER_PRIMARY, 0, 1},
                   {"inside the skip box, secondary", 160, 100, M11_POINTER_SECONDARY, 1, 0}};
    for (const Press &p : presses) {
        EXPECT_EQ(press(p.x, p.y, p.buttons), p.taken) << p.name;
        EXPECT_EQ(view->tk2.startup_credits, p.credits) << p.name;
        EXPECT_EQ(view->tk2.in_game, 0) << p.name;
    }
    EXPECT_EQ(view->tk2.credits_countdown, 0);
    EXPECT_EQ(m11_tk2_start_menu_shown(view.get()), 1);
    // Back on the menu, the quit box leaves for the launcher.
    EXPECT_EQ(press(290, 180, M11_POINTER_PRIMARY), 2);
}

// Esc at the start menu asks before the way back, from the launcher and in
// a run started with --game alike, on the DOS menu and the FM Towns and
// Amiga menu screens: yes (Enter on it, or a click on it) is the way back
// to the launcher; no, Esc again or a click on NO puts the menu back, and
// the key that closed the question moves no cursor.
TEST_F(Tk2StartMenuView, EscAsksBeforeTheWayBackToTheLauncher) {
    const struct Case {
        const char *name, *rel;
        int direct;
        std::vector<uint32_t> keys;  // after the first Esc
        std::vector<int> answers;    // to each key
        int click;                   // a choice clicked after the keys, 0 none
        int leaves;                  // the last answer is the way back
    } cases[] = {
        {"DOS from the launcher, yes", "dos", 0, {M12_MENU_INPUT_ACCEPT}, {2}, 0, 1},
        {"FM Towns from the launcher, Esc again", "fmtowns", 0, {M12_MENU_INPUT_BACK}, {1}, 0, 0},
        {"Amiga from the launcher, a click on yes", "amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip", 0, {}, {}, 1, 1},
        {"DOS with --game, down to no and Enter", "dos", 1, {M12_MENU_INPUT_DOWN, M12_MENU_INPUT_ACCEPT}, {1, 1}, 0,
         0},
        {"DOS with --game, a click on no", "dos", 1, {}, {}, 2, 0},
        {"FM Towns with --game, yes", "fmtowns", 1, {M12_MENU_INPUT_ACCEPT}, {2}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start(c.rel));
        end_intro();
        view->direct_run = c.direct;
        view->launcher_return_requested = 0;
        const bool dos = std::string(c.rel) == "dos";
        if (!dos) {
            view->tk2.fmtowns_title.active = 0;
            view->tk2.fmtowns_title.finished = 1;
            ASSERT_EQ(m11_tk2_refresh_edition_menu(view.get()), 1);
        }
        auto menu_shown = [&] {
            return dos ? m11_tk2_start_menu_shown(view.get()) : m11_tk2_edition_menu_shown(view.get());
        };
        ASSERT_EQ(menu_shown(), 1);
        const int row = view->tk2.selected_row;
        std::vector<uint8_t> menu(320 * 200, 0), asked(320 * 200, 0);
        testing::internal::CaptureStderr();
        M11_GameView_Draw(view.get(), menu.data(), 320, 200);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(input(M12_MENU_INPUT_BACK), 1) << last_err;
        EXPECT_EQ(view->dialog_overlay_open, 1);
        EXPECT_EQ(view->dialog_return_confirmation, 1);
        EXPECT_STREQ(view->dialog_message, "RETURN TO THE LAUNCHER?");
        // The question stands over the start-up screen.
        testing::internal::CaptureStderr();
        M11_GameView_Draw(view.get(), asked.data(), 320, 200);
        testing::internal::GetCapturedStderr();
        EXPECT_NE(asked, menu);
        for (size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(input(c.keys[i]), c.answers[i]) << i;
        if (c.click) {
            // A press where the choice is drawn.
            int at = -1;
            for (int y = 0; y < 200 && at < 0; ++y)
                if (m11_dialog_choice_at_point(view.get(), 160, y) == c.click) at = y;
            ASSERT_GE(at, 0);
            testing::internal::CaptureStderr();
            const int answer = M11_GameView_HandlePointerButton(view.get(), 160, at, M11_POINTER_PRIMARY);
            last_err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(answer, c.click == 1 ? 2 : 1);
        }
        EXPECT_EQ(view->dialog_overlay_open, 0);
        // The way back is the launcher's, in a --game run too.
        EXPECT_EQ(view->launcher_return_requested, c.leaves);
        if (!c.leaves) {
            EXPECT_EQ(menu_shown(), 1);
            EXPECT_EQ(view->tk2.selected_row, row) << "the key that closed the question moved nothing";
        }
    }
}

// The FM Towns and Amiga editions put up their menu screen once their
// title animation has played (not while it plays, and never the DOS
// edition); its new-game button (rect 407) is the script's and the
// pointer's, and asks for the new game as the confirm key does: the FM
// Towns game waits at the mirrors, the Amiga one recruits at once.
TEST_F(Tk2StartMenuView, TheFmTownsAndAmigaMenuScreensFollowTheTitle) {
    struct Case {
        const char *rel;
        int screen, starts;
    } cases[] = {
        {"dos", 0, 0}, {"fmtowns", 1, 1}, {"amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip", 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rel);
        ASSERT_TRUE(start(c.rel));
        end_intro();
        view->tk2.fmtowns_title.active = 1;
        view->tk2.fmtowns_title.finished = 0;
        EXPECT_EQ(m11_tk2_refresh_edition_menu(view.get()), 0);
        view->tk2.fmtowns_title.active = 0;
        view->tk2.fmtowns_title.finished = 1;
        // The FM Towns menu's readiness is its own edition's alone.
        EXPECT_EQ(m11_tk2_fmtowns_wendm_menu_ready(view.get()), std::string(c.rel) == "fmtowns" ? 1 : 0);
        EXPECT_EQ(m11_tk2_refresh_edition_menu(view.get()), c.screen);
        EXPECT_EQ(m11_tk2_edition_menu_shown(view.get()), c.screen);
        if (!c.screen) continue;
        int x = -1, y = -1, w = -1, h = -1;
        ASSERT_EQ(M11_GameView_GetTk2StartupMenuNewGameHitRect(view.get(), &x, &y, &w, &h), 1);
        EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({96, 112, 128, 16}));
        // Off the button nothing happens; on it the new game starts.
        EXPECT_EQ(m11_tk2_start_menu_handle_pointer(view.get(), 10, 10), 0);
        testing::internal::CaptureStderr();
        const int taken = m11_tk2_start_menu_handle_pointer(view.get(), x + w / 2, y + h / 2);
        last_err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(taken, 1) << last_err;
        EXPECT_EQ(view->tk2.in_game || view->tk2.preselection, c.starts == 1) << last_err;
        EXPECT_EQ(m11_tk2_edition_menu_shown(view.get()), 1 - c.starts);
    }
}

// The confirm key, or a click on the new-game button, starts the new game:
// the DOS edition commits its first champion and the running game takes the
// menu's place.
TEST_F(Tk2StartMenuView, TheNewGameStartsFromTheMenu) {
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click ? "new-game button" : "confirm key");
        ASSERT_TRUE(start("dos"));
        end_intro();
        ASSERT_EQ(m11_tk2_start_menu_shown(view.get()), 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(click ? M11_GameView_HandlePointerButton(view.get(), 96 + 64, 112 + 8, M11_POINTER_PRIMARY)
                        : M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT),
                  1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(view->tk2.in_game, 1);
        EXPECT_EQ(m11_tk2_start_menu_shown(view.get()), 0);
    }
}

}  // namespace
