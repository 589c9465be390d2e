/*
 * Pins the creature view code to exact numbers: which picture a type shows at a depth and
 * direction, where groups land in a box, how the aspect byte changes and how render entries are
 * sorted. The tests call the functions directly with literal inputs, and their tables hold one
 * scenario per row. Picture numbers, type numbers and flag bits recur across tests, so a changed
 * creature table can show up in several of them. No test depends on another having run.
 */
#include <gtest/gtest.h>

#include "tk1/view/tk1_creature_aspects.h"

namespace {

TEST(CreatureAspects, SpriteForViewByDepthDirectionAndAttack) {
    struct Case {
        int32_t type, depth, creature_dir, party_dir, attacking, graphic, flip;
    };
    // The derived numbers run D3 before D2 for each native picture. Type 1 has 770 and 771 for its
    // front, 772 and 773 for its attack. By the same rule the back view of type 2, its third
    // picture, is at 774 + 2 * 2 + 1 = 779 for D2.
    const Case cases[] = {
        {1, 0, 2, 0, 1, 589, 0},   // attack view only: its second picture, not the next type's
        {1, 1, 2, 0, 1, 773, 0},   // derived D2 of the attack pair
        {1, 2, 2, 0, 1, 772, 0},   // derived D3
        {2, 0, 0, 0, 0, 592, 0},   // seen from the back
        {2, 0, 1, 0, 0, 591, 1},   // side, relative direction 1 mirrors
        {2, 0, 3, 0, 0, 591, 0},
        {2, 0, -1, -1, 0, 590, 0}, // no directions: the front
        {2, 1, 0, 0, 0, 774 + 4 + 1, 0},
        {1, 0, 1, 0, 0, 588, 1},   // no side view, flips non-attack: front, mirrored
        {1, 0, 3, 0, 0, 588, 0},
        {6, 0, 1, 0, 0, 603, 0},   // no side view and no flip bit
        {0, 0, 2, 0, 1, 584 + 3, 0},
        {27, 0, 1, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " depth " << c.depth << " dir "
                                        << c.creature_dir << " attacking " << c.attacking);
        // Starting at -1 shows that the call writes the flip itself, even for the unknown type 27,
        // which returns picture 0 but still reports a flip of 1.
        int32_t flip = -1;
        EXPECT_EQ(tk1_creature_sprite_for_view(c.type, c.depth, c.creature_dir, c.party_dir,
                                               c.attacking, &flip),
                  c.graphic);
        EXPECT_EQ(flip, c.flip);
    }
    EXPECT_EQ(tk1_creature_native_sprite_for_view(2, 0, 0, 0), 592);
    EXPECT_EQ(tk1_creature_native_bitmap_index(1, 1), 588);  // no side view
    EXPECT_EQ(tk1_creature_sprite_for_depth(1, 0), 588);
    // Depth 1 takes the derived D2 picture, and depth 3 still gets the D3 one.
    EXPECT_EQ(tk1_creature_sprite_for_depth(1, 1), 771);
    EXPECT_EQ(tk1_creature_sprite_for_depth(1, 3), 770);
}

TEST(CreatureAspects, PictureCountsMatchTheNextTypesFirstPicture) {
    // Each type's native pictures end exactly where the next type's begin,
    // except type 2's, which leave one picture of the file unused.
    for (int32_t t = 0; t + 1 < TK1_CREATURE_TYPE_COUNT; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tk1_creature_native_bitmap_index(t, 0) + tk1_creature_native_bitmap_count(t) +
                      (t == 2 ? 1 : 0),
                  tk1_creature_native_bitmap_index(t + 1, 0));
        // Derived pictures have no gap, not even after type 2: type 1's four start at 770 and end
        // where type 2's begin, at 774. The loop stops one type early because it reads entry t +
        // 1, so the end of the last type is not checked.
        EXPECT_EQ(tk1_creature_aspects()[t].derived_first + tk1_creature_derived_bitmap_count(t),
                  tk1_creature_aspects()[t + 1].derived_first);
    }
}

