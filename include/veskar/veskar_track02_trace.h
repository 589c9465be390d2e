// Title D's Track 02 trace and verification records: what an emulator
// trace of a real start produces (save-RAM replays, launch traces, sector
// records, hand-off artifacts, capture plans, later-route candidates) and
// the checks that tie them to a campaign media and its capture plan.
//
// The records are kept in the form the launcher binds them, with the
// fields its checks read. The hand-off artifact import, which reads bundle
// and trace files, lives with the trace tools. Binding a campaign media to
// its plan compares what both records carry.
#pragma once
#include <cstdint>

#include "shared/media/veskar_campaign_media.h"

enum : int32_t { VESKAR_LATER_ROUTE_MAX = 16 };

// The records' presence flags and error words, as every check of them reads
// them: 1 when each of the first n flags is set / each of the first n words
// is 0 (so also for n of 0).
int veskar_v1_flags_all_set(const int32_t *flags, int n);
int veskar_v1_words_all_zero(const uint32_t *words, int n);

struct VeskarV1SrmCampaignReplay {
    uint32_t lead[4];
    uint32_t fields[7];
    uint32_t errors[2];
    char identity[64];
};

struct VeskarV1SrmLaunchDiscovery {
    int64_t kind;  // 2 discovered
    uint32_t error;
    uint32_t words[2];  // must be 0
    int32_t present[3];
    int32_t variant;
    char track02_md5[33];
    uint32_t second;
    uint32_t third;
    char text_a[64];
    char text_b[64];
    uint32_t count;
};

struct VeskarV1LaunchTraceIdentity {
    int32_t present[4];
    char trace[64];
    char second_identity[64];
    uint32_t route_key;
    uint32_t value32;
    uint64_t value64;
    int32_t variant;
    char track02_md5[33];
    uint32_t errors[5];
};

struct VeskarV1TraceBundle {
    int64_t kind;  // 2 complete
    uint32_t error;
    uint32_t version;  // 1
    uint64_t size;
    uint32_t plan_identity;
    uint32_t route_key;
    char trace[64];
    char second_identity[64];
};

struct VeskarV1SectorRecordCorpus {
    int64_t kind;  // 2
    uint32_t version;  // 1
    int32_t present[3];
    int64_t inner_kind[2];  // both 2
    uint32_t errors[5];
    int32_t variant;
    char identity[64];
    char track02_md5[33];
    char track02_md5_copy[33];
    uint32_t words[3];
    char trace[64];
};

struct VeskarV1LevelObjectDescriptorCaptureIntake {
    int64_t kind;  // 2
    int32_t present[2];
    uint32_t serial;
    uint32_t route_key;
    char trace[64];
    VeskarV1SectorRecordCorpus corpus;
};

// A finished capture as its artifact bundle describes it, with each route
// field of routes 0, 1 and 2 side by side.
struct VeskarV1Track02CaptureArtifact {
    uint32_t status;  // 0 nothing read, 1 rejected, 2 imported
    uint32_t flags[4];
    uint32_t variant;
    char track02_md5[33];
    char artifact_md5[33];
    char trace_md5[33];
    uint32_t plan_identity;
    uint32_t campaign_route;
    uint16_t descriptor_selector;
    uint64_t descriptor_ordinal;
    uint32_t descriptor_source_hash;
    uint32_t cd_record[3];
    uint64_t loader_offset[3];
    uint64_t loader_bytes[3];
    uint32_t loader_checksum[3];
    uint32_t palette_identity[3];
    uint32_t bitmap_identity[3];
    uint32_t destination_record[3];
    uint64_t destination_offset[3];
    uint64_t destination_bytes[3];
    uint32_t destination_identity[3];
    uint32_t final_flag;
    uint32_t reserved[4];
};

// The capture artifact wrapped with the trace bundle's identity.
struct VeskarV1Track02HandoffArtifact {
    uint32_t status;  // 0 not requested, 1 rejected, 2 imported
    uint32_t mode;    // the request's mode; 1 is the only one imported
    uint32_t flag;
    uint32_t reserved;
    uint32_t flags[6];
    char track02_md5[33];
    char trace_md5[33];
    uint32_t plan_identity;
    VeskarV1Track02CaptureArtifact artifact;
};

