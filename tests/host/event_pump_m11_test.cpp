// The event pump with events pushed into the real queue, a game view made
// to look like a running title, and the launcher: which token each key
// gives per title, what reaches the game instead of a token, what a paused
// window still takes, and the held-motion pollers.
#include "host/event_pump_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "shared/settings/key_bindings_m11.h"
#include "host/main_loop_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_gamepad.h"
#include "platform/platform_video.h"
#include "shared/video/render_m11.h"
#include "shared/settings/touch_layout_m12.h"
#include "tk1/startup/tk1_resurrection.h"

namespace {

constexpr int32_t kMask = 1 << 30;
constexpr int32_t kKeyF5 = 62 | kMask, kKeyF6 = 63 | kMask, kKeyF9 = 66 | kMask, kKeyF10 = 67 | kMask;
constexpr int32_t kKeyLeft = 80 | kMask, kKeyRight = 79 | kMask;
constexpr uint32_t kShift = PLAT_KMOD_LSHIFT, kCtrl = PLAT_KMOD_LCTRL;

class EventPump : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 4, 0), 0);
        window_id_ = PLAT_GetWindowID(M11_Render_GetWindow());
        drain();
        m11_event_pump_reset();
        m11_set_qol_hooks(nullptr);
        M11_Input_SetDefaults();
    }
    void TearDown() override {
        drain();
        m11_set_qol_hooks(nullptr);
        M11_Render_Shutdown();
    }
    // Empties the queue. The library ends a round of polling at a marker
    // it queues when pumping, so a pump that returned early can leave that
    // marker in front of later events; two rounds clear it.
    void drain() {
        PLAT_Event e;
        for (int round = 0; round < 2; ++round) {
            PLAT_PumpEvents();
            while (PLAT_PollEvent(&e)) {
            }
        }
    }
    // A view that looks like a running title; no title runtime sits behind it.
    void run_game(const char *id, int32_t kind) {
        view_ = M11GameView{};
        view_.started = 1;
        std::snprintf(view_.game_id, sizeof view_.game_id, "%s", id);
        view_.kind = kind;
    }
    void push(PLAT_Event e) {
        if (!e.window_id) e.window_id = window_id_;
        ASSERT_EQ(PLAT_PushEvent(&e), 1);
    }
    void push_key(int32_t key, int32_t scancode, uint32_t mod = 0, int repeat = 0) {
        PLAT_Event e{};
        e.type = PLAT_EVENT_KEY_DOWN;
        e.key = key;
        e.scancode = scancode;
        e.mod = mod;
        e.repeat = repeat;
        push(e);
    }
    // One call of the pump; the game view only when a game runs.
    uint32_t poll(bool with_view = true) {
        quit_ = 0;
        return m11_poll_menu_input(with_view ? &view_ : nullptr, &menu_, nullptr, nullptr, 1,
                                   &game_result_, &quit_, &changed_);
    }
    uint32_t key_token(int32_t key, int32_t scancode, uint32_t mod = 0) {
        drain();
        push_key(key, scancode, mod);
        return poll();
    }
    uint32_t window_id_ = 0;
    M11GameView view_{};
    M12StartupMenu menu_{};
    int game_result_ = 0;
    int32_t quit_ = 0;
    int changed_ = 0;
};

