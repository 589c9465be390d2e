// Title B's pointer routes: the Amiga credits and entrance, the top rows
// of the Atari ST, Amiga and FM Towns editions, and, on a running game of
// the synthetic Atari ST edition with a party installed in its runtime, the
// formation icons, the champion boxes, the movement arrows, the mouth and
// eye, and the inventory's and the open chest's slots where the edition's layout
// draws them.
#include "gameview/rqz/rqz_pointer_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <memory>

#include <string>
#include <vector>

#include "support/fixture_game_view.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/inventory_clicks_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_hud_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "support/rqz_running_game.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_startup_pieces.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/view/tk1_mouse_routes.h"

namespace {

constexpr int32_t kPrimary = M11_POINTER_PRIMARY;
constexpr int32_t kSecondary = M11_POINTER_SECONDARY;

void give_profile(M11GameView *view, int32_t variant) {
    view->kind = M11_GAME_KIND_RQZ;
    view->started = 1;
    view->rqz.boot_profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    view->rqz.boot_profile->variant = variant;
    view->rqz.variant = variant;
}

struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    explicit View(int32_t variant) {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        give_profile(view, variant);
    }
    ~View() { M11_GameView_Shutdown(view); }
};

TEST(RqzTopRows, WhichPointsEachEditionsRowClaims) {
    struct Case {
        int32_t variant;
        int32_t x, y, buttons;
        int claimed;  // by the edition's own row
    };
    const Case cases[] = {
        {3, 300, 5, kPrimary, 1},   // between the icons: claimed without a box
        {3, 300, 14, kPrimary, 1},
        {3, 43, 5, kPrimary, 1},
        {3, 67, 5, kPrimary, 1},
        {3, 20, 29, kPrimary, 0},   // below the row
        {3, 20, 5, 0, 0},           // neither button
        {3, 67, 5, kSecondary, 1},
        {5, 300, 14, kPrimary, 1},
        {5, 67, 5, kPrimary, 0},
        {5, 136, 5, kPrimary, 0},
        {5, 206, 5, kPrimary, 0},
        {5, 67, 5, kSecondary, 0},
        {9, 277, 5, kPrimary, 0},   // the FM Towns icons begin at 281
        {9, 274, 5, kPrimary, 0},
        {9, 281, 5, kPrimary, 1},
        {9, 277, 5, kSecondary, 1},
        {4, 281, 5, kPrimary, 1},
        {10, 20, 5, kPrimary, 1},
        {0, 20, 5, kPrimary, 0},  // no edition known
    };
    for (const Case &c : cases) {
        View v(c.variant);
        int32_t value = -1;
        int claimed = 0;
        // Each row answers only for its own editions.
        claimed = m11_rqz_atari_st_top_row_pointer(v.view, c.x, c.y, c.buttons, &value) +
                  m11_rqz_amiga_top_row_pointer(v.view, c.x, c.y, c.buttons, &value) +
                  m11_rqz_fmtowns_top_row_pointer(v.view, c.x, c.y, c.buttons, &value);
        EXPECT_EQ(claimed, c.claimed) << c.variant << " at " << c.x << "," << c.y << " buttons " << c.buttons;
        EXPECT_EQ(value, 0);
    }
}

