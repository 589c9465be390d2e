// The game view's drawing primitives: clipped rectangles and outlines, and
// text in the built-in font (cells, scale, shadow, UTF-8 stepping), the
// title A rule and high contrast.
#include "gameview/compositor/indexed_draw_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/video/builtin_font_m11.h"
#include "shared/video/color_presets_m11.h"
#include "gameview/game_view_m11.h"

namespace {

// A small picture that starts out all 0, so a pixel that is not 0 was drawn. at() does no bounds
// check, and callers must stay inside.
struct Canvas {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> pixels;
    Canvas(int32_t w, int32_t h) : width(w), height(h), pixels((size_t)w * h, 0) {}
    uint8_t at(int32_t x, int32_t y) const { return pixels[(size_t)y * width + x]; }
    uint8_t *data() { return pixels.data(); }
    // One string per row: '#' for `ink`, '.' for 0, '?' for anything else.
    std::vector<std::string> rows(uint8_t ink) const {
        std::vector<std::string> out;
        for (int32_t y = 0; y < height; ++y) {
            std::string r;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t v = at(x, y);
                // A wrong colour becomes '?' and so cannot pass for either ink or background in a
                // comparison of rows.
                r += v == ink ? '#' : (v == 0 ? '.' : '?');
            }
            out.push_back(r);
        }
        return out;
    }
};

// A table entry is the character code followed by its seven rows, so the result points just past
// the code. The match is exact: a lower-case letter is not turned into its capital, and a missing
// sign gives null.
const uint8_t *ascii_rows(char c) {
    for (const auto &g : kM11AsciiFont) {
        if (g[0] == (uint8_t)c) return &g[1];
    }
    return nullptr;
}

