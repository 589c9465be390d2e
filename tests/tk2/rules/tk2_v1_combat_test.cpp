/*
 * Checks the combat arithmetic: a champion's blow, the party's power level, the direction towards
 * a square, and the armour taken off a wound. The blow and wound tests run tables of small changes
 * to one base input and compare the result fields. The direction test moves a second seed beside
 * the one under test, so it checks both the answer and the number of random draws.
 */
#include "tk2/rules/tk2_v1_combat.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tk2/rules/tk2_v1_random.h"

namespace {

// A blow of strength 100 (stamina-adjusted 200, halved once) that hits when
// the dexterity roll is above 5.
Tk2ChampionMeleeInput blow() {
    // Zeroing the struct first means that a field not set below counts as 0. Each case then alters
    // its own copy.
    Tk2ChampionMeleeInput in;
    std::memset(&in, 0, sizeof in);
    in.hit_points = 40;
    in.dexterity_roll = 6;
    in.skill_level = 2;
    in.creature = 0x1004;
    in.creature_defence = 20;
    in.defence_bonus = 33;  // only its low 5 bits: 1
    in.party_level_bonus = 1;
    in.party_power = 2;
    in.creature_armour = 10;
    in.armour_bonus = 35;  // 3
    in.attack_factor = 32;
    in.max_load = 100;
    // The stamina-adjusted strength fills the upper 16 bits; the lower half stays 0.
    in.packed_strength = 200u << 16;
    in.wound_factor = 8;
    in.creature_resistance = 10;
    in.special_threshold = 5;
    return in;
}

}  // namespace

TEST(Tk2Combat, ChampionBlow) {
    // A miss still answers 1, with hit at 0; a refusal answers 0. The wound is damage * 8 / 16 + 3
    // in whole numbers, so 89 gives 44 + 3 = 47, and without damage there is no wound either.
    struct Case {
        const char *name;
        // Captureless lambdas convert to this plain pointer, so each row carries its own change to
        // the base blow.
        void (*change)(Tk2ChampionMeleeInput &);
        int answer, refused, hit, no_damage, damage, special, wound;
    } cases[] = {
        {"hit", [](Tk2ChampionMeleeInput &) {}, 1, 0, 1, 0, 89, 0, 89 * 8 / 16 + 3},
        {"guard equals the roll", [](Tk2ChampionMeleeInput &i) { i.dexterity_roll = 5; }, 1, 0, 0,
         0, 0, 0, 0},
        {"armour takes it all", [](Tk2ChampionMeleeInput &i) { i.creature_armour = 200; }, 1, 0, 1,
         1, 0, 0, 0},
        {"special blow", [](Tk2ChampionMeleeInput &i) { i.special_threshold = 4; }, 1, 0, 1, 0, 89,
         1, 47},
        {"resistance 15 never",
         [](Tk2ChampionMeleeInput &i) { i.creature_resistance = 15, i.special_threshold = -9; }, 1,
         0, 1, 0, 89, 0, 47},
        {"no hit points", [](Tk2ChampionMeleeInput &i) { i.hit_points = 0; }, 0, 1, 0, 0, 0, 0, 0},
        {"no creature", [](Tk2ChampionMeleeInput &i) { i.creature = -1; }, 0, 1, 0, 0, 0, 0, 0},
        {"capped", [](Tk2ChampionMeleeInput &i) { i.attack_factor = 32000, i.skill_level = 31; }, 1,
         0, 1, 0, 0x7FFF, 0, 0x7FFF * 8 / 16 + 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2ChampionMeleeInput in = blow();
        c.change(in);
        // Starts uninitialised, so a refusal or a miss must still write each field compared below.
        Tk2ChampionMeleeResult r;
        EXPECT_EQ(tk2_v1_calc_player_attack_damage_receipt(&in, &r), c.answer);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.hit, c.hit);
        EXPECT_EQ(r.no_damage, c.no_damage);
        EXPECT_EQ(r.damage, c.damage);
        EXPECT_EQ(r.special_blow, c.special);
        EXPECT_EQ(r.wound, c.wound);
    }
}

