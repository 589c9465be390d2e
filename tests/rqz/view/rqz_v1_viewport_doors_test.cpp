// Door graphics, the FM Towns door button raster and the ring of projectile
// metadata results.
#include <gtest/gtest.h>

#include <vector>

#include "rqz/view/rqz_v1_viewport_doors.h"

namespace {

// The numbering is 246 + 3 * type + depth, with types 0 to 3 and depths 0 to 2, so the graphics
// run from 246 to 257. A graphic is valid only for the depth it was numbered for: 250 is type 1 at
// depth 1, while 246 asked for at depth 1 is refused.
TEST(RqzViewportDoorGraphics, NumberingAndValidity) {
    struct Case {
        int32_t graphic, depth;
        int valid;
    } cases[] = {{249, 0, 1}, {250, 1, 1}, {246, 1, 0}, {246, 0, 1}, {257, 2, 1},
                 {258, 2, 0}, {255, 0, 1}, {245, 0, 0}, {249, 3, 0}, {249, -1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(c.valid, rqz_v1_viewport_door_graphic_index_valid_pc34(c.graphic, c.depth)) << c.graphic << "/" << c.depth;
    // Depth 0 stands for D3 here, so the D3 check accepts just the first graphic of each group of
    // three.
    for (int32_t g : {246, 249, 252, 255}) EXPECT_EQ(1, rqz_v1_viewport_d3_door_graphic_index_valid_pc34(g));
    for (int32_t g : {247, 250, 258, 0}) EXPECT_EQ(0, rqz_v1_viewport_d3_door_graphic_index_valid_pc34(g));
    EXPECT_EQ(246 + 3 * 2 + 1, rqz_v1_viewport_door_graphic_index_pc34(2, 1));
    // A type or depth out of range gives -1 rather than a neighbouring graphic: 246 + 3 * 4 + 0
    // would be 258, past the last door.
    EXPECT_EQ(-1, rqz_v1_viewport_door_graphic_index_pc34(4, 0));
    EXPECT_EQ(-1, rqz_v1_viewport_door_graphic_index_pc34(0, 3));
    // Attribute bit 0 chooses the map's second door type.
    EXPECT_EQ(246 + 3 * 3 + 2, rqz_v1_viewport_door_graphic_index_from_map_pc34(1, 3, 0x41, 2));
    // With 0x40 bit 0 is clear, so the first type, 1, is used: 246 + 3 + 2 = 251. The other
    // attribute bits play no part in the choice.
    EXPECT_EQ(246 + 3 * 1 + 2, rqz_v1_viewport_door_graphic_index_from_map_pc34(1, 3, 0x40, 2));
}

TEST(RqzViewportDoorButtons, PlanAndRaster) {
    RqzV1DoorButtonPlan plan;
    ASSERT_EQ(1, rqz_v1_viewport_f0110_door_button_plan_pc34(2, 3, &plan));
    EXPECT_EQ(1, plan.native);
    EXPECT_EQ(0, plan.scaled);
    EXPECT_EQ(1, plan.graphic_offset);
    EXPECT_EQ(nullptr, plan.remap);
    // The same plan is passed again to a call that is refused, and its source must still be set
    // afterwards.
    EXPECT_EQ(0, rqz_v1_viewport_f0110_door_button_plan_pc34(0, 1, &plan));
    EXPECT_NE(nullptr, plan.source);
    EXPECT_EQ(nullptr, rqz_v1_viewport_f0110_door_button_coord_set_pc34(1, 4));

    std::vector<uint8_t> view(224 * 136, 0);
    // Colour 10 is the transparent one. It lands on every seventh pixel and also wherever i % 16
    // is 10, so the checks below compare the colour itself and not the position.
    auto picture = [](int w, int h) {
        std::vector<uint8_t> p((size_t)w * h);
        for (int i = 0; i < w * h; ++i) p[(size_t)i] = (uint8_t)(i % 7 == 3 ? 10 : i % 16);
        return p;
    };
    // D1C: a 20 x 12 picture is cut to the 16 x 9 box, unscaled.
    const std::vector<uint8_t> big = picture(20, 12);
    // The raster returns the number of pixels it wrote, so transparent ones are left out of the
    // count. Source rows are 20 apart though only 16 columns are read.
    int expected = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x) expected += big[(size_t)y * 20 + x] != 10;
    EXPECT_EQ(expected, rqz_v1_viewport_f0110_door_button_raster_pc34(big.data(), 20, 12, 3, view.data(), 224, 224, 136));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x) {
            // The box starts at (160, 44). An opaque colour is stored with bit 4 set, so 12
            // becomes 28; even colour 0 becomes 16 and can be told from the untouched background.
            const uint8_t s = big[(size_t)y * 20 + x];
            EXPECT_EQ(s == 10 ? 0 : (s & 15) | 16, view[(size_t)(44 + y) * 224 + 160 + x]) << x << "," << y;
        }
    EXPECT_EQ(0, view[(size_t)44 * 224 + 176]);  // nothing past the box
    // A smaller picture cannot fill the box: refused.
    const std::vector<uint8_t> small = picture(10, 5);
    EXPECT_EQ(0, rqz_v1_viewport_f0110_door_button_raster_pc34(small.data(), 10, 5, 3, view.data(), 224, 224, 136));

    // D2C: scaled into 12 x 6 through the D2 remap.
    std::vector<uint8_t> plain(4 * 2, 1), d2(224 * 136, 0);
    // Here a 4 x 2 picture is stretched, where D1C refuses one smaller than its box. All 72 pixels
    // count because colour 1 remaps to an opaque colour.
    EXPECT_EQ(12 * 6, rqz_v1_viewport_f0110_door_button_raster_pc34(plain.data(), 4, 2, 2, d2.data(), 224, 224, 136));
    EXPECT_EQ(12 | 16, d2[(size_t)42 * 224 + 144]);  // colour 1 remaps to 12
    EXPECT_EQ(12 | 16, d2[(size_t)47 * 224 + 155]);

    // The D1C box ends at column 160 + 16 = 176, so a view of 170 columns cannot hold it. Each row
    // spoils one argument of the call that succeeded above.
    struct Refused {
        const char *what;
        int32_t w, h, index, pitch, vw, vh;
    } refused[] = {
        {"view too narrow for the box", 20, 12, 3, 224, 170, 136}, {"pitch below the width", 20, 12, 3, 100, 224, 136},
        {"index 4", 20, 12, 4, 224, 224, 136},                     {"no width", 0, 12, 3, 224, 224, 136},
    };
    for (const Refused &r : refused)
        EXPECT_EQ(0, rqz_v1_viewport_f0110_door_button_raster_pc34(big.data(), r.w, r.h, r.index, view.data(), r.pitch,
                                                                   r.vw, r.vh))
            << r.what;
    EXPECT_EQ(0, rqz_v1_viewport_f0110_door_button_raster_pc34(nullptr, 20, 12, 3, view.data(), 224, 224, 136));
}

// A lookup returns a pointer into a shared ring of eight results, so a caller must use or copy the
// result before eight more successful lookups overwrite it.
TEST(RqzViewportProjectileMetadata, LookupsShareARingOfEight) {
    EXPECT_EQ(12, rqz_v1_viewport_f0115_projectile_metadata_table_count());
    const RqzV1ProjectileMetadata *scaled = rqz_v1_viewport_f0115_projectile_metadata_lookup(716, 1, 2);
    ASSERT_NE(nullptr, scaled);
    // The scale moves the bitmap number by 32 a step: scale 2 adds 64 here, and scale 1 adds 32 in
    // the ninth lookup below.
    EXPECT_EQ(458 + 64, scaled->native_bitmap);
    EXPECT_EQ(2901 + 8, scaled->zone_base);
    EXPECT_EQ(2, scaled->scale);
    EXPECT_EQ(1, scaled->valid);
    // The table's own row is untouched.
    EXPECT_EQ(458, rqz_v1_viewport_f0115_projectile_metadata_table_entry(3)->native_bitmap);
    const RqzV1ProjectileMetadata *first = rqz_v1_viewport_f0115_projectile_metadata_lookup(715, 0, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(454, first->native_bitmap);
    // These seven fill the other slots after first, the last of them reusing the slot that scaled
    // points to. The next lookup therefore lands on first again and changes what that old pointer
    // shows.
    for (int i = 0; i < 7; ++i) ASSERT_NE(nullptr, rqz_v1_viewport_f0115_projectile_metadata_lookup(717, 0, 0));
    const RqzV1ProjectileMetadata *ninth = rqz_v1_viewport_f0115_projectile_metadata_lookup(720, 1, 1);
    EXPECT_EQ(first, ninth);
    EXPECT_EQ(469 + 32, first->native_bitmap);
    struct Bad {
        int32_t aspect, flip, scale;
    } bad[] = {{714, 0, 0}, {721, 0, 0}, {715, 2, 0}, {715, 0, 3}, {715, -1, 0}};
    // The accepted ranges are aspect 715 to 720, flip 0 or 1 and scale 0 to 2; each row steps just
    // outside one of them.
    for (const Bad &b : bad)
        EXPECT_EQ(nullptr, rqz_v1_viewport_f0115_projectile_metadata_lookup(b.aspect, b.flip, b.scale)) << b.aspect;
    EXPECT_EQ(454, rqz_v1_viewport_f0115_projectile_metadata_min_bitmap_pc34());
    EXPECT_EQ(670, rqz_v1_viewport_f0115_projectile_metadata_max_bitmap_pc34());
}

}  // namespace
