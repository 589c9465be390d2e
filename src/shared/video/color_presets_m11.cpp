/*
 * Recolours pixel buffers in place and holds the display settings that go with that. Colour
 * presets run RGBA pixels through per-channel tables built on first use, except sepia, which mixes
 * the channels. Colour-blindness modes multiply each pixel by an integer matrix. In both, wide
 * vector loops take the bulk of the buffer and a scalar loop finishes the rest with identical
 * bytes, so a change to the arithmetic must be made in each path. High contrast works on one-byte
 * colour values and does nothing until its flag is set. The interface scale is a separate
 * percentage that feeds the length and font helpers.
 */
#include "shared/video/color_presets_m11.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "shared/video/render_m11.h"

namespace {

const char *const g_preset_labels[M11_COLOR_PRESET_COUNT] = {
    "Original", "Atari ST Warm", "Amiga Gold", "VGA Clean", "Sepia", "High Contrast", "Cool Blue"};

// A straight line applied to one channel: output = gain * input + offset, rounded and clamped by
// to_byte. Preset 1 turns red 100 into 1.06 * 100 + 8 = 114, and red 250 into 273, which is
// clamped to 255.
struct Curve {
    float gain, offset;
};

// Per preset: red, green, blue. Preset 4 (sepia) is a matrix instead.
const Curve g_preset_curves[M11_COLOR_PRESET_COUNT][3] = {
    {{1.00f, 0.0f}, {1.00f, 0.0f}, {1.00f, 0.0f}},
    {{1.06f, 8.0f}, {1.02f, 2.0f}, {0.87f, -6.0f}},
    {{1.08f, 10.0f}, {1.00f, 4.0f}, {0.78f, -10.0f}},
    {{1.04f, -4.0f}, {1.04f, -4.0f}, {1.04f, -4.0f}},
    {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    {{1.40f, -40.0f}, {1.40f, -40.0f}, {1.40f, -40.0f}},
    {{0.87f, -6.0f}, {0.97f, -2.0f}, {1.08f, 8.0f}},
};

// Indexed by preset, channel, then input byte. For preset 4 the middle index is the input channel,
// and the three entries are added together to make red alone.
uint8_t g_preset_lut[M11_COLOR_PRESET_COUNT][3][256];
// Set once a preset's tables are filled. The tables depend on constants only, so they never need
// rebuilding.
bool g_preset_lut_built[M11_COLOR_PRESET_COUNT];

const char *const g_labels[M11_COLORBLIND_MODE_COUNT] = {"Off", "Deuteranopia", "Protanopia",
                                                         "Tritanopia"};

// Per-mille factors; row = output channel, columns = input R, G, B.
const int32_t g_matrices[M11_COLORBLIND_MODE_COUNT][3][3] = {
    {{1000, 0, 0}, {0, 1000, 0}, {0, 0, 1000}},
    {{800, 200, 0}, {258, 742, 0}, {0, 142, 858}},
    {{567, 433, 0}, {558, 442, 0}, {0, 242, 758}},
    {{950, 50, 0}, {0, 433, 567}, {0, 475, 525}},
};

// Holds 0 or 1. While it is 0 the remap functions leave colours and pixels as they are.
int g_m11_high_contrast_active = 0;
// Colour values 0 to 15 either keep their value or become 0. The switch in high_contrast_region
// encodes the same mapping, so the two must change together.
const uint8_t k_high_contrast_text[16] = {0, 0, 2, 0, 4, 0, 0, 7, 0, 9, 10, 11, 0, 13, 0, 15};

const char kM11HighContrastManifest[] =
    "M11_HIGH_CONTRAST_OVERLAY_GATE_v1\n"
    "covers: hud_text,dialog_text,action_area_text,rune_strip_text,combat_log_text,"
    "hit_flash_text,death_overlay_text,winner_overlay_text,chrome_rect_remap_with_viewport_fence\n"
    "preserves: dungeon_viewport_320x200_pixels,wall_floor_door_creature_ornament_pixels,"
    "hud_panel_c040_blit_pixels,hud_panel_c017_backdrop_pixels\n"
    "default_state: off\n"
    "v1_fidelity_contract: bit_identical_when_off\n"
    "source_lock: none_accessibility_glue_mirrors_m12_presented_color";

// Holds 100, 150 or 200, since the setter normalises its input first.
int g_ui_scale_percent = 100;

// The clamp comes before the cast because converting an out-of-range float to uint8_t is
// undefined. Values in between round to nearest, halves upwards.
uint8_t to_byte(float v) {
    if (v < 0.0f) return 0;
    if (v > 255.0f) return 255;
    return (uint8_t)std::floor(v + 0.5f);
}

// Callers must pass a preset already checked to be in range, as it indexes the arrays directly.
void build_preset(int preset) {
    if (g_preset_lut_built[preset]) return;
    if (preset == 4) {
        // Sepia's red output is the sum of three rounded terms.
        for (int x = 0; x < 256; ++x) {
            // No clamp is needed for a single term: the largest is 0.769 * 255 + 0.5, about 196.6.
            // The sum of the three can exceed a byte, as white gives 100 + 196 + 48 = 344, so the
            // clamp happens where they are added.
            g_preset_lut[4][0][x] = (uint8_t)std::floor(std::fmaf(0.393f, (float)x, 0.5f));
            g_preset_lut[4][1][x] = (uint8_t)std::floor(std::fmaf(0.769f, (float)x, 0.5f));
            g_preset_lut[4][2][x] = (uint8_t)std::floor(std::fmaf(0.189f, (float)x, 0.5f));
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            const Curve &k = g_preset_curves[preset][c];
            for (int x = 0; x < 256; ++x) {
                // The fused multiply-add rounds once instead of twice, so replacing it with a
                // plain product and sum could shift a value lying next to a rounding boundary.
                g_preset_lut[preset][c][x] = to_byte(std::fmaf(k.gain, (float)x, k.offset));
            }
        }
    }
    g_preset_lut_built[preset] = true;
}

// Computes sepia's green or blue. The order of the terms matters: the first is a plain product and
// the next two are fused onto it, which is the sequence the vector version follows. The result is
// truncated, not rounded, so white's blue is 0.937 * 255 = 238.9 and becomes 238.
uint8_t sepia_channel(float first_gain, float first, float second_gain, float second,
                      float third_gain, float third) {
    float v = first_gain * first;
    v = std::fmaf(second_gain, second, v);
    v = std::fmaf(third_gain, third, v);
    if (v >= 255.0f) return 255;
    return v <= 0.0f ? 0 : (uint8_t)v;
}

uint8_t limit(int32_t v) { return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Remaps a rectangle of one-byte pixels whose rows lie row_width bytes apart, leaving out an
// optional inner rectangle. Bits of preserve mark colour values to leave alone. Returns 1 if at
// least one pixel was stored, otherwise 0.
int high_contrast_region(uint8_t *pixels, int row_width, int height, int x, int y, int width,
                         int region_height, int ex, int ey, int ew, int eh, uint32_t preserve) {
    if (!g_m11_high_contrast_active) return 0;
    if (!pixels || row_width <= 0 || height <= 0 || width <= 0 || region_height <= 0) return 0;
    // The rectangle is clipped to the buffer, so it may start at negative coordinates or run past
    // the edges. The 64-bit sums keep x + width from overflowing int.
    const int64_t x0 = x > 0 ? x : 0;
    const int64_t y0 = y > 0 ? y : 0;
    const int64_t x1 = std::min<int64_t>((int64_t)x + width, row_width);
    const int64_t y1 = std::min<int64_t>((int64_t)y + region_height, height);
    if (x0 >= x1 || y0 >= y1) return 0;
    // An excluded rectangle with no width or height switches the exclusion off. Its right and
    // bottom edges are not part of it.
    const bool has_exception = ew > 0 && eh > 0;
    int wrote = 0;
    for (int64_t py = y0; py < y1; ++py) {
        uint8_t *row = pixels + (size_t)py * (size_t)row_width;
        for (int64_t px = x0; px < x1; ++px) {
            if (has_exception && px >= ex && px < (int64_t)ex + ew && py >= ey &&
                py < (int64_t)ey + eh) {
                continue;
            }
            const uint8_t v = row[px];
            // The test uses the low four bits, and comes before values of 16 and up are turned
            // into 15. Value 18 is therefore kept when bit 2 is set, and becomes 15 otherwise.
            if (preserve & (1u << (v & 15))) continue;
            uint8_t out = v;
            if (v >= 16) {
                out = 15;
            } else {
                switch (v) {
                case 1: case 3: case 5: case 6: case 8: case 12: case 14: out = 0; break;
                default: break;
                }
            }
            // Writing the same value back still counts, as the original did.
            row[px] = out;
            wrote = 1;
        }
    }
    return wrote;
}

}  // namespace

// An out-of-range preset is stored as 0, the identity, and the return value is 0 either way.
int M11_Render_SetColorPreset(int preset) {
    m11_render_state_record()->color_preset = (preset >= 0 && preset <= 6) ? preset : 0;
    return 0;
}

// Gives the preset both as the return value and through out, which may be null.
int M11_Render_GetColorPreset(int *out) {
    const int preset = m11_render_state_record()->color_preset;
    if (out) *out = preset;
    return preset;
}

const char *M11_ColorPreset_GetLabel(int preset) {
    return (preset >= 0 && preset < M11_COLOR_PRESET_COUNT) ? g_preset_labels[preset] : nullptr;
}

int M11_ColorPreset_IsValid(int preset) {
    return preset >= 0 && preset < M11_COLOR_PRESET_COUNT ? 1 : 0;
}

// Out-of-range numbers do not count as identity here, although M11_ColorPreset_ApplyRGBA leaves
// the pixels alone for them too.
int M11_ColorPreset_IsIdentity(int preset) { return preset == 0 ? 1 : 0; }

namespace {

#if defined(__x86_64__)
// Sepia eight pixels at a time where the processor has the fused
// multiply-add: the same single-precision steps as the table and
// sepia_channel (a product, then fused multiply-adds; red the sum of three
// floors of fused x k + 0.5), so the same bytes. Without it every fmaf is a
// library call, which made sepia eight times slower than the other presets.
// Returns the pixels done.
__attribute__((target("avx2,fma"))) size_t sepia_eight_at_a_time(uint8_t *rgba, size_t n) {
    // Each 32-bit lane holds one pixel with red in the lowest byte, then green, blue and alpha, so
    // a shift and this mask isolate a channel.
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    const __m256 half = _mm256_set1_ps(0.5f), top = _mm256_set1_ps(255.0f);
    const __m256i top_int = _mm256_set1_epi32(255);
    const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
    size_t i = 0;
    // Stops while fewer than eight pixels remain, so no load or store passes the end of the
    // buffer. The caller finishes the remainder.
    for (; i + 8 <= n; i += 8) {
        uint8_t *p = rgba + i * 4;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256 r = _mm256_cvtepi32_ps(_mm256_and_si256(v, bytes));
        const __m256 g = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 8), bytes));
        const __m256 b = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 16), bytes));
        const __m256i tr = _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_fmadd_ps(_mm256_set1_ps(0.393f), r, half)));
        const __m256i tg = _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_fmadd_ps(_mm256_set1_ps(0.769f), g, half)));
        const __m256i tb = _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_fmadd_ps(_mm256_set1_ps(0.189f), b, half)));
        // The sum is clamped as integers, after each term has been floored. Adding the floats
        // first would give different bytes.
        const __m256i red = _mm256_min_epi32(_mm256_add_epi32(_mm256_add_epi32(tr, tg), tb), top_int);
        __m256 x = _mm256_mul_ps(_mm256_set1_ps(0.686f), g);
        x = _mm256_fmadd_ps(_mm256_set1_ps(0.349f), r, x);
        x = _mm256_fmadd_ps(_mm256_set1_ps(0.168f), b, x);
        // Only an upper clamp is needed, since the gains and inputs are never negative. The
        // conversion truncates, matching the cast in sepia_channel.
        const __m256i green = _mm256_cvttps_epi32(_mm256_min_ps(x, top));
        x = _mm256_mul_ps(_mm256_set1_ps(0.534f), g);
        x = _mm256_fmadd_ps(_mm256_set1_ps(0.272f), r, x);
        x = _mm256_fmadd_ps(_mm256_set1_ps(0.131f), b, x);
        const __m256i blue = _mm256_cvttps_epi32(_mm256_min_ps(x, top));
        // Alpha is copied from the source pixel. Each colour is at most 255 by now, so the shifted
        // values cannot spill into a neighbouring byte.
        const __m256i out = _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(v, alpha), red),
            _mm256_or_si256(_mm256_slli_epi32(green, 8), _mm256_slli_epi32(blue, 16)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), out);
    }
    return i;
}

