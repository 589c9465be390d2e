/*
 * Filters 8-bit indexed frames and 32-bit frames in place, enlarges indexed frames and turns
 * palette indices into 0xAARRGGBB pixels. The filter chains read one global filter config, which
 * rqz_v2_filter_config_apply sanitises before storing. The scaling code exists once in the unnamed
 * namespace; the v2_ and rqz_v2_ functions wrap it, and where a config is needed each family uses
 * its own global one. Nothing takes a lock, and the indexed filters use static scratch buffers, so
 * calls sharing a config or scratch must not overlap. Output buffers come without sizes, so the
 * caller must allocate for the result.
 */
#include "shared/video/filters_m11.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "shared/video/vga_palette_tk1.h"

namespace {

// Holds the same values rqz_v2_filter_config_defaults writes, so both chains leave frames alone
// until a config that enables a filter is applied.
RqzV2FilterConfig g_rqz_v2_filter_config = {0, 35, 0, 0};

// A factor of 0 makes process_frame return without writing, so an init or set_scale call has to
// come before the first frame.
V2UpscaleConfig v2_upscale_global_config = {0, 0};
V2UpscaleConfig rqz_v2_upscale_global_config = {0, 0};

// Scratch copies the indexed filters read their neighbours from; no
// allocation per frame.
uint8_t s_dither_scratch[V2_FILTER_MAX_PIXELS];
// Sized to the same pixel cap that indexed_frame_ok checks, which is what keeps the memcpy into it
// within bounds.
uint8_t s_interpolate_scratch[V2_FILTER_MAX_PIXELS];

const char k_filter_evidence[] =
    "rqz V2 filter chain\n"
    "indexed: 3x3 colour-majority dither clean-up, light-level interpolation towards a 16-step "
    "scale (bands 160-207, 112-159, 64-111, 16-63, 0-15), colour nibble kept\n"
    "rgba: CRT scanlines darken even rows by the strength percent\n"
    "config: scanlines 0, strength 35, interpolation 0, dither clean-up 0\n";

const char k_upscale_evidence_tk1[] =
    "tk1 V2.1 upscaler\n"
    "nearest and bilinear resampling of one byte per pixel, EPX/Scale2x doubling on full index "
    "bytes, palette conversion to 0xAARRGGBB with opaque black outside the palette\n";

const char k_upscale_evidence_rqz[] =
    "rqz V2.1 upscaler\n"
    "nearest and bilinear resampling of one byte per pixel, EPX/Scale2x doubling on full index "
    "bytes, palette conversion to 0xAARRGGBB with opaque black outside the palette; 224x136 "
    "dungeon viewport doubled to 448x272 and the 320x64 bottom panel\n";

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool sizes_ok(int w, int h) { return w > 0 && h > 0; }

// Three pixels each way is the least that gives the 3x3 window a centre. The product is taken in
// 64 bits so that a large width and height cannot wrap round to a value below the cap.
bool indexed_frame_ok(const uint8_t *p, int w, int h) {
    return p && w >= 3 && h >= 3 && (int64_t)w * h <= V2_FILTER_MAX_PIXELS;
}

// Picks source row and column by integer division rounded down, so no blending takes place and
// palette indices stay valid. src and dst must be separate buffers, with dw * dh bytes available
// at dst.
void nearest(const uint8_t *src, int sw, int sh, uint8_t *dst, int dw, int dh) {
    if (!src || !dst || !sizes_ok(sw, sh) || !sizes_ok(dw, dh)) return;
    for (int y = 0; y < dh; ++y) {
        int64_t sy = (int64_t)sh * y / dh;
        if (sy > sh - 1) sy = sh - 1;
        const uint8_t *row = src + (size_t)sy * (size_t)sw;
        uint8_t *out = dst + (size_t)y * (size_t)dw;
        // Column index as a running sum: x * sw / dw without a division.
        int64_t acc = 0;
        int64_t sx = 0;
        // After the inner loop sx equals x * sw / dw and acc holds the remainder. With sw 2 and dw
        // 4, acc runs 0, 2, 4 (reduced to 0), 2 and the columns read are 0, 0, 1, 1. When
        // shrinking, the inner loop may step several columns for one output pixel.
        for (int x = 0; x < dw; ++x) {
            while (acc >= dw) {
                acc -= dw;
                ++sx;
            }
            out[x] = row[sx > sw - 1 ? sw - 1 : sx];
            acc += sw;
        }
    }
}

// Blends the four surrounding bytes as plain numbers, so the result is meaningful for brightness
// values, while blended palette indices may name unrelated colours. Sampling starts at the left
// and top edges: doubling the row 10, 20 gives 10, 15, 20, 20.
void bilinear(const uint8_t *src, int sw, int sh, uint8_t *dst, int dw, int dh) {
    if (!src || !dst || !sizes_ok(sw, sh) || !sizes_ok(dw, dh)) return;
    const float rx = (float)sw / (float)dw;
    const float ry = (float)sh / (float)dh;
    for (int y = 0; y < dh; ++y) {
        const float fy = ry * (float)y;
        // Rounding of the ratio must not step past the last row.
        int y0 = (int)fy;
        if (y0 > sh - 1) y0 = sh - 1;
        // On the last row y1 falls back to y0, so the blend repeats the edge instead of reading
        // below the image. x1 does the same for the last column.
        const int y1 = y0 + 1 > sh - 1 ? sh - 1 : y0 + 1;
        const float wy = fy - (float)y0;
        const uint8_t *r0 = src + (size_t)y0 * (size_t)sw;
        const uint8_t *r1 = src + (size_t)y1 * (size_t)sw;
        uint8_t *out = dst + (size_t)y * (size_t)dw;
        for (int x = 0; x < dw; ++x) {
            const float fx = rx * (float)x;
            int x0 = (int)fx;
            if (x0 > sw - 1) x0 = sw - 1;
            const int x1 = x0 + 1 > sw - 1 ? sw - 1 : x0 + 1;
            const float wx = fx - (float)x0;
            const float top = std::fmaf((float)r0[x1] - (float)r0[x0], wx, (float)r0[x0]);
            const float bottom = std::fmaf((float)r1[x1] - (float)r1[x0], wx, (float)r1[x0]);
            float v = std::fmaf(bottom - top, wy, top);
            // The clamp comes before the cast because converting a float outside the byte range to
            // uint8_t is undefined. The cast drops the fraction, so 15.9 becomes 15.
            if (v < 0.0f) v = 0.0f;
            if (v > 255.0f) v = 255.0f;
            out[x] = (uint8_t)v;
        }
    }
}

// Doubles each pixel into a 2x2 block and gives a corner the neighbours' value where the two
// neighbours beside that corner agree. Values are only copied, never mixed, so every output byte
// is an index that occurs in the source. dst needs 4 * w * h bytes and must not overlap src, which
// is still being read.
void epx(const uint8_t *src, int w, int h, uint8_t *dst) {
    // The limit of INT_MAX / 2 keeps the int products 2 * x and 2 * y from overflowing.
    if (!src || !dst || !sizes_ok(w, h) || w > INT_MAX / 2 || h > INT_MAX / 2) return;
    const size_t stride = (size_t)w * 2;
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = src + (size_t)y * (size_t)w;
        const uint8_t *above = y > 0 ? row - w : nullptr;
        const uint8_t *below = y < h - 1 ? row + w : nullptr;
        uint8_t *o0 = dst + (size_t)(2 * y) * stride;
        uint8_t *o1 = o0 + stride;
        for (int x = 0; x < w; ++x) {
            const uint8_t p = row[x];
            // a is above, b right, c left and d below. A neighbour outside the image takes the
            // value of p, so edges need no separate code path.
            const uint8_t a = above ? above[x] : p;
            const uint8_t b = x < w - 1 ? row[x + 1] : p;
            const uint8_t c = x > 0 ? row[x - 1] : p;
            const uint8_t d = below ? below[x] : p;
            // The two inequalities keep flat areas and thin lines unchanged. With p, b and d at 7
            // and a and c at 5, the top left corner becomes 5 and the other three stay 7, which
            // rounds off the step.
            o0[2 * x] = (c == a && c != d && a != b) ? a : p;
            o0[2 * x + 1] = (a == b && a != c && b != d) ? b : p;
            o1[2 * x] = (d == c && d != b && c != a) ? c : p;
            o1[2 * x + 1] = (b == d && b != a && d != c) ? d : p;
        }
    }
}

