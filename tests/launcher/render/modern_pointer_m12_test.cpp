// Pointer input on the modern launcher picture: what each place of each
// view hits, how a hit is turned into the launcher's own input, hover, and
// the classic picture's compact card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_settings_m12.h"
#include "launcher/render/modern_toolkit_m12.h"
#include "launcher/model/extras_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "support/test_support.h"

namespace {

using gktest::count_of;

// Joins kind, index and delta into one string, so an expectation checks all three at once and a
// failure prints the whole hit. A click on the left half of setting 7's value would read "5/7/-1".
std::string str(M12ModernHit h) {
    return std::to_string(h.kind) + "/" + std::to_string(h.index) + "/" + std::to_string(h.delta);
}

// Gives a test a fresh menu on the main view, with the settings path inside its own temporary
// directory. The menu's fields are open to the tests, which set a state directly and then check
// what a point hits or what a pointer call changes.
class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        M12StartupMenuInitOptions options{};
        options.skip_screenshot_scan = 1;
        M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, &options);
        menu_.view = M12_VIEW_MAIN;
        // The navigation level is a global outside the menu, so a new menu does not reset it. A
        // level 4 left by one test would make the next one hit the extras rows instead of the
        // cards; hence the reset here and again in TearDown.
        g_nav_level = 0;
    }
    void TearDown() override {
        g_nav_level = 0;
        M12_StartupMenu_Destroy(&menu_);
    }
    std::string hit(int x, int y) { return str(M12_ModernMenu_HitTest(&menu_, x, y)); }
    // Opens title A's game options at a step.
    void options_step(int32_t step) {
        // Writes the fields directly, so no input runs on the way to the step. Row 9 is the launch
        // button's focus, which lets a later click on another control show that it moved the
        // focus.
        menu_.view = M12_VIEW_GAME_OPTIONS;
        menu_.activated_entry = 0;
        menu_.selected_entry = 0;
        menu_.options_flow = step;
        menu_.options_row = 9;
    }
    // Declaration order matters: config_ takes its path from dir_, so dir_ must be built first,
    // and it is destroyed after config_ has put the environment back.
    gktest::TempDir dir_;
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu_ = *owned_;
};

