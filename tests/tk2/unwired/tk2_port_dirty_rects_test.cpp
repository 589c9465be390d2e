/*
 * Checks how a button group keeps its list of changed rectangles, and the drawing and measuring
 * routines used with it. The group tests build a group from a packed rectangle table, push
 * rectangles in, then read both the group and the receipt that the call fills. Order matters
 * within a test, because one group is carried along and each step starts from the list the last
 * one left. The other tests need no group: they cover table rectangles moved and inflated by an
 * origin, rows split over fixed-length lines, and a receipt digest against bytes listed by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/unwired/tk2_port_fixture.h"
#include "tk2/unwired/tk2_port_dirty_rects.h"

namespace {

bool dirty_same(const Tk2PortRect &a, const Tk2PortRect &b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A group over (100, 50, 100, 60) with five small rectangles listed.
Tk2PortButtonGroup dirty_full_group() {
    // Fills the list to its limit of five, so that the next separate rectangle overflows it. The
    // group is returned by value, so each test changes its own copy.
    Tk2PortButtonGroup g{};
    const uint64_t table[1] = {tk2_port_rect_entry({100, 50, 100, 60})};
    Tk2PortDirtyReceipt r{};
    EXPECT_EQ(tk2_v1_wmproject_0b36_0c52_init_button_group(&g, 0, 0, 7, table, 1, &r), 1);
    for (int i = 0; i < 5; ++i) {
        // The left edges are 100, 115, 130, 145 and 160 with a width of 10. No rectangle holds
        // another, which is why each call adds an entry.
        const Tk2PortRect rect{(int16_t)(100 + 15 * i), 50, 10, 10};
        EXPECT_EQ(tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(&g, &rect, &r), 1);
    }
    EXPECT_EQ(g.dirty_count, 5);
    return g;
}

}  // namespace

// The steps share one group and their order counts: the list holds five, five, one, two and again
// two entries. Moving a step changes the counts expected after it.
TEST(Tk2PortDirtyRects, CoverReplaceOverflowAndClip) {
    Tk2PortButtonGroup g = dirty_full_group();
    Tk2PortDirtyReceipt r{};
    const Tk2PortButtonGroup before = g;

    // Inside a listed rectangle: nothing changes.
    const Tk2PortRect inside{102, 52, 3, 3};
    ASSERT_EQ(tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(&g, &inside, &r), 1);
    EXPECT_EQ(r.covered, 1);
    EXPECT_EQ(g.dirty_count, 5);
    // The digest is rebuilt from the list copied before the call, low byte first, so a match shows
    // that the coordinates stayed as well as the count.
    EXPECT_EQ(r.dirty_check, tk2port::hand_check([&] {
                  std::vector<uint8_t> b;
                  for (const Tk2PortRect &d : before.dirty) {
                      for (int16_t v : {d.x, d.y, d.width, d.height}) {
                          b.push_back((uint8_t)v);
                          b.push_back((uint8_t)((uint16_t)v >> 8));
                      }
                  }
                  return b;
              }()));

    // Holding a listed rectangle: it takes that slot.
    const Tk2PortRect holder{113, 48, 14, 14};
    // The holder spans x 113 to 126 and y 48 to 61, around slot 1 at x 115 to 124 and y 50 to 59.
    // Slot 0 ends at 109 and slot 2 starts at 130, so neither is held.
    ASSERT_EQ(tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(&g, &holder, &r), 1);
    EXPECT_EQ(r.replaced, 1);
    EXPECT_EQ(r.slot, 1);
    EXPECT_EQ(g.dirty_count, 5);
    EXPECT_TRUE(dirty_same(g.dirty[1], Tk2PortRect{113, 50, 14, 12}));  // clipped at the top

    // A sixth covering none restarts the list with itself alone.
    const Tk2PortRect sixth{150, 90, 20, 10};
    // The list is still full here, because the replacement above added no entry.
    ASSERT_EQ(tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(&g, &sixth, &r), 1);
    EXPECT_EQ(r.overflow, 1);
    EXPECT_EQ(g.dirty_count, 1);
    EXPECT_TRUE(dirty_same(g.dirty[0], sixth));

    // Clipped at the right and bottom.
    const Tk2PortRect over{190, 100, 30, 30};
    ASSERT_EQ(tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(&g, &over, &r), 1);
    // The group ends at x 200 and y 110, so 200 - 190 and 110 - 100 leave 10 by 10.
    EXPECT_TRUE(dirty_same(r.stored, Tk2PortRect{190, 100, 10, 10}));
    EXPECT_EQ(g.dirty_count, 2);

    // Wholly left of the group: rejected, the count unchanged.
    const Tk2PortRect left{10, 60, 20, 5};
    EXPECT_EQ(tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(&g, &left, &r), 0);
    EXPECT_EQ(r.clipped, 1);
    EXPECT_EQ(g.dirty_count, 2);
    EXPECT_EQ(tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(&g, &left, nullptr), 0);
}

// Clipping has to be settled before a full list is restarted. The other way round, five entries
// would be lost to a rectangle that is then refused.
TEST(Tk2PortDirtyRects, ARejectedSixthKeepsTheFiveListed) {
    // The five listed areas must still reach the screen: a rectangle outside
    // the group does not restart a full list.
    Tk2PortButtonGroup g = dirty_full_group();
    const Tk2PortButtonGroup before = g;
    Tk2PortDirtyReceipt r{};
    const Tk2PortRect outside{0, 0, 50, 20};
    EXPECT_EQ(tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(&g, &outside, &r), 0);
    EXPECT_EQ(r.overflow, 0);
    EXPECT_EQ(g.dirty_count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(dirty_same(g.dirty[i], before.dirty[i])) << i;
}

TEST(Tk2PortDirtyRects, GroupsPicturesAndStrings) {
    const uint64_t table[3] = {tk2_port_rect_entry({0, 0, 320, 200}), tk2_port_rect_entry({20, 30, 16, 8}),
                               tk2_port_rect_entry({-5, 10, 4, 4})};
    Tk2PortButtonGroup g{};
    // An id of -1 marks a free group, and the blit leaves the same value behind. It is set by hand
    // because g{} zeroes the id.
    g.id = -1;
    Tk2PortDirtyReceipt r{};
    // Index 3 is one past the last of three entries. The refusal leaves the group untouched, so
    // the id is still -1.
    EXPECT_EQ(tk2_v1_wmproject_0b36_0c52_init_button_group(&g, 3, 1, 4, table, 3, &r), 0);
    EXPECT_EQ(r.bad_index, 1);
    EXPECT_EQ(tk2_v1_wmproject_0b36_0c52_init_button_group(&g, 0, 1, 4, table, 3, nullptr), 0);
    EXPECT_EQ(g.id, -1);
    ASSERT_EQ(tk2_v1_wmproject_29ee_00a3_init_button_group_black(&g, 0, table, 3, 9, &r), 1);
    EXPECT_EQ(g.id, 9);
    EXPECT_EQ(g.dirty_count, 0);
    // In use now: the black init leaves it.
    EXPECT_EQ(tk2_v1_wmproject_29ee_00a3_init_button_group_black(&g, 1, table, 3, 2, &r), 0);
    EXPECT_EQ(r.in_use, 1);
    EXPECT_EQ(g.id, 9);
    // Table entry 1 is 16 wide, so 320 shows that the refused call did not replace the rectangle.
    EXPECT_EQ(g.rect.width, 320);
    // Unlike the black init, this one takes over a group in use. Index 0xFFFF needs no table, and
    // the 1 after it lists the group's whole rectangle at once.
    ASSERT_EQ(tk2_v1_wmproject_0b36_0c52_init_button_group(&g, 0xFFFF, 1, 5, nullptr, 0, &r), 1);
    EXPECT_EQ(g.dirty_count, 1);
    EXPECT_TRUE(dirty_same(g.dirty[0], g.rect));

    ASSERT_EQ(tk2_v1_wmproject_0b36_0cbe_blit_dirty_rects(&g, 1, &r), 1);
    EXPECT_EQ(r.group_id, 5);
    EXPECT_EQ(r.count_in_range, 1);
    EXPECT_EQ(g.id, -1);

    // Emptied so that the count of 1 below comes from the picture alone.
    g.dirty_count = 0;
    Tk2PortCachedPicture pic{3, 4, 12, 0};
    ASSERT_EQ(tk2_v1_wmproject_0b36_11c0_draw_cached_picture(&pic, &g, 1, 77, table, 3, &r), 1);
    // Entry 1 measures 16 by 8, and the offsets move on by that: 3 + 16 = 19 and 4 + 8 = 12.
    EXPECT_EQ(pic.offset_a, 19);
    EXPECT_EQ(pic.offset_b, 12);
    EXPECT_EQ(pic.slot, -1);
    EXPECT_EQ(pic.value, 77);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.relative_x, 20);
    EXPECT_EQ(g.dirty_count, 1);
    ASSERT_EQ(tk2_v1_wmproject_0b36_11c0_draw_cached_picture(&pic, &g, 0xFFFF, 1, table, 3, &r), 1);
    // With index 0xFFFF the area comes from the picture: origin (0, 0) and the offsets 19 and 12
    // left by the call before.
    EXPECT_TRUE(dirty_same(r.asked, Tk2PortRect{0, 0, 19, 12}));
    EXPECT_EQ(tk2_v1_wmproject_0b36_11c0_draw_cached_picture(&pic, &g, 3, 1, table, 3, &r), 0);

    ASSERT_EQ(tk2_v1_wmproject_0b36_129a_draw_string_to_cache(&g, 40, 100, 15, 0, "OPEN", &r), 1);
    EXPECT_TRUE(dirty_same(r.stored, Tk2PortRect{40, 100, 23, 5}));
    EXPECT_EQ(tk2_v1_wmproject_0b36_129a_draw_string_to_cache(&g, 40, 100, 15, 0, "", &r), 0);
}

TEST(Tk2PortDirtyRects, BlitRectanglesFromTheTable) {
    const uint64_t table[2] = {tk2_port_rect_entry({10, 10, 20, 20}), tk2_port_rect_entry({-3, 4, 5, 6})};
    Tk2PortRect out{};
    Tk2PortBlitRectReceipt r{};
    const Tk2PortBlitOrigin plain{0, 0, 2};
    ASSERT_EQ(tk2_v1_wmproject_2405_011f_query_inflated_rect(&plain, 0, table, 2, &out, &r), 1);
    // Inflating by 2 moves the corner out by 2 and grows each size by 4: 10 - 2 = 8 and 20 + 4 =
    // 24.
    EXPECT_TRUE(dirty_same(out, Tk2PortRect{8, 8, 24, 24}));
    const Tk2PortBlitOrigin moved{100, -50, 0x8001};
    ASSERT_EQ(tk2_v1_wmproject_2405_00ec_query_blit_rect(&moved, 1, table, 2, &out, &r), 1);
    EXPECT_TRUE(dirty_same(out, Tk2PortRect{97, -46, 5, 6}));
    ASSERT_EQ(tk2_v1_wmproject_2405_011f_query_inflated_rect(&moved, 1, table, 2, &out, &r), 1);
    // The amount taken from 0x8001 is 1, without the top bit. The moved corner (97, -46) becomes
    // (96, -47), and 5 by 6 becomes 7 by 8.
    EXPECT_TRUE(dirty_same(out, Tk2PortRect{96, -47, 7, 8}));
    EXPECT_EQ(tk2_v1_wmproject_2405_00ec_query_blit_rect(&moved, 2, table, 2, &out, &r), 0);
    EXPECT_EQ(r.bad_index, 1);
}

TEST(Tk2PortDirtyRects, SpecialEffectsMeasurement) {
    struct Case {
        Tk2PortEffectsPicture picture;
        uint16_t line, start;
        std::vector<uint8_t> mask;
        uint32_t pieces, breaks, leading, trailing;
        uint16_t column;
    };
    // In the first mask case, start 6 plus one clear column gives 7. The first set column fills
    // the line of 8 and the second lands in column 0 of the next, so there are two pieces and the
    // final column is 1.
    const std::vector<Case> cases{
        // Row 1 fits (5 of 8), the odd width breaks once; row 2 spills over.
        {{0, 320, 5, 2}, 8, 0, {}, 3, 2, 0, 0, 4},
        // A row of 20 from column 0 on lines of 8: 8, 8, 4.
        {{0, 320, 20, 1}, 8, 0, {}, 3, 0, 0, 0, 4},
        // Beyond the line: an odd row begins a new line, an even one waits.
        {{0, 320, 3, 1}, 8, 10, {}, 0, 1, 0, 0, 0},
        {{0, 320, 4, 1}, 8, 10, {}, 0, 0, 0, 0, 10},
        // A mask: one leading clear column, two written, one trailing.
        {{0, 320, 4, 1}, 8, 6, {0, 1, 1, 0}, 2, 0, 1, 1, 1},
        // A row with no set mask byte only moves.
        {{0, 320, 3, 1}, 8, 0, {0, 0, 0}, 0, 0, 3, 0, 3},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        Tk2PortEffectsReceipt r{};
        // No mask is passed as an explicit null, because data() of an empty vector need not be
        // null.
        ASSERT_EQ(tk2_v1_wmproject_sub_blit_specialeffects_receipt(
                      &c.picture, c.line, c.start, 0, c.picture.width, 2, -1,
                      c.mask.empty() ? nullptr : c.mask.data(), (uint32_t)c.mask.size(), &r),
                  1)
            << i;
        EXPECT_EQ(r.pieces, c.pieces) << i;
        EXPECT_EQ(r.breaks, c.breaks) << i;
        EXPECT_EQ(r.leading, c.leading) << i;
        EXPECT_EQ(r.trailing, c.trailing) << i;
        EXPECT_EQ(r.final_column, c.column) << i;
        EXPECT_EQ(r.value_not_negative, 0) << i;
        // The 2 passed in times the picture's 320 gives 640.
        EXPECT_EQ(r.start_offset, 640u) << i;
    }
    const Tk2PortEffectsPicture bad{0, 0, -1, 3};
    Tk2PortEffectsReceipt r{};
    EXPECT_EQ(tk2_v1_wmproject_sub_blit_specialeffects_receipt(&bad, 8, 0, 0, 0, 0, 0, nullptr, 0, &r), 0);
    EXPECT_EQ(r.bad_size, 1);
    const Tk2PortEffectsPicture ok{0, 0, 4, 3};
    EXPECT_EQ(tk2_v1_wmproject_sub_blit_specialeffects_receipt(&ok, 0, 0, 0, 0, 0, 0, nullptr, 0, &r), 0);
    // A mask shorter than its rows is refused rather than read past.
    const uint8_t mask[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Three rows of 4 need 12 mask bytes, and 8 cover two rows.
    EXPECT_EQ(tk2_v1_wmproject_sub_blit_specialeffects_receipt(&ok, 8, 0, 0, 4, 0, 0, mask, 8, &r), 0);
    EXPECT_EQ(r.short_mask, 1);
}

TEST(Tk2PortDirtyReceipts, BlitCheckMatchesHandComputedValue) {
    const uint64_t table[1] = {tk2_port_rect_entry({10, 10, 20, 20})};
    const Tk2PortBlitOrigin origin{0, 0, 2};
    Tk2PortRect out{};
    Tk2PortBlitRectReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_2405_011f_query_inflated_rect(&origin, 0, table, 1, &out, &r), 1);
    // ok, index 0, count 1, origin (0, 0, 2), rectangle (8, 8, 24, 24),
    // missing 0, bad index 0, inflated 1, three pad bytes.
    EXPECT_EQ(r.check, tk2port::hand_check({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 8, 0, 8, 0, 24, 0, 24,
                                       0, 0, 0, 1, 0, 0, 0}));
}
