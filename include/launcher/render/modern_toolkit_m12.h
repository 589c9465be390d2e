// The modern launcher's drawing toolkit: rounded boxes, gradients, panels,
// the animated backdrop, the launcher's composite elements (back button,
// setting row, option tile, choice card) and the built-in bitmap text, all
// written straight into a caller-owned RGBA picture.
//
// Every pixel written gets alpha 255; every pixel outside the picture is
// skipped, never wrapped. Colours are red, green, blue. A blend "with
// weight a toward C" is (a x C + (255 - a) x old) / 255 per channel.
// Nothing here allocates. Main thread only (the text reads the interface
// scale and the TrueType font of the host's interface language).
#pragma once
#include <cstdint>

struct M12StartupMenu;

// An RGBA picture: 4 bytes a pixel, rows of exactly 4 x width bytes.
struct M12Canvas {
    uint8_t *pixels;
    int32_t width;
    int32_t height;
};

struct M12Color {
    uint8_t r, g, b;
};

// The launcher's palette.
inline constexpr M12Color M12_GOLD{232, 184, 88};
inline constexpr M12Color M12_PALE_GOLD{255, 222, 148};
inline constexpr M12Color M12_CREAM{248, 238, 218};
inline constexpr M12Color M12_IVORY{240, 236, 225};
inline constexpr M12Color M12_LAVENDER{176, 170, 192};
inline constexpr M12Color M12_DIM_VIOLET{120, 112, 148};
inline constexpr M12Color M12_MUTED_VIOLET{120, 111, 148};
inline constexpr M12Color M12_BORDER_VIOLET{92, 83, 148};
inline constexpr M12Color M12_PANEL_NAVY{14, 16, 36};
inline constexpr M12Color M12_SKY{120, 196, 236};
inline constexpr M12Color M12_SLATE{96, 92, 104};
inline constexpr M12Color M12_TEXT_SHADOW{6, 6, 14};

// One text call's style. Scale is the size of a glyph dot in pixels,
// spacing is added to every advance in dots, shadow is the shadow offset in
// pixels (0 none).
struct M12TextStyleRGBA {
    int32_t scale;
    int32_t spacing;
    int32_t shadow;
    M12Color color;
    M12Color shadow_color;
};

// The style the launcher uses everywhere: the interface font scale plus
// `extra` (1 at 100 %, 2 at 150 %, 3 at 200 %), spacing 1, the common
// shadow colour.
M12TextStyleRGBA m12_ui_style(int32_t extra, int32_t shadow, M12Color color);

// ------------------------------------------------------------ glyphs

// A built-in ASCII glyph: the character and its 7 rows of 5 dots (bit 4
// the leftmost column).
struct M12AsciiGlyph {
    char ch;
    uint8_t rows[7];
};
inline constexpr int32_t M12_ASCII_GLYPH_COUNT = 54;
extern const M12AsciiGlyph g_glyphs[M12_ASCII_GLYPH_COUNT];

// The lower-case letters of the launcher's 5x7 faces, drawn on the same
// grid (x-height rows 2-6, descenders raised into it). The interface
// writes its words in capitals (small letters draw as capitals), but
// folder and file names are case-sensitive and must show as written: text
// drawn while an `M12KeepLetterCase` lives keeps its small letters. The 7
// rows of `cp`, or null for anything but 'a'-'z'.
const uint8_t *m12_lower_case_glyph_rows(uint32_t cp);
extern int32_t g_m12_keep_letter_case;
struct M12KeepLetterCase {
    explicit M12KeepLetterCase(bool on = true) : saved(g_m12_keep_letter_case) {
        g_m12_keep_letter_case = on ? 1 : saved;
    }
    ~M12KeepLetterCase() { g_m12_keep_letter_case = saved; }
    M12KeepLetterCase(const M12KeepLetterCase &) = delete;
    M12KeepLetterCase &operator=(const M12KeepLetterCase &) = delete;
    int32_t saved;
};

// A built-in glyph of a character above ASCII: its width in dots, its row
// count and its rows (bit 15 the leftmost column).
struct M12UnicodeGlyph {
    uint32_t codepoint;
    uint8_t width;
    uint8_t rows;
    uint16_t bits[17];
};
extern const M12UnicodeGlyph g_m12UnicodeGlyphs[];
extern const int32_t g_m12UnicodeGlyphCount;

// The glyph of a code point: the built-in one, else one made once from the
// system's fonts (the TrueType text's font lookup); null when neither has it.
const M12UnicodeGlyph *M12_FindUnicodeGlyph(uint32_t codepoint);
// The code points above ASCII of a UTF-8 text that have no glyph, built-in
// or from the system's fonts (a broken sequence counts as one such code
// point per byte); 0 for null.
int32_t M12_UnicodeTextMissingGlyphCount(const char *text);
// The next code point of a UTF-8 text; moves the cursor past it. 0 without
// moving at the end (or for a null cursor); 63 ("?") and one byte for a
// broken sequence.
uint32_t utf8_next_codepoint(const char **cursor);

// Width in pixels of a text in a style (never below 0).
int32_t m12_text_width(const char *text, const M12TextStyleRGBA &style);

// ------------------------------------------------------------ primitives

