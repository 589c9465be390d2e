/*
 * Turns platform events into the numeric menu tokens that the launcher and the games act on. A
 * poll drains the event queue until one event gives an answer, passing input to key, touch, mouse,
 * pad or text handlers according to whether a game is running. An answer is either a non-zero
 * token or a 0 with the outcome in game_result, launcher_changed or quit. Beside the queue, two
 * pollers read the keyboard and pad state directly, so motion can go on while a key or button is
 * held. Touch, window-mode and hook state sits in file statics shared by the handlers.
 */
#include "host/event_pump_m11.h"
#include "gameview/game_view_status_m11.h"

#include <cstdio>
#include <cstring>

#include "host/debug_trace_m11.h"
#include "gameview/compositor/game_frame_present_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "host/host_title_ops_m11.h"
#include "gameview/input_maps_m11.h"
#include "shared/settings/key_bindings_m11.h"
#include "host/main_loop_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_gamepad.h"
#include "platform/platform_video.h"
#include "shared/video/render_m11.h"
#include "rqz/runtime/rqz_v1_keyboard_command.h"
#include "host/run_driver_m11.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "tk1/world/tk1_input_queue.h"
#include "tk1/startup/tk1_resurrection.h"
#include "tk2/startup/tk2_v1_mac_input.h"
#include "shared/settings/touch_layout_m12.h"

// Both are in performance-counter ticks: when the last traced event happened, and when it was
// taken from the queue. Their difference is the time the event waited. m11_poll_menu_input clears
// them at its start, so both stay 0 in a poll where nothing was traced.
uint64_t g_m11_debug_polled_event_counter = 0;
uint64_t g_m11_debug_polled_at_counter = 0;

