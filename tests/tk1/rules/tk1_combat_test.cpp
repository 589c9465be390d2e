/*
 * Plays champion and creature blows on snapshots and checks damage, wounds, luck and the number of
 * random draws. The resolvers step a generator through a pointer and report their draws, so most
 * random tests start from a known seed and compare that count with the raw steps between the two
 * states. Two tests replay a blow draw by draw on a second generator, which must end in the same
 * state as the first. Others pin fixed seeds to fixed results, apply damage to champions and
 * groups, or write records to bytes and read them back.
 */
#include "tk1/rules/tk1_combat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "tk1/rules/tk1_combat_model.h"
#include "tk1/world/tk1_random.h"

namespace {

// Raw generator steps from `before` to `after` (-1 past 10,000).
int steps_between(uint32_t before, uint32_t after) {
    // `before` is a copy, so the caller's state is not moved. Equal states give 0, which means no
    // draw was taken, and the -1 for a state never reached matches no real draw count, so the
    // comparison fails instead of looping for ever.
    for (int n = 0; n <= 10000; ++n) {
        if (before == after) return n;
        F0731_COMBAT_RngNextRaw_Compat(&before);
    }
    return -1;
}

// The base defender that the tests alter field by field. The replays have its numbers written in:
// critical level 4, vitality 60, defence level 3, shield 4 and armour 10, 15, 20, 25, 30, 35.
// Changing one here changes what they must compute.
Tk1DefenderSnapshot champion() {
    Tk1DefenderSnapshot c{};
    c.champion = 1;
    c.health = 80;
    c.dexterity = 50;
    c.attack_strength = 40;
    c.defence_level = 3;
    c.critical_level = 4;
    c.vitality = 60;
    c.anti_fire = 30;
    c.anti_magic = 20;
    c.wisdom = 50;
    c.luck = 20;
    c.luck_maximum = 30;
    c.action = 12;
    for (int j = 0; j < 6; ++j) c.armour[j] = 10 + 5 * j;
    c.shield_defence = 4;
    return c;
}

// The bonus of 2 is added both to the creature's defence when it is struck and to its attack when
// it strikes. The nibbles of 0xFD40, lowest first, are the wound thresholds 0, 4, 13 and 15.
Tk1CreatureSnapshot creature(int type, int32_t attack, int32_t defence, int32_t dexterity) {
    Tk1CreatureSnapshot s{};
    s.creature_type = type;
    s.attack = attack;
    s.defence = defence;
    s.dexterity = dexterity;
    s.attack_type = 3;
    s.wound_probabilities = 0xFD40;
    s.bonus = 2;
    return s;
}

// The damage factor counts in parts of 32, so 48 makes one and a half times the strength: 48 x 90
// >> 5 = 135. Bit 0x8000 of the hit probability is clear, so this sword cannot strike a
// non-material creature.
Tk1CombatWeaponProfile sword() {
    Tk1CombatWeaponProfile w{};
    w.weapon_thing = 5;
    w.description[0] = 8;
    w.hit_probability = 60;
    w.damage_factor = 48;
    return w;
}

}  // namespace

TEST(Tk1Combat, StatisticScalingOfEachRuleLayer) {
    struct Case {
        int32_t statistic, attack, world, model;
    };
    // The world shifts above 154 and the model divides: they part for
    // negative attacks only.
    const Case cases[] = {
        {170, 80, 10, 10},     {170, -9, -2, -1},     {154, 80, 10, 10},   {154, 8000, 1000, 1000},
        {0, 128, 170, 170},    {0, 64, 85, 85},       {100, 64, 35, 35},   {255, 255, 31, 31},
    };
    // Up to 154 the result is (170 - statistic) x attack >> 7; above that it is an eighth of the
    // attack. The two meet at 154, where the factor is 16: 80 gives 10 either way. The -9 shows
    // the layers parting: shifting rounds down to -2, dividing rounds towards 0 to -1.
    for (const Case &c : cases) {
        int32_t out = -1;
        EXPECT_EQ(F0734_COMBAT_GetStatisticAdjustedAttack_Compat(c.statistic, 0, c.attack, &out), 1);
        EXPECT_EQ(out, c.world) << c.statistic << " " << c.attack;
        EXPECT_EQ(tk1_stat_adjusted_attack(c.statistic, c.attack), c.model) << c.statistic << " " << c.attack;
    }
    int32_t out = 0;
    // With the last flag set the statistic counts as 0, so 128 becomes 170 x 128 >> 7 = 170. Taken
    // at its value of 170 the statistic would have left an eighth, 16.
    EXPECT_EQ(F0734_COMBAT_GetStatisticAdjustedAttackForSource_Compat(170, 0, 128, 1, &out), 1);
    EXPECT_EQ(out, 170);
    EXPECT_EQ(F0734_COMBAT_GetStatisticAdjustedAttack_Compat(0, 0, 1, nullptr), 0);
}

