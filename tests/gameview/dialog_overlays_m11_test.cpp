#include "gameview/dialog_overlays_m11.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shared/settings/config_m12.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/dialog_layouts_m11.h"
#include "gameview/panel_pointer_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/quicksave_m11.h"
#include "support/test_support.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/view/tk1_dialog_layout.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

uint32_t hash_of(const M11GameView &v) {
    uint32_t h = 0;
    EXPECT_EQ(F0891_ORCH_WorldHash_Compat(&v.world, &h), 1);
    return h;
}

std::string file_text(const std::string &path) {
    std::string s;
    return gktest::read_file(path, &s) ? s : std::string();
}

// The fixture game with its saves going to a folder of the test, which a
// test may move while the game runs (so the game makes no sound).
struct SaveFolder {
    gktest::FixtureGameView f{{.sound = false}};
    gktest::TempDir dir;
    std::string path = dir.file("saves/q.sav");
    gktest::ScopedEnv env{"GLIMMERAK_QUICKSAVE_PATH", path.c_str()};
    gktest::ScopedEnv data{"XDG_DATA_HOME", dir.path().c_str()};
    M11GameView &v() { return f.view(); }
    // The save disk's own file for the game as it is now (its name follows
    // the format the edition saves in).
    std::string disk() {
        char out[1024];
        EXPECT_EQ(M11_GameView_GetSaveDiskPath(&v(), out, sizeof out), 1);
        return out;
    }
    ~SaveFolder() {
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        tk1_save_writer_fail_only_for(nullptr);
    }
};

// Where a saved file puts a game started afresh: its tick and the party's
// square and facing.
struct Resumed {
    uint32_t tick = 0;
    int32_t map = -1, x = -1, y = -1, direction = -1;
    bool operator==(const Resumed &) const = default;
};
Resumed where(const M11GameView &v) {
    return {v.world.tick, v.world.party.map, v.world.party.x, v.world.party.y, v.world.party.direction};
}
Resumed resumed(const std::string &path) {
    gktest::FixtureGameView fresh;
    EXPECT_EQ(fresh.started, 1);
    EXPECT_EQ(M11_GameView_LoadTk1SavePath(&fresh.view(), path.c_str(), nullptr), 1) << fresh.view().status_message;
    return where(fresh.view());
}

// The PC edition's in-game save is an original PC 3.4 save.
void expect_pc34_save(const std::string &path) {
    Tk1OriginalSaveClassification c;
    ASSERT_EQ(tk1_v1_original_save_classify_file(path.c_str(), &c), 1);
    EXPECT_EQ(c.kind, TK1_ORIGINAL_SAVE_KIND_PC34) << c.reason;
    EXPECT_EQ(c.parts_verified, 5);
    EXPECT_EQ(c.part_envelope_proven, 1);
}

