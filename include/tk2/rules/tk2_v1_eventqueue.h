// Title C's interface event ring: clicks and keys wait here as short events
// until the game takes them. Eleven slots, of which two are kept for the
// event types that survive a flush (4, 64 and 96); an event that arrives
// while a flush runs waits in a deferred slot.
#pragma once
#include <cstdint>

#define TK2_UI_EVENT_SLOTS 11

struct Tk2UiEvent {
    int16_t x, y, type;
};

struct Tk2UiEventQueue {
    int16_t tail;   // slot written last
    uint16_t head;  // oldest pending slot
    int16_t count;
    uint8_t busy;
    uint8_t refused_press;  // a type-2 event was refused for want of room
    Tk2UiEvent slots[TK2_UI_EVENT_SLOTS];
    uint8_t deferred_pending;
    Tk2UiEvent deferred;
    int16_t pointer_words[8];
    int16_t pointer_flag;
    int16_t guard;  // 0 after initialisation
};

// Answers of the queueing operations: stored = 1 | (slot << 16).
#define TK2_UI_EVENT_REFUSED 0xFFFF0000u

Tk2UiEventQueue *tk2_v1_eventqueue_init(Tk2UiEventQueue *q);
uint32_t tk2_v1_eventqueue_queue_event(Tk2UiEventQueue *q, int16_t x, int16_t y, int16_t type);
// A key event (type 32; only x is written), then any deferred event.
uint32_t tk2_v1_eventqueue_queue_0x20(Tk2UiEventQueue *q, int16_t key);
// 0 when nothing was deferred, 0x100 when the deferred event was not stored
// (or the queue is still busy), 0x101 when it was.
int tk2_v1_eventqueue_process_singleevent(Tk2UiEventQueue *q);
// Drops every pending event but the kept types; the number kept, -1 without
// a queue.
int tk2_v1_eventqueue_flush(Tk2UiEventQueue *q);
// Writes an event into one slot and makes it the tail; 0 (ignored) for a
// slot outside 0-10.
int tk2_v1_eventqueue_set(Tk2UiEventQueue *q, int slot, int16_t x, int16_t y, int16_t type);

const char *tk2_v1_eventqueue_source_evidence(void);
