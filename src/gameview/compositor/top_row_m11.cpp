/*
 * Draws the champion icons, hand slots, names and shield borders of the top row into an 8-bit
 * framebuffer, and blanks the areas they occupy. Positions come from FM Towns zones when the
 * loader holds that kind of picture, and from the pc34 rectangles otherwise. The icon routine
 * checks the environment switches and the presentation mode, loads the strip, then either hands
 * over to the FM Towns path or draws the cells itself. When the FM Towns path cannot finish, it
 * blanks the whole row instead of leaving a partial one. A debug trace reports the state behind
 * these choices and remembers the last state printed.
 */
#include "gameview/compositor/top_row_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/object_icon_m11.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/view/tk1_champion_panel.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/view/tk1_fmtowns_hud.h"
#include "tk1/view/tk1_material_receipts.h"
#include "tk1/view/tk1_status_box_layout.h"

namespace {

constexpr int32_t kIconStrip = 28;
constexpr int32_t kStripWidth = 76;
constexpr int32_t kStripHeight = 14;

// A range test, so it relies on the TK1 kinds being numbered consecutively from the first to the
// dungeon file kind.
bool is_tk1_kind(int32_t kind) { return kind >= M11_GAME_KIND_TK1 && kind <= M11_GAME_KIND_TK1_DUNGEON_FILE; }

// Chrome is off only when the variable is exactly "0"; unset, empty or any other text leaves it
// on.
bool chrome_off() {
    const char *v = std::getenv("GLIMMERAK_V1_CHROME");
    return v && std::strcmp(v, "0") == 0;
}

// The slice defaults the other way: unset, empty and "0" mean off, and any other text, even "00",
// means on.
bool slice_on() {
    const char *v = std::getenv("GLIMMERAK_V2_VERTICAL_SLICE");
    return v && v[0] && std::strcmp(v, "0") != 0;
}

// Mode 0 disables nothing and mode 3 disables the route for every kind. Other modes disable it
// only for kinds numbered above the dungeon file kind.
bool route_disabling_mode(const M11GameView *view) {
    return view->presentation_mode != 0 && (view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE || view->presentation_mode == 3);
}

bool assets_loaded(const M11GameView *view) { return M11_AssetLoader_IsReady(&view->asset_loader) != 0; }

// Width also serves as the row stride in the pixel loops here, so the buffer must hold width *
// height bytes with no padding.
bool fb_ok(const uint8_t *fb, int32_t width, int32_t height) { return fb && width > 0 && height > 0; }

bool picture_ok(const M11Picture *p) { return p && p->valid && p->pixels; }

// The strip is 76 by 14 pixels: four cells of 19 side by side.
bool strip_ok(const M11Picture *p) {
    return picture_ok(p) && p->graphic == kIconStrip && p->width == kStripWidth && p->height == kStripHeight;
}

// Copies a w x h region of a picture to (x, y), clipped, skipping one colour.
void blit(const M11Picture *p, int32_t sx, int32_t sy, int32_t w, int32_t h, uint8_t *fb, int32_t width,
          int32_t height, int32_t x, int32_t y, int32_t transparent) {
    // Only the destination is clipped. The caller must keep sx, sy, w and h inside the source
    // picture.
    for (int32_t r = 0; r < h; ++r) {
        // The sum is made in 64 bits so that a large y plus r cannot overflow before the range
        // test.
        const int64_t py = (int64_t)y + r;
        if (py < 0 || py >= height) continue;
        const uint8_t *src = p->pixels + (size_t)(sy + r) * p->width + sx;
        for (int32_t c = 0; c < w; ++c) {
            const int64_t px = (int64_t)x + c;
            if (px < 0 || px >= width) continue;
            // A negative transparent value turns the skip off, and every source pixel is copied.
            if (transparent >= 0 && src[c] == (uint8_t)transparent) continue;
            fb[py * width + px] = src[c];
        }
    }
}

void fill_zone(int32_t kind, int32_t zone, int32_t w, int32_t h, uint8_t *fb, int32_t width, int32_t height,
               uint8_t colour) {
    Tk1FmtownsHudRect r{};
    // A zone the layout cannot resolve is left as it was.
    if (tk1_v1_fmtowns_hud_layout_rect(kind, zone, w, h, &r)) m11_fill_rect(fb, width, height, r.x, r.y, r.width, r.height, colour);
}

void fill_rect(const Tk1V1Rect &r, uint8_t *fb, int32_t width, int32_t height, uint8_t colour) {
    m11_fill_rect(fb, width, height, r.x, r.y, r.width, r.height, colour);
}

// Gives a one-based number with 0 for nobody, so acting champion 2 yields 3 and an out-of-range
// value cannot match slot + 1 for a real slot.
int32_t acting_ordinal(const M11GameView *view) {
    return view->acting_champion >= 0 && view->acting_champion < 4 ? view->acting_champion + 1 : 0;
}

// The FM Towns route: icons are drawn through the FM Towns zones and only
// living champions keep theirs.
void draw_fmtowns_icons(M11GameView *view, const M11Picture *strip, uint8_t *fb, int32_t width, int32_t height) {
    const int32_t variant = m11_tk1_fmtowns_layout_variant(view);
    // Without the receipt, the dungeon palettes or a strip of the exact size, the whole top row is
    // blanked, so no stale icons stay on screen.
    if (!view->tk1_fmtowns_receipt_found || !picture_ok(strip) || !view->tk1_fmtowns_dungeon_palettes ||
        strip->width != kStripWidth || strip->height != kStripHeight) {
        m11_clear_tk1_v1_top_row_receipt_zones(view, fb, width, height);
        return;
    }
    const Tk1Party &party = view->world.party;
    for (int32_t i = 0; i < 4; ++i) {
        Tk1FmtownsHudRect r{};
        if (!tk1_v1_fmtowns_hud_layout_rect(variant, 113 + i, 19, 14, &r)) {
            m11_clear_tk1_v1_top_row_receipt_zones(view, fb, width, height);
            return;
        }
        // The cell is blanked before the champion is looked at, so an empty slot or a dead
        // champion loses the icon drawn there earlier.
        m11_fill_rect(fb, width, height, r.x, r.y, r.width, r.height, 0);
        if (i >= party.champion_count) continue;
        const Tk1Champion &ch = party.champions[i];
        if (!ch.present || ch.health[0] == 0) continue;
        Tk1V1IconModel model{};
        int32_t colour = 0;
        // If the model or its colour cannot be found, this cell stays blank and the loop goes on
        // to the next champion.
        if (!TK1_ChampionPanel_BuildIconBitmapModel(i, ch.facing, party.direction, view->world.magic.status71_count,
                                                    &model) ||
            !tk1_v1_fmtowns_hud_champion_icon_color(variant, i, 0, &colour))
            continue;
        m11_fill_rect(fb, width, height, r.x, r.y, r.width, r.height, (uint8_t)colour);
        // A failed blit is treated more strictly than a missing model: it blanks the row,
        // including icons already drawn for lower slots.
        if (!tk1_v1_fmtowns_hud_blit_indexed(variant, 113 + i, strip->pixels, strip->width, strip->height,
                                             model.cell_width, model.cell_height, model.source_x, model.source_y, fb,
                                             width, height, model.transparent_color)) {
            m11_clear_tk1_v1_top_row_receipt_zones(view, fb, width, height);
            return;
        }
    }
}

uint64_t mix(uint64_t h, uint64_t v) { return gk_fnv1a64_le64(h, v); }

// Hash of the last state printed by the debug trace. The flag beside it marks whether there was
// one, because 0 could also be a real hash.
uint64_t g_last_hud_state = 0;
bool g_hud_state_printed = false;

}  // namespace

