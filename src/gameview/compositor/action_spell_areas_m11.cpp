/*
 * Paints the spell area and the action area into a framebuffer of palette indices, by a path that
 * depends on the edition. For spells, a route is picked, a plan is built from the party and the
 * runes entered, the route's background is laid and the plan's cells go on top. For actions, the
 * acting champion's menu is tried first and the icon cells are the fallback. A result of 0 does
 * not promise untouched pixels, since some failures blank their area first.
 */
#include "gameview/compositor/action_spell_areas_m11.h"

#include <cstring>

#include "gameview/tk1/action_cycle_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/party_commands_m11.h"
#include "platform/platform_core.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_action_spell_presentation.h"
#include "shared/formats/tk1_fmtowns_startup_receipt.h"
#include "shared/formats/tk1_fmtowns_tables.h"
#include "tk1/view/tk1_screen_zones.h"

namespace {

constexpr int32_t kSpellBackground = 9;
constexpr int32_t kSpellLabels = 11;
constexpr int32_t kActionMenu = 10;
constexpr int32_t kCellsX = 233;
constexpr int32_t kCellsWidth = 87;  // columns 233-319
constexpr int32_t kFmtownsLastAction = 43;

enum class SpellRoute { Pc, Legacy, Fmtowns };

bool fb_ok(const uint8_t *fb, int32_t width, int32_t height) { return fb && width > 0 && height > 0; }

// The chrome is on by default: it takes exactly "0" to turn it off, and an unset or empty variable
// leaves it on.
bool chrome_off() {
    const char *v = PLAT_getenv("GLIMMERAK_V1_CHROME");
    return v && std::strcmp(v, "0") == 0;
}

// The default is the reverse of chrome_off: unset, empty and "0" mean off, and any other text
// means on.
bool slice_on() {
    const char *v = PLAT_getenv("GLIMMERAK_V2_VERTICAL_SLICE");
    return v && v[0] && std::strcmp(v, "0") != 0;
}

// Mode 0 never disables the areas and mode 3 does so for every kind. The other modes disable them
// for the kinds that come after M11_GAME_KIND_TK1_DUNGEON_FILE, so the order of that enum matters
// here.
bool route_disabling_mode(const M11GameView *view) {
    return view->presentation_mode != 0 &&
           (view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE || view->presentation_mode == 3);
}

// The gate both areas share; title B keeps its HUD whatever the switches
// of the modern presentation say.
bool hud_area_off(const M11GameView *view) {
    // Tested ahead of the exception for title B, so the debug HUD and the chrome switch hide its
    // areas too.
    if (view->debug_hud || chrome_off()) return true;
    return view->kind != M11_GAME_KIND_RQZ && (slice_on() || route_disabling_mode(view));
}

bool assets_ready(const M11GameView *view) { return M11_AssetLoader_IsReady(&view->asset_loader) != 0; }

bool fmtowns_found(const M11GameView *view) { return view->fmtowns_edition && view->fmtowns_receipt.valid; }

// Zero stands for no usable receipt. The code below treats 2 as the Japanese program and 1 as the
// one whose action names come from the receipt.
uint32_t fmtowns_program(const M11GameView *view) {
    return fmtowns_found(view) ? view->fmtowns_receipt.native_kind : 0;
}

bool fmtowns_japanese(const M11GameView *view) { return fmtowns_program(view) == 2; }

SpellRoute spell_route(const M11GameView *view) {
    const M11AssetLoader &loader = view->asset_loader;
    // Tested first, so these assets take the legacy route even when an FM Towns receipt is
    // present. Legacy assets that are neither Atari ST nor big-endian fall through, as do FM Towns
    // assets without a valid receipt, and end on the PC route.
    if (loader.tk1_atari_st || (loader.legacy && loader.legacy_big_endian)) return SpellRoute::Legacy;
    if (loader.fmtowns && fmtowns_found(view)) return SpellRoute::Fmtowns;
    // Title B's FM Towns editions take their own route through their
    // runtime's edition code; that runtime is not part of the game view yet.
    return SpellRoute::Pc;
}

// The picture when loaded at exactly that size.
const M11Picture *picture(M11GameView *view, int32_t graphic, int32_t w, int32_t h) {
    int32_t lw = 0, lh = 0;
    // The size is checked before the picture is fetched. Null therefore covers a wrong size, a
    // failed load and a picture without pixels, and callers need a single test.
    if (!m11_panel_asset_source_loaded(view, graphic, w, h, &lw, &lh)) return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->pixels ? p : nullptr;
}

// Copies every index as it is, 0 included, so nothing shows through. Pixels outside the picture or
// the framebuffer are skipped one by one, which lets callers pass rectangles that hang over an
// edge.
void copy(const M11Picture *p, int32_t sx, int32_t sy, int32_t w, int32_t h, uint8_t *fb, int32_t width,
          int32_t height, int32_t x, int32_t y) {
    for (int32_t r = 0; r < h; ++r) {
        // The sum is made in 64 bits, so a y near the int32_t limit cannot overflow before the
        // range test.
        const int64_t ty = (int64_t)y + r;
        if (ty < 0 || ty >= height || sy + r < 0 || sy + r >= p->height) continue;
        for (int32_t c = 0; c < w; ++c) {
            const int64_t tx = (int64_t)x + c;
            if (tx < 0 || tx >= width || sx + c < 0 || sx + c >= p->width) continue;
            fb[ty * width + tx] = p->pixels[(size_t)(sy + r) * p->width + sx + c];
        }
    }
}

void clear_spell_box(uint8_t *fb, int32_t width, int32_t height) {
    m11_fill_rect(fb, width, height, M11_SPELL_AREA_X, M11_SPELL_AREA_Y, M11_SPELL_AREA_WIDTH, M11_SPELL_AREA_HEIGHT, 0);
}

void draw_cell(const M11SpellAreaCell &cell, int32_t offset, const M11ClipRect &clip, uint8_t *fb, int32_t width,
               int32_t height) {
    // The offset moves the baseline but not the clip, so the caller must pass a clip that has been
    // moved already.
    m11_draw_tk1_m653_cell_clipped_at_baseline(g_activeOriginalFont, fb, width, height, cell.x, cell.baseline + offset,
                                               cell.glyph, cell.ink, cell.background, &clip);
}

// The legacy route copies graphic 9 whole and the rune and symbol strips of
// graphic 11 (Atari ST and Amiga cut them at different rows).
bool legacy_background(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, bool have_plan) {
    const M11Picture *back = picture(view, kSpellBackground, 96, 33);
    const M11Picture *labels = picture(view, kSpellLabels, 96, 36);
    // Everything is checked before the first copy: a refusal leaves the framebuffer alone, and the
    // caller then clears the box.
    if (!assets_ready(view) || !m11_tk1_pc34_hud_font_is_source_bound(view) || !have_plan || !back || !labels)
        return false;
    copy(back, 0, 0, 96, 33, fb, width, height, M11_SPELL_AREA_X, M11_SPELL_AREA_Y);
    const bool atari = view->asset_loader.tk1_atari_st != 0;
    const int32_t rows = atari ? 11 : 12;
    // On the Atari ST source rows 13-23 land on 51-61 and rows 25-35 on 63-73, so rows 50 and 62
    // are not overwritten. Otherwise rows 12-23 land on 50-61 and rows 24-35 on 62-73.
    copy(labels, 0, atari ? 13 : 12, 96, rows, fb, width, height, M11_SPELL_AREA_X, atari ? 51 : 50);
    copy(labels, 0, atari ? 25 : 24, 96, rows, fb, width, height, M11_SPELL_AREA_X, atari ? 63 : 62);
    return true;
}

bool pc_background(M11GameView *view, const M11SpellAreaPlan *plan, uint8_t *fb, int32_t width, int32_t height) {
    Tk1V1SpellAreaMaterial material{};
    int32_t w = 0, h = 0;
    material.background_graphic = kSpellBackground;
    // A picture that reports a width counts as valid even when the call returns 0; the reported
    // size goes into the material along with it.
    material.background_valid = m11_panel_asset_source_loaded(view, kSpellBackground, 87, 25, &w, &h) || w > 0;
    material.background_width = w;
    material.background_height = h;
    material.label_cells_graphic = kSpellLabels;
    material.label_cells_valid = m11_panel_asset_source_loaded(view, kSpellLabels, 14, 39, &w, &h) || w > 0;
    material.label_cells_width = w;
    material.label_cells_height = h;
    material.font_valid = m11_tk1_pc34_hud_font_is_source_bound(view);
    material.font_graphic = material.font_valid ? M11_Font_ResolvedGraphicIndex(&view->font) : -1;
    Tk1V1SpellAreaMaterialReceipt receipt{};
    // The caller passes a null plan when none could be built. It is tested first, so plan->source
    // is not reached through null.
    if (!plan || !tk1_v1_champion_panel_spell_area_overlay_material_receipt_pc34(&plan->source, &material, &receipt) ||
        !receipt.ok || !receipt.ready) {
        clear_spell_box(fb, width, height);
        return false;
    }
    Tk1V1ActionSpellBlitPlan blit{};
    if (!tk1_v1_action_spell_m11_blit_plan_build_pc34(6, 0, &blit) || !blit.ok || blit.blit_count != 1) return false;
    m11_fill_rect(fb, width, height, blit.area_x, blit.area_y, blit.area_width, blit.area_height, 0);
    return m11_blit_panel_asset_region_native(view, fb, width, height, blit.graphic, 87, 25, blit.source_x,
                                              blit.source_y, blit.width, blit.height, blit.dest_x, blit.dest_y) != 0;
}

// Counts from 1 so that 0 can mean nobody: champion 2 gives 3, while -1 and 4 give 0.
int32_t acting_ordinal(const M11GameView *view) {
    return view->acting_champion >= 0 && view->acting_champion < 4 ? view->acting_champion + 1 : 0;
}

// The acting champion, when it names a present one of the party.
const Tk1Champion *acting_champion(const M11GameView *view) {
    const int32_t ordinal = acting_ordinal(view);
    // The ordinal may lie within the four slots and still be beyond the party: with two champions,
    // ordinal 3 gives null.
    if (ordinal < 1 || ordinal > view->world.party.champion_count) return nullptr;
    const Tk1Champion &c = view->world.party.champions[ordinal - 1];
    return c.present ? &c : nullptr;
}

// Rows are counted up to the first gap after the first entry, so {5, none, 7} gives 1. The first
// entry is not looked at, because m11_draw_tk_action_menu_for has already refused a list that
// starts empty. No list at all asks for the full three rows.
int32_t menu_rows(const uint8_t *indices) {
    if (!indices) return 3;
    if (indices[1] == M11_ACTION_NO_ACTION) return 1;
    return indices[2] != M11_ACTION_NO_ACTION ? 3 : 2;
}

// The spell area's cells over its background, f rows down.
void draw_cells(M11GameView *view, const M11SpellAreaPlan &plan, int32_t f, bool entered_only, uint8_t *framebuffer,
                int32_t width, int32_t height) {
    // The tab row starts black; XOR with 4 turns each shown tab's pixels
    // into colour 4, as the title drew them.
    m11_fill_rect(framebuffer, width, height, kCellsX, M11_SPELL_AREA_Y + f, kCellsWidth, 8, 0);
    // The row must have been cleared just before: 0 XOR 4 is 4, but a second pass over the same
    // pixel would bring it back to 0. Both ends of a tab's range are included.
    for (int32_t k = 0; k < plan.tab_count; ++k) {
        const M11SpellAreaTab &t = plan.tabs[k];
        if (!t.shown) continue;
        for (int64_t y = (int64_t)t.y0 + f; y <= (int64_t)t.y1 + f; ++y) {
            if (y < 0 || y >= height) continue;
            for (int64_t x = t.x0; x <= t.x1; ++x)
                if (x >= 0 && x < width) framebuffer[y * width + x] ^= 4;
        }
    }

    if (m11_tk1_pc34_hud_font_is_source_bound(view)) {
        // The name is written in index 0 on 4, starting 14 pixels further right for each caster.
        // For caster 2 the first letter is at 235 + 28 = 263 and the third at 275. The loop is
        // bounded by the size of the field as well as by a zero, so a name that fills the field is
        // not overrun.
        const Tk1Champion &caster = view->world.party.champions[plan.caster];
        const M11ClipRect whole{0, 0, width, height};
        for (int32_t k = 0; k < 8 && k < (int32_t)sizeof caster.name && caster.name[k]; ++k)
            m11_draw_tk1_m653_cell_clipped_at_baseline(g_activeOriginalFont, framebuffer, width, height,
                                                       235 + 14 * plan.caster + 6 * k, 48 + f,
                                                       (uint8_t)caster.name[k], 0, 4, &whole);
    }

    // Each line of cells is held to a strip of its own, so a glyph cannot spill into the other:
    // rows 50-61 and 62-73, or 58-69 and 70-81 when f is 8.
    const M11ClipRect rune_clip{M11_SPELL_AREA_X, 50 + f, M11_SPELL_AREA_WIDTH, 12};
    for (int32_t j = 0; j < plan.symbol_count; ++j) draw_cell(plan.symbols[j], f, rune_clip, framebuffer, width, height);
    const M11ClipRect entered_clip{M11_SPELL_AREA_X, 62 + f, M11_SPELL_AREA_WIDTH, 12};
    for (int32_t j = 0; j < TK1_SPELL_AREA_SYMBOLS; ++j) {
        // The legacy editions draw only the runes entered; the PC edition
        // blanks the rest of the line with space cells.
        if (entered_only && !plan.entered[j].entered) break;
        draw_cell(plan.entered[j], f, entered_clip, framebuffer, width, height);
    }
}

}  // namespace

