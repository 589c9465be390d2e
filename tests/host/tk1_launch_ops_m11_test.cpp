// The host's operations of title A's launch transaction, the entrance as
// the host plays it over a fixture game view (headless, so it enters by
// itself), and the entrance and credits waits.
#include "host/tk1_launch_ops_m11.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/entrance_transition_m11.h"
#include "host/entrance_waits_m11.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_start_m11.h"
#include "launcher/model/startup_scan_m12.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "support/test_support.h"

namespace {

struct Host {
    std::unique_ptr<M12StartupMenu> menu = std::make_unique<M12StartupMenu>();
    M11GameView view{};
    M11Tk1LaunchHost host{};
    Host() {
        host.menu = menu.get();
        host.view = &view;
    }
    void request_resume(int requested, int armed, const char *game, const char *path) {
        auto &r = menu->launch_request;
        r.resume_requested = requested;
        r.resume_armed = armed;
        std::snprintf(r.game_id, sizeof r.game_id, "%s", game);
        std::snprintf(r.save_path, sizeof r.save_path, "%s", path);
    }
};

TEST(Tk1LaunchOps, ResumePathFallsBackToTheDefaultName) {
    struct Case {
        int requested;
        const char *game, *path, *expected;
    };
    const Case cases[] = {
        {0, "tk1", "/s/a.sav", "glimmerak-tk1-tk1save.sav"},
        {1, "rqz", "/s/a.sav", "glimmerak-tk1-tk1save.sav"},
        {1, "tk1", "", "glimmerak-tk1-tk1save.sav"},
        {1, "tk1", "/s/a.sav", "/s/a.sav"},
    };
    for (const Case &c : cases) {
        Host h;
        h.request_resume(c.requested, 1, c.game, c.path);
        char out[512];
        ASSERT_EQ(m11_tk1_host_resolve_resume_save_path(&h.host, "tk1", out, sizeof out), 1);
        EXPECT_STREQ(out, c.expected);
    }
    Host h;
    char out[26];
    EXPECT_EQ(m11_tk1_host_resolve_resume_save_path(&h.host, nullptr, out, 25), 0);
    EXPECT_EQ(m11_tk1_host_resolve_resume_save_path(&h.host, nullptr, out, 26), 1);
    EXPECT_EQ(m11_tk1_host_resolve_resume_save_path(nullptr, nullptr, out, 26), 0);
}

TEST(Tk1LaunchOps, LogLinesAndGameActive) {
    Host h;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_tk1_host_log_resume_loaded(&h.host, "/s/a.sav", 1), 1);
    EXPECT_EQ(m11_tk1_host_log_resume_loaded(&h.host, "/s/a.sav", 0), 1);
    EXPECT_EQ(m11_tk1_host_log_resume_missing(&h.host, ""), 1);
    EXPECT_EQ(m11_tk1_host_log_entrance_skipped(&h.host), 1);
    EXPECT_EQ(m11_tk1_handoff_report_source_order_failure(&h.host, "order"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "RESUME: loaded save from /s/a.sav backup\n"
              "RESUME: loaded save from /s/a.sav\n"
              "RESUME: no save found at (unresolved), starting new game\n"
              "entrance transition skipped (non-fatal)\n"
              "TK1 startup source-order guard failed: order\n");
    h.view.started = 1;
    ASSERT_EQ(m11_tk1_host_set_game_active(&h.host, 0), 1);
    EXPECT_EQ(h.view.started, 0);
    h.host.view = nullptr;
    EXPECT_EQ(m11_tk1_host_set_game_active(&h.host, 1), 0);
    int32_t backup = 9;
    EXPECT_EQ(m11_tk1_host_load_resume_save_path(&h.host, "/s/a.sav", &backup), 0);
    EXPECT_EQ(backup, 0);
}

TEST(Tk1LaunchOps, KeyAndPointerEntryPoints) {
    struct Case {
        int32_t key, command;
    };
    for (const Case &c : {Case{13, 200}, Case{PLAT_KEY_SCANCODE_MASK | 0x58, 200}, Case{27, 216}, Case{113, 216},
                          Case{32, 0}, Case{'a', 0}}) {
        EXPECT_EQ(M11_Entrance_DispatchSourceLockedKeyCommand(c.key), c.command) << c.key;
    }
    EXPECT_EQ(M11_Entrance_DispatchSourceLockedPointerCommand(298, 58, 2), 200);
    EXPECT_EQ(M11_Entrance_DispatchSourceLockedPointerCommand(299, 58, 2), 0);
}

// A window under the dummy driver and the intro globals reset around each
// case.
class EntranceHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        g_m11_phase_duration_ms = -1;
        g_m11_phase_duration_expired = 0;
        g_m11_intro_delay_fast_forward = 0;
        g_m11_startup_intro_quit_requested = 0;
        g_m11_debug_startup_detail = 1;
    }
    void TearDown() override {
        g_m11_debug_startup_detail = 0;
        g_m11_phase_duration_expired = 0;
        g_m11_intro_delay_fast_forward = 0;
        PLAT_unsetenv("GLIMMERAK_AUTOTEST_ENTRANCE_INPUT");
        M11_Render_Shutdown();
    }
};

