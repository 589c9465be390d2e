#include "gameview/compositor/rqz/rqz_amiga_runtime_surface_m11.h"

#include "shared/formats/asset_loader_m11.h"
#include "gameview/dungeon_light_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_view_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "gameview/compositor/rqz/rqz_view_drawers_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_screen_zones.h"

namespace {

int picture(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    M11GameView *view = static_cast<M11GameView *>(user);
    if (!m11_rqz_install_runtime_source_graphic(view, graphic)) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->pixels || !p->width || !p->height) return 0;
    *pixels = p->pixels;
    *width = p->width;
    *height = p->height;
    return 1;
}

// The live view is on screen only where the renderer drew it: a click on
// the floor answers that frame and no other.
int render_view(void *user, uint8_t *framebuffer, int32_t width, int32_t height) {
    M11GameView *view = static_cast<M11GameView *>(user);
    view->rqz_live.presented = m11_rqz_render_amiga_runtime_viewport(view, framebuffer, width, height);
    return view->rqz_live.presented;
}

// The frame draws no party of its own: the champions' names, bars and
// struck damage are title A's top row, as the other editions show them.
int party_hud(void *user, uint8_t *framebuffer, int32_t width, int32_t height) {
    return m11_draw_rqz_amiga_party_hud(static_cast<M11GameView *>(user), framebuffer, width, height);
}

int spell_cells(void *user, uint8_t *framebuffer, int32_t width, int32_t height) {
    return m11_draw_rqz_amiga_spell_cells(static_cast<M11GameView *>(user), framebuffer, width, height);
}

int inventory_panel(void *user, uint8_t *framebuffer, int32_t width, int32_t height) {
    return m11_draw_rqz_amiga_inventory(static_cast<M11GameView *>(user), framebuffer, width, height);
}

}  // namespace

int m11_rqz_present_amiga_runtime_surface(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return 0;
    // A frame with a panel or the inventory in the view's place, or none
    // at all, shows no live view.
    view->rqz_live.presented = 0;
    const RqzV1BootProfile &profile = *view->rqz.boot_profile;
    M11RqzAmigaSurfaceSource s{};
    s.edition = profile.variant;
    s.runtime_state = profile.state;
    s.graphics_verified = profile.graphics_found ? 1 : 0;
    s.graphics_named = profile.graphics_path[0] ? 1 : 0;
    s.amiga_source = view->asset_loader.rqz_amiga ? 1 : 0;
    Tk1V1Rect arrows{};
    s.arrows_known = tk1_v1_movement_arrows_outer_rect_pc34(&arrows) ? 1 : 0;
    s.arrows_x = arrows.x;
    s.arrows_y = arrows.y;
    s.arrows_w = arrows.width;
    s.arrows_h = arrows.height;
    s.light_level = m11_compute_dungeon_palette_index(view);
    s.rename = view->rqz_rename_open ? 1 : 0;
    s.candidate_panel = view->champion_candidate_panel ? 1 : 0;
    s.inventory = view->inventory_open ? 1 : 0;
    s.spell_panel = view->spell_panel_open ? 1 : 0;
    s.acting = view->acting_champion >= 0 ? 1 : 0;
    s.portrait_index = view->rqz_candidate_portrait;
    s.portrait_slot = view->rqz_candidate_slot;
    s.user = view;
    s.picture = picture;
    s.render_view = render_view;
    s.party_hud = party_hud;
    s.spell_cells = spell_cells;
    s.inventory_panel = inventory_panel;
    return m11_rqz_compose_amiga_runtime_surface(&s, &view->rqz_atari_view_hash, target, width, height);
}
