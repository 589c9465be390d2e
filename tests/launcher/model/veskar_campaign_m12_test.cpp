// The launcher's rescan of title D's campaign media on the synthetic disc:
// what it keeps of the bindings and the plan, and which intents it outdates.
#include "launcher/model/veskar_campaign_m12.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "launcher/model/launch_intent_m12.h"
#include "support/launcher_model_fixture.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_loader_capture.h"

namespace vk = gktest::veskar;
using gktest::md5_of;

namespace {

// Fixture for a launcher model with title D found and its edition matched to a synthetic disc. The
// helpers build a plan, trace, replay and artifact that agree with each other, so a test can
// change one value and know that this value alone causes the refusal.
class VeskarRescan : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The catalogue goes in before the disc is written and the model is made, so that
        // everything after it works with the synthetic entries.
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
        cue = dir.file("us/") + vk::kUsCue;
        // The MD5 is that of the disc image's bytes, not of the cue sheet. The plan, the trace and
        // the artifact all repeat it, which is what ties them to this one disc.
        md5 = md5_of(vk::disc().us_bin);
        menu = gktest::make_launcher_model();
        gktest::mark_title_found(*menu, "veskar");
        const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("veskar");
        // The chosen edition is the index the helper returns for the edition it has just marked as
        // matched, so the player's choice and the found media cannot differ.
        menu->game_options[slot].version_index =
            gktest::mark_edition_matched(*menu, "veskar", "pce-en", (dir.file("us/") + vk::kUsTrack02).c_str(), md5.c_str());
        // GetLaunchIntent is given no entry, so title D has to be the activated one before a test
        // asks for an intent.
        menu->activated_entry = m12_entry_index_for_game_id(menu.get(), "veskar");
    }
    // Scans a path that may be the sheet or a folder, and expects the fixture's image there by its
    // MD5. It gives 1 when that media verifies and 0 when it is not found.
    int rescan(const std::string &path) {
        return M12_StartupMenu_ScanVeskarCampaignMedia(menu.get(), path.c_str(), md5.c_str(), nullptr);
    }
    // The plan a capture step would have installed for this disc.
    void install_plan() {
        // This is a reference into the model, so the plan is replaced in place. It must follow the
        // first rescan of a test, since a rescan that finds other media drops what was installed.
        VeskarV1Track02CaptureTargetPlan &p = menu->asset_status.veskar_capture_plan;
        p = VeskarV1Track02CaptureTargetPlan{};
        for (uint32_t &w : p.header) w = 1;
        for (uint32_t i = 0; i < 3; ++i) {
            p.routes[i].route = i;
            p.routes[i].variant = 2;
            p.routes[i].cd_record = 0x50;
            p.routes[i].loader_bytes = 2048;
            // The checksums differ by route (0x70, 0x71, 0x72), so a value that ends up at the
            // wrong route can be noticed.
            p.routes[i].loader_checksum = 0x70 + i;
            p.routes[i].palette_identity = 5;
            p.routes[i].route_flag = 1;
            p.routes[i].bitmap_bytes = 64;
            p.routes[i].bitmap_identity = 6;
            p.routes[i].destination_record = 7;
            p.routes[i].destination_bytes = 32;
            p.routes[i].destination_identity = 9;
            std::snprintf(p.routes[i].track02_md5, sizeof p.routes[i].track02_md5, "%s", md5.c_str());
        }
    }
    // The hand-off artifact a capture of that plan would have given.
    VeskarV1Track02HandoffArtifact artifact() const {
        // Everything is copied from the plan the model holds at the time of the call, so
        // install_plan must run first, and a later change of the plan leaves the artifact
        // outdated.
        const VeskarV1Track02CaptureTargetPlan &p = menu->asset_status.veskar_capture_plan;
        VeskarV1Track02HandoffArtifact h{};
        h.status = 2;
        h.mode = h.flag = 1;
        for (uint32_t &f : h.flags) f = 1;
        std::snprintf(h.track02_md5, sizeof h.track02_md5, "%s", md5.c_str());
        // The same name as bind_trace's default. A test that binds another trace cannot use this
        // artifact unchanged.
        std::snprintf(h.trace_md5, sizeof h.trace_md5, "%s", "trace-1");
        h.plan_identity = veskar_v1_track02_capture_target_plan_identity(&p);
        VeskarV1Track02CaptureArtifact &a = h.artifact;
        a.status = 2;
        for (uint32_t &f : a.flags) f = 1;
        a.variant = 2;
        std::snprintf(a.track02_md5, sizeof a.track02_md5, "%s", md5.c_str());
        std::snprintf(a.artifact_md5, sizeof a.artifact_md5, "%s", "ffeeddccbbaa99887766554433221100");
        std::snprintf(a.trace_md5, sizeof a.trace_md5, "%s", "trace-1");
        // The outer record and the inner artifact carry the same plan identity, just as they
        // repeat the same disc and trace.
        a.plan_identity = h.plan_identity;
        a.campaign_route = 2;
        a.descriptor_selector = 1;
        a.descriptor_source_hash = 1;
        for (int r = 0; r < 3; ++r) {
            a.cd_record[r] = p.routes[r].cd_record;
            a.loader_bytes[r] = p.routes[r].loader_bytes;
            a.loader_checksum[r] = p.routes[r].loader_checksum;
            a.palette_identity[r] = p.routes[r].palette_identity;
            a.bitmap_identity[r] = p.routes[r].bitmap_identity;
            a.destination_record[r] = p.routes[r].destination_record;
            a.destination_bytes[r] = p.routes[r].destination_bytes;
            a.destination_identity[r] = p.routes[r].destination_identity;
        }
        a.final_flag = 1;
        return h;
    }
    // Binds a trace of the fixture's disc and returns the model's answer. The import test passes a
    // real MD5 of its trace text in place of the default name.
    int bind_trace(const char *name = "trace-1") {
        VeskarV1LaunchTraceIdentity trace{};
        for (int32_t &w : trace.present) w = 1;
        std::snprintf(trace.trace, sizeof trace.trace, "%s", name);
        std::snprintf(trace.second_identity, sizeof trace.second_identity, "id-1");
        trace.route_key = trace.value32 = 3;
        trace.value64 = 4;
        trace.variant = 2;
        std::snprintf(trace.track02_md5, sizeof trace.track02_md5, "%s", md5.c_str());
        return M12_StartupMenu_BindVeskarLaunchTraceIdentity(menu.get(), &trace);
    }
    // Starts from a replay that is accepted: lead words and fields all set, errors all zero. The
    // optional change then spoils one part before the bind.
    int bind_replay(void (*change)(VeskarV1SrmCampaignReplay &) = nullptr) {
        VeskarV1SrmCampaignReplay replay{};
        for (uint32_t &w : replay.lead) w = 1;
        for (uint32_t &w : replay.fields) w = 2;
        if (change) change(replay);
        return M12_StartupMenu_BindVeskarSrmCampaignReplay(menu.get(), &replay);
    }
    // Packs both validators into one number: 0 is neither, 1 the capture-required intent only, 2
    // the launch only, 3 both. One comparison thus also checks the answer that should be no.
    int both(const M12LaunchIntent &intent) const {
        return M12_StartupMenu_ValidateVeskarCampaignLaunchIntent(menu.get(), &intent) * 2 +
               M12_StartupMenu_ValidateVeskarCampaignCaptureRequiredIntent(menu.get(), &intent);
    }
    // Members are destroyed in reverse order, so the model goes first, then the folder its paths
    // point into, and the catalogue last.
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    std::string cue, md5;
    std::unique_ptr<M12StartupMenu> menu;
};

}  // namespace

