#include <gtest/gtest.h>

#include "platform_core.h"

TEST(PlatformCore, ClocksAdvanceAndDelayIsNotShort) {
    uint64_t a = PLAT_GetTicksNS();
    PLAT_DelayPrecise(3000000u);
    uint64_t b = PLAT_GetTicksNS();
    EXPECT_GE(b - a, 3000000u);
    // Read after b, so the millisecond clock can only be at or past it.
    EXPECT_GE(PLAT_GetTicks(), b / 1000000u);
}

TEST(PlatformCore, EnvironmentRoundTrip) {
    ASSERT_EQ(PLAT_setenv("GK_PLAT_TEST", "x", 1), 1);
    ASSERT_NE(PLAT_getenv("GK_PLAT_TEST"), nullptr);
    EXPECT_STREQ(PLAT_getenv("GK_PLAT_TEST"), "x");
    EXPECT_EQ(PLAT_setenv("GK_PLAT_TEST", "y", 0), 1);
    EXPECT_STREQ(PLAT_getenv("GK_PLAT_TEST"), "x");
    EXPECT_EQ(PLAT_unsetenv("GK_PLAT_TEST"), 1);
    EXPECT_EQ(PLAT_getenv("GK_PLAT_TEST"), nullptr);
    EXPECT_EQ(PLAT_setenv(nullptr, "v", 1), 0);
}

TEST(PlatformCore, LogicalCoresAgreeWithTheFacts) {
    PLAT_CpuFacts facts{};
    PLAT_GetCpuFacts(&facts);
    EXPECT_GE(PLAT_GetNumLogicalCPUCores(), 1);
    EXPECT_EQ(PLAT_GetNumLogicalCPUCores(), facts.logical_cpus > 0 ? facts.logical_cpus : 1);
}

TEST(PlatformCore, BasePathEndsWithSlash) {
    const char *base = PLAT_GetBasePath();
    ASSERT_NE(base, nullptr);
    std::string s(base);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), '/');
}
