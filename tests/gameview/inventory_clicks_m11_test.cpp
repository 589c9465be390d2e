/*
 * Drives the handlers that move objects between the leader's hand, a champion's slots and an open
 * chest, and those for the mouth, the eye and the choice of leader. Most tests call a handler
 * directly and then check its return value, the slots, the leader's hand and the status text; the
 * last test sends pointer presses and releases through the game view instead. Every test builds a
 * fresh Party, so nothing carries over between tests, but within a test each click starts from the
 * state the click before it left. The inventory handlers need inventory_open to be set, and the
 * chest's boxes also need the chest to have been opened.
 */
#include "gameview/inventory_clicks_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/view/tk1_mouse_routes.h"

namespace {

using gktest::HandGameView;

// Two champions, ALDA at index 0 and BRAN at index 1, with loose objects to hand them. The view is
// held by pointer because it can only be made once the constructor body has added the objects to
// the builder.
struct Party {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    uint16_t sword, helmet, hat, potion, apple, steak, bread, chest;
    std::unique_ptr<HandGameView> v;
    Party() {
        sword = s.builder.add_weapon({.type = 8});
        helmet = s.builder.add_armour({.type = 28});
        hat = s.builder.add_armour({.type = 23});
        potion = s.builder.add_potion({.type = 3});
        apple = s.builder.add_junk({.type = 6});
        steak = s.builder.add_junk({.type = 36});
        bread = s.builder.add_junk({.type = 7});
        // The bread has to be added before the chest, because the chest's contents field takes the
        // bread's thing value.
        chest = s.builder.add_container({.contents = bread});
        s.builder.chain({bread});
        v = std::make_unique<HandGameView>(s.builder);
        v->add_champion(0, "ALDA");
        v->add_champion(1, "BRAN");
    }
    M11GameView *get() { return v->get(); }
    Tk1Champion &champion(int c) { return (*v)->world.party.champions[c]; }
    // A failed ASSERT in a helper returns from the helper only, so the calling test reports the
    // failure and still runs on. The same holds for open_chest.
    void hold(uint16_t thing) { ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(get(), thing), 1); }
    // The presence flag decides, and the stored thing is not read without it. 0xFFFF stands for an
    // empty hand in the expectations below.
    uint16_t held() const { return (*v)->leader_hand_present ? (*v)->leader_hand_thing : 0xFFFF; }
    // ALDA's inventory open, with the chest in her action hand opened.
    void open_chest() {
        // The slot is written directly, so whatever the action hand held is overwritten and the
        // leader's hand plays no part. It must be filled before the open call, which looks for the
        // chest there.
        champion(0).slots[TK1_CHAMPION_SLOT_ACTION_HAND] = chest;
        get()->inventory_open = 1;
        ASSERT_EQ(TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(get()), 1);
    }
};

// The screen point in the middle of a route zone (dungeon-view zones lie
// 33 rows down the screen).
struct Point {
    int x, y;
};
// Gives the centre of the zone, with halves rounded down. A view-relative zone at y 10 with height
// 16 would give 10 + 8 + 33 = 51. A failed lookup is reported with the zone number, but a point is
// still returned.
Point zone_point(int32_t zone, bool view_relative = true) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(tk1_v1_mouse_route_zone_rect_pc34(zone, nullptr, &x, &y, &w, &h), 1) << zone;
    return {x + w / 2, y + h / 2 + (view_relative ? 33 : 0)};
}

// Slot boxes of ALDA's inventory: 8 ready hand, 10 head (routes 28 and 30).
constexpr int kReadyHandBox = 8, kHeadBox = 10;
// A slot box's zone number is its box number plus 499: 8 + 499 = 507 for the ready hand, 10 + 499
// = 509 for the head, and 38 + 499 = 537 for the first chest box used further down.
constexpr int kHeadZone = 509, kReadyHandZone = 507, kEyeZone = 546, kMouthZone = 545;

