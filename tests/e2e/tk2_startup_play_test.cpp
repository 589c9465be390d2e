// Title C's start-up screens through the test build of the program in a
// real window (a virtual X display of the test's own), on the synthetic
// editions: the DOS edition plays its intro movie (a boot probe's first
// frame and the next: a probe has no wall clock, so which frame shows is
// fixed), the FM Towns disc and the Amiga installer open on their swoosh,
// the Macintosh CD on its intro movie (a boot probe's frame, for the same
// reason); once the DOS intro has played in a
// scripted run, its start menu stands, whose credits box shows the credits
// until a press in the skip box; the FM Towns and Amiga title animations
// end on their menu screen. Each presented frame is kept as a golden; each
// form's screens come from one run whose script marks where they are kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_resumable_save.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"

namespace {

// A click at a point of the 320 x 200 picture, in the window's points: the
// picture is shown 2.7 times its size, 48 points in from the left.
std::string click(int x, int y) {
    return "click:" + std::to_string(48 + (x * 27 + 13) / 10) + ":" +
           std::to_string((y * 27 + 13) / 10);
}

bool all_one_colour(const gktest::Image &image) {
    const size_t step = image.kind == gktest::Image::Kind::Rgba ? 4 : 1;
    for (size_t i = step; i + step <= image.pixels.size(); i += step) {
        for (size_t k = 0; k < step; ++k) {
            if (image.pixels[i + k] != image.pixels[k]) return false;
        }
    }
    return true;
}

TEST(Tk2StartupPlay, StartScreensInAWindow) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_tk2_dos_startup(dir.file("ed/dos")));
    ASSERT_TRUE(gktest::write_file(
        dir.file("catalogue.txt"),
        gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text()));
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();

    // One run per edition form, its script marked where each screen is
    // kept; a boot probe (its frames counted from 0) where the frame must
    // not depend on a wall clock, the program's own loop otherwise.
    struct Shot {
        const char *mark, *golden;
    };
    struct Run {
        const char *name;
        std::string folder;
        bool probe;
        std::string script;
        std::vector<Shot> shots;
    } runs[] = {
        // The intro's first picture is a run of its own: drawing the intro
        // before its first tick changes which frame that tick shows.
        {"DOS intro", dir.file("ed/dos"), true, "mark:intro-0", {{"intro-0", "tk2_startup/program-dos-intro-0"}}},
        {"DOS intro's next frame", dir.file("ed/dos"), true, "wait:1,mark:intro-1",
         {{"intro-1", "tk2_startup/program-dos-intro-1"}}},
        {"Macintosh intro movie, a boot probe's frame", dir.file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"), true,
         "mark:movie-0",
         {{"movie-0", "tk2_startup/program-mac-movie-0"}}},
        // Once the DOS intro has played: the start menu; its credits box
        // (rect 411), then a press in the skip box (rect 2) back to the
        // menu.
        {"DOS start menu",
         dir.file("ed/dos"),
         false,
         "wait-tk2-menu,wait0,mark:menu," + click(160, 168) + ",wait:2,mark:credits," + click(160, 100) +
             ",wait:2,mark:menu-again",
         {{"menu", "tk2_startup/program-dos-menu"},
          {"credits", "tk2_startup/program-dos-credits"},
          {"menu-again", "tk2_startup/program-dos-menu"}}},
        // The FM Towns disc opens on its swoosh, plays its title animation
        // (a frame of it 43 frames in) and puts up its menu screen.
        {"FM Towns disc",
         dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"),
         false,
         "wait0,mark:swoosh,wait:37,mark:title,wait-tk2-menu,wait0,mark:menu",
         {{"swoosh", "tk2_startup/program-fmtowns-swoosh"},
          {"title", "tk2_startup/program-fmtowns-title"},
          {"menu", "tk2_startup/program-fmtowns-menu"}}},
        {"Amiga installer",
         dir.file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"),
         false,
         "wait0,mark:swoosh,wait-tk2-menu,wait0,mark:menu",
         {{"swoosh", "tk2_startup/program-amiga-swoosh"}, {"menu", "tk2_startup/program-amiga-menu"}}},
    };
    std::map<std::string, gktest::Image> frames;  // "<run>/<mark>"
    for (const Run &c : runs) {
        SCOPED_TRACE(c.name);
        gktest::TempDir shots;
        // As the other window tests: no session bus to wait for, and the X
        // client libraries' own allocations left out of the leak check.
        const std::vector<std::string> env = {
            std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt"),
            "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots"),
            "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
            "DISPLAY=" + display.name(),
            "SDL_VIDEODRIVER=x11",
            "SDL_RENDER_DRIVER=software",
            "SDL_FRAMEBUFFER_ACCELERATION=0",
            "SDL_AUDIODRIVER=dummy",
            "DBUS_SESSION_BUS_ADDRESS=disabled:",
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
        std::vector<std::string> args = {"--game", "tk2", "--data-dir", c.folder, "--script", c.script};
        if (c.probe) {
            args.insert(args.end(), {"--boot-probe", "--boot-probe-frames", "0"});
        } else {
            args.insert(args.end(), {"--script-ticks", "--duration", "-1"});
        }
        const gktest::RunResult r = gktest::run_testbuild(args, env);
        const std::string all = r.out + r.err;
        ASSERT_EQ(r.exit_code, 0) << all;
        std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
        if (!c.probe) {
            // The loop's marks are pictures alone.
            marks.clear();
            for (const Shot &shot : c.shots) {
                gktest::ProbeMark m;
                m.name = shot.mark;
                const std::string path = gktest::text_after(r.err, "AUTOTEST SCREENSHOT " + m.name + ": ");
                m.has_frame = !path.empty() && gktest::read_bmp(path, &m.frame);
                marks.push_back(m);
            }
        }
        ASSERT_EQ(marks.size(), c.shots.size()) << all;
        for (size_t i = 0; i < c.shots.size(); ++i) {
            const gktest::ProbeMark &m = marks[i];
            SCOPED_TRACE(c.shots[i].mark);
            ASSERT_EQ(m.name, c.shots[i].mark);
            if (c.probe) {
                EXPECT_EQ(m.field("startupActive"), "1") << m.receipt;
            }
            ASSERT_TRUE(m.has_frame) << all;
            EXPECT_FALSE(all_one_colour(m.frame));
            EXPECT_TRUE(gktest::matches_golden(c.shots[i].golden, m.frame));
            frames[std::string(c.name) + "/" + m.name] = m.frame;
        }
    }
    ASSERT_EQ(frames.size(), 11u);
    const auto frame = [&frames](const std::string &key) { return frames[key].pixels; };
    // The intro moved on between the two DOS frames.
    EXPECT_NE(frame("DOS intro/intro-0"), frame("DOS intro's next frame/intro-1"));
    // The menu is a picture of its own, not the intro's last frame.
    EXPECT_NE(frame("DOS start menu/menu"), frame("DOS intro's next frame/intro-1"));
    // The credits are a picture of their own, and leaving them brings the
    // same menu back.
    EXPECT_NE(frame("DOS start menu/credits"), frame("DOS start menu/menu"));
    EXPECT_EQ(frame("DOS start menu/menu-again"), frame("DOS start menu/menu"));
    // The menu screens are not the swoosh they followed.
    EXPECT_NE(frame("FM Towns disc/menu"), frame("FM Towns disc/swoosh"));
    EXPECT_NE(frame("Amiga installer/menu"), frame("Amiga installer/swoosh"));
    // The FM Towns title is neither the swoosh before it nor the menu after.
    EXPECT_NE(frame("FM Towns disc/title"), frame("FM Towns disc/swoosh"));
    EXPECT_NE(frame("FM Towns disc/title"), frame("FM Towns disc/menu"));
}

