// The game view's Track 02 hand-off loader capture on a title D start with
// the synthetic captured run's manifest: the record the view builds from
// the launcher's corpus and its own manifest-bound hand-off, and the
// binding that admits the loader output through it.
#include "gameview/veskar/veskar_capture_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_loader_capture.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_boot_profile.h"

namespace {

namespace vk = gktest::veskar;

constexpr uint32_t kSerial = 5;

class VeskarHandoffLoaderCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(dir->file("us")));
        ASSERT_TRUE(vk::write_capture_run(dir->file("run"), vk::capture_run()));
        ASSERT_TRUE(vk::write_capture_manifest(dir->file("run"), vk::capture_run(), vk::Edition::Us, bin()));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static std::string bin() { return dir->file("us/" + std::string(vk::kUsTrack02)); }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(vk::capture_run()),
                                      &error))
            << error;
        M11_GameView_Init(view.get());
        md5 = veskar_v1_track02_md5_for_variant(2);
        const std::string folder = dir->file("us"), track02 = bin(), manifest = dir->file("run/us-capture-manifest.txt");
        M11LaunchRequest r{};
        r.title = "VESKARIAD";
        r.game_id = "veskar";
        r.data_dir = folder.c_str();
        r.source_path = track02.c_str();
        r.edition_md5 = md5.c_str();
        r.capture_manifest_path = manifest.c_str();
        r.veskar_campaign_serial = kSerial;
        r.language = -1;
        r.frame_width = 320;
        r.frame_height = 200;
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &r);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(started, 1) << err;
        ASSERT_NE(view->veskar_runtime.profile, nullptr);
        set = vk::loader_capture_set(view->veskar_runtime.profile->handoff);
    }
    void TearDown() override { M11_GameView_Shutdown(view.get()); }
    int bind(const vk::LoaderCaptureSet &s, uint32_t serial = kSerial) {
        return M11_GameView_VeskarBindTrack02HandoffLoaderCapture(view.get(), &s.artifact, &s.corpus, &s.plan,
                                                                  md5.c_str(), serial);
    }
    static gktest::TempDir *dir;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    std::string md5;
    vk::LoaderCaptureSet set;
};

gktest::TempDir *VeskarHandoffLoaderCapture::dir = nullptr;

TEST_F(VeskarHandoffLoaderCapture, TheViewsRecordAdmitsTheLoaderOutput) {
    const VeskarV1InitialLevelHandoff &h = view->veskar_runtime.profile->handoff;
    ASSERT_EQ(veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(&h), 1);

    // The view's own record says what the test's record, built from the
    // plan, says.
    VeskarV1Track02HandoffLoaderCapture c;
    ASSERT_EQ(m11_veskar_track02_handoff_loader_capture(view.get(), &set.corpus, md5.c_str(), kSerial, &c), 1);
    const VeskarV1Track02HandoffLoaderCapture &t = set.capture;
    EXPECT_EQ(c.state, t.state);
    EXPECT_EQ(std::string(c.trace_md5), std::string(t.trace_md5));
    EXPECT_EQ(std::string(c.track02_md5), std::string(t.track02_md5));
    EXPECT_EQ(c.variant, t.variant);
    EXPECT_EQ(c.lower_bound, t.lower_bound);
    EXPECT_EQ(c.descriptor_selector, t.descriptor_selector);
    EXPECT_EQ(c.descriptor_ordinal, t.descriptor_ordinal);
    EXPECT_EQ(c.descriptor_source_hash, t.descriptor_source_hash);
    EXPECT_EQ(c.e009_record, 2898u);
    EXPECT_EQ(c.destination, 0x3800);
    EXPECT_EQ(c.loader_bytes, set.plan.routes[2].loader_bytes);
    EXPECT_EQ(c.loader_checksum, set.plan.routes[2].loader_checksum);
    EXPECT_EQ(c.payload_bytes, 2048u);
    EXPECT_EQ(c.payload_hash, h.payload_hash);
    VeskarV1LoaderOutputAdmission a;
    EXPECT_EQ(veskar_v1_track02_loader_output_record_admit(&h, &set.artifact, &c, &set.plan, c.trace_md5, &a), 1);

    ASSERT_EQ(bind(set), 1);
    const M11VeskarRuntime &r = view->veskar_runtime;
    EXPECT_EQ(r.loader_capture_bound, 1u);
    EXPECT_EQ(r.loader_capture.e009_record, 2898u);
    EXPECT_EQ(r.loader_output.e009_record, 2898u);
    EXPECT_EQ(r.loader_output.level_hash, h.envelope.level_hash);
}

