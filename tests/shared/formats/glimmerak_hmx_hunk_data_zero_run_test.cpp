/*
 * Checks the zero-run expansion of HMX data segments and the function that bounds its output size.
 * A stream is read as 16-bit words: nonzero words are copied, and a zero word is followed by a
 * count n that stands for n + 2 zero bytes. The caller states the expanded size beforehand, and a
 * stream that gives more or less is refused.
 */
#include "shared/formats/glimmerak_hmx_hunk_data_zero_run.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/hmx_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Expanded {
    int result;
    uint64_t produced;
    Bytes out;
};

Expanded expand(const Bytes &stream, uint64_t size) {
    // The 8 extra bytes filled with 0x5A reveal a write past the stated size, and 99 reveals a
    // produced count that was never set.
    Expanded e{0, 99, Bytes(size + 8, 0x5A)};
    e.result = GlimmerakHmxHunkData_DecompressZeroRun(stream.data(), stream.size(), size, e.out.data(), &e.produced);
    return e;
}

TEST(HmxZeroRun, RunsAndSizes) {
    // 2 copied bytes, 0x10 + 2 = 18 zeros and 2 more copied bytes make 22.
    const Bytes stream = {0xAA, 0xBB, 0x00, 0x00, 0x00, 0x10, 0xCC, 0xDD};
    Expanded e = expand(stream, 22);
    ASSERT_EQ(e.result, GLIMMERAK_HMX_HUNK_DATA_OK);
    EXPECT_EQ(e.produced, 22u);
    Bytes want = {0xAA, 0xBB};
    want.resize(20, 0);
    want.push_back(0xCC);
    want.push_back(0xDD);
    EXPECT_EQ(Bytes(e.out.begin(), e.out.begin() + 22), want);
    EXPECT_EQ(e.out[22], 0x5A) << "nothing written past the size";

    // Where two faults meet, the room is judged first: a zero word without a count is truncated
    // when room is left, but a size mismatch when only one byte is.
    struct Case {
        const char *name;
        Bytes stream;
        uint64_t size;
        int result;
    } cases[] = {
        {"one short", stream, 21, GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH},
        {"one over", stream, 23, GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH},
        {"odd length", {0xAA, 0xBB, 0xCC}, 3, GLIMMERAK_HMX_HUNK_DATA_ODD_LENGTH},
        {"zero word without count, room left", {0xAA, 0xBB, 0x00, 0x00}, 6, GLIMMERAK_HMX_HUNK_DATA_TRUNCATED},
        {"zero word without count, no room", {0xAA, 0xBB, 0x00, 0x00}, 3, GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH},
        {"run longer than the room", {0x00, 0x00, 0x00, 0x05}, 6, GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH},
        {"empty stream, size 0", {}, 0, GLIMMERAK_HMX_HUNK_DATA_OK},
        {"empty stream, size 2", {}, 2, GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH},
        {"stream, size 0", {0x01, 0x02}, 0, GLIMMERAK_HMX_HUNK_DATA_SIZE_MISMATCH},
        {"longest run", {0x00, 0x00, 0xFF, 0xFF}, 65537, GLIMMERAK_HMX_HUNK_DATA_OK},
    };
    for (const Case &c : cases) {
        Expanded r = expand(c.stream, c.size);
        EXPECT_EQ(r.result, c.result) << c.name;
        // A refusal reports 0 produced bytes, even if some had been written before the fault was
        // found.
        EXPECT_EQ(r.produced, c.result == 0 ? c.size : 0) << c.name;
    }
}

TEST(HmxZeroRun, Arguments) {
    uint8_t out[4];
    uint64_t produced = 0;
    const uint8_t s[2] = {1, 2};
    EXPECT_EQ(GlimmerakHmxHunkData_DecompressZeroRun(s, 2, 2, out, nullptr), -1);
    EXPECT_EQ(GlimmerakHmxHunkData_DecompressZeroRun(nullptr, 2, 2, out, &produced), -1);
    EXPECT_EQ(GlimmerakHmxHunkData_DecompressZeroRun(s, 2, 2, nullptr, &produced), -1);
    // The array has only 2 bytes, so the length must be refused before anything is read. Adding 2
    // keeps it even, which rules out the odd-length check as the reason.
    EXPECT_EQ(GlimmerakHmxHunkData_DecompressZeroRun(s, GLIMMERAK_HMX_ZERO_RUN_MAX_STREAM + 2, 2, out, &produced), -1);
    EXPECT_EQ(GlimmerakHmxHunkData_DecompressZeroRun(nullptr, 0, 0, nullptr, &produced), 0);
}

TEST(HmxZeroRun, MaxUncompressedSizeBoundsEveryStream) {
    EXPECT_EQ(GlimmerakHmxHunkData_MaxUncompressedSize(4), 65537u);
    // Each 4 bytes can be one longest run of 65,537 bytes, and a word left over adds 2. An odd
    // last byte adds nothing, and a length above 33,554,432 gives 0.
    EXPECT_EQ(GlimmerakHmxHunkData_MaxUncompressedSize(6), 65539u);
    EXPECT_EQ(GlimmerakHmxHunkData_MaxUncompressedSize(7), 65539u);
    EXPECT_EQ(GlimmerakHmxHunkData_MaxUncompressedSize(0), 0u);
    EXPECT_EQ(GlimmerakHmxHunkData_MaxUncompressedSize(33554433), 0u);
    EXPECT_EQ(GlimmerakHmxHunkData_MaxUncompressedSize(33554432), 65537ull * 8388608);

    // The builder's streams expand to exactly their data.
    Bytes data(5000, 0);
    // Setting the low bit keeps these bytes nonzero after the cast, so the zero runs lie only in
    // the gaps between them.
    for (size_t i = 0; i < data.size(); i += 7) data[i] = (uint8_t)(i | 1);
    Bytes stream = gktest::hmx_zero_run_stream(data);
    EXPECT_LE(data.size(), GlimmerakHmxHunkData_MaxUncompressedSize(stream.size()));
    Expanded e = expand(stream, data.size());
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(Bytes(e.out.begin(), e.out.begin() + (long)data.size()), data);
}

}  // namespace
