/*
 * Routes indexed frames and RGBA pictures through the optional filters chosen in the shared render
 * state, and does the colour grading itself. Overlay, post-filter and grid calls pass straight to
 * their own modules.
 */
#include "shared/video/render_filters_m11.h"

#include <cmath>

#include "shared/video/filters_m11.h"
#include "shared/video/post_filters_m11.h"
#include "shared/video/render_m11.h"

void m11_render_indexed_prefilters(uint8_t *indexed, int width, int height) {
    const M11RenderState *s = m11_render_state_record();
    if (!indexed || width <= 0 || height <= 0) return;
    if (s->palette_interpolation_on && s->interpolation_strength > 0) {
        tk1_v2_filter_palette_interpolate_indexed(indexed, width, height, s->interpolation_strength);
    }
    // Called second, so it is handed the buffer after the interpolation step has had it.
    if (s->dither_cleanup_on) tk1_v2_filter_dither_cleanup_indexed(indexed, width, height);
}

void m11_render_post_filters(uint8_t *rgba, int width, int height) {
    m11_post_filters_apply(rgba, width, height);
}

void m11_render_blend_next_overlay(uint8_t *rgba, int picture_w, int picture_h, int source_w,
                                   int source_h) {
    m11_post_filters_blend_next_overlay(rgba, picture_w, picture_h, source_w, source_h);
}

void m11_render_grade_rgba(uint8_t *rgba, int width, int height) {
    const M11RenderState *s = m11_render_state_record();
    // A gamma of zero or less leaves the picture ungraded, which also keeps the division below
    // from dividing by zero.
    if (!rgba || width <= 0 || height <= 0 || s->gamma_percent <= 0) return;
    uint8_t lut[256];
    const double exponent = 100.0 / s->gamma_percent;
    for (int c = 0; c < 256; ++c) {
        // Contrast pivots on mid grey at 0.5. With gamma 200 and zero brightness and contrast, 64
        // becomes 128.
        double o = s->grading_brightness / 100.0 +
                   (std::pow(c / 255.0, exponent) - 0.5) * (1.0 + s->grading_contrast / 100.0) +
                   0.5;
        if (o < 0.0) o = 0.0;
        if (o > 1.0) o = 1.0;
        lut[c] = (uint8_t)std::floor(o * 255.0 + 0.5);
    }
    const size_t n = (size_t)width * (size_t)height;
    for (size_t i = 0; i < n; ++i) {
        // Alpha is left as it was.
        uint8_t *p = rgba + i * 4;
        p[0] = lut[p[0]];
        p[1] = lut[p[1]];
        p[2] = lut[p[2]];
    }
}

void m11_render_draw_pixel_grid(int x, int y, int w, int h, int cells_x, int cells_y) {
    m11_pixel_grid_draw(x, y, w, h, cells_x, cells_y);
}
