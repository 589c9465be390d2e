// Title C in the host's loops: its start-up screens' fixed rates, its
// Macintosh edition's keys, and the save and load outcomes it prints itself.
#include <cstdio>

#include "host/host_title_ops_m11.h"
#include "gameview/touch_gestures_m11.h"

namespace {

int tick_interval(const M11GameView *view, uint32_t p, uint32_t *base_ms, uint32_t *interval_ms) {
    (void)p;
    if (!view->tk2.startup_screens_active) {
        // The running game ticks every 55 ms at the player's speed.
        *base_ms = 5500;
        return 0;
    }
    *interval_ms = view->tk2.startup_code == 6 && view->tk2.title ? 20 : 16;
    return 1;
}

int draws_after_catchup(const M11GameView *view) {
    const M11GameViewTk2Startup &s = view->tk2;
    return s.startup_screens_active &&
                   (s.title || s.start_menu || s.screens.dos.state.active || s.mac_movie_active)
               ? 1
               : 0;
}

void trace_input(const M11GameView *view, uint32_t token, int result) {
    if (token != 10) return;
    std::fprintf(stderr, "glimmerak: input game=tk2 action=back result=%d startup-menu=%d frozen=%d\n",
                 result, (int)view->tk2.start_menu, (int)view->clock.frozen);
}

int pauses_on_focus_loss(const M11GameView *view) {
    (void)view;
    return 1;
}

// Title C gives a letter with Ctrl no meaning on the editions whose own
// keys are the shared ones: such a chord (another title's save-disk key
// among them) must not fall through to the letter's step or turn.
bool ctrl_letter_without_meaning(const M11GameView *view, int32_t key, uint32_t mod) {
    return view->tk2.edition != M11_TK2_EDITION_MACINTOSH && (mod & PLAT_KMOD_CTRL) != 0 && key >= 'a' &&
           key <= 'z';
}

int early_key(M11GameView *view, const PLAT_Event *e, int ctrl, M11MenuInput *token) {
    (void)ctrl;
    if (!ctrl_letter_without_meaning(view, e->key, e->mod)) return 0;
    *token = 0;
    return 1;
}

M11MenuInput held_key(M11GameView *view, int32_t scancode, uint32_t mod, int *only_title) {
    *only_title = 0;
    if (ctrl_letter_without_meaning(view, PLAT_GetKeyFromScancode(scancode, mod), mod)) {
        *only_title = 1;
        return 0;
    }
    if (view->tk2.edition != M11_TK2_EDITION_MACINTOSH) return 0;
    PLAT_Event e{};
    e.type = PLAT_EVENT_KEY_DOWN;
    e.scancode = scancode;
    e.mod = mod;
    e.key = PLAT_GetKeyFromScancode(scancode, mod);
    // The keys every edition shares are held as on every edition; the
    // Macintosh edition's own keys decide alone.
    if (m11_tk2_mac_key_is_shared(view, &e)) return 0;
    *only_title = 1;
    M11MenuInput t = 0;
    if (m11_tk2_mac_sdl_key_to_menu_input(view, &e, &t) &&
        (t == 1 || t == 2 || t == 5 || t == 6 || t == 7 || t == 8)) {
        return t;
    }
    return 0;
}

}  // namespace

const M11HostTitleOps g_m11_host_ops_tk2 = [] {
    M11HostTitleOps ops{};
    ops.tick_interval_ms = tick_interval;
    ops.draws_after_catchup = draws_after_catchup;
    ops.trace_input = trace_input;
    ops.pauses_on_focus_loss = pauses_on_focus_loss;
    ops.gesture_slot = GK_GESTURE_GAME_TK2;
    ops.options_slot = 2;
    ops.reports_own_quick_save = 1;
    ops.supports_held_motion = m11_host_held_motion_by_game_id;
    // The title's own rules say nothing of held keys; title A's step pace
    // (ten 20 ms vertical blanks from one step to the next) stands in.
    ops.held_motion_repeat_ms = M11_HELD_MOTION_REPEAT_MS;
    ops.held_key = held_key;
    ops.early_key = early_key;
    return ops;
}();
