/*
 * Checks a melee blow from the champion's command to its cost: packing and decoding the action
 * word, the gates that may refuse a blow, the choice of creature, the strength behind it, the
 * damage roll, and the plans that record luck, experience and stamina. The functions fill a record
 * passed by address, and a refused blow is often a field in that record while the call still
 * returns 1. Steps that draw take the generator by address, which lets the tests compare its state
 * before and after. The last test needs a built world, because admission compares a timeline event
 * with stored dungeon records.
 */
#include "tk1/rules/tk1_melee.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_world.h"
#include "tk1/rules/tk1_action_tables.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_world.h"

namespace {

TEST(MeleeMath, MinimumBoundedAndScaledProduct) {
    EXPECT_EQ(F0024_MAIN_GetMinimumValue(-3, 2), -3);
    EXPECT_EQ(tk1_v1_main_get_minimum_value_f0024_pc34(7, 7), 7);
    struct Bounded {
        int32_t minimum, value, maximum, expected;
    } bounded[] = {
        {10, 5, 20, 10}, {10, 15, 20, 15}, {10, 20, 20, 20}, {10, 25, 20, 20},
        // Crossed bounds: the minimum wins below it, the maximum elsewhere.
        {20, 15, 10, 20}, {20, 25, 10, 10},
    };
    // The lower bound is tested first: 15 with the bounds 20 and 10 gives 20, while 25 passes that
    // test and is then cut to 10. Both names of the function must agree.
    for (const Bounded &b : bounded) {
        EXPECT_EQ(F0026_MAIN_GetBoundedValue(b.minimum, b.value, b.maximum), b.expected);
        EXPECT_EQ(tk1_v1_main_get_bounded_value_f0026_pc34(b.minimum, b.value, b.maximum), b.expected);
    }
    // The product is formed before the shift: 100 x 60 = 6000, shifted by 5, gives 187, while
    // shifting 100 first would give 3 x 60 = 180. In the third row the product is 2 to the 33rd
    // and the shift leaves 2 to the 31st, which as a signed 32-bit value is INT32_MIN.
    struct Scaled {
        int32_t a;
        int shift;
        int32_t b, expected;
    } scaled[] = {
        {-3, 1, 1, -2},                    // arithmetic shift rounds down
        {100, 5, 60, 187},
        {0x40000000, 2, 8, INT32_MIN},     // 64-bit product, then cut to 32 bits
        {0x10000, 16, 0x10000, 0x10000},   // would overflow a 32-bit product
    };
    for (const Scaled &s : scaled) {
        EXPECT_EQ(F0030_MAIN_GetScaledProduct(s.a, s.shift, s.b), s.expected);
        EXPECT_EQ(tk1_v1_main_get_scaled_product_f0030_pc34(s.a, s.shift, s.b), s.expected);
    }
    EXPECT_NE(std::strstr(tk1_v1_main_math_f0024_f0026_f0030_source_pc34(), "F0030"), nullptr);
}

TEST(MeleeCommand, TickPlanPacksContactActionsOnly) {
    Tk1V1MeleeActionTickPlan plan{};
    const Tk1V1MeleeActionTickInput chop{2, 2, 1, 7};
    ASSERT_EQ(tk1_v1_melee_action_tick_plan_f0402_pc34(&chop, &plan), 1);
    EXPECT_EQ(plan.has_command, 1);
    EXPECT_EQ(plan.command, 16);
    EXPECT_EQ(plan.champion, 2);
    EXPECT_EQ(plan.target_group, 255);
    // The word holds the action in its low bits, the direction from bit 8 and flags at the top:
    // 0x80000000 for a given action and 0x20000000 for a given direction. Action 2 with direction
    // 7 AND 3 = 3 makes 0xA0000302.
    EXPECT_EQ(plan.command_word, 0xA0000302u);  // direction 7 keeps only its low two bits
    EXPECT_EQ(plan.direction, 3);
    EXPECT_EQ(plan.valid, 1);

    // BLOCK has a damage factor yet is no contact; WAR CRY has none.
    for (int action : {1, 8, 44}) {
        const Tk1V1MeleeActionTickInput in{0, action, 1, 0};
        ASSERT_EQ(tk1_v1_melee_action_tick_plan_f0402_pc34(&in, &plan), 1);
        // A non-contact action is valid input that simply yields no command, so the call returns
        // 1; champion 4, further down, is refused with 0. The plan still held the word of the
        // chop, so 0 shows that it was cleared.
        EXPECT_EQ(plan.has_command, 0) << action;
        EXPECT_EQ(plan.command_word, 0u);
    }
    const Tk1V1MeleeActionTickInput bad{4, 2, 1, 0};
    EXPECT_EQ(tk1_v1_melee_action_tick_plan_f0402_pc34(&bad, &plan), 0);
}

TEST(MeleeCommand, DecodeFallsBackToMelee) {
    // Code 60 has no table entry and becomes 25. Without the top bit the code is ignored, which is
    // why the last row also gives 25 although its word carries 2. In 0xA0000209 bit 29 is set, so
    // the word's direction 2 overrides the input's 3.
    struct Case {
        uint32_t word;
        int32_t direction_in, action, direction, target_x, target_y, given;
    } cases[] = {
        {0x8000003Cu, 0, 25, 0, 10, 9, 1},   // code 60: outside the tables
        {0x80000002u, 1, 2, 1, 11, 10, 1},   // CHOP, the input's direction
        {0xA0000209u, 3, 9, 2, 10, 11, 1},   // STAB, direction 2 from the word
        {0x00000002u, 3, 25, 3, 9, 10, 0},   // no action given
    };
    for (const Case &k : cases) {
        // A group or creature of 255 means that none was named. The target is one step from (10,
        // 10): direction 0 lowers y, 1 raises x, 2 raises y and 3 lowers x, so direction 1 gives
        // (11, 10).
        const Tk1V1MeleeCommandDecodeInput in{255, 255, k.word, 4, 10, 10, k.direction_in};
        Tk1V1MeleeCommandDecodePlan p{};
        ASSERT_EQ(tk1_v1_melee_command_decode_plan_f0402_pc34(&in, &p), 1);
        EXPECT_EQ(p.action, k.action) << std::hex << k.word;
        EXPECT_EQ(p.skill, tk1_v1_graphic560_action_skill_index_get_pc34(k.action));
        EXPECT_EQ(p.action_given, k.given);
        EXPECT_EQ(p.direction, k.direction);
        EXPECT_EQ(p.target_x, k.target_x);
        EXPECT_EQ(p.target_y, k.target_y);
        EXPECT_EQ(p.group, -1);
        EXPECT_EQ(p.group_absent, 1);
        EXPECT_EQ(p.map, 4);
    }
    // Bit 30 of this word comes back as second_flag. Group 3 and creature 1 are not 255, so they
    // are passed on as named.
    const Tk1V1MeleeCommandDecodeInput named{3, 1, 0xC0000019u, 0, 5, 5, 0};
    Tk1V1MeleeCommandDecodePlan p{};
    ASSERT_EQ(tk1_v1_melee_command_decode_plan_f0402_pc34(&named, &p), 1);
    EXPECT_EQ(p.second_flag, 1);
    EXPECT_EQ(p.group, 3);
    EXPECT_EQ(p.creature, 1);
    EXPECT_EQ(p.creature_absent, 0);
}

TEST(MeleeGates, WeaponDisruptAndPreflight) {
    // The first flag alone lets the blow proceed. Without it the second and third are needed
    // together, and the blow then counts as bare-handed, with class 255; either of the two by
    // itself is not enough.
    struct Availability {
        Tk1V1MeleeWeaponAvailabilityInput in;
        int32_t proceed, bare;
    } availability[] = {
        {{1, 0, 0}, 1, 0}, {{0, 1, 1}, 1, 1}, {{0, 1, 0}, 0, 0}, {{0, 0, 1}, 0, 0},
    };
    for (const Availability &a : availability) {
        Tk1V1MeleeWeaponAvailabilityPlan p{};
        ASSERT_EQ(tk1_v1_melee_weapon_availability_plan_f0402_pc34(&a.in, &p), 1);
        EXPECT_EQ(p.proceed, a.proceed);
        EXPECT_EQ(p.bare_handed, a.bare);
        EXPECT_EQ(p.bare_handed_class, a.bare ? 255 : 0);
    }

    // Action 24 is stopped by a creature without attribute 0x40. Action 25 is not held up by this
    // gate, even with the same attributes of 0.
    struct Disrupt {
        int32_t action, attributes, blocked;
    } disrupt[] = {{24, 0x0000, 1}, {24, 0x0040, 0}, {25, 0x0000, 0}};
    for (const Disrupt &d : disrupt) {
        const Tk1V1MeleeDisruptGateInput in{d.action, d.attributes};
        Tk1V1MeleeDisruptGatePlan p{};
        ASSERT_EQ(tk1_v1_melee_disrupt_material_gate_plan_f0402_pc34(&in, &p), 1);
        EXPECT_EQ(p.blocked, d.blocked);
    }

    // {group absent, action given, map has groups, target, reach blocked,
    // disrupt blocked, last target, champion ok, creature ok}
    struct Preflight {
        // Each row departs by at most one flag from one of two bases: no target, which ends as a
        // swing at nothing, or a target with champion and creature in order, which proceeds.
        // Without a target, one of the first three flags turns the swing into a refusal. blocked
        // is set only for the reach and disrupt gates, and then refuse is set as well.
        Tk1V1MeleePreflightInput in;
        int32_t refuse, blocked, proceed, nothing;
    } preflight[] = {
        {{0, 0, 0, 0, 0, 0, 0, 1, 1}, 0, 0, 0, 1},
        {{1, 0, 0, 0, 0, 0, 0, 1, 1}, 1, 0, 0, 0},
        {{0, 1, 0, 0, 0, 0, 0, 1, 1}, 1, 0, 0, 0},
        {{0, 0, 1, 0, 0, 0, 0, 1, 1}, 1, 0, 0, 0},
        {{0, 0, 0, 1, 1, 0, 0, 1, 1}, 1, 1, 0, 0},
        {{0, 0, 0, 1, 0, 1, 0, 1, 1}, 1, 1, 0, 0},
        {{0, 0, 0, 1, 0, 0, 1, 1, 1}, 1, 0, 0, 0},
        {{0, 0, 0, 1, 0, 0, 0, 0, 1}, 1, 0, 0, 0},
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, 1, 0, 0, 0},
        {{0, 0, 0, 1, 0, 0, 0, 1, 1}, 0, 0, 1, 0},
    };
    for (size_t i = 0; i < std::size(preflight); ++i) {
        const Preflight &f = preflight[i];
        Tk1V1MeleePreflightPlan p{};
        ASSERT_EQ(tk1_v1_melee_preflight_plan_f0402_pc34(&f.in, &p), 1);
        EXPECT_EQ(p.refuse, f.refuse) << i;
        EXPECT_EQ(p.blocked, f.blocked) << i;
        EXPECT_EQ(p.proceed, f.proceed) << i;
        EXPECT_EQ(p.swing_at_nothing, f.nothing) << i;
        EXPECT_EQ(p.minus_one, -1);
    }
}

