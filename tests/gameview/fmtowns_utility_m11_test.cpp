// Title B FM Towns champion editor: typing into names and titles, the
// editing keys, the blinking caret on the idle tick, and the portrait
// editor's pixel, fill, undo and revert.
#include "gameview/fmtowns_utility_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "shared/formats/rqz_v1_fmtowns_portrait.h"

namespace {

struct Editor {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    M11RqzFmtownsUtility &u = holder->rqz_utility;

    Editor() {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        // What the utility's program would have left after a game was
        // loaded: the editor showing champion 1's name field.
        view->started = 1;
        view->kind = M11_GAME_KIND_RQZ;
        view->rqz_fmtowns_utility_mode = 1;
        u.party.champion_count = 2;
        u.portrait_count = 2;
        u.current_champion = 1;
        u.current_field = M11_RQZ_UTILITY_FIELD_NAME;
    }
    ~Editor() { M11_GameView_Shutdown(view); }

    std::string name() const { return u.party.champions[1].name; }
    std::string title() const { return u.party.champions[1].title; }
    void set_name(const char *text, uint8_t cursor) {
        std::snprintf(u.party.champions[1].name, 8, "%s", text);
        u.cursor = cursor;
    }
    uint8_t *portrait(int champion) const { return u.portraits.block + 464 * champion; }
    std::vector<uint8_t> pixels(int champion) const {
        std::vector<uint8_t> out(928);
        rqz_v1_fmtowns_portrait_decode_planar(portrait(champion), 464, out.data(), out.size());
        return out;
    }
    void set_pixels(int champion, const std::vector<uint8_t> &pixels) {
        rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), pixels.size(), portrait(champion), 464);
        std::memcpy(u.unedited[champion], portrait(champion), 464);
    }
};

TEST(RqzFmtownsUtilityText, TypedTextIsUpperCasedFilteredAndInsertedAtTheCursor) {
    struct Case {
        const char *before;
        uint8_t cursor;
        const char *typed;
        const char *after;
        int cursor_after;
        int taken;
    };
    const Case cases[] = {
        {"", 0, "ab c", "AB C", 4, 1},
        {"", 0, " x", "X", 1, 1},          // a blank typed first is ignored
        {"", 0, "  ", "", 0, 0},
        {"AB", 1, "9!-", "AB", 1, 0},      // nothing acceptable: no redraw
        {"ABCDEFG", 3, "x", "ABCXDEF", 4, 1},  // a full name loses its last character
        {"ABCDEFG", 7, "x", "ABCDEFG", 7, 0},  // a cursor at the limit takes nothing
        {"AB", 9, ".;", "AB.;", 4, 1},     // a cursor past the end types at the end
    };
    for (const Case &c : cases) {
        Editor e;
        e.set_name(c.before, c.cursor);
        const uint32_t redraws = e.u.redraw_requests;
        EXPECT_EQ(M11_GameView_ConsumeRqzFmtownsUtilityTextInput(e.view, c.typed), c.taken) << c.typed;
        EXPECT_EQ(e.name(), c.after) << c.before << " + " << c.typed;
        EXPECT_EQ(e.u.cursor, c.cursor_after) << c.before << " + " << c.typed;
        EXPECT_EQ(e.u.redraw_requests - redraws, (uint32_t)c.taken);
    }
}

