// Title E's start-up in the game view on the synthetic disc: the title
// animates by the start-up screens' idle step and the boot probe reports
// the start package's facts; the title holds its keys until the start is
// ready, then its retail menu answers keys and presses and a new game
// enters the dungeon; drawing the title or the dungeon never moves the
// engine.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "support/golden.h"
#include "shared/video/render_m11.h"
#include "gameview/compositor/zorva/zorva_frame_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/quicksave_m11.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/zorva/zorva_bridge_m11.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/rules/zorva_light.h"
#include "zorva/world/zorva_mechanics.h"
#include "gameview/zorva/zorva_startup_m11.h"
#include "zorva/startup/zorva_title.h"

namespace {

struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    View() {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
    }
    ~View() { M11_GameView_Shutdown(view); }
};

std::string status(const M11GameView *view) {
    return std::string(view->status_title) + "/" + view->status_message;
}

struct Pose {
    int level, x, y, facing;
    uint32_t ticks;
    bool operator==(const Pose &o) const {
        return level == o.level && x == o.x && y == o.y && facing == o.facing && ticks == o.ticks;
    }
};
std::ostream &operator<<(std::ostream &os, const Pose &p) {
    return os << p.level << ":" << p.x << "," << p.y << "," << p.facing << " t" << p.ticks;
}

Pose engine_pose() {
    const ZorvaEngine *e = zorva_v1_launcher_get_engine();
    if (!e) return {-9, -9, -9, -9, 0};
    return {e->level_loaded ? e->game.level : -1, e->game.x, e->game.y, e->game.facing,
            (uint32_t)e->game.frame_counter};
}

class ZorvaStartup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    }
    void TearDown() override { zorva_v1_launcher_shutdown(); }
    static int start(M11GameView *view) {
        M11LaunchRequest r{};
        r.title = "TARKANETH ZORVA";
        r.game_id = "zorva";
        r.data_dir = paths_.cue.c_str();
        return M11_GameView_Start(view, &r);
    }
    static void idle(M11GameView *view, int ticks) {
        for (int i = 0; i < ticks; ++i) M11_GameView_AdvanceIdleTick(view);
    }
    // Idle ticks until the mechanics take commands again.
    static void settle(M11GameView *view) {
        for (int i = 0; i < 64; ++i) {
            const ZorvaEngine *e = zorva_v1_launcher_get_engine();
            if (!e || !e->mechanics || (e->mechanics->move_cooldown == 0 && e->mechanics->count == 0))
                return;
            M11_GameView_AdvanceIdleTick(view);
        }
    }
    // From the boot to the dungeon: the title made ready, the menu opened
    // and its first item taken.
    static void new_game(M11GameView *view) {
        ASSERT_EQ(start(view), 1);
        idle(view, ZORVA_BOOT_START_READY_FRAMES - view->zorva_game.title_frame);
        ASSERT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT), 1);
        ASSERT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT), 1);
        ASSERT_EQ(view->zorva_game_running, 1) << status(view);
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
};

gktest::TempDir *ZorvaStartup::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaStartup::paths_;

TEST_F(ZorvaStartup, TheTitleAnimatesOneFrameATick) {
    View v;
    ASSERT_EQ(start(v.view), 1);
    const int32_t first = v.view->zorva_game.title_frame;
    EXPECT_EQ(first, ZORVA_BOOT_WARNING_FRAMES);
    const Pose before = engine_pose();
    for (int i = 1; i <= 60; ++i) {
        EXPECT_EQ(M11_GameView_AdvanceIdleTick(v.view), 1);
        ASSERT_EQ(v.view->zorva_game.title_frame, first + i);
    }
    EXPECT_EQ(status(v.view), "STARTUP/ZORVA TITLE");
    EXPECT_EQ(engine_pose(), before);  // the engine waits for a game
    M11BootProbeReceipt r;
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(v.view, &r), 1);
    EXPECT_STREQ(r.phase, "zorva-title");
    EXPECT_STREQ(r.startup_animation, "zorva-title");
    EXPECT_EQ(r.title_frame, 108);
    EXPECT_EQ(r.title_ready, 1);
}

TEST_F(ZorvaStartup, TheTitleHoldsItsKeysUntilTheStartIsReady) {
    View v;
    ASSERT_EQ(start(v.view), 1);
    idle(v.view, 10);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(status(v.view), "STARTUP/ZORVA TITLE");
    EXPECT_EQ(v.view->zorva_game.menu.shown, 0);
    EXPECT_EQ(v.view->zorva_game.startup_active, 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_BACK), 2);
}