TEST(MeleeGates, RearChampionsReachPastDeadOrMissingFront) {
    // Party facing north: cells 0 and 1 in front, 2 (behind 1) and 3 (behind 0).
    auto gate = [](int attacker_cell, int direction, int front_health, int front_cell,
                   int party_size) {
        // Champion 1 is the attacker and appears twice, in the single fields and in the party
        // arrays, so both must agree. Champion 2 is the possible blocker, whose health and cell
        // the calls below vary.
        Tk1V1MeleeReachGateInput in{};
        in.champion = 1;
        in.present = 1;
        in.health = 30;
        in.cell = attacker_cell;
        in.direction = direction;
        in.party_size = party_size;
        in.champion_present[0] = in.champion_present[1] = in.champion_present[2] = 1;
        in.champion_health[0] = 30;
        in.champion_cell[0] = 3;  // beside nobody in the attacker's line
        in.champion_health[1] = 30;
        in.champion_cell[1] = attacker_cell;
        in.champion_health[2] = front_health;
        in.champion_cell[2] = front_cell;
        Tk1V1MeleeReachGatePlan p{};
        EXPECT_EQ(tk1_v1_melee_reach_gate_plan_f0402_pc34(&in, &p), 1);
        return p;
    };
    // Cell minus direction, kept to two bits, gives the place as seen from the party's facing: 2 -
    // 0 = 2 here, and 3 - 1 = 2 for the attacker facing east. Both stand in the rear, and a living
    // champion on the cell ahead blocks the blow.
    Tk1V1MeleeReachGatePlan p = gate(2, 0, 30, 1, 3);
    EXPECT_EQ(p.rear, 1);
    EXPECT_EQ(p.relative_cell, 2);
    EXPECT_EQ(p.front_cell, 1);
    EXPECT_EQ(p.blocked, 1);
    EXPECT_EQ(p.blocking_champion, 2);
    EXPECT_EQ(gate(2, 0, 0, 1, 3).blocked, 0) << "a dead champion in front";
    EXPECT_EQ(gate(2, 0, 30, 1, 2).blocked, 0) << "beyond the party size";
    EXPECT_EQ(gate(2, 0, 30, 0, 3).blocked, 0) << "the other front cell";
    // Facing east: cell 3 is the rear cell behind cell 2.
    p = gate(3, 1, 30, 2, 3);
    EXPECT_EQ(p.relative_cell, 2);
    EXPECT_EQ(p.blocked, 1);
    p = gate(1, 0, 30, 1, 3);
    EXPECT_EQ(p.rear, 0);
    EXPECT_EQ(p.blocked, 0);

    // A champion without health gives the gate nothing to decide: ok is 1 but relevant is 0.
    // blocking_champion is 0 as well, which is also a valid champion number, so it means nothing
    // without blocked.
    Tk1V1MeleeReachGateInput dead{};
    dead.champion = 0;
    dead.present = 1;
    Tk1V1MeleeReachGatePlan q{};
    ASSERT_EQ(tk1_v1_melee_reach_gate_plan_f0402_pc34(&dead, &q), 1);
    EXPECT_EQ(q.ok, 1);
    EXPECT_EQ(q.relevant, 0);
    EXPECT_EQ(q.blocking_champion, 0);
}