void fill_rect(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color color);
// Radius limited to half the width, then to half the height.
void fill_rounded_rect(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                       M12Color color);
// One-pixel outline.
void stroke_rounded_rect(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                         M12Color color);
void fill_vgradient(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color top,
                    M12Color bottom);
// Drop shadow, rounded fill, top highlight, outline.
void draw_panel(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color fill,
                M12Color border, int32_t radius);

// A rectangle of the picture, width and height above 0 to hold a pixel.
struct M12Rect {
    int32_t x, y, w, h;
};
// draw_panel, its fill leaving the holes unwritten: for a caller that
// writes every pixel of each hole with an opaque colour straight after, the
// same picture without writing those pixels twice. Nothing the panel draws
// after its fill (highlight, outline) may fall in a hole.
void draw_panel_around(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color fill,
                       M12Color border, int32_t radius, const M12Rect *holes, int32_t hole_count);
// The rows of a panel's fill that span its whole width (all but the rounded
// corners' rows): every pixel there is written whatever was below it. Width
// or height 0 when there are none.
M12Rect m12_panel_full_rows(int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius);
// The parts of columns [x0, x1] of row y outside the holes, left to right,
// as first and last column; returns how many (at most hole_count + 1).
int32_t m12_row_outside_holes(int32_t y, int32_t x0, int32_t x1, const M12Rect *holes, int32_t hole_count,
                              int32_t (*parts)[2]);
// Blends one pixel with weight 0-255 toward a colour.
void m12_blend_pixel(const M12Canvas &c, int32_t x, int32_t y, M12Color color, int32_t weight);
// The one-pixel outline of the rectangle (x, y, w, h), each pixel blended.
void m12_blend_ring(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color color,
                    int32_t weight);

// The backdrop over the whole picture for an animation frame: a graded,
// grainy dungeon hall with a doorway, floor rays and two flickering
// torches, darkened. It is m12_backdrop_base, then each torch's glow, then
// m12_backdrop_darken; the stages are apart so that a cache can keep the
// parts that change slowly.
void draw_background(const M12Canvas &c, uint32_t frame);
// Everything but the torches' glows and the darkening.
void m12_backdrop_base(const M12Canvas &c, uint32_t frame);
// The column of torch 0 (left) or 1 (right) on a picture of the width.
int32_t m12_backdrop_torch_column(int32_t width, int32_t torch);
// A torch's glow around column g, rows cy - 116 to cy - 37, at most 39
// columns to each side (78 wide from g - 39).
void m12_backdrop_torch_glow(const M12Canvas &c, int32_t g, int32_t cy, int32_t torch, uint32_t frame);
// Every channel x 137 / 255.
void m12_backdrop_darken(const M12Canvas &c);
// Every colour byte / 3 (rounded down), alpha kept: the dimmed picture
// behind a message or the options' last step.
void m12_divide_by_three(const M12Canvas &c);

// Composite elements.
// The top of the extras menu's row (0-7) in the 1920 x 1080 picture; each
// row is 26 pixels tall, where it is drawn and hit.
int32_t m12_extras_row_top(int32_t row);
// The left edge of the back button (its right edge is at 134, its rows
// 120-163): wider for a longer translation of "< BACK".
int32_t m12_back_button_left(const M12StartupMenu *menu);
void draw_back_button(const M12Canvas &c, const M12StartupMenu *menu);
// Label and value are drawn as given (already translated); a value that
// names a folder, a file or an address keeps its small letters when
// `value_as_written` is set.
void draw_setting_row(const M12Canvas &c, int32_t x, int32_t y, int32_t w, const char *label,
                      const char *value, int selected, int value_as_written = 0);
// Label and value are translated here.
void draw_info_tile(const M12Canvas &c, const M12StartupMenu *menu, int32_t x, int32_t y, int32_t w,
                    const char *label, const char *value, int focused, int disabled);
void draw_mode_choice_card(const M12Canvas &c, const M12StartupMenu *menu, int32_t x, int32_t y, int32_t w,
                           int32_t h, const char *heading, const char *line1, const char *line2,
                           int selected, M12Color accent);

// ------------------------------------------------------------ text

void draw_text(const M12Canvas &c, int32_t x, int32_t y, const char *text, const M12TextStyleRGBA &style);
void draw_text_centered(const M12Canvas &c, int32_t cx, int32_t y, const char *text,
                        const M12TextStyleRGBA &style);
// Shortened to "head...tail" (whole code points) until it fits the width,
// "..." when nothing does.
// The text from x, within max_width: at a smaller size when it is too wide,
// cut with "..." when even the smallest is.
void draw_text_fit(const M12Canvas &c, int32_t x, int32_t y, const char *text, const M12TextStyleRGBA &style,
                   int32_t max_width);
void draw_text_centered_fit(const M12Canvas &c, int32_t cx, int32_t y, const char *text,
                            const M12TextStyleRGBA &style, int32_t max_width);
// TrueType text centred on cx, the point size scaled by the interface scale
// and lowered by 2 while it does not fit (down to 10). The renderer's
// answer when drawn, 0 when nothing was drawn.
int draw_ttf_centered_fit(const M12Canvas &c, int32_t cx, int32_t y, const char *text, int32_t max_width,
                          int32_t point_size, M12Color color);
