/*
 * Runs the program with a duration of 0 and looks at the log lines it prints with and without
 * --debug, and at a file it must not write. The names given to input tokens are checked by calling
 * the function directly.
 */
#include "debug_trace_m11.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "test_support.h"

namespace {

// Returns the number of lines that begin with prefix. If last is given it receives the last such
// line, and stays unchanged when there is none.
int count_lines_starting(const std::string &text, const char *prefix, std::string *last = nullptr) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // A reverse search from position 0 can match only there, so this is a test for the start
        // of the line.
        if (line.rfind(prefix, 0) == 0) {
            ++n;
            if (last) *last = line;
        }
    }
    return n;
}

TEST(DebugTrace, HardwareLogOnlyWithDebug) {
    const gktest::RunResult r = gktest::run_glimmerak({"--debug", "--duration", "0"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string all = r.out + r.err;
    std::string hardware;
    std::string display;
    // The prefix holds the version, the build kind and the system, so it has to change along with
    // them.
    EXPECT_EQ(count_lines_starting(all, "glimmerak: hardware version=v3.0.426 build=release os=Linux arch=",
                                   &hardware),
              1);
    EXPECT_EQ(count_lines_starting(all, "glimmerak: hardware-cpu-features sse2="), 1);
    EXPECT_EQ(count_lines_starting(all, "glimmerak: hardware-macos model="), 1);
    EXPECT_EQ(count_lines_starting(all, "glimmerak: display id=", &display), 1);
    EXPECT_NE(display.find(" video-driver=dummy "), std::string::npos) << display;
    EXPECT_EQ(hardware.find("arch=arm64"), std::string::npos) << "not this machine's architecture";
    EXPECT_NE(hardware.find(" system-load-15m="), std::string::npos);

    const gktest::RunResult quiet = gktest::run_glimmerak({"--duration", "0"});
    ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
    // Without a space after it, this prefix also covers the hardware-cpu-features and
    // hardware-macos lines.
    EXPECT_EQ(count_lines_starting(quiet.out + quiet.err, "glimmerak: hardware"), 0);
    EXPECT_EQ(count_lines_starting(quiet.out + quiet.err, "glimmerak: display"), 0);
}

TEST(DebugTrace, AccessibilityManifestNeedsItsSwitch) {
    // A fresh folder as HOME means that a manifest found there could only come from this run.
    gktest::TempDir home;
    const gktest::RunResult r =
        gktest::run_glimmerak({"--duration", "0"}, {"HOME=" + home.path(), "GK_ACCESSIBILITY"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(gktest::file_exists(home.path() + "/.glimmerak/accessibility.json"));
}

TEST(DebugTrace, InputNames) {
    // The cases sit at the edges of the named ranges: 3 is a gap between named tokens, runes 1 to
    // 6 are tokens 19 to 24, and 49 comes just after a named one.
    struct {
        uint32_t token;
        const char *name;
    } cases[] = {
        {0, "other"}, {1, "forward"}, {3, "other"}, {8, "turn-right"}, {19, "spell-rune-1"},
        {24, "spell-rune-6"}, {36, "champion-4-inventory"}, {48, "zorva-cycle-champion-previous"},
        {49, "other"}, {0xFFFFFFFFu, "other"},
    };
    for (const auto &k : cases) EXPECT_STREQ(m11_debug_input_name(k.token), k.name) << k.token;
}

}  // namespace