TEST(DialogOverlay, ChoicesAndPlainMessages) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    EXPECT_EQ(M11_GameView_ShowDialogOverlayChoices(nullptr, "A", "B", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(M11_GameView_ShowDialogOverlayChoices(&v, nullptr, "B", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(v.dialog_overlay_open, 0);

    // An empty choice gives its place to the next one.
    ASSERT_EQ(M11_GameView_ShowDialogOverlayChoices(&v, "PICK", "ONE", "", nullptr, "FOUR"), 1);
    EXPECT_EQ(v.dialog_overlay_open, 1);
    EXPECT_STREQ(v.dialog_message, "PICK");
    EXPECT_EQ(v.dialog_choice_count, 2);
    EXPECT_STREQ(v.dialog_choices[0], "ONE");
    EXPECT_STREQ(v.dialog_choices[1], "FOUR");
    EXPECT_STREQ(v.dialog_choices[2], "");

    // A plain message: Space closes it without a choice, Return chooses the
    // first choice (when there is one); no token leaves it open.
    struct Case {
        uint32_t token;
        const char *choice;
        int result, open;
    };
    const Case cases[] = {
        {0, "OK", 0, 1}, {M12_MENU_INPUT_ACTION, "OK", 0, 0}, {M12_MENU_INPUT_ACCEPT, "OK", 1, 0},
        {M12_MENU_INPUT_ACCEPT, nullptr, 0, 0}, {M12_MENU_INPUT_BACK, "OK", 0, 0},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(M11_GameView_ShowDialogOverlayChoices(&v, "A WALL TEXT", c.choice, nullptr, nullptr, nullptr), 1);
        v.statistics_view = 1;
        EXPECT_EQ(M11_GameView_HandleInput(&v, c.token), c.open ? 0 : 1) << c.token;
        EXPECT_EQ(v.dialog_result, c.result) << c.token;
        EXPECT_EQ(v.dialog_overlay_open, c.open) << c.token;
        if (!c.open) {
            EXPECT_STREQ(v.dialog_message, "") << c.token;
            EXPECT_EQ(v.dialog_choice_count, 0) << c.token;
            EXPECT_EQ(v.statistics_view, 0) << c.token;
        }
    }
    EXPECT_EQ(M11_GameView_DismissDialogOverlay(&v), 0);
}

TEST(DialogOverlay, ReturnQuestionSavesAnUnsavedGameFirst) {
    SaveFolder s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v();
    v.last_save_tick = 50;
    v.tk1_save_point = 1;

    // Exactly 100 ticks after a save the game still counts as saved.
    v.world.tick = 150;
    ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
    EXPECT_STREQ(v.dialog_message, "RETURN TO START MENU?");
    EXPECT_EQ(v.dialog_choice_count, 2);
    EXPECT_STREQ(v.dialog_choices[0], "YES");
    EXPECT_STREQ(v.dialog_choices[1], "NO");
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_UP), 0) << "only yes and no answer it";
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
    EXPECT_STREQ(v.status_message, "CANCELLED");
    EXPECT_EQ(v.dialog_overlay_open, 0);

    v.world.tick = 151;
    ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
    EXPECT_STREQ(v.dialog_message, "GAME NOT SAVED. SAVE AND QUIT?");
    ASSERT_EQ(v.dialog_choice_count, 3);
    EXPECT_STREQ(v.dialog_choices[0], "SAVE AND QUIT");
    EXPECT_STREQ(v.dialog_choices[1], "QUIT");
    EXPECT_STREQ(v.dialog_choices[2], "CANCEL");
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
    EXPECT_STREQ(v.status_title, "RETURN");
    EXPECT_STREQ(v.status_message, "CANCELLED (UNSAVED)");
    EXPECT_FALSE(gktest::file_exists(s.path));

    // A save folder that cannot be made keeps the question open.
    const std::string blocker = s.dir.file("blocker");
    ASSERT_TRUE(gktest::write_file(blocker, "a file, not a folder"));
    {
        const std::string inside = blocker + "/saves/q.sav";
        gktest::ScopedEnv env("GLIMMERAK_QUICKSAVE_PATH", inside.c_str());
        ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
        EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_ACCEPT), 1);
        EXPECT_EQ(v.dialog_overlay_open, 1);
        EXPECT_EQ(v.dialog_unsaved, 1);
        EXPECT_STREQ(v.status_message, "SAVE DIRECTORY UNAVAILABLE");
    }

    // Saved, the confirmation goes back to the launcher; the save holds the
    // game as it was.
    const Resumed at_save = where(v);
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_ACCEPT), 2);
    EXPECT_EQ(v.dialog_overlay_open, 0);
    EXPECT_EQ(v.dialog_result, 1);
    EXPECT_STREQ(v.status_title, "RETURN");
    EXPECT_STREQ(v.status_message, "BACK TO LAUNCHER");
    EXPECT_EQ(v.last_save_tick, 151u);
    expect_pc34_save(s.path);
    EXPECT_EQ(resumed(s.path), at_save);
}

