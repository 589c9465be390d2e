/*
 * Pins the random generator to known seeds and values, because any change in its steps would alter
 * every later draw. Each draw advances the caller's seed once and derives its result from the new
 * seed.
 */
#include "tk2/rules/tk2_v1_random.h"

#include <gtest/gtest.h>

TEST(Tk2Random, FirstStepsFromSeedZero) {
    struct Step {
        uint32_t seed, value;
    };
    // The value is the new seed without its low byte: 0x0BC9E3FA gives 0x0BC9E3, which is 772579.
    const Step steps[] = {{0x0000000Bu, 0},        {0x0BC9E3FAu, 772579},   {0x11CFAEFDu, 1167278},
                          {0x46F91084u, 4651280},  {0xCB9E7F3Fu, 13344383}, {0x05EEF81Eu, 388856}};
    uint32_t seed = 1234;
    ASSERT_EQ(tk2_v1_random_init(&seed), &seed);
    for (const Step &s : steps) {
        EXPECT_EQ(tk2_v1_rand(&seed), s.value);
        EXPECT_EQ(seed, s.seed);
    }
}

TEST(Tk2Random, DrawsTakeOneStepEach) {
    struct Case {
        const char *name;
        int (*draw)(uint32_t *);
        int first, second;
    };
    // The second value is 0x0BC9E3. rand16 divides only its low 16 bits: 0xC9E3 is 51683, and
    // 51683 % 6 is 5.
    const Case cases[] = {
        {"randbit", tk2_v1_randbit, 0, 1},
        {"randdir", tk2_v1_randdir, 0, 3},
        {"rand16(6)", [](uint32_t *s) { return (int)tk2_v1_rand16(s, 6); }, 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t seed = 0;
        EXPECT_EQ(c.draw(&seed), c.first);
        EXPECT_EQ(seed, 0x0000000Bu);
        EXPECT_EQ(c.draw(&seed), c.second);
        EXPECT_EQ(seed, 0x0BC9E3FAu);
    }
}

TEST(Tk2Random, BoundsAndMissingSeed) {
    uint32_t seed = 77;
    // A bound of 0 answers 0 without taking a step.
    EXPECT_EQ(tk2_v1_rand16(&seed, 0), 0);
    EXPECT_EQ(seed, 77u);
    // A big bound reads the remainder as a signed 16-bit number.
    tk2_v1_random_seed(&seed, 0);
    tk2_v1_rand(&seed);  // value 0 first
    bool negative = false;
    for (int i = 0; i < 64 && !negative; ++i) negative = tk2_v1_rand16(&seed, 65535) < 0;
    EXPECT_TRUE(negative);
    EXPECT_EQ(tk2_v1_rand(nullptr), 0u);
    EXPECT_EQ(tk2_v1_rand16(nullptr, 5), 0);
    EXPECT_EQ(tk2_v1_random_init(nullptr), nullptr);
}
