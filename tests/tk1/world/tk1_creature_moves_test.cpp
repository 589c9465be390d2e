/*
 * Builds small dungeon worlds and checks what creature turns, attacks, sounds, missiles and steps
 * leave behind in them. Scene stands one active group two squares from the party for the reaction
 * calls, while StepScene stands one beside a square that may hold flying projectiles. The tests
 * call the world functions directly and then compare the places that must agree: the view, the AI
 * state, the decoded group, its raw record, the timeline, the emissions and the receipts. Several
 * tests also force a refusal, with a full timeline or a used-up projectile record, and expect the
 * state they compare to be as it was before the call.
 */
#include "tk1/world/tk1_creature_moves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/test_world.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/world/tk1_runtime_receipts.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

constexpr int kX = 3, kY = 3;  // a bare corridor square of map 0

// Searches the 27 creature types for the first whose low two attribute bits equal size. Types with
// movement_ticks of 255 are passed over, so 255 - movement_ticks, which the tests expect in an
// event's w10, is never 0. The result is -1 when nothing matches, and callers must check it before
// building a Scene.
int creature_type_of_size(int size) {
    Tk1CreatureInfo info{};
    for (int type = 0; type < 27; ++type)
        if (F0890d_ORCH_GetCreatureInfoPc34Compat(type, &info) && (int)(info.attributes & 3) == size &&
            info.movement_ticks < 255)
            return type;
    return -1;
}

// One active group on (3,3) of map 0; the party north of it, two squares
// away.
struct Scene {
    // The dungeon builder must be filled before tw is made from it, so the group is added first
    // and the world constructed afterwards in the constructor body.
    StandardDungeon s = gktest::make_standard_dungeon();
    std::unique_ptr<TestWorld> tw;
    uint16_t thing = 0;
    int g = -1;
    Tk1V1ActiveGroupView view{};

    Scene(int type, int count, uint8_t cells) {
        gktest::GroupFields f{};
        f.creature_type = type;
        f.cells = cells;
        for (int k = 0; k < count; ++k) f.health[k] = 100;
        // The field holds the highest creature index and not the number of creatures: a group of 4
        // stores 3. context() passes the same value on as highest_creature.
        f.count_field = count - 1;
        thing = s.builder.place(s.builder.add_group(f), 0, kX, kY);
        tw = std::make_unique<TestWorld>(s.builder);
        g = tk1_thing_index(thing);
        Tk1World &wr = w();
        wr.tick = 700;
        wr.party.x = kX;
        wr.party.y = 1;
        if (orch_add_generated_group_active_state_compat(&wr, g, &group(), 0, kX, kY, 128) != 1)
            g = -1;
        view.group_index = g;
        view.cells = cells;
        view.directions = 0;  // every creature facing north
        // The AI word and the decoded group start from the same north as the view, so a nonzero
        // direction found later in any of them proves that a turn was written there.
        active()->words[TK1_AI_WORD_DIRECTIONS] = 0;
        group().direction = 0;
    }
    bool ok() const { return tw->ok() == 1 && g >= 0; }
    Tk1World &w() { return tw->w(); }
    Tk1ThingGroup &group() { return w().dungeon_things->groups[g]; }
    // Slot 0 is right because the Scene activates a single group in a fresh world. The tests pass
    // the same 0 wherever a call takes a slot number.
    Tk1CreatureAiState *active() { return &w().creature_ai[0]; }
    // Builds a reaction event (kind 19) of this group on its own square, due at the world's
    // starting tick of 700. Codes 38 to 41 name one creature of the group as code - 38, so 39
    // means creature 1; 31 and 37 are used for the group as a whole.
    Tk1TimelineEvent reaction(int32_t code) {
        Tk1TimelineEvent e{};
        e.kind = 19;
        e.fire_tick = 700;
        e.map = 0;
        e.x = kX;
        e.y = kY;
        e.w6 = g;
        e.w7 = group().creature_type;
        e.w8 = code;
        return e;
    }
    // Gathers the behaviour inputs by hand. The party square is fixed at (3,1) and does not follow
    // a test that moves w.party, whereas creature type, highest creature and current tick are read
    // from the world at the time of the call.
    Tk1V1GroupBehaviorContext context() {
        Tk1V1GroupBehaviorContext c{};
        c.group_x = kX;
        c.group_y = kY;
        c.party_x = kX;
        c.party_y = 1;
        c.primary_direction = 0;
        c.secondary_direction = 0;
        c.creature_type = group().creature_type;
        F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w(), c.creature_type, &c.creature);
        c.creature_size = (int32_t)(c.creature.attributes & 3);
        c.highest_creature = group().count_field;
        c.movement_ticks = (int32_t)c.creature.movement_ticks;
        c.reaction_ticks = 5;
        c.current_tick = w().tick;
        return c;
    }
};

// Fills the timeline to capacity with events of kind 30 far in the future, so that the next
// schedule must fail. ASSERT_EQ needs a void function, and on failure it returns from this helper
// only, which also keeps the loop from running forever when nothing more can be scheduled.
void fill_timeline(Tk1World &w) {
    Tk1TimelineEvent filler{};
    filler.kind = 30;
    filler.fire_tick = 100000;
    while (w.timeline.count < kTk1TimelineCapacity)
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &filler), 1);
}

