/*
 * Runs the group movement functions against a small built dungeon and checks what they leave
 * behind. A test that needs a different dungeon edits the builder first and only then makes its
 * TestWorld from it, because the calls work on the finished world. From there a group is followed
 * through falls, teleporters, generation, linking and removal. Results are read back from several
 * places that must agree: the decoded group, its raw record, the square's thing list, the active
 * creature entries and the timeline. Coordinates passed by pointer are both start and result, so
 * they are set again before a second call.
 */
#include "tk1/world/tk1_group_moves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_world.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

constexpr int kType = 9;  // the fixture's first group's creature type

bool on_square(Tk1World &w, int map, int x, int y, uint16_t thing) {
    return orch_f0267_thing_is_present_on_square_compat(&w, map, x, y, thing) == 1;
}

// Walks a square's chain from its first thing and returns it in list order, so comparing two
// results checks order as well as content. The two highest 16-bit values are not things and end
// the walk. The limit of 64 keeps a chain that loops from hanging the test.
std::vector<uint16_t> things_of(const Tk1World &w, int map, int x, int y) {
    std::vector<uint16_t> out;
    uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, map, x, y);
    while (t <= 0xFFFD && out.size() < 64) {
        out.push_back(t);
        t = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, t);
    }
    return out;
}

// Points at a group's stored 16-byte record, which has to stay in step with the decoded struct.
// The tests read bytes 0 and 1 as the link, low byte first, byte 4 as the creature type and the
// low two bits of byte 15 as the direction.
const uint8_t *raw_group(const Tk1DungeonThings &t, int index) {
    return t.raw[TK1_THING_GROUP] + (size_t)index * 16;
}

// Each creature loses 17 to 22 health in a fall of one level. Health 17 therefore dies on any
// roll, and health 30 survives on any roll, so neither row depends on the random state.
TEST(Tk1GroupMoves, AFallOfOneLevelKillsFourWeakCreaturesAndSparesStrongOnes) {
    const struct {
        uint16_t health;
        int32_t killed, last_cell, listed;
    } cases[] = {{17, 1, 0, 3}, {30, 0, -1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.health);
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        Tk1ThingGroup &g = w.dungeon_things->groups[tk1_thing_index(tw.s.group0)];
        // The count is stored as one less than the number of creatures, so 3 means four.
        g.count_field = 3;
        g.cells = 0xE4;  // creature i in cell i
        for (uint16_t &h : g.health) h = c.health;
        int32_t map = 0, x = StandardDungeon::kPitX, y = StandardDungeon::kPitY;
        // No row expects -1 killed, so an output that was never written shows up as a failure.
        int32_t killed = -1, count = 0, last_cell = -2;
        uint8_t cells[4] = {};
        ASSERT_EQ(orch_resolve_group_f0267_pit_destination_compat(&w, &g, &map, &x, &y, &killed,
                                                                  cells, &count, &last_cell),
                  1);
        EXPECT_EQ(map, 1);
        EXPECT_EQ(x, StandardDungeon::kPitX);
        EXPECT_EQ(y, StandardDungeon::kPitY);
        EXPECT_EQ(killed, c.killed);
        EXPECT_EQ(count, c.listed);
        if (c.killed) {
            EXPECT_EQ(last_cell, c.last_cell);
            // The dead are listed from the highest creature down: 3, 2, 1. Creature 0 is the last
            // to die and its cell comes back through last_cell instead, which is why four deaths
            // give a list of three.
            EXPECT_EQ(cells[0], 3);
            EXPECT_EQ(cells[1], 2);
            EXPECT_EQ(cells[2], 1);
            for (uint16_t h : g.health) EXPECT_EQ(h, 0);
        } else {
            EXPECT_EQ(g.count_field, 3);
            for (uint16_t h : g.health) {
                // The survivors end between 8 and 13.
                EXPECT_GE(h, 30 - 22);
                EXPECT_LE(h, 30 - 17);
            }
        }
    }

    // A pit with no map below, or a closed one, drops nobody.
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // Takes map 1 away from the level under the pit, so the fall has no destination. The call
    // still returns 1, since staying put is a valid result and not an error.
    w.dungeon_header->maps[1].level = 5;
    Tk1ThingGroup &g = w.dungeon_things->groups[tk1_thing_index(tw.s.group0)];
    int32_t map = 0, x = StandardDungeon::kPitX, y = StandardDungeon::kPitY, killed = 0, count = 0;
    // An unchanged random state shows that no damage was rolled for a fall that did not happen. A
    // stray draw would shift every later random result in the world.
    const uint32_t state = w.random_state;
    ASSERT_EQ(orch_resolve_group_f0267_pit_destination_compat(&w, &g, &map, &x, &y, &killed, nullptr,
                                                              &count, nullptr),
              1);
    EXPECT_EQ(map, 0);
    EXPECT_EQ(w.random_state, state);
}