TEST(RqzTopRows, TheDispatchEndsOnAClaimedPointAndGoesOnOtherwise) {
    View st(3);
    int decided = 0;
    EXPECT_EQ(m11_rqz_handle_gameplay_pointer(st.view, 300, 5, kPrimary, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(st.view, 300, 5, kPrimary), 0);
    View towns(9);
    EXPECT_EQ(m11_rqz_handle_gameplay_pointer(towns.view, 277, 5, kPrimary, &decided), 0);
    EXPECT_EQ(decided, 0);
}

// The FM Towns inventory's slots are the boot profile's rectangles, tried
// in order, x on the screen and y 33 rows down; an empty rectangle ends the
// search even when a later one holds the point, and the chest's slots count
// only while an open chest can be used.
TEST(RqzFmtownsSlots, TheProfilesRectanglesAnswerInOrder) {
    View v(9);
    RqzV1BootProfile &p = *v.view->rqz.boot_profile;
    p.graphics_found = 1;
    std::snprintf(p.graphics_path, sizeof p.graphics_path, "%s", "RQZGRAPH.DAT");
    RqzV1BootInventorySlotLayout &layout = p.inventory_slots;
    layout.valid = 1;
    for (int32_t i = 0; i < RQZ_BOOT_INVENTORY_SLOTS; ++i) {
        layout.x[i] = (int16_t)(10 + 20 * (i % 10));
        layout.y[i] = (int16_t)(20 * (i / 10));
        layout.width[i] = 16;
        layout.height[i] = 16;
    }
    layout.x[1] = layout.x[0];  // slot 1 overlaps slot 0: the first wins
    layout.y[1] = layout.y[0];
    layout.width[25] = 0;       // ends the search: 25-37 are never reached
    v.view->inventory_open = 1;
    const struct {
        int32_t x, y, slot;
    } cases[] = {
        {10, 33, 0}, {25, 48, 0},            // both corners of slot 0 inside
        {26, 33, -1}, {10, 49, -1},          // right and bottom edges outside
        {10, 32, -1},                        // above the view's top
        {50, 33 + 20, 12},                   // row 1, column 2
        {90, 33 + 40, 24},                   // the last slot before the empty one
        {130, 33 + 40, -1},                  // slot 26 lies past the empty slot 25
    };
    for (const auto &c : cases) {
        int32_t slot = 99;
        EXPECT_EQ(m11_rqz_fmtowns_inventory_source_slot_at_point(v.view, c.x, c.y, &slot), c.slot >= 0 ? 1 : 0)
            << c.x << "," << c.y;
        EXPECT_EQ(slot, c.slot) << c.x << "," << c.y;
        EXPECT_EQ(m11_rqz_inventory_slot_box_at(v.view, c.x, c.y), c.slot >= 0 ? c.slot + 8 : -1);
    }
    // Without an empty rectangle the chest's slot 30 still needs an open
    // chest.
    layout.width[25] = 16;
    int32_t slot = 99;
    EXPECT_EQ(m11_rqz_fmtowns_inventory_source_slot_at_point(v.view, 130, 33 + 40, &slot), 1);
    EXPECT_EQ(slot, 26);
    EXPECT_EQ(m11_rqz_fmtowns_inventory_source_slot_at_point(v.view, 10, 33 + 60, &slot), 0) << "no chest open";
    EXPECT_EQ(slot, -1);
    // Refused: the inventory closed, the rectangles not valid, no graphics
    // file, another edition.
    const std::function<void()> refusals[] = {
        [&] { v.view->inventory_open = 0; },
        [&] { layout.valid = 0; },
        [&] { p.graphics_found = 0; },
        [&] { p.variant = 3; },
    };
    for (const auto &refuse : refusals) {
        v.view->inventory_open = 1;
        layout.valid = 1;
        p.graphics_found = 1;
        p.variant = 9;
        refuse();
        slot = 99;
        EXPECT_EQ(m11_rqz_fmtowns_inventory_source_slot_at_point(v.view, 10, 33, &slot), 0);
        EXPECT_EQ(slot, -1);
    }
}

TEST(RqzTopRows, BoxesActOnTheParty) {
    gktest::FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    give_profile(&v, 4);
    int32_t value = 0;
    // Leader box 0 makes the champion lead; inventory box 0 opens its panel.
    ASSERT_EQ(m11_rqz_atari_st_top_row_pointer(&v, 20, 5, kPrimary, &value), 1);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(m11_rqz_atari_st_top_row_pointer(&v, 50, 5, kPrimary, &value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(v.inventory_open, 1);
    // A secondary press anywhere over the champion's box toggles it shut.
    ASSERT_EQ(m11_rqz_atari_st_top_row_pointer(&v, 10, 20, kSecondary, &value), 1);
    EXPECT_EQ(v.inventory_open, 0);
}

TEST(RqzAmigaEntrance, CreditsAndTheDoorByPointer) {
    View v(5);
    v.view->rqz.entrance_stage = 1;
    int decided = 0;
    // The credits zone shows the credits; any primary press closes them.
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 260, 190, kPrimary, &decided), 1);
    EXPECT_EQ(v.view->rqz.credits[0], 1);
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 10, 10, kSecondary, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 10, 10, kPrimary, &decided), 1);
    EXPECT_EQ(v.view->rqz.credits[0], 0);
    // Outside every zone nothing happens, and nothing else takes the press.
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 10, 10, kPrimary, &decided), 0);
    EXPECT_EQ(decided, 1);
    // The enter zone opens the door once; a second press does nothing.
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 250, 50, kPrimary, &decided), 1);
    EXPECT_EQ(v.view->rqz.entrance_running, 1);
    EXPECT_EQ(v.view->rqz.entrance_step, 1);
    v.view->rqz.entrance_step = 5;
    EXPECT_EQ(m11_rqz_handle_startup_pointer(v.view, 250, 50, kPrimary, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(v.view->rqz.entrance_step, 5);
}

// A running title B game of the synthetic Atari ST edition (variant 3)
// with two champions: 0 "ALDA" in cell 0 and 1 "BERT" in cell 1, ALDA
// leading, the party on (2, 2) facing east.
class RqzRunningParty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.ok()) << game.error;
        view = game.view();
        ASSERT_EQ(view->rqz.boot_profile->variant, 3);
    }
    RqzV1Runtime *runtime() { return game.runtime(); }
    int press(int32_t x, int32_t y, int32_t buttons = kPrimary) {
        return M11_GameView_HandlePointerButton(view, x, y, buttons);
    }

    gktest::RqzRunningGame game;
    M11GameView *view = nullptr;
};

