// What follows when a title A projectile stops: the sound and log line of
// the impact, the explosion it asks for, what a creature or a champion
// suffers, whether a creature keeps a thrown weapon, where the carried
// object lands and how it joins a chain, how a moved projectile is relinked,
// and how an explosion's attack spreads over the party and over a group.
// Beside them the torch drain of the party's hands.
//
// Pure plans over records the caller fills; only the damage applications
// write into the group, snapshot or champion handed to them, and only the
// torch drain touches the dungeon.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_combat.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_timeline.h"

// Creature attribute bits the impact rules read.
inline constexpr int32_t kTk1ImpactAttrNonMaterial = 0x0040;
inline constexpr int32_t kTk1ImpactAttrDropsPossessions = 0x0200;
inline constexpr int32_t kTk1ImpactAttrKeepsSharpWeapons = 0x0400;
inline constexpr int32_t kTk1ImpactAttrImmune = 0x2000;

// "MISSILE" for 0, the magical projectiles by name, "PROJECTILE" otherwise.
const char *tk1_v1_projectile_subtype_name_pc34(int32_t subtype);

// The PC sound index of an impact, -1 for none.
int32_t tk1_v1_projectile_impact_source_sound_index_pc34(const Tk1Projectile *projectile,
                                                         const Tk1ProjectileStepOutcome *outcome);

// 1 and the explosion request when the outcome carries one; 0 (request
// cleared) otherwise.
int tk1_v1_projectile_explosion_create_input_pc34(const Tk1ProjectileStepOutcome *outcome,
                                                  uint32_t tick, Tk1ExplosionRequest *out);

struct Tk1V1ImpactLogPlan {
    int32_t has_line;
    int32_t code;  // 1 wall, 2 door, 3 fluxcage, 4 collision, 5 fades, 6 off the map; 0 none
};
// 1 for any outcome (kinds without a line give has_line 0); 0 only for a
// missing argument.
int tk1_v1_projectile_impact_log_plan_pc34(const Tk1ProjectileStepOutcome *outcome,
                                           Tk1V1ImpactLogPlan *out);

// 1 for weapon types 8, 27, 28, 31 and 32.
int tk1_v1_thrown_sharp_weapon_type_kept_by_creature_pc34(int32_t weapon_type);

struct Tk1V1GroupSlotMaterialization {
    int32_t valid;
    int32_t attach_to_group;  // the creature keeps the weapon
    uint16_t thing;
    uint16_t zero;
};
// `damage_outcome` is the group damage outcome (3 survived, 4, 5).
int tk1_v1_projectile_group_slot_materialization_plan_pc34(const Tk1Projectile *projectile,
                                                           int32_t damage_outcome,
                                                           int32_t creature_attributes,
                                                           int32_t weapon_type,
                                                           Tk1V1GroupSlotMaterialization *out);

// Where a thing joins a chain: as its first thing, or after `after`.
struct Tk1V1ChainAttachPlan {
    int32_t valid;
    int32_t as_first;
    int32_t chain_too_long;  // receipts only: nothing is attached
    int32_t walked;          // chain entries walked before the end marker
    uint16_t thing;          // the thing to attach, its next word to end the chain
    uint16_t after;          // 0xFFFE when it becomes the first thing
};
// The plans decide from the head alone (`after` is the head for a
// non-empty chain); the receipts walk `chain`, whose entries end at 0xFFFE
// within `chain_length`. 0 for a thing above 0xFFFD or of type 15.
int tk1_v1_projectile_group_slot_attach_plan_f0215_pc34(uint16_t thing, uint16_t possession_head,
                                                        const uint16_t *chain, int32_t chain_length,
                                                        Tk1V1ChainAttachPlan *out);
int tk1_v1_projectile_group_slot_attach_receipt_f0215_pc34(uint16_t thing, uint16_t possession_head,
                                                           const uint16_t *chain,
                                                           int32_t chain_length,
                                                           Tk1V1ChainAttachPlan *out);
