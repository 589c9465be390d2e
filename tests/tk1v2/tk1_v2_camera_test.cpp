/*
 * Checks the fixed-point position that moves and turns the party, and the bridge that hands a
 * finished game tick to the camera. A square is 256 coordinate units and a unit has 256 sub-steps;
 * after a step the moved flag blocks the next one until it is cleared. The bridge reads the tick
 * for whether something happened and the world for where the party is, snaps the camera there and
 * records what it saw in a receipt, also when it refuses to start.
 */
#include "tk1v2/tk1_v2_camera.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Tk1V2Position, StepsCarryWholeUnitsIntoTheCoordinate) {
    struct Case {
        int32_t speed, base, direction, ms;
        int32_t dx_coord, sub_x, dy_coord, sub_y;
    };
    // The distance in sub-steps is speed * ms / 1000 plus the base, and whole 256s carry into the
    // coordinate. The fourth case gives 100 * 500 / 1000 + 20 = 70; going north subtracts it from
    // y, leaving a carry of -1 and 256 - 70 = 186. The sub part thus stays within 0 to 255 in
    // either direction. The base is not scaled by time: 600 in 10 ms is 2 * 256 + 88.
    const Case cases[] = {
        {300, 0, 0, 1000, 1, 44, 0, 0},     // east, sub 300: carry 1, keep 44
        {1, 0, 4, 1000, -1, 255, 0, 0},     // west, sub -1: carry -1, keep 255
        {0, 600, 2, 10, 0, 0, 2, 88},       // south by the base step alone
        {100, 20, 7, 500, 0, 70, -1, 186},  // north-east: x +70, y -70
        {500, 0, -3, 1000, 0, 0, 0, 0},     // a negative direction moves nowhere
        {10, -50, 0, 1000, 0, 10, 0, 0},    // a negative base counts as 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        Tk1V2Position p;
        tk1_v2_pos_init(&p, 5, 6, 2);
        const Tk1V2MoveSpeed speed = {c.speed, c.base};
        tk1_v2_move_step(&p, &speed, c.direction, c.ms);
        EXPECT_EQ(p.x, 5 * 256 + c.dx_coord);
        EXPECT_EQ(p.sub_x, c.sub_x);
        EXPECT_EQ(p.y, 6 * 256 + c.dy_coord);
        EXPECT_EQ(p.sub_y, c.sub_y);
        // Set even for the negative direction that changes no coordinate, so such a step also
        // blocks the next one.
        EXPECT_EQ(tk1_v2_has_moved(&p), 1);
        EXPECT_EQ(p.step_ms, c.ms);
        EXPECT_EQ(p.display_x, tk1_v2_get_x(&p));
    }
}

TEST(Tk1V2Position, ASecondStepWaitsForTheMovedFlag) {
    Tk1V2Position p;
    tk1_v2_pos_init(&p, 2, 3, 0);
    EXPECT_EQ(p.display_x, 2);  // the square number until the first step
    EXPECT_EQ(tk1_v2_get_x(&p), 512);
    const Tk1V2MoveSpeed speed = {100, 0};
    tk1_v2_move_step(&p, &speed, 0, 1000);
    const Tk1V2Position after_first = p;
    tk1_v2_move_step(&p, &speed, 0, 1000);
    // The second call must leave the whole struct alone. The flag is not cleared by the step
    // itself; the caller does it, as below.
    EXPECT_EQ(0, std::memcmp(&p, &after_first, sizeof p));
    p.moved = 0;
    tk1_v2_move_step(&p, &speed, 0, 1000);
    // Two accepted steps of 100 sub-steps each; 200 is under 256, so nothing has carried yet.
    EXPECT_EQ(tk1_v2_get_x(&p), 512 + 200);

    // Missing speed or no time: nothing.
    Tk1V2Position q;
    tk1_v2_pos_init(&q, 1, 1, 0);
    tk1_v2_move_step(&q, nullptr, 0, 100);
    tk1_v2_move_step(&q, &speed, 0, 0);
    EXPECT_EQ(tk1_v2_has_moved(&q), 0);
    EXPECT_EQ(tk1_v2_get_x(nullptr), 0);
}

