/*
 * Feeds single player commands to F0888_ORCH_ApplyPlayerInput_Compat in a small fixture world and
 * checks what each one leaves behind. A test builds a world, sets the few fields it depends on,
 * passes one Tk1TickInput, then reads the return value, the party, the timeline, the random state
 * and the emissions gathered in Tk1TickResult. Movement and turning come first, then the command
 * table, spell casting and melee. Random outcomes are handled by trying several seeds or blows, or
 * by replaying the generator from a saved state, so no test relies on one lucky roll.
 */
#include "tk1/world/tk1_player_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/test_world.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_spell_cast_command.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;

// The struct starts zeroed, so an argument left out reaches the handler as 0. For command 17 the
// tests pass the champion in arg1, the spell table index in arg2 and the power ordinal in arg3;
// for command 16 arg1 is the champion.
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

// Puts a champion straight into the party without any recruiting code. The count is raised but
// never lowered: slot 1 in a party of one gives 2, and filling slot 0 again leaves it at 2. The
// leader changes only while it is negative, so the first champion added to a leaderless party
// keeps the lead.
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
    // Command 5 turns the party one step counterclockwise, from 1 to 0. A turn reads no squares,
    // so it succeeds with both dungeon pointers null, whereas the step further down is refused
    // with 0 and leaves the party where it was.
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
    // A full copy of the party lets the comparison below catch a change to any of its fields, not
    // just to the position.
    const Tk1Party before = w.party;
    Tk1TickResult r{};
    const Tk1TickInput step = command(3);  // south
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &step, &r), 0);
    EXPECT_EQ(std::memcmp(&w.party, &before, sizeof before), 0);
    EXPECT_EQ(w.disabled_movement_ticks, 2);
    EXPECT_EQ(r.emission_count, 0);
    // The projectile block holds only its own direction.
    w.disabled_movement_ticks = 0;
    // Command 3 moves in direction 2, south, and the block names that same direction, so the step
    // is refused although the general movement delay is now 0.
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
    // The block is still running but names another direction, so it doesn't stop this step.
    // Completing the step must then reset the counter from 5 to 0 instead of letting it run down.
    w.projectile_disabled_movement_ticks = 5;
    w.last_projectile_disabled_direction = 0;  // north: not the way it goes
    Tk1TickResult r{};
    const Tk1TickInput step = command(3);  // south, whatever the party faces
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &step, &r), 1);
    EXPECT_EQ(w.party.x, 1);
    EXPECT_EQ(w.party.y, 2);
    EXPECT_EQ(w.party.direction, StandardDungeon::kStartDirection);
    EXPECT_EQ(w.projectile_disabled_movement_ticks, 0);
    // The step starts a movement delay of its own. Its length is left open here; it just has to be
    // at least one tick.
    EXPECT_GE(w.disabled_movement_ticks, 1);
    ASSERT_GE(r.emission_count, 1);
    EXPECT_EQ(r.emissions[0].kind, TK1_EMIT_PARTY_MOVED);
    // For a party-moved emission args[1] is the new y, 2 here, and args[2], checked in the turning
    // test, is the facing.
    EXPECT_EQ(r.emissions[0].args[1], 2u);
    // -1 means that no map change is waiting, in contrast to the fall below, which leaves 1.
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
    // The party already stands on map 1, but the world's current map is still 0. The change is
    // only requested through pending_map, so code that runs between the two must not assume that
    // party.map and current_map agree.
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
    // Walking into a wall counts as a handled command: the return value is 1, yet the position
    // stays the same and nothing is emitted. Only the refused steps above return 0.
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &north, &r), 1);
    EXPECT_EQ(w.party.y, StandardDungeon::kStartY);
    EXPECT_EQ(r.emission_count, 0);
    const Tk1TickInput right = command(6);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &right, &r), 1);
    // Command 6 turns clockwise, from the starting direction 1 to 2. Unlike the turn without a
    // dungeon, this one is announced.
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
    // Command 32 toggles resting, so sending it twice gives 1 and then 0. Passing a null result is
    // allowed and the command still takes effect.
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &rest, nullptr), 1);
    EXPECT_EQ(w.party_resting, 1u);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &rest, nullptr), 1);
    EXPECT_EQ(w.party_resting, 0u);
    for (int code : {18, 19, 20, 33}) {
        const Tk1TickInput in = command((uint8_t)code);
        EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &in, nullptr), 1) << code;
    }
    // These codes sample both ends of the gaps between handled commands, plus 0 and the largest
    // byte value. They must return 0, as must a null world or a null input.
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
    // Builds a timeline event of kind 22 with the champion in w10 and a code in w6. Those two
    // fields are what the events below vary to decide which ones go.
    auto cooldown = [](uint32_t tick, int32_t champion, int32_t code) {
        Tk1TimelineEvent e{};
        e.kind = 22;
        e.fire_tick = tick;
        e.w6 = code;
        e.w8 = 11;
        e.w10 = champion;
        return e;
    };
    // Of the four events, ticks 5 and 7 match champion 7 with code 11 and must go. Tick 6 belongs
    // to champion 2 and tick 8 has code 10, so both stay.
    const Tk1TimelineEvent events[] = {cooldown(5, 7, 11), cooldown(6, 2, 11), cooldown(7, 7, 11),
                                       cooldown(8, 7, 10)};
    for (const auto &e : events) ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
    const Tk1TickInput action = command(16, 7);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &action, nullptr), 1);
    ASSERT_EQ(w.timeline.count, 2u);
    // The survivors close up into slots 0 and 1 and keep their order by tick.
    EXPECT_EQ(w.timeline.events[0].fire_tick, 6u);
    EXPECT_EQ(w.timeline.events[1].fire_tick, 8u);
    EXPECT_EQ(w.timeline.events[2].kind, 0);  // freed slots are cleared
}

