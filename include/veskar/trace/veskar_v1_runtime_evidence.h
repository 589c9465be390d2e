// Title D's runtime evidence chain, second group: what a capture of the
// original loader consuming the disc's non-start-up level record and object
// table proves, narrowed step by step to a reviewed boundary, a selected
// dungeon and level and a loader route, up to the object gameplay
// semantics the publish steps (veskar_v1_runtime_publish.h) take.
//
// The chain's conventions hold (veskar_v1_runtime_chain.h). Most steps read
// an evidence text: key=value entries in any order, checked by plain
// substring tests. A step's text must carry its magic word, its
// same-capture marker naming its predecessor, "track02_variant=us_bin", its
// checked keys with the predecessor's (or a computed) value, its read keys
// and its fixed =1 / =0 markers.
//
// These steps' receipts share one keyed shape: the values a step checked,
// read or computed, each under its key, then its markers and proof words.
// A later step takes what it checks from its predecessor by key.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/trace/veskar_v1_runtime_chain.h"
#include "veskar/formats/veskar_v1_track02_ipl.h"

// ------------------------------------------------------------ key readers
// 1 when the text holds "<key>=<value>" in decimal or as 0x and eight
// lower-case hexadecimal digits.
int veskar_v1_runtime_trace_has_u32(const char *text, const char *key, uint32_t value);
// 1 when the text holds "<key>=<value>" in decimal or as 0x and lower-case
// hexadecimal digits without leading zeros.
int veskar_v1_runtime_trace_has_size(const char *text, const char *key, uint64_t value);
// The number after the first "<key>=" in C notation (decimal, 0x
// hexadecimal, 0 octal), at least one digit: 1 with it, 0 (out 0)
// otherwise; the 32-bit reader refuses 2^32 and above.
int veskar_v1_runtime_trace_read_u32(const char *text, const char *key, uint32_t *out);
int veskar_v1_runtime_trace_read_size(const char *text, const char *key, uint64_t *out);

// ------------------------------------------------------------ keys
enum VeskarEvidenceKey : uint32_t {
    VK_NONE = 0,
    VK_RECORD,
    VK_CONSUMER_TRACE_CHECKSUM,
    VK_LEVEL_ROUTE_HASH,
    VK_OBJECT_TABLE_ROUTE_HASH,
    VK_PAYLOAD_CHECKSUM,
    VK_LEVEL_ENVELOPE_CHECKSUM,
    VK_POST_ENVELOPE_CHECKSUM,
    VK_PALETTE_RAW_OFFSET,
    VK_NONSTARTUP_LEVEL_RAW_OFFSET,
    VK_NONSTARTUP_LEVEL_USER_DATA_OFFSET,
    VK_NONSTARTUP_LEVEL_BYTE_COUNT,
    VK_NONSTARTUP_LEVEL_RAW_HASH,
    VK_OBJECT_TABLE_RAW_OFFSET,
    VK_OBJECT_TABLE_USER_DATA_OFFSET,
    VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT,
    VK_OBJECT_TABLE_USER_DATA_HASH,
    VK_DUNGEON_RECORD_CONSUMER_PC,
    VK_DUNGEON_RECORD_PAYLOAD_OFFSET,
    VK_DUNGEON_RECORD_BYTE_COUNT,
    VK_DUNGEON_RECORD_WINDOW_CHECKSUM,
    VK_OBJECT_TABLE_CONSUMER_PC,
    VK_OBJECT_TABLE_PAYLOAD_OFFSET,
    VK_OBJECT_TABLE_BYTE_COUNT,
    VK_OBJECT_TABLE_WINDOW_CHECKSUM,
    VK_NONSTARTUP_LEVEL_RAW_SECTOR,
    VK_NONSTARTUP_LEVEL_SECTOR_BYTE,
    VK_OBJECT_TABLE_RAW_SECTOR,
    VK_OBJECT_TABLE_SECTOR_BYTE,
    VK_SELECTED_DUNGEON_INDEX,
    VK_LOADER_ROUTE_PAIR_HASH,
    VK_SELECTED_LEVEL_INDEX,
    VK_OBJECT_RECORD_COUNT,
    VK_OBJECT_TABLE_CHECKSUM,
    VK_OBJECT_LEVEL_MASK,
    VK_SELECTED_LEVEL_RECORD_COUNT,
    VK_SELECTED_LEVEL_RECORD_HASH,
    VK_SELECTED_LEVEL_POSITION_HASH,
    VK_OBJECT_PLACEMENT_STATE_HASH,
    VK_FIRST_RECORD_WORD,
    VK_FIRST_RECORD_KIND,
    VK_FIRST_RECORD_LEVEL,
    VK_FIRST_RECORD_STATE,
    VK_FIRST_RECORD_FLAGS,
    VK_FIRST_RECORD_QUANTITY,
    VK_RUNTIME_KIND_LOW_MASK,
    VK_RUNTIME_KIND_QUEST_ITEM_SEEN,
    VK_OBJECT_RUNTIME_STATE_HASH,
    VK_SOURCE_LEVEL_INDEX,
    VK_TARGET_LEVEL_INDEX,
    VK_TARGET_OBJECT_TABLE_ROUTE_HASH,
    VK_TARGET_LOADER_ROUTE_PAIR_HASH,
    VK_TARGET_OBJECT_RUNTIME_STATE_HASH,
    VK_TARGET_LEVEL_BYTE_COUNT,
    VK_TARGET_LEVEL_RAW_HASH,
    VK_TARGET_OBJECT_RECORD_COUNT,
    VK_TARGET_OBJECT_LEVEL_RECORD_HASH,
    VK_LEVEL_ENTRY_VALUE,
    VK_OBJECT_ENTRY_VALUE,
    VK_KEY_COUNT
};
// The key's text ("record", "consumer_trace_checksum", ...); "" for none.
const char *veskar_v1_runtime_evidence_key_name(uint32_t key);

