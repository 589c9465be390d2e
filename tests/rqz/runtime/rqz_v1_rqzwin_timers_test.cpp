// The timers of a resumed rqzwin game on the synthetic Atari ST edition's
// dungeon: the pool rows the tick applies in place of the ordinary ones,
// the replacement and heap rebuild, and the saved-state checks the own
// save's loader uses (active groups, projectile and explosion lists).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_rqzwin_timers.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_saved_lists.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/rules/tk1_creature_ai.h"

namespace {

using Synth = gktest::RqzSyntheticDungeon;

// The first creature type with (or without) the non-material flag.
int creature_type(bool non_material) {
    // There are 27 types, numbered from 0. The result is -1 when none matches, which the door test
    // rules out before it uses the value.
    for (int t = 0; t < 27; ++t) {
        const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(t);
        if (p && ((p->attributes & 0x40) != 0) == non_material) return t;
    }
    return -1;
}

// Boots the edition and switches the timer pool on by hand, without staging a save. The tests
// queue work with timer(), which keeps an event and its record in step, run ticks and look at the
// squares, the timeline and the pool.
class RqzwinTimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        synth_ = gktest::rqz_synthetic_dungeon();
        RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
        p.live = 1;
        // Opens the whole table, so that a test never runs short of records. The tick uses the
        // pool only while live is set; with live at 0 the ordinary dispatcher takes the event.
        p.capacity = p.end_count = RQZ_RQZWIN_TIMER_CAPACITY;
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // A timeline event and the pool record behind it; the record number.
    int timer(int type, int x, int y, int byte9, uint32_t tick = 0, int byte5 = 0, int byte8 = 0) {
        // The record below has to repeat the event's fields exactly, because the tick drops an
        // event whose record disagrees with it.
        const int slot =
            rqz_v1_runtime_add_timeline_event(rt, type, 0, tick, x, y, byte5, byte8, byte9);
        EXPECT_GE(slot, 0);
        RqzV1RqzwinTimer t{};
        t.time = tick;
        t.type = (uint8_t)type;
        t.byte5 = (uint8_t)byte5;
        t.x = (uint8_t)x;
        t.y = (uint8_t)y;
        t.byte8 = (uint8_t)byte8;
        t.byte9 = (uint8_t)byte9;
        // The slot passed here is the link from event to record. The result is the record number,
        // counted from 0 in a fresh pool.
        return rqz_v1_rqzwin_pool_add(&rt->rqzwin_timers, &t, slot);
    }
    // Returns a pointer into the live map, so a test can keep it and see what later ticks do to
    // the square.
    uint8_t *square(int x, int y) { return rqz_v1_runtime_square_byte_ptr(rt, 0, x, y, nullptr); }
    // The melee group moved onto a square, as a creature of `type`.
    void group_on(int x, int y, int type) {
        // The starting square (9, 3) is fixed, so this works once per boot; after the first move
        // the group is no longer there.
        ASSERT_EQ(0, rqz_dungeon_move_thing_between_levels_default(synth_.melee_group, 0, 9, 3, 0,
                                                                   x, y));
        uint8_t *g = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, synth_.melee_group, nullptr,
                                                     nullptr, nullptr);
        ASSERT_NE(nullptr, g);
        g[4] = (uint8_t)type;
    }
    // Copies the events in heap order: the first is the earliest, but the rest need not be sorted.
    std::vector<Tk1V1Event> events() const {
        std::vector<Tk1V1Event> out;
        for (uint32_t i = 0; i < rt->timeline.count; ++i)
            out.push_back(rt->timeline.events[rt->timeline.heap[i]]);
        return out;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    Synth synth_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    // Depends on holder_ being declared, and so initialised, first.
    RqzV1Runtime *rt = holder_.get();
};