// Turns the view's party and spell lines into cell positions without drawing anything. Whenever it
// returns 0 for a plan that is not null, that plan is all zero.
int m11_build_tk1_spell_area_overlay_plan(const M11GameView *view, M11SpellAreaPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    if (!view) return 0;
    const Tk1Party &party = view->world.party;
    const int32_t caster = view->spell.caster;
    // The caster indexes the spell lines and champions from here on, so it must be within the
    // area's slots and within the party.
    if (caster < 0 || caster >= TK1_SPELL_AREA_CHAMPIONS || caster >= party.champion_count) return 0;

    Tk1V1SpellAreaOverlayInput input{};
    input.previous_caster = -1;
    input.caster = caster;
    input.party_size = party.champion_count < 4 ? party.champion_count : 4;
    const Tk1SpellLine &line = view->spell.lines[caster];
    // The step stops at 3: a line of one rune gives 1, and a line of four still gives 3.
    input.symbol_step = line.count < 3 ? line.count : 3;
    for (int32_t k = 0; k < TK1_SPELL_AREA_CHAMPIONS; ++k) {
        Tk1V1SpellAreaChampion &c = input.champions[k];
        const Tk1Champion &champion = party.champions[k];
        c.slot = k;
        // A slot beyond the party, or one whose champion is not present, is passed on with zero
        // health, just as a dead champion would be.
        c.health = k < input.party_size && champion.present ? champion.health[0] : 0;
        const Tk1SpellLine &l = view->spell.lines[k];
        // Slots past the entered runes keep the zero from the initialiser.
        for (int32_t j = 0; j < TK1_SPELL_AREA_SYMBOLS && j < l.count; ++j) c.symbols[j] = l.runes[j];
    }
    // With no previous caster a plan either redraws all three lines or
    // shows nothing of this caster (a dead one keeps the area as it was).
    if (!tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&input, &plan->source) || !plan->source.ok ||
        !plan->source.redraw_line1 || !plan->source.redraw_line2 || !plan->source.redraw_line3) {
        // plan->source may hold a partial result by now, so the plan is wiped again before the
        // refusal.
        std::memset(plan, 0, sizeof *plan);
        return 0;
    }
    const Tk1V1SpellAreaOverlayPlan &src = plan->source;
    plan->caster = caster;
    plan->tab_count = TK1_SPELL_AREA_CHAMPIONS;
    for (int32_t k = 0; k < TK1_SPELL_AREA_CHAMPIONS; ++k) {
        const Tk1V1SpellAreaTab &t = src.tabs[k];
        // The tab's kind is its bottom row: the caster's reaches row 49.
        plan->tabs[k] = {t.left_x, t.right_x, t.y, t.kind, t.visible};
    }
    plan->symbol_count = src.rune_count;
    for (int32_t j = 0; j < src.rune_count && j < TK1_SPELL_AREA_RUNES; ++j)
        plan->symbols[j] = {src.runes[j].x, src.runes[j].y, (uint8_t)src.runes[j].glyph, 4, 0, 0};
    plan->entered_count = src.entered_count;
    for (int32_t j = 0; j < TK1_SPELL_AREA_SYMBOLS; ++j) {
        const Tk1V1SpellAreaSymbolCell &c = src.cells[j];
        // A cell that is not shown becomes a space and carries its shown flag in entered, which is
        // where draw_cells stops on the legacy route.
        plan->entered[j] = {c.x, c.y, c.shown ? c.text[0] : (uint8_t)' ', 4, 0, c.shown};
    }
    return 1;
}