// Must be true before sepia_eight_at_a_time is called, because that function is compiled for
// instructions a processor may lack. Both features are tested, and the answer is kept after the
// first call.
bool sepia_wide_supported() {
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported;
}
#endif

}  // namespace

void M11_ColorPreset_ApplyRGBA(int preset, uint8_t *rgba, int width, int height) {
    // Preset 0 also returns here, since it would change nothing.
    if (preset < 1 || preset > 6 || !rgba || width <= 0 || height <= 0) return;
    build_preset(preset);
    const size_t n = (size_t)width * (size_t)height;
    if (preset == 4) {
        const uint8_t *t1 = g_preset_lut[4][0];
        const uint8_t *t2 = g_preset_lut[4][1];
        const uint8_t *t3 = g_preset_lut[4][2];
        size_t i = 0;
#if defined(__x86_64__)
        if (sepia_wide_supported()) i = sepia_eight_at_a_time(rgba, n);
#endif
        for (; i < n; ++i) {
            uint8_t *p = rgba + i * 4;
            // All three inputs are copied before p[0] is overwritten, because green and blue are
            // computed from the original red.
            const float r = p[0], g = p[1], b = p[2];
            const int red = t1[p[0]] + t2[p[1]] + t3[p[2]];
            p[0] = (uint8_t)(red > 255 ? 255 : red);
            p[1] = sepia_channel(0.686f, g, 0.349f, r, 0.168f, b);
            p[2] = sepia_channel(0.534f, g, 0.272f, r, 0.131f, b);
        }
        return;
    }
    const uint8_t *lr = g_preset_lut[preset][0];
    const uint8_t *lg = g_preset_lut[preset][1];
    const uint8_t *lb = g_preset_lut[preset][2];
    for (size_t i = 0; i < n; ++i) {
        uint8_t *p = rgba + i * 4;
        p[0] = lr[p[0]];
        p[1] = lg[p[1]];
        p[2] = lb[p[2]];
    }
}