// The screen point of a title A route's command (the first in reading
// order), or (-1, -1).
void point_of_route(int32_t list, int32_t command, int32_t *x, int32_t *y) {
    for (*y = 0; *y < 200; ++*y)
        for (*x = 0; *x < 320; ++*x) {
            int32_t mode = 0, zone = 0;
            if (TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(list, *x, *y, 2, &mode, &zone) == command) return;
        }
    *x = *y = -1;
}

// The middle of the Atari ST inventory's slot box (0-29 the champion's,
// 30-37 the open chest's) where the edition's rqzwin layout puts it, in
// screen points; (-1, -1) without the layout.
void slot_point(M11GameView *view, int32_t slot, int32_t *x, int32_t *y) {
    *x = *y = -1;
    RqzV1RqzwinHudLayout layout{};
    const auto read = m11_rqz_runtime_queries()->rqzwin_hud_layout;
    if (!read || !read(view, &layout) || !layout.valid || slot < 0 || slot > 37) return;
    *x = layout.slots[slot + 8][0] + 48 + 8;
    *y = layout.slots[slot + 8][1] + 33 + 8;
}

TEST_F(RqzRunningParty, TheChampionBoxesActOnTheRuntime) {
    // The leader box of champion 1 makes it the runtime's leader.
    EXPECT_EQ(press(80, 5), 1);
    EXPECT_EQ(runtime()->active_champion, 1);
    EXPECT_EQ(view->world.party.leader, 1);
    // Its inventory box opens its inventory, the mirrored champion shown.
    EXPECT_EQ(press(120, 5), 1);
    EXPECT_EQ(view->inventory_open, 1);
    EXPECT_EQ(m11_inventory_champion_index(view), 1);
    EXPECT_EQ(view->world.party.champion_count, 2);
    // A claimed point of the row without a box changes nothing.
    EXPECT_EQ(press(300, 5), 0);
    EXPECT_EQ(view->inventory_open, 1);
    EXPECT_EQ(runtime()->active_champion, 1);
    // A box past the party's champions is refused and the leader stays.
    EXPECT_EQ(press(150, 5), 0);
    EXPECT_EQ(runtime()->active_champion, 1);
}

TEST_F(RqzRunningParty, TheFormationIconsPickUpAndPlaceAChampion) {
    // Facing east, icon 0 is cell 1 (BERT) and icon 1 cell 2 (empty).
    EXPECT_EQ(press(280, 5), 1);
    EXPECT_EQ(view->rqz.formation_pointer[0], 1);
    EXPECT_EQ(runtime()->party.champions[1].cell, 1);
    EXPECT_EQ(press(310, 5), 1);
    EXPECT_EQ(view->rqz.formation_pointer[0], 0);
    EXPECT_EQ(runtime()->party.champions[1].cell, 2);
    EXPECT_NE(runtime()->party.champions[1].status & RQZ_FORMATION_ICON_CHANGED, 0);
    EXPECT_EQ(runtime()->party.champions[0].status & RQZ_FORMATION_ICON_CHANGED, 0);
    EXPECT_EQ(view->world.party.champions[1].cell, 2);
    // Placed on ALDA's cell (icon 3 is cell 0), the two swap.
    EXPECT_EQ(press(310, 5), 1);
    EXPECT_EQ(press(280, 20), 1);
    EXPECT_EQ(runtime()->party.champions[1].cell, 0);
    EXPECT_EQ(runtime()->party.champions[0].cell, 2);
    EXPECT_EQ(view->world.party.champions[0].cell, 2);
    // An empty icon picks nothing up and the dispatch ends with 0.
    EXPECT_EQ(press(310, 20), 0);
    EXPECT_EQ(view->rqz.formation_pointer[0], 0);
    // The other editions' rows leave the Atari ST game alone.
    int handled = 1;
    int32_t state = 0;
    EXPECT_EQ(m11_rqz_native_champion_icon_pointer(view, 0, &state, 1, &handled), 0);
    EXPECT_EQ(m11_rqz_native_champion_icon_pointer(view, 0, &state, 2, &handled), 0);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(state, 0);
}

