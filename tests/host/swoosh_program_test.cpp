// The swoosh through the program: the test build started on the synthetic
// edition (whose SWOOSH start program carries our own logo) plays it before
// the game, and an injected quit after its first frame ends the program.
//
// No run is cut by time: the swoosh plays before the main loop, and a
// one-step script ends the program once the game is up, however slow the
// machine is.
#include <gtest/gtest.h>

#include <string>

#include "support/synthetic_edition.h"
#include "support/test_support.h"

namespace {

class SwooshProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gktest::write_synthetic_edition(dir.file("tk1")));
        ASSERT_TRUE(gktest::write_synthetic_catalogue(dir.file("catalogue.txt")));
    }
    gktest::RunResult run(const std::vector<std::string> &args, std::vector<std::string> env = {}) {
        env.push_back("GLIMMERAK_TEST_CATALOGUE=" + dir.file("catalogue.txt"));
        return gktest::run_testbuild(args, env);
    }
    gktest::TempDir dir;
};

TEST_F(SwooshProgram, ADirectLaunchPlaysTheSwooshToItsEnd) {
    // What follows the swoosh (the launch itself) is not this test's.
    const gktest::RunResult r = run({"--game", "tk1", "--data-dir", dir.file("tk1"), "--debug", "--duration", "-1",
                                     "--script", "wait1"},
                                    {"GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    const std::string line = "glimmerak: startup-source-complete game=tk1 phase=swsh-intro frames=17 source-vblanks=30 "
                             "elapsed-ms=";
    const size_t at = r.err.find(line);
    ASSERT_NE(at, std::string::npos) << r.err;
    // 400 ms held, 30 blanks of 20 ms, 2,400 ms held, and the two blanks
    // that put the program on the source's grid.
    EXPECT_GE(std::stoull(r.err.substr(at + line.size())), 3440u);
}

TEST_F(SwooshProgram, AQuitAfterTheFirstFrameEndsTheProgram) {
    const gktest::RunResult r =
        run({"--game", "tk1", "--data-dir", dir.file("tk1"), "--debug", "--duration", "-1", "--script", "wait1"},
            {"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME=1",
             "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE((r.out + r.err).find("AUTOTEST: TK1 SWSH quit injected after first rendered frame\n"), std::string::npos)
        << r.out << r.err;
    EXPECT_NE(r.err.find("glimmerak: startup-source-quit game=tk1 phase=swsh-intro action=exit\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("startup-source-complete"), std::string::npos) << r.err;
}

}  // namespace