TEST(RqzFmtownsUtilityText, TitleFieldHoldsNineteenCharacters) {
    Editor e;
    e.u.current_field = M11_RQZ_UTILITY_FIELD_TITLE;
    EXPECT_EQ(M11_GameView_ConsumeRqzFmtownsUtilityTextInput(e.view, "abcdefghijklmnopqrstuvwxyz"), 1);
    EXPECT_EQ(e.title(), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(e.u.cursor, 19);
    EXPECT_EQ(e.name(), "");
}

TEST(RqzFmtownsUtilityText, NoInputWhileADialogIsOpenOrNoFieldIsChosen) {
    Editor e;
    EXPECT_EQ(M11_GameView_RqzFmtownsUtilityTextInputActive(e.view), 1);
    e.u.save_dialog_open = 1;
    EXPECT_EQ(M11_GameView_RqzFmtownsUtilityTextInputActive(e.view), 0);
    EXPECT_EQ(M11_GameView_ConsumeRqzFmtownsUtilityTextInput(e.view, "A"), 0);
    EXPECT_EQ(M11_GameView_HandleRqzFmtownsUtilityTextKey(e.view, 2), 0);
    e.u.save_dialog_open = 0;
    e.u.current_field = M11_RQZ_UTILITY_FIELD_NONE;
    EXPECT_EQ(M11_GameView_RqzFmtownsUtilityTextInputActive(e.view), 0);
    e.u.current_field = M11_RQZ_UTILITY_FIELD_NAME;
    e.view->rqz_fmtowns_utility_mode = 0;
    EXPECT_EQ(M11_GameView_RqzFmtownsUtilityTextInputActive(e.view), 0);
    EXPECT_EQ(e.name(), "");
}

TEST(RqzFmtownsUtilityText, EditingKeys) {
    struct Case {
        int key;
        int field;  // before
        const char *name;
        uint8_t cursor;
        int handled;
        const char *name_after;
        int field_after;
        int cursor_after;
    };
    const Case cases[] = {
        {1, 0, "ABC", 2, 1, "AC", 0, 1},
        {1, 0, "ABC", 0, 0, "ABC", 0, 0},
        {2, 0, "ABC", 2, 1, "", 0, 0},
        {3, 0, "ABC", 2, 1, "ABC", 0, 1},
        {3, 0, "ABC", 0, 0, "ABC", 0, 0},
        {4, 0, "ABC", 1, 1, "ABC", 0, 2},
        {4, 0, "ABC", 3, 0, "ABC", 0, 3},  // at the end: refused, no redraw
        {5, 0, "ABC", 2, 1, "ABC", 0, 0},
        {6, 0, "ABC", 0, 1, "ABC", 0, 3},
        {8, 0, "ABC", 1, 1, "ABC", 1, 4},  // to the title's end ("LORD")
        {10, 0, "ABC", 1, 1, "ABC", 1, 0},
        {7, 0, "ABC", 1, 0, "ABC", 0, 1},  // already in the name
        {7, 1, "ABC", 1, 1, "ABC", 0, 3},
        {9, 1, "ABC", 1, 1, "ABC", 0, 0},
        {8, 1, "ABC", 1, 0, "ABC", 1, 1},
        {11, 0, "ABC", 1, 0, "ABC", 0, 1},
    };
    for (const Case &c : cases) {
        Editor e;
        e.set_name(c.name, c.cursor);
        std::snprintf(e.u.party.champions[1].title, 20, "LORD");
        e.u.current_field = c.field;
        const uint32_t redraws = e.u.redraw_requests;
        EXPECT_EQ(M11_GameView_HandleRqzFmtownsUtilityTextKey(e.view, c.key), c.handled) << "key " << c.key;
        EXPECT_EQ(e.name(), c.name_after) << "key " << c.key;
        EXPECT_EQ(e.u.current_field, c.field_after) << "key " << c.key;
        EXPECT_EQ(e.u.cursor, c.cursor_after) << "key " << c.key;
        EXPECT_EQ(e.u.redraw_requests - redraws, (uint32_t)c.handled) << "key " << c.key;
        if (c.handled) {
            EXPECT_EQ(e.view->rqz_fmtowns_caret_phase, 1);
        }
    }
}

TEST(RqzFmtownsUtilityText, CaretTogglesEveryThirtyTicksWhileTyping) {
    Editor e;
    ASSERT_EQ(M11_GameView_ConsumeRqzFmtownsUtilityTextInput(e.view, "A"), 1);
    ASSERT_EQ(e.view->rqz_fmtowns_caret_phase, 1);
    std::vector<int> toggles;
    for (int tick = 1; tick <= 90; ++tick) {
        const int phase = e.view->rqz_fmtowns_caret_phase;
        const uint32_t redraws = e.u.redraw_requests;
        const int result = M11_GameView_AdvanceIdleTick(e.view);
        if (e.view->rqz_fmtowns_caret_phase != phase) {
            EXPECT_EQ(result, 1);
            EXPECT_GT(e.u.redraw_requests, redraws) << "the caret is drawn anew at tick " << tick;
            toggles.push_back(tick);
        } else {
            EXPECT_EQ(result, 0) << "tick " << tick;
        }
    }
    EXPECT_EQ(toggles, (std::vector<int>{30, 60, 90}));
    // Nothing blinks while a dialog takes the input.
    e.u.load_dialog_open = 1;
    const int phase = e.view->rqz_fmtowns_caret_phase;
    for (int tick = 0; tick < 40; ++tick) EXPECT_EQ(M11_GameView_AdvanceIdleTick(e.view), 0);
    EXPECT_EQ(e.view->rqz_fmtowns_caret_phase, phase);
}

TEST(RqzFmtownsUtilityPortrait, PixelThenUndoTwiceRestoresTheEdit) {
    Editor e;
    std::vector<uint8_t> start(928, 2);
    e.set_pixels(1, start);
    e.u.current_colour = 9;
    ASSERT_EQ(m11_rqz_fmtowns_utility_draw_portrait_pixel(e.view, 31, 28), 1);
    std::vector<uint8_t> edited = start;
    edited[28 * 32 + 31] = 9;
    EXPECT_EQ(e.pixels(1), edited);
    EXPECT_EQ(e.u.modified[1], 1);
    EXPECT_EQ(e.pixels(0), std::vector<uint8_t>(928, 0)) << "only the current champion's portrait";

    ASSERT_EQ(m11_rqz_fmtowns_utility_undo_portrait(e.view), 1);
    EXPECT_EQ(e.pixels(1), start);
    EXPECT_EQ(e.u.modified[1], 0);
    ASSERT_EQ(m11_rqz_fmtowns_utility_undo_portrait(e.view), 1);
    EXPECT_EQ(e.pixels(1), edited);
    EXPECT_EQ(e.u.modified[1], 1);

    EXPECT_EQ(m11_rqz_fmtowns_utility_draw_portrait_pixel(e.view, 32, 0), 0);
    EXPECT_EQ(m11_rqz_fmtowns_utility_draw_portrait_pixel(e.view, 0, 29), 0);
}

TEST(RqzFmtownsUtilityPortrait, RevertBringsTheLoadedPortraitBackAndCanBeUndone) {
    Editor e;
    std::vector<uint8_t> start(928, 4);
    e.set_pixels(1, start);
    EXPECT_EQ(m11_rqz_fmtowns_utility_revert_portrait(e.view), 0) << "nothing edited yet";
    e.u.current_colour = 1;
    ASSERT_EQ(m11_rqz_fmtowns_utility_flood_fill_portrait(e.view, 5, 5), 1);
    const std::vector<uint8_t> filled = e.pixels(1);
    EXPECT_EQ(filled, std::vector<uint8_t>(928, 1));
    ASSERT_EQ(m11_rqz_fmtowns_utility_revert_portrait(e.view), 1);
    EXPECT_EQ(e.pixels(1), start);
    EXPECT_EQ(e.u.modified[1], 0);
    ASSERT_EQ(m11_rqz_fmtowns_utility_undo_portrait(e.view), 1);
    EXPECT_EQ(e.pixels(1), filled);
    EXPECT_EQ(e.u.modified[1], 1);
}

TEST(RqzFmtownsUtilityPortrait, FillStopsAtOtherColoursAndRedrawsWhenNothingChanges) {
    Editor e;
    // A vertical wall of colour 3 at x = 10 splits the portrait.
    std::vector<uint8_t> start(928, 0);
    for (int y = 0; y < 29; ++y) start[y * 32 + 10] = 3;
    e.set_pixels(1, start);
    e.u.current_colour = 3;
    const uint32_t redraws = e.u.redraw_requests;
    EXPECT_EQ(m11_rqz_fmtowns_utility_flood_fill_portrait(e.view, 10, 4), 1);
    EXPECT_EQ(e.u.redraw_requests, redraws + 1);
    EXPECT_EQ(e.pixels(1), start);
    EXPECT_EQ(e.u.modified[1], 0);
    EXPECT_EQ(e.u.undo_available, 0);

    e.u.current_colour = 7;
    ASSERT_EQ(m11_rqz_fmtowns_utility_flood_fill_portrait(e.view, 0, 0), 1);
    const std::vector<uint8_t> after = e.pixels(1);
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int expected = x < 10 ? 7 : x == 10 ? 3 : 0;
            ASSERT_EQ(after[y * 32 + x], expected) << x << "," << y;
        }
    }
}

