// First-frame material: which proofs hold, their admission and the fixed
// draw plan with its hash.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "rqz/view/rqz_v1_first_frame_material.h"

namespace {

// Every test here starts from this proof, which ProofChecks expects to hold in both forms. The
// cases then spoil one detail each, so a new required field must be filled in here too, or every
// case fails for the wrong reason.
RqzV1FirstFrameProof proof(bool pair) {
    RqzV1FirstFrameProof p{};
    p.valid = 1;
    // The far-door pair adds the two bits 0x20 and 0x40 to the five that are required. They count
    // only together: a plain proof with just 0x20 added is refused.
    p.flags = pair ? 0x7F : 0x1F;
    // The three word groups carry the same non-zero values, 100 to 103. A zero identity word
    // spoils the proof, and identity[1] is the 101 that the admission reports.
    for (uint32_t i = 0; i < 4; ++i) p.identity[i] = p.words_a[i] = p.words_b[i] = 100 + i;
    p.material_hash = 0xABCD;
    // These four slots belong to routes 1, 2, 4 and 8 in that order, so route 4 reads slot 2 and
    // gets 0x1002.
    for (uint32_t i = 0; i < 4; ++i) p.route_hash[i] = 0x1000 + i;
    p.route16_hash = 0x2000;
    // The copy has to equal the hash in force for route 16, which is the override when one is set
    // and route16_hash otherwise.
    p.route16_copy = 0x2000;
    p.d2_door_graphic = 250;
    p.d2_word = 1;
    // The first two constants, 64 and 61, are the width and height Built gives route 16's picture;
    // 64 x 61 is 3904, the unpacked D2 size in PackedCaptureDecode.
    p.d2_constants[0] = 64, p.d2_constants[1] = 61, p.d2_constants[2] = 3760, p.d2_constants[3] = 10;
    if (pair) {
        // Routes 32 and 64 must share one hash. In a plain proof these fields stay zero, and a
        // lone route 32 hash is refused.
        p.route32_hash = p.route64_hash = p.route32_copy = 0x3000;
        p.d3_door_graphic = 249;
        p.d3_word = 1;
        // The last two constants, 44 and 38, multiply to 1672, the unpacked size of the door
        // capture.
        p.d3_constants[0] = 3700, p.d3_constants[1] = 3710, p.d3_constants[2] = 10, p.d3_constants[3] = 44,
        p.d3_constants[4] = 38;
    }
    // The count stays 5 even with the pair, although the admission then reports 7 materials.
    p.count = 5;
    p.final_word = 77;
    return p;
}

TEST(RqzFirstFrameMaterial, ProofChecks) {
    // Each change edits a fresh proof, so the cases do not affect one another and the expected
    // result hangs on that single edit.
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
    // A null proof is answered with 0 and must not be read.
    EXPECT_EQ(0, rqz_v1_viewport_first_frame_material_proof_valid_pc34(nullptr));
    RqzV1FirstFrameProof p = proof(false);
    // Only the override is set and the copy stays at 0x2000; the lookup does not need the two to
    // agree and returns the override.
    p.route16_override = 0x9999;
    EXPECT_EQ(0x9999u, rqz_v1_viewport_proof_hash_for_route_pc34(&p, 16));
    EXPECT_EQ(0x1002u, rqz_v1_viewport_proof_hash_for_route_pc34(&p, 4));
    // 3 is no route number, since routes are single powers of two, and the lookup answers 0 for
    // it.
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
        // The same admission is passed again while it still holds 5 or 7 materials, so the zero
        // below shows that a refusal clears the earlier result.
        EXPECT_EQ(0, rqz_v1_viewport_admit_first_frame_materialization_pc34(&p, 0, &a));
        EXPECT_EQ(0, a.materials);

        RqzV1FirstFramePlan plan;
        // After the proof come the enabled flag, the facing (2) and the party's x and y (4, 5), in
        // the order the Bad struct lists them.
        ASSERT_EQ(1, rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(&p, 1, 2, 4, 5, &plan));
        EXPECT_EQ(pair ? 7 : 5, plan.step_count);
        // The pair's route 32 goes first when it is present; otherwise the plan opens with route
        // 16.
        EXPECT_EQ(pair ? 32 : 16, plan.steps[0].route);
        // Route 1 is second to last in both forms. Steps are drawn in plan order, so a later piece
        // covers an earlier one.
        EXPECT_EQ(1, plan.steps[plan.step_count - 2].route);
        EXPECT_NE(0u, plan.plan_hash);
        RqzV1FirstFramePlan other;
        ASSERT_EQ(1, rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(&p, 1, 3, 4, 5, &other));
        EXPECT_NE(plan.plan_hash, other.plan_hash);  // the facing is in the hash
        // Each row breaks one argument: not enabled, a facing past 3, a negative x and a negative
        // y.
        struct Bad {
            int32_t enabled, facing, x, y;
        } bad[] = {{0, 0, 1, 1}, {1, 4, 1, 1}, {1, 0, -1, 1}, {1, 0, 1, -1}};
        for (const Bad &b : bad) {
            EXPECT_EQ(0, rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(&p, b.enabled, b.facing, b.x, b.y,
                                                                                 &plan));
            // The plan still held the steps of the good call, so a refused build has to empty it.
            EXPECT_EQ(0, plan.step_count);
        }
    }
}

}  // namespace