TEST_F(EntranceHost, AnInputIsFreshWhenQueuedAfterTheWaitBegan) {
    const uint64_t start = 10'000'000'000ull;  // 10 s on the host clock
    struct Case {
        int64_t stamp_from_start_ns;  // INT64_MIN: no stamp
        int fresh;
    } cases[] = {
        {INT64_MIN, 1},
        {-2'000'000, 0},
        // A stamp carries whole milliseconds: a key queued just after the
        // start may carry a time up to one millisecond before it.
        {-1'000'000, 1},
        {0, 1},
        {5'000'000, 1},
    };
    for (const Case &c : cases) {
        PLAT_Event e{};
        e.type = PLAT_EVENT_KEY_DOWN;
        e.timestamp_ns = c.stamp_from_start_ns == INT64_MIN ? 0 : (uint64_t)((int64_t)start + c.stamp_from_start_ns);
        testing::internal::CaptureStderr();
        EXPECT_EQ(m11_entrance_input_event_is_fresh(&e, start, "keyboard"), c.fresh) << c.stamp_from_start_ns;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.fresh ? "" : "glimmerak: startup-input-ignore game=tk1 phase=entrance reason=stale-event "
                                      "input=keyboard\n");
    }
    EXPECT_EQ(m11_entrance_input_event_is_fresh(nullptr, start, "keyboard"), 0);
}

TEST_F(EntranceHost, HeadlessEntranceWaitEntersByItselfOrTakesTheInjectedKey) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_wait_for_corvex_entrance_command(0, 0), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("timeout-enabled=1 timeout-ms=1 mouse-only=0"), std::string::npos) << err;
    EXPECT_NE(err.find("reason=headless-timeout"), std::string::npos) << err;

    PLAT_setenv("GLIMMERAK_AUTOTEST_ENTRANCE_INPUT", "key:return", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_wait_for_corvex_entrance_command(10000, 0), 1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("glimmerak: startup-input-source keyboard command=200"), std::string::npos) << err;

    PLAT_setenv("GLIMMERAK_AUTOTEST_ENTRANCE_INPUT", "key:return-repeat", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_wait_for_corvex_entrance_command(0, 0), 1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("reason=key-repeat key=13"), std::string::npos) << err;
    EXPECT_NE(err.find("reason=headless-timeout"), std::string::npos) << err;

    // A click on the resume button of the picture on screen, in either
    // input mode.
    ASSERT_EQ(M11_Render_Present(), 0);
    PLAT_setenv("GLIMMERAK_AUTOTEST_ENTRANCE_INPUT", "mouse:resume", 1);
    for (int mouse_only = 0; mouse_only <= 1; ++mouse_only) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(m11_wait_for_corvex_entrance_command(10000, mouse_only), 2) << mouse_only;
        err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("glimmerak: startup-input-source mouse "), std::string::npos) << err;
    }
}

TEST_F(EntranceHost, EveryWaitEndsOnceTheRunsTimeIsOut) {
    g_m11_phase_duration_expired = 1;
    EXPECT_EQ(m11_wait_for_corvex_entrance_command(0, 0), -1);
    // Credits that wait for input end too: a headless run sends none.
    EXPECT_EQ(m11_wait_for_entrance_credits_done(1800, 1, 20, 0), -1);
    EXPECT_EQ(m11_wait_for_entrance_credits_done(1800, 0, 20, 0), -1);
    g_m11_phase_duration_expired = 0;
    g_m11_intro_delay_fast_forward = 1;
    EXPECT_EQ(m11_wait_for_entrance_credits_done(1800, 0, 20, 0), 0);
}

