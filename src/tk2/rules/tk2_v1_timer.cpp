/*
 * Keeps timers in a fixed array of entries and orders them with a binary heap of entry indexes, so
 * the next timer to run is at heap[0]. Free entries form a chain through the low 16 bits of their
 * due_map. A deletion may leave one unsorted element at the position in pending; the next
 * insertion reuses that position, and other calls that depend on heap order settle it first. The
 * caller supplies both arrays, and they must outlive the queue.
 */
#include "tk2/rules/tk2_v1_timer.h"

#include <cstring>

namespace {

// Earlier ticks come first, then the higher type, then the higher actor, then the lower entry
// index. The index makes the order strict: two different entries never compare as equal.
bool before(const Tk2HeapTimerQueue *q, int a, int b) {
    const Tk2Timer &ta = q->entries[a];
    const Tk2Timer &tb = q->entries[b];
    if (tk2_timer_tick(ta) != tk2_timer_tick(tb)) return tk2_timer_tick(ta) < tk2_timer_tick(tb);
    if (ta.type != tb.type) return ta.type > tb.type;
    if (ta.actor != tb.actor) return ta.actor > tb.actor;
    return a < b;
}

// Holds the element aside, moves smaller children up, and writes it once where it fits. With count
// 5 the last parent is (5 - 2) / 2 = 1.
void sift_down_from(Tk2HeapTimerQueue *q, int pos) {
    const int count = q->count;
    const int16_t e = q->heap[pos];
    while (count >= 2 && pos <= (count - 2) / 2) {
        int child = 2 * pos + 1;
        // Equal keys and an entry index not above the left one's pick the
        // right child, as the original did.
        if (child + 1 < count && !before(q, q->heap[child], q->heap[child + 1])) child += 1;
        if (!before(q, q->heap[child], e)) break;
        q->heap[pos] = q->heap[child];
        pos = child;
    }
    q->heap[pos] = e;
}

// Moves an element up or down as needed, since one taken from the heap's end can belong on either
// side of its new place.
void sift(Tk2HeapTimerQueue *q, int pos) {
    q->pending = -1;
    if (q->count <= 1 || pos < 0 || pos >= q->count) return;
    const int16_t e = q->heap[pos];
    if (pos != 0 && before(q, e, q->heap[(pos - 1) / 2])) {
        while (pos > 0 && before(q, e, q->heap[(pos - 1) / 2])) {
            q->heap[pos] = q->heap[(pos - 1) / 2];
            pos = (pos - 1) / 2;
        }
        q->heap[pos] = e;
        return;
    }
    sift_down_from(q, pos);
}

void settle_pending(Tk2HeapTimerQueue *q) {
    if (q->pending >= 0) sift(q, q->pending);
}

// Only live positions are searched: past count the heap still holds copies
// of elements that moved (the deferred-sift trick), which would answer a
// freed entry.
int live_position(const Tk2HeapTimerQueue *q, int index) {
    for (int p = 0; p < q->count; ++p)
        if (q->heap[p] == index) return p;
    return -1;
}

bool usable(const Tk2HeapTimerQueue *q) {
    return q && q->entries && q->heap && q->capacity > 0 && q->count <= q->capacity;
}

}  // namespace

Tk2Timer *tk2_v1_timer_entry_init(Tk2Timer *entry) {
    if (entry) std::memset(entry, 0, sizeof *entry);
    return entry;
}

int tk2_v1_timer_queue_init(Tk2HeapTimerQueue *q, Tk2Timer *entries, int16_t *heap,
                            int capacity) {
    if (!q) return 0;
    std::memset(q, 0, sizeof *q);
    q->pending = -1;
    q->free_head = -1;
    // Entry indexes are stored as int16_t, which sets the upper limit. A refused queue keeps
    // capacity 0, so later calls reject it.
    if (!entries || !heap || capacity < 1 || capacity > 32767) return 0;
    q->entries = entries;
    q->heap = heap;
    q->capacity = (int16_t)capacity;
    q->free_head = 0;
    for (int i = 0; i < capacity; ++i) {
        tk2_v1_timer_entry_init(&entries[i]);
        entries[i].due_map = i + 1 < capacity ? (uint32_t)(i + 1) : 0xFFFFu;
    }
    return 1;
}

