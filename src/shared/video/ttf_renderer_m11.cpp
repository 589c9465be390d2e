/*
 * Draws text into a caller's indexed or RGBA buffer and measures its width. Drawing and measuring
 * share one open font, keyed by point size and current language, so a call with a different key
 * replaces it. Initialisation comes first, and shutdown closes the font before it stops the
 * library. A drawing call that returns 0 has left the pixels untouched.
 */
#include "shared/video/ttf_renderer_m11.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_l10n.h"
#include "shared/video/glimmerak_font_cache.h"
#include "platform/platform_core.h"
#include "platform/platform_ttf.h"

namespace {

enum : int32_t { kNoLanguage = 20, kFontPathSize = 1024 };

bool g_sdl3_ttf_initialized = false;
PLAT_Font *g_active_ttf_font = nullptr;
int32_t g_active_ttf_font_size = 0;
int32_t g_active_ttf_font_lang = kNoLanguage;
char g_active_ttf_font_path[kFontPathSize] = "";

// The stored size and language may stay as they are, since font_for tests the pointer first and a
// null one forces a reopen.
void close_active_font() {
    if (g_active_ttf_font) PLAT_TTF_CloseFont(g_active_ttf_font);
    g_active_ttf_font = nullptr;
}

// The font for the current language at the size. Only one font is kept, so
// alternating sizes or languages reopen the file each time; that keeps the
// memory of a CJK font to one copy.
PLAT_Font *font_for(int32_t point_size) {
    const int32_t language = gk_l10n_get_language();
    if (g_active_ttf_font && g_active_ttf_font_size == point_size &&
        g_active_ttf_font_lang == language) {
        return g_active_ttf_font;
    }
    // Closing before opening keeps two fonts from being in memory together. If the path or the
    // open fails, no font is active and the next call tries again; the key is recorded only after
    // success.
    close_active_font();
    const char *path = glimmerak_font_cache_get_path(language);
    if (!path) return nullptr;
    PLAT_Font *font = PLAT_TTF_OpenFont(path, (float)point_size);
    if (!font) {
        std::fprintf(stderr, "TTF_OpenFont(%s, %d) failed: %s\n", path, (int)point_size,
                     PLAT_GetError());
        return nullptr;
    }
    g_active_ttf_font = font;
    g_active_ttf_font_size = point_size;
    g_active_ttf_font_lang = language;
    std::snprintf(g_active_ttf_font_path, sizeof g_active_ttf_font_path, "%s", path);
    return font;
}

// Empty text counts as unusable, so the drawing functions return 0 for it.
bool usable_target(const uint8_t *pixels, int32_t width, int32_t height, const char *text,
                   int32_t point_size) {
    return pixels && width > 0 && height > 0 && text && text[0] && point_size > 0;
}

// Calls draw(dst_index, alpha) for every covered surface pixel that lands
// inside the buffer.
template <typename Draw>
void for_each_covered(const PLAT_Surface *s, int32_t width, int32_t height, int32_t x, int32_t y,
                      Draw draw) {
    for (int row = 0; row < s->h; ++row) {
        // The sum is 64 bits wide because a position near the int32_t limit plus the row would
        // overflow. Negative positions are clipped: with y = -3, rows 0 to 2 are skipped and row 3
        // lands on buffer row 0.
        const int64_t ty = (int64_t)y + row;
        if (ty < 0 || ty >= height) continue;
        // Rows are stepped by pitch, which may be larger than four bytes times the width.
        const uint8_t *src = s->pixels + (size_t)row * (size_t)s->pitch;
        for (int col = 0; col < s->w; ++col) {
            const int64_t tx = (int64_t)x + col;
            if (tx < 0 || tx >= width) continue;
            const uint8_t alpha = src[(size_t)col * 4 + 3];
            if (alpha == 0) continue;
            draw((size_t)ty * (size_t)width + (size_t)tx, alpha);
        }
    }
}

}  // namespace