const char *M11_Colorblind_GetLabel(int mode) {
    return (mode >= 0 && mode < M11_COLORBLIND_MODE_COUNT) ? g_labels[mode] : nullptr;
}

// Unlike the preset version, an out-of-range mode counts as identity, in line with the functions
// below that ignore such modes.
int M11_Colorblind_IsIdentity(int mode) { return (mode >= 1 && mode <= 3) ? 0 : 1; }

void M11_Colorblind_RemapRGB(uint8_t *red, uint8_t *green, uint8_t *blue, int mode) {
    if (mode < 1 || mode > 3 || !red || !green || !blue) return;
    // The inputs are copied first because each output row needs all three originals. Mode 1 turns
    // pure red 255, 0, 0 into 204, 65, 0: 800 * 255 / 1000 = 204, and 258 * 255 / 1000 = 65.79,
    // truncated.
    const int32_t r = *red, g = *green, b = *blue;
    const int32_t(*m)[3] = g_matrices[mode];
    *red = limit((m[0][0] * r + m[0][1] * g + m[0][2] * b) / 1000);
    *green = limit((m[1][0] * r + m[1][1] * g + m[1][2] * b) / 1000);
    *blue = limit((m[2][0] * r + m[2][1] * g + m[2][2] * b) / 1000);
}