TEST(Tk1CreatureMoves, GuardedTurnsOfOneSlotHappenOncePerTick) {
    const int half = creature_type_of_size(1);
    ASSERT_GE(half, 0);
    // Cells take two bits for each creature, lowest bits first: creature 0 stands in cell 0 and
    // creature 1 in cell 1, which packs to 0x04.
    Scene sc(half, 2, 0x00 | 0x01 << 2);
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    // The last argument switches on the guard that allows one turn per tick. It is 1 here and in
    // the refused call below; the call that passes 0 succeeds within the same tick.
    ASSERT_EQ(orch_apply_f0205_active_creature_direction_compat(&w, sc.active(), &sc.group(),
                                                                &sc.view, 1, 0, 1),
              1);
    const int32_t after_first = sc.view.directions;
    EXPECT_NE(after_first & 3, 0);
    EXPECT_EQ(sc.active()->words[TK1_AI_WORD_DIRECTIONS], after_first & 0xFF);
    EXPECT_EQ(sc.group().direction, after_first & 3);
    // A group record is 16 bytes long and keeps the direction in the low two bits of byte 15, so
    // group 2 would have it at byte 2 * 16 + 15 = 47. The raw record and the decoded group must
    // change together.
    EXPECT_EQ(w.dungeon_things->raw[TK1_THING_GROUP][sc.g * 16 + 15] & 3, after_first & 3);
    // The refused turn must leave the random generator alone too, because a draw made for nothing
    // would change every random result that follows.
    const uint32_t state = w.random_state;
    EXPECT_EQ(orch_apply_f0205_active_creature_direction_compat(&w, sc.active(), &sc.group(),
                                                                &sc.view, 3, 0, 1),
              0);
    EXPECT_EQ(sc.view.directions, after_first);
    EXPECT_EQ(w.random_state, state);
    // The next tick, or a whole-square creature, turns again.
    EXPECT_EQ(orch_apply_f0205_active_creature_direction_compat(&w, sc.active(), &sc.group(),
                                                                &sc.view, 3, 0, 0),
              1);
    w.tick += 1;
    EXPECT_EQ(orch_apply_f0205_active_creature_direction_compat(&w, sc.active(), &sc.group(),
                                                                &sc.view, 2, 0, 1),
              1);
    // The guard works by remembering the tick of the last turn, so a successful guarded turn has
    // to move memo_tick on to the current tick.
    EXPECT_EQ(w.group_state.memo_tick, w.tick);
}

TEST(Tk1CreatureMoves, TurnWithRetryCommitsOnlyWithItsEvent) {
    const int whole = creature_type_of_size(0);
    ASSERT_GE(whole, 0);
    Scene sc(whole, 2, 0x00 | 0x01 << 2);
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    // Code 39 is creature 1, the same creature that the calls below pass as index 1 after slot 0;
    // the 2 that follows is the wanted direction, south.
    const Tk1TimelineEvent e = sc.reaction(39);

    // A full timeline: nothing changes, not even the generator.
    fill_timeline(w);
    const uint32_t state = w.random_state;
    // A copy of the whole view lets memcmp catch a change in any of its fields and not just in the
    // directions.
    const Tk1V1ActiveGroupView before = sc.view;
    const uint8_t stored_direction = w.dungeon_things->raw[TK1_THING_GROUP][sc.g * 16 + 15];
    EXPECT_EQ(orch_apply_f0205_creature_turn_retry_compat(&w, &e, sc.active(), &sc.group(),
                                                          &sc.view, 0, 1, 2, 0),
              0);
    EXPECT_EQ(w.random_state, state);
    EXPECT_EQ(std::memcmp(&sc.view, &before, sizeof before), 0);
    EXPECT_EQ(sc.group().direction, 0);
    EXPECT_EQ(w.dungeon_things->raw[TK1_THING_GROUP][sc.g * 16 + 15], stored_direction);

    // Emptying the timeline by hand makes room again, and the retry event then lands in events[0],
    // where the checks below look for it.
    w.timeline.count = 0;
    std::memset(w.timeline.events, 0, sizeof w.timeline.events);
    ASSERT_EQ(orch_apply_f0205_creature_turn_retry_compat(&w, &e, sc.active(), &sc.group(),
                                                          &sc.view, 0, 1, 2, 0),
              1);
    ASSERT_EQ(w.timeline.count, 1u);
    // The retry comes two ticks after 700 with the same code 39, so the same creature gets another
    // chance to finish its turn.
    EXPECT_EQ(w.timeline.events[0].fire_tick, 702u);
    EXPECT_EQ(w.timeline.events[0].w8, 39);
    // Creature 1 has bits 2 and 3 of the packed directions. They were 0 for north, so a nonzero
    // value means that it turned.
    EXPECT_NE((sc.view.directions >> 2) & 3, 0);
    // The slot in group_state keeps the packed directions of the whole group, while the AI word
    // keeps only the two bits of creature 0.
    EXPECT_EQ(w.group_state.directions[0], sc.view.directions & 0xFF);
    EXPECT_EQ(sc.active()->words[TK1_AI_WORD_DIRECTIONS], sc.view.directions & 3);
    EXPECT_EQ(w.dungeon_things->raw[TK1_THING_GROUP][sc.g * 16 + 15] & 3, sc.group().direction);

    // A creature already facing the way, or one beyond the group, does nothing.
    sc.view.directions = 2 << 2;
    EXPECT_EQ(orch_apply_f0205_creature_turn_retry_compat(&w, &e, sc.active(), &sc.group(),
                                                          &sc.view, 0, 1, 2, 0),
              0);
    EXPECT_EQ(orch_apply_f0205_creature_turn_retry_compat(&w, &e, sc.active(), &sc.group(),
                                                          &sc.view, 0, 2, 2, 0),
              0);
    EXPECT_EQ(w.timeline.count, 1u);
}