// Esc asks before the way back on every start-up screen of every edition,
// through the keys a player presses (the Macintosh edition's own key table
// among them): the DOS intro, start menu and credits, the FM Towns and
// Amiga swooshes, title animation and menu screens, the Macintosh intro
// movie and the screen after it, and the start area of the editions whose
// party chooses its champion there (Shift+Esc asks there too). Each
// question is the same picture, "RETURN TO THE LAUNCHER?" with YES and NO;
// Esc again answers no and the start-up goes on where it was. The screen
// after the Macintosh movie says which key starts the game, and Enter
// while the DOS intro plays skips it to the start menu.
TEST(Tk2StartupPlay, EveryStartUpScreenAsksBeforeTheWayBack) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_tk2_dos_startup(dir.file("ed/dos")));
    ASSERT_TRUE(gktest::write_file(
        dir.file("catalogue.txt"),
        gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text()));
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    // Each screen a mark, then Esc (its question) and Esc again (back).
    const auto asks = [](const std::string &screen, const char *key = "key:escape") {
        return "mark:" + screen + "," + key + ",mark:" + screen + "-asks,key:escape,mark:" + screen + "-goes-on";
    };
    const struct Run {
        const char *name, *data;
        std::string script;
        std::vector<std::string> screens;     // each asks
        std::vector<std::string> animations;  // the receipt's at each screen, none: not checked
    } runs[] = {
        {"DOS folder", "ed/dos",
         asks("intro") + ",wait:20," + asks("menu") + "," + click(160, 168) + "," + asks("credits"),
         {"intro", "menu", "credits"},
         {}},
        {"DOS zip", "ed/Tarkaneth-II-Wendmoore_PC_EN.zip", asks("menu"), {"menu"}, {}},
        {"FM Towns disc", "ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip",
         asks("swoosh") + ",wait:37," + asks("title") + ",wait:400," + asks("menu") +
             ",click:tk2-new-game,wait:5," + asks("start-area") + "," + asks("start-area-shift", "key:shift+escape"),
         {"swoosh", "title", "menu", "start-area", "start-area-shift"},
         {"swoosh", "title", "none", "none", "none"}},
        {"Amiga installer", "ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip",
         asks("swoosh") + ",wait:400," + asks("menu"), {"swoosh", "menu"}, {"swoosh", "none"}},
        {"Macintosh CD", "ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip",
         asks("movie") + ",wait:100," + asks("after-movie") + ",key:return,wait:5," + asks("start-area") + "," +
             asks("start-area-shift", "key:shift+escape"),
         {"movie", "after-movie", "start-area", "start-area-shift"},
         {}},
    };
    gktest::Image question;
    for (const Run &run : runs) {
        SCOPED_TRACE(run.name);
        gktest::TempDir shots, home;
        const std::vector<std::string> env = {
            std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt"),
            "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots"), "HOME=" + home.path(),
            "DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
            "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy", "DBUS_SESSION_BUS_ADDRESS=disabled:",
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
        const gktest::RunResult r =
            gktest::run_testbuild({"--game", "tk2", "--data-dir", dir.file(run.data), "--boot-probe",
                                   "--boot-probe-frames", "0", "--debug", "--script", run.script},
                                  env);
        const std::string all = r.out + r.err;
        ASSERT_EQ(r.exit_code, 0) << all;
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
        ASSERT_EQ(marks.size(), 3 * run.screens.size()) << all;
        for (size_t i = 0; i < run.screens.size(); ++i) {
            const gktest::ProbeMark &screen = marks[3 * i], &asked = marks[3 * i + 1], &on = marks[3 * i + 2];
            SCOPED_TRACE(run.screens[i]);
            ASSERT_EQ(screen.name, run.screens[i]);
            for (const gktest::ProbeMark *m : {&screen, &asked, &on}) {
                EXPECT_EQ(m->field("startupActive"), "1") << m->name << ": " << m->receipt;
                ASSERT_TRUE(m->has_frame) << m->name;
                // The question holds the animation under it where it was.
                if (!run.animations.empty())
                    EXPECT_EQ(m->field("startupAnimation"), run.animations[i]) << m->name << ": " << m->receipt;
            }
            EXPECT_NE(asked.output.find("input=back result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CONFIRM\""),
                      std::string::npos)
                << asked.output;
            EXPECT_NE(on.output.find("input=back result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CANCELLED\""),
                      std::string::npos)
                << on.output;
            EXPECT_NE(asked.frame.pixels, screen.frame.pixels);
            EXPECT_NE(on.frame.pixels, asked.frame.pixels);
            // One question, the same picture over every screen.
            if (question.pixels.empty()) {
                question = asked.frame;
                EXPECT_TRUE(gktest::matches_golden("tk2_startup/program-leave-question", question));
            }
            EXPECT_EQ(asked.frame.pixels, question.pixels);
        }
        if (std::string(run.name) == "Macintosh CD") {
            // After the movie the screen waits for Enter, and says so.
            const gktest::ProbeMark &after = marks[3];
            EXPECT_EQ(after.field("startupAnimationActive"), "0") << after.receipt;
            EXPECT_FALSE(all_one_colour(after.frame));
            EXPECT_TRUE(gktest::matches_golden("tk2_startup/program-mac-after-movie", after.frame));
        }
    }
    // Enter while the intro plays skips it to the start menu the run above
    // came to.
    gktest::TempDir shots, home;
    const gktest::RunResult skip = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir.file("ed/dos"), "--boot-probe", "--boot-probe-frames", "0", "--debug",
         "--script", "mark:intro,key:return,mark:menu"},
        {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt"),
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots"), "HOME=" + home.path(), "DISPLAY=" + display.name(),
         "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0",
         "SDL_AUDIODRIVER=dummy", "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
    ASSERT_EQ(skip.exit_code, 0) << skip.err;
    const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(skip.err);
    ASSERT_EQ(marks.size(), 2u) << skip.err;
    ASSERT_TRUE(marks[0].has_frame && marks[1].has_frame);
    EXPECT_NE(marks[1].frame.pixels, marks[0].frame.pixels);
    EXPECT_EQ(marks[1].field("startupActive"), "1") << marks[1].receipt;
    EXPECT_TRUE(gktest::matches_golden("tk2_startup/program-dos-menu-after-the-skipped-intro", marks[1].frame));
}

