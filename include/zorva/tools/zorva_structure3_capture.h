// What an emulator run hands back for one structure-3 capture target
// (zorva_structure3_targets.h): a manifest text, six raw lanes recorded
// from the Saturn's SH-2 and VDP1, and a producer attestation. Here are the
// manifest and attestation parsers, the lane reader with the lanes' digests,
// the check of a manifest against its target, and the host intake that
// binds an accepted capture to the level's face. Everything these files say
// is untrusted: each is read whole within its limit and checked before a
// value is used. Nothing here prints.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/formats/zorva_meshes.h"
#include "zorva/tools/zorva_structure3_targets.h"

struct ZorvaLevel;

enum : uint32_t {
    ZORVA_STRUCTURE3_LANES = 6,
    // Lane order: texture span, palette state, VDP1 state, transform state,
    // normal-culling state, VDP1 command.
    ZORVA_STRUCTURE3_LANE_TEXTURE = 0,
    ZORVA_STRUCTURE3_LANE_PALETTE = 1,
    ZORVA_STRUCTURE3_LANE_VDP1_STATE = 2,
    ZORVA_STRUCTURE3_LANE_COMMAND = 5,
    ZORVA_STRUCTURE3_LANE_LIMIT = 0x1000000,  // 16 MiB
};

struct ZorvaV1Structure3CaptureManifest {
    uint32_t valid, parsed;
    uint64_t capture_session_fnv1a64;
    uint32_t lane_bytes[ZORVA_STRUCTURE3_LANES];
    uint64_t lane_sequences[ZORVA_STRUCTURE3_LANES];
    uint32_t entry_byte_offset, vertex_byte_offset, face_byte_offset, normal_byte_offset;
    uint16_t vertex_count, face_count;
    uint64_t dgn_fnv1a64;
    uint32_t structure3_payload_fnv1a32, typed_mesh_corpus_fnv1a32, entry_index, face_ordinal,
        face_row_fnv1a32, referenced_vertex_rows_fnv1a32, normal_row_fnv1a32;
    uint16_t fill_selector;
    uint64_t lane_fnv1a64[ZORVA_STRUCTURE3_LANES];
    uint64_t first_sequence, last_sequence;
    uint32_t clear_flags[2], set_flag;  // 0, 0, 1 in every manifest
};

struct ZorvaV1Structure3ProducerAttestation {
    uint64_t capture_session_fnv1a64, capture_bundle_fnv1a64, capture_trace_order_fnv1a64;
    // A text can only claim that the original program ran; the parser
    // never sets this.
    uint32_t execution_proven;
};

struct ZorvaV1Structure3AttestationReceipt {
    uint32_t parsed, producer_binary_matched, result;
};

struct ZorvaV1Structure3CaptureLane {
    const uint8_t *bytes;
    uint64_t length;
};

// The six lanes in memory. A capture read from files owns nothing: its
// reader receipt owns the buffers.
struct ZorvaV1Structure3Capture {
    ZorvaV1Structure3CaptureLane lanes[ZORVA_STRUCTURE3_LANES];
    uint64_t capture_session_fnv1a64, capture_bundle_fnv1a64, capture_trace_order_fnv1a64;
    uint32_t lanes_verified, trace_order_verified, admitted;
};

struct ZorvaV1Structure3RawCaptureReceipt {
    uint32_t manifest_valid, lanes_read[ZORVA_STRUCTURE3_LANES], all_read;
    uint32_t lanes_matched, session_matched, bundle_matched, trace_order_matched,
        execution_proven;
    ZorvaV1Structure3Capture capture;
    uint64_t lane_fnv1a64[ZORVA_STRUCTURE3_LANES], bundle_fnv1a64, trace_order_fnv1a64;
    uint8_t *owned[ZORVA_STRUCTURE3_LANES];  // freed by the release
};

struct ZorvaV1Structure3BindImport {
    uint32_t lane_sizes_matched, lane_digests_matched, session_matched, bundle_matched,
        trace_order_matched, producer_flags, sizes_in_range;
    uint32_t bind_ran;
    int32_t bind_result;  // the face binding's answer (0 matched), -1 when it did not run
    ZorvaDgnFaceCaptureBinding binding;
    uint32_t bound;  // the binding matched: every flag, nothing blocking
};

struct ZorvaV1Structure3HostReceipt {
    uint32_t source_verified, capture_ready, manifest_parsed, bind_attempted;
    ZorvaV1Structure3CaptureManifest manifest;
    ZorvaV1Structure3BindImport bind;
};

struct ZorvaV1Structure3RawHostReceipt {
    uint32_t manifest_parsed, attempted, raw_read;
    ZorvaV1Structure3RawCaptureReceipt raw;
    ZorvaV1Structure3HostReceipt host;
};

