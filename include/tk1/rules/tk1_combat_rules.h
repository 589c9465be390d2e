// Title A's combat tables and the combat rules that stand outside the world
// record: the armour info table and its dungeon forms, the armour defence
// against sharp attacks, the skill bonus of a weapon class, the ammunition
// check, a champion's ranged shot and the wounds a creature's blow may cause.
// The weapon info table lives in tk1_weapon_info.h.
#pragma once
#include <cstdint>

#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_weapon_info.h"

struct Tk1World;

enum : int { TK1_ARMOUR_INFO_COUNT = 58 };

// Bits 0-2 of the defence bits resist sharp attacks; bit 7 marks a shield.
struct Tk1ArmourInfo {
    int32_t weight;  // tenths of a kilogram
    int32_t armour_strength;
    int32_t defence_bits;
};

struct Tk1ArmourPair {
    int32_t armour_strength;
    int32_t defence_bits;
};

// The row of an armour type and 1; 0 (record cleared) outside 0-57.
int tk1_armour_info_pc34(int type, Tk1ArmourInfo *out);
// The same for an armour thing of a loaded dungeon (thing type 6; the type
// is the low seven bits of its record's third byte).
int tk1_v1_dungeon_get_armour_info_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                        Tk1ArmourInfo *out);
// The armour thing's strength, scaled as tk1_armor_defense for a sharp
// attack. 1, or 0 (out 0) when the thing is not a readable armour.
int tk1_v1_dungeon_get_armour_defense_f0143_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                                 int sharp, int32_t *out);
// The armour strength, or strength x ((bits & 7) + 4) >> 3 against a sharp
// attack. 0 without a pair.
int32_t tk1_armor_defense(const Tk1ArmourPair *pair, int sharp);

// The skill levels that help a weapon class: SWING for classes 0 and 2,
// THROW for 1-15, SHOOT for 16-111 (class 2 gets SWING and THROW).
int32_t tk1_champion_f0312_skill_level_bonus_pc34(int weapon_class, int32_t swing_level,
                                                  int32_t throw_level, int32_t shoot_level);

// 1 when both things are weapons and the ammunition suits the launcher: a
// bow (class 16-31) with an arrow (class 10), a sling (32-47) with a stone
// (class 11).
int tk1_champion_ammunition_compatible_f0294_pc34(const Tk1DungeonThings *things,
                                                  uint16_t launcher, uint16_t ammunition);

// A champion's shot. The last five words are the "SHOOT" action's fixed
// costs as the plan carries them.
struct Tk1RangedShootPlan {
    int32_t ok;
    int32_t no_ammunition;
    int32_t ammunition_thing;
    int32_t launch_cell;
    int32_t direction;
    int32_t kinetic_energy;
    int32_t attack;
    int32_t step_energy;
    int32_t disabled_ticks;  // 14
    int32_t stamina;         // 3
    int32_t skill;           // 11
    int32_t experience;      // 20
    int32_t fixed_four;      // 4
};

// 1 with the plan filled; 0 (no_ammunition 1) without both records or when
// the ammunition does not suit the launcher.
int tk1_ranged_shoot_resolve_pc34(const Tk1WeaponInfo *launcher, const Tk1WeaponInfo *ammunition,
                                  int32_t ammunition_thing, int champion_cell, int direction,
                                  int32_t shoot_level, Tk1RangedShootPlan *plan);

// Wound slots of the rule layer: 0 ready hand, 1 action hand, 2 head,
// 3 torso, 4 legs, 5 feet; a wound mask has bit k for slot k.
extern const int32_t g_woundDefenseFactor[6];
extern const uint16_t woundProbabilityIndexToMask[4];

// The wound mask of a creature's blow from a random value and the
// creature's four 4-bit wound probabilities (lowest nibble first).
uint16_t tk1_f0230_allowed_wound_pc34(uint16_t random_value, uint16_t wound_probabilities);

// Where a creature group stands, as the caller knows it: 1 with the map and
// square, 0 when the group is nowhere (it then gets no event).
typedef int (*Tk1V1GroupSquareCallback)(void *host, int group, int32_t *map, int32_t *x,
                                        int32_t *y);
struct Tk1V1CreatureBootstrapResult {
    int32_t living_groups;  // groups with a creature of non-zero health
    int32_t scheduled;      // behaviour events added
    int32_t already;        // groups that already had one
};
// Gives every group with a living creature its first behaviour event
// (kind 19, w8 37) at the next tick, unless the timeline already holds one
// of its behaviour events (w8 37-41). 1, or 0 (result cleared) without a
// world, its groups or a callback.
int tk1_v1_creature_behavior_bootstrap_pc34(Tk1World *world, Tk1V1GroupSquareCallback callback,
                                            void *host, Tk1V1CreatureBootstrapResult *result);

const char *tk1_ranged_shoot_source_evidence_pc34();
const char *tk1_combat_pass601_source_evidence();
