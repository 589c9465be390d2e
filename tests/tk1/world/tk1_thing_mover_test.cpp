/*
 * Moves things between the squares of a small test dungeon and checks both the answer given and
 * the lists left behind. Changes to the dungeon are made in its builder before the TestWorld is
 * created from it, while running state such as the tick or the pending effects is set on the world
 * afterwards. A move request names the thing, the square it leaves and the square it goes to, and
 * the receipt tells what happened on the way. The later tests cover what a newly generated group
 * gets: an active state, a first event on the timeline and fixed drops.
 */
#include "tk1/world/tk1_thing_mover.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_world.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

// Finds the stored record by type and index without checking either, so it may be used only for
// things known to have a record.
const uint8_t *raw_of(const Tk1DungeonThings &t, uint16_t thing) {
    const int type = tk1_thing_type(thing);
    return t.raw[type] + (size_t)tk1_thing_index(thing) * (size_t)tk1_thing_record_size(type);
}

// Asks the square's list itself, so a move is judged by where the thing now is and not only by the
// mover's return value.
bool on_square(Tk1World &w, int map, int x, int y, uint16_t thing) {
    return orch_f0267_thing_is_present_on_square_compat(&w, map, x, y, thing) == 1;
}

Tk1ThingMoveRequest move_of(uint16_t thing, int map, int x, int y, int to_map, int to_x, int to_y) {
    return {thing, map, x, y, to_map, to_x, to_y};
}

// Every refusal must leave the thing where it was. The target (2,3) is an ordinary square that
// accepts the projectile further down, so the refusals are due to the thing and not to the square.
TEST(Tk1ThingMover, RefusesFixturesGroupsAndDisagreeingProjectiles) {
    StandardDungeon s = gktest::make_standard_dungeon();
    const uint16_t projectile = s.builder.place(s.builder.add_projectile({.kinetic_energy = 9}), 0, 2, 2);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const struct {
        uint16_t thing;
        int x, y;
    } fixed[] = {
        {s.door, StandardDungeon::kDoorX, StandardDungeon::kDoorY},
        {s.teleporter, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY},
        {s.mirror_text, StandardDungeon::kMirrorX, StandardDungeon::kMirrorY},
        {s.sensor, StandardDungeon::kSensorX, StandardDungeon::kSensorY},
        {s.group0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y},
    };
    for (const auto &f : fixed) {
        const Tk1ThingMoveRequest r = move_of(f.thing, 0, f.x, f.y, 0, 2, 3);
        Tk1ThingMoveReceipt receipt{};
        EXPECT_EQ(F0267_MOVE_MoveThingOnLoadedChain_Compat(&w, &r, &receipt), 0) << f.thing;
        EXPECT_EQ(receipt.performed, 0);
        EXPECT_TRUE(on_square(w, 0, f.x, f.y, f.thing));
    }
    // Only the unpacked record changes to 10 while the stored one still says 9. The mover won't
    // move a projectile whose two records disagree; with 9 restored the very same request
    // succeeds.
    w.dungeon_things->projectiles[tk1_thing_index(projectile)].kinetic_energy = 10;
    const Tk1ThingMoveRequest r = move_of(projectile, 0, 2, 2, 0, 2, 3);
    EXPECT_EQ(F0267_MOVE_MoveThingOnLoadedChain_Compat(&w, &r, nullptr), 0);
    w.dungeon_things->projectiles[tk1_thing_index(projectile)].kinetic_energy = 9;
    Tk1ThingMoveReceipt receipt{};
    ASSERT_EQ(F0267_MOVE_MoveThingOnLoadedChain_Compat(&w, &r, &receipt), 1);
    EXPECT_EQ(receipt.levitating, 1);
    EXPECT_EQ(receipt.moved, 1);
    EXPECT_TRUE(on_square(w, 0, 2, 3, projectile));
    EXPECT_FALSE(on_square(w, 0, 2, 2, projectile));

    // A move from a square the thing is not on is refused.
    EXPECT_EQ(F0267_MOVE_MoveThingOnLoadedChain_Compat(&w, &r, nullptr), 0);
}

