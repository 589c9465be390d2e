// Drawing the asset loader's pictures into an 8-bit indexed framebuffer of
// fb_width x fb_height bytes (row after row): one-to-one copies of the whole
// picture or a rectangle of it, and nearest-lower-pixel scalings (plain,
// mirrored left-right, with up to two colours replaced, of a rectangle).
//
// Coordinates may be negative or past the framebuffer; only pixels inside
// it are written. A transparent colour below 0 means none; otherwise source
// pixels equal to its low byte are skipped. A null or invalid picture, a
// null framebuffer or an empty size draws nothing. Nothing allocates, and
// every size and offset is computed in 64 bits.
#pragma once
#include <cstdint>

#include "shared/formats/asset_loader_m11.h"

void M11_AssetLoader_Blit(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                          int32_t y, int32_t transparent);
// The picture's rectangle (src_x, src_y, width, height), cut to the picture
// first (the destination does not move when src_x or src_y is negative).
void M11_AssetLoader_BlitRegion(const M11Picture *picture, int32_t src_x, int32_t src_y, int32_t width,
                                int32_t height, uint8_t *fb, int32_t fb_width, int32_t fb_height, int32_t x,
                                int32_t y, int32_t transparent);
// The whole picture stretched or shrunk to width x height.
void M11_AssetLoader_BlitScaled(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                int32_t x, int32_t y, int32_t width, int32_t height, int32_t transparent);
void M11_AssetLoader_BlitScaledMirror(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                      int32_t x, int32_t y, int32_t width, int32_t height, int32_t transparent);
// After the transparency test a pixel equal to from1's low byte becomes to1
// (when from1 >= 0), else one equal to from2's becomes to2 (when from2 >= 0).
void M11_AssetLoader_BlitScaledReplace(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                       int32_t x, int32_t y, int32_t width, int32_t height, int32_t transparent,
                                       int32_t from1, int32_t to1, int32_t from2, int32_t to2);
void M11_AssetLoader_BlitScaledMirrorReplace(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                             int32_t fb_height, int32_t x, int32_t y, int32_t width, int32_t height,
                                             int32_t transparent, int32_t from1, int32_t to1, int32_t from2,
                                             int32_t to2);
// The picture's rectangle (src_x, src_y, src_width, src_height) scaled to
// width x height; destination pixels whose source lies outside the picture
// are left as they were.
void M11_AssetLoader_BlitSubRectScaled(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                       int32_t x, int32_t y, int32_t width, int32_t height, int32_t src_x,
                                       int32_t src_y, int32_t src_width, int32_t src_height, int32_t transparent);