// Returns 1 when the area is up to date, which includes the blank box of a closed panel. It
// returns 0 when the area is switched off or its background could not be drawn.
int m11_draw_v1_spell_area_overlay(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height) || hud_area_off(view)) return 0;
    const SpellRoute route = spell_route(view);
    // With the Japanese program the area sits 8 rows lower.
    const int32_t f = fmtowns_japanese(view) ? 8 : 0;

    // A closed panel needs neither plan nor pictures, so it is blanked before either is looked
    // for.
    if (!view->spell_panel_open) {
        m11_fill_rect(framebuffer, width, height, M11_SPELL_AREA_X, M11_SPELL_AREA_Y + f, M11_SPELL_AREA_WIDTH,
                      M11_SPELL_AREA_HEIGHT, 0);
        return 1;
    }
    M11SpellAreaPlan plan{};
    // A failed plan does not end the call yet: each route refuses it in its own way, after
    // blanking the area it is responsible for.
    const bool have_plan = m11_build_tk1_spell_area_overlay_plan(view, &plan) != 0;

    switch (route) {
    case SpellRoute::Legacy:
        if (!legacy_background(view, framebuffer, width, height, have_plan)) {
            clear_spell_box(framebuffer, width, height);
            return 0;
        }
        break;
    case SpellRoute::Fmtowns: {
        const M11Picture *back = picture(view, kSpellBackground, 96, 25);
        if (!have_plan || !back) {
            m11_fill_rect(framebuffer, width, height, kCellsX, M11_SPELL_AREA_Y + f, kCellsWidth, M11_SPELL_AREA_HEIGHT,
                          0);
            return 0;
        }
        // The picture is 96 wide and the area 87, so its first 9 columns are left out: 96 - 9 =
        // 87.
        copy(back, 9, 0, 87, 25, framebuffer, width, height, kCellsX, 50 + f);
        break;
    }
    case SpellRoute::Pc:
        if (!pc_background(view, have_plan ? &plan : nullptr, framebuffer, width, height)) return 0;
        break;
    }

    // The plan is known to be good here, since all three routes return early without one.
    draw_cells(view, plan, f, route == SpellRoute::Legacy, framebuffer, width, height);
    return 1;
}

