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

#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_tick_records.h"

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

// For each cell 0-3 the index + 1 of the group's creature standing there,
// 0 for none. 1; 0 (all zero) without a group.
int orch_build_group_projectile_impact_cells_compat(const Tk1ThingGroup *group,
                                                    uint8_t out_cells[4]);

// The projectiles lying in the cells a group's creatures occupy strike
// them, one projectile a pass, until none is left or the group is dead.
// Each projectile that strikes is taken off the square, out of the
// timeline and out of the projectile list; a weapon a surviving creature
// keeps joins the group, anything else it carried falls on the square.
// Killed creatures leave their active entry and their possessions; a
// killed group leaves the square and sets `out_killed`. 1 when done (also
// when nothing was hit); 0 for a damaged square list or a projectile that
// may not own an impact.
int orch_process_group_projectile_impacts_on_square_compat(Tk1World *world, Tk1ThingGroup *group,
                                                           int32_t map, int32_t x, int32_t y,
                                                           const uint8_t cells[4],
                                                           int32_t *out_killed);

// Before group `group_index` (on the current map) moves from the source
// square to the destination: the projectiles on the source square hit the
// creatures in their cells, then, unless that killed the group, those on
// the destination square hit the creatures that cross into it. 1 when
// checked, 0 on a failed impact.
int orch_apply_f0266_group_projectile_precheck_compat(Tk1World *world, int32_t group_index,
                                                      int32_t map, int32_t source_x,
                                                      int32_t source_y, int32_t destination_x,
                                                      int32_t destination_y, int32_t *out_killed);

// A flight step's hit (kind 4) on the first group of the impact square:
// a fed or deflected hit, or damage with the death of a creature or the
// group (drops, death smoke, kill emission). 0 nothing applied, 1
// applied, 2 applied and the carried weapon kept by the group.
int orch_apply_projectile_group_action_compat(Tk1World *world, const Tk1DamageAction *impact,
                                              const Tk1Projectile *projectile,
                                              Tk1TickResult *result);

// Takes the projectile thing off its square and frees it; the object it
// carried falls on its landing square (its cell), a thrown flask that
// broke in its own explosion is freed, and a weapon the group kept
// (`group_kept`) or an object exploding with its own power stays where it
// is. 1 when done; 0 for a square without a list or a list that could not
// take the object.
int orch_materialize_projectile_associated_thing_compat(Tk1World *world,
                                                        const Tk1Projectile *projectile,
                                                        const Tk1ProjectileStepOutcome *step,
                                                        int group_kept);
