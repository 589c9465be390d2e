// Title D started from the launcher's title D card through the test build,
// without --game: the scan finds the synthetic disc verified, choosing the
// card launches it from the menu, and the title screen it opens takes the
// first key into the stage select as a start with --game does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "support/veskar_bram_builder.h"
#include "support/veskar_disc_builder.h"

namespace vk = gktest::veskar;

namespace {

// Whether `lines` appear in `err` in that order.
::testing::AssertionResult in_order(const std::string &err, const std::vector<std::string> &lines) {
    size_t at = 0;
    for (const std::string &line : lines) {
        const size_t found = err.find(line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure()
                   << "missing in order: " << line << "\n" << err.substr(err.size() > 6000 ? err.size() - 6000 : 0);
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

// The lines of `err` that begin with `prefix`.
std::vector<std::string> lines_starting(const std::string &err, const std::string &prefix) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = err.find(prefix, at)) != std::string::npos) {
        const size_t end = err.find('\n', at);
        out.push_back(err.substr(at, end - at));
        at = end;
    }
    return out;
}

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

// Started with --game, Esc, X or a right click on the title screens (each
// asking first), or Esc in the dungeon, once its question is answered, is
// the player asking for the launcher: it opens (and takes keys) instead of
// the run ending. The same on every disc.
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
        // The pad's button II on the start-up screens, as a right click
        // and as X: the same question as Esc.
        {"a right click on the title screen", "rightdown:480:270,rightup:480:270,wait:2,enter,wait5,down"},
        {"X on the stage select", "enter,key:x,wait:2,enter,wait5,down"},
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
        // On the title and the stage select every way out asks before the
        // launcher, as the dungeon does.
        if (std::string(c.where) != "the dungeon")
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
             "wait-scan-complete,down,right,right,enter,up,up,up,enter,enter,wait5,enter,enter"},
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