// The launcher's bound trace bundle, as the hand-off artifact import reads
// it: the raw disc media and the instrumented trace of one capture run.
struct VeskarV1Track02HandoffArtifactSource {
    uint32_t state;  // 3 when bound
    uint32_t proofs[4];
    char track02_md5[33];
    char media_path[512];
    char trace_path[512];
    char trace_md5[33];
    uint32_t plan_identity;
};

// The capture artifact bundle a hand-off artifact is imported from.
struct VeskarV1Track02HandoffArtifactRequest {
    const char *bundle_path;
    const char *bundle_md5;
};

// The game view's Track 02 loader capture: the launcher's sector record of
// the loader's later E009 read joined with the engine's manifest-bound
// initial-level hand-off.
struct VeskarV1Track02HandoffLoaderCapture {
    uint32_t state;  // 2 when usable
    uint32_t flag;   // 1
    uint32_t proofs[3];
    char trace_md5[33];
    char track02_md5[33];
    uint32_t capture_state;  // 2
    uint32_t capture_proofs[4];
    uint32_t variant;
    char capture_md5[33];  // the Track 02 MD5 again
    uint32_t lower_bound;  // below the E009 record
    uint64_t descriptor_ordinal;
    uint16_t descriptor_selector;
    uint32_t descriptor_source_hash;
    uint32_t e009_record;  // 2,898 on the supported discs
    uint16_t destination;
    uint64_t loader_bytes;
    uint32_t loader_checksum;
    uint64_t payload_bytes;  // 2,048
    uint32_t payload_hash;
    uint32_t reserved[5];
};

struct VeskarV1DungeonCapturePlan {
    int64_t kind;  // 2, or 3 tied to a trace
    int32_t present[2];
    uint32_t serial;
    uint32_t route_key;
    int32_t variant;
    char track02_md5[33];
};

// One sector record of a capture run: the data track the loader read, as
// the run logged it, under the campaign serial it was captured for.
struct VeskarV1Track02SectorRecord {
    int64_t kind;  // 2 complete
    int32_t present[2];
    uint32_t sector_bytes;  // 2,048: the loader reads cooked data sectors
    uint32_t serial;
    char campaign_text[33];      // the campaign's Track 02 MD5
    uint64_t sector_count;       // sectors of the data track
    uint64_t user_sector_count;  // its user data, in sectors of sector_bytes
};

// The first dungeon world the loader's read built: the record it read, where
// it placed it and the level it holds.
struct VeskarV1Track02FirstDungeonWorld {
    int64_t kind;  // 2
    uint32_t serial;
    uint32_t e009_record;
    uint16_t destination;
    uint32_t level_hash;
};

// A loader route seen live in a capture run: recorded first (kinds 1, 1),
// then confirmed (kinds 2, 2) by a second sight of the same route.
struct VeskarV1Track02LiveLoaderRoute {
    int64_t kind[2];
    uint32_t serial;
    char campaign_text[33];
    char srm_identity[64];  // the save-RAM replay the run was started from
    uint64_t sector_count;
    uint64_t user_sector_count;
    uint32_t words[2];  // the route's CD record and destination
    VeskarV1Track02FirstDungeonWorld world;
};

// The palette the loader placed for the descriptor's bitmap, as a capture
// run saw it. It is evidence only: nothing is drawn from it.
struct VeskarV1Track02DescriptorBitmapPaletteCapture {
    int64_t kind;  // 2
    int32_t present[2];
    uint32_t serial;
    uint16_t descriptor_selector;
    uint64_t descriptor_ordinal;
    uint32_t descriptor_source_hash;
    uint32_t route_words[2];
    uint32_t palette_identity;
    uint32_t bitmap_identity;
    uint32_t draw_allowed;  // must be 0
};

