/*
 * Puts a stored scale and smoothing switch in front of the shared v2_upscale functions. The plain
 * wrappers pass their arguments straight on and ignore that config. process_frame enlarges index
 * bytes by the stored scale, while the screen and viewport calls turn indices into colours and
 * either keep the size or double it. The config should be set through init before drawing; buffers
 * belong to the caller throughout.
 */
#include "veskar/view/veskar_v2_upscale.h"

#include "shared/video/filters_m11.h"

namespace {

// Scale 0 means not configured yet: process_frame then writes nothing, whereas the screen and
// viewport calls still double.
VeskarV2UpscaleConfig veskar_v2_upscale_global_config = {0, 0, 0};

const char k_evidence[] =
    "veskar V2.1 upscaler\n"
    "256x224 NTSC indexed source, EPX/Scale2x doubling to 512x448 on full index bytes, palette "
    "conversion to 0xAARRGGBB with opaque black outside the palette; 192x160 dungeon viewport "
    "and 96x160 right panel\n";

// Scale 1 converts as it is; every other stored scale doubles. The original
// pipelines never enlarge by 4 even when 4 is configured, and that is kept.
void convert_or_double(const uint8_t *src, int w, int h, const uint32_t *palette, int count,
                       uint8_t *scratch, uint32_t *dst) {
    // Scale 1 leaves scratch untouched. In the other case dst needs room for twice the width and
    // twice the height.
    if (veskar_v2_upscale_global_config.scale == 1) {
        v2_upscale_palette_to_rgba(src, w, h, palette, count, dst);
    } else {
        v2_upscale_full_pipeline(src, w, h, palette, count, scratch, dst);
    }
}

}  // namespace

// Replaces the whole config, smoothing included, and accepts any scale unchecked. Null selects the
// default factor with smoothing off.
void veskar_v2_upscale_init(const VeskarV2UpscaleConfig *config) {
    if (config) {
        veskar_v2_upscale_global_config = *config;
    } else {
        veskar_v2_upscale_global_config = {V2_UPSCALE_DEFAULT_FACTOR, 0, 0};
    }
}

// Returns the argument even when it is refused. With 2 stored, a call with 3 returns 3 and the
// scale stays 2, so veskar_v2_upscale_get_scale is the way to find what is in force.
int veskar_v2_upscale_set_scale(int scale) {
    if (scale == 1 || scale == 2 || scale == 4) veskar_v2_upscale_global_config.scale = scale;
    return scale;
}

int veskar_v2_upscale_get_scale(void) { return veskar_v2_upscale_global_config.scale; }

int veskar_v2_upscale_get_bilinear(void) { return veskar_v2_upscale_global_config.bilinear; }

void veskar_v2_upscale_nearest(const uint8_t *src, int src_w, int src_h, uint8_t *dst, int dst_w,
                               int dst_h) {
    v2_upscale_nearest(src, src_w, src_h, dst, dst_w, dst_h);
}

void veskar_v2_upscale_bilinear(const uint8_t *src, int src_w, int src_h, uint8_t *dst,
                                int dst_w, int dst_h) {
    v2_upscale_bilinear(src, src_w, src_h, dst, dst_w, dst_h);
}

// Unlike the colour pipelines this does enlarge by 4. dst has to hold the scaled width times the
// scaled height in bytes: a 256x224 frame at scale 4 needs 1024x896, or 917504.
void veskar_v2_upscale_process_frame(const uint8_t *src, int width, int height, uint8_t *dst) {
    // Held in 64 bits so the products below cannot wrap before they are compared with the limit.
    const int64_t f = veskar_v2_upscale_global_config.scale;
    if (!src || !dst || f <= 0 || width <= 0 || height <= 0) return;
    // At scale 4 a width of 600000000 would give 2400000000, which does not fit an int, so nothing
    // is drawn.
    if (f * width > INT32_MAX || f * height > INT32_MAX) return;
    const int dw = (int)(f * width), dh = (int)(f * height);
    // Smoothing needs exactly 1; init stores any byte, and other values select nearest.
    if (veskar_v2_upscale_global_config.bilinear == 1) {
        v2_upscale_bilinear(src, width, height, dst, dw, dh);
    } else {
        v2_upscale_nearest(src, width, height, dst, dw, dh);
    }
}

void veskar_v2_upscale_epx(const uint8_t *src, int width, int height, uint8_t *dst) {
    v2_upscale_epx(src, width, height, dst);
}

void veskar_v2_upscale_palette_to_rgba(const uint8_t *indices, int width, int height,
                                       const uint32_t *palette, int palette_count,
                                       uint32_t *dst) {
    v2_upscale_palette_to_rgba(indices, width, height, palette, palette_count, dst);
}

void veskar_v2_upscale_full_pipeline(const uint8_t *src, int width, int height,
                                     const uint32_t *palette, int palette_count,
                                     uint8_t *scratch, uint32_t *dst) {
    // Runs the doubling pipeline even when the stored scale is 1.
    v2_upscale_full_pipeline(src, width, height, palette, palette_count, scratch, dst);
}

void veskar_v2_upscale_ntsc_fullscreen(const uint8_t *src, const uint32_t *palette,
                                       int palette_count, uint8_t *scratch, uint32_t *dst) {
    // The source size is fixed by the screen constants, so src has to hold a full screen of index
    // bytes.
    convert_or_double(src, VESKAR_V2_SCREEN_W, VESKAR_V2_SCREEN_H, palette, palette_count,
                      scratch, dst);
}

void veskar_v2_upscale_dungeon_viewport(const uint8_t *src, int width, int height,
                                        const uint32_t *palette, int palette_count,
                                        uint8_t *scratch, uint32_t *dst) {
    // Takes the size from the caller and passes it on unchecked.
    convert_or_double(src, width, height, palette, palette_count, scratch, dst);
}

const char *veskar_v2_upscale_v21_source_evidence(void) { return k_evidence; }
