// The classic launcher's text and composite primitives: the launcher's
// proportional 5x7 bitmap font, its text styles, text drawing and
// measuring, centred text, the sparse style's box and menu row, and the
// banded background of the modern style. Everything draws into an 8-bit
// picture of palette indexes (W x H bytes, row pitch W); every write is
// clipped to the picture and every colour passes through the high-contrast
// rule (classic_primitives_m12.h) unless a function says otherwise.
#pragma once
#include <cstdint>

#include "launcher/render/classic_primitives_m12.h"

struct M12StartupMenu;

// The font scale F of the current draw (1-3; 1 until the first draw).
extern int32_t g_m12_active_font_scale;

// One glyph: the character and its seven dot rows, top first; bit 4 of a
// row is the leftmost of five columns. (The game view's own font already
// holds the name g_font in the same program.)
struct M12FontGlyph {
    uint8_t ch;
    uint8_t rows[7];
};
inline constexpr int32_t M12_FONT_GLYPH_COUNT = 43;
extern const M12FontGlyph g_m12_font[M12_FONT_GLYPH_COUNT];

struct M12TextStyle {
    int32_t scale;    // dot size before the font-scale rule
    int32_t spacing;  // pixels after every character
    uint8_t color;
    int32_t shadow_x;
    int32_t shadow_y;
    uint8_t shadow_color;
};
extern const M12TextStyle g_textSmall;
extern const M12TextStyle g_textSmallMuted;
extern const M12TextStyle g_textSmallAccent;
extern const M12TextStyle g_textSmallShadow;
extern const M12TextStyle g_textMediumShadow;
extern const M12TextStyle g_textTitleShadow;

// Colours of a presentation look: row min(max(mode, 0), 2).
struct M12GraphicsTheme {
    uint8_t top_band;
    uint8_t stripe;
    uint8_t accent;
    uint8_t border;
    int32_t overlay;  // 0 none, 1 dots, 2 grid
};
extern const M12GraphicsTheme g_graphicsThemes[3];
// The theme row of the launcher's presentation mode (row 0 without one).
const M12GraphicsTheme &m12_theme_for(const M12StartupMenu *menu);

// The glyph of an ASCII code (lower case as upper case; the space for any
// character the font lacks).
const M12FontGlyph *m12_find_glyph(uint32_t codepoint);
// One more than the rightmost lit column; 0 for a blank or null glyph.
int32_t m12_glyph_visible_width(const M12FontGlyph *glyph);
// A style's scale grown with the font scale: titles (scale 4) stay 4.
int32_t m12_style_scale(int32_t scale);
// The scale of texts drawn "at F": F limited to 1-4.
int32_t m12_font_scale(void);

// Left-aligned text with its top-left corner at (x, y). A character above
// ASCII without a built-in glyph draws as a hollow box with a dash.
void m12_draw_text_raw(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, const char *text,
                       int32_t scale, int32_t spacing, uint8_t color);
// Width in pixels (no spacing after the last character); 0 for a null or
// empty text or a scale below 1.
int32_t m12_measure_text(const char *text, int32_t scale, int32_t spacing);
// Centred on the whole picture width, the shadow first; a null style is
// g_textSmall.
void m12_draw_centered_text(uint8_t *picture, int32_t width, int32_t height, int32_t y, const char *text,
                            const M12TextStyle *style);
// A text at (x, y) in a style: scale grown by the font-scale rule, the
// shadow first when the style has one.
void m12_draw_styled_text(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, const char *text,
                          const M12TextStyle &style);
// A text "at F" (scale m12_font_scale(), spacing 1). Null draws nothing.
void m12_draw_text_at_f(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, const char *text,
                        uint8_t color);

// Filled rectangles: through the high-contrast rule, and as given.
void m12_fill_rect(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                   uint8_t color);
void m12_fill_rect_raw(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                       uint8_t color);
// A pixel through the rule, and as given.
void m12_put_pixel(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, uint8_t color);
void m12_put_pixel_raw(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, uint8_t color);
// A one-pixel outline through the rule; the inside is left as it is.
void m12_draw_outline(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                      uint8_t color);
// Colour 8 of separators and backdrops: 0 in high contrast, written as is.
uint8_t m12_grey_or_black(void);

// A frame centred on the picture (border 8, fill 0) with up to three
// centred lines (null or empty lines are skipped).
void m12_draw_sparse_center_box(uint8_t *picture, int32_t width, int32_t height, int32_t box_width,
                                int32_t box_height, const char *line1, const char *line2, const char *line3,
                                uint8_t line1_color);
// A row of the sparse text menu; the selected row gets an arrow.
void m12_draw_sparse_menu_row(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y,
                              const char *label, int selected);
// The background of the modern-style views (the launcher may be null).
void m12_draw_modern_background(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
