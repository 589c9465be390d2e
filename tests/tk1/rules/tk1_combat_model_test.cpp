/*
 * Tests a combat model of champions and a creature group: random draws, poison, damage, wounds,
 * target choice and melee. The generator keeps one state shared between calls, so tests seed it
 * before depending on draws, and some compare it with the world's generator on a local state to
 * prove that a path took no step. Damage to champions gathers in pending_damage and reaches health
 * when it is applied, while creatures lose health at once. Much of the random behaviour is checked
 * by bounds, or by counts over many seeds.
 */
#include "tk1/rules/tk1_combat_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "tk1/world/tk1_random.h"

namespace {

std::vector<int> draws(uint32_t seed, int n) {
    tk1_combat_seed_rng(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(tk1_combat_random(1000));
    return out;
}

// The champion count is set by hand because tk1_combat_init_champion is handed the champion alone.
Tk1Combat one_champion() {
    Tk1Combat c;
    tk1_combat_init(&c);
    c.champion_count = 1;
    tk1_combat_init_champion(&c.champions[0]);
    return c;
}

}  // namespace

TEST(Tk1CombatModel, GeneratorFollowsTheWorldFormulaAndTreatsSeedZeroAsOne) {
    EXPECT_EQ(draws(0, 16), draws(1, 16));
    EXPECT_NE(draws(2, 16), draws(1, 16));
    // The same steps as the world's generator from the same state.
    uint32_t world = 12345;
    tk1_combat_seed_rng(12345);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tk1_combat_random(97), F0732_COMBAT_RngRandom_Compat(&world, 97));
    // An empty range takes no step.
    tk1_combat_seed_rng(7);
    EXPECT_EQ(tk1_combat_random(0), 0);
    EXPECT_EQ(tk1_combat_random(-4), 0);
    // Had the two empty ranges advanced the state, the first draw from 7 would be compared with a
    // later one.
    uint32_t fresh = 7;
    EXPECT_EQ(tk1_combat_random(1000), F0732_COMBAT_RngRandom_Compat(&fresh, 1000));
}

TEST(Tk1CombatModel, PoisonDosesAtOnceAndThenEveryThirtySixTicks) {
    Tk1Combat c = one_champion();
    // The first dose, 200 / 64 = 3, lands at once and uses up one of the 200.
    EXPECT_EQ(tk1_combat_start_poison_pc34(&c, 0, 200), 3);
    EXPECT_EQ(c.pending_damage[0], 3);
    EXPECT_EQ(c.champions[0].poison_count, 1);
    EXPECT_EQ(c.poison[0].remaining, 199);

    // Each remaining poison p doses p / 64 from 128 up, else 1, after 36
    // ticks, one less each time, until the dose of 1 ends it.
    for (int32_t p = 199; p >= 1; --p) {
        // Doses add up in pending_damage, so it is cleared to see a single one. 35 idle ticks come
        // first, then the 36th doses: 199 gives 3, while 127 and below give 1.
        c.pending_damage[0] = 0;
        for (int t = 1; t < 36; ++t) ASSERT_EQ(tk1_combat_tick_poison(&c), 0) << p << " " << t;
        const int32_t dose = p >= 128 ? p / 64 : 1;
        ASSERT_EQ(tk1_combat_tick_poison(&c), dose) << p;
        ASSERT_EQ(c.pending_damage[0], dose);
        ASSERT_EQ(c.champions[0].poison_count, p > 1 ? 1 : 0) << p;
    }
    EXPECT_EQ(c.poison[0].active, 0);
    for (int t = 0; t < 100; ++t) EXPECT_EQ(tk1_combat_tick_poison(&c), 0);
}

TEST(Tk1CombatModel, PoisonSparesTheDeadAndNothingPoisonsNobody) {
    Tk1Combat c = one_champion();
    EXPECT_EQ(tk1_combat_start_poison_pc34(&c, 0, 0), 0);
    EXPECT_EQ(c.poison[0].active, 0);
    EXPECT_EQ(tk1_combat_start_poison_pc34(&c, 0, 40), 1);
    c.champions[0].alive = 0;
    // 40 ticks go past the 36 at which the next dose would fall due; death ends the poison
    // instead.
    for (int t = 0; t < 40; ++t) EXPECT_EQ(tk1_combat_tick_poison(&c), 0);
    EXPECT_EQ(c.poison[0].active, 0);
    EXPECT_EQ(tk1_combat_start_poison_pc34(&c, 0, 40), 0);
    EXPECT_EQ(tk1_combat_start_poison_pc34(&c, 4, 40), 0);
}