TEST_F(VeskarRescan, UnchangedMediaKeepsThePlanAndItsBindings) {
    ASSERT_EQ(rescan(cue), 1);
    const VeskarV1Track02Campaign &media = menu->asset_status.veskar_campaign;
    EXPECT_EQ(std::string(media.media_path), cue);
    EXPECT_EQ(M12_AssetStatus_VeskarCampaignMediaLaunchReady(&menu->asset_status), 1);
    install_plan();
    ASSERT_EQ(bind_trace(), 1);
    ASSERT_EQ(bind_replay(), 1);
    const uint32_t serial = menu->veskar_campaign_serial;

    const VeskarV1Track02HandoffArtifact captured = artifact();
    ASSERT_EQ(M12_StartupMenu_BindVeskarHandoffArtifactCorpus(menu.get(), &captured), 1);
    VeskarV1Track02HandoffArtifact stray = captured;
    // Route 1's checksum goes from 0x71 to 0x72, which is route 2's value. The refusal therefore
    // shows that the comparison is made route by route.
    stray.artifact.loader_checksum[1] += 1;
    EXPECT_EQ(M12_StartupMenu_BindVeskarHandoffArtifactCorpus(menu.get(), &stray), 0) << "a capture of another plan";
    // Bound once more after the refusal, so that the check after the rescans rests on a bind that
    // succeeded.
    ASSERT_EQ(M12_StartupMenu_BindVeskarHandoffArtifactCorpus(menu.get(), &captured), 1);

    EXPECT_EQ(rescan(cue), 1);
    EXPECT_EQ(rescan(cue), 1);
    // Each rescan counts, even when it finds the same media: two scans move the serial by two
    // while the plan and the bindings stay.
    EXPECT_EQ(menu->veskar_campaign_serial, serial + 2);
    EXPECT_EQ(menu->veskar_bindings.trace_identity_valid, 1);
    EXPECT_EQ(menu->veskar_bindings.handoff_artifact_valid, 1);
    EXPECT_NE(veskar_v1_track02_capture_target_plan_identity(&menu->asset_status.veskar_capture_plan), 0u);

    // The launch media of the edition is the player's sheet.
    EXPECT_EQ(std::string(M12_AssetStatus_GetVeskarLaunchMediaPath(&menu->asset_status)), cue);
    const M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu.get());
    ASSERT_EQ(intent.campaign_bound, 1);
    // The bindings make it more than a fresh start.
    EXPECT_EQ(both(intent), 2);
}