struct VeskarV1LaterRouteCandidate {
    int64_t kind;  // 2
    int32_t present[2];
    uint32_t serial_a;
    uint32_t serial_b;
    uint32_t route_key;
};

// One route candidate of a campaign, as the later-route index keeps it.
struct VeskarV1LaterRouteCandidateEntry {
    uint32_t status;  // 2 ready
    uint32_t words[4];
    uint16_t route_word;
    uint32_t route_identity[2];  // equal, non-zero
    uint32_t last_word;
    uint32_t campaign_key;
    char md5_a[33];
    char md5_b[33];
};

struct VeskarV1LaterRouteCampaignIndex {
    uint32_t valid;
    uint32_t complete;
    uint32_t count;  // 1 to 16
    VeskarV1LaterRouteCandidateEntry entries[VESKAR_LATER_ROUTE_MAX];
};

// A record's own checks, before it is tied to any media or launcher state:
// the discovery and the bundle complete (kind 2) with no error, the trace
// identity with every part and no error, the sector corpus complete with
// both inner records and no error. 1 or 0 (0 for null).
int veskar_v1_srm_launch_discovery_admitted(const VeskarV1SrmLaunchDiscovery *record);
// A save-RAM campaign replay with every part (its lead and field words
// non-zero) and no error. 1 or 0 (0 for null).
int veskar_v1_srm_campaign_replay_complete(const VeskarV1SrmCampaignReplay *record);
int veskar_v1_launch_trace_identity_valid(const VeskarV1LaunchTraceIdentity *record);
int veskar_v1_trace_bundle_admitted(const VeskarV1TraceBundle *record);
int veskar_v1_sector_record_corpus_admitted(const VeskarV1SectorRecordCorpus *record);
// 1 when the bundle was traced under that identity: same route key, trace
// and second identity.
int veskar_v1_trace_bundle_bound_to_identity(const VeskarV1TraceBundle *bundle,
                                             const VeskarV1LaunchTraceIdentity *identity);

// 1 when the imported hand-off artifact and its capture artifact are
// complete and agree, and the given Track 02 MD5, trace MD5 and plan
// identity are its own.
int veskar_v1_track02_handoff_artifact_corpus_matches_identity(const VeskarV1Track02HandoffArtifact *artifact,
                                                               const char *track02_md5, const char *trace_md5,
                                                               uint32_t plan_identity);
// 1 when the artifact matches the plan route by route (and the trace MD5
// when one is given).
int veskar_v1_track02_handoff_artifact_corpus_matches_plan(const VeskarV1Track02HandoffArtifact *artifact,
                                                           const VeskarV1Track02CaptureTargetPlan *plan,
                                                           const char *trace);
// 1 when the loader capture record is usable and agrees with the artifact
// (which must match the plan) on its MD5s, the plan's route 2 and the
// descriptor it names.
int veskar_v1_track02_handoff_artifact_corpus_matches_sector_record(
    const VeskarV1Track02HandoffArtifact *artifact, const VeskarV1Track02HandoffLoaderCapture *capture,
    const VeskarV1Track02CaptureTargetPlan *plan, const char *trace_md5);
// Collects the route candidates of one campaign key: every candidate
// complete, all naming the first one's two MD5 texts, a repeated route
// identity agreeing with its entry. 1 with valid and complete set; 0 with
// what was built so far (valid 0), or zeroed for bad arguments.
int veskar_v1_track02_later_route_candidate_campaign_index_build(const VeskarV1LaterRouteCandidateEntry *candidates,
                                                                 uint32_t count, uint32_t campaign_key,
                                                                 VeskarV1LaterRouteCampaignIndex *out);
// 1 with the index copied into work when it is valid, complete, of 1 to 16
// entries, each complete for the key; 0 with work zeroed otherwise.
int veskar_v1_track02_later_route_candidate_campaign_index_current(const VeskarV1LaterRouteCampaignIndex *index,
                                                                   uint32_t route_key,
                                                                   VeskarV1LaterRouteCampaignIndex *work);