namespace {

#if defined(__x86_64__)
// The four-pixel step below, eight pixels at a time where the processor has
// the 256-bit integer instructions: the same operations on each 128-bit
// half, so the same bytes. At 1920x1080 the four-pixel step alone took about
// 1.4 ms, a third of a filtered launcher frame. Returns the pixels done.
__attribute__((target("avx2"))) size_t colorblind_eight_at_a_time(const int32_t (*m)[3],
                                                                  uint8_t *rgba, size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
    const __m256i by125 = _mm256_set1_epi32(33555);
    __m256i weights[3];
    for (int row = 0; row < 3; ++row) {
        // Weights are laid out to match pixels widened to 16 bits per channel. The fourth weight
        // is 0, so alpha adds nothing to a sum.
        weights[row] = _mm256_setr_epi16((short)m[row][0], (short)m[row][1], (short)m[row][2], 0,
                                         (short)m[row][0], (short)m[row][1], (short)m[row][2], 0,
                                         (short)m[row][0], (short)m[row][1], (short)m[row][2], 0,
                                         (short)m[row][0], (short)m[row][1], (short)m[row][2], 0);
    }
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint8_t *p = rgba + i * 4;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i lo = _mm256_unpacklo_epi8(v, zero);
        const __m256i hi = _mm256_unpackhi_epi8(v, zero);
        __m256i out = _mm256_and_si256(v, alpha);
        for (int row = 0; row < 3; ++row) {
            // The multiply-add leaves two partial sums per pixel, red with green and blue with
            // alpha. The two shuffles gather the first and second partials, and adding them gives
            // one total per pixel. Unpacking and shuffling both stay within 128-bit halves, so the
            // pixels end up in their original order.
            const __m256 a = _mm256_castsi256_ps(_mm256_madd_epi16(lo, weights[row]));
            const __m256 b = _mm256_castsi256_ps(_mm256_madd_epi16(hi, weights[row]));
            const __m256i sum = _mm256_add_epi32(
                _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
            const __m256i eighth = _mm256_srli_epi32(sum, 3);
            // A sum divided by 8 is at most 31,875, so it fits the 16-bit multiply, whose high
            // half already supplies 16 of the 22 shifted bits. A sum of 204,000 becomes 25,500,
            // and 25,500 * 33,555 >> 22 is 204.
            const __m256i q = _mm256_srli_epi32(_mm256_mulhi_epu16(eighth, by125), 6);
            out = _mm256_or_si256(out, _mm256_slli_epi32(q, 8 * row));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), out);
    }
    return i;
}