TEST_F(VeskarRescan, AnotherTrack02FileDropsThePlanAndMediaBindingsButNotTheReplay) {
    ASSERT_EQ(rescan(cue), 1);
    install_plan();
    ASSERT_EQ(bind_trace(), 1);
    ASSERT_EQ(bind_replay(), 1);
    // The same image found under another name is other media.
    ::mkdir(dir.file("copy").c_str(), 0700);
    // The bytes are the same, so the MD5 still matches and the scan succeeds. Only the path
    // differs, and that is enough to make the trace binding invalid.
    ASSERT_TRUE(gktest::write_file(dir.file("copy/renamed.bin"), vk::disc().us_bin));
    EXPECT_EQ(rescan(dir.file("copy")), 1);
    EXPECT_EQ(menu->veskar_bindings.trace_identity_valid, 0);
    EXPECT_EQ(menu->veskar_bindings.srm_replay_valid, 1);
    // The folder holds no sheet, so the media path is the image file itself.
    EXPECT_EQ(std::string(menu->asset_status.veskar_campaign.media_path), dir.file("copy/renamed.bin"));

    // Media that no longer verifies drops the plan too.
    install_plan();
    EXPECT_EQ(rescan(dir.file("nothing-here")), 0);
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_absent(&menu->asset_status.veskar_capture_plan), 1);
    EXPECT_EQ(M12_AssetStatus_VeskarCampaignMediaLaunchReady(&menu->asset_status), 0);
}

