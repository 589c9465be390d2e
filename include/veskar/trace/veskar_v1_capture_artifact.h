// A capture artifact bundle read back against its capture target plan and
// the instrumented trace it names: the bundle's twelve lines (header, the two
// MD5s, the plan identity, the campaign route, three descriptor lines and a
// line per route) must each fill their line exactly and agree with the plan.
#pragma once
#include <cstdint>

#include "veskar_track02_trace.h"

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

