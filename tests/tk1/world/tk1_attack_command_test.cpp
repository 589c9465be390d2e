/*
 * Exercises the champion's melee command step by step, from bashing a closed door through target
 * choice and gates to the blow's effect on champions, creatures, dropped possessions and the event
 * timeline. The tests build a fixture world, place the party beside the door or group 0, call one
 * orchestration function and then compare the return value, the world tables and the scheduled
 * events. Tick, timeline and random generator live in the world and are shared by the calls, so
 * setup order matters and several tests compare the generator state before and after a call. Group
 * tests activate the group first where the active tables matter, because removal, fright and
 * reaction depend on them.
 */
#include "tk1/world/tk1_attack_command.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_world.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_explosion_events.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_thing_moves.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

constexpr int32_t kSwing = 13;      // bashes doors
constexpr int32_t kPlainMelee = 25; // does not
constexpr int kEast = 1, kSouth = 2;

// Champion 0 recruited from the fixture's mirror text.
void recruit(Tk1World &w, uint16_t mirror_text) {
    // An ASSERT in this helper returns only from the helper, so a calling test carries on after a
    // failed recruit and may report follow-up failures.
    ASSERT_EQ(F0610_PARTY_AddChampionFromMirrorTextString_Compat(
                  w.dungeon_things, tk1_thing_index(mirror_text), &w.party),
              1);
    // The lifecycle slots are set up from the party's champions, so the champion must be added
    // first. Luck, for one, is later read from and written to these slots.
    ASSERT_EQ(F0859_LIFECYCLE_Init_Compat(&w.lifecycle, w.party.champions), 1);
    ASSERT_EQ(w.party.champions[0].present, 1);
    ASSERT_GT(w.party.champions[0].health[0], 0);
}

// Only a return of exactly 1 counts as present; any other code from the lookup reads as absent.
bool on_square(Tk1World &w, int map, int x, int y, uint16_t thing) {
    return orch_f0267_thing_is_present_on_square_compat(&w, map, x, y, thing) == 1;
}

// Start of a group's undecoded record, at index times record size. Tests read words from it low
// byte first to check that a change reached both the decoded group and the raw bytes. The index is
// not range checked.
const uint8_t *raw_group(const Tk1DungeonThings &t, int index) {
    return t.raw[TK1_THING_GROUP] + (size_t)index * (size_t)tk1_thing_record_size(TK1_THING_GROUP);
}

// Builds an event for scheduling. Fields without a parameter stay zero through the value
// initialisation, and w8 carries the reaction code for the kind 19 events used below.
Tk1TimelineEvent event_of(int32_t kind, uint32_t tick, int map, int x, int y, int32_t w8) {
    Tk1TimelineEvent e{};
    e.kind = kind;
    e.fire_tick = tick;
    e.map = map;
    e.x = x;
    e.y = y;
    e.w8 = w8;
    return e;
}

// The party one step west of the fixture's closed door, facing it.
struct DoorScene {
    // Must be declared before tw: members are initialised in declaration order and tw is built
    // from s.builder.
    StandardDungeon s = gktest::make_standard_dungeon();
    TestWorld tw{s.builder};
    Tk1WeaponInfo sword{};
    Tk1TickInput input{};

    // Sets up a door attack by champion slot 0, which arg1 names. The scene recruits nobody, so a
    // test must call recruit before it attacks. Tick 500 is the base for the fire ticks 501 and
    // 502 expected later.
    DoorScene() {
        Tk1World &w = tw.w();
        w.party.x = StandardDungeon::kDoorX - 1;
        w.party.y = StandardDungeon::kDoorY;
        w.party.direction = kEast;
        w.tick = 500;
        tk1_weapon_info_pc34(8, &sword);
        input.command = 16;
        input.arg1 = 0;
    }
    Tk1World &w() { return tw.w(); }
    Tk1ThingDoor &door() { return w().dungeon_things->doors[tk1_thing_index(s.door)]; }
    // Writes the kind into the high byte of the map word and clears the low byte; kind 3 gives
    // 0x0300.
    void set_door_kind(int kind) { w().dungeon_header->maps[0].word_c = (uint16_t)(kind << 8); }
    // The champion's strength stat for which the action-hand strength (with
    // the world generator as it stands) comes out as `wanted`; -1 if none.
    int strength_stat_for(int32_t wanted) {
        // Finds the stat by trial, from 1 to 399, with the same strength function the attack is
        // expected to use. The champion's stat is left at the last value tried, so callers set the
        // returned value themselves.
        Tk1World &wr = w();
        Tk1Champion &c = wr.party.champions[0];
        const uint32_t state = wr.random_state;
        int found = -1;
        for (int v = 1; v < 400 && found < 0; ++v) {
            c.stat_current[TK1_ATTR_STRENGTH] = (int16_t)v;
            if (orch_cmd_attack_f0312_strength_action_hand_compat(&wr, &c, 0, &sword, 1) == wanted)
                found = v;
            // The strength function draws from the generator. Rewinding after each probe gives all
            // candidates the same draw and leaves the real attack to start from that state too, so
            // the strength found here is the one the attack gets.
            wr.random_state = state;
        }
        return found;
    }
    // Returns 1 when the command was spent on the door and 0 when it was not a door attack at all.
    int attack(int32_t action = kSwing) {
        return orch_cmd_attack_f0407_closed_door_compat(&w(), &input, &sword, 1, action, kEast);
    }
};

