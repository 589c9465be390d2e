/*
 * Unpacks creature descriptors of 26 bytes and derives combat numbers from them and from the
 * caller's values: distances, defense, damage, projectile kinds and missile ranges. Two filters
 * pass attack or movement values to a callback found through a binding. Random choices draw from
 * the generator the caller hands in, so the number and order of draws belong to the result and
 * must be kept.
 */
#include "rqz/runtime/rqz_v1_monster.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_random.h"

// The destination is cleared before the checks, so a null source or a type out of range leaves
// zeros in it. The type is checked but does not index the source, which must already point at that
// creature's own bytes.
void rqz_v1_monsterdesc_parse(const uint8_t *source, RqzV1MonsterDesc *destination,
                              int creature_type) {
    if (!destination) return;
    *destination = RqzV1MonsterDesc{};
    if (!source || creature_type < 0 || creature_type >= RQZ_MONSTER_TYPES) return;
    RqzV1MonsterDesc &d = *destination;
    d.byte0 = source[0];
    d.byte1 = source[1];
    d.word2 = gk_le16(source + 2);
    d.word4 = gk_le16(source + 4);
    std::memcpy(d.bytes6, source + 6, 8);
    d.distances = gk_le16(source + 14);
    d.bravery_word = gk_le16(source + 16);
    d.word18 = gk_le16(source + 18);
    d.word20 = gk_le16(source + 20);
    std::memcpy(d.bytes22, source + 22, 4);
}

int rqz_v1_monsterdesc_sight_distance(const RqzV1MonsterDesc *desc) {
    // Three distances share one word, four bits each: 0x3A25 holds sight 5, smell 10 and attack
    // range 3.
    return desc ? desc->distances & 15 : 0;
}
int rqz_v1_monsterdesc_smell_distance(const RqzV1MonsterDesc *desc) {
    return desc ? (desc->distances >> 8) & 15 : 0;
}
int rqz_v1_monsterdesc_attack_range(const RqzV1MonsterDesc *desc) {
    return desc ? (desc->distances >> 12) & 15 : 0;
}
int rqz_v1_monsterdesc_bravery(const RqzV1MonsterDesc *desc) {
    return desc ? (desc->bravery_word >> 4) & 15 : 0;
}

int rqz_v1_monster_get_defense(const RqzV1MonsterDesc *desc, int attack_type) {
    if (!desc) return 0;
    const int d = desc->bytes6[2];
    // Attack type 4 meets half as much defense again, rounded down: 25 becomes 37.
    return attack_type == 4 ? d + d / 2 : d;
}

int rqz_v1_attack_resolve(int attack, int defense) {
    return attack > defense ? attack - defense : 0;
}

void rqz_v1_attack_parameters_build(RqzV1AttackParameters *record, const int32_t values[8]) {
    if (!record || !values) return;
    // Names the input that fills each word from 1 to 8: values[6] goes to word 2 and values[1] to
    // word 4.
    static const int kFrom[8] = {0, 6, 7, 1, 2, 5, 3, 4};
    *record = RqzV1AttackParameters{};
    for (int i = 0; i < 8; ++i) record->words[1 + i] = values[kFrom[i]];
    record->words[14] = 8;
    record->words[15] = -1;
    record->words[18] = 0xFFFF;
}

// Returns -1 when the creature type has no projectile or there is no generator. Types with a fixed
// answer draw nothing.
int rqz_v1_projectile_type_for_creature(int creature_type, uint32_t *generator) {
    if (!generator) return -1;
    switch (creature_type) {
    case 1: return 1;
    case 3: return F0732_COMBAT_RngRandom_Compat(generator, 8) == 0 ? 4 : 2;
    case 14:
    case 23: {
        static const int kKinds[4] = {3, 2, 5, 4};
        // The first draw settles on 0 in one of its two outcomes; the second, made in the other
        // case, picks among the four kinds.
        if (F0732_COMBAT_RngRandom_Compat(generator, 2) == 0) return 0;
        return kKinds[F0732_COMBAT_RngRandom_Compat(generator, 4) & 3];
    }
    case 19: return F0732_COMBAT_RngRandom_Compat(generator, 2) == 0 ? 5 : 0;
    case 22:
    case 24: return 0;
    default: return -1;
    }
}

