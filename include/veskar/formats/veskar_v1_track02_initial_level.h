// Title D's initial level: the one 876-byte level block that lies a fixed
// distance before the first descriptor table of Track 02, bound to that
// table, placed by the disc's IPL loader relative to the data-track start,
// and the object table behind it. The same placement proves that an ISO
// image is the exact user-data projection of a raw one.
//
// Variants, offsets and the copy dispatcher are those of veskar_v1_track02.h;
// level blocks load through veskar_v1_level_load. Outputs are cleared first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/formats/veskar_v1_track02_ipl.h"
#include "veskar/world/veskar_v1_world_record.h"

enum : int32_t {
    VESKAR_LEVEL_CANDIDATES_MAX = 32,
    VESKAR_INITIAL_LEVEL_LENGTH = 876,
    VESKAR_INITIAL_LEVEL_DISTANCE = 43090,  // raw bytes from the block to the first descriptor table
    VESKAR_INITIAL_LEVEL_SECTOR = 2898,     // its user-data sector from the data-track start
};

// Level hand-off statuses (veskar_v1_track02_level_handoff_status_name).
enum : int32_t {
    VESKAR_LEVEL_HANDOFF_AMBIGUOUS = -5,
    VESKAR_LEVEL_HANDOFF_LOAD_FAILED = -4,
    VESKAR_LEVEL_HANDOFF_WINDOW_NOT_DATA = -3,
    VESKAR_LEVEL_HANDOFF_NO_TABLE = -2,
    VESKAR_LEVEL_HANDOFF_BAD_INPUT = -1,
    VESKAR_LEVEL_HANDOFF_NO_LEVEL = 0,
    VESKAR_LEVEL_HANDOFF_OK = 1,
};
const char *veskar_v1_track02_level_handoff_status_name(int status);

struct VeskarV1Track02LevelCandidate {
    uint64_t offset;        // image offset
    uint64_t length;        // 876
    uint32_t packed_size;   // height << 16 | width
    uint32_t header_value;  // big-endian bytes 4-7
    uint16_t header_word;   // big-endian bytes 8-9
    uint32_t zero;
    int32_t entrance_x, entrance_y;
    int32_t level_status;
    uint64_t distance;  // anchor - offset
    int32_t matches_expected;
    uint64_t user_offset;
    int32_t user_offset_valid;
    int32_t loaded;
};

struct VeskarV1Track02LevelCandidates {
    uint64_t count;
    uint64_t overflow;
    uint64_t image_length;
    VeskarV1Track02LevelCandidate candidates[VESKAR_LEVEL_CANDIDATES_MAX];
};

struct VeskarV1Track02InitialLevelBinding {
    int32_t status;  // -1 until decided
    uint64_t anchor;
    uint64_t candidates_found;
    int64_t chosen_index;  // -1 until chosen
    uint64_t expected_offset;
    int32_t expected_known;
    int32_t matches;
    VeskarV1Track02LevelCandidate candidate;
};

// 1 at least one block found, 0 none, -1 missing input or 11 bytes or fewer.
int veskar_v1_track02_scan_level_candidates(const uint8_t *image, uint64_t length,
                                            VeskarV1Track02LevelCandidates *out);
int veskar_v1_track02_bind_level_candidate_anchor(uint64_t anchor, VeskarV1Track02LevelCandidates *candidates);
int veskar_v1_track02_initial_candidate_expected_offset(uint64_t anchor, uint64_t *expected);
int vkr_initial_candidate_expected_offset_for_media(uint64_t anchor, const char *md5_text, uint64_t *expected);
// 1, 0 for a length that is not whole sectors, -2 for the ISO variants, -1
// for missing input.
int veskar_v1_track02_bind_level_candidate_user_offsets(uint64_t length, const char *md5_text,
                                                        VeskarV1Track02LevelCandidates *candidates);
// The block where it is expected, without a scan: 1 or 0. The binding's
// status is left to the caller.
int vkr_bind_split_initial_level_candidate(const uint8_t *image, uint64_t length, const char *md5_text,
                                           uint64_t anchor, VeskarV1Track02InitialLevelBinding *binding);
// A level hand-off status: 1 bound; a second block anywhere gives -5.
int veskar_v1_track02_bind_initial_level_candidate(const uint8_t *image, uint64_t length, const char *md5_text,
                                                   uint64_t anchor, VeskarV1Track02InitialLevelBinding *out);
// The bound block's 876 bytes: 1 when the copy's user offset is the
// binding's, 0 for a mismatch or a failed copy, -1 missing input, an
// unusable candidate or too small a destination, else the binding's status.
int veskar_v1_track02_copy_initial_level_user_data_window(const uint8_t *image, uint64_t length,
                                                          const char *md5_text, uint64_t anchor, uint8_t *dest,
                                                          uint64_t capacity, uint64_t *copied,
                                                          uint64_t *user_offset);