// True for a loader flagged as FM Towns, and also for legacy data that is not big-endian.
int m11_tk1_fmtowns_pictures(const M11GameView *view) {
    if (!view) return 0;
    const M11AssetLoader &loader = view->asset_loader;
    return loader.fmtowns || (loader.legacy && !loader.legacy_big_endian) ? 1 : 0;
}

// Variant 2 needs both a found receipt and native kind 2; everything else, a null view included,
// falls back to variant 1.
int32_t m11_tk1_fmtowns_layout_variant(const M11GameView *view) {
    return view && view->tk1_fmtowns_receipt_found && view->fmtowns_receipt.native_kind == 2 ? 2 : 1;
}

// Kinds outside the TK1 range need no receipt, nor does any view whose top row is replaced or
// hidden by the debug HUD, the slice, mode 3 or the chrome switch.
int m11_tk1_v1_top_row_receipt_required(const M11GameView *view) {
    if (!view || !is_tk1_kind(view->kind) || view->debug_hud || slice_on() || view->presentation_mode == 3 ||
        chrome_off())
        return 0;
    return 1;
}

void m11_draw_v1_champion_icons(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return;
    const bool rqz = view->kind == M11_GAME_KIND_RQZ;
    // The RQZ kind ignores the slice and the presentation mode, but the chrome switch still turns
    // its icons off.
    if (chrome_off() || (!rqz && (slice_on() || route_disabling_mode(view)))) {
        m11_debug_tk1_hud_visibility(view, nullptr, "v1-icon-route-disabled");
        return;
    }
    if (view->debug_hud) {
        m11_debug_tk1_hud_visibility(view, nullptr, "debug-hud-visible");
        return;
    }
    // Stays null while assets are not ready. The branches below differ in how they treat that, so
    // their order matters.
    const M11Picture *strip = nullptr;
    if (assets_loaded(view)) {
        strip = M11_AssetLoader_Load(&view->asset_loader, kIconStrip);
        m11_debug_tk1_hud_visibility(view, strip,
                                     picture_ok(strip) ? "source-icon-strip-loaded" : "source-icon-strip-missing");
    }
    // This has to come before the strip checks further down, because the FM Towns path blanks the
    // row when the strip is unusable, while the general path just returns.
    if (m11_tk1_fmtowns_pictures(view)) {
        draw_fmtowns_icons(view, strip, framebuffer, width, height);
        return;
    }
    // RQZ blanks its four icon boxes when the strip is unusable. Other kinds reach the next check
    // and leave the framebuffer untouched.
    if (rqz && (!picture_ok(strip) || strip->width != kStripWidth || strip->height != kStripHeight)) {
        for (int32_t i = 0; i < 4; ++i) {
            Tk1V1Rect box{};
            if (tk1_v1_champion_icon_rect_pc34(i, &box)) fill_rect(box, framebuffer, width, height, 0);
        }
        return;
    }
    if (!strip || !strip_ok(strip)) return;
    const Tk1Party &party = view->world.party;
    for (int32_t i = 0; i < 4; ++i) {
        Tk1V1Rect box{};
        if (!tk1_v1_champion_icon_rect_pc34(i, &box)) continue;
        fill_rect(box, framebuffer, width, height, 0);
        // Being present is enough here: a champion with no health keeps the icon, unlike on the FM
        // Towns route.
        if (i >= party.champion_count || !party.champions[i].present) continue;
        Tk1V1IconModel model{};
        if (!TK1_ChampionPanel_BuildIconBitmapModel(i, party.champions[i].facing, party.direction,
                                                    view->world.magic.status71_count, &model))
            continue;
        fill_rect(box, framebuffer, width, height, (uint8_t)model.fill_color);
        // The cell must be exactly a quarter of the strip, so with 76 pixels it is 19 wide and
        // source_x may run from 0 to 57. A model that fails this leaves just the fill colour in
        // the box.
        if (model.cell_width * 4 == strip->width && model.cell_height == strip->height && model.source_x >= 0 &&
            model.source_x <= strip->width - model.cell_width) {
            // Takes the smaller of box and cell, which keeps the icon from spilling over a smaller
            // box and the read from running past the cell.
            const int32_t w = box.width < model.cell_width ? box.width : model.cell_width;
            const int32_t h = box.height < model.cell_height ? box.height : model.cell_height;
            blit(strip, model.source_x, model.source_y, w, h, framebuffer, width, height, box.x, box.y,
                 model.transparent_color);
        }
        // Must follow the blit, since it recolours whatever the box now holds, fill colour
        // included.
        if (model.invisible)
            m11_apply_v1_champion_icon_invisibility_remap(framebuffer, width, height, box.x, box.y, box.width,
                                                          box.height);
    }
}