// A weapon reserved as a fixed drop, ready for a placement.
uint16_t reserve_weapon(Tk1World &w, int cell = 0) {
    // The reservation writes the chosen thing into p.reserved, which starts as 0xFFFF, the value
    // that also tells the caller of a failure.
    Tk1FixedDropPlacement p{&w, 0, 0, 0, 0, 0xFFFF};
    const Tk1V1FixedPossessionDrop drop{TK1_THING_WEAPON, 8, cell, 0, 1, 0};
    return orch_reserve_fixed_drop(&p, &drop) == 1 ? p.reserved : 0xFFFF;
}

TEST(Tk1ThingMover, PlacementOnASquareWithoutAListNeedsAFreeLastEntry) {
    for (int spare : {0, 2}) {
        StandardDungeon s = gktest::make_standard_dungeon();
        // A square's first thing needs an entry in the table of list heads. With 6 entries all are
        // in use and the placement must fail; with 8 there is room at the end.
        s.builder.force_first_thing_count(6 + spare);  // six squares hold things
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        const uint16_t weapon = reserve_weapon(w);
        ASSERT_NE(weapon, 0xFFFF);
        EXPECT_EQ(raw_of(*w.dungeon_things, weapon)[2], 8);
        // A source of -1 means that the thing is not on any square yet, so there is nothing to
        // unlink.
        const Tk1ThingMoveRequest r = {weapon, -1, -1, -1, 0, 2, 3};
        Tk1ThingMoveReceipt receipt{};
        EXPECT_EQ(orch_f0267_move_allocated_fixed_drop_compat(&w, &r, &receipt, 1), spare ? 1 : 0) << spare;
        EXPECT_EQ(on_square(w, 0, 2, 3, weapon), spare != 0);
        if (spare) { EXPECT_EQ(receipt.moved, 0); }  // a placement is not a move
    }
}

