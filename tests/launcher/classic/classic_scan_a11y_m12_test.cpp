// The classic scan-progress panel (full picture and overlay) and the
// launcher's accessibility elements.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/classic/classic_a11y_m12.h"
#include "launcher/classic/classic_fixture.h"
#include "support/build_paths.h"
#include "shared/video/gk_accessibility.h"
#include "launcher/model/extras_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/model/screenshot_gallery_m12.h"
#include "shared/settings/glimmerak_retroachievements.h"
#include "launcher/render/startup_menu_render_m12.h"

namespace {

using classic_test::DrawState;
using classic_test::Picture;

// The overall percentage counts step_percent as the finished part of the step in progress: 7 of 18
// steps with 50 gives (700 + 50) / 18 = 41 after truncation.
M12ScanProgress progress_of(uint64_t done, uint64_t total, uint32_t percent) {
    M12ScanProgress p{};
    p.total_steps = total;
    p.completed_steps = done;
    p.step_percent = percent;
    std::strcpy(p.game_id, "tk1");
    std::strcpy(p.task, "starting");
    return p;
}

// The panel is 374 pixels wide, starts at (480 - 374) / 2 = 53 and covers rows 164 to 243. Its
// edges are checked with pairs of pixels, one just inside and one just outside, so a shift by a
// single pixel fails. Colour 8 borders the top and bottom rows only; on row 200 the first panel
// column already has the fill colour 1.
TEST(ClassicScanProgress, PanelAndBarAt480x270) {
    DrawState state;
    const M12ScanProgress p = progress_of(7, 18, 50);  // 41 %
    Picture pic(480, 270, 0xEE);
    M12_StartupMenu_DrawScanProgressLocalized(&p, 0, pic.data(), 480, 270);
    EXPECT_EQ(pic.at(52, 200), 0);
    EXPECT_EQ(pic.at(53, 200), 1);
    EXPECT_EQ(pic.at(426, 200), 1);
    EXPECT_EQ(pic.at(427, 200), 0);
    EXPECT_EQ(pic.at(200, 163), 0);
    EXPECT_TRUE(pic.row_is(164, 53, 426, 8));
    EXPECT_TRUE(pic.row_is(243, 53, 426, 8));
    EXPECT_EQ(pic.at(200, 244), 0);
    // The bar is 330 pixels wide from x 75. The percentage is truncated before it is scaled, so
    // 330 * 41 / 100 = 135 pixels are filled, up to x 209. Scaling 7.5 / 18 directly would fill
    // 137 and fail here.
    for (int y = 230; y <= 233; ++y) {
        EXPECT_EQ(pic.at(74, y), 1);
        EXPECT_TRUE(pic.row_is(y, 75, 75 + 134, 11)) << y;
        EXPECT_TRUE(pic.row_is(y, 75 + 135, 75 + 329, 8)) << y;
        EXPECT_EQ(pic.at(405, y), 1);
    }
    // The panel's fill colour right above and below the bar pins its height to four rows, 230 to
    // 233.
    EXPECT_EQ(pic.at(200, 229), 1);
    EXPECT_EQ(pic.at(200, 234), 1);
}

TEST(ClassicScanProgress, SmallPicturesNullProgressContrastAndOverlay) {
    DrawState state;
    Picture small(200, 80, 0xEE);
    // A null progress still draws the panel. In a picture 80 rows high it takes rows 6 to 73,
    // which is 68 rows centred by (80 - 68) / 2 = 6.
    M12_StartupMenu_DrawScanProgress(nullptr, small.data(), 200, 80);
    EXPECT_EQ(small.at(100, 5), 0);
    EXPECT_EQ(small.at(100, 6), 8);
    EXPECT_EQ(small.at(100, 73), 8);
    EXPECT_EQ(small.at(100, 74), 0);
    // No progress: the track only.
    EXPECT_EQ(small.count(11), 0);
    // The track's own colour shows that the bar was drawn, so the zero count of colour 11 above
    // means an empty bar and not an absent one.
    EXPECT_EQ(small.at(50, 62), 8);

    // DrawState does not nest: the constructor overwrites the two globals and the destructor sets
    // 1 and 0, not the earlier values. High contrast therefore lasts until the overlay part below
    // constructs a plain state.
    DrawState contrast(1, 1);
    const M12ScanProgress full = progress_of(18, 18, 0);
    Picture hc(480, 270, 0xEE);
    M12_StartupMenu_DrawScanProgressLocalized(&full, 0, hc.data(), 480, 270);
    // High contrast turns both the fill colour 1 and the border colour 8 into 0, while the bar
    // keeps its 11. At 18 of 18 steps the bar reaches its last column, 75 + 330 - 1 = 404.
    EXPECT_EQ(hc.at(53, 200), 0);
    EXPECT_EQ(hc.at(200, 164), 0);
    EXPECT_TRUE(hc.row_is(230, 75, 404, 11));

    // The overlay touches only its panel.
    DrawState plain;
    const M12ScanProgress p = progress_of(3, 18, 0);
    Picture over(480, 270, 0xEE);
    M12_StartupMenu_DrawScanProgressOverlayLocalized(&p, 0, over.data(), 480, 270);
    for (int y = 0; y < 270; ++y) {
        for (int x = 0; x < 480; ++x) {
            // These are the panel bounds from the full-picture test; everything else must keep the
            // 0xEE the picture was filled with. The assertion is a fatal one, so a stray clear of
            // the background reports one pixel and not some hundred thousand.
            const bool inside = x >= 53 && x <= 426 && y >= 164 && y <= 243;
            if (!inside) {
                ASSERT_EQ(over.at(x, y), 0xEE) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(m12_draw_scan_progress_localized(&p, 0, nullptr, 480, 270, 1), 0);
}

// A copy of one manifest element, with its texts held as strings so that a result of emit() stays
// usable after a later frame. An absent value and an empty one both give an empty string here;
// has_value tells them apart.
struct Element {
    std::string id, label, value;
    int type, x, y, w, h, enabled;
    bool has_value;
};

class Access : public classic_test::Launcher {
protected:
    void SetUp() override {
        classic_test::Launcher::SetUp();
        // The manifest has to be on before a view is emitted, since with it off the emitter adds
        // nothing and returns 0. Tests of the sparse look set presentation_mode back to 0
        // themselves.
        gk_ax_set_enabled(1);
        menu_.presentation_mode = 1;
    }
    void TearDown() override {
        // The manifest is shut down before the base class destroys the menu whose view it
        // describes.
        gk_ax_shutdown();
        classic_test::Launcher::TearDown();
    }
    // Opens a new frame, lets the launcher add its current view and copies the result, so a test
    // can change the menu and call this again. With show at 1, the message view's third line gets
    // a value that is otherwise withheld.
    std::vector<Element> emit(int w = 480, int h = 270, int show = 0) {
        gk_ax_begin_frame(w, h, "launcher");
        m12_launcher_a11y_emit(&menu_, w, h, show);
        std::vector<Element> out;
        for (int i = 0; i < gk_ax_element_count(); ++i) {
            const GkAxElement *e = gk_ax_element_at(i);
            out.push_back({e->id, e->label, e->value ? e->value : "", e->type, e->x, e->y, e->w, e->h, e->enabled,
                           e->value != nullptr});
        }
        return out;
    }
};

TEST_F(Access, MainViewCardsWithAQuickResume) {
    menu_.quick_resume_available = 1;
    // With a quick resume on offer, -1 selects its card. That card comes first, so menu entry n is
    // element n + 1 and entry 0 is found at e[1] below.
    menu_.selected_entry = -1;
    const std::vector<Element> e = emit();
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].id, "QUICK_RESUME_CONTINUE");
    EXPECT_EQ(e[0].type, GK_AX_LAUNCHER_CARD);
    EXPECT_EQ(e[0].x, 130);
    EXPECT_EQ(e[0].y, 76);
    EXPECT_EQ(e[0].w, 168);
    EXPECT_EQ(e[0].h, 24);
    EXPECT_EQ(e[0].value, "selected | continue");
    // Cards are listed even below the picture's bottom edge: the last starts at 76 + 24 * 9 = 292
    // in a picture 270 rows high.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(e[i].y, 76 + 24 * i);
    EXPECT_EQ(e[1].id, "GAME_CARD_TK1");
    EXPECT_FALSE(e[1].has_value);  // available and not selected
    menu_.selected_entry = 0;
    EXPECT_EQ(emit()[1].value, "selected | ready");
    EXPECT_EQ(emit()[0].value, "continue");
}

TEST_F(Access, SparseRevealListsOnlyTheShownRows) {
    menu_.presentation_mode = 0;
    menu_.quick_resume_available = 1;
    menu_.animation_counter = 0;
    EXPECT_TRUE(emit().empty());
    // The animation counter decides what is listed: nothing at 0, and at 40 four rows, although a
    // quick resume and nine entries make ten in the card look.
    menu_.animation_counter = 40;
    menu_.selected_entry = 2;
    const std::vector<Element> e = emit();
    ASSERT_EQ(e.size(), 4u);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(e[r].x, 186);
        EXPECT_EQ(e[r].y, 108 + 10 * r);
        EXPECT_EQ(e[r].w, 128);
        EXPECT_EQ(e[r].h, 10);
    }
}

TEST_F(Access, SettingsRowsSkipRowElevenAndScale) {
    menu_.view = M12_VIEW_SETTINGS;
    // Elements 0 to 4 are the tabs and 5 to 9 the rows around the selected one. Row 10 is the
    // fourth of them, hence e[8], and its value carries input_mode.
    menu_.settings_row = 10;
    menu_.input_mode = 1;
    const std::vector<Element> e = emit();
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].id, "TAB_GAME");
    const int rows[] = {7, 8, 9, 10, 12};
    for (int k = 0; k < 5; ++k) {
        const Element &row = e[5 + k];
        EXPECT_EQ(row.id, kSettingsRows[rows[k]].name);
        EXPECT_EQ(row.x, 122);
        EXPECT_EQ(row.y, 70 + 18 * k);
        EXPECT_EQ(row.w, 228);
        EXPECT_EQ(row.type, GK_AX_LAUNCHER_ROW);
    }
    EXPECT_EQ(e[8].value, "selected | INDEX 1");

    // The larger picture holds six rows, 46 to 51, with the selected row in the last place. This
    // layout is not a plain doubling: rows are 34 high, where twice 18 would be 36. Among the
    // tabs, the one at settings_tab alone has a value.
    menu_.settings_row = 51;
    menu_.settings_tab = 3;
    const std::vector<Element> big = emit(960, 540);
    ASSERT_EQ(big.size(), 11u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(big[k].x, 244 + 120 * k);
        EXPECT_EQ(big[k].y, 84);
        EXPECT_EQ(big[k].w, 120);
        EXPECT_EQ(big[k].h, 36);
        EXPECT_EQ(big[k].has_value, k == 3);
    }
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(big[5 + k].id, kSettingsRows[46 + k].name);
        EXPECT_EQ(big[5 + k].x, 418);
        EXPECT_EQ(big[5 + k].y, 258 + 34 * k);
        EXPECT_EQ(big[5 + k].w, 500);
        EXPECT_EQ(big[5 + k].h, 34);
    }
}