TEST(Tk1Combat, DeterministicBodyPartDefence) {
    struct Case {
        int32_t armour;
        int wounded, sharp, resting;
        int part;
        int32_t defence;
    };
    const Case cases[] = {
        {300, 0, 0, 0, 0, 100},  // at or above 200 the cap
        {50, 0, 0, 0, 0, 25},
        {50, 1, 0, 0, 0, 21},    // 50 - 8 before halving
        {50, 0, 1, 0, 3, 26},    // sharp adds half the factor (6 / 2)
        {50, 0, 0, 1, 0, 12},    // resting halves first
        {-40, 0, 0, 0, 0, 0},    // never below 0
    };
    for (const Case &c : cases) {
        // A fresh snapshot has vitality and shield at 0, so only the armour of the one part is
        // seen. The wound flag is shifted to the bit of that same part, since a wound elsewhere
        // must not lower this defence.
        Tk1DefenderSnapshot s{};
        s.armour[c.part] = c.armour;
        s.wound_mask = c.wounded << c.part;
        s.resting = c.resting;
        int32_t out = -1;
        EXPECT_EQ(F0733_COMBAT_GetChampionWoundDefense_Compat(&s, c.part, c.sharp, &out), 1);
        EXPECT_EQ(out, c.defence) << c.armour << " " << c.part;
    }
    // Vitality x factor >> 8, and the alternative shield replaces the shield.
    Tk1DefenderSnapshot s{};
    // The factor of part 3 is 6, so vitality adds 128 x 6 >> 8 = 3. With the alternative shield
    // the sum is 23 and the result 11; had the ordinary 100 been used or added, it would be far
    // higher.
    s.vitality = 128;
    s.shield_defence = 100;
    s.alternative_shield = 1;
    s.alternative_shield_defence = 20;
    int32_t out = -1;
    EXPECT_EQ(F0733_COMBAT_GetChampionWoundDefense_Compat(&s, 3, 0, &out), 1);
    EXPECT_EQ(out, (20 + 3) / 2);
    // The parts are numbered 0 to 5. Part 6 is refused and the output is set to 0, not left at the
    // value of the call before.
    EXPECT_EQ(F0733_COMBAT_GetChampionWoundDefense_Compat(&s, 6, 0, &out), 0);
    EXPECT_EQ(out, 0);
}

TEST(Tk1Combat, RandomBodyPartDefenceCountsItsDraws) {
    Tk1DefenderSnapshot s{};
    s.vitality = 80;
    s.armour[2] = 30;
    for (int wounded = 0; wounded < 2; ++wounded) {
        // Vitality 80 gives random(11), that is 0 to 10, in one draw. A wound on the part takes 8
        // to 11 off with a second draw. The ranges after halving are therefore 15 to 20 unwounded
        // and 9 to 16 wounded.
        s.wound_mask = wounded << 2;
        uint32_t rng = 4242, before = rng;
        int32_t out = -1, draws = -1;
        EXPECT_EQ(F0733b_COMBAT_GetChampionWoundDefenseRng_Compat(&s, 2, 0, &rng, &out, &draws), 1);
        EXPECT_EQ(draws, 1 + wounded);
        EXPECT_EQ(steps_between(before, rng), draws);
        // random(11) + 30, less 8-11 when wounded, halved.
        EXPECT_GE(out, wounded ? (30 - 11) / 2 : 15);
        EXPECT_LE(out, wounded ? (40 - 8) / 2 : 20);
    }
}

TEST(Tk1Combat, ArmourScaling) {
    Tk1DefenderSnapshot s{};
    // The damage is multiplied by 130 less the average defence of the parts in the mask, then
    // shifted right by 6. With no defence 64 therefore grows to 130, and armour at the cap of 100
    // leaves 30 x 64 >> 6 = 30.
    EXPECT_EQ(tk1_combat_armour_scaled_damage(&s, 3, 64, 0), 130);
    for (int j = 0; j < 6; ++j) s.armour[j] = 300;
    EXPECT_EQ(tk1_combat_armour_scaled_damage(&s, 3, 64, 0x3F), 30);
    EXPECT_EQ(tk1_combat_armour_scaled_damage(&s, 2, 64, 0x3F), 80);  // type 2 halves the defence
    // For these types the armour plays no part and the damage passes unchanged, as does a negative
    // damage on the next line.
    for (int type : {0, 5, 6}) EXPECT_EQ(tk1_combat_armour_scaled_damage(&s, type, 64, 0x3F), 64);
    EXPECT_EQ(tk1_combat_armour_scaled_damage(&s, 3, -5, 0x3F), -5);
    // Only the parts in the mask count.
    s.armour[1] = 0;
    EXPECT_EQ(tk1_combat_armour_scaled_damage(&s, 3, 64, 0x02), 130);
    // Part 1 has no armour and part 2 is at the cap, so the average is (0 + 100) / 2 = 50 and the
    // result 80.
    EXPECT_EQ(tk1_combat_armour_scaled_damage(&s, 3, 64, 0x06), (130 - 50) * 64 >> 6);
    // An empty mask wraps in 32 bits, as the original did.
    Tk1DefenderSnapshot bare{};
    // 130 x 40,000,000 is 5,200,000,000, which wraps to 905,032,704 and gives 14,141,136 after the
    // shift. The expectation is worked out in unsigned numbers because signed overflow is
    // undefined in C++.
    EXPECT_EQ(tk1_combat_armour_scaled_damage(&bare, 3, 40000000, 0), (int32_t)((130u * 40000000u) >> 6));

    uint32_t rng = 99, before = rng;
    int32_t draws = -1;
    // Six unwounded parts take one draw each. Vitality is 0, so each roll can only give 0, yet it
    // must still step the generator; skipping it would shift all later draws of a blow.
    tk1_combat_armour_scaled_damage_rng(&s, 4, 64, 0x3F, &rng, &draws);
    EXPECT_EQ(draws, 6);
    EXPECT_EQ(steps_between(before, rng), 6);
}