TEST_F(EventPump, KeysGiveEachTitleItsOwnTokens) {
    struct Case {
        const char *label;
        const char *game;  // nullptr: the launcher in front
        int32_t kind;
        int32_t key, scancode;
        uint32_t mod;
        uint32_t want;
    };
    const Case cases[] = {
        // Shift+3 casts rune 3 in titles A, B, D and E.
        {"A shift+3", "tk1", 0, '3', 32, kShift, 21},
        {"B shift+3", "rqz", 5, '3', 32, kShift, 21},
        {"D shift+3", "veskar", 4, '3', 32, kShift, 21},
        {"E shift+3", "zorva", 3, '3', 32, kShift, 21},
        // Plain 3 opens champion 3's inventory in title A only; elsewhere it
        // is a key of the table that does not apply.
        {"A 3", "tk1", 0, '3', 32, 0, 35},
        {"B 3", "rqz", 5, '3', 32, 0, 0},
        {"D 3", "veskar", 4, '3', 32, 0, 0},
        {"launcher 3", nullptr, 0, '3', 32, 0, 0},
        // Ctrl+S saves in title A and opens title B's disk menu; in the
        // launcher's save browser it writes the chosen save as a PC save.
        {"A ctrl+s", "tk1", 0, 's', 22, kCtrl, 30},
        {"B ctrl+s", "rqz", 5, 's', 22, kCtrl, 32},
        {"launcher ctrl+s", nullptr, 0, 's', 22, kCtrl, 30},
        {"A s", "tk1", 0, 's', 22, 0, 2},
        {"B s", "rqz", 5, 's', 22, 0, 2},
        {"launcher s", nullptr, 0, 's', 22, 0, 2},
        // Title B's own function keys and Escape; Shift+Escape is its way
        // back, as Escape is title A's.
        {"B F2", "rqz", 5, 59 | kMask, 59, 0, 34},
        {"B escape", "rqz", 5, 27, 41, 0, 31},
        {"B shift+escape", "rqz", 5, 27, 41, kShift, 10},
        {"A escape", "tk1", 0, 27, 41, 0, 10},
        {"A shift+escape", "tk1", 0, 27, 41, kShift, 10},
        // Ctrl+H and F10 open the graphics popup in a game only.
        {"A ctrl+h", "tk1", 0, 'h', 11, kCtrl, 37},
        {"A F10", "tk1", 0, kKeyF10, 67, 0, 37},
        {"launcher F10", nullptr, 0, kKeyF10, 67, 0, 0},
        // Keys the table reserves for games.
        {"A c", "tk1", 0, 'c', 6, 0, 25},
        {"launcher c", nullptr, 0, 'c', 6, 0, 0},
        {"A tab", "tk1", 0, 9, 43, 0, 12},
        {"launcher left", nullptr, 0, kKeyLeft, 80, 0, 3},
        // Title E turns with A and D.
        {"E a", "zorva", 3, 'a', 4, 0, 7},
    };
    for (const Case &c : cases) {
        if (c.game) {
            run_game(c.game, c.kind);
        } else {
            view_ = M11GameView{};
        }
        EXPECT_EQ(key_token(c.key, c.scancode, c.mod), c.want) << c.label;
    }
}

TEST_F(EventPump, MacintoshEditionOfTitleCReadsItsOwnKeyTable) {
    run_game("tk2", M11_GAME_KIND_TK2);
    view_.tk2.edition = M11_TK2_EDITION_MACINTOSH;
    EXPECT_EQ(key_token('3', 32), 35u);
    EXPECT_EQ(key_token(' ', 44), 38u);         // leader inventory
    EXPECT_EQ(key_token('s', 22, PLAT_KMOD_LGUI), 30u);  // command+S saves
    view_.tk2.startup_credits = 1;
    EXPECT_EQ(key_token(13, 40), 9u);           // Return in the credits
    // Another edition of title C does not know the Macintosh keys.
    view_.tk2 = M11GameViewTk2Startup{};
    EXPECT_EQ(key_token('3', 32), 0u);
}

// In the Macintosh game, and in its start area, the keys every edition
// shares mean what they mean on the DOS game; the rest keep the
// Macintosh table (its keypad among them).
TEST_F(EventPump, MacintoshGameTakesTheKeysEveryEditionShares) {
    struct Case {
        const char *label;
        int32_t key, scancode;
        uint32_t mod;
    };
    const Case shared[] = {
        {"w", 'w', 26, 0},          {"s", 's', 22, 0},          {"a", 'a', 4, 0},
        {"d", 'd', 7, 0},           {"q", 'q', 20, 0},          {"e", 'e', 8, 0},
        {"up", 82 | kMask, 82, 0},  {"down", 81 | kMask, 81, 0}, {"left", kKeyLeft, 80, 0},
        {"right", kKeyRight, 79, 0}, {"home", 74 | kMask, 74, 0}, {"end", 77 | kMask, 77, 0},
        {"space", ' ', 44, 0},      {"escape", 27, 41, 0},      {"shift+escape", 27, 41, kShift},
        {"tab", 9, 43, 0},          {"g", 'g', 10, 0},          {"r", 'r', 21, 0},
        {"i", 'i', 12, 0},          {"shift+2", '2', 31, kShift}, {"c", 'c', 6, 0},
    };
    for (const int32_t area : {0, 1}) {
        for (const Case &c : shared) {
            SCOPED_TRACE(std::string(c.label) + (area ? " in the start area" : " in the game"));
            run_game("tk2", M11_GAME_KIND_TK2);
            view_.tk2.in_game = area ? 0 : 1;
            view_.tk2.preselection = area;
            const uint32_t dos = key_token(c.key, c.scancode, c.mod);
            EXPECT_NE(dos, 0u);
            view_.tk2.edition = M11_TK2_EDITION_MACINTOSH;
            EXPECT_EQ(key_token(c.key, c.scancode, c.mod), dos);
        }
    }
    // The Macintosh keypad keeps its own table: 5 steps forward, 7 to 9
    // press the wall buttons of the view's thirds.
    run_game("tk2", M11_GAME_KIND_TK2);
    view_.tk2.in_game = 1;
    view_.tk2.edition = M11_TK2_EDITION_MACINTOSH;
    EXPECT_EQ(key_token(93 | kMask, 93), (uint32_t)M12_MENU_INPUT_UP);
    EXPECT_EQ(key_token(96 | kMask, 96), (uint32_t)M12_MENU_INPUT_WALL_BUTTON_2);
}

