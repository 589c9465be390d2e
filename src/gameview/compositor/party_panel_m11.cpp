#include "party_panel_m11.h"

#include <cstdio>
#include <memory>

#include "asset_loader_blit_m11.h"
#include "asset_loader_m11.h"
#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "hud_text_m11.h"
#include "indexed_draw_m11.h"
#include "object_icon_m11.h"
#include "status_queries_m11.h"
#include "tk1_champion.h"
#include "tk1_status_box_layout.h"
#include "tk1_top_row.h"
#include "tk1_top_row_redraw.h"
#include "top_row_m11.h"
#include "top_row_receipts_m11.h"
#include "vga_palette_tk1.h"

namespace {

// The records of one top-row pass. They are a few kilobytes each, so they
// live together in one block kept for the process instead of on the stack
// of every frame.
struct Records {
    Tk1V1PanelMaterial material;
    Tk1V1TopRowAssets assets;
    Tk1V1TopRowFrame frame;
    Tk1V1TopRowPresentation presentation;
    Tk1V1RedrawOverlays overlays;
    Tk1V1RedrawPriority priority;
    Tk1V1InventoryHandoff handoff;
    M11ShieldMaterial shield;
    M11InvisibilityMaterial invisibility;
};

Records &records() {
    static Records *r = new Records();
    return *r;
}

int32_t acting_ordinal(const M11GameView *view) {
    return view->acting_champion >= 0 && view->acting_champion < 4 ? view->acting_champion + 1 : 0;
}

void blit_region(const Tk1V1TopRowCommand &c, const M11Picture *picture, uint8_t *fb, int32_t width, int32_t height,
                 int32_t transparent) {
    M11_AssetLoader_BlitRegion(picture, c.source_x, c.source_y, c.width, c.height, fb, width, height, c.x, c.y,
                               transparent);
}

// Clears what a rejected row may have drawn: the status boxes and icons,
// and the bars.
void epilogue(const M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    // The capture-route record this would mark is not kept by the game
    // view yet.
    m11_clear_tk1_v1_top_row_receipt_zones(view, fb, width, height);
    m11_clear_tk1_v1_status_bar_receipt_zones(fb, width, height);
}

void reject(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, const char *reason) {
    m11_debug_tk1_hud_visibility(view, nullptr, reason);
    m11_clear_tk1_v1_top_row_receipt_zones(view, fb, width, height);
    epilogue(view, fb, width, height);
}

M11TopRowSourceSlot command_slot(const Tk1V1TopRowCommand &c) {
    return {c.graphic, c.pixels, c.source_x, c.source_y, c.width, c.height};
}

// Every hand-off entry must still name what the presentation and the
// redraw list hold; the reason of the first that does not, else null.
const char *validate_handoff(M11GameView *view, const Records &r) {
    for (int32_t i = 0; i < r.handoff.count; ++i) {
        const Tk1V1InventoryHandoffEntry &e = r.handoff.entries[i];
        if (e.source == 1) {
            if (e.source_index < 0 || e.source_index >= r.presentation.command_count)
                return "pc34-top-row-handoff-index-rejected";
            const Tk1V1TopRowCommand &c = r.presentation.commands[e.source_index];
            if (c.slot != e.slot || c.zone_id != e.zone_id || c.graphic != e.graphic || c.pixels != e.pixels)
                return "pc34-top-row-handoff-source-rejected";
            const bool blits = c.kind == TK1_TOP_ROW_BLIT_DEAD_BOX || c.kind == TK1_TOP_ROW_BLIT_ICON ||
                               c.kind == TK1_TOP_ROW_BLIT_HAND_BOX;
            const M11TopRowSourceSlot slot = command_slot(c);
            if (blits && !m11_tk1_v1_top_row_receipt_source_slot(view, &slot))
                return "pc34-top-row-handoff-source-rejected";
        } else if (e.source == 2) {
            if (e.source_index < 0 || e.source_index >= r.priority.count) return "pc34-top-row-redraw-index-rejected";
            const Tk1V1RedrawPriorityEntry &p = r.priority.entries[e.source_index];
            if (p.slot != e.slot || p.graphic != e.graphic || p.pixels != e.pixels || p.value != e.value ||
                p.kind < 1 || p.kind > 3)
                return "pc34-top-row-redraw-source-rejected";
            if (p.kind >= 2) {
                const M11TopRowSourceSlot slot{p.graphic, p.pixels, 0, 0, p.width, p.height};
                if (!m11_tk1_v1_redraw_receipt_source_slot(view, &slot)) return "pc34-top-row-redraw-source-rejected";
            }
            if (p.kind == 3 && (p.value < 1 || !m11_tk1_pc34_hud_font_is_source_bound(view)))
                return "pc34-top-row-redraw-source-rejected";
        } else {
            return "pc34-top-row-handoff-kind-rejected";
        }
    }
    return nullptr;
}

// Draws the presentation's commands; the reason of a command it cannot
// draw, else null.
const char *execute_commands(M11GameView *view, const Records &r, uint8_t *fb, int32_t width, int32_t height) {
    const Tk1Party &party = view->world.party;
    for (int32_t i = 0; i < r.presentation.command_count; ++i) {
        const Tk1V1TopRowCommand &c = r.presentation.commands[i];
        const M11TopRowSourceSlot source = command_slot(c);
        switch (c.kind) {
        case TK1_TOP_ROW_FILL_STATUS_BOX:
            m11_fill_rect(fb, width, height, c.x, c.y, c.width, c.height, (uint8_t)c.color);
            if (r.shield.ready) m11_draw_tk1_v1_f0659_shield_borders(view, &r.shield, fb, width, height, c.slot);
            break;
        case TK1_TOP_ROW_BLIT_DEAD_BOX:
        case TK1_TOP_ROW_BLIT_HAND_BOX: {
            blit_region(c, m11_tk1_v1_top_row_receipt_source_slot(view, &source), fb, width, height, c.color);
            if (c.kind != TK1_TOP_ROW_BLIT_HAND_BOX) break;
            const int32_t hand = c.zone_id - 2 * c.slot - 211;
            if (hand < 0 || hand > 1 || c.slot < 0 || c.slot >= party.champion_count) break;
            const int32_t icon = m11_v1_status_hand_icon_index(view, c.slot, hand);
            const Tk1Champion &ch = party.champions[c.slot];
            Tk1V1Rect rect{};
            if (ch.present && ch.health[0] != 0 && icon >= 0 &&
                tk1_v1_champion_status_hand_icon_rect_pc34(c.slot, hand, &rect))
                m11_draw_tk_object_icon_index(view, fb, width, height, icon, rect.x, rect.y, 0);
            break;
        }
        case TK1_TOP_ROW_CLEAR_NAME:
            m11_fill_rect(fb, width, height, c.x, c.y, c.width, c.height, (uint8_t)c.color);
            break;
        case TK1_TOP_ROW_DRAW_NAME: {
            if (c.slot < 0 || c.slot >= party.champion_count || !party.champions[c.slot].present ||
                !m11_tk1_pc34_hud_font_is_source_bound(view))
                break;
            char raw[TK1_CHAMPION_NAME_SIZE + 1] = {};
            for (int32_t k = 0; k < TK1_CHAMPION_NAME_SIZE; ++k) raw[k] = party.champions[c.slot].name[k];
            char name[16];
            m11_format_champion_name(raw, name, sizeof name);
            m11_draw_tk1_status_name_text(fb, width, height, c.x, c.y + 5, name, (uint8_t)c.color,
                                          (uint8_t)tk1_v1_champion_status_name_clear_color_pc34());
            break;
        }
        case TK1_TOP_ROW_BLIT_ICON:
            m11_fill_rect(fb, width, height, c.x, c.y, c.width, c.height, (uint8_t)c.color);
            blit_region(c, m11_tk1_v1_top_row_receipt_source_slot(view, &source), fb, width, height, 12);
            if (r.frame.invisibility >= 1)
                m11_apply_v1_champion_icon_invisibility_remap(fb, width, height, c.x, c.y, c.width, c.height);
            break;
        case TK1_TOP_ROW_FILL_BAR_BLANK:
        case TK1_TOP_ROW_FILL_BAR:
            break;  // the bars come from their own receipt
        default:
            return "pc34-top-row-presentation-operation-rejected";
        }
    }
    return nullptr;
}

// Poisoned labels and damage indicators over the drawn boxes.
const char *redraw_pass(M11GameView *view, const Records &r, uint8_t *fb, int32_t width, int32_t height) {
    for (int32_t i = 0; i < r.handoff.count; ++i) {
        const Tk1V1InventoryHandoffEntry &e = r.handoff.entries[i];
        if (e.source != 2) continue;
        const Tk1V1RedrawPriorityEntry &p = r.priority.entries[e.source_index];
        if (p.kind != 2 && p.kind != 3) continue;
        const M11TopRowSourceSlot slot{p.graphic, p.pixels, 0, 0, p.width, p.height};
        M11_AssetLoader_BlitRegion(m11_tk1_v1_redraw_receipt_source_slot(view, &slot), 0, 0, p.width, p.height, fb,
                                   width, height, p.x, p.y, 0);
        if (p.kind != 3) continue;
        int32_t x = 0, y = 0;
        if (!tk1_v1_champion_damage_number_origin_variant_pc34(p.slot, p.value, p.graphic == 16 ? 1 : 0, &x, &y))
            return "pc34-top-row-damage-origin-rejected";
        // The number itself is the message area's damage-number drawer,
        // which the game view does not have yet; the indicator shows alone.
    }
    return nullptr;
}

void draw_source_row(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    Records &r = records();
    r = Records{};
    const Tk1Party &party = view->world.party;
    if (!tk1_v1_champion_panel_material_from_m11_loader_pc34(&view->asset_loader, &view->font,
                                                             G9010_auc_VgaPaletteBrightest_Compat, 16, &r.material))
        return reject(view, fb, width, height, "pc34-top-row-panel-material-load-rejected");
    if (!r.material.ok || !r.material.ready)
        return reject(view, fb, width, height, "pc34-top-row-panel-material-invalid");
    if (!tk1_v1_champion_top_row_assets_from_m11_loader_pc34(&view->asset_loader, &r.assets))
        return reject(view, fb, width, height, "pc34-top-row-assets-rejected");
    const int32_t invisibility = view->world.magic.status71_count > 0 ? view->world.magic.status71_count : 0;
    if (!tk1_v1_champion_top_row_frame_from_party_pc34(&party, acting_ordinal(view), invisibility, &r.assets, &r.frame))
        return reject(view, fb, width, height, "pc34-top-row-frame-rejected");
    if (!tk1_v1_champion_top_row_presentation_from_frame_pc34(&r.frame, &r.assets, &r.presentation) ||
        !r.presentation.ok)
        return reject(view, fb, width, height, "pc34-top-row-presentation-rejected");
    if (!m11_tk1_v1_party_inventory_handoff_from_frame(view, &r.presentation, &r.overlays, &r.priority, &r.handoff) ||
        !r.handoff.ok)
        return reject(view, fb, width, height, "pc34-top-row-inventory-handoff-rejected");
    if (!m11_tk1_v1_top_row_atomic_host_consume(view, &r.presentation, fb, width, height))
        return reject(view, fb, width, height, "pc34-top-row-atomic-consume-rejected");
    m11_tk1_v1_f0659_shield_material_ready(view, &r.shield);
    m11_tk1_v1_f0662_invisibility_material_ready(view, &r.invisibility);
    const Tk1MagicState &magic = view->world.magic;
    const bool shields = magic.fire_shield > 0 || magic.spell_shield > 0 || magic.party_shield > 0;
    if ((shields && !r.shield.ready) || (r.frame.invisibility >= 1 && !r.invisibility.valid))
        return reject(view, fb, width, height, "pc34-top-row-conditional-status-material-rejected");
    if (const char *why = validate_handoff(view, r)) return reject(view, fb, width, height, why);
    if (const char *why = execute_commands(view, r, fb, width, height)) return reject(view, fb, width, height, why);
    if (!m11_draw_tk1_v1_status_bar_frame_receipt(view, &r.presentation, fb, width, height)) {
        reject(view, fb, width, height, "pc34-top-row-status-bar-frame-rejected");
        m11_clear_tk1_v1_status_bar_receipt_zones(fb, width, height);
        return;
    }
    if (const char *why = redraw_pass(view, r, fb, width, height)) return reject(view, fb, width, height, why);
    if (m11_tk1_v1_top_row_material_fnv1a(&r.presentation) == 0)
        return reject(view, fb, width, height, "pc34-top-row-material-fingerprint-rejected");
    m11_debug_tk1_hud_visibility(view, nullptr, "pc34-top-row-presented");
}

}  // namespace

void m11_draw_party_panel(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view) return;
    if (!m11_tk1_v1_top_row_receipt_required(view)) {
        // The fallback and modern top row is not built yet: the row is left
        // as the frame had it.
        return;
    }
    if (!framebuffer || width <= 0 || height <= 0) return epilogue(view, nullptr, 0, 0);
    if (m11_tk1_fmtowns_pictures(view)) {
        // The FM Towns top row is not built yet.
        m11_debug_tk1_hud_visibility(view, nullptr, "fmtowns-top-row-rejected");
        return epilogue(view, framebuffer, width, height);
    }
    draw_source_row(view, framebuffer, width, height);
}
