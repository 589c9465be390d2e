/*
 * Checks the stored state of active creature groups, from setting it up and filling it from saved
 * data to changing, animating and releasing it. Fixture lends a loaded dungeon to a fresh world,
 * and saved() makes a valid saved group that most world tests hand over first, since the later
 * calls need an active group. Other tests work on plain views and records without a world. Where
 * random numbers matter, a test replays the draws from the same seed, which fixes their order and
 * number.
 */
#include "tk1/world/tk1_group_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::LoadedDungeon;
using gktest::StandardDungeon;

// A world on the standard fixture (borrowed dungeon), current map 0.
struct Fixture {
    // The order of the members matters. The dungeon is loaded from s.builder, so s comes first,
    // and members are destroyed in reverse, so the world goes before the dungeon it points into.
    StandardDungeon s = gktest::make_standard_dungeon();
    LoadedDungeon d{s.builder};
    std::unique_ptr<Tk1World, void (*)(Tk1World *)> world{F0880_WORLD_AllocDefault_Compat(),
                                                          [](Tk1World *w) {
                                                              // The contents are released first and the block
                                                              // itself after that; the other way round, the first
                                                              // call would work on freed memory.
                                                              F0883_WORLD_Free_Compat(w);
                                                              std::free(w);
                                                          }};
    Fixture() {
        F0881_WORLD_InitDefault_Compat(world.get(), 1);
        world->dungeon_header = &d.h;
        world->dungeon_things = &d.t;
    }
    Tk1World &w() { return *world; }
};

// Nearly every field gets a different value, so a test can tell which saved field ended up where.
// The directions 0x1B give creatures 0 to 3 the directions 3, 2, 1 and 0.
Tk1SavedActiveGroup saved(int group_index) {
    Tk1SavedActiveGroup g{};
    g.group_thing = tk1_thing_make(TK1_THING_GROUP, group_index);
    g.cells = 0xE4;
    g.directions = 0x1B;
    g.words[0] = 300;  // word 3: only its low byte reaches the group record
    g.words[1] = 4;
    g.words[2] = 5;
    g.words[3] = 6;
    g.position[0] = 4;
    g.position[1] = 2;
    g.byte_tables[0] = 9;
    g.byte_tables[1] = 10;
    g.aspect = 0x11223344;
    return g;
}

TEST(Tk1GroupState, InitialisationFreesTheFirst110States) {
    Fixture f;
    // All 128 states are marked with 7, so the test can see where clearing stops: states 0 to 109
    // become -1 and the last 18 keep the mark.
    for (Tk1CreatureAiState &s : f.w().creature_ai) s.words[TK1_AI_WORD_GROUP_INDEX] = 7;
    f.w().creature_ai_count = 12;
    // This table is cleared to its very last entry, while `third` keeps what lies at index 110.
    // The two limits differ and should not be merged.
    f.w().group_state.records[127].in_use = 1;
    f.w().group_state.third[110] = 3;
    Tk1V1GroupStateReceipt r;
    ASSERT_EQ(tk1_v1_group_state_initialize_f0196_pc34(&f.w(), &r), 1);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(f.w().creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX], i < 110 ? -1 : 7) << i;
    EXPECT_EQ(f.w().creature_ai_count, 0u);
    EXPECT_EQ(f.w().group_state.records[127].in_use, 0);
    EXPECT_EQ(f.w().group_state.third[110], 3);
    EXPECT_EQ(r.values[1], 110);
    // The receipt's hash has this value when no group has gone into it. The hand-off test expects
    // a different one after a group has been stored.
    EXPECT_EQ((uint32_t)r.values[2], 0x811C9DC5u);
    EXPECT_EQ(tk1_v1_group_state_initialize_f0196_pc34(nullptr, &r), 0);
}

