// Title A's hall-of-champions capture proof, as the launcher asks about it:
// whether a start-up can own a capture of the hall, and whether a receipt
// the running title handed back proves that capture.
//
// The start-up sequences that produce these proofs are not built yet: both
// questions answer 0 with zeroed records, so no capture is ever claimed.
#pragma once
#include <cstdint>

// What the launcher knows when it asks for the capture fields.
struct Tk1HocCaptureInput {
    const char *game_id;
    int32_t media_verified;
    int32_t startup_path_ready;
    int32_t file0_ready;
    int32_t file1_ready;
    int32_t both_files_ready;
    int32_t receipt_present;
    int32_t receipt_flags[4];
    uint8_t receipt_identity[16];
    uint64_t receipt_flag_word;
    int32_t receipt_flag_bits[3];  // bits 0-2 of the flag word
};

// The capture fields the launcher copies into its readiness record.
struct Tk1HocCaptureFields {
    int32_t owner;
    int32_t complete;
    int32_t media_ready;
    int32_t startup_ready;
    int32_t receipt_accepted;
    int32_t presented;
    uint32_t identity_hash;
};

// A presented-capture receipt as the running title reports it.
struct Tk1HocReceiptInput {
    const char *game_id;
    int32_t flags[4];
    uint8_t identity[16];
    uint64_t flag_word;
};
struct Tk1HocReceiptResult {
    int32_t imported;
    int32_t accepted;
};

// 1 with the fields filled when a capture ownership can be built; else 0
// and zeroed fields.
int tk1_v1_startup_hoc_m12_capture_fields_pc34(const Tk1HocCaptureInput *input, Tk1HocCaptureFields *out);
// 1 when the receipt was checked; out->accepted says whether it proves the
// capture. 0 (and a zeroed result) when it could not be checked.
int tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34(const Tk1HocReceiptInput *input,
                                                                 Tk1HocReceiptResult *out);
