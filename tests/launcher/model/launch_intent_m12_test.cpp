// The launch intent and title D's campaign binding on launcher records built
// by hand: what one launch request carries (edition, language, resolution,
// the campaign part), when it is refused, and when an intent built earlier
// no longer describes the launcher's title D media.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/catalogue_digests.h"
#include "launcher/model/launch_intent_m12.h"
#include "support/launcher_model_fixture.h"
#include "support/test_support.h"
#include "launcher/model/veskar_campaign_m12.h"

namespace {

// A null pointer becomes "(null)", because building a std::string from null is undefined. An unset
// field then fails its comparison with a readable value instead of crashing the test.
std::string text(const char *s) { return s ? s : "(null)"; }

// Compares raw bytes, padding included, so a pass needs an intent that was cleared as a block of
// memory. A single leftover flag, number or pointer anywhere in the struct fails it.
bool all_zero(const M12LaunchIntent &intent) {
    M12LaunchIntent zero;
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&intent, &zero, sizeof zero) == 0;
}

// Starts every intent test from one found title with one matched edition. The options slot and the
// menu entry come from two separate lookups, so neither number should be assumed from the other.
// The tests then reach the slots directly: 0 for tk1, 2 for tk2 and 4 for veskar.
std::unique_ptr<M12StartupMenu> launcher_with(const char *game_id, const char *version_id,
                                              const char *path = "/media/GRAPHICS.DAT") {
    auto menu = gktest::make_launcher_model();
    gktest::mark_title_found(*menu, game_id);
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    // The matched edition's index has to be stored in the title's options, since the intent takes
    // its edition from the chosen version and not from the scan result alone.
    menu->game_options[slot].version_index = gktest::mark_edition_matched(*menu, game_id, version_id, path);
    // The activated entry decides which title an intent describes; the tests for empty intents
    // change only this field.
    menu->activated_entry = m12_entry_index_for_game_id(menu.get(), game_id);
    return menu;
}

TEST(LaunchIntent, CarriesTheChosenEditionAndOptions) {
    auto menu = launcher_with("tk2", "pc-en");
    menu->game_options[2].presentation_mode = 2;  // V2.1 starts at 640x400, not 320x200
    // Resolution 0 is below what this presentation starts at, so the intent must raise it to 1,
    // which is 640x400.
    menu->game_options[2].resolution = 0;
    // Options are adjusted on their way into the intent: the patch asked for here comes out as 0
    // for this edition, and the cheats value 5 comes out as the plain flag 1.
    menu->game_options[2].use_patch = 1;
    menu->game_options[2].cheats = 5;
    const M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu.get());
    EXPECT_EQ(text(intent.game_id), "tk2");
    EXPECT_EQ(text(intent.edition_id), "pc-en");
    EXPECT_EQ(intent.launch_verified, 1);
    EXPECT_EQ(intent.built, 1);
    EXPECT_EQ(intent.title_options.resolution, 1);
    EXPECT_EQ(intent.resolution_width, 640u);
    EXPECT_EQ(intent.resolution_height, 400u);
    EXPECT_EQ(intent.title_options.use_patch, 0);
    EXPECT_EQ(intent.runtime_options.cheats, 1);
    EXPECT_EQ(intent.presentation_mode, 2);
    EXPECT_EQ(intent.artpack_path, nullptr);
    // Only title D carries a campaign part, so another title's intent leaves it unbound.
    EXPECT_EQ(intent.campaign_bound, 0);
    // The original presentation keeps 320x200.
    menu->game_options[2].presentation_mode = 0;
    EXPECT_EQ(M12_StartupMenu_GetLaunchIntent(menu.get()).resolution_width, 320u);
}