TEST(CreatureAspects, ColoursNamesAndRenderGraphic) {
    uint8_t c9 = 0, c10 = 0;
    EXPECT_EQ(tk1_creature_replacement_colors(19, &c9, &c10), 1);
    EXPECT_EQ(c9, 6);
    EXPECT_EQ(c10, 12);
    // The result is 1 as soon as either colour is replaced; type 1 replaces only colour 10. Type 6
    // and the unknown type 27 give 0.
    EXPECT_EQ(tk1_creature_replacement_colors(1, &c9, &c10), 1);
    EXPECT_EQ(c9, 9);  // no set for colour 9 keeps it
    EXPECT_EQ(c10, 14);
    EXPECT_EQ(tk1_creature_replacement_colors(6, &c9, &c10), 0);
    EXPECT_EQ(tk1_creature_replacement_colors(27, &c9, &c10), 0);
    EXPECT_EQ(tk1_creature_transparent_color(0), 13);
    EXPECT_EQ(tk1_creature_coordinate_set(3), 2);
    EXPECT_EQ(tk1_creature_palette_d3()[1], 12);
    EXPECT_EQ(tk1_creature_palette_d2()[8], 5);
    EXPECT_STREQ(tk1_creature_type_name(18), "Animated Armour");
    EXPECT_STREQ(tk1_creature_type_name(27), "Unknown");
    EXPECT_STREQ(tk1_creature_type_name(-1), "Unknown");
    EXPECT_EQ(TK1_V1_CreatureRender_GetGraphicPc34Compat(0, 1), 587);
    EXPECT_EQ(TK1_V1_CreatureRender_GetGraphicPc34Compat(5, 1), 600);
    EXPECT_EQ(TK1_V1_CreatureRender_GetGraphicPc34Compat(0, 0), 584);
}

TEST(CreaturePlacement, CentreSlotsAndRefusals) {
    Tk1CreatureDrawPlacement p;
    // A box 13 high is refused. The refusal has to write valid, since p starts uninitialised.
    EXPECT_EQ(tk1_creature_center_draw_placement(12, 0, 0, 0, 40, 13, 1, 0, 1, 0, &p), 0);
    EXPECT_EQ(p.valid, 0);
    ASSERT_EQ(tk1_creature_center_draw_placement(12, 0, 0, 0, 40, 40, 2, 1, 3, 2, &p), 1);
    // The slot is twice the box width less 16, divided by the group count plus one, in integers:
    // 64 / 3 = 21, then 21 * 3 / 4 = 15. The single group further down gets 64 / 2 = 32.
    EXPECT_EQ(p.width, 15);  // slot (80 - 16) / 3 = 21, three creatures: 3/4
    EXPECT_EQ(p.height, 22);
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x + p.width, 40);
    EXPECT_LE(p.y + p.height, 40);
    EXPECT_EQ(p.valid, 1);
    ASSERT_EQ(tk1_creature_center_draw_placement(12, 5, 10, 20, 40, 40, 1, 0, 1, 0, &p), 1);
    EXPECT_EQ(p.width, 32);
    // Depth 5 was passed in and comes back as 2.
    EXPECT_EQ(p.depth, 2);
    EXPECT_GE(p.x, 10);
    EXPECT_GE(p.y, 20);
    // An index equal to its count is refused, for the group here and for the cell in the next
    // call.
    EXPECT_EQ(tk1_creature_center_draw_placement(12, 0, 0, 0, 40, 40, 2, 2, 1, 0, &p), 0);
    EXPECT_EQ(tk1_creature_center_draw_placement(12, 0, 0, 0, 40, 40, 1, 0, 2, 2, &p), 0);
    EXPECT_EQ(tk1_creature_center_draw_placement(27, 0, 0, 0, 40, 40, 1, 0, 1, 0, &p), 0);
    EXPECT_EQ(tk1_creature_center_draw_placement(12, 0, 0, 0, 11, 40, 1, 0, 1, 0, &p), 0);

    ASSERT_EQ(tk1_creature_side_draw_placement(12, 1, -1, 0, 0, 30, 40, 1, 0, 2, 1, &p), 1);
    EXPECT_EQ(p.width, 28);
    EXPECT_EQ(p.height, 2 * 38 / 3);
    // The point is the horizontal middle: half of the width 28 lies to its left.
    EXPECT_EQ(p.x, p.point_x - 14);
    EXPECT_EQ(p.y, p.point_y - p.height + 33);
    // Side 0 is neither left nor right, so there is no side placement.
    EXPECT_EQ(tk1_creature_side_draw_placement(12, 1, 0, 0, 0, 30, 40, 1, 0, 1, 0, &p), 0);
    EXPECT_EQ(tk1_creature_side_draw_placement(12, 1, 1, 0, 0, 2, 40, 1, 0, 1, 0, &p), 0);
}

