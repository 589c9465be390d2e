// Title B's inscriptions: glyphs from the font picture, at most four
// centred lines, and the fall back to the untranslated text.
#include "gameview/compositor/rqz/rqz_inscription_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared/settings/gk_po.h"
#include "support/test_support.h"

namespace {

constexpr int W = 320, H = 200;
constexpr int32_t kOffsets[4] = {20, 40, 60, 80};

// A font of `glyphs` 8 x 8 glyphs: glyph g is a block of colour g % 16
// (10 shown as 11) with its top-left pixel transparent.
struct Font {
    std::vector<uint8_t> pixels;
    M11RqzFontPicture picture{};
    explicit Font(int glyphs) : pixels((size_t)8 * glyphs * 8) {
        for (int row = 0; row < 8; ++row)
            for (int x = 0; x < 8 * glyphs; ++x) {
                const int g = x / 8;
                pixels[(size_t)row * 8 * glyphs + x] = row == 0 && x % 8 == 0 ? 10 : (uint8_t)(g % 16 == 10 ? 11 : g % 16);
            }
        picture = {pixels.data(), 8 * glyphs, 8};
    }
};

std::vector<uint8_t> blank() { return std::vector<uint8_t>((size_t)W * H, 0xEE); }

// The colour at the middle of glyph k of line i for a text of `length`.
uint8_t glyph_at(const std::vector<uint8_t> &f, int line, int length, int k) {
    const int x = 112 - 4 * length + 8 * k + 4, y = 33 + kOffsets[line] - 7 + 4;
    return f[(size_t)y * W + x];
}

TEST(RqzInscription, GlyphsLinesAndCentring) {
    const Font narrow(36);  // up to glyph 35: lower case a-h and digits 0-7 borrow 28-35
    std::vector<uint8_t> f = blank();
    ASSERT_EQ(m11_draw_rqz_m648_lines(&narrow.picture, "AB.\nZ a\n\n7", kOffsets, f.data(), W, H, 0, 33), 1);
    EXPECT_EQ(glyph_at(f, 0, 3, 0), 0);       // A
    EXPECT_EQ(glyph_at(f, 0, 3, 1), 1);       // B
    EXPECT_EQ(glyph_at(f, 0, 3, 2), 27 % 16); // .
    EXPECT_EQ(glyph_at(f, 1, 3, 0), 25 % 16); // Z
    EXPECT_EQ(glyph_at(f, 1, 3, 1), 11);      // space: glyph 26, colour 10 shown as 11
    EXPECT_EQ(glyph_at(f, 1, 3, 2), 28 % 16); // a -> 28
    EXPECT_EQ(glyph_at(f, 3, 1, 0), 35 % 16); // 7 -> 35
    // The transparent corner keeps the frame; the line starts at 112 - 4 x 3.
    const int x0 = 112 - 12, y0 = 33 + 20 - 7;
    EXPECT_EQ(f[(size_t)y0 * W + x0], 0xEE);
    EXPECT_EQ(f[(size_t)y0 * W + x0 + 1], 0);
    EXPECT_EQ(f[(size_t)y0 * W + x0 - 1], 0xEE);

    // A font wide enough gives lower case its own glyphs.
    const Font wide(121);
    f = blank();
    ASSERT_EQ(m11_draw_rqz_m648_lines(&wide.picture, "a", kOffsets, f.data(), W, H, 0, 33), 1);
    EXPECT_EQ(glyph_at(f, 0, 1, 0), 'a' % 16);
}

TEST(RqzInscription, OnlyFourLinesAndFailuresDrawNothing) {
    const Font font(36);
    std::vector<uint8_t> f = blank();
    ASSERT_EQ(m11_draw_rqz_m648_lines(&font.picture, "A\nB\nC\nD\nE", kOffsets, f.data(), W, H, 0, 33), 1);
    EXPECT_EQ(glyph_at(f, 3, 1, 0), 3);
    // The fifth line would stand 20 rows below the fourth.
    const int y5 = 33 + 100 - 7 + 4;
    EXPECT_EQ(f[(size_t)y5 * W + 112], 0xEE);

    for (const char *text : {"AzB", "i", "8", "A\nB#\xC3\xA9", "", "\n\n"}) {
        std::vector<uint8_t> g = blank();
        EXPECT_EQ(m11_draw_rqz_m648_lines(&font.picture, text, kOffsets, g.data(), W, H, 0, 33), 0) << text;
        EXPECT_EQ(std::count(g.begin(), g.end(), 0xEE), W * H) << text;
    }
    // A glyph past a narrow font's width.
    const Font tiny(3);
    EXPECT_EQ(m11_draw_rqz_m648_lines(&tiny.picture, "D", kOffsets, f.data(), W, H, 0, 33), 0);
    // Lines partly off the frame are clipped.
    f = blank();
    EXPECT_EQ(m11_draw_rqz_m648_lines(&font.picture, "ABCDEFGHIJKLMNOPQRSTUVWXYZ.ABCDEF", kOffsets, f.data(), W, H,
                                      -100, -20),
              1);
}

TEST(RqzInscription, TranslationWithoutGlyphsFallsBackToTheOriginal) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("rqz.fr.po"),
                                   "msgid \"\"\nmsgstr \"\"\n\n"
                                   "msgid \"HELLO\"\nmsgstr \"BONJOUR\"\n\n"
                                   "msgid \"GOLD\"\nmsgstr \"OR z\"\n\n"
                                   "msgid \"Az\"\nmsgstr \"Bz\"\n\n"));
    ASSERT_GE(gk_po_load(dir.file("rqz.fr.po").c_str()), 3);
    const Font font(36);
    std::vector<uint8_t> f = blank();
    ASSERT_EQ(m11_draw_rqz_inscription_text(&font.picture, "HELLO", kOffsets, f.data(), W, H, 0, 33), 1);
    EXPECT_EQ(glyph_at(f, 0, 7, 0), 1);  // B of BONJOUR
    f = blank();
    ASSERT_EQ(m11_draw_rqz_inscription_text(&font.picture, "GOLD", kOffsets, f.data(), W, H, 0, 33), 1);
    EXPECT_EQ(glyph_at(f, 0, 4, 0), 'G' - 'A');  // the untranslated text
    f = blank();
    EXPECT_EQ(m11_draw_rqz_inscription_text(&font.picture, "Az", kOffsets, f.data(), W, H, 0, 33), 0);
    EXPECT_EQ(std::count(f.begin(), f.end(), 0xEE), W * H);
}

}  // namespace
