// Title C's creature routines that answer questions about squares: whether
// a square blocks a creature's sight, whether the straight line between two
// squares is clear, which records lie on a square, how a creature turns
// towards a direction, which missiles fly at a square and where a level
// transition leads. They keep no state: the world is read only through the
// callbacks and records the caller passes.
//
// Every routine takes an optional result record. Its first word is 1 when
// the routine ran its rule, its second 1 when a required record or callback
// was missing (the routine then returns 0, or -1 where it returns a link);
// the rest repeats the inputs and the values that decided the outcome, and a
// check value over the record ends it. A routine behaves the same with or
// without one.
//
// Every chain walk stops after 256 links and at a negative next link, so a
// chain that loops back on itself ends.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_receipt.h"

inline constexpr int TK2_CREATURE_CHAIN_BOUND = 256;
// Recursive searches through containers and possessions stop at this depth,
// and after 256 links a level times this depth in all, so a container
// inside itself ends and a looping graph cannot multiply the work.
inline constexpr int TK2_CREATURE_DEPTH_BOUND = 32;
inline constexpr uint16_t TK2_CREATURE_LINK_END = 0xFFFE, TK2_CREATURE_LINK_NONE = 0xFFFF;

// Callbacks shared by the creature routines; `user` is the caller's.
typedef int (*Tk2CreatureSquareFn)(void *user, int x, int y);
typedef int (*Tk2CreatureNextLinkFn)(void *user, uint16_t link);  // negative ends the chain
// The record's bytes in memory order (link word first) and their count.
typedef const uint8_t *(*Tk2CreatureRecordFn)(void *user, uint16_t link, int *size);
typedef int (*Tk2CreatureLinkFn)(void *user, uint16_t link);

// The creature ports' result records: cleared and marked as run first,
// marked as missing input where a required record or callback is absent,
// sealed last.
template <class R> inline R *tk2_creature_result_begin(R *r) {
    tk2_unwired_receipt_clear(r);
    if (r) r->ran = 1;
    return r;
}
template <class R> inline void tk2_creature_result_missing(R *r) {
    if (r) r->ran = 0, r->missing = 1;
}
template <class R, class T> inline T tk2_creature_result_end(R *r, T answer) {
    tk2_unwired_receipt_seal(r);
    return answer;
}

inline int tk2_creature_link_database(uint16_t link) { return (link >> 10) & 15; }
inline int tk2_creature_link_side(uint16_t link) { return link >> 14; }

// Everything the blocking test reads.
struct Tk2SightContext {
    void *user;
    Tk2CreatureSquareFn tile;            // the square's tile value (negative: outside, a wall)
    Tk2CreatureSquareFn door_record;     // the door's link on the square, negative when none
    Tk2CreatureLinkFn door_type;         // of a door record
    int (*door_attribute)(void *user, int door_type);  // 0: the door stops sight
    Tk2CreatureSquareFn door_pass;       // non-zero lets sight through a door whose attribute is not 0
    Tk2CreatureSquareFn first_link;      // 0xFFFE when the square has no records
    Tk2CreatureNextLinkFn next_link;
    Tk2CreatureRecordFn record;
    Tk2CreatureLinkFn creature_attribute;
    // The creature search: the link of the creature found on or around the
    // square within the radius, negative when none.
    int (*creature_search)(void *user, int x, int y, int radius);
};

// Where the party stands, to stop sight at its square.
struct Tk2SightTarget {
    int16_t current_map, party_map, party_x, party_y;
};

struct Tk2SightResult {
    uint32_t ran, missing;
    int32_t x, y, tile;
    uint8_t blocks;
    uint8_t wall, door, trick_wall, creature, cloud, party, pad;
    int32_t door_attribute, door_pass;
    int32_t links;        // chain links looked at
    uint16_t blocker;     // the creature or cloud that blocked, 0xFFFF none
    uint16_t pad2;
    int32_t attribute;    // the creature's attribute word
    uint32_t check;
};