TEST(Tk1GroupState, SaveHandOff) {
    Fixture f;
    f.w().current_map = 0;
    const Tk1SavedActiveGroup g = saved(0);  // group 0: creature type 9
    Tk1V1GroupStateReceipt r;
    ASSERT_EQ(tk1_v1_group_state_apply_save_handoff_pc34(&f.w(), &g, 1, 20, &r), 1);
    const Tk1CreatureAiState &s = f.w().creature_ai[0];
    EXPECT_EQ(s.words[0], 1);
    EXPECT_EQ(s.words[1], 9);
    EXPECT_EQ(s.words[3], 4);
    EXPECT_EQ(s.words[4], 2);
    EXPECT_EQ(s.words[5], 0xE4);
    // The state keeps creature 0's direction alone, 0x1B & 3 = 3, while group_state.directions
    // below keeps the whole byte.
    EXPECT_EQ(s.words[6], 0x1B & 3);
    EXPECT_EQ(s.words[7], -1);
    EXPECT_EQ(s.words[8], 5);
    EXPECT_EQ(s.words[10], 300);
    EXPECT_EQ(s.words[TK1_AI_WORD_GROUP_INDEX], 0);
    // The lowest byte of the aspect 0x11223344 belongs to creature 0.
    EXPECT_EQ(s.bytes[0], 0x44);
    EXPECT_EQ(f.w().creature_ai[1].words[TK1_AI_WORD_GROUP_INDEX], -1);
    EXPECT_EQ(f.w().group_state.directions[0], 0x1B);
    EXPECT_EQ(f.w().group_state.third[0], 10);
    // Two different counts: 1 is the number of groups handed over, 20 the capacity passed with
    // them.
    EXPECT_EQ(f.w().creature_ai_count, 1u);
    EXPECT_EQ(f.w().group_state.active_count, 20u);
    EXPECT_EQ(f.w().group_state.records[0].in_use, 1);
    // 300 doesn't fit in a byte, so the record keeps 300 & 0xFF = 44, while words[10] of the state
    // holds the full 300.
    EXPECT_EQ(f.w().group_state.records[0].bytes[2], 300 & 0xFF);
    EXPECT_EQ(r.values[0], 1);
    EXPECT_NE(r.values[2], (int32_t)0x811C9DC5u);
    // A plain record index is taken as it stands.
    Tk1SavedActiveGroup plain = saved(1);
    plain.group_thing = 1;
    ASSERT_EQ(tk1_v1_group_state_apply_save_handoff_pc34(&f.w(), &plain, 1, 1, &r), 1);
    // Type 12 belongs to group 1, so the bare index found the right record. The new hand-off also
    // replaces what was in slot 0 instead of adding to it.
    EXPECT_EQ(f.w().creature_ai[0].words[1], 12);
}

TEST(Tk1GroupState, RefusedHandOffsLeaveTheWorldByteIdentical) {
    Fixture f;
    std::vector<Tk1SavedActiveGroup> many(111, saved(0));
    struct Case {
        const char *what;
        // The cases without a spoil function fail on their numbers alone. In the others the second
        // of two groups is bad and the first is good, so all groups must be checked before the
        // first write, or the world would be left half changed.
        int count, capacity;
        void (*spoil)(Tk1SavedActiveGroup &);
    } cases[] = {
        {"111 groups", 111, 111, nullptr},
        {"capacity above 110", 1, 111, nullptr},
        {"count above capacity", 3, 2, nullptr},
        {"negative count", -1, 5, nullptr},
        {"cells 256", 2, 5, [](Tk1SavedActiveGroup &g) { g.cells = 256; }},
        {"cells -1", 2, 5, [](Tk1SavedActiveGroup &g) { g.cells = -1; }},
        {"negative position", 2, 5, [](Tk1SavedActiveGroup &g) { g.position[1] = -3; }},
        {"negative table word", 2, 5, [](Tk1SavedActiveGroup &g) { g.byte_tables[0] = -1; }},
        {"group beyond the count", 2, 5,
         [](Tk1SavedActiveGroup &g) { g.group_thing = tk1_thing_make(TK1_THING_GROUP, 9); }},
        {"negative record index", 2, 5, [](Tk1SavedActiveGroup &g) { g.group_thing = -2; }},
    };
    const auto before = std::make_unique<Tk1World>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so a field spoiled earlier can't be what makes a
        // later case fail.
        std::vector<Tk1SavedActiveGroup> groups = many;
        if (c.spoil) c.spoil(groups[1]);
        // A plain byte copy also takes in padding, so the memcmp below can't fail because of bytes
        // that no field owns.
        std::memcpy(before.get(), f.world.get(), sizeof(Tk1World));
        EXPECT_EQ(tk1_v1_group_state_apply_save_handoff_pc34(&f.w(), groups.data(), c.count,
                                                             c.capacity, nullptr),
                  0);
        EXPECT_EQ(std::memcmp(before.get(), f.world.get(), sizeof(Tk1World)), 0);
    }
}

