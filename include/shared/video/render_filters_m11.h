// Filter steps the present paths run around the conversion of an indexed
// picture: the indexed pre-filters, the post filters over the RGBA picture,
// the one-shot overlay, the grading of the special-palette path and the
// pixel grid. The presentation-modes work fills in the kernels; until then
// the steps that need them leave the picture as it is.
#pragma once
#include <cstdint>

// Palette interpolation (when on with a strength) and dither clean-up over a
// 320x200 indexed scratch copy; called only with dither clean-up on.
void m11_render_indexed_prefilters(uint8_t *indexed, int width, int height);

// Post filters over the converted picture (brightness first).
void m11_render_post_filters(uint8_t *rgba, int width, int height);

// Blends the next-frame overlay, given in source pixels, into the picture.
void m11_render_blend_next_overlay(uint8_t *rgba, int picture_w, int picture_h, int source_w,
                                   int source_h);

// The grading formula of the special-palette resolution path, applied when
// a V2 presentation is active and grading is on.
void m11_render_grade_rgba(uint8_t *rgba, int width, int height);

// Grid lines between enlarged source pixels over the presentation rectangle.
void m11_render_draw_pixel_grid(int x, int y, int w, int h, int cells_x, int cells_y);
