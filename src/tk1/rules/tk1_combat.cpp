/*
 * Resolves blows between champions and creatures, scales damage by statistics, shields and armour,
 * and applies the outcome to a champion or a creature group. The resolvers work on snapshots and a
 * generator state supplied by the caller; they fill a result record, which the apply functions and
 * the event builder then read. Each draw moves the shared generator, so the order and number of
 * draws are part of the behaviour and must survive any change. Arithmetic runs mostly in 64 bits
 * and is clamped when stored. The last functions save and load the records as little-endian words.
 */
#include "tk1/rules/tk1_combat.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_random.h"

// One factor per body part: vitality is multiplied by it and divided by 256, and half the factor
// is added against sharp attacks.
const int32_t kTk1CombatWoundDefenceFactor[6] = {5, 5, 4, 6, 3, 1};
// The position is that of the chosen four-bit field in a creature's wound probabilities; the value
// is the wound bit it sets.
const uint16_t kTk1CombatWoundMask[4] = {0x0002, 0x0010, 0x0004, 0x0020};

namespace {

// Indexed by creature type, 0 to 26. The types with 15 are exactly those the poison function
// treats as immune.
constexpr int32_t kPoisonResistance[27] = {8,  14, 2,  11, 10, 5, 7, 6,  15, 15, 15, 15, 15, 6,
                                           3,  11, 3,  0,  15, 15, 14, 8, 10, 15, 6, 15, 15};

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int range_of(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX)); }

// Draws from the world generator and counts the steps taken.
struct Draws {
    uint32_t *rng;
    int32_t count = 0;

    int random(int64_t n) {
        // An empty range or a missing generator gives 0 without a step, and it is not counted
        // either.
        if (n <= 0 || !rng) return 0;
        ++count;
        return F0732_COMBAT_RngRandom_Compat(rng, range_of(n));
    }
    // The 16-bit value of one step.
    uint16_t raw() {
        if (!rng) return 0;
        ++count;
        // Takes bits 8 to 23 of the generator's value.
        return static_cast<uint16_t>((F0731_COMBAT_RngNextRaw_Compat(rng) >> 8) & 0xFFFFu);
    }
};

// Works in 128ths: statistic 42 leaves the attack unchanged, and 0 raises 100 to 132. At 154 the
// factor is 16/128, an eighth, so the floor for higher statistics joins without a jump.
int64_t statistic_scaled(int64_t statistic, int64_t attack) {
    if (statistic > 154) return attack >> 3;
    return ((170 - statistic) * attack) >> 7;
}

// The alternative shield replaces the ordinary one; the two are not added.
int32_t shield_of(const Tk1DefenderSnapshot &s) {
    return s.alternative_shield ? s.alternative_shield_defence : s.shield_defence;
}

bool wounded(const Tk1DefenderSnapshot &s, int part) { return (s.wound_mask >> part) & 1; }

// Resting halves the sum before the general halving and the cap: 60 gives 30, or 15 at rest, and
// 250 gives 100, or 62 at rest.
int32_t final_defence(int64_t d, const Tk1DefenderSnapshot &s) {
    if (s.resting) d /= 2;
    d = d < 200 ? d / 2 : 100;
    return d < 0 ? 0 : static_cast<int32_t>(d);
}

// The form without draws. Armour 20, shield 10, vitality 128 and factor 5 give 20 + 10 + 2 = 32; a
// sharp attack makes it 34, which final_defence turns into 17. With that part wounded, 26 becomes
// 13.
int32_t part_defence(const Tk1DefenderSnapshot &s, int part, bool sharp) {
    const int32_t factor = kTk1CombatWoundDefenceFactor[part];
    int64_t d = int64_t{s.armour[part]} + shield_of(s) + ((int64_t{s.vitality} * factor) >> 8);
    if (sharp) d += factor / 2;
    if (wounded(s, part)) d -= 8;
    return final_defence(d, s);
}