TEST_F(RqzwinTimersTest, DoorTimerReopensOverAMaterialGroupAndClosesOverAGhost) {
    const int material = creature_type(false), ghost = creature_type(true);
    ASSERT_GE(material, 0);
    ASSERT_GE(ghost, 0);
    // The open door at (6, 6) closes over a solid creature: it stays open
    // and re-arms once as an opening step, which then does nothing.
    group_on(6, 6, material);
    ASSERT_EQ(0, *square(6, 6) & 7);
    ASSERT_EQ(0, timer(1, 6, 6, 1));
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(0, *square(6, 6) & 7);
    std::vector<Tk1V1Event> ev = events();
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(1, ev[0].type);
    EXPECT_EQ(0, ev[0].effect);
    // The closing timer was due at tick 0 and the opening step was set one tick later.
    EXPECT_EQ(1u, ev[0].map_time);
    EXPECT_EQ(0, rt->dispatch[0].type) << "the pool took the event";
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(0, *square(6, 6) & 7);
    EXPECT_EQ(0u, rt->timeline.count);

    // A non-material creature does not hold it: one step a tick to closed.
    uint8_t *g = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, synth_.melee_group, nullptr,
                                                 nullptr, nullptr);
    g[4] = (uint8_t)ghost;
    // The group still stands in the doorway; only its type has changed, so any difference in the
    // outcome comes from that.
    timer(1, 6, 6, 1, rt->game_tick);
    for (int state = 1; state <= 4; ++state) {
        rqz_v1_runtime_tick_v1(rt);
        // The state runs from 0, open, to 4, closed. Each step sets the timer again for the next
        // tick, and the step that reaches 4 leaves nothing queued.
        EXPECT_EQ(state, *square(6, 6) & 7);
    }
    EXPECT_EQ(0u, rt->timeline.count);
}

TEST_F(RqzwinTimersTest, UnmatchedOrBrokenPoolLinksDropTheEvent) {
    // The pool record says "open" while the event says "close".
    const int slot = rqz_v1_runtime_add_timeline_event(rt, 1, 0, 0, 6, 2, 0, 0, 0);
    RqzV1RqzwinTimer t{};
    t.type = 1;
    t.x = 6;
    t.y = 2;
    t.byte9 = 1;
    ASSERT_EQ(0, rqz_v1_rqzwin_pool_add(&rt->rqzwin_timers, &t, slot));
    const uint8_t before = *square(6, 2);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(before, *square(6, 2));
    EXPECT_EQ(0u, rt->timeline.count);

    // Without a live pool the ordinary dispatcher opens it one step.
    rt->rqzwin_timers.live = 0;
    rqz_v1_runtime_add_timeline_event(rt, 1, 0, rt->game_tick, 6, 2, 0, 0, 0);
    rqz_v1_runtime_tick_v1(rt);
    // The door starts closed, at 4, so one opening step leaves it at 3.
    EXPECT_EQ(3, *square(6, 2) & 7);
}

// Queues eight timers for the same tick, so a single call runs all the champion and magic rows.
// The starting values are chosen so that a row which does nothing can be told from one that does.
TEST_F(RqzwinTimersTest, ChampionAndMagicRows) {
    rt->party_active = 1;
    rt->party.champion_count = rt->champion_count = 1;
    RqzV1Champion &c = rt->party.champions[0];
    c.health = 50;
    c.max_health = 60;
    c.hide_damage_event = 7;
    c.action_event = 3;
    c.action_index = 12;
    // Two bits are set so that the check can show 0x08 being cleared while 0x01 is left alone.
    c.status = 0x08 | 0x01;
    c.carried_4058 = 99;
    c.shield = 40;
    rt->magic = RqzV1MagicCounters{};
    rt->magic.type74 = 100;
    rt->magic.type78 = 10;
    rt->magic.type71 = 2;
    rt->magic.type73 = 0;
    timer(11, 0, 0, 0, 0, 0);
    timer(12, 0, 0, 0, 0, 0);
    timer(72, 30, 0, 0, 0, 0);     // shield 40 - 30
    timer(74, 30, 0, 0);           // 100 - 30
    timer(78, 20, 0, 0);           // more than the counter: kept
    timer(71, 0, 0, 0);            // 2 - 1
    timer(73, 0, 0, 0);            // already 0
    // The x and y bytes together form one signed 16-bit amount with x as the low byte: 30 and 0
    // make 30, while 0xFF and 0xFF make -1.
    timer(74, 0xFF, 0xFF, 0);      // a negative amount: kept
    rqz_v1_runtime_tick_v1(rt);
    // For both event links -1 means that no event is pending; they started at 7 and 3.
    EXPECT_EQ(-1, c.hide_damage_event);
    EXPECT_EQ(-1, c.action_event);
    EXPECT_EQ(255, c.action_index);
    EXPECT_EQ(0x01, c.status);
    EXPECT_EQ(0, c.carried_4058);
    EXPECT_EQ(10, c.shield);
    // The first type 74 timer took 30 from 100. Had the negative amount been applied too, the
    // result would be 71.
    EXPECT_EQ(70, rt->magic.type74);
    EXPECT_EQ(10, rt->magic.type78);
    EXPECT_EQ(1, rt->magic.type71);
    EXPECT_EQ(0, rt->magic.type73);
    // The ordinary dispatcher ends the effect outright.
    rt->rqzwin_timers.live = 0;
    rqz_v1_runtime_add_timeline_event(rt, 71, 0, rt->game_tick, 0, 0, 0, 0, 0);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(0, rt->magic.type71);
}

