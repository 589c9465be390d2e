/*
 * Pins down the numbers behind champion skills: experience to level, the bonuses of held and worn
 * objects, the scaling of awards, the gains rolled at a level-up, the name tables and the slot
 * order. Most tests build a Tk1SkillState with skills_with, hand it to a level or award function
 * and compare the result with a table of cases. Awards write back into that state and also take a
 * time record and a random state owned by the caller, so a test can see both what was stored and
 * how many random draws were used. Bad indices and null pointers are expected to give fixed
 * fallback values.
 */
#include "tk1/rules/tk1_skills.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dungeon_builder.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// Builds a state from (skill, value) pairs; skills that are not listed keep what
// tk1_skill_state_init gave them. The skill number indexes the array directly, so it must be a
// valid one. The out-of-range cases in these tests go to the functions under test and not through
// here.
Tk1SkillState skills_with(std::vector<std::pair<int, int32_t>> experience,
                          std::vector<std::pair<int, int16_t>> temporary = {}) {
    Tk1SkillState s;
    tk1_skill_state_init(&s);
    for (auto [skill, e] : experience) s.skills[skill].experience = e;
    for (auto [skill, t] : temporary) s.skills[skill].temporary_experience = t;
    return s;
}

// Gives the state a 32-bit xorshift generator (shifts 13, 17, 5) reaches after the given number of
// draws. Comparing it with the state left by an award shows exactly how many draws that award
// made. Zero maps to zero, so a seed of 0 could not tell one count from another.
uint32_t xorshift_steps(uint32_t x, int steps) {
    for (int i = 0; i < steps; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
    }
    return x;
}

}  // namespace

TEST(Tk1Skills, ExperienceThresholdsToLevels) {
    struct Case {
        int32_t experience;
        int level;
    };
    // Level 2 starts at 500 and each further level doubles the threshold, so level n starts at 500
    // << (n - 2): 2000 for level 4 and 500 << 14 = 8192000 for level 16. Negative experience stays
    // at level 1.
    const Case cases[] = {{0, 1}, {499, 1}, {500, 2}, {999, 2}, {1000, 3}, {1999, 3}, {2000, 4},
                          {500 << 14, 16}, {-5, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.experience);
        Tk1SkillState s = skills_with({{TK1_SKILL_PRIEST, c.experience}});
        EXPECT_EQ(tk1_skill_get_level(&s, TK1_SKILL_PRIEST, 0), c.level);
        // Without a query there are no object bonuses, so both entry points have to agree on the
        // plain level.
        EXPECT_EQ(tk1_skill_get_level_ex(&s, TK1_SKILL_PRIEST, 0, nullptr), c.level);
    }
    // Checks both sides of each threshold, because a comparison off by one would only show there:
    // 999 must still be level 2 while 1000 is level 3.
    for (int level = 2; level <= 16; ++level) {
        SCOPED_TRACE(level);
        int64_t threshold = tk1_skill_level_threshold(level);
        Tk1SkillState at = skills_with({{TK1_SKILL_WIZARD, (int32_t)threshold}});
        Tk1SkillState below = skills_with({{TK1_SKILL_WIZARD, (int32_t)threshold - 1}});
        EXPECT_EQ(tk1_skill_get_level(&at, TK1_SKILL_WIZARD, 0), level);
        EXPECT_EQ(tk1_skill_get_level(&below, TK1_SKILL_WIZARD, 0), level - 1);
    }
    EXPECT_EQ(tk1_skill_level_threshold(2), 500);
    EXPECT_EQ(tk1_skill_level_threshold(4), 2000);
    EXPECT_EQ(tk1_skill_level_threshold(1), 0);
    EXPECT_EQ(tk1_skill_get_level(nullptr, 0, 0), 1);
    // Skill 0 gets 5000, which is level 5 by itself. An index of 20 or -1 that was clamped to
    // skill 0 would therefore show up as 5 instead of the fallback level 1.
    Tk1SkillState s = skills_with({{0, 5000}});
    EXPECT_EQ(tk1_skill_get_level(&s, 20, 0), 1);
    EXPECT_EQ(tk1_skill_get_level_ex(&s, -1, 0, nullptr), 1);
}

