/*
 * Paints one frame of the startup intro from the elapsed time alone: a background, rising embers
 * and sparks, then the version and credit text. Particles keep no state between frames; their
 * position and strength are recomputed from hashes and the clock, so equal times give equal
 * frames. The background comes from a picture held in globals if one was loaded beforehand and the
 * frame has its exact size, otherwise from a dark moving pattern. The fade value scales the
 * particles and text but leaves the background at full strength.
 */
#include "launcher/render/startup_intro_m12.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Packed RGB rows, top row first; the renderer reads them only while the loaded flag is set.
uint8_t g_m12_intro_background_rgb[M12_INTRO_WIDTH * M12_INTRO_HEIGHT * 3];
int32_t g_m12_intro_background_loaded = 0;

namespace {

// The project's own credit line.
const char k_credit[] = "GLIMMERAK TEAM";

// One letter, four columns wide and six rows high; bits above bit 5 are not drawn.
struct IntroGlyph {
    char ch;
    uint8_t columns[4];  // bit 0 the top row
};

// The blank must stay first, because characters without an entry are drawn as entry 0.
const IntroGlyph k_intro_glyphs[39] = {
    {' ', {0x00, 0x00, 0x00, 0x00}}, {'A', {0x3E, 0x09, 0x09, 0x3E}}, {'B', {0x3F, 0x25, 0x25, 0x1A}},
    {'C', {0x1E, 0x21, 0x21, 0x21}}, {'D', {0x3F, 0x21, 0x21, 0x1E}}, {'E', {0x3F, 0x25, 0x25, 0x21}},
    {'F', {0x3F, 0x05, 0x05, 0x01}}, {'G', {0x1E, 0x21, 0x29, 0x39}}, {'H', {0x3F, 0x04, 0x04, 0x3F}},
    {'I', {0x21, 0x3F, 0x21, 0x00}}, {'J', {0x10, 0x20, 0x21, 0x1F}}, {'K', {0x3F, 0x04, 0x0A, 0x31}},
    {'L', {0x3F, 0x20, 0x20, 0x20}}, {'M', {0x3F, 0x06, 0x06, 0x3F}}, {'N', {0x3F, 0x02, 0x04, 0x3F}},
    {'O', {0x1E, 0x21, 0x21, 0x1E}}, {'P', {0x3F, 0x09, 0x09, 0x06}}, {'Q', {0x1E, 0x21, 0x11, 0x2E}},
    {'R', {0x3F, 0x09, 0x19, 0x26}}, {'S', {0x22, 0x25, 0x25, 0x19}}, {'T', {0x01, 0x3F, 0x01, 0x00}},
    {'U', {0x1F, 0x20, 0x20, 0x1F}}, {'V', {0x0F, 0x30, 0x30, 0x0F}}, {'W', {0x3F, 0x18, 0x18, 0x3F}},
    {'X', {0x33, 0x0C, 0x0C, 0x33}}, {'Y', {0x03, 0x3C, 0x04, 0x03}}, {'Z', {0x31, 0x29, 0x25, 0x23}},
    {'0', {0x1E, 0x29, 0x25, 0x1E}}, {'1', {0x22, 0x3F, 0x20, 0x00}}, {'2', {0x32, 0x29, 0x25, 0x22}},
    {'3', {0x21, 0x25, 0x25, 0x1A}}, {'4', {0x07, 0x04, 0x04, 0x3F}}, {'5', {0x27, 0x25, 0x25, 0x19}},
    {'6', {0x1E, 0x25, 0x25, 0x18}}, {'7', {0x01, 0x39, 0x05, 0x03}}, {'8', {0x1A, 0x25, 0x25, 0x1A}},
    {'9', {0x06, 0x29, 0x29, 0x1E}}, {'.', {0x00, 0x20, 0x00, 0x00}}, {'-', {0x04, 0x04, 0x04, 0x04}},
};

// Unsigned wraparound is part of the mixing. An input of 0 gives 0, so the first ember has v = 0.
uint32_t hash32(uint32_t x) {
    x = (x ^ (x >> 16)) * 0x45D9F3Bu;
    x = (x ^ (x >> 16)) * 0x45D9F3Bu;
    return x ^ (x >> 16);
}

// The mean of four hashed bytes around a seed: a smooth-enough wobble.
int32_t wobble(uint32_t seed) {
    // The result lies in 0 to 255, and callers subtract 128 to centre it. Seeds one apart share
    // two of the four bytes, which softens the step between them.
    return (int32_t)(((hash32(seed) & 0xFF) + (hash32(seed + 1) & 0xFF) + (hash32(seed + 373) & 0xFF) +
                      (hash32(seed + 374) & 0xFF)) / 4);
}

// Mixes a colour over the pixel and makes it opaque; points off the canvas are dropped, so callers
// need not clip. Weight 128 of colour 200 over 20 gives 110.
void blend(uint8_t *rgba, int width, int height, int x, int y, const int32_t color[3], int32_t weight) {
    if (x < 0 || y < 0 || x >= width || y >= height || weight <= 0) return;
    uint8_t *p = rgba + ((size_t)y * (size_t)width + (size_t)x) * 4;
    for (int c = 0; c < 3; ++c) {
        p[c] = weight >= 255 ? (uint8_t)color[c] : (uint8_t)((weight * color[c] + (255 - weight) * p[c]) / 255);
    }
    p[3] = 255;
}

void draw_embers(uint8_t *rgba, int width, int height, uint32_t a, int32_t fade) {
    const double cx = width / 2 + 78;
    for (uint32_t k = 0; k < 80; ++k) {
        const uint32_t v = hash32(k * 2654435761u);
        // Each ember repeats every 2800 to 4599 ms and starts at its own offset, so they do not
        // rise together.
        const uint32_t period = v % 1800u + 2800u;
        // A runs from 0 up to just under 1 over one life, and B is what remains of it.
        const double A = (double)((a + v % period) % period) / (double)period, B = 1.0 - A;
        // Strength climbs to 0.7 in the first 8% of life, holds until 60%, then falls towards
        // zero: A = 0.8 gives 0.35.
        const double Y = 0.7 * (A < 0.08 ? A / 0.08 : 1.0) * (A > 0.6 ? (1.0 - A) / 0.4 : 1.0);
        if (Y <= 0) continue;
        const double r = 12.0 * A + 2.0 + (double)(v % 5u);
        // The colour cools with age from (200, 115, 65) towards (60, 45, 35).
        int32_t color[3] = {(int32_t)(60 + 140 * B), (int32_t)(45 + 70 * B), (int32_t)(35 + 30 * B)};
        for (int32_t &ch : color) ch = ch > 255 ? 255 : ch;
        // The seed changes every 60 ms and at each eighth of the life, which makes the ember
        // jitter sideways. The offset is scaled by A, so it starts at the centre and spreads as it
        // rises.
        const uint32_t F = (v + a / 60u) * 7919u + (uint32_t)(8.0 * A) + 373u * v;
        const int32_t n = wobble(F);
        const double x0 = cx + A * (n - 128) * 0.12 + A * ((double)(v % 41u) - 20.0) * 0.8;
        // Over a full life an ember climbs between 96 and about 159 pixels from row 72.
        const double y0 = 72.0 - (0.6 + (double)(v % 100u) / 250.0) * A * 160.0;
        const double fx = x0 - std::floor(x0), fy = y0 - std::floor(y0);
        const int bx = (int)std::floor(x0), by = (int)std::floor(y0);
        const int reach = (int)std::floor(r) + 1;
        for (int j = -reach; j <= reach; ++j) {
            for (int i = -reach; i <= reach; ++i) {
                const int px = bx + i, py = by + j;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const double d2 = (i + fx) * (i + fx) + (j + fy) * (j + fy);
                if (d2 > r * r) continue;
                const double falloff = 1.0 - d2 / (r * r);
                // Squaring the falloff softens the rim: halfway out, 0.75 squared leaves about 56%
                // of the centre's weight.
                const int32_t U = (int32_t)(Y * falloff * falloff * fade);
                if (U > 0) blend(rgba, width, height, px, py, color, U > 255 ? 255 : U);
            }
        }
    }
}

void draw_sparks(uint8_t *rgba, int width, int height, uint32_t a, int32_t fade) {
    const double cx = width / 2 + 78;
    for (uint32_t s = 0; s < 25; ++s) {
        const uint32_t t = hash32(12345u + 48271u * s);
        const uint32_t period = t % 600u + 900u;
        const double v = (double)((a + t % period) % period) / (double)period;
        // Brightens over the first tenth of the life, then fades evenly: v = 0.55 gives 0.5.
        const double w = v < 0.1 ? v / 0.1 : (1.0 - v) / 0.9;
        const int32_t S = (int32_t)std::floor(w * fade);
        if (S <= 0) continue;
        const uint32_t G = (a / 40u) * 7919u + 373u * s + (uint32_t)(12.0 * v);
        const int32_t n = wobble(G);
        const int x = (int)std::floor(cx + v * (n - 128) * 0.06) + (int)(t % 11u) - 5;
        const int y = (int)std::floor(72.0 - 70.0 * v);
        int32_t color[3] = {255, (int32_t)(180 + 75 * w), (int32_t)(40 + 100 * w)};
        for (int32_t &ch : color) ch = ch > 255 ? 255 : ch;
        const int32_t weight = S > 255 ? 255 : S;
        blend(rgba, width, height, x, y, color, weight);
        // A weight under 3 divided by 3 is zero, so the two dimmer neighbours would add nothing.
        if (S > 2) {
            blend(rgba, width, height, x + 1, y, color, weight / 3);
            blend(rgba, width, height, x, y + 1, color, weight / 3);
        }
    }
}

}  // namespace