// A title A game never saved asks the unsaved question however soon it is
// left, and that question leaves without saving too: QUIT, chosen by a
// click or by the arrows that light it for Enter, leaves and writes
// nothing; the arrows wrap over the three captions, and back still
// cancels.
TEST(DialogOverlay, TheUnsavedQuestionOfANewGameLeavesWithoutSaving) {
    struct Case {
        const char *what;
        std::vector<uint32_t> keys;  // 0: a click on QUIT
        int result;
        const char *status;
    } cases[] = {
        {"click QUIT", {0}, 2, "BACK TO LAUNCHER UNSAVED"},
        {"right, Enter", {M12_MENU_INPUT_STRAFE_RIGHT, M12_MENU_INPUT_ACCEPT}, 2, "BACK TO LAUNCHER UNSAVED"},
        {"left twice wraps to QUIT", {M12_MENU_INPUT_STRAFE_LEFT, M12_MENU_INPUT_STRAFE_LEFT, M12_MENU_INPUT_ACCEPT},
         2, "BACK TO LAUNCHER UNSAVED"},
        {"right twice, Enter cancels", {M12_MENU_INPUT_DOWN, M12_MENU_INPUT_DOWN, M12_MENU_INPUT_ACCEPT}, 1,
         "CANCELLED (UNSAVED)"},
        {"back cancels", {M12_MENU_INPUT_STRAFE_RIGHT, M12_MENU_INPUT_BACK}, 1, "CANCELLED (UNSAVED)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolder s;
        ASSERT_EQ(s.f.started, 1);
        M11GameView &v = s.v();
        ASSERT_EQ(v.tk1_save_point, 0);
        v.world.tick = 10;
        ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
        EXPECT_STREQ(v.dialog_message, "GAME NOT SAVED. SAVE AND QUIT?");
        ASSERT_EQ(v.dialog_choice_count, 3);
        EXPECT_EQ(v.dialog_choice_highlight_active, 0);
        int got = 0;
        for (const uint32_t key : c.keys) {
            if (key) {
                got = M11_GameView_HandleInput(&v, key);
                continue;
            }
            Tk1V1Rect quit{};
            ASSERT_EQ(tk1_v1_dialog_choice_hit_rect_pc34(3, 1, &quit), 1);
            got = m11_dialog_overlay_handle_pointer(&v, quit.x + quit.width / 2, quit.y + 33 + quit.height / 2,
                                                    M11_POINTER_PRIMARY);
        }
        EXPECT_EQ(got, c.result);
        EXPECT_EQ(v.dialog_overlay_open, 0);
        EXPECT_STREQ(v.status_message, c.status);
        EXPECT_EQ(v.launcher_return_requested, c.result == 2 ? 1 : 0);
        EXPECT_FALSE(gktest::file_exists(s.path));
    }
}

// The question before the launcher over titles B to E is drawn as the
// question box, which marks the choice Enter takes: the arrows move the
// mark (wrapping), Enter acts on the marked choice, a click acts on the
// choice under it, the second button and back cancel. Title A's question
// keeps the original's keys: the arrows do not answer it.
TEST(DialogOverlay, TheQuestionBoxMovesItsMarkAndActsOnIt) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    const int32_t kinds[] = {M11_GAME_KIND_RQZ, M11_GAME_KIND_TK2, M11_GAME_KIND_VESKAR, M11_GAME_KIND_ZORVA};
    // A step: a key (or a click at a choice's row, 0 for none), and what
    // the box answers.
    struct Step {
        uint32_t token;
        int32_t click, buttons;
        int result;
        int32_t marked;  // after the step, while the box is open
    };
    const int32_t primary = M11_POINTER_PRIMARY, secondary = M11_POINTER_SECONDARY;
    const struct Case {
        const char *what;
        std::vector<Step> steps;
        const char *status;  // the status the last step left
    } cases[] = {
        {"Enter takes the first choice", {{M12_MENU_INPUT_ACCEPT, 0, 0, 2, 0}}, "BACK TO LAUNCHER"},
        {"down and Enter cancel",
         {{M12_MENU_INPUT_DOWN, 0, 0, 1, 2}, {M12_MENU_INPUT_ACCEPT, 0, 0, 1, 0}},
         "CANCELLED"},
        {"the mark wraps both ways",
         {{M12_MENU_INPUT_UP, 0, 0, 1, 2}, {M12_MENU_INPUT_TURN_RIGHT, 0, 0, 1, 1}, {M12_MENU_INPUT_LEFT, 0, 0, 1, 2},
          {M12_MENU_INPUT_RIGHT, 0, 0, 1, 1}, {M12_MENU_INPUT_ACTION, 0, 0, 2, 0}},
         "BACK TO LAUNCHER"},
        {"a click on the second choice cancels", {{0, 2, primary, 1, 0}}, "CANCELLED"},
        {"a click on the first leaves", {{M12_MENU_INPUT_DOWN, 0, 0, 1, 2}, {0, 1, primary, 2, 0}},
         "BACK TO LAUNCHER"},
        {"the second button cancels over the first choice", {{0, 1, secondary, 1, 0}}, "CANCELLED"},
        {"back cancels whatever is marked", {{M12_MENU_INPUT_BACK, 0, 0, 1, 0}}, "CANCELLED"},
    };
    for (const int32_t kind : kinds) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ": " << c.what);
            v.kind = kind;
            v.launcher_return_requested = 0;
            ASSERT_EQ(m11_ask_before_leaving_unsaved(&v, "NOTHING OF THIS VISIT IS SAVED. LEAVE THE DUNGEON?"), 1);
            EXPECT_STREQ(v.dialog_choices[0], "QUIT WITHOUT SAVING");
            EXPECT_STREQ(v.dialog_choices[1], "CANCEL");
            EXPECT_EQ(v.dialog_selected_choice, 1);
            M11QuestionDialogLayout layout;
            ASSERT_EQ(m11_question_dialog_layout(&v, 320, 200, &layout), 1);
            ASSERT_EQ(layout.choice_count, 2);
            for (const Step &s : c.steps) {
                const int got = s.click ? m11_dialog_overlay_handle_pointer(&v, layout.box_x + layout.box_w / 2,
                                                                            layout.choice_y[s.click - 1] + 3, s.buttons)
                                        : m11_dialog_overlay_handle_input(&v, s.token);
                EXPECT_EQ(got, s.result);
                if (v.dialog_overlay_open) EXPECT_EQ(v.dialog_selected_choice, s.marked);
            }
            EXPECT_EQ(v.dialog_overlay_open, 0);
            EXPECT_STREQ(v.status_message, c.status);
            EXPECT_EQ(v.launcher_return_requested, std::strcmp(c.status, "BACK TO LAUNCHER") == 0 ? 1 : 0);
        }
    }
    // Title A: the arrows leave the question as it was, Enter leaves.
    v.kind = M11_GAME_KIND_TK1;
    ASSERT_EQ(m11_ask_before_leaving_unsaved(&v, "LEAVE?"), 1);
    EXPECT_EQ(m11_dialog_overlay_handle_input(&v, M12_MENU_INPUT_DOWN), 0);
    EXPECT_EQ(v.dialog_selected_choice, 1);
    EXPECT_EQ(m11_dialog_overlay_handle_input(&v, M12_MENU_INPUT_ACCEPT), 2);
}