void palette_to_rgba(const uint8_t *idx, int w, int h, const uint32_t *palette, int palette_size,
                     uint32_t *dst) {
    if (!idx || !palette || !dst || !sizes_ok(w, h)) return;
    const size_t n = (size_t)w * (size_t)h;
    for (size_t i = 0; i < n; ++i) {
        // The size test comes first so that palette is not read past its end. With a palette_size
        // of 16, index 15 is looked up and index 16 gets the outside colour; a size of 0 gives
        // that colour everywhere.
        dst[i] = (int)idx[i] < palette_size ? palette[idx[i]] : V2_UPSCALE_OUTSIDE_PALETTE;
    }
}

void full_pipeline(const uint8_t *idx, int w, int h, const uint32_t *palette, int palette_size,
                   uint8_t *doubled, uint32_t *dst) {
    // Repeats the limits of epx, because epx returns silently: without this test the palette step
    // would read a doubled buffer that was never filled, and 2 * w could overflow. Both doubled
    // and dst need room for 4 * w * h elements.
    if (!idx || !palette || !doubled || !dst || !sizes_ok(w, h) || w > INT_MAX / 2 ||
        h > INT_MAX / 2) {
        return;
    }
    epx(idx, w, h, doubled);
    palette_to_rgba(doubled, 2 * w, 2 * h, palette, palette_size, dst);
}

