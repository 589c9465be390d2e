/*
 * Keeps start-up screens responsive while they wait: a wait sleeps in slices of at most 10 ms and,
 * between slices, pumps events, checks the run's time limit and holds while the window lacks input
 * focus. Time is measured on an intro clock, the platform ticks minus the milliseconds spent in
 * focus waits, so a deadline moves back by the length of a pause. Escape counts only between
 * arming and disarming the skip, whereas a quit is stored in a global that the launch reads
 * afterwards.
 */
#include "host/intro_waits_m11.h"

#include <cstring>

#include "shared/audio/audio_m11.h"
#include "host/entrance_transition_m11.h"
#include "gameview/game_view_clocks_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_video.h"
#include "shared/video/presentation_modes_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"

namespace {

bool focus_wait_applies() {
    if (!g_m11_intro_menu || !g_m11_intro_menu->auto_pause) return false;
    PLAT_Window *window = M11_Render_GetWindow();
    if (!window) return false;
    const char *driver = PLAT_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) return false;
    return (PLAT_GetWindowFlags(window) & PLAT_WINDOW_INPUT_FOCUS) == 0;
}

int s_skip_armed = 0;
int s_skip_requested = 0;

// One pump; a quit is remembered for the launch.
int pump_quit() { return m11_startup_pump_interrupted(); }

}  // namespace

// Returns 1 for a quit or an armed skip. The skip is latched: after one Escape, each later call
// also returns 1 until the skip is armed afresh or disarmed, so nested waits all unwind.
int m11_startup_pump_interrupted(void) {
    if (M11_Render_PumpEvents()) {
        g_m11_startup_intro_quit_requested = 1;
        return 1;
    }
    // Outside a screen that skips, an Escape the pump took means nothing.
    if (!M11_Render_TakeEscapePress()) return s_skip_armed && s_skip_requested;
    if (!s_skip_armed) return 0;
    s_skip_requested = 1;
    return 1;
}

void m11_startup_skip_arm(void) {
    s_skip_armed = 1;
    s_skip_requested = 0;
}

int m11_startup_skip_disarm(void) {
    const int skipped = s_skip_armed && s_skip_requested;
    s_skip_armed = 0;
    s_skip_requested = 0;
    return skipped;
}

int m11_startup_skip_requested(void) { return s_skip_armed && s_skip_requested; }

M11StartupSkipScope::M11StartupSkipScope() { m11_startup_skip_arm(); }

// The flags are shared statics with no depth count, so scopes must not nest: the inner one's end
// would disarm the outer.
M11StartupSkipScope::~M11StartupSkipScope() { m11_startup_skip_disarm(); }

// A quit outranks Escape, so a closed window is not reported as a skipped screen.
bool M11StartupSkipScope::skipped() const {
    return m11_startup_skip_requested() && !g_m11_startup_intro_quit_requested;
}

uint64_t m11_intro_time_ms(void) {
    const uint64_t now = PLAT_GetTicks();
    return now > g_m11_intro_paused_ms ? now - g_m11_intro_paused_ms : 0;
}

int m11_phase_duration_expired(void) {
    if (g_m11_phase_duration_expired) return 1;
    // A negative duration means no limit; zero expires on the first check.
    if (g_m11_phase_duration_ms < 0) return 0;
    const uint32_t now = (uint32_t)PLAT_GetTicks();
    if (now - g_m11_phase_duration_started_ms >= (uint32_t)g_m11_phase_duration_ms) {
        g_m11_phase_duration_expired = 1;
        return 1;
    }
    return 0;
}

int m11_intro_wait_for_focus(void) {
    if (!focus_wait_applies()) {
        m11_entrance_music_hook_step();
        return 0;
    }
    const uint64_t started = PLAT_GetTicks();
    if (g_m11_intro_local_audio) M11_Audio_SetHostPaused(g_m11_intro_local_audio, 1);
    if (g_m11_intro_game_view) M11_GameView_SetPauseReason(g_m11_intro_game_view, 2, 1);
    int interrupted = 0;
    while (focus_wait_applies()) {
        if (m11_phase_duration_expired()) {
            interrupted = 1;
            break;
        }
        if (pump_quit()) {
            interrupted = 1;
            break;
        }
        PLAT_Delay(10);
    }
    // Added on interruption too. With a deadline of 4000, losing focus at 3000 for 2000 ms leaves
    // the intro clock near 3000, with 1000 ms still to wait.
    g_m11_intro_paused_ms += (uint32_t)(PLAT_GetTicks() - started);
    if (g_m11_intro_local_audio) M11_Audio_SetHostPaused(g_m11_intro_local_audio, 0);
    if (g_m11_intro_game_view) M11_GameView_SetPauseReason(g_m11_intro_game_view, 2, 0);
    if (!interrupted) m11_entrance_music_hook_step();
    return interrupted;
}

int m11_delay_ms_with_intro_event_pump(uint32_t ms) {
    if (m11_phase_duration_expired() || m11_intro_wait_for_focus()) return 1;
    // Even without a delay, events are pumped once, so a quit is still noticed during
    // fast-forward.
    if (g_m11_intro_delay_fast_forward || ms == 0) return pump_quit();
    const uint64_t start = m11_intro_time_ms();
    for (;;) {
        if (m11_phase_duration_expired() || m11_intro_wait_for_focus()) return 1;
        if (pump_quit()) return 1;
        const uint64_t spent = m11_intro_time_ms() - start;
        if (spent >= ms) return 0;
        const uint64_t left = ms - spent;
        // A 25 ms delay sleeps about 10, 10 and 5 ms, rechecking for interruption before each
        // slice.
        PLAT_Delay(left < 10 ? (uint32_t)left : 10u);
    }
}

// The deadline must come from m11_intro_time_ms, not raw ticks. A return of 1 alone does not mean
// quit: an expired duration gives 1 with *quit left at 0.
int m11_wait_for_intro_active_tick(uint64_t deadline_ms, int *quit) {
    if (quit) *quit = 0;
    if (g_m11_intro_delay_fast_forward) {
        const int q = pump_quit();
        if (q && quit && !m11_startup_skip_requested()) *quit = 1;
        return q;
    }
    for (;;) {
        if (m11_phase_duration_expired()) return 1;
        if (m11_intro_wait_for_focus()) {
            if (!m11_phase_duration_expired() && quit) *quit = 1;
            return 1;
        }
        if (pump_quit()) {
            // Escape ended the screen: no quit.
            if (quit && !m11_startup_skip_requested()) *quit = 1;
            return 1;
        }
        const uint64_t now = m11_intro_time_ms();
        if (now >= deadline_ms) return 0;
        const uint64_t left = deadline_ms - now;
        PLAT_Delay(left < 10 ? (uint32_t)left : 10u);
    }
}

uint32_t m11_startup_remaining_delay_ms(uint32_t wait_ms, uint64_t reference_ms) {
    if (reference_ms == 0) return wait_ms;
    const uint64_t now = m11_intro_time_ms();
    const uint64_t spent = now > reference_ms ? now - reference_ms : 0;
    // Saturates because a plain cast would wrap: 0x100000005 ms spent would become 5 and bring
    // back nearly the whole wait.
    return tk1_v20_startup_presentation_remaining_delay_ms_pc34(wait_ms, spent > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)spent);
}
