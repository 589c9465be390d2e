// Title D's initial-level record taken, one gate at a time, from an observed
// loader read (sector 2,898 to 0x3800, 2,048 bytes) to typed records that
// carry its bytes and their FNV-1a 32 digests: the level envelope (876 bytes
// from 276) and the post-envelope (896 bytes from 1,152). Each record says,
// in its constant status phrase, that the bytes are available but not
// interpreted.
//
// Every gate clears its output first and returns 1 when it filled it, 0
// otherwise; the status phrase is set only in a filled record.
#pragma once
#include <cstddef>
#include <cstdint>

// The two windows adjoin and end with the record: 276 + 876 = 1,152 and 1,152 + 896 = 2,048. The
// first 276 bytes belong to neither. Change an offset or length only together with its neighbours;
// the lengths also size the arrays below.
enum : uint32_t {
    VESKAR_INTAKE_SECTOR = 2898,
    VESKAR_INTAKE_ENVELOPE_OFFSET = 276,
    VESKAR_INTAKE_ENVELOPE_LENGTH = 876,
    VESKAR_INTAKE_POST_OFFSET = 1152,
    VESKAR_INTAKE_POST_LENGTH = 896,
    // With the record loaded here, the envelope starts at 0x3800 + 276 = 0x3914, the post-envelope
    // at 0x3C80, and the read ends just before 0x4000.
    VESKAR_INTAKE_DESTINATION = 0x3800,
    VESKAR_INTAKE_BYTES = 2048,
    VESKAR_INTAKE_ISO_VARIANT = 5,
};

// Describes a read by numbers and a digest only; the bytes themselves enter the chain later, with
// the complete payload.
struct VeskarV1LoaderIntakeObservation {
    uint32_t ok, flag;
    uint32_t variant, sector, envelope_offset, destination, payload_bytes;
    uint32_t payload_flag, payload_hash;
};

struct VeskarV1LoaderIntakeReceipt {
    uint32_t ok, reserved;
    uint32_t variant, sector, offset, destination, bytes, payload_hash;
    // Copying the record copies this pointer, not the phrase, so digest the fields and not the raw
    // struct: the address can differ between runs.
    const char *status;
};

// Holds the full 2,048 bytes inline, so a copy of this record stands on its own and later gates
// need no source buffer.
struct VeskarV1LoaderIntakePayload {
    uint32_t ok, flag;
    uint32_t variant, sector, offset, destination, bytes, payload_hash;
    uint8_t record[VESKAR_INTAKE_BYTES];
    const char *status;
};

struct VeskarV1LoaderIntakeLevelEnvelope {
    uint32_t ok, flag;
    uint32_t variant, sector, offset, length, level_hash;
    uint8_t bytes[VESKAR_INTAKE_ENVELOPE_LENGTH];
    const char *status;
};

struct VeskarV1LoaderIntakePostEnvelope {
    uint32_t ok, flag;
    uint32_t variant, sector, offset, length, post_hash;
    uint8_t bytes[VESKAR_INTAKE_POST_LENGTH];
    // With 8-byte pointers this word fills what would be padding: 28 + 896 + 4 = 928, where the
    // pointer is aligned.
    uint32_t reserved;
    const char *status;
};

// Carries digests but no bytes or window positions; code that needs those must keep the payload
// and the two envelope records as well.
struct VeskarV1LoaderIntakeSemanticGate {
    uint32_t flags[5];
    uint32_t variant, sector, payload_hash, level_hash, post_hash;
    uint32_t reserved32[2];
    uint64_t reserved64[2];
    const char *status;
};

// What a consumer of the bytes at 0x3800 reports having read. Nothing in the
// program fills one; the gates below say what they require of it.
struct VeskarV1LoaderConsumerRecord {
    // These three flags are separate from the per-window and consumer flags further down, so set
    // each group on its own.
    uint32_t flags[3];
    uint32_t variant, sector, window_offset, destination, bytes;
    uint32_t payload_hash, level_hash, post_hash, flag;
    uint32_t window_flags[2];
    uint64_t envelope_offset, envelope_length;
    uint32_t envelope_level_hash;
    uint64_t post_offset, post_length;
    uint32_t post_envelope_hash;
    uint32_t consumer_flags[4];
    uint32_t reserved[6];
};

struct VeskarV1LoaderConsumerGate {
    uint32_t ok, flag, consumer_bound;
    uint32_t variant, sector, offset, destination, bytes;
    uint32_t payload_hash, level_hash, post_hash, consumer_flag;
    uint32_t consumer_flags[4];
    uint32_t semantics_bound;
    const char *status;
};

