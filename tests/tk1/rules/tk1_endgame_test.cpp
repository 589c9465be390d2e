// The ending of title A: trapping and fusing the boss, the replayed fuse,
// the end screen's layout and decisions, and the checks of its material.
#include "tk1/rules/tk1_endgame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"

namespace {

// A 5 x 5 map of corridor with the boss at (bx, by) and fluxcages on the
// listed squares; `blocked` turns one square into wall (or stairs).
struct Lair {
    gktest::DungeonBuilder b;
    int map = 0;
    uint16_t boss = 0;
    // A negative wx leaves the whole map corridor. The extra square is set after the fill loop,
    // because the loop would turn it back into corridor.
    Lair(int bx, int by, const std::vector<std::pair<int, int>> &cages, int wx = -1, int wy = -1,
         int element = TK1_ELEMENT_WALL) {
        map = b.add_map(5, 5);
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) b.set_square(map, x, y, TK1_ELEMENT_CORRIDOR);
        if (wx >= 0) b.set_square(map, wx, wy, element);
        gktest::GroupFields g;
        g.creature_type = kTk1EndgameBossType;
        g.cells = 255;
        g.health[0] = 10000;
        boss = b.place(b.add_group(g), map, bx, by);
        // Explosion type 50 is the fluxcage, the same type that the placement plan below produces.
        // The list may be empty, which gives a boss without any cage.
        for (auto [x, y] : cages) b.place(b.add_explosion({.type = 50}), map, x, y);
        // A harmless explosion beside the boss is no cage.
        b.place(b.add_explosion({.type = 0}), map, bx, by);
        // Room in the first-thing table for a square that gains its first thing.
        b.add_spare_first_things(4);
    }
};

// Only the result 1 counts as found, and the thing itself is dropped, because the tests ask where
// the boss is and not which thing it is.
bool boss_at(const gktest::LoadedDungeon &d, int map, int x, int y) {
    uint16_t t = 0;
    return TK1_Endgame_F0222_GetLordVorragThingPc34Compat(&d.h, &d.t, map, x, y, &t) == 1;
}