TEST(LaunchIntent, NothingToLaunchGivesAnEmptyIntent) {
    auto menu = launcher_with("tk2", "pc-en");
    // None of these entries leads to a title, and -1 is not an index at all. The intent must come
    // back blank rather than be filled from a neighbouring record.
    for (int32_t entry : {9, 12, -1}) {
        menu->activated_entry = entry;
        EXPECT_TRUE(all_zero(M12_StartupMenu_GetLaunchIntent(menu.get()))) << entry;
    }
    // A null launcher is answered like an entry with nothing to launch, so a caller gets a blank
    // intent and not a crash.
    EXPECT_TRUE(all_zero(M12_StartupMenu_GetLaunchIntent(nullptr)));
    // A settings entry names no game; a title the gate refuses is not verified.
    menu->activated_entry = 8;
    EXPECT_TRUE(all_zero(M12_StartupMenu_GetLaunchIntent(menu.get())));
    menu->activated_entry = 2;
    menu->renderer_backend = 4;
    // A refused launch is not an empty one: the title and the requested backend are still filled
    // in. Whoever starts a game must therefore test launch_verified and not merely whether game_id
    // is set.
    const M12LaunchIntent refused = M12_StartupMenu_GetLaunchIntent(menu.get());
    EXPECT_EQ(text(refused.game_id), "tk2");
    EXPECT_EQ(refused.launch_verified, 0);
    EXPECT_EQ(refused.renderer_backend, 4);
    EXPECT_EQ(refused.renderer_backend_available, 0);
}

TEST(LaunchIntent, AutomaticLanguageFollowsTheSystem) {
    // In gettext's order LANGUAGE outranks LC_ALL, so a value inherited from the shell running the
    // tests could hide the German locale set next.
    gktest::ScopedEnv language("LANGUAGE", nullptr);
    gktest::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    auto menu = launcher_with("tk1", "pc34-en");
    menu->game_options[0].language = M12_LAUNCHER_LANGUAGE_AUTO;
    // Two numberings meet here. Dungeon language 2 is German, while the launcher's locale index
    // for German is 3 and its index 2 is French. Mixing them up would select the wrong language.
    menu->asset_status.tk1_dungeon_language = 2;  // the scan already read the German dungeon
    const M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu.get());
    // Both option blocks must carry the resolved index, so that nothing after the launcher has to
    // work out the automatic setting again.
    EXPECT_EQ(intent.title_options.language, 3);
    EXPECT_EQ(intent.runtime_options.language, 3);
    EXPECT_EQ(m12_resolved_locale_index(M12_LAUNCHER_LANGUAGE_AUTO), 3);
    // An explicit index ignores the environment: under the German locale 7 still comes back as 7,
    // while the negative -4 falls to 0.
    EXPECT_EQ(m12_resolved_locale_index(-4), 0);
    EXPECT_EQ(m12_resolved_locale_index(7), 7);
}

TEST(LaunchIntent, MultilingualDungeonFilesByExactCode) {
    struct Case {
        // The expected file name comes first, then the digest for the Amiga 3.6 lookup and the one
        // for the PC 3.4 lookup.
        const char *code, *name, *amiga, *pc;
    };
    const Case cases[] = {
        {"DE", "DUNGEONG.DAT", "59e332cf47852d5c7c88a9538f0adcea", "b9487db563ff9e89605c77ee44d17d14"},
        {"FR", "DUNGEONF.DAT", "c0e1bf1b9c5578681879d624bb28e663", "82c7802122e9cfb2dc117bc9d197f457"},
        {"de", "DUNGEON.DAT", "30028fb6a301ecb20127ef0b3af32b05", "766450c940651fc021c92fe5d0d0b3a6"},
        {"DEU", "DUNGEON.DAT", "30028fb6a301ecb20127ef0b3af32b05", "766450c940651fc021c92fe5d0d0b3a6"},
        {nullptr, "DUNGEON.DAT", "30028fb6a301ecb20127ef0b3af32b05", "766450c940651fc021c92fe5d0d0b3a6"},
    };
    // A language code must match whole and in upper case. "de" and "DEU" therefore get the same
    // default file and digests as a null code, not the German ones that "DE" gets.
    for (const Case &c : cases) {
        EXPECT_STREQ(tk1_v1_multilang_dungeon_name(c.code), c.name) << text(c.code);
        EXPECT_STREQ(tk1_v1_amiga36_multilang_dungeon_md5(c.code), c.amiga) << text(c.code);
        EXPECT_STREQ(tk1_v1_pc34_multilang_dungeon_md5(c.code), c.pc) << text(c.code);
    }
}

