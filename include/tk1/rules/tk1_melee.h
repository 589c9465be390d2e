// A champion's melee blow as a chain of small pure plans: the packed attack
// command and its decoding, the gates (weapon, reach, disrupt, preflight),
// the creature struck, the weapon profile and melee strength, the two
// snapshots, the damage resolution with the world generator, and the
// champion's side of the exchange (luck, experience, stamina). Beside them
// stand the three integer helpers the rules use everywhere and the check a
// creature's own attack event passes before the creature strikes the party.
//
// Every plan clears its output first and returns 1 when it filled it, 0 for
// a missing pointer or input out of range. Only the damage resolution draws
// from the generator, in a fixed order, and counts its draws.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_combat.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_timeline.h"

// The smaller of two values.
int32_t F0024_MAIN_GetMinimumValue(int32_t a, int32_t b);
int32_t tk1_v1_main_get_minimum_value_f0024_pc34(int32_t a, int32_t b);
// minimum when value < minimum, else value when value < maximum, else maximum.
int32_t F0026_MAIN_GetBoundedValue(int32_t minimum, int32_t value, int32_t maximum);
int32_t tk1_v1_main_get_bounded_value_f0026_pc34(int32_t minimum, int32_t value, int32_t maximum);
// (a x b) >> shift, 64-bit product, arithmetic shift, truncated to 32 bits.
int32_t F0030_MAIN_GetScaledProduct(int32_t a, int shift, int32_t b);
int32_t tk1_v1_main_get_scaled_product_f0030_pc34(int32_t a, int shift, int32_t b);
const char *tk1_v1_main_math_f0024_f0026_f0030_source_pc34();

enum : int32_t {
    TK1_MELEE_DEFAULT_ACTION = 25,  // "MELEE"
    TK1_MELEE_ACTION_DISRUPT = 24,
    TK1_MELEE_TICK_COMMAND = 16,
    TK1_MELEE_HITS_NON_MATERIAL = 0x8000,
};

// The tick command of a melee contact action.
struct Tk1V1MeleeActionTickInput {
    int32_t champion, action, present, direction;
};
struct Tk1V1MeleeActionTickPlan {
    int32_t ok;
    int32_t has_command;   // the action is a melee contact
    int32_t command;       // 16
    int32_t champion;
    int32_t target_group;  // 255: looked up on the target square
    uint32_t command_word; // bit 31 action given, bit 29 direction in bits 8-9
    int32_t valid;         // 1
    int32_t direction;
};
int tk1_v1_melee_action_tick_plan_f0402_pc34(const Tk1V1MeleeActionTickInput *input,
                                             Tk1V1MeleeActionTickPlan *plan);

struct Tk1V1MeleeCommandDecodeInput {
    int32_t target_group;     // byte of the tick input, 255 none
    int32_t target_creature;  // 255 none
    uint32_t command_word;
    int32_t map, x, y, direction;
};
struct Tk1V1MeleeCommandDecodePlan {
    int32_t ok;
    int32_t action;   // 25 when none is given or it lies outside the tables
    int32_t skill;
    int32_t action_given;     // bit 31
    int32_t second_flag;      // bit 30, passed through
    int32_t direction_given;  // bit 29
    int32_t direction;
    int32_t group_absent;
    int32_t creature_absent;
    int32_t group;            // -1 when absent
    int32_t creature;         // -1 when absent
    int32_t map, target_x, target_y;
};
int tk1_v1_melee_command_decode_plan_f0402_pc34(const Tk1V1MeleeCommandDecodeInput *input,
                                                Tk1V1MeleeCommandDecodePlan *plan);

struct Tk1V1MeleeWeaponAvailabilityInput {
    int32_t weapon_info_present, action_given, action_hand_empty;
};
struct Tk1V1MeleeWeaponAvailabilityPlan {
    int32_t ok;
    int32_t proceed;
    int32_t bare_handed;         // clear the weapon info, class 255
    int32_t bare_handed_class;   // 255 when bare-handed
};
int tk1_v1_melee_weapon_availability_plan_f0402_pc34(const Tk1V1MeleeWeaponAvailabilityInput *input,
                                                     Tk1V1MeleeWeaponAvailabilityPlan *plan);

struct Tk1V1MeleeReachGateInput {
    int32_t champion, present, health, cell, direction, party_size;
    int32_t champion_present[4], champion_health[4], champion_cell[4];
};
struct Tk1V1MeleeReachGatePlan {
    int32_t ok, blocked, relevant, rear, relative_cell, front_cell, blocking_champion, zero,
        minus_one;
};
int tk1_v1_melee_reach_gate_plan_f0402_pc34(const Tk1V1MeleeReachGateInput *input,
                                            Tk1V1MeleeReachGatePlan *plan);

struct Tk1V1MeleeDisruptGateInput {
    int32_t action, creature_attributes;
};
struct Tk1V1MeleeDisruptGatePlan {
    int32_t ok, blocked;
};
int tk1_v1_melee_disrupt_material_gate_plan_f0402_pc34(const Tk1V1MeleeDisruptGateInput *input,
                                                       Tk1V1MeleeDisruptGatePlan *plan);

