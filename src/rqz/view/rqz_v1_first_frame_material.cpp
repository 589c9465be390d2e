#include "rqz_v1_first_frame_material.h"

#include <initializer_list>

namespace {

constexpr uint32_t kBasis = 2166136261u, kPrime = 16777619u;

uint32_t fold(uint32_t h, uint32_t v) {
    for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFFu)) * kPrime;
    return h;
}

bool pair_of(const RqzV1FirstFrameProof *p) { return (p->flags & 0x60u) == 0x60u; }

bool all_set(const uint32_t *w, int n) {
    for (int i = 0; i < n; ++i)
        if (!w[i]) return false;
    return true;
}

bool one_of(int32_t v, int32_t a, int32_t b, int32_t c, int32_t d) { return v == a || v == b || v == c || v == d; }

struct StepRow {
    int32_t material, route, depth, square, layout[2], placement[3];
};
// The far-door pair's two pieces first, then the five of every frame.
const StepRow kSteps[7] = {
    {6, 32, 3, 14, {24, 24}, {28, 48, 40}},    {7, 64, 3, 15, {296, 88}, {28, 48, 40}},
    {5, 16, 2, 10, {273, 76}, {47, 72, 74}},   {3, 4, 1, 14, {536, 48}, {33, 128, 102}},
    {4, 8, 1, 14, {841, 40}, {33, 144, 104}},  {1, 1, 0, 12, {1081, 0}, {33, 112, 136}},
    {2, 2, 0, 13, {1557, 112}, {33, 112, 136}},
};

}  // namespace

uint32_t rqz_v1_viewport_proof_hash_for_route_pc34(const RqzV1FirstFrameProof *p, int32_t route) {
    if (!p) return 0;
    switch (route) {
        case 1: return p->route_hash[0];
        case 2: return p->route_hash[1];
        case 4: return p->route_hash[2];
        case 8: return p->route_hash[3];
        case 16: return p->route16_override ? p->route16_override : p->route16_hash;
        case 32: return p->route32_override ? p->route32_override : p->route32_hash;
        case 64: return p->route64_override ? p->route64_override : p->route64_hash;
        default: return 0;
    }
}

int rqz_v1_viewport_first_frame_material_proof_valid_pc34(const RqzV1FirstFrameProof *p) {
    if (!p || !p->valid || (p->flags & 0x1Fu) != 0x1Fu) return 0;
    const uint32_t pair_bits = p->flags & 0x60u;
    if (pair_bits != 0 && pair_bits != 0x60u) return 0;
    const uint32_t route16 = rqz_v1_viewport_proof_hash_for_route_pc34(p, 16);
    if (!all_set(p->identity, 4) || !p->material_hash || !all_set(p->route_hash, 4) || !route16 ||
        !all_set(p->words_a, 4) || !one_of(p->d2_door_graphic, 247, 250, 253, 256) || !p->d2_word ||
        p->route16_copy != route16 || p->d2_constants[0] != 64 || p->d2_constants[1] != 61 ||
        p->d2_constants[2] != 3760 || p->d2_constants[3] != 10 || p->count <= 4)
        return 0;
    if (!pair_of(p)) return p->route32_hash == 0 && p->route64_hash == 0 ? 1 : 0;
    return p->route32_hash && p->route32_hash == p->route64_hash && all_set(p->words_b, 4) &&
                   one_of(p->d3_door_graphic, 246, 249, 252, 255) && p->d3_word &&
                   p->route32_copy == p->route32_hash && p->d3_constants[0] == 3700 && p->d3_constants[1] == 3710 &&
                   p->d3_constants[2] == 10 && p->d3_constants[3] == 44 && p->d3_constants[4] == 38
               ? 1
               : 0;
}

uint32_t rqz_v1_viewport_proof_identity_hash_pc34(const RqzV1FirstFrameProof *p) {
    if (!p) return 0;
    uint32_t h = fold(fold(kBasis, p->flags), p->material_hash);
    for (uint32_t r : p->route_hash) h = fold(h, r);
    h = fold(h, rqz_v1_viewport_proof_hash_for_route_pc34(p, 16));
    if (pair_of(p)) h = fold(fold(h, p->route32_hash), p->route64_hash);
    return h;
}

int rqz_v1_viewport_admit_first_frame_materialization_pc34(const RqzV1FirstFrameProof *p, int32_t enabled,
                                                           RqzV1FirstFrameAdmission *out) {
    if (!out) return 0;
    *out = RqzV1FirstFrameAdmission{};
    if (!enabled || !rqz_v1_viewport_first_frame_material_proof_valid_pc34(p)) return 0;
    *out = {1, 1, p->flags, rqz_v1_viewport_proof_identity_hash_pc34(p), pair_of(p) ? 7 : 5, 1,
            p->identity[1], p->identity[2], p->final_word};
    return 1;
}

int rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(const RqzV1FirstFrameProof *p, int32_t enabled,
                                                             int32_t facing, int32_t x, int32_t y,
                                                             RqzV1FirstFramePlan *out) {
    if (!out) return 0;
    *out = RqzV1FirstFramePlan{};
    if (!enabled || !rqz_v1_viewport_first_frame_material_proof_valid_pc34(p) || x < 0 || y < 0 || facing < 0 ||
        facing > 3)
        return 0;
    RqzV1FirstFramePlan plan{};
    plan.ones[0] = plan.ones[1] = plan.ones[2] = 1;
    plan.identity1 = p->identity[1];
    plan.identity2 = p->identity[2];
    plan.material_hash_present = p->material_hash != 0;
    plan.more_ones[0] = plan.more_ones[1] = plan.more_ones[2] = 1;
    plan.flags = p->flags;
    plan.material_hash = p->material_hash;
    uint32_t h = fold(fold(kBasis, p->flags), p->material_hash);
    h = ((uint32_t)facing ^ h) * 1345077009u;
    h = fold(fold(h, (uint32_t)x), (uint32_t)y);
    for (int32_t i = pair_of(p) ? 0 : 2; i < 7; ++i) {
        const StepRow &row = kSteps[i];
        RqzV1FirstFrameStep s{};
        s.material = row.material;
        s.route = row.route;
        s.route_hash = rqz_v1_viewport_proof_hash_for_route_pc34(p, row.route);
        s.material_hash = p->material_hash;
        s.depth = s.step_depth = row.depth;
        s.view_square = row.square;
        s.layout[0] = row.layout[0];
        s.layout[1] = row.layout[1];
        for (int k = 0; k < 3; ++k) s.placement[k] = row.placement[k];
        s.transparent = 10;
        s.facing = facing;
        s.x = x;
        s.y = y;
        const int32_t left = s.layout[1], top = s.placement[0], w = s.placement[1], hgt = s.placement[2];
        // Pieces are placed in frame coordinates: inside 224 columns and
        // above row 170.
        if (!s.route_hash || w <= 0 || hgt <= 0 || left < 0 || top < 0 || left + w > 224 || top + hgt > 170) return 0;
        h = fold(fold(h, s.route_hash), s.material_hash);
        for (int32_t v : {s.layout[0], s.layout[1], s.placement[0], s.placement[1], s.placement[2]})
            h = fold(h, (uint32_t)v);
        plan.steps[plan.step_count++] = s;
    }
    plan.plan_hash = h ? h : 1;
    *out = plan;
    return 1;
}
