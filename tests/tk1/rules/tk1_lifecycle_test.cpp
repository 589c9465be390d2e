/*
 * Checks the champion lifecycle rules with plain records and fixed numbers: movement time, skills
 * and experience, hunger, regeneration, level rises, status expiry and the saved form. Each test
 * fills a record by hand, calls a rule that changes it in place or fills an output, then reads the
 * fields back. Within a test, later expectations often build on what earlier calls left behind.
 * Where a level rise draws random numbers, the test repeats the draws on a second generator with
 * the same seed, which pins down their order and number as well as the results.
 */
#include "tk1/rules/tk1_lifecycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_random.h"

namespace {

// Fields not named here stay zero. The three values are narrowed to the 16-bit widths of the slot,
// so callers keep food and water within the signed range; the largest used below is 30000.
Tk1LifecycleSlot slot_with_stamina(int maximum_stamina, int food, int water) {
    Tk1LifecycleSlot s{};
    s.maximum_stamina = (uint16_t)maximum_stamina;
    s.food = (int16_t)food;
    s.water = (int16_t)water;
    return s;
}

// random(n) as the world draws it, from a copy of the state.
int draw(uint32_t *state, int n) { return (int)(((F0731_COMBAT_RngNextRaw_Compat(state) >> 8) & 0xFFFF) % (uint32_t)n); }

// Map, x, y and w5 get the distinct values 2, 3, 4 and 5, so a follow-up event that loses or swaps
// one of them shows up in the poison checks.
Tk1TimelineEvent status_event(int kind, int amount, uint32_t tick = 1000) {
    Tk1TimelineEvent e{};
    e.kind = 13;
    e.fire_tick = tick;
    e.map = 2;
    e.x = 3;
    e.y = 4;
    e.w5 = 5;
    e.w6 = kind;
    e.w7 = amount;
    return e;
}

}  // namespace

TEST(Tk1Lifecycle, SmallRules) {
    EXPECT_EQ(F0830_LIFECYCLE_ComputeTimeCriteria_Compat(0x1C0), 112);
    // 0x3F sets just the six low bits of the tick and yields 0, while bit 0x80 alone yields 32.
    EXPECT_EQ(F0830_LIFECYCLE_ComputeTimeCriteria_Compat(0x3F), 0);
    EXPECT_EQ(F0830_LIFECYCLE_ComputeTimeCriteria_Compat(0x80), 32);

    struct MoveCase {
        int load, maximum, wounds, icon, ticks;
    };
    // The loads fit these steps: 50 of 100 takes 2 ticks, 70 takes 3, and 150 takes 4 + (150 -
    // 100) x 4 / 100 = 6. Wound bit 0x20 adds 1 tick below the maximum and 2 above it, and icon 66
    // takes 1 off. A maximum of 0 must still give an answer, here 4, without a division by zero.
    const MoveCase moves[] = {
        {50, 100, 0, 0, 2},    {70, 100, 0, 0, 3},    {150, 100, 0, 0, 6},
        {50, 100, 0x20, 0, 3}, {70, 100, 0x20, 0, 4}, {150, 100, 0x20, 0, 8},
        {50, 100, 0, 66, 1},   {150, 100, 0, 66, 5},  {0, 0, 0, 0, 4},
        {-900, 100, 0, 0, 2},  {50, -100, 0, 0, 0},  // a negative result reads 0
    };
    for (const MoveCase &c : moves)
        EXPECT_EQ(F0841_LIFECYCLE_ComputeMoveTicks_Compat(c.load, c.maximum, c.wounds, c.icon), c.ticks)
            << c.load << "/" << c.maximum << " wounds " << c.wounds << " icon " << c.icon;

    Tk1LifecycleMoveTimer timer{};
    // Three ticks set at tick 100 block the move at 102 and free it at 103 itself, so the end tick
    // is inclusive.
    ASSERT_EQ(F0842_LIFECYCLE_UpdateMoveTimer_Compat(&timer, 100, 3), 1);
    EXPECT_EQ(F0843_LIFECYCLE_CanChampionMove_Compat(&timer, 102), 0);
    EXPECT_EQ(F0843_LIFECYCLE_CanChampionMove_Compat(&timer, 103), 1);

    // Amount: (maximum >> 8) in 2..7, minus 1, doubled asleep, idle terms.
    EXPECT_EQ(F0831_LIFECYCLE_ComputeStaminaAmount_Compat(1500, 0, 1000, 1000), 4);
    // 100 >> 8 is 0, which is raised to 2 before the 1 is taken off.
    EXPECT_EQ(F0831_LIFECYCLE_ComputeStaminaAmount_Compat(100, 0, 1000, 1000), 1);
    // 9999 >> 8 is 39, held at 7; minus 1 is 6, doubled asleep is 12, and 81 idle ticks add 1.
    EXPECT_EQ(F0831_LIFECYCLE_ComputeStaminaAmount_Compat(9999, 1, 1000, 1081), 13);
    // 251 idle ticks add 2 to the plain amount of 4.
    EXPECT_EQ(F0831_LIFECYCLE_ComputeStaminaAmount_Compat(1500, 0, 1000, 1251), 6);
    // Read as an unsigned difference, 10 - 1000 would look like a very long rest and add the idle
    // terms.
    EXPECT_EQ(F0831_LIFECYCLE_ComputeStaminaAmount_Compat(1500, 0, 1000, 10), 4);  // now before the move
}

