// A title A game started from the command line (--game tk1) on the
// fixture, as a player meets it: the start-menu question answered with
// YES opens the launcher, and the game speed of the settings file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_game_view.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"

namespace {

// Esc asks "RETURN TO START MENU?"; Enter answers YES. The run goes on in
// the launcher (the game view shut down) until the script is spent, rather
// than ending with the game.
TEST(DirectLaunchProgram, YesToTheStartMenuQuestionOpensTheLauncher) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    gktest::TempDir out;
    const std::string probe = out.file("probe.json");
    const gktest::RunResult r =
        p.run({"--game", "tk1", "--data-dir", p.fix, "--debug", "--duration", "-1", "--script",
               "wait1,esc,wait1,enter,wait2,down,wait2"},
              {"GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + probe});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("glimmerak: direct game ended; opening the start menu as asked\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("exiting instead of opening the start menu"), std::string::npos) << r.err;
    std::string json;
    ASSERT_TRUE(gktest::read_file(probe, &json)) << r.err;
    EXPECT_NE(json.find(", \"active\": 0, \"startupActive\""), std::string::npos) << json;

    // NO keeps the game running.
    const gktest::RunResult no =
        p.run({"--game", "tk1", "--data-dir", p.fix, "--debug", "--duration", "-1", "--script",
               "wait1,esc,wait1,esc,wait2"},
              {"GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + probe});
    EXPECT_EQ(no.exit_code, 0) << no.err;
    EXPECT_EQ(no.err.find("direct game ended"), std::string::npos) << no.err;
    ASSERT_TRUE(gktest::read_file(probe, &json));
    EXPECT_NE(json.find(", \"active\": 1, \"startupActive\""), std::string::npos) << json;
}

// The game speed stored in the settings file is the one the game starts
// at (the --debug trace says it as the game is handed over); a value the
// settings do not allow starts at 100 %.
TEST(DirectLaunchProgram, TheStoredGameSpeedHoldsAtLaunch) {
    const struct {
        int stored, started;
    } cases[] = {{150, 150}, {200, 200}, {50, 50}, {100, 100}, {120, 100}};
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        gktest::TempDir dir;
        const std::string settings = dir.file("startup-menu.toml");
        ASSERT_TRUE(gktest::write_file(settings, "game_speed_multiplier = " + std::to_string(c.stored) + "\n"));
        const gktest::RunResult r =
            p.run({"--game", "tk1", "--data-dir", p.fix, "--debug", "--duration", "-1", "--script", "wait1"},
                  {"GLIMMERAK_CONFIG_PATH=" + settings, "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("glimmerak: game-speed phase=game-handoff game=tk1 percent=" + std::to_string(c.started) +
                             "\n"),
                  std::string::npos)
            << r.err;
    }
}

// The synthetic edition started with --game plays its whole start-up as a
// player sees it: the logo, the title animation (which the start-up
// accepts by the digests its catalogue gives), then the selector: the
// entrance, closed until Return, and its doors opening onto the dungeon,
// before the game. The selector's closed and open pictures are goldens.
TEST(DirectLaunchProgram, TheSyntheticEditionPlaysTheLogoTheTitleAndTheEntrance) {
    gktest::TempDir dir;
    const std::string edition = dir.file("tk1"), catalogue = dir.file("catalogue.txt"), shots = dir.file("shots");
    ASSERT_TRUE(gktest::write_synthetic_edition(edition) && gktest::write_synthetic_playable_catalogue(catalogue));
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk1", "--data-dir", edition, "--debug", "--duration", "-1", "--script", "wait1"},
        {"GLIMMERAK_TEST_CATALOGUE=" + catalogue, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
         "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_SELECTOR_INPUT=key:return",
         "GLIMMERAK_TK1_STARTUP_CAPTURE_DIR=" + shots});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("reason=fingerprint-mismatch"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("phase=selector reason=missing-or-unverified-source-media"), std::string::npos) << r.err;
    const char *const in_order[] = {
        "glimmerak: startup-source-complete game=tk1 phase=swsh-intro ",
        "glimmerak: startup-source-ready game=tk1 platform=pc34 phase=anim-title bytes=12002\n",
        "glimmerak: startup-source-complete game=tk1 platform=pc34 phase=anim-title frames=53 ",
        // A scripted run does not wait at the selector: its door opens at once.
        "glimmerak: startup-source-complete game=tk1 platform=pc34 phase=selector ",
        "glimmerak: launch phase=game-handoff mode=direct game=tk1 ",
    };
    size_t at = 0;
    for (const char *line : in_order) {
        const size_t found = r.err.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.err;
        at = found;
    }
    // The right door is 127 pixels wide: 32 frames of 4 pixels.
    EXPECT_NE(r.err.find(" right-door=127x161 selector-view=224x136 frames=32 "), std::string::npos) << r.err;
    for (const char *name : {"i34e-selector-closed", "i34e-selector-door-open"}) {
        const std::string key = std::string("TK1 STARTUP PRESENTED CAPTURE: ") + name + " ";
        const size_t line = r.err.find(key);
        ASSERT_NE(line, std::string::npos) << r.err;
        const std::string path = r.err.substr(line + key.size(), r.err.find('\n', line) - line - key.size());
        gktest::Image shot;
        ASSERT_TRUE(gktest::read_bmp(path, &shot)) << path;
        EXPECT_TRUE(gktest::matches_golden(std::string("tk1_startup/synthetic-") + name, shot)) << name;
    }
}

}  // namespace
