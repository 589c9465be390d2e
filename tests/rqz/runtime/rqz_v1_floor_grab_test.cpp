// Title B's floor grab, the hand's object put down and the door button on
// the runtime booted from the synthetic Atari ST edition.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/rules/tk1_creature_ai.h"

namespace {

// Boots a runtime from the synthetic edition and drives the floor grab, its reverse and the door
// button through the party's position and the leader's hand. A test places the party, puts a thing
// id in the hand or empties it, makes one call, then reads the chains of things on the squares or
// the queued events to see what changed. View cells are relative to the party: 0 and 1 lie on its
// own square, 2 and 3 on the one in front, and the real cell is (view cell + facing) & 3. The
// dungeon pointer is borrowed from the runtime and ends with it.
class RqzFloorGrabTest : public ::testing::Test {
protected:
    // Leaves one living champion as leader with an empty hand, 0xFFFF. The champion count is kept
    // both in the runtime and in its party, so the two are set together.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        synth_ = gktest::rqz_synthetic_dungeon();
        d = rt->own_dungeon;
        rt->party_active = 1;
        rt->party.champion_count = rt->champion_count = 1;
        rt->party.leader = 0;
        rt->party.champions[0].health = 50;
        rt->party.leader_hand = 0xFFFF;
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // Lists a square's things in chain order, so the last element is the one laid there last. A
    // negative head becomes 0xFFFE, which ends the walk at once and gives an empty list; ids up to
    // 0xFFFD are things. The limit of 64 stops a chain that loops.
    std::vector<uint16_t> things_at(int map, int x, int y) {
        std::vector<uint16_t> out;
        const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
        for (uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head; t <= 0xFFFD && out.size() < 64;
             t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t))
            out.push_back(t);
        return out;
    }
    // Writes the pose straight into the runtime without a move. Facing 0 is north and 1 is east; y
    // grows to the south.
    void stand(int x, int y, int facing) {
        rt->party_x = (uint32_t)x;
        rt->party_y = (uint32_t)y;
        rt->party_direction = (uint32_t)facing;
    }
    // Goes through the heap, because only the slots named there hold queued events. The result is
    // in heap order, which is not sorted by time.
    std::vector<Tk1V1Event> timeline(int type) const {
        std::vector<Tk1V1Event> out;
        for (uint32_t i = 0; i < rt->timeline.count; ++i) {
            const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
            if (e.type == type) out.push_back(e);
        }
        return out;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::RqzSyntheticDungeon synth_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    // Initialised from the holder, so it must stay declared after it.
    RqzV1Runtime *rt = holder_.get();
    RqzV1Dungeon *d = nullptr;
};

TEST_F(RqzFloorGrabTest, TakesTheLastObjectOfTheCell) {
    // Facing north from (4, 4): view cell 2 is cell 2 of (4, 3), where the
    // armour lies; the torch is laid after it in the same cell.
    stand(4, 4, 0);
    const std::vector<uint16_t> before = things_at(0, 4, 3);
    ASSERT_EQ(1u, before.size());
    const uint16_t armour = before[0];
    // The top two bits of a thing id are its cell; the low 14, type and index, stay the same
    // wherever it lies.
    ASSERT_EQ(2, armour >> 14);
    const uint16_t torch = synth_.torch;
    // A thing has one link, so the torch must leave its old chain before it joins another. Cell 2
    // is then 2 << 14 = 0x8000.
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, torch, 0, 3, 3));
    ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(
                     d, (uint16_t)((torch & 0x3FFF) | 0x8000), 0, 4, 3));

    uint16_t taken = 0;
    EXPECT_EQ(0, rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, 3, &taken))
        << "cell 3 holds nothing";
    ASSERT_EQ(1, rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, 2, &taken));
    EXPECT_EQ(torch & 0x3FFF, taken & 0x3FFF);
    EXPECT_EQ(taken, rt->party.leader_hand);
    EXPECT_EQ((std::vector<uint16_t>{armour}), things_at(0, 4, 3));
    EXPECT_EQ(0, rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, 2, &taken))
        << "the hand is full";
    // A refusal also overwrites the output, so the id of the earlier grab does not linger there.
    EXPECT_EQ(0xFFFF, taken);
    rt->party.leader_hand = 0;  // 0 counts as empty
    ASSERT_EQ(1, rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, 2, &taken));
    EXPECT_EQ(armour, taken);
    EXPECT_TRUE(things_at(0, 4, 3).empty());

    // View cell 0 is on the party's own square: (3, 3) facing east is
    // cell 1 there.
    rt->party.leader_hand = 0xFFFF;
    stand(3, 3, 1);
    // (view cell 0 + facing 1) & 3 = 1.
    ASSERT_EQ(1, rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, 0, &taken));
    EXPECT_EQ(1, taken >> 14);
    EXPECT_EQ(0, rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, 4, &taken));
}

