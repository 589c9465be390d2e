#include "panel_pointer_m11.h"

#include <cstring>

#include "action_spell_areas_m11.h"
#include "frame_compositor_m11.h"
#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "spell_panel_m11.h"
#include "tk1_touch_click.h"

namespace {

enum : int32_t {
    kSpellAreaX0 = 233,
    kSpellAreaX1 = 319,
    kSpellAreaY0 = 42,
    kSpellAreaY1 = 74,
    kRuneCommandFirst = 101,
    kRuneCommandLast = 106,
    kRecantCommand = 107,
    kCastCommand = 108,
    kCasterTabsCommand = 109,
};

bool is_rqz(const M11GameView *view) {
    return view->kind == M11_GAME_KIND_RQZ || std::strcmp(view->game_id, "rqz") == 0;
}

// Title A's Japanese FM Towns program and title B's Japanese FM Towns
// edition draw the right-hand column 8 rows lower than the other editions.
bool japanese_fmtowns_layout(const M11GameView *view) {
    if (view->fmtowns_edition && view->fmtowns_receipt.valid && view->fmtowns_receipt.native_kind == 2)
        return true;
    if (!is_rqz(view)) return false;
    const M11FrameServices *services = m11_frame_services();
    return services && services->rqz_edition_variant && services->rqz_edition_variant(view) == 10;
}

int select_caster_tab(M11GameView *view, int32_t x, int32_t y) {
    M11SpellAreaPlan plan{};
    if (!m11_build_tk1_spell_area_overlay_plan(view, &plan)) return 0;
    for (int32_t k = 0; k < plan.tab_count && k < TK1_SPELL_AREA_CHAMPIONS; ++k) {
        const M11SpellAreaTab &t = plan.tabs[k];
        if (!t.shown || x < t.x0 || x > t.x1 || y < t.y0 || y > t.y1) continue;
        // The plan lists the tabs in party order.
        return m11_tk1_spell_select_caster(view, k);
    }
    return 0;
}

}  // namespace

int m11_tk1_spell_panel_recant_last_rune(M11GameView *view) {
    if (!view || !view->started || view->party_wiped || view->mirror_candidate_pending) return 0;
    if (!view->spell_panel_open || view->spell_rune_count < 1) return 0;
    // Title C keeps its runes in its own runtime, which the view does not
    // hold: nothing can be taken back there.
    if (view->kind == M11_GAME_KIND_TK2) return 0;
    const int32_t last = view->spell_rune_count - 1;
    if (last < 4) view->spell_runes[last] = 0;
    view->spell_next_row = (view->spell_next_row + 3) & 3;
    view->spell_rune_count = last;
    m11_tk1_spell_sync_legacy_to_caster(view);
    m11_log_event(view, 11, "T%u: SPELL RUNE RECANTED", view->world.tick);
    return 1;
}

int m11_handle_tk1_spell_area_pointer(M11GameView *view, int32_t x, int32_t y) {
    if (!view || view->debug_hud) return 0;
    const bool title_a = view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
    if (!title_a && !is_rqz(view)) return 0;
    if (view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE && view->inventory_open) return 0;
    if (japanese_fmtowns_layout(view)) y -= 8;
    if (x < kSpellAreaX0 || x > kSpellAreaX1 || y < kSpellAreaY0 || y > kSpellAreaY1) return 0;
    if (!view->spell_panel_open) return M11_GameView_OpenSpellPanel(view);

    TouchClickZone zone{};
    if (!TOUCHCLICK_Compat_HitTestWithButton(x, y, 2, &zone)) return 0;
    if (zone.command >= kRuneCommandFirst && zone.command <= kRuneCommandLast)
        return M11_GameView_EnterRune(view, zone.command - kRuneCommandFirst);
    switch (zone.command) {
    case kRecantCommand:
        return m11_tk1_spell_panel_recant_last_rune(view);
    case kCastCommand: {
        const int32_t needed = view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE ? 1 : 2;
        if (view->kind != M11_GAME_KIND_TK2 && view->spell_rune_count < needed) return 0;
        // Whatever the cast did (a spell, a fizzle, a refusal with its
        // message), the press was taken and the area redraws.
        M11_GameView_CastSpell(view);
        return 1;
    }
    case kCasterTabsCommand:
        return select_caster_tab(view, x, y);
    default:
        return 0;
    }
}

int m11_resolve_action_icon_pointer(const M11GameView *view, int32_t x, int32_t y, ActionAreaRoute *route) {
    if (!route) return 0;
    *route = ActionAreaRoute{};
    if (!view) return 0;
    const int32_t count = view->world.party.champion_count;
    if (!japanese_fmtowns_layout(view)) return action_area_routes_ResolveIconClick(x, y, count, route);
    // The Japanese layouts draw each champion's icon column from row 94 to
    // row 155, below their longer action menu.
    for (int32_t champion = 0; champion < 4 && champion < count; ++champion) {
        ActionAreaRoute r{};
        if (!action_area_routes_GetRoute(4 + champion, &r)) continue;
        r.y = 94;
        r.height = 62;
        if (x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height) continue;
        *route = r;
        return 1;
    }
    return 0;
}

int m11_graphics_popup_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}

int m11_dialog_overlay_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}
