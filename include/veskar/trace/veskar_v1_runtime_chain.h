// Title D's runtime evidence chain, first group: a capture campaign admitted
// for the game view, a game-owned FIFO payload admitted and handed to a
// session, the bounded Track 02 route and the start-up level anchor, the
// level and object-table route evidence, the consumer gap and the consumer
// semantics; and the index of the disc's non-start-up containers.
//
// Conventions every step of the chain keeps (the later steps in
// veskar_v1_runtime_evidence.h and veskar_v1_runtime_publish.h too):
//   - only the US BIN edition is admitted: variant 2 with the catalogue's
//     Track 02 MD5 for it;
//   - a receipt begins with its bound words (1 when filled), the variant and
//     the MD5 text; proof words are 1 when their fact holds; blocker words
//     are 0 in every filled receipt, and one that is not makes every later
//     step refuse;
//   - a step clears its receipt first and fills it only once every check has
//     passed: 1 filled, 0 with the receipt left all zero;
//   - the chain's hashes are word FNV-1a (whole 32-bit values folded in).
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/trace/veskar_v1_dynamic_cd_read.h"
#include "veskar/trace/veskar_v1_loader_intake.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/formats/veskar_v1_track02.h"
#include "veskar/formats/veskar_v1_track02_route_receipts.h"

enum : uint32_t {
    VESKAR_CHAIN_VARIANT = 2,
    VESKAR_CHAIN_RAW_SECTOR = 2352,
    VESKAR_CHAIN_USER_SECTOR = 2048,
    VESKAR_CHAIN_IDENTITY_MAX = 95,
    VESKAR_CONTAINER_SLOTS = 27,
};

// ------------------------------------------------------------ shared helpers
// The catalogue's Track 02 MD5 of the US BIN ("" when the catalogue has
// none).
const char *veskar_v1_runtime_us_bin_md5();
// 1 when variant and MD5 text name the US BIN.
int veskar_v1_runtime_us_bin(uint32_t variant, const char *md5_text);
// Word FNV-1a over `count` values from the offset basis.
uint32_t veskar_v1_runtime_word_hash(const uint32_t *words, size_t count);
// 1 with the user-data offset of a raw Track 02 offset when it lies in a
// sector's 2,048 user bytes; 0 (out 0) otherwise.
int veskar_v1_runtime_raw_to_user_offset(uint64_t raw_offset, uint64_t *user_offset);

// ------------------------------------------------------------ route words
// The level and object-table route receipts' words as the chain names them;
// which concrete field stands for which word is fixed here, once, for every
// step that reads those receipts.
struct VeskarV1LevelRouteWords {
    uint32_t bound[2];
    uint32_t kind, variant;
    uint32_t counts[3];
    uint64_t route_values[2];
    uint16_t dimensions[2];
    uint32_t route_words[2];
    uint32_t masks[2];
    uint32_t entry_word, entry_value;
    uint32_t errors[2];
    uint32_t span_words[4];
    uint32_t closing_word;
    uint16_t window_dimensions[2];
    uint32_t window_words[2];
};

struct VeskarV1ObjectRouteWords {
    uint32_t bound[2];
    uint32_t kind, variant;
    uint32_t counts[2];
    uint32_t masks[2];
    uint32_t entry_word, entry_value;
    uint32_t errors[2];
};

VeskarV1LevelRouteWords veskar_v1_runtime_level_route_words(
    const VeskarV1Track02LevelRouteReceipt &receipt);
VeskarV1ObjectRouteWords veskar_v1_runtime_object_route_words(
    const VeskarV1Track02ObjectRouteReceipt &receipt);

// ------------------------------------------------------------ campaign admission
// The campaign a capture run was made for, and the route it captured. No
// reader fills them: they stand for what a campaign tool records.
struct VeskarV1CaptureCampaignRecord {
    uint32_t bound[4];
    uint32_t variant;
    char track02_md5[33];
    char texts[4][33];
    uint32_t route_words[3];
    uint32_t blockers[4];
};

