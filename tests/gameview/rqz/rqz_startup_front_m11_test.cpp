// Title B's start-up in front of the game, on the synthetic Atari ST
// edition's start-up pictures: what each screen does with a key or a press
// through the view's own input, a press through the start-up layer's
// dispatcher, the QUIT button's way back to the launcher, the swoosh
// sounding once, RESUME and the bonus dungeon with the runtime behind them,
// and a start whose pictures do not open going straight into the game.
#include "gameview/rqz/rqz_startup_front_m11.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/fixture_game_view.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/music_switches_m11.h"
#include "support/owned_game_view.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/rqz_atari_edition.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/startup/rqz_v1_startup_snapshot.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/startup/rqz_v1_startup_raster.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// A view holding a title B profile that entered the game, its graphics
// file the edition's (or none).
void give_profile(M11GameView *view, const std::string &folder, bool pictures) {
    view->kind = M11_GAME_KIND_RQZ;
    view->started = 1;
    std::snprintf(view->game_id, sizeof view->game_id, "rqz");
    auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    rqz_v1_boot_profile_init(p, folder.c_str());
    const std::string path = folder + "/GRAPHICS.DAT";
    if (pictures) {
        ASSERT_TRUE(gktest::write_bytes(path, gktest::rqz_atari_graphics_dat()));
    }
    std::snprintf(p->graphics_path, sizeof p->graphics_path, "%s", path.c_str());
    p->variant = 4;
    p->assets_ready = p->graphics_found = pictures ? 1 : 0;
    rqz_v1_boot_startup_assets_resolve_pc34(p);
    view->rqz.boot_profile = p;
    view->rqz.variant = 4;
}

void ticks(M11GameView *view, int n) {
    for (int i = 0; i < n; ++i) M11_GameView_AdvanceIdleTick(view);
}

uint32_t fnv1a(const std::vector<uint8_t> &bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = gk_fnv1a32_byte(h, b);
    return h;
}

std::vector<uint8_t> sound(uint8_t seed) {
    std::vector<uint8_t> s(9078);
    for (size_t i = 0; i < s.size(); ++i) s[i] = (uint8_t)((i * 7 + seed) & 0x3F);
    return s;
}

TEST(RqzStartupFront, EachScreenTakesItsOwnInput) {
    gktest::TempDir dir;
    gktest::OwnedGameView v;
    give_profile(v.get(), dir.path(), true);
    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    EXPECT_EQ(v->rqz.startup_active, 1);

    // The title ignores keys and presses; the entrance follows it.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 0);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 250, 50, M11_POINTER_PRIMARY), 0);
    ticks(v.get(), 101);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_TITLE);
    EXPECT_EQ(m11_rqz_front_title_frame(v.get()), 101);
    ticks(v.get(), 1);
    ASSERT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);

    const struct {
        const char *name;
        int32_t x, y, buttons;
        int result;
        int32_t screen;
    } presses[] = {
        {"a move without a button", 250, 50, 0, 0, M11_RQZ_FRONT_ENTRANCE},
        {"the right button on the door", 250, 50, M11_POINTER_SECONDARY, 0, M11_RQZ_FRONT_ENTRANCE},
        {"outside every button", 20, 20, M11_POINTER_PRIMARY, 0, M11_RQZ_FRONT_ENTRANCE},
        {"RESUME without a save", 260, 80, M11_POINTER_PRIMARY, 0, M11_RQZ_FRONT_ENTRANCE},
        {"credits", 260, 190, M11_POINTER_PRIMARY, 1, M11_RQZ_FRONT_CREDITS},
        {"any press leaves the credits", 10, 10, M11_POINTER_SECONDARY, 1, M11_RQZ_FRONT_ENTRANCE},
        {"QUIT goes back to the launcher", 260, 115, M11_POINTER_PRIMARY, 2, M11_RQZ_FRONT_ENTRANCE},
    };
    for (const auto &p : presses) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), p.x, p.y, p.buttons), p.result);
        EXPECT_EQ(m11_rqz_front_screen(v.get()), p.screen);
        EXPECT_EQ(v->launcher_return_requested, p.result == 2 ? 1 : 0);
    }
    // Credits, dismissed by a key; the way back on the entrance asks first
    // (its QUIT button leaves at once, above), and the question's way back
    // keeps the entrance; then the door by Return.
    v->launcher_return_requested = 0;
    ASSERT_EQ(M11_GameView_HandlePointerButton(v.get(), 260, 190, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
    EXPECT_EQ(v->launcher_return_requested, 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_REST), 0) << "a key of no entrance command";
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(v->dialog_overlay_open, 1);
    EXPECT_EQ(v->launcher_return_requested, 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(v->dialog_overlay_open, 0);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
    v->launcher_return_requested = 0;
    // The doors open onto a game the launch entered, by key as by press.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 0);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
    v->rqz.boot_profile->state = RQZ_BOOT_STATE_IN_GAME;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_DOORS);
    // The doors take nothing; they hold closed for 20 ticks, then 30 more
    // steps open them, the hand-over frame is the first HUD frame and the
    // game runs with it.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 0);
    ticks(v.get(), 50);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_DOORS);
    ticks(v.get(), 1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_HUD);
    EXPECT_EQ(v->rqz.startup_active, 0);
    ticks(v.get(), 1);
    EXPECT_EQ(v->rqz.front, nullptr);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), 0);
}