// last is the highest creature number, so a lone creature has 0. cells packs two bits per
// creature, or is 255 for a centred group. The health list starts at creature 0 and has to fit the
// array; creatures left out keep 0 and count as dead.
Tk1V1MeleeTargetCreatureInput group_of(int last, int cells, int facing, int size,
                                       std::initializer_list<int> health) {
    Tk1V1MeleeTargetCreatureInput in{};
    in.last_creature = last;
    in.cells = cells;
    in.group_direction = facing;
    in.creature_size = size;
    int k = 0;
    for (int h : health) in.health[k++] = h;
    return in;
}

// Replaces the order the function would look up by one the test controls. Unused places repeat the
// first cell, so naming one cell tries only that cell; zeros left there would ask for cell 0 as
// well. The result is a creature number, or -1 if no living creature is found.
int target_for_order(Tk1V1MeleeTargetCreatureInput in, std::initializer_list<int> order) {
    in.use_given_order = 1;
    int k = 0;
    for (int c : order) in.given_order[k++] = c;
    for (; k < 4; ++k) in.given_order[k] = in.given_order[0];
    Tk1V1MeleeTargetCreaturePlan p{};
    EXPECT_EQ(tk1_v1_melee_target_creature_plan_f0177_pc34(&in, &p), 1);
    return p.target;
}

TEST(MeleeTarget, CentredGroupsAndTheHalfSquareRule) {
    // A centred group is struck at its first living creature.
    Tk1V1MeleeTargetCreaturePlan p{};
    // Creature 0 is dead, so creature 1 is taken although creature 2 lives too.
    Tk1V1MeleeTargetCreatureInput centred = group_of(2, 255, 0, 0, {0, 12, 9});
    ASSERT_EQ(tk1_v1_melee_target_creature_plan_f0177_pc34(&centred, &p), 1);
    EXPECT_EQ(p.centred, 1);
    EXPECT_EQ(p.target, 1);
    EXPECT_EQ(p.fallback, 1);

    // A half-square creature on cell 1 covers the pair its facing runs
    // along: cells 0-1 facing east or west, 1-2 facing north or south.
    struct Half {
        int facing;
        int cell;
        bool found;
    } cases[] = {
        {1, 0, true}, {1, 1, true}, {1, 2, false}, {1, 3, false},
        {0, 1, true}, {0, 2, true}, {0, 0, false}, {2, 2, true}, {3, 0, true},
    };
    for (const Half &h : cases) {
        // The only creature is number 0, so a find returns 0, which must be kept apart from the -1
        // for no target.
        const Tk1V1MeleeTargetCreatureInput in = group_of(0, 0x01, h.facing, 1, {20});
        EXPECT_EQ(target_for_order(in, {h.cell}), h.found ? 0 : -1)
            << "facing " << h.facing << " asked cell " << h.cell;
    }
    // A whole-square creature only on its own cell.
    const Tk1V1MeleeTargetCreatureInput whole = group_of(0, 0x01, 0, 0, {20});
    EXPECT_EQ(target_for_order(whole, {2}), -1);
    EXPECT_EQ(target_for_order(whole, {1}), 0);

    // In a cell, the highest-numbered living creature is tried first; dead
    // ones are skipped.
    const Tk1V1MeleeTargetCreatureInput two = group_of(2, 0x00 | 1 << 2 | 0 << 4, 0, 0, {5, 5, 5});
    // The packed cells put creatures 0 and 2 on cell 0 and creature 1 on cell 1. While all live, 2
    // is found before 0. Once 2 is dead, 0 is next; creature 1 is passed over because it stands on
    // another cell.
    EXPECT_EQ(target_for_order(two, {0}), 2);
    const Tk1V1MeleeTargetCreatureInput two_dead = group_of(2, 0x00 | 1 << 2 | 0 << 4, 0, 0, {5, 5, 0});
    EXPECT_EQ(target_for_order(two_dead, {0}), 0);
    const Tk1V1MeleeTargetCreatureInput all_dead = group_of(1, 0x04, 0, 0, {0, 0});
    ASSERT_EQ(tk1_v1_melee_target_creature_plan_f0177_pc34(&all_dead, &p), 1);
    EXPECT_EQ(p.fallback, -1);
    EXPECT_EQ(p.target, -1);
}