struct VeskarV1CaptureCampaignRouteRecord {
    uint32_t bound;
    uint8_t field[12];
    uint32_t flag;
    uint32_t variant;
    char track02_md5[64];
    uint32_t route_word;  // the campaign's third route word
    uint8_t tail[24];
    uint32_t blockers[6];
};

struct VeskarV1CaptureCampaignAdmission {
    uint32_t bound[7];
    uint32_t variant;
    char track02_md5[33];
    uint32_t final_word;  // stays 0
};

// Refuses unless the start-up media receipt is ready, the campaign and its
// route record are bound with no blocker set, all three name one variant
// and MD5 and the route's word is the campaign's third route word.
int veskar_v1_runtime_bind_track02_capture_campaign_admission(
    const VeskarV1StartupMediaReceipt *media, const VeskarV1CaptureCampaignRecord *campaign,
    const VeskarV1CaptureCampaignRouteRecord *route, VeskarV1CaptureCampaignAdmission *out);

// ------------------------------------------------------------ receipts
struct VeskarV1RuntimeAdmission {
    uint32_t bound[4];
    uint32_t variant;
    char track02_md5[33];
    uint32_t track02_sector;
    uint32_t source_offset;  // below 2,352
    uint32_t value;          // the followed byte
    uint32_t confirmations[3];
    uint32_t blockers[3];
};

struct VeskarV1RuntimeSessionHandoff {
    uint32_t bound[4];
    uint32_t variant;
    char track02_md5[33];
    uint32_t track02_sector, source_offset, value;
    uint32_t confirmations[3];
    uint32_t blockers[5];
};

// What feeds the bounded route: the start-up route of the level route
// receipt (veskar_v1_runtime_route_facts_from_level_route_receipt), so that
// the anchor and the level route evidence agree by construction.
struct VeskarV1RuntimeRouteFacts {
    uint32_t found;
    uint32_t error;
    uint32_t entry_count, entry_companion;
    uint32_t trailing_errors;
    uint32_t span_counts[2];
    uint64_t spans[2][2];
    uint32_t route_kind;  // 1
    uint64_t route_values[2];
    uint32_t route_word;
    uint16_t dimensions[2];
    uint32_t route_words[2];
    uint64_t route_pair;  // high word: level entry value, low word: object entry value
    uint32_t closing_word;
};

struct VeskarV1RuntimeBoundedRoute {
    uint32_t bound[3];
    uint32_t variant;
    char track02_md5[33];
    uint32_t track02_sector, source_offset, value;
    uint32_t counts[2];
    uint64_t spans[2][2];
    uint32_t route_kind;
    uint64_t route_values[2];
    uint32_t route_word;
    uint16_t dimensions[2];
    uint32_t route_words[2];
    uint64_t route_pair;
    uint32_t closing_word;
    uint32_t blockers[3];
};

struct VeskarV1RuntimeStartupLevelAnchor {
    uint32_t bound[3];
    uint32_t variant;
    char track02_md5[33];
    uint32_t track02_sector, source_offset, value;
    uint64_t route_values[2];
    uint32_t route_word;
    uint16_t dimensions[2];
    uint32_t route_words[2];
    uint32_t anchor_pair[2];  // level entry value, object entry value
    uint32_t anchor_word;
    uint32_t anchor_proof;
    uint32_t blockers[7];
};

struct VeskarV1RuntimeLevelRouteEvidence {
    uint32_t bound[4];
    uint32_t variant;
    char track02_md5[33];
    uint32_t track02_sector, source_offset, value;
    // Copied from the level route receipt: its two counts, its mask pair,
    // its entry pair, its four span words, its closing word and four window
    // words.
    uint32_t counts[2];
    uint32_t masks[2];
    uint32_t entry_word, entry_value;
    uint32_t span_words[4];
    uint32_t closing_word;
    uint16_t window_dimensions[2];
    uint32_t window_words[2];
    uint32_t anchor_pair[2];
    uint32_t anchor_word;
    uint32_t blockers[3];
};

