// The main loop: when it stops (run duration, quit, the launcher's quit
// request), how the run duration is measured, the game-tick interval and
// accumulator, the focus pause, what reaches the launcher, and the program
// as a player runs it (pacing report, scripted clicks).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/event_pump_m11.h"
#include "support/fixture_game_view.h"
#include "support/golden.h"
#include "host/host_title_ops_m11.h"
#include "support/launcher_model_fixture.h"
#include "host/main_loop_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "support/png_image.h"
#include "shared/video/render_m11.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_running_game.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "host/run_driver_m11.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_synthetic_edition.h"
#include "support/veskar_disc_builder.h"
#include "support/zorva_edition.h"

namespace {

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The token of the launcher's last "menu-action" line, -1 without one.
int last_launcher_token(const std::string &err) {
    const size_t at = err.rfind("glimmerak: menu-action input=");
    if (at == std::string::npos) return -1;
    const size_t open = err.find('(', at);
    return open == std::string::npos ? -1 : std::atoi(err.c_str() + open + 1);
}

M11GameView running(const char *id, int32_t kind) {
    M11GameView v{};
    v.started = 1;
    std::snprintf(v.game_id, sizeof v.game_id, "%s", id);
    v.kind = kind;
    TK1_V1_VBlankTiming_Init(&v.tk1_vblank);
    return v;
}

// Title B past its start-up: its profile's game entered and running.
M11GameView rqz_running_game() {
    static RqzV1BootProfile *const profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    profile->state = RQZ_BOOT_STATE_IN_GAME;
    profile->variant = 3;
    M11GameView v = running("rqz", M11_GAME_KIND_RQZ);
    v.rqz.boot_profile = profile;
    v.rqz.variant = 3;
    v.rqz.has_runtime = 1;
    v.rqz.runtime_entered = 1;
    return v;
}

TEST(TickInterval, FollowsTheSpeedAndEachTitlesTimingRules) {
    struct Case {
        const char *label;
        const M11GameView *view;  // null: no view
        int32_t speed;
        uint32_t want;
    };
    // The game-view record is large: the views live in static storage and the
    // table points at them.
    static M11GameView title_a = running("tk1", 0);
    static M11GameView title_e = running("zorva", 3);
    static M11GameView pc_timer = running("tk1", 0);
    pc_timer.tk1_vblank.pc_timer_mode = 1;
    static M11GameView source_timing = running("tk1", 0);
    source_timing.tk1_source_timing = 1;  // gate 10 x 20 ms
    static M11GameView fm_towns = source_timing;
    fm_towns.tk1_vblank.move_gate = 12;
    fm_towns.tk1_vblank.ms_per_vblank = 16;
    static M11GameView rqz_boot = running("rqz", M11_GAME_KIND_RQZ);
    rqz_boot.rqz.startup_active = 1;
    static M11GameView rqz_phase9 = rqz_boot;
    rqz_phase9.rqz.has_runtime = 1;
    rqz_phase9.rqz.runtime_startup_phase = 9;
    rqz_phase9.rqz.startup_pacing = 1;
    static M11GameView rqz_phase4 = rqz_phase9;
    rqz_phase4.rqz.runtime_startup_phase = 4;
    static M11GameView rqz_phase7 = rqz_phase9;
    rqz_phase7.rqz.runtime_startup_phase = 7;
    // A started edition's own start-up: only the pointer is asked for.
    static RqzV1BootProfile *const profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    static M11GameView rqz_atari = rqz_boot;
    rqz_atari.rqz.boot_profile = profile;
    rqz_atari.rqz.variant = 3;
    static M11GameView rqz_amiga31 = rqz_atari;
    rqz_amiga31.rqz.variant = 11;
    static M11GameView rqz_fmtowns = rqz_atari;
    rqz_fmtowns.rqz.variant = 9;
    static M11GameView rqz_fmtowns_title = rqz_fmtowns;
    rqz_fmtowns_title.rqz.fmtowns_title.active = 1;
    // Past the start-up the runtime's own 55 ms tick, at the player's speed.
    static M11GameView rqz_game = rqz_running_game();
    static M11GameView rqz_entrance = rqz_game;
    rqz_entrance.rqz.entrance_stage = 1;
    static M11GameView tk2_title = running("tk2", M11_GAME_KIND_TK2);
    tk2_title.tk2.startup_screens_active = 1;
    tk2_title.tk2.startup_code = 6;
    tk2_title.tk2.title = 1;
    static M11GameView tk2_menu = tk2_title;
    tk2_menu.tk2.title = 0;
    static M11GameView tk2_game = running("tk2", M11_GAME_KIND_TK2);
    tk2_game.tk2.in_game = 1;
    static M11GameView veskar_startup = running("veskar", M11_GAME_KIND_VESKAR);
    static M11GameView veskar_dungeon = veskar_startup;
    veskar_dungeon.veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
    veskar_dungeon.veskar.has_runtime = 1;
    static M11GameView zorva_title = title_e;
    zorva_title.zorva_game.startup_active = 1;
    const Case cases[] = {
        {"100%", nullptr, 100, 200},
        {"200%", nullptr, 200, 100},
        {"50%", nullptr, 50, 400},
        {"400%", nullptr, 400, 50},
        {"20% counts as 50%", nullptr, 20, 400},
        {"1000% counts as 400%", nullptr, 1000, 50},
        {"150%", nullptr, 150, 133},
        {"title A", &title_a, 100, 200},
        {"title A PC timer", &pc_timer, 100, 220},
        {"title A PC timer 200%", &pc_timer, 200, 110},
        {"title A source timing", &source_timing, 100, 200},
        {"title A source timing 200%", &source_timing, 200, 100},
        {"title A FM Towns source timing", &fm_towns, 100, 192},
        {"title B start-up without runtime", &rqz_boot, 400, 14},
        {"title B phase 9 paced", &rqz_phase9, 50, 16},
        {"title B phase 4", &rqz_phase4, 100, 20},
        {"title B phase 7", &rqz_phase7, 100, 14},
        {"title B Atari ST start-up", &rqz_atari, 100, 20},
        {"title B Atari ST start-up at 400%", &rqz_atari, 400, 20},
        {"title B Amiga 3.1 start-up", &rqz_amiga31, 100, 20},
        {"title B FM Towns start-up", &rqz_fmtowns, 100, 14},
        {"title B FM Towns title animation", &rqz_fmtowns_title, 400, 16},
        {"title B game", &rqz_game, 100, 55},
        {"title B game 200%", &rqz_game, 200, 28},
        {"title B game 50%", &rqz_game, 50, 110},
        {"title B entrance without its start-up clock", &rqz_entrance, 100, 200},
        {"title C title", &tk2_title, 200, 20},
        {"title C start menu", &tk2_menu, 200, 16},
        {"title C game", &tk2_game, 100, 55},
        {"title C game 200%", &tk2_game, 200, 28},
        {"title D start-up", &veskar_startup, 400, 55},
        {"title D dungeon", &veskar_dungeon, 100, 55},
        {"title D dungeon 200%", &veskar_dungeon, 200, 28},
        {"title E title screen", &zorva_title, 400, 17},
        {"title E game", &title_e, 100, 17},
        {"title E game 200%", &title_e, 200, 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(M11_GameView_IdleTickIntervalMs(c.view, c.speed), c.want)
            << c.label;
    }
}

// The periods the host asks title B's running game for, summed: a hundred
// seconds of play are the runtime's ticks of a hundred seconds, at the
// player's speed, and the start-up before it keeps its own rates.
TEST(TickInterval, TitleBsRunningGameTicksAtItsRuntimesPeriod) {
    static M11GameView game = rqz_running_game();
    const struct {
        int32_t speed;
        int want;
    } cases[] = {{100, 1818}, {200, 3571}, {50, 909}};
    for (const auto &c : cases) {
        int ticks = 0;
        for (uint32_t t = 0;; ++ticks) {
            t += M11_GameView_IdleTickIntervalMs(&game, c.speed);
            if (t > 100000u) break;
        }
        EXPECT_EQ(ticks, c.want) << c.speed << "%";
    }
    static M11GameView startup = game;
    startup.rqz.startup_active = 1;
    startup.rqz.has_runtime = 0;
    EXPECT_EQ(M11_GameView_IdleTickIntervalMs(&startup, 100), 20u);
}

// The utility disk opens through title B's card in its FM Towns edition;
// when opening fails, the player's choice on that card and the cursor are
// as they were, and the message says why.
int g_opened_with_architecture = -1;
int refuse_launch(M11GameView *, M12StartupMenu *menu, uint32_t *, const char *, int) {
    g_opened_with_architecture = menu->game_options[M12_StartupMenu_GetGameOptionsSlot("rqz")].architecture;
    return 0;
}

TEST(MainLoopRules, AUtilityDiskThatDoesNotOpenLeavesTitleBsChoice) {
    auto menu = gktest::make_launcher_model();
    gktest::mark_title_found(*menu, "rqz");
    const int32_t atari = gktest::mark_edition_matched(*menu, "rqz", "st20-21-en");
    gktest::mark_edition_matched(*menu, "rqz", "fmtowns-en");
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("rqz");
    menu->game_options[slot].architecture = M12_ARCH_ATARI_ST;
    menu->game_options[slot].version_index = atari;
    const M12GameOptions before = menu->game_options[slot];
    for (M11OpenRequestedLaunchFn open : {static_cast<M11OpenRequestedLaunchFn>(nullptr), refuse_launch}) {
        m11_set_launch_hooks(open, nullptr);
        g_opened_with_architecture = -1;
        menu->selected_entry = 5;
        menu->view = M12_VIEW_MAIN;
        menu->utility_disk_requested = 1;
        M11GameView view{};
        uint32_t accumulator = 0;
        EXPECT_EQ(m11_open_rqz_fmtowns_utility_from_menu(&view, menu.get(), &accumulator, ""), 0);
        EXPECT_EQ(g_opened_with_architecture, open ? M12_ARCH_FM_TOWNS : -1);
        EXPECT_EQ(std::memcmp(&before, &menu->game_options[slot], sizeof before), 0);
        EXPECT_EQ(menu->selected_entry, 5);
        EXPECT_EQ(menu->launch_requested, 0);
        EXPECT_EQ(menu->utility_disk_requested, 0);
        EXPECT_EQ(menu->view, M12_VIEW_MESSAGE);
        EXPECT_STREQ(menu->message_lines[0], "RQZ UTILITY DISK NOT READY");
    }
    m11_set_launch_hooks(nullptr, nullptr);
    // Without the FM Towns edition the utility does not open either: the
    // launcher says why, title B's choice as it was.
    auto atari_only = gktest::make_launcher_model();
    gktest::mark_title_found(*atari_only, "rqz");
    atari_only->game_options[slot].architecture = M12_ARCH_ATARI_ST;
    atari_only->game_options[slot].version_index = gktest::mark_edition_matched(*atari_only, "rqz", "st20-21-en");
    const M12GameOptions atari_before = atari_only->game_options[slot];
    m11_set_launch_hooks(refuse_launch, nullptr);
    g_opened_with_architecture = -1;
    atari_only->selected_entry = 5;
    atari_only->utility_disk_requested = 1;
    M11GameView view{};
    uint32_t accumulator = 0;
    EXPECT_EQ(m11_open_rqz_fmtowns_utility_from_menu(&view, atari_only.get(), &accumulator, ""), 0);
    EXPECT_EQ(std::memcmp(&atari_before, &atari_only->game_options[slot], sizeof atari_before), 0);
    EXPECT_EQ(atari_only->view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(atari_only->message_lines[0], "RQZ UTILITY DISK NOT READY");
    EXPECT_STREQ(atari_only->message_lines[1], "VERIFIED FM TOWNS RQZ MEDIA REQUIRED");
    m11_set_launch_hooks(nullptr, nullptr);
}

TEST(MainLoopRules, SmallRuleFunctions) {
    EXPECT_EQ(M11_FocusPauseRequired(1, 0, "cocoa"), 1);
    EXPECT_EQ(M11_FocusPauseRequired(1, 0, nullptr), 1);
    EXPECT_EQ(M11_FocusPauseRequired(1, 0, "dummy"), 0);
    EXPECT_EQ(M11_FocusPauseRequired(1, 1, "cocoa"), 0);
    EXPECT_EQ(M11_FocusPauseRequired(0, 0, "cocoa"), 0);
    EXPECT_EQ(M11_ResolveScaleModeForWindowMode(1, 2), 4);
    EXPECT_EQ(M11_ResolveScaleModeForWindowMode(5, 2), 5);
    EXPECT_EQ(M11_ResolveScaleModeForWindowMode(1, 0), 1);
    EXPECT_EQ(M11_ResolveGameScaleFilterForPresentation(2, 1), 1);
    EXPECT_EQ(M11_ResolveGameScaleFilterForPresentation(1, 1), 0);
    EXPECT_EQ(M11_ResolveGameScaleFilterForPresentation(3, 2), 0);
    EXPECT_EQ(M11_GameView_PresentationIndexedScale(1), 2);
    EXPECT_EQ(M11_GameView_PresentationIndexedScale(2), 1);
    int32_t w = 0, h = 0;
    EXPECT_EQ(M11_GameView_PresentationTarget(1, 1280, 800, &w, &h), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(M11_GameView_PresentationTarget(0, 0, 0, &w, &h), 0);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(M11_GameView_PresentationTarget(3, 1280, 800, &w, &h), 1);
    EXPECT_EQ(h, 800);
    M11GameView rqz = running("rqz", M11_GAME_KIND_RQZ);
    rqz.rqz.startup_active = 1;
    rqz.rqz.has_runtime = 1;
    rqz.rqz.runtime_startup_phase = 3;
    EXPECT_EQ(M11_GameView_DropsIdleCatchupForStartup(&rqz), 1);
    rqz.rqz.runtime_startup_phase = 5;
    EXPECT_EQ(M11_GameView_DropsIdleCatchupForStartup(&rqz), 0);
}

// How long the loop holds a frame: its interval (1 ms in title B's
// start-up catch-up), and nothing while a tick-locked script has steps or a
// mark left, since its game time is its frames; a wait for the media scan,
// whose workers run on the wall clock, and the end of the script bring the
// pace back.
TEST(MainLoopRules, ATickLockedScriptsFramesWaitForNothing) {
    M11GameView catch_up = running("rqz", M11_GAME_KIND_RQZ);
    catch_up.rqz.startup_active = 1;
    catch_up.rqz.has_runtime = 1;
    catch_up.rqz.runtime_startup_phase = 3;
    M11GameView tk1 = running("tk1", 0);
    const struct {
        const char *name;
        int32_t locked;
        const char *script;
        int32_t wait_frames, mark_frames, wait_scan;
        M11GameView *view;
        uint64_t budget_ns;
    } cases[] = {
        {"player's run", 0, nullptr, 0, 0, 0, &tk1, 16000000u},
        {"script on the clock", 0, "up,up", 0, 0, 0, &tk1, 16000000u},
        {"tick-locked script", 1, "up,up", 0, 0, 0, &tk1, 0},
        {"tick-locked, last step waiting", 1, "", 5, 0, 0, &tk1, 0},
        {"tick-locked, a mark's frames left", 1, "", 0, 2, 0, &tk1, 0},
        {"tick-locked, waiting for the scan", 1, "up", 0, 0, 1, &tk1, 16000000u},
        {"tick-locked, script spent", 1, "", 0, 0, 0, &tk1, 16000000u},
        {"tick-locked without a script", 1, nullptr, 0, 0, 0, &tk1, 16000000u},
        {"title B's catch-up", 0, nullptr, 0, 0, 0, &catch_up, 1000000u},
        {"title B's catch-up, tick-locked script", 1, "up", 0, 0, 0, &catch_up, 0},
    };
    for (const auto &c : cases) {
        M11MainLoopState s{};
        s.frame_interval_ms = 16;
        s.tick_locked = c.locked;
        s.script = c.script;
        s.script_wait_frames = c.wait_frames;
        s.mark_frames = c.mark_frames;
        s.wait_scan_complete = c.wait_scan;
        s.game_view = c.view;
        EXPECT_EQ(m11_main_loop_frame_budget_ns(&s), c.budget_ns) << c.name;
    }
    EXPECT_EQ(m11_main_loop_frame_budget_ns(nullptr), 0u);
}

TEST(RunDuration, CountsUnsignedMillisecondsFromTheStart) {
    struct Case {
        int32_t duration;
        uint32_t start, now;
        int want;
    };
    const Case cases[] = {
        {-1, 0, 0xFFFFFFFFu, 0},      // until quit
        {0, 500, 500, 1},             // a single frame: over before it starts
        {200, 1000, 1199, 0},
        {200, 1000, 1200, 1},
        {200, 0xFFFFFF00u, 0x10u, 1},  // the 32-bit clock wrapped: 272 ms
        {300, 0xFFFFFF00u, 0x10u, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(M11_RunDurationHasElapsed(c.duration, c.start, c.now), c.want)
            << c.duration << " " << c.start << " " << c.now;
    }
}

class MainLoop : public ::testing::Test {
protected:
    // Events a test pushed and its frames did not take would reach the next
    // test's loop, in a program whose earlier tests opened the event queue
    // for good: each test starts and ends with it empty.
    static void drain_events() {
        PLAT_Event left{};
        while (PLAT_PollEvent(&left)) {
        }
    }
    void SetUp() override {
        drain_events();
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        indexed_.assign((size_t)M11_LAUNCHER_INDEXED_WIDTH * M11_LAUNCHER_INDEXED_HEIGHT, 0);
        rgba_.assign((size_t)M11_LAUNCHER_RGBA_WIDTH * M11_LAUNCHER_RGBA_HEIGHT * 4, 0);
        state_.menu = &menu_;
        state_.game_view = &view_;
        state_.launcher_indexed = indexed_.data();
        state_.launcher_rgba = rgba_.data();
        state_.quit_requested = &quit_;
        state_.frame_interval_ms = 1;
    }
    void TearDown() override {
        drain_events();
        M11_Render_Shutdown();
        g_m11_phase_duration_ms = -1;
    }
    void start_duration(int32_t ms) {
        g_m11_phase_duration_ms = ms;
        g_m11_phase_duration_started_ms = (uint32_t)PLAT_GetTicks();
    }
    M12StartupMenu menu_{};
    M11GameView view_{};
    std::vector<uint8_t> indexed_, rgba_;
    int32_t quit_ = 0;
    M11MainLoopState state_{};
};

// A loop state with a game that looks like it runs; no title runtime is
// behind it, so a tick only advances the view's counter.
class GameTicks : public MainLoop {
protected:
    void SetUp() override {
        MainLoop::SetUp();
        view_ = running("tk1", 0);
        m11_main_loop_begin(&state_);
        state_.tick_interval_ms = 200;
        state_.last_clock_ms = 0;
        serial_ = 0;
        m11_set_launch_hooks(nullptr, &serial_);
    }
    void TearDown() override {
        m11_set_launch_hooks(nullptr, nullptr);
        MainLoop::TearDown();
    }
    uint32_t serial_ = 0;
};

// Each title's start-up and running game, through the loop's clock and
// tick runner: the ticks six hundred 16 ms frames pay for at 100 % are
// the game time over the period the title's rules give (title A ten 20 ms
// vertical blanks, or 220 ms on the PC timer; titles B and C 20 ms and
// 16 ms start-up frames and a 55 ms runtime tick; title D's 18.2 Hz tick;
// title E one frame of a 60 Hz display, so its title accepts a start
// 102 frames, under two seconds, after it opens). The mouth animation
// holds each title's own step, so no runtime need stand behind the views:
// the rows count the ticks the host runs.
TEST_F(GameTicks, EachTitleTicksAtItsOwnPeriodInItsStartUpAndItsGame) {
    static RqzV1BootProfile *const profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    struct Row {
        const char *label;
        M11GameView view;
        uint32_t want;  // ticks in 9,600 ms
    };
    static Row rows[12];
    int n = 0;
    rows[n++] = {"title A", running("tk1", 0), 48};
    rows[n] = {"title A PC edition", running("tk1", 0), 43};
    rows[n++].view.tk1_vblank.pc_timer_mode = 1;
    rows[n] = {"title B Atari ST start-up", running("rqz", M11_GAME_KIND_RQZ), 480};
    rows[n].view.rqz.startup_active = 1;
    rows[n].view.rqz.boot_profile = profile;
    rows[n++].view.rqz.variant = 3;
    rows[n++] = {"title B game", rqz_running_game(), 174};
    rows[n] = {"title C title", running("tk2", M11_GAME_KIND_TK2), 480};
    rows[n].view.tk2.startup_screens_active = 1;
    rows[n].view.tk2.startup_code = 6;
    rows[n++].view.tk2.title = 1;
    rows[n] = {"title C start menu", running("tk2", M11_GAME_KIND_TK2), 600};
    rows[n++].view.tk2.startup_screens_active = 1;
    rows[n] = {"title C game", running("tk2", M11_GAME_KIND_TK2), 174};
    rows[n++].view.tk2.in_game = 1;
    rows[n++] = {"title D start-up", running("veskar", M11_GAME_KIND_VESKAR), 174};
    rows[n] = {"title D dungeon", running("veskar", M11_GAME_KIND_VESKAR), 174};
    rows[n].view.veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
    rows[n++].view.veskar.has_runtime = 1;
    rows[n] = {"title E title screen", running("zorva", M11_GAME_KIND_ZORVA), 564};
    rows[n++].view.zorva_game.startup_active = 1;
    rows[n++] = {"title E game", running("zorva", M11_GAME_KIND_ZORVA), 564};
    for (int i = 0; i < n; ++i) {
        Row &row = rows[i];
        row.view.mouth.active = 1;
        state_.game_view = &row.view;
        m11_main_loop_begin(&state_);
        state_.last_clock_ms = 0;
        uint32_t ticks = 0;
        for (uint32_t frame = 1; frame <= 600; ++frame) {
            const uint32_t asked = M11_GameView_IdleTickIntervalMs(&row.view, 100);
            state_.tick_interval_ms = asked > 1 ? asked : 1;
            m11_main_loop_advance_clocks(&state_, frame * 16);
            ticks += m11_main_loop_run_game_ticks(&state_);
        }
        EXPECT_EQ(ticks, row.want) << row.label;
    }
    state_.game_view = &view_;
}

// The --debug report counts the ticks the loop ran, whatever a title does
// with its own counter (title D takes its world's count, smaller or larger,
// as its party enters a dungeon).
TEST_F(GameTicks, TheDebugReportCountsTheTicksTheLoopRan) {
    view_ = running("veskar", M11_GAME_KIND_VESKAR);
    view_.mouth.active = 1;
    state_.debug = 1;
    m11_main_loop_begin(&state_);
    state_.last_clock_ms = 0;
    state_.tick_interval_ms = 55;
    state_.perf_ticks_this_frame = 0;
    view_.veskar_tick = 900;
    m11_main_loop_advance_clocks(&state_, 110);
    EXPECT_EQ(m11_main_loop_run_game_ticks(&state_), 2u);
    view_.veskar_tick = 3;
    EXPECT_EQ(state_.perf_ticks_this_frame, 2u);
    state_.debug = 0;
}

TEST_F(GameTicks, ALongFrameRunsEveryTickItPaysForAndCarriesTheRest) {
    m11_main_loop_advance_clocks(&state_, 1000);
    EXPECT_EQ(state_.accumulator_ms, 1000u);
    EXPECT_EQ(m11_main_loop_run_game_ticks(&state_), 5u);
    EXPECT_EQ(view_.world.tick, 5u);
    EXPECT_EQ(state_.accumulator_ms, 0u);

    m11_main_loop_advance_clocks(&state_, 2150);
    EXPECT_EQ(m11_main_loop_run_game_ticks(&state_), 5u);
    EXPECT_EQ(state_.accumulator_ms, 150u);
    m11_main_loop_advance_clocks(&state_, 2250);
    EXPECT_EQ(m11_main_loop_run_game_ticks(&state_), 1u);
    EXPECT_EQ(state_.accumulator_ms, 50u);
    EXPECT_EQ(view_.world.tick, 11u);
}

TEST_F(GameTicks, NoCapOnTicksInOneFrame) {
    m11_main_loop_advance_clocks(&state_, 60000);
    EXPECT_EQ(m11_main_loop_run_game_ticks(&state_), 300u);
}

// The owed ticks are not capped, so a game slower than its clock owes more
// every frame; a quit (SIGTERM/SIGINT arrive as one) must not wait behind
// them until the next frame reads its events.
TEST_F(GameTicks, AWaitingQuitEndsTheCatchUp) {
    PLAT_Event e{};
    e.type = PLAT_EVENT_QUIT;
    ASSERT_EQ(PLAT_PushEvent(&e), 1);
    m11_main_loop_advance_clocks(&state_, 60000);
    EXPECT_EQ(m11_main_loop_run_game_ticks(&state_), 0u);
    EXPECT_EQ(quit_, 1);
    EXPECT_EQ(state_.accumulator_ms, 0u);
    // The quit stays for the event pump, which ends the loop with it.
    ASSERT_EQ(PLAT_PollEvent(&e), 1);
    EXPECT_EQ(e.type, PLAT_EVENT_QUIT);
    while (PLAT_PollEvent(&e)) {
    }
}

TEST_F(GameTicks, PausedTimeIsDroppedSoResumingBringsNoBurst) {
    M11_GameView_SetPauseReason(&view_, M11_PAUSE_SESSION_TIMER, 1);
    m11_main_loop_advance_clocks(&state_, 5000);
    EXPECT_EQ(state_.accumulator_ms, 0u);
    EXPECT_EQ(m11_main_loop_run_game_ticks(&state_), 0u);
    M11_GameView_SetPauseReason(&view_, M11_PAUSE_SESSION_TIMER, 0);
    m11_main_loop_advance_clocks(&state_, 5100);
    EXPECT_EQ(state_.accumulator_ms, 100u);
    EXPECT_EQ(m11_main_loop_run_game_ticks(&state_), 0u);
}

TEST_F(GameTicks, ASourceVBlankClockTakesOverFromTheAccumulator) {
    view_.clock.source_vblank_clock_active = 1;
    m11_main_loop_advance_clocks(&state_, 1000);
    EXPECT_EQ(state_.accumulator_ms, 0u);
    // Without a game the accumulator empties.
    view_ = M11GameView{};
    state_.accumulator_ms = 700;
    m11_main_loop_advance_clocks(&state_, 2000);
    EXPECT_EQ(state_.accumulator_ms, 0u);
}

TEST_F(GameTicks, TitleBStartUpCatchUpRunsOneTickAndDropsTheRest) {
    view_ = running("rqz", M11_GAME_KIND_RQZ);
    view_.rqz.startup_active = 1;
    view_.rqz.has_runtime = 1;
    view_.rqz.runtime_startup_phase = 4;
    state_.tick_interval_ms = 20;
    state_.accumulator_ms = 500;
    EXPECT_EQ(m11_main_loop_run_game_ticks(&state_), 1u);
    EXPECT_EQ(state_.accumulator_ms, 0u);
}

TEST_F(GameTicks, ANewLaunchStartsWithAnEmptyAccumulatorAndQueue) {
    // A frame keeps the time it has: five ticks of it, and one more for
    // every whole interval the frame itself took on a busy machine.
    state_.accumulator_ms = 1000;
    const uint32_t before = (uint32_t)PLAT_GetTicks();
    state_.last_clock_ms = before;
    ASSERT_EQ(m11_main_loop_frame(&state_), 1);
    const uint32_t spent = (uint32_t)PLAT_GetTicks() - before;
    const uint32_t kept = view_.world.tick;
    EXPECT_GE(kept, 5u);
    EXPECT_LE(kept, 5u + spent / 200u) << spent << " ms";
    // A changed launch counter drops it, with the held movement.
    TK1_V1_PendingMotionQueue_PushPc34Compat(&state_.own_pending_motion, 1);
    state_.accumulator_ms = 1000;
    serial_ = 7;
    ASSERT_EQ(m11_main_loop_frame(&state_), 1);
    EXPECT_EQ(view_.world.tick, kept);
    EXPECT_EQ(TK1_V1_PendingMotionQueue_CountPc34Compat(&state_.own_pending_motion), 0);
    EXPECT_EQ(state_.seen_launch_serial, 7u);
}

// Movements typed quickly play in the order they were typed: one typed
// while an older one waits goes behind it, even on a frame whose source
// tick is ready, and the older one is played.
TEST_F(GameTicks, AMovementTypedWhileOthersWaitGoesBehindThem) {
    TK1_V1_PendingMotionQueue_PushPc34Compat(&state_.own_pending_motion, 5);  // strafe left
    view_.tk1_vblank.ready = 1;
    EXPECT_EQ(m11_main_loop_dispatch_token(&state_, 1), 1);  // forward
    int32_t left = 0;
    ASSERT_EQ(TK1_V1_PendingMotionQueue_CountPc34Compat(&state_.own_pending_motion), 1);
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PopPc34Compat(&state_.own_pending_motion, &left), 1);
    EXPECT_EQ(left, 1);
    // Not ready: the new one waits behind the old one, and both stay.
    view_.tk1_vblank.ready = 0;
    TK1_V1_PendingMotionQueue_PushPc34Compat(&state_.own_pending_motion, 5);
    EXPECT_EQ(m11_main_loop_dispatch_token(&state_, 1), 1);
    int32_t first = 0, second = 0;
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PopPc34Compat(&state_.own_pending_motion, &first), 1);
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PopPc34Compat(&state_.own_pending_motion, &second), 1);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 1);
}

// A movement key of titles B, C and E, pressed and held over frames: its
// key-down event steps at once, and the key read as held in the frames
// after steps again only at title A's pace. The frames go through the
// loop's clocks, so the pace is counted in game time.
struct HeldKeyCase {
    const char *what;
    uint32_t frame_ms;
    uint32_t held_ms;            // the key is down in frames starting before this
    uint32_t second_press_ms;    // a second key-down event then (0: none)
    int want_steps;
    uint32_t want_first_repeat;  // time of the first held repeat (0: none)
};

TEST_F(GameTicks, AHeldMovementKeyOfTitlesBCAndEStepsOnceAndRepeatsAtTitleAsPace) {
    const HeldKeyCase cases[] = {
        {"tap of 12 ms", 16, 12, 0, 1, 0},
        {"tap of 80 ms", 16, 80, 0, 1, 0},
        {"tap of 190 ms", 16, 190, 0, 1, 0},
        {"held 1 s at 60 frames a second", 16, 1000, 0, 5, 208},
        {"held 1 s at 100 frames a second", 10, 1000, 0, 5, 200},
        {"two taps 96 ms apart", 16, 150, 96, 2, 0},
        // A stalled frame owes one step, not one for each pace it spans.
        {"held 2 s over two stalled frames", 1000, 2000, 0, 2, 1000},
    };
    const struct {
        const char *id;
        int32_t kind;
    } titles[] = {{"rqz", M11_GAME_KIND_RQZ}, {"tk2", M11_GAME_KIND_TK2}, {"zorva", M11_GAME_KIND_ZORVA}};
    for (const auto &title : titles) {
        for (const HeldKeyCase &c : cases) {
            view_ = running(title.id, title.kind);
            state_ = M11MainLoopState{};
            state_.game_view = &view_;
            state_.quit_requested = &quit_;
            m11_main_loop_begin(&state_);
            state_.last_clock_ms = 0;
            const uint32_t pace = m11_host_title_ops(&view_)->held_motion_repeat_ms;
            ASSERT_EQ(pace, 200u) << title.id;
            int steps = 0;
            uint32_t first_repeat = 0;
            for (uint32_t t = 0; t < c.held_ms + 400; t += c.frame_ms) {
                m11_main_loop_advance_clocks(&state_, t);
                const bool down = t < c.held_ms;
                const bool pressed = t == 0 || (c.second_press_ms && t == c.second_press_ms);
                // A second press follows a release: the key is up in the
                // frame before it.
                const bool released = c.second_press_ms && t + c.frame_ms == c.second_press_ms;
                const uint32_t event = pressed ? 1 : 0;
                const uint32_t held = down && !released && !pressed ? 1 : 0;
                const uint32_t token = m11_held_motion_repeat_take(&state_.held_repeat, pace, event, held);
                if (token == 0) continue;
                EXPECT_EQ(token, 1u);
                ++steps;
                if (!pressed && first_repeat == 0) first_repeat = t;
            }
            EXPECT_EQ(steps, c.want_steps) << title.id << ": " << c.what;
            EXPECT_EQ(first_repeat, c.want_first_repeat) << title.id << ": " << c.what;
        }
    }
    // Title A keeps its own source tick gate.
    EXPECT_EQ(m11_host_title_ops_for_kind(0)->held_motion_repeat_ms, 0u);
}

TEST_F(GameTicks, PausedTimeDoesNotCountTowardsAHeldKeysRepeat) {
    view_ = running("rqz", M11_GAME_KIND_RQZ);
    state_.last_clock_ms = 0;
    EXPECT_EQ(m11_held_motion_repeat_take(&state_.held_repeat, 200, 1, 0), 1u);
    M11_GameView_SetPauseReason(&view_, M11_PAUSE_SESSION_TIMER, 1);
    m11_main_loop_advance_clocks(&state_, 5000);
    EXPECT_EQ(m11_held_motion_repeat_take(&state_.held_repeat, 200, 0, 1), 0u);
    M11_GameView_SetPauseReason(&view_, M11_PAUSE_SESSION_TIMER, 0);
    m11_main_loop_advance_clocks(&state_, 5199);
    EXPECT_EQ(m11_held_motion_repeat_take(&state_.held_repeat, 200, 0, 1), 0u);
    m11_main_loop_advance_clocks(&state_, 5200);
    EXPECT_EQ(m11_held_motion_repeat_take(&state_.held_repeat, 200, 0, 1), 1u);
    // A token that is no movement (the inventory of champion 1) leaves the
    // wait as it is.
    m11_main_loop_advance_clocks(&state_, 5400);
    EXPECT_EQ(m11_held_motion_repeat_take(&state_.held_repeat, 200, 35, 0), 35u);
    EXPECT_EQ(m11_held_motion_repeat_take(&state_.held_repeat, 200, 0, 1), 1u);
}

TEST_F(GameTicks, FocusNeverPausesUnderTheDummyVideoDriver) {
    menu_.auto_pause = 1;
    m11_sync_focus_pause(&view_, &menu_, 0);
    EXPECT_EQ(M11_GameView_IsPaused(&view_), 0);
    // Titles D and E never pause for the focus, whatever the driver.
    M11GameView zorva = running("zorva", 3);
    m11_sync_focus_pause(&zorva, &menu_, 0);
    EXPECT_EQ(M11_GameView_IsPaused(&zorva), 0);
}

TEST_F(MainLoop, GameOnlyTokensNeverReachTheLauncher) {
    const struct {
        uint32_t token;
        int reaches;
    } cases[] = {{5, 0}, {6, 0}, {12, 0}, {17, 0}, {18, 0}, {1, 1}, {2, 2}, {13, 13}, {3, 3}};
    menu_.debug_logging = 1;
    for (const auto &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(m11_main_loop_dispatch_token(&state_, c.token), 1);
        EXPECT_EQ(last_launcher_token(testing::internal::GetCapturedStderr()), c.reaches) << c.token;
    }
    // The same tokens do reach a game.
    view_ = running("tk1", 0);
    EXPECT_EQ(m11_main_loop_dispatch_token(&state_, 17), 1);
    EXPECT_EQ(view_.last_input, 17);
    EXPECT_EQ(state_.actions_handled, 1u);
}

TEST_F(MainLoop, EscapeOnTheLaunchersMainViewAsksBeforeItEndsTheLoop) {
    start_duration(-1);
    PLAT_Event e{};
    e.type = PLAT_EVENT_KEY_DOWN;
    e.key = 27;
    e.scancode = 41;
    m11_main_loop_begin(&state_);
    ASSERT_EQ(m11_main_loop_frame(&state_), 1);  // the launcher as it opens
    ASSERT_EQ(menu_.view, M12_VIEW_MAIN) << menu_.message_lines[0];
    ASSERT_EQ(PLAT_PushEvent(&e), 1);
    EXPECT_EQ(m11_main_loop_frame(&state_), 1);  // the question
    EXPECT_EQ(menu_.quit_requested, 0);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu_.message_lines[0], "QUIT GLIMMERAK");
    // The answer ends the loop as any quit request does.
    EXPECT_EQ(m11_main_loop_dispatch_token(&state_, M12_INPUT_BACK), 0);
    EXPECT_EQ(menu_.quit_requested, 1);
}