// The extras menu has no view of its own: it is the main view at level 4. The point (30, 130)
// shows the difference, hitting nothing at level 0 but the back button at level 4.
TEST_F(Pointer, EachViewHitsItsParts) {
    int32_t count = 0;
    // The expected setting hits use rows[1] instead of a fixed number, because a hit carries the
    // setting's id and not its place on the page. The count is asserted first, which also makes
    // reading rows[1] valid.
    const int32_t *rows = M12_StartupMenu_GetSettingsRowsForTab(0, &count);
    ASSERT_GE(count, 9);  // the game tab lays its rows out in two columns
    const struct {
        const char *where;
        int32_t view, level;
        int x, y;
        std::string hit;
    } cases[] = {
        {"outside below", M12_VIEW_MAIN, 0, 0, 1080, "0/0/0"},
        {"outside right", M12_VIEW_MAIN, 0, 1920, 0, "0/0/0"},
        {"first card", M12_VIEW_MAIN, 0, 476, 40, "1/0/0"},
        {"between cards", M12_VIEW_MAIN, 0, 930, 100, "0/0/0"},
        {"fifth card", M12_VIEW_MAIN, 0, 1000, 949, "1/4/0"},
        {"last card", M12_VIEW_MAIN, 0, 1600, 700, "1/8/0"},
        {"museum button", M12_VIEW_MAIN, 0, 66, 882, "1/7/0"},
        {"no back button on the main view", M12_VIEW_MAIN, 0, 30, 130, "0/0/0"},
        // Below the menu's title and its line.
        {"extras title line", M12_VIEW_MAIN, 4, 116, 240, "0/0/0"},
        {"extras row 0 top", M12_VIEW_MAIN, 4, 116, 256, "12/0/0"},
        {"extras row 0 bottom", M12_VIEW_MAIN, 4, 1035, 281, "12/0/0"},
        {"extras row 1", M12_VIEW_MAIN, 4, 500, 282, "12/1/0"},
        {"right of the extras rows", M12_VIEW_MAIN, 4, 1036, 300, "0/0/0"},
        {"extras back button", M12_VIEW_MAIN, 4, 30, 130, "15/0/0"},
        {"settings back", M12_VIEW_SETTINGS, 0, 30, 130, "15/0/0"},
        {"tab 1", M12_VIEW_SETTINGS, 0, 362, 52, "6/1/0"},
        {"tab 5", M12_VIEW_SETTINGS, 0, 1849, 85, "6/5/0"},
        {"second row label", M12_VIEW_SETTINGS, 0, 200, 380, "4/" + std::to_string(rows[1]) + "/0"},
        {"second row value left", M12_VIEW_SETTINGS, 0, 600, 380, "5/" + std::to_string(rows[1]) + "/-1"},
        {"second row value right", M12_VIEW_SETTINGS, 0, 800, 380, "5/" + std::to_string(rows[1]) + "/1"},
        {"language row", M12_VIEW_SETTINGS, 0, 800, 300, "4/0/0"},
        {"message", M12_VIEW_MESSAGE, 0, 1000, 1000, "11/0/0"},
        {"museum section 4", M12_VIEW_MUSEUM, 0, 449, 579, "2/4/0"},
        {"museum page right", M12_VIEW_MUSEUM, 0, 1209, 500, "3/0/1"},
        {"museum page left", M12_VIEW_MUSEUM, 0, 1208, 500, "3/0/-1"},
        {"manual", M12_VIEW_MANUAL, 0, 900, 500, "0/0/0"},
        {"empty save list", M12_VIEW_SAVE_BROWSER, 0, 900, 100, "0/0/0"},
        {"bestiary strip", M12_VIEW_BESTIARY, 0, 100, 40, "13/3/0"},
        {"items strip", M12_VIEW_ITEMS, 0, 1800, 40, "13/4/0"},
        {"view 6 middle", 6, 0, 900, 500, "13/9/0"},
        {"view 6 top", 6, 0, 900, 100, "13/1/0"},
        {"view 6 bottom", 6, 0, 900, 900, "13/2/0"},
        {"view 6 left", 6, 0, 100, 100, "13/3/0"},
        {"view 21 right", 21, 0, 1500, 100, "13/4/0"},
        {"view 22", 22, 0, 900, 500, "0/0/0"},
    };
    // All cases share one menu, so both view and level are written before each hit test. Otherwise
    // level 4 from the extras cases would still be set when the settings cases run.
    for (const auto &c : cases) {
        menu_.view = c.view;
        g_nav_level = c.level;
        EXPECT_EQ(hit(c.x, c.y), c.hit) << c.where;
    }
}

// Entry -1 stands for the quick resume card; the grid's cards count from 0. The same point is
// tested before and after the card becomes available, and y 811 is still above it.
TEST_F(Pointer, TheQuickResumeCardIsHitOnlyWhileItIsShown) {
    EXPECT_EQ(hit(100, 840), "0/0/0");
    menu_.quick_resume_available = 1;
    std::snprintf(menu_.launch_request.game_id, sizeof menu_.launch_request.game_id, "tk1");
    EXPECT_EQ(hit(100, 840), "1/-1/0");
    EXPECT_EQ(hit(100, 811), "0/0/0");
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 100, 840, 0, nullptr), 1);  // hover selects it
    EXPECT_EQ(menu_.selected_entry, -1);
    // Moves the selection away from -1, where the hover left it, so that finding -1 afterwards
    // proves the click itself selected the card.
    menu_.selected_entry = 2;
    M12_ModernMenu_HandlePointer(&menu_, 100, 840, 1, nullptr);  // a click resumes
    EXPECT_EQ(menu_.selected_entry, -1);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);  // title A is not found here: its popup
}