// 1 when the square blocks sight; the tile, first-link, next-link and record
// callbacks are required.
int tk2_v1_wmproject_1baad(int x, int y, const Tk2SightContext *context, Tk2SightResult *result);
// 1 for the party's square on the current map, else the blocking test.
int tk2_v1_wmproject_1bc29(int x, int y, const Tk2SightTarget *target,
                           const Tk2SightContext *context, Tk2SightResult *result);
// The blocking test as the line walk's cell callback; `context` is a
// Tk2SightContext.
int tk2_v1_wmproject_0891_los_cell_fn(void *context, int x, int y);
// 1 when the square is opaque (walls, the second solid type, a closed trick
// wall, a door in state 4 whose type's attribute is 0); needs the tile
// callback, the door callbacks only for doors.
int tk2_v1_wmproject_1ba1b(int x, int y, const Tk2SightContext *context, Tk2SightResult *result);

typedef int (*Tk2CreatureCellFn)(void *context, int x, int y);  // 1 when the square blocks

struct Tk2LineWalkResult {
    uint32_t ran, missing;
    int32_t ax, ay, bx, by;
    int32_t slope;
    uint8_t blocked, ties, overshot, pad;
    int32_t steps, x, y;
    int32_t distance;
    uint32_t check;
};
// Walks from B towards A: the Manhattan distance when the line is clear (1
// when the squares touch or coincide), 0 when a square on it blocks.
int tk2_v1_wmproject_19f0_0207(int ax, int ay, int bx, int by, Tk2CreatureCellFn cell,
                               void *context, Tk2LineWalkResult *result);

// The square a creature routine looks at and its three link cursors (0xFFFF
// not yet read, 0xFFFE no such link). A cleared record holds no square.
struct Tk2SquareScan {
    int16_t map;  // the current map, kept by the caller
    int16_t cached, x, y, square_map;
    int16_t tile;
    uint16_t first_record, first_object, first_creature;
    uint16_t counter;
    int32_t value;
    uint16_t flag;
};
struct Tk2SquareScanResult {
    uint32_t ran, missing;
    int32_t x, y, map;
    uint8_t kept, truncated, pad[2];
    int32_t links;
    uint16_t answer, pad2;
    uint32_t check;
};
// Makes (x, y) on the current map the scan square; returns its cursors'
// start value.
int tk2_v1_wmproject_19f0_045a(int x, int y, Tk2SquareScan *scan, Tk2CreatureSquareFn tile,
                               void *user, Tk2SquareScanResult *result);
// The scan square's first object (database 4 or more).
uint16_t tk2_v1_wmproject_19f0_04bf(Tk2SquareScan *scan, Tk2CreatureSquareFn first_link,
                                    Tk2CreatureNextLinkFn next_link, void *user,
                                    Tk2SquareScanResult *result);
// The scan square's first creature (database 4).
uint16_t tk2_v1_wmproject_19f0_050f(Tk2SquareScan *scan, Tk2CreatureSquareFn first_link,
                                    Tk2CreatureNextLinkFn next_link, void *user,
                                    Tk2SquareScanResult *result);

struct Tk2CreatureEcho {
    uint32_t ran, missing;
    int32_t values[6];
    uint32_t check;
};
int tk2_v1_wmproject_19f0_0547(int x, int y, Tk2CreatureSquareFn test, void *user,
                               Tk2CreatureEcho *result);
int tk2_v1_wmproject_19f0_1511(int value, int (*test)(void *user, int value, int code), void *user,
                               Tk2CreatureEcho *result);
// The number of set bits.
int tk2_v1_wmproject_1c9a_0598(uint32_t value, Tk2CreatureEcho *result);

// A creature's turn: command 0 none, 6 left, 7 right; the result word -2
// with nothing to do, -4 when a command was issued.
struct Tk2TurnCommand {
    uint8_t command, facing;
    int16_t result;
};
struct Tk2TurnResult {
    uint32_t ran, missing;
    int32_t wanted, facing;
    uint8_t away, random_bit, command, new_facing;
    uint32_t check;
};
// 1 when a turn command was written, 0 when the creature already faces the
// wanted way (or faces away and no seed was given).
int tk2_v1_wmproject_19f0_0559(int wanted, uint16_t creature_word, uint32_t *seed,
                               Tk2TurnCommand *command, Tk2TurnResult *result);