// The steps that fill a keyed receipt, in the chain's order.
enum VeskarEvidenceStep : uint32_t {
    VS_NONE = 0,
    VS_ORIGINAL_CONSUMER_TRACE,
    VS_OBJECT_DUNGEON_CONSUMER_TRACE,
    VS_RAW_NONSTARTUP_DUNGEON_HANDOFF,
    VS_OBJECT_LEVEL_ADMISSION,
    VS_LEVEL_RECORD_EVIDENCE,
    VS_OBJECT_TABLE_ROUTE_EVIDENCE,
    VS_LEVEL_OBJECT_HANDOFF,
    VS_FIELD_BOUNDARY,
    VS_REVIEWED_FIELD_DECODER_BOUNDARY,
    VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY,
    VS_LEVEL_OBJECT_FACTS_HANDOFF,
    VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY,
    VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING,
    VS_LEVEL_OBJECT_LOADER_ROUTE,
    VS_OBJECT_PLACEMENT_STATE,
    VS_OBJECT_GAMEPLAY_SEMANTICS,
    VS_LEVEL_TRANSITION_HANDOFF,
    VS_STEP_COUNT
};

enum : uint32_t {
    VESKAR_EVIDENCE_VALUES = 32,
    VESKAR_EVIDENCE_MARKERS = 12,
    VESKAR_EVIDENCE_PROOFS = 8,
    VESKAR_REVIEWED_SOURCE = 64,
};

struct VeskarV1Track02EvidenceReceipt {
    uint32_t bound[4];
    uint32_t variant;
    char track02_md5[33];
    uint32_t step;  // VeskarEvidenceStep
    uint32_t value_count;
    uint32_t keys[VESKAR_EVIDENCE_VALUES];
    uint64_t values[VESKAR_EVIDENCE_VALUES];  // u32 keys keep their low 32 bits
    uint32_t marker_count;
    uint32_t markers[VESKAR_EVIDENCE_MARKERS];  // the markers' values, in order
    uint32_t proof_count;
    uint32_t proofs[VESKAR_EVIDENCE_PROOFS];
    char reviewed_source[VESKAR_REVIEWED_SOURCE];  // up to 63 characters
    uint32_t blockers[2];
};

