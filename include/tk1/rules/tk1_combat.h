// Melee between a champion and a creature, and damage turned into wounds and
// health: the defence of a body part, the scaling of damage by a statistic
// and by armour, the wounded body parts, a champion's blow on a creature, a
// creature's blow on a champion (with luck), damage applied to a champion or
// to one creature of a group, and the poison a creature resists.
//
// Everything works on flat snapshot records the caller fills and reports
// into a result record; nothing touches the world. Every draw is one step
// of the world generator passed in, in a fixed order: the world hash
// depends on it, and each result counts the steps it took.
//
// Body parts here are the worn-armour locations (1 head, 2 torso, 4 legs,
// 5 feet, 0 and 3 the hands), not the wound slots of tk1_combat_rules.h;
// the two tables serve different callers and stay apart.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_timeline.h"

enum : int {
    TK1_COMBAT_ACTION_SIZE = 48,
    TK1_COMBAT_RESULT_SIZE = 56,
    TK1_COMBAT_CHAMPION_SNAPSHOT_SIZE = 76,
    TK1_COMBAT_CREATURE_SNAPSHOT_SIZE = 52,
    TK1_COMBAT_WEAPON_PROFILE_SIZE = 32,
};

// The defending champion of a creature's blow, or the attacking champion of
// a champion's blow.
struct Tk1DefenderSnapshot {
    int32_t champion;        // slot 0-3
    int32_t health;
    int32_t dexterity;       // hit defence
    int32_t attack_strength; // the champion's own blows: the hand strength
    int32_t defence_level;   // PARRY
    int32_t critical_level;  // critical blows
    int32_t vitality;
    int32_t anti_fire;
    int32_t anti_magic;
    int32_t wisdom;
    int32_t luck;
    int32_t luck_maximum;
    int32_t luck_minimum;    // plays no part in the luck check
    int32_t action;
    int32_t wound_mask;
    int32_t armour[6];       // by body part
    int32_t resting;         // defence halved, creatures hit without a roll
    int32_t shield_defence;
    int32_t alternative_shield;  // flag
    int32_t alternative_shield_defence;
    // While set, anti-fire, anti-magic and wisdom count as 0 in the damage
    // scaling and vitality in the wound selection.
    int32_t atari_rules;
};

struct Tk1CreatureSnapshot {
    int32_t creature_type;  // 0-26
    int32_t attack;
    int32_t defence;
    int32_t dexterity;      // 255: never struck, and its blows never roll
    int32_t base_health;
    int32_t poison;
    int32_t attack_type;
    int32_t attributes;     // 0x40 non-material
    int32_t wound_probabilities;  // four 4-bit thresholds, lowest first
    int32_t properties;
    int32_t bonus;          // added to hit rolls, defence and attack
    int32_t darkness;       // added to the creature's hit roll
    int32_t creature_index;
    int32_t health;
    int32_t last_target;    // a champion's blow meets no exchange
};

struct Tk1CombatWeaponProfile {
    int32_t weapon_thing;  // 10-bit index
    int32_t description[3];  // 255 without a weapon
    int32_t hit_probability; // 0x8000: strikes non-material creatures
    int32_t damage_factor;
    int32_t zero[2];
};

struct Tk1CombatAction {
    int32_t kind;  // 2 a creature's blow on a champion, 4 a creature hurting itself
    int32_t word1; // 63 for a blow
    int32_t attack_type;
    int32_t attack;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t zero7;
    int32_t group;
    int32_t target;  // target cell (blows) or the group again (self damage)
    int32_t delay;
    int32_t zero11;
};

struct Tk1CombatResult {
    int32_t outcome;  // 0 nothing or a miss, 1 hit without damage, 2 damage, 7 no exchange
    int32_t damage;
    int32_t hit_roll;
    int32_t defence_value;
    int32_t hit;
    int32_t extra_damage;
    int32_t lucky_blow;  // not stored in the saved form
    int32_t wound_mask;
    int32_t poison;
    int32_t word9;
    int32_t word10;      // -1
    int32_t event_kind;  // 1 after a champion's blow, 13 after a creature's, -1 none
    int32_t event_w6;    // 110 after a champion's blow
    int32_t draws;       // generator steps taken
    int32_t resting_defender;
};

static_assert(sizeof(Tk1DefenderSnapshot) == 26 * 4);
static_assert(sizeof(Tk1CreatureSnapshot) == 15 * 4);
static_assert(sizeof(Tk1CombatWeaponProfile) == 8 * 4);
static_assert(sizeof(Tk1CombatAction) == 12 * 4);
static_assert(sizeof(Tk1CombatResult) == 15 * 4);

// Body-part defence factors and the wound masks by probability index.
extern const int32_t kTk1CombatWoundDefenceFactor[6];
extern const uint16_t kTk1CombatWoundMask[4];

// a >> 3 above 154, else (170 - s) x a >> 7. 1, or 0 without an output.
int F0734_COMBAT_GetStatisticAdjustedAttack_Compat(int32_t statistic, int32_t ignored,
                                                   int32_t attack, int32_t *out);
// The same with the statistic taken as 0 when `ignore` is set.
int F0734_COMBAT_GetStatisticAdjustedAttackForSource_Compat(int32_t statistic, int32_t ignored,
                                                            int32_t attack, int ignore,
                                                            int32_t *out);