TEST(Tk1Lifecycle, SkillLevelsAndExperience) {
    Tk1LifecycleSkill skills[TK1_LIFECYCLE_SKILL_COUNT]{};
    // The level starts at 1 and rises once for each halving needed to bring the experience under
    // 500: 4000 goes through 2000, 1000 and 500 to 250, four halvings, so level 5. A negative
    // value counts as no experience.
    const struct {
        int32_t experience;
        int level;
    } levels[] = {{499, 1}, {500, 2}, {1000, 3}, {4000, 5}, {-5, 1}};
    for (const auto &c : levels) {
        skills[0].experience = c.experience;
        EXPECT_EQ(F0848_LIFECYCLE_ComputeSkillLevel_Compat(skills, 0, 1), c.level) << c.experience;
    }
    // Policy 1 reads a negative value as a large unsigned one.
    skills[0].experience = -5;
    // -5 read as unsigned is 4294967291, which takes 24 halvings to fall below 500, hence a level
    // well above 20.
    EXPECT_GT(F0848_LIFECYCLE_ComputeSkillLevelWithPolicy_Compat(skills, 0, 1, 1), 20);
    // Hidden skills follow the four base skills in groups of four, so skill 9 belongs to class 1.
    // Index 20 would belong to a class 4; it reads as level 1.
    EXPECT_EQ(F0848_LIFECYCLE_ComputeSkillLevel_Compat(skills, 20, 0), 1);

    // A hidden skill reads the mean of itself and its base skill, with the
    // temporary experience unless ignored.
    std::memset(skills, 0, sizeof skills);
    // Without the temporary part the mean is (600 + 1200) / 2 = 900; with it, (600 + 600 + 1200) /
    // 2 = 1200. The two means fall on either side of 1000, where level 3 begins, so the flag
    // changes the level.
    skills[TK1_LIFECYCLE_CLASS_NINJA].experience = 1200;
    skills[9].experience = 600;
    skills[9].temporary_experience = 600;
    EXPECT_EQ(F0848_LIFECYCLE_ComputeSkillLevel_Compat(skills, 9, 1), 2);  // 900
    EXPECT_EQ(F0848_LIFECYCLE_ComputeSkillLevel_Compat(skills, 9, 0), 3);  // 1200

    // 10 x 3 to a hidden fighter skill, the last creature attack 10 ticks
    // ago: doubled to 60, temporary experience + 60 / 8.
    std::memset(skills, 0, sizeof skills);
    // Starting at -1, a value no level can have, proves that the call writes both outputs.
    int32_t before = -1, after = -1;
    // The base skill gets the same 60 points as the hidden one. 60 / 8 is cut to 7, and the return
    // is 0 because 60 points stay within level 1.
    EXPECT_EQ(F0849_LIFECYCLE_AddSkillExperience_Compat(skills, 5, 10, 3, 1000, 990, &before, &after), 0);
    EXPECT_EQ(skills[5].experience, 60);
    EXPECT_EQ(skills[0].experience, 60);
    EXPECT_EQ(skills[5].temporary_experience, 7);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);

    // Long after the last attack a combat skill gains half; a base skill
    // crossing 500 reports the rise.
    std::memset(skills, 0, sizeof skills);
    skills[1].experience = 490;
    // 20 x 1 is halved to 10, which lifts the base skill from 490 to exactly 500. The return
    // reports the rise of the base skill, not of the hidden skill 9 that was trained.
    EXPECT_EQ(F0849_LIFECYCLE_AddSkillExperience_Compat(skills, 9, 20, 1, 1000, 0, &before, &after), 1);
    EXPECT_EQ(skills[9].experience, 10);
    EXPECT_EQ(skills[1].experience, 500);
    EXPECT_EQ(skills[9].temporary_experience, 1);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(F0849_LIFECYCLE_AddSkillExperience_Compat(skills, 20, 20, 1, 1000, 0, &before, &after), 0);
}