// Each movement arrow moves the party as its key does.
TEST_F(RqzRunningParty, TheMovementArrowsWalkAsTheKeysDo) {
    const struct {
        int32_t command;
        uint32_t token;
    } cases[] = {{3, M12_MENU_INPUT_UP}, {1, M12_MENU_INPUT_TURN_LEFT}, {2, M12_MENU_INPUT_TURN_RIGHT}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        int32_t x = 0, y = 0;
        point_of_route(2, c.command, &x, &y);
        ASSERT_GE(x, 0);
        const uint32_t before_x = runtime()->party_x, before_dir = runtime()->party_direction;
        EXPECT_EQ(press(x, y), 1);
        const uint32_t by_click_x = runtime()->party_x, by_click_dir = runtime()->party_direction;
        EXPECT_TRUE(by_click_x != before_x || by_click_dir != before_dir);
        // Back where it was, the key gives the same place and facing.
        runtime()->party_x = before_x;
        runtime()->party_direction = before_dir;
        ASSERT_EQ(M11_GameView_HandleInput(view, c.token), 1);
        EXPECT_EQ(runtime()->party_x, by_click_x);
        EXPECT_EQ(runtime()->party_direction, by_click_dir);
        runtime()->party_x = before_x;
        runtime()->party_direction = before_dir;
    }
    // Not with the secondary button.
    int32_t x = 0, y = 0;
    point_of_route(2, 3, &x, &y);
    press(x, y, kSecondary);
    EXPECT_EQ(runtime()->party_x, 2u);
}

TEST_F(RqzRunningParty, TheMouthEatsTheAppleInTheLeadersHand) {
    // The apple lies on (4, 4).
    const uint16_t apple = game.take_from_floor(4, 4, 168, 175);
    ASSERT_NE(apple, 0xFFFF);
    ASSERT_EQ(press(50, 5), 1);  // ALDA's inventory
    ASSERT_EQ(view->inventory_open, 1);
    EXPECT_EQ(view->leader_hand_thing, apple);
    int32_t x = 0, y = 0;
    point_of_route(3, 70, &x, &y);
    ASSERT_GE(x, 0);
    const uint16_t food = runtime()->party.champions[0].food;
    EXPECT_EQ(press(x, y), 1);
    EXPECT_GT(runtime()->party.champions[0].food, food);
    EXPECT_EQ(runtime()->party.leader_hand, 0xFFFF);
    EXPECT_EQ(view->leader_hand_present, 0);
    EXPECT_EQ(view->world.party.champions[0].food, (int16_t)runtime()->party.champions[0].food);
}

// A torch is no food: the runtime refuses and nothing changes.
TEST_F(RqzRunningParty, TheMouthRefusesWhatCannotBeEaten) {
    const uint16_t thing = game.take_from_floor(3, 3, 4, 7);
    ASSERT_NE(thing, 0xFFFF);
    ASSERT_EQ(press(50, 5), 1);
    int32_t x = 0, y = 0;
    point_of_route(3, 70, &x, &y);
    const uint16_t food = runtime()->party.champions[0].food;
    EXPECT_EQ(press(x, y), 0);
    EXPECT_EQ(runtime()->party.champions[0].food, food);
    EXPECT_EQ(runtime()->party.leader_hand, thing);
}