TEST(Tk1ThingMover, ChainsThroughTeleportersPitsAndStairs) {
    struct Case {
        const char *what;
        // Changes the standard dungeon before it is loaded; null leaves it as it is.
        void (*variant)(StandardDungeon &);
        int is_projectile;
        int from_x, from_y;
        int map, x, y;  // where it ends
        int loop;
        bool no_lower_map = false;
    };
    // The stairs case starts at (3,3) on map 0, comes out on the stairs at (3,3) on map 1 and is
    // put on the square beside them, (4,3). Two teleporters aimed at each other would never end,
    // so the chain is cut off and loop_limit set. The thing is then back at (3,3), after an even
    // number of jumps.
    const Case cases[] = {
        {"open pit", nullptr, 0, StandardDungeon::kPitX, StandardDungeon::kPitY, 1, StandardDungeon::kPitX,
         StandardDungeon::kPitY, 0},
        {"pit without a lower map", nullptr, 0, StandardDungeon::kPitX, StandardDungeon::kPitY, 0,
         StandardDungeon::kPitX, StandardDungeon::kPitY, 0, true},
        {"projectile over a pit", nullptr, 1, StandardDungeon::kPitX, StandardDungeon::kPitY, 0,
         StandardDungeon::kPitX, StandardDungeon::kPitY, 0},
        {"teleporter for objects", nullptr, 0, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY, 1, 4,
         1, 0},
        {"stairs down", [](StandardDungeon &s) {
             s.builder.set_square(0, 3, 3, TK1_ELEMENT_STAIRS);
             s.builder.set_square(1, 3, 3, TK1_ELEMENT_STAIRS);
         },
         0, 3, 3, 1, 4, 3, 0},
        {"projectile on stairs", [](StandardDungeon &s) {
             s.builder.set_square(0, 3, 3, TK1_ELEMENT_STAIRS);
             s.builder.set_square(1, 3, 3, TK1_ELEMENT_STAIRS);
         },
         1, 3, 3, 0, 3, 3, 0},
        {"teleporters back and forth", [](StandardDungeon &s) {
             s.builder.set_square(0, 3, 3, TK1_ELEMENT_TELEPORTER, 8);
             s.builder.place(s.builder.add_teleporter({.target_map = 0, .target_x = 3, .target_y = 2, .scope = 2}),
                             0, 3, 3);
             s.builder.set_square(0, 3, 2, TK1_ELEMENT_TELEPORTER, 8);
             s.builder.place(s.builder.add_teleporter({.target_map = 0, .target_x = 3, .target_y = 3, .scope = 2}),
                             0, 3, 2);
         },
         0, 3, 3, 0, 3, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StandardDungeon s = gktest::make_standard_dungeon();
        if (c.variant) c.variant(s);
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        // The map below is found by its level, so giving map 1 a distant level leaves the pit
        // without a bottom and the thing stays on the pit's square.
        if (c.no_lower_map) tw.w().dungeon_header->maps[1].level = 5;
        uint16_t thing = c.is_projectile ? tk1_thing_make(TK1_THING_PROJECTILE, 0) : tk1_thing_make(TK1_THING_WEAPON, 1);
        int32_t map = 0, x = c.from_x, y = c.from_y;
        Tk1ThingMoveReceipt r{};
        // Thing, map and coordinates go in as the starting point and come back as the end of the
        // chain. Only the path is worked out here, so the thing need not be in the starting
        // square's list.
        ASSERT_EQ(orch_f0267_resolve_non_group_chain_compat(&tw.w(), &thing, &map, &x, &y, &r), 1);
        EXPECT_EQ(map, c.map);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(r.loop_limit, c.loop);
    }
}

TEST(Tk1ThingMover, PressurePlateStillWorksWithEightPendingEffects) {
    StandardDungeon s = gktest::make_standard_dungeon();
    const uint16_t weapon = s.builder.place(s.builder.add_weapon({.type = 3}), 0, 2, 2);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.tick = 40;
    // Only the count is raised to the capacity, which is enough to make the list full. The copy
    // taken next proves that a full list is not written to at all.
    w.sensor_effects.count = TK1_SENSOR_EFFECT_CAPACITY;
    const Tk1SensorEffectList pending = w.sensor_effects;
    const Tk1ThingMoveRequest r = move_of(weapon, 0, 2, 2, 0, StandardDungeon::kSensorX, StandardDungeon::kSensorY);
    Tk1ThingMoveReceipt receipt{};
    ASSERT_EQ(F0267_MOVE_MoveThingOnLoadedChain_Compat(&w, &r, &receipt), 1);
    // A full effect list loses the record of the effect but not the effect itself: the plate still
    // schedules the door's event, one tick ahead at 40 + 1 = 41.
    EXPECT_EQ(receipt.overflow, 1);
    EXPECT_EQ(receipt.effects_recorded, 0);
    EXPECT_EQ(std::memcmp(&pending, &w.sensor_effects, sizeof pending), 0);
    ASSERT_EQ(w.timeline.count, 1u);
    const Tk1TimelineEvent &e = w.timeline.events[0];
    EXPECT_EQ(e.kind, 11);
    EXPECT_EQ(e.fire_tick, 41u);
    EXPECT_EQ(e.x, StandardDungeon::kDoorX);
    EXPECT_EQ(e.y, StandardDungeon::kDoorY);
    EXPECT_EQ(e.w6, 10);

    // With room the effect is also recorded.
    w.sensor_effects.count = 0;
    // The weapon has to go back first, because r names (2,2) as its source and is refused from
    // anywhere else. The receipt is used again, and its overflow flag from the first move must not
    // survive.
    const Tk1ThingMoveRequest back = move_of(weapon, 0, StandardDungeon::kSensorX, StandardDungeon::kSensorY, 0, 2, 2);
    ASSERT_EQ(F0267_MOVE_MoveThingOnLoadedChain_Compat(&w, &back, &receipt), 1);
    ASSERT_EQ(F0267_MOVE_MoveThingOnLoadedChain_Compat(&w, &r, &receipt), 1);
    EXPECT_EQ(receipt.overflow, 0);
    EXPECT_GE(w.sensor_effects.count, 1);
    EXPECT_EQ(w.sensor_effects.effects[0].kind, 4);
}

TEST(Tk1ThingMover, GeneratedGroupActiveState) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.tick = 1000;
    // A copy, so that changing the behaviour leaves the dungeon's own group as it was loaded.
    Tk1ThingGroup group = w.dungeon_things->groups[0];
    group.behaviour = 6;
    ASSERT_EQ(orch_add_generated_group_active_state_compat(&w, 0, &group, 0, 4, 2, 128), 1);
    ASSERT_EQ(w.creature_ai_count, 1u);
    EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_BEHAVIOUR], 3);
    EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX], 0);
    EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_X], 4);
    EXPECT_EQ(w.group_state.records[0].group_index, 0);
    // The tick is stored in one byte and wraps: 1000 - 127 = 873, which is 105 modulo 256.
    EXPECT_EQ(w.group_state.records[0].bytes[2], (uint8_t)(1000 - 127));
    EXPECT_EQ(w.group_state.slot_valid[0], 1);
    EXPECT_EQ(w.group_state.active_count, 1u);

    // A group on another map needs no active state.
    EXPECT_EQ(orch_add_generated_group_active_state_compat(&w, 1, &w.dungeon_things->groups[1], 1, 2, 2, 128), 1);
    EXPECT_EQ(w.creature_ai_count, 1u);

    // With all 110 slot numbers held there is none for a new group.
    w.creature_ai_count = TK1_ACTIVE_GROUP_CAPACITY;
    for (int j = 0; j < TK1_ACTIVE_GROUP_CAPACITY; ++j) {
        w.group_state.slot_table[j] = (uint16_t)j;
        w.group_state.slot_valid[j] = 1;
    }
    // The refusal must come before any random number is drawn, or a failed attempt would change
    // every later draw.
    const uint32_t random_state = w.random_state;
    EXPECT_EQ(orch_add_generated_group_active_state_compat(&w, 0, &group, 0, 4, 2, 128), 0);
    EXPECT_EQ(w.creature_ai_count, (uint32_t)TK1_ACTIVE_GROUP_CAPACITY);
    EXPECT_EQ(w.random_state, random_state);
}

