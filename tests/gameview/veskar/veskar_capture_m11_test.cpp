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
#include "gameview/game_view_status_m11.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "shared/media/veskar_campaign_media.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_boot_profile.h"

namespace {

namespace vk = gktest::veskar;

// The launch request and the records made here share this serial. A record with another number,
// such as 6, counts as belonging to another launch.
constexpr uint32_t kSerial = 5;

// Starts a view with a capture manifest, so that its boot profile holds a hand-off, and then
// builds from that hand-off the artifact, corpus, plan and expected capture that the tests bind.
// Each test has its own view, so a test may damage the view's state without repairing it for the
// next one.
class VeskarHandoffLoaderCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new gktest::TempDir;
        // The disc comes first because the manifest written below is given the path of its Track
        // 02 file. An ASSERT that fails here leaves this function at once.
        ASSERT_TRUE(vk::write_us_bin_cue(dir->file("us")));
        ASSERT_TRUE(vk::write_capture_run(dir->file("run"), vk::capture_run()));
        ASSERT_TRUE(vk::write_capture_manifest(dir->file("run"), vk::capture_run(), vk::Edition::Us, bin()));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // The path is built from dir, so this may be called only while the suite's directory exists.
    static std::string bin() { return dir->file("us/" + std::string(vk::kUsTrack02)); }
    void SetUp() override {
        std::string error;
        // The disc's entries and those of the capture run are joined into one text and installed
        // together, before the view starts.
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
        // This is the field that sets this start apart from a plain disc start: it names the
        // manifest whose hand-off the tests find in the boot profile.
        r.capture_manifest_path = manifest.c_str();
        r.veskar_campaign_serial = kSerial;
        r.language = -1;
        r.frame_width = 320;
        r.frame_height = 200;
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &r);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(started, 1) << err;
        // The next line reads through this pointer, so a start without a profile has to stop the
        // test here.
        ASSERT_NE(view->veskar_runtime.profile, nullptr);
        // The set is derived from the view's own hand-off and so can be built only after the
        // start.
        set = vk::loader_capture_set(view->veskar_runtime.profile->handoff);
    }
    void TearDown() override { M11_GameView_Shutdown(view.get()); }
    // Passes the artifact, corpus and plan of a set but not its capture member, so the view has to
    // make the loader capture itself. The MD5 is fixed to the running disc; a test that needs
    // another one calls the view directly.
    int bind(const vk::LoaderCaptureSet &s, uint32_t serial = kSerial) {
        return M11_GameView_VeskarBindTrack02HandoffLoaderCapture(view.get(), &s.artifact, &s.corpus, &s.plan,
                                                                  md5.c_str(), serial);
    }
    static gktest::TempDir *dir;
    // Declared ahead of the view and therefore destroyed after it.
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    std::string md5;
    vk::LoaderCaptureSet set;
};

gktest::TempDir *VeskarHandoffLoaderCapture::dir = nullptr;

TEST_F(VeskarHandoffLoaderCapture, TheViewsRecordAdmitsTheLoaderOutput) {
    const VeskarV1InitialLevelHandoff &h = view->veskar_runtime.profile->handoff;
    // The rest of the test compares against this hand-off, so an incomplete one ends the test
    // here.
    ASSERT_EQ(veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(&h), 1);

    // The view's own record says what the test's record, built from the
    // plan, says.
    VeskarV1Track02HandoffLoaderCapture c;
    ASSERT_EQ(m11_veskar_track02_handoff_loader_capture(view.get(), &set.corpus, md5.c_str(), kSerial, &c), 1);
    const VeskarV1Track02HandoffLoaderCapture &t = set.capture;
    EXPECT_EQ(c.state, t.state);
    // Wrapping both sides in std::string compares the text. Two plain char arrays given to
    // EXPECT_EQ would be compared as pointers.
    EXPECT_EQ(std::string(c.trace_md5), std::string(t.trace_md5));
    EXPECT_EQ(std::string(c.track02_md5), std::string(t.track02_md5));
    EXPECT_EQ(c.variant, t.variant);
    EXPECT_EQ(c.lower_bound, t.lower_bound);
    EXPECT_EQ(c.descriptor_selector, t.descriptor_selector);
    EXPECT_EQ(c.descriptor_ordinal, t.descriptor_ordinal);
    EXPECT_EQ(c.descriptor_source_hash, t.descriptor_source_hash);
    // 2898 and 0x3800 are the record and destination of the read. The route records further down
    // repeat both numbers, so the three must change together.
    EXPECT_EQ(c.e009_record, 2898u);
    EXPECT_EQ(c.destination, 0x3800);
    // The size and checksum are those of the plan's third route, index 2, which is also the index
    // the palette helper uses for its identities.
    EXPECT_EQ(c.loader_bytes, set.plan.routes[2].loader_bytes);
    EXPECT_EQ(c.loader_checksum, set.plan.routes[2].loader_checksum);
    EXPECT_EQ(c.payload_bytes, 2048u);
    EXPECT_EQ(c.payload_hash, h.payload_hash);
    // The engine's own admission is tried on the record the view made, in place of the one the
    // test made, so the two are shown to be interchangeable.
    VeskarV1LoaderOutputAdmission a;
    EXPECT_EQ(veskar_v1_track02_loader_output_record_admit(&h, &set.artifact, &c, &set.plan, c.trace_md5, &a), 1);

    ASSERT_EQ(bind(set), 1);
    const M11VeskarRuntime &r = view->veskar_runtime;
    EXPECT_EQ(r.loader_capture_bound, 1u);
    EXPECT_EQ(r.loader_capture.e009_record, 2898u);
    EXPECT_EQ(r.loader_output.e009_record, 2898u);
    // The admitted output has to carry the level hash of the hand-off envelope, which ties the
    // loader's result to the level the manifest describes.
    EXPECT_EQ(r.loader_output.level_hash, h.envelope.level_hash);
}

