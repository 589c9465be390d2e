#include "gameview/pointer_zones_m11.h"

#include <gtest/gtest.h>

#include "support/dungeon_builder.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/pointer_dispatch_m11.h"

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

}  // namespace