TEST(Tk1ThingMover, FirstWanderingEventAndStateReset) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.tick = 7;
    // A reference this time, because the call resets the behaviour in the group's own record.
    Tk1ThingGroup &group = w.dungeon_things->groups[0];
    group.behaviour = 5;
    uint8_t *raw = w.dungeon_things->raw[TK1_THING_GROUP];
    // The low four bits of byte 14 hold the behaviour. They are set to 5 by hand to agree with the
    // unpacked record, and the upper four are kept.
    raw[14] = (uint8_t)((raw[14] & ~15) | 5);
    ASSERT_EQ(orch_schedule_generated_group_wandering_event_compat(&w, 0, &group, 0, 4, 2), 1);
    ASSERT_EQ(w.timeline.count, 1u);
    const Tk1TimelineEvent &e = w.timeline.events[0];
    EXPECT_EQ(e.kind, 19);
    EXPECT_EQ(e.fire_tick, 8u);
    EXPECT_EQ(e.w6, 0);
    EXPECT_EQ(e.w7, 9);
    EXPECT_EQ(e.w8, 37);
    // The event carries the behaviour the group had, 5, in bits 8 to 11. It has to be read before
    // the reset to 0 checked next.
    EXPECT_EQ(e.w10 & 0xF00, 0x500);
    EXPECT_EQ(group.behaviour, 0);
    EXPECT_EQ(raw[14] & 15, 0);  // written back through the game view's service
}

TEST(Tk1ThingMover, FixedDropsCheckTheSquare) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    // Starts at 0 so that the -1 found later proves that a refused call writes the sound as well.
    int32_t sound = 0;
    // Map 2 does not exist, and in the next call column 6 is outside map 0. Both give -1, which
    // stays distinct from 0, a valid result on a good square.
    EXPECT_EQ(F0186_GROUP_MaterializeFixedDropsOnWorld_Compat(&tw.w(), 9, 0, 2, 1, 1, &sound), -1);
    EXPECT_EQ(sound, -1);
    EXPECT_EQ(F0186_GROUP_MaterializeFixedDropsOnWorld_Compat(&tw.w(), 9, 0, 0, 6, 1, &sound), -1);
    EXPECT_GE(F0186_GROUP_MaterializeFixedDropsOnWorld_Compat(&tw.w(), 9, 0, 0, 2, 2, &sound), 0);
}

}  // namespace
