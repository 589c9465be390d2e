/*
 * Alters a finished RGBA picture in place before it is shown, and keeps the settings that steer
 * this. The setters clamp their values into the shared state record, and m11_post_filters_apply
 * reads them back from there, working from brightness through sharpening, scanlines and colour
 * preset to the history pass. That last pass mixes in the previous output, which it keeps in a
 * buffer owned by the state record. A small overlay waits in a file-level record until
 * m11_post_filters_blend_next_overlay uses it up. The pixel grid takes another route: it is
 * planned from the same settings and drawn as renderer lines, not written into the pixels.
 */
#include "shared/video/post_filters_m11.h"

#include <cstdlib>
#include <cstring>

#include "shared/video/color_presets_m11.h"
#include "shared/video/filters_m11.h"
#include "platform/platform_video.h"
#include "shared/video/render_m11.h"

namespace {

// The next-frame overlay lives beside the state record, so a renderer
// shutdown does not drop it.
struct NextOverlay {
    // Rows are packed at the overlay's own width, not at the maximum width, so pixel (j, i) starts
    // at byte (i * width + j) * 4.
    uint8_t rgba[M11_OVERLAY_MAX_SIZE * M11_OVERLAY_MAX_SIZE * 4];
    // The position is in source pixels, before any enlargement, and may be negative or past the
    // edge; the blend clips it pixel by pixel.
    int32_t x, y, width, height;  // width and height 0: none
};
NextOverlay g_next_overlay = {};

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Switches are stored as 0 or 1; a negative value counts as off.
int flag(int v) { return v > 0 ? 1 : 0; }

// Phosphor and motion blur share one buffer, so it is freed only when neither has both its switch
// on and an amount above 0. Turning one off while the other runs keeps the trail alive.
void free_history_if_unused(M11RenderState *s) {
    const bool phosphor = s->phosphor_on && s->phosphor_amount > 0;
    const bool blur = s->motion_blur_on && s->motion_blur_amount > 0;
    if (phosphor || blur) return;
    std::free(s->history_buffer);
    s->history_buffer = nullptr;
    s->history_width = s->history_height = 0;
}

// Mixes the picture with the previous output and stores the result as the next frame's history.
// Because the output is stored and not the input, trails fade by a constant factor: with phosphor
// 50, a pixel of 200 followed by black frames shows 100, 50, 25.
void history_pass(M11RenderState *s, uint8_t *rgba, int w, int h) {
    const bool phosphor = s->phosphor_on && s->phosphor_amount > 0;
    const bool blur = s->motion_blur_on && s->motion_blur_amount > 0;
    if (!phosphor && !blur) return;
    // History of another size cannot be matched pixel for pixel, so it is dropped. The new buffer
    // is zeroed, which means a phosphor trail adds nothing to the first frame.
    if (!s->history_buffer || s->history_width != w || s->history_height != h) {
        std::free(s->history_buffer);
        s->history_buffer = static_cast<uint8_t *>(std::calloc((size_t)w * (size_t)h, 4));
        // Without memory the frame passes through unchanged. The null buffer makes the next frame
        // try the allocation again.
        if (!s->history_buffer) {
            s->history_width = s->history_height = 0;
            s->movement_active = 0;
            return;
        }
        s->history_width = w;
        s->history_height = h;
    }
    // Blur needs movement to have been flagged since the last pass, while phosphor works on still
    // pictures too.
    const bool blur_now = blur && s->movement_active;
    const int m = s->motion_blur_amount;
    const int p = s->phosphor_amount;
    const size_t n = (size_t)w * (size_t)h;
    uint8_t *hist = s->history_buffer;
    for (size_t i = 0; i < n; ++i) {
        uint8_t *px = rgba + i * 4;
        uint8_t *hp = hist + i * 4;
        for (int c = 0; c < 3; ++c) {
            int v = px[c];
            const int old = hp[c];
            // The two weights add up to 100, so the result stays within 0 to 255. With m 30, a new
            // value of 200 and an old one of 100 this gives (70 * 200 + 30 * 100) / 100 = 170.
            if (blur_now) v = ((100 - m) * v + m * old) / 100;
            if (phosphor) {
                // The trail replaces the pixel only where it is brighter and is not added to it,
                // so lit areas do not gain brightness. With p 60 an old 200 leaves a trail of 120,
                // which shows over 50 but not over 150.
                const int trail = p * old / 100;
                if (trail > v) v = trail;
            }
            px[c] = (uint8_t)v;
            hp[c] = (uint8_t)v;
        }
        hp[3] = px[3];
    }
    // The movement flag serves one frame and must be set again for the next. The early return for
    // two inactive effects leaves it as it was.
    s->movement_active = 0;
}

}  // namespace

