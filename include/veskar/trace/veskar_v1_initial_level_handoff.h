// Title D's initial-level hand-off: an emulator capture of the loader's later
// system-card E009 read (a "coalesced" loader trace) bound to the player's
// raw Track 02 image, the record it proves (where the initial-level record
// lies and what it holds, through the loader intake gates), and that record
// bound to the capture manifest naming the three files used.
//
// Every operation clears its output first and returns 1 or 0; nothing is
// printed or allocated beyond scratch records.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/trace/veskar_v1_loader_intake.h"
#include "veskar/formats/veskar_v1_track02_initial_level.h"

struct VeskarV1CaptureManifest;

struct VeskarV1CoalescedE009Binding {
    uint32_t ok;
    uint32_t variant;
    char md5[33];
    uint32_t loader_sector;
    uint16_t resume_entry;
    uint8_t resume_selector;
    uint16_t resume_continuation;
    uint16_t resume_next;
    uint32_t dispatch_bound;
    uint32_t e009_record;  // the raw sector the later read proves
    uint16_t manifest_record;
    uint64_t manifest_entry;
    uint16_t entry_words[2];
    uint32_t sector_hash;
    uint32_t entry_bound, entry_reserved;
    uint64_t entry_position, entry_bytes;
    uint32_t entry_hash, entry_flag;
    uint64_t same_record_entries, first_index, last_index;
    uint32_t same_record_hash, same_record_flag;
    uint16_t caller_address;
    uint16_t return_address;
    uint8_t caller_opcode;
    uint16_t caller_target;
    uint32_t dispatch_parsed;
    uint8_t record_cl, record_dl, record_ch;
    uint8_t sector_count;
    uint32_t raw_read_lba;
    uint32_t raw_sector_hash;
    uint32_t raw_prefix_hash;
    uint16_t destination;
    uint64_t span_bytes;
    uint32_t span_hash;
    uint32_t span_flags[2];
    uint64_t payload_bytes;
    uint32_t payload_hash;
    uint32_t payload_flag;
    uint16_t post_return_resume;
    uint16_t post_return_next;
    uint32_t trailing_flags[3];
};

struct VeskarV1InitialLevelHandoff {
    uint32_t ok;
    uint32_t variant;
    char md5[33];
    uint32_t e009_record;  // the initial-level record's number, 2,898
    uint16_t manifest_record;
    uint64_t manifest_entry;
    uint16_t entry_words[2];
    uint32_t sector_hash;
    uint32_t bound, bound_reserved;
    uint64_t entry_position, entry_bytes;
    uint32_t entry_hash, entry_flag;
    uint64_t same_record_entries, first_index, last_index;
    uint32_t same_record_hash;
    uint32_t proofs[4];
    uint32_t proofs_reserved;
    uint64_t payload_bytes;
    uint32_t payload_hash, payload_flag;
    VeskarV1LoaderIntakeObservation observation;
    VeskarV1LoaderIntakePayload payload;
    VeskarV1LoaderIntakeLevelEnvelope envelope;
    VeskarV1LoaderIntakePostEnvelope post;
    VeskarV1LoaderIntakeSemanticGate gate;
    VeskarV1Track02ObjectBoundary boundary;
    uint32_t tail_reserved[2];
    uint32_t manifest_bound;
    char system_card_md5[33];
    char loader_trace_md5[33];
    uint32_t manifest_binding_hash;
    uint32_t record_hash;
};

// 1 when the Track 02 MD5 is a raw image's, the system card's MD5 is the
// catalogue's (`veskar_v1_system_card_md5`) and the manifest names exactly these six values.
int veskar_v1_raw_loader_trace_capture_manifest_matches(const VeskarV1CaptureManifest *manifest,
                                                        const char *track02_path, const char *track02_md5,
                                                        const char *system_card_path, const char *system_card_md5,
                                                        const char *loader_trace_path, const char *loader_trace_md5);
// The trace is one zero-ended text (the caller refuses a file holding a
// zero byte).
int veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(const char *trace, const uint8_t *image,
                                                                    uint64_t length, const char *md5,
                                                                    VeskarV1CoalescedE009Binding *out);
int veskar_v1_raw_loader_trace_bind_initial_level_handoff(const VeskarV1CoalescedE009Binding *binding,
                                                          const uint8_t *image, uint64_t length, const char *md5,
                                                          VeskarV1InitialLevelHandoff *out);
// Source and destination may be one record: a refusal then leaves it as it
// was.
int veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
    const VeskarV1InitialLevelHandoff *source, const VeskarV1CaptureManifest *manifest, const char *track02_path,
    const char *track02_md5, const char *system_card_path, const char *system_card_md5,
    const char *loader_trace_path, const char *loader_trace_md5, VeskarV1InitialLevelHandoff *destination);
int veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(const VeskarV1InitialLevelHandoff *handoff);
int veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(const VeskarV1InitialLevelHandoff *handoff);
// The record's check word; 0 for no record.
uint32_t vkr_trace_initial_level_handoff_hash(const VeskarV1InitialLevelHandoff *handoff);