TEST(MeleeTarget, OwnOrderComesFromTheSharedTable) {
    // Creatures on cells 0, 1, 2, 3; the first cell of the order is struck.
    Tk1V1MeleeTargetCreatureInput in = group_of(3, 0xE4, 0, 0, {9, 9, 9, 9});
    for (int direction = 0; direction < 4; ++direction) {
        for (int cell = 0; cell < 4; ++cell) {
            in.direction = direction;
            in.attacker_cell = cell;
            // Works out the expected table row: two rows per direction, chosen by the attacker's
            // cell. Direction 1 and cell 2 give (2 + 1 - 1) >> 1 = 1, so row 3; direction 0 and
            // cell 3 give 4 >> 1 = 2, and 2 AND 1 = 0, so row 0.
            const int row = 2 * direction + (((cell + 1 - (direction & 1)) >> 1) & 1);
            Tk1V1MeleeTargetCreaturePlan p{};
            ASSERT_EQ(tk1_v1_melee_target_creature_plan_f0177_pc34(&in, &p), 1);
            EXPECT_EQ(p.target, kOrderedCellsToAttack[row][0]) << direction << " " << cell;
        }
    }
    in.attacker_cell = 4;
    Tk1V1MeleeTargetCreaturePlan p{};
    EXPECT_EQ(tk1_v1_melee_target_creature_plan_f0177_pc34(&in, &p), 0);
}

TEST(MeleeStrength, LoadStaminaWoundsAndTheCap) {
    auto strength = [](Tk1V1MeleeStrengthInput in) {
        Tk1V1MeleeStrengthPlan p{};
        EXPECT_EQ(tk1_v1_melee_strength_plan_f0312_pc34(&in, &p), 1);
        return p;
    };
    // {strength, stamina, max stamina, max load, roll, weight, weapon, weapon
    // strength, skill bonus, wounded hand}
    Tk1V1MeleeStrengthPlan p = strength({50, 100, 100, 1600, 3, 130, 1, 10, 2, 0});
    // A sixteenth of the load 1600 is 100. The weight 130 lies between that and the limit 144, so
    // half the excess, 15, is added, and the skill bonus 2 counts twice. That makes 50 + 3 + 15 +
    // 10 + 4 = 82; halved it is 41, or 82 >> 2 = 20 with a wounded hand.
    EXPECT_EQ(p.load16, 100);
    EXPECT_EQ(p.limit, 144);
    EXPECT_EQ(p.after_weapon, 50 + 3 + 15 + 10 + 4);
    EXPECT_EQ(p.strength, 82 >> 1);
    EXPECT_EQ(strength({50, 100, 100, 1600, 3, 130, 1, 10, 2, 1}).strength, 82 >> 2);
    // Beyond the limit the weight costs twice its excess; without a weapon
    // flag the weight is ignored.
    EXPECT_EQ(strength({50, 100, 100, 1600, 0, 150, 1, 0, 0, 0}).after_weapon, 50 - 12);
    // Flag 0 drops the weapon strength 99 and the skill bonus 9. The cost of the weight stays: 150
    // is 6 over the limit 144, and twice 6 is 12, so 38 remains.
    EXPECT_EQ(strength({50, 100, 100, 1600, 0, 150, 0, 99, 9, 0}).after_weapon, 50 - 12 + 0);
    // Tired: half plus the stamina's share of the other half.
    p = strength({100, 10, 100, 1600, 0, 12, 1, 0, 0, 0});
    // Stamina 10 is under half of its maximum 100. Strength 100 keeps 50, and the other 50 counts
    // by 10/50, which adds 10 and makes 60. A weight of 12 neither adds nor costs anything, which
    // keeps it out of this sum.
    EXPECT_EQ(p.after_stamina, 50 + 10 * 50 / 50);
    // 200 or more before the halving: 100.
    EXPECT_EQ(strength({200, 100, 100, 1600, 0, 12, 1, 0, 0, 0}).strength, 100);
    EXPECT_EQ(strength({199, 100, 100, 1600, 0, 12, 1, 0, 0, 0}).strength, 99);
    // Strength and roll alone make 205, whose half would be 102; the cap holds the result at 100.
    EXPECT_EQ(strength({190, 100, 100, 1600, 15, 112, 1, 0, 0, 0}).strength, 100);
    EXPECT_EQ(strength({0, 100, 100, 1600, 0, 0, 1, 0, 0, 0}).strength, 0) << "negative";
    // No load given: 8 x strength + 100.
    EXPECT_EQ(strength({40, 100, 100, 0, 0, 26, 1, 0, 0, 0}).load16, 420 >> 4);
}

// Luck 10 sits between its bounds 0 and 20, so it has room to move both ways. Tests that study
// luck or a gate overwrite single fields.
Tk1V1MeleeChampionSnapshot champion_for_blow() {
    Tk1V1MeleeChampionSnapshot c{};
    c.champion = 1;
    c.health = 40;
    c.dexterity = 60;
    c.strength = 50;
    c.skill_level = 3;
    c.luck = 10;
    c.luck_maximum = 20;
    c.luck_minimum = 0;
    c.object = -1;
    return c;
}

Tk1V1MeleeWeaponProfile weapon_for_blow(int32_t factor) {
    Tk1V1MeleeWeaponProfile w{};
    w.object = -1;
    w.hit_probability = 64;
    w.damage_factor = factor;
    return w;
}