// Out-of-range values are pulled to the nearest limit and not refused, so a gamma of 300 is stored
// as 260 and the getter returns 260. The result is 0 in every case.
int M11_Render_SetV2Filters(int crt_scanlines_on, int scanline_strength, int grading_on,
                            int gamma, int brightness, int contrast, int interpolation_on,
                            int interpolation_strength, int dither_cleanup_on, int sharpening_on,
                            int sharpening_amount) {
    M11RenderState *s = m11_render_state_record();
    gamma = clamp_int(gamma, 80, 260);
    brightness = clamp_int(brightness, -50, 50);
    contrast = clamp_int(contrast, -50, 50);
    grading_on = flag(grading_on);
    // This comparison needs the old settings, so it has to come before the assignments further
    // down. Building the table is skipped while grading is off.
    if (grading_on && (gamma != s->gamma_percent || brightness != s->grading_brightness ||
                       contrast != s->grading_contrast || !s->grading_table_valid)) {
        uint8_t *table = &s->grading_table[0][0][0];
        // The builder returns 0 on success. After a failure the table stays marked invalid, so the
        // next call with grading on builds it again even if the values are the same.
        s->grading_table_valid =
            tk1_v2_filter_palette_build_lut(gamma, brightness, contrast, table) == 0 ? 1 : 0;
    }
    s->crt_scanlines_on = flag(crt_scanlines_on);
    s->scanline_strength = clamp_int(scanline_strength, 0, 100);
    s->grading_on = grading_on;
    s->gamma_percent = gamma;
    s->grading_brightness = brightness;
    s->grading_contrast = contrast;
    s->palette_interpolation_on = flag(interpolation_on);
    s->interpolation_strength = clamp_int(interpolation_strength, 0, 100);
    s->dither_cleanup_on = flag(dither_cleanup_on);
    s->sharpening_on = flag(sharpening_on);
    s->sharpening_amount = clamp_int(sharpening_amount, 0, 100);
    return 0;
}

// Null pointers are skipped, so a caller can ask for just the values it wants. Values come back
// clamped, as stored.
int M11_Render_GetV2Filters(int *crt_scanlines_on, int *scanline_strength, int *grading_on,
                            int *gamma, int *brightness, int *contrast, int *interpolation_on,
                            int *interpolation_strength, int *dither_cleanup_on,
                            int *sharpening_on, int *sharpening_amount) {
    const M11RenderState *s = m11_render_state_record();
    if (crt_scanlines_on) *crt_scanlines_on = s->crt_scanlines_on;
    if (scanline_strength) *scanline_strength = s->scanline_strength;
    if (grading_on) *grading_on = s->grading_on;
    if (gamma) *gamma = s->gamma_percent;
    if (brightness) *brightness = s->grading_brightness;
    if (contrast) *contrast = s->grading_contrast;
    if (interpolation_on) *interpolation_on = s->palette_interpolation_on;
    if (interpolation_strength) *interpolation_strength = s->interpolation_strength;
    if (dither_cleanup_on) *dither_cleanup_on = s->dither_cleanup_on;
    if (sharpening_on) *sharpening_on = s->sharpening_on;
    if (sharpening_amount) *sharpening_amount = s->sharpening_amount;
    return 0;
}

// The fields are stored before the history check, because that check reads them from the state to
// decide whether the buffer is still needed.
int M11_Render_SetPhosphor(int on, int amount) {
    M11RenderState *s = m11_render_state_record();
    s->phosphor_on = flag(on);
    s->phosphor_amount = clamp_int(amount, 0, 100);
    free_history_if_unused(s);
    return 0;
}

// Shares its buffer with phosphor: setting the amount to 0 stops the blur, but the history
// survives as long as phosphor is active.
int M11_Render_SetMotionBlur(int on, int amount) {
    M11RenderState *s = m11_render_state_record();
    s->motion_blur_on = flag(on);
    s->motion_blur_amount = clamp_int(amount, 0, 100);
    free_history_if_unused(s);
    return 0;
}

// The grid keeps no history, so nothing has to be freed; m11_pixel_grid_plan reads these two
// fields when it is next called.
int M11_Render_SetPixelGrid(int on, int opacity) {
    M11RenderState *s = m11_render_state_record();
    s->pixel_grid_on = flag(on);
    s->pixel_grid_opacity = clamp_int(opacity, 0, 100);
    return 0;
}