struct Tk1V1MeleePreflightInput {
    int32_t group_absent, action_given, map_has_groups, target_found, reach_blocked,
        disrupt_blocked, last_target, champion_snapshot_ok, creature_snapshot_ok;
};
struct Tk1V1MeleePreflightPlan {
    int32_t ok, refuse, blocked, minus_one, proceed, swing_at_nothing;
};
int tk1_v1_melee_preflight_plan_f0402_pc34(const Tk1V1MeleePreflightInput *input,
                                           Tk1V1MeleePreflightPlan *plan);

struct Tk1V1MeleeTargetCreatureInput {
    int32_t last_creature;   // 0-3
    int32_t cells;           // 255: one creature in the square's centre
    int32_t group_direction;
    int32_t creature_size;   // 1: half a square
    int32_t health[4];
    int32_t attacker_cell;
    int32_t direction;
    int32_t use_given_order;
    int32_t given_order[4];
};
struct Tk1V1MeleeTargetCreaturePlan {
    int32_t ok, fallback, target, centred;
};
int tk1_v1_melee_target_creature_plan_f0177_pc34(const Tk1V1MeleeTargetCreatureInput *input,
                                                 Tk1V1MeleeTargetCreaturePlan *plan);

// The weapon's side of the blow.
struct Tk1V1MeleeWeaponProfile {
    int32_t object;  // the action-hand weapon's type byte, -1 bare-handed
    int32_t weapon_class;
    int32_t weapon_strength;
    int32_t kinetic_energy;
    int32_t hit_probability;  // 0x8000: hits non-material creatures
    int32_t damage_factor;
    int32_t skill_level;
    int32_t attributes;
};
struct Tk1V1MeleeWeaponProfileInput {
    int32_t object, weapon_class, weapon_strength, kinetic_energy, attributes, action, skill_level;
};
struct Tk1V1MeleeWeaponProfilePlan {
    int32_t ok, action, hit_probability, damage_factor, hits_non_material;
    Tk1V1MeleeWeaponProfile profile;
};
int tk1_v1_melee_weapon_profile_plan_f0402_f0231_pc34(const Tk1V1MeleeWeaponProfileInput *input,
                                                      Tk1V1MeleeWeaponProfilePlan *plan);

struct Tk1V1MeleeStrengthInput {
    int32_t strength, stamina, maximum_stamina, maximum_load;
    int32_t roll;  // 0-15
    int32_t weapon_weight, has_weapon, weapon_strength, skill_bonus, wounded_hand;
};
struct Tk1V1MeleeStrengthPlan {
    int32_t ok;
    int32_t strength;  // 0-100
    int32_t load16, limit;
    int32_t after_weapon, after_stamina, after_wound;
};
int tk1_v1_melee_strength_plan_f0312_pc34(const Tk1V1MeleeStrengthInput *input,
                                          Tk1V1MeleeStrengthPlan *plan);

// The attacking champion as the damage resolution reads it.
struct Tk1V1MeleeChampionSnapshot {
    int32_t champion, health, dexterity, strength, parry_level, skill_level;
    int32_t vitality, anti_fire, anti_magic, wisdom;
    int32_t luck, luck_maximum, luck_minimum;
    int32_t object;  // -1 bare-handed
    int32_t wounds, resting, action_defence;
};
struct Tk1V1MeleeChampionSnapshotInput {
    int32_t champion, present, health, dexterity, strength, parry_level;
    int32_t action_skill;  // above 19: chosen by the weapon class
    int32_t weapon_class;
    int32_t skill_levels[20];
    int32_t vitality, anti_fire, anti_magic, wisdom, luck, luck_maximum, luck_minimum, object,
        wounds, resting, action_defence;
};
struct Tk1V1MeleeChampionSnapshotPlan {
    int32_t ok;
    int32_t skill;
    Tk1V1MeleeChampionSnapshot snapshot;
};
int tk1_v1_melee_champion_snapshot_plan_f0231_pc34(const Tk1V1MeleeChampionSnapshotInput *input,
                                                   Tk1V1MeleeChampionSnapshotPlan *plan);

// What the world core gathers about one creature of a group.
struct Tk1V1MeleeCreatureSnapshotInput {
    int32_t group, count_field, creature_type, creature, health;
    int32_t attack, defence, dexterity, base_health, poison, attack_type, attributes,
        wound_probabilities;
    int32_t properties, doubled_difficulty, darkness;
    int32_t hint_valid, hint_group, hint_creature;
};
struct Tk1V1MeleeCreatureSnapshotPlan {
    int32_t ok;
    Tk1CreatureSnapshot snapshot;
};
int tk1_v1_melee_creature_snapshot_plan_f0231_pc34(const Tk1V1MeleeCreatureSnapshotInput *input,
                                                   Tk1V1MeleeCreatureSnapshotPlan *plan);

