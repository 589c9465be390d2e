/*
 * Runs the tick engine on small fixture worlds and checks what one tick, or a run of ticks, does
 * to the world. A tick takes one input, may move the party to another map, applies damage and
 * periodic effects, advances the tick number and reports emissions and a hash in its result. Some
 * tests go through whole ticks, while others call a single stage after setting the fields it
 * reads. Runs end early when the party dies or a condition holds, and the last test requires
 * steady ticks to leave the heap alone.
 */
#include "tk1/world/tk1_tick.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

#include "support/allocation_hooks.h"

namespace {

using gktest::StandardDungeon;

constexpr uint32_t kSeed = 61861;

// Owns a world on the heap and releases its contents before the block that holds them. Pass it by
// reference, since a copy would release the same world twice.
struct WorldPtr {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    ~WorldPtr() {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

// A world built from the standard fixture held in memory.
void build(WorldPtr &p) {
    // This buffer is gone when the function returns, while the tests go on using the world.
    const std::vector<uint8_t> memory = gktest::make_standard_dungeon().builder.with_checksum();
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed, p.w),
              1);
}

// Puts a living champion into a slot. The count becomes the highest used slot plus one, so slot 1
// alone would give 2, and the first champion added becomes leader if there is none yet.
void add_champion(Tk1World &w, int slot, uint16_t health) {
    Tk1Champion &c = w.party.champions[slot];
    c.present = 1;
    c.health[0] = c.health[1] = health;
    if (w.party.champion_count <= slot) w.party.champion_count = slot + 1;
    if (w.party.leader < 0) w.party.leader = slot;
}

Tk1TickInput input(uint8_t command, uint32_t advances = 0) {
    Tk1TickInput in{};
    in.command = command;
    in.random_advances = advances;
    return in;
}

int count_kind(const Tk1TickResult &r, int kind) {
    int n = 0;
    for (int i = 0; i < r.emission_count; ++i) n += r.emissions[i].kind == kind;
    return n;
}

TEST(Tick, AdvancesStepsTheGeneratorAndHashesTheWorld) {
    WorldPtr p;
    build(p);
    Tk1World &w = *p.w;
    // Steps a copy of the state three times, the number of advances that the input asks for, to
    // predict where the world's generator must stand.
    uint32_t expected = w.random_state;
    for (int i = 0; i < 3; ++i) F0731_COMBAT_RngNextRaw_Compat(&expected);
    auto result = std::make_unique<Tk1TickResult>();
    const Tk1TickInput in = input(0, 3);
    EXPECT_EQ(F0884_ORCH_AdvanceOneTick_Compat(&w, &in, result.get()), 1);
    EXPECT_EQ(w.random_state, expected);  // nothing was due at tick 0
    EXPECT_EQ(result->tick_before, 0u);
    EXPECT_EQ(result->tick_after, 1u);
    EXPECT_EQ(w.tick, 1u);
    uint32_t hash = 0;
    ASSERT_EQ(F0891_ORCH_WorldHash_Compat(&w, &hash), 1);
    // The hash in the result describes the world as the tick left it, so hashing the untouched
    // world again must give the same value.
    EXPECT_EQ(result->world_hash_after, hash);
    // The periodic stage notes the tick it sees. It sees 1 and not 0, so it runs after the tick
    // number has moved on.
    EXPECT_EQ(w.lifecycle.last_periodic_tick, 1u);
    EXPECT_EQ(F0884_ORCH_AdvanceOneTick_Compat(nullptr, &in, result.get()), 0);
    EXPECT_EQ(F0884_ORCH_AdvanceOneTick_Compat(&w, nullptr, result.get()), 0);
}

TEST(Tick, APendingMapEqualToTheCurrentOneIsOnlyCleared) {
    WorldPtr p;
    build(p);
    Tk1World &w = *p.w;
    w.pending_map = 0;
    // A real transition would set up the creature state again, so an identical copy afterwards
    // shows that none took place. The value -1 means that no map is pending.
    const Tk1CreatureAiState ai = w.creature_ai[0];
    auto result = std::make_unique<Tk1TickResult>();
    const Tk1TickInput in = input(0);
    EXPECT_EQ(F0884_ORCH_AdvanceOneTick_Compat(&w, &in, result.get()), 1);
    EXPECT_EQ(w.pending_map, -1);
    EXPECT_EQ(w.current_map, 0u);
    EXPECT_EQ(std::memcmp(&w.creature_ai[0], &ai, sizeof ai), 0);
}

TEST(Tick, TwoStepsSouthFallThroughThePitOntoMapOne) {
    WorldPtr p;
    build(p);
    Tk1World &w = *p.w;
    add_champion(w, 0, 500);
    auto result = std::make_unique<Tk1TickResult>();
    const Tk1TickInput south = input(3);
    ASSERT_EQ(F0884_ORCH_AdvanceOneTick_Compat(&w, &south, result.get()), 1);
    EXPECT_EQ(w.party.y, 2);
    // Wait out the step delay, then the second step.
    const Tk1TickInput wait = input(0);
    // The step delay has to run out or the second step would be ignored. The limit of 20 keeps the
    // test from hanging if the delay never reaches 0.
    for (int i = 0; i < 20 && w.disabled_movement_ticks > 0; ++i)
        ASSERT_EQ(F0884_ORCH_AdvanceOneTick_Compat(&w, &wait, result.get()), 1);
    ASSERT_EQ(F0884_ORCH_AdvanceOneTick_Compat(&w, &south, result.get()), 1);
    EXPECT_EQ(count_kind(*result, TK1_EMIT_PIT_FALL), 1);
    // The fall and the change of map are both complete within the tick of the step: the new map is
    // current and nothing is left pending.
    EXPECT_EQ(w.party.map, 1);
    EXPECT_EQ(w.current_map, 1u);
    EXPECT_EQ(w.pending_map, -1);
    // The active creature state now belongs to the group on map 1, with its own map and position,
    // and no entry from map 0 is left over.
    ASSERT_EQ(w.creature_ai_count, 1u);
    const Tk1CreatureAiState &ai = w.creature_ai[0];
    EXPECT_EQ(ai.words[TK1_AI_WORD_MAP], 1);
    EXPECT_EQ(ai.words[TK1_AI_WORD_X], StandardDungeon::kGroup1X);
    EXPECT_EQ(ai.words[TK1_AI_WORD_Y], StandardDungeon::kGroup1Y);
}

TEST(Tick, TransitionIsAllOrNothing) {
    WorldPtr p;
    build(p);
    Tk1World &w = *p.w;
    EXPECT_EQ(F0003_WORLD_TransitionPartyMap_Compat(&w, 2), 0);   // no such map
    EXPECT_EQ(F0003_WORLD_TransitionPartyMap_Compat(&w, -1), 0);
    w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX] = 999;        // a group not in the dungeon
    // Copies the struct itself, pointers included but not the data behind them. The comparison
    // after the refusal thus covers every field held directly in the world.
    std::vector<uint8_t> before(sizeof(Tk1World));
    std::memcpy(before.data(), &w, sizeof(Tk1World));
    EXPECT_EQ(F0003_WORLD_TransitionPartyMap_Compat(&w, 1), 0);
    EXPECT_EQ(std::memcmp(before.data(), &w, sizeof(Tk1World)), 0);
    // The index must be valid again before the next call, which would otherwise be refused for the
    // same reason.
    w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX] = 0;
    EXPECT_EQ(F0003_WORLD_TransitionPartyMap_Compat(&w, 1), 1);
    EXPECT_EQ(w.current_map, 1u);
    EXPECT_EQ(w.party.map, 1);
    // And back: map 0's group is active again.
    EXPECT_EQ(F0003_WORLD_TransitionPartyMap_Compat(&w, 0), 1);
    ASSERT_EQ(w.creature_ai_count, 1u);
    EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_X], StandardDungeon::kGroup0X);
}

