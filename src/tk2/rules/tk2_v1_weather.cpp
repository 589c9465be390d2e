/*
 * Drives a map's weather from one state struct and a random seed. A transition starts a new wave
 * or keeps the current one, the wave step moves the intensity along a row of the pattern table,
 * and the per-tick update turns that intensity into storm counters, sounds, strikes and flashes,
 * which the caller carries out from the report. The transition leaves a non-zero step scale, which
 * the per-tick update divides by, so it belongs before the other two on a fresh state. Random
 * choices advance the caller's seed, which makes their order part of the behaviour.
 */
#include "tk2/rules/tk2_v1_weather.h"

#include <cstring>

#include "tk2/rules/tk2_v1_drops.h"

// Row r, step s at r * 32 + s; step 0 of a row is never reached by a step.
const int8_t tk2_v1_update_weather_pattern[4 * 32] = {
    // row 0: a slow symmetric swell
    1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5,
    -5, -5, -5, -1,
    // row 1: an uneven rise and fall
    1, 2, 2, 2, 4, 4, 6, 6, 6, 7, 8, 9, 7, 5, 4, 3, -3, -4, -5, -7, -9, -8, -7, -6, -6, -6, -4, -4,
    -2, -2, -2, -1,
    // row 2: a sudden burst that dies away
    10, 18, 22, 26, -4, -4, -4, -4, -4, -4, -4, -4, -3, -3, -3, -3, -2, -2, -2, -2, -2, -2, -2, -2,
    -2, -2, -2, -2, -2, -2, -2, -2,
    // row 3: a build-up that ends abruptly
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, -26, -22,
    -18, -10};

// Indexed by hour 0 to 23: highest, at 5, from hour 22 through hour 1, and lowest, at 1, from hour
// 5 through hour 18.
const int8_t tk2_v1_weather_table1d70f0[24] = {5, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1,
                                               1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 5};

// Indexed by pattern, so 1 and 4 are outdoor. Both updates refuse a pattern above 4 before they
// read it.
const uint8_t tk2_v1_weather_outdoor_flags[5] = {0, 1, 0, 0, 1};

static int32_t weather_time(const Tk2WeatherPattern *p, uint32_t tick) {
    // Adding as unsigned lets a negative offset wrap to the right sum: tick 10 with offset -50
    // gives -40.
    return (int32_t)(tick + (uint32_t)p->hour_offset);
}

int tk2_v1_weather_hour(const Tk2WeatherPattern *p, uint32_t tick) {
    if (!p) return 0;
    // Division and remainder round toward zero, so a time three whole hours before the start gives
    // -3, which becomes 21 below.
    int hour = (weather_time(p, tick) / TK2_WEATHER_TICKS_PER_HOUR) % 24;
    // The original's signed arithmetic gives a negative hour before the
    // offset's day begins, which would index outside the hourly table; such
    // a time counts back from midnight instead.
    if (hour < 0) hour += 24;
    return hour;
}

// Answers 0 and leaves the state alone for a null struct or a pattern or row out of range; the
// report is still written, with ok at 0.
int tk2_v1_update_weather_1(Tk2WeatherPattern *p, uint32_t *seed, Tk2WeatherStepReport *report) {
    Tk2WeatherStepReport r;
    std::memset(&r, 0, sizeof r);
    r.next_delay = -1;
    r.draw = -1;
    int ok = 0;
    if (p && p->pattern <= 4 && p->row <= 3) {
        ok = 1;
        p->outdoor = tk2_v1_weather_outdoor_flags[p->pattern];
        // Counted before the table is read, so the first step after a transition's reset takes
        // entry 1.
        p->step_count = (uint8_t)(p->step_count + 1);
        r.old_intensity = p->intensity;
        if (p->step_count < 32) {
            int step = tk2_v1_update_weather_pattern[p->row * 32 + p->step_count];
            p->previous_intensity = (uint16_t)p->intensity;
            // Row 2 at scale 3 climbs from 0 to 54, 120 and 198, then drops to 186. The clamp
            // keeps the intensity within 0 to 255.
            int v = p->intensity + step * p->step_scale;
            if (v < 0) v = 0;
            if (v > 255) v = 255;
            p->intensity = (int16_t)v;
            r.step_value = step;
            // Without a seed the draw and the delay both stay at -1.
            if (seed) {
                r.draw = tk2_v1_drops_rand16(seed, 256);
                r.next_delay = r.draw + 50;
            }
        } else {
            // The count keeps counting past the end, as the original's did;
            // only the report says the wave is over.
            r.wave_over = 1;
        }
        r.ok = 1;
        r.outdoor = p->outdoor;
        r.step_count = p->step_count;
        r.new_intensity = p->intensity;
    }
    if (report) *report = r;
    return ok;
}