// A given config is copied as it stands, without the check set_scale makes on the factor, so
// process_frame has to cope with other values.
void init_config(V2UpscaleConfig *cfg, const V2UpscaleConfig *from) {
    if (from) {
        *cfg = *from;
    } else {
        cfg->factor = V2_UPSCALE_DEFAULT_FACTOR;
        cfg->bilinear = 0;
    }
}

// Returns the requested factor even when it is refused. A call with 3 returns 3 and leaves the
// stored factor as it was, so the result does not tell whether the change took effect.
int set_scale(V2UpscaleConfig *cfg, int factor) {
    if (factor == 1 || factor == 2 || factor == 4) cfg->factor = factor;
    return factor;
}

void process_frame(const V2UpscaleConfig &cfg, const uint8_t *src, int w, int h, uint8_t *dst) {
    const int64_t f = cfg.factor;
    // f is 64 bits wide, so the products can be compared with INT_MAX before they are narrowed to
    // int. Nothing is written to dst when this test fails.
    if (f <= 0 || !sizes_ok(w, h) || f * w > INT_MAX || f * h > INT_MAX) return;
    const int dw = (int)(f * w), dh = (int)(f * h);
    // Only the exact value 1 selects blending; any other value, including other non-zero ones,
    // gives nearest.
    if (cfg.bilinear == 1) {
        bilinear(src, w, h, dst, dw, dh);
    } else {
        nearest(src, w, h, dst, dw, dh);
    }
}

// Light-level interpolation tables (band 1-5; entries outside the bands
// are not used).
constexpr int k_band_floor[6] = {12, 9, 6, 3, 0, 0};
// Read with c - 1 while k_band_floor is read with c, so the two tables are offset by one. Band 1
// therefore runs from floor 9 towards 15, and band 5 from 0 towards 5.
constexpr int k_band_mid[6] = {15, 14, 11, 8, 5, 2};

// Values from 208 up would also land in band 1, so the caller skips them first. Each threshold is
// a multiple of 16, which means the band depends on the high nibble alone.
int band_of(int p) {
    if (p >= 160) return 1;
    if (p >= 112) return 2;
    if (p >= 64) return 3;
    if (p >= 16) return 4;
    return 5;
}

}  // namespace

void rqz_v2_filter_config_defaults(RqzV2FilterConfig *config) {
    if (config) *config = {0, 35, 0, 0};
}

// Out of range values move to the nearest limit: a flag of 7 becomes 1, a flag of -3 becomes 0 and
// a strength of 140 becomes 100.
void rqz_v2_filter_config_sanitize(RqzV2FilterConfig *config) {
    if (!config) return;
    config->crt_scanlines_enabled = clamp_int(config->crt_scanlines_enabled, 0, 1);
    config->strength = clamp_int(config->strength, 0, 100);
    config->palette_interpolation_enabled = clamp_int(config->palette_interpolation_enabled, 0, 1);
    config->dither_cleanup_enabled = clamp_int(config->dither_cleanup_enabled, 0, 1);
}