// Attributes and last_target stay 0, so this creature passes the gates that look at them. The gate
// test sets one of these at a time.
Tk1CreatureSnapshot creature_for_blow() {
    Tk1CreatureSnapshot s{};
    s.creature_type = 9;
    s.defence = 20;
    s.dexterity = 30;
    s.bonus = 4;
    s.creature_index = 0;
    return s;
}

TEST(MeleeResolution, GatesTakeNoDraw) {
    // Each change spoils one value of a blow that would otherwise be resolved. The lambdas capture
    // nothing, which is what lets them convert to a plain function pointer.
    struct Case {
        const char *what;
        void (*change)(Tk1V1MeleeChampionSnapshot &, Tk1V1MeleeWeaponProfile &, Tk1CreatureSnapshot &);
        int32_t outcome;
    } cases[] = {
        {"dexterity 255", [](auto &, auto &, auto &s) { s.dexterity = 255; }, 0},
        {"non-material", [](auto &, auto &, auto &s) { s.attributes = 0x40; }, 0},
        {"last target", [](auto &, auto &, auto &s) { s.last_target = 1; }, 7},
        {"dead champion", [](auto &c, auto &, auto &) { c.health = 0; }, 0},
        {"champion 4", [](auto &c, auto &, auto &) { c.champion = 4; }, 0},
        {"type 27", [](auto &, auto &, auto &s) { s.creature_type = 27; }, 0},
    };
    for (const Case &k : cases) {
        Tk1V1MeleeChampionSnapshot c = champion_for_blow();
        Tk1V1MeleeWeaponProfile w = weapon_for_blow(60);
        Tk1CreatureSnapshot s = creature_for_blow();
        k.change(c, w, s);
        uint32_t rng = 99;
        Tk1CombatResult r{};
        ASSERT_EQ(tk1_v1_melee_resolve_damage_f0231_pc34(&c, &w, &s, &rng, &r), 1) << k.what;
        EXPECT_EQ(r.outcome, k.outcome) << k.what;
        // A stopped blow must leave the generator where it was, since a draw taken here would
        // shift every later one. The call itself returns 1, and the refusal shows in outcome,
        // where 7 sets a last target apart from the 0 of the other gates.
        EXPECT_EQ(rng, 99u) << k.what;
        EXPECT_EQ(r.draws, 0) << k.what;
        EXPECT_EQ(r.event_w6, 0) << k.what;
        EXPECT_EQ(r.event_kind, 1);
        EXPECT_EQ(r.word10, -1);
    }
    // DISRUPT's bit reaches non-material creatures.
    Tk1V1MeleeChampionSnapshot c = champion_for_blow();
    Tk1V1MeleeWeaponProfile w = weapon_for_blow(55);
    // The power to reach such creatures is a bit added to the hit probability, so it travels with
    // the weapon profile. Attribute 0x40, which stopped the blow in the table above, now lets it
    // go on to its draws.
    w.hit_probability |= TK1_MELEE_HITS_NON_MATERIAL;
    Tk1CreatureSnapshot s = creature_for_blow();
    s.attributes = 0x40;
    uint32_t rng = 99;
    Tk1CombatResult r{};
    ASSERT_EQ(tk1_v1_melee_resolve_damage_f0231_pc34(&c, &w, &s, &rng, &r), 1);
    EXPECT_GT(r.draws, 0);
    EXPECT_EQ(r.event_w6, 110);
}

TEST(MeleeResolution, EveryDrawIsCountedAndOutcomesStayInRange) {
    for (int32_t factor : {0, 60}) {
        int hits_with_damage = 0;
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            Tk1V1MeleeChampionSnapshot c = champion_for_blow();
            // Strength is zeroed along with the damage factor so that neither feeds the blow,
            // which leaves the small damage whose ceiling is checked below.
            if (factor == 0) c.strength = 0;
            const Tk1V1MeleeWeaponProfile w = weapon_for_blow(factor);
            const Tk1CreatureSnapshot s = creature_for_blow();
            uint32_t rng = seed;
            Tk1CombatResult r{};
            ASSERT_EQ(tk1_v1_melee_resolve_damage_f0231_pc34(&c, &w, &s, &rng, &r), 1);
            // Takes as many raw steps from the same seed as the result claims. Equal states show
            // that the count is complete: a draw missing from it would leave replay behind rng.
            uint32_t replay = seed;
            for (int i = 0; i < r.draws; ++i) F0731_COMBAT_RngNextRaw_Compat(&replay);
            ASSERT_EQ(rng, replay) << "seed " << seed;
            ASSERT_TRUE(r.outcome == 0 || r.outcome == 2) << r.outcome;
            EXPECT_EQ(r.event_w6, 110);
            EXPECT_GE(c.luck, 0);
            EXPECT_LE(c.luck, 20);
            if (r.outcome == 2) {
                ++hits_with_damage;
                EXPECT_EQ(r.hit, 1);
                EXPECT_GT(r.damage, 0);
                // Blows with extra damage are left out because the ceiling, 2 x 8 + 10 = 26,
                // covers only the small damage.
                if (factor == 0 && !r.extra_damage) {
                    // The small damage: at most 3 + 3 + 1 before the spread,
                    // doubled plus 10 on a skill roll.
                    EXPECT_LE(r.damage, 2 * 8 + 10) << "seed " << seed;
                }
            } else {
                EXPECT_EQ(r.damage, 0);
            }
        }
        // If no seed produced a damaging blow, the checks in that branch would never have run and
        // the test would prove nothing about them.
        EXPECT_GT(hits_with_damage, 0) << "damage factor " << factor;
    }
}

