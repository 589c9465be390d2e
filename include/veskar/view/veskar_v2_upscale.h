// Title D's V2 upscaler: the process-wide enlargement setting and the pixel
// operations over its 8-bit indexed frame (256x224, 16-colour palette). The
// pixel work is the shared V2 upscaler's; only the configuration and the two
// fixed pipelines are title D's own. Nothing in the program draws from these
// outputs: the game view presents title D's frame through its own path.
#pragma once
#include <cstdint>

enum : int32_t {
    VESKAR_V2_SCREEN_W = 256,
    VESKAR_V2_SCREEN_H = 224,
    VESKAR_V2_VIEWPORT_W = 192,
    VESKAR_V2_VIEWPORT_H = 160,
};

struct VeskarV2UpscaleConfig {
    int32_t scale;     // 1, 2 or 4 once set; 0 until first configured
    uint8_t bilinear;  // 1 selects bilinear in process_frame, else nearest
    uint8_t reserved;  // kept and copied, read nowhere
};

// null: scale 2, both flags 0; otherwise copies all three fields.
void veskar_v2_upscale_init(const VeskarV2UpscaleConfig *config);
// Stores the factor only when it is 1, 2 or 4; always returns its argument.
int veskar_v2_upscale_set_scale(int scale);
int veskar_v2_upscale_get_scale(void);
int veskar_v2_upscale_get_bilinear(void);

// Resample to any size; nothing unless both pictures are given and every
// size is above 0.
void veskar_v2_upscale_nearest(const uint8_t *src, int src_w, int src_h, uint8_t *dst, int dst_w,
                               int dst_h);
void veskar_v2_upscale_bilinear(const uint8_t *src, int src_w, int src_h, uint8_t *dst,
                                int dst_w, int dst_h);
// By the configured factor (scale x width by scale x height).
void veskar_v2_upscale_process_frame(const uint8_t *src, int width, int height, uint8_t *dst);
// EPX doubling to 2 x width by 2 x height.
void veskar_v2_upscale_epx(const uint8_t *src, int width, int height, uint8_t *dst);
// An index at or above the count converts to opaque black.
void veskar_v2_upscale_palette_to_rgba(const uint8_t *indices, int width, int height,
                                       const uint32_t *palette, int palette_count,
                                       uint32_t *dst);
// EPX into `scratch` (2w x 2h bytes), then converts the doubled picture.
void veskar_v2_upscale_full_pipeline(const uint8_t *src, int width, int height,
                                     const uint32_t *palette, int palette_count,
                                     uint8_t *scratch, uint32_t *dst);
// The 256x224 frame: scale 1 converts it as it is (scratch may be null);
// any other scale doubles it to 512x448.
void veskar_v2_upscale_ntsc_fullscreen(const uint8_t *src, const uint32_t *palette,
                                       int palette_count, uint8_t *scratch, uint32_t *dst);
// The same choice for a viewport of the given size (the dungeon's is 192x160).
void veskar_v2_upscale_dungeon_viewport(const uint8_t *src, int width, int height,
                                        const uint32_t *palette, int palette_count,
                                        uint8_t *scratch, uint32_t *dst);
const char *veskar_v2_upscale_v21_source_evidence(void);
