#include "platform_ttf.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TTF_Font *sdl(PLAT_Font *f) { return reinterpret_cast<TTF_Font *>(f); }

// SDL2_ttf only takes zero-terminated text; a counted text is copied.
struct TextArg {
    std::string copy;
    const char *text = nullptr;
    TextArg(const char *t, size_t length) {
        if (!t) return;
        if (length == 0) {
            text = t;
        } else {
            copy.assign(t, length);
            text = copy.c_str();
        }
    }
};

}  // namespace

int PLAT_TTF_Init(void) { return TTF_Init() == 0 ? 1 : 0; }

void PLAT_TTF_Quit(void) {
    if (TTF_WasInit() > 0) TTF_Quit();
}

int PLAT_TTF_WasInit(void) { return TTF_WasInit(); }

PLAT_Font *PLAT_TTF_OpenFont(const char *path, float ptsize) {
    if (!path || !path[0]) {
        SDL_SetError("no font path");
        return nullptr;
    }
    if (!(ptsize > 0.0f) || ptsize > 4096.0f) {
        SDL_SetError("bad point size");
        return nullptr;
    }
    return reinterpret_cast<PLAT_Font *>(TTF_OpenFont(path, (int)(ptsize + 0.5f)));
}

void PLAT_TTF_CloseFont(PLAT_Font *font) {
    if (font) TTF_CloseFont(sdl(font));
}

int PLAT_TTF_GetStringSize(PLAT_Font *font, const char *text, size_t length, int *w, int *h) {
    if (w) *w = 0;
    if (h) *h = 0;
    TextArg arg(text, length);
    if (!font || !arg.text) {
        SDL_SetError("no font or text");
        return 0;
    }
    int tw = 0, th = 0;
    if (TTF_SizeUTF8(sdl(font), arg.text, &tw, &th) != 0) return 0;
    if (w) *w = tw;
    if (h) *h = th;
    return 1;
}

PLAT_Surface *PLAT_TTF_RenderText_Blended(PLAT_Font *font, const char *text, size_t length,
                                          uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    TextArg arg(text, length);
    if (!font || !arg.text) {
        SDL_SetError("no font or text");
        return nullptr;
    }
    SDL_Color color{r, g, b, a};
    SDL_Surface *rendered = TTF_RenderUTF8_Blended(sdl(font), arg.text, color);
    if (!rendered) return nullptr;
    // One fixed byte order for every caller, whatever the library chose.
    SDL_Surface *rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    PLAT_Surface *out = static_cast<PLAT_Surface *>(std::calloc(1, sizeof(PLAT_Surface)));
    if (!out) {
        SDL_FreeSurface(rgba);
        SDL_OutOfMemory();
        return nullptr;
    }
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    out->w = rgba->w;
    out->h = rgba->h;
    out->pitch = rgba->pitch;
    out->pixels = static_cast<uint8_t *>(rgba->pixels);
    out->impl = rgba;
    return out;
}

void PLAT_DestroySurface(PLAT_Surface *surface) {
    if (!surface) return;
    SDL_Surface *s = static_cast<SDL_Surface *>(surface->impl);
    if (s) {
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    std::free(surface);
}
