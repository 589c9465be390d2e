/*
 * Builds and checks the capture evidence a Veskar view holds, one admission at a time. A bind call
 * tests its input against things such as the bound campaign, the runtime serial and earlier
 * admissions, and a refusal leaves that admission unbound. Order matters: the startup stop can
 * bind the campaign, the sector record needs a campaign, and the live route needs that record plus
 * the SRM replay and discovery. The G8 capture and a traced plan need the loader capture. Checks
 * named Current compare again on each call, and one of them changes the view.
 */
#include "gameview/veskar/veskar_capture_m11.h"

#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "veskar/startup/veskar_v1_boot_profile.h"
#include "veskar/trace/veskar_v1_loader_output_admission.h"

namespace {

constexpr uint64_t kRawSector = 2352;
constexpr uint64_t kSpanBytes = 32;

// Null on either side is a mismatch, so two absent texts do not agree.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// A text of at most 32 characters inside its field.
bool md5_sized(const char *text, size_t field) {
    // strnlen stays inside a field that has no terminator; empty text and text of 33 or more
    // characters fail.
    const size_t n = strnlen(text, field);
    return n > 0 && n <= 32;
}

// The artifact the loader capture was admitted with: the same import of
// the same bundle file (its digest stands for every word read from it) for
// the same disc, trace and plan.
bool same_artifact(const VeskarV1Track02HandoffArtifact &a, const VeskarV1Track02HandoffArtifact &b) {
    // Both sides need status 2 and the bundle digest has to be non-empty, so two blank artifacts
    // do not pass as the same.
    return a.status == 2 && b.status == 2 && a.mode == b.mode && a.plan_identity == b.plan_identity &&
           a.artifact.plan_identity == b.artifact.plan_identity &&
           std::strncmp(a.track02_md5, b.track02_md5, sizeof a.track02_md5) == 0 &&
           std::strncmp(a.trace_md5, b.trace_md5, sizeof a.trace_md5) == 0 && a.artifact.artifact_md5[0] &&
           std::strncmp(a.artifact.artifact_md5, b.artifact.artifact_md5, sizeof a.artifact.artifact_md5) == 0;
}

}  // namespace

// Puts together what the loader read from two sources that have to agree: the hand-off in the
// view's profile and the sector record corpus. The view is not changed, and out, which may be
// null, is blank after a refusal.
int m11_veskar_track02_handoff_loader_capture(const M11GameView *view, const VeskarV1SectorRecordCorpus *corpus,
                                              const char *boot_md5, uint32_t serial,
                                              VeskarV1Track02HandoffLoaderCapture *out) {
    VeskarV1Track02HandoffLoaderCapture c{};
    if (out) *out = c;
    // Serial 0 is refused outright, so a runtime whose serial is still 0 cannot match a caller's
    // 0.
    if (!view || !corpus || view->kind != M11_GAME_KIND_VESKAR || !view->veskar_runtime.profile || !serial ||
        view->veskar_runtime.serial != serial)
        return 0;
    const VeskarV1InitialLevelHandoff &h = view->veskar_runtime.profile->handoff;
    // The boot digest and both corpus digests have to equal the hand-off's. The limit on words[0]
    // keeps the later cast to 16 bits from dropping bits.
    if (!veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(&h) || !same(boot_md5, h.md5) ||
        !veskar_v1_sector_record_corpus_admitted(corpus) || !same(corpus->track02_md5, h.md5) ||
        !same(corpus->track02_md5_copy, h.md5) || corpus->variant != (int32_t)h.variant ||
        !md5_sized(corpus->trace, sizeof corpus->trace) || corpus->words[0] > 0xFFFF)
        return 0;
    c.state = 2;
    c.flag = 1;
    for (int i = 0; i < 3; ++i) c.proofs[i] = (uint32_t)corpus->present[i];
    std::memcpy(c.trace_md5, corpus->trace, strnlen(corpus->trace, 32));
    std::memcpy(c.track02_md5, h.md5, sizeof c.track02_md5);
    c.capture_state = 2;
    for (int i = 0; i < 4; ++i) c.capture_proofs[i] = h.proofs[i];
    c.variant = h.variant;
    std::memcpy(c.capture_md5, h.md5, sizeof c.capture_md5);
    // The stage-3 manifest entry that names the record lies in the loader's
    // own payload sector, which the loader read before this one.
    c.lower_bound = (uint32_t)(h.entry_position / kRawSector);
    // The corpus's three words name the descriptor the loader read.
    c.descriptor_selector = (uint16_t)corpus->words[0];
    c.descriptor_ordinal = corpus->words[1];
    c.descriptor_source_hash = corpus->words[2];
    c.e009_record = h.e009_record;
    c.destination = (uint16_t)h.payload.destination;
    // The loader's own check of the read: the span it placed first.
    c.loader_bytes = kSpanBytes;
    // Covers just the first 32 bytes of the record; the payload's own size and hash are copied
    // from the hand-off.
    c.loader_checksum = gk_fnv1a32(h.payload.record, kSpanBytes);
    c.payload_bytes = h.payload_bytes;
    c.payload_hash = h.payload_hash;
    if (out) *out = c;
    return 1;
}