TEST(Tk1CreatureMoves, GroupDirectionsKeepOneDirectionInTheRecords) {
    const int whole = creature_type_of_size(0);
    ASSERT_GE(whole, 0);
    // Three creatures in cells 0, 1 and 2 pack to 0x24.
    Scene sc(whole, 3, 0x00 | 0x01 << 2 | 0x02 << 4);
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    ASSERT_EQ(orch_apply_f0206_active_group_directions_compat(&w, sc.active(), &sc.group(),
                                                              &sc.view, 0, 2, 0),
              1);
    // The first creature always turns.
    EXPECT_NE(sc.view.directions & 3, 0);
    // The group has three directions but the AI word and the group record have room for one, so
    // both take that of creature 0. The full packed byte is found only in group_state.
    EXPECT_EQ(sc.active()->words[TK1_AI_WORD_DIRECTIONS], sc.view.directions & 3);
    EXPECT_EQ(sc.group().direction, sc.view.directions & 3);
    EXPECT_EQ(w.group_state.directions[0], sc.view.directions & 0xFF);
    // Without a slot the group is refused.
    w.group_state.slot_valid[120] = 0;
    EXPECT_EQ(orch_apply_f0206_active_group_directions_compat(&w, sc.active(), &sc.group(),
                                                              &sc.view, 120, 2, 0),
              0);
}

TEST(Tk1CreatureMoves, FourCreaturesBeginningAnAttackGetOneAspectEventEach) {
    const int whole = creature_type_of_size(0);
    ASSERT_GE(whole, 0);
    // 0xE4 is 11 10 01 00 in binary, which puts creatures 0 to 3 in cells 0 to 3, one each.
    Scene sc(whole, 4, 0xE4);
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    const Tk1V1GroupBehaviorContext c = sc.context();
    // An unrelated reaction of the square stays for an event other than 31.
    Tk1TimelineEvent other = sc.reaction(37);
    other.fire_tick = 5000;
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &other), 1);
    Tk1TickResult result{};
    const Tk1TimelineEvent e = sc.reaction(37);
    ASSERT_EQ(orch_f0209_begin_attack_compat(&w, &e, &sc.group(), sc.active(), 0, &c, &sc.view,
                                             &result),
              1);
    // Four new events and the unrelated one at tick 5000, which has to survive because the event
    // handled here has code 37.
    ASSERT_EQ(w.timeline.count, 5u);
    int seen = 0;
    for (uint32_t i = 0; i < w.timeline.count; ++i) {
        const Tk1TimelineEvent &ev = w.timeline.events[i];
        if (ev.fire_tick == 5000) continue;
        EXPECT_EQ(ev.kind, 19);
        EXPECT_GE(ev.w8, 38);
        EXPECT_LE(ev.w8, 41);
        // Each creature sets its own bit: codes 38, 39, 40 and 41 give 1, 2, 4 and 8, which add up
        // to 15. Together with the count of five events this shows that no creature was left out
        // or given two.
        seen |= 1 << (ev.w8 - 38);
        // The low byte falls as the creature gets slower: with movement_ticks of 10 it is 255 - 10
        // = 245, so w10 is 0x5F5.
        EXPECT_EQ(ev.w10, 0x500 | (255 - c.movement_ticks));
        EXPECT_EQ(ev.w6, sc.g);
        EXPECT_EQ(ev.x, kX);
        EXPECT_GT(ev.fire_tick, w.tick);
    }
    EXPECT_EQ(seen, 15);
    EXPECT_EQ(sc.active()->words[TK1_AI_WORD_BEHAVIOUR], 3);
    EXPECT_EQ(sc.active()->words[7], kX);
    // Words 7 and 8 take the party's square (3,1). Both the group and the party have x 3, so it is
    // this y of 1 that tells the party's square from the group's own (3,3).
    EXPECT_EQ(sc.active()->words[8], 1);
    EXPECT_EQ(sc.group().behaviour, 6);

    // Code 31 first clears the square's reactions; a full timeline commits
    // nothing.
    Scene again(whole, 4, 0xE4);
    ASSERT_TRUE(again.ok());
    Tk1World &w2 = again.w();
    // The fillers are of kind 30 and not reactions of square (3,3), so the clearing done for code
    // 31 frees no room and the attack still cannot schedule its events.
    fill_timeline(w2);
    const uint32_t state = w2.random_state;
    const Tk1V1GroupBehaviorContext c2 = again.context();
    const Tk1TimelineEvent e31 = again.reaction(31);
    ASSERT_EQ(orch_f0209_begin_attack_compat(&w2, &e31, &again.group(), again.active(), 0, &c2,
                                             &again.view, &result),
              0);
    EXPECT_EQ(w2.random_state, state);
    EXPECT_EQ(w2.timeline.count, kTk1TimelineCapacity);
    EXPECT_EQ(again.group().behaviour, 0);
}

