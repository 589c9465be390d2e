/*
 * Draws the FM Towns screens: the title picture, the switch screen, the utility screen and the
 * small dungeon view of the entrance. The three screens share one path: check the view and
 * edition, install the screen's own palette, then hand an indexed picture to the start-up raster
 * presenter. The entrance view instead renders a small grid through the dungeon viewport into the
 * caller's buffer. Each function returns 0 when its screen does not apply.
 */
#include "gameview/compositor/rqz/rqz_fmtowns_startup_m11.h"

#include <cstring>
#include <memory>
#include <new>

#include "gameview/game_view_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "gameview/compositor/rqz/rqz_startup_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_viewport.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;

// A 16-colour palette of 6-bit components over all 256 entries.
bool install_palette(const uint8_t colours[16][3]) {
    uint8_t palette[768];
    // The 16 colours repeat 16 times, so only an index's low four bits matter: index 26 (26 & 15 =
    // 10) shows colour 10.
    for (int32_t i = 0; i < 256; ++i) std::memcpy(palette + i * 3, colours[i & 15], 3);
    return M11_Render_SetIndexedPaletteRgb6(palette) == M11_RENDER_OK;
}

bool fmtowns(const M11GameView *view) { return view->rqz.variant == 9 || view->rqz.variant == 10; }

}  // namespace

int m11_rqz_present_fmtowns_title(M11GameView *view, uint8_t *target, int32_t width,
                                  int32_t height) {
    if (!view || !target || width < 1 || height < 1 || !fmtowns(view)) return 0;
    const M11RqzFmtownsTitle &title = view->rqz.fmtowns_title;
    const RqzV1FmtownsAnmFrame &facts = title.facts;
    if (!title.bound || !title.animation || !facts.present || facts.width < 1 || facts.height < 1 ||
        facts.width > kWidth || facts.height > kHeight)
        return 0;
    // Zero-filled, as a title smaller than 320 x 200 is copied to the top-left and the rest must
    // stay index 0.
    std::unique_ptr<uint8_t[]> picture(new (std::nothrow) uint8_t[kWidth * kHeight]());
    if (!picture || !install_palette(facts.palette)) return 0;
    for (int32_t y = 0; y < facts.height; ++y)
        std::memcpy(picture.get() + y * kWidth, title.picture + (size_t)y * facts.width,
                    facts.width);
    return m11_rqz_present_startup_raster(picture.get(), target, width, height);
}

int m11_rqz_present_fmtowns_switch(M11GameView *view, uint8_t *target, int32_t width,
                                   int32_t height) {
    if (!view || !target || width < 1 || height < 1 || !fmtowns(view)) return 0;
    const M11RqzFmtownsSwitch &screen = view->rqz.fmtowns_switch;
    if (!screen.active) return 0;
    // An active switch that is not yet shown still owns the screen: it blanks the target to index
    // 0, leaves the palette alone and returns 1.
    if (!screen.shown) {
        std::memset(target, 0, (size_t)width * (size_t)height);
        return 1;
    }
    if (!install_palette(screen.record.palette)) return 0;
    return m11_rqz_present_startup_raster(screen.frame, target, width, height);
}

int m11_rqz_present_fmtowns_utility(M11GameView *view, uint8_t *target, int32_t width,
                                    int32_t height) {
    if (!view || !target || width < 1 || height < 1 || !fmtowns(view) || !view->rqz_fmtowns_utility_mode ||
        view->rqz_utility.japanese)
        return 0;
    if (!install_palette(view->rqz_utility.icon_palette)) return 0;
    return m11_rqz_present_startup_raster(view->rqz_utility.frame, target, width, height);
}

int m11_render_rqz_fmtowns_entrance_micro_viewport(M11GameView *view, uint8_t *buffer) {
    if (!view || !buffer || !fmtowns(view) || !view->rqz.boot_profile) return 0;
    const RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    // The graphic provider picks its wall set by the party's map, so a map outside the dungeon
    // ends here, before the buffer is touched.
    if (!rt.own_dungeon || (int32_t)rt.party_map < 0 || (int32_t)rt.party_map >= rt.own_dungeon->map_count) return 0;
    constexpr int32_t kViewW = 224, kViewH = 136, kSide = M11_RQZ_ENTRANCE_MICRO_SIDE;
    std::memset(buffer, 0, (size_t)kViewW * kViewH);
    uint8_t grid[kSide * kSide];
    // The grid keeps just the top three bits of each square: 0x45 >> 5 gives 2.
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) grid[y * kSide + x] = (uint8_t)(m11_rqz_entrance_micro_square(x, y) >> 5);
    RqzV1Viewport v;
    rqz_v1_viewport_init(&v);
    v.target = buffer;
    v.pitch = kViewW;
    rqz_v1_viewport_set_dungeon_grid(&v, grid, kSide, kSide);
    v.first_frame_material = 1;
    v.graphic_provider = [](void *user, int16_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
        return m11_rqz_fmtowns_viewport_graphic_provider(static_cast<M11GameView *>(user), graphic, pixels, width,
                                                         height);
    };
    v.graphic_provider_user = view;
    // The provider reads this flag while the frame renders, and then takes floor set 0 instead of
    // the map's own. It must be cleared afterwards, or the live frames would ask for their
    // pictures the same way.
    view->rqz_entrance_micro_viewport = 1;
    rqz_v1_viewport_render_frame(&v, M11_RQZ_ENTRANCE_MICRO_FACING, M11_RQZ_ENTRANCE_MICRO_X,
                                 M11_RQZ_ENTRANCE_MICRO_Y);
    view->rqz_entrance_micro_viewport = 0;
    return 1;
}
