/*
 * Checks a region table in three parts: its blocks, lookups of single regions, and the scaling of
 * coordinates. The block walk proves that region numbers do not overlap and that record numbers
 * run on from one block to the next. The lookup test also proves that a miss clears the caller's
 * record. The tests share no state and can run in any order.
 */
#include "shared/formats/tk1_fmtowns_regions.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

TEST(FmtownsRegions, BlocksCoverTheirNumbersInOrder) {
    uint32_t count = 0;
    const Tk1FmtownsRegionBlock *blocks = tk1_v1_fmtowns_region_blocks(&count);
    ASSERT_EQ(count, 23u);
    uint32_t next = 0;
    std::set<uint32_t> numbers;
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(blocks[i].count, blocks[i].last - blocks[i].first + 1) << i;
        // The first record of a block is the sum of the counts before it, so a wrong count shows
        // here at the next block, or in the total of 994 for the last one.
        EXPECT_EQ(blocks[i].first_record, next) << i;
        next += blocks[i].count;
        for (uint32_t n = blocks[i].first; n <= blocks[i].last; ++n) EXPECT_TRUE(numbers.insert(n).second) << n;
    }
    EXPECT_EQ(next, 994u);
    EXPECT_EQ(blocks[0].first, 1);
    EXPECT_EQ(blocks[22].last, 116);
}

TEST(FmtownsRegions, KnownRecordsAndTheRest) {
    struct Case {
        uint32_t region;
        int found;
        Tk1FmtownsRegion record;
    } cases[] = {
        {1, 1, {9, 0, 320, 200}},  {3, 1, {9, 0, 224, 136}}, {7, 1, {1, 3, 0, 33}}, {8, 1, {9, 2, 87, 45}},
        {11, 1, {2, 10, 319, 77}}, {2, 0, {}},                {3364, 0, {}},         {0, 0, {}},
        {18, 0, {}},               {5000, 0, {}},
    };
    for (const Case &c : cases) {
        // Starts as all ones because a miss must write zeros: a lookup that left the record alone
        // would keep 1 in its fields.
        Tk1FmtownsRegion r = {1, 1, 1, 1};
        EXPECT_EQ(tk1_v1_fmtowns_region_lookup_pc34(c.region, &r), c.found) << c.region;
        EXPECT_EQ(r.kind, c.record.kind) << c.region;
        EXPECT_EQ(r.reference, c.record.reference) << c.region;
        EXPECT_EQ(r.x, c.record.x) << c.region;
        EXPECT_EQ(r.y, c.record.y) << c.region;
    }

    // The panel: 87 x 45 with its right edge and top at 319 and 77.
    Tk1FmtownsRegion panel, area;
    ASSERT_EQ(tk1_v1_fmtowns_region_menu_panel_pc34(&panel), 1);
    ASSERT_EQ(tk1_v1_fmtowns_region_menu_clear_area_pc34(&area), 1);
    // 319 - 87 = 232 is the column just left of the panel, and 77 + 45 - 1 = 121 is its last row.
    EXPECT_EQ(area.x - panel.x, 232);
    EXPECT_EQ(area.y + panel.y - 1, 121);
    EXPECT_EQ(tk1_v1_fmtowns_region_menu_panel_pc34(nullptr), 0);
}

TEST(FmtownsRegions, ScaleCoordinates) {
    EXPECT_EQ(tk1_v1_fmtowns_region_scale_coord_pc34(319, 10000), 319);
    EXPECT_EQ(tk1_v1_fmtowns_region_scale_coord_pc34(319, 5000), 159);
    EXPECT_EQ(tk1_v1_fmtowns_region_scale_coord_pc34(-319, 5000), -159) << "toward zero";
    EXPECT_EQ(tk1_v1_fmtowns_region_scale_coord_pc34(7, 0), 0);
    EXPECT_EQ(tk1_v1_fmtowns_region_scale_coord_pc34(INT_MAX, 10000), INT_MAX);
    // 2147483647 * 20000 / 10000 is 4294967294, or 0xFFFFFFFE, which is -2 as a signed 32-bit
    // number. The product itself needs 64 bits.
    EXPECT_EQ(tk1_v1_fmtowns_region_scale_coord_pc34(INT_MAX, 20000), -2) << "the quotient wraps to 32 bits";
}

}  // namespace