TEST(Tk1CombatModel, StatisticAdjustmentDividesAboveOneHundredFiftyFour) {
    // Up to 154 the attack is scaled by (170 - statistic) / 128: 170 x 128 / 128 = 170, and at
    // 154, 16 x 80 / 128 = 10. Above that it is a plain eighth, 80 / 8 = 10, so the two rules
    // meet. For -9 the division gives -1, where a shift by 3 would give -2.
    EXPECT_EQ(tk1_stat_adjusted_attack(0, 128), 170);
    EXPECT_EQ(tk1_stat_adjusted_attack(154, 80), 10);
    EXPECT_EQ(tk1_stat_adjusted_attack(155, 80), 10);
    // Division rounds toward zero, unlike the world's shift.
    EXPECT_EQ(tk1_stat_adjusted_attack(200, -9), -1);
}

TEST(Tk1CombatModel, LoadAndMovementTicks) {
    EXPECT_EQ(tk1_combat_get_maximum_load_pc34(0), 12);
    EXPECT_EQ(tk1_combat_get_maximum_load_pc34(-100), 6);
    EXPECT_EQ(tk1_combat_get_maximum_load_pc34(100), 75);
    struct Case {
        int32_t load, maximum, ticks;
    };
    // These are not the rules of the champion statistics: a capacity of 0 costs 8 ticks here
    // instead of 4, and a load equal to the maximum still moves in 2.
    const Case cases[] = {{10, 20, 2}, {5, 0, 8}, {20, 20, 2}, {30, 20, 5}, {100, 20, 8}};
    for (const Case &c : cases)
        EXPECT_EQ(tk1_combat_get_movement_ticks_pc34(c.load, c.maximum), c.ticks) << c.load << "/" << c.maximum;
}

TEST(Tk1CombatModel, LuckWithoutLuckDrawsNothing) {
    Tk1CombatChampion champion;
    tk1_combat_init_champion(&champion);
    tk1_combat_seed_rng(99);
    EXPECT_EQ(tk1_champion_is_lucky(&champion, 50, 30), 0);
    EXPECT_EQ(champion.luck, 0);
    uint32_t same = 99;
    EXPECT_EQ(tk1_combat_random(1000), F0732_COMBAT_RngRandom_Compat(&same, 1000));

    // With luck the answer and the new luck agree: lucky costs 2, unlucky
    // gains 2 up to the maximum.
    for (uint32_t seed = 2; seed < 200; ++seed) {
        // One below the maximum of 30, so a gain of 2 shows the cap: 29 + 2 is held at 30. Luck
        // still at 29 says nothing about the answer, so that case is left open. The value is reset
        // for each seed because the call changes it.
        champion.luck = 29;
        tk1_combat_seed_rng(seed);
        const int lucky = tk1_champion_is_lucky(&champion, 50, 30);
        EXPECT_TRUE(champion.luck == 27 || champion.luck == 29 || champion.luck == 30) << seed;
        if (champion.luck == 30) { EXPECT_EQ(lucky, 0); }
        if (champion.luck == 27) { EXPECT_EQ(lucky, 1); }
    }
}

