#include "inventory_clicks_m11.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dungeon_builder.h"
#include "game_view_m11.h"
#include "hand_game_view.h"
#include "leader_hand_m11.h"
#include "tk1_champion.h"

namespace {

using gktest::HandGameView;

struct Party {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    uint16_t sword, helmet, potion, apple, steak;
    std::unique_ptr<HandGameView> v;
    Party() {
        sword = s.builder.add_weapon({.type = 8});
        helmet = s.builder.add_armour({.type = 28});
        potion = s.builder.add_potion({.type = 3});
        apple = s.builder.add_junk({.type = 6});
        steak = s.builder.add_junk({.type = 36});
        v = std::make_unique<HandGameView>(s.builder);
        v->add_champion(0, "ALDA");
        v->add_champion(1, "BRAN");
    }
    M11GameView *get() { return v->get(); }
    Tk1Champion &champion(int c) { return (*v)->world.party.champions[c]; }
};

TEST(InventoryClicks, ActionSetsFollowTheSubtypeTables) {
    Party p;
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.sword), 12);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.helmet), 41);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.potion), 42);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.apple), 37);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.s.free_weapons[0]), 43);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.s.free_junk[0]), 0);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.s.mirror_text), 0);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), 0xFFFE), 0);
    EXPECT_EQ(m11_action_set_index_for_state_thing(nullptr, p.sword), 0);
}

TEST(InventoryClicks, StatusBoxHandsSwapWithTheLeaderHand) {
    Party p;
    ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(p.get(), p.sword), 1);
    // Box 3 is champion 1's action hand.
    EXPECT_EQ(m11_process_v1_status_hand_slot_box_click(p.get(), 3), 1);
    EXPECT_EQ(p.champion(1).slots[TK1_CHAMPION_SLOT_ACTION_HAND], p.sword);
    EXPECT_EQ(p.get()->leader_hand_present, 0);
    // An empty hand takes it back; an empty slot gives nothing.
    EXPECT_EQ(m11_process_v1_status_hand_slot_box_click(p.get(), 3), 1);
    EXPECT_EQ(p.get()->leader_hand_thing, p.sword);
    EXPECT_EQ(p.champion(1).slots[TK1_CHAMPION_SLOT_ACTION_HAND], TK1_CHAMPION_EMPTY_SLOT);
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(p.get());
    EXPECT_EQ(m11_process_v1_status_hand_slot_box_click(p.get(), 2), 0);

    struct Refusal {
        const char *name;
        int box;
        void (*setup)(M11GameView *);
    } refusals[] = {
        {"inventory of that champion open", 0,
         [](M11GameView *v) {
             v->inventory_open = 1;
             v->inventory_champion_ordinal = 1;
         }},
        {"mirror candidate pending", 3, [](M11GameView *v) { v->mirror_candidate_pending = 1; }},
        {"beyond the party", 5, [](M11GameView *) {}},
        {"dead champion", 3, [](M11GameView *v) { v->world.party.champions[1].health[0] = 0; }},
    };
    for (const Refusal &r : refusals) {
        Party q;
        q.champion(0).slots[TK1_CHAMPION_SLOT_READY_HAND] = q.sword;
        q.champion(1).slots[TK1_CHAMPION_SLOT_ACTION_HAND] = q.sword;
        r.setup(q.get());
        EXPECT_EQ(m11_process_v1_status_hand_slot_box_click(q.get(), r.box), 0) << r.name;
        EXPECT_EQ(q.get()->leader_hand_present, 0) << r.name;
    }
}

TEST(InventoryClicks, MouthWithEmptyHandOrAWeapon) {
    Party p;
    p.get()->inventory_open = 1;
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 1);
    EXPECT_EQ(p.get()->statistics_view, 1);
    EXPECT_STREQ(p.get()->status_title, "MOUTH");
    EXPECT_STREQ(p.get()->status_message, "FOOD/WATER");
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 0);

    ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(p.get(), p.sword), 1);
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 0);
    EXPECT_STREQ(p.get()->status_title, "MOUTH");
    EXPECT_STREQ(p.get()->status_message, "CANNOT EAT THIS");
    EXPECT_EQ(p.get()->leader_hand_thing, p.sword);
    p.get()->inventory_open = 0;
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 0);
}

TEST(InventoryClicks, MouthEatsTheHeldFood) {
    Party p;
    p.get()->inventory_open = 1;
    p.champion(0).food = 100;
    ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(p.get(), p.steak), 1);
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 1);
    EXPECT_STREQ(p.get()->status_title, "EAT");
    EXPECT_STREQ(p.get()->status_message, "FOOD CONSUMED");
    EXPECT_EQ(p.champion(0).food, 1500);  // a dragon steak gives 1400
    EXPECT_EQ(p.get()->leader_hand_present, 0);
}

TEST(InventoryClicks, SelectingTheLeader) {
    Party p;
    std::strcpy(p.get()->status_title, "KEEP");
    std::strcpy(p.get()->readout_heading, "KEEP");
    EXPECT_EQ(m11_set_active_champion(p.get(), 0), 1);  // already leads: nothing changes
    EXPECT_STREQ(p.get()->status_title, "KEEP");
    EXPECT_STREQ(p.get()->readout_heading, "KEEP");

    p.get()->world.party.direction = 2;
    EXPECT_EQ(m11_set_active_champion(p.get(), 1), 1);
    EXPECT_EQ(p.get()->world.party.leader, 1);
    EXPECT_EQ(p.champion(1).facing, 2);
    EXPECT_STREQ(p.get()->status_title, "CHAMP");
    EXPECT_STREQ(p.get()->status_message, "ACTIVE CHAMPION READY");
    EXPECT_STREQ(p.get()->readout_heading, "BRAN READY");

    p.champion(0).health[0] = 0;
    EXPECT_EQ(m11_set_active_champion(p.get(), 0), 0);  // dead
    EXPECT_EQ(m11_set_active_champion(p.get(), 2), 0);  // beyond the party
    EXPECT_EQ(m11_set_active_champion(p.get(), 4), 0);
    EXPECT_EQ(p.get()->world.party.leader, 1);
}

TEST(InventoryClicks, EyeReleaseShowsTheStatisticsUnlessAScrollIsInHand) {
    Party p;
    p.get()->eye_press_active = 1;
    EXPECT_EQ(m11_finish_v1_eye_press(p.get()), 1);  // inventory closed: the flag just ends
    EXPECT_EQ(p.get()->statistics_view, 0);
    EXPECT_EQ(m11_finish_v1_eye_press(p.get()), 0);

    p.get()->inventory_open = 1;
    p.get()->eye_press_active = 1;
    EXPECT_EQ(m11_finish_v1_eye_press(p.get()), 1);
    EXPECT_EQ(p.get()->statistics_view, 1);
}

}  // namespace