void m11_clear_tk1_v1_top_row_receipt_zones(const M11GameView *view, uint8_t *framebuffer, int32_t width,
                                            int32_t height) {
    if (!fb_ok(framebuffer, width, height)) return;
    // A null view is accepted and takes the pc34 rectangles below.
    if (view && m11_tk1_fmtowns_pictures(view)) {
        const int32_t v = m11_tk1_fmtowns_layout_variant(view);
        for (int32_t s = 0; s < 4; ++s) {
            fill_zone(v, 151 + s, 67, 29, framebuffer, width, height, 12);
            fill_zone(v, 113 + s, 19, 14, framebuffer, width, height, 0);
            // Each champion has two hand zones, numbered in pairs: slot 0 uses 211 and 212, slot 3
            // uses 217 and 218.
            fill_zone(v, 211 + 2 * s, 16, 16, framebuffer, width, height, 12);
            fill_zone(v, 212 + 2 * s, 16, 16, framebuffer, width, height, 12);
        }
        return;
    }
    // One rectangle is reused for all the lookups, so each fill depends on its own lookup having
    // succeeded; otherwise it would repeat the previous area.
    for (int32_t s = 0; s < 4; ++s) {
        Tk1V1Rect r{};
        if (tk1_v1_champion_status_box_rect_pc34(s, &r)) fill_rect(r, framebuffer, width, height, 0);
        if (tk1_v1_champion_status_name_rect_pc34(s, &r)) fill_rect(r, framebuffer, width, height, 0);
        if (tk1_v1_champion_icon_rect_pc34(s, &r)) fill_rect(r, framebuffer, width, height, 0);
        if (tk1_v1_champion_damage_indicator_rect_pc34(s, 45, 7, &r)) fill_rect(r, framebuffer, width, height, 0);
        if (tk1_v1_champion_inventory_damage_indicator_rect_pc34(s, 32, 29, &r))
            fill_rect(r, framebuffer, width, height, 0);
        for (int32_t hand = 0; hand < 2; ++hand)
            if (tk1_v1_champion_status_hand_slot_box_rect_pc34(s, hand, &r)) fill_rect(r, framebuffer, width, height, 0);
    }
}

