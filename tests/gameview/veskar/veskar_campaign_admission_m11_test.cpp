// The game view's capture campaign admission on a launch of the synthetic
// US BIN/CUE: the view's start-up media receipt carries the engine's
// admission, and the current check repeats it.
#include "gameview/veskar/veskar_campaign_admission_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

namespace vk = gktest::veskar;

// Each test gets a view already started on the synthetic disc, with a campaign record and a route
// record that agree with each other and with that disc. The tests then alter a copy of a record,
// or the view itself, to provoke a refusal.
class VeskarCampaignAdmission : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The disc image is written once and shared by the whole suite, so a test must not change
        // the files in it.
        dir = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(dir->file("us")));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        M11_GameView_Init(view.get());
        md5 = veskar_v1_track02_md5_for_variant(2);
        // The request holds bare pointers into these strings. They are named locals so that the
        // text still exists when the start reads it; a temporary would be gone by then.
        const std::string folder = dir->file("us"),
                          track02 = dir->file("us/" + std::string(vk::kUsTrack02));
        M11LaunchRequest r{};
        r.title = "VESKARIAD";
        r.game_id = "veskar";
        r.data_dir = folder.c_str();
        r.source_path = track02.c_str();
        r.edition_md5 = md5.c_str();
        r.veskar_campaign_serial = 5;
        r.language = -1;
        r.frame_width = 320;
        r.frame_height = 200;
        // Stderr is held back while the view starts and is shown only as part of the failure
        // message.
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &r);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(started, 1) << err;

        for (uint32_t &b : campaign.bound) b = 1;
        campaign.variant = 2;
        std::strcpy(campaign.track02_md5, md5.c_str());
        for (int i = 0; i < 4; ++i)
            std::snprintf(campaign.texts[i], sizeof campaign.texts[i], "run-%d", i);
        // The third route word and the route record's own route_word below carry the same 0x2A,
        // and the first test reads that number back from the stored admission.
        campaign.route_words[2] = 0x2A;
        route.bound = route.flag = 1;
        route.variant = 2;
        std::strcpy(route.track02_md5, md5.c_str());
        route.route_word = 0x2A;
    }
    void TearDown() override { M11_GameView_Shutdown(view.get()); }
    static gktest::TempDir *dir;
    // Members are destroyed in reverse order, so the view goes before the catalogue that was
    // installed ahead of its start.
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    std::string md5;
    VeskarV1CaptureCampaignRecord campaign{};
    VeskarV1CaptureCampaignRouteRecord route{};
    VeskarV1Track02Campaign sheet_media{};
};

gktest::TempDir *VeskarCampaignAdmission::dir = nullptr;

}  // namespace

TEST_F(VeskarCampaignAdmission, TheViewRecordsTheAdmissionAndItsCurrentCheckRepeatsIt) {
    auto media = std::make_unique<VeskarV1StartupMediaReceipt>();
    ASSERT_EQ(m11_veskar_boot_runtime_startup_media_receipt(view.get(), media.get()), 1);
    EXPECT_EQ(media->ready, 1);
    EXPECT_STREQ(media->md5, md5.c_str());
    // The engine is asked directly first. If this passes and the view's binding below fails, the
    // fault lies in the view and not in the records.
    VeskarV1CaptureCampaignAdmission engine;
    ASSERT_EQ(veskar_v1_runtime_bind_track02_capture_campaign_admission(media.get(), &campaign,
                                                                        &route, &engine),
              1);

    ASSERT_EQ(M11_GameView_VeskarBindTrack02CaptureCampaignAdmission(view.get(), &campaign, &route),
              1);
    // This is a reference into the view, so the checks read what the binding stored and not a
    // copy.
    const M11VeskarCampaignAdmission &kept = view->veskar_runtime.campaign_admission;
    for (uint32_t b : kept.bound) EXPECT_EQ(b, 1u);
    EXPECT_EQ(kept.variant, 2u);
    EXPECT_STREQ(kept.track02_md5, md5.c_str());
    EXPECT_STREQ(kept.texts[3], "run-3");
    EXPECT_EQ(kept.route_word, 0x2Au);
    EXPECT_EQ(
        M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrent(view.get(), &campaign, &route),
        1);

    // With the campaign's media read straight from the US sheet bound, it
    // is current for a plan with an identity.
    const std::string cue = dir->file("us/" + std::string(vk::kUsCue));
    ASSERT_EQ(veskar_v1_track02_campaign_media_discover(cue.c_str(), md5.c_str(), 1, &sheet_media),
              1);
    view->veskar_runtime.campaign = sheet_media;
    view->veskar_runtime.campaign_bound = 1;
    // The plan starts as zeros. Its header words are made nonzero, and each route gets its own
    // number along with the variant and MD5 of the running disc.
    VeskarV1Track02CaptureTargetPlan plan{};
    for (uint32_t &w : plan.header) w = 1;
    for (uint32_t i = 0; i < VESKAR_CAPTURE_PLAN_ROUTES; ++i) {
        plan.routes[i].route = i;
        plan.routes[i].variant = 2;
        std::strcpy(plan.routes[i].track02_md5, md5.c_str());
    }
    EXPECT_EQ(M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrentForDirectMedia(
                  view.get(), &campaign, &route, &plan),
              1);
    // The records are the ones that just passed; only the plan is absent.
    EXPECT_EQ(M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrentForDirectMedia(
                  view.get(), &campaign, &route, nullptr),
              0);
    // Only the layout of the bound media changes here, so the same records and plan now fail on
    // that alone.
    view->veskar_runtime.campaign.layout = VESKAR_CAMPAIGN_LAYOUT_VIRTUAL;
    EXPECT_EQ(M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrentForDirectMedia(
                  view.get(), &campaign, &route, &plan),
              0);

    // Other records are not the current campaign; the recorded one still is.
    VeskarV1CaptureCampaignRecord other = campaign;
    // One text differs, "run-9" in place of "run-1", and that is enough to make it another
    // campaign.
    std::strcpy(other.texts[1], "run-9");
    EXPECT_EQ(M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrent(view.get(), &other, &route),
              0);
    // The failed comparison above must not disturb the stored admission, so the original records
    // still match.
    EXPECT_EQ(
        M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrent(view.get(), &campaign, &route),
        1);

    // A refused admission clears what was recorded.
    VeskarV1CaptureCampaignRouteRecord blocked = route;
    // A single nonzero blocker makes the route inadmissible, with every other field as in the
    // route admitted before.
    blocked.blockers[0] = 1;
    EXPECT_EQ(
        M11_GameView_VeskarBindTrack02CaptureCampaignAdmission(view.get(), &campaign, &blocked), 0);
    EXPECT_EQ(view->veskar_runtime.campaign_admission.bound[0], 0u);
    // These records passed earlier, so the 0 now comes from the cleared admission and not from the
    // records.
    EXPECT_EQ(
        M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrent(view.get(), &campaign, &route),
        0);
}

TEST_F(VeskarCampaignAdmission, AViewNotRunningTitleDAdmitsNothing) {
    // Shutting down and initialising again leaves a view with no title running. The campaign and
    // route are the ones the other test admits, so what is refused is the state of the view.
    M11_GameView_Shutdown(view.get());
    M11_GameView_Init(view.get());
    auto media = std::make_unique<VeskarV1StartupMediaReceipt>();
    EXPECT_EQ(m11_veskar_boot_runtime_startup_media_receipt(view.get(), media.get()), 0);
    EXPECT_EQ(media->ready, 0);
    EXPECT_EQ(M11_GameView_VeskarBindTrack02CaptureCampaignAdmission(view.get(), &campaign, &route),
              0);
}