// Past the title's hand-off the Atari ST inventory's mouth and eye answer
// where the edition's layout draws them, the mouth asked first: the mouth
// eats the apple, the eye starts its press; only while the inventory is
// open, on the Atari ST editions and past the hand-off.
TEST_F(RqzRunningParty, TheAtariStMouthAndEyeLieWhereTheLayoutDrawsThem) {
    view->rqz_atari_st_handoff_complete = 1;
    RqzV1RqzwinHudLayout layout{};
    ASSERT_EQ(m11_rqz_runtime_queries()->rqzwin_hud_layout(view, &layout), 1);
    const RqzV1RqzwinRect eye = layout.inventory_controls[0], mouth = layout.inventory_controls[1];
    ASSERT_LE(mouth.x1, mouth.x2);
    ASSERT_LE(eye.x1, eye.x2);
    int32_t code = -1;
    EXPECT_EQ(m11_rqz_atari_st_inventory_control_at_point(view, mouth.x1, mouth.y1, &code), 0) << "closed";
    EXPECT_EQ(code, 0);
    const uint16_t apple = game.take_from_floor(4, 4, 168, 175);
    ASSERT_NE(apple, 0xFFFF);
    ASSERT_EQ(press(50, 5), 1);  // ALDA's inventory
    const struct {
        int32_t x, y, code;
    } cases[] = {
        {mouth.x1, mouth.y1, 70}, {mouth.x2, mouth.y2, 70},  // both corners inclusive
        {eye.x1, eye.y1, 71},     {eye.x2, eye.y2, 71},
        {5, 190, 0},
    };
    for (const auto &c : cases) {
        code = -1;
        EXPECT_EQ(m11_rqz_atari_st_inventory_control_at_point(view, c.x, c.y, &code), c.code ? 1 : 0)
            << c.x << "," << c.y;
        EXPECT_EQ(code, c.code) << c.x << "," << c.y;
    }
    // The eye's press is held until the release.
    EXPECT_EQ(press(eye.x1, eye.y1), 1);
    EXPECT_EQ(view->eye_press_active, 1);
    EXPECT_EQ(runtime()->party.leader_hand, apple);
    M11_GameView_HandlePointerButtonRelease(view, eye.x1, eye.y1, kPrimary);
    EXPECT_EQ(view->eye_press_active, 0);
    const uint16_t food = runtime()->party.champions[0].food;
    EXPECT_EQ(press(mouth.x2, mouth.y2), 1);
    EXPECT_GT(runtime()->party.champions[0].food, food);
    EXPECT_EQ(runtime()->party.leader_hand, 0xFFFF);
    // Another edition, or the generic frame before the hand-off, has no such
    // boxes.
    view->rqz.boot_profile->variant = 5;
    EXPECT_EQ(m11_rqz_atari_st_inventory_control_at_point(view, eye.x1, eye.y1, &code), 0);
    view->rqz.boot_profile->variant = 3;
    view->rqz_atari_st_handoff_complete = 0;
    EXPECT_EQ(m11_rqz_atari_st_inventory_control_at_point(view, eye.x1, eye.y1, &code), 0);
    EXPECT_EQ(code, 0);
}

// An object dragged from an inventory slot and let go over the same slot
// stays in the hand: nothing moves. Let go over another slot, it goes
// there.
TEST_F(RqzRunningParty, ADragBackToItsOwnSlotMovesNothing) {
    const uint16_t apple = game.take_from_floor(4, 4, 168, 175);
    ASSERT_NE(apple, 0xFFFF);
    ASSERT_EQ(press(50, 5), 1);  // ALDA's inventory
    // Two backpack boxes (slots 11-18 take any object); box b is command
    // b + 20 of the inventory routes.
    int32_t boxes[2] = {-1, -1};
    for (int32_t box = 8, n = 0; box < 38 && n < 2; ++box) {
        const int slot = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(box);
        if (slot >= 11 && slot <= 18) boxes[n++] = box;
    }
    ASSERT_GE(boxes[1], 0);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    point_of_route(3, boxes[0] + 20, &x1, &y1);
    point_of_route(3, boxes[1] + 20, &x2, &y2);
    ASSERT_GE(x1, 0);
    ASSERT_GE(x2, 0);
    // The torso takes no apple.
    for (int32_t box = 8; box < 38; ++box) {
        if (tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(box) != 2) continue;
        int32_t x = 0, y = 0;
        point_of_route(3, box + 20, &x, &y);
        EXPECT_EQ(press(x, y), 0);
        EXPECT_EQ(runtime()->party.leader_hand, apple);
        EXPECT_EQ(view->slot_drag_active, 0);
    }
    // Put down into the first box, then picked up again from it.
    EXPECT_EQ(press(x1, y1), 1);
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(view, x1, y1, kPrimary), 1);
    EXPECT_EQ(runtime()->party.leader_hand, 0xFFFF);
    EXPECT_EQ(press(x1, y1), 1);
    EXPECT_EQ(runtime()->party.leader_hand, apple);
    EXPECT_EQ(view->slot_drag_active, 1);
    const RqzV1PartyState before = runtime()->party;
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(view, x1, y1, kPrimary), 1);
    EXPECT_EQ(std::memcmp(&before, &runtime()->party, sizeof before), 0);
    EXPECT_EQ(view->slot_drag_active, 0);
    // Picked up is nothing more to drop: another press and a release over
    // the second box put the apple there.
    EXPECT_EQ(press(x2, y2), 1);
    EXPECT_EQ(runtime()->party.leader_hand, 0xFFFF);
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(view, x2, y2, kPrimary), 1);
    int holders = 0;
    for (uint16_t slot : runtime()->party.champions[0].slots) holders += slot == apple ? 1 : 0;
    EXPECT_EQ(holders, 1);
}

