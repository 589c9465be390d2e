// Title D's dungeon input and idle tick: the token table on the synthetic
// disc's dungeon 1 (moves, turns, the item on the square ahead picked up,
// selected by name and dropped again), the champion change over dead
// companions, the inventory selection's wrap, and item names the status
// line must not show.
#include "veskar/runtime/veskar_v1_runtime_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/veskar_disc_dungeons.h"
#include "support/veskar_disc_words.h"
#include "veskar/rules/veskar_v1_mechanics.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

namespace vk = gktest::veskar;

// Dungeon 1 of the synthetic US disc, the hero alone on the entrance facing
// east toward the square with the items.
struct Dungeon1 {
    std::unique_ptr<VeskarV1World> holder{new VeskarV1World};
    VeskarV1World *w = holder.get();
    Dungeon1() {
        EXPECT_EQ(vk::load_dungeon1(w), 0);
        w->party.champion_count = 1;
        w->party.leader = 0;
        w->party.champions[0].alive = 1;
        w->party.champions[0].hp = w->party.champions[0].hp_max = 100;
        veskar_v1_party_place(w, vk::d1::kEntrance.x, vk::d1::kEntrance.y, 1);
    }
    VeskarV1RuntimeResult input(uint32_t token, int32_t slot = -1) {
        VeskarV1RuntimeResult r;
        EXPECT_EQ(veskar_v1_boot_runtime_handle_m12_input_with_inventory_slot(w, nullptr, token, slot, &r), 1);
        return r;
    }
};

TEST(VeskarRuntimeInput, AFreshResultSaysNothingHappened) {
    VeskarV1RuntimeResult r;
    std::memset(&r, 0x5A, sizeof r);
    veskar_v1_boot_runtime_input_receipt_init(&r);
    EXPECT_EQ(r.outcome, 0);
    EXPECT_EQ(r.handled, 0);
    EXPECT_EQ(r.inventory_slot, -1);
    EXPECT_EQ(r.active_champion, -1);
    EXPECT_EQ(r.party_x, -1);
    EXPECT_EQ(r.facing, -1);
    EXPECT_EQ(r.tick_count, -1);
    EXPECT_STREQ(r.kind, "VESKAR");
    EXPECT_STREQ(r.outcome_text, "NO-OP");
    EXPECT_STREQ(r.item_name, "");
    veskar_v1_boot_runtime_input_receipt_init(nullptr);

    EXPECT_EQ(veskar_v1_boot_runtime_handle_idle_tick(nullptr, &r), 0);
    EXPECT_EQ(veskar_v1_boot_runtime_handle_m12_input(nullptr, nullptr, 1, &r), 0);
    Dungeon1 d;
    EXPECT_EQ(veskar_v1_boot_runtime_handle_idle_tick(d.w, nullptr), 0);
    EXPECT_EQ(veskar_v1_boot_runtime_handle_m12_input(d.w, nullptr, 1, nullptr), 0);
}