// A press reaches the entrance through the start-up layer's dispatcher:
// its receipt says which command ran, and only a command that ran changes
// the start-up; the doors open only for a runtime that is in the game.
TEST(RqzStartupFront, APressIsDispatchedThenItsReceiptApplied) {
    gktest::TempDir dir;
    gktest::OwnedGameView v;
    give_profile(v.get(), dir.path(), true);
    RqzV1StartupHostInputDispatch receipt;
    EXPECT_EQ(m11_rqz_boot_runtime_startup_pointer_dispatch(v.get(), 250, 50, 1, &receipt), 0) << "no start-up";
    EXPECT_EQ(receipt.ready, 0u);
    EXPECT_EQ(m11_rqz_startup_apply_host_input_dispatch_receipt(v.get(), &receipt), 0);
    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    ticks(v.get(), 102);
    ASSERT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
    const struct {
        const char *name;
        int32_t x, y;
        int32_t boot_state;
        uint32_t executed;
        int applied;
        int32_t screen;
    } cases[] = {
        {"outside every button", 20, 20, RQZ_BOOT_STATE_IN_GAME, 0, 0, M11_RQZ_FRONT_ENTRANCE},
        {"the door, no game entered", 250, 50, RQZ_BOOT_STATE_ASSETS_READY, 0, 0, M11_RQZ_FRONT_ENTRANCE},
        {"the door", 250, 50, RQZ_BOOT_STATE_IN_GAME, 1, 1, M11_RQZ_FRONT_DOORS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        v->rqz.boot_profile->state = c.boot_state;
        ASSERT_EQ(m11_rqz_boot_runtime_startup_pointer_dispatch(v.get(), c.x, c.y, 1, &receipt), 1);
        EXPECT_EQ(receipt.action.executed, c.executed);
        EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE) << "the dispatch alone changes nothing";
        EXPECT_EQ(m11_rqz_startup_apply_host_input_dispatch_receipt(v.get(), &receipt), c.applied);
        EXPECT_EQ(m11_rqz_front_screen(v.get()), c.screen);
    }
}