int rqz_v1_missile_range_compute(int attack, uint32_t *generator) {
    if (!generator) return 0;
    const int n = (attack / 4 > 0 ? attack / 4 : 0) + 1;
    const int r1 = F0732_COMBAT_RngRandom_Compat(generator, n);
    // The first draw widens the range of the second, so their order matters. Attack 40 gives n =
    // 11, and draws of 4 and 9 then give 11 + 4 + 9 = 24.
    const int r2 = F0732_COMBAT_RngRandom_Compat(generator, n + r1);
    const int sum = n + r1 + r2;
    return sum < 1 ? 1 : sum > 255 ? 255 : sum;
}

int rqz_v1_drop_sound_for_item(int thing_type) { return thing_type == 5 ? 0 : 4; }

// Returns 1 when the callback answered above 0 and its values were written back. In the other
// cases the attack words stay as they were. A negative first key means that no filter is bound.
int rqz_v1_dsa_filter_attack_preprocess_live(RqzV1AttackParameters *attack,
                                             RqzV1AttackFilterBinding *binding) {
    if (!attack || !binding || !binding->state || !binding->callback || !binding->find_action ||
        binding->keys[0] < 0)
        return 0;
    const int action = binding->find_action(binding->state, binding->keys);
    if (action < 0) return 0;
    int32_t *w = attack->words;
    // The callback sees the low half of word 18 as a signed number, so the 0xFFFF set by the
    // builder arrives as -1. The write-back below replaces that half and keeps the upper one.
    int32_t block[9] = {w[0], w[1], w[15], (int16_t)(w[18] & 0xFFFF), w[11], w[12], w[13], w[14],
                        w[7]};
    // Saved and put back around the call, so a change the callback makes to this field does not
    // last.
    const uint32_t kept = binding->preserved;
    const int answer = binding->callback(action, block, 9, nullptr, binding->user);
    binding->preserved = kept;
    if (answer <= 0) return 0;
    w[0] = block[0];
    w[1] = block[1];
    w[15] = block[2];
    w[18] = (int32_t)(((uint32_t)w[18] & 0xFFFF0000u) | ((uint32_t)block[3] & 0xFFFFu));
    for (int i = 0; i < 4; ++i) w[11 + i] = block[4 + i];
    w[7] = block[8];
    return 1;
}

int rqz_v1_dsa_filter_movement_preprocess_live(int level, const int32_t values[4], int32_t extra_a,
                                               int32_t extra_b, void *context,
                                               RqzV1MovementFilterBinding *binding) {
    // Keys are stored by position first and level second, with room here for levels 0 to 11. A
    // negative first key means the level has no filter.
    if (level < 0 || level > 11 || !values || !context || !binding || !binding->state ||
        !binding->callback || !binding->find_action || binding->keys[0][level] < 0)
        return 0;
    const int32_t keys[3] = {binding->keys[0][level], binding->keys[1][level],
                             binding->keys[2][level]};
    const int action = binding->find_action(binding->state, keys);
    if (action < 0) return 0;
    // This block is a local copy: what the callback writes into it is dropped, and the caller
    // learns whether the answer was above 0.
    int32_t block[7] = {level, values[0], values[1], values[2], values[3], extra_a, extra_b};
    const uint32_t kept = binding->preserved;
    const int answer = binding->callback(action, block, 7, context, binding->user);
    binding->preserved = kept;
    return answer > 0 ? 1 : 0;
}

const char *rqz_v1_monster_source_evidence() {
    return "title B creature rules: the creature descriptor table, the attack parameter block, "
           "the creature projectile choice and missile range draws, the attack and movement "
           "filters of the dungeon scripts, the dropped item sound";
}
