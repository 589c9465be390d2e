/*
 * Keeps a four-state weather whose state and intensity come from a seeded generator, together with
 * a clock in minutes. A draw advances the seed, takes two of its bits as the state and looks up
 * the intensity, so equal seeds replay the same weather. Functions that draw on the timer first
 * require a state of 0 to 3, which a freshly initialised weather lacks until tk2_v1_weather_set or
 * tk2_v1_weather_next_state gives it one. The receipts record the values before and after a step
 * and end in a check value hashed from them in a fixed order.
 */
#include "tk2/runtime/tk2_v1_weather_state.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"

// Indexed by state, so it needs one entry for each value from 0 to 3.
const uint8_t tk2_v1_weather_intensity[4] = {0, 40, 30, 80};

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;

// The check values' starting points are our own, each the four letters of
// its receipt read as a little-endian word.
constexpr uint32_t letters(const char (&s)[5]) {
    // The array parameter accepts only four letters plus the terminator. The first letter lands in
    // the lowest byte: "WSTP" becomes 0x50545357.
    return (uint32_t)(uint8_t)s[0] | (uint32_t)(uint8_t)s[1] << 8 | (uint32_t)(uint8_t)s[2] << 16 |
           (uint32_t)(uint8_t)s[3] << 24;
}
constexpr uint32_t kStepSeed = letters("WSTP");
constexpr uint32_t kTimerSeed = letters("WTMR");
constexpr uint32_t kScheduleOnSeed = letters("WSC1");
constexpr uint32_t kScheduleOffSeed = letters("WSC0");

uint32_t fnv(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// Folds one word into a running check and never returns 0. The result depends on the order of the
// words, so reordering the calls changes the check.
uint32_t mix(uint32_t h, uint32_t v) {
    const uint32_t t = v + (h << 6) + (h >> 2) + 0x9E3779B9u;
    h ^= t;
    return h ? h : 1u;
}

bool state_ok(const Tk2Weather *w) { return w && w->state >= 0 && w->state <= 3; }

// The title's generator: one draw and the state it names.
void draw_state(Tk2Weather *w) {
    // The seed moves first and the state is read from the new seed. Seed 1 becomes 0xBB40E638,
    // whose bits 8-9 are 2, giving state 2 and intensity 30.
    w->seed = tk2_v1_weather_advance_seed(w->seed);
    w->state = (int32_t)((w->seed >> 8) & 3);
    w->intensity = tk2_v1_weather_intensity[w->state];
}

void step_receipt(Tk2WeatherStepReceipt *r, int before, uint32_t seed_before, const Tk2Weather *w) {
    r->valid = r->valid_again = 1;
    r->stepped = 1;
    r->period = TK2_WEATHER_TIMER_PERIOD;
    r->state_before = (uint8_t)before;
    r->state_after = (uint8_t)w->state;
    r->intensity = (uint8_t)w->intensity;
    r->seed_before = seed_before;
    r->seed_after = w->seed;
    uint32_t h = kStepSeed;
    for (uint32_t v :
         {(uint32_t)r->state_before, (uint32_t)r->state_after, (uint32_t)r->intensity, seed_before})
        h = fnv(h, v);
    h = fnv(h, w->seed);
    // A hash of 0 is replaced by 1, so a filled receipt always has a nonzero check.
    r->check = h ? h : 1u;
}

}  // namespace

Tk2Weather *tk2_v1_weather_init(Tk2Weather *w) {
    if (w) {
        // The -1 values mark state and time as unset. The receipt functions and
        // tk2_v1_weather_advance_time refuse them, so a real state and a minute of the day must be
        // stored first.
        w->state = -1;
        w->time_of_day = -1;
        w->day_fraction = 0.0f;
        w->seed = 0;
        w->intensity = 0;
    }
    return w;
}

