/*
 * Checks the movement rules in the order a step uses them. A move is first tried against the
 * target square, which only reports an outcome; the square the party stands on is then resolved,
 * and pits and teleporters may carry it further and rewrite its position. Stairs have a resolver
 * of their own. The remaining tests cover creature passability, group blocking, sensor lists,
 * party turning, target choice and projectile cells. Directions run 0 north, 1 east, 2 south, 3
 * west throughout.
 */
#include "tk1/rules/tk1_movement.h"

#include <gtest/gtest.h>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/rules/tk1_group_sight.h"

namespace {

using gktest::DungeonBuilder;
using gktest::LoadedDungeon;
using gktest::StandardDungeon;

// Puts champion i in cell i, which lets later tests compare a cell number directly with a champion
// index. Health applies to the current value, the one that decides whether a champion is alive.
Tk1Party party_at(int map, int x, int y, int direction, int champions = 1, int health = 100) {
    Tk1Party p{};
    for (Tk1Champion &c : p.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    p.champion_count = champions;
    p.map = map;
    p.x = x;
    p.y = y;
    p.direction = direction;
    for (int i = 0; i < champions; ++i) {
        p.champions[i].present = 1;
        p.champions[i].health[0] = (uint16_t)health;
        p.champions[i].cell = (uint8_t)i;
    }
    return p;
}

// A 5x3 map, corridor (1..3, 1), with the square east of the party set by
// each case.
DungeonBuilder step_map(int element, int low_bits) {
    DungeonBuilder b;
    const int m = b.add_map(5, 3);
    for (int x = 1; x <= 3; ++x) b.set_square(m, x, 1, TK1_ELEMENT_CORRIDOR);
    // Has to follow the loop, which would otherwise turn the square under test back into a
    // corridor.
    b.set_square(m, 2, 1, element, low_bits);
    return b;
}

TEST(Tk1Movement, PartyStepByTargetSquare) {
    // The low bits are read per element. On a fake wall 4 means open and 1 imaginary, on a door
    // they are its state, and on a pit 8 means open.
    struct Case {
        const char *what;
        int element, low_bits, outcome;
    } cases[] = {
        {"corridor", TK1_ELEMENT_CORRIDOR, 0, TK1_MOVE_OUTCOME_MOVED},
        {"wall", TK1_ELEMENT_WALL, 0, TK1_MOVE_OUTCOME_WALL},
        {"imaginary closed fake wall", TK1_ELEMENT_FAKEWALL, 1, TK1_MOVE_OUTCOME_MOVED},
        {"real closed fake wall", TK1_ELEMENT_FAKEWALL, 0, TK1_MOVE_OUTCOME_WALL},
        {"open fake wall", TK1_ELEMENT_FAKEWALL, 4, TK1_MOVE_OUTCOME_MOVED},
        {"open door", TK1_ELEMENT_DOOR, 0, TK1_MOVE_OUTCOME_MOVED},
        {"door state 1", TK1_ELEMENT_DOOR, 1, TK1_MOVE_OUTCOME_MOVED},
        {"door state 2", TK1_ELEMENT_DOOR, 2, TK1_MOVE_OUTCOME_DOOR},
        {"closed door", TK1_ELEMENT_DOOR, 4, TK1_MOVE_OUTCOME_DOOR},
        {"destroyed door", TK1_ELEMENT_DOOR, 5, TK1_MOVE_OUTCOME_MOVED},
        {"door state 6", TK1_ELEMENT_DOOR, 6, TK1_MOVE_OUTCOME_DOOR},
        {"open pit", TK1_ELEMENT_PIT, 8, TK1_MOVE_OUTCOME_MOVED},
        {"stairs", TK1_ELEMENT_STAIRS, 0, TK1_MOVE_OUTCOME_MOVED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LoadedDungeon d(step_map(c.element, c.low_bits));
        ASSERT_EQ(d.ok, 1);
        const Tk1Party p = party_at(0, 1, 1, 1);
        Tk1MoveResult r;
        // Pits and stairs count as ordinary moves at this stage; what they do to the party is
        // resolved in a separate call. Among the door states just 0, 1 and 5 let the party
        // through.
        EXPECT_EQ(F0702_MOVEMENT_TryMove_Compat(&d.h, &p, TK1_MOVE_FORWARD, &r),
                  c.outcome == TK1_MOVE_OUTCOME_MOVED ? 1 : 0);
        EXPECT_EQ(r.outcome, c.outcome);
        // A blocked step still fills in the result, with the party's old position.
        EXPECT_EQ(r.x, c.outcome == TK1_MOVE_OUTCOME_MOVED ? 2 : 1);
        EXPECT_EQ(r.direction, 1);  // a step never turns
    }
}

// Relative moves are turned into map directions by the party's facing, and each of the calls below
// leaves the party itself untouched.
TEST(Tk1Movement, TurnsRelativeStepsAndTheMapEdge) {
    LoadedDungeon d(step_map(TK1_ELEMENT_CORRIDOR, 0));
    ASSERT_EQ(d.ok, 1);
    Tk1MoveResult r;
    const Tk1Party east = party_at(0, 1, 1, 1);
    EXPECT_EQ(F0702_MOVEMENT_TryMove_Compat(&d.h, &east, TK1_MOVE_TURN_LEFT, &r), 1);
    EXPECT_EQ(r.outcome, TK1_MOVE_OUTCOME_TURNED);
    EXPECT_EQ(r.direction, 0);
    EXPECT_EQ(F0702_MOVEMENT_TryMove_Compat(&d.h, &east, TK1_MOVE_TURN_RIGHT, &r), 1);
    EXPECT_EQ(r.direction, 2);
    // Facing east, "left" is north: the wall row above.
    EXPECT_EQ(F0702_MOVEMENT_TryMove_Compat(&d.h, &east, TK1_MOVE_LEFT, &r), 0);
    EXPECT_EQ(r.outcome, TK1_MOVE_OUTCOME_WALL);
    EXPECT_EQ(r.y, 1);
    // Facing south, "right" is west, and back is north.
    const Tk1Party south = party_at(0, 2, 1, 2);
    EXPECT_EQ(F0702_MOVEMENT_TryMove_Compat(&d.h, &south, TK1_MOVE_RIGHT, &r), 1);
    EXPECT_EQ(r.x, 1);
    // Off the map's top edge.
    const Tk1Party edge = party_at(0, 1, 0, 0);
    EXPECT_EQ(F0702_MOVEMENT_TryMove_Compat(&d.h, &edge, TK1_MOVE_FORWARD, &r), 0);
    EXPECT_EQ(r.outcome, TK1_MOVE_OUTCOME_OFF_MAP);
    // Map 7 does not exist, and the answer is the same as for stepping over an edge.
    const Tk1Party nowhere = party_at(7, 1, 1, 0);
    EXPECT_EQ(F0702_MOVEMENT_TryMove_Compat(&d.h, &nowhere, TK1_MOVE_FORWARD, &r), 0);
    EXPECT_EQ(r.outcome, TK1_MOVE_OUTCOME_OFF_MAP);
}

// Creatures follow other rules than the party: stairs and open pits stop them unless an attribute
// helps, and imaginary squares count as passable only where the caller allows it.
TEST(Tk1Movement, CreaturePassability) {
    // Height is stored from bit 7 of the attributes upwards. With the door flag a creature of
    // height 3 passes a door in state 3 but not 4; without the flag state 2 already stops it,
    // while state 1 lets a creature through.
    constexpr uint32_t kHeight3 = 3u << 7, kLevitates = 0x20, kNonMaterial = 0x40;
    struct Case {
        const char *what;
        int element, low_bits;
        uint32_t attributes;
        int door_flag, allow_imaginary, passable;
    } cases[] = {
        {"height 3, state 3, door flag", TK1_ELEMENT_DOOR, 3, kHeight3, 1, 0, 1},
        {"height 3, state 4, door flag", TK1_ELEMENT_DOOR, 4, kHeight3, 1, 0, 0},
        {"height 3, state 2, no door flag", TK1_ELEMENT_DOOR, 2, kHeight3, 0, 0, 0},
        {"state 1, no door flag", TK1_ELEMENT_DOOR, 1, 0, 0, 0, 1},
        {"non-material through a closed door", TK1_ELEMENT_DOOR, 4, kNonMaterial, 0, 0, 1},
        {"open pit", TK1_ELEMENT_PIT, 8, 0, 0, 1, 0},
        {"open pit, levitating", TK1_ELEMENT_PIT, 8, kLevitates, 0, 0, 1},
        {"imaginary open pit, allowed", TK1_ELEMENT_PIT, 9, 0, 0, 1, 1},
        {"imaginary open pit, not allowed", TK1_ELEMENT_PIT, 9, 0, 0, 0, 0},
        {"stairs", TK1_ELEMENT_STAIRS, 0, 0, 0, 1, 0},
        {"imaginary fake wall, allowed", TK1_ELEMENT_FAKEWALL, 1, 0, 0, 1, 1},
        {"imaginary fake wall, not allowed", TK1_ELEMENT_FAKEWALL, 1, 0, 0, 0, 0},
        {"open fake wall", TK1_ELEMENT_FAKEWALL, 4, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LoadedDungeon d(step_map(c.element, c.low_bits));
        ASSERT_EQ(d.ok, 1);
        EXPECT_EQ(F0708_MOVEMENT_IsSquarePassableForCreature_Compat(
                      &d.h, 0, 2, 1, c.attributes, c.door_flag, c.allow_imaginary),
                  c.passable);
    }
    LoadedDungeon stairs(step_map(TK1_ELEMENT_STAIRS, 0));
    // The last argument tells the contexts apart: with 0 stairs can be entered, with 1 they
    // cannot.
    EXPECT_EQ(F0707_MOVEMENT_IsSquarePassableForContext_Compat(&stairs.h, 0, 2, 1, 0), 1);
    EXPECT_EQ(F0707_MOVEMENT_IsSquarePassableForContext_Compat(&stairs.h, 0, 2, 1, 1), 0);
    // The map is 5 wide, so x = 5 is the first column outside it.
    EXPECT_EQ(F0706_MOVEMENT_IsSquarePassable_Compat(&stairs.h, 0, 5, 1), 0);
    EXPECT_EQ(F0706_MOVEMENT_IsSquarePassable_Compat(nullptr, 0, 2, 1), 0);
}

TEST(Tk1Movement, StepOntoAGroupOnTheStandardFixture) {
    StandardDungeon s = gktest::make_standard_dungeon();
    LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    // From (4,1) facing south the next square holds group 0.
    Tk1Party p = party_at(0, 4, 1, 2);
    EXPECT_EQ(F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(&d.h, &d.t, &p, TK1_MOVE_FORWARD), 1);
    // A turn has no target square, so the group ahead cannot block it. Stepping back leads to
    // (4,0), where no group stands.
    EXPECT_EQ(F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(&d.h, &d.t, &p, TK1_MOVE_TURN_LEFT),
              0);
    EXPECT_EQ(F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(&d.h, &d.t, &p, TK1_MOVE_BACK), 0);
    // With no champions in the party the same forward step is no longer held up by the group.
    p.champion_count = 0;
    EXPECT_EQ(F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(&d.h, &d.t, &p, TK1_MOVE_FORWARD), 0);
}

// Two maps at the same origin: pit squares on map 0 and map 1 over a third.
DungeonBuilder two_pits() {
    DungeonBuilder b;
    for (int level = 0; level < 3; ++level) {
        const int m = b.add_map(4, 4, level);
        // Bit 8 opens the pits on the two upper levels. The corridor on the lowest one ends the
        // fall at map 2.
        b.set_square(m, 1, 1, level < 2 ? TK1_ELEMENT_PIT : TK1_ELEMENT_CORRIDOR, 8);
    }
    return b;
}

// Each fall costs 20, so two in one call add up to 40, and a champion dies when the damage reaches
// the current health.
TEST(Tk1Movement, TwoFallsChargeFortyAndFlagTheWeak) {
    LoadedDungeon d(two_pits());
    ASSERT_EQ(d.ok, 1);
    Tk1Party p = party_at(0, 1, 1, 3, 3, 100);
    p.champions[1].health[0] = 40;  // dies: 40 damage reaches 40
    p.champions[2].health[0] = 41;
    Tk1PostMoveEnvironment env;
    ASSERT_EQ(F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(&d.h, &d.t, &p, 0, &env), 1);
    EXPECT_EQ(env.falls, 2);
    EXPECT_EQ(env.transitions, 2);
    EXPECT_EQ(env.moved, 1);
    EXPECT_EQ(env.fall_damage[0], 40);
    EXPECT_EQ(env.fall_damage[1], 40);
    EXPECT_EQ(env.dies[0], 0);
    EXPECT_EQ(env.dies[1], 1);
    EXPECT_EQ(env.dies[2], 0);
    EXPECT_EQ(env.party_wiped, 0);
    // The call moves the party record itself and repeats the final map in the result. The
    // direction survives the falls.
    EXPECT_EQ(p.map, 2);
    EXPECT_EQ(env.map, 2);
    EXPECT_EQ(p.direction, 3);

    // The record's health is not lowered by the falls: a weak champion is
    // charged at both, one already at 0 health at neither.
    Tk1Party weak = party_at(0, 1, 1, 0, 2, 20);
    weak.champions[1].health[0] = 0;
    ASSERT_EQ(F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(&d.h, &d.t, &weak, 0, &env), 1);
    // The party counts as wiped because one champion dies now and the other was dead before; the
    // second one is not marked as dying again.
    EXPECT_EQ(env.party_wiped, 1);
    EXPECT_EQ(env.fall_damage[0], 40);
    EXPECT_EQ(env.fall_damage[1], 0);
    EXPECT_EQ(env.dies[1], 0);
}

TEST(Tk1Movement, ImaginaryOrClosedPitsDoNotDrop) {
    // 0 is a closed pit, and 9 is open (8) but imaginary (1).
    for (int bits : {0, 9}) {
        DungeonBuilder b = two_pits();
        b.set_square(0, 1, 1, TK1_ELEMENT_PIT, bits);
        LoadedDungeon d(b);
        ASSERT_EQ(d.ok, 1);
        Tk1Party p = party_at(0, 1, 1, 0);
        Tk1PostMoveEnvironment env;
        // The return value says that the square could be resolved, not that the party went
        // anywhere; for that the moved field has to be read.
        ASSERT_EQ(F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(&d.h, &d.t, &p, 0, &env), 1);
        EXPECT_EQ(env.moved, 0);
        EXPECT_EQ(p.map, 0);
    }
}

// One teleporter points outside its target map, and two more form an endless loop. Bit 8 on the
// squares makes them active.
TEST(Tk1Movement, TeleportersClampRotateAndStopAfterAHundred) {
    DungeonBuilder b;
    const int m0 = b.add_map(4, 4);
    const int m1 = b.add_map(3, 2, 1);
    b.set_square(m0, 1, 1, TK1_ELEMENT_TELEPORTER, 8);
    b.set_square(m0, 2, 2, TK1_ELEMENT_TELEPORTER, 8);
    b.set_square(m0, 2, 1, TK1_ELEMENT_TELEPORTER, 8);
    b.set_square(m1, 2, 1, TK1_ELEMENT_CORRIDOR);
    // Outside map 1 (3x2): lands on its last column and row.
    b.place(b.add_teleporter({.target_map = m1, .target_x = 9, .target_y = 7, .rotation = 2,
                              .absolute_rotation = true, .scope = 2, .audible = true}),
            m0, 1, 1);
    // (2,2) and (2,1) send the party to each other, turning it each time.
    b.place(b.add_teleporter({.target_map = m0, .target_x = 2, .target_y = 1, .rotation = 1,
                              .scope = 3}),
            m0, 2, 2);
    // No rotation is given here, so just the jump from (2,2) turns the party, which makes one
    // quarter turn for each round trip.
    b.place(b.add_teleporter({.target_map = m0, .target_x = 2, .target_y = 2, .scope = 2}), m0, 2,
            1);
    LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);

    Tk1Party p = party_at(m0, 1, 1, 1);
    Tk1PostMoveEnvironment env;
    ASSERT_EQ(F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(&d.h, &d.t, &p, 0, &env), 1);
    EXPECT_EQ(env.teleports, 1);
    EXPECT_EQ(env.audible_teleports, 1);
    EXPECT_EQ(p.map, m1);
    // The target (9,7) is pulled back to (2,1), the last valid column and row of a 3 by 2 map.
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 1);
    // An absolute rotation replaces the direction. Had it been relative, 1 + 2 would have given 3.
    EXPECT_EQ(p.direction, 2);

    Tk1Party loop = party_at(m0, 2, 2, 0);
    ASSERT_EQ(F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(&d.h, &d.t, &loop, 0, &env), 1);
    // The cap of 100 transitions ends the loop, and the call still reports success. A hundred
    // jumps are fifty round trips.
    EXPECT_EQ(env.transitions, 100);
    EXPECT_EQ(env.teleports, 100);
    EXPECT_EQ(loop.direction, 50 & 3);  // fifty relative quarter turns
    EXPECT_EQ(loop.y, 2);               // the hundredth lands back on (2,2)
}

// Resolves the same fixture square twice, inactive and then active, to show that the state bit
// alone decides whether the teleporter acts.
TEST(Tk1Movement, AnInactiveTeleporterKeepsTheParty) {
    StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY,
                         TK1_ELEMENT_TELEPORTER, 0);  // inactive
    LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    Tk1Party p = party_at(0, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY, 0);
    Tk1PostMoveEnvironment env;
    ASSERT_EQ(F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(&d.h, &d.t, &p, 0, &env), 1);
    EXPECT_EQ(env.moved, 0);

    LoadedDungeon active(gktest::make_standard_dungeon().builder);
    p = party_at(0, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY, 0);
    ASSERT_EQ(F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(&active.h, &active.t, &p, 0, &env), 1);
    EXPECT_EQ(env.teleports, 1);
    EXPECT_EQ(p.map, 1);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 1);
}