TEST(Tk1GroupMoves, DamageOfAFallClosesUpTheSurvivors) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1ThingGroup g{};
    g.count_field = 2;
    // Two bits per creature, lowest first: 0x39 is 00 11 10 01, which puts creature 0 in cell 1,
    // creature 1 in cell 2 and creature 2 in cell 3.
    g.cells = 0x39;  // creatures in cells 1, 2, 3
    g.health[0] = 100;
    g.health[1] = 5;  // dies
    g.health[2] = 100;
    uint8_t cells[4] = {};
    int32_t count = 0, last = -2;
    EXPECT_EQ(orch_damage_group_by_pit_fall_compat(&w, &g, cells, &count, &last), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(cells[0], 2);
    // No last cell is reported while somebody in the group is still alive. The start value of -2
    // tells this apart from an output left alone.
    EXPECT_EQ(last, -1);
    EXPECT_EQ(g.count_field, 1);
    // Creature 2 moves down into the dead creature's slot and takes its cell along: 0x0D is 00 00
    // 11 01. Health closes up the same way, and the slot that becomes spare is set to 0.
    EXPECT_EQ(g.cells, 0x0D);  // cells 1 and 3 left
    EXPECT_GT(g.health[0], 70);
    EXPECT_GT(g.health[1], 70);
    EXPECT_EQ(g.health[2], 0);
}