// Checks that rows which queue themselves again put the new event and its pool record in place
// together, on map 0 and on map 1, and then how a pit reacts to its timer.
TEST_F(RqzwinTimersTest, RecurringTimerAndPitRowsRearmThroughThePool) {
    ASSERT_EQ(0, timer(53, 0, 0, 0));
    rqz_v1_runtime_tick_v1(rt);
    std::vector<Tk1V1Event> ev = events();
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(53, ev[0].type);
    // The timer ran at tick 0 and comes back 300 ticks later.
    EXPECT_EQ(300u, ev[0].map_time);
    // The heap was rebuilt around the replacement: one record, mapped.
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    EXPECT_EQ(1u, p.heap_count);
    EXPECT_EQ(0, p.slot_map[rt->timeline.heap[0]]);
    EXPECT_EQ(300u, p.records[p.heap[0]].time);

    // On map 1 the record keeps the whole event word, map on top, and its
    // rebuilt link still finds the event.
    const uint32_t now = rt->game_tick;
    const int slot = rqz_v1_runtime_add_timeline_event(rt, 53, 1, now, 0, 0, 0, 0, 0);
    RqzV1RqzwinTimer t{};
    // The top byte of the time word is the map number. The record has to carry it as well, or it
    // would not match the event's map_time.
    t.time = (1u << 24) | now;
    t.type = 53;
    ASSERT_GE(rqz_v1_rqzwin_pool_add(&rt->rqzwin_timers, &t, slot), 0);
    rqz_v1_runtime_tick_v1(rt);
    bool found = false;
    for (uint32_t i = 0; i < rt->timeline.count; ++i) {
        const int s = rt->timeline.heap[i];
        const Tk1V1Event &e = rt->timeline.events[s];
        // The timeline also holds the map 0 timer waiting for tick 300, so the new map 1 event is
        // picked out by its whole time word.
        if (e.map_time != ((1u << 24) | (now + 300))) continue;
        found = true;
        // 0xFFFF marks a slot with no record behind it. It is ruled out first because the next
        // line uses the value as an index.
        ASSERT_NE(0xFFFF, p.slot_map[s]);
        EXPECT_EQ(e.map_time, p.records[p.heap[p.slot_map[s]]].time);
    }
    EXPECT_TRUE(found);

    // A pit without things flips its open bit, but not under the party.
    uint8_t *pit = square(8, 7);
    timer(9, 8, 7, 2, rt->game_tick);
    rqz_v1_runtime_tick_v1(rt);
    // Bit 8 is the pit's open bit, and this first timer has set it.
    EXPECT_EQ(8, *pit & 8);
    rt->party_x = 8;
    rt->party_y = 7;
    // Repeats the same flip with the party standing on the square. Without the exception for the
    // party the bit would go back to 0.
    timer(9, 8, 7, 2, rt->game_tick);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(8, *pit & 8);
}

