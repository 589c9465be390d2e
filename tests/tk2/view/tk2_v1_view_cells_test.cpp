// Title C's view cells and 5 x 5 grid: rotation by facing (checked against
// the corner rule the object plans use), display orders, the cell and
// sprite projection of a map square, stretched sizes, and the static
// object's source plan with its rect14 refinement.
#include <gtest/gtest.h>

#include <cstdint>

#include "tk2/view/tk2_v1_view_cells.h"

namespace {

// Positions run row by row from the far left, 5 * row + column, with row 4 nearest the viewer. A
// quarter turn moves the corners round and leaves the centre, 12, where it is.
TEST(Tk2ViewCells, GridRotationAndCorners) {
    // Position 0 is the square's north-west corner: seen facing east it is
    // near left (20), facing south near right (24), facing west far right (4).
    const int rotated[4] = {0, 20, 24, 4};
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(tk2_v1_viewport_rotate_5x5_pos(0, d), rotated[d]) << d;
        EXPECT_EQ(tk2_v1_viewport_rotate_5x5_pos(12, d), 12) << d;
    }
    // The grid has positions 0 to 24; a number on either side of that range gives -1.
    EXPECT_EQ(tk2_v1_viewport_rotate_5x5_pos(25, 0), -1);
    EXPECT_EQ(tk2_v1_viewport_rotate_5x5_pos(-1, 0), -1);
    // Rotating a stored corner lands where the relative corner lies, and
    // the rect14 placement's four rect numbers are the same rotation.
    const int corners[4] = {6, 8, 18, 16};
    Tk2Rect14Entry entry{};
    for (int sub = 0; sub < 4; ++sub) {
        for (int d = 0; d < 4; ++d) {
            // For sub 0 and d 1, (0 - 1) & 3 is 3, which gives 16: the mask brings a negative
            // difference back into the table.
            EXPECT_EQ(tk2_v1_viewport_object_5x5_pos(sub, d), corners[(sub - d) & 3])
                << sub << " " << d;
            // The visibility bit is 1 shifted by the position, so position 6 gives 0x40.
            EXPECT_EQ(tk2_v1_viewport_static_object_visibility_bit(sub, d),
                      1u << corners[(sub - d) & 3]);
        }
    }
    for (int p = 0; p < 25; ++p) {
        entry.position = (uint8_t)p;
        Tk2Rect14Placement placement{};
        // Rect numbers start at 5000 with 25 to a cell, so cell 2 begins at 5050 and the rotated
        // position is added to that.
        ASSERT_EQ(tk2_v1_viewport_interface_rect14_placement(&entry, 2, 10, &placement), 1);
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(placement.rect_number[d], 5050 + tk2_v1_viewport_rotate_5x5_pos(p, d))
                << p << " " << d;
        }
    }
    EXPECT_EQ(tk2_v1_viewport_object_5x5_pos(-1, 0), -1);
    // Failure is 0 here rather than -1, because the result is a mask and -1 would read as having
    // every bit set.
    EXPECT_EQ(tk2_v1_viewport_static_object_visibility_bit(0, -1), 0u);
    // 255 is accepted and means the centre, whereas 25, just past the grid, is refused two lines
    // further down.
    EXPECT_EQ(tk2_v1_viewport_creature_occupancy_5x5(255, 0, 3), 12);
    EXPECT_EQ(tk2_v1_viewport_creature_occupancy_5x5(0, 1, 2), 20);
    EXPECT_EQ(tk2_v1_viewport_creature_occupancy_5x5(25, 1, 2), -1);
    EXPECT_EQ(tk2_v1_viewport_creature_occupancy_5x5(0, -1, 2), -1);
    // Cell 1 and position 6 give 5000 + 25 + 6. Cell 4 is refused, as it is by the rect14
    // placement.
    EXPECT_EQ(tk2_v1_viewport_creature_blit_rect_id(1, 6, 0), 5031);
    EXPECT_EQ(tk2_v1_viewport_creature_blit_rect_id(4, 6, 0), -1);
    // This is the way back from a position to its corner number: the four corners give 0 to 3, the
    // centre gives 4 and other positions give -1.
    const int dirs[][2] = {{6, 0}, {8, 1}, {18, 2}, {16, 3}, {12, 4}, {7, -1}, {-1, -1}};
    for (const auto &d : dirs) EXPECT_EQ(tk2_v1_viewport_dir_from_5x5_pos(d[0]), d[1]) << d[0];
    int x = -1, y = -1;
    ASSERT_EQ(tk2_v1_viewport_occupancy_grid_coords(9, 7, &x, &y), 1);
    EXPECT_TRUE(x == 2 && y == 11);
    EXPECT_EQ(tk2_v1_viewport_occupancy_grid_coords(16, 7, &x, &y), 0);
}

