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

// What the program wrote in the runtime probe's file at its end: whether
// a game runs and the party's facing there.
std::string probe_field(const std::string &json, const std::string &key) {
    const size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 4;
    return json.substr(from, json.find_first_of(",}\n", from) - from);
}

// The fixture's own home, settings and saves: a quick save made in one run
// is the resume card of the next.
class ResumeCardProgram : public ::testing::Test {
protected:
    gktest::RunResult run(const std::vector<std::string> &args, const std::string &script) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--data-dir", p_.fix, "--debug", "--duration", "-1", "--script", script});
        return p_.run(all, {"HOME=" + home_.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME", "GLIMMERAK_SKIP_INTRO=1",
                            "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + probe()});
    }
    std::string probe() const { return home_.file("probe.json"); }
    std::string probed() const {
        std::string json;
        gktest::read_file(probe(), &json);
        return json;
    }
    std::string quick_save() const { return home_.file(".local/share/Glimmerak/saves/tk1/glimmerak-tk1-tk1save.sav"); }
    gktest::FixtureProgram p_;
    gktest::TempDir home_;
};

// The rail's resume card continues the quick save a game wrote: the party
// faces where it faced (south, after one turn from the start's east), not
// the start's way. A save that does not load leaves no game behind: the
// launcher's message says which file and why, as standard error does.
TEST_F(ResumeCardProgram, TheResumeCardResumesTheQuickSaveAndNamesAFileItCannot) {
    ASSERT_TRUE(p_.ok);
    const gktest::RunResult saved = run({"--game", "tk1"}, "wait1,tr,wait1,key:f5,wait1");
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    ASSERT_TRUE(gktest::file_exists(quick_save())) << saved.err;
    EXPECT_EQ(probe_field(probed(), "direction"), "2");

    const gktest::RunResult resumed = run({}, "wait-scan-complete,left,enter,wait3");
    ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("RESUME: loaded save from " + quick_save()), std::string::npos) << resumed.err;
    EXPECT_EQ(resumed.err.find("DUNGEON LOAD FAILED"), std::string::npos) << resumed.err;
    const std::string json = probed();
    EXPECT_EQ(probe_field(json, "active"), "1") << json;
    EXPECT_EQ(probe_field(json, "direction"), "2") << json;

    // The same file with its body damaged: the card is still offered (its
    // envelope is whole), and choosing it names the file.
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(quick_save(), &bytes));
    for (size_t i = 200; i < 260 && i < bytes.size(); ++i) bytes[i] = (char)(bytes[i] ^ 0x5a);
    ASSERT_TRUE(gktest::write_file(quick_save(), bytes));
    const gktest::RunResult refused = run({}, "wait-scan-complete,left,enter,wait3,down");
    ASSERT_EQ(refused.exit_code, 0) << refused.err;
    EXPECT_NE(refused.err.find("glimmerak: resume failed: " + quick_save() + " could not be loaded: "),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(probe_field(probed(), "active"), "0");
    // The next key meets the message, not a game.
    EXPECT_NE(refused.err.find("glimmerak: menu-action input=down(2) view=2->2 "), std::string::npos) << refused.err;
}

// Back from a game started on the presentation cards, the launcher shows
// those cards again, the card that started it highlighted: the arrow moves
// on them (flow 1), not on the options list below.
TEST_F(ResumeCardProgram, BackFromAGameTheLauncherShowsThePageItWasStartedFrom) {
    ASSERT_TRUE(p_.ok);
    const gktest::RunResult r = run({}, "wait-scan-complete,enter,enter,enter,wait3,esc,wait1,enter,wait3,right");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const char *const in_order[] = {
        "glimmerak: menu-action input=accept(9) view=3->2 flow=1->2 card=0->0 ",
        "glimmerak: launch phase=game-handoff mode=menu game=tk1 ",
        "glimmerak: menu-action input=other(8) view=3->3 flow=1->1 card=0->1 ",
    };
    size_t at = 0;
    for (const char *line : in_order) {
        const size_t found = r.err.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.err;
        at = found;
    }
}

}  // namespace
