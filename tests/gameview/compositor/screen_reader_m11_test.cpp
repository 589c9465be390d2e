// The title A frame's description for screen readers: the screen state
// with its precedence, the elements of each state, and nothing at all
// while the accessibility manifest is off.
#include "gameview/compositor/screen_reader_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "shared/video/gk_accessibility.h"
#include "gameview/session_timer_m11.h"
#include "support/test_support.h"

namespace {

using gktest::TempDir;

// Value-initialises a view, then sets the fields in which "nothing" is not zero: 0xFFFF for the
// chest, -1 for the indexes and the cursor. A plain zero would name something real. An acting
// champion of 0, for instance, adds the ACTING_CHAMPION element, as the inventory test shows, and
// the exact element counts below would then be off by one.
std::unique_ptr<M11GameView> make_view() {
    auto view = std::make_unique<M11GameView>();
    view->started = 1;
    view->kind = M11_GAME_KIND_TK1;
    view->open_chest_thing = 0xFFFF;
    view->acting_champion = -1;
    view->hall_candidate_ordinal = -1;
    view->hall_party_index = -1;
    view->inventory_cursor = -1;
    view->world.party.leader = -1;
    // A limit of 0 minutes keeps the reminder banner out of the frame, so that the counts of 9
    // basic elements hold. The session timer test calls Init again with its own limit.
    SessionTimerRuntime_Init(&view->session_timer, 0);
    return view;
}

// Searches the element list left by the last update and answers null when the id is absent. The
// tests look elements up again after a further update instead of keeping the pointer.
const GkAxElement *find(const char *id) {
    for (int i = 0; i < gk_ax_element_count(); ++i) {
        const GkAxElement *e = gk_ax_element_at(i);
        if (std::strcmp(e->id, id) == 0) return e;
    }
    return nullptr;
}

std::string value_of(const char *id) {
    const GkAxElement *e = find(id);
    if (!e) return "<no element>";
    return e->value ? e->value : "<none>";
}

class ScreenReader : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory goes in before the manifest is enabled, so that nothing can be written
        // outside the temporary directory.
        gk_ax_set_output_dir(dir_.path().c_str());
        gk_ax_set_enabled(1);
    }
    void TearDown() override {
        // The manifest's state is global to the process. Shutting it down here keeps it from
        // leaking into ScreenReaderOff, which depends on finding it disabled.
        gk_ax_shutdown();
        gk_ax_set_output_dir(nullptr);
    }
    // Destroyed after TearDown has run, so the output directory is already unset when the folder
    // goes away.
    TempDir dir_;
};

// Covers two separate reasons for a 0 answer: first a usable view with the manifest off, then a
// null view with it on. It uses no fixture because SetUp would enable the manifest.
TEST(ScreenReaderOff, BuildsNothingAndTouchesNoFile) {
    TempDir dir;
    gk_ax_set_output_dir(dir.path().c_str());
    auto view = make_view();
    EXPECT_EQ(m11_screen_reader_update_ex(view.get(), 320, 200), 0);
    EXPECT_FALSE(gktest::file_exists(dir.file("accessibility.json")));
    // With the manifest on, the 0 below can come only from the missing view.
    gk_ax_set_enabled(1);
    EXPECT_EQ(m11_screen_reader_update_ex(nullptr, 320, 200), 0);
    EXPECT_FALSE(gktest::file_exists(dir.file("accessibility.json")));
    gk_ax_shutdown();
    gk_ax_set_output_dir(nullptr);
}

