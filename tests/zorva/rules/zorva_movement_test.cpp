// Facings, target squares, square values, the message queue and the unused
// movement engine.
#include <gtest/gtest.h>

#include <string>

#include "zorva/rules/zorva_movement.h"

namespace {

// Runs the movement helpers over small tables of inputs and expected results. Direction and square
// functions are stateless and come first; the move function and the engine rest on the same
// facings and on the same 64 by 64 map, stored row by row. The message and input queues keep state
// between calls, so the order of pushes, ticks and pops in their tests matters. The engine joins
// the parts: a tick takes a command from its input queue, turns or moves the party and then waits
// out a cooldown.
TEST(ZorvaMovement, DirectionsAndSquares) {
    // Both directions are first brought into 0 to 3, so 5 counts as 1. A difference of three
    // quarter turns becomes one the other way: 0 to 3 is -1. A half turn keeps the sign of the
    // plain subtraction, 2 or -2.
    const struct {
        int from, to, diff;
    } diffs[] = {{0, 3, -1}, {3, 0, 1}, {0, 2, 2}, {2, 0, -2}, {1, 1, 0}, {5, 2, 1}, {-1, 0, 1}};
    for (const auto &d : diffs) EXPECT_EQ(zorva_dir_diff(d.from, d.to), d.diff) << d.from << d.to;
    int x, y;
    // Facing 0 lowers y, and 1, 2 and 3 follow clockwise. With forward and sideways both 0 the
    // step goes backwards. Sideways goes to the left or right of the facing: from facing 3, left
    // is facing 2, which raises y.
    const struct {
        int facing, forward, sideways, left, x, y;
    } steps[] = {
        {0, 1, 0, 0, 10, 9},  {0, 0, 0, 0, 10, 11}, {0, 0, 1, 1, 9, 10},
        {0, 0, 1, 0, 11, 10}, {1, 1, 0, 0, 11, 10}, {3, 0, 1, 1, 10, 11},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(zorva_target_square(10, 10, s.facing, s.forward, s.sideways, s.left, &x, &y), 0);
        EXPECT_EQ(x, s.x) << s.facing << s.forward << s.sideways << s.left;
        EXPECT_EQ(y, s.y) << s.facing << s.forward << s.sideways << s.left;
    }
    int facing = 0;
    // An argument of 0 turns left and 1 turns right, wrapping at both ends: 0 to 3, then 3 to 0 to
    // 1.
    zorva_turn(&facing, 0);
    EXPECT_EQ(facing, 3);
    zorva_turn(&facing, 1);
    zorva_turn(&facing, 1);
    EXPECT_EQ(facing, 1);
    // Direction 6 counts as 2, which has no x part. Either output may be null when the caller
    // wants just the other.
    zorva_dir_deltas(6, &x, nullptr);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(zorva_normalize_dir(-1), 3);

    uint8_t map[64 * 64] = {};
    // The index is 64 * y + x. The lookup drops the top three bits, so 0xE2 reads as 2.
    // Coordinates off the map and a null map read as 0, which is not passable, so callers need no
    // bounds check.
    map[64 * 2 + 3] = 0xE2;  // type 2 under the high bits
    EXPECT_EQ(zorva_get_square(map, 3, 2), 2);
    EXPECT_EQ(zorva_get_square(map, 64, 0), 0);
    EXPECT_EQ(zorva_get_square(map, 0, -1), 0);
    EXPECT_EQ(zorva_get_square(nullptr, 3, 2), 0);
    const struct {
        int value, passable, stairs, door, teleporter, pit, water, fire;
    } values[] = {{0, 0, 0, 0, 0, 0, 0, 0},  {2, 1, 1, 0, 0, 0, 0, 0},  {3, 1, 1, 0, 0, 0, 0, 0},
                  {8, 1, 0, 1, 0, 0, 0, 0},  {11, 1, 0, 0, 1, 0, 0, 0}, {13, 1, 0, 0, 0, 1, 0, 0},
                  {21, 1, 0, 0, 0, 0, 1, 0}, {22, 1, 0, 0, 0, 0, 0, 1}};
    for (const auto &v : values) {
        // Passable does not mean that a move succeeds: door 8 and fire 22 are passable here, yet
        // the move function below is blocked by both.
        EXPECT_EQ(zorva_square_is_passable(v.value), v.passable) << v.value;
        EXPECT_EQ(zorva_square_is_stairs(v.value), v.stairs) << v.value;
        EXPECT_EQ(zorva_square_is_door(v.value), v.door) << v.value;
        EXPECT_EQ(zorva_square_is_teleporter(v.value), v.teleporter) << v.value;
        EXPECT_EQ(zorva_square_is_pit(v.value), v.pit) << v.value;
        EXPECT_EQ(zorva_square_is_water(v.value), v.water) << v.value;
        EXPECT_EQ(zorva_square_is_fire(v.value), v.fire) << v.value;
    }
}

TEST(ZorvaMovement, MessageQueue) {
    ZorvaMessages m;
    zorva_v1_messages_init(&m);
    // The strings are temporaries, gone after each push, so the queue has to keep its own copy of
    // the text.
    for (int i = 0; i < 9; ++i) zorva_v1_message_push(&m, ("message " + std::to_string(i)).c_str());
    EXPECT_EQ(m.count, 8);  // the ninth dropped the first
    // A pushed message is not shown until a tick picks it up. The tick returns 1 when the shown
    // message changes, and the pending count of 8 still includes the one on show.
    EXPECT_EQ(zorva_v1_message_current(&m), nullptr);
    EXPECT_EQ(zorva_v1_messages_tick(&m), 1);
    EXPECT_STREQ(zorva_v1_message_current(&m), "message 1");
    EXPECT_EQ(zorva_v1_messages_pending(&m), 8);
    for (int t = 1; t < 120; ++t) ASSERT_EQ(zorva_v1_messages_tick(&m), 0) << t;
    EXPECT_EQ(zorva_v1_messages_tick(&m), 1);  // the 120th tick replaces it
    EXPECT_STREQ(zorva_v1_message_current(&m), "message 2");

    // A long text keeps 79 characters; a short duration runs out.
    zorva_v1_messages_clear(&m);
    // The 2 is the duration in ticks: the message appears on the first tick, stays through the
    // second and is gone on the third, which again counts as a change.
    zorva_v1_message_push_ex(&m, std::string(100, 'x').c_str(), 2, 7);
    EXPECT_EQ(zorva_v1_messages_tick(&m), 1);
    EXPECT_EQ(std::string(zorva_v1_message_current(&m)).size(), 79u);
    EXPECT_EQ(zorva_v1_messages_tick(&m), 0);
    EXPECT_EQ(zorva_v1_messages_tick(&m), 1);
    EXPECT_EQ(zorva_v1_message_current(&m), nullptr);
    EXPECT_EQ(zorva_v1_messages_pending(&m), 0);
    EXPECT_EQ(zorva_v1_messages_tick(nullptr), 0);
}

TEST(ZorvaMovement, InputQueueAndMovementEngine) {
    ZorvaInputQueue q;
    zorva_input_queue_init(&q);
    // Command 0 means nothing to do and cannot be queued. When eight are waiting the ninth push is
    // refused, unlike the message queue, which gives up its oldest entry.
    EXPECT_EQ(zorva_input_queue_push(&q, 0), -1);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(zorva_input_queue_push(&q, i), 1);
    EXPECT_EQ(zorva_input_queue_push(&q, 9), -1);
    int c = 0;
    EXPECT_EQ(zorva_input_queue_pop(&q, &c), 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(q.entries[0].consumed, 1);
    EXPECT_EQ(zorva_input_queue_count(&q), 7);
    zorva_input_queue_discard(&q);
    EXPECT_EQ(zorva_input_queue_pop(&q, &c), 0);

    // A corridor east from (1, 1): floor, stairs down, a door, fire.
    uint8_t map[64 * 64] = {};
    // Indices are 64 * y + x: the stairs are at (3, 1), the door south of the start at (1, 2) and
    // the fire north of it at (1, 0).
    map[64 + 1] = map[64 + 2] = 1;
    map[64 + 3] = 2;
    map[64 * 2 + 1] = 8;
    map[64 * 0 + 1] = 22;
    ZorvaMoveResult r;
    int x = 1, y = 1, ox, oy;
    // The rows share x and y and must run in this order. Three blocked moves leave the party at
    // (1, 1), a step back while facing west takes it to (2, 1), and a step forward facing east
    // reaches the stairs, which counts as moved.
    const struct {
        int facing, forward, moved, kind, x, y;
    } moves[] = {
        {3, 1, 0, ZORVA_MOVE_BLOCKED, 1, 1},      {2, 1, 0, ZORVA_MOVE_BLOCKED_DOOR, 1, 1},
        {0, 1, 0, ZORVA_MOVE_BLOCKED_FIRE, 1, 1}, {3, 0, 1, ZORVA_MOVE_MOVED, 2, 1},
        {1, 1, 1, ZORVA_MOVE_STAIRS_DOWN, 3, 1},
    };
    for (const auto &m : moves) {
        EXPECT_EQ(zorva_try_move(m.facing, m.forward, map, &x, &y, &r, &ox, &oy), m.moved);
        EXPECT_EQ(r.kind, m.kind);
        EXPECT_EQ(ox, m.x);
        EXPECT_EQ(oy, m.y);
    }

    ZorvaMovement mv;
    zorva_movement_init(&mv, 1, 1, 1);
    zorva_input_queue_push(&mv.queue, 1);
    zorva_input_queue_push(&mv.queue, 4);
    zorva_movement_tick(&mv, map, &c, &r);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(mv.x, 2);
    EXPECT_EQ(mv.cooldown, 6);
    // The first command sets a cooldown of 6. Five ticks bring it down to 1 and report no command;
    // the sixth brings it to 0 and runs the waiting turn in the same tick.
    for (int t = 0; t < 5; ++t) {
        zorva_movement_tick(&mv, map, &c, &r);
        EXPECT_EQ(c, 0);
    }
    zorva_movement_tick(&mv, map, &c, &r);  // the cooldown has just reached 0
    EXPECT_EQ(c, 4);
    EXPECT_EQ(r.kind, ZORVA_MOVE_TURNED);
    EXPECT_EQ(mv.facing, 2);

    // With a maximum of 100 the cost rises from 2 to 3 between loads 62 and 63, that is at five
    // eighths. A load equal to the maximum still costs 3, and 150 costs 6. A maximum of 0 is
    // answered with 20.
    const struct {
        int load, maximum, cost;
    } costs[] = {{0, 100, 2}, {62, 100, 2}, {63, 100, 3}, {100, 100, 3}, {150, 100, 6}, {5, 0, 20}};
    for (const auto &k : costs)
        EXPECT_EQ(zorva_movement_stamina_cost(k.load, k.maximum), k.cost) << k.load;
}

}  // namespace
