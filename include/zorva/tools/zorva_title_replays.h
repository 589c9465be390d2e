// Title E's start-up screens rebuilt from raw captured video state (the
// title prompt, the title menu and the scene whose NBG0 bitmap is scrolled
// and zoomed per band of scanlines), the three background planes decoded
// one by one, and the VDP2 priority stack that composes them with the
// sprites. Each replay first checks that the registers describe exactly
// the screen it knows and refuses anything else.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/tools/zorva_vdp1_replay.h"

enum : uint32_t {
    ZORVA_TITLE_LAYER_SPRITE = 0,
    ZORVA_TITLE_LAYER_NBG0 = 1,
    ZORVA_TITLE_LAYER_NBG1 = 2,
    ZORVA_TITLE_LAYER_NBG2 = 3,
    ZORVA_TITLE_LAYER_NONE = 255,
    ZORVA_TITLE_MENU_MAX_SPRITES = 16,
};

// Each 5-bit channel times 8 (the low three bits stay 0), alpha 0xFF: these
// screens widen colours so, unlike bgr555_to_rgba.
uint32_t capture_expand_555(uint16_t colour);
// (r x colour + (32 - r) x base) / 32 per channel, the colour's channel
// widened as above.
uint32_t capture_blend_555(uint16_t colour, uint32_t base, uint32_t ratio);

struct ZorvaV1YmirTitlePromptRequest {
    const uint8_t *framebuffers;  // both VDP1 frame buffers
    size_t framebuffers_size;     // 0x80000; the two halves equal
    const uint8_t *vram;
    size_t vram_size;
    const uint8_t *cram;
    size_t cram_size;
    const uint8_t *registers;
    size_t register_size;  // at least 288
    uint32_t order;        // 1
    uint32_t enable_a, enable_b;
};

struct ZorvaV1YmirTitlePromptResult {
    uint32_t success, one, zero, ones[3], width, height, nbg0_pixels, framebuffer_pixels;
};

struct ZorvaV1ScanlineBand {
    uint32_t first_line, line_count;
    uint32_t x_start, y_offset;  // 8.8
    uint16_t x_step, y_step;     // 8.8
};

struct ZorvaV1YmirNbg0ScanlinesRequest {
    const uint8_t *framebuffer;
    size_t framebuffer_size;  // 0x40000
    const uint8_t *vram;
    size_t vram_size;
    const uint8_t *cram;
    size_t cram_size;
    const uint8_t *registers;
    size_t register_size;
    uint32_t order;
    const ZorvaV1ScanlineBand *bands;
    uint32_t band_count;
    uint32_t enable_a, enable_b, enable_c;
};

struct ZorvaV1YmirNbg0ScanlinesResult {
    uint32_t success, one, zero, ones[4], width, height, nbg0_pixels, base_pixels, default_lines;
};

struct ZorvaV1YmirTitleMenuRequest {
    const uint8_t *framebuffer;
    size_t framebuffer_size;  // 0x40000
    const uint8_t *vram;
    size_t vram_size;
    const uint8_t *cram;
    size_t cram_size;
    const uint8_t *registers;
    size_t register_size;  // at least 288; 512 with VDP1 VRAM
    uint32_t order;
    const uint8_t *vdp1_vram;
    size_t vdp1_vram_size;  // 0x80000 or 0
    uint32_t sprite_address, sprite_flag;
    const uint32_t *addresses;
    const uint32_t *address_flags;
    uint32_t address_count;  // at most 16
    uint32_t enable_a, enable_b;
};

struct ZorvaV1YmirTitleMenuResult {
    uint32_t success, one, zero, ones[3], width, height, rgb_sprite_pixels, palette_sprite_pixels,
        nbg0_pixels, overlay, overlay_again, overlay_pixels, overlay_commands;
};

// A decoded background plane: the index of every pixel, then its colour.
struct ZorvaV1CapturePlane {
    uint8_t index[ZORVA_CAPTURE_PICTURE_PIXELS];
    uint32_t rgba[ZORVA_CAPTURE_PICTURE_PIXELS];
};

struct ZorvaV1YmirBitmapPlaneResult {
    uint32_t success, one, zero, ones[4], vram_address, drawn, transparent;
};

struct ZorvaV1YmirTilePlaneResult {
    uint32_t success, one, zero, ones[4], wide, one_b, bits_per_pixel, map_address, map_width,
        map_height, cells_x, cells_y, cell_total, drawn, transparent;
};

struct ZorvaV1YmirNbg2PlaneResult {
    uint32_t success, one, zero, ones[5], map_address, map_width, map_height, cells_x, cells_y,
        cell_total, drawn, transparent;
};

// The composed picture, then each pixel's layer and priority.
struct ZorvaV1PriorityPicture {
    uint32_t pixels[ZORVA_CAPTURE_PICTURE_PIXELS];
    uint8_t layer[ZORVA_CAPTURE_PICTURE_PIXELS];
    uint8_t priority[ZORVA_CAPTURE_PICTURE_PIXELS];
};

struct ZorvaV1YmirPriorityStackResult {
    uint32_t success, one, zero, ran[4], abort_special, abort_reserved_code, rgb_sprite_pixels,
        palette_sprite_pixels, nbg0_pixels, nbg1_pixels, nbg2_pixels, empty_pixels;
};

int zorva_v1_vdp2_capture_replay_ymir_title_prompt(uint32_t *picture,
                                                   const ZorvaV1YmirTitlePromptRequest *request,
                                                   ZorvaV1YmirTitlePromptResult *result);
int zorva_v1_vdp2_capture_replay_ymir_nbg0_scanlines(
    uint32_t *picture, const ZorvaV1YmirNbg0ScanlinesRequest *request,
    ZorvaV1YmirNbg0ScanlinesResult *result);
int zorva_v1_vdp2_capture_replay_ymir_title_menu(uint32_t *picture,
                                                 const ZorvaV1YmirTitleMenuRequest *request,
                                                 ZorvaV1YmirTitleMenuResult *result);
int zorva_v1_vdp2_capture_decode_ymir_nbg0_bitmap_plane(
    ZorvaV1CapturePlane *plane, const uint8_t *vram, size_t vram_size, const uint8_t *cram,
    size_t cram_size, const uint8_t *registers, size_t register_size, uint32_t order,
    uint32_t enable, ZorvaV1YmirBitmapPlaneResult *result);
int zorva_v1_vdp2_capture_decode_ymir_nbg1_tilemap_plane(
    ZorvaV1CapturePlane *plane, const uint8_t *vram, size_t vram_size, const uint8_t *cram,
    size_t cram_size, const uint8_t *registers, size_t register_size, uint32_t order,
    uint32_t enable, ZorvaV1YmirTilePlaneResult *result);
int zorva_v1_vdp2_capture_decode_ymir_nbg2_tilemap_plane(
    ZorvaV1CapturePlane *plane, const uint8_t *vram, size_t vram_size, const uint8_t *cram,
    size_t cram_size, const uint8_t *registers, size_t register_size, uint32_t order,
    uint32_t enable, ZorvaV1YmirNbg2PlaneResult *result);
int zorva_v1_vdp2_capture_compose_ymir_priority_stack(
    ZorvaV1PriorityPicture *picture, const uint8_t *framebuffer, size_t framebuffer_size,
    const uint8_t *vram, size_t vram_size, const uint8_t *cram, size_t cram_size,
    const uint8_t *registers, size_t register_size, uint32_t order, uint32_t enable_a,
    uint32_t enable_b, ZorvaV1YmirPriorityStackResult *result);
