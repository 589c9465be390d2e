/*
 * Checks the heap timer queue: the byte layout of a timer, the order in which timers come out, the
 * reuse of freed entries, and the rebuilding of the heap after direct changes. The Queue fixture
 * owns the entry and heap arrays and lends them to the queue, so tests can look at entries or
 * change them behind its back. Timers come out by tick, then higher type, then higher actor, then
 * lower entry index. A long random run at the end holds the queue to that order against a simple
 * list.
 */
#include "tk2/rules/tk2_v1_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

// The mask keeps a large tick from spilling into the map byte above it.
Tk2Timer timer(uint32_t tick, uint8_t type, uint8_t actor = 0, uint8_t map = 0) {
    Tk2Timer t{};
    t.due_map = (tick & 0xFFFFFFu) | ((uint32_t)map << 24);
    t.type = type;
    t.actor = actor;
    return t;
}

// The queue works on the storage of the two vectors, so neither may be resized while it is in use.
// Adding answers the entry index, or -1 when refused; that index stays the timer's handle for
// deleting and reheapifying.
struct Queue {
    std::vector<Tk2Timer> entries;
    std::vector<int16_t> heap;
    Tk2HeapTimerQueue q{};
    explicit Queue(int capacity) : entries(capacity), heap(capacity) {
        // A constructor cannot use an ASSERT macro, which returns from the function, so this check
        // just records a failure.
        EXPECT_EQ(tk2_v1_timer_queue_init(&q, entries.data(), heap.data(), capacity), 1);
    }
    int16_t add(const Tk2Timer &t) { return tk2_v1_timer_queue(&q, &t); }
    std::vector<Tk2Timer> drain() {
        std::vector<Tk2Timer> out;
        Tk2Timer t;
        while (tk2_v1_timer_get_and_delete_next(&q, &t)) out.push_back(t);
        return out;
    }
};

}  // namespace

TEST(Tk2TimerRecord, LayoutIsTheSavedOne) {
    Tk2Timer t = timer(0x123456, 86, 3, 5);
    t.word_a = 0xFE02;  // x 2, y -2
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&t);
    // due_map is 0x05123456, stored low byte first: the tick's lowest byte comes first and the map
    // is the fourth byte.
    EXPECT_EQ(b[0], 0x56);
    EXPECT_EQ(b[3], 5);
    EXPECT_EQ(b[4], 86);
    EXPECT_EQ(b[5], 3);
    EXPECT_EQ(tk2_timer_x(t), 2);
    EXPECT_EQ(tk2_timer_y(t), -2);
    EXPECT_EQ(tk2_timer_map(t), 5);
}