TEST(InventoryClicks, ActionSetsFollowTheSubtypeTables) {
    Party p;
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.sword), 12);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.helmet), 41);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.potion), 42);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.apple), 37);
    // Objects of one category differ, 43 here against 12 for the sword and 0 for this junk against
    // 37 for the apple, so the category alone does not settle the index.
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.s.free_weapons[0]), 43);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.s.free_junk[0]), 0);
    // A text, the value 0xFFFE and a null view all answer 0, the same as the junk object above, so
    // a caller cannot tell a bad argument from an object whose index is 0.
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), p.s.mirror_text), 0);
    EXPECT_EQ(m11_action_set_index_for_state_thing(p.get(), 0xFFFE), 0);
    EXPECT_EQ(m11_action_set_index_for_state_thing(nullptr, p.sword), 0);
}

// Status boxes run two to a champion, ready hand first: box / 2 is the champion and box % 2 the
// hand. Box 3 is therefore champion 1's action hand, box 2 the same champion's ready hand, and box
// 5 belongs to champion 2, who does not exist in a party of two.
TEST(InventoryClicks, StatusBoxHandsSwapWithTheLeaderHand) {
    Party p;
    ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(p.get(), p.sword), 1);
    // Box 3 is champion 1's action hand.
    EXPECT_EQ(m11_process_v1_status_hand_slot_box_click(p.get(), 3), 1);
    EXPECT_EQ(p.champion(1).slots[TK1_CHAMPION_SLOT_ACTION_HAND], p.sword);
    EXPECT_EQ(p.get()->leader_hand_present, 0);
    // An empty hand takes it back; an empty slot gives nothing.
    EXPECT_EQ(m11_process_v1_status_hand_slot_box_click(p.get(), 3), 1);
    EXPECT_EQ(p.get()->leader_hand_thing, p.sword);
    EXPECT_EQ(p.champion(1).slots[TK1_CHAMPION_SLOT_ACTION_HAND], TK1_CHAMPION_EMPTY_SLOT);
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(p.get());
    // With the leader's hand just cleared, both sides of this swap are empty, which counts as
    // nothing done.
    EXPECT_EQ(m11_process_v1_status_hand_slot_box_click(p.get(), 2), 0);

    struct Refusal {
        const char *name;
        int box;
        void (*setup)(M11GameView *);
    } refusals[] = {
        {"inventory of that champion open", 0,
         [](M11GameView *v) {
             v->inventory_open = 1;
             // The ordinal counts from 1, so this is champion 0, the owner of box 0. That
             // champion's status hands do not answer while the inventory is open.
             v->inventory_champion_ordinal = 1;
         }},
        {"mirror candidate pending", 3, [](M11GameView *v) { v->mirror_candidate_pending = 1; }},
        {"beyond the party", 5, [](M11GameView *) {}},
        {"dead champion", 3, [](M11GameView *v) { v->world.party.champions[1].health[0] = 0; }},
    };
    // Each refusal gets its own Party, so one setup cannot cause the next refusal.
    for (const Refusal &r : refusals) {
        Party q;
        // Both clicked hands are filled on purpose. A click on an empty slot with an empty hand
        // returns 0 anyway, so only a filled slot shows that the setup is what stopped it.
        q.champion(0).slots[TK1_CHAMPION_SLOT_READY_HAND] = q.sword;
        q.champion(1).slots[TK1_CHAMPION_SLOT_ACTION_HAND] = q.sword;
        r.setup(q.get());
        EXPECT_EQ(m11_process_v1_status_hand_slot_box_click(q.get(), r.box), 0) << r.name;
        EXPECT_EQ(q.get()->leader_hand_present, 0) << r.name;
    }
}

TEST(InventoryClicks, MouthWithEmptyHandOrAWeapon) {
    Party p;
    p.get()->inventory_open = 1;
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 1);
    EXPECT_EQ(p.get()->statistics_view, 1);
    EXPECT_STREQ(p.get()->status_title, "MOUTH");
    EXPECT_STREQ(p.get()->status_message, "FOOD/WATER");
    // The first click set statistics_view, so a second one with an empty hand has nothing left to
    // change and returns 0.
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 0);

    ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(p.get(), p.sword), 1);
    // The return value is 0 although the status message is rewritten, so 0 does not mean that the
    // view's text is unchanged.
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 0);
    EXPECT_STREQ(p.get()->status_title, "MOUTH");
    EXPECT_STREQ(p.get()->status_message, "CANNOT EAT THIS");
    EXPECT_EQ(p.get()->leader_hand_thing, p.sword);
    p.get()->inventory_open = 0;
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 0);
}