bool colorblind_wide_supported() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

}  // namespace

void M11_Colorblind_ApplyRGBA(int mode, uint8_t *rgba, int width, int height) {
    if (mode < 1 || mode > 3 || !rgba || width <= 0 || height <= 0) return;
    const size_t n = (size_t)width * (size_t)height;
    const int32_t(*m)[3] = g_matrices[mode];
    // The loops share this index, each starting where the last one stopped. With all of them
    // available, 15 pixels are split into 8, then 4, then 3 singly.
    size_t i = 0;
#if defined(__x86_64__)
    if (colorblind_wide_supported()) i = colorblind_eight_at_a_time(m, rgba, n);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, with the same result as M11_Colorblind_RemapRGB
    // bit for bit: at 1920x1080 a call per pixel cost several milliseconds a
    // frame. Every weight is at least 0 and each row sums to 1000, so a sum
    // is at most 255,000 and its quotient by 1000 never leaves 0-255. That
    // quotient is taken as (sum / 8) * 33,555 >> 22, which equals sum / 1000
    // for every sum up to 255,000 (the rounding error stays below 0.005,
    // less than the 0.008 a quotient by 125 is ever short of the next
    // integer).
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32((int)0xFF000000u);
    const __m128i by125 = _mm_set1_epi32(33555);
    __m128i weights[3];
    for (int row = 0; row < 3; ++row) {
        // Same layout as in the eight-pixel version, for two widened pixels per register.
        weights[row] = _mm_setr_epi16((short)m[row][0], (short)m[row][1], (short)m[row][2], 0,
                                      (short)m[row][0], (short)m[row][1], (short)m[row][2], 0);
    }
    for (; i + 4 <= n; i += 4) {
        uint8_t *p = rgba + i * 4;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i lo = _mm_unpacklo_epi8(v, zero);
        const __m128i hi = _mm_unpackhi_epi8(v, zero);
        __m128i out = _mm_and_si128(v, alpha);
        for (int row = 0; row < 3; ++row) {
            const __m128 a = _mm_castsi128_ps(_mm_madd_epi16(lo, weights[row]));
            const __m128 b = _mm_castsi128_ps(_mm_madd_epi16(hi, weights[row]));
            const __m128i sum = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                              _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
            const __m128i eighth = _mm_srli_epi32(sum, 3);
            const __m128i q = _mm_srli_epi32(_mm_mulhi_epu16(eighth, by125), 6);
            out = _mm_or_si128(out, _mm_slli_epi32(q, 8 * row));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), out);
    }