struct VeskarV1RuntimeObjectTableRouteEvidence {
    uint32_t bound[4];
    uint32_t variant;
    char track02_md5[33];
    uint32_t track02_sector, source_offset, value;
    uint32_t counts[2];
    uint32_t masks[2];
    uint32_t entry_word, entry_value;
    uint32_t selected;          // the bank the mask selects, 0-2
    uint64_t table_offsets[2];  // raw and user-data
    uint64_t table_bytes[2];
    uint32_t table_words[2];
    uint32_t anchor_pair[2];
    uint32_t anchor_word;
    uint32_t blockers[3];
};

struct VeskarV1RuntimeConsumerGap {
    uint32_t bound[5];
    uint32_t variant;
    char track02_md5[33];
    uint32_t track02_sector, source_offset, value;
    uint32_t anchor_pair[2];
    uint32_t anchor_word;
    uint32_t level_first_word, level_count, level_closing_word;
    uint32_t object_first_word, object_count, object_selected_word;
    uint32_t blockers[9];
};

struct VeskarV1RuntimeConsumerSemantics {
    uint32_t bound[4];
    uint32_t variant;
    char track02_md5[33];
    uint32_t track02_sector, source_offset, value;
    uint32_t anchor_pair[2];
    uint32_t anchor_word;
    uint32_t payload_hash, level_hash, post_hash;
    uint32_t proofs[4];
    uint32_t final_proof;
    uint32_t blockers[1];
};

void veskar_v1_runtime_admission_init(VeskarV1RuntimeAdmission *receipt);
void veskar_v1_runtime_session_handoff_init(VeskarV1RuntimeSessionHandoff *receipt);
void veskar_v1_runtime_bounded_track02_route_init(VeskarV1RuntimeBoundedRoute *receipt);
void veskar_v1_runtime_startup_level_anchor_init(VeskarV1RuntimeStartupLevelAnchor *receipt);
void veskar_v1_runtime_nonstartup_level_route_evidence_init(
    VeskarV1RuntimeLevelRouteEvidence *receipt);
void veskar_v1_runtime_object_table_route_evidence_init(
    VeskarV1RuntimeObjectTableRouteEvidence *receipt);
void veskar_v1_runtime_track02_capture_consumer_gap_init(VeskarV1RuntimeConsumerGap *receipt);
void veskar_v1_runtime_track02_consumer_semantic_init(VeskarV1RuntimeConsumerSemantics *receipt);

// Sets the first bound word only, for a present, non-empty source text
// without "placeholder" or "synthetic" and a synthetic flag of 0: such an
// admission is not enough for a session, which needs the payload's words.
int veskar_v1_runtime_admission_attach(VeskarV1RuntimeAdmission *admission,
                                       const char *trace_source, int synthetic);
int veskar_v1_runtime_admission_attach_game_owned_fifo_payload(
    VeskarV1RuntimeAdmission *admission, const VeskarV1GameOwnedFifoPayload *payload);

// A trace source: its two texts and whether it is set.
struct VeskarV1TraceSource {
    uint32_t present;
    const char *first;
    const char *second;
};
// 1 when the source is present, "v3:<first>:<second>" is at most 95
// characters and equals the identity text.
int veskar_v1_runtime_trace_identity_valid(const char *identity, const VeskarV1TraceSource *source);
// 1 (flag 1) when both texts are non-empty and differ and the source names
// neither a placeholder nor a synthetic trace; 0 (flag 0) otherwise.
int veskar_v1_trace_source_provenance(const char *source, const char *reference, int *out);

int veskar_v1_runtime_session_handoff_from_admission(const VeskarV1RuntimeAdmission *admission,
                                                     VeskarV1RuntimeSessionHandoff *out);
