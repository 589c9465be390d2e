/*
 * Tests the CRC-32 functions and the raw inflate stream against references of their own: zlib's
 * encoder makes the packed input, and a bit-by-bit CRC gives the expected sums. The CRC tests hand
 * a running value from call to call, so cutting a run into pieces must not change the result. The
 * stream test refills one DepsInflate's input and output until the end mark, then begins the same
 * object again for a damaged block.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "deps/deps_inflate.h"

namespace {

// Raw deflate data made by the library's own encoder.
std::string deflate_raw(const std::string &in) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    // Negative window bits select raw deflate, with no zlib header or trailer around the data; 15
    // gives a 32 KiB window.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound covers the worst case, so one deflate call with Z_FINISH can end the stream;
    // total_out then trims the string.
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = (Bytef *)in.data();
    z.avail_in = (uInt)in.size();
    z.next_out = (Bytef *)out.data();
    z.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(DepsInflate, Crc32OfTheCheckString) {
    EXPECT_EQ(deps_crc32(0, "123456789", 9), 0xCBF43926u);
    uint32_t c = deps_crc32(0, "12345", 5);
    EXPECT_EQ(deps_crc32(c, "6789", 4), 0xCBF43926u);
    // A null pointer leaves the running value as it was, even with a length of 5.
    EXPECT_EQ(deps_crc32(7, nullptr, 5), 7u);
}

// Written apart from the program's CRC: bit by bit.
uint32_t bitwise_crc32(uint32_t crc, const uint8_t *p, size_t n) {
    // Inverting on entry undoes the inversion on return of the call before, which is what lets a
    // run be chained in pieces.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied just when a one is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Long runs take the folding path: every length around its 64- and 16-byte
// steps, at every alignment, chained from a running value, agrees with the
// plain definition.
TEST(DepsInflate, Crc32OfLongRunsAtAnyAlignmentAndLength) {
    std::vector<uint8_t> bytes(5000);
    uint32_t x = 12345;
    for (uint8_t &b : bytes) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
    for (size_t offset = 0; offset < 16; offset += 5) {
        for (size_t len : {0u, 15u, 16u, 63u, 64u, 65u, 79u, 80u, 127u, 128u, 129u, 200u, 1000u,
                           4093u}) {
            const uint8_t *p = bytes.data() + offset;
            EXPECT_EQ(deps_crc32(0, p, len), bitwise_crc32(0, p, len)) << offset << "+" << len;
            EXPECT_EQ(deps_crc32(0xDEADBEEFu, p, len), bitwise_crc32(0xDEADBEEFu, p, len))
                << offset << "+" << len;
        }
    }
    const uint32_t whole = deps_crc32(0, bytes.data(), bytes.size());
    // 777 is 48 * 16 + 9, so the second piece begins off a 16-byte step.
    EXPECT_EQ(deps_crc32(deps_crc32(0, bytes.data(), 777), bytes.data() + 777, bytes.size() - 777),
              whole);
}

// Zeros counted, not read, give the CRC of zeros read: of any length, from
// any running value, and in the middle of a longer run.
TEST(DepsInflate, Crc32OfZerosCountedMatchesZerosRead) {
    const std::vector<uint8_t> zeros(70000, 0);
    for (size_t len : {0u, 1u, 7u, 8u, 15u, 16u, 63u, 64u, 255u, 1000u, 4096u, 49152u, 65537u}) {
        for (uint32_t start : {0u, 1u, 0xCBF43926u, 0xFFFFFFFFu}) {
            EXPECT_EQ(deps_crc32_zeros(start, len), bitwise_crc32(start, zeros.data(), len))
                << start << "+" << len;
        }
    }
    std::vector<uint8_t> run(3000, 0);
    for (size_t i = 0; i < 200; ++i) run[i] = run[2800 + i] = static_cast<uint8_t>(i * 7 + 1);
    uint32_t pieces = deps_crc32(0, run.data(), 200);
    // The 2600 zeros stand for bytes 200 to 2799, between the two filled ends of the 3000-byte
    // run.
    pieces = deps_crc32_zeros(pieces, 2600);
    pieces = deps_crc32(pieces, run.data() + 2800, 200);
    EXPECT_EQ(pieces, deps_crc32(0, run.data(), run.size()));
}

TEST(DepsInflate, DecodesInSmallWindowsAndStopsAtDamage) {
    std::string plain;
    for (int i = 0; i < 20000; ++i) plain += (char)('a' + (i * i) % 23);
    std::string packed = deflate_raw(plain);

    DepsInflate s;
    ASSERT_EQ(deps_inflate_begin_raw(&s), 1);
    std::string out;
    uint8_t window[100];
    size_t fed = 0;
    int rc = DEPS_INFLATE_OK;
    while (rc != DEPS_INFLATE_STREAM_END) {
        // Input left over from the last step stays in place; a new piece of at most 37 bytes is
        // given after the old one is used up.
        if (s.avail_in == 0) {
            size_t n = std::min<size_t>(37, packed.size() - fed);
            s.next_in = (const uint8_t *)packed.data() + fed;
            s.avail_in = n;
            fed += n;
        }
        s.next_out = window;
        s.avail_out = sizeof window;
        // The flag turns to 1 once the last piece has been handed over, though output may still
        // take several more steps.
        rc = deps_inflate_step(&s, fed == packed.size());
        ASSERT_NE(rc, DEPS_INFLATE_ERROR);
        out.append((const char *)window, sizeof window - s.avail_out);
    }
    EXPECT_EQ(out, plain);
    EXPECT_EQ(s.total_out, plain.size());
    EXPECT_EQ(s.total_in, packed.size());
    deps_inflate_end(&s);
    // Ending a stream twice must do no harm.
    deps_inflate_end(&s);

    // A stored block whose length check fails is damage.
    const uint8_t bad[] = {0x01, 0x05, 0x00, 0x05, 0x00, 'h', 'e', 'l', 'l', 'o'};
    // The block's length is 5, so its complement should be the bytes FA FF; the data repeats 05 00
    // instead.
    ASSERT_EQ(deps_inflate_begin_raw(&s), 1);
    std::vector<uint8_t> big(64);
    s.next_in = bad;
    s.avail_in = sizeof bad;
    s.next_out = big.data();
    s.avail_out = big.size();
    EXPECT_EQ(deps_inflate_step(&s, 1), DEPS_INFLATE_ERROR);
    deps_inflate_end(&s);
    EXPECT_EQ(deps_inflate_step(&s, 1), DEPS_INFLATE_ERROR) << "an ended stream";
}

}  // namespace
