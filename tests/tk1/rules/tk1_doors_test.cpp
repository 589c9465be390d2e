/*
 * Tests the door rules: what a toggle should do, single animation steps, timed animation events,
 * closing on a party or on creatures, the flags of door records and a click on the square in
 * front. The low three bits of a door square hold its state: 0 is open, 4 is closed, 1 to 3 lie
 * between and 5 is destroyed. Tests that vary the square build and load a new dungeon for each
 * case, because a step can write the new state back into the map. The obstruction rule needs no
 * dungeon and works on plain numbers.
 */
#include "tk1/rules/tk1_doors.h"

#include <gtest/gtest.h>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"

namespace {

using gktest::DungeonBuilder;
using gktest::LoadedDungeon;
using gktest::StandardDungeon;

constexpr int kX = StandardDungeon::kDoorX, kY = StandardDungeon::kDoorY;

// The standard fixture with its door in `bits` (state, orientation bit 3).
DungeonBuilder door_in(int bits) {
    // Each call starts from a new fixture, so a state set for one case cannot leak into the next.
    StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, kX, kY, TK1_ELEMENT_DOOR, bits);
    return s.builder;
}

// Squares are stored column by column with five to a column, so (x, y) is byte x * 5 + y; column
// 2, for example, starts at byte 10.
uint8_t square(const LoadedDungeon &d) { return d.h.map_squares[0].bytes[kX * 5 + kY]; }