TEST(Tk1AttackCommand, ClosedDoorWithoutADoorThingSpendsTheAttackAndChangesNothing) {
    DoorScene d;
    ASSERT_EQ(d.tw.ok(), 1);
    recruit(d.w(), d.s.mirror_text);
    // Takes away only the door thing. The square itself still counts as a closed door, which is
    // why the attack below returns 1 and not 0.
    ASSERT_EQ(orch_unlink_thing_from_square_compat(&d.w(), 0, StandardDungeon::kDoorX,
                                                   StandardDungeon::kDoorY, d.s.door),
              1);
    // Kept to show that without a door thing not even the strength draw is made.
    const uint32_t state = d.w().random_state;
    EXPECT_EQ(d.attack(), 1);
    EXPECT_EQ(d.w().timeline.count, 0u);
    EXPECT_EQ(d.w().random_state, state);
}

TEST(Tk1AttackCommand, ClosedDoorGetsTheSoundAndBreaksOnlyUnderEnoughStrength) {
    // Kind 1 gives way at strength 42 and holds at 41, so equality is enough. Kind 7 has 3 in its
    // low two bits and behaves as kind 3 does, holding against strength 100.
    const struct {
        const char *name;
        int kind;          // the door kind of door type 0 on the map
        bool breakable;
        int32_t strength;  // -1: the strongest champion (100)
        bool breaks;
    } cases[] = {
        {"not breakable", 1, false, 42, false},
        {"strength equal to the defence", 1, true, 42, true},
        {"one short of the defence", 1, true, 41, false},
        {"class 3 needs 255", 3, true, 100, false},
        {"class 3 by its high bits too", 7, true, 100, false},
    };
    // A new scene for each case keeps the timeline empty at the start, so event 0 is the sound of
    // this attack alone.
    for (const auto &c : cases) {
        DoorScene d;
        ASSERT_EQ(d.tw.ok(), 1);
        recruit(d.w(), d.s.mirror_text);
        d.set_door_kind(c.kind);
        d.door().bit8 = c.breakable ? 1 : 0;
        const int stat = d.strength_stat_for(c.strength);
        // Guards against a strength that no stat can reach, which would otherwise write -1 into
        // the champion and make the case meaningless.
        ASSERT_GT(stat, 0) << c.name;
        d.w().party.champions[0].stat_current[TK1_ATTR_STRENGTH] = (int16_t)stat;

        ASSERT_EQ(d.attack(), 1) << c.name;
        const Tk1Timeline &tl = d.w().timeline;
        // The sound is scheduled whether or not the door gives way; breaking adds a second event.
        // Asserted and not just expected, because the entries are indexed next.
        ASSERT_EQ(tl.count, c.breaks ? 2u : 1u) << c.name;
        const Tk1TimelineEvent &sound = tl.events[0];
        EXPECT_EQ(sound.kind, 15);
        // One tick after the attack at 500. The breaking event follows at 502, so the sound sorts
        // first.
        EXPECT_EQ(sound.fire_tick, 501u);
        EXPECT_EQ(sound.x, StandardDungeon::kDoorX);
        EXPECT_EQ(sound.y, StandardDungeon::kDoorY);
        EXPECT_EQ(sound.w6, 4);
        EXPECT_EQ(sound.w8, 20);
        EXPECT_EQ(sound.w10, 70);
        // The OR is zero only if each of the fields is zero, so one check covers them all.
        EXPECT_EQ(sound.w5 | sound.w7 | sound.w9, 0);
        if (c.breaks) {
            const Tk1TimelineEvent &broken = tl.events[1];
            EXPECT_EQ(broken.kind, 10);
            EXPECT_EQ(broken.fire_tick, 502u);
            EXPECT_EQ(broken.map, 0);
            EXPECT_EQ(broken.x, StandardDungeon::kDoorX);
            EXPECT_EQ(broken.w6, 5);
            EXPECT_EQ(broken.w5 | broken.w7 | broken.w8 | broken.w9 | broken.w10, 0);
        }
    }
}

TEST(Tk1AttackCommand, ClosedDoorIsNotTheAttackOfOtherActionsSquaresOrChampions) {
    DoorScene d;
    ASSERT_EQ(d.tw.ok(), 1);
    recruit(d.w(), d.s.mirror_text);
    EXPECT_EQ(d.attack(kPlainMelee), 0);  // an action that does not bash doors
    // Squares are stored column by column, five to a column, hence x * 5 + y. The mask clears the
    // low three bits, which hold the door's state, and keeps the rest of the byte; setting 4 below
    // closes it again.
    d.w().dungeon_header->map_squares[0].bytes[StandardDungeon::kDoorX * 5 +
                                               StandardDungeon::kDoorY] &= 0xF8;  // open
    EXPECT_EQ(d.attack(), 0);
    d.w().dungeon_header->map_squares[0].bytes[StandardDungeon::kDoorX * 5 +
                                               StandardDungeon::kDoorY] |= 4;  // closed again
    d.input.arg1 = 1;  // nobody in slot 1: spent, nothing else
    EXPECT_EQ(d.attack(), 1);
    d.input.arg1 = 0;
    // A dead champion is treated like an empty slot: the command is spent, but no sound is
    // scheduled.
    d.w().party.champions[0].health[0] = 0;
    EXPECT_EQ(d.attack(), 1);
    // Covers all the attacks above at once, since nothing in this test empties the timeline.
    EXPECT_EQ(d.w().timeline.count, 0u);
    // The champion is still dead here, which alone would give 1. The answer 0 shows that a null
    // weapon is turned away before the champion is looked at.
    EXPECT_EQ(orch_cmd_attack_f0407_closed_door_compat(&d.w(), &d.input, nullptr, 1, kSwing, kEast),
              0);
}

