// A fixture launched through the program: the test build with a catalogue
// file that names the fixture's GRAPHICS.DAT as the PC 3.4 English edition
// and its DUNGEON.DAT as that edition's dungeon, started directly with
// --game tk1, once plainly (verbose) and once as a boot probe.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "support/fixture_game_view.h"
#include "shared/core/gk_bytes.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/test_support.h"

namespace {

TEST(LaunchProgram, DirectLaunchOfTheFixture) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r = p.run(
        {"--game", "tk1", "--data-dir", p.fix, "--verbose", "--duration", "-1", "--script", "wait1"},
        {"GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string all = r.out + r.err;
    const size_t ready = all.find("TK1 READY: gameId=tk1 dataDir=");
    ASSERT_NE(ready, std::string::npos) << all;
    const std::string line = all.substr(ready, all.find('\n', ready) - ready);
    EXPECT_NE(line.find("handoff=pc-img3"), std::string::npos) << line;
    EXPECT_NE(line.find("dungeonPath=" + p.fix + "/DUNGEON.DAT"), std::string::npos) << line;
}

// With --debug the direct launch names its edition and presentation, a
// typed turn gives one game-action line with the party it left, and the
// first drawn frame a start-up frame line; the turn reaches the screen as
// one motion-latency line.
TEST(LaunchProgram, DebugTraceOfTheFixtureLaunchAndAnAction) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r = p.run(
        {"--game", "tk1", "--data-dir", p.fix, "--debug", "--duration", "-1", "--script", "wait1,r,wait1"},
        {"GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string &err = r.err;
    const auto line_of = [&](const std::string &prefix) {
        const size_t at = err.find(prefix);
        return at == std::string::npos ? std::string() : err.substr(at, err.find('\n', at) - at);
    };
    const std::string launch = line_of("glimmerak: launch phase=game-handoff mode=direct game=tk1 ");
    ASSERT_FALSE(launch.empty()) << err;
    EXPECT_EQ(launch.find("platform=unknown"), std::string::npos) << launch;
    EXPECT_NE(launch.find(" source=" + p.fix), std::string::npos) << launch;
    const std::string presentation = line_of("glimmerak: presentation phase=game-handoff game=tk1 ");
    EXPECT_NE(presentation.find(" framebuffer=320x200"), std::string::npos) << err;
    const std::string action = line_of("glimmerak: game-action game=tk1 tick=");
    EXPECT_NE(action.find(" input=turn-right result=1 "), std::string::npos) << err;
    EXPECT_NE(action.find(" party=1,1 dir="), std::string::npos) << action;
    const std::string state = line_of("glimmerak: game-state game=tk1 source=corvex-derived-simulation ");
    EXPECT_NE(state.find(" party=1,1 "), std::string::npos) << err;
    const std::string frame = line_of("glimmerak: startup-frame game=tk1 elapsed-ms=");
    EXPECT_NE(frame.find(" process-cpu-of-one-core-percent=unavailable "), std::string::npos) << err;
    EXPECT_NE(frame.find(" source=tk1 "), std::string::npos) << frame;
    const std::string motion = line_of("glimmerak: tk1-motion-present launch=");
    EXPECT_NE(motion.find(" moved=0 turned=1 blocked=0 superseded-before-present=0 "), std::string::npos)
        << err;
    EXPECT_EQ(err.find("glimmerak: tk1-motion-present", err.find(motion) + 1), std::string::npos) << err;
}

// The touch layout is read at the first touch in a game; a file in its
// place that is not a layout is kept aside and said, and the on-screen
// controls keep their defaults.
TEST(LaunchProgram, ABrokenTouchLayoutIsKeptAsideAtTheFirstTouch) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    gktest::TempDir home;
    const std::string folder = home.path() + "/.config/Glimmerak";
    ASSERT_EQ(::mkdir((home.path() + "/.config").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string layout = folder + "/touch-layout.toml";
    const std::string broken("\x89PNG\r\n\x1a\n\x00\x00 not a layout\n", 24);
    ASSERT_TRUE(gktest::write_file(layout, broken));
    const gktest::RunResult r =
        p.run({"--game", "tk1", "--data-dir", p.fix, "--duration", "-1", "--script", "wait1,touch-swipe-up,wait1"},
              {"HOME=" + home.path(), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("glimmerak: touch layout " + layout + " has text that is not settings (line 1); kept as " +
                         layout + ".unreadable\n"),
              std::string::npos)
        << r.err;
    std::string kept;
    ASSERT_TRUE(gktest::read_file(layout + ".unreadable", &kept));
    EXPECT_EQ(kept, broken);
    EXPECT_FALSE(gktest::file_exists(layout));
}

TEST(LaunchProgram, BootProbeOfTheFixture) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const gktest::RunResult r = p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--boot-probe-frames",
                                       "2", "--boot-probe-expect-party", "1,1,1"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    const size_t at = all.find("GLIMMERAK BOOT PROBE READY: gameId=tk1 sourceKind=0 sourceId=tk1 ");
    ASSERT_NE(at, std::string::npos) << all;
    const std::string line = all.substr(at, all.find('\n', at) - at);
    EXPECT_NE(line.find("levelLoaded=1 map=0 party=1,1,1"), std::string::npos) << line;
}

// A scripted key reaches the running game: "up" walks the party from its
// start square (1,1) one square east, which the probe's receipt then shows;
// a probe expecting a different facing fails with the probe's own code.
TEST(LaunchProgram, BootProbeScriptedStepMovesTheParty) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const struct {
        const char *expect;
        int exit_code;
    } cases[] = {{"2,1,1", 0}, {"2,1,0", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expect);
        const gktest::RunResult r =
            p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--boot-probe-frames", "2", "--script",
                   "up", "--boot-probe-expect-party", c.expect});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        const std::string all = r.out + r.err;
        EXPECT_NE(all.find(" party=2,1,1"), std::string::npos) << all;
        if (c.exit_code == 0) continue;
        EXPECT_NE(r.err.find("glimmerak: boot-probe expected party 2,1,0 but got 2,1,1\n"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("glimmerak: phase-a run failed (rc=4)\n"), std::string::npos) << r.err;
    }
}

// The synthetic edition started directly as a boot probe reaches the
// running dungeon with the party on its start square (1,1) facing east, no
// champion yet; a probe that expects anything else says what it got, and
// the run fails with the probe's own code.
TEST(LaunchProgram, BootProbeOfTheSyntheticEditionChecksItsStart) {
    gktest::PlayFolder folder;
    ASSERT_TRUE(folder.ok);
    const struct {
        std::vector<std::string> expect;
        int exit_code;
        const char *says;
    } cases[] = {
        {{"--boot-probe-expect-runtime", "--boot-probe-expect-party", "1,1,1"}, 0, ""},
        {{"--boot-probe-expect-runtime", "--boot-probe-expect-party", "1,1,1", "--boot-probe-expect-champions", "0",
          "--boot-probe-expect-map", "0"},
         0, ""},
        {{"--boot-probe-expect-runtime", "--boot-probe-expect-party", "2,1,1"}, 1,
         "glimmerak: boot-probe expected party 2,1,1 but got 1,1,1\n"},
        {{"--boot-probe-expect-map", "1"}, 1, "glimmerak: boot-probe expected map 1 but got 0\n"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--boot-probe", "--game", "tk1", "--data-dir", folder.edition,
                                         "--boot-probe-frames", "2"};
        args.insert(args.end(), c.expect.begin(), c.expect.end());
        const gktest::RunResult r = gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + folder.catalogue});
        SCOPED_TRACE(c.expect.back());
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_NE(r.err.find("GLIMMERAK BOOT PROBE READY: gameId=tk1 "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("levelLoaded=1 map=0 party=1,1,1 champions=0"), std::string::npos) << r.err;
        if (*c.says) {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("glimmerak: phase-a run failed (rc=4)\n"), std::string::npos) << r.err;
        }
    }
}