TEST_F(EventPump, LauncherArrowsStepOnlyTheViewsWithSidewaysChoices) {
    view_ = M11GameView{};
    // The home page's cards, settings tabs, game options, museum and
    // changelog pages, bestiary and item categories, the gallery's pictures.
    for (int32_t view : {M12_VIEW_MAIN, M12_VIEW_SETTINGS, M12_VIEW_GAME_OPTIONS, M12_VIEW_MUSEUM,
                         M12_VIEW_CHANGELOG, M12_VIEW_BESTIARY, M12_VIEW_ITEMS, M12_VIEW_SCREENSHOTS}) {
        menu_.view = view;
        EXPECT_EQ(key_token(kKeyLeft, 80), 3u) << view;
        EXPECT_EQ(key_token(kKeyRight, 79), 4u) << view;
    }
    for (int32_t view : {M12_VIEW_MESSAGE, M12_VIEW_SAVE_BROWSER}) {
        menu_.view = view;
        EXPECT_EQ(key_token(kKeyRight, 79), 6u) << view;
    }
}

TEST_F(EventPump, OnlyOneTokenPerCallAndTheRestWaitsInTheQueue) {
    run_game("tk1", 0);
    push_key('w', 26);
    push_key('q', 20);
    EXPECT_EQ(poll(), 1u);
    EXPECT_EQ(poll(), 7u);
    EXPECT_EQ(poll(), 0u);
    // A key outside the table is skipped and the pump goes on to the next.
    push_key('y', 28);
    push_key('e', 8);
    EXPECT_EQ(poll(), 8u);
}

TEST_F(EventPump, RepeatedMovementKeysAreLeftToHeldMotionButTurnsPass) {
    run_game("tk1", 0);
    drain();
    push_key('w', 26, 0, 1);
    EXPECT_EQ(poll(), 0u);
    drain();
    push_key('q', 20, 0, 1);
    EXPECT_EQ(poll(), 7u);
}

TEST_F(EventPump, UnfocusedGameDropsInputButQuitAndResizeStillWork) {
    run_game("tk1", 0);
    M11_GameView_SetPauseReason(&view_, M11_PAUSE_FOCUS_LOST, 1);
    drain();
    push_key('w', 26);
    PLAT_Event click{};
    click.type = PLAT_EVENT_MOUSE_BUTTON_DOWN;
    click.button = 1;
    click.x = 10;
    click.y = 10;
    push(click);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(game_result_, 0);
    EXPECT_EQ(view_.pointer_x, 0);

    PLAT_Event resize{};
    resize.type = PLAT_EVENT_WINDOW_RESIZED;
    resize.data1 = 800;
    resize.data2 = 500;
    push(resize);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(M11_Render_GetWindowWidth(), 800);
    // The launcher keeps the saved size: only the end of the run decides
    // whether the player's new size is kept.
    EXPECT_EQ(menu_.window_width, 0);
    EXPECT_EQ(menu_.window_height, 0);
    EXPECT_EQ(game_result_, 1);  // the game frame is drawn again

    PLAT_Event quit{};
    quit.type = PLAT_EVENT_QUIT;
    push(quit);
    push_key('w', 26);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(quit_, 1);
}

// A pixel-size event carries pixels, not window points: the window layer
// reads the window's live size instead of the event's numbers.
TEST_F(EventPump, PixelSizeChangesMakeTheWindowLayerReadTheLiveSize) {
    for (int through_renderer = 0; through_renderer < 2; ++through_renderer) {
        ASSERT_EQ(M11_Render_HandleResize(800, 500), 0);
        ASSERT_EQ(M11_Render_GetWindowWidth(), 800);
        drain();
        PLAT_Event e{};
        e.type = PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED;
        e.data1 = 3;
        e.data2 = 2;
        push(e);
        if (through_renderer) {
            M11_Render_PumpEvents();
        } else {
            EXPECT_EQ(poll(false), 0u);
            EXPECT_EQ(menu_.window_width, 0);
        }
        EXPECT_EQ(M11_Render_GetWindowWidth(), 640) << through_renderer;
        EXPECT_EQ(M11_Render_GetWindowHeight(), 400) << through_renderer;
    }
}