// The credits stand over the start menu until the confirm key gives the
// menu back as it was: on the DOS menu, reached by its cursor, and on the
// FM Towns menu screen, reached by a click on the credits box. No other key
// reaches the menu under them: an arrow moves no hidden cursor, and the
// FM Towns confirm key starts no new game behind the credits.
TEST(Tk2StartupPlay, TheConfirmKeyLeavesTheCreditsForTheMenu) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_tk2_dos_startup(dir.file("ed/dos")));
    ASSERT_TRUE(gktest::write_file(
        dir.file("catalogue.txt"),
        gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text()));
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const struct Run {
        const char *name, *data;
        std::string script;  // marks "menu", "credits", "back"
    } runs[] = {
        {"DOS folder", "ed/dos", "key:return,key:down,mark:menu,key:return,mark:credits,key:up,key:return,mark:back"},
        {"FM Towns disc", "ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip",
         "wait:37,wait:400,mark:menu," + click(160, 168) + ",mark:credits,key:down,key:return,mark:back"},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(run.name);
        gktest::TempDir shots, home;
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", dir.file(run.data), "--boot-probe", "--boot-probe-frames", "0", "--debug",
             "--script", run.script},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt"),
             "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots"), "HOME=" + home.path(),
             "DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
             "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy", "DBUS_SESSION_BUS_ADDRESS=disabled:",
             "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
        ASSERT_EQ(marks.size(), 3u) << r.err;
        const gktest::ProbeMark &menu = marks[0], &credits = marks[1], &back = marks[2];
        for (const gktest::ProbeMark *m : {&menu, &credits, &back}) {
            ASSERT_TRUE(m->has_frame) << m->name;
            EXPECT_EQ(m->field("startupActive"), "1") << m->name << ": " << m->receipt;
        }
        EXPECT_NE(credits.frame.pixels, menu.frame.pixels) << "the credits are up";
        EXPECT_EQ(back.frame.pixels, menu.frame.pixels) << "the menu as it was";
    }
}

