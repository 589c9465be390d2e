// The world core's handlers around a creature group's reactions: the damage
// a closing door (or an explosion, on a dungeon with stored group records)
// does to a group with its deaths and drops, the reaction event a struck
// group schedules, the amounts that magic status expiries remove, and the
// square-state event (timeline kind 11) that opens and closes fake walls,
// pits, teleporters and doors or hands corridor and wall events on.
//
// A reaction event (kind 19) carries the group's square, w6 the group index,
// w7 the creature type, w8 the reaction code 29-41 (38-41 concern creature
// 0-3 of the group), w9 and w10 further words (w10 bit 8 qualifies codes
// 33-36).
#pragma once
#include <cstdint>

#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_timeline.h"

struct Tk1World;

enum : int32_t {
    TK1_REACTION_EVENT_KIND = 19,
    TK1_REACTION_CODE_FIRST = 29,
    TK1_REACTION_CODE_LAST = 41,
    TK1_DOOR_DAMAGE_REACTION_CODE = -3,
};

// The first creature group among the square's first 64 things that is
// material: its creature type lies beyond the standard tables or its
// standard attributes lack the non-material bit (the standard table is read
// even for worlds with their own creature tables). 1 with the group's index
// and the class of attribute bits 7-8; 0 with -1 and 0.
int orch_find_material_group_on_square_compat(const Tk1DungeonHeader *header,
                                              const Tk1DungeonThings *things, int32_t map,
                                              int32_t x, int32_t y, int32_t *out_group,
                                              int32_t *out_class);

// A closing door's (or an explosion's) attack on every creature of the
// group, from the highest index down: each takes attack - attack/8 - 1 +
// random(2 * (attack/8) + 2), at least 1. A creature that dies closes up
// the active entry's aspect bytes and directions; deaths bring the group's
// drops, state changes, removal of a wiped-out group and a death smoke.
// `destroyed` becomes 1 when the last creature died. 1 when done (an attack
// of 0 or less changes nothing); 0 without dungeon things, for an invalid
// group or a failing plan (what was done stays done).
int orch_apply_door_group_damage_f0191_compat(Tk1World *world, int32_t group, int32_t map,
                                              int32_t x, int32_t y, int32_t attack,
                                              int32_t *destroyed);

// The reaction event (kind 19) the group's behaviour asks for after it was
// struck on the damage action's square (only its map, x and y are read):
// the group's behaviour runs once with the world generator and its
// schedule, when set, goes on the timeline. The timeline's answer (1
// scheduled); 0 when nothing was scheduled.
int orch_schedule_group_reaction_compat(Tk1World *world, int32_t group,
                                        const Tk1ThingGroup *decoded, const Tk1DamageAction *action,
                                        int32_t code);

// The status kind a magic event's w6 stands for: 0x740100 73, 0x740200 71,
// 0x740400 74, 0x740800 78, 0x741000 79, 0x742000 77; any other value
// stands for itself.
int32_t orch_normalize_status_timeout_aux0_pc34_compat(int32_t code);
// What the expiry of that status removes: w10 for kind 74 given by
// 0x740400, w9 for 78 by 0x740800, w8 for 77 by 0x742000, else w7. 0
// without an event.
int32_t orch_status_timeout_defense_pc34_compat(const Tk1TimelineEvent *event, int32_t kind);

// A deferred group move (kinds 17 and 18; w6 the group index): the group
// goes through the open teleporters and pits from the event's square. One
// killed by a fall, or landing on a map that does not allow its creature
// type, leaves the world with its drops; one whose landing square holds a
// group or the party waits and tries again five ticks later (the final boss
// first tries a free square beside the event's square on one draw in
// four); otherwise it is linked on its square. A kind-18 move sounds the
// teleporter; the audible teleporters passed are emitted. 1 when handled.
int orch_handle_deferred_group_move_event_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                 Tk1TickResult *result);

// Creature `dead` of the group died and the ones after it, up to `count`,
// moved down one place in the group record: the group's active entry (its
// aspect bytes, cells and directions) follows. Nothing for a group without
// an active entry.
void orch_close_up_active_group_entry_compat(Tk1World *world, int32_t group_index,
                                             Tk1ThingGroup *group, int32_t dead, int32_t count);

// The creature reaction (kind 19, w8 29-41) of an active group: after the
// checks that the event still belongs to the group on its square (codes
// 32, 33, 37 and 38 also off the current map), the group's behaviour picks
// what it does now: turn, begin an attack, strike, move, shift a creature
// to another cell, and which reaction comes next. While freeze-life ticks
// run, ordinary creatures wait four ticks at a time; archenemies act. 1
// when acted on; 0 when the event was dropped.
int orch_handle_creature_reaction_event_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                               Tk1TickResult *result);

// Square-state event (kind 11): w6 5 corridor event, 6 wall event, 7 fake
// wall, 8 teleporter, 9 pit, 10 door; w7 the effect 0 set (open), 1 clear
// (close), 2 toggle. A fake wall does not close on the party or a material
// group: the event comes back a tick later. A pit or teleporter opened
// under the party moves it at once; when that takes it to another map the
// pending map is set and the current map left for the next transition
// pass, which hands the groups over. 1 when the event was acted on; 0 for
// a bad square or effect or when nothing applied.
int orch_dispatch_square_state_event_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                            Tk1TickResult *result);
