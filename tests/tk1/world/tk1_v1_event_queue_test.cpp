/*
 * Exercises an event queue made of 512 fixed slots and a heap of slot numbers that orders them:
 * earliest 24-bit time, then highest type, highest priority and lowest slot. Adding returns the
 * new slot, the slot of the event it merged into, or a negative number on refusal. Extraction and
 * tick processing take from the front of the heap and free the slot for reuse, so a deletion can
 * change how later ties come out. The tests build events with `qev` and read ids back with
 * `drain_ids`, which empties the queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "tk1/world/tk1_v1_event_queue.h"

namespace {

// data carries a test id; it travels in memory only.
Tk1V1Event qev(uint32_t time, uint8_t type, uint16_t id, uint8_t priority = 0, uint8_t x = 4,
               uint8_t y = 5, uint8_t cell = 0, uint8_t effect = 0, uint32_t map = 1) {
    Tk1V1Event e{};
    // The map takes the top byte and the time the low 24 bits: time 3 on map 1 gives 0x01000003.
    // The mask keeps a large time from spilling into the map.
    e.map_time = (time & 0xFFFFFFu) | (map << 24);
    e.type = type;
    e.priority = priority;
    e.x = x;
    e.y = y;
    e.cell = cell;
    e.effect = effect;
    e.data = id;
    return e;
}

std::unique_ptr<Tk1V1EventQueue> fresh(uint32_t tick = 0) {
    auto q = std::make_unique<Tk1V1EventQueue>();
    tk1v1_event_queue_init(q.get(), tick);
    return q;
}

// Extracts until the call returns 0, so the queue is empty afterwards.
std::vector<uint16_t> drain_ids(Tk1V1EventQueue *q) {
    std::vector<uint16_t> ids;
    Tk1V1Event out;
    while (tk1v1_event_extract_first(q, &out)) ids.push_back(out.data);
    return ids;
}

}  // namespace

TEST(Tk1V1EventQueue, ExtractionOrder) {
    struct Case {
        const char *name;
        std::vector<Tk1V1Event> adds;
        std::vector<uint16_t> order;
    };
    // In the last case the packed words are 0x00000004 and 0xFF000003. Compared whole, the first
    // would win; compared by their low 24 bits, time 3 beats time 4 and id 2 comes out first.
    const Case cases[] = {
        {"earlier time first", {qev(5, 20, 1), qev(3, 20, 2), qev(9, 20, 3)}, {2, 1, 3}},
        {"at equal time the higher type goes first", {qev(4, 5, 1), qev(4, 60, 2)}, {2, 1}},
        {"at equal type the higher priority goes first",
         {qev(4, 60, 1, 0), qev(4, 60, 2, 3), qev(4, 60, 3, 1)}, {2, 3, 1}},
        {"equal events come out in slot order", {qev(4, 60, 1), qev(4, 60, 2), qev(4, 60, 3)}, {1, 2, 3}},
        {"only the low 24 bits are time",
         {qev(4, 20, 1, 0, 4, 5, 0, 0, 0), qev(3, 20, 2, 0, 4, 5, 0, 0, 0xFF)}, {2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto q = fresh();
        for (const Tk1V1Event &e : c.adds) ASSERT_GE(tk1v1_event_add(q.get(), &e), 0);
        EXPECT_EQ(drain_ids(q.get()), c.order);
        EXPECT_EQ(q->count, 0u);
    }
}

// Among events equal in time, type and priority the lowest slot wins. Slot and arrival order agree
// until a freed slot is used again, which is what this test sets up.
TEST(Tk1V1EventQueue, SlotOrderNotArrivalOrderBreaksTies) {
    auto q = fresh();
    for (uint16_t id = 1; id <= 3; ++id) {
        const Tk1V1Event e = qev(4, 60, id);
        ASSERT_EQ(tk1v1_event_add(q.get(), &e), id - 1);
    }
    ASSERT_EQ(tk1v1_event_delete(q.get(), 0), 1);
    // `first_free` drops back to the freed slot. Once slot 0 is taken again it jumps to 3, because
    // slots 1 and 2 are still in use.
    EXPECT_EQ(q->first_free, 0u);
    const Tk1V1Event late = qev(4, 60, 9);
    ASSERT_EQ(tk1v1_event_add(q.get(), &late), 0);  // reuses the freed slot 0
    EXPECT_EQ(q->first_free, 3u);
    // Id 9 arrived last but sits in slot 0, so it comes out before ids 2 and 3.
    EXPECT_EQ(drain_ids(q.get()), (std::vector<uint16_t>{9, 2, 3}));
}

TEST(Tk1V1EventQueue, MergesOnInsertion) {
    struct Case {
        const char *name;
        std::vector<Tk1V1Event> queued;
        Tk1V1Event added;
        // Tells a merge from an insertion: a merge returns the slot of the queued event, here 0.
        // For an insertion the exact number is left open, because the added event may first remove
        // queued ones.
        int expected_slot;  // -2: a new slot
        std::vector<std::tuple<uint8_t, uint8_t>> remaining;  // (type, effect) in extraction order
    };
    // In these cases the event that stays queued keeps its type and takes the new effect: types 5
    // and 9 on one square leave a type 5 with effect 2. Type 1 is the exception. A square event at
    // the same time pushes it out, and an added effect 2 over a queued effect 1 ends up as 0.
    // Against a queued type 10 the animation itself disappears, and it changes the effect only if
    // that was 2. Type 2 at time 7 removes the type 1 at time 3 and the type 10 at time 90, but
    // leaves type 5 and the animation on map 2.
    const Case cases[] = {
        {"type 6 with the same cell only updates the effect",
         {qev(7, 6, 1, 0, 4, 5, 2, 0)}, qev(7, 6, 2, 0, 4, 5, 2, 1), 0, {{6, 1}}},
        {"type 6 with another cell is a second event",
         {qev(7, 6, 1, 0, 4, 5, 2, 0)}, qev(7, 6, 2, 0, 4, 5, 3, 1), -2, {{6, 0}, {6, 1}}},
        {"square events of different types merge",
         {qev(7, 5, 1, 0, 4, 5, 0, 0)}, qev(7, 9, 2, 0, 4, 5, 1, 2), 0, {{5, 2}}},
        {"square events at another time do not merge",
         {qev(7, 5, 1)}, qev(8, 5, 2), -2, {{5, 0}, {5, 0}}},
        {"a square event replaces a door animation and flips effect 2",
         {qev(7, 1, 1, 0, 4, 5, 0, 1)}, qev(7, 7, 2, 0, 4, 5, 0, 2), -2, {{7, 0}}},
        {"a square event keeps an effect other than 2 over a door animation",
         {qev(7, 1, 1, 0, 4, 5, 0, 1)}, qev(7, 7, 2, 0, 4, 5, 0, 1), -2, {{7, 1}}},
        {"a door animation merges into a queued one",
         {qev(7, 1, 1, 0, 4, 5, 0, 0)}, qev(7, 1, 2, 0, 4, 5, 0, 1), 0, {{1, 1}}},
        {"a door animation flips a type-10 event with effect 2",
         {qev(7, 10, 1, 0, 4, 5, 0, 2)}, qev(7, 1, 2, 0, 4, 5, 0, 1), 0, {{10, 0}}},
        {"a door animation is absorbed by a type-10 event with another effect",
         {qev(7, 10, 1, 0, 4, 5, 0, 0)}, qev(7, 1, 2, 0, 4, 5, 0, 1), 0, {{10, 0}}},
        {"a door animation on another square is added",
         {qev(7, 1, 1, 0, 4, 5)}, qev(7, 1, 2, 0, 4, 6), -2, {{1, 0}, {1, 0}}},
        {"door destruction removes animations and door events of the square at any time",
         {qev(3, 1, 1), qev(90, 10, 2), qev(5, 5, 3), qev(5, 1, 4, 0, 4, 5, 0, 0, 2)},
         qev(7, 2, 5), -2, {{5, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto q = fresh();
        for (const Tk1V1Event &e : c.queued) ASSERT_GE(tk1v1_event_add(q.get(), &e), 0);
        const int slot = tk1v1_event_add(q.get(), &c.added);
        if (c.expected_slot == -2)
            EXPECT_GE(slot, 0);
        else
            EXPECT_EQ(slot, c.expected_slot);
        // Compares types and effects instead of ids, since those two show which event survived and
        // what the merge did to it.
        std::vector<std::tuple<uint8_t, uint8_t>> got;
        Tk1V1Event out;
        while (tk1v1_event_extract_first(q.get(), &out)) got.emplace_back(out.type, out.effect);
        EXPECT_EQ(got, c.remaining);
    }
}

TEST(Tk1V1EventQueue, CapacityAndRefusals) {
    auto q = fresh();
    for (uint32_t i = 0; i < 512; ++i) {
        // Type 60 does not merge, so although times repeat every 50 events, each one takes its own
        // slot, in order from 0 to 511.
        const Tk1V1Event e = qev(i % 50, 60, static_cast<uint16_t>(i));
        ASSERT_EQ(tk1v1_event_add(q.get(), &e), static_cast<int>(i));
    }
    EXPECT_EQ(q->count, 512u);
    // One past the last slot is the value that stands for no free slot.
    EXPECT_EQ(q->first_free, 512u);
    const Tk1V1Event extra = qev(1, 60, 999);
    EXPECT_EQ(tk1v1_event_add(q.get(), &extra), -1);
    EXPECT_EQ(q->count, 512u);

    auto e = fresh();
    // Type 0 marks a free slot, so an event of that type cannot be stored.
    const Tk1V1Event type0 = qev(1, 0, 1);
    EXPECT_EQ(tk1v1_event_add(e.get(), &type0), -1);
    EXPECT_EQ(tk1v1_event_add(e.get(), nullptr), -1);
    EXPECT_EQ(tk1v1_event_add(nullptr, &extra), -1);
    EXPECT_EQ(tk1v1_event_delete(e.get(), 0), 0);  // a free slot
    EXPECT_EQ(tk1v1_event_delete(e.get(), -1), 0);
    EXPECT_EQ(tk1v1_event_delete(e.get(), 512), 0);
    Tk1V1Event out;
    EXPECT_EQ(tk1v1_event_extract_first(e.get(), &out), 0);
    // An empty queue has no first event, so nothing counts as expired.
    EXPECT_FALSE(tk1v1_event_is_first_expired(e.get()));
    EXPECT_EQ(tk1v1_event_queue_init(nullptr, 0), 0);
}

TEST(Tk1V1EventQueue, ProcessTickTakesAtMost64DueEventsWithTheirClass) {
    auto q = fresh(10);
    // Times run from 0 to 10, so all 70 events are due at tick 10; the one added below at time 11
    // is not.
    for (uint32_t i = 0; i < 70; ++i) {
        const Tk1V1Event e = qev(i % 11, 20, static_cast<uint16_t>(i));
        ASSERT_GE(tk1v1_event_add(q.get(), &e), 0);
    }
    const Tk1V1Event later = qev(11, 20, 100);
    ASSERT_GE(tk1v1_event_add(q.get(), &later), 0);
    auto r = std::make_unique<Tk1V1EventProcessResult>();
    // One call stops at 64 events. Of 71 queued, 7 remain; the second call takes the 6 that are
    // still due and the third takes none, leaving the event at time 11.
    EXPECT_EQ(tk1v1_event_process_tick(q.get(), r.get()), 64);
    EXPECT_EQ(q->count, 7u);
    EXPECT_EQ(tk1v1_event_process_tick(q.get(), r.get()), 6);
    EXPECT_EQ(q->count, 1u);
    EXPECT_EQ(tk1v1_event_process_tick(q.get(), r.get()), 0);
    EXPECT_FALSE(tk1v1_event_is_first_expired(q.get()));
    // Moves the tick from 10 to 11. An event whose time equals the current tick is already due.
    tk1v1_event_advance_tick(q.get());
    EXPECT_TRUE(tk1v1_event_is_first_expired(q.get()));
    EXPECT_EQ(tk1v1_event_process_tick(q.get(), r.get()), 1);

    // Every type's dispatch class, one event per tick so they come out in
    // order, each on its own square so the door destruction merges nothing.
    const std::pair<uint8_t, uint32_t> classes[] = {
        {1, 1},   {2, 2},   {5, 3},   {10, 3},  {60, 4},  {61, 4},  {48, 5},  {49, 5},
        {25, 6},  {11, 7},  {12, 7},  {70, 8},  {75, 8},  {77, 8},  {79, 8},  {76, 15},
        {20, 9},  {29, 10}, {41, 10}, {65, 11}, {24, 12}, {53, 13}, {13, 14}, {3, 15},
        {4, 15},  {28, 15}, {42, 15}, {255, 15},
    };
    // Tick 1000 makes every one of these events due at once, and the list is shorter than the
    // limit of 64, so one call returns them all.
    auto c = fresh(1000);
    uint32_t t = 0;
    for (const auto &[type, cls] : classes) {
        const Tk1V1Event e = qev(t, type, 0, 7, static_cast<uint8_t>(t), 9, 2, 1, 3);
        ++t;
        ASSERT_GE(tk1v1_event_add(c.get(), &e), 0);
    }
    ASSERT_EQ(tk1v1_event_process_tick(c.get(), r.get()), static_cast<int>(std::size(classes)));
    for (size_t i = 0; i < std::size(classes); ++i) {
        SCOPED_TRACE(static_cast<int>(classes[i].first));
        // Event i has time i, so entry i belongs to `classes[i]` and its x equals i as well.
        const Tk1V1EventProcessEntry &en = r->entries[i];
        EXPECT_EQ(en.type, classes[i].first);
        EXPECT_EQ(en.dispatch_class, classes[i].second);
        // Map 3 was packed into the top byte of `map_time`; the entry carries it separately.
        EXPECT_EQ(en.map, 3u);
        EXPECT_EQ(en.x, i);
        EXPECT_EQ(en.y, 9u);
        EXPECT_EQ(en.cell, 2u);
        EXPECT_EQ(en.effect, 1u);
        EXPECT_EQ(en.priority, 7u);
        EXPECT_EQ(en.reserved, 0u);
    }
}

// A heap written by other code (a loader) with a slot number out of range
// anywhere in its used part is refused by every entry point, and nothing is
// taken from it; slot 511 and entries past the count are in range.
TEST(Tk1V1EventQueue, AHeapEntryOutOfRangeIsRefusedEverywhere) {
    // `position` is the heap entry to overwrite and `slot` the number written there; `refused`
    // says whether the queue must then reject every call.
    struct Case {
        const char *name;
        uint32_t position;
        uint16_t slot;
        bool refused;
    };
    const Case cases[] = {
        {"the last slot", 2, 511, false},   {"one past the last slot", 2, 512, true},
        {"the first entry", 0, 513, true},  {"the highest bit only", 1, 0x8000, true},
        {"all bits", 2, 0xFFFF, true},      {"past the count", 3, 0xFFFF, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto q = fresh(10);
        for (uint16_t i = 0; i < 3; ++i) {
            // Times 0, 1 and 2 go into slots 0, 1 and 2 in heap order, so the heap reads 0, 1, 2
            // before it is changed.
            const Tk1V1Event e = qev(i, 20, i);
            ASSERT_GE(tk1v1_event_add(q.get(), &e), 0);
        }
        // Slot 511 is in range but empty, so it gets a copy of the event that the entry named;
        // otherwise the entry would point to a slot without an event.
        if (c.slot == 511) q->events[511] = q->events[q->heap[c.position]];
        q->heap[c.position] = c.slot;
        const uint32_t count = q->count;
        // The bad number is often not at the front, so checking only the first entry would not be
        // enough to get this answer.
        EXPECT_EQ(tk1v1_event_is_first_expired(q.get()), !c.refused);
        // Also due at tick 10. When it is accepted, four events can be taken, which is exactly the
        // room in `slots`. In the case past the count, the add uses heap position 3 and so
        // replaces the bad number.
        const Tk1V1Event more = qev(5, 20, 9);
        EXPECT_EQ(tk1v1_event_add(q.get(), &more) < 0, c.refused);
        auto r = std::make_unique<Tk1V1EventProcessResult>();
        int16_t slots[4] = {-1, -1, -1, -1};
        int noted = -1;
        const int taken = tk1v1_event_process_tick_noting_slots(q.get(), r.get(), slots, 4, &noted);
        EXPECT_EQ(taken == 0, c.refused);
        EXPECT_EQ(noted, taken);
        // A refused queue keeps all three events; an accepted one is drained completely.
        EXPECT_EQ(q->count, c.refused ? count : 0u);
    }
}

// The slots the dispatch notes are the ones a copy of the queue gives out,
// entry by entry (a heap entry naming a freed slot included, though it
// yields no event), up to the room given; the events taken are those of
// the plain dispatch.
TEST(Tk1V1EventQueue, ProcessTickNotesTheSlotsACopyWouldGiveOut) {
    auto q = fresh(40);
    for (uint32_t i = 0; i < 90; ++i) {
        // Times cover 0 to 44, each given twice, and those up to 40 are due: 82 of the 90
        // additions, more than one call may take.
        const Tk1V1Event e = qev((i * 7) % 45, i % 3 ? 49 : 25, static_cast<uint16_t>(i),
                                 static_cast<uint8_t>(i % 5));
        ASSERT_GE(tk1v1_event_add(q.get(), &e), 0);
    }
    q->events[q->heap[5]].type = 0;  // a damaged record: due, but no event
    // The first room equals the event limit of 64. With 10 the noting has to stop early while the
    // dispatch still takes its 64 events.
    for (const int room : {64, 10}) {
        SCOPED_TRACE(room);
        auto copy = std::make_unique<Tk1V1EventQueue>(*q);
        std::vector<int16_t> expected;
        Tk1V1Event out;
        // Reads the front slot before each extraction, since extracting frees it. The result of
        // the extraction is ignored because the damaged record is due but gives no event.
        while ((int)expected.size() < room && tk1v1_event_is_first_expired(copy.get())) {
            expected.push_back(static_cast<int16_t>(copy->heap[0]));
            tk1v1_event_extract_first(copy.get(), &out);
        }
        auto plain = std::make_unique<Tk1V1EventQueue>(*q);
        auto noting = std::make_unique<Tk1V1EventQueue>(*q);
        auto r1 = std::make_unique<Tk1V1EventProcessResult>();
        auto r2 = std::make_unique<Tk1V1EventProcessResult>();
        int16_t slots[64];
        // Starts at -1 so that a call which never writes the number is caught.
        int noted = -1;
        const int n = tk1v1_event_process_tick(plain.get(), r1.get());
        EXPECT_EQ(n, 64);
        EXPECT_EQ(tk1v1_event_process_tick_noting_slots(noting.get(), r2.get(), slots, room, &noted), n);
        ASSERT_EQ(noted, (int)expected.size());
        EXPECT_EQ(std::vector<int16_t>(slots, slots + noted), expected);
        // Noting slots may not influence the outcome: the results and the queues left behind have
        // to match byte for byte.
        EXPECT_EQ(std::memcmp(r1.get(), r2.get(), sizeof *r1), 0);
        EXPECT_EQ(std::memcmp(plain.get(), noting.get(), sizeof *plain), 0);
    }
}

TEST(Tk1V1EventQueue, HeapStaysOrderedUnderRandomUse) {
    // Reference: a sorted set keyed by (time, -key, slot).
    auto q = fresh();
    // A plain model of the queue, updated alongside it. Using the slot as key lets the model apply
    // the same last tie-break.
    std::map<int, Tk1V1Event> live;  // slot -> event
    std::mt19937 rng(12345);
    // None of these types merge, so a successful add always takes a slot that the model does not
    // hold yet.
    const uint8_t types[] = {20, 29, 35, 41, 60, 61, 65};
    // Finds the event that has to come out next by scanning the whole model. It must not run on an
    // empty map, because its result is dereferenced; the extraction branch checks for that.
    auto earliest = [&]() {
        return std::min_element(live.begin(), live.end(), [](const auto &a, const auto &b) {
            const uint32_t ta = a.second.map_time & 0xFFFFFF, tb = b.second.map_time & 0xFFFFFF;
            if (ta != tb) return ta < tb;
            // Joins type and priority into one number in which type dominates: type 60 with
            // priority 2 gives 15362, still below type 61 with priority 0 at 15616.
            const uint32_t ka = a.second.type * 256u + a.second.priority;
            const uint32_t kb = b.second.type * 256u + b.second.priority;
            if (ka != kb) return ka > kb;
            return a.first < b.first;
        });
    };
    for (int step = 0; step < 4000; ++step) {
        // Half of the steps add, a quarter extract and a quarter delete. When the model is empty,
        // the last two do nothing.
        const int op = static_cast<int>(rng() % 4);
        if (op <= 1) {
            const Tk1V1Event e = qev(rng() % 40, types[rng() % 7], 0,
                                     static_cast<uint8_t>(rng() % 3));
            const int slot = tk1v1_event_add(q.get(), &e);
            // The model still has its size from before the add, so 512 here means the queue was
            // full and had to refuse.
            if (live.size() == 512) {
                ASSERT_EQ(slot, -1);
            } else {
                ASSERT_GE(slot, 0);
                ASSERT_EQ(live.count(slot), 0u);
                live[slot] = e;
            }
        } else if (op == 2 && !live.empty()) {
            Tk1V1Event out;
            ASSERT_EQ(tk1v1_event_extract_first(q.get(), &out), 1);
            auto it = earliest();
            ASSERT_EQ(out.map_time, it->second.map_time);
            ASSERT_EQ(out.type, it->second.type);
            ASSERT_EQ(out.priority, it->second.priority);
            // Equal events look the same in `out`, so the slot that was freed is the proof that
            // the lowest one was chosen.
            ASSERT_EQ(q->events[it->first].type, 0);  // its own slot was freed
            live.erase(it);
        } else if (!live.empty()) {
            // Picks any live slot, so deletions also hit the middle of the heap, where the order
            // has to be repaired in place.
            auto it = live.begin();
            std::advance(it, static_cast<long>(rng() % live.size()));
            ASSERT_EQ(tk1v1_event_delete(q.get(), it->first), 1);
            live.erase(it);
        }
        ASSERT_EQ(q->count, live.size());
    }
}

TEST(Tk1V1EventQueue, ChangedEventIsReplacedInTheHeap) {
    auto q = fresh();
    for (uint16_t id = 0; id < 5; ++id) {
        const Tk1V1Event e = qev(10u + id, 20, id);
        ASSERT_EQ(tk1v1_event_add(q.get(), &e), id);
    }
    // Returns the position in the heap for a slot number: slot 0 has the earliest time and is at
    // the front, while slot 7 holds no event and gives -1.
    EXPECT_EQ(tk1v1_event_get_timeline_index(q.get(), 0), 0);
    EXPECT_EQ(tk1v1_event_get_timeline_index(q.get(), 7), -1);
    // Changes the time behind the queue's back from 14 to 1 and keeps the map byte. The heap does
    // not notice until the placement call moves slot 4 from the back to the front.
    q->events[4].map_time = (q->events[4].map_time & 0xFF000000u) | 1u;
    ASSERT_EQ(tk1v1_event_fix_existing_placement(q.get(), 4), 1);
    EXPECT_EQ(tk1v1_event_get_timeline_index(q.get(), 4), 0);
    // Slot 9 is not in the heap, so there is nothing to place.
    EXPECT_EQ(tk1v1_event_fix_existing_placement(q.get(), 9), 0);
    EXPECT_EQ(drain_ids(q.get()), (std::vector<uint16_t>{4, 0, 1, 2, 3}));
}

TEST(Tk1V1EventQueue, GroupDeleteRemovesReactionsOfOneSquare) {
    auto q = fresh();
    // Ids 1 and 2 sit at the ends of the deleted range, types 29 and 41. The others each miss by
    // one property: id 3 by its y, id 4 by its map, and ids 5, 6 and 7 by their type.
    const Tk1V1Event adds[] = {
        qev(1, 29, 1), qev(2, 41, 2), qev(3, 35, 3, 0, 4, 6), qev(4, 35, 4, 0, 4, 5, 0, 0, 2),
        qev(5, 28, 5), qev(6, 42, 6), qev(7, 60, 7),
    };
    for (const Tk1V1Event &e : adds) ASSERT_GE(tk1v1_event_add(q.get(), &e), 0);
    // An event has one byte each for map and y, so 256 can match none. These two calls must delete
    // nothing, or the count of 2 below would be wrong.
    EXPECT_EQ(tk1v1_group_delete_events_f0181(q.get(), 1, 4, 256), 0);
    EXPECT_EQ(tk1v1_group_delete_events_f0181(q.get(), 256, 4, 5), 0);
    EXPECT_EQ(tk1v1_group_delete_events_f0181(q.get(), 1, 4, 5), 2);
    EXPECT_EQ(drain_ids(q.get()), (std::vector<uint16_t>{3, 4, 5, 6, 7}));
}

TEST(Tk1V1EventQueue, MoveGroupEventIsFiveTicksAheadIn24Bits) {
    Tk1V1Event e;
    // 0xFFFFFE plus 5 is 0x1000003; cut to 24 bits it leaves 3, and map 3 goes on top. Without the
    // cut the carry would turn map 3 into map 4. The fifth argument is split into its low byte,
    // 0xCD, in `cell` and its high byte, 0xAB, in `effect`.
    ASSERT_EQ(tk1v1_f0265_build_move_group_event(0x00FFFFFEu, 3, 7, 9, 0xABCD, 1, &e), 1);
    EXPECT_EQ(e.map_time, 0x03000003u);
    EXPECT_EQ(e.type, 61);
    EXPECT_EQ(e.priority, 0);
    EXPECT_EQ(e.x, 7);
    EXPECT_EQ(e.y, 9);
    EXPECT_EQ(e.cell, 0xCD);
    EXPECT_EQ(e.effect, 0xAB);
    EXPECT_EQ(e.data, 0);
    ASSERT_EQ(tk1v1_f0265_build_move_group_event(10, 0, 0, 0, 0, 0, &e), 1);
    // The last argument selects the type: 1 gave 61 above, 0 gives 60.
    EXPECT_EQ(e.type, 60);
    EXPECT_EQ(e.map_time, 15u);
    EXPECT_EQ(tk1v1_f0265_build_move_group_event(10, 0, 0, 0, 0, 0, nullptr), 0);
}

TEST(Tk1V1EventQueue, SaveFormRoundTripsWithoutDataWords) {
    auto q = fresh(0x00ABCDEFu);
    for (uint16_t id = 0; id < 20; ++id) {
        const Tk1V1Event e = qev(30u - id, static_cast<uint8_t>(60 + id % 2), id, id % 3,
                                 static_cast<uint8_t>(id), 2, 1, 0, 4);
        ASSERT_GE(tk1v1_event_add(q.get(), &e), 0);
    }
    // Leaves a gap among the used slots, so the save form has to carry a free slot at 3 and a
    // count of 19.
    ASSERT_EQ(tk1v1_event_delete(q.get(), 3), 1);
    std::vector<uint8_t> buf(kTk1V1EventQueueSaveSize, 0xEE);
    ASSERT_EQ(tk1v1_event_queue_serialize(q.get(), buf.data(), buf.size()), 1);
    EXPECT_EQ(buf[0], 0xEF);
    EXPECT_EQ(buf[4], 19);  // count
    EXPECT_EQ(buf[8], 3);   // first free
    // Slot 1: map-and-time word, type, priority, x, y, cell, effect, six zeros.
    const uint8_t slot1[16] = {29, 0, 0, 4, 61, 1, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0};
    // The header takes 12 bytes and each slot 16, so slot 1 starts at byte 28. Its event has id 1,
    // yet its last six bytes are zero because `data` is not saved.
    EXPECT_EQ(std::memcmp(&buf[12 + 16], slot1, 16), 0);
    // The heap follows the 512 slots, starting at byte 8204.
    EXPECT_EQ(buf[12 + 16 * 512], q->heap[0] & 0xFF);

    auto back = fresh();
    ASSERT_EQ(tk1v1_event_queue_deserialize(back.get(), buf.data(), buf.size()), 1);
    EXPECT_EQ(back->capacity, 512u);
    // The queue read back has no `data`, so the words are cleared here too before the whole
    // structures are compared.
    for (Tk1V1Event &e : q->events) e.data = 0;
    EXPECT_EQ(std::memcmp(back.get(), q.get(), sizeof *q), 0);
    EXPECT_EQ(tk1v1_event_queue_serialize(q.get(), buf.data(), buf.size() - 1), 0);
    EXPECT_EQ(tk1v1_event_queue_deserialize(back.get(), buf.data(), buf.size() - 1), 0);
}

TEST(Tk1V1EventQueue, DamagedSaveFormsAreRefusedAndLeaveTheQueueEmpty) {
    auto q = fresh(5);
    for (uint16_t id = 0; id < 3; ++id) {
        const Tk1V1Event e = qev(id, 20, id);
        ASSERT_GE(tk1v1_event_add(q.get(), &e), 0);
    }
    std::vector<uint8_t> good(kTk1V1EventQueueSaveSize);
    ASSERT_EQ(tk1v1_event_queue_serialize(q.get(), good.data(), good.size()), 1);
    // Each heap entry takes two bytes, low byte first, so the second entry starts at `heap + 2`.
    const size_t heap = 12 + 16 * 512;
    struct Case {
        const char *name;
        size_t offset;
        // The two bytes written at `offset`, low one first: 0x01 and 0x02 make 513, while 0x00 and
        // 0x02 make 512, the first number past the slots. The last case copies bytes from the heap
        // instead.
        uint8_t lo, hi;
    };
    const Case cases[] = {
        {"count above 512", 4, 0x01, 0x02},
        {"hint above 512", 8, 0x01, 0x02},
        {"heap entry beyond the slots", heap, 0x00, 0x02},
        {"heap entry naming a free slot", heap, 7, 0},
        {"heap entry naming a slot twice", heap + 2, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        // The heap's first entry names slot 0 here; make the second a copy.
        if (c.offset == heap + 2) {
            bad[heap + 2] = good[heap];
            bad[heap + 3] = good[heap + 1];
        } else {
            bad[c.offset] = c.lo;
            bad[c.offset + 1] = c.hi;
        }
        auto t = fresh(9);
        // The target starts at tick 9, so each case reads into a queue that is already set up.
        EXPECT_EQ(tk1v1_event_queue_deserialize(t.get(), bad.data(), bad.size()), 0);
        EXPECT_EQ(t->count, 0u);
        EXPECT_EQ(t->capacity, 512u);
        const Tk1V1Event e = qev(1, 20, 1);
        // Getting slot 0 shows that the free-slot hint was reset along with the count.
        EXPECT_EQ(tk1v1_event_add(t.get(), &e), 0);  // usable afterwards
    }
}
