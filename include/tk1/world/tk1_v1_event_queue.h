// Title B's timeline: 512 twelve-byte events in fixed slots and a min-heap
// of slot indexes that orders them, with the original's merging of square
// and door events on insertion. Independent of the world's Tk1Timeline.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kTk1V1EventQueueCapacity = 512;
inline constexpr size_t kTk1V1EventQueueSaveSize = 9228;
inline constexpr uint32_t kTk1V1EventProcessMaxEntries = 64;
inline constexpr int kTk1V1EventProcessMaxSteps = 1024;

struct Tk1V1Event {
    uint32_t map_time;  // time in bits 0-23, map in bits 24-31
    uint8_t type;       // 0 marks a free slot
    uint8_t priority;
    uint8_t x;
    uint8_t y;
    uint8_t cell;
    uint8_t effect;
    uint16_t data;  // kept in memory only, never saved
};

struct Tk1V1EventQueue {
    uint32_t tick;
    uint32_t count;       // events in the heap, 0-512
    uint32_t first_free;  // lowest slot that may be free, 512 for none
    uint32_t capacity;    // always 512
    Tk1V1Event events[kTk1V1EventQueueCapacity];
    uint16_t heap[kTk1V1EventQueueCapacity];  // positions 0..count-1; 0 is the earliest
};

struct Tk1V1EventProcessEntry {
    uint32_t dispatch_class;
    uint32_t type;
    uint32_t map;
    uint32_t x;
    uint32_t y;
    uint32_t cell;
    uint32_t effect;
    uint32_t priority;
    uint32_t reserved;  // 0
};

struct Tk1V1EventProcessResult {
    uint32_t count;  // 0-64
    Tk1V1EventProcessEntry entries[kTk1V1EventProcessMaxEntries];
};

static_assert(sizeof(Tk1V1Event) == 12);
static_assert(sizeof(Tk1V1EventProcessResult) == 2308);

// Clears the queue, sets the tick and capacity 512. 1, or 0 for no queue.
int tk1v1_event_queue_init(Tk1V1EventQueue *queue, uint32_t tick);

// Adds (or merges) an event; the slot that holds it, or -1 for no queue or
// event, type 0, a full queue or no free slot.
int tk1v1_event_add(Tk1V1EventQueue *queue, const Tk1V1Event *event);

// 1 when the queued event in that slot was removed, else 0.
int tk1v1_event_delete(Tk1V1EventQueue *queue, int slot);

// Copies the earliest event into out and removes it; 0 when empty.
int tk1v1_event_extract_first(Tk1V1EventQueue *queue, Tk1V1Event *out);

// True when the queue holds an event whose 24-bit time is not after the tick.
bool tk1v1_event_is_first_expired(const Tk1V1EventQueue *queue);

// Restores heap order after the event in the slot was changed; 1 when the
// slot was found in the heap.
int tk1v1_event_fix_existing_placement(Tk1V1EventQueue *queue, int slot);

// Moves the heap entry at the position up or down until the heap is ordered.
void tk1v1_event_fix_placement(Tk1V1EventQueue *queue, int heap_position);

// The slot's heap position, or -1.
int tk1v1_event_get_timeline_index(const Tk1V1EventQueue *queue, int slot);

// Removes the creature-reaction events (types 29-41) of one square; the
// number removed. Nothing for map, x or y of 256 or more.
int tk1v1_group_delete_events_f0181(Tk1V1EventQueue *queue, uint32_t map, uint32_t x,
                                    uint32_t y);

// A creature-group move event five ticks ahead: type 61 when the party saw
// the group, else 60; cell and effect carry the group word. 1, or 0 for no
// output.
int tk1v1_f0265_build_move_group_event(uint32_t tick, uint32_t map, uint32_t x, uint32_t y,
                                       uint16_t group_word, int seen, Tk1V1Event *out);

// Takes the due events out (at most 64 a call) into result in order, each
// with its dispatch class; the caller runs them. The number of entries.
int tk1v1_event_process_tick(Tk1V1EventQueue *queue, Tk1V1EventProcessResult *result);

// The same, also noting the slot of each heap entry taken out, in the order
// taken (free-slot entries included), up to max_slots of them; slot_count
// gets how many were noted. Slots may be null.
int tk1v1_event_process_tick_noting_slots(Tk1V1EventQueue *queue, Tk1V1EventProcessResult *result,
                                          int16_t *slots, int max_slots, int *slot_count);

// Adds one to the queue's tick.
void tk1v1_event_advance_tick(Tk1V1EventQueue *queue);

// The 9,228-byte save form (the data words are not saved). 1, or 0 below
// 9,228 bytes. Reading refuses a count or hint above 512 and a heap that
// does not name distinct occupied slots, and leaves the queue empty then.
int tk1v1_event_queue_serialize(const Tk1V1EventQueue *queue, uint8_t *out, size_t size);
int tk1v1_event_queue_deserialize(Tk1V1EventQueue *queue, const uint8_t *bytes, size_t size);
