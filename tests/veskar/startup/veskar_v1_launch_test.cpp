// Title D's launch record on the synthetic disc: a ready start with its
// receipts and seeded world, the failures and what they leave behind, the
// hand-over of the four allocations, and a start from campaign media.
#include "veskar/startup/veskar_v1_launch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/view/veskar_vp.h"

namespace {

namespace vk = gktest::veskar;

// Returns true for n of 0. Reading through uint8_t looks at padding bytes as well, so a receipt
// passes only if its whole storage was cleared, not just its named fields.
bool all_zero(const void *p, size_t n) {
    const auto *b = static_cast<const uint8_t *>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

class VeskarLaunch : public ::testing::Test {
protected:
    // The three disc images are written once and shared by the suite's tests. Each ASSERT here
    // returns early on a failed write, which leaves data set, so TearDownTestSuite still has the
    // directory to delete.
    static void SetUpTestSuite() {
        data = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(data->file("us")));
        ASSERT_TRUE(vk::write_us_iso(data->file("iso")));
        ASSERT_TRUE(vk::write_jp(data->file("jp")));
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }
    // googletest builds a new fixture object for each test, so the catalogue is installed anew
    // each time, before a launch asks it for a Track 02 identity.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    // Runs after the test body even when an ASSERT ended it early, and before the fixture's
    // members are destroyed, so the record is still alive. Tests that have already cleaned up or
    // handed over the runtime come through here again, so cleanup must accept a record that holds
    // nothing.
    void TearDown() override { veskar_v1_boot_startup_launch_cleanup(launch.get()); }
    // Runs one launch into the fixture's record and keeps what it printed in out. With path and
    // md5 left null the launch has only the folder to find the disc by. The capture is closed
    // before returning, because googletest allows one stdout capture at a time.
    int alloc(const std::string &folder, const char *path = nullptr, const char *md5 = nullptr) {
        testing::internal::CaptureStdout();
        const int ok = veskar_v1_boot_startup_launch_alloc(folder.c_str(), path, md5, nullptr, launch.get());
        out = testing::internal::GetCapturedStdout();
        return ok;
    }
    static gktest::TempDir *data;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<VeskarV1Launch> launch = std::make_unique<VeskarV1Launch>();
    std::string out;
};

gktest::TempDir *VeskarLaunch::data = nullptr;

TEST_F(VeskarLaunch, TheBinCueFolderStartsReady) {
    ASSERT_EQ(alloc(data->file("us")), 1) << launch->error << " " << launch->host_receipt.inspect_text;
    const VeskarV1Launch &l = *launch;
    EXPECT_EQ(l.error, 0);
    const VeskarV1StartupHostReceipt &h = l.host_receipt;
    EXPECT_EQ(h.status, 1);
    EXPECT_STREQ(h.label, "BOOT");
    EXPECT_STREQ(h.message, "VESKAR STARTUP");
    EXPECT_STREQ(h.log_text, "T0: VESKAR STARTUP READY");
    EXPECT_STREQ(h.inspect_label, "STARTUP");
    const std::string inspect = h.inspect_text;
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // inspect text may vary.
    EXPECT_EQ(inspect.rfind("VESKAR TRACK 02 VERIFIED; variant=us-bin", 0), 0u) << inspect;
    EXPECT_NE(inspect.find("Chapter 1: AKUTUBA"), std::string::npos) << inspect;
    EXPECT_NE(out.find("[VKR] Verified Track 02 accepted: "), std::string::npos) << out;

    ASSERT_TRUE(l.profile && l.world && l.viewport && l.asset);
    EXPECT_EQ(l.profile->cue_pair_found, 1u);
    EXPECT_STREQ(l.world->party.champions[0].name, "VESKAR");
    EXPECT_EQ(l.world->retrieval_texts.valid, 1u);
    EXPECT_EQ(l.world->campaign_mask_source.valid, 1u);
    EXPECT_EQ(l.media_receipt.ready, 1);
    // The same number that veskar_v1_track02_md5_for_variant takes for the US BIN in the other
    // tests.
    EXPECT_EQ(l.media_receipt.variant, 2);
    // Every bitmap route is there, so the world holds the four surfaces
    // from the start, and keeps them once the launch record is gone.
    ASSERT_EQ(veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(&l.media_receipt), 1);
    EXPECT_EQ(l.world->runtime_media.ready, 1u);
    // 15 is binary 1111, one bit for each of the four surfaces.
    EXPECT_EQ(l.world->runtime_media.surface_mask, 15u);
    EXPECT_EQ(l.world->runtime_media.identity.present, 1u);
    EXPECT_EQ(l.viewport->ready, 1u);
    EXPECT_EQ(l.asset->synthetic_rendering_blocked, 1u);
    EXPECT_EQ(l.initial_title_receipt.phase, 0u);
    EXPECT_EQ(l.initial_title_receipt.stage, 1);
    EXPECT_EQ(l.save_resume_receipt.resume_present, 1u);
    EXPECT_EQ(l.save_resume_evaluated, 1);

    // Without a capture the dungeon frame stays the game view's.
    std::string frame(320 * 200, '\x55');
    EXPECT_EQ(veskar_v1_boot_runtime_render_frame(l.world, l.viewport, l.asset, 0, 0,
                                                  reinterpret_cast<uint8_t *>(frame.data()), 320, 200),
              0);
    EXPECT_EQ(frame, std::string(320 * 200, '\x55'));
}

TEST_F(VeskarLaunch, EveryEditionSeedsItsWorld) {
    // The user data lies differently in each image: raw sectors, or an ISO
    // placed where the disc's data track puts its first sector.
    struct Case {
        const char *folder, *variant;
    } const cases[] = {{"us", "us-bin"}, {"iso", "us-iso"}, {"jp", "jp-bin"}};
    // One launch record serves all three folders in turn, which also shows that a cleaned record
    // can be used for another start.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_EQ(alloc(data->file(c.folder)), 1) << launch->host_receipt.inspect_text;
        EXPECT_NE(std::string(launch->host_receipt.inspect_text).find(std::string("variant=") + c.variant),
                  std::string::npos)
            << launch->host_receipt.inspect_text;
        EXPECT_EQ(launch->world->retrieval_texts.valid, 1u);
        EXPECT_EQ(launch->world->campaign_mask_source.valid, 1u);
        EXPECT_GE(launch->world->party.champion_count, 1);
        // Frees this edition's allocations before alloc writes the next ones into the same record;
        // TearDown covers only what the last round leaves.
        veskar_v1_boot_startup_launch_cleanup(launch.get());
    }
}