// F11 holds for the run: applying the launcher's display settings (which
// every resize does) keeps full screen whatever window mode they hold, the
// mode is never one to save, and a second F11 gives the window its mode
// and size back.
TEST_F(EventPump, FullScreenByF11HoldsForTheRunAndComesBack) {
    constexpr int32_t kKeyF11 = 68 | kMask;
    for (const int saved_mode : {M11_WINDOW_MODE_WINDOWED, M11_WINDOW_MODE_MAXIMIZED}) {
        SCOPED_TRACE(saved_mode);
        m11_event_pump_reset();
        ASSERT_EQ(M11_Render_SetWindowMode(M11_WINDOW_MODE_WINDOWED), 0);
        ASSERT_EQ(M11_Render_SetWindowSize(640, 400), 0);
        menu_ = M12StartupMenu{};
        menu_.window_mode = saved_mode;
        menu_.scale_mode = M11_SCALE_MODE_FIT;
        EXPECT_EQ(key_token(kKeyF11, 68), 0u);
        EXPECT_EQ(M11_Render_GetWindowMode(), M11_WINDOW_MODE_FULLSCREEN);
        EXPECT_EQ(menu_.window_mode, M11_WINDOW_MODE_FULLSCREEN);
        EXPECT_EQ(menu_.run_overrides.window_mode, 1);
        M11_ApplyStartupMenuRuntime(&menu_);
        EXPECT_EQ(M11_Render_GetWindowMode(), M11_WINDOW_MODE_FULLSCREEN);

        EXPECT_EQ(key_token(kKeyF11, 68), 0u);
        M11_ApplyStartupMenuRuntime(&menu_);
        EXPECT_EQ(M11_Render_GetWindowMode(), M11_WINDOW_MODE_WINDOWED);
        EXPECT_EQ(menu_.window_mode, M11_WINDOW_MODE_WINDOWED);
        EXPECT_EQ(M11_Render_GetWindowWidth(), 640);
        EXPECT_EQ(M11_Render_GetWindowHeight(), 400);
    }
}

TEST_F(EventPump, AnotherWindowsCloseRequestIsIgnored) {
    drain();
    ASSERT_EQ(PLAT_PushWindowCloseRequested(window_id_ + 7), 1);
    push_key(13, 40);
    EXPECT_EQ(poll(false), 9u);
    EXPECT_EQ(quit_, 0);
}

TEST_F(EventPump, PointerPressesReachTheGameAtSourcePoints) {
    run_game("tk1", 0);
    // Present once so the window maps onto the 320x200 picture: 640x400 at 2x.
    ASSERT_EQ(M11_Render_Present(), 0);
    drain();
    PLAT_Event e{};
    e.type = PLAT_EVENT_MOUSE_BUTTON_DOWN;
    e.button = 3;
    e.x = 100;
    e.y = 60;
    push(e);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(view_.pointer_x, 50);
    EXPECT_EQ(view_.pointer_y, 30);
}