// The FM Towns disc's files copied loose and the disc's image, through the
// same tick-locked script: the files play the title animation as the image
// does (the stream and frame the receipt names, the same pictures), end on
// the same menu, and the new game's first recruit starts the same game.
// The files are named by their folder, which the launcher narrows to the
// DATA folder beneath the programs and animations.
TEST(Tk2StartupPlay, TheFmTownsDiscsFilesPlayLikeItsImage) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(
        gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string script =
        "wait:37,mark:title,wait:400,mark:menu,click:tk2-new-game,wait:5,mark:start-area,space,"
        "wait:2,mark:game";
    // What the runs are compared by; the data folder names each form's own.
    const char *const facts[] = {"phase",       "startupActive", "startupAnimation", "startupAnimationActive",
                                 "titleFrame",  "levelLoaded",   "map",              "party",
                                 "champions",   "runtimeTick",   "tk2FrameAccepted", "tk2RealAssets"};
    std::vector<gktest::ProbeMark> forms[2];
    const char *const folders[2] = {"ed/fmtowns", "ed/fmtowns-image"};
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(folders[f]);
        gktest::TempDir shots;
        const std::vector<std::string> env = {
            std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt"),
            "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots"),
            "DISPLAY=" + display.name(),
            "SDL_VIDEODRIVER=x11",
            "SDL_RENDER_DRIVER=software",
            "SDL_FRAMEBUFFER_ACCELERATION=0",
            "SDL_AUDIODRIVER=dummy",
            "DBUS_SESSION_BUS_ADDRESS=disabled:",
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", dir.file(folders[f]), "--boot-probe",
             "--boot-probe-frames", "0", "--script", script},
            env);
        const std::string all = r.out + r.err;
        ASSERT_EQ(r.exit_code, 0) << all;
        forms[f] = gktest::probe_marks(r.err);
        ASSERT_EQ(forms[f].size(), 4u) << all;
        for (const gktest::ProbeMark &m : forms[f]) {
            ASSERT_TRUE(m.has_frame) << m.name << "\n" << all;
        }
    }
    const std::vector<gktest::ProbeMark> &files = forms[0], &image = forms[1];
    // The title stream plays, 12 frames in, drawn.
    const gktest::ProbeMark &title = files[0];
    EXPECT_EQ(title.field("startupAnimation"), "title") << title.receipt;
    EXPECT_EQ(title.field("startupAnimationActive"), "1") << title.receipt;
    EXPECT_EQ(title.field("titleFrame"), "12") << title.receipt;
    EXPECT_FALSE(all_one_colour(title.frame));
    EXPECT_TRUE(gktest::matches_golden("tk2_startup/program-fmtowns-files-title", title.frame));
    // Its end leaves the menu standing; the new game opens on the start
    // area; the first recruit starts the game.
    EXPECT_EQ(files[1].field("startupAnimation"), "none") << files[1].receipt;
    EXPECT_EQ(files[1].field("startupActive"), "1") << files[1].receipt;
    EXPECT_NE(files[1].frame.pixels, title.frame.pixels);
    EXPECT_NE(files[2].frame.pixels, files[1].frame.pixels);
    EXPECT_EQ(files[3].field("phase"), "runtime") << files[3].receipt;
    EXPECT_EQ(files[3].field("levelLoaded"), "1") << files[3].receipt;
    EXPECT_EQ(files[3].field("tk2FrameAccepted"), "1") << files[3].receipt;
    // The image gives the same at every mark.
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        ASSERT_EQ(files[i].name, image[i].name);
        for (const char *key : facts) {
            EXPECT_EQ(files[i].field(key), image[i].field(key)) << key;
        }
        EXPECT_EQ(files[i].frame.pixels, image[i].frame.pixels);
    }
}

}  // namespace