struct VeskarV1LoaderGrammarGate {
    uint32_t flags[4];
    uint32_t variant, sector, offset, destination, bytes;
    uint32_t payload_hash, level_hash, post_hash, flag;
    uint32_t window_flags[2];
    // Keeps the 64-bit fields aligned without hidden padding: fifteen words come before it, so
    // they start at byte 64.
    uint32_t reserved0;
    uint64_t envelope_offset, envelope_length;
    uint32_t envelope_level_hash;
    uint32_t reserved1;
    uint64_t post_offset, post_length;
    uint32_t post_envelope_hash;
    uint32_t grammar_flags[4];
    uint32_t reserved[4];
    const char *status;
};

// The US ISO image's record of the same read (variant 5).
struct VeskarV1IsoIntakeRecord {
    uint32_t flags[2];
    uint32_t reserved[3];
    uint32_t variant, sector, destination, bytes;
    uint32_t payload_flag, payload_hash;
    uint32_t level_flag, level_hash;
    uint32_t post_flag, post_hash;
};

// Joins both windows in one record, where the raw path uses two. The record's first 276 bytes are
// not kept, so the payload digest cannot be recomputed from it.
struct VeskarV1IsoLevelObjectRecord {
    uint32_t flags[4];
    uint32_t source_flags[3];
    uint32_t variant, sector, destination, bytes, payload_hash;
    uint32_t envelope_offset, envelope_length, level_hash;
    uint8_t envelope[VESKAR_INTAKE_ENVELOPE_LENGTH];
    uint32_t post_offset, post_length, post_hash;
    uint8_t post[VESKAR_INTAKE_POST_LENGTH];
    uint32_t reserved;
    const char *status;
};

// Receives no bytes, so it cannot check the payload digest against data.
int veskar_v1_track02_loader_intake_observe(const VeskarV1LoaderIntakeObservation *observation,
                                            VeskarV1LoaderIntakeReceipt *out);
// The first step given both the claimed digest and the data; count is needed because the pointer
// carries no length.
int veskar_v1_track02_loader_intake_handoff_complete_payload(const VeskarV1LoaderIntakeReceipt *receipt,
                                                             const uint8_t *bytes, size_t count,
                                                             VeskarV1LoaderIntakePayload *out);
int veskar_v1_track02_loader_intake_handoff_level_envelope(const VeskarV1LoaderIntakePayload *payload,
                                                           uint64_t envelope_offset, uint64_t envelope_length,
                                                           uint32_t level_hash, VeskarV1LoaderIntakeLevelEnvelope *out);
// Takes no offset or length, unlike the level envelope step. Both need only the payload, so they
// can run in either order, but before the semantic gate.
int veskar_v1_track02_loader_intake_handoff_initial_level_post_envelope(const VeskarV1LoaderIntakePayload *payload,
                                                                        uint32_t post_hash,
                                                                        VeskarV1LoaderIntakePostEnvelope *out);
int veskar_v1_track02_loader_intake_semantic_gate(const VeskarV1LoaderIntakePayload *payload,
                                                  const VeskarV1LoaderIntakeLevelEnvelope *envelope,
                                                  const VeskarV1LoaderIntakePostEnvelope *post,
                                                  VeskarV1LoaderIntakeSemanticGate *out);
// Has no output record, so its answer is the return value alone.
int veskar_v1_track02_loader_intake_consumer_windows_match(const VeskarV1LoaderIntakeSemanticGate *gate,
                                                           const VeskarV1LoaderConsumerRecord *consumer);
int veskar_v1_track02_loader_intake_post3800_consumer_semantic_gate(const VeskarV1LoaderIntakeSemanticGate *gate,
                                                                    const VeskarV1LoaderConsumerRecord *consumer,
                                                                    VeskarV1LoaderConsumerGate *out);
// Starts from the semantic gate, not from the consumer gate's result, so it can be called without
// that one.
int veskar_v1_track02_loader_intake_object_dungeon_consumer_grammar_gate(
    const VeskarV1LoaderIntakeSemanticGate *gate, const VeskarV1LoaderConsumerRecord *consumer,
    VeskarV1LoaderGrammarGate *out);
// The ISO path goes from intake record to both windows in one call, without the receipts of the
// steps above.
int veskar_v1_track02_loader_intake_handoff_iso_level_object_record(const VeskarV1IsoIntakeRecord *intake,
                                                                    const uint8_t *bytes, size_t count,
                                                                    VeskarV1IsoLevelObjectRecord *out);