// Returns the day number, which can itself be 0 or negative, so a refused call, also 0, is told
// apart by ok in the report.
int tk2_v1_weather_transition(Tk2WeatherPattern *p, uint32_t tick, int keep, uint32_t *seed,
                              Tk2WeatherTransitionReport *report) {
    Tk2WeatherTransitionReport r;
    std::memset(&r, 0, sizeof r);
    r.duration = -1;
    if (!p || !seed) {
        if (report) *report = r;
        return 0;
    }
    r.keep = keep ? 1 : 0;
    if (keep) {
        p->previous_intensity = 0;
        // A kept wave goes on with its row, step count and intensity, and the per-tick update
        // refuses a non-zero intensity at scale 0.
        if (p->step_scale == 0) p->step_scale = 1;
        r.wave_kind = 1;
    } else {
        p->next_hour_tick = tick + TK2_WEATHER_TICKS_PER_HOUR;
        p->flash_flag = 0;
        p->outdoor = 0;
        if (p->forced_storm) {
            p->storm_counter = 0;
            r.duration = (int32_t)(tk2_v1_drops_rand24(seed) % 500);
            p->row = 3;
            p->step_scale = 1;
            r.forced = 1;
            r.wave_kind = 3;
        } else {
            // Duration, row and scale, then direction and variation, draw from the seed in this
            // order; moving one changes the weather a given seed produces.
            r.duration = (int32_t)(tk2_v1_drops_rand24(seed) % 8000) + 500;
            p->row = (uint8_t)tk2_v1_drops_randdir(seed);
            p->step_scale = (uint8_t)((tk2_v1_drops_rand24(seed) & 0xFFFF) % 3 + 1);
            r.wave_kind = 5;
        }
        p->last_intensity_byte = 1;
        p->storm_flag = 0;
        p->intensity = 0;
        p->previous_intensity = 0;
        p->step_count = 0;
        p->direction = (uint8_t)tk2_v1_drops_randdir(seed);
        r.new_wave = 1;
    }
    // Two random bits with bit 2 forced on give 4 to 7.
    p->variation = (uint16_t)((tk2_v1_drops_rand24(seed) & 3) | 4);
    int hour = tk2_v1_weather_hour(p, tick);
    p->hourly_value = tk2_v1_weather_table1d70f0[hour];
    // Cleared on both paths, so a request is used for one transition at most, and keeping the wave
    // drops it too.
    p->forced_storm = 0;
    r.ok = 1;
    r.row = p->row;
    r.scale = p->step_scale;
    r.variation = p->variation;
    r.hourly_value = p->hourly_value;
    r.hour = hour;
    r.day = weather_time(p, tick) / TK2_WEATHER_TICKS_PER_DAY;
    if (report) *report = r;
    return r.day;
}

namespace {
// Wraps the seed so that each draw is also counted; count points into the report being built.
struct Draws {
    uint32_t *seed;
    int32_t *count;
    uint32_t next() {
        ++*count;
        return tk2_v1_drops_rand24(seed);
    }
    int dir() {
        ++*count;
        return tk2_v1_drops_randdir(seed);
    }
};

// The storm counter's slow climb while the storm flag is up.
void weather_counter_step(Tk2WeatherPattern *p, uint32_t tick, int flag) {
    // Over 12 ticks this adds 3, or 6 once flag is 16 or more. The callers check first that the
    // counter is below 255, as another step would wrap it to 0.
    if (tick % 4 == 0 || (tick % 3 == 0 && flag >= 16))
        p->storm_counter = (uint8_t)(p->storm_counter + 1);
}
}  // namespace