void m11_clear_tk1_v1_status_bar_receipt_zones(uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!fb_ok(framebuffer, width, height)) return;
    // Champions are 69 pixels apart and their three bars 7 apart. Slot 2, bar 1 starts at 138 + 46
    // + 7 = 191 and covers columns 191 to 194, rows 2 to 26.
    for (int32_t s = 0; s < 4; ++s)
        for (int32_t b = 0; b < 3; ++b) m11_fill_rect(framebuffer, width, height, 69 * s + 46 + 7 * b, 2, 4, 25, 0);
}

void m11_draw_tk1_status_name_text(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                                   const char *name, uint8_t colour, uint8_t background) {
    const M11Font *font = g_activeOriginalFont;
    if (!fb_ok(framebuffer, width, height) || !font || !M11_Font_IsLoaded(font) || !name) return;
    // During a TK1 draw the name is left out unless the HUD font is bound to its source. With no
    // draw state set, this test is passed over.
    if (g_drawState && is_tk1_kind(g_drawState->kind) && !m11_tk1_pc34_hud_font_is_source_bound(g_drawState)) return;
    // At most seven characters are read, so longer names are cut and a name filling all seven
    // needs no terminator.
    int32_t n = 0;
    while (n < 7 && name[n]) ++n;
    if (n == 0) return;
    // Centres the name in a field of seven 6-pixel cells. With x = 10 and four letters, the first
    // glyph is at 10 + 9 - 1 = 18 and the others at 24, 30 and 36.
    const int64_t first = (int64_t)x + 3 * (7 - n) - 1;
    for (int32_t k = 0; k < n; ++k) {
        const int64_t gx = first + 6 * (int64_t)k;
        // Glyphs slightly off the left edge are still passed to the font routine; those starting
        // beyond -8 or past the right edge are skipped.
        if (gx < -8 || gx >= width) continue;
        // The y argument lies four rows below the position handed to the font routine.
        M11_Font_DrawChar(font, framebuffer, width, height, (int32_t)gx, y - 4, (uint8_t)name[k], colour, background, 1);
    }
}

