// The waits every start-up picture of the host is built on. They keep the
// window alive (event pump), stop at once on a quit request or when a
// --duration run has used up its time, and hold still while the window has
// lost the input focus when the player asked for that (auto_pause).
//
// Intro time is the tick count minus g_m11_intro_paused_ms, so durations
// measured in it do not run while the program waits for the focus.
//
// Main thread only.
#pragma once
#include <cstdint>

// Ticks minus the time spent in focus pauses of the current launch.
uint64_t m11_intro_time_ms(void);
// 1 when the run's duration has run out (and latches
// g_m11_phase_duration_expired), else 0.
int m11_phase_duration_expired(void);
// Waits while the window lacks the input focus, when that applies (a launch
// running, the launcher's auto_pause on, a window, a video driver other
// than "dummy"). 1 when the pause was ended by a quit or the duration.
int m11_intro_wait_for_focus(void);
// Waits ms of intro time, pumping events and sleeping at most 10 ms at a
// time. 0 when the time has passed; 1 when interrupted (quit, which also
// sets g_m11_startup_intro_quit_requested, the duration, or Escape on a
// screen that skips on it). With fast forward, or for 0 ms, it pumps once
// and answers whether that pump interrupted.
int m11_delay_ms_with_intro_event_pump(uint32_t ms);
// Waits until intro time reaches `deadline_ms`. 0 when it did; 1 when the
// duration ran out, a quit came (*quit set to 1 for a quit) or Escape
// skipped the screen.
int m11_wait_for_intro_active_tick(uint64_t deadline_ms, int *quit);
// One event pump of a start-up screen: 1 for a quit (which sets
// g_m11_startup_intro_quit_requested) or for Escape on a screen that skips
// on it, else 0.
int m11_startup_pump_interrupted(void);

// The logos and titles skip on Escape: a player arms the skip for the time
// it plays, and every wait above then ends on Escape as interrupted (also
// on one pressed between two screens, which a launch forgets as it
// begins). Disarming answers whether Escape
// skipped the screen; its player then finishes as if it had played to its
// end, so the start-up goes on with the next screen. No other screen
// (a door opening, a scan) is cut short by Escape.
void m11_startup_skip_arm(void);
int m11_startup_skip_disarm(void);
// Whether the armed screen was skipped so far.
int m11_startup_skip_requested(void);
// Arms the skip for a scope; `skipped()` tells, without disarming, whether
// Escape ended the screen and no quit came with it.
struct M11StartupSkipScope {
    M11StartupSkipScope();
    ~M11StartupSkipScope();
    bool skipped() const;
    M11StartupSkipScope(const M11StartupSkipScope &) = delete;
    M11StartupSkipScope &operator=(const M11StartupSkipScope &) = delete;
};
// The wait less the intro time spent since `reference_ms` (at least 0); the
// whole wait when the reference is 0.
uint32_t m11_startup_remaining_delay_ms(uint32_t wait_ms, uint64_t reference_ms);
