// Title D's dungeon replayed from a capture bundle through the test build
// on the synthetic US disc: the five capture options (or the same files in
// the data folder's "capture" folder) bind the synthetic bundle the test
// catalogue names, and the dungeon frame is the replayed screen under the
// control grid. A lone option, or a bundle whose trace no longer proves the
// VRAM, stops the launch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_builder.h"
#include "support/veskar_disc_builder.h"

namespace {

namespace vk = gktest::veskar;

// The same start-up clicks as the play test: a stage row, two mirrors, the
// forcefield (window points of the probe's 960x540 window).
const std::string kToDungeon = "enter,click:400:193,click:483:225,click:483:255,click:381:447";

struct CaptureRun {
    gktest::RunResult run;
    bool has_frame = false;
    gktest::Image frame;
    std::vector<gktest::ProbeMark> marks;
    std::vector<std::pair<std::string, std::string>> fields;

    std::string field(const std::string &name) const {
        for (const auto &f : fields)
            if (f.first == name) return f.second;
        return "";
    }
};

class VeskarCapturePlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir;
        // The disc with the bundle in its "capture" folder, and the bundle
        // alone elsewhere for the options.
        ASSERT_TRUE(vk::write_us_bin_cue(dir_->file("us")));
        ASSERT_TRUE(vk::write_us_bin_cue(dir_->file("us-captured")));
        ASSERT_TRUE(vk::write_capture_bundle(dir_->file("us-captured/capture"), vk::capture_bundle()));
        ASSERT_TRUE(vk::write_capture_bundle(dir_->file("bundle"), vk::capture_bundle()));
        ASSERT_TRUE(gktest::write_file(dir_->file("veskar.catalogue"),
                                       vk::catalogue_text() + vk::capture_catalogue_statements(vk::capture_bundle())));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static std::vector<std::string> options(const std::string &folder) {
        return {"--veskar-vram-snapshot", folder + "/trace.vram",     "--veskar-vce-snapshot", folder + "/trace.vce",
                "--veskar-vdc-state",     folder + "/trace.vdc-state", "--veskar-vdc-sat",     folder + "/trace.sat",
                "--veskar-vdc-io",        folder + "/trace.vdc-io"};
    }