TEST_F(VeskarHandoffLoaderCapture, ABindingThatDisagreesClearsWhatWasBound) {
    // A good binding comes first, so that the zeros checked after each refusal show that something
    // was cleared and not that nothing had been stored yet.
    ASSERT_EQ(bind(set), 1);
    using Change = void (*)(vk::LoaderCaptureSet &);
    // Each case alters one field of an otherwise valid set, so a refusal can be put down to that
    // field. The lambdas capture nothing and so convert to plain function pointers.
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
        // The change is made on a copy; the fixture's set must stay valid for the binding at the
        // end of the loop.
        vk::LoaderCaptureSet s = set;
        c.change(s);
        EXPECT_EQ(bind(s), 0);
        EXPECT_EQ(view->veskar_runtime.loader_capture_bound, 0u);
        EXPECT_EQ(view->veskar_runtime.loader_output.e009_record, 0u);
        // Binds the good set again so that the next case also starts from a bound view. It shows
        // as well that a refusal does not block a later valid binding.
        ASSERT_EQ(bind(set), 1);
    }
    // Another launch's serial, another disc's boot, a hand-off the view
    // never bound to a manifest.
    EXPECT_EQ(bind(set, kSerial + 1), 0);
    // This goes round the bind helper because the helper supplies the MD5 of variant 2, while the
    // case needs that of variant 1.
    EXPECT_EQ(M11_GameView_VeskarBindTrack02HandoffLoaderCapture(view.get(), &set.artifact, &set.corpus, &set.plan,
                                                                 veskar_v1_track02_md5_for_variant(1), kSerial),
              0);
    // The flag is cleared in the view's own profile, which makes the good set fail too. It
    // therefore comes last, after the cases that rely on a successful binding.
    view->veskar_runtime.profile->handoff.manifest_bound = 0;
    EXPECT_EQ(bind(set), 0);
    EXPECT_EQ(view->veskar_runtime.loader_capture_bound, 0u);
}

// The sidecar depends on the loader capture: the same call with the same artifact and capture
// fails before that capture is bound and succeeds after it.
TEST_F(VeskarHandoffLoaderCapture, AG8SidecarIsRecordedOnlyForTheAdmittedArtifactAndThisLaunch) {
    const VeskarV1G8FifoSidecarCapture g8 = vk::g8_sidecar_capture();
    const M11VeskarRuntime &r = view->veskar_runtime;
    // Before the loader capture is admitted there is no artifact to bind to.
    EXPECT_EQ(M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(view.get(), &set.artifact, &g8), 0);
    ASSERT_EQ(bind(set), 1);
    ASSERT_EQ(M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(view.get(), &set.artifact, &g8), 1);
    EXPECT_EQ(r.g8_bound, 1u);
    EXPECT_EQ(r.g8_binding.status, 2u);
    // The stored binding carries the launch serial, the plan identity and the trace MD5 together,
    // so it can be traced to one launch, one plan and one run.
    EXPECT_EQ(r.g8_binding.lifecycle, kSerial);
    EXPECT_EQ(r.g8_binding.plan_identity, set.artifact.plan_identity);
    EXPECT_EQ(std::string(r.g8_binding.trace_md5), std::string(r.loader_capture.trace_md5));
    EXPECT_EQ(r.g8_capture.lba, 4859u);

    using Change = void (*)(vk::LoaderCaptureSet &, VeskarV1G8FifoSidecarCapture &);
    // The first two cases alter the artifact and the last two the sidecar capture, so each change
    // function takes both and leaves unnamed the one it does not use.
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
             // The fingerprint is computed again after the address has changed. Otherwise the case
             // could be refused for a stale fingerprint and would say nothing about the address.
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
        // The altered artifact goes only to this call. The loader capture admitted earlier stays
        // as it was, which is why the good pair can be bound again below without calling bind.
        EXPECT_EQ(M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(view.get(), &s.artifact, &capture), 0);
        EXPECT_EQ(r.g8_bound, 0u);
        EXPECT_EQ(r.g8_binding.status, 0u);
        ASSERT_EQ(M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(view.get(), &set.artifact, &g8), 1);
    }
}

