// Title A in the host's loops: its V-blank or PC-timer pacing, its keys and
// the motion-latency trace.
#include <cstring>

#include "host/host_title_ops_m11.h"
#include "gameview/input_maps_m11.h"
#include "gameview/touch_gestures_m11.h"
#include "tk1/world/tk1_input_queue.h"

namespace {

// Returning 1 means interval_ms is final; 0 leaves it unwritten and lets the caller work from
// base_ms.
int tick_interval(const M11GameView *view, uint32_t p, uint32_t *base_ms, uint32_t *interval_ms) {
    if (std::strcmp(view->game_id, "tk1") != 0) return 0;
    const Tk1V1VBlankTiming &t = view->tk1_vblank;
    const uint32_t gv = (uint32_t)((int32_t)t.move_gate * (int32_t)t.ms_per_vblank);
    // The speed p is a percentage and must not be zero. Adding p / 2 rounds to the nearest
    // millisecond: a gate of 200 ms at p = 150 gives 20075 / 150 = 133. A zero gate falls through,
    // so no zero interval comes from it.
    if (view->tk1_source_timing && gv != 0) {
        *interval_ms = (gv * 100u + p / 2u) / p;
        return 1;
    }
    if (t.pc_timer_mode) *base_ms = 22000;
    return 0;
}

int pauses_on_focus_loss(const M11GameView *view) {
    return TK1_V1_InputSourceIsActivePc34Compat(view->started, view->game_id);
}

M11MenuInput key_token(M11GameView *view, const PLAT_Event *e, int ctrl, int shift) {
    if (!TK1_V1_InputSourceIsActivePc34Compat(view->started, view->game_id)) return 0;
    M11MenuInput t = 0;
    // A failed mapping clears whatever was written to t, so the scancode lookup below still gets
    // its turn.
    if (!m11_tk1_sdl_key_to_menu_input(e->key, ctrl, shift, &t)) t = 0;
    if (!t) t = M11_TK1V1_NavigationInputFromScancode(e->scancode);
    return t;
}

// Leaving only_title at 0 means a 0 result does not claim the key for this title alone.
M11MenuInput held_key(M11GameView *view, int32_t scancode, uint32_t mod, int *only_title) {
    (void)mod;
    *only_title = 0;
    return std::strcmp(view->game_id, "tk1") == 0 ? M11_TK1V1_NavigationInputFromScancode(scancode)
                                                   : 0;
}

}  // namespace

const M11HostTitleOps g_m11_host_ops_tk1 = [] {
    // Hooks not assigned below stay null or zero, held_motion_repeat_ms among them.
    M11HostTitleOps ops{};
    ops.tick_interval_ms = tick_interval;
    ops.pauses_on_focus_loss = pauses_on_focus_loss;
    ops.gesture_slot = GK_GESTURE_GAME_TK1;
    ops.options_slot = 0;
    ops.traces_input_latency = 1;
    ops.key_token = key_token;
    ops.supports_held_motion = m11_host_held_motion_by_game_id;
    ops.held_key = held_key;
    return ops;
}();
