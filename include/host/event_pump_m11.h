// The event pump and input tokens: once per frame the main loop drains the
// platform's event queue here until it has one menu-input token for the
// launcher or the running game, or the queue is empty. On the way the
// host's own reactions happen on the spot: quit and window close, focus
// pause, window resize, gamepad hot-plug, text entry, pointer and touch
// forwarding, full screen, screenshots, quick save and load and the
// quality-of-life function keys. Events not handled before the first token
// stay queued for the next frame.
//
// Also here: the held-motion pollers, which read the current keyboard and
// gamepad state so that a held movement key keeps producing movement at the
// pace the loop asks for it, and the key translators of titles A, B and
// C's Macintosh edition.
//
// Tokens (M11MenuInput) are 0-48, 0 meaning none. Main thread only; the
// module state (the overlay finger, the touch layout) needs no lock.
#pragma once
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "shared/settings/gamepad_map_m12.h"
#include "platform/platform_events.h"
#include "gameview/qol_runtime_m11.h"
#include "launcher/model/startup_menu_m12.h"

typedef uint32_t M11MenuInput;

enum : uint32_t {
    M11_INPUT_NONE = 0,
    M11_INPUT_FORWARD = 1,
    M11_INPUT_BACKWARD = 2,
    M11_INPUT_LEFT = 3,
    M11_INPUT_RIGHT = 4,
    M11_INPUT_STRAFE_LEFT = 5,
    M11_INPUT_STRAFE_RIGHT = 6,
    M11_INPUT_TURN_LEFT = 7,
    M11_INPUT_TURN_RIGHT = 8,
    M11_INPUT_ACCEPT = 9,
    M11_INPUT_BACK = 10,
    M11_INPUT_ACTION = 11,
    M11_INPUT_CYCLE_CHAMPION = 12,
    M11_INPUT_VALUE_LEFT = 13,
    M11_INPUT_VALUE_RIGHT = 14,
    M11_INPUT_REST_TOGGLE = 15,
    M11_INPUT_USE_STAIRS = 16,
    M11_INPUT_PICKUP = 17,
    M11_INPUT_DROP = 18,
    M11_INPUT_SPELL_RUNE_1 = 19,  // runes 1-6 are 19-24
    M11_INPUT_SPELL_CAST = 25,
    M11_INPUT_SPELL_CLEAR = 26,
    M11_INPUT_USE_ITEM = 27,
    M11_INPUT_MAP_TOGGLE = 28,
    M11_INPUT_INVENTORY_TOGGLE = 29,
    M11_INPUT_SAVE = 30,
    M11_INPUT_FREEZE_TOGGLE = 31,
    M11_INPUT_DISK_MENU = 32,
    M11_INPUT_CHAMPION_1_INVENTORY = 33,  // champions 1-4 are 33-36
    M11_INPUT_GRAPHICS_POPUP = 37,
    M11_INPUT_LEADER_INVENTORY = 38,
    M11_INPUT_WALL_LEFT = 39,
    M11_INPUT_WALL_CENTER = 40,
    M11_INPUT_WALL_RIGHT = 41,
    M11_INPUT_OPEN_GAME = 42,
    M11_INPUT_ZORVA_POINTER_TOGGLE = 43,
    M11_INPUT_ZORVA_POINTER_UP_LEFT = 44,
    M11_INPUT_ZORVA_POINTER_UP_RIGHT = 45,
    M11_INPUT_ZORVA_POINTER_DOWN_LEFT = 46,
    M11_INPUT_ZORVA_POINTER_DOWN_RIGHT = 47,
    M11_INPUT_ZORVA_CYCLE_CHAMPION_PREVIOUS = 48,
    M11_INPUT_COUNT = 49,
};

// Installs (a copy of) the quality-of-life runtime's hooks (M11QolHooks,
// qol_runtime_m11.h); null removes them. The run driver installs them;
// without them the game runs at 100 % and the function keys do nothing.
void m11_set_qol_hooks(const M11QolHooks *hooks);
// The game speed in percent: the runtime's, 100 without it.
int32_t m11_qol_speed_percent(void);
const M11QolHooks *m11_qol_hooks(void);

// Performance-counter stamps of the last polled event of title A with
// --debug (when it was queued, and when it was taken), zeroed at every call
// of the pump.
extern uint64_t g_m11_debug_polled_event_counter;
extern uint64_t g_m11_debug_polled_at_counter;

// One call per frame. `game_result` (cleared at entry) receives what the
// game view answered for a pointer, touch or text event, or 1 when a host
// action asks for the game to be redrawn (the loop reads 1 redraw, 2 back
// to the launcher, 3 restart); `quit` is set to 1 on quit; `launcher_changed`
// (cleared at entry) is set when a launcher text edit, paste or pointer
// click changed the launcher. Every argument may be null.
M11MenuInput m11_poll_menu_input(M11GameView *view, M12StartupMenu *menu,
                                 const M12GamepadMap *map, M12GamepadStatus *status,
                                 int modern_launcher, int *game_result, int32_t *quit,
                                 int *launcher_changed);

