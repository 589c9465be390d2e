/*
 * Checks that the graphics file reader accepts sizes from 390,000 to 400,000 bytes and refuses a
 * file whose two size tables differ, using generated files of an exact length.
 */
#include "shared/formats/tk1_fmtowns_graphics.h"

#include <gtest/gtest.h>

#include <map>

#include "support/graphics_test_files.h"

namespace {

using gfxtest::Bytes;

// A little-endian legacy file of exactly `size` bytes (at least 2,302).
Bytes fmtowns_file(size_t size) {
    // The 2,302 bytes are the count word and two tables of 575 words: 2 + 2 * 1150. The rest is
    // spread over items from 533 on, at most 60,000 bytes each, because a size must fit a 16-bit
    // word.
    std::map<int, Bytes> items;
    size_t left = size - 2302;
    for (int item = 533; left > 0; ++item) {
        size_t n = left > 60000 ? 60000 : left;
        items[item] = Bytes(n, (uint8_t)item);
        left -= n;
    }
    return gfxtest::legacy_file(items, false);
}

TEST(FmtownsGraphicsFile, SizeWindowAndReceipt) {
    struct Case {
        size_t size;
        int expected;
    } cases[] = {{389999, -1}, {390000, 0}, {400000, 0}, {400001, -1}};
    for (const Case &c : cases) {
        Bytes file = fmtowns_file(c.size);
        ASSERT_EQ(file.size(), c.size);
        Tk1FmtownsGraphicsReceipt r{};
        EXPECT_EQ(tk1_v1_fmtowns_graphics_receipt(file.data(), file.size(), &r), c.expected) << c.size;
        EXPECT_EQ(tk1_v1_fmtowns_graphics_probe(file.data(), file.size()), c.expected == 0 ? 1 : 0) << c.size;
        if (c.expected == 0) {
            EXPECT_EQ(r.valid, 1u);
            EXPECT_EQ(r.item_count, 575);
            EXPECT_EQ(r.file_size, c.size);
            EXPECT_EQ(r.language, (uint32_t)TK1_FMTOWNS_GRAPHICS_LANGUAGE_UNKNOWN);
        } else {
            EXPECT_EQ(r.valid, 0u);
        }
    }
}

TEST(FmtownsGraphicsFile, TablesMustBeTwins) {
    Bytes file = fmtowns_file(395000);
    // The second table starts at 2 + 2 * 575 = 1152. Item 533 has 60,000 bytes here, low byte
    // 0x60, so the flip makes its second entry 60,001.
    file[1152 + 2 * 533] ^= 1;  // second table, item 533
    Tk1FmtownsGraphicsReceipt r{};
    EXPECT_EQ(tk1_v1_fmtowns_graphics_receipt(file.data(), file.size(), &r), -1);
    EXPECT_EQ(tk1_v1_fmtowns_graphics_receipt(file.data(), file.size(), nullptr), -1);
}

}  // namespace