TEST(Tk1GroupState, WritingCellsAndDirections) {
    Fixture f;
    Tk1SavedActiveGroup g = saved(0);
    ASSERT_EQ(tk1_v1_group_state_apply_save_handoff_pc34(&f.w(), &g, 1, 1, nullptr), 1);
    ASSERT_EQ(tk1_v1_group_state_write_f0146_f0148_pc34(&f.w(), 0, 0, 0x12, 0x99, nullptr), 1);
    // For an active group the new values go into its state, with the directions also copied to
    // group_state. They reach the group record when the group is removed.
    EXPECT_EQ(f.w().creature_ai[0].words[TK1_AI_WORD_CELLS], 0x12);
    EXPECT_EQ(f.w().creature_ai[0].words[TK1_AI_WORD_DIRECTIONS], 0x99);
    EXPECT_EQ(f.w().group_state.directions[0], 0x99);
    EXPECT_EQ(tk1_v1_group_state_write_f0146_f0148_pc34(&f.w(), 0, 1, 0, 0, nullptr), 0);  // inactive
    // Cells have to fit in one byte, so 256 is refused.
    EXPECT_EQ(tk1_v1_group_state_write_f0146_f0148_pc34(&f.w(), 0, 0, 256, 0, nullptr), 0);
    // Group 1 lives on map 1: its own records change, the direction's low bits only.
    ASSERT_EQ(tk1_v1_group_state_write_f0146_f0148_pc34(&f.w(), 1, 1, 0x4B, 0x0E, nullptr), 1);
    EXPECT_EQ(f.d.t.groups[1].cells, 0x4B);
    // The record has room for one direction of two bits: 0x0E & 3 = 2. The raw copy changes too,
    // at byte 5 of the second 16-byte record.
    EXPECT_EQ(f.d.t.groups[1].direction, 2);
    EXPECT_EQ(f.d.t.raw[TK1_THING_GROUP][16 + 5], 0x4B);
}

TEST(Tk1GroupState, AspectUpdateOfAWholeGroupRunsFromTheHighest) {
    Tk1V1ActiveGroupView v{};
    v.group_index = 0;
    // 0x80 marks a creature as attacking. The call passes 0 for attacking, so the bit has to be
    // gone from all three aspects afterwards.
    v.aspects[0] = v.aspects[1] = v.aspects[2] = 0x80;
    Tk1ThingGroup g{};
    g.count_field = 2;
    g.creature_type = 4;
    Tk1CreatureInfo info{};
    info.graphic_info = (2u << 12) | 0x04;  // an x range of 2, random flips
    // The second-lowest hex digit, 5, is the delay for creatures that aren't attacking. The attack
    // test below uses the next digit up, 7.
    info.animation_ticks = 0x0350;
    uint32_t gen = 1234;
    Tk1V1AspectUpdatePlan p;
    ASSERT_EQ(F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(&v, &g, &info, -1, 0, 1000, &gen,
                                                                 &p),
              1);
    EXPECT_EQ(p.first_index, 2);
    EXPECT_EQ(p.lowest_index, 0);
    EXPECT_EQ(p.updated, 3);
    // Replay the draws in the order 2, 1, 0: offset, its sign, the flip.
    uint32_t replay = 1234;
    int32_t expected[3];
    // The loop must run downwards, because another order would give the same draws to different
    // creatures. A negative offset is kept in three bits: -1 becomes (-1) & 7 = 7.
    for (int i = 2; i >= 0; --i) {
        const int v0 = F0732_COMBAT_RngRandom_Compat(&replay, 2);
        int32_t a = F0732_COMBAT_RngRandom_Compat(&replay, 2) == 0 ? v0 : (-v0) & 7;
        if (F0732_COMBAT_RngRandom_Compat(&replay, 2) == 1) a |= 0x40;
        expected[i] = a;  // bit 7 cleared: not attacking
    }
    // One draw for the whole group follows the nine for its creatures, so the next update is at
    // 1005 or 1006.
    const uint32_t next = 1000 + 5 + (uint32_t)F0732_COMBAT_RngRandom_Compat(&replay, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v.aspects[i], expected[i]) << i;
    EXPECT_EQ(p.next_update_tick, next);
    // Equal states prove that exactly these ten draws were made, none left out and none added.
    EXPECT_EQ(gen, replay);
    EXPECT_EQ(v.aspects[3], 0);
    // count_field 2 means creatures 0 to 2, so asking for creature 3 is refused.
    EXPECT_EQ(F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(&v, &g, &info, 3, 0, 0, &gen, &p),
              0);
}

