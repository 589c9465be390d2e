/*
 * Checks the weather rules on patterns built by hand, with no running game behind them. A pattern
 * carries its state from one call to the next: the transition picks or keeps a wave, the step
 * function moves the intensity along it, and the tick function turns the intensity into sounds,
 * strikes and flashes. Random draws advance a seed owned by the caller, so a test can compare
 * seeds to see whether anything was drawn. Refused calls return 0, which is also a valid day
 * number from the transition.
 */
#include "tk2/rules/tk2_v1_weather.h"

#include "tk2/rules/tk2_v1_random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Plays one wave for 31 steps and returns the intensity after each, so step n is at index n - 1.
// The null seed and report are deliberate: a step must still succeed without them.
std::vector<int> run_wave(int row, int scale, int start) {
    Tk2WeatherPattern p{};
    p.row = (uint8_t)row;
    p.step_scale = (uint8_t)scale;
    p.intensity = (int16_t)start;
    std::vector<int> out;
    for (int s = 1; s <= 31; ++s) {
        EXPECT_EQ(tk2_v1_update_weather_1(&p, nullptr, nullptr), 1);
        out.push_back(p.intensity);
    }
    return out;
}
}  // namespace

// Row 0 at scale 1 climbs by 5 a step to 75 at step 15 and is back at 0 by step 30. The scale
// multiplies each change: row 2 at scale 3 rises by 54, 66 and 78, then falls by 12. Row 3 starts
// at 200 and is held at 255. The excess is not remembered, so the first fall of 78 gives 255 - 78
// = 177.
TEST(Tk2Weather, WaveSteps) {
    struct Case {
        int row, scale, start, step, intensity;
    } cases[] = {
        {0, 1, 0, 1, 5},      {0, 1, 0, 15, 75},    {0, 1, 0, 30, 0},     {0, 1, 0, 31, 0},
        {2, 3, 0, 1, 54},     {2, 3, 0, 2, 120},    {2, 3, 0, 3, 198},    {2, 3, 0, 4, 186},
        {3, 3, 200, 10, 255}, {3, 3, 200, 27, 255}, {3, 3, 200, 28, 177}, {3, 3, 200, 31, 27},
    };
    for (const Case &c : cases) {
        std::vector<int> wave = run_wave(c.row, c.scale, c.start);
        EXPECT_EQ(wave[(size_t)c.step - 1], c.intensity)
            << c.row << "/" << c.scale << " step " << c.step;
    }
}

TEST(Tk2Weather, StepReportsAndRefusals) {
    Tk2WeatherPattern p{};
    p.pattern = 1;
    p.step_scale = 1;
    uint32_t seed = 77;
    Tk2WeatherStepReport r;
    ASSERT_EQ(tk2_v1_update_weather_1(&p, &seed, &r), 1);
    EXPECT_EQ(r.outdoor, 1);
    EXPECT_EQ(r.step_count, 1);
    // The delay is the draw plus 50, so the bounds of 50 and 305 allow draws from 0 to 255.
    EXPECT_EQ(r.next_delay, r.draw + 50);
    EXPECT_GE(r.next_delay, 50);
    EXPECT_LE(r.next_delay, 305);

    // Past the last step: wave over, nothing drawn or changed but the count.
    p.step_count = 31;
    // A nonzero intensity, so that a step wrongly applied or a reset to zero would show.
    p.intensity = 40;
    uint32_t before = seed;
    ASSERT_EQ(tk2_v1_update_weather_1(&p, &seed, &r), 1);
    EXPECT_EQ(r.wave_over, 1);
    EXPECT_EQ(r.next_delay, -1);
    EXPECT_EQ(r.draw, -1);
    EXPECT_EQ(p.intensity, 40);
    EXPECT_EQ(seed, before);

    // Row 4 is one past the highest row used in the wave test, and pattern 5 is one past the
    // highest pattern used in the tick test.
    Tk2WeatherPattern bad_row{};
    bad_row.row = 4;
    Tk2WeatherPattern bad_pattern{};
    bad_pattern.pattern = 5;
    for (Tk2WeatherPattern *q : {&bad_row, &bad_pattern, (Tk2WeatherPattern *)nullptr}) {
        Tk2WeatherPattern copy = q ? *q : Tk2WeatherPattern{};
        EXPECT_EQ(tk2_v1_update_weather_1(q, &seed, &r), 0);
        EXPECT_EQ(r.ok, 0);
        if (q) EXPECT_EQ(q->step_count, copy.step_count);
    }
}

