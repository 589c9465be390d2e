// Pause reasons, the session timer, the food clock with the mouth animation
// it steps, and the 70 Hz endgame clock with the countdowns it runs.
#include "gameview/game_view_clocks_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gameview/game_view_m11.h"
#include "gameview/touch_gestures_m11.h"

namespace {

// Drives the view's clocks by hand on a freshly initialised view: a test sets fields directly,
// feeds in milliseconds or single V-blanks, then reads the countdowns back. Each millisecond clock
// turns elapsed time into whole steps and carries the rest in a remainder, so many short calls add
// up to the same steps as one long call. Those steps then run the session limit, the mouth frames
// or the endgame countdowns. Pause reasons are shared state that holds these clocks still, and a
// test has to clear them before time counts again.
class ClockTest : public ::testing::Test {
protected:
    // The food clock stands still unless started is set, and the endgame clock also looks at the
    // game id, so both are filled in here for the tests below.
    void SetUp() override {
        view_ = std::make_unique<M11GameView>();
        M11_GameView_Init(view_.get());
        v().started = 1;
        std::snprintf(v().game_id, sizeof v().game_id, "%s", "tk1");
    }
    // Runs before the fixture is destroyed, so the view is shut down while view_ still owns its
    // memory.
    void TearDown() override { M11_GameView_Shutdown(view_.get()); }
    M11GameView &v() { return *view_; }

