// Title C's champion blow against a creature (hit test and damage), the
// party's power level, the direction rule creatures turn by and the armour
// reduction of a champion's wound. The creature's response to the blow
// needs the creature slots and is not here.
#pragma once
#include <cstdint>

struct Tk2ChampionMeleeInput {
    int32_t champion;
    int16_t hit_points;      // must be above 0
    int16_t dexterity_roll;  // with the caller's three random terms
    int16_t skill_level;     // 0 below 64, else 1 + halvings below 128
    int32_t creature;        // record link; negative refuses
    int16_t creature_defence, creature_armour, creature_resistance;  // AI bytes 8, 2, 24
    int16_t attack_factor;
    int16_t defence_bonus, armour_bonus, special_threshold;  // low 5 bits of the first two used
    // Passed to the attack-strength rule.
    int32_t statistic, max_load, weight, bonus, action_type;
    int32_t strength_values[4];
    uint32_t packed_strength;
    int16_t wound_factor;  // AI byte 23 bits 0-3
    int16_t party_level_bonus;
    int16_t party_power;
};

struct Tk2ChampionMeleeResult {
    int32_t valid, refused, hit, no_damage;
    uint16_t damage;  // at most 0x7FFF
    int32_t special_blow;
    int32_t wound;
    int32_t strength;
};
// 1 when evaluated (a miss included); 0 with `refused` for a champion
// without hit points or a negative creature link, or without arguments.
int tk2_v1_calc_player_attack_damage_receipt(const Tk2ChampionMeleeInput *in,
                                             Tk2ChampionMeleeResult *out);

// Four 16-bit values per champion; those of the present champions are summed.
struct Tk2PartyPowerInput {
    int32_t champion_count;  // 0-4
    uint8_t present[4];
    uint16_t values[4][4];
};
// 1 + the halvings that bring the sum below 512; 1 without a party.
int tk2_v1_compute_party_power_level(const Tk2PartyPowerInput *party);

// From square 1 towards square 2: 0 north, 1 east, 2 south, 3 west. A tie on
// a diagonal draws once on the seed (none: the vertical wins).
int tk2_v1_caii_calc_vector_dir(int x1, int y1, int x2, int y2, uint32_t *seed);

struct Tk2WoundInput {
    int32_t champion;  // 0-3
    int32_t damage;
    int32_t hit_points;
    int32_t wound_type;   // 5 passes through armour
    uint8_t wound_flags;  // bits 0-5 select the armour values
    int16_t armour[6];
};
struct Tk2WoundResult {
    int32_t absorbed, remaining, wounded, hit_points_left, dead;
};
// 1 when a wound was evaluated; 0 (cleared) for a champion above 3, no
// damage or no hit points.
int tk2_v1_wound_player_receipt(const Tk2WoundInput *in, Tk2WoundResult *out);