int M11_Render_GetPhosphor(int *on, int *amount) {
    const M11RenderState *s = m11_render_state_record();
    if (on) *on = s->phosphor_on;
    if (amount) *amount = s->phosphor_amount;
    return 0;
}

int M11_Render_GetMotionBlur(int *on, int *amount) {
    const M11RenderState *s = m11_render_state_record();
    if (on) *on = s->motion_blur_on;
    if (amount) *amount = s->motion_blur_amount;
    return 0;
}

int M11_Render_GetPixelGrid(int *on, int *opacity) {
    const M11RenderState *s = m11_render_state_record();
    if (on) *on = s->pixel_grid_on;
    if (opacity) *opacity = s->pixel_grid_opacity;
    return 0;
}

void M11_Render_SetMovementActive(int on) { m11_render_state_record()->movement_active = flag(on); }

// Reading does not use the flag up; the history pass does that.
int M11_Render_GetMovementActive(void) { return m11_render_state_record()->movement_active; }

// Copies the pixels, so the caller's buffer is free again on return. A second call before the
// blend replaces the first overlay.
int M11_Render_SetNextIndexedRgbaOverlay(const uint8_t *rgba, int width, int height, int x,
                                         int y) {
    if (!rgba || width < 1 || height < 1 || width > M11_OVERLAY_MAX_SIZE ||
        height > M11_OVERLAY_MAX_SIZE) {
        // Refused arguments also drop an overlay that was still waiting, so a null picture cancels
        // it, though the call reports an error.
        g_next_overlay.width = g_next_overlay.height = 0;
        return M11_RENDER_ERR_ARGUMENT;
    }
    std::memcpy(g_next_overlay.rgba, rgba, (size_t)width * (size_t)height * 4);
    g_next_overlay.x = x;
    g_next_overlay.y = y;
    g_next_overlay.width = width;
    g_next_overlay.height = height;
    return M11_RENDER_OK;
}

int M11_Render_HasNextIndexedRgbaOverlay(void) {
    return g_next_overlay.width > 0 && g_next_overlay.height > 0 ? 1 : 0;
}

// The history pass comes last so that its buffer holds filtered colours. If it ran earlier, old
// light would be sharpened and darkened by scanlines again on each following frame.
void m11_post_filters_apply(uint8_t *rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return;
    M11RenderState *s = m11_render_state_record();
    const size_t n = (size_t)width * (size_t)height;
    const int brightness = M11_Render_GetGlobalBrightness();
    // 100 percent is neutral and skips the loop. At 150 a value of 200 becomes 300 and is cut to
    // 255; alpha is left alone.
    if (brightness != 100) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t *p = rgba + i * 4;
            for (int c = 0; c < 3; ++c) {
                const int64_t v = (int64_t)p[c] * brightness / 100;
                p[c] = (uint8_t)(v > 255 ? 255 : (v < 0 ? 0 : v));
            }
        }
    }
    if (s->sharpening_on && s->sharpening_amount >= 1) {
        tk1_v2_filter_sharpen_rgba(rgba, width, height, s->sharpening_amount);
    }
    if (s->crt_scanlines_on && s->scanline_strength >= 1) {
        tk1_v2_filter_crt_scanlines_rgba(rgba, width, height, s->scanline_strength);
    }
    // A preset outside 1 to 6 leaves the colours as they are.
    if (s->color_preset >= 1 && s->color_preset <= 6) {
        M11_ColorPreset_ApplyRGBA(s->color_preset, rgba, width, height);
    }
    history_pass(s, rgba, width, height);
}

