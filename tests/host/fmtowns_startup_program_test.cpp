// Title A's FM Towns start through the program: the test build started on
// a synthetic FM Towns English edition (fmtowns_edition.h) plays the
// edition's own title card, then its entrance with the corridor drawn from
// the edition's layout pictures behind the doors, and a Return at the
// entrance opens the doors onto the dungeon. No run is cut by time: the
// start-up plays before the main loop, and a one-step script ends the
// program once the game is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fmtowns_edition.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/test_support.h"

namespace {

using gktest::startup_capture_path;
using gktest::count_of;

struct FmtownsProgram {
    explicit FmtownsProgram(gktest::FmtownsDungeon dungeon = gktest::FmtownsDungeon::Fixture)
        : ok(gktest::write_fmtowns_edition(edition, dungeon) &&
             gktest::write_file(catalogue, gktest::fmtowns_edition_catalogue_text(dungeon))) {}
    gktest::TempDir dir;
    std::string edition = dir.file("towns");
    std::string catalogue = dir.file("catalogue.txt");
    bool ok;
    gktest::RunResult run(const std::vector<std::string> &args, std::vector<std::string> env = {}) {
        env.push_back("GLIMMERAK_TEST_CATALOGUE=" + catalogue);
        return gktest::run_testbuild(args, env);
    }
};

TEST(FmtownsStartupProgram, TitleAndEntranceOpenOntoTheDungeon) {
    FmtownsProgram p;
    ASSERT_TRUE(p.ok);
    const std::string shots = p.dir.file("captures");
    const gktest::RunResult r =
        p.run({"--game", "tk1", "--data-dir", p.edition, "--debug", "--duration", "-1", "--script", "wait1"},
              {"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_ENTRANCE_INPUT=key:return",
               "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_TK1_STARTUP_CAPTURE_DIR=" + shots});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string &err = r.err;
    EXPECT_NE(err.find("glimmerak: startup-source-complete game=tk1 platform=fm-towns phase=title frames=20 "
                       "source-vblanks=21 master-hold-ms=1200 "),
              std::string::npos)
        << err;
    // The corridor comes whole from the edition's pictures: floor, ceiling
    // and the eight side walls, nothing missing.
    EXPECT_NE(err.find("[tk1-fmtowns-c255] edition=ETK language=en result=ok valid=1 aperture=(0,33 224x136) "
                       "requested=0x0000f43f loaded=0x0000f43f missing=0x00000000 "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("glimmerak: startup-input-source keyboard command=200"), std::string::npos) << err;
    EXPECT_EQ(count_of(err, "glimmerak: startup-source-frame game=tk1 platform=fm-towns phase=entrance-door frame="), 31u)
        << err;
    EXPECT_NE(err.find("phase=entrance-door frame=31/31 "), std::string::npos) << err;
    EXPECT_EQ(err.find("phase=entrance-door frame=1/31 interval-ms=0 requested-wait"), std::string::npos)
        << "the doors keep the edition's pace, not the PC's";
    EXPECT_EQ(err.find("entrance transition skipped"), std::string::npos) << err;
    EXPECT_EQ(err.find("startup-rejected"), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-cost game=tk1 result=1 "), std::string::npos) << err;
    EXPECT_NE(err.find("platform={iigs:0 fmtowns:1 "), std::string::npos) << err;

    // The first door step: the doors a little apart, the corridor between
    // them.
    const std::string path = startup_capture_path(err, "c004-door-step-1");
    ASSERT_FALSE(path.empty()) << err;
    gktest::Image image;
    ASSERT_TRUE(gktest::read_bmp(path, &image)) << path;
    EXPECT_TRUE(gktest::matches_golden("tk1_startup/fmtowns-c004-door-step-1", image));
}

// Recruiting on the FM Towns edition as on the PC one: in the hall, a
// click on the first mirror (picture point 111,81) or Enter before it
// offers BRAKKA, never the mirror's text as a plaque; resurrect
// (130,110) lets him join.
TEST(FmtownsStartupProgram, AHallMirrorOffersItsChampionWhoJoins) {
    FmtownsProgram p(gktest::FmtownsDungeon::Playable);
    ASSERT_TRUE(p.ok);
    const std::string to_the_mirror = "tr,up,sl,up,up,up,tl,up,tl";
    const struct {
        const char *input, *champions;
    } cases[] = {
        {"click:348:221", "1"},
        {"enter", "1"},
        {"click:348:221,click:399:297", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const gktest::RunResult r =
            p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.edition, "--boot-probe-frames",
                   "2", "--debug", "--script", to_the_mirror + "," + c.input},
                  {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(
            r.err.find("action=\"MIRROR\" outcome=\"RESURRECT OR REINCARNATE\" party=3,5 dir=0"),
            std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("READ TEXT"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("SOURCE DATA MISSING"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(std::string(" champions=") + c.champions + " "), std::string::npos)
            << r.err;
        if (std::string(c.input).find("399") != std::string::npos) {
            EXPECT_NE(r.err.find("action=\"MIRROR\" outcome=\"RESURRECTED\""), std::string::npos)
                << r.err;
            EXPECT_NE(r.err.find(" tk1HocCandidatePanel=0 "), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find(" tk1HocCandidatePanel=1 "), std::string::npos) << r.err;
        }
    }
}

// Once a champion has joined, the FM Towns HUD is the edition's own: the
// top row with the name, the health, stamina and mana bars and the hands,
// the rune panel, the action hand and the arrows. A click on the first rune
// enters it and a click on the action hand opens the action menu.
TEST(FmtownsStartupProgram, TheHudAfterRecruitingIsDrawnAndAnswers) {
    FmtownsProgram p(gktest::FmtownsDungeon::Playable);
    ASSERT_TRUE(p.ok);
    const std::string shots = p.dir.file("shots");
    const gktest::RunResult r =
        p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.edition, "--boot-probe-frames", "2", "--debug",
               "--script",
               "tr,up,sl,up,up,up,tl,up,tl,click:348:221,click:399:297,wait:4,click:709:148,wait:2,"
               "click:704:270,wait:2"},
              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(" champions=1 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("action=\"RUNE\" outcome=\"SYMBOL ENTERED\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("fmtowns-top-row-rejected"), std::string::npos) << r.err;
    const size_t at = r.err.find("AUTOTEST SCREENSHOT: ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const size_t from = at + std::string("AUTOTEST SCREENSHOT: ").size();
    const std::string path = r.err.substr(from, r.err.find('\n', from) - from);
    gktest::Image image;
    ASSERT_TRUE(gktest::read_bmp(path, &image)) << path;
    EXPECT_TRUE(gktest::matches_golden("tk1_startup/fmtowns-hud-after-recruiting", image));
}

// The fixture's group follows the recruited party to the plate and strikes
// from the square ahead (east): the view shows it there, from the
// library's own picture of the creature.
TEST(FmtownsStartupProgram, TheGroupThatStrikesFromAheadIsSeen) {
    FmtownsProgram p(gktest::FmtownsDungeon::Playable);
    ASSERT_TRUE(p.ok);
    const std::string shots = p.dir.file("shots");
    const gktest::RunResult r = p.run(
        {"--boot-probe", "--game", "tk1", "--data-dir", p.edition, "--boot-probe-frames", "2", "--debug", "--script",
         "tr,up,sl,up,up,up,tl,up,tl,click:348:221,click:399:297,tr,tr,click:348:221,click:561:297,click:402:351,"
         "click:429:351,click:348:378,click:348:324,click:604:408,tr,up,tr,up,up,up,up,tr,wait:30,mark:struck,"
         // The events of the wait are traced with the next input.
         "clear"},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(" party=2,1,1 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("type=champion-damaged"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("type=monster-attack"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" from=3,1 to=2,1"), std::string::npos) << r.err;
    const std::string path = gktest::text_after(r.err, "AUTOTEST SCREENSHOT struck: ");
    gktest::Image image;
    ASSERT_TRUE(gktest::read_bmp(path, &image)) << path;
    EXPECT_TRUE(gktest::matches_golden("tk1_startup/fmtowns-group-struck-from-ahead", image));
}

// Closing the window during the title card ends the program before the
// entrance.
TEST(FmtownsStartupProgram, AQuitDuringTheTitleEndsTheProgram) {
    FmtownsProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r =
        p.run({"--game", "tk1", "--data-dir", p.edition, "--debug", "--duration", "-1", "--script", "wait1"},
              {"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_TK1_TITLE_QUIT_AFTER_FRAME=1",
               "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("AUTOTEST: TK1 FM Towns title quit injected after first rendered frame\n"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(r.err.find("phase=title frames=20"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("tk1-fmtowns-c255"), std::string::npos) << r.err;
}

}  // namespace