TEST(Tk1AttackCommand, TargetTakesTheGroupAndAnOrdinalWithinIt) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    recruit(w, tw.s.mirror_text);
    w.party.x = StandardDungeon::kGroup0X;
    w.party.y = StandardDungeon::kGroup0Y - 1;
    w.party.direction = kSouth;
    const int g0 = tk1_thing_index(tw.s.group0);
    Tk1TickInput input{};
    // The absent flags decide whether the command's own numbers are used. With both set, the -1
    // values are ignored and the square in front supplies group and creature; with both clear, a
    // negative or too large number is refused. Group 0 accepts creature 0 but not 1, so it holds a
    // single creature.
    const struct {
        const char *name;
        int group_absent, group, creature_absent, creature;
        int32_t want_group, want_creature;
    } cases[] = {
        {"found on the square, picked by cells", 1, -1, 1, -1, g0, 0},
        {"given group and creature", 0, g0, 0, 0, g0, 0},
        {"creature above the highest index", 0, g0, 0, 1, -1, -1},
        {"negative creature", 0, g0, 0, -1, -1, -1},
        {"negative group", 0, -1, 0, 0, -1, -1},
        {"group beyond the records", 0, 99, 0, 0, -1, -1},
    };
    for (const auto &c : cases) {
        Tk1V1MeleeCommandDecodePlan cmd{};
        cmd.ok = 1;
        cmd.group_absent = c.group_absent;
        cmd.group = c.group;
        cmd.creature_absent = c.creature_absent;
        cmd.creature = c.creature;
        cmd.map = 0;
        cmd.target_x = StandardDungeon::kGroup0X;
        cmd.target_y = StandardDungeon::kGroup0Y;
        // Starting from 7, a value no case expects, shows that a refusal really writes -1 to both
        // results and does not leave them untouched.
        int32_t group = 7, creature = 7;
        EXPECT_EQ(orch_cmd_attack_resolve_target_compat(&w, &input, &cmd, &group, &creature),
                  c.want_group >= 0 ? 1 : 0)
            << c.name;
        EXPECT_EQ(group, c.want_group) << c.name;
        EXPECT_EQ(creature, c.want_creature) << c.name;
    }
    // No group on the square in front.
    Tk1V1MeleeCommandDecodePlan empty{};
    // The rest of the plan stays zero, so this looks on map 0, at the start square. The group
    // result must be -1 here as well, although it went in as 0.
    empty.group_absent = empty.creature_absent = 1;
    empty.target_x = StandardDungeon::kStartX;
    empty.target_y = StandardDungeon::kStartY;
    int32_t group = 0, creature = 0;
    EXPECT_EQ(orch_cmd_attack_resolve_target_compat(&w, &input, &empty, &group, &creature), 0);
    EXPECT_EQ(group, -1);
}

TEST(Tk1AttackCommand, ReachAndDisruptGates) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // Champions are filled in by hand, since the reach check is tested here through cell, health
    // and slot alone.
    for (int i = 0; i < 2; ++i) {
        Tk1Champion &c = w.party.champions[i];
        c.present = 1;
        c.health[0] = c.health[1] = 50;
    }
    w.party.champion_count = 2;
    // Facing north, cells 2 and 3 are the back row; cell 3 stands behind 0.
    w.party.champions[0].cell = 0;
    w.party.champions[1].cell = 3;
    EXPECT_EQ(orch_cmd_attack_champion_reach_blocked_f0407_compat(&w, 1, 0), 1);
    EXPECT_EQ(orch_cmd_attack_champion_reach_blocked_f0407_compat(&w, 0, 0), 0);
    w.party.champions[0].cell = 1;  // the cell in front of 3 is free
    EXPECT_EQ(orch_cmd_attack_champion_reach_blocked_f0407_compat(&w, 1, 0), 0);
    w.party.champions[0].cell = 0;
    w.party.champions[0].health[0] = 0;  // a dead champion blocks nobody
    EXPECT_EQ(orch_cmd_attack_champion_reach_blocked_f0407_compat(&w, 1, 0), 0);
    // Slot 4 is past the last champion slot and must be answered with not blocked, without being
    // used as an index.
    EXPECT_EQ(orch_cmd_attack_champion_reach_blocked_f0407_compat(&w, 4, 0), 0);

    const int g0 = tk1_thing_index(tw.s.group0);
    Tk1ThingGroup &g = w.dungeon_things->groups[g0];
    Tk1CreatureInfo info{};
    ASSERT_EQ(F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, g.creature_type, &info), 1);
    // Attribute bit 0x40 marks a non-material creature. The first disrupt check depends on it
    // being clear, so the fixture is verified before use.
    ASSERT_EQ(info.attributes & 0x40, 0u);  // the fixture's creature is material
    EXPECT_EQ(orch_cmd_attack_disrupt_material_blocked_f0407_compat(&w, TK1_MELEE_ACTION_DISRUPT, g0), 1);
    EXPECT_EQ(orch_cmd_attack_disrupt_material_blocked_f0407_compat(&w, kPlainMelee, g0), 0);
    int non_material = -1;
    // Searches the 27 types for the first non-material one, so the test does not rest on a
    // particular creature number. The condition on non_material stops the search at the first hit.
    for (int type = 0; type < 27 && non_material < 0; ++type)
        if (F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, type, &info) && (info.attributes & 0x40))
            non_material = type;
    ASSERT_GE(non_material, 0);
    g.creature_type = (uint8_t)non_material;
    EXPECT_EQ(orch_cmd_attack_disrupt_material_blocked_f0407_compat(&w, TK1_MELEE_ACTION_DISRUPT, g0), 0);
    // An index with no group behind it, and below a creature type far outside the 27 searched,
    // both mean not blocked: the gate closes only for a creature known to be material.
    EXPECT_EQ(orch_cmd_attack_disrupt_material_blocked_f0407_compat(&w, TK1_MELEE_ACTION_DISRUPT, 99), 0);
    g.creature_type = 200;
    EXPECT_EQ(orch_cmd_attack_disrupt_material_blocked_f0407_compat(&w, TK1_MELEE_ACTION_DISRUPT, g0), 0);
}

