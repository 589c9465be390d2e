// The classic launcher picture's dispatcher and views: the style choice,
// the sparse reveal, the main, settings, message, extras and save-browser
// layouts, and small golden pictures of each view.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/classic/classic_fixture.h"
#include "launcher/classic/classic_views_m12.h"
#include "launcher/model/extras_m12.h"
#include "support/build_paths.h"
#include "support/golden.h"
#include "launcher/render/startup_menu_render_m12.h"

namespace {

using classic_test::Picture;
using classic_test::shows_text;

class Views : public classic_test::Launcher {
protected:
    void SetUp() override {
        classic_test::Launcher::SetUp();
        // The data folder is a temporary path: keep it off the pictures.
        menu_.streamer_mode = 1;
        menu_.presentation_mode = 1;
        menu_.selected_entry = 0;
    }
    Picture draw(int w = 480, int h = 270) {
        Picture p(w, h, 0xEE);
        M12_StartupMenu_Draw(&menu_, p.data(), w, h);
        return p;
    }
    // Lit text pixels (colour 7 or 15) in a row band.
    static int ink(const Picture &p, int x, int y, int w, int h) {
        return p.count_in(x, y, w, h, 7) + p.count_in(x, y, w, h, 15);
    }
};

TEST_F(Views, NothingIsDrawnWithoutLauncherPictureOrSize) {
    Picture p(20, 20, 0xEE);
    M12_StartupMenu_Draw(nullptr, p.data(), 20, 20);
    M12_StartupMenu_Draw(&menu_, p.data(), 0, 20);
    M12_StartupMenu_Draw(&menu_, p.data(), 20, -1);
    M12_StartupMenu_Draw(&menu_, nullptr, 20, 20);
    EXPECT_EQ(p.count(0xEE), 400);
}

TEST_F(Views, PresentationModeAndSizeChooseTheStyle) {
    const struct {
        int32_t mode;
        uint8_t band;
    } modern[] = {{1, 9}, {2, 13}, {3, 13}};
    for (const auto &m : modern) {
        menu_.presentation_mode = m.mode;
        const Picture p = draw();
        EXPECT_EQ(p.at(3, 5), m.band) << m.mode;
        EXPECT_EQ(p.at(141, 16), 14) << m.mode;  // the first card, selected
    }
    menu_.presentation_mode = 1;
    const Picture legacy = draw(320, 200);
    EXPECT_EQ(legacy.at(3, 5), 1);    // stripe
    EXPECT_EQ(legacy.at(3, 15), 9);   // top band
    EXPECT_EQ(legacy.at(122, 76), 14);  // the first row, selected
    menu_.presentation_mode = 0;
    for (const int w : {320, 480, 640}) {
        const Picture sparse = draw(w, 270);
        EXPECT_EQ(sparse.at(3, 5), 0) << w;
        EXPECT_EQ(sparse.at(w / 2 - 62, 78), 8) << w;
    }
    // A font scale of 0 or 7 draws at 1 and 3.
    menu_.font_scale = 7;
    draw();
    EXPECT_EQ(g_m12_active_font_scale, 3);
    menu_.font_scale = 0;
    draw();
    EXPECT_EQ(g_m12_active_font_scale, 1);
}

TEST_F(Views, SparseMainViewRevealsItsRows) {
    menu_.presentation_mode = 0;
    menu_.quick_resume_available = 0;
    const int x = 240 - 44;
    auto rows_shown = [&](const Picture &p) {
        int n = 0;
        while (n < 12 && ink(p, x, 108 + 10 * n, 80, 7) > 0) ++n;
        return n;
    };
    menu_.animation_counter = 0;
    Picture early = draw();
    EXPECT_EQ(early.count_in(0, 98, 480, 7, 7), 0);  // no second title yet (the first is white)
    EXPECT_EQ(ink(early, x, 118, 80, 7), 0);
    menu_.animation_counter = 16;
    EXPECT_GT(draw().count_in(0, 98, 480, 7, 7), 0);
    menu_.animation_counter = 40;
    EXPECT_EQ(rows_shown(draw()), 2);
    menu_.selected_entry = 5;
    EXPECT_EQ(rows_shown(draw()), 6);
    menu_.animation_counter = 48;
    menu_.selected_entry = 0;
    EXPECT_EQ(rows_shown(draw()), 9);
    // The save browser, bestiary, items and gallery show the main menu.
    for (const int32_t view : {M12_VIEW_SAVE_BROWSER, M12_VIEW_BESTIARY, M12_VIEW_ITEMS, M12_VIEW_SCREENSHOTS}) {
        menu_.view = view;
        EXPECT_EQ(rows_shown(draw()), 9) << view;
    }
}

TEST_F(Views, ModernMainViewCardsAndTheSettingsButton) {
    const struct {
        int x, y;
    } cards[] = {{141, 16}, {251, 16}, {361, 16}, {141, 130}, {251, 130}};
    menu_.selected_entry = 8;
    const Picture p = draw();
    for (const auto &c : cards) {
        EXPECT_EQ(p.at(c.x, c.y), 8) << c.x << "," << c.y;
        EXPECT_EQ(p.at(c.x + 101, c.y), 8);
        EXPECT_EQ(p.at(c.x, c.y + 105), 8);
    }
    // SETTINGS button at (24, 230), lit.
    EXPECT_EQ(p.at(24, 230), 14);
    EXPECT_EQ(p.at(25, 231), 1);
    menu_.selected_entry = 4;
    const Picture q = draw();
    EXPECT_EQ(q.at(251, 130), 14);
    EXPECT_EQ(q.at(24, 230), 8);
}

// A card slot holding an entry that is no title (a utility disk) is tagged
// by its availability and by whether the catalogue knows the id's files.
TEST_F(Views, ModernMainViewTagsCardsThatAreNoTitle) {
    menu_.selected_entry = 8;
    const struct {
        const char *id;
        int32_t available;
        const char *tag, *detail;
    } cases[] = {
        {"nosuch", 0, "SCHEMA", "KNOWN SLOT"},
        {"nosuch", 1, "READY", "VERIFIED DATA"},
    };
    // At 480x400 a card is 171 high: its tag and its detail line stand apart.
    // The detail runs on under the next card, so only its start is read.
    const int x = 141, y = 16, ph = 94, ch = 171;
    for (const auto &c : cases) {
        M12LauncherEntry &e = menu_.entries[0];
        e.kind = M12_ENTRY_UTILITY_DISK;
        e.game_id = c.id;
        e.available = c.available;
        const Picture p = draw(480, 400);
        // The graphics overlay's dots stand over the texts.
        const auto overlay = [&](Picture &m) { m12_apply_graphics_overlay(&menu_, m.data(), m.w, m.h); };
        const auto text = [&](int tx, int ty, const char *t, uint8_t colour) {
            return [=](Picture &q) { m12_draw_text_raw(q.data(), q.w, q.h, tx, ty, t, 1, 1, colour); };
        };
        EXPECT_TRUE(classic_test::shows(p, text(x + 14, y + ph + 39, c.tag, c.available ? 0 : 15), overlay)) << c.tag;
        EXPECT_TRUE(classic_test::shows(p, text(x + 8, y + ch - 14, c.detail, 7), overlay)) << c.detail;
    }
}

TEST_F(Views, ModernSettingsRowsAndTheirWindow) {
    menu_.view = M12_VIEW_SETTINGS;
    menu_.settings_row = 0;
    const Picture p = draw();
    const int x = 16 + 182 + 22;
    for (const int y : {152, 186, 220}) EXPECT_TRUE(p.at(x, y) == 8 || p.at(x, y) == 14) << y;
    EXPECT_EQ(p.at(x, 265), 8);  // the fourth row's side, below the footer
    EXPECT_EQ(p.at(x, 152), 14);
    menu_.settings_row = 12;
    const Picture q = draw();
    EXPECT_EQ(q.at(x, 152), 8);   // id 10
    EXPECT_EQ(q.at(x, 186), 14);  // id 12, with no gap for 11
    EXPECT_EQ(q.at(x, 220), 8);   // id 13
    EXPECT_NE(q.at(x, 254), 8);   // nothing more
    EXPECT_NE(q.at(x, 254), 14);
}

TEST_F(Views, LegacySettingsPitchFollowsTheFontScale) {
    menu_.view = M12_VIEW_SETTINGS;
    menu_.settings_row = 0;
    menu_.font_scale = 2;
    const Picture p = draw(320, 200);
    EXPECT_EQ(p.at(122, 70), 14);
    EXPECT_EQ(p.at(122, 98), 8);
    EXPECT_EQ(p.at(122, 126), 8);
    EXPECT_EQ(p.at(122, 154), 8);
    EXPECT_EQ(p.at(122, 182), 0);
}

TEST_F(Views, MessageButtonAndSaveBrowserRows) {
    menu_.view = M12_VIEW_MESSAGE;
    menu_.message_lines[0] = "TITLE";
    menu_.message_lines[1] = "BODY";
    menu_.message_lines[2] = "DETAIL";
    menu_.data_dir_scan_active = 1;
    EXPECT_TRUE(shows_text(draw(), 16 + 208, 106 + 125, "CANCEL", 1, 11));
    menu_.data_dir_scan_active = 0;
    EXPECT_TRUE(shows_text(draw(), 16 + 208, 106 + 125, "OK", 1, 11));

    menu_.view = M12_VIEW_SAVE_BROWSER;
    menu_.font_scale = 3;
    menu_.save_browser.count = 5;
    for (int i = 0; i < 5; ++i) {
        std::snprintf(menu_.save_browser.saves[i].title, sizeof menu_.save_browser.saves[i].title, "SAVE %d", i);
    }
    menu_.save_browser.selection = 1;
    const Picture p = draw();
    EXPECT_EQ(p.at(38, 82), 8);
    EXPECT_EQ(p.at(38, 120), 14);
    EXPECT_EQ(p.at(38, 158), 8);
    EXPECT_NE(p.at(38, 196), 8);
}

TEST_F(Views, GraphicsOverlaysDotsAndGrid) {
    menu_.selected_entry = 0;
    menu_.presentation_mode = 1;
    const Picture dots = draw();
    EXPECT_EQ(dots.at(10, 36), 11);
    EXPECT_EQ(dots.at(11, 42), 11);
    EXPECT_EQ(dots.at(18, 36), 11);
    EXPECT_EQ(dots.at(14, 34), 11);   // the outline's corner
    EXPECT_EQ(dots.at(465, 219), 11); // and its opposite corner
    menu_.presentation_mode = 2;
    const Picture grid = draw();
    EXPECT_EQ(grid.at(12, 105), 14);
    EXPECT_EQ(grid.at(13, 105), 14);
    EXPECT_EQ(grid.at(12, 40), 11);   // the lines are drawn over the columns
    EXPECT_EQ(grid.at(10, 150), 11);  // outline
    EXPECT_EQ(grid.at(469, 150), 11);
    // The legacy style draws the overlay too.
    menu_.presentation_mode = 1;
    EXPECT_EQ(draw(320, 200).at(14, 34), 11);
}

TEST_F(Views, HighContrastKeepsTheSelectedBarAndBlackensTheGreys) {
    menu_.high_contrast = 1;
    menu_.selected_entry = 0;
    const Picture p = draw();
    EXPECT_EQ(p.at(145, 20), 14);   // the selected card's bar
    EXPECT_EQ(p.at(30, 174), 0);    // the left panel's separator (T + 34)
    menu_.presentation_mode = 0;
    const Picture sparse = draw();
    EXPECT_EQ(sparse.at(240 - 62, 78), 0);
}

TEST(ClassicViews, ScreenshotSizes) {
    const struct {
        long bytes;
        const char *text;
    } cases[] = {{0, "0 B"}, {1023, "1023 B"}, {1024, "1 KB"}, {1048575, "1023 KB"}, {1048576, "1.0 MB"},
                 {3 * 1048576 / 2, "1.5 MB"}};
    for (const auto &c : cases) {
        char out[32];
        m12_format_screenshot_size(out, sizeof out, c.bytes);
        EXPECT_STREQ(out, c.text);
    }
}

TEST_F(Views, ExtrasViewsLeaveTheirSubtitleForOneFrame) {
    menu_.view = M12_VIEW_SCREENSHOTS;
    const Picture p = draw();
    EXPECT_EQ(g_m12_extras_subtitle_active, 0);
    EXPECT_STREQ(g_m12_extras_subtitle_buf, "verification-screens/ NOT FOUND");
    EXPECT_STREQ(g_m12_extras_subtitle_right_buf, "0 / 0");
    EXPECT_TRUE(shows_text(p, 16 + 14, 16 + 14, "verification-screens/ NOT FOUND", 1, 15));
    EXPECT_TRUE(shows_text(p, 480 - 16 - 110, 16 + 14, "0 / 0", 1, 15));
}

// At 480 x 270 the extras views put their lists below a 67-row hero:
// m 16, T 83, the first row at (30, 107).
TEST_F(Views, ExtrasListsFollowTheirTopLinePageAndRows) {
    // Called without the dispatcher, which would clear the subtitle they
    // leave behind for the next picture.
    const auto view = [&](void (*drawer)(const M12StartupMenu *, uint8_t *, int32_t, int32_t)) {
        Picture p(480, 270, 0xEE);
        drawer(&menu_, p.data(), 480, 270);
        g_m12_extras_subtitle_active = 0;
        g_m12_extras_subtitle_right_active = 0;
        return p;
    };
    // The changelog's first line is large only on top; past the end no line
    // is drawn but the position still reads the top line + 1.
    const int32_t n = M12_Changelog_LineCount();
    menu_.changelog.top_line = 0;
    Picture log = view(m12_draw_changelog_view_modern);
    EXPECT_TRUE(shows_text(log, 30, 107, M12_Changelog_GetLine(0), 2, 15));
    menu_.changelog.top_line = 3;
    log = view(m12_draw_changelog_view_modern);
    EXPECT_TRUE(shows_text(log, 30, 107, M12_Changelog_GetLine(3), 1, 15));
    EXPECT_TRUE(shows_text(log, 30, 127, M12_Changelog_GetLine(4), 1, 15));
    menu_.changelog.top_line = n;
    log = view(m12_draw_changelog_view_modern);
    char where[32];
    std::snprintf(where, sizeof where, "LINE %d/%d", n + 1, n);
    EXPECT_TRUE(shows_text(log, 480 - 16 - 80, 107, where, 1, 11));
    EXPECT_EQ(log.count_in(30, 107, 340, 150, 15), 0);

    // The museum's page is kept within the category's pages.
    const struct {
        int32_t page;
        const char *where;
        int32_t shown;
    } pages[] = {{5, "PAGE 3/3", 2}, {-4, "PAGE 1/3", 0}, {1, "PAGE 2/3", 1}};
    menu_.museum_category = 2;
    for (const auto &c : pages) {
        menu_.museum_page = c.page;
        const Picture museum = view(m12_draw_museum_view_modern);
        EXPECT_TRUE(shows_text(museum, 480 - 16 - 72, 107, c.where, 1, 7)) << c.page;
        EXPECT_TRUE(shows_text(museum, 16 + 153 + 30, 151, M12_Museum_GetBullet(2, c.shown, 0), 1, 15)) << c.page;
    }

    // Seven bestiary rows from the top row 20 of 27, the last at y 239.
    M12_Bestiary_Init(&menu_.bestiary);
    ASSERT_EQ(M12_Bestiary_FilteredCount(&menu_.bestiary), 27);
    menu_.bestiary.top_row = 20;
    menu_.bestiary.selected = 21;
    const Picture beasts = view(m12_draw_bestiary_view_modern);
    EXPECT_TRUE(shows_text(beasts, 30, 107, M12_Bestiary_GetFiltered(&menu_.bestiary, 20)->name, 1, 15));
    EXPECT_TRUE(shows_text(beasts, 30, 129, M12_Bestiary_GetFiltered(&menu_.bestiary, 21)->name, 2, 15));
    EXPECT_TRUE(shows_text(beasts, 30, 239, M12_Bestiary_GetFiltered(&menu_.bestiary, 26)->name, 1, 15));
    EXPECT_EQ(beasts.count_in(30, 262, 180, 6, 15), 0);  // below the frame's border

    // Items: rows of the category only, from the first visible one; a
    // category without rows says so.
    menu_.item_category = 1;
    menu_.item_first_visible = 50;
    menu_.item_selected = 51;
    const Picture armour = view(m12_draw_item_encyclopedia_view_modern);
    char stats[32];
    gk_item_stats_text(gk_item_encyclopedia_get(50), stats, sizeof stats);
    EXPECT_TRUE(shows_text(armour, 30, 107, gk_item_encyclopedia_get(50)->name, 1, 15));
    EXPECT_TRUE(shows_text(armour, 16 + 220, 107, stats, 1, 11));
    EXPECT_TRUE(shows_text(armour, 30, 129, gk_item_encyclopedia_get(51)->name, 2, 15));
    EXPECT_TRUE(shows_text(armour, 30, 239, gk_item_encyclopedia_get(56)->name, 1, 15));
    menu_.item_category = 6;
    const Picture keys = view(m12_draw_item_encyclopedia_view_modern);
    EXPECT_TRUE(shows_text(keys, 30, 107, "(no items in this category)", 1, 7));

    // The gallery: a size column in bytes, kilobytes or megabytes, the
    // selected name a scale larger, and both subtitles.
    M12ScreenshotGallery &g = menu_.screenshots;
    const struct {
        long size;
        const char *text;
    } sizes[] = {{1023, "1023 B"}, {1024, "1 KB"}, {1048576, "1.0 MB"}};
    g.count = 3;
    for (int i = 0; i < 3; ++i) {
        std::snprintf(g.entries[i].file_name, sizeof g.entries[i].file_name, "SHOT%d.BMP", i);
        g.entries[i].size = sizes[i].size;
        g.entries[i].width = g.entries[i].height = 0;
    }
    g.top = 0;
    g.selection = 1;
    Picture shots(480, 270, 0xEE);
    m12_draw_screenshot_gallery_view_modern(&menu_, shots.data(), 480, 270);
    EXPECT_STREQ(g_m12_extras_subtitle_buf, "3 SCREENSHOTS \xE2\x80\x94 verification-screens/");
    EXPECT_EQ(g_m12_extras_subtitle_right_active, 1);
    EXPECT_STREQ(g_m12_extras_subtitle_right_buf, "2 / 3");
    g_m12_extras_subtitle_active = g_m12_extras_subtitle_right_active = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shows_text(shots, 16 + 380, 107 + 22 * i, sizes[i].text, 1, 11)) << sizes[i].text;
        EXPECT_TRUE(shows_text(shots, 30, 107 + 22 * i, g.entries[i].file_name, i == 1 ? 2 : 1, 15)) << i;
    }
    g.count = 0;
}