// A key runs through the start-up layer's dispatcher as a press does: the
// receipt says what ran, and only its application changes the start-up.
TEST(RqzStartupFront, AKeyIsDispatchedThenItsReceiptApplied) {
    gktest::TempDir dir;
    gktest::OwnedGameView v;
    give_profile(v.get(), dir.path(), true);
    RqzV1StartupHostInputDispatch receipt;
    EXPECT_EQ(m11_rqz_boot_runtime_startup_keyboard_dispatch(v.get(), M12_MENU_INPUT_ACCEPT, &receipt), 0)
        << "no start-up";
    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    v->rqz.boot_profile->state = RQZ_BOOT_STATE_IN_GAME;
    ASSERT_EQ(m11_rqz_boot_runtime_startup_keyboard_dispatch(v.get(), M12_MENU_INPUT_ACCEPT, &receipt), 1);
    EXPECT_EQ(receipt.action_run, 0u) << "the title takes no command";
    ticks(v.get(), 102);
    ASSERT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
    ASSERT_EQ(m11_rqz_boot_runtime_startup_keyboard_dispatch(v.get(), M12_MENU_INPUT_ACCEPT, &receipt), 1);
    EXPECT_EQ(receipt.action.command, 200);
    EXPECT_EQ(receipt.action.executed, 1u);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE) << "the dispatch alone changes nothing";
    EXPECT_EQ(m11_rqz_startup_apply_host_input_dispatch_receipt(v.get(), &receipt), 1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_DOORS);
}