TEST(Tk1Doors, ToggleByState) {
    // Only state 0 is told to close, with action 2 and target 4. States 1, 2 and 4 are told to
    // open, with action 1 and target 0, so a door stopped halfway opens. A destroyed door gives
    // action 3 and no target, shown as -1.
    struct Case {
        int bits, action, target, orientation;
    } cases[] = {
        {0, 2, 4, 0}, {2, 1, 0, 0}, {4, 1, 0, 0}, {5, 3, -1, 0}, {8 | 1, 1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        LoadedDungeon d(door_in(c.bits));
        ASSERT_EQ(d.ok, 1);
        Tk1DoorToggleAction a;
        ASSERT_EQ(F0715_DOOR_ResolveToggleAction_Compat(&d.h, 0, kX, kY, &a), 1);
        EXPECT_EQ(a.action, c.action);
        EXPECT_EQ(a.target_state, c.target);
        // For 8 | 1 the byte value 9 splits into state 1 and orientation 1.
        EXPECT_EQ(a.state, c.bits & 7);
        EXPECT_EQ(a.orientation, c.orientation);
    }
    LoadedDungeon d(door_in(0));
    Tk1DoorToggleAction a;
    EXPECT_EQ(F0715_DOOR_ResolveToggleAction_Compat(&d.h, 0, 1, 1, &a), 0);  // a corridor
    // A refusal still fills the result, with action 0 and state -1, so a caller never reads
    // leftovers.
    EXPECT_EQ(a.action, 0);
    EXPECT_EQ(a.state, -1);
    EXPECT_EQ(F0715_DOOR_ResolveToggleAction_Compat(&d.h, 0, 6, 1, &a), 0);  // off the map
}

TEST(Tk1Doors, StepsWriteOnlyRealStepsAndKeepTheOtherBits) {
    // Direction 1 closes and 0 opens. Outcome 1 means more steps remain, 2 that the end is
    // reached, also when the door was already there, and 0 that a destroyed door has nothing to
    // move.
    struct Case {
        const char *what;
        int bits, direction, write, outcome, after;
        int stored;  // the state in the square byte afterwards
    } cases[] = {
        {"closing from 3 reaches the end", 8 | 3, 1, 1, 2, 4, 4},
        {"closing at the end", 4, 1, 1, 2, 4, 4},
        {"closing one step", 1, 1, 1, 1, 2, 2},
        {"opening one step", 3, 0, 1, 1, 2, 2},
        {"opening reaches the end", 1, 0, 1, 2, 0, 0},
        {"opening at the end", 0, 0, 1, 2, 0, 0},
        {"destroyed", 5, 1, 1, 0, 5, 5},
        {"probe without writing", 3, 1, 0, 2, 4, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LoadedDungeon d(door_in(c.bits));
        ASSERT_EQ(d.ok, 1);
        const uint8_t before = square(d);
        Tk1DoorStepReport r;
        ASSERT_EQ(F0712_DOOR_StepAnimation_Compat(&d.h, 0, kX, kY, c.direction, c.write, &r), 1);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.state_before, c.bits & 7);
        EXPECT_EQ(r.state_after, c.after);
        // The stored state differs from the reported one only in the probe, which answers 4 but
        // leaves 3 in the map.
        EXPECT_EQ(square(d) & 7, c.stored);
        // Everything above the state must survive the write: 8 | 3 becomes 8 | 4, with the
        // orientation bit still set.
        EXPECT_EQ(square(d) & ~7, before & ~7);
    }
    LoadedDungeon d(door_in(3));
    Tk1DoorStepReport r;
    EXPECT_EQ(F0712_DOOR_StepAnimation_Compat(&d.h, 0, kX, kY, 2, 1, &r), 0);
    EXPECT_EQ(F0712_DOOR_StepAnimation_Compat(&d.h, 0, 1, 1, 1, 1, &r), 0);
    EXPECT_EQ(r.state_before, -1);
}

TEST(Tk1Doors, AnimationEffects) {
    // Kind 0 opens, 1 closes and 2 toggles; kind 3 is refused. The result is 0 when the door
    // already stands where the effect would take it, and a direction of -7 marks a row where the
    // direction is not checked.
    struct Case {
        int bits, kind, result, direction;
    } cases[] = {
        {0, 0, 0, 0}, {2, 0, 1, 0}, {4, 1, 0, 1}, {2, 1, 1, 1},
        {0, 2, 1, 1}, {3, 2, 1, 0}, {5, 0, 0, -7}, {2, 3, 0, -7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " kind " << c.kind);
        LoadedDungeon d(door_in(c.bits));
        // The start value -7 is no door state, so the comparison below shows that the state is
        // filled in even when the result is 0.
        int32_t direction = -7, state = -7;
        EXPECT_EQ(F0714_DOOR_ResolveAnimationEffect_Compat(&d.h, 0, kX, kY, c.kind, &direction,
                                                           &state),
                  c.result);
        EXPECT_EQ(state, c.bits);
        if (c.direction != -7) {
            EXPECT_EQ(direction, c.direction);
        }
    }
}

TEST(Tk1Doors, AnimationEventAndSilentWrites) {
    Tk1TimelineEvent e;
    ASSERT_EQ(F0713_DOOR_BuildAnimationEvent_Compat(1, 3, 4, 1, 500, &e), 1);
    EXPECT_EQ(e.kind, 2);
    EXPECT_EQ(e.fire_tick, 500u);
    EXPECT_EQ(e.w5, 0);
    EXPECT_EQ(e.w6, -1);
    EXPECT_EQ(e.w7, 1);
    // A direction other than 0 or 1 and a negative coordinate are both turned down.
    EXPECT_EQ(F0713_DOOR_BuildAnimationEvent_Compat(1, 3, 4, 2, 500, &e), 0);
    EXPECT_EQ(F0713_DOOR_BuildAnimationEvent_Compat(1, -1, 4, 0, 500, &e), 0);

    LoadedDungeon d(door_in(8 | 4));
    // The low three bits of 0x0A are 2, which replaces the old state 4; bit 3 was already set in
    // the square.
    door_action_write_square_state(&d.h, 0, kX, kY, 0x0A);  // only the low three bits
    EXPECT_EQ(square(d) & 0x0F, 8 | 2);
    door_action_write_square_state(&d.h, 0, 9, 9, 0);  // off the map: nothing
    // Nothing is returned to compare; the call only has to come back without touching the null
    // pointer.
    door_action_write_square_state(nullptr, 0, kX, kY, 0);
}

TEST(Tk1Doors, ClosingObstruction) {
    // Action 1 answers a party in the way and sends the door to state 0. Action 2 answers
    // creatures and moves it back one step, 3 to 2 or 1 to 0. With action 0 the target is the
    // state passed in. Three creatures do not stop an oriented door at state 2 but do at 3, while
    // one without orientation is stopped at 1 already.
    struct Case {
        const char *what;
        int state, orientation, party, champions, group, creatures;
        int result, action, target;
    } cases[] = {
        {"party in an open door", 0, 0, 1, 2, 0, 0, 1, 0, 0},
        {"party in a closing door", 2, 0, 1, 2, 0, 0, 1, 1, 0},
        {"empty party", 2, 0, 1, 0, 0, 0, 1, 0, 2},
        {"three creatures, state 2, oriented", 2, 1, 0, 0, 1, 3, 1, 0, 2},
        {"three creatures, state 3, oriented", 3, 1, 0, 0, 1, 3, 1, 2, 2},
        {"three creatures, state 1, not oriented", 1, 0, 0, 0, 1, 3, 1, 2, 0},
        {"destroyed", 5, 0, 1, 2, 1, 1, 1, 0, 5},
        {"state 6", 6, 0, 1, 2, 0, 0, 0, 0, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tk1DoorObstructionReport r;
        EXPECT_EQ(F0717_DOOR_ResolveClosingObstruction_Compat(c.state, c.orientation, c.party,
                                                              c.champions, c.group, c.creatures,
                                                              &r),
                  c.result);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.target_state, c.target);
        // The retry delay goes with the cause: 2 for a party, 1 for creatures.
        if (c.action == 1) {
            EXPECT_EQ(r.retry_delay, 2);
            EXPECT_EQ(r.passed_on[1], 15);
        }
        if (c.action == 2) {
            EXPECT_EQ(r.retry_delay, 1);
            EXPECT_EQ(r.passed_on[1], 4);
        }
    }
}

TEST(Tk1Doors, RecordFlagsUnderBothNames) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_DOOR, 4);
    // Both records go on one square, and the loaded doors keep the order in which they were added,
    // which the indexes below rely on.
    b.place(b.add_door({.vertical = true}), m, 1, 1);
    b.place(b.add_door({.button = true}), m, 1, 1);
    LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    ASSERT_EQ(d.t.door_count, 2);
    EXPECT_EQ(tk1_door_creatures_flag(&d.t.doors[0]), 1);
    EXPECT_EQ(tk1_door_second_flag(&d.t.doors[0]), 0);
    EXPECT_EQ(tk1_door_creatures_flag(&d.t.doors[1]), 0);
    EXPECT_EQ(tk1_door_second_flag(&d.t.doors[1]), 1);
    EXPECT_EQ(tk1_door_creatures_flag(nullptr), 0);
}

