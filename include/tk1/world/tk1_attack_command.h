// The world core's side of a champion's melee attack on the square in front
// of the party: the bash of a closed door, the creature struck, the two
// gates that can stop a blow (reach and non-material creatures), the
// attacker's snapshot and weapon profile, the write-back of luck, the
// attacker's own stamina, health and experience, the changes to the group
// struck (deaths, drops, fear, removal), the explosions the melee plans ask
// for and the group's reaction event. The group changes and the explosion
// are also what door damage and projectile impacts apply.
//
// Every operation stops at the first failing plan or bad index; what was
// already done stays done. Scheduling on a full timeline fails silently.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_combat.h"
#include "tk1/rules/tk1_melee.h"
#include "tk1/rules/tk1_melee_aftermath.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/rules/tk1_weapon_info.h"

struct Tk1World;

// The attack of champion `input->arg1` with `action` on the square one step
// from the party in `direction`, when that square is a closed door (square
// byte AND 0xE7 == 0x84) and the action is one that bashes doors. Spends
// the attack (1) with no other change when no door thing lies there or the
// champion cannot act; otherwise schedules the door's sound (kind 15 at
// tick + 1, w6 4, w8 20, w10 70) and, when the door breaks under the
// champion's strength, its destruction (kind 10 at tick + 2, w6 5). 0 when
// the attack is not spent on a closed door.
int orch_cmd_attack_f0407_closed_door_compat(Tk1World *world, const Tk1TickInput *input,
                                             const Tk1WeaponInfo *weapon, int has_weapon,
                                             int32_t action, int32_t direction);

// The group and creature struck: the first group of the decoded target
// square or the decoded group, and the creature picked by cells (one draw
// of the ordered cells from the world generator) or the decoded creature.
// 1 with both; 0 with both -1 (also for a creature above the group's
// highest creature index).
int orch_cmd_attack_resolve_target_compat(Tk1World *world, const Tk1TickInput *input,
                                          const Tk1V1MeleeCommandDecodePlan *command,
                                          int32_t *out_group, int32_t *out_creature);

// 1 when the champion stands in the back row behind a living champion and
// cannot reach the square in `direction`.
int orch_cmd_attack_champion_reach_blocked_f0407_compat(const Tk1World *world, int champion,
                                                        int32_t direction);
// 1 when the action cannot hit this group's (material) creatures; 0 also
// for an invalid group or creature type.
int orch_cmd_attack_disrupt_material_blocked_f0407_compat(const Tk1World *world, int32_t action,
                                                          int32_t group);
// Twice the difficulty of the party's map (the current map's when the
// party's map is invalid); 0 when there is none.
int32_t orch_cmd_attack_doubled_map_difficulty_compat(const Tk1World *world);

// The attacker as the melee resolution reads it (one strength draw from
// the world generator). 1, or 0 with the snapshot cleared.
int orch_build_cmd_attack_champion_snapshot_compat(Tk1World *world, int champion,
                                                   const Tk1WeaponInfo *weapon,
                                                   int32_t weapon_type, int has_weapon,
                                                   int32_t selector,
                                                   Tk1V1MeleeChampionSnapshot *out);
// The weapon's side of the blow; zeroed (0) when the plan fails.
int orch_build_cmd_attack_weapon_profile_compat(const Tk1WeaponInfo *weapon, int32_t weapon_type,
                                                int32_t action, int32_t selector,
                                                Tk1V1MeleeWeaponProfile *out);

// The luck the resolution left in the snapshot goes into the champion's
// lifecycle slot.
void orch_writeback_cmd_attack_luck_compat(Tk1World *world, int champion,
                                           const Tk1V1MeleeChampionSnapshot *snapshot);

// The attacker's stamina cost (one draw), experience (emission 21 on a
// level gained) and the health lost to exhaustion (emission 7 when it
// reaches 0). Nothing for an absent or dead champion.
void orch_cmd_attack_apply_f0231_side_effects_compat(Tk1World *world, int champion,
                                                     int32_t selector,
                                                     const Tk1CreatureSnapshot *creature,
                                                     int32_t hit_value, Tk1TickResult *result);

// Carries out what a mutation dispatch plan asks of group `group`: drops
// (each with its sound event), the state of a group that lost creatures,
// the fear roll, and the removal of a wiped-out group from its square, the
// active groups and the timeline. 1 only when a fear roll put the group to
// flight.
int orch_cmd_attack_apply_f0190_mutation_dispatch_compat(Tk1World *world, int32_t group,
                                                         const Tk1V1MutationDispatchPlan *dispatch);

// An explosion as a dungeon thing when the dungeon has explosion records,
// else only in the world's explosion list with its event scheduled. 1 when
// created.
int orch_create_explosion_with_fallback_compat(Tk1World *world, const Tk1ExplosionRequest *request,
                                               int32_t extra);

// The reaction event (kind 19) of the group struck, on the square in
// `direction` from the party, when the group wakes and may react there.
// The timeline's scheduling result, 0 when nothing was scheduled.
int orch_cmd_attack_schedule_f0231_reaction_compat(Tk1World *world, int32_t group,
                                                   const Tk1CreatureSnapshot *creature,
                                                   int32_t direction, int32_t outcome);
