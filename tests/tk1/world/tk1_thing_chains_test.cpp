// Thing chains as the world core rewrites them: list indexes, next values in
// both records, unlinking, the rotation of a wall side's sensors, once-only
// sensors and the champions' action receipts on the timeline.
#include "tk1/world/tk1_thing_chains.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_world.h"

namespace {

using gktest::StandardDungeon;

// The things of a square in list order, read through the unpacked records
// and, separately, through the stored ones; the two must always agree.
std::vector<uint16_t> square_list(const Tk1World &w, int map, int x, int y, bool stored) {
    std::vector<uint16_t> out;
    uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, map,
                                                          x, y);
    // List heads and next values share one space: 0xFFFE ends a list and 0xFFFF stands for no
    // thing, so both stop the walk. The limit of 70 keeps a list that was wrongly linked into a
    // ring from hanging the test; the comparison with the expected things then fails instead.
    while (t <= 0xFFFD && out.size() < 70) {
        out.push_back(t);
        // Both readings start from the same head, so a difference between them can come only from
        // the next values. An edit that updates one record and forgets the other shows up here.
        t = stored ? F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, t)
                   : orch_next_thing_compat(w.dungeon_things, t);
    }
    return out;
}

TEST(ThingChains, ListIndexCountsTheSquaresWithListsBeforeIt) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    const Tk1DungeonHeader *h = &tw.d.h;
    // Every square with a list gets the index the dungeon's own per-column
    // table gives it.
    int listed = 0;
    // The index runs on from map to map, so every square of every map is compared, not just those
    // of the first.
    for (int map = 0; map < h->map_count; ++map)
        for (int x = 0; x < h->maps[map].width; ++x)
            for (int y = 0; y < h->maps[map].height; ++y) {
                uint8_t byte = 0;
                ASSERT_EQ(orch_read_square_byte_compat(h, map, x, y, &byte), 1);
                if (!(byte & TK1_SQUARE_THING_BIT)) continue;
                ++listed;
                EXPECT_EQ(orch_square_first_thing_list_index_compat(h, map, x, y),
                          F0510_DUNGEON_GetSquareFirstThingIndex_Compat(h, map, x, y))
                    << map << " " << x << " " << y;
            }
    // Six squares of the fixture hold things. The count also proves that the loop above did
    // compare something and did not skip every square.
    EXPECT_EQ(listed, 6);
    // A square without a list shares the index of the next square with one:
    // the start square (1,1) comes just before the sensor square (2,1).
    EXPECT_EQ(orch_square_first_thing_list_index_compat(h, 0, StandardDungeon::kStartX,
                                                        StandardDungeon::kStartY),
              orch_square_first_thing_list_index_compat(h, 0, StandardDungeon::kSensorX,
                                                        StandardDungeon::kSensorY));
    struct Bad {
        int map, x, y;
    };
    // A map number past the end or below zero, and a column or row outside its map, give -1 as the
    // index, which can't be mistaken for list 0.
    for (const Bad &b : {Bad{2, 0, 0}, Bad{-1, 0, 0}, Bad{0, 6, 0}, Bad{0, 0, 5}, Bad{1, -1, 0}}) {
        EXPECT_EQ(orch_square_first_thing_list_index_compat(h, b.map, b.x, b.y), -1);
        // Starting from 0x55 shows that a refused read writes 0 to the output and does not leave
        // the caller's old value there.
        uint8_t byte = 0x55;
        EXPECT_EQ(orch_read_square_byte_compat(h, b.map, b.x, b.y, &byte), 0);
        EXPECT_EQ(byte, 0);
        EXPECT_EQ(orch_read_square_byte_compat(h, b.map, b.x, b.y, nullptr), 0);
    }
    // The output pointer may be null, which turns the read into a plain test of whether the square
    // exists.
    EXPECT_EQ(orch_read_square_byte_compat(h, 1, 5, 4, nullptr), 1);

    // Every earlier map must have its squares.
    uint8_t *map0 = tw.d.h.map_squares[0].bytes;
    // The index on map 1 includes the lists counted on map 0, so it can't be worked out once the
    // squares of map 0 are gone, even though map 1 itself is complete.
    tw.d.h.map_squares[0].bytes = nullptr;
    EXPECT_EQ(orch_square_first_thing_list_index_compat(h, 1, 2, 2), -1);
    // The pointer goes back before the fixture is torn down, so the dungeon ends with the same
    // buffers it was loaded with.
    tw.d.h.map_squares[0].bytes = map0;
}

