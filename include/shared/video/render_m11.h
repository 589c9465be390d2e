// The render module: the program's one window, its renderer, the streaming
// texture and the 320x200 indexed framebuffer every title draws into.
// Everything here runs on the main thread.
//
// Results: 0 success; -1 already started (start-up) or not started (clear);
// -2 video could not start; -3 window missing or refused; -4 renderer missing
// or a render call failed; -5 texture or buffer could not be made or updated;
// -6 bad argument; -7 not started. Functions documented with another result
// say so.
//
// The present paths and the presentation geometry of the same module are
// declared in present_m11.h and present_geometry_m11.h, included below so a
// caller needs only this header.
#pragma once
#include <cstdint>

struct PLAT_Window;
struct PLAT_Renderer;
struct PLAT_Texture;

enum {
    M11_RENDER_OK = 0,
    M11_RENDER_ERR_STATE = -1,
    M11_RENDER_ERR_VIDEO = -2,
    M11_RENDER_ERR_WINDOW = -3,
    M11_RENDER_ERR_RENDERER = -4,
    M11_RENDER_ERR_TEXTURE = -5,
    M11_RENDER_ERR_ARGUMENT = -6,
    M11_RENDER_ERR_NOT_STARTED = -7,
};

enum {
    M11_WINDOW_MODE_WINDOWED = 0,
    M11_WINDOW_MODE_MAXIMIZED = 1,
    M11_WINDOW_MODE_FULLSCREEN = 2,
};

enum {
    M11_FRAMEBUFFER_WIDTH = 320,
    M11_FRAMEBUFFER_HEIGHT = 200,
    M11_FRAMEBUFFER_SIZE = 320 * 200,
    M11_RENDER_MIN_TEXTURE_WIDTH = 480,
    M11_RENDER_MIN_TEXTURE_HEIGHT = 270,
    M11_RENDER_MAX_RETIRED_TEXTURES = 8,
};

// The module's single state record. Only the render module's own files
// (render, present paths, geometry, filters) touch it, through
// m11_render_state_record(); everyone else goes through the functions.
struct M11RenderState {
    int32_t initialized;
    int32_t window_width, window_height;
    int32_t drawable_width, drawable_height;
    int32_t scale_mode;
    int32_t display_aspect_mode;
    int32_t fill_window;
    int32_t palette_level;
    int32_t window_mode;
    int32_t integer_scaling;
    int32_t scale_filter;
    int32_t vsync;
    int32_t global_brightness;
    int32_t backend_preference;
    int32_t quit_requested;
    // Escape presses the pump took since the last M11_Render_TakeEscapePress.
    int32_t escape_presses;
    int32_t content_width, content_height;
    int32_t texture_width, texture_height;
    int32_t presented_width, presented_height;
    PLAT_Window *window;
    PLAT_Renderer *renderer;
    PLAT_Texture *texture;
    PLAT_Texture *retired_textures[M11_RENDER_MAX_RETIRED_TEXTURES];
    int32_t retired_texture_count;
    uint8_t framebuffer[M11_FRAMEBUFFER_SIZE];
    uint8_t *rgba_buffer;
    // V2 filter settings.
    int32_t crt_scanlines_on, scanline_strength;
    int32_t grading_on, gamma_percent, grading_brightness, grading_contrast;
    int32_t dither_cleanup_on;
    int32_t palette_interpolation_on, interpolation_strength;
    int32_t sharpening_on, sharpening_amount;
    int32_t grading_table_valid;
    uint8_t grading_table[6][16][3];
    int32_t installed_palette_valid;
    uint8_t installed_palette_rgb6[256][3];
    uint8_t installed_palette_rgb8[256][3];
    int32_t phosphor_on, phosphor_amount;
    int32_t color_preset;
    int32_t pixel_grid_on, pixel_grid_opacity;
    int32_t motion_blur_on, motion_blur_amount;
    int32_t movement_active;
    int32_t v2_presentation_active;
    int32_t modern_presentation_active;
    int32_t camera_offset[3];
    uint8_t *history_buffer;
    int32_t history_width, history_height;
    // Counts the changes to the window, renderer and texture after which
    // the last picture shown must be sent again even when it is the same.
    uint32_t window_generation;
};

