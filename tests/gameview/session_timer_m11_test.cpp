// The session timer through whole sessions: when the reminder comes, that it
// comes once, the forced pause at the limit, and the texts the banner and
// the screen reader show.
#include "gameview/session_timer_m11.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fifteen minutes are 900 s and the reminder window is the last 300 s, so the reminder falls due
// at 600 s played. The 599 single ticks stop one second short of that edge: with 301 s left the
// timer still runs, with 300 s left it reminds.
TEST(SessionTimer, AFifteenMinuteSessionRemindsThenPauses) {
    SessionTimerRuntime t;
    SessionTimerRuntime_Init(&t, 15);
    EXPECT_EQ(t.limit_seconds, 900);
    EXPECT_EQ(SessionTimerRuntime_RemainingSeconds(&t), 900);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_RUNNING);
    for (int s = 0; s < 599; ++s) SessionTimerRuntime_Tick(&t, 1);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_RUNNING);
    SessionTimerRuntime_Tick(&t, 1);  // 600 s played, 300 s left
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_REMINDER);
    // This tick lands exactly on 900 s, so the pause is due at the limit itself and not one second
    // later. The reminder was not acknowledged here; reaching the limit has to drop it, as the
    // check of reminder_due shows.
    SessionTimerRuntime_Tick(&t, 300);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_FORCED_PAUSE);
    EXPECT_EQ(t.elapsed_seconds, 900);
    EXPECT_EQ(SessionTimerRuntime_RemainingSeconds(&t), 0);
    EXPECT_EQ(t.reminder_due, 0);
    // At the limit nothing moves.
    SessionTimerRuntime_Tick(&t, 50);
    EXPECT_EQ(t.elapsed_seconds, 900);
    // Going on clears the pause; a timer at its limit stays there.
    SessionTimerRuntime_ClearForcedPause(&t);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_RUNNING);
    // Elapsed time cannot grow any more, so this tick just finds the timer at its limit and raises
    // the pause again. Clearing gives a running poll until the next tick, not more time to play.
    SessionTimerRuntime_Tick(&t, 1);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_FORCED_PAUSE);
    EXPECT_EQ(SessionTimerRuntime_RemainingSeconds(&t), 0);
}

TEST(SessionTimer, TheReminderComesOncePerSession) {
    SessionTimerRuntime t;
    SessionTimerRuntime_Init(&t, 15);
    // One tick jumps over the 600 s edge. The reminder depends on the time left, 200 s here, and
    // not on meeting the edge exactly.
    SessionTimerRuntime_Tick(&t, 700);
    ASSERT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_REMINDER);
    SessionTimerRuntime_Acknowledge(&t);
    EXPECT_EQ(t.acknowledged_at_seconds, 700);
    // The loop covers 701 to 899 s, all inside the reminder window, so a poll would remind again
    // if the acknowledgement did not hold. The 200th tick reaches 900 s: acknowledging silences
    // the reminder but does not hold back the pause.
    for (int s = 0; s < 199; ++s) {
        SessionTimerRuntime_Tick(&t, 1);
        ASSERT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_RUNNING) << s;
    }
    SessionTimerRuntime_Tick(&t, 1);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_FORCED_PAUSE);

    // A reset starts the session again and allows a new reminder.
    SessionTimerRuntime_Reset(&t);
    EXPECT_EQ(SessionTimerRuntime_RemainingSeconds(&t), 900);
    EXPECT_EQ(t.acknowledged_at_seconds, -1);
    // With 650 s played, 250 s are left. The reminder can come again because Reset has put the
    // acknowledgement back to -1 along with the elapsed time.
    SessionTimerRuntime_Tick(&t, 650);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_REMINDER);
}

TEST(SessionTimer, ShortLimitsAndBigTicks) {
    SessionTimerRuntime t;
    SessionTimerRuntime_Init(&t, 5);  // the whole session lies in the window
    // A limit of 300 s equals the window, so the reminder is due at 0 s played, before any tick.
    // Six minutes are 360 s, 60 s more than the window, and start without one.
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_REMINDER);
    SessionTimerRuntime_Init(&t, 6);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_RUNNING);
    // One tick past the end goes straight to the pause, reminder cleared.
    SessionTimerRuntime_Tick(&t, 100000);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_FORCED_PAUSE);
    EXPECT_EQ(t.reminder_due, 0);
    EXPECT_EQ(t.elapsed_seconds, 360);
    SessionTimerRuntime_Init(&t, 120);
    SessionTimerRuntime_Tick(&t, INT32_MAX);  // no overflow on the way
    EXPECT_EQ(t.elapsed_seconds, 7200);
    EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_FORCED_PAUSE);
}