TEST(Tk2Combat, PowerLevelAndDirections) {
    Tk2PartyPowerInput p;
    std::memset(&p, 0, sizeof p);
    EXPECT_EQ(tk2_v1_compute_party_power_level(nullptr), 1);
    EXPECT_EQ(tk2_v1_compute_party_power_level(&p), 1);
    p.champion_count = 1;
    p.present[0] = 1;
    const uint16_t v[4] = {500, 400, 300, 300};  // 1,500
    std::memcpy(p.values[0], v, sizeof v);
    EXPECT_EQ(tk2_v1_compute_party_power_level(&p), 3);
    p.present[1] = 1;  // beyond the count: not summed
    std::memcpy(p.values[1], v, sizeof v);
    EXPECT_EQ(tk2_v1_compute_party_power_level(&p), 3);
    p.champion_count = 2;
    // The second champion's 1,500 now counts as well, and a sum of 3,000 gives 4.
    EXPECT_EQ(tk2_v1_compute_party_power_level(&p), 4);

    uint32_t seed = 9;
    // The longer axis decides: from (5, 5) to (9, 6) is 4 across and 1 down, so the answer is
    // east, 1.
    struct Dir {
        int x1, y1, x2, y2, dir;
    } dirs[] = {{5, 5, 5, 8, 2}, {5, 5, 2, 5, 3}, {5, 5, 5, 1, 0}, {5, 5, 9, 6, 1}};
    for (const Dir &d : dirs) {
        const uint32_t before = seed;
        EXPECT_EQ(tk2_v1_caii_calc_vector_dir(d.x1, d.y1, d.x2, d.y2, &seed), d.dir);
        EXPECT_EQ(seed, before);  // no tie, no draw
    }
    // A diagonal draws once: bit 8 of the value picks the horizontal.
    for (uint32_t s = 0; s < 20; ++s) {
        // The reference generator steps b once, so equal seeds afterwards prove that a took
        // exactly one step too.
        uint32_t a = s, b = s;
        const int dir = tk2_v1_caii_calc_vector_dir(5, 5, 7, 7, &a);
        EXPECT_EQ(dir, (tk2_v1_rand(&b) & 0x100) ? 1 : 2);
        EXPECT_EQ(a, b);
    }
    // Without a seed there is nothing to draw from, and a tie goes to the vertical.
    EXPECT_EQ(tk2_v1_caii_calc_vector_dir(5, 5, 7, 7, nullptr), 2);
}

TEST(Tk2Combat, ArmourReducesAWound) {
    // Each flag bit selects one armour value. The -4 adds nothing, so 0x3F gives 21, halved to 10
    // for types 1 to 3. Absorption stops at the damage itself, 8 of 8, and hit points stop at 0.
    // Champion 4 and a damage of 0 are refused with zero results.
    struct Case {
        int32_t champion, damage, hp, type;
        uint8_t flags;
        int answer, absorbed, remaining, left, dead;
    } cases[] = {
        {0, 30, 50, 0, 0x3F, 1, 21, 9, 41, 0},   // 10 + 6 + 5, the last two unused values 0
        {0, 30, 50, 2, 0x3F, 1, 10, 20, 30, 0},  // types 1-3 halve the armour
        {0, 30, 50, 5, 0x3F, 1, 0, 30, 20, 0},   // type 5 passes through
        {1, 30, 50, 0, 0x01, 1, 10, 20, 30, 0},  // one armour value selected
        {2, 30, 5, 5, 0x00, 1, 0, 30, 0, 1},    {3, 8, 50, 0, 0x3F, 1, 8, 0, 50, 0},
        {4, 30, 50, 0, 0x3F, 0, 0, 0, 0, 0},    {0, 0, 50, 0, 0x3F, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Tk2WoundInput in{c.champion, c.damage, c.hp, c.type, c.flags, {10, 6, 5, -4, 0, 0}};
        Tk2WoundResult r;
        EXPECT_EQ(tk2_v1_wound_player_receipt(&in, &r), c.answer) << c.champion << " " << c.type;
        EXPECT_EQ(r.absorbed, c.absorbed) << c.champion << " " << c.type;
        EXPECT_EQ(r.remaining, c.remaining);
        EXPECT_EQ(r.wounded, c.remaining > 0 ? 1 : 0);
        EXPECT_EQ(r.hit_points_left, c.left);
        EXPECT_EQ(r.dead, c.dead);
    }
}