TEST(Tk1Lifecycle, HungerAndThirst) {
    const int amount = 4;
    // Full stamina, food and water above 0: one round.
    Tk1LifecycleSlot s = slot_with_stamina(1500, 1000, 1000);
    // A negative result is a gain: food and water each give one amount. The round costs 2 food and
    // 1 water, and a second one is not run because stamina is already at its maximum.
    EXPECT_EQ(F0832_LIFECYCLE_TickHungerThirst_Compat(&s, amount, 1500), -2 * amount);
    EXPECT_EQ(s.food, 998);
    EXPECT_EQ(s.water, 999);

    // Starving at n = 4: stamina is lost, not gained, and food and water
    // stop at -1024.
    s = slot_with_stamina(1500, -600, -600);
    // Four rounds (n = 4 down to 1), each costing 2 x amount.
    EXPECT_EQ(F0832_LIFECYCLE_TickHungerThirst_Compat(&s, amount, 1500), 8 * amount);
    // Each of the four rounds still takes 2 food and 1 water below zero: -600 - 4 x 2 and -600 - 4
    // x 1.
    EXPECT_EQ(s.food, -608);
    EXPECT_EQ(s.water, -604);
    // Food starts one above the floor, so a step of 2 would pass it; water starts on the floor and
    // has to stay there.
    s.food = -1023;
    s.water = -1024;
    F0832_LIFECYCLE_TickHungerThirst_Compat(&s, amount, 1500);
    EXPECT_EQ(s.food, -1024);
    EXPECT_EQ(s.water, -1024);

    // A tired champion with plenty to eat runs until full or out of cycles,
    // never more than 65 rounds.
    s = slot_with_stamina(9999, 30000, 30000);
    // Stamina 0 against a maximum of 9999 asks for many rounds, which is why the check below is a
    // bound and not an exact figure: at most 65 rounds of at most 16 water each.
    const int32_t loss = F0832_LIFECYCLE_TickHungerThirst_Compat(&s, amount, 0);
    EXPECT_LT(loss, 0);
    EXPECT_GE(s.water, 30000 - 65 * 16);

    // The full step pays exhaustion damage below 0 stamina.
    s = slot_with_stamina(1500, -600, -600);
    Tk1LifecycleHungerInput in{10, 1500, 0, 1000, 1000};
    Tk1LifecycleHungerOutput out{};
    ASSERT_EQ(F0833_LIFECYCLE_ApplyHungerThirstFull_Compat(&s, &in, &out), 1);
    // The starving loss is larger than the 10 stamina points held, so the decrease stops at 10 and
    // the rest is turned into damage.
    EXPECT_EQ(out.stamina_decrease, 10);
    EXPECT_GT(out.damage, 0);
    EXPECT_EQ(out.food, s.food);
    // A null input is refused with 0, unlike the normal result of 1.
    EXPECT_EQ(F0833_LIFECYCLE_ApplyHungerThirstFull_Compat(&s, nullptr, &out), 0);
}