// The facing after stairs comes from the square of arrival. A north-south staircase looks at its
// north neighbour and a west-east one at its east neighbour; if that is a wall the party faces the
// opposite way.
TEST(Tk1Movement, StairsFaceAwayFromWalls) {
    struct Case {
        const char *what;
        int stairs_bits;     // on arrival: 8 runs north-south
        int open_neighbour;  // the looked-at neighbour is a corridor
        int direction;
    } cases[] = {
        {"north-south, wall to the north", 8, 0, 2},
        {"north-south, corridor to the north", 8, 1, 0},
        {"west-east, wall to the east", 0, 0, 3},
        {"west-east, corridor to the east", 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DungeonBuilder b;
        const int top = b.add_map(5, 5, 0);
        const int bottom = b.add_map(5, 5, 1);
        b.set_square(top, 2, 2, TK1_ELEMENT_STAIRS, 0);  // down
        // Bit 4 marks stairs that lead up, and bit 8 gives the axis.
        b.set_square(bottom, 2, 2, TK1_ELEMENT_STAIRS, 4 | c.stairs_bits);
        if (c.open_neighbour) {
            // Both possible neighbours are opened, since the axis under test determines which of
            // them is looked at.
            b.set_square(bottom, 2, 1, TK1_ELEMENT_CORRIDOR);
            b.set_square(bottom, 3, 2, TK1_ELEMENT_CORRIDOR);
        }
        LoadedDungeon d(b);
        ASSERT_EQ(d.ok, 1);
        // The party starts out facing east in each case, so the differing results cannot come from
        // its old direction.
        const Tk1Party p = party_at(top, 2, 2, 1);
        Tk1StairsTransition t;
        ASSERT_EQ(F0705_MOVEMENT_ResolveStairsTransition_Compat(&d.h, &p, &t), 1);
        EXPECT_EQ(t.up, 0);
        EXPECT_EQ(t.new_map, bottom);
        EXPECT_EQ(t.direction, c.direction);
        // And back up from the bottom.
        const Tk1Party below = party_at(bottom, 2, 2, 0);
        ASSERT_EQ(F0705_MOVEMENT_ResolveStairsTransition_Compat(&d.h, &below, &t), 1);
        EXPECT_EQ(t.up, 1);
        EXPECT_EQ(t.new_map, top);
    }
    // This dungeon has a single map, so the stairs down have nowhere to lead and no transition is
    // found.
    LoadedDungeon none(step_map(TK1_ELEMENT_STAIRS, 0));
    const Tk1Party p = party_at(0, 2, 1, 0);
    Tk1StairsTransition t;
    EXPECT_EQ(F0705_MOVEMENT_ResolveStairsTransition_Compat(&none.h, &p, &t), 0);
    EXPECT_EQ(t.found, 0);
}

// The summary counts the sensors on a square but takes its details from the first one in the list.
TEST(Tk1Movement, SensorsOnASquare) {
    StandardDungeon s = gktest::make_standard_dungeon();
    const uint16_t second = s.builder.add_sensor({.type = 3, .local_effect = true});
    s.builder.place(second, 0, StandardDungeon::kSensorX, StandardDungeon::kSensorY);
    {
        // The scope drops this dungeon before the builder's links are damaged for the second part.
        LoadedDungeon d(s.builder);
        ASSERT_EQ(d.ok, 1);
        Tk1SquareSensorSummary sum;
        ASSERT_EQ(F0703_MOVEMENT_IdentifySensorsOnSquare_Compat(
                      &d.h, &d.t, 0, StandardDungeon::kSensorX, StandardDungeon::kSensorY, &sum),
                  1);
        EXPECT_EQ(sum.count, 2);
        // Type 1 and the non-local effect belong to the fixture's own sensor; the added one has
        // type 3 and is local.
        EXPECT_EQ(sum.type, 1);
        EXPECT_EQ(sum.effect, 2);
        EXPECT_EQ(sum.target_x, StandardDungeon::kDoorX);
        EXPECT_EQ(sum.target_y, StandardDungeon::kDoorY);
        EXPECT_EQ(sum.local, 0);
        EXPECT_EQ(F0703_MOVEMENT_IdentifySensorsOnSquare_Compat(&d.h, &d.t, 0, 1, 1, &sum), 0);
    }
    // A damaged list that loops back on itself ends the walk.
    s.builder.force_link(second, s.sensor);
    LoadedDungeon looped(s.builder);
    ASSERT_EQ(looped.ok, 1);
    Tk1SquareSensorSummary sum;
    EXPECT_EQ(F0703_MOVEMENT_IdentifySensorsOnSquare_Compat(
                  &looped.h, &looped.t, 0, StandardDungeon::kSensorX, StandardDungeon::kSensorY,
                  &sum),
              1);
    // Without the limit on list steps the walk would never end. The count reaches that limit
    // although the square holds two sensors.
    EXPECT_EQ(sum.count, TK1_MOVEMENT_MAX_LIST_WALK);
}

// Cells and facings turn by the same amount as the party. From 1 to 3 is two quarter turns, so
// cell 0 becomes 2, cell 1 becomes 3 and facing 1 becomes 3.
TEST(Tk1Movement, PartyTurnsWithItsChampions) {
    Tk1Party p = party_at(0, 1, 1, 1, 2);
    p.champions[1].facing = 1;
    EXPECT_EQ(F0284_CHAMPION_SetPartyDirection_Compat(&p, 3), 1);
    EXPECT_EQ(p.direction, 3);
    EXPECT_EQ(p.champions[0].cell, 2);
    EXPECT_EQ(p.champions[1].cell, 3);
    EXPECT_EQ(p.champions[1].facing, 3);
    EXPECT_EQ(p.champions[2].cell, 0);  // absent champions stay
    // Directions outside 0 to 3 are refused and not wrapped.
    EXPECT_EQ(F0284_CHAMPION_SetPartyDirection_Compat(&p, 7), 0);
}

TEST(Tk1Movement, TargetChampionIsTheFirstLivingInTheOrderedCells) {
    Tk1Party p = party_at(0, 2, 2, 0, 4);
    // A creature north of the party, cell source 0, no generator: the cells
    // come in the fixed order of the north row.
    uint8_t cells[4];
    F0229_TK1_GROUP_SetOrderedCellsToAttack_Compat(cells, 2, 2, 2, 1, 0, nullptr);
    uint32_t rng = 0;
    // The ordering yields cells, while the function returns a champion index. The two can be
    // compared because champion i stands in cell i.
    EXPECT_EQ(F0286_CHAMPION_GetTargetChampionIndex_Compat(&p, 2, 1, 0, &rng), cells[0]);
    p.champions[cells[0]].health[0] = 0;
    // Starts the generator from the same value again, so that the death of the first champion is
    // the only difference between the two calls.
    rng = 0;
    EXPECT_EQ(F0286_CHAMPION_GetTargetChampionIndex_Compat(&p, 2, 1, 0, &rng), cells[1]);
    EXPECT_EQ(F0286_CHAMPION_GetTargetChampionIndex_Compat(&p, 3, 1, 0, &rng), -1);  // diagonal
    p.champion_count = 0;
    EXPECT_EQ(F0286_CHAMPION_GetTargetChampionIndex_Compat(&p, 2, 1, 0, &rng), -1);
}

TEST(Tk1Movement, IntermediaryImpactCells) {
    // Eastwards from (1,1) to (2,1): p = 1.
    const uint8_t occupants[4] = {0, 7, 9, 0};
    uint8_t out[4], mid[4];
    EXPECT_EQ(F0709_MOVEMENT_BuildIntermediaryProjectileImpactCells_Compat(1, 1, 2, 1, occupants,
                                                                           out, mid),
              1);
    EXPECT_EQ(mid[0], 7);  // (p - 1) & 3 takes cell p
    EXPECT_EQ(mid[3], 9);  // p ^ 2 takes cell p + 1
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(out[2], 9);
    // Now cell 1 is empty and cell 2 is not, which tells apart the two cells that feed the
    // intermediary step.
    const uint8_t empty_p[4] = {0, 0, 5, 0};
    F0709_MOVEMENT_BuildIntermediaryProjectileImpactCells_Compat(1, 1, 2, 1, empty_p, out, mid);
    EXPECT_EQ(out[1], 0);  // the intermediary of (p - 1) & 3 was empty too
    // Not adjacent: a plain copy.
    EXPECT_EQ(F0709_MOVEMENT_BuildIntermediaryProjectileImpactCells_Compat(1, 1, 3, 1, occupants,
                                                                           out, mid),
              0);
    EXPECT_EQ(out[1], 7);
    // Combining the four cells with OR checks in one step that each of them is 0.
    EXPECT_EQ(mid[0] | mid[1] | mid[2] | mid[3], 0);
}

TEST(Tk1Movement, TurnsAndDeltas) {
    // The second argument is 1 for a right turn and 0 for a left one, and the result wraps: 3 + 1
    // gives 0, and 0 turned left gives 3.
    EXPECT_EQ(F0700_MOVEMENT_TurnDirection_Compat(3, 1), 0);
    EXPECT_EQ(F0700_MOVEMENT_TurnDirection_Compat(0, 0), 3);
    // Starts at 9, which no single step can produce, so an output that was never written would be
    // noticed.
    int dx = 9, dy = 9;
    // Facing west, a step back goes east, hence dx = 1.
    EXPECT_EQ(F0701_MOVEMENT_GetStepDelta_Compat(3, TK1_MOVE_BACK, &dx, &dy), 1);
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 0);
    // Action 4 gives no displacement. dx still held 1 from the call before, so this also shows
    // that the outputs are overwritten with 0.
    F0701_MOVEMENT_GetStepDelta_Compat(0, 4, &dx, &dy);
    EXPECT_EQ(dx | dy, 0);
}

}  // namespace
