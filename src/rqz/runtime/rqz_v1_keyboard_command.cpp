/*
 * Turns a keyboard command number from 1 to 14 into a menu input token by table lookup, and
 * refuses other numbers and the gated command when it is not allowed.
 */
#include "rqz/runtime/rqz_v1_keyboard_command.h"

namespace {

// Tokens of commands 1-14; command 8 is gated.
constexpr uint32_t k_tokens[15] = {0, 33, 34, 35, 36, 31, 9, 9, 32, 7, 1, 8, 5, 2, 6};

}  // namespace

int RQZ_V1_KeyboardCommandToMenuInputPc34Compat(int32_t command, int allowed,
                                                uint32_t *token_out) {
    if (command < 1 || command > 14) return 0;
    if (command == RQZ_V1_KEYCMD_S && !allowed) return 0;
    if (token_out) *token_out = k_tokens[command];
    return 1;
}
