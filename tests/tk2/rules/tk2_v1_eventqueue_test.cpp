/*
 * Tests a ring of eleven UI event slots that admits events by type and by how many are pending,
 * and sets an event aside while the ring is busy. The state sits in one Tk2UiEventQueue, which
 * must be initialised before use; the tests act through the queue functions and then read head,
 * tail, count and slots directly. The queue also remembers a refused press and a deferred event,
 * so the order of calls decides what a later call returns.
 */
#include "tk2/rules/tk2_v1_eventqueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A result packs two values: the low half is 1 for a stored event and the high half is its slot,
// so 1 | (7 << 16) means stored in slot 7.
bool stored(uint32_t r) { return (r & 0xFFFF) == 1; }

// Works for n up to 7, since the type 1 events used as filler are refused from seven pending on.
// After init they fill slots 1, 2 and so on, not slot 0.
Tk2UiEventQueue with_pending(int n) {
    Tk2UiEventQueue q;
    tk2_v1_eventqueue_init(&q);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(stored(tk2_v1_eventqueue_queue_event(&q, (int16_t)i, 0, 1)));
    return q;
}
}  // namespace

TEST(Tk2UiEventQueue, AdmissionLimits) {
    // The stored list runs parallel to types. In the third row 64 becomes the eighth event and 96
    // the ninth, so the 4 is refused at nine, though the second row shows it stored at seven.
    struct Case {
        const char *name;
        int pending;
        std::vector<int16_t> types;
        std::vector<bool> stored;
    } cases[] = {
        {"press refused, its release too", 7, {2, 4}, {false, false}},
        {"release without a refused press", 7, {4}, {true}},
        {"kept types use the two reserved places", 7, {64, 96, 4}, {true, true, false}},
        {"plain event stops at seven", 7, {1}, {false}},
        {"a stored press does not block", 6, {2, 4}, {true, true}},
        {"refusal forgotten after the next event", 7, {2, 1, 4}, {false, false, true}},
    };
    for (const Case &c : cases) {
        // A refused press is remembered in the queue, so sharing one queue between cases would let
        // one row change the next.
        Tk2UiEventQueue q = with_pending(c.pending);
        for (size_t i = 0; i < c.types.size(); ++i) {
            uint32_t r = tk2_v1_eventqueue_queue_event(&q, 1, 2, c.types[i]);
            EXPECT_EQ(stored(r), c.stored[i]) << c.name << " #" << i;
            if (!stored(r))
                EXPECT_EQ(r, TK2_UI_EVENT_REFUSED) << c.name;
            else
                EXPECT_EQ((int)(r >> 16), q.tail) << c.name;
        }
    }
    // The ring wraps after slot 10.
    Tk2UiEventQueue q;
    tk2_v1_eventqueue_init(&q);
    // Writing slot 10 also moves the tail there, so the next event goes to (10 + 1) % 11 = 0 and
    // its packed result is plain 1.
    EXPECT_EQ(tk2_v1_eventqueue_set(&q, 10, 0, 0, 1), 1);
    EXPECT_EQ(tk2_v1_eventqueue_queue_event(&q, 5, 6, 1), 1u);  // slot 0
    EXPECT_EQ(q.slots[0].x, 5);
    EXPECT_EQ(tk2_v1_eventqueue_set(&q, 11, 0, 0, 1), 0);
    EXPECT_EQ(tk2_v1_eventqueue_set(&q, -1, 0, 0, 1), 0);
    EXPECT_EQ(q.count, 2);
}

