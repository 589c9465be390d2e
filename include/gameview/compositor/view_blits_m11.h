// The small family of blits that put the asset loader's pictures into the
// game view's 320x200 indexed frame for the dungeon view: zone blits (a
// rectangle of a picture placed relative to the view, whose corner is frame
// (0, 33)), with or without flips, and nearest-neighbour scaled blits that
// map colours through a 16-entry palette map (title A's distance shading).
//
// Every blit clips each write to the frame and draws nothing for a missing
// picture, framebuffer or empty size. Products of sizes are taken in 64 bits.
#pragma once
#include <cstdint>

#include "shared/formats/asset_loader_m11.h"

struct M11GameView;

// Graphic, source x and y, destination x and y (view coordinates), width and
// height.
struct M11Tk1Zone {
    int32_t graphic;
    int32_t src_x, src_y;
    int32_t dst_x, dst_y;
    int32_t width, height;
};

// The zone's graphic, mapped to the current wall set, copied with colour 10
// left out; FM Towns graphics are scaled into the destination rectangle.
// 1 when drawn.
int m11_draw_tk1_zone_blit(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                           const M11Tk1Zone *zone);
// Flip bit 0 mirrors left-right, bit 1 upside down; 0 is the plain zone blit.
int m11_draw_tk1_zone_blit_maybe_flip(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                      const M11Tk1Zone *zone, int32_t flip);

// The picture's rectangle (cut to the picture first) scaled into dst_w x
// dst_h at (dst_x, dst_y); a non-negative transparent colour is left out;
// other pixels go through the map when one is given. Returns the picture.
const M11Picture *m11_blit_scaled_palette_map_region(const M11Picture *picture, int32_t src_x, int32_t src_y,
                                                     int32_t src_w, int32_t src_h, uint8_t *fb, int32_t fb_width,
                                                     int32_t fb_height, int32_t dst_x, int32_t dst_y,
                                                     int32_t dst_w, int32_t dst_h, int32_t transparent,
                                                     const uint8_t *map);
// The whole picture scaled into w x h at (x, y); colour 0 is transparent.
const M11Picture *m11_blit_scaled_palette_map(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                              int32_t fb_height, int32_t x, int32_t y, int32_t w, int32_t h,
                                              const uint8_t *map);
// The picture at scale_percent of the w x h box, its aspect kept, at least
// 3 x 3, centred in the box; colour 0 is transparent.
void m11_blit_scaled_fit_centred(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                 int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale_percent);
// The original's scaler: steps of 1/64 pixel started at half a step,
// colour 10 transparent, the (mapped) pixel written into colours 16-31.
const M11Picture *m11_blit_f0129_palette_map_pc34(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                                  int32_t fb_height, int32_t x, int32_t y, int32_t w, int32_t h,
                                                  const uint8_t *map);
// A creature: the low half of `transparent_and_flip` is the transparent
// colour (signed, negative none), a non-zero high half mirrors; every drawn
// pixel is palette[pixel & 15]. Needs the palette.
const M11Picture *m11_blit_creature_pc34_palette(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                                 int32_t fb_height, int32_t x, int32_t y, int32_t w, int32_t h,
                                                 int32_t transparent_and_flip, const uint8_t palette[16]);
// FNV-1a of the 16 palette bytes; the basis for no palette.
uint32_t m11_creature_palette_checksum_pc34(const uint8_t palette[16]);

// FNV-1a 32 of a rectangle of the frame cut to the frame, row by row; 0 for
// a missing frame, an empty size or nothing left after the cut.
uint32_t m11_framebuffer_rect_fnv1a(const uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                                   int32_t rect_width, int32_t rect_height);
// Title B's native object picture (graphics 498-583) into the top-left
// corner of its slot, colour 10 left out. The last argument packs the slot
// height (low 32 bits) and a mirror request (high 32 bits), honoured only
// for graphics 498, 563, 578 and 580. Refuses (0) a picture that does not
// fit the slot or the target; else the number of pixels written.
int32_t m11_rqz_blit_verified_native_object_slot(const M11Picture *picture, int32_t graphic, uint8_t *target,
                                                 int32_t target_width, int32_t target_height, int32_t slot_x,
                                                 int32_t slot_y, int32_t slot_width,
                                                 uint64_t slot_height_and_mirror);
