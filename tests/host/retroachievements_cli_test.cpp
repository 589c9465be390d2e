// The achievements client reports its state at start-up; with no service
// behind it, it never claims to have reached one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Runs the whole program with different options and searches its error output for the client's
// status line, which takes both --debug and --retroachievements to appear.
struct RaCase {
    std::vector<std::string> args;
    const char *line;
};

TEST(RetroAchievementsCli, StartUpReportsCredentialsAndBackendState) {
    // The first row omits --ra-hardcore, so hardcore=1 pins the default; the second turns it off,
    // and its token shows only as "configured".
    const RaCase cases[] = {
        {{"--debug", "--retroachievements", "--ra-user", "alice", "--duration", "0"},
         "RetroAchievements: needs-credentials user=alice credentials=missing hardcore=1\n"},
        {{"--debug", "--retroachievements", "--ra-user", "alice", "--ra-token", "x", "--ra-hardcore",
          "0", "--duration", "0"},
         "RetroAchievements: backend-unavailable user=alice credentials=configured hardcore=0\n"},
    };
    for (const RaCase &c : cases) {
        gktest::RunResult r = gktest::run_glimmerak(c.args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // A substring search tolerates other debug output, while the newline ending each expected
        // line still pins the last value.
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    }
}

TEST(RetroAchievementsCli, SilentWithoutDebugOrWhenDisabled) {
    gktest::RunResult quiet = gktest::run_glimmerak({"--retroachievements", "--ra-user", "alice", "--duration", "0"});
    EXPECT_EQ(quiet.exit_code, 0);
    // Matching only the prefix makes a status line in any state fail.
    EXPECT_EQ(quiet.err.find("RetroAchievements:"), std::string::npos) << quiet.err;
    gktest::RunResult off = gktest::run_glimmerak({"--debug", "--duration", "0"});
    EXPECT_EQ(off.exit_code, 0);
    EXPECT_EQ(off.err.find("RetroAchievements:"), std::string::npos) << off.err;
}

}  // namespace