int tk2_v1_weather_restored_state_receipt(const Tk2Weather *w, Tk2WeatherRestoredState *out) {
    Tk2WeatherRestoredState r{};
    // Cleared before the tests, so a refused weather leaves an empty result instead of an old one.
    // The range tests also guarantee that the narrowing casts below lose nothing.
    if (out) *out = r;
    if (!state_ok(w) || w->intensity < 0 || w->intensity > 255 || w->time_of_day < 0 ||
        w->time_of_day > 1439)
        return 0;
    r.state = (uint8_t)w->state;
    r.intensity = (uint8_t)w->intensity;
    r.time_of_day = (uint16_t)w->time_of_day;
    r.seed = w->seed;
    uint32_t h = kFnvBasis;
    for (int32_t v : {w->state, w->intensity, w->time_of_day}) h = fnv(h, (uint32_t)v);
    r.check = gk_fnv1a32_word(w->seed, h);
    r.ok = w->seed != h ? 1 : 0;
    if (out) *out = r;
    return r.ok;
}

int tk2_v1_weather_set_timer_weather_receipt(int enabled, uint32_t tick,
                                             Tk2WeatherTimerSchedule *out) {
    Tk2WeatherTimerSchedule r{};
    r.enabled = r.enabled_copy = enabled != 0 ? 1 : 0;
    r.tick = tick;
    if (r.enabled && tick != 0) {
        // A tick on a multiple of the period is due, and the next one is a full period later;
        // other ticks round up. With a period of 100, tick 250 would give 300, and tick 300 would
        // be due with 400 next. Tick 0 is never due and points to the first period.
        r.due = tick % TK2_WEATHER_TIMER_PERIOD == 0 ? 1 : 0;
        r.next_due = r.due ? tick + TK2_WEATHER_TIMER_PERIOD
                           : (tick / TK2_WEATHER_TIMER_PERIOD + 1) * TK2_WEATHER_TIMER_PERIOD;
    } else if (r.enabled) {
        r.next_due = TK2_WEATHER_TIMER_PERIOD;
    }
    // Separate starting values make an enabled and a disabled schedule hash differently even at
    // the same tick. A disabled one keeps next_due at 0.
    uint32_t h = r.enabled ? kScheduleOnSeed : kScheduleOffSeed;
    h = fnv(fnv(h, tick), r.next_due);
    r.ok = h != (uint32_t)r.due ? 1 : 0;
    r.check = fnv(h, (uint32_t)r.due);
    if (out) *out = r;
    return r.ok;
}

int tk2_v1_weather_set(Tk2Weather *w, int state) {
    if (!w) return -1;
    // Out-of-range states are clamped, not refused: -5 becomes 0 and 9 becomes 3. The seed is left
    // alone, so setting a state does not disturb later draws.
    w->state = state < 0 ? 0 : state > 3 ? 3 : state;
    w->intensity = tk2_v1_weather_intensity[w->state];
    return w->state;
}

void tk2_v1_weather_set_seed(Tk2Weather *w, uint32_t seed) {
    if (w) w->seed = seed;
}

// A linear congruential step that relies on 32-bit unsigned wraparound. Seed 0 gives 11.
uint32_t tk2_v1_weather_advance_seed(uint32_t seed) { return seed * 0xBB40E62Du + 11u; }

int tk2_v1_weather_next_state(Tk2Weather *w) {
    // Refuses a zero seed but does not look at the current state, so it also works on a weather
    // that still has state -1.
    if (!w || w->seed == 0) return -1;
    draw_state(w);
    return w->state;
}

int tk2_v1_weather_3df7_0037(Tk2Weather *w, Tk2WeatherStepReceipt *out) {
    if (out) *out = Tk2WeatherStepReceipt{};
    if (!state_ok(w)) return 0;
    const int before = w->state;
    const uint32_t seed_before = w->seed;
    // A zero seed would stay zero for ever, so the original leaves the state.
    if (w->seed != 0) draw_state(w);
    // The receipt reports stepped as 1 even when a zero seed left state and seed unchanged;
    // compare the two seeds to see whether a draw took place.
    if (out) step_receipt(out, before, seed_before, w);
    return 1;
}

