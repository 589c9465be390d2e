#include "gameview/tk1/viewport_clicks_m11.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/dungeon_builder.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/viewport_cell_m11.h"
#include "gameview/tk1/viewport_click_effects_m11.h"

namespace {

using gktest::HandGameView;

struct ClickView {
    HandGameView v;
    explicit ClickView(const gktest::DungeonBuilder &b) : v(b) { start(); }
    ClickView() { start(); }
    void start() {
        v.add_champion(0, "ALDA");
        std::memset(s_m11_tk1_rendered_pile_targets, 0, sizeof s_m11_tk1_rendered_pile_targets);
        s_m11_tk1_rendered_pile_target_count = 0;
        s_m11_tk1_alcove_item_host_presentation_receipt = M11Tk1AlcoveItemReceipt{};
    }
    void hold(uint16_t thing) { ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(v.get(), thing), 1); }
    void face(int x, int y, int facing) {
        v->world.party.x = x;
        v->world.party.y = y;
        v->world.party.direction = facing;
    }
    uint16_t head(int x, int y) { return m11_square_chain_head(&v->world, 0, x, y); }
    // The thing as it lies in the square's chain (with its cell), else 0xFFFF.
    uint16_t find(int x, int y, uint16_t thing) {
        uint16_t t = head(x, y);
        for (int n = 0; n < 64 && t < 0xFFFE; ++n, t = F0512_DUNGEON_GetThingNext_Compat(v->world.dungeon_things, t))
            if ((t & 0x3FFF) == (thing & 0x3FFF)) return t;
        return 0xFFFF;
    }
};

TEST(ViewportClicks, DropOntoTheFloorCellUnderThePoint) {
    ClickView c;  // (1,1) facing east, an open corridor in front
    const uint16_t weapon = c.v.tw.s.free_weapons[0];
    c.hold(weapon);
    EXPECT_EQ(m11_process_v1_c080_click(c.v.get(), 30, 130), 0);  // cell 3 starts at x 40
    EXPECT_EQ(c.v->leader_hand_thing, weapon);
    EXPECT_EQ(m11_process_v1_c080_click(c.v.get(), 30, 150), 1);
    EXPECT_STREQ(c.v->status_title, "DROP");
    EXPECT_EQ(c.v->leader_hand_present, 0);
    // Cell 0 seen facing east is the square's cell 1.
    EXPECT_EQ(c.find(1, 1, weapon), (uint16_t)(weapon | (1 << 14)));
}

TEST(ViewportClicks, DropsTableOfPoints) {
    struct Case {
        int x, y, result, square_x, cell;
    } cases[] = {
        {111, 168, 1, 1, 1},  // cell 0
        {112, 148, 1, 1, 2},  // cell 1
        {183, 122, 1, 2, 3},  // cell 2, on the square in front
        {40, 147, 1, 2, 0},   // cell 3
        {200, 150, 0, 0, 0},  // right of cell 1
        {184, 130, 0, 0, 0},  // right of cell 2
        {20, 110, 0, 0, 0},   // left of the throw zone, above the floor
    };
    for (const Case &k : cases) {
        ClickView c;
        const uint16_t weapon = c.v.tw.s.free_weapons[1];
        c.hold(weapon);
        EXPECT_EQ(m11_process_v1_c080_click(c.v.get(), k.x, k.y), k.result) << k.x << "," << k.y;
        if (!k.result) {
            EXPECT_EQ(c.v->leader_hand_thing, weapon);
            continue;
        }
        const uint16_t placed = c.find(k.square_x, 1, weapon);
        ASSERT_NE(placed, 0xFFFF) << k.x << "," << k.y;
        EXPECT_EQ(placed >> 14, k.cell) << k.x << "," << k.y;
    }
}

TEST(ViewportClicks, BesideADoorTheThrowZoneNarrows) {
    // (170, 60) lies outside the narrowed throw zone and in no floor cell.
    ClickView c;
    c.face(2, 1, 1);  // the fixture's closed door at (3,1)
    const uint16_t weapon = c.v.tw.s.free_weapons[0];
    c.hold(weapon);
    EXPECT_EQ(m11_process_v1_c080_click(c.v.get(), 170, 60), 0);
    EXPECT_EQ(c.v->leader_hand_thing, weapon);
    EXPECT_EQ(c.head(2, 1), c.v.tw.s.sensor);
}

TEST(ViewportClicks, ThrowingOverADoorInFront) {
    ClickView c;
    c.face(2, 1, 1);  // the fixture's closed door at (3,1)
    const uint16_t weapon = c.v.tw.s.free_weapons[0];
    c.hold(weapon);
    const int32_t flying = c.v->world.projectiles.count;
    EXPECT_EQ(m11_process_v1_c080_click(c.v.get(), 100, 60), 1);
    EXPECT_STREQ(c.v->status_title, "THROW");
    EXPECT_STREQ(c.v->status_message, "THROWN LEFT");
    EXPECT_EQ(c.v->leader_hand_present, 0);
    // The weapon flies (or has already struck the door and fallen).
    EXPECT_TRUE(c.v->world.projectiles.count == flying + 1 || c.find(2, 1, weapon) != 0xFFFF ||
                c.find(3, 1, weapon) != 0xFFFF);
    // The leader's action hand is as it was before the throw.
    EXPECT_EQ(c.v->world.party.champions[0].slots[TK1_CHAMPION_SLOT_ACTION_HAND], TK1_CHAMPION_EMPTY_SLOT);
}

