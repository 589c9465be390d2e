/*
 * Draws the Amiga startup screens, namely the title, the entrance with its two doors and the
 * credits, into an indexed-colour buffer of the caller. Each presenter first checks the startup
 * state and its pictures or frame, then installs a palette in the renderer, and only then writes
 * pixels; 0 means the screen was not drawn. The entrance and the credits both read pictures
 * through the view's asset loader, and the first credits flag decides which of the two answers.
 * The two install functions put the presenters into the shared frame services, through which they
 * can then be called.
 */
#include "gameview/compositor/rqz/rqz_amiga_title_frame_m11.h"

#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/compositor/rqz/rqz_startup_m11.h"

namespace {

// The entrance's and the credits' 16 colours, 0x0RGB.
constexpr uint16_t kEntranceColours[16] = {0x000, 0x666, 0x888, 0x840, 0xCA8, 0x422, 0x080, 0x0A0,
                                           0x864, 0xF00, 0xA86, 0x642, 0x444, 0xAAA, 0x620, 0xFFF};
constexpr uint16_t kCreditsColours[16] = {0x000, 0xC62, 0x741, 0xA52, 0xF00, 0xB00, 0x00B, 0x00F,
                                          0x555, 0x777, 0xBBB, 0xDDD, 0x864, 0xA85, 0xC96, 0xEA7};

bool amiga(int32_t variant) { return variant == 5 || variant == 6 || variant == 11 || variant == 12; }

// The Amiga graphics a screen of the entrance is drawn from: a target that
// holds the 320 x 200 picture, an Amiga edition whose own graphics file
// the asset loader reads.
M11AssetLoader *entrance_source(M11GameView *view, const uint8_t *target, int32_t width, int32_t height) {
    // The null test on the view comes first because the later tests read its fields. A non-null
    // result therefore also tells a caller that the view can be dereferenced.
    if (!view || !target || width < 320 || height < 200 || !amiga(view->rqz.variant) || !view->asset_loader_bound ||
        !view->asset_loader.rqz_amiga)
        return nullptr;
    return &view->asset_loader;
}

// The 16 colours are repeated over all 256 palette entries, so a pixel's high nibble has no effect
// on its colour. Each colour is split into three 4-bit levels: 0xCA8 becomes 12, 10, 8.
bool install_colours(const uint16_t colours[16]) {
    uint8_t palette[768];
    for (int32_t i = 0; i < 256; ++i) {
        const uint16_t c = colours[i & 15];
        palette[i * 3 + 0] = (uint8_t)((c >> 8) & 15);
        palette[i * 3 + 1] = (uint8_t)((c >> 4) & 15);
        palette[i * 3 + 2] = (uint8_t)(c & 15);
    }
    return M11_Render_SetIndexedPaletteRgb4(palette) == M11_RENDER_OK;
}

// Both limits are exclusive: a minimum of 104 x 160 accepts a picture from 105 x 161 up.
const M11Picture *picture_larger(M11AssetLoader *loader, int32_t graphic, int32_t min_width, int32_t min_height) {
    const M11Picture *p = M11_AssetLoader_Load(loader, graphic);
    return p && p->valid && p->pixels && p->width > min_width && p->height > min_height ? p : nullptr;
}

const M11Picture *full_screen(M11AssetLoader *loader, int32_t graphic) {
    const M11Picture *p = picture_larger(loader, graphic, 319, 199);
    return p && p->width == 320 && p->height == 200 ? p : nullptr;
}

M11RqzDoorSurface door_surface(const M11Picture *p) {
    return M11RqzDoorSurface{1, p->pixels, (int32_t)p->width, (int32_t)p->height};
}

}  // namespace

int m11_rqz_present_amiga_entrance_credits(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    M11AssetLoader *loader = entrance_source(view, target, width, height);
    if (!loader || !view->rqz.credits[0]) return 0;
    const M11Picture *credits = full_screen(loader, 5);
    // Installing the palette is the last step that can fail, and it runs only once the picture is
    // known to be good. A return of 0 thus leaves the target's pixels as they were.
    if (!credits || !install_colours(kCreditsColours)) return 0;
    std::memset(target, 0, (size_t)width * (size_t)height);
    M11_AssetLoader_Blit(credits, target, width, height, 0, 0, -1);
    return 1;
}

int m11_rqz_present_amiga_entrance(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    M11AssetLoader *loader = entrance_source(view, target, width, height);
    const M11GameViewRqzStartup *rqz = view ? &view->rqz : nullptr;
    // When the view is null the loader is null too, so the first test ends the expression before
    // the null startup pointer is read.
    if (!loader || !rqz->entrance_stage || rqz->credits[0]) return 0;
    const M11Picture *background = full_screen(loader, 4);
    const M11Picture *left = picture_larger(loader, 2, 104, 160);
    const M11Picture *right = picture_larger(loader, 3, 126, 160);
    if (!background || !left || !right || !install_colours(kEntranceColours)) return 0;
    std::memset(target, 0, (size_t)width * (size_t)height);
    M11_AssetLoader_Blit(background, target, width, height, 0, 0, -1);
    M11RqzDoorStrip strips[2];
    // The real picture widths go into the strip calculation, and the count it returns limits how
    // many of the two strips are copied.
    const int32_t count =
        m11_rqz_amiga_entrance_door_strips(rqz->entrance_running, rqz->entrance_step, left->width, right->width, strips);
    const M11RqzDoorSurface doors[2] = {door_surface(left), door_surface(right)};
    // The target is cleared already: a strip that does not fit leaves the
    // background, and the frame still counts as drawn.
    m11_rqz_copy_entrance_door_strips(target, width, height, &doors[0], &doors[1], strips, count);
    return 1;
}

int m11_rqz_present_amiga_titl_startup(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    // Unlike the entrance presenters, this one makes no size check of its own; width and height go
    // on to the raster copy, whose result becomes the return value.
    if (!view || !framebuffer || !view->rqz.title_stage) return 0;
    const M11RqzAmigaTitle &title = view->rqz.amiga;
    if (!title.started && !title.language_screen_ready) return 0;
    // The Amiga's 4-bit levels widened to the renderer's 6 bits (15 is 63).
    uint8_t palette[768];
    for (int32_t i = 0; i < 256; ++i) {
        for (int32_t c = 0; c < 3; ++c) {
            // The low two bits are filled from the level's own top bits, so the range is used to
            // its end: 15 gives 60 + 3 = 63, 8 gives 32 + 2 = 34, and 0 stays 0.
            const uint8_t v = title.palette[(i & 15) * 3 + c] & 15;
            palette[i * 3 + c] = (uint8_t)((v << 2) | (v >> 2));
        }
    }
    if (M11_Render_SetIndexedPaletteRgb6(palette) != M11_RENDER_OK) return 0;
    return m11_rqz_present_startup_raster(title.frame, framebuffer, width, height);
}

void m11_rqz_install_amiga_title_presenter(void) {
    m11_frame_services()->rqz_present_amiga_titl_startup = m11_rqz_present_amiga_titl_startup;
}

void m11_rqz_install_amiga_entrance_presenters(void) {
    M11FrameServices &s = *m11_frame_services();
    s.rqz_present_amiga_entrance_credits = m11_rqz_present_amiga_entrance_credits;
    s.rqz_present_amiga_entrance = m11_rqz_present_amiga_entrance;
}