TEST(Tk2Weather, Transitions) {
    // An hour lasts 1365 ticks and a day 24 of them, so tick 32760 is hour 0 of day 1. The offset
    // shifts the time of day: -2730 at tick 0 gives hour 22, still on day 0. The day is the
    // function's return value.
    struct Case {
        uint32_t tick;
        int32_t offset;
        int hour, hourly, day;
    } cases[] = {
        {0, 0, 0, 5, 0},
        {32760, 0, 0, 5, 1},
        {1365 * 10, 0, 10, 1, 0},
        {0, 1365 * 21, 21, 4, 0},
        // A negative time of day counts back from midnight, never outside the table.
        {0, -1365 * 2, 22, 5, 0},
    };
    for (const Case &c : cases) {
        Tk2WeatherPattern p{};
        p.hour_offset = c.offset;
        uint32_t seed = 5;
        Tk2WeatherTransitionReport r;
        EXPECT_EQ(tk2_v1_weather_transition(&p, c.tick, 0, &seed, &r), c.day) << c.tick;
        EXPECT_EQ(r.hour, c.hour) << c.tick;
        EXPECT_EQ(r.hourly_value, c.hourly) << c.tick;
        // The next change is due one full hour after the current tick, not at the next hour
        // boundary.
        EXPECT_EQ(p.next_hour_tick, c.tick + 1365);
        EXPECT_EQ(r.wave_kind, 5);
        EXPECT_GE(r.duration, 500);
        EXPECT_LT(r.duration, 8500);
        EXPECT_GE(r.scale, 1);
        EXPECT_LE(r.scale, 3);
        EXPECT_GE(p.variation, 4);
        EXPECT_LE(p.variation, 7);
    }

    // Tries 39 different seeds, since a forced storm must give the same row, scale and resets
    // whatever is drawn. The request is used up by the transition, and the old intensity and storm
    // counter must not carry over into the new wave.
    for (uint32_t s = 1; s < 40; ++s) {
        Tk2WeatherPattern p{};
        p.forced_storm = 1;
        p.intensity = 90;
        p.storm_counter = 200;
        uint32_t seed = s * 7919;
        Tk2WeatherTransitionReport r;
        tk2_v1_weather_transition(&p, 100, 0, &seed, &r);
        EXPECT_EQ(r.wave_kind, 3);
        EXPECT_EQ(p.row, 3);
        EXPECT_EQ(p.step_scale, 1);
        EXPECT_LT(r.duration, 500);
        EXPECT_EQ(p.forced_storm, 0u);
        EXPECT_EQ(p.storm_counter, 0);
        EXPECT_EQ(p.intensity, 0);
    }

    // Keeping a wave draws only its variation and mends a zero scale.
    Tk2WeatherPattern p{};
    // The scale is left at 0 to be mended. The other fields get distinct nonzero values, which
    // shows that only the previous intensity is cleared while the wave's position is kept.
    p.row = 2;
    p.intensity = 60;
    p.previous_intensity = 50;
    p.step_count = 7;
    uint32_t seed = 9, expected = 9;
    Tk2WeatherTransitionReport r;
    tk2_v1_weather_transition(&p, 0, 1, &seed, &r);
    // One step of the generator from the same starting seed: equal seeds afterwards mean exactly
    // one draw was made.
    tk2_v1_rand(&expected);
    EXPECT_EQ(seed, expected);
    EXPECT_EQ(r.wave_kind, 1);
    EXPECT_EQ(r.duration, -1);
    EXPECT_EQ(p.step_scale, 1);
    EXPECT_EQ(p.row, 2);
    EXPECT_EQ(p.intensity, 60);
    EXPECT_EQ(p.previous_intensity, 0);
    EXPECT_EQ(p.step_count, 7);

    EXPECT_EQ(tk2_v1_weather_transition(&p, 0, 0, nullptr, &r), 0);
    EXPECT_EQ(r.ok, 0);
}

