#include "tk1_player_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "test_support.h"
#include "test_world.h"
#include "tk1_magic.h"
#include "tk1_spell_cast_command.h"
#include "tk1_world.h"

namespace {

using gktest::StandardDungeon;

Tk1TickInput command(uint8_t code, uint8_t a1 = 0, uint8_t a2 = 0, uint8_t a3 = 0,
                     uint32_t word = 0) {
    Tk1TickInput in{};
    in.command = code;
    in.arg1 = a1;
    in.arg2 = a2;
    in.arg3 = a3;
    in.arg_word = word;
    return in;
}

void add_champion(Tk1World &w, int slot, uint16_t health) {
    Tk1Champion &c = w.party.champions[slot];
    c.present = 1;
    c.health[0] = c.health[1] = health;
    c.mana[0] = c.mana[1] = 200;
    c.stat_current[TK1_ATTR_WISDOM] = 100;
    if (w.party.champion_count <= slot) w.party.champion_count = slot + 1;
    if (w.party.leader < 0) w.party.leader = slot;
}

TEST(PlayerInput, ATurnWithoutADungeonTurnsAndEmitsNothing) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.dungeon_header = nullptr;
    w.dungeon_things = nullptr;
    w.party.direction = 1;
    Tk1TickResult r{};
    const Tk1TickInput turn = command(5);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &turn, &r), 1);
    EXPECT_EQ(w.party.direction, 0);
    EXPECT_EQ(r.emission_count, 0);
    const Tk1TickInput step = command(2);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &step, &r), 0);
    EXPECT_EQ(w.party.x, StandardDungeon::kStartX);
}

TEST(PlayerInput, AStepWhileMovementIsDisabledChangesNothing) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.disabled_movement_ticks = 2;
    const Tk1Party before = w.party;
    Tk1TickResult r{};
    const Tk1TickInput step = command(3);  // south
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &step, &r), 0);
    EXPECT_EQ(std::memcmp(&w.party, &before, sizeof before), 0);
    EXPECT_EQ(w.disabled_movement_ticks, 2);
    EXPECT_EQ(r.emission_count, 0);
    // The projectile block holds only its own direction.
    w.disabled_movement_ticks = 0;
    w.projectile_disabled_movement_ticks = 3;
    w.last_projectile_disabled_direction = 2;
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &step, &r), 0);
    EXPECT_EQ(w.party.y, StandardDungeon::kStartY);
}

TEST(PlayerInput, ACompletedStepMovesEmitsAndClearsTheProjectileBlock) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 100);
    w.projectile_disabled_movement_ticks = 5;
    w.last_projectile_disabled_direction = 0;  // north: not the way it goes
    Tk1TickResult r{};
    const Tk1TickInput step = command(3);  // south, whatever the party faces
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &step, &r), 1);
    EXPECT_EQ(w.party.x, 1);
    EXPECT_EQ(w.party.y, 2);
    EXPECT_EQ(w.party.direction, StandardDungeon::kStartDirection);
    EXPECT_EQ(w.projectile_disabled_movement_ticks, 0);
    EXPECT_GE(w.disabled_movement_ticks, 1);
    ASSERT_GE(r.emission_count, 1);
    EXPECT_EQ(r.emissions[0].kind, TK1_EMIT_PARTY_MOVED);
    EXPECT_EQ(r.emissions[0].args[1], 2u);
    EXPECT_EQ(w.pending_map, -1);
}

TEST(PlayerInput, AStepIntoThePitFallsToTheMapBelowAndAsksForIt) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 100);
    w.party.y = 2;  // north of the pit
    Tk1TickResult r{};
    const Tk1TickInput step = command(3);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &step, &r), 1);
    EXPECT_EQ(w.party.map, 1);
    EXPECT_EQ(w.party.x, StandardDungeon::kPitX);
    EXPECT_EQ(w.party.y, StandardDungeon::kPitY);
    EXPECT_LT(w.party.champions[0].health[0], 100);  // fall damage
    EXPECT_EQ(w.current_map, 0u);
    EXPECT_EQ(w.pending_map, 1);  // the groups change hands in this tick
    ASSERT_GE(r.emission_count, 2);
    EXPECT_EQ(r.emissions[0].kind, TK1_EMIT_PIT_FALL);
    EXPECT_EQ(r.emissions[0].args[0], 1u);
    EXPECT_EQ(r.emissions[0].args[3], 1u);
}

TEST(PlayerInput, WallsAndTurnsWithADungeon) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1TickResult r{};
    const Tk1TickInput north = command(1);  // into the outer wall
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &north, &r), 1);
    EXPECT_EQ(w.party.y, StandardDungeon::kStartY);
    EXPECT_EQ(r.emission_count, 0);
    const Tk1TickInput right = command(6);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &right, &r), 1);
    EXPECT_EQ(w.party.direction, 2);
    ASSERT_EQ(r.emission_count, 1);
    EXPECT_EQ(r.emissions[0].kind, TK1_EMIT_PARTY_MOVED);
    EXPECT_EQ(r.emissions[0].args[2], 2u);
}

