#include "tk1v2/rqz_v2_runtime.h"

#include <gtest/gtest.h>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1v2/rqz_v2_light.h"

namespace {

// A runtime with only its party placed: on (5, 5) of map 0, facing as given.
RqzV1Runtime placed(uint32_t direction) {
    RqzV1Runtime r{};
    r.party_x = 5;
    r.party_y = 5;
    r.party_level = 0;
    r.party_direction = direction;
    return r;
}

int read_party(const RqzV1Runtime *rt, RqzV2PartyPlace *out) {
    *out = {(int32_t)rt->party_x, (int32_t)rt->party_y, (int32_t)rt->party_level,
            (int32_t)rt->party_direction};
    return 1;
}

// A title B game whose party the test moves by hand, ticking every 55 ms.
class RqzV2Runtime : public ::testing::Test {
protected:
    void SetUp() override {
        RqzV2RuntimeOps ops{read_party};
        rqz_v2_runtime_set_ops(&ops);
        game_ = placed(0);
        rqz_v2_runtime_init(2);
        rqz_v2_runtime_bind_to_v1(&game_);
    }
    void TearDown() override {
        rqz_v2_runtime_cleanup();
        rqz_v2_runtime_set_ops(nullptr);
    }
    void tick() {
        ++ticks_;
        rqz_v2_runtime_v1_tick(ticks_ * 55);
    }
    uint32_t now(uint32_t after_tick_ms) const { return ticks_ * 55 + after_tick_ms; }
    int32_t offset_x() {
        int32_t x = 0, y = 0;
        rqz_v2_runtime_get_presentation_offset(&x, &y);
        return x;
    }
    int32_t offset_y() {
        int32_t x = 0, y = 0;
        rqz_v2_runtime_get_presentation_offset(&x, &y);
        return y;
    }

    RqzV1Runtime game_{};
    uint32_t ticks_ = 10;
};

}  // namespace

TEST_F(RqzV2Runtime, WalkStartsOneSquareBackAndEasesIn) {
    game_.party_x = 6;
    tick();
    EXPECT_TRUE(rqz_v2_smooth_is_moving());
    EXPECT_EQ(offset_x(), -256);
    EXPECT_EQ(offset_y(), 0);
    int32_t last = -256;
    for (uint32_t t : {10u, 20u, 30u, 40u, 50u}) {
        rqz_v2_runtime_render_frame(now(t));
        const int32_t x = offset_x();
        EXPECT_GT(x, last) << t;
        EXPECT_LE(x, 0) << t;
        last = x;
    }
    rqz_v2_runtime_render_frame(now(60));
    EXPECT_FALSE(rqz_v2_smooth_is_moving());
    EXPECT_EQ(offset_x(), 0);
}

TEST_F(RqzV2Runtime, StairsWinOverASquareChangeOnOneTick) {
    game_.party_x = 7;
    game_.party_level = 1;
    tick();
    rqz_v2_runtime_render_frame(now(20));
    // Stairs ease in and out (a walk would already be past 6.4) and lift
    // the picture by the level change.
    const float t = 20.0f / 55.0f;
    EXPECT_NEAR(rqz_v2_smooth_get_x(), 5.0f + 2.0f * 4.0f * t * t * t, 1e-4f);
    EXPECT_NEAR(rqz_v2_smooth_get_vertical(), 4.0f * t * t * t, 1e-4f);
    EXPECT_EQ(offset_x(), (int32_t)((rqz_v2_smooth_get_x() - 7.0f) * 256.0f));
    EXPECT_EQ(offset_y(), (int32_t)(rqz_v2_smooth_get_vertical() * 256.0f));
    EXPECT_GT(offset_y(), 0);
}

