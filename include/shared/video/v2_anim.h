// Eased animations and the animation clock of the modern presentation. The
// rules still move the party one square, quarter turn or level per 55 ms
// game tick; these values only let a picture sit between two ticks. Shared
// by title A's and title B's smooth movement (tk1v2). Plain records, no
// allocation; main thread only.
#pragma once
#include <cstdint>

enum : int32_t {
    V2_TICK_MS = 55,  // one game tick; every tick-bound animation lasts this long

    V2_EASE_LINEAR = 0,  // also any unknown kind
    V2_EASE_QUAD_IN = 1,
    V2_EASE_QUAD_OUT = 2,
    V2_EASE_QUAD_IN_OUT = 3,
    V2_EASE_CUBIC_OUT = 4,
    V2_EASE_CUBIC_IN_OUT = 5,
    V2_EASE_BACK_OUT = 6,
};

struct V2Animation {
    float from;
    float to;
    float value;
    float duration_ms;  // always above 0 once started
    float elapsed_ms;
    int32_t ease;
    int32_t active;
    // 0 ends at the target; n > 0 plays n further legs, swapping from and to
    // each time; negative swaps for ever.
    int32_t repeat;
};

struct V2_AnimClock {
    uint32_t last_tick_ms;
    uint32_t last_render_ms;
    float sub_tick;  // 0-1: how far the picture is between two ticks
    float frame_delta_ms;
    int32_t tick_flag;  // 1 right after a tick, 0 after a render
};

// The eased value of t (the fraction of the duration); 0 at or below 0, 1
// at or above 1 for every kind.
float v2_ease(int32_t kind, float t);

// Starts at `from`; a duration of 0 or less lasts 1 ms. Repeat count 0.
void v2_anim_start(V2Animation *anim, int32_t kind, float from, float to, float duration_ms);
// The same over one game tick.
void v2_anim_start_v1_tick(V2Animation *anim, int32_t kind, float from, float to);
// Advances by the elapsed time and returns the new value; a missing or
// stopped animation does nothing (0 for a missing one, else its value).
float v2_anim_update(V2Animation *anim, float elapsed_ms);
float v2_anim_value(const V2Animation *anim);  // 0 for none
int v2_anim_is_done(const V2Animation *anim);  // not active; a missing one is done

float v2_lerp(float a, float b, float t);
// Through the shorter way round; the result lies in 0 to below 360.
float v2_lerp_angle(float from_degrees, float to_degrees, float t);

void v2_anim_clock_init(V2_AnimClock *clock);
void v2_anim_clock_v1_tick(V2_AnimClock *clock, uint32_t tick_ms);
void v2_anim_clock_render_frame(V2_AnimClock *clock, uint32_t render_ms);
float v2_anim_clock_sub_tick(const V2_AnimClock *clock);  // 0 for none
