// Title C's Macintosh open-game pages over a save folder and a runtime of
// the test's own: two saves to a page, "NEXT" and "CANCEL", the import of
// the chosen save, and the keys and presses that choose.
#include "gameview/tk2/tk2_mac_open_game_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gameview/dialog_overlays_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "support/owned_game_view.h"
#include "gameview/panel_pointer_m11.h"
#include "gameview/pointer_dispatch_m11.h"

namespace {

// What the fake save readers answer from and what they record. probe and import_entry go into the
// ops table as plain functions, so they share state with the tests through the one global g_fake.
// A test steers the next answer by changing saves, failed or import_ok between calls.
struct Fake {
    int saves = 3;
    int failed = 0;         // saves the probe could not reload
    bool import_ok = true;
    std::vector<std::string> imported;
    std::string folder;
};
Fake g_fake;

// Stands in for the folder scan. The output is cleared first, so a refused byte order leaves it
// invalid with no entries.
int probe(const char *root, int32_t big_endian, Tk2V1OriginalSaveStateProbe *out) {
    *out = Tk2V1OriginalSaveStateProbe{};
    g_fake.folder = root;
    if (big_endian != 1) return 0;
    out->valid = 1;
    out->entry_count = (uint8_t)g_fake.saves;
    out->importable_count = (uint16_t)g_fake.saves;
    // Only this count drops when saves fail: 3 saves with 1 failed give 2 loaded but still 3
    // importable, which is how the page code can tell that the set is incomplete.
    out->entries_loaded = (uint16_t)(g_fake.saves - g_fake.failed);
    out->entries_failed = (uint16_t)g_fake.failed;
    for (int i = 0; i < g_fake.saves; ++i) {
        out->entries[i].kind = 2;
        // File names count from 0 and page labels from 1, so "SAVE 1" stands for WMSave00.dat.
        std::snprintf(out->entries[i].path, sizeof out->entries[i].path, "WMSave0%d.dat", i);
    }
    return 1;
}

int import_entry(const char *, const Tk2V1OriginalSaveStateEntry *entry, Tk2V1OriginalSaveImportReceipt *out) {
    *out = Tk2V1OriginalSaveImportReceipt{};
    // Recorded before import_ok is looked at, so a refused import still shows which save was
    // tried.
    g_fake.imported.push_back(entry->path);
    if (!g_fake.import_ok) return 0;
    out->party_valid = out->dungeon_valid = out->timers_valid = 1;
    return 1;
}

class MacOpenGame : public ::testing::Test {
protected:
    void SetUp() override {
        // g_fake outlives each fixture, so counts and recorded imports from an earlier test have
        // to be dropped here.
        g_fake = Fake{};
        const M11Tk2OriginalSaveOps ops = {probe, import_entry};
        M11_GameView_SetTk2OriginalSaveOps(&ops);
        view->kind = M11_GAME_KIND_TK2;
        view->started = 1;
        view->tk2.edition = M11_TK2_EDITION_MACINTOSH;
        std::snprintf(view->tk2.original_save_folder, sizeof view->tk2.original_save_folder, "/saves/mac");
    }
    // The readers are set without naming a view, so they are taken out again here to keep the
    // fakes from reaching later tests.
    void TearDown() override { M11_GameView_SetTk2OriginalSaveOps(nullptr); }
    // Copies the choices as strings, so that one comparison checks their texts, their order and
    // their number.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (int i = 0; i < view->dialog_choice_count; ++i) out.push_back(view->dialog_choices[i]);
        return out;
    }
    // The page to show is read from the view, not passed in, so it is set first. Returns 1 when
    // the page opened and 0 when it was refused.
    int open_first_page() {
        view->tk2.open_game_page = 0;
        return m11_tk2_mac_open_game_show_page(view.get());
    }
    gktest::OwnedGameView view;
};

using Labels = std::vector<std::string>;

