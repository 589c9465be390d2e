// Title D in the host's loops: its 55 ms tick, its tick counter, its keys
// and mouse (the right button is the console pad's button II in the
// dungeon), and held motion only in the dungeon.
#include "host/debug_trace_m11.h"
#include "host/host_title_ops_m11.h"
#include "gameview/input_maps_m11.h"
#include "platform/platform_events.h"
#include "gameview/touch_gestures_m11.h"

namespace {

bool in_dungeon(const M11GameView *view) {
    return view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON && view->veskar.has_runtime;
}

// The title's deterministic tick runs at 18.2 Hz, about 55 ms: in the
// dungeon at the player's speed; the start-up screens, which only keep the
// CD audio going, at that rate whatever the speed.
int tick_interval(const M11GameView *view, uint32_t p, uint32_t *base_ms, uint32_t *interval_ms) {
    (void)p;
    if (in_dungeon(view)) {
        *base_ms = 5500;
        return 0;
    }
    *interval_ms = 55;
    return 1;
}

M11MenuInput repeat_motion(const M11GameView *view, int32_t scancode) {
    return M11_VeskarGameplayInputFromScancodeWithButtonII(scancode, view->veskar.button_ii_held);
}

M11MenuInput key_token(M11GameView *view, const PLAT_Event *e, int ctrl, int shift) {
    (void)ctrl;
    (void)shift;
    const int held = view->veskar.button_ii_held;
    M11MenuInput t = 0;
    if (in_dungeon(view)) {
        t = M11_VeskarGameplayInputFromScancodeWithButtonII(e->scancode, held);
        if (!t) t = M11_VeskarGameplayInputFromKeycodeWithButtonII(e->key, held);
    } else {
        t = M11_VeskarNavigationInputFromScancode(e->scancode);
        if (!t) t = M11_VeskarNavigationInputFromKeycode(e->key);
    }
    return t;
}

int supports_held_motion(const M11GameView *view) { return in_dungeon(view) ? 1 : 0; }

bool command_modifier(uint32_t mod) {
    return (mod & (PLAT_KMOD_CTRL | PLAT_KMOD_LALT | PLAT_KMOD_RALT | PLAT_KMOD_GUI)) != 0;
}

// In the dungeon every character key is title D's alone: one the title
// gives no meaning, or one pressed with a command modifier, does nothing,
// rather than falling through to the shared keys (where X is the stairs
// and Ctrl+S a save menu title D has not). Escape asks the way back; the
// keys that are no characters (arrows, keypad, function keys) take the
// usual path.
int early_key(M11GameView *view, const PLAT_Event *e, int ctrl, M11MenuInput *token) {
    if (!in_dungeon(view)) return 0;
    if (e->key == PLAT_KEY_ESCAPE) {
        *token = M12_MENU_INPUT_BACK;
        return 1;
    }
    if (e->key & PLAT_KEY_SCANCODE_MASK) return 0;
    *token = 0;
    if (ctrl || command_modifier(e->mod)) return 1;
    const M11MenuInput t = key_token(view, e, ctrl, 0);
    // Held motion supplies the repeats of the movement keys.
    if (e->repeat && t >= 1 && t <= 6) return 1;
    *token = t;
    return 1;
}

M11MenuInput held_keys_first(M11GameView *view, const uint8_t *state, int length, int *done) {
    *done = 1;
    // Ctrl+S and the like are no steps.
    if (command_modifier(PLAT_GetModState())) return 0;
    return M11_VeskarHeldMotionInputFromKeyboardState(state, length, view->veskar.button_ii_held);
}

int pointer_down(M11GameView *view, const PLAT_Event *e, int *game_result, int *ends) {
    *ends = 0;
    const int button = e->button;
    if (button == PLAT_BUTTON_RIGHT && !view->graphics_popup_open) {
        // The right button serves as the PC Engine's button II in the
        // dungeon.
        if (in_dungeon(view)) {
            view->veskar.button_ii_held = 1;
            return 1;
        }
        view->veskar.button_ii_held = 0;
    }
    if (M11_VeskarMouseButtonToInput(button) == 0) return 1;
    int sx = 0, sy = 0;
    if (!m11_map_window_pointer_to_game_source(view, (int)e->x, (int)e->y, &sx, &sy)) return 1;
    M11_GameView_HandlePointerMove(view, sx, sy);
    // The original titles' mouse-button masks: 2 left, 1 right.
    const int result =
        M11_GameView_HandlePointerButton(view, sx, sy, button == PLAT_BUTTON_LEFT ? 2 : 1);
    m11_debug_game_pointer(view, button == PLAT_BUTTON_LEFT ? "pointer-left" : "pointer-right", sx,
                           sy, result);
    if (game_result) *game_result = result;
    *ends = result != 0;
    return 1;
}

int pointer_up(M11GameView *view, const PLAT_Event *e, int *game_result, int *ends) {
    (void)game_result;
    *ends = 0;
    if (e->button != PLAT_BUTTON_RIGHT) return 0;
    view->veskar.button_ii_held = 0;
    return 1;
}

uint32_t input_clock(const M11GameView *view) { return view->veskar_tick; }

}  // namespace

const M11HostTitleOps g_m11_host_ops_veskar = [] {
    M11HostTitleOps ops{};
    ops.tick_interval_ms = tick_interval;
    // A tick is too short a pace for a held key (eighteen squares a
    // second); the title's rules give no repeat for a held pad, so title
    // A's step pace (ten 20 ms vertical blanks) stands in.
    ops.held_motion_repeat_ms = M11_HELD_MOTION_REPEAT_MS;
    ops.input_clock = input_clock;
    ops.gesture_slot = GK_GESTURE_GAME_VESKAR;
    ops.options_slot = 4;
    ops.repeat_motion = repeat_motion;
    ops.key_token = key_token;
    ops.early_key = early_key;
    ops.supports_held_motion = supports_held_motion;
    ops.held_keys_first = held_keys_first;
    ops.pointer_down = pointer_down;
    ops.pointer_up = pointer_up;
    return ops;
}();
