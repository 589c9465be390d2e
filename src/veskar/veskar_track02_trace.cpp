#include "veskar_track02_trace.h"

#include <cstring>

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