// A chest put into the action hand of the shown champion opens: the view
// holds it as the open chest with the things the runtime's chest holds.
// Taken out of the hand, or with the inventory closed, it is shut again;
// in any other slot it stays shut.
TEST_F(RqzRunningParty, AChestInTheActionHandOpens) {
    // The chest on (2, 4) holds three things.
    const uint16_t chest = game.take_from_floor(2, 4, 144, 145);
    ASSERT_NE(chest, 0xFFFF);
    uint16_t inside[8];
    ASSERT_EQ(rqz_v1_runtime_read_container_slots(runtime(), chest, inside), 3);
    auto click_slot = [&](int32_t champion_slot) {
        int32_t x = 0, y = 0;
        point_of_route(3, tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(champion_slot) + 20, &x, &y);
        EXPECT_GE(x, 0);
        const int moved = press(x, y);
        M11_GameView_HandlePointerButtonRelease(view, x, y, kPrimary);
        return moved;
    };
    ASSERT_EQ(press(50, 5), 1);  // ALDA's inventory
    // Put down elsewhere, it stays shut.
    for (const int32_t slot : {(int32_t)TK1_CHAMPION_SLOT_READY_HAND, 11}) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(click_slot(slot), 1);
        EXPECT_EQ(view->open_chest_thing, 0xFFFF);
        ASSERT_EQ(click_slot(slot), 1);
        ASSERT_EQ(runtime()->party.leader_hand, chest);
    }
    ASSERT_EQ(click_slot(TK1_CHAMPION_SLOT_ACTION_HAND), 1);
    EXPECT_EQ(runtime()->party.champions[0].slots[1], chest);
    EXPECT_EQ(view->open_chest_thing, chest);
    EXPECT_EQ(view->open_chest_field, 0);
    EXPECT_EQ(view->open_chest_slots_valid, 1);
    EXPECT_EQ(view->open_chest_slots_chest, chest);
    EXPECT_EQ(std::memcmp(view->open_chest_slots, inside, sizeof inside), 0);
    uint16_t read[8];
    EXPECT_EQ(m11_v1_read_open_chest_slots(view, read), 1);
    EXPECT_EQ(std::memcmp(read, inside, sizeof inside), 0);
    // Back into the hand: shut.
    ASSERT_EQ(click_slot(TK1_CHAMPION_SLOT_ACTION_HAND), 1);
    EXPECT_EQ(runtime()->party.leader_hand, chest);
    EXPECT_EQ(view->open_chest_thing, 0xFFFF);
    EXPECT_EQ(m11_v1_read_open_chest_slots(view, read), 0);
    // Open again, then BERT's inventory shown: ALDA's chest does not show
    // in it.
    ASSERT_EQ(click_slot(TK1_CHAMPION_SLOT_ACTION_HAND), 1);
    ASSERT_EQ(view->open_chest_thing, chest);
    ASSERT_EQ(press(120, 5), 1);
    EXPECT_EQ(m11_inventory_champion_index(view), 1);
    EXPECT_EQ(view->open_chest_thing, 0xFFFF);
}

// Opened through the inventory, the chest shows in the Atari ST HUD of the
// synthetic edition: its picture (graphic 25) over the inventory with the
// icons of the three things it holds and of its five empty places. Taken
// back into the hand, the HUD is the inventory as it was before.
TEST_F(RqzRunningParty, TheOpenedChestShowsInTheAtariStInventory) {
    const uint16_t chest = game.take_from_floor(2, 4, 144, 145);
    ASSERT_NE(chest, 0xFFFF);
    ASSERT_EQ(press(50, 5), 1);
    view->rqz_atari_st_handoff_complete = 1;
    // Past the hand-off the slots lie where the edition's layout draws them.
    int32_t x = 0, y = 0;
    slot_point(view, tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(TK1_CHAMPION_SLOT_ACTION_HAND) - 8, &x,
               &y);
    ASSERT_GE(x, 0);
    auto hud = [&](std::vector<uint8_t> *frame) {
        frame->assign((size_t)320 * 200, 0);
        return m11_rqz_present_atari_st_runtime_hud(view, frame->data(), 320, 200);
    };
    std::vector<uint8_t> held, open, shut;
    ASSERT_NE(hud(&held), 0);
    ASSERT_EQ(press(x, y), 1);
    M11_GameView_HandlePointerButtonRelease(view, x, y, kPrimary);
    ASSERT_EQ(view->open_chest_thing, chest);
    ASSERT_NE(hud(&open), 0);
    EXPECT_TRUE(gktest::matches_golden(
        "rqz_atari/inventory-open-chest",
        gktest::Image::indexed(320, 200, open.data(), gktest::tk1_brightest_palette().data(), 16)));
    EXPECT_NE(open, held);
    ASSERT_EQ(press(x, y), 1);
    M11_GameView_HandlePointerButtonRelease(view, x, y, kPrimary);
    ASSERT_EQ(view->open_chest_thing, 0xFFFF);
    ASSERT_NE(hud(&shut), 0);
    EXPECT_EQ(shut, held);
}

