/*
 * Pins down two steps of showing a scroll: turning a line of text into font codes, and splitting a
 * text into lines with a vertical start position. Both functions write into storage owned by the
 * caller and return a count, so the tests compare the return value with the bytes or fields left
 * behind. Null pointers, tiny buffers and oversized texts must give a defined result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tk1/rules/tk1_scroll_text.h"

TEST(Tk1ScrollText, EncodeForTheScrollFont) {
    char out[16];
    ASSERT_EQ(tk1_v1_text_scroll_encode_line("HELLO", out, sizeof out), 5);
    EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{8, 5, 12, 12, 15, 0}));
    // Lower case, digits and punctuation stay; bytes above 'z' lose 96.
    ASSERT_EQ(tk1_v1_text_scroll_encode_line("az.1 Z{\xFF", out, sizeof out), 8);
    // Compared as unsigned char because plain char may be signed: 0xFF - 96 is 159, which would
    // read back as a negative number.
    EXPECT_EQ(std::vector<unsigned char>(out, out + 9),
              (std::vector<unsigned char>{'a', 'z', '.', '1', ' ', 26, '{' - 96, 0xFF - 96, 0}));
    // The output size bounds what is written, terminator included.
    std::memset(out, 'Q', sizeof out);
    // Size 3 leaves room for two codes and the terminator, so four letters are dropped and the
    // return value counts the codes written, not the input length.
    ASSERT_EQ(tk1_v1_text_scroll_encode_line("ABCDEF", out, 3), 2);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 'Q');
    EXPECT_EQ(tk1_v1_text_scroll_encode_line("ABC", out, 1), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(tk1_v1_text_scroll_encode_line("ABC", out, 0), 0);
    EXPECT_EQ(tk1_v1_text_scroll_encode_line(nullptr, out, 4), 0);
    EXPECT_EQ(tk1_v1_text_scroll_encode_line("ABC", nullptr, 4), 0);
}

TEST(Tk1ScrollText, LineCounts) {
    struct Case {
        const char *text;
        int32_t count;
        std::vector<std::string> lines;
    };
    // The count and the stored lines can differ: an empty text counts as 1 but stores nothing. One
    // closing newline adds no line.
    const Case cases[] = {
        {"A", 1, {"A"}},
        {"A\nB", 2, {"A", "B"}},
        {"A\nB\n", 2, {"A", "B"}},
        {"A\n\nB", 3, {"A", "", "B"}},
        {"A\n\n\n", 2, {"A", ""}},  // the title's count, kept
        {"A\n", 1, {"A"}},
        {"A\n\n", 2, {"A", ""}},
        {"", 1, {}},
        {"\n", 1, {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Tk1V1ScrollLayout layout;
        // A non-zero fill shows that the call sets the checked fields itself.
        std::memset(&layout, 0x33, sizeof layout);
        EXPECT_EQ(tk1_v1_text_scroll_measure_layout(c.text, nullptr), c.count);
        ASSERT_EQ(tk1_v1_text_scroll_measure_layout(c.text, &layout), c.count);
        EXPECT_EQ(layout.line_count, c.count);
        // Whole-number division rounds the half height down: 3 lines give 21 / 2 = 10, so top_y is
        // 82.
        EXPECT_EQ(layout.top_y, 92 - c.count * 7 / 2);
        EXPECT_EQ(layout.overflow, 0);
        // Must stop the test on a mismatch, since the loop below indexes the stored lines.
        ASSERT_EQ(layout.lines_stored, static_cast<int32_t>(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(std::string(layout.lines[i]), c.lines[i]);
    }
    EXPECT_EQ(tk1_v1_text_scroll_measure_layout(nullptr, nullptr), 1);
}

TEST(Tk1ScrollText, LongScrolls) {
    // Forty lines: 32 are kept, and the first line sits high above the centre.
    std::string text;
    for (int i = 0; i < 40; ++i) text += "LINE " + std::to_string(i) + "\n";
    text += "END";
    Tk1V1ScrollLayout layout;
    ASSERT_EQ(tk1_v1_text_scroll_measure_layout(text.c_str(), &layout), 41);
    EXPECT_EQ(layout.overflow, 1);
    EXPECT_EQ(layout.lines_stored, 32);
    // 41 * 7 / 2 is 143, so top_y is -51: it follows the full count, not the 32 stored lines.
    EXPECT_EQ(layout.top_y, 92 - 41 * 7 / 2);
    EXPECT_EQ(std::string(layout.lines[31]), "LINE 31");
    // A line is cut to 127 bytes.
    const std::string wide = std::string(300, 'W') + "\nX";
    ASSERT_EQ(tk1_v1_text_scroll_measure_layout(wide.c_str(), &layout), 2);
    EXPECT_EQ(std::string(layout.lines[0]), std::string(127, 'W'));
    // The 173 bytes cut from the long line are dropped, not wrapped, so the next stored line
    // starts after the newline.
    EXPECT_EQ(std::string(layout.lines[1]), "X");
}