TEST(EndgameEscape, FreeSquareOrFused) {
    // When the boss stays, to_x and to_y repeat bx and by, so one check of the final square serves
    // both outcomes. In these cases moved and trapped are opposites.
    struct Case {
        const char *name;
        int bx, by;
        std::vector<std::pair<int, int>> cages;
        int wx, wy, element;
        int moved, trapped;
        int to_x, to_y;
    };
    // Three cages leave one side to decide the outcome. A corridor or a pit there lets the boss
    // out, while a wall, stairs or the edge of the map hold it as firmly as a fourth cage.
    const Case cases[] = {
        {"three cages, a free corridor south",
         2,
         2,
         {{1, 2}, {3, 2}, {2, 1}},
         -1,
         -1,
         0,
         1,
         0,
         2,
         3},
        {"three cages, a wall south",
         2,
         2,
         {{1, 2}, {3, 2}, {2, 1}},
         2,
         3,
         TK1_ELEMENT_WALL,
         0,
         1,
         2,
         2},
        {"three cages, stairs south",
         2,
         2,
         {{1, 2}, {3, 2}, {2, 1}},
         2,
         3,
         TK1_ELEMENT_STAIRS,
         0,
         1,
         2,
         2},
        {"three cages, a pit south",
         2,
         2,
         {{1, 2}, {3, 2}, {2, 1}},
         2,
         3,
         TK1_ELEMENT_PIT,
         1,
         0,
         2,
         3},
        {"on the map's edge: outside is no way out",
         0,
         2,
         {{1, 2}, {0, 1}, {0, 3}},
         -1,
         -1,
         0,
         0,
         1,
         0,
         2},
        {"four cages", 2, 2, {{1, 2}, {3, 2}, {2, 1}, {2, 3}}, -1, -1, 0, 0, 1, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Lair lair(c.bx, c.by, c.cages, c.wx, c.wy, c.element);
        gktest::LoadedDungeon d(lair.b);
        ASSERT_EQ(d.ok, 1);
        uint32_t rng = 12345;
        // Both outputs start at -1, a value that the function is not expected to give, so an
        // output left unwritten cannot pass for an answer.
        int32_t moved = -1, trapped = -1;
        ASSERT_EQ(TK1_Endgame_F0225_MoveLordVorragEscapePc34Compat(&d.h, &d.t, lair.map, c.bx, c.by,
                                                                   &rng, &moved, &trapped),
                  1);
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(trapped, c.trapped);
        EXPECT_TRUE(boss_at(d, lair.map, c.to_x, c.to_y));
        if (c.moved) {
            EXPECT_FALSE(boss_at(d, lair.map, c.bx, c.by));
        }

        // The fuse verdict on the same facts.
        int32_t flags[4] = {};
        const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
        for (int k = 0; k < 4; ++k)
            for (auto [x, y] : c.cages)
                if (x == c.bx + dx[k] && y == c.by + dy[k]) flags[k] = 1;
        Tk1EndgameFuseVerdict v{};
        // The escape result from above is passed in as the verdict's free-square fact, so both
        // functions must agree on each case: escapes follows moved, and fused follows trapped.
        ASSERT_EQ(TK1_Endgame_EvaluateFuseAction(c.bx, c.by, 5, 5, kTk1EndgameBossType, flags,
                                                 c.moved, &v),
                  1);
        EXPECT_EQ(v.boss_present, 1);
        EXPECT_EQ(v.escapes, c.moved);
        EXPECT_EQ(v.fused, c.trapped);
        EXPECT_EQ(v.slot, -1);
    }

    // No boss on the square: nothing to examine.
    Lair empty(2, 2, {});
    gktest::LoadedDungeon d(empty.b);
    uint32_t rng = 1;
    int32_t moved = -1, trapped = -1;
    EXPECT_EQ(TK1_Endgame_F0225_MoveLordVorragEscapePc34Compat(&d.h, &d.t, empty.map, 1, 1, &rng,
                                                               &moved, &trapped),
              0);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(trapped, 0);
}

TEST(EndgameFuse, VerdictWithoutBossOrOffTheMap) {
    const int32_t flags[4] = {1, 1, 1, 1};
    Tk1EndgameFuseVerdict v{};
    // Column 5 is the first one past a map 5 wide. The call still returns 1, because being off the
    // map is a verdict without a boss and not an error. The next call shows the same for creature
    // type 25 inside four cages.
    ASSERT_EQ(TK1_Endgame_EvaluateFuseAction(5, 0, 5, 5, 23, flags, 0, &v), 1);
    EXPECT_EQ(v.boss_present, 0);
    EXPECT_EQ(v.fused, 0);
    ASSERT_EQ(TK1_Endgame_EvaluateFuseAction(2, 2, 5, 5, 25, flags, 0, &v), 1);
    EXPECT_EQ(v.boss_present, 0);
    EXPECT_EQ(v.fused, 0);
    // Four cages hold the boss even where a square would be free.
    ASSERT_EQ(TK1_Endgame_EvaluateFuseAction(2, 2, 5, 5, 23, flags, 1, &v), 1);
    EXPECT_EQ(v.fused, 1);
    EXPECT_EQ(v.fluxcage_count, 4);
}

TEST(EndgameFluxcage, PlacementAndTheBossNearby) {
    Tk1EndgameFluxcageRequest r{};
    // A plan that cannot be carried out still returns 1. The reason stands in cannot for a bad
    // square and in no_thing for a thing that is not an explosion, so callers must read place
    // before they act.
    r.square_type = TK1_ELEMENT_STAIRS;
    r.thing = tk1_thing_make(TK1_THING_EXPLOSION, 3);
    r.map = 1;
    r.x = 3;
    r.y = 3;
    r.tick = 1000;
    Tk1EndgameFluxcagePlan plan{};
    ASSERT_EQ(TK1_Endgame_F0224_BuildFluxcageActionPlanPc34Compat(&r, &plan), 1);
    EXPECT_EQ(plan.cannot, 1);
    EXPECT_EQ(plan.place, 0);

    r.square_type = TK1_ELEMENT_CORRIDOR;
    r.thing = tk1_thing_make(TK1_THING_WEAPON, 3);
    ASSERT_EQ(TK1_Endgame_F0224_BuildFluxcageActionPlanPc34Compat(&r, &plan), 1);
    EXPECT_EQ(plan.no_thing, 1);
    EXPECT_EQ(plan.place, 0);

    // The boss west and south: the west one is seen first.
    r.thing = tk1_thing_make(TK1_THING_EXPLOSION, 3);
    // The two levels of index run in different orders. Neighbour 1 is the square west of the cage,
    // as boss_x = 2 shows, while flag 1 in its row is the square east of the boss.
    r.boss_on_neighbour[1] = 1;
    r.boss_on_neighbour[3] = 1;
    r.neighbour_flags[1][1] = 1;  // this cage, east of the boss
    r.neighbour_flags[1][2] = 1;
    ASSERT_EQ(TK1_Endgame_F0224_BuildFluxcageActionPlanPc34Compat(&r, &plan), 1);
    EXPECT_EQ(plan.place, 1);
    EXPECT_EQ(plan.explosion_type, 50);
    EXPECT_EQ(plan.removal_event_type, 24);
    // The cage is removed 100 ticks after it is placed: 1000 + 100 = 1100.
    EXPECT_EQ(plan.removal_tick, 1100u);
    EXPECT_EQ(plan.boss_found, 1);
    EXPECT_EQ(plan.boss_x, 2);
    EXPECT_EQ(plan.boss_y, 3);
    // The south neighbour's row is all zero, so a count of 2 proves that the west row was used.
    EXPECT_EQ(plan.fluxcage_count, 2);
    // Two cages make the boss react, with the type that makes a group step aside at once. Three
    // cages no longer do, as the next plan shows.
    EXPECT_EQ(plan.reaction, 1);
    EXPECT_EQ(plan.reaction_type, 29);

    r.neighbour_flags[1][3] = 1;
    ASSERT_EQ(TK1_Endgame_F0224_BuildFluxcageActionPlanPc34Compat(&r, &plan), 1);
    EXPECT_EQ(plan.fluxcage_count, 3);
    EXPECT_EQ(plan.reaction, 0);
}

TEST(EndgameBoss, SquaresAndStaff) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(7, 1);
    const int elements[7] = {TK1_ELEMENT_WALL,    TK1_ELEMENT_CORRIDOR, TK1_ELEMENT_PIT,
                             TK1_ELEMENT_STAIRS,  TK1_ELEMENT_DOOR,     TK1_ELEMENT_TELEPORTER,
                             TK1_ELEMENT_FAKEWALL};
    for (int x = 0; x < 7; ++x) b.set_square(m, x, 0, elements[x]);
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    // The order follows the elements above: wall, stairs and fake wall are barred, while corridor,
    // pit, door and teleporter are open to the boss.
    const int allowed[7] = {0, 1, 1, 0, 1, 1, 0};
    for (int x = 0; x < 7; ++x) {
        int32_t a = -1;
        ASSERT_EQ(TK1_Endgame_F0223_IsLordVorragAllowedPc34Compat(&d.h, m, x, 0, &a), 1) << x;
        EXPECT_EQ(a, allowed[x]) << x;
    }
    int32_t a = -1;
    // Off the map the call itself fails with 0. On a barred square it returns 1 and writes 0 to
    // the output, so the two must not be mixed up.
    EXPECT_EQ(TK1_Endgame_F0223_IsLordVorragAllowedPc34Compat(&d.h, m, 7, 0, &a), 0);

    // Icons 27 and 120 combine in either order and give 28. Any other partner, such as 121, leaves
    // the first icon as it was.
    EXPECT_EQ(TK1_Endgame_CanAssembleGlimmerak(120, 27), 1);
    EXPECT_EQ(TK1_Endgame_CanAssembleGlimmerak(27, 27), 0);
    EXPECT_EQ(TK1_Endgame_GetAssembledGlimmerakIcon(27, 120), 28);
    EXPECT_EQ(TK1_Endgame_GetAssembledGlimmerakIcon(27, 121), 27);
    EXPECT_EQ(TK1_Endgame_GetGlimmerakSkillBonus(27), 1);
    EXPECT_EQ(TK1_Endgame_GetGlimmerakSkillBonus(28), 2);
    EXPECT_EQ(TK1_Endgame_GetGlimmerakSkillBonus(120), 0);
}

