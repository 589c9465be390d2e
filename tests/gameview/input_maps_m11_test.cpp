/*
 * Checks the functions that turn gamepad actions, stick axes, key codes, mouse and touch buttons
 * and pad positions into numeric input tokens, and the mapping of points between the 320x200
 * source picture and the picture as presented. Most tests walk a table of inputs and expected
 * tokens, where 0 means that the input has no meaning there. One test follows a press from a
 * virtual controller through the platform's event queue and the default map to its token. Tokens
 * appear as bare numbers, so renumbering them means changing these tables too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shared/settings/gamepad_map_m12.h"
#include "gameview/input_maps_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_gamepad.h"

TEST(InputMapsGamepad, ActionTokensInGameAndOnTheLauncher) {
    // The array index is the action number. The last entry, action 26, is 0 even though the action
    // exists.
    const uint32_t in_game[27] = {1,  2,  7,  8,  5,  6,  9,  10, 11, 12, 15, 16, 17, 18,
                                  19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 0};
    for (int a = 0; a < 27; ++a) {
        EXPECT_EQ(M11_GamepadActionToMenuInput(a, 1), in_game[a]) << a;
        // The launcher has one kind of sideways step. Actions 2 and 4, which are 7 and 5 in a
        // game, both become 3 there; actions 3 and 5, in a game 8 and 6, both become 4. The
        // remaining actions keep their token.
        const uint32_t launcher = (a == 2 || a == 4) ? 3u : (a == 3 || a == 5) ? 4u : in_game[a];
        EXPECT_EQ(M11_GamepadActionToMenuInput(a, 0), launcher) << a;
    }
    EXPECT_EQ(M11_GamepadActionToMenuInput(26, 1), 0u);  // quick load has no token
    // Action numbers past either end of the table give 0 instead of being used as an index.
    EXPECT_EQ(M11_GamepadActionToMenuInput(27, 1), 0u);
    EXPECT_EQ(M11_GamepadActionToMenuInput(-1, 0), 0u);
}

TEST(InputMapsGamepad, AxisTokensNeedAFirmPushAndTheRightRole) {
    struct Case {
        int axis, role;
        int32_t value;
        int in_game;
        uint32_t want;
    };
    // A push counts from 16000 in either direction; 15999 does not. Role 1 reads axes 1 and 3 as
    // tokens 1 and 2, and axes 0 and 2 as 5 and 6. Role 2 uses the sideways axes alone and gives 7
    // and 8. Outside a game both roles give 3 and 4 for a sideways push. Roles 0 and 3 and axes 4
    // and 5 give nothing.
    const Case cases[] = {
        {1, 1, 15999, 1, 0},   {1, 1, 16000, 1, 2},   {1, 1, -16000, 1, 1},
        {3, 1, -32767, 0, 1},  {1, 1, -15999, 1, 0},  {0, 1, -20000, 1, 5},
        {2, 1, 20000, 1, 6},   {0, 1, -20000, 0, 3},  {0, 1, 20000, 0, 4},
        {0, 2, -20000, 1, 7},  {2, 2, 20000, 1, 8},   {2, 2, -20000, 0, 3},
        {1, 2, 20000, 1, 0},   {0, 3, 20000, 1, 0},   {4, 1, 32767, 1, 0},
        {0, 0, 32767, 1, 0},   {5, 2, -32767, 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(M11_GamepadAxisToMenuInput(c.axis, c.role, c.value, c.in_game), c.want)
            << c.axis << " " << c.role << " " << c.value << " " << c.in_game;
    }
}

// Input modes 0 and 3 let the gamepad through and modes 1 and 2 do not; a second argument of 0
// turns mode 3 off as well. Held motion depends on the title's id, which must match in full: "tk"
// is refused although "tk1" is accepted.
TEST(InputMapsGamepad, EnabledModesAndHeldMotionTitles) {
    EXPECT_EQ(M11_GamepadEnabledForInputMode(0, 1), 1);
    EXPECT_EQ(M11_GamepadEnabledForInputMode(3, 1), 1);
    EXPECT_EQ(M11_GamepadEnabledForInputMode(1, 1), 0);
    EXPECT_EQ(M11_GamepadEnabledForInputMode(2, 1), 0);
    EXPECT_EQ(M11_GamepadEnabledForInputMode(3, 0), 0);
    for (const char *id : {"tk1", "rqz", "tk2", "veskar"}) {
        EXPECT_EQ(M11_InputSourceSupportsHeldMotion(id, 1), 1) << id;
        EXPECT_EQ(M11_InputSourceSupportsHeldMotion(id, 0), 0) << id;
    }
    EXPECT_EQ(M11_InputSourceSupportsHeldMotion("zorva", 1), 0);
    EXPECT_EQ(M11_InputSourceSupportsHeldMotion("tk", 1), 0);
    EXPECT_EQ(M11_InputSourceSupportsHeldMotion(nullptr, 1), 0);
}

// The whole chain a button press takes: a virtual controller's press, the
// platform event, the default map's action, the token.
TEST(InputMapsGamepad, VirtualControllerPressGivesTheDefaultMapsToken) {
    ASSERT_EQ(PLAT_InitSubSystem(PLAT_INIT_GAMEPAD), 1) << PLAT_GetError();
    const int32_t id = PLAT_AttachVirtualGamepad("Token Pad");
    ASSERT_GT(id, 0);
    M12GamepadMap map;
    M12_GamepadMap_SetDefaults(&map);
    PLAT_Event e;
    PLAT_PumpEvents();
    // Attaching the controller may queue events of its own. They are drained first, so that the
    // loop below counts only what each press causes.
    while (PLAT_PollEvent(&e)) {
    }
    // Button -> token in a game; 0 for buttons the defaults leave unbound.
    const uint32_t want[21] = {9, 10, 11, 12, 15, 0, 29, 28, 25, 5, 6,
                               1, 2,  7,  8,  0,  0, 0,  0,  0,  0};
    for (int b = 0; b < 21; ++b) {
        SCOPED_TRACE(b);
        ASSERT_EQ(PLAT_SetVirtualGamepadButton(id, b, 1), 1);
        PLAT_PumpEvents();
        std::vector<uint32_t> tokens;
        while (PLAT_PollEvent(&e)) {
            // A press may bring other events with it; just the button-down event is turned into a
            // token.
            if (e.type != PLAT_EVENT_GAMEPAD_BUTTON_DOWN) continue;
            EXPECT_EQ(e.button, b);
            const int action = M12_GamepadMap_ActionForButton(&map, e.button);
            // An unbound button has no action to look up, so its token is 0 without calling the
            // mapping.
            tokens.push_back(action == M12_GAMEPAD_ACTION_NONE
                                 ? 0u
                                 : M11_GamepadActionToMenuInput(action, 1));
        }
        // One press must give exactly one button-down event, no more and no less; this also makes
        // reading the first element valid.
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0], want[b]);
        // The button is released and the queue emptied, so the next button starts with nothing
        // held and no old events.
        ASSERT_EQ(PLAT_SetVirtualGamepadButton(id, b, 0), 1);
        PLAT_PumpEvents();
        while (PLAT_PollEvent(&e)) {
        }
    }
    // A full left-stick push up through the default axis settings.
    ASSERT_EQ(PLAT_SetVirtualGamepadAxis(id, PLAT_GAMEPAD_AXIS_LEFTY, -32768), 1);
    PLAT_PumpEvents();
    uint32_t axis_token = 0;
    while (PLAT_PollEvent(&e)) {
        if (e.type != PLAT_EVENT_GAMEPAD_AXIS) continue;
        const M12GamepadAxisConfig *cfg = M12_GamepadMap_GetAxisConfig(&map, e.axis);
        ASSERT_NE(cfg, nullptr);
        // The raw value passes through the axis settings before the token is chosen, so the push
        // threshold applies to the processed value. Up is the negative direction, and -32768 has
        // to end as token 1.
        axis_token = M11_GamepadAxisToMenuInput(e.axis, cfg->role,
                                                M12_GamepadAxis_Process(cfg, e.value), 1);
    }
    EXPECT_EQ(axis_token, 1u);
    PLAT_DetachVirtualGamepad(id);
    PLAT_Quit();
}

TEST(InputMapsVeskar, KeyTables) {
    struct Case {
        uint32_t (*fn)(int);
        int key;
        uint32_t want;
    };
    // The same key can mean different things in the two tables: the left arrow is 3 in navigation
    // but 5 in gameplay, and X is 10 in navigation but nothing in gameplay. Scancode and keycode
    // tables differ as well: keypad Enter gives 11 by keycode and 0 by scancode. Letter keycodes
    // are matched in lower case, so 'A' gives nothing.
    const Case cases[] = {
        {M11_VeskarNavigationInputFromScancode, M11_SC_A, 5},
        {M11_VeskarNavigationInputFromScancode, M11_SC_D, 6},
        {M11_VeskarNavigationInputFromScancode, M11_SC_KP_2, 2},
        {M11_VeskarNavigationInputFromScancode, M11_SC_UP, 1},
        {M11_VeskarNavigationInputFromScancode, M11_SC_KP_8, 1},
        {M11_VeskarNavigationInputFromScancode, M11_SC_X, 10},
        {M11_VeskarNavigationInputFromScancode, M11_SC_Z, 11},
        {M11_VeskarNavigationInputFromScancode, M11_SC_KP_6, 4},
        {M11_VeskarNavigationInputFromScancode, M11_SC_LEFT, 3},
        {M11_VeskarNavigationInputFromScancode, M11_SC_Q, 0},
        {M11_VeskarNavigationInputFromKeycode, 'a', 5},
        {M11_VeskarNavigationInputFromKeycode, 'A', 0},
        {M11_VeskarNavigationInputFromKeycode, M11_KC_KP_4, 3},
        {M11_VeskarNavigationInputFromKeycode, M11_KC_DOWN, 2},
        {M11_VeskarNavigationInputFromKeycode, M11_KC_KP_8, 1},
        {M11_VeskarNavigationInputFromKeycode, 'z', 11},
        {M11_VeskarGameplayInputFromScancode, M11_SC_LEFT, 5},
        {M11_VeskarGameplayInputFromScancode, M11_SC_KP_3, 6},
        {M11_VeskarGameplayInputFromScancode, M11_SC_END, 8},
        {M11_VeskarGameplayInputFromScancode, M11_SC_KP_4, 7},
        {M11_VeskarGameplayInputFromScancode, M11_SC_KP_5, 1},
        {M11_VeskarGameplayInputFromScancode, M11_SC_G, 17},
        {M11_VeskarGameplayInputFromScancode, M11_SC_I, 29},
        {M11_VeskarGameplayInputFromScancode, M11_SC_P, 18},
        {M11_VeskarGameplayInputFromScancode, M11_SC_U, 27},
        {M11_VeskarGameplayInputFromScancode, M11_SC_SPACE, 11},
        {M11_VeskarGameplayInputFromScancode, M11_SC_TAB, 12},
        {M11_VeskarGameplayInputFromScancode, M11_SC_KP_ENTER, 0},
        {M11_VeskarGameplayInputFromKeycode, M11_KC_TAB, 12},
        {M11_VeskarGameplayInputFromKeycode, M11_KC_KP_ENTER, 11},
        {M11_VeskarGameplayInputFromKeycode, M11_KC_RETURN, 11},
        {M11_VeskarGameplayInputFromKeycode, M11_KC_KP_1, 5},
        {M11_VeskarGameplayInputFromKeycode, M11_KC_HOME, 7},
        {M11_VeskarGameplayInputFromKeycode, 'e', 8},
        {M11_VeskarGameplayInputFromKeycode, M11_KC_KP_5, 1},
        {M11_VeskarGameplayInputFromKeycode, 'u', 27},
        {M11_VeskarGameplayInputFromKeycode, 'b', 0},
        // No letter leaves the dungeon.
        {M11_VeskarGameplayInputFromScancode, M11_SC_X, 0},
        {M11_VeskarGameplayInputFromKeycode, 'x', 0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.fn(c.key), c.want) << c.key;
}

TEST(InputMapsVeskar, ButtonTwoTurnsTheSidewaysKeys) {
    // With button II held A turns; without it A strafes.
    EXPECT_EQ(M11_VeskarGameplayInputFromScancodeWithButtonII(M11_SC_A, 1), 7u);
    // The button turns 5 into 7 and 6 into 8. Tokens that are not sideways steps pass through
    // unchanged, such as 1 for W and 17 for G.
    EXPECT_EQ(M11_VeskarGameplayInputFromScancodeWithButtonII(M11_SC_A, 0), 5u);
    EXPECT_EQ(M11_VeskarGameplayInputFromScancodeWithButtonII(M11_SC_KP_3, 1), 8u);
    EXPECT_EQ(M11_VeskarGameplayInputFromScancodeWithButtonII(M11_SC_W, 1), 1u);
    EXPECT_EQ(M11_VeskarGameplayInputFromKeycodeWithButtonII(M11_KC_LEFT, 1), 7u);
    EXPECT_EQ(M11_VeskarGameplayInputFromKeycodeWithButtonII('d', 1), 8u);
    EXPECT_EQ(M11_VeskarGameplayInputFromKeycodeWithButtonII('d', 0), 6u);
    EXPECT_EQ(M11_VeskarGameplayInputFromKeycodeWithButtonII('g', 1), 17u);

    EXPECT_EQ(M11_VeskarHeldMotionInputFromScancode(M11_SC_RIGHT, 1), 8u);
    EXPECT_EQ(M11_VeskarHeldMotionInputFromScancode(M11_SC_RIGHT, 0), 6u);
    // G and Tab have gameplay tokens, 17 and 12, but they are not movement, so holding them must
    // not repeat them.
    EXPECT_EQ(M11_VeskarHeldMotionInputFromScancode(M11_SC_G, 0), 0u);
    EXPECT_EQ(M11_VeskarHeldMotionInputFromScancode(M11_SC_TAB, 0), 0u);

    // The state array is indexed by scancode, with a nonzero byte for a key that is down.
    std::vector<uint8_t> keys(128, 0);
    EXPECT_EQ(M11_VeskarHeldMotionInputFromKeyboardState(keys.data(), 128, 0), 0u);
    keys[M11_SC_G] = 1;  // not a movement key: skipped
    keys[M11_SC_D] = 1;
    keys[M11_SC_KP_6] = 1;
    EXPECT_EQ(M11_VeskarHeldMotionInputFromKeyboardState(keys.data(), 128, 0), 6u);
    EXPECT_EQ(M11_VeskarHeldMotionInputFromKeyboardState(keys.data(), 128, 1), 8u);
    keys[M11_SC_S] = 1;  // earlier in the order
    // When several movement keys are down, a fixed order of checking decides: S wins with 2
    // although D is still held.
    EXPECT_EQ(M11_VeskarHeldMotionInputFromKeyboardState(keys.data(), 128, 0), 2u);
    // Keys beyond the array length do not count.
    EXPECT_EQ(M11_VeskarHeldMotionInputFromKeyboardState(keys.data(), M11_SC_S, 0), 6u);
    // The length is an exclusive bound. With M11_SC_D as length, D itself is no longer read, nor
    // are the higher codes held here, so nothing is found.
    EXPECT_EQ(M11_VeskarHeldMotionInputFromKeyboardState(keys.data(), M11_SC_D, 0), 0u);
    EXPECT_EQ(M11_VeskarHeldMotionInputFromKeyboardState(nullptr, 128, 0), 0u);
    EXPECT_EQ(M11_VeskarHeldMotionInputFromKeyboardState(keys.data(), 0, 0), 0u);

    // Left and right mouse button give the same tokens, 9 and 10, as touch buttons 0 and 1, so
    // both devices drive the same actions.
    EXPECT_EQ(M11_VeskarMouseButtonToInput(M11_MOUSE_LEFT), 9u);
    EXPECT_EQ(M11_VeskarMouseButtonToInput(M11_MOUSE_RIGHT), 10u);
    EXPECT_EQ(M11_VeskarMouseButtonToInput(M11_MOUSE_MIDDLE), 0u);
    EXPECT_EQ(M11_VeskarTouchButtonInput(0), 9u);
    EXPECT_EQ(M11_VeskarTouchButtonInput(1), 10u);
}

TEST(InputMapsZorva, KeysDirectionsAndMovementPad) {
    EXPECT_EQ(M11_ZorvaStartupMenuInputFromScancode(M11_SC_F, 1), 11u);
    EXPECT_EQ(M11_ZorvaStartupMenuInputFromScancode(M11_SC_KP_ENTER, 1), 11u);
    EXPECT_EQ(M11_ZorvaStartupMenuInputFromScancode(M11_SC_DOWN, 1), 2u);
    EXPECT_EQ(M11_ZorvaStartupMenuInputFromScancode(M11_SC_W, 1), 1u);
    // The second argument switches the lookup: with 0 the same W key gives nothing. The leader key
    // below behaves the same way.
    EXPECT_EQ(M11_ZorvaStartupMenuInputFromScancode(M11_SC_W, 0), 0u);
    EXPECT_EQ(M11_ZorvaMovementInputFromScancode(M11_SC_A), 7u);
    EXPECT_EQ(M11_ZorvaMovementInputFromScancode(M11_SC_D), 8u);
    EXPECT_EQ(M11_ZorvaMovementInputFromScancode(M11_SC_W), 0u);
    EXPECT_EQ(M11_ZorvaLeaderInputFromScancode(M11_SC_TAB, 1), 48u);
    EXPECT_EQ(M11_ZorvaLeaderInputFromScancode(M11_SC_TAB, 0), 0u);
    EXPECT_EQ(M11_ZorvaPointerInputFromScancode(M11_SC_LEFT), 3u);
    EXPECT_EQ(M11_ZorvaPointerInputFromScancode(M11_SC_D), 4u);
    EXPECT_EQ(M11_ZorvaPointerInputFromScancode(M11_SC_S), 2u);
    EXPECT_EQ(M11_ZorvaPointerInputFromScancode(M11_SC_UP), 1u);
    EXPECT_EQ(M11_ZorvaPointerToggleInputFromScancode(M11_SC_Z), 43u);
    EXPECT_EQ(M11_ZorvaPointerToggleInputFromScancode(M11_SC_X), 0u);

    // up, down, left, right
    const struct {
        // Opposite directions cancel out before the token is chosen. Up, down and left together
        // leave left, 3; up with both sides leaves up, 1; all four leave 0. A vertical and a
        // sideways direction together give one of the diagonal tokens 44 to 47.
        int u, d, l, r;
        uint32_t want;
    } dirs[] = {{1, 0, 0, 0, 1},  {1, 0, 1, 0, 44}, {1, 0, 0, 1, 45}, {0, 0, 0, 0, 0},
                {0, 0, 1, 0, 3},  {0, 0, 0, 1, 4},  {0, 1, 0, 0, 2},  {0, 1, 1, 0, 46},
                {0, 1, 0, 1, 47}, {1, 1, 1, 0, 3},  {1, 0, 1, 1, 1},  {1, 1, 1, 1, 0}};
    for (const auto &d : dirs) {
        EXPECT_EQ(M11_ZorvaPointerInputFromDirections(d.u, d.d, d.l, d.r), d.want)
            << d.u << d.d << d.l << d.r;
    }

    // Pad 100..160 x 50..70: columns of 20, rows of 10.
    const struct {
        // The right and bottom edges are outside the pad. Point 159,59 falls in column (159 - 100)
        // / 20 = 2 and row 0, which is 8, while x 160 or y 70 gives 0. The upper row reads 7, 1, 8
        // and the lower row 5, 2, 6.
        int x, y;
        uint32_t want;
    } pad[] = {{100, 50, 7}, {120, 50, 1}, {159, 59, 8}, {100, 60, 5}, {130, 65, 2},
               {159, 69, 6}, {160, 60, 0}, {130, 70, 0}, {99, 60, 0},  {130, 49, 0}};
    for (const auto &p : pad) {
        EXPECT_EQ(M11_ZorvaMovementPadInputAt(p.x, p.y, 100, 50, 160, 70), p.want)
            << p.x << "," << p.y;
    }
    // A pad without width or height gives 0, so its size can never serve as a divisor for the
    // columns or rows.
    EXPECT_EQ(M11_ZorvaMovementPadInputAt(5, 5, 10, 0, 10, 20), 0u);
    EXPECT_EQ(M11_ZorvaMovementPadInputAt(5, 5, 0, 10, 20, 10), 0u);
}

TEST(InputMapsPoints, PresentedToSourceAndBack) {
    struct Case {
        // One layout serves both directions: mode, picture size and point go in, then the return
        // code and the point afterwards. A return code of 0 means the point was left as it was.
        int mode, w, h, x, y;
        int rc, want_x, want_y;
    };
    // Mode 1 halves the point whatever size is passed, so 100 becomes 50 even with 320x200. Modes
    // 0, 2 and 3 scale by the size given and round down: 959 * 320 / 960 = 319. Points outside are
    // clamped, 3000 to 319 and -50 to 0. A picture of source size in mode 0, a zero width and an
    // unknown mode return 0.
    const Case to_source[] = {
        {1, 0, 0, 639, 399, 1, 319, 199},     {1, 320, 200, 100, 100, 1, 50, 50},
        {0, 320, 200, 10, 20, 0, 10, 20},     {0, 640, 400, 10, 21, 1, 5, 10},
        {2, 960, 600, 959, 599, 1, 319, 199}, {3, 960, 600, 3000, -50, 1, 319, 0},
        {2, 0, 600, 10, 10, 0, 10, 10},       {4, 640, 400, 10, 10, 0, 10, 10},
        {-1, 640, 400, 10, 10, 0, 10, 10},    {0, 1000, 1000, 999, 999, 1, 319, 199},
    };
    for (const Case &c : to_source) {
        int x = c.x, y = c.y;
        EXPECT_EQ(M11_MapPresentedGamePointToSourceForPresentation(c.mode, c.w, c.h, &x, &y),
                  c.rc)
            << c.mode << " " << c.w << "x" << c.h;
        EXPECT_EQ(x, c.want_x);
        EXPECT_EQ(y, c.want_y);
    }
    // Mode 1 simply doubles, 319 to 638. In an enlarged picture the result lies inside the block a
    // source pixel covers: at 960 wide, source x 1 covers 3 to 5 and gives 4. Points are clamped
    // to the source first, so -9 counts as 0 and gives 1, and 999 counts as 199 and gives 598.
    const Case to_presented[] = {
        {1, 0, 0, 0, 0, 1, 0, 0},          {1, 0, 0, 319, 199, 1, 638, 398},
        {2, 960, 600, 1, 1, 1, 4, 4},      {3, 480, 300, 1, 1, 1, 2, 2},
        {2, 960, 600, -9, 999, 1, 1, 598}, {0, 320, 200, 5, 5, 0, 5, 5},
        {5, 960, 600, 5, 5, 0, 5, 5},
    };
    for (const Case &c : to_presented) {
        int x = c.x, y = c.y;
        EXPECT_EQ(M11_MapSourcePointToPresentedForPresentation(c.mode, c.w, c.h, &x, &y), c.rc)
            << c.mode << " " << c.x << "," << c.y;
        EXPECT_EQ(x, c.want_x);
        EXPECT_EQ(y, c.want_y);
    }
    int x = 0;
    // Either pointer may be null; the call then returns 0.
    EXPECT_EQ(M11_MapPresentedGamePointToSourceForPresentation(1, 0, 0, &x, nullptr), 0);
    EXPECT_EQ(M11_MapSourcePointToPresentedForPresentation(1, 0, 0, nullptr, &x), 0);

    // Every source point survives a round trip through an enlarged picture.
    for (int sy = 0; sy < 200; sy += 7) {
        for (int sx = 0; sx < 320; sx += 5) {
            int px = sx, py = sy;
            // At 1000x700 the scale is 3.125 by 3.5, so rounding matters. Taking the left edge of
            // source x 5 would give 15, and 15 * 320 / 1000 rounds down to 4. The point must land
            // further inside the pixel's block, for instance at 17, to come back as 5.
            ASSERT_EQ(M11_MapSourcePointToPresentedForPresentation(2, 1000, 700, &px, &py), 1);
            ASSERT_EQ(M11_MapPresentedGamePointToSourceForPresentation(2, 1000, 700, &px, &py), 1);
            EXPECT_EQ(px, sx);
            EXPECT_EQ(py, sy);
        }
    }
}