TEST_F(VeskarRescan, TheSerialWrapsToOneAndOutdatesEveryEarlierIntent) {
    ASSERT_EQ(rescan(cue), 1);
    ASSERT_EQ(rescan(cue), 1);
    const M12LaunchIntent fresh = M12_StartupMenu_GetLaunchIntent(menu.get());
    ASSERT_EQ(fresh.campaign_bound, 1);
    // No plan on either side and no bindings: a fresh direct start.
    EXPECT_EQ(both(fresh), 1);

    menu->veskar_campaign_serial = 0xFFFFFFFFu;
    EXPECT_EQ(rescan(cue), 1);
    // Adding one to 0xFFFFFFFF would give 0 in 32 bits. The serial skips 0 and goes on at 1.
    EXPECT_EQ(menu->veskar_campaign_serial, 1u);
    EXPECT_EQ(both(fresh), 0);
    EXPECT_EQ(both(M12_StartupMenu_GetLaunchIntent(menu.get())), 1);

    // With a plan on both sides the intent validates as a launch too.
    install_plan();
    const M12LaunchIntent planned = M12_StartupMenu_GetLaunchIntent(menu.get());
    EXPECT_EQ(both(planned), 3);
    // The media is unchanged and so the plan is kept, yet the answer falls from 3 to 0: the new
    // serial alone outdates the intent.
    EXPECT_EQ(rescan(cue), 1);
    EXPECT_EQ(both(planned), 0);
}

TEST_F(VeskarRescan, OnlyAWholeSaveRamReplayIsBound) {
    const struct {
        const char *what;
        void (*change)(VeskarV1SrmCampaignReplay &);
        int bound;
    } cases[] = {
        {"every part", nullptr, 1},
        {"no first lead word", [](VeskarV1SrmCampaignReplay &r) { r.lead[0] = 0; }, 0},
        {"no last field", [](VeskarV1SrmCampaignReplay &r) { r.fields[6] = 0; }, 0},
        {"an error", [](VeskarV1SrmCampaignReplay &r) { r.errors[1] = 1; }, 0},
    };
    // The cases share one model and their order matters. The first leaves a valid replay bound, so
    // the second also shows that a refused replay clears the earlier binding.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bind_replay(c.change), c.bound);
        EXPECT_EQ(menu->veskar_bindings.srm_replay_valid, c.bound);
    }
    EXPECT_EQ(M12_StartupMenu_BindVeskarSrmCampaignReplay(menu.get(), nullptr), 0);
}