int tk1_v1_projectile_square_attach_plan_f0215_pc34(uint16_t thing, uint16_t first_thing,
                                                    const uint16_t *chain, int32_t chain_length,
                                                    Tk1V1ChainAttachPlan *out);
int tk1_v1_projectile_square_attach_receipt_f0215_pc34(uint16_t thing, uint16_t first_thing,
                                                       const uint16_t *chain, int32_t chain_length,
                                                       Tk1V1ChainAttachPlan *out);

// What becomes of the carried thing.
enum : int32_t {
    kTk1CarriedNone = 0,      // no object thing
    kTk1CarriedConsumed = 1,  // a flask broken by its own explosion
    kTk1CarriedDropped = 2,
    kTk1CarriedKept = 3,  // stays where it is (attached, an explosion, or its own power)
};
int32_t tk1_v1_projectile_associated_thing_disposition_pc34(const Tk1Projectile *projectile,
                                                            const Tk1ProjectileStepOutcome *outcome,
                                                            int32_t keep, int32_t potion_count);

struct Tk1V1MaterializationPlan {
    int32_t valid;
    int32_t disposition;  // kTk1Carried*
    int32_t flask_breaks;
    int32_t drop;
    uint16_t thing;  // with the landing cell in bits 14-15 when dropped
    uint16_t zero;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t cell;  // 0-3
};
// 0 for a missing argument.
int tk1_v1_projectile_materialization_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1ProjectileStepOutcome *outcome,
                                                int32_t keep, int32_t potion_count,
                                                Tk1V1MaterializationPlan *out);

struct Tk1V1MaterializationReceipt {
    Tk1V1MaterializationPlan plan;
    uint16_t projectile_thing;  // slot | 0x3800 | cell << 14
    uint16_t zero;
    int32_t projectile_map;
    int32_t projectile_x;
    int32_t projectile_y;
    Tk1V1ChainAttachPlan attach;  // valid only for a dropped thing
};
// The plan, then the square attach receipt for a dropped thing. 0 when the
// plan fails or the projectile's slot is not 0-1023.
int tk1_v1_projectile_materialization_receipt_f0215_pc34(
    const Tk1Projectile *projectile, const Tk1ProjectileStepOutcome *outcome, int32_t keep,
    int32_t potion_count, uint16_t first_thing, const uint16_t *chain, int32_t chain_length,
    Tk1V1MaterializationReceipt *out);

// Where the move event puts the projectile.
struct Tk1V1ProjectileMoveEvent {
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t cell;
    int32_t direction;
    int32_t kinetic_energy;
    int32_t attack;
};
struct Tk1V1FlightRelink {
    int32_t valid;
    int32_t relink;  // the square or the cell changed
    int32_t old_map, old_x, old_y, old_cell;
    int32_t new_map, new_x, new_y, new_cell;
    uint16_t old_thing;
    uint16_t new_thing;
};
// `plan` is the step outcome of a flight without impact.
int tk1_v1_projectile_flight_relink_receipt_f0219_pc34(const Tk1Projectile *projectile,
                                                       const Tk1V1ProjectileMoveEvent *event,
                                                       const Tk1ProjectileStepOutcome *plan,
                                                       Tk1V1FlightRelink *out);

// The creature standing in the cell (half-square creatures cover two cells),
// -1 for none.
int32_t tk1_v1_group_creature_index_for_cell_pc34(const Tk1ThingGroup *group, int32_t cell);

// 1, the creature and its new health when a fireball of a group-hit outcome
// feeds the black flame (creature type 11).
int tk1_v1_black_flame_fireball_heal_pc34(const Tk1Projectile *projectile,
                                          const Tk1ProjectileStepOutcome *outcome,
                                          const Tk1ThingGroup *group, int32_t *out_creature,
                                          int32_t *out_health);

enum : int32_t { kTk1ImpactNoEffect = 0, kTk1ImpactHeal = 1, kTk1ImpactDamage = 2 };

