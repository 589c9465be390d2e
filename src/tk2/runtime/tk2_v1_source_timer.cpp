/*
 * Keeps timers in a fixed-size array sorted so that the next one to fire is at index 0. Enqueueing
 * inserts at the right place and hands out a ticket, popping takes the front timer once its tick
 * has come, and cancel, peek and update find a timer by its ticket. Three parallel arrays hold the
 * timer, its source index and its ticket, and any move must shift all three alike.
 */
#include "tk2_v1_source_timer.h"

#include <cstring>

namespace {

// True when the queued timer must come after the new one.
bool after(const Tk2Timer &queued, uint16_t queued_index, const Tk2Timer &t, uint16_t index) {
    // Ties in tick go to the higher type, then the higher actor, then the lower source index: at
    // the same tick, type 94 comes before type 60. If all are equal this is false, and the new
    // timer goes behind the queued one.
    if (tk2_timer_tick(queued) != tk2_timer_tick(t))
        return tk2_timer_tick(queued) > tk2_timer_tick(t);
    if (queued.type != t.type) return queued.type < t.type;
    if (queued.actor != t.actor) return queued.actor < t.actor;
    return queued_index > index;
}

bool sane(const Tk2TimerQueue *q) { return q && q->count <= (uint64_t)TK2_TIMER_QUEUE_SLOTS; }

bool held(const Tk2TimerQueue *q, uint32_t ticket) {
    for (uint64_t i = 0; i < q->count; ++i)
        if (q->ticket[i] == ticket) return true;
    return false;
}

// Creature slots keep a ticket in 16 bits with 0 and 0xFFFF meaning none, so
// tickets run 1-0xFFFE and skip any a queued timer still holds: a slot's
// ticket then always names its own timer, however long the game runs.
uint32_t next_ticket(const Tk2TimerQueue *q) {
    // The counter holds the last ticket given out, so with 5 there and 6 still held the next is 7.
    uint32_t t = q->ticket_counter;
    do {
        t = t >= TK2_TIMER_TICKET_LAST || t == 0 ? 1u : t + 1;
    } while (held(q, t));
    return t;
}

int find(const Tk2TimerQueue *q, uint32_t ticket) {
    // The two values that mean no ticket are refused here, so they match no timer. A found index
    // is good only until the queue next changes.
    if (!sane(q) || ticket == 0 || ticket > TK2_TIMER_TICKET_LAST) return -1;
    for (uint64_t i = 0; i < q->count; ++i)
        if (q->ticket[i] == ticket) return (int)i;
    return -1;
}

}  // namespace

void tk2_v1_source_timer_queue_init(Tk2TimerQueue *q) {
    if (q) std::memset(q, 0, sizeof *q);
}

uint32_t tk2_v1_source_timer_enqueue_ticketed(Tk2TimerQueue *q, const Tk2Timer *timer,
                                              uint16_t source_index, int *out_status) {
    int status = 0;
    uint32_t ticket = 0;
    // Status 5 is bad input, 1 a full queue and 0 success. On both failures the ticket stays 0 and
    // the queue is untouched.
    if (!sane(q) || !timer || timer->type == 0) {
        status = 5;
    } else if (q->count == (uint64_t)TK2_TIMER_QUEUE_SLOTS) {
        status = 1;
    } else {
        ticket = next_ticket(q);
        q->ticket_counter = ticket;
        int slot = (int)q->count;
        while (slot > 0 &&
               after(q->timers[slot - 1], q->source_index[slot - 1], *timer, source_index)) {
            q->timers[slot] = q->timers[slot - 1];
            q->source_index[slot] = q->source_index[slot - 1];
            q->ticket[slot] = q->ticket[slot - 1];
            --slot;
        }
        q->timers[slot] = *timer;
        q->source_index[slot] = source_index;
        q->ticket[slot] = ticket;
        q->count += 1;
    }
    if (out_status) *out_status = status;
    return ticket;
}

int tk2_v1_source_timer_enqueue(Tk2TimerQueue *q, const Tk2Timer *timer, uint16_t source_index) {
    int status = 0;
    tk2_v1_source_timer_enqueue_ticketed(q, timer, source_index, &status);
    return status;
}

int tk2_v1_source_timer_is_due(const Tk2TimerQueue *q, uint32_t now) {
    if (!sane(q) || q->count == 0) return 0;
    // Only the low 24 bits of now count, the width of a stored tick: 0x05000064 compares as 100.
    return tk2_timer_tick(q->timers[0]) <= (now & 0xFFFFFFu) ? 1 : 0;
}

int tk2_v1_source_timer_pop_due(Tk2TimerQueue *q, uint32_t now, Tk2Timer *out_timer,
                                uint16_t *out_source_index) {
    // 2 means nothing is queued and 3 that nothing is due yet; neither writes the outputs. A call
    // removes one timer, so a caller repeats it to take all that are due.
    if (!sane(q) || q->count == 0) return 2;
    if (!tk2_v1_source_timer_is_due(q, now)) return 3;
    if (out_timer) *out_timer = q->timers[0];
    if (out_source_index) *out_source_index = q->source_index[0];
    const size_t n = (size_t)q->count - 1;
    std::memmove(&q->timers[0], &q->timers[1], n * sizeof q->timers[0]);
    std::memmove(&q->source_index[0], &q->source_index[1], n * sizeof q->source_index[0]);
    std::memmove(&q->ticket[0], &q->ticket[1], n * sizeof q->ticket[0]);
    q->count -= 1;
    return 0;
}

int tk2_v1_source_timer_cancel(Tk2TimerQueue *q, uint32_t ticket) {
    const int i = find(q, ticket);
    if (i < 0) return 0;
    const size_t n = (size_t)q->count - 1 - (size_t)i;
    std::memmove(&q->timers[i], &q->timers[i + 1], n * sizeof q->timers[0]);
    std::memmove(&q->source_index[i], &q->source_index[i + 1], n * sizeof q->source_index[0]);
    std::memmove(&q->ticket[i], &q->ticket[i + 1], n * sizeof q->ticket[0]);
    q->count -= 1;
    return 1;
}

int tk2_v1_source_timer_peek_ticket(const Tk2TimerQueue *q, uint32_t ticket, Tk2Timer *out) {
    const int i = find(q, ticket);
    // An unknown ticket gives a zeroed timer, so out holds no stale data.
    if (out) *out = i >= 0 ? q->timers[i] : Tk2Timer{};
    return i >= 0 ? 1 : 0;
}

int tk2_v1_source_timer_update_payload(Tk2TimerQueue *q, uint32_t ticket, uint8_t map,
                                       uint16_t square) {
    const int i = find(q, ticket);
    if (i < 0) return 0;
    // Neither the tick, the type nor the actor changes, so the order holds.
    q->timers[i].due_map = (q->timers[i].due_map & 0xFFFFFFu) | (uint32_t)map << 24;
    q->timers[i].word_a = square;
    return 1;
}