void m11_draw_v1_status_hand_slot(M11GameView *view, const Tk1Champion *champion, uint8_t *framebuffer,
                                  int32_t width, int32_t height, int32_t slot, int32_t hand, int32_t x, int32_t y) {
    if (!view || !champion || !fb_ok(framebuffer, width, height)) return;
    if (hand < 0 || hand > 1) return;
    const bool rqz = view->kind == M11_GAME_KIND_RQZ;
    int32_t graphic = TK1_SLOT_BOX_GRAPHIC_NORMAL;
    // The acting frame wins over the wounded one, and only hand 1 can show it. For the wound test,
    // bit 0 belongs to hand 0 and bit 1 to hand 1.
    if (hand == 1 && acting_ordinal(view) == slot + 1) graphic = TK1_SLOT_BOX_GRAPHIC_ACTING_HAND;
    else if (champion->wounds & (1u << hand)) graphic = TK1_SLOT_BOX_GRAPHIC_WOUNDED;
    if (!assets_loaded(view)) {
        if (rqz) m11_fill_rect(framebuffer, width, height, x, y, 18, 18, 12);
        return;
    }
    const M11Picture *box = M11_AssetLoader_Load(&view->asset_loader, graphic);
    // After the handoff only a 32 by 18 picture is accepted; an 18 by 18 one is rejected here
    // rather than tried in the next branch.
    if (rqz && view->rqz_atari_st_handoff_complete) {
        // The Atari ST slot box is 32 pixels wide; its left 18 columns are
        // the box.
        if (!picture_ok(box) || box->width != 32 || box->height != 18) {
            if (view->debug)
                std::fprintf(stderr, "glimmerak: rqz-atari-f0291 rejected stage=slot-surface graphic=%d size=%ux%u\n",
                             graphic, box && box->valid ? (unsigned)box->width : 0u,
                             box && box->valid ? (unsigned)box->height : 0u);
            return;
        }
        // Colour 12 is the one skipped for this box, while the 18 by 18 box below skips colour 0.
        blit(box, 0, 0, 18, 18, framebuffer, width, height, x, y, 12);
    } else if (picture_ok(box) && box->width == 18 && box->height == 18) {
        blit(box, 0, 0, 18, 18, framebuffer, width, height, x, y, 0);
    } else {
        if (rqz) m11_fill_rect(framebuffer, width, height, x, y, 18, 18, 12);
        return;
    }
    const Tk1Party &party = view->world.party;
    // Tested only after the box is drawn, so an empty slot or a dead champion still shows the box,
    // without an icon.
    if (slot < 0 || slot > 3 || slot >= party.champion_count || !champion->present || champion->health[0] == 0) return;
    const uint16_t thing = champion->slots[TK1_CHAMPION_SLOT_READY_HAND + hand];
    int32_t icon;
    // The two highest values, 0xFFFE and 0xFFFF, mean nothing is held. The empty-hand icon then
    // depends on the hand and its wounds.
    if (thing > 0xFFFD) {
        icon = TK1_ChampionPanel_EmptyHandIconIndex(hand, champion->wounds);
    } else if (rqz) {
        return;  // title B's object icons come from its runtime, not held here yet
    } else {
        if (!view->world.dungeon_things) return;
        // The party direction is part of the lookup, so the icon has to be looked up again after
        // the party turns.
        icon = tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing, party.direction);
    }
    if (icon < 0) return;
    Tk1V1Rect r{};
    // Falls back to one pixel inside the box corner when the layout has no rectangle for this
    // hand.
    int32_t ix = x + 1, iy = y + 1;
    if (tk1_v1_champion_status_hand_icon_rect_pc34(slot, hand, &r)) {
        ix = r.x;
        iy = r.y;
    }
    m11_draw_tk_object_icon_index(view, framebuffer, width, height, icon, ix, iy, 0);
}

