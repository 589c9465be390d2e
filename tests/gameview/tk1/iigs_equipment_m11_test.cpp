#include "gameview/tk1/iigs_equipment_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "tk1/world/tk1_dungeon_access.h"

namespace {

TEST(IigsEquipment, EquippingAndRemovingLeavesTheBonusBlock) {
    auto s = gktest::make_standard_dungeon();
    // Every weapon type and armour type once, so each modifier row whose
    // icon the fixture can hold is met.
    std::vector<uint16_t> things;
    for (int type = 0; type < 46; ++type) things.push_back(s.builder.add_weapon({.type = type}));
    for (int type = 0; type < 58; ++type) things.push_back(s.builder.add_armour({.type = type}));
    things.push_back(s.builder.add_armour({.type = 3, .cursed = true}));
    for (int type = 0; type < 53; ++type) things.push_back(s.builder.add_junk({.type = type}));
    gktest::HandGameView v(s.builder);
    v.add_champion(0, "ALDA");
    M11IigsBonusBlock &b = v->iigs_bonus[0];
    // Values near both ends of a byte, so the modifiers wrap.
    for (int i = 0; i < 7; ++i) {
        b.statistics[i][0] = (uint8_t)(250 + i);
        b.statistics[i][1] = (uint8_t)(3 + i);
        b.statistics[i][2] = (uint8_t)(128 + i);
    }
    b.mana = 2;
    const M11IigsBonusBlock before = b;
    int changed = 0;
    for (int slot : {0, 1, 2, 3, 4, 10, 13}) {
        for (uint16_t thing : things) {
            m11_iigs_equipment_change(v.get(), 0, thing, slot, 1);
            if (std::memcmp(&b, &before, sizeof b) != 0) ++changed;
            m11_iigs_equipment_change(v.get(), 0, thing, slot, -1);
            ASSERT_EQ(std::memcmp(&b, &before, sizeof b), 0) << "slot " << slot << " thing " << thing;
        }
    }
    EXPECT_GT(changed, 0);  // some object did change the block while worn
    // The champion's statistics follow the block.
    EXPECT_EQ(v->world.party.champions[0].stat_maximum[0], before.statistics[1][0]);
}

TEST(IigsEquipment, CursedObjectsCostLuckWhileWorn) {
    auto s = gktest::make_standard_dungeon();
    const uint16_t cursed = s.builder.add_weapon({.type = 8, .cursed = true});
    gktest::HandGameView v(s.builder);
    v.add_champion(0, "ALDA");
    v->iigs_bonus[0].statistics[0][1] = 1;
    m11_iigs_equipment_change(v.get(), 0, cursed, 1, 1);
    EXPECT_EQ(v->iigs_bonus[0].statistics[0][1], 254);  // 1 - 3, as a byte
    m11_iigs_equipment_change(v.get(), 0, cursed, 13, 1);  // above slot 12 the curse does not bite
    EXPECT_EQ(v->iigs_bonus[0].statistics[0][1], 254);
}

TEST(IigsEquipment, ValidThings) {
    gktest::HandGameView v;
    EXPECT_EQ(m11_iigs_equipment_valid(v.get(), 0xFFFF), 1);
    EXPECT_EQ(m11_iigs_equipment_valid(v.get(), 0xFFFE), 0);
    EXPECT_EQ(m11_iigs_equipment_valid(v.get(), v.tw.s.free_weapons[0]), 1);
    EXPECT_EQ(m11_iigs_equipment_valid(v.get(), v.tw.s.free_junk[0]), 1);
    EXPECT_EQ(m11_iigs_equipment_valid(v.get(), v.tw.s.group0), 0);
    EXPECT_EQ(m11_iigs_equipment_valid(v.get(), (uint16_t)(v.tw.s.free_weapons[0] + 500)), 0);
}

}  // namespace