// Draws the cells alone, for a caller that has laid its own background. The switches that hide the
// area are not consulted, and offset moves everything down by that many rows.
int m11_draw_v1_spell_area_cells(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                                 int32_t offset, int32_t entered_only) {
    if (!view || !fb_ok(framebuffer, width, height)) return 0;
    M11SpellAreaPlan plan{};
    if (!m11_build_tk1_spell_area_overlay_plan(view, &plan)) return 0;
    draw_cells(view, plan, offset, entered_only != 0, framebuffer, width, height);
    return 1;
}

int m11_blit_spell_label_cell(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height, int32_t x,
                              int32_t y, int32_t second) {
    if (!view || !assets_ready(view)) return 0;
    // Cuts a 14 by 12 cell out of graphic 11, from row 26 for the second label and from row 13 for
    // the first.
    return m11_blit_panel_asset_region_native(view, framebuffer, width, height, kSpellLabels, 14, 39, 0,
                                              second ? 26 : 13, 14, 12, x, y);
}

void m11_draw_v1_action_area_overlay(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height) || hud_area_off(view)) return;
    // With nobody acting the menu is not tried. A menu that returns 0 falls through to the icons,
    // and the fill below removes anything it had already drawn.
    if (acting_ordinal(view) != 0 && m11_draw_tk_action_menu(view, framebuffer, width, height)) return;
    // The Japanese layout clears rows 85-156, the same rows its menu uses.
    if (fmtowns_japanese(view)) m11_fill_rect(framebuffer, width, height, kCellsX, 85, kCellsWidth, 72, 0);
    else m11_fill_rect(framebuffer, width, height, kCellsX, M11_ACTION_AREA_Y, kCellsWidth, M11_ACTION_AREA_HEIGHT, 0);
    m11_draw_tk_action_icon_cells(view, framebuffer, width, height);
}

