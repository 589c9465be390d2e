// Title E in the host's loops: its frame counter, its keys, the keyboard
// pointer and the movement pad, and held motion while a level runs.
#include "host/host_title_ops_m11.h"
#include "gameview/input_maps_m11.h"
#include "gameview/touch_gestures_m11.h"
#include "gameview/zorva/zorva_bridge_m11.h"

namespace {

// Scancodes of the keyboard pointer's directions (SDL3 numbering).
enum : int32_t { SC_A = 4, SC_D = 7, SC_S = 22, SC_W = 26, SC_RIGHT = 79, SC_LEFT = 80,
                 SC_DOWN = 81, SC_UP = 82 };

bool on_dungeon_view(const M11GameView *view) {
    return view->zorva.screen_state == M11_ZORVA_SCREEN_DUNGEON;
}

// One tick is one frame of the console's 60 Hz display (its title's reveal
// and hold are counted in those frames): the running game at the player's
// speed, the start-up screens at that rate whatever the speed.
int tick_interval(const M11GameView *view, uint32_t p, uint32_t *base_ms, uint32_t *interval_ms) {
    (void)p;
    const M11GameViewZorvaGame &g = view->zorva_game;
    if (view->zorva.startup_screen || g.startup_active || g.save_select_active || g.champion_select_active) {
        *interval_ms = 17;
        return 1;
    }
    *base_ms = 1667;
    return 0;
}

M11MenuInput repeat_motion(const M11GameView *view, int32_t scancode) {
    (void)view;
    return M11_ZorvaMovementInputFromScancode(scancode);
}

M11MenuInput key_token(M11GameView *view, const PLAT_Event *e, int ctrl, int shift) {
    (void)ctrl;
    M11MenuInput t = 0;
    if (view->zorva.startup_screen) {
        t = M11_ZorvaStartupMenuInputFromScancode(e->scancode, view->zorva.startup_screen);
    }
    if (!t) t = M11_ZorvaLeaderInputFromScancode(e->scancode, shift);
    if (!t) t = M11_ZorvaPointerToggleInputFromScancode(e->scancode);
    if (!t && view->zorva.pointer_mode) t = M11_ZorvaPointerInputFromScancode(e->scancode);
    if (!t) t = M11_ZorvaMovementInputFromScancode(e->scancode);
    return t;
}

int supports_held_motion(const M11GameView *view) {
    return view->zorva.level_active && !view->zorva.startup_screen ? 1 : 0;
}

M11MenuInput held_keys_first(M11GameView *view, const uint8_t *state, int length, int *done) {
    *done = 0;
    if (!view->zorva.pointer_mode) return 0;
    auto pressed = [&](int32_t sc) { return sc >= 0 && sc < length && state[sc] != 0; };
    const M11MenuInput t = M11_ZorvaPointerInputFromDirections(
        pressed(SC_UP) || pressed(SC_W), pressed(SC_DOWN) || pressed(SC_S),
        pressed(SC_LEFT) || pressed(SC_A), pressed(SC_RIGHT) || pressed(SC_D));
    if (t) {
        // Every third call, so the pointer moves at a steady pace.
        const int32_t before = view->zorva.pointer_repeat++;
        *done = 2;
        return before % 3 == 0 ? t : 0;
    }
    view->zorva.pointer_repeat = 0;
    return 0;
}

M11MenuInput held_key(M11GameView *view, int32_t scancode, uint32_t mod, int *only_title) {
    (void)view;
    (void)mod;
    *only_title = 0;
    return M11_ZorvaMovementInputFromScancode(scancode);
}

int pointer_motion(M11GameView *view, int sx, int sy, int *game_result) {
    if (!view->zorva.pointer_mode || !on_dungeon_view(view)) return 0;
    const int *r = view->zorva.pointer_rect;
    const int bottom = r[3] < 200 ? r[3] : 200;
    if (sx < r[0] || sx >= r[2] || sy < r[1] || sy >= bottom) return 0;
    view->zorva.pointer_x = sx;
    view->zorva.pointer_y = sy;
    view->zorva.pointer_moved = 1;
    *game_result = 1;
    return 1;
}

int pointer_down(M11GameView *view, const PLAT_Event *e, int *game_result, int *ends) {
    *ends = 0;
    // The start-up screens (title, its menu, save and champion select)
    // take left presses through the game view's press routes.
    if (!on_dungeon_view(view)) return e->button == PLAT_BUTTON_LEFT ? 0 : 1;
    if (e->button != PLAT_BUTTON_LEFT || view->zorva.pointer_mode) return 1;
    int sx = 0, sy = 0;
    if (!m11_map_window_pointer_to_game_source(view, (int)e->x, (int)e->y, &sx, &sy)) return 1;
    const int *pad = view->zorva.pad_rect;
    const M11MenuInput pad_token = M11_ZorvaMovementPadInputAt(sx, sy, pad[0], pad[1], pad[2], pad[3]);
    if (!pad_token) return 1;
    const int result = M11_GameView_HandleInput(view, pad_token);
    if (game_result) *game_result = result;
    *ends = result != 0;
    return 1;
}

}  // namespace

const M11HostTitleOps g_m11_host_ops_zorva = [] {
    M11HostTitleOps ops{};
    ops.tick_interval_ms = tick_interval;
    ops.gesture_slot = GK_GESTURE_GAME_ZORVA;
    ops.options_slot = 3;
    ops.repeat_motion = repeat_motion;
    ops.key_token = key_token;
    ops.supports_held_motion = supports_held_motion;
    // Title A's source tick gate never opens for this title, so without a
    // pace of its own a held key would never repeat. The title's rules give
    // no repeat for a held pad; title A's step pace (ten 20 ms vertical
    // blanks from one step to the next) stands in.
    ops.held_motion_repeat_ms = M11_HELD_MOTION_REPEAT_MS;
    // Each command starts a move cooldown of the party's own (2 to 31
    // ticks by load); a held key waits it out rather than queueing steps.
    ops.held_motion_ready = m11_zorva_ready_for_command;
    ops.held_keys_first = held_keys_first;
    ops.held_key = held_key;
    ops.pointer_motion = pointer_motion;
    ops.pointer_down = pointer_down;
    return ops;
}();