// A thing that is no container of the running game opens nothing, even
// in the action hand.
TEST_F(RqzRunningParty, OnlyAContainerOpensAsAChest) {
    const uint16_t torch = game.take_from_floor(3, 3, 4, 7);
    ASSERT_NE(torch, 0xFFFF);
    ASSERT_EQ(press(50, 5), 1);
    int32_t x = 0, y = 0;
    point_of_route(3, tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(TK1_CHAMPION_SLOT_ACTION_HAND) + 20,
                   &x, &y);
    ASSERT_EQ(press(x, y), 1);
    EXPECT_EQ(runtime()->party.champions[0].slots[1], torch);
    EXPECT_EQ(TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view), 0);
    EXPECT_EQ(view->open_chest_thing, 0xFFFF);
}

// Past the title's hand-off, where the Atari ST HUD draws the inventory,
// a press on a slot where the edition's layout draws it trades with the
// hand: the torso refuses the apple, a backpack slot takes it into the
// runtime's slot drawn there, and gives it back.
TEST_F(RqzRunningParty, AnAtariStSlotTakesTheHandsObjectWhereItIsDrawn) {
    view->rqz_atari_st_handoff_complete = 1;  // the Atari ST HUD draws the inventory
    const uint16_t apple = game.take_from_floor(4, 4, 168, 175);
    ASSERT_NE(apple, 0xFFFF);
    ASSERT_EQ(press(50, 5), 1);  // ALDA's inventory
    int32_t torso = -1, backpack = -1;
    for (int32_t s = 0; s < 30; ++s) {
        const int slot = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(s + 8);
        if (slot == 2) torso = s;
        if (slot >= 11 && slot <= 18 && backpack < 0) backpack = s;
    }
    ASSERT_GE(torso, 0);
    ASSERT_GE(backpack, 0);
    int32_t x = 0, y = 0;
    slot_point(view, torso, &x, &y);
    EXPECT_EQ(press(x, y), 0);
    EXPECT_EQ(runtime()->party.leader_hand, apple);
    slot_point(view, backpack, &x, &y);
    ASSERT_EQ(press(x, y), 1);
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(view, x, y, kPrimary), 1);
    EXPECT_EQ(runtime()->party.leader_hand, 0xFFFF);
    EXPECT_EQ(runtime()->party.champions[0].slots[backpack], apple) << "the runtime's slot the layout draws there";
    ASSERT_EQ(press(x, y), 1);
    EXPECT_EQ(runtime()->party.leader_hand, apple);
    EXPECT_EQ(view->slot_drag_source, backpack + 8);
}

// The Atari ST slots answer at the layout's boxes only while the inventory
// is open; the chest's boxes only while an open chest can be used.
TEST_F(RqzRunningParty, TheAtariStSlotsLieWhereTheLayoutDrawsThem) {
    view->rqz_atari_st_handoff_complete = 1;  // the Atari ST HUD draws the inventory
    int32_t x = 0, y = 0, slot = 0;
    slot_point(view, 12, &x, &y);
    ASSERT_GE(x, 0);
    EXPECT_EQ(m11_rqz_atari_st_inventory_source_slot_at_point(view, x, y, &slot), 0) << "inventory closed";
    EXPECT_EQ(slot, -1);
    ASSERT_EQ(press(50, 5), 1);
    for (int32_t s : {0, 5, 12, 29}) {
        slot_point(view, s, &x, &y);
        EXPECT_EQ(m11_rqz_atari_st_inventory_source_slot_at_point(view, x, y, &slot), 1) << s;
        EXPECT_EQ(slot, s);
        EXPECT_EQ(m11_rqz_inventory_slot_box_at(view, x, y), s + 8);
    }
    EXPECT_EQ(m11_rqz_atari_st_inventory_source_slot_at_point(view, 5, 100, &slot), 0);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(m11_rqz_inventory_slot_box_at(view, 5, 100), -1);
    // The chest's first box answers only while the chest is open.
    slot_point(view, 30, &x, &y);
    EXPECT_EQ(m11_rqz_atari_st_inventory_source_slot_at_point(view, x, y, &slot), 0) << "no chest open";
    view->open_chest_thing = gktest::rqz_synthetic_dungeon().chest;
    ASSERT_EQ(m11_v1_open_chest_valid(view), 1);
    ASSERT_EQ(m11_rqz_atari_st_inventory_source_slot_at_point(view, x, y, &slot), 1);
    EXPECT_EQ(slot, 30);
    // Another edition's game has no such slots, nor has the generic frame
    // before the hand-off, which draws the V1 inventory.
    view->rqz.boot_profile->variant = 5;
    EXPECT_EQ(m11_rqz_atari_st_inventory_source_slot_at_point(view, x, y, &slot), 0);
    view->rqz.boot_profile->variant = 3;
    view->rqz_atari_st_handoff_complete = 0;
    EXPECT_EQ(m11_rqz_atari_st_inventory_source_slot_at_point(view, x, y, &slot), 0);
}

