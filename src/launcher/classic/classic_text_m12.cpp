/*
 * Paints rectangles, outlines, text and the menu backdrop into a picture of one byte per pixel,
 * where the byte is a colour number. A colour goes through m12_contrast_color once, and from there
 * the raw pixel and rectangle helpers carry it on unchanged. Text is decoded from UTF-8, looked up
 * as a small dot glyph, and each lit dot becomes a square of scale by scale pixels. Drawing and
 * measuring share advance_of, which is what keeps centred text centred. The global font scale
 * enlarges styled text through m12_style_scale and other text through m12_font_scale.
 */
#include "launcher/classic/classic_text_m12.h"

#include <cstddef>

#include "launcher/render/modern_toolkit_m12.h"
#include "launcher/model/startup_menu_m12.h"

// At 1 the styles keep their own scale. Larger values enlarge them in m12_style_scale, and
// m12_font_scale limits the value to 1 through 4 for text drawn without a style.
int32_t g_m12_active_font_scale = 1;

// Each glyph is seven rows of five dots, and bit 0x10 of a row is the leftmost dot. The space has
// to stay first, because m12_find_glyph returns entry 0 for a character the table lacks. Letters
// are stored as capitals only.
const M12FontGlyph g_m12_font[M12_FONT_GLYPH_COUNT] = {
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'%', {0x19, 0x1A, 0x02, 0x04, 0x08, 0x0B, 0x13}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'>', {0x01, 0x02, 0x04, 0x08, 0x04, 0x02, 0x01}}, {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}}, {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x10, 0x1E, 0x01, 0x01, 0x1E}}, {'6', {0x0E, 0x10, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}}, {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x0E}}, {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0E}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'I', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x1F}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x12, 0x12, 0x0C}}, {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x11, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'W', {0x11, 0x11, 0x11, 0x11, 0x15, 0x1B, 0x11}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

// Also the style m12_draw_centered_text uses when its caller passes none.
const M12TextStyle g_textSmall = {1, 1, 15, 0, 0, 0};
const M12TextStyle g_textSmallMuted = {1, 1, 7, 0, 0, 0};
const M12TextStyle g_textSmallAccent = {1, 1, 11, 0, 0, 0};
const M12TextStyle g_textSmallShadow = {1, 1, 15, 1, 1, 0};
const M12TextStyle g_textMediumShadow = {2, 1, 15, 1, 1, 0};
const M12TextStyle g_textTitleShadow = {4, 1, 14, 2, 2, 4};

// Indexed by presentation_mode. The upper limit in m12_theme_for must change together with the
// number of rows here.
const M12GraphicsTheme g_graphicsThemes[3] = {
    {1, 8, 6, 14, 0},
    {9, 1, 11, 15, 1},
    {13, 9, 14, 11, 2},
};

// A null menu gets theme 0, and a mode out of range takes the nearest end: -1 gives row 0 and 7
// gives row 2.
const M12GraphicsTheme &m12_theme_for(const M12StartupMenu *menu) {
    int32_t row = menu ? menu->presentation_mode : 0;
    if (row < 0) row = 0;
    if (row > 2) row = 2;
    return g_graphicsThemes[row];
}

// Does not return null, so the drawing code uses the result unchecked. The pointer refers to
// static storage and must not be freed.
const M12FontGlyph *m12_find_glyph(uint32_t codepoint) {
    // Built on the first call and kept for the run, since a function-local static is initialised
    // once.
    static const M12FontGlyph *const s_lower = [] {
        static M12FontGlyph table[26];
        for (uint32_t i = 0; i < 26; ++i) {
            table[i].ch = (uint8_t)('a' + i);
            const uint8_t *rows = m12_lower_case_glyph_rows('a' + i);
            for (int32_t r = 0; r < 7; ++r) table[i].rows[r] = rows[r];
        }
        return table;
    }();
    if (codepoint >= 'a' && codepoint <= 'z' && g_m12_keep_letter_case)
        return &s_lower[codepoint - 'a'];
    // Without the keep-case flag a small letter borrows its capital: 'g' is 103, less 32 gives 71,
    // which is 'G'.
    if (codepoint >= 'a' && codepoint <= 'z') codepoint -= 'a' - 'A';
    for (const M12FontGlyph &g : g_m12_font) {
        if (g.ch == codepoint) return &g;
    }
    // A character such as '!' has no entry, so it is drawn as a blank and takes the width of a
    // space.
    return &g_m12_font[0];
}

// Merges the rows and returns the position of the rightmost lit column, counted from the left edge
// of the cell. Empty columns on the left therefore count: merged bits of 0x0C are lit in columns 1
// and 2 and give a width of 3.
int32_t m12_glyph_visible_width(const M12FontGlyph *glyph) {
    if (!glyph) return 0;
    uint8_t lit = 0;
    for (uint8_t row : glyph->rows) lit |= row;
    for (int32_t column = 4; column >= 0; --column) {
        if (lit & (0x10 >> column)) return column + 1;
    }
    return 0;
}

// The font scale adds its steps above 1 to the style's scale, up to a ceiling of 4. With a font
// scale of 3, style scale 1 becomes 3 and style scale 2 becomes 4. A style already at 4 or more is
// left alone.
int32_t m12_style_scale(int32_t scale) {
    if (scale < 1) return 1;
    const int32_t f = g_m12_active_font_scale;
    if (f > 1 && scale < 4) return scale + f - 1 < 4 ? scale + f - 1 : 4;
    return scale;
}

int32_t m12_font_scale(void) {
    const int32_t f = g_m12_active_font_scale;
    return f < 1 ? 1 : (f > 4 ? 4 : f);
}

// The bounds test here is the clipping for the shapes and text of this file, so callers may pass
// coordinates that lie partly or wholly outside the picture.
void m12_put_pixel_raw(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, uint8_t color) {
    if (!picture || x < 0 || y < 0 || x >= width || y >= height) return;
    // Widened before multiplying, so the offset is not computed in 32-bit signed arithmetic.
    picture[(size_t)y * (size_t)width + (size_t)x] = color;
}

// For colours not yet mapped. Code that already holds a mapped colour calls the raw form,
// otherwise the mapping would be applied twice.
void m12_put_pixel(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, uint8_t color) {
    m12_put_pixel_raw(picture, width, height, x, y, m12_contrast_color(color));
}

void m12_fill_rect_raw(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                       uint8_t color) {
    if (!picture || w <= 0 || h <= 0) return;
    for (int32_t j = 0; j < h; ++j) {
        // Clipping happens per pixel, so a rectangle that sticks out is cut off at the edge, but
        // its hidden part still costs loop time.
        for (int32_t i = 0; i < w; ++i) m12_put_pixel_raw(picture, width, height, x + i, y + j, color);
    }
}

void m12_fill_rect(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                   uint8_t color) {
    m12_fill_rect_raw(picture, width, height, x, y, w, h, m12_contrast_color(color));
}

// The four sides lie inside the given rectangle, and the corner pixels are painted twice in the
// same colour.
void m12_draw_outline(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                      uint8_t color) {
    if (w <= 0 || h <= 0) return;
    m12_fill_rect(picture, width, height, x, y, w, 1, color);
    m12_fill_rect(picture, width, height, x, y + h - 1, w, 1, color);
    m12_fill_rect(picture, width, height, x, y, 1, h, color);
    m12_fill_rect(picture, width, height, x + w - 1, y, 1, h, color);
}

uint8_t m12_grey_or_black(void) { return g_m12_active_high_contrast ? 0 : 8; }

namespace {

// Advance in dots of one code point.
int32_t advance_of(uint32_t cp) {
    // The result is in unscaled dots. ASCII text is proportional: the visible width plus one empty
    // dot, while a blank glyph takes 3 dots.
    if (cp < 128) {
        const int32_t visible = m12_glyph_visible_width(m12_find_glyph(cp));
        return visible == 0 ? 3 : visible + 1;
    }
    const M12UnicodeGlyph *g = M12_FindUnicodeGlyph(cp);
    // The 9 is the 8-dot box that m12_draw_text_raw paints for a missing glyph plus one dot of
    // gap, so the two must change together.
    return g ? g->width + 1 : 9;
}

void dot(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t scale, uint8_t color) {
    m12_fill_rect_raw(picture, width, height, x, y, scale, scale, color);
}

}  // namespace

// Despite the raw in its name, this function maps the colour itself, so callers pass an unmapped
// one. x and y are the top left corner of the first glyph cell.
void m12_draw_text_raw(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, const char *text,
                       int32_t scale, int32_t spacing, uint8_t color) {
    if (!text) return;
    const uint8_t c = m12_contrast_color(color);
    int32_t pen = x;
    const char *cursor = text;
    for (uint32_t cp = utf8_next_codepoint(&cursor); cp != 0; cp = utf8_next_codepoint(&cursor)) {
        if (cp < 128) {
            const M12FontGlyph *g = m12_find_glyph(cp);
            for (int32_t r = 0; r < 7; ++r) {
                for (int32_t k = 0; k < 5; ++k) {
                    if (g->rows[r] & (0x10 >> k)) dot(picture, width, height, pen + k * scale, y + r * scale, scale, c);
                }
            }
        } else if (const M12UnicodeGlyph *g = M12_FindUnicodeGlyph(cp)) {
            for (int32_t r = 0; r < g->rows; ++r) {
                for (int32_t k = 0; k < g->width; ++k) {
                    // These rows are 16 bits wide with the leftmost dot in bit 0x8000, unlike the
                    // five-bit rows of the ASCII table.
                    if (g->bits[r] & (0x8000u >> k)) dot(picture, width, height, pen + k * scale, y + r * scale, scale, c);
                }
            }
        } else {
            // No glyph: a hollow box with a dash, so the player sees that a
            // character is missing rather than a gap.
            for (int32_t r = 0; r < 10; ++r) {
                for (int32_t k = 0; k < 8; ++k) {
                    const bool edge = r == 0 || r == 9 || k == 0 || k == 7;
                    const bool dash = r == 4 && k >= 2 && k <= 5;
                    if (edge || dash) dot(picture, width, height, pen + k * scale, y + r * scale, scale, c);
                }
            }
        }
        // Spacing is in pixels and is not scaled. A glyph 5 dots wide at scale 2 with spacing 1
        // moves the pen by 2 * 6 + 1 = 13.
        pen += scale * advance_of(cp) + spacing;
    }
}

// Adds up the same pen steps as m12_draw_text_raw, then takes off the spacing after the last
// character. Two glyphs of 5 dots at scale 1 and spacing 1 give 7 + 7 - 1 = 13, which still
// includes the empty dot that ends the last glyph.
int32_t m12_measure_text(const char *text, int32_t scale, int32_t spacing) {
    if (!text || !*text || scale < 1) return 0;
    int32_t sum = 0;
    const char *cursor = text;
    for (uint32_t cp = utf8_next_codepoint(&cursor); cp != 0; cp = utf8_next_codepoint(&cursor)) {
        sum += scale * advance_of(cp) + spacing;
    }
    return sum > 0 ? sum - spacing : sum;
}

void m12_draw_styled_text(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, const char *text,
                          const M12TextStyle &style) {
    if (!text) return;
    const int32_t e = m12_style_scale(style.scale);
    // The shadow goes first so that the text covers it where they overlap. Its offset is in pixels
    // and does not grow with the scale.
    if (style.shadow_x != 0 || style.shadow_y != 0) {
        m12_draw_text_raw(picture, width, height, x + style.shadow_x, y + style.shadow_y, text, e, style.spacing,
                          style.shadow_color);
    }
    m12_draw_text_raw(picture, width, height, x, y, text, e, style.spacing, style.color);
}

void m12_draw_centered_text(uint8_t *picture, int32_t width, int32_t height, int32_t y, const char *text,
                            const M12TextStyle *style) {
    if (!text) return;
    const M12TextStyle &s = style ? *style : g_textSmall;
    // Measured at the same effective scale that m12_draw_styled_text works out again. A text 100
    // wide in a picture of 320 starts at 110, and one wider than the picture starts at a negative
    // x and is clipped on both sides.
    const int32_t w = m12_measure_text(text, m12_style_scale(s.scale), s.spacing);
    m12_draw_styled_text(picture, width, height, (width - w) / 2, y, text, s);
}

void m12_draw_text_at_f(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, const char *text,
                        uint8_t color) {
    if (!text) return;
    m12_draw_text_raw(picture, width, height, x, y, text, m12_font_scale(), 1, color);
}

void m12_draw_sparse_center_box(uint8_t *picture, int32_t width, int32_t height, int32_t box_width,
                                int32_t box_height, const char *line1, const char *line2, const char *line3,
                                uint8_t line1_color) {
    // The box is centred in the picture, so lines centred on the picture are centred in the box
    // too. They sit at fixed offsets 12 pixels apart, and an empty line leaves its place blank
    // instead of moving the others up.
    const int32_t bx = (width - box_width) / 2, by = (height - box_height) / 2;
    m12_draw_frame(picture, width, height, bx, by, box_width, box_height, 8, 0);
    const M12TextStyle first = {1, 1, line1_color, 0, 0, 0};
    if (line1 && *line1) m12_draw_centered_text(picture, width, height, by + 16, line1, &first);
    if (line2 && *line2) m12_draw_centered_text(picture, width, height, by + 28, line2, &g_textSmallShadow);
    if (line3 && *line3) m12_draw_centered_text(picture, width, height, by + 40, line3, &g_textSmallMuted);
}

void m12_draw_sparse_menu_row(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y,
                              const char *label, int selected) {
    if (selected) {
        const int32_t s = m12_font_scale();
        // The marker is drawn twice, first in colour 0 one pixel right and down as its shadow. It
        // starts 10 pixels left of x, so the caller has to leave room there.
        m12_draw_text_raw(picture, width, height, x - 9, y + 1, ">", s, 1, 0);
        m12_draw_text_raw(picture, width, height, x - 10, y, ">", s, 1, 15);
    }
    if (label) m12_draw_styled_text(picture, width, height, x, y, label, selected ? g_textSmallShadow : g_textSmallMuted);
}

void m12_draw_modern_background(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height) {
    if (!picture || width < 1 || height < 1) return;
    const M12GraphicsTheme &t = m12_theme_for(menu);
    // The layers depend on this order: clear, top band, lines, then the inner area cleared again
    // so that band and lines remain as a rim 8 pixels wide.
    m12_fill_rect(picture, width, height, 0, 0, width, height, 0);
    if (height >= 3) m12_fill_rect(picture, width, height, 0, 0, width, height / 3, t.top_band);
    for (int32_t y = 0; y < height; y += 12) {
        // Lines alternate by their index: y = 0 takes the accent, 12 the stripe, 24 the accent
        // again.
        m12_fill_rect(picture, width, height, 0, y, width, 1, (y / 12) % 2 == 0 ? t.accent : t.stripe);
    }
    m12_fill_rect(picture, width, height, 8, 8, width - 16, height - 16, 0);
    m12_draw_frame(picture, width, height, 8, 8, width - 16, height - 16, t.border, 0);
    // The bar is inset 18 pixels on both sides, so 37 is the smallest width that leaves at least
    // one pixel of it.
    if (width >= 37) m12_fill_rect(picture, width, height, 18, 18, width - 36, 2, t.accent);
}
