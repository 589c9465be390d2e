/*
 * Checks the built-in font's UTF-8 lookup, the two glyph tables behind it and the character
 * counter. look() gathers all the outputs of one lookup, and ascii_rows() reads the expected rows
 * straight from the ASCII table. Lookup and counting have to step through malformed text alike,
 * since a failed lookup still reports how many bytes to skip.
 */
#include "shared/video/builtin_font_m11.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

namespace {

using Rows = std::array<uint8_t, 7>;

struct Lookup {
    int result;
    int32_t consumed;
    int32_t extended;
    Rows rows;
};

// Outputs start with values no lookup should give, -1 and 0xEE, so one left unwritten shows up in
// the comparison.
Lookup look(const char *text) {
    Lookup l{};
    l.consumed = -1;
    l.extended = -1;
    l.rows.fill(0xEE);
    l.result = m11_find_glyph_utf8(text, &l.consumed, l.rows.data(), &l.extended);
    return l;
}

// Byte 0 of a record is the character and bytes 1 to 7 its rows. A character absent from the table
// gives all zeros, the same as a failed lookup.
Rows ascii_rows(char c) {
    for (const auto &g : kM11AsciiFont) {
        if (g[0] == (uint8_t)c) return Rows{g[1], g[2], g[3], g[4], g[5], g[6], g[7]};
    }
    return Rows{};
}

}  // namespace

TEST(BuiltinFont, GlyphLookupFollowsTheUtf8SteppingRule) {
    const Rows zero{};
    // Lower-case ASCII letters share the capitals' rows. A cut-off sequence consumes just the
    // bytes present, so "\xF0\x9F" steps by 2. The literal "\xC3" "A" is split because A is a hex
    // digit and would otherwise join the escape.
    struct Case {
        const char *text;
        int result;
        int32_t consumed;
        int32_t extended;
        Rows rows;
    } cases[] = {
        {"\xC3\xA9", 1, 2, 1, Rows{0x01, 0x00, 0x0E, 0x00, 0x1F, 0x11, 0x1F}},  // é
        {"\xC3\xAA", 0, 2, 0, zero},                                            // ê: no glyph
        {"\xC3\x9F", 1, 2, 1, Rows{0x0E, 0x11, 0x1E, 0x11, 0x11, 0x1E, 0x11}},  // ß
        {"\xC3\x9D", 1, 2, 1, Rows{0x01, 0x00, 0x11, 0x11, 0x0A, 0x04, 0x04}},  // Ý
        {"a", 1, 1, 0, ascii_rows('A')},
        {"z", 1, 1, 0, ascii_rows('Z')},
        {">", 1, 1, 0, ascii_rows('>')},
        // The questions and the disk menu's drive sign.
        {"?", 1, 1, 0, Rows{0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
        {"~", 1, 1, 0, Rows{0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00}},
        {"@", 0, 1, 0, zero},
        {"\xC3" "A", 0, 1, 0, zero},   // lead without continuation
        {"\xC2\xA9", 0, 2, 0, zero},   // © is outside the accented set
        {"\xE3\x81\x82", 0, 3, 0, zero},
        {"\xF0\x9F\x98\x80", 0, 4, 0, zero},
        {"\xE3", 0, 1, 0, zero},       // never past the terminator
        {"\xF0\x9F", 0, 2, 0, zero},
        {"\x80", 0, 1, 0, zero},       // stray continuation byte
        {"\xFF", 0, 1, 0, zero},
        {"", 0, 0, 0, zero},
    };
    for (const Case &c : cases) {
        Lookup l = look(c.text);
        EXPECT_EQ(l.result, c.result) << c.text;
        EXPECT_EQ(l.consumed, c.consumed) << c.text;
        EXPECT_EQ(l.extended, c.extended) << c.text;
        EXPECT_EQ(l.rows, c.rows) << c.text;
    }
}

TEST(BuiltinFont, MissingOutputsGiveZeroGlyphAndStepOne) {
    int32_t consumed = 9, extended = 9;
    uint8_t rows[7];
    std::memset(rows, 0xEE, sizeof rows);
    EXPECT_EQ(m11_find_glyph_utf8(nullptr, &consumed, rows, &extended), 0);
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(extended, 0);
    EXPECT_EQ(rows[0], 0);
    consumed = 9;
    // A missing output pointer makes the lookup fail even for a character that has a glyph; the
    // outputs that were passed are still set.
    EXPECT_EQ(m11_find_glyph_utf8("A", &consumed, nullptr, &extended), 0);
    EXPECT_EQ(consumed, 1);
    std::memset(rows, 0xEE, sizeof rows);
    EXPECT_EQ(m11_find_glyph_utf8("A", nullptr, rows, nullptr), 0);
    EXPECT_EQ(rows[6], 0);
}

TEST(BuiltinFont, TablesHoldEachCharacterOnce) {
    std::set<uint8_t> ascii;
    for (const auto &g : kM11AsciiFont) {
        EXPECT_TRUE(ascii.insert(g[0]).second) << (char)g[0];
        // Glyphs are five pixels wide, so the top three bits of each row must be clear.
        for (int r = 1; r < 8; ++r) EXPECT_EQ(g[r] & 0xE0, 0) << (char)g[0];
    }
    EXPECT_EQ(ascii.size(), 44u);

    EXPECT_EQ(m11_latin_ext_glyph_count, 28);
    // The direct index knows exactly the code points that have records.
    int found = 0;
    // Finding all 28 records within this range also shows that no record lies outside it.
    for (uint32_t cp = 0xB0; cp <= 0x110; ++cp) {
        const M11LatinExtGlyph *g = m11_find_latin_ext_glyph(cp);
        if (!g) continue;
        ++found;
        EXPECT_EQ(g->codepoint, cp);
        EXPECT_EQ(g->width, 4);
    }
    EXPECT_EQ(found, 28);
    EXPECT_EQ(m11_find_latin_ext_glyph(0xC2), nullptr);
    EXPECT_EQ(m11_find_latin_ext_glyph(0xFD), nullptr);
    EXPECT_EQ(m11_find_latin_ext_glyph(0x1E9E), nullptr);
}

TEST(BuiltinFont, CountingStepsOverEveryCharacterOnce) {
    struct Case {
        const char *text;
        int32_t count;
    } cases[] = {
        {"H\xC3\xA9!", 3},  {"", 0},          {"abc", 3},
        {"\xE3\x81\x82\xE3\x81\x84", 2},      {"\xF0\x9F\x98\x80x", 2},
        {"\xC3" "A", 2},    {"\xE3\x81", 1},  {"\x80\x80", 2},
    };
    // A cut-off sequence counts once, while stray continuation bytes count one each.
    for (const Case &c : cases) EXPECT_EQ(m11_count_visible_glyphs_utf8(c.text), c.count) << c.text;
    EXPECT_EQ(m11_count_visible_glyphs_utf8(nullptr), 0);
}