namespace {

// A plain proof (no far-door pair) over material built here: the source
// bytes, the 64 x 61 D2 capture as route 16's picture, and a picture per
// other route, each hash written into the proof.
struct Built {
    // The material keeps raw pointers into these vectors. Copying a Built would leave the copy
    // pointing at the original's bytes, so each case constructs its own, and the vectors must not
    // be resized after construction.
    std::vector<uint8_t> source = std::vector<uint8_t>(100, 9);
    std::vector<uint8_t> d2 = std::vector<uint8_t>(64 * 61);
    std::vector<std::vector<uint8_t>> pics = std::vector<std::vector<uint8_t>>(7);
    RqzV1FirstFrameProof p = proof(false);
    RqzV1FirstFrameMaterial m{};
    RqzV1FirstFramePlan plan{};
    Built() {
        // The values run from 0 to 8 and never reach 10, the transparent colour, so route 16's
        // picture has no transparent pixel.
        for (size_t i = 0; i < d2.size(); ++i) d2[i] = (uint8_t)(i % 9);
        m.file_name = "rqzwin.gfx";
        m.md5 = "00112233445566778899aabbccddeeff";
        m.source = source.data();
        m.source_size = (int32_t)source.size();
        // The proof takes the hash of the source as it is now; a byte changed later no longer
        // matches it, which the first refused case relies on.
        p.material_hash = rqz_v1_viewport_material_hash_pc34(source.data(), (int64_t)source.size());
        m.d2_capture = d2.data();
        m.d2_size = (int32_t)d2.size();
        m.d2_hash = rqz_v1_viewport_material_hash_pc34(d2.data(), (int64_t)d2.size());
        // This has to agree with the proof's d2_door_graphic, also 250.
        m.door_graphic = 250;
        const int routes[7] = {1, 2, 4, 8, 16, 32, 64};
        // Only the first five routes get a picture; 32 and 64 belong to the pair, which this proof
        // lacks.
        for (int k = 0; k < 5; ++k) {
            RqzV1FirstFramePicture &pic = m.pictures[k];
            pic.route = routes[k];
            pic.transparent = 10;
            // Route 16 uses the D2 capture's own bytes, so its picture hash equals d2_hash and
            // pics[4] stays empty.
            if (routes[k] == 16) {
                pic.pixels = d2.data();
                pic.width = 64;
                pic.height = 61;
            } else {
                // The fill colour names the route in the finished frame: 20 for route 1, 21 for
                // route 2, 22 for route 4 and 23 for route 8.
                pics[(size_t)k].assign(8 * 4, (uint8_t)(20 + k));
                pics[(size_t)k][1] = 10;  // one transparent pixel
                pic.pixels = pics[(size_t)k].data();
                pic.width = 8;
                pic.height = 4;
            }
            pic.size = pic.width * pic.height;
            pic.hash = rqz_v1_viewport_material_hash_pc34(pic.pixels, pic.size);
        }
        // The hashes go into the proof only once the pictures are complete, and the plan is built
        // from the proof after that.
        p.route_hash[0] = m.pictures[0].hash;
        p.route_hash[1] = m.pictures[1].hash;
        p.route_hash[2] = m.pictures[2].hash;
        p.route_hash[3] = m.pictures[3].hash;
        p.route16_hash = p.route16_copy = m.pictures[4].hash;
        // EXPECT is used because a fatal ASSERT returns from the function, which GoogleTest does
        // not support in a constructor.
        EXPECT_EQ(1, rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(&p, 1, 0, 1, 1, &plan));
    }
};

TEST(RqzFirstFrameMaterial, BindAndRaster) {
    Built b;
    ASSERT_EQ(1, rqz_v1_viewport_d2_d3_capture_valid_pc34(&b.p, &b.plan, &b.m));
    RqzV1FirstFrameBinding binding;
    ASSERT_EQ(1, rqz_v1_viewport_bind_first_frame_material_bytes_pc34(&b.p, &b.plan, &b.m, &binding));
    EXPECT_EQ(5, binding.step_count);
    EXPECT_EQ(5, binding.admission.materials);
    // The frame starts at 0, a value no picture outside route 16 uses, so an untouched pixel can
    // be told apart.
    std::vector<uint8_t> frame(320 * 200, 0);
    RqzV1FirstFrameRasterResult r;
    ASSERT_EQ(1, rqz_v1_viewport_consume_first_frame_material_raster_pc34(&binding, &b.plan, &b.m, frame.data(), 320,
                                                                         200, &r));
    EXPECT_EQ(5, r.steps_drawn);
    // The reported hash covers all 64000 bytes of the frame as it stands after drawing.
    EXPECT_EQ(rqz_v1_viewport_material_hash_pc34(frame.data(), 320 * 200), r.frame_hash);
    // Route 2's piece (112 x 136 at x 112, row 33, from an 8 x 4 picture)
    // is drawn last; where its transparent pixel scales to, route 8's piece
    // (x 40 to 183) stays visible.
    EXPECT_EQ(21, frame[(size_t)33 * 320 + 112]);
    // Eight columns stretched to 112 pixels make 14 pixels each, so source column 1 begins at x
    // 126. Four rows over 136 make 34 each, so screen row 33 shows source row 0, where the
    // transparent pixel is.
    EXPECT_EQ(23, frame[(size_t)33 * 320 + 112 + 14]);  // source column 1 of 8: transparent
    EXPECT_EQ(20, frame[(size_t)100 * 320 + 5]);        // route 1's piece at x 0
    EXPECT_EQ(0, frame[(size_t)20 * 320 + 5]);          // above row 28 nothing is placed

    struct Case {
        const char *what;
        std::function<void(Built &)> change;
    } refused[] = {
        {"source bytes changed", [](Built &x) { x.source[3] = 1; }},
        {"a picture's route hash wrong", [](Built &x) { x.m.pictures[2].hash ^= 1; }},
        {"a picture of another size", [](Built &x) { x.m.pictures[0].size = 31; }},
        {"no MD5 text", [](Built &x) { x.m.md5 = "abc"; }},
        {"a D3 door graphic", [](Built &x) { x.m.door_graphic = 249; }},
        {"a door capture without the pair", [](Built &x) {
             // The capture's 3904 bytes cover the 1672 claimed here, so the refusal does not come
             // from a short buffer.
             x.m.door_capture = x.d2.data();
             x.m.door_size = 44 * 38;
         }},
    };
    for (const Case &c : refused) {
        Built x;
        c.change(x);
        // Left uninitialised on purpose of the check below: a refused bind must itself write a
        // step count of 0.
        RqzV1FirstFrameBinding none;
        EXPECT_EQ(0, rqz_v1_viewport_bind_first_frame_material_bytes_pc34(&x.p, &x.plan, &x.m, &none)) << c.what;
        EXPECT_EQ(0, none.step_count) << c.what;
    }
    // A picture changed after binding is not drawn.
    b.pics[0][0] = 99;
    // The binding was made before the change, so the raster call has to check the pixels again and
    // cannot rely on the earlier success.
    EXPECT_EQ(0, rqz_v1_viewport_consume_first_frame_material_raster_pc34(&binding, &b.plan, &b.m, frame.data(), 320,
                                                                         200, &r));
}

TEST(RqzFirstFrameMaterial, PackedCaptureDecode) {
    const RqzV1FirstFrameProof plain = proof(false), pair = proof(true);
    // Packed captures hold two pixels a byte, hence 1952 bytes for 3904 pixels and 836 for 1672.
    // The high half comes first: 0x4B gives 4 then 11, and 0xA1 gives 10 then 1.
    std::vector<uint8_t> d2(1952, 0x4B), door(836, 0xA1), d2_out(3904), door_out(1672);
    ASSERT_EQ(1, rqz_v1_viewport_decode_d2_d3_native_packed_capture_pc34(&plain, d2.data(), 1952, nullptr, 0,
                                                                         d2_out.data(), 3904, nullptr, 0));
    EXPECT_EQ(4, d2_out[0]);
    EXPECT_EQ(11, d2_out[3903]);
    ASSERT_EQ(1, rqz_v1_viewport_decode_d2_d3_native_packed_capture_pc34(&pair, d2.data(), 1952, door.data(), 836,
                                                                         d2_out.data(), 3904, door_out.data(), 1672));
    EXPECT_EQ(10, door_out[0]);
    EXPECT_EQ(1, door_out[1671]);
    // With the pair in the proof the door capture is required, though the plain proof above does
    // without it.
    EXPECT_EQ(0, rqz_v1_viewport_decode_d2_d3_native_packed_capture_pc34(&pair, d2.data(), 1952, nullptr, 0,
                                                                         d2_out.data(), 3904, nullptr, 0));
    // One packed byte too few is refused, and so is an output one pixel too small in the next
    // call.
    EXPECT_EQ(0, rqz_v1_viewport_decode_d2_d3_native_packed_capture_pc34(&plain, d2.data(), 1951, nullptr, 0,
                                                                         d2_out.data(), 3904, nullptr, 0));
    EXPECT_EQ(0, rqz_v1_viewport_decode_d2_d3_native_packed_capture_pc34(&plain, d2.data(), 1952, nullptr, 0,
                                                                         d2_out.data(), 3903, nullptr, 0));
}

}  // namespace