TEST_F(MainLoop, ScriptWaitsItsFramesBeforeTheNextStep) {
    start_duration(-1);
    state_.script = "wait:2,down,up";
    m11_main_loop_begin(&state_);
    menu_.debug_logging = 1;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        testing::internal::CaptureStderr();
        ASSERT_EQ(m11_main_loop_frame(&state_), 1);
        seen.push_back(last_launcher_token(testing::internal::GetCapturedStderr()));
    }
    // Frame 1 reads the wait, two frames pass, then one step a frame.
    EXPECT_EQ(seen, (std::vector<int>{-1, -1, -1, 2, 1}));
}

TEST_F(MainLoop, ZeroDurationEndsBeforeTheFirstFrame) {
    start_duration(0);
    EXPECT_EQ(m11_run_main_loop(&state_), 1);
    EXPECT_EQ(state_.iterations, 0u);
}

TEST_F(MainLoop, ClosingTheWindowEndsTheLoopAfterThatFrame) {
    start_duration(-1);
    ASSERT_EQ(PLAT_PushWindowCloseRequested(PLAT_GetWindowID(M11_Render_GetWindow())), 1);
    EXPECT_EQ(m11_run_main_loop(&state_), 1);
    EXPECT_EQ(quit_, 1);
    EXPECT_EQ(state_.iterations, 1u);
}

