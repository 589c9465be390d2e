// The far squares' drawing tables: keyed lookups, zone rules, the door panel
// zones and the pixel blitters.
#include <gtest/gtest.h>

#include <vector>

#include "rqz/view/rqz_v1_viewport_specs.h"
#include "tk1/view/tk1_viewport_3d.h"

namespace {

// Runs the same lookups against every table index below RQZ_SPEC_TABLES, so a new table has to
// satisfy them too or be skipped by name like the path table.
TEST(RqzViewportSpecs, ForSquareLookups) {
    // None of these squares may have a row in any table, and the raw keys -105 and 16 must miss as
    // well. A miss is a null pointer, not a default row.
    const int32_t nowhere[] = {TK1_VSQ_D4C, TK1_VSQ_D4L, TK1_VSQ_D4R, TK1_VSQ_D3C, TK1_VSQ_D2C,
                               TK1_VSQ_D1C, TK1_VSQ_D0C, TK1_VSQ_D3L, -105,       16};
    for (int32_t t = 0; t < RQZ_SPEC_TABLES; ++t) {
        for (int32_t square : nowhere)
            EXPECT_EQ(nullptr, rqz_v1_viewport_get_spec_for_square(t, square)) << "table " << t << " square " << square;
        // Valid rows run from 0 to count - 1, so the count itself is the first index that must
        // give null.
        EXPECT_EQ(nullptr, rqz_v1_viewport_get_spec(t, rqz_v1_viewport_spec_count(t)));
        // The path table has to miss on the squares above too, but the D3L2 and D3R2 rows expected
        // below are not required of it. Its size is checked after the loop.
        if (t == RQZ_SPEC_WALL_ORNAMENT_D1D2_PATHS) continue;
        const RqzV1ViewSpec *left = rqz_v1_viewport_get_spec_for_square(t, TK1_VSQ_D3L2);
        ASSERT_NE(nullptr, left) << t;
        EXPECT_EQ(-101, left->square);
        // Key 14 and TK1_VSQ_D3L2 must reach the very same row, as the pointers are compared. The
        // row itself stores -101 as its square.
        EXPECT_EQ(left, rqz_v1_viewport_get_spec_for_square(t, 14));
        EXPECT_EQ(-102, rqz_v1_viewport_get_spec_for_square(t, TK1_VSQ_D3R2)->square);
        // A table either has four rows and includes D2R2, or has another count and must not know
        // that square.
        const bool four = rqz_v1_viewport_spec_count(t) == 4;
        EXPECT_EQ(four, rqz_v1_viewport_get_spec_for_square(t, TK1_VSQ_D2R2) != nullptr) << t;
    }
    EXPECT_EQ(8, rqz_v1_viewport_spec_count(RQZ_SPEC_WALL_ORNAMENT_D1D2_PATHS));
    // An index past the last table counts as an empty table, and a negative one gives a null row.
    EXPECT_EQ(0, rqz_v1_viewport_spec_count(RQZ_SPEC_TABLES));
    EXPECT_EQ(nullptr, rqz_v1_viewport_get_spec(-1, 0));
}

TEST(RqzViewportSpecs, ZoneRules) {
    // The first argument picks the side and the second the pass. Side 13 and pass 5 have no row,
    // as checked below.
    const RqzV1ThingPass *left_items = rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_for_route_pc34(14, 3);
    const RqzV1ThingPass *right_creatures = rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_for_route_pc34(15, 2);
    // The rows are passed to the zone functions while the case table is being built, so a missing
    // row has to stop the test before that point.
    ASSERT_NE(nullptr, left_items);
    ASSERT_NE(nullptr, right_creatures);
    EXPECT_EQ(254, left_items->lateral_byte);
    EXPECT_EQ(2, right_creatures->lateral_byte);
    EXPECT_EQ(nullptr, rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_for_route_pc34(13, 1));
    EXPECT_EQ(nullptr, rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_for_route_pc34(14, 5));
    // Each call runs when the table is initialised, and the loop only compares results. A cell
    // that a pass does not serve gives -1. Expected sums show how a zone is built: wall ornament
    // set 2 is 1004 + 2 * 15 + 1 = 1035, and floor ornament 3 is 1500 + 3 * 11 + 1 = 1534.
    struct Case {
        const char *what;
        int32_t got, want;
    } cases[] = {
        {"item layout cell 2", rqz_v1_viewport_d3l2_d3r2_f0115_item_layout_zone_pc34(left_items, 2), 2514},
        {"item layout cell 1", rqz_v1_viewport_d3l2_d3r2_f0115_item_layout_zone_pc34(left_items, 1), -1},
        {"item zone cell 3", rqz_v1_viewport_d3l2_d3r2_f0115_item_zone_pc34(left_items, 3), 2515 + 0x8000},
        {"projectile cell 4", rqz_v1_viewport_d3l2_d3r2_f0115_projectile_zone_pc34(left_items, 4), 2916},
        {"creature slot 1 cell 2", rqz_v1_viewport_d3l2_d3r2_f0115_creature_zone_pc34(right_creatures, 1, 2),
         (3200 | 0x8000) + 65 + 20 + 2},
        {"creature front cell", rqz_v1_viewport_d3l2_d3r2_f0115_creature_zone_pc34(right_creatures, 0, 1), -1},
        {"explosion step 1", rqz_v1_viewport_d3l2_d3r2_f0115_explosion_rebirth_step1_zone_pc34(left_items), 3006},
        {"explosion step 2", rqz_v1_viewport_d3l2_d3r2_f0115_explosion_rebirth_step2_zone_pc34(right_creatures), 3014},
        {"explosion centred", rqz_v1_viewport_d3l2_d3r2_f0115_explosion_centered_zone_pc34(left_items), 3020},
        {"explosion side", rqz_v1_viewport_d3l2_d3r2_f0115_explosion_side_zone_pc34(right_creatures, 1), 3046},
        {"explosion side cell 2", rqz_v1_viewport_d3l2_d3r2_f0115_explosion_side_zone_pc34(left_items, 2), -1},
        {"null row", rqz_v1_viewport_d3l2_d3r2_f0115_projectile_zone_pc34(nullptr, 2), -1},
        {"object blit, cell 1 falls back",
         rqz_v1_viewport_object_blit_layout_zone(rqz_v1_viewport_get_spec_for_square(RQZ_SPEC_OBJECT_BLITS, -102), 1),
         2517},
        {"projectile blit front cell",
         rqz_v1_viewport_projectile_blit_zone(rqz_v1_viewport_get_spec_for_square(RQZ_SPEC_PROJECTILE_BLITS, -101), 0),
         -1},
        {"wall ornament zone set 2",
         rqz_v1_viewport_wall_ornament_blit_zone(rqz_v1_viewport_get_spec_for_square(RQZ_SPEC_WALL_ORNAMENT_BLITS, -102), 2),
         1004 + 30 + 1},
        {"floor ornament zone", rqz_v1_viewport_floor_ornament_blit_zone(3, 1), 1500 + 33 + 1},
        {"d1d2 path zone", rqz_v1_viewport_wall_ornament_d1d2_path_zone(1, 14), 1004 + 15 + 14},
    };
    for (const Case &c : cases) EXPECT_EQ(c.want, c.got) << c.what;
    const RqzV1ViewSpec *visible = rqz_v1_viewport_get_spec_for_square(RQZ_SPEC_OBJECT_VISIBILITY, -101);
    // Cells 0 and 5 lie just outside the range 1 to 4, so the loop also covers both edges. Only 3
    // and 4 may pass for this square.
    for (int32_t cell = 0; cell < 6; ++cell)
        EXPECT_EQ(cell == 3 || cell == 4, rqz_v1_viewport_object_visibility_allows_cell(visible, cell) == 1) << cell;
}

TEST(RqzViewportSpecs, DoorPanelZonesAndPixels) {
    const RqzV1ViewSpec *panel = rqz_v1_viewport_get_spec_for_square(RQZ_SPEC_DOOR_PANEL_BLITS, -102);
    ASSERT_NE(nullptr, panel);
    // With the flag set, cells 1 and 3 get two zones, each a base plus the cell: 3716 + 1 = 3717
    // first, then 3713 + 1 = 3714 with 0x4000 added. With the flag clear, cell 1 has just the
    // final zone 3710 + 1. Cells 4 and 5 use 3710 whole, and cell 0 has no zone.
    struct Case {
        int32_t cell, flag, first, final;
    } cases[] = {
        {0, 1, -1, -1},   {1, 1, 3717, (3714) | 0x4000}, {1, 0, -1, 3711}, {4, 1, -1, 3710},
        {5, 1, -1, 3710}, {3, 1, 3719, (3716) | 0x4000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.first, rqz_v1_viewport_door_panel_first_half_zone(panel, c.cell, c.flag)) << c.cell << c.flag;
        EXPECT_EQ(c.final, rqz_v1_viewport_door_panel_final_zone(panel, c.cell, c.flag)) << c.cell << c.flag;
    }
    // The source is one row taller than the 40 rows drawn, and the target is 16 pixels wider than
    // the panel, so a mix-up of sizes or strides shows.
    std::vector<uint8_t> source(48 * 41, 3), target(64 * 40, 0);
    source[0] = 10;  // transparent
    // The result counts pixels written: 48 * 40 = 1920, less the one transparent pixel, is 1919.
    EXPECT_EQ(48 * 40 - 1, rqz_v1_viewport_door_panel_blit_pixels(panel, source.data(), 48, 48, 41, target.data(), 64, 2));
    EXPECT_EQ(0, target[0]);
    EXPECT_EQ(3, target[1]);
    // Column 48 is the first one right of the panel and must stay untouched.
    EXPECT_EQ(0, target[48]);
    // A final argument of 0 draws nothing and returns 0, which differs from the -1 for sizes that
    // do not fit, such as 39 source rows where 40 are needed.
    EXPECT_EQ(0, rqz_v1_viewport_door_panel_blit_pixels(panel, source.data(), 48, 48, 41, target.data(), 64, 0));
    EXPECT_EQ(-1, rqz_v1_viewport_door_panel_blit_pixels(panel, source.data(), 48, 48, 39, target.data(), 64, 2));
    EXPECT_EQ(-1, rqz_v1_viewport_door_panel_blit_pixels(panel, source.data(), 40, 48, 41, target.data(), 64, 2));

    // The D3R2 wall ornament is mirrored, D3L2's is not.
    const uint8_t picture[6] = {1, 2, 3, 4, 10, 6};
    for (int32_t square : {-101, -102}) {
        uint8_t out[6] = {};
        const RqzV1ViewSpec *s = rqz_v1_viewport_get_spec_for_square(RQZ_SPEC_WALL_ORNAMENT_BLITS, square);
        EXPECT_EQ(5, rqz_v1_viewport_wall_ornament_blit_pixels(s, picture, 3, 2, 3, out, 3));
        // Mirroring turns the first row 1 2 3 into 3 2 1, so the first pixel tells the two squares
        // apart. The count stays 5 either way, since one of the six pixels is transparent.
        EXPECT_EQ(square == -101 ? 1 : 3, out[0]) << square;
    }
    const RqzV1ViewSpec *p = rqz_v1_viewport_get_spec_for_square(RQZ_SPEC_PROJECTILE_BLITS, -101);
    uint8_t flipped[6] = {};
    // A final argument of 3 flips both ways: rows 1 2 3 and 4 10 6 become 6 10 4 and 3 2 1. That
    // puts 6 at index 0 and 3 at index 3.
    EXPECT_EQ(5, rqz_v1_viewport_projectile_blit_pixels(p, picture, 3, 3, 2, flipped, 3, 3));
    EXPECT_EQ(6, flipped[0]);
    EXPECT_EQ(3, flipped[3]);
    EXPECT_EQ(-1, rqz_v1_viewport_projectile_blit_pixels(p, picture, 2, 3, 2, flipped, 3, 0));

    RqzV1FarDoorTrace trace;
    const RqzV1FarDoorSpec *right = rqz_v1_viewport_d3l2_d3r2_f0111_door_for_side_pc34(1);
    // The trace has no initial values here, so its fields are read only once the call has returned
    // 0.
    ASSERT_EQ(0, rqz_v1_viewport_d3l2_d3r2_f0111_door_trace_pc34(right, 6, &trace));
    EXPECT_EQ(252, trace.graphic_with_offset);
    EXPECT_EQ(3710, trace.zone);
    EXPECT_EQ(-1, rqz_v1_viewport_d3l2_d3r2_f0111_door_trace_pc34(right, -1, &trace));
    EXPECT_EQ(nullptr, rqz_v1_viewport_d3l2_d3r2_f0111_door_for_side_pc34(2));
}

}  // namespace
