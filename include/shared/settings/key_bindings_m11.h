// Key bindings: twenty game actions, each bound to up to two scancodes
// (SDL scancode numbers, 0 = none), with built-in defaults and the
// plain-text file "keybinds.ini" in "<HOME>/.glimmerak". The keyboard motion
// input asks this table which action a scancode triggers.
//
// Every operation that reads or changes a binding first fills the table
// with the defaults when it was never filled. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum M11KeyAction : int32_t {
    M11_KEY_MOVE_FORWARD = 0,
    M11_KEY_MOVE_BACKWARD = 1,
    M11_KEY_TURN_LEFT = 2,
    M11_KEY_TURN_RIGHT = 3,
    M11_KEY_STRAFE_LEFT = 4,
    M11_KEY_STRAFE_RIGHT = 5,
    M11_KEY_ATTACK = 6,
    M11_KEY_SPELL = 7,
    M11_KEY_INVENTORY = 8,
    M11_KEY_MAP = 9,
    M11_KEY_PICKUP = 10,
    M11_KEY_DROP = 11,
    M11_KEY_USE_STAIRS = 12,
    M11_KEY_REST = 13,
    M11_KEY_CYCLE_CHAMPION = 14,
    M11_KEY_QUICK_SAVE = 15,
    M11_KEY_QUICK_LOAD = 16,
    M11_KEY_PAUSE = 17,
    M11_KEY_SCREENSHOT = 18,
    M11_KEY_SCREENSHOT_MODE = 19,
    M11_KEY_ACTION_COUNT = 20,
    M11_KEY_ACTION_NONE = 20,
};

struct M11KeyBinding {
    int32_t action;
    int32_t primary;    // scancode, 0 for none
    int32_t secondary;  // scancode, 0 for none
};

#define M11_KEY_BINDINGS_FILE_NAME "keybinds.ini"

void M11_Input_SetDefaults(void);
// The primary (secondary) scancode of an action; 0 for an action outside
// 0-19.
int32_t M11_Input_GetScancode(int32_t action);
int32_t M11_Input_GetSecondaryScancode(int32_t action);
// Slot 0 sets the primary, slot 1 the secondary; anything else is ignored.
void M11_Input_SetBinding(int32_t action, int32_t slot, int32_t scancode);
// The lowest action whose primary or secondary is the scancode; 20 (none)
// for scancode 0 and for an unbound scancode.
int32_t M11_Input_ActionForScancode(int32_t scancode);
// "MOVE FORWARD" ...; "UNKNOWN" outside 0-19.
const char *M11_Input_ActionName(int32_t action);
// The platform's scancode name; "[NONE]" for 0 or a scancode without a name.
const char *M11_Input_ScancodeName(int32_t scancode);

// Creates "<HOME>/.glimmerak" (mode 0755; HOME "." when unset or empty) and
// returns "<HOME>/.glimmerak/keybinds.ini" in a static buffer.
const char *M11_Input_GetConfigPath(void);
// Reads the file over the current bindings. 1, or 0 when it cannot be
// opened (the bindings stay as they were). A file that holds text that is
// not key bindings is kept aside as "keybinds.ini.unreadable" and named on
// standard error (settings_file_m12.h); one without any binding then reads
// as no file (0), and the bindings of one that had some are written back in
// its place.
int M11_Input_Load(void);
// Writes every binding through "<path>.tmp" and a rename. 1, or 0 when the
// file cannot be written (the old file stays), also over a file whose text
// is not key bindings (one that could not be kept aside).
int M11_Input_Save(void);

// The reader behind Load over text in memory: each line of `text` is read
// as a line of the file. Returns the number of bindings set.
int m11_input_parse(const char *text, size_t size);
