// Title A's hall-of-champions capture as the launcher takes it over: the
// import of a capture the host published after presenting the hall, and the
// fields of the launcher's own capture package, derived from the capture's
// ownership receipt (tk1_hoc_proof_chain.h).
#pragma once
#include <cstdint>

#include "tk1/startup/tk1_hoc_proof_chain.h"

struct Tk1V1HocCaptureImport {
    int32_t valid;
    int32_t imported;  // published, chained over the whole route, and the chain expected
    int32_t published, published_again;
    int32_t flag_one;
    int32_t flags[4];
    int32_t width, height;
    uint32_t bytes, frame_hash;
    int32_t route;
    uint32_t chain_hash;
    uint32_t expected_chain;
    int32_t chain_matches;
    int32_t zero;
};
// For "tk1": valid, imported as above. For another game the import stays
// cleared (answer 1); 0 without the publish receipt or an output.
int tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34(const char *game_id,
                                                                 const Tk1V1HocCapturePublish *publish,
                                                                 uint32_t expected_chain, Tk1V1HocCaptureImport *out);

// What the launcher knows when it builds its capture package.
struct Tk1HocCaptureInput {
    const char *game_id;
    int32_t media_verified;
    int32_t startup_path_ready;
    int32_t file0_ready, file1_ready;
    const Tk1V1HocCaptureOwnership *ownership;  // null: no capture handed over
    const Tk1V1HocCaptureImport *import;
};
// The capture fields the launcher copies into its readiness record.
struct Tk1HocCaptureFields {
    int32_t owner;  // the capture's ownership receipt is ready
    int32_t complete;
    int32_t media_ready;
    int32_t startup_ready;
    int32_t receipt_accepted;  // the imported capture is the owned one
    int32_t presented;
    int32_t route;
    uint32_t identity_hash;  // the owned capture's chain over the whole route
};
// 1 with the fields filled for "tk1" and a valid capture ownership receipt;
// 0 with every field zero when no such receipt can be built (another game,
// no or an invalid ownership receipt) and without an input or an output.
int tk1_v1_startup_hoc_m12_capture_fields_pc34(const Tk1HocCaptureInput *input, Tk1HocCaptureFields *out);