TEST(Tk1Combat, DamageScalingByStatisticsAndShields) {
    Tk1DefenderSnapshot s{};
    s.anti_fire = 42;     // (170 - 42) = 128: unchanged
    s.wisdom = 106;       // (170 - 106) = 64: halved
    s.shield_defence = 10;
    int32_t out = -1;
    // The mask names all six parts and the shield is 10, yet the result is exactly the scaled 50:
    // type 6 uses neither of them.
    EXPECT_EQ(F0739_COMBAT_ScaleChampionDamageF0321_Compat(6, 100, 0x3F, &s, &out), 1);
    EXPECT_EQ(out, 50);  // wisdom alone, no armour
    EXPECT_EQ(F0739_COMBAT_ScaleChampionDamageF0321_Compat(1, 100, 0, &s, &out), 1);
    // The shield comes off before the armour step: 100 - 10 = 90, then 130 x 90 >> 6 = 182. In the
    // other order it would be 203 - 10 = 193.
    EXPECT_EQ(out, (130 * 90) >> 6);
    EXPECT_EQ(F0739_COMBAT_ScaleChampionDamageF0321_Compat(5, 100, 0, &s, &out), 1);
    EXPECT_EQ(out, ((170 * 100) >> 7) - 10);  // anti-magic 0, type 5 skips the armour
    s.atari_rules = 1;                          // the statistics count as 0
    EXPECT_EQ(F0739_COMBAT_ScaleChampionDamageF0321_Compat(6, 100, 0, &s, &out), 1);
    EXPECT_EQ(out, (170 * 100) >> 7);
    EXPECT_EQ(F0739_COMBAT_ScaleChampionDamageF0321_Compat(3, 0, 0x3F, &s, &out), 1);
    EXPECT_EQ(out, 0);
    s.shield_defence = 1000;
    // The shield exceeds the damage, and the result stops at 0 instead of turning negative and
    // healing the champion.
    EXPECT_EQ(F0739_COMBAT_ScaleChampionDamageF0321_Compat(1, 100, 0, &s, &out), 1);
    EXPECT_EQ(out, 0);

    uint32_t rng = 5, before = rng;
    int32_t draws = -1;
    EXPECT_EQ(F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(3, -1, 0x3F, &s, &rng, &out, &draws), 1);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(draws, 0);
    // A damage below 1 returns before the armour is rolled, so the generator must be untouched
    // even though the mask names six parts.
    EXPECT_EQ(rng, before);
}

TEST(Tk1Combat, WoundSelection) {
    Tk1DefenderSnapshot s{};
    s.vitality = 0;
    uint32_t rng = 31337, before = rng;
    int32_t wounds = -1, draws = -1;
    EXPECT_EQ(F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(0, 0x3F, &s, &rng, &wounds, &draws), 1);
    EXPECT_EQ(wounds, 0);
    EXPECT_EQ(draws, 0);
    // Neither no damage nor an empty mask may move the generator. That also keeps `before` valid
    // as the starting point for the count at the end of the test.
    EXPECT_EQ(F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(50, 0, &s, &rng, &wounds, &draws), 1);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(rng, before);
    // A huge damage doubles the threshold many times; wounds stay in the mask.
    EXPECT_EQ(F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(1 << 30, 0x14, &s, &rng, &wounds, &draws), 1);
    EXPECT_GT(draws, 20);
    // Only bits 2 and 4 are allowed here, so any other bit that is set would be a wound outside
    // the mask.
    EXPECT_EQ(wounds & ~0x14, 0);
    EXPECT_EQ(steps_between(before, rng), draws);
}

TEST(Tk1Combat, ChampionBlowOnAnUnreachableCreatureTakesNoDraw) {
    Tk1DefenderSnapshot c = champion();
    const Tk1CombatWeaponProfile w = sword();
    Tk1CombatResult r{};
    uint32_t rng = 777;
    Tk1CreatureSnapshot dodger = creature(17, 28, 180, 255);
    // Dexterity 255 cannot be beaten, so the blow is over before the hit roll. The unchanged state
    // matters as much as the outcome: a draw spent here would move everything random that follows.
    EXPECT_EQ(F0735_COMBAT_ResolveChampionMelee_Compat(&c, &w, &dodger, &rng, &r), 1);
    EXPECT_EQ(rng, 777u);
    EXPECT_EQ(r.draws, 0);
    EXPECT_EQ(r.outcome, 0);
    EXPECT_EQ(r.event_w6, 110);
    EXPECT_EQ(r.event_kind, 1);
    EXPECT_EQ(r.word10, -1);

    Tk1CreatureSnapshot ghost = creature(8, 55, 15, 80);
    // Attribute bit 0x40 makes the creature non-material, and the plain sword lacks the bit that
    // reaches it. It ends like the unreachable creature above, with the same event word and no
    // draw.
    ghost.attributes = 0x40;
    EXPECT_EQ(F0735_COMBAT_ResolveChampionMelee_Compat(&c, &w, &ghost, &rng, &r), 1);
    EXPECT_EQ(rng, 777u);
    EXPECT_EQ(r.event_w6, 110);

    Tk1CreatureSnapshot last = creature(0, 150, 55, 55);
    last.last_target = 1;
    EXPECT_EQ(F0735_COMBAT_ResolveChampionMelee_Compat(&c, &w, &last, &rng, &r), 1);
    EXPECT_EQ(r.outcome, 7);
    EXPECT_EQ(r.event_w6, 0);

    c.health = 0;
    // The creature still has last_target set, but the result is 0 and not 7, so the champion's
    // health is looked at first.
    EXPECT_EQ(F0735_COMBAT_ResolveChampionMelee_Compat(&c, &w, &last, &rng, &r), 1);
    EXPECT_EQ(r.outcome, 0);
    EXPECT_EQ(r.event_w6, 0);
    // A missing generator is refused even for this dead champion, whose blow would otherwise
    // resolve with return value 1.
    EXPECT_EQ(F0735_COMBAT_ResolveChampionMelee_Compat(&c, &w, &last, nullptr, &r), 0);
}