int M12_StartupIntro_LoadBackground(const char *path) {
    // While a picture is loaded the path is ignored; loading another needs a reset first.
    if (g_m12_intro_background_loaded || !path || !*path) return g_m12_intro_background_loaded ? 1 : 0;
    FILE *f = std::fopen(path, "rb");
    if (!f) return 0;
    // Four fields apart by white space; a comment line fails the numbers.
    char magic[3] = {};
    int w = 0, h = 0, maximum = 0;
    // The final fgetc consumes the single white space byte after the maximum, so the next read
    // starts on the first pixel.
    bool ok = std::fscanf(f, "%2s %d %d %d", magic, &w, &h, &maximum) == 4 && std::strcmp(magic, "P6") == 0 &&
              w == M12_INTRO_WIDTH && h == M12_INTRO_HEIGHT && maximum == 255 && std::fgetc(f) != EOF;
    // Read into a separate buffer first, so a short file leaves the global picture untouched. It
    // is static, so all calls share it.
    static uint8_t pixels[sizeof g_m12_intro_background_rgb];
    ok = ok && std::fread(pixels, 1, sizeof pixels, f) == sizeof pixels;
    std::fclose(f);
    if (!ok) return 0;
    std::memcpy(g_m12_intro_background_rgb, pixels, sizeof pixels);
    g_m12_intro_background_loaded = 1;
    return 1;
}

