/*
 * Writes up to four centred lines of 8 x 8 glyphs into an indexed frame, clipped at its edges. The
 * text is first split and every drawn character checked against the font, then the pixels are
 * copied, so a missing glyph leaves the frame untouched. The inscription entry point relies on
 * this: it tries the translation first and falls back to the original text.
 */
#include "gameview/compositor/rqz/rqz_inscription_m11.h"

#include <cstddef>

#include "shared/settings/gk_po.h"

namespace {

constexpr int32_t kGlyph = 8;
constexpr uint8_t kTransparent = 10;

// The glyph of a character, -1 when the font has none.
int32_t glyph_of(unsigned char c, int32_t font_width) {
    // A glyph exists only if its whole 8-pixel column lies in the font: a width of 288 holds
    // glyphs 0 to 35.
    const auto fits = [&](int32_t g) { return (int64_t)kGlyph * g + kGlyph <= font_width; };
    int32_t g = -1;
    // Lower-case letters and digits use their own code in a wide font. In a narrow one 'a' to 'h'
    // (97 - 69) and '0' to '7' (48 - 20) both fall on glyphs 28 to 35.
    if (c >= 'A' && c <= 'Z') g = c - 'A';
    else if (c == ' ') g = 26;
    else if (c == '.') g = 27;
    else if (c >= 28 && c <= 35) g = c;
    else if (c >= 'a' && c <= 'x') g = fits(c) ? c : c <= 'h' ? c - 69 : -1;
    else if (c >= '0' && c <= '7') g = fits(c) ? c : c - 20;
    return g >= 0 && fits(g) ? g : -1;
}

// A stretch of the caller's text, not null-terminated.
struct Line {
    const char *start;
    int32_t length;
};

// Splits the text into at most four lines; false when a drawn line has a
// character without a glyph.
bool lay_out(const char *text, int32_t font_width, Line lines[M11_RQZ_INSCRIPTION_LINES], int32_t *count) {
    *count = 0;
    const char *p = text;
    // Text after the fourth line is dropped without a glyph check.
    while (*count < M11_RQZ_INSCRIPTION_LINES) {
        Line &l = lines[(*count)++];
        l.start = p;
        l.length = 0;
        for (; *p && *p != '\n'; ++p, ++l.length)
            if (glyph_of((unsigned char)*p, font_width) < 0) return false;
        if (!*p) break;
        ++p;
    }
    return true;
}

}  // namespace

int m11_draw_rqz_m648_lines(const M11RqzFontPicture *font, const char *text,
                            const int32_t offsets[M11_RQZ_INSCRIPTION_LINES], uint8_t *frame, int32_t width,
                            int32_t height, int32_t x_origin, int32_t y_origin) {
    if (!font || !font->pixels || font->width < kGlyph || font->height < kGlyph || !text || !offsets || !frame ||
        width < 1 || height < 1)
        return 0;
    Line lines[M11_RQZ_INSCRIPTION_LINES];
    int32_t count = 0;
    if (!lay_out(text, font->width, lines, &count)) return 0;
    int drawn = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Line &l = lines[i];
        // An empty line draws nothing but still uses up its offset.
        if (l.length == 0) continue;
        drawn = 1;
        // Centred on x 112 at half a glyph per character: five characters start at 92 and end
        // before 132.
        const int64_t left = (int64_t)x_origin + 112 - 4 * (int64_t)l.length;
        // The offset names the glyph's bottom row: 40 covers rows 33 to 40.
        const int64_t top = (int64_t)y_origin + offsets[i] - 7;
        for (int32_t k = 0; k < l.length; ++k) {
            const int32_t g = glyph_of((unsigned char)l.start[k], font->width);
            for (int32_t row = 0; row < kGlyph; ++row) {
                const int64_t fy = top + row;
                if (fy < 0 || fy >= height) continue;
                for (int32_t col = 0; col < kGlyph; ++col) {
                    const int64_t fx = left + kGlyph * k + col;
                    if (fx < 0 || fx >= width) continue;
                    const uint8_t v = font->pixels[(size_t)row * (size_t)font->width + (size_t)(kGlyph * g + col)];
                    if (v != kTransparent) frame[(size_t)fy * (size_t)width + (size_t)fx] = v;
                }
            }
        }
    }
    return drawn;
}

int m11_draw_rqz_inscription_text(const M11RqzFontPicture *font, const char *text,
                                  const int32_t offsets[M11_RQZ_INSCRIPTION_LINES], uint8_t *frame, int32_t width,
                                  int32_t height, int32_t x_origin, int32_t y_origin) {
    if (!text) return 0;
    const char *translated = gk_po_gettext_in_domain("rqz", text);
    if (translated && *translated &&
        m11_draw_rqz_m648_lines(font, translated, offsets, frame, width, height, x_origin, y_origin))
        return 1;
    return m11_draw_rqz_m648_lines(font, text, offsets, frame, width, height, x_origin, y_origin);
}