TEST(VeskarRuntimeInput, MovementAndWaitTokensReportThePartyAfterwards) {
    struct Case {
        uint32_t token;
        const char *kind, *text;
        int outcome, moved, turned, blocked, ticked;
        int x, y, facing;
    } const cases[] = {
        {1, "MOVE", "VESKAR ADVANCED", 1, 1, 0, 0, 0, 2, 1, 1},
        {2, "MOVE", "BLOCKED", 0, 0, 0, 1, 0, 1, 1, 1},  // wall behind
        {5, "MOVE", "BLOCKED", 0, 0, 0, 1, 0, 1, 1, 1},  // wall to the north
        {6, "MOVE", "VESKAR STEPPED RIGHT", 1, 1, 0, 0, 0, 1, 2, 1},
        {3, "TURN", "LEFT (ARROW)", 1, 0, 1, 0, 0, 1, 1, 0},
        {7, "TURN", "LEFT", 1, 0, 1, 0, 0, 1, 1, 0},
        {4, "TURN", "RIGHT (ARROW)", 1, 0, 1, 0, 0, 1, 1, 2},
        {8, "TURN", "RIGHT", 1, 0, 1, 0, 0, 1, 1, 2},
        {9, "WAIT", "VESKAR TICK", 1, 0, 0, 0, 1, 1, 1, 1},
        {11, "WAIT", "VESKAR TICK", 1, 0, 0, 0, 1, 1, 1, 1},
        {10, "VESKAR", "NO-OP", 0, 0, 0, 0, 0, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        Dungeon1 d;
        const uint64_t ticks = d.w->tick_count;
        const VeskarV1RuntimeResult r = d.input(c.token);
        EXPECT_EQ(r.handled, 1);
        EXPECT_STREQ(r.kind, c.kind);
        EXPECT_STREQ(r.outcome_text, c.text);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.moved, c.moved);
        EXPECT_EQ(r.turned, c.turned);
        EXPECT_EQ(r.blocked, c.blocked);
        EXPECT_EQ(r.ticked, c.ticked);
        EXPECT_EQ(r.exited, 0);
        EXPECT_EQ(r.party_x, c.x);
        EXPECT_EQ(r.party_y, c.y);
        EXPECT_EQ(r.facing, c.facing);
        EXPECT_EQ(r.tick_count, (int32_t)d.w->tick_count);
        if (c.ticked) EXPECT_EQ(d.w->tick_count, ticks + 1);
    }
    Dungeon1 d;
    const VeskarV1RuntimeResult unknown = d.input(42);
    EXPECT_EQ(unknown.handled, 0);
    EXPECT_EQ(unknown.outcome, 0);
    EXPECT_STREQ(unknown.outcome_text, "UNKNOWN INPUT");
    EXPECT_EQ(unknown.party_x, 1) << "every token reports the party";

    VeskarV1RuntimeResult idle;
    ASSERT_EQ(veskar_v1_boot_runtime_handle_idle_tick(d.w, &idle), 1);
    EXPECT_EQ(idle.ticked, 1);
    EXPECT_EQ(idle.outcome, 1);
    EXPECT_STREQ(idle.kind, "WAIT");
    EXPECT_STREQ(idle.outcome_text, "VESKAR TICK");
    EXPECT_EQ(idle.tick_count, (int32_t)d.w->tick_count);
}

// Pick-up from the square ahead lands in the first free slot, the selection
// names it from the disc's item names, and the drop puts it back.
TEST(VeskarRuntimeInput, PickUpSelectAndDropTheItemAhead) {
    Dungeon1 d;
    EXPECT_STREQ(d.input(29).outcome_text, "NO SOURCE ITEM");
    EXPECT_STREQ(d.input(18, 0).outcome_text, "NO SELECTED SOURCE ITEM");

    VeskarV1RuntimeResult r = d.input(17);
    ASSERT_EQ(r.picked_up, 1) << r.outcome_text;
    EXPECT_STREQ(r.outcome_text, "ITEM PICKED UP");
    EXPECT_EQ(r.inventory_slot, 0);
    r = d.input(17);
    ASSERT_EQ(r.picked_up, 1);
    EXPECT_EQ(r.inventory_slot, 1);

    r = d.input(29, 0);
    ASSERT_EQ(r.source_item_selected, 1);
    EXPECT_EQ(r.inventory_slot, 1);
    const VeskarV1InventorySource &src = d.w->inventory_sources[0][1];
    EXPECT_EQ(r.item_name, vk::item_names(vk::Edition::Us, 1).at(src.name_index));
    EXPECT_STREQ(r.outcome_text, "SOURCE ITEM SELECTED");

    r = d.input(18, 1);
    EXPECT_EQ(r.dropped, 1);
    EXPECT_EQ(r.inventory_slot, 1);
    EXPECT_STREQ(r.outcome_text, "ITEM DROPPED");
    EXPECT_EQ(d.w->inventory_sources[0][1].present, 0);
    r = d.input(18, 1);
    EXPECT_EQ(r.dropped, 0);
    EXPECT_EQ(r.inventory_slot, -1);
    for (int32_t bad : {-1, 30}) EXPECT_STREQ(d.input(18, bad).outcome_text, "NO SELECTED SOURCE ITEM");

    // Nothing left ahead once the square is emptied; nothing usable there.
    while (d.input(17).picked_up) {
    }
    r = d.input(17);
    EXPECT_STREQ(r.outcome_text, "NOTHING TO PICK UP");
    EXPECT_EQ(r.inventory_slot, -1);
    r = d.input(27);
    EXPECT_EQ(r.used, 0);
    EXPECT_STREQ(r.kind, "USE");
    EXPECT_STREQ(r.outcome_text, "NOTHING USABLE AHEAD");
}