TEST(PlayerInput, CommandTable) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const Tk1TickInput rest = command(32);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &rest, nullptr), 1);
    EXPECT_EQ(w.party_resting, 1u);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &rest, nullptr), 1);
    EXPECT_EQ(w.party_resting, 0u);
    for (int code : {18, 19, 20, 33}) {
        const Tk1TickInput in = command((uint8_t)code);
        EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &in, nullptr), 1) << code;
    }
    for (int code : {0, 7, 15, 21, 31, 34, 255}) {
        const Tk1TickInput in = command((uint8_t)code);
        EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &in, nullptr), 0) << code;
    }
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(nullptr, &rest, nullptr), 0);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, nullptr, nullptr), 0);
}

TEST(PlayerInput, AnActionOfAChampionNotThereDropsOnlyItsCooldowns) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    auto cooldown = [](uint32_t tick, int32_t champion, int32_t code) {
        Tk1TimelineEvent e{};
        e.kind = 22;
        e.fire_tick = tick;
        e.w6 = code;
        e.w8 = 11;
        e.w10 = champion;
        return e;
    };
    const Tk1TimelineEvent events[] = {cooldown(5, 7, 11), cooldown(6, 2, 11), cooldown(7, 7, 11),
                                       cooldown(8, 7, 10)};
    for (const auto &e : events) ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
    const Tk1TickInput action = command(16, 7);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &action, nullptr), 1);
    ASSERT_EQ(w.timeline.count, 2u);
    EXPECT_EQ(w.timeline.events[0].fire_tick, 6u);
    EXPECT_EQ(w.timeline.events[1].fire_tick, 8u);
    EXPECT_EQ(w.timeline.events[2].kind, 0);  // freed slots are cleared
}

// The probes a spell draws, read from its diagnostic line.
int cast_probes(Tk1World &w, int index, int power_ordinal, std::string *line) {
    const Tk1TickInput cast = command(17, 0, (uint8_t)index, (uint8_t)power_ordinal);
    testing::internal::CaptureStderr();
    F0888_ORCH_ApplyPlayerInput_Compat(&w, &cast, nullptr);
    *line = testing::internal::GetCapturedStderr();
    const size_t at = line->find("probes=");
    return at == std::string::npos ? -1 : std::atoi(line->c_str() + at + 7);
}

TEST(PlayerInput, SpellProbesAndTheirDiagnosticLine) {
    gktest::ScopedEnv diag("CAST_DIAG", "1");
    // The table entries with the lowest and the highest base difficulty.
    int easy = -1, hard = -1;
    Tk1SpellDefinition e{}, h{};
    for (int i = 0; i < 64; ++i) {
        Tk1SpellDefinition d{};
        if (!F0752b_MAGIC_LookupSpellByTableIndex_Compat(i, &d)) continue;
        if (easy < 0 || d.difficulty < e.difficulty) easy = i, e = d;
        if (hard < 0 || d.difficulty > h.difficulty) hard = i, h = d;
    }
    ASSERT_GE(easy, 0);
    struct Case {
        int index, ordinal, power;
        const Tk1SpellDefinition *spell;
    } cases[] = {{easy, 3, 3, &e}, {hard, 6, 6, &h}, {easy, 0, 1, &e}, {easy, 7, 1, &e}};
    for (const Case &c : cases) {
        int most = -1;
        bool reached = false;
        for (uint32_t seed = 2; seed < 40 && !reached; ++seed) {
            gktest::TestWorld tw(seed);
            ASSERT_EQ(tw.ok(), 1);
            Tk1World &w = tw.w();
            add_champion(w, 0, 100);
            Tk1SpellCasterStats stats{};
            ASSERT_EQ(orch_cmd_cast_spell_build_tk1_stats_f0412_compat(&w, 0, &stats), 1);
            const int level = c.spell->skill < 20 ? stats.skill_levels[c.spell->skill] : 0;
            int n = c.spell->difficulty + c.power - level;
            most = n < 0 ? 0 : (n > 9 ? 9 : n);
            std::string line;
            const int probes = cast_probes(w, c.index, c.ordinal, &line);
            EXPECT_LE(probes, most);
            reached = probes == most;
            char expected[160];
            std::snprintf(expected, sizeof expected,
                          "CAST tableIdx=%d powerOrd=%d kind=%d base=%d skill=%d probes=%d\n",
                          c.index, c.power, c.spell->kind, c.spell->difficulty, c.spell->skill,
                          probes);
            EXPECT_EQ(line, expected);
        }
        EXPECT_TRUE(reached) << c.index << " " << c.ordinal << " " << most;
    }
}

TEST(PlayerInput, ASpellSoundsFirstAndAnUnknownSpellEndsThere) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 100);
    Tk1TickResult r{};
    const Tk1TickInput cast = command(17, 0, 200, 1);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &cast, &r), 1);
    ASSERT_EQ(r.emission_count, 1);
    EXPECT_EQ(r.emissions[0].kind, TK1_EMIT_SOUND);
    EXPECT_EQ(r.emissions[0].args[0], 200u);
}

}  // namespace
