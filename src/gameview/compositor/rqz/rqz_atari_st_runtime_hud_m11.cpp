#include "rqz_atari_st_runtime_hud_m11.h"

#include <cstring>
#include <memory>
#include <new>

#include "asset_loader_m11.h"
#include "game_view_m11.h"
#include "rqz_runtime_queries_m11.h"
#include "rqz_v1_boot_startup.h"
#include "rqz_v1_rqzwin_layouts.h"
#include "status_queries_m11.h"

namespace {

constexpr size_t kComposite = 320 * 200;

}  // namespace

int m11_rqz_rqzwin_hud_source_resolver(void *user, uint16_t graphic, const uint8_t **pixels, int32_t *width,
                                       int32_t *height) {
    M11GameView *view = static_cast<M11GameView *>(user);
    if (!view || !pixels || !width || !height || !m11_rqz_install_runtime_source_graphic(view, graphic)) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->pixels || !p->width || !p->height) return 0;
    *pixels = p->pixels;
    *width = p->width;
    *height = p->height;
    return 1;
}

int m11_rqz_present_atari_st_runtime_hud(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    if (!view || !target || width < 320 || height < 200 || !view->rqz_atari_st_handoff_complete ||
        view->kind != M11_GAME_KIND_RQZ)
        return 0;
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    if (!profile || (profile->variant != 3 && profile->variant != 4) || !profile->graphics_found ||
        !profile->graphics_path[0] || view->inventory_open)
        return 0;
    const auto read_layout = m11_rqz_runtime_queries()->rqzwin_hud_layout;
    auto layout = std::make_unique<RqzV1RqzwinHudLayout>();
    RqzV1RqzwinHudPlan plan;
    if (!read_layout || !read_layout(view, layout.get()) ||
        !rqz_v1_rqzwin_layout_0232_build_hud_material_plan(layout.get(), &plan))
        return 0;
    std::unique_ptr<uint8_t[]> composite(new (std::nothrow) uint8_t[kComposite]);
    if (!composite) return 0;
    for (int32_t y = 0; y < 200; ++y)
        std::memcpy(composite.get() + (size_t)y * 320, target + (size_t)y * (size_t)width, 320);
    RqzV1RqzwinHudReceipt receipt;
    if (!rqz_v1_rqzwin_layout_0232_compose_hud(&plan, m11_rqz_rqzwin_hud_source_resolver, view, composite.get(),
                                               kComposite, &receipt) ||
        receipt.entries_drawn != 6)
        return 0;
    // The bars read the party as it stands: stamina is not divided here.
    RqzV1AtariChampionBars bars[4] = {};
    const Tk1Party &party = view->world.party;
    const int32_t count = party.champion_count < 4 ? party.champion_count : 4;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1Champion &c = party.champions[i];
        bars[i] = {{c.health[0], c.stamina[0], c.mana[0]},
                   {c.health[1], c.stamina[1], c.mana[1]},
                   (uint32_t)c.present,
                   (uint32_t)c.present};
    }
    if (!rqz_v1_atari_hud_draw_bar_graphs(composite.get(), kComposite, bars)) return 0;
    for (int32_t y = 0; y < 200; ++y)
        std::memcpy(target + (size_t)y * (size_t)width, composite.get() + (size_t)y * 320, 320);
    return 1;
}
