// Title B's keyboard commands and the menu-input tokens they stand for.
// The game view's key map turns a key into a keyboard command: 1-4 the keys
// F1-F4, 5 Escape, 6 Return, 7 keypad Enter, 8 S, 9 Insert, 10 Up, 11 Home,
// 12 Left, 13 Down, 14 Right.
#pragma once
#include <cstdint>

enum : int32_t {
    RQZ_V1_KEYCMD_F1 = 1,
    RQZ_V1_KEYCMD_F2 = 2,
    RQZ_V1_KEYCMD_F3 = 3,
    RQZ_V1_KEYCMD_F4 = 4,
    RQZ_V1_KEYCMD_ESCAPE = 5,
    RQZ_V1_KEYCMD_RETURN = 6,
    RQZ_V1_KEYCMD_KP_ENTER = 7,
    RQZ_V1_KEYCMD_S = 8,
    RQZ_V1_KEYCMD_INSERT = 9,
    RQZ_V1_KEYCMD_UP = 10,
    RQZ_V1_KEYCMD_HOME = 11,
    RQZ_V1_KEYCMD_LEFT = 12,
    RQZ_V1_KEYCMD_DOWN = 13,
    RQZ_V1_KEYCMD_RIGHT = 14,
};

// 1 with the token in *token_out; 0 when the command has none. Command 8
// (the disk menu, token 32) maps only when `allowed` is set (Ctrl held).
int RQZ_V1_KeyboardCommandToMenuInputPc34Compat(int32_t command, int allowed,
                                                uint32_t *token_out);
