// Pure translation tables from raw input to menu-input tokens (0 = none):
// gamepad actions and axes, the keys and mouse of title D ("veskar"), the
// keys, pointer and movement pad of title E ("zorva"), which titles take
// held motion, whether the gamepad is in use, and the conversion between a
// point of the presented game picture and the 320x200 source picture for
// each presentation mode. Every function is stateless.
//
// Keys: "Scancode" arguments are scancodes and "Keycode" arguments key codes
// as SDL3 numbers them (the M11_SC_ and M11_KC_ constants below name the
// ones these tables use).
#pragma once
#include <cstdint>

// Scancodes.
enum : int32_t {
    M11_SC_A = 4, M11_SC_D = 7, M11_SC_E = 8, M11_SC_F = 9, M11_SC_G = 10, M11_SC_I = 12,
    M11_SC_P = 19, M11_SC_Q = 20, M11_SC_S = 22, M11_SC_U = 24, M11_SC_W = 26, M11_SC_X = 27,
    M11_SC_Z = 29, M11_SC_RETURN = 40, M11_SC_TAB = 43, M11_SC_SPACE = 44, M11_SC_HOME = 74,
    M11_SC_END = 77, M11_SC_RIGHT = 79, M11_SC_LEFT = 80, M11_SC_DOWN = 81, M11_SC_UP = 82,
    M11_SC_KP_ENTER = 88, M11_SC_KP_1 = 89, M11_SC_KP_2 = 90, M11_SC_KP_3 = 91,
    M11_SC_KP_4 = 92, M11_SC_KP_5 = 93, M11_SC_KP_6 = 94, M11_SC_KP_8 = 96,
};

// Key codes: printable keys are their characters, the others their
// scancode with bit 30 set.
enum : int32_t {
    M11_KC_SCANCODE_MASK = 1 << 30,
    M11_KC_TAB = 9, M11_KC_RETURN = 13, M11_KC_SPACE = 32,
    M11_KC_RIGHT = M11_SC_RIGHT | M11_KC_SCANCODE_MASK,
    M11_KC_LEFT = M11_SC_LEFT | M11_KC_SCANCODE_MASK,
    M11_KC_DOWN = M11_SC_DOWN | M11_KC_SCANCODE_MASK,
    M11_KC_UP = M11_SC_UP | M11_KC_SCANCODE_MASK,
    M11_KC_HOME = M11_SC_HOME | M11_KC_SCANCODE_MASK,
    M11_KC_END = M11_SC_END | M11_KC_SCANCODE_MASK,
    M11_KC_KP_ENTER = M11_SC_KP_ENTER | M11_KC_SCANCODE_MASK,
    M11_KC_KP_1 = M11_SC_KP_1 | M11_KC_SCANCODE_MASK,
    M11_KC_KP_2 = M11_SC_KP_2 | M11_KC_SCANCODE_MASK,
    M11_KC_KP_3 = M11_SC_KP_3 | M11_KC_SCANCODE_MASK,
    M11_KC_KP_4 = M11_SC_KP_4 | M11_KC_SCANCODE_MASK,
    M11_KC_KP_5 = M11_SC_KP_5 | M11_KC_SCANCODE_MASK,
    M11_KC_KP_6 = M11_SC_KP_6 | M11_KC_SCANCODE_MASK,
    M11_KC_KP_8 = M11_SC_KP_8 | M11_KC_SCANCODE_MASK,
};

// Mouse buttons as numbered by the platform: 1 left, 2 middle, 3 right.
enum : int32_t { M11_MOUSE_LEFT = 1, M11_MOUSE_MIDDLE = 2, M11_MOUSE_RIGHT = 3 };

// Settings input modes.
enum : int32_t {
    M11_INPUT_MODE_AUTO = 0,
    M11_INPUT_MODE_KEYBOARD_MOUSE = 1,
    M11_INPUT_MODE_TOUCH = 2,
    M11_INPUT_MODE_GAMEPAD = 3,
};

// Gamepad action (0-26 of the gamepad mapping) to token, in a game or on
// the launcher.
uint32_t M11_GamepadActionToMenuInput(int action, int in_game);
// A processed axis value (after dead zone and sensitivity) to token; only
// values at least 16000 away from 0 count.
uint32_t M11_GamepadAxisToMenuInput(int axis, int role, int32_t value, int in_game);
int M11_GamepadEnabledForInputMode(int input_mode, int gamepad_switch);
int M11_InputSourceSupportsHeldMotion(const char *game_id, int running);

// Title D.
uint32_t M11_VeskarNavigationInputFromScancode(int scancode);
uint32_t M11_VeskarNavigationInputFromKeycode(int keycode);
uint32_t M11_VeskarGameplayInputFromScancode(int scancode);
uint32_t M11_VeskarGameplayInputFromKeycode(int keycode);
uint32_t M11_VeskarGameplayInputFromScancodeWithButtonII(int scancode, int button_ii_held);
uint32_t M11_VeskarGameplayInputFromKeycodeWithButtonII(int keycode, int button_ii_held);
uint32_t M11_VeskarHeldMotionInputFromScancode(int scancode, int button_ii_held);
uint32_t M11_VeskarHeldMotionInputFromKeyboardState(const uint8_t *state, int length,
                                                    int button_ii_held);
uint32_t M11_VeskarMouseButtonToInput(int button);
uint32_t M11_VeskarTouchButtonInput(int second_button);

// Title E.
uint32_t M11_ZorvaStartupMenuInputFromScancode(int scancode, int startup_screen);
uint32_t M11_ZorvaMovementInputFromScancode(int scancode);
uint32_t M11_ZorvaLeaderInputFromScancode(int scancode, int shift_held);
uint32_t M11_ZorvaPointerInputFromScancode(int scancode);
uint32_t M11_ZorvaPointerToggleInputFromScancode(int scancode);
uint32_t M11_ZorvaPointerInputFromDirections(int up, int down, int left, int right);
uint32_t M11_ZorvaMovementPadInputAt(int x, int y, int left, int top, int right, int bottom);

// Presented picture point <-> 320x200 source point for a presentation mode
// (0 V1, 1 V2.0 which always counts as 640x400, 2 V2.1, 3 V2.2). 1 when
// converted; 0 when the arguments do not allow it, leaving the point as it
// was (also for mode 0 at exactly 320x200, where nothing needs converting).
int M11_MapPresentedGamePointToSourceForPresentation(int mode, int presented_width,
                                                     int presented_height, int *x, int *y);
int M11_MapSourcePointToPresentedForPresentation(int mode, int presented_width,
                                                 int presented_height, int *x, int *y);
