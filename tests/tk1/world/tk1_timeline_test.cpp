/*
 * Exercises a timeline kept as one sorted array of at most 256 events, with a clock beside it.
 * Scheduling places an event by unsigned fire tick, lets certain kinds move ahead within the same
 * tick, and folds a repeated door event into the queued one; popping takes slot 0 and shifts the
 * rest down. The tests build events with `ev` or `reaction`, schedule them and read the order back
 * with `pop_ids`, which empties the timeline, so checks on the count or the slots come before it.
 * The later tests cover the byte form used for saving.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tk1/world/tk1_timeline.h"

namespace {

// w5 carries a test id so the pop order can be read back.
Tk1TimelineEvent ev(int32_t kind, uint32_t tick, int32_t id, int32_t w6 = 0, int32_t w8 = 0,
                    int32_t w10 = 0) {
    // Value initialisation leaves w7 and w9 at zero; tests that care about those words set them
    // afterwards.
    Tk1TimelineEvent e{};
    e.kind = kind;
    e.fire_tick = tick;
    e.map = 1;
    e.x = 2;
    e.y = 3;
    e.w5 = id;
    e.w6 = w6;
    e.w8 = w8;
    e.w10 = w10;
    return e;
}

// Creature reaction keyed by w8; flag is bit 10 of w10, low byte its low byte.
Tk1TimelineEvent reaction(uint32_t tick, int32_t id, int32_t key, bool flag, int32_t low = 0) {
    // Flag and low byte share w10: a set flag with low byte 9 gives 0x409. The low byte can go up
    // to 0xFF without touching bit 10.
    return ev(19, tick, id, 0, key, (flag ? 0x400 : 0) | low);
}

// Pops until the call returns 0, so the timeline is empty afterwards.
std::vector<int32_t> pop_ids(Tk1Timeline *t) {
    std::vector<int32_t> ids;
    Tk1TimelineEvent out;
    while (F0723_TIMELINE_Pop_Compat(t, &out)) ids.push_back(out.w5);
    return ids;
}

std::unique_ptr<Tk1Timeline> fresh(uint32_t clock = 0) {
    auto t = std::make_unique<Tk1Timeline>();
    F0720_TIMELINE_Init_Compat(t.get(), clock);
    return t;
}

}  // namespace

TEST(Tk1Timeline, ScheduleOrderAndTieBreaks) {
    // `schedule` is in arrival order, `pops` holds the ids in the order they have to come out.
    struct Case {
        const char *name;
        std::vector<Tk1TimelineEvent> schedule;
        std::vector<int32_t> pops;
    };
    // In the case where keyed events rotate, ids 1, 2 and 3 fill slots 0 to 2 with keys 35, none
    // and 30. Id 4 with key 40 beats id 1 and takes slot 0; id 1 moves to slot 2 and id 3 to slot
    // 3, while unkeyed id 2 stays in slot 1, giving 4, 2, 1, 3. In the last case key 35 loses to
    // 40 but beats 30, giving 1, 3, 2.
    const Case cases[] = {
        {"same tick without keys keeps arrival order",
         {ev(1, 7, 1), ev(3, 7, 2), ev(5, 7, 3)}, {1, 2, 3}},
        {"an equal tick lands after the equal ones, before later ones",
         {ev(1, 5, 1), ev(1, 10, 2), ev(1, 12, 3), ev(1, 10, 4)}, {1, 2, 4, 3}},
        {"fire ticks compare unsigned",
         {ev(1, 0x80000000u, 1), ev(1, 1, 2)}, {2, 1}},
        {"kind 19: a higher key goes first",
         {reaction(4, 1, 30, false), reaction(4, 2, 35, false)}, {2, 1}},
        {"kind 19: a lower key stays behind",
         {reaction(4, 1, 35, false), reaction(4, 2, 30, true, 0xFF)}, {1, 2}},
        {"kind 19: equal keys, the set flag goes first",
         {reaction(4, 1, 30, false), reaction(4, 2, 30, true)}, {2, 1}},
        {"kind 19: equal keys, a clear flag never passes a set one",
         {reaction(4, 1, 30, true), reaction(4, 2, 30, false, 0xFF)}, {1, 2}},
        {"kind 19: both flags set, the higher low byte goes first",
         {reaction(4, 1, 30, true, 3), reaction(4, 2, 30, true, 9)}, {2, 1}},
        {"kind 19: both flags set, equal low bytes keep arrival order",
         {reaction(4, 1, 30, true, 9), reaction(4, 2, 30, true, 9)}, {1, 2}},
        {"kind 19: both flags clear, the low byte does not count",
         {reaction(4, 1, 30, false, 1), reaction(4, 2, 30, false, 9)}, {1, 2}},
        {"kind 19 outside keys 29..41 is not reordered",
         {reaction(4, 1, 29, false), reaction(4, 2, 42, true)}, {1, 2}},
        {"kinds 9 and 11 with w6 in 5..10 are keyed by w6 and always flagged",
         {ev(11, 8, 1, 5), ev(9, 8, 2, 10), ev(11, 8, 3, 7)}, {2, 3, 1}},
        {"square events with equal keys compare their low bytes",
         {ev(9, 8, 1, 6, 0, 2), ev(11, 8, 2, 6, 0, 0x405)}, {2, 1}},
        {"keys compare across kinds",
         {ev(11, 8, 1, 10), reaction(8, 2, 29, false)}, {2, 1}},
        {"a kind-9 event with w6 = 4 is never reordered",
         {ev(9, 8, 1, 5), ev(9, 8, 2, 4, 0, 0x4FF)}, {1, 2}},
        {"a keyed event does not pass unkeyed ones",
         {ev(1, 8, 1), ev(9, 8, 2, 4), reaction(8, 3, 41, true)}, {1, 2, 3}},
        {"only events of the same tick take part",
         {reaction(3, 1, 29, false), reaction(4, 2, 41, true)}, {1, 2}},
        {"unkeyed events of the run keep their slots while keyed ones rotate",
         {reaction(6, 1, 35, false), ev(1, 6, 2), reaction(6, 3, 30, false),
          reaction(6, 4, 40, false)},
         {4, 2, 1, 3}},
        {"the new event stops at the first candidate it beats",
         {reaction(6, 1, 40, false), reaction(6, 2, 30, false), reaction(6, 3, 35, false)},
         {1, 3, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto t = fresh();
        for (const Tk1TimelineEvent &e : c.schedule) ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &e), 1);
        // No case uses kind 2, so nothing merges and the count equals the number scheduled.
        EXPECT_EQ(t->count, c.schedule.size());
        EXPECT_EQ(pop_ids(t.get()), c.pops);
    }
}

TEST(Tk1Timeline, DoorEventsMergeOnTickAndSquare) {
    auto t = fresh();
    Tk1TimelineEvent door = ev(2, 20, 1);
    door.w7 = 0;
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &door), 1);
    // Shares kind, tick, map and square with the first door event but differs in w5, w6 and w7, so
    // the checks can tell which words a merge copies.
    Tk1TimelineEvent again = ev(2, 20, 99, 55);
    again.w7 = 1;
    // A merge returns 1 just as an insertion does; only the count shows that no slot was used.
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &again), 1);
    EXPECT_EQ(t->count, 1u);
    EXPECT_EQ(t->events[0].w7, 1);
    EXPECT_EQ(t->events[0].w5, 1);  // only w7 changes
    EXPECT_EQ(t->events[0].w6, 0);

    // Another square, map or tick, or another kind, is a separate event.
    Tk1TimelineEvent other_x = ev(2, 20, 2);
    other_x.x = 9;
    Tk1TimelineEvent other_map = ev(2, 20, 3);
    other_map.map = 4;
    Tk1TimelineEvent other_tick = ev(2, 21, 4);
    // Same tick, map and square as the queued door, so its kind is what keeps it apart.
    Tk1TimelineEvent not_door = ev(11, 20, 5);
    for (const Tk1TimelineEvent *e : {&other_x, &other_map, &other_tick, &not_door})
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), e), 1);
    EXPECT_EQ(t->count, 5u);
}

TEST(Tk1Timeline, FullTimelineRefusesButStillMergesDoors) {
    auto t = fresh();
    for (int32_t i = 0; i < 256; ++i) {
        // Tick and id both equal i, so event i lands in slot i and the single door event sits in
        // slot 100.
        Tk1TimelineEvent e = ev(i == 100 ? 2 : 1, static_cast<uint32_t>(i), i);
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &e), 1);
    }
    // Comparing against this copy shows that a refusal changes no byte, neither the count nor a
    // shifted slot.
    const auto before = std::make_unique<Tk1Timeline>(*t);
    Tk1TimelineEvent extra = ev(1, 3, 999);
    EXPECT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &extra), 0);
    EXPECT_EQ(std::memcmp(t.get(), before.get(), sizeof *t), 0);

    // Matches the door in slot 100. A merge needs no free slot, so a full timeline must look for a
    // match before it refuses.
    Tk1TimelineEvent door = ev(2, 100, 999);
    door.w7 = 77;
    EXPECT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &door), 1);
    EXPECT_EQ(t->count, 256u);
    EXPECT_EQ(t->events[100].w7, 77);
}

TEST(Tk1Timeline, PeekAndPopOfEmptyOrDamagedTimelines) {
    auto t = fresh();
    // Starts with nonzero words, so the checks prove that a failed peek overwrites the output:
    // kind becomes -1 and w5 becomes 0.
    Tk1TimelineEvent out = ev(5, 5, 5);
    EXPECT_EQ(F0722_TIMELINE_Peek_Compat(t.get(), &out), 0);
    EXPECT_EQ(out.kind, -1);
    EXPECT_EQ(out.w5, 0);
    // Filled again because the peek left kind at -1, which would hide a pop that wrote nothing.
    out = ev(5, 5, 5);
    EXPECT_EQ(F0723_TIMELINE_Pop_Compat(t.get(), &out), 0);
    EXPECT_EQ(out.kind, -1);

    t->count = 257;  // damaged: nothing may be read or written past the slots
    const Tk1TimelineEvent e = ev(1, 1, 1);
    EXPECT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &e), 0);
    EXPECT_EQ(F0722_TIMELINE_Peek_Compat(t.get(), &out), 0);
    EXPECT_EQ(F0723_TIMELINE_Pop_Compat(t.get(), &out), 0);
    EXPECT_EQ(F0724_TIMELINE_Tick_Compat(t.get(), 1), 0);
    EXPECT_EQ(F0721_TIMELINE_Schedule_Compat(nullptr, &e), 0);
    EXPECT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), nullptr), 0);
    EXPECT_EQ(F0720_TIMELINE_Init_Compat(nullptr, 0), 0);
}

TEST(Tk1Timeline, PopMovesTheRestDownAndClearsTheFreedSlot) {
    auto t = fresh(40);
    for (int32_t i = 0; i < 3; ++i) {
        // Ids 0, 1 and 2 get ticks 10, 9 and 8, so the array ends up as 2, 1, 0.
        const Tk1TimelineEvent e = ev(1, static_cast<uint32_t>(10 - i), i);
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &e), 1);
    }
    Tk1TimelineEvent out{};
    // Peek copies the first event and leaves it queued: the count stays 3 and the pop returns the
    // same id.
    ASSERT_EQ(F0722_TIMELINE_Peek_Compat(t.get(), &out), 1);
    EXPECT_EQ(out.w5, 2);
    EXPECT_EQ(t->count, 3u);
    ASSERT_EQ(F0723_TIMELINE_Pop_Compat(t.get(), &out), 1);
    EXPECT_EQ(out.w5, 2);
    EXPECT_EQ(t->count, 2u);
    EXPECT_EQ(t->events[0].w5, 1);
    const Tk1TimelineEvent zero{};
    // Slot 2 held id 0 until the shift; a leftover copy there would fail this comparison.
    EXPECT_EQ(std::memcmp(&t->events[2], &zero, sizeof zero), 0);
    ASSERT_EQ(F0724_TIMELINE_Tick_Compat(t.get(), 5), 1);
    // The clock started at 40 and the pop does not move it, so advancing by 5 gives 45.
    EXPECT_EQ(t->clock, 45u);
}

TEST(Tk1Timeline, RemovingASlotKeepsTheOrderAndClearsTheFreedSlot) {
    auto t = fresh();
    for (int32_t i = 0; i < 4; ++i) {
        const Tk1TimelineEvent e = ev(1, static_cast<uint32_t>(10 + i), i);
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &e), 1);
    }
    Tk1TimelineEvent out{};
    // Ids 2 and 3 move down to slots 1 and 2, and slot 3 is cleared.
    ASSERT_EQ(tk1_timeline_remove_at(t.get(), 1, &out), 1);
    EXPECT_EQ(out.w5, 1);
    EXPECT_EQ(t->count, 3u);
    const Tk1TimelineEvent zero{};
    EXPECT_EQ(std::memcmp(&t->events[3], &zero, sizeof zero), 0);
    EXPECT_EQ(tk1_timeline_remove_at(t.get(), 3, &out), 0);  // beyond the count
    // The output is optional; a null pointer discards the removed event, here id 3.
    EXPECT_EQ(tk1_timeline_remove_at(t.get(), 2, nullptr), 1);  // the last one
    EXPECT_EQ(pop_ids(t.get()), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(tk1_timeline_remove_at(nullptr, 0, &out), 0);
}

TEST(Tk1Timeline, SaveFormRoundTripsAndZeroesUnusedSlots) {
    // Four different bytes make the byte order visible: the lowest one, 0x04, is stored first.
    auto t = fresh(0x01020304u);
    for (int32_t i = 0; i < 4; ++i) {
        Tk1TimelineEvent e = reaction(9, i, 30 + i, i % 2 == 0, i);
        e.w7 = -7;
        // The top bit here and the negative w7 check that signed words survive the trip through
        // bytes.
        e.w9 = static_cast<int32_t>(0x80000000u);
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(t.get(), &e), 1);
    }
    t->events[200].kind = 13;  // stale bytes past the count are not saved
    // The four extra bytes are a guard: even when told of a larger buffer, the writer has to stop
    // at the save size.
    std::vector<uint8_t> buf(kTk1TimelineSaveSize + 4, 0xEE);
    ASSERT_EQ(F0727_TIMELINE_QueueSerialize_Compat(t.get(), buf.data(), buf.size()), 1);
    EXPECT_EQ(buf[0], 0x04);
    EXPECT_EQ(buf[3], 0x01);
    EXPECT_EQ(buf[4], 4);
    EXPECT_EQ(buf[8], 19);  // first slot's kind
    // Eight header bytes for clock and count, then 44 per event: with four events the first unused
    // slot begins at byte 184.
    for (size_t i = 8 + 44 * 4; i < kTk1TimelineSaveSize; ++i) ASSERT_EQ(buf[i], 0) << i;
    EXPECT_EQ(buf[kTk1TimelineSaveSize], 0xEE);

    auto back = std::make_unique<Tk1Timeline>();
    // The nonzero fill means the later comparison passes only if reading sets every byte, unused
    // slots included.
    std::memset(back.get(), 0x5A, sizeof *back);
    ASSERT_EQ(F0728_TIMELINE_QueueDeserialize_Compat(back.get(), buf.data(), kTk1TimelineSaveSize), 1);
    // The stale kind never reached the buffer, so it has to be cleared here before the two
    // timelines can match.
    t->events[200] = Tk1TimelineEvent{};
    EXPECT_EQ(std::memcmp(back.get(), t.get(), sizeof *t), 0);

    EXPECT_EQ(F0727_TIMELINE_QueueSerialize_Compat(t.get(), buf.data(), kTk1TimelineSaveSize - 1), 0);
    EXPECT_EQ(F0728_TIMELINE_QueueDeserialize_Compat(back.get(), buf.data(), kTk1TimelineSaveSize - 1), 0);
    t->count = 300;
    EXPECT_EQ(F0727_TIMELINE_QueueSerialize_Compat(t.get(), buf.data(), buf.size()), 0);
}

TEST(Tk1Timeline, StoredCountOver256IsRefusedAndLeavesTheTimelineEmpty) {
    std::vector<uint8_t> buf(kTk1TimelineSaveSize, 0);
    buf[0] = 9;  // clock
    buf[4] = 0x01;
    buf[5] = 0x01;  // count 257
    // Gives stored slot 0 a kind of 1, so a reader that kept any of it after refusing would be
    // noticed.
    buf[8] = 1;
    auto t = fresh(3);
    const Tk1TimelineEvent e = ev(1, 1, 1);
    F0721_TIMELINE_Schedule_Compat(t.get(), &e);
    EXPECT_EQ(F0728_TIMELINE_QueueDeserialize_Compat(t.get(), buf.data(), buf.size()), 0);
    // Neither the stored clock 9 nor the former clock 3 and its event survive the refusal.
    EXPECT_EQ(t->count, 0u);
    EXPECT_EQ(t->clock, 0u);
    EXPECT_EQ(t->events[0].kind, 0);

    buf[5] = 0x00;
    buf[4] = 0x00;
    buf[5] = 0x01;  // count 256 is the most that reads
    ASSERT_EQ(F0728_TIMELINE_QueueDeserialize_Compat(t.get(), buf.data(), buf.size()), 1);
    EXPECT_EQ(t->count, 256u);
    EXPECT_EQ(t->clock, 9u);
}

TEST(Tk1Timeline, SingleEventFormIsElevenLittleEndianWords) {
    Tk1TimelineEvent e = ev(22, 0x0A0B0C0Du, 1, 11, 11, 3);
    // A kind of -1 is stored as four 0xFF bytes and reads back unchanged.
    e.kind = -1;
    uint8_t buf[44];
    ASSERT_EQ(F0725_TIMELINE_EventSerialize_Compat(&e, buf, sizeof buf), 1);
    EXPECT_EQ(buf[0], 0xFF);
    EXPECT_EQ(buf[3], 0xFF);
    EXPECT_EQ(buf[4], 0x0D);
    // Word n, counted from 0, starts at byte 4 * n, so w10 as word 10 starts at byte 40 and a
    // 43-byte buffer is too short.
    EXPECT_EQ(buf[40], 3);
    Tk1TimelineEvent back{};
    ASSERT_EQ(F0726_TIMELINE_EventDeserialize_Compat(buf, &back, sizeof buf), 1);
    EXPECT_EQ(std::memcmp(&back, &e, sizeof e), 0);
    EXPECT_EQ(F0725_TIMELINE_EventSerialize_Compat(&e, buf, 43), 0);
    EXPECT_EQ(F0726_TIMELINE_EventDeserialize_Compat(buf, &back, 43), 0);
    EXPECT_EQ(F0726_TIMELINE_EventDeserialize_Compat(nullptr, &back, 44), 0);
}