TEST(DialogOverlay, TitleASaveDiskMenu) {
    SaveFolder s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v();
    v.world.tick = 400;

    auto open_menu = [&] {
        ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_SAVE_MENU), 1);
        EXPECT_STREQ(v.dialog_message, "PUT THE GAME SAVE DISK IN ~");
        ASSERT_EQ(v.dialog_choice_count, 3);
        EXPECT_STREQ(v.dialog_choices[0], "SAVE GAME");
        EXPECT_STREQ(v.dialog_choices[1], "QUIT GAME");
        EXPECT_STREQ(v.dialog_choices[2], "CANCEL");
        EXPECT_STREQ(v.status_title, "SAVE DISK");
        EXPECT_STREQ(v.status_message, "READY");
    };

    open_menu();
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(v.dialog_overlay_open, 0);
    EXPECT_STREQ(v.status_message, "CANCELLED");
    EXPECT_EQ(m11_tk1_handle_save_disk_choice(&v, 1), 0) << "the menu is closed";
    EXPECT_FALSE(gktest::file_exists(s.disk()));

    // Confirm saves and stays in the game.
    open_menu();
    const Resumed first = where(v);
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(v.dialog_overlay_open, 0);
    EXPECT_STREQ(v.status_title, "SAVE");
    EXPECT_STREQ(v.status_message, "GAME SAVED");
    EXPECT_EQ(v.last_save_tick, 400u);
    const std::string saved = file_text(s.disk());
    expect_pc34_save(s.disk());
    EXPECT_EQ(resumed(s.disk()), first);

    // A write that fails keeps the menu open and the previous save whole.
    v.world.tick = 420;
    v.world.party.x = 2;
    open_menu();
    tk1_save_writer_fail_only_for(s.disk().c_str());
    for (int step : {TK1_SAVE_FAULT_TEMPORARY, TK1_SAVE_FAULT_HALF_WRITE, TK1_SAVE_FAULT_SYNC,
                     TK1_SAVE_FAULT_RENAME}) {
        tk1_save_writer_fail_at(step);
        EXPECT_EQ(m11_tk1_handle_save_disk_choice(&v, 2), 1) << step;
        EXPECT_EQ(v.dialog_overlay_open, 1) << step;
        EXPECT_STREQ(v.status_message, TK1_SaveLoadErrorString(step == TK1_SAVE_FAULT_TEMPORARY ? 7 : 9)) << step;
        EXPECT_EQ(file_text(s.disk()), saved) << step;
        EXPECT_FALSE(gktest::file_exists(s.disk() + ".tmp")) << step;
        EXPECT_EQ(v.last_save_tick, 400u) << step;
    }
    tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);

    // Quit game saves and leaves.
    const Resumed second = where(v);
    EXPECT_EQ(m11_tk1_handle_save_disk_choice(&v, 2), 2);
    EXPECT_EQ(v.dialog_overlay_open, 0);
    EXPECT_STREQ(v.status_message, "GAME SAVED");
    EXPECT_EQ(resumed(s.disk()), second);

    // An edition the original PC save cannot hold gets the program's own
    // save, which resumes the very same game.
    v.asset_loader.tk1_amiga36 = 1;
    const uint32_t hash = hash_of(v);
    open_menu();
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_STREQ(v.status_message, "GAME SAVED");
    const std::string own = s.disk();
    EXPECT_NE(own, s.path);
    EXPECT_EQ(file_text(own).compare(0, 8, "GKTK1SV1"), 0);
    v.asset_loader.tk1_amiga36 = 0;
    gktest::FixtureGameView fresh;
    ASSERT_EQ(fresh.started, 1);
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&fresh.view(), own.c_str(), nullptr), 1);
    EXPECT_EQ(hash_of(fresh.view()), hash);
    // The save disk never wrote the quick-save file.
    EXPECT_FALSE(gktest::file_exists(s.path));
}