TEST_F(ZorvaStartup, TheMenuMovesAndItsFirstItemEntersTheDungeon) {
    View v;
    ASSERT_EQ(start(v.view), 1);
    idle(v.view, ZORVA_BOOT_START_READY_FRAMES - v.view->zorva_game.title_frame);
    // Movement keys mean nothing until the menu shows.
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_DOWN), 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(v.view->zorva_game.menu.shown, 1);
    const struct {
        uint32_t token;
        int selected;
    } moves[] = {{M12_MENU_INPUT_DOWN, 1}, {M12_MENU_INPUT_DOWN, 2}, {M12_MENU_INPUT_DOWN, 2},
                 {M12_MENU_INPUT_UP, 1},   {M12_MENU_INPUT_UP, 0},   {M12_MENU_INPUT_UP, 0}};
    for (const auto &m : moves) {
        EXPECT_EQ(M11_GameView_HandleInput(v.view, m.token), 1);
        EXPECT_EQ(v.view->zorva_game.menu.selected, m.selected);
    }
    // The synthetic title is a retail one: its third item opens the
    // configuration page, where Right toggles the row's option and Escape
    // closes the page.
    // Continue's answer, still on the line over the menu, goes with the
    // menu when the page opens over it.
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_DOWN), 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(status(v.view), "CONTINUE/RESUME A SAVE FROM THE LAUNCHER OR WITH --SAVE");
    m11_show_status_answer(v.view);
    ASSERT_NE(v.view->status_answer_ms, 0u);
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_DOWN), 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    const ZorvaRetailTitleMenu &menu = v.view->zorva_game.menu;
    EXPECT_EQ(menu.configuration_open, 1);
    EXPECT_EQ(v.view->status_answer_ms, 0u);
    const int32_t option = menu.options[0];
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_RIGHT), 1);
    EXPECT_EQ(menu.options[0], option ^ 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(menu.configuration_open, 0);
    EXPECT_EQ(v.view->zorva_game.startup_active, 1);
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 1);
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 1);
    ASSERT_EQ(menu.selected, 0);

    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    const ZorvaEngine *e = zorva_v1_launcher_get_engine();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->level_loaded, 1);
    EXPECT_EQ(e->game.level, 1);
    const M11GameViewZorvaGame &g = v.view->zorva_game;
    EXPECT_EQ(v.view->zorva_game_running, 1);
    EXPECT_EQ(g.startup_active, 0);
    EXPECT_EQ(g.save_select_active, 0);
    EXPECT_EQ(g.host_caller_active, 0);
    EXPECT_EQ(g.menu.shown, 0);
    EXPECT_EQ(g.level, 1);
    EXPECT_EQ(g.x, e->game.x);
    EXPECT_EQ(g.y, e->game.y);
    EXPECT_EQ(g.facing, e->game.facing);
    EXPECT_EQ(g.host_ready, 1);
    EXPECT_EQ(status(v.view), std::string("ZORVA/") + zorva_v1_dungeon_start_status_name(ZORVA_START_READY));

    // The arrow keys now play.
    settle(v.view);
    const Pose before = engine_pose();
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_TURN_RIGHT), 1);
    settle(v.view);
    EXPECT_EQ(engine_pose().facing, (before.facing + 1) % 4);
    // Back asks before the dungeon is left.
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 2);
}

// Back leaves the title's menu for the launcher, as it leaves the title;
// on the configuration page it only closes the page.
TEST_F(ZorvaStartup, BackOnTheMenuLeavesForTheLauncher) {
    View v;
    ASSERT_EQ(start(v.view), 1);
    idle(v.view, ZORVA_BOOT_START_READY_FRAMES - v.view->zorva_game.title_frame);
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    ASSERT_EQ(v.view->zorva_game.menu.shown, 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_BACK), 2);
    EXPECT_EQ(status(v.view), "RETURN/BACK TO LAUNCHER");
    EXPECT_EQ(v.view->launcher_return_requested, 1);
}