// The throw by a click goes through the pointer dispatch, which a dead
// party no longer reaches: the object stays in the hand.
TEST(ViewportClicks, ADeadPartyThrowsNothing) {
    for (const bool dead : {true, false}) {
        SCOPED_TRACE(dead ? "dead" : "alive");
        ClickView c;
        c.face(2, 1, 1);
        const uint16_t weapon = c.v.tw.s.free_weapons[0];
        c.hold(weapon);
        c.v->world.party_dead = dead ? 1 : 0;
        const uint32_t tick = c.v->world.tick;
        EXPECT_EQ(M11_GameView_HandlePointerButton(c.v.get(), 100, 60, M11_POINTER_PRIMARY), dead ? 0 : 1);
        EXPECT_EQ(c.v->leader_hand_present, dead ? 1 : 0);
        EXPECT_EQ(c.v->world.tick, dead ? tick : tick + 1);
    }
}

TEST(ViewportClicks, EmptyHandPicksTheDrawnPileOfTheCurrentMap) {
    auto s = gktest::make_standard_dungeon();
    const uint16_t sword = s.builder.place(s.builder.add_weapon({.type = 8}), 0, 2, 2, 3);
    ClickView c(s.builder);
    s_m11_tk1_rendered_pile_targets[0] = {1, sword, 0, 2, 2, 100, 120, 30, 20};
    s_m11_tk1_rendered_pile_targets[1] = {1, sword, 1, 2, 2, 100, 120, 30, 20};  // another map's, drawn later
    s_m11_tk1_rendered_pile_target_count = 2;
    EXPECT_EQ(m11_process_v1_c080_click(c.v.get(), 99, 125), 0);
    EXPECT_EQ(c.v->leader_hand_present, 0);
    EXPECT_EQ(m11_process_v1_c080_click(c.v.get(), 129, 139), 1);
    EXPECT_STREQ(c.v->status_title, "PICKUP");
    EXPECT_EQ(c.v->leader_hand_thing & 0x3FFF, sword & 0x3FFF);
    EXPECT_EQ(c.head(2, 2), 0xFFFE);
    // A stale entry of another map alone is ignored.
    ClickView d(s.builder);
    s_m11_tk1_rendered_pile_targets[0] = {1, sword, 1, 2, 2, 100, 120, 30, 20};
    s_m11_tk1_rendered_pile_target_count = 1;
    EXPECT_EQ(m11_process_v1_c080_click(d.v.get(), 110, 130), 0);
    EXPECT_EQ(d.v->leader_hand_present, 0);
}

TEST(ViewportClicks, GrabIsRefusedUnderAWalkingCreature) {
    auto s = gktest::make_standard_dungeon();
    // Facing east, clicked cell 2 is the square cell 3 of the square in front.
    const uint16_t sword = s.builder.place(s.builder.add_weapon({.type = 8}), 0, 2, 1, 3);
    ClickView c(s.builder);
    EXPECT_EQ(m11_c080_grab_leader_hand(c.v.get(), 3), 0);  // cell 3 is the square's cell 0: empty
    EXPECT_EQ(m11_c080_grab_leader_hand(c.v.get(), 2), 1);
    EXPECT_EQ(c.v->leader_hand_thing & 0x3FFF, sword & 0x3FFF);
    EXPECT_EQ(m11_c080_grab_leader_hand(c.v.get(), 2), 0);  // the hand is full

    auto g = gktest::make_standard_dungeon();
    g.builder.place(g.builder.add_weapon({.type = 8}), 0, 2, 1, 3);
    g.builder.place(g.builder.add_group({.creature_type = 9, .cells = 0xFF, .health = {40}}), 0, 2, 1);
    ClickView guarded(g.builder);
    EXPECT_EQ(m11_c080_grab_leader_hand(guarded.v.get(), 2), 0);
    EXPECT_EQ(guarded.v->leader_hand_present, 0);
}

TEST(ViewportClicks, NothingWithoutAGame) {
    ClickView c;
    c.v->started = 0;
    EXPECT_EQ(m11_process_v1_c080_click(c.v.get(), 30, 150), 0);
    EXPECT_EQ(m11_process_v1_c080_click(nullptr, 30, 150), 0);
    int32_t ordinal = 7;
    EXPECT_EQ(m11_front_mirror_hit_test(c.v.get(), 10, 10, &ordinal), 0);
    EXPECT_EQ(ordinal, -1);
}

}  // namespace
