// The explosion step's side of the world core: finding the explosion thing
// an event of kind 4 belongs to, re-stamping it for the next frame, the
// description of its square the frame rules read, and the damage a frame (or
// a closing door) does to the party and to a creature group. Beside them the
// first door and first group of a square, and two small helpers of the
// attack command: the strength behind the action hand and a door's defence.
//
// An explosion event (kind 4) carries the square, w5 the cell (low two bits),
// w6 the explosion slot 0-31, w7 the type, w8 the attack, w9 the fingerprint
// of the explosion thing's stored record and w10 a continuation word (below
// 256).
#pragma once
#include <cstdint>

#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_weapon_info.h"

struct Tk1World;
struct Tk1Champion;

// 1 and the explosion thing (with its cell bits) when exactly one explosion
// thing in the event's cell agrees with the event, its list entry and its
// own stored record; 0 (thing 0xFFFF) when none or several do.
int orch_c25_find_source_thing_compat(const Tk1World *world, const Tk1TimelineEvent *event,
                                      uint16_t *out_thing);

// Re-stamps the explosion thing for the frame that follows: the follow-up
// event's attack (w8) goes into the thing, and its new fingerprint (w9) and
// the event's continuation word (w10) into the follow-up. The follow-up must
// carry the event's fingerprint. 1 when re-stamped; 0 with nothing changed.
int orch_c25_prepare_continuation_owner_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                               Tk1TimelineEvent *continuation);

// The square of the explosion as its frame rules see it (the same record a
// projectile step reads): the square on both of its square parts, the door
// state (-1 for no door), the party (cell mask 15) and the first active group
// standing there (cell mask 15, non-material flag); the last word is -1. A
// square off the map gives type 0, no door and the off-map flag, and still 1.
// 0 without world, entry, record or loaded squares.
int orch_build_explosion_digest_compat(const Tk1World *world, const Tk1Explosion *explosion,
                                       Tk1ProjectileMoveFacts *out_digest);

// Spreads an explosion's or a closing door's attack (a damage action of kind
// 3) over every present, living champion with draws from the world
// generator; a champion it kills emits kind 7. 1 when the request was
// applied, 0 for bad input or an attack of 0 or less (nothing changed).
int orch_apply_explosion_party_action_compat(Tk1World *world, const Tk1DamageAction *request,
                                             Tk1TickResult *result);

// Applies a frame's damage (a damage action of kind 4) to the first creature
// group of the action's square. 1 when applied. A dungeon whose groups have
// stored records takes the door-or-explosion damage with deaths, drops and
// the write-back of the stored record (orch_apply_door_group_damage_f0191_compat);
// otherwise only the decoded record is hit.
int orch_apply_explosion_group_action_compat(Tk1World *world, const Tk1DamageAction *request);

// The first door (type 0) or creature group (type 4) among the first 64
// things of the square whose index lies within its type's records. 1 and the
// index; 0 with the index -1.
int orch_cmd_attack_find_door_on_square_compat(const Tk1World *world, int32_t map, int32_t x,
                                               int32_t y, int32_t *out_door);
int orch_cmd_attack_find_group_on_square_compat(const Tk1World *world, int32_t map, int32_t x,
                                                int32_t y, int32_t *out_group);

// The melee strength behind the action hand (one random(16) draw from the
// world generator). 0 without a champion record or when the plan fails.
int32_t orch_cmd_attack_f0312_strength_action_hand_compat(Tk1World *world,
                                                          const Tk1Champion *champion,
                                                          int champion_index,
                                                          const Tk1WeaponInfo *weapon,
                                                          int has_weapon);

// A door's defence from the door kind of its type on the party's map: 110,
// 42, 230 or 255 by the kind's low two bits; 255 for a missing record or a
// map out of range.
int32_t orch_cmd_attack_door_defense_pc34_compat(const Tk1World *world, const Tk1ThingDoor *door);
