// Another program's processor time, which the signal tests bound instead of
// the wall clock that a loaded machine stretches.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "support/test_support.h"

namespace {

TEST(ProcessCpuSeconds, CountsAnotherProgramsWorkButNotItsWaiting) {
    // The shell works, says so, and becomes a sleep of the same process.
    gktest::RunningProgram p({"sh", "-c", "i=0; while [ $i -lt 400000 ]; do i=$((i+1)); done; echo spun >&2; exec sleep 60"});
    ASSERT_TRUE(p.wait_for_err("spun")) << p.err();
    const double worked = gktest::process_cpu_seconds(p.pid());
    EXPECT_GT(worked, 0.05) << "the loop's work";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double waited = gktest::process_cpu_seconds(p.pid());
    EXPECT_GE(waited, worked);
    EXPECT_LT(waited - worked, 0.1) << "half a second of sleep is not work";
    const int pid = p.pid();
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    p.finish();
    EXPECT_EQ(gktest::process_cpu_seconds(pid), -1.0) << "waited for: nothing left to read";
    EXPECT_EQ(gktest::process_cpu_seconds(0), -1.0);
}

}  // namespace