// The admissions that tie the run to the campaign read straight from the
// US sheet: the view started as above, with that campaign bound, and the
// records a capture run of it would give.
class VeskarCaptureAdmissions : public VeskarHandoffLoaderCapture {
protected:
    // Builds records that agree in serial, disc MD5, sector counts, save-RAM identity and loader
    // read. The tests change one of these facts at a time, so a new field that has to match must
    // be filled here in every record that carries it.
    void SetUp() override {
        VeskarHandoffLoaderCapture::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function. Without this
        // check the code below would go on and use a profile that may be null.
        if (HasFatalFailure()) return;
        const std::string cue = dir->file("us/" + std::string(vk::kUsCue));
        ASSERT_EQ(veskar_v1_track02_campaign_media_discover(cue.c_str(), md5.c_str(), 1, &media), 1);
        // The media must count as read straight from the disc; a test below switches the layout to
        // virtual and expects a refusal.
        ASSERT_EQ(veskar_v1_track02_campaign_direct_layout(&media), 1);
        // The view gets its own copy of the campaign. Later changes to the fixture's media do not
        // reach it, and tests alter the view's copy directly.
        view->veskar_runtime.campaign = media;
        view->veskar_runtime.campaign_bound = 1;

        record.kind = 2;
        record.present[0] = record.present[1] = 1;
        record.sector_bytes = 2048;
        record.serial = kSerial;
        std::snprintf(record.campaign_text, sizeof record.campaign_text, "%s", md5.c_str());
        // The counts are taken from the discovered media and not written as literals, so they
        // follow the synthetic disc if its size changes.
        record.sector_count = media.intake.sector_count;
        // User data is counted in sectors of 2048 bytes, so a length of 20480 gives 10.
        record.user_sector_count = media.intake.user_data_length / 2048;

        // memset fills bytes, so a field four bytes wide becomes 0x01010101 and not 1. What the
        // replay needs is that no entry is zero; the refusal cases set a single one to 0.
        std::memset(replay.lead, 1, sizeof replay.lead);
        std::memset(replay.fields, 1, sizeof replay.fields);
        // The route record below repeats this identity. The two strings must stay equal, or the
        // route no longer belongs to this replay.
        std::snprintf(replay.identity, sizeof replay.identity, "srm-run-1");
        discovery.kind = 2;
        discovery.present[0] = discovery.present[1] = discovery.present[2] = 1;
        discovery.variant = 2;
        std::snprintf(discovery.track02_md5, sizeof discovery.track02_md5, "%s", md5.c_str());

        // Kind 1 in both places is a route being recorded; confirmed() turns both into 2.
        route.kind[0] = route.kind[1] = 1;
        route.serial = kSerial;
        std::snprintf(route.campaign_text, sizeof route.campaign_text, "%s", md5.c_str());
        std::snprintf(route.srm_identity, sizeof route.srm_identity, "srm-run-1");
        // Copied from the sector record, because a route whose counts differ from it is refused
        // and takes the sector record down with it.
        route.sector_count = record.sector_count;
        route.user_sector_count = record.user_sector_count;
        route.words[0] = 2898;
        route.words[1] = 0x3800;
        // The first world repeats the serial, record number and destination of the route and takes
        // its level hash from the view's hand-off. A confirmation is refused if the world names
        // another read or another level.
        route.world.kind = 2;
        route.world.serial = kSerial;
        route.world.e009_record = 2898;
        route.world.destination = 0x3800;
        route.world.level_hash = view->veskar_runtime.profile->handoff.envelope.level_hash;
    }
    // The save-RAM receipts, the sector record and the route recorded.
    void bind_route() {
        // The route goes last because it refers to the steps before it: its identity is that of
        // the replay and its counts are those of the sector record. An ASSERT that fails here
        // leaves only this helper, and the calling test continues.
        ASSERT_EQ(M11_GameView_VeskarBindSrmCampaignReplayReceipt(view.get(), &replay), 1);
        ASSERT_EQ(M11_GameView_VeskarBindSrmLaunchDiscoveryReceipt(view.get(), &discovery), 1);
        ASSERT_EQ(M11_GameView_VeskarBindTrack02SectorRecordCorpusDiscovery(view.get(), &set.corpus, &record), 1);
        ASSERT_EQ(M11_GameView_VeskarBindTrack02LiveLoaderRouteAdmission(view.get(), &route), 1);
    }
    // Takes the route by value, so the fixture's recorded route keeps kind 1 and can be recorded
    // again.
    static VeskarV1Track02LiveLoaderRoute confirmed(VeskarV1Track02LiveLoaderRoute r) {
        r.kind[0] = r.kind[1] = 2;
        return r;
    }
    // The palette of the descriptor the admitted loader read, for the
    // stored route.
    VeskarV1Track02DescriptorBitmapPaletteCapture palette() const {
        // The descriptor and the two identities are read from what the view has admitted, so this
        // may be called only after a successful bind(set).
        const M11VeskarRuntime &r = view->veskar_runtime;
        VeskarV1Track02DescriptorBitmapPaletteCapture p{};
        p.kind = 2;
        p.present[0] = p.present[1] = 1;
        p.serial = kSerial;
        p.descriptor_selector = r.loader_capture.descriptor_selector;
        p.descriptor_ordinal = r.loader_capture.descriptor_ordinal;
        p.descriptor_source_hash = r.loader_capture.descriptor_source_hash;
        p.route_words[0] = route.words[0];
        p.route_words[1] = route.words[1];
        p.palette_identity = r.handoff_artifact.artifact.palette_identity[2];
        p.bitmap_identity = r.handoff_artifact.artifact.bitmap_identity[2];
        return p;
    }
    // Makes a plan of the running disc and launch. The tests use kind 2 for a plan that still
    // needs its capture and kind 3 for a traced one; the remaining fields are the same for both.
    VeskarV1DungeonCapturePlan plan_record(int64_t kind) const {
        VeskarV1DungeonCapturePlan p{};
        p.kind = kind;
        p.present[0] = p.present[1] = 1;
        p.serial = kSerial;
        // The route key comes from the artifact in the set, so a plan with that key plus one is
        // refused as belonging to another route.
        p.route_key = set.artifact.artifact.campaign_route;
        p.variant = 2;
        std::snprintf(p.track02_md5, sizeof p.track02_md5, "%s", md5.c_str());
        return p;
    }
    VeskarV1Track02Campaign media{};
    VeskarV1Track02SectorRecord record{};
    VeskarV1SrmCampaignReplay replay{};
    VeskarV1SrmLaunchDiscovery discovery{};
    VeskarV1Track02LiveLoaderRoute route{};
};