TEST_F(ZorvaStartup, PressesOnTheTitleAndInTheDungeon) {
    View v;
    ASSERT_EQ(start(v.view), 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 160, 100, M11_POINTER_PRIMARY), 0);
    EXPECT_EQ(v.view->zorva_game.menu.shown, 0);
    idle(v.view, ZORVA_BOOT_START_READY_FRAMES - v.view->zorva_game.title_frame);
    // Before the start is ready a press does nothing; then the first press
    // opens the menu, as Return does; a press beside its labels does
    // nothing.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 160, 100, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(v.view->zorva_game.menu.shown, 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 20, 20, M11_POINTER_PRIMARY), 0);
    EXPECT_EQ(v.view->zorva_game.startup_active, 1);
    // The configuration row opens the page; Escape closes it.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 160, 180, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(v.view->zorva_game.menu.configuration_open, 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(v.view->zorva_game.menu.configuration_open, 0);
    // The new-game label starts the game.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 160, 156, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(v.view->zorva_game_running, 1);
    // In the dungeon: a secondary press outside the view and a primary
    // press for the movement pad (which has no rectangle) both give 0.
    const Pose before = engine_pose();
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 319, 210, M11_POINTER_SECONDARY), 0);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 40, 190, M11_POINTER_PRIMARY), 0);
    EXPECT_EQ(engine_pose(), before);
}

TEST_F(ZorvaStartup, DrawingNeverActs) {
    std::vector<uint8_t> fb(320 * 200);
    {
        View v;
        ASSERT_EQ(start(v.view), 1);
        idle(v.view, 20);
        const Pose before = engine_pose();
        const int32_t frame = v.view->zorva_game.title_frame;
        for (int i = 0; i < 100; ++i) M11_GameView_Draw(v.view, fb.data(), 320, 200);
        EXPECT_EQ(engine_pose(), before);
        EXPECT_EQ(v.view->zorva_game.title_frame, frame);
        EXPECT_EQ(v.view->zorva_game.startup_active, 1);
    }
    View v;
    new_game(v.view);
    const Pose before = engine_pose();
    v.view->zorva_game.host_refreshed = 0;
    // The host caller's receipt is kept where the view made it once.
    const void *store = v.view->zorva_game.host_caller;
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 100; ++i) {
        M11_GameView_Draw(v.view, fb.data(), 320, 200);
        ASSERT_EQ(v.view->zorva_game.host_caller, store);
    }
    EXPECT_EQ(engine_pose(), before);
    EXPECT_EQ(v.view->zorva_game_running, 1);
    // Each dungeon frame asks the host caller, which stays ready.
    EXPECT_EQ(v.view->zorva_game.host_refreshed, 1);
    EXPECT_EQ(v.view->zorva_game.host_ready, 1);
}

// Each tick of a running game leaves a digest of its state: two runs of
// the same keys agree tick by tick, and a step shows in it.
TEST_F(ZorvaStartup, EachTickLeavesADigestOfTheGame) {
    // Two runs with a turn at tick 5, one without.
    std::vector<uint64_t> runs[3];
    for (int run = 0; run < 3; ++run) {
        View v;
        new_game(v.view);
        const uint64_t counted = v.view->world_hash_count;
        for (int i = 0; i < 40; ++i) {
            if (i == 5 && run < 2) ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_TURN_LEFT), 1);
            M11_GameView_AdvanceIdleTick(v.view);
            runs[run].push_back(v.view->world_hash);
        }
        EXPECT_EQ(v.view->world_hash_count, counted + 40);
        EXPECT_EQ(v.view->world_hash, m11_zorva_state_digest(zorva_v1_launcher_get_engine()));
        M11_GameView_Shutdown(v.view);
        M11_GameView_Init(v.view);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0][4], runs[2][4]);
    EXPECT_NE(runs[0][39], runs[2][39]);
    EXPECT_EQ(m11_zorva_state_digest(nullptr), 0u);
}

