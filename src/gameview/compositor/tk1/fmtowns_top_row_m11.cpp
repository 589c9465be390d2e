/*
 * Paints the FM Towns status row of the party into an indexed framebuffer. The entry point first
 * calls the clearing routine, then draw_row lays down icons, boxes for dead champions, the
 * portrait of the champion whose inventory is open, names, bars and hand cells, in that order.
 * Each layer reads the same party record and asks the layout for its rectangle by zone number plus
 * champion slot. A layout or drawing failure in most layers rejects the row, while a hand cell
 * that cannot be drawn is just passed over.
 */
#include "gameview/compositor/tk1/fmtowns_top_row_m11.h"

#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/object_icon_m11.h"
#include "tk1/view/tk1_champion_panel.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/view/tk1_fmtowns_hud.h"
#include "tk1/view/tk1_status_box_layout.h"
#include "gameview/compositor/top_row_m11.h"

namespace {

constexpr int32_t kDeadBox = 8;
// Indexed by party slot: a champion's three bars share one colour.
constexpr uint8_t f20_champion_colors[4] = {7, 11, 8, 14};
constexpr uint8_t kBarBlank = 12;

// The size must match exactly because callers pass fixed dimensions on to the blits, 67 x 29 for
// the dead box and 18 x 18 for the hand box.
const M11Picture *usable(M11GameView *view, int32_t graphic, int32_t w, int32_t h) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width == w && p->height == h ? p : nullptr;
}

// The element's rectangle, only when it is exactly w x h.
bool element(int32_t variant, int32_t zone, int32_t w, int32_t h, Tk1FmtownsHudRect *r) {
    *r = Tk1FmtownsHudRect{};
    return tk1_v1_fmtowns_hud_layout_rect(variant, zone, w, h, r) && r->width == w && r->height == h;
}

// Up to 8 bytes to the first zero, unprintable bytes as blanks, trailing
// blanks cut; "EMPTY" when nothing is left.
void format_name(const char *name, char out[16]) {
    // end stays one past the last non-blank, so inner blanks survive: "AB C  " gives end = 4 and
    // the text "AB C".
    int32_t n = 0, end = 0;
    for (; n < TK1_CHAMPION_NAME_SIZE && n < 8 && name[n]; ++n) {
        const unsigned char c = (unsigned char)name[n];
        out[n] = c >= 32 && c < 127 ? (char)c : ' ';
        if (out[n] != ' ') end = n + 1;
    }
    out[end] = 0;
    if (end == 0) std::memcpy(out, "EMPTY", 6);
}

// The portrait's 29 rows of 16 bytes, two pixels a byte (high nibble first),
// as 32 x 29 palette indices.
void unpack_portrait(const uint8_t *packed, uint8_t out[32 * 29]) {
    // 464 bytes become 928 pixels; a byte 0x7C gives 7 and then 12.
    for (int32_t i = 0; i < 16 * 29; ++i) {
        out[2 * i] = (uint8_t)(packed[i] >> 4);
        out[2 * i + 1] = (uint8_t)(packed[i] & 15);
    }
}

// The clamp keeps the slot loops inside the four champions and the four bar colours, whatever
// count the party record holds.
int32_t party_count(const Tk1Party &party) {
    return party.champion_count < 0 ? 0 : party.champion_count > 4 ? 4 : party.champion_count;
}

