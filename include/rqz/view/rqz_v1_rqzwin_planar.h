// Atari ST planar bitmaps for title B's Atari-style screens: each group of
// 16 pixels is four big-endian words, plane 0 first; pixel x of a row
// lies in group x / 16 at bit 15 - (x mod 16), its colour plane0 +
// 2 plane1 + 4 plane2 + 8 plane3. Packing from indexed pixels, reading a
// pixel, and the blits into an indexed frame: plain, through a wall
// projection frame, and the teleporter field's scrolling pattern.
//
// Results: 1 when at least one pixel was written (or the work was done),
// 0 otherwise. Nothing is written outside a destination's width and
// height.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/view/rqz_v1_rqzwin_layouts.h"

struct RqzV1PlanarBitmap {
    const uint8_t *pixels;  // not owned; bytes_per_row x height
    uint16_t width, height, bytes_per_row;
};

// The smallest row size for a width: 8 bytes per 16 pixels.
uint32_t rqz_v1_rqzwin_planar_min_row_size(uint32_t width);
int rqz_v1_rqzwin_planar_bitmap_valid(const RqzV1PlanarBitmap *bitmap);
// Packs width x height colours 0-15 into a new zero-filled buffer of
// minimal rows (freed with std::free by the caller).
int rqz_v1_rqzwin_planar_bitmap_pack_indexed(const uint8_t *pixels, uint32_t width, uint32_t height,
                                             uint8_t **out_buffer, size_t *out_size);
int rqz_v1_rqzwin_planar_bitmap_pixel_at(const RqzV1PlanarBitmap *bitmap, int32_t x, int32_t y, uint8_t *out_colour);
// A width x height piece from (source x, source y) to the destination at
// (x, y); `row_and_x` packs the destination row size (low half) and x
// (high half), `y_and_transparent` y (low half) and the transparent colour
// (high half, -1 none).
int rqz_v1_rqzwin_planar_bitmap_blit_indexed(const RqzV1PlanarBitmap *bitmap, int32_t source_x, int32_t source_y,
                                             int32_t width, int32_t height, uint8_t *destination,
                                             int32_t destination_width, int32_t destination_height,
                                             uint64_t row_and_x, uint64_t y_and_transparent);
// A wall or door picture through its projection frame, mirrored with
// `flip`; colour 10 is transparent.
int rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(const RqzV1PlanarBitmap *bitmap, const RqzV1RqzwinFrame *frame,
                                                     int32_t flip, uint8_t *destination, int32_t destination_width,
                                                     int32_t destination_height, int32_t destination_row);
// The teleporter field: a 16-pixel-wide pattern scrolled by the animation
// step through the frame, clipped by an optional mask, as the 6-byte field
// aspect record says. `height_and_row` packs the destination height (low
// half) and row size (high half).
int rqz_v1_rqzwin_planar_bitmap_blit_teleporter(const RqzV1PlanarBitmap *pattern, const RqzV1PlanarBitmap *mask,
                                                const uint8_t *field_aspect, const RqzV1RqzwinFrame *frame,
                                                uint32_t animation_step, uint8_t start_row, uint8_t *destination,
                                                int32_t destination_width, uint64_t height_and_row);
