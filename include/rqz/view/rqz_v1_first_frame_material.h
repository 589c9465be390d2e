// First-frame material of title B's view: a proof that vouches for the
// pictures of a game's first frame, its admission and the fixed plan of
// picture pieces it is composed from. Nothing in the system builds a proof
// yet; the checks fail closed and clear their outputs.
#pragma once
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
