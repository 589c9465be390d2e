#include "gameview/veskar/veskar_capture_m11.h"

#include <cstring>

#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "veskar/startup/veskar_v1_boot_profile.h"
#include "veskar/trace/veskar_v1_loader_output_admission.h"

namespace {

constexpr uint64_t kRawSector = 2352;
constexpr uint64_t kSpanBytes = 32;

bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// A text of at most 32 characters inside its field.
bool md5_sized(const char *text, size_t field) {
    const size_t n = strnlen(text, field);
    return n > 0 && n <= 32;
}

// The artifact the loader capture was admitted with: the same import of
// the same bundle file (its digest stands for every word read from it) for
// the same disc, trace and plan.
bool same_artifact(const VeskarV1Track02HandoffArtifact &a, const VeskarV1Track02HandoffArtifact &b) {
    return a.status == 2 && b.status == 2 && a.mode == b.mode && a.plan_identity == b.plan_identity &&
           a.artifact.plan_identity == b.artifact.plan_identity &&
           std::strncmp(a.track02_md5, b.track02_md5, sizeof a.track02_md5) == 0 &&
           std::strncmp(a.trace_md5, b.trace_md5, sizeof a.trace_md5) == 0 && a.artifact.artifact_md5[0] &&
           std::strncmp(a.artifact.artifact_md5, b.artifact.artifact_md5, sizeof a.artifact.artifact_md5) == 0;
}

}  // namespace

int m11_veskar_track02_handoff_loader_capture(const M11GameView *view, const VeskarV1SectorRecordCorpus *corpus,
                                              const char *boot_md5, uint32_t serial,
                                              VeskarV1Track02HandoffLoaderCapture *out) {
    VeskarV1Track02HandoffLoaderCapture c{};
    if (out) *out = c;
    if (!view || !corpus || view->kind != M11_GAME_KIND_VESKAR || !view->veskar_runtime.profile || !serial ||
        view->veskar_runtime.serial != serial)
        return 0;
    const VeskarV1InitialLevelHandoff &h = view->veskar_runtime.profile->handoff;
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
    c.loader_checksum = gk_fnv1a32(h.payload.record, kSpanBytes);
    c.payload_bytes = h.payload_bytes;
    c.payload_hash = h.payload_hash;
    if (out) *out = c;
    return 1;
}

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
    if (!m11_veskar_track02_handoff_loader_capture(view, corpus, boot_md5, serial, &c) ||
        !veskar_v1_track02_loader_output_record_admit(&r.profile->handoff, artifact, &c, plan, c.trace_md5,
                                                      &admitted))
        return 0;
    r.loader_capture = c;
    r.loader_output = admitted;
    r.handoff_artifact = *artifact;
    r.loader_capture_bound = 1;
    return 1;
}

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
