// The world core's steps for creature groups acting on the party's map:
// the facing of one creature or of the whole group (with the once-a-tick
// guard for half-square creatures), the turn that comes back two ticks
// later, the start of an attack with one aspect event per creature, the
// next reaction event, the creature's blow or missile, and the sounds the
// creatures make. The creature reaction handler (tk1_group_reactions.h)
// calls them event by event.
//
// The steps that may fail half-way (turn with retry, beginning an attack,
// next reaction event, a missile) work on copies and leave the world as it
// was when they fail.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_creature_ai_state.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_timeline.h"

struct Tk1World;

enum : int { TK1_CREATURE_SOUND_LIST_CAPACITY = 8 };

// Sounds the aspect updates of one reaction asked for, emitted once the
// reaction is through.
struct Tk1CreatureSoundList {
    int32_t count;
    int32_t sounds[TK1_CREATURE_SOUND_LIST_CAPACITY];
};

// The group-state slot of active entry `active_index` (the slot table's
// value when its flag is set and it is below 110, else the index itself
// below 110); -1 for none.
int32_t orch_active_group_slot_compat(const Tk1World *world, int32_t active_index);

// The ordinary creature tick (a kind-1 event, w6 the group): the group
// steps one square in `direction` (4 and above: the direction its active
// record holds). A square it may not enter, or one holding a group or the
// party, keeps it in place. Before it steps, the projectiles on both squares
// strike the creatures in their cells; a group killed that way neither
// moves nor gets a next tick. A step is recorded in the group's move
// history and as a runtime receipt; kind 20 is emitted with the square the
// group now stands on and the event comes back at tick + 1. 1 when handled
// (also for a group that is not active); 0 when the step could not be
// applied.
int orch_apply_creature_tick_group_move_f0267_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                     Tk1TickResult *result, int32_t direction);

// The move a reaction plan asks for (outcomes 1 and 3) as the group move
// above in the plan's direction, emitting nothing; `moved` is set when it
// succeeded. 1 when done (other outcomes do nothing); 0 for a group other
// than the event's or a failed move.
int orch_apply_f0209_reaction_move_f0267_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                int32_t group_index,
                                                const Tk1V1GroupReactionPlan *plan,
                                                int32_t *moved, Tk1CreatureSoundList *sounds);

// Turns creature `creature` of the group towards `direction` with the
// facing rule and the world generator. A half-square creature (size 1) in
// a group of more than one turns with its partner, so only one such turn
// of a slot is made in one tick: a second is skipped. The active record's
// directions take the view's whole directions byte, the group record's
// direction its low two bits. 1 when the direction was set.
int orch_apply_f0205_active_creature_direction_compat(Tk1World *world, Tk1CreatureAiState *active,
                                                      Tk1ThingGroup *group,
                                                      Tk1V1ActiveGroupView *view,
                                                      int32_t direction, int32_t creature,
                                                      int32_t creature_size);

// A creature that does not yet face `direction` turns, and the event comes
// back two ticks later. Nothing changes (not even the generator) unless that
// event was scheduled. 1 when committed.
int orch_apply_f0205_creature_turn_retry_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                Tk1CreatureAiState *active, Tk1ThingGroup *group,
                                                Tk1V1ActiveGroupView *view, int32_t active_index,
                                                int32_t creature, int32_t direction,
                                                int32_t creature_size);

// Every creature turns towards `direction`, the last first; each but the
// first only on a random(2) draw that is not 0. The group record and the
// active record keep one direction (the low two bits), the active entry's
// directions byte the whole byte; the stored group record is written. 1
// when done; 0 without a slot.
int orch_apply_f0206_active_group_directions_compat(Tk1World *world, Tk1CreatureAiState *active,
                                                    Tk1ThingGroup *group,
                                                    Tk1V1ActiveGroupView *view,
                                                    int32_t active_index, int32_t direction,
                                                    int32_t creature_size);

// The group begins to attack: every creature turns towards the party and
// gets its own aspect event (kind 19, types 38-41, w10 0x500 | (255 -
// movement ticks)); an event of code 31 first drops the square's other
// reaction events. The aspect sounds are emitted (sound 29 not while the
// party rests). 1 when committed; 0 with nothing changed.
int orch_f0209_begin_attack_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                   Tk1ThingGroup *group, Tk1CreatureAiState *active,
                                   int32_t active_index, const Tk1V1GroupBehaviorContext *context,
                                   Tk1V1ActiveGroupView *view, Tk1TickResult *result);

// The follow-up reaction event (kind 19) an applied reaction asks for, at
// the earlier of its own time and `time` (0: its own time). On success the
// active record's per-creature bytes take the view's aspects; on failure
// the timeline, the generator and the view's aspects are as they were. 1
// when scheduled.
int orch_f0209_insert_next_event_f0238_compat(Tk1World *world, const Tk1V1GroupReactionApply *apply,
                                              Tk1V1ActiveGroupView *view,
                                              Tk1CreatureAiState *active,
                                              const Tk1ThingGroup *group, uint32_t time);

// Creature `event->w8 - 38` attacks for a plan of outcome 2: a missile when
// the plan carries one (published all or nothing), else a blow at a
// champion. 1 when handled (also when the blow finds nobody); 0 for bad
// input or a missile that could not be launched.
int orch_apply_f0207_creature_attack_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                            Tk1ThingGroup *group,
                                            const Tk1V1GroupBehaviorContext *context,
                                            Tk1V1ActiveGroupView *view,
                                            const Tk1V1GroupReactionPlan *plan,
                                            Tk1TickResult *result);

// Emits the attack sound of the group's creature type (kind 2: sound, x, y,
// map of the event) when it has one.
void orch_emit_f0207_attack_sound_compat(const Tk1ThingGroup *group, const Tk1TimelineEvent *event,
                                         Tk1TickResult *result);

// Appends the aspect update's sounds (at most 4) while the list has room.
void orch_record_f0179_sounds_compat(Tk1CreatureSoundList *list,
                                     const Tk1V1AspectUpdatePlan *aspect);
// Emits the listed sounds as kind 2 on the event's square; sound 29 is
// left out while the party rests.
void orch_emit_f0179_sounds_compat(const Tk1World *world, const Tk1TimelineEvent *event,
                                   Tk1TickResult *result, const Tk1CreatureSoundList *list);