// The host's part of an entrance command: its texts as the status, its
// action as the result, the launcher asked for on action 2.
TEST(RqzStartupFront, TheHostReceiptSetsTheStatusAndAsksForTheLauncher) {
    const struct {
        const char *name;
        RqzV1HostAction host;
        int result;
        const char *title, *message;
        int32_t launcher;
    } cases[] = {
        {"no action", {0, "BOOT", "RQZ ENTRANCE"}, 0, "BEFORE", "UNCHANGED", 0},
        {"stay", {1, "BOOT", "RQZ CREDITS"}, 1, "BOOT", "RQZ CREDITS", 0},
        {"stay without a title", {1, nullptr, "RQZ DOORS"}, 1, "BOOT", "RQZ DOORS", 0},
        {"back to the launcher", {2, "RETURN", "BACK TO LAUNCHER"}, 2, "RETURN", "BACK TO LAUNCHER", 1},
        {"an action of no meaning", {3, "X", "Y"}, 0, "BEFORE", "UNCHANGED", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::OwnedGameView v;
        std::snprintf(v->status_title, sizeof v->status_title, "BEFORE");
        std::snprintf(v->status_message, sizeof v->status_message, "UNCHANGED");
        EXPECT_EQ(m11_rqz_startup_apply_host_receipt(v.get(), &c.host), c.result);
        EXPECT_STREQ(v->status_title, c.title);
        EXPECT_STREQ(v->status_message, c.message);
        EXPECT_EQ(v->launcher_return_requested, c.launcher);
    }
    EXPECT_EQ(m11_rqz_startup_apply_host_receipt(nullptr, &cases[1].host), 0);
}

// The doors' idle steps are the start-up layer's: its receipt gives the
// wait and the step the next tick reaches, and says when the doors are
// open; the step's frame is shown only as the doors' own.
TEST(RqzStartupFront, TheDoorsStepByTheLayersIdleReceipt) {
    gktest::TempDir dir;
    gktest::OwnedGameView v;
    give_profile(v.get(), dir.path(), true);
    M11RqzStartupIdleReceipt idle;
    EXPECT_EQ(m11_rqz_boot_runtime_startup_idle(v.get(), &idle), 0) << "no start-up";
    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    v->rqz.boot_profile->state = RQZ_BOOT_STATE_IN_GAME;
    ticks(v.get(), 102);
    ASSERT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 1);
    ASSERT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_DOORS);
    ASSERT_EQ(m11_rqz_boot_runtime_startup_idle(v.get(), &idle), 1);
    EXPECT_EQ(idle.state.pre_open_delay_left, RQZ_STARTUP_PRE_OPEN_DELAY_TICKS - 1);
    EXPECT_EQ(idle.state.door_step, 0);
    EXPECT_EQ(idle.tick.door_opening_finished, 0u);
    ticks(v.get(), RQZ_STARTUP_PRE_OPEN_DELAY_TICKS + 10);
    ASSERT_EQ(m11_rqz_boot_runtime_startup_idle(v.get(), &idle), 1);
    EXPECT_EQ(idle.state.door_step, 12);

    std::vector<uint8_t> frame(320 * 200, 0xEE);
    ASSERT_EQ(m11_draw_rqz_startup_entrance(v.get(), frame.data(), 320, 200), 1) << "the doors at step 11";
    RqzV1StartupSnapshot snapshot;
    RqzV1StartupHostViewReceipt receipt;
    ASSERT_EQ(m11_rqz_front_snapshot(v.get(), &snapshot), 1);
    ASSERT_EQ(rqz_v1_boot_startup_host_view_receipt_from_snapshot_pc34(&snapshot, &receipt), 1);
    RqzV1StartupHostSurface surface;
    ASSERT_EQ(rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(
                  m11_rqz_front_session(v.get()), &receipt.plan, m11_rqz_front_frame(v.get()), &surface),
              1);
    EXPECT_EQ(m11_rqz_opening_door_raster_is_source_owned(v.get(), &receipt, &surface), 1);
    // Any fact that disagrees: not the doors' own frame.
    const std::function<void(RqzV1StartupHostViewReceipt &, RqzV1StartupHostSurface &)> breaks[] = {
        [](RqzV1StartupHostViewReceipt &r, RqzV1StartupHostSurface &) { r.plan.door_step = 12; },
        [](RqzV1StartupHostViewReceipt &r, RqzV1StartupHostSurface &) { r.route_kind = 3; },
        [](RqzV1StartupHostViewReceipt &, RqzV1StartupHostSurface &s) { s.sources.door_step = 10; },
        [](RqzV1StartupHostViewReceipt &, RqzV1StartupHostSurface &s) { ++s.raster.layers; },
        [](RqzV1StartupHostViewReceipt &, RqzV1StartupHostSurface &s) { s.stage_code = RQZ_STARTUP_SURFACE_ENTRANCE; },
        [](RqzV1StartupHostViewReceipt &, RqzV1StartupHostSurface &s) { s.sources.right_door = s.sources.left_door; },
    };
    for (size_t i = 0; i < std::size(breaks); ++i) {
        RqzV1StartupHostViewReceipt r = receipt;
        RqzV1StartupHostSurface s = surface;
        breaks[i](r, s);
        EXPECT_EQ(m11_rqz_opening_door_raster_is_source_owned(v.get(), &r, &s), 0) << "break " << i;
    }
    rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&surface);
    EXPECT_EQ(m11_rqz_opening_door_raster_is_source_owned(nullptr, &receipt, &surface), 0);

    ticks(v.get(), 20);
    ASSERT_EQ(m11_rqz_boot_runtime_startup_idle(v.get(), &idle), 1);
    EXPECT_EQ(idle.state.door_step, 31);
    EXPECT_EQ(idle.tick.door_opening_finished, 1u) << "at step 31 the next tick ends the opening";
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_DOORS);
}