TEST_F(MainLoop, AnotherWindowsCloseRequestIsNotAQuit) {
    // Bounded by a duration so a wrong answer cannot hang the test.
    start_duration(30);
    ASSERT_EQ(PLAT_PushWindowCloseRequested(PLAT_GetWindowID(M11_Render_GetWindow()) + 100), 1);
    EXPECT_EQ(m11_run_main_loop(&state_), 1);
    EXPECT_EQ(quit_, 0);
    EXPECT_GE(state_.iterations, 1u);
}

TEST_F(MainLoop, LaunchersQuitRequestEndsTheLoop) {
    start_duration(-1);
    menu_.quit_requested = 1;
    EXPECT_EQ(m11_run_main_loop(&state_), 1);
    EXPECT_EQ(state_.iterations, 1u);
    EXPECT_EQ(m11_run_main_loop(nullptr), 0);
}

// While a scan runs beside the launcher, the picture of every second count
// of the animation clock is drawn and presented, and any frame that
// answers the player's input; without a scan every frame is.
TEST_F(MainLoop, AScanBesideTheLauncherPresentsEverySecondFrameAndEachAnswer) {
    const struct {
        const char *name;
        int startup_scan, data_dir_scan, keys;
        uint64_t presented;  // of six frames; with keys, what the answers add
    } cases[] = {
        {"no scan", 0, 0, 0, 6},
        {"start-up scan", 1, 0, 0, 3},
        {"data folder scan", 0, 1, 0, 3},
        {"start-up scan, keys", 1, 0, 1, 0},
    };
    start_duration(-1);
    state_.debug = 1;
    for (const auto &c : cases) {
        menu_ = M12StartupMenu{};
        menu_.startup_scan_running = c.startup_scan;
        menu_.data_dir_scan_active = c.data_dir_scan;
        menu_.debug_logging = 1;
        m11_main_loop_begin(&state_);
        int odd_answered = 0;
        for (int frame = 0; frame < 6; ++frame) {
            if (c.keys) {
                PLAT_Event e{};
                e.type = PLAT_EVENT_KEY_DOWN;
                e.key = frame % 2 ? 0x40000052 : 0x40000051;  // up, down
                e.scancode = frame % 2 ? 82 : 81;
                ASSERT_EQ(PLAT_PushEvent(&e), 1);
            }
            const uint64_t before = state_.perf.frames_presented;
            testing::internal::CaptureStderr();
            ASSERT_EQ(m11_main_loop_frame(&state_), 1) << c.name;
            const bool answered = last_launcher_token(testing::internal::GetCapturedStderr()) > 0;
            const bool even = menu_.animation_counter % 2 == 0;
            if (c.keys) {
                EXPECT_EQ(state_.perf.frames_presented - before, even || answered ? 1u : 0u) << frame;
                odd_answered += !even && answered ? 1 : 0;
            }
        }
        EXPECT_EQ(menu_.animation_counter, 6u) << c.name;
        if (c.keys) {
            EXPECT_GE(odd_answered, 1);
        } else {
            EXPECT_EQ(state_.perf.frames_presented, c.presented) << c.name;
        }
    }
    EXPECT_EQ(m11_launcher_frame_drawn(nullptr, 0), 1);
}

