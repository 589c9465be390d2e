/*
 * Integer arithmetic for single combat steps: a champion's melee blow, the party's power level,
 * the direction between two squares and the wounding of a champion. The functions stand alone and
 * keep no state; chance comes in as a roll in the input or through the caller's seed. The two that
 * fill a result clear it before looking at the input, so a refused call leaves no stale values.
 */
#include "tk2/rules/tk2_v1_combat.h"

#include <cstdlib>
#include <cstring>

#include "tk2/rules/tk2_v1_random.h"
#include "tk2/rules/tk2_v1_wmproject.h"

int tk2_v1_calc_player_attack_damage_receipt(const Tk2ChampionMeleeInput *in,
                                             Tk2ChampionMeleeResult *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!in || in->hit_points <= 0 || in->creature < 0) {
        out->refused = 1;
        return 0;
    }
    out->valid = 1;
    // With defence 40, bonus 6 and levels summing to 3, this is (40 + 6 + 6 - 16) / 2 = 18: a roll
    // of 18 misses, 19 hits.
    const int32_t guard = (in->creature_defence + (in->defence_bonus & 31) +
                           2 * (in->party_level_bonus + in->party_power) - 16) /
                          2;
    if (guard >= in->dexterity_roll) return 1;
    out->hit = 1;
    int32_t s = 0;
    tk2_v1_wmproject_compute_player_attack_or_throw_strength(
        in->statistic, in->max_load, in->weight, in->bonus, in->action_type, in->strength_values,
        in->packed_strength, &s, nullptr);
    out->strength = s;
    int32_t damage = s * in->attack_factor / 32 - in->creature_armour - (in->armour_bonus & 31);
    if (damage > 0x7FFF) damage = 0x7FFF;
    // Tested before the skill level is added, so skill cannot turn a fully stopped blow into
    // damage.
    if (damage <= 0) {
        out->no_damage = 1;
        return 1;
    }
    damage += in->skill_level > 0 ? in->skill_level : 0;
    // Resistance 10 needs a threshold below 5; from 15 upwards there is no special blow.
    if (in->creature_resistance <= 14 && in->special_threshold < 15 - in->creature_resistance)
        out->special_blow = 1;
    if (damage > 0x7FFF) damage = 0x7FFF;
    out->damage = (uint16_t)damage;
    out->wound = damage * in->wound_factor / 16 + 3;
    return 1;
}

int tk2_v1_compute_party_power_level(const Tk2PartyPowerInput *party) {
    if (!party) return 1;
    uint32_t sum = 0;
    const int count =
        party->champion_count < 0 ? 0 : (party->champion_count > 4 ? 4 : party->champion_count);
    for (int c = 0; c < count; ++c)
        if (party->present[c])
            for (int i = 0; i < 4; ++i) sum += party->values[c][i];
    int level = 1;
    // A sum of 2048 is halved three times to 256, giving level 4.
    while (sum >= 512) {
        sum >>= 1;
        ++level;
    }
    return level;
}

int tk2_v1_caii_calc_vector_dir(int x1, int y1, int x2, int y2, uint32_t *seed) {
    const int dx = x1 - x2, dy = y1 - y2;
    int ax = std::abs(dx), ay = std::abs(dy);
    // Only a tie draws from the seed, so other calls leave the random sequence where it was.
    if (ax == ay) {
        if (tk2_v1_rand(seed) & 0x100)
            ++ax;
        else
            ++ay;
    }
    if (ax < ay) return dy <= 0 ? 2 : 0;
    return dx <= 0 ? 1 : 3;
}

int tk2_v1_wound_player_receipt(const Tk2WoundInput *in, Tk2WoundResult *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!in || in->champion < 0 || in->champion > 3 || in->damage <= 0 || in->hit_points <= 0)
        return 0;
    int32_t remaining = in->damage;
    if (in->wound_type != 5) {
        // Types 1 to 3 meet half armour: damage 20 against flagged pieces of 10 and 16 loses 5 and
        // 8, leaving 7.
        const int shift = in->wound_type >= 1 && in->wound_type <= 3 ? 1 : 0;
        for (int i = 0; i < 6 && remaining > 0; ++i) {
            if (!(in->wound_flags & (1u << i)) || in->armour[i] <= 0) continue;
            const int32_t a = in->armour[i] >> shift;
            const int32_t take = a < remaining ? a : remaining;
            remaining -= take;
            out->absorbed += take;
        }
    }
    out->remaining = remaining;
    out->wounded = remaining > 0 ? 1 : 0;
    out->hit_points_left = in->hit_points - remaining;
    if (out->hit_points_left <= 0) {
        out->hit_points_left = 0;
        out->dead = 1;
    }
    return 1;
}