TEST_F(VeskarCaptureAdmissions, SaveRamReceiptsAreRecordedOnlyWhole) {
    // A reference into the view's state, so the checks below see the effect of each call.
    const M11VeskarSrmAdmission &srm = view->veskar_runtime.srm;
    ASSERT_EQ(M11_GameView_VeskarBindSrmCampaignReplayReceipt(view.get(), &replay), 1);
    EXPECT_STREQ(srm.replay.identity, "srm-run-1");
    ASSERT_EQ(M11_GameView_VeskarBindSrmLaunchDiscoveryReceipt(view.get(), &discovery), 1);
    using Replay = void (*)(VeskarV1SrmCampaignReplay &);
    // Each case breaks one condition of a whole replay: nonzero lead words, nonzero fields, no
    // error word and an identity that is not empty.
    const struct {
        const char *what;
        Replay change;
    } replays[] = {
        {"a lead word lost", [](VeskarV1SrmCampaignReplay &r) { r.lead[3] = 0; }},
        {"a field lost", [](VeskarV1SrmCampaignReplay &r) { r.fields[6] = 0; }},
        {"an error word", [](VeskarV1SrmCampaignReplay &r) { r.errors[1] = 4; }},
        {"no identity", [](VeskarV1SrmCampaignReplay &r) { r.identity[0] = 0; }},
    };
    for (const auto &c : replays) {
        SCOPED_TRACE(c.what);
        VeskarV1SrmCampaignReplay r = replay;
        c.change(r);
        EXPECT_EQ(M11_GameView_VeskarBindSrmCampaignReplayReceipt(view.get(), &r), 0);
        EXPECT_EQ(srm.replay_bound, 0u);
        // The stored record is emptied as well as its flag, so no identity is left behind for a
        // later route to match.
        EXPECT_EQ(srm.replay.identity[0], 0);
        // Restores the replay, so that the next refusal again has something to clear.
        ASSERT_EQ(M11_GameView_VeskarBindSrmCampaignReplayReceipt(view.get(), &replay), 1);
    }
    using Discovery = void (*)(VeskarV1SrmLaunchDiscovery &);
    // The launch discovery has its own conditions: kind 2, no error, its words at zero, its three
    // parts present and a Track 02 MD5.
    const struct {
        const char *what;
        Discovery change;
    } discoveries[] = {
        {"not discovered", [](VeskarV1SrmLaunchDiscovery &d) { d.kind = 1; }},
        {"an error", [](VeskarV1SrmLaunchDiscovery &d) { d.error = 2; }},
        {"a word set", [](VeskarV1SrmLaunchDiscovery &d) { d.words[1] = 1; }},
        {"a part missing", [](VeskarV1SrmLaunchDiscovery &d) { d.present[2] = 0; }},
        {"no Track 02", [](VeskarV1SrmLaunchDiscovery &d) { d.track02_md5[0] = 0; }},
    };
    // This follows the pattern of the replay loop: copy, change one field, expect a refusal and a
    // cleared flag, then bind the good receipt again.
    for (const auto &c : discoveries) {
        SCOPED_TRACE(c.what);
        VeskarV1SrmLaunchDiscovery d = discovery;
        c.change(d);
        EXPECT_EQ(M11_GameView_VeskarBindSrmLaunchDiscoveryReceipt(view.get(), &d), 0);
        EXPECT_EQ(srm.discovery_bound, 0u);
        ASSERT_EQ(M11_GameView_VeskarBindSrmLaunchDiscoveryReceipt(view.get(), &discovery), 1);
    }
}