// Scope 1 takes creatures, 2 takes objects and 3 takes both. Each row sends a group and then an
// object from the same square, so a mix-up of the two scopes fails in one half or the other.
TEST(Tk1GroupMoves, TeleportersTakeGroupsAsTheirScopeSays) {
    struct Case {
        const char *what;
        // Edits the dungeon before the world is built from it; null leaves the standard dungeon
        // with its own teleporter. The lambdas capture nothing, which is what lets them convert to
        // a plain function pointer.
        void (*variant)(StandardDungeon &);
        int from_x, from_y;
        int map, x, y;        // where a group ends
        int object_moves;     // an object on the same square is taken too
        int buzzes;
    };
    const Case cases[] = {
        {"fixture teleporter (creatures and objects, audible)", nullptr, 4, 3, 1, 4, 1, 1, 1},
        {"objects only", [](StandardDungeon &s) {
             // The 8 in the square's low bits makes the teleporter open. The closed row differs by
             // passing 0, and there nothing is taken even though its scope of 3 would accept both.
             s.builder.set_square(0, 3, 3, TK1_ELEMENT_TELEPORTER, 8);
             s.builder.place(s.builder.add_teleporter({.target_map = 0, .target_x = 2, .target_y = 2, .scope = 2}),
                             0, 3, 3);
         },
         3, 3, 0, 3, 3, 1, 0},
        {"creatures only", [](StandardDungeon &s) {
             s.builder.set_square(0, 3, 3, TK1_ELEMENT_TELEPORTER, 8);
             s.builder.place(s.builder.add_teleporter({.target_map = 0, .target_x = 2, .target_y = 2, .scope = 1}),
                             0, 3, 3);
         },
         3, 3, 0, 2, 2, 0, 0},
        {"closed teleporter", [](StandardDungeon &s) {
             s.builder.set_square(0, 3, 3, TK1_ELEMENT_TELEPORTER, 0);
             s.builder.place(s.builder.add_teleporter({.target_map = 0, .target_x = 2, .target_y = 2, .scope = 3}),
                             0, 3, 3);
         },
         3, 3, 0, 3, 3, 0, 0},
        {"back and forth: cut after 100", [](StandardDungeon &s) {
             // Two teleporters that point at each other: (3,3) leads to (3,2) and back again. The
             // limit of 100 jumps is even, so the group ends on the square it started from; an odd
             // limit would leave it on (3,2).
             s.builder.set_square(0, 3, 3, TK1_ELEMENT_TELEPORTER, 8);
             s.builder.place(s.builder.add_teleporter({.target_map = 0, .target_x = 3, .target_y = 2, .scope = 3}),
                             0, 3, 3);
             s.builder.set_square(0, 3, 2, TK1_ELEMENT_TELEPORTER, 8);
             s.builder.place(s.builder.add_teleporter({.target_map = 0, .target_x = 3, .target_y = 3, .scope = 3}),
                             0, 3, 2);
         },
         3, 3, 0, 3, 3, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StandardDungeon s = gktest::make_standard_dungeon();
        if (c.variant) c.variant(s);
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        const int gi = tk1_thing_index(s.group0);
        int32_t map = 0, x = c.from_x, y = c.from_y;
        Tk1TeleporterBuzzList buzzes{};
        buzzes.count = 7;  // cleared first
        ASSERT_EQ(orch_resolve_group_f0267_teleporter_destination_compat(&w, gi, &map, &x, &y, &buzzes), 1);
        EXPECT_EQ(map, c.map);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(buzzes.count, c.buzzes);

        uint16_t object = tk1_thing_make(TK1_THING_WEAPON, 1);
        int32_t om = 0, ox = c.from_x, oy = c.from_y;
        Tk1ThingMoveReceipt r{};
        ASSERT_EQ(orch_f0267_resolve_non_group_chain_compat(&w, &object, &om, &ox, &oy, &r), 1);
        // Position alone cannot show the move in the looping row, where the object ends where it
        // began. Reaching the loop limit therefore counts as having been taken.
        EXPECT_EQ(ox != c.from_x || oy != c.from_y || om != 0 || r.loop_limit, c.object_moves != 0);
    }
}

// The first half checks that an absolute rotation reaches both the decoded group and its raw
// record. The second half checks that a teleporter is ignored when its decoded and stored forms
// differ.
TEST(Tk1GroupMoves, ATeleporterTurnsTheGroupAndOneThatDisagreesIsAbsent) {
    StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, 3, 3, TK1_ELEMENT_TELEPORTER, 8);
    const uint16_t tp = s.builder.place(
        s.builder.add_teleporter({.target_map = 0, .target_x = 2, .target_y = 2, .rotation = 2,
                                  .absolute_rotation = true, .scope = 1}),
        0, 3, 3);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int gi = tk1_thing_index(s.group0);
    Tk1ThingGroup &g = w.dungeon_things->groups[gi];
    ASSERT_EQ(g.direction, 2);
    // The fixture's group already faces 2, the direction the teleporter sets. It is turned away
    // first, or the check after the move would pass without any rotation.
    g.direction = 1;
    int32_t map = 0, x = 3, y = 3;
    ASSERT_EQ(orch_resolve_group_f0267_teleporter_destination_compat(&w, gi, &map, &x, &y, nullptr), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(g.direction, 2);  // absolute: faces south whatever it faced
    EXPECT_EQ(g.cells, 0xFF);   // a centred creature stays centred
    EXPECT_EQ(raw_group(*w.dungeon_things, gi)[15] & 3, 2);

    // The decoded teleporter no longer agrees with its stored record.
    w.dungeon_things->teleporters[tk1_thing_index(tp)].target_x = 1;
    x = 3;
    y = 3;
    ASSERT_EQ(orch_resolve_group_f0267_teleporter_destination_compat(&w, gi, &map, &x, &y, nullptr), 1);
    EXPECT_EQ(x, 3);
    Tk1ThingTeleporter found{};
    EXPECT_EQ(orch_find_teleporter_on_square_compat(&w, 0, 3, 3, &found), 0);
}

// A free group record and a creature type the maps allow.
StandardDungeon generator_fixture(bool allowed = true) {
    StandardDungeon s = gktest::make_standard_dungeon();
    // The group is added but not placed on a square, which leaves its record free for the
    // generator to claim. The standard dungeon has no such spare record.
    s.builder.add_group({});
    if (allowed) {
        // The trailing bytes list the creature types a map allows. Both maps get the type because
        // a generated group may fall from map 0 to map 1.
        s.builder.set_trailing_bytes(0, {kType});
        s.builder.set_trailing_bytes(1, {kType});
    }
    return s;
}

// A result as the generator would hand it over: a single creature, since the highest creature
// index is 0, standing centred, since its cells are 255.
Tk1GeneratorResult generated(uint16_t health) {
    Tk1GeneratorResult r{};
    r.create = 1;
    r.creature_type = kType;
    r.highest_creature = 0;
    r.facing = 1;
    r.cells = 255;
    r.health[0] = health;
    return r;
}

// Returns 1 when the group stands on a square or waits for a deferred move, and 0 when none came
// to be.
int materialize(Tk1World *w, int map, int x, int y, uint16_t health) {
    const Tk1GeneratorResult r = generated(health);
    return orch_materialize_generated_group_compat(w, map, x, y, &r, nullptr);
}

TEST(Tk1GroupMoves, AGeneratedGroupIsLinkedWaitsOrIsRemoved) {
    const int gx = StandardDungeon::kSensorX, gy = StandardDungeon::kSensorY;
    {
        SCOPED_TRACE("linked first on a free square, active, with its first wandering event");
        StandardDungeon s = generator_fixture();
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        w.tick = 200;
        const std::vector<uint16_t> before = things_of(w, 0, gx, gy);
        ASSERT_EQ(materialize(&w, 0, gx, gy, 70), 1);
        const std::vector<uint16_t> after = things_of(w, 0, gx, gy);
        // The list grows by exactly one and the newcomer is at its head, in front of whatever the
        // square already held.
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(tk1_thing_type(after[0]), TK1_THING_GROUP);
        EXPECT_EQ(tk1_thing_cell(after[0]), 0);
        const int gi = tk1_thing_index(after[0]);
        const Tk1ThingGroup &g = w.dungeon_things->groups[gi];
        EXPECT_EQ(g.creature_type, kType);
        EXPECT_EQ(g.health[0], 70);
        EXPECT_EQ(g.direction, 1);
        EXPECT_EQ(g.possessions, TK1_THING_END_OF_LIST);
        EXPECT_EQ(raw_group(*w.dungeon_things, gi)[4], kType);
        EXPECT_EQ(w.creature_ai_count, 1u);
        EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX], gi);
        ASSERT_EQ(w.timeline.count, 1u);
        EXPECT_EQ(w.timeline.events[0].kind, 19);
        // The first wandering event is due on the very next tick, 200 + 1.
        EXPECT_EQ(w.timeline.events[0].fire_tick, 201u);
    }
    {
        SCOPED_TRACE("the party stands there: a deferred move five ticks on");
        StandardDungeon s = generator_fixture();
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        w.tick = 200;
        // With the party on the square the group cannot be linked there. The square's list stays
        // as it was and the group waits in a timeline event for 200 + 5.
        w.party.x = gx;
        w.party.y = gy;
        const std::vector<uint16_t> before = things_of(w, 0, gx, gy);
        ASSERT_EQ(materialize(&w, 0, gx, gy, 70), 1);
        EXPECT_EQ(things_of(w, 0, gx, gy), before);
        ASSERT_EQ(w.timeline.count, 1u);
        const Tk1TimelineEvent &e = w.timeline.events[0];
        EXPECT_EQ(e.kind, 17);
        EXPECT_EQ(e.fire_tick, 205u);
        EXPECT_EQ(e.x, gx);
        EXPECT_EQ(e.y, gy);
        EXPECT_EQ(e.w8, 60);
        // The waiting group is on no square, yet its link is the end-of-list mark and not the free
        // mark. That keeps its record from being claimed again before the deferred move happens.
        EXPECT_EQ(w.dungeon_things->groups[e.w6].link, TK1_THING_END_OF_LIST);
        EXPECT_EQ(e.w7, tk1_thing_make(TK1_THING_GROUP, e.w6));
    }
    {
        SCOPED_TRACE("a map that does not allow the creature: removed, record free");
        StandardDungeon s = generator_fixture(false);
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        const std::vector<uint16_t> before = things_of(w, 0, gx, gy);
        EXPECT_EQ(materialize(&w, 0, gx, gy, 70), 0);
        // What its creature carried for good may fall there; the group
        // itself is nowhere and its record is free again.
        for (uint16_t t : things_of(w, 0, gx, gy)) EXPECT_NE(tk1_thing_type(t), TK1_THING_GROUP);
        EXPECT_EQ(things_of(w, 0, gx, gy)[0], before[0]);
        // A link of TK1_THING_NONE marks a record as free. The two groups the fixture placed are
        // skipped because theirs are in use.
        for (int i = 0; i < w.dungeon_things->group_count; ++i)
            if (i != tk1_thing_index(s.group0) && i != tk1_thing_index(s.group1)) {
                EXPECT_EQ(w.dungeon_things->groups[i].link, TK1_THING_NONE);
            }
        EXPECT_EQ(w.creature_ai_count, 0u);
    }
    {
        SCOPED_TRACE("no free group record, or a square without a list");
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        EXPECT_EQ(materialize(&tw.w(), 0, gx, gy, 70), 0);
        // This world does have a free record, so the refusal below comes from the square, which
        // has no thing list.
        StandardDungeon s = generator_fixture();
        TestWorld tw2(s.builder);
        ASSERT_EQ(tw2.ok(), 1);
        EXPECT_EQ(materialize(&tw2.w(), 0, 1, 1, 70), 0);
    }
}