// Held motion, asked for by the loop when no event gave a token and the
// game is ready for input. own_pace (may be null) is set to 1 when the
// title's own held keys answered at a pace of their own (title E's keyboard
// pointer: every third poll), which a repeat pace must not slow further.
M11MenuInput m11_held_motion_input_from_keyboard(M11GameView *view, int *own_pace);
// The same over a given keyboard state (entries indexed by scancode) and
// modifiers.
M11MenuInput m11_held_motion_input_from_keyboard_state(M11GameView *view, const uint8_t *state,
                                                       int length, uint32_t mod, int *own_pace);
M11MenuInput m11_held_motion_input_from_gamepad(M11GameView *view, M12GamepadStatus *status,
                                                const M12GamepadMap *map);
// 1 when the running title takes polled motion.
int m11_game_view_supports_held_motion_input(const M11GameView *view);

// Scancode to movement: the key bindings' actions 0-5 give 1, 2, 7, 8, 5,
// 6; otherwise keypad 1-6 give 5, 2, 6, 7, 1, 8; otherwise 0.
M11MenuInput m11_motion_input_from_scancode(int32_t scancode);
// Title A's navigation keys: A, LEFT, KP_1 5; D, RIGHT, KP_3 6; E, END,
// KP_6 8; Q, HOME, KP_4 7; S, DOWN, KP_2 2; W, UP, KP_5 1.
M11MenuInput M11_TK1V1_NavigationInputFromScancode(int32_t scancode);

// Key translators; 1 when a token was written.
int m11_tk1_sdl_key_to_menu_input(int32_t key, int ctrl_held, int shift_held,
                                  M11MenuInput *token_out);
int m11_rqz_sdl_key_to_menu_input(int32_t key, int ctrl_held, M11MenuInput *token_out);
// Whether the key is title B's way back to the launcher: Shift+Escape, as
// its own key map keeps plain Escape for freezing the game.
int m11_rqz_way_back_key(int32_t key, int shift_held);
// The Macintosh edition's own keyboard table (its start-up screens, and in
// the running game every key the other editions do not share); 0 for a
// key it leaves to the shared key map.
int m11_tk2_mac_sdl_key_to_menu_input(const M11GameView *view, const PLAT_Event *key_event,
                                      M11MenuInput *token_out);
// 1 for a key that the running Macintosh game takes as every edition does
// (the movement, turn, action, spell, hand, rest, inventory and way-back
// keys the other editions answer): its own table then gives it no meaning
// of its own. Keys with the command key held keep the edition's meaning.
int m11_tk2_mac_key_is_shared(const M11GameView *view, const PLAT_Event *key_event);
// 1 for an auto-repeated key-down of a running title C Macintosh game that
// the Macintosh translator maps to a token 1-6.
int m11_tk2_mac_key_event_is_held_motion(const M11GameView *view, const PLAT_Event *key_event);

// Title A's hall-of-champions rename and title B's FM Towns utility text
// entry.
// 1 while a running game renames a reincarnated mirror candidate.
int m11_tk1_rename_text_input_active(const M11GameView *view);
// Typed text, byte by byte, to the rename; 1 when every byte was taken (a
// non-ASCII byte stops it with 0). The game result is 1 when the name or
// title changed.
int m11_tk1_rename_consume_text_input(M11GameView *view, const char *text, int *game_result);
// Backspace and Escape step back, Return and keypad Enter end the name or
// accept the title; 1 when the rename panel changed.
int m11_tk1_rename_handle_keydown(M11GameView *view, int32_t key);
int m11_rqz_fmtowns_utility_consume_text_input(M11GameView *view, const char *text,
                                               int *game_result);
int m11_rqz_fmtowns_utility_handle_keydown(M11GameView *view, int32_t key, int *game_result);

// A launcher pointer event at a point of the launcher picture; 1 when the
// launcher changed. With the start-up detail switch the hit is logged.
int m11_handle_launcher_pointer(M12StartupMenu *menu, int modern_launcher, int x, int y,
                                int clicked);
// 3 for LEFT and 4 for RIGHT on the launcher's views that step sideways
// (1, 3, 4, 8, 13, 15, 20) without Shift or Ctrl; else 0.
M11MenuInput M11_StartupHorizontalKeyInput(int32_t key, const M12StartupMenu *menu,
                                           int shift_held, int ctrl_held);

// A window point to the 320x200 source picture of the running game: 1 when
// the point falls on the presented game picture.
int m11_map_window_pointer_to_game_source(const M11GameView *view, int window_x, int window_y,
                                          int *source_x, int *source_y);

// Forgets the overlay finger and the touch layout read for the game's touch
// controls (a new run, or tests).
void m11_event_pump_reset(void);
