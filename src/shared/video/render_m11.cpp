/*
 * Owns the one render state record: window, renderer, streaming texture, indexed framebuffer,
 * palettes and sizes. Initialisation builds the platform objects in locals and stores them in the
 * record once all exist; shutdown releases them and zeroes the record. Events enter through the
 * pump, which turns them into a quit flag, an Escape count or a resize. Resizes, mode changes,
 * vsync changes and retired textures raise a generation counter. Palettes, global brightness and
 * the backend preference can be set before initialisation.
 */
#include "shared/video/render_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/glimmerak_version.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

M11RenderState g_state;

constexpr const char *k_program_name = "Glimmerak";
constexpr const char *k_app_identifier = "org.glimmerak.Glimmerak";

bool video_driver_is_dummy() {
    const char *driver = PLAT_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") == 0;
}

int window_mode_from_flags(uint64_t flags) {
    if (flags & PLAT_WINDOW_FULLSCREEN) return M11_WINDOW_MODE_FULLSCREEN;
    if (flags & PLAT_WINDOW_MAXIMIZED) return M11_WINDOW_MODE_MAXIMIZED;
    return M11_WINDOW_MODE_WINDOWED;
}

void sync_window_mode_from_window() {
    if (g_state.window) g_state.window_mode = window_mode_from_flags(PLAT_GetWindowFlags(g_state.window));
}

void set_app_metadata() {
    PLAT_SetAppMetadata(k_program_name, GLIMMERAK_VERSION_STRING, k_app_identifier);
    PLAT_SetAppMetadataProperty("creator", "The Glimmerak developers");
    PLAT_SetAppMetadataProperty("copyright", "Copyright the Glimmerak developers");
    PLAT_SetAppMetadataProperty("url", "https://glimmerak.org/");
    PLAT_SetAppMetadataProperty("type", "game");
}

// Textures go before the renderer that made them, and the renderer before its window. Pointers are
// cleared on the way, so a second call finds nothing to destroy.
void destroy_objects() {
    if (g_state.texture) PLAT_DestroyTexture(g_state.texture);
    g_state.texture = nullptr;
    for (int i = 0; i < g_state.retired_texture_count && i < M11_RENDER_MAX_RETIRED_TEXTURES; ++i) {
        PLAT_DestroyTexture(g_state.retired_textures[i]);
        g_state.retired_textures[i] = nullptr;
    }
    g_state.retired_texture_count = 0;
    if (g_state.renderer) PLAT_DestroyRenderer(g_state.renderer);
    g_state.renderer = nullptr;
    if (g_state.window) PLAT_DestroyWindow(g_state.window);
    g_state.window = nullptr;
}

// Fills the six-bit and eight-bit tables together from 768 bytes, so the two stay in step. Any
// depth other than 4 or 6 is read as eight-bit.
void install_palette(const uint8_t *src, int bits) {
    // The caller may hand in a copy of the installed palette itself.
    uint8_t in[768];
    std::memcpy(in, src, sizeof in);
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            const uint8_t v = in[i * 3 + c];
            uint8_t six, eight;
            if (bits == 4) {
                // Only the low nibble counts. 15 becomes 60 in six-bit form and 255 in eight-bit
                // form, because multiplying by 17 repeats the nibble in both halves of the byte.
                const uint8_t n = v & 0x0F;
                six = (uint8_t)(n * 4);
                eight = (uint8_t)(n * 17);
            } else if (bits == 6) {
                six = v;
                // The top two bits are copied into the empty low ones to fill the range: 63 gives
                // 252 | 3 = 255, and 32 gives 128 | 2 = 130. Entries are expected to lie in 0 to
                // 63.
                eight = (uint8_t)(((unsigned)v * 4u) | ((unsigned)v >> 4));
            } else {
                six = (uint8_t)(v >> 2);
                eight = v;
            }
            g_state.installed_palette_rgb6[i][c] = six;
            g_state.installed_palette_rgb8[i][c] = eight;
        }
    }
    g_state.installed_palette_valid = 1;
}

}  // namespace

