// The player's gamepad mapping: 27 game actions, each bound to a primary and
// a secondary button, and the configuration of the six axes. It lives in
// "gamepad.toml" in the per-user configuration folder and in named profiles
// "gamepad-<name>.toml" beside it. A second record tracks the one gamepad in
// use.
//
// Buttons and axes are numbered as the platform layer numbers them
// (platform_gamepad.h): buttons 0-20, -1 for none; axes 0-5.
//
// Results: 1 success, 0 failure, negative for a refused profile name (see
// M12_GamepadProfile_NameProblem). Nothing here prints but the line that
// names a file kept aside. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct PLAT_Gamepad;

enum : int32_t {
    M12_GAMEPAD_ACTION_COUNT = 27,
    M12_GAMEPAD_ACTION_NONE = 27,  // "no action" answer of the lookups
    M12_GAMEPAD_BUTTON_COUNT = 21,
    M12_GAMEPAD_BUTTON_NONE = -1,
    M12_GAMEPAD_AXIS_COUNT = 6,
    M12_GAMEPAD_NAME_SIZE = 128,
    M12_GAMEPAD_PROFILE_SLOT_SIZE = 32,
    // Profile file names are at most this many bytes.
    M12_GAMEPAD_PROFILE_FILE_NAME_MAX = 127,
    // A profile name whose characters or length cannot make a file name.
    M12_GAMEPAD_PROFILE_BAD_NAME = -1,
};

// Actions, shared with the touch zones.
enum : int32_t {
    M12_ACTION_MOVE_FORWARD = 0,
    M12_ACTION_MOVE_BACKWARD = 1,
    M12_ACTION_TURN_LEFT = 2,
    M12_ACTION_TURN_RIGHT = 3,
    M12_ACTION_STRAFE_LEFT = 4,
    M12_ACTION_STRAFE_RIGHT = 5,
    M12_ACTION_ACCEPT = 6,
    M12_ACTION_BACK = 7,
    M12_ACTION_ACTION = 8,
    M12_ACTION_CYCLE_CHAMPION = 9,
    M12_ACTION_REST_TOGGLE = 10,
    M12_ACTION_USE_STAIRS = 11,
    M12_ACTION_PICKUP_ITEM = 12,
    M12_ACTION_DROP_ITEM = 13,
    M12_ACTION_SPELL_RUNE_1 = 14,  // runes 1-6 are 14-19
    M12_ACTION_SPELL_CAST = 20,
    M12_ACTION_SPELL_CLEAR = 21,
    M12_ACTION_USE_ITEM = 22,
    M12_ACTION_MAP_TOGGLE = 23,
    M12_ACTION_INVENTORY_TOGGLE = 24,
    M12_ACTION_QUICK_SAVE = 25,
    M12_ACTION_QUICK_LOAD = 26,
};

enum : int32_t {
    M12_AXIS_ROLE_NONE = 0,
    M12_AXIS_ROLE_MOVE = 1,
    M12_AXIS_ROLE_TURN = 2,
    M12_AXIS_ROLE_LOOK = 3,
};

#define M12_GAMEPAD_FILE_NAME "gamepad.toml"

struct M12GamepadActionBinding {
    int32_t action;
    int32_t primary;
    int32_t secondary;
};

struct M12GamepadAxisConfig {
    int32_t role;
    int32_t deadzone;     // raw axis units
    int32_t sensitivity;  // 5 means 1.0
    int32_t inverted;
};

struct M12GamepadMap {
    M12GamepadActionBinding actions[M12_GAMEPAD_ACTION_COUNT];
    M12GamepadAxisConfig axes[M12_GAMEPAD_AXIS_COUNT];
    int32_t enabled;
};

// A zeroed record is the initial state.
struct M12GamepadStatus {
    int32_t connected;
    int32_t instance_id;
    char name[M12_GAMEPAD_NAME_SIZE];
    PLAT_Gamepad *gamepad;
    int32_t subsystem_started;  // this record started the gamepad subsystem
};

struct M12GamepadRemap {
    int32_t active;
    int32_t action;  // 0-26
    int32_t slot;    // 0 primary, 1 secondary
};