// What the missile watch reads.
struct Tk2MissileWatch {
    void *user;
    uint16_t flags[3];       // bit 2 of [0]: look every way; bit 7 of [1]: skip; bit 2 of [2]: on the square
    uint16_t creature_word;  // facing in bits 8-9
    int16_t own_x, own_y;    // the watching creature's square
    int16_t width, height;   // of the map
    uint32_t *seed;
    const Tk2SightContext *sight;  // first-link, next-link and record callbacks, the blocking test
    Tk2CreatureLinkFn missile_direction;
    Tk2CreatureLinkFn accept;  // the caller's test of a missile; non-zero accepts
};
struct Tk2MissileWatchResult {
    uint32_t ran, missing;
    int32_t x, y;
    uint8_t found, direction, distance, skipped;  // skipped: mask of directions not looked at
    uint16_t missile, carried;
    int32_t links;
    uint32_t check;
};
// 1 when a missile flies at the square from up to three squares away.
int tk2_v1_wmproject_19f0_13aa(int x, int y, const Tk2MissileWatch *watch,
                               Tk2MissileWatchResult *result);

// Level transitions. Rule flags: 0x100 stairs and passages, 0x08 pits
// downwards, 0x10 pits from the level above.
struct Tk2TransitionOps {
    void *user;
    int (*tile)(void *user, int map, int x, int y);  // negative: no such square
    // The square on the level above (-1) or below (+1): the map, x and y
    // moved to it; negative when none.
    int (*other_level)(void *user, int map, int direction, int *x, int *y);
    int (*passage)(void *user, int map, int x, int y, int direction);  // 0 or more: a passage
};
struct Tk2TransitionResult {
    uint32_t ran, missing;
    int32_t map, x, y, direction, flags, tile;
    uint8_t stairs, pit, passage, climb;
    int32_t target, to_x, to_y;
    uint32_t check;
};
// 1 and the target map (x and y moved) when the square leads to another
// level that way, else 0 and -1.
int tk2_v1_wmproject_query_19f0_124b(int *x, int *y, int map, int direction, int flags,
                                     const Tk2TransitionOps *ops, int32_t *target,
                                     Tk2TransitionResult *result);
struct Tk2LevelPairResult {
    uint32_t ran, missing;
    int32_t map, x, y;
    int32_t above, above_x, above_y, below, below_x, below_y;
    uint32_t check;
};
// 1; the maps above and below the square, each -1 when there is none.
int tk2_v1_wmproject_query_29ee_18eb(int x, int y, int map, const Tk2TransitionOps *ops,
                                     int32_t *above, int32_t *below, Tk2LevelPairResult *result);

struct Tk2AllowedOps {
    void *user;
    Tk2CreatureLinkFn attribute;  // the creature's attribute word
    Tk2CreatureLinkFn type;       // its type, negative when unknown
    // The map's allowed creature types; null or 0 long allows none.
    const uint8_t *(*allowed_list)(void *user, int map, int *length);
};
struct Tk2AllowedResult {
    uint32_t ran, missing;
    int32_t map, attribute, type, length;
    int32_t position;  // counted from 1, 0 when not found
    uint8_t everywhere, allowed, pad[2];
    uint32_t check;
};
int tk2_v1_wmproject_is_creature_allowed_on_level(uint16_t creature, int map,
                                                  const Tk2AllowedOps *ops,
                                                  Tk2AllowedResult *result);

struct Tk2GdatWordOps {
    void *user;
    int (*index)(void *user, int value);  // negative when none
    int (*word)(void *user, int category, int index, int type, int entry);
};
// 1; *out the graphics-data word (category 9, index i, type 11, entry 11)
// of the index i the first callback gives, 0 when none.
int tk2_v1_wmproject_query_0cee_319e(int value, const Tk2GdatWordOps *ops, uint16_t *out,
                                     Tk2CreatureEcho *result);
