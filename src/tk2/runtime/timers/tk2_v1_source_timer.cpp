/*
 * Keeps timers in a fixed array sorted so that the next one to run sits at position 0, with the
 * source index and ticket of each timer in parallel arrays under the same position. Enqueue
 * inserts by the order that the helper for comparing two timers defines, and dispatch pops from
 * the front while the first timer is due. Tickets name a timer while its position shifts, so
 * cancel, peek and payload updates look the position up afresh. Code that changes a queued timer
 * in place must leave its tick, type and actor alone, or the sorting breaks.
 */
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

#include <cstring>

namespace {

// True when the queued timer must come after the new one.
bool after(const Tk2Timer &queued, uint16_t queued_index, const Tk2Timer &t, uint16_t index) {
    if (tk2_timer_tick(queued) != tk2_timer_tick(t))
        return tk2_timer_tick(queued) > tk2_timer_tick(t);
    // At equal ticks the higher type runs first, then the higher actor, then the lower index. With
    // all four equal the answer is false, so a new timer lands behind its equals and they run in
    // the order they were queued.
    if (queued.type != t.type) return queued.type < t.type;
    if (queued.actor != t.actor) return queued.actor < t.actor;
    return queued_index > index;
}

// A count above the slot number would send the loops and moves past the arrays, so the public
// calls that read the queue test this first.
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
    uint32_t t = q->ticket_counter;
    do {
        // The search starts after the last ticket given: from 0xFFFE it wraps to 1, and if 1 is
        // still held it gives 2. It ends because fewer tickets are held than exist.
        t = t >= TK2_TIMER_TICKET_LAST || t == 0 ? 1u : t + 1;
    } while (held(q, t));
    return t;
}

void remove_at(Tk2TimerQueue *q, size_t i) {
    // Needs i below count, since n is unsigned. With count 5 and i 1, three entries move down one
    // place; for the last entry n is 0 and nothing moves. All three arrays must shift together.
    const size_t n = (size_t)q->count - 1 - i;
    std::memmove(&q->timers[i], &q->timers[i + 1], n * sizeof q->timers[0]);
    std::memmove(&q->source_index[i], &q->source_index[i + 1], n * sizeof q->source_index[0]);
    std::memmove(&q->ticket[i], &q->ticket[i + 1], n * sizeof q->ticket[0]);
    q->count -= 1;
}

// The position returned holds only until the next insertion or removal. Ticket 0 is refused here,
// so a failed enqueue's ticket finds nothing.
int find(const Tk2TimerQueue *q, uint32_t ticket) {
    if (!sane(q) || ticket == 0 || ticket > TK2_TIMER_TICKET_LAST) return -1;
    for (uint64_t i = 0; i < q->count; ++i)
        if (q->ticket[i] == ticket) return (int)i;
    return -1;
}

}  // namespace

void tk2_v1_source_timer_queue_init(Tk2TimerQueue *q) {
    if (q) std::memset(q, 0, sizeof *q);
}

