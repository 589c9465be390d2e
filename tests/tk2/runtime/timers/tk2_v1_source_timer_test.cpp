/*
 * Checks a tick-ordered queue of at most 128 timers through its public calls and, where a call's
 * effect on position matters, by reading the queue's arrays directly. Timers are built by small
 * helpers, enqueued with a source index, then changed or cancelled by ticket or source index and
 * taken off the front by pop or dispatch. Many checks lean on one packing: the tick in the low 24
 * bits of due_map and the map in the top byte. The last two tests feed long pseudo-random
 * sequences to this queue and to a second implementation, and demand agreement.
 */
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fuzz/tk2_timer_queue_driver.h"
#include "tk2/rules/tk2_v1_timer.h"

namespace {

// Fills the map byte and the square, which the later timer() helper leaves at zero or takes as
// word_a. The tick is masked first so that a large value cannot spill into the map byte.
Tk2Timer think(uint32_t tick, uint8_t map, uint16_t square) {
    Tk2Timer t{};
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
        // The narrowing cast loses nothing because tickets stay at or below 0xFFFE; zero would
        // mean that the enqueue was refused.
        slot[i] = (uint16_t)tk2_v1_source_timer_enqueue_ticketed(q.get(), &t, 0, nullptr);
        ASSERT_NE(slot[i], 0);
    }
    // 70000 passes after the 20 first enqueues make 70020 tickets. With 65534 usable values the
    // counter goes round once and ends near 4486, while the other 19 slots still hold live tickets
    // during the wrap.
    for (int n = 0; n < 70000; ++n) {
        const int i = n % 20;
        Tk2Timer seen;
        ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), slot[i], &seen), 1) << n;
        // word_a carries the slot number, so a ticket that named another slot's timer would show
        // up here even though the peek succeeded.
        ASSERT_EQ(seen.word_a, i) << n;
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
    // Only the map and square of the timer change: it keeps tick 30, which the checks below read
    // back from the same due_map word as the new map.
    ASSERT_EQ(tk2_v1_source_timer_update_payload(q.get(), ta, 1, 0x0506), 1);
    Tk2Timer seen;
    ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), ta, &seen), 1);
    EXPECT_EQ(tk2_timer_map(seen), 1);
    EXPECT_EQ(tk2_timer_tick(seen), 30u);
    EXPECT_EQ(seen.word_a, 0x0506);
    EXPECT_EQ(tk2_v1_source_timer_cancel(q.get(), tb), 1);
    // A cancelled ticket names nothing, so a repeated cancel reports 0 and leaves the other timer
    // alone.
    EXPECT_EQ(tk2_v1_source_timer_cancel(q.get(), tb), 0);
    // Zero is the refusal value, 0xFFFF lies just past the last ticket, and 0x10000 would turn
    // into zero if cut to 16 bits.
    for (uint32_t none : {0u, 0xFFFFu, 0x10000u})
        EXPECT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), none, &seen), 0) << none;
    // The earlier successful peek left type 33 here, so a zero shows that a failed peek clears the
    // output rather than leaving stale data.
    EXPECT_EQ(seen.type, 0);
    EXPECT_EQ(tk2_v1_source_timer_update_payload(q.get(), tb, 0, 0), 0);
    EXPECT_EQ(tk2_v1_source_timer_cancel(nullptr, ta), 0);
    Tk2Timer first;
    // Pop returns 0 for success, unlike cancel and peek, which return 1.
    ASSERT_EQ(tk2_v1_source_timer_pop_due(q.get(), 100, &first, nullptr), 0);
    EXPECT_EQ(first.word_a, 0x0506);
    EXPECT_EQ(q->count, 0u);
}

namespace {

Tk2Timer timer(uint32_t tick, uint8_t type, uint8_t actor, uint16_t word_a = 0,
               uint16_t word_b = 0) {
    Tk2Timer t{};
    t.due_map = tick & 0xFFFFFFu;
    t.type = type;
    t.actor = actor;
    t.word_a = word_a;
    t.word_b = word_b;
    return t;
}

// The queue must be initialised before any other call. The caller owns it, and it is freed when
// the returned pointer goes out of scope.
std::unique_ptr<Tk2TimerQueue> fresh_queue() {
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    return q;
}

// The word_c of every timer popped, in order.
std::vector<int> drain(Tk2TimerQueue *q) {
    // Draining uses 0xFFFFFF, the largest 24-bit tick, as the current time, so every queued timer
    // counts as due and the loop ends only when the queue is empty.
    std::vector<int> order;
    Tk2Timer t;
    while (tk2_v1_source_timer_pop_due(q, 0xFFFFFF, &t, nullptr) == 0) order.push_back(t.word_c);
    return order;
}

}  // namespace

