// Title D's Track 02 capture bindings of the game view: the loader capture
// of a capture run's hand-off, built from the launcher's sector record
// corpus and the initial-level hand-off the start bound to its capture
// manifest, and admitted only when the hand-off artifact, the plan and the
// engine's loader output agree with it.
#pragma once
#include <cstdint>

#include "veskar/veskar_g8_fifo_binding.h"
#include "veskar/veskar_track02_trace.h"

struct M11GameView;

// Fills `out` (may be null) with the loader capture record of the running
// title D: the corpus's proofs and names with the hand-off's read of the
// initial-level record. The boot MD5 is the Track 02 MD5 the start
// verified. 1 when the view runs title D for that serial with a
// manifest-bound hand-off and the record is built; 0 with out cleared.
int m11_veskar_track02_handoff_loader_capture(const M11GameView *view, const VeskarV1SectorRecordCorpus *corpus,
                                              const char *boot_md5, uint32_t serial,
                                              VeskarV1Track02HandoffLoaderCapture *out);
// Builds that record, matches the artifact against it and has the engine
// admit the loader output; on success the view records both (1), on any
// failure it clears them (0).
int M11_GameView_VeskarBindTrack02HandoffLoaderCapture(M11GameView *view,
                                                       const VeskarV1Track02HandoffArtifact *artifact,
                                                       const VeskarV1SectorRecordCorpus *corpus,
                                                       const VeskarV1Track02CaptureTargetPlan *plan,
                                                       const char *boot_md5, uint32_t serial);
// Binds a captured G8 FIFO sidecar (the CD FIFO of the loader's one-sector
// read) to the run: the artifact must be the very one the loader capture
// was admitted with and match its own identity, and the engine's binding,
// with the loader capture's trace and this launch's serial as lifecycle,
// must bind and still match. The view records the capture and the binding
// (1); any failure clears them (0). Nothing the player sees changes.
int M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(M11GameView *view,
                                                              const VeskarV1Track02HandoffArtifact *artifact,
                                                              const VeskarV1G8FifoSidecarCapture *capture);