int32_t part_defence_rng(const Tk1DefenderSnapshot &s, int part, bool sharp, Draws &draws) {
    // The vitality draw comes first, with a range of 6 for vitality 40. The second draw below is
    // taken only for a wounded part, so wounds change how far the generator moves.
    int64_t d = draws.random((int64_t{std::max(s.vitality, 0)} >> 3) + 1);
    if (sharp) d /= 2;
    d += int64_t{s.armour[part]} + shield_of(s);
    if (wounded(s, part)) d -= draws.random(4) + 8;
    return final_defence(d, s);
}

int32_t armour_scaled(const Tk1DefenderSnapshot &s, int type, int32_t damage, uint32_t mask,
                      Draws *draws) {
    // Types 0, 5 and 6 pass by the armour untouched and take no draw.
    if (damage <= 0 || type == 0 || type == 5 || type == 6) return damage;
    const bool sharp = type == 4;
    int64_t total = 0;
    int parts = 0;
    for (int part = 0; part < 6; ++part) {
        // Only the six lowest mask bits name parts; a mask with none of them set ends in the case
        // without a part.
        if (!((mask >> part) & 1)) continue;
        total += draws ? part_defence_rng(s, part, sharp, *draws) : part_defence(s, part, sharp);
        ++parts;
    }
    // Without a part the original multiplied in unsigned 32-bit arithmetic;
    // a damage past 33 million wraps, as it did there.
    if (!parts) return static_cast<int32_t>((130u * static_cast<uint32_t>(damage)) >> 6);
    int64_t v = total / parts;
    if (type == 2) v /= 2;
    // The average defence lowers a factor of 130/64: at 30, a damage of 50 becomes 100 * 50 / 64 =
    // 78, and at 0 it becomes 101. As a part's defence stops at 100, at least 30/64 gets through.
    const int64_t scaled = ((130 - std::min<int64_t>(v, 130)) * damage) >> 6;
    return clamp32(std::max<int64_t>(scaled, 0));
}

// Statistics and shields before the armour: 6 by wisdom alone; 1 and 5 by
// anti-fire and anti-magic, less the shield.
int64_t statistic_and_shield(const Tk1DefenderSnapshot &s, int type, int64_t damage, bool *stop) {
    *stop = false;
    if (type == 6) {
        *stop = true;
        return statistic_scaled(s.atari_rules ? 0 : s.wisdom, damage);
    }
    if (type == 1 || type == 5) {
        const int32_t stat = s.atari_rules ? 0 : (type == 1 ? s.anti_fire : s.anti_magic);
        // With a statistic of 42, a damage of 100 stays 100, and a shield of 10 then leaves 90.
        // Under the Atari rules the statistic counts as 0, so the damage grows to 132 first.
        damage = statistic_scaled(stat, damage);
        if (damage > 0 && s.shield_defence > 0) damage = std::max<int64_t>(damage - s.shield_defence, 0);
    }
    return damage;
}

// Resolvers start from a cleared record, so an early return leaves hit, damage and outcome at 0.
void clear_result(Tk1CombatResult *result, int32_t event_kind) {
    *result = Tk1CombatResult{};
    result->word10 = -1;
    result->event_kind = event_kind;
}

// The spread of a blow's damage, four draws in this order: random(h),
// random(4), random(y), random(4).
int64_t spread(int64_t damage, Draws &draws) {
    // Each draw has its own statement because C++ does not fix the order of operands in a sum. For
    // damage 20, draws of 4, 2, 8 and 1 give y = 16 and 1 + (8 + 16) / 4 + 1 = 8.
    const int64_t h = damage / 2;
    const int64_t a = draws.random(h);
    const int64_t b = draws.random(4);
    const int64_t y = h + a + b;
    const int64_t c = draws.random(y);
    const int64_t e = draws.random(4);
    return e + (c + y) / 4 + 1;
}

void put_words(uint8_t *out, const int32_t *words, int count) {
    for (int i = 0; i < count; ++i) {
        gk_put_le32(out + 4 * i, static_cast<uint32_t>(words[i]));
    }
}

