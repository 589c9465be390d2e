// The world core's mover for things that are not creature groups (objects,
// projectiles, explosions): from one square to another through teleporters,
// pits and stairs, with the floor sensors of both squares, or the placement
// of a newly made thing such as the fixed possessions a dying creature
// leaves. Beside it the steps that bring a generated creature group to
// life: its active state, its first wandering event and a creature
// generator's trigger.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_thing_moves.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_world.h"

// Seven words: the thing, the source square (-1 for a placement) and the
// destination square.
struct Tk1ThingMoveRequest {
    int32_t thing;
    int32_t source_map, source_x, source_y;
    int32_t destination_map, destination_x, destination_y;
};
static_assert(sizeof(Tk1ThingMoveRequest) == 7 * 4);

// A move (placement 0) or placement (1) of a non-group thing. Refuses doors,
// teleporters, texts, sensors and groups, projectiles and explosions whose
// stored record disagrees, a move of a thing not on its source square and a
// placement of anything but a fresh weapon, armour or junk. A move whose
// link fails goes back to the tail of its source square. 1 when moved or
// placed; the receipt (when given) tells what happened.
int orch_f0267_move_allocated_fixed_drop_compat(Tk1World *world, const Tk1ThingMoveRequest *request,
                                                Tk1ThingMoveReceipt *receipt, int placement);
int F0267_MOVE_MoveThingOnLoadedChain_Compat(Tk1World *world, const Tk1ThingMoveRequest *request,
                                             Tk1ThingMoveReceipt *receipt);

// The fixed possessions of a creature of `creature_type` (the selector
// picks the creature's cell) made and placed on the square. The number of
// things dropped; the sound output (-1 at first) becomes 4 or 0 for a
// creature whose attributes have bit 9. 0 without dungeon things.
int orch_drop_creature_fixed_possessions_compat(Tk1World *world, int32_t creature_type,
                                                int32_t selector, int32_t map, int32_t x, int32_t y,
                                                int32_t *sound);
// The same after checking the world, map and square; -1 (sound -1) when a
// check fails.
int F0186_GROUP_MaterializeFixedDropsOnWorld_Compat(Tk1World *world, int32_t creature_type,
                                                    int32_t selector, int32_t map, int32_t x,
                                                    int32_t y, int32_t *sound);

// The active state of a group placed on (map, x, y): a creature AI state,
// the active-group tables and the group record whose last-move tick lies
// 127 ticks back, so the group may move at once. `extra` is the capacity
// handed to the placement plan. 1 when the group is active or needs no
// active state; 0 when the plan fails or no slot number or aspect is free.
int orch_add_generated_group_active_state_compat(Tk1World *world, int32_t group_index,
                                                 const Tk1ThingGroup *group, int32_t map,
                                                 int32_t x, int32_t y, int32_t extra);
// The group's first wandering event (kind 19, w8 37) at tick + 1; a group
// whose behaviour state is 4 or more then starts at state 0. 1 when
// scheduled.
int orch_schedule_generated_group_wandering_event_compat(Tk1World *world, int32_t group_index,
                                                         Tk1ThingGroup *group, int32_t map,
                                                         int32_t x, int32_t y);

// A creature generator's trigger (kind 12: map, x, y; w10 the sensor index
// + 1, or 0 to take the square's first generator sensor). 1 when handled.
int orch_handle_group_generator_trigger_runtime_compat(Tk1World *world,
                                                       const Tk1TimelineEvent *event,
                                                       Tk1TickResult *result);
