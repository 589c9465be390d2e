// Visiting the records that lie on one title C square, turning a creature
// think timer into a call of the owner's think step, and the two square
// routines of the game that nothing calls (the creature-killer walk and the
// check of action 85).
//
// Every walk over a square's chain stops after N + 1 records, N being every
// record of the dungeon, so a corrupt circular chain ends.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

// The square's first record link; 0xFFFE for a square without a chain or a
// failed lookup, -1 without a dungeon.
int tk2_v1_tile_record_link(const Tk2Dungeon *dungeon, int map, int x, int y);

struct Tk2WalkReport {
    int32_t ok, visited, stopped, ended, failure;
};
// Answers non-zero to stop the walk.
typedef int (*Tk2TileRecordVisitor)(void *context, uint16_t link, uint8_t *record);
// Calls the visitor for each record of the square in chain order. 1 when the
// chain ended or the visitor stopped it; 0 for missing inputs or a chain
// that cannot be followed (a free link, the bound reached, a record outside
// the dungeon), the latter with the failure flag.
int tk2_v1_tile_record_walk(const Tk2Dungeon *dungeon, int map, int x, int y,
                            Tk2TileRecordVisitor visitor, void *context, Tk2WalkReport *report);

// The owner's think step: (context, creature link, timer, map, x, y, type).
typedef int (*Tk2ThinkFn)(void *context, uint16_t link, const Tk2Timer *timer, int map, int x,
                          int y, int type);

struct Tk2ThinkBinding {
    Tk2Dungeon *dungeon;
    Tk2ThinkFn think;
    void *think_context;
    int32_t valid;
    int32_t handled, without_creature, with_creature, without_callback, answered_nonzero,
        answered_zero;
    int32_t last_link;  // -1 none
    int32_t last_map, last_x, last_y, last_type;
    int32_t last_creature_type;  // -1 when its record was not found
};
void tk2_v1_think_creature_binding_init(Tk2ThinkBinding *binding, Tk2Dungeon *dungeon);
// Handles a think timer (type 33 or 34): the creature on the timer's square
// and map is handed to the think step. 1 when handled (also when no
// creature stands there), 0 for another type or a missing binding.
int tk2_v1_think_creature_timer_handler(Tk2ThinkBinding *binding, const Tk2Timer *timer);

struct Tk2KillerWalkInput {
    int32_t map;
    uint32_t tick;
    int32_t width;  // squares at or beyond it (or the map's height) count as outside
    int32_t centre_x, centre_y, corner_x, corner_y;
    int32_t sub_mode;     // 40: the damage; 11: 2 removes, above 2 ends at once
    uint16_t wanted;      // creatures whose record bytes 8-9 hold this value
    int32_t damage_flag;  // 40: strike with attack flags bit 15 (no rousing)
    int32_t mode;         // 40 strike, 11 remove, others count
};
struct Tk2KillerWalkResult {
    int32_t squares, outside, creatures, matched, struck, removed, ended_early, unreadable;
};
// Visits the rectangle from the bottom-right corner back to the top-left.
// 1 when walked; 0 for missing inputs or a creature whose record cannot be
// read.
int tk2_v1_activate_creature_killer_walk(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots,
                                         Tk2TimerQueue *timers, uint32_t *seed,
                                         const Tk2KillerWalkInput *in, Tk2KillerWalkResult *out);

struct Tk2Xact85Result {
    int32_t found, marker;
    int32_t answer;  // 254 with a marker, 253 without; 0 refused
};
// Action 85 of a creature standing at (x, y) of `map`: a marker text on the
// square gives its slot flag byte 1 and command 59; without one the creature
// is set to be removed (command 19 pending, slot command 51).
int tk2_v1_proceed_xact_85(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers, int map,
                           uint32_t tick, uint16_t link, int x, int y, Tk2Xact85Result *out);

const char *tk2_v1_think_creature_source_evidence(void);
const char *tk2_v1_tile_record_walk_source_evidence(void);
