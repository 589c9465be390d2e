/*
 * Draws rectangles, outlines and text into a framebuffer of one byte per pixel, stored row by row
 * with the width as its stride. Rectangles and block glyphs end in one clipping fill, so their
 * coordinates may lie outside the buffer. Text takes one of two paths: a loaded title font
 * receives the whole string, otherwise each character is built from square blocks, five columns
 * wide. The active font, draw state and scale override are globals read on each text call, so a
 * width measured for centring fits only while they stay unchanged until the draw.
 */
#include "gameview/compositor/indexed_draw_m11.h"

#include <climits>
#include <cstring>

#include "shared/video/color_presets_m11.h"
#include "gameview/game_view_m11.h"

// Also stands in when a caller passes a null style.
const M11TextStyle kM11TextStylePlain = {1, 1, 15, 0, 0, 0};
const M11TextStyle kM11TextStyleShadowed = {1, 1, 15, 1, 1, 0};
const M11TextStyle kM11TextStyleLarge = {2, 1, 11, 1, 1, 0};

M11GameView *g_drawState = nullptr;
const M11Font *g_activeOriginalFont = nullptr;
// Above zero it replaces the scale of every style; at zero or below the style's own scale holds.
int32_t g_m11_font_scale_override = 0;

// The fallback needs no second copy of the glyphs: it is the same table.
const uint8_t (&g_font)[M11_ASCII_FONT_GLYPHS][1 + M11_GLYPH_ROWS] = kM11AsciiFont;

namespace {

// Clipping in 64 bits gives exactly the pixels a per-pixel bounds test
// would keep, without any coordinate sum overflowing.
void fill(uint8_t *fb, int32_t width, int32_t height, int64_t x, int64_t y, int64_t w, int64_t h,
          uint8_t colour) {
    if (!fb || width <= 0 || height <= 0 || w <= 0 || h <= 0) return;
    const int64_t x0 = x < 0 ? 0 : x;
    const int64_t y0 = y < 0 ? 0 : y;
    // With x = -3, w = 10 and a width of 320, x0 is 0 and x1 is 7, so seven pixels remain.
    const int64_t x1 = x + w > width ? width : x + w;
    const int64_t y1 = y + h > height ? height : y + h;
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t row = y0; row < y1; ++row) {
        std::memset(fb + row * width + x0, colour, (size_t)(x1 - x0));
    }
}

int32_t effective_scale(const M11TextStyle &style) {
    return g_m11_font_scale_override > 0 ? g_m11_font_scale_override : style.scale;
}

// Saturates, so a far-off coordinate stays far off instead of wrapping round to the other side.
int32_t to_int32(int64_t v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return (int32_t)v;
}

bool title_font_active() { return g_activeOriginalFont && M11_Font_IsLoaded(g_activeOriginalFont); }

const uint8_t *fallback_rows(unsigned char c) {
    // Lower case is folded to capitals before the search, so 'a' finds the glyph stored for 'A'.
    if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
    for (const auto &glyph : g_font) {
        if (glyph[0] == c) return &glyph[1];
    }
    // A character the table lacks takes its first glyph, the blank space.
    return &g_font[0][1];
}

// Bit 0x10 is the leftmost column, so a row value of 0x11 calls the block for columns 0 and 4.
// Blocks come row by row, left to right.
template <typename Block>
void for_each_set_bit(const uint8_t *rows, Block block) {
    for (int32_t r = 0; r < M11_GLYPH_ROWS; ++r) {
        for (int32_t c = 0; c < 5; ++c) {
            if (rows[r] & (0x10 >> c)) block(r, c);
        }
    }
}

}  // namespace

void m11_fill_rect(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                   int32_t w, int32_t h, uint8_t colour) {
    fill(framebuffer, width, height, x, y, w, h, colour);
}

void m11_draw_rect(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                   int32_t w, int32_t h, uint8_t colour) {
    // Needed because each edge has a fixed thickness of 1: with w = 0 and h = 5 the two side edges
    // would still be drawn.
    if (w <= 0 || h <= 0) return;
    fill(framebuffer, width, height, x, y, w, 1, colour);
    fill(framebuffer, width, height, x, (int64_t)y + h - 1, w, 1, colour);
    fill(framebuffer, width, height, x, y, 1, h, colour);
    fill(framebuffer, width, height, (int64_t)x + w - 1, y, 1, h, colour);
}