TEST(CreaturePlacement, PlansPlaceEachGroupsCellsUpToTheirLimit) {
    const Tk1CreatureGroupInput groups[] = {{12, 100, 4}, {27, 101, 1}, {16, 102, 2}};
    Tk1CreatureDrawPlan plan;
    // The unknown type 27 adds no entry, so the total is 4 + 2 = 6. Entries of the last group keep
    // its input index 2, although it is only the second group drawn.
    ASSERT_EQ(tk1_creature_center_draw_plan(groups, 3, 1, 0, 0, 224, 136, &plan), 6);
    EXPECT_EQ(plan.entries[0].id, 100);
    EXPECT_EQ(plan.entries[0].first_cell, 1);
    EXPECT_EQ(plan.entries[3].cell_index, 3);
    EXPECT_EQ(plan.entries[4].id, 102);
    EXPECT_EQ(plan.entries[4].group_index, 2);
    EXPECT_EQ(plan.entries[5].first_cell, 0);
    // The side plan stops after cell 2.
    ASSERT_EQ(tk1_creature_side_draw_plan(groups, 3, 1, 1, 30, 60, &plan), 5);
    EXPECT_EQ(tk1_creature_side_draw_plan(groups, 3, 1, 2, 30, 60, &plan), 0);
    ASSERT_EQ(tk1_creature_raw_c3200_draw_plan(groups, 3, 6, &plan), 5);
    EXPECT_EQ(plan.entries[0].placement.depth, 2);
    EXPECT_EQ(plan.entries[0].placement.width, 0);
    EXPECT_EQ(tk1_creature_raw_c3200_draw_plan(groups, 3, -1, &plan), 0);
}

TEST(CreatureAspects, AspectCycling) {
    struct Case {
        int32_t type;
        // Bit 7 marks an attack and bit 6 a flip. The low three bits hold the horizontal jiggle in
        // two's complement, so -1 is stored as 7.
        uint8_t old_aspect;
        int32_t attacking;
        // Bit 0 is r0, which drives flips and the sign of the jiggle; the bits above it give the
        // size. For 0x03 that is 3 >> 1 = 1, negated by r0.
        uint32_t random;
        uint8_t expected;
    };
    // Type 12: jiggle maxima 2 and 1, no flip bits. Type 0: maxima 2, 1,
    // flips in both. Type 13 toggles; type 18 toggles while attacking;
    // type 24 keeps its flip through an attack.
    const Case cases[] = {
        {12, 0xC0, 0, 0x02, 0x01},        // h = 1 mod 2, flip and attack cleared
        {12, 0x00, 0, 0x03, 0x07},        // r0 = 1: -1 & 7
        {0, 0x00, 0, 0x01, 0x40},         // flip set by r0
        {0, 0x40, 0, 0x00, 0x00},         // and cleared
        {13, 0x40, 0, 0x01, 0x00},        // toggled off
        {13, 0x40, 0, 0x00, 0x40},
        {0, 0x00, 1, 0x01, 0xC0},         // attack sets bit 7
        {18, 0xC0, 1, 0x01, 0x80},        // toggled while attacking
        {24, 0xC0, 1, 0x00, 0xC0},        // kept through the attack
        {24, 0x40, 1, 0x00, 0x80},        // not yet attacking: by r0
        {12, 0x40, 1, 0x03, 0x87},        // -1 & 7, flip cleared
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " old " << (int)c.old_aspect
                                        << " random " << c.random);
        EXPECT_EQ(tk1_creature_cycle_aspect_frame(c.type, c.old_aspect, c.attacking, c.random),
                  c.expected);
    }
    EXPECT_EQ(tk1_creature_cycle_aspect_frame(27, 0xFF, 0, 1), 0);
    // The hex digits of 0x0530 supply the base: 3 + 1 = 4 with a second argument of 0, and 5 + 0 =
    // 5 with 1.
    EXPECT_EQ(tk1_creature_next_aspect_update_delay(0x0530, 0, 1), 4);
    EXPECT_EQ(tk1_creature_next_aspect_update_delay(0x0530, 1, 0), 5);
    // 0x3D is 111 101 in binary, and bits 3 to 5 give the 7.
    EXPECT_EQ(tk1_creature_aspect_vertical_offset(0x3D), 7);
}