#endif
    for (; i < n; ++i) {
        uint8_t *p = rgba + i * 4;
        M11_Colorblind_RemapRGB(&p[0], &p[1], &p[2], mode);
    }
}

void M11_HighContrast_SetActive(int on) { g_m11_high_contrast_active = on ? 1 : 0; }

int M11_HighContrast_IsActive(void) { return g_m11_high_contrast_active; }

const char *M11_HighContrast_GetManifest(void) { return kM11HighContrastManifest; }

// Remaps one colour value at a time. Negative values pass through unchanged even when the mode is
// on, and values above 15 become 15.
int M11_HighContrast_RemapPresentedColor(int color) {
    if (!g_m11_high_contrast_active || color < 0) return color;
    if (color > 15) return 15;
    return k_high_contrast_text[color];
}

// Passes an empty excluded rectangle, so the whole clipped region is processed.
int M11_HighContrast_ApplyActiveRGBA(uint8_t *pixels, int row_width, int height, int x, int y,
                                     int width, int region_height, uint32_t preserve_mask) {
    return high_contrast_region(pixels, row_width, height, x, y, width, region_height, 0, 0, 0, 0,
                                preserve_mask);
}

int M11_HighContrast_ApplyActiveRGBAExceptRect(uint8_t *pixels, int row_width, int height, int x,
                                               int y, int width, int region_height, int except_x,
                                               int except_y, int except_width,
                                               int except_height, uint32_t preserve_mask) {
    return high_contrast_region(pixels, row_width, height, x, y, width, region_height, except_x,
                                except_y, except_width, except_height, preserve_mask);
}

// Rounds up to the next supported step: 101 becomes 150 and 151 becomes 200. Anything above 200 is
// held at 200.
int M11_UIScale_NormalizePercent(int percent) {
    if (percent <= 100) return 100;
    if (percent <= 150) return 150;
    return 200;
}

void M11_UIScale_SetPercent(int percent) {
    g_ui_scale_percent = M11_UIScale_NormalizePercent(percent);
}

int M11_UIScale_GetPercent(void) { return g_ui_scale_percent; }

// Uses the same thresholds as M11_UIScale_NormalizePercent, so a percentage gives the same font
// scale before and after normalising.
int M11_UIScale_PercentToFontScale(int percent) {
    if (percent <= 100) return 1;
    if (percent <= 150) return 2;
    return 3;
}

int M11_UIScale_GetFontScale(void) { return M11_UIScale_PercentToFontScale(g_ui_scale_percent); }

int M11_UIScale_Apply(int length) {
    // The product is formed in 64 bits because a large length times 200 would overflow int. Adding
    // 50 rounds positive lengths to nearest: 7 at 150 percent is (1050 + 50) / 100 = 11.
    const int64_t v = ((int64_t)length * g_ui_scale_percent + 50) / 100;
    // Scaling can push a large length past the int range, so the result is held at the limit
    // instead of wrapping.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}