// The manual lists documents that ship with the program, and says where
// the readme is online.
TEST_F(Views, ManualListsShippedDocuments) {
    for (const char *path : g_m12_classic_manual_documents) {
        std::string text;
        EXPECT_TRUE(gktest::read_file(std::string(GK_SOURCE_DIR) + "/" + path, &text)) << path;
    }
    Picture p(480, 270, 0xEE);
    m12_draw_manual_docs_view_modern(&menu_, p.data(), 480, 270);
    g_m12_extras_subtitle_active = 0;
    const int32_t x2 = 16 + (480 - 32 - 12) / 2;
    EXPECT_TRUE(shows_text(p, 16 + 18, 83 + 44, "README.md", 1, 15));
    EXPECT_TRUE(shows_text(p, 16 + 18, 83 + 132, "docs/TKWEB_REFERENCE.md", 1, 15));
    EXPECT_TRUE(shows_text(p, x2 + 30, 83 + 110, (std::string("README: ") + M12_ManualDocs_DefaultUrl()).c_str(), 1, 15));
}

gktest::Image as_image(const Picture &p) {
    // The launcher's 16 colours as the modern picture names them.
    static const uint8_t kPalette[16 * 3] = {0,   0,   0,   85,  85,  85,  0,   170, 0,   0,   170, 170,
                                             170, 0,   0,   170, 0,   170, 170, 85,  0,   170, 170, 170,
                                             128, 128, 128, 85,  85,  255, 85,  255, 85,  85,  255, 255,
                                             255, 85,  85,  255, 85,  255, 255, 255, 85,  255, 255, 255};
    return gktest::Image::indexed(p.w, p.h, p.px.data(), kPalette, 16);
}

