/*
 * Maps the PLAT_ window, renderer and texture calls onto SDL2 through the plat_sdl function table,
 * turning SDL's zero for success into 1 and its failures into 0. PLAT_CreateWindow loads the
 * library, so it has to succeed before the calls that need a handle. Handles are SDL pointers
 * under another type with no wrapper around them, and each goes back through its own Destroy call.
 * The state kept here is the s_vsync table, which renderer creation fills, PLAT_SetRenderVSync
 * updates and PLAT_DestroyRenderer clears.
 */
#include "platform/platform_video.h"

#include "platform/platform_sdl.h"

#include <cstring>

// The opaque PLAT_ handles are the library's own objects; the casts below are
// the only place that knows.
namespace {

// The overloads pick the cast by handle type, so passing a texture where SDL wants a window does
// not compile.
SDL_Window *sdl(PLAT_Window *w) { return reinterpret_cast<SDL_Window *>(w); }
SDL_Renderer *sdl(PLAT_Renderer *r) { return reinterpret_cast<SDL_Renderer *>(r); }
SDL_Texture *sdl(PLAT_Texture *t) { return reinterpret_cast<SDL_Texture *>(t); }

// The library underneath cannot always tell whether vertical sync took, so
// the value last asked for is kept per renderer and reported back.
struct VsyncRecord {
    SDL_Renderer *renderer;
    int vsync;
};
// A renderer that finds all eight slots taken still works, but PLAT_GetRenderVSync returns 0 for
// it.
constexpr int k_vsync_slots = 8;
VsyncRecord s_vsync[k_vsync_slots] = {};

// Looks for an existing record first and takes an empty slot only when create is set. A null
// renderer marks a free slot, so callers rule out null beforehand; it would match the first empty
// record. Returns null when nothing matches or the table is full.
VsyncRecord *vsync_slot(SDL_Renderer *r, bool create) {
    for (VsyncRecord &rec : s_vsync) {
        if (rec.renderer == r) return &rec;
    }
    if (!create) return nullptr;
    for (VsyncRecord &rec : s_vsync) {
        if (!rec.renderer) {
            rec.renderer = r;
            rec.vsync = 0;
            return &rec;
        }
    }
    return nullptr;
}

}  // namespace

int PLAT_SetAppMetadata(const char *name, const char *version, const char *identifier) {
    // The library underneath knows only the name; version and identifier
    // have nowhere to go.
    (void)version;
    (void)identifier;
    if (name && *name) plat_sdl_set_hint(SDL_HINT_APP_NAME, name);
    return 1;
}

int PLAT_SetAppMetadataProperty(const char *property, const char *value) {
    if (!property || !*property) {
        plat_set_error("missing metadata property name");
        return 0;
    }
    // Accepted and dropped, as above.
    (void)value;
    return 1;
}

// Only the five flags tested here reach SDL; other bits are dropped without an error. Returns null
// when the library cannot be loaded or SDL refuses the window.
PLAT_Window *PLAT_CreateWindow(const char *title, int w, int h, uint64_t flags) {
    if (!plat_sdl_load()) return nullptr;
    Uint32 sdl_flags = 0;
    // Desktop fullscreen covers the screen at its current mode instead of switching the display to
    // w by h.
    if (flags & PLAT_WINDOW_FULLSCREEN) sdl_flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (flags & PLAT_WINDOW_HIDDEN) sdl_flags |= SDL_WINDOW_HIDDEN;
    if (flags & PLAT_WINDOW_RESIZABLE) sdl_flags |= SDL_WINDOW_RESIZABLE;
    if (flags & PLAT_WINDOW_MAXIMIZED) sdl_flags |= SDL_WINDOW_MAXIMIZED;
    if (flags & PLAT_WINDOW_HIGH_PIXEL_DENSITY) sdl_flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window *win = plat_sdl->SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED,
                                                 SDL_WINDOWPOS_UNDEFINED, w, h, sdl_flags);
    return reinterpret_cast<PLAT_Window *>(win);
}

void PLAT_DestroyWindow(PLAT_Window *window) {
    if (window) plat_sdl->SDL_DestroyWindow(sdl(window));
}

