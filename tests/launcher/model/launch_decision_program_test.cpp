// The launch decision through the real program: the test build on the
// synthetic title A edition, driven by scripts through the platform and
// presentation cards to the launch, and a direct launch that the gate
// refuses. What the player sees is read from the presented picture, what
// the program decided from its debug lines and the saved settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string rgb(const gktest::Image &picture, int x, int y) {
    const uint8_t *p = picture.pixels.data() + ((size_t)y * picture.width + x) * 4;
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

struct ProgramRun {
    gktest::RunResult result;
    gktest::Image picture;
    std::string settings;
};

// A home with the synthetic edition and the settings text, the program
// run in a working folder that holds the platform atlas.
class LaunchDecisionProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home_.file(".config/Glimmerak"));
        std::filesystem::create_directories(home_.file("work/assets/cards/platforms"));
        std::string atlas;
        ASSERT_TRUE(gktest::read_file(std::string(GK_SOURCE_DIR) + "/assets/cards/platforms/platforms.ppm", &atlas));
        ASSERT_TRUE(gktest::write_file(home_.file("work/assets/cards/platforms/platforms.ppm"), atlas));
        ASSERT_TRUE(gktest::write_synthetic_edition(home_.file("tk1")));
        ASSERT_TRUE(gktest::write_synthetic_catalogue(home_.file("catalogue.txt")));
    }

    ProgramRun run(const std::vector<std::string> &args, const std::string &settings = "",
                   const std::vector<std::string> &more_env = {}) {
        ProgramRun run;
        EXPECT_TRUE(gktest::write_file(home_.file(".config/Glimmerak/startup-menu.toml"), settings));
        std::filesystem::remove_all(home_.file("shots"));
        std::vector<std::string> env = {
            "HOME=" + home_.path(), "GLIMMERAK_SKIP_INTRO=1", "SDL_VIDEODRIVER=dummy",
            "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
            "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + home_.file("shots"),
            "GLIMMERAK_TEST_CATALOGUE=" + home_.file("catalogue.txt"), "GLIMMERAK_DATA=" + home_.file("tk1")};
        env.insert(env.end(), more_env.begin(), more_env.end());
        std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec \"$@\"", home_.file("work"),
                                         GK_TESTBUILD_EXE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        run.result = gktest::run_program(argv, env);
        const std::string shot = gktest::presented_exit_path(run.result.err);
        if (!shot.empty()) {
            EXPECT_TRUE(gktest::read_bmp(shot, &run.picture));
        }
        gktest::read_file(home_.file(".config/Glimmerak/startup-menu.toml"), &run.settings);
        return run;
    }
    ProgramRun script(const std::string &steps, const std::vector<std::string> &more_env = {}) {
        return run({"--duration", "120000", "--debug", "--script", "wait-scan-complete," + steps}, "", more_env);
    }

    gktest::TempDir home_;
};

TEST_F(LaunchDecisionProgram, PlatformCardsShowWhichPlatformsAreVerified) {
    // The first card highlighted after opening is the edition's platform,
    // found in the media; the next one has nothing verified.
    // One run, the picture after each step read at its mark.
    struct Case {
        const char *mark;
        int card;
        const char *colour;
    };
    const Case cases[] = {{"opened", 1, "36,59,72"}, {"right", 2, "29,28,31"}};
    const ProgramRun cards = script("enter,mark:opened,right,mark:right");
    EXPECT_EQ(cards.result.exit_code, 0) << cards.result.err;
    const std::vector<gktest::PresentedMark> marks = gktest::presented_marks(cards.result.err);
    ASSERT_EQ(marks.size(), 2u) << cards.result.err;
    for (size_t i = 0; i < marks.size(); ++i) {
        const Case &c = cases[i];
        const gktest::PresentedMark &m = marks[i];
        EXPECT_EQ(m.name, c.mark);
        ASSERT_TRUE(m.has_picture) << c.mark;
        ASSERT_EQ(m.picture.width, 1920) << c.mark;
        EXPECT_EQ(rgb(m.picture, 170 + 524 * (c.card % 3), 290 + 274 * (c.card / 3)), c.colour) << c.mark;
    }
    const ProgramRun presentation = script("enter,enter");
    ASSERT_EQ(presentation.picture.width, 1920);
    EXPECT_EQ(rgb(presentation.picture, 220, 290), "70,56,26");
}

TEST_F(LaunchDecisionProgram, ConfirmingAPresentationLaunchesWithAVerifiedIntent) {
    struct Case {
        const char *steps;
        const char *scale, *integer, *filter;
    };
    const Case cases[] = {{"enter,enter,enter", "4", "1", "0"}, {"enter,enter,right,enter", "5", "0", "1"}};
    for (const Case &c : cases) {
        // The decision is made and saved before the launch plays the
        // edition's start programs in real time: the first frame of its
        // logo ends the run.
        const ProgramRun r =
            script(c.steps, {"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME=1"});
        EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
        EXPECT_TRUE(contains(r.settings, std::string("scale_mode_index = ") + c.scale)) << c.steps << r.settings;
        EXPECT_TRUE(contains(r.settings, std::string("integer_scaling = ") + c.integer)) << c.steps;
        EXPECT_TRUE(contains(r.settings, std::string("scaling_filter_index = ") + c.filter)) << c.steps;
        EXPECT_TRUE(contains(r.settings, "display_aspect_mode = 2")) << c.steps;
        EXPECT_TRUE(contains(r.result.err, "glimmerak: menu-action input=accept(9) view=3->2")) << r.result.err;
        EXPECT_TRUE(contains(r.result.err, "launch=1")) << c.steps;
        EXPECT_TRUE(contains(r.result.err, "glimmerak: launch intent game=tk1 ")) << r.result.err;
        EXPECT_TRUE(contains(r.result.err, "verified=1")) << c.steps;
    }
}

TEST_F(LaunchDecisionProgram, TheGateRefusesADirectLaunchOnAnUnavailableBackend) {
    const ProgramRun blocked = run({"--game", "tk1", "--data-dir", home_.file("tk1")}, "renderer_backend_index = 4\n");
    EXPECT_NE(blocked.result.exit_code, 0);
    EXPECT_TRUE(contains(blocked.result.err, "glimmerak: direct launch blocked: RENDERER BACKEND UNAVAILABLE: VULKAN\n"))
        << blocked.result.err;
    // With a backend that exists the gate lets it through to the hand-off,
    // where the first frame of the edition's logo ends the run.
    // The injected quit ends the run; the duration only bounds one that
    // goes wrong, so a loaded machine cannot end it before the frame.
    const ProgramRun allowed = run({"--game", "tk1", "--data-dir", home_.file("tk1"), "--duration",
                                    std::to_string(gktest::k_far_deadline_seconds * 1000)},
                                   "renderer_backend_index = 1\n",
                                   {"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME=1"});
    EXPECT_FALSE(contains(allowed.result.err, "direct launch blocked")) << allowed.result.err;
    EXPECT_TRUE(contains(allowed.result.out, "AUTOTEST: TK1 SWSH quit injected after first rendered frame\n"))
        << allowed.result.out << allowed.result.err;
}

}  // namespace