TEST(Tick, PendingDamage) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 50);
    add_champion(w, 1, 50);
    // An absent champion's pending damage is dropped without a word.
    w.champion_combat_results[2].result.damage = 10;
    // 0x104 has the 0x100 bit set and cell 1 in the bits above the lowest two. The word must be
    // cleared with the damage, or it would stay behind for a later blow.
    w.champion_damage_words[2] = 0x104;
    Tk1TickResult r{};
    F0889_ORCH_ApplyPendingDamage_Compat(&w, &r);
    EXPECT_EQ(r.emission_count, 0);
    EXPECT_EQ(w.champion_combat_results[2].result.damage, 0);
    EXPECT_EQ(w.champion_damage_words[2], 0u);

    // A champion's own damage, with the cell from its damage word.
    w.champion_combat_results[1].result.damage = 20;
    // The cell sits in bits 2 and 3: the word is 0x10C, and shifted right by two and masked with 3
    // it gives the 3 expected in the second argument.
    w.champion_damage_words[1] = 0x100 | (3 << 2);
    F0889_ORCH_ApplyPendingDamage_Compat(&w, &r);
    ASSERT_EQ(r.emission_count, 1);
    EXPECT_EQ(r.emissions[0].kind, TK1_EMIT_CHAMPION_DAMAGED);
    EXPECT_EQ(r.emissions[0].args[0], 1u);
    EXPECT_EQ(r.emissions[0].args[1], 3u);
    EXPECT_EQ(r.emissions[0].args[2], 20u);
    EXPECT_EQ(w.party.champions[1].health[0], 30);

    // Party-wide damage on a named champion kills it once; a second blow on
    // the dead champion reports no second death.
    for (int round = 0; round < 2; ++round) {
        r = {};
        w.party_combat_result.damage = 40;
        // The 0x100 bit says that a champion is named, and the low bits give the slot, here 1.
        // With a target of 0 the blow goes to the leader.
        w.pending_party_damage_target = 0x100 | 1;
        F0889_ORCH_ApplyPendingDamage_Compat(&w, &r);
        EXPECT_EQ(count_kind(r, TK1_EMIT_CHAMPION_DIED), round == 0 ? 1 : 0) << round;
        // The first round takes 40 from the remaining 30, and health stops at 0 instead of
        // wrapping around.
        EXPECT_EQ(w.party.champions[1].health[0], 0);
        EXPECT_EQ(w.pending_party_damage_target, 0u);
        EXPECT_EQ(w.party_combat_result.damage, 0);
    }
    // Champion 0 still lives, so the death of champion 1 does not end the party.
    EXPECT_EQ(w.party_dead, 0u);
    // A named champion who is not there takes nothing.
    r = {};
    w.party_combat_result.damage = 40;
    w.pending_party_damage_target = 0x100 | 3;
    F0889_ORCH_ApplyPendingDamage_Compat(&w, &r);
    EXPECT_EQ(r.emission_count, 0);
    // Without a leader an unnamed blow lands on nobody, and is still spent.
    w.party.leader = -1;
    w.party_combat_result.damage = 80;
    F0889_ORCH_ApplyPendingDamage_Compat(&w, &r);
    EXPECT_EQ(r.emission_count, 0);
    // The champion stands in the party with full health and is still not hit, because only the
    // leader field decides who takes an unnamed blow.
    EXPECT_EQ(w.party.champions[0].health[0], 50);
    EXPECT_EQ(w.party_combat_result.damage, 0);
    w.party.leader = 0;
    // The leader takes the unnamed blow; with it the party dies.
    w.party_combat_result.damage = 80;
    F0889_ORCH_ApplyPendingDamage_Compat(&w, &r);
    EXPECT_EQ(w.party.champions[0].health[0], 0);
    // Champion 1 died earlier, so the fall of champion 0 leaves nobody alive and sets the flag.
    EXPECT_EQ(w.party_dead, 1u);
}

