// First-frame material of title B's view: a proof that vouches for the
// pictures of a game's first frame, its admission and the fixed plan of
// picture pieces it is composed from. Nothing in the system builds a proof
// yet; the checks fail closed and clear their outputs.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1FirstFrameProof {
    int32_t valid;
    uint32_t flags;  // bits 0-4 required; 5 and 6 both set with the far-door pair
    uint32_t identity[4];
    uint32_t material_hash;
    uint32_t route_hash[4];  // routes 1, 2, 4, 8
    uint32_t route16_hash, route16_override;
    uint32_t words_a[4];
    int32_t d2_door_graphic;
    uint32_t d2_word;
    uint32_t route16_copy;
    int32_t d2_constants[4];  // 64, 61, 3760, 10
    uint32_t route32_hash, route64_hash, route32_override, route64_override;
    uint32_t words_b[4];
    int32_t d3_door_graphic;
    uint32_t d3_word;
    uint32_t route32_copy;
    int32_t d3_constants[5];  // 3700, 3710, 10, 44, 38
    int32_t count;            // above 4
    uint32_t final_word;
};

struct RqzV1FirstFrameAdmission {
    int32_t one_a, one_b;
    uint32_t flags;
    uint32_t identity_hash;
    int32_t materials;  // 5, or 7 with the far-door pair
    int32_t one_c;
    uint32_t identity1, identity2;
    uint32_t final_word;
};

struct RqzV1FirstFrameStep {
    int32_t material, route;
    uint32_t route_hash, material_hash;
    int32_t depth, view_square;
    int32_t layout[2];     // layout value, x
    int32_t placement[3];  // y, width, height
    int32_t transparent;
    int32_t facing, x, y, step_depth, lateral;
};

struct RqzV1FirstFramePlan {
    int32_t ones[3];
    uint32_t identity1, identity2;
    int32_t material_hash_present;
    int32_t more_ones[3];
    uint32_t flags;
    int32_t step_count;
    uint32_t material_hash;
    uint32_t plan_hash;
    RqzV1FirstFrameStep steps[7];
};

int rqz_v1_viewport_first_frame_material_proof_valid_pc34(const RqzV1FirstFrameProof *proof);
// The proof's hash of route 1, 2, 4, 8, 16, 32 or 64 (an override wins when
// non-zero); 0 for any other route.
uint32_t rqz_v1_viewport_proof_hash_for_route_pc34(const RqzV1FirstFrameProof *proof, int32_t route);
uint32_t rqz_v1_viewport_proof_identity_hash_pc34(const RqzV1FirstFrameProof *proof);
int rqz_v1_viewport_admit_first_frame_materialization_pc34(const RqzV1FirstFrameProof *proof, int32_t enabled,
                                                           RqzV1FirstFrameAdmission *out);
int rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(const RqzV1FirstFrameProof *proof, int32_t enabled,
                                                             int32_t facing, int32_t x, int32_t y,
                                                             RqzV1FirstFramePlan *out);

// The pictures a proof vouches for. Pictures are indexed by material number
// less one (1-7), one byte a pixel, row stride the width.
struct RqzV1FirstFramePicture {
    int32_t route;
    uint32_t hash;
    const uint8_t *pixels;
    int32_t width, height, size;
    int32_t transparent;
};
struct RqzV1FirstFrameMaterial {
    const char *file_name;
    const char *md5;
    const uint8_t *source;  // the bytes the proof's material hash covers
    int32_t source_size;
    const uint8_t *d2_capture;  // 64 x 61
    int32_t d2_size;
    uint32_t d2_hash;
    int32_t door_graphic;
    const uint8_t *door_capture;  // 44 x 38, with the far-door pair only
    int32_t door_size;
    uint32_t door_hash;
    RqzV1FirstFramePicture pictures[7];
};
struct RqzV1FirstFrameBinding {
    RqzV1FirstFrameAdmission admission;
    int32_t step_count;
    RqzV1FirstFramePicture steps[7];
};
struct RqzV1FirstFrameRasterResult {
    int32_t steps_drawn;
    int32_t pixels_written;
    uint32_t frame_hash;  // FNV-1a over width x height bytes of the target
};

// FNV-1a 32 of some bytes, as every material hash here.
uint32_t rqz_v1_viewport_material_hash_pc34(const uint8_t *bytes, int64_t size);
int rqz_v1_viewport_d2_d3_capture_valid_pc34(const RqzV1FirstFrameProof *proof, const RqzV1FirstFramePlan *plan,
                                            const RqzV1FirstFrameMaterial *material);
int rqz_v1_viewport_bind_first_frame_material_bytes_pc34(const RqzV1FirstFrameProof *proof,
                                                         const RqzV1FirstFramePlan *plan,
                                                         const RqzV1FirstFrameMaterial *material,
                                                         RqzV1FirstFrameBinding *out);
// Draws the bound pieces into a frame (its top-left pixel, `width` x
// `height`, row stride `width`) at their placements, scaled by nearest
// sample and skipping each piece's transparent colour, after checking that
// pictures and source still hash as recorded.
int rqz_v1_viewport_consume_first_frame_material_raster_pc34(const RqzV1FirstFrameBinding *binding,
                                                             const RqzV1FirstFramePlan *plan,
                                                             const RqzV1FirstFrameMaterial *material,
                                                             uint8_t *frame, int32_t width, int32_t height,
                                                             RqzV1FirstFrameRasterResult *out);
// The packed D2 capture (1,952 bytes) and, with the far-door pair, the door
// capture (836 bytes) into one pixel a byte, high nibble first.
int rqz_v1_viewport_decode_d2_d3_native_packed_capture_pc34(const RqzV1FirstFrameProof *proof, const uint8_t *d2_packed,
                                                            int32_t d2_packed_size, const uint8_t *door_packed,
                                                            int32_t door_packed_size, uint8_t *d2_out,
                                                            int32_t d2_out_size, uint8_t *door_out,
                                                            int32_t door_out_size);
