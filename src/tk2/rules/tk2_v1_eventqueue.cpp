/*
 * Keeps interface events in a fixed ring, writing each new one after the tail and reporting the
 * slot it took. Admission limits depend on the event type, so some places stay free for the types
 * that matter most. While the queue is busy, one event can wait in a side place, and it is
 * admitted once a key event or a flush has cleared the busy mark.
 */
#include "tk2/rules/tk2_v1_eventqueue.h"

#include <cstring>

static int ring_next(int i) { return (i + 1) % TK2_UI_EVENT_SLOTS; }

static bool kept_type(int type) { return type == 4 || type == 64 || type == 96; }

// A tail only ever holds 0-10 through these routines; anything else a caller
// wrote is read as slot 10 so that the ring is never left.
static int ring_tail(const Tk2UiEventQueue *q) {
    return (q->tail >= 0 && q->tail < TK2_UI_EVENT_SLOTS) ? q->tail : TK2_UI_EVENT_SLOTS - 1;
}

Tk2UiEventQueue *tk2_v1_eventqueue_init(Tk2UiEventQueue *q) {
    if (!q) return nullptr;
    std::memset(q, 0, sizeof *q);
    return q;
}

// Admission without the busy test; busy is cleared at the end.
static uint32_t admit(Tk2UiEventQueue *q, Tk2UiEvent e) {
    // Ordinary events stop at seven waiting, types 64 and 96 at nine. Type 4 also gets nine,
    // unless the event just before it was a refused type 2.
    int limit = 7;
    if (e.type == 64 || e.type == 96) limit = 9;
    if (e.type == 4) limit = q->refused_press ? 7 : 9;
    q->refused_press = 0;
    uint32_t result = TK2_UI_EVENT_REFUSED;
    if (q->count < limit) {
        int slot = ring_next(ring_tail(q));
        q->slots[slot] = e;
        q->tail = (int16_t)slot;
        ++q->count;
        // The low half says admitted, the high half names the slot: slot 3 gives 0x30001.
        result = 1u | ((uint32_t)slot << 16);
    } else if (e.type == 2) {
        // The type-4 event that follows a refused press must not take the
        // places kept for the release.
        q->refused_press = 1;
    }
    q->busy = 0;
    return result;
}

uint32_t tk2_v1_eventqueue_queue_event(Tk2UiEventQueue *q, int16_t x, int16_t y, int16_t type) {
    if (!q) return TK2_UI_EVENT_REFUSED;
    Tk2UiEvent e{x, y, type};
    if (q->busy) {
        // There is one waiting place, so a second event during the busy time replaces the first.
        // The caller is told refused even though the event may be admitted later.
        q->deferred = e;
        q->deferred_pending = 1;
        return TK2_UI_EVENT_REFUSED;
    }
    return admit(q, e);
}

uint32_t tk2_v1_eventqueue_queue_0x20(Tk2UiEventQueue *q, int16_t key) {
    if (!q) return TK2_UI_EVENT_REFUSED;
    uint32_t result = TK2_UI_EVENT_REFUSED;
    if (q->count <= 6) {
        int slot = ring_next(ring_tail(q));
        // Only x carries the key; y keeps what the slot held, as the
        // original left it.
        q->slots[slot].x = key;
        q->slots[slot].type = 32;
        q->tail = (int16_t)slot;
        ++q->count;
        result = 1u | ((uint32_t)slot << 16);
    }
    q->busy = 0;
    if (q->deferred_pending) {
        q->deferred_pending = 0;
        // The outcome for the waiting event is dropped; the caller gets the answer for the key.
        admit(q, q->deferred);
    }
    return result;
}

int tk2_v1_eventqueue_process_singleevent(Tk2UiEventQueue *q) {
    // Answers 0 when nothing waits, 0x100 when the event was not admitted and 0x101 when it was.
    if (!q || !q->deferred_pending) return 0;
    q->deferred_pending = 0;
    if (q->busy) {
        q->deferred_pending = 1;
        return 0x100;
    }
    return (admit(q, q->deferred) & 0xFFFF) ? 0x101 : 0x100;
}

int tk2_v1_eventqueue_flush(Tk2UiEventQueue *q) {
    if (!q) return -1;
    // Events queued during the flush go to the waiting place instead of into slots being moved.
    q->busy = 1;
    int head = q->head % TK2_UI_EVENT_SLOTS;
    int tail = ring_tail(q);
    if (head != ring_next(tail)) {
        q->count = 0;
        int write = head;
        // Compacts in place; write never passes i, so no unread slot is lost. From head 9, types
        // 2, 4, 1, 64 leave 4 and 64 in slots 9 and 10, with tail 10.
        for (int i = head;; i = ring_next(i)) {
            if (kept_type(q->slots[i].type)) {
                q->slots[write] = q->slots[i];
                write = ring_next(write);
                ++q->count;
            }
            if (i == tail) break;
        }
        q->tail = (int16_t)(write == 0 ? TK2_UI_EVENT_SLOTS - 1 : write - 1);
    }
    static const int16_t pointer_reset[8] = {0, 0, 0, -1, 0, 0, 0, -1};
    std::memcpy(q->pointer_words, pointer_reset, sizeof pointer_reset);
    q->pointer_flag = 0;
    // Cleared before the waiting event is handled, which would otherwise be put back.
    q->busy = 0;
    tk2_v1_eventqueue_process_singleevent(q);
    return q->count;
}

int tk2_v1_eventqueue_set(Tk2UiEventQueue *q, int slot, int16_t x, int16_t y, int16_t type) {
    if (!q || slot < 0 || slot >= TK2_UI_EVENT_SLOTS) return 0;
    q->slots[slot] = Tk2UiEvent{x, y, type};
    q->tail = (int16_t)slot;
    ++q->count;
    return 1;
}

const char *tk2_v1_eventqueue_source_evidence(void) {
    return "Interface event ring of title C, after the original's routines:\n"
           "EVENTQUEUE_INIT, QUEUE_EVENT (limits 7 and 9, the refused press),\n"
           "QUEUE_0X20 (key events), PROCESS_SINGLEEVENT (the deferred event),\n"
           "EVENTQUEUE_FLUSH (kept types 4, 64, 96) and EVENTQUEUE_SET.\n";
}