TEST(Tk2HeapTimerQueue, OrderOfTwoTimers) {
    struct Case {
        const char *name;
        Tk2Timer first_in, second_in;
        int first_out;  // 0 the timer queued first, 1 the second
    };
    // The fourth case has tick 101 on map 0 against tick 100 on map 5; comparing the whole word
    // would let the map decide and put 101 first. In the last case 0xFFFFFF is simply the largest
    // tick and does not count as just before 5.
    const Case cases[] = {
        {"higher type first at one tick", timer(10, 4), timer(10, 86), 1},
        {"higher actor first", timer(10, 33, 1), timer(10, 33, 9), 1},
        {"lower entry index first", timer(10, 33, 2), timer(10, 33, 2), 0},
        {"map byte takes no part", timer(101, 4, 0, 0), timer(100, 4, 0, 5), 1},
        {"24-bit tick", timer(0xFFFFFF, 4), timer(5, 4), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Queue q(4);
        int16_t a = q.add(c.first_in);
        int16_t b = q.add(c.second_in);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        std::vector<Tk2Timer> out = q.drain();
        ASSERT_EQ(out.size(), 2u);
        const Tk2Timer &want = c.first_out == 0 ? c.first_in : c.second_in;
        EXPECT_EQ(out[0].due_map, want.due_map);
        EXPECT_EQ(out[0].type, want.type);
        EXPECT_EQ(out[0].actor, want.actor);
    }
}

TEST(Tk2HeapTimerQueue, DueTestUsesTheTwentyFourBitTick) {
    Queue q(4);
    q.q.now = 5;
    EXPECT_EQ(tk2_v1_timer_is_due(&q.q), 0);  // empty
    q.add(timer(0xFFFFFF, 4));
    EXPECT_EQ(tk2_v1_timer_is_due(&q.q), 0);
    // With map 9 the whole word is 0x09000005, far above now, so the timer is due just because the
    // map byte is left out.
    q.add(timer(5, 4, 0, 9));
    EXPECT_EQ(tk2_v1_timer_is_due(&q.q), 1);  // tick equal to now
}

TEST(Tk2HeapTimerQueue, CapacityRefusesAndReusesTheFreedEntry) {
    Queue q(3);
    EXPECT_EQ(q.add(timer(1, 0)), -1);  // type 0 never queued
    EXPECT_EQ(q.add(timer(30, 4)), 0);
    EXPECT_EQ(q.add(timer(10, 4)), 1);
    EXPECT_EQ(q.add(timer(20, 4)), 2);
    // All three entries are taken, and the refused timer leaves the count as it was even though it
    // would have been the earliest.
    EXPECT_EQ(q.add(timer(5, 4)), -1);
    EXPECT_EQ(q.q.count, 3);
    Tk2Timer t;
    ASSERT_EQ(tk2_v1_timer_get_and_delete_next(&q.q, &t), 1);
    EXPECT_EQ(tk2_timer_tick(t), 10u);
    EXPECT_EQ(q.add(timer(5, 4)), 1);  // the entry the earliest timer held
    std::vector<Tk2Timer> out = q.drain();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(tk2_timer_tick(out[0]), 5u);
    EXPECT_EQ(tk2_timer_tick(out[1]), 20u);
    EXPECT_EQ(tk2_timer_tick(out[2]), 30u);
    EXPECT_EQ(tk2_v1_timer_get_and_delete_next(&q.q, &t), 0);
}

TEST(Tk2HeapTimerQueue, DeleteInTheMiddleThenInsert) {
    Queue q(8);
    int16_t idx[6];
    // Entries 0 to 5 get the ticks 10 to 60, so idx[2] is the timer of tick 30, which has others
    // before and after it.
    for (int i = 0; i < 6; ++i) idx[i] = q.add(timer(10 * (i + 1), 4));
    tk2_v1_timer_delete(&q.q, idx[2]);  // tick 30
    EXPECT_EQ(tk2_v1_timer_get_heap_index(&q.q, idx[2]), -1);
    tk2_v1_timer_delete(&q.q, idx[2]);  // freeing a free entry again changes nothing
    EXPECT_EQ(q.q.count, 5);
    EXPECT_EQ(q.add(timer(35, 4)), idx[2]);
    // Had the second delete linked the entry into the free list again, this add would be given
    // idx[2] once more instead of the unused entry 6.
    EXPECT_EQ(q.add(timer(70, 4)), 6);  // the chain was not looped
    std::vector<uint32_t> ticks;
    for (const Tk2Timer &t : q.drain()) ticks.push_back(tk2_timer_tick(t));
    EXPECT_EQ(ticks, (std::vector<uint32_t>{10, 20, 35, 40, 50, 60, 70}));
}

TEST(Tk2HeapTimerQueue, SortOfADirectlyFilledArrayAndReheapify) {
    Queue q(6);
    const uint32_t ticks[] = {40, 10, 30, 20};
    // Writes the entries without going through add, so the heap and the free list know nothing of
    // them until the sort rebuilds both from the count.
    for (int i = 0; i < 4; ++i) q.entries[i] = timer(ticks[i], 4);
    q.q.count = 4;
    tk2_v1_timer_sort(&q.q);
    EXPECT_EQ(q.q.extent, 4);
    EXPECT_EQ(q.q.free_head, 4);
    q.entries[1].due_map = 50;  // the earliest moves to the end
    // The heap is not told when an entry's tick changes, so the entry has to be named here. Moved
    // from 10 to 50, it comes out last.
    tk2_v1_timer_reheapify(&q.q, 1);
    EXPECT_EQ(q.add(timer(25, 4)), 4);
    std::vector<uint32_t> out;
    for (const Tk2Timer &t : q.drain()) out.push_back(tk2_timer_tick(t));
    EXPECT_EQ(out, (std::vector<uint32_t>{20, 25, 30, 40, 50}));
}

// Random inserts, deletions and takes against a sorted list of the same
// timers: the queue must hand out exactly the list's first timer.
TEST(Tk2HeapTimerQueue, RandomStepsMatchASortedReference) {
    constexpr int kCapacity = 40;
    Queue q(kCapacity);
    using Key = std::tuple<uint32_t, int, int, int>;  // tick, -type, -actor, entry
    // Type and actor are negated so that the tuple's ascending order puts the higher ones first.
    // The entry index makes each key unique, so there is always exactly one smallest.
    std::vector<Key> ref;
    // The fixed seed gives the same sequence on each run, so a step number in a failure can be
    // reached again.
    std::mt19937 rng(20261214);
    auto key_of = [&](int e) {
        const Tk2Timer &t = q.entries[e];
        return Key{tk2_timer_tick(t), -(int)t.type, -(int)t.actor, e};
    };
    for (int step = 0; step < 10000; ++step) {
        const int what = (int)(rng() % 3);
        if (what == 0) {
            // Small ranges make equal ticks, types and actors frequent, which puts the later tie
            // rules to work.
            Tk2Timer t = timer(rng() % 64, (uint8_t)(1 + rng() % 4), (uint8_t)(rng() % 3), (uint8_t)(rng() % 4));
            int16_t e = q.add(t);
            if (ref.size() == (size_t)kCapacity) {
                ASSERT_EQ(e, -1) << "step " << step;
                continue;
            }
            ASSERT_GE(e, 0) << "step " << step;
            for (const Key &k : ref) ASSERT_NE(std::get<3>(k), e) << "entry handed out twice";
            // Taking a timer does not tell which entry it came from, so the index is written into
            // the timer itself and compared on the way out.
            q.entries[e].word_c = (uint16_t)e;  // carried out with the timer
            ref.push_back(key_of(e));
        } else if (what == 1 && !ref.empty()) {
            const size_t i = rng() % ref.size();
            tk2_v1_timer_delete(&q.q, std::get<3>(ref[i]));
            ref.erase(ref.begin() + (long)i);
        } else {
            // Also reached when a deletion was drawn while the list is empty; both sides must then
            // agree that there is nothing to take.
            Tk2Timer out;
            const int got = tk2_v1_timer_get_and_delete_next(&q.q, &out);
            if (ref.empty()) {
                ASSERT_EQ(got, 0);
                continue;
            }
            ASSERT_EQ(got, 1);
            auto first = std::min_element(ref.begin(), ref.end());
            ASSERT_EQ(tk2_timer_tick(out), std::get<0>(*first)) << "step " << step;
            ASSERT_EQ(-(int)out.type, std::get<1>(*first)) << "step " << step;
            ASSERT_EQ(-(int)out.actor, std::get<2>(*first)) << "step " << step;
            ASSERT_EQ((int)out.word_c, std::get<3>(*first)) << "step " << step;
            ref.erase(first);
        }
        ASSERT_EQ(q.q.count, ref.size());
    }
}