TEST(RqzFmtownsUtilityPortrait, AFillThatOverflowsItsStackChangesNothing) {
    // A comb of one-pixel teeth keeps many pixels waiting at once.
    std::vector<uint8_t> pixels(928, 0);
    for (int x = 1; x < 32; x += 2)
        for (int y = 1; y < 29; ++y) pixels[y * 32 + x] = 5;
    const std::vector<uint8_t> before = pixels;
    EXPECT_EQ(m11_rqz_portrait_flood_fill(pixels.data(), 0, 0, 9, 4), 0);
    EXPECT_EQ(pixels, before);
    // The editor's stack holds every pixel of a portrait: the same fill
    // goes through.
    EXPECT_EQ(m11_rqz_portrait_flood_fill(pixels.data(), 0, 0, 9, M11_RQZ_UTILITY_FILL_STACK), 1);
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], before[i] == 5 ? 5 : 9) << i;
}

TEST(RqzFmtownsUtility, EnteringNeedsAnFmTownsEditionAndTheJapaneseFrameOnlyShowsWhileActive) {
    Editor e;
    // No boot profile: no edition whose editor could open.
    EXPECT_EQ(M11_GameView_EnterRqzFmtownsUtility(e.view), 0);
    const uint8_t *frame = reinterpret_cast<const uint8_t *>(1);
    int w = -1, h = -1;
    EXPECT_EQ(M11_GameView_GetRqzFmtownsUtilityJapaneseFrame(e.view, &frame, &w, &h), 0);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(w, 0);
    e.u.japanese = 1;
    e.u.japanese_frame = static_cast<uint8_t *>(std::calloc(640 * 400, 1));
    EXPECT_EQ(M11_GameView_GetRqzFmtownsUtilityJapaneseFrame(e.view, &frame, &w, &h), 1);
    EXPECT_EQ(frame, e.u.japanese_frame);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    // Shutdown frees the frame (the sanitizer build checks the leak).
}

