// Filters and upscalers of the modern presentation modes of titles A
// ("tk1") and B ("rqz"): title B's filter chain and its configuration
// (dither clean-up and palette interpolation on indexed pixels, CRT
// scanlines on RGBA pixels), title A's filter entry points, and one
// upscaler per title with its own configuration (factor and bilinear flag).
//
// Indexed pixels carry a colour in the low four bits and a light level
// (palette bank) in the high four bits; the filters keep that split.
// RGBA pixels of the title B filters and the upscalers are 32-bit values
// 0xAARRGGBB (bytes B, G, R, A in memory on a little-endian machine);
// title A's RGBA entry points take the renderer's byte buffer.
//
// The configurations and the two 64,000-byte scratch copies are process
// statics: main thread only, one frame at a time.
#pragma once
#include <cstdint>

enum : int32_t {
    V2_FILTER_MAX_PIXELS = 64000,  // 320x200; larger frames are refused
    V2_UPSCALE_DEFAULT_FACTOR = 2,
};

// Colour for an index outside the palette: opaque black.
#define V2_UPSCALE_OUTSIDE_PALETTE 0xFF000000u

struct RqzV2FilterConfig {
    int32_t crt_scanlines_enabled;          // 0/1, default 0
    int32_t strength;                       // 0-100, default 35
    int32_t palette_interpolation_enabled;  // 0/1, default 0
    int32_t dither_cleanup_enabled;         // 0/1, default 0
};

struct V2UpscaleConfig {
    int32_t factor;    // 1, 2 or 4 once set; 0 before the first set or init
    uint8_t bilinear;  // 0/1
};

// Title B filters.
void rqz_v2_filter_config_defaults(RqzV2FilterConfig *config);
void rqz_v2_filter_config_sanitize(RqzV2FilterConfig *config);
RqzV2FilterConfig rqz_v2_filter_config_get(void);
void rqz_v2_filter_config_apply(const RqzV2FilterConfig *config);  // null: defaults
void rqz_v2_filter_config_reset(void);
// Number of filters run (0-2); 0 for a missing buffer or a non-positive size.
int rqz_v2_filter_chain_apply_indexed(uint8_t *pixels, int width, int height);
// 1 when the scanlines ran, else 0.
int rqz_v2_filter_chain_apply_rgba(uint32_t *pixels, int width, int height);
// 0, or -1 for a missing buffer or a non-positive size.
int rqz_v2_filter_crt_scanlines_rgba(uint32_t *pixels, int width, int height, int strength);
// 0, or -1 for a missing buffer, a side below 3 or more than 64,000 pixels.
int rqz_v2_filter_dither_cleanup_indexed(uint8_t *pixels, int width, int height);
int rqz_v2_filter_palette_interpolate_indexed(uint8_t *pixels, int width, int height,
                                              int amount);
const char *rqz_v2_filter_config_source_evidence(void);

// Title A filter entry points. As in the original program they check their
// arguments (0 when the buffer is there and both sides are at least 1, else
// -1) and leave every pixel as it is.
int tk1_v2_filter_crt_scanlines_rgba(uint8_t *rgba, int width, int height, int strength);
int tk1_v2_filter_sharpen_rgba(uint8_t *rgba, int width, int height, int amount);
int tk1_v2_filter_dither_cleanup_indexed(uint8_t *pixels, int width, int height);
int tk1_v2_filter_palette_interpolate_indexed(uint8_t *pixels, int width, int height,
                                              int amount);
// Copies title A's VGA palette at its six light levels (6 x 16 x RGB = 288
// bytes) to `out`; the grading arguments are not used. 0, or -1 without out.
int tk1_v2_filter_palette_build_lut(int gamma, int brightness, int contrast, uint8_t *out);

// Upscalers, title A. Every one does nothing for a missing buffer or a
// non-positive size.
void v2_upscale_init(const V2UpscaleConfig *config);  // null: factor 2, bilinear 0
int v2_upscale_set_scale(int factor);                 // stores 1, 2 or 4; returns factor
void v2_upscale_nearest(const uint8_t *src, int src_w, int src_h, uint8_t *dst, int dst_w,
                        int dst_h);
void v2_upscale_bilinear(const uint8_t *src, int src_w, int src_h, uint8_t *dst, int dst_w,
                         int dst_h);
// To factor x width by factor x height, bilinear when the flag is set.
void v2_upscale_process_frame(const uint8_t *src, int width, int height, uint8_t *dst);
// EPX / Scale2x doubling to 2 x width by 2 x height.
void v2_upscale_epx(const uint8_t *src, int width, int height, uint8_t *dst);
void v2_upscale_palette_to_rgba(const uint8_t *indices, int width, int height,
                                const uint32_t *palette, int palette_size, uint32_t *dst);
// EPX into `doubled` (2w x 2h bytes), then palette conversion into `dst`.
void v2_upscale_full_pipeline(const uint8_t *indices, int width, int height,
                              const uint32_t *palette, int palette_size, uint8_t *doubled,
                              uint32_t *dst);
const char *v2_upscale_v21_source_evidence(void);

// Upscalers, title B: the same, with their own configuration, plus the
// getters, the 224x136 viewport and the 320x64 panel (factor 1: palette
// conversion only; otherwise the full pipeline).
void rqz_v2_upscale_init(const V2UpscaleConfig *config);
int rqz_v2_upscale_set_scale(int factor);
int rqz_v2_upscale_get_scale(void);
int rqz_v2_upscale_get_bilinear(void);
void rqz_v2_upscale_nearest(const uint8_t *src, int src_w, int src_h, uint8_t *dst, int dst_w,
                            int dst_h);
void rqz_v2_upscale_bilinear(const uint8_t *src, int src_w, int src_h, uint8_t *dst, int dst_w,
                             int dst_h);
void rqz_v2_upscale_process_frame(const uint8_t *src, int width, int height, uint8_t *dst);
void rqz_v2_upscale_epx(const uint8_t *src, int width, int height, uint8_t *dst);
void rqz_v2_upscale_palette_to_rgba(const uint8_t *indices, int width, int height,
                                    const uint32_t *palette, int palette_size, uint32_t *dst);
void rqz_v2_upscale_full_pipeline(const uint8_t *indices, int width, int height,
                                  const uint32_t *palette, int palette_size, uint8_t *doubled,
                                  uint32_t *dst);
void rqz_v2_upscale_9square_viewport(const uint8_t *indices, int width, int height,
                                     const uint32_t *palette, int palette_size, uint8_t *doubled,
                                     uint32_t *dst);
void rqz_v2_upscale_panel(const uint8_t *indices, int width, int height, const uint32_t *palette,
                          int palette_size, uint8_t *doubled, uint32_t *dst);
const char *rqz_v2_upscale_v21_source_evidence(void);
