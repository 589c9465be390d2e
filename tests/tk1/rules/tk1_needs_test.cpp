#include "tk1/rules/tk1_needs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Tk1NeedsInput champion(int stamina, int maximum_stamina, int food, int water) {
    Tk1NeedsInput in{};
    in.health = in.maximum_health = 200;
    in.stamina = (int16_t)stamina;
    in.maximum_stamina = (int16_t)maximum_stamina;
    in.mana = in.maximum_mana = 80;
    in.food = (int16_t)food;
    in.water = (int16_t)water;
    in.vitality = 40;
    in.wisdom = 40;
    in.present = 1;
    return in;
}

Tk1V1ScentList scents(std::initializer_list<Tk1V1Scent> entries) {
    Tk1V1ScentList list{};
    for (const Tk1V1Scent &e : entries) list.entries[list.count++] = e;
    return list;
}

}  // namespace

TEST(Tk1Needs, TimeEffectsAreDueEverySixtyFourTicksOrSixteenAsleep) {
    const struct {
        uint32_t tick;
        int awake, asleep;
    } cases[] = {{128, 1, 1}, {144, 0, 1}, {130, 0, 0}, {0x1000, 1, 1}, {0x1010, 0, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(TK1_V1_Needs_TimeEffectsDuePc34Compat(c.tick, 0), c.awake) << c.tick;
        EXPECT_EQ(TK1_V1_Needs_TimeEffectsDuePc34Compat(c.tick, 1), c.asleep) << c.tick;
    }
    const struct {
        int maximum, amount;
    } amounts[] = {{0, 1}, {511, 1}, {512, 1}, {768, 2}, {1791, 5}, {1792, 6}, {9999, 6}};
    for (const auto &a : amounts) EXPECT_EQ(tk1_needs_compute_stamina_amount(a.maximum), a.amount) << a.maximum;
    EXPECT_EQ(tk1_needs_compute_health_gain(256, 0, 0), 3);
    EXPECT_EQ(tk1_needs_compute_health_gain(256, 1, 1), 10);

    int32_t stamina = 100;
    EXPECT_EQ(tk1_needs_decrement_stamina(&stamina, 90, 5), 0);
    EXPECT_EQ(stamina, 90);  // held to the maximum
    EXPECT_EQ(tk1_needs_decrement_stamina(&stamina, 90, 101), 5);
    EXPECT_EQ(stamina, 0);
}

TEST(Tk1Needs, OneStepOfHungerAndRegeneration) {
    Tk1NeedsContext awake_idle{1000, 1000, 0};
    Tk1NeedsOutput out{};

    // Full and well fed: one round, no stamina change.
    Tk1NeedsInput in = champion(1500, 1500, 1000, 1000);
    ASSERT_EQ(tk1_needs_apply_time_effects(&in, &awake_idle, &out), 1);
    EXPECT_EQ(out.food, 998);
    EXPECT_EQ(out.water, 999);
    EXPECT_EQ(out.stamina_change, 0);
    EXPECT_EQ(out.damage, 0);

    // Mana 10 of 80, wisdom 40, levels 0, criteria 0: gain 3 for 48 stamina.
    in = champion(1500, 1500, 1000, 1000);
    in.mana = 10;
    Tk1NeedsContext criteria0{0, 0, 0};
    ASSERT_EQ(tk1_needs_apply_time_effects(&in, &criteria0, &out), 1);
    EXPECT_EQ(out.mana_change, 3);
    // 48 paid; below full, the rounds run on until the cycle count is spent
    // (four rounds of 2 x 4 back).
    EXPECT_EQ(out.stamina_change, -48 + 32);

    // Starving at a third of the stamina: stamina falls every round.
    in = champion(500, 1500, -600, -600);
    ASSERT_EQ(tk1_needs_apply_time_effects(&in, &awake_idle, &out), 1);
    EXPECT_LT(out.stamina_change, 0);
    EXPECT_LT(out.food, -600);
    EXPECT_EQ(out.damage, 0);

    // Driven below 0 by more than 1: half the shortfall as damage.
    in = champion(3, 1500, -600, -600);
    ASSERT_EQ(tk1_needs_apply_time_effects(&in, &awake_idle, &out), 1);
    EXPECT_EQ(out.stamina_change, -3);
    EXPECT_GT(out.damage, 0);
    EXPECT_EQ(out.damage_flag, 1u);

    // Food and water stop at -1024.
    in = champion(1500, 1500, -1023, -1024);
    ASSERT_EQ(tk1_needs_apply_time_effects(&in, &awake_idle, &out), 1);
    EXPECT_EQ(out.food, -1024);
    EXPECT_EQ(out.water, -1024);

    // Health: (maximum >> 7) + 1, doubled asleep, with the bonus.
    in = champion(1500, 1500, 1000, 1000);
    in.health = 100;
    in.maximum_health = 256;
    in.health_bonus = 1;
    Tk1NeedsContext asleep{1024, 1024, 1};  // time criteria 0
    ASSERT_EQ(tk1_needs_apply_time_effects(&in, &asleep, &out), 1);
    EXPECT_EQ(out.health_gain, 10);
    in.health = 250;
    ASSERT_EQ(tk1_needs_apply_time_effects(&in, &asleep, &out), 1);
    EXPECT_EQ(out.health_gain, 6);  // up to the maximum

    // A corrupt negative stamina still ends the step (the cycle count stops
    // halving at 0) with a stamina inside 0..maximum.
    in = champion(-5, 1500, 100, 100);
    ASSERT_EQ(tk1_needs_apply_time_effects(&in, &awake_idle, &out), 1);
    EXPECT_GE(-5 + out.stamina_change, 0);
    EXPECT_LE(-5 + out.stamina_change, 1500);

    // An absent champion is left alone.
    in = champion(10, 1500, -600, -600);
    in.present = 0;
    ASSERT_EQ(tk1_needs_apply_time_effects(&in, &awake_idle, &out), 1);
    EXPECT_EQ(out.stamina_change, 0);
    EXPECT_EQ(out.food, -600);
    EXPECT_EQ(tk1_needs_apply_time_effects(&in, nullptr, &out), 0);
}

TEST(Tk1Needs, ScentTrailAgesFromTheOldestEnd) {
    // A single entry never ages.
    Tk1V1ScentList one = scents({{1, 1, 0, 1, 0}});
    ASSERT_EQ(TK1_V1_Needs_DecayScentsPc34Compat(&one), 1);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.entries[0].strength, 1);

    // Oldest at 1 goes, the next falls by 1, the newest keeps its strength;
    // the indexes follow their entries.
    Tk1V1ScentList three = scents({{1, 1, 0, 1, 0}, {2, 1, 0, 5, 0}, {3, 1, 0, 9, 0}});
    three.first_index = 1;
    three.last_index = 2;
    ASSERT_EQ(TK1_V1_Needs_DecayScentsPc34Compat(&three), 1);
    ASSERT_EQ(three.count, 2);
    EXPECT_EQ(three.entries[0].x, 2);
    EXPECT_EQ(three.entries[0].strength, 4);
    EXPECT_EQ(three.entries[1].strength, 9);
    EXPECT_EQ(three.entries[2].x, 0);  // the freed entry is cleared
    EXPECT_EQ(three.first_index, 0);
    EXPECT_EQ(three.last_index, 1);

    // A middle entry that reaches 0 stays until it is the oldest.
    Tk1V1ScentList middle = scents({{1, 1, 0, 5, 0}, {2, 1, 0, 1, 0}, {3, 1, 0, 9, 0}});
    TK1_V1_Needs_DecayScentsPc34Compat(&middle);
    EXPECT_EQ(middle.count, 3);
    EXPECT_EQ(middle.entries[1].strength, 0);

    // A corrupt count is read as 16.
    Tk1V1ScentList corrupt{};
    corrupt.count = 300;
    EXPECT_EQ(TK1_V1_Needs_GetScentOrdinalPc34Compat(&corrupt, 0, 0, 0), 16);
    TK1_V1_Needs_DecayScentsPc34Compat(&corrupt);
    EXPECT_LE(corrupt.count, 16);
}