TEST(Tk1AttackCommand, DoubledDifficultySnapshotProfileAndLuck) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    recruit(w, tw.s.mirror_text);
    // Difficulty sits in the top four bits of the word. The mask keeps the other twelve, and 3
    // placed there must come back doubled as 6.
    w.dungeon_header->maps[0].word_b = (uint16_t)((w.dungeon_header->maps[0].word_b & 0x0FFF) | 3 << 12);
    EXPECT_EQ(orch_cmd_attack_doubled_map_difficulty_compat(&w), 6);
    EXPECT_EQ(orch_cmd_attack_doubled_map_difficulty_compat(nullptr), 0);

    Tk1WeaponInfo sword{};
    ASSERT_EQ(tk1_weapon_info_pc34(8, &sword), 1);
    Tk1V1MeleeChampionSnapshot snap{};
    // A reference into the lifecycle slot, so the later checks see what the write-back stores. The
    // snapshot takes luck from here, as the 33 set below shows.
    Tk1LifecycleStatistic &luck = w.lifecycle.slots[0].statistics[TK1_LIFECYCLE_STAT_LUCK];
    luck.current = 33;
    const uint32_t state = w.random_state;
    ASSERT_EQ(orch_build_cmd_attack_champion_snapshot_compat(&w, 0, &sword, 8, 1, 99, &snap), 1);
    EXPECT_NE(w.random_state, state);  // the strength draw
    EXPECT_EQ(snap.champion, 0);
    EXPECT_EQ(snap.luck, 33);
    EXPECT_EQ(snap.object, 8);
    EXPECT_EQ(snap.health, w.party.champions[0].health[0]);
    EXPECT_GT(snap.strength, 0);
    // Slot 1 is empty. The call must fail and also wipe the values left by the successful call, so
    // a caller that ignores the result cannot strike with champion 0's numbers.
    EXPECT_EQ(orch_build_cmd_attack_champion_snapshot_compat(&w, 1, &sword, 8, 1, 99, &snap), 0);
    EXPECT_EQ(snap.champion, 0);
    EXPECT_EQ(snap.health, 0);  // cleared
    EXPECT_EQ(orch_build_cmd_attack_champion_snapshot_compat(&w, 4, &sword, 8, 1, 99, &snap), 0);

    Tk1V1MeleeWeaponProfile profile{};
    ASSERT_EQ(orch_build_cmd_attack_weapon_profile_compat(&sword, 8, kSwing, 4, &profile), 1);
    EXPECT_EQ(profile.object, 8);
    EXPECT_EQ(profile.weapon_class, sword.weapon_class);
    EXPECT_EQ(profile.weapon_strength, sword.strength);
    EXPECT_EQ(profile.kinetic_energy, sword.kinetic_energy);
    EXPECT_EQ(profile.attributes, sword.attributes);
    // A null weapon clears the profile in the same way: object was 8 after the call above and must
    // be 0 now.
    EXPECT_EQ(orch_build_cmd_attack_weapon_profile_compat(nullptr, 8, kSwing, 4, &profile), 0);
    EXPECT_EQ(profile.object, 0);

    // The write-back carries a changed luck from the snapshot to the lifecycle slot. 77 arrives
    // for champion 0, while 12 for slot 4 must be dropped and leave 77 in place.
    snap.champion = 0;
    snap.luck = 77;
    orch_writeback_cmd_attack_luck_compat(&w, 0, &snap);
    EXPECT_EQ(luck.current, 77);
    snap.luck = 12;
    orch_writeback_cmd_attack_luck_compat(&w, 4, &snap);  // no such champion
    EXPECT_EQ(luck.current, 77);
}