// The save-select screen takes every key while shown; on the synthetic
// disc its assets are not there, and it says so.
TEST_F(ZorvaStartup, TheSaveSelectScreenHoldsItsKeys) {
    View v;
    ASSERT_EQ(start(v.view), 1);
    EXPECT_EQ(m11_zorva_startup_handle_save_input(v.view, M12_MENU_INPUT_DOWN), 0);  // not shown
    v.view->zorva_game.startup_active = 0;
    v.view->zorva_game.save_select_active = 1;
    const Pose before = engine_pose();
    for (const uint32_t token : {M12_MENU_INPUT_DOWN, M12_MENU_INPUT_UP, M12_MENU_INPUT_ACCEPT}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(M11_GameView_HandleInput(v.view, token), 1);
        EXPECT_EQ(std::string(v.view->status_title), "ASSETS");
        EXPECT_EQ(v.view->zorva_game.save_select_active, 1);
    }
    EXPECT_EQ(engine_pose(), before);
    EXPECT_EQ(v.view->zorva_game_running, 0);
    // Presses wait for the host caller's capture of the screen.
    M11_GameView_Draw(v.view, std::vector<uint8_t>(320 * 200).data(), 320, 200);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.view, 160, 100, M11_POINTER_PRIMARY), 0);
    EXPECT_EQ(status(v.view), "CONTINUE/RESUME A SAVE FROM THE LAUNCHER OR WITH --SAVE");
}

// Keys of the title that has no menu to show, and of the start-up host
// caller.
TEST_F(ZorvaStartup, TheMenuCaptureAndTheHostCallerKeys) {
    View v;
    ASSERT_EQ(start(v.view), 1);
    idle(v.view, ZORVA_BOOT_START_READY_FRAMES - v.view->zorva_game.title_frame);
    // A menu record that cannot be shown leaves confirm to the capture the
    // host caller has not made.
    v.view->zorva_game.menu.options[0] = 7;
    M11_GameView_Draw(v.view, std::vector<uint8_t>(320 * 200).data(), 320, 200);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(status(v.view), "TITLE/RESUME A SAVE FROM THE LAUNCHER OR WITH --SAVE");
    EXPECT_EQ(v.view->zorva_game.menu.shown, 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_DOWN), 0);

    // The host caller takes every key: a refresh for each; action closes
    // it only behind a render blocker, and it has none here.
    v.view->zorva_game.startup_active = 0;
    v.view->zorva.startup_screen = 0;
    v.view->zorva_game.host_caller_active = 1;
    v.view->zorva_game.host_refreshed = 0;
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_DOWN), 1);
    EXPECT_EQ(v.view->zorva_game.host_refreshed, 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_NONE), 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACTION), 1);
    EXPECT_EQ(v.view->zorva_game.host_caller_active, 1);
    EXPECT_EQ(m11_zorva_startup_render_blocked(v.view), 0);
    EXPECT_EQ(v.view->zorva_game_running, 0);
}

bool logged(const M11GameView *view, const std::string &text) {
    const M11MessageLog &log = view->message_log;
    for (int32_t i = 0; i < log.count && i < M11_MESSAGE_LOG_ENTRIES; ++i)
        if (std::string(log.entries[i].text).find(text) != std::string::npos) return true;
    return false;
}

// A cast answers from the light runtime: without one (the game never
// starts it while the action rules are unproven) every line is not ready;
// with one, only the three light spells reach it.
TEST_F(ZorvaStartup, CastsAnswerFromTheLightRuntime) {
    View v;
    new_game(v.view);
    ASSERT_EQ(v.view->zorva_game.light_active, zorva_v1_action_semantics_proven());
    const auto cast = [&](std::initializer_list<int32_t> runes) {
        // The rune line as the panel leaves it.
        v.view->spell_panel_open = 1;
        v.view->spell_rune_count = 0;
        for (const int32_t rune : runes) v.view->spell_runes[v.view->spell_rune_count++] = rune;
        const int r = M11_GameView_CastSpell(v.view);
        EXPECT_EQ(v.view->spell_panel_open, 0);
        EXPECT_EQ(v.view->spell_rune_count, 0);
        return r;
    };
    EXPECT_EQ(cast({96, 105}), 1);  // a torch
    EXPECT_EQ(status(v.view), "CAST/ZORVA SPELL NOT READY");
    EXPECT_TRUE(logged(v.view, "ZORVA SPELL ACTION CAPTURE REQUIRED"));
    // F5 has nothing to save in title E.
    EXPECT_EQ(M11_GameView_QuickSave(v.view), 0);
    EXPECT_EQ(std::string(v.view->status_message), "QUICKSAVE NOT AVAILABLE");

    // With a light runtime in the view.
    auto light = std::make_unique<ZorvaLightRuntime>();
    zorva_v1_light_runtime_init(light.get(), 0);
    v.view->zorva_game.light = light.get();
    v.view->zorva_game.light_active = 1;
    const struct {
        std::initializer_list<int32_t> runes;
        const char *status, *heading;
    } cases[] = {
        {{98, 105}, "CAST/ZORVA LIGHT COMMITTED", "ZORVA TORCH"},
        {{99, 104, 111, 118}, "CAST/ZORVA LIGHT COMMITTED", "ZORVA LIGHT"},
        {{96, 104, 111}, "CAST/ZORVA SPELL NOT READY", "ZORVA SPELL"},  // three runes never match
        {{102, 105}, "CAST/ZORVA SPELL NOT READY", "ZORVA SPELL"},      // no power rune first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(cast(c.runes), 1);
        EXPECT_EQ(status(v.view), c.status);
        EXPECT_EQ(std::string(v.view->readout_heading), c.heading);
    }
    EXPECT_GT(zorva_v1_light_runtime_magical_light_amount(light.get()), 0);
    v.view->zorva_game.light = nullptr;  // the test's own
    v.view->zorva_game.light_active = 0;
}

