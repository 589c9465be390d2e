#include "gameview/pointer_zones_m11.h"

#include <gtest/gtest.h>

#include "support/dungeon_builder.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "support/iigs_game.h"

namespace {

using gktest::HandGameView;

void face(HandGameView &v, int x, int y, int facing) {
    v->world.party.x = x;
    v->world.party.y = y;
    v->world.party.direction = facing;
}

TEST(PointerZones, ViewportInputTokens) {
    auto s = gktest::make_standard_dungeon();
    HandGameView v(s.builder);
    struct Case {
        const char *name;
        int px, py, facing, x, y, token;
    } cases[] = {
        {"left side, high", 1, 1, 1, 73, 122, M12_MENU_INPUT_LEFT},
        {"left side, low", 1, 1, 1, 0, 123, M12_MENU_INPUT_STRAFE_LEFT},
        {"right side, high", 1, 1, 1, 149, 40, M12_MENU_INPUT_RIGHT},
        {"right side, low", 1, 1, 1, 223, 168, M12_MENU_INPUT_STRAFE_RIGHT},
        {"middle, high", 2, 2, 1, 100, 122, M12_MENU_INPUT_ACCEPT},
        {"open empty square", 2, 2, 1, 74, 123, M12_MENU_INPUT_UP},
        {"creature in front", 4, 1, 2, 148, 150, M12_MENU_INPUT_ACTION},
        {"floor sensor in front", 1, 1, 1, 100, 150, M12_MENU_INPUT_ACCEPT},
        {"pit in front", 1, 2, 2, 100, 150, M12_MENU_INPUT_ACCEPT},
        {"closed door in front", 2, 1, 1, 100, 150, M12_MENU_INPUT_ACCEPT},
    };
    for (const Case &c : cases) {
        face(v, c.px, c.py, c.facing);
        EXPECT_EQ(m11_pointer_viewport_input(v.get(), c.x, c.y), c.token) << c.name;
    }
    v->started = 0;
    EXPECT_EQ(m11_pointer_viewport_input(v.get(), 100, 150), 0);
}

TEST(PointerZones, DebugHudButtonsAndView) {
    HandGameView v;
    v->debug_hud = 1;
    face(v, 2, 1, 1);  // the closed door in front
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 230, 60, M11_POINTER_PRIMARY), 1);
    EXPECT_STREQ(v->status_title, "INSPECT");
    EXPECT_STREQ(v->status_message, "DOOR CHECK");
    // The view itself answers with a token: an open square ahead is a step.
    face(v, 2, 2, 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 100, 150, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(v->world.party.x, 3);
}

TEST(PointerZones, ClassicViewPressReachesTheViewportClick) {
    HandGameView v;
    v.add_champion(0, "ALDA");
    ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(v.get(), v.tw.s.free_weapons[0]), 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 30, 150, M11_POINTER_PRIMARY), 1);
    EXPECT_STREQ(v->status_title, "DROP");
    EXPECT_EQ(v->leader_hand_present, 0);
    // Below the view nothing claims the press.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 30, 190, M11_POINTER_PRIMARY), 0);
}

TEST(PointerZones, EndgamePhases) {
    HandGameView v;
    v->endgame.active = 1;
    v->endgame.done = 1;
    v->endgame.phase = 3;
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 10, 10, M11_POINTER_PRIMARY), 2);
    // Leaving the last picture asks for the launcher, also in a --game run.
    EXPECT_EQ(v->launcher_return_requested, 1);
    v->launcher_return_requested = 0;
    // Return there does the same.
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 2);
    EXPECT_EQ(v->launcher_return_requested, 1);
    v->launcher_return_requested = 0;

    v->endgame.phase = 2;
    v->endgame.phase_countdown = 120;
    v->endgame.done = 0;
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 160, 172, M11_POINTER_PRIMARY), 0);

    // Once the countdown has run out the quit box returns to the launcher.
    v->endgame.phase_countdown = 0;
    v->endgame.done = 1;
    v->endgame.choice_boxes = 1;
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 160, 172, M11_POINTER_PRIMARY), 2);
    EXPECT_STREQ(v->status_title, "RETURN");
    EXPECT_STREQ(v->status_message, "BACK TO LAUNCHER");
    EXPECT_EQ(v->launcher_return_requested, 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 5, 5, M11_POINTER_PRIMARY), 0);
}