TEST(Tk1CreatureMoves, SoundTwentyNineIsSilentWhileThePartyRests) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1CreatureSoundList list{};
    Tk1V1AspectUpdatePlan aspect{};
    aspect.sound_count = 3;
    aspect.sounds[0] = 29;
    aspect.sounds[1] = 12;
    aspect.sounds[2] = 29;
    // Four rounds of three sounds offer 12, and the list keeps the first 8: 29, 12, 29, 29, 12,
    // 29, 29, 12. Three of those are sound 12, which is why the resting cases below expect 3.
    for (int i = 0; i < 4; ++i) orch_record_f0179_sounds_compat(&list, &aspect);
    EXPECT_EQ(list.count, 8);  // at most 8 kept
    Tk1TimelineEvent e{};
    e.map = 0;
    e.x = 2;
    e.y = 3;
    const struct {
        const char *name;
        uint32_t world_resting;
        uint8_t lifecycle_resting;
        int expected;
    } cases[] = {{"awake", 0, 0, 8}, {"resting", 1, 0, 3}, {"asleep by the lifecycle", 0, 1, 3}};
    // The same list serves all three cases, so emitting must not use it up. Either resting flag
    // alone is enough to silence sound 29.
    for (const auto &c : cases) {
        w.party_resting = c.world_resting;
        w.lifecycle.resting = c.lifecycle_resting;
        Tk1TickResult result{};
        orch_emit_f0179_sounds_compat(&w, &e, &result, &list);
        EXPECT_EQ(result.emission_count, c.expected) << c.name;
        for (int i = 0; i < result.emission_count; ++i) {
            EXPECT_EQ(result.emissions[i].kind, TK1_EMIT_SOUND);
            EXPECT_EQ(result.emissions[i].args[1], 2u);
            EXPECT_EQ(result.emissions[i].args[2], 3u);
            if (c.world_resting || c.lifecycle_resting) { EXPECT_EQ(result.emissions[i].args[0], 12u); }
        }
    }
}

TEST(Tk1CreatureMoves, NextReactionEventTakesTheEarlierTime) {
    const int whole = creature_type_of_size(0);
    ASSERT_GE(whole, 0);
    Scene sc(whole, 1, 0xFF);
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    Tk1CreatureInfo info{};
    ASSERT_EQ(F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, sc.group().creature_type, &info), 1);
    Tk1V1GroupReactionApply apply{};
    apply.applied = 1;
    apply.follow_up = 1;
    // The planned reaction has code 37 at tick 720; the cases set a second time against it.
    apply.follow_tick = 720;
    apply.follow_map = 0;
    apply.follow_x = kX;
    apply.follow_y = kY;
    apply.follow_words[0] = sc.g;
    apply.follow_words[1] = sc.group().creature_type;
    apply.follow_type = 37;
    sc.view.aspects[0] = 0x85;
    const struct {
        uint32_t time, tick;
        int32_t type, remainder;
    } cases[] = {{0, 720, 37, 0}, {710, 710, 32, 10}, {730, 720, 37, 10}};
    // A time of 0 means that there is no second time, so the plan stands as it is. At 710 the
    // earlier time wins: the code drops by 5 to 32 and the remaining 720 - 710 = 10 ticks go into
    // w9. At 730 the plan wins with code 37, and w9 again holds the difference of 10.
    for (const auto &c : cases) {
        w.timeline.count = 0;
        ASSERT_EQ(orch_f0209_insert_next_event_f0238_compat(&w, &apply, &sc.view, sc.active(),
                                                            &sc.group(), c.time),
                  1);
        ASSERT_EQ(w.timeline.count, 1u);
        const Tk1TimelineEvent &e = w.timeline.events[0];
        EXPECT_EQ(e.kind, 19);
        EXPECT_EQ(e.fire_tick, c.tick);
        EXPECT_EQ(e.w8, c.type);
        EXPECT_EQ(e.w9, c.remainder);
        EXPECT_EQ(e.w6, sc.g);
        EXPECT_EQ(e.w10, (int32_t)(0x500 | (255 - info.movement_ticks)));
        // The aspect of the view reaches the AI state only together with the event. The refused
        // calls below start from a cleared byte and expect it to stay 0.
        EXPECT_EQ(sc.active()->bytes[0], 0x85);
    }
    // A planned type outside 29-41 or a full timeline schedules nothing.
    apply.follow_type = 33;  // split to 28 by an earlier time
    w.timeline.count = 0;
    sc.active()->bytes[0] = 0;
    EXPECT_EQ(orch_f0209_insert_next_event_f0238_compat(&w, &apply, &sc.view, sc.active(),
                                                        &sc.group(), 710),
              0);
    EXPECT_EQ(w.timeline.count, 0u);
    EXPECT_EQ(sc.active()->bytes[0], 0);
    // With a valid code and no second time, the full timeline is the one reason left to refuse.
    apply.follow_type = 37;
    fill_timeline(w);
    EXPECT_EQ(orch_f0209_insert_next_event_f0238_compat(&w, &apply, &sc.view, sc.active(),
                                                        &sc.group(), 0),
              0);
    EXPECT_EQ(sc.active()->bytes[0], 0);
}

