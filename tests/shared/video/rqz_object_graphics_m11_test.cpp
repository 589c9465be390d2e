/*
 * Pins down which graphic number belongs to an object, given its category and its index within
 * that category, with -1 for a pair that has none. The tables are probed at their first and last
 * index and one step beyond. Category 9, the chest, also depends on a variant or a screen zone.
 */
#include "shared/video/rqz_object_graphics_m11.h"

#include <gtest/gtest.h>

TEST(RqzObjectGraphics, CategoriesAndIndices) {
    struct Case {
        int32_t category, index, graphic;
    };
    const Case cases[] = {
        {5, 0, 537},  {5, 45, 581}, {5, 46, -1},  {6, 0, 522},  {6, 57, 583},
        {6, 58, -1},  {7, 0, 500},  {7, 1, -1},   {8, 0, 566},  {8, 6, 501},
        {8, 20, 579}, {8, 21, -1},  {10, 0, 533}, {10, 4, 539}, {10, 52, 539},
        {10, 53, -1}, {5, -1, -1},  {4, 0, -1},   {11, 0, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rqz_v1_viewport_f0115_first_object_native_graphic_pc34(c.category, c.index),
                  c.graphic)
            << c.category << "/" << c.index;
    }
}

TEST(RqzObjectGraphics, ChestsOpenInTheirScreenZones) {
    // Zones 2548 to 2568, both ends included, show the open chest 499; other zones show 498. The
    // variant calls below choose the same two graphics directly, with 1 for open.
    EXPECT_EQ(rqz_v1_viewport_f0115_object_native_graphic_for_source_zone_pc34(9, 0, 2548), 499);
    EXPECT_EQ(rqz_v1_viewport_f0115_object_native_graphic_for_source_zone_pc34(9, 0, 2568), 499);
    EXPECT_EQ(rqz_v1_viewport_f0115_object_native_graphic_for_source_zone_pc34(9, 0, 2547), 498);
    EXPECT_EQ(rqz_v1_viewport_f0115_object_native_graphic_for_source_zone_pc34(9, 0, 2569), 498);
    EXPECT_EQ(rqz_v1_viewport_f0115_object_native_graphic_for_source_zone_pc34(9, 1, 2548), -1);
    EXPECT_EQ(rqz_v1_viewport_f0115_object_native_graphic_pc34(9, 0, 0), 498);
    EXPECT_EQ(rqz_v1_viewport_f0115_object_native_graphic_pc34(9, 0, 1), 499);
    EXPECT_EQ(rqz_v1_viewport_f0115_object_native_graphic_pc34(9, 0, 2), -1);
    EXPECT_EQ(rqz_v1_viewport_f0115_first_object_native_graphic_pc34(9, 0), 498);
    // Other categories ignore the chest variant.
    EXPECT_EQ(rqz_v1_viewport_f0115_object_native_graphic_pc34(8, 20, 7), 579);
}