TEST(Tk2ViewCells, DisplayOrders) {
    uint8_t order[25];
    // The return value is the number of positions that belong to the cell's order: 15 for cell 0,
    // the whole grid for cell 9, none for cell 16.
    EXPECT_EQ(tk2_v1_viewport_static_object_display_order(0, order), 15);
    EXPECT_EQ(order[1], 4);
    EXPECT_EQ(tk2_v1_viewport_static_object_display_order(9, order), 25);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(tk2_v1_viewport_static_object_display_order(16, order), 0);
    // The index is the inverse of the order: it tells at which step a position has its turn.
    EXPECT_EQ(tk2_v1_viewport_static_object_display_index(5, 4), 0);
    EXPECT_EQ(tk2_v1_viewport_static_object_display_index(0, 22), -1);  // past cell 0's 15
    EXPECT_EQ(tk2_v1_viewport_static_object_display_index(3, 22), 24);
    uint8_t drawn[25];
    // The set bits come out in the cell's display order and not by bit number, so 4 is drawn
    // before 0.
    ASSERT_EQ(
        tk2_v1_viewport_static_object_draw_positions(2, (1u << 0) | (1u << 4) | (1u << 12), drawn),
        3);
    EXPECT_TRUE(drawn[0] == 4 && drawn[1] == 0 && drawn[2] == 12);
}

