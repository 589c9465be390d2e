// What puts a projectile into the air: the weight of an object, the cost and
// strength of a throw, the values of a shot, and the builders of the
// projectile request that projectile creation consumes (thrown and shot
// objects, a champion's spell, a creature's missile). Pure rules; only the
// object-weight walk reads the dungeon.
#pragma once
#include <cstdint>

#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_timeline.h"

inline constexpr int kTk1JunkWeightCount = 53;
extern const uint8_t TK1_JUNK_WEIGHT_F0140_PC34[kTk1JunkWeightCount];

// The weight of a thing in tenths of a kilogram, contents included. The walk
// visits at most as many things as the dungeon holds, so a looped chain
// fails. 1 and the weight; 0 (weight 0) on failure. 0xFFFF weighs 0.
int tk1_v1_dungeon_get_object_weight_f0140_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                                int32_t *out_weight);
// -1 when the type has no entry.
int32_t tk1_v1_throw_armour_weight_f0140_pc34(int32_t armour_type);
int32_t tk1_v1_throw_junk_base_weight_f0140_pc34(int32_t junk_type);
int32_t tk1_v1_throw_junk_weight_f0140_pc34(int32_t junk_type, int32_t charges);

// --- Throwing ---------------------------------------------------------------

int32_t tk1_v1_throwing_stamina_cost_from_weight_pc34(int32_t weight);
int32_t tk1_v1_throw_xp_for_object_pc34(int32_t is_weapon, int32_t weapon_info_present,
                                        int32_t weapon_class, int32_t weapon_kinetic_energy);
// 1 when the cell is behind-left or behind-right of the direction's front.
int32_t tk1_v1_throw_side_pc34(int32_t cell, int32_t direction);
int32_t tk1_v1_throw_kinetic_energy_pc34(int32_t strength, int32_t skill_level,
                                         int32_t weapon_info_present, int32_t weapon_class,
                                         int32_t weapon_kinetic_energy, int32_t random16);
int32_t tk1_v1_throw_attack_pc34(int32_t skill_level, int32_t random32);
int32_t tk1_v1_throw_step_energy_pc34(int32_t skill_level);

struct Tk1V1ThrowPlanInput {
    int32_t weight;
    int32_t strength;
    int32_t max_load;  // 0 or less: strength x 8 + 100
    int32_t stamina;
    int32_t max_stamina;
    int32_t wounded;
    int32_t is_weapon;
    int32_t weapon_info_present;
    int32_t weapon_class;
    int32_t weapon_strength_bonus;
    int32_t weapon_kinetic_energy;
    int32_t class_skill_bonus;
    int32_t throw_skill_level;
    int32_t random_strength;  // 0-15
    int32_t random_kinetic;   // 0-15
    int32_t random_attack;    // 0-31
    int32_t thing;
    int32_t thing_type;
    int32_t potion_type;   // read only for a potion
    int32_t potion_power;
    int32_t party_direction;
    int32_t side;  // bit 0
};

struct Tk1V1ThrowProjectilePlan {
    int32_t ok;
    int32_t stamina_cost;
    int32_t experience;
    int32_t strength;  // 0-100
    int32_t kinetic_energy;
    int32_t attack;
    int32_t step_energy;
    int32_t action_disable_ticks;
    int32_t sound;
    int32_t potion_subtype;  // 0, 128 or 135
    int32_t potion_power;
    int32_t launch_cell;
    int32_t movement_disable_ticks;
    int32_t direction;
};

// 1 and the plan; 0 (plan cleared) for a missing record or a negative
// weight, strength, stamina or maximum stamina.
int tk1_v1_throw_projectile_plan_f0328_pc34(const Tk1V1ThrowPlanInput *in, Tk1V1ThrowProjectilePlan *out);
// 1 and 128 for potion type 19, 1 and 135 for type 3; 0 and 0 otherwise.
int tk1_v1_thrown_potion_projectile_subtype_pc34(int32_t potion_type, int32_t *out_subtype);

// --- Shooting ---------------------------------------------------------------

// 1 and the step energy for a launcher of class 16-47; 0 otherwise.
int tk1_v1_shoot_step_energy_pc34(int32_t weapon_class, int32_t *out_step_energy);
int tk1_v1_shoot_ammunition_matches_pc34(int32_t launcher_class, int32_t ammunition_class);
int32_t tk1_v1_shoot_attack_pc34(int32_t base, int32_t shoot_skill_level);
int32_t tk1_v1_legacy_throw_attack_probe_pc34(int32_t base, int32_t throw_skill_level);
// The front cell of the party's square on the champion's side.
int32_t tk1_v1_projectile_launch_cell_pc34(int32_t champion_cell, int32_t direction);

// --- Projectile requests ----------------------------------------------------