TEST_F(EntranceHost, EntranceOverTheFixtureOpensTheDoorsOntoTheDungeonView) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &view = f.view();
    std::vector<uint8_t> doors(320 * 200), base(320 * 200);
    ASSERT_EQ(m11_draw_entrance_closed_doors_asset(&view, doors.data()), 1);
    M11_GameView_Draw(&view, base.data(), 320, 200);

    Tk1V1PostLaunchPlan plan;
    ASSERT_EQ(tk1_v1_startup_handoff_post_launch_plan_pc34("tk1", &plan), 1);
    M11Tk1LaunchHost host{};
    auto menu = std::make_unique<M12StartupMenu>();
    host.menu = menu.get();
    host.view = &view;
    ASSERT_EQ(m11_tk1_handoff_begin_post_launch_plan(&host, &plan), 1);
    g_m11_intro_delay_fast_forward = 1;

    struct Case {
        const char *name;
        int requested, armed;
        const char *game, *path;
        int32_t command;
    };
    const Case cases[] = {
        {"enter", 0, 0, "tk1", "", TK1_V1_ENTRANCE_ENTER},
        {"armed title A resume", 1, 1, "tk1", "/s/a.sav", TK1_V1_ENTRANCE_RESUME},
        {"not armed", 1, 0, "tk1", "/s/a.sav", TK1_V1_ENTRANCE_ENTER},
        {"another title", 1, 1, "rqz", "/s/a.sav", TK1_V1_ENTRANCE_ENTER},
        {"no path", 1, 1, "tk1", "", TK1_V1_ENTRANCE_ENTER},
    };
    for (const Case &c : cases) {
        auto &r = menu->launch_request;
        r.resume_requested = c.requested;
        r.resume_armed = c.armed;
        std::snprintf(r.game_id, sizeof r.game_id, "%s", c.game);
        std::snprintf(r.save_path, sizeof r.save_path, "%s", c.path);
        int32_t command = 99;
        const auto sounds_before = view.host_sound_plays;
        testing::internal::CaptureStderr();
        ASSERT_EQ(m11_tk1_handoff_play_entrance(&host, "tk1", 0, &command), 1) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(command, c.command) << c.name;
        // The door rattles on steps 1, 4, ..., 31.
        EXPECT_EQ(view.host_sound_plays - sounds_before, 11u) << c.name;
        EXPECT_EQ(view.last_host_sound_index, 2) << c.name;
        EXPECT_NE(err.find("reason=explicit-fast-forward"), std::string::npos) << err;
        EXPECT_NE(err.find("phase=entrance-door frame=31/31"), std::string::npos) << err;
    }
    // The doors are gone: the last frame is the dungeon view.
    const uint8_t *framebuffer = M11_Render_GetFramebuffer();
    ASSERT_NE(framebuffer, nullptr);
    EXPECT_EQ(std::memcmp(framebuffer, base.data(), base.size()), 0);

    // Another entrance parameter than the plan's is refused.
    int32_t command = 0;
    EXPECT_EQ(m11_tk1_handoff_play_entrance(&host, "tk1", 1, &command), 0);
    ASSERT_EQ(m11_tk1_handoff_end_post_launch_plan(&host), 1);
    EXPECT_EQ(m11_tk1_handoff_play_entrance(&host, "tk1", 0, &command), 0);
}

// A whole title A launch through the transaction, in process: the fixture
// folder opened as the launcher's selected PC 3.4 multilanguage edition,
// whose start-up takes the transaction. Only the title picture is faked
// (it has its own player); swoosh, entrance, doors and hand-off are the
// program's.
gktest::TempDir *g_fixture_dir = nullptr;