struct VeskarV1Track02LevelLoadResult {
    uint64_t window_index;  // 9 for the initial-level candidate
    uint64_t start;
    uint64_t length;
    int32_t window_kind;
    int32_t level_status;  // -1 until loaded
    uint16_t width, height;
    uint32_t header_value;
    uint16_t header_word;
    int32_t binding_status;
    uint64_t candidate_count;
    uint64_t expected_offset;
    uint64_t distance;
    int32_t matches;
    uint64_t user_offset;
    int32_t user_offset_valid;
    int32_t loaded;
};

int veskar_v1_track02_load_initial_level_candidate(const uint8_t *image, uint64_t length, const char *md5_text,
                                                   uint64_t anchor, int dungeon, int level,
                                                   VeskarV1LevelState *state, VeskarV1Track02LevelLoadResult *out);
int veskar_v1_track02_load_descriptor_window_level(const uint8_t *image, uint64_t length, uint64_t table_position,
                                                   uint64_t window_index, int dungeon, int level,
                                                   VeskarV1LevelState *state, VeskarV1Track02LevelLoadResult *out);

// ------------------------------------------------------------ placement
struct VeskarV1Track02ObjectBoundary {
    int32_t found;
    int32_t variant;
    uint32_t relative_sector;  // of the block, from the data-track start
    uint64_t track_base;
    uint64_t sector;
    uint64_t image_offset;
    uint64_t user_offset;
    uint64_t sector_offset;  // user bytes into its sector
    uint64_t length;
    uint64_t end_image_offset, end_user_offset, sector_end;
    uint64_t tail_length;  // user bytes after the block to the end of its sector
    uint32_t tail_hash;
    uint32_t packed_size, header_value;
    uint16_t header_word, kept_word;
    // The level's first two header words (bytes 0-1 and 2-3, big-endian),
    // the two halves of the packed size.
    uint16_t width, height;
    uint32_t block_hash;
    uint32_t zero[2];
    int32_t valid;
    uint32_t boundary_hash;
};

struct VeskarV1Track02IsoProjection {
    int32_t found;
    int32_t variant;
    uint64_t track_base;
    uint64_t sector_count;
    uint64_t iso_length;
    uint32_t relative_sector;  // 2,898
    uint64_t block_offset, block_length;
    uint32_t block_hash;
    uint64_t tail_offset, tail_length;
    uint32_t tail_hash;
    uint32_t zero[2];
    uint32_t projection_hash;
};

struct VeskarV1Track02InitialLevelEnvelope {
    int32_t found;
    int32_t variant;
    int32_t relative_sector;
    uint64_t image_offset, user_offset, length;
    uint16_t width, height;
    uint32_t header_value;
    uint16_t header_word, kept_word;
    uint64_t header_length;   // 12
    uint64_t payload_length;  // 864
    uint32_t payload_hash;
    int32_t decoded;
    uint64_t zero[2];
    uint32_t envelope_hash;
};

struct VeskarV1Track02InitialObjectTable {
    int32_t found;
    int32_t variant;
    uint64_t end_image_offset, end_user_offset;
    uint64_t tail_length;
    uint32_t tail_hash;
    int32_t decoded;
    uint32_t zero;
    VeskarV1Track02ObjectTable table;
};

// 1 with the boundary; 0 no loader or candidate, or a block not within one
// sector; -1 missing input; the loader search's status when it fails.
int veskar_v1_track02_capture_initial_level_object_boundary(const uint8_t *image, uint64_t length,
                                                            const char *md5_text, VeskarV1Track02ObjectBoundary *out);
// 1 when the ISO is the raw image's user data from the data-track start;
// 0 otherwise; -1 missing input, lengths not whole sectors, or no loader or
// boundary at relative sector 2,898.
int veskar_v1_track02_verify_canonical_iso_projection(const uint8_t *raw, uint64_t raw_length, const char *md5_text,
                                                      const uint8_t *iso, uint64_t iso_length,
                                                      VeskarV1Track02IsoProjection *out);
int veskar_v1_track02_decode_initial_level_envelope(const uint8_t *image, uint64_t length, const char *md5_text,
                                                    VeskarV1Track02InitialLevelEnvelope *out);
int veskar_v1_track02_decode_initial_level_object_table(const uint8_t *image, uint64_t length, const char *md5_text,
                                                        VeskarV1Track02InitialObjectTable *out);

// No route is loaded from the loader itself: the 2,576-byte receipt is
// cleared and 0 returned (-1 for missing input).
enum : int32_t { VESKAR_LOADER_ROUTE_RECEIPT_BYTES = 2576 };
struct VeskarV1Track02LoaderRouteReceipt {
    uint8_t bytes[VESKAR_LOADER_ROUTE_RECEIPT_BYTES];
};
int veskar_v1_track02_load_initial_level_loader_route(const uint8_t *image, uint64_t length, const char *md5_text,
                                                      int dungeon, int level, VeskarV1Track02LoaderRouteReceipt *out);
