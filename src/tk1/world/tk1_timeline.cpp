/*
 * Keeps a fixed array of events sorted by fire tick, so that the next one to run is at index 0.
 * Scheduling inserts in order, with extra rules for repeated door animations and for keyed events
 * of the same tick; peek and pop work at the front. The clock is only stored and advanced: neither
 * scheduling nor popping compares an event with it, so the caller decides what is due. One event
 * or the whole queue can also be turned into bytes and back.
 */
#include "tk1/world/tk1_timeline.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Eleven 32-bit words, 44 bytes, in the order read_event expects. The cast of the unsigned
// fire_tick to int32_t and back keeps its bits.
void write_event(const Tk1TimelineEvent &e, uint8_t *p) {
    const int32_t words[11] = {e.kind, static_cast<int32_t>(e.fire_tick), e.map, e.x, e.y,
                               e.w5,   e.w6, e.w7, e.w8, e.w9, e.w10};
    for (int i = 0; i < 11; ++i) gk_put_le32(p + 4 * i, static_cast<uint32_t>(words[i]));
}

void read_event(Tk1TimelineEvent *e, const uint8_t *p) {
    auto w = [p](int i) { return static_cast<int32_t>(gk_le32(p + 4 * i)); };
    e->kind = w(0);
    e->fire_tick = gk_le32(p + 4);
    e->map = w(2);
    e->x = w(3);
    e->y = w(4);
    e->w5 = w(5);
    e->w6 = w(6);
    e->w7 = w(7);
    e->w8 = w(8);
    e->w9 = w(9);
    e->w10 = w(10);
}

// Same-tick ordering key of an event. Square-state events (kinds 9 and 11
// with w6 in 5..10) always carry their flag; creature reactions (kind 19
// with w8 in 29..41) carry it in bit 10 of w10.
struct TieKey {
    // When false, the event takes no part in the same-tick reordering.
    bool keyed;
    uint32_t key;
    bool flag;
    uint32_t low_byte;
};

TieKey tie_key(const Tk1TimelineEvent &e) {
    TieKey k{false, 0, false, static_cast<uint32_t>(e.w10) & 0xFFu};
    if ((e.kind == 9 || e.kind == 11) && e.w6 >= 5 && e.w6 <= 10) {
        k.keyed = true;
        k.key = static_cast<uint32_t>(e.w6);
        k.flag = true;
    } else if (e.kind == 19 && e.w8 >= 29 && e.w8 <= 41) {
        k.keyed = true;
        k.key = static_cast<uint32_t>(e.w8);
        k.flag = (static_cast<uint32_t>(e.w10) & 0x400u) != 0;
    }
    return k;
}

// Whether the new event e must run before the queued candidate c.
bool goes_before(const TieKey &e, const TieKey &c) {
    // The higher key goes first, so creature reactions (29 to 41) pass square-state events (5 to
    // 10). At equal keys a flagged event passes an unflagged one, and between two flagged ones the
    // larger low byte wins. A full tie gives false, which leaves the queued event ahead.
    if (e.key != c.key) return e.key > c.key;
    if (e.flag != c.flag) return e.flag;
    return e.flag && e.low_byte > c.low_byte;
}

// Kind -1 keeps a caller that ignores the return value from taking the zeroed record for an event
// of kind 0.
void clear_with_no_event(Tk1TimelineEvent *out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    out->kind = -1;
}

}  // namespace

int F0720_TIMELINE_Init_Compat(Tk1Timeline *timeline, uint32_t clock) {
    if (!timeline) return 0;
    std::memset(timeline, 0, sizeof *timeline);
    timeline->clock = clock;
    return 1;
}

// Returns 1 when the event is inserted or merged into a queued one, and 0 when it is refused. A
// fire tick that already lies behind the clock is accepted.
int F0721_TIMELINE_Schedule_Compat(Tk1Timeline *timeline, const Tk1TimelineEvent *event) {
    // A count equal to the capacity passes here, because a door event may still merge into a
    // queued one without needing a slot; the test for a full timeline follows the merge.
    if (!timeline || !event || timeline->count > kTk1TimelineCapacity) return 0;
    const Tk1TimelineEvent ev = *event;  // the caller's record may live in the timeline
    const uint32_t count = timeline->count;

    // One door animation per door and tick: a second one only updates the
    // direction word of the first.
    if (ev.kind == 2) {
        for (uint32_t i = 0; i < count; ++i) {
            Tk1TimelineEvent &q = timeline->events[i];
            if (q.kind == 2 && q.fire_tick == ev.fire_tick && q.map == ev.map && q.x == ev.x &&
                q.y == ev.y) {
                q.w7 = ev.w7;
                return 1;
            }
        }
    }
    if (count >= kTk1TimelineCapacity) return 0;

    // Using <= puts the new event behind those of the same tick, so unkeyed events of one tick run
    // in the order they were scheduled. With fire ticks 5, 8, 8, 9, a new 8 goes to index 3.
    uint32_t e = 0;
    while (e < count && timeline->events[e].fire_tick <= ev.fire_tick) ++e;
    std::memmove(&timeline->events[e + 1], &timeline->events[e],
                 (count - e) * sizeof(Tk1TimelineEvent));
    timeline->events[e] = ev;
    timeline->count = count + 1;

    const TieKey ek = tie_key(ev);
    if (!ek.keyed) return 1;
    // The events of the same tick all lie before e now, so walking back finds where their run
    // starts. If there are none, there is nothing to reorder.
    uint32_t run_start = e;
    while (run_start > 0 && timeline->events[run_start - 1].fire_tick == ev.fire_tick)
        --run_start;
    if (run_start == e) return 1;

    // Only the keyed events of the same-tick run take part in the reordering;
    // the others keep their slots.
    uint32_t cand[kTk1TimelineCapacity + 1];
    uint32_t ncand = 0;
    for (uint32_t i = run_start; i < e; ++i)
        if (tie_key(timeline->events[i]).keyed) cand[ncand++] = i;
    // The new event is the last candidate. Compared with itself it gives false, so if it passes
    // none of the others nothing moves.
    cand[ncand++] = e;

    for (uint32_t j = 0; j < ncand; ++j) {
        if (!goes_before(ek, tie_key(timeline->events[cand[j]]))) continue;
        // Rotate: the new event takes cand[j], every later candidate's event
        // shifts to the next candidate slot, the last one into slot e.
        Tk1TimelineEvent carry = timeline->events[e];
        // Example: candidates in slots 4 and 6 have keys 9 and 5, and the new event in slot 7 has
        // key 7. It does not pass 9 but passes 5, so it goes to slot 6 and the event with key 5 to
        // slot 7. An unkeyed event in slot 5 does not move.
        for (uint32_t m = j; m < ncand; ++m) {
            Tk1TimelineEvent held = timeline->events[cand[m]];
            timeline->events[cand[m]] = carry;
            carry = held;
        }
        break;
    }
    return 1;
}

