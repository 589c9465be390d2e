// Title C's Macintosh keys queued for the shared menus.
#include "gameview/tk2/tk2_v1_mac_input_queue.h"

#include <gtest/gtest.h>

namespace {

// The space bar shows the accepted path and leaves one entry, so the final count of 1 proves that
// the refusals added nothing.
TEST(Tk2MacInputQueue, OnlyValidKeysWithAQueueCodeAreQueued) {
    Tk1V1InputCommandQueue queue;
    TK1_V1_InputCommandQueue_InitPc34Compat(&queue);
    Tk2MacInput space{};
    ASSERT_EQ(tk2_v1_mac_input_resolve(' ', 0, 0, &space), 1);
    EXPECT_EQ(tk2_v1_mac_input_enqueue(&space, &queue), 1);
    ASSERT_EQ(queue.count, 1u);
    EXPECT_EQ(queue.commands[0].command, 83);

    Tk2MacInput no_code{};
    ASSERT_EQ(tk2_v1_mac_input_resolve('u', 0, 0, &no_code), 1);
    EXPECT_EQ(tk2_v1_mac_input_enqueue(&no_code, &queue), 0) << "command 14 has no queue code";
    // This record carries the same 83 that the space bar queued, so having that number is not
    // enough to be accepted.
    const Tk2MacInput not_valid{0, 5, 83};
    EXPECT_EQ(tk2_v1_mac_input_enqueue(&not_valid, &queue), 0);
    EXPECT_EQ(tk2_v1_mac_input_enqueue(nullptr, &queue), 0);
    EXPECT_EQ(tk2_v1_mac_input_enqueue(&space, nullptr), 0);
    EXPECT_EQ(queue.count, 1u);
}

}  // namespace