TEST(RqzFmtownsUtilityPointer, EditorZones) {
    Editor e;
    e.view->rqz.boot_profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    e.view->rqz.boot_profile->variant = 9;
    e.set_name("ABCDEFG", 0);
    std::snprintf(e.u.party.champions[1].title, 20, "LORD");
    e.u.current_field = M11_RQZ_UTILITY_FIELD_NONE;
    constexpr int32_t kPrimary = M11_POINTER_PRIMARY;
    constexpr int32_t kSecondary = M11_POINTER_SECONDARY;

    // The name field puts the cursor under the press, the title field too
    // but never past the text.
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 15, 90, kPrimary);
    EXPECT_EQ(e.u.current_field, M11_RQZ_UTILITY_FIELD_NAME);
    EXPECT_EQ(e.u.cursor, 0);
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 40, 90, kPrimary);
    EXPECT_EQ(e.u.cursor, 4);
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 100, 104, kPrimary);
    EXPECT_EQ(e.u.current_field, M11_RQZ_UTILITY_FIELD_TITLE);
    EXPECT_EQ(e.u.cursor, 4);
    EXPECT_EQ(M11_GameView_RqzFmtownsUtilityTextInputActive(e.view), 1);

    // Champion tabs below the party's count select; others do nothing.
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 10, 10, kPrimary);
    EXPECT_EQ(e.u.current_champion, 0);
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, 210, 10, kPrimary), 1);
    EXPECT_EQ(e.u.current_champion, 0);

    // The palette picks the colour, the portrait takes pixels and fills.
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 290, 43 + 8 * 5 + 3, kPrimary);
    EXPECT_EQ(e.u.current_colour, 5);
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, 157 + 3 * 10 + 2, 60 + 3 * 7, kPrimary), 1);
    EXPECT_EQ(e.pixels(0)[7 * 32 + 10], 5);
    e.u.current_colour = 2;
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, 157, 60, kSecondary), 1);
    EXPECT_EQ(e.pixels(0)[0], 2);
    EXPECT_EQ(e.pixels(0)[7 * 32 + 10], 5);
    // Both buttons at once fill too.
    e.u.current_colour = 11;
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, 157 + 3 * 31, 60 + 3 * 28, kPrimary | kSecondary), 1);
    EXPECT_EQ(e.pixels(0)[28 * 32 + 31], 11);
    EXPECT_EQ(e.pixels(0)[0], 11);
    EXPECT_EQ(e.pixels(0)[7 * 32 + 10], 5);

    // A press with neither button is taken and changes nothing.
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, 290, 50, 0), 1);
    EXPECT_EQ(e.u.current_colour, 11);
}

