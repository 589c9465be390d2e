/*
 * Covers the timing helpers for animation: easing curves, a value that runs from one end to the
 * other over a duration, interpolation of numbers and angles, and a clock that tells how far
 * rendering has moved between two game ticks. An animation is started once and then advanced by
 * elapsed milliseconds, and its fields hold all progress between calls. Most expected values are
 * small enough to work out by hand.
 */
#include "shared/video/v2_anim.h"

#include <gtest/gtest.h>

TEST(V2Ease, KindsAtTheirKnownPoints) {
    struct Case {
        int32_t kind;
        float t;
        float value;
    };
    // Quad in-out at 0.25 is 2 * 0.0625 = 0.125, and at 0.75 it mirrors to 1 - 0.125. The unknown
    // kinds 9 and -3 behave as linear.
    const Case cases[] = {
        {V2_EASE_LINEAR, 0.3f, 0.3f},
        {V2_EASE_QUAD_IN, 0.5f, 0.25f},
        {V2_EASE_QUAD_OUT, 0.5f, 0.75f},
        {V2_EASE_QUAD_IN_OUT, 0.25f, 0.125f},
        {V2_EASE_QUAD_IN_OUT, 0.75f, 0.875f},
        {V2_EASE_CUBIC_OUT, 0.5f, 0.875f},
        {V2_EASE_CUBIC_IN_OUT, 0.25f, 0.0625f},
        {V2_EASE_CUBIC_IN_OUT, 0.75f, 0.9375f},
        // Back out overshoots past 1 before settling.
        {V2_EASE_BACK_OUT, 0.5f, 1.0876975f},
        {9, 0.4f, 0.4f},
        {-3, 0.6f, 0.6f},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(v2_ease(c.kind, c.t), c.value) << "kind " << c.kind << " t " << c.t;
    }
    // Compared exactly, not nearly: t is held to 0 to 1, and a finished curve must land on its
    // target without a rounding remainder.
    for (int32_t kind = 0; kind <= 6; ++kind) {
        EXPECT_EQ(v2_ease(kind, 1.5f), 1.0f) << kind;
        EXPECT_EQ(v2_ease(kind, 1.0f), 1.0f) << kind;
        EXPECT_EQ(v2_ease(kind, 0.0f), 0.0f) << kind;
        EXPECT_EQ(v2_ease(kind, -2.0f), 0.0f) << kind;
    }
}

TEST(V2Animation, RunsToItsTargetAndStops) {
    V2Animation a;
    v2_anim_start(&a, V2_EASE_LINEAR, 10.0f, 20.0f, 100.0f);
    EXPECT_EQ(a.value, 10.0f);
    EXPECT_FALSE(v2_anim_is_done(&a));
    EXPECT_FLOAT_EQ(v2_anim_update(&a, 25.0f), 12.5f);
    // 125 ms have now passed out of 100; the surplus is dropped and the value stops at the target.
    EXPECT_FLOAT_EQ(v2_anim_update(&a, 100.0f), 20.0f);
    EXPECT_TRUE(v2_anim_is_done(&a));
    // Stopped: further time changes nothing.
    EXPECT_FLOAT_EQ(v2_anim_update(&a, 50.0f), 20.0f);
    EXPECT_FLOAT_EQ(v2_anim_value(&a), 20.0f);

    EXPECT_TRUE(v2_anim_is_done(nullptr));
    EXPECT_EQ(v2_anim_value(nullptr), 0.0f);
    EXPECT_EQ(v2_anim_update(nullptr, 5.0f), 0.0f);
}

TEST(V2Animation, DurationZeroLastsOneMillisecond) {
    V2Animation a;
    v2_anim_start(&a, V2_EASE_LINEAR, 0.0f, 8.0f, 0.0f);
    // Raised from 0 to 1, which keeps elapsed time divided by duration defined.
    EXPECT_EQ(a.duration_ms, 1.0f);
    EXPECT_FLOAT_EQ(v2_anim_update(&a, 0.5f), 4.0f);
    EXPECT_FLOAT_EQ(v2_anim_update(&a, 0.5f), 8.0f);
    EXPECT_TRUE(v2_anim_is_done(&a));

    v2_anim_start_v1_tick(&a, V2_EASE_LINEAR, 0.0f, 1.0f);
    EXPECT_EQ(a.duration_ms, 55.0f);
}