TEST(Tk1AttackCommand, SideEffectsCostStaminaAndAnExhaustedChampionDies) {
    // The second champion has no stamina to pay with and one point of health, so the cost of the
    // blow reaches health and kills.
    const struct {
        const char *name;
        uint16_t stamina, health;
        bool dies;
    } cases[] = {
        {"rested", 100, 30, false},
        {"exhausted on its last point", 0, 1, true},
    };
    for (const auto &c : cases) {
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        recruit(w, tw.s.mirror_text);
        Tk1Champion &ch = w.party.champions[0];
        ch.stamina[0] = c.stamina;
        ch.stamina[1] = 100;
        ch.health[0] = c.health;
        Tk1TickResult result{};
        orch_cmd_attack_apply_f0231_side_effects_compat(&w, 0, 4, nullptr, 0, &result);
        if (c.dies) {
            EXPECT_EQ(ch.health[0], 0) << c.name;
            // A death is reported once through the tick result, with the champion's slot as the
            // first argument.
            ASSERT_EQ(result.emission_count, 1) << c.name;
            EXPECT_EQ(result.emissions[0].kind, TK1_EMIT_CHAMPION_DIED);
            EXPECT_EQ(result.emissions[0].args[0], 0u);
        } else {
            // A blow without damage costs 2 or 3 stamina and no experience.
            EXPECT_GE(ch.stamina[0], 97) << c.name;
            EXPECT_LE(ch.stamina[0], 98) << c.name;
            EXPECT_EQ(ch.health[0], c.health) << c.name;
            EXPECT_EQ(result.emission_count, 0) << c.name;
        }
        // A dead champion feels nothing more.
        const uint16_t stamina = ch.stamina[0];
        ch.health[0] = 0;
        orch_cmd_attack_apply_f0231_side_effects_compat(&w, 0, 4, nullptr, 0, &result);
        EXPECT_EQ(ch.stamina[0], stamina);
    }
}

// Group 0 of the fixture active on the party's map, the party north of it
// facing it.
struct GroupScene {
    StandardDungeon s = gktest::make_standard_dungeon();
    TestWorld tw{s.builder};
    // Relies on s being declared above it, as tw does.
    int g0 = tk1_thing_index(s.group0);

    GroupScene() {
        Tk1World &w = tw.w();
        w.party.x = StandardDungeon::kGroup0X;
        w.party.y = StandardDungeon::kGroup0Y - 1;
        w.party.direction = kSouth;
        w.tick = 300;
    }
    Tk1World &w() { return tw.w(); }
    Tk1ThingGroup &group() { return w().dungeon_things->groups[g0]; }
    // Enters group 0 in the active tables at its own square on map 0. Returns 1 on success;
    // callers assert that, since the tests on active groups mean nothing otherwise.
    int activate() {
        return orch_add_generated_group_active_state_compat(&w(), g0, &group(), 0,
                                                            StandardDungeon::kGroup0X,
                                                            StandardDungeon::kGroup0Y, 128);
    }
    // Hand-made outcome of a blow that kills creature 0 and the whole group with it. Its
    // coordinates repeat those set in the constructor, so the two must be changed together.
    Tk1V1MutationRecord killing_blow() const {
        Tk1V1MutationRecord m{};
        m.kill_outcome = TK1_KILL_GROUP;
        m.group = g0;
        m.creature = 0;
        m.creature_type = 9;
        m.cell = 255;
        m.party_map = 0;
        m.current_map = 0;
        m.target_x = StandardDungeon::kGroup0X;
        m.target_y = StandardDungeon::kGroup0Y;
        m.party_x = StandardDungeon::kGroup0X;
        m.party_y = StandardDungeon::kGroup0Y - 1;
        return m;
    }
};

TEST(Tk1AttackCommand, KillingTheLastCreatureRemovesTheGroupEverywhere) {
    GroupScene g;
    ASSERT_EQ(g.tw.ok(), 1);
    Tk1World &w = g.w();
    ASSERT_EQ(g.activate(), 1);
    ASSERT_EQ(w.creature_ai_count, 1u);
    const int x = StandardDungeon::kGroup0X, y = StandardDungeon::kGroup0Y;
    // Four events to tell apart: two reactions on the group's square, one reaction on another
    // square, and an event of another kind on the group's square. Only the first two may be
    // removed, so both square and kind must be matched.
    const Tk1TimelineEvent reaction = event_of(19, 310, 0, x, y, 31);
    const Tk1TimelineEvent attack = event_of(19, 320, 0, x, y, 38);
    const Tk1TimelineEvent elsewhere = event_of(19, 330, 0, 1, 1, 31);
    const Tk1TimelineEvent door = event_of(2, 340, 0, x, y, 0);
    for (const Tk1TimelineEvent &e : {reaction, attack, elsewhere, door})
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);

    Tk1V1MutationDispatchPlan dispatch{};
    const Tk1V1MutationRecord m = g.killing_blow();
    ASSERT_EQ(tk1_v1_melee_mutation_dispatch_plan_f0190_pc34(&m, &dispatch), 1);
    ASSERT_EQ(dispatch.killed_all_wanted, 1);
    // 0 does not mean failure here: the group is gone afterwards. The dispatch returns 1 when
    // survivors take fright, and a dead group has none.
    EXPECT_EQ(orch_cmd_attack_apply_f0190_mutation_dispatch_compat(&w, g.g0, &dispatch), 0);

    EXPECT_FALSE(on_square(w, 0, x, y, g.s.group0));
    EXPECT_EQ(w.creature_ai_count, 0u);
    // The freed entry is reset to -1, so a search by group index cannot find the dead group beyond
    // the count.
    EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX], -1);
    for (uint16_t h : g.group().health) EXPECT_EQ(h, 0);
    EXPECT_EQ(g.group().link, TK1_THING_NONE);
    // The first word of the raw record is the link to the next thing. It must be cleared along
    // with the decoded link, or the two copies would disagree.
    const uint8_t *raw = raw_group(*w.dungeon_things, g.g0);
    EXPECT_EQ(raw[0] | raw[1] << 8, TK1_THING_NONE);
    // The creature's fixed possessions fell with their sound; both reaction
    // events of the square went, the other square's and the door's stay.
    ASSERT_EQ(w.timeline.count, 3u);
    // Four events less two, plus the sound, makes three. The sound fires at 301, before the
    // remaining events at 330 and 340, so it comes first.
    const Tk1TimelineEvent &sound = w.timeline.events[0];
    EXPECT_EQ(sound.kind, 15);
    EXPECT_EQ(sound.fire_tick, 301u);
    EXPECT_EQ(sound.x, x);
    EXPECT_EQ(sound.y, y);
    EXPECT_TRUE(sound.w6 == 0 || sound.w6 == 4) << sound.w6;
    // The group has left the square, yet the square is not empty: the things it dropped are there.
    EXPECT_NE(F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, 0, x, y),
              TK1_THING_END_OF_LIST);
    EXPECT_EQ(w.timeline.events[1].x, 1);
    EXPECT_EQ(w.timeline.events[2].kind, 2);
    EXPECT_EQ(w.timeline.events[3].kind, 0);  // freed slots are cleared
}

