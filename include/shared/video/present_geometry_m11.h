// Presentation geometry of the render module: where the picture sits inside
// the renderer's output for each scale and aspect mode, and how a window
// point maps back to a picture pixel.
//
// Scale modes: 0..3 are 1x..4x, 4 fit (optionally snapped to whole
// multiples), 5 stretch-fit (never snapped). Display aspect modes: 0 4:3,
// 1 16:9, 2 the content's own, 3 16:10, 4 32:9.
#pragma once

enum {
    M11_SCALE_MODE_1X = 0,
    M11_SCALE_MODE_2X = 1,
    M11_SCALE_MODE_3X = 2,
    M11_SCALE_MODE_4X = 3,
    M11_SCALE_MODE_FIT = 4,
    M11_SCALE_MODE_STRETCH = 5,
    M11_SCALE_MODE_COUNT = 6,
};

enum {
    M11_ASPECT_4_3 = 0,
    M11_ASPECT_16_9 = 1,
    M11_ASPECT_ORIGINAL = 2,
    M11_ASPECT_16_10 = 3,
    M11_ASPECT_32_9 = 4,
    M11_ASPECT_COUNT = 5,
};

int M11_Render_SetScaleMode(int mode);
int M11_Render_GetScaleMode(void);
int M11_Render_CycleScaleMode(void);
int M11_Render_SetDisplayAspectMode(int mode);
int M11_Render_GetDisplayAspectMode(void);
int M11_Render_SetIntegerScaling(int on);
int M11_Render_GetIntegerScaling(void);
int M11_Render_SetScaleFilter(int filter);
int M11_Render_GetScaleFilter(void);
int M11_Render_SetPresentationFillWindow(int on);
int M11_Render_GetPresentationFillWindow(void);

// The current presentation rectangle in drawable pixels.
int M11_Render_GetPresentRect(int *x, int *y, int *w, int *h);
// The same without the started check, for the present paths.
int m11_render_current_present_rect(int *x, int *y, int *w, int *h);

int M11_Render_ComputeDrawablePresentationRect(int window_w, int window_h, int drawable_w,
                                               int drawable_h, int content_w, int content_h,
                                               int scale_mode, int integer_scaling,
                                               int aspect_mode, int *x, int *y, int *w, int *h);
int M11_Render_ComputePresentationRect(int dst_w, int dst_h, int content_w, int content_h,
                                       int scale_mode, int integer_scaling, int aspect_mode,
                                       int *x, int *y, int *w, int *h);
int M11_Render_ComputeFillWindowPresentationRect(int width, int height, int *x, int *y, int *w,
                                                 int *h);

// Pointer mapping: 1 and the content pixel under the point, 0 otherwise.
int M11_Render_MapWindowToFramebuffer(int window_x, int window_y, int *fb_x, int *fb_y);
int M11_Render_MapPointToDrawableFramebuffer(int window_x, int window_y, int window_w,
                                             int window_h, int drawable_w, int drawable_h,
                                             int content_w, int content_h, int scale_mode,
                                             int integer_scaling, int aspect_mode, int *fb_x,
                                             int *fb_y);
int M11_Render_MapPointToFramebuffer(int x, int y, int dst_w, int dst_h, int content_w,
                                     int content_h, int scale_mode, int integer_scaling,
                                     int aspect_mode, int *fb_x, int *fb_y);
int M11_Render_MapPointToFillWindowFramebuffer(int x, int y, int window_w, int window_h,
                                               int content_w, int content_h, int *fb_x,
                                               int *fb_y);

// Live sizes: SDL's where readable, else the stored ones.
int M11_Render_GetWindowWidth(void);
int M11_Render_GetWindowHeight(void);
int M11_Render_GetWindowAndDrawableSize(int *window_w, int *window_h, int *drawable_w,
                                        int *drawable_h);
