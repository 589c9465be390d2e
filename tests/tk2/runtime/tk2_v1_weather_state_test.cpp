/*
 * Checks the weather state: its setting and random stepping, the timer that drives the steps, and
 * the clock of the day. A step advances the seed and takes the new state from bits 8-9 of the
 * result, so fixed seeds give fixed states. Receipts report what a call did or refused, with a
 * check value over them. The tests probe the edges: unset weather, a zero seed, ticks that are not
 * due and values one past their range.
 */
#include "tk2/runtime/tk2_v1_weather_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

Tk2Weather fresh() {
    Tk2Weather w;
    tk2_v1_weather_init(&w);
    return w;
}

}  // namespace

TEST(Tk2WeatherState, InitAndRestoredReceipt) {
    Tk2Weather w = fresh();
    EXPECT_EQ(w.state, -1);
    EXPECT_EQ(w.time_of_day, -1);
    Tk2WeatherRestoredState r;
    // Filled with junk first, so that the zeros below show the refused call cleared the receipt
    // and did not merely leave it alone.
    std::memset(&r, 0xAB, sizeof r);
    EXPECT_EQ(tk2_v1_weather_restored_state_receipt(&w, &r), 0);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.check, 0u);
    // Any one value out of range refuses the receipt.
    struct Case {
        int state, intensity, time;
        int ok;
    };
    // The refused values sit just outside the ranges: state below 0 or above 3, intensity outside
    // 0-255, time outside 0-1439. The last row is the lowest accepted corner, where zeros are real
    // values and not a sign of unset weather.
    for (const Case &c : std::vector<Case>{{2, 30, 600, 1},
                                           {-1, 30, 600, 0},
                                           {4, 30, 600, 0},
                                           {2, 256, 600, 0},
                                           {2, -1, 600, 0},
                                           {2, 30, 1440, 0},
                                           {2, 30, -1, 0},
                                           {0, 0, 0, 1}}) {
        Tk2Weather v = fresh();
        v.state = c.state;
        v.intensity = c.intensity;
        v.time_of_day = c.time;
        v.seed = 77;
        EXPECT_EQ(tk2_v1_weather_restored_state_receipt(&v, &r), c.ok)
            << c.state << " " << c.intensity << " " << c.time;
        if (c.ok) {
            EXPECT_EQ(r.state, c.state);
            EXPECT_EQ(r.time_of_day, c.time);
            EXPECT_EQ(r.seed, 77u);
            EXPECT_NE(r.check, 0u);
        }
    }
    EXPECT_EQ(tk2_v1_weather_restored_state_receipt(nullptr, &r), 0);
}

TEST(Tk2WeatherState, SetAndNextState) {
    struct SetCase {
        int in, state, intensity;
    };
    // States beyond the range are clamped to its nearer end, 7 to 3 and -2 to 0, and the intensity
    // follows from the clamped state.
    for (const SetCase &c : std::vector<SetCase>{{7, 3, 80}, {-2, 0, 0}, {1, 1, 40}, {2, 2, 30}}) {
        Tk2Weather w = fresh();
        EXPECT_EQ(tk2_v1_weather_set(&w, c.in), c.state);
        EXPECT_EQ(w.state, c.state);
        EXPECT_EQ(w.intensity, c.intensity);
    }
    EXPECT_EQ(tk2_v1_weather_set(nullptr, 1), -1);

    Tk2Weather w = fresh();
    tk2_v1_weather_set(&w, 1);
    // Kept to show that a step with a zero seed changes no byte at all, besides answering -1.
    const Tk2Weather before = w;
    EXPECT_EQ(tk2_v1_weather_next_state(&w), -1);
    EXPECT_EQ(std::memcmp(&w, &before, sizeof w), 0);
    tk2_v1_weather_set_seed(&w, 1);
    // Seed 1 advances to 0xBB40E638; shifted right by 8 its low byte is 0xE6, and 0xE6 & 3 = 2,
    // which is the new state.
    EXPECT_EQ(tk2_v1_weather_next_state(&w), 2);
    EXPECT_EQ(w.intensity, 30);
    EXPECT_EQ(w.seed, 0xBB40E638u);
    // Zero is not a fixed point of the generator itself; the refusal above is the step's own rule.
    EXPECT_EQ(tk2_v1_weather_advance_seed(0), 11u);
}