TEST(Tk1Lifecycle, RegenerationAndDrift) {
    Tk1LifecycleSlot s{};
    s.maximum_health = 256;
    s.maximum_stamina = 400;
    s.maximum_mana = 80;
    s.statistics[TK1_LIFECYCLE_STAT_VITALITY].current = 40;
    s.statistics[TK1_LIFECYCLE_STAT_WISDOM].current = 40;

    int32_t health = 100;
    EXPECT_EQ(F0844_LIFECYCLE_ApplyHealthRegen_Compat(&s, &health, 400, 0, 1, 9), 1);
    EXPECT_EQ(health, 100 + 6 + 4);  // (256/128 + 1) x 2, then + 6/2 + 1
    health = 100;
    // 99 is one short of a quarter of the 400 maximum stamina. The refusal has to leave health as
    // it was.
    EXPECT_EQ(F0844_LIFECYCLE_ApplyHealthRegen_Compat(&s, &health, 99, 0, 0, 0), 0);  // tired
    EXPECT_EQ(health, 100);

    int32_t mana = 10, stamina = 400;
    // The gain is 80 / 40 + 1 = 3 mana, paid for with 16 stamina a point, 48 in all.
    EXPECT_EQ(F0845_LIFECYCLE_ApplyManaRegen_Compat(&s, &mana, &stamina, 0, 0, 0, 0), 1);
    EXPECT_EQ(mana, 13);
    EXPECT_EQ(stamina, 400 - 48);
    mana = 170;  // above the maximum: falls by min(170 / 80, 90)
    // The return value 2 marks a fall, where 1 marked a gain. 170 / 80 is 2, so mana sinks to 168
    // and is not cut to the maximum at once.
    EXPECT_EQ(F0845_LIFECYCLE_ApplyManaRegen_Compat(&s, &mana, &stamina, 0, 0, 0, 0), 2);
    EXPECT_EQ(mana, 168);

    // The braces hold the maximum first, then the current value. Statistic 1 lies below its
    // maximum and climbs by 1; statistic 2 lies above and falls by 120 / 50 = 2; statistic 3 has a
    // maximum of 0, which must not be divided by, and falls by 1.
    s.statistics[1] = {50, 40, 0};
    s.statistics[2] = {50, 120, 0};
    s.statistics[3] = {0, 3, 0};
    // The call at tick 100 changes nothing, which the values below confirm: 40 has risen once, to
    // 41, after both calls.
    EXPECT_EQ(F0846_LIFECYCLE_ApplyStatDrift_Compat(&s, 100, 0), 0);
    EXPECT_EQ(F0846_LIFECYCLE_ApplyStatDrift_Compat(&s, 64, 1), 1);
    EXPECT_EQ(s.statistics[1].current, 41);
    EXPECT_EQ(s.statistics[2].current, 118);
    EXPECT_EQ(s.statistics[3].current, 2);

    s.skills[3].temporary_experience = 2;
    // The decay takes 1 from a positive value only; a negative one is not pulled back towards
    // zero.
    s.skills[4].temporary_experience = -2;
    F0847_LIFECYCLE_ApplyTemporaryXPDecay_Compat(&s);
    EXPECT_EQ(s.skills[3].temporary_experience, 1);
    EXPECT_EQ(s.skills[4].temporary_experience, -2);
}

