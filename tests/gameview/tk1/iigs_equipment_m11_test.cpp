#include "gameview/tk1/iigs_equipment_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "support/catalogue_digests.h"
#include "support/dungeon_builder.h"
#include "support/hand_game_view.h"
#include "support/iigs_game.h"
#include "support/iigs_installation_builder.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "tk1/world/tk1_dungeon_access.h"

namespace {

using D = gktest::IigsPlayableDungeon;
using gktest::IigsGame;


// The text's champion joins: the statistics of its sixth line (luck in the
// bonus block alone, with its minimum of 10; the others at least 30),
// the base skills' experience the sums of its seventh line's hidden
// skills, the dagger and the potion of the mirror's near cell in the
// action hand and a pouch. Resurrected, the objects leave the square, the
// key of the far cell stays, and the spent mirror offers nobody again.
TEST(IigsMirror, TheTextsChampionJoinsWithTheObjectsBeforeTheMirror) {
    IigsGame g;
    ASSERT_TRUE(g.ok);
    const uint16_t dagger = g.mirror_thing(TK1_THING_WEAPON), potion = g.mirror_thing(TK1_THING_POTION);
    const uint16_t key = g.mirror_thing(TK1_THING_JUNK);
    ASSERT_EQ(M11_GameView_HandleInput(g.get(), M12_MENU_INPUT_ACCEPT), 1);
    const Tk1Party &p = g->world.party;
    ASSERT_EQ(p.champion_count, 1);
    const Tk1Champion &c = p.champions[0];
    EXPECT_EQ(std::string(c.name, 6), D::kChampionName);
    EXPECT_EQ(c.identity, D::kMirrorPortrait);
    EXPECT_EQ(c.cell, D::kStartDirection);
    EXPECT_EQ(p.leader, 0);
    for (int k = 0; k < TK1_CHAMPION_ATTRIBUTE_COUNT; ++k) {
        EXPECT_EQ(c.stat_current[k], D::kStatistics[k + 1]) << k;
        EXPECT_EQ(c.stat_maximum[k], D::kStatistics[k + 1]) << k;
    }
    const M11IigsBonusBlock &b = g->iigs_bonus[0];
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(b.statistics[k][0], D::kStatistics[k]) << k;
        EXPECT_EQ(b.statistics[k][2], k == 0 ? 10 : 30) << k;
    }
    // "DCAA BAAA AACB AAAA": 125 << (letter - A), nothing for A.
    const int64_t base[4] = {1000 + 500, 250, 500 + 250, 0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.base_skill_experience[k], base[k]) << k;
    EXPECT_EQ(b.experience[4], 1000u);
    EXPECT_EQ(b.experience[14], 500u);
    EXPECT_GE(c.food, 1500);
    EXPECT_LE(c.food, 1755);
    EXPECT_GE(c.water, 1500);
    EXPECT_LE(c.water, 1755);
    EXPECT_EQ(c.slots[TK1_CHAMPION_SLOT_ACTION_HAND], dagger);
    EXPECT_EQ(c.slots[5], potion);
    EXPECT_EQ(g->mirror_candidate_pending, 1);
    EXPECT_EQ(g->champion_candidate_panel, 1);
    // Nothing leaves the square before the champion is resurrected.
    EXPECT_EQ(g.things_at(D::kMirrorX, D::kMirrorY).size(), 4u);