TEST(Tk1GroupState, AttackingFlipsAndSounds) {
    Tk1ThingGroup g{};
    g.creature_type = 18;
    Tk1CreatureInfo info{};
    info.graphic_info = 0x200;
    info.animation_ticks = 0x0700;
    // Already attacking, type 18: a draw of 1 toggles the flip with sound 13.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        Tk1V1ActiveGroupView v{};
        v.aspects[0] = 0x80;
        uint32_t gen = seed, replay = seed;
        const int draw = F0732_COMBAT_RngRandom_Compat(&replay, 2);
        Tk1V1AspectUpdatePlan p;
        ASSERT_EQ(F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(&v, &g, &info, 0, 1, 10, &gen,
                                                                     &p),
                  1);
        // Bit 0x40 is the flip: 0x80 | 0x40 = 0xC0. A draw of 0 leaves the aspect alone and adds
        // no sound, so the sound count equals the draw.
        EXPECT_EQ(v.aspects[0], draw == 1 ? 0xC0 : 0x80);
        EXPECT_EQ(p.sound_count, draw);
        if (draw) {
            EXPECT_EQ(p.sounds[0], 13);
        }
        // The attack delay of 7 is added to tick 10, so 17 is the earliest next update.
        EXPECT_GE(p.next_update_tick, 17u);
    }
    // Without graphic bit 9 an attacker never flips.
    info.graphic_info = 0;
    Tk1V1ActiveGroupView v{};
    // Starts flipped and not attacking. The result 0x80 shows that the attack bit is set and the
    // old flip is dropped.
    v.aspects[0] = 0x40;
    uint32_t gen = 3;
    Tk1V1AspectUpdatePlan p;
    F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(&v, &g, &info, 0, 1, 10, &gen, &p);
    EXPECT_EQ(v.aspects[0], 0x80);
}

TEST(Tk1GroupState, WanderingAddingAndRemoving) {
    Tk1TimelineEvent e;
    Tk1V1GroupStateReceipt r;
    ASSERT_EQ(F0180_TK1_GROUP_StartWandering_Compat(3, 0, 1, 4, 5, 100, 10, &e, &r), 1);
    EXPECT_EQ(e.kind, 19);
    EXPECT_EQ(e.fire_tick, 101u);
    EXPECT_EQ(e.w6, 3);
    EXPECT_EQ(e.w8, 37);
    EXPECT_EQ(e.w10, 245 | 0x500);
    // The last argument was 10 here; 256 for the same argument is refused by the next call.
    EXPECT_EQ(F0180_TK1_GROUP_StartWandering_Compat(3, 0, 1, 4, 5, 100, 256, &e, &r), 0);

    Tk1V1ActiveGroupView views[2];
    int32_t count = 0;
    Tk1ThingGroup groups[2]{};
    groups[1].count_field = 2;
    groups[1].direction = 3;
    groups[1].cells = 0x24;
    groups[1].behaviour = 6;
    ASSERT_EQ(F0183_TK1_GROUP_AddActiveGroup_Compat(views, 2, &count, &groups[1], 1, 4, 5, 100, &r),
              1);
    EXPECT_EQ(count, 1);
    // Three creatures each take the group's direction 3 in two bits: 3 | 3 << 2 | 3 << 4 = 0x3F.
    // The fourth place stays 0.
    EXPECT_EQ(views[0].directions, 0x3F);  // three creatures facing west
    // The tick is kept as one byte, so 100 - 127 = -27 wraps to 229.
    EXPECT_EQ(views[0].last_move_tick, (100 - 127) & 255);
    EXPECT_EQ(views[0].home_x, 4);
    ASSERT_EQ(F0183_TK1_GROUP_AddActiveGroup_Compat(views, 2, &count, &groups[0], 0, 1, 1, 0, &r),
              1);
    EXPECT_EQ(F0183_TK1_GROUP_AddActiveGroup_Compat(views, 2, &count, &groups[0], 0, 1, 1, 0, &r),
              0);  // full

    // The view is changed after it was added, to show that removal writes the view's values back
    // to the record. From 0x3D the record keeps creature 0's direction, 0x3D & 3 = 1.
    views[0].cells = 0x81;
    views[0].directions = 0x3D;
    ASSERT_EQ(F0184_TK1_GROUP_RemoveActiveGroup_Compat(&views[0], groups, 2, &r), 1);
    EXPECT_EQ(groups[1].cells, 0x81);
    EXPECT_EQ(groups[1].direction, 1);
    EXPECT_EQ(groups[1].behaviour, 0);
    EXPECT_EQ(r.values[3], 1);  // reset
    // -1 marks the view as empty, which is what makes a second removal fail instead of writing to
    // the record again.
    EXPECT_EQ(views[0].group_index, -1);
    EXPECT_EQ(F0184_TK1_GROUP_RemoveActiveGroup_Compat(&views[0], groups, 2, &r), 0);
}

