// The hall-of-champions boot expectations through the program: a direct
// boot probe of the fixture reaches the hall and presents its first frame.
// Without a configured corpus of original saves complete support is not
// claimed and the probe fails with the summary's line; with one, and a real
// window to capture from, both hall expectations pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/fixture_game_view.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"

namespace {

TEST(HocBootProbeProgram, FullGraphicsExpectationFailsWithTheSummaryLine) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r =
        p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--boot-probe-expect-tk1-hoc-full-graphics"},
              {"GLIMMERAK_TK1_PC34_SAVE_CORPUS=", "GLIMMERAK_TK1_ORIGINAL_SAVE_DIR="});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::string expected = "glimmerak: boot-probe expected TK1 HoC complete support but got complete=0 source=1 ";
    const size_t at = r.err.find(expected);
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(line.find(" saveCorpus=0 originalSave=0 "), std::string::npos) << line;
    EXPECT_NE(line.find(" presented=1 presentedGeometry=1 presentedPixels=1 "), std::string::npos) << line;
    EXPECT_NE(line.find(" presentedChain=1 "), std::string::npos) << line;
    EXPECT_NE(r.err.find("glimmerak: phase-a run failed (rc=4)\n"), std::string::npos) << r.err;
    // The receipt line ends with the summary's log pairs, the party's map
    // among them.
    const std::string all = r.out + r.err;
    const size_t receipt = all.find("GLIMMERAK BOOT PROBE READY: gameId=tk1 ");
    ASSERT_NE(receipt, std::string::npos) << all;
    const std::string receipt_line = all.substr(receipt, all.find('\n', receipt) - receipt);
    EXPECT_NE(receipt_line.find(" tk1HoCFullGraphicsReady=0 "), std::string::npos) << receipt_line;
    EXPECT_NE(receipt_line.find(" tk1HoCPresentedCaptureSize=320x200 "), std::string::npos) << receipt_line;
    EXPECT_EQ(receipt_line.find("tk1HoCBootSummary=missing"), std::string::npos) << receipt_line;
}

// The line's value of `key`, or "" when it is not there.
std::string value_of(const std::string &line, const std::string &key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

TEST(HocBootProbeProgram, AHallStartWithAProvenCorpusPassesBothExpectations) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    gktest::TempDir corpus;
    gktest::Pc34SaveBuilder builder;
    builder.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    builder.leader = 0;
    ASSERT_TRUE(gktest::write_bytes(corpus.file("TKSAVE.DAT"), builder.bytes()));
    const std::vector<std::string> args = {"--boot-probe",
                                           "--game",
                                           "tk1",
                                           "--data-dir",
                                           p.fix,
                                           "--boot-probe-expect-tk1-hoc-full-graphics",
                                           "--boot-probe-expect-tk1-hoc-release-app-capture"};
    // The offscreen video driver gives the program a window of its own. Where
    // a GPU driver loads, its libraries keep allocations until exit (and a
    // session-bus connection a buffer): they are the system's, so the
    // software renderer is asked for and a sanitizer build's leak checker
    // lets the bus buffer be.
    gktest::TempDir work;
    ASSERT_TRUE(gktest::write_file(work.file("lsan.supp"), "leak:libdbus-1.so\n"));
    const gktest::RunResult r =
        p.run(args, {"GLIMMERAK_TK1_PC34_SAVE_CORPUS=" + corpus.path(), "GLIMMERAK_TK1_ORIGINAL_SAVE_DIR=",
                     "SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0",
                     "DBUS_SESSION_BUS_ADDRESS=disabled:",
                     "LSAN_OPTIONS=print_suppressions=0:suppressions=" + work.file("lsan.supp")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("boot-probe expected TK1 HoC"), std::string::npos) << r.err;
    const std::string all = r.out + r.err;
    const size_t receipt = all.find("GLIMMERAK BOOT PROBE READY: gameId=tk1 ");
    ASSERT_NE(receipt, std::string::npos) << all;
    const std::string line = all.substr(receipt, all.find('\n', receipt) - receipt);
    for (const char *key : {"tk1HoCFullGraphicsReady", "tk1HoCCaptureProofPassed", "tk1HoCReleaseCaptureOwnershipReady",
                            "tk1HoCHostWindowCapture", "tk1HoCLaunchPathReady", "tk1HoCHoCAssetCapture",
                            "tk1CompleteSupportReady", "tk1CompleteSaveCorpusRoute"}) {
        EXPECT_EQ(value_of(line, key), "1") << key << ": " << line;
    }
    EXPECT_EQ(value_of(line, "tk1HoCRenderCommandCount"), "3") << line;
    EXPECT_EQ(value_of(line, "tk1UserSaveCorpusFirstPC34Path"), corpus.file("TKSAVE.DAT")) << line;

    // The same start under the dummy video driver has no window: the
    // capture is not owned and both expectations fail.
    const gktest::RunResult dummy = p.run(args, {"GLIMMERAK_TK1_PC34_SAVE_CORPUS=" + corpus.path(),
                                                 "GLIMMERAK_TK1_ORIGINAL_SAVE_DIR=", "SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(dummy.exit_code, 1) << dummy.err;
    EXPECT_NE(dummy.err.find("glimmerak: boot-probe expected TK1 HoC release-app host capture but got mac=1 "
                             "release=1 hostWindow=0 "),
              std::string::npos)
        << dummy.err;
}

// The test build reports the hall's presented-frame consumer receipt of the
// probe's last frame: the game view built it for every frame it drew. The
// fixture's map holds no champion mirror, so the frame carries no material
// and no hash (the synthetic edition's hall in front of a mirror is played
// in tests/e2e).
TEST(HocBootProbeProgram, TheLastHallFrameReportsItsPresentedFrameConsumer) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r =
        p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix},
              {"GLIMMERAK_TK1_PC34_SAVE_CORPUS=", "GLIMMERAK_TK1_ORIGINAL_SAVE_DIR=", "GLIMMERAK_TEST_REPORT_HOC_CONSUMER=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string key = "TESTBUILD HOC PRESENTED FRAME CONSUMER: valid=1 admitted=0 mirror=0 serial=";
    const size_t at = r.err.find(key);
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string rest = r.err.substr(at + key.size(), r.err.find('\n', at) - at - key.size());
    EXPECT_GT(std::atoi(rest.c_str()), 0) << rest;
    EXPECT_NE(rest.find(" hash=00000000"), std::string::npos) << rest;
    // Without the request nothing is reported.
    const gktest::RunResult quiet = p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix},
                                          {"GLIMMERAK_TK1_PC34_SAVE_CORPUS=", "GLIMMERAK_TK1_ORIGINAL_SAVE_DIR="});
    EXPECT_EQ(quiet.err.find("TESTBUILD HOC PRESENTED FRAME CONSUMER"), std::string::npos) << quiet.err;
}

}  // namespace
