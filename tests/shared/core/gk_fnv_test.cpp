#include "shared/core/gk_fnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// The published FNV-1a test vectors.
struct Vector {
    const char *text;
    uint32_t fnv32;
    uint64_t fnv64;
};
const Vector kVectors[] = {
    {"", 0x811C9DC5u, 0xCBF29CE484222325ull},
    {"a", 0xE40C292Cu, 0xAF63DC4C8601EC8Cull},
    {"foobar", 0xBF9CF968u, 0x85944171F73967E8ull},
};

TEST(GkFnv, KnownVectors) {
    for (const Vector &v : kVectors) {
        SCOPED_TRACE(v.text);
        const size_t n = std::strlen(v.text);
        EXPECT_EQ(gk_fnv1a32(v.text, n), v.fnv32);
        EXPECT_EQ(gk_fnv1a64(v.text, n), v.fnv64);
        EXPECT_EQ(gk_fnv1a32_str_update(GK_FNV32_BASIS, v.text), v.fnv32);
    }
    EXPECT_EQ(gk_fnv1a32(nullptr, 0), GK_FNV32_BASIS);
    EXPECT_EQ(gk_fnv1a32_str_update(GK_FNV32_BASIS, nullptr), GK_FNV32_BASIS);
    // No bytes to read leaves a running digest as it was.
    EXPECT_EQ(gk_fnv1a32_update(0x1234u, nullptr, 3), 0x1234u);
    EXPECT_EQ(gk_fnv1a64_update(0x1234u, nullptr, 3), 0x1234u);
}

TEST(GkFnv, RunningUpdateEqualsWholeBuffer) {
    // High bytes too: a step that took a byte as signed would differ here.
    // Longer than one eight-byte read, so every cut splits the reads
    // differently from the whole.
    const uint8_t bytes[] = {'f', 'o', 0x80, 0xFF, 'b',  0x00, 'r',  0x7F, 0x01, 0xFE,
                             'x', 'y', 0x10, 0x20, 0x30, 0xC0, 0xD0, 0x00, 0x99};
    const size_t n = sizeof bytes;
    const uint32_t whole32 = gk_fnv1a32(bytes, n);
    const uint64_t whole64 = gk_fnv1a64(bytes, n);
    for (size_t cut = 0; cut <= n; ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(gk_fnv1a32_update(gk_fnv1a32(bytes, cut), bytes + cut, n - cut), whole32);
        EXPECT_EQ(gk_fnv1a64_update(gk_fnv1a64(bytes, cut), bytes + cut, n - cut), whole64);
    }
    uint32_t h32 = GK_FNV32_BASIS;
    uint64_t h64 = GK_FNV64_BASIS;
    for (uint8_t b : bytes) {
        h32 = gk_fnv1a32_byte(h32, b);
        h64 = gk_fnv1a64_byte(h64, b);
    }
    EXPECT_EQ(h32, whole32);
    EXPECT_EQ(h64, whole64);
    EXPECT_EQ(gk_fnv1a32_str_update(gk_fnv1a32("fo", 2), "obar"), gk_fnv1a32("foobar", 6));
}

TEST(GkFnv, WordsLowByteFirst) {
    const uint8_t le[8] = {0x01, 0x02, 0x03, 0xF4, 0x85, 0x06, 0x07, 0xF8};
    const uint32_t h = 0x12345678u;  // a running state, not the basis
    EXPECT_EQ(gk_fnv1a32_le16(h, 0x0201u), gk_fnv1a32_update(h, le, 2));
    EXPECT_EQ(gk_fnv1a32_le32(h, 0xF4030201u), gk_fnv1a32_update(h, le, 4));
    EXPECT_EQ(gk_fnv1a64_le32(GK_FNV64_BASIS, 0xF4030201u), gk_fnv1a64(le, 4));
    EXPECT_EQ(gk_fnv1a64_le64(h, 0xF8070685F4030201ull), gk_fnv1a64_update(h, le, 8));
}

TEST(GkFnv, WholeValueAndOtherForms) {
    // A byte's value folded whole is the byte step; a wider value is not
    // the digest of its bytes.
    EXPECT_EQ(gk_fnv1a32_word(GK_FNV32_BASIS, 'a'), 0xE40C292Cu);
    EXPECT_EQ(gk_fnv1a64_word(GK_FNV64_BASIS, 'a'), 0xAF63DC4C8601EC8Cull);
    EXPECT_NE(gk_fnv1a32_word(GK_FNV32_BASIS, 0x04030201u),
              gk_fnv1a32_le32(GK_FNV32_BASIS, 0x04030201u));
    // A negative char keeps its sign bits (the stored receipts were taken so).
    const char high = (char)-56;
    EXPECT_EQ(gk_fnv1a32_word(GK_FNV32_BASIS, (uint32_t)(int32_t)high),
              gk_fnv1a32_word(GK_FNV32_BASIS, 0xFFFFFFC8u));
    // FNV-1's order gives the published FNV-1 vectors.
    uint32_t fnv1 = GK_FNV32_BASIS;
    for (const char *s = "foobar"; *s; ++s) fnv1 = gk_fnv1_32_word(fnv1, (uint8_t)*s);
    EXPECT_EQ(fnv1, 0x31F0B262u);
    EXPECT_EQ(gk_fnv1_32_word(GK_FNV32_BASIS, 'a'), 0x050C5D7Eu);
}

TEST(GkFnv, Low16FormIsTheLowHalfOfTheWordForm) {
    const uint16_t words[] = {0x0000, 0xFFFF, 0x1D3B, 0x8000, 0x00FF};
    uint16_t low = GK_FNV_LOW16_BASIS;
    uint32_t full = GK_FNV32_BASIS;
    for (uint16_t w : words) {
        low = gk_fnv1a_low16_word(low, w);
        full = gk_fnv1a32_word(full, w);
        EXPECT_EQ(low, (uint16_t)full);
    }
}

}  // namespace