int F0722_TIMELINE_Peek_Compat(const Tk1Timeline *timeline, Tk1TimelineEvent *out) {
    if (!out) return 0;
    if (!timeline || timeline->count == 0 || timeline->count > kTk1TimelineCapacity) {
        clear_with_no_event(out);
        return 0;
    }
    *out = timeline->events[0];
    return 1;
}

int F0723_TIMELINE_Pop_Compat(Tk1Timeline *timeline, Tk1TimelineEvent *out) {
    if (!out) return 0;
    if (!timeline || timeline->count == 0 || timeline->count > kTk1TimelineCapacity) {
        clear_with_no_event(out);
        return 0;
    }
    *out = timeline->events[0];
    const uint32_t count = timeline->count;
    // With a single event this moves zero bytes. The slot freed at the end is then zeroed, so no
    // stale event remains past the count.
    std::memmove(&timeline->events[0], &timeline->events[1],
                 (count - 1) * sizeof(Tk1TimelineEvent));
    std::memset(&timeline->events[count - 1], 0, sizeof(Tk1TimelineEvent));
    timeline->count = count - 1;
    return 1;
}

int tk1_timeline_remove_at(Tk1Timeline *timeline, uint32_t index, Tk1TimelineEvent *out) {
    if (!timeline || timeline->count > kTk1TimelineCapacity || index >= timeline->count) return 0;
    if (out) *out = timeline->events[index];
    const uint32_t count = timeline->count;
    // Closing the gap keeps the order. With count 5 and index 2, two events move down and slot 4
    // is zeroed.
    std::memmove(&timeline->events[index], &timeline->events[index + 1],
                 (count - 1 - index) * sizeof(Tk1TimelineEvent));
    std::memset(&timeline->events[count - 1], 0, sizeof(Tk1TimelineEvent));
    timeline->count = count - 1;
    return 1;
}

// Moves the clock only, which wraps at 32 bits; events stay queued until they are popped or
// removed.
int F0724_TIMELINE_Tick_Compat(Tk1Timeline *timeline, uint32_t n) {
    if (!timeline || timeline->count > kTk1TimelineCapacity) return 0;
    timeline->clock += n;
    return 1;
}

int F0725_TIMELINE_EventSerialize_Compat(const Tk1TimelineEvent *source, uint8_t *destination,
                                         size_t size) {
    if (!source || !destination || size < kTk1TimelineEventSize) return 0;
    write_event(*source, destination);
    return 1;
}

int F0726_TIMELINE_EventDeserialize_Compat(const uint8_t *source, Tk1TimelineEvent *destination,
                                           size_t size) {
    if (!source || !destination || size < kTk1TimelineEventSize) return 0;
    read_event(destination, source);
    return 1;
}

int F0727_TIMELINE_QueueSerialize_Compat(const Tk1Timeline *timeline, uint8_t *out,
                                         size_t size) {
    if (!timeline || !out || size < kTk1TimelineSaveSize ||
        timeline->count > kTk1TimelineCapacity)
        return 0;
    // Slots past the count are saved as zeros, so the bytes do not depend on what the buffer held
    // before. Clock and count take the first 8 bytes, and event i follows at 8 plus i times the
    // event size.
    std::memset(out, 0, kTk1TimelineSaveSize);
    gk_put_le32(out, timeline->clock);
    gk_put_le32(out + 4, timeline->count);
    for (uint32_t i = 0; i < timeline->count; ++i)
        write_event(timeline->events[i], out + 8 + kTk1TimelineEventSize * i);
    return 1;
}

int F0728_TIMELINE_QueueDeserialize_Compat(Tk1Timeline *timeline, const uint8_t *bytes,
                                           size_t size) {
    if (!timeline || !bytes || size < kTk1TimelineSaveSize) return 0;
    // Cleared before the count is checked: a record with too large a count leaves an empty
    // timeline with clock 0, while a null or short input leaves the timeline as it was.
    std::memset(timeline, 0, sizeof *timeline);
    const uint32_t clock = gk_le32(bytes);
    const uint32_t count = gk_le32(bytes + 4);
    if (count > kTk1TimelineCapacity) return 0;
    timeline->clock = clock;
    timeline->count = count;
    // The events are taken in their stored order and not sorted again, though scheduling and
    // popping both rely on ascending fire ticks.
    for (uint32_t i = 0; i < count; ++i)
        read_event(&timeline->events[i], bytes + 8 + kTk1TimelineEventSize * i);
    return 1;
}