// The chest in ALDA's action hand, opened: a click on a chest box puts the
// held apple in and a click on a full box takes its object out, each
// written into the runtime's chest; a chest cannot go into itself.
TEST_F(RqzRunningParty, TheOpenChestsBoxesTradeWithTheHand) {
    view->rqz_atari_st_handoff_complete = 1;  // the Atari ST HUD draws the inventory
    RqzV1Runtime *rt = runtime();
    const uint16_t chest = game.take_from_floor(2, 4, 0, 999);
    ASSERT_NE(chest, 0xFFFF);
    ASSERT_EQ(press(50, 5), 1);
    int32_t x = 0, y = 0;
    slot_point(view, 1, &x, &y);  // the action hand
    ASSERT_EQ(press(x, y), 1);
    ASSERT_EQ(M11_GameView_HandlePointerButtonRelease(view, x, y, kPrimary), 1);
    ASSERT_EQ(rt->party.leader_hand, 0xFFFF);
    view->open_chest_thing = chest;
    uint16_t inside[8];
    ASSERT_EQ(rqz_v1_runtime_read_container_slots(rt, chest, inside), 3);
    const uint16_t first = inside[0];

    ASSERT_EQ(press(0, 0, kSecondary), 1);  // close, to take the apple
    const uint16_t apple = game.take_from_floor(4, 4, 168, 175);
    ASSERT_NE(apple, 0xFFFF);
    ASSERT_EQ(press(50, 5), 1);
    view->open_chest_thing = chest;
    slot_point(view, 33, &x, &y);  // chest box 3, empty
    ASSERT_EQ(press(x, y), 1);
    M11_GameView_HandlePointerButtonRelease(view, x, y, kPrimary);
    EXPECT_EQ(rt->party.leader_hand, 0xFFFF);
    ASSERT_EQ(rqz_v1_runtime_read_container_slots(rt, chest, inside), 4);
    EXPECT_EQ(inside[3], apple);
    EXPECT_EQ(view->open_chest_slots[3], apple);

    slot_point(view, 30, &x, &y);  // box 0: its object into the hand
    ASSERT_EQ(press(x, y), 1);
    EXPECT_EQ(rt->party.leader_hand, first);
    EXPECT_EQ(rqz_v1_runtime_next_thing(rt->own_dungeon, first), 0xFFFE) << "out of the chest's chain";
    ASSERT_EQ(rqz_v1_runtime_read_container_slots(rt, chest, inside), 3);
    EXPECT_EQ(inside[2], apple);
    EXPECT_EQ(view->open_chest_slots[0], 0xFFFF);
    EXPECT_EQ(view->open_chest_slots[3], apple);

    // The runtime keeps a chest's contents a chain that ends.
    uint16_t self[8] = {chest, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t twice[8] = {apple, apple, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t group[8] = {gktest::rqz_synthetic_dungeon().melee_group, 0xFFFF, 0xFFFF, 0xFFFF,
                         0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    for (const uint16_t *bad : {self, twice, group}) {
        EXPECT_EQ(rqz_v1_runtime_write_container_slots(rt, chest, bad), 0);
        ASSERT_EQ(rqz_v1_runtime_read_container_slots(rt, chest, inside), 3);
        EXPECT_EQ(inside[2], apple);
    }
    EXPECT_EQ(rqz_v1_runtime_write_container_slots(rt, apple, self), 0) << "no container";
}

}  // namespace