    // A two-frame mouth animation with a long first frame.
    void start_mouth(int32_t countdown) {
        // An active animation makes the food clock refuse a new binding, so a test that needs a
        // rate binds it before calling this. The first frame's length equals the countdown given,
        // and the second frame lasts two V-blanks.
        M11MouthAnimation &m = v().mouth;
        m.active = 1;
        m.frame_count = 2;
        m.index = 0;
        m.countdown = countdown;
        m.frames[0] = 11;
        m.frames[1] = 12;
        m.durations[0] = countdown;
        m.durations[1] = 2;
    }
    std::unique_ptr<M11GameView> view_;
};

// The start stamp is taken when the first reason arrives and stays until the last one is cleared.
// A tracked finger shows whether gestures were reset: its id is 0 while it is followed and -1
// after a reset.
TEST_F(ClockTest, PauseReasonsStampTheStartAndResetGesturesOnlyForNewBits) {
    gk_gesture_gate_init();
    const GkTouchPhase down{GK_TOUCH_PHASE_DOWN, 10, 10, 0};
    int32_t gesture = 0;

    EXPECT_EQ(M11_GameView_SetPauseReason(&v(), 8, 1), 0);  // no such reason
    EXPECT_EQ(M11_GameView_IsPaused(&v()), 0);

    M11_GameView_SetPauseReason(&v(), M11_PAUSE_FOCUS_LOST, 1);
    EXPECT_EQ(M11_GameView_IsPaused(&v()), 1);
    EXPECT_EQ(v().audio.host_paused, 1);
    const uint64_t start = v().pause_started_us;
    EXPECT_NE(start, 0u);

    ASSERT_EQ(gk_gesture_recognizer_step(&down, &gesture), 1);
    ASSERT_EQ(gk_gesture_recognizer_active_finger_id(), 0);
    // Bit 8 is dropped and the other bit is already set, so nothing new arrives and the finger
    // stays tracked.
    M11_GameView_SetPauseReason(&v(), M11_PAUSE_FOCUS_LOST | 8, 1);  // already set
    EXPECT_EQ(gk_gesture_recognizer_active_finger_id(), 0);
    EXPECT_EQ(v().pause_started_us, start);

    M11_GameView_SetPauseReason(&v(), M11_PAUSE_SESSION_TIMER, 1);  // a new bit
    EXPECT_EQ(gk_gesture_recognizer_active_finger_id(), -1);
    EXPECT_EQ(v().pause_started_us, start);
    // Focus loss and session timer together make 3; the 8 passed in earlier left no trace.
    EXPECT_EQ(v().pause_reasons, 3);

    // One reason is still set, so the view stays paused with its first start stamp.
    M11_GameView_SetPauseReason(&v(), M11_PAUSE_FOCUS_LOST, 0);
    EXPECT_EQ(M11_GameView_IsPaused(&v()), 1);
    EXPECT_EQ(v().pause_started_us, start);
    M11_GameView_SetPauseReason(&v(), M11_PAUSE_ALL, 0);
    EXPECT_EQ(M11_GameView_IsPaused(&v()), 0);
    EXPECT_EQ(v().pause_started_us, 0u);
    EXPECT_EQ(v().audio.host_paused, 0);

    EXPECT_EQ(M11_GameView_IsPaused(nullptr), 0);
    EXPECT_EQ(M11_GameView_SetPauseReason(nullptr, 1, 1), 0);
}

// The limit is in minutes, while time arrives in milliseconds: 999 ms gives no second and leaves
// 999, and 1 ms more completes the first. The call without the Ms suffix takes whole seconds, so 5
// brings 1 up to 6.
TEST_F(ClockTest, SessionTimerCountsWholeSecondsAndCarriesTheRest) {
    SessionTimerRuntime_Init(&v().session_timer, 15);
    EXPECT_EQ(M11_GameView_TickSessionTimerMs(&v(), 999), 0);
    EXPECT_EQ(v().session_timer.elapsed_seconds, 0);
    EXPECT_EQ(v().session_timer_remainder_ms, 999u);
    EXPECT_EQ(M11_GameView_TickSessionTimerMs(&v(), 1), 0);
    EXPECT_EQ(v().session_timer.elapsed_seconds, 1);
    EXPECT_EQ(v().session_timer_remainder_ms, 0u);
    EXPECT_EQ(M11_GameView_TickSessionTimer(&v(), 5), 0);
    EXPECT_EQ(v().session_timer.elapsed_seconds, 6);
    // Without a limit nothing is carried.
    SessionTimerRuntime_Init(&v().session_timer, 0);
    EXPECT_EQ(M11_GameView_TickSessionTimerMs(&v(), 1500), 0);
    EXPECT_EQ(v().session_timer_remainder_ms, 0u);
    EXPECT_EQ(M11_GameView_TickSessionTimerMs(nullptr, 5), 0);
}

// The tick answers 0 for nothing, 1 while the reminder is due and 2 when the limit forces the
// pause.
TEST_F(ClockTest, SessionTimerForcesThePauseAtTheLimit) {
    SessionTimerRuntime_Init(&v().session_timer, 1);  // the reminder is due at once
    EXPECT_EQ(M11_GameView_TickSessionTimerMs(&v(), 0), 1);
    EXPECT_EQ(v().session_reminder, 1);
    EXPECT_EQ(M11_GameView_GetSessionTimerReminderOverlayActive(&v()), 1);

    // Lost focus: the timer is only polled.
    M11_GameView_SetPauseReason(&v(), M11_PAUSE_FOCUS_LOST, 1);
    // These 60000 ms would reach the one-minute limit if they counted. The elapsed time stays at
    // 0, yet the poll still reports the reminder.
    EXPECT_EQ(M11_GameView_TickSessionTimerMs(&v(), 60000), 1);
    EXPECT_EQ(v().session_timer.elapsed_seconds, 0);
    EXPECT_EQ(v().pause_reasons, M11_PAUSE_FOCUS_LOST);
    M11_GameView_SetPauseReason(&v(), M11_PAUSE_FOCUS_LOST, 0);

    // 60250 ms is 60 whole seconds, which is the limit, plus 250 ms that stay in the remainder.
    // The forced pause takes the reminder's place.
    EXPECT_EQ(M11_GameView_TickSessionTimerMs(&v(), 60250), 2);
    EXPECT_EQ(v().pause_reasons, M11_PAUSE_SESSION_TIMER);
    EXPECT_EQ(M11_GameView_GetSessionTimerForcedPauseDialogActive(&v()), 1);
    EXPECT_EQ(v().session_reminder, 0);
    EXPECT_EQ(v().session_timer_remainder_ms, 250u);

    // Lifting the forced pause removes its pause reason and drops the 250 ms carried over.
    M11_GameView_ClearSessionTimerForcedPause(&v());
    EXPECT_EQ(v().pause_reasons, 0);
    EXPECT_EQ(v().session_timer.forced_pause, 0);
    EXPECT_EQ(v().session_timer_remainder_ms, 0u);
    EXPECT_EQ(v().session_forced_pause, 0);
    EXPECT_EQ(v().session_reminder, 0);
    EXPECT_EQ(M11_GameView_GetSessionTimerForcedPauseDialogActive(nullptr), 0);
    EXPECT_EQ(M11_GameView_GetSessionTimerReminderOverlayActive(nullptr), 0);
}

TEST_F(ClockTest, ReminderAcknowledgementHidesTheBanner) {
    SessionTimerRuntime_Init(&v().session_timer, 2);
    EXPECT_EQ(M11_GameView_TickSessionTimerMs(&v(), 0), 1);
    M11_GameView_AcknowledgeSessionTimerReminder(&v());
    EXPECT_EQ(v().session_reminder, 0);
    // One more second passes and the reminder is not raised again once acknowledged.
    EXPECT_EQ(M11_GameView_TickSessionTimerMs(&v(), 1000), 0);
}

TEST_F(ClockTest, FoodClockBindingRules) {
    EXPECT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 0, 359200), 0);
    EXPECT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 25175000, 0), 0);
    // From here on the rate itself is valid, and each refusing condition is undone before the next
    // is set, so every refusal has a single cause.
    v().kind = M11_GAME_KIND_ZORVA;
    EXPECT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 60, 1), 0);
    v().kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
    start_mouth(5);
    EXPECT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 60, 1), 0);
    v().mouth.active = 0;
    v().asset_loader.tk1_atari_st = 1;
    EXPECT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 60, 1), 0);
    v().asset_loader.tk1_atari_st = 0;
    v().asset_loader.tk1_amiga36 = 1;
    EXPECT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 60, 1), 0);
    v().asset_loader.tk1_amiga36 = 0;
    // A leftover from an earlier rate would count in the wrong unit, so a successful binding has
    // to clear it.
    v().food_clock.remainder = 99;
    EXPECT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 60, 1), 1);
    EXPECT_EQ(v().food_clock.numerator, 60u);
    EXPECT_EQ(v().food_clock.seconds, 1u);
    EXPECT_EQ(v().food_clock.remainder, 0u);
    EXPECT_EQ(M11_GameView_BindI34EVgaFoodClock(nullptr, 60, 1), 0);
}