TEST(V2Animation, RepeatsSwapEnds) {
    V2Animation a;
    v2_anim_start(&a, V2_EASE_LINEAR, 0.0f, 10.0f, 10.0f);
    // Set after the start, because an animation started without this step runs once. -1 never runs
    // out.
    a.repeat = -1;
    for (int leg = 0; leg < 50; ++leg) {
        v2_anim_update(&a, 10.0f);
        EXPECT_TRUE(a.active) << leg;
    }
    // 50 legs of 10 ms: back at the start, now heading up again.
    EXPECT_EQ(a.from, 0.0f);
    EXPECT_EQ(a.to, 10.0f);
    EXPECT_FLOAT_EQ(v2_anim_update(&a, 5.0f), 5.0f);

    v2_anim_start(&a, V2_EASE_LINEAR, 0.0f, 10.0f, 10.0f);
    a.repeat = 1;
    // The first leg uses 10 of the 12 ms and the other 2 carry over into the swapped leg from 10
    // to 0, giving 8.
    EXPECT_FLOAT_EQ(v2_anim_update(&a, 12.0f), 8.0f);  // second leg, 2 ms in, heading down
    EXPECT_EQ(a.repeat, 0);
    EXPECT_FLOAT_EQ(v2_anim_update(&a, 8.0f), 0.0f);
    EXPECT_TRUE(v2_anim_is_done(&a));
}

TEST(V2Lerp, AnglesTakeTheShortWay) {
    EXPECT_FLOAT_EQ(v2_lerp(2.0f, 6.0f, 0.25f), 3.0f);
    struct Case {
        float from, to, t, value;
    };
    // 350 to 10 is a step of +20, so halfway is 360, which wraps to 0. 270 to 0 goes up through
    // 315 and not down through 135. A start of 720 counts as 0.
    const Case cases[] = {
        {350.0f, 10.0f, 0.5f, 0.0f},  {10.0f, 350.0f, 0.5f, 0.0f},   {0.0f, 90.0f, 0.5f, 45.0f},
        {270.0f, 0.0f, 0.5f, 315.0f}, {90.0f, 270.0f, 1.0f, 270.0f}, {720.0f, 30.0f, 1.0f, 30.0f},
    };
    for (const Case &c : cases) {
        const float v = v2_lerp_angle(c.from, c.to, c.t);
        EXPECT_NEAR(v, c.value, 1e-4f) << c.from << " -> " << c.to;
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 360.0f);
    }
}

TEST(V2AnimClock, SubTickFollowsRendersAfterATick) {
    V2_AnimClock c;
    v2_anim_clock_init(&c);
    v2_anim_clock_v1_tick(&c, 1000);
    EXPECT_EQ(c.tick_flag, 1);
    EXPECT_EQ(v2_anim_clock_sub_tick(&c), 0.0f);
    v2_anim_clock_render_frame(&c, 1011);
    // 11 ms after the tick, out of the 55 ms a tick lasts, is 0.2.
    EXPECT_FLOAT_EQ(v2_anim_clock_sub_tick(&c), 0.2f);
    EXPECT_EQ(c.tick_flag, 0);
    EXPECT_EQ(c.frame_delta_ms, 11.0f);
    // Deltas count from the last render; the fraction stops at 1.
    v2_anim_clock_render_frame(&c, 1100);
    // 1100 - 1011 = 89 since the last render, but 100 ms since the tick, which is past 55 and so
    // held at 1.
    EXPECT_EQ(c.frame_delta_ms, 89.0f);
    EXPECT_EQ(v2_anim_clock_sub_tick(&c), 1.0f);
    EXPECT_EQ(v2_anim_clock_sub_tick(nullptr), 0.0f);
}