TEST_F(Access, TheTokenAndTheDataFolderStayPrivate) {
    menu_.view = M12_VIEW_SETTINGS;
    std::strcpy(menu_.retroachievements_token, "abcdef0123456789secret");
    menu_.settings_row = 33;
    // All emitted values are searched, not just row 33's, so the token turning up under a
    // neighbouring row fails too.
    for (const Element &el : emit()) EXPECT_EQ(el.value.find("secret"), std::string::npos) << el.id;
    menu_.settings_row = 15;
    for (const Element &el : emit()) {
        if (el.id == kSettingsRows[15].name) {
            EXPECT_EQ(el.value, "selected | hidden");
        }
    }
    menu_.view = M12_VIEW_MESSAGE;
    menu_.message_lines[0] = "T";
    // A null line keeps its element, with an empty text, so the third line stays at index 3. That
    // line holds a path here, and its element has no value unless emit() is called with show at 1.
    menu_.message_lines[1] = nullptr;
    menu_.message_lines[2] = "/home/someone/data";
    const std::vector<Element> popup = emit();
    ASSERT_EQ(popup.size(), 5u);
    EXPECT_EQ(popup[3].id, "POPUP_LINE3");
    EXPECT_FALSE(popup[3].has_value);
    EXPECT_EQ(popup[2].value, "");
    EXPECT_TRUE(emit(480, 270, 1)[3].has_value);
}