TEST_F(Pointer, GameOptionsHitCardsModeRowTilesAndLaunch) {
    options_step(0);
    const int32_t platforms = m12_hit_game_platform_card_count(&menu_);
    // Four cards are needed because the checks below expect to hit card 3.
    ASSERT_GE(platforms, 4);
    // At step 0 a card is 500 by 250, with 524 from one column to the next and 274 from row to
    // row. Card 3 starts the second row, so a row holds three: x 160 + 524 + 499 is the last pixel
    // of card 1, and one further is the gap.
    EXPECT_EQ(hit(160, 280), "8/0/0");
    EXPECT_EQ(hit(160 + 524 + 499, 280 + 249), "8/1/0");
    EXPECT_EQ(hit(160 + 524 + 500, 300), "0/0/0");
    EXPECT_EQ(hit(160, 280 + 274), "8/3/0");
    options_step(1);
    // Step 1 lays its cards out differently: here x 1218 is the left edge region of card 2, and
    // 480 further right is already outside it.
    EXPECT_EQ(hit(1218, 300), "8/2/0");
    EXPECT_EQ(hit(1218 + 480, 300), "0/0/0");
    options_step(2);
    // In a 9/index/delta hit the index is the focus row, not the place from the left: VERSION is
    // the first tile at x 132 but row 2, ARCHITECTURE the second at x 550 but row 1. The delta
    // tells the half, -1 left and 1 right.
    EXPECT_EQ(hit(840, 892), "10/9/0");
    EXPECT_EQ(hit(500, 300), "9/0/-1");
    EXPECT_EQ(hit(1500, 300), "9/0/1");
    EXPECT_EQ(hit(132, 410), "9/2/-1");       // VERSION
    EXPECT_EQ(hit(550 + 300, 420), "9/1/1");  // ARCHITECTURE, right half
    EXPECT_EQ(hit(550 + 250, 500), "9/6/1");  // SPEED, right half
    EXPECT_EQ(hit(1386 + 10, 500), "0/0/0");  // QUICK RESUME does nothing
    EXPECT_EQ(hit(540, 420), "0/0/0");        // the gap between tiles
    EXPECT_EQ(hit(600, 650), "0/0/0");        // the row of MINIMAP
    M12ModernHit tile{};
    // The tile helper is asked directly, without the menu. Its tile at y 410 has ended by y 474,
    // 64 pixels lower.
    EXPECT_EQ(m12_hit_gameopt_tile(968, 410, &tile), 1);
    EXPECT_EQ(str(tile), "9/3/-1");
    EXPECT_EQ(m12_hit_gameopt_tile(968, 474, &tile), 0);
    // Entry 8 is the settings card, not a game, so it has no platform cards.
    menu_.activated_entry = 8;
    menu_.selected_entry = 8;
    EXPECT_EQ(m12_hit_game_platform_card_count(&menu_), 0);
}

TEST_F(Pointer, LanguagePopupItemsAndNothingElse) {
    // Items fill two columns, at x 1174 and 1479, in rows 50 apart, so the item is row * 2 +
    // column. The point (1174, 911) lies in row 10, column 0, which is item 20; (1479, 420)
    // further down is row 1, column 1, item 3.
    EXPECT_EQ(m12_hit_language_popup_item(1174, 370), 0);
    EXPECT_EQ(m12_hit_language_popup_item(1479, 370), 1);
    EXPECT_EQ(m12_hit_language_popup_item(1174 + 291, 370), -1);
    EXPECT_EQ(m12_hit_language_popup_item(1174, 370 + 500 + 41), 20);
    EXPECT_EQ(m12_hit_language_popup_item(1479, 370 + 500), -1);  // no 22nd language
    menu_.view = M12_VIEW_SETTINGS;
    menu_.language_picker_open = 1;
    EXPECT_EQ(hit(1479, 420), "7/3/0");
    EXPECT_EQ(hit(362, 52), "0/0/0");   // the tabs wait
    EXPECT_EQ(hit(200, 380), "0/0/0");  // so do the rows
    const int32_t tab = menu_.settings_tab;
    // A click outside the items is swallowed: it neither switches the tab under it nor closes the
    // popup.
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 362, 60, 1, nullptr), 0);
    EXPECT_EQ(menu_.settings_tab, tab);
    EXPECT_EQ(menu_.language_picker_open, 1);
    // A language is chosen like the confirm key on it.
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 1479, 420, 1, nullptr), 1);
    EXPECT_EQ(menu_.language_picker_open, 0);
    EXPECT_EQ(menu_.language_index, 3);
    EXPECT_EQ(menu_.language_explicit, 1);
}