TEST_F(MacOpenGame, PageZeroOfThreeSaves) {
    ASSERT_EQ(open_first_page(), 1);
    EXPECT_EQ(g_fake.folder, "/saves/mac");
    EXPECT_STREQ(view->dialog_message, "OPEN GAME: ORIGINAL SAVE 1-2 OF 3");
    EXPECT_EQ(labels(), (Labels{"SAVE 1", "SAVE 2", "NEXT", "CANCEL"}));
    // Choices are counted from 1, while dialog_choices is indexed from 0.
    EXPECT_EQ(view->dialog_selected_choice, 1);

    struct Case {
        int32_t page, choice;
        const char *imported;  // null: none
        int32_t still_open, next_page;
        const char *status;
    };
    // The same number means different things on each page: choice 2 is the second save on page 0
    // but "CANCEL" on page 1, which holds one save. Choice 1 on page 1 is save index 1 * 2 + 0 =
    // 2, WMSave02.dat.
    const Case cases[] = {
        {0, 1, "WMSave00.dat", 0, 0, "ORIGINAL SAVE LOADED"},
        {0, 2, "WMSave01.dat", 0, 0, "ORIGINAL SAVE LOADED"},
        {0, 3, nullptr, 1, 1, nullptr},
        {0, 4, nullptr, 0, 0, "OPEN GAME CANCELLED"},
        {1, 1, "WMSave02.dat", 0, 1, "ORIGINAL SAVE LOADED"},
        {1, 2, nullptr, 0, 1, "OPEN GAME CANCELLED"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " choice " << c.choice);
        // All cases share one view and one g_fake, so an import left over from the case before
        // would spoil the checks below.
        g_fake.imported.clear();
        view->tk2.original_save_loaded = 0;
        view->tk2.open_game_page = c.page;
        ASSERT_EQ(m11_tk2_mac_open_game_show_page(view.get()), 1);
        // 1 means that the choice was taken, not that a save was loaded: "CANCEL" and "NEXT"
        // return it too.
        EXPECT_EQ(m11_tk2_mac_open_game_handle_choice(view.get(), c.choice), 1);
        EXPECT_EQ(g_fake.imported, c.imported ? Labels{c.imported} : Labels{});
        EXPECT_EQ(view->tk2.original_save_loaded, c.imported ? 1 : 0);
        EXPECT_EQ(view->dialog_overlay_open, c.still_open);
        EXPECT_EQ(view->tk2.open_game, c.still_open);
        EXPECT_EQ(view->tk2.open_game_page, c.next_page);
        // A null status marks the "NEXT" row, where the new page itself is checked instead.
        if (c.status) {
            EXPECT_STREQ(view->status_title, "TK2 MAC");
            EXPECT_STREQ(view->status_message, c.status);
        } else {
            EXPECT_STREQ(view->dialog_message, "OPEN GAME: ORIGINAL SAVE 3-3 OF 3");
            EXPECT_EQ(labels(), (Labels{"SAVE 3", "CANCEL"}));
        }
    }
}

TEST_F(MacOpenGame, AFailedImportKeepsThePageAndChangedSavesCloseIt) {
    ASSERT_EQ(open_first_page(), 1);
    g_fake.import_ok = false;
    EXPECT_EQ(m11_tk2_mac_open_game_handle_choice(view.get(), 2), 1);
    EXPECT_EQ(g_fake.imported, Labels{"WMSave01.dat"});
    EXPECT_EQ(view->dialog_overlay_open, 1);
    EXPECT_EQ(view->tk2.open_game, 1);
    EXPECT_EQ(view->tk2.original_save_loaded, 0);
    EXPECT_STREQ(view->status_message, "ORIGINAL SAVE NOT LOADED");

    // A save that no longer reloads between showing and choosing.
    g_fake.failed = 1;
    // Emptied so that the check below proves no import was even tried. The changed count is
    // visible only through probe, so the choice has to probe the folder again before importing.
    g_fake.imported.clear();
    EXPECT_EQ(m11_tk2_mac_open_game_handle_choice(view.get(), 1), 1);
    EXPECT_TRUE(g_fake.imported.empty());
    EXPECT_EQ(view->dialog_overlay_open, 0);
    EXPECT_EQ(view->tk2.open_game, 0);
    EXPECT_STREQ(view->status_message, "ORIGINAL SAVE CHANGED OR INVALID");

    // Nothing answers without an open page or below the first choice.
    EXPECT_EQ(m11_tk2_mac_open_game_handle_choice(view.get(), 1), 0);
    // With a failed save still counted the page would refuse to open, and the check of choice 0
    // needs an open one.
    g_fake.failed = 0;
    ASSERT_EQ(open_first_page(), 1);
    EXPECT_EQ(m11_tk2_mac_open_game_handle_choice(view.get(), 0), 0);
}

