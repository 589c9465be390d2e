// The runtime's 128-slot timer queue, kept sorted in the original game's
// timer order: due tick (24 bits) ascending, type descending, actor
// descending, source index ascending; equals keep their insertion order.
//
// Only what the timer dispatcher needs so far: empty the queue, insert, and
// take the first timer off when it is due.
#pragma once
#include <cstdint>

#include "tk2_v1_timer.h"

inline constexpr int TK2_TIMER_QUEUE_SLOTS = 128;

struct Tk2TimerQueue {
    Tk2Timer timers[TK2_TIMER_QUEUE_SLOTS];
    uint16_t source_index[TK2_TIMER_QUEUE_SLOTS];
    uint32_t ticket[TK2_TIMER_QUEUE_SLOTS];
    uint32_t ticket_counter;
    uint64_t count;
};

void tk2_v1_source_timer_queue_init(Tk2TimerQueue *queue);
// 0 inserted, 1 queue full, 5 missing queue or timer, or type 0.
int tk2_v1_source_timer_enqueue(Tk2TimerQueue *queue, const Tk2Timer *timer, uint16_t source_index);
// The new ticket (1..0xFFFFFFFF, then 1 again), 0 when nothing was inserted;
// the status as above when asked for.
uint32_t tk2_v1_source_timer_enqueue_ticketed(Tk2TimerQueue *queue, const Tk2Timer *timer,
                                              uint16_t source_index, int *out_status);
int tk2_v1_source_timer_is_due(const Tk2TimerQueue *queue, uint32_t now);
// 0 with the first timer removed and copied out; 2 empty or missing queue,
// 3 not yet due.
int tk2_v1_source_timer_pop_due(Tk2TimerQueue *queue, uint32_t now, Tk2Timer *out_timer,
                                uint16_t *out_source_index);