// The cases pin down the sort keys in turn: earlier tick, higher type, higher actor, lower source
// index, and finally order of insertion.
TEST(Tk2SourceTimer, QueueOrder) {
    struct Case {
        const char *name;
        std::vector<Tk2Timer> timers;  // word_c names each
        // Parallel to timers: source[i] is enqueued with timers[i], so both lists need the same
        // length.
        std::vector<uint16_t> source;
        std::vector<int> order;
    };
    auto named = [](Tk2Timer t, uint16_t name) {
        t.word_c = name;
        return t;
    };
    // OR is enough to set the map because timer() leaves the top byte zero.
    auto on_map = [](Tk2Timer t, uint8_t map) {
        t.due_map |= (uint32_t)map << 24;
        return t;
    };
    // In the last case the first timer's due_map is 0xFF000004 and the second's 0x00000004.
    // Comparing the raw words would put the second first, so the expected order 1, 2 holds only if
    // the map byte is masked off.
    const std::vector<Case> cases = {
        {"ticks, equals first in",
         {named(timer(5, 4, 0), 1), named(timer(3, 4, 0), 2), named(timer(5, 4, 0), 3)},
         {0, 0, 0},
         {2, 1, 3}},
        {"higher type first",
         {named(timer(9, 29, 0), 1), named(timer(9, 33, 0), 2)},
         {0, 0},
         {2, 1}},
        {"higher actor first",
         {named(timer(9, 29, 1), 1), named(timer(9, 29, 3), 2)},
         {0, 0},
         {2, 1}},
        {"lower source index first",
         {named(timer(9, 29, 1), 1), named(timer(9, 29, 1), 2)},
         {7, 2},
         {2, 1}},
        {"tick beats type",
         {named(timer(8, 1, 0), 1), named(timer(7, 0xFF, 0), 2)},
         {0, 0},
         {2, 1}},
        {"map byte takes no part",
         {named(on_map(timer(4, 4, 0), 0xFF), 1), named(timer(4, 4, 0), 2)},
         {0, 0},
         {1, 2}},
    };
    for (const Case &c : cases) {
        auto q = fresh_queue();
        for (size_t i = 0; i < c.timers.size(); ++i) {
            ASSERT_EQ(tk2_v1_source_timer_enqueue(q.get(), &c.timers[i], c.source[i]), 0) << c.name;
        }
        EXPECT_EQ(drain(q.get()), c.order) << c.name;
    }
    const Tk2Timer a = timer(9, 33, 0), b = timer(9, 29, 0);
    // A negative result means the first timer comes out earlier: at equal ticks, type 33 goes
    // before 29.
    EXPECT_EQ(tk2_v1_source_timer_compare(&a, 0, &b, 0), -1);
    EXPECT_EQ(tk2_v1_source_timer_compare(&b, 0, &a, 0), 1);
    EXPECT_EQ(tk2_v1_source_timer_compare(&a, 3, &a, 3), 0);
    EXPECT_EQ(tk2_v1_source_timer_compare(&a, 2, &a, 7), -1);
    // A null timer gives the same 0 as a tie, so callers cannot tell the two apart by the result.
    EXPECT_EQ(tk2_v1_source_timer_compare(nullptr, 0, &a, 0), 0);
}