// 1 with the value the receipt holds under the key; 0 (out 0) when it holds
// none.
int veskar_v1_runtime_evidence_value(const VeskarV1Track02EvidenceReceipt *receipt, uint32_t key,
                                     uint64_t *out);
// The step's magic word ("" for a step without text).
const char *veskar_v1_runtime_evidence_step_magic(uint32_t step);
// 1 when the receipt was filled by that step, with its bound words, the US
// BIN, no blocker and none of its forwarded values zero (indexes and flags
// may be 0).
int veskar_v1_runtime_evidence_filled(const VeskarV1Track02EvidenceReceipt *receipt, uint32_t step);

// ------------------------------------------------------------ binding gap
struct VeskarV1Track02OriginalDataBindingGap {
    uint32_t bound[3];
    uint32_t variant;
    char track02_md5[33];
    uint32_t level_entry_value, object_entry_value;
    uint32_t source_words[2];  // the level and object-table route receipts' hashes
    uint64_t palette_raw_offset, palette_user_offset;
    uint32_t palette_payload_checksum, palette_decoded_checksum;
    uint64_t palette_evidence;  // read in the high word, decoded in the low
    uint32_t palette_error;
    uint32_t group_count, entry_total;
    uint32_t level_sector;
    uint64_t level_raw_offset, level_user_offset, level_bytes;
    uint32_t level_hash;
    uint32_t container_count;
    uint32_t object_sector;
    uint64_t object_raw_offset, object_user_offset, object_bytes;
    uint32_t object_hash;
    uint32_t level_route_error, object_route_error;
    uint32_t blockers[2];
};

void veskar_v1_runtime_track02_original_data_binding_gap_init(
    VeskarV1Track02OriginalDataBindingGap *gap);
// The level is the first entry of the non-start-up sector receipt's groups,
// in order, that lies in one sector's user data; the object table the
// first container of the index.
int veskar_v1_runtime_track02_capture_original_data_binding_gap(
    const uint8_t *image, uint64_t length, const char *md5_text, uint64_t palette_raw_offset,
    VeskarV1Track02OriginalDataBindingGap *out);

// ------------------------------------------------------------ consumer trace facts
struct VeskarV1Track02ConsumerTraceFacts {
    uint32_t bound[3];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t loader_record_user_data_offset;  // 276
    uint32_t loader_destination;              // 0x3800
    uint32_t loader_payload_bytes;            // 2,048
    uint32_t payload_checksum, level_envelope_checksum, post_envelope_checksum;
    uint32_t text_hash;
    // The object-dungeon trace's alone.
    uint32_t dungeon_record_consumer_pc, object_table_consumer_pc;
    uint64_t dungeon_record_payload_offset, dungeon_record_byte_count;
    uint32_t dungeon_record_window_checksum;
    uint64_t object_table_payload_offset, object_table_byte_count;
    uint32_t object_table_window_checksum;
    uint32_t proofs[4];
};

int veskar_v1_runtime_track02_original_consumer_trace_facts_from_capture(
    const char *text, const VeskarV1Track02OriginalDataBindingGap *gap, uint32_t record,
    uint32_t payload_checksum, uint32_t level_envelope_checksum, uint32_t post_envelope_checksum,
    VeskarV1Track02ConsumerTraceFacts *out);
int veskar_v1_runtime_track02_object_dungeon_trace_facts_from_capture(
    const char *text, const VeskarV1Track02OriginalDataBindingGap *gap, uint32_t record,
    uint32_t payload_checksum, uint32_t level_envelope_checksum, uint32_t post_envelope_checksum,
    VeskarV1Track02ConsumerTraceFacts *out);
// 1 when the text comes from the instrumented emulator and shows, each on a
// consumer line after its FIFO origin receipt line, the palette, level and
// object-table bytes of the gap read from main RAM.
int veskar_v1_runtime_trace_has_raw_consumer_provenance(
    const char *text, const VeskarV1Track02OriginalDataBindingGap *gap);

