// The drawing primitives every game-view screen uses on an 8-bit indexed
// picture (a byte per pixel holding a palette index, `width` bytes a row,
// rows one after the other): a filled rectangle, a one-pixel outline and a
// line of text.
//
// They never fail: every pixel write is clipped on its own, so negative
// coordinates and partly visible shapes are fine, and a missing picture or
// text draws nothing. Colours are written as they are (no palette lookup,
// no transparency).
//
// Text is drawn in the title's own font while the frame has one active,
// else in the built-in 5x7 font (capitals, digits, a few signs and accented
// Latin letters); a started title A view without its font shows no text at
// all, as the title's own screens never use another font. Both follow the
// high-contrast option.
//
// The frame-wide text state below is set by the frame compositor for the
// frame it draws and cleared at its end; it makes text drawing
// non-reentrant. Main thread only; nothing is allocated.
#pragma once
#include <cstdint>

#include "shared/video/builtin_font_m11.h"
#include "shared/formats/font_m11.h"

struct M11GameView;

struct M11TextStyle {
    int32_t scale;    // every glyph pixel becomes a scale x scale block
    int32_t spacing;  // extra pixels after every character cell (not scaled)
    uint8_t colour;
    int32_t shadowDx;  // in glyph pixels for the built-in font, screen pixels for the title font
    int32_t shadowDy;
    uint8_t shadowColour;
};

// The styles that recur: plain (also the style of a null style pointer; a
// 6-pixel cell), shadowed, and large.
extern const M11TextStyle kM11TextStylePlain;
extern const M11TextStyle kM11TextStyleShadowed;
extern const M11TextStyle kM11TextStyleLarge;

// Frame-wide text state: the view being drawn, its title font when the
// view marks it loaded, and its text scale override (0 or less: each style
// keeps its own scale).
extern M11GameView *g_drawState;
extern const M11Font *g_activeOriginalFont;
extern int32_t g_m11_font_scale_override;

// The drawer's own copy of the built-in glyphs it falls back on for an
// ASCII character the glyph lookup did not find: the same 42 glyphs.
extern const uint8_t (&g_font)[M11_ASCII_FONT_GLYPHS][1 + M11_GLYPH_ROWS];

// Sets the w x h rectangle at (x, y); nothing for w or h of 0 or less.
void m11_fill_rect(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                   int32_t w, int32_t h, uint8_t colour);
// The one-pixel outline of the same rectangle: rows y and y + h - 1 over
// the w columns, columns x and x + w - 1 over the h rows.
void m11_draw_rect(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                   int32_t w, int32_t h, uint8_t colour);
// A zero-terminated text with its top-left corner at (x, y); no line
// breaking. The built-in font advances 5 x scale + spacing a character.
void m11_draw_text(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                   const char *text, const M11TextStyle *style);
// The text at x + (span - text width) / 2 (halves truncated; a text wider
// than the span starts at x). Width: the title font's measure x scale, or
// (5 x scale + spacing) x the byte length with the built-in font.
void m11_draw_text_centered_in_rect(uint8_t *framebuffer, int32_t width, int32_t height,
                                    int32_t x, int32_t y, int32_t span, const char *text,
                                    const M11TextStyle *style);
// The width m11_draw_text_centered_in_rect centres with.
int64_t m11_text_width_for_centering(const char *text, const M11TextStyle *style);