// Repeated calls succeed without starting the library again. After a failure the flag stays clear,
// so a later call can retry.
int m11_ttf_renderer_init(void) {
    if (g_sdl3_ttf_initialized) return 1;
    if (!PLAT_TTF_Init()) {
        std::fprintf(stderr, "TTF_Init failed: %s\n", PLAT_GetError());
        return 0;
    }
    g_sdl3_ttf_initialized = true;
    glimmerak_font_cache_init();
    return 1;
}

void m11_ttf_renderer_shutdown(void) {
    // The font belongs to the library and has to be closed while that is still running.
    close_active_font();
    g_active_ttf_font_size = 0;
    g_active_ttf_font_lang = kNoLanguage;
    if (g_sdl3_ttf_initialized) {
        PLAT_TTF_Quit();
        g_sdl3_ttf_initialized = false;
    }
    glimmerak_font_cache_shutdown();
}

int m11_ttf_render_string(uint8_t *pixels, int32_t width, int32_t height, int32_t x, int32_t y,
                          const char *text, int32_t point_size, uint8_t color_index) {
    if (!usable_target(pixels, width, height, text, point_size)) return 0;
    PLAT_Font *font = font_for(point_size);
    if (!font) return 0;
    // The text is rendered in white because only the surface's alpha is used; the colour comes
    // from the caller's index.
    PLAT_Surface *s = PLAT_TTF_RenderText_Blended(font, text, 0, 255, 255, 255, 255);
    if (!s) return 0;
    // Palette indices cannot be blended, so alpha 1 and alpha 255 both write the full index and
    // edges are not smoothed.
    for_each_covered(s, width, height, x, y,
                     [&](size_t at, uint8_t) { pixels[at] = color_index; });
    PLAT_DestroySurface(s);
    return 1;
}

int m11_ttf_render_rgba_string(uint8_t *pixels, int32_t width, int32_t height, int32_t x,
                               int32_t y, const char *text, int32_t point_size, uint8_t red,
                               uint8_t green, uint8_t blue) {
    if (!usable_target(pixels, width, height, text, point_size)) return 0;
    PLAT_Font *font = font_for(point_size);
    if (!font) return 0;
    PLAT_Surface *s = PLAT_TTF_RenderText_Blended(font, text, 0, 255, 255, 255, 255);
    if (!s) return 0;
    const uint8_t color[3] = {red, green, blue};
    for_each_covered(s, width, height, x, y, [&](size_t at, uint8_t a) {
        uint8_t *px = pixels + at * 4;
        for (int c = 0; c < 3; ++c) {
            // Weighted mean, rounded down: alpha 128 with colour 200 over 100 gives (25600 +
            // 12700) / 255 = 150.
            px[c] = (uint8_t)(((unsigned)a * color[c] + (255u - a) * px[c]) / 255u);
        }
        // Coverage adds to the alpha already there and cannot pass 255: 128 over 255 stays 255,
        // 128 over 0 gives 128.
        px[3] = (uint8_t)(a + (255u - a) * px[3] / 255u);
    });
    PLAT_DestroySurface(s);
    return 1;
}

int m11_ttf_measure_string(const char *text, int32_t point_size, int32_t *width_out) {
    // Cleared before the checks, so each failure leaves a width of 0.
    if (width_out) *width_out = 0;
    if (!text || !text[0] || !width_out || point_size <= 0 || !g_sdl3_ttf_initialized) return 0;
    // Measuring also goes through the shared font, so a different size here replaces the one used
    // for drawing.
    PLAT_Font *font = font_for(point_size);
    if (!font) return 0;
    int w = 0, h = 0;
    if (!PLAT_TTF_GetStringSize(font, text, 0, &w, &h)) return 0;
    *width_out = w;
    return 1;
}

// Null until a font has been opened. The pointer is to the module's own buffer, whose text changes
// when font_for opens another font.
const char *m11_ttf_renderer_active_font_path(void) {
    return g_active_ttf_font_path[0] ? g_active_ttf_font_path : nullptr;
}

int m11_ttf_renderer_is_active(void) { return g_active_ttf_font ? 1 : 0; }