TEST_F(VeskarHandoffLoaderCapture, ABindingThatDisagreesClearsWhatWasBound) {
    ASSERT_EQ(bind(set), 1);
    using Change = void (*)(vk::LoaderCaptureSet &);
    const struct {
        const char *what;
        Change change;
    } cases[] = {
        {"a corpus of another descriptor", [](vk::LoaderCaptureSet &s) { s.corpus.words[2]++; }},
        {"a corpus naming another trace", [](vk::LoaderCaptureSet &s) { s.corpus.trace[0] = 'f'; }},
        {"a corpus with an error", [](vk::LoaderCaptureSet &s) { s.corpus.errors[1] = 1; }},
        {"a corpus of another disc",
         [](vk::LoaderCaptureSet &s) { std::memcpy(s.corpus.track02_md5_copy, "00000000", 8); }},
        {"an artifact of another plan", [](vk::LoaderCaptureSet &s) { s.artifact.plan_identity ^= 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        vk::LoaderCaptureSet s = set;
        c.change(s);
        EXPECT_EQ(bind(s), 0);
        EXPECT_EQ(view->veskar_runtime.loader_capture_bound, 0u);
        EXPECT_EQ(view->veskar_runtime.loader_output.e009_record, 0u);
        ASSERT_EQ(bind(set), 1);
    }
    // Another launch's serial, another disc's boot, a hand-off the view
    // never bound to a manifest.
    EXPECT_EQ(bind(set, kSerial + 1), 0);
    EXPECT_EQ(M11_GameView_VeskarBindTrack02HandoffLoaderCapture(view.get(), &set.artifact, &set.corpus, &set.plan,
                                                                 veskar_v1_track02_md5_for_variant(1), kSerial),
              0);
    view->veskar_runtime.profile->handoff.manifest_bound = 0;
    EXPECT_EQ(bind(set), 0);
    EXPECT_EQ(view->veskar_runtime.loader_capture_bound, 0u);
}

TEST_F(VeskarHandoffLoaderCapture, AG8SidecarIsRecordedOnlyForTheAdmittedArtifactAndThisLaunch) {
    const VeskarV1G8FifoSidecarCapture g8 = vk::g8_sidecar_capture();
    const M11VeskarRuntime &r = view->veskar_runtime;
    // Before the loader capture is admitted there is no artifact to bind to.
    EXPECT_EQ(M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(view.get(), &set.artifact, &g8), 0);
    ASSERT_EQ(bind(set), 1);
    ASSERT_EQ(M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(view.get(), &set.artifact, &g8), 1);
    EXPECT_EQ(r.g8_bound, 1u);
    EXPECT_EQ(r.g8_binding.status, 2u);
    EXPECT_EQ(r.g8_binding.lifecycle, kSerial);
    EXPECT_EQ(r.g8_binding.plan_identity, set.artifact.plan_identity);
    EXPECT_EQ(std::string(r.g8_binding.trace_md5), std::string(r.loader_capture.trace_md5));
    EXPECT_EQ(r.g8_capture.lba, 4859u);

    using Change = void (*)(vk::LoaderCaptureSet &, VeskarV1G8FifoSidecarCapture &);
    const struct {
        const char *what;
        Change change;
    } cases[] = {
        {"another bundle file's artifact",
         [](vk::LoaderCaptureSet &s, VeskarV1G8FifoSidecarCapture &) { s.artifact.artifact.artifact_md5[0] ^= 1; }},
        {"an artifact of another plan",
         [](vk::LoaderCaptureSet &s, VeskarV1G8FifoSidecarCapture &) { s.artifact.plan_identity ^= 1; }},
        {"a physical address past the CD FIFO window",
         [](vk::LoaderCaptureSet &, VeskarV1G8FifoSidecarCapture &c) {
             c.physical_b = 0x1F8000;
             c.fingerprint = sidecar_capture_fingerprint(&c);
         }},
        {"a capture that names another read",
         [](vk::LoaderCaptureSet &, VeskarV1G8FifoSidecarCapture &c) { c.lba = c.lba_b = 4860; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        vk::LoaderCaptureSet s = set;
        VeskarV1G8FifoSidecarCapture capture = g8;
        c.change(s, capture);
        EXPECT_EQ(M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(view.get(), &s.artifact, &capture), 0);
        EXPECT_EQ(r.g8_bound, 0u);
        EXPECT_EQ(r.g8_binding.status, 0u);
        ASSERT_EQ(M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(view.get(), &set.artifact, &g8), 1);
    }
}

}  // namespace