void m11_draw_tk1_v1_f0659_shield_borders(M11GameView *view, const M11ShieldMaterial *material, uint8_t *framebuffer,
                                          int32_t width, int32_t height, int32_t slot) {
    if (!view || !material || !material->valid || !material->ready || !fb_ok(framebuffer, width, height)) return;
    const Tk1Party &party = view->world.party;
    // Guards the array access on the next line, both against the party count and against the four
    // slots.
    if (slot < 0 || slot >= party.champion_count || slot > 3) return;
    if (!party.champions[slot].present || party.champions[slot].health[0] == 0) return;
    Tk1V1Rect box{};
    if (!tk1_v1_champion_status_shield_border_rect_pc34(slot, &box)) return;
    int32_t list[3] = {};
    const int32_t count = tk1_v1_champion_status_shield_border_graphics_pc34(
        view->world.magic.fire_shield, view->world.magic.spell_shield, view->world.magic.party_shield, list);
    // The list comes party shield first, so the fire shield ends on top.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t g = list[i];
        // A graphic outside the material's range ends the drawing; borders already drawn for
        // earlier entries remain.
        if (g < material->lowest_graphic || g > material->highest_graphic) return;
        const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, g);
        // The picture must carry the requested number and the material's exact size, so a
        // substitute is not stretched or cropped into the border.
        if (!picture_ok(p) || p->graphic != g || p->width != material->width || p->height != material->height) return;
        blit(p, 0, 0, p->width, p->height, framebuffer, width, height, box.x, box.y, material->transparent);
    }
}

void m11_apply_v1_champion_icon_invisibility_remap(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x,
                                                   int32_t y, int32_t w, int32_t h) {
    if (!fb_ok(framebuffer, width, height)) return;
    const uint8_t *table = tk1_v1_f0662_invisibility_palette_changes_pc34();
    for (int32_t r = 0; r < h; ++r) {
        const int64_t py = (int64_t)y + r;
        if (py < 0 || py >= height) continue;
        for (int32_t c = 0; c < w; ++c) {
            const int64_t px = (int64_t)x + c;
            if (px < 0 || px >= width) continue;
            uint8_t &pixel = framebuffer[py * width + px];
            // Only the low four bits pick the replacement, so 0x2C reads entry 12 and its upper
            // bits are lost. The result overwrites the pixel, so the remap belongs on a freshly
            // drawn icon.
            pixel = table[pixel & 15];
        }
    }
}

