/*
 * Turns keys, gamepad, mouse and touch input into the token numbers the game acts on, and converts
 * points between the presented picture and the 320x200 source picture. No state is kept between
 * calls: each answer depends on the arguments alone, and T_NONE means the input has no use there.
 * Veskar's key lookups are layered: held motion asks the button II variant, which falls back to
 * the plain gameplay map, and then lets only movement tokens through. The two point conversions
 * change the caller's coordinates in place and return 0 when they leave them as they were.
 */
#include "gameview/input_maps_m11.h"

#include <cstring>

namespace {

// Tokens, as the event pump numbers them.
enum : uint32_t {
    // The gamepad table below holds these numbers as bare literals, so a changed value here has to
    // be changed there as well.
    T_NONE = 0, T_FORWARD = 1, T_BACKWARD = 2, T_LEFT = 3, T_RIGHT = 4, T_STRAFE_LEFT = 5,
    T_STRAFE_RIGHT = 6, T_TURN_LEFT = 7, T_TURN_RIGHT = 8, T_ACCEPT = 9, T_BACK = 10,
    T_ACTION = 11, T_CYCLE = 12, T_PICKUP = 17, T_DROP = 18, T_USE_ITEM = 27,
    T_INVENTORY = 29, T_POINTER_TOGGLE = 43, T_POINTER_UP_LEFT = 44, T_POINTER_UP_RIGHT = 45,
    T_POINTER_DOWN_LEFT = 46, T_POINTER_DOWN_RIGHT = 47, T_LEADER = 48,
};

// Gamepad actions 0-26 in a game; the launcher differs only for the turns
// and strafes, which move its selection left and right.
constexpr uint32_t k_action_in_game[27] = {1,  2,  7,  8,  5,  6,  9,  10, 11, 12, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 0};

// A value of 16000 already counts as a push, 15999 does not, and the same holds on the negative
// side.
constexpr int32_t k_axis_threshold = 16000;

// Plain T_LEFT and T_RIGHT are not movement here; they steer selections and pointers.
bool is_movement(uint32_t t) {
    return t == T_FORWARD || t == T_BACKWARD || t == T_STRAFE_LEFT || t == T_STRAFE_RIGHT ||
           t == T_TURN_LEFT || t == T_TURN_RIGHT;
}

// Button II turns the sideways keys into turns.
uint32_t veskar_button_ii_turn_scancode(int sc) {
    // These are the three keys a side that strafe in the gameplay map. T_NONE tells the caller to
    // fall back to that map.
    if (sc == M11_SC_A || sc == M11_SC_LEFT || sc == M11_SC_KP_1) return T_TURN_LEFT;
    if (sc == M11_SC_D || sc == M11_SC_RIGHT || sc == M11_SC_KP_3) return T_TURN_RIGHT;
    return T_NONE;
}

// Mode 1 is 640x400 whatever size was passed in. The other accepted modes keep the caller's size,
// and a zero or negative one is refused because both converters divide by it.
bool presented_size(int mode, int *w, int *h) {
    if (mode == 1) {
        *w = 640;
        *h = 400;
        return true;
    }
    if (*w <= 0 || *h <= 0) return false;
    return mode == 0 || mode == 2 || mode == 3;
}

int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

uint32_t M11_GamepadActionToMenuInput(int action, int in_game) {
    // Guards the 27-entry table; action 26 is inside it and yields T_NONE.
    if (action < 0 || action > 26) return T_NONE;
    if (!in_game) {
        // Action 4 gives T_LEFT in the launcher, but 5, the strafe to the left, in a game. Actions
        // not caught here use the same table in both places.
        if (action == 2 || action == 4) return T_LEFT;
        if (action == 3 || action == 5) return T_RIGHT;
    }
    return k_action_in_game[action];
}

uint32_t M11_GamepadAxisToMenuInput(int axis, int role, int32_t value, int in_game) {
    if (value < k_axis_threshold && value > -k_axis_threshold) return T_NONE;
    const bool negative = value < 0;
    // The axis number only tells the direction; the role decides what the stick does.
    const bool vertical = axis == 1 || axis == 3;
    const bool horizontal = axis == 0 || axis == 2;
    if (role == 1 && vertical) return negative ? T_FORWARD : T_BACKWARD;
    if (role == 1 && horizontal) {
        if (in_game) return negative ? T_STRAFE_LEFT : T_STRAFE_RIGHT;
        return negative ? T_LEFT : T_RIGHT;
    }
    // With role 2, axis 2 and value -20000 the result is T_TURN_LEFT in a game and T_LEFT outside.
    // The vertical axis of this role falls through to T_NONE.
    if (role == 2 && horizontal) {
        if (in_game) return negative ? T_TURN_LEFT : T_TURN_RIGHT;
        return negative ? T_LEFT : T_RIGHT;
    }
    return T_NONE;
}

int M11_GamepadEnabledForInputMode(int input_mode, int gamepad_switch) {
    return gamepad_switch &&
                   (input_mode == M11_INPUT_MODE_AUTO || input_mode == M11_INPUT_MODE_GAMEPAD)
               ? 1
               : 0;
}

int M11_InputSourceSupportsHeldMotion(const char *game_id, int running) {
    if (!running || !game_id) return 0;
    static const char *const k_ids[] = {"tk1", "rqz", "tk2", "veskar"};
    for (const char *id : k_ids) {
        // The comparison is exact, so an id in another case or with a suffix gets no held motion.
        if (std::strcmp(game_id, id) == 0) return 1;
    }
    return 0;
}

// Outside the dungeon the arrows give T_LEFT and T_RIGHT while A and D give the strafe tokens, so
// a caller can still tell the two pairs apart.
uint32_t M11_VeskarNavigationInputFromScancode(int sc) {
    switch (sc) {
    case M11_SC_A: return T_STRAFE_LEFT;
    case M11_SC_D: return T_STRAFE_RIGHT;
    case M11_SC_S: case M11_SC_DOWN: case M11_SC_KP_2: return T_BACKWARD;
    case M11_SC_W: case M11_SC_UP: case M11_SC_KP_8: return T_FORWARD;
    case M11_SC_X: return T_BACK;
    case M11_SC_Z: return T_ACTION;
    case M11_SC_RIGHT: case M11_SC_KP_6: return T_RIGHT;
    case M11_SC_LEFT: case M11_SC_KP_4: return T_LEFT;
    default: return T_NONE;
    }
}

// Letters are matched in lower case only: 'A' gives T_NONE.
uint32_t M11_VeskarNavigationInputFromKeycode(int kc) {
    switch (kc) {
    case 'a': return T_STRAFE_LEFT;
    case 'd': return T_STRAFE_RIGHT;
    case 's': return T_BACKWARD;
    case 'w': return T_FORWARD;
    case 'x': return T_BACK;
    case 'z': return T_ACTION;
    case M11_KC_RIGHT: case M11_KC_KP_6: return T_RIGHT;
    case M11_KC_LEFT: case M11_KC_KP_4: return T_LEFT;
    case M11_KC_DOWN: case M11_KC_KP_2: return T_BACKWARD;
    case M11_KC_UP: case M11_KC_KP_8: return T_FORWARD;
    default: return T_NONE;
    }
}

// In the dungeon no letter key leaves: one stray key would lose the visit,
// of which nothing is saved. Escape alone asks the way back.
uint32_t M11_VeskarGameplayInputFromScancode(int sc) {
    switch (sc) {
    case M11_SC_A: case M11_SC_LEFT: case M11_SC_KP_1: return T_STRAFE_LEFT;
    case M11_SC_D: case M11_SC_RIGHT: case M11_SC_KP_3: return T_STRAFE_RIGHT;
    case M11_SC_E: case M11_SC_END: case M11_SC_KP_6: return T_TURN_RIGHT;
    case M11_SC_Q: case M11_SC_HOME: case M11_SC_KP_4: return T_TURN_LEFT;
    case M11_SC_S: case M11_SC_DOWN: case M11_SC_KP_2: return T_BACKWARD;
    // Keypad 5 steps forward just as 8 does, because 4 and 6 beside it are the turns and 1 and 3
    // the strafes.
    case M11_SC_W: case M11_SC_UP: case M11_SC_KP_5: case M11_SC_KP_8: return T_FORWARD;
    case M11_SC_G: return T_PICKUP;
    case M11_SC_I: return T_INVENTORY;
    case M11_SC_P: return T_DROP;
    case M11_SC_U: return T_USE_ITEM;
    case M11_SC_Z: case M11_SC_RETURN: case M11_SC_SPACE: return T_ACTION;
    case M11_SC_TAB: return T_CYCLE;
    default: return T_NONE;
    }
}

uint32_t M11_VeskarGameplayInputFromKeycode(int kc) {
    switch (kc) {
    case M11_KC_TAB: return T_CYCLE;
    // Keypad Enter acts here, but the scancode map above does not list it.
    case M11_KC_RETURN: case M11_KC_SPACE: case 'z': case M11_KC_KP_ENTER: return T_ACTION;
    case 'a': case M11_KC_LEFT: case M11_KC_KP_1: return T_STRAFE_LEFT;
    case 'd': case M11_KC_RIGHT: case M11_KC_KP_3: return T_STRAFE_RIGHT;
    case 'e': case M11_KC_END: case M11_KC_KP_6: return T_TURN_RIGHT;
    case 'q': case M11_KC_HOME: case M11_KC_KP_4: return T_TURN_LEFT;
    case 's': case M11_KC_DOWN: case M11_KC_KP_2: return T_BACKWARD;
    case 'w': case M11_KC_UP: case M11_KC_KP_5: case M11_KC_KP_8: return T_FORWARD;
    case 'g': return T_PICKUP;
    case 'i': return T_INVENTORY;
    case 'p': return T_DROP;
    case 'u': return T_USE_ITEM;
    default: return T_NONE;
    }
}

uint32_t M11_VeskarGameplayInputFromScancodeWithButtonII(int sc, int button_ii_held) {
    // Button II overrides the sideways keys only: A becomes a turn, while W falls through and
    // still steps forward.
    if (button_ii_held) {
        const uint32_t turn = veskar_button_ii_turn_scancode(sc);
        if (turn != T_NONE) return turn;
    }
    return M11_VeskarGameplayInputFromScancode(sc);
}

uint32_t M11_VeskarGameplayInputFromKeycodeWithButtonII(int kc, int button_ii_held) {
    if (button_ii_held) {
        if (kc == 'a' || kc == M11_KC_LEFT || kc == M11_KC_KP_1) return T_TURN_LEFT;
        if (kc == 'd' || kc == M11_KC_RIGHT || kc == M11_KC_KP_3) return T_TURN_RIGHT;
    }
    return M11_VeskarGameplayInputFromKeycode(kc);
}

uint32_t M11_VeskarHeldMotionInputFromScancode(int sc, int button_ii_held) {
    // The single-press map is used, so a held key repeats what its first press did. G gives
    // T_PICKUP, which is no movement and must not repeat.
    const uint32_t t = M11_VeskarGameplayInputFromScancodeWithButtonII(sc, button_ii_held);
    return is_movement(t) ? t : T_NONE;
}

uint32_t M11_VeskarHeldMotionInputFromKeyboardState(const uint8_t *state, int length,
                                                    int button_ii_held) {
    if (!state || length <= 0) return T_NONE;
    // The order settles which key wins when several are held: Up with D walks forward, and Left
    // with Right goes left.
    static constexpr int k_order[] = {
        M11_SC_UP,   M11_SC_W,    M11_SC_DOWN, M11_SC_S,    M11_SC_LEFT, M11_SC_A,   M11_SC_RIGHT,
        M11_SC_D,    M11_SC_HOME, M11_SC_Q,    M11_SC_END,  M11_SC_E,    M11_SC_KP_5, M11_SC_KP_8,
        M11_SC_KP_2, M11_SC_KP_1, M11_SC_KP_3, M11_SC_KP_4, M11_SC_KP_6,
    };
    for (int sc : k_order) {
        // The length is tested before the read, since the caller's array may end before some
        // scancodes.
        if (sc >= length || !state[sc]) continue;
        const uint32_t t = M11_VeskarHeldMotionInputFromScancode(sc, button_ii_held);
        if (t != T_NONE) return t;
    }
    return T_NONE;
}

uint32_t M11_VeskarMouseButtonToInput(int button) {
    if (button == M11_MOUSE_LEFT) return T_ACCEPT;
    if (button == M11_MOUSE_RIGHT) return T_BACK;
    return T_NONE;
}

uint32_t M11_VeskarTouchButtonInput(int second_button) {
    return second_button ? T_BACK : T_ACCEPT;
}

uint32_t M11_ZorvaStartupMenuInputFromScancode(int sc, int startup_screen) {
    if (!startup_screen) return T_NONE;
    switch (sc) {
    case M11_SC_F: case M11_SC_RETURN: case M11_SC_SPACE: case M11_SC_KP_ENTER: return T_ACTION;
    case M11_SC_S: case M11_SC_DOWN: return T_BACKWARD;
    case M11_SC_W: case M11_SC_UP: return T_FORWARD;
    default: return T_NONE;
    }
}

uint32_t M11_ZorvaMovementInputFromScancode(int sc) {
    if (sc == M11_SC_A) return T_TURN_LEFT;
    if (sc == M11_SC_D) return T_TURN_RIGHT;
    return T_NONE;
}

// Tab without Shift gives T_NONE here, which leaves the plain key free for the caller.
uint32_t M11_ZorvaLeaderInputFromScancode(int sc, int shift_held) {
    return (sc == M11_SC_TAB && shift_held) ? T_LEADER : T_NONE;
}

uint32_t M11_ZorvaPointerInputFromScancode(int sc) {
    switch (sc) {
    case M11_SC_A: case M11_SC_LEFT: return T_LEFT;
    case M11_SC_D: case M11_SC_RIGHT: return T_RIGHT;
    case M11_SC_S: case M11_SC_DOWN: return T_BACKWARD;
    case M11_SC_W: case M11_SC_UP: return T_FORWARD;
    default: return T_NONE;
    }
}

uint32_t M11_ZorvaPointerToggleInputFromScancode(int sc) {
    return sc == M11_SC_Z ? T_POINTER_TOGGLE : T_NONE;
}

uint32_t M11_ZorvaPointerInputFromDirections(int up, int down, int left, int right) {
    // Opposite directions held together cancel out.
    const int row = (up && !down) ? 0 : ((!up && down) ? 2 : 1);
    // Column 0 is the neutral one, whereas the neutral row is 1. Up with left is row 0, column 1:
    // T_POINTER_UP_LEFT.
    const int col = (left && !right) ? 1 : ((!left && right) ? 2 : 0);
    static constexpr uint32_t k_table[3][3] = {
        {T_FORWARD, T_POINTER_UP_LEFT, T_POINTER_UP_RIGHT},
        {T_NONE, T_LEFT, T_RIGHT},
        {T_BACKWARD, T_POINTER_DOWN_LEFT, T_POINTER_DOWN_RIGHT},
    };
    return k_table[row][col];
}

uint32_t M11_ZorvaMovementPadInputAt(int x, int y, int left, int top, int right, int bottom) {
    // An empty rectangle is refused before its width and height are used as divisors.
    if (left >= right || top >= bottom) return T_NONE;
    // The right and bottom edges lie outside, which keeps the row at most 1 and the column at most
    // 2.
    if (x < left || x >= right || y < top || y >= bottom) return T_NONE;
    // On a pad from 0,0 to 90,60 the point 70,40 gives row 80 / 60 = 1 and column 210 / 90 = 2: a
    // strafe to the right.
    const int64_t row = 2 * ((int64_t)y - top) / ((int64_t)bottom - top);
    const int64_t col = 3 * ((int64_t)x - left) / ((int64_t)right - left);
    static constexpr uint32_t k_pad[2][3] = {
        {T_TURN_LEFT, T_FORWARD, T_TURN_RIGHT},
        {T_STRAFE_LEFT, T_BACKWARD, T_STRAFE_RIGHT},
    };
    return k_pad[row][col];
}

int M11_MapPresentedGamePointToSourceForPresentation(int mode, int presented_width,
                                                     int presented_height, int *x, int *y) {
    if (!x || !y) return 0;
    int w = presented_width, h = presented_height;
    if (!presented_size(mode, &w, &h)) return 0;
    // The picture is shown at source size, so the point is already right; 0 means unchanged here,
    // not a failure.
    if (mode == 0 && w == 320 && h == 200) return 0;
    // At a width of 640, x = 639 gives 319. The 64-bit product cannot overflow, and points beside
    // the picture are clamped to its edge below.
    const int64_t sx = (int64_t)*x * 320 / w;
    const int64_t sy = (int64_t)*y * 200 / h;
    *x = (int)(sx < 0 ? 0 : (sx > 319 ? 319 : sx));
    *y = (int)(sy < 0 ? 0 : (sy > 199 ? 199 : sy));
    return 1;
}

int M11_MapSourcePointToPresentedForPresentation(int mode, int presented_width,
                                                 int presented_height, int *x, int *y) {
    if (!x || !y) return 0;
    int w = presented_width, h = presented_height;
    if (!presented_size(mode, &w, &h)) return 0;
    if (mode == 0 && w == 320 && h == 200) return 0;
    // Clamped first, so a point outside the source picture lands on the presented edge.
    const int64_t sx = clampi(*x, 0, 319);
    const int64_t sy = clampi(*y, 0, 199);
    // The middle of the presented pixels the source pixel covers.
    const int64_t px = ((sx * w + 319) / 320 + ((sx + 1) * w - 1) / 320) / 2;
    // At a height of 400, source row 10 covers presented rows 20 and 21; the middle rounds down to
    // 20, which converts back to 10.
    const int64_t py = ((sy * h + 199) / 200 + ((sy + 1) * h - 1) / 200) / 2;
    *x = (int)(px < 0 ? 0 : (px > w - 1 ? w - 1 : px));
    *y = (int)(py < 0 ? 0 : (py > h - 1 ? h - 1 : py));
    return 1;
}
