// Title D started from the launcher's title D card through the test build,
// without --game: the scan finds the synthetic disc verified, choosing the
// card launches it from the menu, and the title screen it opens takes the
// first key into the stage select as a start with --game does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/veskar_bram_builder.h"
#include "support/veskar_disc_builder.h"

namespace vk = gktest::veskar;

namespace {

TEST(VeskarLauncher, TheCardStartsTheTitleScreen) {
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    // The launcher's grid shows the titles A, B, C over E, D: down and
    // right reach title D's card, and the accept on it launches at once.
    const gktest::RunResult r = gktest::run_testbuild(
        {"--data-dir", dir.file("us"), "--debug", "--script-ticks", "--duration", "-1", "--script",
         "wait-scan-complete,down,right,enter,enter,wait10"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue"), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
         "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> in_order = {
        "glimmerak: scan complete ",
        "veskar:yes",
        "glimmerak: menu-action input=accept(9) view=0->2 flow=0->2 card=0->0 entry=-1->4 game=veskar available=1 "
        "launch=1",
        "glimmerak: launch intent game=veskar version=0 verified=1",
        "glimmerak: launch phase=game-handoff mode=menu game=veskar platform=PC Engine edition=pce-en ",
        "glimmerak: game-action game=veskar tick=0 input=accept result=1 action=\"STARTUP\" outcome=\"STAGE SELECT\"",
    };
    size_t at = 0;
    for (const std::string &line : in_order) {
        const size_t found = r.err.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.err.substr(r.err.size() > 6000 ? r.err.size() - 6000 : 0);
        at = found + line.size();
    }
    EXPECT_EQ(r.err.find("veskar start failed"), std::string::npos);
}

// Started with --game, Esc on the title screens (or in the dungeon, once
// its question is answered) is the player asking for the launcher: it opens
// (and takes keys) instead of the run ending. The same on every disc.
TEST(VeskarLauncher, EscAfterGameOpensTheLauncher) {
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    ASSERT_TRUE(vk::write_us_iso(dir.file("iso")));
    ASSERT_TRUE(vk::write_jp(dir.file("jp")));
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    const struct {
        const char *where;
        const char *script;
    } places[] = {
        {"the title screen", "esc,enter,wait5,down"},
        // Stage 1, three mirrors by keys, the forcefield, a step, back.
        {"the dungeon", "enter,enter,enter,down,enter,down,enter,up,up,up,enter,up,key:x,key:ctrl+s,esc,enter,wait5,down"},
    };
    struct Case {
        const char *disc, *where, *script;
    };
    std::vector<Case> cases;
    for (const char *disc : {"us", "iso", "jp"})
        for (const auto &p : places) cases.push_back({disc, p.where, p.script});
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.disc) + ", " + c.where);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "veskar", "--data-dir", dir.file(c.disc), "--debug", "--script-ticks", "--duration", "-1",
             "--script", c.script},
            {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue"), "SDL_VIDEODRIVER=dummy",
             "SDL_AUDIODRIVER=dummy", "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        std::vector<std::string> in_order = {
            "action=\"RETURN\" outcome=\"BACK TO LAUNCHER\"",
            "glimmerak: direct game ended; opening the start menu as asked",
            "glimmerak: menu-action input=down(2)",
        };
        // On the title Esc asks before the launcher, as in the dungeon.
        if (std::string(c.where) == "the title screen")
            in_order.insert(in_order.begin(), "action=\"RETURN\" outcome=\"CONFIRM\"");
        // In the dungeon X and Ctrl+S do nothing and Esc asks first: the
        // question is the next thing traced after the last step.
        if (std::string(c.where) == "the dungeon") {
            const size_t asked = r.err.find("action=\"RETURN\" outcome=\"UNSAVED\"");
            ASSERT_NE(asked, std::string::npos) << r.err;
            const size_t before = r.err.rfind("game-action game=veskar", r.err.rfind('\n', asked));
            ASSERT_NE(before, std::string::npos);
            EXPECT_NE(r.err.substr(before, r.err.find('\n', before) - before).find("input=forward "),
                      std::string::npos)
                << r.err.substr(before, asked - before);
            in_order.insert(in_order.begin(), "action=\"RETURN\" outcome=\"UNSAVED\"");
        }
        size_t at = 0;
        for (const std::string &line : in_order) {
            const size_t found = r.err.find(line, at);
            ASSERT_NE(found, std::string::npos)
                << line << "\n" << r.err.substr(r.err.size() > 6000 ? r.err.size() - 6000 : 0);
            at = found + line.size();
        }
    }
}

