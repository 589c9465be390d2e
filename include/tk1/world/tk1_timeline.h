// The world's event timeline: at most 256 future events kept sorted by fire
// tick. The insertion rule, with its tie-breaks among events of one tick,
// decides the order in which same-tick events run; saved games and the
// determinism checks depend on it.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kTk1TimelineCapacity = 256;
inline constexpr size_t kTk1TimelineEventSize = 44;
inline constexpr size_t kTk1TimelineSaveSize = 11272;

// Eleven 32-bit words w0-w10. Words 5-10 mean what the event's kind says.
struct Tk1TimelineEvent {
    int32_t kind;        // w0; -1 marks "no event"
    uint32_t fire_tick;  // w1, compared as unsigned
    int32_t map;         // w2
    int32_t x;           // w3
    int32_t y;           // w4
    int32_t w5;
    int32_t w6;
    int32_t w7;
    int32_t w8;
    int32_t w9;
    int32_t w10;
};

struct Tk1Timeline {
    uint32_t clock;
    uint32_t count;  // 0-256; slots at and after count are zero
    Tk1TimelineEvent events[kTk1TimelineCapacity];
};

static_assert(sizeof(Tk1TimelineEvent) == kTk1TimelineEventSize);
static_assert(sizeof(Tk1Timeline) == kTk1TimelineSaveSize);

// Clears the whole timeline and sets the clock. 1, or 0 for none.
int F0720_TIMELINE_Init_Compat(Tk1Timeline *timeline, uint32_t clock);

// Inserts a copy of the event in fire-tick order with the same-tick
// tie-breaks. A door event (kind 2) matching a queued one on tick, map, x
// and y only updates that one's w7 (also on a full timeline). 1 on success;
// 0 for a missing argument, a corrupt count above 256 or a full timeline.
int F0721_TIMELINE_Schedule_Compat(Tk1Timeline *timeline, const Tk1TimelineEvent *event);

// Copies the earliest event. 0 when empty or corrupt; then out is cleared
// with kind -1.
int F0722_TIMELINE_Peek_Compat(const Tk1Timeline *timeline, Tk1TimelineEvent *out);

// Removes the earliest event into out; the rest move down one slot. 0 (out
// cleared with kind -1) when empty or corrupt.
int F0723_TIMELINE_Pop_Compat(Tk1Timeline *timeline, Tk1TimelineEvent *out);

// Removes the event in slot `index` (into out when given): later events move
// down one slot, the freed last slot is zeroed. 0 for a missing timeline, a
// corrupt count or an index at or beyond the count.
int tk1_timeline_remove_at(Tk1Timeline *timeline, uint32_t index, Tk1TimelineEvent *out);

// Adds n to the timeline's own clock (not the world tick). 1, or 0 for none
// or a count above 256.
int F0724_TIMELINE_Tick_Compat(Tk1Timeline *timeline, uint32_t n);

// One event as eleven little-endian words; 0 when size is below 44.
int F0725_TIMELINE_EventSerialize_Compat(const Tk1TimelineEvent *source, uint8_t *destination,
                                         size_t size);
int F0726_TIMELINE_EventDeserialize_Compat(const uint8_t *source, Tk1TimelineEvent *destination,
                                           size_t size);

// The 11,272-byte save form: clock, count, 256 slots of 44 bytes, slots past
// count zero. Writing fails below 11,272 bytes or for a count above 256;
// reading fails below 11,272 bytes and, for a stored count above 256, leaves
// the timeline empty.
int F0727_TIMELINE_QueueSerialize_Compat(const Tk1Timeline *timeline, uint8_t *out, size_t size);
int F0728_TIMELINE_QueueDeserialize_Compat(Tk1Timeline *timeline, const uint8_t *bytes,
                                           size_t size);