// The saved timer retries over a non-material creature and closes over a
// solid one, the other way round from the timeline's own false-wall event.
TEST_F(RqzwinTimersTest, FalseWallTimerRetriesOverNonMaterialCreatures) {
    // The flag cleared tells both results at once: a closed wall leaves no event, while a refused
    // one keeps its bit and has one retry queued.
    struct Case {
        bool ghost;
        bool cleared;
    } cases[] = {{false, true}, {true, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.ghost);
        // Each case needs a fresh boot, because group_on() can move the group only from its first
        // square. The last runtime is cleaned up by gtest's own TearDown call.
        TearDown();
        SetUp();
        uint8_t *wall = square(7, 7);
        *wall |= 4;
        group_on(7, 7, creature_type(k.ghost));
        timer(7, 7, 7, 1);
        rqz_v1_runtime_tick_v1(rt);
        // Bit 4 is the wall's open bit, set by hand above so that there is something for the timer
        // to close.
        EXPECT_EQ(k.cleared ? 0 : 4, *wall & 4);
        EXPECT_EQ(k.cleared ? 0u : 1u, rt->timeline.count);
    }
}

TEST_F(RqzwinTimersTest, ReplacementAndRebuildRefuseInconsistentPools) {
    // Three timers of different types due at the same tick, so the rebuild can order them by type
    // alone. Their record numbers follow the order in which they were added.
    const int a = timer(5, 1, 1, 0, 3), b = timer(101, 1, 1, 0, 3, 9), c = timer(20, 1, 1, 0, 3);
    ASSERT_EQ(0, a);
    ASSERT_EQ(1, b);
    ASSERT_EQ(2, c);
    // Being static keeps the copy of the whole pool off the stack.
    static RqzV1RqzwinTimerPool before;
    before = rt->rqzwin_timers;
    // A slot already mapped, a heap position that does not hold the
    // record, a typeless record: nothing changes.
    RqzV1RqzwinTimer fresh = rt->rqzwin_timers.records[0];
    // The arguments after the runtime are the record, its heap position, the new contents and the
    // timeline slot. This call names a slot that already has a record; the next two use 300, a
    // slot none of the three events takes, and fail on the position and on the type.
    EXPECT_EQ(0, rqz_v1_runtime_replace_dispatched_rqzwin_timer(rt, 0, 0, &fresh,
                                                                rt->timeline.heap[0]));
    EXPECT_EQ(0, rqz_v1_runtime_replace_dispatched_rqzwin_timer(rt, 1, 0, &fresh, 300));
    fresh.type = 0;
    EXPECT_EQ(0, rqz_v1_runtime_replace_dispatched_rqzwin_timer(rt, 0, 0, &fresh, 300));
    EXPECT_EQ(0, std::memcmp(&before, &rt->rqzwin_timers, sizeof before));

    // Same time: 101 first, then the higher type.
    ASSERT_EQ(1, rqz_v1_runtime_reheapify_live_rqzwin_timer_queue(rt));
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    // The types come out as 101, 20, 5, which are the records 1, 2, 0.
    EXPECT_EQ(1, p.heap[0]);
    EXPECT_EQ(2, p.heap[1]);
    EXPECT_EQ(0, p.heap[2]);
    for (uint32_t i = 0; i < rt->timeline.count; ++i) {
        const int slot = rt->timeline.heap[i];
        // The rebuild moves heap positions, so the slot map has to move with them. The three types
        // differ, so comparing types is enough to show that each event still finds its own record.
        EXPECT_EQ(rt->timeline.events[slot].type, p.records[p.heap[p.slot_map[slot]]].type);
    }
    // An event the pool does not know makes the rebuild refuse.
    rqz_v1_runtime_add_timeline_event(rt, 20, 0, 9, 1, 1, 0, 0, 0);
    before = rt->rqzwin_timers;
    EXPECT_EQ(0, rqz_v1_runtime_reheapify_live_rqzwin_timer_queue(rt));
    // The refusal must come before the first write, or the pool would be left half rebuilt.
    EXPECT_EQ(0, std::memcmp(&before, &rt->rqzwin_timers, sizeof before));
}