void get_words(const uint8_t *in, int32_t *words, int count) {
    for (int i = 0; i < count; ++i)
        words[i] = static_cast<int32_t>(gk_le32(in + 4 * i));
}

// Copies the record as plain memory, which needs a trivially copyable type made of 4-byte fields.
template <typename T>
void to_words(const T &record, int32_t *words) {
    std::memcpy(words, &record, sizeof record);
}

template <typename T>
void from_words(T *record, const int32_t *words) {
    std::memcpy(record, words, sizeof *record);
}

// Copies the listed word ranges of a record to or from its saved form.
struct Range {
    // Word indices, both ends included.
    int first, last;
};

// The needed size comes from the caller and is not worked out from the ranges, so a change to a
// form must change its size constant too.
template <typename T, size_t N>
int write_form(const T *record, uint8_t *buffer, size_t size, size_t need, const Range (&ranges)[N]) {
    if (!record || !buffer || size < need) return 0;
    int32_t words[sizeof(T) / 4];
    to_words(*record, words);
    size_t at = 0;
    for (const Range &r : ranges) {
        const int n = r.last - r.first + 1;
        put_words(buffer + at, words + r.first, n);
        at += 4 * static_cast<size_t>(n);
    }
    return 1;
}

template <typename T, size_t N>
int read_form(T *record, const uint8_t *buffer, size_t size, size_t need, const Range (&ranges)[N]) {
    if (!record || !buffer || size < need) return 0;
    int32_t words[sizeof(T) / 4];
    // Loads the record's present words first, so those outside the ranges keep their values when
    // the record is written back.
    to_words(*record, words);
    size_t at = 0;
    for (const Range &r : ranges) {
        const int n = r.last - r.first + 1;
        get_words(buffer + at, words + r.first, n);
        at += 4 * static_cast<size_t>(n);
    }
    from_words(record, words);
    return 1;
}

// These are positions inside the structs, so moving or inserting a field changes what is saved.
// The result form skips word 6, the champion form words 9 to 12, and the creature form word 11.
constexpr Range kActionForm[] = {{0, 11}};
constexpr Range kResultForm[] = {{0, 5}, {7, 14}};
constexpr Range kChampionForm[] = {{0, 8}, {13, 22}};
constexpr Range kCreatureForm[] = {{0, 10}, {12, 13}};
constexpr Range kWeaponForm[] = {{0, 7}};

}  // namespace

int F0734_COMBAT_GetStatisticAdjustedAttack_Compat(int32_t statistic, int32_t ignored,
                                                   int32_t attack, int32_t *out) {
    (void)ignored;
    if (!out) return 0;
    *out = clamp32(statistic_scaled(statistic, attack));
    return 1;
}

int F0734_COMBAT_GetStatisticAdjustedAttackForSource_Compat(int32_t statistic, int32_t ignored,
                                                            int32_t attack, int ignore,
                                                            int32_t *out) {
    // Ignoring the statistic means using 0, which raises the attack to 170/128 and does not leave
    // it unchanged.
    return F0734_COMBAT_GetStatisticAdjustedAttack_Compat(ignore ? 0 : statistic, ignored, attack, out);
}

int F0733_COMBAT_GetChampionWoundDefense_Compat(const Tk1DefenderSnapshot *snapshot, int part,
                                                int sharp, int32_t *out) {
    // Cleared before the checks, so a refused call leaves 0 and no old value.
    if (out) *out = 0;
    if (!snapshot || !out || part < 0 || part > 5) return 0;
    *out = part_defence(*snapshot, part, sharp != 0);
    return 1;
}

int F0733b_COMBAT_GetChampionWoundDefenseRng_Compat(const Tk1DefenderSnapshot *snapshot, int part,
                                                    int sharp, uint32_t *rng, int32_t *out,
                                                    int32_t *draws) {
    if (out) *out = 0;
    if (draws) *draws = 0;
    if (!snapshot || !out || part < 0 || part > 5) return 0;
    Draws d{rng};
    *out = part_defence_rng(*snapshot, part, sharp != 0, d);
    if (draws) *draws = d.count;
    return 1;
}

