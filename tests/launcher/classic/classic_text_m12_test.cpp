// The classic picture's font, text styles and primitives: measuring and
// the pen's advance, missing glyphs, the font-scale rule, frames, the
// high-contrast rule and the modern-style background.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "launcher/classic/classic_text_m12.h"
#include "launcher/render/modern_toolkit_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

struct Picture {
    int w, h;
    std::vector<uint8_t> px;
    Picture(int width, int height, uint8_t fill = 0xEE) : w(width), h(height), px((size_t)width * height, fill) {}
    uint8_t at(int x, int y) const { return px[(size_t)y * w + x]; }
    uint8_t *data() { return px.data(); }
    // The columns of a row band that hold a colour other than the fill.
    int rightmost_inked(uint8_t fill = 0xEE) const {
        int right = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y) != fill && x > right) right = x;
        return right;
    }
    int count(uint8_t c) const {
        int n = 0;
        for (uint8_t v : px) n += v == c;
        return n;
    }
};

struct Scoped {
    Scoped(int32_t scale, int32_t contrast) {
        g_m12_active_font_scale = scale;
        g_m12_active_high_contrast = contrast;
    }
    ~Scoped() {
        g_m12_active_font_scale = 1;
        g_m12_active_high_contrast = 0;
    }
};

TEST(ClassicText, MeasuresAndAdvancesByEachGlyphsVisibleWidth) {
    Scoped s(1, 0);
    struct Case {
        const char *text;
        int32_t scale, spacing, width;
    } cases[] = {
        {"A", 1, 1, 6},   {" ", 2, 1, 6},  {"~", 1, 1, 3},  {"[", 1, 1, 3},  {".", 1, 1, 4},
        {"1", 1, 1, 5},   {"M", 1, 1, 6},  {"%", 1, 1, 6},  {"AB", 1, 1, 13}, {"", 1, 1, 0},
        {"A", 0, 1, 0},   {"a", 1, 1, 6},  {"A", 3, 2, 18},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m12_measure_text(c.text, c.scale, c.spacing), c.width) << c.text;
    }
    EXPECT_EQ(m12_measure_text(nullptr, 1, 1), 0);
    // The pen moves 5, 6 and 7 pixels after ".", "1" and "M": a dot after
    // them starts there.
    const struct {
        const char *text;
        int pen;
    } pens[] = {{"..", 5}, {"1.", 6}, {"M.", 7}, {"%.", 7}};
    for (const auto &p : pens) {
        Picture pic(30, 10);
        m12_draw_text_raw(pic.data(), 30, 10, 0, 0, p.text, 1, 1, 15);
        // The dot's first lit column is column 1 of its glyph.
        EXPECT_EQ(pic.at(p.pen + 1, 5), 15) << p.text;
        EXPECT_NE(pic.at(p.pen, 5), 15) << p.text;
    }
}

TEST(ClassicText, CharactersOutsideTheFontDrawNothingOrAHollowBox) {
    Scoped s(1, 0);
    Picture blank(20, 10);
    m12_draw_text_raw(blank.data(), 20, 10, 0, 0, "~[", 1, 1, 15);
    EXPECT_EQ(blank.count(15), 0);
    // Small letters draw as capitals in the interface's words; while the
    // letter case is kept (folder names) each has a glyph of its own.
    Picture lower(10, 10), upper(10, 10);
    m12_draw_text_raw(lower.data(), 10, 10, 0, 0, "a", 1, 1, 15);
    m12_draw_text_raw(upper.data(), 10, 10, 0, 0, "A", 1, 1, 15);
    EXPECT_EQ(lower.px, upper.px);
    {
        const M12KeepLetterCase keep;
        Picture kept(10, 10);
        m12_draw_text_raw(kept.data(), 10, 10, 0, 0, "a", 1, 1, 15);
        EXPECT_NE(kept.px, upper.px);
        for (char c = 'a'; c <= 'z'; ++c) {
            const char text[2] = {c, 0};
            Picture one(10, 10);
            m12_draw_text_raw(one.data(), 10, 10, 0, 0, text, 1, 1, 15);
            EXPECT_GT(one.count(15), 0) << c;
            EXPECT_EQ(std::memcmp(m12_find_glyph((uint32_t)c)->rows,
                                  m12_lower_case_glyph_rows((uint32_t)c), 7),
                      0)
                << c;
        }
    }
    EXPECT_EQ(std::memcmp(m12_find_glyph('a')->rows, m12_find_glyph('A')->rows, 7), 0)
        << "kept only in its scope";

    // A private-use character no font has, at scale 2: an 8 x 10 dot box
    // (16 x 20 pixels) with a dash on dot row 4 over dot columns 2-5, then
    // the pen moves 9 * 2 + 1.
    Picture box(40, 24);
    m12_draw_text_raw(box.data(), 40, 24, 0, 0, "\xF4\x8F\xBF\xBC.", 2, 1, 15);
    EXPECT_EQ(box.at(0, 0), 15);
    EXPECT_EQ(box.at(15, 0), 15);
    EXPECT_EQ(box.at(0, 19), 15);
    EXPECT_EQ(box.at(15, 19), 15);
    EXPECT_EQ(box.at(2, 2), 0xEE);
    EXPECT_EQ(box.at(4, 8), 15);
    EXPECT_EQ(box.at(11, 9), 15);
    EXPECT_EQ(box.at(3, 8), 0xEE);
    EXPECT_EQ(box.at(12, 8), 0xEE);
    EXPECT_EQ(box.at(16, 0), 0xEE);
    EXPECT_EQ(m12_measure_text("\xF4\x8F\xBF\xBC", 2, 1), 18);
    EXPECT_EQ(box.at(19 + 2, 10), 15);  // the dot after it, dot column 1 at scale 2
    EXPECT_EQ(box.at(19 + 1, 10), 0xEE);
}