// The digests are the catalogue's: the default is the head of the Amiga
// 3.6 edition's dungeon list.
TEST(LaunchIntent, MultilingualDungeonDigestsAreTheCataloguesInForce) {
    // The digests are edited first and take effect with install(), so each field has to be set
    // before that call.
    gktest::ScopedCatalogueDigests cat;
    // The list is separated by semicolons, and the default takes its first entry: "EN" must give
    // the digest ending in a and never the one ending in b.
    cat.digests.tk1_amiga36_dungeon_md5s = "0000000000000000000000000000000a;0000000000000000000000000000000b";
    // Element 1 is the one the code "DE" reads, ahead of the default list.
    cat.digests.tk1_amiga36_language_dungeon_md5[1] = "0000000000000000000000000000000c";
    cat.digests.tk1_pc34_dungeon_md5 = "0000000000000000000000000000000d";
    ASSERT_TRUE(cat.install());
    EXPECT_STREQ(tk1_v1_amiga36_multilang_dungeon_md5("EN"), "0000000000000000000000000000000a");
    EXPECT_STREQ(tk1_v1_amiga36_multilang_dungeon_md5("DE"), "0000000000000000000000000000000c");
    EXPECT_STREQ(tk1_v1_pc34_multilang_dungeon_md5(nullptr), "0000000000000000000000000000000d");
}

TEST(LaunchIntent, AMissingLanguageDungeonStopsARequestedLaunch) {
    // Nothing is written into this directory, so no French dungeon file lies beside the matched
    // GRAPHICS.DAT.
    gktest::TempDir dir;
    auto menu = launcher_with("tk1", "pc34-multi", dir.file("GRAPHICS.DAT").c_str());
    M12AssetVersionStatus &v = menu->asset_status.versions[0][menu->game_options[0].version_index];
    std::snprintf(v.md5, sizeof v.md5, "%s", "f934d97e43e1ba6e5159839acbcd0611");
    menu->game_options[0].language = 2;  // French
    menu->asset_status.tk1_dungeon_language = 1;
    EXPECT_EQ(M12_StartupMenu_GetLaunchIntent(menu.get()).launch_verified, 1);  // not yet launching
    // Nothing else changes between the two calls, so this flag alone turns the missing file into a
    // refusal. Until a launch is requested, the same choice still counts as verified.
    menu->launch_requested = 1;
    EXPECT_EQ(M12_StartupMenu_GetLaunchIntent(menu.get()).launch_verified, 0);
}

TEST(LaunchIntent, QuickResumeAndImportSavesOnlyForTheirTitle) {
    auto menu = launcher_with("rqz", "amiga31-en");
    menu->quick_resume_available = 1;
    menu->launch_request.resume_requested = 1;
    // The resume request names tk1 while the activated title is rqz, so its save must not reach
    // the intent. The import belongs to rqz and is carried regardless.
    std::snprintf(menu->launch_request.game_id, sizeof menu->launch_request.game_id, "tk1");
    std::snprintf(menu->launch_request.save_path, sizeof menu->launch_request.save_path, "/s/tk1.dat");
    menu->rqz_import_requested = 1;
    std::snprintf(menu->rqz_import_source, sizeof menu->rqz_import_source, "/s/party.dat");
    M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu.get());
    EXPECT_EQ(intent.quick_resume_save, nullptr);
    EXPECT_EQ(text(intent.rqz_import_save), "/s/party.dat");
    // Only the title id changes; the path still says tk1.dat and is now passed on. The match is
    // made on the id, not on the file name.
    std::snprintf(menu->launch_request.game_id, sizeof menu->launch_request.game_id, "rqz");
    intent = M12_StartupMenu_GetLaunchIntent(menu.get());
    EXPECT_EQ(text(intent.quick_resume_save), "/s/tk1.dat");
}

TEST(LaunchIntent, SaveCandidateDiscoveryNamesTheQuickResumeSave) {
    auto menu = gktest::make_launcher_model();
    std::snprintf(menu->launch_request.game_id, sizeof menu->launch_request.game_id, "rqz");
    std::snprintf(menu->launch_request.save_path, sizeof menu->launch_request.save_path, "/s/rqzgame.dat");
    struct Case {
        const char *name;
        // From the cases below, the values in order are presence, kind, error, identity and path.
        // Each refused case spoils exactly one of them.
        M12RqzSaveCandidateDiscovery d;
        int result;
        int32_t identity;
    };
    const Case cases[] = {
        {"names the save", {1, 1, 0, 77, "/s/rqzgame.dat"}, 1, 77},
        {"another save", {1, 1, 0, 77, "/s/other.dat"}, 0, 0},
        {"absent", {0, 1, 0, 77, "/s/rqzgame.dat"}, 0, 0},
        {"wrong kind", {1, 2, 0, 77, "/s/rqzgame.dat"}, 0, 0},
        {"an error", {1, 1, 3, 77, "/s/rqzgame.dat"}, 0, 0},
        {"no identity", {1, 1, 0, 0, "/s/rqzgame.dat"}, 0, 0},
    };
    for (const Case &c : cases) {
        // The old identity 9 is put back before each case, so a refused discovery has to clear it
        // to 0. Merely leaving it alone would fail the test.
        menu->rqz_save_candidate_identity = 9;
        EXPECT_EQ(M12_StartupMenu_ConsumeRQZSaveCandidateDiscovery(menu.get(), &c.d), c.result) << c.name;
        EXPECT_EQ(menu->rqz_save_candidate_identity, c.identity) << c.name;
    }
    EXPECT_EQ(M12_StartupMenu_ConsumeRQZSaveCandidateDiscovery(nullptr, &cases[0].d), 0);
}

