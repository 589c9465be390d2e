#include "rqz_amiga_title_frame_m11.h"

#include "frame_compositor_m11.h"
#include "game_view_m11.h"
#include "render_m11.h"
#include "rqz_startup_m11.h"

int m11_rqz_present_amiga_title(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !framebuffer || !view->rqz.title_stage) return 0;
    const M11RqzAmigaTitle &title = view->rqz.amiga;
    if (!title.started && !title.language_screen_ready) return 0;
    // The Amiga's 4-bit levels widened to the renderer's 6 bits (15 is 63).
    uint8_t palette[768];
    for (int32_t i = 0; i < 256; ++i) {
        for (int32_t c = 0; c < 3; ++c) {
            const uint8_t v = title.palette[(i & 15) * 3 + c] & 15;
            palette[i * 3 + c] = (uint8_t)((v << 2) | (v >> 2));
        }
    }
    if (M11_Render_SetIndexedPaletteRgb6(palette) != M11_RENDER_OK) return 0;
    return m11_rqz_present_startup_raster(title.frame, framebuffer, width, height);
}

void m11_rqz_install_amiga_title_presenter(void) {
    m11_frame_services()->rqz_present_amiga_titl_startup = m11_rqz_present_amiga_title;
}