TEST(ThingChains, NextValuesInTheUnpackedAndTheStoredRecord) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1DungeonThings *t = &tw.d.t;
    const uint16_t junk = tw.s.free_junk[0];  // free: next 0xFFFF in both

    // Changing a next value by hand takes two steps: this call alters the unpacked record alone,
    // and orch_write_raw_next_compat then copies the value to the stored one. Between the two
    // calls the records disagree, which the next checks show.
    orch_set_thing_next_compat(t, junk, 0x1234);
    EXPECT_EQ(orch_next_thing_compat(t, junk), 0x1234);
    EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(t, junk), 0xFFFF);  // stored one untouched
    orch_write_raw_next_compat(t, junk);
    EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(t, junk), 0x1234);

    // This form does both steps at once and reports success. The thing is named with cell 3 in its
    // top two bits, yet the record found is the same one as before.
    EXPECT_EQ(orch_set_next_thing_compat(t, junk | 0xC000, 0x0C01), 1);  // cell bits ignored
    EXPECT_EQ(orch_next_thing_compat(t, junk), 0x0C01);
    EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(t, junk), 0x0C01);

    // Indexes start at 0, so the one equal to the count is the first without a record.
    const uint16_t beyond = tk1_thing_make(TK1_THING_JUNK, t->junk_count);
    for (uint16_t bad : {uint16_t{0xFFFE}, uint16_t{0xFFFF}, beyond,
                         tk1_thing_make(11, 0), tk1_thing_make(13, 0)}) {
        EXPECT_EQ(orch_next_thing_compat(t, bad), 0xFFFF) << bad;
        EXPECT_EQ(orch_set_next_thing_compat(t, bad, 0), 0) << bad;
    }

    // Types 11-13 have no records; even a stray stored array is never written.
    uint8_t stray[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Type 12 gets an array and a count of 2, so index 1 would pass a check of bounds alone. The
    // refusal has to come from the type.
    t->raw[12] = stray;
    t->thing_counts[12] = 2;
    EXPECT_EQ(orch_set_next_thing_compat(t, tk1_thing_make(12, 1), 0), 0);
    orch_write_raw_next_compat(t, tk1_thing_make(12, 0));
    // The array lives on this function's stack and must be detached before the fixture is torn
    // down.
    t->raw[12] = nullptr;
    t->thing_counts[12] = 0;
    EXPECT_EQ(stray[0], 1);
    EXPECT_EQ(stray[4], 5);
}

// A square of three things (cell 2) on a wall, for unlinking.
struct UnlinkScene {
    gktest::StandardDungeon base = gktest::make_standard_dungeon();
    uint16_t a = 0, b = 0, c = 0;
    static constexpr int kX = 5, kY = 1;
    UnlinkScene() {
        // The value that place returns carries the cell in its top two bits, here 2 << 14 =
        // 0x8000, and that is the form the square's list holds. Each new thing goes to the end, so
        // the list reads a, b, c.
        a = base.builder.place(base.builder.add_junk({.type = 1}), 0, kX, kY, 2);
        b = base.builder.place(base.builder.add_junk({.type = 2}), 0, kX, kY, 2);
        c = base.builder.place(base.builder.add_junk({.type = 3}), 0, kX, kY, 2);
    }
};

