// Title B's champion actions that handle weapons: a weapon thing's row of
// the weapon table, whether a launcher takes some ammunition, and the
// ready hand's refill from the quiver after a shot.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/rules/tk1_combat.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/rules/tk1_weapon_info.h"

// The weapon-table row of a weapon thing (type 5) of the runtime's
// dungeon; 1 when found, else 0 with the row cleared (class -1).
int rqz_v1_runtime_weapon_info_for_thing(const RqzV1Runtime *runtime, uint16_t thing,
                                         Tk1WeaponInfo *out);
// 1 when ammunition of `ammunition_class` fits a launcher of
// `launcher_class`: class 10 for launchers of classes 16-31, class 11 for
// 32-47; anything else fits nothing.
int rqz_v1_launcher_takes_ammunition(int launcher_class, int ammunition_class);
// With an empty ready hand and a launcher in the action hand, the first of
// the quiver slots 12, 7, 8 and 9 holding ammunition for it moves into the
// ready hand. 1 with the slot emptied and the thing moved (outputs
// optional), else 0 and nothing changed.
int rqz_v1_runtime_refill_ready_hand_after_shoot(RqzV1Runtime *runtime, int champion, int *slot,
                                                 uint16_t *thing);

// What an object's weight adds to the strength of a throw or blow for a
// champion of maximum load `maximum_load` (q = load / 16): w − 12 up to q,
// (w − q) / 2 up to q + (q − 12) / 2, beyond that twice the excess taken
// off.
int rqz_v1_strength_weight_bonus(int maximum_load, int weight);
// The strength of a blow or throw with `thing`, 0-100: random(16) from
// `rng`, the current strength, the weight bonus, a weapon's strength and
// twice its skill levels, then stamina, wounds and a final halving.
// -1 for a missing runtime or champion.
int rqz_v1_runtime_f0312_action_hand_strength(const RqzV1Runtime *runtime, int champion,
                                              uint16_t thing, uint32_t *rng);

// The first move event of a created projectile: type 48 when its first-move
// flag is set, else 49, at (map << 24) | its tick, byte 5 its slot, bytes
// 6-7 its square, byte 8 its cell, byte 9 its direction. The timeline
// slot, or -1.
int rqz_v1_runtime_schedule_projectile_move_event(RqzV1Runtime *runtime, int slot);

// The party's magic counters a lasting spell's effect (kind 3) adds to, as
// title A's state for the effect producer: the light (timer type 70), the
// party shield (74) and the fire shield (78).
Tk1MagicState rqz_v1_runtime_party_magic_state(const RqzV1Runtime *runtime);
// A produced lasting spell's effect on the party's magic counters: the
// light spells add their light to the type-70 counter, the party and fire
// shields their amounts to types 74 and 78, and the thieves' eye (73),
// invisibility (71) and effect 6 (79) one to theirs; an event of that type
// ends it after the effect's duration, at the party's square. 1 when
// applied; 0 for an effect the runtime has no counter for, nothing changed.
int rqz_v1_runtime_apply_lasting_spell(RqzV1Runtime *runtime, const Tk1SpellEffect *effect);

struct RqzV1ChampionProjectile {
    int32_t action, explosion_type, kind, kinetic_energy, attack, step_value;
    int32_t further_a, further_b, power;
    uint16_t thing;  // 0xFFFE and above: none
};
// A projectile of the champion's from the party's square, on the front
// cell of the champion's side, with its first move event; the champion's
// action becomes `action`. The projectile's slot, or -1.
int rqz_v1_runtime_spawn_champion_projectile(RqzV1Runtime *runtime, int champion,
                                             const RqzV1ChampionProjectile *projectile);

// Throws the object of the action hand: side 0 or 1, or -1 for the
// champion's own side. 1 with the thrown thing and the hand emptied.
int rqz_v1_runtime_throw_action_hand_from_side_pc34(RqzV1Runtime *runtime, int champion, int side,
                                                    uint16_t *thrown);
int rqz_v1_runtime_throw_action_hand(RqzV1Runtime *runtime, int champion, uint16_t *thrown);
int rqz_v1_runtime_throw_action_hand_impl(RqzV1Runtime *runtime, int champion, int side,
                                          uint16_t *thrown);
// Shoots the ready hand's ammunition with the launcher in the action hand.
// 1 with the projectile's slot and the ready hand emptied.
int rqz_v1_runtime_shoot_ready_hand(RqzV1Runtime *runtime, int champion, int *projectile);

struct RqzV1MeleeResult {
    int32_t action, attempted, map, x, y, square_type;
    int32_t hit, group, creature, health_before, health_after, damage, group_destroyed;
    int32_t door_attempted, door_event_queued[2];
};
// The door part of a blow at (map, x, y): for the bashing actions (2, 7,
// 13, 18, 19 and 30) against a closed door, the two bashing sounds, and
// when the door can be broken (byte 3 bit 0) by a blow of `strength` at
// least its defence, its destruction queued (type 2) two ticks on. 1 when
// the door part applied (the blow ends there), else 0.
int rqz_v1_runtime_try_closed_door_melee(RqzV1Runtime *runtime, int action, int map, int x, int y,
                                         int strength, RqzV1MeleeResult *result);

// The champion's action index (0-255) of a living champion. 1, else 0.
int rqz_v1_runtime_record_champion_action(RqzV1Runtime *runtime, int champion, int action);
// The creature a champion in `champion_cell` strikes in a group: 0 for a
// group in the middle (cells 255) or of one creature, else the first
// creature standing in that cell, 0 when none does.
int rqz_v1_runtime_target_group_creature_index(int champion_cell, int cells, int count);
// The resolver's record of the weapon in the blow (255 in the class
// without one) with the action's hit probability and damage factor.
void rqz_v1_runtime_build_melee_weapon_profile(int action, uint16_t thing,
                                               const Tk1WeaponInfo *weapon,
                                               Tk1CombatWeaponProfile *out);
// A champion's blow at the square in front: a closed door's part for the
// bashing actions, else for the fighting actions the group creature facing
// the champion, which may die of it. 1 when carried out (also without
// effect), 0 refused with nothing changed.
int rqz_v1_runtime_perform_melee_action(RqzV1Runtime *runtime, int champion, int action,
                                        RqzV1MeleeResult *result);