namespace {

// Scancodes and key codes used here (SDL3 numbering).
enum : int32_t {
    SC_A = 4, SC_C = 6, SC_D = 7, SC_E = 8, SC_J = 13, SC_K = 14, SC_L = 15, SC_M = 16,
    SC_Q = 20, SC_S = 22, SC_W = 26, SC_X = 27, SC_Z = 29, SC_COMMA = 54, SC_PERIOD = 55,
    SC_F1 = 58, SC_F5 = 62, SC_F6 = 63, SC_F7 = 64, SC_F8 = 65, SC_F9 = 66, SC_F10 = 67,
    SC_F11 = 68, SC_F12 = 69, SC_INSERT = 73, SC_HOME = 74, SC_PAGEUP = 75, SC_END = 77,
    SC_PAGEDOWN = 78, SC_RIGHT = 79, SC_LEFT = 80, SC_DOWN = 81, SC_UP = 82,
    SC_KP_ENTER = 88, SC_KP_1 = 89, SC_KP_2 = 90, SC_KP_3 = 91, SC_KP_4 = 92, SC_KP_5 = 93,
    SC_KP_6 = 94, SC_KP_8 = 96, SC_KP_9 = 97, SC_F13 = 104, SC_F15 = 106, SC_HELP = 117,
};

// A key that has no character gets its scancode with the mask bit set. Neighbouring scancodes thus
// stay neighbours as key codes, which the range tests below depend on: SC_F1 is 58, so KEY_F4 is
// key_of(61), three above KEY_F1.
constexpr int32_t key_of(int32_t scancode) { return scancode | PLAT_KEY_SCANCODE_MASK; }

enum : int32_t {
    KEY_BACKSPACE = PLAT_KEY_BACKSPACE,
    KEY_TAB = PLAT_KEY_TAB,
    KEY_RETURN = PLAT_KEY_RETURN,
    KEY_ESCAPE = PLAT_KEY_ESCAPE,
    KEY_SPACE = PLAT_KEY_SPACE,
    KEY_DELETE = 127,
    KEY_KP_ENTER = key_of(SC_KP_ENTER),
    KEY_INSERT = key_of(SC_INSERT),
    KEY_HOME = key_of(SC_HOME),
    KEY_END = key_of(SC_END),
    KEY_PAGEUP = key_of(SC_PAGEUP),
    KEY_PAGEDOWN = key_of(SC_PAGEDOWN),
    KEY_RIGHT = key_of(SC_RIGHT),
    KEY_LEFT = key_of(SC_LEFT),
    KEY_DOWN = key_of(SC_DOWN),
    KEY_UP = key_of(SC_UP),
    KEY_HELP = key_of(SC_HELP),
    KEY_KP_1 = key_of(SC_KP_1),
    KEY_KP_2 = key_of(SC_KP_2),
    KEY_KP_3 = key_of(SC_KP_3),
    KEY_KP_4 = key_of(SC_KP_4),
    KEY_KP_5 = key_of(SC_KP_5),
    KEY_KP_6 = key_of(SC_KP_6),
    KEY_KP_9 = key_of(SC_KP_9),
    KEY_F1 = key_of(SC_F1),
    KEY_F4 = key_of(SC_F1 + 3),
    KEY_F5 = key_of(SC_F5),
    KEY_F6 = key_of(SC_F6),
    KEY_F7 = key_of(SC_F7),
    KEY_F8 = key_of(SC_F8),
    KEY_F9 = key_of(SC_F9),
    KEY_F10 = key_of(SC_F10),
    KEY_F11 = key_of(SC_F11),
    KEY_F12 = key_of(SC_F12),
    KEY_F13 = key_of(SC_F13),
    KEY_F15 = key_of(SC_F15),
};

// The movement keys the keyboard poller looks at, in order of preference.
// The 14th entry (keypad 8) is always skipped, as in the original.
constexpr int32_t k_preferred[28] = {
    SC_UP,    SC_W,    SC_DOWN, SC_S,  SC_LEFT, SC_A,     SC_RIGHT, SC_D,   SC_HOME, SC_Q,
    SC_END,   SC_E,    SC_KP_5, SC_KP_8, SC_KP_2, SC_KP_1, SC_KP_3, SC_KP_4, SC_KP_6, SC_X,
    SC_Z,     SC_C,    SC_J,    SC_K,  SC_L,    SC_M,     SC_COMMA, SC_PERIOD,
};

// Touch-zone actions 0-25 (the gamepad actions) in a game.
constexpr M11MenuInput k_zone_tokens[26] = {1,  2,  7,  8,  5,  6,  9,  10, 11, 12, 15, 16, 17,
                                            18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

// Title C Macintosh actions 1-21 to tokens.
constexpr M11MenuInput k_mac_action_tokens[22] = {0, 33, 34, 35, 36, 38, 31, 9, 7, 1,  8,
                                                  5, 2,  6,  39, 40, 41, 42, 30, 10, 9, 9};

// Own copy of the hooks, meaningful while s_qol_installed is set. Single function pointers in it
// may still be null, so callers test the flag and the pointer before a call.
M11QolHooks s_qol{};
bool s_qol_installed = false;

// The finger that pressed an on-screen control zone: its motion and release
// belong to the control, not to the game's gestures.
uint64_t s_overlay_finger_id = 0;
// The flag decides whether the id above counts, so no id value has to be reserved for "no finger".
// It is cleared by the finger's release or cancel, by a focus change and by the reset.
bool s_overlay_finger_active = false;

// Read on the first finger-down in a game and kept for the run.
M12TouchLayout s_touch_layout{};
// Clearing this makes the next touch that needs the layout read it again.
bool s_touch_layout_loaded = false;

// A null view counts as no game. Code below relies on that: once this is true, the view may be
// dereferenced without a test of its own.
bool game_running(const M11GameView *view) { return view && view->started; }

// Title C's Macintosh edition, whose translator below takes its keys.
bool is_tk2_mac(const M11GameView *view) {
    // The first test has to stay first, since it is what rules out a null view.
    return game_running(view) && view->kind == M11_GAME_KIND_TK2 &&
           view->tk2.edition == M11_TK2_EDITION_MACINTOSH;
}

uint32_t our_window_id() {
    // With no window the id is 0, and the pump then compares the window ids of events with 0.
    PLAT_Window *window = M11_Render_GetWindow();
    return window ? PLAT_GetWindowID(window) : 0;
}

// Fills both outputs even when it returns false, which it does if either side is zero or negative.
// Callers then drop the touch instead of scaling it by an unusable size.
bool window_size(int *w, int *h) {
    *w = M11_Render_GetWindowWidth();
    *h = M11_Render_GetWindowHeight();
    return *w > 0 && *h > 0;
}

// Finger positions are fractions of the window. Both ends are allowed, so 1.0 passes and scales to
// one pixel past the edge, which the callers handling a game's touch clamp afterwards. A NaN fails
// both comparisons and is refused.
bool normalised(float v) { return v >= 0.0f && v <= 1.0f; }

// Lets callers pass a null game_result when they don't want the outcome.
void set_result(int *game_result, int value) {
    if (game_result) *game_result = value;
}

// The event's stamp as a performance-counter value, for the motion-latency
// trace.
void note_latency(const M11GameView *view, const PLAT_Event &e) {
    // The event stamp is in nanoseconds and the counter runs at its own frequency, so the event's
    // age is found in nanoseconds, converted to ticks and taken off the present counter. At
    // 10,000,000 ticks a second, an event 2 ms old is 2,000,000 ns, hence 20,000 ticks back.
    if (!m11_host_title_ops(view)->traces_input_latency || !view->debug) return;
    // The two clocks are read back to back, as the conversion treats them as one and the same
    // moment.
    const uint64_t now_counter = PLAT_GetPerformanceCounter();
    const uint64_t now_ns = PLAT_GetTicksNS();
    // A stamp ahead of the clock gives age 0; the unsigned subtraction would otherwise wrap to a
    // huge age.
    const uint64_t age_ns = now_ns > e.timestamp_ns ? now_ns - e.timestamp_ns : 0;
    const long double age_counter =
        (long double)age_ns * (long double)PLAT_GetPerformanceFrequency() / 1000000000.0L;
    // Stops at 0 for the same reason when the age is larger than the counter itself.
    g_m11_debug_polled_event_counter =
        age_counter > (long double)now_counter ? 0 : now_counter - (uint64_t)age_counter;
    g_m11_debug_polled_at_counter = now_counter;
}

void ensure_touch_layout() {
    if (s_touch_layout_loaded) return;
    // The defaults go in first, so whatever the load leaves unset still has a value. The load's
    // result is not looked at: the flag is set either way and the load is not repeated until the
    // reset.
    M12_TouchLayout_SetDefaults(&s_touch_layout);
    M12_TouchLayout_Load(&s_touch_layout);
    s_touch_layout_loaded = true;
}

// The token of the on-screen control under a normalised point, 0 for none.
M11MenuInput touch_layout_input_at(float nx, float ny) {
    ensure_touch_layout();
    // Zones are laid out on a fixed reference grid, so a hit does not depend on the window's size.
    // A coordinate of 1.0 gives M12_TOUCH_REF_WIDTH, one past the last column, and is pulled back
    // by the clamps.
    int x = (int)(nx * (float)M12_TOUCH_REF_WIDTH);
    int y = (int)(ny * (float)M12_TOUCH_REF_HEIGHT);
    if (x > M12_TOUCH_REF_WIDTH - 1) x = M12_TOUCH_REF_WIDTH - 1;
    if (y > M12_TOUCH_REF_HEIGHT - 1) y = M12_TOUCH_REF_HEIGHT - 1;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    const int zone = M12_TouchLayout_HitTest(&s_touch_layout, x, y);
    // The index is checked before it is used on the zones array; a miss gives 0 and the touch goes
    // on to the game.
    if (zone < 0 || zone >= s_touch_layout.zone_count) return 0;
    const int32_t action = s_touch_layout.zones[zone].action;
    // The action indexes the 26 entries of k_zone_tokens: action 2 gives token 7 and action 10
    // gives 15. An action outside 0-25 counts as no control.
    return action >= 0 && action <= 25 ? k_zone_tokens[action] : 0;
}

// A window point as the game's source point, through the presented picture.
bool window_to_source_for_touch(const M11GameView *view, int wx, int wy, int *sx, int *sy) {
    // Two steps: window to framebuffer, then framebuffer to source. The outputs are written on
    // success and left alone when the first step refuses the point.
    int px = 0, py = 0;
    if (!M11_Render_MapWindowToFramebuffer(wx, wy, &px, &py)) return false;
    // With null outputs this call serves as a yes-or-no question. If the utility's Japanese frame
    // is up, the framebuffer point is used as it stands, without the presentation mapping.
    if (!M11_GameView_GetRqzFmtownsUtilityJapaneseFrame(view, nullptr, nullptr, nullptr)) {
        M11_MapPresentedGamePointToSourceForPresentation(view->presentation_mode, view->frame_width,
                                                         view->frame_height, &px, &py);
    }
    *sx = px;
    *sy = py;
    return true;
}

// The window mode full screen was entered from, and the window's size then
// when it was windowed, to go back to.
int s_mode_before_fullscreen = M11_WINDOW_MODE_WINDOWED;
// Both stay 0 when full screen was entered from a mode other than windowed, which tells
// toggle_fullscreen that there is no size to restore.
int s_windowed_width = 0;
int s_windowed_height = 0;

// F11 is a choice for this run: the launcher holds the new mode as a value
// of the run, so that applying its display settings does not undo the key
// and no save of the settings keeps it. Leaving full screen goes back to
// the mode the window had before, at its size then (not every video driver
// gives a window its size back by itself).
void toggle_fullscreen(M12StartupMenu *menu) {
    // The mode is taken from the window itself and not from the menu's stored value. A negative
    // answer means it could not be told, and nothing is changed.
    const int before = M11_Render_SyncWindowModeFromWindow();
    if (before < 0) return;
    if (before != M11_WINDOW_MODE_FULLSCREEN) {
        // This has to be noted before the toggle, because afterwards the window would report its
        // full-screen size. From a 1280x800 window, 1280 and 800 are kept and given back by the
        // second F11; from a maximised one, 0 and 0 are kept and the mode is set again instead.
        s_mode_before_fullscreen = before;
        s_windowed_width = before == M11_WINDOW_MODE_WINDOWED ? M11_Render_GetWindowWidth() : 0;
        s_windowed_height = before == M11_WINDOW_MODE_WINDOWED ? M11_Render_GetWindowHeight() : 0;
    }
    // A failed toggle leaves here, so the menu keeps the mode it had and no override is marked.
    if (M11_Render_ToggleFullscreen() != M11_RENDER_OK) return;
    if (before == M11_WINDOW_MODE_FULLSCREEN) {
        if (s_mode_before_fullscreen == M11_WINDOW_MODE_MAXIMIZED) {
            M11_Render_SetWindowMode(M11_WINDOW_MODE_MAXIMIZED);
        } else if (s_windowed_width > 0 && s_windowed_height > 0) {
            M11_Render_SetWindowSize(s_windowed_width, s_windowed_height);
        }
    }
    if (menu) {
        // Read back after the restore above, so the menu holds the mode the window really ended
        // in.
        menu->window_mode = M11_Render_GetWindowMode();
        menu->run_overrides.window_mode = 1;
    }
}

// F12 outside a game does nothing: the launcher has its own pictures.
void capture_user_screenshot(M11GameView *view, M12StartupMenu *menu) {
    if (!game_running(view)) return;
    m11_capture_user_screenshot(view, menu);
}

// The per-key rows of the common table. Returns false for a key not in the
// table (the pump goes on); true ends the pump with *token (0 when the key
// does not apply).
bool common_key(M11GameView *view, M12StartupMenu *menu, const PLAT_Event &e, int *game_result,
                M11MenuInput *token) {
    // Tokens for motion are 1, 2 and 5 to 8; the function keys mostly act at once and leave the
    // token 0. Those that change the picture in a game set game_result to 1, which gets the frame
    // redrawn although no token is returned.
    const bool in_game = game_running(view);
    const bool ctrl = (e.mod & PLAT_KMOD_CTRL) != 0;
    const bool shift = (e.mod & PLAT_KMOD_SHIFT) != 0;
    const int32_t k = e.key;
    *token = 0;
    // Returns true in the launcher too: the key is then consumed with token 0 and ends the poll
    // without effect.
    auto only_in_game = [&](M11MenuInput t) {
        *token = in_game ? t : 0;
        return true;
    };
    switch (k) {
    case KEY_TAB: *token = 12; return true;
    case KEY_RETURN: case KEY_KP_ENTER: *token = 9; return true;
    case KEY_ESCAPE: *token = 10; return true;
    case KEY_SPACE: *token = 11; return true;
    // Shift and a digit give 19 to 24 in a game, so Shift+3 is 19 + 2 = 21. A digit alone, or one
    // pressed in the launcher, is consumed with 0.
    case '1': case '2': case '3': case '4': case '5': case '6':
        *token = in_game && shift ? 19 + (M11MenuInput)(k - '1') : 0;
        return true;
    case 'a': case KEY_LEFT: case KEY_KP_1: *token = 5; return true;
    case 'c': return only_in_game(25);
    case 'd': case KEY_RIGHT: case KEY_KP_3: *token = 6; return true;
    case 'e': case KEY_END: case KEY_KP_6: *token = 8; return true;
    case 'g': return only_in_game(17);
    case 'i': return only_in_game(29);
    case 'l':
        if (in_game && s_qol_installed && s_qol.toggle_combat_log) {
            // The toggle happens inside the argument of this print. Taking the message out would
            // take the key's effect with it; the minimap and export keys below are built the same
            // way.
            std::fprintf(stderr, "QoL: combat log %s\n", s_qol.toggle_combat_log() ? "on" : "off");
            set_result(game_result, 1);
        }
        return true;
    case 'm': return only_in_game(28);
    case 'p': return only_in_game(18);
    case 'q': case KEY_HOME: case KEY_KP_4: *token = 7; return true;
    case 'r': return only_in_game(15);
    case 's':
        // Ctrl+S is the save disk in a game and the export in the
        // launcher's save browser, as its footer says.
        *token = ctrl ? 30 : 2;
        return true;
    case 'u': return only_in_game(27);
    case 'v': return only_in_game(26);
    case 'w': case KEY_UP: case KEY_KP_5: *token = 1; return true;
    case 'x': return only_in_game(16);
    case KEY_DOWN: case KEY_KP_2: *token = 2; return true;
    case KEY_F5:
        if (in_game) {
            // A title that reports its own quick save does without the messages on stderr and the
            // fallback text below.
            const bool own = m11_host_title_ops_for_kind(view->kind)->reports_own_quick_save;
            // The serial is taken before the save and compared after it, which shows whether the
            // save put an answer on the status line.
            const uint32_t status_before = view->status_serial;
            const int saved = M11_GameView_QuickSave(view);
            // The program's own key, which no game has words for: every
            // title answers it on the status line.
            if (view->status_serial != status_before) m11_show_host_status_answer(view);
            if (!own) {
                std::fputs(saved ? "SAVE: quicksave written\n" : "SAVE FAILED: quicksave rejected\n",
                           stderr);
                // A refusal the game view put into no words of its own (a
                // paused game) is still answered on the screen.
                if (!saved && view->status_serial == status_before)
                    m11_show_status_answer_text(view, "SAVE FAILED: quicksave rejected");
            }
            // Set after a refused save as well, since the refusal may have put words on the
            // screen.
            set_result(game_result, 1);
        }
        return true;
    case KEY_F6:
        // Works in the launcher as well, where there is no game frame to redraw and the result
        // stays 0. The hook returns the new percentage, printed both ways: 150 shows as "150%
        // (1.5x)".
        if (s_qol_installed && s_qol.cycle_speed_percent) {
            const int32_t percent = s_qol.cycle_speed_percent();
            std::fprintf(stderr, "QoL: game speed %d%% (%.1fx)\n", (int)percent,
                         (double)percent / 100.0);
            if (in_game) set_result(game_result, 1);
        }
        return true;
    case KEY_F7:
        if (in_game && s_qol_installed && s_qol.toggle_minimap) {
            std::fprintf(stderr, "QoL: minimap %s\n", s_qol.toggle_minimap() ? "on" : "off");
            set_result(game_result, 1);
        }
        return true;
    case KEY_F8:
        if (in_game && s_qol_installed && s_qol.export_current_level) {
            std::fprintf(stderr, "QoL: auto-map export %s\n",
                         s_qol.export_current_level(view) ? "ok" : "FAILED");
            set_result(game_result, 1);
        }
        return true;
    case KEY_F9:
        if (in_game) {
            const bool own = m11_host_title_ops_for_kind(view->kind)->reports_own_quick_save;
            // As for the quick save, the serial must be read before the load, so that a change can
            // be told from an old status message.
            const uint32_t status_before = view->status_serial;
            const int loaded = M11_GameView_QuickLoad(view);
            if (view->status_serial != status_before) m11_show_host_status_answer(view);
            if (loaded) {
                if (!own) std::fputs("LOAD: quicksave restored\n", stderr);
                set_result(game_result, 1);
            } else if (!own) {
                std::fputs("LOAD FAILED: quicksave rejected\n", stderr);
                if (view->status_serial == status_before)
                    m11_show_status_answer_text(view, "LOAD FAILED: quicksave rejected");
            }
        }
        return true;
    // Gives 37 in a game, the same token as Ctrl+H in route_key_down.
    case KEY_F10:
        *token = in_game ? 37 : 0;
        return true;
    case KEY_F11:
        // Runs with or without a game, and the menu may be null here.
        toggle_fullscreen(menu);
        return true;
    case KEY_F12:
        capture_user_screenshot(view, menu);
        return true;
    // False and a true with token 0 differ: after false the pump goes on to the next queued event
    // in the same poll, after true the poll ends.
    default:
        return false;
    }
}

// Launcher text field editing. True when the key was taken (the pump ends).
bool launcher_text_edit_key(M12StartupMenu *menu, const PLAT_Event &e, int *launcher_changed) {
    // Either Ctrl or the GUI key (Command on a Mac) pastes, whatever the platform.
    const bool ctrl_or_command = (e.mod & (PLAT_KMOD_CTRL | PLAT_KMOD_GUI)) != 0;
    bool changed = true;
    if (e.key == 'v' && ctrl_or_command) {
        // The clipboard text is handed over to the caller, so it is freed here once the field has
        // consumed it. A null result pastes nothing, though the launcher is still marked as
        // changed.
        char *clip = PLAT_GetClipboardText();
        if (clip) {
            M12_StartupMenu_ConsumeTextInput(menu, clip);
            PLAT_free(clip);
        }
    } else if (e.key == KEY_BACKSPACE) {
        M12_StartupMenu_TextEditBackspace(menu);
    } else if (e.key == KEY_RETURN || e.key == KEY_KP_ENTER) {
        M12_StartupMenu_TextEditCommit(menu);
    } else if (e.key == KEY_ESCAPE) {
        M12_StartupMenu_TextEditCancel(menu);
    } else {
        // Other keys change nothing but are still taken by the return below, so a typed 'a' or 'q'
        // does not also steer the menu. The characters themselves come as text events through
        // handle_text.
        changed = false;
    }
    if (changed && launcher_changed) *launcher_changed = 1;
    return true;
}

// Key routing of one key-down. True ends the pump with *token.
bool route_key_down(M11GameView *view, M12StartupMenu *menu, int modern, const PLAT_Event &e,
                    int *game_result, int *launcher_changed, M11MenuInput *token) {
    // The order of the steps below is the priority of the keys: open text fields first, then the
    // keys a game must not lose, the Macintosh translator, the filter for repeats, the title's own
    // table with the configured bindings, the launcher's arrows and at last the common table.
    // Moving a step changes which meaning wins for a key that several tables know.
    const bool in_game = game_running(view);
    const bool ctrl = (e.mod & PLAT_KMOD_CTRL) != 0;
    const bool shift = (e.mod & PLAT_KMOD_SHIFT) != 0;
    *token = 0;

    // Text entry comes before the rest because letters, Enter and Escape would otherwise act as
    // commands while the player types.
    if (modern && menu && !in_game && M12_StartupMenu_TextEditActive(menu)) {
        return launcher_text_edit_key(menu, e, launcher_changed);
    }
    if (m11_tk1_rename_text_input_active(view)) {
        // The handler's return value becomes the game result, and the key is consumed even when
        // that value is 0.
        set_result(game_result, m11_tk1_rename_handle_keydown(view, e.key));
        return true;
    }
    if (in_game && M11_GameView_RqzFmtownsUtilityTextInputActive(view)) {
        m11_rqz_fmtowns_utility_handle_keydown(view, e.key, game_result);
        return true;
    }
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    if (in_game) {
        // Stands before the title's early_key hook, so no title can take this combination for
        // itself.
        if (e.key == 'h' && ctrl) {
            *token = 37;
            return true;
        }
        // The hook writes the token itself; a true with token 0 means the key was consumed without
        // one.
        if (ops->early_key && ops->early_key(view, &e, ctrl, token)) return true;
    }
    // Has to come before the translator on the next line, which would turn each repeat of a held
    // key into one more step. The first press is no repeat and passes.
    if (e.repeat && m11_tk2_mac_key_event_is_held_motion(view, &e)) return true;
    if (in_game && m11_tk2_mac_sdl_key_to_menu_input(view, &e, token)) return true;

    // Held motion supplies the repeats of movement keys; repeats of the turn
    // keys pass.
    if (in_game && e.repeat && m11_game_view_supports_held_motion_input(view)) {
        // Looks up what the key would do: the title's own repeat table or else the fixed one, and
        // then the configured bindings. With the fixed table a held W gives 1 and its repeat is
        // swallowed, while a held Q gives 7, lies outside 1-6 and goes on.
        M11MenuInput motion = ops->repeat_motion
                                  ? ops->repeat_motion(view, e.scancode)
                                  : M11_TK1V1_NavigationInputFromScancode(e.scancode);
        if (motion == 0) motion = m11_motion_input_from_scancode(e.scancode);
        if (motion >= 1 && motion <= 6) return true;
    }

    if (in_game) {
        // The title's table comes before the player's bindings, and both come before common_key,
        // which sees just the keys that neither of them knows.
        M11MenuInput t = ops->key_token ? ops->key_token(view, &e, ctrl, shift) : 0;
        if (!t) t = m11_motion_input_from_scancode(e.scancode);
        if (t) {
            *token = t;
            return true;
        }
    }

    if (menu && !in_game && !(modern && M12_StartupMenu_TextEditActive(menu))) {
        // Tried before common_key, which would turn Left and Right into 5 and 6. On views that
        // step sideways they become 3 and 4 here. The modifiers are passed as 0, so Shift or Ctrl
        // does not stop the step.
        const M11MenuInput arrow = M11_StartupHorizontalKeyInput(e.key, menu, 0, 0);
        if (arrow) {
            *token = arrow;
            return true;
        }
    }
    return common_key(view, menu, e, game_result, token);
}

// Lets a finger act as the modern launcher's pointer: touching down is a click, moving and lifting
// only place the pointer. The return value is false on every path, as a change is reported through
// launcher_changed and polling goes on.
bool handle_finger_without_game(M12StartupMenu *menu, int modern, const PLAT_Event &e,
                                int *launcher_changed) {
    // The library below has no finger-cancel event; a synthetic one is
    // simply ignored here, as a real one would be.
    if (!menu || !modern || e.type == PLAT_EVENT_FINGER_CANCELED) return false;
    int w, h;
    if (!normalised(e.x) || !normalised(e.y) || !window_size(&w, &h)) return false;
    int lx = 0, ly = 0;
    // The fraction is scaled to window pixels first, so 0.5 in a window 1280 wide is 640, and then
    // mapped into the framebuffer. A point the mapping refuses is dropped.
    if (!M11_Render_MapWindowToFramebuffer((int)(e.x * (float)w), (int)(e.y * (float)h), &lx, &ly)) {
        return false;
    }
    const int clicked = e.type == PLAT_EVENT_FINGER_DOWN ? 1 : 0;
    if (M12_ModernMenu_HandlePointer(menu, lx, ly, clicked, nullptr) && launcher_changed) {
        *launcher_changed = 1;
    }
    return false;
}

// Touch in a game. True ends the pump with *token.
bool handle_finger_in_game(M11GameView *view, const PLAT_Event &e, int *game_result,
                           M11MenuInput *token) {
    *token = 0;
    // Keeps a finger that pressed a control away from the game until it is lifted or cancelled.
    // Other fingers pass this test and can still make gestures meanwhile.
    if (s_overlay_finger_active && e.finger_id == s_overlay_finger_id) {
        if (e.type == PLAT_EVENT_FINGER_UP || e.type == PLAT_EVENT_FINGER_CANCELED) {
            s_overlay_finger_active = false;
        }
        return false;
    }
    if (e.type == PLAT_EVENT_FINGER_DOWN && normalised(e.x) && normalised(e.y)) {
        // Controls lie above the game: a hit returns its token before the game hears of the touch.
        // A miss falls through and the same touch starts a gesture.
        const M11MenuInput zone_token = touch_layout_input_at(e.x, e.y);
        if (zone_token) {
            // Remembered at the press, so the test at the top of this function recognises the
            // finger's later motion and release.
            s_overlay_finger_id = e.finger_id;
            s_overlay_finger_active = true;
            *token = zone_token;
            return true;
        }
    }
    if (e.type == PLAT_EVENT_FINGER_CANCELED) {
        // The library below never sends a cancel of its own; a synthetic one
        // reaches the game as phase 4 at (0, 0) and polling goes on.
        M11_GameView_HandleTouchEvent(view, 4, 0, 0, PLAT_GetTicks());
        return false;
    }
    // From here on the outcome is a game result and not a token, so without a place to put it the
    // touch is dropped.
    if (!game_result) return false;
    // Phase 1 is a touch down, 2 a motion and 3 a release; 4 is the cancel handled above.
    const int phase = e.type == PLAT_EVENT_FINGER_DOWN ? 1 : e.type == PLAT_EVENT_FINGER_MOTION ? 2 : 3;
    int w, h;
    if (!normalised(e.x) || !normalised(e.y) || !window_size(&w, &h)) return false;
    int wx = (int)(e.x * (float)w);
    int wy = (int)(e.y * (float)h);
    // In a window 1280 wide, x = 1.0 gives 1280, while the last pixel is 1279.
    if (wx > w - 1) wx = w - 1;
    if (wy > h - 1) wy = h - 1;
    int sx = 0, sy = 0;
    if (!window_to_source_for_touch(view, wx, wy, &sx, &sy)) return false;
    const int result = M11_GameView_HandleTouchEvent(view, phase, sx, sy, PLAT_GetTicks());
    // A non-zero result ends the poll with token 0. A zero leaves *game_result as it was, so a
    // value set earlier in the same poll survives.
    if (result != 0) {
        *game_result = result;
        return true;
    }
    return false;
}

// Mouse motion in a game. True ends the pump.
bool handle_mouse_motion_in_game(M11GameView *view, const PLAT_Event &e, int *game_result) {
    if (!game_result) return false;
    int sx = 0, sy = 0;
    if (!m11_map_window_pointer_to_game_source(view, (int)e.x, (int)e.y, &sx, &sy)) return false;
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    // The title may take the motion in source coordinates before the common handling does. It then
    // writes game_result itself and the poll ends.
    if (ops->pointer_motion && ops->pointer_motion(view, sx, sy, game_result)) return true;
    const int result = M11_GameView_HandlePointerMove(view, sx, sy);
    *game_result = result;
    return result != 0;
}

// Mouse button press in a game. True ends the pump.
bool handle_mouse_down_in_game(M11GameView *view, const PLAT_Event &e, int *game_result) {
    const int button = e.button;
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    // The hook gives two answers: its return value says whether it dealt with the press, and ends
    // whether the poll stops there. A press it handles without setting ends is consumed and
    // polling goes on.
    int ends = 0;
    if (ops->pointer_down && ops->pointer_down(view, &e, game_result, &ends)) return ends != 0;
    int sx = 0, sy = 0;
    const bool right = button == PLAT_BUTTON_RIGHT;
    // The right button is mask 1 and any other button is 2, so a middle press, which the caller
    // lets through, counts as a left one.
    const uint32_t mask = right ? 1u : 2u;
    // Read before the press is dispatched, because the press itself may change the leader and the
    // trace shows the one from before. It is -1 without a view.
    const int leader_before = view ? view->world.party.leader : -1;
    if (!m11_map_window_pointer_to_game_source(view, (int)e.x, (int)e.y, &sx, &sy)) {
        // Presses outside the picture are traced too, with 0 in the place where the call further
        // down passes 1 for a mapped point.
        m11_debug_pointer_dispatch(view, right ? "down-right" : "down-left", (int)e.x, (int)e.y,
                                   0, 0, 0, mask, leader_before, 0);
        return false;
    }
    const int result = M11_GameView_HandlePointerButton(view, sx, sy, (int)mask);
    m11_debug_pointer_dispatch(view, right ? "down-right" : "down-left", (int)e.x, (int)e.y, 1,
                               sx, sy, mask, leader_before, result);
    m11_debug_game_pointer(view, right ? "pointer-right" : "pointer-left", sx, sy, result);
    set_result(game_result, result);
    return result != 0;
}

// Mouse button release in a game. True ends the pump.
bool handle_mouse_up_in_game(M11GameView *view, const PLAT_Event &e, int *game_result) {
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    int ends = 0;
    if (ops->pointer_up && ops->pointer_up(view, &e, game_result, &ends)) return ends != 0;
    // The title's hook above sees the release of every button; the common handling takes the left
    // one alone.
    if (e.button != PLAT_BUTTON_LEFT) return false;
    int sx = 0, sy = 0;
    if (!m11_map_window_pointer_to_game_source(view, (int)e.x, (int)e.y, &sx, &sy)) return false;
    // The 2 is the mask the press handler uses for the left button, so a press and its release
    // match.
    const int result = M11_GameView_HandlePointerButtonRelease(view, sx, sy, 2);
    set_result(game_result, result);
    return result != 0;
}

// Serves both motion and left presses of the mouse in the launcher. With the older menu the
// pointer counts just in view 3 while options_flow is 0 or 1, or below.
void handle_launcher_pointer_event(M12StartupMenu *menu, int modern, const PLAT_Event &e,
                                   int *launcher_changed) {
    if (!menu) return;
    if (!modern && !(menu->view == 3 && menu->options_flow <= 1)) return;
    int lx = 0, ly = 0;
    if (!M11_Render_MapWindowToFramebuffer((int)e.x, (int)e.y, &lx, &ly)) return;
    const int clicked = e.type == PLAT_EVENT_MOUSE_BUTTON_DOWN ? 1 : 0;
    // The handler stands first in the condition because it must run for motion as well, to follow
    // the pointer; launcher_changed is then set for clicks alone.
    if (m11_handle_launcher_pointer(menu, modern, lx, ly, clicked) && clicked && launcher_changed) {
        *launcher_changed = 1;
    }
}

// Text input. True ends the pump.
bool handle_text(M11GameView *view, M12StartupMenu *menu, int modern, const PLAT_Event &e,
                 int *game_result, int *launcher_changed) {
    // The text is offered in turn to the modern launcher, the rename panel and the utility, and
    // the first to take it ends the poll. The launcher is left out while a game runs.
    if (!game_running(view) && menu && modern && M12_StartupMenu_ConsumeTextInput(menu, e.text)) {
        if (launcher_changed) *launcher_changed = 1;
        return true;
    }
    if (m11_tk1_rename_consume_text_input(view, e.text, game_result)) return true;
    return m11_rqz_fmtowns_utility_consume_text_input(view, e.text, game_result) != 0;
}

}  // namespace

// The struct is copied, so the caller need not keep it, but the functions it points to must stay
// callable. Null removes the hooks and clears the copy.
void m11_set_qol_hooks(const M11QolHooks *hooks) {
    s_qol = hooks ? *hooks : M11QolHooks{};
    s_qol_installed = hooks != nullptr;
}

// Without a hook the speed is 100, that is, unchanged.
int32_t m11_qol_speed_percent(void) {
    return s_qol_installed && s_qol.get_speed_percent ? s_qol.get_speed_percent() : 100;
}

// Points at this file's own copy, which the next m11_set_qol_hooks overwrites. Null means that no
// hooks are installed.
const M11QolHooks *m11_qol_hooks(void) { return s_qol_installed ? &s_qol : nullptr; }

// Brings the touch and window-mode state back to its start values and has the touch layout read
// again at the next touch. The installed hooks are kept.
void m11_event_pump_reset(void) {
    s_overlay_finger_active = false;
    s_overlay_finger_id = 0;
    s_touch_layout_loaded = false;
    s_touch_layout = M12TouchLayout{};
    s_mode_before_fullscreen = M11_WINDOW_MODE_WINDOWED;
    s_windowed_width = 0;
    s_windowed_height = 0;
}

// Handles queued events until one of them ends the poll; those behind it stay in the queue for the
// next call. A return of 0 is therefore no proof of an empty queue: the caller has to look at
// game_result, launcher_changed and quit as well.
M11MenuInput m11_poll_menu_input(M11GameView *view, M12StartupMenu *menu,
                                 const M12GamepadMap *map, M12GamepadStatus *status,
                                 int modern, int *game_result, int32_t *quit,
                                 int *launcher_changed) {
    // The outputs are cleared first, so what the caller finds in them comes from this poll. quit
    // is the exception: it is set to 1 on a request and not cleared here.
    set_result(game_result, 0);
    if (launcher_changed) *launcher_changed = 0;
    g_m11_debug_polled_event_counter = 0;
    g_m11_debug_polled_at_counter = 0;
    const uint32_t window_id = our_window_id();
    PLAT_Event e;
    while (PLAT_PollEvent(&e)) {
        // Worked out anew for each event, so it follows a change that an earlier event of the same
        // poll made to the view.
        const bool in_game = game_running(view);
        note_latency(view, e);
        // This first switch takes what must work while a game is paused for lost focus. If the
        // focus-gained event stood behind the pause check below, m11_sync_focus_pause would not
        // hear of it and the pause would stay.
        switch (e.type) {
        case PLAT_EVENT_QUIT:
            if (quit) *quit = 1;
            return 0;
        case PLAT_EVENT_WINDOW_CLOSE_REQUESTED:
            // A close request for some other window is passed over.
            if (e.window_id == window_id) {
                if (quit) *quit = 1;
                return 0;
            }
            continue;
        case PLAT_EVENT_WINDOW_FOCUS_GAINED:
        case PLAT_EVENT_WINDOW_FOCUS_LOST:
            // The release of a held button may go to another window once the focus is gone, so the
            // held flag is dropped here. The on-screen control's finger is let go further down for
            // the same reason.
            if (e.type == PLAT_EVENT_WINDOW_FOCUS_LOST && view) view->veskar.button_ii_held = 0;
            m11_sync_focus_pause(view, menu, e.type == PLAT_EVENT_WINDOW_FOCUS_GAINED ? 1 : 0);
            s_overlay_finger_active = false;
            continue;
        case PLAT_EVENT_WINDOW_RESIZED:
        case PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
            if (e.window_id != window_id) continue;
            // The last argument tells the two events apart: 1 for a size in pixels, 0 for one in
            // window units. The two differ on high-density displays.
            M11_Render_HandleWindowSizeEvent(e.data1, e.data2,
                                             e.type == PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED ? 1 : 0);
            // The launcher's window size stays the saved one: what the
            // window measures now may be full screen, a maximised window or
            // this run's --width (the run driver saves a size the player
            // dragged the window to when the run ends).
            if (menu) M11_ApplyStartupMenuRuntime(menu);
            // Gets the game frame redrawn at the new size without ending the poll.
            if (in_game) set_result(game_result, 1);
            continue;
        case PLAT_EVENT_GAMEPAD_ADDED:
        case PLAT_EVENT_GAMEPAD_REMOVED:
            if (status) M12_GamepadStatus_Update(status);
            continue;
        default:
            break;
        }
        // A game paused for the lost focus takes nothing else.
        if (view && (view->pause_reasons & M11_PAUSE_FOCUS_LOST)) continue;

        // Here a continue goes on to the next queued event and a return ends the poll. Events
        // reach this switch unless the game is paused for lost focus.
        switch (e.type) {
        case PLAT_EVENT_GAMEPAD_AXIS: {
            if (!map || !map->enabled) continue;
            const M12GamepadAxisConfig *cfg = M12_GamepadMap_GetAxisConfig(map, e.axis);
            const int32_t value = M12_GamepadAxis_Process(cfg, e.value);
            // The raw position goes through the axis settings first and becomes a token
            // afterwards. An axis with no settings has role 0. A position that gives no token lets
            // the poll go on.
            const M11MenuInput t =
                M11_GamepadAxisToMenuInput(e.axis, cfg ? cfg->role : 0, value, in_game ? 1 : 0);
            if (t) return t;
            continue;
        }
        case PLAT_EVENT_GAMEPAD_BUTTON_DOWN: {
            if (!map || !map->enabled) continue;
            const int action = M12_GamepadMap_ActionForButton(map, e.button);
            if (action == M12_GAMEPAD_ACTION_NONE) continue;
            const M11MenuInput t = M11_GamepadActionToMenuInput(action, in_game ? 1 : 0);
            if (t) return t;
            continue;
        }
        case PLAT_EVENT_FINGER_DOWN:
        case PLAT_EVENT_FINGER_UP:
        case PLAT_EVENT_FINGER_MOTION:
        case PLAT_EVENT_FINGER_CANCELED: {
            if (!in_game) {
                // The return value is of no use here, as the function reports through
                // launcher_changed.
                handle_finger_without_game(menu, modern, e, launcher_changed);
                continue;
            }
            M11MenuInput t = 0;
            if (handle_finger_in_game(view, e, game_result, &t)) return t;
            continue;
        }
        case PLAT_EVENT_MOUSE_MOTION:
            if (in_game) {
                if (handle_mouse_motion_in_game(view, e, game_result)) return 0;
            } else {
                handle_launcher_pointer_event(menu, modern, e, launcher_changed);
            }
            continue;
        case PLAT_EVENT_MOUSE_BUTTON_DOWN:
            // The range from left to right takes in the middle button, which
            // handle_mouse_down_in_game treats as a left press. The launcher reacts to the left
            // button alone.
            if (in_game && e.button >= PLAT_BUTTON_LEFT && e.button <= PLAT_BUTTON_RIGHT) {
                if (handle_mouse_down_in_game(view, e, game_result)) return 0;
            } else if (!in_game && e.button == PLAT_BUTTON_LEFT) {
                handle_launcher_pointer_event(menu, modern, e, launcher_changed);
            }
            continue;
        case PLAT_EVENT_MOUSE_BUTTON_UP:
            if (in_game && handle_mouse_up_in_game(view, e, game_result)) return 0;
            continue;
        case PLAT_EVENT_TEXT_INPUT:
            if (handle_text(view, menu, modern, e, game_result, launcher_changed)) return 0;
            continue;
        case PLAT_EVENT_KEY_DOWN: {
            M11MenuInput t = 0;
            // t may be 0 here, which means the key was consumed, with its effect, if it had one,
            // already in the other outputs.
            if (route_key_down(view, menu, modern, e, game_result, launcher_changed, &t)) return t;
            continue;
        }
        default:
            continue;
        }
    }
    // The queue ran empty. game_result or launcher_changed may still be set, for instance by a
    // resize in a game or a finger moved over the launcher.
    return 0;
}

// The player's bindings are asked first and the keypad serves as a fixed fallback, so a keypad key
// bound to a motion keeps that binding. Action 2 gives token 7 through the table; keypad 2, if
// unbound, gives 2. 0 means no motion.
M11MenuInput m11_motion_input_from_scancode(int32_t scancode) {
    static constexpr M11MenuInput k_action_tokens[6] = {1, 2, 7, 8, 5, 6};
    const int32_t action = M11_Input_ActionForScancode(scancode);
    if (action >= 0 && action <= 5) return k_action_tokens[action];
    switch (scancode) {
    case SC_KP_1: return 5;
    case SC_KP_2: return 2;
    case SC_KP_3: return 6;
    case SC_KP_4: return 7;
    case SC_KP_5: return 1;
    case SC_KP_6: return 8;
    default: return 0;
    }
}

// A fixed table that ignores the player's bindings. It goes by scancode, the key's place on the
// keyboard, so the key where a US layout has W gives 1 whatever letter is printed on it.
// common_key goes by key code and follows the layout instead.
M11MenuInput M11_TK1V1_NavigationInputFromScancode(int32_t scancode) {
    switch (scancode) {
    case SC_A: case SC_LEFT: case SC_KP_1: return 5;
    case SC_D: case SC_RIGHT: case SC_KP_3: return 6;
    case SC_E: case SC_END: case SC_KP_6: return 8;
    case SC_Q: case SC_HOME: case SC_KP_4: return 7;
    case SC_S: case SC_DOWN: case SC_KP_2: return 2;
    case SC_W: case SC_UP: case SC_KP_5: return 1;
    default: return 0;
    }
}

// Returns 1 with a token for Escape, Ctrl+S and the digits 1 to 4 without Shift, where 3 gives 33
// + 2 = 35. Otherwise it returns 0 and leaves token_out alone. A digit with Shift is refused, as
// Shift has its own meaning for digits in common_key.
int m11_tk1_sdl_key_to_menu_input(int32_t key, int ctrl_held, int shift_held,
                                  M11MenuInput *token_out) {
    M11MenuInput t = 0;
    if (key == KEY_ESCAPE) {
        t = 10;
    } else if (key == 's' && ctrl_held) {
        t = 30;
    } else if (key >= '1' && key <= '4' && !shift_held) {
        t = 33 + (M11MenuInput)(key - '1');
    } else {
        return 0;
    }
    if (token_out) *token_out = t;
    return 1;
}

// Title B's key map gives Escape to the freeze, kept as the original had
// it, and no key to the way back; without this one a player could leave
// the game only by closing the window.
int m11_rqz_way_back_key(int32_t key, int shift_held) { return key == KEY_ESCAPE && shift_held ? 1 : 0; }

// Works in two steps: the key becomes an RQZ command, and that command with the Ctrl state becomes
// a token. The result is 0, with token_out untouched, when either step does not know its input.
int m11_rqz_sdl_key_to_menu_input(int32_t key, int ctrl_held, M11MenuInput *token_out) {
    int32_t command = 0;
    // Depends on both the key codes and the RQZ commands of F1 to F4 being consecutive: F3 is
    // RQZ_V1_KEYCMD_F1 + 2.
    if (key >= KEY_F1 && key <= KEY_F4) {
        command = RQZ_V1_KEYCMD_F1 + (key - KEY_F1);
    } else {
        switch (key) {
        case KEY_ESCAPE: command = RQZ_V1_KEYCMD_ESCAPE; break;
        case KEY_RETURN: command = RQZ_V1_KEYCMD_RETURN; break;
        case KEY_KP_ENTER: command = RQZ_V1_KEYCMD_KP_ENTER; break;
        case 's': command = RQZ_V1_KEYCMD_S; break;
        case KEY_INSERT: command = RQZ_V1_KEYCMD_INSERT; break;
        case KEY_UP: command = RQZ_V1_KEYCMD_UP; break;
        case KEY_HOME: command = RQZ_V1_KEYCMD_HOME; break;
        case KEY_LEFT: command = RQZ_V1_KEYCMD_LEFT; break;
        case KEY_DOWN: command = RQZ_V1_KEYCMD_DOWN; break;
        case KEY_RIGHT: command = RQZ_V1_KEYCMD_RIGHT; break;
        default: return 0;
        }
    }
    uint32_t t = 0;
    if (!RQZ_V1_KeyboardCommandToMenuInputPc34Compat(command, ctrl_held ? 1 : 0, &t)) return 0;
    if (token_out) *token_out = t;
    return 1;
}

// Says whether a key keeps its common meaning on the Macintosh edition;
// m11_tk2_mac_sdl_key_to_menu_input then declines it and later steps of the routing take it. A
// combination with the Command key is not shared and stays with the translator.
int m11_tk2_mac_key_is_shared(const M11GameView *view, const PLAT_Event *key_event) {
    if (!key_event || !is_tk2_mac(view) || (key_event->mod & PLAT_KMOD_GUI)) return 0;
    // Escape is the way back on every screen, the intro movie's and the
    // one after it too; the edition's own freeze key is the backtick.
    if (key_event->key == KEY_ESCAPE) return 1;
    // In the start area too: Space recruits there as on the FM Towns disc.
    if (!(view->tk2.in_game || view->tk2.preselection) || view->tk2.startup_credits) return 0;
    // Shift and a digit enter a rune, as on every edition.
    if (key_event->key >= '1' && key_event->key <= '6' && (key_event->mod & PLAT_KMOD_SHIFT)) return 1;
    // A letter missing from this list, such as 'x', goes to the Macintosh resolver first and
    // reaches the common table if that declines it.
    switch (key_event->key) {
    case 'w': case 'a': case 's': case 'd': case 'q': case 'e':
    case 'c': case 'g': case 'i': case 'p': case 'r': case 'u': case 'v':
    case KEY_UP: case KEY_DOWN: case KEY_LEFT: case KEY_RIGHT: case KEY_HOME: case KEY_END:
    case KEY_SPACE: case KEY_ESCAPE: case KEY_TAB:
        return 1;
    default: return 0;
    }
}

int m11_tk2_mac_sdl_key_to_menu_input(const M11GameView *view, const PLAT_Event *key_event,
                                      M11MenuInput *token_out) {
    if (!key_event || !is_tk2_mac(view)) return 0;
    // The keys every edition shares mean the same on this one.
    if (m11_tk2_mac_key_is_shared(view, key_event)) return 0;
    // The credits win over the preselection when both are set, and 0 stands for the remaining
    // states.
    const int32_t mode = view->tk2.startup_credits ? 2 : view->tk2.preselection ? 1 : 0;
    const int32_t k = key_event->key;
    // A key with no case below, such as a letter, goes to the resolver under its own key code.
    int32_t mac = k;
    switch (k) {
    case KEY_RETURN: mac = TK2_MAC_KEY_RETURN; break;
    case KEY_KP_ENTER: mac = TK2_MAC_KEY_KP_ENTER; break;
    case KEY_ESCAPE: mac = TK2_MAC_KEY_ESCAPE; break;
    case KEY_UP: mac = TK2_MAC_KEY_UP; break;
    case KEY_DOWN: mac = TK2_MAC_KEY_DOWN; break;
    case KEY_LEFT: mac = TK2_MAC_KEY_LEFT; break;
    case KEY_RIGHT: mac = TK2_MAC_KEY_RIGHT; break;
    case KEY_HOME: mac = TK2_MAC_KEY_HOME; break;
    case KEY_END: mac = TK2_MAC_KEY_END; break;
    case KEY_PAGEUP: mac = TK2_MAC_KEY_PAGEUP; break;
    case KEY_PAGEDOWN: mac = TK2_MAC_KEY_PAGEDOWN; break;
    case KEY_HELP: mac = TK2_MAC_KEY_HELP; break;
    case KEY_DELETE: mac = TK2_MAC_KEY_DELETE; break;
    default:
        // The keypad codes 1 to 9 are consecutive on both sides, so keypad 5 becomes
        // TK2_MAC_KEY_KP_1 + 4. The function keys in the next two tests are shifted in the same
        // way.
        if (k >= KEY_KP_1 && k <= KEY_KP_9) {
            mac = TK2_MAC_KEY_KP_1 + (k - KEY_KP_1);
        } else if (k >= KEY_F1 && k <= KEY_F4) {
            mac = TK2_MAC_KEY_F1 + (k - KEY_F1);
        } else if (k >= KEY_F13 && k <= KEY_F15) {
            mac = TK2_MAC_KEY_F13 + (k - KEY_F13);
        }
        break;
    }
    const int32_t command = (key_event->mod & PLAT_KMOD_GUI) ? 1 : 0;
    Tk2MacInput input{};
    if (!tk2_v1_mac_input_resolve(mac, command, mode, &input)) return 0;
    // Keeps the index inside k_mac_action_tokens, whose slot 0 is a filler. Command 9 gives token
    // 1 and command 12 gives token 2.
    if (input.command < 1 || input.command > 21) return 0;
    if (token_out) *token_out = k_mac_action_tokens[input.command];
    return 1;
}

// True for the repeat of a key that the translator turns into a token from 1 to 6. Shared keys
// give 0 here because the translator declines them; their repeats meet the held-motion filter in
// route_key_down instead. Tokens 7 and 8 are left to repeat.
int m11_tk2_mac_key_event_is_held_motion(const M11GameView *view, const PLAT_Event *key_event) {
    if (!key_event || key_event->type != PLAT_EVENT_KEY_DOWN || !key_event->repeat) return 0;
    M11MenuInput t = 0;
    if (!m11_tk2_mac_sdl_key_to_menu_input(view, key_event, &t)) return 0;
    return t >= 1 && t <= 6 ? 1 : 0;
}

// The hall's rename gate is on while a reincarnated candidate is renamed;
// the candidate word is the pending mirror candidate.
int m11_tk1_rename_text_input_active(const M11GameView *view) {
    if (!view) return 0;
    // The decision is left to the gate, which gets the running game, the rename flag and the
    // pending candidate; both rename handlers below ask this first.
    return tk1_v1_resurrection_rename_ui_gate_host_active_pc34(game_running(view) ? 1 : 0, view->mirror_rename_active,
                                                               view->mirror_candidate_pending);
}

// Applies the text byte by byte and stops at the first refused one, keeping what was applied
// before it. Two good letters and a refused byte thus set game_result to 1 but return 0, and
// handle_text then offers the text to the utility.
int m11_tk1_rename_consume_text_input(M11GameView *view, const char *text, int *game_result) {
    if (!text || !m11_tk1_rename_text_input_active(view)) return 0;
    int changed = 0;
    int taken = 1;
    // Read as unsigned, so a byte of a non-ASCII character arrives as 128 to 255 and not as a
    // negative number.
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
        Tk1V1RenameTextDecision d{};
        if (!tk1_v1_resurrection_rename_ui_gate_host_text_byte_decision_pc34(
                game_running(view) ? 1 : 0, view->mirror_rename_active, view->mirror_candidate_pending, *p, &d) ||
            !d.accepted) {
            taken = 0;
            break;
        }
        // An accepted byte need not alter the name; the redraw is asked for when at least one did.
        if (M11_GameView_ApplyMirrorCandidateRenameAscii(view, d.byte)) changed = 1;
    }
    // Letters applied before a refused byte are on the panel already, so
    // the frame is redrawn even when the text as a whole is not taken.
    if (changed) set_result(game_result, 1);
    return taken;
}

