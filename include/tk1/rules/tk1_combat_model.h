// A self-contained model of title A's combat: its own champion, group and
// party records and its own random generator (the world generator's formula
// on a separate state), carrying the whole chain of champion and creature
// combat (luck, dexterity, hand strength, wound defence, damage to
// champions and creatures, pending damage, poison). The live fighting of
// the world core does not run through it; it stands as a whole beside the
// world's rules and shares their tables.
//
// Champions are named by their index 0-3 in the combat record where the
// record is passed; the per-champion helpers take the champion record.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_weapon_info.h"

struct Tk1CombatSlot {
    int32_t armour_strength;
    int32_t defence_bits;  // bits 0-2 sharp resistance
    int32_t shield;        // 1 for a shield
    int32_t weight;
};

struct Tk1CombatChampion {
    int32_t health;
    int32_t maximum_health;
    int32_t stamina;
    int32_t maximum_stamina;
    int32_t strength;
    int32_t dexterity;
    int32_t wisdom;
    int32_t vitality;
    int32_t anti_fire;
    int32_t anti_magic;
    int32_t luck;
    int32_t load;
    uint16_t wound_mask;  // bit k for wound slot k (0 ready hand ... 5 feet)
    int32_t defence_bonus[2];
    int32_t alive;
    Tk1CombatSlot slots[6];
    int32_t slot_present[6];
    const Tk1WeaponInfo *weapon;  // the striking weapon's row, or null
    int32_t weapon_weight;
    int32_t has_weapon;
    int32_t hand;                 // the striking hand, 0 or 1
    int32_t action_hand_object;   // 40 strikes non-material creatures
    int32_t flags;                // bit 0: can hit non-material creatures
    int32_t swing_level;
    int32_t throw_level;
    int32_t shoot_level;
    int32_t defence_against_type2;
    int32_t attack_reduction;     // lowers creature attacks on this champion
    int32_t poison_count;         // active poison records
};

struct Tk1CombatPoison {
    int32_t active;
    int32_t remaining;
    int32_t ticks;  // until the next dose
};

struct Tk1CombatCreature {
    int32_t health;
    int32_t cell;  // 255 in creature 0: the group stands centred
};

struct Tk1CombatGroup {
    int32_t attack;
    int32_t defence;  // 255: the group is absent
    int32_t poison_attack;
    int32_t dexterity;
    int32_t attack_type;
    int32_t size;  // 1: a creature takes half a square
    int32_t non_material;
    uint16_t wound_probabilities;  // four 4-bit thresholds: head, torso, legs, feet
    Tk1CombatCreature creatures[4];
    int32_t last_index;
};

struct Tk1Combat {
    Tk1CombatChampion champions[4];
    int32_t champion_count;
    int32_t party_defence_bonus;
    int32_t fire_shield;
    int32_t spell_shield;
    int32_t pending_damage[4];
    uint16_t pending_wounds[4];
    Tk1CombatPoison poison[4];
};

// The model's generator. Seeds 0 and 1 both start from 1.
void tk1_combat_seed_rng(uint32_t seed);
// ((state >> 8) & 0xFFFF) mod n after one step; 0 without a step for n <= 0.
int tk1_combat_random(int n);
// (a x b) >> shift with a 64-bit product and an arithmetic shift.
int32_t tk1_scaled_product(int32_t a, int shift, int32_t b);

void tk1_combat_init(Tk1Combat *combat);
// Cleared, with health, stamina and their maxima 100 and alive.
void tk1_combat_init_champion(Tk1CombatChampion *champion);
void tk1_combat_init_group(Tk1CombatGroup *group);

// The value scaled down while the stamina is below half its maximum.
int32_t tk1_stamina_adjusted(const Tk1CombatChampion *champion, int32_t value);
// (attack x (170 - statistic)) >> 7 below 155, else attack / 8.
int32_t tk1_stat_adjusted_attack(int32_t statistic, int32_t attack);
// 1 when lucky at percentage p; the luck moves by 2 after the second test.
int tk1_champion_is_lucky(Tk1CombatChampion *champion, int32_t percentage, int32_t maximum_luck);
// Three draws; 1 without a champion.
int32_t tk1_champion_dexterity(const Tk1CombatChampion *champion);
int32_t tk1_combat_get_maximum_load_pc34(int32_t strength);
// Hand strength with a weight in that hand (0 for none) and the weapon's
// row when it is a weapon; one draw. 0 without a champion.
int32_t tk1_champion_slot_strength_pc34(const Tk1CombatChampion *champion, int hand,
                                        int32_t weight, const Tk1WeaponInfo *weapon);
int32_t tk1_champion_strength(const Tk1CombatChampion *champion);
// Defence 0-100 of a wound slot 0-5.
int32_t tk1_wound_defense(const Tk1Combat *combat, int champion, int slot, int sharp);
// Adds the damage of an attack to the champion's pending damage and wounds;
// the damage, 0 when none.
int32_t tk1_champion_take_damage(Tk1Combat *combat, int champion, int32_t attack,
                                 uint16_t allowed_wounds, int attack_type);
// Pending damage and wounds onto the champions; the second form spares the
// dead.
void tk1_apply_pending_damage(Tk1Combat *combat);
void tk1_combat_apply_pending_damage_pc34(Tk1Combat *combat);
// 2 when the group died, 1 when the creature died, else 0.
int tk1_creature_take_damage(Tk1CombatGroup *group, int creature, int32_t damage);
// 2 when every creature died, 1 when some did, else 0.
int tk1_damage_all_creatures(Tk1CombatGroup *group, int32_t attack);
// The number of champions that took damage.
int tk1_damage_all_champions(Tk1Combat *combat, int32_t attack, uint16_t allowed_wounds,
                             int attack_type);
int32_t tk1_poison_adjusted_attack(int32_t resistance, int32_t attack);
// The damage a creature's blow dealt (0 for a miss).
int32_t tk1_creature_attack_champion(Tk1Combat *combat, Tk1CombatGroup *group, int creature,
                                     int champion);
// The first dose of a creature's poison; the damage added.
int32_t tk1_creature_poison_attack_pc34(Tk1Combat *combat, int champion, int32_t poison);
int32_t tk1_combat_start_poison_pc34(Tk1Combat *combat, int champion, int32_t poison);
// One tick of every poison record; the damage added.
int32_t tk1_combat_tick_poison(Tk1Combat *combat);
// The creature a champion in the attacker cell strikes, or -1. `side` is
// the group's facing, which decides the two cells of a half-square
// creature.
int tk1_get_melee_target(const Tk1CombatGroup *group, int attacker_cell, int direction, int side);
// The damage dealt to the creature, 0 when none.
int32_t tk1_melee_action_damage(Tk1Combat *combat, int champion, Tk1CombatGroup *group,
                                int creature);
int32_t tk1_combat_get_movement_ticks_pc34(int32_t load, int32_t maximum);
