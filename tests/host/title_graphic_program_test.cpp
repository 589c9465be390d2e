// The title drawn from the graphics file through the program: the test
// build started on the fixture folder, named by its catalogue as the PC 3.4
// multilanguage edition, whose start goes through the launch transaction
// (swoosh, title, entrance). A boot probe runs the start-up fast forward
// into the dungeon, capturing the title's frames and the closed entrance on
// the way; a quit after the title's first frame ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_game_view.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"

namespace {

using gktest::startup_capture_path;

// The fixture program with its edition renamed to the multilanguage one.
struct MultiProgram {
    gktest::FixtureProgram p;
    bool ok = false;
    MultiProgram() {
        std::string text;
        if (!p.ok || !gktest::read_file(p.catalogue, &text)) return;
        const std::string from = "edition tk1 pc34-en ";
        const size_t at = text.find(from);
        if (at == std::string::npos) return;
        text.replace(at, from.size(), "edition tk1 pc34-multi ");
        // The multilanguage edition is playable only with its swoosh beside it.
        const std::string swoosh = "swoosh of the multilanguage fixture";
        text += "digest tk1-pc34-multi-swoosh " + gktest::md5_hex(gktest::Bytes(swoosh.begin(), swoosh.end())) + "\n";
        ok = gktest::write_file(p.fix + "/SWOOSH", swoosh) && gktest::write_file(p.catalogue, text);
    }
};

TEST(TitleGraphicProgram, ABootProbePlaysTheTitleOnItsWayIntoTheDungeon) {
    MultiProgram m;
    ASSERT_TRUE(m.ok);
    const std::string shots = m.p.dir.file("captures");
    const gktest::RunResult r =
        m.p.run({"--boot-probe", "--game", "tk1", "--data-dir", m.p.fix, "--boot-probe-frames", "2", "--debug"},
                {"GLIMMERAK_TK1_STARTUP_CAPTURE_DIR=" + shots});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("glimmerak: startup-source-complete game=tk1 platform=pc phase=title-f0437 steps=23 "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("GLIMMERAK BOOT PROBE READY: gameId=tk1 "), std::string::npos) << r.err;
    // The full zoom of the edition's title picture, as the window showed it.
    const std::string path = startup_capture_path(r.err, "c001-zoom-full");
    ASSERT_FALSE(path.empty()) << r.err;
    gktest::Image image;
    ASSERT_TRUE(gktest::read_bmp(path, &image)) << path;
    EXPECT_TRUE(gktest::matches_golden("tk1_startup/synthetic-c001-zoom-full", image));
    // The entrance as it waits for the player: the edition's entrance
    // picture with both doors closed.
    const std::string closed = startup_capture_path(r.err, "c004-closed");
    ASSERT_FALSE(closed.empty()) << r.err;
    ASSERT_TRUE(gktest::read_bmp(closed, &image)) << closed;
    EXPECT_TRUE(gktest::matches_golden("tk1_startup/synthetic-c004-closed", image));
}

TEST(TitleGraphicProgram, AQuitDuringTheTitleEndsTheProgram) {
    MultiProgram m;
    ASSERT_TRUE(m.ok);
    const gktest::RunResult r =
        m.p.run({"--game", "tk1", "--data-dir", m.p.fix, "--debug", "--duration", "-1", "--script", "wait1"},
                {"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_TK1_TITLE_QUIT_AFTER_FRAME=1",
                 "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("AUTOTEST: TK1 C001 quit injected after first rendered frame\n"), std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(r.err.find("phase=title-f0437 steps=23"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("phase=entrance"), std::string::npos) << r.err;
}

TEST(TitleGraphicProgram, ReturnAtTheEntranceOpensTheDoorsIntoTheHall) {
    MultiProgram m;
    ASSERT_TRUE(m.ok);
    const gktest::RunResult r =
        m.p.run({"--game", "tk1", "--data-dir", m.p.fix, "--debug", "--duration", "-1", "--script", "wait1"},
                {"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_ENTRANCE_INPUT=key:return",
                 "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string &err = r.err;
    EXPECT_NE(err.find("phase=title-f0437 steps=23 "), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-input-source keyboard command=200"), std::string::npos) << err;
    // The PC doors, one timer tick a step.
    EXPECT_EQ(gktest::count_of(err, "glimmerak: startup-source-frame game=tk1 platform=pc phase=entrance-door frame="),
              31u)
        << err;
    EXPECT_NE(err.find("phase=entrance-door frame=31/31 "), std::string::npos) << err;
    EXPECT_NE(err.find("requested-wait-ms=55 "), std::string::npos) << err;
    EXPECT_EQ(err.find("entrance transition skipped"), std::string::npos) << err;
    EXPECT_EQ(err.find("RESUME:"), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-cost game=tk1 result=1 "), std::string::npos) << err;
}

}  // namespace