// Starts from the timeline event and not from a ready result: the handler finds the generator's
// sensor on the event's square, makes the group there and emits the sound first.
TEST(Tk1GroupMoves, AGeneratorsTriggerMakesItsGroupWithItsSound) {
    StandardDungeon s = generator_fixture();
    s.builder.place(s.builder.add_sensor({.type = 6, .data = kType, .value = 1}), 0, 2, 2);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1TimelineEvent e{};
    e.kind = 12;
    e.map = 0;
    e.x = 2;
    e.y = 2;
    Tk1TickResult result{};
    ASSERT_EQ(orch_handle_group_generator_trigger_runtime_compat(&w, &e, &result), 1);
    bool group = false;
    for (uint16_t t : things_of(w, 0, 2, 2)) group |= tk1_thing_type(t) == TK1_THING_GROUP;
    EXPECT_TRUE(group);
    ASSERT_GE(result.emission_count, 1);
    EXPECT_EQ(result.emissions[0].kind, TK1_EMIT_SOUND);
    EXPECT_EQ(result.emissions[0].args[0], 14u);
    EXPECT_EQ(result.emissions[0].args[1], 2u);
}

TEST(Tk1GroupMoves, AGeneratedGroupFallsThroughAPitAndMayDieOfIt) {
    // A fall costs at most 22, so health 1 always dies and 200 always lands with at least 178. The
    // comparisons with 22 below turn that into the expected result for both.
    for (const uint16_t health : {1, 200}) {
        SCOPED_TRACE(health);
        StandardDungeon s = generator_fixture();
        // The generator stands on the open pit.
        s.builder.place(s.builder.add_junk({.type = 5}), 0, StandardDungeon::kPitX, StandardDungeon::kPitY);
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        const int made = materialize(
            &w, 0, StandardDungeon::kPitX, StandardDungeon::kPitY, health);
        const std::vector<uint16_t> below = things_of(w, 1, StandardDungeon::kPitX, StandardDungeon::kPitY);
        bool group_below = false;
        for (uint16_t t : below) group_below |= tk1_thing_type(t) == TK1_THING_GROUP;
        EXPECT_EQ(made, health > 22);
        EXPECT_EQ(group_below, health > 22);
        // Off the current map it gets no active state.
        EXPECT_EQ(w.creature_ai_count, 0u);
    }
}