TEST(Tk1Skills, HiddenSkillsAverageWithTheirBaseSkill) {
    // The level of a hidden skill comes from the mean of its own and its base skill's experience:
    // (600 + 400) / 2 = 500 just reaches level 2. The base skill is read alone, so its 400 stays
    // at level 1.
    Tk1SkillState s = skills_with({{TK1_SKILL_SWING, 600}, {TK1_SKILL_FIGHTER, 400}});
    EXPECT_EQ(tk1_skill_get_level(&s, TK1_SKILL_SWING, 0), 2);
    EXPECT_EQ(tk1_skill_get_level(&s, TK1_SKILL_FIGHTER, 0), 1);

    // 600 + 390 averages below 500; the temporary experience lifts it over.
    s = skills_with({{TK1_SKILL_SWING, 600}, {TK1_SKILL_FIGHTER, 390}}, {{TK1_SKILL_FIGHTER, 20}});
    // With the temporary 20 the mean is (600 + 390 + 20) / 2 = 505; without it, 495. The temporary
    // experience of the base skill counts towards the hidden skill too.
    EXPECT_EQ(tk1_skill_get_level(&s, TK1_SKILL_SWING, 0), 2);
    EXPECT_EQ(tk1_skill_get_level(&s, TK1_SKILL_SWING, TK1_SKILL_NO_TEMPORARY), 1);
    EXPECT_EQ(tk1_skill_get_level_ex(&s, TK1_SKILL_SWING, TK1_SKILL_NO_TEMPORARY, nullptr), 1);

    // A negative temporary experience: signed in policy 0, a large unsigned
    // value in policy 1.
    s = skills_with({{TK1_SKILL_WATER, 100}, {TK1_SKILL_WIZARD, 100}}, {{TK1_SKILL_WATER, -1}});
    // Policy 0 averages (100 - 1 + 100) / 2 = 99. Policy 1 reads the -1 as 65535 and gets 32867,
    // which lies between 32000, where level 8 starts, and 64000.
    EXPECT_EQ(tk1_skill_get_level_policy(&s, TK1_SKILL_WATER, 0, nullptr, 0), 1);
    EXPECT_EQ(tk1_skill_get_level_policy(&s, TK1_SKILL_WATER, 0, nullptr, 1), 8);  // (65535 + 200) / 2

    // A negative total is level 1 in policy 0, and huge when read unsigned.
    s = skills_with({{TK1_SKILL_NINJA, -1000}});
    EXPECT_EQ(tk1_skill_get_level_policy(&s, TK1_SKILL_NINJA, 0, nullptr, 0), 1);
    // Read as unsigned, -1000 is 4294966296, far past the 262144000 at which level 21 would start.
    EXPECT_GT(tk1_skill_get_level_policy(&s, TK1_SKILL_NINJA, 0, nullptr, 1), 20);

    // The last argument decides whether the temporary experience is added: -1000 + 7 = -993 with
    // it, -1000 without. Unlike the level functions, this one passes negative totals through, and
    // an invalid skill gives 0.
    EXPECT_EQ(tk1_skill_get_experience(&s, TK1_SKILL_NINJA, 1), -1000);
    s.skills[TK1_SKILL_NINJA].temporary_experience = 7;
    EXPECT_EQ(tk1_skill_get_experience(&s, TK1_SKILL_NINJA, 1), -993);
    EXPECT_EQ(tk1_skill_get_experience(&s, TK1_SKILL_NINJA, 0), -1000);
    EXPECT_EQ(tk1_skill_get_experience(&s, 20, 1), 0);
}

TEST(Tk1Skills, ObjectBonuses) {
    // With no experience the plain level is 1, so each expected level is 1 plus the bonuses that
    // apply.
    Tk1SkillState s = skills_with({});
    struct Case {
        const char *what;
        int skill;
        // The initialisers below give resting, the action hand code and the neck code in that
        // order, with -1 for no usable object. Hand 28 and neck 124 on the wizard skill make 1 + 2
        // + 1 = 4, while the two heal objects together add only 1.
        Tk1SkillQuery query;
        int flags;
        int level;
    };
    const Case cases[] = {
        {"code 28 in hand: +2 to every skill", TK1_SKILL_STEAL, {0, 28, -1}, 0, 3},
        {"code 27 in hand: +1", TK1_SKILL_FIRE, {0, 27, -1}, 0, 2},
        {"no bonuses with flag bit 1", TK1_SKILL_STEAL, {0, 28, -1}, TK1_SKILL_NO_BONUS, 1},
        {"influence neck", TK1_SKILL_INFLUENCE, {0, -1, 122}, 0, 2},
        {"influence neck on another skill", TK1_SKILL_DEFEND, {0, -1, 122}, 0, 1},
        {"defend neck", TK1_SKILL_DEFEND, {0, -1, 121}, 0, 2},
        {"wizard neck", TK1_SKILL_WIZARD, {0, -1, 124}, 0, 2},
        {"heal hand", TK1_SKILL_HEAL, {0, 66, -1}, 0, 2},
        {"heal neck", TK1_SKILL_HEAL, {0, -1, 120}, 0, 2},
        {"heal hand and neck count once", TK1_SKILL_HEAL, {0, 66, 120}, 0, 2},
        {"hand and neck bonuses add up", TK1_SKILL_WIZARD, {0, 28, 124}, 0, 4},
        {"resting: level 1 whatever is held", TK1_SKILL_WIZARD, {1, 28, 124}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tk1_skill_get_level_ex(&s, c.skill, c.flags, &c.query), c.level);
    }
}