uint64_t PLAT_GetWindowFlags(PLAT_Window *window) {
    if (!window) return 0;
    Uint32 f = plat_sdl->SDL_GetWindowFlags(sdl(window));
    uint64_t out = 0;
    // SDL's desktop fullscreen value contains this bit, so the test catches both kinds of
    // fullscreen.
    if (f & SDL_WINDOW_FULLSCREEN) out |= PLAT_WINDOW_FULLSCREEN;
    if (f & SDL_WINDOW_HIDDEN) out |= PLAT_WINDOW_HIDDEN;
    if (f & SDL_WINDOW_RESIZABLE) out |= PLAT_WINDOW_RESIZABLE;
    if (f & SDL_WINDOW_MINIMIZED) out |= PLAT_WINDOW_MINIMIZED;
    if (f & SDL_WINDOW_MAXIMIZED) out |= PLAT_WINDOW_MAXIMIZED;
    if (f & SDL_WINDOW_INPUT_FOCUS) out |= PLAT_WINDOW_INPUT_FOCUS;
    if (f & SDL_WINDOW_ALLOW_HIGHDPI) out |= PLAT_WINDOW_HIGH_PIXEL_DENSITY;
    return out;
}

uint32_t PLAT_GetWindowID(PLAT_Window *window) {
    return window ? plat_sdl->SDL_GetWindowID(sdl(window)) : 0;
}

// The size is in window coordinates, which on a high-density display can be smaller than the pixel
// size from PLAT_GetRenderOutputSize.
int PLAT_GetWindowSize(PLAT_Window *window, int *w, int *h) {
    if (!window) {
        plat_set_error("no window");
        return 0;
    }
    int ww = 0, hh = 0;
    plat_sdl->SDL_GetWindowSize(sdl(window), &ww, &hh);
    if (w) *w = ww;
    if (h) *h = hh;
    return 1;
}

int PLAT_SetWindowSize(PLAT_Window *window, int w, int h) {
    if (!window || w <= 0 || h <= 0) {
        plat_set_error("bad window or size");
        return 0;
    }
    plat_sdl->SDL_SetWindowSize(sdl(window), w, h);
    return 1;
}

