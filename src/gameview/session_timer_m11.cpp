/*
 * Counts a session limit down in whole seconds, raises a reminder near the end and a forced pause
 * when the time is used up. Init sets the limit; after that, time enters through
 * m11_session_timer_tick_ms, which leaves the odd milliseconds in the caller's carry, hands whole
 * seconds to Tick and returns what Poll reads from the flags. A limit of 0 means the timer is off,
 * and its remaining time then reads -1.
 */
#include "gameview/session_timer_m11.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t k_reminder_seconds = 300;
constexpr int32_t k_reminder_window_seconds = 300;

// snprintf returns the length it wanted, not the length it stored. "01:00:00" in a buffer of 6
// returns 8, which becomes the 5 characters really there; an error counts as 0.
int32_t clamp_written(int n, size_t size) {
    if (n < 0) return 0;
    if ((size_t)n >= size) return (int32_t)(size - 1);
    return n;
}

}  // namespace

void SessionTimerRuntime_Init(SessionTimerRuntime *timer, int32_t minutes) {
    if (!timer) return;
    std::memset(timer, 0, sizeof *timer);
    if (minutes < 0) minutes = 0;
    // Beyond this the seconds would not fit; no launcher choice comes near it.
    if (minutes > INT32_MAX / 60) minutes = INT32_MAX / 60;
    timer->limit_minutes = minutes;
    timer->limit_seconds = minutes * 60;
    timer->remaining_seconds = -1;
    timer->reminder_window_seconds = k_reminder_window_seconds;
    timer->reminder_length_seconds = k_reminder_seconds;
    // -1 means not acknowledged. Zero cannot serve for that, because a reminder acknowledged
    // before the first second has passed records 0.
    timer->acknowledged_at_seconds = -1;
    if (timer->limit_seconds > 0) {
        timer->remaining_seconds = timer->limit_seconds;
        // A limit no longer than the window, such as 5 minutes, starts with its reminder already
        // due.
        if (timer->remaining_seconds <= timer->reminder_window_seconds) timer->reminder_due = 1;
    }
}

void SessionTimerRuntime_Reset(SessionTimerRuntime *timer) {
    if (!timer) return;
    timer->elapsed_seconds = 0;
    timer->remaining_seconds = timer->limit_seconds > 0 ? timer->limit_seconds : -1;
    timer->acknowledged_at_seconds = -1;
    timer->forced_pause = 0;
}

void SessionTimerRuntime_Tick(SessionTimerRuntime *timer, int32_t seconds) {
    if (!timer || seconds <= 0 || timer->limit_seconds <= 0 || timer->forced_pause) return;
    // Compared before adding, so a huge tick cannot overflow the count.
    if (seconds < timer->limit_seconds - timer->elapsed_seconds) {
        timer->elapsed_seconds += seconds;
        timer->remaining_seconds = timer->limit_seconds - timer->elapsed_seconds;
        // The reminder comes up once: an acknowledgement leaves a time of 0 or more behind, which
        // blocks it from then on. With a 15 minute limit it is due at 600 elapsed seconds, when
        // 300 remain.
        if (!timer->reminder_due && timer->remaining_seconds <= timer->reminder_window_seconds &&
            timer->acknowledged_at_seconds < 0) {
            timer->reminder_due = 1;
        }
        return;
    }
    // Elapsed time is pinned to the limit however large the tick was. The reminder is dropped
    // because the forced pause replaces it, and further ticks are ignored while that pause stands.
    timer->elapsed_seconds = timer->limit_seconds;
    timer->remaining_seconds = 0;
    timer->reminder_due = 0;
    timer->forced_pause = 1;
}

int32_t SessionTimerRuntime_Poll(const SessionTimerRuntime *timer) {
    if (!timer) return SESSION_TIMER_POLL_RUNNING;
    // The forced pause is tested first, so it outranks a reminder.
    if (timer->forced_pause) return SESSION_TIMER_POLL_FORCED_PAUSE;
    return timer->reminder_due ? SESSION_TIMER_POLL_REMINDER : SESSION_TIMER_POLL_RUNNING;
}

