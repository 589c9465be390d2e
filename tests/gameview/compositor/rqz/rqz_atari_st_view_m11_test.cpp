/*
 * Checks how the Atari ST view picks stair and ceiling pit pictures by view position, and how it
 * keeps one click zone between calls. The two lookups are called with plain numbers and need no
 * game or frame. The zone is shared state, so the steps of its test build on each other and their
 * order matters.
 */
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"

#include <gtest/gtest.h>

namespace {

TEST(RqzAtariStView, StairsByPositionAndWhichWayTheyFace) {
    struct Case {
        int32_t position;
        uint8_t square;
        // Each stair set lies 18 pictures after the one before, so set 2 turns 103 - 6 = 97 into
        // 133.
        int32_t facing, set;
        int ok;
        M11RqzAtariStairMaterial want;
    };
    // Square bit 3 equal to bit 0 of the facing: the stairs face the viewer.
    const Case cases[] = {
        {11, 0x00, 1, 0, 0, {}},                                        // side-on at 11: nothing
        {13, 0x00, 1, 0, 0, {}},                                        // side-on at 13: nothing
        {13, 0x08, 1, 0, 1, {107, 1, M11_RQZ_STAIR_BOXES_FACING, 0}},   // head-on at 13: front box 0 flipped
        {11, 0x00, 2, 1, 1, {107 + 18, 0, M11_RQZ_STAIR_BOXES_FACING, 1}},
        {1, 0x04, 1, 0, 1, {96 - 6, 0, M11_RQZ_STAIR_BOXES_BIT2, 10}},
        {3, 0x00, 1, 2, 1, {103 - 6 + 36, 1, M11_RQZ_STAIR_BOXES_OTHER, 8}},
        {7, 0x08, 3, 0, 1, {107 - 3, 1, M11_RQZ_STAIR_BOXES_FACING, 6}},
        {0, 0x08, 1, 0, 0, {}},
        {14, 0x08, 1, 0, 0, {}},
    };
    for (const Case &c : cases) {
        // Filled with 9s because a refused lookup must still zero its output: those cases want {},
        // and a leftover 9 fails.
        M11RqzAtariStairMaterial m{9, 9, 9, 9};
        EXPECT_EQ(m11_rqz_atari_st_stair_material(c.position, c.square, c.facing, c.set, &m), c.ok) << c.position;
        EXPECT_EQ(m.graphic, c.want.graphic) << c.position;
        EXPECT_EQ(m.flip, c.want.flip) << c.position;
        EXPECT_EQ(m.table, c.want.table) << c.position;
        EXPECT_EQ(m.box, c.want.box) << c.position;
    }
}

TEST(RqzAtariStView, CeilingPitsOnlyFromPositionFive) {
    int32_t g = 0, box = 0, flip = 0;
    EXPECT_EQ(m11_rqz_atari_st_ceiling_pit_material(4, &g, &box, &flip), 0);
    // g held 0 before the call, so the refusal itself writes the -1.
    EXPECT_EQ(g, -1);
    ASSERT_EQ(m11_rqz_atari_st_ceiling_pit_material(7, &g, &box, &flip), 1);
    // Packs the three outputs into one number: picture 63, box 6, flipped gives 6361.
    EXPECT_EQ(g * 100 + box * 10 + flip, 63 * 100 + 6 * 10 + 1);
    ASSERT_EQ(m11_rqz_atari_st_ceiling_pit_material(12, &g, &box, &flip), 1);
    EXPECT_EQ(g * 100 + box * 10 + flip, 68 * 100 + 1 * 10 + 0);
    EXPECT_EQ(m11_rqz_atari_st_ceiling_pit_material(14, &g, &box, &flip), 0);
}

TEST(RqzAtariStView, C05ZoneIsLeftClearedWhenItsCornersAreReversed) {
    m11_rqz_atari_c05_set_zone(10, 20, 30, 40);
    RqzAtariClickBounds z = m11_rqz_atari_c05_zone();
    EXPECT_EQ(z.used, 1);
    EXPECT_EQ(z.x1 + z.x2 + z.y1 + z.y2, 100);
    // The arguments are low, high pairs; 20 above 10 must drop the valid zone set before, not keep
    // it.
    m11_rqz_atari_c05_set_zone(20, 10, 30, 40);
    EXPECT_EQ(m11_rqz_atari_c05_zone().used, 0);
    m11_rqz_atari_c05_set_zone(10, 20, 40, 39);
    EXPECT_EQ(m11_rqz_atari_c05_zone().used, 0);
    // Equal corners are not reversed, and this gives the clear below a used zone to empty.
    m11_rqz_atari_c05_set_zone(5, 5, 6, 6);
    EXPECT_EQ(m11_rqz_atari_c05_zone().used, 1);
    m11_rqz_atari_c05_clear_zone();
    EXPECT_EQ(m11_rqz_atari_c05_zone().used, 0);
}

}  // namespace