// The start-up route of a captured level route receipt; 0 (facts cleared)
// when there is none.
int veskar_v1_runtime_route_facts_from_level_route_receipt(
    const VeskarV1Track02LevelRouteReceipt *receipt, VeskarV1RuntimeRouteFacts *out);
int veskar_v1_runtime_session_handoff_bind_bounded_track02_route(
    const VeskarV1RuntimeSessionHandoff *session, const VeskarV1RuntimeRouteFacts *facts,
    VeskarV1RuntimeBoundedRoute *out);
int veskar_v1_runtime_bounded_track02_route_bind_startup_level_anchor(
    const VeskarV1RuntimeBoundedRoute *route, VeskarV1RuntimeStartupLevelAnchor *out);
int veskar_v1_runtime_startup_level_anchor_bind_nonstartup_level_route_evidence(
    const VeskarV1RuntimeStartupLevelAnchor *anchor,
    const VeskarV1Track02LevelRouteReceipt *receipt, VeskarV1RuntimeLevelRouteEvidence *out);
int veskar_v1_runtime_startup_level_anchor_bind_object_table_route_evidence(
    const VeskarV1RuntimeStartupLevelAnchor *anchor,
    const VeskarV1Track02ObjectRouteReceipt *receipt, VeskarV1RuntimeObjectTableRouteEvidence *out);
int veskar_v1_runtime_bind_track02_capture_consumer_gap(
    const VeskarV1RuntimeStartupLevelAnchor *anchor, const VeskarV1RuntimeLevelRouteEvidence *level,
    const VeskarV1RuntimeObjectTableRouteEvidence *object, VeskarV1RuntimeConsumerGap *out);
// The loader consumer gate must be a filled one: its flags set and its
// phrase the consumer gate's own.
int veskar_v1_runtime_bind_track02_consumer_semantics(const VeskarV1RuntimeConsumerGap *gap,
                                                      const VeskarV1LoaderConsumerGate *gate,
                                                      VeskarV1RuntimeConsumerSemantics *out);

// ------------------------------------------------------------ container index
struct VeskarV1Track02ContainerSlot {
    uint64_t sector;
    uint64_t raw_offset;
    uint64_t user_offset;
    uint64_t bytes;
    uint32_t hash;
    uint64_t present;  // 1
    uint64_t user_offset_again;
    uint64_t bytes_again;
    uint32_t hash_again;
    uint32_t slot_words[2];  // 1, 1
};

struct VeskarV1Track02NonstartupContainerIndex {
    uint64_t source;  // the sector receipt's bank word
    uint64_t count;   // 0-27
    VeskarV1Track02ContainerSlot slots[VESKAR_CONTAINER_SLOTS];
    uint32_t built[2];
    uint32_t index_words[2];
    uint32_t hash;
};

// Every qualifying post-descriptor window of the non-start-up sector
// receipt, in order: one that lies in a sector's user data, flagged, with a
// hash, bytes and a user-data span of exactly its byte count, inside the
// image. Status 1 built (detail 0); -1 a missing argument (detail 1) or a
// 28th container (detail 2, nothing kept); the sector receipt's own status
// when its capture fails (detail 3); 0 with the index cleared when its
// summary or bank words are unset (detail 1) or nothing qualifies (detail
// 2). The sector receipt holds at most 27 windows, so a 28th is refused
// here only as a guard.
struct VeskarV1ChainResult {
    int status;
    int detail;
};
VeskarV1ChainResult veskar_v1_track02_build_nonstartup_container_index(
    const uint8_t *image, uint64_t length, const char *md5_text,
    VeskarV1Track02NonstartupContainerIndex *out);
// The same over a sector receipt already captured.
VeskarV1ChainResult veskar_v1_track02_container_index_from_sector_receipt(
    const VeskarV1Track02SectorReceipt *receipt, uint64_t length,
    VeskarV1Track02NonstartupContainerIndex *out);