// The precheck's plan with the group's values after it. Outcome 0 the
// creature survived (or nothing happened), 1 it died, 2 the group died.
struct Tk1V1CreatureDamagePlan {
    int32_t ok;
    int32_t effect;  // kTk1Impact*
    int32_t damage;  // dealt, or the health gained
    int32_t outcome;
    int32_t creature;
    int32_t attack;
    int32_t last_index;
    int32_t cells;
    uint16_t health[4];
};
// 0 for a creature above 3 or the last index, or a negative impact attack.
int tk1_v1_projectile_creature_precheck_damage_plan_pc34(const Tk1Projectile *projectile,
                                                         const Tk1ThingGroup *group,
                                                         int32_t creature, int32_t defence,
                                                         int32_t attributes,
                                                         Tk1V1CreatureDamagePlan *out);

struct Tk1V1ImpactAftermath {
    int32_t reaction;
    int32_t cleanup_and_fear;
    int32_t drop_possessions;
    int32_t death_smoke;
    int32_t attach_weapon;
};
// `weapon_type` above 32 names no weapon.
int tk1_v1_projectile_creature_precheck_aftermath_pc34(const Tk1V1CreatureDamagePlan *plan,
                                                       const Tk1Projectile *projectile,
                                                       int32_t attributes, int32_t weapon_type,
                                                       Tk1V1ImpactAftermath *out);

struct Tk1V1CreatureActionPlan {
    int32_t valid;
    int32_t hits;       // damage to apply
    int32_t deflected;  // no effect on a non-material or immune creature
    int32_t feeds;      // a fireball healing the black flame
    int32_t creature;
    int32_t new_health;  // when feeding
    int32_t attack;
    int32_t creature_type;
    int32_t creature_cell;
};
// 0 unless the action is of kind 4 with damage above 0 and a cell 0-3 with
// a creature in it.
int tk1_v1_projectile_creature_action_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1DamageAction *action,
                                                const Tk1ThingGroup *group, int32_t attributes,
                                                Tk1V1CreatureActionPlan *out);
// Feeds or damages the planned creature; `out_outcome` 3, 4 or 5 after
// damage, 0 for no effect.
int tk1_v1_projectile_creature_action_apply_pc34(const Tk1V1CreatureActionPlan *plan,
                                                 Tk1ThingGroup *group, int32_t *out_outcome);
int tk1_v1_projectile_creature_action_aftermath_pc34(const Tk1V1CreatureActionPlan *plan,
                                                     const Tk1Projectile *projectile,
                                                     int32_t attributes, int32_t behaviour,
                                                     int32_t damage_outcome, int32_t weapon_type,
                                                     Tk1V1ImpactAftermath *out);
// The same two rules under the names of the impact routines they follow;
// nothing calls them.
int tk1_v1_projectile_creature_impact_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1DamageAction *action,
                                                const Tk1ThingGroup *group, int32_t attributes,
                                                Tk1V1CreatureActionPlan *out);
int tk1_v1_projectile_creature_impact_aftermath_pc34(const Tk1V1CreatureActionPlan *plan,
                                                     const Tk1Projectile *projectile,
                                                     int32_t attributes, int32_t behaviour,
                                                     int32_t damage_outcome, int32_t weapon_type,
                                                     Tk1V1ImpactAftermath *out);

struct Tk1V1ChampionActionPlan {
    int32_t valid;
    int32_t hits;
    int32_t champion_cell;  // the world core turns it into the champion
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t cell;
    int32_t attack_type;
    int32_t damage;
    int32_t mask;
    int32_t apply;
    int32_t done;
};
// 0 (plan cleared) for an action not of kind 3 or a negative damage.
int tk1_v1_projectile_champion_action_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1DamageAction *action, int32_t apply,
                                                Tk1V1ChampionActionPlan *out);
int tk1_v1_projectile_champion_impact_plan_pc34(const Tk1Projectile *projectile,
                                                const Tk1ProjectileStepOutcome *outcome,
                                                int32_t apply, Tk1V1ChampionActionPlan *out);