// What a player sees first: the program's own framebuffer, two frames after
// a direct launch with the frame-rate box on, holds the same dungeon view,
// HUD and box as the fixture game drawn in-process.
TEST(LaunchProgram, BootProbeScreenshotIsTheFixturesFirstFrame) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const std::string shots = p.dir.file("shots");
    ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
    const gktest::RunResult r =
        p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--boot-probe-frames", "2", "--fps"},
              {"GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    const std::string tag = "AUTOTEST SCREENSHOT: ";
    const size_t at = all.find(tag);
    ASSERT_NE(at, std::string::npos) << all;
    const std::string path = all.substr(at + tag.size(), all.find('\n', at) - at - tag.size());
    // The screenshot is a 24-bit top-down BMP of the presented colours: it
    // must show the in-process frame's picture under one colour per index.
    std::string file;
    ASSERT_TRUE(gktest::read_file(path, &file)) << path;
    const std::vector<uint8_t> bmp(file.begin(), file.end());
    ASSERT_GE(bmp.size(), 54u + 320u * 200u * 3u);
    ASSERT_EQ(bmp[0], 'B');
    const uint32_t pixels_at = gk_le32(bmp.data() + 10);
    ASSERT_EQ(gk_le32(bmp.data() + 18), 320u);
    ASSERT_EQ((int32_t)gk_le32(bmp.data() + 22), -200);
    auto rgb = [&](int x, int y) {
        const uint8_t *q = bmp.data() + pixels_at + (size_t)y * 960 + (size_t)x * 3;
        return (uint32_t)q[2] << 16 | (uint32_t)q[1] << 8 | q[0];
    };

    gktest::FixtureGameView fixture;
    ASSERT_EQ(fixture.started, 1);
    fixture.view().show_fps = 1;
    std::vector<uint8_t> frame(320 * 200, 0);
    M11_GameView_Draw(&fixture.view(), frame.data(), 320, 200);
    M11_GameView_DrawFpsOverlay(&fixture.view(), frame.data(), 320, 200);
    // The rate's digits (after "FPS ") follow the clock: two frames more
    // than 500 ms apart would count. Only they are left out.
    auto digits = [](int x, int y) { return x >= 199 && x <= 218 && y >= 37 && y <= 45; };
    std::vector<int64_t> colour_of(256, -1);
    int mismatched = 0, indexes_in_view = 0;
    std::vector<bool> seen(256, false);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (digits(x, y)) continue;
            const uint8_t index = frame[(size_t)y * 320 + (size_t)x];
            if (colour_of[index] < 0) colour_of[index] = rgb(x, y);
            mismatched += colour_of[index] != (int64_t)rgb(x, y);
            if (x < 224 && y >= 33 && y < 169 && !seen[index]) {
                seen[index] = true;
                ++indexes_in_view;
            }
        }
    EXPECT_EQ(mismatched, 0);
    EXPECT_GE(indexes_in_view, 3) << "the dungeon view is not drawn";

    // The view rectangle is the in-process golden of this start
    // (DungeonView.GoldenFixtureStartView), colour for colour.
    std::vector<uint8_t> view(224 * 136 * 4, 255);
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 224; ++x) {
            const uint32_t c = rgb(x, 33 + y);
            uint8_t *q = &view[((size_t)y * 224 + (size_t)x) * 4];
            q[0] = (uint8_t)(c >> 16);
            q[1] = (uint8_t)(c >> 8);
            q[2] = (uint8_t)c;
        }
    // The frame-rate box stands in the view's top-right corner (x 172-219,
    // y 3-13 of the view): the view's golden, drawn without it, fills it.
    gktest::Image view_golden;
    std::string view_error;
    ASSERT_TRUE(gktest::read_png(std::string(GK_SOURCE_DIR) + "/tests/goldens/tk1_view/fixture-start-view.png",
                                 &view_golden, &view_error))
        << view_error;
    ASSERT_EQ(view_golden.pixels.size(), view.size());
    for (int y = 3; y <= 13; ++y)
        for (int x = 172; x <= 219; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t at = ((size_t)y * 224 + (size_t)x) * 4 + (size_t)c;
                view[at] = view_golden.pixels[at];
            }
    gktest::GoldenOptions options = gktest::golden_options();
    options.rewrite = false;  // the golden is the in-process picture's to write
    EXPECT_TRUE(gktest::matches_golden("tk1_view/fixture-start-view", gktest::Image::rgba(224, 136, view.data()), options));

    // The whole screenshot is the in-process golden of this frame
    // (DungeonView.GoldenFixtureStartFrameWithTheFrameRateBox), the digits
    // taken from the golden.
    gktest::Image golden;
    std::string error;
    ASSERT_TRUE(gktest::read_png(std::string(GK_SOURCE_DIR) + "/tests/goldens/tk1_hud/fixture-start-frame-fps.png",
                                 &golden, &error))
        << error;
    ASSERT_EQ(golden.kind, gktest::Image::Kind::Rgba);
    ASSERT_EQ(golden.pixels.size(), (size_t)320 * 200 * 4);
    std::vector<uint8_t> shot(320 * 200 * 4, 255);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            uint8_t *q = &shot[((size_t)y * 320 + (size_t)x) * 4];
            if (digits(x, y)) {
                std::memcpy(q, &golden.pixels[((size_t)y * 320 + (size_t)x) * 4], 4);
                continue;
            }
            const uint32_t c = rgb(x, y);
            q[0] = (uint8_t)(c >> 16);
            q[1] = (uint8_t)(c >> 8);
            q[2] = (uint8_t)c;
        }
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/fixture-start-frame-fps", gktest::Image::rgba(320, 200, shot.data()),
                                       options));
}