// False stops the row at once; layers painted before that stay in the framebuffer.
bool draw_row(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    const int32_t variant = m11_tk1_fmtowns_layout_variant(view);
    const Tk1Party &party = view->world.party;
    const int32_t count = party_count(party);
    const bool ready = M11_AssetLoader_IsReady(&view->asset_loader) != 0;

    m11_draw_v1_champion_icons(view, fb, width, height);

    if (ready) {
        if (const M11Picture *dead = usable(view, kDeadBox, 67, 29)) {
            for (int32_t s = 0; s < count; ++s) {
                const Tk1Champion &c = party.champions[s];
                if (!c.present || c.health[0] != 0) continue;
                if (!tk1_v1_fmtowns_hud_blit_indexed(variant, 151 + s, dead->pixels, 67, 29, 67, 29, 0, 0, fb, width,
                                                     height, -1))
                    return false;
            }
        }
    }

    // The slot whose inventory is open, or -1. It is set even when that champion is dead or has no
    // portrait, and the name loop below leaves this slot out.
    int32_t shown = -1;
    if (view->inventory_open) {
        const int32_t ordinal = view->inventory_champion_ordinal;
        // Ordinals count from one: 3 means slot 2. Zero falls back to the party leader, and any
        // other value, such as 5, shows nobody.
        const int32_t slot = ordinal != 0 ? (ordinal >= 1 && ordinal <= 4 ? ordinal - 1 : -1)
                                          : (party.leader >= 0 && party.leader <= 3 ? party.leader : -1);
        if (slot >= 0 && slot < count && party.champions[slot].present) {
            shown = slot;
            const Tk1Champion &c = party.champions[slot];
            if (c.health[0] != 0 && c.portrait_present) {
                uint8_t pixels[32 * 29];
                unpack_portrait(c.portrait, pixels);
                Tk1FmtownsHudRect r{};
                if (!element(variant, 175 + slot, 32, 29, &r) ||
                    !tk1_v1_fmtowns_hud_blit_indexed(variant, 175 + slot, pixels, 32, 29, 32, 29, 0, 0, fb, width,
                                                     height, -1))
                    return false;
            }
        }
    }

    if (view->font_loaded && M11_Font_IsLoaded(&view->font) && ready && count >= 1) {
        for (int32_t s = 0; s < count; ++s) {
            const Tk1Champion &c = party.champions[s];
            if (s == shown || !c.present) continue;
            char name[16];
            format_name(c.name, name);
            // format_name turns a blank name into "EMPTY", so this test leaves nameless champions
            // without a name box.
            if (std::strcmp(name, "EMPTY") == 0) continue;
            Tk1FmtownsHudRect r{};
            if (!element(variant, 159 + s, 43, 7, &r)) return false;
            m11_fill_rect(fb, width, height, r.x, r.y, 43, 7, 1);
            // A living leader gets colour 9; a dead leader gets 13 like the rest.
            const uint8_t colour = c.health[0] != 0 && s == party.leader ? 9 : 13;
            m11_draw_tk1_status_name_text(fb, width, height, r.x + 1, r.y + 5, name, colour, 1);
        }
    }

    for (int32_t s = 0; s < count; ++s) {
        const Tk1Champion &c = party.champions[s];
        if (!c.present) continue;
        const uint8_t colour = f20_champion_colors[s];
        // Health, stamina and mana take zones 195, 199 and 203 plus the slot, so slot 2 uses 197,
        // 201 and 205. The chain ends at the first bar that fails.
        if (!tk1_v1_fmtowns_hud_draw_bar(variant, 195 + s, c.health[0], c.health[1], colour, kBarBlank, fb, width,
                                         height) ||
            !tk1_v1_fmtowns_hud_draw_bar(variant, 199 + s, c.stamina[0], c.stamina[1], colour, kBarBlank, fb, width,
                                         height) ||
            !tk1_v1_fmtowns_hud_draw_bar(variant, 203 + s, c.mana[0], c.mana[1], colour, kBarBlank, fb, width,
                                         height))
            return false;
    }

    if (count >= 1 && ready) {
        // Held as a number from one, so 0 can mean nobody and matches no slot in the test s + 1.
        const int32_t acting = view->acting_champion >= 0 && view->acting_champion < 4 ? view->acting_champion + 1 : 0;
        for (int32_t s = 0; s < count; ++s) {
            const Tk1Champion &c = party.champions[s];
            if (!c.present || c.health[0] == 0) continue;
            for (int32_t hand = 0; hand < 2; ++hand) {
                // Only hand 1, the action hand, can be marked as selected.
                const int32_t selected = hand == 1 && acting == s + 1 ? 1 : 0;
                const int32_t g = tk1_v1_champion_status_hand_slot_graphic_pc34(hand, c.wounds, selected);
                if (g < 1) continue;
                Tk1FmtownsHudRect r{};
                // From here on a misfit costs this one cell only. Zones run in pairs per champion:
                // slot 3, hand 1 is 218.
                if (!element(variant, 211 + 2 * s + hand, 16, 16, &r)) continue;
                if (!m11_tk1_fmtowns_hand_cell_fits(&r, width, height)) continue;
                const M11Picture *box = usable(view, g, 18, 18);
                if (!box) continue;
                // The 18 x 18 box starts one pixel up and left, which centres the 16 x 16 cell in
                // it.
                M11_AssetLoader_BlitRegion(box, 0, 0, 18, 18, fb, width, height, r.x - 1, r.y - 1, 12);
                const uint16_t thing = c.slots[hand == 0 ? TK1_CHAMPION_SLOT_READY_HAND : TK1_CHAMPION_SLOT_ACTION_HAND];
                // The values 0xFFFE and 0xFFFF name no object, so the icon then depends on the
                // hand and its wounds.
                const int32_t icon = thing >= 0xFFFE
                                         ? TK1_ChampionPanel_EmptyHandIconIndex(hand, c.wounds)
                                         : tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing,
                                                                                    party.direction);
                if (icon >= 0) m11_draw_tk_object_icon_index(view, fb, width, height, icon, r.x, r.y, 0);
            }
        }
    }
    return true;
}

}  // namespace

int m11_tk1_fmtowns_hand_cell_fits(const Tk1FmtownsHudRect *cell, int32_t width, int32_t height) {
    // Cells at the frame's edges are skipped, as the original does: the
    // box drawn around a cell reaches one pixel beyond it on every side.
    return cell && cell->x >= 1 && cell->y >= 1 && cell->x + 16 < width && cell->y + 16 < height ? 1 : 0;
}

int m11_draw_tk1_fmtowns_top_row_zones(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !framebuffer || width < 1 || height < 1) return 0;
    m11_clear_tk1_v1_top_row_receipt_zones(view, framebuffer, width, height);
    // Without both flags nothing is drawn after the clearing and the result is still 1, so 1 means
    // "not rejected" and not "row drawn".
    if (view->tk1_fmtowns_receipt_found && view->tk1_fmtowns_dungeon_palettes &&
        !draw_row(view, framebuffer, width, height)) {
        m11_debug_tk1_hud_visibility(view, nullptr, "fmtowns-top-row-rejected");
        return 0;
    }
    m11_debug_tk1_hud_visibility(view, nullptr, "fmtowns-top-row-presented");
    return 1;
}
