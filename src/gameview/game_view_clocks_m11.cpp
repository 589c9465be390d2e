/*
 * Turns elapsed milliseconds into steps of the session timer, the mouth animation and the endgame
 * countdown, carrying leftover fractions between calls. The shared pause mask stops the mouth and
 * the endgame, while the session timer stands still only for lost focus and can itself set a pause
 * reason. The mouth needs a bound rate before milliseconds move it, and each frame it shows must
 * be acknowledged by its serial before the countdown goes on.
 */
#include "gameview/game_view_clocks_m11.h"

#include <cstring>

#include "shared/audio/audio_sfx_m11.h"
#include "gameview/game_view_m11.h"
#include "platform/platform_core.h"
#include "gameview/tk2/tk2_start_m11.h"
#include "gameview/touch_gestures_m11.h"

namespace {

constexpr uint32_t kEndgameClockHz = 70;
// Counted in endgame steps, so at 70 steps a second this lasts about 12.8 seconds.
constexpr int32_t kClosingHoldTicks = 899;
constexpr int kMouthEndSound = 8;  // the swallow

bool running_unpaused(const M11GameView *view) {
    return view->started && view->pause_reasons == 0;
}

uint64_t now_us() { return PLAT_GetTicksNS() / 1000u; }

bool food_clock_bound(const M11GameView *view) {
    return view->food_clock.numerator != 0 && view->food_clock.seconds != 0;
}

// The loop drops its tick time while the mouth animation runs on the source
// V-blank clock, and acknowledges each presented frame by its stamp.
void sync_clock_record(M11GameView *view) {
    const bool running = view->mouth.active != 0;
    view->clock.source_vblank_clock_active = running ? 1 : 0;
    view->clock.follows_presentation = running ? 1 : 0;
    view->clock.presentation_stamp = view->mouth.serial;
}

// Wrapping past the top skips 0, so no shown frame ever carries serial 0.
void next_serial(M11MouthAnimation *mouth) {
    ++mouth->serial;
    if (mouth->serial == 0) mouth->serial = 1;
}

int32_t apply_session_poll(M11GameView *view, int32_t poll) {
    if (poll == SESSION_TIMER_POLL_REMINDER) {
        view->session_reminder = 1;
    } else if (poll == SESSION_TIMER_POLL_FORCED_PAUSE) {
        view->session_forced_pause = 1;
        M11_GameView_SetPauseReason(view, M11_PAUSE_SESSION_TIMER, 1);
        // The forced pause replaces a reminder still on show, so the two flags are not left set
        // together.
        view->session_reminder = 0;
    }
    return poll;
}

}  // namespace

// Reasons are bits that add up: the game resumes only when the last one is cleared. Bits outside
// the known mask are dropped, and a call left with none changes nothing and returns 0.
int M11_GameView_SetPauseReason(M11GameView *view, int32_t bits, int on) {
    if (!view) return 0;
    bits &= M11_PAUSE_ALL;
    if (bits == 0) return 0;
    const int32_t before = view->pause_reasons;
    const int32_t after = on ? (before | bits) : (before & ~bits);
    view->pause_reasons = after;
    // Only a newly set bit drops a gesture in progress; setting the same reason again does not.
    if (after & ~before) gk_gesture_recognizer_reset();
    // The stamp belongs to the first reason: a second one added during the pause keeps the earlier
    // start.
    if (before == 0 && after != 0) {
        view->pause_started_us = now_us();
    } else if (before != 0 && after == 0) {
        // Time spent paused goes to the clocks of a playing title C movie
        // once its presenter is part of the view; nothing here runs on one
        // yet.
        view->pause_started_us = 0;
    }
    // Title C's effects play on a stream of their own.
    const int effects = m11_tk2_set_sound_host_paused(after != 0 ? 1 : 0);
    // The effects stream was told before this line, so a failure here cannot skip it; 1 needs both
    // calls to succeed.
    return M11_Audio_SetHostPaused(&view->audio, after != 0 ? 1 : 0) && effects ? 1 : 0;
}

int M11_GameView_IsPaused(const M11GameView *view) {
    return view && view->pause_reasons != 0 ? 1 : 0;
}

int M11_GameView_TickSessionTimerMs(M11GameView *view, uint32_t ms) {
    if (!view) return 0;
    // With focus lost no time is counted, the poll result is not applied to the view, and the
    // partial second is kept for later.
    if (view->pause_reasons & M11_PAUSE_FOCUS_LOST) {
        return SessionTimerRuntime_Poll(&view->session_timer);
    }
    int32_t seconds = 0;
    // Without a running limit the partial second is discarded, so it cannot count towards a limit
    // set later.
    if (view->session_timer.limit_seconds <= 0 || view->session_timer.forced_pause) {
        view->session_timer_remainder_ms = 0;
    } else {
        // Widened because ms may be close to the 32-bit limit. With 700 ms left over, 600 ms more
        // makes 1300: one second is ticked and 300 ms stay.
        const uint64_t total = (uint64_t)ms + view->session_timer_remainder_ms;
        seconds = (int32_t)(total / 1000u);
        view->session_timer_remainder_ms = (uint32_t)(total % 1000u);
    }
    SessionTimerRuntime_Tick(&view->session_timer, seconds);
    return apply_session_poll(view, SessionTimerRuntime_Poll(&view->session_timer));
}

