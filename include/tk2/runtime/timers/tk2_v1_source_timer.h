// The runtime's 128-slot timer queue, kept sorted in the original game's
// timer order: due tick (24 bits) ascending, type descending, actor
// descending, source index ascending; equals keep their insertion order.
//
// Every queued timer holds a ticket, 1-0xFFFE, never one a queued timer still
// holds, so a 16-bit creature slot can name its think timer.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_timer.h"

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
// 1 when exactly one timer holds the source index and it is removed; 0 when
// none or several hold it (nothing removed). Indices above 0xFFFF never
// match.
int tk2_v1_source_timer_cancel_source_index(Tk2TimerQueue *queue, uint32_t source_index);
// Points the one missile timer (type 29 or 30) of this source index whose
// record link (low 14 bits) matches at a new square, map, direction and
// cell. 1 rewritten; 0 for x or y above 31, a map above 255, a direction
// or cell above 3, no match or more than one match (nothing changed).
int tk2_v1_source_timer_update_missile_destination(Tk2TimerQueue *queue, uint32_t source_index,
                                                   uint16_t link, uint32_t x, uint32_t y,
                                                   uint32_t map, uint32_t direction, uint32_t cell);
// Moves every cloud timer (type 25) of the record link to a new square, map
// and cell; the number rewritten (0 also for x or y above 31, a map above
// 255 or a cell above 3).
int tk2_v1_source_timer_update_cloud_destinations(Tk2TimerQueue *queue, uint16_t link, uint32_t x,
                                                  uint32_t y, uint32_t map, uint32_t cell);

// Answers with bit 0 set when it handled the timer.
typedef int (*Tk2SourceTimerHandler)(void *user, const Tk2Timer *timer, uint16_t source_index);
// Pops and hands over every due timer in order. 0 when nothing more is due
// (also for a missing queue), 4 without a handler, 5 when the handler
// failed: that timer stays removed. The out count is the number handled
// before the stop.
int tk2_v1_source_timer_dispatch_due(Tk2TimerQueue *queue, uint32_t now,
                                     Tk2SourceTimerHandler handler, void *user,
                                     uint64_t *out_count);
// -1 when a runs first, 1 when b does, 0 when every key is equal or a timer
// is missing.
int tk2_v1_source_timer_compare(const Tk2Timer *a, uint16_t source_index_a, const Tk2Timer *b,
                                uint16_t source_index_b);
const char *tk2_v1_source_timer_source_evidence(void);