TEST(ClassicText, FontScaleGrowsStylesButNotTitles) {
    const struct {
        int32_t f, small, medium, title;
    } cases[] = {{1, 1, 2, 4}, {2, 2, 3, 4}, {3, 3, 4, 4}};
    for (const auto &c : cases) {
        Scoped s(c.f, 0);
        EXPECT_EQ(m12_style_scale(g_textSmall.scale), c.small);
        EXPECT_EQ(m12_style_scale(g_textMediumShadow.scale), c.medium);
        EXPECT_EQ(m12_style_scale(g_textTitleShadow.scale), c.title);
    }
    Scoped s(3, 0);
    EXPECT_EQ(m12_style_scale(0), 1);
    // Drawn at F = 3, "I" in g_textSmall measures 18 and is inked 15 wide.
    Picture pic(60, 30, 0);
    m12_draw_centered_text(pic.data(), 60, 30, 0, "I", &g_textSmall);
    EXPECT_EQ(pic.rightmost_inked(0), (60 - 18) / 2 + 14);
}

TEST(ClassicText, FramesAndTheHighContrastRule) {
    Scoped s(1, 0);
    Picture col(10, 10), row(10, 10);
    m12_draw_frame(col.data(), 10, 10, 2, 2, 1, 5, 12, 3);
    m12_draw_frame(row.data(), 10, 10, 2, 2, 5, 1, 12, 3);
    EXPECT_EQ(col.count(12), 5);
    EXPECT_EQ(row.count(12), 5);
    EXPECT_EQ(col.count(3) + row.count(3), 0);

    Scoped hc(1, 1);
    Picture dark(6, 6);
    m12_draw_frame(dark.data(), 6, 6, 0, 0, 6, 6, 8, 1);
    EXPECT_EQ(dark.count(0), 36);
    Picture light(6, 6);
    m12_draw_frame(light.data(), 6, 6, 0, 0, 6, 6, 12, 14);
    EXPECT_EQ(light.at(0, 0), 15);
    EXPECT_EQ(light.at(2, 2), 14);
    Picture text(10, 10);
    m12_draw_text_raw(text.data(), 10, 10, 0, 0, "I", 1, 1, 12);
    EXPECT_EQ(text.at(0, 0), 15);
}

TEST(ClassicText, ModernBackgroundBandsStripesFrameAndAccent) {
    Scoped s(1, 0);
    M12StartupMenu *menu = new M12StartupMenu{};
    menu->presentation_mode = 1;
    Picture pic(480, 270);
    m12_draw_modern_background(menu, pic.data(), 480, 270);
    for (int y = 1; y < 90; ++y) {
        if (y % 12 == 0) continue;
        EXPECT_EQ(pic.at(3, y), 9) << y;
        EXPECT_EQ(pic.at(476, y), 9) << y;
    }
    EXPECT_EQ(pic.at(3, 0), 11);
    EXPECT_EQ(pic.at(3, 12), 1);
    EXPECT_EQ(pic.at(3, 24), 11);
    EXPECT_EQ(pic.at(3, 100), 0);
    EXPECT_EQ(pic.at(3, 96), 11);
    // Frame border 15 at (8, 8), 464 x 254.
    EXPECT_EQ(pic.at(8, 8), 15);
    EXPECT_EQ(pic.at(471, 261), 15);
    EXPECT_EQ(pic.at(8, 200), 15);
    EXPECT_EQ(pic.at(472, 200), 0);
    EXPECT_EQ(pic.at(472, 204), 1);  // stripe 17 is odd
    EXPECT_EQ(pic.at(100, 100), 0);
    // Accent rows 18 and 19 from x 18 to 461.
    for (int y : {18, 19}) {
        EXPECT_EQ(pic.at(17, y), 0);
        EXPECT_EQ(pic.at(18, y), 11);
        EXPECT_EQ(pic.at(461, y), 11);
        EXPECT_EQ(pic.at(462, y), 0);
    }
    EXPECT_EQ(pic.at(100, 20), 0);
    // No launcher: theme row 0.
    Picture plain(40, 40);
    m12_draw_modern_background(nullptr, plain.data(), 40, 40);
    EXPECT_EQ(plain.at(2, 5), 1);
    EXPECT_EQ(plain.at(8, 8), 14);
    delete menu;
}

TEST(ClassicText, SparseBoxAndMenuRow) {
    Scoped s(1, 0);
    Picture pic(100, 80);
    m12_draw_sparse_center_box(pic.data(), 100, 80, 60, 50, "A", nullptr, "", 12);
    EXPECT_EQ(pic.at(20, 15), 8);
    EXPECT_EQ(pic.at(79, 64), 8);
    EXPECT_EQ(pic.at(21, 16), 0);
    // "A" centred: width 5, x (100 - 5) / 2 = 47, row 15 + 16.
    EXPECT_EQ(pic.at(47, 34), 12);
    Picture row(60, 20);
    m12_draw_sparse_menu_row(row.data(), 60, 20, 20, 5, "I", 1);
    EXPECT_EQ(row.at(14, 5), 15);   // the arrow's tip column on its top row
    EXPECT_EQ(row.at(15, 6), 0);    // and its shadow
    EXPECT_EQ(row.at(20, 5), 15);   // the label
    EXPECT_EQ(row.at(22, 6), 15);   // in white over a black shadow
    EXPECT_EQ(row.at(25, 6), 0);
}

}  // namespace