// A material upload as its producer describes it: seven proofs and a
// blocking flag.
struct ZorvaV1Structure3MaterialUpload {
    uint32_t proofs[7];
    uint32_t blocked;
};

struct ZorvaV1Structure3MaterialReview {
    uint32_t capture_flags, upload_proofs, evidence_present, intake_bound, verdict;
    uint32_t reserved[2];
};

// 1 and a valid manifest; 0 with the manifest reset (only its set flag 1).
int zorva_v1_dgn_structure3_capture_manifest_parse(const char *text, size_t length,
                                                   ZorvaV1Structure3CaptureManifest *manifest);
// First nonzero, below last, each lane strictly between them, all six
// different.
int trace_sequence_is_valid(const ZorvaV1Structure3CaptureManifest *manifest);
int zorva_v1_dgn_structure3_capture_manifest_validate_spans(
    const ZorvaV1Structure3CaptureManifest *manifest, const uint64_t sizes[ZORVA_STRUCTURE3_LANES]);
int zorva_v1_dgn_structure3_capture_target_matches_manifest(
    const ZorvaV1Structure3CaptureTarget *target, const ZorvaV1Structure3CaptureManifest *manifest);
int zorva_v1_dgn_structure3_capture_producer_attestation_parse(
    const char *text, size_t length, const ZorvaV1Structure3CaptureManifest *manifest,
    uint64_t expected_producer_fnv1a64, ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3AttestationReceipt *receipt);

// The regular file at path when it holds exactly `size` bytes, 1 to 16
// MiB (free it with free()); null otherwise.
uint8_t *read_raw_capture_span(const char *path, uint64_t size);
// The tools digest continued over the length as 8 bytes, low first, then
// the bytes.
uint64_t fnv1a64_span(uint64_t state, const uint8_t *bytes, uint64_t length);
// Over the six lanes in order, each length then bytes; 0 when a lane is
// missing or empty.
uint64_t capture_bundle_fnv1a64(const ZorvaV1Structure3CaptureLane lanes[ZORVA_STRUCTURE3_LANES]);
// Over the six lanes in order, each its number then its sequence; 0 when a
// sequence is 0.
uint64_t capture_trace_order_fnv1a64(const ZorvaV1Structure3CaptureManifest *manifest);

// 1 when admitted. The receipt owns whatever lanes were read, whatever the
// answer: release it.
int zorva_v1_dgn_structure3_raw_capture_read(
    const ZorvaV1Structure3CaptureManifest *manifest,
    const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3RawCaptureReceipt *receipt);
int zorva_v1_dgn_structure3_capture_manifest_bind_import(
    const ZorvaLevel *level, const uint8_t *bytes, size_t length, int source_verified,
    const ZorvaV1Structure3CaptureManifest *manifest, const ZorvaV1Structure3Capture *capture,
    ZorvaV1Structure3BindImport *bind);
// 1 when bound, 0 not, -1 without a receipt.
int zorva_v1_dgn_structure3_capture_host_intake(const ZorvaLevel *level, const uint8_t *bytes,
                                                size_t length, int source_verified,
                                                const char *manifest_text, size_t manifest_length,
                                                const ZorvaV1Structure3Capture *capture,
                                                ZorvaV1Structure3HostReceipt *receipt);
// The same from lane files; the receipt owns the lanes read: release it on
// every path.
int zorva_v1_dgn_structure3_raw_capture_host_intake(
    const ZorvaLevel *level, const uint8_t *bytes, size_t length, int source_verified,
    const char *manifest_text, size_t manifest_length,
    const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3RawHostReceipt *receipt);

void zorva_v1_dgn_structure3_raw_capture_reader_receipt_clear(
    ZorvaV1Structure3RawCaptureReceipt *receipt);
void zorva_v1_dgn_structure3_raw_capture_reader_receipt_release(
    ZorvaV1Structure3RawCaptureReceipt *receipt);
void zorva_v1_dgn_structure3_capture_host_receipt_clear(ZorvaV1Structure3HostReceipt *receipt);
void zorva_v1_dgn_structure3_raw_capture_host_receipt_clear(
    ZorvaV1Structure3RawHostReceipt *receipt);
void zorva_v1_dgn_structure3_raw_capture_host_receipt_release(
    ZorvaV1Structure3RawHostReceipt *receipt);

int zorva_v1_dgn_structure3_review_material_upload(const ZorvaV1Structure3RawHostReceipt *receipt,
                                                   const ZorvaV1Structure3MaterialUpload *upload,
                                                   ZorvaV1Structure3MaterialReview *review);