// ------------------------------------------------------------ title D

// A title D launcher whose scan found launch-ready campaign media in the
// direct layout, with a capture plan for the same Track 02.
class VeskarCampaign : public ::testing::Test {
protected:
    // Fills by hand what the readiness check and the two validators look at. The variant and the
    // Track 02 digest appear in the campaign, in its intake and in each planned route, and must
    // agree in all of them. A change to one place here needs the same change in the others.
    void SetUp() override {
        menu_ = launcher_with("veskar", M12_AssetStatus_GetVersionId("veskar", 0), "/cd/veskar.cue");
        VeskarV1Track02Campaign &m = menu_->asset_status.veskar_campaign;
        m.status = VESKAR_CAMPAIGN_STATUS_READY;
        m.media_path_known = m.identity_verified = m.layout_verified = 1;
        m.variant = 2;
        std::snprintf(m.track02_md5, sizeof m.track02_md5, "%s", "0123456789abcdef0123456789abcdef");
        std::snprintf(m.media_path, sizeof m.media_path, "%s", "/cd/veskar.cue");
        m.layout = VESKAR_CAMPAIGN_LAYOUT_DIRECT;
        m.intake.status = VESKAR_TRACK02_INTAKE_VERIFIED;
        m.intake.variant = 2;
        m.intake.raw_sectors = 1;
        std::snprintf(m.intake.track02_md5, sizeof m.intake.track02_md5, "%s", m.track02_md5);
        std::snprintf(m.intake.source_path, sizeof m.intake.source_path, "%s", "/cd/veskar.cue");
        std::snprintf(m.intake.track02_path, sizeof m.intake.track02_path, "%s", "/cd/veskar (Track 02).bin");
        // The first test adds 1 to the intent's copy of file_size, so that it no longer equals
        // this value.
        m.intake.file_size = m.intake.sector_count = m.intake.user_data_length = 2352;
        VeskarV1Track02CaptureTargetPlan &p = menu_->asset_status.veskar_capture_plan;
        for (uint32_t &w : p.header) w = 1;
        // Routes are numbered by their position, 0 to 2, and each repeats the campaign's variant
        // and digest. One route that disagrees is enough to make both validators refuse.
        for (uint32_t i = 0; i < 3; ++i) {
            p.routes[i].route = i;
            p.routes[i].variant = 2;
            std::snprintf(p.routes[i].track02_md5, sizeof p.routes[i].track02_md5, "%s", m.track02_md5);
        }
        // Intents copy this serial when they are built, and a later scan moves it on, which is how
        // an older intent is recognised.
        menu_->veskar_campaign_serial = 5;
    }
    // Packs the two validators into one number, so that one comparison covers both: 3 means both
    // accept, 2 only the launch check, 1 only the capture check and 0 neither.
    int both(const M12LaunchIntent &intent) const {
        return M12_StartupMenu_ValidateVeskarCampaignLaunchIntent(menu_.get(), &intent) * 2 +
               M12_StartupMenu_ValidateVeskarCampaignCaptureRequiredIntent(menu_.get(), &intent);
    }
    std::unique_ptr<M12StartupMenu> menu_;
};