TEST(Tk1Doors, FrontClick) {
    StandardDungeon s = gktest::make_standard_dungeon();
    LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    Tk1Party p{};
    p.x = kX - 1;
    p.y = kY;
    // Direction 1 is east, so from the square west of the door the party faces it.
    p.direction = 1;
    Tk1DoorFrontClickRoute r;
    ASSERT_EQ(F0716_DOOR_RouteFrontCellClick_Compat(&d.h, &d.t, &p, &r), 1);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.door_state, 4);
    EXPECT_EQ(r.sensor, 0);
    // Facing the sensor square from the start.
    p.x = StandardDungeon::kStartX;
    ASSERT_EQ(F0716_DOOR_RouteFrontCellClick_Compat(&d.h, &d.t, &p, &r), 1);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.sensor, 1);
    // A plain corridor.
    p.direction = 2;
    EXPECT_EQ(F0716_DOOR_RouteFrontCellClick_Compat(&d.h, &d.t, &p, &r), 0);
    EXPECT_EQ(r.kind, 0);
    // The element is reported even though the click finds nothing to act on and the call returns
    // 0.
    EXPECT_EQ(r.element, TK1_ELEMENT_CORRIDOR);
    // Directions run from 0 to 3, so 4 is refused.
    p.direction = 4;
    EXPECT_EQ(F0716_DOOR_RouteFrontCellClick_Compat(&d.h, &d.t, &p, &r), 0);
}

}  // namespace