// Runs the same removals twice, once with the column table and once without it, and expects equal
// results. The middle thing goes first, then the head, because the first changes a next value and
// the second the square's own entry.
TEST(ThingChains, UnlinkingIgnoresCellBitsWithAndWithoutTheColumnTable) {
    for (bool columns : {true, false}) {
        UnlinkScene s;
        gktest::TestWorld tw(s.base.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        uint16_t *saved = tw.d.h.column_table;
        if (!columns) tw.d.h.column_table = nullptr;  // the walking form
        // Without its cell bits the value differs from the one in the list, so a search that
        // compared whole values would not find it.
        const uint16_t plain_b = s.b & 0x3FFF;

        EXPECT_EQ(orch_unlink_thing_from_square_compat(&w, 0, s.kX, s.kY, plain_b), 1) << columns;
        // The table is put back for the readings and taken away again before the next removal, so
        // that in both rounds only the unlinking has to do without it.
        if (!columns) tw.d.h.column_table = saved;
        EXPECT_EQ(square_list(w, 0, s.kX, s.kY, false), (std::vector<uint16_t>{s.a, s.c}));
        EXPECT_EQ(square_list(w, 0, s.kX, s.kY, true), (std::vector<uint16_t>{s.a, s.c}));
        // A removed thing ends with the end-of-list mark 0xFFFE and not with 0xFFFF, which would
        // mark its record as free.
        EXPECT_EQ(orch_next_thing_compat(w.dungeon_things, s.b), 0xFFFE);
        if (!columns) tw.d.h.column_table = nullptr;

        // The head goes: the square's entry takes its successor.
        EXPECT_EQ(orch_unlink_thing_from_square_compat(&w, 0, s.kX, s.kY, s.a), 1) << columns;
        // Not on the square (any more), or on a square without a list.
        EXPECT_EQ(orch_unlink_thing_from_square_compat(&w, 0, s.kX, s.kY, s.b), 0) << columns;
        // The start square has no list, and the index worked out for it belongs to the next square
        // that has one. The thing bit must therefore be checked first, or a neighbour's list would
        // be searched.
        EXPECT_EQ(orch_unlink_thing_from_square_compat(&w, 0, StandardDungeon::kStartX,
                                                       StandardDungeon::kStartY, s.c),
                  0)
            << columns;
        EXPECT_EQ(orch_unlink_thing_from_square_compat(&w, 0, s.kX, s.kY, 0xFFFE), 0) << columns;
        tw.d.h.column_table = saved;
        EXPECT_EQ(square_list(w, 0, s.kX, s.kY, false), (std::vector<uint16_t>{s.c}));
        // The neighbouring squares' lists are untouched.
        EXPECT_EQ(square_list(w, 0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y, true),
                  (std::vector<uint16_t>{tw.s.group0}));
    }
}

// Wall squares of sensors (cell = wall side) and other things, in list order.
struct RotationScene {
    gktest::StandardDungeon base = gktest::make_standard_dungeon();
    // Kept in the order of placing, which is also the list order, so a case can name things by
    // their position.
    std::vector<uint16_t> placed;
    uint16_t put_sensor(int x, int y, int side) {
        placed.push_back(base.builder.place(base.builder.add_sensor({.type = 4}), 0, x, y, side));
        return placed.back();
    }
    uint16_t put_text(int x, int y, int side) {
        placed.push_back(base.builder.place(base.builder.add_text("X"), 0, x, y, side));
        return placed.back();
    }
};

// Each case builds a wall square from its layout string, rotates once, and compares both records
// of the list with the expected order.
TEST(SensorRotation, TheFirstSensorOfTheRunMovesBehindTheLast) {
    struct Case {
        const char *what;
        const char *layout;  // s sensor on side 1, o sensor on side 2, t text on side 1
        int side, mode, expected;
        std::vector<int> order;  // positions of the placed things afterwards
    };
    // The run begins at the first sensor that matches the side, where -1 matches any side, and its
    // first sensor goes behind its last. For "sos" on side 1, sensor 0 passes the one on side 2
    // and lands behind sensor 2, giving 1, 2, 0. For "sts" the text cuts the run down to sensor 0
    // alone, so nothing moves and the result is 0.
    const Case cases[] = {
        {"A, B, C", "sss", 1, 1, 1, {1, 2, 0}},
        {"mode 2 acts alike", "sss", 1, 2, 1, {1, 2, 0}},
        {"any side", "sos", -1, 1, 1, {1, 2, 0}},
        {"another side is passed over", "sos", 1, 1, 1, {1, 2, 0}},
        {"a single sensor", "s", 1, 1, 0, {0}},
        {"a text ends the run", "sts", 1, 1, 0, {0, 1, 2}},
        {"things before the run stay", "tss", 1, 1, 1, {0, 2, 1}},
        {"no sensor on the side", "ss", 3, 1, 0, {0, 1}},
        {"mode 0 does nothing", "sss", 1, 0, 0, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        RotationScene s;
        const int x = 5, y = 2;
        for (const char *k = c.layout; *k; ++k) {
            if (*k == 't')
                s.put_text(x, y, 1);
            else
                s.put_sensor(x, y, *k == 's' ? 1 : 2);
        }
        gktest::TestWorld tw(s.base.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        EXPECT_EQ(F0271_SENSOR_ProcessRotation_Compat(&w, 0, x, y, c.side, c.mode), c.expected)
            << c.what;
        // Positions become thing values only now, since the values are not known until the builder
        // has placed the things.
        std::vector<uint16_t> expected;
        for (int i : c.order) expected.push_back(s.placed[(size_t)i]);
        EXPECT_EQ(square_list(w, 0, x, y, false), expected) << c.what;
        EXPECT_EQ(square_list(w, 0, x, y, true), expected) << c.what;
    }
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    // No list, no square, no world.
    EXPECT_EQ(F0271_SENSOR_ProcessRotation_Compat(&tw.w(), 0, 1, 1, -1, 1), 0);
    EXPECT_EQ(F0271_SENSOR_ProcessRotation_Compat(&tw.w(), 0, 9, 1, -1, 1), 0);
    EXPECT_EQ(F0271_SENSOR_ProcessRotation_Compat(nullptr, 0, 2, 1, -1, 1), 0);
}

TEST(SensorRotation, OnceOnlySensorsBecomeInactiveInBothRecords) {
    gktest::StandardDungeon base = gktest::make_standard_dungeon();
    // Data 1 sets the stored type byte's top bit, which must survive.
    const uint16_t once = base.builder.add_sensor({.type = 3, .data = 1, .once_only = true});
    // Differs from the first sensor only in lacking the once-only flag, so that flag alone decides
    // the outcome.
    const uint16_t again = base.builder.add_sensor({.type = 3, .data = 1});
    gktest::TestWorld tw(base.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int i_once = tk1_thing_index(once), i_again = tk1_thing_index(again);
    const uint8_t *raw = tw.d.t.raw[TK1_THING_SENSOR];

    EXPECT_EQ(F0272_SENSOR_DisableOnceOnly_Compat(&w, i_once), 1);
    EXPECT_EQ(tw.d.t.sensors[i_once].sensor_type, 0);
    // Stored sensors take 8 bytes each, and byte 2 holds the type in its low seven bits with the
    // lowest data bit above it. Type 3 with data 1 is 0x83; clearing the type leaves 0x80.
    EXPECT_EQ(raw[8 * i_once + 2], 0x80);
    EXPECT_EQ(F0272_SENSOR_DisableOnceOnly_Compat(&w, i_again), 0);
    EXPECT_EQ(tw.d.t.sensors[i_again].sensor_type, 3);
    EXPECT_EQ(raw[8 * i_again + 2], 0x83);
    EXPECT_EQ(F0272_SENSOR_DisableOnceOnly_Compat(&w, tw.d.t.sensor_count), 0);
    EXPECT_EQ(F0272_SENSOR_DisableOnceOnly_Compat(&w, -1), 0);
}

// Kind 22 with 11 in both w6 and w8 is what makes an event an action receipt. The champion is in
// w10, and w7 is 0 until a pending throw marks it with 2.
Tk1TimelineEvent action_receipt(uint32_t at, int champion, int32_t mark = 0) {
    Tk1TimelineEvent e{};
    e.kind = 22;
    e.fire_tick = at;
    e.w6 = 11;
    e.w7 = mark;
    e.w8 = 11;
    e.w10 = champion;
    return e;
}

std::vector<Tk1TimelineEvent> receipts_of(const Tk1World &w, int champion) {
    std::vector<Tk1TimelineEvent> out;
    for (uint32_t i = 0; i < w.timeline.count; ++i) {
        const Tk1TimelineEvent &e = w.timeline.events[i];
        // The mark in w7 is not tested, so marked and unmarked receipts are both returned and
        // callers can count either.
        if (e.kind == 22 && e.w6 == 11 && e.w8 == 11 && e.w10 == champion) out.push_back(e);
    }
    return out;
}

struct ReceiptWorld {
    gktest::TestWorld tw;
    // Champions fill the party from index 0, so an index equal to the count is the first one
    // outside the party.
    ReceiptWorld(int champions, uint32_t tick) {
        tw.w().party.champion_count = champions;
        for (int i = 0; i < champions; ++i) tw.w().party.champions[i].present = 1;
        tw.w().tick = tick;
    }
    void queue(const Tk1TimelineEvent &e) { F0721_TIMELINE_Schedule_Compat(&tw.w().timeline, &e); }
};

TEST(ActionReceipts, ANewWaitMergesWithTheOneQueued) {
    struct Case {
        const char *what;
        int64_t queued;  // -1: none
        uint32_t expected;
    };
    // At tick 100 a wait of 10 ends at 110. A receipt due at 104 has 4 ticks left, and half of
    // them makes 112. One due at 120 outlasts the new wait, so half of that wait, 5, is added to
    // it for 125.
    const Case cases[] = {
        {"nothing queued", -1, 110},
        {"queued before the new end: half the rest is added", 104, 112},
        {"queued after the new end: half the new wait is added", 120, 125},
    };
    for (const Case &c : cases) {
        ReceiptWorld rw(2, 100);
        ASSERT_EQ(rw.tw.ok(), 1);
        Tk1World &w = rw.tw.w();
        w.party.x = 3;
        w.party.y = 2;
        if (c.queued >= 0) rw.queue(action_receipt(static_cast<uint32_t>(c.queued), 1));
        rw.queue(action_receipt(105, 0));  // another champion's stays
        EXPECT_EQ(TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, 1, 10), 1) << c.what;
        const std::vector<Tk1TimelineEvent> mine = receipts_of(w, 1);
        // The merged receipt replaces the old one; two left in the queue would enable the champion
        // twice. The new one takes the party's square and starts unmarked.
        ASSERT_EQ(mine.size(), 1u) << c.what;
        EXPECT_EQ(mine[0].fire_tick, c.expected) << c.what;
        EXPECT_EQ(mine[0].map, 0) << c.what;
        EXPECT_EQ(mine[0].x, 3) << c.what;
        EXPECT_EQ(mine[0].y, 2) << c.what;
        EXPECT_EQ(mine[0].w7, 0) << c.what;
        EXPECT_EQ(receipts_of(w, 0).size(), 1u) << c.what;
    }
}

TEST(ActionReceipts, AChampionNoLongerInThePartyLosesItsReceipts) {
    ReceiptWorld rw(2, 100);
    ASSERT_EQ(rw.tw.ok(), 1);
    Tk1World &w = rw.tw.w();
    rw.queue(action_receipt(104, 2));
    rw.queue(action_receipt(130, 2));
    rw.queue(action_receipt(104, 1));
    Tk1TimelineEvent other = action_receipt(104, 2);
    other.kind = 13;  // not a receipt
    rw.queue(other);

    // Index equal to the champion count: deleted, nothing scheduled.
    EXPECT_EQ(TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, 2, 10), 0);
    EXPECT_TRUE(receipts_of(w, 2).empty());
    // What remains is champion 1's receipt and the event of kind 13, which names champion 2 but is
    // not a receipt.
    EXPECT_EQ(w.timeline.count, 2u);
    // A champion in the party with a bad wait keeps its receipt.
    EXPECT_EQ(TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, 1, 0), 0);
    EXPECT_EQ(receipts_of(w, 1).size(), 1u);
    // Clearing acts only on an index outside the party, so champion 1 keeps its receipt.
    TK1_V1_F0407_ClearRemovedChampionActionReceiptsPc34Compat(&w, 1);
    EXPECT_EQ(receipts_of(w, 1).size(), 1u);
    EXPECT_EQ(TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, -1, 10), 0);
    EXPECT_EQ(w.timeline.count, 2u);
}

