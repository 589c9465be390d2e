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

// The release notes keep their shape: title, rule and empty line, then per
// release a header, items and an empty line, newest first.
TEST(Changelog, ReleaseNotesKeepTheirShape) {
    ASSERT_EQ(M12_Changelog_LineCount(), 736);
    EXPECT_STREQ(M12_Changelog_GetLine(0), "GLIMMERAK CHANGELOG");
    EXPECT_EQ(std::string(M12_Changelog_GetLine(1)), std::string(20, '='));
    EXPECT_STREQ(M12_Changelog_GetLine(2), "");
    EXPECT_STREQ(M12_Changelog_GetLine(3), "V3.0.426  (2026-11-03)");
    EXPECT_EQ(M12_Changelog_GetLine(736), nullptr);
    EXPECT_EQ(M12_Changelog_GetLine(-1), nullptr);
    int empty = 0, releases = 0;
    std::string last_header, last_date = "9999";
    bool after_empty = true;  // line 2
    for (int32_t n = 3; n < 736; ++n) {
        const std::string line = M12_Changelog_GetLine(n);
        if (line.empty()) {
            ++empty;
            after_empty = true;
            continue;
        }
        if (after_empty) {
            // "V<version>  (yyyy-mm-dd)", dates never rising down the list.
            ASSERT_EQ(line[0], 'V') << n;
            const size_t open = line.find("  (");
            ASSERT_NE(open, std::string::npos) << line;
            const std::string date = line.substr(open + 3, 10);
            EXPECT_LE(date, last_date) << line;
            last_date = date;
            last_header = line;
            ++releases;
        } else {
            EXPECT_EQ(line.rfind("  - ", 0), 0u) << n << ": " << line;
            EXPECT_LE(line.size(), 886u) << n;
        }
        after_empty = false;
    }
    EXPECT_EQ(empty + 1, 116);
    EXPECT_EQ(releases, 115);
    EXPECT_EQ(last_header, "V0.8.0  (2026-02-28)");
    EXPECT_STREQ(M12_Changelog_GetLine(735), "");
    EXPECT_STREQ(M12_Changelog_VersionString(), "3.0.426");
}

TEST(Changelog, ScrollStopsAtTheLastTwelveLines) {
    const struct {
        int32_t from, delta, to;
    } cases[] = {{720, 12, 724}, {5, -12, 0}, {0, -1, 0}, {723, 1, 724}, {724, 1, 724}, {100, 12, 112}};
    for (const auto &c : cases) {
        M12ChangelogState s;
        M12_Changelog_Init(&s);
        EXPECT_EQ(s.line_count, 736);
        s.top_line = c.from;
        M12_Changelog_Scroll(&s, c.delta);
        EXPECT_EQ(s.top_line, c.to) << c.from << " by " << c.delta;
    }
    M12_Changelog_Scroll(nullptr, 1);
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