// The new game started from the DOS edition, in a real window: the first
// frames of the running game are the dungeon drawn from the edition's own
// pictures, alike on two runs.
TEST(Tk2StartupPlay, TheNewGamesDungeonInAWindow) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(
        gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    std::vector<gktest::Image> frames;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        gktest::TempDir shots;
        const std::vector<std::string> env = {
            std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt"),
            "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots"),
            "DISPLAY=" + display.name(),
            "SDL_VIDEODRIVER=x11",
            "SDL_RENDER_DRIVER=software",
            "SDL_FRAMEBUFFER_ACCELERATION=0",
            "SDL_AUDIODRIVER=dummy",
            "DBUS_SESSION_BUS_ADDRESS=disabled:",
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
        const gktest::RunResult r =
            gktest::run_testbuild({"--game", "tk2", "--data-dir", dir.file("ed/dos"),
                                   "--boot-probe", "--script", "click:tk2-new-game,wait:20",
                                   "--boot-probe-expect-runtime", "--boot-probe-frames", "1"},
                                  env);
        const std::string all = r.out + r.err;
        ASSERT_EQ(r.exit_code, 0) << all;
        // Drawn whole from the edition's own pictures, nothing painted in
        // their place.
        EXPECT_EQ(gktest::boot_probe_field(all, "tk2FrameAccepted"), "1") << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "tk2RealAssets"), "1") << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "tk2NoCoreFallbacks"), "1") << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "tk2FallbackDraws"), "0") << all;
        const std::string shot = gktest::text_after(r.err, "AUTOTEST SCREENSHOT: ");
        gktest::Image frame;
        ASSERT_TRUE(!shot.empty() && gktest::read_bmp(shot, &frame)) << all;
        EXPECT_FALSE(all_one_colour(frame));
        frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].pixels, frames[1].pixels);
    EXPECT_TRUE(gktest::matches_golden("tk2_startup/program-dos-new-game-dungeon", frames[0]));
}