// The return value is the game result for the caller, not a sign that the key was taken:
// route_key_down consumes the key in either case.
int m11_tk1_rename_handle_keydown(M11GameView *view, int32_t key) {
    if (!m11_tk1_rename_text_input_active(view)) return 0;
    // Keys without a class of their own are still put to the gate as OTHER, and it decides whether
    // they do anything.
    int32_t key_class = TK1_V1_RENAME_KEY_OTHER;
    switch (key) {
    case KEY_BACKSPACE: key_class = TK1_V1_RENAME_KEY_BACKSPACE; break;
    case KEY_ESCAPE: key_class = TK1_V1_RENAME_KEY_ESCAPE; break;
    case KEY_RETURN: key_class = TK1_V1_RENAME_KEY_RETURN; break;
    case KEY_KP_ENTER: key_class = TK1_V1_RENAME_KEY_KEYPAD_ENTER; break;
    default: break;
    }
    Tk1V1RenameKeyDecision d{};
    // mirror_rename_gate goes in by address, so the gate can carry its state over from one key to
    // the next.
    if (!tk1_v1_resurrection_rename_ui_gate_host_keydown_route_pc34(game_running(view) ? 1 : 0,
                                                                    view->mirror_rename_active,
                                                                    view->mirror_candidate_pending,
                                                                    &view->mirror_rename_gate, key_class, &d))
        return 0;
    // A decision is either a character to add or a command for the rename; the character is looked
    // at first.
    if (d.is_text) return M11_GameView_ApplyMirrorCandidateRenameAscii(view, d.text_byte);
    if (d.is_command) return M11_GameView_ApplyMirrorCandidateRenameCommand(view, d.command);
    return 0;
}