// A champion's blow replayed draw by draw from the rules: a hit on the roll
// (no luck), a strong blow (no weak-blow draws), spread, critical.
TEST(Tk1Combat, ChampionBlowDrawsInTheStatedOrder) {
    for (uint32_t seed = 1; seed < 200; ++seed) {
        Tk1DefenderSnapshot c = champion();
        c.dexterity = 100;  // beats any roll of a dexterity-30 creature
        c.attack_strength = 90;
        const Tk1CombatWeaponProfile w = sword();
        const Tk1CreatureSnapshot k = creature(5, 30, 10, 30);
        Tk1CombatResult r{};
        uint32_t rng = seed;
        ASSERT_EQ(F0735_COMBAT_ResolveChampionMelee_Compat(&c, &w, &k, &rng, &r), 1);

        uint32_t g = seed;
        // All replayed draws go through the one state `g`, and the resolver runs on its own copy
        // of the seed. The two states agree at the end only if number and order of the steps
        // match.
        auto rnd = [&](int n) { return F0732_COMBAT_RngRandom_Compat(&g, n); };
        const int r1 = rnd(32);
        const int x = rnd(90 / 2 + 1);
        const int defence = 10 + 2 + rnd(32);
        int d = ((48 * (x + 90)) >> 5) - defence + rnd(32);
        ASSERT_GE(d, 2);  // 135 - 43 + 0 at the least
        const int h = d / 2;
        // The draws of the spread stand in statements of their own because C++ does not fix the
        // order in which the operands of + are evaluated; in one expression they could be taken in
        // either order.
        const int a = rnd(h);
        const int b = rnd(4);
        const int y = h + a + b;
        const int cc = rnd(y);
        const int e = rnd(4);
        // At the least d was 92, so h and y are 46; with the other draws at 0 the damage is 46 / 4
        // + 1 = 12.
        d = e + (cc + y) / 4 + 1;
        // The 4 is the champion's critical level, so 4 of 64 rolls double the blow and add 10: 12
        // becomes 34. The roll is taken for every landed blow, which makes nine draws in all.
        if (rnd(64) < 4) d = 2 * d + 10;
        EXPECT_EQ(r.hit_roll, r1) << seed;
        EXPECT_EQ(r.defence_value, defence) << seed;
        EXPECT_EQ(r.damage, d) << seed;
        EXPECT_EQ(r.outcome, 2);
        EXPECT_EQ(rng, g) << seed;
        EXPECT_EQ(r.draws, steps_between(seed, rng));
    }
}

// Three actions change a blow that lands: 39 lowers the creature's defence
// by a quarter, 43 by an eighth, and 40 halves the damage dealt to a
// material creature (a weak one misses). Each is played beside the same blow
// of an ordinary action on the same seed, so the draws line up.
TEST(Tk1Combat, ActionsThatChangeALandedBlow) {
    for (uint32_t seed = 1; seed < 100; ++seed) {
        // The lambda returns nothing, as ASSERT needs, and a failed ASSERT leaves only the lambda.
        // The comparisons after it then run on a partly filled result, so read the first failure
        // first.
        auto blow = [seed](int action, bool non_material, Tk1CombatResult *r) {
            Tk1DefenderSnapshot c = champion();
            c.dexterity = 100;
            c.attack_strength = 90;
            c.critical_level = 0;  // no doubling to blur the halving
            c.action = action;
            Tk1CombatWeaponProfile w = sword();
            Tk1CreatureSnapshot k = creature(5, 30, 50, 30);
            if (non_material) {
                k.attributes = 0x40;
                // Without this bit the blow would end before the first draw, and there would be no
                // landed blow to compare.
                w.hit_probability |= 0x8000;
            }
            uint32_t rng = seed;
            ASSERT_EQ(F0735_COMBAT_ResolveChampionMelee_Compat(&c, &w, &k, &rng, r), 1);
            ASSERT_EQ(r->draws, steps_between(seed, rng));
        };
        Tk1CombatResult plain{}, quarter{}, eighth{}, halved{}, ghost{}, ghost_plain{};
        blow(12, false, &plain);
        blow(39, false, &quarter);
        blow(43, false, &eighth);
        blow(40, false, &halved);
        blow(40, true, &ghost);
        blow(12, true, &ghost_plain);
        ASSERT_EQ(plain.outcome, 2) << seed;
        const int32_t d = plain.defence_value;
        // The quarter is cut off before it is taken away, so a defence of 63 becomes 63 - 15 = 48,
        // and with the eighth 63 - 7 = 56. Writing this as d x 3 / 4 would round differently.
        EXPECT_EQ(quarter.defence_value, d - d / 4) << seed;
        EXPECT_EQ(eighth.defence_value, d - d / 8) << seed;
        EXPECT_EQ(halved.defence_value, d) << seed;
        if (plain.damage >= 2) {
            EXPECT_EQ(halved.outcome, 2) << seed;
            EXPECT_EQ(halved.damage, plain.damage / 2) << seed;
        } else {
            EXPECT_EQ(halved.outcome, 0) << seed;
            EXPECT_EQ(halved.damage, 0) << seed;
        }
        // Against a non-material creature the action loses nothing.
        EXPECT_EQ(ghost.damage, ghost_plain.damage) << seed;
        EXPECT_EQ(ghost.outcome, ghost_plain.outcome) << seed;
    }
}