int32_t tk1_combat_armour_scaled_damage(const Tk1DefenderSnapshot *snapshot, int attack_type,
                                        int32_t damage, uint32_t mask) {
    // Without a defender there is nothing to scale by, and the damage comes back unchanged.
    if (!snapshot) return damage;
    return armour_scaled(*snapshot, attack_type, damage, mask, nullptr);
}

int32_t tk1_combat_armour_scaled_damage_rng(const Tk1DefenderSnapshot *snapshot, int attack_type,
                                            int32_t damage, uint32_t mask, uint32_t *rng,
                                            int32_t *draws) {
    if (draws) *draws = 0;
    if (!snapshot) return damage;
    Draws d{rng};
    const int32_t scaled = armour_scaled(*snapshot, attack_type, damage, mask, &d);
    if (draws) *draws = d.count;
    return scaled;
}

int F0739_COMBAT_ScaleChampionDamageF0321_Compat(int attack_type, int32_t damage, uint32_t mask,
                                                 const Tk1DefenderSnapshot *snapshot, int32_t *out) {
    if (out) *out = 0;
    if (!snapshot || !out) return 0;
    // No damage is a valid case: the call succeeds with 0.
    if (damage <= 0) return 1;
    bool stop;
    int64_t d = statistic_and_shield(*snapshot, attack_type, damage, &stop);
    // The statistic and shield come first and the armour works on what they leave; the null
    // pointer selects the defence without draws.
    if (!stop) d = armour_scaled(*snapshot, attack_type, clamp32(d), mask, nullptr);
    *out = clamp32(std::max<int64_t>(d, 0));
    return 1;
}

int F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(int attack_type, int32_t damage, uint32_t mask,
                                                     const Tk1DefenderSnapshot *snapshot,
                                                     uint32_t *rng, int32_t *out, int32_t *draws) {
    if (out) *out = 0;
    if (draws) *draws = 0;
    if (!snapshot || !out) return 0;
    if (damage <= 0) return 1;
    bool stop;
    int64_t d = statistic_and_shield(*snapshot, attack_type, damage, &stop);
    // The statistic step takes no draws, so counting starts with the armour.
    Draws counted{rng};
    if (!stop) d = armour_scaled(*snapshot, attack_type, clamp32(d), mask, &counted);
    *out = clamp32(std::max<int64_t>(d, 0));
    if (draws) *draws = counted.count;
    return 1;
}

int F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(int32_t damage, uint32_t mask,
                                                      const Tk1DefenderSnapshot *snapshot,
                                                      uint32_t *rng, int32_t *wounds,
                                                      int32_t *draws) {
    if (wounds) *wounds = 0;
    if (draws) *draws = 0;
    if (!snapshot || !wounds) return 0;
    if (damage <= 0 || mask == 0) return 1;
    Draws d{rng};
    // Gives a base from 10 to 137, which vitality then scales.
    const int64_t f = (d.raw() & 127) + 10;
    int64_t g = statistic_scaled(snapshot->atari_rules ? 0 : snapshot->vitality, f);
    uint32_t w = 0;
    // The limit doubles each round, so a heavy blow gets more tries. A limit of 50 against damage
    // 300 runs at 50, 100 and 200 and stops at 400, with three tries.
    while (g < damage && g != 0) {
        g *= 2;
        // A bit outside the mask, or one drawn before, uses up the try and adds no wound.
        w |= mask & (1u << (d.raw() & 7));
    }
    *wounds = static_cast<int32_t>(w);
    if (draws) *draws = d.count;
    return 1;
}