TEST(Tk1Skills, QueryFromTheChampionsInventory) {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    // The junk item has to be added before with_checksum produces the bytes, since the thing
    // loaded from them is what the neck slot refers to.
    uint16_t amulet = d.builder.add_junk({.type = 122});
    std::vector<uint8_t> bytes = d.builder.with_checksum();
    Tk1DungeonHeader h;
    Tk1DungeonThings t;
    std::memset(&h, 0, sizeof h);
    std::memset(&t, 0, sizeof t);
    ASSERT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), &h, &t), 1);

    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = d.carried_weapon;
    c.slots[TK1_CHAMPION_SLOT_NECK] = amulet;
    Tk1SkillQuery q{};
    // The query is filled from the two slots by looking the things up in the loaded dungeon data:
    // the carried weapon gives code 8 and the amulet its junk type, 122. Code 122 is the one that
    // adds 1 to the influence skill, hence level 2 below.
    ASSERT_EQ(tk1_skill_build_query_from_champion_inventory(&c, &t, 0, &q), 1);
    EXPECT_EQ(q.action_hand_code, 8);
    EXPECT_EQ(q.neck_code, 122);
    EXPECT_EQ(q.resting, 0);
    Tk1SkillState s = skills_with({});
    EXPECT_EQ(tk1_skill_get_level_ex(&s, TK1_SKILL_INFLUENCE, 0, &q), 2);

    // 0xFFFF is an empty slot. An empty slot and an object of the wrong kind both become -1, and
    // the query still counts as built; only the missing champion further down makes the call
    // return 0.
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = 0xFFFF;
    c.slots[TK1_CHAMPION_SLOT_NECK] = d.door;  // neither weapon nor junk
    ASSERT_EQ(tk1_skill_build_query_from_champion_inventory(&c, &t, 1, &q), 1);
    EXPECT_EQ(q.action_hand_code, -1);
    EXPECT_EQ(q.neck_code, -1);
    EXPECT_EQ(q.resting, 1);
    EXPECT_EQ(tk1_skill_build_query_from_champion_inventory(nullptr, &t, 0, &q), 0);
    // Indices start at 0, so an index equal to the thing count is the first one past the end and
    // must give -1 instead of reading beyond the table.
    EXPECT_EQ(tk1_skill_icon_index_for_thing(&t, tk1_thing_make(TK1_THING_JUNK, t.thing_counts[TK1_THING_JUNK])), -1);
    EXPECT_EQ(tk1_skill_icon_index_for_thing(&t, 0xFFFE), -1);
    F0500_DUNGEON_FreeDatHeader_Compat(&h);
    F0504_DUNGEON_FreeThingData_Compat(&t);
}