// The probes a spell draws, read from its diagnostic line.
int cast_probes(Tk1World &w, int index, int power_ordinal, std::string *line) {
    // The number of probes is not returned by the command, so it is taken from stderr. This works
    // only while CAST_DIAG is set, which the calling test must do first. Without the "probes="
    // text the result is -1, which can't be mistaken for a cast that drew 0 probes.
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
        // Some of the 64 indices may hold no spell and are skipped. The comparisons are strict, so
        // on equal difficulty the lowest index is kept.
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
        // How many probes a cast draws depends on the seed. Each seed tried must stay within the
        // limit, and at least one must reach it, which shows that the limit is exact and not
        // merely high enough.
        for (uint32_t seed = 2; seed < 40 && !reached; ++seed) {
            gktest::TestWorld tw(seed);
            ASSERT_EQ(tw.ok(), 1);
            Tk1World &w = tw.w();
            add_champion(w, 0, 100);
            Tk1SpellCasterStats stats{};
            ASSERT_EQ(orch_cmd_cast_spell_build_tk1_stats_f0412_compat(&w, 0, &stats), 1);
            const int level = c.spell->skill < 20 ? stats.skill_levels[c.spell->skill] : 0;
            // The limit is difficulty plus power minus skill level, held to 0 through 9. With
            // difficulty 5, power 3 and level 2 it is 6; a sum of 12 gives 9 and a sum of -1 gives
            // 0. A skill number of 20 or more has no entry in the levels and counts as level 0.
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
            // Comparing the whole text also catches a missing line, which would pass the limit
            // check as -1, and any extra output. The line shows the corrected power, so ordinals 0
            // and 7 both print powerOrd=1.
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
    // Index 200 lies beyond the 64 entries the tests search. The command still returns 1, and the
    // sound is the one emission, with the number 200 in args[0].
    const Tk1TickInput cast = command(17, 0, 200, 1);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &cast, &r), 1);
    ASSERT_EQ(r.emission_count, 1);
    EXPECT_EQ(r.emissions[0].kind, TK1_EMIT_SOUND);
    EXPECT_EQ(r.emissions[0].args[0], 200u);
}

// --- Melee -------------------------------------------------------------------

constexpr uint32_t kActionGiven = 0x80000000u;
constexpr int32_t kSwing = 13;       // bashes doors
constexpr int32_t kPlainMelee = 25;  // does not
constexpr int kEast = 1;

