// Title B's keyboard commands to tokens, and the Ctrl gate of the disk menu.
#include "rqz/runtime/rqz_v1_keyboard_command.h"

#include <gtest/gtest.h>

namespace {

// Fourteen commands go through the converter with the second argument at 1 and are checked against
// a table indexed by command, then command 8 with it at 0 and the numbers just outside the range
// are refused.
TEST(RqzKeyboardCommand, EveryCommandHasItsToken) {
    const uint32_t want[15] = {0, 33, 34, 35, 36, 31, 9, 9, 32, 7, 1, 8, 5, 2, 6};
    for (int32_t command = 1; command <= 14; ++command) {
        uint32_t token = 0;
        EXPECT_EQ(RQZ_V1_KeyboardCommandToMenuInputPc34Compat(command, 1, &token), 1) << command;
        EXPECT_EQ(token, want[command]) << command;
    }
    // 77 is no token in the table, so finding it intact shows that a refusal leaves the output
    // alone.
    uint32_t token = 77;
    EXPECT_EQ(RQZ_V1_KeyboardCommandToMenuInputPc34Compat(8, 0, &token), 0);
    EXPECT_EQ(token, 77u);
    EXPECT_EQ(RQZ_V1_KeyboardCommandToMenuInputPc34Compat(0, 1, &token), 0);
    EXPECT_EQ(RQZ_V1_KeyboardCommandToMenuInputPc34Compat(15, 1, &token), 0);
    EXPECT_EQ(RQZ_V1_KeyboardCommandToMenuInputPc34Compat(6, 0, nullptr), 1);
}

}  // namespace