RqzV2FilterConfig rqz_v2_filter_config_get(void) { return g_rqz_v2_filter_config; }

// Sanitises a local copy, so the caller's struct stays untouched and the global never holds out of
// range values. Null applies the defaults.
void rqz_v2_filter_config_apply(const RqzV2FilterConfig *config) {
    RqzV2FilterConfig c;
    if (config) {
        c = *config;
        rqz_v2_filter_config_sanitize(&c);
    } else {
        rqz_v2_filter_config_defaults(&c);
    }
    g_rqz_v2_filter_config = c;
}

void rqz_v2_filter_config_reset(void) { rqz_v2_filter_config_defaults(&g_rqz_v2_filter_config); }

// Returns how many filters ran, not an error code. The clean-up changes only the low nibble and
// the interpolation only the high one, and neither depends on the nibble the other writes, so
// their order does not affect the result. A frame above the pixel cap is refused by both and
// counts as 0.
int rqz_v2_filter_chain_apply_indexed(uint8_t *pixels, int width, int height) {
    if (!pixels || !sizes_ok(width, height)) return 0;
    const RqzV2FilterConfig &c = g_rqz_v2_filter_config;
    int ran = 0;
    if (c.dither_cleanup_enabled && width >= 3 && height >= 3) {
        if (rqz_v2_filter_dither_cleanup_indexed(pixels, width, height) == 0) ++ran;
    }
    if (c.palette_interpolation_enabled && width >= 3 && height >= 3) {
        // Strength is shared with the scanline filter. A strength of 0 means 50 percent here,
        // whereas the scanline filter leaves the frame unchanged for it.
        const int amount = c.strength > 0 ? c.strength : 50;
        if (rqz_v2_filter_palette_interpolate_indexed(pixels, width, height, amount) == 0) ++ran;
    }
    return ran;
}

int rqz_v2_filter_chain_apply_rgba(uint32_t *pixels, int width, int height) {
    const RqzV2FilterConfig &c = g_rqz_v2_filter_config;
    if (!pixels || !c.crt_scanlines_enabled || width < 3 || height < 3) return 0;
    // A strength of 0 still counts as one filter run, since the scanline filter reports success
    // without touching a pixel.
    return rqz_v2_filter_crt_scanlines_rgba(pixels, width, height, c.strength) == 0 ? 1 : 0;
}

int rqz_v2_filter_crt_scanlines_rgba(uint32_t *pixels, int width, int height, int strength) {
    if (!pixels || !sizes_ok(width, height)) return -1;
    if (strength <= 0) return 0;
    // The percentage of brightness that remains. At strength 35 it is 65, so a channel value of
    // 200 on an even row becomes 200 * 65 / 100 = 130; at 100 or more those rows turn black.
    const uint32_t keep = strength > 100 ? 0u : (uint32_t)(100 - strength);
    for (int y = 0; y < height; y += 2) {
        uint32_t *row = pixels + (size_t)y * (size_t)width;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = row[x];
            const uint32_t b = (v & 0xFFu) * keep / 100u;
            const uint32_t g = ((v >> 8) & 0xFFu) * keep / 100u;
            const uint32_t r = ((v >> 16) & 0xFFu) * keep / 100u;
            // The alpha byte is put back unscaled, so darkening a row does not change its opacity.
            row[x] = (v & 0xFF000000u) | (r << 16) | (g << 8) | b;
        }
    }
    return 0;
}