TEST_F(ScreenReader, GameplayFrameStartsWithTheRootAndIsWritten) {
    auto view = make_view();
    view->world.party.map = 2;
    ASSERT_EQ(m11_screen_reader_update_ex(view.get(), 0, -5), 1);
    const char *ids[] = {"gameplay_root", "VIEWPORT",  "MOVE_FWD", "MOVE_BACK",    "TURN_LEFT",
                         "TURN_RIGHT",    "SPELL_AREA", "HUD_PANEL", "CONTROL_STRIP"};
    ASSERT_EQ(gk_ax_element_count(), 9);
    // The order is part of the contract, not just the set of ids: the root comes first and the
    // fixed screen areas follow it.
    for (int i = 0; i < 9; ++i) EXPECT_STREQ(gk_ax_element_at(i)->id, ids[i]);
    const GkAxElement *root = gk_ax_element_at(0);
    EXPECT_EQ(root->w, 320);  // a size below 1 counts as 320 x 200
    EXPECT_EQ(root->h, 200);
    // The level is the party's map number as it stands, with no one added: map 2 reads "level=2".
    EXPECT_STREQ(root->value, "state=gameplay;active=1;level=2");
    EXPECT_EQ(find("MOVE_FWD")->enabled, 1);
    EXPECT_EQ(find("VIEWPORT")->value, nullptr);
    std::string text;
    // The file is read straight after the update, with no flush or shutdown between, so the update
    // itself must have written it.
    ASSERT_TRUE(gktest::read_file(dir_.file("accessibility.json"), &text));
    EXPECT_NE(text.find("\"gameState\":\"gameplay\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"id\":\"CONTROL_STRIP\""), std::string::npos) << text;

    view->map_overlay_open = 1;
    // A size other than 320 x 200 shows that the map element takes its width from the caller.
    m11_screen_reader_update_ex(view.get(), 640, 400);
    ASSERT_NE(find("AUTOMAP"), nullptr);
    EXPECT_EQ(find("AUTOMAP")->w, 640);
    EXPECT_EQ(value_of("gameplay_root"), "state=map;active=1;level=2");
}

// Flags are added and none is cleared, so each step proves that the new state outranks all those
// set before it. From lowest to highest the order is gameplay, map, inventory, entrance_mirror,
// dialog, endgame.
TEST_F(ScreenReader, StatePrecedenceAndNames) {
    auto view = make_view();
    EXPECT_EQ(m11_screen_reader_state_for(view.get()), M11_AX_STATE_GAMEPLAY);
    view->map_overlay_open = 1;
    EXPECT_STREQ(m11_screen_reader_view_name(view.get()), "map");
    view->inventory_open = 1;
    EXPECT_STREQ(m11_screen_reader_view_name(view.get()), "inventory");
    view->champion_candidate_panel = 1;
    EXPECT_STREQ(m11_screen_reader_view_name(view.get()), "entrance_mirror");
    view->dialog_overlay_open = 1;
    EXPECT_STREQ(m11_screen_reader_view_name(view.get()), "dialog");
    view->endgame.active = 1;
    EXPECT_STREQ(m11_screen_reader_view_name(view.get()), "endgame");
    EXPECT_EQ(m11_screen_reader_state_for(nullptr), M11_AX_STATE_OTHER);
    EXPECT_STREQ(m11_screen_reader_view_name(nullptr), "other");
    // State numbers outside the known range, above or below, get a name as well, so a caller can
    // print the result without checking it first.
    EXPECT_STREQ(m11_screen_reader_state_name(7), "other");
    EXPECT_STREQ(m11_screen_reader_state_name(-1), "other");
}

// A dialog over the inventory: the dialog's elements, not the inventory's,
// the movement arrows disabled, and only the first 4 choices.
TEST_F(ScreenReader, DialogOverTheInventory) {
    auto view = make_view();
    view->inventory_open = 1;
    view->dialog_overlay_open = 1;
    std::snprintf(view->dialog_message, sizeof view->dialog_message, "SAVE THE GAME?");
    const char *choices[] = {"YES", "NO", "", "LATER"};
    for (int i = 0; i < 4; ++i) std::snprintf(view->dialog_choices[i], sizeof view->dialog_choices[i], "%s", choices[i]);
    // The count of 6 is larger than the four texts filled in. The frame has to stop at
    // DIALOG_CHOICE_3 and must not build elements 4 and 5.
    view->dialog_choice_count = 6;
    view->dialog_selected_choice = 1;
    ASSERT_EQ(m11_screen_reader_update_ex(view.get(), 320, 200), 1);
    EXPECT_EQ(value_of("gameplay_root"), "state=dialog;active=1;level=0");
    EXPECT_EQ(find("INVENTORY_PANEL"), nullptr);
    for (const char *id : {"MOVE_FWD", "MOVE_BACK", "TURN_LEFT", "TURN_RIGHT", "SPELL_AREA", "CONTROL_STRIP"}) {
        EXPECT_EQ(find(id)->enabled, 0) << id;
    }
    EXPECT_EQ(value_of("DIALOG_BODY"), "SAVE THE GAME?");
    // Nine basic elements, the dialog's body and four choices make 14. A choice with an empty text
    // still counts.
    EXPECT_EQ(gk_ax_element_count(), 9 + 1 + 4);
    const GkAxElement *last = find("DIALOG_CHOICE_3");
    ASSERT_NE(last, nullptr);
    // Ids count from 0 and labels from 1, so DIALOG_CHOICE_3 reads "Choice 4". Its row is 137 + 14
    // * 3 = 179, with 14 pixels from one choice to the next.
    EXPECT_STREQ(last->label, "Choice 4");
    EXPECT_EQ(last->y, 137 + 14 * 3);
    // A choice's enabled flag marks the selection: index 1 was selected above, so choice 0 reads
    // as disabled.
    EXPECT_EQ(find("DIALOG_CHOICE_1")->enabled, 1);
    EXPECT_EQ(find("DIALOG_CHOICE_0")->enabled, 0);
    EXPECT_EQ(value_of("DIALOG_CHOICE_2"), "<none>");  // an empty text is sent as none
    EXPECT_EQ(find("DIALOG_CHOICE_4"), nullptr);
}

