/*
 * Zeroes the picture, clears it to one colour index and a depth of 1.0e30, which the viewport
 * counts as uncovered, or replaces its palette.
 */
#include "zorva/view/zorva_framebuffer.h"

#include <cstring>

void zorva_fb_init(ZorvaFramebuffer *fb) {
    if (fb) std::memset(fb, 0, sizeof *fb);
}

void zorva_fb_clear(ZorvaFramebuffer *fb) {
    if (!fb) return;
    std::memset(fb->colour, (int)(fb->clear_colour & 0xFFu), sizeof fb->colour);
    for (float &d : fb->depth) d = 1.0e30f;
}

void zorva_fb_set_palette(ZorvaFramebuffer *fb, const uint32_t *palette256) {
    if (fb && palette256) std::memcpy(fb->palette, palette256, sizeof fb->palette);
}