// A player's launcher animates by the wall clock in steps of its own: the
// counter follows the time from where the clock started, a step is
// reported once, a clock that goes back moves nothing, and one that wraps
// round keeps counting.
TEST(MainLoopPace, LauncherAnimationClockStepsWithTheWallClock) {
    const struct {
        uint32_t now_ms;
        int stepped;
        uint32_t counter;
        uint32_t to_next_ms;
    } steps[] = {
        {1000, 1, 7, 250},   // starts from the counter as it is
        {1100, 0, 7, 150},   // 6 counts: still the first step
        {1250, 1, 22, 250},  // 15 counts: the next step
        {1260, 0, 22, 240},   // within it
        {1500, 1, 37, 250},   // 30 counts
        {900, 0, 37, 0},      // back in time: nothing moves
        {3000, 1, 127, 250},  // 120 counts: several steps at once
        {3249, 0, 127, 1},    // a millisecond before the next
    };
    M11LauncherPace pace{};
    uint32_t counter = 7;
    for (const auto &s : steps) {
        EXPECT_EQ(m11_launcher_pace_advance(&pace, &counter, s.now_ms), s.stepped) << s.now_ms;
        EXPECT_EQ(counter, s.counter) << s.now_ms;
        EXPECT_EQ(m11_launcher_pace_ms_to_next_step(&pace, s.now_ms), s.to_next_ms) << s.now_ms;
    }
    M11LauncherPace wrapped{};
    uint32_t c = 0;
    EXPECT_EQ(m11_launcher_pace_advance(&wrapped, &c, 0xFFFFFF00u), 1);
    EXPECT_EQ(m11_launcher_pace_advance(&wrapped, &c, 0x00000100u), 1);  // 512 ms later
    EXPECT_EQ(c, 30u);
    EXPECT_EQ(m11_launcher_pace_advance(nullptr, &c, 5), 0);
    EXPECT_EQ(m11_launcher_pace_ms_to_next_step(nullptr, 5), 0u);
}