TEST(Tk1Lifecycle, LevelUpDrawsInTheirFixedOrder) {
    for (int cls : {TK1_LIFECYCLE_CLASS_FIGHTER, TK1_LIFECYCLE_CLASS_PRIEST}) {
        const int level = 3;
        Tk1LifecycleSlot s{};
        s.maximum_stamina = 800;
        s.maximum_health = 100;
        s.maximum_mana = 20;
        // Both generators start from one seed. The rule advances gen and the test advances mirror,
        // so they end equal only if both make the same number of draws.
        uint32_t gen = 12345, mirror = 12345;
        Tk1LifecycleLevelMarker marker{};
        ASSERT_EQ(F0850_LIFECYCLE_ApplyLevelUp_Compat(&s, cls, level, &gen, &marker), 1);

        // The same draws taken by hand, in the order the rule makes them.
        const int d1 = draw(&mirror, 2), d2 = draw(&mirror, 2) + 1, d3 = draw(&mirror, 2), d4 = draw(&mirror, 2);
        (void)d4;  // anti-fire grows only on even levels
        int mana = 0, antimagic = 0, health, stamina;
        if (cls == TK1_LIFECYCLE_CLASS_PRIEST) {
            // At level 3 the mana gain is 3 plus 0 to 2. The draw is made before it is limited, so
            // the generator moves on by one step whatever the limit does.
            mana = level + std::min(draw(&mirror, 4), level - 1);
            antimagic = draw(&mirror, 4);
            const int h = level + (level + 1) / 2;
            health = h + draw(&mirror, h / 2 + 1);
            stamina = 800 / 25 + draw(&mirror, 800 / 25 / 2 + 1);
        } else {
            // Level 3 gives 9 + (0 to 4) health and 50 + (0 to 25) stamina. The stamina gain is
            // worked out from the maximum held before the rise.
            health = 3 * level + draw(&mirror, 3 * level / 2 + 1);
            stamina = 800 / 16 + draw(&mirror, 800 / 16 / 2 + 1);
        }
        EXPECT_EQ(gen, mirror) << "class " << cls;
        uint32_t steps = 12345;
        // Four shared draws plus health and stamina make 6; a priest adds mana and antimagic for
        // 8. Counting the steps from the seed checks this without relying on the hand-made draws
        // above.
        for (int i = 0; i < (cls == TK1_LIFECYCLE_CLASS_PRIEST ? 8 : 6); ++i) F0731_COMBAT_RngNextRaw_Compat(&steps);
        EXPECT_EQ(gen, steps) << "class " << cls;

        EXPECT_EQ(s.maximum_health, 100 + health);
        EXPECT_EQ(s.maximum_stamina, 800 + stamina);
        EXPECT_EQ(s.maximum_mana, 20 + mana);
        if (cls == TK1_LIFECYCLE_CLASS_PRIEST) {
            EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_WISDOM].maximum, d1);
            EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_VITALITY].maximum, d3);
            EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_ANTIMAGIC].maximum, antimagic);
        } else {
            EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_STRENGTH].maximum, d2);
            EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_DEXTERITY].maximum, d1);
            // The mask keeps the low bit of the level, so a fighter gains vitality on odd levels
            // only; the priest above takes the draw unmasked.
            EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_VITALITY].maximum, d3 & level);
        }
        EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_ANTIFIRE].maximum, 0);  // odd level
        // A direct level-up is not told which champion it serves, so the marker holds -1; the
        // award calls fill it in.
        EXPECT_EQ(marker.champion, -1);
        EXPECT_EQ(marker.class_index, cls);
        EXPECT_EQ(marker.new_level, 3);
        EXPECT_EQ(marker.old_level, 2);
    }

    // Without a generator: a fighter gains exactly one strength, a priest no
    // wisdom.
    Tk1LifecycleSlot fighter{}, priest{};
    // A null generator makes each draw count as 0, and a null marker is accepted. Strength still
    // rises by 1 because that draw has 1 added to it.
    ASSERT_EQ(F0850_LIFECYCLE_ApplyLevelUp_Compat(&fighter, TK1_LIFECYCLE_CLASS_FIGHTER, 4, nullptr, nullptr), 1);
    ASSERT_EQ(F0850_LIFECYCLE_ApplyLevelUp_Compat(&priest, TK1_LIFECYCLE_CLASS_PRIEST, 4, nullptr, nullptr), 1);
    EXPECT_EQ(fighter.statistics[TK1_LIFECYCLE_STAT_STRENGTH].maximum, 1);
    EXPECT_EQ(fighter.statistics[TK1_LIFECYCLE_STAT_DEXTERITY].maximum, 0);
    // 3 x 4 with nothing drawn on top. The priest's 4 mana below is likewise the bare level.
    EXPECT_EQ(fighter.maximum_health, 12);
    EXPECT_EQ(priest.statistics[TK1_LIFECYCLE_STAT_WISDOM].maximum, 0);
    EXPECT_EQ(priest.maximum_mana, 4);

    // Refusals change nothing, not even the generator.
    const struct {
        int cls, level, range;
    } refused[] = {{0, 1, 4}, {4, 3, 4}, {0, 3, 5}, {-1, 3, 3}, {0, 0x8000, 4}};  // past a 16-bit level
    // The rows stand for a level of 1, a class past the last, an antimagic range of 5, a negative
    // class and a level too large. The checks must come before the first draw: a refused call that
    // moved the generator would shift every later random result.
    for (const auto &r : refused) {
        Tk1LifecycleSlot s{};
        s.maximum_stamina = 500;
        const Tk1LifecycleSlot before = s;
        uint32_t gen = 7;
        EXPECT_EQ(F0850_LIFECYCLE_ApplyLevelUpWithAntimagic_Compat(&s, r.cls, r.level, r.range, &gen, nullptr), 0);
        EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
        EXPECT_EQ(gen, 7u);
    }

    // Caps: statistic maxima at 255, health 999, stamina 9999, mana 900.
    Tk1LifecycleSlot big{};
    // Each value starts at its cap or just below it, so even the smallest gain would pass it: 998
    // health plus any level 10 gain has to stop at 999.
    for (auto &st : big.statistics) st.maximum = 255;
    big.maximum_health = 998;
    big.maximum_stamina = 9990;
    big.maximum_mana = 899;
    ASSERT_EQ(F0850_LIFECYCLE_ApplyLevelUp_Compat(&big, TK1_LIFECYCLE_CLASS_WIZARD, 10, nullptr, nullptr), 1);
    EXPECT_EQ(big.statistics[TK1_LIFECYCLE_STAT_WISDOM].maximum, 255);
    EXPECT_EQ(big.maximum_health, 999);
    EXPECT_EQ(big.maximum_stamina, 9999);
    EXPECT_EQ(big.maximum_mana, 900);
}

