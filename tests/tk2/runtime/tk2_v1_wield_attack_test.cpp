#include "tk2_v1_wield_attack.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

void set_experience(Tk2Champion *c, int index, uint32_t value) {
    std::memcpy(reinterpret_cast<uint8_t *>(c) + offsetof(Tk2Champion, skill_experience) + 4 * (size_t)index,
                &value, sizeof value);
}

TEST(Tk2WieldAttack, SkillLevelFromExperience) {
    struct Case {
        uint32_t experience;
        int level;
    } cases[] = {{0, 0}, {63, 0}, {64, 1}, {127, 1}, {128, 2}, {256, 3}, {0xFFFFFFFFu, 26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.experience);
        Tk2Champion ch{};
        set_experience(&ch, 6, c.experience);  // four on from skill 2
        EXPECT_EQ(tk2_runtime_wield_skill_level(&ch, 2), c.level);
        EXPECT_EQ(tk2_runtime_wield_skill_level(&ch, 6), 0) << "skill 6 reads entry 10";
    }
    // Skills 16-19 read their own entry, not the skill bonus bytes.
    Tk2Champion ch{};
    set_experience(&ch, 17, 256);
    std::memset(ch.skill_bonus, 0x7F, sizeof ch.skill_bonus);
    EXPECT_EQ(tk2_runtime_wield_skill_level(&ch, 17), 3);
    EXPECT_EQ(tk2_runtime_wield_skill_level(&ch, 20), -1);
    EXPECT_EQ(tk2_runtime_wield_skill_level(nullptr, 0), -1);
}

struct Rolls {
    int calls = 0;
    int32_t value = 0x7FFF;
    static int32_t roll(int32_t, void *u) {
        Rolls *r = static_cast<Rolls *>(u);
        ++r->calls;
        return r->value;
    }
    static int32_t word(int32_t, int32_t index, void *) { return index == 9 ? 40 : 0; }
    static int32_t weight(int32_t, void *) { return 12; }
};

TEST(Tk2WieldAttack, ProjectileImpacts) {
    Rolls rolls;
    Tk2ProjectileImpactInput in{0xFF86, -1, 40, 0, 0, nullptr, nullptr, Rolls::roll, &rolls};
    Tk2ProjectileImpact r{};
    ASSERT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(&in, &r), 1);
    EXPECT_EQ(r.kind, 5);
    EXPECT_EQ(r.sub_kind, 3);
    EXPECT_EQ(r.secondary, 20);
    EXPECT_EQ(r.attack, 3);
    EXPECT_EQ(rolls.calls, 0) << "the poison cloud draws nothing";
    EXPECT_EQ(r.random_used, 0);

    // Energy 0 caps every attack at 0, whatever the rolls.
    struct Case {
        int32_t link, database;
    } zero[] = {{0xFF81, -1}, {0xFF82, -1}, {0xFF80, -1}, {5 << 10 | 3, -1}, {7, 6}};
    for (const Case &c : zero) {
        SCOPED_TRACE(c.link);
        Tk2ProjectileImpactInput z{c.link, c.database, 0, 500, 15, Rolls::word, Rolls::weight, Rolls::roll, &rolls};
        ASSERT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(&z, &r), 1);
        EXPECT_EQ(r.attack, 0);
        EXPECT_EQ(r.valid, 1);
    }

    // An object: word 9 of 40, strength 0 (s = 3), energy 32, weight 12,
    // no rolls: base = (9 × (40 + 16)) >> 7 = 3, then + 12; h = ((15 + 32)
    // >> 4) + 1 = 3; attack 3.
    Tk2ProjectileImpactInput obj{5 << 10, -1, 32, 0, 0, Rolls::word, Rolls::weight, nullptr, nullptr};
    ASSERT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(&obj, &r), 1);
    EXPECT_EQ(r.kind, 4);
    EXPECT_EQ(r.word9, 40);
    EXPECT_EQ(r.weight, 12);
    EXPECT_EQ(r.attack, 3);
    EXPECT_EQ(r.word9_queried + r.word13_queried + r.weight_queried, 3);

    EXPECT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(nullptr, &r), 0);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(&in, nullptr), 0);
}

}  // namespace