// The capture, its output and its artifact are blanked before the checks, so a refusal cannot
// leave older ones in force. artifact must therefore not point at the view's own handoff_artifact,
// which is blank by the time it is read.
int M11_GameView_VeskarBindTrack02HandoffLoaderCapture(M11GameView *view,
                                                       const VeskarV1Track02HandoffArtifact *artifact,
                                                       const VeskarV1SectorRecordCorpus *corpus,
                                                       const VeskarV1Track02CaptureTargetPlan *plan,
                                                       const char *boot_md5, uint32_t serial) {
    if (!view) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    r.loader_capture_bound = 0;
    r.loader_capture = VeskarV1Track02HandoffLoaderCapture{};
    r.loader_output = VeskarV1LoaderOutputAdmission{};
    r.handoff_artifact = VeskarV1Track02HandoffArtifact{};
    VeskarV1Track02HandoffLoaderCapture c;
    VeskarV1LoaderOutputAdmission admitted;
    // r.profile can be followed in the second call because the first one refuses a view without a
    // profile.
    if (!m11_veskar_track02_handoff_loader_capture(view, corpus, boot_md5, serial, &c) ||
        !veskar_v1_track02_loader_output_record_admit(&r.profile->handoff, artifact, &c, plan, c.trace_md5,
                                                      &admitted))
        return 0;
    // A first dungeon world already admitted must be what this read built.
    const VeskarV1Track02FirstDungeonWorld &w = r.capture.first_world;
    // The first dungeon world binding makes the same comparison from its side, so the two can be
    // bound in either order and still agree.
    if (r.capture.first_world_bound &&
        (w.e009_record != c.e009_record || w.destination != c.destination || w.level_hash != admitted.level_hash))
        return 0;
    r.loader_capture = c;
    r.loader_output = admitted;
    r.handoff_artifact = *artifact;
    r.loader_capture_bound = 1;
    return 1;
}

// Ties the G8 capture to the loader capture already in place: it has to come with the same
// artifact, and it is bound to that capture's trace digest and to the runtime serial.
int M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(M11GameView *view,
                                                              const VeskarV1Track02HandoffArtifact *artifact,
                                                              const VeskarV1G8FifoSidecarCapture *capture) {
    if (!view) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    r.g8_bound = 0;
    r.g8_capture = VeskarV1G8FifoSidecarCapture{};
    r.g8_binding = VeskarV1G8FifoCaptureBinding{};
    if (!artifact || !capture || view->kind != M11_GAME_KIND_VESKAR || !r.serial || !r.loader_capture_bound)
        return 0;
    // The artifact passed in is compared with the one kept by the loader binding, then its own
    // digest and plan identity are checked together with the loader's trace.
    if (!same_artifact(*artifact, r.handoff_artifact) ||
        !veskar_v1_track02_handoff_artifact_corpus_matches_identity(artifact, artifact->track02_md5,
                                                                    r.loader_capture.trace_md5,
                                                                    artifact->plan_identity))
        return 0;
    VeskarV1G8FifoCaptureBinding b;
    if (!veskar_v1_track02_g8_fifo_capture_binding_bind(capture, artifact, r.loader_capture.trace_md5, r.serial,
                                                        &b) ||
        b.status != 2 ||
        !veskar_v1_track02_g8_fifo_capture_binding_matches_lifecycle(&b, artifact, r.loader_capture.trace_md5,
                                                                     r.serial))
        return 0;
    r.g8_capture = *capture;
    r.g8_binding = b;
    r.g8_bound = 1;
    return 1;
}