int M11_GameView_TickSessionTimer(M11GameView *view, int32_t seconds) {
    if (!view) return 0;
    if (view->pause_reasons & M11_PAUSE_FOCUS_LOST) {
        return SessionTimerRuntime_Poll(&view->session_timer);
    }
    SessionTimerRuntime_Tick(&view->session_timer, seconds);
    return apply_session_poll(view, SessionTimerRuntime_Poll(&view->session_timer));
}

void M11_GameView_AcknowledgeSessionTimerReminder(M11GameView *view) {
    if (!view) return;
    SessionTimerRuntime_Acknowledge(&view->session_timer);
    view->session_reminder = 0;
}

// Clears only the timer's own reason, so a game also paused for another one stays paused.
void M11_GameView_ClearSessionTimerForcedPause(M11GameView *view) {
    if (!view) return;
    M11_GameView_SetPauseReason(view, M11_PAUSE_SESSION_TIMER, 0);
    SessionTimerRuntime_ClearForcedPause(&view->session_timer);
    view->session_timer_remainder_ms = 0;
    view->session_forced_pause = 0;
    view->session_reminder = 0;
}

int M11_GameView_GetSessionTimerForcedPauseDialogActive(const M11GameView *view) {
    return view ? view->session_forced_pause : 0;
}

int M11_GameView_GetSessionTimerReminderOverlayActive(const M11GameView *view) {
    return view ? view->session_reminder : 0;
}

// The rate is numerator V-blanks in the given number of seconds. It is refused while the mouth is
// active, so a running animation never changes speed, and for Atari ST and Amiga data.
int M11_GameView_BindI34EVgaFoodClock(M11GameView *view, uint32_t numerator, uint32_t seconds) {
    if (!view || numerator == 0 || seconds == 0 || view->mouth.active) return 0;
    if (view->kind < M11_GAME_KIND_TK1 || view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE) return 0;
    const M11AssetLoader &loader = view->asset_loader;
    const bool amiga = (loader.legacy && loader.legacy_big_endian) || loader.tk1_amiga36;
    if (loader.tk1_atari_st || amiga) return 0;
    view->food_clock.numerator = numerator;
    view->food_clock.seconds = seconds;
    // The remainder is scaled by the numerator, so one left from an old rate would be wrong under
    // the new one.
    view->food_clock.remainder = 0;
    return 1;
}

int M11_GameView_AdvanceFoodClockMs(M11GameView *view, uint32_t ms) {
    if (!view || !running_unpaused(view) || !food_clock_bound(view)) return 0;
    M11FoodClock &clock = view->food_clock;
    // The PC VGA rate makes ms x numerator pass 32 bits from 171 ms on, so
    // the V-blanks and the remainder are counted in 64 bits.
    const uint64_t period = (uint64_t)clock.seconds * 1000u;
    const uint64_t product = (uint64_t)ms * clock.numerator;
    uint64_t vblanks = product / period;
    // Both parts are below one period, so their sum yields at most one more V-blank. At 70 per
    // second, 16 ms gives 1120: one V-blank and 120 carried, and the ninth such call reaches 1080
    // and gains another.
    clock.remainder += product - vblanks * period;
    vblanks += clock.remainder / period;
    clock.remainder %= period;
    int result = 0;
    // V-blanks that pass while a frame awaits acknowledgement are dropped, as are those left after
    // the loop breaks, so a slow host delays frames instead of skipping them.
    if (!view->mouth.waiting) {
        for (uint64_t i = 0; i < vblanks && view->mouth.active; ++i) {
            if (M11_GameView_AdvanceFoodSourceVblank(view)) {
                result = 1;
                break;
            }
        }
    }
    sync_clock_record(view);
    return result;
}

