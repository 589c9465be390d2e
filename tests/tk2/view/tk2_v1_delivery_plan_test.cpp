// The static-object delivery plan: which selector and source plan pairs
// make one, what it records and its plan hash.
#include <gtest/gtest.h>

#include <cstdint>

#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_delivery_plan.h"
#include "tk2/view/tk2_v1_view_cells.h"

namespace {

// Builds delivery plans for static objects and flying items and checks what they record and what
// refuses them. Inputs holds a selector, a source plan and a session number that agree with one
// another, so a test starts from a build that succeeds and changes one thing. An accepted plan is
// matched against its inputs again, and its hash is recomputed word by word. Flying items follow
// the same pattern with one evidence record copied per case, plus a second record of viewport
// hashes and links.
struct Inputs {
    Tk2StaticObjectSelector s{};
    Tk2StaticObjectSourcePlan p{};
    uint32_t session = 0x1234567;
    Inputs() {
        s.category = 16;
        s.link = 77;
        s.key_bytes[0] = 3;
        for (int k = 0; k < 6; ++k) s.key_words[k] = 100u + (uint32_t)k;
        s.rect_number = 321;
        p.cell = 4;
        // The pass has to belong to the cell. Taking it from the lookup keeps the pair in
        // agreement; one refused case adds 1 to break it.
        p.pass = tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(4);
        p.position = 7;
        // The source plan carries the rect with bit 15 set, 0x8000 | 321 = 33089, while the
        // selector holds plain 321. The two count as the same rect, and the plan records 321.
        p.rect_number = 0x8000 | 321;
        p.stretch = 64;
        p.mirror = 1;
        // One bit stands for one position, so position 7 needs bit 7, which is 128.
        p.visibility_mask = 1u << 7;
        p.slot_value = 9;
    }
    int build(Tk2StaticObjectDeliveryPlan *out) const {
        return tk2_v1_viewport_build_static_object_m11_delivery_plan(&s, &p, session, out);
    }
};

TEST(Tk2DeliveryPlan, BuiltFromAgreeingInputs) {
    Inputs in;
    Tk2StaticObjectDeliveryPlan plan;
    ASSERT_EQ(in.build(&plan), 1);
    EXPECT_EQ(plan.status[0], 1);
    EXPECT_EQ(plan.status[2], 0);
    EXPECT_EQ(plan.rect_number, 321);
    EXPECT_EQ(plan.flip, 1);
    EXPECT_EQ(plan.placement_hash, 0u);
    // The chain by hand: session, six key words, rect, stretch, mask, slot.
    uint32_t h = 0x811C9DC5u;
    // The order counts, because each word is folded into the running value: 321 is the rect
    // without bit 15 and 128 is the mask 1 << 7.
    for (uint32_t w : {0x1234567u, 100u, 101u, 102u, 103u, 104u, 105u, 321u, 64u, 128u, 9u})
        h = gk_fnv1a32_word(h, w);
    EXPECT_EQ(plan.plan_hash, h);
    EXPECT_EQ(tk2_v1_viewport_static_object_m11_delivery_plan_matches(&plan, &in.s, &in.p,
                                                                      in.session),
              1);
    // The session is part of the hash, so a plan built for one session does not match under the
    // next.
    EXPECT_EQ(tk2_v1_viewport_static_object_m11_delivery_plan_matches(&plan, &in.s, &in.p,
                                                                      in.session + 1),
              0);

    // A rect14 placement brings its own flip and folds its hashes in.
    in.p.placement_present = 1;
    // mirror is still 1 here, so flip 0 in the new plan shows that the bit of a present placement
    // wins over it.
    in.p.mirror_bit = 0;
    in.p.placement_hash = 55;
    in.p.placement_check = 66;
    Tk2StaticObjectDeliveryPlan placed;
    ASSERT_EQ(in.build(&placed), 1);
    EXPECT_EQ(placed.flip, 0);
    EXPECT_EQ(placed.placement_hash, 55u);
    // The placement hash is folded first and its check second, on top of the eleven words already
    // in h.
    EXPECT_EQ(placed.plan_hash, gk_fnv1a32_word(gk_fnv1a32_word(h, 55u), 66u));

    // An open container (category 20, image 4).
    Inputs box;
    box.s.category = 20;
    box.s.sub_image = 4;
    // A container may have a second key byte; on category 16 a value of 1 there is refused.
    box.s.key_bytes[1] = 2;
    box.p.open_image = 4;
    EXPECT_EQ(box.build(&plan), 1);
}

TEST(Tk2DeliveryPlan, RefusedInputs) {
    struct Case {
        const char *what;
        void (*spoil)(Inputs &);
    };
    const Case cases[] = {
        {"no session", [](Inputs &i) { i.session = 0; }},
        {"a zero key word", [](Inputs &i) { i.s.key_words[5] = 0; }},
        {"category 22", [](Inputs &i) { i.s.category = 22; }},
        {"weapon with sub 4", [](Inputs &i) { i.s.sub_image = 4, i.p.open_image = 4; }},
        {"second key byte on a weapon", [](Inputs &i) { i.s.key_bytes[1] = 1; }},
        {"sub differs from the open image", [](Inputs &i) { i.p.open_image = 4; }},
        {"container with sub 2", [](Inputs &i) {
             // Sub and open image are both set to 2, so the refusal comes from the value and not
             // from a disagreement.
             i.s.category = 20, i.s.sub_image = 2, i.p.open_image = 2;
         }},
        {"cell 0", [](Inputs &i) { i.p.cell = 0; }},
        {"pass of another cell", [](Inputs &i) { i.p.pass += 1; }},
        {"position 25", [](Inputs &i) { i.p.position = 25, i.p.visibility_mask = 1u << 25; }},
        {"another rect", [](Inputs &i) { i.p.rect_number = 322; }},
        {"no stretch", [](Inputs &i) { i.p.stretch = 0; }},
        {"no slot value", [](Inputs &i) { i.p.slot_value = 0; }},
        {"not visible at its position", [](Inputs &i) { i.p.visibility_mask = 1u << 6; }},
    };
    for (const Case &c : cases) {
        Inputs in;
        c.spoil(in);
        Tk2StaticObjectDeliveryPlan plan;
        // A non-zero status beforehand shows that a refused build clears it and does not just
        // leave the plan alone.
        plan.status[0] = 7;
        EXPECT_EQ(in.build(&plan), 0) << c.what;
        EXPECT_EQ(plan.status[0], 0) << c.what;
    }
    // Null inputs and a null output have to be refused before anything is read or written.
    EXPECT_EQ(tk2_v1_viewport_build_static_object_m11_delivery_plan(nullptr, nullptr, 1, nullptr),
              0);
}

TEST(Tk2DeliveryPlan, FlyingItem) {
    Tk2FlyingItemEvidence e{};
    for (int k = 0; k < 7; ++k) e.key_words[k] = 10u + (uint32_t)k;
    e.link = 5;
    e.kind = 13;
    e.item_class = 9;
    e.facing = 2;
    // Cell 22 and position 24 are accepted, while 23 and 25, one higher, are in the refused table.
    e.cell = 22;
    e.position = 24;
    e.width = 16;
    e.height = 8;
    Tk2FlyingItemDeliveryPlan plan;
    ASSERT_EQ(tk2_v1_viewport_build_flying_item_m11_delivery_plan(&e, &plan), 1);
    EXPECT_EQ(plan.valid, 1);
    EXPECT_NE(plan.check, 0u);
    // The hashes repeat key words 0 and 1, which are 10 and 11. Changing the second to 12 further
    // down gets the join refused.
    Tk2FlyingItemViewportEvidence ve{{10u, 11u}, {3, 4}};
    Tk2FlyingItemDeliveryPlan joined;
    ASSERT_EQ(tk2_v1_viewport_build_flying_item_m11_delivery_plan_from_viewport_evidence(&e, &ve,
                                                                                        &joined),
              1);
    EXPECT_EQ(joined.links[1], 4);
    EXPECT_NE(joined.check, plan.check);  // the links are folded in
    ve.hashes[1] = 12;
    EXPECT_EQ(tk2_v1_viewport_build_flying_item_m11_delivery_plan_from_viewport_evidence(&e, &ve,
                                                                                        &joined),
              0);
    // joined still held the accepted plan before this call, so valid 0 shows that a failure clears
    // it.
    EXPECT_EQ(joined.valid, 0);

    struct Case {
        const char *what;
        void (*spoil)(Tk2FlyingItemEvidence &);
    };
    const Case cases[] = {
        {"a zero key word", [](Tk2FlyingItemEvidence &x) { x.key_words[6] = 0; }},
        {"no link", [](Tk2FlyingItemEvidence &x) { x.link = -2; }},
        {"kind 15", [](Tk2FlyingItemEvidence &x) { x.kind = 15; }},
        {"class 11", [](Tk2FlyingItemEvidence &x) { x.item_class = 11; }},
        {"facing 4", [](Tk2FlyingItemEvidence &x) { x.facing = 4; }},
        {"cell 23", [](Tk2FlyingItemEvidence &x) { x.cell = 23; }},
        {"position 25", [](Tk2FlyingItemEvidence &x) { x.position = 25; }},
        {"no height", [](Tk2FlyingItemEvidence &x) { x.height = 0; }},
    };
    for (const Case &c : cases) {
        // Each case spoils its own copy, so e stays good and changes do not pile up.
        Tk2FlyingItemEvidence bad = e;
        c.spoil(bad);
        EXPECT_EQ(tk2_v1_viewport_build_flying_item_m11_delivery_plan(&bad, &plan), 0) << c.what;
        EXPECT_EQ(plan.valid, 0) << c.what;
    }
}

}  // namespace