TEST(Tk2SourceTimer, RefusalsAndTickets) {
    auto q = fresh_queue();
    const Tk2Timer empty = timer(1, 0, 0), t = timer(1, 4, 0);
    int status = -1;
    // Type 0 marks an empty timer and is refused with status 5, the same status as a null timer or
    // null queue.
    EXPECT_EQ(tk2_v1_source_timer_enqueue_ticketed(q.get(), &empty, 0, &status), 0u);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(tk2_v1_source_timer_enqueue(q.get(), nullptr, 0), 5);
    EXPECT_EQ(tk2_v1_source_timer_enqueue(nullptr, &t, 0), 5);
    // Refused calls use up no ticket, which is why the loop below can expect exactly 1 to 128.
    EXPECT_EQ(q->ticket_counter, 0u);
    for (uint32_t i = 1; i <= 128; ++i)
        ASSERT_EQ(tk2_v1_source_timer_enqueue_ticketed(q.get(), &t, 0, nullptr), i);
    // The 129th timer finds the queue full: ticket 0, status 1, and neither the counter nor the
    // count moves.
    EXPECT_EQ(tk2_v1_source_timer_enqueue_ticketed(q.get(), &t, 0, &status), 0u);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(q->ticket_counter, 128u);
    EXPECT_EQ(q->count, 128u);

    // Tickets stop at 0xFFFE (a creature slot's 16 bits keep 0xFFFF for
    // none) and start again at 1, passing over those still held; a counter
    // left at 0xFFFFFFFF also goes on at 1.
    struct Wrap {
        uint32_t counter;
        std::vector<uint32_t> held;
        uint32_t next;
    };
    // With the counter at 0xFFFE and tickets 1 and 2 held, the search wraps to 1, skips both and
    // gives 3. With the counter at 4 and 5 held, it gives 6 without any wrap.
    const std::vector<Wrap> wraps = {
        {0xFFFD, {}, 0xFFFE}, {0xFFFE, {}, 1}, {0xFFFFFFFFu, {}, 1},
        {0xFFFE, {1, 2}, 3},  {4, {5}, 6},     {0, {}, 1},
    };
    for (const Wrap &w : wraps) {
        auto r = fresh_queue();
        for (uint32_t h : w.held) {
            // The counter holds the last ticket given out, so setting it to h - 1 makes the next
            // enqueue hand out exactly h.
            r->ticket_counter = h - 1;
            ASSERT_EQ(tk2_v1_source_timer_enqueue_ticketed(r.get(), &t, 0, nullptr), h);
        }
        r->ticket_counter = w.counter;
        EXPECT_EQ(tk2_v1_source_timer_enqueue_ticketed(r.get(), &t, 0, nullptr), w.next)
            << w.counter;
        EXPECT_EQ(r->ticket_counter, w.next);
    }
}

TEST(Tk2SourceTimer, CancelAndPop) {
    auto q = fresh_queue();
    const Tk2Timer a = timer(10, 4, 0), b = timer(12, 4, 0);
    ASSERT_EQ(tk2_v1_source_timer_enqueue(q.get(), &a, 6), 0);
    ASSERT_EQ(tk2_v1_source_timer_enqueue(q.get(), &b, 6), 0);
    EXPECT_EQ(tk2_v1_source_timer_cancel(q.get(), 0), 0);
    EXPECT_EQ(tk2_v1_source_timer_cancel_source_index(q.get(), 6), 0);  // two hold it
    EXPECT_EQ(q->count, 2u);
    EXPECT_EQ(tk2_v1_source_timer_cancel_source_index(q.get(), 0x10006), 0);
    EXPECT_EQ(tk2_v1_source_timer_cancel_source_index(q.get(), 5), 0);

    Tk2Timer out;
    uint16_t index = 0;
    // Result 3 means that the front timer is not due yet; it stays queued, and the pop at tick 10
    // then gets it. A timer is due when its tick equals the current one, not only once it has
    // passed.
    EXPECT_EQ(tk2_v1_source_timer_pop_due(q.get(), 9, &out, &index), 3);
    EXPECT_EQ(tk2_v1_source_timer_is_due(q.get(), 9), 0);
    EXPECT_EQ(tk2_v1_source_timer_pop_due(q.get(), 10, &out, &index), 0);
    EXPECT_EQ(tk2_timer_tick(out), 10u);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(tk2_v1_source_timer_cancel_source_index(q.get(), 6), 1);  // now the only holder
    // Result 2 means there is nothing to pop, and a null queue is reported the same way.
    EXPECT_EQ(tk2_v1_source_timer_pop_due(q.get(), 100, &out, &index), 2);
    EXPECT_EQ(tk2_v1_source_timer_pop_due(nullptr, 100, &out, &index), 2);

    // Only the low 24 bits of the tick are compared.
    const Tk2Timer five = timer(5, 4, 0);
    ASSERT_EQ(tk2_v1_source_timer_enqueue(q.get(), &five, 0), 0);
    // The low 24 bits of 1 << 24 are zero, which is before tick 5. Adding 5 makes them equal, so
    // the timer becomes due. Both output pointers may be null when the caller needs only the
    // status.
    EXPECT_EQ(tk2_v1_source_timer_is_due(q.get(), 1u << 24), 0);
    EXPECT_EQ(tk2_v1_source_timer_pop_due(q.get(), 1u << 24, nullptr, nullptr), 3);
    EXPECT_EQ(tk2_v1_source_timer_is_due(q.get(), (1u << 24) + 5), 1);
    EXPECT_EQ(tk2_v1_source_timer_pop_due(q.get(), (1u << 24) + 5, nullptr, nullptr), 0);
}