M11RenderState *m11_render_state_record(void) { return &g_state; }

// Takes the colour from the first source that applies: an installed palette, then the grading
// table, then the VGA colours. An installed palette uses the whole byte as its index and ignores
// levels and grading.
void m11_render_palette_color(uint8_t value, uint8_t *rgb_out) {
    if (!rgb_out) return;
    if (g_state.installed_palette_valid) {
        std::memcpy(rgb_out, g_state.installed_palette_rgb8[value], 3);
        return;
    }
    const int color = value & 0x0F;
    // Values below 16 take the global palette level; larger ones carry their own in the high
    // nibble. 0x23 means colour 3 at level 2, and 0x93 is held at level 5.
    int level = value < 16 ? g_state.palette_level : (value >> 4);
    if (level > 5) level = 5;
    if (level < 0) level = 0;
    if (g_state.grading_on && g_state.grading_table_valid) {
        std::memcpy(rgb_out, g_state.grading_table[level][color], 3);
        return;
    }
    std::memcpy(rgb_out, F9010_VGA_GetColorRgb_Compat(color, level), 3);
}

// Takes ownership, so the caller must drop its pointer. A parked texture is destroyed with the
// other objects at shutdown; with the list full it is destroyed at once.
void m11_render_retire_texture(PLAT_Texture *texture) {
    if (!texture) return;
    ++g_state.window_generation;
    if (g_state.retired_texture_count < M11_RENDER_MAX_RETIRED_TEXTURES) {
        g_state.retired_textures[g_state.retired_texture_count++] = texture;
    } else {
        PLAT_DestroyTexture(texture);
    }
}

