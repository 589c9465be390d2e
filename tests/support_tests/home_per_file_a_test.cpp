// Two files of one program that may share a process: neither sees what the
// other left in HOME or in the environment (its twin is
// home_per_file_b_test.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/test_support.h"

namespace {

TEST(HomePerFileA, SeesNothingTheOtherFileLeft) {
    const char *home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(std::string(home), gktest::home_dir());
    EXPECT_FALSE(gktest::file_exists(std::string(home) + "/left-by-b"));
    EXPECT_EQ(std::getenv("GK_HOME_PER_FILE_LEFT_BY_B"), nullptr);
    std::ofstream(std::string(home) + "/left-by-a") << "a";
    setenv("GK_HOME_PER_FILE_LEFT_BY_A", "1", 1);
}

}  // namespace
