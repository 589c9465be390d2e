// Title C's Macintosh keyboard table: a key (a character, or one of the
// special key numbers below) with the command-key flag and the screen
// context gives one of 21 commands and the original's input queue code.
#pragma once
#include <cstdint>

// Special key numbers.
enum : int32_t {
    TK2_MAC_KEY_RETURN = 4096,
    TK2_MAC_KEY_KP_ENTER = 4097,
    TK2_MAC_KEY_ESCAPE = 4098,
    TK2_MAC_KEY_UP = 4099,
    TK2_MAC_KEY_DOWN = 4100,
    TK2_MAC_KEY_LEFT = 4101,
    TK2_MAC_KEY_RIGHT = 4102,
    TK2_MAC_KEY_HOME = 4103,
    TK2_MAC_KEY_END = 4104,
    TK2_MAC_KEY_PAGEUP = 4105,
    TK2_MAC_KEY_PAGEDOWN = 4106,
    TK2_MAC_KEY_HELP = 4107,
    TK2_MAC_KEY_DELETE = 4108,
    TK2_MAC_KEY_KP_1 = 4109,  // keypad 1-9 are 4109-4117
    TK2_MAC_KEY_F1 = 4118,    // F1-F4 are 4118-4121
    TK2_MAC_KEY_F13 = 4122,   // F13-F15 are 4122-4124
};

// Screen contexts: 0 play, 1 pre-selection, 2 start-up credits.
struct Tk2MacInput {
    int32_t valid;       // 1 when the key was in the table
    int32_t command;     // 1-21
    int32_t queue_code;  // the original's input queue code, 0 for none
};

// 1 with the command when the key is in the table for that command flag
// (0 or 1) and context (0-2); 0 otherwise, *out zeroed.
int tk2_v1_mac_input_resolve(int32_t key, int32_t command_flag, int32_t context, Tk2MacInput *out);
// Where the table comes from, for the diagnostics.
const char *tk2_v1_mac_input_source_evidence(void);
