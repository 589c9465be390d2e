#include "gameview/compositor/rqz/rqz_atari_st_runtime_hud_m11.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "gameview/compositor/action_spell_areas_m11.h"
#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/damage_number_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/party_hud_source_m11.h"
#include "gameview/compositor/party_panel_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_hud_m11.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/runtime/rqz_v1_party_mirror.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "gameview/compositor/status_queries_m11.h"
#include "gameview/compositor/top_row_m11.h"

namespace {

constexpr size_t kComposite = 320 * 200;

struct Pic {
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
};

bool resolve(M11GameView *view, int32_t graphic, Pic *out) {
    return m11_rqz_rqzwin_hud_source_resolver(view, (uint16_t)graphic, &out->pixels, &out->w, &out->h) == 1;
}

// A w x h piece of a picture from (sx, sy) to (x, y) of the composite,
// clipped to it; `mask` keeps the low four bits, `transparent` -1 none.
void copy(const Pic &p, int32_t sx, int32_t sy, int32_t w, int32_t h, uint8_t *composite, int32_t x, int32_t y,
          bool mask = false, int32_t transparent = -1) {
    for (int32_t r = 0; r < h; ++r) {
        if (y + r < 0 || y + r >= 200) continue;
        for (int32_t c = 0; c < w; ++c) {
            if (x + c < 0 || x + c >= 320) continue;
            uint8_t v = p.pixels[(size_t)(sy + r) * (size_t)p.w + (size_t)(sx + c)];
            if (mask) v &= 15;
            if ((int32_t)v == transparent) continue;
            composite[(size_t)(y + r) * 320 + (size_t)(x + c)] = v;
        }
    }
}

}  // namespace

int m11_rqz_compose_rqzwin_inventory_icons(M11GameView *view, const RqzV1BootProfile *profile,
                                           const RqzV1RqzwinHudLayout *layout_in, uint8_t *composite) {
    if (!view || !profile || !layout_in || !composite || !layout_in->valid) return 0;
    const RqzV1RqzwinHudLayout &layout = *layout_in;
    const Tk1Party &party = view->world.party;
    const int32_t ci = view->inventory_champion_ordinal - 1;
    if (ci < 0 || ci > 3 || ci >= party.champion_count) return 0;
    const Tk1Champion &champion = party.champions[ci];
    if (!champion.present || champion.health[0] == 0) return 0;
    for (int32_t i = 0; i < 30; ++i) {
        const int slot = rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(i);
        if (slot < 0 || slot > 29) return 0;
        const uint16_t thing = champion.slots[slot];
        const int32_t object = thing >= 0xFFFE ? -1 : rqz_v1_boot_runtime_object_icon_index_pc34(profile, thing);
        const int16_t *at = layout.slots[i + 8];
        if (i < 6) {
            Pic box;
            if (!resolve(view, (champion.wounds >> i) & 1 ? 34 : 33, &box) || box.w < 18 || box.h < 18) return 0;
            copy(box, 0, 0, 18, 18, composite, at[0] + 47, at[1] + 32, true, 12);
        }
        const int32_t icon = m11_rqz_rqzwin_slot_icon(i, thing, object, champion.wounds);
        RqzV1RqzwinIconMaterial m;
        Pic sheet;
        if (icon < 0 || icon > 0xFFFF ||
            !rqz_v1_rqzwin_layout_0232_build_inventory_icon_material(&layout, i, (uint16_t)icon, &m) ||
            !resolve(view, m.graphic, &sheet) || sheet.w < m.source_x + 16 || sheet.h < m.source_y + 16)
            return 0;
        copy(sheet, m.source_x, m.source_y, 16, 16, composite, m.slot_x + 48, m.slot_y + 33);
    }
    return 1;
}