// A player's idle launcher draws its first frame, then only a frame whose
// animation step is new or that answers a key: however fast or slow the
// frames come, the pictures presented are exactly those.
TEST_F(MainLoop, PacedLauncherPresentsOnlyWhenItsPictureChanges) {
    start_duration(-1);
    state_.debug = 1;
    state_.launcher_paced = 1;
    menu_ = M12StartupMenu{};
    menu_.debug_logging = 1;
    m11_main_loop_begin(&state_);
    uint32_t counter_before = 0;
    uint64_t keyed = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const bool key = frame == 20;
        if (key) {
            PLAT_Event e{};
            e.type = PLAT_EVENT_KEY_DOWN;
            e.key = 0x40000051;  // down
            e.scancode = 81;
            ASSERT_EQ(PLAT_PushEvent(&e), 1);
        }
        const uint64_t before = state_.perf.frames_presented;
        testing::internal::CaptureStderr();
        ASSERT_EQ(m11_main_loop_frame(&state_), 1);
        const bool answered = last_launcher_token(testing::internal::GetCapturedStderr()) > 0;
        const bool stepped = frame == 0 || menu_.animation_counter != counter_before;
        EXPECT_EQ(state_.perf.frames_presented - before, stepped || answered ? 1u : 0u) << frame;
        keyed += answered ? 1 : 0;
        counter_before = menu_.animation_counter;
        EXPECT_EQ(menu_.animation_counter % M11_LAUNCHER_ANIMATION_STEP, 0u) << frame;
    }
    EXPECT_EQ(keyed, 1u);
}

