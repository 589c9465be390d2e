// TrueType services of the platform layer: starting the font library,
// opening a font file at a point size, measuring and rendering UTF-8 text.
// Shaped like the SDL3_ttf calls the host makes; only src/platform sees the
// library underneath. Functions answering int return 1 on success and 0 on
// failure (PLAT_GetError tells why).
#pragma once
#include <cstddef>
#include <cstdint>

struct PLAT_Font;

// A rendered picture of text: red, green, blue, alpha bytes in memory order,
// `pitch` bytes per row. Owned by the platform layer until
// PLAT_DestroySurface.
struct PLAT_Surface {
    int w;
    int h;
    int pitch;
    uint8_t *pixels;
    void *impl;
};

// Start and stop the font library; calls are counted, so every successful
// PLAT_TTF_Init needs one PLAT_TTF_Quit.
int PLAT_TTF_Init(void);
void PLAT_TTF_Quit(void);
// Number of PLAT_TTF_Init calls not yet paired with PLAT_TTF_Quit.
int PLAT_TTF_WasInit(void);

// Opens the font file at the point size; NULL on failure.
PLAT_Font *PLAT_TTF_OpenFont(const char *path, float ptsize);
void PLAT_TTF_CloseFont(PLAT_Font *font);

// Width and height in pixels of the text as it would be rendered. A length
// of 0 means the text is zero-terminated.
int PLAT_TTF_GetStringSize(PLAT_Font *font, const char *text, size_t length, int *w, int *h);

// Renders the text anti-aliased in the colour over full transparency; NULL
// on failure (also for text that renders to nothing). A length of 0 means
// the text is zero-terminated.
PLAT_Surface *PLAT_TTF_RenderText_Blended(PLAT_Font *font, const char *text, size_t length,
                                          uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void PLAT_DestroySurface(PLAT_Surface *surface);