namespace {

// The inventory over the view: its picture (graphic 17), then the icon of
// each of the inventory champion's 30 slots, the body slots in their boxes.
bool inventory(M11GameView *view, const RqzV1BootProfile *profile, const RqzV1RqzwinHudLayout &layout,
               uint8_t *composite) {
    Pic backdrop;
    if (!resolve(view, 17, &backdrop) || backdrop.w != 224 || backdrop.h != 136) return false;
    copy(backdrop, 0, 0, 224, 136, composite, 48, 33);
    return m11_rqz_compose_rqzwin_inventory_icons(view, profile, &layout, composite) == 1;
}

// What the inventory's chest and life forces read of the running game.
struct InventorySource {
    M11GameView *view;
    const RqzV1BootProfile *profile;
    const RqzV1RqzwinHudLayout *layout;
};

int source_graphic(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    const InventorySource &s = *static_cast<InventorySource *>(user);
    if (graphic < 0 || graphic > 0xFFFF) return 0;
    return m11_rqz_rqzwin_hud_source_resolver(s.view, (uint16_t)graphic, pixels, width, height);
}

int32_t source_object_icon(void *user, uint16_t thing) {
    return rqz_v1_boot_runtime_object_icon_index_pc34(static_cast<InventorySource *>(user)->profile, thing);
}

// The icon's material from the item-562 layout, with the slot placed where
// the caller's copy of the layout puts it (the chest moves slot 0).
int source_icon_material(void *user, const M11RqzwinLayout *placed, int32_t slot, int32_t icon,
                         M11RqzwinIconMaterial *out) {
    const InventorySource &s = *static_cast<InventorySource *>(user);
    if (!placed || !out || slot < 0 || slot > 29 || icon < 0 || icon > 0xFFFF) return 0;
    auto moved = std::make_unique<RqzV1RqzwinHudLayout>(*s.layout);
    moved->slots[slot + 8][0] = placed->slot_x[slot];
    moved->slots[slot + 8][1] = placed->slot_y[slot];
    RqzV1RqzwinIconMaterial m;
    if (!rqz_v1_rqzwin_layout_0232_build_inventory_icon_material(moved.get(), slot, (uint16_t)icon, &m)) return 0;
    *out = {1, m.graphic, m.source_x, m.source_y, m.slot_x, m.slot_y};
    return 1;
}

int source_rect_valid(void *, const M11RqzwinRect *rect, int32_t) {
    if (!rect) return 0;
    const RqzV1RqzwinRect r{rect->x1, rect->x2, rect->y1, rect->y2};
    return rqz_v1_rqzwin_layout_0232_rect_is_screen_valid(&r);
}

// The food and water panel (its pieces in rectangles E-H of the layout,
// in the record's order: background, food, water and poisoned labels),
// the open chest over the inventory (its slots at triples 38-45) and the
// inventory champion's life forces.
bool panel_chest_and_life_forces(M11GameView *view, const RqzV1BootProfile *profile,
                                 const RqzV1RqzwinHudLayout &layout, uint8_t *composite) {
    M11RqzwinLayout placed{};
    placed.valid = (int32_t)layout.valid;
    for (int32_t i = 0; i < 30; ++i) {
        placed.slot_x[i] = layout.slots[i + 8][0];
        placed.slot_y[i] = layout.slots[i + 8][1];
    }
    for (int32_t i = 0; i < 8; ++i) {
        placed.chest_x[i] = layout.slots[38 + i][0];
        placed.chest_y[i] = layout.slots[38 + i][1];
    }
    const RqzV1RqzwinRect *pieces[4] = {&layout.rect_e, &layout.rect_f, &layout.rect_g, &layout.rect_h};
    for (int32_t i = 0; i < 4; ++i) placed.food_water[i] = {pieces[i]->x1, pieces[i]->x2, pieces[i]->y1, pieces[i]->y2};
    InventorySource user{view, profile, &layout};
    const M11RqzwinHudSource source{&user, source_graphic, source_object_icon, source_icon_material,
                                    source_rect_valid};
    {
        const Tk1Champion &c = view->world.party.champions[view->inventory_champion_ordinal - 1];
        const M11RqzwinFoodWater fed{(int32_t)c.present, c.health[0], c.food, c.water, c.poison != 0};
        m11_rqz_draw_rqzwin_food_water_panel(&placed, &source, view->food_water_panel, view->inventory_open, &fed,
                                             composite);
    }
    // The chest shows while it is open and its slots were read from it.
    M11RqzwinChest chest{};
    chest.open = view->open_chest_thing != 0xFFFF && view->open_chest_field == 0;
    chest.thing = view->open_chest_thing == 0xFFFF ? -1 : view->open_chest_thing;
    chest.thing_again = view->open_chest_slots_valid ? view->open_chest_slots_chest : -1;
    std::memcpy(chest.slots, view->open_chest_slots, sizeof chest.slots);
    if (!m11_rqz_compose_rqzwin_chest(&chest, &placed, &source, composite)) return false;
    const Tk1Champion &c = view->world.party.champions[view->inventory_champion_ordinal - 1];
    const M11RqzwinLifeForces forces{(int32_t)c.present, c.health[0],  c.health[1], c.stamina[0],
                                     c.stamina[1],       c.mana[0],    c.mana[1]};
    m11_rqz_draw_rqzwin_inventory_life_forces(&view->font, view->font_loaded, &forces, composite);
    return true;
}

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

namespace {

constexpr int32_t kActionMenuGraphic = 10, kSpellAreaGraphic = 9;

// A landed blow's damage over the middle of the view at (48, 33), the
// creature-damage splash behind it when the edition has one, while the
// creature-hit clock runs and no menu is open.
void draw_creature_hit(M11GameView *view, uint8_t *composite) {
    if (view->creature_hit_timer <= 0 || view->acting_champion >= 0) return;
    constexpr int32_t kCentreX = 48 + 112, kCentreY = 78;
    if (m11_rqz_install_runtime_source_graphic(view, M11_DAMAGE_SPLASH_PICTURE)) {
        const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, M11_DAMAGE_SPLASH_PICTURE);
        if (p && p->pixels && p->width == M11_DAMAGE_SPLASH_WIDTH && p->height == M11_DAMAGE_SPLASH_HEIGHT)
            M11_AssetLoader_BlitScaled(p, composite, 320, 200, kCentreX - p->width / 2, kCentreY - p->height / 2,
                                       p->width, p->height, 0);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", view->creature_hit_amount);
    if (view->font_loaded) {
        m11_draw_v1_damage_number_text(composite, 320, 200, kCentreX - 6, kCentreY - 3, text);
    } else {
        m11_fill_rect(composite, 320, 200, kCentreX - 16, kCentreY - 10, 32, 20, 0);
        m11_draw_text(composite, 320, 200, kCentreX - 11, kCentreY - 7, text, &kM11TextStyleLarge);
    }
}

// The champions' bars of a party block, at most four: stamina as the block
// holds it. A dead champion keeps its stamina and mana in the record; its
// box is the dead champion's picture, which no bars are drawn over.
void fill_bars(const Tk1Party &party, RqzV1AtariChampionBars bars[4]) {
    const int32_t count = party.champion_count < 4 ? party.champion_count : 4;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1Champion &c = party.champions[i];
        const uint32_t shown = c.present && c.health[0] > 0 ? 1u : 0u;
        bars[i] = {{c.health[0], c.stamina[0], c.mana[0]},
                   {c.health[1], c.stamina[1], c.mana[1]},
                   shown,
                   shown};
    }
}

}  // namespace