// A creature's blow on a resting champion replayed: no hit roll and no
// dodge, then the wound roll, the attack, the spread, the lowering and the
// random armour of the wounded parts.
TEST(Tk1Combat, CreatureBlowOnARestingChampionDrawsInTheStatedOrder) {
    for (uint32_t seed = 1; seed < 200; ++seed) {
        Tk1DefenderSnapshot c = champion();
        c.resting = 1;
        const Tk1CreatureSnapshot k = creature(0, 150, 55, 55);
        Tk1CombatResult r{};
        uint32_t rng = seed;
        ASSERT_EQ(F0736_COMBAT_ResolveCreatureMelee_Compat(&k, &c, &rng, &r), 1);
        EXPECT_EQ(r.resting_defender, 1);

        uint32_t g = seed;
        auto rnd = [&](int n) { return F0732_COMBAT_RngRandom_Compat(&g, n); };
        // The wound roll takes 16 bits, 8 to 23, out of a single raw step instead of using the
        // ranged random function. It happens before the attack roll, so it cannot be moved down to
        // where the mask is used.
        const uint16_t w = (F0731_COMBAT_RngNextRaw_Compat(&g) >> 8) & 0xFFFF;
        int mask;
        if ((w & 0x70) == 0) {
            mask = w & 1;
        } else {
            const int v = w & 15;
            const int index = v <= 0 ? 0 : v <= 4 ? 1 : v <= 13 ? 2 : 3;  // thresholds 0, 4, 13, 15
            mask = kTk1CombatWoundMask[index];
        }
        // 150 is the creature's attack and 2 its bonus; the 6 taken off is twice the champion's
        // defence level, which the result reports as defence_value.
        int d = rnd(16) + 150 + 2 - 2 * 3;
        const int h = d / 2;
        const int a = rnd(h);
        const int b = rnd(4);
        const int y = h + a + b;
        const int cc = rnd(y);
        const int e = rnd(4);
        d = e + (cc + y) / 4 + 1;
        // Half of the blows are lowered, which takes a second draw only then. For d = 40 the draw
        // is 0 to 20 and the result 21 to 41, so a draw of 0 raises the damage by one.
        if (rnd(2) == 1) d = d - rnd(d / 2 + 1) + 1;
        int total = 0, parts = 0;
        for (int j = 0; j < 6; ++j) {
            // A part outside the mask takes no draw, so the number of draws depends on the wound
            // chosen above.
            if (!((mask >> j) & 1)) continue;
            // Vitality 60 gives random(8), to which the part's armour and the whole shield of 4
            // are added. For part 0 and a roll of 7 that is 21, then 10 for resting and 5 in the
            // end.
            int p = rnd((60 >> 3) + 1) + c.armour[j] + 4;
            p /= 2;  // resting
            p = p < 200 ? p / 2 : 100;
            total += p;
            ++parts;
        }
        // With no part chosen there is no average to take and the damage roughly doubles: 40
        // becomes 130 x 40 >> 6 = 81. One part with defence 5 gives 125 x 40 >> 6 = 78. The limit
        // of 130 keeps the factor from going negative.
        d = parts ? ((130 - std::min(total / parts, 130)) * d) >> 6 : (130 * d) >> 6;
        // A blow reduced below 1 reports no wound and no defence value either, though its draws
        // have been spent and stay counted.
        EXPECT_EQ(r.wound_mask, d >= 1 ? mask : 0) << seed;
        EXPECT_EQ(r.damage, d >= 1 ? d : 0) << seed;
        EXPECT_EQ(r.defence_value, d >= 1 ? 6 : 0);
        EXPECT_EQ(rng, g) << seed;
        EXPECT_EQ(r.draws, steps_between(seed, rng));
    }
}

