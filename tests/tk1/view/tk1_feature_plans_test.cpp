/*
 * Checks the plans that tell the dungeon view which picture to draw, from which source position
 * and to which place, for doors, ornaments, pits, stairs, mirrors and fields. A plan function
 * picks the piece for a depth and lateral position, later functions cut it to the door state or
 * the visible panel, and the receipt functions match the pieces against loaded pictures. Most
 * expectations are literal numbers, while some are read back from the coordinate tables. The
 * alcove list is the one piece of module state used here, and its test clears it at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk1/view/tk1_coord_tables.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

void expect_piece(const Tk1V1BlitPiece &p, int g, int sx, int sy, int dx, int dy, int w, int h) {
    EXPECT_EQ(p.graphic, g);
    EXPECT_EQ(p.src_x, sx);
    EXPECT_EQ(p.src_y, sy);
    EXPECT_EQ(p.dst_x, dx);
    EXPECT_EQ(p.dst_y, dy);
    EXPECT_EQ(p.width, w);
    EXPECT_EQ(p.height, h);
}

TEST(FeaturePlans, CentreDoorPlansAndOpeningRows) {
    Tk1V1CenterDoorPlan plan{};
    // Centre door depths count from 0 for D1 to 2 for D3, so 3 is out of range. The side door
    // functions below count from 1 instead.
    ASSERT_EQ(tk1_v1_center_door_render_plan_for_depth_pc34(2, &plan), 1);
    EXPECT_EQ(plan.count, 2);  // D3C has no door top
    EXPECT_EQ(plan.frame[2].width, 0);
    EXPECT_EQ(plan.panel.graphic, 246);
    EXPECT_EQ(tk1_v1_center_door_render_plan_for_depth_pc34(3, &plan), 0);

    // A door sliding up shows rows from the opening table; the nearest one
    // sits one row higher.
    Tk1V1BlitPiece pieces[2];
    ASSERT_EQ(tk1_v1_center_door_panel_blits_for_cell_pc34(0, 2, 1, pieces), 1);
    // The panel slides up, so its lower rows stay visible at the top of the opening: source rows
    // 43 to 87, 45 in all.
    expect_piece(pieces[0], 248, 0, 43, 64, 15, 96, 45);
    ASSERT_EQ(tk1_v1_center_door_panel_blits_for_cell_pc34(1, 2, 1, pieces), 1);
    expect_piece(pieces[0], 247, 0, 29, 80, 24, 64, 32);
    // State 0 is fully open and gives no piece, while state 4 is closed.
    EXPECT_EQ(tk1_v1_center_door_panel_blits_for_cell_pc34(0, 0, 1, pieces), 0);
    ASSERT_EQ(tk1_v1_center_door_panel_blits_for_cell_pc34(0, 4, 1, pieces), 1);
    expect_piece(pieces[0], 248, 0, 0, 64, 16, 96, 86);
    // A door opening sideways gives its two halves from the box table.
    ASSERT_EQ(tk1_v1_center_door_panel_blits_for_cell_pc34(0, 1, 0, pieces), 2);
    EXPECT_EQ(pieces[0].graphic, 248);
    EXPECT_EQ(pieces[0].dst_x, tk1_v1_g0186_get_pc34(4, 0));
    EXPECT_EQ(pieces[1].dst_x, tk1_v1_g0186_get_pc34(7, 0));
    EXPECT_GT(pieces[1].dst_x, pieces[0].dst_x);
}

TEST(FeaturePlans, SideDoorsFallBackToThePlanPanel) {
    Tk1V1SideDoorPlan door{};
    // The arguments are depth, 1 to 3, and lateral position. Depth 0 and lateral 2 at depth 2 have
    // no side door plan.
    ASSERT_EQ(tk1_v1_side_door_render_plan_for_rel_pc34(3, -1, &door), 1);
    EXPECT_EQ(door.frame_count, 2);
    EXPECT_EQ(tk1_v1_side_door_render_plan_for_rel_pc34(0, -1, &door), 0);
    EXPECT_EQ(tk1_v1_side_door_render_plan_for_rel_pc34(2, 2, &door), 0);

    Tk1V1BlitPiece pieces[2];
    ASSERT_EQ(tk1_v1_side_door_render_plan_for_rel_pc34(1, 1, &door), 1);
    ASSERT_EQ(tk1_v1_side_door_panel_blits_for_cell_pc34(&door, 4, 1, pieces), 1);
    EXPECT_EQ(pieces[0].graphic, 248);
    EXPECT_EQ(pieces[0].dst_x, tk1_v1_g0187_get_pc34(0, 0));
    // The table boxes include both edges, hence the + 1.
    EXPECT_EQ(pieces[0].width, tk1_v1_g0187_get_pc34(0, 1) - tk1_v1_g0187_get_pc34(0, 0) + 1);
    EXPECT_EQ(tk1_v1_side_door_panel_blits_for_cell_pc34(&door, 0, 1, pieces), 0);

    // Boxes from the table for a sliding door: entry state.
    ASSERT_EQ(tk1_v1_side_door_render_plan_for_rel_pc34(3, 1, &door), 1);
    ASSERT_EQ(tk1_v1_side_door_panel_blits_for_draw_pc34(&door, 2, 1, pieces), 1);
    // The D3 picture is 41 rows high, so rows 20 to 40 are its lower part.
    expect_piece(pieces[0], 246, 0, 20, 150, 28, 48, 21);
    // Where no box can be had, the draw form falls back to the plan panel,
    // moved as the original moves a far door.
    Tk1V1SideDoorPlan boxless = door;
    // Depth 4 on a copied plan has no box in the table, which forces the fallback without touching
    // the real door.
    boxless.depth = 4;
    EXPECT_EQ(tk1_v1_side_door_panel_blits_for_cell_pc34(&boxless, 2, 1, pieces), 0);
    ASSERT_EQ(tk1_v1_side_door_panel_blits_for_draw_pc34(&boxless, 2, 1, pieces), 1);
    // The plan panel is 38 rows high here: starting at row 17 leaves 21, while the closed door
    // below shows all 38.
    expect_piece(pieces[0], 246, 0, 17, 150, 29, 44, 21);
    boxless.lateral = -2;
    ASSERT_EQ(tk1_v1_side_door_panel_blits_for_draw_pc34(&boxless, 4, 1, pieces), 1);
    expect_piece(pieces[0], 246, 0, 0, 151, 28, 43, 38);

    Tk1V1F0111Composition comp{};
    // An open door, state 0, has nothing to compose, and a panel graphic of -1 is refused as well.
    EXPECT_EQ(tk1_v1_side_door_f0111_composition_pc34(&door, 0, 1, 246, 3, 1, &comp, pieces), 0);
    EXPECT_EQ(tk1_v1_side_door_f0111_composition_pc34(&door, 5, 1, -1, 3, 1, &comp, pieces), 0);
    // State 5 is the destroyed door. It still yields one piece, and the graphic passed in, 249, is
    // used instead of the plan's own 246.
    ASSERT_EQ(tk1_v1_side_door_f0111_composition_pc34(&door, 5, 1, 249, 3, 2, &comp, pieces), 1);
    EXPECT_EQ(comp.destroyed, 1);
    EXPECT_EQ(comp.flip, 2);
    EXPECT_EQ(comp.flip_flag, 1);
    EXPECT_EQ(pieces[0].graphic, 249);
    // The offset turns a source column into a destination column, so it has to agree with the
    // returned piece.
    EXPECT_EQ(comp.offset_x, pieces[0].dst_x - pieces[0].src_x);
}

TEST(FeaturePlans, DoorFlipsAndPanelGraphics) {
    struct Flip {
        int32_t kind, state, mask, result, flag;
    };
    // Kind 3 in state 1 keeps its mask. State 0 or kind 2 gives a valid result of 0, while state
    // 6, kind 4 and mask 4 are out of range and give -1.
    const Flip flips[] = {{3, 1, 2, 2, 1}, {3, 0, 2, 0, 0}, {2, 1, 2, 0, 0},
                          {3, 6, 1, -1, 0}, {4, 1, 1, -1, 0}, {3, 1, 4, -1, 0}};
    for (const Flip &f : flips) {
        // Starting at 9 shows that the flag is written in every row, including the refused ones.
        int32_t flag = 9;
        EXPECT_EQ(tk1_v1_f0111_animated_door_flip_mask_pc34(f.kind, f.state, f.mask, &flag), f.result);
        EXPECT_EQ(flag, f.flag);
    }
    int32_t x = 0, y = 0;
    // Mask 3 mirrors both axes of a 10 by 5 picture: x = 9 - 2 = 7 and y = 4 - 1 = 3. Column 10 is
    // just outside, and mask 4 is not a valid mask.
    ASSERT_EQ(tk1_v1_f0111_composed_source_xy_pc34(10, 5, 2, 1, 3, &x, &y), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(tk1_v1_f0111_composed_source_xy_pc34(10, 5, 10, 1, 0, &x, &y), 0);
    EXPECT_EQ(tk1_v1_f0111_composed_source_xy_pc34(10, 5, 1, 1, 4, &x, &y), 0);

    // Each door set has three pictures, the farthest first: 246 + 3 * set + 2 - depth. Set 1 at
    // depth 2 gives 249, and set 0 at depth 0 gives 248.
    EXPECT_EQ(tk1_v1_door_panel_graphic_for_set_depth_pc34(1, 2), 249);
    EXPECT_EQ(tk1_v1_door_panel_graphic_for_set_depth_pc34(0, 0), 248);
    EXPECT_EQ(tk1_v1_door_panel_graphic_for_set_depth_pc34(-1, 0), -1);
    EXPECT_EQ(tk1_v1_door_panel_graphic_for_set_depth_pc34(0, 3), -1);
    Tk1MapDescriptor maps[2]{};
    maps[1].word_c_bits8_11 = 2;
    maps[1].word_c_bits12_15 = 4;  // no such door set
    // Door type 0 takes its set from bits 8 to 11 and type 1 from bits 12 to 15. Set 2 at depth 1
    // gives 246 + 6 + 1 = 253.
    EXPECT_EQ(tk1_v1_door_panel_graphic_for_current_map_depth_pc34(maps, 2, 1, 0, 1), 253);
    EXPECT_EQ(tk1_v1_door_panel_graphic_for_current_map_depth_pc34(maps, 2, 1, 1, 1), -1);
    // The map index 2 equals the map count, so it is refused before it can select a descriptor.
    EXPECT_EQ(tk1_v1_door_panel_graphic_for_current_map_depth_pc34(maps, 2, 2, 0, 1), -1);
}

TEST(FeaturePlans, DoorOrnamentRowsFollowTheVisiblePanel) {
    Tk1V1DoorOrnamentInfo info{};
    const int32_t list[] = {5, 14};
    // Ordinals start at 1: ordinal 2 is list entry 1, ornament 14, and 441 + 14 = 455. Ordinal 3
    // lies past this list of two.
    ASSERT_EQ(tk1_v1_door_ornament_info_for_ordinal_pc34(2, list, 2, &info), 1);
    EXPECT_EQ(info.graphic, 455);
    EXPECT_EQ(info.coordinate_set, 1);
    ASSERT_EQ(tk1_v1_door_ornament_info_for_ordinal_pc34(1, list, 2, &info), 1);
    EXPECT_EQ(info.coordinate_set, 1);
    EXPECT_EQ(tk1_v1_door_ornament_info_for_ordinal_pc34(3, list, 2, &info), 0);

    // Ornament 0 (set 0) at D1: box 32-63 x 13-31, 19 rows high. A panel
    // showing rows 20-39 draws the box rows 20-31 from source row 7 on.
    const Tk1V1DoorPanelPlacement panel{20, 64, 16, 20};
    Tk1V1DoorOrnamentRenderPlan plan{};
    ASSERT_EQ(tk1_v1_door_ornament_render_plan_pc34(0, 0, &panel, 32, 19, &plan), 1);
    EXPECT_EQ(plan.graphic, 441);
    EXPECT_EQ(plan.src_y, 7);
    EXPECT_EQ(plan.src_rows, 12);
    // Box positions are relative to the panel: 64 + 32 = 96. The first visible box row is also the
    // panel's first row, so dst_y stays 16.
    EXPECT_EQ(plan.dst_x, 96);
    EXPECT_EQ(plan.dst_y, 16);
    EXPECT_EQ(plan.width, 32);
    EXPECT_EQ(plan.height, 12);
    EXPECT_EQ(plan.transparent, 9);
    EXPECT_EQ(plan.has_remap, 0);
    // At D3 the remap comes along; rows below the box draw nothing.
    const Tk1V1DoorPanelPlacement d3{0, 90, 30, 38};
    ASSERT_EQ(tk1_v1_door_ornament_render_plan_pc34(0, 2, &d3, 16, 10, &plan), 1);
    EXPECT_EQ(plan.has_remap, 1);
    EXPECT_EQ(plan.remap[1], 12);
    const Tk1V1DoorPanelPlacement below{18, 90, 30, 20};
    EXPECT_EQ(tk1_v1_door_ornament_render_plan_pc34(0, 2, &below, 16, 10, &plan), 0);
}

TEST(FeaturePlans, FloorOrnamentsPitsAndStairs) {
    EXPECT_EQ(tk1_v1_floor_ornament_graphic_index_pc34(15, 5), 384);
    // Ornaments have six views each from 385 on: 385 + 2 * 6 + 5 = 402. View 6 would run into the
    // next ornament and is refused, while ornament 15 lies outside this numbering.
    EXPECT_EQ(tk1_v1_floor_ornament_graphic_index_pc34(2, 5), 402);
    EXPECT_EQ(tk1_v1_floor_ornament_graphic_index_pc34(2, 6), -1);
    Tk1V1FloorOrnamentPlan fo{};
    // Depth 1, lateral 1 and ornament 2. The right side reuses view 4 mirrored but takes its
    // position from its own table row, 8.
    ASSERT_EQ(tk1_v1_floor_ornament_render_plan_pc34(1, 1, 2, &fo), 1);
    EXPECT_EQ(fo.view, 4);
    EXPECT_EQ(fo.mirrored, 1);
    EXPECT_EQ(fo.graphic, 385 + 12 + 4);
    EXPECT_EQ(fo.x, tk1_v1_g0206_get_pc34(0, 8, 0));
    EXPECT_EQ(tk1_v1_floor_ornament_render_plan_pc34(0, 0, 2, &fo), 0);

    struct Pit {
        int32_t depth, lateral;
        // Bit 3 means the pit is open, and bit 2 selects the invisible picture where one exists.
        uint8_t square;
        int32_t ok, graphic;
    };
    const Pit pits[] = {
        {2, 0, 0x0C, 1, 59},  // invisible piece
        {3, 0, 0x0C, 1, 51},  // no invisible variant at D3
        {2, 0, 0x08, 1, 53},
        {2, 0, 0x04, 0, 0},   // bit 3 clear: no pit drawn
    };
    for (const Pit &p : pits) {
        SCOPED_TRACE(testing::Message() << p.depth << " " << (int)p.square);
        Tk1V1FloorPitPlan plan{};
        ASSERT_EQ(tk1_v1_floor_pit_render_plan_pc34(p.depth, p.lateral, &plan), 1);
        // The receipt is zeroed for each row, so the graphic checked below comes from this call
        // and not from an earlier one.
        Tk1V1PlanMaterialReceipt rec{};
        // With no loaded material the receipt names the piece it wanted.
        EXPECT_EQ(tk1_v1_floor_pit_original_material_receipt_pc34(p.depth, p.lateral, p.square, nullptr,
                                                                  0, &rec),
                  0);
        EXPECT_EQ(rec.pieces[0].graphic, p.graphic);
    }

    Tk1V1StairsPlan st{};
    // D1C has only a front plan: seen from the side, nothing.
    EXPECT_EQ(tk1_v1_stairs_render_plan_for_square_pc34(1, 0, 0x08, 1, &st), 0);
    // Bit 3 of the square and the last argument together decide the view: 0x08 with 0 is seen from
    // the front, while 0x08 with 1, or 0x00 with 0, is seen from the side.
    ASSERT_EQ(tk1_v1_stairs_render_plan_for_square_pc34(1, 0, 0x08, 0, &st), 1);
    EXPECT_EQ(st.up.graphic, 113);
    ASSERT_EQ(tk1_v1_stairs_render_plan_for_square_pc34(1, -1, 0x00, 0, &st), 1);
    EXPECT_EQ(st.side, 1);
    EXPECT_EQ(st.down.graphic, 124);
}

TEST(FeaturePlans, WallOrnamentMaterialAndPlacement) {
    // The coordinate set indexes the g0205 table further down, so it is checked before use.
    ASSERT_LE(tk1_v1_g0194_get_pc34(5), 8);
    Tk1V1WallOrnamentRenderPlan plan{};
    ASSERT_EQ(tk1_v1_wall_ornament_render_plan_pc34(5, 12, 0, &plan), 1);
    // Ornaments have two wall pictures each, the side view before the front view: 269 and 270 for
    // ornament 5. View 11, on the right, is the side picture mirrored.
    EXPECT_EQ(plan.material.graphic, 270);
    EXPECT_EQ(plan.material.mirrored, 0);
    EXPECT_EQ(plan.material.has_remap, 0);
    EXPECT_EQ(plan.material.scale_x, 32);
    ASSERT_EQ(tk1_v1_wall_ornament_render_plan_pc34(5, 11, 0, &plan), 1);
    EXPECT_EQ(plan.material.graphic, 269);
    EXPECT_EQ(plan.material.mirrored, 1);
    const int32_t set = tk1_v1_g0194_get_pc34(5);
    EXPECT_EQ(plan.x, tk1_v1_g0205_get_pc34(set, 11, 0));
    const int32_t full = tk1_v1_g0205_get_pc34(set, 11, 3) - tk1_v1_g0205_get_pc34(set, 11, 2) + 1;
    EXPECT_EQ(plan.height, full);
    // A height limit below the zone height cuts it; one at it does not.
    ASSERT_EQ(tk1_v1_wall_ornament_render_plan_pc34(5, 11, 3, &plan), 1);
    EXPECT_EQ(plan.height, 3);
    ASSERT_EQ(tk1_v1_wall_ornament_render_plan_pc34(5, 11, full, &plan), 1);
    EXPECT_EQ(plan.height, full);

    Tk1V1WallOrnamentMaterial m{};
    ASSERT_EQ(tk1_v1_wall_ornament_native_material_pc34(5, 13, &m), 1);
    EXPECT_EQ(m.scale_x, 30);
    EXPECT_EQ(m.scale_y, 14);
    EXPECT_EQ(m.remap[2], 12);
    ASSERT_EQ(tk1_v1_wall_ornament_native_material_pc34(5, 8, &m), 1);
    EXPECT_EQ(m.remap[1], 12);
    EXPECT_EQ(m.scale_x, 21);
    EXPECT_EQ(tk1_v1_wall_ornament_native_material_pc34(60, 8, &m), 0);
    EXPECT_EQ(tk1_v1_wall_ornament_native_material_pc34(5, 15, &m), 0);
    // A refused call also clears valid, which the successful calls before it had set.
    EXPECT_EQ(m.valid, 0);

    Tk1V1FrontMirrorPlan mirror{};
    ASSERT_EQ(tk1_v1_front_mirror_render_plan_pc34(9, &mirror), 1);
    // Portraits are 32 by 29 and lie eight to a row: portrait 9 is in column 1 and row 1, at 32,
    // 29. Index 24 is refused.
    expect_piece(mirror.portrait, 26, 32, 29, 96, 35, 32, 29);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(tk1_v1_front_mirror_wall_ornament_zone_xywh_pc34(&x, &y, &w, &h), 1);
    EXPECT_EQ(mirror.mirror_x, x);
    EXPECT_EQ(mirror.mirror_height, h);
    EXPECT_EQ(tk1_v1_front_mirror_render_plan_pc34(24, &mirror), 0);
}

TEST(FeaturePlans, ViewNumberingConvertsToTheFrameDrawersViewWalls) {
    // The D1 side walls are views 10 and 11 here and view walls 12 and 13
    // of the frame drawer; its view walls 0 and 1 are the far outer fronts.
    const int32_t expected[15] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1};
    for (int32_t v = 0; v < 15; ++v) EXPECT_EQ(tk1_v1_wall_ornament_view_to_view_wall_pc34(v), expected[v]);
    EXPECT_EQ(tk1_v1_wall_ornament_view_to_view_wall_pc34(-1), -1);
    EXPECT_EQ(tk1_v1_wall_ornament_view_to_view_wall_pc34(15), -1);
    // The converted view wall names the same square in both numberings.
    for (int32_t v = 0; v < 15; ++v) {
        Tk1V1WallOrnamentViewSpec spec{};
        ASSERT_EQ(tk1_v1_wall_ornament_view_spec_pc34(v, &spec), 1);
        const int32_t wall = tk1_v1_wall_ornament_view_to_view_wall_pc34(v);
        if (spec.depth == 1 && spec.lateral != 0) {
            EXPECT_TRUE(wall == 12 || wall == 13);
        }
        if (spec.lateral == -2 || spec.lateral == 2) {
            EXPECT_LE(wall, 1);
        }
    }
}

TEST(FeaturePlans, AlcoveListKeepsTheFirstThree) {
    // The alcove ornaments are read from the table, so the test does not depend on their numbers.
    // Entry 0 of the list, 20, is an ordinary ornament.
    const int32_t a = tk1_v1_g0192_get_pc34(0), b = tk1_v1_g0192_get_pc34(1), c = tk1_v1_g0192_get_pc34(2);
    const int32_t list[] = {20, a, b, c, a};
    EXPECT_EQ(tk1_v1_wall_ornament_wire_current_map_alcove_list_pc34(4, list, 5), 3);
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), 4);
    // Local ordinals start at 1, so ordinal 2 is list entry 1, the first alcove.
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(2), 1);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(4), 1);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(5), 0);  // the fourth is not kept
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(1), 0);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_global_pc34(b), 1);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_global_pc34(20), 0);
    // An empty list leaves nothing wired.
    EXPECT_EQ(tk1_v1_wall_ornament_wire_current_map_alcove_list_pc34(5, list, 0), 0);
    // Wiring an empty list drops the earlier one and does not record map 5 either.
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), -1);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(2), 0);
    // The list outlives the test, so it is cleared here to keep it from reaching tests that run
    // later.
    tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
}

TEST(FeaturePlans, FieldSamplingWrapsAndStaysInsideTheMask) {
    Tk1V1FieldPlan plan{};
    ASSERT_EQ(tk1_v1_field_render_plan_for_relative_pc34(3, 0, &plan), 1);  // D3C, period 63, no mask
    Tk1V1FieldSample s{};
    // Row 40, column 0: block 40 * 5 = 200; phase 40 reads as 8; 208 wraps
    // to 145 and then modulo 63 to 19: u = 304.
    ASSERT_EQ(tk1_v1_field_bitmap_sample_with_phase_pc34(&plan, 0, 40, 0, 40, 32, 64, 0, 0, &s), 1);
    // u = 304 is read along rows of 32 pixels, which gives x = 16 and y = 9.
    EXPECT_EQ(s.x, (16 * 19) % 32);
    EXPECT_EQ(s.y, (16 * 19) / 32);
    EXPECT_EQ(s.has_mask_position, 0);
    // Column 70 lies beyond the plan, and the next call has a field picture of width 0; both give
    // no sample.
    EXPECT_EQ(tk1_v1_field_bitmap_sample_with_phase_pc34(&plan, 0, 0, 70, 0, 32, 64, 0, 0, &s), 0);
    EXPECT_EQ(tk1_v1_field_bitmap_sample_with_phase_pc34(&plan, 0, 0, 0, 0, 0, 64, 0, 0, &s), 0);

    // D3R mirrors mask 1. With a 16 x 1 mask only block 0 lies inside it.
    ASSERT_EQ(tk1_v1_field_render_plan_for_relative_pc34(3, 1, &plan), 1);
    ASSERT_EQ(tk1_v1_field_bitmap_sample_with_phase_pc34(&plan, 0, 0, 3, 0, 32, 64, 16, 1, &s), 1);
    EXPECT_EQ(s.has_mask_position, 1);
    // Mirroring a 16 wide mask turns column 3 into 15 - 3 = 12.
    EXPECT_EQ(s.mask_x, 12);
    EXPECT_EQ(s.mask_y, 0);
    // Column 16 is in block 1, past the end of the mask, so nothing is drawn there.
    EXPECT_EQ(tk1_v1_field_bitmap_sample_with_phase_pc34(&plan, 0, 0, 16, 0, 32, 64, 16, 1, &s), 0);

    // The size matches the 32 by 64 picture and stride of 32 passed below, with one byte per
    // pixel.
    std::vector<uint8_t> field(32 * 64, 5);
    field[0] = 10;  // the plan's transparent colour
    const uint8_t mask_row[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1};
    uint8_t colour = 0;
    // Every column of the plan: a pixel only where the one-row mask has one.
    int drawn = 0;
    for (int32_t c = 0; c < plan.width; ++c)
        for (int32_t r = 0; r < plan.height; ++r)
            drawn += tk1_v1_field_bitmap_pixel_with_phase_pc34(&plan, 0, 0, c, r, field.data(), 32, 64, 32,
                                                               mask_row, 16, 1, 16, &colour);
    EXPECT_EQ(drawn, 14);  // 16 columns of block 0, less the zero (mirrored to 3) and colour 10 at 0
    // A stride of 31 is shorter than the picture width of 32 and is refused.
    EXPECT_EQ(tk1_v1_field_bitmap_pixel_with_phase_pc34(&plan, 0, 0, 1, 0, field.data(), 32, 64, 31,
                                                        mask_row, 16, 1, 16, &colour),
              0);

    Tk1V1FieldAssetBinding bind{};
    ASSERT_EQ(tk1_v1_field_asset_binding_pc34(&plan, &bind), 1);
    EXPECT_EQ(bind.mask_graphic, 71);
    EXPECT_EQ(bind.mask_mirrored, 1);
    EXPECT_EQ(tk1_v1_field_mask_graphic_index_pc34(6), -1);
    // Bit 3 alone is not enough: 0x08 fails, while 0x0C, which also has bit 2, passes.
    EXPECT_EQ(tk1_v1_field_square_is_visible_open_pc34(0x0C), 1);
    EXPECT_EQ(tk1_v1_field_square_is_visible_open_pc34(0x08), 0);
}

// Fingerprints a picture the way the receipts expect it in stored_hash.
uint32_t hash_of(const std::vector<uint8_t> &b) { return gk_fnv1a32(b.data(), b.size()); }

TEST(FeaturePlans, MaterialReceiptsNeedIntactPictures) {
    // D2C invisible pit: graphic 59, 92x12.
    std::vector<uint8_t> px(92 * 12, 3);
    Tk1V1LoadedGraphic item{1, 59, 92, 12, px.data(), px.size(), hash_of(px)};
    Tk1V1PlanMaterialReceipt rec{};
    ASSERT_EQ(tk1_v1_floor_pit_original_material_receipt_pc34(2, 0, 0x0C, &item, 1, &rec), 1);
    EXPECT_EQ(rec.hashes[0], item.stored_hash);
    EXPECT_EQ(rec.palette_hash, 0xC8FFF215u);
    Tk1V1LoadedGraphic bad = item;
    // Flipping one bit of the stored hash leaves the pixels as they were, but the two no longer
    // agree and the picture is refused.
    bad.stored_hash ^= 1;
    EXPECT_EQ(tk1_v1_floor_pit_original_material_receipt_pc34(2, 0, 0x0C, &bad, 1, &rec), 0);
    // Starting again from the good item leaves the wrong width as the only difference.
    bad = item;
    bad.width = 91;
    EXPECT_EQ(tk1_v1_floor_pit_original_material_receipt_pc34(2, 0, 0x0C, &bad, 1, &rec), 0);

    // A centre door needs its frames and panel.
    Tk1V1CenterDoorHostReceipt host{};
    // Three frames and one panel make four pieces, with the panel last. The third argument runs
    // opposite to the one of the panel blit call: here 0 slides the door up and 1 opens it
    // sideways.
    ASSERT_EQ(tk1_v1_center_door_host_material_receipt_pc34(0, 2, 0, -1, &host), 1);
    EXPECT_EQ(host.piece_count, 4);
    EXPECT_EQ(host.pieces[3].src_y, 43);
    ASSERT_EQ(tk1_v1_center_door_host_material_receipt_pc34(0, 1, 1, 300, &host), 1);
    // A sideways door has two panel halves, so there are 3 + 2 = 5 pieces, and the graphic 300
    // passed in replaces the panel's own.
    EXPECT_EQ(host.piece_count, 5);
    EXPECT_EQ(host.pieces[4].graphic, 300);
    EXPECT_EQ(tk1_v1_center_door_host_material_receipt_pc34(3, 1, 1, -1, &host), 0);
    // The refused depth has to clear valid, which the calls before it left set.
    EXPECT_EQ(host.valid, 0);

    std::vector<std::vector<uint8_t>> store;
    std::vector<Tk1V1LoadedGraphic> items;
    // Two pictures serve three pieces, since both D3 frames use graphic 89 and the panel uses 246.
    const int32_t sizes[][3] = {{89, 16, 42}, {246, 48, 41}};
    store.reserve(2);
    for (const auto &s : sizes) {
        store.emplace_back((size_t)s[2] * ((s[1] + 7) / 8), 1);
        // Each item holds a raw pointer into store, so store has to outlive the receipt calls and
        // its pictures must not be resized.
        items.push_back({1, s[0], s[1], s[2], store.back().data(), store.back().size(), hash_of(store.back())});
    }
    EXPECT_EQ(tk1_v1_center_door_original_material_receipt_pc34(2, items.data(), 2, &rec), 1);
    EXPECT_EQ(rec.piece_count, 3);
    // With only the first item offered the panel is missing, and one missing piece refuses the
    // whole door.
    EXPECT_EQ(tk1_v1_center_door_original_material_receipt_pc34(2, items.data(), 1, &rec), 0);
}

}  // namespace