namespace {

bool running_veskar(const M11GameView *view) { return view && view->kind == M11_GAME_KIND_VESKAR; }

// Stricter than a plain compare: the text has to be non-empty and end inside its field. Once the
// two compare equal, b ends there too.
bool same_text(const char *a, const char *b, size_t field) {
    return a[0] && std::strncmp(a, b, field) == 0 && strnlen(a, field) < field;
}

// The campaign's Track 02 as the sector records name it; null without a
// bound campaign.
const char *campaign_text(const M11VeskarRuntime &r) {
    return r.campaign_bound && r.campaign.track02_md5[0] ? r.campaign.track02_md5 : nullptr;
}

constexpr uint64_t kCookedSector = 2048;

// The bound sector record against the campaign media read straight from
// its disc, for the counts the route saw.
bool sector_record_current(const M11VeskarRuntime &r, const VeskarV1Track02LiveLoaderRoute &route) {
    const M11VeskarCaptureAdmissions &a = r.capture;
    const VeskarV1Track02SectorRecord &s = a.sector_record;
    const char *text = campaign_text(r);
    // Record, campaign and route have to give the same sector counts. The user count is also
    // turned into bytes, so 100 sectors need a user length of 204800; kCookedSector is 64 bits
    // wide, so the product is taken in 64 bits.
    return a.sector_record_bound && text && veskar_v1_track02_campaign_direct_layout(&r.campaign) == 1 &&
           s.kind == 2 && s.sector_bytes == kCookedSector && s.serial == r.serial &&
           same_text(s.campaign_text, text, sizeof s.campaign_text) &&
           s.sector_count == r.campaign.intake.sector_count &&
           s.user_sector_count * kCookedSector == r.campaign.intake.user_data_length &&
           route.sector_count == s.sector_count && route.user_sector_count == s.user_sector_count;
}

// The route words go with the record: they are set only after a check of that record, and the
// palette check refuses when both are 0.
void clear_sector_record(M11VeskarCaptureAdmissions &a) {
    a.sector_record_bound = 0;
    a.sector_record = VeskarV1Track02SectorRecord{};
    a.sector_route_words[0] = a.sector_route_words[1] = 0;
}

// The frame flag depends on the old plan_capture_required, so it is settled before that is
// cleared.
void clear_plan(M11GameView *view) {
    M11VeskarCaptureAdmissions &a = view->veskar_runtime.capture;
    // The frame stays on the capture step while a stopped start still holds.
    if (a.plan_capture_required && !a.startup_capture_bound) view->veskar_track02_capture_missing = 0;
    a.plan_bound = a.plan_capture_required = a.plan_traced = 0;
    a.plan = VeskarV1DungeonCapturePlan{};
    a.plan_identity = 0;
}

}  // namespace

// Like the discovery bind below, this does not ask for a running Veskar game; what both keep is
// matched with the campaign and route when a live loader route is bound.
int M11_GameView_VeskarBindSrmCampaignReplayReceipt(M11GameView *view, const VeskarV1SrmCampaignReplay *replay) {
    if (!view) return 0;
    M11VeskarSrmAdmission &s = view->veskar_runtime.srm;
    s.replay_bound = 0;
    s.replay = VeskarV1SrmCampaignReplay{};
    if (!veskar_v1_srm_campaign_replay_complete(replay) || !md5_sized(replay->identity, sizeof replay->identity))
        return 0;
    s.replay = *replay;
    s.replay_bound = 1;
    return 1;
}