TEST_F(VeskarCampaign, AnIntentWithoutBindingsValidatesWhileNothingChanged) {
    const M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu_.get());
    ASSERT_EQ(intent.launch_verified, 1);
    EXPECT_EQ(intent.campaign_bound, 1);
    EXPECT_EQ(intent.campaign_serial, 5u);
    EXPECT_EQ(both(intent), 3);

    // A rescan, even one that ends with the same media, outdates it.
    const M12AssetStatus before = menu_->asset_status;
    // The scan moves the serial from 5 to 6 and may rewrite the media records. Putting both
    // records back leaves the serial as the only difference, so the refusal of the old intent must
    // come from it.
    M12_StartupMenu_ScanVeskarCampaignMedia(menu_.get(), "/cd/veskar.cue", intent.campaign_media.track02_md5,
                                            nullptr);
    menu_->asset_status.veskar_campaign = before.veskar_campaign;
    menu_->asset_status.veskar_capture_plan = before.veskar_capture_plan;
    EXPECT_EQ(both(intent), 0);
    EXPECT_EQ(both(M12_StartupMenu_GetLaunchIntent(menu_.get())), 3);

    // Other media under the same serial, or a plan for another track.
    M12LaunchIntent other = M12_StartupMenu_GetLaunchIntent(menu_.get());
    // The serial matches this time, so the refusal shows that the media record itself is compared,
    // down to its file size.
    other.campaign_media.intake.file_size += 1;
    EXPECT_EQ(both(other), 0);
    // Even a freshly built intent fails now: variant 5 in the plan contradicts the campaign's 2,
    // and building a new intent cannot mend that.
    menu_->asset_status.veskar_capture_plan.routes[1].variant = 5;
    EXPECT_EQ(both(M12_StartupMenu_GetLaunchIntent(menu_.get())), 0);
}

TEST_F(VeskarCampaign, LaunchVerifiedNeedsReadyMediaUnlessFromAnArchive) {
    // One element set at index 1 is enough to lose readiness, so the check does not stop at the
    // first element of the virtual path.
    menu_->asset_status.veskar_campaign.virtual_path[1] = 1;
    EXPECT_EQ(M12_StartupMenu_GetLaunchIntent(menu_.get()).launch_verified, 0);
    // From an archive member the campaign part is not needed.
    M12AssetVersionStatus &v = menu_->asset_status.versions[4][menu_->game_options[4].version_index];
    // The "::" parts the archive from the member inside it. The campaign record is still unready
    // from the step above, yet the launch is verified, because this path takes the campaign out of
    // the decision.
    std::snprintf(v.matched_path, sizeof v.matched_path, "%s", "/cd/veskar.zip::Track 02.bin");
    const M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu_.get());
    EXPECT_EQ(intent.launch_verified, 1);
    EXPECT_EQ(intent.campaign_bound, 0);
    // Without a campaign part neither validator accepts the intent, although it is verified for
    // launch.
    EXPECT_EQ(both(intent), 0);
}

TEST_F(VeskarCampaign, RescansAdvanceTheSerialAndDropMediaBindings) {
    // Starting from 0 makes the serial equal to the number of scans that follow.
    menu_->veskar_campaign_serial = 0;
    VeskarV1SrmCampaignReplay replay{};
    for (uint32_t &w : replay.lead) w = 1;
    for (uint32_t &w : replay.fields) w = 2;
    ASSERT_EQ(M12_StartupMenu_BindVeskarSrmCampaignReplay(menu_.get(), &replay), 1);
    // For a trace to be accepted, this test fills in its presence flags, both texts and the keys,
    // and gives it the digest of the campaign now in the launcher.
    VeskarV1LaunchTraceIdentity trace{};
    for (int32_t &w : trace.present) w = 1;
    std::snprintf(trace.trace, sizeof trace.trace, "trace-1");
    std::snprintf(trace.second_identity, sizeof trace.second_identity, "id-1");
    trace.route_key = trace.value32 = 3;
    trace.value64 = 4;
    trace.variant = 2;
    std::snprintf(trace.track02_md5, sizeof trace.track02_md5, "%s", menu_->asset_status.veskar_campaign.track02_md5);
    ASSERT_EQ(M12_StartupMenu_BindVeskarLaunchTraceIdentity(menu_.get(), &trace), 1);

    // The serial counts scans and not successes, so two that cannot confirm the media still take
    // it from 0 to 2.
    M12_StartupMenu_ScanVeskarCampaignMedia(menu_.get(), "/cd/veskar.cue", "", nullptr);
    M12_StartupMenu_ScanVeskarCampaignMedia(menu_.get(), "/cd/veskar.cue", "", nullptr);
    EXPECT_EQ(menu_->veskar_campaign_serial, 2u);
    // The scan could not confirm the media, so the trace binding goes; the
    // save-RAM replay describes the save and stays.
    EXPECT_EQ(menu_->veskar_bindings.trace_identity_valid, 0);
    EXPECT_EQ(menu_->veskar_bindings.srm_replay_valid, 1);

    // One more than the largest 32-bit value would wrap to 0. The serial goes to 1 instead, so no
    // scan ever leaves it at 0.
    menu_->veskar_campaign_serial = 0xFFFFFFFFu;
    M12_StartupMenu_ScanVeskarCampaignMedia(menu_.get(), "/cd/veskar.cue", "", nullptr);
    EXPECT_EQ(menu_->veskar_campaign_serial, 1u);
    EXPECT_EQ(M12_StartupMenu_ScanVeskarCampaignMedia(nullptr, "/cd/veskar.cue", "", nullptr), 0);
}

