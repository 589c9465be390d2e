// Drives title C's sorted timer queue and a plain reference model with the
// same operations, read from a byte string, and compares the whole queue
// after every step. Shared by the timer queue's property test and its
// fuzz target.
//
// The model keeps its timers in a vector, appends and stable-sorts by the
// four keys (so equals stay first in, first out), and issues tickets by
// counting up from the last one, 1 to 0xFFFE, skipping any still held.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tk2/runtime/timers/tk2_v1_source_timer.h"

namespace tk2_timer_queue_driver {

// Reads operands from the input bytes. Past the end each read gives 0, so an operation that begins
// on the last byte still completes with zero operands, and more() then ends the run.
struct Bytes {
    const uint8_t *p;
    size_t n, at;
    uint8_t u8() { return at < n ? p[at++] : 0; }
    uint16_t u16() { return (uint16_t)(u8() | u8() << 8); }
    uint32_t u32() { return (uint32_t)u16() | (uint32_t)u16() << 16; }
    bool more() const { return at < n; }
};

// One queued timer with the two values the real queue holds in the parallel arrays source_index
// and ticket.
struct ModelEntry {
    Tk2Timer timer;
    uint16_t source_index;
    uint32_t ticket;
};

struct Model {
    std::vector<ModelEntry> q;
    // The last ticket issued. It may start at 0 or be set out of range by run(), and enqueue()
    // brings it back into 1 to 0xFFFE.
    uint32_t counter = 0;