TEST(RqzFmtownsUtilityPointer, DialogsAndLeaving) {
    Editor e;
    e.view->rqz.boot_profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    e.view->rqz.boot_profile->variant = 9;
    e.u.current_field = M11_RQZ_UTILITY_FIELD_NONE;
    e.u.game_source_dialog_open = 1;
    constexpr int32_t kPrimary = M11_POINTER_PRIMARY;
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, 100, 90, kPrimary), 1);
    EXPECT_STREQ(e.view->status_message, "TARKANETH MEDIA REQUIRED");
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 100, 110, kPrimary);
    EXPECT_EQ(e.u.game_source_dialog_open, 0);
    EXPECT_EQ(e.u.save_medium_dialog_open, 1);
    // Without the edition's media no save can be read: the player is asked
    // for the save disk.
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, 100, 130, kPrimary), 1);
    EXPECT_STREQ(e.view->status_message, "GAME SAVE DISK REQUIRED");
    EXPECT_EQ(e.u.save_medium_dialog_open, 1);
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 200, 130, kPrimary);
    EXPECT_EQ(e.u.game_source_dialog_open, 1);
    // Leaving closes the utility; with no switch program to go back to
    // the answer is 0.
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, 100, 130, kPrimary), 0);
    EXPECT_EQ(e.view->rqz_fmtowns_utility_mode, 0);

    Editor s;
    s.view->rqz.boot_profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    s.u.save_dialog_open = 1;
    m11_rqz_handle_fmtowns_utility_pointer(s.view, 200, 110, kPrimary);
    EXPECT_STREQ(s.view->status_message, "CMP SAVE REJECTED");
    EXPECT_EQ(s.u.save_dialog_open, 0);
    s.u.load_dialog_open = 1;
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(s.view, 200, 110, kPrimary), 0);
    EXPECT_STREQ(s.view->status_message, "CMP CATALOG UNAVAILABLE");
    EXPECT_EQ(s.u.load_dialog_open, 0);
}

// The editor's menu (the English program's boxes): each action on its own
// editor. Undo and revert answer 0 with nothing to take back; a dialog
// whose picture cannot be drawn (no program here) is not left open; the
// leave closes the utility even when no switch screens can be bound.
TEST(RqzFmtownsUtilityPointer, MenuActions) {
    constexpr int32_t kPrimary = M11_POINTER_PRIMARY;
    const struct {
        const char *name;
        int32_t x, y;
        bool edited;  // a pixel drawn first
        int result;
        int mode_after;
    } cases[] = {
        {"revert with nothing edited", 170, 163, false, 0, 1},
        {"revert after an edit", 170, 163, true, 1, 1},
        {"undo with nothing to undo", 240, 163, false, 0, 1},
        {"undo after an edit", 240, 163, true, 1, 1},
        {"the load dialog", 40, 190, false, 0, 1},
        {"the save dialog", 147, 190, false, 0, 1},
        {"outside every box", 60, 150, false, 1, 1},
        {"leaving", 300, 9, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.view->rqz.boot_profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        e.u.menu.valid = 1;
        e.u.menu.language = 1;
        const std::vector<uint8_t> start(928, 6);
        e.set_pixels(1, start);
        if (c.edited) ASSERT_EQ(m11_rqz_fmtowns_utility_draw_portrait_pixel(e.view, 3, 3), 1);
        EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, c.x, c.y, kPrimary), c.result);
        EXPECT_EQ(e.view->rqz_fmtowns_utility_mode, c.mode_after);
        EXPECT_EQ(e.u.save_dialog_open, 0);
        EXPECT_EQ(e.u.load_dialog_open, 0);
        if (c.edited) EXPECT_EQ(e.pixels(1), start) << "the edit is taken back";
    }
}

