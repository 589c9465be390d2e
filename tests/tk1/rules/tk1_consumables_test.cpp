/*
 * Checks the rules by which a champion drinks, eats and takes potions, along with the mouth
 * animation and the swallow sound. Most tests start from the statistics built by champion(), call
 * a consume function and compare both outputs: the statistics, changed in place, and the plan that
 * describes the effect. Expected numbers rest on integer division, so a change of rounding or of a
 * cap shows up here. Several tests reuse one statistics object across calls, so the order of their
 * steps matters.
 */
#include "tk1/rules/tk1_consumables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tk1/rules/tk1_sound_state.h"

namespace {

// Fields not set here, such as water, food, poison, wounds and shield, start at zero. Current
// values lie well below their maxima, so a gain can show in full.
Tk1V1ConsumerStatistics champion(int rule_set = 0) {
    Tk1V1ConsumerStatistics s{};
    s.strength = s.dexterity = s.wisdom = s.vitality = 40;
    s.health = 50;
    s.maximum_health = 200;
    s.stamina = 100;
    s.maximum_stamina = 500;
    s.mana = 10;
    s.maximum_mana = 50;
    s.rule_set = rule_set;
    return s;
}

}  // namespace

TEST(Tk1Consumables, RuleSetsFoodTableAndJunkIcons) {
    EXPECT_EQ(tk1_inventory_statistic_rules_for_graphics_md5_pc34("b3cfd84e44cdf07ce2eeba47e87f772b"), 1);
    EXPECT_EQ(tk1_inventory_statistic_rules_for_graphics_md5_pc34("7EEE396993745E8AF212F44D75FF6C1A"), 1);
    EXPECT_EQ(tk1_inventory_statistic_rules_for_graphics_md5_pc34("5095a13692702235d2e74f6b2b1367a9"), 2);
    // This is the hash above with its last digit missing, 31 characters instead of 32; it must
    // give 0 and not match as a prefix.
    EXPECT_EQ(tk1_inventory_statistic_rules_for_graphics_md5_pc34("5095a13692702235d2e74f6b2b1367a"), 0);
    EXPECT_EQ(tk1_inventory_statistic_rules_for_graphics_md5_pc34(nullptr), 0);

    const int amounts[8] = {500, 600, 650, 820, 550, 350, 990, 1400};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tk1_inventory_food_amount_from_icon_pc34(168 + i), amounts[i]);
    EXPECT_EQ(tk1_inventory_food_amount_from_icon_pc34(167), 0);
    EXPECT_EQ(tk1_inventory_food_amount_from_icon_pc34(176), 0);
    // The two ends tested both lie 139 below their icons: 29 + 139 = 168 and 36 + 139 = 175. Past
    // the end the answer is -1, unlike the food amounts, which give 0.
    EXPECT_EQ(tk1_inventory_junk_food_icon_from_type_pc34(29), 168);
    EXPECT_EQ(tk1_inventory_junk_food_icon_from_type_pc34(36), 175);
    EXPECT_EQ(tk1_inventory_junk_food_icon_from_type_pc34(37), -1);
}

TEST(Tk1Consumables, WaterAndFood) {
    // A drink adds 800. 1248 + 800 lands exactly on 2048, and -1024 + 800 = -224 shows that a
    // negative level is raised by the same amount and not first reset to zero.
    const struct {
        int water, after;
    } water[] = {{1247, 2047}, {1248, 2048}, {-1024, -224}};
    for (const auto &w : water) {
        Tk1V1ConsumerStatistics s = champion();
        s.water = (int16_t)w.water;
        Tk1V1ConsumptionPlan plan{};
        ASSERT_EQ(tk1_inventory_consume_water_junk_pc34(&s, 8, 3, &plan), 1);
        EXPECT_EQ(s.water, w.after) << w.water;
        EXPECT_EQ(plan.kind, TK1_CONSUME_WATER);
        EXPECT_EQ(plan.amount, 800);
        EXPECT_EQ(plan.new_charges, 2);
        EXPECT_EQ(plan.used_up, 0);
    }
    Tk1V1ConsumerStatistics s = champion();
    Tk1V1ConsumptionPlan plan{};
    // A refused drink still names its kind in the plan, so a caller must look at the return value
    // or at applied to learn whether anything happened.
    EXPECT_EQ(tk1_inventory_consume_water_junk_pc34(&s, 9, 0, &plan), 0);  // empty skin
    EXPECT_EQ(plan.kind, TK1_CONSUME_WATER);
    EXPECT_EQ(plan.applied, 0);
    EXPECT_EQ(tk1_inventory_consume_water_junk_pc34(&s, 170, 3, &plan), 0);
    EXPECT_EQ(s.water, 0);

    // 1000 + 1400 = 2400 is held to 2048, yet plan.amount reports the food's full 1400 and not the
    // 1048 gained.
    s.food = 1000;
    ASSERT_EQ(tk1_inventory_consume_food_junk_pc34(&s, 175, &plan), 1);
    EXPECT_EQ(s.food, 2048);
    EXPECT_EQ(plan.amount, 1400);
    EXPECT_EQ(plan.used_up, 1);
    s.food = 0;
    ASSERT_EQ(tk1_inventory_consume_food_junk_pc34(&s, 175, &plan), 1);
    EXPECT_EQ(s.food, 1400);
    EXPECT_EQ(tk1_inventory_consume_food_junk_pc34(&s, 9, &plan), 0);
    EXPECT_EQ(s.food, 1400);
    EXPECT_EQ(plan.new_potion_type, -1);
}

