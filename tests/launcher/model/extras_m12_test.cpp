// The extras' content: the bestiary's rows and their filtering and
// scrolling, and the item encyclopedia's rows, their categories and the
// view's selection, which stays on the shown category.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/extras_m12.h"
#include "support/launcher_model_fixture.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/build_paths.h"
#include "support/test_support.h"

namespace {

// Covers the launcher's reference content: bestiary, changelog, creature pictures, item
// encyclopedia and manual documents. Most tests pin fixed tables by their counts and by chosen
// rows, then drive the small state on top of them, such as a category filter, a scroll position or
// a selected picture, past its limits. The expected numbers depend on each other, so a row added
// to a table changes its total, its category's count and often a scroll limit as well. The
// encyclopedia's selection is tested through the menu's input handling, and the manual's documents
// are read from the source tree.
TEST(Bestiary, FiltersByCategoryAndCyclesAround) {
    M12BestiaryState s;
    M12_Bestiary_Init(&s);
    EXPECT_EQ(M12_Bestiary_FilteredCount(&s), 27);
    EXPECT_EQ(M12_Bestiary_TotalCount(), 27);
    EXPECT_STREQ(M12_Bestiary_GetFiltered(&s, 24)->name, "RED DRAGON (C24)");
    // ALL is category 0, so one step back wraps to the last category, and the next step forward
    // wraps to ALL again.
    M12_Bestiary_CycleCategory(&s, -1);
    EXPECT_STREQ(M12_Bestiary_CategoryName(s.category), "DRAGON");
    EXPECT_EQ(s.filtered_count, 1);
    M12_Bestiary_CycleCategory(&s, 1);
    EXPECT_STREQ(M12_Bestiary_CategoryName(s.category), "ALL");
    EXPECT_EQ(s.filtered_count, 27);
    // The first figure is ALL. The other six add up to 27 as well, 2 + 5 + 8 + 3 + 8 + 1, so each
    // creature belongs to exactly one category.
    const int32_t per_category[7] = {27, 2, 5, 8, 3, 8, 1};
    for (int32_t c = 1; c <= 6; ++c) {
        M12_Bestiary_CycleCategory(&s, 1);
        EXPECT_EQ(s.filtered_count, per_category[c]) << c;
        for (int32_t n = 0; n < s.filtered_count; ++n) EXPECT_EQ(M12_Bestiary_GetFiltered(&s, n)->category, c);
        // The count is one past the last filtered row and gives null, even where the whole table
        // has further rows.
        EXPECT_EQ(M12_Bestiary_GetFiltered(&s, s.filtered_count), nullptr);
    }
    M12_Bestiary_Init(&s);
    // A step may be larger than one: from ALL, two steps lead to category 2.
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
    // Ten rows are shown, so with row 10 selected the first visible row is 10 - 9 = 1.
    EXPECT_EQ(s.top_row, 1);
    for (int i = 0; i < 30; ++i) M12_Bestiary_Scroll(&s, 1);
    // Thirty more steps would lead to row 40. The selection stops at the last row, 26, and the
    // window at 26 - 9 = 17.
    EXPECT_EQ(s.selected, 26);
    EXPECT_EQ(s.top_row, 17);
    EXPECT_STREQ(M12_Bestiary_GetSelected(&s)->name, "GREY LORD (C26)");
    for (int i = 0; i < 10; ++i) M12_Bestiary_Scroll(&s, -1);
    // Going up, the window stands still until the selection passes its first row. Nine steps reach
    // row 17, the top of the window, and the tenth takes the window along to 16.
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
    // Dates written as yyyy-mm-dd sort as text in the order of time, and "9999" sorts after every
    // real date, so the first release passes the comparison.
    std::string last_header, last_date = "9999";
    bool after_empty = true;  // line 2
    for (int32_t n = 3; n < 736; ++n) {
        const std::string line = M12_Changelog_GetLine(n);
        if (line.empty()) {
            ++empty;
            after_empty = true;
            continue;
        }
        // Only the position tells a header from an item: the first line after an empty one has to
        // be a header, and the others have to be items.
        if (after_empty) {
            // "V<version>  (yyyy-mm-dd)", dates never rising down the list.
            ASSERT_EQ(line[0], 'V') << n;
            const size_t open = line.find("  (");
            ASSERT_NE(open, std::string::npos) << line;
            // The date begins after the two spaces and the bracket, three characters on, and is
            // ten characters long.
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
    // The last release is closed by an empty line too, which makes it the last line of the list.
    EXPECT_STREQ(M12_Changelog_GetLine(735), "");
    EXPECT_STREQ(M12_Changelog_VersionString(), "3.0.426");
}

TEST(Changelog, ScrollStopsAtTheLastTwelveLines) {
    // The highest first line is 736 - 12 = 724, which still fills a page of twelve. From 720 a
    // step of 12 would give 732 and is cut to 724, while 5 - 12 = -7 is raised to 0.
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

TEST(CreatureArt, TheSeedChoosesOneOfFivePicturesOfIndexes1To12) {
    auto art = std::make_unique<M12CreatureArt>();
    // The expected names follow the seed modulo five: 7 gives 2, and 0xFFFFFFFF is divisible by
    // five, so it chooses the same picture as 0.
    const struct {
        uint32_t seed;
        const char *name;
    } cases[] = {{0, "GIANT SCORPION"}, {7, "RED DRAGON"}, {4, "SKELETON"}, {1, "STONE GOLEM"}, {3, "MUMMY"},
                 {0xFFFFFFFFu, "GIANT SCORPION"}};
    for (const auto &c : cases) {
        M12_CreatureArt_Init(art.get(), nullptr, c.seed);
        EXPECT_EQ(M12_CreatureArt_HasSelection(art.get()), 1);
        EXPECT_STREQ(M12_CreatureArt_GetSelectedName(art.get()), c.name) << c.seed;
    }
    for (const M12CreatureArtSlot &slot : art->slots) {
        EXPECT_EQ(slot.loaded, 1);
        int drawn = 0;
        for (const auto &row : slot.pixels) {
            for (uint8_t v : row) {
                EXPECT_LE(v, 12) << slot.name;
                // Index 0 is transparent, so only the other values count as drawn. The lower limit
                // catches a picture that loaded as empty or almost empty.
                drawn += v != 0;
            }
        }
        EXPECT_GT(drawn, 300) << slot.name;
    }
    // The source rows are strings with one character for each pixel, so every one of them has to
    // have the full width of 64.
    for (const char *const *rows : {g_creature_giant_scorpion_pixels, g_creature_red_dragon_pixels,
                                    g_creature_skeleton_pixels, g_creature_stone_golem_pixels, g_creature_mummy_pixels}) {
        for (int32_t y = 0; y < M12_CREATURE_ART_HEIGHT; ++y) EXPECT_EQ(std::strlen(rows[y]), 64u) << y;
    }
    art->enabled = 0;
    EXPECT_EQ(M12_CreatureArt_HasSelection(art.get()), 0);
    // There are five slots, so 5 is the first index past them, and no name may be read for it.
    art->selected = 5;
    EXPECT_STREQ(M12_CreatureArt_GetSelectedName(art.get()), "");
    EXPECT_EQ(M12_CreatureArt_HasSelection(nullptr), 0);
    EXPECT_STREQ(M12_CreatureArt_GetSelectedName(nullptr), "");
}

TEST(CreatureArt, DrawingScalesKeepsTransparencyAndStaysInTheBuffer) {
    auto art = std::make_unique<M12CreatureArt>();
    M12_CreatureArt_Init(art.get(), nullptr, 1);
    const M12CreatureArtSlot &slot = art->slots[art->selected];
    // Doubled: every source pixel covers a 2 x 2 block; 0 leaves the 0xEE.
    std::vector<uint8_t> big(128 * 84, 0xEE);
    M12_CreatureArt_Draw(art.get(), big.data(), 128, 84, 0, 0, 128, 84);
    for (int y = 0; y < 84; ++y) {
        for (int x = 0; x < 128; ++x) {
            const uint8_t v = slot.pixels[y / 2][x / 2];
            ASSERT_EQ(big[(size_t)y * 128 + x], v ? v : 0xEE) << x << "," << y;
        }
    }
    // Half outside on the left and the top: only the inside part is drawn.
    std::vector<uint8_t> small(40 * 30, 0xEE);
    M12_CreatureArt_Draw(art.get(), small.data(), 40, 30, -32, -21, 64, 42);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Placed at -32, -21, the picture shows its pixel 32, 21 in the buffer's corner. Of
            // its 64 x 42 pixels only 32 x 21 fall inside; beyond them the fill has to remain.
            const uint8_t v = y < 21 && x < 32 ? slot.pixels[y + 21][x + 32] : 0;
            ASSERT_EQ(small[(size_t)y * 40 + x], v ? v : 0xEE) << x << "," << y;
        }
    }
    const std::vector<uint8_t> before = small;
    // A width of zero, a missing buffer and disabled art each have to draw nothing, which the
    // comparison with the copy confirms for all three together.
    M12_CreatureArt_Draw(art.get(), small.data(), 40, 30, 0, 0, 0, 42);
    M12_CreatureArt_Draw(art.get(), nullptr, 40, 30, 0, 0, 64, 42);
    art->enabled = 0;
    M12_CreatureArt_Draw(art.get(), small.data(), 40, 30, 0, 0, 64, 42);
    EXPECT_EQ(small, before);
}

TEST(ItemEncyclopedia, HoldsTheObjectsByCategory) {
    EXPECT_EQ(gk_item_encyclopedia_count(), 150);
    EXPECT_EQ(gk_item_encyclopedia_get(150), nullptr);
    EXPECT_EQ(gk_item_encyclopedia_get(-1), nullptr);
    EXPECT_STREQ(gk_item_encyclopedia_get(0)->name, "EYE OF TIME");
    EXPECT_STREQ(gk_item_encyclopedia_get(149)->name, "EMPTY FLASK");
    int32_t per_category[7] = {};
    for (int32_t i = 0; i < 150; ++i) ++per_category[gk_item_encyclopedia_get(i)->category];
    // The figures add up to 150, so every object is counted once. Category 6 has a name, "Keys",
    // but no rows.
    const int32_t expected[7] = {46, 30, 17, 1, 3, 53, 0};
    for (int32_t c = 0; c < 7; ++c) EXPECT_EQ(per_category[c], expected[c]) << c;
    EXPECT_STREQ(gk_item_encyclopedia_get(93)->name, "SCROLL");
    EXPECT_STREQ(gk_item_category_name(6), "Keys");
    EXPECT_STREQ(gk_item_category_name(7), "Unknown");
}

TEST(ItemEncyclopedia, CountsEachCategory) {
    // The eighth figure is for category 7, which does not exist and counts 0, just as -1 does.
    const int32_t expected[] = {46, 30, 17, 1, 3, 53, 0, 0};
    for (int32_t c = 0; c < 8; ++c) EXPECT_EQ(gk_item_encyclopedia_count_in_category(c), expected[c]) << c;
    EXPECT_EQ(gk_item_encyclopedia_count_in_category(-1), 0);
}

TEST(ManualDocs, RowsAreFoundByTheirExactId) {
    EXPECT_EQ(M12_ManualDocs_EntryCount(), 5);
    EXPECT_EQ(M12_ManualDocs_GetEntry(5), nullptr);
    EXPECT_EQ(M12_ManualDocs_GetEntry(-1), nullptr);
    const struct {
        const char *id;
        int32_t row;  // -1 none
    } cases[] = {
        {"readme", 0}, {"data-setup", 1}, {"platform-matrix", 2}, {"tkweb-reference", 3}, {"release-notes", 4},
        {"README", -1}, {"release", -1}, {"", -1}, {nullptr, -1},
    };
    for (const auto &c : cases) {
        const M12ManualDocEntry *e = M12_ManualDocs_FindById(c.id);
        // Comparing pointers shows that the lookup returns the table's own row and not a copy. The
        // failing ids show that case matters and that the beginning of an id is not enough.
        EXPECT_EQ(e, c.row < 0 ? nullptr : M12_ManualDocs_GetEntry(c.row)) << (c.id ? c.id : "(null)");
    }
    EXPECT_STREQ(M12_ManualDocs_GetEntry(4)->title, "Release Notes");
    EXPECT_STREQ(M12_ManualDocs_GetEntry(0)->path, "README.md");
    EXPECT_STREQ(M12_ManualDocs_DefaultUrl(), M12_ManualDocs_GetEntry(0)->url);
    // Every row's document is in the checkout and has an address.
    for (int32_t i = 0; i < M12_ManualDocs_EntryCount(); ++i) {
        const M12ManualDocEntry *e = M12_ManualDocs_GetEntry(i);
        std::string text;
        EXPECT_TRUE(gktest::read_file(std::string(GK_SOURCE_DIR) + "/" + e->path, &text)) << e->path;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(std::string(e->url).rfind("https://", 0), 0u) << e->id;
    }
}

// The statistics column: a negative figure marks a row taken from the
// original's record; otherwise attack, else defence, else the weight alone.
TEST(ItemEncyclopedia, StatisticsTextByTheRowsFigures) {
    const struct {
        int32_t weight, attack, defence;
        const char *text;
    } cases[] = {
        {-1, 5, 0, "PC34 SOURCE"}, {4, -2, 0, "PC34 SOURCE"}, {4, 0, -3, "PC34 SOURCE"},
        {12, 7, 3, "ATK  7  WT 12"}, {3, 0, 3, "DEF  3  WT  3"}, {1, 0, 0, "WT  1"},
    };
    for (const auto &c : cases) {
        const M12ItemEntry e{"X", 0, nullptr, c.weight, c.attack, c.defence, 0};
        char out[32];
        gk_item_stats_text(&e, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.weight << " " << c.attack << " " << c.defence;
    }
}

TEST(ItemEncyclopedia, TheSelectionMovesOverTheShownCategoryOnly) {
    auto menu = gktest::make_launcher_model();
    menu->view = M12_VIEW_ITEMS;
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_RIGHT);  // armour, rows 46-75
    EXPECT_EQ(menu->item_category, 1);
    // A change of category moves the selection to its first row. Category 0 holds rows 0 to 45, so
    // armour starts at 46 and its 30 rows end at 75.
    EXPECT_EQ(menu->item_selected, 46);
    for (int i = 0; i < 12; ++i) M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_DOWN);
    EXPECT_EQ(menu->item_selected, 58);
    // The selection is at 46 + 12 = 58, and the first visible row follows to 58 - 11 = 47.
    EXPECT_EQ(menu->item_first_visible, 47);  // twelve rows shown, the selection the last
    for (int i = 0; i < 40; ++i) M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_DOWN);
    // The selection stops at the category's last row and does not run on into row 76, which
    // belongs to the next one.
    EXPECT_EQ(menu->item_selected, 75);
    for (int i = 0; i < 40; ++i) M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_UP);
    EXPECT_EQ(menu->item_selected, 46);
    EXPECT_EQ(menu->item_first_visible, 46);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_LEFT);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_LEFT);  // keys: no row
    // Going left from 1 leads to 0 and then wraps round to the last category, 6.
    EXPECT_EQ(menu->item_category, 6);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_DOWN);
    // With no row to move to, the selection rests at 0 instead of running past the table.
    EXPECT_EQ(menu->item_selected, 0);
}

}  // namespace