int combat_champion_is_lucky(Tk1DefenderSnapshot *champion, uint32_t *rng, int32_t threshold,
                             int32_t *draws) {
    if (draws) *draws = 0;
    if (!champion) return 0;
    // Every draw is counted, with or without a generator (a missing one
    // draws 0 without a step).
    int32_t count = 1;
    auto draw = [&](int n) { return rng ? F0732_COMBAT_RngRandom_Compat(rng, n) : 0; };
    int lucky = 0;
    // The first draw must be 1 before the second is taken; success here leaves the champion's luck
    // as it was.
    if (draw(2) == 1) {
        ++count;
        if (draw(100) > threshold) lucky = 1;
    }
    if (!lucky) {
        int64_t luck = champion->luck;
        if (luck > 0) {
            int v = 0;
            // Only the low eight bits of luck set the range. Luck 40 draws from a range of 80; at
            // threshold 60, a 70 succeeds and lowers luck to 38, while a 30 fails and raises it to
            // 42.
            const int range = 2 * (champion->luck & 255);
            if (range > 0) {
                v = draw(range);
                ++count;
            }
            if (v > threshold) {
                lucky = 1;
                luck -= 2;
            } else {
                luck += 2;
            }
        } else {
            luck += 2;
        }
        // The upper limit applies only when a positive maximum is given; the lower limit is 0 in
        // either case.
        if (champion->luck_maximum > 0) luck = std::min<int64_t>(luck, champion->luck_maximum);
        champion->luck = clamp32(std::max<int64_t>(luck, 0));
    }
    if (draws) *draws = count;
    return lucky;
}

int F0735_COMBAT_ResolveChampionMelee_Compat(Tk1DefenderSnapshot *champion,
                                             const Tk1CombatWeaponProfile *weapon,
                                             const Tk1CreatureSnapshot *creature, uint32_t *rng,
                                             Tk1CombatResult *result) {
    if (!result) return 0;
    clear_result(result, 1);
    if (!champion || !weapon || !creature || !rng) return 0;
    // A dead champion or an index out of range is no error: the call returns 1 with the cleared
    // result and takes no draw.
    if (champion->champion < 0 || champion->champion > 3 || champion->health <= 0 ||
        creature->creature_type < 0 || creature->creature_type > 26)
        return 1;
    if (creature->last_target) {
        result->outcome = 7;
        return 1;
    }
    Draws draws{rng};
    auto finish = [&]() {
        result->event_w6 = 110;
        result->draws = draws.count;
        return 1;
    };
    // Hit is reset because the later calls come after it was set to 1.
    auto miss = [&]() {
        result->hit = 0;
        result->outcome = 0;
        result->damage = 0;
        return finish();
    };
    const bool non_material = (creature->attributes & 0x40) != 0;
    // Dexterity 255 cannot be hit, and attribute bit 0x40 demands weapon bit 0x8000. Both cases
    // end before the first draw, so the generator stays put.
    if (creature->dexterity == 255 || (non_material && !(weapon->hit_probability & 0x8000)))
        return finish();

    const int r1 = draws.random(32);
    const int64_t roll = int64_t{creature->dexterity} + creature->bonus + r1 - 16;
    // A creature with dexterity 40, bonus 5 and a draw of 10 rolls 39, which dexterity 45 beats.
    // Otherwise a 0 from the second draw still hits, and the rest depends on luck.
    if (!(roll < champion->dexterity) && draws.random(4) != 0) {
        int32_t luck_draws = 0;
        const int lucky = combat_champion_is_lucky(champion, rng, 75 - (weapon->hit_probability & 0xFF),
                                                   &luck_draws);
        // The luck check uses the generator directly, so its steps have to be added by hand.
        draws.count += luck_draws;
        if (!lucky) return finish();
        result->lucky_blow = 1;
    }
    result->hit = 1;
    result->hit_roll = r1;

    const int64_t s = champion->attack_strength;
    int64_t d = 0;
    // Without strength these three draws are left out, and the damage of 0 goes on to the weak
    // blow.
    if (s != 0) {
        const int64_t x = draws.random(s / 2 + 1);
        int64_t defence = int64_t{creature->defence} + creature->bonus + draws.random(32);
        if (champion->action == 39) defence -= defence / 4;
        else if (champion->action == 43) defence -= defence / 8;
        result->defence_value = clamp32(defence);
        // A damage factor of 32 is neutral: with x + s = 50, defence 30 and a draw of 6, the
        // damage is 50 - 30 + 6 = 26.
        d = ((int64_t{weapon->damage_factor} * (x + s)) >> 5) - defence + draws.random(32);
    }
    if (d < 2) {
        // A weak blow: a small damage, now and then a little more.
        const int q = draws.random(4);
        if (q == 0) return miss();
        int64_t weak = q + 1;
        const int64_t t = d + draws.random(16);
        // The second draw is taken only when the first sum is not positive.
        if (t > 0 || draws.random(2) != 0) {
            weak += draws.random(4);
            if (draws.random(4) == 0) {
                weak += std::max<int64_t>(t + draws.random(16), 0);
                result->extra_damage = 1;
            }
        }
        d = weak;
    }
    d = spread(d, draws);
    // This action halves the damage after the spread, and a damage of 1 turns into a miss.
    if (champion->action == 40 && !non_material) {
        if (d < 2) return miss();
        d /= 2;
    }
    // A critical blow turns 12 into 34. The draw is taken even when the level is 0.
    if (draws.random(64) < champion->critical_level) d = 2 * d + 10;
    result->outcome = 2;
    result->damage = clamp32(d);
    return finish();
}