TEST(Tk1GroupState, StoppingAnAttackDeletesOnlyItsReactionEvents) {
    Fixture f;
    Tk1SavedActiveGroup g = saved(0);
    ASSERT_EQ(tk1_v1_group_state_apply_save_handoff_pc34(&f.w(), &g, 1, 1, nullptr), 1);
    f.w().creature_ai[0].bytes[1] = 0x85;
    const int gx = StandardDungeon::kGroup0X, gy = StandardDungeon::kGroup0Y;
    // Events to be deleted have kind 19, the group's square and a code from 29 to 41. Each one
    // that is kept misses a single condition: code 28 or 42, kind 2, or another square.
    struct Ev {
        int kind, x, w8;
        bool kept;
    } events[] = {
        {19, gx, 29, false}, {19, gx, 28, true}, {2, gx, 30, true},
        {19, gx, 41, false}, {19, 1, 37, true},  {19, gx, 42, true},
    };
    Tk1Timeline &tl = f.w().timeline;
    for (const Ev &e : events)
        tl.events[tl.count++] = {e.kind, 5 + tl.count, 0, e.x, gy, 0, 0, 0, e.w8, 0, 0};
    Tk1V1GroupStateReceipt r;
    ASSERT_EQ(tk1_v1_group_stop_attacking_f0182_pc34(&f.w(), 0, 0, gx, gy, &r), 1);
    EXPECT_EQ(r.values[6], 2);
    ASSERT_EQ(tl.count, 4u);
    int k = 0;
    // The survivors close the gaps and keep their order, so they are compared one after the other
    // with the kept entries of the list.
    for (const Ev &e : events) {
        if (!e.kept) continue;
        EXPECT_EQ(tl.events[k].w8, e.w8);
        EXPECT_EQ(tl.events[k].kind, e.kind);
        ++k;
    }
    EXPECT_EQ(tl.events[4].kind, 0);  // freed slots are cleared
    // Stopping clears the attack bit 0x80 and leaves the other bits: 0x85 becomes 0x05.
    EXPECT_EQ(f.w().creature_ai[0].bytes[1], 0x05);
    EXPECT_EQ(tk1_v1_group_stop_attacking_f0182_pc34(&f.w(), 1, 0, gx, gy, &r), 0);
    EXPECT_EQ(tk1_v1_group_stop_attacking_f0182_pc34(&f.w(), 0, 0, 6, gy, &r), 0);
}