TEST(Tk1GroupMoves, ARemovedGroupLeavesWhatItCarriedAndFreesItsRecord) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int gi = tk1_thing_index(tw.s.group1);
    Tk1ThingGroup &g = w.dungeon_things->groups[gi];
    // Allowed and alive: nothing happens.
    EXPECT_EQ(orch_apply_group_move_removal_plan_f0267_compat(&w, &g, nullptr, 0, 0, 1, 1, 3, 1), 0);
    EXPECT_EQ(g.possessions, tw.s.carried_weapon);
    // Not allowed: the carried weapon falls on the square and the record is free.
    ASSERT_EQ(orch_unlink_thing_from_square_compat(&w, 1, StandardDungeon::kGroup1X,
                                                   StandardDungeon::kGroup1Y, tw.s.group1),
              1);
    EXPECT_EQ(orch_apply_group_move_removal_plan_f0267_compat(&w, &g, nullptr, 0, 0, 0, 1, 3, 1), 1);
    EXPECT_TRUE(on_square(w, 1, 3, 1, tw.s.carried_weapon));
    EXPECT_EQ(g.link, TK1_THING_NONE);
    EXPECT_EQ(raw_group(*w.dungeon_things, gi)[0] | raw_group(*w.dungeon_things, gi)[1] << 8,
              TK1_THING_NONE);
}