// The steps build on each other: the card click opens the settings, the tab clicks need that view,
// and the back button then leaves it.
TEST_F(Pointer, ClicksActThroughTheLauncherInput) {
    // The last card: selected and opened (the settings).
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 1600, 700, 1, nullptr), 1);
    EXPECT_EQ(menu_.selected_entry, 8);
    EXPECT_EQ(menu_.view, M12_VIEW_SETTINGS);
    EXPECT_EQ(menu_.pointer_x, 1600);
    EXPECT_EQ(menu_.pointer_y, 700);
    // A tab, then the language row opens and closes the popup.
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 1000, 60, 1, nullptr), 1);
    EXPECT_EQ(menu_.settings_tab, 3);
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 362, 60, 1, nullptr), 1);
    EXPECT_EQ(menu_.settings_tab, 1);
    // The click before left tab 1 open, while the language row belongs to tab 0, so the tab is set
    // back by hand. Language 2 is set to show that the popup's cursor starts on the current
    // language.
    menu_.settings_tab = 0;
    menu_.language_explicit = 1;
    menu_.language_index = 2;
    EXPECT_EQ(M12_ModernMenu_ApplyHit(&menu_, M12ModernHit{M12_HIT_SETTING_LABEL, 0, 0}), 1);
    EXPECT_EQ(menu_.settings_row, 0);
    EXPECT_EQ(menu_.language_picker_open, 1);
    EXPECT_EQ(menu_.language_picker_cursor, 2);
    // The same hit again closes the popup, so the language row works as a toggle.
    EXPECT_EQ(M12_ModernMenu_ApplyHit(&menu_, M12ModernHit{M12_HIT_SETTING_LABEL, 0, 0}), 1);
    EXPECT_EQ(menu_.language_picker_open, 0);
    // The back button.
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 30, 130, 1, nullptr), 1);
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    // A token hit repeats its token, 12 times at most.
    menu_.view = M12_VIEW_MUSEUM;
    menu_.museum_category = 0;
    // For a token hit the size of delta is the repeat count: -20 is cut to 12 steps down, from
    // category 0 to 12. The remainder allows for the categories wrapping round.
    EXPECT_EQ(M12_ModernMenu_ApplyHit(&menu_, M12ModernHit{M12_HIT_TOKEN, (int32_t)M12_INPUT_DOWN, -20}), 1);
    EXPECT_EQ(menu_.museum_category, 12 % M12_MUSEUM_CATEGORY_COUNT);
    // A delta of 0 still sends the token once, which makes the thirteenth step in total.
    EXPECT_EQ(M12_ModernMenu_ApplyHit(&menu_, M12ModernHit{M12_HIT_TOKEN, (int32_t)M12_INPUT_DOWN, 0}), 1);
    EXPECT_EQ(menu_.museum_category, 13 % M12_MUSEUM_CATEGORY_COUNT);
    menu_.view = M12_VIEW_MAIN;
    // What is ignored.
    for (const M12ModernHit h : {M12ModernHit{M12_HIT_TOKEN, 31, 0}, M12ModernHit{M12_HIT_TOKEN, -1, 0},
                                 M12ModernHit{M12_HIT_ENTRY, 9, 0}, M12ModernHit{M12_HIT_ENTRY, -1, 0},
                                 M12ModernHit{M12_HIT_LANGUAGE_ITEM, 21, 0}, M12ModernHit{M12_HIT_LIST_ROW, -1, 0},
                                 M12ModernHit{16, 0, 0}, M12ModernHit{M12_HIT_NONE, 0, 0}}) {
        // The list holds values just outside their ranges, such as entry 9 after the last card 8
        // and language 21 after the last item 20. Entry -1 is refused too, as no quick resume is
        // available in this test.
        EXPECT_EQ(M12_ModernMenu_ApplyHit(&menu_, h), 0) << str(h);
    }
    EXPECT_EQ(M12_ModernMenu_ApplyHit(nullptr, M12ModernHit{M12_HIT_MESSAGE, 0, 0}), 0);
    EXPECT_EQ(M12_ModernMenu_HandlePointer(nullptr, 10, 10, 1, nullptr), 0);
}

