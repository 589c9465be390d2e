// Title C's Macintosh keyboard table.
#include "tk2/startup/tk2_v1_mac_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Key code of keypad digit n, for n from 1 to 9: kp(1) is TK2_MAC_KEY_KP_1 itself and kp(9) lies 8
// above it. This relies on the nine codes being consecutive.
constexpr int32_t kp(int n) { return TK2_MAC_KEY_KP_1 + n - 1; }

// Every row of the table, with every key it lists, in contexts 0-2 unless
// the row is for one context.
TEST(Tk2MacInput, EveryRowOfTheTableGivesItsCommandAndQueueCode) {
    // Command 0 marks keys that must be refused, so the same column also gives the expected return
    // value and valid flag. Return and keypad Enter are the keys whose command depends on the
    // context: 7 in context 0, 20 in context 1 and 21 in context 2.
    const struct {
        std::vector<int32_t> keys;
        int32_t command_flag, context;  // context -1: every context
        int32_t command, queue_code;
    } rows[] = {
        {{TK2_MAC_KEY_RETURN, TK2_MAC_KEY_KP_ENTER}, 0, 1, 20, 0},
        {{TK2_MAC_KEY_RETURN, TK2_MAC_KEY_KP_ENTER}, 0, 2, 21, 0},
        {{TK2_MAC_KEY_RETURN, TK2_MAC_KEY_KP_ENTER}, 0, 0, 7, 0},
        {{' '}, 0, -1, 5, 83},
        {{'1', TK2_MAC_KEY_F1}, 0, -1, 1, 7},
        {{'2', TK2_MAC_KEY_F1 + 1}, 0, -1, 2, 8},
        {{'3', TK2_MAC_KEY_F1 + 2}, 0, -1, 3, 9},
        {{'4', TK2_MAC_KEY_F1 + 3}, 0, -1, 4, 10},
        {{'`', TK2_MAC_KEY_ESCAPE}, 0, -1, 6, 147},
        {{'A', 'J', 'a', 'j', TK2_MAC_KEY_LEFT, kp(4)}, 0, -1, 8, 1},
        {{'K', 'S', 'k', 's', TK2_MAC_KEY_UP, kp(5)}, 0, -1, 9, 3},
        {{'D', 'L', 'd', 'l', TK2_MAC_KEY_RIGHT, kp(6)}, 0, -1, 10, 2},
        {{'M', 'Z', 'm', 'z', TK2_MAC_KEY_DELETE, kp(1)}, 0, -1, 11, 6},
        {{',', 'X', 'x', TK2_MAC_KEY_DOWN, TK2_MAC_KEY_END, kp(2)}, 0, -1, 12, 5},
        {{'.', 'C', 'c', TK2_MAC_KEY_PAGEDOWN, kp(3)}, 0, -1, 13, 4},
        {{'Q', 'U', 'q', 'u', kp(7), TK2_MAC_KEY_F13}, 0, -1, 14, 0},
        {{'I', 'W', 'i', 'w', kp(8), TK2_MAC_KEY_F13 + 1}, 0, -1, 15, 0},
        {{'E', 'O', 'e', 'o', kp(9), TK2_MAC_KEY_F13 + 2}, 0, -1, 16, 0},
        // With the command key the letter's case is folded.
        {{'S', 's'}, 1, -1, 18, 140},
        {{'Q', 'q'}, 1, -1, 19, 0},
        {{'O', 'o'}, 1, -1, 17, 0},
        // Not in the table.
        {{'a', '1', ' ', TK2_MAC_KEY_RETURN}, 1, -1, 0, 0},
        {{TK2_MAC_KEY_HOME, TK2_MAC_KEY_PAGEUP, TK2_MAC_KEY_HELP, '5', 'b', TK2_MAC_KEY_F13 + 3},
         0,
         -1,
         0,
         0},
    };
    for (const auto &row : rows) {
        for (const int32_t key : row.keys) {
            for (int32_t context = 0; context <= 2; ++context) {
                if (row.context >= 0 && context != row.context) continue;
                // Starts with values that no row expects, so a refusal passes only if the call
                // itself writes zeros to all three fields.
                Tk2MacInput out{7, 99, 99};
                // Names the failing key, command flag and context, since one row covers many
                // calls.
                const std::string where = std::to_string(key) + "/" +
                                          std::to_string(row.command_flag) + "/" +
                                          std::to_string(context);
                EXPECT_EQ(tk2_v1_mac_input_resolve(key, row.command_flag, context, &out),
                          row.command ? 1 : 0)
                    << where;
                EXPECT_EQ(out.valid, row.command ? 1 : 0) << where;
                EXPECT_EQ(out.command, row.command) << where;
                EXPECT_EQ(out.queue_code, row.queue_code) << where;
            }
        }
    }
}

// The keys used here are in the table, so the refusal must come from the context or the flag. The
// flag is not read as a truth value: 's' gives command 18 with flag 1 but nothing with flag 2, and
// -1 is refused as well.
TEST(Tk2MacInput, ContextsAboveTwoAndCommandFlagsAboveOneAreRefused) {
    const struct {
        int32_t key, command_flag, context;
    } cases[] = {{'1', 0, 3}, {TK2_MAC_KEY_RETURN, 0, 3}, {'1', 0, -1}, {'s', 2, 0}, {'1', 2, 0},
                 {'1', -1, 0}};
    for (const auto &c : cases) {
        Tk2MacInput out{7, 99, 99};
        EXPECT_EQ(tk2_v1_mac_input_resolve(c.key, c.command_flag, c.context, &out), 0) << c.key;
        EXPECT_EQ(out.valid, 0);
        EXPECT_EQ(out.command, 0);
    }
    // The output may be null; the return value still tells whether the key has a command.
    EXPECT_EQ(tk2_v1_mac_input_resolve('1', 0, 0, nullptr), 1);
    EXPECT_NE(std::string(tk2_v1_mac_input_source_evidence()), "");
}

}  // namespace