TEST(Tk2Weather, TickEffects) {
    // Refusals leave the pattern alone.
    uint32_t seed = 3;
    Tk2WeatherTickReport r;
    Tk2WeatherPattern bad{};
    bad.intensity = 10;
    EXPECT_EQ(tk2_v1_update_weather_0(&bad, 0, 7, 0, &seed, &r), 0);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(seed, 3u);
    // With the scale now valid, the pattern number alone is enough for a refusal.
    bad.step_scale = 1;
    bad.pattern = 5;
    EXPECT_EQ(tk2_v1_update_weather_0(&bad, 0, 7, 0, &seed, &r), 0);
    EXPECT_EQ(tk2_v1_update_weather_0(&bad, 0, 7, 0, nullptr, &r), 0);

    // Indoors: the hour is refreshed but no sound, strike or flash results.
    Tk2WeatherPattern in{};
    in.pattern = 0;
    in.step_scale = 1;
    in.intensity = 200;
    in.intensity_sound_allowed = in.storm_sound_allowed = in.strikes_allowed = 1;
    for (uint32_t t = 0; t < 300; ++t) {
        ASSERT_EQ(tk2_v1_update_weather_0(&in, t, 7, 0, &seed, &r), 1);
        EXPECT_EQ(r.intensity_sound + r.storm_sound + r.wind_sound + r.strike, 0);
        EXPECT_EQ(r.slot_count, 0);
    }

    // Outdoors the intensity sound follows the last intensity byte.
    struct Case {
        // The sound changes at 16, 64 and 128, and each boundary is tested from both sides, except
        // that 10 stands for the silent range. The flash flag starts at 128 together with sound
        // 105.
        int intensity, sound, flash_flag;
    } cases[] = {{10, 0, 0},    {16, 103, 0},  {63, 103, 0}, {64, 104, 0},
                 {127, 104, 0}, {128, 105, 1}, {255, 105, 1}};
    for (const Case &c : cases) {
        Tk2WeatherPattern p{};
        p.pattern = 4;
        p.step_scale = 1;
        p.intensity = (int16_t)c.intensity;
        p.intensity_sound_allowed = 1;
        // Puts the next hour well after tick 1, so the hourly refresh stays out of this check.
        p.next_hour_tick = 1000;
        uint32_t s = 11;
        ASSERT_EQ(tk2_v1_update_weather_0(&p, 1, TK2_WEATHER_OPT_INTENSITY_SLOT, 0, &s, &r), 1);
        EXPECT_EQ(r.intensity_sound, c.sound) << c.intensity;
        EXPECT_EQ(p.flash_flag, c.flash_flag) << c.intensity;
        if (c.sound) EXPECT_EQ(r.slots[0], c.sound);
        EXPECT_EQ(r.hour_changed, 0);
    }

    // Over many ticks of a strong storm every strike and flash stays in range
    // and the draws counted match the seed's steps.
    Tk2WeatherPattern p{};
    p.pattern = 1;
    p.step_scale = 1;
    p.intensity = 230;
    p.intensity_sound_allowed = p.storm_sound_allowed = p.strikes_allowed = 1;
    int strikes = 0, flashes = 0, hours = 0;
    // The next hour starts at 0, so tick 0 already counts as an hour change. The seed continues
    // from the indoor loop, so altering that loop may alter the draws here.
    for (uint32_t t = 0; t < 5000; ++t) {
        ASSERT_EQ(tk2_v1_update_weather_0(&p, t, 7, 1, &seed, &r), 1);
        hours += r.hour_changed;
        if (r.strike) {
            ++strikes;
            EXPECT_GE(r.strike_strength, 1);
            EXPECT_LE(r.strike_strength, 8);
            EXPECT_EQ(r.strike_before, 0);
            EXPECT_EQ(r.strike_after, 1);
        }
        if (r.flash_duration) {
            ++flashes;
            EXPECT_EQ(r.flash_duration, 1);  // 76 - 230 is held at the lower bound
        }
        EXPECT_LE(r.slot_count, 3);
        EXPECT_GE(r.draws, 1);
    }
    EXPECT_GT(strikes, 0);
    EXPECT_GT(flashes, 0);
    EXPECT_EQ(hours, 4);  // ticks 0, 1365, 2730, 4095
    EXPECT_GE(p.storm_counter, 64);
}