void m11_debug_tk1_hud_visibility(const M11GameView *view, const M11Picture *strip, const char *reason) {
    // Prints only with the debug flag set and for the game id "tk1", whatever the view's kind is.
    if (!view || !view->debug || std::strcmp(view->game_id, "tk1") != 0) return;
    const bool rqz = view->kind == M11_GAME_KIND_RQZ;
    const bool disabling = route_disabling_mode(view);
    // Repeats the conditions of the icon routine: for RQZ only the chrome switch counts, for other
    // kinds the slice and a disabling mode also report chrome as 0.
    const int32_t chrome = (!rqz && (slice_on() || disabling)) ? 0 : (chrome_off() ? 0 : 1);
    const int32_t slice = slice_on() || (!rqz && disabling) ? 1 : 0;
    const bool have_strip = strip && strip->pixels;
    const int32_t loaded = have_strip && strip->valid ? 1 : 0;
    const int32_t sw = have_strip ? strip->width : 0, sh = have_strip ? strip->height : 0;
    const bool fmtowns = m11_tk1_fmtowns_pictures(view) != 0;
    const Tk1Party &party = view->world.party;
    // Limited to 0 to 4 so that the champion loops stay inside the party and each mask fits in
    // four bits.
    const int32_t count = party.champion_count < 0 ? 0 : (party.champion_count > 4 ? 4 : party.champion_count);
    uint32_t present = 0, alive = 0;
    for (int32_t s = 0; s < count; ++s) {
        const Tk1Champion &c = party.champions[s];
        if (c.present) present |= 1u << s;
        if (c.present && c.health[0] != 0) alive |= 1u << s;
    }
    // Matches the two drawing routes: FM Towns shows icons for the living only, the other route
    // for everyone present. With slots 0 to 2 present and slot 1 dead, the masks are 7 and 5.
    const uint32_t eligible = fmtowns ? alive : present;
    const char *why = reason ? reason : "unknown";

    uint64_t h = 0xcbf29ce484222325ULL;
    // Every value that gets printed must go into the hash, here or below. One left out could
    // change without a new line appearing.
    const int64_t values[] = {view->kind, view->presentation_mode, view->debug_hud, view->inventory_open,
                              chrome, slice, loaded, sw, sh};
    for (int64_t v : values) h = mix(h, (uint64_t)v);
    for (const char *p = why; *p; ++p) h = mix(h, (uint8_t)*p);
    for (int32_t s = 0; s < count; ++s) {
        const Tk1Champion &c = party.champions[s];
        h = mix(h, (uint64_t)c.present);
        h = mix(h, c.health[0]);
        h = mix(h, c.health[1]);
        h = mix(h, (uint64_t)(uint32_t)c.identity);
        h = mix(h, c.facing);
    }
    h = mix(h, eligible);
    h = mix(h, (uint64_t)count);
    h = mix(h, view->tk1_iigs.source);
    h = mix(h, fmtowns ? 1 : 0);
    // Compares with the last printed state only, so a steady state prints once, while going back
    // to an older state prints again.
    if (g_hud_state_printed && g_last_hud_state == h) return;
    g_last_hud_state = h;
    g_hud_state_printed = true;
    std::fprintf(stderr,
                 "glimmerak: tk1-hud-state source-kind=%d platform={iigs:%d fmtowns:%d} mode=%d v1-chrome=%d "
                 "v2-slice=%d inventory=%d reason=%s fallback-icon-strip={loaded:%d size:%dx%d} champions=%d "
                 "present-mask=0x%x alive-mask=0x%x icon-eligible-mask=0x%x\n",
                 view->kind, view->tk1_iigs.source ? 1 : 0, fmtowns ? 1 : 0, view->presentation_mode, chrome, slice,
                 view->inventory_open, why, loaded, sw, sh, count, present, alive, eligible);
    // The champion record keeps no portrait number apart from the mirror it
    // came from, so that identity is printed as the portrait.
    for (int32_t s = 0; s < count; ++s) {
        const Tk1Champion &c = party.champions[s];
        std::fprintf(stderr, "glimmerak: tk1-hud-champion slot=%d present=%d hp=%u/%u portrait=%u direction=%u eligible=%d\n",
                     s, c.present ? 1 : 0, (unsigned)c.health[0], (unsigned)c.health[1], (unsigned)c.identity,
                     (unsigned)c.facing, (eligible >> s) & 1);
    }
}