int m11_rqz_present_atari_st_runtime_hud(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    if (!view || !target || width < 320 || height < 200 || !view->rqz_atari_st_handoff_complete ||
        view->kind != M11_GAME_KIND_RQZ)
        return 0;
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    if (!profile || (profile->variant != 3 && profile->variant != 4) || !profile->graphics_found ||
        !profile->graphics_path[0])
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
    if (view->inventory_open && (!inventory(view, profile, *layout, composite.get()) ||
                                 !panel_chest_and_life_forces(view, profile, *layout, composite.get())))
        return 0;
    // What the game says goes under the view, between the HUD's corner
    // pieces.
    m11_clear_rqz_v1_message_area_source_owned(view, composite.get(), 320, 200);
    // The bars read the party as it stands: stamina is not divided here.
    RqzV1AtariChampionBars bars[4] = {};
    fill_bars(view->world.party, bars);
    if (!rqz_v1_atari_hud_draw_bar_graphs(composite.get(), kComposite, bars)) return 0;
    for (int32_t y = 0; y < 200; ++y)
        std::memcpy(target + (size_t)y * (size_t)width, composite.get() + (size_t)y * 320, 320);
    return 1;
}

int m11_rqz_present_atari_st_runtime_champion_panel(M11GameView *view, uint8_t *target, int32_t width,
                                                    int32_t height) {
    if (!view) return 0;
    const bool debug = view->debug != 0;
    if (!target || width < 320 || height < 200 || !view->rqz_atari_st_handoff_complete ||
        view->kind != M11_GAME_KIND_RQZ) {
        if (debug)
            std::fprintf(stderr,
                         "glimmerak: rqz-atari-f0292 rejected stage=runtime-gate handoff=%d source=%d "
                         "framebuffer=%dx%d\n",
                         (int)view->rqz_atari_st_handoff_complete, (int)view->kind, (int)width, (int)height);
        return 0;
    }
    M11RqzV1MirrorReceipt receipt;
    if (!m11_rqz_v1_boot_runtime_mirror_receipt(view, &receipt) || !receipt.party_present) {
        if (debug) std::fprintf(stderr, "glimmerak: rqz-atari-f0292 rejected stage=party-receipt\n");
        return 0;
    }
    // The champion pictures come from the running game's graphics, whether
    // or not the view itself counts its original pictures as loaded. They
    // go into the view's own loader before the scratch copies it, so the
    // scratch finds them cached.
    const int32_t assets_loaded = view->tk1_original_assets_loaded;
    view->tk1_original_assets_loaded = 1;
    const int installed = m11_rqz_v1_install_runtime_champion_materials(view);
    const bool menu_ready = m11_rqz_install_runtime_source_graphic(view, kActionMenuGraphic) != 0;
    const bool spell_ready = m11_rqz_install_runtime_source_graphic(view, kSpellAreaGraphic) != 0;
    view->tk1_original_assets_loaded = assets_loaded;
    if (!installed) {
        if (debug) std::fprintf(stderr, "glimmerak: rqz-atari-f0292 rejected stage=material-install\n");
        return 0;
    }
    // The scratch holds a whole game view (about 700 KB): on the heap, and
    // kept from one frame to the next (one per thread) rather than made and
    // cleared for each. The copy below writes the whole view; the name is
    // cleared here as a fresh record's was.
    thread_local std::unique_ptr<M11RqzV1PartyHudSource> kept;
    if (!kept) kept.reset(new (std::nothrow) M11RqzV1PartyHudSource());
    M11RqzV1PartyHudSource *scratch = kept.get();
    if (!scratch) return 0;
    std::memset(scratch->leader_hand_name, 0, sizeof scratch->leader_hand_name);
    if (!m11_rqz_v1_party_hud_source_from_receipt(view, &receipt, scratch)) return 0;
    M11GameView &party_view = scratch->view;
    party_view.tk1_original_assets_loaded = 1;
    if (debug) {
        const M11Picture *box = M11_AssetLoader_Load(&view->asset_loader, 33);
        std::fprintf(stderr, "glimmerak: rqz-atari-f0292 admitted champions=%d font=%d slot33=%d pixels=%d size=%ux%u\n",
                     (int)party_view.world.party.champion_count, party_view.font_loaded ? 1 : 0,
                     box && box->valid ? 1 : 0, box && box->pixels ? 1 : 0, box ? (unsigned)box->width : 0u,
                     box ? (unsigned)box->height : 0u);
    }
    std::unique_ptr<uint8_t[]> composite(new (std::nothrow) uint8_t[kComposite]);
    if (!composite) return 0;
    for (int32_t y = 0; y < 200; ++y)
        std::memcpy(composite.get() + (size_t)y * 320, target + (size_t)y * (size_t)width, 320);
    m11_draw_v1_champion_icons(&party_view, composite.get(), 320, 200);
    m11_draw_party_panel(&party_view, composite.get(), 320, 200);
    // The acting champion's action menu over the action area, drawn as
    // title A's (the layout's area is the same box).
    {
        // The names are drawn in the frame's font, which is the view's own:
        // the scratch's copy of it stands in.
        const M11Font *frame_font = g_activeOriginalFont;
        if (frame_font == &view->font) g_activeOriginalFont = &party_view.font;
        if (menu_ready && party_view.acting_champion >= 0)
            m11_draw_tk_action_menu(&party_view, composite.get(), 320, 200);
        // The runes entered so far, over the spell area while it is open.
        if (spell_ready && party_view.spell_panel_open)
            m11_draw_v1_spell_area_overlay(&party_view, composite.get(), 320, 200);
        g_activeOriginalFont = frame_font;
    }
    // The scratch's loader is a copy that owns nothing: a picture a drawer
    // loaded through it (the spell area's rune labels) goes to the view's,
    // or the next frame's copy would lose it and load it again.
    M11_AssetLoader_TakeFromCopy(&view->asset_loader, &party_view.asset_loader);
    draw_creature_hit(view, composite.get());
    RqzV1AtariChampionBars bars[4] = {};
    fill_bars(party_view.world.party, bars);
    if (!rqz_v1_atari_hud_draw_bar_graphs(composite.get(), kComposite, bars)) return 0;
    for (int32_t y = 0; y < 200; ++y)
        std::memcpy(target + (size_t)y * (size_t)width, composite.get() + (size_t)y * 320, 320);
    return 1;
}
