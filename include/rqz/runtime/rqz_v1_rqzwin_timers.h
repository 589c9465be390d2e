// The timers of a resumed rqzwin game: a pool of the save's timer records
// beside the timeline, a heap of them in the save's own order and a map
// from timeline slot to heap position. While the pool is live, a due
// timeline event whose slot maps to a matching record is handled here by
// the record's type (doors, texts, false walls, pits and teleporters,
// champion timers, bones, generators, magic ends) instead of by the
// ordinary dispatcher; a record that does not match is dropped rather than
// applied twice. The saves fill the pool; tests may fill it by hand.
//
// Time words are whole event words (map in the top byte, tick in the low
// 24 bits) everywhere, so no comparison mixes a bare tick with an event
// word on maps other than 0.
#pragma once
#include <cstdint>

struct RqzV1Runtime;
struct RqzV1DispatchRecord;

enum : int {
    RQZ_RQZWIN_TIMER_CAPACITY = 512,
    RQZ_RQZWIN_NO_POSITION = 0xFFFF,
};

struct RqzV1RqzwinTimer {
    uint32_t live;
    uint32_t deleted;
    uint32_t time;  // the whole event word
    uint8_t type, byte5, x, y, byte8, byte9;
    uint16_t sequence;
    uint8_t map;
    uint16_t own_index;
};

struct RqzV1RqzwinTimerPool {
    uint32_t live;  // the rqzwin extended state's live word
    uint32_t capacity;
    uint32_t end_count;  // equals capacity in a sound pool
    uint32_t free_mark;  // lowest record that may be free
    uint32_t next_sequence;
    uint32_t heap_count;
    uint16_t heap[RQZ_RQZWIN_TIMER_CAPACITY];      // record numbers
    uint16_t slot_map[RQZ_RQZWIN_TIMER_CAPACITY];  // timeline slot -> heap position
    RqzV1RqzwinTimer records[RQZ_RQZWIN_TIMER_CAPACITY];
};

// The magic effects the timeline ends, by the event type that ends them.
struct RqzV1MagicCounters {
    uint16_t type70;
    uint8_t type73;  // the thieves' eye
    uint8_t type79;
    uint16_t type74, type78, type77;
    uint8_t type71;  // non-zero while the party is invisible
};

// An empty pool that is not live (slot map all 0xFFFF).
void rqz_v1_rqzwin_pool_clear(RqzV1RqzwinTimerPool *pool);
// Adds a live record and its heap entry and maps the timeline slot to it
// (for the saves and the tests). The record number, or -1.
int rqz_v1_rqzwin_pool_add(RqzV1RqzwinTimerPool *pool, const RqzV1RqzwinTimer *timer, int slot);

// The record a dispatched event used gives way to `new_record` in the same
// heap position, linked to `new_slot`; checked on a scratch copy, nothing
// changes on failure. Non-zero on success.
int rqz_v1_runtime_replace_dispatched_rqzwin_timer(RqzV1Runtime *runtime, int heap_position,
                                                   int record_number,
                                                   const RqzV1RqzwinTimer *new_record,
                                                   int new_slot);
// Puts the heap back in the save's order and remaps every live timeline
// slot; 1 when rebuilt, 0 when the pool is not live or not consistent.
int rqz_v1_runtime_reheapify_live_rqzwin_timer_queue(RqzV1Runtime *runtime);

// 1 when the record is live, self-indexed and names the event's type,
// map, square and bytes.
int rqz_v1_rqzwin_timer_matches(const RqzV1RqzwinTimerPool *pool, int record_number,
                                const RqzV1DispatchRecord *record);

// The type 1 and type 7 rows as operations of their own.
void rqz_v1_runtime_apply_saved_rqzwin_door_animation_timer(RqzV1Runtime *runtime,
                                                            const RqzV1DispatchRecord *record,
                                                            const RqzV1RqzwinTimer *timer,
                                                            int record_number, int heap_position);
void rqz_v1_runtime_dispatch_saved_rqzwin_falsewall_clear(RqzV1Runtime *runtime,
                                                          const RqzV1DispatchRecord *record,
                                                          const RqzV1RqzwinTimer *timer,
                                                          int record_number, int heap_position);

// The tick's two pool passes. The group-move pass runs before dispatch on
// the pre-extracted events and marks `handled` those of group-move records;
// the row pass runs on each dispatched record and sets its type to 0 when
// the pool took it.
void rqz_v1_runtime_rqzwin_group_move_pass(RqzV1Runtime *runtime, const int16_t *slots,
                                           const uint16_t *positions, int count,
                                           uint8_t *handled);
void rqz_v1_runtime_rqzwin_dispatch_pass(RqzV1Runtime *runtime, const int16_t *slots,
                                         const uint16_t *positions, const uint8_t *handled,
                                         int count);