TEST_F(VeskarCaptureAdmissions, ASectorRecordMustBeOfThisCampaignAndLaunch) {
    const M11VeskarCaptureAdmissions &a = view->veskar_runtime.capture;
    // One call binds two things, the corpus and its sector record, and both flags are checked
    // after it.
    ASSERT_EQ(M11_GameView_VeskarBindTrack02SectorRecordCorpusDiscovery(view.get(), &set.corpus, &record), 1);
    EXPECT_EQ(a.corpus_bound, 1u);
    EXPECT_EQ(a.sector_record_bound, 1u);
    EXPECT_EQ(a.sector_record.sector_count, media.intake.sector_count);

    using Change = void (*)(VeskarV1Track02SectorRecord &, VeskarV1SectorRecordCorpus &);
    // Six cases alter the record and two the corpus. Both are passed to each change function, so
    // one table covers either side.
    const struct {
        const char *what;
        Change change;
    } cases[] = {
        {"a record not complete", [](VeskarV1Track02SectorRecord &r, VeskarV1SectorRecordCorpus &) { r.kind = 1; }},
        {"a record part missing",
         [](VeskarV1Track02SectorRecord &r, VeskarV1SectorRecordCorpus &) { r.present[1] = 0; }},
        {"raw sectors", [](VeskarV1Track02SectorRecord &r, VeskarV1SectorRecordCorpus &) { r.sector_bytes = 2352; }},
        {"another launch", [](VeskarV1Track02SectorRecord &r, VeskarV1SectorRecordCorpus &) { r.serial++; }},
        {"another campaign",
         [](VeskarV1Track02SectorRecord &r, VeskarV1SectorRecordCorpus &) { r.campaign_text[0] ^= 1; }},
        {"no sectors", [](VeskarV1Track02SectorRecord &r, VeskarV1SectorRecordCorpus &) { r.sector_count = 0; }},
        {"a corpus of another disc",
         [](VeskarV1Track02SectorRecord &, VeskarV1SectorRecordCorpus &c) { c.track02_md5_copy[0] ^= 1; }},
        {"a corpus with an error",
         [](VeskarV1Track02SectorRecord &, VeskarV1SectorRecordCorpus &c) { c.errors[4] = 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        VeskarV1Track02SectorRecord r = record;
        VeskarV1SectorRecordCorpus corpus = set.corpus;
        c.change(r, corpus);
        EXPECT_EQ(M11_GameView_VeskarBindTrack02SectorRecordCorpusDiscovery(view.get(), &corpus, &r), 0);
        // Both flags must drop whichever of the two was altered: a bad corpus also removes a good
        // record, and the reverse.
        EXPECT_EQ(a.corpus_bound, 0u);
        EXPECT_EQ(a.sector_record_bound, 0u);
        // The record's kind goes from 2 back to 0, so the stored contents are gone along with the
        // flag.
        EXPECT_EQ(a.sector_record.kind, 0);
        ASSERT_EQ(M11_GameView_VeskarBindTrack02SectorRecordCorpusDiscovery(view.get(), &set.corpus, &record), 1);
    }
    // Without its sector record a corpus is not admitted; nor without a
    // campaign to match.
    EXPECT_EQ(M11_GameView_VeskarBindTrack02SectorRecordCorpusDiscovery(view.get(), &set.corpus, nullptr), 0);
    // This comes last, because no record can match once the view has no campaign. The call below
    // takes the record alone, so the corpus plays no part in the refusal.
    view->veskar_runtime.campaign_bound = 0;
    EXPECT_EQ(M11_GameView_VeskarBindTrack02SectorRecordAdmission(view.get(), &record), 0);
}

TEST_F(VeskarCaptureAdmissions, ALevelObjectIntakeIsOfTheBoundManifestAndThisLaunch) {
    // The intake holds its own copy of the corpus and, beside it, the trace on its own. Both must
    // come from the same run.
    VeskarV1LevelObjectDescriptorCaptureIntake intake{};
    intake.kind = 2;
    intake.present[0] = intake.present[1] = 1;
    intake.serial = kSerial;
    intake.route_key = 7;
    std::memcpy(intake.trace, set.corpus.trace, sizeof intake.trace);
    intake.corpus = set.corpus;
    const M11VeskarCaptureAdmissions &a = view->veskar_runtime.capture;
    ASSERT_EQ(M11_GameView_VeskarBindTrack02LevelObjectDescriptorCaptureIntake(view.get(), &intake, &record), 1);
    EXPECT_EQ(a.level_object_bound, 1u);
    // Binding the intake also binds the corpus inside it, with no separate corpus call.
    EXPECT_EQ(a.corpus_bound, 1u);

    VeskarV1LevelObjectDescriptorCaptureIntake other = intake;
    other.serial++;
    EXPECT_EQ(M11_GameView_VeskarBindTrack02LevelObjectDescriptorCaptureIntake(view.get(), &other, &record), 0);
    EXPECT_EQ(a.level_object_bound, 0u);
    // Starts again from the good intake, so the changed serial does not carry over and the next
    // refusal is due to the trace alone.
    other = intake;
    // Flipping the lowest bit gives a different character whatever the trace begins with, so the
    // case does not depend on its text.
    other.trace[0] ^= 1;
    EXPECT_EQ(M11_GameView_VeskarBindTrack02LevelObjectDescriptorCaptureIntake(view.get(), &other, &record), 0);
    other = intake;
    // Here the fault lies inside the embedded corpus, while the intake's own fields are valid.
    other.corpus.kind = 1;
    EXPECT_EQ(M11_GameView_VeskarBindTrack02LevelObjectDescriptorCaptureIntake(view.get(), &other, &record), 0);
    EXPECT_EQ(a.corpus_bound, 0u);
    // Removes the manifest from the hand-off, so the intake that was accepted at first is refused.
    view->veskar_runtime.profile->handoff.manifest_bound = 0;
    EXPECT_EQ(M11_GameView_VeskarBindTrack02LevelObjectDescriptorCaptureIntake(view.get(), &intake, &record), 0);
}

TEST_F(VeskarCaptureAdmissions, ALiveRouteIsRecordedThenConfirmedWithItsFirstWorld) {
    const M11VeskarCaptureAdmissions &a = view->veskar_runtime.capture;
    // The loader capture is bound before the route, in the same order as the other tests that go
    // on to use a confirmed route.
    ASSERT_EQ(bind(set), 1);
    bind_route();
    EXPECT_EQ(a.route_recorded, 1u);
    // Recording alone confirms nothing and stores no first world; both come only with the second
    // call, with kind 2.
    EXPECT_EQ(a.route_confirmed, 0u);
    EXPECT_EQ(a.first_world_bound, 0u);
    EXPECT_EQ(a.sector_route_words[0], 2898u);
    EXPECT_EQ(a.sector_route_words[1], 0x3800u);
    // Kept for use after the loop, where this valid confirmation is refused because of the state
    // of the view.
    const VeskarV1Track02LiveLoaderRoute confirm = confirmed(route);
    ASSERT_EQ(M11_GameView_VeskarBindTrack02LiveLoaderRouteAdmission(view.get(), &confirm), 1);
    EXPECT_EQ(a.route_confirmed, 1u);
    EXPECT_EQ(a.first_world_bound, 1u);
    EXPECT_EQ(a.first_world.e009_record, 2898u);

    // A confirmation that is not the recorded route, or whose facts do not
    // agree, clears the route; the sector record stays unless it is what
    // failed.
    using Change = void (*)(VeskarV1Track02LiveLoaderRoute &);
    // Each case starts from a valid confirmation and changes one fact; with the sector counts,
    // both numbers move together. The sector record survives in these cases because the mistake
    // lies in the confirmation and not in the record.
    const struct {
        const char *what;
        Change change;
        bool sector_record_kept;
    } cases[] = {
        {"another route word", [](VeskarV1Track02LiveLoaderRoute &r) { r.words[1] = 0x4000; }, true},
        {"route kinds that disagree", [](VeskarV1Track02LiveLoaderRoute &r) { r.kind[1] = 1; }, true},
        {"another launch", [](VeskarV1Track02LiveLoaderRoute &r) { r.serial++; }, true},
        {"another campaign", [](VeskarV1Track02LiveLoaderRoute &r) { r.campaign_text[0] ^= 1; }, true},
        {"another save-RAM replay", [](VeskarV1Track02LiveLoaderRoute &r) { r.srm_identity[0] ^= 1; }, true},
        {"other sector counts than recorded",
         [](VeskarV1Track02LiveLoaderRoute &r) {
             r.sector_count++;
             r.user_sector_count++;
         },
         true},
        {"a world of another read", [](VeskarV1Track02LiveLoaderRoute &r) { r.world.destination = 0x4000; },
         true},
        {"a world of another level", [](VeskarV1Track02LiveLoaderRoute &r) { r.world.level_hash ^= 1; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal at the end of each case clears the route, so the receipts, the sector record
        // and the route are recorded anew before the next one.
        bind_route();
        VeskarV1Track02LiveLoaderRoute r = confirmed(route);
        c.change(r);
        EXPECT_EQ(M11_GameView_VeskarBindTrack02LiveLoaderRouteAdmission(view.get(), &r), 0);
        EXPECT_EQ(a.route_recorded, 0u);
        EXPECT_EQ(a.route_confirmed, 0u);
        // The recorded route goes together with the confirmation and the first world, so a wrong
        // confirmation cannot simply be followed by a right one: the route has to be recorded
        // again.
        EXPECT_EQ(a.first_world_bound, 0u);
        EXPECT_EQ(a.sector_record_bound, c.sector_record_kept ? 1u : 0u);
    }
    // A confirmation with nothing recorded, and a route without its save-RAM
    // receipts, are refused.
    bind_route();
    // Only the route admission is cleared here. The confirmation is the one accepted earlier and
    // fails because there is no recorded route to compare it with.
    m11_veskar_clear_live_loader_route_admission(view.get());
    EXPECT_EQ(M11_GameView_VeskarBindTrack02LiveLoaderRouteAdmission(view.get(), &confirm), 0);
    bind_route();
    // The route is recorded this time, and only the flag of the save-RAM replay is taken away.
    view->veskar_runtime.srm.replay_bound = 0;
    EXPECT_EQ(M11_GameView_VeskarBindTrack02LiveLoaderRouteAdmission(view.get(), &confirm), 0);
    // A route of other sector counts than the record, or media not read
    // straight from its disc, clears the sector record.
    bind_route();
    VeskarV1Track02LiveLoaderRoute counted = route;
    // This route is of the recording kind, so its counts are held against the sector record
    // itself. A mismatch drops that record, unlike the confirmation with other counts in the table
    // above, which leaves it bound.
    counted.user_sector_count++;
    EXPECT_EQ(M11_GameView_VeskarBindTrack02LiveLoaderRouteAdmission(view.get(), &counted), 0);
    EXPECT_EQ(a.sector_record_bound, 0u);
    bind_route();
    view->veskar_runtime.campaign.layout = VESKAR_CAMPAIGN_LAYOUT_VIRTUAL;
    // This check does more than answer: when the media is not read straight from the disc it also
    // drops the sector record, so it must not be treated as a plain query.
    EXPECT_EQ(M11_GameView_VeskarTrack02SectorRecordAdmissionCurrentForDirectMedia(view.get(), &route), 0);
    EXPECT_EQ(a.sector_record_bound, 0u);
}

TEST_F(VeskarCaptureAdmissions, ALoaderCaptureMustAgreeWithAnAdmittedFirstWorld) {
    ASSERT_EQ(bind(set), 1);
    bind_route();
    const VeskarV1Track02LiveLoaderRoute confirm = confirmed(route);
    ASSERT_EQ(M11_GameView_VeskarBindTrack02LiveLoaderRouteAdmission(view.get(), &confirm), 1);
    // The same set binds again while a first world is admitted, which shows that an agreeing world
    // does not stand in the way.
    ASSERT_EQ(bind(set), 1);
    // The world is altered inside the view, 0x4000 against the 0x3800 of the loader read, so the
    // unchanged set is now the side that disagrees.
    view->veskar_runtime.capture.first_world.destination = 0x4000;
    EXPECT_EQ(bind(set), 0);
    EXPECT_EQ(view->veskar_runtime.loader_capture_bound, 0u);
}

TEST_F(VeskarCaptureAdmissions, ADungeonCapturePlanNeedsItsCaptureOrShowsThatItIsMissing) {
    const M11VeskarCaptureAdmissions &a = view->veskar_runtime.capture;
    // A plan still needing its capture stands alone, and the frame says so.
    const VeskarV1DungeonCapturePlan required = plan_record(2);
    ASSERT_EQ(M11_GameView_VeskarBindTrack02DungeonCapturePlan(view.get(), &required, &set.plan), 1);
    EXPECT_EQ(a.plan_capture_required, 1u);
    // The plan is accepted, and yet the view is marked as missing its capture. Success of the call
    // and the flag are separate answers.
    EXPECT_EQ(view->veskar_track02_capture_missing, 1);

    // A traced plan needs the admitted loader read and its no-draw palette.
    const VeskarV1DungeonCapturePlan traced = plan_record(3);
    // The traced plan is refused because no loader capture has been bound yet. The refusal also
    // removes the plan bound just before, and the missing mark goes with it.
    EXPECT_EQ(M11_GameView_VeskarBindTrack02DungeonCapturePlan(view.get(), &traced, &set.plan), 0);
    EXPECT_EQ(a.plan_bound, 0u);
    EXPECT_EQ(view->veskar_track02_capture_missing, 0);
    ASSERT_EQ(bind(set), 1);
    // The loader capture is now present, but the palette is not, so the plan still fails.
    EXPECT_EQ(M11_GameView_VeskarBindTrack02DungeonCapturePlan(view.get(), &traced, &set.plan), 0);
    bind_route();
    // Taken after bind(set), since the helper copies the descriptor and identities from the
    // admitted loader capture and artifact.
    const VeskarV1Track02DescriptorBitmapPaletteCapture p = palette();
    ASSERT_NE(p.palette_identity, 0u);
    ASSERT_EQ(M11_GameView_VeskarBindTrack02DescriptorBitmapPaletteCaptureIntake(view.get(), &p), 1);
    EXPECT_EQ(M11_GameView_VeskarTrack02DescriptorBitmapPalettePresentationNoDrawCurrent(view.get()), 1);
    ASSERT_EQ(M11_GameView_VeskarBindTrack02DungeonCapturePlan(view.get(), &traced, &set.plan), 1);
    EXPECT_EQ(a.plan_traced, 1u);
    // The view keeps the identity of the target plan, computed from the whole plan, and this is
    // compared with a fresh computation.
    EXPECT_EQ(a.plan_identity, veskar_v1_track02_capture_target_plan_identity(&set.plan));
    EXPECT_EQ(view->veskar_track02_capture_missing, 0);

    using Plan = void (*)(VeskarV1DungeonCapturePlan &, VeskarV1Track02CaptureTargetPlan &);
    // The first five cases alter the dungeon plan. The last leaves it alone and flips one bit in
    // the checksum of target route 2, the route the loader capture was checked against.
    const struct {
        const char *what;
        Plan change;
    } plans[] = {
        {"an unknown kind", [](VeskarV1DungeonCapturePlan &d, VeskarV1Track02CaptureTargetPlan &) { d.kind = 4; }},
        {"a part missing",
         [](VeskarV1DungeonCapturePlan &d, VeskarV1Track02CaptureTargetPlan &) { d.present[0] = 0; }},
        {"another launch", [](VeskarV1DungeonCapturePlan &d, VeskarV1Track02CaptureTargetPlan &) { d.serial++; }},
        {"another route", [](VeskarV1DungeonCapturePlan &d, VeskarV1Track02CaptureTargetPlan &) { d.route_key++; }},
        {"another variant",
         [](VeskarV1DungeonCapturePlan &d, VeskarV1Track02CaptureTargetPlan &) { d.variant = 1; }},
        {"another target plan",
         [](VeskarV1DungeonCapturePlan &, VeskarV1Track02CaptureTargetPlan &t) { t.routes[2].loader_checksum ^= 1; }},
    };
    for (const auto &c : plans) {
        SCOPED_TRACE(c.what);
        VeskarV1DungeonCapturePlan d = traced;
        VeskarV1Track02CaptureTargetPlan t = set.plan;
        c.change(d, t);
        EXPECT_EQ(M11_GameView_VeskarBindTrack02DungeonCapturePlan(view.get(), &d, &t), 0);
        // A refused plan also unbinds the traced one that was in place, so the good pair is bound
        // again at the end of each case.
        EXPECT_EQ(a.plan_bound, 0u);
        ASSERT_EQ(M11_GameView_VeskarBindTrack02DungeonCapturePlan(view.get(), &traced, &set.plan), 1);
    }

    // A palette that would be drawn, or of another descriptor or route, is
    // no evidence, and the traced plan falls with it.
    using Palette = void (*)(VeskarV1Track02DescriptorBitmapPaletteCapture &);
    const struct {
        // Each case changes one field of the accepted palette. The descriptor, route, palette
        // identity and serial must match what the view has stored, and drawing must not be
        // allowed.
        const char *what;
        Palette change;
    } palettes[] = {
        {"drawing allowed", [](VeskarV1Track02DescriptorBitmapPaletteCapture &q) { q.draw_allowed = 1; }},
        {"another descriptor", [](VeskarV1Track02DescriptorBitmapPaletteCapture &q) { q.descriptor_ordinal++; }},
        {"another route", [](VeskarV1Track02DescriptorBitmapPaletteCapture &q) { q.route_words[0]++; }},
        {"another palette", [](VeskarV1Track02DescriptorBitmapPaletteCapture &q) { q.palette_identity ^= 1; }},
        {"another launch", [](VeskarV1Track02DescriptorBitmapPaletteCapture &q) { q.serial++; }},
    };
    for (const auto &c : palettes) {
        SCOPED_TRACE(c.what);
        VeskarV1Track02DescriptorBitmapPaletteCapture q = p;
        c.change(q);
        EXPECT_EQ(M11_GameView_VeskarBindTrack02DescriptorBitmapPaletteCaptureIntake(view.get(), &q), 0);
        EXPECT_EQ(a.palette_bound, 0u);
        // The plan and target are the ones accepted before; they fail now only because the palette
        // behind them is gone.
        EXPECT_EQ(M11_GameView_VeskarBindTrack02DungeonCapturePlan(view.get(), &traced, &set.plan), 0);
        // Only the palette is put back. The traced plan is not needed for the next case, which
        // expects it to be refused.
        ASSERT_EQ(M11_GameView_VeskarBindTrack02DescriptorBitmapPaletteCaptureIntake(view.get(), &p), 1);
    }
}

TEST_F(VeskarCaptureAdmissions, AStartStoppedAtItsCaptureStepRunsTitleDForThatPlanOnly) {
    // The plan is attached to the media before any view sees them, and the copies made below are
    // taken afterwards and so include it.
    ASSERT_EQ(veskar_v1_track02_campaign_media_bind_capture_plan(&media, &set.plan), 1);
    // A view that has been initialised but not started is needed here, because the fixture's own
    // view is already running.
    std::unique_ptr<M11GameView> fresh = std::make_unique<M11GameView>();
    M11_GameView_Init(fresh.get());
    VeskarV1Track02Campaign file = media;
    // Only the layout differs from the media accepted further down, so the refusal is due to the
    // layout. The view must then still have no title running.
    file.layout = VESKAR_CAMPAIGN_LAYOUT_FILE;
    EXPECT_EQ(M11_GameView_VeskarBindTrack02StartupCaptureRequired(fresh.get(), &file, &set.plan), 0);
    EXPECT_EQ(fresh->kind, 0);
    EXPECT_EQ(M11_GameView_VeskarBindTrack02StartupCaptureRequired(fresh.get(), &media, nullptr), 0);

    ASSERT_EQ(M11_GameView_VeskarBindTrack02StartupCaptureRequired(fresh.get(), &media, &set.plan), 1);
    // The call itself puts the view into the running state with its title and status text, without
    // M11_GameView_Start having been called.
    EXPECT_EQ(fresh->started, 1);
    EXPECT_EQ(fresh->kind, M11_GAME_KIND_VESKAR);
    EXPECT_STREQ(fresh->status_title, "STARTUP");
    EXPECT_STREQ(fresh->status_message, "TRACK02 CAPTURE REQUIRED");
    EXPECT_EQ(fresh->veskar_track02_capture_missing, 1);
    EXPECT_EQ(fresh->veskar_runtime.campaign_bound, 1u);
    EXPECT_EQ(m11_veskar_startup_capture_media_current(fresh.get(), &media), 1);
    // The same stop again holds; one for another plan, or for media that
    // changed since, does not, and clears what was recorded.
    ASSERT_EQ(M11_GameView_VeskarBindTrack02StartupCaptureRequired(fresh.get(), &media, &set.plan), 1);
    VeskarV1Track02CaptureTargetPlan other = set.plan;
    other.routes[1].loader_checksum ^= 1;
    // Copied before the media is offered another plan below, so that its changed file size is the
    // only difference from the recorded media.
    VeskarV1Track02Campaign moved = media;
    moved.intake.file_size += 2352;
    EXPECT_EQ(m11_veskar_startup_capture_media_current(fresh.get(), &moved), 0);
    // The checks for another plan run only if the media accepts that plan; otherwise the refusal
    // would not be coming from the view.
    if (veskar_v1_track02_campaign_media_bind_capture_plan(&media, &other) == 1) {
        EXPECT_EQ(M11_GameView_VeskarBindTrack02StartupCaptureRequired(fresh.get(), &media, &other), 0);
        EXPECT_EQ(fresh->veskar_runtime.capture.startup_capture_bound, 0u);
        EXPECT_EQ(fresh->veskar_track02_capture_missing, 0);
        // Records the first stop again, so that the refusal of the changed media below also has
        // something to clear.
        ASSERT_EQ(M11_GameView_VeskarBindTrack02StartupCaptureRequired(fresh.get(), &media, &set.plan), 1);
    }
    EXPECT_EQ(M11_GameView_VeskarBindTrack02StartupCaptureRequired(fresh.get(), &moved, &set.plan), 0);
    EXPECT_EQ(fresh->veskar_runtime.capture.startup_capture_bound, 0u);
    // The fixture's TearDown shuts down only its own view, so this one is shut down here.
    M11_GameView_Shutdown(fresh.get());

    // A stopped start keeps its frame when a plan that needed its capture
    // is refused later.
    ASSERT_EQ(M11_GameView_VeskarBindTrack02StartupCaptureRequired(view.get(), &media, &set.plan), 1);
    const VeskarV1DungeonCapturePlan required = plan_record(2);
    ASSERT_EQ(M11_GameView_VeskarBindTrack02DungeonCapturePlan(view.get(), &required, &set.plan), 1);
    VeskarV1DungeonCapturePlan stale = required;
    stale.serial++;
    // Only the serial is stale. On a view without a stopped start, a refused plan lowers the
    // missing mark to 0, as the dungeon plan test shows; here the recorded stop keeps it at 1.
    EXPECT_EQ(M11_GameView_VeskarBindTrack02DungeonCapturePlan(view.get(), &stale, &set.plan), 0);
    EXPECT_EQ(view->veskar_track02_capture_missing, 1);
}

// The start binds the whole capture run in its order: the save-RAM replay
// before the launch (kept through the runtime's binding), the corpus with
// its sector record, then the loader capture and the plan, which still
// needs its capture.
TEST_F(VeskarCaptureAdmissions, TheStartBindsACaptureRunAndItsPlan) {
    // The strings, the plan and the fixture's records are passed to the request by address, so
    // they have to stay alive through every start in this test.
    const std::string folder = dir->file("us"), track02 = media.intake.track02_path,
                      manifest = dir->file("run/us-capture-manifest.txt");
    const VeskarV1DungeonCapturePlan required = plan_record(2);
    M11LaunchRequest r{};
    r.title = "VESKARIAD";
    r.game_id = "veskar";
    r.data_dir = folder.c_str();
    r.source_path = track02.c_str();
    r.edition_md5 = md5.c_str();
    r.capture_manifest_path = manifest.c_str();
    r.veskar_campaign_media = &media;
    r.veskar_capture_plan = &set.plan;
    r.veskar_campaign_serial = kSerial;
    r.veskar_receipts.srm_replay = &replay;
    r.veskar_receipts.sector_corpus = &set.corpus;
    r.veskar_receipts.sector_record = &record;
    r.veskar_receipts.dungeon_plan = &required;
    r.veskar_receipts.handoff_artifact = &set.artifact;
    r.language = -1;
    r.frame_width = 320;
    r.frame_height = 200;
    // Starts the fixture's view again with the given request. The view is already running on the
    // first call, so each start has to replace what the previous one left.
    const auto start = [&](const M11LaunchRequest &request) {
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &request);
        const std::string err = testing::internal::GetCapturedStderr();
        return started;
    };
    // On failure the status title and message are printed, since they name the step that stopped
    // the start.
    ASSERT_EQ(start(r), 1) << view->status_title << " / " << view->status_message;
    // A reference into the view, read after the start has bound the receipts; no bind call is made
    // by the test itself.
    const M11VeskarRuntime &v = view->veskar_runtime;
    EXPECT_EQ(v.srm.replay_bound, 1u);
    EXPECT_EQ(v.capture.corpus_bound, 1u);
    EXPECT_EQ(v.capture.sector_record_bound, 1u);
    EXPECT_EQ(v.loader_capture_bound, 1u);
    EXPECT_EQ(v.capture.plan_capture_required, 1u);
    EXPECT_EQ(view->veskar_track02_capture_missing, 1);

    // Any part of the run that does not hold ends the start.
    const VeskarV1DungeonCapturePlan traced = plan_record(3);
    // An artifact that is valid except for its plan identity, which no longer fits the plan in the
    // request.
    VeskarV1Track02HandoffArtifact other = set.artifact;
    other.plan_identity ^= 1;
    // Each case replaces the plan and the artifact and keeps the rest of the good request. The
    // traced plan fails because a start brings no palette evidence with these receipts.
    const struct {
        const char *what;
        const VeskarV1DungeonCapturePlan *plan;
        const VeskarV1Track02HandoffArtifact *artifact;
        const char *message;
    } cases[] = {
        {"a plan without its artifact", &required, nullptr, "TRACK02 DUNGEON CAPTURE PLAN INVALID"},
        {"an artifact of another plan", &required, &other, "TRACK02 DUNGEON CAPTURE PLAN INVALID"},
        {"a traced plan with no palette evidence", &traced, &set.artifact, "TRACK02 DUNGEON CAPTURE PLAN INVALID"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        M11LaunchRequest bad = r;
        bad.veskar_receipts.dungeon_plan = c.plan;
        bad.veskar_receipts.handoff_artifact = c.artifact;
        EXPECT_EQ(start(bad), 0);
        // A failed start leaves no title running, even though the view was running before the
        // call.
        EXPECT_EQ(view->kind, 0);
        EXPECT_STREQ(view->status_message, c.message);
    }
    // The corpus stays in the request without its sector record. The message names the corpus
    // receipt and not the plan, so the start stopped at that earlier step.
    M11LaunchRequest lone = r;
    lone.veskar_receipts.sector_record = nullptr;
    EXPECT_EQ(start(lone), 0);
    EXPECT_STREQ(view->status_message, "TRACK02 SECTOR CORPUS RECEIPT INVALID");
}

}  // namespace
