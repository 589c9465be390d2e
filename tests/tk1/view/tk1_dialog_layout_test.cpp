/*
 * Checks the fixed screen geometry of the dialog box: the text and click areas of each choice, the
 * patches that adapt the box picture to the number of choices, and where the message and version
 * text go. The choice tests share a table with one row per valid pair of type and choice, while
 * the refusal tests check what a failed call returns and leaves in its output.
 */
#include <gtest/gtest.h>

#include <string>

#include "tk1/view/tk1_dialog_layout.h"

namespace {

// The y values are text rows. Each text zone id is its button zone id plus 6, as in 462 and 456.
struct ChoiceRow {
    int32_t type, choice, x, y, width, text_zone, button_zone;
};

// Every choice of every dialog type.
const ChoiceRow kChoices[] = {
    {1, 0, 16, 110, 192, 462, 456},
    {2, 0, 16, 73, 192, 463, 457}, {2, 1, 16, 110, 192, 462, 456},
    {3, 0, 16, 73, 192, 463, 457}, {3, 1, 16, 110, 86, 466, 460}, {3, 2, 123, 110, 86, 467, 461},
    {4, 0, 16, 73, 86, 464, 458},  {4, 1, 123, 73, 86, 465, 459},
    {4, 2, 16, 110, 86, 466, 460}, {4, 3, 123, 110, 86, 467, 461},
};

}  // namespace

TEST(Tk1DialogLayout, ChoicesOfEveryType) {
    for (const ChoiceRow &c : kChoices) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " choice " + std::to_string(c.choice));
        Tk1V1Rect text{}, hit{};
        ASSERT_EQ(tk1_v1_dialog_choice_text_rect_pc34(c.type, c.choice, &text), 1);
        ASSERT_EQ(tk1_v1_dialog_choice_hit_rect_pc34(c.type, c.choice, &hit), 1);
        EXPECT_EQ(text.x, c.x);
        EXPECT_EQ(text.y, c.y);
        EXPECT_EQ(text.width, c.width);
        EXPECT_EQ(text.height, 7);
        EXPECT_EQ(hit.x, c.x);
        // The click area starts 6 rows above the text, 73 - 6 = 67 and 110 - 6 = 104, so the 7
        // text rows lie inside its 17.
        EXPECT_EQ(hit.y, c.y == 73 ? 67 : 104);
        EXPECT_EQ(hit.width, c.width);
        EXPECT_EQ(hit.height, 17);
        EXPECT_EQ(tk1_v1_dialog_choice_text_zone_id_pc34(c.type, c.choice), c.text_zone);
        EXPECT_EQ(tk1_v1_dialog_choice_button_zone_id_pc34(c.type, c.choice), c.button_zone);
    }
}

TEST(Tk1DialogLayout, MissingChoices) {
    struct Case {
        int32_t type, choice;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 0}, {5, 0}, {4, -1}};
    for (const Case &c : cases) {
        // Nonzero starting values show that a refused call leaves the rectangle alone.
        Tk1V1Rect r{1, 2, 3, 4};
        EXPECT_EQ(tk1_v1_dialog_choice_text_rect_pc34(c.type, c.choice, &r), 0);
        EXPECT_EQ(tk1_v1_dialog_choice_hit_rect_pc34(c.type, c.choice, &r), 0);
        EXPECT_EQ(r.x, 1);
        EXPECT_EQ(r.height, 4);
        EXPECT_EQ(tk1_v1_dialog_choice_text_zone_id_pc34(c.type, c.choice), 0);
        EXPECT_EQ(tk1_v1_dialog_choice_button_zone_id_pc34(c.type, c.choice), 0);
    }
    EXPECT_EQ(tk1_v1_dialog_choice_text_rect_pc34(1, 0, nullptr), 0);
}

TEST(Tk1DialogLayout, ChoicePatches) {
    struct Case {
        int32_t type;
        Tk1V1DialogChoicePatch patch;
    };
    const Case cases[] = {
        {1, {0, 14, 224, 75, 0, 51}},   {0, {0, 14, 224, 75, 0, 51}},
        {2, {102, 52, 21, 37, 102, 89}}, {4, {102, 99, 21, 36, 102, 62}},
        {7, {102, 99, 21, 36, 102, 62}},
    };
    for (const Case &c : cases) {
        Tk1V1DialogChoicePatch p{};
        // The 21 columns from 102 fill the gap between the half-width choices, which end at 101
        // and resume at 123. Type 2 patches that strip in the lower row and type 4 in the upper
        // one. Types 0 and 7 are accepted here, as 1 and 4, although they have no choice
        // rectangles.
        ASSERT_EQ(tk1_v1_dialog_choice_patch_pc34(c.type, &p), 1) << c.type;
        EXPECT_EQ(p.source_x, c.patch.source_x);
        EXPECT_EQ(p.source_y, c.patch.source_y);
        EXPECT_EQ(p.width, c.patch.width);
        EXPECT_EQ(p.height, c.patch.height);
        EXPECT_EQ(p.dest_x, c.patch.dest_x);
        EXPECT_EQ(p.dest_y, c.patch.dest_y);
    }
    // Three choices use the box as drawn.
    Tk1V1DialogChoicePatch p{};
    EXPECT_EQ(tk1_v1_dialog_choice_patch_pc34(3, &p), 0);
    EXPECT_EQ(p.width, 0);
}

TEST(Tk1DialogLayout, MessagePlacement) {
    Tk1V1Rect r{};
    ASSERT_EQ(tk1_v1_dialog_message_rect_pc34(1, &r), 1);
    EXPECT_EQ(r.x, 112);
    EXPECT_EQ(r.y, 49);
    EXPECT_EQ(r.width, 77);
    EXPECT_EQ(r.height, 25);
    ASSERT_EQ(tk1_v1_dialog_message_rect_pc34(3, &r), 1);
    EXPECT_EQ(r.y, 32);
    EXPECT_EQ(r.height, 5);
    EXPECT_EQ(tk1_v1_dialog_message_rect_pc34(1, nullptr), 0);
    EXPECT_EQ(tk1_v1_dialog_message_width_pc34(4), 77);

    // Lines below 2 count as one; the halving truncates toward zero.
    struct Case {
        int32_t lines, single_y, multi_y;
    };
    const Case cases[] = {{0, 96, 70}, {1, 96, 70}, {2, 92, 66}, {3, 88, 62}, {4, 85, 58}};
    for (const Case &c : cases) {
        // The figures fit a base plus (height - 8 * lines) / 2, with the message heights 25 and 5.
        // Four lines give (25 - 32) / 2 = -3 and 88 - 3 = 85; rounding down would give 84.
        EXPECT_EQ(tk1_v1_dialog_single_choice_message_text_y_pc34(c.lines), c.single_y) << c.lines;
        EXPECT_EQ(tk1_v1_dialog_multi_choice_message_text_y_pc34(c.lines), c.multi_y) << c.lines;
    }

    int32_t x = 0, y = 0;
    EXPECT_EQ(tk1_v1_dialog_version_text_origin_pc34(&x, &y), 1);
    EXPECT_EQ(x, 192);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(tk1_v1_dialog_version_text_origin_pc34(&x, nullptr), 0);
}