// Each failure exit undoes the steps already taken, newest first, so a new step added here needs
// its undo in the exits after it.
int M11_Render_InitWithWindowMode(int width, int height, int scale_mode, int window_mode) {
    if (g_state.initialized) return M11_RENDER_ERR_STATE;
    if (width <= 0 || height <= 0 || scale_mode < 0 || scale_mode > 5 || window_mode < 0 ||
        window_mode > 2) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    // Zero means not set yet; a brightness chosen before initialisation is kept.
    if (g_state.global_brightness == 0) g_state.global_brightness = 100;

    if (!PLAT_InitSubSystem(PLAT_INIT_VIDEO)) {
        std::fprintf(stderr, "SDL3 init failed: %s\n", PLAT_GetError());
        return M11_RENDER_ERR_VIDEO;
    }
    set_app_metadata();

    uint64_t flags = PLAT_WINDOW_RESIZABLE | PLAT_WINDOW_HIGH_PIXEL_DENSITY;
    // Only maximised is requested at creation; fullscreen is applied by the mode call at the end.
    if (window_mode == M11_WINDOW_MODE_MAXIMIZED) flags |= PLAT_WINDOW_MAXIMIZED;
    PLAT_Window *window = PLAT_CreateWindow(k_program_name, width, height, flags);
    if (!window) {
        PLAT_QuitSubSystem(PLAT_INIT_VIDEO);
        return M11_RENDER_ERR_WINDOW;
    }
    PLAT_Renderer *renderer =
        PLAT_CreateRenderer(window, g_state.backend_preference == 1 ? "software" : nullptr);
    if (!renderer) {
        PLAT_DestroyWindow(window);
        PLAT_QuitSubSystem(PLAT_INIT_VIDEO);
        return M11_RENDER_ERR_RENDERER;
    }
    PLAT_Texture *texture = PLAT_CreateStreamingTextureRGBA32(
        renderer, M11_RENDER_MIN_TEXTURE_WIDTH, M11_RENDER_MIN_TEXTURE_HEIGHT);
    uint8_t *rgba = (uint8_t *)std::calloc(
        (size_t)M11_RENDER_MIN_TEXTURE_WIDTH * M11_RENDER_MIN_TEXTURE_HEIGHT, 4);
    if (!texture || !rgba) {
        std::free(rgba);
        if (texture) PLAT_DestroyTexture(texture);
        PLAT_DestroyRenderer(renderer);
        PLAT_DestroyWindow(window);
        PLAT_QuitSubSystem(PLAT_INIT_VIDEO);
        return M11_RENDER_ERR_TEXTURE;
    }
    PLAT_SetTextureScaleMode(texture, g_state.scale_filter == 1 ? PLAT_SCALEMODE_LINEAR
                                                                : PLAT_SCALEMODE_NEAREST);

    // From here the record owns the objects, and a later failure is undone by shutdown rather than
    // by hand.
    g_state.window = window;
    g_state.renderer = renderer;
    g_state.texture = texture;
    g_state.rgba_buffer = rgba;
    std::memset(g_state.framebuffer, 0, sizeof g_state.framebuffer);

    int ww = 0, wh = 0;
    // Under the dummy driver the requested size is used and the window is not asked.
    if (video_driver_is_dummy() || !PLAT_GetWindowSize(window, &ww, &wh) || ww <= 0 || wh <= 0) {
        ww = width;
        wh = height;
    }
    int dw = 0, dh = 0;
    if (!PLAT_GetRenderOutputSize(renderer, &dw, &dh)) dw = dh = 0;
    if (dw <= 0) dw = ww;
    if (dh <= 0) dh = wh;
    g_state.window_width = ww;
    g_state.window_height = wh;
    g_state.drawable_width = dw;
    g_state.drawable_height = dh;

    g_state.scale_mode = scale_mode;
    g_state.display_aspect_mode = M11_ASPECT_ORIGINAL;
    g_state.fill_window = 0;
    g_state.palette_level = 0;
    g_state.scale_filter = 0;
    g_state.window_mode = M11_WINDOW_MODE_WINDOWED;
    g_state.integer_scaling = 0;
    int vsync = 0;
    g_state.vsync = PLAT_GetRenderVSync(renderer, &vsync) ? vsync : 0;
    g_state.quit_requested = 0;
    g_state.escape_presses = 0;
    g_state.content_width = M11_FRAMEBUFFER_WIDTH;
    g_state.content_height = M11_FRAMEBUFFER_HEIGHT;
    g_state.texture_width = M11_RENDER_MIN_TEXTURE_WIDTH;
    g_state.texture_height = M11_RENDER_MIN_TEXTURE_HEIGHT;
    g_state.presented_width = 0;
    g_state.presented_height = 0;
    // Must be set before the calls below. Both the mode change and shutdown turn back while this
    // is zero, so a failed start would otherwise leak its window, renderer and buffers.
    g_state.initialized = 1;

    if (M11_Render_SetWindowMode(window_mode) != 0) {
        M11_Render_Shutdown();
        return M11_RENDER_ERR_WINDOW;
    }
    return M11_RENDER_OK;
}

int M11_Render_Init(int width, int height, int scale_mode) {
    return M11_Render_InitWithWindowMode(width, height, scale_mode, M11_WINDOW_MODE_MAXIMIZED);
}

// Returns at once when not started, so a second call does nothing.
void M11_Render_Shutdown(void) {
    if (!g_state.initialized) return;
    std::free(g_state.rgba_buffer);
    g_state.rgba_buffer = nullptr;
    std::free(g_state.history_buffer);
    g_state.history_buffer = nullptr;
    g_state.history_width = g_state.history_height = 0;
    // Presentation resources are released while the renderer and window still exist.
    m11_present_release();
    destroy_objects();
    PLAT_QuitSubSystem(PLAT_INIT_VIDEO);
    // Wipes settings along with handles: an installed palette, the brightness and the backend
    // preference must be set again for the next start.
    std::memset(&g_state, 0, sizeof g_state);
}

