#include "veskar_track02_trace.h"

#include <cstring>

int veskar_v1_flags_all_set(const int32_t *flags, int n) {
    for (int i = 0; i < n; ++i) {
        if (!flags[i]) return 0;
    }
    return 1;
}

int veskar_v1_words_all_zero(const uint32_t *words, int n) {
    for (int i = 0; i < n; ++i) {
        if (words[i]) return 0;
    }
    return 1;
}

int veskar_v1_srm_launch_discovery_admitted(const VeskarV1SrmLaunchDiscovery *r) {
    return r && r->kind == 2 && r->error == 0 && veskar_v1_words_all_zero(r->words, 2) &&
                   veskar_v1_flags_all_set(r->present, 3)
               ? 1
               : 0;
}

int veskar_v1_launch_trace_identity_valid(const VeskarV1LaunchTraceIdentity *r) {
    return r && veskar_v1_flags_all_set(r->present, 4) && r->trace[0] && r->second_identity[0] &&
                   r->route_key && r->value32 && r->value64 &&
                   veskar_v1_words_all_zero(r->errors, 5)
               ? 1
               : 0;
}

int veskar_v1_trace_bundle_admitted(const VeskarV1TraceBundle *r) {
    return r && r->kind == 2 && r->error == 0 && r->version == 1 && r->size ? 1 : 0;
}

int veskar_v1_sector_record_corpus_admitted(const VeskarV1SectorRecordCorpus *r) {
    return r && r->kind == 2 && r->version == 1 && r->inner_kind[0] == 2 && r->inner_kind[1] == 2 &&
                   veskar_v1_flags_all_set(r->present, 3) && veskar_v1_words_all_zero(r->errors, 5)
               ? 1
               : 0;
}

int veskar_v1_trace_bundle_bound_to_identity(const VeskarV1TraceBundle *bundle,
                                             const VeskarV1LaunchTraceIdentity *identity) {
    return bundle && identity && bundle->route_key == identity->route_key &&
                   std::strcmp(bundle->trace, identity->trace) == 0 &&
                   std::strcmp(bundle->second_identity, identity->second_identity) == 0
               ? 1
               : 0;
}

int veskar_v1_track02_campaign_media_bind_capture_plan(const VeskarV1Track02Campaign *media,
                                                       const VeskarV1Track02CaptureTargetPlan *plan) {
    if (!media || !plan || !plan->built || !media->track02_path[0]) return 0;
    return std::strcmp(media->track02_path, plan->track02_path) == 0 &&
                   std::strcmp(media->track02_md5, plan->track02_md5) == 0 && media->layout == plan->layout &&
                   media->track_count == plan->track_count
               ? 1
               : 0;
}

// Without the plan tables no plan can be checked for its entry order and
// names, and an unchecked plan must not get an identity.
uint32_t veskar_v1_track02_capture_target_plan_identity(const VeskarV1Track02CaptureTargetPlan *) { return 0; }

int veskar_v1_track02_handoff_artifact_corpus_matches_plan(const VeskarV1Track02HandoffArtifact *,
                                                           const VeskarV1Track02CaptureTargetPlan *,
                                                           const char *) {
    return 0;
}

int veskar_v1_track02_handoff_artifact_corpus_matches_sector_record(const VeskarV1Track02HandoffArtifact *,
                                                                    const VeskarV1SectorRecordCorpus *,
                                                                    const VeskarV1Track02CaptureTargetPlan *,
                                                                    const char *) {
    return 0;
}

int veskar_v1_track02_handoff_artifact_corpus_import(const VeskarV1Track02HandoffArtifactSource *,
                                                     const VeskarV1Track02CaptureTargetPlan *, const char *const *,
                                                     uint32_t, VeskarV1Track02HandoffImportResult *out) {
    if (out) *out = VeskarV1Track02HandoffImportResult{};
    return 0;
}

int veskar_v1_track02_later_route_candidate_campaign_index_current(const VeskarV1LaterRouteCandidateIndex *,
                                                                   uint32_t, VeskarV1LaterRouteCandidateIndex *work) {
    if (work) *work = VeskarV1LaterRouteCandidateIndex{};
    return 0;
}