int m11_draw_tk_action_menu(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view) return 0;
    uint8_t indices[3] = {M11_ACTION_NO_ACTION, M11_ACTION_NO_ACTION, M11_ACTION_NO_ACTION};
    const bool given = M11_GameView_GetActingActionIndices(view, indices) != 0;
    // Null and a list that starts with no action differ: null draws the menu with empty rows,
    // while the list makes the call below refuse, so the icons appear instead.
    return m11_draw_tk_action_menu_for(view, given ? indices : nullptr, framebuffer, width, height);
}

int m11_draw_tk_action_menu_for(M11GameView *view, const uint8_t *indices, uint8_t *framebuffer, int32_t width,
                                int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return 0;
    if (indices && indices[0] == M11_ACTION_NO_ACTION) return 0;
    const int32_t rows = menu_rows(indices);
    const Tk1Champion *champion = acting_champion(view);
    if (!champion) return 0;

    Tk1V1ActionSpellBlitPlan plan{};
    // The plan must agree with the title's own action box, because the text positions further down
    // are fixed numbers that fit no other place. Nothing has been painted at this point.
    if (!tk1_v1_action_spell_m11_blit_plan_build_pc34(4, rows, &plan) || !plan.ok || plan.blit_count != 1 ||
        plan.area_x != tk1_v1_box_action_area_x_pc34() || plan.area_y != tk1_v1_box_action_area_y_pc34() ||
        plan.area_width != tk1_v1_box_action_area_w_pc34() || plan.area_height != tk1_v1_box_action_area_h_pc34())
        return 0;

    const uint32_t program = fmtowns_program(view);
    // These programs are finished entirely by the backdrop function. It refuses null indices, so
    // without a list the result here is 0.
    if (program == 1 || program == 2)
        return m11_draw_tk1_fmtowns_dmenu_backdrop(view, indices, framebuffer, width, height) ? 1 : 0;

    m11_fill_rect(framebuffer, width, height, plan.area_x, plan.area_y, plan.area_width, plan.area_height, 0);
    // From here on a missing picture still returns 1: the cleared area counts as drawn, and the
    // caller does not put icons over it.
    if (!assets_ready(view)) return 1;
    const M11Picture *menu = picture(view, kActionMenu, 87, 45);
    if (!menu) return 1;
    copy(menu, plan.source_x, plan.source_y, plan.width, plan.height, framebuffer, width, height, plan.dest_x,
         plan.dest_y);

    char name[16];
    m11_format_champion_name(champion->name, name, sizeof name);
    const M11ClipRect name_clip{233, 77, 87, 9};
    m11_draw_tk1_ui_text_trailing_spaces(view, framebuffer, width, height, 235, 83, name, 7, {0, 4}, &name_clip);
    // All three rows are written, with empty text for those not in use. The baselines are 93, 105
    // and 117, and each row has an 11-row clip of its own: 86-96, 98-108 and 110-120.
    for (int32_t row = 0; row < 3; ++row) {
        const char *text = indices && row < rows ? m11_action_name_for_state(view, indices[row]) : "";
        const M11ClipRect clip{234, 86 + 12 * row, 85, 11};
        m11_draw_tk1_ui_text_trailing_spaces(view, framebuffer, width, height, 241, 93 + 12 * row, text, 12, {4, 0},
                                             &clip);
    }
    return 1;
}