int M11_GameView_VeskarBindSrmLaunchDiscoveryReceipt(M11GameView *view,
                                                     const VeskarV1SrmLaunchDiscovery *discovery) {
    if (!view) return 0;
    M11VeskarSrmAdmission &s = view->veskar_runtime.srm;
    s.discovery_bound = 0;
    s.discovery = VeskarV1SrmLaunchDiscovery{};
    if (!veskar_v1_srm_launch_discovery_admitted(discovery) ||
        !md5_sized(discovery->track02_md5, sizeof discovery->track02_md5))
        return 0;
    s.discovery = *discovery;
    s.discovery_bound = 1;
    return 1;
}

// Rebinding clears the route words as well, so the direct-media check has to pass again before the
// palette check can. Counts need only be non-zero here; they are matched with the campaign in
// sector_record_current.
int M11_GameView_VeskarBindTrack02SectorRecordAdmission(M11GameView *view,
                                                        const VeskarV1Track02SectorRecord *record) {
    if (!view) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    clear_sector_record(r.capture);
    const char *text = campaign_text(r);
    if (!running_veskar(view) || !record || !r.serial || !text || record->kind != 2 ||
        !veskar_v1_flags_all_set(record->present, 2) || record->sector_bytes != kCookedSector ||
        record->serial != r.serial || !same_text(record->campaign_text, text, sizeof record->campaign_text) ||
        record->sector_count == 0 || record->user_sector_count == 0)
        return 0;
    r.capture.sector_record = *record;
    r.capture.sector_record_bound = 1;
    return 1;
}

// Binds the corpus together with its sector record. Both digests in the corpus must name the bound
// campaign.
int M11_GameView_VeskarBindTrack02SectorRecordCorpusDiscovery(M11GameView *view,
                                                             const VeskarV1SectorRecordCorpus *corpus,
                                                             const VeskarV1Track02SectorRecord *record) {
    if (!view) return 0;
    M11VeskarCaptureAdmissions &a = view->veskar_runtime.capture;
    a.corpus_bound = 0;
    a.corpus = VeskarV1SectorRecordCorpus{};
    const char *text = campaign_text(view->veskar_runtime);
    if (!running_veskar(view) || !veskar_v1_sector_record_corpus_admitted(corpus) || !text ||
        !same_text(corpus->track02_md5, text, sizeof corpus->track02_md5) ||
        !same_text(corpus->track02_md5_copy, text, sizeof corpus->track02_md5_copy) ||
        !M11_GameView_VeskarBindTrack02SectorRecordAdmission(view, record)) {
        // Runs even when the corpus was the cause, so a sector record bound earlier is lost as
        // well.
        clear_sector_record(a);
        return 0;
    }
    a.corpus = *corpus;
    a.corpus_bound = 1;
    return 1;
}

// The intake carries its own corpus, and both must name the same trace. The nested bind comes
// last, so a refusal before it leaves the held corpus and sector record alone, while success
// replaces both.
int M11_GameView_VeskarBindTrack02LevelObjectDescriptorCaptureIntake(
    M11GameView *view, const VeskarV1LevelObjectDescriptorCaptureIntake *intake,
    const VeskarV1Track02SectorRecord *record) {
    if (!view) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    r.capture.level_object_bound = 0;
    r.capture.level_object = VeskarV1LevelObjectDescriptorCaptureIntake{};
    // The capture must be of the hand-off the start bound to its manifest.
    if (!running_veskar(view) || !intake || !r.profile || intake->kind != 2 ||
        !veskar_v1_flags_all_set(intake->present, 2) || !r.serial || intake->serial != r.serial ||
        !veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(&r.profile->handoff) ||
        !md5_sized(intake->trace, sizeof intake->trace) ||
        std::strncmp(intake->trace, intake->corpus.trace, sizeof intake->trace) != 0 ||
        !M11_GameView_VeskarBindTrack02SectorRecordCorpusDiscovery(view, &intake->corpus, record))
        return 0;
    r.capture.level_object = *intake;
    r.capture.level_object_bound = 1;
    return 1;
}