int open_fixture_as_tk1(M11GameView *view, M12StartupMenu *) {
    const std::string dungeon = g_fixture_dir->file("DUNGEON.DAT");
    M11LaunchRequest request{};
    request.title = "TARKANETH";
    request.game_id = "tk1";
    request.launch_label = "tk1";
    request.dungeon_path = dungeon.c_str();
    request.data_dir = g_fixture_dir->path().c_str();
    request.language = -1;
    request.kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
    return M11_GameView_Start(view, &request);
}
int prepare_fixture(const M12AssetStatus *, const char *, const char *, char *out, size_t size) {
    std::snprintf(out, size, "%s", g_fixture_dir->path().c_str());
    return 1;
}
int title_played(M12StartupMenu *, M11GameView *, const char *, int *played, const M11Tk1MediaReceipt *media) {
    *played = media && media->valid ? 1 : 0;
    return *played;
}

// A launcher whose selected entry is title A in the given edition (by
// default the PC 3.4 multilanguage one) found in `dir`, asked to launch it.
std::unique_ptr<M12StartupMenu> multi_edition_launch(const gktest::TempDir &dir,
                                                     const char *version_id = "pc34-multi") {
    auto menu = std::make_unique<M12StartupMenu>();
    const char *const ids[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};
    for (int i = 0; i < 5; ++i) menu->entries[i] = M12LauncherEntry{ids[i], ids[i], M12_ENTRY_TITLE, 0, 1, 0};
    m12_init_version_metadata(&menu->asset_status);
    for (const char *&line : menu->message_lines) line = "";
    for (M12GameOptions &slot : menu->game_options) slot.version_index = -1;
    menu->asset_status.available_tk1 = 1;
    const int32_t index = M12_AssetStatus_FindVersionIndex("tk1", version_id);
    if (index < 0) return nullptr;
    M12AssetVersionStatus &v = menu->asset_status.versions[0][index];
    v.matched = 1;
    std::snprintf(v.matched_path, sizeof v.matched_path, "%s/GRAPHICS.DAT", dir.path().c_str());
    menu->game_options[0].version_index = index;
    menu->game_options[0].architecture = M12_AssetStatus_GetVersionArchitecture("tk1", index);
    menu->selected_entry = 0;
    menu->activated_entry = 0;
    menu->launch_requested = 1;
    return menu;
}

// The fixture folder written and served through the launch services for one
// test (the title played by the host's own player unless `fake_title`);
// the services and the folder are let go at the end of the scope.
struct FixtureLaunch {
    gktest::TempDir dir;
    M11LaunchServices services{};
    bool written = false;
    explicit FixtureLaunch(bool fake_title) {
        written = gktest::write_fixture_folder(dir.path());
        g_fixture_dir = &dir;
        services.open_selected_entry = open_fixture_as_tk1;
        services.prepare_runtime_version = prepare_fixture;
        if (fake_title) services.play_tk1_title_graphic = title_played;
        m11_launch_set_services(&services);
    }
    ~FixtureLaunch() {
        m11_launch_set_services(nullptr);
        g_fixture_dir = nullptr;
    }
    FixtureLaunch(const FixtureLaunch &) = delete;
    FixtureLaunch &operator=(const FixtureLaunch &) = delete;
};