TEST(Tk2ViewCells, MapSquaresToCellsAndSprites) {
    // The party stands at (5, 5). Facing east, (8, 7) is three ahead and two right, just as (7, 2)
    // is when facing north, so both give cell 15 and pass 6. Passes grow toward the party: 4 in
    // the fifth row, 17 one ahead, 18 beside.
    struct Case {
        const char *name;
        int x, y, facing, ok, cell, pass;
    } cases[] = {
        {"the party's own square", 5, 5, 0, 0, -1, -1},
        {"one ahead", 5, 4, 0, 1, 3, 17},
        {"three ahead, two right", 7, 2, 0, 1, 15, 6},
        {"facing east, three ahead, two right", 8, 7, 1, 1, 15, 6},
        {"fifth row centre", 5, 1, 0, 1, 16, 4},
        {"fifth row, three right", 8, 1, 0, 0, -1, -1},
        {"behind", 5, 6, 0, 0, -1, -1},
        {"beside", 4, 5, 0, 1, 1, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither 99 is an expected result, so a refusal has to write -1 to both outputs.
        int cell = 99, pass = 99;
        EXPECT_EQ(
            tk2_v1_viewport_static_object_cell_for_map(c.x, c.y, c.facing, 5, 5, &cell, &pass),
            c.ok);
        EXPECT_EQ(cell, c.cell);
        EXPECT_EQ(pass, c.pass);
    }
    EXPECT_EQ(tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(0), -1);
    EXPECT_EQ(tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(19), 0);
    Tk2SpriteProjection s{};
    ASSERT_EQ(tk2_v1_viewport_project_map_to_sprite(7, 2, 0, 5, 5, &s), 1);
    // Three squares ahead is depth 2: the depth counts from the square in front of the party.
    EXPECT_TRUE(s.ok == 1 && s.depth == 2 && s.x == 172 && s.y == 72);
    EXPECT_EQ(tk2_v1_viewport_project_map_to_sprite(8, 2, 0, 5, 5, &s), 0);
    // The earlier success left ok at 1, so a refusal has to clear it.
    EXPECT_EQ(s.ok, 0);
    EXPECT_EQ(tk2_v1_viewport_project_map_to_sprite(5, 5, 0, 5, 5, &s), 0);
    const int classes[][2] = {{0, 1},  {7, 1},  {1, 0},  {4, 2}, {2, -1},
                              {3, -1}, {5, -1}, {6, -1}, {8, -1}};
    for (const auto &c : classes)
        EXPECT_EQ(tk2_v1_viewport_g1_tile_class_to_square_type(c[0]), c[1]) << c[0];
}

TEST(Tk2ViewCells, StretchedSizesAndSlotPlacements) {
    EXPECT_EQ(tk2_v1_viewport_calc_stretched_size(100, 64), 100);
    // The product is rounded by half the scale, 43 / 2 = 21, before the shift, which gives 451 >>
    // 6 = 7.
    EXPECT_EQ(tk2_v1_viewport_calc_stretched_size(10, 43), (430 + 21) >> 6);
    // 600 x 64 overflows the original's signed 16-bit product.
    EXPECT_EQ(tk2_v1_viewport_calc_stretched_size(600, 64), (-27136 + 32) >> 6);
    // 38400 wraps to -27136, and the shift then gives -424, so a caller can be handed a negative
    // size.
    EXPECT_LT(tk2_v1_viewport_calc_stretched_size(600, 64), 0);
    const Tk2SlotPlacement base{1, 2, 10, 20};
    Tk2SlotPlacement out{};
    // Slot 2 moves the item by 12 across and 8 down from the base; depth is carried over.
    ASSERT_EQ(tk2_v1_viewport_possession_slot_placement(&base, 2, &out), 1);
    EXPECT_TRUE(out.valid == 1 && out.depth == 2 && out.x == 22 && out.y == 28);
    // A negative slot is treated as no shift at all, not as a refusal.
    ASSERT_EQ(tk2_v1_viewport_possession_slot_placement(&base, -3, &out), 1);
    EXPECT_TRUE(out.x == 10 && out.y == 20);
    const Tk2SlotPlacement invalid{0, 2, 10, 20};
    EXPECT_EQ(tk2_v1_viewport_possession_slot_placement(&invalid, 1, &out), 0);
    EXPECT_EQ(out.x, 0);
}

TEST(Tk2ViewCells, StaticObjectPlanAndRect14) {
    Tk2StaticObjectSourcePlan plan{};
    // An open chest in cell 5 (right of the party's front square).
    ASSERT_EQ(tk2_v1_viewport_static_object_source_plan(5, 16, 20, 1, 1, 3, 1, 0x1234, 0xFF, &plan),
              1);
    EXPECT_EQ(plan.position, 6);
    // Cell 5 starts at 5 * 25 = 125 within the rects from 5000, and the top bit is set on the
    // number.
    EXPECT_EQ(plan.rect_number, 0x8000 + 5000 + 125 + 6);
    EXPECT_EQ(plan.distance, 1);
    EXPECT_EQ(plan.stretch, 64);
    EXPECT_EQ(plan.open_image, 4);
    EXPECT_EQ(plan.mirror, 1);
    EXPECT_TRUE(plan.slot_dx == 3 && plan.slot_dy == 0 && plan.slot_number == 3 &&
                plan.slot_value == 0x1234);
    struct Refusal {
        const char *name;
        int cell, pass, category, slot;
    } refusals[] = {
        {"pass of another cell", 5, 15, 20, 3},
        {"category 15", 5, 16, 15, 3},
        {"slot 16", 5, 16, 20, 16},
        {"the party's square", 0, 20, 20, 3},
    };
    for (const Refusal &r : refusals) {
        Tk2StaticObjectSourcePlan refused{};
        // The mark of 77 shows that a refused call clears the plan instead of leaving old values
        // in it.
        refused.cell = 77;
        EXPECT_EQ(tk2_v1_viewport_static_object_source_plan(r.cell, r.pass, r.category, 0, 0,
                                                            r.slot, 0, 0, 0, &refused),
                  0)
            << r.name;
        EXPECT_EQ(refused.cell, 0) << r.name;
    }
    // A far-row position (row 3) takes the second stretch of its distance;
    // a closed object and another category have no open image or mirror.
    ASSERT_EQ(tk2_v1_viewport_static_object_source_plan(3, 17, 16, 2, 1, 0, 0, 0, 0, &plan), 1);
    EXPECT_EQ(plan.position, 18);
    EXPECT_EQ(plan.stretch, 52);
    EXPECT_TRUE(plan.open_image == 0 && plan.mirror == 0);

    Tk2Rect14Entry table[2] = {};
    table[0].position = 8;
    table[1].position = 18;
    table[1].offset = -3;
    // The values differ by direction, so the image and scale in the result tell which direction
    // was read.
    for (int d = 0; d < 4; ++d) {
        table[1].image[d] = (uint8_t)(10 + d);
        table[1].scale[d] = (uint8_t)(40 + d);
        table[1].mirror[d] = (uint8_t)(d == 2 ? 3 : 0);
    }
    // Position 18 matches the second entry and direction 2 is read from it. Of its mirror value 3
    // only the low bit goes into the plan.
    ASSERT_EQ(
        tk2_v1_viewport_enrich_static_object_source_plan_with_rect14(table, 2, 1, 0, 2, &plan), 1);
    EXPECT_TRUE(plan.placement_present == 1 && plan.image == 12 && plan.scale == 42 &&
                plan.offset == -3 && plan.mirror_bit == 1);
    EXPECT_NE(plan.placement_hash, 0u);
    EXPECT_NE(plan.placement_check, 0u);
    const uint32_t check = plan.placement_check;
    // Changing the fourth argument from 0 to 1 reads direction 1 instead of 2, hence image 11 and
    // another check value.
    ASSERT_EQ(
        tk2_v1_viewport_enrich_static_object_source_plan_with_rect14(table, 2, 1, 1, 2, &plan), 1);
    EXPECT_EQ(plan.image, 11);
    EXPECT_NE(plan.placement_check, check);
    EXPECT_EQ(
        tk2_v1_viewport_enrich_static_object_source_plan_with_rect14(table, 2, 0, 0, 2, &plan), 0);
    // Cell 5 is past the cells the table refines, whatever it holds.
    Tk2StaticObjectSourcePlan far{};
    ASSERT_EQ(tk2_v1_viewport_static_object_source_plan(5, 16, 16, 2, 0, 0, 0, 0, 0, &far), 1);
    // The table does hold position 18, so the refusal that follows comes from the cell and not
    // from a missing entry.
    EXPECT_EQ(far.position, 18);
    EXPECT_EQ(tk2_v1_viewport_enrich_static_object_source_plan_with_rect14(table, 2, 1, 0, 2, &far),
              0);
    EXPECT_EQ(far.placement_present, 0);

    Tk2Rect14Placement placement{};
    EXPECT_EQ(tk2_v1_viewport_interface_rect14_placement(&table[1], 4, 10, &placement), 0);
    EXPECT_EQ(tk2_v1_viewport_interface_rect14_placement(&table[1], 1, 0, &placement), 0);
    ASSERT_EQ(tk2_v1_viewport_interface_rect14_placement(&table[1], 1, 100, &placement), 1);
    // 4250 >> 6 is 66. Here the rounding term is half of the 100, not half of the entry's scale.
    EXPECT_EQ(placement.size[2], (100 * 42 + 50) >> 6);
    // The placement keeps the whole mirror value, where the source plan kept one bit.
    EXPECT_EQ(placement.mirror[2], 3);
}

}  // namespace