// The US and the Japanese disc in one collection: the title D card opens a
// page of the two editions, as the platform page shows the other titles'
// platforms; the one chosen starts, from its own folder and sheet, and the
// card opens on it the next time. Esc on the page leaves it for the home
// page.
TEST(VeskarLauncher, TwoDiscsFoundAreChosenOnTheEditionPage) {
    gktest::TempDir dir, shots;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("media/us")));
    ASSERT_TRUE(vk::write_jp(dir.file("media/jp")));
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    // The program runs in a folder holding the platform pictures, which it
    // finds there as beside an installed program.
    std::string atlas;
    std::filesystem::create_directories(dir.file("work/assets/cards/platforms"));
    ASSERT_TRUE(gktest::read_file(std::string(GK_SOURCE_DIR) + "/assets/cards/platforms/platforms.ppm", &atlas));
    ASSERT_TRUE(gktest::write_file(dir.file("work/assets/cards/platforms/platforms.ppm"), atlas));
    // Card, the page, right onto the Japanese disc, its title; back to the
    // launcher (Esc and the question's yes), which opens on the page the
    // game was started from, the Japanese disc marked; left and the US
    // disc; back again, and Esc leaves the page.
    const gktest::RunResult r = gktest::run_program(
        {"sh", "-c", "cd \"$0\" && exec \"$@\"", dir.file("work"), GK_TESTBUILD_EXE_PATH, "--data-dir",
         dir.file("media"), "--debug", "--script-ticks", "--duration", "-1", "--script",
         "wait-scan-complete,down,right,enter,wait3,mark:editions,key:right,wait2,mark:japanese,enter,wait10,"
         "esc,enter,wait5,mark:again,key:left,enter,wait10,esc,enter,wait5,esc,wait3,mark:home"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue"), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
         "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + shots.path()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string jp = dir.file("media/jp/") + "Veskariad (Japan) (Track 02).bin";
    const std::string us = dir.file("media/us/") + "Veskariad (US) (Track 02).bin";
    EXPECT_TRUE(in_order(r.err, {
                                    "glimmerak: menu-action input=accept(9) view=0->3 flow=0->0 card=0->0 entry=-1->4 "
                                    "game=veskar available=1 launch=0",
                                    "glimmerak: menu-action input=right(4) view=3->3 flow=0->0 card=0->1 ",
                                    "glimmerak: launch phase=game-handoff mode=menu game=veskar platform=PC Engine "
                                    "edition=pce-jp source=" + jp,
                                    "action=\"RETURN\" outcome=\"BACK TO LAUNCHER\"",
                                    "glimmerak: menu-action input=left(3) view=3->3 flow=0->0 card=1->0 ",
                                    "glimmerak: launch phase=game-handoff mode=menu game=veskar platform=PC Engine "
                                    "edition=pce-en source=" + us,
                                    "glimmerak: menu-action input=back(10) view=3->0 ",
                                }));
    EXPECT_EQ(r.err.find("launch of veskar failed"), std::string::npos) << r.err;
    const std::vector<gktest::PresentedMark> marks = gktest::presented_marks(r.err);
    ASSERT_EQ(marks.size(), 4u) << r.err;
    for (const gktest::PresentedMark &m : marks) ASSERT_TRUE(m.has_picture) << m.name;
    // The page above its foot, which names the test's own folder.
    const auto page = [](const gktest::Image &picture) {
        gktest::Image half = gktest::half_size(picture);
        half.height = 460;
        half.pixels.resize((size_t)half.width * half.height * 4);
        return half;
    };
    // The backdrop's slow animation moves with the frames the scan took:
    // a few steps of a channel, where the cards differ by far more.
    gktest::GoldenOptions options = gktest::golden_options();
    options.tolerance.channel = 8;
    // The right torch's flicker beside the cards, 39 x 40 pixels here, moves
    // further with the frame; a card drawn otherwise differs in thousands.
    options.tolerance.pixels = 39 * 40;
    EXPECT_TRUE(gktest::matches_golden("e2e/veskar-launcher-editions", page(marks[1].picture), options));
    // Back from the game, the page stands as the player left it.
    EXPECT_TRUE(gktest::matches_golden("e2e/veskar-launcher-editions-again", page(marks[2].picture), options));
    EXPECT_FALSE(marks[0].picture.pixels == marks[1].picture.pixels) << "the mark moved to the Japanese disc";
}

// A run given a title's folder rescans that folder on the way back to the
// launcher, and nothing above it: not a zip of the same disc beside it,
// not another disc, and not the joined image of a split set that the
// program keeps in its own cache; the card then starts the disc of the
// folder the player named. The launcher given that folder does the same.
TEST(VeskarLauncher, TheFolderThePlayerNamedIsTheOneScanned) {
    gktest::TempDir dir, home;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("media/veskar")));
    ASSERT_TRUE(vk::write_us_zip(dir.file("media/aaa/veskar.zip")));
    ASSERT_TRUE(vk::write_us_split(dir.file("media/split")));
    ASSERT_TRUE(vk::write_jp(dir.file("media/jp")));
    ASSERT_TRUE(gktest::write_file(dir.file("veskar.catalogue"), vk::catalogue_text()));
    const std::vector<std::string> env = {"HOME=" + home.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                          "GLIMMERAK_TEST_CATALOGUE=" + dir.file("veskar.catalogue"),
                                          "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                          "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"};
    const std::string named = dir.file("media/veskar");
    const std::string disc = named + "/Veskariad (US) (Track 02).bin";
    // The split set's joined image is made in the cache the first time the
    // scan meets it: a first run over the whole collection does.
    const gktest::RunResult whole =
        gktest::run_testbuild({"--scan-data", "--data-dir", dir.file("media")}, env);
    ASSERT_EQ(whole.exit_code, 0) << whole.err;

    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "veskar", "--data-dir", named, "--debug", "--script-ticks", "--duration", "-1", "--script",
         "esc,enter,wait5,enter,wait10"},
        env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(in_order(r.err, {"glimmerak: launch phase=game-handoff mode=direct game=veskar platform=PC Engine "
                                 "edition=pce-en source=" + disc,
                                 "glimmerak: return-menu rescan-complete data=" + named + "\n",
                                 "glimmerak: launch phase=game-handoff mode=menu game=veskar platform=PC Engine "
                                 "edition=pce-en source=" + disc}));
    EXPECT_EQ(lines_starting(r.err, "glimmerak: return-menu rescan-version "),
              (std::vector<std::string>{"glimmerak: return-menu rescan-version game=veskar platform=PC Engine "
                                        "edition=pce-en matched=1 source=" + disc}));

    const gktest::RunResult launcher = gktest::run_testbuild(
        {"--data-dir", named, "--debug", "--script-ticks", "--duration", "-1", "--script",
         "wait-scan-complete,down,right,enter,wait10"},
        env);
    ASSERT_EQ(launcher.exit_code, 0) << launcher.err;
    EXPECT_TRUE(in_order(launcher.err, {"glimmerak: launch phase=game-handoff mode=menu game=veskar platform=PC "
                                        "Engine edition=pce-en source=" + disc}));
    EXPECT_EQ(launcher.err.find(".glimmerak/cache"), std::string::npos) << launcher.err;
}

}  // namespace