    // Only the low 24 bits of due_map are time. The top byte holds the map, so it must never
    // influence order or dueness.
    static uint32_t tick(const Tk2Timer &t) { return t.due_map & 0xFFFFFFu; }
    // Earlier ticks come first, then the higher type, the higher actor and the lower source index.
    // At tick 3 a type 30 timer therefore runs before a type 29 one, whatever their indexes.
    static bool runs_first(const ModelEntry &a, const ModelEntry &b) {
        if (tick(a.timer) != tick(b.timer)) return tick(a.timer) < tick(b.timer);
        if (a.timer.type != b.timer.type) return a.timer.type > b.timer.type;
        if (a.timer.actor != b.timer.actor) return a.timer.actor > b.timer.actor;
        return a.source_index < b.source_index;
    }
    bool holds(uint32_t ticket) const {
        for (const ModelEntry &e : q)
            if (e.ticket == ticket) return true;
        return false;
    }
    // status out; the ticket or 0
    uint32_t enqueue(const Tk2Timer &t, uint16_t index, int *status) {
        // The type test comes before the full test, so a type 0 timer offered to a full queue
        // gives 5 and not 1. Both refusals return before the counter moves, so no ticket is used
        // up.
        if (t.type == 0) return *status = 5, 0u;
        if (q.size() == 128) return *status = 1, 0u;
        uint32_t ticket = counter;
        // A counter of 0, 0xFFFE or anything above gives 1, while 0xFFFD gives 0xFFFE. The loop
        // ends because at most 127 timers are held here, far fewer than there are tickets.
        do ticket = (ticket == 0 || ticket >= 0xFFFE) ? 1 : ticket + 1;
        while (holds(ticket));
        counter = ticket;
        q.push_back({t, index, ticket});
        // The new entry was appended last, so the stable sort leaves it behind entries equal on
        // all four keys. Other operations change no sort key, so the order needs restoring only
        // here.
        std::stable_sort(q.begin(), q.end(), runs_first);
        *status = 0;
        return ticket;
    }
    int find(uint32_t ticket) const {
        if (ticket == 0) return -1;
        for (size_t i = 0; i < q.size(); ++i)
            if (q[i].ticket == ticket) return (int)i;
        return -1;
    }
    // The queue is sorted by tick, so testing the first timer is enough. The top byte of now is
    // dropped too: 0x01000002 counts as tick 2.
    bool due(uint32_t now) const { return !q.empty() && tick(q[0].timer) <= (now & 0xFFFFFFu); }
};

inline Tk2Timer make_timer(Bytes &in) {
    Tk2Timer t{};
    // The shape byte steers the rest: bit 0x80 asks for a full 24-bit tick, bit 0x40 for any type.
    // A shape of 0x05 gives tick 5 and a type from the table below.
    const uint8_t shape = in.u8();
    // Mostly a handful of ticks, types and actors, so that ties are common.
    const uint32_t tick = (shape & 0x80) ? (in.u32() & 0xFFFFFFu) : (uint32_t)(shape & 7);
    // The 0 entry exercises the refusal in enqueue(). Types 25, 29 and 30 are the ones that the
    // cloud and missile updates in run() look for.
    static const uint8_t types[8] = {0, 25, 29, 30, 33, 4, 94, 29};
    t.type = (shape & 0x40) ? in.u8() : types[in.u8() & 7];
    t.actor = (uint8_t)(in.u8() & 3);
    t.due_map = tick | (uint32_t)in.u8() << 24;
    t.word_a = in.u16();
    t.word_b = in.u16();
    t.word_c = in.u16();
    return t;
}

// Returns the first difference, or an empty string. Counts are compared first, so the slot loop
// below runs only when both sides hold the same number of timers.
inline std::string same(const Tk2TimerQueue &q, const Model &m, int step) {
    char why[160];
    if (q.count != m.q.size()) {
        std::snprintf(why, sizeof why, "step %d: count %llu, model %zu", step,
                      (unsigned long long)q.count, m.q.size());
        return why;
    }
    // Comparing the counter itself shows a wrong ticket step at once, not only when a later
    // enqueue gives out another ticket.
    if (q.ticket_counter != m.counter) {
        std::snprintf(why, sizeof why, "step %d: ticket counter %u, model %u", step,
                      q.ticket_counter, m.counter);
        return why;
    }
    for (size_t i = 0; i < m.q.size(); ++i) {
        // Timers are compared as raw bytes, so a change to any field counts, including the words
        // that play no part in the order.
        if (std::memcmp(&q.timers[i], &m.q[i].timer, sizeof(Tk2Timer)) != 0 ||
            q.source_index[i] != m.q[i].source_index || q.ticket[i] != m.q[i].ticket) {
            std::snprintf(why, sizeof why, "step %d: slot %zu differs (ticket %u, model %u)", step,
                          i, q.ticket[i], m.q[i].ticket);
            return why;
        }
    }
    return "";
}

// fail_at is the 1-based call that fails. With 0 no call fails, because handler() increments calls
// before comparing.
struct HandlerState {
    int calls, fail_at;
};
inline int handler(void *user, const Tk2Timer *, uint16_t) {
    HandlerState *h = (HandlerState *)user;
    return ++h->calls == h->fail_at ? 2 : 1;
}

// Picks a ticket to name: mostly a held one, sometimes any value.
inline uint32_t pick_ticket(Bytes &in, const Model &m) {
    // With timers queued, a byte below 0x80 picks a held ticket by position: 10 with four timers
    // names slot 2. Other bytes give any 32-bit value or 0 to 63, including 0, which find() always
    // rejects.
    const uint8_t b = in.u8();
    if (!m.q.empty() && (b & 0x80) == 0) return m.q[b % m.q.size()].ticket;
    return (b & 0x40) ? in.u32() : (uint32_t)(b & 0x3F);
}

// "" when queue and model agreed after every step, else the first difference.
inline std::string run(const uint8_t *data, size_t size) {
    Bytes in{data, size, 0};
    Tk2TimerQueue q;
    Model m;
    tk2_v1_source_timer_queue_init(&q);
    char why[160];
    // Each step consumes at least its operation byte. The cap bounds the work on long inputs,
    // since every step compares the whole queue.
    for (int step = 0; in.more() && step < 4096; ++step) {
        const uint8_t op = in.u8() % 13;
        switch (op) {
        case 0:
        case 1:
        case 2: {  // enqueue, mostly, so the queue fills up
            const Tk2Timer t = make_timer(in);
            // Only eight source indexes are used, so several timers often share one. The cancel by
            // index and the missile update depend on that to reach their ambiguous cases.
            const uint16_t index = (uint16_t)(in.u8() & 7);
            // The model sets its status to 0, 1 or 5, so a status the queue leaves at -1 shows up
            // as a difference.
            int status = -1, want = -1;
            const uint32_t want_ticket = m.enqueue(t, index, &want);
            // The plain enqueue in operation 0 returns no ticket, so the model's value stands in
            // for it here. The ticket actually stored is still checked by same() at the end of the
            // step.
            uint32_t ticket = want_ticket;
            if (op == 0)
                status = tk2_v1_source_timer_enqueue(&q, &t, index);
            else
                ticket = tk2_v1_source_timer_enqueue_ticketed(&q, &t, index, &status);
            if (status != want || ticket != want_ticket) {
                std::snprintf(why, sizeof why,
                              "step %d: enqueue gave status %d ticket %u, model %d %u", step,
                              status, ticket, want, want_ticket);
                return why;
            }
            break;
        }
        case 3: {
            const uint32_t ticket = pick_ticket(in, m);
            const int i = m.find(ticket);
            // Erasing from a sorted vector keeps the others in order, so no new sort is needed.
            if (i >= 0) m.q.erase(m.q.begin() + i);
            if (tk2_v1_source_timer_cancel(&q, ticket) != (i >= 0 ? 1 : 0))
                return "cancel answered wrongly";
            break;
        }
        case 4: {
            const uint8_t b = in.u8();
            // Values from 0x10000 up do not fit in the 16-bit source index. They must match
            // nothing, although their low 16 bits equal an index from 0 to 7 that may be in use.
            const uint32_t index = (b & 0x80) ? 0x10000u + (b & 7) : (uint32_t)(b & 7);
            int holders = 0, at = -1;
            for (size_t i = 0; i < m.q.size(); ++i)
                if (m.q[i].source_index == index) ++holders, at = at < 0 ? (int)i : at;
            // A timer is cancelled only when exactly one holds the index. If two timers have index
            // 3, the expected answer is 0 and both stay.
            if (holders == 1) m.q.erase(m.q.begin() + at);
            if (tk2_v1_source_timer_cancel_source_index(&q, index) != (holders == 1 ? 1 : 0))
                return "cancel by source index answered wrongly";
            break;
        }
        case 5: {
            const uint32_t ticket = pick_ticket(in, m);
            const int i = m.find(ticket);
            Tk2Timer seen;
            const int got = tk2_v1_source_timer_peek_ticket(&q, ticket, &seen);
            // The returned timer is read only when the ticket is held and the answer was right, as
            // seen has no value before that.
            if (got != (i >= 0 ? 1 : 0) ||
                (i >= 0 && std::memcmp(&seen, &m.q[i].timer, sizeof seen) != 0))
                return "peek answered wrongly";
            break;
        }
        case 6: {
            const uint32_t ticket = pick_ticket(in, m);
            const uint8_t map = in.u8();
            const uint16_t square = in.u16();
            const int i = m.find(ticket);
            if (i >= 0) {
                Tk2Timer &t = m.q[i].timer;
                // Only the map byte is replaced: due_map 0x02000005 with map 7 becomes 0x07000005.
                // The tick stays, so the timer keeps its place in the queue.
                t.due_map = (t.due_map & 0xFFFFFFu) | (uint32_t)map << 24;
                t.word_a = square;
            }
            if (tk2_v1_source_timer_update_payload(&q, ticket, map, square) != (i >= 0 ? 1 : 0))
                return "payload update answered wrongly";
            break;
        }
        case 7: {
            const uint32_t index = in.u8() & 7;
            const uint16_t link = in.u16();
            // Each modulus reaches a little past the valid range, so that values just outside it,
            // such as x of 32 or 33 and map of 256 or 257, must be refused.
            const uint32_t x = in.u8() % 34, y = in.u8() % 34, map = in.u16() % 258;
            const uint32_t dir = in.u8() % 5, cell = in.u8() % 5;
            int matches = 0, at = -1;
            for (size_t i = 0; i < m.q.size(); ++i) {
                const Tk2Timer &t = m.q[i].timer;
                // The link is compared by its low 14 bits, because the top two bits of word_a hold
                // the cell and may differ.
                if (m.q[i].source_index == index && (t.type == 29 || t.type == 30) &&
                    (t.word_a & 0x3FFF) == (link & 0x3FFF))
                    ++matches, at = (int)i;
            }
            const bool valid = x < 32 && y < 32 && map < 256 && dir < 4 && cell < 4 && !m.q.empty();
            // Two or more matches are ambiguous and must change nothing, just like none.
            const int want = valid && matches == 1 ? 1 : 0;
            if (want) {
                Tk2Timer &t = m.q[at].timer;
                t.word_a = (uint16_t)((link & 0x3FFF) | cell << 14);
                // The top four bits of word_b are kept. Below them x takes bits 0 to 4, y bits 5
                // to 9 and dir bits 10 and 11: x 3, y 2 and dir 1 give 3 + 64 + 1024 = 0x443.
                t.word_b = (uint16_t)((t.word_b & 0xF000) | x | y << 5 | dir << 10);
                t.due_map = (t.due_map & 0xFFFFFFu) | map << 24;
            }
            if (tk2_v1_source_timer_update_missile_destination(&q, index, link, x, y, map, dir,
                                                               cell) != want)
                return "missile update answered wrongly";
            break;
        }
        case 8: {
            // Name a cloud link some timer carries, or any.
            const uint8_t b = in.u8();
            // The link is copied before any timer changes, so rewriting the timer it came from
            // cannot alter what later ones are compared with. That timer may be of any type, so
            // zero matches is possible here too.
            const uint16_t link =
                (!m.q.empty() && (b & 0x80) == 0) ? m.q[b % m.q.size()].timer.word_b : in.u16();
            const uint32_t x = in.u8() % 34, y = in.u8() % 34, map = in.u16() % 258,
                           cell = in.u8() % 5;
            // Unlike the missile update, this one moves every match and returns how many there
            // were. The link must match in all 16 bits, cell included.
            int want = 0;
            if (x < 32 && y < 32 && map < 256 && cell < 4)
                for (ModelEntry &e : m.q)
                    if (e.timer.type == 25 && e.timer.word_b == link) {
                        // Here x and y take a byte each, so x 3 and y 2 give 0x0203, not the
                        // five-bit packing of the missile update.
                        e.timer.word_a = (uint16_t)(x | y << 8);
                        e.timer.word_b = (uint16_t)((link & 0x3FFF) | cell << 14);
                        e.timer.due_map = (e.timer.due_map & 0xFFFFFFu) | map << 24;
                        ++want;
                    }
            if (tk2_v1_source_timer_update_cloud_destinations(&q, link, x, y, map, cell) != want)
                return "cloud update answered wrongly";
            break;
        }
        case 9: {
            const uint32_t now = in.u8() & 1 ? in.u32() : in.u8() % 10;
            Tk2Timer t;
            uint16_t index = 0xFFFF;
            const int got = tk2_v1_source_timer_pop_due(&q, now, &t, &index);
            // An empty queue answers 2, a first timer not yet due 3, and a popped timer 0. The
            // outputs are compared only after 0.
            const int want = m.q.empty() ? 2 : m.due(now) ? 0 : 3;
            if (got != want) return "pop answered wrongly";
            if (want == 0) {
                if (std::memcmp(&t, &m.q[0].timer, sizeof t) != 0 || index != m.q[0].source_index)
                    return "pop gave another timer";
                m.q.erase(m.q.begin());
            }
            // Asked after the pop, so it tests the timer that has moved up to the front.
            if (tk2_v1_source_timer_is_due(&q, now) != (m.due(now) ? 1 : 0))
                return "due test differs";
            break;
        }
        case 10: {
            const uint32_t now = in.u8() % 10;
            HandlerState h{0, in.u8() % 6};
            // The starting value 99 shows up a dispatch that returns without writing its count.
            uint64_t count = 99;
            const int got = tk2_v1_source_timer_dispatch_due(&q, now, handler, &h, &count);
            uint64_t handled = 0;
            int want = 0;
            // A timer leaves the queue before its result counts, so the failing one is removed but
            // not handled. With three due and fail_at 2, two are gone, the count is 1, the answer
            // is 5 and the third stays queued.
            for (int call = 1; m.due(now); ++call) {
                m.q.erase(m.q.begin());
                if (call == h.fail_at) {
                    want = 5;
                    break;
                }
                ++handled;
            }
            if (got != want || count != handled) return "dispatch answered wrongly";
            break;
        }
        case 11: {  // a counter near the end of the ticket range
            // Gives 0xFFFB to 0xFFFE, or all ones, so the wrap to ticket 1 is reached without tens
            // of thousands of enqueues. Both sides get the same value, or the next comparison
            // would fail.
            const uint32_t c = (in.u8() & 1) ? 0xFFFFFFFFu : 0xFFFEu - (in.u8() & 3);
            q.ticket_counter = c;
            m.counter = c;
            break;
        }
        case 12:
            // Only one byte value in sixteen resets, so that queues usually live long enough to
            // fill. The model's counter returns to 0 as well.
            if ((in.u8() & 15) == 0) {
                tk2_v1_source_timer_queue_init(&q);
                m = Model{};
            }
            break;
        }
        // Runs after every operation, so a wrong change is reported in the step that made it.
        const std::string d = same(q, m, step);
        if (!d.empty()) return d;
    }
    return "";
}

}  // namespace tk2_timer_queue_driver
