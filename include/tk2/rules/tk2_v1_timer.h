// Title C's timer record and the heap-ordered timer queue that the
// game-load records keep their timers in.
//
// `Tk2Timer` is the same 12 bytes in memory, in both queues and in saved
// games (little-endian). The heap queue owns nothing: both arrays belong to
// the caller, which allocates them zero-filled.
//
// Order: lower due tick (bits 0-23; the map byte takes no part) first; at
// one tick the higher type, then the higher actor, then the lower entry
// index.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk2Timer {
    uint32_t due_map;  // bits 0-23 due tick, bits 24-31 map
    uint8_t type;      // 0: free entry, never queued
    uint8_t actor;
    uint16_t word_a;   // square (x byte 6, y byte 7, signed) or record link
    uint16_t word_b;   // payload; actuate timers: cell in the low byte, action in the high
    uint16_t word_c;
};
static_assert(sizeof(Tk2Timer) == 12);
static_assert(offsetof(Tk2Timer, type) == 4 && offsetof(Tk2Timer, actor) == 5);
static_assert(offsetof(Tk2Timer, word_a) == 6 && offsetof(Tk2Timer, word_b) == 8);
static_assert(offsetof(Tk2Timer, word_c) == 10);

inline uint32_t tk2_timer_tick(const Tk2Timer &t) { return t.due_map & 0xFFFFFFu; }
inline int tk2_timer_map(const Tk2Timer &t) { return (int)(t.due_map >> 24); }
inline int tk2_timer_x(const Tk2Timer &t) { return (int)(int8_t)(t.word_a & 0xFF); }
inline int tk2_timer_y(const Tk2Timer &t) { return (int)(int8_t)(t.word_a >> 8); }

struct Tk2HeapTimerQueue {
    Tk2Timer *entries;
    int16_t *heap;     // positions 0..count-1, position 0 the earliest
    int16_t extent;    // one past the highest entry index handed out
    uint16_t count;
    int16_t free_head; // -1 (0xFFFF) none
    int16_t capacity;
    int16_t pending;   // a heap position not yet moved into place, -1 none
    uint32_t now;
};

Tk2Timer *tk2_v1_timer_entry_init(Tk2Timer *entry);
// 1, or 0 for a missing array or a capacity outside 1-32,767.
int tk2_v1_timer_queue_init(Tk2HeapTimerQueue *queue, Tk2Timer *entries, int16_t *heap,
                            int capacity);
// The entry index of the queued copy; -1 for type 0, a full queue or a
// missing argument.
int16_t tk2_v1_timer_queue(Tk2HeapTimerQueue *queue, const Tk2Timer *timer);
// 1 with the earliest timer copied out and removed; 0 (out cleared) when
// the queue is empty.
int tk2_v1_timer_get_and_delete_next(Tk2HeapTimerQueue *queue, Tk2Timer *out);
int tk2_v1_timer_is_due(Tk2HeapTimerQueue *queue);
// Frees the entry; a queued one leaves the heap. An index outside the
// queue or an already free entry changes nothing.
void tk2_v1_timer_delete(Tk2HeapTimerQueue *queue, int index);
// The heap position of a queued entry, -1 when it is not queued.
int tk2_v1_timer_get_heap_index(const Tk2HeapTimerQueue *queue, int index);
// After the owner changed a queued timer's tick, type or actor in place.
void tk2_v1_timer_reheapify(Tk2HeapTimerQueue *queue, int index);
// After the first `count` entries were filled directly: rebuilds heap,
// extent and free chain.
void tk2_v1_timer_sort(Tk2HeapTimerQueue *queue);