TEST(Tk1V2Position, TurnsSubpixelsAndSnapping) {
    Tk1V2Position p;
    tk1_v2_pos_init(&p, 0, 0, 7);
    tk1_v2_turn(&p, 1);
    EXPECT_EQ(p.facing, 0);
    tk1_v2_turn(&p, -1);
    EXPECT_EQ(p.facing, 7);
    // Facing wraps within 0 to 7, but a turn of 2 is ignored; wrapping it would have given 1.
    tk1_v2_turn(&p, 2);
    EXPECT_EQ(p.facing, 7);

    // Values outside 0 to 255 are clamped, not carried into the coordinate.
    tk1_v2_set_subpixel(&p, -5, 900);
    EXPECT_EQ(p.sub_x, 0);
    EXPECT_EQ(p.sub_y, 255);
    EXPECT_EQ(tk1_v2_snap_to_grid(&p), 1);
    EXPECT_EQ(p.sub_y, 0);
    EXPECT_EQ(p.y, 1);  // above 240 carries one unit
    // Neither part is near an edge, so nothing snaps, the result is 0 and both values stay.
    tk1_v2_set_subpixel(&p, 100, 200);
    EXPECT_EQ(tk1_v2_snap_to_grid(&p), 0);
    EXPECT_EQ(p.sub_x, 100);
}

TEST(Tk1V2Position, Collisions) {
    // 2 x 3 grid, column by column: (1, 2) blocked, (0, 1) a negative byte.
    const uint8_t grid[6] = {0, 0x80, 0, 0, 0, 1};
    EXPECT_TRUE(tk1_v2_collides_at(-1, 0, grid, 2, 3));
    EXPECT_TRUE(tk1_v2_collides_at(0, -1, grid, 2, 3));
    EXPECT_TRUE(tk1_v2_collides_at(2, 0, grid, 2, 3));
    EXPECT_TRUE(tk1_v2_collides_at(0, 3, grid, 2, 3));
    // A missing grid blocks movement, just like a square outside it.
    EXPECT_TRUE(tk1_v2_collides_at(0, 0, nullptr, 2, 3));
    EXPECT_TRUE(tk1_v2_collides_at(1, 2, grid, 2, 3));
    EXPECT_FALSE(tk1_v2_collides_at(0, 1, grid, 2, 3));
    EXPECT_FALSE(tk1_v2_collides_at(1, 0, grid, 2, 3));
}

namespace {

// The pipeline's last step (3, 4) differs from the party's square (9, 12), so a test can tell
// which of the two a result came from.
struct BridgeRun {
    Tk1V2BridgePipeline pipeline{3, 4, 77, 70};
    Tk1V2BridgeTickResult tick{};
    Tk1V2BridgeWorld world{0, 9, 12, 3};
    Tk1V2CameraState camera{};
    Tk1V2CameraBridgeReceipt receipt{};
    int run(int pan = 0) {
        return tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_ex_pc34(
            &pipeline, &tick, &world, &camera, 1000, pan, &receipt);
    }
};

}  // namespace