TEST(Tk1GroupMoves, UnlinkWithReceiptIsUndoneExactly) {
    StandardDungeon s = gktest::make_standard_dungeon();
    const uint16_t a = s.builder.place(s.builder.add_junk({.type = 1}), 0, 2, 2, 1);
    const uint16_t b = s.builder.place(s.builder.add_junk({.type = 2}), 0, 2, 2, 2);
    const uint16_t c = s.builder.place(s.builder.add_junk({.type = 3}), 0, 2, 2, 3);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const std::vector<uint16_t> before = things_of(w, 0, 2, 2);
    // Taking out each of the three in turn tries different places in the chain, since the links to
    // repair depend on where the thing stood.
    for (const uint16_t thing : {a, b, c}) {
        Tk1SquareUnlinkReceipt r{};
        // The mask drops the top two bits, which hold the cell, so the thing must be found
        // whatever cell it is in. The receipt gives back the full value, cell included, and the
        // restore needs that to rebuild the list exactly.
        ASSERT_EQ(orch_unlink_thing_from_square_with_receipt_compat(&w, 0, 2, 2, thing & 0x3FFF, &r), 1);
        EXPECT_EQ(r.thing, thing);
        EXPECT_FALSE(on_square(w, 0, 2, 2, thing));
        EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, thing), TK1_THING_END_OF_LIST);
        EXPECT_EQ(things_of(w, 0, 2, 2).size(), before.size() - 1);
        ASSERT_EQ(orch_restore_unlinked_thing_receipt_compat(&w, &r), 1);
        EXPECT_EQ(things_of(w, 0, 2, 2), before);
    }
    Tk1SquareUnlinkReceipt r{};
    // The thing is not on this square, so the receipt stays marked as not done. The restore must
    // refuse such a receipt, or it would link a thing that was never taken out.
    EXPECT_EQ(orch_unlink_thing_from_square_with_receipt_compat(&w, 0, 3, 2, a, &r), 0);
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(orch_restore_unlinked_thing_receipt_compat(&w, &r), 0);
}

// A square's last thing takes its first-thing entry with it, so a group
// walking over empty squares never runs the table out of spare entries;
// the restore gives the square its entry back.
TEST(Tk1GroupMoves, UnlinkingASquaresLastThingFreesItsEntry) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1DungeonThings &t = *w.dungeon_things;
    const std::vector<uint16_t> table(t.first_things, t.first_things + t.first_thing_count);
    // Squares are stored column by column, so the index is x times the map's height plus y.
    auto square = [&](int x, int y) { return w.dungeon_header->map_squares[0].bytes[x * w.dungeon_header->maps[0].height + y]; };
    const int gx = StandardDungeon::kGroup0X, gy = StandardDungeon::kGroup0Y;
    const uint8_t before = square(gx, gy);
    Tk1SquareUnlinkReceipt r{};
    ASSERT_EQ(orch_unlink_thing_from_square_with_receipt_compat(&w, 0, gx, gy, tw.s.group0, &r), 1);
    EXPECT_EQ(r.emptied, 1);
    EXPECT_EQ(square(gx, gy), before & ~TK1_SQUARE_THING_BIT);
    // The table closes up over the freed entry, which leaves its last place spare. The restore has
    // to open the gap again at the same place, so the whole table is compared with the copy
    // afterwards.
    EXPECT_EQ(t.first_things[t.first_thing_count - 1], TK1_THING_NONE);
    EXPECT_TRUE(things_of(w, 0, gx, gy).empty());
    ASSERT_EQ(orch_restore_unlinked_thing_receipt_compat(&w, &r), 1);
    EXPECT_EQ(square(gx, gy), before);
    EXPECT_EQ(std::vector<uint16_t>(t.first_things, t.first_things + t.first_thing_count), table);

    // Stepping back and forth between empty squares many times more than
    // the table has spare entries.
    int x = gx;
    // Each step frees one entry and takes one, so the number in use stays level however long the
    // group walks. If unlinking kept the entry, a later link would find no spare one. After 40
    // steps, an even number, the group is back on its first square.
    for (int step = 0; step < 40; ++step) {
        const int nx = x == gx ? gx - 1 : gx;
        ASSERT_EQ(orch_unlink_thing_from_square_with_receipt_compat(&w, 0, x, gy, tw.s.group0, &r), 1) << step;
        ASSERT_EQ(orch_link_existing_group_to_square_head_only_compat(&w, tk1_thing_index(tw.s.group0), 0, nx, gy), 1)
            << step;
        x = nx;
    }
    EXPECT_EQ(things_of(w, 0, x, gy), std::vector<uint16_t>{tw.s.group0});
    EXPECT_TRUE(things_of(w, 0, x == gx ? gx - 1 : gx, gy).empty());
}

