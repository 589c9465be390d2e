/*
 * Pins the combat random generator to exact numbers: the raw state sequence, seeding, draws within
 * a range, and a jump that equals many single steps. The state is one uint32_t owned by the
 * caller, so the tests read it directly to tell whether a call stepped it.
 */
#include <gtest/gtest.h>

#include "tk1/world/tk1_random.h"

TEST(Tk1Random, SeedOneGivesTheKnownRawSequence) {
    uint32_t s = 0;
    ASSERT_EQ(F0730_COMBAT_RngInit_Compat(&s, 1), 1);
    // Values of state = state * 3,141,592,621 + 11 (mod 2^32) from 1.
    const uint32_t expected[] = {3141592632u, 2940127203u, 4284421362u, 1393040021u};
    for (uint32_t want : expected) EXPECT_EQ(F0731_COMBAT_RngNextRaw_Compat(&s), want);
    EXPECT_EQ(s, 1393040021u);
}

TEST(Tk1Random, InitStoresEverySeedUnchanged) {
    // Turning seeds below 2 into 1 is the world constructor's rule, not the
    // generator's: a zero seed steps to the increment alone.
    uint32_t s = 99;
    ASSERT_EQ(F0730_COMBAT_RngInit_Compat(&s, 0), 1);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(F0731_COMBAT_RngNextRaw_Compat(&s), 11u);
    ASSERT_EQ(F0730_COMBAT_RngInit_Compat(&s, 0xFFFFFFFFu), 1);
    EXPECT_EQ(s, 0xFFFFFFFFu);
}

TEST(Tk1Random, TenThousandthStateMatchesTheFormula) {
    uint32_t s = 1;
    for (int i = 0; i < 10000; ++i) F0731_COMBAT_RngNextRaw_Compat(&s);
    EXPECT_EQ(s, 768830673u);
}

TEST(Tk1Random, RangedDrawsUseBits8To23AndEmptyRangesDoNotStep) {
    struct Case {
        int n;
        bool steps;
        int expected;  // from the seed-1 first state 3141592632 = 0xBB40E638
    };
    // (0xBB40E638 >> 8) & 0xFFFF = 0x40E6 = 16614.
    const Case cases[] = {
        {0, false, 0},      {-5, false, 0},        {-2147483647 - 1, false, 0},
        {1, true, 0},       {6, true, 16614 % 6},  {16, true, 16614 % 16},
        {16615, true, 16614}, {65536, true, 16614}, {2147483647, true, 16614},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        uint32_t s = 1;
        // With the draw fixed at 16614, n = 6 divides it and gives 0, 16 leaves 6, and 16615 or
        // more returns it whole. n = 1 can only give 0 yet still steps, unlike n = 0.
        EXPECT_EQ(F0732_COMBAT_RngRandom_Compat(&s, c.n), c.expected);
        EXPECT_EQ(s, c.steps ? 3141592632u : 1u);
    }
}

TEST(Tk1Random, MissingStateIsRefused) {
    EXPECT_EQ(F0730_COMBAT_RngInit_Compat(nullptr, 5), 0);
    EXPECT_EQ(F0731_COMBAT_RngNextRaw_Compat(nullptr), 0u);
    EXPECT_EQ(F0732_COMBAT_RngRandom_Compat(nullptr, 10), 0);
}

TEST(Tk1Random, AdvanceEqualsSingleSteps) {
    // 0 must leave the state alone, 7 has three low bits set, 64 a single one, and 65537 does not
    // fit in 16 bits, so a count cut short would show.
    for (uint32_t n : {0u, 1u, 2u, 3u, 7u, 64u, 1000u, 65537u}) {
        uint32_t stepped = 12345, jumped = 12345;
        for (uint32_t i = 0; i < n; ++i) F0731_COMBAT_RngNextRaw_Compat(&stepped);
        tk1_random_advance(&jumped, n);
        EXPECT_EQ(jumped, stepped) << n;
    }
    uint32_t huge = 1;
    tk1_random_advance(&huge, 0xFFFFFFFFu);  // returns at once
    tk1_random_advance(nullptr, 5);
}
