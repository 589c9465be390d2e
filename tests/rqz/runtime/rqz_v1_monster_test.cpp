// Title B's creature descriptors, defence, attack parameters, projectile
// and missile draws, and the dungeon-script filter entry points.
#include <gtest/gtest.h>

#include <cstring>

#include "rqz/runtime/rqz_v1_monster.h"
#include "tk1/world/tk1_random.h"

namespace {

// Pure functions are checked on hand-made input: a raw descriptor is parsed and read back through
// its accessors, and creature draws are compared with a second generator started from the same
// seed. The script filters are driven through bindings whose lookup and callback are local
// functions, with a Script object passed as user data to set the answer and record the calls.
// Those filter checks run in order on one set of parameters, so later ones build on words already
// changed.
TEST(RqzMonster, DescriptorFieldsDefenceAndAttack) {
    uint8_t raw[RQZ_MONSTER_DESC_SIZE];
    for (int i = 0; i < RQZ_MONSTER_DESC_SIZE; ++i) raw[i] = (uint8_t)(i + 1);
    raw[8] = 31;
    raw[14] = 0x25;
    raw[15] = 0x3A;
    raw[16] = 0x70;
    raw[17] = 0x00;
    RqzV1MonsterDesc d{};
    rqz_v1_monsterdesc_parse(raw, &d, 26);
    // Bytes 14 and 15 pack three distances in nibbles: the low half of 0x25 is sight 5, the low
    // half of 0x3A is smell 10 and its high half is range 3.
    EXPECT_EQ(5, rqz_v1_monsterdesc_sight_distance(&d));
    EXPECT_EQ(10, rqz_v1_monsterdesc_smell_distance(&d));
    EXPECT_EQ(3, rqz_v1_monsterdesc_attack_range(&d));
    EXPECT_EQ(7, rqz_v1_monsterdesc_bravery(&d));
    EXPECT_EQ(0x0403, d.word2);
    EXPECT_EQ(0x1615, d.word20);
    EXPECT_EQ(26, d.bytes22[3]);
    EXPECT_EQ(46, rqz_v1_monster_get_defense(&d, 4));
    EXPECT_EQ(31, rqz_v1_monster_get_defense(&d, 1));
    // 10 against 12 gives 0 and not -2; 15 against 12 gives the difference.
    EXPECT_EQ(0, rqz_v1_attack_resolve(10, 12));
    EXPECT_EQ(3, rqz_v1_attack_resolve(15, 12));

    // Type 27 and up clear the destination; null reads give 0.
    rqz_v1_monsterdesc_parse(raw, &d, 27);
    // The destination still held type 26's values, so these zeros come from the second parse and
    // not from the initialiser.
    EXPECT_EQ(0, rqz_v1_monsterdesc_sight_distance(&d));
    EXPECT_EQ(0, rqz_v1_monster_get_defense(&d, 4));
    EXPECT_EQ(0, rqz_v1_monsterdesc_bravery(nullptr));

    RqzV1AttackParameters p{};
    const int32_t v[8] = {11, 12, 13, 14, 15, 16, 17, 18};
    rqz_v1_attack_parameters_build(&p, v);
    // The inputs are not stored in order: words 1 to 8 take v[0], v[6], v[7], v[1], v[2], v[5],
    // v[3] and v[4]. Distinct inputs make a swap show.
    const int32_t want[19] = {0, 11, 17, 18, 12, 13, 16, 14, 15, 0, 0, 0, 0, 0, 8, -1, 0, 0, 0xFFFF};
    EXPECT_EQ(0, std::memcmp(want, p.words, sizeof want));
}

TEST(RqzMonster, ProjectileKindsAndMissileRange) {
    // Every draw pattern of a seed against the generator's own draws.
    for (uint32_t seed = 0; seed < 64; ++seed) {
        SCOPED_TRACE(seed);
        uint32_t g = seed, mirror = seed;
        const int kind14 = rqz_v1_projectile_type_for_creature(14, &g);
        if (F0732_COMBAT_RngRandom_Compat(&mirror, 2) == 0) {
            EXPECT_EQ(0, kind14);
        } else {
            static const int kinds[4] = {3, 2, 5, 4};
            EXPECT_EQ(kinds[F0732_COMBAT_RngRandom_Compat(&mirror, 4)], kind14);
        }
        // Creature 14 draws once or twice depending on the first result, so equal states prove
        // that the number of draws matched as well as the kind.
        EXPECT_EQ(mirror, g);
        const int kind3 = rqz_v1_projectile_type_for_creature(3, &g);
        EXPECT_EQ(F0732_COMBAT_RngRandom_Compat(&mirror, 8) == 0 ? 4 : 2, kind3);
        const int kind19 = rqz_v1_projectile_type_for_creature(19, &g);
        EXPECT_EQ(F0732_COMBAT_RngRandom_Compat(&mirror, 2) == 0 ? 5 : 0, kind19);
        EXPECT_EQ(1, rqz_v1_missile_range_compute(0, &g));
        EXPECT_EQ(255, rqz_v1_missile_range_compute(1020, &g));
    }
    uint32_t g = 5;
    EXPECT_EQ(1, rqz_v1_projectile_type_for_creature(1, &g));
    EXPECT_EQ(0, rqz_v1_projectile_type_for_creature(22, &g));
    // 0 is a valid answer, as for creature 22, so a creature without a projectile needs -1.
    EXPECT_EQ(-1, rqz_v1_projectile_type_for_creature(9, &g));
    EXPECT_EQ(0, rqz_v1_missile_range_compute(3, nullptr));
    EXPECT_EQ(0, rqz_v1_drop_sound_for_item(5));
    EXPECT_EQ(4, rqz_v1_drop_sound_for_item(6));
}

// A stand-in script machine: action 7 for keys starting with 3, and a
// callback that doubles its block and answers as told.
struct Script {
    int answer = 1;
    int calls = 0;
    int last_count = 0;
};
int find_action(const RqzV1DsaState *, const int32_t keys[3]) { return keys[0] == 3 ? 7 : -1; }
int callback(int action, int32_t *block, int count, void *, void *user) {
    Script *s = static_cast<Script *>(user);
    ++s->calls;
    s->last_count = count;
    // The block is changed even when the answer is 0, which lets the refusal below prove that none
    // of it reaches the parameters.
    for (int i = 0; i < count; ++i) block[i] = block[i] * 2 + action;
    return s->answer;
}

TEST(RqzMonster, FiltersWriteBackOnlyWhatTheScriptAccepts) {
    Script script;
    // find_action never reads its state, so any non-null address will do here.
    const RqzV1DsaState *state = reinterpret_cast<const RqzV1DsaState *>(&script);
    RqzV1AttackFilterBinding b{state, find_action, callback, &script, 0xABCD, {3, 0, 0}};
    RqzV1AttackParameters p{};
    // Each word starts as its own index, so an accepted word i reads 2 * i + 7 and names its
    // source.
    for (int i = 0; i < 19; ++i) p.words[i] = i;
    p.words[18] = 0x12340005;
    RqzV1AttackParameters before = p;
    ASSERT_EQ(1, rqz_v1_dsa_filter_attack_preprocess_live(&p, &b));
    EXPECT_EQ(9, script.last_count);
    EXPECT_EQ(7, p.words[0]);
    EXPECT_EQ(2 * 15 + 7, p.words[15]);
    // Only the low half passes through the script: 5 becomes 17, giving 0x12340011 with the high
    // half kept.
    EXPECT_EQ(0x12340000 | (2 * 5 + 7), p.words[18]);
    EXPECT_EQ(2 * 7 + 7, p.words[7]);
    EXPECT_EQ(before.words[8], p.words[8]);
    EXPECT_EQ(0xABCDu, b.preserved);

    script.answer = 0;
    before = p;
    EXPECT_EQ(0, rqz_v1_dsa_filter_attack_preprocess_live(&p, &b));
    EXPECT_EQ(0, std::memcmp(&before, &p, sizeof p));
    b.keys[0] = 4;  // no such action
    EXPECT_EQ(0, rqz_v1_dsa_filter_attack_preprocess_live(&p, &b));
    b.state = nullptr;
    const int calls = script.calls;
    EXPECT_EQ(0, rqz_v1_dsa_filter_attack_preprocess_live(&p, &b));
    EXPECT_EQ(calls, script.calls);

    RqzV1MovementFilterBinding m{state, find_action, callback, &script, 0, {}};
    m.keys[0][2] = 3;
    // The first argument of the movement filter picks the column: 2 finds key 3 and so action 7,
    // while 3 finds -1, which has no action.
    m.keys[0][3] = -1;
    const int32_t values[4] = {1, 2, 3, 4};
    int context = 0;
    script.answer = 1;
    EXPECT_EQ(1, rqz_v1_dsa_filter_movement_preprocess_live(2, values, 5, 6, &context, &m));
    EXPECT_EQ(7, script.last_count);
    EXPECT_EQ(0, rqz_v1_dsa_filter_movement_preprocess_live(3, values, 5, 6, &context, &m));
    EXPECT_EQ(0, rqz_v1_dsa_filter_movement_preprocess_live(12, values, 5, 6, &context, &m));
    EXPECT_EQ(0, rqz_v1_dsa_filter_movement_preprocess_live(2, values, 5, 6, nullptr, &m));
}

}  // namespace