// A payload update rewrites the square and map of a timer in the middle of
// the queue without moving it.
TEST(Tk2SourceTimer, PayloadUpdateKeepsPlace) {
    auto q = fresh_queue();
    uint32_t tickets[3];
    for (int i = 0; i < 3; ++i) {
        Tk2Timer t = timer(20 + (uint32_t)i, 33, 1);
        t.word_c = (uint16_t)i;
        tickets[i] = tk2_v1_source_timer_enqueue_ticketed(q.get(), &t, 0, nullptr);
    }
    ASSERT_EQ(tk2_v1_source_timer_update_payload(q.get(), tickets[1], 9, 0x0304), 1);
    // The ticket array runs parallel to timers, so index 1 must still hold the same ticket after
    // the update.
    EXPECT_EQ(q->ticket[1], tickets[1]);
    EXPECT_EQ(tk2_timer_tick(q->timers[1]), 21u);
    EXPECT_EQ(tk2_timer_map(q->timers[1]), 9);
    EXPECT_EQ(q->timers[1].word_a, 0x0304);
    EXPECT_EQ(drain(q.get()), (std::vector<int>{0, 1, 2}));
}

namespace {

struct Calls {
    int calls = 0, fail_at = 0;
    std::vector<int> seen;
};
int record_call(void *user, const Tk2Timer *t, uint16_t) {
    Calls *c = (Calls *)user;
    c->seen.push_back(t->word_c);
    // fail_at counts from 1, and returning 0 reports failure. With fail_at 3 the first two calls
    // return 1 and the third 0; with fail_at 0 no call fails, since the count is at least 1 when
    // compared.
    return ++c->calls == c->fail_at ? 0 : 1;
}

}  // namespace

TEST(Tk2SourceTimer, DispatchDue) {
    struct Case {
        int fail_at;
        uint32_t now;
        int status;
        // count is the number of timers whose callback succeeded, and left is what remains queued.
        // A failed timer is in neither: in the first case 2 succeeded, 1 failed and 2 remain.
        uint64_t count, left;
    };
    const std::vector<Case> cases = {
        {3, 100, 5, 2, 2},  // the third timer fails and stays removed
        {0, 100, 0, 5, 0},
        {0, 2, 0, 3, 2},  // only ticks 0-2 are due
        {1, 100, 5, 0, 4},
    };
    for (const Case &c : cases) {
        auto q = fresh_queue();
        for (uint16_t i = 0; i < 5; ++i) {
            Tk2Timer t = timer(i, 4, 0);
            t.word_c = i;
            ASSERT_EQ(tk2_v1_source_timer_enqueue(q.get(), &t, 0), 0);
        }
        Calls calls;
        calls.fail_at = c.fail_at;
        // Starting from 99 shows that dispatch writes the count itself, even when it is zero.
        uint64_t count = 99;
        EXPECT_EQ(tk2_v1_source_timer_dispatch_due(q.get(), c.now, record_call, &calls, &count),
                  c.status)
            << c.fail_at << " " << c.now;
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(q->count, c.left);
        if (c.left) {
            // Each word_c equals its tick and timers leave from the front, so with 2 left the
            // front one is number 3.
            EXPECT_EQ(q->timers[0].word_c, 5 - c.left);
        }
    }
    auto q = fresh_queue();
    uint64_t count = 99;
    // A missing callback gives status 4 even for an empty queue, while a null queue below counts
    // as nothing to do and gives 0. Both set the count to zero.
    EXPECT_EQ(tk2_v1_source_timer_dispatch_due(q.get(), 0, nullptr, nullptr, &count), 4);
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_EQ(tk2_v1_source_timer_dispatch_due(nullptr, 0, record_call, nullptr, &count), 0);
    EXPECT_EQ(count, 0u);
}

