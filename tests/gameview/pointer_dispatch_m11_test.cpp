// Pointer and touch dispatch on a title A view assembled by hand over the
// standard fixture: the press guards and the pointer record, motion and the
// held object, title D's hover grid, the party-panel geometry, the slot
// drag and eye press of a release, and touch gestures.
#include "gameview/pointer_dispatch_m11.h"

#include <gtest/gtest.h>

#include "support/fixture_game_view.h"
#include "gameview/game_view_clocks_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "support/test_support.h"
#include "gameview/touch_gestures_m11.h"

namespace {

using gktest::HandGameView;

TEST(PointerDispatch, PressesWithoutAButtonOrWhilePausedLeaveThePointerRecord) {
    HandGameView v;
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 100, 100, 0), 0);
    EXPECT_EQ(M11_GameView_HandlePointer(v.get(), 100, 100, 0), 0);
    EXPECT_EQ(v->pointer_valid, 0);

    for (int32_t reason : {M11_PAUSE_FOCUS_LOST, M11_PAUSE_SESSION_TIMER}) {
        SCOPED_TRACE(reason);
        HandGameView p;
        M11_GameView_SetPauseReason(p.get(), reason, 1);
        EXPECT_EQ(M11_GameView_HandlePointerButton(p.get(), 10, 20, 2), 0);
        EXPECT_EQ(p->pointer_valid, 0);
        EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(p.get(), 10, 20, 2), 0);
        EXPECT_EQ(p->pointer_valid, 0);
        // Motion still follows the pointer.
        EXPECT_EQ(M11_GameView_HandlePointerMove(p.get(), 30, 40), 0);
        EXPECT_EQ(p->pointer_valid, 1);
        EXPECT_EQ(p->pointer_x, 30);
        EXPECT_EQ(p->pointer_y, 40);
    }

    // A press that passes the guards records the point even where no zone
    // takes it.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 300, 190, 2), 0);
    EXPECT_EQ(v->pointer_valid, 1);
    EXPECT_EQ(v->pointer_x, 300);
    EXPECT_EQ(M11_GameView_HandlePointerButton(nullptr, 1, 1, 2), 0);
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(nullptr, 1, 1, 2), 0);
    EXPECT_EQ(M11_GameView_HandlePointerMove(nullptr, 1, 1), 0);
    EXPECT_EQ(M11_GameView_HandleTouchEvent(nullptr, 1, 1, 1, 0), 0);
}

TEST(PointerDispatch, MotionRedrawsWhileAnObjectIsHeld) {
    HandGameView v;
    EXPECT_EQ(M11_GameView_HandlePointerMove(v.get(), 5, 5), 0);
    v->leader_hand_present = 1;
    v->leader_hand_thing = 0x1400;
    EXPECT_EQ(M11_GameView_HandlePointerMove(v.get(), 6, 5), 1);
    v->leader_hand_thing = 0xFFFE;
    EXPECT_EQ(M11_GameView_HandlePointerMove(v.get(), 7, 5), 0);
}