TEST(Tk1Consumables, StatisticPotionsUnderEachRuleSet) {
    // Power 50: b = 10; strength uses 50 / 35 + 5 = 6.
    const struct {
        int rule_set, type, before, after;
    } cases[] = {
        {1, 6, 250, 255},        // set 1: full gain, cap 255
        {2, 8, 120, 130},        // set 2: full gain up to 120
        {2, 8, 121, 127},        // then b / 2 + 1
        {2, 8, 181, 184},        // above 180 b / 4 + 1
        {2, 9, 249, 250},        // cap 250
        {0, 9, 151, 154},        // other sets: above 150 b / 4 + 1
        {0, 9, 169, 170},        // never past 170
        {0, 7, 121, 125},        // strength: 6 / 2 + 1
        {5, 6, 100, 110},
    };
    for (const auto &c : cases) {
        Tk1V1ConsumerStatistics s = champion(c.rule_set);
        int16_t *stat = c.type == 6 ? &s.dexterity : c.type == 7 ? &s.strength : c.type == 8 ? &s.wisdom : &s.vitality;
        *stat = (int16_t)c.before;
        Tk1V1ConsumptionPlan plan{};
        ASSERT_EQ(tk1_inventory_consume_potion_pc34(&s, c.type, 50, nullptr, 0, &plan), 1);
        EXPECT_EQ(*stat, c.after) << "set " << c.rule_set << " type " << c.type << " from " << c.before;
        EXPECT_EQ(plan.kind, TK1_CONSUME_POTION);
        EXPECT_EQ(plan.new_potion_type, TK1_POTION_EMPTY_FLASK);
        EXPECT_EQ(plan.potion_power, 50);
        // The plan carries b and not the gain: it is 10 for strength too, which works with 6, and
        // for the vitality of 169 that rises by just 1.
        EXPECT_EQ(plan.amount, 10);
    }
}

