// Session timer: limits one play session to the length the player chose in
// the launcher (off, 15, 30, 60 or 120 minutes). It counts played time in
// whole seconds, raises one reminder when the end is near and forces a
// pause at the limit. It has no clock of its own: the game view feeds it
// whole seconds (not while paused for lost focus), shows the banner and the
// pause dialog, and clears the forced pause when the player goes on.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    SESSION_TIMER_POLL_RUNNING = 0,
    SESSION_TIMER_POLL_REMINDER = 1,
    SESSION_TIMER_POLL_FORCED_PAUSE = 2,
};

struct SessionTimerRuntime {
    int32_t limit_minutes;     // 0: no limit
    int32_t limit_seconds;
    int32_t elapsed_seconds;   // never above the limit
    int32_t remaining_seconds; // -1 while unknown or without a limit
    int32_t reminder_window_seconds;
    int32_t reminder_length_seconds;  // for the banner; the timer never reads it
    int32_t acknowledged_at_seconds;  // -1: not acknowledged
    int32_t reminder_due;
    int32_t forced_pause;      // only with remaining 0
};

// Minutes below 0 count as 0 (no limit). A limit of 1 to 5 minutes lies
// wholly inside the reminder window, so the reminder is due at once.
void SessionTimerRuntime_Init(SessionTimerRuntime *timer, int32_t minutes);
// Back to the start of the session; the reminder flag is left as it is.
void SessionTimerRuntime_Reset(SessionTimerRuntime *timer);
// Adds played seconds; nothing for s <= 0, without a limit or while the
// forced pause is on.
void SessionTimerRuntime_Tick(SessionTimerRuntime *timer, int32_t seconds);
// SESSION_TIMER_POLL_*.
int32_t SessionTimerRuntime_Poll(const SessionTimerRuntime *timer);
// Clears a due reminder; it is not raised again this session.
void SessionTimerRuntime_Acknowledge(SessionTimerRuntime *timer);
void SessionTimerRuntime_ClearForcedPause(SessionTimerRuntime *timer);
// -1 without a timer or a limit.
int32_t SessionTimerRuntime_RemainingSeconds(const SessionTimerRuntime *timer);
// "HH:MM:SS" of the remaining time (negative shown as 0), or "Off" without
// a limit. Returns the length written; 0 and nothing written for a missing
// buffer or size 0.
int32_t SessionTimerRuntime_FormatRemaining(const SessionTimerRuntime *timer, char *out, size_t size);
int32_t SessionTimerRuntime_DefaultReminderSeconds(void);
int32_t SessionTimerRuntime_DefaultReminderWindowSeconds(void);

// The limit of the launcher's session_timer_index: 0 "Off", 1 15, 2 30,
// 3 60, 4 120 minutes; any other index is off.
int32_t m11_session_timer_minutes_for_index(int32_t index);
// Feeds wall-clock milliseconds: they are added to *carry_ms and every
// whole second is ticked, the rest carried to the next call. Returns the
// poll result afterwards. The caller does not call it while paused for lost
// focus.
int32_t m11_session_timer_tick_ms(SessionTimerRuntime *timer, uint32_t *carry_ms, uint32_t ms);

// The reminder banner's text in a display mode: 0 and 1 "SESSION TIMER
// HH:MM:SS REMAINING", 2 "HH:MM:SS LEFT", 3 and above the short forms
// "OFF", "59S LEFT", "2M LEFT" (minutes rounded up, below an hour) and
// "1H LEFT" (hours rounded up). Returns the length written (0 for a missing
// buffer or size 0).
int32_t m11_session_timer_banner_text(const SessionTimerRuntime *timer, int32_t display_mode, char *out,
                                      size_t size);