// Damage, wounds and draw counts of fixed snapshots and seeds, as the rules
// give them; any change to the order or number of draws moves them.
TEST(Tk1Combat, GoldenBlows) {
    struct Golden {
        uint32_t seed;
        int32_t outcome, damage, wound_mask, poison, draws, luck;
    };
    // A champion's blow on a creature of dexterity 88: only a lucky blow
    // lands, and luck pays for it.
    const Golden champion_blows[] = {
        {1, 2, 8, 0, 0, 12, 18},
        {61861, 0, 0, 0, 0, 8, 18},  // lucky, then a weak blow that misses
        {0xDEADBEEF, 2, 7, 0, 0, 10, 20},
    };
    for (const Golden &g : champion_blows) {
        // Built anew for each row because the blow changes the champion's luck, which starts at
        // 20. A lucky check costs 2, giving 18, and an unlucky one adds 2, giving 22; 20 means
        // luck was left alone.
        Tk1DefenderSnapshot c = champion();
        const Tk1CombatWeaponProfile w = sword();
        const Tk1CreatureSnapshot k = creature(13, 90, 42, 88);
        Tk1CombatResult r{};
        uint32_t rng = g.seed;
        ASSERT_EQ(F0735_COMBAT_ResolveChampionMelee_Compat(&c, &w, &k, &rng, &r), 1);
        EXPECT_EQ(r.outcome, g.outcome) << g.seed;
        EXPECT_EQ(r.damage, g.damage) << g.seed;
        EXPECT_EQ(r.draws, g.draws) << g.seed;
        EXPECT_EQ(c.luck, g.luck) << g.seed;
        EXPECT_EQ(r.draws, steps_between(g.seed, rng)) << g.seed;
    }
    // A poisonous creature's blow on a champion with wounded legs and feet.
    const Golden creature_blows[] = {
        {1, 0, 0, 0, 0, 2, 20},  // missed on the roll
        {0xDEADBEEF, 2, 63, 0x01, 100, 14, 22},
        {5, 2, 65, 0x04, 100, 13, 22},
        {25, 2, 56, 0x10, 0, 14, 22},  // a wounded part: one more draw
    };
    for (const Golden &g : creature_blows) {
        Tk1DefenderSnapshot c = champion();
        // Parts 4 and 5 are wounded before the blow. The result holds only the wound of this blow,
        // so the last row shows 0x10 and not 0x30.
        c.wound_mask = 0x30;
        Tk1CreatureSnapshot k = creature(13, 90, 42, 40);
        k.poison = 100;
        Tk1CombatResult r{};
        uint32_t rng = g.seed;
        ASSERT_EQ(F0736_COMBAT_ResolveCreatureMelee_Compat(&k, &c, &rng, &r), 1);
        EXPECT_EQ(r.outcome, g.outcome) << g.seed;
        EXPECT_EQ(r.damage, g.damage) << g.seed;
        EXPECT_EQ(r.wound_mask, g.wound_mask) << g.seed;
        EXPECT_EQ(r.poison, g.poison) << g.seed;
        EXPECT_EQ(r.draws, g.draws) << g.seed;
        EXPECT_EQ(c.luck, g.luck) << g.seed;
        EXPECT_EQ(r.draws, steps_between(g.seed, rng)) << g.seed;
    }
    // A sharp projectile on four armoured parts: one draw each.
    const Golden projectiles[] = {
        {1, 2, 217, 0, 0, 4, 20}, {61861, 2, 219, 0, 0, 4, 20}, {0xDEADBEEF, 2, 219, 0, 0, 4, 20},
    };
    for (const Golden &g : projectiles) {
        Tk1DefenderSnapshot c = champion();
        uint32_t rng = g.seed;
        int32_t out = -1, draws = -1;
        // The mask 0x2D names parts 0, 2, 3 and 5. An average defence of 14 gives 116 x 120 >> 6 =
        // 217 and one of 13 gives 117 x 120 >> 6 = 219, so the rows differ by a single point of
        // armour.
        ASSERT_EQ(F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(4, 120, 0x2D, &c, &rng, &out, &draws), 1);
        EXPECT_EQ(out, g.damage) << g.seed;
        EXPECT_EQ(draws, g.draws) << g.seed;
        EXPECT_EQ(draws, steps_between(g.seed, rng)) << g.seed;
    }
}

TEST(Tk1Combat, LuckCheckCountsItsDraws) {
    // Without a generator every draw is 0 and still counted.
    Tk1DefenderSnapshot c{};
    c.luck = 10;
    c.luck_maximum = 11;
    int32_t draws = -1;
    EXPECT_EQ(combat_champion_is_lucky(&c, nullptr, 60, &draws), 0);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(c.luck, 11);  // +2 capped at the maximum
    c.luck = 0;
    c.luck_minimum = 5;     // plays no part
    // With luck at 0 there is nothing to roll for, so only the first draw is counted. The minimum
    // of 5 neither supplies a roll nor lifts the result, which is 0 + 2.
    EXPECT_EQ(combat_champion_is_lucky(&c, nullptr, 60, &draws), 0);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(c.luck, 2);
    c.luck = 256;           // luck & 255 is 0: no draw, value 0
    c.luck_maximum = 0;     // no cap
    EXPECT_EQ(combat_champion_is_lucky(&c, nullptr, -1, &draws), 1);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(c.luck, 254);

    for (uint32_t seed = 1; seed < 100; ++seed) {
        Tk1DefenderSnapshot d{};
        d.luck = 40;
        uint32_t rng = seed;
        const int lucky = combat_champion_is_lucky(&d, &rng, 60, &draws);
        EXPECT_EQ(draws, steps_between(seed, rng));
        // Luck may stay at 40, since the check can be settled without it. If it changes, the
        // direction must fit the answer. The maximum is 0 here, which means no limit, so 42 is not
        // cut back.
        EXPECT_TRUE(d.luck == 40 || d.luck == (lucky ? 38 : 42)) << seed;
    }
}

TEST(Tk1Combat, ApplyingDamageToAChampion) {
    Tk1CombatResult r{};
    r.damage = 30;
    r.wound_mask = 0x12;
    Tk1DefenderSnapshot c{};
    c.health = 50;
    c.wound_mask = 0x01;
    int32_t died = -1;
    EXPECT_EQ(F0737_COMBAT_ApplyDamageToChampion_Compat(&r, &c, &died), 1);
    EXPECT_EQ(c.health, 20);
    EXPECT_EQ(died, 0);
    // New wounds are joined to the old ones, 0x01 | 0x12 = 0x13, and none is lost.
    EXPECT_EQ(c.wound_mask, 0x13);
    EXPECT_EQ(F0737_COMBAT_ApplyDamageToChampion_Compat(&r, &c, &died), 1);
    EXPECT_EQ(c.health, 0);
    EXPECT_EQ(died, 1);
    // Cleared so that a wound added to the dead champion would show. Health is already 0 by now,
    // and the call still reports the death.
    c.wound_mask = 0;
    EXPECT_EQ(F0737_COMBAT_ApplyDamageToChampion_Compat(&r, &c, &died), 1);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(c.wound_mask, 0);  // the dead take no new wounds
    EXPECT_EQ(F0737_COMBAT_ApplyDamageToChampion_Compat(&r, nullptr, &died), 0);
}