// The picture as the game view drew it, with the colours it installed.
::testing::AssertionResult frame_matches(M11GameView *view, const std::string &golden) {
    std::vector<uint8_t> fb(320 * 200, 0x5A);
    M11_GameView_Draw(view, fb.data(), 320, 200);
    // A frame that installs no colours is shown in the ones left before.
    uint8_t palette[768] = {};
    M11_Render_CopyIndexedPaletteRgb8(palette);
    return gktest::matches_golden(golden, gktest::Image::indexed(320, 200, fb.data(), palette, 256));
}

TEST_F(ZorvaStartup, FramesOfTheTitleTheMenuAndTheDungeon) {
    View v;
    ASSERT_EQ(start(v.view), 1);
    idle(v.view, 60 - v.view->zorva_game.title_frame);
    EXPECT_TRUE(frame_matches(v.view, "zorva/title-60"));
    idle(v.view, 60);
    EXPECT_TRUE(frame_matches(v.view, "zorva/title-120"));
    // The title is drawn: the picture is not the cleared one.
    std::vector<uint8_t> fb(320 * 200, 0);
    M11_GameView_Draw(v.view, fb.data(), 320, 200);
    EXPECT_NE(fb, std::vector<uint8_t>(320 * 200, 0));

    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_TRUE(frame_matches(v.view, "zorva/menu-new-game"));
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_DOWN), 1);
    EXPECT_TRUE(frame_matches(v.view, "zorva/menu-continue"));
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_DOWN), 1);
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    ASSERT_EQ(v.view->zorva_game.menu.configuration_open, 1);
    EXPECT_TRUE(frame_matches(v.view, "zorva/configuration"));

    // A 640 x 400 picture gets the 320 x 224 frame in its top-left corner,
    // the rest cleared.
    std::vector<uint8_t> small(320 * 200), large(640 * 400, 0x5A);
    M11_GameView_Draw(v.view, small.data(), 320, 200);
    M11_GameView_Draw(v.view, large.data(), 640, 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint8_t want = x < 320 && y < 200 ? small[(size_t)y * 320 + x] : x < 320 && y < 224 ? large[(size_t)y * 640 + x] : 0;
            ASSERT_EQ(large[(size_t)y * 640 + x], want) << x << "," << y;
        }
    }

    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_BACK), 1);
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 1);
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 1);
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 1);
    ASSERT_EQ(v.view->zorva_game_running, 1);
    // The level view is not drawn while its presentation is unproven.
    EXPECT_TRUE(frame_matches(v.view, "zorva/dungeon-new-game"));
}

// A boot title command for another frame than the title's draws nothing.
TEST_F(ZorvaStartup, ABootTitleCommandOfAnotherFrameDrawsNothing) {
    View v;
    ASSERT_EQ(start(v.view), 1);
    idle(v.view, 30);
    const int32_t frame = v.view->zorva_game.title_frame - ZORVA_BOOT_WARNING_FRAMES;
    for (const int32_t asked : {frame - 1, frame + 1, frame}) {
        SCOPED_TRACE(asked);
        std::vector<uint8_t> fb(320 * 200, 0x5A);
        const int drawn = m11_zorva_frame_boot_title(v.view, fb.data(), 320, 200, asked);
        EXPECT_EQ(drawn, asked == frame ? 1 : 0);
        if (asked != frame) EXPECT_EQ(fb, std::vector<uint8_t>(320 * 200, 0x5A));
    }
}

}  // namespace