// Returns 1 whenever the utility is waiting for text, even if the text changed nothing, so that it
// goes no further.
int m11_rqz_fmtowns_utility_consume_text_input(M11GameView *view, const char *text,
                                               int *game_result) {
    if (!text || !M11_GameView_RqzFmtownsUtilityTextInputActive(view)) return 0;
    const int result = M11_GameView_ConsumeRqzFmtownsUtilityTextInput(view, text);
    set_result(game_result, result);
    return 1;
}

int m11_rqz_fmtowns_utility_handle_keydown(M11GameView *view, int32_t key, int *game_result) {
    if (!M11_GameView_RqzFmtownsUtilityTextInputActive(view)) return 0;
    int code = 0;
    // Editing keys become codes 1 to 10, from Backspace to Page Down. Enter returns from inside
    // the switch, as it ends the entry instead of editing it. Other keys keep code 0 and leave
    // game_result alone.
    switch (key) {
    case KEY_BACKSPACE: code = 1; break;
    case KEY_ESCAPE: code = 2; break;
    case KEY_LEFT: code = 3; break;
    case KEY_RIGHT: code = 4; break;
    case KEY_HOME: code = 5; break;
    case KEY_END: code = 6; break;
    case KEY_UP: code = 7; break;
    case KEY_DOWN: code = 8; break;
    case KEY_PAGEUP: code = 9; break;
    case KEY_PAGEDOWN: code = 10; break;
    case KEY_RETURN:
    case KEY_KP_ENTER: set_result(game_result, M11_GameView_EndRqzFmtownsUtilityTextInput(view)); return 1;
    default: break;
    }
    // Every key is consumed while the utility waits for text.
    if (code) set_result(game_result, M11_GameView_HandleRqzFmtownsUtilityTextKey(view, code));
    return 1;
}