TEST(Tk1GroupState, DistanceAndObjectQueries) {
    Fixture f;
    StandardDungeon &s = f.s;
    // A junk of kind 7 in cell 2 next to the start.
    const uint16_t junk = s.builder.add_junk({.type = 7});
    s.builder.place(junk, 0, 1, 2, 2);
    // The junk was added to the builder after the fixture had loaded its dungeon, so a second one
    // is loaded and the world is pointed at it.
    LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    f.w().dungeon_header = &d.h;
    f.w().dungeon_things = &d.t;
    Tk1V1GroupStateReceipt r;
    ASSERT_EQ(tk1_v1_group_square_distance_f0226_pc34(&f.w(), 0, 1, 1, 4, 3, &r), 1);
    // The distance is the sum of both differences: |1 - 4| + |1 - 3| = 3 + 2 = 5.
    EXPECT_EQ(r.values[3], 5);
    EXPECT_EQ(tk1_v1_group_square_distance_f0226_pc34(&f.w(), 0, 1, 1, 6, 3, &r), 0);

    // A cell of -1 matches whatever cell the object is in. The last two cases fail on the cell and
    // on the kind.
    struct Case {
        int cell, kind;
        bool found;
    } cases[] = {{2, 7, true}, {-1, 7, true}, {1, 7, false}, {2, 8, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        ASSERT_EQ(tk1_v1_sensor_get_object_of_type_f0273_pc34(&f.w(), 0, 1, 2, c.cell, c.kind, &r),
                  1);
        // A thing carries its cell in the top two bits, so cell 2 adds 2 << 14 = 0x8000. Finding
        // nothing still counts as success; 0xFFFF is the answer then.
        EXPECT_EQ(r.values[5], c.found ? (junk | 0x8000) : 0xFFFF);
    }
    EXPECT_EQ(tk1_v1_sensor_get_object_of_type_f0273_pc34(&f.w(), 0, 1, 1, -1, 7, &r), 0);
    // Cells run from 0 to 3, so 4 is bad input and gives 0, unlike a search that finds nothing.
    EXPECT_EQ(tk1_v1_sensor_get_object_of_type_f0273_pc34(&f.w(), 0, 1, 2, 4, 7, &r), 0);
}

TEST(Tk1GroupState, LineOfSightAdmissionNeverMovesTheGenerator) {
    Fixture f;
    const int gx = StandardDungeon::kGroup0X, gy = StandardDungeon::kGroup0Y;
    Tk1CreatureAiState ai{};
    ai.words[TK1_AI_WORD_MAP] = 0;
    ai.words[TK1_AI_WORD_X] = gx;
    ai.words[TK1_AI_WORD_Y] = gy;
    ai.words[TK1_AI_WORD_CELLS] = 255;
    ai.words[TK1_AI_WORD_DIRECTIONS] = 2;  // the group faces south
    ai.words[TK1_AI_WORD_GROUP_INDEX] = 0;
    Tk1TimelineEvent e = {19, 50, 0, gx, gy, 0, 0, 0, 37, 0, 0};
    const uint32_t world_state = 0xDEADBEEF;
    f.w().random_state = world_state;
    Tk1V1LosAdmissionInput in = {&f.d.t, 0, &ai, 2, &e, 0, 1, 1, &f.w().random_state};
    Tk1V1LosAdmissionReceipt r;
    ASSERT_EQ(tk1_v1_group_los_direction_admit_f0227_f0228_pc34(&in, &r), 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.primary == 0 || r.primary == 3, true);  // north or west of the group
    // The two hashes differ because numbers were drawn, yet the world's state is the same as
    // before. The draws were made on a copy, so asking the question doesn't change later random
    // results.
    EXPECT_NE(r.generator_hash, r.generator_after_hash);
    EXPECT_EQ(f.w().random_state, world_state);
    // A wrong direction, event or map refuses, and still draws nothing.
    Tk1V1LosAdmissionInput wrong[3] = {in, in, in};
    wrong[0].direction = 1;
    Tk1TimelineEvent other = e;
    other.w6 = 1;
    wrong[1].event = &other;
    wrong[2].map = 1;
    for (const Tk1V1LosAdmissionInput &w : wrong) {
        // A refusal isn't a failed call: the function still returns 1, and the answer is in
        // r.admitted. Callers have to read both.
        ASSERT_EQ(tk1_v1_group_los_direction_admit_f0227_f0228_pc34(&w, &r), 1);
        EXPECT_EQ(r.admitted, 0);
        EXPECT_EQ(f.w().random_state, world_state);
    }
}

}  // namespace