struct Tk1V1ChampionDamageResult {
    int32_t applied;
    int32_t damage;
    int32_t wounds;
    int32_t died;
    int32_t draws;
};
// Scales, wounds and applies the damage to the snapshot, and to the
// champion record when one is given (health and wounds). Without the apply
// flag the plan is only marked done.
int tk1_v1_projectile_champion_damage_apply_pc34(Tk1V1ChampionActionPlan *plan,
                                                 Tk1DefenderSnapshot *snapshot, uint32_t *rng,
                                                 Tk1Champion *champion,
                                                 Tk1V1ChampionDamageResult *out);

struct Tk1V1ChampionPoisonResult {
    int32_t poisoned;
    int32_t poison_damage;
    int32_t died;
    // `event` (the lifecycle's poison status event: amount in w7, champion in
    // w10) is to be scheduled and the poison event count raised
    int32_t schedule;
    Tk1TimelineEvent event;
};
// The first half: whether poison follows the hit, with nothing changed.
int tk1_v1_projectile_champion_poison_plan_pc34(const Tk1V1ChampionActionPlan *plan,
                                                const Tk1Projectile *projectile, int32_t damage,
                                                int32_t coin, const Tk1Champion *champion);
// `coin` is random(2), drawn by the caller; (map, x, y) the party's square.
int tk1_v1_projectile_champion_poison_apply_pc34(const Tk1V1ChampionActionPlan *plan,
                                                 const Tk1Projectile *projectile, int32_t damage,
                                                 int32_t coin, uint32_t tick, int32_t map,
                                                 int32_t x, int32_t y, int32_t champion_index,
                                                 Tk1Champion *champion,
                                                 Tk1V1ChampionPoisonResult *out);
// The count after a scheduled poison event; it stops at 255.
int32_t tk1_v1_projectile_champion_poison_event_count_after_pc34(
    const Tk1V1ChampionPoisonResult *result, int32_t count);
int tk1_v1_projectile_champion_party_death_check_pc34(int32_t died, int32_t health);

struct Tk1V1ExplosionFanout {
    int32_t valid;
    int32_t base;
    int32_t range;
    int32_t mask;
    int32_t attack_type;
};
// 0 for an attack of 0 or less.
int tk1_v1_explosion_party_damage_fanout_plan_pc34(int32_t attack, int32_t mask,
                                                   int32_t attack_type, Tk1V1ExplosionFanout *out);

struct Tk1V1ExplosionChampionPlan {
    int32_t applies;
    int32_t champion;
    int32_t damage;  // max(1, base + random value)
    int32_t mask;
    int32_t attack_type;
};
// `random_value` is random(range), drawn by the caller.
int tk1_v1_explosion_party_champion_damage_plan_pc34(const Tk1V1ExplosionFanout *fanout,
                                                     int32_t champion, int32_t present,
                                                     int32_t health, int32_t random_value,
                                                     Tk1V1ExplosionChampionPlan *out);
int tk1_v1_explosion_party_champion_apply_pc34(const Tk1V1ExplosionChampionPlan *plan,
                                               Tk1DefenderSnapshot *snapshot, uint32_t *rng,
                                               Tk1Champion *champion,
                                               Tk1V1ChampionDamageResult *out);

struct Tk1V1ExplosionGroupResult {
    int32_t applied;
    int32_t hit;           // creatures struck
    int32_t last_outcome;  // 3, 4, 5; 0 when none was struck
    int32_t last_index;
    int32_t cells;
    uint16_t health[4];
};
int tk1_v1_explosion_group_apply_pc34(const Tk1DamageAction *action, Tk1ThingGroup *group,
                                      Tk1V1ExplosionGroupResult *out);

struct Tk1V1TorchDrainReceipt {
    int32_t drained;
    uint32_t hash;  // FNV-1a over the drained torches' stored bytes after the drain
};
// `hands` holds two things per champion; a count above 4 does nothing, and
// so does a torch met twice. 1 unless an argument is missing.
int tk1_v1_torch_drain_f0338_pc34(Tk1DungeonThings *things, const uint16_t *hands,
                                  int32_t champion_count, Tk1V1TorchDrainReceipt *out);