TEST(MainLoopProgram, DebugRunReportsItsPacingOnceAWindowHasPassed) {
    gktest::TempDir home;
    // The report comes once five seconds of frames have passed. The run has
    // no time limit, so a busy machine cannot end it first: the test waits
    // for the report's last field, then asks the program to quit as a
    // desktop would.
    gktest::RunningProgram p({GK_EXE_PATH, "--debug", "--duration", "-1", "--script", "wait-scan-complete"},
                             {"HOME=" + home.path()});
    ASSERT_TRUE(p.wait_for_err(" gpu-utilization=unavailable\n")) << p.err();
    ASSERT_EQ(::kill(p.pid(), SIGTERM), 0);
    const gktest::RunResult r = p.finish();
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const size_t at = r.err.find("glimmerak: perf game=menu active=0 debug-full-redraw=0 window-ms=");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    for (const char *field :
         {" target-loop-fps=62.50 loops-per-sec=", " process-rss-bytes=", " loop-ms-max=",
          " game-ticks-per-sec=0.00 ", " presented-frame-count=", " gpu-utilization=unavailable"}) {
        EXPECT_TRUE(contains(line, field)) << field << "\n" << line;
    }
    double loops_per_sec = 0.0;
    ASSERT_EQ(std::sscanf(line.c_str() + line.find("loops-per-sec=") + 14, "%lf", &loops_per_sec), 1);
    EXPECT_GT(loops_per_sec, 0.0);
    EXPECT_LE(loops_per_sec, 62.6);  // paced: never above the frame rate
}

