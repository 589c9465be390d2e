// The key=value trace readers, the raw trace search, the sidecar reader's
// limits, and the program-code checks' cleared receipts on a file too short
// to hold anything.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/test_support.h"

#include "zorva/tools/zorva_capture_checks.h"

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

TEST(ZorvaCaptureChecks, Hex32CountsTheValueNotTheDigits) {
    struct Case {
        const char *text;
        int ok;
        uint32_t value;
    } cases[] = {
        {"0000000001", 1, 1},  // ten digits, eight of them leading zeros
        {"FfFfFfFf", 1, 0xFFFFFFFFu},
        {"0000000000ffffffff", 1, 0xFFFFFFFFu},
        {"100000000", 0, 0},
        {"", 0, 0},
        {"1 ", 0, 0},
        {"-1", 0, 0},
        {"0x10", 0, 0},
    };
    for (const Case &c : cases) {
        uint32_t v = 7;
        EXPECT_EQ(zorva_v1_slev_trace_hex_u32(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 7u) << c.text;  // a refusal leaves it
    }
}

TEST(ZorvaCaptureChecks, RawTraceFindTakesTheFirstWholeOccurrence) {
    const std::string raw("pc=00001000 sal\0pc=00002000 sal-read\npc=00002000 sal-read\n", 58);
    const auto *data = reinterpret_cast<const uint8_t *>(raw.data());
    struct Case {
        const char *text;
        size_t length;
        int found;
        size_t position;
    } cases[] = {
        {"pc=00002000 sal-read", raw.size(), 1, 16},
        {"pc=00001000 sal", raw.size(), 1, 0},
        {"pc=00001000 sal-read", raw.size(), 0, 0},  // cut short by the NUL
        {"sal-read", 20, 0, 0},                      // past the given length
        {"pc=00002000 sal-read\n", 16, 0, 0},        // longer than the data
        {"", raw.size(), 0, 0},
    };
    for (const Case &c : cases) {
        size_t at = 99;
        EXPECT_EQ(zorva_v1_slev_raw_trace_find(data, c.length, c.text, &at), c.found) << c.text;
        EXPECT_EQ(at, c.position) << c.text;
    }
}

TEST(ZorvaCaptureChecks, SidecarsAreReadWholeUpToTheirLimit) {
    gktest::TempDir dir;
    const std::string small = dir.file("state.bin");
    ASSERT_TRUE(gktest::write_file(small, std::string("ab\0c", 4)));
    size_t length = 0;
    uint8_t *bytes = zorva_v1_read_transform_trace_sidecar(small.c_str(), &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::memcmp(bytes, "ab\0c\0", 5), 0);  // one zero byte after the bytes
    std::free(bytes);

    // A sparse file one byte past the limit is refused without being read;
    // so are an empty file, a folder and a missing one.
    const std::string big = dir.file("raw.log");
    ASSERT_TRUE(gktest::write_file(big, ""));
    // A raw log past the 64 MiB the other capture files keep to is still
    // a sidecar (a sparse one: nothing is written).
    const std::string long_log = dir.file("long.log");
    ASSERT_TRUE(gktest::write_file(long_log, "pc="));
    ASSERT_EQ(truncate(long_log.c_str(), (off_t)(65u << 20)), 0);
    bytes = zorva_v1_read_transform_trace_sidecar(long_log.c_str(), &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 65u << 20);
    EXPECT_EQ(std::memcmp(bytes, "pc=", 3), 0);
    std::free(bytes);
    ASSERT_EQ(truncate(big.c_str(), (off_t)ZORVA_TRACE_SIDECAR_MAX_BYTES + 1), 0);
    const std::string empty = dir.file("empty.log");
    ASSERT_TRUE(gktest::write_file(empty, ""));
    for (const std::string &path : {big, empty, dir.path(), dir.file("none")}) {
        length = 9;
        EXPECT_EQ(zorva_v1_read_transform_trace_sidecar(path.c_str(), &length), nullptr) << path;
        EXPECT_EQ(length, 0u) << path;
    }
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
