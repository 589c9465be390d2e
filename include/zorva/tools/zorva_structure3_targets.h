// Structure-3 capture targets of title E: one face of one mesh entry of a
// level file, pinned by its place in the payload and digests of the rows
// it uses, for an emulator run to record; the same with the level cell that
// owns the model (structure-1f entry and structure-1a row); and campaigns
// that chain many targets into two 64-bit digests. Each is written as a
// key=value text through a temporary file renamed over the destination.
#pragma once
#include <cstddef>
#include <cstdint>

struct ZorvaLevel;

inline constexpr uint32_t ZORVA_TYPED_MESH_CORPUS_FNV1A32 = 0xD3F42B1Fu;

struct ZorvaV1Structure3CaptureTarget {
    uint32_t valid;
    int32_t level_index;  // -1 after a failed build
    uint64_t dgn_fnv1a64;
    uint32_t structure3_payload_fnv1a32, typed_mesh_corpus_fnv1a32;
    uint32_t entry_index, face_ordinal;
    uint32_t face_row_fnv1a32, referenced_vertex_rows_fnv1a32, normal_row_fnv1a32;
    uint16_t fill_selector;
    uint16_t reserved[7];
    uint32_t entry_byte_offset, vertex_byte_offset, face_byte_offset, normal_byte_offset;
    uint16_t vertex_count, face_count;
    uint32_t original_saturn_capture_required, no_draw_only, capture_only,
        decoder_or_renderer_authorized;
};

// The owning cell as the topology binders found it.
struct ZorvaV1Structure1aStructure3Candidate {
    int32_t structure1f_entry_index, owner_x, owner_y, structure1f_family;
    uint8_t structure1f_tag, structure1f_face_selector;
    uint16_t structure1a_index;
    uint32_t valid;
    uint8_t structure1a_kind;
    uint32_t proof[2];
    uint8_t structure3_model_index, z_rotation;
    uint32_t structure3_payload_size, structure3_payload_fnv1a32;
    uint32_t blocked[2];
};

struct ZorvaV1Structure1aStructure3CaptureTarget {
    uint32_t valid;
    int32_t level_index;
    int32_t owner_x, owner_y, structure1f_entry_index, structure1f_family;
    uint8_t structure1f_tag, structure1f_face_selector;
    uint16_t structure1a_index;
    uint8_t structure1a_kind, structure3_model_index, z_rotation;
    uint32_t structure3_payload_fnv1a32;
    uint32_t structure3_entry_mapping_proven;
    ZorvaV1Structure3CaptureTarget target;
    uint32_t original_saturn_capture_required, no_draw_only, capture_only,
        decoder_or_renderer_authorized;
};

struct ZorvaV1Structure3CaptureCampaign {
    int32_t target_count;
    uint32_t level_mask;
    uint64_t ordered_target_fnv1a64, source_identity_fnv1a64;
    uint32_t structure1a_model_entry_mapping_proven, original_saturn_capture_required,
        no_draw_only, decoder_or_renderer_authorized;
};

// Continues a tools digest (zorva_tk_bin_checks.h) over a value's 8 bytes,
// low first.
uint64_t fnv1a64_u64le(uint64_t state, uint64_t value);

// 1 built and valid, 0 otherwise; out (when given) is always filled, with
// the failed-state record on failure. source_verified: the caller matched
// the bytes against its verified copy of the level file.
int zorva_v1_dgn_structure3_capture_target_build(const ZorvaLevel *level, const uint8_t *data,
                                                 size_t len, int level_index, int source_verified,
                                                 int entry_index, int face_ordinal,
                                                 ZorvaV1Structure3CaptureTarget *out);
// The same with the file's digest already known (the caller hashed these
// very bytes once for the level it loaded); null known hashes them.
int zorva_v1_dgn_structure3_capture_target_build_digested(
    const ZorvaLevel *level, const uint8_t *data, size_t len, int level_index, int source_verified,
    int entry_index, int face_ordinal, const uint64_t *known_digest,
    ZorvaV1Structure3CaptureTarget *out);
int zorva_v1_dgn_structure3_capture_target_write(const char *path,
                                                 const ZorvaV1Structure3CaptureTarget *target);

int zorva_v1_dgn_structure1a_structure3_capture_target_build(
    const ZorvaLevel *level, const uint8_t *data, size_t len, int level_index, int source_verified,
    const ZorvaV1Structure1aStructure3Candidate *candidate, int entry_index, int face_ordinal,
    ZorvaV1Structure1aStructure3CaptureTarget *out);
int zorva_v1_dgn_structure1a_structure3_capture_target_write(
    const char *path, const ZorvaV1Structure1aStructure3CaptureTarget *target);

void zorva_v1_dgn_structure3_capture_campaign_init(ZorvaV1Structure3CaptureCampaign *campaign);
// 1 added; 0 refused, the campaign unchanged. Duplicates count again.
int zorva_v1_dgn_structure3_capture_campaign_add_target(
    ZorvaV1Structure3CaptureCampaign *campaign, const ZorvaV1Structure3CaptureTarget *target);
int zorva_v1_dgn_structure3_capture_campaign_write(
    const char *path, const ZorvaV1Structure3CaptureCampaign *campaign);