// The menu's choices clicked on the screen do what their keys do: a click
// beside them leaves the menu waiting, cancel saves nothing, save saves and
// stays, quit saves and leaves.
TEST(DialogOverlay, TitleASaveDiskMenuTakesClickedChoices) {
    SaveFolder s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v();
    v.world.tick = 300;
    // The middles of the three choices (the upper row's full-width one, the
    // lower row's halves) and a point of the view beside them.
    struct Click {
        int x, y;
        int result, open;
        const char *status;
        bool saved;
    } clicks[] = {
        {5, 50, 1, 1, "READY", false},
        {166, 145, 1, 0, "CANCELLED", false},
        {112, 108, 1, 0, "GAME SAVED", true},
        {59, 145, 2, 0, "GAME SAVED", true},
    };
    for (const Click &c : clicks) {
        SCOPED_TRACE(c.status);
        if (!v.dialog_overlay_open) {
            ASSERT_EQ(m11_tk1_show_save_disk_menu(&v), 1);
        }
        std::remove(s.disk().c_str());
        EXPECT_EQ(m11_dialog_overlay_handle_pointer(&v, c.x, c.y, 1), c.result);
        EXPECT_EQ(v.dialog_overlay_open, c.open);
        EXPECT_STREQ(v.status_message, c.status);
        EXPECT_EQ(gktest::file_exists(s.disk()), c.saved);
    }
    expect_pc34_save(s.disk());
    EXPECT_EQ(resumed(s.disk()), where(v));
}

TEST(DialogOverlay, TitleBDiskMenuWrapsAndCancels) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    ASSERT_EQ(M11_GameView_ShowDialogOverlayChoices(&v, "PUT THE GAME SAVE DISK IN ~", "LOAD SAVED GAME",
                                                    "SAVE AND PLAY", "SAVE AND QUIT", nullptr),
              1);
    v.rqz_disk_menu_open = 1;
    v.rqz_disk_menu_kind = 1;
    struct Step {
        int32_t from;
        uint32_t token;
        int32_t to;
    };
    for (const Step &s : {Step{1, M12_MENU_INPUT_UP, 3}, Step{3, M12_MENU_INPUT_DOWN, 1}, Step{2, M12_MENU_INPUT_UP, 1},
                          Step{2, M12_MENU_INPUT_DOWN, 3}}) {
        v.dialog_selected_choice = s.from;
        EXPECT_EQ(m11_dialog_overlay_handle_input(&v, s.token), 1);
        EXPECT_EQ(v.dialog_selected_choice, s.to) << s.from << " " << s.token;
    }
    EXPECT_EQ(m11_rqz_handle_save_disk_choice(&v, 0), 0);
    EXPECT_EQ(m11_dialog_overlay_handle_input(&v, M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(v.dialog_overlay_open, 0);
    EXPECT_EQ(v.rqz_disk_menu_open, 0);
    EXPECT_EQ(v.dialog_selected_choice, 3) << "the selection is kept";
    EXPECT_STREQ(v.status_title, "SAVE DISK");
    EXPECT_STREQ(v.status_message, "CANCELLED");
    EXPECT_EQ(m11_rqz_cancel_save_disk_menu(&v), 0);
}

}  // namespace