TEST(Tick, PeriodicEffects) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // The three counters start at 1, 0 and 3 to cover reaching zero, staying at zero without
    // wrapping, and an ordinary step down.
    w.disabled_movement_ticks = 1;
    w.projectile_disabled_movement_ticks = 0;
    w.freeze_life_ticks = 3;
    w.tick = 7;
    F0890_ORCH_ApplyPeriodicEffects_Compat(&w);
    EXPECT_EQ(w.disabled_movement_ticks, 0);
    EXPECT_EQ(w.projectile_disabled_movement_ticks, 0);
    EXPECT_EQ(w.freeze_life_ticks, 2);
    // The magic state keeps its own copy of the freeze counter, which must be brought to the same
    // value in the same call.
    EXPECT_EQ(w.magic.freeze_life_ticks, 2);
    EXPECT_EQ(w.lifecycle.last_periodic_tick, 7u);
}

// A poison that kills the only champion on the third tick.
void poison_on_third_tick(Tk1World &w) {
    // One point of health makes the poison fatal at its first effect, and with no other champion
    // that death is also the party's.
    add_champion(w, 0, 1);
    Tk1TimelineEvent poison{};
    poison.kind = 13;
    // Counting starts at tick 0, so an event due at 2 fires in the third tick.
    poison.fire_tick = 2;
    poison.w6 = 75;
    poison.w7 = 300;
    poison.w10 = 0;
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &poison), 1);
}

