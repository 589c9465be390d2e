/*
 * Pins down how items, door fronts, wall ornaments and map squares become picture numbers, zones
 * and positions in a 224x136 view. A type and subtype lead to an info index, an aspect and a
 * picture; the blit, alcove and floor plans take the same pair, so their expected pictures 498,
 * 499 and 500 must agree with the first test. Most planners fill a struct owned by the caller and
 * return 1 or 0, which is why the tests assert the 1 before they read a field. The last test
 * drives the bitmap draw through callbacks that note their arguments in a Recorder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tk1/view/tk1_item_aspects.h"

namespace {

TEST(ItemAspects, ObjectInfoAspectAndGraphicByTypeAndSubtype) {
    struct Case {
        int32_t type, subtype, info, aspect, graphic;
    };
    // The info index is a base for the type plus the subtype. The rows give the bases: scroll 0,
    // chest 1, potions 2, weapons 23, armour 69, junk 127, so armour 57 is 69 + 57 = 126. The
    // picture is 498 plus the aspect plus one for each lower aspect that owns two pictures: four
    // lie below aspect 80, hence 498 + 80 + 4 = 582.
    const Case cases[] = {
        {8, 20, 22, 80, 582},   // last potion: past the two-picture aspects
        {7, 0, 0, 1, 500},      // scroll
        {9, 0, 1, 0, 498},      // chest
        {5, 0, 23, 38, 537},    // first weapon
        {6, 57, 126, 84, 586},  // last armour
        {10, 52, 179, 41, 540}, // last junk
        {10, 44, 171, 64, 563}, // aspect 64 owns two pictures
        {10, 43, 170, 63, 562},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " subtype " << c.subtype);
        EXPECT_EQ(tk1_object_info_index(c.type, c.subtype), c.info);
        EXPECT_EQ(tk1_item_aspect_index(c.type, c.subtype), c.aspect);
        EXPECT_EQ(tk1_item_sprite_index(c.type, c.subtype), c.graphic);
    }
    // The first six pairs are one past the last subtype of their type. Unchecked, potion 21 would
    // land on info 23, the first weapon, and weapon 46 on 69, the first armour. A miss is -1 for
    // the aspect, because aspect 0 is a real one, the chest's, while a missing picture is 0.
    const int32_t none[][2] = {{8, 21}, {7, 1}, {9, 1}, {5, 46}, {6, 58}, {10, 53}, {4, 0}, {5, -1}};
    for (const auto &n : none) {
        EXPECT_EQ(tk1_item_aspect_index(n[0], n[1]), -1);
        EXPECT_EQ(tk1_item_sprite_index(n[0], n[1]), 0);
    }
    // The pictures of the aspects that own two leave a gap after them.
    EXPECT_EQ(tk1_object_aspect_graphic_index(0), 498);
    EXPECT_EQ(tk1_object_aspect_graphic_index(1), 500);
    EXPECT_EQ(tk1_object_aspect_graphic_index(78), 498 + 80);
    EXPECT_EQ(tk1_object_aspect_graphic_index(84), 498 + 88);
    // A step of 2 to the next aspect means the lower one owns two pictures. Aspects 64 and 79 show
    // it directly here, 0 by 500 - 498 and 78 by 580 - 578.
    EXPECT_EQ(tk1_object_aspect_graphic_index(65) - tk1_object_aspect_graphic_index(64), 2);
    EXPECT_EQ(tk1_object_aspect_graphic_index(79), 498 + 82);
    EXPECT_EQ(tk1_object_aspect_graphic_index(80) - tk1_object_aspect_graphic_index(79), 2);
    // Aspect 84 is the last with a picture, so 85 gives the same 0 as an unknown item.
    EXPECT_EQ(tk1_object_aspect_graphic_index(85), 0);
    EXPECT_EQ(tk1_object_aspect_graphic_info(0), 17);
    EXPECT_EQ(tk1_object_aspect_graphic_info(79), 1);
    EXPECT_EQ(tk1_object_aspect_graphic_info(1), 0);
    EXPECT_EQ(tk1_object_aspect_coordinate_set(14), 2);
    EXPECT_EQ(tk1_object_aspect_coordinate_set(84), 0);
    EXPECT_EQ(tk1_object_aspect_coordinate_set(83), 1);
}

TEST(ItemAspects, ControlThingsAndMirrorOrdinal) {
    // The pair 3 and 127 counts even when the last argument is -1. The pair 2 and 0 needs a last
    // argument of at least 0, and a first argument of 1 refuses what was accepted with 0.
    EXPECT_EQ(tk1_v1_hall_candidate_payload_control_thing_pc34(0, 3, 127, -1), 1);
    EXPECT_EQ(tk1_v1_hall_candidate_payload_control_thing_pc34(0, 2, 0, 0), 1);
    EXPECT_EQ(tk1_v1_hall_candidate_payload_control_thing_pc34(0, 2, 0, -1), 0);
    EXPECT_EQ(tk1_v1_hall_candidate_payload_control_thing_pc34(1, 3, 127, 0), 0);
    // The result is the fifth argument, which must stay below the sixth: 2 out of 3 returns 2, 3
    // out of 3 returns -1. Both accepted calls have equal first and last arguments; changing one
    // alone refuses.
    EXPECT_EQ(tk1_v1_front_mirror_c127_ordinal_pc34(0, 1, 3, 127, 2, 3, 0), 2);
    EXPECT_EQ(tk1_v1_front_mirror_c127_ordinal_pc34(0, 1, 2, 127, 2, 3, 0), -1);  // not opposite
    EXPECT_EQ(tk1_v1_front_mirror_c127_ordinal_pc34(0, 1, 3, 127, 3, 3, 0), -1);
    EXPECT_EQ(tk1_v1_front_mirror_c127_ordinal_pc34(1, 1, 3, 127, 0, 3, 0), -1);
    EXPECT_EQ(tk1_v1_front_mirror_c127_ordinal_pc34(1, 1, 3, 127, 0, 3, 1), 0);
}

// Cells 0 and 1 are at the back, 2 and 3 at the front, and a back cell is one size class smaller
// than a front cell at the same depth. Sizes are scaled in 32nds and rounded down: factor 20 makes
// 32x20 into 20x12 (20 * 20 / 32 = 12.5), factor 16 makes it 16x10.
TEST(ItemSpritePlan, SizeClassByDepthAndCell) {
    struct Case {
        int32_t cell, depth, size_class, width, height;
    };
    // A 32x20 chest picture in a large area, placed by its scale point.
    const Case cases[] = {
        {0, 1, 1, 20, 12},  // back cell at depth 1: factor 20
        {2, 1, 0, 32, 20},  // front cell at depth 1: native
        {2, 2, 1, 20, 12},
        {0, 2, 2, 16, 10},
        {1, 0, 0, 32, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " depth " << c.depth);
        Tk1ItemSpriteBlitPlan p;
        // After type and subtype come the cell, the pile and the depth. The -1 stands where an
        // alcove zone would be passed, and the four zeros put anchor and area corner at the
        // origin.
        ASSERT_EQ(tk1_item_sprite_blit_plan(&p, 9, 0, c.cell, 0, c.depth, -1, 0, 0, 0, 0, 224, 136,
                                            32, 20),
                  1);
        EXPECT_EQ(p.size_class, c.size_class);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        // The view outside an alcove takes the first of the chest's two pictures; the alcove plan
        // below takes 499.
        EXPECT_EQ(p.graphic, 498);
        EXPECT_EQ(p.transparent, 10);
        // Inside the area always.
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x + p.width, 224);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y + p.height, 136);
    }
}

TEST(ItemSpritePlan, OddWidthsFitAndFlipAndFailures) {
    Tk1ItemSpriteBlitPlan p;
    // Odd width at factor 16: 15 * 16 / 32 = 7.
    ASSERT_EQ(tk1_item_sprite_blit_plan(&p, 7, 0, 0, 0, 3, -1, 0, 0, 0, 0, 224, 136, 15, 9), 1);
    EXPECT_EQ(p.width, 7);
    // The height rounds down as the width does: 9 * 16 / 32 = 4.5 becomes 4.
    EXPECT_EQ(p.height, 4);
    // A picture taller than the area is fitted to its height, keeping the ratio.
    ASSERT_EQ(tk1_item_sprite_blit_plan(&p, 7, 0, 2, 0, 0, -1, 0, 0, 0, 0, 100, 20, 30, 40), 1);
    EXPECT_EQ(p.height, 20);
    EXPECT_EQ(p.width, 15);
    EXPECT_EQ(p.y, 0);
    // The chest's picture flips on the right-hand cells, not in an alcove.
    ASSERT_EQ(tk1_item_sprite_blit_plan(&p, 9, 0, 1, 0, 0, -1, 0, 0, 0, 0, 224, 136, 32, 20), 1);
    EXPECT_EQ(p.flip, 1);
    ASSERT_EQ(tk1_item_sprite_blit_plan(&p, 9, 0, 1, 0, 0, 2550, 0, 0, 0, 0, 224, 136, 32, 20), 1);
    EXPECT_EQ(p.flip, 0);
    ASSERT_EQ(tk1_item_sprite_blit_plan(&p, 7, 0, 1, 0, 0, -1, 0, 0, 0, 0, 224, 136, 32, 20), 1);
    EXPECT_EQ(p.flip, 0);

    EXPECT_EQ(tk1_item_sprite_blit_plan(nullptr, 9, 0, 0, 0, 0, -1, 0, 0, 0, 0, 10, 10, 8, 8), 0);
    // A leftover width proves that a refusal clears the plan, so a caller that ignores the 0 does
    // not draw from the previous plan.
    p.width = 77;
    EXPECT_EQ(tk1_item_sprite_blit_plan(&p, 8, 21, 0, 0, 0, -1, 0, 0, 0, 0, 10, 10, 8, 8), 0);
    EXPECT_EQ(p.width, 0);
    // A source without width is refused before there is a ratio to scale by.
    EXPECT_EQ(tk1_item_sprite_blit_plan(&p, 9, 0, 0, 0, 0, -1, 0, 0, 0, 0, 10, 10, 0, 8), 0);
    // Shrunk below three pixels.
    EXPECT_EQ(tk1_item_sprite_blit_plan(&p, 9, 0, 0, 0, 3, -1, 0, 0, 0, 0, 224, 136, 4, 4), 0);
}

TEST(ItemSpritePlan, WithoutAPointCentresOnTheAreaBySide) {
    Tk1ItemSpriteBlitPlan left, right;
    // The area's corner is left of the anchor: no zone point is taken.
    ASSERT_EQ(tk1_item_sprite_blit_plan(&left, 7, 0, 0, 7, 0, -1, 50, 50, 0, 0, 60, 40, 10, 10), 1);
    ASSERT_EQ(tk1_item_sprite_blit_plan(&right, 7, 0, 1, 7, 0, -1, 50, 50, 0, 0, 60, 40, 10, 10),
              1);
    // Pile 7 shifts by step 3 both ways: +3 at native size.
    EXPECT_EQ(left.x, (60 - 10) / 2 + 3 - 10);
    EXPECT_EQ(right.x, (60 - 10) / 2 + 3 + 10);
    // Vertically the bottom edge is placed first, at 40 - 4 + 3 = 39, and the height of 10 is
    // taken off, so y is 29 and the picture ends inside the area.
    EXPECT_EQ(left.y, 40 - 4 + 3 - 10);
}

TEST(ItemAlcovePlan, AlcoveRowsZonesAndTheChestsSecondPicture) {
    Tk1V1AlcoveItemMaterialPlan a;
    // The numbers after type and subtype are depth, sideways position and side of the square.
    // Depth 1 straight ahead is view square 3 with alcove row 6, and side 2 is the one that is
    // accepted.
    ASSERT_EQ(tk1_v1_f0115_alcove_item_material_plan_pc34(&a, 9, 0, 1, 0, 2), 1);
    EXPECT_EQ(a.view_square, 3);
    EXPECT_EQ(a.alcove_row, 6);
    EXPECT_EQ(a.graphic, 499);
    EXPECT_EQ(a.alcove_bitmap, 1);
    // The zone is 2548 plus 7 for each coordinate set plus the row. The chest, set 0 in row 6,
    // gets 2554; the scroll below, set 1 in row 2, gets 2548 + 7 + 2 = 2557.
    EXPECT_EQ(a.zone, 2548 + 6);
    EXPECT_EQ(a.point_x, 115);
    EXPECT_EQ(a.point_y, 92);
    EXPECT_EQ(a.box_width, 224);
    ASSERT_EQ(tk1_v1_f0115_alcove_item_material_plan_pc34(&a, 7, 0, 3, 1, 2), 1);  // scroll, set 1
    EXPECT_EQ(a.zone, 2548 + 7 + 2);
    // The scroll owns one picture, so the alcove does not move it on by one as it moves the chest
    // from 498 to 499.
    EXPECT_EQ(a.graphic, 500);
    EXPECT_EQ(tk1_v1_f0115_alcove_item_material_plan_pc34(&a, 9, 0, 1, 0, 1), 0);  // not side 2
    EXPECT_EQ(tk1_v1_f0115_alcove_item_material_plan_pc34(&a, 9, 0, 1, -1, 2), 0);  // D1L
    // The refusal also wipes the 2557 left by the scroll.
    EXPECT_EQ(a.zone, 0);
}

TEST(ItemAlcovePlan, FloorObjectReceiptNeedsTheExpectedPicture) {
    Tk1V1FloorObjectMaterialReceipt r;
    // The receipt works out for itself which picture the zone calls for and compares it with the
    // one handed in. Zone 2550 is an alcove zone, so the chest must come as 499 there and as 498
    // in zone 5.
    EXPECT_EQ(tk1_v1_f0115_floor_object_material_receipt_pc34(9, 0, 2550, 0, 10, 1, 499, 8, 8, &r),
              1);
    EXPECT_EQ(r.zone, 2550);
    EXPECT_EQ(tk1_v1_f0115_floor_object_material_receipt_pc34(9, 0, 2550, 0, 10, 1, 498, 8, 8, &r),
              0);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(tk1_v1_f0115_floor_object_material_receipt_pc34(9, 0, 5, 0, 10, 1, 498, 8, 8, &r), 1);
    // A negative zone is replaced by 2500 and still accepted, with the cell kept beside it.
    EXPECT_EQ(tk1_v1_f0115_floor_object_material_receipt_pc34(7, 0, -3, 2, 10, 1, 500, 8, 8, &r), 1);
    EXPECT_EQ(r.zone, 2500);
    EXPECT_EQ(r.cell, 2);
    // Each refusal changes one argument of the accepted call: transparent colour 9 instead of 10,
    // a cleared flag, a zero width.
    EXPECT_EQ(tk1_v1_f0115_floor_object_material_receipt_pc34(7, 0, -3, 2, 9, 1, 500, 8, 8, &r), 0);
    EXPECT_EQ(tk1_v1_f0115_floor_object_material_receipt_pc34(7, 0, -3, 2, 10, 0, 500, 8, 8, &r), 0);
    EXPECT_EQ(tk1_v1_f0115_floor_object_material_receipt_pc34(7, 0, -3, 2, 10, 1, 500, 0, 8, &r), 0);
}

TEST(SideThingPasses, LanesOrdersAndRuntimeReceipt) {
    const Tk1V1D1ThingLane *d1l =
        tk1_v1_viewport_d1l_d1r_f0115_thing_pass_lane_for_view_square_pc34(4);
    ASSERT_NE(d1l, nullptr);
    EXPECT_STREQ(d1l->name, "D1L");
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_lane_for_view_square_pc34(3), nullptr);
    // Passes count from 0, so index 1 is the second pass.
    const Tk1V1D1ThingPass *p2 = tk1_v1_viewport_d1l_d1r_f0115_thing_pass_route_pc34(d1l, 1);
    ASSERT_NE(p2, nullptr);
    // An order packs cells as nibbles, lowest first, each holding the cell plus one. A low nibble
    // of 8 or 9 is a door pass mark instead, so 0x39 is the second door pass with the single cell
    // 2.
    EXPECT_EQ(p2->cell_order, 0x39);
    // For this lane 0x32 is a known order, first cell 1 and then cell 2. The order 0x41 is well
    // formed but is not one of the lane's, and 0 names no cell.
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_validate_order_pc34(d1l, 0x32), 1);
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_validate_order_pc34(d1l, 0x41), 0);
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_validate_order_pc34(d1l, 0), 0);
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_door_pass_from_order_pc34(0x28), 1);
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_door_pass_from_order_pc34(0x49), 2);
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_door_pass_from_order_pc34(0x32), 0);
    // Stripping shifts a marked order right by one nibble, 0x39 to 3, and leaves an unmarked one
    // whole. Without that test 0x32 would lose its first cell.
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_strip_door_order_pc34(0x39), 3);
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_strip_door_order_pc34(0x32), 0x32);
    for (int32_t e : {1, 2, 5, 16, 17})
        EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_accepts_element_pc34(e), 1);
    for (int32_t e : {0, 3, 4, 6})
        EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_rejects_element_pc34(e), 1);

    const Tk1V1ThingSlotRecord rec{3};
    // The slot is the record's first slot plus the cell, 3 + 2 = 5. Cells run from 0 to 3, so 4
    // gives -1 and not the slot of some other square.
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_first_thing_slot_pc34(&rec, 2), 5);
    EXPECT_EQ(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_first_thing_slot_pc34(&rec, 4), -1);
    Tk1V1D1ThingReceipt r;
    // A return of 1 means that the receipt was filled, not that the thing is drawn; placed tells
    // that. The last two digits of the zone sum here are the cell's 2.
    ASSERT_EQ(tk1_v1_viewport_d1l_d1r_f0115_runtime_thing_receipt_pc34(&rec, 5, 2, 2, 0, &r), 1);
    EXPECT_EQ(r.placed, 1);
    EXPECT_EQ(r.zone, 35268 + 12 + 2);
    // Type 14 is a projectile. With the flag at 0 it is recognised but gets no zone; with the flag
    // at 1 it takes its own range from 2900, not the one from 35268.
    ASSERT_EQ(tk1_v1_viewport_d1l_d1r_f0115_runtime_thing_receipt_pc34(&rec, 14, 2, 2, 0, &r), 1);
    EXPECT_EQ(r.is_projectile, 1);
    EXPECT_EQ(r.placed, 0);
    EXPECT_EQ(r.zone, -1);
    ASSERT_EQ(tk1_v1_viewport_d1l_d1r_f0115_runtime_thing_receipt_pc34(&rec, 14, 2, 2, 1, &r), 1);
    EXPECT_EQ(r.zone, 2900 + 12 + 2);
    ASSERT_EQ(tk1_v1_viewport_d1l_d1r_f0115_runtime_thing_receipt_pc34(&rec, 5, 1, 2, 1, &r), 1);
    EXPECT_EQ(r.placed, 0);  // the cell is not the view cell
    EXPECT_EQ(r.source_slot, -1);
    EXPECT_NE(tk1_v1_viewport_d1l_d1r_f0115_thing_pass_hash_pc34(), 0u);
}

TEST(DoorFrontPairs, CellsComposeAndRowExpansion) {
    // Decoding drops a door mark first: 0x28 becomes 2, and 2 - 1 is cell 1. In 0x32 step 1 reads
    // the 3 and gives cell 2, step 2 reads an empty nibble, and step 4 is past the four nibbles.
    EXPECT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_decode_cell_pc34(0x28, 0), 1);
    EXPECT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_decode_cell_pc34(0x32, 1), 2);
    EXPECT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_decode_cell_pc34(0x32, 2), -1);
    EXPECT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_decode_cell_pc34(0x32, 4), -1);

    const Tk1V1DoorFrontPairSpec *right =
        tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_for_side_pc34(2);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_for_side_pc34(0), nullptr);
    // Colour 10 is transparent, so layers 1 and 3 let the earlier colour through: 3, still 3, then
    // 7, still 7. The order of the layers therefore decides the result.
    const int32_t layers[4] = {3, 10, 7, 10};
    Tk1V1DoorFrontPixel px;
    ASSERT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_compose_pixel_pc34(right, 208, 25, 1,
                                                                                  layers, &px),
              1);
    EXPECT_EQ(px.outside, 0);
    EXPECT_EQ(px.result, 7);
    EXPECT_EQ(px.intermediate[1], 3);
    EXPECT_EQ(px.layer_transparent[3], 1);
    // The right pair starts at x 208, so 207 is one column outside. The call still succeeds and
    // returns the background colour 1 that was passed in.
    ASSERT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_compose_pixel_pc34(right, 207, 25, 1,
                                                                                  layers, &px),
              1);
    EXPECT_EQ(px.outside, 1);
    EXPECT_EQ(px.result, 1);

    Tk1V1DoorFrontMaterialPlan plan;
    ASSERT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_material_plan_pc34(right, &plan), 1);
    EXPECT_EQ(plan.width, 16);
    EXPECT_EQ(plan.height, 49);
    EXPECT_EQ(plan.packed_row_size, 8);
    EXPECT_EQ(plan.door_zone, 3710);
    // Two pixels share a byte with the left one in the high nibble: 0x12 gives 1 and 2, and the
    // final 0xF0 leaves 0 in column 15. Sixteen pixels need 8 bytes, so a source of 7 or a target
    // of 15 is refused.
    const uint8_t packed[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    uint8_t row[16];
    ASSERT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_materialize_row_pc34(&plan, packed, 8,
                                                                                   row, 16),
              1);
    EXPECT_EQ(row[0], 1);
    EXPECT_EQ(row[1], 2);
    EXPECT_EQ(row[15], 0);
    EXPECT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_materialize_row_pc34(&plan, packed, 7,
                                                                                   row, 16),
              0);
    EXPECT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_materialize_row_pc34(&plan, packed, 8,
                                                                                   row, 15),
              0);
    // An odd pixel count reads the last byte's high nibble only.
    uint8_t three[3];
    ASSERT_EQ(tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_expand_4bpp_row_pc34(packed, 2, 3,
                                                                                   three, 3),
              1);
    EXPECT_EQ(three[2], 3);
}

TEST(SquareClasses, ElementsDoorsAndFakeWalls) {
    struct Case {
        uint8_t square;
        int32_t element, wall, open, floor_path;
    };
    // The element is the top three bits: 0x85 >> 5 = 4, a door whose state is in the low bits.
    // Element 6 is a fake wall and is replaced by corridor or wall according to bit 0x04. Element
    // 3 shows that being open does not imply a floor ornament path.
    const Case cases[] = {
        {0x00, 0, 1, 0, 0}, {0x20, 1, 0, 1, 1}, {0x40, 2, 0, 1, 1}, {0x60, 3, 0, 1, 0},
        {0x85, 4, 0, 1, 0},  // door in state 5 (destroyed): open
        {0x83, 4, 0, 0, 0},  // door in state 3: closed
        {0x80, 4, 0, 1, 0}, {0xA0, 5, 0, 1, 1},
        {0xC4, 1, 0, 1, 1},  // open fake wall is corridor
        {0xC0, 0, 1, 0, 0},  // closed fake wall is wall
    };
    for (const Case &c : cases) {
        // The cast prints a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << "square " << (int)c.square);
        EXPECT_EQ(TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(c.square), c.element);
        EXPECT_EQ(TK1_V1_Viewport_SquareIsWallLikePc34Compat(c.square), c.wall);
        EXPECT_EQ(TK1_V1_Viewport_SquareIsOpenPc34Compat(c.square), c.open);
        EXPECT_EQ(TK1_V1_Viewport_SquareHasFloorOrnamentPathPc34Compat(c.square), c.floor_path);
    }
}

TEST(WallOrnaments, F0107ResolutionAndAlcoveTest) {
    struct Case {
        int32_t wall, set, zone, bitmap, flip, scale, palette;
    };
    // The zone is 1004 plus 15 for each coordinate set plus the view wall: wall 8 in set 1 gives
    // 1004 + 15 + 8 = 1027. Walls 4 and 14 take the bitmap after the base 300, and walls 3 and 8
    // flip it.
    const Case cases[] = {
        {8, 1, 1027, 300, 1, 21, 2}, {0, 0, 1004, 300, 0, 14, 3}, {4, 0, 1008, 301, 0, 14, 3},
        {3, 2, 1037, 300, 1, 14, 3}, {7, 0, 1011, 300, 0, 21, 2}, {14, 0, 1018, 301, 0, 21, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "view wall " << c.wall);
        const Tk1V1WallOrnamentInput in{4, c.wall, c.set, 300, 77};
        Tk1V1WallOrnamentResolution r;
        ASSERT_EQ(tk1_v1_viewport_wall_ornament_resolve_f0107_pc34(&in, &r), 1);
        EXPECT_EQ(r.drawn, 1);
        // Ordinals count from 1 because 0 means no ornament, so ordinal 4 is index 3.
        EXPECT_EQ(r.ornament_index, 3);
        EXPECT_EQ(r.zone, c.zone);
        EXPECT_EQ(r.bitmap, c.bitmap);
        EXPECT_EQ(r.flip, c.flip);
        EXPECT_EQ(r.scale, c.scale);
        EXPECT_EQ(r.palette, c.palette);
        EXPECT_EQ(r.passthrough, 77);
    }
    Tk1V1WallOrnamentResolution r;
    // Ordinal 0 succeeds with nothing drawn before the wall and set are looked at; 99 and -1 would
    // be refused with a real ordinal, as the next two inputs show. View walls end at 14.
    const Tk1V1WallOrnamentInput none{0, 99, -1, 300, 0};
    EXPECT_EQ(tk1_v1_viewport_wall_ornament_resolve_f0107_pc34(&none, &r), 1);
    EXPECT_EQ(r.drawn, 0);
    const Tk1V1WallOrnamentInput bad_wall{1, 15, 0, 300, 0};
    EXPECT_EQ(tk1_v1_viewport_wall_ornament_resolve_f0107_pc34(&bad_wall, &r), 0);
    const Tk1V1WallOrnamentInput bad_set{1, 2, -1, 300, 0};
    EXPECT_EQ(tk1_v1_viewport_wall_ornament_resolve_f0107_pc34(&bad_set, &r), 0);

    const int32_t alcoves[3] = {4, 9, 0};
    EXPECT_EQ(F0149_DUNGEON_IsWallOrnamentAnAlcove(alcoves, 3, 9), 1);
    EXPECT_EQ(F0149_DUNGEON_IsWallOrnamentAnAlcove(alcoves, 3, 0), 1);
    // The 9 is within the first two entries, so this 0 comes from the count of 2 itself being
    // refused and not from a failed search.
    EXPECT_EQ(F0149_DUNGEON_IsWallOrnamentAnAlcove(alcoves, 2, 9), 0);
    EXPECT_EQ(F0149_DUNGEON_IsWallOrnamentAnAlcove(alcoves, 3, 5), 0);
    EXPECT_EQ(F0149_DUNGEON_IsWallOrnamentAnAlcove(alcoves, 3, -1), 0);
    EXPECT_EQ(TK1_V1_Dungeon_IsDefaultWallOrnamentAnAlcoveF0149Pc34Compat(3), 1);
    EXPECT_EQ(TK1_V1_Dungeon_IsDefaultWallOrnamentAnAlcoveF0149Pc34Compat(0), 0);
}

// Records what the bitmap draw asked of its operations.
struct Recorder {
    // Stays -1 when the draw gives up before it resolves the zone.
    int32_t zone_seen = -1;
    // Starting values that the expected shifts do not produce, so a skipped blit can be told from
    // a shift of 0.
    int32_t offset_x = -99, offset_y = -99, flip = -1, blits = 0;
    int32_t source_width = 0, destination_width = 0;
    // The zone is noted before the refusal of zone 9, so the test can see that the draw did ask.
    // Other zones get the rectangle x 10, y 20, width 8, height 6.
    static int resolve(void *c, int32_t zone, int32_t rect[4], int32_t *, int32_t *) {
        auto *r = static_cast<Recorder *>(c);
        r->zone_seen = zone;
        if (zone == 9) return 0;
        rect[0] = 10;
        rect[1] = 20;
        rect[2] = 8;
        rect[3] = 6;
        return 1;
    }
    // The bitmaps here are two bytes long, width and then height; no pixels exist, and the blit
    // must not read them.
    static int32_t width(void *, const uint8_t *b) { return b[0]; }
    static int32_t height(void *, const uint8_t *b) { return b[1]; }
    static void blit(void *c, const uint8_t *, uint8_t *, const int32_t *, int32_t ox, int32_t oy,
                     int32_t sw, int32_t dw, int32_t flip, int32_t) {
        auto *r = static_cast<Recorder *>(c);
        r->offset_x = ox;
        r->offset_y = oy;
        r->source_width = sw;
        r->destination_width = dw;
        r->flip = flip;
        ++r->blits;
    }
};

TEST(F0791BitmapDraw, ZoneShiftsFlipsAndRefusals) {
    struct Case {
        uint32_t zone;
        int32_t flip, zone_seen, offset_x, offset_y, drawn;
    };
    // Source 20x10: a flipped offset mirrors within the spare width.
    const Case cases[] = {
        {0x4003, 0, 3, 2, 1, 1},
        {3, 0, 3, 0, 0, 1},
        {0x4003, 1, 3, 20 - 8 - 2, 1, 1},
        {0x4003, 2, 3, 2, 10 - 6 - 1, 1},
        {9, 0, 9, -99, -99, 0},
        {0xFFFFFFFFu, 0, -1, -99, -99, 0},
    };
    // Bit 0x4000 switches the shifts 2 and 1 on and is removed before the zone is resolved; plain
    // zone 3 ignores them. Flip 1 mirrors x to 20 - 8 - 2 = 10, flip 2 mirrors y to 10 - 6 - 1 =
    // 3. Zone 0xFFFFFFFF is turned away before resolving.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << " flip " << c.flip);
        // A fresh recorder per case keeps the starting values meaningful.
        Recorder rec;
        const Tk1V1F0791Ops ops{&rec, Recorder::resolve, Recorder::width, Recorder::height,
                                Recorder::blit};
        const uint8_t source[2] = {20, 10};
        uint8_t destination[2] = {224, 136};
        EXPECT_EQ(corvex_f0791_dungeonview_draw_bitmap_xx_pc34_compat(&ops, source, destination,
                                                                      c.zone, c.flip, 10, 2, 1),
                  c.drawn);
        EXPECT_EQ(rec.zone_seen, c.zone_seen);
        EXPECT_EQ(rec.offset_x, c.offset_x);
        EXPECT_EQ(rec.offset_y, c.offset_y);
        if (c.drawn) {
            EXPECT_EQ(rec.source_width, 20);
            EXPECT_EQ(rec.destination_width, 224);
        }
    }
    // Shifts that leave no spare width mirror to 0.
    Recorder rec;
    const Tk1V1F0791Ops ops{&rec, Recorder::resolve, Recorder::width, Recorder::height,
                            Recorder::blit};
    const uint8_t source[2] = {20, 10};
    uint8_t destination[2] = {224, 136};
    ASSERT_EQ(corvex_f0791_dungeonview_draw_bitmap_xx_pc34_compat(&ops, source, destination,
                                                                  0x4003, 1, 10, 12, 0),
              1);
    // Here 20 - 8 - 12 leaves exactly 0, the edge where a larger shift would point before the
    // source.
    EXPECT_EQ(rec.offset_x, 0);
}

}  // namespace