TEST(Tk2UiEventQueue, FlushKeepsKeptTypesAtTheHead) {
    Tk2UiEventQueue q;
    tk2_v1_eventqueue_init(&q);
    q.pointer_words[3] = 55;
    q.pointer_flag = 9;
    // Types 2 and 32 are dropped, 4 and 64 kept. As x is 10 + i, the survivors are recognised by
    // 11 and 13, which also proves their order is kept.
    const int16_t types[] = {2, 4, 32, 64};
    for (int i = 0; i < 4; ++i)
        tk2_v1_eventqueue_queue_event(&q, (int16_t)(10 + i), (int16_t)i, types[i]);
    EXPECT_EQ(tk2_v1_eventqueue_flush(&q), 2);
    EXPECT_EQ(q.count, 2);
    EXPECT_EQ(q.slots[q.head].type, 4);
    EXPECT_EQ(q.slots[q.head].x, 11);
    EXPECT_EQ(q.slots[(q.head + 1) % 11].type, 64);
    EXPECT_EQ(q.slots[(q.head + 1) % 11].x, 13);
    EXPECT_EQ(q.tail, (q.head + 1) % 11);
    const int16_t reset[8] = {0, 0, 0, -1, 0, 0, 0, -1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(q.pointer_words[i], reset[i]);
    EXPECT_EQ(q.pointer_flag, 0);
    // The next event lands right after the kept ones; a second flush keeps
    // the kept ones again and drops it.
    EXPECT_EQ(tk2_v1_eventqueue_queue_event(&q, 0, 0, 1) >> 16, (uint32_t)((q.head + 2) % 11));
    EXPECT_EQ(tk2_v1_eventqueue_flush(&q), 2);
    // Dropping everything leaves an empty ring whose next event is the head.
    tk2_v1_eventqueue_init(&q);
    tk2_v1_eventqueue_queue_event(&q, 0, 0, 2);
    EXPECT_EQ(tk2_v1_eventqueue_flush(&q), 0);
    EXPECT_EQ(tk2_v1_eventqueue_queue_event(&q, 7, 0, 1) >> 16, q.head);
}

TEST(Tk2UiEventQueue, DeferredWhileBusy) {
    struct Case {
        const char *name;
        int how;  // 0 flush, 1 key event, 2 deferred step
    } cases[] = {{"flush", 0}, {"key event", 1}, {"deferred step", 2}};
    for (const Case &c : cases) {
        Tk2UiEventQueue q;
        tk2_v1_eventqueue_init(&q);
        q.busy = 1;
        // The caller sees an ordinary refusal even though the event is set aside; deferred_pending
        // is what tells the two apart.
        EXPECT_EQ(tk2_v1_eventqueue_queue_event(&q, 3, 4, 64), TK2_UI_EVENT_REFUSED) << c.name;
        EXPECT_EQ(q.count, 0);
        EXPECT_EQ(q.deferred_pending, 1);
        EXPECT_EQ(tk2_v1_eventqueue_process_singleevent(&q), 0x100) << c.name;  // still busy
        EXPECT_EQ(q.deferred_pending, 1);
        q.busy = 0;
        if (c.how == 0) tk2_v1_eventqueue_flush(&q);
        // The deferred event is stored behind the key, which is why the tail below holds type 64
        // and not 32.
        if (c.how == 1) EXPECT_EQ(tk2_v1_eventqueue_queue_0x20(&q, 27) & 0xFFFF, 1u);
        if (c.how == 2) EXPECT_EQ(tk2_v1_eventqueue_process_singleevent(&q), 0x101);
        EXPECT_EQ(q.deferred_pending, 0) << c.name;
        EXPECT_EQ(q.slots[q.tail].type, 64) << c.name;
        EXPECT_EQ(q.slots[q.tail].y, 4) << c.name;
        EXPECT_EQ(tk2_v1_eventqueue_process_singleevent(&q), 0) << c.name;
    }
    // A key event writes only x; it is refused beyond six pending.
    Tk2UiEventQueue q = with_pending(6);
    // A marker value: finding 99 afterwards shows that the key event left y alone.
    q.slots[7].y = 99;
    EXPECT_EQ(tk2_v1_eventqueue_queue_0x20(&q, 65), 1u | (7u << 16));
    EXPECT_EQ(q.slots[7].y, 99);
    EXPECT_EQ(q.slots[7].type, 32);
    EXPECT_EQ(tk2_v1_eventqueue_queue_0x20(&q, 66), TK2_UI_EVENT_REFUSED);
    EXPECT_EQ(tk2_v1_eventqueue_queue_event(nullptr, 0, 0, 1), TK2_UI_EVENT_REFUSED);
    EXPECT_EQ(tk2_v1_eventqueue_flush(nullptr), -1);
}
