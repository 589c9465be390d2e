// Title E's own picture: the 320 x 224 frame its engine draws into (palette
// indices), a depth plane, the 256 colours and the index it clears to.
#pragma once
#include <cstdint>

enum : int32_t {
    ZORVA_FB_WIDTH = 320,
    ZORVA_FB_HEIGHT = 224,
    ZORVA_FB_PIXELS = ZORVA_FB_WIDTH * ZORVA_FB_HEIGHT,
};

struct ZorvaFramebuffer {
    uint8_t colour[ZORVA_FB_PIXELS];  // row by row
    float depth[ZORVA_FB_PIXELS];     // 1.0e30 where nothing was drawn
    uint32_t palette[256];            // 0x00RRGGBB
    uint32_t clear_colour;            // its low byte is the index cleared to
};

// Zero-fills the record; nothing for null.
void zorva_fb_init(ZorvaFramebuffer *fb);
// The colour plane to the clear colour's index, every depth cell to 1.0e30;
// nothing for null.
void zorva_fb_clear(ZorvaFramebuffer *fb);
// Copies 256 colours; nothing when either is null.
void zorva_fb_set_palette(ZorvaFramebuffer *fb, const uint32_t *palette256);