// Defaults; returns the map (null for null).
M12GamepadMap *M12_GamepadMap_SetDefaults(M12GamepadMap *map);

// Defaults first, then "gamepad.toml" from the per-user configuration
// folder. 1 when the file was read, 0 when it could not be opened (no file
// is created). Damaged lines keep what was there before them. A file that
// holds text that is not a gamepad map is kept aside as
// "gamepad.toml.unreadable" and named on standard error (settings_file_m12.h);
// one without any binding then reads as no file (0), and the bindings of
// one that had some are written back in its place.
int M12_GamepadMap_Load(M12GamepadMap *map);
// Writes the map through "<path>.tmp" and a rename, creating the per-user
// folder first. 1 written, 0 for null or a failed write (the old file stays);
// 0 too over a file whose text is not a gamepad map (one that could not be
// kept aside).
int M12_GamepadMap_Save(const M12GamepadMap *map);

int M12_GamepadMap_GetButton(const M12GamepadMap *map, int action);
int M12_GamepadMap_GetSecondaryButton(const M12GamepadMap *map, int action);
// First action (primary, then secondary, action by action) bound to the
// button; M12_GAMEPAD_ACTION_NONE when none, for button -1 or a null map.
int M12_GamepadMap_ActionForButton(const M12GamepadMap *map, int button);
const M12GamepadAxisConfig *M12_GamepadMap_GetAxisConfig(const M12GamepadMap *map, int axis);

// Dead zone, sensitivity and inversion applied to a raw axis reading; the
// raw value unchanged without a configuration. The result lies within
// -32767..32767.
int32_t M12_GamepadAxis_Process(const M12GamepadAxisConfig *config, int32_t raw);

// Opens the first attached gamepad, notices a disconnect, starts the
// gamepad subsystem on first use. Close releases everything it took.
void M12_GamepadStatus_Update(M12GamepadStatus *status);
void M12_GamepadStatus_Close(M12GamepadStatus *status);

// Named profiles "gamepad-<name>.toml". A null or empty name gives 0; a name
// with characters other than ASCII letters, digits, '-' and '_', or one too
// long for a file name, gives M12_GAMEPAD_PROFILE_BAD_NAME and touches no
// file. Otherwise as the map operations; Delete is 1 when a file was removed.
int M12_GamepadProfile_Save(const char *name, const M12GamepadMap *map);
int M12_GamepadProfile_Load(const char *name, M12GamepadMap *map);
int M12_GamepadProfile_Delete(const char *name);
// Why a profile name is refused, or null when it is acceptable.
const char *M12_GamepadProfile_NameProblem(const char *name);
// Fills 32-byte slots with the existing profiles among "default", "tk1",
// "tk2", "rqz", "custom", "profile1" ... "profile4"; returns how many.
int M12_GamepadProfile_List(char (*names)[M12_GAMEPAD_PROFILE_SLOT_SIZE], int capacity);

// Labels: "A / Cross", ...; "None" for -1, "Unknown" otherwise.
const char *M12_GamepadButton_Name(int button);
const char *M12_GamepadAxis_Name(int axis);
const char *M12_AxisRole_Name(int role);
// File names used in "gamepad.toml": "south", "left_x", "move_forward" ...;
// null for numbers outside their tables.
const char *M12_GamepadButton_FileName(int button);
const char *M12_GamepadAxis_FileName(int axis);
const char *M12_GamepadAction_FileName(int action);

// Remapping one action slot: Begin remembers the slot (0 for an action
// outside 0-26 or a slot other than 0 and 1, and nothing starts);
// HandleButton assigns a pressed button (Back and Start cancel) and answers
// 1 when it did; Cancel ends the remapping.
int M12_GamepadRemap_Begin(M12GamepadRemap *state, int action, int slot);
int M12_GamepadRemap_HandleButton(M12GamepadRemap *state, M12GamepadMap *map, int button);
void M12_GamepadRemap_Cancel(M12GamepadRemap *state);

// The reader behind Load, over text already in memory (fuzzing, tests):
// defaults, then the lines of `text`. Returns 1 (0 for a null map).
int m12_gamepad_map_parse(M12GamepadMap *map, const char *text, size_t size);