TEST_F(RqzwinTimersTest, GroupMoveOntoThePartyWaitsFiveTicks) {
    rt->party_x = 9;
    rt->party_y = 3;
    rt->party_map = 0;
    // The group's thing reference is split over two bytes, the high one in byte5 and the low one
    // in byte8: 0x1003 would travel as 0x10 and 0x03.
    const int n = timer(60, 9, 3, synth_.melee_group >> 8, 0, 0, synth_.melee_group & 0xFF);
    ASSERT_EQ(0, n);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(15u, rt->dispatch[0].category);
    EXPECT_EQ(0u, rt->dispatch[0].type);
    std::vector<Tk1V1Event> ev = events();
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(60, ev[0].type);
    // The move was due at tick 0 and was held back by the party, so it comes up again at 0 + 5.
    EXPECT_EQ(5u, ev[0].map_time);
}

// ---- Saved state ----

std::vector<uint8_t> image_with(size_t size, int count) {
    // The image starts out zeroed, so every group entry is unused until put_entry() fills it. The
    // count is written only when the image is long enough to reach the table.
    std::vector<uint8_t> image(size, 0);
    if (size >= (size_t)RQZ_SAVE_IMAGE_GROUPS_AT)
        gk_put_le16(image.data() + RQZ_SAVE_IMAGE_GROUP_COUNT_AT, (uint16_t)count);
    return image;
}

void put_entry(std::vector<uint8_t> &image, size_t entry, int index, uint32_t thing, int map,
               int x, int y) {
    // Writes the part that all layouts share: five little-endian 32-bit words for in use, thing,
    // map, x and y, followed by one byte. The entry size only sets how far apart the entries lie.
    uint8_t *e = image.data() + RQZ_SAVE_IMAGE_GROUPS_AT + entry * (size_t)index;
    gk_put_le32(e, 1);
    gk_put_le32(e + 4, thing);
    gk_put_le32(e + 8, (uint32_t)map);
    gk_put_le32(e + 12, (uint32_t)x);
    gk_put_le32(e + 16, (uint32_t)y);
    e[20] = 0x5A;
}

TEST(RqzSavedGroups, ActiveGroupTableFromTheSaveImage) {
    std::unique_ptr<RqzV1Runtime> holder(new RqzV1Runtime());
    RqzV1Runtime *rt = holder.get();
    rqz_v1_runtime_init(rt, "");
    // Leaves stale groups behind on purpose, to show that applying an image clears the table
    // first.
    rt->active_group_count = 3;
    rt->active_groups[5].in_use = 1;

    // An image too short to hold a group table is not an error: the call succeeds and leaves no
    // active groups.
    std::vector<uint8_t> small = image_with(100431, 0);
    RqzV1SaveImage img{small.data(), small.size(), 7};
    EXPECT_EQ(0, rqz_v1_runtime_apply_active_group_state_from_save_image(rt, &img));
    EXPECT_EQ(0, rt->active_group_count);
    EXPECT_EQ(0, rt->active_groups[5].in_use);

    struct Case {
        // Each accepted size is 100,432 bytes plus 110 entries, for example 100,432 + 110 * 24 =
        // 103,072. Size and version have to agree, so 103,072 with version 8 is refused.
        size_t size;
        uint32_t version;
        size_t entry;
        int count;
        uint32_t thing;
        int x;
        int expect;
    } cases[] = {
        {103072, 7, 24, 2, 0x1003, 4, 0},  {105712, 8, 48, 2, 0x1003, 4, 0},
        {106152, 9, 52, 2, 0x1003, 4, 0},  {107032, 3, 60, 2, 0x1003, 4, 0},
        {103072, 7, 24, 111, 0x1003, 4, -1}, {103072, 7, 24, 3, 0x1003, 4, -1},
        {103072, 7, 24, 2, 0x0C03, 4, -1},  {103072, 7, 24, 2, 0x1003, -1, -1},
        {103072, 8, 24, 2, 0x1003, 4, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.size << " v" << k.version << " count " << k.count);
        // Among the refused cases, a count of 111 is more than the 110 entries, and a count of 3
        // disagrees with the two entries written below.
        std::vector<uint8_t> image = image_with(k.size, k.count);
        put_entry(image, k.entry, 0, 0x1001, 0, 2, 3);
        // Entry 7 is used and not entry 1, since a group must keep its index even when entries
        // before it are empty. The thing 0x0C03 fails here because its type bits give 3, where a
        // group has 4.
        put_entry(image, k.entry, 7, k.thing, 1, k.x, 5);
        if (k.entry == 60) {
            uint8_t *e = image.data() + RQZ_SAVE_IMAGE_GROUPS_AT;
            // In the 60-byte layout byte 20 holds the cells, and the targets are stored at 44 and
            // 48, so both entries in use get values there.
            e[20] = 0x24;
            gk_put_le32(e + 44, 6);
            gk_put_le32(e + 48, 7);
            gk_put_le32(e + 44 + 60 * 7, 1);
            gk_put_le32(e + 48 + 60 * 7, 1);
        }
        RqzV1SaveImage in{image.data(), image.size(), k.version};
        EXPECT_EQ(k.expect, rqz_v1_runtime_apply_active_group_state_from_save_image(rt, &in));
        if (k.expect < 0) {
            // Entry 0 is good in every case, so an empty table shows that a refusal keeps nothing
            // of what was read before the fault was found.
            EXPECT_EQ(0, rt->active_group_count);
            EXPECT_EQ(0, rt->active_groups[0].in_use);
            continue;
        }
        EXPECT_EQ(2, rt->active_group_count);
        const RqzV1ActiveGroup &g = rt->active_groups[7];
        EXPECT_EQ(0x1003, g.thing);
        EXPECT_EQ(1, g.map);
        EXPECT_EQ(4, g.x);
        EXPECT_EQ(5, g.y);
        if (k.entry == 60) {
            EXPECT_EQ(0x24, rt->active_groups[0].cells);
            EXPECT_EQ(6, rt->active_groups[0].target_x);
        } else {
            // The shorter layouts store no target, so the group's own square is used for it.
            EXPECT_EQ(4, g.target_x);
            EXPECT_EQ(5, g.refreshed_y);
            EXPECT_EQ(0x5A, g.spare);
        }
    }
}