// The fixture's mirror champion in slot 0, bare-handed, the party on
// (x, y) facing east.
struct MeleeScene {
    // This must stay declared before tw, because members are built in declaration order and tw is
    // made from s.builder.
    StandardDungeon s = gktest::make_standard_dungeon();
    gktest::TestWorld tw{s.builder};
    bool ok = false;

    // A constructor can't use the ASSERT macros, so any failed step returns early with ok still
    // false, and each test asserts ok before going on. The champion has to be in the party before
    // the lifecycle is set up from the champions array. The large stamina leaves room for a long
    // run of blows.
    MeleeScene(int x, int y) {
        Tk1World &w = tw.w();
        if (tw.ok() != 1 ||
            F0610_PARTY_AddChampionFromMirrorTextString_Compat(
                w.dungeon_things, tk1_thing_index(s.mirror_text), &w.party) != 1 ||
            F0859_LIFECYCLE_Init_Compat(&w.lifecycle, w.party.champions) != 1)
            return;
        Tk1Champion &c = w.party.champions[0];
        c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = TK1_THING_NONE;
        c.cell = 0;
        c.stamina[0] = c.stamina[1] = 2000;
        w.party.x = x;
        w.party.y = y;
        w.party.direction = kEast;
        w.tick = 300;
        ok = c.present && c.health[0] > 0;
    }
    Tk1World &w() { return tw.w(); }
    Tk1ThingGroup &group0() { return w().dungeon_things->groups[tk1_thing_index(s.group0)]; }
    int group_health() {
        int sum = 0;
        // The low two bits of count_field hold the number of creatures minus one, so 0 means one
        // creature and 3 means four. That is why the loop includes its upper bound.
        for (int k = 0; k <= (group0().count_field & 3); ++k) sum += group0().health[k];
        return sum;
    }
    // Command 16 for champion 0: no group or creature named, `action`
    // given.
    int strike(int32_t action, Tk1TickResult &r) {
        // Clearing the result keeps emissions of an earlier blow from being counted with this one.
        r = Tk1TickResult{};
        const Tk1TickInput in = command(16, 0, 255, 255, kActionGiven | (uint32_t)action);
        return F0888_ORCH_ApplyPlayerInput_Compat(&w(), &in, &r);
    }
};

std::vector<Tk1TickEmission> emitted(const Tk1TickResult &r, int kind) {
    std::vector<Tk1TickEmission> out;
    for (int i = 0; i < r.emission_count; ++i)
        if (r.emissions[i].kind == kind) out.push_back(r.emissions[i]);
    return out;
}

// Blow after blow at the group in front until one lands: the creature loses
// what the outcome notice says, the exchange costs stamina and a
// player-attack receipt is published.
TEST(PlayerInput, AMeleeBlowHurtsTheGroupInFront) {
    MeleeScene m(StandardDungeon::kGroup0X - 1, StandardDungeon::kGroup0Y);
    ASSERT_TRUE(m.ok);
    Tk1World &w = m.w();
    const int group = tk1_thing_index(m.s.group0);
    Tk1TickResult r{};
    bool landed = false;
    // A blow may miss, so up to 60 are tried, each on a new tick. The values saved at the top of
    // the loop belong to this blow alone.
    for (int n = 0; n < 60 && !landed; ++n, ++w.tick) {
        const int before = m.group_health();
        const uint16_t stamina = w.party.champions[0].stamina[0];
        const uint64_t receipts = w.receipts.published;
        ASSERT_EQ(m.strike(kPlainMelee, r), 1);
        EXPECT_LT(w.party.champions[0].stamina[0], stamina);
        const auto notices = emitted(r, TK1_EMIT_ATTACK_OUTCOME);
        // No outcome notice means a miss. The group must then be unhurt, but the stamina has
        // already been spent.
        if (notices.empty()) {
            EXPECT_EQ(m.group_health(), before);
            continue;
        }
        landed = true;
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].args[0], 0u);
        EXPECT_EQ(notices[0].args[1], (uint32_t)group);
        const int damage = (int)notices[0].args[3];
        EXPECT_GT(damage, 0);
        // What the host reads as the blow's damage is the damage taken.
        EXPECT_EQ(tk1_emission_blow_damage(notices[0]), damage);
        const bool killed = !emitted(r, TK1_EMIT_CREATURE_KILLED).empty();
        // The sum drops by exactly the reported damage only while the creature survives. A blow of
        // 15 on a creature with 10 health left could not take 15 from the group.
        if (!killed) { EXPECT_EQ(m.group_health(), before - damage); }
        ASSERT_EQ(w.receipts.published, receipts + 1);
        const Tk1RuntimeEventReceipt &receipt =
            w.receipts.slots[(w.receipts.published - 1) % TK1_RUNTIME_RECEIPT_CAPACITY];
        EXPECT_EQ(receipt.type, 1u);
        EXPECT_EQ(receipt.champion, 0);
        EXPECT_EQ(receipt.group, group);
        EXPECT_EQ(receipt.to_x, StandardDungeon::kGroup0X);
        EXPECT_EQ(receipt.to_y, StandardDungeon::kGroup0Y);
    }
    EXPECT_TRUE(landed);
}

