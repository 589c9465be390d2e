// Title A's V2.1 viewport: the 320x200 indexed frame doubled with EPX and
// converted to RGBA through title A's VGA palette (light level in the high
// nibble for values below 96). At level 4 the doubling runs twice, so the
// picture is 1280x800; at level 2 it is 640x400. Beside it, the V2.1
// inscription overlay, which shows nothing yet.
//
// One process-wide viewport (about 5 MiB, made on first use and kept for the
// process); main thread only. Without memory for it, the picture and frame
// are null and their size 0x0.
#pragma once
#include <cstdint>

enum : int32_t {
    V21_SOURCE_WIDTH = 320,
    V21_SOURCE_HEIGHT = 200,
    V21_MAX_WIDTH = 1280,
    V21_MAX_HEIGHT = 800,
    V21_PALETTE_MAX = 256,
    V21_INSCRIPTION_TEXT_SIZE = 256,
};

// Clears the frame, buffers and palette; level 4 stays 4, anything else is
// 2; enables the viewport.
void v21_viewport_init(int32_t level);
// Stored (up to 256 colours) for callers that read it back; the pipeline
// always uses title A's VGA palette.
void v21_viewport_set_palette(const uint32_t *colours, int32_t count);
// The RGBA picture (0xAARRGGBB values, row pitch = width) and its size.
const uint32_t *v21_viewport_get_rgba(int32_t *width, int32_t *height);
const uint8_t *v21_viewport_get_v1_framebuffer(void);  // 320x200 indexed
uint8_t *v21_viewport_get_v1_framebuffer_mut(void);
// Doubles and converts the frame; nothing while not enabled.
void v21_viewport_render_full_pipeline(void);
const char *v21_viewport_source_evidence(void);

struct V21Inscription {
    int32_t active;
    char text[V21_INSCRIPTION_TEXT_SIZE];
};

// Show and hide both leave the overlay inactive: is active is 0, get gives
// null and the overlay draws nothing.
void v21_inscription_show(const char *text);
void v21_inscription_hide(void);
int v21_inscription_is_active(void);
const V21Inscription *v21_inscription_get(void);
void v21_inscription_render_overlay(uint32_t *rgba, int32_t width, int32_t height);
