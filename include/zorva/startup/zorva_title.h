// Title E's title screen: the warning picture, the TITLE.CG atlas, the five
// 512 x 224 title planes decoded from TITLE.BIN's MAPD block with the
// title's 16 colours, and, for the two known retail editions of TITLE.BIN,
// the file itself (the retail title menu draws its sprites from it). Also
// the start-up timing: the warning until boot frame 47, the reveal from 48,
// the hold from 78 and the start from 102.
#pragma once
#include <cstddef>
#include <cstdint>

struct ZorvaEngine;
struct ZorvaFramebuffer;

enum : int32_t {
    ZORVA_TITLE_MAPS = 5,
    ZORVA_TITLE_PLANE_WIDTH = 512,
    ZORVA_TITLE_PLANE_HEIGHT = 224,
    ZORVA_TITLE_MAP_BYTES = 7168,
    ZORVA_TITLE_MAPD_OFFSET = 57976,
    ZORVA_TITLE_MAPD_MIN = 35956,
    ZORVA_TITLE_CG_MIN = 167968,
    ZORVA_TITLE_RETAIL_SIZE = 112216,
    ZORVA_BOOT_WARNING_FRAMES = 48,
    ZORVA_BOOT_START_READY_FRAMES = 102,
    ZORVA_TITLE_MIN_BOOT_FRAMES = 30,
    ZORVA_TITLE_START_READY_FRAMES = 54,
};

struct ZorvaTitleMapStats {
    uint16_t min_char, max_char, or_first, or_second, or_second_top;
};

struct ZorvaTitle {
    uint8_t *atlas;  // owned
    uint32_t atlas_width, atlas_height;
    int32_t atlas_loaded;
    uint8_t *warning;  // owned
    uint32_t warning_width, warning_height;
    int32_t warning_loaded;
    uint32_t warning_palette[256];
    int32_t warning_palette_present;
    uint8_t *planes[ZORVA_TITLE_MAPS];  // owned, 512 x 224 colour indices 0-15
    uint16_t palette[16];               // Saturn colour words
    uint32_t map_offsets[ZORVA_TITLE_MAPS];
    uint32_t map_sizes[ZORVA_TITLE_MAPS];
    ZorvaTitleMapStats map_stats[ZORVA_TITLE_MAPS];
    uint64_t map_digests[ZORVA_TITLE_MAPS];
    uint32_t map_count;
    int32_t decoded;
    uint8_t *retail_data;  // owned copy of a known retail TITLE.BIN
    uint32_t retail_size;
    int32_t retail_variant;  // 0 none, 1 Japanese, 2 English
};

struct ZorvaBootTiming {
    int32_t boot_phase, phase_frame, warning, title_frame, title_phase, title_phase_frame,
        frames_until_start, reveal_top, reveal_bottom, visible_lines, zero0, reveal_complete,
        hold_frame, start_ready, zero1, start_ready_again;
};

struct ZorvaTitleTiming {
    int32_t phase, phase_frame, frames_until_start, reveal_top, reveal_bottom, visible_lines,
        zero0, reveal_complete, hold_frame, start_ready, zero1;
};

struct ZorvaV1TitleRenderPlan {
    uint8_t warning, title;
    int32_t frame, phase_frame, title_frame, reveal_top, reveal_bottom;
    uint8_t zero;
    int32_t width, height;
    int32_t rest[4];
};

// 0, or -1 when no title atlas can be had (the record is then freed).
// A missing or malformed TITLE.BIN or WARNING.BIN only leaves its part empty.
int zorva_title_load(ZorvaTitle *title, ZorvaEngine *engine);
void zorva_title_free(ZorvaTitle *title);
void zorva_title_clear_decoded_maps(ZorvaTitle *title);
// 1 with five planes and the palette; 0 with nothing decoded.
int zorva_v1_title_decode_mapd(const uint8_t *mapd, size_t mapd_size, const uint8_t *title_cg,
                               size_t title_cg_size, ZorvaTitle *title);
// The title E fingerprint of a known retail TITLE.BIN of the variant (1
// Japanese, 2 English), as the media catalogue names it; 0 when not known.
uint64_t zorva_title_retail_digest(int32_t variant);

int zorva_v1_boot_frame(int32_t frame, int32_t height, ZorvaBootTiming *out);
int zorva_v1_title_frame(int32_t frame, int32_t height, ZorvaTitleTiming *out);
int32_t zorva_v1_boot_warning_frames(void);
int32_t zorva_title_boot_warning_frames(void);
int32_t zorva_v1_boot_start_ready_frames(void);
int32_t zorva_title_boot_start_ready_frames(void);
int32_t zorva_v1_title_min_boot_frames(void);
int32_t zorva_title_min_boot_frames(void);
int32_t zorva_v1_title_start_ready_frames(void);
int32_t zorva_title_start_ready_frames(void);
int zorva_title_full_boot_start_ready(int32_t frame);
int zorva_title_boot_reveal_complete(int32_t frame);
int zorva_title_start_ready(int32_t frame);
const char *zorva_v1_boot_phase_name(int32_t phase);
const char *zorva_v1_title_phase_name(int32_t phase);

// Clears the framebuffer and, for a decoded title, draws the plane of the
// title frame (0 before 40, 1 before 81, 2 before 121, 3 before 161, then 4).
void zorva_render_title(const ZorvaTitle *title, ZorvaFramebuffer *fb, int32_t title_frame);
// 1 when the boot frame is in the title phase and the title was drawn.
int zorva_render_boot_title_frame(const ZorvaTitle *title, ZorvaFramebuffer *fb, int32_t boot_frame);
int zorva_v1_title_build_render_plan(const ZorvaTitle *title, int32_t boot_frame,
                                     ZorvaV1TitleRenderPlan *plan);