// One creature of three dies in a group that was fighting on the party's
// map: the dead creature's events on the square go and the later
// creatures' move down one place; the survivors may then take fright.
struct KilledSomeScene : GroupScene {
    KilledSomeScene() {
        group().behaviour = 6;
        // The field holds the highest creature index, so 2 stands for three creatures.
        group().count_field = 2;
    }
    // Creature 1 of three dies; fear resistance q in properties bits 4-7.
    Tk1V1MutationRecord one_killed(int32_t fear_resistance) const {
        // Starts from the whole-group record and overrides what differs. Resistance 15 becomes
        // 0xF0 in properties and 0 leaves those bits clear.
        Tk1V1MutationRecord m = killing_blow();
        m.kill_outcome = TK1_KILL_CREATURE;
        m.behaviour = 6;
        m.creature = 1;
        m.highest_creature = 2;
        m.properties = fear_resistance << 4;
        m.cell = 1;
        return m;
    }
    // Gives -1 when the plan is not a plain kill of one creature without drops, which keeps a
    // wrong setup apart from the dispatch results 0 and 1.
    int dispatch(const Tk1V1MutationRecord &m) {
        Tk1V1MutationDispatchPlan plan{};
        if (tk1_v1_melee_mutation_dispatch_plan_f0190_pc34(&m, &plan) != 1 ||
            plan.killed_some_wanted != 1 || plan.drops_wanted != 0)
            return -1;
        return orch_cmd_attack_apply_f0190_mutation_dispatch_compat(&w(), g0, &plan);
    }
};

TEST(Tk1AttackCommand, KillingOneCreatureClearsItsEventsAndShiftsTheLaterOnes) {
    KilledSomeScene g;
    ASSERT_EQ(g.tw.ok(), 1);
    Tk1World &w = g.w();
    ASSERT_EQ(g.activate(), 1);
    const int x = StandardDungeon::kGroup0X, y = StandardDungeon::kGroup0Y;
    // w8 33-36 and 38-41 name creatures 0-3; 37 names none.
    const int32_t before[] = {33, 34, 35, 37, 38, 39, 40};
    const int32_t after[] = {33, 34, 37, 38, 39};
    // Rising ticks keep the events in the order of the array, so the results can be compared by
    // index.
    uint32_t tick = 310;
    for (int32_t w8 : before) {
        const Tk1TimelineEvent e = event_of(19, tick++, 0, x, y, w8);
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
    }
    // Carries the dead creature's code on another square, to show that the code alone does not
    // condemn an event.
    const Tk1TimelineEvent elsewhere = event_of(19, tick++, 0, 1, 1, 34);
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &elsewhere), 1);
    const uint32_t generator = w.random_state;

    // A group that never takes fright: no draw, no change of state.
    EXPECT_EQ(g.dispatch(g.one_killed(15)), 0);
    EXPECT_EQ(w.random_state, generator);
    EXPECT_EQ(g.group().behaviour, 6);
    ASSERT_EQ(w.timeline.count, 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(w.timeline.events[i].w8, after[i]) << i;
        EXPECT_EQ(w.timeline.events[i].x, x) << i;
    }
    EXPECT_EQ(w.timeline.events[5].w8, 34);  // another square's event stays as it was
    EXPECT_EQ(w.timeline.events[5].x, 1);
    EXPECT_EQ(w.timeline.events[6].kind, 0);
}

