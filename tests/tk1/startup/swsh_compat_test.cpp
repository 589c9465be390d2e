#include <gtest/gtest.h>

#include <vector>

#include "swsh_compat.h"

TEST(SwshCompat, TheSoundProgramIsKnownByItsFingerprintAndBytes) {
    size_t size = 0;
    const uint8_t *p = SWSH_Compat_GetPc34DosoundProgram(&size);
    ASSERT_EQ(size, 56u);
    EXPECT_EQ(SWSH_Compat_GetPc34DosoundProgramFingerprint(), 1939365071u);
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(p, size), 1);
    std::vector<uint8_t> copy(p, p + size);
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(copy.data(), copy.size()), 1);
    copy[13] = 1;  // one wait shorter
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(copy.data(), copy.size()), 0);
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(p, 54), 0);
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(nullptr, 56), 0);
}