TEST(MeleeResolution, LuckMovesByTwoWithinItsBounds) {
    // A champion too clumsy to land a blow on its own must be lucky; every
    // unlucky second test raises the luck by 2, up to its maximum.
    int raised = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Tk1V1MeleeChampionSnapshot c = champion_for_blow();
        c.dexterity = 0;
        c.luck = 0;
        c.luck_minimum = 0;
        // With a maximum of 1, a raise from 0 to 2 is cut to 1, so luck can end only at 0 or 1.
        // The function changes the snapshot in place, which is why the new luck is read from c and
        // why c is rebuilt for each seed.
        c.luck_maximum = 1;
        const Tk1V1MeleeWeaponProfile w = weapon_for_blow(60);
        const Tk1CreatureSnapshot s = creature_for_blow();
        uint32_t rng = seed;
        Tk1CombatResult r{};
        ASSERT_EQ(tk1_v1_melee_resolve_damage_f0231_pc34(&c, &w, &s, &rng, &r), 1);
        EXPECT_TRUE(c.luck == 0 || c.luck == 1) << c.luck;
        if (c.luck == 1) {
            ++raised;
            EXPECT_EQ(r.lucky_blow, 0);
        }
    }
    EXPECT_GT(raised, 0);
    // A minimum above the luck lifts it there.
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        Tk1V1MeleeChampionSnapshot c = champion_for_blow();
        c.dexterity = 0;
        c.luck = 0;
        c.luck_minimum = 9;
        c.luck_maximum = 20;
        const Tk1V1MeleeWeaponProfile w = weapon_for_blow(60);
        const Tk1CreatureSnapshot s = creature_for_blow();
        uint32_t rng = seed;
        Tk1CombatResult r{};
        ASSERT_EQ(tk1_v1_melee_resolve_damage_f0231_pc34(&c, &w, &s, &rng, &r), 1);
        // Luck stays at 0 where the blow did not change it. Once it moves, 0 + 2 is still below
        // the minimum, so it is lifted to 9.
        EXPECT_TRUE(c.luck == 0 || c.luck == 9) << c.luck;
    }
}

TEST(MeleeResolution, RuntimePackingAndApply) {
    Tk1V1MeleeChampionSnapshot c = champion_for_blow();
    const Tk1V1MeleeWeaponProfile w = weapon_for_blow(60);
    Tk1CreatureSnapshot s = creature_for_blow();
    s.last_target = 1;
    uint32_t rng = 5;
    // The target names champion 1, group 3, creature 0 and a count of 4. Outcome 7, from
    // last_target, is carried into the packed result but does not count as an exchange.
    const Tk1V1MeleeRuntimeTarget target{1, 3, 0, 4};
    Tk1V1MeleeRuntimeResult out{};
    ASSERT_EQ(tk1_v1_melee_resolve_runtime_f0231_pc34(&c, &w, &s, &rng, &target, &out), 1);
    EXPECT_EQ(out.exchanged, 0);
    EXPECT_EQ(out.outcome, 7);

    Tk1CombatResult r{};
    r.outcome = 2;
    r.damage = 9;
    struct Case {
        int32_t group, count, apply;
    } cases[] = {{3, 4, 1}, {4, 4, 0}, {-1, 4, 0}};
    for (const Case &k : cases) {
        const Tk1V1MeleeRuntimeTarget t{1, k.group, 2, k.count};
        // A group is valid from 0 to count - 1: 3 of 4 is applied, 4 of 4 and -1 are not. The last
        // two still count as exchanged and keep their damage 9, so damage may be written to a
        // group only after reading apply.
        ASSERT_EQ(tk1_v1_melee_runtime_result_plan_f0231_pc34(&r, &t, &out), 1);
        EXPECT_EQ(out.exchanged, 1);
        EXPECT_EQ(out.apply, k.apply) << k.group;
        EXPECT_EQ(out.damage, 9);
        EXPECT_EQ(out.creature, 2);
    }
    Tk1V1MeleeRuntimeResult copy{};
    ASSERT_EQ(tk1_v1_melee_runtime_apply_plan_f0231_pc34(&out, &copy), 1);
    EXPECT_EQ(std::memcmp(&copy, &out, sizeof out), 0);
    // With ok 0 the result is refused, and copy.damage going from 9 to 0 shows that the output is
    // cleared and does not keep the earlier blow.
    out.ok = 0;
    EXPECT_EQ(tk1_v1_melee_runtime_apply_plan_f0231_pc34(&out, &copy), 0);
    EXPECT_EQ(copy.damage, 0);
}

TEST(MeleePlans, WeaponProfileAndChampionSnapshot) {
    const Tk1V1MeleeWeaponProfileInput disrupt{-1, 255, 0, 0, 0, 24, 3};
    Tk1V1MeleeWeaponProfilePlan p{};
    ASSERT_EQ(tk1_v1_melee_weapon_profile_plan_f0402_f0231_pc34(&disrupt, &p), 1);
    EXPECT_EQ(p.hits_non_material, 1);
    // The low part holds the chance, 46, and bit 0x8000 the power to hit non-material creatures,
    // so the two must be split before the number is compared with anything.
    EXPECT_EQ(p.profile.hit_probability, 46 | 0x8000);
    EXPECT_EQ(p.profile.damage_factor, 55);
    // Action 60 falls back to 25, as it does in the command decoder. The profile of object 40
    // still comes out with bit 0x8000, while object 8 with action 2, further down, gets the bare
    // chance 48.
    const Tk1V1MeleeWeaponProfileInput object40{40, 0, 10, 20, 7, 60, 2};
    ASSERT_EQ(tk1_v1_melee_weapon_profile_plan_f0402_f0231_pc34(&object40, &p), 1);
    EXPECT_EQ(p.action, 25);
    EXPECT_EQ(p.profile.hit_probability, 64 | 0x8000);
    EXPECT_EQ(p.profile.object, 40);
    EXPECT_EQ(p.profile.attributes, 7);
    const Tk1V1MeleeWeaponProfileInput plain{8, 0, 10, 20, 7, 2, 2};
    ASSERT_EQ(tk1_v1_melee_weapon_profile_plan_f0402_f0231_pc34(&plain, &p), 1);
    EXPECT_EQ(p.profile.hit_probability, 48);

    Tk1V1MeleeChampionSnapshotInput in{};
    in.champion = 2;
    in.present = 1;
    in.health = 10;
    // Each level encodes its own slot, so a snapshot level of 111 proves that slot 11 was read.
    for (int i = 0; i < 20; ++i) in.skill_levels[i] = 100 + i;
    // Action skill 6 is used as it is; 20, one past the twenty levels, and -1 leave the choice to
    // the weapon class. Class 0 gives skill 4, classes 16 and 111 give 11, and classes 2 and 112
    // give 10, so 111 and 112 lie on either side of a boundary.
    struct Skill {
        int32_t action_skill, weapon_class, skill;
    } skills[] = {{6, 0, 6}, {20, 0, 4}, {20, 16, 11}, {20, 111, 11}, {20, 112, 10}, {-1, 2, 10}};
    for (const Skill &k : skills) {
        in.action_skill = k.action_skill;
        in.weapon_class = k.weapon_class;
        Tk1V1MeleeChampionSnapshotPlan s{};
        ASSERT_EQ(tk1_v1_melee_champion_snapshot_plan_f0231_pc34(&in, &s), 1);
        EXPECT_EQ(s.skill, k.skill);
        EXPECT_EQ(s.snapshot.skill_level, 100 + k.skill);
    }
    Tk1V1MeleeChampionSnapshotPlan s{};
    // A champion without health gets no snapshot at all: here the call itself returns 0.
    in.health = 0;
    EXPECT_EQ(tk1_v1_melee_champion_snapshot_plan_f0231_pc34(&in, &s), 0);
}

