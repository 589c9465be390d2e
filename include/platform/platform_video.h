// Video services of the platform layer: the window, the renderer, streaming
// textures and read-back of the presented pixels. Shaped like the SDL3 calls
// the host makes; only src/platform sees the library underneath.
// Functions answering int return 1 on success and 0 on failure
// (PLAT_GetError tells why) unless said otherwise.
#pragma once
#include <cstdint>

struct PLAT_Window;
struct PLAT_Renderer;
struct PLAT_Texture;

struct PLAT_Rect {
    int x, y, w, h;
};

struct PLAT_FRect {
    float x, y, w, h;
};

enum : uint64_t {
    PLAT_WINDOW_FULLSCREEN = 0x0000000000000001ull,
    PLAT_WINDOW_HIDDEN = 0x0000000000000008ull,
    PLAT_WINDOW_RESIZABLE = 0x0000000000000020ull,
    PLAT_WINDOW_MINIMIZED = 0x0000000000000040ull,
    PLAT_WINDOW_MAXIMIZED = 0x0000000000000080ull,
    PLAT_WINDOW_INPUT_FOCUS = 0x0000000000000200ull,
    PLAT_WINDOW_HIGH_PIXEL_DENSITY = 0x0000000000002000ull,
};

enum {
    PLAT_SCALEMODE_NEAREST = 0,
    PLAT_SCALEMODE_LINEAR = 1,
};

enum {
    PLAT_BLENDMODE_NONE = 0,
    PLAT_BLENDMODE_BLEND = 1,
};

// Application metadata: name, version and identifier, plus further
// descriptive properties by name ("creator", "copyright", "url", "type").
int PLAT_SetAppMetadata(const char *name, const char *version, const char *identifier);
int PLAT_SetAppMetadataProperty(const char *property, const char *value);

// Window. Full screen is the desktop-sized kind, never a mode change.
PLAT_Window *PLAT_CreateWindow(const char *title, int w, int h, uint64_t flags);
void PLAT_DestroyWindow(PLAT_Window *window);
uint64_t PLAT_GetWindowFlags(PLAT_Window *window);
uint32_t PLAT_GetWindowID(PLAT_Window *window);
int PLAT_GetWindowSize(PLAT_Window *window, int *w, int *h);
int PLAT_SetWindowSize(PLAT_Window *window, int w, int h);
int PLAT_SetWindowFullscreen(PLAT_Window *window, int fullscreen);
int PLAT_RestoreWindow(PLAT_Window *window);
int PLAT_MaximizeWindow(PLAT_Window *window);
int PLAT_ShowWindow(PLAT_Window *window);
int PLAT_RaiseWindow(PLAT_Window *window);

// Renderer. A null name lets the platform choose; "software" is always
// available.
PLAT_Renderer *PLAT_CreateRenderer(PLAT_Window *window, const char *name);
void PLAT_DestroyRenderer(PLAT_Renderer *renderer);
const char *PLAT_GetRendererName(PLAT_Renderer *renderer);
// Largest texture the renderer takes; the software renderer reports 0x0
// (no limit).
int PLAT_GetRendererMaxTextureSize(PLAT_Renderer *renderer, int *w, int *h);
int PLAT_GetRenderOutputSize(PLAT_Renderer *renderer, int *w, int *h);
// Vertical sync: the value last asked for is remembered and reported, as
// some back ends cannot tell.
int PLAT_SetRenderVSync(PLAT_Renderer *renderer, int vsync);
int PLAT_GetRenderVSync(PLAT_Renderer *renderer, int *vsync);
int PLAT_SetRenderDrawColor(PLAT_Renderer *renderer, uint8_t r, uint8_t g, uint8_t b,
                            uint8_t a);
int PLAT_SetRenderDrawBlendMode(PLAT_Renderer *renderer, int mode);
int PLAT_RenderClear(PLAT_Renderer *renderer);
int PLAT_RenderLine(PLAT_Renderer *renderer, float x1, float y1, float x2, float y2);
int PLAT_RenderTexture(PLAT_Renderer *renderer, PLAT_Texture *texture, const PLAT_FRect *src,
                       const PLAT_FRect *dst);
int PLAT_RenderPresent(PLAT_Renderer *renderer);
// Reads the pixels of the current render target (the last drawn frame
// before the next clear) as red, green, blue, alpha bytes. A null rect means
// the whole output.
int PLAT_RenderReadPixelsRGBA(PLAT_Renderer *renderer, const PLAT_Rect *rect, uint8_t *pixels,
                              int pitch);

// Streaming texture of red, green, blue, alpha bytes in memory order.
PLAT_Texture *PLAT_CreateStreamingTextureRGBA32(PLAT_Renderer *renderer, int w, int h);
void PLAT_DestroyTexture(PLAT_Texture *texture);
int PLAT_SetTextureScaleMode(PLAT_Texture *texture, int mode);
int PLAT_UpdateTexture(PLAT_Texture *texture, const PLAT_Rect *rect, const void *pixels,
                       int pitch);