// At the PC VGA rate, ms x numerator passes 32 bits from 171 ms on.
TEST_F(ClockTest, FoodClockRunsSourceVblanksAtTheVgaRate) {
    // The rate is 25175000 / 359200, about 70.09 V-blanks a second. In the remainder's unit one
    // V-blank costs 359200 x 1000 = 359200000. 1000 ms add 25175000000, which is 70 V-blanks with
    // 31000000 left, so the countdown goes from 100 to 30.
    ASSERT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 25175000, 359200), 1);
    start_mouth(100);
    EXPECT_EQ(M11_GameView_AdvanceFoodClockMs(&v(), 1000), 0);
    EXPECT_EQ(v().mouth.countdown, 30);
    EXPECT_EQ(v().food_clock.remainder, 31000000u);

    ASSERT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 25175000, 359200), 0);  // animation runs
    // The refused binding kept both the rate and the old remainder, so the remainder is cleared by
    // hand to start the next sum from zero.
    v().food_clock.remainder = 0;
    start_mouth(100);
    // 171 x 25175000 = 4304925000, which is 11 V-blanks and 353725000 over. Cut to 32 bits the
    // product would be 9957704, less than a single V-blank.
    EXPECT_EQ(M11_GameView_AdvanceFoodClockMs(&v(), 171), 0);
    EXPECT_EQ(v().mouth.countdown, 89);
    EXPECT_EQ(v().food_clock.remainder, 353725000u);
    // The remainder completes a V-blank once it passes a whole period.
    EXPECT_EQ(M11_GameView_AdvanceFoodClockMs(&v(), 1), 0);
    EXPECT_EQ(v().mouth.countdown, 88);
    EXPECT_EQ(v().food_clock.remainder, 353725000u + 25175000u - 359200000u);

    // Paused or not running: nothing moves.
    v().pause_reasons = M11_PAUSE_FOCUS_LOST;
    EXPECT_EQ(M11_GameView_AdvanceFoodClockMs(&v(), 1000), 0);
    EXPECT_EQ(v().mouth.countdown, 88);
    v().pause_reasons = 0;
    v().started = 0;
    EXPECT_EQ(M11_GameView_AdvanceFoodClockMs(&v(), 1000), 0);
    EXPECT_EQ(v().mouth.countdown, 88);
}