TEST_F(EventPump, TouchControlZoneOwnsItsFingerAndACancelReachesTheGame) {
    run_game("tk1", 0);
    ASSERT_EQ(M11_Render_Present(), 0);
    M12TouchLayout layout;
    M12_TouchLayout_SetDefaults(&layout);
    ASSERT_GT(layout.zone_count, 0);
    const M12TouchZone &z = layout.zones[0];
    const float zx = (float)(z.x + z.width / 2) / (float)M12_TOUCH_REF_WIDTH;
    const float zy = (float)(z.y + z.height / 2) / (float)M12_TOUCH_REF_HEIGHT;
    const uint32_t zone_token = [&] {
        constexpr uint32_t k[26] = {1,  2,  7,  8,  5,  6,  9,  10, 11, 12, 15, 16, 17,
                                    18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
        return z.action >= 0 && z.action <= 25 ? k[z.action] : 0u;
    }();
    ASSERT_NE(zone_token, 0u);

    drain();
    PLAT_Event down{};
    down.type = PLAT_EVENT_FINGER_DOWN;
    down.finger_id = 5;
    down.x = zx;
    down.y = zy;
    push(down);
    EXPECT_EQ(poll(), zone_token);
    // The same finger's motion and release belong to the control.
    PLAT_Event up = down;
    up.type = PLAT_EVENT_FINGER_UP;
    push(up);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(view_.last_touch_phase, 0);

    PLAT_Event cancel{};
    cancel.type = PLAT_EVENT_FINGER_CANCELED;
    cancel.finger_id = 9;
    cancel.x = 0.5f;
    cancel.y = 0.5f;
    view_.last_touch_x = view_.last_touch_y = -1;
    push(cancel);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(view_.last_touch_phase, 4);
    EXPECT_EQ(view_.last_touch_x, 0);
    EXPECT_EQ(view_.last_touch_y, 0);
}

int32_t s_speed = 100;
int32_t cycle_speed() { return s_speed = s_speed >= 200 ? 50 : s_speed + 50; }

TEST_F(EventPump, GameSpeedKeyWorksOnTheLauncherWithoutAToken) {
    M11QolHooks hooks{};
    hooks.cycle_speed_percent = cycle_speed;
    view_ = M11GameView{};
    s_speed = 150;
    EXPECT_EQ(key_token(kKeyF6, 63), 0u);  // no QoL runtime: nothing
    EXPECT_EQ(s_speed, 150);
    m11_set_qol_hooks(&hooks);
    testing::internal::CaptureStderr();
    EXPECT_EQ(key_token(kKeyF6, 63), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QoL: game speed 200% (2.0x)\n");
    EXPECT_EQ(game_result_, 0);  // nothing to redraw without a game
}

TEST_F(EventPump, QuickSaveAndLoadReportTheirOutcome) {
    // A title A view without a world built: its snapshot is written, but
    // there is no dungeon for a load to read it into.
    run_game("tk1", 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(key_token(kKeyF5, 62), 0u);
    EXPECT_EQ(game_result_, 1);
    EXPECT_EQ(key_token(kKeyF9, 66), 0u);
    EXPECT_EQ(game_result_, 0);  // a failed load leaves the frame as it is
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "SAVE: quicksave written\nLOAD FAILED: quicksave rejected\n");
    // Title E has no title A world to save.
    run_game("zorva", M11_GAME_KIND_ZORVA);
    testing::internal::CaptureStderr();
    key_token(kKeyF5, 62);
    const std::string zorva = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(zorva.empty() || zorva == "SAVE FAILED: quicksave rejected\n") << zorva;
    // Title C reports its own outcome.
    run_game("tk2", M11_GAME_KIND_TK2);
    testing::internal::CaptureStderr();
    key_token(kKeyF5, 62);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(EventPump, LauncherTextFieldTakesTypedTextAndEditingKeys) {
    view_ = M11GameView{};
    menu_.text_edit_active = 1;
    menu_.text_edit_row = 32;  // the achievements user name
    drain();
    PLAT_Event text{};
    text.type = PLAT_EVENT_TEXT_INPUT;
    std::snprintf(text.text, sizeof text.text, "ab\x01" "c");
    push(text);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(changed_, 1);
    EXPECT_STREQ(menu_.text_edit, "abc");
    drain();
    push_key(8, 42);  // Backspace
    EXPECT_EQ(poll(), 0u);
    EXPECT_STREQ(menu_.text_edit, "ab");
    // Other keys go nowhere while the field is edited.
    drain();
    push_key('w', 26);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(changed_, 0);
    drain();
    push_key(13, 40);  // Return commits
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(menu_.text_edit_active, 0);
    EXPECT_STREQ(menu_.retroachievements_user, "ab");
}

// A running view renaming a reincarnated candidate; no hall stands behind
// it, so an accepted name finds no candidate and only closes the gate.
void open_rename(M11GameView &view) {
    view.mirror_candidate_pending = 1;
    view.mirror_rename_active = 1;
    tk1_v1_resurrection_rename_ui_gate_init_pc34(&view.mirror_rename_gate, 161);
}

TEST_F(EventPump, TypedTextRenamesTheHallCandidateWhileTheGateIsOpen) {
    run_game("tk1", M11_GAME_KIND_TK1);
    open_rename(view_);
    ASSERT_EQ(m11_tk1_rename_text_input_active(&view_), 1);
    drain();
    PLAT_Event text{};
    text.type = PLAT_EVENT_TEXT_INPUT;
    std::snprintf(text.text, sizeof text.text, "bo");
    push(text);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(game_result_, 1);
    EXPECT_STREQ(view_.mirror_rename_gate.name, "BO");

    // A byte outside 7-bit ASCII is refused: the text is not taken, though
    // the letters before it are on the panel and ask for a frame.
    int result = 0;
    EXPECT_EQ(m11_tk1_rename_consume_text_input(&view_, "RÃ©", &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(view_.mirror_rename_gate.name, "BOR");
    // Taken but changing nothing (no key of the panel): no frame.
    result = 0;
    EXPECT_EQ(m11_tk1_rename_consume_text_input(&view_, "!", &result), 1);
    EXPECT_EQ(result, 0);

    // Closed gate, no candidate or no running game: nothing is taken.
    for (int which = 0; which < 3; ++which) {
        M11GameView v = view_;
        if (which == 0) v.mirror_rename_active = 0;
        if (which == 1) v.mirror_candidate_pending = 0;
        if (which == 2) v.started = 0;
        result = 0;
        EXPECT_EQ(m11_tk1_rename_text_input_active(&v), 0) << which;
        EXPECT_EQ(m11_tk1_rename_consume_text_input(&v, "X", &result), 0) << which;
        EXPECT_EQ(m11_tk1_rename_handle_keydown(&v, 8), 0) << which;
        EXPECT_STREQ(v.mirror_rename_gate.name, "BOR") << which;
    }
}

TEST_F(EventPump, RenameKeysReachTheGateAsItsCommands) {
    run_game("tk1", M11_GAME_KIND_TK1);
    open_rename(view_);
    int result = 0;
    ASSERT_EQ(m11_tk1_rename_consume_text_input(&view_, "ABC", &result), 1);
    // Backspace and Escape each take a letter back.
    for (int32_t key : {8, 27}) {
        game_result_ = 0;
        drain();
        push_key(key, key == 8 ? 42 : 41);
        EXPECT_EQ(poll(), 0u) << key;
        EXPECT_EQ(game_result_, 1) << key;
    }
    EXPECT_STREQ(view_.mirror_rename_gate.name, "A");
    // A key that is no command is swallowed while the panel is open.
    game_result_ = 0;
    drain();
    push_key('w', 26);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(game_result_, 0);
    EXPECT_STREQ(view_.mirror_rename_gate.name, "A");
    // Return ends the name and moves to the title; keypad Enter there
    // accepts the rename.
    EXPECT_EQ(m11_tk1_rename_handle_keydown(&view_, 13), 1);
    EXPECT_EQ(view_.mirror_rename_gate.field, 2);
    ASSERT_EQ(m11_tk1_rename_consume_text_input(&view_, "KNIGHT", &result), 1);
    const int32_t keypad_enter = 88 | kMask;
    m11_tk1_rename_handle_keydown(&view_, keypad_enter);
    EXPECT_EQ(view_.mirror_rename_active, 0);
    EXPECT_EQ(m11_tk1_rename_text_input_active(&view_), 0);
}

// Letters reach a game only as text events, so text input stays on while
// the rename is open, and goes off with it.
TEST_F(EventPump, TextInputIsOnInAGameOnlyWhileTheRenameIsOpen) {
    run_game("tk1", M11_GAME_KIND_TK1);
    int32_t text_input = 0;
    m11_sync_text_input(&view_, &menu_, 0, &text_input);
    EXPECT_EQ(text_input, 0);
    open_rename(view_);
    m11_sync_text_input(&view_, &menu_, 0, &text_input);
    EXPECT_EQ(text_input, 1);
    m11_sync_text_input(&view_, &menu_, 0, &text_input);
    EXPECT_EQ(text_input, 1);
    view_.mirror_rename_active = 0;
    m11_sync_text_input(&view_, &menu_, 0, &text_input);
    EXPECT_EQ(text_input, 0);
}

// The fixture's mirror as a champion mirror in front of the party.
void champion_mirror_in_front(gktest::StandardDungeon &d) {
    d.builder.place(d.builder.add_sensor({.type = 127, .data = 0}), 0, gktest::StandardDungeon::kMirrorX,
                    gktest::StandardDungeon::kMirrorY, 1);
    d.builder.set_party(1, 2, 3);
}

TEST(EventPumpRename, AReincarnatedChampionIsNamedByTyping) {
    gktest::FixtureGameView f{{.edit = champion_mirror_in_front}};
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    ASSERT_EQ(M11_GameView_SelectFrontMirrorCandidate(&v), 1);
    EXPECT_EQ(m11_tk1_rename_text_input_active(&v), 0);  // resurrect or reincarnate first
    ASSERT_EQ(M11_GameView_BeginMirrorCandidateReincarnateRename(&v), 1);
    ASSERT_EQ(m11_tk1_rename_text_input_active(&v), 1);
    int result = 0;
    EXPECT_EQ(m11_tk1_rename_consume_text_input(&v, "ida", &result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m11_tk1_rename_handle_keydown(&v, 13), 1);  // on to the title
    EXPECT_EQ(m11_tk1_rename_consume_text_input(&v, "the bold", &result), 1);
    EXPECT_EQ(m11_tk1_rename_handle_keydown(&v, 13), 1);  // accepted
    EXPECT_EQ(v.mirror_rename_active, 0);
    EXPECT_EQ(v.mirror_candidate_pending, 0);
    EXPECT_STREQ(v.status_message, "REINCARNATED");
    const Tk1Champion &c = v.world.party.champions[v.world.party.champion_count - 1];
    EXPECT_EQ(std::memcmp(c.name, "IDA     ", 8), 0);
    char title[24];
    m11_format_champion_title(c.title, title, sizeof title);
    EXPECT_STREQ(title, "THE BOLD");
    EXPECT_EQ(m11_tk1_rename_text_input_active(&v), 0);
}

// Without a window: with one, the library passes pad input only to a
// focused window, which the dummy video driver never has.
TEST(EventPumpGamepad, ButtonsGiveTokensThroughTheMapOnlyWhenEnabled) {
    M11_Render_Shutdown();
    ASSERT_EQ(PLAT_InitSubSystem(PLAT_INIT_GAMEPAD), 1) << PLAT_GetError();
    M11GameView view_{};
    M12StartupMenu menu_{};
    int game_result_ = 0, changed_ = 0;
    int32_t quit_ = 0;
    auto drain = [] {
        PLAT_Event e;
        for (int round = 0; round < 2; ++round) {
            PLAT_PumpEvents();
            while (PLAT_PollEvent(&e)) {
            }
        }
    };
    auto run_game = [&](const char *id, int32_t kind) {
        view_ = M11GameView{};
        view_.started = 1;
        std::snprintf(view_.game_id, sizeof view_.game_id, "%s", id);
        view_.kind = kind;
    };
    const int32_t pad = PLAT_AttachVirtualGamepad("Pump Pad");
    ASSERT_GT(pad, 0) << PLAT_GetError();
    M12GamepadMap map;
    M12_GamepadMap_SetDefaults(&map);
    const int button = M12_GamepadMap_GetButton(&map, M12_ACTION_ACCEPT);
    ASSERT_GE(button, 0);
    // The pad in use is opened; the library reports only opened pads.
    M12GamepadStatus status{};
    M12_GamepadStatus_Update(&status);
    ASSERT_EQ(status.connected, 1);
    run_game("tk1", 0);
    drain();
    auto press = [&](int enabled) {
        map.enabled = enabled;
        EXPECT_EQ(PLAT_SetVirtualGamepadButton(pad, button, 1), 1);
        PLAT_PumpEvents();
        const uint32_t t = m11_poll_menu_input(&view_, &menu_, &map, &status, 1, &game_result_,
                                               &quit_, &changed_);
        EXPECT_EQ(PLAT_SetVirtualGamepadButton(pad, button, 0), 1);
        PLAT_PumpEvents();
        drain();
        return t;
    };
    EXPECT_EQ(press(0), 0u);
    EXPECT_EQ(press(1), 9u);
    // While the window has lost the focus the pad is ignored too.
    M11_GameView_SetPauseReason(&view_, M11_PAUSE_FOCUS_LOST, 1);
    EXPECT_EQ(press(1), 0u);
    // Unplugging it reaches the status through the pump.
    M11_GameView_SetPauseReason(&view_, M11_PAUSE_FOCUS_LOST, 0);
    EXPECT_EQ(PLAT_DetachVirtualGamepad(pad), 1);
    PLAT_PumpEvents();
    m11_poll_menu_input(&view_, &menu_, &map, &status, 1, &game_result_, &quit_, &changed_);
    EXPECT_EQ(status.connected, 0);
    M12_GamepadStatus_Close(&status);
    drain();
    PLAT_QuitSubSystem(PLAT_INIT_GAMEPAD);
}

TEST_F(EventPump, HeldMotionFollowsThePressedKeysInPreferenceOrder) {
    std::vector<uint8_t> keys(512, 0);
    int own_pace = -1;
    auto held = [&](std::initializer_list<int> pressed) {
        std::fill(keys.begin(), keys.end(), 0);
        for (int sc : pressed) keys[(size_t)sc] = 1;
        return m11_held_motion_input_from_keyboard_state(&view_, keys.data(), (int)keys.size(), 0,
                                                         &own_pace);
    };
    run_game("tk1", 0);
    EXPECT_EQ(held({}), 0u);
    EXPECT_EQ(held({26}), 1u);          // W
    EXPECT_EQ(held({4, 26}), 1u);       // W outranks A
    EXPECT_EQ(held({4}), 5u);           // A strafes in title A
    EXPECT_EQ(held({96}), 0u);          // keypad 8 is never looked at
    EXPECT_EQ(held({89}), 5u);          // keypad 1
    // A rebound key moves too.
    M11_Input_SetBinding(M11_KEY_TURN_LEFT, 1, 29);  // Z turns left
    EXPECT_EQ(held({29}), 7u);
    // Title E turns with A; in its pointer mode every third poll moves the
    // pointer.
    // The pointer's polls are paced already, so the loop must not hold them
    // back to its step pace; a held turn it must.
    run_game("zorva", M11_GAME_KIND_ZORVA);
    EXPECT_EQ(held({4}), 7u);
    EXPECT_EQ(own_pace, 0);
    view_.zorva.pointer_mode = 1;
    std::vector<uint32_t> seen;
    for (int i = 0; i < 7; ++i) {
        seen.push_back(held({26}));
        EXPECT_EQ(own_pace, 1) << "poll " << i;
    }
    ASSERT_NE(seen[0], 0u);
    EXPECT_EQ(seen, (std::vector<uint32_t>{seen[0], 0, 0, seen[0], 0, 0, seen[0]}));
    // Released, the count starts again.
    EXPECT_EQ(held({}), 0u);
    EXPECT_EQ(held({26}), seen[0]);
    // Too short a state array is read only as far as it goes.
    view_.zorva.pointer_mode = 0;
    run_game("tk1", 0);
    keys.assign(27, 0);
    keys[26] = 1;
    EXPECT_EQ(m11_held_motion_input_from_keyboard_state(&view_, keys.data(), 26, 0, nullptr), 0u);
}

TEST_F(EventPump, HeldMotionIsOnlyForTitlesReadyToTakeIt) {
    struct Case {
        const char *id;
        int32_t kind;
        int want;
    };
    const Case cases[] = {{"tk1", 0, 1}, {"tk2", 7, 1}, {"rqz", 5, 1}, {"veskar", 4, 0}, {"zorva", 3, 0}};
    for (const Case &c : cases) {
        run_game(c.id, c.kind);
        EXPECT_EQ(m11_game_view_supports_held_motion_input(&view_), c.want) << c.id;
    }
    run_game("veskar", 4);
    view_.veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
    view_.veskar.has_runtime = 1;
    EXPECT_EQ(m11_game_view_supports_held_motion_input(&view_), 1);
    run_game("zorva", 3);
    view_.zorva.level_active = 1;
    EXPECT_EQ(m11_game_view_supports_held_motion_input(&view_), 1);
    view_.zorva.startup_screen = 1;
    EXPECT_EQ(m11_game_view_supports_held_motion_input(&view_), 0);
    view_.started = 0;
    EXPECT_EQ(m11_game_view_supports_held_motion_input(&view_), 0);
    EXPECT_EQ(m11_game_view_supports_held_motion_input(nullptr), 0);
}

TEST(KeyTranslators, TitleBCommandsAndTheirCtrlGate) {
    uint32_t t = 99;
    EXPECT_EQ(m11_rqz_sdl_key_to_menu_input('s', 0, &t), 0);
    EXPECT_EQ(t, 99u);
    EXPECT_EQ(m11_rqz_sdl_key_to_menu_input('s', 1, &t), 1);
    EXPECT_EQ(t, 32u);
    EXPECT_EQ(m11_rqz_sdl_key_to_menu_input(73 | kMask, 0, &t), 1);  // Insert turns left
    EXPECT_EQ(t, 7u);
    EXPECT_EQ(m11_rqz_sdl_key_to_menu_input('w', 0, &t), 0);
}

TEST(KeyTranslators, MotionFromScancodeUsesTheBindingsThenTheKeypad) {
    M11_Input_SetDefaults();
    const struct {
        int32_t scancode;
        uint32_t want;
    } cases[] = {{26, 1}, {22, 2}, {20, 7}, {8, 8}, {4, 5}, {7, 6}, {89, 5}, {90, 2},
                 {91, 6}, {92, 7}, {93, 1}, {94, 8}, {96, 0}, {44, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(m11_motion_input_from_scancode(c.scancode), c.want) << c.scancode;
    }
}

}  // namespace
