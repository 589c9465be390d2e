#include <gtest/gtest.h>

#include <cstdint>

#include "shared/core/parse_int_m12.h"

namespace {

struct ParseCase {
    const char *text;
    int32_t expected;  // with fallback -99
};

TEST(ParseIntM12, WholeDecimalTextOrFallback) {
    const ParseCase cases[] = {
        {nullptr, -99},
        {"", -99},
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {"007", 7},
        {" 7", 7},  // leading blanks pass, as the C conversion allows
        {"7 ", -99},
        {"12x", -99},
        {"0x10", -99},
        {"3.0", -99},
        {"1e3", -99},
        {"-", -99},
        {"+", -99},
        {" ", -99},
        {"960 # comment", -99},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        // Out of 32-bit range: refused, never wrapped (4294968256 would wrap to 960).
        {"2147483648", -99},
        {"-2147483649", -99},
        {"4294968256", -99},
        {"99999999999999999999999", -99},
    };
    for (const ParseCase &c : cases) {
        EXPECT_EQ(m12_tl_parse_int(c.text, -99), c.expected) << (c.text ? c.text : "(null)");
    }
}

}  // namespace