TEST(Tk1CombatModel, DamageToChampions) {
    Tk1Combat c = one_champion();
    tk1_combat_seed_rng(5);
    // Type 0 passes whole, without wounds or draws.
    EXPECT_EQ(tk1_champion_take_damage(&c, 0, 17, 0x3F, 0), 17);
    EXPECT_EQ(c.pending_damage[0], 17);
    EXPECT_EQ(c.pending_wounds[0], 0);
    // A local state started from the same seed: equal draws mean the hit above consumed none.
    uint32_t same = 5;
    EXPECT_EQ(tk1_combat_random(1000), F0732_COMBAT_RngRandom_Compat(&same, 1000));

    // Four ways to take nothing: wisdom 115 cancels this type 6 attack, a fire shield of 1000
    // swallows the 50 of type 1, an attack of 0 does no damage, and the dead are not hurt.
    c.champions[0].wisdom = 115;
    EXPECT_EQ(tk1_champion_take_damage(&c, 0, 50, 0x3F, 6), 0);
    c.fire_shield = 1000;
    EXPECT_EQ(tk1_champion_take_damage(&c, 0, 50, 0x3F, 1), 0);
    EXPECT_EQ(tk1_champion_take_damage(&c, 0, 0, 0x3F, 3), 0);
    c.champions[0].alive = 0;
    EXPECT_EQ(tk1_champion_take_damage(&c, 0, 50, 0x3F, 0), 0);
    c.champions[0].alive = 1;

    // A heavy blow: wounds only where allowed.
    c.pending_damage[0] = 0;
    tk1_combat_seed_rng(77);
    const int32_t dealt = tk1_champion_take_damage(&c, 0, 400, 0x0C, 3);
    EXPECT_GT(dealt, 0);
    // The two are equal because the 17 left from the first hit was cleared; pending_damage adds up
    // until it is applied.
    EXPECT_EQ(c.pending_damage[0], dealt);
    EXPECT_EQ(c.pending_wounds[0] & ~0x0C, 0);

    // Pending damage equal to the health is enough to kill. Applying it also clears the pending
    // damage and wounds, so they are not charged again by a later call.
    c.champions[0].health = 30;
    c.pending_damage[0] = 30;
    tk1_combat_apply_pending_damage_pc34(&c);
    EXPECT_EQ(c.champions[0].health, 0);
    EXPECT_EQ(c.champions[0].alive, 0);
    EXPECT_EQ(c.champions[0].wound_mask & ~0x0C, 0);
    EXPECT_EQ(c.pending_damage[0], 0);
    EXPECT_EQ(c.pending_wounds[0], 0);
}

TEST(Tk1CombatModel, CreaturesCloseRanksWhenOneDies) {
    Tk1CombatGroup g;
    tk1_combat_init_group(&g);
    // last_index is the number of creatures minus one. Results are 0 for no death, 1 for a death
    // with others left, and 2 when the group is wiped out.
    g.last_index = 2;
    // Each entry is health, then cell.
    g.creatures[0] = {10, 0};
    g.creatures[1] = {20, 1};
    g.creatures[2] = {30, 2};
    EXPECT_EQ(tk1_creature_take_damage(&g, 1, 5), 0);
    EXPECT_EQ(g.creatures[1].health, 15);
    // Creature 1 dies and creature 2 moves down into its place with its health and cell, so an
    // index held from before a death may name another creature.
    EXPECT_EQ(tk1_creature_take_damage(&g, 1, 15), 1);
    EXPECT_EQ(g.last_index, 1);
    EXPECT_EQ(g.creatures[1].health, 30);
    EXPECT_EQ(g.creatures[1].cell, 2);
    EXPECT_EQ(tk1_creature_take_damage(&g, 2, 99), 0);  // beyond the last creature
    EXPECT_EQ(tk1_creature_take_damage(&g, 0, 10), 1);
    EXPECT_EQ(tk1_creature_take_damage(&g, 0, 30), 2);
    EXPECT_EQ(g.creatures[0].health, 0);
    // Defence 255 makes the group immune to damage.
    g.defence = 255;
    EXPECT_EQ(tk1_creature_take_damage(&g, 0, 1), 0);
}

TEST(Tk1CombatModel, AreaDamageReachesEveryCreature) {
    Tk1CombatGroup g;
    tk1_combat_init_group(&g);
    g.last_index = 3;
    for (int i = 0; i < 4; ++i) g.creatures[i] = {1000, i};
    tk1_combat_seed_rng(3);
    EXPECT_EQ(tk1_damage_all_creatures(&g, 80), 0);
    for (int i = 0; i < 4; ++i) {
        // 80 - 10 - 1 + random(22): 69-90.
        EXPECT_GE(1000 - g.creatures[i].health, 69);
        EXPECT_LE(1000 - g.creatures[i].health, 90);
    }
    // The others have at least 910 left, more than another 90, so creature 1 alone dies.
    g.creatures[1].health = 1;
    EXPECT_EQ(tk1_damage_all_creatures(&g, 80), 1);
    EXPECT_EQ(g.last_index, 2);
    // Even the weakest roll, 5000 - 625 - 1, exceeds 1000. Result 2 needs all three remaining
    // creatures struck, although deaths move later ones down.
    EXPECT_EQ(tk1_damage_all_creatures(&g, 5000), 2);
}

