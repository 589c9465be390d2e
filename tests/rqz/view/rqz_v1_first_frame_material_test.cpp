// First-frame material: which proofs hold, their admission and the fixed
// draw plan with its hash.
#include <gtest/gtest.h>

#include <functional>

#include "rqz_v1_first_frame_material.h"

namespace {

RqzV1FirstFrameProof proof(bool pair) {
    RqzV1FirstFrameProof p{};
    p.valid = 1;
    p.flags = pair ? 0x7F : 0x1F;
    for (uint32_t i = 0; i < 4; ++i) p.identity[i] = p.words_a[i] = p.words_b[i] = 100 + i;
    p.material_hash = 0xABCD;
    for (uint32_t i = 0; i < 4; ++i) p.route_hash[i] = 0x1000 + i;
    p.route16_hash = 0x2000;
    p.route16_copy = 0x2000;
    p.d2_door_graphic = 250;
    p.d2_word = 1;
    p.d2_constants[0] = 64, p.d2_constants[1] = 61, p.d2_constants[2] = 3760, p.d2_constants[3] = 10;
    if (pair) {
        p.route32_hash = p.route64_hash = p.route32_copy = 0x3000;
        p.d3_door_graphic = 249;
        p.d3_word = 1;
        p.d3_constants[0] = 3700, p.d3_constants[1] = 3710, p.d3_constants[2] = 10, p.d3_constants[3] = 44,
        p.d3_constants[4] = 38;
    }
    p.count = 5;
    p.final_word = 77;
    return p;
}

TEST(RqzFirstFrameMaterial, ProofChecks) {
    struct Case {
        const char *what;
        bool pair;
        std::function<void(RqzV1FirstFrameProof &)> change;
        int valid;
    } cases[] = {
        {"plain", false, [](RqzV1FirstFrameProof &) {}, 1},
        {"with the far-door pair", true, [](RqzV1FirstFrameProof &) {}, 1},
        {"one pair bit", false, [](RqzV1FirstFrameProof &p) { p.flags |= 0x20; }, 0},
        {"a required flag missing", false, [](RqzV1FirstFrameProof &p) { p.flags &= ~4u; }, 0},
        {"route 32 without the pair", false, [](RqzV1FirstFrameProof &p) { p.route32_hash = 5; }, 0},
        {"route 16 copy differs", false, [](RqzV1FirstFrameProof &p) { p.route16_copy = 1; }, 0},
        {"override wins and the copy follows it", false,
         [](RqzV1FirstFrameProof &p) { p.route16_override = p.route16_copy = 0x2222; }, 1},
        {"a D3 door graphic at D2", false, [](RqzV1FirstFrameProof &p) { p.d2_door_graphic = 249; }, 0},
        {"routes 32 and 64 differ", true, [](RqzV1FirstFrameProof &p) { p.route64_hash = 0x3001; }, 0},
        {"count of 4", false, [](RqzV1FirstFrameProof &p) { p.count = 4; }, 0},
        {"a zero identity word", false, [](RqzV1FirstFrameProof &p) { p.identity[3] = 0; }, 0},
    };
    for (const Case &c : cases) {
        RqzV1FirstFrameProof p = proof(c.pair);
        c.change(p);
        EXPECT_EQ(c.valid, rqz_v1_viewport_first_frame_material_proof_valid_pc34(&p)) << c.what;
    }
    EXPECT_EQ(0, rqz_v1_viewport_first_frame_material_proof_valid_pc34(nullptr));
    RqzV1FirstFrameProof p = proof(false);
    p.route16_override = 0x9999;
    EXPECT_EQ(0x9999u, rqz_v1_viewport_proof_hash_for_route_pc34(&p, 16));
    EXPECT_EQ(0x1002u, rqz_v1_viewport_proof_hash_for_route_pc34(&p, 4));
    EXPECT_EQ(0u, rqz_v1_viewport_proof_hash_for_route_pc34(&p, 3));
}

TEST(RqzFirstFrameMaterial, AdmissionAndPlan) {
    for (bool pair : {false, true}) {
        const RqzV1FirstFrameProof p = proof(pair);
        RqzV1FirstFrameAdmission a;
        ASSERT_EQ(1, rqz_v1_viewport_admit_first_frame_materialization_pc34(&p, 1, &a));
        EXPECT_EQ(pair ? 7 : 5, a.materials);
        EXPECT_EQ(101u, a.identity1);
        EXPECT_EQ(77u, a.final_word);
        EXPECT_EQ(0, rqz_v1_viewport_admit_first_frame_materialization_pc34(&p, 0, &a));
        EXPECT_EQ(0, a.materials);

        RqzV1FirstFramePlan plan;
        ASSERT_EQ(1, rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(&p, 1, 2, 4, 5, &plan));
        EXPECT_EQ(pair ? 7 : 5, plan.step_count);
        EXPECT_EQ(pair ? 32 : 16, plan.steps[0].route);
        EXPECT_EQ(1, plan.steps[plan.step_count - 2].route);
        EXPECT_NE(0u, plan.plan_hash);
        RqzV1FirstFramePlan other;
        ASSERT_EQ(1, rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(&p, 1, 3, 4, 5, &other));
        EXPECT_NE(plan.plan_hash, other.plan_hash);  // the facing is in the hash
        struct Bad {
            int32_t enabled, facing, x, y;
        } bad[] = {{0, 0, 1, 1}, {1, 4, 1, 1}, {1, 0, -1, 1}, {1, 0, 1, -1}};
        for (const Bad &b : bad) {
            EXPECT_EQ(0, rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(&p, b.enabled, b.facing, b.x, b.y,
                                                                                 &plan));
            EXPECT_EQ(0, plan.step_count);
        }
    }
}

}  // namespace