// A plan of kind 3 is marked traced and must match the loader capture; kind 2 still waits for its
// capture and turns on the frame flag. The old plan is gone even when the new one is refused.
int M11_GameView_VeskarBindTrack02DungeonCapturePlan(M11GameView *view, const VeskarV1DungeonCapturePlan *plan,
                                                     const VeskarV1Track02CaptureTargetPlan *target) {
    if (!view) return 0;
    clear_plan(view);
    M11VeskarRuntime &r = view->veskar_runtime;
    if (!running_veskar(view) || !plan || (plan->kind != 2 && plan->kind != 3) ||
        !veskar_v1_flags_all_set(plan->present, 2) || !r.serial || plan->serial != r.serial ||
        !md5_sized(plan->track02_md5, sizeof plan->track02_md5))
        return 0;
    const uint32_t identity = veskar_v1_track02_capture_target_plan_identity(target);
    if (plan->kind == 3) {
        const VeskarV1Track02HandoffArtifact &art = r.handoff_artifact;
        const VeskarV1Track02HandoffLoaderCapture &c = r.loader_capture;
        // The plan's digest, variant and route key have to agree with the loader capture and its
        // artifact, and the palette capture has to be current. A traced plan therefore comes after
        // the loader, sector record, route and palette steps.
        if (!r.loader_capture_bound || identity == 0 ||
            !veskar_v1_track02_handoff_artifact_corpus_matches_identity(&art, plan->track02_md5, c.trace_md5,
                                                                        identity) ||
            !same_text(plan->track02_md5, c.track02_md5, sizeof plan->track02_md5) ||
            (uint32_t)plan->variant != c.variant || (uint32_t)plan->variant != art.artifact.variant ||
            plan->route_key != art.artifact.campaign_route ||
            !M11_GameView_VeskarTrack02DescriptorBitmapPalettePresentationNoDrawCurrent(view))
            return 0;
    }
    M11VeskarCaptureAdmissions &a = r.capture;
    a.plan = *plan;
    a.plan_identity = identity;
    a.plan_bound = 1;
    a.plan_traced = plan->kind == 3 ? 1 : 0;
    a.plan_capture_required = plan->kind == 2 ? 1 : 0;
    // Without its capture the plan has nothing to play: the frame says so.
    if (a.plan_capture_required) view->veskar_track02_capture_missing = 1;
    return 1;
}

// Compares members and texts rather than raw bytes, so what follows a text's end is ignored. It
// works on the recorded values and does not open the media.
int m11_veskar_startup_capture_media_current(const M11GameView *view, const VeskarV1Track02Campaign *media) {
    if (!running_veskar(view) || !media || !view->veskar_runtime.campaign_bound) return 0;
    const VeskarV1Track02Campaign &c = view->veskar_runtime.campaign;
    const VeskarV1Track02Intake &a = c.intake, &b = media->intake;
    return c.status == media->status && c.layout == media->layout && c.variant == media->variant &&
                   std::strncmp(c.track02_md5, media->track02_md5, sizeof c.track02_md5) == 0 &&
                   std::strncmp(c.media_path, media->media_path, sizeof c.media_path) == 0 &&
                   std::strncmp(a.track02_path, b.track02_path, sizeof a.track02_path) == 0 &&
                   a.file_size == b.file_size && a.sector_count == b.sector_count &&
                   a.user_data_offset == b.user_data_offset && a.user_data_length == b.user_data_length
               ? 1
               : 0;
}

// Records that the start stopped because a Track 02 capture is required. It needs no running game,
// since it marks the view started, makes it a Veskar view and binds the campaign itself.
int M11_GameView_VeskarBindTrack02StartupCaptureRequired(M11GameView *view, const VeskarV1Track02Campaign *media,
                                                        const VeskarV1Track02CaptureTargetPlan *plan) {
    if (!view) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    // Identity 0 is never bound, so 0 here means nothing is held. Both values have to be taken
    // before the lines below clear the old stop.
    const uint32_t held = r.capture.startup_capture_bound ? r.capture.startup_plan_identity : 0;
    const bool same_media = held && m11_veskar_startup_capture_media_current(view, media);
    if (r.capture.startup_capture_bound && !r.capture.plan_capture_required) view->veskar_track02_capture_missing = 0;
    r.capture.startup_capture_bound = 0;
    r.capture.startup_plan_identity = 0;
    const uint32_t identity = veskar_v1_track02_capture_target_plan_identity(plan);
    // The old stop is already cleared, so a repeat that fails here makes the next call count as a
    // first one.
    if (!media || identity == 0 || !veskar_v1_track02_campaign_media_bind_capture_plan(media, plan)) return 0;
    // The same stop again must be for the very plan and media it recorded;
    // a first one only for media read straight from its disc.
    if (held ? !(identity == held && same_media) : media->layout != VESKAR_CAMPAIGN_LAYOUT_DIRECT) return 0;
    view->started = 1;
    view->kind = M11_GAME_KIND_VESKAR;
    // campaign_text reads this copy, so later sector record and route binds are measured against
    // this media.
    r.campaign = *media;
    r.campaign_bound = 1;
    r.capture.startup_capture_bound = 1;
    r.capture.startup_plan_identity = identity;
    view->veskar_track02_capture_missing = 1;
    m11_set_status(view, "STARTUP", "TRACK02 CAPTURE REQUIRED");
    return 1;
}

