// The status area's small values: hand-action picture keys, equipment
// slots, skill levels, stat bars, bar colours and the stat bridge.
#include "tk2/runtime/tk2_v1_champion_hud_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"

namespace {

TEST(Tk2ChampionHudValues, HandActionRoutes) {
    // The routed rows fit one rule: entry is 2 + 2a + b, and fourth is 70, plus 4 when a is 0,
    // plus (c - d) modulo 4. For {1, 0, 2, 3} that gives entry 4 and 70 + 3 = 73; for {0, 0, 3, 0}
    // it gives entry 2 and 70 + 4 + 3 = 77. The unrouted rows put 2 in a, -1 in b, or 4 in c or d.
    struct Case {
        int a, b, c, d, routed;
        Tk2GdatKey key;
    } cases[] = {
        {1, 0, 2, 3, 1, {1, 4, 4, 73}}, {0, 1, 0, 0, 1, {1, 4, 3, 74}}, {1, 1, 0, 1, 1, {1, 4, 5, 73}},
        {0, 0, 3, 0, 1, {1, 4, 2, 77}}, {2, 0, 0, 0, 0, {}},            {0, -1, 0, 0, 0, {}},
        {0, 0, 4, 0, 0, {}},            {0, 0, 0, 4, 0, {}},
    };
    for (const Case &c : cases) {
        // Seeded with 9s so that an unrouted case passes only if the call itself zeroes the key.
        Tk2GdatKey key{9, 9, 9, 9};
        EXPECT_EQ(tk2_v1_hand_action_gdat_route(c.a, c.b, c.c, c.d, &key), c.routed) << c.a << c.b << c.c << c.d;
        EXPECT_EQ(key.category, c.key.category);
        EXPECT_EQ(key.klass, c.key.klass);
        EXPECT_EQ(key.entry, c.key.entry);
        EXPECT_EQ(key.fourth, c.key.fourth) << c.a << c.b << c.c << c.d;
    }
    // These inputs are in range, so the 0 comes from the null destination alone.
    EXPECT_EQ(tk2_v1_hand_action_gdat_route(0, 0, 0, 0, nullptr), 0);
}

TEST(Tk2ChampionHudValues, EquipmentSlots) {
    // Membership is not one plain range: 5 is in, 6 and 9 are out, 10 is in again and 11 is out.
    // Slot -1 counts as equipment, -2 does not.
    const int equipment[] = {-1, 0, 1, 5, 10}, other[] = {-2, 6, 9, 11, 29, 30};
    for (int s : equipment) EXPECT_EQ(tk2_v1_inventory_slot_is_equipment(s), 1) << s;
    for (int s : other) EXPECT_EQ(tk2_v1_inventory_slot_is_equipment(s), 0) << s;
    EXPECT_EQ(tk2_v1_inventory_slot_label(), 0);
}

TEST(Tk2ChampionHudValues, SkillLevel) {
    // Experience is spent level by level, the step from level n costing 1,024 * (n + 1). The bonus
    // is added after the buying, so it does not make levels dearer: 3,072 buys level 2, and a
    // bonus of 5 makes it 7. The limit caps the result whether it came from experience, base or
    // bonus, as with base 10 under limit 4.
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
        // The flag follows a nonzero bonus even where the limit cuts the sum, as with 2 + 20 held
        // to 15.
        EXPECT_EQ(r.bonus_applied, c.bonus != 0);
        EXPECT_EQ(r.done, 1);
    }
    Tk2ChampionHudReceipt r{};
    // Level 0 is a valid answer, so a null input is told apart by -1 and the failed flag.
    EXPECT_EQ(tk2_v1_QUERY_PLAYER_SKILL_LV(nullptr, &r), -1);
    EXPECT_EQ(r.failed, 1);
}

TEST(Tk2ChampionHudValues, StatBarsAndColours) {
    struct Case {
        // The third and fourth numbers are the earlier value and maximum. A maximum that was 90
        // and is now 100 sets changed although the value stays 50. A value above its maximum is
        // clamped, 150 of 100 becoming 100, while a zero maximum, the pair 32768 and 40000, and a
        // negative last number are refused.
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
    // 261 is the colour 5 plus 256; the three-stat query below hands 5 back unaltered. In both, a
    // negative colour yields the second argument instead.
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
    // Columns are the health, stamina and mana percentages, then alive. Alive follows the hit
    // points and not the bar: champion 0 has 30 points with maximum 0, so its bar is 0 but it
    // still counts as alive.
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
    // One point of difference in one stat, 99 now against 98 before, must flag mana and leave
    // health unflagged.
    previous[3].mana = 98;
    ASSERT_EQ(tk2_v1_champion_stat_bridge_compute(stats, previous, 4, 6, &b), 1);
    EXPECT_EQ(b.champions[0].health_changed + b.champions[0].stamina_changed + b.champions[0].mana_changed, 0);
    EXPECT_EQ(b.champions[3].mana_changed, 1);
    EXPECT_EQ(b.champions[3].health_changed, 0);
    // Just outside the accepted range at both ends, since a count of 4 succeeds above.
    for (int count : {0, 5})
        EXPECT_EQ(tk2_v1_champion_stat_bridge_compute(stats, nullptr, count, 6, &b), 0) << count;
    EXPECT_EQ(tk2_v1_champion_stat_bridge_compute(stats, nullptr, 1, -1, &b), 0);
    // The same bridge was filled by good calls earlier, so a refusal must not leave it marked
    // valid.
    EXPECT_EQ(b.valid, 0);
}

}  // namespace

