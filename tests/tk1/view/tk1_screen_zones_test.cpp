// Title A's screen zones and graphic numbers: computed rectangles, source
// zones of icons and portraits, movement arrows and the box accessors.
#include "tk1/view/tk1_screen_zones.h"

#include <gtest/gtest.h>

namespace {

::testing::AssertionResult rect_is(const Tk1V1Rect &r, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Returns an AssertionResult instead of a bool, so a failed check prints both rectangles.
    if (r.x == x && r.y == y && r.width == w && r.height == h) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << r.x << "," << r.y << " " << r.width << "x" << r.height
                                         << ", wanted " << x << "," << y << " " << w << "x" << h;
}

TEST(Tk1ScreenZones, ComputedRectangles) {
    Tk1V1Rect r{9, 9, 9, 9};
    // The text is centred in the 224 by 136 viewport: y is (136 - 10) / 2 = 63, and x is (224 -
    // 225) / 2, one pixel too wide.
    ASSERT_EQ(tk1_v1_viewport_centered_text_rect_pc34(225, 10, &r), 1);
    EXPECT_TRUE(rect_is(r, 0, 63, 225, 10));  // -1 / 2 truncates to 0
    ASSERT_EQ(tk1_v1_viewport_centered_text_rect_pc34(100, 137, &r), 1);
    EXPECT_TRUE(rect_is(r, 62, 0, 100, 137));
    // Text that is much too wide is not clamped to the edge: (224 - 300) / 2 = -38.
    ASSERT_EQ(tk1_v1_viewport_centered_text_rect_pc34(300, 10, &r), 1);
    EXPECT_EQ(r.x, -38);
    // The nines are a marker. The refused calls that follow must leave the rectangle as it is,
    // which is checked after the last of them.
    r = {9, 9, 9, 9};
    EXPECT_EQ(tk1_v1_viewport_centered_text_rect_pc34(0, 10, &r), 0);
    EXPECT_EQ(tk1_v1_viewport_centered_text_rect_pc34(10, 0, &r), 0);
    EXPECT_EQ(tk1_v1_viewport_centered_text_rect_pc34(10, 10, nullptr), 0);
    EXPECT_TRUE(rect_is(r, 9, 9, 9, 9));

    // Heights 7 and 8 share a top of 64 and height 1 gives 67, which fits 67 - (h - 1) / 2 in
    // whole numbers.
    for (int32_t h : {7, 8}) {
        ASSERT_EQ(tk1_v1_object_description_name_rect_for_text_pc34(40, h, &r), 1);
        EXPECT_TRUE(rect_is(r, 134, 64, 40, h));
    }
    ASSERT_EQ(tk1_v1_object_description_name_rect_for_text_pc34(40, 1, &r), 1);
    EXPECT_EQ(r.y, 67);
    r = {9, 9, 9, 9};
    EXPECT_EQ(tk1_v1_object_description_name_rect_for_text_pc34(-1, 7, &r), 0);
    EXPECT_TRUE(rect_is(r, 9, 9, 9, 9));

    int32_t x = 0;
    // Either output may be null, and the call succeeds even when both are.
    EXPECT_EQ(tk1_v1_object_description_continuation_origin_pc34(&x, nullptr), 1);
    EXPECT_EQ(x, 108);
    EXPECT_EQ(tk1_v1_object_description_continuation_origin_pc34(nullptr, nullptr), 1);

    ASSERT_EQ(tk1_v1_d2_side_wall_rect_pc34(711, &r), 1);
    // The right edge, 146 + 78 = 224, meets the edge of the viewport.
    EXPECT_TRUE(rect_is(r, 146, 19, 78, 74));
    EXPECT_EQ(tk1_v1_d2_side_wall_rect_pc34(712, &r), 0);
    EXPECT_TRUE(rect_is(tk1_v1_viewport_rect_pc34(), 0, 33, 224, 136));
    EXPECT_TRUE(rect_is(tk1_v1_message_area_rect_pc34(), 0, 173, 320, 27));
    EXPECT_EQ(tk1_v1_graphic_arrow_or_eye_pc34(5), 19);
    EXPECT_EQ(tk1_v1_graphic_arrow_or_eye_pc34(0), 18);
    EXPECT_EQ(tk1_v1_graphic_dialog_box_pc34(), tk1_v1_graphic_inventory_backdrop_pc34());
}

TEST(Tk1ScreenZones, IconAndPortraitSourceZones) {
    struct Case {
        int32_t icon;
        int ok;
        int32_t graphic, x, y;
    };
    // Each graphic holds 32 icons in rows of 16, each 16 pixels wide. Icon 223 is 6 * 32 + 31, so
    // it lies in graphic 42 + 6 = 48 at column 15, row 1, which is x 240, y 16. Icon 224 is the
    // first one past the end.
    for (const Case c : {Case{0, 1, 42, 0, 0}, Case{17, 1, 42, 16, 16}, Case{32, 1, 43, 0, 0},
                         Case{223, 1, 48, 240, 16}, Case{224, 0, 0, 0, 0}, Case{-1, 0, 0, 0, 0}}) {
        Tk1V1GraphicSourceZone z{};
        ASSERT_EQ(tk1_v1_object_icon_source_zone_pc34(c.icon, &z), c.ok) << c.icon;
        if (c.ok) {
            EXPECT_EQ(z.graphic, c.graphic);
            EXPECT_EQ(z.x, c.x);
            EXPECT_EQ(z.y, c.y);
            EXPECT_EQ(z.width, 16);
        }
    }
    Tk1V1GraphicSourceZone z{};
    // Portraits are 32 by 29, eight to a row: 23 = 2 * 8 + 7 gives x 7 * 32 = 224 and y 2 * 29 =
    // 58. Three rows of eight fill an atlas of 256 by 87, so 24 is out of range.
    ASSERT_EQ(tk1_v1_graphic_champion_portrait_source_zone_pc34(23, &z), 1);
    EXPECT_EQ(z.graphic, 26);
    EXPECT_EQ(z.x, 224);
    EXPECT_EQ(z.y, 58);
    EXPECT_EQ(tk1_v1_graphic_champion_portrait_source_zone_pc34(24, &z), 0);
    EXPECT_EQ(tk1_v1_graphic_champion_portrait_source_zone_pc34(0, nullptr), 0);
    EXPECT_EQ(tk1_v1_graphic_validate_champion_portrait_atlas_pc34(256, 87), 1);
    EXPECT_EQ(tk1_v1_graphic_validate_champion_portrait_atlas_pc34(255, 87), 0);
    EXPECT_EQ(tk1_v1_graphic_validate_champion_portrait_atlas_pc34(256, 86), 0);

    EXPECT_EQ(tk1_v1_champion_icon_zone_id_pc34(3), 116);
    // Zone 0 stands for no zone.
    EXPECT_EQ(tk1_v1_champion_icon_zone_id_pc34(4), 0);
    Tk1V1Rect r{};
    ASSERT_EQ(tk1_v1_champion_icon_rect_pc34(3, &r), 1);
    EXPECT_TRUE(rect_is(r, 281, 15, 19, 14));
    EXPECT_EQ(tk1_v1_champion_icon_rect_pc34(4, &r), 0);
}

TEST(Tk1ScreenZones, MovementArrows) {
    Tk1V1MovementArrowVisual v{};
    // The mask the input keeps for a command lights exactly that arrow.
    for (int32_t command = 1; command <= 6; ++command) {
        // Commands count from 1 and arrows from 0, so command 4 gives mask 8, which lights arrow 3
        // and no other.
        const int32_t mask = tk1_v1_movement_arrow_visual_mask_for_command_pc34(command);
        EXPECT_EQ(mask, 1 << (command - 1));
        for (int32_t arrow = 0; arrow < 6; ++arrow) {
            EXPECT_EQ(tk1_v1_movement_arrow_visual_receipt_pc34(mask, arrow, &v), arrow == command - 1 ? 1 : 0);
        }
    }
    EXPECT_EQ(tk1_v1_movement_arrow_visual_mask_for_command_pc34(0), 0);
    EXPECT_EQ(tk1_v1_movement_arrow_visual_mask_for_command_pc34(7), 0);

    ASSERT_EQ(tk1_v1_movement_arrow_visual_receipt_pc34(0x3F, 3, &v), 1);
    EXPECT_EQ(v.lit, 1);
    EXPECT_EQ(v.bit, 8);
    EXPECT_EQ(v.x, 291);
    EXPECT_EQ(v.y, 147);
    EXPECT_EQ(v.width, 28);
    EXPECT_EQ(v.kind, 2);
    ASSERT_EQ(tk1_v1_movement_arrow_visual_receipt_pc34(0x3F, 1, &v), 1);
    EXPECT_EQ(v.kind, 1);
    // A clear bit leaves a zeroed record.
    EXPECT_EQ(tk1_v1_movement_arrow_visual_receipt_pc34(~8, 3, &v), 0);
    EXPECT_EQ(v.lit, 0);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.kind, 0);
    // With all bits set, the mask cannot be the reason for refusal; the arrow number 6 is.
    EXPECT_EQ(tk1_v1_movement_arrow_visual_receipt_pc34(-1, 6, &v), 0);
    EXPECT_EQ(tk1_v1_movement_arrow_visual_receipt_pc34(-1, 0, nullptr), 0);