TEST(MainLoopProgram, ScriptedClickReachesTheLauncherAtTheMappedPoint) {
    gktest::TempDir home;
    // No duration: the test-only variable ends the run once the script is
    // spent and the click has been read, however slow the machine is. The
    // click waits for the start-up scan, whose end shows the message.
    const gktest::RunResult r = gktest::run_glimmerak(
        {"--debug", "--duration", "-1", "--script", "wait-scan-complete,wait:2,click:10:10"},
        {"HOME=" + home.path(), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The 960x540 window shows the 1920x1080 launcher picture at half size;
    // without media the launcher shows its no-game-data message, and a
    // click anywhere on it (hit 11) closes it like the confirm key.
    EXPECT_TRUE(contains(r.err, "glimmerak: menu-pointer x=20 y=20 clicked=1 hit=11 index=0 "
                                "view=2->0 selected=0->0 changed=1\n"))
        << r.err;
}

TEST(MainLoopProgram, InvalidBootProbeScriptEndsTheRunWithResultFive) {
    gktest::TempDir home;
    const gktest::RunResult r = gktest::run_glimmerak(
        {"--game", "tk1", "--boot-probe", "--script", "up,bogus,wait:3,x"}, {"HOME=" + home.path()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.err, "glimmerak: --boot-probe script contains 2 invalid token(s); first "
                                "invalid token 'bogus'\n"))
        << r.err;
    EXPECT_TRUE(contains(r.err, "glimmerak: phase-a run failed (rc=5)\n")) << r.err;
}

}  // namespace

namespace {

// Asked for the indexed picture, the launcher draw fills the 480 x 270
// classic picture (in the modern style for presentation mode 1) and leaves
// the RGBA picture alone.
// The FPS box follows the setting, or --fps for the run: --debug, which
// prints its own figures, does not draw it over a game whose settings say
// FPS off. The F10 panel's FPS row (its seventh) turns it on in the game
// and in the settings file; the open panel is drawn over the box.
TEST(MainLoopProgram, TheFpsBoxFollowsTheSettingOrFps) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    // The panel's FPS row turns the box the player sees on or off; the box
    // --fps shows too, the setting staying off.
    const char *const k_panel_fps_row = "wait1,key:f10,wait1,down,down,down,down,down,down,enter,esc,wait3";
    const struct {
        const char *label;
        std::vector<std::string> args;
        int setting;
        const char *script;
        bool box;
    } cases[] = {
        {"--debug, setting off", {"--debug"}, 0, "wait3", false},
        {"--fps, setting off", {"--fps"}, 0, "wait3", true},
        {"setting on", {}, 1, "wait3", true},
        {"F10 panel", {}, 0, k_panel_fps_row, true},
        {"F10 panel after --fps", {"--fps"}, 0, k_panel_fps_row, false},
        // The open panel stands over the box, whose corner it covers.
        {"--fps under the open F10 panel", {"--fps"}, 0, "wait1,key:f10,wait3", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        gktest::TempDir dir;
        const std::string settings = dir.file("settings.toml"), shots = dir.file("shots");
        ASSERT_TRUE(gktest::write_file(settings, "show_fps_overlay = " + std::to_string(c.setting) + "\n"));
        ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
        // A tick a frame, so the frames after the first are drawn again.
        std::vector<std::string> args = {"--game",   "tk1",      "--data-dir", p.fix,   "--duration",
                                         "-1",       "--script", c.script,     "--script-ticks"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const gktest::RunResult r = p.run(args, {"GLIMMERAK_CONFIG_PATH=" + settings, "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                                                 "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string path = gktest::text_after(r.err, "AUTOTEST SCREENSHOT: ");
        gktest::Image shot;
        std::string error;
        ASSERT_TRUE(gktest::read_bmp(path, &shot, &error)) << error << "\n" << r.err;
        ASSERT_EQ(shot.width, 320);
        auto rgb = [&](int x, int y) {
            const uint8_t *q = shot.pixels.data() + ((size_t)y * 320 + (size_t)x) * 4;
            return (uint32_t)q[0] << 16 | (uint32_t)q[1] << 8 | q[2];
        };
        // The box: a 48x11 frame of one colour in the view's top-right
        // corner (172, 36), filled with another.
        const uint32_t frame = rgb(172, 36);
        bool box = rgb(173, 37) != frame;
        for (int x = 172; x < 220; ++x) box = box && rgb(x, 36) == frame && rgb(x, 46) == frame;
        for (int y = 36; y < 47; ++y) box = box && rgb(172, y) == frame && rgb(219, y) == frame;
        EXPECT_EQ(box, c.box);
        std::string text;
        ASSERT_TRUE(gktest::read_file(settings, &text));
        EXPECT_NE(text.find(std::string("\nshow_fps_overlay = ") + (c.box && c.args.empty() ? "1" : "0") + "\n"),
                  std::string::npos);
    }
}

// The game view's status line at the top of a picture: a band across it in
// two colours, its first row all paper, the text in the other.
bool status_band_shown(const gktest::Image &shot) {
    const int band = M11_MESSAGE_AREA_ROW_HEIGHT + 3;
    if (shot.width <= 0 || shot.height < band) return false;
    auto rgb = [&](int x, int y) {
        const uint8_t *q = shot.pixels.data() + ((size_t)y * (size_t)shot.width + (size_t)x) * 4;
        return (uint32_t)q[0] << 16 | (uint32_t)q[1] << 8 | q[2];
    };
    const uint32_t paper = rgb(0, 0);
    uint32_t ink = paper;
    for (int y = 0; y < band; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t c = rgb(x, y);
            if (c == paper) continue;
            if (y == 0 || (ink != paper && c != ink)) return false;
            ink = c;
        }
    }
    return ink != paper;
}

// The tick periods a --debug run says the loop asked the title for, each
// time it changed, in order ("20 55").
std::string asked_periods(const std::string &log) {
    static const char key[] = "glimmerak: tick-period-ms=";
    std::string periods;
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const size_t from = at + sizeof key - 1;
        const size_t end = log.find('\n', from);
        if (!periods.empty()) periods += ' ';
        periods += log.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
    return periods;
}

// A refusal the program used to write only to its log, as a player sees it
// on each title's screen: title A's load without a quick save in its
// message area; title B's in its message area's row; title C's save on a
// start-up screen in the game view's status line, at the top of the
// picture; title D's save in a dungeon it has no picture of, and title E's
// in its dark dungeon, once, in the facts at the foot of the picture. The frames are counted in
// ticks, so the picture is the same on every run.
TEST(MainLoopProgram, ARefusalIsAnsweredOnEveryTitlesScreen) {
    gktest::FixtureProgram tk1;
    ASSERT_TRUE(tk1.ok);
    std::string tk1_catalogue;
    ASSERT_TRUE(gktest::read_file(tk1.catalogue, &tk1_catalogue));
    gktest::TempDir media;
    std::string error;
    ASSERT_TRUE(gktest::write_synthetic_edition(media.file("tk1"), &error)) << error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(media.file("rqz"), &error, false)) << error;
    ASSERT_TRUE(gktest::write_tk2_edition(media.file("tk2"), &error) &&
                gktest::write_tk2_dos_startup(media.file("tk2") + "/dos"))
        << error;
    ASSERT_TRUE(gktest::veskar::write_us_bin_cue(media.file("veskar")));
    gktest::ZorvaEditionPaths zorva;
    ASSERT_TRUE(gktest::write_zorva_edition(media.file("zorva"), &zorva, &error)) << error;
    // Title B's game as a player resumes it, past the start-up.
    const std::string rqz_save = media.file("rqz-game.gkav");
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(game.runtime(), rqz_save.c_str()));
    }
    const struct {
        const char *title, *game;
        std::string data, catalogue, script;
        const char *log;  // what the log says of it
        // The periods the loop asked for, in ms, in order, each written when
        // it changed: title A's PC timer, title B's start-up or its game
        // resumed from a save, title C's start menu then its game, title D's
        // start-up and dungeon, title E's title and game (the loop's own
        // table above has every phase).
        std::string periods;
        std::string save;  // resumed with --save
        // Title A's start-up before the game, as the log counts it: each
        // phase's frames and the source's own periods (vertical blanks of
        // 20 ms, the PC timer's units, 70 Hz display frames).
        std::vector<std::string> startup;
    } rows[] = {
        {"tk1", "tk1", tk1.fix, tk1_catalogue, "wait:3,key:f9,mark:answer",
         "LOAD FAILED: quicksave rejected", "220", "", {}},
        {"tk1-startup", "tk1", media.file("tk1"), gktest::synthetic_playable_catalogue_text(),
         "wait:3,key:f9,mark:answer", "LOAD FAILED: quicksave rejected", "220", "",
         {"phase=swsh-intro frames=17 source-vblanks=30 ",
          "phase=anim-title-erase pixels=64000 frames=64 ",
          "phase=anim-title frames=53 source-counter-units=265 ",
          " timing-model=ibmio-default-pit callback-decrement=3 pit-input-hz=1193182 pit-divisor=65536\n",
          " frames=32 source-vblanks=32 ",
          " modeled-vblank-hz=70 switch-event-queued=1 "}},
        {"rqz", "rqz", media.file("rqz"), gktest::rqz_atari_catalogue_text(), "wait:400,key:f9,mark:answer",
         "LOAD FAILED: quicksave rejected", "20", "", {}},
        {"rqz-game", "rqz", media.file("rqz"), gktest::rqz_atari_catalogue_text(), "wait:10,key:f9,mark:answer",
         "LOAD FAILED: quicksave rejected", "55", rqz_save, {}},
        {"tk2", "tk2", media.file("tk2") + "/dos",
         gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text(),
         "wait:30,key:f5,mark:answer,click:tk2-new-game,wait:5",
         nullptr, "16 55", "", {}},
        {"veskar", "veskar", media.file("veskar"), gktest::veskar::catalogue_text(),
         "enter,wait:5,click:400:193,wait:5,click:483:225,wait:5,click:483:255,wait:5,click:381:447,wait:20,"
         "key:f5,mark:answer",
         "SAVE FAILED: quicksave rejected", "55", "", {}},
        {"zorva", "zorva", zorva.cue, gktest::synthetic_zorva_catalogue_text(),
         "wait:72,return,return,wait:10,key:f5,mark:answer", "SAVE FAILED: quicksave rejected", "17", "", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        gktest::TempDir run;
        const std::string shots = run.file("shots");
        ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
        ASSERT_TRUE(gktest::write_file(run.file("catalogue"), row.catalogue));
        std::vector<std::string> args = {"--game",   row.game,         "--data-dir", row.data, "--duration", "-1",
                                         "--script-ticks", "--debug", "--script",   row.script};
        if (!row.save.empty()) args.insert(args.end(), {"--save", row.save});
        const gktest::RunResult r = gktest::run_testbuild(
            args,
            {"HOME=" + run.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME", "GLIMMERAK_TEST_CATALOGUE=" + run.file("catalogue"),
             "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(asked_periods(r.err), row.periods);
        if (row.log) {
            EXPECT_TRUE(contains(r.err, row.log)) << r.err;
        }
        for (const std::string &phase : row.startup) EXPECT_TRUE(contains(r.err, phase)) << phase << "\n" << r.err;
        const std::string path = gktest::text_after(r.err, "AUTOTEST SCREENSHOT answer: ");
        gktest::Image shot;
        ASSERT_TRUE(gktest::read_bmp(path, &shot, &error)) << error << "\n" << r.err;
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/refusal-answered-") + row.title, shot));
        if (row.game == std::string("veskar") || row.game == std::string("zorva")) {
            EXPECT_FALSE(status_band_shown(shot));
        }
    }
    // A plain step or turn answers itself in the picture: no line over it
    // (the start-up's own answers have gone by then).
    const struct {
        const char *label, *game;
        std::string data, catalogue, script;
    } steps[] = {
        {"title D step", "veskar", media.file("veskar"), gktest::veskar::catalogue_text(),
         "enter,wait:5,click:400:193,wait:5,click:483:225,wait:5,click:483:255,wait:5,click:381:447,wait:200,"
         "down,mark:answer"},
        {"title D turn", "veskar", media.file("veskar"), gktest::veskar::catalogue_text(),
         "enter,wait:5,click:400:193,wait:5,click:483:225,wait:5,click:483:255,wait:5,click:381:447,wait:200,"
         "left,mark:answer"},
        {"title E step", "zorva", zorva.cue, gktest::synthetic_zorva_catalogue_text(),
         "wait:72,return,return,wait:10,up,mark:answer"},
    };
    for (const auto &row : steps) {
        SCOPED_TRACE(row.label);
        gktest::TempDir run;
        const std::string shots = run.file("shots");
        ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
        ASSERT_TRUE(gktest::write_file(run.file("catalogue"), row.catalogue));
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", row.game, "--data-dir", row.data, "--duration", "-1", "--script-ticks", "--script", row.script},
            {"HOME=" + run.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME", "GLIMMERAK_TEST_CATALOGUE=" + run.file("catalogue"),
             "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string path = gktest::text_after(r.err, "AUTOTEST SCREENSHOT answer: ");
        gktest::Image shot;
        ASSERT_TRUE(gktest::read_bmp(path, &shot, &error)) << error << "\n" << r.err;
        EXPECT_FALSE(status_band_shown(shot));
    }
}

// A tick-locked run's time is its frames, so title C's start-up movies show
// a frame a frame and end after their last, as a boot probe's do: the same
// pictures at the same ticks however fast the machine runs. On the wall
// clock the DOS intro ended only once the sound device had played its
// samples, and the Macintosh movie stood on its first frame until that
// frame's time had passed.
TEST(MainLoopProgram, ATickLockedRunPlaysTitleCsMoviesAFrameAFrame) {
    gktest::TempDir media;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(media.file("tk2"), &error) &&
                gktest::write_tk2_dos_startup(media.file("tk2") + "/dos"))
        << error;
    const std::string catalogue = gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text();
    const auto run_script = [&](const std::string &data, const std::string &script, gktest::TempDir &run) {
        EXPECT_EQ(::mkdir(run.file("shots").c_str(), 0755), 0);
        EXPECT_TRUE(gktest::write_file(run.file("catalogue"), catalogue));
        return gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", data, "--duration", "-1", "--script-ticks", "--debug", "--script",
             script},
            {"HOME=" + run.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME",
             "GLIMMERAK_TEST_CATALOGUE=" + run.file("catalogue"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
             "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + run.file("shots")});
    };
    const auto shot = [&](const gktest::RunResult &r, const std::string &mark, gktest::Image *image) {
        const std::string path = gktest::text_after(r.err, "AUTOTEST SCREENSHOT " + mark + ": ");
        return gktest::read_bmp(path, image, &error);
    };
    {
        SCOPED_TRACE("DOS intro");
        gktest::TempDir run;
        const gktest::RunResult r = run_script(media.file("tk2") + "/dos", "mark:intro,mark:menu", run);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        gktest::Image intro, menu;
        ASSERT_TRUE(shot(r, "intro", &intro)) << error << "\n" << r.err;
        ASSERT_TRUE(shot(r, "menu", &menu)) << error << "\n" << r.err;
        // The boot probe's second frame of the intro, then the menu the
        // intro leaves.
        EXPECT_TRUE(gktest::matches_golden("tk2_startup/program-dos-intro-1", intro));
        EXPECT_TRUE(gktest::matches_golden("tk2_startup/program-dos-menu", menu));
    }
    {
        SCOPED_TRACE("Macintosh movie");
        gktest::TempDir run;
        const gktest::RunResult r =
            run_script(media.file("tk2") + "/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip", "mark:movie,mark:after", run);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // The movie's frames as the log follows them: its third frame at the
        // first mark, over by the second.
        const size_t first = r.err.find("AUTOTEST SCREENSHOT movie: ");
        const size_t second = r.err.find("AUTOTEST SCREENSHOT after: ");
        ASSERT_NE(first, std::string::npos) << r.err;
        ASSERT_NE(second, std::string::npos) << r.err;
        const std::string before = r.err.substr(0, first);
        const std::string between = r.err.substr(first, second - first);
        EXPECT_TRUE(contains(before, "tk2-mac-movie={active:1 complete:0 rejected:0 frame:2}")) << r.err;
        EXPECT_TRUE(contains(between, "tk2-mac-movie={active:0 complete:1 rejected:0 frame:2}")) << r.err;
        gktest::Image movie, after;
        ASSERT_TRUE(shot(r, "movie", &movie)) << error << "\n" << r.err;
        ASSERT_TRUE(shot(r, "after", &after)) << error << "\n" << r.err;
        EXPECT_NE(movie.pixels, after.pixels);
    }
}

TEST(LauncherDraw, TheIndexedPictureIsTheClassicLauncher) {
    auto menu = std::make_unique<M12StartupMenu>();
    menu->presentation_mode = 1;
    menu->streamer_mode = 1;
    std::vector<uint8_t> indexed(M11_LAUNCHER_INDEXED_WIDTH * M11_LAUNCHER_INDEXED_HEIGHT, 0xEE);
    std::vector<uint8_t> rgba((size_t)M11_LAUNCHER_RGBA_WIDTH * M11_LAUNCHER_RGBA_HEIGHT * 4, 0xAB);
    m11_draw_launcher(menu.get(), indexed.data(), rgba.data(), 0);
    EXPECT_EQ(indexed[5 * M11_LAUNCHER_INDEXED_WIDTH + 3], 9);  // the theme's top band in the margin
    EXPECT_EQ(indexed[8 * M11_LAUNCHER_INDEXED_WIDTH + 8], 15);
    for (uint8_t v : indexed) ASSERT_LE(v, 15);
    for (uint8_t v : rgba) ASSERT_EQ(v, 0xAB);
}

}  // namespace