// Checks the 6-column cell at (x, y): the glyph's ink where its bits are set
// (blank when rows is null), 0 elsewhere, including the spacing column.
::testing::AssertionResult cell_is(const Canvas &c, int32_t x, int32_t y, const uint8_t *rows,
                                   uint8_t ink) {
    for (int32_t r = 0; r < 7; ++r) {
        for (int32_t col = 0; col < 6; ++col) {
            // Bit 4 is the leftmost column, so 0x10 >> col walks to the right. The null test comes
            // first, before rows is read, and col < 5 keeps the sixth column blank.
            const bool set = rows && col < 5 && (rows[r] & (0x10 >> col));
            const uint8_t want = set ? ink : 0;
            if (c.at(x + col, y + r) != want) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x + col << ", " << y + r << ") is " << (int)c.at(x + col, y + r)
                       << ", wanted " << (int)want;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

size_t count(const Canvas &c, uint8_t v) {
    size_t n = 0;
    for (uint8_t p : c.pixels) n += p == v;
    return n;
}

size_t ink_bits(const uint8_t *rows) {
    size_t n = 0;
    // The mask keeps the five glyph columns, so stray higher bits would not count as ink.
    for (int32_t r = 0; r < 7; ++r) n += (size_t)__builtin_popcount(rows[r] & 0x1F);
    return n;
}

// The text functions read global settings, so each test starts from no view, no title font and no
// scale override.
class IndexedDrawTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        // Some tests point these globals at locals of their own body, which are gone by now.
        reset();
        // High contrast is switched off here and not in reset(), so a test that turns it on leaves
        // the next one unaffected.
        M11_HighContrast_SetActive(0);
    }
    static void reset() {
        g_drawState = nullptr;
        g_activeOriginalFont = nullptr;
        g_m11_font_scale_override = 0;
    }
};

TEST_F(IndexedDrawTest, RectanglesAreClippedPixelByPixel) {
    struct Case {
        const char *name;
        bool outline;
        int32_t x, y, w, h;
        std::vector<std::string> want;
    };
    // The picture is 8 x 6. An outline's sides are cut one by one and not moved to the edge: from
    // y 3 with height 5 the bottom row would be 7, so the box stays open below. From x 5 with
    // width 6 the right side would be column 10 and is missing in the same way.
    const std::vector<Case> cases = {
        {"fill from x -5, 10 wide: columns 0-4", false, -5, 1, 10, 2,
         {"........", "#####...", "#####...", "........", "........", "........"}},
        {"outline 1 high: one row", true, 1, 2, 4, 1,
         {"........", "........", ".####...", "........", "........", "........"}},
        {"outline 1 wide: one column", true, 3, 1, 1, 3,
         {"........", "...#....", "...#....", "...#....", "........", "........"}},
        {"outline whose bottom row is below the picture", true, 1, 3, 4, 5,
         {"........", "........", "........", ".####...", ".#..#...", ".#..#..."}},
        {"outline reaching past the right and top edges: its bottom row and left side", true, 5, -2, 6, 4,
         {".....#..", ".....###", "........", "........", "........", "........"}},
        {"fill of width 0", false, 1, 1, 0, 3,
         {"........", "........", "........", "........", "........", "........"}},
        {"outline of height -1", true, 1, 1, 3, -1,
         {"........", "........", "........", "........", "........", "........"}},
        {"fill wholly outside", false, 8, 0, 4, 4,
         {"........", "........", "........", "........", "........", "........"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(8, 6);
        if (c.outline) {
            m11_draw_rect(canvas.data(), 8, 6, c.x, c.y, c.w, c.h, 9);
        } else {
            m11_fill_rect(canvas.data(), 8, 6, c.x, c.y, c.w, c.h, 9);
        }
        // Compares the complete picture, so a stray pixel far from the rectangle fails as well.
        EXPECT_EQ(canvas.rows(9), c.want);
    }
    // Missing pictures and extreme rectangles draw nothing and do not fault.
    m11_fill_rect(nullptr, 8, 6, 0, 0, 4, 4, 9);
    Canvas canvas(8, 6);
    // Position plus size does not fit in 32 bits here, so an end computed in that width could wrap
    // round and look valid.
    m11_fill_rect(canvas.data(), 8, 6, INT32_MAX - 2, INT32_MAX - 2, INT32_MAX, INT32_MAX, 9);
    // INT32_MIN + INT32_MAX is -1, so this rectangle ends before the picture begins.
    m11_draw_rect(canvas.data(), 8, 6, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 9);
    EXPECT_EQ(count(canvas, 9), 0u);
}

TEST_F(IndexedDrawTest, BuiltInFontCellsAndStepping) {
    // U+00C9 is the letter that the bytes C3 89 encode in UTF-8. The result is used without a null
    // check, so the extended table must contain it.
    const uint8_t *e_acute = m11_find_latin_ext_glyph(0xC9)->rows;
    struct Cell {
        // Measured from the start of the text, not from the canvas edge.
        int32_t dx;
        const uint8_t *rows;  // null: a blank cell
    };
    struct Case {
        const char *name;
        const char *text;
        std::vector<Cell> cells;
    };
    const std::vector<Case> cases = {
        {"lower case draws the capitals, 6 pixels apart", "abc",
         {{0, ascii_rows('A')}, {6, ascii_rows('B')}, {12, ascii_rows('C')}}},
        {"a sign the font lacks leaves a blank cell", "#A", {{0, nullptr}, {6, ascii_rows('A')}}},
        {"a two-byte letter takes both bytes and draws its accented glyph", "\xC3\x89" "A",
         {{0, e_acute}, {6, ascii_rows('A')}}},
        {"a three-byte character takes three bytes and leaves one blank cell", "\xE2\x82\xAC" "A",
         {{0, nullptr}, {6, ascii_rows('A')}}},
        {"a stray continuation byte is one blank cell", "\x80" "A", {{0, nullptr}, {6, ascii_rows('A')}}},
        {"a two-byte lead at the end takes only itself", "A\xC3", {{0, ascii_rows('A')}, {6, nullptr}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(40, 12);
        // A null style draws with colour 15, which is what the cell checks below look for.
        m11_draw_text(canvas.data(), 40, 12, 3, 2, c.text, nullptr);
        size_t bits = 0;
        for (const Cell &cell : c.cells) {
            EXPECT_TRUE(cell_is(canvas, 3 + cell.dx, 2, cell.rows, 15));
            // Adds up the ink the cells should hold. The total is compared with the whole canvas
            // afterwards, so a glyph drawn outside its cell is found even though the cell checks
            // pass.
            if (cell.rows) bits += ink_bits(cell.rows);
        }
        // Nothing is drawn outside the cells.
        EXPECT_EQ(count(canvas, 15), bits);
        // Ink and background together must fill the canvas, which rules out a third colour.
        EXPECT_EQ(count(canvas, 0) + bits, canvas.pixels.size());
    }
    Canvas lower(40, 12), upper(40, 12);
    m11_draw_text(lower.data(), 40, 12, 0, 0, "abc", nullptr);
    m11_draw_text(upper.data(), 40, 12, 0, 0, "ABC", nullptr);
    EXPECT_EQ(lower.pixels, upper.pixels);
}

TEST_F(IndexedDrawTest, ScaleSpacingAndShadow) {
    // Scale 2, spacing 1: the second character starts 11 pixels on, and the
    // (1, 1) shadow lies 2 right and 2 down, under the glyph.
    const M11TextStyle style = {2, 1, 15, 1, 1, 3};
    Canvas canvas(40, 24);
    m11_draw_text(canvas.data(), 40, 24, 4, 4, "-.", &style);
    const uint8_t *dash = ascii_rows('-');
    const uint8_t *dot = ascii_rows('.');
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            auto ink = [&](int32_t px, int32_t py) {
                auto glyph = [&](int32_t ox, const uint8_t *rows) {
                    const int32_t gx = (px - ox) / 2, gy = (py - 4) / 2;
                    // Integer division rounds toward zero, so the pixel just left of the glyph
                    // would also give column 0. That is why px and py are compared with the origin
                    // as well.
                    if (px < ox || py < 4 || gx > 4 || gy > 6) return false;
                    return (rows[gy] & (0x10 >> gx)) != 0;
                };
                return glyph(4, dash) || glyph(15, dot);
            };
            // Ink is looked up before shadow, so where the two overlap the glyph must win. The
            // shadow is the same shape moved by 1 * 2 pixels each way.
            const uint8_t want = ink(x, y) ? 15 : (ink(x - 2, y - 2) ? 3 : 0);
            ASSERT_EQ(canvas.at(x, y), want) << "at " << x << ", " << y;
        }
    }
    // The override of the frame replaces the style's scale.
    g_m11_font_scale_override = 1;
    Canvas small(40, 24), plain(40, 24);
    // Differs from the next style in scale alone, so equal pictures mean that the override of 1
    // replaced the 2.
    const M11TextStyle unshadowed = {2, 1, 15, 0, 0, 3};
    const M11TextStyle one = {1, 1, 15, 0, 0, 3};
    m11_draw_text(small.data(), 40, 24, 4, 4, "-.", &unshadowed);
    m11_draw_text(plain.data(), 40, 24, 4, 4, "-.", &one);
    EXPECT_EQ(small.pixels, plain.pixels);
    // A scale of 0 draws no pixel.
    g_m11_font_scale_override = 0;
    const M11TextStyle zero = {0, 1, 15, 0, 0, 3};
    Canvas none(40, 24);
    m11_draw_text(none.data(), 40, 24, 4, 4, "ABC", &zero);
    EXPECT_EQ(count(none, 15), 0u);
}

// The rule needs both a started view and a title A kind in g_drawState. The fixture has already
// cleared the active font, so the rows vary just the view.
TEST_F(IndexedDrawTest, TitleAViewWithoutItsFontShowsNoText) {
    M11GameView view{};
    view.kind = M11_GAME_KIND_TK1;
    struct Case {
        const char *name;
        M11GameView *state;
        int32_t started;
        int32_t kind;
        bool drawn;
    };
    const Case cases[] = {
        {"no view set: the built-in font", nullptr, 0, 0, true},
        {"a started title A view without its font: nothing", &view, 1, M11_GAME_KIND_TK1, false},
        {"title A, variant kind 1", &view, 1, M11_GAME_KIND_TK1_VARIANT, false},
        {"title A from a dungeon file, kind 2", &view, 1, M11_GAME_KIND_TK1_DUNGEON_FILE, false},
        {"an idle view runs no title A game", &view, 0, M11_GAME_KIND_TK1, true},
        {"title B", &view, 1, M11_GAME_KIND_RQZ, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view and rewrite its fields each time; the first case does not reach
        // them because its state pointer is null.
        view.started = c.started;
        view.kind = c.kind;
        g_drawState = c.state;
        Canvas canvas(40, 12);
        m11_draw_text(canvas.data(), 40, 12, 0, 0, "A", nullptr);
        EXPECT_EQ(count(canvas, 15) > 0, c.drawn);
    }
}

TEST_F(IndexedDrawTest, TitleFontDrawsTheTextWithItsShadow) {
    M11Font font;
    M11_Font_Init(&font);
    // Every bit is set, so each glyph is solid and the test does not depend on a letter's shape.
    std::vector<uint8_t> bitmap(M11_FONT_BITMAP_SIZE, 0xFF);
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 557, bitmap.data(), bitmap.size()), 1);
    g_activeOriginalFont = &font;
    // The title font has no title A rule: it draws for a started title A view.
    M11GameView view{};
    view.started = 1;
    g_drawState = &view;
    const M11TextStyle style = {1, 1, 11, 1, 1, 12};
    Canvas canvas(20, 10);
    m11_draw_text(canvas.data(), 20, 10, 2, 2, "A", &style);
    Canvas expected(20, 10);
    // The shadow goes first, one pixel right and down, and the text is drawn over it. In the
    // opposite order the shadow would cover most of the letter.
    M11_Font_DrawString(&font, expected.data(), 20, 10, 3, 3, "A", 12, -1, 1);
    M11_Font_DrawString(&font, expected.data(), 20, 10, 2, 2, "A", 11, -1, 1);
    EXPECT_EQ(canvas.pixels, expected.pixels);
    // Guards against two blank canvases comparing equal.
    EXPECT_GT(count(canvas, 11), 0u);
    EXPECT_GT(count(canvas, 12), 0u);
}

TEST_F(IndexedDrawTest, HighContrastRemapsTheColours) {
    M11_HighContrast_SetActive(1);
    // The shadow lies one pixel to the right and none down, so it stays in the dash's own row.
    const M11TextStyle style = {1, 1, 20, 1, 0, 1};
    Canvas canvas(20, 10);
    m11_draw_text(canvas.data(), 20, 10, 0, 0, "-", &style);
    // Colour 20 is drawn as 15; shadow colour 1 maps to 0 through the table.
    EXPECT_EQ(count(canvas, 20), 0u);
    // The dash is a single row of five pixels, x 0-4 in row 3.
    EXPECT_EQ(count(canvas, 15), 5u);
    EXPECT_EQ(canvas.at(0, 3), 15);
    // The one shadow pixel the dash does not cover. Without the remap it would hold 1.
    EXPECT_EQ(canvas.at(5, 3), 0);
}

TEST_F(IndexedDrawTest, CentredTextUsesTheBuiltInWidth) {
    // "AB" is 12 pixels wide: in a 20-pixel span it starts 4 pixels in; a
    // text wider than its span starts at the span.
    struct Case {
        int32_t span;
        int32_t want_x;
    };
    // The offset is half of what is left over, never below 0: (20 - 12) / 2 = 4, and (13 - 12) / 2
    // is cut to 0. Spans of 11 and -40 are smaller than the text and start at the left edge.
    for (const Case c : {Case{20, 4}, Case{13, 0}, Case{11, 0}, Case{-40, 0}}) {
        Canvas canvas(40, 10), expected(40, 10);
        m11_draw_text_centered_in_rect(canvas.data(), 40, 10, 2, 1, c.span, "AB", nullptr);
        m11_draw_text(expected.data(), 40, 10, 2 + c.want_x, 1, "AB", nullptr);
        EXPECT_EQ(canvas.pixels, expected.pixels) << "span " << c.span;
    }
    // The two bytes count as 2 * 6 = 12 pixels, although the drawn letter takes one 6-pixel cell,
    // so accented text is centred as if it were wider.
    EXPECT_EQ(m11_text_width_for_centering("\xC3\x89", nullptr), 12);  // bytes, not characters
}

}  // namespace