// The load dialog's champion button opens the file picker on the portrait
// catalogue; a row gives the current champion that file's name, title and
// portrait, which becomes the portrait a revert brings back; the picker's
// cancel closes it. (No program draws here: each route answers 0 for the
// redraw, the state is what counts.)
TEST(RqzFmtownsUtilityPointer, TheFilePickerGivesAChampionAPortraitFile) {
    constexpr int32_t kPrimary = M11_POINTER_PRIMARY;
    std::vector<uint8_t> file(508, 0);
    file[0] = 0x91;
    file[1] = 0xA7;
    file[7] = 0x01;
    std::memcpy(file.data() + 16, "NEWCOME", 7);
    std::memcpy(file.data() + 24, "THE PICKED", 10);
    for (size_t i = 44; i < 508; i += 8) file[i] = file[i + 1] = 0xFF;  // plane 0 of every group: colour 1
    Editor e;
    e.view->rqz.boot_profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    e.set_name("OLD", 0);
    e.u.portraits.valid = 1;
    e.u.portrait_count = 4;
    e.set_pixels(1, std::vector<uint8_t>(928, 6));
    ASSERT_EQ(1, rqz_v1_fmtowns_game_portrait_catalog_add_held(&e.u.catalog, "NEWCOME.CMP", "disc::PORTRAIT/NEWCOME.CMP",
                                                                file.data(), file.size()));
    e.u.catalog.valid = 1;
    e.u.catalog.language = 1;

    e.u.load_dialog_open = 1;
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 200, 110, kPrimary);
    EXPECT_EQ(e.u.load_dialog_open, 0);
    ASSERT_EQ(e.u.file_picker_open, 1);
    EXPECT_EQ(M11_GameView_RqzFmtownsUtilityTextInputActive(e.view), 0) << "no typing while the picker is open";
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 100, 65, kPrimary);
    EXPECT_EQ(e.u.file_picker_open, 0);
    EXPECT_EQ(e.name(), "NEWCOME");
    EXPECT_EQ(e.title(), "THE PICKED");
    EXPECT_EQ(e.pixels(1), std::vector<uint8_t>(928, 1));
    EXPECT_EQ(0, std::memcmp(e.u.unedited[1], e.portrait(1), 464));
    EXPECT_EQ(e.u.modified[1], 0);
    EXPECT_EQ(m11_rqz_fmtowns_utility_revert_portrait(e.view), 0) << "nothing to revert";

    e.u.load_dialog_open = 1;
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 200, 110, kPrimary);
    ASSERT_EQ(e.u.file_picker_open, 1);
    m11_rqz_handle_fmtowns_utility_pointer(e.view, 200, 130, kPrimary);
    EXPECT_EQ(e.u.file_picker_open, 0);
    EXPECT_EQ(e.name(), "NEWCOME");

    // Without a catalogue the button says so and answers 0.
    e.u.catalog.valid = 0;
    e.u.load_dialog_open = 1;
    EXPECT_EQ(m11_rqz_handle_fmtowns_utility_pointer(e.view, 200, 110, kPrimary), 0);
    EXPECT_STREQ(e.view->status_message, "CMP CATALOG UNAVAILABLE");
    EXPECT_EQ(e.u.file_picker_open, 0);
}

}  // namespace