TEST(PointerDispatch, TitleDHoverRedrawsWhenTheControlUnderThePointerChanges) {
    struct Case {
        int x0, y0, x1, y1;
        int result;
    };
    for (const Case &c : {Case{200, 130, 201, 130, 0}, Case{225, 130, 226, 130, 1},
                          Case{181, 123, 182, 123, 1}, Case{313, 198, 313, 199, 1},
                          Case{-5, 130, 400, 130, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        HandGameView v;
        v->kind = M11_GAME_KIND_VESKAR;
        v->veskar.startup_state = M11_VESKAR_STATE_DUNGEON;
        v->veskar_in_dungeon = 1;
        M11_GameView_HandlePointerMove(v.get(), c.x0, c.y0);
        EXPECT_EQ(M11_GameView_HandlePointerMove(v.get(), c.x1, c.y1), c.result);
    }
    EXPECT_EQ(m11_veskar_mouse_grid_input_at(182, 123), 7u);
    EXPECT_EQ(m11_veskar_mouse_grid_input_at(313, 198), 9u);
    EXPECT_EQ(m11_veskar_mouse_grid_input_at(250, 170), 17u);
    EXPECT_EQ(m11_veskar_mouse_grid_input_at(314, 198), 0u);
}

// Title D takes a secondary press, and on a touch screen a long press, as
// "back" and a tap as "accept", in the dungeon and on its start-up screens.
TEST(PointerDispatch, TitleDSecondaryPressIsBackAndATapAccepts) {
    for (bool in_dungeon : {true, false}) {
        SCOPED_TRACE(in_dungeon ? "dungeon" : "start-up");
        HandGameView v;
        v->kind = M11_GAME_KIND_VESKAR;
        v->veskar.startup_state = in_dungeon ? M11_VESKAR_STATE_DUNGEON : 0;
        v->veskar_in_dungeon = in_dungeon ? 1 : 0;
        v->last_input = -1;
        M11_GameView_HandlePointerButton(v.get(), 250, 150, M11_POINTER_SECONDARY);
        EXPECT_EQ(v->last_input, (int32_t)M12_MENU_INPUT_BACK);
        EXPECT_EQ(v->pointer_x, 250);

        gk_gesture_gate_init();
        gk_gesture_gate_set_enabled(GK_GESTURE_GAME_VESKAR, 1);
        gk_gesture_gate_set_active_game(GK_GESTURE_GAME_VESKAR);
        gk_gesture_recognizer_reset();
        v->last_input = -1;
        M11_GameView_HandleTouchEvent(v.get(), 1, 40, 50, 1000);
        M11_GameView_HandleTouchEvent(v.get(), 3, 41, 50, 1050);
        EXPECT_EQ(v->last_input, (int32_t)M12_MENU_INPUT_ACCEPT);
        v->last_input = -1;
        M11_GameView_HandleTouchEvent(v.get(), 1, 70, 80, 9000);
        M11_GameView_HandleTouchEvent(v.get(), 3, 72, 80, 9700);
        EXPECT_EQ(v->last_input, (int32_t)M12_MENU_INPUT_BACK);
        gk_gesture_gate_shutdown();
    }
}

TEST(PointerDispatch, ViewportRectAndPartyPanelGeometry) {
    int x = -1, y = -1, w = -1, h = -1;
    EXPECT_EQ(M11_GameView_GetViewportRect(&x, &y, &w, &h), 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 33);
    EXPECT_EQ(w, 224);
    EXPECT_EQ(h, 136);
    EXPECT_EQ(M11_GameView_GetViewportRect(nullptr, &y, nullptr, nullptr), 1);

    HandGameView v;
    gktest::stop_sound(*v.get());
    {
        gktest::ScopedEnv env("GLIMMERAK_V2_VERTICAL_SLICE", "1");
        for (const M11GameView *view : {(const M11GameView *)v.get(), (const M11GameView *)nullptr}) {
            EXPECT_EQ(m11_party_panel_x(view), 12);
            EXPECT_EQ(m11_party_slot_step(view), 77);
            EXPECT_EQ(m11_party_slot_w(view), 71);
        }
    }
    for (const char *value : {(const char *)nullptr, "", "0"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        gktest::ScopedEnv env("GLIMMERAK_V2_VERTICAL_SLICE", value);
        for (const M11GameView *view : {(const M11GameView *)v.get(), (const M11GameView *)nullptr}) {
            EXPECT_EQ(m11_party_panel_x(view), 0);
            EXPECT_EQ(m11_party_slot_step(view), 69);
            EXPECT_EQ(m11_party_slot_w(view), 67);
        }
    }
    gktest::ScopedEnv env("GLIMMERAK_V2_VERTICAL_SLICE", nullptr);
    struct Case {
        int32_t kind, mode, enabled;
    };
    for (const Case &c : {Case{0, 3, 1}, Case{0, 1, 0}, Case{3, 1, 1}, Case{7, 2, 1},
                          Case{5, 3, 0}, Case{4, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.mode);
        v->kind = c.kind;
        v->presentation_mode = c.mode;
        EXPECT_EQ(m11_v2_vertical_slice_enabled(v.get()), c.enabled);
    }
}

TEST(PointerDispatch, ReleaseEndsTheEyePressAndConsumesTheSlotDrag) {
    HandGameView v;
    v->eye_press_active = 1;
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(v.get(), 50, 60, 2), 1);
    EXPECT_EQ(v->eye_press_active, 0);
    EXPECT_EQ(v->pointer_x, 50);

    // A drag is cleared by the next primary release whatever it then does.
    v->slot_drag_active = 1;
    v->slot_drag_source = 12;
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(v.get(), 50, 60, 1), 0);
    EXPECT_EQ(v->slot_drag_active, 1);
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(v.get(), 50, 60, 2), 0);
    EXPECT_EQ(v->slot_drag_active, 0);
    EXPECT_EQ(v->slot_drag_source, 0);

    // Title D takes no releases.
    v->kind = M11_GAME_KIND_VESKAR;
    v->pointer_valid = 0;
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(v.get(), 1, 2, 2), 0);
    EXPECT_EQ(v->pointer_valid, 0);
}