int F0736_COMBAT_ResolveCreatureMelee_Compat(const Tk1CreatureSnapshot *creature,
                                             Tk1DefenderSnapshot *champion, uint32_t *rng,
                                             Tk1CombatResult *result) {
    if (!result) return 0;
    clear_result(result, 13);
    if (!creature || !champion || !rng) return 0;
    if (champion->health <= 0 || champion->champion < 0 || champion->champion > 3) return 1;
    Draws draws{rng};
    auto finish = [&]() {
        result->draws = draws.count;
        return 1;
    };
    auto miss = [&]() {
        result->outcome = 0;
        result->damage = 0;
        result->wound_mask = 0;
        return finish();
    };
    if (champion->resting) result->resting_defender = 1;
    // A resting champion, or a creature of dexterity 255, skips the whole chance to evade, luck
    // included, and those draws are not taken.
    if (!champion->resting && creature->dexterity != 255) {
        const int r1 = draws.random(32);
        result->hit_roll = r1;
        const int64_t roll = int64_t{r1} + creature->dexterity + creature->bonus + creature->darkness - 16;
        // Even a roll that beats the champion's dexterity goes on to the luck check below, which
        // can still avoid the blow.
        if (!(champion->dexterity < roll) && draws.random(4) != 0) return miss();
        int32_t luck_draws = 0;
        const int dodged = combat_champion_is_lucky(champion, rng, 60, &luck_draws);
        draws.count += luck_draws;
        if (dodged) return miss();
    }

    // One value serves twice: bits 4 to 6 choose the kind of wound, and the low bits choose the
    // part.
    const uint16_t w = draws.raw();
    if ((w & 0x70) == 0) {
        result->wound_mask = w & 1;
    } else {
        const int v = w & 15;
        // The first field that reaches v wins, from the lowest up, and the last is used if none
        // does. Fields 2, 4, 8 and 15 with v = 5 pick the third, mask 0x0004.
        int index = 3;
        for (int i = 0; i < 4; ++i) {
            if (((creature->wound_probabilities >> (4 * i)) & 15) >= v) {
                index = i;
                break;
            }
        }
        result->wound_mask = kTk1CombatWoundMask[index];
    }

    int64_t d = int64_t{draws.random(16)} + creature->attack + creature->bonus -
                2 * int64_t{champion->defence_level};
    if (d < 2) {
        if (draws.random(2) == 1) return miss();
        d = draws.random(4) + 2;
    }
    d = spread(d, draws);
    // Half of the blows are lowered once more: 20 with a draw of 4 becomes 17.
    if (draws.random(2) == 1) d = d - draws.random(d / 2 + 1) + 1;

    bool stop;
    d = statistic_and_shield(*champion, creature->attack_type, d, &stop);
    // The stop flag is not read here because armour_scaled itself returns type 6 unchanged. The
    // mask has at most one part; with none, the damage grows by 130/64.
    d = armour_scaled(*champion, creature->attack_type, clamp32(d),
                      static_cast<uint32_t>(result->wound_mask), &draws);
    if (d < 1) return miss();
    result->outcome = 2;
    result->damage = clamp32(d);
    result->defence_value = clamp32(2 * int64_t{champion->defence_level});
    result->hit = 1;
    // Poison is decided last, after the blow has done damage, and a creature without poison takes
    // no draw for it.
    if (creature->poison != 0 && draws.random(2) == 1) result->poison = creature->poison;
    return finish();
}