TEST_F(RqzFloorGrabTest, RefusedUnderACreatureStandingThere) {
    // The hall's melee group (one creature, in the square's middle) moved
    // onto the armour's square.
    const uint16_t g = synth_.melee_group;
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(9);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(0, p->attributes & 0x20) << "a creature that takes up its cell";
    // The active entries remember their squares, so the table is emptied before the group is moved
    // and filled again afterwards.
    rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
    ASSERT_EQ(0, rqz_dungeon_move_thing_between_levels_default(g, 0, 9, 3, 0, 4, 3));
    ASSERT_EQ(1, rqz_v1_runtime_f0195_group_add_all_active_groups(rt));
    stand(4, 4, 0);
    const std::vector<uint16_t> before = things_at(0, 4, 3);
    uint16_t taken = 0;
    EXPECT_EQ(0, rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, 2, &taken));
    EXPECT_EQ(0xFFFF, rt->party.leader_hand);
    EXPECT_EQ(before, things_at(0, 4, 3));
}

// The hand's torch put down in each kind of cell, and taken up again by
// the grab: it goes to the end of the cell's chain with the cell's bits,
// also on a square that held nothing.
TEST_F(RqzFloorGrabTest, PutsTheHandsObjectDownInTheCell) {
    const uint16_t torch = synth_.torch;
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, torch, 0, 3, 3));
    const uint16_t armour = things_at(0, 4, 3).at(0);
    const struct {
        const char *where;
        int x, y, facing, view_cell;
        int on_x, on_y, cell;
        std::vector<uint16_t> before;  // the square's chain before, the torch after it
    } cases[] = {
        {"in front, after the armour", 4, 4, 0, 3, 4, 3, 3, {armour}},
        {"on the party's own empty square", 2, 2, 1, 1, 2, 2, 2, {}},
        {"in the open door in front", 5, 6, 1, 2, 6, 6, 3, {things_at(0, 6, 6).at(0)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_EQ(c.before, things_at(0, c.on_x, c.on_y));
        stand(c.x, c.y, c.facing);
        // The id in the hand still carries the cell bits of its old place; putting it down
        // replaces them.
        rt->party.leader_hand = torch;
        uint16_t put = 0;
        ASSERT_EQ(1, rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(rt, c.view_cell, &put));
        // In the first case view cell 3 facing north is cell 3, so the torch's low 14 bits are
        // joined with 3 << 14 = 0xC000.
        EXPECT_EQ((uint16_t)((torch & 0x3FFF) | (c.cell << 14)), put);
        EXPECT_EQ(0xFFFF, rt->party.leader_hand);
        std::vector<uint16_t> after = c.before;
        after.push_back(put);
        EXPECT_EQ(after, things_at(0, c.on_x, c.on_y));
        uint16_t taken = 0;
        // Taking the torch back restores the square, which the comparison below confirms.
        ASSERT_EQ(1, rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, c.view_cell, &taken));
        EXPECT_EQ(put, taken);
        EXPECT_EQ(c.before, things_at(0, c.on_x, c.on_y));
    }
}

// Nowhere to put it, or nothing to put: refused with the hand and the
// squares as they were.
TEST_F(RqzFloorGrabTest, PuttingDownIsRefusedWithNothingChanged) {
    const uint16_t torch = synth_.torch;
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, torch, 0, 3, 3));
    const struct {
        const char *why;
        int x, y, facing, view_cell;
        uint16_t hand;
    } cases[] = {
        {"a wall in front", 1, 1, 0, 2, torch},
        {"a closed door in front", 5, 2, 1, 3, torch},
        {"the false wall in front", 7, 6, 2, 2, torch},
        {"no such view cell", 4, 4, 0, 4, torch},
        {"an empty hand", 4, 4, 0, 0, 0xFFFF},
        {"a hand of no object", 4, 4, 0, 0, synth_.melee_group},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        stand(c.x, c.y, c.facing);
        rt->party.leader_hand = c.hand;
        // This counter must stand still too, so a refusal cannot pass for a change to the dungeon.
        const uint32_t changes = rt->dungeon_changes;
        const std::vector<uint16_t> here = things_at(0, c.x, c.y);
        uint16_t put = 0;
        EXPECT_EQ(0, rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(rt, c.view_cell, &put));
        EXPECT_EQ(0xFFFF, put);
        EXPECT_EQ(c.hand, rt->party.leader_hand);
        EXPECT_EQ(here, things_at(0, c.x, c.y));
        EXPECT_EQ(changes, rt->dungeon_changes);
    }
    // A dead party puts nothing down.
    stand(4, 4, 0);
    rt->party.leader_hand = torch;
    // The champion still has health 50, so it is this flag alone that refuses.
    rt->party_dead = 1;
    uint16_t put = 0;
    EXPECT_EQ(0, rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(rt, 0, &put));
    EXPECT_EQ(torch, rt->party.leader_hand);
}