TEST(EndgamePlan, FortyThreeStepsInReplayOrder) {
    auto plan = std::make_unique<Tk1EndgameFusePlan>();
    // Filling the plan with 0xAB first means that fields the builder forgets to write show up as
    // odd values instead of harmless zeros. The step array is longer than the plan, so entry 43
    // must have been cleared as well.
    std::memset(plan.get(), 0xAB, sizeof *plan);
    ASSERT_EQ(TK1_Endgame_BuildFuseMutationPlan(plan.get()), 1);
    ASSERT_EQ(plan->step_count, 43);
    EXPECT_EQ(plan->steps[43].kind, 0);  // cleared beyond the plan
    EXPECT_EQ(plan->ending_delay, 600);
    EXPECT_EQ(plan->restart_allowed, 0);
    EXPECT_EQ(plan->endgame, 1);
    EXPECT_EQ(plan->music_track, 2);

    // Steps are counted from 0, so the ninth is index 8 and the forty-first index 40. The creature
    // type changes to 25 in the one and to 26 in the other.
    const Tk1EndgameFuseStep &ninth = plan->steps[8];
    EXPECT_EQ(ninth.kind, 3);
    EXPECT_EQ(ninth.morph, 1);
    EXPECT_EQ(ninth.buzz, 1);
    EXPECT_EQ(ninth.creature_type, 25);
    const Tk1EndgameFuseStep &forty_first = plan->steps[40];
    EXPECT_EQ(forty_first.kind, 7);
    EXPECT_EQ(forty_first.morph, 1);
    EXPECT_EQ(forty_first.buzz, 0);
    EXPECT_EQ(forty_first.creature_type, 26);

    // The loop sorts the steps by their flags while keeping the replay order, so each list checks
    // the sequence as well as the values. A step of kind 5 is either a morph or a wait, and its
    // morph flag tells which.
    std::vector<int32_t> fireballs, harms, morphs;
    int waits = 0;
    for (int i = 0; i < 43; ++i) {
        const Tk1EndgameFuseStep &s = plan->steps[i];
        if (s.fireball) fireballs.push_back(s.attack);
        if (s.harm) harms.push_back(s.attack);
        if (s.kind == 5 && s.morph) morphs.push_back(s.creature_type);
        if (s.kind == 5 && !s.morph) ++waits;
    }
    // Attack rises by 40 a step, 55 + 5 * 40 = 255, and the last blast repeats 255.
    EXPECT_EQ(fireballs, (std::vector<int32_t>{55, 95, 135, 175, 215, 255, 255}));
    EXPECT_EQ(harms, (std::vector<int32_t>{55, 95, 135, 175, 215, 255, 255}));
    EXPECT_EQ(morphs, (std::vector<int32_t>{23, 25, 23, 25, 23, 25, 23, 25, 23, 25, 23, 25}));
    EXPECT_EQ(waits, 12);  // 2 per group in the first pass, 1 in the second
    // The cages are hidden in the last step but one, before the groups are cleared in the last.
    EXPECT_EQ(plan->steps[41].hide_fluxcages, 1);
    EXPECT_EQ(plan->steps[42].clear_groups, 1);

    const Tk1EndgameParams *p = TK1_Endgame_GetEndingParams();
    EXPECT_EQ(p->ending_delay, 600);
    EXPECT_EQ(p->music_track, 2);
}