TEST(Tk1AttackCommand, AFrightenedGroupFleesAndItsActiveRecordSaysSo) {
    // Fear resistance 0 and a fear bonus of 2 (the highest creature index):
    // a first draw of 2 or more of 16 frightens, the second is the delay.
    for (bool frightened : {true, false}) {
        SCOPED_TRACE(frightened);
        KilledSomeScene g;
        ASSERT_EQ(g.tw.ok(), 1);
        Tk1World &w = g.w();
        ASSERT_EQ(g.activate(), 1);
        Tk1CreatureAiState &ai = w.creature_ai[0];
        ASSERT_EQ(ai.words[TK1_AI_WORD_GROUP_INDEX], g.g0);
        // Starting values differ from those fright would write, so a change, or the lack of one,
        // can be seen.
        ai.words[TK1_AI_WORD_BEHAVIOUR] = 3;
        ai.words[11] = 0;
        int32_t delay = 0;
        // Looks for a seed with the wanted outcome by running the fright rule itself. The draws
        // use up the copy in probe; the world receives the untouched seed, so the dispatch repeats
        // the same two draws and must arrive at the same delay. The limit stops the search from
        // running forever.
        for (uint32_t seed = 1;; ++seed) {
            ASSERT_LT(seed, 1000u);
            uint32_t probe = seed;
            Tk1V1GroupBehaviorContext context{};
            int32_t scared = 0;
            // The zeroed context stands for resistance 0 and must agree with one_killed(0) below,
            // or the predicted draws would not match the dispatch.
            ASSERT_EQ(F0821_TK1_GROUP_ShouldFrighten_Compat(&context, 2, &probe, &scared, &delay), 1);
            if ((scared == 1) == frightened) {
                w.random_state = seed;
                break;
            }
        }
        EXPECT_EQ(g.dispatch(g.one_killed(0)), frightened ? 1 : 0);
        if (frightened) {
            // The group's own field and the active record hold different values for the same
            // event: 5 in the group, 2 in the record.
            EXPECT_EQ(g.group().behaviour, 5);
            EXPECT_EQ(ai.words[TK1_AI_WORD_BEHAVIOUR], 2);
            EXPECT_GE(delay, 20);
            EXPECT_EQ(ai.words[11], delay);
        } else {
            EXPECT_EQ(g.group().behaviour, 6);
            EXPECT_EQ(ai.words[TK1_AI_WORD_BEHAVIOUR], 3);
            EXPECT_EQ(ai.words[11], 0);
        }
    }
}

TEST(Tk1AttackCommand, KillingAGroupOffTheCurrentMapLeavesTheActiveGroups) {
    GroupScene g;
    ASSERT_EQ(g.tw.ok(), 1);
    Tk1World &w = g.w();
    ASSERT_EQ(g.activate(), 1);
    // Set after activation, so the active entry exists but no longer belongs to the current map.
    // The group must still leave its square, while the count of active groups stays at 1.
    w.current_map = 1;  // the active groups belong to another map now
    Tk1V1MutationDispatchPlan dispatch{};
    const Tk1V1MutationRecord m = g.killing_blow();
    ASSERT_EQ(tk1_v1_melee_mutation_dispatch_plan_f0190_pc34(&m, &dispatch), 1);
    orch_cmd_attack_apply_f0190_mutation_dispatch_compat(&w, g.g0, &dispatch);
    EXPECT_FALSE(on_square(w, 0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y, g.s.group0));
    EXPECT_EQ(w.creature_ai_count, 1u);
    EXPECT_EQ(orch_cmd_attack_apply_f0190_mutation_dispatch_compat(&w, 99, &dispatch), 0);
    EXPECT_EQ(orch_cmd_attack_apply_f0190_mutation_dispatch_compat(&w, g.g0, nullptr), 0);
}

TEST(Tk1AttackCommand, ReactionEventOnlyForAWakingAdmittedGroup) {
    GroupScene g;
    ASSERT_EQ(g.tw.ok(), 1);
    Tk1World &w = g.w();
    Tk1CreatureSnapshot creature{};
    creature.creature_type = 9;
    // Not active yet: the group may not react.
    EXPECT_EQ(orch_cmd_attack_schedule_f0231_reaction_compat(&w, g.g0, &creature, kSouth, 2), 0);
    ASSERT_EQ(g.activate(), 1);
    EXPECT_EQ(orch_cmd_attack_schedule_f0231_reaction_compat(&w, g.g0, &creature, kSouth,
                                                             TK1_KILL_GROUP),
              0);
    // The party faces south, towards the group. East is refused although the group is active and
    // the other arguments match the accepted call.
    EXPECT_EQ(orch_cmd_attack_schedule_f0231_reaction_compat(&w, g.g0, &creature, kEast, 2), 0);
    EXPECT_EQ(w.timeline.count, 0u);
    // The event fires one tick after 300, on the group's square, and names the group by index in
    // w6.
    ASSERT_EQ(orch_cmd_attack_schedule_f0231_reaction_compat(&w, g.g0, &creature, kSouth, 2), 1);
    ASSERT_EQ(w.timeline.count, 1u);
    const Tk1TimelineEvent &e = w.timeline.events[0];
    EXPECT_EQ(e.kind, 19);
    EXPECT_EQ(e.fire_tick, 301u);
    EXPECT_EQ(e.x, StandardDungeon::kGroup0X);
    EXPECT_EQ(e.y, StandardDungeon::kGroup0Y);
    EXPECT_EQ(e.w6, g.g0);
    EXPECT_EQ(e.w8, 31);
    EXPECT_EQ(e.w5 | e.w7 | e.w9 | e.w10, 0);
}