// F10 in a running game opens the graphics options: the screenshot taken
// when the script ends shows the popup panel exactly as the game view draws
// it in-process, with its title and four tabs.
TEST(LaunchProgram, F10ShowsTheGraphicsPopup) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    const std::string shots = p.dir.file("shots");
    ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
    const gktest::RunResult r =
        p.run({"--game", "tk1", "--data-dir", p.fix, "--duration", "-1", "--script", "wait1,key:f10,wait1"},
              {"GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    const std::string tag = "AUTOTEST SCREENSHOT: ";
    const size_t at = all.find(tag);
    ASSERT_NE(at, std::string::npos) << all;
    gktest::Image shot;
    std::string error;
    ASSERT_TRUE(gktest::read_bmp(all.substr(at + tag.size(), all.find('\n', at) - at - tag.size()), &shot, &error))
        << error;
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    auto rgb = [&](int x, int y) {
        const uint8_t *q = shot.pixels.data() + ((size_t)y * 320 + (size_t)x) * 4;
        return (uint32_t)q[0] << 16 | (uint32_t)q[1] << 8 | q[2];
    };

    // The same popup drawn in-process over a blank frame; the settings file
    // is the one the program read.
    gktest::FixtureGameView fixture;
    ASSERT_EQ(fixture.started, 1);
    M11GameView &v = fixture.view();
    v.graphics_popup_open = 1;
    std::vector<uint8_t> frame(320 * 200, 0);
    M11_GameView_DrawGraphicsPopup(&v, frame.data(), 320, 200);
    // One colour per index and one index per colour over the panel.
    std::vector<int64_t> colour_of(256, -1);
    std::map<uint32_t, int> index_of;
    int mismatched = 0;
    for (int y = 8; y <= 157; ++y)
        for (int x = 128; x <= 315; ++x) {
            const uint8_t index = frame[(size_t)y * 320 + (size_t)x];
            const uint32_t c = rgb(x, y);
            if (colour_of[index] < 0) colour_of[index] = c;
            if (!index_of.count(c)) index_of[c] = index;
            mismatched += colour_of[index] != (int64_t)c || index_of[c] != index;
        }
    EXPECT_EQ(mismatched, 0);
    // Outline, title, plain labels, the current tab's box and label.
    for (int index : {0, 14, 11, 15, 12, 7}) EXPECT_GE(colour_of[index], 0) << index;
    EXPECT_EQ(rgb(128, 8), rgb(315, 157));
    EXPECT_NE(rgb(128, 8), rgb(200, 100));
}

}  // namespace
