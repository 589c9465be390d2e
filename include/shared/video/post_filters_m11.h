// Post filters of the render module: after an indexed picture is converted
// to RGBA (bytes R, G, B, A) and before it is uploaded, the picture can be
// brightened, sharpened, given CRT scanlines, recoloured by a colour preset,
// left with phosphor trails or blurred while the view moves, and take a
// small RGBA image blended over it for one present; after drawing, a grid
// of thin lines can mark the enlarged source pixels.
//
// The setters keep their values in the render state record, so they work
// before the renderer starts; the renderer's shutdown clears them (but not
// a stored overlay). Results as in render_m11.h: 0 success, -6 bad argument.
// Main thread only.
#pragma once
#include <cstdint>

enum : int32_t {
    M11_OVERLAY_MAX_SIZE = 64,
    M11_PIXEL_GRID_MAX_LINES = 4095,
};

// Stores the V2 filter settings clamped (gamma 80-260, brightness and
// contrast -50..50, strengths and amounts 0-100, flags 0/1). Switching
// grading on with a new gamma, brightness or contrast, or with no valid
// grading table, rebuilds the table. Returns 0.
int M11_Render_SetV2Filters(int crt_scanlines_on, int scanline_strength, int grading_on,
                            int gamma, int brightness, int contrast, int interpolation_on,
                            int interpolation_strength, int dither_cleanup_on, int sharpening_on,
                            int sharpening_amount);
// Missing outputs are skipped. Returns 0.
int M11_Render_GetV2Filters(int *crt_scanlines_on, int *scanline_strength, int *grading_on,
                            int *gamma, int *brightness, int *contrast, int *interpolation_on,
                            int *interpolation_strength, int *dither_cleanup_on,
                            int *sharpening_on, int *sharpening_amount);
// Amounts clamped to 0-100. The history buffer is freed when neither
// phosphor nor motion blur needs it any more. Return 0.
int M11_Render_SetPhosphor(int on, int amount);
int M11_Render_SetMotionBlur(int on, int amount);
int M11_Render_SetPixelGrid(int on, int opacity);
int M11_Render_GetPhosphor(int *on, int *amount);
int M11_Render_GetMotionBlur(int *on, int *amount);
int M11_Render_GetPixelGrid(int *on, int *opacity);
// Motion blur acts only on a post pass that follows a set movement flag;
// the pass clears it.
void M11_Render_SetMovementActive(int on);
int M11_Render_GetMovementActive(void);
// Stores a width x height (1-64 each) RGBA image to blend, at (x, y) in
// source pixels, over the next indexed present. 0, or -6 (any stored
// overlay is then dropped).
int M11_Render_SetNextIndexedRgbaOverlay(const uint8_t *rgba, int width, int height, int x,
                                         int y);
// 1 while an overlay waits for a present.
int M11_Render_HasNextIndexedRgbaOverlay(void);

// The post-filter pass over a converted picture, in order: brightness,
// sharpening, scanlines, colour preset, the phosphor/motion-blur history.
void m11_post_filters_apply(uint8_t *rgba, int width, int height);
// Blends the stored overlay (source picture source_w x source_h) into the
// picture and drops it.
void m11_post_filters_blend_next_overlay(uint8_t *rgba, int picture_w, int picture_h,
                                         int source_w, int source_h);

// The pixel grid over a presentation rectangle of cells_x x cells_y source
// pixels: whether it is drawn, its alpha and its lines.
struct M11PixelGridPlan {
    int32_t draw;
    uint8_t alpha;  // black at this alpha
    int32_t vertical_lines, horizontal_lines;
    float x, y, w, h;
    float step_x, step_y;  // line i (1-based) lies at x + i * step_x / y + i * step_y
};
int m11_pixel_grid_plan(int x, int y, int w, int h, int cells_x, int cells_y,
                        M11PixelGridPlan *plan);
// Draws the plan with the render module's renderer (blending switched on,
// then off again). Nothing happens before the renderer starts.
void m11_pixel_grid_draw(int x, int y, int w, int h, int cells_x, int cells_y);
