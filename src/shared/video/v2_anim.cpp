/*
 * Computes eased values over time, interpolates numbers and angles, and turns render times into
 * fractions of a tick. An animation is started, then updated with the milliseconds passed since
 * the last update until it reports done. All state lives in the caller's structures, and the
 * functions that take one accept null.
 */
#include "shared/video/v2_anim.h"

#include <cmath>

float v2_ease(int32_t kind, float t) {
    // The ends are fixed here, so each kind starts at exactly 0 and finishes at exactly 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (kind) {
    case V2_EASE_QUAD_IN: return t * t;
    case V2_EASE_QUAD_OUT: return t * (2.0f - t);
    case V2_EASE_QUAD_IN_OUT: return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
    case V2_EASE_CUBIC_OUT: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case V2_EASE_CUBIC_IN_OUT: {
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = 2.0f - 2.0f * t;
        return 1.0f - u * u * u / 2.0f;
    }
    case V2_EASE_BACK_OUT: {
        const float u = t - 1.0f;
        // Overshoots before settling: t = 0.5 gives about 1.088, so values can pass the target.
        return 1.0f + 2.70158f * u * u * u + 1.70158f * u * u;
    }
    default: return t;
    }
}

void v2_anim_start(V2Animation *anim, int32_t kind, float from, float to, float duration_ms) {
    if (!anim) return;
    anim->from = from;
    anim->to = to;
    anim->value = from;
    // Update divides by the duration, so zero and negative ones become 1 ms.
    anim->duration_ms = duration_ms > 0.0f ? duration_ms : 1.0f;
    anim->elapsed_ms = 0.0f;
    anim->ease = kind;
    anim->active = 1;
    // Starting clears the repeat count, so a caller who wants repeats sets it afterwards.
    anim->repeat = 0;
}

void v2_anim_start_v1_tick(V2Animation *anim, int32_t kind, float from, float to) {
    v2_anim_start(anim, kind, from, to, (float)V2_TICK_MS);
}

float v2_anim_update(V2Animation *anim, float elapsed_ms) {
    if (!anim) return 0.0f;
    if (!anim->active) return anim->value;
    anim->elapsed_ms += elapsed_ms;
    float t = anim->elapsed_ms / anim->duration_ms;
    if (t >= 1.0f) {
        // Zero ends the run, a positive count is used up one by one, and a negative one repeats
        // without end.
        if (anim->repeat == 0) {
            anim->value = anim->to;
            anim->active = 0;
            return anim->to;
        }
        if (anim->repeat > 0) --anim->repeat;
        // The surplus time carries over and the ends swap, so repeats run back and forth. From 0
        // to 10 in 100 ms, an elapsed 130 leaves 30 ms of the way back, which is 7 when linear.
        anim->elapsed_ms -= anim->duration_ms;
        const float from = anim->from;
        anim->from = anim->to;
        anim->to = from;
        t = anim->elapsed_ms / anim->duration_ms;
    }
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    anim->value = std::fmaf(anim->to - anim->from, v2_ease(anim->ease, t), anim->from);
    return anim->value;
}

float v2_anim_value(const V2Animation *anim) { return anim ? anim->value : 0.0f; }

// Null counts as done, so a wait on it ends.
int v2_anim_is_done(const V2Animation *anim) { return (!anim || !anim->active) ? 1 : 0; }

float v2_lerp(float a, float b, float t) { return a + (b - a) * t; }

float v2_lerp_angle(float from_degrees, float to_degrees, float t) {
    // Takes the shorter way round: 350 to 10 gives -340, corrected to +20, and t = 0.5 ends at 0.
    float diff = std::fmod(to_degrees - from_degrees, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    float r = std::fmod(from_degrees + diff * t, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative value can round up to exactly 360 when shifted.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

void v2_anim_clock_init(V2_AnimClock *clock) {
    if (clock) *clock = V2_AnimClock{};
}

void v2_anim_clock_v1_tick(V2_AnimClock *clock, uint32_t tick_ms) {
    if (!clock) return;
    clock->last_tick_ms = tick_ms;
    clock->last_render_ms = tick_ms;
    clock->sub_tick = 0.0f;
    clock->tick_flag = 1;
}

void v2_anim_clock_render_frame(V2_AnimClock *clock, uint32_t render_ms) {
    if (!clock) return;
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
    // is 32.
    const uint32_t delta = render_ms - clock->last_render_ms;
    const float fraction = (float)delta / (float)V2_TICK_MS;
    clock->sub_tick = fraction < 1.0f ? fraction : 1.0f;
    clock->frame_delta_ms = (float)delta;
    clock->tick_flag = 0;
    clock->last_render_ms = render_ms;
}

float v2_anim_clock_sub_tick(const V2_AnimClock *clock) { return clock ? clock->sub_tick : 0.0f; }
