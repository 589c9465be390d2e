// Title C's Macintosh keyboard table.
#include "tk2_v1_mac_input.h"

#include <gtest/gtest.h>

namespace {

TEST(Tk2MacInput, KeysGiveTheirCommandsAndQueueCodes) {
    const struct {
        int32_t key, command_flag, context;
        int32_t command, queue_code;  // command 0: not in the table
    } cases[] = {
        {TK2_MAC_KEY_RETURN, 0, 0, 7, 0},   {TK2_MAC_KEY_KP_ENTER, 0, 1, 20, 0},
        {TK2_MAC_KEY_RETURN, 0, 2, 21, 0},  {' ', 0, 0, 5, 83},
        {'1', 0, 0, 1, 7},                  {TK2_MAC_KEY_F1 + 3, 0, 0, 4, 10},
        {'`', 0, 0, 6, 147},                {TK2_MAC_KEY_ESCAPE, 0, 1, 6, 147},
        {'j', 0, 0, 8, 1},                  {TK2_MAC_KEY_KP_1 + 3, 0, 0, 8, 1},
        {'S', 0, 0, 9, 3},                  {TK2_MAC_KEY_UP, 0, 0, 9, 3},
        {'l', 0, 0, 10, 2},                 {TK2_MAC_KEY_DELETE, 0, 0, 11, 6},
        {',', 0, 0, 12, 5},                 {TK2_MAC_KEY_END, 0, 0, 12, 5},
        {'.', 0, 0, 13, 4},                 {TK2_MAC_KEY_PAGEDOWN, 0, 0, 13, 4},
        {'u', 0, 0, 14, 0},                 {TK2_MAC_KEY_F13, 0, 0, 14, 0},
        {TK2_MAC_KEY_KP_1 + 7, 0, 0, 15, 0}, {'o', 0, 0, 16, 0},
        {'s', 1, 0, 18, 140},               {'q', 1, 2, 19, 0},
        {'O', 1, 0, 17, 0},                 {'a', 1, 0, 0, 0},
        {TK2_MAC_KEY_HOME, 0, 0, 0, 0},     {'5', 0, 0, 0, 0},
        {'1', 0, 3, 0, 0},                  {'1', 2, 0, 0, 0},
    };
    for (const auto &c : cases) {
        Tk2MacInput out{99, 99};
        EXPECT_EQ(tk2_v1_mac_input_resolve(c.key, c.command_flag, c.context, &out), c.command ? 1 : 0)
            << c.key << "/" << c.command_flag << "/" << c.context;
        EXPECT_EQ(out.command, c.command) << c.key;
        EXPECT_EQ(out.queue_code, c.queue_code) << c.key;
    }
    EXPECT_EQ(tk2_v1_mac_input_resolve('1', 0, 0, nullptr), 1);
}

}  // namespace