TEST_F(RqzV2Runtime, TurnDirectionAndPan) {
    struct Case {
        uint32_t from, to;
        // +1 right turn, -1 left turn; a half turn goes by the sign of its
        // quarter difference.
        int32_t first_half_sign;
    };
    const Case cases[] = {{3, 0, 1}, {0, 3, -1}, {0, 1, 1}, {2, 1, -1}, {0, 2, 1}, {3, 1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        rqz_v2_runtime_init(2);
        game_ = placed((uint32_t)c.from);
        rqz_v2_runtime_bind_to_v1(&game_);
        game_.party_direction = c.to;
        tick();
        EXPECT_EQ(offset_x(), 0);
        EXPECT_EQ(rqz_v2_smooth_turn_pan_offset_x(), 0);  // nothing elapsed yet
        rqz_v2_runtime_render_frame(now(11));
        EXPECT_EQ(rqz_v2_smooth_turn_pan_offset_x(), 102 * c.first_half_sign);
        rqz_v2_runtime_render_frame(now(44));
        EXPECT_EQ(rqz_v2_smooth_turn_pan_offset_x(), -102 * c.first_half_sign);
        rqz_v2_runtime_render_frame(now(55));
        EXPECT_EQ(rqz_v2_smooth_turn_pan_offset_x(), 0);
        EXPECT_FALSE(rqz_v2_smooth_is_moving());
    }
}

// An ended animation keeps its target; the offset must not use it once the
// party has moved on by other means.
TEST_F(RqzV2Runtime, EndedAnimationsDoNotShiftLaterOnes) {
    game_.party_x = 6;
    tick();
    rqz_v2_runtime_render_frame(now(60));
    game_.party_x = 8;
    game_.party_level = 1;
    tick();
    rqz_v2_runtime_render_frame(now(60));
    EXPECT_FALSE(rqz_v2_smooth_is_moving());
    game_.party_direction = 1;
    tick();
    EXPECT_TRUE(rqz_v2_smooth_is_moving());
    EXPECT_EQ(offset_x(), 0);
    EXPECT_EQ(offset_y(), 0);
    rqz_v2_runtime_render_frame(now(20));
    EXPECT_EQ(offset_x(), 0);
    EXPECT_EQ(offset_y(), 0);
}

TEST_F(RqzV2Runtime, FrameDeltasAndSubTick) {
    game_.party_x = 6;
    tick();
    rqz_v2_runtime_render_frame(now(11));
    const RqzV2Viewport *vp = rqz_v2_runtime_get_viewport();
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->level, 2);
    EXPECT_FLOAT_EQ(rqz_v2_viewport_sub_tick(vp), 0.2f);
    const float after_first = rqz_v2_smooth_get_x();
    // A second frame at the same time moves nothing.
    rqz_v2_runtime_render_frame(now(11));
    EXPECT_EQ(rqz_v2_smooth_get_x(), after_first);
    EXPECT_EQ(vp->clock.frame_delta_ms, 0.0f);
    // A frame stamped before the last one is not a step back either.
    rqz_v2_runtime_render_frame(now(5));
    EXPECT_EQ(rqz_v2_smooth_get_x(), after_first);
}

TEST_F(RqzV2Runtime, OffsetsAreZeroWhenStoppedOrUnbound) {
    game_.party_x = 6;
    tick();
    EXPECT_EQ(offset_x(), -256);

    rqz_v2_runtime_bind_to_v1(nullptr);
    EXPECT_FALSE(rqz_v2_runtime_is_bound());
    EXPECT_EQ(offset_x(), 0);

    rqz_v2_runtime_bind_to_v1(&game_);
    game_.party_x = 7;
    tick();
    EXPECT_EQ(offset_x(), -256);
    rqz_v2_runtime_cleanup();
    EXPECT_EQ(offset_x(), 0);
    EXPECT_EQ(rqz_v2_runtime_get_viewport(), nullptr);
    // Stopped: the hooks do nothing.
    game_.party_x = 8;
    rqz_v2_runtime_v1_tick(5000);
    rqz_v2_runtime_render_frame(5010);
    EXPECT_EQ(offset_x(), 0);

    // Without the host's party reader nothing can be followed.
    rqz_v2_runtime_set_ops(nullptr);
    rqz_v2_runtime_init(4);
    rqz_v2_runtime_bind_to_v1(&game_);
    EXPECT_FALSE(rqz_v2_runtime_is_bound());
    EXPECT_EQ(rqz_v2_runtime_get_viewport()->level, 4);
}

TEST_F(RqzV2Runtime, ForceSyncAndExplicitStarts) {
    game_.party_x = 6;
    tick();
    rqz_v2_runtime_force_sync();
    EXPECT_FALSE(rqz_v2_smooth_is_moving());
    EXPECT_EQ(offset_x(), 0);
    // The synced place is the new reference: the next tick sees no change.
    tick();
    EXPECT_FALSE(rqz_v2_smooth_is_moving());

    rqz_v2_runtime_smooth_walk(6.0f, 5.0f, 6.0f, 4.0f);
    game_.party_y = 4;
    EXPECT_EQ(offset_y(), 256);
    tick();  // already taken as seen: no second walk
    rqz_v2_runtime_render_frame(now(60));
    EXPECT_FALSE(rqz_v2_smooth_is_moving());
}

TEST(RqzV2Light, DarknessByLevel) {
    const int32_t alpha[6] = {2, 48, 96, 144, 190, 192};
    const int32_t light[6] = {99, 75, 50, 25, 1, 0};
    for (int32_t level = 0; level <= 5; ++level) {
        const RqzV2LightLevel r = rqz_v2_light_build_source_palette_lighting(level);
        EXPECT_EQ(r.level, level);
        EXPECT_EQ(r.light_percent, light[level]);
        EXPECT_EQ(r.darkness_percent, 100 - light[level]);
        EXPECT_EQ(r.darkness_alpha, alpha[level]);
        EXPECT_EQ(r.requested_above_5, 0);
    }
    const RqzV2LightLevel high = rqz_v2_light_build_source_palette_lighting(9);
    EXPECT_EQ(high.level, 5);
    EXPECT_EQ(high.requested_above_5, 1);
    EXPECT_EQ(rqz_v2_light_build_source_palette_lighting(-4).darkness_alpha, 2);
}