// The whole import: the capture run's bundle for the launcher's plan, read
// with the bound disc and trace, agreeing with the game view's loader
// capture record of the same trace, is bound.
TEST_F(VeskarRescan, TheBoundRunsArtifactIsImportedAndBound) {
    ASSERT_EQ(rescan(cue), 1);
    install_plan();
    VeskarV1Track02CaptureTargetPlan &plan = menu->asset_status.veskar_capture_plan;
    // Route 2 reads the record it places.
    plan.routes[2].destination_record = plan.routes[2].cd_record;
    const std::string trace_text = vk::instrumented_trace_text(), trace_md5 = md5_of(trace_text);
    ASSERT_TRUE(gktest::write_file(dir.file("t.txt"), trace_text));
    const std::string bundle = vk::capture_bundle_text(plan, trace_md5), bundle_md5 = md5_of(bundle);
    ASSERT_TRUE(gktest::write_file(dir.file("bundle.txt"), bundle));
    ASSERT_EQ(bind_trace(trace_md5.c_str()), 1);
    VeskarV1SectorRecordCorpus corpus{};
    corpus.kind = 2;
    corpus.version = 1;
    corpus.present[0] = corpus.present[1] = corpus.present[2] = 1;
    corpus.inner_kind[0] = corpus.inner_kind[1] = 2;
    corpus.variant = 2;
    std::snprintf(corpus.track02_md5, sizeof corpus.track02_md5, "%s", md5.c_str());
    std::snprintf(corpus.track02_md5_copy, sizeof corpus.track02_md5_copy, "%s", md5.c_str());
    std::snprintf(corpus.trace, sizeof corpus.trace, "%s", trace_md5.c_str());
    // The corpus names the same disc and the same trace MD5 as the trace bound just before it.
    ASSERT_EQ(M12_StartupMenu_BindVeskarSectorRecordCorpusDiscovery(menu.get(), &corpus), 1);

    VeskarV1Track02HandoffArtifactSource source{};
    source.state = 3;
    for (uint32_t &p : source.proofs) p = 1;
    std::snprintf(source.track02_md5, sizeof source.track02_md5, "%s", md5.c_str());
    std::snprintf(source.media_path, sizeof source.media_path, "%s", cue.c_str());
    std::snprintf(source.trace_path, sizeof source.trace_path, "%s", dir.file("t.txt").c_str());
    std::snprintf(source.trace_md5, sizeof source.trace_md5, "%s", trace_md5.c_str());
    source.plan_identity = veskar_v1_track02_capture_target_plan_identity(&plan);
    const std::string bundle_path = dir.file("bundle.txt");
    // The request is built from character pointers, so the path is kept in a named string. A
    // temporary from dir.file would be gone before the import reads it.
    const VeskarV1Track02HandoffArtifactRequest request{bundle_path.c_str(), bundle_md5.c_str()};

    VeskarV1Track02HandoffLoaderCapture capture{};
    capture.state = capture.capture_state = 2;
    capture.flag = 1;
    capture.proofs[0] = capture.proofs[1] = capture.proofs[2] = 1;
    for (uint32_t &p : capture.capture_proofs) p = 1;
    std::snprintf(capture.trace_md5, sizeof capture.trace_md5, "%s", trace_md5.c_str());
    std::snprintf(capture.track02_md5, sizeof capture.track02_md5, "%s", md5.c_str());
    std::snprintf(capture.capture_md5, sizeof capture.capture_md5, "%s", md5.c_str());
    capture.variant = 2;
    capture.lower_bound = 1;
    capture.descriptor_selector = 0x2A;
    capture.descriptor_ordinal = 7;
    capture.descriptor_source_hash = 0xABC;
    // The record, the loader size and the checksum are taken from route 2 of the plan (0x50, 2048
    // and 0x72), so the capture agrees with the bundle written from that plan.
    capture.e009_record = plan.routes[2].cd_record;
    capture.destination = 0x3800;
    capture.loader_bytes = plan.routes[2].loader_bytes;
    capture.loader_checksum = plan.routes[2].loader_checksum;
    capture.payload_bytes = 2048;
    capture.payload_hash = 1;

    VeskarV1Track02HandoffArtifact out{};
    ASSERT_EQ(M12_StartupMenu_ImportVeskarHandoffArtifactCorpus(menu.get(), &source, &request, 1, &capture, &out), 1);
    EXPECT_EQ(out.status, 2u);
    // The artifact is identified by the MD5 of the whole bundle file, the same value the request
    // asked for.
    EXPECT_EQ(std::string(out.artifact.artifact_md5), bundle_md5);
    EXPECT_EQ(menu->veskar_bindings.handoff_artifact_valid, 1);

    // A loader capture of another descriptor: imported, but not bound.
    capture.descriptor_source_hash = 0xABD;
    EXPECT_EQ(M12_StartupMenu_ImportVeskarHandoffArtifactCorpus(menu.get(), &source, &request, 1, &capture, &out), 0);
    // The binding was valid after the first import, so a failed one does not leave the older
    // artifact bound.
    EXPECT_EQ(menu->veskar_bindings.handoff_artifact_valid, 0);
    // Put back so that the two refusals below come from the mode alone.
    capture.descriptor_source_hash = 0xABC;
    // Mode 0 asks for nothing; mode 2 is refused with its mode kept.
    EXPECT_EQ(M12_StartupMenu_ImportVeskarHandoffArtifactCorpus(menu.get(), &source, &request, 0, &capture, &out), 0);
    EXPECT_EQ(out.status, 0u);
    EXPECT_EQ(M12_StartupMenu_ImportVeskarHandoffArtifactCorpus(menu.get(), &source, &request, 2, &capture, &out), 0);
    // The statuses tell the outcomes apart: 2 for the import that was bound, 0 when nothing was
    // asked for, 1 for a refused mode.
    EXPECT_EQ(out.status, 1u);
    EXPECT_EQ(out.mode, 2u);
}
