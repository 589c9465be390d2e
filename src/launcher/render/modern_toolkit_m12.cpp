#include "launcher/render/modern_toolkit_m12.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "shared/video/color_presets_m11.h"
#include "shared/video/glimmerak_font_cache.h"
#include "platform/platform_ttf.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "shared/video/ttf_renderer_m11.h"

// The ASCII glyphs, 5 x 7 dots. Lower-case letters use the capitals; every
// other ASCII character draws as the space.
const M12AsciiGlyph g_glyphs[M12_ASCII_GLYPH_COUNT] = {
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'>', {0x10, 0x08, 0x04, 0x02, 0x04, 0x08, 0x10}},
    {'<', {0x01, 0x02, 0x04, 0x08, 0x04, 0x02, 0x01}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'[', {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}},
    {']', {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}},
    {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'"', {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'%', {0x19, 0x1A, 0x02, 0x04, 0x08, 0x0B, 0x13}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x10, 0x1E, 0x01, 0x01, 0x1E}},
    {'6', {0x0E, 0x10, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x0E}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0E}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x1F}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x12, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x11, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x11, 0x15, 0x1B, 0x11}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

namespace {

inline uint8_t *at(const M12Canvas &c, int32_t x, int32_t y) {
    return c.pixels + ((size_t)y * (size_t)c.width + (size_t)x) * 4;
}

inline bool inside(const M12Canvas &c, int32_t x, int32_t y) {
    return c.pixels && x >= 0 && y >= 0 && x < c.width && y < c.height;
}

inline uint32_t packed(M12Color col) {
    return (uint32_t)col.r | ((uint32_t)col.g << 8) | ((uint32_t)col.b << 16) | 0xFF000000u;
}

inline void put(const M12Canvas &c, int32_t x, int32_t y, M12Color col) {
    if (!inside(c, x, y)) return;
    uint8_t *p = at(c, x, y);
    p[0] = col.r;
    p[1] = col.g;
    p[2] = col.b;
    p[3] = 255;
}

// Fills columns [x0, x1] of row y, clipped to the picture.
inline void span(const M12Canvas &c, int32_t y, int32_t x0, int32_t x1, M12Color col) {
    if (!c.pixels || y < 0 || y >= c.height) return;
    if (x0 < 0) x0 = 0;
    if (x1 >= c.width) x1 = c.width - 1;
    if (x0 > x1) return;
    const uint32_t v = packed(col);
    uint8_t *p = at(c, x0, y);
    // Long rows are filled by doubling the part already written.
    const size_t bytes = (size_t)(x1 - x0 + 1) * 4;
    size_t done = bytes < 32 ? bytes : 32;
    for (size_t i = 0; i < done; i += 4) std::memcpy(p + i, &v, 4);
    while (done < bytes) {
        const size_t n = done < bytes - done ? done : bytes - done;
        std::memcpy(p + done, p, n);
        done += n;
    }
}

inline uint8_t blend_channel(int32_t weight, int32_t target, int32_t old) {
    return (uint8_t)((weight * target + (255 - weight) * old) / 255);
}

// floor(sqrt(v)) for v >= 0.
int32_t isqrt(int32_t v) {
    int32_t q = (int32_t)std::sqrt((double)v);
    while (q > 0 && q * q > v) --q;
    while ((q + 1) * (q + 1) <= v) ++q;
    return q;
}

const M12AsciiGlyph &ascii_glyph(uint32_t cp) {
    static const M12AsciiGlyph *const s_lower = [] {
        static M12AsciiGlyph table[26];
        for (uint32_t i = 0; i < 26; ++i) {
            table[i].ch = (char)('a' + i);
            const uint8_t *rows = m12_lower_case_glyph_rows('a' + i);
            for (int32_t r = 0; r < 7; ++r) table[i].rows[r] = rows[r];
        }
        return table;
    }();
    if (cp >= 'a' && cp <= 'z' && g_m12_keep_letter_case) return s_lower[cp - 'a'];
    // A file name keeps its underscores as it keeps its small letters
    // ("zorva_save_00.dat" is not "zorva save 00.dat").
    static const M12AsciiGlyph s_underscore = {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}};
    if (cp == '_' && g_m12_keep_letter_case) return s_underscore;
    if (cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
    for (const M12AsciiGlyph &g : g_glyphs) {
        if ((uint32_t)(uint8_t)g.ch == cp) return g;
    }
    return g_glyphs[0];
}

int32_t advance_dots(uint32_t cp, int32_t spacing) {
    if (cp < 0x80) return 5 + spacing;
    const M12UnicodeGlyph *g = M12_FindUnicodeGlyph(cp);
    return (g ? g->width : 8) + spacing;
}

// The dot size of a glyph at a text scale. The wide characters have twice
// the rows of the 7-row letters: from scale 2 on they take half the dot
// (rounded up), so a line of them stands as tall as a line of letters and
// fits the rows the pages leave for it.
int32_t dot_size(const M12UnicodeGlyph *g, int32_t scale) {
    return g && g->rows >= 14 && scale >= 2 ? (scale + 1) / 2 : scale;
}

int32_t advance_px(uint32_t cp, int32_t scale, int32_t spacing) {
    const M12UnicodeGlyph *g = cp < 0x80 ? nullptr : M12_FindUnicodeGlyph(cp);
    return dot_size(g, scale) * advance_dots(cp, spacing);
}

void fill_square(const M12Canvas &c, int32_t x, int32_t y, int32_t size, M12Color col) {
    for (int32_t j = 0; j < size; ++j) span(c, y + j, x, x + size - 1, col);
}

// One lit dot of a glyph: shadow, soft edge, face.
void glyph_dot(const M12Canvas &c, int32_t px, int32_t py, const M12TextStyleRGBA &s) {
    if (s.shadow > 0) fill_square(c, px + s.shadow, py + s.shadow, s.scale, s.shadow_color);
    m12_blend_pixel(c, px - 1, py, s.color, 52);
    m12_blend_pixel(c, px + s.scale, py, s.color, 52);
    m12_blend_pixel(c, px, py - 1, s.color, 52);
    m12_blend_pixel(c, px, py + s.scale, s.color, 52);
    fill_square(c, px, py, s.scale, s.color);
}

// Copies at most `limit` bytes of the text into out (256 bytes) without
// cutting a code point; the byte count.
size_t copy_whole_codepoints(char *out, const char *text, size_t limit) {
    size_t n = 0;
    const char *cursor = text;
    while (*cursor) {
        const char *before = cursor;
        utf8_next_codepoint(&cursor);
        const size_t len = (size_t)(cursor - before);
        if (n + len > limit) break;
        std::memcpy(out + n, before, len);
        n += len;
    }
    out[n] = '\0';
    return n;
}

}  // namespace

