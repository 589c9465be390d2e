// Title E's pictures in the game view: its engine's 320 x 224 frame copied
// into the game view's picture, and its 8-bit colours turned into the
// renderer's 6-bit palette. Main thread only.
#pragma once
#include <cstdint>

struct ZorvaFramebuffer;

// The 256 colours (0x00RRGGBB) as 768 6-bit components (each 8-bit one
// shifted right by 2).
void m11_zorva_palette_rgb6(const uint32_t *palette256, uint8_t *out768);

// Copies the first min(height, 224) rows of min(width, 320) columns into
// the top-left corner of the picture and leaves the rest of it alone; with
// `install_palette` also installs the frame's colours. 1 when copied, 0
// for a missing argument or an empty picture.
int m11_zorva_present_picture(const ZorvaFramebuffer *picture, int32_t install_palette,
                              uint8_t *framebuffer, int32_t width, int32_t height);