// On this route a frame change takes two V-blanks: the one that brings the countdown to 0 only
// marks the next frame as due, and the one after it shows the frame and starts waiting for the
// host.
TEST_F(ClockTest, MouthAnimationPresentsEachFrameAndEndsWithTheSwallow) {
    ASSERT_EQ(M11_GameView_BindI34EVgaFoodClock(&v(), 60, 1), 1);  // one V-blank per 1/60 s
    start_mouth(2);
    // No sound has index -1, so the 8 found later must come from the end of this animation.
    v().audio.last_sound_index = -1;

    EXPECT_EQ(M11_GameView_AdvanceFoodSourceVblank(&v()), 0);  // 2 -> 1
    EXPECT_EQ(M11_GameView_AdvanceFoodSourceVblank(&v()), 0);  // next frame is due
    EXPECT_EQ(v().mouth.present_next, 1);
    EXPECT_EQ(M11_GameView_AdvanceFoodSourceVblank(&v()), 1);  // it shows
    EXPECT_EQ(v().mouth.current_frame, 12);
    EXPECT_EQ(v().mouth.waiting, 1);
    const uint64_t serial = v().mouth.serial;
    EXPECT_NE(serial, 0u);
    EXPECT_EQ(v().clock.presentation_stamp, serial);
    EXPECT_EQ(v().clock.follows_presentation, 1);

    // Nothing runs until the host acknowledges that very frame.
    EXPECT_EQ(M11_GameView_AdvanceFoodClockMs(&v(), 1000), 0);
    EXPECT_EQ(v().mouth.countdown, 2);
    // Only the serial of the waiting frame is accepted, and only once; the repeat finds nothing
    // waiting.
    EXPECT_EQ(M11_GameView_AcknowledgeFoodPresentation(&v(), serial + 1), 0);
    EXPECT_EQ(M11_GameView_AcknowledgeFoodPresentation(&v(), serial), 1);
    EXPECT_EQ(M11_GameView_AcknowledgeFoodPresentation(&v(), serial), 0);

    // Two V-blanks end the last frame: one swallow, one completed animation.
    EXPECT_EQ(M11_GameView_AdvanceFoodClockMs(&v(), 34), 1);
    EXPECT_EQ(v().mouth.active, 0);
    EXPECT_EQ(v().mouth.completed, 1u);
    EXPECT_EQ(v().audio.last_sound_index, 8);
    EXPECT_EQ(v().clock.source_vblank_clock_active, 0);
    v().audio.last_sound_index = -1;
    EXPECT_EQ(M11_GameView_AdvanceFoodClockMs(&v(), 1000), 0);
    EXPECT_EQ(M11_GameView_AdvanceFoodSourceVblank(&v()), 0);
    EXPECT_EQ(v().mouth.completed, 1u);
    EXPECT_EQ(v().audio.last_sound_index, -1);
}

// With this source the V-blank that ends a frame also shows the next one, without the step in
// which it is merely due. The countdown of 2 is the second frame's own length.
TEST_F(ClockTest, AppleIigsShowsEachFrameAtOnce) {
    v().tk1_iigs.source = 1;
    start_mouth(1);
    EXPECT_EQ(M11_GameView_AdvanceFoodSourceVblank(&v()), 1);
    EXPECT_EQ(v().mouth.current_frame, 12);
    EXPECT_EQ(v().mouth.waiting, 1);
    EXPECT_EQ(v().mouth.countdown, 2);
    EXPECT_EQ(v().mouth.present_next, 0);
}

// Each millisecond adds 70 units and a step costs 1000, so 15 ms give 1050: one step and 50 left
// over.
TEST_F(ClockTest, EndgameClockStepsAtSeventyPerSecond) {
    v().tk1_vblank.pc_timer_mode = 1;
    v().endgame.active = 1;
    v().endgame.hold = 100;
    EXPECT_EQ(M11_GameView_AdvanceTk1Pc34EndgameClockMs(&v(), 15), 1);
    EXPECT_EQ(v().endgame.hold, 99);
    EXPECT_EQ(v().endgame.clock_remainder, 50u);

    v().endgame.hold = 100;
    v().endgame.clock_remainder = 0;
    // Each call adds only 700 units, so a single call may make no step. All hundred add 70000,
    // exactly 70 steps, and 100 - 70 leaves 30.
    for (int i = 0; i < 100; ++i) M11_GameView_AdvanceTk1Pc34EndgameClockMs(&v(), 10);
    EXPECT_EQ(v().endgame.hold, 30);
    EXPECT_EQ(v().endgame.clock_remainder, 0u);

    // The clock belongs to title A's PC timer mode only.
    struct Case {
        const char *game_id;
        uint32_t pc_timer_mode;
        int32_t paused;
    };
    // Each row breaks one condition and keeps the other two. The hold of 30 from above is not set
    // again, so a step in any row would show.
    const Case cases[] = {{"tk1", 0, 0}, {"rqz", 1, 0}, {"tk1", 1, 1}};
    for (const Case &c : cases) {
        std::snprintf(v().game_id, sizeof v().game_id, "%s", c.game_id);
        v().tk1_vblank.pc_timer_mode = c.pc_timer_mode;
        v().pause_reasons = c.paused;
        EXPECT_EQ(M11_GameView_AdvanceTk1Pc34EndgameClockMs(&v(), 1000), 0) << c.game_id;
        EXPECT_EQ(v().endgame.hold, 30);
        EXPECT_EQ(v().endgame.clock_remainder, 0u);
    }
    EXPECT_EQ(M11_GameView_AdvanceTk1Pc34EndgameClockMs(nullptr, 1000), 0);
}

