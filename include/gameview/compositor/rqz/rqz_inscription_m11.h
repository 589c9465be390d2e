// Title B's wall inscriptions in its own font: up to four lines of 8 x 8
// glyphs cut from one font picture, each line centred on the view's
// column 112, and the fallback to the untranslated text when the
// translation has a character the font lacks. Main thread only (the
// translation reads the message catalogues).
#pragma once
#include <cstdint>

// The font picture: glyph g at x 8 x g of the top 8 rows.
struct M11RqzFontPicture {
    const uint8_t *pixels;
    int32_t width, height;  // height at least 8
};

enum : int32_t { M11_RQZ_INSCRIPTION_LINES = 4 };

// Draws the lines of `text` ("\n" between lines; only the first four) with
// line i's baseline at y_origin + offsets[i] and its first glyph at x_origin
// + 112 - 4 x its length; colour 10 of the font is transparent and every
// write is clipped to the frame. Glyphs: "A"-"Z" 0-25, space 26, "." 27,
// codes 28-35 themselves; "a"-"x" and "0"-"7" themselves in a font wide
// enough, else "a"-"h" and "0"-"7" the glyphs 28-35. Any other character,
// or a glyph past the font's width, fails the call before anything is
// drawn. 1 when at least one non-empty line was drawn.
int m11_draw_rqz_m648_lines(const M11RqzFontPicture *font, const char *text,
                            const int32_t offsets[M11_RQZ_INSCRIPTION_LINES], uint8_t *frame, int32_t width,
                            int32_t height, int32_t x_origin, int32_t y_origin);
// The inscription's text translated through the "rqz" catalogue, or the
// untranslated text when the translation is empty or cannot be drawn; 0
// with nothing drawn when neither can.
int m11_draw_rqz_inscription_text(const M11RqzFontPicture *font, const char *text,
                                  const int32_t offsets[M11_RQZ_INSCRIPTION_LINES], uint8_t *frame, int32_t width,
                                  int32_t height, int32_t x_origin, int32_t y_origin);
