// The drawing every pass of title C's dungeon view shares (fetching an
// image through the viewport's providers, the scaled blit through the
// colour mapping, the row hash) and the first pass of a frame: the ceiling
// and floor bands.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"

struct Tk2Viewport;

// 0 with the image (any output may be null) and, when the palette provider
// gives one, its colour map as the active local palette; -1 without an
// image, or in source-material mode without a colour map.
int32_t tk2_v1_fetch_viewport_asset(Tk2Viewport *viewport, Tk2GraphicIndex index,
                                    const uint8_t **out_pixels, int32_t *out_width,
                                    int32_t *out_height, int32_t *out_stride);
// As above, and in source-material mode also -1 (outputs cleared) unless a
// local palette became active.
int32_t tk2_v1_fetch_viewport_local_material(Tk2Viewport *viewport, Tk2GraphicIndex index,
                                             const uint8_t **out_pixels, int32_t *out_width,
                                             int32_t *out_height, int32_t *out_stride);

// Nearest-neighbour blit of a source region into (dst x, dst y, dst w,
// dst h) clipped to the viewport, through the colour mapping (counted in
// `counter`). Flip bit 0 mirrors columns, bit 1 rows; a key of 0 or more
// leaves pixels of that colour out. Source columns are bounded by the
// stride and rows by `source_rows`, the image's height: nothing outside the
// image is ever read.
void tk2_v1_blit_scaled_material_bitmap_region_ex(
    Tk2Viewport *viewport, uint8_t *target, int32_t target_stride, int32_t dst_x, int32_t dst_y,
    int32_t dst_width, int32_t dst_height, const uint8_t *source, int32_t src_x, int32_t src_y,
    int32_t src_width, int32_t src_height, int32_t source_stride, int32_t source_rows,
    int32_t colour_key, int32_t flip, int32_t *counter);

// FNV-1a over `rows` rows of `row_length` bytes, `stride` apart; 0 for
// missing pixels or a stride shorter than the row.
uint32_t tk2_v1_weather_pixels_hash(const uint8_t *pixels, int32_t row_length, int32_t rows,
                                    int32_t stride);
// The same hash as a check value: 0 only for bad arguments, so a region
// whose FNV-1a is 0 gives 1.
uint32_t tk2_v1_viewport_indexed_pixel_hash(const uint8_t *pixels, int32_t row_length, int32_t rows,
                                            int32_t stride);

// The parity of the square the scene is seen from (flip seed, map origin,
// facing and party position): which squares draw their planes and walls
// mirrored.
int tk2_v1_viewport_scene_parity(const Tk2Viewport *viewport);

// Colour 0 over the first 37 rows of the target.
void tk2_v1_render_background(Tk2Viewport *viewport);
void tk2_v1_render_floor_ceiling(Tk2Viewport *viewport);
// Whether the floor/ceiling pass would draw from this scene plan as it
// stands (same scene and light words, hashes, rects inside the view).
struct Tk2ScenePlan;
int tk2_v1_viewport_scene_plan_acceptable(const Tk2Viewport *viewport, const Tk2ScenePlan *plan);
// Repeats an image across the view's width over `rows` rows from `y`
// (source row (i mod height)); counted as a floor or ceiling band. A
// stride below 1 counts as the width; 0 when nothing could be drawn.
int tk2_v1_render_tiled_band(Tk2Viewport *viewport, const uint8_t *pixels, int32_t width,
                             int32_t height, int32_t stride, int32_t y, int32_t rows, int floor);
