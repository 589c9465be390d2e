// Title D saves an emulator wrote as save-RAM files: one file per slot 0-4
// in a folder, usually gzip-compressed. The folder catalogue, the gzip
// header check and payload probe, body evidence catalogues, comparisons and
// byte diffs, and the status names. No save-RAM body is understood: every
// envelope decodes as "UNSUPPORTED", so no such file ever restores a game.
// All numbers in files little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int { VESKAR_SRM_SLOTS = 5, VESKAR_SRM_PATH_BYTES = 512, VESKAR_SRM_DIFF_RUNS = 32 };

enum : int {
    VESKAR_SRM_ABSENT = 0,
    VESKAR_SRM_UNRECOGNIZED = 1,
    VESKAR_SRM_MALFORMED = 2,
    VESKAR_SRM_PRESENT_AND_RECOGNIZED = 3,
};

// Payload probe results.
enum : int {
    VESKAR_SRM_PROBE_OK = 1,
    VESKAR_SRM_PROBE_ZLIB_UNAVAILABLE = 0,
    VESKAR_SRM_PROBE_BAD_INPUT = -1,
    VESKAR_SRM_PROBE_NOT_GZIP = -2,
    VESKAR_SRM_PROBE_UNSUPPORTED_METHOD = -3,
    VESKAR_SRM_PROBE_INFLATE_FAILED = -4,
    VESKAR_SRM_PROBE_OUTPUT_TRUNCATED = -5,
    VESKAR_SRM_PROBE_TRAILER_MISMATCH = -6,
    VESKAR_SRM_PROBE_TRAILING_DATA = -7,
};

enum : int {
    VESKAR_SRM_ENVELOPE_NONE = 0,
    VESKAR_SRM_ENVELOPE_PROGRESSION = 1,
    VESKAR_SRM_ENVELOPE_PROGRESSION_PARTY = 2,
    VESKAR_SRM_ENVELOPE_UNSUPPORTED = 3,
};

struct VeskarV1SrmSlot {
    int32_t index;
    int32_t status;
    char path[VESKAR_SRM_PATH_BYTES];
    uint64_t file_size;
    uint32_t content_hash;  // of the first 1,024 bytes at most
    int32_t gzip, deflate;
};

struct VeskarV1SrmRoot {
    char root[VESKAR_SRM_PATH_BYTES];
    int32_t slot_count;
    int32_t present_slots;
    int32_t gzip_deflate_slots;
    VeskarV1SrmSlot slots[VESKAR_SRM_SLOTS];
    int32_t catalogued;
};

struct VeskarV1SrmHeaderReceipt {
    int32_t ok;
    uint64_t length;
    uint32_t mtime;
    uint8_t xfl, os;
};

struct VeskarV1SrmEnvelope {
    int32_t kind;
    uint64_t reserved;
    int32_t slot;  // -1 none
    // Left zero by the decoders; the evidence below is what catalogues and
    // comparisons read.
    uint8_t decoded[64];
    uint64_t body_length;
    uint32_t whole_hash, head_hash, tail_hash;
    uint32_t identity[2];
    int32_t body_flags[2];  // a body is present only when both are non-zero
};

// Decoded progression and party records: no save-RAM body form is known,
// so the decoders only clear them.
struct VeskarV1SrmProgression {
    uint8_t bytes[64];
};
struct VeskarV1SrmProgressionParty {
    uint8_t bytes[256];
};

struct VeskarV1SrmBodyCatalogue {
    uint64_t slots_with_body, distinct_bodies;
    int32_t lowest_slot;
    int32_t body_of_slot[VESKAR_SRM_SLOTS];
    int32_t first_slot_of_body[VESKAR_SRM_SLOTS];
    uint32_t hash;
};

struct VeskarV1SrmBodyComparison {
    uint32_t left_mask, right_mask, common_mask, same_mask, different_mask, hash;
};

struct VeskarV1SrmRun {
    uint64_t offset, length;
};

struct VeskarV1SrmPayloadDiff {
    uint64_t left_length, right_length, common_prefix, common_suffix, differing_bytes,
        differing_runs, longest_run, recorded_runs;
    uint64_t overflow;
    VeskarV1SrmRun runs[VESKAR_SRM_DIFF_RUNS];
    uint32_t hash;
};

// The evidence hash: h = 0xC1A551F1, then h = h * 33 + b per byte.
uint32_t veskar_v1_srm_content_hash(const uint8_t *bytes, size_t length);

// GLIMMERAK_VESKAR_SRM_DIR when set, else ".glimmerak/data/veskar/save" in
// the home folder, else "./veskar-save". 1, or 0 without a buffer.
int veskar_v1_srm_default_root(char out[VESKAR_SRM_PATH_BYTES]);
int veskar_v1_srm_slot_path(const char *folder, int slot, char out[VESKAR_SRM_PATH_BYTES]);
int veskar_v1_srm_classify_root(const char *folder, VeskarV1SrmRoot *root);

int veskar_v1_srm_header_receipt(const uint8_t *bytes, size_t length,
                                 VeskarV1SrmHeaderReceipt *receipt);
// Inflates one gzip member into the buffer: 1 with its CRC and length
// checked, or a negative probe result.
int veskar_v1_srm_probe_gzip_payload(const uint8_t *bytes, size_t length, uint8_t *out,
                                     size_t out_size, size_t *out_length);

int veskar_v1_srm_decode_progression_payload(const uint8_t *bytes, size_t length, int slot,
                                             int flags, VeskarV1SrmProgression *out);
int veskar_v1_srm_decode_progression_party_payload(const uint8_t *bytes, size_t length, int slot,
                                                   int flags, int party_size,
                                                   VeskarV1SrmProgressionParty *out);
int veskar_v1_srm_decode_envelope(const uint8_t *bytes, size_t length, int slot, int flags,
                                  VeskarV1SrmEnvelope *envelope);
int veskar_v1_srm_decode_path(const char *path, int slot, int flags, int reserved,
                              VeskarV1SrmEnvelope *envelope);
int veskar_v1_srm_probe_slot0_envelope(VeskarV1SrmEnvelope *envelope);

int veskar_v1_srm_catalog_body_evidence(const VeskarV1SrmEnvelope *envelopes, int count,
                                        VeskarV1SrmBodyCatalogue *catalogue);
int veskar_v1_srm_compare_body_evidence(const VeskarV1SrmEnvelope *left, int left_count,
                                        const VeskarV1SrmEnvelope *right, int right_count,
                                        VeskarV1SrmBodyComparison *comparison);
int veskar_v1_srm_compare_authenticated_payloads(const VeskarV1SrmEnvelope *left,
                                                 const uint8_t *left_bytes, size_t left_length,
                                                 const VeskarV1SrmEnvelope *right,
                                                 const uint8_t *right_bytes, size_t right_length,
                                                 VeskarV1SrmPayloadDiff *diff);

const char *veskar_v1_srm_slot_status_name(int status);
const char *veskar_v1_srm_payload_probe_status_name(int status);
const char *veskar_v1_srm_envelope_kind_name(int kind);
const char *veskar_v1_srm_progress_import_status_name(int status);
const char *veskar_v1_srm_source_evidence(void);
