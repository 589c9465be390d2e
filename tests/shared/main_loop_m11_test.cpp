// The least main loop: when it stops (run duration, quit, the launcher's
// quit request) and how the run duration is measured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "main_loop_m11.h"
#include "platform_core.h"
#include "platform_events.h"
#include "platform_video.h"
#include "render_m11.h"
#include "run_driver_m11.h"

namespace {

TEST(RunDuration, CountsUnsignedMillisecondsFromTheStart) {
    struct Case {
        int32_t duration;
        uint32_t start, now;
        int want;
    };
    // A run is over once now - start reaches the duration: 199 of 200 ms is not enough, 200 is. A
    // negative duration does not run out, even at the largest clock value.
    const Case cases[] = {
        {-1, 0, 0xFFFFFFFFu, 0},      // until quit
        {0, 500, 500, 1},             // a single frame: over before it starts
        {200, 1000, 1199, 0},
        {200, 1000, 1200, 1},
        {200, 0xFFFFFF00u, 0x10u, 1},  // the 32-bit clock wrapped: 272 ms
        {300, 0xFFFFFF00u, 0x10u, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(M11_RunDurationHasElapsed(c.duration, c.start, c.now), c.want)
            << c.duration << " " << c.start << " " << c.now;
    }
}

// Opens a window and gives the loop a state whose pointers lead to the fixture's own menu, view,
// buffers and quit flag, so a test can set or read them around m11_run_main_loop.
class MainLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        // state_ keeps the data() pointers of both buffers, so they must not be resized after
        // this. The second one has four bytes per pixel.
        indexed_.assign((size_t)M11_LAUNCHER_INDEXED_WIDTH * M11_LAUNCHER_INDEXED_HEIGHT, 0);
        rgba_.assign((size_t)M11_LAUNCHER_RGBA_WIDTH * M11_LAUNCHER_RGBA_HEIGHT * 4, 0);
        state_.menu = &menu_;
        state_.game_view = &view_;
        state_.launcher_indexed = indexed_.data();
        state_.launcher_rgba = rgba_.data();
        state_.quit_requested = &quit_;
        state_.frame_interval_ms = 1;
    }
    void TearDown() override {
        M11_Render_Shutdown();
        // The duration is a global, so it is set back to -1, no limit, before another test can
        // inherit it.
        g_m11_phase_duration_ms = -1;
    }
    // Must be called just before the loop, as the time is counted from here.
    void start_duration(int32_t ms) {
        g_m11_phase_duration_ms = ms;
        g_m11_phase_duration_started_ms = (uint32_t)PLAT_GetTicks();
    }
    M12StartupMenu menu_{};
    M11GameView view_{};
    std::vector<uint8_t> indexed_, rgba_;
    int32_t quit_ = 0;
    M11MainLoopState state_{};
};

TEST_F(MainLoop, ZeroDurationEndsBeforeTheFirstFrame) {
    start_duration(0);
    EXPECT_EQ(m11_run_main_loop(&state_), 1);
    EXPECT_EQ(state_.iterations, 0u);
}

TEST_F(MainLoop, ClosingTheWindowEndsTheLoopAfterThatFrame) {
    start_duration(-1);
    // With no duration set, this queued event is what ends the loop, so it has to be pushed before
    // the loop starts.
    ASSERT_EQ(PLAT_PushWindowCloseRequested(PLAT_GetWindowID(M11_Render_GetWindow())), 1);
    EXPECT_EQ(m11_run_main_loop(&state_), 1);
    EXPECT_EQ(quit_, 1);
    EXPECT_EQ(state_.iterations, 1u);
}

TEST_F(MainLoop, AnotherWindowsCloseRequestIsNotAQuit) {
    // Bounded by a duration so a wrong answer cannot hang the test.
    start_duration(30);
    // The ID differs from the window's own, so the loop must run on until the 30 ms are over and
    // leave quit_ at 0.
    ASSERT_EQ(PLAT_PushWindowCloseRequested(PLAT_GetWindowID(M11_Render_GetWindow()) + 100), 1);
    EXPECT_EQ(m11_run_main_loop(&state_), 1);
    EXPECT_EQ(quit_, 0);
    EXPECT_GE(state_.iterations, 1u);
}

TEST_F(MainLoop, LaunchersQuitRequestEndsTheLoop) {
    start_duration(-1);
    // Set before the loop starts, yet one iteration is still counted.
    menu_.quit_requested = 1;
    EXPECT_EQ(m11_run_main_loop(&state_), 1);
    EXPECT_EQ(state_.iterations, 1u);
    EXPECT_EQ(m11_run_main_loop(nullptr), 0);
}

}  // namespace