TEST(Tk2SourceTimer, MissileAndCloudDestinations) {
    // Missile: record link 0x2805 in word A with cell 1; word B's top bits 0xA000.
    auto q = fresh_queue();
    // Word A holds the link in its low 14 bits and the cell in the top two: 0x6805 is 0x2805 | 1
    // << 14. Word B holds x in bits 0-4, y in bits 5-9 and direction in bits 10-11; its top four
    // bits must survive an update.
    Tk2Timer missile = timer(7, 29, 0, 0x6805, 0xA000 | 3 << 10 | 4 << 5 | 2);
    ASSERT_EQ(tk2_v1_source_timer_enqueue(q.get(), &missile, 4), 0);
    struct Refused {
        uint32_t x, y, map, dir, cell;
    };
    // Each row breaks one limit by the smallest step: 32 for a coordinate, 256 for the map, 4 for
    // direction or cell. Larger values would not fit their bit fields.
    for (const Refused &r : std::vector<Refused>{{32, 1, 0, 0, 0},
                                                 {1, 32, 0, 0, 0},
                                                 {1, 1, 256, 0, 0},
                                                 {1, 1, 0, 4, 0},
                                                 {1, 1, 0, 0, 4}})
        EXPECT_EQ(tk2_v1_source_timer_update_missile_destination(q.get(), 4, 0x2805, r.x, r.y,
                                                                 r.map, r.dir, r.cell),
                  0)
            << r.x << " " << r.y << " " << r.map << " " << r.dir << " " << r.cell;
    EXPECT_EQ(tk2_v1_source_timer_update_missile_destination(q.get(), 5, 0x2805, 1, 1, 0, 0, 0), 0);
    // The link argument 0xE805 carries cell bits as well; only its low 14 bits, 0x2805, are
    // matched. The new cell comes from the last argument, and word B becomes 0xAA3F.
    ASSERT_EQ(tk2_v1_source_timer_update_missile_destination(q.get(), 4, 0xE805, 31, 17, 200, 2, 3),
              1);
    EXPECT_EQ(q->timers[0].word_a, 0x2805 | 3 << 14);
    EXPECT_EQ(q->timers[0].word_b, 0xA000 | 2 << 10 | 17 << 5 | 31);
    EXPECT_EQ(tk2_timer_map(q->timers[0]), 200);
    EXPECT_EQ(tk2_timer_tick(q->timers[0]), 7u);
    // A second matching timer: neither is touched.
    Tk2Timer twin = timer(8, 30, 0, 0x2805, 0);
    ASSERT_EQ(tk2_v1_source_timer_enqueue(q.get(), &twin, 4), 0);
    EXPECT_EQ(tk2_v1_source_timer_update_missile_destination(q.get(), 4, 0x2805, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(tk2_timer_map(q->timers[0]), 200);
    EXPECT_EQ(q->timers[1].word_b, 0);

    // Clouds: every type-25 timer of the link moves; another link and
    // another type stay.
    auto c = fresh_queue();
    // For clouds the roles swap: word B holds the link with the cell in its top two bits, and word
    // A the square.
    const Tk2Timer cloud1 = timer(3, 25, 0, 0x0101, 0x1C02),
                   cloud2 = timer(9, 25, 0, 0x0202, 0x1C02),
                   other_link = timer(4, 25, 0, 0x0303, 0x1C03),
                   other_type = timer(5, 29, 0, 0x0404, 0x1C02);
    for (const Tk2Timer *t : {&cloud1, &cloud2, &other_link, &other_type})
        ASSERT_EQ(tk2_v1_source_timer_enqueue(c.get(), t, 0), 0);
    EXPECT_EQ(tk2_v1_source_timer_update_cloud_destinations(c.get(), 0x1C02, 32, 0, 0, 0), 0);
    EXPECT_EQ(tk2_v1_source_timer_update_cloud_destinations(c.get(), 0x1C02, 0, 0, 0, 4), 0);
    // The return value is the number of timers moved. The square is packed with the first
    // coordinate in the low byte, so 5 and 6 give 0x0605.
    EXPECT_EQ(tk2_v1_source_timer_update_cloud_destinations(c.get(), 0x1C02, 5, 6, 7, 2), 2);
    // Sorted by ticks 3, 4, 5 and 9, the two matching clouds sit at indexes 0 and 3, with the
    // untouched timers between them.
    for (int i : {0, 3}) {
        EXPECT_EQ(c->timers[i].word_a, 0x0605) << i;
        EXPECT_EQ(c->timers[i].word_b, 0x1C02 | 2 << 14) << i;
        EXPECT_EQ(tk2_timer_map(c->timers[i]), 7) << i;
    }
    EXPECT_EQ(c->timers[1].word_a, 0x0303);
    EXPECT_EQ(c->timers[2].word_a, 0x0404);
}

// Random operation sequences against the reference model of the fuzz
// target's driver; the whole queue is compared after every step.
TEST(Tk2SourceTimer, MatchesReferenceModel) {
    // The fixed seed makes failures repeatable. It carries on from run to run, so reproducing a
    // later run needs the bytes of the earlier ones to be drawn first.
    uint32_t seed = 12345;
    for (int run = 0; run < 60; ++run) {
        std::vector<uint8_t> bytes(6000);
        for (uint8_t &b : bytes) {
            seed = seed * 1103515245u + 12345u;
            // The higher bits are taken because the low bits of such a generator repeat after very
            // short cycles.
            b = (uint8_t)(seed >> 16);
        }
        EXPECT_EQ(tk2_timer_queue_driver::run(bytes.data(), bytes.size()), "") << "run " << run;
    }
}

// The sorted queue must give out timers in the order of the original's
// heap-ordered timer record, whose last tie-break is the entry index: fed
// the entry index as source index, both agree over 10,000 random timers
// pushed and popped in waves.
TEST(Tk2SourceTimer, SameOrderAsHeapRecord) {
    // The heap queue works in these two vectors, so they must outlive it and must not be resized.
    // Their 128 entries match the sorted queue's capacity.
    std::vector<Tk2Timer> entries(128);
    std::vector<int16_t> heap(128);
    Tk2HeapTimerQueue h;
    ASSERT_EQ(tk2_v1_timer_queue_init(&h, entries.data(), heap.data(), 128), 1);
    auto q = fresh_queue();
    uint32_t seed = 99;
    auto draw = [&](uint32_t n) {
        seed = seed * 0xBB40E62Du + 11u;
        return (seed >> 8) % n;
    };
    int pushed = 0, popped = 0;
    while (pushed < 10000 || q->count > 0) {
        const uint32_t wave = draw(64);
        for (uint32_t i = 0; i < wave && pushed < 10000 && q->count < 128; ++i, ++pushed) {
            // Few distinct ticks, types (1, 15, 29) and actors make ties common, so the later sort
            // keys get exercised. The base tick rises by one per 16 pops, reaching at most 630.
            // C++ does not fix the order of the draws within one call, but both queues receive the
            // same timer.
            Tk2Timer t = timer(draw(6) + (uint32_t)popped / 16, (uint8_t)(1 + draw(3) * 14),
                               (uint8_t)draw(3));
            t.word_c = (uint16_t)pushed;
            const int16_t e = tk2_v1_timer_queue(&h, &t);
            ASSERT_GE(e, 0);
            // No two queued timers share an entry index, so the sorted queue never has to fall
            // back on insertion order, which the heap does not track.
            ASSERT_EQ(tk2_v1_source_timer_enqueue(q.get(), &t, (uint16_t)e), 0);
        }
        // Once everything is pushed, 128 is enough to empty the queue in one pass, and the outer
        // loop ends.
        const uint32_t take = pushed < 10000 ? draw(64) : 128;
        for (uint32_t i = 0; i < take && q->count > 0; ++i, ++popped) {
            Tk2Timer a, b;
            ASSERT_EQ(tk2_v1_timer_get_and_delete_next(&h, &a), 1);
            // The heap's call takes no current tick, so the sorted queue is given the largest one
            // to make its front timer due as well.
            ASSERT_EQ(tk2_v1_source_timer_pop_due(q.get(), 0xFFFFFF, &b, nullptr), 0);
            ASSERT_EQ(a.word_c, b.word_c) << "pop " << popped;
        }
    }
    EXPECT_EQ(popped, 10000);
    EXPECT_EQ(h.count, 0);
}