// Scales overlay positions from source pixels to picture pixels and blends there. In a picture 800
// high made from a source 200 high, overlay row 50 lands on row 200.
void m11_post_filters_blend_next_overlay(uint8_t *rgba, int picture_w, int picture_h,
                                         int source_w, int source_h) {
    NextOverlay &o = g_next_overlay;
    if (o.width <= 0 || o.height <= 0) return;
    // Sizes that are not usable skip the blend but not the reset at the end, so the overlay is
    // dropped and does not turn up on a later frame.
    if (rgba && picture_w > 0 && picture_h > 0 && source_w > 0 && source_h > 0) {
        for (int i = 0; i < o.height; ++i) {
            // The sum is taken in 64 bits because the stored position is unchecked and could
            // overflow an int.
            const int64_t sy = (int64_t)o.y + i;
            if (sy < 0 || sy >= source_h) continue;
            const int64_t py = (int64_t)picture_h * sy / source_h;
            if (py < 0 || py >= picture_h) continue;
            for (int j = 0; j < o.width; ++j) {
                const uint8_t *src = o.rgba + ((size_t)i * (size_t)o.width + (size_t)j) * 4;
                const int a = src[3];
                if (a == 0) continue;
                const int64_t sx = (int64_t)o.x + j;
                if (sx < 0 || sx >= source_w) continue;
                const int64_t px = (int64_t)picture_w * sx / source_w;
                if (px < 0 || px >= picture_w) continue;
                uint8_t *dst = rgba + ((size_t)py * (size_t)picture_w + (size_t)px) * 4;
                for (int c = 0; c < 3; ++c) {
                    // Adding 127 rounds the division by 255 to the nearest value. Alpha 128 with
                    // 200 over 100 gives (12700 + 25600 + 127) / 255 = 150, and alpha 255 gives
                    // exactly the overlay's colour.
                    dst[c] = (uint8_t)(((255 - a) * dst[c] + a * src[c] + 127) / 255);
                }
                dst[3] = 255;
            }
        }
    }
    // Shown on one present only.
    o.width = o.height = 0;
}

// Decides whether a grid is drawn and where its lines go, without touching the renderer. The plan
// is cleared before the checks, so after a return of 0 it holds zeros.
int m11_pixel_grid_plan(int x, int y, int w, int h, int cells_x, int cells_y,
                        M11PixelGridPlan *plan) {
    if (!plan) return 0;
    *plan = M11PixelGridPlan{};
    const M11RenderState *s = m11_render_state_record();
    if (!s->pixel_grid_on || s->pixel_grid_opacity < 1 || w <= 0 || h <= 0 || cells_x <= 0 ||
        cells_y <= 0) {
        return 0;
    }
    // The spacing stays fractional so the lines follow the cells when the picture is no whole
    // multiple of them: 1000 pixels over 320 cells gives 3.125, while 640 over 320 gives 2 and no
    // grid.
    const float step_x = (float)w / (float)cells_x;
    const float step_y = (float)h / (float)cells_y;
    // Lines closer than three pixels would grey the picture out.
    if (step_x < 3.0f || step_y < 3.0f) return 0;
    plan->draw = 1;
    // Percent becomes an alpha value: 50 gives 127 and 100 gives 255.
    plan->alpha = (uint8_t)(s->pixel_grid_opacity * 255 / 100);
    // Lines run between cells and not along the outer edges, so 320 cells need 319 lines, up to
    // the maximum.
    plan->vertical_lines = cells_x - 1 < M11_PIXEL_GRID_MAX_LINES ? cells_x - 1
                                                                   : M11_PIXEL_GRID_MAX_LINES;
    plan->horizontal_lines = cells_y - 1 < M11_PIXEL_GRID_MAX_LINES ? cells_y - 1
                                                                     : M11_PIXEL_GRID_MAX_LINES;
    plan->x = (float)x;
    plan->y = (float)y;
    plan->w = (float)w;
    plan->h = (float)h;
    plan->step_x = step_x;
    plan->step_y = step_y;
    return 1;
}

void m11_pixel_grid_draw(int x, int y, int w, int h, int cells_x, int cells_y) {
    const M11RenderState *s = m11_render_state_record();
    M11PixelGridPlan plan;
    if (!s->renderer || !m11_pixel_grid_plan(x, y, w, h, cells_x, cells_y, &plan)) return;
    // Blending has to be on for the alpha in the plan to count; otherwise the lines would be solid
    // black. It is switched off again at the end so that later drawing overwrites as before.
    PLAT_SetRenderDrawBlendMode(s->renderer, PLAT_BLENDMODE_BLEND);
    PLAT_SetRenderDrawColor(s->renderer, 0, 0, 0, plan.alpha);
    for (int i = 1; i <= plan.vertical_lines; ++i) {
        // Each position is computed from the start and not added up step by step, which keeps
        // rounding errors from growing across the picture.
        const float lx = plan.x + (float)i * plan.step_x;
        PLAT_RenderLine(s->renderer, lx, plan.y, lx, plan.y + plan.h);
    }
    for (int i = 1; i <= plan.horizontal_lines; ++i) {
        const float ly = plan.y + (float)i * plan.step_y;
        PLAT_RenderLine(s->renderer, plan.x, ly, plan.x + plan.w, ly);
    }
    PLAT_SetRenderDrawBlendMode(s->renderer, PLAT_BLENDMODE_NONE);
}
