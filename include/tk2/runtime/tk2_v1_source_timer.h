// The runtime's 128-slot timer queue, kept sorted in the original game's
// timer order: due tick (24 bits) ascending, type descending, actor
// descending, source index ascending; equals keep their insertion order.
//
// Every queued timer holds a ticket, 1-0xFFFE, never one a queued timer still
// holds, so a 16-bit creature slot can name its think timer.
#pragma once
#include <cstdint>

#include "tk2_v1_timer.h"

inline constexpr int TK2_TIMER_QUEUE_SLOTS = 128;
inline constexpr uint32_t TK2_TIMER_TICKET_LAST = 0xFFFE;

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
// The new ticket (the next free one of 1-0xFFFE), 0 when nothing was inserted;
// the status as above when asked for.
uint32_t tk2_v1_source_timer_enqueue_ticketed(Tk2TimerQueue *queue, const Tk2Timer *timer,
                                              uint16_t source_index, int *out_status);
int tk2_v1_source_timer_is_due(const Tk2TimerQueue *queue, uint32_t now);
// 0 with the first timer removed and copied out; 2 empty or missing queue,
// 3 not yet due.
int tk2_v1_source_timer_pop_due(Tk2TimerQueue *queue, uint32_t now, Tk2Timer *out_timer,
                                uint16_t *out_source_index);
// 1 when the ticket's timer was queued and is removed; 0 otherwise.
int tk2_v1_source_timer_cancel(Tk2TimerQueue *queue, uint32_t ticket);
// 1 with a copy of the ticket's timer; 0 (cleared) when none holds it.
int tk2_v1_source_timer_peek_ticket(const Tk2TimerQueue *queue, uint32_t ticket, Tk2Timer *out);
// Moves the ticket's timer to another map byte and square word; 1, or 0
// when no timer holds the ticket.
int tk2_v1_source_timer_update_payload(Tk2TimerQueue *queue, uint32_t ticket, uint8_t map,
                                       uint16_t square);