TEST(Tk1GroupMoves, ThingsOnASquareWhoseTeleporterOrPitOpenedAreTakenAway) {
    StandardDungeon s = gktest::make_standard_dungeon();
    const uint16_t on_pit = s.builder.place(s.builder.add_junk({.type = 1}), 0, StandardDungeon::kPitX,
                                            StandardDungeon::kPitY, 2);
    const uint16_t on_teleporter = s.builder.place(s.builder.add_junk({.type = 2}), 0,
                                                   StandardDungeon::kTeleporterX,
                                                   StandardDungeon::kTeleporterY, 1);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    EXPECT_EQ(orch_f0249_move_non_group_square_things_compat(&w, 0, StandardDungeon::kPitX,
                                                             StandardDungeon::kPitY),
              1);
    EXPECT_TRUE(on_square(w, 1, StandardDungeon::kPitX, StandardDungeon::kPitY, on_pit));
    EXPECT_EQ(orch_f0249_move_non_group_square_things_compat(&w, 0, StandardDungeon::kTeleporterX,
                                                             StandardDungeon::kTeleporterY),
              1);
    // The standard teleporter leads to map 1 at (4,1), the same place a group is sent to. A fall
    // through the pit instead keeps x and y and changes only the map.
    EXPECT_TRUE(on_square(w, 1, 4, 1, on_teleporter));
    // The teleporter itself stays.
    EXPECT_TRUE(on_square(w, 0, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY,
                          tw.s.teleporter));

    // No group on a square is nothing to do.
    Tk1TickResult result{};
    EXPECT_EQ(orch_f0249_move_group_first_square_thing_compat(&w, 0, 2, 2, &result), 1);
}

TEST(Tk1GroupMoves, AnActiveGroupLinkedElsewhereKeepsItsOneEntry) {
    StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_trailing_bytes(0, {kType});
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int gi = tk1_thing_index(tw.s.group0);
    Tk1ThingGroup &g = w.dungeon_things->groups[gi];
    ASSERT_EQ(orch_add_generated_group_active_state_compat(&w, gi, &g, 0, StandardDungeon::kGroup0X,
                                                           StandardDungeon::kGroup0Y, 128),
              1);
    ASSERT_EQ(w.creature_ai_count, 1u);
    // Unlinking touches the square's list but leaves the active entry in place. The link that
    // follows has to find that entry and give it the new position, not add a second one.
    ASSERT_EQ(orch_unlink_thing_from_square_compat(&w, 0, StandardDungeon::kGroup0X,
                                                   StandardDungeon::kGroup0Y, tw.s.group0),
              1);
    ASSERT_EQ(orch_link_existing_group_to_square_compat(&w, gi, 0, 2, 2), 1);
    EXPECT_TRUE(on_square(w, 0, 2, 2, tw.s.group0));
    ASSERT_EQ(w.creature_ai_count, 1u);
    EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_X], 2);
    EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_Y], 2);
    // One event is still waiting after the move. A second wandering event for the same group would
    // make it act twice.
    ASSERT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(w.timeline.events[0].kind, 19);

    // Linked on another map, it is no longer an active group.
    ASSERT_EQ(orch_unlink_thing_from_square_compat(&w, 0, 2, 2, tw.s.group0), 1);
    // Map 1 is not the current map, and only groups on the current map keep an active entry.
    ASSERT_EQ(orch_link_existing_group_to_square_compat(&w, gi, 1, 3, 1), 1);
    EXPECT_EQ(w.creature_ai_count, 0u);
}

