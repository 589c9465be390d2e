#include "startup_intro_m12.h"

#include <cstdio>
#include <cstring>

#include "ttf_renderer_m11.h"

uint8_t g_m12_intro_background_rgb[M12_INTRO_WIDTH * M12_INTRO_HEIGHT * 3];
int32_t g_m12_intro_background_loaded = 0;

namespace {

enum : int32_t {
    k_dim_columns = 288,
    k_dim_percent = 72,
    k_fade_in_ms = 500,
    k_fade_out_ms = 700,
    k_version_size = 11,
};

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One header number of a PPM file, after blanks and "#" comments.
bool read_header_number(FILE *f, int *out) {
    int c = std::fgetc(f);
    for (;;) {
        while (c != EOF && is_space(c)) c = std::fgetc(f);
        if (c != '#') break;
        while (c != EOF && c != '\n') c = std::fgetc(f);
    }
    if (c < '0' || c > '9') return false;
    long v = 0;
    while (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        if (v > 100000) return false;
        c = std::fgetc(f);
    }
    // Exactly one blank ends the number; for the last one it is the only
    // byte between the header and the pixels.
    if (!is_space(c)) return false;
    *out = (int)v;
    return true;
}

// 0-256: the brightness of the frame at this moment.
int fade_of(uint32_t elapsed, uint32_t total) {
    int fade = 256;
    if (elapsed < (uint32_t)k_fade_in_ms) fade = (int)(elapsed * 256 / k_fade_in_ms);
    if (total > elapsed && total - elapsed < (uint32_t)k_fade_out_ms) {
        const int out = (int)((total - elapsed) * 256 / k_fade_out_ms);
        if (out < fade) fade = out;
    }
    if (elapsed >= total) fade = 0;
    return fade;
}

}  // namespace

int M12_StartupIntro_LoadBackground(const char *path) {
    if (g_m12_intro_background_loaded) return 1;
    if (!path || !*path) return 0;
    FILE *f = std::fopen(path, "rb");
    if (!f) return 0;
    int w = 0, h = 0, maxval = 0;
    const bool header = std::fgetc(f) == 'P' && std::fgetc(f) == '6' && read_header_number(f, &w) &&
                        read_header_number(f, &h) && read_header_number(f, &maxval);
    bool ok = header && w == M12_INTRO_WIDTH && h == M12_INTRO_HEIGHT && maxval == 255;
    static uint8_t pixels[sizeof g_m12_intro_background_rgb];
    ok = ok && std::fread(pixels, 1, sizeof pixels, f) == sizeof pixels;
    std::fclose(f);
    if (!ok) return 0;
    std::memcpy(g_m12_intro_background_rgb, pixels, sizeof pixels);
    g_m12_intro_background_loaded = 1;
    return 1;
}

void M12_StartupIntro_ResetBackground(void) { g_m12_intro_background_loaded = 0; }

void M12_StartupIntro_Render(uint8_t *rgba, int width, int height, uint32_t elapsed_ms,
                             uint32_t total_ms, const char *version) {
    if (!rgba || width < 320 || height < 200) return;
    const bool backdrop =
        g_m12_intro_background_loaded && width == M12_INTRO_WIDTH && height == M12_INTRO_HEIGHT;
    const int fade = fade_of(elapsed_ms, total_ms);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t *p = rgba + ((size_t)y * (size_t)width + (size_t)x) * 4;
            int r, g, b;
            if (backdrop) {
                const uint8_t *s = g_m12_intro_background_rgb + ((size_t)y * M12_INTRO_WIDTH + x) * 3;
                const int dim = x < k_dim_columns ? k_dim_percent : 100;
                r = s[0] * dim / 100;
                g = s[1] * dim / 100;
                b = s[2] * dim / 100;
            } else {
                // A dark blue-grey falling off towards the bottom.
                const int t = y * 24 / height;
                r = 22 - t / 2;
                g = 24 - t / 2;
                b = 34 - t / 2;
            }
            p[0] = (uint8_t)(r * fade / 256);
            p[1] = (uint8_t)(g * fade / 256);
            p[2] = (uint8_t)(b * fade / 256);
            p[3] = 255;
        }
    }
    if (version && *version && fade > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "v%s", version);
        const uint8_t level = (uint8_t)(200 * fade / 256);
        m11_ttf_render_rgba_string(rgba, width, height, 10, height - 10 - k_version_size - 4, text,
                                   k_version_size, level, level, level);
    }
}