TEST_F(Views, GoldenPictures) {
    menu_.message_lines[0] = "DATA FOLDER";
    menu_.message_lines[1] = "NO ORIGINAL FILES FOUND";
    menu_.message_lines[2] = "CHOOSE ANOTHER FOLDER";
    const int32_t tk1 = m12_entry_index_for_game_id(&menu_, "tk1");
    const struct {
        const char *name;
        int32_t mode, view, flow;
        int w, h;
    } scenes[] = {
        {"main-modern", 1, M12_VIEW_MAIN, 0, 480, 270},      {"main-legacy", 1, M12_VIEW_MAIN, 0, 320, 200},
        {"main-sparse", 0, M12_VIEW_MAIN, 0, 480, 270},      {"settings-modern", 2, M12_VIEW_SETTINGS, 0, 480, 270},
        {"settings-legacy", 1, M12_VIEW_SETTINGS, 0, 320, 200},
        {"settings-sparse", 0, M12_VIEW_SETTINGS, 0, 480, 270},
        {"options-cards", 1, M12_VIEW_GAME_OPTIONS, 0, 480, 270},
        {"options-list", 1, M12_VIEW_GAME_OPTIONS, 2, 480, 270},
        {"message-modern", 1, M12_VIEW_MESSAGE, 0, 480, 270},  {"message-legacy", 1, M12_VIEW_MESSAGE, 0, 320, 200},
        {"museum", 2, M12_VIEW_MUSEUM, 0, 480, 270},           {"manual", 1, M12_VIEW_MANUAL, 0, 480, 270},
        {"changelog", 1, M12_VIEW_CHANGELOG, 0, 480, 270},     {"bestiary", 1, M12_VIEW_BESTIARY, 0, 480, 270},
        {"items", 1, M12_VIEW_ITEMS, 0, 480, 270},             {"screenshots", 1, M12_VIEW_SCREENSHOTS, 0, 480, 270},
        {"save-browser", 1, M12_VIEW_SAVE_BROWSER, 0, 480, 270},
    };
    menu_.animation_counter = 60;
    menu_.activated_entry = tk1;
    for (const auto &s : scenes) {
        menu_.presentation_mode = s.mode;
        menu_.view = s.view;
        menu_.options_flow = s.flow;
        EXPECT_TRUE(gktest::matches_golden(std::string("launcher/classic/") + s.name, as_image(draw(s.w, s.h))))
            << s.name;
    }
    M12ScanProgress progress{};
    progress.total_steps = 18;
    progress.completed_steps = 7;
    progress.step_percent = 50;
    std::strcpy(progress.game_id, "tk1");
    std::strcpy(progress.task, "starting");
    Picture scan(480, 270, 0xEE);
    M12_StartupMenu_DrawScanProgressLocalized(&progress, 0, scan.data(), 480, 270);
    EXPECT_TRUE(gktest::matches_golden("launcher/classic/scan-progress", as_image(scan)));
}

// On a tall window the rail shows the creature picture below its buttons,
// with its name under it; nothing else of the picture changes.
TEST_F(Views, TallMainViewShowsTheCreaturePictureAndItsName) {
    M12_CreatureArt_Init(&menu_.creature_art, nullptr, 0);
    const Picture with = draw(640, 1000);
    menu_.creature_art.enabled = 0;
    const Picture without = draw(640, 1000);
    // Rail 153 wide from 21; top of the list 257 and bottom 487 at this size.
    const int x0 = 29, y0 = 377, w = 137, h = 62, name_y = 441;
    int inside = 0, name = 0, elsewhere = 0;
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (with.at(x, y) == without.at(x, y)) continue;
            if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) ++inside;
            else if (y >= name_y && y < name_y + 8) ++name;
            else ++elsewhere;
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_GT(name, 20);
    EXPECT_EQ(elsewhere, 0);
}

}  // namespace