int m11_handle_launcher_pointer(M12StartupMenu *menu, int modern, int x, int y, int clicked) {
    if (!menu) return 0;
    if (!modern) return M12_LegacyMenu_HandleCompactCardPointer(menu, x, y, clicked);
    // The hit and the two values after it are there for the trace alone. They are taken before the
    // pointer is handled, because that can change the view and the selection.
    const M12ModernHit hit = M12_ModernMenu_HitTest(menu, x, y);
    const int32_t view_before = menu->view;
    const int32_t selected_before = menu->selected_entry;
    const int changed = M12_ModernMenu_HandlePointer(menu, x, y, clicked, nullptr);
    if (g_m11_debug_startup_detail) {
        std::fprintf(stderr,
                     "glimmerak: menu-pointer x=%d y=%d clicked=%d hit=%d index=%d view=%d->%d "
                     "selected=%d->%d changed=%d\n",
                     x, y, clicked, (int)hit.kind, (int)hit.index, (int)view_before,
                     (int)menu->view, (int)selected_before, (int)menu->selected_entry, changed);
    }
    return changed;
}

// Gives 3 for Left and 4 for Right on the listed views. On others, view 2 for one, it gives 0, and
// route_key_down passes the key to common_key, where Left is 5.
M11MenuInput M11_StartupHorizontalKeyInput(int32_t key, const M12StartupMenu *menu,
                                           int shift_held, int ctrl_held) {
    if (!menu || shift_held || ctrl_held) return 0;
    // The views whose left and right step something: the home page's
    // cards, settings tabs, game options, museum pages, changelog pages,
    // bestiary and item categories, the gallery's pictures.
    switch (menu->view) {
    case 0: case 1: case 3: case 4: case 8: case 13: case 15: case 20: break;
    default: return 0;
    }
    if (key == KEY_LEFT) return 3;
    if (key == KEY_RIGHT) return 4;
    return 0;
}