TEST(ActionReceipts, APendingThrowMarksTheOneCurrentReceipt) {
    struct Case {
        const char *what;
        std::vector<Tk1TimelineEvent> queued;
        int expected;
    };
    // A mark is set only if exactly one unmarked receipt is due at the current tick or later. With
    // two there is no telling which is meant, so neither is marked. A receipt that already has its
    // mark doesn't count, which leaves the one at 125 as the single candidate.
    const Case cases[] = {
        {"one current receipt", {action_receipt(120, 0)}, 1},
        {"due this very tick", {action_receipt(100, 0)}, 1},
        {"two receipts", {action_receipt(120, 0), action_receipt(130, 0)}, 0},
        {"none", {}, 0},
        {"already overdue", {action_receipt(99, 0)}, 0},
        {"already marked, one left", {action_receipt(120, 0, 2), action_receipt(125, 0)}, 1},
        {"another champion's", {action_receipt(120, 1)}, 0},
    };
    for (const Case &c : cases) {
        ReceiptWorld rw(2, 100);
        ASSERT_EQ(rw.tw.ok(), 1);
        Tk1World &w = rw.tw.w();
        for (const Tk1TimelineEvent &e : c.queued) rw.queue(e);
        EXPECT_EQ(TK1_V1_F0407_MarkPendingThrowActionHandPc34Compat(&w, 0), c.expected) << c.what;
        int marked = 0;
        for (const Tk1TimelineEvent &e : receipts_of(w, 0)) marked += e.w7 == 2;
        // The case that starts with a marked receipt ends with two marks, the old one and the new
        // one; the others start from none.
        const int premarked = c.queued.size() == 2 && c.queued[0].w7 == 2 ? 1 : 0;
        EXPECT_EQ(marked, premarked + c.expected) << c.what;
    }
}

}  // namespace