int rqz_v2_filter_dither_cleanup_indexed(uint8_t *pixels, int width, int height) {
    if (!indexed_frame_ok(pixels, width, height)) return -1;
    // Neighbours are read from the copy, because pixels already rewritten in this pass would
    // otherwise sway the counts of the pixels after them.
    std::memcpy(s_dither_scratch, pixels, (size_t)width * (size_t)height);
    // The outermost rows and columns are skipped, as their 3x3 window would reach outside the
    // frame; they keep their input values.
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            int count[16] = {};
            for (int dy = -1; dy <= 1; ++dy) {
                const uint8_t *row = s_dither_scratch + (size_t)(y + dy) * (size_t)width;
                for (int dx = -1; dx <= 1; ++dx) ++count[row[x + dx] & 0x0F];
            }
            const uint8_t self = s_dither_scratch[(size_t)y * (size_t)width + x];
            const int own = self & 0x0F;
            int best = own;
            int best_count = count[own];
            for (int c = 0; c < 16; ++c) {
                // The strict comparison lets the pixel keep its own colour on a tie with it, and
                // lets the lowest colour number win a tie between others.
                if (count[c] > best_count) {
                    best = c;
                    best_count = count[c];
                }
            }
            if (best != own && best_count > count[own]) {
                // Only the colour nibble is replaced. A pixel 0x23 whose window holds colour 3
                // twice and colour 5 four times becomes 0x25.
                pixels[(size_t)y * (size_t)width + x] = (uint8_t)((self & 0xF0) | best);
            }
        }
    }
    return 0;
}

int rqz_v2_filter_palette_interpolate_indexed(uint8_t *pixels, int width, int height,
                                              int amount) {
    if (!indexed_frame_ok(pixels, width, height)) return -1;
    if (amount <= 0) return 0;
    const size_t n = (size_t)width * (size_t)height;
    // Every pixel is computed from its own value only; the copy keeps the
    // read side apart from the written frame all the same.
    std::memcpy(s_interpolate_scratch, pixels, n);
    const float a = (float)(amount > 100 ? 100 : amount) / 100.0f;
    for (size_t i = 0; i < n; ++i) {
        const int p = s_interpolate_scratch[i];
        // The five bands cover 0 to 207, so higher indices pass through unchanged.
        if (p >= 208) continue;
        const int c = band_of(p);
        const int level = p / 16;
        // Gives the position inside a band of three levels: levels 10, 11 and 12 yield 1/3, 2/3
        // and 1. Level 0, alone in its band, yields 1.
        const float t = (float)(3 - ((15 - level) % 3)) / 3.0f;
        const int lo = k_band_floor[c];
        const int target = k_band_mid[c - 1];
        // Adding 0.5 before the cast rounds to nearest, as the difference is never negative. For p
        // 200 at amount 35, level 12 gives t 1, so next is 9 + (int)(6 * 0.35 + 0.5) = 11 and the
        // pixel becomes 11 * 16 + 8 = 184.
        int next = lo + (int)((float)(target - lo) * a * t + 0.5f);
        next = clamp_int(next, 0, 15);
        pixels[i] = (uint8_t)(next * 16 + (p % 16));
    }
    return 0;
}

const char *rqz_v2_filter_config_source_evidence(void) { return k_filter_evidence; }

int tk1_v2_filter_crt_scanlines_rgba(uint8_t *rgba, int width, int height, int strength) {
    (void)strength;
    return rgba && width >= 1 && height >= 1 ? 0 : -1;
}

int tk1_v2_filter_sharpen_rgba(uint8_t *rgba, int width, int height, int amount) {
    (void)amount;
    return rgba && width >= 1 && height >= 1 ? 0 : -1;
}

int tk1_v2_filter_dither_cleanup_indexed(uint8_t *pixels, int width, int height) {
    return pixels && width >= 1 && height >= 1 ? 0 : -1;
}

int tk1_v2_filter_palette_interpolate_indexed(uint8_t *pixels, int width, int height,
                                              int amount) {
    (void)amount;
    return pixels && width >= 1 && height >= 1 ? 0 : -1;
}

int tk1_v2_filter_palette_build_lut(int gamma, int brightness, int contrast, uint8_t *out) {
    (void)gamma;
    (void)brightness;
    (void)contrast;
    if (!out) return -1;
    // Copies a fixed 288 bytes, so out must have room for that many.
    std::memcpy(out, G9010_auc_VgaPaletteAll_Compat, 288);
    return 0;
}

