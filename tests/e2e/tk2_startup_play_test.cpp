// Title C's start-up screens through the test build of the program in a
// real window (a virtual X display of the test's own), on the synthetic
// editions: the DOS edition plays its intro movie (a boot probe's first
// frame and the next: a probe has no wall clock, so which frame shows is
// fixed), the FM Towns disc and the Amiga installer open on their swoosh,
// the Macintosh CD on its intro movie (a boot probe's frame, for the same
// reason); once the DOS intro has played in a
// scripted run, its start menu stands, whose credits box shows the credits
// until a press in the skip box; the FM Towns and Amiga title animations
// end on their menu screen. Each presented frame is kept as a golden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "play_probe.h"
#include "png_image.h"
#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "tk2_boot_media.h"
#include "tk2_resumable_save.h"
#include "tk2_synthetic_edition.h"
#include "tk2_v1_boot_launch.h"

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

    struct Case {
        const char *name;
        std::string folder;
        int probe_frames;  // a boot probe of that many frames; below 0 the program's frame after
                           // the script
        const char *golden;
        std::string script = "wait0";
    } cases[] = {
        {"DOS intro, first frame", dir.file("ed/dos"), 0, "tk2_startup/program-dos-intro-0"},
        {"DOS intro, next frame", dir.file("ed/dos"), 1, "tk2_startup/program-dos-intro-1"},
        {"FM Towns swoosh", dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), -1,
         "tk2_startup/program-fmtowns-swoosh"},
        {"Amiga swoosh", dir.file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), -1,
         "tk2_startup/program-amiga-swoosh"},
        {"Macintosh intro movie, a boot probe's frame",
         dir.file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"), 0,
         "tk2_startup/program-mac-movie-0"},
        {"DOS start menu after the intro", dir.file("ed/dos"), -1, "tk2_startup/program-dos-menu",
         "wait-tk2-menu,wait0"},
        // The menu's credits box (rect 411), then a press in the skip box
        // (rect 2) back to the menu.
        {"DOS credits from the menu", dir.file("ed/dos"), -1, "tk2_startup/program-dos-credits",
         "wait-tk2-menu," + click(160, 168) + ",wait:2"},
        {"DOS menu again after the credits", dir.file("ed/dos"), -1, "tk2_startup/program-dos-menu",
         "wait-tk2-menu," + click(160, 168) + ",wait:2," + click(160, 100) + ",wait:2"},
        // Once their title animation has played, the FM Towns disc and the
        // Amiga installer put up their menu screen.
        {"FM Towns menu screen", dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), -1,
         "tk2_startup/program-fmtowns-menu", "wait-tk2-menu,wait0"},
        {"Amiga menu screen", dir.file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), -1,
         "tk2_startup/program-amiga-menu", "wait-tk2-menu,wait0"},
        // Between the two, once the swoosh has played: the FM Towns title
        // animation's frames.
        {"FM Towns title animation", dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), -1,
         "tk2_startup/program-fmtowns-title", "wait:40"},
    };
    std::vector<gktest::Image> frames;
    for (const Case &c : cases) {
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
            "SDL_AUDIODRIVER=dummy",
            "DBUS_SESSION_BUS_ADDRESS=disabled:",
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
        std::vector<std::string> args = {"--game", "tk2", "--data-dir", c.folder};
        const bool probe = c.probe_frames >= 0;
        if (probe) {
            args.insert(args.end(),
                        {"--boot-probe", "--boot-probe-frames", std::to_string(c.probe_frames)});
        } else {
            args.insert(args.end(), {"--script-ticks", "--duration", "-1", "--script", c.script});
        }
        const gktest::RunResult r = gktest::run_testbuild(args, env);
        const std::string all = r.out + r.err;
        ASSERT_EQ(r.exit_code, 0) << all;
        if (probe) EXPECT_EQ(gktest::boot_probe_field(all, "startupActive"), "1") << all;
        const std::string shot = gktest::text_after(r.err, "AUTOTEST SCREENSHOT: ");
        gktest::Image frame;
        ASSERT_TRUE(!shot.empty() && gktest::read_bmp(shot, &frame)) << all;
        EXPECT_FALSE(all_one_colour(frame));
        EXPECT_TRUE(gktest::matches_golden(c.golden, frame));
        frames.push_back(frame);
    }
    // The intro moved on between the two DOS frames.
    ASSERT_EQ(frames.size(), 11u);
    EXPECT_NE(frames[0].pixels, frames[1].pixels);
    // The menu is a picture of its own, not the intro's last frame.
    EXPECT_NE(frames[5].pixels, frames[1].pixels);
    // The credits are a picture of their own, and leaving them brings the
    // same menu back.
    EXPECT_NE(frames[6].pixels, frames[5].pixels);
    EXPECT_EQ(frames[7].pixels, frames[5].pixels);
    // The menu screens are not the swoosh they followed.
    EXPECT_NE(frames[8].pixels, frames[2].pixels);
    EXPECT_NE(frames[9].pixels, frames[3].pixels);
    // The FM Towns title is neither the swoosh before it nor the menu after.
    EXPECT_NE(frames[10].pixels, frames[2].pixels);
    EXPECT_NE(frames[10].pixels, frames[8].pixels);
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
// leaves the start-up standing.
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
    const struct {
        const char *name;
        const std::vector<uint8_t> &bytes;
        std::vector<std::string> expect;
        const char *active;
    } cases[] = {
        {"the written save",
         good,
         {"--boot-probe-expect-runtime", "--boot-probe-expect-party", party},
         "0"},
        {"a flipped header byte", flipped, {}, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir saves;
        ASSERT_TRUE(gktest::write_file(saves.file("WMSave.dat"),
                                       std::string(c.bytes.begin(), c.bytes.end())));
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
                   "GLIMMERAK_TK2_SAVE_ROOT=" + saves.path()});
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.exit_code, 0) << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "startupActive"), c.active) << all;
    }
}
