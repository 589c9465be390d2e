// The world core's side of a projectile's flight events and impacts: the
// bookkeeping of the flight event each projectile thing remembers (its
// removal and retirement), the door event a flight step asks for, a hit on
// the party, the projectile met on the way and the kind of weapon a
// projectile carries.
//
// A projectile thing's record index is its slot in the world's projectile
// list; its fourth word holds the timeline position of its flight event
// (kind 3, w6 the slot), 0xFFFF for none.
#pragma once
#include <cstdint>

#include "tk1_dungeon_things.h"
#include "tk1_projectile.h"
#include "tk1_tick_records.h"

struct Tk1World;

// Removes the flight event of the projectile in `slot`: the one its record
// names when that is a kind-3 event of this slot, else the first such
// event found. Later events move down one place and every projectile
// record naming a later position follows. 1 when done (also when no event
// was found); 0 for a corrupt timeline, or when a changed record could not
// reach its stored copy because the stored array is shorter.
int orch_delete_projectile_event_f0214_compat(Tk1World *world, int32_t slot);

// After the dispatcher popped the projectile's event the record names no
// event any more. 0 for a negative slot, a slot beyond the records or a
// short stored array; 1 otherwise (also without thing data).
int orch_retire_dispatched_projectile_event_owner_compat(Tk1World *world, int32_t slot);

// Schedules the door-damage or door-toggle event a flight step asks for
// (the toggle with its priority word from its effect in w7). 1 when there
// was nothing to schedule or it was scheduled.
int orch_schedule_projectile_door_impact_followup_compat(Tk1World *world,
                                                         const Tk1ProjectileStepOutcome *step);

// A projectile's hit on the party: the champion standing in the
// projectile's cell takes the damage (and, on a projectile that carries
// poison, maybe poison); a champion it kills emits kind 7.
void orch_apply_projectile_champion_action_compat(Tk1World *world, const Tk1DamageAction *impact,
                                                  const Tk1Projectile *projectile,
                                                  Tk1TickResult *result);

// The slot of a live projectile on the same square and cell, else of one
// on the step's destination square flying into this one's cell; -1 when
// none, and always with loaded things and stored projectile records, where
// this search is not made.
int32_t orch_find_projectile_collision_peer_compat(const Tk1World *world,
                                                   const Tk1Projectile *projectile, int32_t slot,
                                                   const Tk1ProjectileStepOutcome *step);

// The kind of the weapon the projectile carries, -1 for anything else.
int32_t orch_projectile_associated_weapon_type_compat(const Tk1World *world,
                                                      const Tk1Projectile *projectile);

// The explosion a flight step asks for, at the request's cell (0 when
// centred). A projectile whose flags carry bit 0 (a thrown potion) makes
// one only when the step is this slot's, the projectile's and the potion's
// records agree with their stored copies, the projectile carries that
// potion with the power of the request, and the potion's kind fits the
// explosion: kind 19 a fireball (subtype 128, request type 0, a cell 0-3),
// kind 3 a poison cloud (subtype 135, request type 7, centred, cell 255).
// 1 when an explosion was made.
int orch_materialize_projectile_tick_explosion_compat(Tk1World *world,
                                                      const Tk1Projectile *projectile,
                                                      int32_t slot,
                                                      const Tk1ProjectileStepOutcome *step);

// A weapon the projectile carried that a creature of the group keeps after
// the impact (`outcome` 3 survived, 4 a creature killed, 5 the group): it
// becomes the group's last possession (its first when it had none). 1 when
// the weapon joined; the caller writes the group record back.
int orch_maybe_attach_projectile_weapon_to_group_slot_compat(Tk1World *world, Tk1ThingGroup *group,
                                                             const Tk1Projectile *projectile,
                                                             int32_t outcome);