TEST(EndgameSequence, WalksTheEndingStateByState) {
    Tk1EndgameFuseSequence s{};
    // The two extra arguments are carried through the whole sequence untouched and are read back
    // as caller_a and caller_b at the end.
    ASSERT_EQ(TK1_Endgame_FuseSequence_Init(&s, 7, 9), 1);
    EXPECT_EQ(TK1_Endgame_FuseSequence_GetCreatureType(&s), 23);
    std::vector<int32_t> states, morphs, fireballs, harms;
    int answer = 1;
    int steps = 0;
    // The limit of 200 steps ends the loop if the sequence never answers 0, so such a fault shows
    // as a failed check instead of a hanging test.
    while (answer == 1 && steps < 200) {
        states.push_back(s.state);
        int32_t thing = 0, attack = 0;
        // The explosion has to be read before the step, because it belongs to the state that the
        // step is about to leave. A fireball is counted only in state 4, so one shown in another
        // state does not enter the list.
        if (TK1_Endgame_FuseSequence_GetExplosionParams(&s, &thing, &attack)) {
            if (thing == 0xFF80 && s.state == 4) fireballs.push_back(attack);
            if (thing == 0xFF83) harms.push_back(attack);
        }
        // State and count are saved because the step changes both. A rise of the count in state 7
        // marks a morph, and the creature type is then read after the step, when it already holds
        // the new one.
        const int32_t state = s.state;
        const int32_t counted = s.step_count;
        answer = TK1_Endgame_FuseSequence_Step(&s);
        // A morph of the alternating phase is the one step there that counts.
        if (state == 7 && s.step_count != counted) morphs.push_back(s.creature_type);
        ++steps;
    }
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(s.state, 13);
    EXPECT_EQ(s.caller_a, 7);
    EXPECT_EQ(s.caller_b, 9);
    EXPECT_EQ(s.fluxcages_hidden, 1);
    EXPECT_EQ(s.boss_placed, 1);
    EXPECT_EQ(TK1_Endgame_FuseSequence_GetCreatureType(&s), 26);
    // Every state from 0 to 12 is passed through, in order.
    std::vector<int32_t> distinct;
    for (int32_t st : states)
        if (distinct.empty() || distinct.back() != st) distinct.push_back(st);
    EXPECT_EQ(distinct, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(morphs, (std::vector<int32_t>{23, 25, 23, 25, 23, 25, 23, 25, 23, 25, 23, 25}));
    EXPECT_EQ(fireballs, (std::vector<int32_t>{55, 95, 135, 175, 215, 255}));
    EXPECT_EQ(harms, (std::vector<int32_t>{55, 95, 135, 175, 215, 255}));
    // From the last step on it answers 0 and stays put.
    EXPECT_EQ(TK1_Endgame_FuseSequence_Step(&s), 0);
    EXPECT_EQ(s.state, 13);
    // Null is accepted: a step answers 0, as at the end, and the creature type falls back to 23.
    // The cycle gives 23 for count 4 and 25 for count 3, the alternation seen in the morphs.
    EXPECT_EQ(TK1_Endgame_FuseSequence_Step(nullptr), 0);
    EXPECT_EQ(TK1_Endgame_FuseSequence_GetCreatureType(nullptr), 23);
    EXPECT_EQ(TK1_Endgame_GetCycleCreatureType(4), 23);
    EXPECT_EQ(TK1_Endgame_GetCycleCreatureType(3), 25);
}

TEST(EndgameScreen, LayoutZonesAndRefusals) {
    Tk1EndgameRect r{};
    ASSERT_EQ(tk1_v1_endgame_the_end_rect_pc34(&r), 1);
    EXPECT_EQ(r.x, 120);
    EXPECT_EQ(r.height, 14);
    // Champions are 48 pixels apart vertically. Mirror 3 therefore starts at 3 * 48 + 7 = 151 and
    // portrait 1 at 48 + 13 = 61.
    ASSERT_EQ(tk1_v1_endgame_champion_mirror_rect_pc34(3, &r), 1);
    EXPECT_EQ(r.y, 48 * 3 + 7);
    EXPECT_EQ(tk1_v1_endgame_champion_mirror_zone_id_pc34(3), 415);
    ASSERT_EQ(tk1_v1_endgame_champion_portrait_rect_pc34(1, &r), 1);
    EXPECT_EQ(r.x, 27);
    EXPECT_EQ(r.y, 61);
    EXPECT_EQ(tk1_v1_endgame_champion_portrait_zone_id_pc34(0), 416);
    int32_t x = 0, y = 0;
    ASSERT_EQ(tk1_v1_endgame_champion_skill_origin_pc34(2, 3, &x, &y), 1);
    EXPECT_EQ(x, 105);
    EXPECT_EQ(y, 96 + 24 + 23);
    ASSERT_EQ(tk1_v1_endgame_champion_name_origin_pc34(1, &x, &y), 1);
    EXPECT_EQ(y, 62);
    ASSERT_EQ(tk1_v1_endgame_restart_box_pc34(1, &r), 1);
    EXPECT_EQ(r.width, 111);
    ASSERT_EQ(tk1_v1_endgame_quit_box_pc34(0, &r), 1);
    EXPECT_EQ(r.x, 127);

    // These are the nearest values outside the champion range 0 to 3. Zone 0 stands for no zone.
    for (int32_t c : {-1, 4}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(tk1_v1_endgame_champion_mirror_zone_id_pc34(c), 0);
        EXPECT_EQ(tk1_v1_endgame_champion_portrait_zone_id_pc34(c), 0);
        // The rectangle is filled with ones so that the check of the width proves that a refusal
        // clears it.
        r = {1, 1, 1, 1};
        EXPECT_EQ(tk1_v1_endgame_champion_mirror_rect_pc34(c, &r), 0);
        EXPECT_EQ(r.width, 0);
        EXPECT_EQ(tk1_v1_endgame_champion_portrait_rect_pc34(c, &r), 0);
        EXPECT_EQ(tk1_v1_endgame_champion_name_origin_pc34(c, &x, &y), 0);
    }
    EXPECT_EQ(tk1_v1_endgame_champion_skill_origin_pc34(0, 4, &x, &y), 0);
    EXPECT_EQ(x, 0);
}

TEST(EndgameScreen, Decisions) {
    // Fields not named here stay 0, so the base state has no running timer, no pending text and no
    // quit request. Each special state below changes one or two fields of it.
    auto state = [](int restart, int click, int x, int y) {
        Tk1EndgameScreenState s{};
        s.active = 1;
        s.restart_allowed = restart;
        s.click = click;
        s.x = x;
        s.y = y;
        return s;
    };
    struct Case {
        const char *name;
        Tk1EndgameScreenState s;
        // A decided value of 0 means that the screen is not ready to judge input. With decided 1
        // and no action the input was judged and asked for nothing, as with a click beside the
        // boxes.
        int32_t decided, action;
    };
    Tk1EndgameScreenState inactive = state(1, 1, 110, 145);
    inactive.active = 0;
    Tk1EndgameScreenState waiting = state(1, 1, 110, 145);
    waiting.timers[3] = 1;
    // Copied from the waiting state, so the timer still runs and bypass_wait alone makes the
    // difference.
    Tk1EndgameScreenState bypassed = waiting;
    bypassed.bypass_wait = 1;
    Tk1EndgameScreenState pending = state(1, 1, 110, 145);
    pending.text_pending = 1;
    // The request works without a click and although restart is not allowed.
    Tk1EndgameScreenState quit = state(0, 0, 0, 0);
    quit.quit_request = 1;
    const Case cases[] = {
        {"restart clicked", state(1, 1, 110, 145), 1, kTk1EndgameActionRestart},
        {"restart box edge", state(1, 1, 217, 154), 1, kTk1EndgameActionRestart},
        {"just outside", state(1, 1, 218, 154), 1, kTk1EndgameActionNone},
        {"quit clicked", state(1, 1, 130, 170), 1, kTk1EndgameActionQuit},
        {"restart not allowed", state(0, 1, 110, 145), 1, kTk1EndgameActionNone},
        {"no click", state(1, 0, 110, 145), 1, kTk1EndgameActionNone},
        {"quit request", quit, 1, kTk1EndgameActionQuit},
        {"inactive", inactive, 0, kTk1EndgameActionNone},
        {"a timer runs", waiting, 0, kTk1EndgameActionNone},
        {"waiting bypassed", bypassed, 1, kTk1EndgameActionRestart},
        {"text pending", pending, 0, kTk1EndgameActionNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1EndgameDecision d{};
        ASSERT_EQ(tk1_v1_endgame_presentation_decide_pc34(&c.s, &d), 1);
        EXPECT_EQ(d.decided, c.decided);
        EXPECT_EQ(d.action, c.action);
    }

    struct RestartCase {
        Tk1EndgameRestartRecord r;
        int32_t restarted, stay, fall_back;
    };
    // A first flag of 0 switches off all three results, whatever the others hold. Otherwise the
    // second flag set gives a restart, and if it is 0 the third chooses between staying and
    // falling back.
    const RestartCase restarts[] = {
        {{1, 1, 1}, 1, 0, 0}, {{1, 0, 1}, 0, 1, 0}, {{1, 0, 0}, 0, 0, 1}, {{0, 1, 1}, 0, 0, 0}};
    for (const RestartCase &c : restarts) {
        Tk1EndgameRestartDecision d{};
        ASSERT_EQ(tk1_v1_endgame_restart_load_decide_pc34(&c.r, &d), 1);
        EXPECT_EQ(d.restarted, c.restarted);
        EXPECT_EQ(d.stay, c.stay);
        EXPECT_EQ(d.fall_back, c.fall_back);
    }
}

TEST(EndgameScreen, FinalReceipt) {
    Tk1EndgamePresentationFacts f{};
    // All five messages are printed here, yet the wait_left of 3 set further down still makes
    // messages_ok fail, so both facts count.
    f.messages_printed = f.messages_total = 5;
    f.music_track = 2;
    f.the_end_item = 6;
    f.the_end = {120, 95, 80, 14};
    f.mirror_graphic = 346;
    f.portrait_graphic = 26;
    f.credits_palette[0] = 16;
    f.credits_palette[1] = 9;
    f.credits_palette[2] = 4092;
    Tk1EndgamePresentationReceipt r{};
    ASSERT_EQ(tk1_v1_endgame_final_presentation_receipt_pc34(&f, &r), 1);
    EXPECT_EQ(r.all_ok, 1);
    f.wait_left = 3;
    ASSERT_EQ(tk1_v1_endgame_final_presentation_receipt_pc34(&f, &r), 1);
    EXPECT_EQ(r.messages_ok, 0);
    EXPECT_EQ(r.all_ok, 0);
    // Undone first, so that the enabled restart input is the one fact left that spoils the
    // receipt.
    f.wait_left = 0;
    f.restart_input_enabled = 1;  // the ending allows no restart
    ASSERT_EQ(tk1_v1_endgame_final_presentation_receipt_pc34(&f, &r), 1);
    EXPECT_EQ(r.restart_input_ok, 0);
    EXPECT_EQ(r.all_ok, 0);
}

TEST(EndgameAdmission, MaterialAndFuse) {
    // One pixel other than zero is enough for an image to count as present. The length 4 used
    // below matches its 2 by 2 size.
    const uint8_t pixels[4] = {0, 0, 3, 0};
    const uint8_t blank[4] = {0, 0, 0, 0};
    uint8_t palette[48] = {};
    // This is the palette's single non-zero entry, at the highest value allowed. Clearing it gives
    // the black palette case, and 64 in another entry goes one over the limit.
    palette[5] = 63;
    Tk1EndgameMaterial m{};
    m.the_end = {6, pixels, 4, 2, 2};
    m.portraits = {26, pixels, 4, 2, 2};
    m.mirror = {346, pixels, 4, 2, 2};
    m.credits = {5, pixels, 4, 2, 2};
    m.further[0] = m.further[1] = m.further[2] = m.further[3] = 1;
    m.palette = palette;
    Tk1EndgameAdmission a{};
    ASSERT_EQ(tk1_v1_f0444_endgame_material_admission_pc34(&m, &a), 1);
    EXPECT_EQ(a.admitted, 1);
    EXPECT_NE(a.text, nullptr);

    struct Case {
        const char *name;
        // A plain function pointer is enough because the lambdas capture nothing. The palette
        // comes as a second argument so that a case can change its bytes.
        void (*spoil)(Tk1EndgameMaterial &, uint8_t *);
    };
    const Case cases[] = {
        {"blank mirror", [](Tk1EndgameMaterial &x, uint8_t *) { x.mirror.bytes = nullptr; }},
        {"wrong item", [](Tk1EndgameMaterial &x, uint8_t *) { x.credits.item = 6; }},
        {"no size", [](Tk1EndgameMaterial &x, uint8_t *) { x.portraits.width = 0; }},
        {"a value unset", [](Tk1EndgameMaterial &x, uint8_t *) { x.further[2] = 0; }},
        {"palette above 63", [](Tk1EndgameMaterial &, uint8_t *p) { p[7] = 64; }},
        {"black palette", [](Tk1EndgameMaterial &, uint8_t *p) { p[5] = 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copying the material copies only its pointers, so the palette bytes need a copy of their
        // own. Otherwise the damage of one case would carry over into the next.
        Tk1EndgameMaterial spoilt = m;
        uint8_t p[48];
        std::memcpy(p, palette, 48);
        spoilt.palette = p;
        c.spoil(spoilt, p);
        // Set to a value that is neither answer, so that the 0 read afterwards must come from the
        // refusal.
        a.admitted = 9;
        EXPECT_EQ(tk1_v1_f0444_endgame_material_admission_pc34(&spoilt, &a), 0);
        EXPECT_EQ(a.admitted, 0);
        EXPECT_EQ(a.flags, 0);
    }
    // The image is there with its right item and size, but all its pixels are zero. This is a
    // different refusal from the null pointer in the table.
    Tk1EndgameMaterial zero_pixels = m;
    zero_pixels.the_end.bytes = blank;
    EXPECT_EQ(tk1_v1_f0444_endgame_material_admission_pc34(&zero_pixels, &a), 0);

    Tk1EndgameFuseResources res{pixels, 4, {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(tk1_v1_f0445_fuse_resource_admission_pc34(&res, &a), 1);
    res.words[5] = 0;
    EXPECT_EQ(tk1_v1_f0445_fuse_resource_admission_pc34(&res, &a), 0);
    // Each fault is undone before the next one is set, here and for the fuse material below, so
    // every refusal has a single cause.
    res.words[5] = 6;
    res.bytes = blank;
    EXPECT_EQ(tk1_v1_f0445_fuse_resource_admission_pc34(&res, &a), 0);

    Tk1EndgameFuseMaterial fm{{1, 1}, pixels, 4, {1, 1, 1, 1}, 2};
    EXPECT_EQ(tk1_v1_f0446_fuse_material_admission_pc34(&fm, &a), 1);
    // Only track 2 is accepted here, the one that the fuse plan names.
    fm.music_track = 1;
    EXPECT_EQ(tk1_v1_f0446_fuse_material_admission_pc34(&fm, &a), 0);
    fm.music_track = 2;
    fm.leading[1] = 0;
    EXPECT_EQ(tk1_v1_f0446_fuse_material_admission_pc34(&fm, &a), 0);
    fm.leading[1] = 1;
    fm.length = 0;
    EXPECT_EQ(tk1_v1_f0446_fuse_material_admission_pc34(&fm, &a), 0);
}

}  // namespace