TEST(Tk1Lifecycle, AwardsApplyTheirLevelUp) {
    Tk1LifecycleSlot s{};
    s.maximum_stamina = 320;
    s.skills[TK1_LIFECYCLE_CLASS_WIZARD].experience = 499;
    Tk1LifecycleLevelMarker marker{};
    // Skill 17 feeds the wizard class, and 499 + 1 reaches 500, level 2. The halving for a distant
    // last attack does not apply to magic; 1 / 2 would be 0 and the level would not rise. The
    // level-up runs within the same call, hence the wisdom point.
    EXPECT_EQ(F0852_LIFECYCLE_AwardMagicXP_Compat(&s, 2, 17, 1, 1, 1000, 0, nullptr, &marker), 1);
    EXPECT_EQ(marker.champion, 2);
    EXPECT_EQ(marker.class_index, TK1_LIFECYCLE_CLASS_WIZARD);
    EXPECT_EQ(marker.new_level, 2);
    EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_WISDOM].maximum, 1);

    // No level is gained, yet the marker is still filled with the champion, the class and the
    // current level.
    EXPECT_EQ(F0851_LIFECYCLE_AwardCombatXP_Compat(&s, 1, 6, 5, 1, 1000, 0, nullptr, &marker), 0);
    EXPECT_EQ(marker.champion, 1);
    EXPECT_EQ(marker.class_index, TK1_LIFECYCLE_CLASS_FIGHTER);
    EXPECT_EQ(marker.new_level, 1);
    // Skill 12 belongs to the priest, so the combat award turns it away, and skill 11 belongs to
    // the ninja, so the magic award does. The 0 is the same value an award without a rise returns.
    EXPECT_EQ(F0851_LIFECYCLE_AwardCombatXP_Compat(&s, 1, 12, 5, 1, 1000, 0, nullptr, &marker), 0);
    EXPECT_EQ(F0852_LIFECYCLE_AwardMagicXP_Compat(&s, 1, 11, 5, 1, 1000, 0, nullptr, &marker), 0);
    // The output starts at 5 to show that it is set to 0 and not just left alone.
    int32_t kill = 5;
    EXPECT_EQ(F0853_LIFECYCLE_AwardKillXP_Compat(&s, 0, 3, &kill), 0);
    EXPECT_EQ(kill, 0);
}