TEST(MeleePlans, OutcomeEmissionKillLuckAndSideEffects) {
    struct Outcome {
        Tk1V1MeleeOutcomeInput in;
        int32_t ok, hit, halving, ticks;
    } outcomes[] = {
        {{25, 300, 0, -1, 0, 0, 0}, 1, 0, 1, 255},
        {{25, 9, 0, -1, 0, 0, 1}, 1, 1, 0, 9},
        {{25, -4, 5, 2, 0, 0, 0}, 1, 1, 0, 0},
        {{25, 9, 5, 2, 1, 400, 0}, 1, 1, 0, 255},
        {{25, 9, 5, -1, 1, 0, 0}, 1, 0, 0, 9},
        {{1, 9, 0, -1, 0, 0, 0}, 0, 0, 0, 0},  // BLOCK: no contact
    };
    // Ticks are held between 0 and 255: 300 comes back as 255 and -4 as 0. Halving is set only in
    // the first row; the fifth has no hit either, yet no halving, so one cannot be taken from the
    // other. BLOCK returns 0 and leaves the checked fields at 0.
    for (const Outcome &o : outcomes) {
        Tk1V1MeleeOutcomePlan p{};
        EXPECT_EQ(tk1_v1_melee_runtime_outcome_plan_f0407_f0231_pc34(&o.in, &p), o.ok);
        EXPECT_EQ(p.hit, o.hit);
        EXPECT_EQ(p.halving, o.halving);
        EXPECT_EQ(p.ticks, o.ticks);
    }

    Tk1V1MeleeDamageEmissionPlan e{};
    // No target, given as -1, is an ordinary case: the call succeeds with its flags off.
    ASSERT_EQ(tk1_v1_melee_damage_emission_plan_f0231_pc34(0, -1, &e), 1);
    EXPECT_EQ(e.has_target, 0);
    EXPECT_EQ(e.damaged, 0);

    Tk1V1MeleeKillNotifyPlan k{};
    ASSERT_EQ(tk1_v1_melee_kill_notify_plan_f0231_pc34(12, 3, 1, &k), 1);
    EXPECT_EQ(k.champion, 3);
    // With the last argument 0 the record says champion 0 although 3 was passed, while notify
    // stays set. A champion of 0 here does not by itself show who struck.
    ASSERT_EQ(tk1_v1_melee_kill_notify_plan_f0231_pc34(12, 3, 0, &k), 1);
    EXPECT_EQ(k.champion, 0);
    EXPECT_EQ(k.notify, 1);

    struct Luck {
        int32_t champion, luck, size, valid, stored;
    } lucks[] = {{0, 300, 2, 1, 255}, {1, -5, 2, 1, 0}, {2, 7, 2, 0, 7}, {-1, 7, 4, 0, 7}};
    // The champion has to be below size: 2 of 2 and -1 are invalid, and luck 7 then comes back
    // unchanged. A valid luck is held to 0 to 255, so 300 becomes 255 and -5 becomes 0.
    for (const Luck &l : lucks) {
        Tk1V1MeleeLuckWritebackPlan p{};
        ASSERT_EQ(tk1_v1_melee_luck_writeback_plan_f0231_pc34(l.champion, l.luck, l.size, &p), 1);
        EXPECT_EQ(p.valid, l.valid);
        EXPECT_EQ(p.luck, l.stored);
    }

    // A damaging blow: experience from the creature's multiplier, stamina
    // 4 + roll; a miss: 2 + roll and no award.
    Tk1V1MeleeSideEffectInput in{1, 6, 10, 0x0A00, 3, 500, 0, 100, 100, 40, 2};
    Tk1V1MeleeSideEffectPlan p{};
    ASSERT_EQ(tk1_v1_melee_side_effect_plan_f0231_pc34(&in, &p), 1);
    EXPECT_EQ(p.award, 1);
    // The multiplier is the 10 in 0x0A00: damage 10 x 10 = 100, a sixteenth of that is 6, and 3
    // more make 9. The stamina cost of 4 + 2 = 6 takes 100 down to 94.
    EXPECT_EQ(p.experience, 10 * 10 / 16 + 3);
    EXPECT_EQ(p.range, 4);
    EXPECT_EQ(p.stamina_cost, 6);
    EXPECT_EQ(p.new_stamina, 94);
    EXPECT_EQ(p.new_health, 40);
    in.damage = 0;
    // On a miss the roll is brought into a smaller range first: 5 counts as 1, so the cost is 2 +
    // 1 = 3 and not 7.
    in.roll = 5;
    ASSERT_EQ(tk1_v1_melee_side_effect_plan_f0231_pc34(&in, &p), 1);
    EXPECT_EQ(p.award, 0);
    EXPECT_EQ(p.experience, 0);
    EXPECT_EQ(p.stamina_cost, 3);
    // Too tired to pay: the rest comes out of the health.
    in.stamina = 1;
    in.health = 1;
    ASSERT_EQ(tk1_v1_melee_side_effect_plan_f0231_pc34(&in, &p), 1);
    // A cost of 3 meets stamina 1, so stamina stops at 0 and the shortfall is charged to health,
    // which ends at 0 and not below.
    EXPECT_EQ(p.new_stamina, 0);
    EXPECT_GT(p.health_lost, 0);
    EXPECT_EQ(p.new_health, 0);
}

