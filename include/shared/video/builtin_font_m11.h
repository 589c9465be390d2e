// The built-in 5x7 bitmap font the game view's text drawer falls back on:
// ASCII digits, capitals and a few signs, plus accented Latin letters, with
// the UTF-8 stepping its callers use to walk a text.
//
// A glyph is 7 row bytes, top row first; in a row bit 4 (0x10) is the
// leftmost of the 5 columns and bit 0 the rightmost.
#pragma once
#include <cstdint>

enum : int32_t {
    M11_ASCII_FONT_GLYPHS = 44,
    M11_GLYPH_ROWS = 7,
    M11_LATIN_EXT_FIRST = 0xC0,
    M11_LATIN_EXT_LAST = 0xFC,
};

// Each entry: the character, then its 7 rows.
extern const uint8_t kM11AsciiFont[M11_ASCII_FONT_GLYPHS][1 + M11_GLYPH_ROWS];

struct M11LatinExtGlyph {
    uint32_t codepoint;
    uint8_t width;  // 4 in every record; the lookup does not read it
    uint8_t rows[M11_GLYPH_ROWS];
};

extern const M11LatinExtGlyph m11_latin_ext_glyphs[];
extern const int32_t m11_latin_ext_glyph_count;

// Glyph of the first character of a zero-terminated UTF-8 text. Writes the
// number of bytes that character takes (never past the terminator; 0 for an
// empty text), its rows (zero when it has no glyph) and whether it came from
// the accented set. 1 when the character has a glyph, else 0. Lower-case
// ASCII letters use the capitals. Given outputs are always written; with
// any output or the text missing the answer is 0 with a step of 1.
int m11_find_glyph_utf8(const char *text, int32_t *consumed, uint8_t glyph[M11_GLYPH_ROWS],
                        int32_t *extended);

// The accented record of a code point U+00C0-U+00FC, or NULL.
const M11LatinExtGlyph *m11_find_latin_ext_glyph(uint32_t codepoint);

// Characters in the text by the stepping of m11_find_glyph_utf8, each
// counted once whether or not it has a glyph; 0 for NULL or empty.
int32_t m11_count_visible_glyphs_utf8(const char *text);