// The inventory panel's selection: the slot's link (the leader's hand for
// slot -1), the table the resolver finds it in and its first name; empty
// slots are not present and slots outside -1 to 29 are refused.
TEST(Tk2ChampionHudValues, InventoryPanelSelection) {
    uint8_t rows[3 * 4] = {};
    Tk2DbTableRow tables[16] = {};
    // Table 5 covers the 12 bytes of rows, so index 2 resolves and index 9 does not.
    tables[5] = {rows, 3, 4};
    // A zero link means an empty slot, which is why slots 1 and 29 answer 1 with present 0.
    uint32_t slots[30] = {};
    slots[0] = tk2_db_make_handle(5, 2);
    slots[7] = tk2_db_make_handle(5, 9);  // past the table's end
    const uint32_t leader = tk2_db_make_handle(5, 1);
    const std::string long_name(80, 'X');
    // Names are matched by link, independently of the tables: the link with index 9 resolves to no
    // table, giving kind -1, yet still gets its name. Two entries share index 2, and the earlier
    // one, SWORD, wins, so their order matters.
    const Tk2InventoryItemName names[] = {{tk2_db_make_handle(5, 1), "TORCH"},
                                          {tk2_db_make_handle(5, 2), "SWORD"},
                                          {tk2_db_make_handle(5, 2), "DAGGER"},
                                          {tk2_db_make_handle(5, 9), long_name.c_str()}};
    const struct {
        int slot;
        // A null slot array is refused for slot 0 but accepted for slot -1, which reads only the
        // leader's link. A null leader is no error either; it reads as an empty hand.
        const uint32_t *slots, *leader;
        int answer, present, kind;
        // Null stands for the 80-character name, expected back cut to 63 characters.
        const char *name;
    } cases[] = {
        {0, slots, &leader, 1, 1, 5, "SWORD"},
        {-1, slots, &leader, 1, 1, 5, "TORCH"},
        {-1, nullptr, &leader, 1, 1, 5, "TORCH"},
        {-1, slots, nullptr, 1, 0, -1, ""},
        {1, slots, &leader, 1, 0, -1, ""},
        {7, slots, &leader, 1, 1, -1, nullptr},
        {29, slots, &leader, 1, 0, -1, ""},
        {30, slots, &leader, 0, 0, -1, ""},
        {-2, slots, &leader, 0, 0, -1, ""},
        {0, nullptr, &leader, 0, 0, -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        Tk2InventorySelection s{};
        // A stale value that must be overwritten even when the slot is refused.
        s.present = 9;
        EXPECT_EQ(tk2_v1_inventory_panel_select_item(c.slots, c.leader, c.slot, tables, names, 4, &s), c.answer);
        EXPECT_EQ(s.present, c.present);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(std::string(s.name), c.name ? std::string(c.name) : std::string(63, 'X'));
    }
    Tk2InventorySelection s{};
    // Tables and names are optional: the link is still reported, with kind -1 and an empty name. A
    // null result, tested last, is refused.
    EXPECT_EQ(tk2_v1_inventory_panel_select_item(slots, &leader, 0, nullptr, nullptr, 0, &s), 1);
    EXPECT_EQ(s.link, slots[0]);
    EXPECT_EQ(s.kind, -1) << "no resolver";
    EXPECT_EQ(s.name[0], 0);
    EXPECT_EQ(tk2_v1_inventory_panel_select_item(slots, &leader, 0, tables, names, 4, nullptr), 0);
}

// The hand-action picture is the one its route names: acting hand 1 of a
// champion one cell right of the facing loads entry 4 of class 4; a route
// out of range or a picture the data lacks loads nothing.
TEST(Tk2ChampionHudValues, HandActionPictureFollowsItsRoute) {
    gktest::Tk2GraphicsWriter g;
    std::vector<uint8_t> pixels(8 * 6);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(i % 16);
    std::vector<uint8_t> map(16);
    // The map sends index i to i + 32, so it differs from the pixel values everywhere. The check
    // on picture[5] expects 5 and not 37, which shows that the loader returns unmapped indices.
    for (int i = 0; i < 16; ++i) map[(size_t)i] = (uint8_t)(i + 32);
    g.add_image4(1, 4, 4, 8, 6, pixels, map);
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader loader{};
    // This call reports success as 0, unlike the calls in these tests that answer 1.
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    uint32_t key = 7;
    int w = 0, h = 0, format = 0;
    uint8_t *picture = tk2_v1_hand_action_gdat_load_image(&loader, 1, 0, 2, 1, &key, &w, &h, &format);
    ASSERT_NE(picture, nullptr);
    // The key packs category, class, entry and fourth from the lowest byte up. Here a is 1 and c -
    // d is 1, so the last is 70 + 1 = 71 and the whole key is 0x47040401.
    EXPECT_EQ(key, 1u | 4u << 8 | 4u << 16 | 71u << 24);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(picture[5], pixels[5]);
    // The caller owns the returned pixels and releases them separately from the loader.
    tk2_v1_asset_free_pixels(picture);
    const struct {
        int a, b, c, d;
    } nothing[] = {{0, 0, 0, 0} /* entry 2: not in the data */, {2, 0, 0, 0}, {0, 0, 4, 0}};
    for (const auto &n : nothing) {
        // Reset before each call so that the 0 checked below cannot be left over from an earlier
        // one. The first case has a valid route and fails only at the lookup, yet its key must be
        // cleared too.
        key = 7;
        EXPECT_EQ(tk2_v1_hand_action_gdat_load_image(&loader, n.a, n.b, n.c, n.d, &key, &w, &h, &format), nullptr);
        EXPECT_EQ(key, 0u);
    }
    tk2_v1_asset_loader_free(&loader);
}