void m11_draw_text(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                   const char *text, const M11TextStyle *style) {
    if (!text) return;
    M11TextStyle st = style ? *style : kM11TextStylePlain;
    // The remap changes the local copy, so the caller's style keeps its own colours.
    if (M11_HighContrast_IsActive()) {
        st.colour = (uint8_t)M11_HighContrast_RemapPresentedColor(st.colour);
        st.shadowColour = (uint8_t)M11_HighContrast_RemapPresentedColor(st.shadowColour);
    }

    if (title_font_active()) {
        const int32_t scale = effective_scale(st);
        // The shadow goes first so that the text lands on top. Its offset is in plain pixels here,
        // while the block path multiplies it by the scale.
        if (st.shadowDx != 0 || st.shadowDy != 0) {
            M11_Font_DrawString(g_activeOriginalFont, framebuffer, width, height,
                                to_int32((int64_t)x + st.shadowDx), to_int32((int64_t)y + st.shadowDy),
                                text, st.shadowColour, -1, scale);
        }
        M11_Font_DrawString(g_activeOriginalFont, framebuffer, width, height, x, y, text, st.colour, -1,
                            scale);
        return;
    }

    // Title A's screens show text only in the title's own font. An idle
    // view runs no title A game, so its kind does not count here.
    if (g_drawState && g_drawState->started && g_drawState->kind >= M11_GAME_KIND_TK1 &&
        g_drawState->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE) {
        return;
    }
    if (!*text) return;

    int64_t pen = x;
    const char *p = text;
    while (*p) {
        int32_t length = 1;
        int32_t extended = 0;
        uint8_t rows[M11_GLYPH_ROWS];
        const int found = m11_find_glyph_utf8(p, &length, rows, &extended);
        const unsigned char first = (unsigned char)*p;
        const int64_t s = effective_scale(st);
        const int64_t sdx = st.shadowDx * s;
        const int64_t sdy = st.shadowDy * s;

        if (found || first >= 0x80) {
            // Block by block: the shadow, then the glyph pixel.
            for_each_set_bit(rows, [&](int32_t r, int32_t c) {
                const int64_t bx = pen + c * s;
                const int64_t by = (int64_t)y + r * s;
                // With a zero offset the glyph block that follows covers this one completely.
                fill(framebuffer, width, height, bx + sdx, by + sdy, s, s, st.shadowColour);
                fill(framebuffer, width, height, bx, by, s, s, st.colour);
            });
        } else {
            // Every shadow block of the glyph first, then the glyph.
            const uint8_t *fallback = fallback_rows(first);
            // Two passes keep the glyph above its own shadow even when the offset points up or
            // left.
            for_each_set_bit(fallback, [&](int32_t r, int32_t c) {
                fill(framebuffer, width, height, pen + c * s + sdx, (int64_t)y + r * s + sdy, s, s,
                     st.shadowColour);
            });
            for_each_set_bit(fallback, [&](int32_t r, int32_t c) {
                fill(framebuffer, width, height, pen + c * s, (int64_t)y + r * s, s, s, st.colour);
            });
        }
        // Spacing is not scaled: scale 2 with spacing 1 advances 11 pixels.
        pen += 5 * s + st.spacing;
        // Moving at least one byte guarantees that the loop ends.
        p += length > 0 ? length : 1;
    }
}

// Without a title font this counts bytes and includes the spacing after the last one: "AB" in the
// plain style gives (5 + 1) * 2 = 12.
int64_t m11_text_width_for_centering(const char *text, const M11TextStyle *style) {
    if (!text) return 0;
    const M11TextStyle &st = style ? *style : kM11TextStylePlain;
    const int64_t scale = effective_scale(st);
    if (title_font_active()) return (int64_t)M11_Font_MeasureString(text) * scale;
    return (5 * scale + st.spacing) * (int64_t)std::strlen(text);
}

void m11_draw_text_centered_in_rect(uint8_t *framebuffer, int32_t width, int32_t height,
                                    int32_t x, int32_t y, int32_t span, const char *text,
                                    const M11TextStyle *style) {
    if (!text) return;
    // A 12-pixel text in a span of 40 shifts by 14. Text wider than the span starts at x and runs
    // over on the right only.
    const int64_t shift = ((int64_t)span - m11_text_width_for_centering(text, style)) / 2;
    m11_draw_text(framebuffer, width, height, to_int32((int64_t)x + (shift > 0 ? shift : 0)), y, text,
                  style);
}