TEST(Tk1Lifecycle, StatusExpiry) {
    Tk1Lifecycle l{};
    l.light_counter = 1;
    l.counter_71 = 0;
    l.thieves_eye = 2;
    l.party_shield = 30;
    l.spell_shield = 20;
    l.fire_shield = 20;
    l.slots[1].champion_shield = 10;
    l.slots[1].poison_count = 1;
    l.slots[3].champion_counters[3] = 1;
    Tk1TimelineEvent out{};

    const struct {
        int kind, amount, champion, result;
    } steps[] = {{70, 0, 0, 1}, {70, 0, 0, 1}, {71, 0, 0, 1}, {73, 0, 0, 1}, {72, 4, 1, 1},
                 {72, 4, 7, 1}, {74, 5, 0, 1}, {77, 6, 0, 1}, {78, 7, 0, 1}, {76, 0, 0, 0}};
    // The steps share one record, so their effects add up. Kind 70 comes twice to take the counter
    // from 1 to 0 and hold it there. Kind 72 with champion 7 is accepted but touches no slot, and
    // kind 76 is refused. None of them schedules a follow-up, which a kind of -1 tells the caller.
    for (const auto &s : steps) {
        Tk1TimelineEvent e = status_event(s.kind, s.amount);
        EXPECT_EQ(F0835_LIFECYCLE_HandleStatusExpiry_Compat(&l, &e, s.champion, &out), s.result) << s.kind;
        EXPECT_EQ(out.kind, -1);
    }
    EXPECT_EQ(l.light_counter, 0);
    EXPECT_EQ(l.counter_71, 0);  // never below 0
    EXPECT_EQ(l.thieves_eye, 1);
    EXPECT_EQ(l.slots[1].champion_shield, 6);
    EXPECT_EQ(l.party_shield, 25);
    EXPECT_EQ(l.spell_shield, 14);
    EXPECT_EQ(l.fire_shield, 13);

    // Poison 1 ends; poison 300 deals 4 and comes back 36 ticks later as 299.
    Tk1TimelineEvent e = status_event(75, 1);
    ASSERT_EQ(F0835_LIFECYCLE_HandleStatusExpiry_Compat(&l, &e, 1, &out), 1);
    EXPECT_EQ(out.kind, -1);
    EXPECT_EQ(out.w9, 1);
    EXPECT_EQ(l.slots[1].poison_count, 0);
    // A poison that ends while no poison is counted leaves the count at 0:
    // a byte that wrapped to 255 would count 255 poisons for ever.
    ASSERT_EQ(F0835_LIFECYCLE_HandleStatusExpiry_Compat(&l, &e, 1, &out), 1);
    EXPECT_EQ(l.slots[1].poison_count, 0);
    // The count must not drop while the poison goes on; it falls only when a poison ends. The
    // follow-up keeps the place of the event and carries the damage in w9 and the champion in w10.
    e = status_event(75, 300);
    ASSERT_EQ(F0835_LIFECYCLE_HandleStatusExpiry_Compat(&l, &e, 1, &out), 1);
    EXPECT_EQ(out.kind, 13);
    EXPECT_EQ(out.fire_tick, 1036u);
    EXPECT_EQ(out.map, 2);
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(out.y, 4);
    EXPECT_EQ(out.w5, 5);
    EXPECT_EQ(out.w6, 75);
    EXPECT_EQ(out.w7, 299);
    EXPECT_EQ(out.w9, 4);
    EXPECT_EQ(out.w10, 1);
    // Poison needs a real champion, so 4 is refused, where the shield kind above let 7 pass.
    EXPECT_EQ(F0835_LIFECYCLE_HandleStatusExpiry_Compat(&l, &e, 4, &out), 0);

    // Kinds 80-83 name their champion in w7.
    e = status_event(82, 3);
    // The argument 0x1F3 is no champion index, yet the call succeeds because w7 selects slot 3.
    // Just the low byte of the argument, 0xF3, reaches w8.
    ASSERT_EQ(F0835_LIFECYCLE_HandleStatusExpiry_Compat(&l, &e, 0x1F3, &out), 1);
    EXPECT_EQ(l.slots[3].champion_counters[3], 0);
    EXPECT_EQ(out.kind, 13);
    EXPECT_EQ(out.fire_tick, 0u);
    EXPECT_EQ(out.w6, 82);
    EXPECT_EQ(out.w7, 3);
    EXPECT_EQ(out.w8, 0xF3);

    int32_t damage = 0, remaining = 0;
    Tk1LifecycleSlot s{};
    s.poison_count = 2;
    // The return is 1 while the poison goes on and 2 when it ends. The next tick is due 36 ticks
    // on, at 50 + 36 = 86.
    EXPECT_EQ(F0836_LIFECYCLE_HandlePoisonTick_Compat(&s, 300, 50, &damage, &remaining, &out), 1);
    EXPECT_EQ(damage, 4);
    EXPECT_EQ(remaining, 299);
    EXPECT_EQ(out.fire_tick, 86u);
    EXPECT_EQ(F0836_LIFECYCLE_HandlePoisonTick_Compat(&s, 1, 50, &damage, &remaining, &out), 2);
    EXPECT_EQ(out.kind, -1);
    EXPECT_EQ(s.poison_count, 1);
    s.poison_count = 0;
    EXPECT_EQ(F0836_LIFECYCLE_HandlePoisonTick_Compat(&s, 1, 50, &damage, &remaining, &out), 2);
    EXPECT_EQ(s.poison_count, 0);

    // The second argument, 5, is refused when the third is 1 but plays no part when it is 0: then
    // 3 is taken from the party shield, 25 - 3 = 22.
    EXPECT_EQ(F0837_LIFECYCLE_HandleShieldExpiry_Compat(&l, 5, 1, 3), 0);
    EXPECT_EQ(F0837_LIFECYCLE_HandleShieldExpiry_Compat(&l, 5, 0, 3), 1);
    EXPECT_EQ(l.party_shield, 22);
    EXPECT_EQ(F0839_LIFECYCLE_HandleCounterExpiry_Compat(&l, 70), 0);

    // The champion goes to w8 and the two last values to w6 and w7. Places that do not apply are
    // set to -1, since 0 would be a valid map or coordinate.
    ASSERT_EQ(F0854_LIFECYCLE_EmitTimelineEvent_Compat(13, 9, 1, 2, 3, &out), 1);
    EXPECT_EQ(out.map, -1);
    EXPECT_EQ(out.y, -1);
    EXPECT_EQ(out.w6, 2);
    EXPECT_EQ(out.w7, 3);
    EXPECT_EQ(out.w8, 1);
    // Hunger runs again one tick later, 9 + 1 = 10, with the champion in both w6 and w8.
    ASSERT_EQ(F0855_LIFECYCLE_ScheduleNextHungerThirst_Compat(9, 2, &out), 1);
    EXPECT_EQ(out.kind, 6);
    EXPECT_EQ(out.fire_tick, 10u);
    EXPECT_EQ(out.w6, 2);
    EXPECT_EQ(out.w8, 2);
}

