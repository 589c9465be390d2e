// Gamepad services of the platform layer: listing, opening and reading game
// controllers, and virtual controllers for automation and tests. Hot-plug,
// button and axis events arrive through the event pump (platform_events.h)
// in the same numbering. Shaped like the SDL3 gamepad calls the host makes;
// only src/platform sees the library underneath.
//
// Buttons and axes are numbered as the SDL3 gamepad API numbers them (the
// numbering the gamepad mapping file uses), whatever the library below
// numbers them: buttons 0-20, axes 0-5.
//
// Gamepad ids are positive; 0 means none.
#pragma once
#include <cstdint>

struct PLAT_Gamepad;

enum PLAT_GamepadButton : int32_t {
    PLAT_GAMEPAD_BUTTON_INVALID = -1,
    PLAT_GAMEPAD_BUTTON_SOUTH = 0,
    PLAT_GAMEPAD_BUTTON_EAST = 1,
    PLAT_GAMEPAD_BUTTON_WEST = 2,
    PLAT_GAMEPAD_BUTTON_NORTH = 3,
    PLAT_GAMEPAD_BUTTON_BACK = 4,
    PLAT_GAMEPAD_BUTTON_GUIDE = 5,
    PLAT_GAMEPAD_BUTTON_START = 6,
    PLAT_GAMEPAD_BUTTON_LEFT_STICK = 7,
    PLAT_GAMEPAD_BUTTON_RIGHT_STICK = 8,
    PLAT_GAMEPAD_BUTTON_LEFT_SHOULDER = 9,
    PLAT_GAMEPAD_BUTTON_RIGHT_SHOULDER = 10,
    PLAT_GAMEPAD_BUTTON_DPAD_UP = 11,
    PLAT_GAMEPAD_BUTTON_DPAD_DOWN = 12,
    PLAT_GAMEPAD_BUTTON_DPAD_LEFT = 13,
    PLAT_GAMEPAD_BUTTON_DPAD_RIGHT = 14,
    PLAT_GAMEPAD_BUTTON_MISC1 = 15,
    PLAT_GAMEPAD_BUTTON_RIGHT_PADDLE1 = 16,
    PLAT_GAMEPAD_BUTTON_LEFT_PADDLE1 = 17,
    PLAT_GAMEPAD_BUTTON_RIGHT_PADDLE2 = 18,
    PLAT_GAMEPAD_BUTTON_LEFT_PADDLE2 = 19,
    PLAT_GAMEPAD_BUTTON_TOUCHPAD = 20,
    PLAT_GAMEPAD_BUTTON_COUNT = 21,
};

enum PLAT_GamepadAxis : int32_t {
    PLAT_GAMEPAD_AXIS_INVALID = -1,
    PLAT_GAMEPAD_AXIS_LEFTX = 0,
    PLAT_GAMEPAD_AXIS_LEFTY = 1,
    PLAT_GAMEPAD_AXIS_RIGHTX = 2,
    PLAT_GAMEPAD_AXIS_RIGHTY = 3,
    PLAT_GAMEPAD_AXIS_LEFT_TRIGGER = 4,
    PLAT_GAMEPAD_AXIS_RIGHT_TRIGGER = 5,
    PLAT_GAMEPAD_AXIS_COUNT = 6,
};

// The library's own button and axis numbers for ours, and back; -1 for a
// number that has no counterpart. Exposed so the numbering is testable.
int PLAT_GamepadButtonToLibrary(int button);
int PLAT_GamepadButtonFromLibrary(int library_button);
int PLAT_GamepadAxisToLibrary(int axis);
int PLAT_GamepadAxisFromLibrary(int library_axis);
// The library's mapping-string names of our buttons and axes ("a", "dpup",
// "paddle1", "lefttrigger", ...); null for unknown numbers.
const char *PLAT_GetGamepadStringForButton(int button);
const char *PLAT_GetGamepadStringForAxis(int axis);

// The gamepad subsystem must be started (PLAT_InitSubSystem(PLAT_INIT_GAMEPAD))
// before any call below does anything; without it every call fails quietly.

// 1 when at least one gamepad is attached.
int PLAT_HasGamepad(void);
// Writes up to `capacity` gamepad ids into `ids` and returns how many
// gamepads are attached (which may exceed capacity); 0 for none or when the
// subsystem is not started. `ids` may be null when capacity is 0.
int PLAT_GetGamepads(int32_t *ids, int capacity);
// Opens the gamepad with this id; null when there is none or it fails.
// Opening one gamepad twice gives the same handle, counted twice.
PLAT_Gamepad *PLAT_OpenGamepad(int32_t id);
// 1 while the opened gamepad is still attached.
int PLAT_GamepadConnected(PLAT_Gamepad *gamepad);
// The gamepad's name (owned by the library, valid until it is closed), or
// null when it has none or the handle is null.
const char *PLAT_GetGamepadName(PLAT_Gamepad *gamepad);
// The gamepad's id, or 0 for a null or detached handle.
int32_t PLAT_GetGamepadID(PLAT_Gamepad *gamepad);
// 1 while the button is held; 0 for released, unknown buttons or null.
int PLAT_GetGamepadButton(PLAT_Gamepad *gamepad, int button);
// Axis position -32768..32767 (triggers 0..32767); 0 for unknown axes or null.
int16_t PLAT_GetGamepadAxis(PLAT_Gamepad *gamepad, int axis);
void PLAT_CloseGamepad(PLAT_Gamepad *gamepad);
// Refreshes the button and axis state the getters read. The event pump does
// this as a side effect; callers that do not pump use it.
void PLAT_UpdateGamepads(void);

// Virtual gamepads, with all 21 buttons and 6 axes and the standard
// mapping. Attach returns the new gamepad's id, 0 on failure.
int32_t PLAT_AttachVirtualGamepad(const char *name);
int PLAT_DetachVirtualGamepad(int32_t id);
int PLAT_SetVirtualGamepadButton(int32_t id, int button, int down);
int PLAT_SetVirtualGamepadAxis(int32_t id, int axis, int16_t value);