TEST(InventoryClicks, MouthEatsTheHeldFood) {
    Party p;
    p.get()->inventory_open = 1;
    // A known starting value makes the gain readable: 100 + 1400 = 1500.
    p.champion(0).food = 100;
    ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(p.get(), p.steak), 1);
    EXPECT_EQ(m11_process_v1_mouth_click(p.get()), 1);
    EXPECT_STREQ(p.get()->status_title, "EAT");
    EXPECT_STREQ(p.get()->status_message, "FOOD CONSUMED");
    EXPECT_EQ(p.champion(0).food, 1500);  // a dragon steak gives 1400
    EXPECT_EQ(p.get()->leader_hand_present, 0);
}

TEST(InventoryClicks, SelectingTheLeader) {
    Party p;
    // Marker texts show whether the handler writes at all. Choosing the current leader must return
    // 1 and still leave both markers alone.
    std::strcpy(p.get()->status_title, "KEEP");
    std::strcpy(p.get()->readout_heading, "KEEP");
    EXPECT_EQ(m11_set_active_champion(p.get(), 0), 1);  // already leads: nothing changes
    EXPECT_STREQ(p.get()->status_title, "KEEP");
    EXPECT_STREQ(p.get()->readout_heading, "KEEP");

    // The new leader is expected to take the party's direction as facing, so the party is turned
    // first to give the check a chosen value.
    p.get()->world.party.direction = 2;
    EXPECT_EQ(m11_set_active_champion(p.get(), 1), 1);
    EXPECT_EQ(p.get()->world.party.leader, 1);
    EXPECT_EQ(p.champion(1).facing, 2);
    EXPECT_STREQ(p.get()->status_title, "CHAMP");
    EXPECT_STREQ(p.get()->status_message, "ACTIVE CHAMPION READY");
    EXPECT_STREQ(p.get()->readout_heading, "BRAN READY");

    // ALDA could be chosen while alive; with health at 0 she is refused, and BRAN stays leader
    // through all three refusals.
    p.champion(0).health[0] = 0;
    EXPECT_EQ(m11_set_active_champion(p.get(), 0), 0);  // dead
    EXPECT_EQ(m11_set_active_champion(p.get(), 2), 0);  // beyond the party
    EXPECT_EQ(m11_set_active_champion(p.get(), 4), 0);
    EXPECT_EQ(p.get()->world.party.leader, 1);
}

TEST(InventoryClicks, EyeReleaseShowsTheStatisticsUnlessAScrollIsInHand) {
    Party p;
    // The flag is set by hand here, where a pointer press on the eye would set it. The result
    // tells whether a press was pending, not whether the statistics appeared, hence 1 with the
    // inventory closed and 0 on the second call.
    p.get()->eye_press_active = 1;
    EXPECT_EQ(m11_finish_v1_eye_press(p.get()), 1);  // inventory closed: the flag just ends
    EXPECT_EQ(p.get()->statistics_view, 0);
    EXPECT_EQ(m11_finish_v1_eye_press(p.get()), 0);

    p.get()->inventory_open = 1;
    p.get()->eye_press_active = 1;
    EXPECT_EQ(m11_finish_v1_eye_press(p.get()), 1);
    EXPECT_EQ(p.get()->statistics_view, 1);
}