// Back on the launcher after a game, the card starts the disc again at the
// first accept: the rescan on the way back leaves a ready campaign whose
// own media path the card's launch asks about.
TEST(VeskarLauncher, TheCardStartsTheDiscAgainAfterTheWayBack) {
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    // Card, title, back to the launcher's card list (Esc and the question's
    // yes), the card again, the title's accept.
    const gktest::RunResult r = gktest::run_testbuild(
        {"--data-dir", dir.file("us"), "--debug", "--script-ticks", "--duration", "-1", "--script",
         "wait-scan-complete,down,right,enter,wait5,esc,enter,wait5,enter,wait5,enter,wait5"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue"), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
         "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> in_order = {
        "glimmerak: launch intent game=veskar version=0 verified=1",
        "action=\"RETURN\" outcome=\"BACK TO LAUNCHER\"",
        "glimmerak: launch intent game=veskar version=0 verified=1",
        "action=\"STARTUP\" outcome=\"STAGE SELECT\"",
    };
    size_t at = 0;
    for (const std::string &line : in_order) {
        const size_t found = r.err.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.err.substr(r.err.size() > 6000 ? r.err.size() - 6000 : 0);
        at = found + line.size();
    }
}

// The managed save a player makes (Continue from the player's Backup RAM
// image, F5 at the stage select) is listed in the launcher's save browser
// (settings, the last card; its game tab's third row) as title D's, and
// choosing it starts the disc verified, whose stage select opens on its
// continue row: Enter on the title and Enter again continue it.
// The same on every disc, each in a home of its own; the launch names the
// catalogue's edition row the scan matched and hands that edition over.
TEST(VeskarLauncher, TheManagedSaveIsListedInTheSaveBrowser) {
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    ASSERT_TRUE(vk::write_us_iso(dir.file("iso")));
    ASSERT_TRUE(vk::write_jp(dir.file("jp")));
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    const std::vector<uint8_t> image = gktest::veskar_bram_image({0x01, 0});
    ASSERT_TRUE(gktest::write_file(dir.file("template.bram"), std::string(image.begin(), image.end())));
    const struct {
        const char *disc, *version, *edition;
    } discs[] = {
        {"us", "0", "pce-en"},
        {"iso", "3", "pce-en-iso"},
        {"jp", "2", "pce-jp"},
    };
    for (const auto &d : discs) {
        const char *disc = d.disc;
        SCOPED_TRACE(disc);
        gktest::TempDir home;
        const std::vector<std::string> env = {"HOME=" + home.path(),
                                              "XDG_DATA_HOME",
                                              "XDG_CONFIG_HOME",
                                              "GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue"),
                                              "SDL_VIDEODRIVER=dummy",
                                              "SDL_AUDIODRIVER=dummy",
                                              "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"};
        const gktest::RunResult saved = gktest::run_testbuild(
            {"--game", "veskar", "--data-dir", dir.file(disc), "--boot-probe", "--debug", "--script-ticks", "--save",
             dir.file("template.bram"), "--script", "enter,enter,key:f5"},
            env);
        ASSERT_EQ(saved.exit_code, 0) << saved.err;
        ASSERT_NE(saved.err.find("action=\"SAVE\" outcome=\"GAME SAVED\""), std::string::npos) << saved.err;

        const gktest::RunResult r = gktest::run_testbuild(
            {"--data-dir", dir.file(disc), "--debug", "--script-ticks", "--duration", "-1", "--script",
             "wait-scan-complete,down,right,right,enter,key:right,down,down,enter,enter,wait5,enter,enter"},
            env);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::vector<std::string> in_order = {
            // The save browser opens, and its first (only) row is title D's.
            "glimmerak: menu-action input=accept(9) view=1->11 ",
            "glimmerak: menu-action input=accept(9) view=11->2 flow=0->0 card=0->0 entry=-1->4 game=veskar "
            "available=1 launch=1",
            std::string("glimmerak: launch intent game=veskar version=") + d.version + " verified=1",
            std::string("glimmerak: launch phase=game-handoff mode=menu game=veskar platform=PC Engine edition=") +
                d.edition + " ",
            "action=\"STARTUP\" outcome=\"STAGE SELECT\"",
            "action=\"STARTUP\" outcome=\"CONTINUE LOADED\"",
        };
        size_t at = 0;
        for (const std::string &line : in_order) {
            const size_t found = r.err.find(line, at);
            ASSERT_NE(found, std::string::npos)
                << line << "\n" << r.err.substr(r.err.size() > 6000 ? r.err.size() - 6000 : 0);
            at = found + line.size();
        }
        EXPECT_EQ(r.err.find("veskar start failed"), std::string::npos);
    }
}

}  // namespace