namespace {

// The graphics popup's keys: the popup key opens and closes it on its first
// page, the champion key turns the pages, up and down wrap over the page's
// rows, and every other key is taken while it is open.
TEST(GraphicsPopupKeys, OpenTurnPagesWrapRowsAndClose) {
    gktest::FixtureGameView f;
    M11GameView &v = f.view();
    EXPECT_EQ(m11_graphics_popup_handle_input(&v, M12_MENU_INPUT_UP), 0);  // closed: nothing
    v.graphics_popup_tab = 2;
    v.graphics_popup_row = 3;
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_GRAPHICS_POPUP), 1);
    EXPECT_EQ(v.graphics_popup_open, 1);
    EXPECT_EQ(v.graphics_popup_tab, 0);
    EXPECT_EQ(v.graphics_popup_row, 0);

    const int32_t rows = m11_graphics_popup_row_count(&v, 0);
    ASSERT_EQ(rows, 9);
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_UP), 1);
    EXPECT_EQ(v.graphics_popup_row, rows - 1);
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_DOWN), 1);
    EXPECT_EQ(v.graphics_popup_row, 0);
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_DOWN), 1);
    EXPECT_EQ(v.graphics_popup_row, 1);

    for (int32_t page : {1, 2, 3, 0}) {
        EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_CYCLE_CHAMPION), 1);
        EXPECT_EQ(v.graphics_popup_tab, page);
        EXPECT_EQ(v.graphics_popup_row, 0);
    }
    // A key the popup has no use for is still taken from the game.
    const int32_t x = v.world.party.x, y = v.world.party.y;
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_TURN_LEFT), 1);
    EXPECT_EQ(v.world.party.x, x);
    EXPECT_EQ(v.world.party.y, y);

    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(v.graphics_popup_open, 0);
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_GRAPHICS_POPUP), 1);
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_GRAPHICS_POPUP), 1);
    EXPECT_EQ(v.graphics_popup_open, 0);
}

// Left and previous-value lower the selected row's setting, right, next
// value and the confirm keys raise it, and the change is in the settings
// file the launcher reads.
TEST(GraphicsPopupKeys, ValueKeysChangeTheSettingsFile) {
    gktest::FixtureGameView f;
    M11GameView &v = f.view();
    M12Config cfg;
    M12_Config_SetDefaults(&cfg);
    cfg.scale_mode_index = 2;
    ASSERT_EQ(M12_Config_Save(&cfg), 1);
    auto scale = [] {
        M12Config now;
        M12_Config_Load(&now, nullptr);
        return now.scale_mode_index;
    };
    ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_GRAPHICS_POPUP), 1);
    ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_DOWN), 1);  // SCALE
    struct Step {
        uint32_t token;
        int32_t after;
    };
    for (const Step &s : {Step{M12_MENU_INPUT_LEFT, 1}, Step{M12_MENU_INPUT_PREVIOUS_VALUE, 0},
                          Step{M12_MENU_INPUT_PREVIOUS_VALUE, 5}, Step{M12_MENU_INPUT_RIGHT, 0},
                          Step{M12_MENU_INPUT_NEXT_VALUE, 1}, Step{M12_MENU_INPUT_ACCEPT, 2},
                          Step{M12_MENU_INPUT_ACTION, 3}}) {
        EXPECT_EQ(M11_GameView_HandleInput(&v, s.token), 1) << s.token;
        EXPECT_EQ(scale(), s.after) << s.token;
    }
    // Closed, the popup leaves the keys to the game.
    ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(m11_graphics_popup_handle_input(&v, M12_MENU_INPUT_RIGHT), 0);
    EXPECT_EQ(scale(), 3);
}

}  // namespace