TEST(Tk1Combat, ApplyingDamageToAGroup) {
    Tk1ThingGroup g{};
    g.count_field = 2;
    g.health[0] = 10;
    g.health[1] = 20;
    g.health[2] = 30;
    // Each creature has two bits for its cell. The fourth place holds a 3 although count_field 2
    // means only three creatures, so the later check that those bits are 0 shows that unused
    // places are cleared.
    g.cells = 0 | 1 << 2 | 2 << 4 | 3 << 6;
    Tk1CombatResult r{};
    r.damage = 25;
    int32_t outcome = -1;
    // 25 damage kills creature 1 with its 20 health. The creatures behind it close up, health and
    // cell together, so an index kept from before the blow may name another creature afterwards.
    EXPECT_EQ(F0738_COMBAT_ApplyDamageToGroup_Compat(&r, &g, 1, &outcome), 1);
    EXPECT_EQ(outcome, 4);
    EXPECT_EQ(g.count_field, 1);
    EXPECT_EQ(g.health[0], 10);
    EXPECT_EQ(g.health[1], 30);
    EXPECT_EQ((g.cells >> 2) & 3, 2);  // creature 2's cell moved into place 1
    EXPECT_EQ(g.cells & 3, 0);
    EXPECT_EQ(g.cells & 0xC0, 0);

    r.damage = 5;
    EXPECT_EQ(F0738_COMBAT_ApplyDamageToGroup_Compat(&r, &g, 0, &outcome), 1);
    EXPECT_EQ(outcome, 3);
    EXPECT_EQ(g.health[0], 5);

    Tk1ThingGroup one{};
    // count_field 0 is a single creature. Damage equal to its health kills it, and as nobody is
    // left the outcome is 5 instead of the 4 given when others survive.
    one.health[0] = 7;
    r.damage = 7;
    EXPECT_EQ(F0738_COMBAT_ApplyDamageToGroup_Compat(&r, &one, 0, &outcome), 1);
    EXPECT_EQ(outcome, 5);
    EXPECT_EQ(one.health[0], 0);
    EXPECT_EQ(F0738_COMBAT_ApplyDamageToGroup_Compat(&r, &one, 4, &outcome), 0);
}

TEST(Tk1Combat, TimelineEventOfABlow) {
    Tk1CombatAction a{2, 63, 4, 90, 1, 5, 6, 0, 0x1003, 2, 20, 0};
    Tk1CombatResult r{};
    r.event_kind = 13;
    r.event_w6 = 7;
    r.damage = 33;
    r.outcome = 2;
    Tk1TimelineEvent e{};
    ASSERT_EQ(F0739_COMBAT_BuildTimelineEvent_Compat(&a, &r, 100, &e), 1);
    EXPECT_EQ(e.kind, 13);
    // The event fires at the current tick plus the delay held in the action, 100 + 20.
    EXPECT_EQ(e.fire_tick, 120u);
    EXPECT_EQ(e.map, 1);
    EXPECT_EQ(e.x, 5);
    EXPECT_EQ(e.y, 6);
    EXPECT_EQ(e.w6, 7);
    EXPECT_EQ(e.w7, 0x1003);
    EXPECT_EQ(e.w8, 2);
    EXPECT_EQ(e.w9, 33);
    EXPECT_EQ(e.w10, 2);
    r.event_kind = -1;
    // A result without an event is refused, and the kind is set to -1 so that the event built
    // before it cannot be scheduled again by mistake.
    EXPECT_EQ(F0739_COMBAT_BuildTimelineEvent_Compat(&a, &r, 100, &e), 0);
    EXPECT_EQ(e.kind, -1);
}

TEST(Tk1Combat, PoisonResistance) {
    EXPECT_EQ(F0192_GROUP_GetPoisonResistance_Compat(0), 8);
    EXPECT_EQ(F0192_GROUP_GetPoisonResistance_Compat(17), 0);
    EXPECT_EQ(F0192_GROUP_GetPoisonResistance_Compat(27), -1);
    std::vector<int> seen(12, 0);
    for (uint32_t seed = 1; seed < 200; ++seed) {
        uint32_t rng = seed;
        int32_t out = -1;
        // The attack gets random(4) added, is multiplied by 8 and divided by the resistance plus
        // 1. For resistance 8 this is 80, 88, 96 or 104 over 9, that is 8, 9, 10 or 11, and all
        // four must turn up.
        ASSERT_EQ(F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(0, 10, &rng, &out), 1);
        ASSERT_GE(out, 8);
        // Stops the test before `seen`, which has 12 places, could be indexed out of range.
        ASSERT_LE(out, 11);
        seen[out] = 1;
    }
    EXPECT_EQ(seen[8] + seen[9] + seen[10] + seen[11], 4);
    for (int type : {8, 9, 10, 11, 12, 18, 19, 23, 25, 26}) {
        uint32_t rng = 1;
        int32_t out = -1;
        EXPECT_EQ(F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(type, 200, &rng, &out), 1);
        EXPECT_EQ(out, 0) << type;
        // These types take no poison however strong it is, and the answer comes without a draw.
        EXPECT_EQ(rng, 1u);
    }
    int32_t out = -1;
    EXPECT_EQ(F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(0, 10, nullptr, &out), 1);
    EXPECT_EQ(out, 80 / 9);
    EXPECT_EQ(F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(27, 10, nullptr, &out), 0);
    // A zero attack succeeds even for type 27, which is refused with an attack of 10 just above.
    // Nothing to apply is therefore settled before the type is checked.
    EXPECT_EQ(F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(27, 0, nullptr, &out), 1);
}