    static CaptureRun play(const std::string &data, const std::vector<std::string> &extra,
                           const std::vector<std::string> &env = {}, const std::string &after = "") {
        gktest::TempDir out;
        std::vector<std::string> args = {"--game",   "veskar",   "--data-dir",          dir_->file(data), "--boot-probe",
                                         "--boot-probe-frames", "2", "--script", kToDungeon + after};
        args.insert(args.end(), extra.begin(), extra.end());
        CaptureRun r;
        std::vector<std::string> vars = {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("veskar.catalogue"),
                                         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots"),
                                         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
        vars.insert(vars.end(), env.begin(), env.end());
        r.run = gktest::run_testbuild(args, vars);
        r.marks = gktest::probe_marks(r.run.err);  // while the screenshots are there
        const std::string probe = "GLIMMERAK BOOT PROBE READY: ";
        const size_t at = r.run.err.find(probe);
        if (at != std::string::npos) {
            const size_t end = r.run.err.find('\n', at);
            r.fields = gktest::receipt_fields(r.run.err.substr(at + probe.size(), end - at - probe.size()));
        }
        const std::string tag = "AUTOTEST SCREENSHOT: ";
        for (size_t at = r.run.err.find(tag); at != std::string::npos; at = r.run.err.find(tag, at + 1)) {
            const size_t end = r.run.err.find('\n', at);
            r.has_frame = gktest::read_bmp(r.run.err.substr(at + tag.size(), end - at - tag.size()), &r.frame);
        }
        return r;
    }

    static gktest::TempDir *dir_;
};

gktest::TempDir *VeskarCapturePlay::dir_ = nullptr;

// Both ways bind the bundle. The captured screen stands still while the
// party walks, so its status line and square are drawn over it: in the
// capture folder's run a turn and a step change them (a mark on arrival).
TEST_F(VeskarCapturePlay, TheOptionsAndTheCaptureFolderBindTheBundle) {
    struct Case {
        const char *what, *data;
        bool options;
        std::string vram;
        const char *after, *golden;
    } const cases[] = {
        {"the five options", "us", true, dir_->file("bundle") + "/trace.vram", "", "veskar_play/captured-dungeon"},
        {"the data folder's capture folder", "us-captured", false, dir_->file("us-captured") + "/capture/trace.vram",
         ",mark:arrived,tr,up", "veskar_play/captured-dungeon-after-a-step"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CaptureRun r =
            play(c.data, c.options ? options(dir_->file("bundle")) : std::vector<std::string>{}, {}, c.after);
        ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
        EXPECT_NE(r.run.err.find("VESKAR AUTHENTICATED ATOMIC VDC CAPTURE: vram=" + c.vram + " geometry=320x200\n"),
                  std::string::npos)
            << r.run.err;
        EXPECT_EQ(r.run.err.find("VESKAR RENDER BLOCKED"), std::string::npos) << r.run.err;
        ASSERT_TRUE(r.has_frame) << r.run.err;
        EXPECT_TRUE(gktest::matches_golden(c.golden, r.frame));
        if (r.marks.empty()) continue;
        // The step changed the picture, and only in the facts left of the
        // control grid: the capture under them is the same.
        ASSERT_EQ(r.marks.size(), 1u) << r.run.err;
        ASSERT_TRUE(r.marks[0].has_frame) << r.run.err;
        const gktest::Image &before = r.marks[0].frame;
        ASSERT_EQ(before.pixels.size(), r.frame.pixels.size());
        ASSERT_EQ(before.width, 320);
        const int bpp = before.bytes_per_pixel();
        int changed = 0, outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const size_t i = ((size_t)y * 320 + (size_t)x) * (size_t)bpp;
                if (std::memcmp(&before.pixels[i], &r.frame.pixels[i], (size_t)bpp) == 0) continue;
                ++changed;
                if (x >= 182 || y < 120) ++outside;
            }
        EXPECT_GT(changed, 0) << "the status line and square did not change";
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(VeskarCapturePlay, ALoneOptionOrAnUnprovenBundleStopsTheLaunch) {
    const std::vector<std::string> all = options(dir_->file("bundle"));
    const CaptureRun lone = play("us", {all[0], all[1]});
    EXPECT_NE(lone.run.exit_code, 0);
    EXPECT_NE(lone.run.err.find("must be supplied together"), std::string::npos) << lone.run.err;

    // One changed VRAM byte, with the catalogue still naming the old file:
    // nothing binds and the start does not go on.
    gktest::TempDir spoiled;
    vk::CaptureBundle b = vk::capture_bundle();
    b.vram[2 * 4096 + 1] ^= 0x40;
    ASSERT_TRUE(vk::write_capture_bundle(spoiled.path(), b));
    const CaptureRun bad = play("us", options(spoiled.path()));
    EXPECT_NE(bad.run.exit_code, 0) << bad.run.err;
    EXPECT_EQ(bad.run.err.find("VESKAR AUTHENTICATED ATOMIC VDC CAPTURE"), std::string::npos) << bad.run.err;
    // Each refusal says why in one line naming the file.
    EXPECT_NE(bad.run.err.find("glimmerak: veskar capture refused: " + spoiled.path() +
                               "/trace.vram is not part of a capture bundle the catalogue knows"),
              std::string::npos)
        << bad.run.err;
    const CaptureRun missing = play("us", options(spoiled.file("nowhere")));
    EXPECT_NE(missing.run.exit_code, 0) << missing.run.err;
    EXPECT_NE(missing.run.err.find("glimmerak: veskar capture refused: " + spoiled.file("nowhere") +
                                   "/trace.vram cannot be read (missing or unreadable)\n"),
              std::string::npos)
        << missing.run.err;
}

// The saved scale sets the upscaler's factor at title D's start; a V2.2
// request without an art pack beside the disc runs V2.1.
TEST_F(VeskarCapturePlay, V2SettingsAndPresentationModeAtTheStart) {
    struct Case {
        const char *settings, *mode;
        const char *want_mode, *want_factor;
    } const cases[] = {
        {"veskar_v2_scale_percent=400\n", nullptr, nullptr, "4"},
        {"veskar_v2_scale_percent=100\n", nullptr, nullptr, "1"},
        {"", "v22", "2", "2"},
        {"", "v1", "0", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.settings) + (c.mode ? c.mode : ""));
        gktest::TempDir home;
        ASSERT_TRUE(gktest::write_file(home.file("settings.toml"), c.settings));
        std::vector<std::string> extra;
        if (c.mode) extra = {"--presentation-mode", c.mode};
        const CaptureRun r = play("us", extra, {"GLIMMERAK_CONFIG_PATH=" + home.file("settings.toml")});
        ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
        if (c.want_mode) EXPECT_EQ(r.field("veskarV2Mode"), c.want_mode) << r.run.err;
        EXPECT_EQ(r.field("veskarV2UpscaleFactor"), c.want_factor) << r.run.err;
    }
}

}  // namespace