// ------------------------------------------------------------ consumer traces
// Both take the facts of their own capture (the facts bind the trace's text
// to the gap; the receipts carry them on).
int veskar_v1_runtime_bind_track02_original_consumer_trace(
    const VeskarV1Track02OriginalDataBindingGap *gap, const VeskarV1LoaderConsumerGate *gate,
    const VeskarV1Track02ConsumerTraceFacts *facts, uint64_t palette_raw_offset,
    uint64_t level_raw_offset, uint64_t object_raw_offset, VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_original_object_dungeon_consumer_trace(
    const VeskarV1Track02OriginalDataBindingGap *gap, const VeskarV1LoaderGrammarGate *gate,
    const VeskarV1Track02ConsumerTraceFacts *facts, VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_raw_nonstartup_dungeon_handoff(
    const VeskarV1Track02OriginalDataBindingGap *gap, const VeskarV1Track02EvidenceReceipt *trace,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_object_level_admission(
    const VeskarV1Track02EvidenceReceipt *handoff, const VeskarV1LoaderGrammarGate *gate,
    VeskarV1Track02EvidenceReceipt *out);

// ------------------------------------------------------------ text steps
int veskar_v1_runtime_bind_track02_nonstartup_level_record_evidence(
    const VeskarV1Track02EvidenceReceipt *admission, const char *text,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_object_table_route_evidence(
    const VeskarV1Track02EvidenceReceipt *admission, const char *text,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_level_object_handoff_evidence(
    const VeskarV1Track02EvidenceReceipt *level, const VeskarV1Track02EvidenceReceipt *object,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_level_object_field_boundary(
    const VeskarV1Track02EvidenceReceipt *handoff, const char *text,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_reviewed_field_decoder_boundary(
    const VeskarV1Track02EvidenceReceipt *field, const char *text, const char *reviewed_source,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_dungeon_route_admission_boundary(
    const VeskarV1Track02EvidenceReceipt *reviewed, const char *text,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_level_object_facts_handoff(
    const VeskarV1Track02EvidenceReceipt *admission, const VeskarV1Track02EvidenceReceipt *field,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_dungeon_selection_level_record_boundary(
    const VeskarV1Track02EvidenceReceipt *facts, const char *text,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_dungeon_object_level_table_binding(
    const VeskarV1Track02EvidenceReceipt *selection, const char *text,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_level_object_loader_route(
    const VeskarV1Track02EvidenceReceipt *binding, const char *text,
    VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_object_placement_state(
    const VeskarV1Track02EvidenceReceipt *route, const VeskarV1Track02ObjectTable *table,
    const char *text, VeskarV1Track02EvidenceReceipt *out);
int veskar_v1_runtime_bind_track02_object_gameplay_semantics(
    const VeskarV1Track02EvidenceReceipt *placement, const VeskarV1Track02ObjectTable *table,
    const char *text, VeskarV1Track02EvidenceReceipt *out);

// The loader route pair hash of a receipt's keys (record, checksum,
// dungeon, both route hashes, level bytes and hash, object bytes and hash,
// both consumer PCs); 0 is taken as the offset basis.
uint32_t veskar_v1_runtime_track02_loader_route_pair_hash(
    const VeskarV1Track02EvidenceReceipt *receipt);
// Word FNV-1a over the table's checksum, record count and the level, then
// each of the level's records; 0 for an invalid or empty table.
uint32_t veskar_v1_runtime_track02_object_placement_state_hash(
    const VeskarV1Track02ObjectTable *table, int level);
// Word FNV-1a over each of the level's records as the runtime reads them,
// with the kinds seen (bit kind mod 32; kind 128 sets the quest flag); 0
// for an invalid table or a record of a kind other than 1-16 and 128.
uint32_t veskar_v1_runtime_track02_object_runtime_state_hash(
    const VeskarV1Track02ObjectTable *table, int level, uint32_t *kind_mask, uint32_t *quest_item);