TEST(MeleeAdmission, CreatureAttackEventOnACopyOfTheGenerator) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const Tk1DungeonThings *t = w.dungeon_things;
    const int group = tk1_thing_index(tw.s.group1);  // map 1 (2, 2), cells 0xE4, two creatures
    // This must stay a reference into the world's own table. An equal copy at another address is
    // refused, as one of the cases below shows.
    const Tk1ThingGroup &record = t->groups[group];
    w.random_state = 4242;

    Tk1V1MeleeTargetAdmitInput in{};
    in.things = t;
    in.group = group;
    in.group_record = &record;
    in.active_group = group;
    in.active_direction = record.direction;
    in.active_cells = record.cells;
    // The w8 of an attack event is 38 plus the creature number, so 39 has to go with in.creature
    // 1. Map 1 and square (2, 2) are those of the group.
    in.event = Tk1TimelineEvent{19, 10, 1, 2, 2, 0, group, 0, 38 + 1, 0, 0};
    in.map = 1;
    in.party_x = 2;
    in.party_y = 1;
    in.creature = 1;
    in.rng = &w.random_state;

    Tk1V1MeleeTargetAdmission a{};
    ASSERT_EQ(tk1_v1_melee_target_admit_f0229_f0230_pc34(&in, &a), 1);
    EXPECT_EQ(a.admitted, 1);
    EXPECT_EQ(w.random_state, 4242u) << "the world's generator does not advance";
    uint8_t cells[4];
    // Runs the cell ordering on a separate copy of state 4242. Equal cells show that admission
    // foresees the order which a real draw from that state would give, while the world's own state
    // is left alone.
    uint32_t copy = 4242;
    ASSERT_EQ(F0229_TK1_GROUP_SetOrderedCellsToAttack_Compat(cells, 2, 1, 2, 2, 1, &copy), 1);
    EXPECT_EQ(std::memcmp(a.ordered_cells, cells, 4), 0);
    EXPECT_NE(a.rng_before_hash, 0u);
    EXPECT_EQ(a.map, 1);
    EXPECT_NE(a.source, nullptr);

    // A change adjusts paired fields together, so that the intended check is the one put to the
    // test. w8 43 goes with creature 5 and 40 with creature 2; otherwise the mismatch of w8 and
    // creature would be enough to refuse them, whatever the range checks did.
    struct Case {
        const char *what;
        void (*change)(Tk1V1MeleeTargetAdmitInput &);
    } cases[] = {
        {"another kind", [](Tk1V1MeleeTargetAdmitInput &i) { i.event.kind = 18; }},
        {"another creature", [](Tk1V1MeleeTargetAdmitInput &i) { i.event.w8 = 38; }},
        {"w8 past 41", [](Tk1V1MeleeTargetAdmitInput &i) { i.event.w8 = 43; i.creature = 5; }},
        {"another map", [](Tk1V1MeleeTargetAdmitInput &i) { i.event.map = 0; }},
        {"creature past the group", [](Tk1V1MeleeTargetAdmitInput &i) { i.creature = 2; i.event.w8 = 40; }},
        {"active cells differ", [](Tk1V1MeleeTargetAdmitInput &i) { i.active_cells = 0x1B; }},
        {"active group differs", [](Tk1V1MeleeTargetAdmitInput &i) { i.active_group = 0; }},
        {"a copy of the record", [](Tk1V1MeleeTargetAdmitInput &) {}},
        {"no generator", [](Tk1V1MeleeTargetAdmitInput &i) { i.rng = nullptr; }},
        {"no dungeon", [](Tk1V1MeleeTargetAdmitInput &i) { i.things = nullptr; }},
    };
    // The result still holds the earlier admission when the loop starts, so a record_hash of 0
    // shows that a refusal wipes it. source is set even then, and the return of 1 says only that
    // the question was answered.
    for (const Case &k : cases) {
        Tk1V1MeleeTargetAdmitInput bad = in;
        Tk1ThingGroup copy_of_record = record;
        // This case needs a local object to point at, which a lambda without captures cannot
        // reach, so it is picked by name and its own change does nothing.
        if (std::strcmp(k.what, "a copy of the record") == 0) bad.group_record = &copy_of_record;
        k.change(bad);
        ASSERT_EQ(tk1_v1_melee_target_admit_f0229_f0230_pc34(&bad, &a), 1) << k.what;
        EXPECT_EQ(a.admitted, 0) << k.what;
        EXPECT_EQ(a.record_hash, 0u) << k.what;
        EXPECT_NE(a.source, nullptr) << k.what;
    }

    // A decoded record that no longer matches its stored bytes is refused.
    Tk1ThingGroup &decoded = w.dungeon_things->groups[group];
    const uint16_t saved = decoded.possessions;
    // decoded is the very record that the input points to, so the address still matches and the
    // comparison with the stored bytes has to do the refusing. The saved value is put back
    // afterwards to bring the two into agreement again.
    decoded.possessions = 0xFFFE;
    ASSERT_EQ(tk1_v1_melee_target_admit_f0229_f0230_pc34(&in, &a), 1);
    EXPECT_EQ(a.admitted, 0);
    decoded.possessions = saved;
    // With neither input nor output there is nothing to fill, so this is the one admission call in
    // the test that returns 0.
    EXPECT_EQ(tk1_v1_melee_target_admit_f0229_f0230_pc34(nullptr, nullptr), 0);
}

}  // namespace
