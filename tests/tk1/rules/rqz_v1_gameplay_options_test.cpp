/*
 * Checks switches that live outside any object, so a value set in one test would still be set in
 * the next. The first test expects the switches to start at 0, which is why both tests put back
 * what they change. The second builds a champion with veteran(), applies the penalty with the mode
 * off and then on, and compares the results under three divisor settings.
 */
#include "tk1/rules/rqz_v1_gameplay_options.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tk1/world/tk1_champion.h"

namespace {

Tk1Champion veteran() {
    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    // Health 100 of 120 and stamina 81 show plain and rounded halving, while mana starts above its
    // maximum (30 over 20) to force the cut after halving.
    c.health[0] = 100;
    c.health[1] = 120;
    c.health[2] = 240;
    c.stamina[0] = 81;
    c.stamina[1] = 81;
    c.mana[0] = 30;
    c.mana[1] = 20;
    const int16_t stats[6] = {45, 7, 0, 80, -10, 16};
    for (int i = 0; i < 6; ++i) {
        c.stat_current[i] = stats[i];
        c.stat_maximum[i] = 99;
    }
    return c;
}

}  // namespace

TEST(RqzV1GameplayOptions, OptionsStartOffAndStoreOneForAnyValue) {
    EXPECT_EQ(rqz_v1_neophyte_skills_mode_get(), 0);
    EXPECT_EQ(rqz_v1_projectile_speed_normalization_get(), 0);
    EXPECT_EQ(rqz_v1_reincarnation_mode_get(), 0);
    EXPECT_EQ(rqz_v1_stamina_compiler_order_get(), 0);
    EXPECT_EQ(rqz_v1_neophyte_display_for_level(0), 0);

    rqz_v1_neophyte_skills_mode_set(42);
    rqz_v1_projectile_speed_normalization_set(-1);
    EXPECT_EQ(rqz_v1_neophyte_skills_mode_get(), 1);
    EXPECT_EQ(rqz_v1_projectile_speed_normalization_get(), 1);
    EXPECT_EQ(rqz_v1_neophyte_display_for_level(0), 1);
    EXPECT_EQ(rqz_v1_neophyte_display_for_level(1), 0);
    rqz_v1_neophyte_skills_mode_set(0);
    rqz_v1_projectile_speed_normalization_set(0);
    EXPECT_EQ(rqz_v1_neophyte_skills_mode_get(), 0);
}

TEST(RqzV1GameplayOptions, ReincarnationPenalty) {
    Tk1Champion c = veteran();
    Tk1Champion before = c;
    EXPECT_EQ(rqz_v1_reincarnation_penalty_apply(&c), &c);
    EXPECT_EQ(std::memcmp(&before, &c, sizeof c), 0);  // option off: untouched
    EXPECT_EQ(rqz_v1_reincarnation_penalty_apply(nullptr), nullptr);

    rqz_v1_reincarnation_mode_set(1);
    rqz_v1_reincarnation_config(nullptr);
    rqz_v1_reincarnation_penalty_apply(&c);
    EXPECT_EQ(c.health[0], 50);
    EXPECT_EQ(c.health[1], 60);
    EXPECT_EQ(c.health[2], 240);  // the third word is not touched
    EXPECT_EQ(c.stamina[0], 40);
    EXPECT_EQ(c.stamina[1], 40);
    EXPECT_EQ(c.mana[0], 10);     // 15 cut to the new maximum
    EXPECT_EQ(c.mana[1], 10);
    // Each statistic loses itself divided by 8, rounded down: 45 - 5 = 40, 7 - 0 = 7, 80 - 10 =
    // 70. The maximum of 99 is replaced by the lowered current value, not reduced on its own, and
    // -10 is raised to 0.
    const int16_t lowered[6] = {40, 7, 0, 70, 0, 14};  // default divisor 8, never below 0
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(c.stat_current[i], lowered[i]) << i;
        EXPECT_EQ(c.stat_maximum[i], lowered[i]) << i;
    }

    // A divisor below 2 counts as 1: every statistic drops to 0.
    const int32_t harsh[3] = {2, 0, 3};
    rqz_v1_reincarnation_config(harsh);
    c = veteran();
    rqz_v1_reincarnation_penalty_apply(&c);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.stat_current[i], 0) << i;
    // The middle entry is the divisor; 45 / 100 rounds to 0, so nothing is lost.
    const int32_t gentle[3] = {2, 100, 3};
    rqz_v1_reincarnation_config(gentle);
    c = veteran();
    rqz_v1_reincarnation_penalty_apply(&c);
    EXPECT_EQ(c.stat_current[0], 45);
    rqz_v1_reincarnation_config(nullptr);
    rqz_v1_reincarnation_mode_set(0);
}