// The order tested is the message hold, the queue, the total, the phase 2 countdown, then the
// closing hold. One call applies one rule: taking a message leaves the total at 5, although a
// running hold counts the total down as well.
TEST_F(ClockTest, EndgameCountdownRulesApplyFirstMatchOnly) {
    struct State {
        int32_t hold, total, queued, read, filled, phase, phase_countdown, option, closing, done;
    };
    struct Case {
        const char *name;
        State before;
        int result;
        State after;
    };
    const Case cases[] = {
        {"hold counts the total too", {3, 5, 2, 0, 2, 0, 0, 0, 0, 0}, 1, {2, 4, 2, 0, 2, 0, 0, 0, 0, 0}},
        {"next message", {0, 5, 2, 0, 2, 0, 0, 0, 0, 0}, 1, {780, 5, 1, 1, 2, 0, 0, 0, 0, 0}},
        {"queue past the filled part", {0, 0, 1, 2, 2, 0, 0, 0, 0, 0}, 1, {0, 0, 0, 2, 2, 0, 0, 0, 0, 1}},
        {"total ends", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 1, {0, 0, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"phase 2 countdown to phase 3", {0, 0, 0, 0, 0, 2, 1, 0, 0, 0}, 1, {0, 0, 0, 0, 0, 3, 0, 0, 0, 0}},
        {"phase 2 countdown to the closing hold", {0, 0, 0, 0, 0, 2, 1, 1, 0, 0}, 1, {0, 0, 0, 0, 0, 2, 0, 1, 899, 0}},
        {"closing hold", {0, 0, 0, 0, 0, 2, 0, 1, 899, 0}, 1, {0, 0, 0, 0, 0, 2, 0, 1, 898, 0}},
        {"closing hold ends", {0, 0, 0, 0, 0, 2, 0, 1, 1, 0}, 1, {0, 0, 0, 0, 0, 3, 0, 1, 0, 0}},
        {"nothing left", {0, 0, 0, 0, 0, 3, 0, 1, 0, 0}, 0, {0, 0, 0, 0, 0, 3, 0, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        M11Endgame &e = v().endgame;
        // Clears what the rows do not set, such as the current message and the done flag, so no
        // case inherits them from the one before.
        std::memset(&e, 0, sizeof e);
        e.active = 1;
        // An entry is three message values followed by its hold, which is where the 780 in the
        // "next message" row comes from.
        e.queue[0] = {{7, 8, 9}, 780};
        e.queue[1] = {{4, 5, 6}, 20};
        e.hold = c.before.hold;
        e.total = c.before.total;
        e.queued = c.before.queued;
        e.read_position = c.before.read;
        e.filled = c.before.filled;
        e.phase = c.before.phase;
        e.phase_countdown = c.before.phase_countdown;
        e.closing_hold_option = c.before.option;
        e.closing_hold = c.before.closing;
        EXPECT_EQ(m11_tk1_endgame_countdown_step(&v()), c.result);
        const State after{e.hold, e.total, e.queued, e.read_position, e.filled, e.phase,
                          e.phase_countdown, e.closing_hold_option, e.closing_hold, e.done};
        // State holds nothing but int32_t fields, so it has no padding and a byte comparison is
        // exact.
        EXPECT_EQ(std::memcmp(&after, &c.after, sizeof after), 0);
    }
    // The next message becomes the current one; past the filled part the
    // current message is cleared.
    M11Endgame &e = v().endgame;
    std::memset(&e, 0, sizeof e);
    e.active = 1;
    e.queue[0] = {{7, 8, 9}, 780};
    // Two messages are queued but one entry is filled: the first step takes entry 0, and the
    // second finds the read position at the end of the filled part.
    e.queued = 2;
    e.filled = 1;
    EXPECT_EQ(m11_tk1_endgame_countdown_step(&v()), 1);
    EXPECT_EQ(e.current[0] * 100 + e.current[1] * 10 + e.current[2], 789);
    // The message taken set a hold of 780, which would be counted down first and keep the queue
    // from being looked at.
    e.hold = 0;
    EXPECT_EQ(m11_tk1_endgame_countdown_step(&v()), 1);
    EXPECT_EQ(e.current[0] + e.current[1] + e.current[2], 0);
    EXPECT_EQ(e.done, 1);
    v().endgame.active = 0;
    v().endgame.hold = 5;
    EXPECT_EQ(m11_tk1_endgame_countdown_step(&v()), 0);
    EXPECT_EQ(m11_tk1_endgame_countdown_step(nullptr), 0);
}

}  // namespace
