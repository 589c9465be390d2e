// The semantic roles of a bank's windows on title D's Track 02 (window 0
// the dungeon seed table, window 5 the descriptor table), and the start-up
// semantic hand-off: which dungeon the initial level belongs to, found by
// its level tag among the seeds of the bank it is bound to, and the
// start-up level loaded from it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/formats/veskar_v1_track02_initial_level.h"
#include "veskar/formats/veskar_v1_track02_routes.h"

enum : int32_t {
    VESKAR_SEMANTIC_ROLE_NONE = 0,
    VESKAR_SEMANTIC_ROLE_SEED_TABLE = 1,
    VESKAR_SEMANTIC_ROLE_DESCRIPTOR_TABLE = 2,
};

// Semantic binding statuses.
enum : int32_t {
    VESKAR_SEMANTIC_ZERO_FILL = -4,
    VESKAR_SEMANTIC_BAD_SHAPE = -3,
    VESKAR_SEMANTIC_TOO_SMALL = -2,
    VESKAR_SEMANTIC_BAD_INPUT = -1,
    VESKAR_SEMANTIC_NOT_BOUND = 0,
    VESKAR_SEMANTIC_OK = 1,
};

int veskar_v1_track02_semantic_role_for_entry(uint64_t window_index);
const char *veskar_v1_track02_semantic_role_name(int role);
const char *veskar_v1_track02_semantic_binding_status_name(int status);

struct VeskarV1Track02SemanticDescriptor {
    uint64_t window_index;
    int32_t role;
    uint64_t start;
    uint64_t length;
    int32_t kind;
    VeskarV1Track02DungeonSeeds seeds;  // window 0 only
    int32_t status;
};

// A semantic binding status: window 0 reads its seed table (1 or -3), a
// zero-fill window 0 gives -4 and a short one -2; window 5 is 1 when it
// holds the table, -3 otherwise; other windows have no role (0).
int veskar_v1_track02_bind_semantic_descriptor(const uint8_t *image, uint64_t length, uint64_t position,
                                               uint64_t window_index, VeskarV1Track02SemanticDescriptor *out);

struct VeskarV1Track02StartupSemanticHandoff {
    int32_t status;  // -1 until decided
    uint64_t anchor;
    int32_t descriptor_status;
    VeskarV1Track02SemanticDescriptor descriptor;
    VeskarV1Track02InitialLevelBinding binding;
    uint32_t level_tag;  // big-endian bytes 4-7 of the block
    uint16_t header_word;
    int32_t seed_matched;
    int64_t dungeon_index;  // 0-6, -1 when no seed matches
    uint64_t user_offset;
    int32_t user_offset_valid;
    int32_t handoff;
};

// The initial-level binding's status when it is not 1; else 1 with the
// hand-off (a tag that matches no seed still hands off, with index -1), or
// 0 without a usable user offset.
int veskar_v1_track02_bind_startup_semantic_handoff(const uint8_t *image, uint64_t length, const char *md5_text,
                                                    uint64_t anchor, VeskarV1Track02StartupSemanticHandoff *out);

struct VeskarV1Track02StartupRuntimeReceipt {
    int32_t ready;
    int32_t handoff_status;  // -1 until set
    int32_t semantic_status;
    uint64_t anchor;
    uint64_t candidate_offset;
    uint64_t candidate_length;
    uint64_t candidate_user_offset;
    int32_t user_offset_valid;
    uint32_t packed_size;
    uint32_t level_tag;
    uint16_t header_word;
    uint32_t level_tag_again;
    int32_t handoff;
    int32_t no_handoff;
};
int veskar_v1_track02_startup_runtime_receipt_from_handoff(const VeskarV1Track02StartupSemanticHandoff *handoff,
                                                           VeskarV1Track02StartupRuntimeReceipt *out);

// Dungeon 1's level 0 from the hand-off at the anchor (any other pair
// gives 0): 1 loaded, -4 a block that does not load, 0 a copy or header
// that does not hold, else the hand-off's status. The hand-off buffer may
// be null.
int veskar_v1_track02_load_startup_semantic_level(const uint8_t *image, uint64_t length, const char *md5_text,
                                                  uint64_t anchor, int dungeon, int level, VeskarV1LevelState *state,
                                                  VeskarV1Track02StartupSemanticHandoff *handoff,
                                                  VeskarV1Track02LevelLoadResult *out);

// Profiles one window (start and length inside the image): its non-zero
// bytes, FNV-1a 32, the big-endian header of bytes 0-9 when it is longer
// than 11 bytes, and whether it holds an initial-level-shaped block. Every
// output may be null and is cleared first.
void vkr_profile_post_descriptor_candidate(const uint8_t *image, uint64_t length, uint64_t start,
                                           uint64_t window_length, uint64_t *nonzero, uint16_t *width,
                                           uint16_t *height, uint32_t *tag, uint16_t *word, int32_t *level_block,
                                           uint32_t *hash);