// Defence 0-100 of a body part. 0 (out 0) for a part outside 0-5.
int F0733_COMBAT_GetChampionWoundDefense_Compat(const Tk1DefenderSnapshot *snapshot, int part,
                                                int sharp, int32_t *out);
// The random form: one draw, a second for a wounded part.
int F0733b_COMBAT_GetChampionWoundDefenseRng_Compat(const Tk1DefenderSnapshot *snapshot, int part,
                                                    int sharp, uint32_t *rng, int32_t *out,
                                                    int32_t *draws);

// Damage D of attack type t after the armour of the body parts in the mask
// (types 0, 5 and 6 pass unchanged).
int32_t tk1_combat_armour_scaled_damage(const Tk1DefenderSnapshot *snapshot, int attack_type,
                                        int32_t damage, uint32_t mask);
int32_t tk1_combat_armour_scaled_damage_rng(const Tk1DefenderSnapshot *snapshot, int attack_type,
                                            int32_t damage, uint32_t mask, uint32_t *rng,
                                            int32_t *draws);

// A champion's damage after statistics, shields and armour.
int F0739_COMBAT_ScaleChampionDamageF0321_Compat(int attack_type, int32_t damage, uint32_t mask,
                                                 const Tk1DefenderSnapshot *snapshot, int32_t *out);
int F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(int attack_type, int32_t damage, uint32_t mask,
                                                     const Tk1DefenderSnapshot *snapshot,
                                                     uint32_t *rng, int32_t *out, int32_t *draws);
// The wounds a damage inflicts among the parts of the mask.
int F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(int32_t damage, uint32_t mask,
                                                      const Tk1DefenderSnapshot *snapshot,
                                                      uint32_t *rng, int32_t *wounds,
                                                      int32_t *draws);

// The luck check. Draws counted even without a generator (each then 0);
// the luck written back. 1 when lucky.
int combat_champion_is_lucky(Tk1DefenderSnapshot *champion, uint32_t *rng, int32_t threshold,
                             int32_t *draws);

// A champion's blow on a creature; the champion's luck is written back.
int F0735_COMBAT_ResolveChampionMelee_Compat(Tk1DefenderSnapshot *champion,
                                             const Tk1CombatWeaponProfile *weapon,
                                             const Tk1CreatureSnapshot *creature, uint32_t *rng,
                                             Tk1CombatResult *result);
// A creature's blow on a champion; the champion's luck is written back.
int F0736_COMBAT_ResolveCreatureMelee_Compat(const Tk1CreatureSnapshot *creature,
                                             Tk1DefenderSnapshot *champion, uint32_t *rng,
                                             Tk1CombatResult *result);

int F0737_COMBAT_ApplyDamageToChampion_Compat(const Tk1CombatResult *result,
                                              Tk1DefenderSnapshot *champion, int32_t *died);
// Outcome 3 wounded, 4 the creature died, 5 the group died.
int F0738_COMBAT_ApplyDamageToGroup_Compat(const Tk1CombatResult *result, Tk1ThingGroup *group,
                                           int creature, int32_t *outcome);
int F0739_COMBAT_BuildTimelineEvent_Compat(const Tk1CombatAction *action,
                                           const Tk1CombatResult *result, uint32_t tick,
                                           Tk1TimelineEvent *event);

// The resistance of creature types 0-26, else -1.
int32_t F0192_GROUP_GetPoisonResistance_Compat(int type);
int F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(int type, int32_t attack, uint32_t *rng,
                                                         int32_t *out);

// Saved forms: little-endian words. 1, or 0 for a missing argument or a
// short buffer. Readers leave the words the form does not store alone.
int F0740_COMBAT_ActionSerialize_Compat(const Tk1CombatAction *action, uint8_t *buffer, size_t size);
int F0741_COMBAT_ActionDeserialize_Compat(Tk1CombatAction *action, const uint8_t *buffer,
                                          size_t size);
int F0742_COMBAT_ResultSerialize_Compat(const Tk1CombatResult *result, uint8_t *buffer, size_t size);
int F0743_COMBAT_ResultDeserialize_Compat(Tk1CombatResult *result, const uint8_t *buffer,
                                          size_t size);
// Refuses a snapshot with the alternative-shield flag set; the reader clears
// that flag and the alternative shield.
int F0744_COMBAT_ChampionSnapshotSerialize_Compat(const Tk1DefenderSnapshot *snapshot,
                                                  uint8_t *buffer, size_t size);
int F0745_COMBAT_ChampionSnapshotDeserialize_Compat(Tk1DefenderSnapshot *snapshot,
                                                    const uint8_t *buffer, size_t size);
int F0746_COMBAT_CreatureSnapshotSerialize_Compat(const Tk1CreatureSnapshot *snapshot,
                                                  uint8_t *buffer, size_t size);
int F0747_COMBAT_CreatureSnapshotDeserialize_Compat(Tk1CreatureSnapshot *snapshot,
                                                    const uint8_t *buffer, size_t size);
int F0747a_COMBAT_WeaponProfileSerialize_Compat(const Tk1CombatWeaponProfile *profile,
                                                uint8_t *buffer, size_t size);
int F0747b_COMBAT_WeaponProfileDeserialize_Compat(Tk1CombatWeaponProfile *profile,
                                                  const uint8_t *buffer, size_t size);