int16_t tk2_v1_timer_queue(Tk2HeapTimerQueue *q, const Tk2Timer *timer) {
    if (!usable(q) || !timer || timer->type == 0 || q->count >= q->capacity) return -1;
    if (q->free_head < 0 || q->free_head >= q->capacity) return -1;
    const int16_t e = q->free_head;
    // The link must be read before the timer overwrites it. The end mark 0xFFFF turns into -1
    // here, which means no free entry.
    q->free_head = (int16_t)(uint16_t)(q->entries[e].due_map & 0xFFFFu);
    q->entries[e] = *timer;
    if (e >= q->extent) q->extent = (int16_t)(e + 1);
    // After a deletion the old last element sits both in the gap and at the
    // old last position: filling the gap and growing count again costs one
    // sift, as in the original.
    const int pos = q->pending >= 0 ? q->pending : q->count;
    q->pending = -1;
    q->count += 1;
    q->heap[pos] = e;
    sift(q, pos);
    return e;
}

void tk2_v1_timer_delete(Tk2HeapTimerQueue *q, int index) {
    if (!usable(q) || index < 0 || index >= q->capacity) return;
    // Only one gap can be recorded, so an earlier one is settled before this deletion makes
    // another.
    settle_pending(q);
    const int p = live_position(q, index);
    if (p < 0 && q->entries[index].type == 0) return;  // freeing twice would loop the chain
    Tk2Timer &t = q->entries[index];
    t.type = 0;
    t.due_map = (t.due_map & 0xFFFF0000u) | (uint16_t)q->free_head;
    q->free_head = (int16_t)index;
    if (p < 0) return;
    q->count -= 1;
    // With count 5 and p 1, heap[4] is copied to heap[1] and pending becomes 1. Deleting the last
    // element leaves no gap.
    if (p != q->count) {
        q->heap[p] = q->heap[q->count];
        q->pending = (int16_t)p;
    }
}

int tk2_v1_timer_get_and_delete_next(Tk2HeapTimerQueue *q, Tk2Timer *out) {
    if (out) tk2_v1_timer_entry_init(out);
    if (!usable(q)) return 0;
    settle_pending(q);
    if (q->count == 0) return 0;
    const int e = q->heap[0];
    if (out) *out = q->entries[e];
    tk2_v1_timer_delete(q, e);
    return 1;
}

int tk2_v1_timer_is_due(Tk2HeapTimerQueue *q) {
    if (!usable(q)) return 0;
    settle_pending(q);
    if (q->count == 0) return 0;
    return tk2_timer_tick(q->entries[q->heap[0]]) <= q->now ? 1 : 0;
}

int tk2_v1_timer_get_heap_index(const Tk2HeapTimerQueue *q, int index) {
    if (!usable(q)) return -1;
    return live_position(q, index);
}

// Call this after changing the tick, type or actor of a queued entry.
void tk2_v1_timer_reheapify(Tk2HeapTimerQueue *q, int index) {
    if (!usable(q)) return;
    settle_pending(q);
    const int p = live_position(q, index);
    if (p >= 0) sift(q, p);
}

void tk2_v1_timer_sort(Tk2HeapTimerQueue *q) {
    if (!usable(q)) return;
    // Expects the live entries to occupy indexes 0 to count - 1.
    for (int i = 0; i < q->count; ++i) q->heap[i] = (int16_t)i;
    if (q->count >= 2)
        for (int p = (q->count - 2) / 2; p >= 0; --p) sift_down_from(q, p);
    q->pending = -1;
    q->extent = 0;
    q->free_head = -1;
    int previous = -1;
    for (int i = 0; i < q->capacity; ++i) {
        Tk2Timer &t = q->entries[i];
        if (t.type != 0) {
            q->extent = (int16_t)(i + 1);
            continue;
        }
        // Each free entry starts as the chain's end; a later free entry then replaces that mark
        // with its own index.
        t.due_map |= 0xFFFFu;
        if (previous < 0)
            q->free_head = (int16_t)i;
        else
            q->entries[previous].due_map = (q->entries[previous].due_map & 0xFFFF0000u) | (uint32_t)i;
        previous = i;
    }
}