// The blow: outcome 0 miss, 1 hit without damage, 2 damage, 7 no exchange.
// The champion's luck is written back into its snapshot.
int tk1_v1_melee_resolve_damage_f0231_pc34(Tk1V1MeleeChampionSnapshot *champion,
                                           const Tk1V1MeleeWeaponProfile *weapon,
                                           const Tk1CreatureSnapshot *creature, uint32_t *rng,
                                           Tk1CombatResult *result);

struct Tk1V1MeleeRuntimeTarget {
    int32_t champion, group, creature, group_count;
};
struct Tk1V1MeleeRuntimeResult {
    int32_t ok;
    Tk1CombatResult result;
    int32_t exchanged;  // any outcome but 7
    int32_t apply;      // damage above 0 on a group inside the group count
    int32_t group, creature, damage, outcome, champion;
};
int tk1_v1_melee_resolve_runtime_f0231_pc34(Tk1V1MeleeChampionSnapshot *champion,
                                            const Tk1V1MeleeWeaponProfile *weapon,
                                            const Tk1CreatureSnapshot *creature, uint32_t *rng,
                                            const Tk1V1MeleeRuntimeTarget *target,
                                            Tk1V1MeleeRuntimeResult *out);
int tk1_v1_melee_runtime_result_plan_f0231_pc34(const Tk1CombatResult *result,
                                                const Tk1V1MeleeRuntimeTarget *target,
                                                Tk1V1MeleeRuntimeResult *out);
int tk1_v1_melee_runtime_apply_plan_f0231_pc34(const Tk1V1MeleeRuntimeResult *packed,
                                               Tk1V1MeleeRuntimeResult *out);

struct Tk1V1MeleeDamageGateInput {
    int32_t champion, health, creature_type, creature_dexterity, attributes, last_target,
        hit_probability;
};
struct Tk1V1MeleeDamageGatePlan {
    int32_t ok, proceed, outcome, hit_probability_low, non_material, hits_non_material;
};
int tk1_v1_melee_damage_gate_plan_f0231_pc34(const Tk1V1MeleeDamageGateInput *input,
                                             Tk1V1MeleeDamageGatePlan *plan);

struct Tk1V1MeleeOutcomeInput {
    int32_t action, disabled_ticks, damage, target, killed, kill_ticks, parry;
};
struct Tk1V1MeleeOutcomePlan {
    int32_t ok, hit, halving, ticks, damaged, damage;
};
int tk1_v1_melee_runtime_outcome_plan_f0407_f0231_pc34(const Tk1V1MeleeOutcomeInput *input,
                                                       Tk1V1MeleeOutcomePlan *plan);

struct Tk1V1MeleeDamageEmissionPlan {
    int32_t ok, has_target, damaged, damage;
};
int tk1_v1_melee_damage_emission_plan_f0231_pc34(int32_t damage, int32_t target,
                                                 Tk1V1MeleeDamageEmissionPlan *plan);

struct Tk1V1MeleeKillNotifyPlan {
    int32_t ok, notify, champion, creature_type;
};
int tk1_v1_melee_kill_notify_plan_f0231_pc34(int32_t creature_type, int32_t champion,
                                             int32_t champion_present,
                                             Tk1V1MeleeKillNotifyPlan *plan);

struct Tk1V1MeleeLuckWritebackPlan {
    int32_t ok, valid, champion, luck;
};
int tk1_v1_melee_luck_writeback_plan_f0231_pc34(int32_t champion, int32_t luck,
                                                int32_t party_size,
                                                Tk1V1MeleeLuckWritebackPlan *plan);

struct Tk1V1MeleeSideEffectInput {
    int32_t champion, skill, damage, creature_properties, map_difficulty;
    uint32_t tick;
    int32_t flag, stamina, maximum_stamina, health, roll;
};
struct Tk1V1MeleeSideEffectPlan {
    int32_t ok;
    int32_t award, skill, experience, map_difficulty;
    uint32_t tick;
    int32_t flag;
    int32_t range;  // 4 after a damaging blow, else 2
    int32_t stamina_cost, new_stamina, health_lost, new_health;
};
int tk1_v1_melee_side_effect_plan_f0231_pc34(const Tk1V1MeleeSideEffectInput *input,
                                             Tk1V1MeleeSideEffectPlan *plan);

// Whether a creature's attack event may strike the party now.
struct Tk1V1MeleeTargetAdmitInput {
    const Tk1DungeonThings *things;
    int32_t group;
    const Tk1ThingGroup *group_record;
    int32_t active_group, active_direction, active_cells;
    Tk1TimelineEvent event;
    int32_t map, party_x, party_y, creature;
    const uint32_t *rng;  // the world's state; only a copy draws
};
struct Tk1V1MeleeTargetAdmission {
    int32_t admitted;
    int32_t map, party_x, party_y;
    uint8_t ordered_cells[4];
    uint32_t record_hash, event_hash, rng_before_hash, rng_after_hash;
    const char *source;
};
int tk1_v1_melee_target_admit_f0229_f0230_pc34(const Tk1V1MeleeTargetAdmitInput *input,
                                               Tk1V1MeleeTargetAdmission *admission);