// The check reads the capture from the view, so it is stored first and taken out again if the
// check refuses.
int M11_GameView_VeskarBindTrack02DescriptorBitmapPaletteCaptureIntake(
    M11GameView *view, const VeskarV1Track02DescriptorBitmapPaletteCapture *capture) {
    if (!view) return 0;
    M11VeskarCaptureAdmissions &a = view->veskar_runtime.capture;
    a.palette_bound = 0;
    a.palette = VeskarV1Track02DescriptorBitmapPaletteCapture{};
    if (!running_veskar(view) || !capture || capture->kind != 2 || !veskar_v1_flags_all_set(capture->present, 2))
        return 0;
    a.palette = *capture;
    a.palette_bound = 1;
    if (M11_GameView_VeskarTrack02DescriptorBitmapPalettePresentationNoDrawCurrent(view)) return 1;
    a.palette_bound = 0;
    a.palette = VeskarV1Track02DescriptorBitmapPaletteCapture{};
    return 0;
}

// Holds while a palette capture with drawing disallowed matches the loader's descriptor, the
// sector record's serial and route words, and entry 2 of the artifact's identities. Zero serials,
// zero identities and a pair of zero words are refused, so blank records cannot match each other.
int M11_GameView_VeskarTrack02DescriptorBitmapPalettePresentationNoDrawCurrent(const M11GameView *view) {
    if (!running_veskar(view)) return 0;
    const M11VeskarRuntime &r = view->veskar_runtime;
    const M11VeskarCaptureAdmissions &a = r.capture;
    const VeskarV1Track02DescriptorBitmapPaletteCapture &p = a.palette;
    const VeskarV1Track02HandoffLoaderCapture &c = r.loader_capture;
    const VeskarV1Track02CaptureArtifact &art = r.handoff_artifact.artifact;
    // The loader's own read is route 2 of the artifact.
    return a.palette_bound && a.sector_record_bound && r.loader_capture_bound && p.draw_allowed == 0 &&
                   r.serial && p.serial == r.serial && a.sector_record.serial == r.serial &&
                   p.descriptor_selector == c.descriptor_selector && p.descriptor_ordinal == c.descriptor_ordinal &&
                   p.descriptor_source_hash == c.descriptor_source_hash &&
                   (a.sector_route_words[0] || a.sector_route_words[1]) &&
                   p.route_words[0] == a.sector_route_words[0] && p.route_words[1] == a.sector_route_words[1] &&
                   p.palette_identity != 0 && p.palette_identity == art.palette_identity[2] &&
                   p.bitmap_identity != 0 && p.bitmap_identity == art.bitmap_identity[2]
               ? 1
               : 0;
}

// More than a query: success stores the route words that the palette check compares, and a refusal
// drops the bound sector record.
int M11_GameView_VeskarTrack02SectorRecordAdmissionCurrentForDirectMedia(
    M11GameView *view, const VeskarV1Track02LiveLoaderRoute *route) {
    if (!view) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    if (!running_veskar(view) || !route || !r.serial || !sector_record_current(r, *route) ||
        (route->words[0] == 0 && route->words[1] == 0)) {
        clear_sector_record(r.capture);
        return 0;
    }
    r.capture.sector_route_words[0] = route->words[0];
    r.capture.sector_route_words[1] = route->words[1];
    return 1;
}