TEST_F(VeskarCampaign, BindingsAreStoredOnlyWhenTheyFit) {
    // A bundle needs a bound trace identity: a refused bind clears the old one.
    menu_->veskar_bindings.trace_bundle_valid = 1;
    // Leftover contents are planted so that the refusal must wipe the stored bundle as well as its
    // valid flag.
    menu_->veskar_bindings.trace_bundle.kind = 2;
    VeskarV1TraceBundle bundle{};
    bundle.kind = 2;
    bundle.version = 1;
    bundle.size = 10;
    EXPECT_EQ(M12_StartupMenu_BindVeskarTraceBundle(menu_.get(), &bundle), 0);
    EXPECT_EQ(menu_->veskar_bindings.trace_bundle_valid, 0);
    EXPECT_EQ(menu_->veskar_bindings.trace_bundle.kind, 0);

    // A replay with an error word, or a zero field, is refused.
    VeskarV1SrmCampaignReplay replay{};
    for (uint32_t &w : replay.lead) w = 1;
    for (uint32_t &w : replay.fields) w = 2;
    replay.errors[1] = 1;
    EXPECT_EQ(M12_StartupMenu_BindVeskarSrmCampaignReplay(menu_.get(), &replay), 0);
    // The error word is cleared before the field is zeroed, so each refusal has a single cause.
    replay.errors[1] = 0;
    replay.fields[6] = 0;
    EXPECT_EQ(M12_StartupMenu_BindVeskarSrmCampaignReplay(menu_.get(), &replay), 0);
    // A launch trace of other media is refused.
    VeskarV1LaunchTraceIdentity trace{};
    for (int32_t &w : trace.present) w = 1;
    std::snprintf(trace.trace, sizeof trace.trace, "trace-1");
    std::snprintf(trace.second_identity, sizeof trace.second_identity, "id-1");
    trace.route_key = trace.value32 = 3;
    trace.value64 = 4;
    std::snprintf(trace.track02_md5, sizeof trace.track02_md5, "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(M12_StartupMenu_BindVeskarLaunchTraceIdentity(menu_.get(), &trace), 0);

    // A bound replay is carried by the intent and must agree at start.
    for (uint32_t &w : replay.fields) w = 2;
    ASSERT_EQ(M12_StartupMenu_BindVeskarSrmCampaignReplay(menu_.get(), &replay), 1);
    M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu_.get());
    EXPECT_EQ(intent.bindings.srm_replay_valid, 1);
    EXPECT_EQ(M12_StartupMenu_ValidateVeskarCampaignLaunchIntent(menu_.get(), &intent), 1);
    // A fresh start needing its capture has no bindings at all.
    EXPECT_EQ(M12_StartupMenu_ValidateVeskarCampaignCaptureRequiredIntent(menu_.get(), &intent), 0);
    // Only the intent's copy changes, from 1 to 9. The launch check therefore compares the
    // contents of the replay and not just its valid flag.
    intent.bindings.srm_replay.lead[2] = 9;
    EXPECT_EQ(M12_StartupMenu_ValidateVeskarCampaignLaunchIntent(menu_.get(), &intent), 0);

    // An import asked for without a trace bundle is refused, and says so.
    VeskarV1Track02HandoffArtifact result{};
    // The earlier refusal left no bundle bound. The call returns 0 but still writes the result, so
    // a caller can read the reason from its status.
    EXPECT_EQ(M12_StartupMenu_ImportVeskarHandoffArtifactCorpus(menu_.get(), nullptr, nullptr, 1, nullptr, &result),
              0);
    EXPECT_EQ(result.status, 1u);
}

}  // namespace