TEST(InventoryClicks, SlotBoxesSwapWithTheHandWhereTheObjectIsAllowed) {
    Party p;
    // Empties every slot so that the outcomes depend only on what this test places.
    for (uint16_t &slot : p.champion(0).slots) slot = TK1_CHAMPION_EMPTY_SLOT;
    p.hold(p.hat);
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), kHeadBox), 0);  // the inventory is closed
    p.get()->inventory_open = 1;
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), kHeadBox), 1);
    // Box numbers are positions on the screen and not indices into slots, so the box has to be
    // translated before the champion's array is read.
    const int head = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(kHeadBox);
    EXPECT_EQ(p.champion(0).slots[head], p.hat);
    EXPECT_EQ(p.held(), 0xFFFF);

    // A sword is no hat; it swaps with the hat in the ready hand instead.
    p.hold(p.sword);
    // A refused object stays in the hand and the slot keeps its own, so no half of the swap takes
    // place.
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), kHeadBox), 0);
    EXPECT_EQ(p.champion(0).slots[head], p.hat);
    EXPECT_EQ(p.held(), p.sword);
    // The sword lands in the ready hand, which frees the leader's hand for the next click. Without
    // this step the head box would refuse again.
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), kReadyHandBox), 1);
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), kHeadBox), 1);  // empty hand takes the hat
    EXPECT_EQ(p.held(), p.hat);
    EXPECT_EQ(p.champion(0).slots[head], TK1_CHAMPION_EMPTY_SLOT);
    EXPECT_EQ(p.champion(0).slots[TK1_CHAMPION_SLOT_READY_HAND], p.sword);

    // An empty box with an empty hand, a box outside the inventory, the
    // inventory of a dead champion: nothing moves.
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(p.get());
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), kHeadBox), 0);
    // Boxes 7 and 46 lie just outside the range this handler serves: 8 is the ready hand and 45
    // the last box of the chest.
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), 7), 0);
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), 46), 0);
    p.champion(0).health[0] = 0;
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), kReadyHandBox), 0);
    EXPECT_EQ(p.champion(0).slots[TK1_CHAMPION_SLOT_READY_HAND], p.sword);
}

// Each slot click leaves its own outcome as the status, whatever the tick
// before it left there.
TEST(InventoryClicks, EverySlotClickSaysWhatItMoved) {
    Party p;
    for (uint16_t &slot : p.champion(0).slots) slot = TK1_CHAMPION_EMPTY_SLOT;
    p.get()->inventory_open = 1;
    // The rows share one Party and must run in this order. The hat goes to the head, the sword is
    // refused there, stays in the hand and goes to the ready hand, the apple then swaps with it,
    // and the emptied hand takes the hat back.
    struct Click {
        uint16_t hold;  // put in the hand first; 0 empties it, 1 keeps it
        int box;
        int moved;
        const char *title, *outcome;
    } clicks[] = {
        {p.hat, kHeadBox, 1, "INVENTORY SLOT", "ITEM PLACED"},
        {p.sword, kHeadBox, 0, "INVENTORY SLOT", "NOTHING MOVED"},
        {1, kReadyHandBox, 1, "INVENTORY SLOT", "ITEM PLACED"},
        {p.apple, kReadyHandBox, 1, "INVENTORY SLOT", "ITEMS SWAPPED"},
        {0, kHeadBox, 1, "INVENTORY SLOT", "ITEM TAKEN"},
        {0, 2, 0, "HAND SLOT", "NOTHING MOVED"},  // BRAN's empty ready hand
        {p.potion, 2, 1, "HAND SLOT", "ITEM PLACED"},
    };
    for (const Click &c : clicks) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.outcome);
        if (c.hold == 0) TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(p.get());
        // Values above 1 are things, and the hand is cleared first so that an object left by the
        // row before cannot take part.
        if (c.hold > 1) {
            TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(p.get());
            p.hold(c.hold);
        }
        // Stale text stands in the status before each click, so a handler that wrote nothing would
        // fail the two text checks, even on the rows where nothing moves.
        std::strcpy(p.get()->status_title, "WAIT");
        std::strcpy(p.get()->status_message, "IDLE TICK ADVANCED");
        // Boxes below 8 are the status hands and have their own handler and their own title.
        const int moved = c.box < 8 ? m11_process_v1_status_hand_slot_box_click(p.get(), c.box)
                                    : m11_process_v1_inventory_slot_box_click(p.get(), c.box);
        EXPECT_EQ(moved, c.moved);
        EXPECT_STREQ(p.get()->status_title, c.title);
        EXPECT_STREQ(p.get()->status_message, c.outcome);
    }
    // The chest's boxes answer as the chest's.
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(p.get());
    p.open_chest();
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), 38), 1);
    EXPECT_STREQ(p.get()->status_title, "CHEST SLOT");
    EXPECT_STREQ(p.get()->status_message, "ITEM TAKEN");
}