int tk2_v1_update_weather_0(Tk2WeatherPattern *p, uint32_t tick, int options, int event_flag,
                            uint32_t *seed, Tk2WeatherTickReport *report) {
    Tk2WeatherTickReport r;
    std::memset(&r, 0, sizeof r);
    r.flash_position = -1;
    r.flash_direction = -1;
    // Scale 0 matters only with a non-zero intensity, because the flash duration divides by it in
    // that case alone.
    if (!p || !seed || p->pattern > 4 || (p->intensity != 0 && p->step_scale == 0)) {
        if (report) *report = r;
        return 0;
    }
    Draws d{seed, &r.draws};
    r.ok = 1;
    p->outdoor = tk2_v1_weather_outdoor_flags[p->pattern];
    r.outdoor = p->outdoor;
    int hour = tk2_v1_weather_hour(p, tick);
    if (tick >= p->next_hour_tick) {
        p->hourly_value = tk2_v1_weather_table1d70f0[hour];
        // Counted from this tick and not from the old deadline, so a late call causes one hour
        // change and no catching up.
        p->next_hour_tick = tick + TK2_WEATHER_TICKS_PER_HOUR;
        r.hour_changed = 1;
        if (p->outdoor) ++r.refreshes;
    }
    r.hour = hour;
    r.hourly_value = p->hourly_value;

    const int i = p->intensity;
    int candidate = 0;
    if (i != 0) {
        uint32_t draw = d.next();
        // u becomes the divisor for the odds and shrinks as the intensity grows: intensity 200
        // with low bits of 5 gives 61. The u != 0 tests below keep it from dividing by zero.
        const uint32_t u = ((draw & 15) - (uint32_t)i + 256) & 0xFFFF;
        p->last_intensity_byte = (uint8_t)i;
        const uint32_t threshold = i < 205 ? 7 : 40;
        bool decide = true;
        if (p->storm_flag) {
            if (p->storm_counter != 255) {
                if ((p->storm_flag & 0x80) || (tick % 2 == 0 && p->storm_flag >= 64))
                    p->storm_counter = (uint8_t)(p->storm_flag + 1);
                else
                    weather_counter_step(p, tick, p->storm_flag);
            }
        } else if (u != 0) {
            // This draw replaces the first one and also decides the candidate below. With strikes
            // allowed and intensity under 205, a candidate therefore arises on exactly the draws
            // that raise the flag.
            draw = d.next();
            p->storm_flag = ((draw & 0xFFFF) % u) < 8 ? 1 : 0;
            if (p->storm_flag && p->storm_counter < 255) weather_counter_step(p, tick, 1);
        } else {
            p->storm_flag = 1;
            if (p->storm_counter < 255)
                weather_counter_step(p, tick, 1);
            else {
                candidate = p->strikes_allowed ? 1 : 0;
                decide = false;
            }
        }
        if (decide && p->strikes_allowed)
            candidate = (u == 0 || ((draw & 0xFFFF) % u) <= threshold) ? 1 : 0;
    } else {
        // In calm weather the counter falls by one on every third tick and stops at 0.
        if (tick % 3 == 0 && p->storm_counter != 0) --p->storm_counter;
        uint32_t draw = d.next();
        p->storm_flag = 0;
        p->last_intensity_byte = 1;
        candidate = (draw & 63) == 0 ? 1 : 0;
    }
    r.strike_candidate = candidate;
    // Indoors the hour, the storm counter and the seed have still moved on by this point; only the
    // sounds, strikes and flashes are left out.
    if (!p->outdoor) {
        if (report) *report = r;
        return 1;
    }

    // Set by a flash on an earlier tick; it earns one more refresh and is then spent.
    if (p->pending_flash) {
        p->pending_flash = 0;
        ++r.refreshes;
    }
    int slot = 0;
    if (p->intensity_sound_allowed && p->last_intensity_byte >= 16) {
        const int b = p->last_intensity_byte;
        r.intensity_sound = b < 64 ? 103 : b < 128 ? 104 : 105;
        if (b >= 128) p->flash_flag = 1;
        if (options & TK2_WEATHER_OPT_INTENSITY_SLOT) r.slots[slot++] = r.intensity_sound;
    }
    if (p->storm_sound_allowed && p->storm_counter >= 64) {
        const int c = p->storm_counter;
        r.storm_sound = c < 128 ? 106 : c < 192 ? 107 : 108;
        // Written even when the option is off, but then slot does not advance and a later sound
        // may take its place. Only the first slot_count entries are valid.
        r.slots[slot] = r.storm_sound;
        if (options & TK2_WEATHER_OPT_STORM_SLOT) ++slot;
    }

    bool struck = false;
    if (candidate) {
        r.heavy = i < 182 ? 1 : 0;
        uint32_t draw = d.next();
        // The modulus is i + 1, so no strike can come below intensity 60, whatever the candidate
        // says; at 119 half of the remainders pass.
        if ((draw & 0xFFFF) % (uint32_t)(i + 1) >= 60) {
            draw = d.next();
            r.strike = 1;
            r.strike_strength = (int32_t)(draw & 7) + 1;
            r.strike_before = event_flag ? 0 : 1;
            r.strike_after = event_flag ? 1 : 0;
            struck = true;
        }
    }
    if (!struck) {
        uint32_t draw = d.next();
        if (draw & 1) {
            // One draw feeds several results: low bits of 257 give sound 102, position 57 and, at
            // intensity 0, a duration of 12.
            r.wind_sound = (int32_t)((draw & 0xFFFF) % 3) + 100;
            r.slots[slot] = r.wind_sound;
            if (options & TK2_WEATHER_OPT_FLASH) {
                ++slot;
                r.flash_position = (int32_t)((draw & 0xFFFF) % 100);
                r.flash_direction = d.dir();
                if (!p->flash_armed) {
                    p->flash_armed = 1;
                    // Intensity 200 at scale 3 gives 76 - 66 = 10; at scale 1 the result is
                    // negative and is raised to 1.
                    int duration =
                        i == 0 ? (int)((draw & 0xFFFF) % 10) + 5 : 76 - i / p->step_scale;
                    if (duration < 1) duration = 1;
                    if (duration > 15) duration = 15;
                    r.flash_duration = duration;
                } else {
                    // The flag alternates, so a duration is reported on every second flash.
                    p->flash_armed = 0;
                }
                p->pending_flash = 1;
                ++r.refreshes;
            }
        }
    }
    r.slot_count = slot;
    if (report) *report = r;
    return 1;
}

const char *tk2_v1_weather_source_evidence(void) {
    return "Weather of title C's outdoor maps, after the original's routines:\n"
           "UPDATE_WEATHER_1 (the wave step over its 4 x 32 step table),\n"
           "the weather transition (next wave, forced storm, hourly table),\n"
           "UPDATE_WEATHER_0 (per-tick sounds, strikes and flashes).\n";
}
