/*
 * Drives the timer queue through tickets: each enqueue returns one, and peek, cancel and payload
 * update find the timer by it. The first test replaces single timers in a standing set until the
 * ticket counter has wrapped. The second follows two timers through a move, a cancel and a pop,
 * and tries tickets that name nothing.
 */
#include "tk2_v1_source_timer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

Tk2Timer think(uint32_t tick, uint8_t map, uint16_t square) {
    Tk2Timer t{};
    // The tick takes the low 24 bits and the map the high 8: tick 30 on map 3 gives 0x0300001E.
    t.due_map = (tick & 0xFFFFFFu) | (uint32_t)map << 24;
    t.type = 33;
    t.actor = 7;
    t.word_a = square;
    return t;
}

}  // namespace

// Twenty creatures re-armed over and over, each slot holding its ticket in
// 16 bits: every cancel through a slot finds that slot's own timer, past
// the point where a 16-bit ticket used to wrap.
TEST(Tk2SourceTimer, SixteenBitTicketsAlwaysNameTheirTimer) {
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    uint16_t slot[20] = {};
    for (int i = 0; i < 20; ++i) {
        const Tk2Timer t = think(10, 0, (uint16_t)i);
        slot[i] = (uint16_t)tk2_v1_source_timer_enqueue_ticketed(q.get(), &t, 0, nullptr);
        ASSERT_NE(slot[i], 0);
    }
    for (int n = 0; n < 70000; ++n) {
        const int i = n % 20;
        Tk2Timer seen;
        ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), slot[i], &seen), 1) << n;
        ASSERT_EQ(seen.word_a, i) << n;
        // One cancel and one enqueue per round keep the count at 20; a cancel that hit another
        // slot's timer would make a later peek fail.
        ASSERT_EQ(tk2_v1_source_timer_cancel(q.get(), slot[i]), 1) << n;
        const Tk2Timer t = think(10 + (uint32_t)n, 0, (uint16_t)i);
        const uint32_t ticket = tk2_v1_source_timer_enqueue_ticketed(q.get(), &t, 0, nullptr);
        ASSERT_TRUE(ticket >= 1 && ticket <= 0xFFFE) << ticket;
        slot[i] = (uint16_t)ticket;
    }
    EXPECT_EQ(q->count, 20u);
    EXPECT_LT(q->ticket_counter, 70000u);  // it wrapped back to 1
}

TEST(Tk2SourceTimer, CancelPeekAndMove) {
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    const Tk2Timer a = think(30, 3, 0x0102), b = think(20, 3, 0x0304);
    const uint32_t ta = tk2_v1_source_timer_enqueue_ticketed(q.get(), &a, 0, nullptr);
    const uint32_t tb = tk2_v1_source_timer_enqueue_ticketed(q.get(), &b, 0, nullptr);
    ASSERT_EQ(tk2_v1_source_timer_update_payload(q.get(), ta, 1, 0x0506), 1);
    Tk2Timer seen;
    ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), ta, &seen), 1);
    EXPECT_EQ(tk2_timer_map(seen), 1);
    EXPECT_EQ(tk2_timer_tick(seen), 30u);
    EXPECT_EQ(seen.word_a, 0x0506);
    EXPECT_EQ(tk2_v1_source_timer_cancel(q.get(), tb), 1);
    EXPECT_EQ(tk2_v1_source_timer_cancel(q.get(), tb), 0);
    for (uint32_t none : {0u, 0xFFFFu, 0x10000u})
        EXPECT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), none, &seen), 0) << none;
    // The timers here have type 33, so 0 shows that a failed peek clears its output.
    EXPECT_EQ(seen.type, 0);
    EXPECT_EQ(tk2_v1_source_timer_update_payload(q.get(), tb, 0, 0), 0);
    EXPECT_EQ(tk2_v1_source_timer_cancel(nullptr, ta), 0);
    Tk2Timer first;
    // Pop returns 0 on success. Ticket b is cancelled, so the moved a, due at 30, is the one left.
    ASSERT_EQ(tk2_v1_source_timer_pop_due(q.get(), 100, &first, nullptr), 0);
    EXPECT_EQ(first.word_a, 0x0506);
    EXPECT_EQ(q->count, 0u);
}