TEST(InventoryClicks, TheOpenChestGivesAndTakesObjectsThroughItsSlotBoxes) {
    Party p;
    EXPECT_EQ(m11_v1_open_chest_valid(p.get()), 0);
    p.open_chest();
    ASSERT_EQ(m11_v1_open_chest_valid(p.get()), 1);

    // The bread is taken out and put back two boxes further; the box it
    // left is then empty.
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), 38), 1);
    EXPECT_EQ(p.held(), p.bread);
    // A chest box maps to slot box - 38, so box 40 fills slot 2, and box 45 below fills slot 7,
    // the last of eight.
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), 40), 1);
    EXPECT_EQ(p.held(), 0xFFFF);
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), 38), 0);
    p.hold(p.apple);
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), 45), 1);
    EXPECT_EQ(p.held(), 0xFFFF);
    uint16_t slots[8];
    ASSERT_EQ(m11_v1_read_open_chest_slots(p.get(), slots), 1);
    EXPECT_EQ(slots[0], TK1_CHAMPION_EMPTY_SLOT);
    EXPECT_EQ(slots[2], p.bread);
    EXPECT_EQ(slots[7], p.apple);

    // Taking the chest out of the action hand closes it, its contents
    // chained in box order: the bread, then the apple.
    EXPECT_EQ(m11_process_v1_inventory_slot_box_click(p.get(), 9), 1);
    EXPECT_EQ(p.held(), p.chest);
    EXPECT_EQ(p.get()->open_chest_thing, 0xFFFF);
    EXPECT_EQ(m11_v1_open_chest_valid(p.get()), 0);
    const Tk1DungeonThings *t = p.get()->world.dungeon_things;
    // The mask drops the top two bits of the thing values, so only the remaining 14 bits must
    // agree. The empty slots 3 to 6 leave no trace: the bread links straight to the apple.
    EXPECT_EQ(t->containers[tk1_thing_index(p.chest)].contents & 0x3FFF, p.bread & 0x3FFF);
    EXPECT_EQ(t->junk[tk1_thing_index(p.bread)].link & 0x3FFF, p.apple & 0x3FFF);

    // Only a chest of the dungeon counts as open.
    for (uint16_t open : {p.sword, (uint16_t)0xFFFE, (uint16_t)(p.chest + 50)}) {
        p.get()->open_chest_thing = open;
        EXPECT_EQ(m11_v1_open_chest_valid(p.get()), 0) << open;
    }
}

TEST(InventoryClicks, TheEyeDescribesTheHeldObjectOrTheChampion) {
    Party p;
    EXPECT_EQ(m11_process_v1_eye_click(p.get()), 0);  // the inventory is closed
    p.get()->inventory_open = 1;
    EXPECT_EQ(m11_process_v1_eye_click(p.get()), 1);
    EXPECT_STREQ(p.get()->readout_heading, "ALDA STATS");
    // Only the first 14 characters are compared, which leaves the stamina figures open.
    EXPECT_EQ(std::strncmp(p.get()->readout_detail, "HP 50/60  STA ", 14), 0) << p.get()->readout_detail;
    EXPECT_NE(std::strstr(p.get()->readout_detail, "  STR "), nullptr) << p.get()->readout_detail;
    EXPECT_STREQ(p.get()->status_title, "INSPECT");
    // The click alone fills the readout; statistics_view is set when the press is released.
    EXPECT_EQ(p.get()->statistics_view, 0);

    p.hold(p.sword);
    EXPECT_EQ(m11_process_v1_eye_click(p.get()), 1);
    EXPECT_EQ(std::strncmp(p.get()->readout_heading, "WEAPON: ", 8), 0) << p.get()->readout_heading;
    // The sword's icon lies beyond the first 20, which the panel calls
    // ranged.
    EXPECT_STREQ(p.get()->readout_detail, "WEAPON  ICON 32  CLASS RANGED  FLAGS  CHARGE 0");

    // A held chest is opened by the eye.
    p.hold(p.chest);
    // Here the chest is opened from the leader's hand, not from the action hand as in open_chest.
    EXPECT_EQ(m11_process_v1_eye_click(p.get()), 1);
    EXPECT_EQ(p.get()->open_chest_thing, p.chest);
    EXPECT_EQ(std::strncmp(p.get()->readout_detail, "CONTAINER CHEST PANEL", 21), 0);
}

