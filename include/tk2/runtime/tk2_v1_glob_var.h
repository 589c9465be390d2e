// Title C's global variables, the bits, bytes and words dungeon actuators
// and spells test and change: variables 0-63 one bit each, 64-127 one byte
// each, 128-191 one 16-bit word each, in the game's 456-byte layout.
// Variables above 191 read 0 and store nothing.
#pragma once
#include <cstdint>

inline constexpr int TK2_GLOB_VAR_BYTES = 456;

struct Tk2GlobalVariables {
    uint8_t bytes[TK2_GLOB_VAR_BYTES];  // bits 0-7, bytes 8-71, word v at 72 + 2v (v 128-191)
};

enum Tk2GlobVarOperation { TK2_GLOB_SET = 0, TK2_GLOB_CLEAR = 1, TK2_GLOB_TOGGLE = 2, TK2_GLOB_ADD = 3,
                           TK2_GLOB_SUBTRACT = 4, TK2_GLOB_ASSIGN = 6 };

Tk2GlobalVariables *tk2_v1_glob_var_init(Tk2GlobalVariables *store);
uint32_t tk2_v1_get_glob_var(const Tk2GlobalVariables *store, int v);
// The new value as a signed 16-bit number; v is the low 16 bits of its
// argument. Unknown operations keep the current value.
int16_t tk2_v1_update_glob_var_direct(Tk2GlobalVariables *store, int32_t v, int operation, int value);