// The value of one settings row, with that row selected.
std::string settings_value_of(const std::vector<Element> &elements, int32_t row) {
    // The list holds just the rows near the selected one, so the caller must set settings_row to
    // the wanted row before emitting.
    for (const Element &el : elements) {
        if (el.id == kSettingsRows[row].name) return el.value;
    }
    // No expected value equals this text, so a row that was not listed fails the comparison
    // visibly.
    return "(no element)";
}

TEST_F(Access, AchievementRowsTellTheServicesStatusAndServer) {
    menu_.view = M12_VIEW_SETTINGS;
    menu_.settings_row = 30;
    // Being switched off wins over a stored login, as the first case has both a user and a token.
    // Once enabled, empty credentials ask for a login and filled ones report the backend as
    // pending.
    const struct {
        int32_t enabled;
        const char *user, *token, *status;
    } cases[] = {
        {0, "someone", "token", "selected | OFF"},
        {1, "", "", "selected | NEEDS LOGIN"},
        {1, "someone", "0123456789abcdef", "selected | BACKEND PENDING"},
    };
    for (const auto &c : cases) {
        menu_.retroachievements_enabled = c.enabled;
        std::snprintf(menu_.retroachievements_user, sizeof menu_.retroachievements_user, "%s", c.user);
        std::snprintf(menu_.retroachievements_token, sizeof menu_.retroachievements_token, "%s", c.token);
        EXPECT_EQ(settings_value_of(emit(), 30), c.status) << c.enabled << " " << c.user;
    }
    menu_.settings_row = 34;
    GlimmerakRaConfig defaults;
    glimmerak_ra_config_init(&defaults);
    // An empty endpoint is announced as the default server. The expected text comes from the
    // configuration's own initialiser, so a changed default needs no edit here.
    menu_.retroachievements_endpoint[0] = '\0';
    EXPECT_EQ(settings_value_of(emit(), 34), std::string("selected | ") + defaults.endpoint);
    std::strcpy(menu_.retroachievements_endpoint, "http://127.0.0.1:9/ra");
    EXPECT_EQ(settings_value_of(emit(), 34), "selected | http://127.0.0.1:9/ra");
    // A server being typed is not announced until it is set.
    menu_.text_edit_active = 1;
    menu_.text_edit_row = 34;
    std::strcpy(menu_.text_edit, "http://half");
    EXPECT_EQ(settings_value_of(emit(), 34), "selected | http://127.0.0.1:9/ra");
    menu_.text_edit_active = 0;
    menu_.text_edit_row = -1;
    // The manifest's status texts stay in English whatever the launcher's
    // language (the settings view shows them translated).
    gktest::ScopedEnv locale("GLIMMERAK_LOCALE_DIR", (std::string(GK_SOURCE_DIR) + "/po").c_str());
    menu_.language_index = 3;
    menu_.language_explicit = 1;
    menu_.settings_row = 30;
    menu_.retroachievements_enabled = 1;
    menu_.retroachievements_user[0] = menu_.retroachievements_token[0] = '\0';
    // Proves that the translation is in effect. Were the catalogue not loaded, the launcher's own
    // text would be English as well and the next check would pass without testing anything.
    ASSERT_STRNE(M12_StartupMenu_GetRetroAchievementsStatusValue(&menu_), "NEEDS LOGIN");
    EXPECT_EQ(settings_value_of(emit(), 30), "selected | NEEDS LOGIN");
}