// The swoosh sounds once, as the title begins, whichever sound the view
// has: the one the launch's scan found, one handed to the view before (which
// wins), or none (the start-up runs silent).
TEST(RqzStartupFront, TheSwooshSoundsOnceAsTheTitleBegins) {
    const std::vector<uint8_t> scanned = sound(1), handed = sound(2);
    const struct {
        const char *name;
        bool scan, hand;
        int32_t plays;
        uint32_t identity;
    } cases[] = {
        {"no sound", false, false, 0, 0},
        {"the scan's sound", true, false, 1, fnv1a(scanned)},
        {"the view's own sound", true, true, 1, fnv1a(handed)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir dir;
        gktest::OwnedGameView v;
        give_profile(v.get(), dir.path(), true);
        RqzV1BootProfile *p = v->rqz.boot_profile;
        if (c.scan) {
            std::memcpy(p->swoosh_sound, scanned.data(), scanned.size());
            p->swoosh_hash = fnv1a(scanned);
            p->swoosh_loaded = 1;
        }
        if (c.hand) {
            ASSERT_EQ(M11_GameView_SetRqzStartupSwooshSource(v.get(), handed.data(), 9078, fnv1a(handed)), 1);
        }
        ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
        EXPECT_EQ(v->audio.rqz_swsh_sample_play.plays, c.plays);
        if (c.plays) {
            EXPECT_EQ((uint32_t)v->audio.rqz_swsh_sample_play.identity, c.identity);
        }
        // Title, entrance, doors and the hand-over add nothing.
        p->state = RQZ_BOOT_STATE_IN_GAME;
        ticks(v.get(), 102);
        ASSERT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
        ASSERT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 1);
        ticks(v.get(), 53);
        EXPECT_EQ(v->rqz.front, nullptr);
        EXPECT_EQ(v->audio.rqz_swsh_sample_play.plays, c.plays);
    }
}