TEST(Tk1GroupMoves, SmallHelpers) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    EXPECT_EQ(orch_square_has_group_or_party_compat(&w, 0, StandardDungeon::kStartX, StandardDungeon::kStartY), 1);
    EXPECT_EQ(orch_square_has_group_or_party_compat(&w, 0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y), 1);
    EXPECT_EQ(orch_square_has_group_or_party_compat(&w, 0, 2, 2), 0);
    // These are the party's own coordinates, but on another map, so the map has to be compared
    // too.
    EXPECT_EQ(orch_square_has_group_or_party_compat(&w, 1, StandardDungeon::kStartX, StandardDungeon::kStartY), 0);

    const int gi = tk1_thing_index(tw.s.group0);
    Tk1ThingGroup &g0 = w.dungeon_things->groups[gi];
    // The standard dungeon lists no allowed type for this creature on map 0; generator_fixture
    // adds it where a test needs it.
    EXPECT_EQ(orch_is_group_creature_allowed_on_map_compat(&w, &g0, 0), 0);
    Tk1ThingGroup stray{};
    EXPECT_EQ(orch_is_group_creature_allowed_on_map_compat(&w, &stray, 0), 0);

    w.tick = 0xFFFFFE;
    ASSERT_EQ(orch_schedule_deferred_group_move_compat(&w, 1, 3, 2, gi), 1);
    // Five ticks after 0xFFFFFE is 0x1000003, and keeping the low 24 bits leaves 3.
    EXPECT_EQ(w.timeline.events[0].fire_tick, 3u);  // the move event's time wraps at 24 bits
    EXPECT_EQ(w.timeline.events[0].map, 1);
    EXPECT_EQ(orch_schedule_deferred_group_move_compat(&w, 1, 3, 2, 999), 0);

    // Linking first: the group's next is the former first thing.
    ASSERT_EQ(orch_unlink_thing_from_square_compat(&w, 0, StandardDungeon::kGroup0X,
                                                   StandardDungeon::kGroup0Y, tw.s.group0),
              1);
    const std::vector<uint16_t> before = things_of(w, 0, StandardDungeon::kSensorX, StandardDungeon::kSensorY);
    ASSERT_EQ(orch_link_existing_group_to_square_head_only_compat(&w, gi, 0, StandardDungeon::kSensorX,
                                                                  StandardDungeon::kSensorY),
              1);
    const std::vector<uint16_t> after = things_of(w, 0, StandardDungeon::kSensorX, StandardDungeon::kSensorY);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[0], tw.s.group0);
    EXPECT_EQ(std::vector<uint16_t>(after.begin() + 1, after.end()), before);
    // The head-only link changes just the square's list and makes no active entry, even on the
    // current map.
    EXPECT_EQ(w.creature_ai_count, 0u);

    // The death smoke of a group killed whole on the way.
    Tk1ThingGroup dead = g0;
    // The fourth argument says whether the whole group was killed. With 0 nothing is done and 0
    // comes back; with 1 the call returns 1 and leaves a single smoke explosion on the square.
    EXPECT_EQ(orch_apply_moving_killed_all_afterplay_f0190_compat(&w, gi, &dead, 0, 0, 2, 2, 255, 1, 2, 2), 0);
    EXPECT_EQ(orch_apply_moving_killed_all_afterplay_f0190_compat(&w, gi, &dead, 1, 0, 2, 2, 255, 1, 2, 2), 1);
    int smoke = 0;
    for (const Tk1Explosion &e : w.explosions.slots) smoke += e.live && e.type == 40 && e.x == 2;
    EXPECT_EQ(smoke, 1);
}

}  // namespace