TEST(Tick, RunStopsAfterTheTickThatKillsTheParty) {
    WorldPtr p;
    build(p);
    Tk1World &w = *p.w;
    poison_on_third_tick(w);
    std::vector<Tk1TickInput> inputs(6, input(0));
    // Numbered inputs let each record be matched to its tick, and a record that was never written
    // still reads 0.
    for (size_t i = 0; i < inputs.size(); ++i) inputs[i].tick = (uint32_t)i;
    std::vector<Tk1TickStreamRecord> records(6);
    uint32_t final_hash = 0;
    // Three of the six inputs are used: ticks 0, 1 and 2. The tick that kills the party counts as
    // played and gets its record.
    EXPECT_EQ(F0885_ORCH_RunNTicks_Compat(&w, inputs.data(), 6, records.data(), &final_hash), 3);
    EXPECT_EQ(w.party_dead, 1u);
    EXPECT_EQ(records[2].input.tick, 2u);
    EXPECT_EQ(records[3].input.tick, 0u);  // not written
    uint32_t hash = 0;
    ASSERT_EQ(F0891_ORCH_WorldHash_Compat(&w, &hash), 1);
    EXPECT_EQ(final_hash, hash);
    EXPECT_EQ(records[2].world_hash, hash);

    // From now on every tick reports the dead party and still advances.
    auto result = std::make_unique<Tk1TickResult>();
    for (uint32_t t = 3; t < 6; ++t) {
        // A dead party does not stop the clock. The same input can be used again, as the world
        // counts from its own tick, which stands at 3 when the loop begins.
        EXPECT_EQ(F0884_ORCH_AdvanceOneTick_Compat(&w, &inputs[0], result.get()), -1);
        EXPECT_EQ(count_kind(*result, TK1_EMIT_PARTY_DEAD), 1);
        EXPECT_EQ(w.tick, t + 1);
    }
    // With the flag cleared and a champion alive again, -1 no longer applies and the won game can
    // show as -2.
    w.party_dead = 0;
    w.party.champions[0].health[0] = 10;
    w.game_won = 1;
    EXPECT_EQ(F0884_ORCH_AdvanceOneTick_Compat(&w, &inputs[0], result.get()), -2);
    EXPECT_EQ(count_kind(*result, TK1_EMIT_GAME_WON), 1);

    EXPECT_EQ(F0885_ORCH_RunNTicks_Compat(&w, inputs.data(), -1, nullptr, nullptr), 0);
    EXPECT_EQ(F0885_ORCH_RunNTicks_Compat(nullptr, inputs.data(), 1, nullptr, nullptr), 0);
}

TEST(Tick, RunUntilAConditionHolds) {
    WorldPtr p;
    build(p);
    Tk1World &w = *p.w;
    std::vector<Tk1TickInput> inputs(10, input(0));
    // The lambda captures nothing and so converts to a plain callback. It looks at the world's
    // tick and not at the number of inputs used.
    auto at_four = [](const Tk1World *world) { return world->tick >= 4 ? 1 : 0; };
    // The world starts at tick 0, so the condition first holds after four ticks, and the other six
    // inputs stay unused.
    EXPECT_EQ(F0886_ORCH_RunUntilCondition_Compat(&w, inputs.data(), 10, at_four, nullptr, nullptr),
              4);
    uint32_t hash = 0;
    // With no inputs no tick is played, yet the final hash is still filled in.
    EXPECT_EQ(F0886_ORCH_RunUntilCondition_Compat(&w, inputs.data(), 0, at_four, nullptr, &hash), 0);
    EXPECT_NE(hash, 0u);
}