int M11_Render_IsInitialized(void) { return g_state.initialized ? 1 : 0; }

// The fullscreen state is settled first, then the window is restored or maximised. If the
// fullscreen call is refused, the stored mode and the generation stay as they were.
int M11_Render_SetWindowMode(int mode) {
    if (!g_state.initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (mode < 0 || mode > 2) return M11_RENDER_ERR_ARGUMENT;
    if (!g_state.window) return M11_RENDER_ERR_WINDOW;
    if (!PLAT_SetWindowFullscreen(g_state.window, mode == M11_WINDOW_MODE_FULLSCREEN ? 1 : 0)) {
        return M11_RENDER_ERR_WINDOW;
    }
    if (mode == M11_WINDOW_MODE_WINDOWED) {
        PLAT_RestoreWindow(g_state.window);
    } else if (mode == M11_WINDOW_MODE_MAXIMIZED) {
        PLAT_MaximizeWindow(g_state.window);
    }
    g_state.window_mode = mode;
    ++g_state.window_generation;
    return M11_RENDER_OK;
}

// Leaving fullscreen ends in windowed mode even if the window was maximised before entering it.
// The stored mode, not the live flags, decides the direction.
int M11_Render_ToggleFullscreen(void) {
    if (!g_state.initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (!g_state.window) return M11_RENDER_ERR_WINDOW;
    if (g_state.window_mode == M11_WINDOW_MODE_FULLSCREEN) {
        if (!PLAT_SetWindowFullscreen(g_state.window, 0)) return M11_RENDER_ERR_WINDOW;
        PLAT_RestoreWindow(g_state.window);
        g_state.window_mode = M11_WINDOW_MODE_WINDOWED;
    } else {
        if (!PLAT_SetWindowFullscreen(g_state.window, 1)) return M11_RENDER_ERR_WINDOW;
        g_state.window_mode = M11_WINDOW_MODE_FULLSCREEN;
    }
    ++g_state.window_generation;
    return M11_RENDER_OK;
}

int M11_Render_SyncWindowModeFromWindow(void) {
    if (!g_state.initialized) return M11_RENDER_ERR_NOT_STARTED;
    sync_window_mode_from_window();
    return g_state.window_mode;
}

int M11_Render_GetWindowMode(void) { return g_state.window_mode; }

int M11_Render_SetWindowSize(int width, int height) {
    if (!g_state.initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (width < 1 || width > 4096 || height < 1 || height > 4096) return M11_RENDER_ERR_ARGUMENT;
    if (!g_state.window) return M11_RENDER_ERR_WINDOW;
    // Outside windowed mode the request reports success but has no effect, and the size is not
    // remembered for later.
    if (g_state.window_mode != M11_WINDOW_MODE_WINDOWED) return M11_RENDER_OK;
    if (!PLAT_SetWindowSize(g_state.window, width, height)) return M11_RENDER_ERR_WINDOW;
    return M11_Render_HandleResize(width, height);
}

void M11_Render_RaiseWindow(void) {
    if (!g_state.initialized || !g_state.window) return;
    PLAT_ShowWindow(g_state.window);
    PLAT_RaiseWindow(g_state.window);
}

PLAT_Window *M11_Render_GetWindow(void) { return g_state.initialized ? g_state.window : nullptr; }

PLAT_Renderer *M11_Render_GetRenderer(void) {
    return g_state.initialized ? g_state.renderer : nullptr;
}

int M11_Render_HasHostPresentationWindow(void) {
    if (!g_state.initialized || !g_state.window || !g_state.renderer) return 0;
    const char *driver = PLAT_GetCurrentVideoDriver();
    return (driver && std::strcmp(driver, "dummy") != 0) ? 1 : 0;
}

void M11_Render_SetBackendPreference(int preference) {
    // The preference is read when the renderer is created, so a change while running is ignored.
    if (g_state.initialized) return;
    g_state.backend_preference = preference == 1 ? 1 : 0;
}

int M11_Render_SetVSync(int on) {
    if (!g_state.initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (on != 0 && on != 1) return M11_RENDER_ERR_ARGUMENT;
    if (!g_state.renderer || !PLAT_SetRenderVSync(g_state.renderer, on)) {
        return M11_RENDER_ERR_RENDERER;
    }
    g_state.vsync = on;
    ++g_state.window_generation;
    return M11_RENDER_OK;
}

int M11_Render_GetVSync(void) { return g_state.vsync; }

// Values outside 50 to 150 are rejected, not clamped. No started renderer is needed.
int M11_Render_SetGlobalBrightness(int percent) {
    if (percent < 50 || percent > 150) return M11_RENDER_ERR_ARGUMENT;
    g_state.global_brightness = percent;
    return M11_RENDER_OK;
}

int M11_Render_GetGlobalBrightness(void) {
    return g_state.global_brightness == 0 ? 100 : g_state.global_brightness;
}

void M11_Render_DiscardPresentationTexture(void) {
    if (!g_state.initialized) return;
    m11_render_retire_texture(g_state.texture);
    g_state.texture = nullptr;
    g_state.texture_width = 0;
    g_state.texture_height = 0;
}

// The API shape the platform layer presents is the SDL3 one.
int M11_Render_GetSdlMajorVersion(void) { return 3; }

int M11_Render_SetCameraOffset(int x, int y, int z) {
    if (!g_state.initialized) return M11_RENDER_ERR_NOT_STARTED;
    g_state.camera_offset[0] = x;
    g_state.camera_offset[1] = y;
    g_state.camera_offset[2] = z;
    return M11_RENDER_OK;
}

namespace {

// Close and size events for another window id are ignored; quit and Escape count whichever window
// they come from.
void handle_pumped_event(const PLAT_Event &e, uint32_t window_id) {
    switch (e.type) {
    case PLAT_EVENT_QUIT:
        g_state.quit_requested = 1;
        break;
    case PLAT_EVENT_WINDOW_CLOSE_REQUESTED:
        if (e.window_id == window_id) g_state.quit_requested = 1;
        break;
    case PLAT_EVENT_KEY_DOWN:
        // Auto-repeat is skipped, so holding the key counts as one press.
        if (e.key == PLAT_KEY_ESCAPE && !e.repeat) ++g_state.escape_presses;
        break;
    case PLAT_EVENT_WINDOW_RESIZED:
        if (e.window_id == window_id) M11_Render_HandleWindowSizeEvent(e.data1, e.data2, 0);
        break;
    case PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        if (e.window_id == window_id) M11_Render_HandleWindowSizeEvent(e.data1, e.data2, 1);
        break;
    default:
        break;
    }
}

}  // namespace

int M11_Render_HandleWindowSizeEvent(int width, int height, int pixel_size_changed) {
    if (!g_state.initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (pixel_size_changed) {
        // The event carries pixels, not points; prefer the live sizes.
        int ww = 0, wh = 0, dw = 0, dh = 0;
        // On a 2x display the event may say 1600 by 1200 while the window is 800 by 600. Passing
        // on the live window size keeps pixels from being taken for points.
        if (PLAT_GetWindowSize(g_state.window, &ww, &wh) &&
            PLAT_GetRenderOutputSize(g_state.renderer, &dw, &dh) && ww > 0 && wh > 0 && dw > 0 &&
            dh > 0) {
            return M11_Render_HandleResize(ww, wh);
        }
    }
    return M11_Render_HandleResize(width, height);
}

// Drains the whole queue, then returns the quit flag. The pump does not clear that flag, so later
// calls keep reporting a quit once it was asked for.
int M11_Render_PumpEvents(void) {
    if (!g_state.initialized) return 0;
    const uint32_t window_id = PLAT_GetWindowID(g_state.window);
    PLAT_Event e;
    while (PLAT_PollEvent(&e)) handle_pumped_event(e, window_id);

    const char *close_after_poll = PLAT_getenv("GLIMMERAK_AUTOTEST_CLOSE_AFTER_POLL");
    if (PLAT_getenv("GLIMMERAK_AUTOTEST") && close_after_poll &&
        std::strcmp(close_after_poll, "1") == 0) {
        // Switched to 0 first so the simulated close happens once. The second drain lets the
        // pushed close be handled in this same call.
        PLAT_setenv("GLIMMERAK_AUTOTEST_CLOSE_AFTER_POLL", "0", 1);
        PLAT_PushWindowCloseRequested(window_id);
        while (PLAT_PollEvent(&e)) handle_pumped_event(e, window_id);
    }
    return g_state.quit_requested;
}

// Reading consumes the count: three presses since the last call give 1 once, then 0.
int M11_Render_TakeEscapePress(void) {
    const int pressed = g_state.escape_presses > 0 ? 1 : 0;
    g_state.escape_presses = 0;
    return pressed;
}

// Tells window points from pixels by comparing the event with the live sizes. Event 1600x1200 with
// window 800x600 and drawable 1600x1200 matches the drawable, so the window stays 800x600. If
// neither matches, the event size serves for both.
int M11_Render_ResolveSdl3ResizeEvent(int event_width, int event_height, int live_window_width,
                                      int live_window_height, int live_drawable_width,
                                      int live_drawable_height, int *out_window_width,
                                      int *out_window_height, int *out_drawable_width,
                                      int *out_drawable_height) {
    if (event_width <= 0 || event_height <= 0 || !out_window_width || !out_window_height ||
        !out_drawable_width || !out_drawable_height) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    const bool window_matches = live_window_width == event_width && live_window_height == event_height;
    const bool drawable_matches = live_drawable_width == event_width &&
                                  live_drawable_height == event_height && live_window_width > 0 &&
                                  live_window_height > 0;
    if (window_matches || drawable_matches) {
        *out_window_width = live_window_width;
        *out_window_height = live_window_height;
        *out_drawable_width = live_drawable_width > 0 ? live_drawable_width : live_window_width;
        *out_drawable_height = live_drawable_height > 0 ? live_drawable_height : live_window_height;
    } else {
        *out_window_width = *out_drawable_width = event_width;
        *out_window_height = *out_drawable_height = event_height;
    }
    return M11_RENDER_OK;
}

// Accepts the live sizes only when all four are positive; otherwise nothing is written and the
// caller must fall back.
int M11_Render_ResolveSdl3LiveDimensions(int window_width, int window_height, int drawable_width,
                                         int drawable_height, int *out_window_width,
                                         int *out_window_height, int *out_drawable_width,
                                         int *out_drawable_height) {
    if (window_width <= 0 || window_height <= 0 || drawable_width <= 0 || drawable_height <= 0 ||
        !out_window_width || !out_window_height || !out_drawable_width || !out_drawable_height) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    *out_window_width = window_width;
    *out_window_height = window_height;
    *out_drawable_width = drawable_width;
    *out_drawable_height = drawable_height;
    return M11_RENDER_OK;
}

// Outside the dummy driver the arguments are only a fallback. The stored sizes come from live
// queries when these succeed, so an event that lags behind does not overwrite a newer size.
int M11_Render_HandleResize(int width, int height) {
    if (!g_state.initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (width <= 0 || height <= 0) return M11_RENDER_ERR_ARGUMENT;
    ++g_state.window_generation;
    if (video_driver_is_dummy()) {
        g_state.window_width = g_state.drawable_width = width;
        g_state.window_height = g_state.drawable_height = height;
    } else {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        if (!PLAT_GetWindowSize(g_state.window, &ww, &wh)) ww = wh = 0;
        if (!PLAT_GetRenderOutputSize(g_state.renderer, &dw, &dh)) dw = dh = 0;
        int ow, oh, odw, odh;
        // A live window of 800x600 with a drawable of 0x0 fails here. If the event also says
        // 800x600, the fallback stores 800x600 for both.
        if (M11_Render_ResolveSdl3LiveDimensions(ww, wh, dw, dh, &ow, &oh, &odw, &odh) != 0) {
            M11_Render_ResolveSdl3ResizeEvent(width, height, ww, wh, dw, dh, &ow, &oh, &odw, &odh);
        }
        g_state.window_width = ow;
        g_state.window_height = oh;
        g_state.drawable_width = odw;
        g_state.drawable_height = odh;
    }
    // A resize can come from the user maximising or restoring the window, so the mode is read
    // again from the live flags.
    sync_window_mode_from_window();
    return M11_RENDER_OK;
}

// Points into the static record, so callers must not free it, and shutdown zeroes its contents.
uint8_t *M11_Render_GetFramebuffer(void) {
    return g_state.initialized ? g_state.framebuffer : nullptr;
}

int M11_Render_GetFramebufferSize(void) { return M11_FRAMEBUFFER_SIZE; }

// Keeps only the low four bits, so 0x23 clears to 3, a value that follows the global palette
// level. Success returns the byte count, not a status code.
int M11_Render_ClearFramebuffer(int color) {
    if (!g_state.initialized) return M11_RENDER_ERR_STATE;
    std::memset(g_state.framebuffer, color & 0x0F, sizeof g_state.framebuffer);
    return M11_FRAMEBUFFER_SIZE;
}

int M11_Render_SetPaletteLevel(int level) {
    if (!g_state.initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (level < 0 || level > 5) return M11_RENDER_ERR_ARGUMENT;
    g_state.palette_level = level;
    return M11_RENDER_OK;
}

int M11_Render_GetPaletteLevel(void) { return g_state.palette_level; }

// The source must hold 768 bytes. No started renderer is needed, and a palette installed early
// survives initialisation but not shutdown.
int M11_Render_SetIndexedPaletteRgb4(const uint8_t *palette768) {
    if (!palette768) return M11_RENDER_ERR_ARGUMENT;
    install_palette(palette768, 4);
    return M11_RENDER_OK;
}

int M11_Render_SetIndexedPaletteRgb6(const uint8_t *palette768) {
    if (!palette768) return M11_RENDER_ERR_ARGUMENT;
    install_palette(palette768, 6);
    return M11_RENDER_OK;
}

int M11_Render_SetIndexedPaletteRgb8(const uint8_t *palette768) {
    if (!palette768) return M11_RENDER_ERR_ARGUMENT;
    install_palette(palette768, 8);
    return M11_RENDER_OK;
}

// Clears both depths despite the name, and colour lookup goes back to the grading table or the VGA
// colours.
void M11_Render_ClearIndexedPaletteRgb6(void) {
    std::memset(g_state.installed_palette_rgb6, 0, sizeof g_state.installed_palette_rgb6);
    std::memset(g_state.installed_palette_rgb8, 0, sizeof g_state.installed_palette_rgb8);
    g_state.installed_palette_valid = 0;
}

// Returns 1 when copied and 0 otherwise, unlike the status codes of the setters. On 0 the output
// is untouched.
int M11_Render_CopyIndexedPaletteRgb6(uint8_t *out768) {
    if (!out768 || !g_state.installed_palette_valid) return 0;
    std::memcpy(out768, g_state.installed_palette_rgb6, 768);
    return 1;
}

// Gives the widened values: a palette installed as four-bit reads back with 15 as 255, so it must
// be reinstalled as eight-bit.
int M11_Render_CopyIndexedPaletteRgb8(uint8_t *out768) {
    if (!out768 || !g_state.installed_palette_valid) return 0;
    std::memcpy(out768, g_state.installed_palette_rgb8, 768);
    return 1;
}