// Blows that never reach a creature: air in front, a champion standing in
// the way, and a door that takes the blow instead.
TEST(PlayerInput, AMeleeBlowThatReachesNoCreature) {
    {
        SCOPED_TRACE("nothing in front");
        MeleeScene m(StandardDungeon::kStartX, StandardDungeon::kStartY + 1);
        ASSERT_TRUE(m.ok);
        // A blow at empty air is accepted but must cost nothing: no random draw, no stamina and no
        // new timeline event. A stray draw would shift every later random result.
        const uint32_t state = m.w().random_state;
        const uint16_t stamina = m.w().party.champions[0].stamina[0];
        const uint32_t events = m.w().timeline.count;
        Tk1TickResult r{};
        EXPECT_EQ(m.strike(kPlainMelee, r), 1);
        EXPECT_EQ(r.emission_count, 0);
        EXPECT_EQ(m.w().random_state, state);
        EXPECT_EQ(m.w().party.champions[0].stamina[0], stamina);
        EXPECT_EQ(m.w().timeline.count, events);
    }
    {
        SCOPED_TRACE("a rear champion behind a living one");
        MeleeScene m(StandardDungeon::kGroup0X - 1, StandardDungeon::kGroup0Y);
        ASSERT_TRUE(m.ok);
        Tk1World &w = m.w();
        add_champion(w, 1, 50);
        w.party.champions[0].cell = 3;  // rear, facing east
        w.party.champions[1].cell = 2;  // the front cell on its side
        const int before = m.group_health();
        Tk1TickResult r{};
        EXPECT_EQ(m.strike(kPlainMelee, r), 1);
        const auto notices = emitted(r, TK1_EMIT_ATTACK_OUTCOME);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].args[1], (uint32_t)tk1_thing_index(m.s.group0));
        // The notice still names the group but carries -1 as an unsigned value in place of damage.
        // Readers must go through tk1_emission_blow_damage, which turns it into 0, because the raw
        // number would look like an enormous hit.
        EXPECT_EQ(notices[0].args[3], 0xFFFFFFFFu);
        EXPECT_EQ(tk1_emission_blow_damage(notices[0]), 0);
        EXPECT_EQ(m.group_health(), before);
    }
    {
        SCOPED_TRACE("a closed door");
        MeleeScene m(StandardDungeon::kDoorX - 1, StandardDungeon::kDoorY);
        ASSERT_TRUE(m.ok);
        Tk1World &w = m.w();
        // Emptying the timeline first means that any event found below was scheduled by this blow.
        w.timeline.count = 0;
        Tk1TickResult r{};
        EXPECT_EQ(m.strike(kSwing, r), 1);
        bool bashed = false;
        for (uint32_t i = 0; i < w.timeline.count; ++i) {
            const Tk1TimelineEvent &e = w.timeline.events[i];
            // The bash isn't applied at once. It is queued at the door for the next tick, so a
            // blow on tick 300 must leave an event due on tick 301.
            bashed |= e.kind == 15 && e.w6 == 4 && e.w8 == 20 && e.w10 == 70 &&
                      e.x == StandardDungeon::kDoorX && e.fire_tick == w.tick + 1;
        }
        EXPECT_TRUE(bashed);
        EXPECT_EQ(emitted(r, TK1_EMIT_ATTACK_OUTCOME).size(), 0u);
    }
}