TEST(Tk1CreatureMoves, CreatureMissileIsPublishedAllOrNothing) {
    const int whole = creature_type_of_size(0);
    ASSERT_GE(whole, 0);
    Scene sc(whole, 1, 0xFF);
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    const Tk1V1GroupBehaviorContext c = sc.context();
    Tk1V1GroupReactionPlan plan{};
    plan.outcome = TK1_GROUP_OUTCOME_ATTACK;
    plan.projectile_launched = 1;
    plan.projectile_launch_cell = 0;
    // The third value, 40, is the one that comes back as attack_power in the receipt.
    plan.projectile = {0x80, 60, 40, 8, 0, 1};
    const Tk1TimelineEvent e = sc.reaction(38);
    Tk1TickResult result{};
    ASSERT_EQ(orch_apply_f0207_creature_attack_compat(&w, &e, &sc.group(), &c, &sc.view, &plan,
                                                      &result),
              1);
    EXPECT_EQ(w.lifecycle.last_creature_attack_tick, 700u);
    bool flight = false;
    // A flying projectile is driven by a timeline event of kind 3, so a launch must have scheduled
    // one.
    for (uint32_t i = 0; i < w.timeline.count; ++i) flight |= w.timeline.events[i].kind == 3;
    EXPECT_TRUE(flight);
    ASSERT_GE(result.emission_count, 1);
    EXPECT_EQ(result.emissions[0].kind, TK1_EMIT_CREATURE_ATTACK);
    EXPECT_EQ(result.emissions[0].args[0], (uint32_t)sc.g);
    // args[3] tells the two kinds of attack apart: 1 for a missile here, 0 for the blow in the
    // next test.
    EXPECT_EQ(result.emissions[0].args[3], 1u);
    Tk1RuntimeEventReceipt receipts[4];
    uint64_t cursor = 0;
    ASSERT_EQ(TK1_RuntimeEventReceiptsSince_Compat(&w, &cursor, receipts, 4, nullptr), 1u);
    EXPECT_EQ(receipts[0].type, TK1_RECEIPT_MONSTER_PROJECTILE_LAUNCH);
    EXPECT_EQ(receipts[0].attack_power, 40);

    // The fixture's only free projectile record is taken: the next missile
    // changes nothing.
    const Tk1Timeline timeline = w.timeline;
    const Tk1ProjectileList list = w.projectiles;
    Tk1TickResult again{};
    EXPECT_EQ(orch_apply_f0207_creature_attack_compat(&w, &e, &sc.group(), &c, &sc.view, &plan,
                                                      &again),
              0);
    EXPECT_EQ(std::memcmp(&timeline, &w.timeline, sizeof timeline), 0);
    EXPECT_EQ(std::memcmp(&list, &w.projectiles, sizeof list), 0);
    EXPECT_EQ(again.emission_count, 0);
    // Only attack plans for a creature of the group.
    plan.outcome = TK1_GROUP_OUTCOME_MOVE;
    EXPECT_EQ(orch_apply_f0207_creature_attack_compat(&w, &e, &sc.group(), &c, &sc.view, &plan,
                                                      &again),
              0);
    plan.outcome = TK1_GROUP_OUTCOME_ATTACK;
    // Code 39 names creature 1, while this group of one has only creature 0.
    const Tk1TimelineEvent beyond = sc.reaction(39);
    EXPECT_EQ(orch_apply_f0207_creature_attack_compat(&w, &beyond, &sc.group(), &c, &sc.view,
                                                      &plan, &again),
              0);
}

