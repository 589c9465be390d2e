// Title C's inventory panel by key in the running game on the synthetic
// DOS edition: the character sheet key needs the sheet's picture, the open
// panel keeps the party standing while the movement keys walk its cursor,
// the confirm key swaps the slot under the cursor with the object in the
// leader's hand; the rest key, and the pick-up and put-down keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/owned_game_view.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/tk2/tk2_inventory_keys_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

class Tk2InventoryKeys : public ::testing::Test {
protected:
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    // The DOS edition's new game, committed with its first champion.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
        folder = media->path() + "/dos";
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = folder.c_str();
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &r);
        const int committed = M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(started, 1);
        ASSERT_EQ(committed, 1);
        ASSERT_EQ(m11_tk2_runtime_game_running(view.get()), 1);
    }
    M11Tk2RuntimeFacts facts() {
        M11Tk2RuntimeFacts f{};
        EXPECT_EQ(m11_tk2_runtime_facts(view.get(), &f), 1);
        return f;
    }
    int key(uint32_t token) { return M11_GameView_HandleInput(view.get(), token); }
    std::string status() { return std::string(view->status_title) + "/" + view->status_message; }

    gktest::ScopedTestCatalogue catalogue;
    gktest::OwnedGameView view;
    std::string folder;
};
gktest::TempDir *Tk2InventoryKeys::media = nullptr;

int32_t object_or_zero(int32_t link) { return link == 0xFFFF || link < 0 ? 0 : link; }

// The synthetic graphics carry no character sheet: the inventory key
// answers, the panel stays shut and the party walks on. A panel left open
// without its picture is shut by the same key.
TEST_F(Tk2InventoryKeys, WithoutTheSheetsPictureTheInventoryKeyKeepsThePanelShut) {
    EXPECT_EQ(m11_tk2_character_sheet_available(view->tk2.boot_profile), 0);
    EXPECT_EQ(key(M12_MENU_INPUT_INVENTORY), 1);
    EXPECT_EQ(view->inventory_open, 0);
    const M11Tk2RuntimeFacts before = facts();
    EXPECT_EQ(key(M12_MENU_INPUT_UP), 1);
    EXPECT_NE(facts().party_y, before.party_y);

    view->inventory_open = 1;
    EXPECT_EQ(key(M12_MENU_INPUT_INVENTORY), 1);
    EXPECT_EQ(view->inventory_open, 0);
}