    EXPECT_EQ(tk1_v1_movement_arrow_zone_id_pc34(5), 73);
    EXPECT_EQ(tk1_v1_movement_arrow_zone_id_pc34(6), 0);
    // Every arrow lies inside the arrows' box.
    Tk1V1Rect outer{}, r{};
    ASSERT_EQ(tk1_v1_movement_arrows_outer_rect_pc34(&outer), 1);
    for (int32_t arrow = 0; arrow < 6; ++arrow) {
        ASSERT_EQ(tk1_v1_movement_arrow_rect_pc34(arrow, &r), 1);
        EXPECT_GE(r.x, outer.x);
        // Right and bottom edges are exclusive, so an arrow may touch the border of the box.
        EXPECT_LE(r.x + r.width, outer.x + outer.width);
        EXPECT_GE(r.y, outer.y);
        EXPECT_LE(r.y + r.height, outer.y + outer.height);
    }
    EXPECT_EQ(tk1_v1_movement_arrow_rect_pc34(-1, &r), 0);
    EXPECT_EQ(tk1_v1_movement_arrows_graphic_rect_pc34(nullptr), 0);
}

TEST(Tk1ScreenZones, BoxAccessors) {
    int32_t v = 0;
    EXPECT_EQ(tk1_v1_box_action_area_get_pc34(2, &v), 1);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(tk1_v1_box_action_area_get_pc34(4, &v), 0);
    // Unlike the rectangle functions, a refused index overwrites the output, here replacing 77
    // with -1.
    EXPECT_EQ(v, -1);
    EXPECT_EQ(tk1_v1_box_action_area_get_pc34(0, nullptr), 0);
    EXPECT_EQ(tk1_v1_box_action_area_w_pc34(), 96);
    EXPECT_EQ(tk1_v1_box_action_area_h_pc34(), 45);
    EXPECT_EQ(tk1_v1_box_movement_arrows_y_pc34(), 124);
    EXPECT_EQ(tk1_v1_box_movement_arrows_h_pc34(), 45);
    // The box holds inclusive edges: from 124 to 168 is 168 - 124 + 1 = 45 rows, the height above.
    EXPECT_EQ(tk1_v1_box_movement_arrows_table_pc34()[3], 168);
    EXPECT_EQ(tk1_v1_box_movement_arrows_size_pc34(), 4);

    Tk1V1BoxCheck check{};
    ASSERT_EQ(tk1_v1_box_action_area_run_pc34(&check), 1);
    EXPECT_EQ(check.check_count, 12);
    EXPECT_EQ(check.box[1], 319);
    EXPECT_EQ(check.entry_count, 4);
    EXPECT_EQ(check.checks[10], 1);
    // The same record is used again on purpose. Entry 10 was 1 after the action area's 12 checks
    // and must be 0 after these 11, so a run may not leave old results behind.
    ASSERT_EQ(tk1_v1_box_movement_arrows_run_pc34(&check), 1);
    EXPECT_EQ(check.check_count, 11);
    EXPECT_EQ(check.checks[9], 1);
    EXPECT_EQ(check.checks[10], 0);
    EXPECT_EQ(tk1_v1_box_movement_arrows_run_pc34(nullptr), 0);
}

}  // namespace