TEST(Tk1CreatureMoves, CreatureBlowStrikesAChampionInFront) {
    const int whole = creature_type_of_size(0);
    ASSERT_GE(whole, 0);
    Scene sc(whole, 1, 0xFF);
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    ASSERT_EQ(F0610_PARTY_AddChampionFromMirrorTextString_Compat(
                  w.dungeon_things, tk1_thing_index(sc.s.mirror_text), &w.party),
              1);
    // The lifecycle is set up from the party's champions, so this has to come after the champion
    // has joined.
    ASSERT_EQ(F0859_LIFECYCLE_Init_Compat(&w.lifecycle, w.party.champions), 1);
    w.party.y = kY - 1;  // adjacent, north of the group
    // Direction 2 is south, which turns the party to face the group on the next square.
    w.party.direction = 2;
    const Tk1V1GroupBehaviorContext c = sc.context();
    // projectile_launched stays 0, and that makes this attack a blow and not a missile.
    Tk1V1GroupReactionPlan plan{};
    plan.outcome = TK1_GROUP_OUTCOME_ATTACK;
    const Tk1TimelineEvent e = sc.reaction(38);
    Tk1TickResult result{};
    ASSERT_EQ(orch_apply_f0207_creature_attack_compat(&w, &e, &sc.group(), &c, &sc.view, &plan,
                                                      &result),
              1);
    Tk1RuntimeEventReceipt receipts[4];
    uint64_t cursor = 0;
    ASSERT_EQ(TK1_RuntimeEventReceiptsSince_Compat(&w, &cursor, receipts, 4, nullptr), 1u);
    EXPECT_EQ(receipts[0].type, TK1_RECEIPT_MONSTER_ATTACK);
    EXPECT_EQ(receipts[0].champion, 0);
    EXPECT_EQ(receipts[0].from_y, kY);
    EXPECT_EQ(receipts[0].to_y, kY - 1);
    bool attack = false;
    // The damage in the emission must be the damage in the receipt, since both report the same
    // blow.
    for (int i = 0; i < result.emission_count; ++i)
        attack |= result.emissions[i].kind == TK1_EMIT_CREATURE_ATTACK &&
                  result.emissions[i].args[3] == 0 &&
                  (int32_t)result.emissions[i].args[2] == receipts[0].damage;
    EXPECT_TRUE(attack);

    // Blows from other generator states, until both a miss and a hit were
    // seen: a miss leaves the health it found, a hit is taken at the end of
    // the tick and its receipt cannot know the health it leaves yet.
    bool missed = false, hit = false;
    for (uint32_t seed = 1; seed <= 64 && !(missed && hit); ++seed) {
        SCOPED_TRACE(seed);
        // The product wraps at 32 bits, so seed 2 gives 1013904226. The multiplier is odd, so the
        // 64 seeds give 64 different generator states.
        w.random_state = seed * 2654435761u;
        // Clearing the pending result lets each blow start fresh instead of adding to what earlier
        // blows left for champion 0.
        w.champion_combat_results[0] = {};
        Tk1TickResult again{};
        ASSERT_EQ(orch_apply_f0207_creature_attack_compat(&w, &e, &sc.group(), &c, &sc.view, &plan,
                                                          &again),
                  1);
        Tk1RuntimeEventReceipt r{};
        // The cursor carries on from the receipts already read, so each pass sees only the receipt
        // of its own blow.
        ASSERT_EQ(TK1_RuntimeEventReceiptsSince_Compat(&w, &cursor, &r, 1, nullptr), 1u);
        // Health is read after the attack and still equals health_before, because the call itself
        // does not take the damage off. For a hit, health_after is therefore -1, meaning not known
        // yet.
        EXPECT_EQ(r.health_before, w.party.champions[0].health[0]);
        if (r.damage > 0) {
            hit = true;
            EXPECT_EQ(r.health_after, -1);
        } else {
            missed = true;
            EXPECT_EQ(r.health_after, r.health_before);
        }
    }
    EXPECT_TRUE(missed && hit);
}

}  // namespace

namespace {

// A material creature type of quarter-square creatures that projectiles
// harm and that moves.
int quarter_square_type() {
    // Returns the first type that passes every filter, or -1 if there is none. The defence must
    // lie between 1 and 199, and the three attribute bits tested must all be clear.
    for (int type = 0; type < 27; ++type) {
        Tk1CreatureInfo info{};
        if (F0890d_ORCH_GetCreatureInfoPc34Compat(type, &info) && (info.attributes & 3) == 0 &&
            !(info.attributes & 0x40) && !(info.attributes & 0x2000) && !(info.attributes & 0x20) &&
            info.defence > 0 && info.defence < 200 && info.movement_ticks < 255)
            return type;
    }
    return -1;
}

// An active group on (2,2) of map 0 that may step east onto (3,2), where
// flying projectiles lie in the given cells, each in the world's list with
// its flight event. The party stands far away at (1,1).
struct StepScene {
    StandardDungeon s = gktest::make_standard_dungeon();
    std::unique_ptr<TestWorld> tw;
    uint16_t group = 0;
    int g = -1;
    std::vector<uint16_t> projectiles;

