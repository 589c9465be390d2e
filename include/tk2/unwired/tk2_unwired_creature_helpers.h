// Title C's smaller creature helpers kept beside the live runtime: the map
// switch of creature processing, think timers, AI slot allocation, removing
// a creature or a minion, dropping items out of a chain (into containers
// too), stepping along a walk path and walking a map's record chains. Only
// the part of each original routine that needs no state of its caller is
// here; they act through the callbacks they are given and fill the optional
// result record of the creature routines (first word: ran; second: missing
// input).
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_creature_sight.h"

// The creature's world as the helpers act on it; `user` is the caller's.
struct Tk2CreatureHelperOps {
    void *user;
    Tk2CreatureSquareFn creature_at;  // the creature's link on a square, negative when none
    Tk2CreatureRecordFn record;
    int (*cancel_timer)(void *user, int index);
    // Queues a timer; answers its index.
    int (*queue_timer)(void *user, int type, int data, int x, int y, uint32_t due);
    // Deletes a creature (the mode and flag the caller passes on).
    int (*delete_creature)(void *user, uint16_t creature, int x, int y, int mode, int flag);
    int (*switch_map)(void *user, int map);
    // A minion's destination as a packed square word, 0 when none.
    int (*destination)(void *user, uint16_t minion, int value);
};

struct Tk2MapChangeState {
    int16_t current_map, party_map;
    int16_t stored[4];  // the reference square for other maps
    int16_t party[3];   // the party's reference values
    int16_t out[4];     // the values selected
};
// Switches to the map unless it is current; returns the map.
int tk2_v1_wmproject_1c9a_0648(int map, Tk2MapChangeState *state, const Tk2CreatureHelperOps *ops,
                               Tk2CreatureEcho *result);

// 1 when b is -2 or the callback's answer for a.
int tk2_v1_wmproject_1c9a_0694(int a, int b, int (*answer)(void *user, int a), void *user,
                               Tk2CreatureEcho *result);
// 0 for link -1; else the callback's answer, 0 when it answers -2.
int tk2_v1_wmproject_1c9a_06bd(int link, int value, int (*answer)(void *user, int link, int value),
                               void *user, Tk2CreatureEcho *result);
// The callback's answer shifted right by 7.
int tk2_v1_wmproject_1c9a_0958(int a, int b, int (*answer)(void *user, int a, int b), void *user,
                               Tk2CreatureEcho *result);
// 1 when the record is longer than 9 bytes and its word at byte 8 equals
// the value.
int tk2_v1_wmproject_1c9a_09b9(uint16_t link, uint16_t value, Tk2CreatureRecordFn record,
                               void *user, Tk2CreatureEcho *result);
// Calls the callback with (creature, 17, value, 0, extra); returns 1.
int tk2_v1_wmproject_1c9a_09db(uint16_t creature, int value, int extra,
                               int (*call)(void *user, uint16_t creature, int code, int value,
                                           int zero, int extra),
                               void *user, Tk2CreatureEcho *result);
// Needs the caller's creature state, which no caller here has: reports
// missing input and returns 0.
int tk2_v1_wmproject_creature_something_1c9a_0a48(Tk2CreatureEcho *result);

struct Tk2ThinkTimerResult {
    uint32_t ran, missing;
    int32_t x, y;
    uint32_t tick;
    uint16_t creature, pad;
    int32_t cancelled;  // the timer index cancelled, -1 none
    int32_t queued;     // the new timer's index, -1 none
    uint8_t type, data, deleted, refused;
    uint32_t check;
};
// Re-schedules the think timer of the creature on (x, y): 1 when queued.
int tk2_v1_wmproject_1c9a_0cf7(int x, int y, uint32_t tick, const Tk2CreatureHelperOps *ops,
                               Tk2ThinkTimerResult *result);
// Cancels the creature's pending think timer: 1 when one was cancelled.
int tk2_v1_wmproject_1c9a_0db0(uint16_t creature, const Tk2CreatureHelperOps *ops,
                               Tk2ThinkTimerResult *result);
// Sets the byte to 255.
void tk2_v1_wmproject_14cd_0802(uint8_t *byte);

struct Tk2SlotAllocResult {
    uint32_t ran, missing;
    int32_t slot;  // -1 none
    int32_t scanned;
    uint8_t reclaimed, had_slot, pad[2];
    uint32_t check;
};
// 1 and the first free slot for a creature whose slot marker is 255; when
// none is free the reclaim callback is asked once, with (4, 255), and the
// slots scanned again unless it answers -1.
int tk2_v1_wmproject_alloc_caii_to_creature(uint8_t marker, int count,
                                            int (*slot_used)(void *user, int slot),
                                            int (*reclaim)(void *user, int a, int b), void *user,
                                            int32_t *slot, Tk2SlotAllocResult *result);

// Cancels a creature's think timer and, for reason 19 without bit 0 of the
// flags, deletes it at (x, y). 0 when the index is below the bound, the link
// has bit 15 set or a deletion lacks its callback.
int tk2_v1_wmproject_1c9a_0fcb(int bound, int index, uint16_t creature, int reason, int flags,
                               int x, int y, const Tk2CreatureHelperOps *ops,
                               Tk2ThinkTimerResult *result);