TEST_F(Pointer, GameOptionClicksMoveTheFocusAndSendSteps) {
    options_step(2);
    // Logging makes the launcher write its inputs to stderr, which is how the test counts the
    // steps a click sends.
    menu_.debug_logging = 1;
    menu_.game_options[0].presentation_mode = 2;
    auto click = [&](int x, int y) {
        ::testing::internal::CaptureStderr();
        // Capture covers this one call, so the returned lines belong to a single click. A click
        // counts as a change even when it only moves the focus, as the first one below does.
        const int changed = M12_ModernMenu_HandlePointer(&menu_, x, y, 1, nullptr);
        std::string lines = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(changed, 1) << x << "," << y;
        return lines;
    };
    // The mode row: the right half leaves a modern mode alone but takes the
    // focus where it stands, with no run of arrows; the left half steps
    // left until the original mode, four times at most (the option steps
    // belong to the model).
    std::string lines = click(1500, 300);
    EXPECT_EQ(menu_.options_row, 0);
    EXPECT_EQ(count_of(lines, "input=up(1)"), 0);
    EXPECT_EQ(count_of(lines, "input=right(4)"), 0);
    lines = click(500, 300);
    // From mode 2, two steps left reach mode 0 and stop the run. If the model does not let the
    // mode get there, the limit of four ends it, so the expected count depends on the mode found
    // after the click.
    EXPECT_EQ(count_of(lines, "input=left(3)"), menu_.game_options[0].presentation_mode == 0 ? 2 : 4);
    menu_.game_options[0].presentation_mode = 0;
    lines = click(1500, 300);
    EXPECT_EQ(count_of(lines, "input=right(4)"), 1);
    // The right half of SPEED: focus 6 and one step right.
    lines = click(550 + 300, 500);
    // The focus jumps from row 0 to row 6 with no down input in the log, so it is set directly and
    // not walked there.
    EXPECT_EQ(menu_.options_row, 6);
    EXPECT_EQ(count_of(lines, "input=right(4)"), 1);
    EXPECT_EQ(count_of(lines, "input=down(2)"), 0);
    // QUICK RESUME is not a control.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 1400, 500, 1, nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(menu_.options_row, 6);
    // Hovering the launch button focuses it (and makes it pulse).
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 900, 900, 0, nullptr), 1);
    EXPECT_EQ(menu_.options_row, 9);
    // The return value reports a change, not a hit: one pixel further is still the launch button,
    // already focused, so the answer is 0.
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 901, 900, 0, nullptr), 0);
    menu_.debug_logging = 0;
}

TEST_F(Pointer, HoverMovesHighlightsWithoutActing) {
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 1000, 100, 0, nullptr), 1);
    EXPECT_EQ(menu_.selected_entry, 1);
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    // Still inside card 1, so nothing changes; the next point, at y 20, lies above the cards and
    // leaves the selection alone.
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 1001, 101, 0, nullptr), 0);
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 300, 20, 0, nullptr), 0);
    g_nav_level = 4;
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 300, m12_extras_row_top(5), 0, nullptr), 1);
    // In the extras the highlight is kept in pointer_extras_row, apart from the main view's
    // selected_entry.
    EXPECT_EQ(menu_.pointer_extras_row, 5);
    g_nav_level = 0;
    menu_.view = M12_VIEW_MUSEUM;
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 200, 430, 0, nullptr), 1);
    EXPECT_EQ(menu_.museum_category, 2);
    options_step(0);
    menu_.options_card = 0;
    // Card 1 starts at 160 + 524 = 684, so x 700 is on it. The highlight moves, but the step stays
    // 0: advancing takes a click.
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 700, 300, 0, nullptr), 1);
    EXPECT_EQ(menu_.options_card, 1);
    EXPECT_EQ(menu_.view, M12_VIEW_GAME_OPTIONS);
    EXPECT_EQ(menu_.options_flow, 0);
}