    StepScene(const gktest::GroupFields &fields, std::vector<int> cells) {
        group = s.builder.place(s.builder.add_group(fields), 0, 2, 2);
        for (int cell : cells)
            projectiles.push_back(
                s.builder.place(s.builder.add_projectile({.kinetic_energy = 100, .attack = 255}), 0,
                                3, 2, cell));
        tw = std::make_unique<TestWorld>(s.builder);
        // An early return leaves g at -1, so ok() reports the failure and the test stops before it
        // touches the world.
        if (!tw->ok()) return;
        Tk1World &w = tw->w();
        w.tick = 40;
        g = tk1_thing_index(group);
        for (size_t i = 0; i < projectiles.size(); ++i) {
            const int slot = tk1_thing_index(projectiles[i]);
            // The builder has placed the projectile as a thing on the square; the world's running
            // list needs its own entry with matching square, cell and strength.
            Tk1Projectile &p = w.projectiles.slots[slot];
            p.slot = slot;
            p.map = 0;
            p.x = 3;
            p.y = 2;
            p.cell = cells[i];
            p.kinetic_energy = 100;
            p.attack = 255;
            p.associated_thing = 0xFFFF;
            p.live = 1;
            ++w.projectiles.count;
            Tk1TimelineEvent e{};
            e.kind = 3;
            // The fire ticks rise with i, so in a timeline that starts empty the event of
            // projectile i stays at index i, which is the number stored as its event_index below.
            e.fire_tick = 50 + (uint32_t)i;
            e.w6 = slot;
            EXPECT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
            w.dungeon_things->projectiles[slot].event_index = (uint16_t)i;
            uint8_t *raw = tk1_thing_stored_record(w.dungeon_things, TK1_THING_PROJECTILE, slot);
            // The event index is also written to the raw record, low byte first in bytes 6 and 7.
            // The high byte is fixed at 0, so this holds for indexes below 256.
            raw[6] = (uint8_t)i;
            raw[7] = 0;
        }
        if (orch_add_generated_group_active_state_compat(&w, g, &grp(), 0, 2, 2, 128) != 1) g = -1;
    }
    bool ok() const { return tw && tw->ok() == 1 && g >= 0; }
    Tk1World &w() { return tw->w(); }
    // Looks the group up through its thing and not through g, so it does not depend on g having
    // been set.
    Tk1ThingGroup &grp() { return w().dungeon_things->groups[tk1_thing_index(group)]; }
    // The event always names the starting square (2,2). Once the group has moved, a test has to
    // take its next event from the timeline instead.
    Tk1TimelineEvent tick_event() const {
        Tk1TimelineEvent e{};
        e.kind = 1;
        e.fire_tick = 40;
        e.map = 0;
        e.x = 2;
        e.y = 2;
        e.w6 = tk1_thing_index(group);
        return e;
    }
    bool on(int x, int y) {
        return orch_f0267_thing_is_present_on_square_compat(&w(), 0, x, y, group) == 1;
    }
    int kind_events(int32_t kind) {
        int n = 0;
        for (uint32_t i = 0; i < w().timeline.count; ++i) n += w().timeline.events[i].kind == kind;
        return n;
    }
};

TEST(Tk1CreatureMoves, AGroupStepsOneSquareAndComesBackNextTick) {
    const int type = quarter_square_type();
    ASSERT_GE(type, 0);
    StepScene sc({.creature_type = type, .cells = 255, .health = {50}}, {});
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    Tk1TickResult result{};
    const Tk1TimelineEvent e = sc.tick_event();
    // Direction 1 is east, from (2,2) to (3,2). The step must show up in the square's things, the
    // AI state, both forms of the group's direction, an emission, a receipt and a new event at
    // tick 41.
    ASSERT_EQ(orch_apply_creature_tick_group_move_f0267_compat(&w, &e, &result, 1), 1);
    EXPECT_FALSE(sc.on(2, 2));
    EXPECT_TRUE(sc.on(3, 2));
    EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_X], 3);
    EXPECT_EQ(sc.grp().direction, 1);
    EXPECT_EQ(w.dungeon_things->raw[TK1_THING_GROUP][sc.g * 16 + 15] & 3, 1);
    ASSERT_EQ(result.emission_count, 1);
    EXPECT_EQ(result.emissions[0].kind, TK1_EMIT_CREATURE_MOVED);
    EXPECT_EQ(result.emissions[0].args[2], 3u);
    ASSERT_EQ(sc.kind_events(1), 1);
    const Tk1TimelineEvent &next = w.timeline.events[0];
    EXPECT_EQ(next.fire_tick, 41u);
    EXPECT_EQ(next.x, 3);
    EXPECT_EQ(w.receipts.published, 1u);
    EXPECT_EQ(w.receipts.slots[0].type, TK1_RECEIPT_MONSTER_MOVED);
    EXPECT_EQ(w.receipts.slots[0].from_x, 2);
    EXPECT_EQ(w.receipts.slots[0].to_x, 3);

    // Into the wall to the north: it stays and still comes back.
    Tk1TickResult stay{};
    // next is a reference into events[0], and the following call writes its new event there once
    // the count is reset, so the event has to be copied first.
    const Tk1TimelineEvent from = next;
    w.timeline.count = 0;
    w.creature_ai[0].words[TK1_AI_WORD_DIRECTIONS] = 0;  // facing north: direction 4 takes it
    // (3,1) is the closed door; the group cannot pass it.
    ASSERT_EQ(orch_apply_creature_tick_group_move_f0267_compat(&w, &from, &stay, 4), 1);
    EXPECT_TRUE(sc.on(3, 2));
    EXPECT_EQ(sc.kind_events(1), 1);
    // A group with no active state is left alone.
    Tk1TimelineEvent stray = from;
    stray.w6 = tk1_thing_index(sc.s.group1);
    EXPECT_EQ(orch_apply_creature_tick_group_move_f0267_compat(&w, &stray, &stay, 1), 1);
    // An index that names no group is an error and returns 0, unlike a real group without active
    // state, which is skipped with 1.
    stray.w6 = 999;
    EXPECT_EQ(orch_apply_creature_tick_group_move_f0267_compat(&w, &stray, &stay, 1), 0);
}

