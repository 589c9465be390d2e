// Title B in the host's loops: its start-up's fixed rates and catch-up,
// its keyboard commands; and its hint oracle, which runs as a title of its
// own kind.
#include <cstring>

#include "host/host_title_ops_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "gameview/touch_gestures_m11.h"

namespace {

bool startup_running(const M11GameView *view) {
    return view->rqz.startup_active || view->rqz.title_animation;
}

// Past its start-up the game view runs one runtime tick an idle tick (the
// same test as its idle step).
bool game_running(const M11GameView *view) {
    const M11GameViewRqzStartup &rqz = view->rqz;
    return rqz.boot_profile && rqz.boot_profile->state == RQZ_BOOT_STATE_IN_GAME && rqz.runtime_entered &&
           !rqz.title_stage && !rqz.entrance_stage;
}

bool amiga(int32_t variant) { return variant == 5 || variant == 6 || variant == 11 || variant == 12; }

int tick_interval(const M11GameView *view, uint32_t p, uint32_t *base_ms, uint32_t *interval_ms) {
    (void)p;
    // The Amiga entrance is the start-up's last stage, its doors' steps
    // counted in the start-up's 20 ms idle steps (two a step, 32 steps),
    // whatever the speed.
    if (view->rqz.entrance_stage && view->rqz.boot_profile && amiga(view->rqz.variant)) {
        *interval_ms = 20;
        return 1;
    }
    if (!startup_running(view)) {
        // The runtime's own 55 ms tick, at the player's speed.
        if (game_running(view)) *base_ms = 5500;
        return 0;
    }
    // Title B's start-up runs at fixed rates whatever the speed.
    const int32_t phase = view->rqz.runtime_startup_phase;
    const int32_t variant = view->rqz.boot_profile ? view->rqz.variant : 0;
    if (!view->rqz.has_runtime && (variant == 3 || variant == 4 || variant == 5 || variant == 6 ||
                                   variant == 11 || variant == 12)) {
        // The Atari ST and Amiga start-ups of an edition the view started.
        *interval_ms = 20;
    } else if (!view->rqz.has_runtime && (variant == 9 || variant == 10) && view->rqz.fmtowns_title.active) {
        // The FM Towns title animation's clock counts 16 ms idle steps.
        *interval_ms = 16;
    } else if (!view->rqz.has_runtime) {
        *interval_ms = 14;
    } else if ((phase == 9 || phase == 10) && view->rqz.startup_pacing) {
        *interval_ms = 16;
    } else if (phase == 3 || phase == 4 || phase == 5 || phase == 6 || phase == 11 || phase == 12) {
        *interval_ms = 20;
    } else {
        *interval_ms = 14;
    }
    return 1;
}

int startup_catchup_phase(const M11GameView *view) {
    return view->rqz.startup_active && view->rqz.has_runtime &&
           (view->rqz.runtime_startup_phase == 3 || view->rqz.runtime_startup_phase == 4);
}

int draws_after_catchup(const M11GameView *view) { return startup_running(view) ? 1 : 0; }

int pauses_on_focus_loss(const M11GameView *view) {
    return std::strcmp(view->game_id, "rqz") == 0 ? 1 : 0;
}

int early_key(M11GameView *view, const PLAT_Event *e, int ctrl, M11MenuInput *token) {
    if (std::strcmp(view->game_id, "rqz") != 0) return 0;
    if (m11_rqz_way_back_key(e->key, (e->mod & PLAT_KMOD_SHIFT) != 0)) {
        *token = M12_MENU_INPUT_BACK;
        return 1;
    }
    return m11_rqz_sdl_key_to_menu_input(e->key, ctrl, token);
}

}  // namespace

const M11HostTitleOps g_m11_host_ops_rqz = [] {
    M11HostTitleOps ops{};
    ops.tick_interval_ms = tick_interval;
    ops.startup_catchup_phase = startup_catchup_phase;
    ops.draws_after_catchup = draws_after_catchup;
    ops.pauses_on_focus_loss = pauses_on_focus_loss;
    ops.gesture_slot = GK_GESTURE_GAME_RQZ;
    ops.options_slot = 1;
    ops.early_key = early_key;
    ops.supports_held_motion = m11_host_held_motion_by_game_id;
    // The title's own rules say nothing of held keys; title A's step pace
    // (ten 20 ms vertical blanks from one step to the next) stands in.
    ops.held_motion_repeat_ms = M11_HELD_MOTION_REPEAT_MS;
    return ops;
}();

// The hint oracle counts title B's frames and takes its keys, but has no
// start-up of its own, and shares title A's gesture and option slots. It has
// no clock to ask for frames, so its first screen is drawn unasked.
const M11HostTitleOps g_m11_host_ops_rqz_hint_oracle = [] {
    M11HostTitleOps ops{};
    ops.draws_first_frame_unasked = 1;
    ops.pauses_on_focus_loss = pauses_on_focus_loss;
    ops.gesture_slot = GK_GESTURE_GAME_TK1;
    ops.options_slot = 0;
    ops.early_key = early_key;
    ops.supports_held_motion = m11_host_held_motion_by_game_id;
    return ops;
}();
