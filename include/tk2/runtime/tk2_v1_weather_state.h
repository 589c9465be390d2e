// The runtime's simple weather record beside the live weather pattern: a
// four-state machine the title's generator steps every 182 ticks, a time
// of day, and the receipts the tick and the frame render take from it.
//
// In play only the initialisation and the two receipts are used; nothing
// sets the state or the time of day after initialisation, so the restored
// state never counts as usable. The rest keeps the record's meaning.
#pragma once
#include <cstdint>

inline constexpr uint32_t TK2_WEATHER_TIMER_PERIOD = 182;

struct Tk2Weather {
    int32_t state;        // -1 unset, else 0-3
    int32_t time_of_day;  // minutes 0-1,439; -1 unset
    float day_fraction;   // time of day / 1440
    uint32_t seed;
    int32_t intensity;  // 0-255, from the state
};

// The intensity of states 0-3.
extern const uint8_t tk2_v1_weather_intensity[4];

struct Tk2WeatherStepReceipt {
    int32_t valid, valid_again, stepped;
    uint32_t period;
    uint32_t tick;  // the timer receipt's tick; 0 for a plain step
    uint8_t state_before, state_after, intensity, zero;
    uint32_t seed_before, seed_after;
    uint32_t check;
};

struct Tk2WeatherTimerReceipt {
    int32_t valid, valid_again, step_valid, enabled, stepped;
    uint32_t tick, period;
    uint8_t state_before, state_after, intensity, zero;
    uint32_t seed_before, seed_after;
    uint32_t check;
};

struct Tk2WeatherRestoredState {
    int32_t ok;
    uint8_t state, intensity;
    uint16_t time_of_day;
    uint32_t seed;
    uint32_t check;
};

struct Tk2WeatherTimerSchedule {
    int32_t ok, enabled;
    uint32_t tick, next_due;
    int32_t due, enabled_copy;
    uint32_t check;
};

// What the timer receipt needs of the tick generator's and the timer
// processing's receipts.
struct Tk2WeatherSourceTick {
    int32_t valid;
    uint32_t tick;
};

// Unset state and time, seed and intensity 0. Returns its argument.
Tk2Weather *tk2_v1_weather_init(Tk2Weather *weather);
// 1 when state, intensity and time of day are all in range (and the check
// value works out); 0 with the receipt cleared otherwise.
int tk2_v1_weather_restored_state_receipt(const Tk2Weather *weather, Tk2WeatherRestoredState *out);
// When the weather timer is due at this tick and when next; the ok flag.
int tk2_v1_weather_set_timer_weather_receipt(int enabled, uint32_t tick,
                                             Tk2WeatherTimerSchedule *out);

// The state clamped to 0-3 (its intensity set); -1 without a record.
int tk2_v1_weather_set(Tk2Weather *weather, int state);
void tk2_v1_weather_set_seed(Tk2Weather *weather, uint32_t seed);
uint32_t tk2_v1_weather_advance_seed(uint32_t seed);
// The new state; -1 (nothing changed) for a zero seed or no record.
int tk2_v1_weather_next_state(Tk2Weather *weather);
// One timer step; 1 when the state was in range (a zero seed keeps it).
int tk2_v1_weather_3df7_0037(Tk2Weather *weather, Tk2WeatherStepReceipt *out);
// Steps on every non-zero multiple of 182 ticks while enabled; 1 when it
// stepped, 0 otherwise (also for a state out of range).
int tk2_v1_weather_set_timer_weather(Tk2Weather *weather, int enabled, uint32_t tick,
                                     Tk2WeatherTimerReceipt *out);
// A step driven by a valid timer receipt: the seed always advances. 1 when
// stepped.
int tk2_v1_weather_3df7_0037_receipt(Tk2Weather *weather, const Tk2WeatherTimerReceipt *timer,
                                     Tk2WeatherStepReceipt *out);
// 1 with a timer receipt for the tick when both sources are valid and agree
// on it; 0 (cleared) otherwise.
int tk2_v1_weather_timer_receipt_from_source_receipts(const Tk2WeatherSourceTick *generator,
                                                      const Tk2WeatherSourceTick *processing,
                                                      Tk2WeatherTimerReceipt *out);
// The receipt with its check value filled in.
Tk2WeatherTimerReceipt tk2_v1_weather_mix_timer_receipt(Tk2WeatherTimerReceipt receipt);
// The new time of day; -1 (nothing changed) for a negative step, an unset
// time or no record.
int tk2_v1_weather_advance_time(Tk2Weather *weather, int minutes);
int tk2_v1_weather_sky_color(void);       // -1: no sky colour
int tk2_v1_weather_particle_count(void);  // 0
const char *tk2_v1_weather_name(void);    // none