TEST(Tk1Consumables, OtherPotions) {
    Tk1V1ConsumerStatistics s = champion();
    Tk1V1ConsumptionPlan plan{};

    // Health at power 255: d = 2, half the maximum.
    s.health = 10;
    ASSERT_EQ(tk1_inventory_consume_potion_pc34(&s, 14, 255, nullptr, 0, &plan), 1);
    EXPECT_EQ(s.health, 110);
    s.health = 190;
    tk1_inventory_consume_potion_pc34(&s, 14, 255, nullptr, 0, &plan);
    EXPECT_EQ(s.health, 200);  // lowered to the maximum

    // Wounds: power 126 takes 3 values in the first round; the rounds stop
    // after the first that changed the wounds.
    s.wounds = 0x00FF;
    // The first three values leave 0x00FF as it was, so another round runs and 0xFFF0 turns it
    // into 0x00F0. The closing 0x0000 would clear every wound, so the result proves that it was
    // not used.
    const uint16_t values[] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFF0, 0x0000};
    tk1_inventory_consume_potion_pc34(&s, 14, 126, values, 5, &plan);
    EXPECT_EQ(s.wounds, 0x00F0);
    // Past the given values 0xFFFF changes nothing; ten rounds at most.
    s.wounds = 0x0003;
    tk1_inventory_consume_potion_pc34(&s, 14, 10, values, 1, &plan);
    EXPECT_EQ(s.wounds, 0x0003);

    s.poison = 77;
    tk1_inventory_consume_potion_pc34(&s, 10, 0, nullptr, 0, &plan);
    EXPECT_EQ(s.poison, 0);

    s.stamina = 100;  // d at power 0: (511 / 32) / 2 = 7 -> + 500 / 7
    tk1_inventory_consume_potion_pc34(&s, 11, 0, nullptr, 0, &plan);
    EXPECT_EQ(s.stamina, 171);

    s.shield = 0;  // b = 8 + 2 = 10 at power 50: 15
    tk1_inventory_consume_potion_pc34(&s, 12, 50, nullptr, 0, &plan);
    EXPECT_EQ(s.shield, 15);
    EXPECT_EQ(plan.timeline_kind, 72);
    EXPECT_EQ(plan.duration, 225);
    EXPECT_EQ(plan.amount, 15);
    // Starting from 51 the same potion adds 3, which is 15 / 4 rounded down, instead of 15.
    s.shield = 51;
    tk1_inventory_consume_potion_pc34(&s, 12, 50, nullptr, 0, &plan);
    EXPECT_EQ(s.shield, 54);

    s.mana = 10;  // m = 10 + 10 + 2 = 22 within the maximum 50
    tk1_inventory_consume_potion_pc34(&s, 13, 50, nullptr, 0, &plan);
    EXPECT_EQ(s.mana, 22);
    s.mana = 48;  // m = 48 + 12 = 60 above 50: 60 - 10 / 2
    tk1_inventory_consume_potion_pc34(&s, 13, 50, nullptr, 0, &plan);
    EXPECT_EQ(s.mana, 55);

    // The potion is worth 1600, so 447 becomes 2047; the second dose can add just 1 before the
    // limit of 2048.
    s.water = 447;
    tk1_inventory_consume_potion_pc34(&s, 15, 0, nullptr, 0, &plan);
    EXPECT_EQ(s.water, 2047);
    tk1_inventory_consume_potion_pc34(&s, 15, 0, nullptr, 0, &plan);
    EXPECT_EQ(s.water, 2048);

    // Type 20 is accepted with a return of 1 but leaves the statistics untouched, so success does
    // not imply a changed value.
    const Tk1V1ConsumerStatistics before = s;
    ASSERT_EQ(tk1_inventory_consume_potion_pc34(&s, 20, 0, nullptr, 0, &plan), 1);
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
    EXPECT_EQ(tk1_inventory_consume_potion_pc34(nullptr, 6, 0, nullptr, 0, &plan), 0);
}

TEST(Tk1Consumables, MouthAnimationAndSwallowSound) {
    Tk1V1MouthFrame frames[5]{};
    const Tk1V1MouthRequest eat{0, 1, 1, 1};
    ASSERT_EQ(tk1_inventory_consumables_mouth_animation_pc34(&eat, frames, 5), 4);
    const int expected[4][2] = {{206, 8}, {205, 8}, {206, 8}, {205, 8}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frames[i].graphic, expected[i][0]);
        EXPECT_EQ(frames[i].duration, expected[i][1]);
    }
    // A null array of size 0 asks for the frame count alone. A real array of 3 is too short for
    // the 4 frames and gives 0, not a shortened animation.
    EXPECT_EQ(tk1_inventory_consumables_mouth_animation_pc34(&eat, nullptr, 0), 4);
    EXPECT_EQ(tk1_inventory_consumables_mouth_animation_pc34(&eat, frames, 3), 0);
    const Tk1V1MouthRequest quiet{0, 1, 0, 0};
    EXPECT_EQ(tk1_inventory_consumables_mouth_animation_pc34(&quiet, frames, 5), 0);

    Tk1SoundState sound;
    TK1_Sound_Init(&sound);
    TK1_Sound_SetPartyPosition(&sound, 3, 3, 0, 0);
    EXPECT_EQ(tk1_inventory_consumables_route_swallow_sound_pc34(&quiet, &sound, 3, 3), 0);
    EXPECT_EQ(sound.request_count, 0u);
    ASSERT_EQ(tk1_inventory_consumables_route_swallow_sound_pc34(&eat, &sound, 3, 3), 1);
    EXPECT_EQ(sound.request_count, 1u);
    EXPECT_EQ(TK1_Sound_GetLastPlayedIndex(&sound), TK1_SOUND_SWALLOW);
    EXPECT_NE(std::strstr(tk1_inventory_consumables_source_evidence_pc34(), "cap 170"), nullptr);
}