// Draws the FM Towns action menu over the full height of its area. The Japanese program is done
// once the picture is copied; the other one also gets the champion's name and the action names
// from the receipt.
int m11_draw_tk1_fmtowns_dmenu_backdrop(M11GameView *view, const uint8_t *indices, uint8_t *framebuffer,
                                        int32_t width, int32_t height) {
    if (!view || !indices || !fmtowns_found(view) || !fb_ok(framebuffer, width, height)) return 0;
    const Tk1FmtownsStartupReceipt &receipt = view->fmtowns_receipt;
    const bool japanese = receipt.native_kind == 2;
    if (japanese) {
        // The picture carries the labels only in the program whose menu
        // routine and menu table stand where this layout expects them.
        if (receipt.symbol_values[TK1_FMTOWNS_SYM_DRAW_DMENU] !=
                tk1_v1_fmtowns_jtk_symbol_vaddr_pc34("DRAW_DMENU") ||
            receipt.symbol_values[TK1_FMTOWNS_SYM_DYNAMENU] !=
                tk1_v1_fmtowns_jtk_bss_vaddr_pc34("DYNAMENU"))
            return 0;
    } else if (receipt.native_kind == 1) {
        if (receipt.action_name_count == 0) return 0;
    } else {
        return 0;
    }
    // Each action must have a label before the first pixel is touched, so an unknown action
    // refuses the menu with the area intact. The text loop further down relies on these range
    // checks when it indexes action_names.
    for (int32_t i = 0; i < 3; ++i) {
        const uint8_t a = indices[i];
        if (a == M11_ACTION_NO_ACTION) continue;
        if (japanese) {
            const char *label = a <= kFmtownsLastAction ? tk1_v1_fmtowns_dyna_button_label_ja_pc34(a) : nullptr;
            if (!label || !label[0]) return 0;
        } else if (a >= receipt.action_name_count || a >= TK1_FMTOWNS_ACTION_NAMES || !receipt.action_names[a][0]) {
            return 0;
        }
    }
    const int32_t top = japanese ? 85 : 77;
    const int32_t rows_high = japanese ? 72 : 45;
    m11_fill_rect(framebuffer, width, height, kCellsX, top, kCellsWidth, rows_high, 0);
    if (!assets_ready(view)) return 0;
    // The height copied follows the number of actions. One, two or three give 21, 33 or 45 rows,
    // 12 more for each; the Japanese picture has 30, 51 or 72, which is 21 more for each.
    int32_t t = indices[1] == M11_ACTION_NO_ACTION ? 21 : indices[2] != M11_ACTION_NO_ACTION ? 45 : 33;
    if (japanese) t = t == 21 ? 30 : t == 45 ? 72 : 51;
    // Title B's own graphic has to be installed before picture() looks for it.
    if (view->kind == M11_GAME_KIND_RQZ && !m11_rqz_install_runtime_source_graphic(view, kActionMenu)) return 0;
    const M11Picture *menu = picture(view, kActionMenu, japanese ? 96 : 87, rows_high);
    if (!menu) return 0;
    // Columns 9-95 of the wide Japanese picture are used, as with the spell background; the other
    // picture is 87 wide and is taken from column 0.
    copy(menu, japanese ? 9 : 0, 0, 87, t, framebuffer, width, height, kCellsX, top);
    if (japanese) return 1;

    const Tk1Champion *champion = nullptr;
    const int32_t ordinal = acting_ordinal(view);
    if (ordinal >= 1 && ordinal <= 4) champion = &view->world.party.champions[ordinal - 1];
    // Nobody acting is not a failure: the backdrop alone counts as drawn.
    if (!champion) return 1;
    const M11ClipRect clip{233, 77, 87, 45};
    char name[9];
    // The name may fill all 8 bytes without a terminator, so the ninth byte supplies one.
    std::memcpy(name, champion->name, 8);
    name[8] = '\0';
    m11_draw_tk1_ui_text_trailing_spaces(view, framebuffer, width, height, 235, 83, name, 7, {0, 4}, &clip);
    for (int32_t row = 0; row < 3; ++row) {
        const uint8_t a = indices[row];
        // One byte longer than a stored name and zeroed, so a name of full length still ends. A
        // slot without an action stays an empty string, and its row is still written.
        char text[TK1_FMTOWNS_ACTION_NAME_SIZE + 1] = {};
        if (a != M11_ACTION_NO_ACTION) std::memcpy(text, receipt.action_names[a], TK1_FMTOWNS_ACTION_NAME_SIZE);
        m11_draw_tk1_ui_text_trailing_spaces(view, framebuffer, width, height, 241, 93 + 12 * row, text, 12, {4, 0},
                                             &clip);
    }
    return 1;
}