// Turns a window point into the source point the game's handlers expect. The outputs are left
// alone when the point cannot be mapped, and either may be null. Without a view, the framebuffer
// point is returned as it is.
int m11_map_window_pointer_to_game_source(const M11GameView *view, int window_x, int window_y,
                                          int *source_x, int *source_y) {
    int px = 0, py = 0;
    if (!M11_Render_MapWindowToFramebuffer(window_x, window_y, &px, &py)) return 0;
    if (view && !M11_GameView_GetRqzFmtownsUtilityJapaneseFrame(view, nullptr, nullptr, nullptr)) {
        // Kept apart from px and py, so that a refused control mapping leaves them fit for the
        // fallback below.
        int cx = 0, cy = 0;
        // With the graphics popup open the control mapping is skipped, and the point takes the
        // ordinary presentation mapping.
        if (!view->graphics_popup_open &&
            M11_GameView_MapVeskarPresentedControlPointToSource(view, px, py, &cx, &cy)) {
            px = cx;
            py = cy;
        } else {
            // Declined for V1 at 320x200, where the point already is a source
            // point.
            M11_MapPresentedGamePointToSourceForPresentation(view->presentation_mode,
                                                             view->frame_width, view->frame_height,
                                                             &px, &py);
        }
    }
    if (source_x) *source_x = px;
    if (source_y) *source_y = py;
    return 1;
}