TEST(Tk1Combat, SavedFormsRoundTripAndRefuseShortBuffers) {
    std::vector<uint8_t> buffer(128);
    Tk1CombatAction action{2, 63, 4, 90, 1, 5, 6, 0, 0x1003, 2, 20, 0};
    Tk1CombatResult result{2, 33, 17, 40, 1, 1, 1, 0x12, 9, 0, -1, 13, 110, 14, 1};
    Tk1DefenderSnapshot snap = champion();
    Tk1CreatureSnapshot beast = creature(13, 90, 42, 88);
    beast.darkness = 5;
    beast.last_target = 1;
    Tk1CombatWeaponProfile weapon = sword();

    // Each record is filled with distinct words, written, read back into a
    // record of 0x55 bytes and compared word by word.
    auto round_trip = [&](auto record, auto write, auto read, size_t size,
                          std::vector<int> unstored) {
        using T = decltype(record);
        int32_t words[sizeof(T) / 4];
        // The words differ by 7 from one to the next, so two fields swapped between writer and
        // reader show up as a mismatch.
        for (size_t i = 0; i < sizeof(T) / 4; ++i) words[i] = (int32_t)(0x01020300 + i * 7);
        std::memcpy(&record, words, sizeof record);
        if constexpr (std::is_same_v<T, Tk1DefenderSnapshot>) record.alternative_shield = 0;
        EXPECT_EQ(write(&record, buffer.data(), size - 1), 0) << size;
        EXPECT_EQ(write(&record, buffer.data(), size), 1) << size;
        T back;
        // A word the reader does not touch keeps 0x55555555, which tells a field that is not
        // stored from one that is stored as 0.
        std::memset(&back, 0x55, sizeof back);
        EXPECT_EQ(read(&back, buffer.data(), size - 1), 0) << size;
        EXPECT_EQ(read(&back, buffer.data(), size), 1) << size;
        int32_t got[sizeof(T) / 4];
        std::memcpy(got, &back, sizeof back);
        std::memcpy(words, &record, sizeof record);
        for (size_t i = 0; i < sizeof(T) / 4; ++i) {
            const bool skipped = std::find(unstored.begin(), unstored.end(), (int)i) != unstored.end();
            EXPECT_EQ(got[i], skipped ? 0x55555555 : words[i]) << size << " word " << i;
        }
    };
    round_trip(action, F0740_COMBAT_ActionSerialize_Compat, F0741_COMBAT_ActionDeserialize_Compat, 48, {});
    // The result has 15 words and 56 bytes hold 14 of them; word 6 is the one left out. A new
    // field needs a change of the size or an entry in this list.
    round_trip(result, F0742_COMBAT_ResultSerialize_Compat, F0743_COMBAT_ResultDeserialize_Compat, 56, {6});
    round_trip(beast, F0746_COMBAT_CreatureSnapshotSerialize_Compat,
               F0747_COMBAT_CreatureSnapshotDeserialize_Compat, 52, {11, 14});
    round_trip(weapon, F0747a_COMBAT_WeaponProfileSerialize_Compat,
               F0747b_COMBAT_WeaponProfileDeserialize_Compat, 32, {});

    // The champion snapshot: the reader clears the alternative shield and
    // leaves wisdom, the luck words and the rules flag alone.
    for (size_t i = 0; i < 26; ++i) reinterpret_cast<int32_t *>(&snap)[i] = (int32_t)(100 + i);
    snap.alternative_shield = 0;
    EXPECT_EQ(F0744_COMBAT_ChampionSnapshotSerialize_Compat(&snap, buffer.data(), 75), 0);
    ASSERT_EQ(F0744_COMBAT_ChampionSnapshotSerialize_Compat(&snap, buffer.data(), 76), 1);
    Tk1DefenderSnapshot back;
    std::memset(&back, 0x55, sizeof back);
    EXPECT_EQ(F0745_COMBAT_ChampionSnapshotDeserialize_Compat(&back, buffer.data(), 75), 0);
    ASSERT_EQ(F0745_COMBAT_ChampionSnapshotDeserialize_Compat(&back, buffer.data(), 76), 1);
    EXPECT_EQ(back.champion, 100);
    EXPECT_EQ(back.anti_magic, 108);
    EXPECT_EQ(back.action, 113);
    EXPECT_EQ(back.shield_defence, 122);
    EXPECT_EQ(back.wisdom, 0x55555555);
    EXPECT_EQ(back.luck, 0x55555555);
    EXPECT_EQ(back.luck_minimum, 0x55555555);
    EXPECT_EQ(back.atari_rules, 0x55555555);
    EXPECT_EQ(back.alternative_shield, 0);
    EXPECT_EQ(back.alternative_shield_defence, 0);

    // The saved form has no place for the alternative shield, so the writer refuses a snapshot
    // that uses it instead of dropping it silently. That is why it was set to 0 before the writes
    // above.
    snap.alternative_shield = 1;
    EXPECT_EQ(F0744_COMBAT_ChampionSnapshotSerialize_Compat(&snap, buffer.data(), 76), 0);
}