// The selection walks the slots from the one after the selected, wrapping
// after 29; out-of-range selections start at 0.
TEST(VeskarRuntimeInput, SelectionWrapsAroundTheThirtySlots) {
    Dungeon1 d;
    ASSERT_EQ(d.input(17).inventory_slot, 0);
    // Move the item to slot 5 so the start of the walk shows.
    ASSERT_EQ(veskar_v1_swap_inventory_source_slots(d.w, 0, 0, 5), 0);
    struct Case {
        int32_t selected;
        int32_t found;
    } const cases[] = {{29, 5}, {-1, 5}, {30, 5}, {4, 5}, {5, 5}, {6, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        const VeskarV1RuntimeResult r = d.input(29, c.selected);
        EXPECT_EQ(r.inventory_slot, c.found);
    }
    ASSERT_EQ(d.input(17).inventory_slot, 0);
    EXPECT_EQ(d.input(29, 29).inventory_slot, 0) << "slot 29 wraps to slot 0 first";
    EXPECT_EQ(d.input(29, 0).inventory_slot, 5);
    EXPECT_EQ(d.input(29, 5).inventory_slot, 0);
}

// Forward onto an open dungeon exit leaves the dungeon: no "moved" flag,
// and the way back to the stage select is asked for in the action receipt.
// A closed exit blocks.
TEST(VeskarRuntimeInput, ForwardThroughTheOpenExitLeavesTheDungeon) {
    for (const uint8_t open : {0, 1}) {
        SCOPED_TRACE(open);
        Dungeon1 d;
        d.w->levels[0][0].squares[1][2] = 8;  // east of the entrance
        d.w->exit_open = open;
        // Dungeon 1 cleared, so its exit leads on.
        d.w->progression.current_dungeon = 1;
        d.w->progression.dungeon_states[0] = VESKAR_DUNGEON_COMPLETE;
        const VeskarV1RuntimeResult r = d.input(1);
        EXPECT_EQ(r.handled, 1);
        EXPECT_EQ(r.moved, 0);
        EXPECT_EQ(r.exited, open);
        EXPECT_EQ(r.blocked, open ? 0 : 1);
        EXPECT_EQ(r.outcome, open ? VESKAR_RUNTIME_LEFT_DUNGEON : 0);
        EXPECT_STREQ(r.outcome_text, open ? "EXIT DUNGEON" : "BLOCKED");
        if (open) EXPECT_NE(r.action.host.message, nullptr) << "the receipt says how the return went";
    }
}

// A side step onto the open exit leaves the dungeon as a forward step does:
// the world has left it, so the host is asked back to the stage select
// rather than told the party stepped aside.
TEST(VeskarRuntimeInput, ASideStepThroughTheOpenExitLeavesTheDungeonToo) {
    const struct {
        uint32_t token;
        int x, y;  // the exit square, beside the entrance of a party facing east
    } cases[] = {{5, 0, -1}, {6, 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        Dungeon1 d;
        d.w->levels[0][0].squares[vk::d1::kEntrance.y + c.y][vk::d1::kEntrance.x + c.x] = 8;
        d.w->exit_open = 1;
        d.w->progression.current_dungeon = 1;
        d.w->progression.dungeon_states[0] = VESKAR_DUNGEON_COMPLETE;
        const VeskarV1RuntimeResult r = d.input(c.token);
        EXPECT_EQ(r.exited, 1);
        EXPECT_EQ(r.moved, 0);
        EXPECT_EQ(r.outcome, VESKAR_RUNTIME_LEFT_DUNGEON);
        EXPECT_STREQ(r.outcome_text, "EXIT DUNGEON");
        EXPECT_NE(r.action.host.message, nullptr);
    }
}

TEST(VeskarRuntimeInput, ChampionChangeSkipsTheDead) {
    struct Case {
        const char *what;
        int count, leader;
        uint8_t alive[4];
        const char *text;
        int handled, changed, active;
    } const cases[] = {
        {"one living champion", 3, 0, {1, 0, 0, 0}, "NO OTHER LIVING CHAMPION", 1, 0, -1},
        {"the next one lives", 3, 0, {1, 1, 1, 0}, "ACTIVE CHAMPION CHANGED", 1, 1, 1},
        {"past a dead one", 3, 0, {1, 0, 1, 0}, "ACTIVE CHAMPION CHANGED", 1, 1, 2},
        {"around the end", 4, 3, {1, 0, 0, 1}, "ACTIVE CHAMPION CHANGED", 1, 1, 0},
        {"the active one dead", 2, 0, {0, 1, 0, 0}, "ACTIVE CHAMPION CHANGED", 1, 1, 1},
        {"nobody", 0, 0, {0, 0, 0, 0}, "NO SELECTED CHAMPION", 0, 0, -1},
        {"leader out of range", 2, 2, {1, 1, 1, 0}, "NO SELECTED CHAMPION", 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dungeon1 d;
        d.w->party.champion_count = c.count;
        d.w->party.leader = c.leader;
        for (int i = 0; i < 4; ++i) d.w->party.champions[i].alive = c.alive[i];
        const VeskarV1RuntimeResult r = d.input(12);
        EXPECT_STREQ(r.kind, "CHAMPION");
        EXPECT_STREQ(r.outcome_text, c.text);
        EXPECT_EQ(r.handled, c.handled);
        EXPECT_EQ(r.champion_changed, c.changed);
        EXPECT_EQ(r.outcome, c.changed);
        EXPECT_EQ(r.active_champion, c.active);
        EXPECT_EQ(d.w->party.leader, c.changed ? c.active : c.leader);
    }
}

// A name the status line could not show safely stays empty: a control byte
// in an ASCII name, a broken CP932 pair, an unknown edition.
TEST(VeskarRuntimeInput, ItemNamesTheStatusLineCannotShowAreEmpty) {
    Dungeon1 d;
    ASSERT_EQ(d.input(17).inventory_slot, 0);
    const int index = d.w->inventory_sources[0][0].name_index;
    VeskarV1Track02ItemNameSource &names = d.w->item_name_sources[0];
    const std::string good = vk::item_names(vk::Edition::Us, 1).at((size_t)index);
    char text[VESKAR_RUNTIME_ITEM_NAME];
    ASSERT_EQ(veskar_v1_inventory_source_item_name_utf8(d.w, 0, 0, text), 1);
    EXPECT_EQ(text, good);

    struct Case {
        const char *what;
        std::string bytes;
        uint32_t edition;
        const char *expected;
    } const cases[] = {
        {"control byte", "AB\x1F" "C", 2, ""},
        {"byte above 126 in ASCII", "AB\xA1", 2, ""},
        {"CP932 half-width katakana", "\xB1\xB2", 1, "\xEF\xBD\xB1\xEF\xBD\xB2"},
        {"CP932 lead byte without trail", "A\x82", 1, ""},
        {"CP932 trail byte 127", "\x82\x7F", 1, ""},
        {"unknown edition", "SWORD", 3, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(names.names[index], 0, sizeof names.names[index]);
        std::memcpy(names.names[index], c.bytes.data(), c.bytes.size());
        names.name_lengths[index] = (uint8_t)c.bytes.size();
        names.edition = c.edition;
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(veskar_v1_inventory_source_item_name_utf8(d.w, 0, 0, text), c.expected[0] ? 1 : 0);
        EXPECT_STREQ(text, c.expected);
    }
    EXPECT_EQ(veskar_v1_inventory_source_item_name_utf8(d.w, 0, 1, text), 0) << "an empty slot";
    EXPECT_STREQ(text, "");
    EXPECT_EQ(veskar_v1_inventory_source_item_name_utf8(nullptr, 0, 0, text), 0);
}

TEST(VeskarRuntimeInput, WorldWrappersReportThePartyAndKeepTheNewFacingOnlyWhenMoved) {
    Dungeon1 d;
    int32_t x = -1, y = -1, facing = -1, tick = -1;
    EXPECT_EQ(veskar_v1_boot_runtime_tick_world(d.w, &x, &y, &facing, &tick), 1);
    EXPECT_EQ(tick, (int32_t)d.w->tick_count);
    EXPECT_EQ(veskar_v1_boot_runtime_tick_world(d.w, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(veskar_v1_boot_runtime_turn_party(d.w, 1, &x, &y, &facing, &tick), 1);
    EXPECT_EQ(facing, 2);
    // North is a wall: blocked, the facing stays.
    EXPECT_EQ(veskar_v1_boot_runtime_move_party(d.w, 0, 3, &x, &y, &facing, &tick), VESKAR_MOVE_BLOCKED);
    EXPECT_EQ(facing, 2);
    // East is open: moved, facing 7 % 4.
    EXPECT_EQ(veskar_v1_boot_runtime_move_party(d.w, 1, 7, &x, &y, &facing, &tick), VESKAR_MOVE_MOVED);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(facing, 3);
    EXPECT_EQ(veskar_v1_boot_runtime_tick_world(nullptr, &x, &y, &facing, &tick), 0);
    EXPECT_EQ(veskar_v1_boot_runtime_turn_party(nullptr, 1, &x, &y, &facing, &tick), 0);
    EXPECT_EQ(veskar_v1_boot_runtime_move_party(nullptr, 1, 0, &x, &y, &facing, &tick), VESKAR_MOVE_BLOCKED);
}

}  // namespace