TEST_F(ScreenReader, InventoryWithAnOpenChest) {
    auto view = make_view();
    view->inventory_open = 1;
    // Counts from 1, whereas acting_champion below counts from 0. Ordinal 2 is therefore reported
    // as "active_champion=1", and acting champion 0 as "ordinal=1".
    view->inventory_champion_ordinal = 2;
    // The 13 hand slots take cursor positions 0 to 12 and the backpack starts at 13, so 14 - 13 =
    // 1. Only the slot under the cursor is enabled, which is why INV_BACKPACK_0 expects 0.
    view->inventory_cursor = 14;  // backpack slot 1
    view->open_chest_thing = 0x1234;
    view->chest_eye = 1;
    view->acting_champion = 0;
    ASSERT_EQ(m11_screen_reader_update_ex(view.get(), 320, 200), 1);
    struct Case {
        const char *id, *label;
        int x, y, w, h, enabled;
    } cases[] = {
        {"INVENTORY_PANEL", "Champion Inventory", 80, 85, 144, 73, 1},
        {"INV_READY_HAND", "Hand Slot READY_HAND", 6, 86, 16, 16, 0},
        {"INV_QUIVER_LINE1_1", "Hand Slot QUIVER_LINE1_1", 62, 106, 16, 16, 0},
        {"INV_BACKPACK_0", "Backpack Slot 1", 66, 66, 16, 16, 0},
        {"INV_BACKPACK_1", "Backpack Slot 2", 83, 49, 16, 16, 1},
        {"INVENTORY_PORTRAIT", "Champion Portrait", 85, 89, 32, 29, 1},
        {"INVENTORY_CHAMPION_NAME", "Champion Name", 122, 89, 96, 10, 1},
        {"CHEST_PANEL", "Open Chest", 80, 85, 144, 73, 1},
        {"CHEST_SLOT_7", "Chest Slot 8", 196, 138, 16, 16, 1},
        {"CHEST_ARROW_OR_EYE", "Eye (Reincarnate)", 83, 57, 16, 9, 1},
    };
    for (const Case &c : cases) {
        const GkAxElement *e = find(c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_STREQ(e->label, c.label) << c.id;
        EXPECT_EQ(e->x, c.x) << c.id;
        EXPECT_EQ(e->y, c.y) << c.id;
        EXPECT_EQ(e->w, c.w) << c.id;
        EXPECT_EQ(e->h, c.h) << c.id;
        EXPECT_EQ(e->enabled, c.enabled) << c.id;
    }
    EXPECT_EQ(value_of("INVENTORY_PANEL"), "active_champion=1");
    EXPECT_EQ(value_of("INVENTORY_CHAMPION_NAME"), "slot=1");
    EXPECT_EQ(value_of("ACTING_CHAMPION"), "ordinal=1");
    // 9 always, panel, 13 hand and 16 backpack slots, portrait, name, chest
    // panel, 8 chest slots, arrow or eye, acting champion.
    EXPECT_EQ(gk_ax_element_count(), 9 + 1 + 13 + 16 + 2 + 1 + 8 + 1 + 1);
}

// The candidate's ordinal and party index are passed on unchanged. The buttons are placed relative
// to the panel's corner at (80, 85), which puts CANDIDATE_REINCARNATE at x = 158 and
// CANDIDATE_CANCEL at y = 143.
TEST_F(ScreenReader, HallCandidatePanel) {
    auto view = make_view();
    view->champion_candidate_panel = 1;
    view->hall_candidate_ordinal = 3;
    view->hall_party_index = 1;
    ASSERT_EQ(m11_screen_reader_update_ex(view.get(), 320, 200), 1);
    EXPECT_EQ(value_of("CANDIDATE_MIRROR_PANEL"), "ordinal=3;party_index=1");
    EXPECT_EQ(find("CANDIDATE_REINCARNATE")->x, 80 + 78);
    EXPECT_EQ(find("CANDIDATE_CANCEL")->y, 85 + 58);
    view->hall_candidate_ordinal = 0;
    m11_screen_reader_update_ex(view.get(), 320, 200);
    EXPECT_EQ(value_of("CANDIDATE_MIRROR_PANEL"), "<none>");
}

// The end screen's words and mirrors appear only once it is ready to show.
TEST_F(ScreenReader, EndgameOnceTheFinalScreenShows) {
    auto view = make_view();
    view->endgame.active = 1;
    view->endgame.queued = 1;
    // An entry still queued and a wait still running hold the end screen back. The root already
    // reports the endgame state, but the list keeps its nine basic elements.
    view->endgame.hold = 20;
    ASSERT_EQ(m11_screen_reader_update_ex(view.get(), 320, 200), 1);
    EXPECT_EQ(value_of("gameplay_root"), "state=endgame;active=1;level=0");
    EXPECT_EQ(gk_ax_element_count(), 9);
    view->endgame.done = 1;
    m11_screen_reader_update_ex(view.get(), 320, 200);
    // Setting done is enough, although queued and hold are unchanged. The words add one element,
    // the mirrors and portraits eight more.
    EXPECT_EQ(gk_ax_element_count(), 9 + 1 + 8);
    const GkAxElement *end = find("ENDGAME_THE_END");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->x, 120);
    EXPECT_EQ(end->y, 95);
    const GkAxElement *mirror = find("ENDGAME_MIRROR_3");
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->type, GK_AX_CHAMPION_MIRROR);
    EXPECT_EQ(mirror->y, 48 * 3 + 7);
    EXPECT_STREQ(find("ENDGAME_PORTRAIT_2")->label, "Champion Portrait 2");
    EXPECT_EQ(find("ENDGAME_PORTRAIT_2")->x, 27);
}