TEST(Tk1Needs, ScentOrdinalStrengthAndDelete) {
    Tk1V1ScentList list = scents({{4, 2, 1, 9, 0}, {5, 2, 1, 60, 0}, {4, 2, 1, 3, 0}});
    EXPECT_EQ(TK1_V1_Needs_GetScentOrdinalPc34Compat(&list, 1, 4, 2), 3);  // the newest match
    EXPECT_EQ(TK1_V1_Needs_GetScentOrdinalPc34Compat(&list, 0, 4, 2), 0);
    EXPECT_EQ(TK1_V1_Needs_GetScentOrdinalPc34Compat(nullptr, 1, 4, 2), 0);

    // Every entry of the square takes the strength computed from the first.
    const struct {
        int value, strength;
    } adds[] = {{0x8005, 9}, {5, 14}, {0x80FF, 255}};
    for (const auto &a : adds) {
        Tk1V1ScentList l = list;
        ASSERT_EQ(TK1_V1_Needs_AddScentStrengthPc34Compat(&l, 1, 4, 2, a.value), 1);
        EXPECT_EQ(l.entries[0].strength, a.strength) << a.value;
        EXPECT_EQ(l.entries[2].strength, a.strength) << a.value;
        EXPECT_EQ(l.entries[1].strength, 60);
    }
    Tk1V1ScentList l = list;
    ASSERT_EQ(TK1_V1_Needs_AddScentStrengthPc34Compat(&l, 1, 5, 2, 100), 1);
    EXPECT_EQ(l.entries[1].strength, 80);
    EXPECT_EQ(TK1_V1_Needs_AddScentStrengthPc34Compat(&l, 1, 9, 9, 1), 0);
    Tk1V1ScentList empty{};
    EXPECT_EQ(TK1_V1_Needs_AddScentStrengthPc34Compat(&empty, 1, 4, 2, 1), 0);

    l = list;
    l.first_index = 0;
    l.last_index = 2;
    ASSERT_EQ(TK1_V1_Needs_DeleteScentPc34Compat(&l, 1), 1);
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l.entries[1].strength, 3);
    EXPECT_EQ(l.first_index, 0);
    EXPECT_EQ(l.last_index, 1);
    EXPECT_EQ(TK1_V1_Needs_DeleteScentPc34Compat(&l, 2), 0);
}

