/*
 * Pins the layout of the champion status boxes: rectangles, zone numbers, colours and graphics.
 * Each champion's column starts 69 pixels after the one before, so an expected x is 69 * champion
 * plus an offset. Queries that fill a rectangle return 1 and write it, or return 0 and leave it
 * alone. The helper rect_is joins the return value and the rectangle in one check, and the last
 * test runs the per-champion queries through the same out-of-range values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tk1/view/tk1_status_box_layout.h"

namespace {

bool same(const Tk1V1Rect &r, int32_t x, int32_t y, int32_t w, int32_t h) {
    return r.x == x && r.y == y && r.width == w && r.height == h;
}

::testing::AssertionResult rect_is(int ok, const Tk1V1Rect &r, int32_t x, int32_t y, int32_t w,
                                   int32_t h) {
    // r is a reference, so the query passed as ok has filled it before this body runs, whatever
    // order the arguments are evaluated in. Only a return of exactly 1 passes.
    if (ok == 1 && same(r, x, y, w, h)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ok " << ok << " rect " << r.x << "," << r.y << " "
                                         << r.width << "x" << r.height << ", wanted " << x << ","
                                         << y << " " << w << "x" << h;
}

}  // namespace

TEST(Tk1StatusBoxLayout, LastChampionColumn) {
    Tk1V1Rect r{};
    // 3 * 69 = 207, and a width of 67 leaves 2 pixels between columns.
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_box_rect_pc34(3, &r), r, 207, 0, 67, 29));
    EXPECT_EQ(r.x + r.width - 1, 273);
    // Bars are 4 wide and 7 pixels apart: bar 0 at 207 + 46 = 253, bar 2 at 253 + 2 * 7 = 267.
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_bar_rect_pc34(3, 2, &r), r, 267, 2, 4, 25));
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_bar_rect_pc34(3, 0, &r), r, 253, 2, 4, 25));
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_name_rect_pc34(3, &r), r, 207, 0, 43, 7));
    // Starts one pixel later but is one narrower, so the text and the name field both end at 249.
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_name_text_rect_pc34(3, &r), r, 208, 0, 42, 7));
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_shield_border_rect_pc34(3, &r), r, 207, 0, 67, 29));
}

TEST(Tk1StatusBoxLayout, Hands) {
    Tk1V1Rect r{};
    // Ready hand then action hand, 20 pixels apart.
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_hand_rect_pc34(1, 0, &r), r, 73, 10, 16, 16));
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_hand_rect_pc34(1, 1, &r), r, 93, 10, 16, 16));
    // The icon sits one pixel in and down from the hand at 93, 10; the slot box keeps the hand's
    // corner and is 18 pixels square.
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_hand_icon_rect_pc34(1, 1, &r), r, 94, 11, 16, 16));
    EXPECT_TRUE(rect_is(tk1_v1_champion_status_hand_slot_box_rect_pc34(2, 1, &r), r, 162, 10, 18, 18));
    EXPECT_EQ(tk1_v1_champion_status_hand_zone_id_pc34(0, 0), 211);
    // Two zones per champion: 211 + 2 * 3 + 1 = 218.
    EXPECT_EQ(tk1_v1_champion_status_hand_zone_id_pc34(3, 1), 218);
    EXPECT_EQ(tk1_v1_champion_status_hand_zone_id_pc34(1, 2), 0);
    EXPECT_EQ(tk1_v1_champion_status_hand_rect_pc34(1, 2, &r), 0);
    // The hand's box through the champion panel.
    EXPECT_EQ(tk1_v1_champion_status_hand_slot_graphic_pc34(1, 0, 1), 35);
    EXPECT_EQ(tk1_v1_champion_status_hand_slot_graphic_pc34(0, 1, 1), 34);
    EXPECT_EQ(tk1_v1_champion_status_hand_slot_graphic_pc34(0, 2, 0), 33);
    // Here -1 marks a refusal, unlike the 0 of the zone and rectangle queries.
    EXPECT_EQ(tk1_v1_champion_status_hand_slot_graphic_pc34(6, 0, 0), -1);
}

TEST(Tk1StatusBoxLayout, ZonesOfEveryChampion) {
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(tk1_v1_champion_status_box_zone_id_pc34(c), 151 + c);
        EXPECT_EQ(tk1_v1_champion_status_name_clear_zone_id_pc34(c), 159 + c);
        EXPECT_EQ(tk1_v1_champion_status_name_text_zone_id_pc34(c), 163 + c);
        EXPECT_EQ(tk1_v1_champion_damage_indicator_zone_id_pc34(c), 167 + c);
        EXPECT_EQ(tk1_v1_champion_inventory_damage_indicator_zone_id_pc34(c), 179 + c);
        EXPECT_EQ(tk1_v1_champion_status_bar_graph_zone_id_pc34(c), 187 + c);
        EXPECT_EQ(tk1_v1_champion_status_hand_parent_zone_id_pc34(c), 207 + c);
        // Bar zones are grouped by bar, then by champion: champion 2, bar 1 is 195 + 2 + 4 = 201.
        for (int32_t b = 0; b < 3; ++b)
            EXPECT_EQ(tk1_v1_champion_status_bar_value_zone_id_pc34(c, b), 195 + c + 4 * b);
    }
    // Takes a bar and not a champion: 195 + 4 * 2 = 203, and bar 3 gives 0.
    EXPECT_EQ(tk1_v1_champion_status_bar_zone_id_pc34(0), 195);
    EXPECT_EQ(tk1_v1_champion_status_bar_zone_id_pc34(2), 203);
    EXPECT_EQ(tk1_v1_champion_status_bar_zone_id_pc34(3), 0);
    EXPECT_EQ(tk1_v1_champion_status_bar_value_zone_id_pc34(0, 3), 0);
}

TEST(Tk1StatusBoxLayout, PicturesCentredInTheColumn) {
    Tk1V1Rect r{};
    // Centred in the 67x29 box: (67 - 45) / 2 = 11 gives x 69 + 11 = 80, and (29 - 17) / 2 = 6
    // gives y.
    EXPECT_TRUE(rect_is(tk1_v1_champion_damage_indicator_rect_pc34(1, 45, 17, &r), r, 80, 6, 45, 17));
    // Not centred in the full 67 pixels, which would give 86: this 32 pixel wide picture starts 7
    // pixels in.
    EXPECT_TRUE(rect_is(tk1_v1_champion_inventory_damage_indicator_rect_pc34(1, 32, 29, &r), r, 76, 0, 32, 29));
    // Centred across, with (67 - 48) / 2 rounded down to 9, and placed at y 29, the first row
    // below the box.
    EXPECT_TRUE(rect_is(tk1_v1_champion_poison_label_rect_pc34(2, 48, 7, &r), r, 147, 29, 48, 7));
    // A picture needs a size.
    r = {1, 2, 3, 4};
    EXPECT_EQ(tk1_v1_champion_damage_indicator_rect_pc34(0, 0, 17, &r), 0);
    EXPECT_EQ(tk1_v1_champion_inventory_damage_indicator_rect_pc34(0, 32, -1, &r), 0);
    EXPECT_EQ(tk1_v1_champion_poison_label_rect_pc34(0, 48, 0, &r), 0);
    EXPECT_TRUE(same(r, 1, 2, 3, 4));
}

TEST(Tk1StatusBoxLayout, DamageNumberOrigin) {
    struct Case {
        int32_t champion, damage, tall, x, y;
    };
    // Each further digit moves the start 3 pixels left: offsets 21, 18 and 15 for tall numbers,
    // 19, 16 and 13 otherwise. The steps fall between 9 and 10 and between 99 and 100.
    const Case cases[] = {
        {0, 100, 1, 15, 16}, {0, 100, 0, 13, 5}, {2, 100, 1, 138 + 15, 16}, {2, 100, 0, 138 + 13, 5},
        {1, 9, 1, 69 + 21, 16}, {1, 10, 1, 69 + 18, 16}, {1, 99, 0, 69 + 16, 5}, {3, 1, 0, 207 + 19, 5},
    };
    for (const Case &c : cases) {
        int32_t x = -1, y = -1;
        EXPECT_EQ(tk1_v1_champion_damage_number_origin_variant_pc34(c.champion, c.damage, c.tall, &x, &y), 1);
        EXPECT_EQ(x, c.x) << c.champion << " " << c.damage << " " << c.tall;
        EXPECT_EQ(y, c.y) << c.champion << " " << c.damage << " " << c.tall;
    }
    int32_t x = 7, y = 7;
    EXPECT_EQ(tk1_v1_champion_damage_number_origin_variant_pc34(0, 0, 1, &x, &y), 0);
    EXPECT_EQ(tk1_v1_champion_damage_number_origin_variant_pc34(0, -5, 1, &x, &y), 0);
    EXPECT_EQ(x, 7);
    // This form takes no damage value, so its offset of 29, 11 does not depend on the number of
    // digits.
    EXPECT_EQ(tk1_v1_champion_damage_number_origin_pc34(2, &x, &y), 1);
    EXPECT_EQ(x, 138 + 29);
    EXPECT_EQ(y, 11);
}

TEST(Tk1StatusBoxLayout, ColoursAndGraphics) {
    // The first argument decides before the others, and a second argument of 0 gives 13 even where
    // the third would give 11.
    EXPECT_EQ(tk1_v1_champion_status_name_color_pc34(0, 50, 1), -1);
    EXPECT_EQ(tk1_v1_champion_status_name_color_pc34(1, 0, 1), 13);
    EXPECT_EQ(tk1_v1_champion_status_name_color_pc34(1, 50, 1), 11);
    EXPECT_EQ(tk1_v1_champion_status_name_color_pc34(1, 50, 0), 9);
    EXPECT_EQ(tk1_v1_champion_status_name_clear_color_pc34(), 1);
    EXPECT_EQ(tk1_v1_champion_status_box_fill_color_pc34(), 12);
    EXPECT_EQ(tk1_v1_champion_status_box_graphic_pc34(), 7);
    EXPECT_EQ(tk1_v1_champion_dead_status_box_graphic_pc34(), 8);
    EXPECT_EQ(tk1_v1_champion_status_box_base_graphic_pc34(1, 0), 8);
    EXPECT_EQ(tk1_v1_champion_status_box_base_graphic_pc34(1, 1), 0);
    EXPECT_EQ(tk1_v1_champion_status_box_base_graphic_pc34(0, 0), 0);
    EXPECT_NE(std::string(tk1_v1_champion_status_layout_source_evidence_pc34()), "");
}

TEST(Tk1StatusBoxLayout, ShieldBordersLastFirst) {
    struct Case {
        int32_t fire, spell, party, count;
        std::vector<int32_t> graphics;
    };
    // A shield counts when its value is above 0, whatever the size; -4 counts as none. The list
    // runs 37 for party, 39 for spell, 38 for fire, with gaps closed up and zeros after the last.
    const Case cases[] = {
        {0, 0, 5, 1, {37, 0, 0}},
        {3, 0, 0, 1, {38, 0, 0}},
        {3, 1, 0, 2, {39, 38, 0}},
        {3, 1, 9, 3, {37, 39, 38}},
        {0, -4, 0, 0, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        // Starting at -9 shows that all three entries are written, even when the count is 0.
        int32_t out[3] = {-9, -9, -9};
        EXPECT_EQ(tk1_v1_champion_status_shield_border_graphics_pc34(c.fire, c.spell, c.party, out), c.count);
        EXPECT_EQ(std::vector<int32_t>(out, out + 3), c.graphics);
    }
    EXPECT_EQ(tk1_v1_champion_status_shield_border_graphics_pc34(1, 1, 1, nullptr), 0);
}

// Every per-champion query refuses champion 4 (and -1): zone 0, no rectangle,
// the record left alone.
TEST(Tk1StatusBoxLayout, ChampionOutOfRange) {
    using ZoneFn = std::function<int32_t(int32_t)>;
    // std::function lets plain functions and lambdas share one list. The lambdas fix the other
    // arguments at valid values, so only the champion can cause the refusal.
    const std::vector<ZoneFn> zones = {
        tk1_v1_champion_status_box_zone_id_pc34,
        tk1_v1_champion_status_name_clear_zone_id_pc34,
        tk1_v1_champion_status_name_text_zone_id_pc34,
        tk1_v1_champion_damage_indicator_zone_id_pc34,
        tk1_v1_champion_inventory_damage_indicator_zone_id_pc34,
        tk1_v1_champion_status_bar_graph_zone_id_pc34,
        tk1_v1_champion_status_hand_parent_zone_id_pc34,
        [](int32_t c) { return tk1_v1_champion_status_bar_value_zone_id_pc34(c, 0); },
        [](int32_t c) { return tk1_v1_champion_status_hand_zone_id_pc34(c, 0); },
    };
    using RectFn = std::function<int(int32_t, Tk1V1Rect *)>;
    const std::vector<RectFn> rects = {
        tk1_v1_champion_status_box_rect_pc34,
        tk1_v1_champion_status_name_rect_pc34,
        tk1_v1_champion_status_name_text_rect_pc34,
        tk1_v1_champion_status_shield_border_rect_pc34,
        [](int32_t c, Tk1V1Rect *r) { return tk1_v1_champion_damage_indicator_rect_pc34(c, 8, 8, r); },
        [](int32_t c, Tk1V1Rect *r) { return tk1_v1_champion_inventory_damage_indicator_rect_pc34(c, 8, 8, r); },
        [](int32_t c, Tk1V1Rect *r) { return tk1_v1_champion_poison_label_rect_pc34(c, 8, 8, r); },
        [](int32_t c, Tk1V1Rect *r) { return tk1_v1_champion_status_bar_rect_pc34(c, 0, r); },
        [](int32_t c, Tk1V1Rect *r) { return tk1_v1_champion_status_hand_rect_pc34(c, 0, r); },
        [](int32_t c, Tk1V1Rect *r) { return tk1_v1_champion_status_hand_icon_rect_pc34(c, 0, r); },
        [](int32_t c, Tk1V1Rect *r) { return tk1_v1_champion_status_hand_slot_box_rect_pc34(c, 0, r); },
    };
    for (int32_t c : {4, -1}) {
        for (size_t i = 0; i < zones.size(); ++i) EXPECT_EQ(zones[i](c), 0) << "zone query " << i;
        for (size_t i = 0; i < rects.size(); ++i) {
            Tk1V1Rect r{5, 6, 7, 8};
            EXPECT_EQ(rects[i](c, &r), 0) << "rect query " << i;
            EXPECT_TRUE(same(r, 5, 6, 7, 8)) << "rect query " << i;
            // Champion 0 is valid, so this refusal comes from the null record.
            EXPECT_EQ(rects[i](0, nullptr), 0) << "rect query " << i;
        }
        int32_t x = 1, y = 1;
        EXPECT_EQ(tk1_v1_champion_damage_number_origin_pc34(c, &x, &y), 0);
        EXPECT_EQ(tk1_v1_champion_damage_number_origin_variant_pc34(c, 50, 1, &x, &y), 0);
        EXPECT_EQ(x, 1);
    }
}
