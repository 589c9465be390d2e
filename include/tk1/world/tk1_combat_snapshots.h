// The queries and snapshot builders the world core's command and event steps
// fight through, instead of reading creature tables and champion records
// themselves: creature information and profiles (the standard tables, or a
// world's own when it was built from an Apple IIGS dungeon), a champion's
// skill level and weapon-skill bonus, the weapon in the action hand, the
// defending creature and the defending champion as the combat rules take
// them, the strength a champion puts behind an object in hand, the armour
// defence of one worn object, and the staging of a champion's pending damage.
// It also holds the one rule the Apple IIGS edition adds: the wounds of a
// party that walks into a wall.
//
// Everything here only reads the world, except the staging and the wall
// bump, which advance the world generator and stage pending damage.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_combat.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/rules/tk1_creature_info.h"
#include "tk1/rules/tk1_weapon_info.h"

struct Tk1World;
struct Tk1Champion;

// Creature tables. The profile is the world's own when the world has its
// own creature tables, else the standard one; none above type 26.
const Tk1CreatureProfile *F0890e_ORCH_GetCreatureProfileForWorld_Compat(const Tk1World *world,
                                                                       int type);
// The information record from the standard tables. 1, or 0 (nothing
// written) for a type above 26 or no output.
int F0890d_ORCH_GetCreatureInfoPc34Compat(int type, Tk1CreatureInfo *info);
// The same from the world's own 26-byte entry when it has its own tables.
int F0890d_ORCH_GetCreatureInfoForWorld_Compat(const Tk1World *world, int type,
                                               Tk1CreatureInfo *info);

// Champion queries: champion 0-3 present in the party, else the failure
// value. The level reads the lifecycle slot's experience and the objects in
// hand and at the neck; 0 on failure.
int F0888_ORCH_GetChampionF0303SkillLevel_Compat(const Tk1World *world, int champion, int skill);
// The SWING, THROW and SHOOT levels as they help a weapon class.
int32_t F0888_ORCH_GetChampionF0312SkillBonus_Compat(const Tk1World *world, int champion,
                                                     int weapon_class);
// The action hand's weapon row; the record is cleared first (class -1).
int F0888_ORCH_GetChampionActionHandWeaponInfo_Compat(const Tk1World *world, int champion,
                                                      Tk1WeaponInfo *info);
int32_t F0888_ORCH_GetChampionActionHandWeaponClass_Compat(const Tk1World *world, int champion);

// A creature of a group as the melee rules see it, with the darkness term
// and the last-target flag. 1, or 0 with every word 0 but the type and the
// creature index (-1).
int F0888_ORCH_GetCreatureSnapshot_Compat(const Tk1World *world, int group, int creature,
                                          int32_t doubled_difficulty,
                                          Tk1CreatureSnapshot *snapshot);

// A living champion defending against an attack type (4 sharp, 1 fire,
// 5 magic). 1, or 0 with the record cleared.
int orch_build_defender_champion_snapshot_compat(const Tk1World *world, int champion,
                                                 int attack_type, Tk1DefenderSnapshot *snapshot);
// The armour class of one armour thing (scaled for a sharp attack), its
// shield flag and weight. 1, or 0 with the outputs 0.
int orch_defender_armour_defense_for_thing_compat(const Tk1World *world, uint16_t thing, int sharp,
                                                  int32_t *defence, int32_t *shield,
                                                  int32_t *weight);
// The strength 0-100 a champion puts behind an object of `weight` in a hand;
// halved once more when the wound bit `wound_bit` (0-15) is set. The world
// may be null: then the stored maximum load is used.
int32_t F0312_CHAMPION_HandStrengthBaseline_Compat(const Tk1World *world,
                                                   const Tk1Champion *champion, int wound_bit,
                                                   int32_t weight);

// Adds a positive local damage to the champion's pending damage and marks
// the champion (and its cell) for the pending-damage step.
void orch_stage_champion_combat_compat(Tk1World *world, int champion, int cell,
                                       const Tk1CombatResult *local);

struct Tk1IigsWallBumpResult {
    int32_t target[2];   // champion, -1 none
    int32_t damage[2];
    int32_t wounds[2];
    int32_t draws;
    int32_t total_damage;
    int32_t damaged;     // total above 0
};
static_assert(sizeof(Tk1IigsWallBumpResult) == 9 * 4);

// The party bumped the wall square (x, y) next to it; the two front cells
// facing it are `first_side` and (first_side + 1) & 3. 1 with the damage
// staged, or 0 with the world untouched.
int F0321G_WORLD_StageIigsWallBump_Compat(Tk1World *world, int bumped_x, int bumped_y,
                                          int first_side, int second_side,
                                          Tk1IigsWallBumpResult *result);
// The wall bump's defence of body location 3 or 4: the shields in hand (each
// with one strength draw) and the worn armour, then the random defence.
int orch_iigs_bump_wound_defense_compat(const Tk1World *world, int champion, int location,
                                        Tk1DefenderSnapshot *snapshot, uint32_t *state,
                                        int32_t *draws, int32_t *defence);