int m11_game_view_supports_held_motion_input(const M11GameView *view) {
    if (!game_running(view)) return 0;
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    // A title without the hook has no held motion. route_key_down then lets the keyboard's own
    // repeats through, so the keys still repeat.
    return ops->supports_held_motion ? ops->supports_held_motion(view) : 0;
}

// Reads the live keyboard and leaves the choice to the function below. The state array belongs to
// the platform and is not freed here.
M11MenuInput m11_held_motion_input_from_keyboard(M11GameView *view, int *own_pace) {
    int length = 0;
    const uint8_t *state = PLAT_GetKeyboardState(&length);
    return m11_held_motion_input_from_keyboard_state(view, state, length, PLAT_GetModState(),
                                                     own_pace);
}

// Picks one token from the keys that are down, the earliest in k_preferred that has a meaning:
// with W and A both held, W comes first and the result is 1. Taking the state as an argument keeps
// the choice apart from the real keyboard.
M11MenuInput m11_held_motion_input_from_keyboard_state(M11GameView *view, const uint8_t *state,
                                                       int length, uint32_t mod, int *own_pace) {
    if (own_pace) *own_pace = 0;
    if (!view || !state || length <= 0) return 0;
    // A scancode beyond the array counts as not pressed, so a short state array is not read past
    // its end.
    auto pressed = [&](int32_t sc) { return sc >= 0 && sc < length && state[sc] != 0; };
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    if (ops->held_keys_first) {
        int done = 0;
        // done tells how far the title decided: 0 goes on to the common search, other values make
        // its token final, even a 0, and 2 also reports that the title sets its own pace.
        const M11MenuInput t = ops->held_keys_first(view, state, length, &done);
        if (done) {
            if (own_pace) *own_pace = done == 2 ? 1 : 0;
            return t;
        }
    }
    for (int i = 0; i < 28; ++i) {
        if (i == 13) continue;  // keypad 8
        const int32_t sc = k_preferred[i];
        if (!pressed(sc)) continue;
        M11MenuInput t = 0;
        int only_title = 0;
        // only_title keeps the bindings out of it for this key: a token is returned at once, and
        // without one the search moves to the next key.
        if (ops->held_key) t = ops->held_key(view, sc, mod, &only_title);
        if (only_title) {
            if (t) return t;
            continue;
        }
        if (!t) t = m11_motion_input_from_scancode(sc);
        if (t) return t;
    }
    return 0;
}

