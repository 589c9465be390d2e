/*
 * Wraps SDL2_ttf behind PLAT_ handles. A font handle is the library's own TTF_Font pointer under
 * another type, while a rendered surface is a small heap record that points into an SDL surface it
 * owns. Text passes through TextArg before it is measured or drawn. Calls go through the plat_ttf
 * and plat_sdl function tables, and a font can be opened only once plat_ttf is set.
 */
#include "platform/platform_ttf.h"

#include "platform/platform_sdl.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TTF_Font *sdl(PLAT_Font *f) { return reinterpret_cast<TTF_Font *>(f); }

// SDL2_ttf only takes zero-terminated text; a counted text is copied.
struct TextArg {
    // Holds characters only for a counted text, so the TextArg has to outlive the library call
    // that reads text.
    std::string copy;
    const char *text = nullptr;
    TextArg(const char *t, size_t length) {
        if (!t) return;
        // A length of 0 means the text already ends in a zero and is used in place.
        if (length == 0) {
            text = t;
        } else {
            copy.assign(t, length);
            text = copy.c_str();
        }
    }
};

}  // namespace

int PLAT_TTF_Init(void) {
    if (!plat_ttf_load()) return 0;
    return plat_ttf->TTF_Init() == 0 ? 1 : 0;
}

void PLAT_TTF_Quit(void) {
    if (plat_ttf && plat_ttf->TTF_WasInit() > 0) plat_ttf->TTF_Quit();
}

int PLAT_TTF_WasInit(void) { return plat_ttf ? plat_ttf->TTF_WasInit() : 0; }

PLAT_Font *PLAT_TTF_OpenFont(const char *path, float ptsize) {
    if (!path || !path[0]) {
        plat_set_error("no font path");
        return nullptr;
    }
    // Written as a negated comparison so that a NaN size is refused as well.
    if (!(ptsize > 0.0f) || ptsize > 4096.0f) {
        plat_set_error("bad point size");
        return nullptr;
    }
    if (!plat_ttf) {
        plat_set_error("font library not started");
        return nullptr;
    }
    // The library takes whole points: 12.5 becomes 13 and 12.4 becomes 12.
    return reinterpret_cast<PLAT_Font *>(plat_ttf->TTF_OpenFont(path, (int)(ptsize + 0.5f)));
}

void PLAT_TTF_CloseFont(PLAT_Font *font) {
    if (font) plat_ttf->TTF_CloseFont(sdl(font));
}

int PLAT_TTF_GetStringSize(PLAT_Font *font, const char *text, size_t length, int *w, int *h) {
    if (w) *w = 0;
    if (h) *h = 0;
    TextArg arg(text, length);
    if (!font || !arg.text) {
        plat_set_error("no font or text");
        return 0;
    }
    int tw = 0, th = 0;
    if (plat_ttf->TTF_SizeUTF8(sdl(font), arg.text, &tw, &th) != 0) return 0;
    if (w) *w = tw;
    if (h) *h = th;
    return 1;
}

PLAT_Surface *PLAT_TTF_RenderText_Blended(PLAT_Font *font, const char *text, size_t length,
                                          uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    TextArg arg(text, length);
    if (!font || !arg.text) {
        plat_set_error("no font or text");
        return nullptr;
    }
    SDL_Color color{r, g, b, a};
    SDL_Surface *rendered = plat_ttf->TTF_RenderUTF8_Blended(sdl(font), arg.text, color);
    if (!rendered) return nullptr;
    // One fixed byte order for every caller, whatever the library chose.
    SDL_Surface *rgba = plat_sdl->SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    plat_sdl->SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    PLAT_Surface *out = static_cast<PLAT_Surface *>(std::calloc(1, sizeof(PLAT_Surface)));
    if (!out) {
        plat_sdl->SDL_FreeSurface(rgba);
        plat_set_error("out of memory");
        return nullptr;
    }
    // A surface that needs locking stays locked for the life of the record, because callers read
    // pixels directly; PLAT_DestroySurface unlocks it.
    if (SDL_MUSTLOCK(rgba)) plat_sdl->SDL_LockSurface(rgba);
    out->w = rgba->w;
    out->h = rgba->h;
    out->pitch = rgba->pitch;
    out->pixels = static_cast<uint8_t *>(rgba->pixels);
    // Keeps the owner of the memory that pixels points into, for the later free.
    out->impl = rgba;
    return out;
}

void PLAT_DestroySurface(PLAT_Surface *surface) {
    if (!surface) return;
    SDL_Surface *s = static_cast<SDL_Surface *>(surface->impl);
    if (s) {
        if (SDL_MUSTLOCK(s)) plat_sdl->SDL_UnlockSurface(s);
        plat_sdl->SDL_FreeSurface(s);
    }
    std::free(surface);
}