TEST_F(Access, ExtrasListsAnnounceTheirShownRows) {
    // The bestiary: seven category tabs, then the creatures from the top row.
    menu_.view = M12_VIEW_BESTIARY;
    M12_Bestiary_Init(&menu_.bestiary);
    // With the list starting at 20 and creature 21 selected, the selected row is the second one, k
    // == 1. Its value is the bare word "selected", without the figures the other rows give.
    menu_.bestiary.top_row = 20;
    menu_.bestiary.selected = 21;
    std::vector<Element> e = emit();
    // Seven tabs and seven rows: the rows end at 107 + 22 * 7 = 261, and an eighth would pass the
    // picture's bottom at 270.
    ASSERT_EQ(e.size(), 7u + 7u);
    EXPECT_EQ(e[0].id, "BESTIARY_CAT_0");
    EXPECT_EQ(e[0].label, M12_Bestiary_CategoryName(0));
    EXPECT_EQ(e[0].value, "selected");
    EXPECT_EQ(e[6].y, 64);
    EXPECT_FALSE(e[6].has_value);
    for (int k = 0; k < 7; ++k) {
        const Element &row = e[7 + k];
        const M12BestiaryEntry *c = M12_Bestiary_GetFiltered(&menu_.bestiary, 20 + k);
        EXPECT_EQ(row.id, "BESTIARY_ROW_" + std::to_string(20 + k));
        EXPECT_EQ(row.label, c->name);
        EXPECT_EQ(row.type, GK_AX_BESTIARY_ROW);
        EXPECT_EQ(row.x, 130);
        EXPECT_EQ(row.y, 107 + 22 * k);
        EXPECT_EQ(row.w, 240);
        EXPECT_EQ(row.h, 22);
        char want[96];
        std::snprintf(want, sizeof want, "%s | HP %d-%d | L%d", c->name, (int)c->health_min, (int)c->health_max,
                      (int)c->level);
        EXPECT_EQ(row.value, k == 1 ? std::string("selected") : std::string(want)) << k;
    }
    // On a picture twice the reference the rectangles scale with it.
    const std::vector<Element> big = emit(960, 540);
    EXPECT_EQ(big[7].x, 260);
    EXPECT_EQ(big[7].y, 214);
    EXPECT_EQ(big[7].w, 480);
    EXPECT_EQ(big[7].h, 44);

    // Items: only the category's rows, from the first visible one, twelve
    // at most (the table's figures are all the original record's -1, so
    // every value is the weight form); a category without rows has its
    // tabs alone.
    menu_.view = M12_VIEW_ITEMS;
    menu_.item_category = 1;
    menu_.item_first_visible = 50;
    menu_.item_selected = 51;
    e = emit();
    // Unlike the bestiary, this list is not cut at the picture's edge: the twelfth row starts at
    // 107 + 22 * 11 = 349.
    ASSERT_EQ(e.size(), 7u + 12u);
    EXPECT_EQ(e[1].id, "ITEM_CAT_1");
    EXPECT_EQ(e[1].value, "selected");
    for (int k = 0; k < 12; ++k) {
        const Element &row = e[7 + k];
        // Reading the table at 50 + k works because entries 50 to 61 all belong to category 1;
        // reordering the table would break this expectation.
        const M12ItemEntry *item = gk_item_encyclopedia_get(50 + k);
        EXPECT_EQ(row.id, "ITEM_ROW_" + std::to_string(50 + k));
        EXPECT_EQ(row.label, item->name);
        EXPECT_EQ(row.type, GK_AX_ITEM_ENCYCLOPEDIA_ROW);
        EXPECT_EQ(row.y, 107 + 22 * k);
        if (k == 1) {
            EXPECT_EQ(row.value, "selected");
            continue;
        }
        char want[96];
        // Attack is tried before defence, and either needs to be at least 1, so 0 and -1 both fall
        // through to the weight form.
        if (item->attack >= 1) {
            std::snprintf(want, sizeof want, "%s | ATK %d | WT %d", item->name, (int)item->attack, (int)item->weight);
        } else if (item->defence >= 1) {
            std::snprintf(want, sizeof want, "%s | DEF %d | WT %d", item->name, (int)item->defence, (int)item->weight);
        } else {
            std::snprintf(want, sizeof want, "%s | WT %d", item->name, (int)item->weight);
        }
        EXPECT_EQ(row.value, want) << k;
    }
    menu_.item_category = 6;
    EXPECT_EQ(emit().size(), 7u);

    // The gallery: the pictures from the first visible one, each its own
    // value buffer.
    menu_.view = M12_VIEW_SCREENSHOTS;
    M12ScreenshotGallery &g = menu_.screenshots;
    g.count = 15;
    for (int i = 0; i < 15; ++i) {
        std::snprintf(g.entries[i].file_name, sizeof g.entries[i].file_name, "shot-%02d.bmp", i);
        g.entries[i].width = 320 + i;
        g.entries[i].height = 200;
        g.entries[i].size = 1000 + i;
    }
    // From picture 4 on, 15 - 4 = 11 are left, and this view has no tabs before them. Selection 6
    // is therefore element 2, and element 0 describes picture 4 with width 320 + 4 and size 1000 +
    // 4.
    g.top = 4;
    g.selection = 6;
    e = emit();
    ASSERT_EQ(e.size(), 11u);
    EXPECT_EQ(e[0].id, "SCREENSHOT_ROW_4");
    EXPECT_EQ(e[0].label, "shot-04.bmp");
    EXPECT_EQ(e[0].type, GK_AX_SCREENSHOT_THUMB);
    EXPECT_EQ(e[0].value, "shot-04.bmp | 324x200 | 1004 B");
    // Values are read after the whole frame has been emitted, so rows sharing one buffer would all
    // show the last text written.
    EXPECT_EQ(e[1].value, "shot-05.bmp | 325x200 | 1005 B");
    EXPECT_EQ(e[2].value, "selected");
    EXPECT_EQ(e[10].id, "SCREENSHOT_ROW_14");
    EXPECT_EQ(e[10].y, 107 + 22 * 10);
    // top and selection still hold 4 and 6 here; a count of 0 must list nothing regardless.
    g.count = 0;
    EXPECT_TRUE(emit().empty());
}