// Every document the manual names lies in the checkout, and the two drawn
// from other files (the list of limits from the README, the release notes
// from the changelog) say what those files say now:
// scripts/gen-manual-docs.py writes them again after either changes.
TEST(ManualDocuments, AreShippedAndTheDrawnOnesAreCurrent) {
    for (int32_t i = 0; i < M12_MANUAL_DOCUMENT_COUNT; ++i) {
        std::string text;
        EXPECT_TRUE(gktest::read_file(std::string(GK_SOURCE_DIR) + "/" + g_m12_manual_documents[i], &text))
            << g_m12_manual_documents[i];
        // An empty file would read without an error, so the length is checked separately.
        EXPECT_FALSE(text.empty()) << g_m12_manual_documents[i];
    }
    std::string limits;
    ASSERT_TRUE(gktest::read_file(std::string(GK_SOURCE_DIR) + "/" + g_m12_manual_limits_document, &limits));
    EXPECT_NE(limits.find("- **G1.** "), std::string::npos);
    // The script compares the drawn documents with their sources and answers through its exit
    // code; its error output is added to a failure. The test needs python3 on the machine that
    // runs it.
    const gktest::RunResult r =
        gktest::run_program({"python3", std::string(GK_SOURCE_DIR) + "/scripts/gen-manual-docs.py", "--check"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
}
