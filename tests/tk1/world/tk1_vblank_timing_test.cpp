/*
 * Drives the timing record by hand: milliseconds go into TK1_V1_VBlankTiming_Update, are split
 * into vertical blanks or PC timer ticks, and raise vblank_counter until it reaches move_gate and
 * ready is set. The timing tests begin with fresh(), may switch to an edition's settings with a
 * Configure call, and use ResetForNewTick to start the next tick and step the cooldowns down. The
 * embedded exceptions part counts the blanks and passes other exceptions to handlers, but only
 * after it has been configured and has seen a vertical blank.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tk1/world/tk1_vblank_timing.h"

namespace {

// Fills the record with a pattern before Init, so that a field Init forgets shows up as garbage
// instead of passing for zero. The blank count has to be cleared by hand, or it would carry on
// from the pattern.
Tk1V1VBlankTiming fresh() {
    Tk1V1VBlankTiming t;
    std::memset(&t, 0x3C, sizeof t);
    t.exceptions.vblank_count = 0;  // the one field that init keeps
    TK1_V1_VBlankTiming_Init(&t);
    return t;
}

// Feeds fixed steps until ready; the elapsed milliseconds at that point.
uint32_t ms_until_ready(Tk1V1VBlankTiming *t, uint32_t step) {
    // Whole steps are summed, so the result is the first multiple of step at or past the tick
    // length: FM Towns needs 192 ms, and 5 ms steps give 195.
    uint32_t elapsed = 0;
    // The limit of 1000 steps ends the loop if ready never comes; the caller then sees a wrong
    // time instead of a hang. With 1 ms steps it still leaves room for the 200 ms default tick.
    for (int i = 0; i < 1000 && !t->ready; ++i) {
        TK1_V1_VBlankTiming_Update(t, step);
        elapsed += step;
    }
    return elapsed;
}

// Reached through the user_data pointer of the host configuration. The call total adds up, while
// count and v hold the latest call only.
struct HandlerLog {
    int calls = 0;
    uint32_t count = 0;
    uint32_t v[6] = {};
};

void record(void *user, uint32_t count, uint32_t v0, uint32_t v1, uint32_t v2, uint32_t v3,
            uint32_t v4, uint32_t v5) {
    auto *log = static_cast<HandlerLog *>(user);
    log->calls += 1;
    log->count = count;
    const uint32_t v[6] = {v0, v1, v2, v3, v4, v5};
    std::memcpy(log->v, v, sizeof v);
}

}  // namespace

TEST(Tk1VBlankTiming, InitValues) {
    const Tk1V1VBlankTiming t = fresh();
    EXPECT_EQ(t.move_gate, 10);
    EXPECT_EQ(t.ms_per_vblank, 20u);
    EXPECT_EQ(t.enabled, 1u);
    EXPECT_EQ(t.ready, 0u);
    EXPECT_EQ(t.pc_timer_mode, 0u);
    EXPECT_EQ(t.exceptions.config.configured, 1u);
    EXPECT_EQ(t.exceptions.config.tag, 20u);
    EXPECT_EQ(t.exceptions.config.vertical_blank_enabled, 1u);
    EXPECT_EQ(t.exceptions.config.keyboard_midi_enabled, 0u);
    EXPECT_EQ(t.exceptions.vblank_count, 0u);
    // This readiness belongs to the exceptions part and is not t.ready, which is still 0 here. The
    // defaults pass it, so Update can count blanks without a host configuration.
    EXPECT_EQ(tk1_v1_platform_timing_exception_is_ready_pc34(&t.exceptions), 1);
}

TEST(Tk1VBlankTiming, TheVerticalBlankCountOutlivesInitAndConfiguration) {
    Tk1V1VBlankTiming t = fresh();
    // 60 ms at 20 ms per blank makes three blanks. Both counters see them, but the second Init
    // clears only vblank_count_2.
    TK1_V1_VBlankTiming_Update(&t, 60);
    ASSERT_EQ(t.exceptions.vblank_count, 3u);
    ASSERT_EQ(t.exceptions.vblank_count_2, 3u);
    TK1_V1_VBlankTiming_Init(&t);
    EXPECT_EQ(t.exceptions.vblank_count, 3u);
    EXPECT_EQ(t.exceptions.vblank_count_2, 0u);
    EXPECT_EQ(t.vblank_counter, 0);
    EXPECT_EQ(t.accumulated_ms, 0u);
    // Copied out first, so that the call is not handed a pointer into the record it is
    // configuring.
    Tk1V1PlatformTimingHostConfig config = t.exceptions.config;
    TK1_V1_VBlankTiming_ConfigurePlatformHost(&t, &config);
    EXPECT_EQ(t.exceptions.vblank_count, 3u);
    TK1_V1_VBlankTiming_ConfigurePlatformHost(&t, nullptr);
    EXPECT_EQ(t.exceptions.vblank_count, 3u);
    // Init left accumulated_ms at 0, so 20 ms makes exactly one more blank: 3 + 1 = 4.
    TK1_V1_VBlankTiming_Update(&t, 20);
    EXPECT_EQ(t.exceptions.vblank_count, 4u);
}

TEST(Tk1VBlankTiming, TickLengthPerEdition) {
    // A null configure keeps the defaults. expected_ms is a multiple of step, because time is only
    // looked at between steps.
    struct Case {
        const char *name;
        void (*configure)(Tk1V1VBlankTiming *);
        uint32_t step;
        uint32_t expected_ms;
    };
    // In PC 3.4 mode a 55 ms timer tick adds 3 to the counter, so the gate of 12 takes four of
    // them, 220 ms. The other editions add 1 per vertical blank.
    const Case cases[] = {
        {"default, 10 x 20 ms", nullptr, 20, 200},
        {"default in 1 ms steps", nullptr, 1, 200},
        {"Amiga 3.6, 12 x 20 ms", TK1_V1_VBlankTiming_ConfigureAmiga36, 20, 240},
        {"FM Towns, 12 x 16 ms", TK1_V1_VBlankTiming_ConfigureFmTowns, 16, 192},
        {"FM Towns in 5 ms steps", TK1_V1_VBlankTiming_ConfigureFmTowns, 5, 195},
        {"PC 3.4, four 55 ms timer ticks", TK1_V1_VBlankTiming_ConfigurePc34, 55, 220},
        {"PC 3.4 in 10 ms steps", TK1_V1_VBlankTiming_ConfigurePc34, 10, 220},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1V1VBlankTiming t = fresh();
        if (c.configure) c.configure(&t);
        EXPECT_EQ(ms_until_ready(&t, c.step), c.expected_ms);
    }
}

TEST(Tk1VBlankTiming, DefaultReadyIsReportedOnceAndStaysUntilTheTickReset) {
    Tk1V1VBlankTiming t = fresh();
    // Nine blanks are 180 ms, one short of the gate of 10.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(TK1_V1_VBlankTiming_Update(&t, 20), 0) << i;
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&t, 20), 1);
    // The return value marks only the call in which ready changes from 0 to 1. The counter still
    // runs on past the gate, to 11.
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&t, 20), 0);
    EXPECT_EQ(t.ready, 1u);
    EXPECT_EQ(t.vblank_counter, 11);

    Tk1V1VBlankTiming one = fresh();
    // One long step runs all ten blanks it contains, not one blank per call.
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&one, 200), 1);
    EXPECT_EQ(one.vblank_counter, 10);
    EXPECT_EQ(one.exceptions.vblank_count, 10u);
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&one, 1000), 0);
    EXPECT_EQ(one.ready, 1u);

    // Returns the record it was given. Without this reset ready would stay 1 and no later Update
    // would report a new tick.
    ASSERT_EQ(TK1_V1_VBlankTiming_ResetForNewTick(&one), &one);
    EXPECT_EQ(one.ready, 0u);
    EXPECT_EQ(one.vblank_counter, 0);
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&one, 200), 1);
}

TEST(Tk1VBlankTiming, Pc34TimerCarriesItsRemainder) {
    Tk1V1VBlankTiming t = fresh();
    TK1_V1_VBlankTiming_ConfigurePc34(&t);
    EXPECT_EQ(t.move_gate, 12);
    EXPECT_EQ(t.ms_per_vblank, 20u);  // vertical blanks still run, but do not count

    // 54 ms is 1 ms short of a timer tick, so the counter stays at 0 although two 20 ms blanks
    // have already been dispatched.
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&t, 54), 0);
    EXPECT_EQ(t.vblank_counter, 0);
    EXPECT_EQ(t.exceptions.vblank_count, 2u);
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&t, 1), 0);  // 55 ms reached
    EXPECT_EQ(t.vblank_counter, 3);
    EXPECT_EQ(t.pc_timer_ms, 0u);

    Tk1V1VBlankTiming r = fresh();
    TK1_V1_VBlankTiming_ConfigurePc34(&r);
    // 120 = 2 x 55 + 10: two ticks of 3 make 6, and the 10 ms stay in pc_timer_ms.
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&r, 120), 0);  // two timer ticks, 10 ms left
    EXPECT_EQ(r.vblank_counter, 6);
    EXPECT_EQ(r.pc_timer_ms, 10u);
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&r, 45), 0);  // the carried 10 ms complete a tick
    EXPECT_EQ(r.vblank_counter, 9);
    // Again 1 ms short; the next call completes the fourth tick, and 9 + 3 = 12 reaches the gate.
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&r, 54), 0);
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&r, 1), 1);  // 220 ms in all
    EXPECT_EQ(r.vblank_counter, 12);
}

TEST(Tk1VBlankTiming, CooldownsCountDownButNotBelowZero) {
    Tk1V1VBlankTiming t = fresh();
    TK1_V1_VBlankTiming_ApplyMovementCooldown(&t, 2);
    t.projectile_cooldown = 1;
    TK1_V1_VBlankTiming_ApplyMovementCooldown(&t, 2);  // also clears the projectile cooldown
    EXPECT_EQ(t.projectile_cooldown, 0);
    t.projectile_cooldown = 1;
    EXPECT_EQ(TK1_V1_VBlankTiming_MovementAllowed(&t), 0);
    // One reset takes one from both cooldowns: movement goes from 2 to 1, projectile from 1 to 0.
    TK1_V1_VBlankTiming_ResetForNewTick(&t);
    EXPECT_EQ(t.movement_cooldown, 1);
    EXPECT_EQ(t.projectile_cooldown, 0);
    // The first of these brings movement to 0 and the second shows that it stays there.
    TK1_V1_VBlankTiming_ResetForNewTick(&t);
    TK1_V1_VBlankTiming_ResetForNewTick(&t);
    EXPECT_EQ(t.movement_cooldown, 0);
    EXPECT_EQ(t.projectile_cooldown, 0);
    EXPECT_EQ(TK1_V1_VBlankTiming_MovementAllowed(&t), 1);
    t.movement_cooldown = -3;  // negative values are left alone
    TK1_V1_VBlankTiming_ResetForNewTick(&t);
    EXPECT_EQ(t.movement_cooldown, -3);
}

TEST(Tk1VBlankTiming, TurnCooldownSaturatesAtZero) {
    Tk1V1VBlankTiming t = fresh();
    TK1_V1_VBlankTiming_ConfigureFmTowns(&t);
    // The cooldown is one whole FM Towns tick: 12 blanks x 16 ms = 192 ms.
    TK1_V1_VBlankTiming_RecordTurn(&t);
    EXPECT_EQ(t.turn_cooldown_ms, 192u);
    EXPECT_EQ(TK1_V1_VBlankTiming_TurnAllowed(&t, 1), 0);
    // With 0 as the second argument the turn is allowed even while the cooldown runs.
    EXPECT_EQ(TK1_V1_VBlankTiming_TurnAllowed(&t, 0), 1);
    TK1_V1_VBlankTiming_Update(&t, 100);
    EXPECT_EQ(t.turn_cooldown_ms, 92u);
    // Only 92 ms are left, so the subtraction has to stop at 0. An unsigned value that wrapped
    // round would block turning for a very long time.
    TK1_V1_VBlankTiming_Update(&t, 500);
    EXPECT_EQ(t.turn_cooldown_ms, 0u);
    EXPECT_EQ(TK1_V1_VBlankTiming_TurnAllowed(&t, 1), 1);
}

TEST(Tk1VBlankTiming, RefusedVerticalBlanksStopCountingAndKeepTheRest) {
    Tk1V1VBlankTiming t = fresh();
    // A value other than zero, so that keeping the count can be told from clearing it.
    t.exceptions.vblank_count = 40;
    Tk1V1PlatformTimingHostConfig bad{};
    bad.configured = 1;
    // The defaults carry tag 20. The other two fields set here match them, so the tag is what gets
    // this configuration refused.
    bad.tag = 21;
    bad.vertical_blank_enabled = 1;
    TK1_V1_VBlankTiming_ConfigurePlatformHost(&t, &bad);
    EXPECT_EQ(t.exceptions.fault, 1u);
    EXPECT_EQ(t.exceptions.vblank_count, 40u);  // kept across configuration
    EXPECT_EQ(tk1_v1_platform_timing_exception_is_ready_pc34(&t.exceptions), 0);

    // 100 ms would be five blanks, but the loop stops at the first refusal. Its 20 ms were taken
    // off before the dispatch, which leaves 80.
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&t, 100), 0);
    EXPECT_EQ(t.vblank_counter, 0);
    EXPECT_EQ(t.accumulated_ms, 80u);  // the refused blank's 20 ms are spent
    EXPECT_EQ(t.exceptions.last_dispatch_ok, 0u);

    TK1_V1_VBlankTiming_ConfigurePlatformHost(&t, nullptr);  // back to the defaults
    EXPECT_EQ(t.exceptions.fault, 0u);
    EXPECT_EQ(t.exceptions.vblank_count, 40u);
    // Nine blanks stay below the gate of 10, hence no ready. The kept count goes from 40 to 49,
    // while vblank_count_2 and the dispatch count started again from 0.
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&t, 100), 0);
    EXPECT_EQ(t.vblank_counter, 9);  // 80 carried + 100 = nine blanks
    EXPECT_EQ(t.exceptions.vblank_count, 49u);
    EXPECT_EQ(t.exceptions.vblank_count_2, 9u);
    EXPECT_EQ(t.exceptions.dispatch_counts[TK1_V1_EXC_E0017], 9u);
}

TEST(Tk1VBlankTiming, HandlerExceptionsNeedConfigurationHandlerAndAVerticalBlank) {
    using Dispatch = int (*)(Tk1V1PlatformTimingExceptions *, uint32_t, uint32_t, uint32_t,
                             uint32_t, uint32_t, uint32_t);
    // enable is a pointer to member, so the loop can switch each exception's own flag. handler
    // indexes cfg.handlers and counter indexes dispatch_counts; the two are separate numberings.
    struct Case {
        const char *name;
        Dispatch dispatch;
        uint32_t Tk1V1PlatformTimingHostConfig::*enable;
        int handler;
        int counter;
    };
    const Case cases[] = {
        {"E0014", tk1_v1_e0014_keyboard_midi_pc34,
         &Tk1V1PlatformTimingHostConfig::keyboard_midi_enabled, 0, TK1_V1_EXC_E0014},
        {"E0015", tk1_v1_e0015_palette_switch_pc34,
         &Tk1V1PlatformTimingHostConfig::palette_switch_enabled, 1, TK1_V1_EXC_E0015},
        {"E0061", tk1_v1_e0061_sound_timer_a_pc34,
         &Tk1V1PlatformTimingHostConfig::sound_timer_a_enabled, 2, TK1_V1_EXC_E0061},
        {"S0080", tk1_v1_s0080_dma_completion_pc34,
         &Tk1V1PlatformTimingHostConfig::dma_completion_enabled, 3, TK1_V1_EXC_S0080},
        {"S0081", tk1_v1_s0081_floppy_power_off_pc34,
         &Tk1V1PlatformTimingHostConfig::floppy_power_off_enabled, 4, TK1_V1_EXC_S0081},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HandlerLog log;
        Tk1V1PlatformTimingHostConfig cfg{};
        cfg.configured = 1;
        cfg.tag = 20;
        cfg.vertical_blank_enabled = 1;
        cfg.*c.enable = 1;
        cfg.handlers[c.handler] = record;
        cfg.user_data = &log;
        Tk1V1PlatformTimingExceptions b{};
        ASSERT_EQ(tk1_v1_platform_timing_exception_configure_pc34(&b, &cfg), 1);

        EXPECT_EQ(c.dispatch(&b, 1, 2, 3, 4, 5, 6), 0);  // no vertical blank yet
        EXPECT_EQ(b.fault, 1u);
        EXPECT_EQ(log.calls, 0);
        // The refused dispatch left fault set, so the record is configured anew before the blanks
        // are run.
        ASSERT_EQ(tk1_v1_platform_timing_exception_configure_pc34(&b, &cfg), 1);
        ASSERT_EQ(tk1_v1_e0017_vertical_blank_pc34(&b), 1);
        // A second blank makes the count passed on 2, which cannot be mistaken for the number of
        // handler calls, 1.
        ASSERT_EQ(tk1_v1_e0017_vertical_blank_pc34(&b), 1);
        EXPECT_EQ(c.dispatch(&b, 1, 2, 3, 4, 5, 6), 1);
        EXPECT_EQ(log.calls, 1);
        EXPECT_EQ(log.count, 2u);
        EXPECT_EQ(log.v[5], 6u);
        EXPECT_EQ(b.dispatch_counts[c.counter], 1u);
        EXPECT_EQ(b.last_dispatch_ok, 1u);

        // Flag off with the handler still in place, then flag on with no handler: neither alone
        // lets a dispatch through.
        cfg.*c.enable = 0;
        ASSERT_EQ(tk1_v1_platform_timing_exception_configure_pc34(&b, &cfg), 1);
        EXPECT_EQ(c.dispatch(&b, 0, 0, 0, 0, 0, 0), 0);
        cfg.*c.enable = 1;
        cfg.handlers[c.handler] = nullptr;
        ASSERT_EQ(tk1_v1_platform_timing_exception_configure_pc34(&b, &cfg), 1);
        EXPECT_EQ(c.dispatch(&b, 0, 0, 0, 0, 0, 0), 0);
        EXPECT_EQ(c.dispatch(nullptr, 0, 0, 0, 0, 0, 0), 0);
        EXPECT_EQ(log.calls, 1);
    }
}

TEST(Tk1VBlankTiming, NullAndUninitialisedRecordsAreSafe) {
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(nullptr, 20), 0);
    EXPECT_EQ(TK1_V1_VBlankTiming_ResetForNewTick(nullptr), nullptr);
    TK1_V1_VBlankTiming_Init(nullptr);
    TK1_V1_VBlankTiming_ConfigurePc34(nullptr);
    EXPECT_EQ(tk1_v1_e0017_vertical_blank_pc34(nullptr), 0);
    // Zero milliseconds per vertical blank must not hang the update.
    Tk1V1VBlankTiming z{};
    // A zeroed record has ms_per_vblank 0, so taking blanks off the 50 ms would never use them up.
    EXPECT_EQ(TK1_V1_VBlankTiming_Update(&z, 50), 0);
    EXPECT_NE(TK1_V1_VBlankTiming_SourceEvidence()[0], '\0');
    EXPECT_NE(tk1_v1_platform_timing_exception_source_evidence_pc34()[0], '\0');
}
