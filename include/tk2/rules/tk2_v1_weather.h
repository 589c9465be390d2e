// Title C's outdoor weather: waves of intensity that rise and fall, an
// hourly value from the time of day, and the per-tick sounds, strikes and
// flashes while the party is outdoors.
//
// The pattern belongs to its owner (the runtime or a world being prepared);
// every routine draws from the owner's seed and keeps nothing of its own.
#pragma once
#include <cstdint>

#define TK2_WEATHER_TICKS_PER_HOUR 1365
#define TK2_WEATHER_TICKS_PER_DAY 32760

struct Tk2WeatherPattern {
    uint16_t pattern;  // 0-4
    uint8_t outdoor;
    uint8_t step_count;  // 0 at a transition, 1-31 in a wave, 32 when over
    uint8_t row;         // 0-3
    uint8_t step_scale;  // 1-3
    int16_t intensity;   // 0-255
    uint16_t previous_intensity;
    uint32_t next_hour_tick;
    int32_t hour_offset;
    uint16_t variation;  // 4-7
    int16_t hourly_value;
    uint8_t storm_counter;  // 255 = saturated
    uint8_t last_intensity_byte;
    uint8_t flash_flag;
    uint8_t storm_flag;
    uint8_t direction;
    uint32_t forced_storm;
    uint8_t intensity_sound_allowed, storm_sound_allowed, strikes_allowed;
    uint8_t pending_flash, flash_armed;
};

extern const int8_t tk2_v1_update_weather_pattern[4 * 32];
extern const int8_t tk2_v1_weather_table1d70f0[24];
// The outdoor flag of patterns 0-4.
extern const uint8_t tk2_v1_weather_outdoor_flags[5];

struct Tk2WeatherStepReport {
    int32_t ok, outdoor, step_count, step_value;
    int32_t old_intensity, new_intensity;
    int32_t wave_over;
    int32_t next_delay;  // -1 when none
    int32_t draw;        // -1 when none
};
// One wave step; the seed is optional (without it no delay is drawn). 1 when
// it stepped, also past the end of the wave; 0 for a missing pattern, a
// pattern above 4 or a row above 3.
int tk2_v1_update_weather_1(Tk2WeatherPattern *p, uint32_t *seed, Tk2WeatherStepReport *report);

struct Tk2WeatherTransitionReport {
    int32_t ok, keep, new_wave, forced;
    int32_t duration;  // -1 when kept
    int32_t row, scale, variation, hourly_value, hour, day;
    int32_t wave_kind;  // 3 forced storm, 5 random wave, 1 keep
};
// Starts the next wave (keep 0) or re-validates the current one; the day
// number (tick + hour offset) / 32,760, 0 when pattern or seed is missing.
int tk2_v1_weather_transition(Tk2WeatherPattern *p, uint32_t tick, int keep, uint32_t *seed,
                              Tk2WeatherTransitionReport *report);

// Options of the per-tick update.
#define TK2_WEATHER_OPT_INTENSITY_SLOT 1
#define TK2_WEATHER_OPT_STORM_SLOT 2
#define TK2_WEATHER_OPT_FLASH 4

struct Tk2WeatherTickReport {
    int32_t ok, outdoor, hour_changed, hour, hourly_value;
    int32_t strike_candidate;
    int32_t intensity_sound, storm_sound, wind_sound;  // 0 when none
    int32_t slots[3];
    int32_t slot_count;  // the next free effect slot
    int32_t refreshes;
    int32_t heavy;
    int32_t strike, strike_strength, strike_before, strike_after;
    int32_t flash_duration;                   // 0 when none
    int32_t flash_position, flash_direction;  // -1 when no flash was prepared
    int32_t draws;                            // generator steps taken (diagnostic)
};
// The per-tick update; 1 when it ran, 0 for a missing pattern or seed, a
// pattern above 4 or an intensity that is not 0 with a scale of 0.
int tk2_v1_update_weather_0(Tk2WeatherPattern *p, uint32_t tick, int options, int event_flag,
                            uint32_t *seed, Tk2WeatherTickReport *report);

// The hour of day of a tick with the pattern's offset, always 0-23.
int tk2_v1_weather_hour(const Tk2WeatherPattern *p, uint32_t tick);

const char *tk2_v1_weather_source_evidence(void);