TEST(RqzSavedLists, ProjectileAndExplosionListChecks) {
    // Static variables can be used in a lambda without being captured, and only lambdas without
    // captures convert to the plain function pointers in the table below.
    static Tk1ProjectileList p;
    static Tk1ExplosionList e;
    // Builds the smallest valid pair of lists: one live entry each, with a count of 1 and a slot
    // field equal to its index. The cell 3 and the type 255 are the highest values accepted, as 4
    // and 256 are refused below.
    auto reset = [] {
        p = Tk1ProjectileList{};
        e = Tk1ExplosionList{};
        p.count = 1;
        p.slots[4].live = 1;
        p.slots[4].slot = 4;
        p.slots[4].cell = 3;
        p.slots[4].direction = 2;
        e.count = 1;
        e.slots[31].live = 1;
        e.slots[31].slot = 31;
        e.slots[31].type = 255;
    };
    reset();
    EXPECT_EQ(1, rqz_v1_runtime_validate_projectile_list(&p));
    EXPECT_EQ(1, rqz_v1_runtime_validate_explosion_list(&e));
    // Each entry breaks one rule in one list, so a case that passes points straight at the check
    // that is missing.
    void (*breaks[])() = {
        [] { p.count = 2; },           [] { p.slots[4].slot = 5; },
        [] { p.slots[4].cell = 4; },   [] { p.slots[4].direction = -1; },
        [] { p.slots[4].map = -1; },   [] { p.count = 61; },
        [] { e.count = 0; },           [] { e.slots[31].type = 256; },
        [] { e.slots[31].slot = 0; },  [] { e.slots[31].map = -2; },
    };
    for (size_t i = 0; i < sizeof breaks / sizeof *breaks; ++i) {
        SCOPED_TRACE(i);
        reset();
        breaks[i]();
        // The lists are valid together only if both calls return 1, so damage to either one brings
        // the result to 0.
        EXPECT_EQ(0, rqz_v1_runtime_validate_projectile_list(&p) &&
                         rqz_v1_runtime_validate_explosion_list(&e));
    }
    // A null list counts as invalid and is not read.
    EXPECT_EQ(0, rqz_v1_runtime_validate_projectile_list(nullptr));
}

}  // namespace