// Clears the flag only; the old pixels stay in memory but are no longer drawn.
void M12_StartupIntro_ResetBackground(void) { g_m12_intro_background_loaded = 0; }

// Rises over the first 500 ms and falls over the last 700. With a total of 3000, both 250 and 2650
// give 127; a total of 0 means no fading at all.
int32_t M12_StartupIntro_Fade(uint32_t elapsed_ms, uint32_t total_ms) {
    if (total_ms == 0) return 255;
    int64_t fade = 255;
    if (elapsed_ms < 500u) {
        fade = (int64_t)elapsed_ms * 255 / 500;
    } else if (elapsed_ms >= total_ms) {
        fade = 0;  // past the end: gone
    } else if (total_ms - elapsed_ms < 700u) {
        // The branch before has caught elapsed_ms >= total_ms, so this unsigned difference cannot
        // wrap.
        fade = (int64_t)(total_ms - elapsed_ms) * 255 / 700;
    }
    return (int32_t)(fade > 255 ? 255 : fade);
}

void M12_StartupIntro_Render(uint8_t *rgba, int width, int height, uint32_t elapsed_ms, uint32_t total_ms,
                             const char *version) {
    if (!rgba || width < 320 || height < 200) return;
    const int32_t fade = M12_StartupIntro_Fade(elapsed_ms, total_ms);
    const bool backdrop = g_m12_intro_background_loaded && width == M12_INTRO_WIDTH && height == M12_INTRO_HEIGHT;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t *p = rgba + ((size_t)y * (size_t)width + (size_t)x) * 4;
            if (backdrop) {
                // The left part sits in shadow so the text stays readable.
                const uint8_t *s = g_m12_intro_background_rgb + ((size_t)y * M12_INTRO_WIDTH + (size_t)x) * 3;
                const uint32_t t = x < 288 ? 72u : 100u;
                // Multiplying by 5243 and shifting by 19 stands in for dividing by 100: 200 at 72
                // percent gives 144, and 255 at 100 stays 255.
                for (int c = 0; c < 3; ++c) p[c] = (uint8_t)(s[c] * t * 5243u >> 19);
            } else {
                // A diagonal pattern that moves on one step every 31 ms; q stays in 0 to 42, which
                // keeps all channels between 5 and 16.
                const uint32_t o = elapsed_ms / 31u + 7u * (uint32_t)y + 13u * (uint32_t)x;
                const uint32_t q = o % 43u;
                p[0] = (uint8_t)(q / 10 + 5);
                p[1] = (uint8_t)(q / 18 + 7);
                p[2] = (uint8_t)(q / 12 + 13);
            }
            p[3] = 255;
        }
    }
    // Must follow the background loop, since blending mixes with the pixels already there.
    draw_embers(rgba, width, height, elapsed_ms, fade);
    draw_sparks(rgba, width, height, elapsed_ms, fade);
    if (version) {
        char text[64];
        // A version longer than 62 characters is cut to fit the buffer.
        std::snprintf(text, sizeof text, "v%s", version);
        m12_intro_text(rgba, width, height, 12, height - 14, text, fade);
    }
    // The credit's 14 characters take 70 pixels at 5 each, so starting 86 from the right edge
    // keeps it inside.
    m12_intro_text(rgba, width, height, width - 86, height - 14, k_credit, fade);
}

void m12_intro_text(uint8_t *rgba, int width, int height, int x, int y, const char *text, int32_t alpha) {
    if (!rgba || !text || alpha <= 0) return;
    static const int32_t k_tone[3] = {190, 160, 120};
    int pen = x;
    // Four columns plus one empty one make the step of 5; unknown characters advance the pen too.
    for (const char *p = text; *p; ++p, pen += 5) {
        char ch = *p;
        if (ch >= 'a' && ch <= 'z') ch = (char)(ch - 'a' + 'A');
        const IntroGlyph *glyph = &k_intro_glyphs[0];
        for (const IntroGlyph &g : k_intro_glyphs) {
            if (g.ch == ch) glyph = &g;
        }
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 6; ++j) {
                if (glyph->columns[i] & (1u << j)) blend(rgba, width, height, pen + i, y + j, k_tone, alpha);
            }
        }
    }
}