TEST(Tk1Lifecycle, InitFromChampionsAndSavedForm) {
    Tk1Champion champions[4];
    for (Tk1Champion &c : champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    champions[1].food = 1500;
    champions[1].water = -20;
    champions[1].base_skill_experience[2] = 0x1'0000'0100LL;  // low 32 bits kept
    champions[1].base_skill_experience[3] = -7;
    champions[1].health[1] = 120;
    champions[1].stamina[1] = 900;
    champions[1].mana[1] = 33;
    // 300 does not fit the statistic and is held at 255. As the maximum is 0, the current value is
    // used for both.
    champions[1].stat_current[TK1_ATTR_WISDOM] = 300;
    champions[1].stat_maximum[TK1_ATTR_WISDOM] = 0;  // the current value stands in

    Tk1Lifecycle l;
    // Filling the record with 0xAB first makes a field that the initialisation skips show up as
    // garbage, where a zeroed record would hide it.
    std::memset(&l, 0xAB, sizeof l);
    ASSERT_EQ(F0859_LIFECYCLE_Init_Compat(&l, champions), 1);
    // This places the last attack 200 ticks before tick 0, so a new game does not begin with the
    // bonus for a recent attack.
    EXPECT_EQ(l.last_creature_attack_tick, -200);
    const Tk1LifecycleSlot &s = l.slots[1];
    EXPECT_EQ(s.food, 1500);
    EXPECT_EQ(s.water, -20);
    EXPECT_EQ(s.skills[2].experience, 0x100);
    EXPECT_EQ(s.skills[3].experience, 0);
    EXPECT_EQ(s.maximum_health, 120);
    EXPECT_EQ(s.maximum_stamina, 900);
    EXPECT_EQ(s.maximum_mana, 33);
    EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_WISDOM].maximum, 255);
    EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_WISDOM].current, 255);
    EXPECT_EQ(s.statistics[TK1_LIFECYCLE_STAT_LUCK].maximum, 0);

    // Round trip through 872 bytes; every byte of the form is a field.
    std::vector<uint8_t> bytes(TK1_LIFECYCLE_SERIALIZED_SIZE);
    // A step of 7 gives 256 different byte values before the pattern repeats, so swapped bytes or
    // shifted fields cannot cancel out.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (uint8_t)(i * 7 + 3);
    Tk1Lifecycle read{};
    ASSERT_EQ(F0858_LIFECYCLE_Deserialize_Compat(&read, bytes.data(), bytes.size()), 1);
    // The four spare bytes of 0xEE show whether the writer goes past the size of the form.
    std::vector<uint8_t> again(TK1_LIFECYCLE_SERIALIZED_SIZE + 4, 0xEE);
    ASSERT_EQ(F0857_LIFECYCLE_Serialize_Compat(&read, again.data(), again.size()), 1);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), again.begin()));
    EXPECT_EQ(again[TK1_LIFECYCLE_SERIALIZED_SIZE], 0xEE);
    EXPECT_EQ(read.resting, bytes[848]);
    // Slot 1 starts at byte 208 and its food at 176 within the slot, low byte first. The bytes are
    // 0x83 and 0x8A, so the value is negative and checks the sign as well.
    EXPECT_EQ(read.slots[1].food, (int16_t)(bytes[208 + 176] | bytes[208 + 177] << 8));

    // 871 bytes are refused both ways; reading clears the per-champion
    // counters, which are never stored.
    EXPECT_EQ(F0857_LIFECYCLE_Serialize_Compat(&read, again.data(), 871), 0);
    // The counter is set to 9 so that both outcomes can be seen: a refused read has to keep it,
    // because nothing may change before the size is accepted, and a full read has to reset it.
    read.slots[2].champion_counters[2] = 9;
    const Tk1Lifecycle kept = read;
    EXPECT_EQ(F0858_LIFECYCLE_Deserialize_Compat(&read, bytes.data(), 871), 0);
    EXPECT_EQ(std::memcmp(&read, &kept, sizeof read), 0);
    ASSERT_EQ(F0858_LIFECYCLE_Deserialize_Compat(&read, bytes.data(), bytes.size()), 1);
    EXPECT_EQ(read.slots[2].champion_counters[2], 0);
}