// Status 5 means a bad queue, a null timer or type 0, and status 1 a full queue; both return
// ticket 0 and leave the queue unchanged.
uint32_t tk2_v1_source_timer_enqueue_ticketed(Tk2TimerQueue *q, const Tk2Timer *timer,
                                              uint16_t source_index, int *out_status) {
    int status = 0;
    uint32_t ticket = 0;
    if (!sane(q) || !timer || timer->type == 0) {
        status = 5;
    } else if (q->count == (uint64_t)TK2_TIMER_QUEUE_SLOTS) {
        status = 1;
    } else {
        ticket = next_ticket(q);
        q->ticket_counter = ticket;
        int slot = (int)q->count;
        // Shifts later timers up until the new one fits. With ticks 10, 20, 20 queued and 15
        // arriving, both 20s move up and the new timer takes slot 1.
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
    // Only the front needs a look, because the array is sorted. The clock is cut to 24 bits to
    // match the stored ticks, and a timer whose tick equals now is due.
    return tk2_timer_tick(q->timers[0]) <= (now & 0xFFFFFFu) ? 1 : 0;
}

// Answers 0 when a timer was taken, 2 for an empty or unusable queue and 3 when the front is not
// yet due. The outputs are written only on 0.
int tk2_v1_source_timer_pop_due(Tk2TimerQueue *q, uint32_t now, Tk2Timer *out_timer,
                                uint16_t *out_source_index) {
    if (!sane(q) || q->count == 0) return 2;
    if (!tk2_v1_source_timer_is_due(q, now)) return 3;
    if (out_timer) *out_timer = q->timers[0];
    if (out_source_index) *out_source_index = q->source_index[0];
    remove_at(q, 0);
    return 0;
}

int tk2_v1_source_timer_cancel(Tk2TimerQueue *q, uint32_t ticket) {
    const int i = find(q, ticket);
    if (i < 0) return 0;
    remove_at(q, (size_t)i);
    return 1;
}

int tk2_v1_source_timer_peek_ticket(const Tk2TimerQueue *q, uint32_t ticket, Tk2Timer *out) {
    const int i = find(q, ticket);
    if (out) *out = i >= 0 ? q->timers[i] : Tk2Timer{};
    return i >= 0 ? 1 : 0;
}

// The map lives in the top byte of due_map and the tick in the low 24 bits: map 3 turns 0x02000064
// into 0x03000064.
int tk2_v1_source_timer_update_payload(Tk2TimerQueue *q, uint32_t ticket, uint8_t map,
                                       uint16_t square) {
    const int i = find(q, ticket);
    if (i < 0) return 0;
    // Neither the tick, the type nor the actor changes, so the order holds.
    q->timers[i].due_map = (q->timers[i].due_map & 0xFFFFFFu) | (uint32_t)map << 24;
    q->timers[i].word_a = square;
    return 1;
}

int tk2_v1_source_timer_cancel_source_index(Tk2TimerQueue *q, uint32_t source_index) {
    if (!sane(q)) return 0;
    // A first equal to count means no holder has been found yet, as no valid position can have
    // that value.
    uint64_t first = q->count;
    for (uint64_t i = 0; i < q->count; ++i) {
        if (q->source_index[i] != source_index) continue;
        // Two holders: the caller cannot mean both, so neither goes.
        if (first != q->count) return 0;
        first = i;
    }
    if (first == q->count) return 0;
    remove_at(q, (size_t)first);
    return 1;
}

int tk2_v1_source_timer_update_missile_destination(Tk2TimerQueue *q, uint32_t source_index,
                                                   uint16_t link, uint32_t x, uint32_t y,
                                                   uint32_t map, uint32_t direction,
                                                   uint32_t cell) {
    // Each OR tests two unsigned values at once: it reaches 32 exactly when x or y does, and
    // exceeds 3 exactly when direction or cell does.
    if (!sane(q) || q->count == 0 || (x | y) >= 32 || map >= 256 || (direction | cell) > 3)
        return 0;
    int found = -1;
    for (uint64_t i = 0; i < q->count; ++i) {
        const Tk2Timer &t = q->timers[i];
        if (q->source_index[i] != source_index || (t.type != 29 && t.type != 30)) continue;
        // The top two bits of word_a hold the cell, which may have changed, so only the low 14
        // bits identify the missile. A second match makes the call give up before anything is
        // written.
        if ((t.word_a & 0x3FFF) != (link & 0x3FFF)) continue;
        if (found >= 0) return 0;
        found = (int)i;
    }
    if (found < 0) return 0;
    Tk2Timer &t = q->timers[found];
    t.word_a = (uint16_t)((link & 0x3FFF) | cell << 14);
    // Packs x in bits 0-4, y in bits 5-9 and direction in bits 10-11, keeping the top four bits.
    // For x 5, y 3 and direction 2 the packed part is 0x865.
    t.word_b = (uint16_t)((t.word_b & 0xF000) | x | y << 5 | direction << 10);
    t.due_map = (t.due_map & 0xFFFFFFu) | map << 24;
    return 1;
}

int tk2_v1_source_timer_update_cloud_destinations(Tk2TimerQueue *q, uint16_t link, uint32_t x,
                                                  uint32_t y, uint32_t map, uint32_t cell) {
    if (!sane(q) || (x | y) >= 32 || map >= 256 || cell > 3) return 0;
    int n = 0;
    for (uint64_t i = 0; i < q->count; ++i) {
        Tk2Timer &t = q->timers[i];
        // Here the whole link must match, old cell bits included, and every match is updated. Link
        // 0x7C05 moved to cell 2 becomes 0xBC05, which the next call has to pass.
        if (t.type != 25 || t.word_b != link) continue;
        t.word_a = (uint16_t)(x | y << 8);
        t.word_b = (uint16_t)((link & 0x3FFF) | cell << 14);
        t.due_map = (t.due_map & 0xFFFFFFu) | map << 24;
        ++n;
    }
    return n;
}

int tk2_v1_source_timer_dispatch_due(Tk2TimerQueue *q, uint32_t now, Tk2SourceTimerHandler handler,
                                     void *user, uint64_t *out_count) {
    uint64_t handled = 0;
    int status = 0;
    if (!handler) {
        status = 4;
    } else {
        Tk2Timer t;
        uint16_t index = 0;
        // The timer leaves the queue before its handler runs, so the handler may itself change the
        // queue. A timer it adds that is already due runs within this same call.
        while (q && tk2_v1_source_timer_pop_due(q, now, &t, &index) == 0) {
            // A failed timer is not put back: nothing re-queues through this
            // path, and its callers expect the queue as the handler left it.
            if ((handler(user, &t, index) & 1) == 0) {
                status = 5;
                break;
            }
            // The timer whose handler failed is not counted, though it has left the queue.
            ++handled;
        }
    }
    if (out_count) *out_count = handled;
    return status;
}

int tk2_v1_source_timer_compare(const Tk2Timer *a, uint16_t source_index_a, const Tk2Timer *b,
                                uint16_t source_index_b) {
    if (!a || !b) return 0;
    // Uses the same ordering as the queue: 1 means a runs later than b, -1 that it runs earlier,
    // and 0 a full tie or a null argument.
    if (after(*a, source_index_a, *b, source_index_b)) return 1;
    if (after(*b, source_index_b, *a, source_index_a)) return -1;
    return 0;
}

const char *tk2_v1_source_timer_source_evidence(void) {
    return "Title C's own timer record: a fixed array of 12-byte timers with a heap of entry "
           "indices, ordered by the 24-bit due tick, then the higher type, the higher actor and "
           "the lower entry address; its pop-next and delete routines and the tick's dispatch "
           "loop that runs every due timer. Here the array position of a committed game's "
           "timer (the source index) stands in for the entry address, and the queue is kept "
           "sorted instead of heap-ordered, giving out timers in the same order.";
}