TEST(PointerDispatch, GestureCommandsToTokens) {
    struct Case {
        int32_t slot, command;
        uint32_t token;
    };
    for (const Case &c : {Case{0, 3, 1}, Case{0, 6, 5}, Case{0, 1, 7}, Case{2, 5, 2},
                          Case{5, 16, 1}, Case{5, 18, 7}, Case{5, 21, 6}, Case{0, 16, 0},
                          Case{5, 3, 0}, Case{0, 0, 0}, Case{0, 7, 0}, Case{5, 22, 0}}) {
        SCOPED_TRACE(testing::Message() << c.slot << "," << c.command);
        EXPECT_EQ(m11_touch_gesture_command_to_input(c.slot, c.command), c.token);
    }
}

// The host's gesture gate with title A's slot enabled and active.
struct GateOn {
    GateOn() {
        gk_gesture_gate_init();
        gk_gesture_gate_set_enabled(GK_GESTURE_GAME_TK1, 1);
        gk_gesture_gate_set_active_game(GK_GESTURE_GAME_TK1);
        gk_gesture_recognizer_reset();
    }
    ~GateOn() { gk_gesture_gate_shutdown(); }
};

TEST(PointerDispatch, TouchCancelSwipeTapAndLongPress) {
    GateOn gate;
    HandGameView v;
    // Cancel: the recogniser forgets the finger.
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 1, 100, 100, 0), 0);
    EXPECT_EQ(gk_gesture_recognizer_active_finger_id(), 0);
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 4, 0, 0, 10), 0);
    EXPECT_EQ(gk_gesture_recognizer_active_finger_id(), -1);

    // A swipe up walks forward.
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 1, 160, 150, 1000), 0);
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 2, 160, 120, 1050), 0);
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 3, 160, 90, 1100), 1);
    EXPECT_EQ(v->world.party.x, 2);
    EXPECT_EQ(v->world.party.y, 1);

    // A tap presses and releases at its point: the release consumes a drag.
    v->slot_drag_active = 1;
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 1, 40, 50, 5000), 0);
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 3, 41, 50, 5050), 0);
    EXPECT_EQ(v->pointer_x, 41);
    EXPECT_EQ(v->slot_drag_active, 0);

    // A long press is a secondary press, which opens the leader's
    // inventory: no release follows.
    v->slot_drag_active = 1;
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 1, 70, 80, 9000), 0);
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 3, 72, 80, 9700), 1);
    EXPECT_EQ(v->pointer_x, 72);
    EXPECT_EQ(v->inventory_open, 1);
    EXPECT_EQ(v->slot_drag_active, 1);

    // A tap whose press leaves the game (the last endgame screen) is not
    // released into what follows: the drag it would consume stays.
    {
        HandGameView end;
        end->endgame.active = 1;
        end->endgame.done = 1;
        end->endgame.phase = 3;
        end->slot_drag_active = 1;
        EXPECT_EQ(M11_GameView_HandleTouchEvent(end.get(), 1, 40, 50, 30000), 0);
        EXPECT_EQ(M11_GameView_HandleTouchEvent(end.get(), 3, 41, 50, 30050), 2);
        EXPECT_EQ(end->pointer_x, 41);
        EXPECT_EQ(end->slot_drag_active, 1);
    }

    // With the slot's gestures off, nothing reaches the game.
    gk_gesture_gate_set_enabled(GK_GESTURE_GAME_TK1, 0);
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 1, 160, 150, 20000), 0);
    EXPECT_EQ(M11_GameView_HandleTouchEvent(v.get(), 3, 160, 90, 20100), 0);
    EXPECT_EQ(v->world.party.x, 2);
}

}  // namespace
