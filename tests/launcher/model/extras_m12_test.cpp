// The extras' content: the bestiary's rows and their filtering and
// scrolling, and the item encyclopedia's rows, their categories and the
// view's selection, which stays on the shown category.
#include <gtest/gtest.h>

#include <string>

#include "extras_m12.h"
#include "launcher_model_fixture.h"
#include "startup_menu_m12.h"

namespace {

TEST(Bestiary, FiltersByCategoryAndCyclesAround) {
    M12BestiaryState s;
    M12_Bestiary_Init(&s);
    EXPECT_EQ(M12_Bestiary_FilteredCount(&s), 27);
    EXPECT_EQ(M12_Bestiary_TotalCount(), 27);
    EXPECT_STREQ(M12_Bestiary_GetFiltered(&s, 24)->name, "RED DRAGON (C24)");
    M12_Bestiary_CycleCategory(&s, -1);
    EXPECT_STREQ(M12_Bestiary_CategoryName(s.category), "DRAGON");
    EXPECT_EQ(s.filtered_count, 1);
    M12_Bestiary_CycleCategory(&s, 1);
    EXPECT_STREQ(M12_Bestiary_CategoryName(s.category), "ALL");
    EXPECT_EQ(s.filtered_count, 27);
    const int32_t per_category[7] = {27, 2, 5, 8, 3, 8, 1};
    for (int32_t c = 1; c <= 6; ++c) {
        M12_Bestiary_CycleCategory(&s, 1);
        EXPECT_EQ(s.filtered_count, per_category[c]) << c;
        for (int32_t n = 0; n < s.filtered_count; ++n) EXPECT_EQ(M12_Bestiary_GetFiltered(&s, n)->category, c);
        EXPECT_EQ(M12_Bestiary_GetFiltered(&s, s.filtered_count), nullptr);
    }
    M12_Bestiary_Init(&s);
    M12_Bestiary_CycleCategory(&s, 2);  // UNDEAD
    EXPECT_STREQ(M12_Bestiary_GetFiltered(&s, 1)->name, "GHOST (C08)");
    EXPECT_STREQ(M12_Bestiary_GetFiltered(&s, 4)->name, "SKELETON (C12)");
    EXPECT_EQ(M12_Bestiary_GetFiltered(&s, -1), nullptr);
    EXPECT_STREQ(M12_Bestiary_GetFiltered(&s, 0)->source, "Corvex DUNGEON G0243 PC34 source record C00");
    EXPECT_STREQ(M12_Bestiary_CategoryName(7), "UNKNOWN");
}

TEST(Bestiary, ScrollKeepsTheSelectionInTheListAndTenRowsAroundIt) {
    M12BestiaryState s;
    M12_Bestiary_Init(&s);
    for (int i = 0; i < 10; ++i) M12_Bestiary_Scroll(&s, 1);
    EXPECT_EQ(s.selected, 10);
    EXPECT_EQ(s.top_row, 1);
    for (int i = 0; i < 30; ++i) M12_Bestiary_Scroll(&s, 1);
    EXPECT_EQ(s.selected, 26);
    EXPECT_EQ(s.top_row, 17);
    EXPECT_STREQ(M12_Bestiary_GetSelected(&s)->name, "GREY LORD (C26)");
    for (int i = 0; i < 10; ++i) M12_Bestiary_Scroll(&s, -1);
    EXPECT_EQ(s.selected, 16);
    EXPECT_EQ(s.top_row, 16);
    M12_Bestiary_Scroll(nullptr, 1);
    EXPECT_EQ(M12_Bestiary_GetSelected(nullptr), nullptr);
}

TEST(ItemEncyclopedia, HoldsTheObjectsByCategory) {
    EXPECT_EQ(gk_item_encyclopedia_count(), 150);
    EXPECT_EQ(gk_item_encyclopedia_get(150), nullptr);
    EXPECT_EQ(gk_item_encyclopedia_get(-1), nullptr);
    EXPECT_STREQ(gk_item_encyclopedia_get(0)->name, "EYE OF TIME");
    EXPECT_STREQ(gk_item_encyclopedia_get(149)->name, "EMPTY FLASK");
    int32_t per_category[7] = {};
    for (int32_t i = 0; i < 150; ++i) ++per_category[gk_item_encyclopedia_get(i)->category];
    const int32_t expected[7] = {46, 30, 17, 1, 3, 53, 0};
    for (int32_t c = 0; c < 7; ++c) EXPECT_EQ(per_category[c], expected[c]) << c;
    EXPECT_STREQ(gk_item_encyclopedia_get(93)->name, "SCROLL");
    EXPECT_STREQ(gk_item_category_name(6), "Keys");
    EXPECT_STREQ(gk_item_category_name(7), "Unknown");
}

TEST(ItemEncyclopedia, TheSelectionMovesOverTheShownCategoryOnly) {
    auto menu = gktest::make_launcher_model();
    menu->view = M12_VIEW_ITEMS;
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_RIGHT);  // armour, rows 46-75
    EXPECT_EQ(menu->item_category, 1);
    EXPECT_EQ(menu->item_selected, 46);
    for (int i = 0; i < 12; ++i) M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_DOWN);
    EXPECT_EQ(menu->item_selected, 58);
    EXPECT_EQ(menu->item_first_visible, 47);  // twelve rows shown, the selection the last
    for (int i = 0; i < 40; ++i) M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_DOWN);
    EXPECT_EQ(menu->item_selected, 75);
    for (int i = 0; i < 40; ++i) M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_UP);
    EXPECT_EQ(menu->item_selected, 46);
    EXPECT_EQ(menu->item_first_visible, 46);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_LEFT);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_LEFT);  // keys: no row
    EXPECT_EQ(menu->item_category, 6);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_DOWN);
    EXPECT_EQ(menu->item_selected, 0);
}

}  // namespace