int tk2_v1_weather_set_timer_weather(Tk2Weather *w, int enabled, uint32_t tick,
                                     Tk2WeatherTimerReceipt *out) {
    if (out) *out = Tk2WeatherTimerReceipt{};
    if (!state_ok(w)) return 0;
    Tk2WeatherTimerReceipt r{};
    r.valid = r.valid_again = 1;
    r.enabled = enabled != 0 ? 1 : 0;
    r.tick = tick;
    r.period = TK2_WEATHER_TIMER_PERIOD;
    r.state_before = (uint8_t)w->state;
    r.seed_before = w->seed;
    // The same rule for a due tick as in the schedule receipt; the two must stay in agreement.
    if (r.enabled && tick != 0 && tick % TK2_WEATHER_TIMER_PERIOD == 0) {
        Tk2WeatherStepReceipt step;
        tk2_v1_weather_3df7_0037(w, &step);
        r.step_valid = step.valid;
        r.stepped = 1;
    }
    r.state_after = (uint8_t)w->state;
    r.intensity = (uint8_t)w->intensity;
    r.seed_after = w->seed;
    if (out) *out = tk2_v1_weather_mix_timer_receipt(r);
    // 0 stands both for a refused weather and for a tick that is not due. Only the valid field of
    // the receipt separates them.
    return r.stepped;
}

int tk2_v1_weather_3df7_0037_receipt(Tk2Weather *w, const Tk2WeatherTimerReceipt *timer,
                                     Tk2WeatherStepReceipt *out) {
    if (out) *out = Tk2WeatherStepReceipt{};
    // The timer's enabled and stepped fields are not consulted, so passing a receipt whose step
    // has already run draws a second time.
    if (!timer || !timer->valid || !timer->valid_again || timer->tick == 0 || !state_ok(w))
        return 0;
    const int before = w->state;
    const uint32_t seed_before = w->seed;
    draw_state(w);  // unconditionally, from a zero seed too
    if (out) {
        step_receipt(out, before, seed_before, w);
        out->tick = timer->tick;
        // The common step check does not cover the tick, so it is mixed in here, after the tick is
        // stored.
        out->check = mix(out->check, timer->tick);
    }
    return 1;
}

int tk2_v1_weather_timer_receipt_from_source_receipts(const Tk2WeatherSourceTick *generator,
                                                      const Tk2WeatherSourceTick *processing,
                                                      Tk2WeatherTimerReceipt *out) {
    if (out) *out = Tk2WeatherTimerReceipt{};
    // Both sources must be valid and name the same tick. The resulting receipt carries no step,
    // state or seed, but it is enough for tk2_v1_weather_3df7_0037_receipt if its tick is not 0.
    if (!generator || !processing || !generator->valid || !processing->valid ||
        generator->tick != processing->tick)
        return 0;
    Tk2WeatherTimerReceipt r{};
    r.valid = r.valid_again = 1;
    r.enabled = 1;
    r.tick = generator->tick;
    r.period = TK2_WEATHER_TIMER_PERIOD;
    if (out) *out = tk2_v1_weather_mix_timer_receipt(r);
    return 1;
}

Tk2WeatherTimerReceipt tk2_v1_weather_mix_timer_receipt(Tk2WeatherTimerReceipt r) {
    uint32_t h = kTimerSeed;
    for (uint32_t v :
         {(uint32_t)r.valid, (uint32_t)r.valid_again, (uint32_t)r.step_valid, (uint32_t)r.enabled,
          (uint32_t)r.stepped, r.tick, r.period, (uint32_t)r.state_before, (uint32_t)r.state_after,
          (uint32_t)r.intensity, r.seed_before, r.seed_after})
        h = mix(h, v);
    // The check is not among its own inputs, so recomputing it on a finished receipt gives the
    // same value. Any field changed after this call makes it stale.
    r.check = h;
    return r;
}

int tk2_v1_weather_advance_time(Tk2Weather *w, int minutes) {
    if (!w || minutes < 0 || w->time_of_day < 0 || w->time_of_day > 1439) return -1;
    // The sum is made in 64 bits so that a large minute count cannot overflow. From 1430, adding
    // 20 gives 1450, which wraps to minute 10. The day is not counted, and the weather state does
    // not change.
    w->time_of_day = (int32_t)(((int64_t)w->time_of_day + minutes) % 1440);
    w->day_fraction = (float)w->time_of_day / 1440.0f;
    return w->time_of_day;
}

int tk2_v1_weather_sky_color(void) { return -1; }

int tk2_v1_weather_particle_count(void) { return 0; }

// Always null, so test the answer before using it as a string.
const char *tk2_v1_weather_name(void) { return nullptr; }
