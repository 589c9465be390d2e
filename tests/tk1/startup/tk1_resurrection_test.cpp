// The health a champion is reborn with: a sixty-fourth and one point less
// than before, never below 25, and half of that as current health.
#include "tk1_resurrection.h"

#include <gtest/gtest.h>

namespace {

TEST(RebirthHealth, LosesASixtyFourthAndAPointButNeverGoesBelow25) {
    struct Case {
        int16_t maximum;
        uint16_t new_maximum, new_current;
    };
    const Case cases[] = {
        {100, 98, 49}, {20, 25, 12}, {25, 25, 12}, {26, 25, 12}, {27, 26, 13},
        {999, 983, 491}, {0, 25, 12}, {-40, 25, 12},
    };
    for (const Case &c : cases) {
        const uint32_t r = F0863_RESURRECTION_ComputeRebirthHealth_Compat(c.maximum);
        EXPECT_EQ(r & 0xFFFF, c.new_maximum) << c.maximum;
        EXPECT_EQ(r >> 16, c.new_current) << c.maximum;
    }
}

}  // namespace
