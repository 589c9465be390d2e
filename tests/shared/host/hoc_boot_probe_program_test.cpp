// The hall-of-champions boot expectations through the program: a direct
// boot probe of the fixture has presented its frame, but complete support
// needs the hall's proof chain (and a configured save corpus), so the probe
// fails with the summary's line; the receipt line carries the summary.
#include <gtest/gtest.h>

#include <string>

#include "fixture_game_view.h"
#include "test_support.h"

namespace {

TEST(HocBootProbeProgram, FullGraphicsExpectationFailsWithTheSummaryLine) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r =
        p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--boot-probe-expect-tk1-hoc-full-graphics"},
              {"GLIMMERAK_TK1_PC34_SAVE_CORPUS=", "GLIMMERAK_TK1_ORIGINAL_SAVE_DIR="});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::string expected = "glimmerak: boot-probe expected TK1 HoC complete support but got complete=0 source=0 ";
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

}  // namespace