// Removes a minion at its destination and switches back to `map`; returns
// the destination callback's answer.
int tk2_v1_wmproject_release_minion(uint16_t minion, int map, const Tk2CreatureHelperOps *ops,
                                    Tk2ThinkTimerResult *result);

struct Tk2ItemDropOps {
    void *user;
    Tk2CreatureNextLinkFn next_link;
    int (*test)(void *user, uint16_t item, int value);     // non-zero accepts
    Tk2CreatureLinkFn content_check;                        // 0: search the container
    Tk2CreatureLinkFn first_content;                        // the container's first content link
    // Takes a record out of its owner's chain and answers its image.
    int (*take)(void *user, uint16_t record, uint16_t owner, int minus_one, int side);
    int (*put)(void *user, uint16_t record, uint16_t owner, int minus_one, int side, int image);
    int (*drop)(void *user, uint16_t record, int image);
};
struct Tk2ItemDropResult {
    uint32_t ran, missing;
    uint16_t owner, first;
    int32_t side, value;
    int32_t looked, accepted, depth;
    uint8_t depth_bound, chain_bound, pad[2];
    uint32_t check;
};
// Moves every item of the chain that the test accepts (side 255: any side)
// to the drop callback, searching containers; returns 0xFFFE.
int tk2_v1_wmproject_1c9a_078b(uint16_t owner, int value, int side, uint16_t first,
                               const Tk2ItemDropOps *ops, Tk2ItemDropResult *result);

struct Tk2SquareWatch {
    int16_t map, current_map;
    uint8_t busy, off;  // the first and second flags
    int16_t x, y;       // the watched square
    int16_t direction;
};
// 1 when the watched square is within 2 squares and seen in its direction.
int tk2_v1_wmproject_1c9a_17c7(int x, int y, const Tk2SquareWatch *watch,
                               int (*direction)(void *user, int x1, int y1, int x2, int y2),
                               void *user, Tk2CreatureEcho *result);
// For a code c from 6 to 21 the callback's answer for (a, b, c - 6, 100,
// 0); otherwise the two values, b in the high half.
int32_t tk2_v1_wmproject_1c9a_19d4(int a, int b, int code,
                                   int (*call)(void *user, int a, int b, int c, int d, int e),
                                   void *user, Tk2CreatureEcho *result);
// Count the links from the first while they are below 0x4000; return -1.
int tk2_v1_wmproject_1c9a_1a48(uint16_t first, Tk2CreatureNextLinkFn next, void *user,
                               Tk2CreatureEcho *result);
int tk2_v1_wmproject_1c9a_1b16(uint16_t first, Tk2CreatureNextLinkFn next, void *user,
                               Tk2CreatureEcho *result);
// 0 when A and B are the same square, else the callback's answer.
int tk2_v1_wmproject_1c9a_1bae(int ax, int ay, int bx, int by,
                               int (*answer)(void *user, int ax, int ay, int bx, int by),
                               void *user, Tk2CreatureEcho *result);

// A creature's walk path: the step index counts from 1; each 16-bit step
// holds a direction in bits 0-2 and `data` points at the last of them.
struct Tk2WalkPath {
    uint8_t active, step, length, pad;
    uint16_t path_word;  // bits 0-1 select the path data
    const uint16_t *data;
    int32_t size;  // of the bound data, in bytes
};
struct Tk2WalkPathOps {
    void *user;
    int (*lookup)(void *user, uint32_t key);  // the data's size, negative when none
    const uint16_t *(*pointer)(void *user, uint32_t key, int size);  // its last step
};
struct Tk2WalkPathResult {
    uint32_t ran, missing;
    uint32_t key;
    int32_t size;
    uint8_t bound, reset, step, direction;
    int32_t length;
    uint32_t check;
};
void tk2_v1_wmproject_find_walk_path_receipt_init(Tk2WalkPathResult *result);
Tk2WalkPath *tk2_v1_wmproject_set_current_thinking_creature_walk_path(Tk2WalkPath *path,
                                                                      const Tk2WalkPathOps *ops,
                                                                      Tk2WalkPathResult *result);
// Writes the next step's direction; returns the path length, or 0.
int tk2_v1_wmproject_1c9a_381c(Tk2WalkPath *path, uint8_t *direction, const Tk2WalkPathOps *ops,
                               Tk2WalkPathResult *result);
// The walk-path search itself has no caller here: reports missing input.
int tk2_v1_wmproject_1c9a_38a8(Tk2WalkPathResult *result);

// A map's record chains: tiles column by column (height bytes a column),
// and the first links of the squares whose tile has bit 4, in that order.
struct Tk2MapChains {
    int width, height;
    const uint8_t *tiles;
    const uint16_t *first_links;
    int link_count;
};
struct Tk2MapChainsResult {
    uint32_t ran, missing;
    int32_t squares, links;
    uint8_t chain_bound, short_list, pad[2];
    uint32_t check;
};
// Walks every chain of the map; returns its width.
int tk2_v1_wmproject_fill_caii_cur_map(const Tk2MapChains *map, Tk2CreatureNextLinkFn next,
                                       void *user, Tk2MapChainsResult *result);
// Hands every slot to the consumer, then answers slot a as the reader
// gives it (-1 when a is outside the slots).
int tk2_v1_wmproject_fill_orphan_caii(int a, int count, int (*read)(void *user, int slot),
                                      void (*consume)(void *user, int slot, int value), void *user,
                                      Tk2CreatureEcho *result);