TEST(Tk1V2CameraBridge, AStepSnapsTheCameraToTheParty) {
    BridgeRun b;
    b.tick.movement_event = 1;
    b.tick.stepped = 1;
    b.tick.party_moved = 1;
    b.tick.place_changed = 1;
    // A pan left over from an earlier turn, which the step has to end.
    b.camera.turn_pan_x = 55;
    b.camera.pan_active = 1;
    ASSERT_EQ(b.run(), 1);
    // The camera counts in coordinate units, so the party's square is multiplied by 256. Current
    // and target are equal, which leaves no offset to glide through.
    EXPECT_EQ(b.camera.current.x, 9 * 256);
    EXPECT_EQ(b.camera.current.y, 12 * 256);
    EXPECT_EQ(b.camera.target.x, 9 * 256);
    EXPECT_EQ(tk1_v2_camera_offset_x(&b.camera), 0);
    EXPECT_EQ(tk1_v2_camera_offset_y(&b.camera), 0);
    EXPECT_EQ(tk1_v2_camera_interpolated_facing(&b.camera), 3);
    EXPECT_EQ(tk1_v2_camera_turn_pan_offset_x(&b.camera), 0);
    EXPECT_EQ(tk1_v2_camera_is_active(&b.camera), 0);

    EXPECT_EQ(b.receipt.movement_event, 1);
    EXPECT_EQ(b.receipt.party_moved, 1);
    EXPECT_EQ(b.receipt.last_step_x, 3);
    EXPECT_EQ(b.receipt.last_step_y, 4);
    EXPECT_EQ(b.receipt.pipeline_tick_count, 77u);
    EXPECT_EQ(b.receipt.pipeline_last_step_tick, 70u);
    EXPECT_EQ(b.receipt.place_changed, 1);
    EXPECT_EQ(b.receipt.source_locked, 1);
    EXPECT_EQ(b.receipt.presentation_only, 1);
    EXPECT_STREQ(b.receipt.source_anchor, tk1_v2_phase5_runtime_bridge_source_evidence_pc34());
}

TEST(Tk1V2CameraBridge, TurnsAndRefusals) {
    struct Case {
        const char *name;
        int32_t event, blocked, moved, turned;
        int result;
    };
    // A start needs a movement event plus a move or a turn, and a blocked tick is refused even
    // when it also reports a move.
    const Case cases[] = {
        {"turn", 1, 0, 0, 1, 1},
        {"blocked step", 1, 1, 1, 0, 0},
        {"no movement event", 0, 0, 1, 1, 0},
        {"event without move or turn", 1, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BridgeRun b;
        b.tick = {c.event, c.blocked, c.moved, 0, 0, c.moved, c.turned, 0};
        // Differs from the world's facing 3, so a refusal that still wrote to the camera would
        // show.
        b.camera.facing = 5;
        EXPECT_EQ(b.run(/*pan=*/1), c.result);
        EXPECT_EQ(b.camera.facing, c.result ? 3 : 5);
        EXPECT_EQ(b.receipt.blocked, c.blocked);
    }
}

TEST(Tk1V2CameraBridge, MissingWorldStartsNothing) {
    BridgeRun b;
    b.tick.movement_event = 1;
    b.tick.party_moved = 1;
    EXPECT_EQ(tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_pc34(
                  &b.pipeline, &b.tick, nullptr, &b.camera, 0, &b.receipt),
              0);
    // The tick is copied into the receipt before the missing world stops the call.
    EXPECT_EQ(b.receipt.party_moved, 1);
    // Without a tick result only the anchor and the two flags are filled.
    EXPECT_EQ(tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_pc34(
                  &b.pipeline, nullptr, &b.world, &b.camera, 0, &b.receipt),
              0);
    // The same receipt is passed again and the pipeline holds 3, so this 0 shows that old contents
    // do not survive a call without a tick.
    EXPECT_EQ(b.receipt.last_step_x, 0);
    EXPECT_EQ(b.receipt.pipeline_tick_count, 0u);
    EXPECT_EQ(b.receipt.source_locked, 1);
    EXPECT_NE(b.receipt.source_anchor, nullptr);
    // Without a pipeline the step and tick fields stay 0.
    EXPECT_EQ(tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_pc34(
                  nullptr, &b.tick, &b.world, &b.camera, 0, &b.receipt),
              1);
    // The pipeline only supplies receipt fields; the camera starts without it, whereas tick and
    // world are required.
    EXPECT_EQ(b.receipt.last_step_y, 0);
    EXPECT_EQ(b.receipt.movement_event, 1);
}
