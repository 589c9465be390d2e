// Receipts of the routes every bank of title D's Track 02 offers: the
// object-table windows after each descriptor table, and the level routes
// (those windows read as object tables, and the start-up hand-off each
// bank's table binds), with their comparison between the Japanese and the
// US disc. Receipts are cleared first; a failed capture keeps only its
// status, variant and counters.
#pragma once
#include <cstddef>
#include <cstdint>

struct VeskarV1Track02RouteWindow {
    uint64_t entry_index;
    uint64_t start;
    uint64_t user_offset;
    int32_t user_offset_valid;
    uint64_t length;
    uint64_t nonzero;
    uint16_t width, height;
    uint32_t tag;
    uint16_t word;
    int32_t level_block;
    uint32_t hash;
    uint64_t distance;  // from the table, when not before it
    int32_t distance_valid;
    int32_t role;           // 4, post-descriptor data
    int32_t semantic_role;  // 2
};

// Per-bank route evidence and a seven-dungeon consensus are part of the
// receipt's shape, but nothing on the disc is known to fill them: they stay
// zero and enter the hash as zeros.
struct VeskarV1Track02RouteEvidence {
    uint32_t words[4];
};

struct VeskarV1Track02ObjectRouteReceipt {
    int32_t ok;
    int32_t captured;
    int32_t signal_status;  // -1 until set
    int32_t variant;
    int32_t complete;
    uint64_t banks_bound;
    uint32_t bank_mask;
    uint64_t positions[3];
    uint64_t total_windows;
    uint32_t role_mask;  // bit r for semantic role r
    uint64_t descriptor_windows[2];
    uint32_t descriptor_mask;
    uint64_t object_windows;
    uint32_t object_mask;
    VeskarV1Track02RouteWindow first[3];
    uint64_t route_count;
    uint32_t route_mask;
    VeskarV1Track02RouteEvidence evidence[3];
    uint32_t consensus_mask;
    VeskarV1Track02RouteEvidence consensus[7];
    int32_t blocked;
    int32_t complete_not_blocked;
    uint32_t zero;
    uint32_t hash;
};

struct VeskarV1Track02ProfiledWindow {
    VeskarV1Track02RouteWindow window;
    int32_t table_result;
    uint64_t declared_count, accepted_count;
    uint32_t level_mask;
    int32_t table_status;
};

struct VeskarV1Track02LevelRouteReceipt {
    int32_t ok;
    int32_t captured;
    int32_t signal_status;  // -1 until set
    int32_t variant;
    int32_t complete;
    uint64_t bank_count;
    uint32_t banks_seen;
    uint64_t handoffs_bound;
    uint32_t bound_mask;
    uint64_t handoffs_unbound;
    uint32_t unbound_mask;
    struct {
        int32_t status;
        uint64_t offset, user_offset;
        int32_t user_offset_valid;
        uint16_t width, height;
        uint32_t tag;
        uint16_t word;
    } banks[3];
    struct {
        int32_t found;
        uint64_t anchor, offset, user_offset;
        int32_t user_offset_valid;
        uint32_t packed_size, tag;
        uint16_t word;
    } first_handoff;
    uint32_t evidence;  // 0x7 once a bank is seen, 0x10 once a hand-off binds
    struct {
        int32_t found;
        uint64_t count;
        uint64_t anchor, offset, user_offset;
        int32_t user_offset_valid;
        int32_t startup;
    } route;
    uint64_t profiled;
    uint32_t profiled_mask;
    uint64_t bank_profiled[3];
    VeskarV1Track02ProfiledWindow slots[3][3];
    VeskarV1Track02RouteWindow first[3];
    uint64_t bank_count_again;
    uint32_t banks_seen_again;
    int32_t blocked;
    int32_t complete_not_blocked;
    uint32_t zero;
    uint32_t hash;
};

void veskar_v1_track02_object_table_route_receipt_init(VeskarV1Track02ObjectRouteReceipt *receipt);
void veskar_v1_track02_level_route_receipt_init(VeskarV1Track02LevelRouteReceipt *receipt);
// The receipt's ok flag: 0 for missing input, an empty MD5 text or no bank
// signal.
int veskar_v1_track02_capture_object_table_route_receipt(const uint8_t *image, uint64_t length, const char *md5_text,
                                                         VeskarV1Track02ObjectRouteReceipt *out);
int veskar_v1_track02_capture_level_route_receipt(const uint8_t *image, uint64_t length, const char *md5_text,
                                                  VeskarV1Track02LevelRouteReceipt *out);

struct VeskarV1Track02ObjectLayoutComparison {
    int32_t result;
    int32_t status;  // -1 until set
    int32_t variants[2];
    uint32_t intersection, match_mask, mismatch_mask;
    VeskarV1Track02RouteEvidence values[7];
    uint32_t hash;
};

struct VeskarV1Track02LevelLayoutComparison {
    int32_t result;
    int32_t status;  // -1 until set
    int32_t variants[2];
    uint32_t compared_mask, match_mask, differing_mask;
    uint64_t counts[3];
    uint32_t bank_hashes[3];
    uint32_t hash;
};

// Japanese against US, in either order: 1; -2 a receipt that is not
// captured and complete (and, for object tables, ok); -3 not the pair of
// variants 1 and 2; -1 missing input.
int veskar_v1_track02_compare_object_table_layout_variants(const VeskarV1Track02ObjectRouteReceipt *a,
                                                           const VeskarV1Track02ObjectRouteReceipt *b,
                                                           VeskarV1Track02ObjectLayoutComparison *out);
int veskar_v1_track02_compare_nonstartup_level_layout_variants(const VeskarV1Track02LevelRouteReceipt *a,
                                                               const VeskarV1Track02LevelRouteReceipt *b,
                                                               VeskarV1Track02LevelLayoutComparison *out);
const char *veskar_v1_track02_object_layout_comparison_status_name(int status);
const char *veskar_v1_track02_nonstartup_level_layout_comparison_status_name(int status);