TEST(Tk2WeatherState, TimerStep) {
    // Steps only on non-zero multiples of 182 while enabled.
    struct Case {
        int enabled;
        uint32_t tick;
        int stepped;
    };
    for (const Case &c :
         std::vector<Case>{{1, 182, 1}, {1, 364, 1}, {1, 183, 0}, {1, 0, 0}, {0, 182, 0}}) {
        Tk2Weather w = fresh();
        tk2_v1_weather_set(&w, 0);
        w.seed = 1;
        Tk2WeatherTimerReceipt r;
        EXPECT_EQ(tk2_v1_weather_set_timer_weather(&w, c.enabled, c.tick, &r), c.stepped) << c.tick;
        // The receipt is valid whether or not a step was due; stepped tells the two apart.
        EXPECT_EQ(r.valid, 1);
        EXPECT_EQ(r.stepped, c.stepped);
        EXPECT_EQ(r.state_before, 0);
        EXPECT_EQ(r.state_after, c.stepped ? 2 : 0);
        EXPECT_EQ(r.seed_after, c.stepped ? 0xBB40E638u : 1u);
        EXPECT_NE(r.check, 0u);
    }
    Tk2Weather unset = fresh();
    // Tick 182 would be due, but weather that was never set takes no step.
    EXPECT_EQ(tk2_v1_weather_set_timer_weather(&unset, 1, 182, nullptr), 0);
    Tk2WeatherStepReceipt s;
    EXPECT_EQ(tk2_v1_weather_3df7_0037(&unset, &s), 0);

    // A zero seed holds the plain step but not the receipt-driven one.
    Tk2Weather w = fresh();
    tk2_v1_weather_set(&w, 3);
    // The step answers 1 although nothing moved: state 3 and seed 0 both stay.
    EXPECT_EQ(tk2_v1_weather_3df7_0037(&w, &s), 1);
    EXPECT_EQ(s.state_after, 3);
    EXPECT_EQ(w.seed, 0u);
    Tk2WeatherTimerReceipt timer{};
    EXPECT_EQ(tk2_v1_weather_3df7_0037_receipt(&w, &timer, &s), 0);
    // The zeroed receipt was refused; it passes once both valid flags are set.
    timer.valid = timer.valid_again = 1;
    timer.tick = 182;
    EXPECT_EQ(tk2_v1_weather_3df7_0037_receipt(&w, &timer, &s), 1);
    EXPECT_EQ(w.seed, 11u);
    EXPECT_EQ(s.tick, 182u);
    // The seed went from 0 to 11, and 11 >> 8 is 0, so the state falls from 3 to 0.
    EXPECT_EQ(s.state_after, (11u >> 8) & 3);

    // Two sources must both be valid and name the same tick, here 546 = 3 × 182, before a timer
    // receipt is made from them.
    const Tk2WeatherSourceTick a{1, 546}, b{1, 546}, other{1, 547}, invalid{0, 546};
    EXPECT_EQ(tk2_v1_weather_timer_receipt_from_source_receipts(&a, &b, &timer), 1);
    EXPECT_EQ(timer.tick, 546u);
    // Mixing the finished receipt again gives the same check, so a holder can verify it later.
    EXPECT_EQ(timer.check, tk2_v1_weather_mix_timer_receipt(timer).check);
    EXPECT_EQ(tk2_v1_weather_timer_receipt_from_source_receipts(&a, &other, &timer), 0);
    EXPECT_EQ(tk2_v1_weather_timer_receipt_from_source_receipts(&invalid, &b, &timer), 0);
}

TEST(Tk2WeatherState, ScheduleReceipt) {
    struct Case {
        int enabled;
        uint32_t tick;
        int due;
        uint32_t next;
    };
    // The next due tick is the first multiple of 182 after the given one, even when that one is
    // due: 364 gives 546, as does 365. Disabled gives 0. Any non-zero enabled value counts as 1,
    // as the row with 5 shows.
    for (const Case &c : std::vector<Case>{{1, 364, 1, 546},
                                           {1, 365, 0, 546},
                                           {1, 0, 0, 182},
                                           {1, 1, 0, 182},
                                           {0, 364, 0, 0},
                                           {5, 182, 1, 364}}) {
        Tk2WeatherTimerSchedule r;
        EXPECT_EQ(tk2_v1_weather_set_timer_weather_receipt(c.enabled, c.tick, &r), 1) << c.tick;
        EXPECT_EQ(r.due, c.due) << c.tick;
        EXPECT_EQ(r.next_due, c.next) << c.tick;
        EXPECT_EQ(r.enabled, c.enabled != 0);
        EXPECT_EQ(r.enabled_copy, r.enabled);
    }
    // The two fixed seeds keep enabled and disabled receipts apart.
    Tk2WeatherTimerSchedule on, off;
    tk2_v1_weather_set_timer_weather_receipt(1, 0, &on);
    tk2_v1_weather_set_timer_weather_receipt(0, 0, &off);
    EXPECT_NE(on.check, off.check);
}

TEST(Tk2WeatherState, TimeOfDay) {
    struct Case {
        int time, minutes, result;
    };
    // Time wraps at 1440 minutes: 1430 + 20 = 1450 becomes 10, and a whole day from 0 comes back
    // to 0. Negative minutes or a starting time outside the day are refused with -1.
    for (const Case &c : std::vector<Case>{
             {1430, 20, 10}, {0, 1440, 0}, {5, -1, -1}, {-1, 20, -1}, {1440, 1, -1}}) {
        Tk2Weather w = fresh();
        w.time_of_day = c.time;
        EXPECT_EQ(tk2_v1_weather_advance_time(&w, c.minutes), c.result)
            << c.time << " " << c.minutes;
        // A refusal leaves the stored time as it was, even when that time is itself out of range.
        EXPECT_EQ(w.time_of_day, c.result >= 0 ? c.result : c.time);
    }
    Tk2Weather w = fresh();
    w.time_of_day = 1430;
    tk2_v1_weather_advance_time(&w, 20);
    // The fraction is taken from the wrapped time, 10 and not 1450, so it stays below 1.
    EXPECT_FLOAT_EQ(w.day_fraction, 10.0f / 1440.0f);
}