int PLAT_SetWindowFullscreen(PLAT_Window *window, int fullscreen) {
    if (!window) {
        plat_set_error("no window");
        return 0;
    }
    return plat_sdl->SDL_SetWindowFullscreen(sdl(window),
                                             fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0
               ? 1
               : 0;
}

// As with the maximize, show and raise calls below, 1 means that the request was made. The SDL
// function returns nothing, so a window manager that ignores it goes unnoticed.
int PLAT_RestoreWindow(PLAT_Window *window) {
    if (!window) return 0;
    plat_sdl->SDL_RestoreWindow(sdl(window));
    return 1;
}

int PLAT_MaximizeWindow(PLAT_Window *window) {
    if (!window) return 0;
    plat_sdl->SDL_MaximizeWindow(sdl(window));
    return 1;
}

int PLAT_ShowWindow(PLAT_Window *window) {
    if (!window) return 0;
    plat_sdl->SDL_ShowWindow(sdl(window));
    return 1;
}

int PLAT_RaiseWindow(PLAT_Window *window) {
    if (!window) return 0;
    plat_sdl->SDL_RaiseWindow(sdl(window));
    return 1;
}

PLAT_Renderer *PLAT_CreateRenderer(PLAT_Window *window, const char *name) {
    if (!window) {
        plat_set_error("no window");
        return nullptr;
    }
    // An index of -1 lets SDL choose the driver. A name that matches no driver fails the call
    // instead of falling back to that choice.
    int index = -1;
    if (name && *name) {
        const int n = plat_sdl->SDL_GetNumRenderDrivers();
        for (int i = 0; i < n; ++i) {
            SDL_RendererInfo info;
            if (plat_sdl->SDL_GetRenderDriverInfo(i, &info) == 0 && info.name &&
                std::strcmp(info.name, name) == 0) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            plat_set_error("render driver '%s' not available", name);
            return nullptr;
        }
    }
    SDL_Renderer *r = plat_sdl->SDL_CreateRenderer(sdl(window), index, 0);
    if (r) {
        // Nothing has been asked for yet, so the record starts from what the new renderer reports
        // about itself.
        VsyncRecord *rec = vsync_slot(r, true);
        if (rec) {
            SDL_RendererInfo info;
            rec->vsync = (plat_sdl->SDL_GetRendererInfo(r, &info) == 0 &&
                          (info.flags & SDL_RENDERER_PRESENTVSYNC))
                             ? 1
                             : 0;
        }
    }
    return reinterpret_cast<PLAT_Renderer *>(r);
}

void PLAT_DestroyRenderer(PLAT_Renderer *renderer) {
    if (!renderer) return;
    // Gives the slot back; without this the table would fill up as renderers come and go. The
    // pointer is used only as a key here, before SDL frees the object.
    if (VsyncRecord *rec = vsync_slot(sdl(renderer), false)) *rec = VsyncRecord{};
    plat_sdl->SDL_DestroyRenderer(sdl(renderer));
}

const char *PLAT_GetRendererName(PLAT_Renderer *renderer) {
    if (!renderer) return nullptr;
    SDL_RendererInfo info;
    if (plat_sdl->SDL_GetRendererInfo(sdl(renderer), &info) != 0) return nullptr;
    // info is a local copy, but its name points to a string the library owns, so it survives the
    // return.
    return info.name;
}

int PLAT_GetWindowDisplayInfo(PLAT_Window *window, PLAT_DisplayInfo *out) {
    if (!out) return 0;
    // The defaults go in before anything can fail, so a caller that ignores a 0 return still finds
    // printable strings.
    out->id = 0;
    out->name = "unknown";
    out->mode_known = 0;
    out->mode_w = out->mode_h = 0;
    out->refresh_hz = 0.0f;
    out->pixel_format = "unknown";
    if (!window) return 0;
    const int index = plat_sdl->SDL_GetWindowDisplayIndex(sdl(window));
    if (index < 0) return 0;
    out->id = static_cast<unsigned>(index);
    const char *name = plat_sdl->SDL_GetDisplayName(index);
    if (name && name[0]) out->name = name;
    SDL_DisplayMode mode;
    // An unreadable mode does not fail the call: the result is still 1, and mode_known stays 0 to
    // tell the caller that size and rate are not real.
    if (plat_sdl->SDL_GetCurrentDisplayMode(index, &mode) == 0) {
        out->mode_known = 1;
        out->mode_w = mode.w;
        out->mode_h = mode.h;
        out->refresh_hz = static_cast<float>(mode.refresh_rate);
        const char *format = plat_sdl->SDL_GetPixelFormatName(mode.format);
        if (format && format[0]) out->pixel_format = format;
    }
    return 1;
}

int PLAT_GetRendererMaxTextureSize(PLAT_Renderer *renderer, int *w, int *h) {
    if (!renderer) return 0;
    SDL_RendererInfo info;
    if (plat_sdl->SDL_GetRendererInfo(sdl(renderer), &info) != 0) return 0;
    if (w) *w = info.max_texture_width;
    if (h) *h = info.max_texture_height;
    return 1;
}

int PLAT_GetRenderOutputSize(PLAT_Renderer *renderer, int *w, int *h) {
    if (!renderer) return 0;
    // SDL writes into locals, so a failed query leaves the caller's values as they were.
    int ww = 0, hh = 0;
    if (plat_sdl->SDL_GetRendererOutputSize(sdl(renderer), &ww, &hh) != 0) return 0;
    if (w) *w = ww;
    if (h) *h = hh;
    return 1;
}

// The record changes only after SDL has accepted the setting, so a refusal keeps the earlier
// value. Any nonzero vsync is stored as 1.
int PLAT_SetRenderVSync(PLAT_Renderer *renderer, int vsync) {
    if (!renderer) return 0;
    if (plat_sdl->SDL_RenderSetVSync(sdl(renderer), vsync ? 1 : 0) != 0) return 0;
    // Creating here gives a renderer that found the table full at its creation another chance at a
    // slot.
    if (VsyncRecord *rec = vsync_slot(sdl(renderer), true)) rec->vsync = vsync ? 1 : 0;
    return 1;
}

int PLAT_GetRenderVSync(PLAT_Renderer *renderer, int *vsync) {
    if (!renderer || !vsync) return 0;
    VsyncRecord *rec = vsync_slot(sdl(renderer), false);
    if (!rec) return 0;
    *vsync = rec->vsync;
    return 1;
}

int PLAT_SetRenderDrawColor(PLAT_Renderer *renderer, uint8_t r, uint8_t g, uint8_t b,
                            uint8_t a) {
    if (!renderer) return 0;
    return plat_sdl->SDL_SetRenderDrawColor(sdl(renderer), r, g, b, a) == 0 ? 1 : 0;
}

int PLAT_SetRenderDrawBlendMode(PLAT_Renderer *renderer, int mode) {
    if (!renderer) return 0;
    // Every mode other than blend turns blending off.
    SDL_BlendMode m = mode == PLAT_BLENDMODE_BLEND ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    return plat_sdl->SDL_SetRenderDrawBlendMode(sdl(renderer), m) == 0 ? 1 : 0;
}

int PLAT_RenderClear(PLAT_Renderer *renderer) {
    if (!renderer) return 0;
    return plat_sdl->SDL_RenderClear(sdl(renderer)) == 0 ? 1 : 0;
}

int PLAT_RenderLine(PLAT_Renderer *renderer, float x1, float y1, float x2, float y2) {
    if (!renderer) return 0;
    return plat_sdl->SDL_RenderDrawLineF(sdl(renderer), x1, y1, x2, y2) == 0 ? 1 : 0;
}

// A null src takes the whole texture and a null dst fills the whole target, since SDL reads null
// rectangles that way.
int PLAT_RenderTexture(PLAT_Renderer *renderer, PLAT_Texture *texture, const PLAT_FRect *src,
                       const PLAT_FRect *dst) {
    if (!renderer || !texture) return 0;
    // The source rectangle is whole texels here; the library takes integers.
    SDL_Rect s;
    const SDL_Rect *sp = nullptr;
    if (src) {
        // Fractions are cut toward zero, so an x of 3.9 starts at texel 3. The destination keeps
        // its fractions.
        s = SDL_Rect{(int)src->x, (int)src->y, (int)src->w, (int)src->h};
        sp = &s;
    }
    SDL_FRect d;
    const SDL_FRect *dp = nullptr;
    if (dst) {
        d = SDL_FRect{dst->x, dst->y, dst->w, dst->h};
        dp = &d;
    }
    return plat_sdl->SDL_RenderCopyF(sdl(renderer), sdl(texture), sp, dp) == 0 ? 1 : 0;
}

int PLAT_RenderPresent(PLAT_Renderer *renderer) {
    if (!renderer) return 0;
    plat_sdl->SDL_RenderPresent(sdl(renderer));
    return 1;
}

// A null rect reads the whole target. The buffer has to hold pitch bytes for each row read, and
// the call belongs before PLAT_RenderPresent, after which SDL leaves the contents undefined.
int PLAT_RenderReadPixelsRGBA(PLAT_Renderer *renderer, const PLAT_Rect *rect, uint8_t *pixels,
                              int pitch) {
    if (!renderer || !pixels || pitch <= 0) {
        plat_set_error("bad read-back arguments");
        return 0;
    }
    SDL_Rect r;
    const SDL_Rect *rp = nullptr;
    if (rect) {
        r = SDL_Rect{rect->x, rect->y, rect->w, rect->h};
        rp = &r;
    }
    return plat_sdl->SDL_RenderReadPixels(sdl(renderer), rp, SDL_PIXELFORMAT_RGBA32, pixels,
                                          pitch) == 0
               ? 1
               : 0;
}

PLAT_Texture *PLAT_CreateStreamingTextureRGBA32(PLAT_Renderer *renderer, int w, int h) {
    if (!renderer || w <= 0 || h <= 0) {
        plat_set_error("bad texture arguments");
        return nullptr;
    }
    // This format names a byte order, R, G, B, A in memory on any machine, so the same rows fit
    // PLAT_UpdateTexture and the read-back.
    SDL_Texture *t = plat_sdl->SDL_CreateTexture(sdl(renderer), SDL_PIXELFORMAT_RGBA32,
                                                 SDL_TEXTUREACCESS_STREAMING, w, h);
    return reinterpret_cast<PLAT_Texture *>(t);
}

void PLAT_DestroyTexture(PLAT_Texture *texture) {
    if (texture) plat_sdl->SDL_DestroyTexture(sdl(texture));
}

int PLAT_SetTextureScaleMode(PLAT_Texture *texture, int mode) {
    if (!texture) return 0;
    // Every mode other than linear gives nearest.
    SDL_ScaleMode m = mode == PLAT_SCALEMODE_LINEAR ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    return plat_sdl->SDL_SetTextureScaleMode(sdl(texture), m) == 0 ? 1 : 0;
}

// pitch is the distance in bytes between source rows, so a small rectangle can be taken from
// inside a wider image. A null rect replaces the whole texture.
int PLAT_UpdateTexture(PLAT_Texture *texture, const PLAT_Rect *rect, const void *pixels,
                       int pitch) {
    if (!texture || !pixels || pitch <= 0) {
        plat_set_error("bad texture update arguments");
        return 0;
    }
    SDL_Rect r;
    const SDL_Rect *rp = nullptr;
    if (rect) {
        r = SDL_Rect{rect->x, rect->y, rect->w, rect->h};
        rp = &r;
    }
    return plat_sdl->SDL_UpdateTexture(sdl(texture), rp, pixels, pitch) == 0 ? 1 : 0;
}
