// A capture artifact bundle read back against its capture target plan and
// the instrumented trace it names: the bundle's twelve lines (header, the two
// MD5s, the plan identity, the campaign route, three descriptor lines and a
// line per route) must each fill their line exactly and agree with the plan.
#pragma once
#include <cstdint>

#include "veskar/veskar_track02_trace.h"

struct VeskarV1Track02CaptureTargetPlan;

enum : uint32_t { VESKAR_CAPTURE_BUNDLE_LIMIT = 8192 };

struct VeskarV1Track02CaptureArtifactRequest {
    const char *bundle_path;
    const char *bundle_md5;
    const char *trace_path;
    const char *trace_md5;
};

// 0 only without an output; otherwise 1 with the outcome in its status (0
// nothing read, 1 rejected, 2 imported).
int veskar_v1_track02_capture_artifact_import(const VeskarV1Track02CaptureTargetPlan *plan,
                                              const VeskarV1Track02CaptureArtifactRequest *request,
                                              VeskarV1Track02CaptureArtifact *out);

// The capture artifact wrapped with the launcher's trace bundle: mode 0 is
// not requested (status 0); mode 1 imports (status 2) or rejects (1); any
// other mode is rejected with the mode recorded. 0 only without an output.
int veskar_v1_track02_handoff_artifact_corpus_import(const VeskarV1Track02HandoffArtifactSource *source,
                                                     const VeskarV1Track02CaptureTargetPlan *plan,
                                                     const VeskarV1Track02HandoffArtifactRequest *request,
                                                     uint32_t mode, VeskarV1Track02HandoffArtifact *out);

// ------------------------------------------------------------ plan build
// What the plan build requires of its inputs. Nothing in the program fills
// them: they stand for the proofs a capture campaign gathers, each naming
// the campaign's variant and Track 02 MD5.
struct VeskarV1Track02PlanCampaign {
    uint32_t state;  // 2 when proven
    uint32_t proofs[3];
    uint32_t variant;
    char track02_md5[33];
};

struct VeskarV1Track02PaletteProof {
    uint32_t ok;
    uint32_t proven;
    uint32_t reserved;
    uint32_t variant;
    char track02_md5[33];
    uint16_t palette_words[3];
    uint32_t palette_identity;
};

struct VeskarV1Track02SectorRange {
    uint32_t ok;
    uint32_t identity;
    uint32_t reserved[4];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint64_t first, last;
};

struct VeskarV1Track02DestinationProof {
    uint32_t ok;
    uint32_t proven;
    uint32_t reserved[6];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint64_t offset, bytes;
    uint32_t identity;
};

struct VeskarV1DynamicCdReadCapture;

// Three routes alike but for their bitmap window: route 0 the loader's own
// span, route 1 the sector range, route 2 the destination. 1, or 0 with
// the plan cleared.
int veskar_v1_track02_capture_target_plan_build(const VeskarV1Track02PlanCampaign *campaign,
                                                const VeskarV1DynamicCdReadCapture *capture,
                                                const VeskarV1Track02PaletteProof *palette,
                                                const VeskarV1Track02SectorRange *range,
                                                const VeskarV1Track02DestinationProof *destination,
                                                VeskarV1Track02CaptureTargetPlan *out);
