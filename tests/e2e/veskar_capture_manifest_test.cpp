// Title D started with a capture manifest through the test build on the
// synthetic US BIN/CUE: the captured run's manifest binds the initial-level
// hand-off and the start goes on to the start-up screens; a manifest naming
// another trace stops the start with the game view's refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"

namespace {

namespace vk = gktest::veskar;

class VeskarCaptureManifestStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir;
        const vk::CaptureRun &run = vk::capture_run();
        ASSERT_TRUE(vk::write_us_bin_cue(dir_->file("us")));
        ASSERT_TRUE(vk::write_capture_run(dir_->file("run"), run));
        ASSERT_TRUE(vk::write_capture_manifest(dir_->file("run"), run, vk::Edition::Us, bin()));
        // The same disc and card, but the Japanese BIN's trace in place of
        // the US one (under its own MD5).
        ASSERT_TRUE(gktest::write_file(
            dir_->file("other-trace.txt"),
            vk::capture_manifest_text(bin(), vk::disc().us_bin, dir_->file("run/system-card.pce"), run.system_card,
                                      dir_->file("run/jp-coalesced-loader.txt"), run.jp_coalesced)));
        ASSERT_TRUE(gktest::write_file(dir_->file("veskar.catalogue"),
                                       vk::catalogue_text() + vk::capture_run_catalogue_statements(run)));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string bin() { return dir_->file("us/" + std::string(vk::kUsTrack02)); }

    static gktest::RunResult start(const std::string &manifest, const std::string &data = "") {
        return gktest::run_testbuild({"--game", "veskar", "--data-dir", data.empty() ? dir_->file("us") : data,
                                      "--veskar-capture-manifest", manifest, "--boot-probe", "--verbose"},
                                     {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("veskar.catalogue"),
                                      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
    }

    static gktest::TempDir *dir_;
};

gktest::TempDir *VeskarCaptureManifestStart::dir_ = nullptr;

TEST_F(VeskarCaptureManifestStart, TheCapturedRunsManifestReachesTheStartupScreens) {
    const gktest::RunResult r = start(dir_->file("run/us-capture-manifest.txt"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("GLIMMERAK BOOT PROBE READY: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" startupActive=1"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("TRACK02 CAPTURE MANIFEST REJECTED"), std::string::npos) << r.err;
}

// The manifest names the disc by its absolute path; a data folder given
// relative to where the program runs is the same disc, and binds.
TEST_F(VeskarCaptureManifestStart, TheManifestBindsTheDiscByAnyPathSpelling) {
    std::error_code ec;
    const std::string relative = std::filesystem::relative(dir_->file("us"), std::filesystem::current_path(), ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_NE(relative.front(), '/');
    const gktest::RunResult r = start(dir_->file("run/us-capture-manifest.txt"), relative);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(" startupActive=1"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("TRACK02 CAPTURE MANIFEST REJECTED"), std::string::npos) << r.err;
}

TEST_F(VeskarCaptureManifestStart, AManifestNamingAnotherTraceStopsTheStart) {
    const gktest::RunResult r = start(dir_->file("other-trace.txt"));
    EXPECT_NE(r.exit_code, 0) << r.err;
    // The refusal names the line and the file, and why.
    EXPECT_NE(r.err.find("glimmerak: veskar capture manifest refused: line 6: " +
                         dir_->file("run/jp-coalesced-loader.txt") +
                         " does not trace this disc's loader reading its initial level\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("glimmerak: veskar start failed: STARTUP / TRACK02 CAPTURE MANIFEST REJECTED"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("GLIMMERAK BOOT PROBE READY: "), std::string::npos) << r.err;
}

}  // namespace