// The same through the pointer: presses on the classic inventory's boxes
// and releases over them.
TEST(InventoryClicks, PressAndReleaseCarryObjectsBetweenSlotBoxes) {
    Party p;
    M11GameView *v = p.get();
    for (uint16_t &slot : p.champion(0).slots) slot = TK1_CHAMPION_EMPTY_SLOT;
    p.champion(0).slots[TK1_CHAMPION_SLOT_READY_HAND] = p.hat;
    // A secondary press anywhere opens and closes the leader's inventory.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, 150, 100, M11_POINTER_SECONDARY), 1);
    ASSERT_EQ(v->inventory_open, 1);

    const Point ready = zone_point(kReadyHandZone), head = zone_point(kHeadZone);
    // A press on a filled box takes the object at once and records the box as the drag's source,
    // which the release then compares with the box under the pointer.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, ready.x, ready.y, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(p.held(), p.hat);
    EXPECT_EQ(v->slot_drag_active, 1);
    EXPECT_EQ(v->slot_drag_source, kReadyHandBox);
    // Released where it came from, it stays in the hand.
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(v, ready.x, ready.y, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(p.held(), p.hat);
    EXPECT_EQ(v->slot_drag_active, 0);
    // Put back, picked up again and released over the head, it is worn.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, ready.x, ready.y, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(p.champion(0).slots[TK1_CHAMPION_SLOT_READY_HAND], p.hat);
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(v, ready.x, ready.y, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, ready.x, ready.y, M11_POINTER_PRIMARY), 1);
    // Released over a different box, the object is placed there by the release itself, without
    // another press.
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(v, head.x, head.y, M11_POINTER_PRIMARY), 1);
    const int head_slot = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(kHeadBox);
    EXPECT_EQ(p.champion(0).slots[head_slot], p.hat);
    EXPECT_EQ(p.held(), 0xFFFF);

    // The eye is held down for the statistics and let go.
    const Point eye = zone_point(kEyeZone), mouth = zone_point(kMouthZone);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, eye.x, eye.y, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(v->eye_press_active, 1);
    EXPECT_STREQ(v->readout_heading, "ALDA STATS");
    EXPECT_EQ(M11_GameView_HandlePointerButtonRelease(v, eye.x, eye.y, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(v->eye_press_active, 0);
    EXPECT_EQ(v->statistics_view, 1);
    // The mouth shows food and water once.
    v->statistics_view = 0;
    // statistics_view had to be reset first, as the eye's release left it at 1 and the mouth would
    // have returned 0, as it does on the second press.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, mouth.x, mouth.y, M11_POINTER_PRIMARY), 1);
    EXPECT_STREQ(v->status_message, "FOOD/WATER");
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, mouth.x, mouth.y, M11_POINTER_PRIMARY), 0);

    // The chest's boxes answer only while the chest is open.
    p.champion(0).slots[TK1_CHAMPION_SLOT_ACTION_HAND] = p.chest;
    int32_t cx = 0, cy = 0, cw = 0, ch = 0;
    ASSERT_EQ(tk1_v1_mouse_route_zone_rect_pc34(537, nullptr, &cx, &cy, &cw, &ch), 1);
    // The point is one pixel inside the zone's corner: cx + 1 across, and cy + 33 + 1 down the
    // screen. Even with the chest in the action hand the answer is -1, no box, until the chest is
    // opened.
    EXPECT_EQ(m11_v1_slot_box_at_point(v, cx + 1, cy + 34), -1);
    ASSERT_EQ(TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(v), 1);
    EXPECT_EQ(m11_v1_slot_box_at_point(v, cx + 1, cy + 34), 38);
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, cx + 1, cy + 34, M11_POINTER_PRIMARY), 1);
    EXPECT_EQ(p.held(), p.bread);
    EXPECT_EQ(v->slot_drag_source, 38);

    // The inventory closes although the leader's hand still holds the bread.
    EXPECT_EQ(M11_GameView_HandlePointerButton(v, 150, 100, M11_POINTER_SECONDARY), 1);
    EXPECT_EQ(v->inventory_open, 0);
}

}  // namespace