// A lit torch in the action hand burns one charge on ticks 512 and 1024, not
// on tick 0 or in between.
TEST(Tick, TorchesBurnDownEvery512Ticks) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 100);
    const uint16_t torch = tw.s.free_weapons[0];
    const int index = torch & 0x3FF;
    // A weapon record takes four bytes, and the low ten bits of the reference select it. The test
    // writes the raw record directly because the periodic stage is expected to work on it.
    uint8_t *raw = w.dungeon_things->raw[TK1_THING_WEAPON] + index * 4;
    const uint16_t lit = 2 | 0x8000 | (9 << 10);  // kind 2, lit, nine charges
    // The word is 0xA402 and is stored low byte first, as 0x02 and then 0xA4.
    raw[2] = (uint8_t)lit;
    raw[3] = (uint8_t)(lit >> 8);
    w.party.champions[0].slots[TK1_CHAMPION_SLOT_ACTION_HAND] = torch;
    // Puts the two bytes together again and takes bits 10 to 13: 0xA402 shifted right by ten is
    // 41, and 41 & 15 is 9.
    auto charges = [&] { return ((raw[2] | raw[3] << 8) >> 10) & 15; };
    // Tick 0 is also a multiple of 512, so it needs its own exception; without that a new game
    // would start by losing a charge.
    for (uint32_t tick : {0u, 1u, 511u, 513u}) {
        w.tick = tick;
        F0890_ORCH_ApplyPeriodicEffects_Compat(&w);
    }
    EXPECT_EQ(charges(), 9);
    w.tick = 512;
    F0890_ORCH_ApplyPeriodicEffects_Compat(&w);
    EXPECT_EQ(charges(), 8);
    // The jump from 512 to 1024 costs one charge, since each call judges only the tick it finds
    // and does not catch up on skipped ones.
    w.tick = 1024;
    F0890_ORCH_ApplyPeriodicEffects_Compat(&w);
    EXPECT_EQ(charges(), 7);
}

// The host runs a tick (with its hash) sixty or more times a second: in
// steady state a tick takes nothing from the heap, with champions, a moving
// door and a wandering group as well as idle.
TEST(Tick, ATickAllocatesNothing) {
#ifndef GKTEST_COUNTS_ALLOCATIONS
    // Without the hooks no allocation could be counted, so the test reports itself as skipped
    // instead of passing on an empty count.
    GTEST_SKIP() << "counts allocations through the address sanitizer's hooks";
#else
    WorldPtr p;
    build(p);
    Tk1World &w = *p.w;
    add_champion(w, 0, 500);
    auto result = std::make_unique<Tk1TickResult>();
    // A step there and back every 20 ticks (never while the last step still
    // disables movement), turns and waits with generator advances between.
    auto command_at = [](int i) {
        // Even rounds send command 2 and odd rounds command 4, so the second step undoes the
        // first.
        if (i % 20 == 0) return input((i / 20) % 2 ? 4 : 2);
        if (i % 20 == 7) return input(5);
        // Turns back what command 5 did one tick earlier. The party must face the same way at
        // every step, or the two steps would not cancel out.
        if (i % 20 == 8) return input(6);
        return input(0, (uint32_t)(i % 3));
    };
    Tk1TimelineEvent door{};
    door.kind = 2;
    door.x = StandardDungeon::kDoorX;
    door.y = StandardDungeon::kDoorY;
    // Four ticks run before counting starts, so memory taken once on first use is not held against
    // the steady state.
    for (int warm = 0; warm < 4; ++warm) {
        const Tk1TickInput in = input(0);
        F0884_ORCH_AdvanceOneTick_Compat(&w, &in, result.get());
    }
    ASSERT_TRUE(gktest::install_allocation_hooks());
    gktest::start_counting_allocations();
    for (int i = 0; i < 300; ++i) {
        if (i % 40 == 0) {
            // The event is due in the very tick that follows, and w7 alternates between 0 and 1
            // every 40 ticks. Scheduling lies inside the counted stretch, so it may not allocate
            // either.
            door.fire_tick = w.tick;
            door.w7 = (i / 40) & 1;
            F0721_TIMELINE_Schedule_Compat(&w.timeline, &door);
        }
        const Tk1TickInput in = command_at(i);
        F0884_ORCH_AdvanceOneTick_Compat(&w, &in, result.get());
    }
    // Counting ends before the checks, so that nothing the test framework allocates is included.
    const uint64_t counted = gktest::stop_counting_allocations();
    EXPECT_EQ(counted, 0u);
    EXPECT_EQ(w.current_map, 0u);  // no map transition on the way
    // A hash that is not 0 shows that the counted ticks did include the hashing.
    EXPECT_NE(result->world_hash_after, 0u);
#endif
}

}  // namespace