// Ignores the requested range and returns the int behind ctx, which makes the cell placement
// repeatable.
int32_t fixed_random(void *ctx, int32_t) { return *static_cast<int32_t *>(ctx); }

TEST(CreatureAspects, GroupCellsPosesAndFlips) {
    int32_t r = 1;
    // Two bits per creature: 0x6C reads 1, 2, 3, 0 from the top pair down. The first argument is
    // the creature count less one, so 3 means four creatures and 4 is refused. A lone creature
    // gets 255, which is distinct from the failure value 0xFFFFFFFF.
    EXPECT_EQ(tk1_creature_place_group_cells(3, 0, fixed_random, &r), 0x6Cu);
    EXPECT_EQ(tk1_creature_place_group_cells(3, 1, fixed_random, &r), 0x77u);  // 1, 3, 1, 3
    EXPECT_EQ(tk1_creature_place_group_cells(1, 0, fixed_random, &r), 0x06u);  // 1, 2
    EXPECT_EQ(tk1_creature_place_group_cells(0, 0, fixed_random, &r), 255u);
    EXPECT_EQ(tk1_creature_place_group_cells(4, 0, fixed_random, &r), 0xFFFFFFFFu);
    EXPECT_EQ(tk1_creature_place_group_cells(2, 0, nullptr, &r), 0xFFFFFFFFu);

    // Directions wrap modulo 4: 0 - 1 becomes 3.
    EXPECT_EQ(tk1_creature_direction_delta(0, 1), 3);
    const int32_t all = 0x38 | 0x04, none = 0;
    // Poses are 0 front, 1 side, 2 back and 3 attack. Without the attribute bits an attacking
    // creature falls back to the front.
    EXPECT_EQ(tk1_creature_pose_from_delta(1, 0, all), 1);
    EXPECT_EQ(tk1_creature_pose_from_delta(0, 0, all), 2);
    EXPECT_EQ(tk1_creature_pose_from_delta(2, 1, all), 3);
    EXPECT_EQ(tk1_creature_pose_from_delta(1, 1, none), 0);
    EXPECT_EQ(tk1_creature_should_flip(3, 1, 0, all, 0x40), 0);
    // The side pose at direction 1 is mirrored even with the flip bit of the aspect clear.
    EXPECT_EQ(tk1_creature_should_flip(1, 1, 0, all, 0), 1);
    EXPECT_EQ(tk1_creature_should_flip(1, 1, 0, 0x04, 0x40), 1);
    EXPECT_EQ(tk1_creature_should_flip(0, 0, 0, none, 0x40), 0);
    EXPECT_EQ(tk1_creature_should_flip(0, 3, 0, none, 0x40), 1);
    EXPECT_EQ(tk1_creature_should_flip(0, 2, 0, all, 0x40), 0);
}

TEST(CreatureRenderList, SortsByPrimaryDownAndSecondaryUpStably) {
    Tk1CreatureRenderList list;
    // The list is declared uninitialised, so init must run before count is used as the append
    // position below.
    tk1_creature_render_init(&list);
    const int32_t keys[][3] = {{1, 5, 0}, {3, 2, 1}, {3, 1, 2}, {1, 5, 3}, {2, 0, 4}};
    for (const auto &k : keys) {
        Tk1CreatureRenderEntry &e = list.entries[list.count++];
        e.primary_key = k[0];
        e.secondary_key = k[1];
        e.thing = k[2];
    }
    tk1_creature_render_sort(&list);
    // Things 0 and 3 share the keys 1 and 5 and must keep their insertion order.
    const int32_t order[] = {2, 1, 4, 0, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.entries[i].thing, order[i]) << i;
}

}  // namespace