// The launcher's requested launch opened into a fresh view, with what it
// wrote to stderr; the caller shuts the view down.
struct LaunchRun {
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    int result = 0;
    std::string err;
};
LaunchRun run_launch(M12StartupMenu *menu) {
    LaunchRun run;
    M11_GameView_Init(run.view.get());
    testing::internal::CaptureStderr();
    run.result = m11_open_requested_launch(run.view.get(), menu, nullptr, nullptr, 0);
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

TEST_F(EntranceHost, TitleALaunchPassesThroughTheEntranceIntoTheHall) {
    FixtureLaunch f(true);
    ASSERT_TRUE(f.written);
    g_m11_intro_delay_fast_forward = 0;
    PLAT_setenv("GLIMMERAK_AUTOTEST_ENTRANCE_INPUT", "key:return", 1);

    struct Case {
        const char *name;
        const char *resume_path;  // empty: no resume asked for
        const char *expect;
    };
    const Case cases[] = {
        {"enter", "", "glimmerak: startup-input-source keyboard command=200"},
        // A save that is not there still opens the hall.
        {"resume of a missing save", "/nowhere/a.sav",
         "RESUME: no save found at /nowhere/a.sav, starting new game"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = multi_edition_launch(f.dir);
        ASSERT_TRUE(menu);
        if (c.resume_path[0]) {
            auto &r = menu->launch_request;
            r.resume_requested = 1;
            r.resume_armed = 1;
            std::snprintf(r.game_id, sizeof r.game_id, "tk1");
            std::snprintf(r.save_path, sizeof r.save_path, "%s", c.resume_path);
        }
        const LaunchRun run = run_launch(menu.get());
        M11GameView *view = run.view.get();
        const std::string &err = run.err;
        EXPECT_EQ(run.result, 1) << err;
        EXPECT_EQ(menu->quit_requested, 0);
        EXPECT_EQ(view->started, 1);
        EXPECT_EQ(view->startup_handoff_applied, 1) << err;
        EXPECT_EQ(view->tk1_handoff.applied, 1);
        EXPECT_EQ(view->tk1_handoff.receipt.new_game_verified, 1);
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        EXPECT_NE(err.find("phase=entrance-door frame=31/31"), std::string::npos) << err;
        EXPECT_EQ(err.find("entrance transition skipped"), std::string::npos) << err;
        M11_GameView_Shutdown(view);
    }
}

// The same launch with the host's own title player: the title is drawn
// from the edition's graphics, all 23 steps, and the launch goes on
// through the entrance into the hall. Time runs fast forward.
TEST_F(EntranceHost, TitleALaunchPlaysTheTitleFromTheEditionsGraphics) {
    FixtureLaunch f(false);
    ASSERT_TRUE(f.written);
    g_m11_intro_delay_fast_forward = 1;
    const int debug = g_m11_debug_startup_detail;
    g_m11_debug_startup_detail = 1;
    auto menu = multi_edition_launch(f.dir);
    ASSERT_TRUE(menu);
    const LaunchRun run = run_launch(menu.get());
    g_m11_debug_startup_detail = debug;
    M11GameView *view = run.view.get();
    const std::string &err = run.err;
    EXPECT_EQ(run.result, 1) << err;
    EXPECT_EQ(menu->quit_requested, 0);
    EXPECT_EQ(view->started, 1);
    EXPECT_EQ(view->startup_handoff_applied, 1) << err;
    EXPECT_NE(err.find("glimmerak: startup-source-complete game=tk1 platform=pc phase=title-f0437 steps=23 "),
              std::string::npos)
        << err;
    // The title comes before the entrance.
    EXPECT_LT(err.find("phase=title-f0437 steps=23"), err.find("phase=entrance-door frame=31/31")) << err;
    M11_GameView_Shutdown(view);
}

// An Atari ST edition starts outside the transaction: the title from its
// graphics with the Atari ST media receipt, the entrance (mouse only), and
// the hand-off built from the entrance's answer. Time runs fast forward.
TEST_F(EntranceHost, AtariStLaunchPlaysItsTitleAndEntrance) {
    FixtureLaunch f(false);
    ASSERT_TRUE(f.written);
    g_m11_intro_delay_fast_forward = 1;
    const int debug = g_m11_debug_startup_detail;
    g_m11_debug_startup_detail = 1;
    auto menu = multi_edition_launch(f.dir, "st12-en");
    ASSERT_TRUE(menu);
    const LaunchRun run = run_launch(menu.get());
    g_m11_debug_startup_detail = debug;
    M11GameView *view = run.view.get();
    const std::string &err = run.err;
    EXPECT_EQ(run.result, 1) << err;
    EXPECT_EQ(menu->quit_requested, 0);
    EXPECT_EQ(view->started, 1);
    EXPECT_EQ(view->tk1_handoff.applied, 1) << err;
    EXPECT_EQ(view->tk1_handoff.receipt.runtime_ready, 1) << err;
    const size_t title = err.find("glimmerak: startup-source-complete game=tk1 platform=pc phase=title-f0437 steps=23 ");
    ASSERT_NE(title, std::string::npos) << err;
    EXPECT_LT(title, err.find("phase=entrance-door frame=31/31")) << err;
    // No swoosh on this edition, and no capture of its frames.
    EXPECT_EQ(err.find("swsh-intro"), std::string::npos) << err;
    M11_GameView_Shutdown(view);
}

}  // namespace
