// The status area's small values: hand-action picture keys, equipment
// slots, skill levels, stat bars, bar colours and the stat bridge.
#include "tk2_v1_champion_hud_values.h"

#include <gtest/gtest.h>

namespace {

TEST(Tk2ChampionHudValues, HandActionRoutes) {
    struct Case {
        int a, b, c, d, routed;
        Tk2GdatKey key;
    } cases[] = {
        {1, 0, 2, 3, 1, {1, 4, 4, 73}}, {0, 1, 0, 0, 1, {1, 4, 3, 74}}, {1, 1, 0, 1, 1, {1, 4, 5, 73}},
        {0, 0, 3, 0, 1, {1, 4, 2, 77}}, {2, 0, 0, 0, 0, {}},            {0, -1, 0, 0, 0, {}},
        {0, 0, 4, 0, 0, {}},            {0, 0, 0, 4, 0, {}},
    };
    for (const Case &c : cases) {
        Tk2GdatKey key{9, 9, 9, 9};
        EXPECT_EQ(tk2_v1_hand_action_gdat_route(c.a, c.b, c.c, c.d, &key), c.routed) << c.a << c.b << c.c << c.d;
        EXPECT_EQ(key.category, c.key.category);
        EXPECT_EQ(key.klass, c.key.klass);
        EXPECT_EQ(key.entry, c.key.entry);
        EXPECT_EQ(key.fourth, c.key.fourth) << c.a << c.b << c.c << c.d;
    }
    EXPECT_EQ(tk2_v1_hand_action_gdat_route(0, 0, 0, 0, nullptr), 0);
}

TEST(Tk2ChampionHudValues, EquipmentSlots) {
    const int equipment[] = {-1, 0, 1, 5, 10}, other[] = {-2, 6, 9, 11, 29, 30};
    for (int s : equipment) EXPECT_EQ(tk2_v1_inventory_slot_is_equipment(s), 1) << s;
    for (int s : other) EXPECT_EQ(tk2_v1_inventory_slot_is_equipment(s), 0) << s;
    EXPECT_EQ(tk2_v1_inventory_slot_label(), 0);
}

TEST(Tk2ChampionHudValues, SkillLevel) {
    struct Case {
        uint32_t experience;
        uint16_t base, bonus, limit;
        int level;
    } cases[] = {
        {3072, 0, 0, 15, 2},   // 1,024 buys level 1, 2,048 level 2
        {3071, 0, 0, 15, 1},   {0, 0, 0, 15, 0},     {3072, 0, 5, 15, 7},
        {3072, 0, 20, 15, 15}, {0xFFFFFFFF, 0, 0, 3, 3}, {0, 10, 0, 4, 4},
        {3072, 0, 0, 0, 2},    // limit 0 reads as 15
        {3072, 2, 0, 15, 3},   // from level 2 the next costs 3,072
    };
    for (const Case &c : cases) {
        const Tk2SkillLevelInput in{c.experience, c.base, c.bonus, c.limit};
        Tk2ChampionHudReceipt r{};
        EXPECT_EQ(tk2_v1_QUERY_PLAYER_SKILL_LV(&in, &r), c.level) << c.experience << " " << c.base;
        EXPECT_EQ(r.answer, c.level);
        EXPECT_EQ(r.bonus_applied, c.bonus != 0);
        EXPECT_EQ(r.done, 1);
    }
    Tk2ChampionHudReceipt r{};
    EXPECT_EQ(tk2_v1_QUERY_PLAYER_SKILL_LV(nullptr, &r), -1);
    EXPECT_EQ(r.failed, 1);
}

TEST(Tk2ChampionHudValues, StatBarsAndColours) {
    struct Case {
        Tk2StatDisplayInput in;
        int ok, value, percent, changed;
    } cases[] = {
        {{50, 100, 50, 100, 3}, 1, 50, 50, 0}, {{150, 100, 50, 100, 3}, 1, 100, 100, 1},
        {{50, 100, 50, 90, 3}, 1, 50, 50, 1},  {{50, 0, 0, 0, 3}, 0, 0, 0, 0},
        {{32768, 40000, 0, 0, 3}, 0, 0, 0, 0}, {{5, 10, 5, 10, -1}, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Tk2StatDisplay out{};
        EXPECT_EQ(tk2_v1_REFRESH_PLAYER_STAT_DISP(&c.in, &out, nullptr), c.ok) << c.in.value << "/" << c.in.maximum;
        EXPECT_EQ(out.value, c.value) << c.in.value << "/" << c.in.maximum;
        EXPECT_EQ(out.percent, c.percent) << c.in.value << "/" << c.in.maximum;
        EXPECT_EQ(out.changed, c.changed) << c.in.value << "/" << c.in.maximum;
    }
    Tk2ChampionHudReceipt r{};
    EXPECT_EQ(tk2_v1_QUERY_FOOD_WATER_BAR_COLOR(5, 9, &r), 261);
    EXPECT_EQ(r.drawn, 1);
    EXPECT_EQ(tk2_v1_QUERY_FOOD_WATER_BAR_COLOR(-1, 9, &r), 9);
    EXPECT_EQ(r.drawn, 0);
    EXPECT_EQ(tk2_v1_QUERY_3STAT_BAR_COLOR(5, 9, &r), 5);
    EXPECT_EQ(tk2_v1_QUERY_3STAT_BAR_COLOR(-2, 9, &r), 9);
    tk2_v1_champion_hud_receipt_clear(&r);
    EXPECT_EQ(r.valid + r.done + r.answer, 0);
}

TEST(Tk2ChampionHudValues, StatBridge) {
    const Tk2ChampionStats stats[4] = {
        {30, 0, 10, 20, 5, 0, 7},       // no maximum: health 0 %, mana full
        {120, 100, 0, 50, 0, 10, 0},   // above the maximum, no stamina or mana
        {0, 100, 50, 100, 50, 100, 0},  // dead: every bar 0
        {25, 100, 75, 100, 99, 100, 0},
    };
    Tk2ChampionStatBridge b{};
    ASSERT_EQ(tk2_v1_champion_stat_bridge_compute(stats, nullptr, 4, 6, &b), 1);
    EXPECT_EQ(b.count, 4);
    const uint8_t expected[4][4] = {{0, 50, 100, 1}, {100, 0, 0, 1}, {0, 0, 0, 0}, {25, 75, 99, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.champions[i].health, expected[i][0]) << i;
        EXPECT_EQ(b.champions[i].stamina, expected[i][1]) << i;
        EXPECT_EQ(b.champions[i].mana, expected[i][2]) << i;
        EXPECT_EQ(b.champions[i].alive, expected[i][3]) << i;
        EXPECT_EQ(b.champions[i].colours[2], 6) << i;
        EXPECT_EQ(b.champions[i].health_changed, 1) << i << ": no previous values";
    }
    EXPECT_EQ(b.champions[0].passed, 7);
    Tk2ChampionStats previous[4] = {stats[0], stats[1], stats[2], stats[3]};
    previous[3].mana = 98;
    ASSERT_EQ(tk2_v1_champion_stat_bridge_compute(stats, previous, 4, 6, &b), 1);
    EXPECT_EQ(b.champions[0].health_changed + b.champions[0].stamina_changed + b.champions[0].mana_changed, 0);
    EXPECT_EQ(b.champions[3].mana_changed, 1);
    EXPECT_EQ(b.champions[3].health_changed, 0);
    for (int count : {0, 5})
        EXPECT_EQ(tk2_v1_champion_stat_bridge_compute(stats, nullptr, count, 6, &b), 0) << count;
    EXPECT_EQ(tk2_v1_champion_stat_bridge_compute(stats, nullptr, 1, -1, &b), 0);
    EXPECT_EQ(b.valid, 0);
}

}  // namespace
