// Golden pictures: a test compares a picture it made (a framebuffer, or a
// screenshot the program wrote) with one kept in the test tree under
// tests/goldens/, as a PNG file a person can open.
//
//   gktest::Image frame = gktest::Image::indexed(320, 200, fb, palette, 16);
//   EXPECT_TRUE(gktest::matches_golden("tk1/hall-of-champions", frame));
//
// Indexed pictures match only pixel for pixel; RGBA pictures (presented,
// scaled or filtered output) may be given a tolerance: how far a colour
// channel may be off, and how many pixels may be off by more. On a mismatch
// the actual picture and a difference picture (differing pixels red, the
// rest the golden picture dimmed) are written to the test's output folder
// (test_output_dir()), and the message names the count and the first
// differing pixel. A missing golden fails the same way.
//
// Rewriting on purpose: run the tests with GK_REWRITE_GOLDENS=1; a golden
// that differs or is missing is then written (and the check passes, saying
// so). Nothing else ever writes into tests/goldens/.
#pragma once
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/png_image.h"

namespace gktest {

struct GoldenTolerance {
    int channel = 0;      // RGBA only: largest difference of one colour channel that still matches
    uint64_t pixels = 0;  // pixels allowed to differ by more
};

struct GoldenOptions {
    std::string golden_dir;  // tests/goldens of the source tree
    std::string output_dir;  // the current test's output folder
    bool rewrite = false;    // GK_REWRITE_GOLDENS as the test program started
    GoldenTolerance tolerance;
};

// The defaults above.
GoldenOptions golden_options();
// The switch as the test program found it at start (the test main takes the
// variable before it clears the GK_ variables of the environment).
bool golden_rewrite_requested();

struct GoldenResult {
    bool passed = false;
    bool rewritten = false;
    uint64_t differing = 0;
    int first_x = -1, first_y = -1;
    std::string message;
    std::string golden_path, actual_path, diff_path;
};

// Compares (or, when asked, rewrites) the golden `name` (a path below the
// golden folder without ".png", "/" allowed).
GoldenResult check_golden(const std::string &name, const Image &actual, const GoldenOptions &options);
GoldenResult check_golden(const std::string &name, const Image &actual);

// The same as a gtest assertion result.
::testing::AssertionResult matches_golden(const std::string &name, const Image &actual,
                                          const GoldenOptions &options);
::testing::AssertionResult matches_golden(const std::string &name, const Image &actual);

}  // namespace gktest