// Looks at the buttons first and then at the sticks, and returns the first token it finds, so a
// pressed D-pad wins over a tilted stick. Without a connected pad or an enabled map there is no
// motion.
M11MenuInput m11_held_motion_input_from_gamepad(M11GameView *view, M12GamepadStatus *status,
                                                const M12GamepadMap *map) {
    if (!status || !status->gamepad || !map || !map->enabled) return 0;
    const int in_game = game_running(view) ? 1 : 0;
    static constexpr int k_buttons[6] = {
        PLAT_GAMEPAD_BUTTON_DPAD_UP,   PLAT_GAMEPAD_BUTTON_DPAD_DOWN,
        PLAT_GAMEPAD_BUTTON_DPAD_LEFT, PLAT_GAMEPAD_BUTTON_DPAD_RIGHT,
        PLAT_GAMEPAD_BUTTON_LEFT_SHOULDER, PLAT_GAMEPAD_BUTTON_RIGHT_SHOULDER,
    };
    for (int button : k_buttons) {
        if (!PLAT_GetGamepadButton(status->gamepad, button)) continue;
        const int action = M12_GamepadMap_ActionForButton(map, button);
        if (action == M12_GAMEPAD_ACTION_NONE) continue;
        const M11MenuInput t = M11_GamepadActionToMenuInput(action, in_game);
        if (t) return t;
    }
    static constexpr int k_axes[3] = {PLAT_GAMEPAD_AXIS_LEFTY, PLAT_GAMEPAD_AXIS_LEFTX,
                                      PLAT_GAMEPAD_AXIS_RIGHTX};
    // The left stick's vertical axis is asked first, so on a diagonal that passes both axes'
    // settings its token wins.
    for (int axis : k_axes) {
        const M12GamepadAxisConfig *cfg = M12_GamepadMap_GetAxisConfig(map, axis);
        // The polled position runs through the same settings and conversion as the axis events in
        // m11_poll_menu_input, so the same position gives the same token on both ways.
        const int32_t value = M12_GamepadAxis_Process(cfg, PLAT_GetGamepadAxis(status->gamepad, axis));
        const M11MenuInput t = M11_GamepadAxisToMenuInput(axis, cfg ? cfg->role : 0, value, in_game);
        if (t) return t;
    }
    return 0;
}