// The Apple IIGS edition's own press chain: the mirror ahead, only the
// candidate's buttons while one waits, the status boxes' hands, and the
// inventory's zones from the edition's zone table.
TEST(PointerZones, TheIigsChainActsWhereItsScreenIsDrawn) {
    gktest::IigsGame g;
    ASSERT_TRUE(g.ok);
    M11GameView *v = g.get();
    const int kPrimary = M11_POINTER_PRIMARY, kSecondary = M11_POINTER_SECONDARY;
    const uint16_t dagger = g.mirror_thing(TK1_THING_WEAPON);

    ASSERT_EQ(M11_GameView_HandlePointerButton(v, 110, 80, kPrimary), 1);  // the mirror's portrait
    ASSERT_EQ(v->mirror_candidate_pending, 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, 120, 100, kSecondary), 0);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, 10, 10, kPrimary), 0);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, 60, 150, kPrimary), 0);
    EXPECT_EQ(v->mirror_candidate_pending, 1);
    ASSERT_EQ(M11_GameView_HandlePointerButton(v, 120, 100, kPrimary), 1);  // resurrect
    EXPECT_EQ(v->mirror_candidate_pending, 0);
    ASSERT_EQ(v->world.party.champion_count, 1);
    Tk1Champion &c = v->world.party.champions[0];
    ASSERT_EQ(c.slots[TK1_CHAMPION_SLOT_ACTION_HAND], dagger);

    // The action hand of the first status box: the dagger goes to the
    // leader's hand and back.
    ASSERT_EQ(M11_GameView_HandlePointerButton(v, 30, 15, kPrimary), 1);
    EXPECT_EQ(v->leader_hand_present, 1);
    EXPECT_EQ(v->leader_hand_thing, dagger);
    EXPECT_EQ(c.slots[TK1_CHAMPION_SLOT_ACTION_HAND], 0xFFFF);
    ASSERT_EQ(M11_GameView_HandlePointerButton(v, 30, 15, kPrimary), 1);
    EXPECT_EQ(c.slots[TK1_CHAMPION_SLOT_ACTION_HAND], dagger);
    EXPECT_EQ(v->leader_hand_present, 0);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, 100, 15, kPrimary), 0);  // no second champion

    // A secondary press on a status box opens that champion's inventory,
    // whose own hands the status box then no longer offers.
    ASSERT_EQ(M11_GameView_HandlePointerButton(v, 30, 5, kSecondary), 1);
    ASSERT_EQ(v->inventory_open, 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, 30, 15, kPrimary), 0);

    // The inventory's zones: close, the action hand (slot 1) and the head
    // (slot 2), whose mask refuses a dagger.
    uint8_t *table = reinterpret_cast<uint8_t *>(v->tk1_iigs.installation.metadata.word_table_b);
    const int16_t zones[][6] = {{11, 300, 319, 30, 40, 3}, {29, 10, 25, 50, 65, 2}, {30, 40, 55, 50, 65, 2}};
    for (size_t e = 0; e < 3; ++e)
        for (size_t w = 0; w < 6; ++w) {
            table[12 * e + 2 * w] = (uint8_t)zones[e][w];
            table[12 * e + 2 * w + 1] = (uint8_t)((uint16_t)zones[e][w] >> 8);
        }
    ASSERT_EQ(M11_GameView_HandlePointerButton(v, 12, 60, kPrimary), 1);
    EXPECT_EQ(v->leader_hand_thing, dagger);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, 45, 60, kPrimary), 0);
    EXPECT_EQ(v->leader_hand_thing, dagger);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, 12, 60, kSecondary), 0);  // a zone of the primary button
    ASSERT_EQ(M11_GameView_HandlePointerButton(v, 12, 60, kPrimary), 1);
    EXPECT_EQ(c.slots[TK1_CHAMPION_SLOT_ACTION_HAND], dagger);
    ASSERT_EQ(M11_GameView_HandlePointerButton(v, 310, 35, kPrimary), 1);
    EXPECT_EQ(v->inventory_open, 0);
}

}  // namespace