// The DOS start menu's resume button (rect 409) clicked through the
// program, with the save root naming a folder whose "WMSave.dat" the test
// wrote: the last session resumes at its square; a save the reader refuses
// leaves the start-up standing. Without the save root the save is read
// from "saves/tk2" beside the data folder, and with a save root that holds
// no save from the program's own per-user save folder, or else from the
// "tk2" folder in the player's downloads folder.
TEST(Tk2StartupPlay, TheResumeButtonResumesTheLastSession) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(
        gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    // The save's creature records follow the AI table the edition's
    // graphics load, as the program's will.
    const std::vector<uint8_t> &graphics = gktest::tk2_edition_files().dos_graphics;
    tk2_v1_boot_graphics_free(
        tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size()));
    const gktest::Tk2ResumableSave save;
    std::vector<uint8_t> good = save.file(), flipped = good;
    flipped[0] ^= 0x80;
    const std::string party =
        std::to_string(save.x) + "," + std::to_string(save.y) + "," + std::to_string(save.facing);
    enum Where { kSaveRoot, kBesideTheData, kUserFolder, kDownloads };
    const std::vector<std::string> resumes = {"--boot-probe-expect-runtime", "--boot-probe-expect-party", party};
    const struct {
        const char *name;
        const std::vector<uint8_t> &bytes;
        std::vector<std::string> expect;
        const char *active;
        Where where;
    } cases[] = {
        {"the written save", good, resumes, "0", kSaveRoot},
        {"a flipped header byte", flipped, {}, "1", kSaveRoot},
        {"beside the data folder", good, resumes, "0", kBesideTheData},
        {"in the per-user save folder", good, resumes, "0", kUserFolder},
        {"in the downloads folder", good, resumes, "0", kDownloads},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir saves, home;
        const std::string folder = c.where == kSaveRoot        ? saves.path()
                                   : c.where == kBesideTheData ? dir.file("ed/dos/saves/tk2")
                                   : c.where == kUserFolder    ? home.file(".local/share/Glimmerak/saves/tk2")
                                                               : home.file("Downloads/tk2");
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(gktest::write_file(folder + "/WMSave.dat", std::string(c.bytes.begin(), c.bytes.end())));
        // The probe's first frames play the intro out; the click is then
        // made on the menu's resume button.
        std::vector<std::string> args = {"--game",
                                         "tk2",
                                         "--data-dir",
                                         dir.file("ed/dos"),
                                         "--boot-probe",
                                         "--boot-probe-frames",
                                         "10",
                                         "--script",
                                         click(160, 144) + ",wait:20"};
        args.insert(args.end(), c.expect.begin(), c.expect.end());
        const gktest::RunResult r = gktest::run_testbuild(
            args, {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt"),
                   c.where == kBesideTheData ? std::string("GLIMMERAK_TK2_SAVE_ROOT")
                                             : "GLIMMERAK_TK2_SAVE_ROOT=" + saves.path(),
                   "HOME=" + home.path(), "XDG_DOWNLOAD_DIR", "XDG_DATA_HOME"});
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.exit_code, 0) << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "startupActive"), c.active) << all;
        std::filesystem::remove_all(dir.file("ed/dos/saves"));
    }
}
