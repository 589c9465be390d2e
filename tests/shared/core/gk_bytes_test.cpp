#include "shared/core/gk_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

const uint8_t kBytes[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};

TEST(GkBytes, WordsInEitherOrder) {
    EXPECT_EQ(gk_le16(kBytes), 0x3412u);
    EXPECT_EQ(gk_be16(kBytes), 0x1234u);
    EXPECT_EQ(gk_le24(kBytes), 0x563412u);
    EXPECT_EQ(gk_le32(kBytes), 0x78563412u);
    EXPECT_EQ(gk_be32(kBytes), 0x12345678u);
    EXPECT_EQ(gk_le64(kBytes), 0xF0DEBC9A78563412ull);
    EXPECT_EQ(gk_u16(kBytes + 4, true), 0x9ABCu);
    EXPECT_EQ(gk_u16(kBytes + 4, false), 0xBC9Au);
    // High bits stay unsigned.
    EXPECT_EQ(gk_le32(kBytes + 4), 0xF0DEBC9Au);
    EXPECT_EQ(gk_be16(kBytes + 6), 0xDEF0u);
}

TEST(GkBytes, WritersPutTheBytesBack) {
    uint8_t b[4] = {};
    gk_put_le16(b, 0xFFFE);
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[1], 0xFF);
    gk_put_be16(b, 0x0102);
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0x02);
    gk_put_le32(b, 0x89ABCDEFu);
    EXPECT_EQ(gk_le32(b), 0x89ABCDEFu);
    EXPECT_EQ(b[0], 0xEF);
    gk_put_be32(b, 0x89ABCDEFu);
    EXPECT_EQ(gk_be32(b), 0x89ABCDEFu);
    EXPECT_EQ(b[0], 0x89);
}

// A run of words, from a source at any alignment, comes out as the same
// little-endian bytes as one word at a time.
TEST(GkBytes, WordRunsAreLittleEndianWordByWord) {
    const uint32_t words[4] = {0x89ABCDEFu, 0x00000001u, 0xFFFFFFFFu, 0x12345678u};
    uint8_t unaligned[1 + sizeof words];
    std::memcpy(unaligned + 1, words, sizeof words);
    uint8_t run[16] = {}, each[16] = {};
    gk_put_le32_words(run, unaligned + 1, 4);
    for (int i = 0; i < 4; ++i) gk_put_le32(each + 4 * i, words[i]);
    EXPECT_EQ(std::memcmp(run, each, sizeof run), 0);
    EXPECT_EQ(run[0], 0xEF);
    EXPECT_EQ(run[15], 0x12);
}

TEST(GkBytes, CursorRefusesEveryReadPastTheEnd) {
    GkByteCursor c = gk_cursor(kBytes, 7);
    EXPECT_EQ(gk_read_u8(&c), 0x12u);
    EXPECT_EQ(gk_read_be16(&c), 0x3456u);
    EXPECT_EQ(gk_read_le32(&c), 0xDEBC9A78u);
    EXPECT_FALSE(c.failed);
    EXPECT_EQ(c.pos, 7u);
    // Nothing is left: the read fails, reads nothing and the failure sticks.
    EXPECT_EQ(gk_read_u8(&c), 0u);
    EXPECT_TRUE(c.failed);
    EXPECT_EQ(c.pos, 7u);
    ASSERT_TRUE(gk_cursor_seek(&c, 0) == 0);
    EXPECT_EQ(gk_read_u8(&c), 0u) << "a failed cursor stays failed";

    GkByteCursor d = gk_cursor(kBytes, 8);
    EXPECT_EQ(gk_cursor_seek(&d, 6), 1);
    EXPECT_EQ(gk_read_le32(&d), 0u) << "a word that straddles the end is not read";
    EXPECT_TRUE(d.failed);
    GkByteCursor e = gk_cursor(kBytes, 8);
    EXPECT_EQ(gk_cursor_seek(&e, 9), 0);
    EXPECT_TRUE(e.failed);
    GkByteCursor none = gk_cursor(nullptr, 100);
    EXPECT_EQ(gk_cursor_take(&none, 1), nullptr);
    EXPECT_TRUE(none.failed);
}

}  // namespace

namespace {

// The search's edges: the needle at the start, at the very end, overlapping
// itself, past `from`, longer than what is left, and empty.
TEST(GkBytes, FindBytesAtEveryEdge) {
    const uint8_t data[] = {'a', 'b', 'a', 'b', 'a', 'x', 0, 'a', 'b'};
    const size_t size = sizeof data;
    struct Case {
        const char *needle;
        size_t n, from, at;
    } cases[] = {
        {"ab", 2, 0, 0},
        {"ab", 2, 1, 2},
        {"aba", 3, 1, 2},         // overlaps the one at 0
        {"ab", 2, 5, 7},          // the last two bytes
        {"x\0a", 3, 0, 5},        // a zero byte inside the needle
        {"ab", 2, 8, SIZE_MAX},   // one byte left
        {"ab", 2, 9, SIZE_MAX},   // nothing left
        {"ab", 2, 10, SIZE_MAX},  // past the end
        {"abx", 3, 0, SIZE_MAX},
        {"ab", 0, 0, SIZE_MAX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.needle, c.n) + " from " + std::to_string(c.from));
        EXPECT_EQ(gk_find_bytes(data, size, c.from, c.needle, c.n), c.at);
    }
    EXPECT_EQ(gk_find_bytes(nullptr, 0, 0, "a", 1), SIZE_MAX);
}

}  // namespace