    ASSERT_EQ(M11_GameView_HandleInput(g.get(), M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(p.champion_count, 1);
    EXPECT_EQ(g->mirror_candidate_pending, 0);
    EXPECT_EQ(g->inventory_open, 0);
    const std::vector<uint16_t> left = g.things_at(D::kMirrorX, D::kMirrorY);
    ASSERT_EQ(left.size(), 2u);  // the spent mirror and the key
    EXPECT_EQ(tk1_thing_type(left[0]), TK1_THING_SENSOR);
    EXPECT_EQ(g->world.dungeon_things->sensors[tk1_thing_index(left[0])].sensor_type, 0);
    EXPECT_EQ(left[1], key);
    EXPECT_EQ(M11_GameView_SelectFrontMirrorCandidate(g.get()), 0);
}

// Cancelled, the candidate goes, its bonus block is cleared and the
// objects stay where they were: the mirror offers the champion again. A
// party that turned after choosing cannot resurrect, but it can cancel.
TEST(IigsMirror, CancellingGivesEverythingBackAndATurnedPartyOnlyCancels) {
    IigsGame g;
    ASSERT_TRUE(g.ok);
    const std::vector<uint16_t> before = g.things_at(D::kMirrorX, D::kMirrorY);
    ASSERT_EQ(M11_GameView_SelectFrontMirrorCandidate(g.get()), 1);
    g->world.party.direction = 1;
    EXPECT_EQ(M11_GameView_ConfirmMirrorCandidate(g.get(), 0), 0);
    EXPECT_EQ(g->mirror_candidate_pending, 1);
    // Nor is a reincarnation offered.
    g->world.party.direction = D::kStartDirection;
    EXPECT_EQ(M11_GameView_ConfirmMirrorCandidate(g.get(), 1), 0);
    g->world.party.direction = 1;
    ASSERT_EQ(M11_GameView_HandleInput(g.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(g->world.party.champion_count, 0);
    EXPECT_EQ(g->mirror_candidate_pending, 0);
    const M11IigsBonusBlock empty{};
    EXPECT_EQ(std::memcmp(&g->iigs_bonus[0], &empty, sizeof empty), 0);
    EXPECT_EQ(g.things_at(D::kMirrorX, D::kMirrorY), before);
    g->world.party.direction = D::kStartDirection;
    EXPECT_EQ(M11_GameView_SelectFrontMirrorCandidate(g.get()), 1);
}

// What lies in the mirror square's cell on the party's side decides: a
// creature there, or an object no slot takes, refuses the champion and
// changes nothing; the same in another cell is ignored.
TEST(IigsMirror, OnlyTheNearCellOfTheMirrorSquareCounts) {
    const struct {
        const char *what;
        int cell;
        bool group;
        int joins;
    } cases[] = {
        {"a group in the near cell", D::kMirrorFace, true, 0},
        {"a group in another cell", D::kMirrorFace ^ 1, true, 1},
        {"an object of no slot in the near cell", D::kMirrorFace, false, 0},
        {"that object in another cell", D::kMirrorFace ^ 1, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        IigsGame g([&](gktest::DungeonBuilder &b) {
            // Junk type 51 goes in no slot at all.
            b.place(c.group ? b.add_group({.creature_type = 9, .health = {40}}) : b.add_junk({.type = 51}), 0,
                    D::kMirrorX, D::kMirrorY, c.cell);
        });
        ASSERT_TRUE(g.ok);
        if (!c.group) {
            const uint16_t object = g.things_at(D::kMirrorX, D::kMirrorY).back();
            ASSERT_EQ(tk1_v1_dungeon_get_object_allowed_slots_pc34(g->world.dungeon_things, object), 0);
        }
        EXPECT_EQ(M11_GameView_SelectFrontMirrorCandidate(g.get()), c.joins);
        EXPECT_EQ(g->world.party.champion_count, c.joins);
        EXPECT_EQ(g->mirror_candidate_pending, c.joins);
    }
}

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

// Worn on the neck, the amulet that gives light (icon 12 or 13) lights the
// party and marks its record; taken off, both go again.
TEST(IigsEquipment, TheLightAmuletLightsThePartyWhileWornOnTheNeck) {
    auto s = gktest::make_standard_dungeon();
    std::vector<uint16_t> junk;
    for (int type = 0; type < 53; ++type) junk.push_back(s.builder.add_junk({.type = type}));
    gktest::HandGameView v(s.builder);
    v.add_champion(0, "ALDA");
    uint16_t amulet = 0xFFFF;
    for (uint16_t j : junk) {
        const int icon = tk1_v1_dungeon_get_object_icon_index_pc34(v->world.dungeon_things, j, 0);
        if (icon == 12 || icon == 13) amulet = j;
    }
    ASSERT_NE(amulet, 0xFFFF);
    const uint8_t *record = tk1_thing_stored_record(v->world.dungeon_things, TK1_THING_JUNK, tk1_thing_index(amulet));
    ASSERT_NE(record, nullptr);
    const int32_t light = v->world.magic.light;
    const uint8_t flags = record[3];
    m11_iigs_equipment_change(v.get(), 0, amulet, 10, 1);
    EXPECT_EQ(v->world.magic.light, light + 12);
    EXPECT_EQ(record[3] & 0xC0, 0x40);
    m11_iigs_equipment_change(v.get(), 0, amulet, 10, -1);
    EXPECT_EQ(v->world.magic.light, light);
    EXPECT_EQ(record[3], flags & 0x3F);
    // In a hand it is only carried.
    m11_iigs_equipment_change(v.get(), 0, amulet, 0, 1);
    EXPECT_EQ(v->world.magic.light, light);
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