TEST_F(VeskarLaunch, FailuresLeaveOnlyTheErrorAndItsReceipt) {
    gktest::TempDir own;
    // Two files under the same known MD5 fail differently: 3 bytes are too few to load and give
    // -4, while 4,096 bytes load and are refused for their content with -2. Neither counts as a
    // disc when only the folder is named, which gives -3.
    ASSERT_TRUE(gktest::write_file(own.file("tiny.bin"), "abc"));
    ASSERT_TRUE(gktest::write_file(own.file("other.bin"), std::string(4096, 'z')));
    const std::string us_md5 = veskar_v1_track02_md5_for_variant(2);
    const std::string cue = data->file("us/" + std::string(vk::kUsCue));
    struct Case {
        std::string folder, path;
        std::string md5;
        int error;
        const char *text;
    } const cases[] = {
        {"", "", "", -1, "BAD_INPUT"},
        {own.path(), cue, "0123456789abcdef0123456789abcdef", -2, "VESKAR TRACK 02 VERIFY FAILED"},
        // A known MD5 the file does not have: refused when the party is seeded.
        {own.path(), own.file("other.bin"), us_md5, -2, "VESKAR TRACK 02 VERIFY FAILED"},
        {own.path(), "", "", -3, "VESKAR TRACK 02 MISSING"},
        {own.path(), own.file("tiny.bin"), us_md5, -4, "VESKAR ASSET LOAD FAILED"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The empty strings in the table arrive as empty strings, not as null pointers. The record
        // is not cleaned between cases; the checks below that no pointer remains are what lets the
        // next case reuse it.
        EXPECT_EQ(alloc(c.folder, c.path.c_str(), c.md5.c_str()), 0);
        const VeskarV1Launch &l = *launch;
        EXPECT_EQ(l.error, c.error);
        EXPECT_EQ(l.host_receipt.status, 0);
        EXPECT_STREQ(l.host_receipt.label, "BOOT");
        EXPECT_STREQ(l.host_receipt.message, c.text);
        EXPECT_STREQ(l.host_receipt.inspect_text, c.text);
        EXPECT_STREQ(l.host_receipt.inspect_label, "VESKAR STARTUP");
        EXPECT_TRUE(!l.profile && !l.world && !l.viewport && !l.asset);
        // The error and the host receipt survive a failure, but the media receipt must be cleared
        // completely, so no caller can read media facts from a start that did not happen.
        EXPECT_TRUE(all_zero(&l.media_receipt, sizeof l.media_receipt));
    }
}

TEST_F(VeskarLaunch, ACaptureVariableAloneFailsTheStart) {
    // The same folder starts ready in the first test, so the variable is the only cause of the
    // failure here, and it is reported with the same code as an empty folder.
    gktest::ScopedEnv vram("GLIMMERAK_VESKAR_VRAM_SNAPSHOT", "/nowhere/trace.vram");
    EXPECT_EQ(alloc(data->file("us")), 0);
    EXPECT_EQ(launch->error, -1);
    EXPECT_STREQ(launch->host_receipt.message, "BAD_INPUT");
}

TEST_F(VeskarLaunch, TheRuntimeIsHandedOverOnce) {
    ASSERT_EQ(alloc(data->file("us")), 1);
    auto detached = std::make_unique<VeskarV1DetachedRuntime>();
    // Moves ownership: the four pointers go to detached and become null in the launch record, so
    // exactly one side has to release them.
    ASSERT_EQ(veskar_v1_boot_startup_launch_detach_runtime(launch.get(), detached.get()), 1);
    EXPECT_TRUE(detached->profile && detached->world && detached->viewport && detached->asset);
    EXPECT_STREQ(detached->display_name, "VESKARIAD");
    EXPECT_STREQ(detached->title_id, "veskar");
    EXPECT_STREQ(detached->graphics_md5, veskar_v1_track02_md5_for_variant(2));
    // The path handed over is that of the Track 02 image itself, although the launch was given
    // only the folder.
    EXPECT_EQ(std::string(detached->track02_path), data->file("us/" + std::string(vk::kUsTrack02)));
    EXPECT_EQ(detached->host_receipt.status, 1);
    EXPECT_TRUE(!launch->profile && !launch->world && !launch->viewport && !launch->asset);

    auto again = std::make_unique<VeskarV1DetachedRuntime>();
    // With nothing left to hand over the second call fails and leaves its target without a
    // profile, so two owners cannot arise.
    EXPECT_EQ(veskar_v1_boot_startup_launch_detach_runtime(launch.get(), again.get()), 0);
    EXPECT_EQ(again->profile, nullptr);
    veskar_v1_boot_startup_launch_cleanup(launch.get());  // frees nothing now

    // Takes the addresses of the pointers so that it can null them after freeing; the next check
    // relies on that. The call after it shows that null addresses are accepted too.
    veskar_v1_boot_runtime_release(&detached->profile, &detached->world, &detached->viewport,
                                   &detached->asset);
    EXPECT_TRUE(!detached->profile && !detached->world && !detached->viewport && !detached->asset);
    veskar_v1_boot_runtime_release(nullptr, nullptr, nullptr, nullptr);
    veskar_v1_boot_cleanup();
}

// Builds a plan in which all routes name the same edition, by variant number and by digest. The
// binding compares the plan with the campaign's disc, so plan_for(2, ...) fits the US BIN and
// plan_for(1, ...) does not.
VeskarV1Track02CaptureTargetPlan plan_for(int variant, const char *md5) {
    VeskarV1Track02CaptureTargetPlan plan{};
    // Non-zero header words keep the plan apart from the all-zero one, which the binding treats as
    // no plan.
    for (uint32_t &w : plan.header) w = 1;
    for (uint32_t i = 0; i < VESKAR_CAPTURE_PLAN_ROUTES; ++i) {
        plan.routes[i].route = i;
        plan.routes[i].variant = (uint32_t)variant;
        std::snprintf(plan.routes[i].track02_md5, sizeof plan.routes[i].track02_md5, "%s", md5);
    }
    return plan;
}

TEST_F(VeskarLaunch, CampaignMediaStartsAndBindsWithItsPlan) {
    const std::string cue = data->file("us/" + std::string(vk::kUsCue));
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    const VeskarV1Track02CaptureTargetPlan plan = plan_for(2, md5);
    testing::internal::CaptureStdout();
    // Calls the launch directly instead of through alloc, so it needs its own stdout capture.
    const int ok = veskar_v1_boot_startup_launch_alloc_from_campaign_media(data->file("us").c_str(), cue.c_str(), md5,
                                                                          nullptr, &plan, launch.get());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ok, 1) << launch->error << " " << launch->campaign.status << " " << launch->campaign.reason;
    EXPECT_EQ(launch->campaign_bound, 1u);
    ASSERT_NE(launch->profile, nullptr);
    EXPECT_STREQ(launch->campaign.track02_md5, launch->profile->graphics_md5);

    // A plan for another edition: the campaign is kept but not bound.
    const VeskarV1Track02CaptureTargetPlan other = plan_for(1, veskar_v1_track02_md5_for_variant(1));
    // The campaign passed in is the launch record's own, so the binding has to work with a source
    // that lies inside the record it updates. A refusal clears the bound flag set by the start
    // above.
    EXPECT_EQ(veskar_v1_boot_startup_launch_bind_campaign_media(launch.get(), &launch->campaign, &other), 0);
    EXPECT_EQ(launch->campaign_bound, 0u);
    // Binding with the fitting plan works again at once, which shows that the refusal did not
    // damage the stored campaign.
    EXPECT_EQ(veskar_v1_boot_startup_launch_bind_campaign_media(launch.get(), &launch->campaign, &plan), 1);
    // A fresh start has no plan yet: none, or an all-zero one, binds the
    // ready media without it.
    const VeskarV1Track02CaptureTargetPlan zero{};
    // The cast gives both list entries one pointer type; a bare nullptr would stop the compiler
    // from deducing the list's element type.
    for (const VeskarV1Track02CaptureTargetPlan *absent : {&zero, (const VeskarV1Track02CaptureTargetPlan *)nullptr}) {
        EXPECT_EQ(veskar_v1_boot_startup_launch_bind_campaign_media(launch.get(), &launch->campaign, absent), 1);
        EXPECT_EQ(launch->campaign_bound, 1u);
    }
    veskar_v1_boot_startup_launch_cleanup(launch.get());

    // Unlike the binding call alone, a whole start with the wrong plan fails and keeps no profile,
    // though the campaign it discovered stays readable for the caller.
    EXPECT_EQ(veskar_v1_boot_startup_launch_alloc_from_campaign_media(data->file("us").c_str(), cue.c_str(), md5,
                                                                      nullptr, &other, launch.get()),
              0);
    EXPECT_EQ(launch->profile, nullptr);
    EXPECT_EQ(launch->campaign_bound, 0u);
    EXPECT_STREQ(launch->campaign.track02_md5, md5);  // the discovered campaign is kept
}

}  // namespace