// The sheet key opens the panel at slot 0 over a closed map; the movement
// keys then walk the cursor between slots 0 and 29 and the party stands,
// turns included; a key without a meaning there is taken, no key at all is
// not; back shuts the panel and the party walks again.
TEST_F(Tk2InventoryKeys, TheOpenPanelTakesTheMovementKeysForItsCursor) {
    view->map_overlay_open = 1;
    view->inventory_cursor = -1;
    EXPECT_EQ(key(M12_MENU_INPUT_CHARACTER_SHEET), 1);
    EXPECT_EQ(view->inventory_open, 1);
    EXPECT_EQ(view->map_overlay_open, 0);
    EXPECT_EQ(view->inventory_cursor, 0);
    const M11Tk2RuntimeFacts standing = facts();
    struct Step {
        uint32_t token;
        int repeat;
        int cursor;
    } steps[] = {
        {M12_MENU_INPUT_UP, 1, 0},    {M12_MENU_INPUT_DOWN, 1, 1},  {M12_MENU_INPUT_RIGHT, 1, 2},
        {M12_MENU_INPUT_LEFT, 1, 1},  {M12_MENU_INPUT_DOWN, 40, 29}, {M12_MENU_INPUT_RIGHT, 1, 29},
        {M12_MENU_INPUT_TURN_LEFT, 1, 29}, {M12_MENU_INPUT_STRAFE_LEFT, 1, 29}, {M12_MENU_INPUT_ACTION, 1, 29},
        {M12_MENU_INPUT_UP, 3, 26},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.token);
        for (int i = 0; i < s.repeat; ++i) EXPECT_EQ(key(s.token), 1);
        EXPECT_EQ(view->inventory_cursor, s.cursor);
        const M11Tk2RuntimeFacts now = facts();
        EXPECT_EQ(now.party_x, standing.party_x);
        EXPECT_EQ(now.party_y, standing.party_y);
        EXPECT_EQ(now.facing, standing.facing);
    }
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_NONE), 0);

    EXPECT_EQ(key(M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(view->inventory_open, 0);
    EXPECT_EQ(key(M12_MENU_INPUT_UP), 1);
    EXPECT_NE(facts().party_y, standing.party_y);
}

// Confirm on the open panel swaps the leader's slot under the cursor with
// the object in hand, on every edition (the Macintosh keyboard route serves
// them all), and a second confirm puts it back. The new champion's hands
// and pack are empty: the hand takes the dungeon's first weapon.
TEST_F(Tk2InventoryKeys, TheConfirmKeySwapsTheSlotWithTheHandAndBackOnEveryEdition) {
    const int leader = g_tk2_runtime.party.leader;
    ASSERT_EQ(leader, 0);
    constexpr int32_t kWeapon = 5 << 10;
    constexpr int kSlot = 5;
    ASSERT_EQ(object_or_zero(tk2_v1_runtime_get_champion_inventory_object(leader, kSlot)), 0);
    ASSERT_EQ(tk2_v1_runtime_set_leader_hand_object(kWeapon), 0);

    ASSERT_EQ(key(M12_MENU_INPUT_CHARACTER_SHEET), 1);
    for (int s = 0; s < kSlot; ++s) key(M12_MENU_INPUT_DOWN);
    ASSERT_EQ(view->inventory_cursor, kSlot);
    for (int edition : {0, 3, 4, 6}) {
        SCOPED_TRACE(edition);
        view->tk2.boot_profile->edition = edition;
        EXPECT_EQ(key(M12_MENU_INPUT_ACCEPT), 1);
        EXPECT_EQ(status(), "TK2 MAC/SOURCE ITEM MOVED");
        EXPECT_EQ(tk2_v1_runtime_get_champion_inventory_object(leader, kSlot), kWeapon);
        EXPECT_EQ(object_or_zero(tk2_v1_runtime_get_leader_hand_object()), 0);
        EXPECT_EQ(key(M12_MENU_INPUT_ACCEPT), 1);
        EXPECT_EQ(object_or_zero(tk2_v1_runtime_get_champion_inventory_object(leader, kSlot)), 0);
        EXPECT_EQ(tk2_v1_runtime_get_leader_hand_object(), kWeapon);
    }
    view->tk2.boot_profile->edition = 0;
}

// The rest key puts the party to sleep and wakes it, with the panel open or
// shut, and the status line says which; a sleeping party answers no other
// key: it neither walks nor takes.
TEST_F(Tk2InventoryKeys, TheRestKeySleepsAndWakesAndSleepStopsTheOtherKeys) {
    const M11Tk2RuntimeFacts before = facts();
    std::snprintf(view->status_message, sizeof view->status_message, "%s", "OLD");
    EXPECT_EQ(key(M12_MENU_INPUT_REST), 1);
    EXPECT_EQ(tk2_v1_runtime_is_sleeping(), 1);
    EXPECT_STREQ(view->status_title, "REST");
    EXPECT_STREQ(view->status_message, "R WAKES THE SLEEPING PARTY");
    for (uint32_t token : {M12_MENU_INPUT_UP, M12_MENU_INPUT_TURN_LEFT, M12_MENU_INPUT_PICK_UP, M12_MENU_INPUT_DROP,
                           M12_MENU_INPUT_ACTION}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(key(token), 0);
    }
    EXPECT_EQ(facts().party_y, before.party_y);
    EXPECT_EQ(facts().facing, before.facing);
    EXPECT_EQ(key(M12_MENU_INPUT_REST), 1);
    EXPECT_EQ(tk2_v1_runtime_is_sleeping(), 0);
    EXPECT_STREQ(view->status_message, "THE PARTY WAKES");
    ASSERT_EQ(key(M12_MENU_INPUT_CHARACTER_SHEET), 1);
    EXPECT_EQ(key(M12_MENU_INPUT_REST), 1);
    EXPECT_EQ(tk2_v1_runtime_is_sleeping(), 1);
    EXPECT_EQ(key(M12_MENU_INPUT_DOWN), 0);
    EXPECT_EQ(key(M12_MENU_INPUT_REST), 1);
    EXPECT_EQ(tk2_v1_runtime_is_sleeping(), 0);
    EXPECT_EQ(key(M12_MENU_INPUT_DOWN), 1);
}

// The put-down key lays the object in hand on the party's square and the
// pick-up key takes it back; with nothing in hand, nothing on the floor or
// a full hand they answer 0 and say why on the status line.
TEST_F(Tk2InventoryKeys, ThePutDownAndPickUpKeysMoveTheHandsObjectToTheFloorAndBack) {
    constexpr int32_t kWeapon = 5 << 10;
    EXPECT_EQ(key(M12_MENU_INPUT_PICK_UP), 0);
    EXPECT_EQ(status(), "HAND/NOTHING HERE TO TAKE");
    EXPECT_EQ(key(M12_MENU_INPUT_DROP), 0);
    EXPECT_EQ(status(), "HAND/NOTHING IN THE HAND");
    ASSERT_EQ(tk2_v1_runtime_set_leader_hand_object(kWeapon), 0);
    const M11Tk2RuntimeFacts at = facts();
    ASSERT_EQ(key(M12_MENU_INPUT_DROP), 1);
    EXPECT_EQ(object_or_zero(tk2_v1_runtime_get_leader_hand_object()), 0);
    m11_set_status(view.get(), nullptr, nullptr);
    EXPECT_EQ(key(M12_MENU_INPUT_DROP), 0);
    EXPECT_EQ(status(), "HAND/NOTHING IN THE HAND");
    ASSERT_EQ(key(M12_MENU_INPUT_PICK_UP), 1);
    EXPECT_EQ(tk2_v1_runtime_get_leader_hand_object() & 0x3FFF, kWeapon);
    EXPECT_EQ(key(M12_MENU_INPUT_PICK_UP), 0) << "the hand is full";
    EXPECT_EQ(status(), "HAND/THE HAND IS FULL");
    EXPECT_EQ(facts().party_x, at.party_x);
    EXPECT_EQ(facts().party_y, at.party_y);
}

// Title C's running game has no eat or drink routine: the use key says so
// on the status line and leaves the hand, the floor and the party as they
// were; a sleeping party does not answer it.
TEST_F(Tk2InventoryKeys, TheUseKeySaysTheEditionHasNoEatOrDrink) {
    constexpr int32_t kFlask = 8 << 10;
    ASSERT_EQ(tk2_v1_runtime_set_leader_hand_object(kFlask), 0);
    const M11Tk2RuntimeFacts at = facts();
    EXPECT_EQ(key(M12_MENU_INPUT_USE_ITEM), 1);
    EXPECT_NE(std::string(view->status_message).find("NO EAT OR DRINK IN THIS EDITION"), std::string::npos)
        << view->status_message;
    EXPECT_EQ(tk2_v1_runtime_get_leader_hand_object(), kFlask);
    EXPECT_EQ(facts().party_x, at.party_x);
    EXPECT_EQ(facts().party_y, at.party_y);
    EXPECT_EQ(facts().tick, at.tick);
    ASSERT_EQ(key(M12_MENU_INPUT_REST), 1);
    m11_set_status(view.get(), nullptr, nullptr);
    EXPECT_EQ(key(M12_MENU_INPUT_USE_ITEM), 0);
    EXPECT_STREQ(view->status_message, "");
}

// The Macintosh wall-button keys (its keypad 7 to 9) say so when the view
// shows no wall button in that third, and the party stays.
TEST_F(Tk2InventoryKeys, AWallButtonKeyWithoutAButtonInViewSaysSo) {
    const M11Tk2RuntimeFacts at = facts();
    for (uint32_t token : {M12_MENU_INPUT_WALL_BUTTON_1, M12_MENU_INPUT_WALL_BUTTON_3}) {
        m11_set_status(view.get(), nullptr, nullptr);
        EXPECT_EQ(key(token), 0);
        EXPECT_EQ(status(), "TK2 MAC/WALL BUTTON UNAVAILABLE");
    }
    EXPECT_EQ(facts().party_x, at.party_x);
    EXPECT_EQ(facts().party_y, at.party_y);
}

// No edition's screen draws title C's rune symbols, so no press enters a
// rune: with the spell panel open, presses where title A's spell area puts
// its runes, its recant and its cast leave the line as the keys made it.
TEST_F(Tk2InventoryKeys, PressesWhereNoRuneIsDrawnEnterNone) {
    ASSERT_EQ(key(M12_MENU_INPUT_RUNE_1), 1);
    ASSERT_EQ(view->spell_panel_open, 1);
    const int points[][2] = {{236, 44}, {250, 50}, {266, 50}, {280, 50}, {294, 50}, {310, 50}, {240, 66}, {300, 66}};
    for (const auto &pt : points) {
        SCOPED_TRACE(std::to_string(pt[0]) + "," + std::to_string(pt[1]));
        M11_GameView_HandlePointerButton(view.get(), pt[0], pt[1], 1);
        M11_GameView_HandlePointerButtonRelease(view.get(), pt[0], pt[1], 1);
        EXPECT_EQ(view->spell_rune_count, 1);
        EXPECT_EQ(view->spell_runes[0], 96);
        EXPECT_EQ(+g_tk2_runtime.party.champions[0].rune_count, 1);
    }
}

// The spell keys are title A's, the runtime behind them: before anyone
// acted a rune key makes the first champion act; a rune key opens the panel
// and enters its rune; the cast key casts from one rune on; the clear key
// empties the line and shuts the panel. With the inventory open they are
// the panel's keys, and a sleeping party answers none of them.
TEST_F(Tk2InventoryKeys, TheSpellKeysEnterRunesAndCastThroughTheRuntime) {
    Tk2Champion &leader = g_tk2_runtime.party.champions[0];
    EXPECT_EQ(key(M12_MENU_INPUT_CAST), 0) << "no panel yet";
    EXPECT_EQ(key(M12_MENU_INPUT_CLEAR_SPELL), 0);
    ASSERT_EQ(tk2_v1_runtime_get_active_champion_index(), -1);
    ASSERT_EQ(key(M12_MENU_INPUT_RUNE_1), 1);
    EXPECT_EQ(tk2_v1_runtime_get_active_champion_index(), 0) << "the first champion acts";
    EXPECT_EQ(view->spell_panel_open, 1);
    EXPECT_EQ(view->spell_rune_count, 1);
    EXPECT_EQ(view->spell_runes[0], 96);
    ASSERT_EQ(key(M12_MENU_INPUT_RUNE_2), 1);
    EXPECT_EQ(view->spell_rune_count, 2);
    EXPECT_EQ(view->spell_runes[1], 96 + 6 + 1);
    EXPECT_EQ(key(M12_MENU_INPUT_CLEAR_SPELL), 1);
    EXPECT_EQ(view->spell_panel_open, 0);
    EXPECT_EQ(view->spell_rune_count, 0);

    struct Cast {
        const char *name;
        uint32_t runes[2];
        bool cast;  // else examined and refused, the runes kept
    };
    const Cast casts[] = {
        {"the potion rune without an empty flask", {M12_MENU_INPUT_RUNE_1, M12_MENU_INPUT_RUNE_2}, false},
        {"the light rune", {M12_MENU_INPUT_RUNE_1, M12_MENU_INPUT_RUNE_4}, true},
    };
    for (const Cast &c : casts) {
        SCOPED_TRACE(c.name);
        for (uint32_t rune : c.runes) ASSERT_EQ(key(rune), 1);
        const int mana = leader.mana;
        m11_set_status(view.get(), nullptr, nullptr);
        EXPECT_EQ(key(M12_MENU_INPUT_CAST), 1);
        EXPECT_EQ(view->spell_panel_open, c.cast ? 0 : 1);
        EXPECT_EQ(view->spell_rune_count, c.cast ? 0 : 2);
        EXPECT_EQ(status(), c.cast ? "CAST/SPELL CAST" : "CAST/NEED FLASK");
        if (c.cast) {
            EXPECT_LT(leader.mana, mana);
        } else {
            EXPECT_EQ(leader.mana, mana);
            EXPECT_EQ(key(M12_MENU_INPUT_CLEAR_SPELL), 1);
        }
    }

    ASSERT_EQ(key(M12_MENU_INPUT_CHARACTER_SHEET), 1);
    EXPECT_EQ(key(M12_MENU_INPUT_RUNE_3), 1);
    EXPECT_EQ(view->spell_panel_open, 0) << "the inventory's key";
    ASSERT_EQ(key(M12_MENU_INPUT_BACK), 1);
    ASSERT_EQ(key(M12_MENU_INPUT_REST), 1);
    EXPECT_EQ(key(M12_MENU_INPUT_RUNE_3), 0);
    EXPECT_EQ(view->spell_panel_open, 0);
}

// Confirm facing the hall's text, on the pillar west of the square north of
// the start, reads it; facing the pillar's blank south side, or open floor,
// it works the square in front as the action key does.
TEST_F(Tk2InventoryKeys, TheConfirmKeyReadsTheWallTextAhead) {
    struct Step {
        const char *name;
        std::vector<uint32_t> moves;
        int x, y, facing;
        bool reads;
    };
    const Step steps[] = {
        {"open floor ahead", {}, 5, 5, 0, false},
        {"the text's side", {M12_MENU_INPUT_UP, M12_MENU_INPUT_TURN_LEFT}, 5, 4, 3, true},
        {"the blank side",
         {M12_MENU_INPUT_TURN_LEFT, M12_MENU_INPUT_UP, M12_MENU_INPUT_TURN_RIGHT, M12_MENU_INPUT_UP,
          M12_MENU_INPUT_TURN_RIGHT},
         4, 5, 0, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        for (uint32_t t : s.moves) {
            ASSERT_EQ(key(t), 1);
            // A step waits out the party's walk delay before the next.
            for (int tick = 0; tick < 8; ++tick) m11_tk2_runtime_idle_tick(view.get());
        }
        const M11Tk2RuntimeFacts at = facts();
        ASSERT_EQ(at.party_x, s.x);
        ASSERT_EQ(at.party_y, s.y);
        ASSERT_EQ(at.facing, s.facing);
        m11_set_status(view.get(), nullptr, nullptr);
        view->readout_heading[0] = view->readout_detail[0] = 0;
        EXPECT_EQ(key(M12_MENU_INPUT_ACCEPT), 1);
        EXPECT_EQ(status() == "TEXT PLAQUE/THE HALL OF MIRRORS", s.reads) << status();
        EXPECT_EQ(std::string(view->readout_heading) == "TEXT PLAQUE", s.reads);
        if (s.reads) {
            EXPECT_STREQ(view->readout_detail, "THE HALL OF MIRRORS");
        }
    }
}

// The next-champion key makes the first champion the acting one after a
// new game, with the hand it acted with last (the first), and clears the
// status; with one champion a second press finds nobody else.
TEST_F(Tk2InventoryKeys, TheNextChampionKeyChoosesTheActingChampion) {
    ASSERT_EQ(tk2_v1_runtime_get_active_champion_index(), -1);
    std::snprintf(view->status_message, sizeof view->status_message, "%s", "OLD");
    EXPECT_EQ(key(M12_MENU_INPUT_CYCLE_CHAMPION), 1);
    EXPECT_EQ(tk2_v1_runtime_get_active_champion_index(), 0);
    EXPECT_EQ(tk2_v1_runtime_get_active_hand(), 0);
    EXPECT_STREQ(view->status_message, "");
    EXPECT_EQ(key(M12_MENU_INPUT_CYCLE_CHAMPION), 0);
    EXPECT_EQ(tk2_v1_runtime_get_active_champion_index(), 0);
}

}  // namespace