// Accepts a world of kind 2 from the running serial whose route still fits the sector record. If
// that route check refuses, the sector record goes too; a refusal before it leaves the record
// alone.
int M11_GameView_VeskarBindTrack02FirstDungeonWorldAdmission(M11GameView *view,
                                                            const VeskarV1Track02LiveLoaderRoute *route) {
    if (!view) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    r.capture.first_world_bound = 0;
    r.capture.first_world = VeskarV1Track02FirstDungeonWorld{};
    if (!running_veskar(view) || !route) return 0;
    const VeskarV1Track02FirstDungeonWorld &w = route->world;
    if (w.kind != 2 || !r.serial || w.serial != r.serial || w.e009_record == 0 ||
        !M11_GameView_VeskarTrack02SectorRecordAdmissionCurrentForDirectMedia(view, route))
        return 0;
    // The world must be what the admitted loader read built.
    if (r.loader_capture_bound && (w.e009_record != r.loader_capture.e009_record ||
                                   w.destination != r.loader_capture.destination ||
                                   w.level_hash != r.loader_output.level_hash))
        return 0;
    r.capture.first_world = w;
    r.capture.first_world_bound = 1;
    return 1;
}

// Drops the recorded route, the confirmation and the first world together, but leaves the sector
// record bound.
void m11_veskar_clear_live_loader_route_admission(M11GameView *view) {
    if (!view) return;
    M11VeskarCaptureAdmissions &a = view->veskar_runtime.capture;
    a.route_recorded = a.route_confirmed = 0;
    a.route = VeskarV1Track02LiveLoaderRoute{};
    a.first_world_bound = 0;
    a.first_world = VeskarV1Track02FirstDungeonWorld{};
}

// Works in two passes: a route with kind 1, 1 is recorded, then the same route with kind 2, 2
// confirms it and brings in the first dungeon world. A mixed pair such as 1, 2 is neither and is
// refused.
int M11_GameView_VeskarBindTrack02LiveLoaderRouteAdmission(M11GameView *view,
                                                          const VeskarV1Track02LiveLoaderRoute *route) {
    if (!view) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    M11VeskarCaptureAdmissions &a = r.capture;
    const bool record = route && route->kind[0] == 1 && route->kind[1] == 1;
    const bool confirm = route && route->kind[0] == 2 && route->kind[1] == 2;
    const char *text = campaign_text(r);
    const M11VeskarSrmAdmission &srm = r.srm;
    // A confirmation is a second sight of the very route recorded.
    const bool agrees =
        (record || confirm) && running_veskar(view) && r.serial && route->serial == r.serial && text &&
        same_text(route->campaign_text, text, sizeof route->campaign_text) &&
        veskar_v1_track02_campaign_direct_layout(&r.campaign) == 1 && srm.replay_bound && srm.discovery_bound &&
        same_text(route->srm_identity, srm.replay.identity, sizeof route->srm_identity) &&
        same_text(srm.discovery.track02_md5, text, sizeof srm.discovery.track02_md5) &&
        (!confirm || (a.route_recorded && route->words[0] == a.route.words[0] &&
                      route->words[1] == a.route.words[1] && route->sector_count == a.route.sector_count &&
                      route->user_sector_count == a.route.user_sector_count));
    // A refusal wipes the recorded route too, so a failed confirmation means recording again. The
    // sector check runs only when the rest agrees, and it also stores the route words.
    if (!agrees || !M11_GameView_VeskarTrack02SectorRecordAdmissionCurrentForDirectMedia(view, route)) {
        m11_veskar_clear_live_loader_route_admission(view);
        return 0;
    }
    // A new recording discards an earlier confirmation and its world. route must not point at the
    // view's own a.route, which is blanked before the copy.
    if (record) {
        m11_veskar_clear_live_loader_route_admission(view);
        a.route = *route;
        a.route_recorded = 1;
        return 1;
    }
    if (!a.sector_record_bound || !M11_GameView_VeskarBindTrack02FirstDungeonWorldAdmission(view, route)) {
        m11_veskar_clear_live_loader_route_admission(view);
        return 0;
    }
    a.route = *route;
    // route_recorded stays set, so the same route can be confirmed again.
    a.route_confirmed = 1;
    return 1;
}
