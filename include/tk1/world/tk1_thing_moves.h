// The questions every move of a thing between two squares asks: is the
// thing on the square it leaves, where does it land after open teleporters,
// open pits and stairs, which floor sensors of the square left and of the
// square entered fire, and how is it linked at the end of the square's
// list. Beside them the two callbacks through which a dying creature's
// fixed possessions are made and placed, and the sound of teleporters a
// group passes.
//
// Every walk along a square's things stops after 64 things; a chain of
// teleporters, pits and stairs after 100 transitions.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_world.h"

// What a move did, 26 words.
struct Tk1ThingMoveReceipt {
    int32_t performed;          // 0
    int32_t linked;             // 1
    int32_t thing_type;         // 2
    int32_t levitating;         // 3
    int32_t leave_sensors;      // 4: sensor results on the square left
    int32_t enter_sensors;      // 5: sensor results on the square entered
    int32_t effects_recorded;   // 6: remote effects added to the pending list
    int32_t overflow;           // 7: a pending list or timeline was full
    int32_t rotations;          // 8
    int32_t rotation_present;   // 9-12: the last rotation request
    int32_t rotation_value;
    int32_t rotation_x;
    int32_t rotation_y;
    int32_t teleports;          // 13
    int32_t direction_known;    // 14: a projectile of the world's list
    int32_t direction;          // 15
    int32_t pit_falls;          // 16
    int32_t stairs_taken;       // 17
    int32_t loop_limit;         // 18: the chain was cut after 100 transitions
    int32_t final_thing;        // 19: with its final cell
    int32_t final_map;          // 20-22
    int32_t final_x;
    int32_t final_y;
    int32_t moved;              // 23: a move (0 for a placement or a failed link)
    int32_t completed;          // 24
    int32_t events_relocated;   // 25
};
static_assert(sizeof(Tk1ThingMoveReceipt) == 26 * 4);

enum : int { TK1_TELEPORTER_BUZZ_CAPACITY = 64 };

// Audible teleporters a group passed: map, x, y each.
struct Tk1TeleporterBuzzList {
    int32_t count;
    int32_t buzzes[TK1_TELEPORTER_BUZZ_CAPACITY][3];
};

// Where the fixed possessions of a dying creature go, and the thing
// reserved for the drop being made (0xFFFF none).
struct Tk1FixedDropPlacement {
    Tk1World *world;
    int32_t map, x, y;
    int32_t placed;
    uint16_t reserved;
};

// 1 when the thing (any cell) is among the square's first 64 things.
int orch_f0267_thing_is_present_on_square_compat(const Tk1World *world, int32_t map, int32_t x,
                                                 int32_t y, uint16_t thing);

// The first teleporter of the square, accepted only when its stored record
// agrees with the decoded one (a disagreeing first teleporter means none).
int orch_find_teleporter_on_square_compat(const Tk1World *world, int32_t map, int32_t x, int32_t y,
                                          Tk1ThingTeleporter *out);

// The first map one level deeper whose rectangle holds the position, with x
// and y made local to it; -1 (x and y unchanged) when none.
int orch_group_level_change_location_compat(const Tk1DungeonHeader *header, int32_t map,
                                            int32_t *x, int32_t *y);

// The direction 0-3 one leaves a stairs square by; 0 for bad input.
int orch_f0267_stairs_exit_direction_compat(const Tk1DungeonHeader *header, int32_t map,
                                            int32_t x, int32_t y);

// Follows open teleporters (objects scope), open pits and stairs down from
// the square for a non-group thing; the thing's cell (and a projectile's
// direction in the receipt) turn with teleporters. 1 when the final square
// is known; 0 for a position out of range or a failed projectile rotation.
int orch_f0267_resolve_non_group_chain_compat(Tk1World *world, uint16_t *thing, int32_t *map,
                                              int32_t *x, int32_t *y, Tk1ThingMoveReceipt *receipt);

// The floor sensors of the square for the thing arriving (1) or leaving
// (0): local once-only sensors are disabled, remote effects recorded in the
// world's pending list (at most 8; beyond, the overflow is set) and, for
// fake walls, teleporters, pits and doors, scheduled as square-state
// events; a requested sensor rotation is made. The number of sensor
// results (0 when the square has no sensor).
int orch_f0267_sensor_pass_dispatch_compat(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                           uint16_t thing, int arriving,
                                           Tk1ThingMoveReceipt *receipt);

// Appends the thing (next 0xFFFE) to the square's list, which must already
// have a first-thing entry and end within 64 things. 1 when linked.
int orch_link_thing_to_square_tail_compat(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                          uint16_t thing);

// The callbacks of F0824_TK1_GROUP_MaterializeFixedPossessionDrops_Compat:
// `placement` is a Tk1FixedDropPlacement. Reserving takes the first free
// record of the drop's type (weapon, armour or junk) in both records;
// publishing places it on the placement's square and counts it, or frees it
// again when it cannot be placed.
int orch_reserve_fixed_drop(void *placement, const Tk1V1FixedPossessionDrop *drop);
void orch_publish_fixed_drop(void *placement, const Tk1V1FixedPossessionDrop *drop);

// One sound emission (kind 2: sound 14, x, y, map) per buzz while the
// result has room.
void orch_emit_teleporter_buzzes_compat(Tk1TickResult *result, const Tk1TeleporterBuzzList *buzzes);

// The group's carried things (at most 64, one random(4) cell draw each)
// dropped at the tail of the square's list in carrying order; the group's
// possessions become 0xFFFE once all are dropped. `out_sound` (when given)
// is -1 when nothing dropped, else 0 when a weapon fell and 4 when not, for
// a creature type whose attributes have bit 9, and -1 for any other. The
// number of things dropped; -1 for bad input.
int orch_drop_group_slot_possessions_compat(Tk1World *world, Tk1ThingGroup *group, int32_t map,
                                            int32_t x, int32_t y, int32_t *out_sound);

// Removes every active entry of the group: the AI states, their group-state
// records, the four byte tables and the slot table close up in step, the
// freed tail is cleared (AI slots free with group index -1, slot table
// 0xFFFF) and the active count is the number kept. The number removed.
int orch_remove_active_group_state_compat(Tk1World *world, int32_t group_index);