TEST(Tk1CombatModel, MeleeTargetByCellOrder) {
    Tk1CombatGroup g;
    tk1_combat_init_group(&g);
    g.last_index = 1;
    g.creatures[0] = {10, 3};
    g.creatures[1] = {10, 1};
    // Facing north from cell 2 the order is 1, 0, 2, 3: creature 1 first.
    EXPECT_EQ(tk1_get_melee_target(&g, 2, 0, 0), 1);
    // From cell 0 the order is 0, 1, 3, 2.
    EXPECT_EQ(tk1_get_melee_target(&g, 0, 0, 0), 1);
    // Creatures at health 0 are passed over, which leaves the one on cell 3; with both at 0 the
    // answer is -1, no target.
    g.creatures[1].health = 0;
    EXPECT_EQ(tk1_get_melee_target(&g, 2, 0, 0), 0);
    g.creatures[0].health = 0;
    EXPECT_EQ(tk1_get_melee_target(&g, 2, 0, 0), -1);
    // A centred group yields its first creature.
    g.creatures[0] = {10, 255};
    EXPECT_EQ(tk1_get_melee_target(&g, 2, 0, 0), 0);
    // Half-square creatures of a group facing east: the one on cell 1
    // covers cells 0 and 1, the one on cell 3 covers 2 and 3.
    g.size = 1;
    g.creatures[0] = {10, 1};
    g.creatures[1] = {10, 3};
    EXPECT_EQ(tk1_get_melee_target(&g, 0, 0, 1), 0);  // order 0, 1, 3, 2
    // Cell 2 comes first and is covered by the creature on cell 3, index 1.
    EXPECT_EQ(tk1_get_melee_target(&g, 2, 1, 1), 1);  // order 2, 1, 3, 0
    EXPECT_EQ(tk1_get_melee_target(nullptr, 0, 0, 0), -1);
}

TEST(Tk1CombatModel, CreatureBlowOnAChampionHurtsOnlyTheLiving) {
    Tk1Combat c = one_champion();
    Tk1CombatGroup g;
    tk1_combat_init_group(&g);
    g.attack = 120;
    g.dexterity = 200;  // no dodging
    g.attack_type = 3;
    g.wound_probabilities = 0xFD40;
    g.poison_attack = 160;
    c.champions[0].vitality = 40;
    int hits = 0, poisoned = 0;
    for (uint32_t seed = 2; seed < 60; ++seed) {
        // A fresh copy per seed keeps poison and pending damage from one blow out of the next.
        Tk1Combat copy = c;
        tk1_combat_seed_rng(seed);
        const int32_t dealt = tk1_creature_attack_champion(&copy, &g, 0, 0);
        EXPECT_GE(dealt, 0);
        if (dealt > 0) ++hits;
        // Poison goes with a blow that hurt, so it must not appear when nothing was dealt.
        if (copy.poison[0].active) {
            ++poisoned;
            EXPECT_GT(dealt, 0);
        }
    }
    // More than 40 of the 58 blows. A change to the number or order of draws can move this count.
    EXPECT_GT(hits, 40);
    EXPECT_GT(poisoned, 0);
    c.champions[0].alive = 0;
    tk1_combat_seed_rng(2);
    EXPECT_EQ(tk1_creature_attack_champion(&c, &g, 0, 0), 0);
}

TEST(Tk1CombatModel, ChampionMeleeOnAGroup) {
    Tk1Combat c = one_champion();
    Tk1WeaponInfo sword;
    tk1_weapon_info_pc34(8, &sword);
    Tk1CombatChampion &champion = c.champions[0];
    champion.strength = 60;
    champion.dexterity = 80;
    // The champion holds a pointer to sword, which must outlive the use of c. Presence and weight
    // are separate fields and have to be set along with it.
    champion.weapon = &sword;
    champion.has_weapon = 1;
    champion.weapon_weight = sword.weight;
    champion.swing_level = 3;
    Tk1CombatGroup g;
    tk1_combat_init_group(&g);
    g.defence = 20;
    g.dexterity = 2;
    g.creatures[0] = {1000, 0};
    int struck = 0;
    for (uint32_t seed = 2; seed < 40; ++seed) {
        // Each seed strikes an unhurt creature, and 1000 health outlasts the blow, so the damage
        // returned can be matched with the health lost.
        Tk1CombatGroup copy = g;
        tk1_combat_seed_rng(seed);
        const int32_t damage = tk1_melee_action_damage(&c, 0, &copy, 0);
        EXPECT_EQ(1000 - copy.creatures[0].health, damage);
        struck += damage > 0;
    }
    EXPECT_GT(struck, 30);
    // A non-material group is out of reach without the right object.
    g.non_material = 1;
    EXPECT_EQ(tk1_melee_action_damage(&c, 0, &g, 0), 0);
    EXPECT_EQ(g.creatures[0].health, 1000);
}