// The first spell of a kind in the table, -1 for none.
int spell_of_kind(int32_t kind) {
    // Looking the spell up by kind keeps the tests independent of the order of the table.
    for (int i = 0; i < 64; ++i) {
        Tk1SpellDefinition d{};
        if (F0752b_MAGIC_LookupSpellByTableIndex_Compat(i, &d) && d.kind == kind) return i;
    }
    return -1;
}

// A cast that comes to nothing draws its random word and its probes, and
// nothing for an experience it never gets.
TEST(PlayerInput, AFailedCastDrawsNothingForItsExperience) {
    gktest::ScopedEnv diag("CAST_DIAG", "1");
    for (int32_t kind : {2, 3}) {
        const int index = spell_of_kind(kind);
        ASSERT_GE(index, 0) << kind;
        gktest::TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        add_champion(w, 0, 100);
        w.party.champions[0].health[0] = 0;  // the runes of the fallen come to nothing
        // A copy of the generator state is taken before the cast and advanced by hand afterwards.
        // With 3 probes reported it takes 1 + 3 = 4 draws; one draw more or less in the cast
        // leaves the two states different.
        uint32_t expected = w.random_state;
        std::string line;
        const int probes = cast_probes(w, index, 1, &line);
        // A result of -1 would make the replay below draw nothing at all, so the test stops here
        // if the diagnostic line is missing.
        ASSERT_GE(probes, 0) << line;
        for (int i = 0; i < 1 + probes; ++i) F0731_COMBAT_RngNextRaw_Compat(&expected);
        EXPECT_EQ(w.random_state, expected) << kind;
        EXPECT_EQ(w.magic.party_shield, 0);
    }
}

// A projectile spell whose projectile finds no room still takes effect:
// experience, the spell notice and the disabled action, with the projectile
// list and the timeline as they were.
TEST(PlayerInput, AProjectileSpellWithNoRoomForItsProjectileStillCasts) {
    const int index = spell_of_kind(2);
    ASSERT_GE(index, 0);
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 100);
    // Only the count is raised; the slots themselves stay unused. A projectile written in spite of
    // the full list would therefore show up as a live slot in the loop below.
    w.projectiles.count = kTk1ProjectileCapacity;  // the list holds all it can
    const uint32_t timeline_count = w.timeline.count;
    Tk1TickResult r{};
    // The upper half of the word carries the experience, 0x00050000 >> 16 = 5, and the flag says
    // that it is given. The same 5 must come back in the experience emission and in the upper half
    // of the spell effect's args[3].
    const Tk1TickInput cast = command(17, 0, (uint8_t)index, 1, 0x00050000u | TK1_CAST_FLAG_GIVEN_EXPERIENCE);
    EXPECT_EQ(F0888_ORCH_ApplyPlayerInput_Compat(&w, &cast, &r), 1);
    EXPECT_EQ(w.projectiles.count, kTk1ProjectileCapacity);
    for (const Tk1Projectile &p : w.projectiles.slots) EXPECT_EQ(p.live, 0);
    EXPECT_EQ(w.timeline.count, timeline_count);
    const auto experience = emitted(r, TK1_EMIT_EXPERIENCE);
    ASSERT_EQ(experience.size(), 1u);
    EXPECT_EQ(experience[0].args[2], 5u);
    EXPECT_EQ(experience[0].args[3], 1u);
    const auto effect = emitted(r, TK1_EMIT_SPELL_EFFECT);
    ASSERT_EQ(effect.size(), 1u);
    // args[1] of the spell effect is the kind of the spell, the 2 that was looked up at the start.
    EXPECT_EQ(effect[0].args[1], 2u);
    EXPECT_EQ(effect[0].args[3] >> 16, 5u);
    EXPECT_EQ(emitted(r, TK1_EMIT_DISABLE_ACTION).size(), 1u);
}

}  // namespace