struct Tk1V1ObjectLaunch {
    int32_t champion;  // 0-3
    int32_t champion_cell;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t party_direction;
    uint32_t tick;
    int32_t subtype;
    int32_t projectile_class;
    int32_t kinetic_energy;
    int32_t attack;
    int32_t attack_type;
    int32_t cell_override;       // negative for none
    int32_t direction_override;  // negative for none
    int32_t step_energy;
    int32_t strength;
    int32_t associated_thing;
    int32_t potion_power;
};

// 1 and the request; 0 (request cleared) for a missing record or a negative
// champion.
int tk1_v1_build_projectile_create_input_pc34(const Tk1V1ObjectLaunch *in,
                                              Tk1ProjectileRequest *out);

// The object builder's request checked against the thrown thing's stored
// record: the thing must have one, and a thrown potion's power must be the
// one its record holds. Offered as a receipt; it changes nothing.
struct Tk1V1SourceBoundProjectileRequest {
    int32_t ok;           // built and bound to its record
    int32_t built;        // the object builder gave a request
    int32_t thing_found;  // the associated thing has a stored record
    int32_t power_agrees; // not a potion, or its stored power is the launch's
    uint32_t record_hash;   // FNV-1a over the thing's stored bytes
    uint32_t request_hash;  // FNV-1a over the request's 19 little-endian words
    uint32_t bound_hash;    // the record hash continued over the request's bytes
    Tk1ProjectileRequest request;
};
int tk1_v1_build_projectile_create_input_source_bound_pc34(
    const Tk1V1ObjectLaunch *launch, const Tk1DungeonThings *things,
    Tk1V1SourceBoundProjectileRequest *out);

// A projectile's slot, its thing in the dungeon (index = slot, type 14) and
// its kind-3 move event cross-checked before it ends. Offered as a receipt;
// it changes nothing.
struct Tk1V1ProjectileTerminationReceipt {
    int32_t ok;             // both agree
    int32_t record_agrees;  // stored record and its mirror hold the slot's thing and energies
    int32_t event_agrees;   // a kind-3 event of this slot on the slot's square and cell
    uint16_t projectile_thing;  // slot | type 14 | cell << 14
    uint32_t record_hash;       // FNV-1a over the record's 8 stored bytes
    uint32_t event_hash;        // FNV-1a over the event's 11 little-endian words
};
int tk1_v1_projectile_termination_source_receipt_f0213_f0215_pc34(
    const Tk1DungeonThings *things, const Tk1Projectile *projectile,
    const Tk1TimelineEvent *event, Tk1V1ProjectileTerminationReceipt *out);

struct Tk1V1SpellLaunchResult {
    int32_t kind;    // 1 a projectile spell
    int32_t launch;  // nonzero when it leaves the caster
    int32_t code;    // signed 16 bits; code + 128 picks the special thing
    int32_t kinetic_energy;
    int32_t step_energy;
    int32_t party_direction;
};

struct Tk1V1SpellCaster {
    int32_t champion;
    int32_t champion_cell;
    int32_t map;
    int32_t x;
    int32_t y;
    uint32_t tick;
};

struct Tk1V1SpellLaunchPlan {
    int32_t launch;  // 0: nothing flies
    int32_t subtype;
    int32_t attack_type;
    int32_t requested_kinetic_energy;
    int32_t requested_step_energy;
    int32_t kinetic_energy;
    int32_t step_energy;
    int32_t attack;
    int32_t cell;
    int32_t direction;
};

// 1 and the plan (empty for a result that launches nothing); 0 for a
// missing record, a negative champion or a code naming no projectile.
int tk1_v1_spell_projectile_launch_plan_f0327_pc34(const Tk1V1SpellLaunchResult *result,
                                                   const Tk1V1SpellCaster *caster,
                                                   Tk1V1SpellLaunchPlan *out);
// 1 and the request; 0 when the plan fails or launches nothing.
int tk1_v1_build_spell_projectile_create_input_f0327_pc34(const Tk1V1SpellLaunchResult *result,
                                                          const Tk1V1SpellCaster *caster,
                                                          Tk1ProjectileRequest *out);

struct Tk1V1CreatureLaunch {
    int32_t owner;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t thing;  // 0xFF80-0xFF87 but 0xFF85
    int32_t cell;
    int32_t direction;
    int32_t kinetic_energy;
    int32_t attack;
    int32_t step_energy;
    uint32_t tick;
};

// 1 and the request; 0 for a missing record or a thing that is no missile.
int tk1_v1_build_creature_projectile_create_input_pc34(const Tk1V1CreatureLaunch *in,
                                                       Tk1ProjectileRequest *out);

// true and 128-135 for the special things 0xFF80-0xFF87 but 0xFF85; false
// and -1 otherwise.
bool tk1_v1_projectile_subtype_from_thing_pc34(int32_t thing, int32_t *out_subtype);
int32_t tk1_v1_projectile_attack_type_for_subtype_pc34(int32_t subtype);