TEST(SessionTimer, WithoutALimitNothingCounts) {
    SessionTimerRuntime t;
    // Zero and negative minutes both mean no limit, and Init stores 0 for either. The time left is
    // then -1, which a caller must tell apart from 0, the answer of a timer that has run out.
    for (int32_t minutes : {0, -10}) {
        SessionTimerRuntime_Init(&t, minutes);
        EXPECT_EQ(t.limit_minutes, 0);
        SessionTimerRuntime_Tick(&t, 10000);
        EXPECT_EQ(t.elapsed_seconds, 0);
        EXPECT_EQ(SessionTimerRuntime_RemainingSeconds(&t), -1);
        EXPECT_EQ(SessionTimerRuntime_Poll(&t), SESSION_TIMER_POLL_RUNNING);
    }
    SessionTimerRuntime_Init(&t, 15);
    // Even with a limit set, ticks of zero or negative length are ignored, so elapsed time cannot
    // run backwards.
    SessionTimerRuntime_Tick(&t, 0);
    SessionTimerRuntime_Tick(&t, -5);
    EXPECT_EQ(t.elapsed_seconds, 0);
    EXPECT_EQ(SessionTimerRuntime_RemainingSeconds(nullptr), -1);
    EXPECT_EQ(SessionTimerRuntime_DefaultReminderSeconds(), 300);
    EXPECT_EQ(SessionTimerRuntime_DefaultReminderWindowSeconds(), 300);
}

TEST(SessionTimer, MillisecondsCarryIntoWholeSeconds) {
    SessionTimerRuntime t;
    SessionTimerRuntime_Init(&t, m11_session_timer_minutes_for_index(1));
    EXPECT_EQ(t.limit_minutes, 15);
    // The caller owns the carry, which holds the milliseconds not yet counted, as the timer keeps
    // whole seconds. Frame 63 brings 992 to 1008: one second is counted and 8 stay. Without the
    // carry, 16 ms frames would each round down to nothing and the clock would stand still.
    uint32_t carry = 0;
    for (int frame = 0; frame < 62; ++frame) m11_session_timer_tick_ms(&t, &carry, 16);  // 992 ms
    EXPECT_EQ(t.elapsed_seconds, 0);
    EXPECT_EQ(carry, 992u);
    m11_session_timer_tick_ms(&t, &carry, 16);
    EXPECT_EQ(t.elapsed_seconds, 1);
    EXPECT_EQ(carry, 8u);
    EXPECT_EQ(m11_session_timer_tick_ms(&t, &carry, 900000), SESSION_TIMER_POLL_FORCED_PAUSE);
    // Indices 1 to 4 choose a limit. Index 0 and those outside the table, 5 and -1, give 0
    // minutes, which Init takes as no limit.
    const int32_t minutes[] = {0, 15, 30, 60, 120, 0, 0};
    const int32_t indices[] = {0, 1, 2, 3, 4, 5, -1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m11_session_timer_minutes_for_index(indices[i]), minutes[i]);
}

// A timer with r seconds left.
SessionTimerRuntime timer_with_remaining(int32_t r) {
    SessionTimerRuntime t;
    SessionTimerRuntime_Init(&t, 120);
    // The limit is 7200 s, so r must lie between 0 and 7200. A larger r would make the tick
    // negative, and the timer would keep its full 7200 s.
    SessionTimerRuntime_Tick(&t, 7200 - r);
    return t;
}

TEST(SessionTimer, RemainingTimeAndBannerTexts) {
    char out[64];
    // 3725 s are 3600 + 120 + 5, hence 01:02:05. The result is the text's length without its
    // terminator.
    SessionTimerRuntime t = timer_with_remaining(3725);
    EXPECT_EQ(SessionTimerRuntime_FormatRemaining(&t, out, sizeof out), 8);
    EXPECT_STREQ(out, "01:02:05");
    SessionTimerRuntime off;
    SessionTimerRuntime_Init(&off, 0);
    EXPECT_EQ(SessionTimerRuntime_FormatRemaining(&off, out, sizeof out), 3);
    EXPECT_STREQ(out, "Off");
    EXPECT_EQ(SessionTimerRuntime_FormatRemaining(&t, nullptr, 10), 0);
    EXPECT_EQ(SessionTimerRuntime_FormatRemaining(&t, out, 0), 0);

    // Mode 3 picks its unit by the time left, hours from 3600 s, minutes from 60 s and seconds
    // below, and rounds up: 3601 s is just over one hour and reads 2H, while 3599 s is below the
    // hour edge and reads 60M, not 1H.
    struct Case {
        int32_t remaining;
        int32_t mode;
        const char *text;
    } cases[] = {
        {3600, 3, "1H LEFT"},
        {3601, 3, "2H LEFT"},
        {3599, 3, "60M LEFT"},
        {61, 3, "2M LEFT"},
        {60, 3, "1M LEFT"},
        {59, 3, "59S LEFT"},
        {0, 3, "0S LEFT"},
        {3600, 0, "SESSION TIMER 01:00:00 REMAINING"},
        {61, 1, "SESSION TIMER 00:01:01 REMAINING"},
        {59, 2, "00:00:59 LEFT"},
    };
    for (const Case &c : cases) {
        SessionTimerRuntime r = timer_with_remaining(c.remaining);
        EXPECT_EQ(m11_session_timer_banner_text(&r, c.mode, out, sizeof out), (int32_t)std::string(c.text).size());
        EXPECT_STREQ(out, c.text) << c.remaining << " s in mode " << c.mode;
    }
    // Mode 4 has a text of its own for a timer without a limit. Mode 2 puts the FormatRemaining
    // text where the clock would stand, so LEFT still follows Off.
    m11_session_timer_banner_text(&off, 4, out, sizeof out);
    EXPECT_STREQ(out, "OFF");
    m11_session_timer_banner_text(&off, 2, out, sizeof out);
    EXPECT_STREQ(out, "Off LEFT");
}

}  // namespace