TEST_F(Pointer, ExtrasRowsOpenThroughThePointerLevels) {
    g_nav_level = 4;
    menu_.pointer_extras_row = 0;
    // Row 4 (the map viewer) has no source: its message shows, the extras
    // stay the level to return to.
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 500, m12_extras_row_top(4) + 5, 1, nullptr), 1);
    EXPECT_EQ(menu_.pointer_extras_row, 4);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    // The first click ended on the message view, so level and view are both put back before the
    // extras rows can be hit again.
    g_nav_level = 4;
    menu_.view = M12_VIEW_MAIN;
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 500, m12_extras_row_top(0) + 3, 1, nullptr), 1);
    EXPECT_EQ(menu_.pointer_extras_row, 0);
    EXPECT_EQ(menu_.view, M12_VIEW_MUSEUM);
}

TEST_F(Pointer, ListRowsSelectDirectly) {
    menu_.view = M12_VIEW_SCREENSHOTS;
    menu_.screenshots.count = 5;
    menu_.screenshots.top = 1;
    // Rows are 22 high from y 320, and the item is the scroll top plus the row: 1 + 2 = 3. Two
    // rows lower gives 1 + 4 = 5, which equals the count and so hits nothing.
    EXPECT_EQ(hit(100, 320 + 22 * 2), "14/3/0");
    EXPECT_EQ(hit(100, 320 + 22 * 4), "0/0/0");  // past the list
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 100, 320 + 22 * 2, 1, nullptr), 1);
    EXPECT_EQ(menu_.screenshots.selection, 3);
    // An index past the count still returns 1 but keeps the selection, unlike the negative index,
    // which is refused with 0.
    EXPECT_EQ(M12_ModernMenu_ApplyHit(&menu_, M12ModernHit{M12_HIT_LIST_ROW, 7, 0}), 1);
    EXPECT_EQ(menu_.screenshots.selection, 3);  // past the count: kept
}

// The encyclopedia's rows list the current category's items from the
// scroll start on: a row hits the item it shows, which a click selects.
TEST_F(Pointer, ItemEncyclopediaRowsHitTheItemsTheyShow) {
    menu_.view = M12_VIEW_ITEMS;
    menu_.item_category = 1;
    // Holds the category's items by their index in the whole encyclopedia, since hits, the scroll
    // start and the selection all use that index and not the place within the category.
    std::vector<int32_t> shown;
    for (int32_t j = 0; j < gk_item_encyclopedia_count(); ++j)
        if (gk_item_encyclopedia_get(j)->category == 1) shown.push_back(j);
    ASSERT_GE(shown.size(), 4u);
    menu_.item_first_visible = shown[1];
    EXPECT_EQ(hit(100, 320), "14/" + std::to_string(shown[1]) + "/0");
    // This is the last pixel line of row 2: 320 + 44 + 21. With the scroll start at shown[1], row
    // 2 shows shown[3], even if items of other categories lie between them.
    EXPECT_EQ(hit(100, 320 + 22 * 2 + 21), "14/" + std::to_string(shown[3]) + "/0");
    EXPECT_EQ(hit(100, 319), "0/0/0");
    EXPECT_EQ(M12_ModernMenu_HandlePointer(&menu_, 1855, 320 + 22, 1, nullptr), 1);
    EXPECT_EQ(menu_.item_selected, shown[2]);
    // Past the category's last item nothing is hit.
    menu_.item_first_visible = shown.back();
    EXPECT_EQ(hit(100, 320 + 22), "0/0/0");
}

TEST_F(Pointer, CompactCardOfTheClassicPictureConfirms) {
    options_step(0);
    const int32_t flow = menu_.options_flow;
    // Without a click the call returns 0 but still stores the pointer's position.
    EXPECT_EQ(M12_LegacyMenu_HandleCompactCardPointer(&menu_, 100, 100, 0), 0);
    EXPECT_EQ(menu_.pointer_x, 100);
    EXPECT_EQ(M12_LegacyMenu_HandleCompactCardPointer(&menu_, 91, 100, 1), 0);
    EXPECT_EQ(menu_.options_flow, flow);
    // The card still covers x 387 and y 204, while x 91 was already outside it on the left.
    EXPECT_EQ(M12_LegacyMenu_HandleCompactCardPointer(&menu_, 387, 204, 1), 1);
    options_step(2);
    // At step 2 the same kind of click inside the card's area is not taken, so the compact card
    // depends on the step.
    EXPECT_EQ(M12_LegacyMenu_HandleCompactCardPointer(&menu_, 100, 100, 1), 0);
}

}  // namespace