TEST(Tk1CreatureMoves, AGroupFacingThePartyStaysAndTriesAgainNextTick) {
    const int type = quarter_square_type();
    ASSERT_GE(type, 0);
    StepScene sc({.creature_type = type, .cells = 255, .health = {50}}, {});
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    // The party now stands on (3,2), the square the group is about to enter.
    w.party.x = 3;
    w.party.y = 2;
    Tk1TickResult result{};
    const Tk1TimelineEvent e = sc.tick_event();
    ASSERT_EQ(orch_apply_creature_tick_group_move_f0267_compat(&w, &e, &result, 1), 1);
    EXPECT_TRUE(sc.on(2, 2));
    ASSERT_EQ(result.emission_count, 1);
    EXPECT_EQ(result.emissions[0].kind, TK1_EMIT_CREATURE_MOVED);
    // The emission of kind moved is still sent, but it names the group's own square (2,2). A
    // consumer cannot take the kind alone as proof of a step; the receipt is published only for a
    // real one, so the count stays 0.
    EXPECT_EQ(result.emissions[0].args[2], 2u);
    EXPECT_EQ(result.emissions[0].args[3], 2u);
    ASSERT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(w.timeline.events[0].fire_tick, 41u);
    EXPECT_EQ(w.timeline.events[0].x, 2);
    EXPECT_EQ(w.receipts.published, 0u);
}

TEST(Tk1CreatureMoves, AProjectileInAnOccupiedCellStrikesFirstAndAKilledGroupStays) {
    const int type = quarter_square_type();
    ASSERT_GE(type, 0);
    // One creature in cell 1 crossing into cell 0, where a projectile lies.
    StepScene sc({.creature_type = type, .cells = 1, .health = {1}}, {0});
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    Tk1TickResult result{};
    const Tk1TimelineEvent e = sc.tick_event();
    ASSERT_EQ(orch_apply_creature_tick_group_move_f0267_compat(&w, &e, &result, 1), 1);
    // The single creature had 1 health and died of the projectile, so its group is on neither
    // square, and no tick event may remain that would call it up again.
    EXPECT_FALSE(sc.on(3, 2));
    EXPECT_FALSE(sc.on(2, 2));
    EXPECT_EQ(sc.kind_events(1), 0);
    EXPECT_EQ(w.projectiles.slots[tk1_thing_index(sc.projectiles[0])].live, 0);
    for (int i = 0; i < result.emission_count; ++i)
        EXPECT_NE(result.emissions[i].kind, TK1_EMIT_CREATURE_MOVED);

    // A survivor is hit and still steps.
    StepScene tough({.creature_type = type, .cells = 1, .health = {900}}, {0});
    ASSERT_TRUE(tough.ok());
    Tk1TickResult r2{};
    const Tk1TimelineEvent e2 = tough.tick_event();
    ASSERT_EQ(orch_apply_creature_tick_group_move_f0267_compat(&tough.w(), &e2, &r2, 1), 1);
    EXPECT_LT(tough.grp().health[0], 900);
    EXPECT_TRUE(tough.on(3, 2));
    EXPECT_EQ(tough.kind_events(1), 1);
}

TEST(Tk1CreatureMoves, ReactionMoveRunsOnlyForMovingPlans) {
    const int type = quarter_square_type();
    ASSERT_GE(type, 0);
    StepScene sc({.creature_type = type, .cells = 255, .health = {50}}, {});
    ASSERT_TRUE(sc.ok());
    Tk1World &w = sc.w();
    Tk1TimelineEvent e = sc.tick_event();
    e.kind = 19;
    e.w8 = 37;
    Tk1V1GroupReactionPlan plan{};
    plan.outcome = TK1_GROUP_OUTCOME_TURN;
    plan.move_direction = 1;
    // The 7 and the sound count of 3 are leftovers planted on purpose: the call must reset both to
    // 0 even when the plan does not move the group.
    int32_t moved = 7;
    Tk1CreatureSoundList sounds{};
    sounds.count = 3;
    EXPECT_EQ(orch_apply_f0209_reaction_move_f0267_compat(&w, &e, sc.g, &plan, &moved, &sounds), 1);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(sounds.count, 0);
    EXPECT_TRUE(sc.on(2, 2));
    // sc.g + 1 is not the group that the event names in w6, so the call returns 0.
    EXPECT_EQ(orch_apply_f0209_reaction_move_f0267_compat(&w, &e, sc.g + 1, &plan, &moved, &sounds), 0);
    // Only the outcome changes; the same move_direction of 1 that was ignored for a turn now
    // carries the group east.
    plan.outcome = TK1_GROUP_OUTCOME_FLEE_MOVE;
    EXPECT_EQ(orch_apply_f0209_reaction_move_f0267_compat(&w, &e, sc.g, &plan, &moved, &sounds), 1);
    EXPECT_EQ(moved, 1);
    EXPECT_TRUE(sc.on(3, 2));
}

}  // namespace