// The banner text follows the display mode; the short form rounds minutes
// up. A forced pause replaces the banner with the pause dialog's texts.
TEST_F(ScreenReader, SessionTimerBannerAndForcedPause) {
    auto view = make_view();
    SessionTimerRuntime_Init(&view->session_timer, 15);
    // The limit is in minutes and the tick in seconds: 900 - 839 leaves 61 seconds. That is one
    // second over a minute, so the short text must read 2M and not 1M.
    SessionTimerRuntime_Tick(&view->session_timer, 15 * 60 - 61);
    view->font_scale_override = 3;
    ASSERT_EQ(m11_screen_reader_update_ex(view.get(), 320, 200), 1);
    EXPECT_EQ(value_of("SESSION_TIMER_REMINDER"), "remaining=61");
    EXPECT_EQ(value_of("SESSION_TIMER_REMINDER_TEXT"), "2M LEFT");

    view->dialog_overlay_open = 1;
    m11_screen_reader_update_ex(view.get(), 320, 200);
    EXPECT_EQ(find("SESSION_TIMER_REMINDER"), nullptr);
    // Cleared again so that the banner's absence in the next step is due to the forced pause and
    // not to the dialog.
    view->dialog_overlay_open = 0;

    view->session_forced_pause = 1;
    m11_screen_reader_update_ex(view.get(), 320, 200);
    EXPECT_EQ(find("SESSION_TIMER_REMINDER"), nullptr);
    const GkAxElement *box = find("SESSION_TIMER_FORCED_PAUSE");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->type, GK_AX_POPUP);
    EXPECT_EQ(value_of("SESSION_TIMER_FORCED_PAUSE"), "scale=3;remaining=61");
    // The texts are checked for bounds, not exact places: each must be at least one pixel wide and
    // high, carry a value and end within the 320 pixel width even at scale 3.
    for (const char *id : {"SESSION_TIMER_FORCED_PAUSE_TITLE", "SESSION_TIMER_FORCED_PAUSE_LINE1",
                           "SESSION_TIMER_FORCED_PAUSE_LINE2"}) {
        const GkAxElement *e = find(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_GE(e->w, 1) << id;
        EXPECT_LE(e->x + e->w, 320) << id;
        EXPECT_GE(e->h, 1) << id;
        EXPECT_NE(e->value, nullptr) << id;
    }
}

}  // namespace