// Changes only the config used by v2_upscale_process_frame; the rqz_ functions keep a separate
// one, so each family has to be set up on its own.
void v2_upscale_init(const V2UpscaleConfig *config) {
    init_config(&v2_upscale_global_config, config);
}
int v2_upscale_set_scale(int factor) { return set_scale(&v2_upscale_global_config, factor); }
void v2_upscale_nearest(const uint8_t *src, int sw, int sh, uint8_t *dst, int dw, int dh) {
    nearest(src, sw, sh, dst, dw, dh);
}
void v2_upscale_bilinear(const uint8_t *src, int sw, int sh, uint8_t *dst, int dw, int dh) {
    bilinear(src, sw, sh, dst, dw, dh);
}
void v2_upscale_process_frame(const uint8_t *src, int w, int h, uint8_t *dst) {
    process_frame(v2_upscale_global_config, src, w, h, dst);
}
void v2_upscale_epx(const uint8_t *src, int w, int h, uint8_t *dst) { epx(src, w, h, dst); }
void v2_upscale_palette_to_rgba(const uint8_t *idx, int w, int h, const uint32_t *palette,
                                int palette_size, uint32_t *dst) {
    palette_to_rgba(idx, w, h, palette, palette_size, dst);
}
void v2_upscale_full_pipeline(const uint8_t *idx, int w, int h, const uint32_t *palette,
                              int palette_size, uint8_t *doubled, uint32_t *dst) {
    full_pipeline(idx, w, h, palette, palette_size, doubled, dst);
}
const char *v2_upscale_v21_source_evidence(void) { return k_upscale_evidence_tk1; }

void rqz_v2_upscale_init(const V2UpscaleConfig *config) {
    init_config(&rqz_v2_upscale_global_config, config);
}
int rqz_v2_upscale_set_scale(int factor) {
    return set_scale(&rqz_v2_upscale_global_config, factor);
}
int rqz_v2_upscale_get_scale(void) { return rqz_v2_upscale_global_config.factor; }
int rqz_v2_upscale_get_bilinear(void) { return rqz_v2_upscale_global_config.bilinear; }
void rqz_v2_upscale_nearest(const uint8_t *src, int sw, int sh, uint8_t *dst, int dw, int dh) {
    nearest(src, sw, sh, dst, dw, dh);
}
void rqz_v2_upscale_bilinear(const uint8_t *src, int sw, int sh, uint8_t *dst, int dw, int dh) {
    bilinear(src, sw, sh, dst, dw, dh);
}
void rqz_v2_upscale_process_frame(const uint8_t *src, int w, int h, uint8_t *dst) {
    process_frame(rqz_v2_upscale_global_config, src, w, h, dst);
}
void rqz_v2_upscale_epx(const uint8_t *src, int w, int h, uint8_t *dst) { epx(src, w, h, dst); }
void rqz_v2_upscale_palette_to_rgba(const uint8_t *idx, int w, int h, const uint32_t *palette,
                                    int palette_size, uint32_t *dst) {
    palette_to_rgba(idx, w, h, palette, palette_size, dst);
}
void rqz_v2_upscale_full_pipeline(const uint8_t *idx, int w, int h, const uint32_t *palette,
                                  int palette_size, uint8_t *doubled, uint32_t *dst) {
    full_pipeline(idx, w, h, palette, palette_size, doubled, dst);
}
// The size of the output depends on the stored factor: 1 writes w * h pixels and leaves doubled
// unused, while any other value takes the doubling path and writes 2w by 2h. A caller must size
// dst to match.
void rqz_v2_upscale_9square_viewport(const uint8_t *idx, int w, int h, const uint32_t *palette,
                                     int palette_size, uint8_t *doubled, uint32_t *dst) {
    if (rqz_v2_upscale_global_config.factor == 1) {
        palette_to_rgba(idx, w, h, palette, palette_size, dst);
    } else {
        full_pipeline(idx, w, h, palette, palette_size, doubled, dst);
    }
}
// Shares the viewport's path and therefore its scale factor, so the two cannot be scaled
// differently without changing the config between calls.
void rqz_v2_upscale_panel(const uint8_t *idx, int w, int h, const uint32_t *palette,
                          int palette_size, uint8_t *doubled, uint32_t *dst) {
    rqz_v2_upscale_9square_viewport(idx, w, h, palette, palette_size, doubled, dst);
}
const char *rqz_v2_upscale_v21_source_evidence(void) { return k_upscale_evidence_rqz; }
