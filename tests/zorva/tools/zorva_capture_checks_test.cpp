// The key=value trace readers, and the program-code checks' cleared
// receipts on a file too short to hold anything.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zorva_capture_checks.h"

namespace {

char *out_of() {
    static char buffer[32];
    return buffer;
}

TEST(ZorvaCaptureChecks, TraceValue) {
    const std::string text = "level=3\r\nkeyless\nlevel_hash=00ff\nempty=\nlong=0123456789\n";
    struct Case {
        const char *key;
        size_t capacity;
        const char *expected;  // null: refused
    } cases[] = {
        {"level", 16, "3"},       {"level_hash", 16, "00ff"}, {"empty", 16, nullptr},
        {"long", 10, nullptr},    {"long", 11, "0123456789"}, {"missing", 16, nullptr},
        {"keyless", 16, nullptr}, {"leve", 16, nullptr},
    };
    for (const Case &c : cases) {
        char out[32];
        const int found =
            zorva_v1_slev_trace_value(text.data(), text.size(), c.key, out, c.capacity);
        EXPECT_EQ(found, c.expected ? 1 : 0) << c.key;
        if (c.expected && found) {
            EXPECT_STREQ(out, c.expected) << c.key;
        }
    }
    const std::string nul(
        "frame=1\0"
        "2\n",
        10);
    EXPECT_EQ(zorva_v1_slev_trace_value(nul.data(), nul.size(), "frame", out_of(), 16), 0);
    // The text's length bounds the search: a key past it is not seen.
    char out[8];
    EXPECT_EQ(zorva_v1_slev_trace_value(text.data(), 7, "level_hash", out, sizeof out), 0);
}

TEST(ZorvaCaptureChecks, HexAndSha256) {
    struct Case {
        const char *text;
        int ok;
        uint64_t value;
    } cases[] = {
        {"0", 1, 0},
        {"fF", 1, 255},
        {"ffffffffffffffff", 1, ~0ull},
        {"10000000000000000", 0, 0},
        {"", 0, 0},
        {"0x1", 0, 0},
        {"12 ", 0, 0},
    };
    for (const Case &c : cases) {
        uint64_t v = 7;
        EXPECT_EQ(zorva_v1_slev_trace_hex_u64(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    const std::string sha(64, 'a');
    EXPECT_EQ(zorva_v1_slev_trace_is_sha256(sha.c_str()), 1);
    EXPECT_EQ(zorva_v1_slev_trace_is_sha256(std::string(64, 'A').c_str()), 0);
    EXPECT_EQ(zorva_v1_slev_trace_is_sha256(std::string(63, 'a').c_str()), 0);
}

TEST(ZorvaCaptureChecks, ProgramCodeChecksClearTheirReceiptsOnAShortFile) {
    const uint8_t bytes[4] = {1, 2, 3, 4};
    ZorvaV1Prs3CrossAssetReceipt cross;
    std::memset(&cross, 0xFF, sizeof cross);
    EXPECT_EQ(zorva_v1_prs3_cross_asset_frame_receipt_verified(bytes, 4, 1, bytes, 4, 1, &cross),
              0);
    EXPECT_EQ(cross.computed[0], 0u);
    EXPECT_EQ(cross.verdict, 0u);
    ZorvaV1Prs3ExecutionReceipt exec;
    std::memset(&exec, 0xFF, sizeof exec);
    EXPECT_EQ(zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(bytes, 4, 1, &exec), 0);
    EXPECT_EQ(exec.computed[0], 0u);
    EXPECT_EQ(exec.tail_fnv1a64, 0u);
}

}  // namespace