TEST(Tk1AttackCommand, ExplosionWithAndWithoutExplosionRecords) {
    for (bool records : {true, false}) {
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        Tk1DungeonThings &t = *w.dungeon_things;
        const int32_t count = t.explosion_count;
        // A count of zero makes the world look as if it had no explosion records. The explosion
        // must still get a live slot and its timeline event; the only difference is that the first
        // record's link is not set.
        if (!records) t.explosion_count = 0;
        Tk1ExplosionRequest smoke{};
        smoke.type = 40;
        smoke.power = 110;
        smoke.map = 0;
        smoke.x = StandardDungeon::kGroup0X;
        smoke.y = StandardDungeon::kGroup0Y;
        smoke.cell = 255;
        smoke.centred = 1;
        smoke.start_tick = w.tick;
        EXPECT_EQ(orch_create_explosion_with_fallback_compat(&w, &smoke, 0), 1) << records;
        int live = 0;
        for (const Tk1Explosion &e : w.explosions.slots) live += e.live ? 1 : 0;
        EXPECT_EQ(live, 1) << records;
        ASSERT_EQ(w.timeline.count, 1u) << records;
        EXPECT_EQ(w.timeline.events[0].kind, 4);
        EXPECT_EQ(t.explosions[0].link != TK1_THING_NONE, records) << records;
        // Restores the count before tw is destroyed at the end of the pass.
        t.explosion_count = count;
    }
}

TEST(Tk1AttackCommand, CarriedPossessionsFallOnTheSquare) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int g1 = tk1_thing_index(tw.s.group1);
    Tk1ThingGroup &group = w.dungeon_things->groups[g1];
    ASSERT_EQ(group.possessions, tw.s.carried_weapon);
    // A creature that keeps no fixed possessions (no attribute 0x0200): its
    // carried things still fall with their sound.
    for (int type = 0; type < 27; ++type) {
        Tk1CreatureInfo info{};
        if (F0890d_ORCH_GetCreatureInfoPc34Compat(type, &info) && !(info.attributes & 0x0200)) {
            group.creature_type = (uint8_t)type;
            break;
        }
    }
    ASSERT_NE(group.creature_type, 12);
    // Starts at 9 because the expected sound is 0; an untouched zero would pass unnoticed.
    int32_t sound = 9;
    EXPECT_EQ(orch_drop_group_slot_possessions_compat(&w, &group, 1, StandardDungeon::kGroup1X,
                                                      StandardDungeon::kGroup1Y, &sound),
              1);
    EXPECT_TRUE(on_square(w, 1, StandardDungeon::kGroup1X, StandardDungeon::kGroup1Y,
                          tw.s.carried_weapon));
    // A weapon among them: the metallic thud, whatever the creature.
    EXPECT_EQ(sound, 0);
    EXPECT_EQ(group.possessions, TK1_THING_END_OF_LIST);
    // The second word of the raw record is the possessions list. It must end like the decoded one,
    // or the weapon would still be listed under the group as well as lying on the square.
    const uint8_t *raw = raw_group(*w.dungeon_things, g1);
    EXPECT_EQ(raw[2] | raw[3] << 8, TK1_THING_END_OF_LIST);
    // Nothing left to drop.
    EXPECT_EQ(orch_drop_group_slot_possessions_compat(&w, &group, 1, StandardDungeon::kGroup1X,
                                                      StandardDungeon::kGroup1Y, &sound),
              0);
    EXPECT_EQ(sound, -1);
}

TEST(Tk1AttackCommand, RemovingAnActiveGroupClosesUpTheTables) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int g0 = tk1_thing_index(tw.s.group0), g1 = tk1_thing_index(tw.s.group1);
    ASSERT_EQ(orch_add_generated_group_active_state_compat(&w, g0, &w.dungeon_things->groups[g0], 0,
                                                           4, 2, 128),
              1);
    // Added second, so it takes entry 1. Position 2, 2 on map 0 is not the square where the
    // fixture puts this group; only the tables are under test.
    ASSERT_EQ(orch_add_generated_group_active_state_compat(&w, g1, &w.dungeon_things->groups[g1], 0,
                                                           2, 2, 128),
              1);
    ASSERT_EQ(w.creature_ai_count, 2u);
    // Copies, not references: removal moves entry 1 into entry 0 and resets entry 1, so the old
    // contents must be saved first.
    const Tk1CreatureAiState second = w.creature_ai[1];
    const uint16_t second_slot = w.group_state.slot_table[1];
    EXPECT_EQ(orch_remove_active_group_state_compat(&w, g0), 1);
    EXPECT_EQ(w.creature_ai_count, 1u);
    EXPECT_EQ(std::memcmp(&w.creature_ai[0], &second, sizeof second), 0);
    // The active entries and the group state tables run in parallel by index, so each has to close
    // up by the same one place.
    EXPECT_EQ(w.group_state.records[0].group_index, g1);
    EXPECT_EQ(w.group_state.slot_table[0], second_slot);
    EXPECT_EQ(w.group_state.second[0], 2);
    EXPECT_EQ(w.creature_ai[1].words[TK1_AI_WORD_GROUP_INDEX], -1);
    // The vacated last place is reset in each table: -1 for the group index, 0xFFFF for the slot,
    // 0 for in use.
    EXPECT_EQ(w.group_state.slot_table[1], 0xFFFF);
    EXPECT_EQ(w.group_state.records[1].in_use, 0);
    // The group is no longer active, so removing it again changes nothing and returns 0.
    EXPECT_EQ(orch_remove_active_group_state_compat(&w, g0), 0);
}

}  // namespace