TEST(Tk1CombatModel, ScaledProductAndPoisonAdjustment) {
    // The result is value x multiplier / 2^shift: 10,000,000,000 / 1024 = 9765625, and that
    // product does not fit 32 bits. In the next line -3 / 2 rounds down to -2.
    EXPECT_EQ(tk1_scaled_product(100000, 10, 100000), 9765625);  // no 32-bit overflow
    EXPECT_EQ(tk1_scaled_product(-3, 1, 1), -2);                 // an arithmetic shift
    tk1_combat_seed_rng(11);
    // 15 cancels an attack of 100 entirely. Further down, 8 turns an attack of 10 into 8 to 11,
    // depending on a draw.
    EXPECT_EQ(tk1_poison_adjusted_attack(15, 100), 0);
    EXPECT_EQ(tk1_poison_adjusted_attack(3, 0), 0);
    EXPECT_EQ(tk1_poison_adjusted_attack(-1, 100), 0);  // an unknown type, no division by zero
    for (int i = 0; i < 20; ++i) {
        const int32_t p = tk1_poison_adjusted_attack(8, 10);
        EXPECT_GE(p, 8);
        EXPECT_LE(p, 11);
    }
}

TEST(Tk1CombatModel, WoundDefenceOfASlot) {
    Tk1Combat c = one_champion();
    Tk1CombatChampion &h = c.champions[0];
    h.slot_present[2] = 1;
    h.slots[2] = {40, 0, 0, 3};
    // Vitality 0 draws random(1), always 0: the armour alone, halved.
    tk1_combat_seed_rng(4);
    EXPECT_EQ(tk1_wound_defense(&c, 0, 2, 0), 20);
    EXPECT_EQ(tk1_wound_defense(&c, 0, 2, 1), 10);  // no sharp resistance halves it
    EXPECT_EQ(tk1_wound_defense(&c, 0, 3, 0), 0);   // the torso wears nothing
    c.party_defence_bonus = 10;
    h.defence_bonus[1] = 4;
    // (40 + 10 + 4) / 2 = 27: the party's and the champion's bonuses join the armour before the
    // halving.
    EXPECT_EQ(tk1_wound_defense(&c, 0, 2, 0), 27);
    h.wound_mask = 1 << 2;
    for (int i = 0; i < 10; ++i) {
        // A wound on the slot, bit 2 for slot 2, takes 8 to 11 off the 54, giving 21 to 23 after
        // the halving.
        const int32_t d = tk1_wound_defense(&c, 0, 2, 0);
        EXPECT_GE(d, (54 - 11) / 2);
        EXPECT_LE(d, (54 - 8) / 2);
    }
    // A shield in the ready hand adds to every slot, most to its own.
    h.wound_mask = 0;
    h.slot_present[0] = 1;
    h.slots[0] = {50, 4, 1, 10};
    tk1_combat_seed_rng(4);
    EXPECT_GT(tk1_wound_defense(&c, 0, 2, 0), 27);
    // Slot 6 is out of range and has no defence, even with the shield held.
    EXPECT_EQ(tk1_wound_defense(&c, 0, 6, 0), 0);
}

TEST(Tk1CombatModel, AreaDamageOnChampions) {
    Tk1Combat c = one_champion();
    c.champion_count = 2;
    tk1_combat_init_champion(&c.champions[1]);
    c.champions[1].alive = 0;
    tk1_combat_seed_rng(8);
    EXPECT_EQ(tk1_damage_all_champions(&c, 80, 0, 0), 1);
    // Type 0 passes whole, so the spread is that of the creature test: 80 - 10 - 1 plus 0 to 21.
    // The dead champion gets nothing.
    EXPECT_GE(c.pending_damage[0], 69);
    EXPECT_LE(c.pending_damage[0], 90);
    EXPECT_EQ(c.pending_damage[1], 0);
    // A negative attack still deals the least damage, 1.
    c.pending_damage[0] = 0;
    EXPECT_EQ(tk1_damage_all_champions(&c, -20, 0, 0), 1);
    EXPECT_EQ(c.pending_damage[0], 1);
}