TEST_F(MacOpenGame, NoPageWithoutACompleteSetOfTheMacintoshEditionsSaves) {
    struct Case {
        const char *what;
        int32_t edition;
        const char *folder;
        int saves, failed;
    };
    const Case cases[] = {
        {"another edition", M11_TK2_EDITION_AMIGA, "/saves/mac", 3, 0},
        {"no save folder", M11_TK2_EDITION_MACINTOSH, "", 3, 0},
        {"no saves", M11_TK2_EDITION_MACINTOSH, "/saves/mac", 0, 0},
        {"a save that does not reload", M11_TK2_EDITION_MACINTOSH, "/saves/mac", 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view->tk2.edition = c.edition;
        std::snprintf(view->tk2.original_save_folder, sizeof view->tk2.original_save_folder, "%s", c.folder);
        g_fake.saves = c.saves;
        g_fake.failed = c.failed;
        // Set beforehand so that the 0 expected afterwards shows the refusal clearing it.
        view->tk2.open_game = 1;
        EXPECT_EQ(open_first_page(), 0);
        EXPECT_EQ(view->tk2.open_game, 0);
        EXPECT_EQ(view->dialog_overlay_open, 0);
        EXPECT_STREQ(view->status_title, "TK2 MAC");
        EXPECT_STREQ(view->status_message, "NO COMPLETE ORIGINAL SAVE");
    }
    // Without the title's save readers no page ever opens.
    M11_GameView_SetTk2OriginalSaveOps(nullptr);
    // Edition and folder are good again, so neither can be what refuses this page.
    view->tk2.edition = M11_TK2_EDITION_MACINTOSH;
    std::snprintf(view->tk2.original_save_folder, sizeof view->tk2.original_save_folder, "/saves/mac");
    EXPECT_EQ(open_first_page(), 0);
}

TEST_F(MacOpenGame, KeysAndPressesChoose) {
    ASSERT_EQ(open_first_page(), 1);
    // Up from the first choice wraps to "CANCEL"; down comes back.
    EXPECT_EQ(m11_dialog_overlay_handle_input(view.get(), M12_MENU_INPUT_UP), 1);
    EXPECT_EQ(view->dialog_selected_choice, 4);
    EXPECT_EQ(m11_dialog_overlay_handle_input(view.get(), M12_MENU_INPUT_DOWN), 1);
    EXPECT_EQ(view->dialog_selected_choice, 1);
    EXPECT_EQ(m11_dialog_overlay_handle_input(view.get(), M12_MENU_INPUT_LEFT), 0);
    // "NEXT" by keys: the second page is shown with its first choice.
    m11_dialog_overlay_handle_input(view.get(), M12_MENU_INPUT_DOWN);
    // Two steps down move the mark from 1 to 3, which is "NEXT" on page 0.
    m11_dialog_overlay_handle_input(view.get(), M12_MENU_INPUT_DOWN);
    EXPECT_EQ(m11_dialog_overlay_handle_input(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(view->tk2.open_game_page, 1);
    EXPECT_EQ(view->dialog_selected_choice, 1);
    // Back is "CANCEL".
    EXPECT_EQ(m11_dialog_overlay_handle_input(view.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(view->dialog_overlay_open, 0);
    EXPECT_STREQ(view->status_message, "OPEN GAME CANCELLED");

    // A press on the first choice imports the page's first save; a press
    // beside the choices keeps the page.
    ASSERT_EQ(open_first_page(), 1);
    // -1 means not found yet. Both loops stop at the first point that belongs to choice 1, so the
    // test does not depend on the box's exact layout.
    int px = -1, py = -1;
    for (int y = 33; y < 169 && px < 0; ++y) {
        for (int x = 0; x < 224 && px < 0; ++x) {
            if (m11_dialog_choice_at_point(view.get(), x, y) == 1) {
                px = x;
                py = y;
            }
        }
    }
    ASSERT_GE(px, 0);
    // The press is taken although it hits no choice.
    EXPECT_EQ(m11_dialog_overlay_handle_pointer(view.get(), 300, 190, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(view->tk2.open_game, 1);
    EXPECT_TRUE(g_fake.imported.empty());
    // This press enters through the view's general button handler, so it also checks that an open
    // page receives presses from there.
    EXPECT_EQ(M11_GameView_HandlePointerButton(view.get(), px, py, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(g_fake.imported, Labels{"WMSave00.dat"});
    EXPECT_EQ(view->tk2.original_save_loaded, 1);
}

}  // namespace