// The entrance's RESUME loads the newest saved game of this edition the
// runtime can resume before the doors open, and the game goes on from it;
// another edition's save, however new, is passed over. Without one, and for
// a bonus dungeon the edition does not hold, the doors stay closed and the
// status says why.
TEST(RqzStartupFront, ResumeAndTheBonusDungeonNeedWhatTheyLoad) {
    gktest::TempDir edition, saves;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(edition.path(), &error)) << error;
    gktest::ScopedTestCatalogue catalogue;
    ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;

    gktest::OwnedGameView v;
    v->kind = M11_GAME_KIND_RQZ;
    v->started = 1;
    std::snprintf(v->game_id, sizeof v->game_id, "rqz");
    auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    v->rqz.boot_profile = p;
    v->rqz.variant = 4;
    rqz_v1_boot_profile_init(p, edition.path().c_str());
    ASSERT_EQ(rqz_v1_boot_scan_assets(p), 0);
    rqz_v1_boot_startup_assets_resolve_pc34(p);
    ASSERT_EQ(rqz_v1_boot_enter_game(p), 0);
    ASSERT_EQ(rqz_v1_boot_set_save_root(p, saves.path().c_str()), 0);

    // Nothing to resume yet: RESUME and the bonus dungeon keep the doors shut.
    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    EXPECT_STREQ(m11_rqz_front_resume_path(v.get()), "");
    ticks(v.get(), 102);
    ASSERT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
    const struct {
        const char *name;
        int32_t x, y, buttons;
        const char *status;
    } refused[] = {
        {"RESUME without a save", 260, 80, M11_POINTER_PRIMARY, "RQZ RESUME UNAVAILABLE"},
        {"the bonus key on the door", 250, 50, M11_POINTER_RQZ_STARTUP, "RQZ BONUS UNAVAILABLE"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), r.x, r.y, r.buttons), 0);
        EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
        EXPECT_STREQ(v->status_message, r.status);
    }
    m11_rqz_front_release(v.get());

    // Two saves of our own, the newer one with the party moved off the
    // start, and a file by a save's name that is none.
    const std::string older = saves.file("rqz_save_0.gkav"), newer = saves.file("rqz_save_3.gkav");
    ASSERT_EQ(rqz_v1_runtime_save_game_to_path(&p->runtime, older.c_str()), 0);
    p->runtime.party_x = 3;
    p->runtime.party_direction = 2;
    ASSERT_EQ(rqz_v1_runtime_save_game_to_path(&p->runtime, newer.c_str()), 0);
    ASSERT_TRUE(gktest::write_file(saves.file("RQZGAME.DAT"), "not a saved game"));
    p->runtime.party_x = 2;
    p->runtime.party_direction = 1;
    // Modification times in the order written, whatever the clock's grain.
    std::filesystem::last_write_time(older, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    std::filesystem::last_write_time(saves.file("RQZGAME.DAT"), std::filesystem::file_time_type::clock::now());

    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    EXPECT_EQ(m11_rqz_front_resume_path(v.get()), newer);
    ticks(v.get(), 102);
    ASSERT_EQ(M11_GameView_HandlePointerButton(v.get(), 260, 80, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_DOORS);
    EXPECT_EQ(p->runtime.party_x, 3u);
    EXPECT_EQ(p->runtime.party_direction, 2u);
    EXPECT_EQ(p->party_x, 3);
    // Past the doors the resumed game is the Atari ST view's at once, as a
    // save --save resumes is.
    ticks(v.get(), 51);
    EXPECT_EQ(v->rqz.front, nullptr);
    EXPECT_STREQ(v->status_message, "RESUMED");
    EXPECT_EQ(v->rqz.atari_handoff_done, 1);
    EXPECT_EQ(v->rqz_atari_st_handoff_complete, 1);

    // A newer save of another edition in the player's own save folder is
    // passed over: RESUME takes this edition's newest, older though it is.
    gktest::TempDir user_data;
    gktest::stop_sound(*v.get());  // the folder changes while the view lives
    gktest::ScopedEnv xdg("XDG_DATA_HOME", user_data.path().c_str());
    const std::filesystem::path user_saves = std::filesystem::path(user_data.path()) / "Glimmerak" / "saves" / "rqz";
    std::filesystem::create_directories(user_saves);
    const std::string foreign = (user_saves / "rqz_save_4.gkav").string();
    const std::string own_md5 = p->runtime.dungeon_md5;
    std::snprintf(p->runtime.dungeon_md5, sizeof p->runtime.dungeon_md5, "%s", std::string(32, 'f').c_str());
    p->runtime.party_x = 5;
    ASSERT_EQ(rqz_v1_runtime_save_game_to_path(&p->runtime, foreign.c_str()), 0);
    std::snprintf(p->runtime.dungeon_md5, sizeof p->runtime.dungeon_md5, "%s", own_md5.c_str());
    ASSERT_TRUE(rqz_v1_runtime_own_save_is_of_another_edition(&p->runtime, foreign.c_str()));
    std::filesystem::last_write_time(foreign, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    p->runtime.party_x = 2;
    p->runtime.party_direction = 1;
    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    EXPECT_EQ(m11_rqz_front_resume_path(v.get()), newer);
    ticks(v.get(), 102);
    ASSERT_EQ(M11_GameView_HandlePointerButton(v.get(), 260, 80, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_DOORS);
    EXPECT_EQ(p->runtime.party_x, 3u);
    EXPECT_EQ(p->runtime.party_direction, 2u);
    m11_rqz_front_release(v.get());

    // Only another edition's save at hand: there is nothing to resume.
    std::filesystem::remove(older);
    std::filesystem::remove(newer);
    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    EXPECT_STREQ(m11_rqz_front_resume_path(v.get()), "");
    ticks(v.get(), 102);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 260, 80, M11_POINTER_PRIMARY), 0);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
    EXPECT_STREQ(v->status_message, "RQZ RESUME UNAVAILABLE");
    m11_rqz_front_release(v.get());
}

// Without its pictures the start-up does not begin: the view holds no
// start-up and the game the launch entered runs.
TEST(RqzStartupFront, PicturesThatDoNotOpenLeaveTheGameRunning) {
    gktest::TempDir dir;
    gktest::OwnedGameView v;
    give_profile(v.get(), dir.path(), false);
    EXPECT_EQ(m11_rqz_front_begin(v.get()), 0);
    EXPECT_EQ(v->rqz.front, nullptr);
    EXPECT_EQ(v->rqz.startup_active, 0);
    EXPECT_EQ(m11_rqz_front_tick(v.get()), -1);
    int decided = 1;
    EXPECT_EQ(m11_rqz_front_key(v.get(), M12_MENU_INPUT_ACCEPT, &decided), 0);
    EXPECT_EQ(decided, 0);
}

}  // namespace