int F0737_COMBAT_ApplyDamageToChampion_Compat(const Tk1CombatResult *result,
                                              Tk1DefenderSnapshot *champion, int32_t *died) {
    if (died) *died = 0;
    if (!result || !champion || !died) return 0;
    // A champion already at 0 is reported as dead, and neither health nor wounds change.
    if (champion->health <= 0) {
        *died = 1;
        return 1;
    }
    const int64_t left = int64_t{champion->health} - result->damage;
    champion->health = clamp32(std::max<int64_t>(left, 0));
    *died = left <= 0;
    champion->wound_mask |= result->wound_mask;
    return 1;
}

int F0738_COMBAT_ApplyDamageToGroup_Compat(const Tk1CombatResult *result, Tk1ThingGroup *group,
                                           int creature, int32_t *outcome) {
    if (outcome) *outcome = 0;
    if (!result || !group || !outcome || creature < 0 || creature > 3) return 0;
    // Damage equal to the health kills, because only a smaller one takes this path.
    if (result->damage < group->health[creature]) {
        group->health[creature] = static_cast<uint16_t>(int64_t{group->health[creature]} - result->damage);
        *outcome = 3;
        return 1;
    }
    group->health[creature] = 0;
    // The field holds the number of creatures less one, so 0 means that the last one has just
    // died.
    const int count = group->count_field;
    if (count == 0) {
        *outcome = 5;
        return 1;
    }
    // The later creatures close the gap; the fourth place of the cells byte
    // is dropped as the original did.
    unsigned cells = group->cells;
    // With three creatures and the first killed, the second and third move down one place in
    // health and cells. The limit of 3 keeps k + 1 inside the four places.
    for (int k = creature; k < std::min(count, 3); ++k) {
        group->health[k] = group->health[k + 1];
        const unsigned next = (cells >> (2 * (k + 1))) & 3u;
        cells = (cells & ~(3u << (2 * k))) | (next << (2 * k));
    }
    group->cells = static_cast<uint8_t>(cells & 0x3F);
    group->count_field = static_cast<uint8_t>(count - 1);
    *outcome = 4;
    return 1;
}

int F0739_COMBAT_BuildTimelineEvent_Compat(const Tk1CombatAction *action,
                                           const Tk1CombatResult *result, uint32_t tick,
                                           Tk1TimelineEvent *event) {
    if (!event) return 0;
    *event = Tk1TimelineEvent{};
    if (!action || !result) {
        event->kind = -1;
        return 0;
    }
    // A result marked -1 asks for no event; the event gets the same mark, and the call returns 0.
    if (result->event_kind == -1) {
        event->kind = -1;
        return 0;
    }
    event->kind = result->event_kind;
    // The sum is unsigned and wraps at 32 bits.
    event->fire_tick = tick + static_cast<uint32_t>(action->delay);
    event->map = action->map;
    event->x = action->x;
    event->y = action->y;
    event->w5 = action->zero7;
    event->w6 = result->event_w6;
    event->w7 = action->group;
    event->w8 = action->target;
    event->w9 = result->damage;
    event->w10 = result->outcome;
    return 1;
}

int32_t F0192_GROUP_GetPoisonResistance_Compat(int type) {
    if (type < 0 || type > 26) return -1;
    return kPoisonResistance[type];
}