TEST(Tk1Needs, FoodAndWaterBars) {
    const struct {
        int value, width;
    } widths[] = {{2047, 39}, {5000, 39}, {-1024, 0}, {0, 13}, {-1023, 0}, {-1, 13}};
    for (const auto &w : widths) EXPECT_EQ(TK1_V1_Needs_BarWidthPc34Compat(w.value, 40), w.width) << w.value;
    EXPECT_EQ(TK1_V1_Needs_BarWidthPc34Compat(500, 0), 0);
    EXPECT_EQ(TK1_V1_Needs_BarColorPc34Compat(-513, 5), 8);
    EXPECT_EQ(TK1_V1_Needs_BarColorPc34Compat(-1, 5), 11);
    EXPECT_EQ(TK1_V1_Needs_BarColorPc34Compat(0, 5), 5);

    Tk1V1NeedsBarCommand c{};
    ASSERT_EQ(TK1_V1_Needs_BuildBarRenderCommandPc34Compat(10, 20, 40, 3, 1, 0, 5, &c), 1);
    EXPECT_EQ(c.has_fill, 1);
    EXPECT_EQ(c.width, 13);
    EXPECT_EQ(c.shadow_width, 13);
    EXPECT_EQ(c.shadow_x, 11);
    EXPECT_EQ(c.shadow_y, 21);
    EXPECT_EQ(c.shadow_colour, 0);
    EXPECT_EQ(c.colour, 5);
    // Too little to fill one pixel: nothing drawn.
    ASSERT_EQ(TK1_V1_Needs_BuildBarRenderCommandPc34Compat(10, 20, 40, 3, 1, -1000, 5, &c), 1);
    EXPECT_EQ(c.has_fill, 0);
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.colour, 8);
    EXPECT_EQ(TK1_V1_Needs_BuildBarRenderCommandPc34Compat(0, 0, 40, 3, 1, 0, 5, nullptr), 0);
}