// Under a creature standing in the cell in front nothing is put down; into
// the open pit in front the torch falls on to the cellar below.
TEST_F(RqzFloorGrabTest, PuttingDownUnderACreatureOrIntoAPit) {
    const uint16_t torch = synth_.torch;
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, torch, 0, 3, 3));
    rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
    ASSERT_EQ(0, rqz_dungeon_move_thing_between_levels_default(synth_.melee_group, 0, 9, 3, 0, 4, 3));
    ASSERT_EQ(1, rqz_v1_runtime_f0195_group_add_all_active_groups(rt));
    stand(4, 4, 0);
    rt->party.leader_hand = torch;
    const std::vector<uint16_t> before = things_at(0, 4, 3);
    uint16_t put = 0;
    EXPECT_EQ(0, rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(rt, 2, &put));
    EXPECT_EQ(torch, rt->party.leader_hand);
    EXPECT_EQ(before, things_at(0, 4, 3));

    // (8, 6) is the hall's open pit; map 1's (1, 1) lies under it.
    stand(7, 6, 1);
    ASSERT_EQ(1, rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(rt, 2, &put));
    EXPECT_EQ(0xFFFF, rt->party.leader_hand);
    // Only the low ten bits, the index, are compared here, so a thing of another type with the
    // torch's index would fail as well. The search below uses 14 bits and leaves out the cell,
    // which may change in the fall.
    for (uint16_t t : things_at(0, 8, 6)) EXPECT_NE(torch & 0x3FF, t & 0x3FF) << "still on the pit";
    bool below = false;
    for (uint16_t t : things_at(1, 1, 1)) below = below || (t & 0x3FFF) == (torch & 0x3FFF);
    EXPECT_TRUE(below) << "fallen into the cellar";
}

TEST_F(RqzFloorGrabTest, DoorButton) {
    // (6, 4): a closed door with a button, east of (5, 4).
    stand(5, 4, 1);
    rt->game_tick = 40;
    ASSERT_EQ(1, rqz_v1_runtime_trigger_front_door_button_click_pc34(rt));
    const std::vector<Tk1V1Event> events = timeline(10);
    ASSERT_EQ(1u, events.size());
    // The low 24 bits of the time are the tick, here the one after 40; the map is in the byte
    // above.
    EXPECT_EQ(41u, events[0].map_time & 0xFFFFFF);
    EXPECT_EQ(6, events[0].x);
    EXPECT_EQ(4, events[0].y);
    EXPECT_EQ(2, events[0].effect);

    const uint32_t queued = rt->timeline.count;
    rt->party.leader_hand = (uint16_t)synth_.torch;
    EXPECT_EQ(0, rqz_v1_runtime_trigger_front_door_button_click_pc34(rt)) << "a full hand";
    rt->party.leader_hand = 0xFFFF;
    // Squares are stored column by column: with a height of 10, (6, 4) is byte 6 * 10 + 4 = 64 of
    // map 0.
    uint8_t *square = d->data + d->square_offset[0] + 6 * d->height[0] + 4;
    // The low three bits hold the door's state; the other bits are kept, so the square is still a
    // door.
    const uint8_t kept = *square;
    *square = (uint8_t)((kept & ~7) | 5);
    EXPECT_EQ(0, rqz_v1_runtime_trigger_front_door_button_click_pc34(rt)) << "a destroyed door";
    *square = kept;
    stand(5, 2, 1);
    EXPECT_EQ(0, rqz_v1_runtime_trigger_front_door_button_click_pc34(rt)) << "no button";
    stand(5, 4, 0);
    EXPECT_EQ(0, rqz_v1_runtime_trigger_front_door_button_click_pc34(rt)) << "no door ahead";
    // None of the refused clicks may have queued anything.
    EXPECT_EQ(queued, rt->timeline.count);
}

}  // namespace