void SessionTimerRuntime_Acknowledge(SessionTimerRuntime *timer) {
    if (!timer || !timer->reminder_due) return;
    timer->acknowledged_at_seconds = timer->elapsed_seconds;
    timer->reminder_due = 0;
}

void SessionTimerRuntime_ClearForcedPause(SessionTimerRuntime *timer) {
    if (!timer) return;
    timer->forced_pause = 0;
    timer->acknowledged_at_seconds = -1;
}

int32_t SessionTimerRuntime_RemainingSeconds(const SessionTimerRuntime *timer) {
    if (!timer || timer->limit_seconds <= 0) return -1;
    return timer->remaining_seconds;
}

int32_t SessionTimerRuntime_FormatRemaining(const SessionTimerRuntime *timer, char *out, size_t size) {
    if (!out || size < 1) return 0;
    if (!timer || timer->limit_seconds <= 0) return clamp_written(std::snprintf(out, size, "Off"), size);
    int32_t r = timer->remaining_seconds;
    // The -1 of an unset remaining time must not reach the divisions below. 3725 seconds print as
    // 01:02:05.
    if (r < 0) r = 0;
    return clamp_written(std::snprintf(out, size, "%02d:%02d:%02d", (int)(r / 3600), (int)(r / 60 % 60),
                                       (int)(r % 60)),
                         size);
}

int32_t SessionTimerRuntime_DefaultReminderSeconds(void) { return k_reminder_seconds; }

int32_t SessionTimerRuntime_DefaultReminderWindowSeconds(void) { return k_reminder_window_seconds; }

int32_t m11_session_timer_minutes_for_index(int32_t index) {
    static const int32_t k_minutes[] = {0, 15, 30, 60, 120};
    // An index outside the table gives 0 minutes, which Init takes as timer off.
    return index >= 0 && index < 5 ? k_minutes[index] : 0;
}

int32_t m11_session_timer_tick_ms(SessionTimerRuntime *timer, uint32_t *carry_ms, uint32_t ms) {
    if (!timer || !carry_ms) return SessionTimerRuntime_Poll(timer);
    // The sum is made in 64 bits so that two large values cannot wrap. A carry of 900 with 250 new
    // milliseconds gives one second and leaves 150 for the next call.
    const uint64_t total = (uint64_t)*carry_ms + ms;
    const uint64_t seconds = total / 1000u;
    *carry_ms = (uint32_t)(total % 1000u);
    SessionTimerRuntime_Tick(timer, seconds > (uint64_t)INT32_MAX ? INT32_MAX : (int32_t)seconds);
    return SessionTimerRuntime_Poll(timer);
}

int32_t m11_session_timer_banner_text(const SessionTimerRuntime *timer, int32_t display_mode, char *out,
                                      size_t size) {
    if (!out || size < 1) return 0;
    if (display_mode <= 2) {
        char remaining[32];
        SessionTimerRuntime_FormatRemaining(timer, remaining, sizeof remaining);
        const char *format = display_mode == 2 ? "%s LEFT" : "SESSION TIMER %s REMAINING";
        return clamp_written(std::snprintf(out, size, format, remaining), size);
    }
    const int32_t r = SessionTimerRuntime_RemainingSeconds(timer);
    int n;
    if (r < 0) {
        n = std::snprintf(out, size, "OFF");
    } else if (r < 60) {
        n = std::snprintf(out, size, "%dS LEFT", (int)r);
    } else if (r < 3600) {
        // Minutes and hours round up, so the banner does not understate the time left: 61 seconds
        // show as 2M and 3601 as 2H.
        n = std::snprintf(out, size, "%dM LEFT", (int)((r + 59) / 60));
    } else {
        n = std::snprintf(out, size, "%dH LEFT", (int)((r + 3599) / 3600));
    }
    return clamp_written(n, size);
}
