// Title A's Apple IIGS start through the program: the test build started
// on a made 2.1 installation (its files named in the test catalogue) plays
// the title zoom, then the entrance with the corridor behind the closed
// doors; the headless run enters by itself, the doors open and the game
// starts. A one-step script ends the program once the game is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/iigs_installation_builder.h"
#include "support/png_image.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"

namespace {

using gktest::startup_capture_path;
using gktest::count_of;

using Bytes = std::vector<uint8_t>;

// One colour above row `split`, another below.
Bytes picture(uint16_t w, uint16_t h, uint16_t split, uint8_t above, uint8_t below) {
    Bytes p = {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8)};
    for (const auto &[pixels, colour] : {std::pair<uint32_t, uint8_t>{(uint32_t)w * split, above},
                                         std::pair<uint32_t, uint8_t>{(uint32_t)w * (uint32_t)(h - split), below}}) {
        if (!pixels) continue;
        p.insert(p.end(), {(uint8_t)(0xC0 | colour), (uint8_t)((pixels - 1) >> 8), (uint8_t)(pixels - 1)});
    }
    return p;
}

struct IigsProgram {
    gktest::TempDir dir;
    std::string edition = dir.file("iigs");
    std::string catalogue = dir.file("catalogue.txt");
    bool ok = write();

    bool write() {
        gktest::IigsInstallationFiles files = gktest::iigs_installation_files(231865);
        files.graphics = gktest::iigs_playable_graphics_game({{1, picture(320, 200, 80, 3, 0)},
                                                              {4, picture(320, 200, 33, 9, 7)},
                                                              {2, picture(128, 161, 0, 0, 1)},
                                                              {3, picture(128, 161, 0, 0, 5)}});
        // The program's interface palette (2) and brightest dungeon palette
        // (3), little-endian 0x0RGB words from byte 57,615: the entrance's
        // colours red, green, grey and ochre, the corridor's a grey ramp.
        auto put = [&](int palette, int colour, uint16_t word) {
            const size_t at = 57615 + 32 * (size_t)palette + 2 * (size_t)colour;
            files.program[at] = (uint8_t)word;
            files.program[at + 1] = (uint8_t)(word >> 8);
        };
        put(2, 1, 0xF00);
        put(2, 5, 0x0F0);
        put(2, 7, 0x888);
        put(2, 9, 0xCA2);
        for (int c = 0; c < 16; ++c) put(3, c, (uint16_t)(0x111 * c));
        const std::string text = "digest tk1-iigs-graphics " + gktest::md5_hex(files.graphics) + "\n" +
                                 "digest tk1-iigs-program-21 " + gktest::md5_hex(files.program) + "\n" +
                                 "digest tk1-iigs-start " + gktest::md5_hex(files.start) + "\n" +
                                 "digest tk1-iigs-dungeon " + gktest::md5_hex(files.dungeon) + "\n";
        std::error_code ec;
        return std::filesystem::create_directories(edition, ec) && gktest::write_file(edition + "/disk.po", gktest::iigs_disk_image(files)) &&
               gktest::write_file(catalogue, text);
    }
    gktest::RunResult run(const std::vector<std::string> &args, std::vector<std::string> env = {}) {
        env.push_back("GLIMMERAK_TEST_CATALOGUE=" + catalogue);
        return gktest::run_testbuild(args, env);
    }
};

// In the game, Escape leaves at once, as this edition does, and the run
// started with --game goes on in the launcher as on the other editions.
TEST(IigsStartupProgram, TitleThenEntranceOpenOntoTheGame) {
    IigsProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r =
        p.run({"--game", "tk1", "--data-dir", p.edition, "--debug", "--duration", "-1", "--script",
               "wait1,esc,wait2"},
              {"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
               "GLIMMERAK_TK1_STARTUP_CAPTURE_DIR=" + p.dir.file("captures")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string &err = r.err;
    const size_t title = err.find("glimmerak: startup-source-complete game=tk1 platform=apple-iigs phase=title-f0437 "
                                  "frames=18 ");
    const size_t closed = err.find("glimmerak: startup-source-frame game=tk1 platform=apple-iigs "
                                   "phase=entrance-f0441 state=closed input=mouse-only");
    const size_t handoff = err.find("glimmerak: startup-f0441-authenticated-handoff game=tk1 platform=apple-iigs "
                                    "version=21 graphics=" +
                                    p.edition + "/disk.po::GRAPHICS.GAME input=mouse-only doors=31\n");
    ASSERT_NE(title, std::string::npos) << err;
    ASSERT_NE(closed, std::string::npos) << err;
    ASSERT_NE(handoff, std::string::npos) << err;
    EXPECT_LT(title, closed);
    EXPECT_LT(closed, handoff);
    EXPECT_EQ(count_of(err, "platform=apple-iigs phase=entrance-door frame="), 3u) << err;
    EXPECT_NE(err.find("glimmerak: startup-input-autoenter game=tk1 phase=entrance reason=headless-timeout"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("startup-rejected"), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-cost game=tk1 result=1 "), std::string::npos) << err;
    EXPECT_NE(err.find("platform={iigs:1 "), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: direct game ended; opening the start menu as asked\n"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("exiting instead of opening the start menu"), std::string::npos) << err;

    // Halfway: the doors drawn back onto the corridor, in the entrance's
    // own colours.
    const std::string path = startup_capture_path(err, "iigs-entrance-door-16");
    ASSERT_FALSE(path.empty()) << err;
    gktest::Image image;
    ASSERT_TRUE(gktest::read_bmp(path, &image)) << path;
    EXPECT_TRUE(gktest::matches_golden("tk1_startup/iigs-entrance-door-16", image));
}

// A run that only checks the launch goes on past the entrance without
// showing it.
TEST(IigsStartupProgram, ExitAfterLaunchSkipsTheEntrance) {
    IigsProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r = p.run({"--game", "tk1", "--data-dir", p.edition, "--debug", "--duration", "-1"},
                                      {"GLIMMERAK_EXIT_AFTER_LAUNCH=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("phase=entrance-f0441"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("phase=entrance-door"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("glimmerak: startup-cost game=tk1 result=1 "), std::string::npos) << r.err;
}

}  // namespace

namespace {

// The boot probe on the made installation reaches the edition's runtime,
// takes scripted steps and passes its verdict: the IIGS readiness is judged
// against the catalogue's graphics digest, not one edition's fixed digest.
TEST(IigsStartupProgram, BootProbePlaysAndPasses) {
    IigsProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r = p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.edition,
                                       "--boot-probe-frames", "2", "--script", "tr,up,click:480:270,sl"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("GLIMMERAK BOOT PROBE READY: gameId=tk1 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" phase=tk1-iigs-runtime "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" inputs=4 "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("could not read runtime receipt"), std::string::npos) << r.err;
}

}  // namespace