// For the render module's own files only.
M11RenderState *m11_render_state_record(void);

// Start-up, shutdown, window.
int M11_Render_InitWithWindowMode(int width, int height, int scale_mode, int window_mode);
int M11_Render_Init(int width, int height, int scale_mode);
void M11_Render_Shutdown(void);
int M11_Render_IsInitialized(void);
int M11_Render_SetWindowMode(int mode);
int M11_Render_ToggleFullscreen(void);
int M11_Render_SyncWindowModeFromWindow(void);
int M11_Render_GetWindowMode(void);
int M11_Render_SetWindowSize(int width, int height);
void M11_Render_RaiseWindow(void);
PLAT_Window *M11_Render_GetWindow(void);
PLAT_Renderer *M11_Render_GetRenderer(void);
int M11_Render_HasHostPresentationWindow(void);
void M11_Render_SetBackendPreference(int preference);
int M11_Render_SetVSync(int on);
int M11_Render_GetVSync(void);
int M11_Render_SetGlobalBrightness(int percent);
int M11_Render_GetGlobalBrightness(void);
void M11_Render_DiscardPresentationTexture(void);
int M11_Render_GetSdlMajorVersion(void);
int M11_Render_SetCameraOffset(int x, int y, int z);

// Events and sizes. PumpEvents returns the quit-requested flag: a program
// quit or a close request of the window. Escape is no quit: a start-up
// screen that skips on it asks M11_Render_TakeEscapePress, which answers 1
// once for any presses the pumps took since it last asked.
int M11_Render_PumpEvents(void);
int M11_Render_TakeEscapePress(void);
int M11_Render_HandleResize(int width, int height);
// For an event pump: a window-resized event (pixel_size_changed 0) or a
// pixel-size-changed event (1) of the render window, data values as sent.
int M11_Render_HandleWindowSizeEvent(int width, int height, int pixel_size_changed);
int M11_Render_ResolveSdl3ResizeEvent(int event_width, int event_height,
                                      int live_window_width, int live_window_height,
                                      int live_drawable_width, int live_drawable_height,
                                      int *out_window_width, int *out_window_height,
                                      int *out_drawable_width, int *out_drawable_height);
int M11_Render_ResolveSdl3LiveDimensions(int window_width, int window_height,
                                         int drawable_width, int drawable_height,
                                         int *out_window_width, int *out_window_height,
                                         int *out_drawable_width, int *out_drawable_height);

// Framebuffer and palettes.
uint8_t *M11_Render_GetFramebuffer(void);
int M11_Render_GetFramebufferSize(void);
int M11_Render_ClearFramebuffer(int color);
int M11_Render_SetPaletteLevel(int level);
int M11_Render_GetPaletteLevel(void);
int M11_Render_SetIndexedPaletteRgb4(const uint8_t *palette768);
int M11_Render_SetIndexedPaletteRgb6(const uint8_t *palette768);
int M11_Render_SetIndexedPaletteRgb8(const uint8_t *palette768);
void M11_Render_ClearIndexedPaletteRgb6(void);
int M11_Render_CopyIndexedPaletteRgb6(uint8_t *out768);
int M11_Render_CopyIndexedPaletteRgb8(uint8_t *out768);

// The renderer's palette lookup for framebuffer value v (installed palette,
// else the level rule); writes red, green, blue.
void m11_render_palette_color(uint8_t value, uint8_t *rgb_out);

// Texture management shared by the present paths: retires the current
// texture (destroyed at once when the retired list is full).
void m11_render_retire_texture(PLAT_Texture *texture);

#include "shared/video/present_geometry_m11.h"
#include "shared/video/present_m11.h"