TEST(Tk1Skills, ExperienceAwards) {
    struct Case {
        const char *what;
        int skill;
        int32_t amount;
        int32_t difficulty;
        int64_t last_attack, now;
        int32_t skill_gain, base_gain, temporary_gain;
    };
    // The temporary gain is an eighth of the scaled award, kept between 1 and 100: 150 gives 18, 3
    // gives 1 and 5000 gives 100. An award that shrinks to 0 adds no temporary point either. The
    // swing rows show the scaling: 100 / 2 x 3 = 150 after 200 ticks, 100 x 3 x 2 = 600 after 10.
    const Case cases[] = {
        {"swing long after a fight: halved, times the difficulty", TK1_SKILL_SWING, 100, 3, 1000, 1200, 150, 150, 18},
        {"swing right after a fight: doubled", TK1_SKILL_SWING, 100, 3, 1190, 1200, 600, 600, 75},
        {"between 25 and 150 ticks: as given", TK1_SKILL_SWING, 100, 1, 1100, 1200, 100, 100, 12},
        {"magic is never halved", TK1_SKILL_FIRE, 100, 1, 0, 1200, 100, 100, 12},
        {"a base skill is not doubled", TK1_SKILL_FIGHTER, 100, 1, 1199, 1200, 100, 100, 12},
        {"difficulty 0 counts as 1", TK1_SKILL_PRIEST, 16, 0, 0, 1000, 16, 16, 2},
        {"a tiny award still adds one temporary point", TK1_SKILL_PRIEST, 3, 1, 0, 1000, 3, 3, 1},
        {"the temporary bump stops at 100", TK1_SKILL_PRIEST, 5000, 1, 0, 1000, 5000, 5000, 100},
        {"halved to nothing", TK1_SKILL_THRUST, 1, 1, 0, 1000, 0, 0, 0},
        {"nothing for a non-positive amount", TK1_SKILL_FIRE, 0, 1, 0, 1000, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tk1SkillState s = skills_with({});
        Tk1SkillTime time{c.difficulty, c.last_attack, c.now};
        uint32_t rng = 12345;
        Tk1SkillGains g = tk1_skill_add_experience(&s, c.skill, c.amount, &time, &rng);
        // An award to a hidden skill is stored in full on the base skill as well. For a base skill
        // both indices are the same entry, and it is credited once: 16 stays 16.
        int base = tk1_skill_get_base_index(c.skill);
        EXPECT_EQ(s.skills[c.skill].experience, c.skill_gain);
        EXPECT_EQ(s.skills[base].experience, c.base_gain);
        EXPECT_EQ(s.skills[c.skill].temporary_experience, c.temporary_gain);
        // No level-up from level 1 unless 500 is reached: no draws.
        if (c.base_gain < 500) {
            EXPECT_EQ(rng, 12345u);
            for (int32_t v : g.gain) EXPECT_EQ(v, 0);
        }
    }

    // A full temporary experience grows no more.
    Tk1SkillState s = skills_with({}, {{TK1_SKILL_AIR, 32000}});
    Tk1SkillTime time{1, 0, 1000};
    // No random state is needed here, because the wizard base skill only reaches 80 and so gains
    // no level. The temporary experience would otherwise have grown by 80 / 8 = 10.
    tk1_skill_add_experience(&s, TK1_SKILL_AIR, 80, &time, nullptr);
    EXPECT_EQ(s.skills[TK1_SKILL_AIR].temporary_experience, 32000);
    EXPECT_EQ(s.skills[TK1_SKILL_AIR].experience, 80);
    // Without a time record nothing happens.
    tk1_skill_add_experience(&s, TK1_SKILL_AIR, 80, nullptr, nullptr);
    EXPECT_EQ(s.skills[TK1_SKILL_AIR].experience, 80);
}

TEST(Tk1Skills, LevelUpGains) {
    struct Case {
        int skill;
        int draws;  // fighter and ninja 6, priest and wizard 8
    };
    const Case cases[] = {{TK1_SKILL_SWING, 6}, {TK1_SKILL_STEAL, 6}, {TK1_SKILL_HEAL, 8}, {TK1_SKILL_EARTH, 8}};
    for (const Case &c : cases) {
        // A level-up is judged on the base skill, so the experience is preset there although the
        // award names a hidden skill. The hidden skill itself only goes from 0 to 10.
        int base = tk1_skill_get_base_index(c.skill);
        for (uint32_t seed : {1u, 0xDEADBEEFu, 7777u, 0x80000000u}) {
            SCOPED_TRACE(c.skill * 100000 + (int)(seed & 0xFFFF));
            // 1990 on the base skill is level 3; 10 more (100 ticks after the
            // last attack: neither halved nor doubled) reach 2000, level 4.
            Tk1SkillState s = skills_with({{base, 1990}});
            Tk1SkillTime time{1, 1100, 1200};
            uint32_t rng = seed;
            Tk1SkillGains g = tk1_skill_add_experience(&s, c.skill, 10, &time, &rng);
            // The number of draws matters as much as the gains: one draw more or less would change
            // the random numbers of whatever uses the same state next.
            EXPECT_EQ(rng, xorshift_steps(seed, c.draws));
            const int t = 4;  // 2000 experience
            // The lowest values of gains 6 and 7 for each base skill; chance may add up to half as
            // much again. At level 4, h is 12, 8, 6 and 4 for bases 0 to 3, so gain 6 of a fighter
            // lies between 12 and 18.
            int32_t h = base == 0 ? 3 * t : base == 1 ? 2 * t : base == 2 ? t + (t + 1) / 2 : t;
            int32_t e = base == 0 ? 6 : base == 3 ? 3 : 4;
            EXPECT_GE(g.gain[6], h);
            EXPECT_LE(g.gain[6], h + h / 2);
            EXPECT_GE(g.gain[7], e);
            EXPECT_LE(g.gain[7], e + e / 2);
            // Alternating-level gains: an even level gives none of gain 3
            // except to priests.
            if (base != 2) {
                EXPECT_EQ(g.gain[3], 0);
            }
            EXPECT_LE(g.gain[3], 1);
            EXPECT_LE(g.gain[4], 1);
            if (base <= 1) {
                EXPECT_EQ(g.gain[2], 0);
                EXPECT_EQ(g.gain[8], 0);
                EXPECT_EQ(g.gain[0] + g.gain[1] >= 1, true);
            } else {
                EXPECT_EQ(g.gain[0], 0);
                EXPECT_EQ(g.gain[1], 0);
                EXPECT_LE(g.gain[5], 2);
                // Only priests and wizards get gain 8: 4 or 6 at level 4, plus 0 to 3 by chance,
                // so 4 to 7 or 6 to 9.
                int32_t mana_base = base == 2 ? t : t + t / 2;
                EXPECT_GE(g.gain[8], mana_base);
                EXPECT_LE(g.gain[8], mana_base + 3);
            }
        }
    }
}

TEST(Tk1Skills, NamesAndSlotDropOrder) {
    EXPECT_STREQ(tk1_skill_level_name(0), "NONE");
    EXPECT_STREQ(tk1_skill_level_name(-3), "NONE");
    EXPECT_STREQ(tk1_skill_level_name(1), "NEOPHYTE");
    EXPECT_STREQ(tk1_skill_level_name(9), "LO MASTER");
    EXPECT_STREQ(tk1_skill_level_name(15), "ARCHMASTER");
    EXPECT_STREQ(tk1_skill_level_name(16), "ARCHMASTER+");
    EXPECT_STREQ(tk1_skill_level_name(20), "ARCHMASTER+");
    EXPECT_STREQ(tk1_skill_index_name(0), "FIGHTER");
    EXPECT_STREQ(tk1_skill_index_name(14), "INFLUENCE");
    EXPECT_STREQ(tk1_skill_index_name(19), "WATER");
    EXPECT_STREQ(tk1_skill_index_name(20), "UNKNOWN");
    EXPECT_STREQ(tk1_skill_base_name(2), "PRIEST");
    EXPECT_STREQ(tk1_skill_base_name(4), "UNKNOWN");
    struct Base {
        int skill, base;
    };
    // Skills 0 to 3 are their own base and the hidden ones follow in fours, so 11 would belong to
    // 1 and 12 belongs to 2. Invalid numbers also give 0, which cannot be told from a real fighter
    // skill.
    for (Base b : {Base{3, 3}, {4, 0}, {7, 0}, {8, 1}, {12, 2}, {16, 3}, {19, 3}, {20, 0}, {-1, 0}})
        EXPECT_EQ(tk1_skill_get_base_index(b.skill), b.base) << b.skill;

    EXPECT_EQ(tk1_v1_slot_drop_order_size_pc34(), 30);
    EXPECT_EQ(tk1_v1_slot_drop_order_first_pc34(), 5);
    EXPECT_EQ(tk1_v1_slot_drop_order_last_pc34(), 1);
    EXPECT_EQ(tk1_v1_slot_drop_order_get_pc34(28), 0);  // the ready hand, then the action hand
    EXPECT_EQ(tk1_v1_slot_drop_order_get_pc34(30), -1);
    EXPECT_EQ(tk1_v1_slot_drop_order_get_pc34(-1), -1);
    // Zeroed first, so the flags checked below can only have been set by the run.
    Tk1SlotDropOrderReceipt r{};
    ASSERT_EQ(tk1_v1_slot_drop_order_run_pc34(&r), 1);
    EXPECT_EQ(r.no_repeats, 1);
    EXPECT_EQ(r.covers_13_to_29, 1);
    EXPECT_EQ(r.order[9], 13);
    EXPECT_EQ(tk1_v1_slot_drop_order_run_pc34(nullptr), 0);
    EXPECT_NE(std::strlen(tk1_skill_pass601_skill_source_evidence()), 0u);
}