int F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(int type, int32_t attack, uint32_t *rng,
                                                         int32_t *out) {
    if (!out) return 0;
    *out = 0;
    // Tested before the type, so an attack of 0 succeeds even for an unknown type.
    if (attack <= 0) return 1;
    if (type < 0 || type > 26) return 0;
    switch (type) {
    // Immune types succeed with 0 and leave the generator where it was.
    case 8: case 9: case 10: case 11: case 12: case 18: case 19: case 23: case 25: case 26:
        return 1;
    default: break;
    }
    const int64_t r = rng ? F0732_COMBAT_RngRandom_Compat(rng, 4) : 0;
    *out = clamp32((int64_t{attack} + r) * 8 / (kPoisonResistance[type] + 1));
    return 1;
}

int F0740_COMBAT_ActionSerialize_Compat(const Tk1CombatAction *action, uint8_t *buffer, size_t size) {
    return write_form(action, buffer, size, TK1_COMBAT_ACTION_SIZE, kActionForm);
}

int F0741_COMBAT_ActionDeserialize_Compat(Tk1CombatAction *action, const uint8_t *buffer,
                                          size_t size) {
    return read_form(action, buffer, size, TK1_COMBAT_ACTION_SIZE, kActionForm);
}

int F0742_COMBAT_ResultSerialize_Compat(const Tk1CombatResult *result, uint8_t *buffer, size_t size) {
    return write_form(result, buffer, size, TK1_COMBAT_RESULT_SIZE, kResultForm);
}

int F0743_COMBAT_ResultDeserialize_Compat(Tk1CombatResult *result, const uint8_t *buffer,
                                          size_t size) {
    // Word 6 is not in the saved form, so it keeps whatever the record held before.
    return read_form(result, buffer, size, TK1_COMBAT_RESULT_SIZE, kResultForm);
}

int F0744_COMBAT_ChampionSnapshotSerialize_Compat(const Tk1DefenderSnapshot *snapshot,
                                                  uint8_t *buffer, size_t size) {
    // The saved form has no room for the alternative shield; refusing keeps
    // a save from losing it silently.
    if (snapshot && snapshot->alternative_shield) return 0;
    return write_form(snapshot, buffer, size, TK1_COMBAT_CHAMPION_SNAPSHOT_SIZE, kChampionForm);
}

int F0745_COMBAT_ChampionSnapshotDeserialize_Compat(Tk1DefenderSnapshot *snapshot,
                                                    const uint8_t *buffer, size_t size) {
    if (!read_form(snapshot, buffer, size, TK1_COMBAT_CHAMPION_SNAPSHOT_SIZE, kChampionForm)) return 0;
    // read_form leaves unsaved words alone, so an old alternative shield would otherwise remain in
    // a reused record.
    snapshot->alternative_shield = 0;
    snapshot->alternative_shield_defence = 0;
    return 1;
}

int F0746_COMBAT_CreatureSnapshotSerialize_Compat(const Tk1CreatureSnapshot *snapshot,
                                                  uint8_t *buffer, size_t size) {
    return write_form(snapshot, buffer, size, TK1_COMBAT_CREATURE_SNAPSHOT_SIZE, kCreatureForm);
}

int F0747_COMBAT_CreatureSnapshotDeserialize_Compat(Tk1CreatureSnapshot *snapshot,
                                                    const uint8_t *buffer, size_t size) {
    // Word 11 is not restored, so a caller that reads it must set it.
    return read_form(snapshot, buffer, size, TK1_COMBAT_CREATURE_SNAPSHOT_SIZE, kCreatureForm);
}

int F0747a_COMBAT_WeaponProfileSerialize_Compat(const Tk1CombatWeaponProfile *profile,
                                                uint8_t *buffer, size_t size) {
    return write_form(profile, buffer, size, TK1_COMBAT_WEAPON_PROFILE_SIZE, kWeaponForm);
}

int F0747b_COMBAT_WeaponProfileDeserialize_Compat(Tk1CombatWeaponProfile *profile,
                                                  const uint8_t *buffer, size_t size) {
    return read_form(profile, buffer, size, TK1_COMBAT_WEAPON_PROFILE_SIZE, kWeaponForm);
}