TEST_F(Access, ManualListsItsDocuments) {
    menu_.view = M12_VIEW_MANUAL;
    const std::vector<Element> e = emit();
    ASSERT_EQ(e.size(), (size_t)M12_ManualDocs_EntryCount());
    for (int i = 0; i < (int)e.size(); ++i) {
        const M12ManualDocEntry *doc = M12_ManualDocs_GetEntry(i);
        EXPECT_EQ(e[i].id, "MANUAL_DOC_" + std::to_string(i));
        EXPECT_EQ(e[i].label, doc->title);
        EXPECT_EQ(e[i].type, GK_AX_LAUNCHER_ROW);
        EXPECT_EQ(e[i].x, 34);
        EXPECT_EQ(e[i].y, 127 + 22 * i);
        EXPECT_EQ(e[i].w, 400);
        EXPECT_EQ(e[i].h, 22);
        // Each document gives its path and description, the first one included; no row is
        // announced as selected in this view.
        EXPECT_EQ(e[i].value, std::string(doc->path) + " | " + doc->description);
    }
}

TEST_F(Access, NothingWithTheManifestOffOrWithoutALauncher) {
    gk_ax_begin_frame(480, 270, "launcher");
    // The frame is opened while the manifest is on and switched off afterwards, so the zero count
    // comes from the emitter adding nothing to an open frame.
    gk_ax_set_enabled(0);
    EXPECT_EQ(m12_launcher_a11y_emit(&menu_, 480, 270, 0), 0);
    EXPECT_EQ(gk_ax_element_count(), 0);
    gk_ax_set_enabled(1);
    EXPECT_EQ(m12_launcher_a11y_emit(nullptr, 480, 270, 0), 0);
    // The draw itself announces the view.
    Picture p(480, 270);
    gk_ax_begin_frame(480, 270, "launcher");
    M12_StartupMenu_Draw(&menu_, p.data(), 480, 270);
    // Nine elements are the menu's entries; the tenth in the card test is the quick resume, which
    // is not offered here.
    EXPECT_EQ(gk_ax_element_count(), 9);
}

}  // namespace