int32_t g_m12_keep_letter_case = 0;

const uint8_t *m12_lower_case_glyph_rows(uint32_t cp) {
    static const uint8_t k_rows[26][7] = {
        {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
        {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},  // b
        {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // c
        {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
        {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
        {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},  // f
        {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // g
        {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},  // h
        {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // i
        {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},  // j
        {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // k
        {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // l
        {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // m
        {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
        {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // o
        {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},  // p
        {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // q
        {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
        {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // s
        {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},  // t
        {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
        {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
        {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // w
        {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},  // x
        {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
        {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},  // z
    };
    return cp >= 'a' && cp <= 'z' ? k_rows[cp - 'a'] : nullptr;
}

M12TextStyleRGBA m12_ui_style(int32_t extra, int32_t shadow, M12Color color) {
    return M12TextStyleRGBA{M11_UIScale_GetFontScale() + extra, 1, shadow, color, M12_TEXT_SHADOW};
}

// ------------------------------------------------------------ glyphs

namespace {

// Characters the built-in table lacks (a catalogue's Japanese, Korean or
// Chinese text, Polish or Turkish letters, Cyrillic) are made once from the
// system's fonts, found as the TrueType text finds them (DejaVu Sans for
// Latin and Cyrillic, a CJK font such as Droid Sans Fallback for the rest),
// in the table's own shape: Latin and Cyrillic 9 dots by 11 rows with the
// capitals on rows 2-9, the others 14 by 14, centred. Main thread only.
struct SystemGlyphFont {
    PLAT_Font *font = nullptr;
    std::vector<uint8_t> missing;  // the font's own picture of a character it lacks
    bool tried = false;
};

struct Coverage {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> alpha;
};

bool render_coverage(PLAT_Font *font, uint32_t cp, Coverage *out) {
    char text[5] = {};
    if (cp < 0x800) {
        text[0] = (char)(0xC0 | (cp >> 6));
        text[1] = (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        text[0] = (char)(0xE0 | (cp >> 12));
        text[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
        text[2] = (char)(0x80 | (cp & 0x3F));
    } else {
        text[0] = (char)(0xF0 | (cp >> 18));
        text[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
        text[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
        text[3] = (char)(0x80 | (cp & 0x3F));
    }
    PLAT_Surface *s = PLAT_TTF_RenderText_Blended(font, text, 0, 255, 255, 255, 255);
    if (!s) return false;
    out->w = s->w;
    out->h = s->h;
    out->alpha.assign((size_t)s->w * (size_t)s->h, 0);
    for (int32_t y = 0; y < s->h; ++y) {
        for (int32_t x = 0; x < s->w; ++x) out->alpha[(size_t)y * s->w + x] = s->pixels[(size_t)y * s->pitch + x * 4 + 3];
    }
    PLAT_DestroySurface(s);
    return true;
}

SystemGlyphFont *system_glyph_font(bool wide) {
    static SystemGlyphFont fonts[2];
    SystemGlyphFont &f = fonts[wide ? 1 : 0];
    if (f.tried) return f.font ? &f : nullptr;
    f.tried = true;
    // Counted: the font library stays up for these fonts whatever else
    // starts and stops it.
    if (!PLAT_TTF_Init()) return nullptr;
    glimmerak_font_cache_init();
    // The font cache numbers languages as the interface does: 0 English
    // (a Latin and Cyrillic font), 11 Japanese (a CJK font).
    const char *path = glimmerak_font_cache_get_path(wide ? GLIMMERAK_FONT_SCRIPT_CJK : 0);
    if (!path) return nullptr;
    f.font = PLAT_TTF_OpenFont(path, wide ? 14.0f : 11.0f);
    if (!f.font) return nullptr;
    Coverage none;
    if (render_coverage(f.font, 0x10FFFD, &none)) f.missing = none.alpha;
    return &f;
}

// The ink rows and columns at or above the threshold; false when none.
bool ink_box(const Coverage &c, uint8_t threshold, int32_t *x0, int32_t *y0, int32_t *x1, int32_t *y1) {
    *x0 = c.w, *y0 = c.h, *x1 = -1, *y1 = -1;
    for (int32_t y = 0; y < c.h; ++y) {
        for (int32_t x = 0; x < c.w; ++x) {
            if (c.alpha[(size_t)y * c.w + x] < threshold) continue;
            if (x < *x0) *x0 = x;
            if (x > *x1) *x1 = x;
            if (y < *y0) *y0 = y;
            if (y > *y1) *y1 = y;
        }
    }
    return *x1 >= 0;
}

bool make_system_glyph(uint32_t cp, M12UnicodeGlyph *out) {
    const bool wide = cp >= 0x2E80;
    SystemGlyphFont *f = system_glyph_font(wide);
    if (!f) return false;
    Coverage c;
    if (!render_coverage(f->font, cp, &c)) return false;
    if (!f->missing.empty() && c.alpha == f->missing) return false;
    *out = M12UnicodeGlyph{cp, (uint8_t)(wide ? 14 : 9), (uint8_t)(wide ? 14 : 11), {}};
    const uint8_t threshold = wide ? 128 : 90;
    int32_t x0, y0, x1, y1;
    if (!ink_box(c, threshold, &x0, &y0, &x1, &y1)) return false;
    int32_t dx, dy;
    if (wide) {
        dx = (14 - (x1 - x0 + 1)) / 2 - x0;
        dy = (14 - (y1 - y0 + 1)) / 2 - y0;
    } else {
        // The baseline on row 10, as the built-in letters stand: the
        // bottom of the font's own capital H marks it.
        Coverage h;
        int32_t hx0, hy0, hx1, hy1;
        if (!render_coverage(f->font, 'H', &h) || !ink_box(h, threshold, &hx0, &hy0, &hx1, &hy1)) return false;
        dx = (9 - c.w) / 2;
        dy = 9 - hy1;
    }
    for (int32_t y = 0; y < c.h; ++y) {
        for (int32_t x = 0; x < c.w; ++x) {
            const int32_t tx = x + dx, ty = y + dy;
            if (tx < 0 || tx >= out->width || ty < 0 || ty >= out->rows) continue;
            if (c.alpha[(size_t)y * c.w + x] >= threshold) out->bits[ty] |= (uint16_t)(0x8000 >> tx);
        }
    }
    return true;
}

}  // namespace

const M12UnicodeGlyph *M12_FindUnicodeGlyph(uint32_t codepoint) {
    for (int32_t i = 0; i < g_m12UnicodeGlyphCount; ++i) {
        if (g_m12UnicodeGlyphs[i].codepoint == codepoint) return &g_m12UnicodeGlyphs[i];
    }
    if (codepoint < 0x80 || codepoint > 0x10FFFF || codepoint == 0xFFFD) return nullptr;
    // A missing character is remembered too (width 0), so it is looked for
    // in the fonts once.
    static std::unordered_map<uint32_t, M12UnicodeGlyph> s_made;
    auto it = s_made.find(codepoint);
    if (it == s_made.end()) {
        M12UnicodeGlyph g{};
        if (!make_system_glyph(codepoint, &g)) g = M12UnicodeGlyph{codepoint, 0, 0, {}};
        it = s_made.emplace(codepoint, g).first;
    }
    return it->second.width ? &it->second : nullptr;
}

uint32_t utf8_next_codepoint(const char **cursor) {
    if (!cursor || !*cursor || !**cursor) return 0;
    const uint8_t *s = (const uint8_t *)*cursor;
    const uint8_t lead = s[0];
    auto cont = [&](int i) { return (s[i] & 0xC0) == 0x80; };
    if (lead < 0x80) {
        *cursor += 1;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0 && cont(1)) {
        *cursor += 2;
        return ((uint32_t)(lead & 0x1F) << 6) | (s[1] & 0x3F);
    }
    if ((lead & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        *cursor += 3;
        return ((uint32_t)(lead & 0x0F) << 12) | ((uint32_t)(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    }
    if ((lead & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        *cursor += 4;
        return ((uint32_t)(lead & 0x07) << 18) | ((uint32_t)(s[1] & 0x3F) << 12) |
               ((uint32_t)(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
    }
    *cursor += 1;
    return '?';
}

int32_t M12_UnicodeTextMissingGlyphCount(const char *text) {
    if (!text) return 0;
    int32_t missing = 0;
    const char *cursor = text;
    while (*cursor) {
        const char *before = cursor;
        uint32_t cp = utf8_next_codepoint(&cursor);
        // A broken sequence is a replacement character here, not the "?"
        // that drawing shows for it.
        if (cp == '?' && (uint8_t)*before >= 0x80) cp = 0xFFFD;
        if (cp > 127 && !M12_FindUnicodeGlyph(cp)) ++missing;
    }
    return missing;
}

int32_t m12_text_width(const char *text, const M12TextStyleRGBA &style) {
    if (!text) return 0;
    int32_t width = 0;
    const char *cursor = text;
    uint32_t last = 0;
    while (*cursor) width += advance_px(last = utf8_next_codepoint(&cursor), style.scale, style.spacing);
    const M12UnicodeGlyph *g = last < 0x80 ? nullptr : M12_FindUnicodeGlyph(last);
    width -= dot_size(g, style.scale) * style.spacing;
    return width < 0 ? 0 : width;
}

// ------------------------------------------------------------ primitives

void m12_blend_pixel(const M12Canvas &c, int32_t x, int32_t y, M12Color color, int32_t weight) {
    if (!inside(c, x, y)) return;
    uint8_t *p = at(c, x, y);
    p[0] = blend_channel(weight, color.r, p[0]);
    p[1] = blend_channel(weight, color.g, p[1]);
    p[2] = blend_channel(weight, color.b, p[2]);
    p[3] = 255;
}

namespace {

// m12_blend_pixel over columns [x0, x1] of row y, clipped to the picture.
void blend_span(const M12Canvas &c, int32_t y, int32_t x0, int32_t x1, M12Color color, int32_t weight) {
    if (!c.pixels || y < 0 || y >= c.height) return;
    if (x0 < 0) x0 = 0;
    if (x1 >= c.width) x1 = c.width - 1;
    // A local pointer, so the compiler need not reload it after each store.
    uint8_t *p = at(c, 0, y);
    for (int32_t x = x0; x <= x1; ++x) {
        uint8_t *q = p + (size_t)x * 4;
        q[0] = blend_channel(weight, color.r, q[0]);
        q[1] = blend_channel(weight, color.g, q[1]);
        q[2] = blend_channel(weight, color.b, q[2]);
        q[3] = 255;
    }
}

}  // namespace

void m12_blend_ring(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color color,
                    int32_t weight) {
    if (w <= 0 || h <= 0) return;
    // Each pixel of the outline is blended once, so rows and columns may go
    // in any order; a selected card's ten rings were called pixel by pixel.
    blend_span(c, y, x, x + w - 1, color, weight);
    if (h > 1) blend_span(c, y + h - 1, x, x + w - 1, color, weight);
    for (int32_t j = 1; j < h - 1; ++j) {
        m12_blend_pixel(c, x, y + j, color, weight);
        if (w > 1) m12_blend_pixel(c, x + w - 1, y + j, color, weight);
    }
}

void fill_rect(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color color) {
    if (w <= 0 || h <= 0) return;
    for (int32_t j = 0; j < h; ++j) span(c, y + j, x, x + w - 1, color);
}

int32_t m12_row_outside_holes(int32_t y, int32_t x0, int32_t x1, const M12Rect *holes, int32_t hole_count,
                              int32_t (*parts)[2]) {
    // The holes crossing the row, left to right (a few: sorted in place).
    int32_t from[16], to[16], n = 0;
    for (int32_t i = 0; i < hole_count && n < 16; ++i) {
        const M12Rect &r = holes[i];
        if (r.w <= 0 || r.h <= 0 || y < r.y || y - r.y >= r.h) continue;
        const int32_t a = r.x > x0 ? r.x : x0, b = r.x + (r.w - 1) < x1 ? r.x + (r.w - 1) : x1;
        if (a > b) continue;
        int32_t k = n++;
        for (; k > 0 && from[k - 1] > a; --k) from[k] = from[k - 1], to[k] = to[k - 1];
        from[k] = a, to[k] = b;
    }
    int32_t count = 0, next = x0;
    for (int32_t i = 0; i < n; ++i) {
        if (from[i] > next) parts[count][0] = next, parts[count][1] = from[i] - 1, ++count;
        if (to[i] + 1 > next) next = to[i] + 1;
    }
    if (next <= x1) parts[count][0] = next, parts[count][1] = x1, ++count;
    return count;
}

namespace {

// span, leaving the holes unwritten.
void span_around(const M12Canvas &c, int32_t y, int32_t x0, int32_t x1, M12Color col, const M12Rect *holes,
                 int32_t hole_count) {
    if (hole_count <= 0) {
        span(c, y, x0, x1, col);
        return;
    }
    int32_t parts[17][2];
    const int32_t n = m12_row_outside_holes(y, x0, x1, holes, hole_count < 16 ? hole_count : 16, parts);
    for (int32_t i = 0; i < n; ++i) span(c, y, parts[i][0], parts[i][1], col);
}

int32_t limited_radius(int32_t radius, int32_t w, int32_t h) {
    int32_t r = radius;
    if (r > w / 2) r = w / 2;
    if (r > h / 2) r = h / 2;
    return r < 0 ? 0 : r;
}

void fill_rounded_rect_around(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                              M12Color color, const M12Rect *holes, int32_t hole_count) {
    if (w <= 0 || h <= 0) return;
    const int32_t r = limited_radius(radius, w, h);
    for (int32_t i = 0; i < h; ++i) {
        int32_t dy = 0;
        if (i < r) dy = r - i;
        else if (i >= h - r) dy = i - (h - r) + 1;
        if (dy == 0) {
            span_around(c, y + i, x, x + w - 1, color, holes, hole_count);
            continue;
        }
        // Corner rows: the quarter circles keep dx^2 + dy^2 <= r^2.
        const int32_t q = isqrt(r * r - dy * dy);
        span_around(c, y + i, x + r - q, x + w - r - 1 + q, color, holes, hole_count);
    }
}

}  // namespace

void fill_rounded_rect(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                       M12Color color) {
    fill_rounded_rect_around(c, x, y, w, h, radius, color, nullptr, 0);
}

M12Rect m12_panel_full_rows(int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius) {
    if (w <= 0 || h <= 0) return M12Rect{x, y, 0, 0};
    const int32_t r = limited_radius(radius, w, h);
    return M12Rect{x, y + r, w, h - 2 * r};
}

void stroke_rounded_rect(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                         M12Color color) {
    int32_t n = radius;
    if (n > w / 2) n = w / 2;
    if (n > h / 2) n = h / 2;
    if (w > 2 * n) {
        span(c, y, x + n, x + w - n - 1, color);
        span(c, y + h - 1, x + n, x + w - n - 1, color);
    }
    if (h > 2 * n) {
        for (int32_t j = y + n; j <= y + h - n - 1; ++j) {
            put(c, x, j, color);
            put(c, x + w - 1, j, color);
        }
    }
    if (n < 0) return;
    const int32_t lo = (n - 1) * (n - 1), hi = n * n;
    for (int32_t a = 0; a <= n; ++a) {
        for (int32_t b = 0; b <= n; ++b) {
            const int32_t d = a * a + b * b;
            if (d < lo || d > hi) continue;
            put(c, x + n - a, y + n - b, color);
            put(c, x + w - 1 - n + a, y + n - b, color);
            put(c, x + n - a, y + h - n - 1 + b, color);
            put(c, x + w - 1 - n + a, y + h - n - 1 + b, color);
        }
    }
}

void fill_vgradient(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color top,
                    M12Color bottom) {
    if (w <= 0 || h <= 0) return;
    auto channel = [&](int32_t t, int32_t b, int32_t i) {
        int32_t v = h == 1 ? t : t + (b - t) * i / (h - 1);
        return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    for (int32_t i = 0; i < h; ++i) {
        const M12Color row{channel(top.r, bottom.r, i), channel(top.g, bottom.g, i),
                           channel(top.b, bottom.b, i)};
        span(c, y + i, x, x + w - 1, row);
    }
}

void draw_panel_around(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color fill,
                       M12Color border, int32_t radius, const M12Rect *holes, int32_t hole_count) {
    for (int32_t k = 1; k <= 10; ++k) {
        const int32_t keep = 215 + 3 * k, add = 40 - 3 * k;
        auto shade = [&](int32_t px, int32_t py) {
            if (!inside(c, px, py)) return;
            uint8_t *p = at(c, px, py);
            const int32_t s[3] = {M12_TEXT_SHADOW.r, M12_TEXT_SHADOW.g, M12_TEXT_SHADOW.b};
            for (int ch = 0; ch < 3; ++ch) {
                const int32_t v = (keep * p[ch] + add * s[ch]) / 255;
                p[ch] = (uint8_t)(v > 255 ? 255 : v);
            }
            p[3] = 255;
        };
        for (int32_t px = x + k; px <= x + w + k - 1; ++px) shade(px, y + h + k);
        for (int32_t py = y + k; py <= y + h + k - 1; ++py) shade(x + w + k, py);
    }
    fill_rounded_rect_around(c, x, y, w, h, radius, fill, holes, hole_count);
    const M12Color glint{(uint8_t)((fill.r < 217 ? fill.r : 217) + 38), (uint8_t)((fill.g < 223 ? fill.g : 223) + 32),
                         (uint8_t)((fill.b < 203 ? fill.b : 203) + 52)};
    const int32_t length = w - 2 * radius - 2;
    for (int32_t i = 0; i < length; ++i) m12_blend_pixel(c, x + radius + 1 + i, y + 1, glint, 160);
    stroke_rounded_rect(c, x, y, w, h, radius, border);
}

void draw_panel(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, M12Color fill,
                M12Color border, int32_t radius) {
    draw_panel_around(c, x, y, w, h, fill, border, radius, nullptr, 0);
}

// ------------------------------------------------------------ backdrop

namespace {

// The doorway's top, above the picture's middle row: no stage of the
// backdrop after the grain touches a row above it.
constexpr int32_t k_doorway_top = 172;

// Every channel of the RGBA pixels in the bytes x 137 / 255; alpha keeps
// its byte. The product stays below 65535, where (x + 1 + (x >> 8)) >> 8
// is x / 255 exactly, and 255 x 137 + 1 + 136 fits 16 bits: so sixteen
// bytes at a time are eight 16-bit lanes of two bytes each, in whatever
// byte order, worked on by the compiler's vector types.
void darken_pixels(uint8_t *p, size_t bytes) {
    typedef uint16_t Lanes __attribute__((vector_size(16)));
    auto dark = [](auto x) { return (x + 1 + (x >> 8)) >> 8; };
    const uint8_t alpha_bytes[16] = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
    Lanes alpha;
    std::memcpy(&alpha, alpha_bytes, 16);
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Lanes x;
        std::memcpy(&x, p + i, 16);
        const Lanes low = dark((x & 0xFF) * 137), high = dark((x >> 8) * 137);
        x = ((low | (high << 8)) & ~alpha) | (x & alpha);
        std::memcpy(p + i, &x, 16);
    }
    for (; i < bytes; ++i) {
        if ((i & 3) != 3) p[i] = (uint8_t)dark((uint32_t)p[i] * 137u);
    }
}

// m12_backdrop_base, with the rows above dark_rows darkened as they are
// drawn: nothing else draws there, and the picture is not read twice.
void backdrop_base(const M12Canvas &c, uint32_t frame, int32_t dark_rows) {
    if (!c.pixels || c.width <= 0 || c.height <= 0) return;
    const int32_t W = c.width, H = c.height;
    const int32_t cx = W / 2, cy = H / 2;

    // 1. Gradient with an animated grain and a diagonal light. The grain
    // repeats every 32 rows and columns (its index takes the low five bits
    // of row and column), so each row is a 32-pixel tile of gradient and
    // grain; the light depends on the diagonal (row + column) alone, so it
    // is one table over the diagonals. A pixel is the tile's word plus the
    // light's word, byte by byte: red stays below 39 + 14, green below
    // 18 + 14, blue below 65 + 7 and alpha 255 + 0, so no byte carries into
    // the next and no channel needs the 0-255 clamp.
    int32_t grain_r[32], grain_g[32], grain_b[32];
    for (int32_t i = 0; i < 32; ++i) {
        const int32_t n = i - 16;
        grain_r[i] = n / 8;
        grain_g[i] = n * 103 / 1024;
        grain_b[i] = n * 43 / 256;
    }
    const int32_t S = W + H, quarter = S / 4, half = S / 2;
    const int32_t phase = (int32_t)(frame % 16) * 23;
    auto word = [](int32_t r, int32_t g, int32_t b, int32_t a) {
        const uint8_t bytes[4] = {(uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a};
        uint32_t w;
        std::memcpy(&w, bytes, 4);
        return w;
    };
    auto light_at = [&](int32_t diagonal) {
        const int32_t d = diagonal - quarter;
        const int32_t light = (d > 0 && d < half) ? 14 * d / half : 0;
        return word(light, light, light / 2, 0);
    };
    // The launcher's size fits the stack; a bigger picture takes the heap,
    // and without it each pixel works its light out alone.
    uint32_t stack_light[4096];
    std::unique_ptr<uint32_t[]> heap_light;
    uint32_t *light = stack_light;
    if ((size_t)S > sizeof stack_light / sizeof stack_light[0]) {
        heap_light.reset(new (std::nothrow) uint32_t[(size_t)S]);
        light = heap_light.get();
    }
    if (light) {
        for (int32_t e = 0; e < S; ++e) light[e] = light_at(e);
    }
    for (int32_t k = 0; k < H; ++k) {
        const int32_t br = H == 1 ? 9 : 9 + 29 * k / (H - 1);
        const int32_t bg = H == 1 ? 10 : 10 + 7 * k / (H - 1);
        const int32_t bb = H == 1 ? 28 : 28 + 34 * k / (H - 1);
        const int32_t row_e = phase + 5 * k;
        uint32_t tile[32];
        for (int32_t i = 0; i < 32; ++i) {
            const int32_t idx = ((((k & 31) ^ i) * 17 + row_e + 3 * i) & 31);
            tile[i] = word(br + grain_r[idx], bg + grain_g[idx], bb + grain_b[idx], 255);
        }
        uint8_t *row = at(c, 0, k);
        for (int32_t l0 = 0; l0 < W; l0 += 32) {
            const int32_t n = W - l0 < 32 ? W - l0 : 32;
            uint32_t out[32];
            if (light && n == 32) {
                // A whole tile: a fixed count the compiler can widen.
                const uint32_t *lw = light + k + l0;
                for (int32_t i = 0; i < 32; ++i) out[i] = tile[i] + lw[i];
            } else {
                for (int32_t i = 0; i < n; ++i) out[i] = tile[i] + (light ? light[k + l0 + i] : light_at(k + l0 + i));
            }
            if (k < dark_rows) darken_pixels(reinterpret_cast<uint8_t *>(out), (size_t)n * 4);
            std::memcpy(row + (size_t)l0 * 4, out, (size_t)n * 4);
        }
    }

    // 2. Floor rays fanning out below the horizon.
    for (int32_t q = -8; q <= 8; ++q) {
        for (int32_t l = 0; l < 100; ++l) {
            const int32_t x = cx + 150 + 22 * q + (168 * q * l) / 99;
            const int32_t y = cy - 42 + ((H - cy + 42) * l) / 99;
            if (inside(c, x, y)) {
                uint8_t *p = at(c, x, y);
                p[0] = (uint8_t)((71 * p[0] + 1344) / 85);
                p[1] = (uint8_t)((71 * p[1] + 1092) / 85);
                p[2] = (uint8_t)((71 * p[2] + 1036) / 85);
            }
            if (inside(c, x + 1, y)) {
                uint8_t *p = at(c, x + 1, y);
                p[0] = (uint8_t)((233 * p[0] + 1188) / 255);
                p[1] = (uint8_t)((233 * p[1] + 1056) / 255);
                p[2] = (uint8_t)((233 * p[2] + 1408) / 255);
            }
        }
    }

    // 3. Floor lines.
    for (int32_t t = 0; t <= 9; ++t) {
        const int32_t x0 = cx + 90 - 75 * t;
        span(c, cy - 14 + 8 * t * t, x0, x0 + 150 * t + 120 - 1, M12Color{78, 62, 64});
    }

    // 4. Doorway.
    fill_rounded_rect(c, cx + 32, cy - k_doorway_top, 236, 276, 28, M12Color{8, 7, 14});
    stroke_rounded_rect(c, cx + 32, cy - k_doorway_top, 236, 276, 28, M12Color{94, 70, 54});

    // 5. Light spilling from the doorway.
    for (int32_t m = 0; m <= 147; ++m) {
        const int32_t y = cy + 12 + m;
        const int32_t x0 = cx + 66 + m / 3;
        span(c, y, x0, x0 + (168 - 2 * m / 3) - 1, M12Color{214, 104, 40});
        const int32_t K = m / 4;
        if (y < 0 || y >= H) continue;
        for (int32_t x = x0; x < cx + 234 - m / 3; ++x) {
            if (x < 0 || x >= W) continue;
            uint8_t *p = at(c, x, y);
            p[0] = (uint8_t)(((K + 207) * p[0] + (48 - K) * 238) / 255);
            p[1] = (uint8_t)(((K + 207) * p[1] + (48 - K) * 126) / 255);
            p[2] = (uint8_t)(((K + 207) * p[2] + (48 - K) * 48) / 255);
        }
    }

    // 6a. The torches' posts.
    for (int32_t t = 0; t < 2; ++t) fill_rect(c, m12_backdrop_torch_column(W, t) - 10, cy - 66, 19, 120, M12Color{30, 22, 16});
}

}  // namespace

void m12_backdrop_base(const M12Canvas &c, uint32_t frame) { backdrop_base(c, frame, 0); }

int32_t m12_backdrop_torch_column(int32_t width, int32_t torch) { return torch == 0 ? width / 2 - 180 : width / 2 + 480; }

void m12_backdrop_torch_glow(const M12Canvas &c, int32_t g, int32_t cy, int32_t torch, uint32_t frame) {
    if (!c.pixels) return;
    const int32_t p = (int32_t)((frame + (torch == 1 ? 13u : 0u)) % 36u);
    const int32_t s = p < 19 ? p : 36 - p;
    for (int32_t r = 0; r < 80; ++r) {
        const int32_t y = cy - 116 + r;
        if (y < 0 || y >= c.height) continue;
        const int32_t half_r = r / 2;
        const int32_t h = (s / 2 - half_r + 70) >> 1;
        const int32_t keep = half_r + 203, add = 52 - half_r;
        for (int32_t x = g - h; x <= g + h - 1; ++x) {
            if (x < 0 || x >= c.width) continue;
            uint8_t *px = at(c, x, y);
            const int32_t v[3] = {(keep * px[0] + add * 232) / 255, (keep * px[1] + add * 116) / 255,
                                  (keep * px[2] + add * 38) / 255};
            for (int ch = 0; ch < 3; ++ch) px[ch] = (uint8_t)(v[ch] > 255 ? 255 : v[ch]);
        }
    }
}

void m12_backdrop_darken(const M12Canvas &c) {
    if (!c.pixels || c.width <= 0 || c.height <= 0) return;
    darken_pixels(c.pixels, (size_t)c.width * (size_t)c.height * 4);
}

namespace {

// Every colour byte of n pixels divided by three, alpha kept. Each pixel is
// one word, two bytes to a 16-bit lane, and x / 3 is x * 171 >> 9 (exact
// for 0..255, and no lane overflows: 255 * 171 < 65536), which the
// compiler turns into vector code.
inline __attribute__((always_inline)) void divide_words_by_three(uint8_t *pixels, size_t n) {
    // The alpha byte's place in a word, whatever the machine's byte order.
    const uint8_t alpha_bytes[4] = {0, 0, 0, 0xFF};
    uint32_t alpha;
    std::memcpy(&alpha, alpha_bytes, sizeof alpha);
    for (size_t i = 0; i < n; ++i) {
        uint32_t w;
        std::memcpy(&w, pixels + i * 4, sizeof w);
        const uint32_t even = (((w & 0x00FF00FFu) * 171u) >> 9) & 0x007F007Fu;
        const uint32_t odd = ((((w >> 8) & 0x00FF00FFu) * 171u) >> 9) & 0x007F007Fu;
        const uint32_t out = ((even | (odd << 8)) & ~alpha) | (w & alpha);
        std::memcpy(pixels + i * 4, &out, sizeof out);
    }
}

#if defined(__x86_64__)
// The same loop, twice as wide where the processor has the 256-bit integer
// instructions: at 1080p the narrow one was a quarter of a dimmed view's
// frame.
__attribute__((target("avx2"))) void divide_words_by_three_wide(uint8_t *pixels, size_t n) {
    divide_words_by_three(pixels, n);
}

bool wide_words_supported() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

}  // namespace

// Every colour byte of the picture divided by three, alpha kept. At 1080p
// the byte-by-byte loop was most of a dimmed view's frame.
void m12_divide_by_three(const M12Canvas &c) {
    if (!c.pixels || c.width <= 0 || c.height <= 0) return;
    const size_t n = (size_t)c.width * (size_t)c.height;
    // A local pointer: a byte store through the canvas's own could change
    // it as far as the compiler knows, which keeps the loop scalar.
    uint8_t *const pixels = c.pixels;
#if defined(__x86_64__)
    if (wide_words_supported()) {
        divide_words_by_three_wide(pixels, n);
        return;
    }
#endif
    divide_words_by_three(pixels, n);
}

void draw_background(const M12Canvas &c, uint32_t frame) {
    if (!c.pixels || c.width <= 0 || c.height <= 0) return;
    // The rows above the doorway are darkened as the grain is drawn.
    const int32_t top = c.height / 2 - k_doorway_top;
    const int32_t dark_rows = top < 0 ? 0 : top;
    backdrop_base(c, frame, dark_rows);
    // 6b. The torches' flickering glows.
    for (int32_t t = 0; t < 2; ++t) m12_backdrop_torch_glow(c, m12_backdrop_torch_column(c.width, t), c.height / 2, t, frame);
    // 7. The whole picture darkened: the rows below the grain's own.
    const size_t row_bytes = (size_t)c.width * 4;
    darken_pixels(c.pixels + (size_t)dark_rows * row_bytes, (size_t)(c.height - dark_rows) * row_bytes);
}

// ------------------------------------------------------------ elements

int32_t m12_extras_row_top(int32_t row) { return 1080 / 5 + 40 + 26 * row; }

int32_t m12_back_button_left(const M12StartupMenu *menu) {
    // Its right edge stays clear of the page titles at x 160; a longer
    // translation widens it to the left.
    const int32_t text = m12_text_width(M12_StartupMenu_Translate(menu, "< BACK"), m12_ui_style(1, 1, M12_IVORY));
    const int32_t w = text + 28 < 110 ? 110 : (text + 28 > 130 ? 130 : text + 28);
    return 134 - w;
}

void draw_back_button(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t left = m12_back_button_left(menu), w = 134 - left;
    fill_rounded_rect(c, left, 120, w, 44, 10, M12Color{22, 22, 46});
    stroke_rounded_rect(c, left, 120, w, 44, 10, M12_BORDER_VIOLET);
    draw_text_fit(c, left + 14, 134, M12_StartupMenu_Translate(menu, "< BACK"), m12_ui_style(1, 1, M12_IVORY), w - 28);
}

void draw_setting_row(const M12Canvas &c, int32_t x, int32_t y, int32_t w, const char *label,
                      const char *value, int selected, int value_as_written) {
    fill_rounded_rect(c, x, y, w, 50, 10, selected ? M12Color{36, 42, 84} : M12Color{20, 22, 48});
    stroke_rounded_rect(c, x, y, w, 50, 10, selected ? M12_GOLD : M12_BORDER_VIOLET);
    const int32_t split = w * 55 / 100;
    const int32_t ty = y + 14;
    draw_text_centered_fit(c, x + (split - 28) / 2 + 18, ty, label, m12_ui_style(1, 1, M12_LAVENDER), split - 28);
    const M12TextStyleRGBA arrows = m12_ui_style(1, 1, selected ? M12_PALE_GOLD : M12_LAVENDER);
    draw_text(c, x + split + 4, ty, "<", arrows);
    {
        const M12KeepLetterCase keep(value_as_written != 0);
        draw_text_centered_fit(c, x + split + (w - split - 80) / 2 + 30, ty, value,
                               m12_ui_style(1, 1, selected ? M12_PALE_GOLD : M12_IVORY), w - split - 80);
    }
    draw_text(c, x + w - 32, ty, ">", arrows);
}

void draw_info_tile(const M12Canvas &c, const M12StartupMenu *menu, int32_t x, int32_t y, int32_t w,
                    const char *label, const char *value, int focused, int disabled) {
    const M12Color fill = disabled ? M12Color{18, 18, 28} : (focused ? M12Color{36, 42, 84} : M12Color{18, 20, 42});
    // A tile the arrows reach keeps its gold edge while greyed out, so the
    // player sees where the selection is.
    const M12Color edge = focused ? M12_GOLD : (disabled ? M12Color{74, 72, 86} : M12_BORDER_VIOLET);
    fill_rounded_rect(c, x, y, w, 64, 10, fill);
    stroke_rounded_rect(c, x, y, w, 64, 10, edge);
    draw_text(c, x + 16, y + 14, M12_StartupMenu_Translate(menu, label),
              m12_ui_style(0, 0, disabled ? M12_DIM_VIOLET : M12_LAVENDER));
    const char *shown = M12_StartupMenu_Translate(menu, value);
    if (!*shown) return;
    const M12Color color = disabled ? M12_MUTED_VIOLET : (focused ? M12_PALE_GOLD : M12_IVORY);
    M12TextStyleRGBA style = m12_ui_style(1, 1, color);
    if (m12_text_width(shown, style) > w - 32) style = m12_ui_style(0, 0, color);
    draw_text(c, x + w - 16 - m12_text_width(shown, style), y + 36, shown, style);
}

void draw_mode_choice_card(const M12Canvas &c, const M12StartupMenu *menu, int32_t x, int32_t y, int32_t w,
                           int32_t h, const char *heading, const char *line1, const char *line2,
                           int selected, M12Color accent) {
    M12Color heading_color = M12_IVORY, line_color = M12_LAVENDER;
    if (selected) {
        const M12Color dark{(uint8_t)(accent.r * 78 / 255), (uint8_t)(accent.g * 78 / 255),
                            (uint8_t)(accent.b * 78 / 255)};
        fill_rounded_rect(c, x, y, w, h, 14, dark);
        stroke_rounded_rect(c, x, y, w, h, 14, accent);
        for (int32_t k = 1; k <= 5; ++k) m12_blend_ring(c, x - k, y - k, w + 2 * k, h + 2 * k, accent, 74 - 10 * k);
        heading_color = M12_PALE_GOLD;
        line_color = M12_IVORY;
    } else {
        fill_rounded_rect(c, x, y, w, h, 14, M12Color{18, 20, 42});
        stroke_rounded_rect(c, x, y, w, h, 14, M12_BORDER_VIOLET);
    }
    draw_text_centered(c, x + w / 2, y + 24, M12_StartupMenu_Translate(menu, heading),
                       m12_ui_style(3, 2, heading_color));
    draw_text_centered(c, x + w / 2, y + 88, M12_StartupMenu_Translate(menu, line1), m12_ui_style(1, 1, line_color));
    draw_text_centered(c, x + w / 2, y + 120, M12_StartupMenu_Translate(menu, line2),
                       m12_ui_style(1, 1, line_color));
}

// ------------------------------------------------------------ text

void draw_text(const M12Canvas &c, int32_t x, int32_t y, const char *text, const M12TextStyleRGBA &style) {
    if (!text || !*text || !c.pixels) return;
    const int32_t s = style.scale;
    int32_t pen = x;
    const char *cursor = text;
    while (*cursor) {
        const uint32_t cp = utf8_next_codepoint(&cursor);
        if (cp < 0x80) {
            const M12AsciiGlyph &g = ascii_glyph(cp);
            for (int32_t r = 0; r < 7; ++r) {
                for (int32_t col = 0; col < 5; ++col) {
                    if (g.rows[r] & (0x10 >> col)) glyph_dot(c, pen + s * col, y + s * r, style);
                }
            }
        } else if (const M12UnicodeGlyph *g = M12_FindUnicodeGlyph(cp)) {
            // Raised onto the line of the 7-row ASCII letters: the accented
            // capitals stand on rows 2-9 of 11; the wide characters, centred
            // in 14 rows, are raised only where they keep the full dot.
            const int32_t d = dot_size(g, s);
            M12TextStyleRGBA dot_style = style;
            dot_style.scale = d;
            if (dot_style.shadow > d) dot_style.shadow = d;
            const int32_t top = y - d * (g->rows >= 14 ? (d == s ? 3 : 0) : (g->rows >= 11 ? 2 : 0));
            for (int32_t r = 0; r < g->rows && r < 17; ++r) {
                for (int32_t col = 0; col < g->width && col < 16; ++col) {
                    if (g->bits[r] & (0x8000 >> col)) glyph_dot(c, pen + d * col, top + d * r, dot_style);
                }
            }
        } else {
            // No glyph: a hollow box, plain.
            for (int32_t r = 0; r < 10; ++r) {
                for (int32_t col = 0; col < 8; ++col) {
                    if (r == 0 || r == 9 || col == 0 || col == 7) {
                        fill_square(c, pen + s * col, y + s * r, s, style.color);
                    }
                }
            }
        }
        pen += advance_px(cp, s, style.spacing);
    }
}

void draw_text_centered(const M12Canvas &c, int32_t cx, int32_t y, const char *text,
                        const M12TextStyleRGBA &style) {
    draw_text(c, cx - m12_text_width(text, style) / 2, y, text, style);
}

void draw_text_centered_fit(const M12Canvas &c, int32_t cx, int32_t y, const char *text,
                            const M12TextStyleRGBA &style, int32_t max_width) {
    const char *source = text ? text : "";
    char buffer[256];
    size_t n = copy_whole_codepoints(buffer, source, 255);
    if (m12_text_width(buffer, style) <= max_width) {
        draw_text_centered(c, cx, y, buffer, style);
        return;
    }
    const size_t total = std::strlen(source);
    while (n > 8) {
        char head[256];
        const size_t head_len = copy_whole_codepoints(head, source, (n - 3) / 2);
        size_t tail_len = n - 3 - head_len;
        if (tail_len > total) tail_len = total;
        const char *tail = source + (total - tail_len);
        while ((*tail & 0xC0) == 0x80) ++tail;
        std::snprintf(buffer, sizeof buffer, "%.*s...%s", (int)head_len, head, tail);
        if (m12_text_width(buffer, style) <= max_width) {
            draw_text_centered(c, cx, y, buffer, style);
            return;
        }
        --n;
    }
    draw_text_centered(c, cx, y, "...", style);
}

void draw_text_fit(const M12Canvas &c, int32_t x, int32_t y, const char *text, const M12TextStyleRGBA &style,
                   int32_t max_width) {
    if (!text || !*text) return;
    M12TextStyleRGBA fitted = style;
    // A smaller size first, so a long translation keeps all its words;
    // only what still does not fit loses its end.
    while (m12_text_width(text, fitted) > max_width && fitted.scale > 1) --fitted.scale;
    if (m12_text_width(text, fitted) <= max_width) {
        draw_text(c, x, y, text, fitted);
        return;
    }
    char buffer[256];
    size_t n = copy_whole_codepoints(buffer, text, 250);
    while (n > 0) {
        char cut[256];
        const size_t kept = copy_whole_codepoints(cut, text, n - 1);
        std::snprintf(buffer, sizeof buffer, "%.*s...", (int)kept, cut);
        if (m12_text_width(buffer, fitted) <= max_width) break;
        n = kept;
    }
    draw_text(c, x, y, buffer, fitted);
}

int draw_ttf_centered_fit(const M12Canvas &c, int32_t cx, int32_t y, const char *text, int32_t max_width,
                          int32_t point_size, M12Color color) {
    if (!text || !*text || max_width < 1 || !c.pixels) return 0;
    for (int32_t size = M11_UIScale_Apply(point_size); size >= 10; size -= 2) {
        int32_t width = 0;
        if (m11_ttf_measure_string(text, size, &width) && width <= max_width) {
            return m11_ttf_render_rgba_string(c.pixels, c.width, c.height, cx - width / 2, y, text, size,
                                              color.r, color.g, color.b);
        }
    }
    return 0;
}