// Returns 1 when a new frame is to be presented or the animation has ended. Outside the IIGS path
// a change takes two V-blanks: one ends the countdown and picks the index, the next publishes the
// frame.
int M11_GameView_AdvanceFoodSourceVblank(M11GameView *view) {
    if (!view || !running_unpaused(view)) return 0;
    M11MouthAnimation &mouth = view->mouth;
    if (!mouth.active || mouth.waiting) return 0;
    if (mouth.present_next) {
        mouth.present_next = 0;
        mouth.waiting = 1;
        next_serial(&mouth);
        if (mouth.index >= 0 && mouth.index < M11_MOUTH_FRAMES) {
            mouth.current_frame = mouth.frames[mouth.index];
        }
        sync_clock_record(view);
        return 1;
    }
    // A duration of 3 goes 3, 2, 1 and moves on at the third V-blank; 0 and 1 both last one.
    const int32_t was = mouth.countdown;
    mouth.countdown = was - 1;
    if (was > 1) return 0;
    ++mouth.index;
    if (mouth.index < mouth.frame_count && mouth.index < M11_MOUTH_FRAMES) {
        mouth.countdown = mouth.durations[mouth.index];
        if (view->tk1_iigs.source) {
            // The Apple IIGS edition shows each frame as soon as it is due.
            mouth.current_frame = mouth.frames[mouth.index];
            mouth.waiting = 1;
            next_serial(&mouth);
            sync_clock_record(view);
            return 1;
        }
        mouth.present_next = 1;
        return 0;
    }
    mouth.active = 0;
    mouth.present_next = 0;
    mouth.frame_count = 0;
    mouth.index = 0;
    ++mouth.completed;
    // Played at the slot's own volume: the volume classes of title A's
    // sounds belong to the tick-emission sound emitter.
    M11_Audio_EmitSourceSoundIndex(&view->audio, kMouthEndSound);
    sync_clock_record(view);
    return 1;
}

// Only the serial now waiting is accepted, so a late or repeated acknowledgement returns 0 and
// cannot release a newer frame.
int M11_GameView_AcknowledgeFoodPresentation(M11GameView *view, uint64_t serial) {
    if (!view || !view->started) return 0;
    M11MouthAnimation &mouth = view->mouth;
    if (!mouth.active || !mouth.waiting || serial != mouth.serial) return 0;
    mouth.waiting = 0;
    return 1;
}

// Applies the first rule that fits and returns 1, or 0 when none does. The order matters: a
// message's hold runs out before the next message loads, and the remaining total runs down alone
// only once the queue is empty.
int m11_tk1_endgame_countdown_step(M11GameView *view) {
    if (!view || !view->endgame.active) return 0;
    M11Endgame &e = view->endgame;
    if (e.hold > 0) {
        --e.hold;
        if (e.total > 0) --e.total;
        return 1;
    }
    if (e.queued > 0) {
        const int32_t filled = e.filled < M11_ENDGAME_QUEUE_SIZE ? e.filled : M11_ENDGAME_QUEUE_SIZE;
        // With no stored message left to read, the text is blanked, but the queued count still
        // drops, so this branch comes to an end.
        if (e.read_position >= 0 && e.read_position < filled) {
            const M11EndgameMessage &message = e.queue[e.read_position];
            std::memcpy(e.current, message.words, sizeof e.current);
            e.hold = message.hold;
            ++e.read_position;
        } else {
            std::memset(e.current, 0, sizeof e.current);
        }
        --e.queued;
        // If total time remains, the branch below sets done later, when that time reaches 0.
        if (e.queued == 0 && e.total <= 0) e.done = 1;
        return 1;
    }
    if (e.total > 0) {
        --e.total;
        if (e.total == 0) {
            e.done = 1;
            e.phase = 1;
        }
        return 1;
    }
    if (e.phase == 2 && e.phase_countdown > 0) {
        --e.phase_countdown;
        if (e.phase_countdown == 0) {
            // The phase stays 2 when the closing hold starts, which lets the next step reach the
            // rule below; otherwise phase 3 begins at once.
            if (e.closing_hold_option) {
                e.closing_hold = kClosingHoldTicks;
            } else {
                e.phase = 3;
            }
        }
        return 1;
    }
    // Phase 3 begins on the step that brings the hold to 0, the 899th after a full hold was set.
    if (e.phase == 2 && e.closing_hold_option) {
        if (e.closing_hold > 0) --e.closing_hold;
        if (e.closing_hold <= 0) {
            e.closing_hold = 0;
            e.phase = 3;
        }
        return 1;
    }
    return 0;
}

int M11_GameView_AdvanceTk1Pc34EndgameClockMs(M11GameView *view, uint32_t ms) {
    if (!view || !running_unpaused(view) || !view->endgame.active) return 0;
    if (std::strcmp(view->game_id, "tk1") != 0 || !view->tk1_vblank.pc_timer_mode) return 0;
    M11Endgame &e = view->endgame;
    const uint64_t scaled = (uint64_t)ms * kEndgameClockHz;
    // Adding the two fractions may give one more step: 16 ms scales to 1120, and with 900 carried
    // that makes two steps with 20 left.
    const uint64_t carried = scaled % 1000u + e.clock_remainder;
    const uint64_t steps = scaled / 1000u + carried / 1000u;
    e.clock_remainder = (uint32_t)(carried % 1000u);
    int result = 0;
    for (uint64_t i = 0; i < steps; ++i) {
        // A step that applies no rule leaves the countdowns as they were, so
        // the steps after it would do nothing either.
        if (!m11_tk1_endgame_countdown_step(view)) break;
        result = 1;
    }
    return result;
}
