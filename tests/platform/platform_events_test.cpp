#include <gtest/gtest.h>

#include "platform_core.h"
#include "platform_events.h"

TEST(PlatformEvents, InjectedCloseRequestComesBackForItsWindow) {
    PLAT_Event e;
    EXPECT_EQ(PLAT_PollEvent(nullptr), 0);
    ASSERT_EQ(PLAT_Init(PLAT_INIT_EVENTS), 1) << PLAT_GetError();
    while (PLAT_PollEvent(&e)) {
    }
    ASSERT_EQ(PLAT_PushWindowCloseRequested(42), 1);
    PLAT_PumpEvents();
    ASSERT_EQ(PLAT_PollEvent(&e), 1);
    EXPECT_EQ(e.type, PLAT_EVENT_WINDOW_CLOSE_REQUESTED);
    EXPECT_EQ(e.window_id, 42u);
    EXPECT_EQ(PLAT_PollEvent(&e), 0);
    EXPECT_EQ(e.type, PLAT_EVENT_NONE);
    PLAT_Quit();
    // Without the event system nothing is queued or taken.
    EXPECT_EQ(PLAT_PushWindowCloseRequested(42), 0);
    EXPECT_EQ(PLAT_PollEvent(&e), 0);
}
