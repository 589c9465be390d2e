// The records that tell of the US BIN's initial-level read in the synthetic
// captured run, made to agree: the initial-level hand-off bound to a
// capture manifest of the run's files, a capture target plan whose route 2
// is that read, a hand-off artifact as imported for the plan, the
// launcher's sector record corpus and the game view's loader capture
// record. A test changes one of them to see a check refuse.
//
// The caller installs catalogue_text() + capture_run_catalogue_statements().
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "veskar/trace/veskar_v1_initial_level_handoff.h"
#include "veskar/veskar_g8_fifo_binding.h"
#include "veskar/veskar_track02_trace.h"

namespace gktest::veskar {

// The instrumented trace the artifact and corpus name.
inline constexpr const char *kLoaderCaptureTraceMd5 = "0123456789abcdef0123456789abcdef";

// The US hand-off bound to the run's manifest; null when a step refuses.
std::unique_ptr<VeskarV1InitialLevelHandoff> manifest_bound_us_handoff();

struct LoaderCaptureSet {
    VeskarV1Track02CaptureTargetPlan plan;
    VeskarV1Track02HandoffArtifact artifact;
    VeskarV1SectorRecordCorpus corpus;
    // Built here from the plan and the hand-off, as the game view would.
    VeskarV1Track02HandoffLoaderCapture capture;
};
LoaderCaptureSet loader_capture_set(const VeskarV1InitialLevelHandoff &handoff);

// A five-line instrumented trace the inspection takes (status 3).
std::string instrumented_trace_text();
// The capture artifact bundle the reader takes for the plan and trace:
// the stamped lines with the descriptor lines (selector 0x2A, ordinal 7,
// source hash 0xABC) after the campaign route.
std::string capture_bundle_text(const VeskarV1Track02CaptureTargetPlan &plan, const std::string &trace_md5);

// A G8 FIFO sidecar capture of the loader's one-sector read with every
// fixed value and its four identities in place.
VeskarV1G8FifoSidecarCapture g8_sidecar_capture();

}  // namespace gktest::veskar
