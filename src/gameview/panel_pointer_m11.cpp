/*
 * Turns pointer presses into actions on the spell area, the action icons, the graphics popup and
 * the dialogs, and carries out the settings changes made in the popup. The popup keeps its tab and
 * row in the view; an adjustment loads the config, lets the helper for that tab alter it, passes
 * it to the title's presentation and saves it. A dialog press is first resolved to a choice number
 * counted from 1, with 0 for none, and then routed by the kind of dialog that is open. The
 * handlers return 1 for a press they have taken, which also covers presses that change nothing.
 */
#include "gameview/panel_pointer_m11.h"

#include <cstring>

#include "gameview/compositor/action_spell_areas_m11.h"
#include "shared/video/color_presets_m11.h"
#include "shared/settings/config_m12.h"
#include "gameview/dialog_layouts_m11.h"
#include "gameview/dialog_overlays_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "shared/video/post_filters_m11.h"
#include "shared/video/present_geometry_m11.h"
#include "shared/video/presentation_modes_m11.h"
#include "gameview/qol_runtime_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "tk1/view/tk1_dialog_layout.h"
#include "tk1/view/tk1_touch_click.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/tk2/tk2_mac_open_game_m11.h"
#include "gameview/tk2/tk2_start_menu_m11.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "veskar/view/veskar_v2_presentation.h"

namespace {

// The area's bounds are inclusive screen pixels, 87 wide and 33 high, in the layout that is not
// shifted down. The commands are those the touch click table reports; the six rune commands must
// stay consecutive, because a rune's index is its command less the first one.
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

// Either mark is enough: the kind, or the game id for a view whose kind says something else.
bool is_rqz(const M11GameView *view) {
    return view->kind == M11_GAME_KIND_RQZ || std::strcmp(view->game_id, "rqz") == 0;
}

// Title A's Japanese FM Towns program and title B's Japanese FM Towns
// edition draw the right-hand column 8 rows lower than the other editions.
bool japanese_fmtowns_layout(const M11GameView *view) {
    if (view->fmtowns_edition && view->fmtowns_receipt.valid && view->fmtowns_receipt.native_kind == 2)
        return true;
    if (!is_rqz(view)) return false;
    // The edition comes through a service table that may be absent or lack this entry. The layout
    // then counts as the ordinary one.
    const M11FrameServices *services = m11_frame_services();
    return services && services->rqz_edition_variant && services->rqz_edition_variant(view) == 10;
}

// Rebuilds the same plan the overlay uses and looks for the shown tab under the point, edges
// included. Hidden tabs are skipped but keep their index, so k still names the right champion.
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

// Takes back the last rune entered and returns 1 only if one was removed. A dead party, a pending
// mirror candidate, a closed panel or an empty spell leaves everything as it was.
int m11_tk1_spell_panel_recant_last_rune(M11GameView *view) {
    if (!view || !view->started || m11_party_is_dead(view) || view->mirror_candidate_pending) return 0;
    if (!view->spell_panel_open || view->spell_rune_count < 1) return 0;
    // Title C keeps its runes in its own runtime, which the view does not
    // hold: nothing can be taken back there.
    if (view->kind == M11_GAME_KIND_TK2) return 0;
    const int32_t last = view->spell_rune_count - 1;
    // The count is not trusted as an index: only the first four slots are written.
    if (last < 4) view->spell_runes[last] = 0;
    // Adding 3 and keeping two bits steps back one row in a ring of four, so row 2 becomes 1 and
    // row 0 becomes 3, with no negative value in between.
    view->spell_next_row = (view->spell_next_row + 3) & 3;
    view->spell_rune_count = last;
    // This call comes after the rune, the row and the count have all changed, so that it works on
    // the shortened spell.
    m11_tk1_spell_sync_legacy_to_caster(view);
    m11_log_event(view, 11, "T%u: SPELL RUNE RECANTED", view->world.tick);
    return 1;
}

// Handles a press on the spell area for titles A and B, and returns 0 when the press is not its
// own. The first press on a closed panel only opens it; runes, recant, cast and caster tabs answer
// from the next press on.
int m11_handle_tk1_spell_area_pointer(M11GameView *view, int32_t x, int32_t y) {
    if (!view || view->debug_hud) return 0;
    const bool title_a = view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
    if (!title_a && !is_rqz(view)) return 0;
    // An open inventory blocks the spell area for kinds beyond title A's range only.
    if (view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE && view->inventory_open) return 0;
    // The press is moved up rather than the zones down, so the bounds above and the click table
    // serve both layouts. A press at row 50 is tested as row 42, the first row of the area.
    if (japanese_fmtowns_layout(view)) y -= 8;
    if (x < kSpellAreaX0 || x > kSpellAreaX1 || y < kSpellAreaY0 || y > kSpellAreaY1) return 0;
    if (!view->spell_panel_open) return M11_GameView_OpenSpellPanel(view);

    TouchClickZone zone{};
    if (!TOUCHCLICK_Compat_HitTestWithButton(x, y, 2, &zone)) return 0;
    // Command 103, for example, enters rune 2.
    if (zone.command >= kRuneCommandFirst && zone.command <= kRuneCommandLast)
        return M11_GameView_EnterRune(view, zone.command - kRuneCommandFirst);
    switch (zone.command) {
    case kRecantCommand:
        return m11_tk1_spell_panel_recant_last_rune(view);
    case kCastCommand: {
        // Title A lets a single rune go to the cast, the others need two. With fewer the press is
        // not taken, and no cast is tried.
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

// Finds the champion icon under the point and describes it in route. The route is cleared before
// the view is checked, so a caller that ignores a result of 0 still finds no stale values in it.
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
        // Routes 4 to 7 belong to champions 0 to 3. Their left edge and width are kept and only
        // the rows are replaced; 94 plus 62 makes 156 the first row outside.
        if (!action_area_routes_GetRoute(4 + champion, &r)) continue;
        r.y = 94;
        r.height = 62;
        if (x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height) continue;
        *route = r;
        return 1;
    }
    return 0;
}

namespace {

bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t settings_index(int32_t kind) { return m11_graphics_popup_title_slot(kind); }

// Steps value by d within 0 to n - 1. C++ gives a remainder the sign of the dividend, so a step
// down from 0 with n = 6 yields -1, which the second line turns into 5. A stored value outside the
// range is also brought back into it.
int32_t wrap(int32_t value, int32_t d, int32_t n) {
    const int32_t v = (value + d) % n;
    return v < 0 ? v + n : v;
}

int32_t toggle(int32_t value) { return value ? 0 : 1; }

// The highest presentation mode a title accepts; m11_graphics_popup_apply_mode refuses anything
// above it. For titles A and D it depends on the current state, so it is asked anew on each
// change.
int32_t highest_mode(int32_t kind) {
    switch (kind) {
    case M11_GAME_KIND_TK1: {
        const Tk1V2PresentationModeState *state = tk1_v2_presentation_mode_state();
        return state && state->v22 ? 3 : 2;
    }
    case M11_GAME_KIND_ZORVA:
    case M11_GAME_KIND_RQZ:
    case M11_GAME_KIND_TK2: return 2;
    // Title D offers its modern mode only while its art pack is there.
    case M11_GAME_KIND_VESKAR: {
        const VeskarV2PresentationModeState *state = veskar_v2_presentation_mode_state();
        return state && state->modern_pack_available ? 3 : 2;
    }
    default: return 3;
    }
}

const char *mode_name(int32_t mode) { return m11_graphics_popup_mode_name(mode); }

// The aspect setting 0-4 as the presentation's display modes.
constexpr int32_t kDisplayAspectModes[5] = {2, 0, 1, 3, 4};
// Percentages indexed by the game_speed setting. Index 1, normal speed, is what adjust_cheats
// falls back to.
constexpr int32_t kSpeedMultipliers[3] = {50, 100, 150};

// 0 for a refused mode change (nothing to save), else 1.
int adjust_display(M11GameView *view, M12Config &cfg, int32_t row, int32_t d, int32_t n) {
    switch (row) {
    case 0:
        // The mode moves on by one whichever way the row is adjusted.
        if (!m11_graphics_popup_apply_mode(view, (view->presentation_mode + 1) % 4)) return 0;
        // The saved mode is read back from the view, because applying a mode may settle on another
        // one than was asked for.
        cfg.presentation_mode_index = view->presentation_mode;
        break;
    case 1:
        cfg.scale_mode_index = wrap(cfg.scale_mode_index, d, 6);
        M11_Render_SetScaleMode(cfg.scale_mode_index);
        break;
    case 2:
        cfg.scaling_filter_index = toggle(cfg.scaling_filter_index);
        M11_Render_SetScaleFilter(cfg.scaling_filter_index);
        break;
    case 3:
        // Wrapping comes first, so the index into the table below is within 0 to 4 whatever the
        // config held. Setting 0 then selects display mode 2, and setting 1 selects mode 0.
        cfg.game_aspect_ratio[n] = wrap(cfg.game_aspect_ratio[n], d, 5);
        M11_Render_SetDisplayAspectMode(kDisplayAspectModes[cfg.game_aspect_ratio[n]]);
        break;
    case 4:
        cfg.integer_scaling = toggle(cfg.integer_scaling);
        M11_Render_SetIntegerScaling(cfg.integer_scaling);
        break;
    case 5:
        cfg.vsync_index = toggle(cfg.vsync_index);
        M11_Render_SetVSync(cfg.vsync_index);
        break;
    case 6:
        // The row turns the box the player sees off or on (one that --fps
        // shows goes off), and the setting with it.
        cfg.show_fps_overlay = view->show_fps ? 0 : 1;
        view->show_fps = cfg.show_fps_overlay;
        break;
    // The resolution is only stored in the config; no renderer call goes with it here.
    case 7: cfg.game_resolution[n] = wrap(cfg.game_resolution[n], d, 10); break;
    case 8:
        cfg.window_mode_index = wrap(cfg.window_mode_index, d, 3);
        M11_Render_SetWindowMode(cfg.window_mode_index);
        break;
    default: break;
    }
    return 1;
}

// Gamma runs 80-260 in steps of 5 and wraps round at either end.
int32_t step_gamma(int32_t value, int32_t d) {
    const int32_t v = value + 5 * d;
    return v < 80 ? 260 : v > 260 ? 80 : v;
}

// Brightness and contrast run -50..50 in steps of 5, wrapping as one
// circle of 101 values.
int32_t step_signed_percent(int32_t value, int32_t d) { return wrap(value + 50, 5 * d, 101) - 50; }

// Changes the config only; apply_presentation hands the result to the renderer afterwards.
// Switches flip whichever way the row is adjusted, while strengths run 0 to 100 and wrap round.
// The row numbers must agree with the row count that m11_graphics_popup_row_count gives for this
// tab.
void adjust_tk1_filters(M12Config &cfg, int32_t row, int32_t d) {
    switch (row) {
    case 0: cfg.tk1_v2_crt_scanlines_enabled = toggle(cfg.tk1_v2_crt_scanlines_enabled); break;
    case 1: cfg.tk1_v2_crt_scanline_strength = wrap(cfg.tk1_v2_crt_scanline_strength, d, 101); break;
    case 2: cfg.tk1_v2_palette_correction_enabled = toggle(cfg.tk1_v2_palette_correction_enabled); break;
    case 3: cfg.tk1_v2_palette_gamma = step_gamma(cfg.tk1_v2_palette_gamma, d); break;
    case 4: cfg.tk1_v2_palette_brightness = step_signed_percent(cfg.tk1_v2_palette_brightness, d); break;
    case 5: cfg.tk1_v2_palette_contrast = step_signed_percent(cfg.tk1_v2_palette_contrast, d); break;
    case 6: cfg.tk1_v2_dither_cleanup_enabled = toggle(cfg.tk1_v2_dither_cleanup_enabled); break;
    case 7: cfg.tk1_v2_sharpening_enabled = toggle(cfg.tk1_v2_sharpening_enabled); break;
    case 8: cfg.tk1_v2_sharpening_strength = wrap(cfg.tk1_v2_sharpening_strength, d, 101); break;
    case 9: cfg.tk1_v2_color_preset = wrap(cfg.tk1_v2_color_preset, d, 7); break;
    case 10: cfg.tk1_v2_smoothing_enabled = toggle(cfg.tk1_v2_smoothing_enabled); break;
    default: break;
    }
}

void adjust_veskar_filters(M12Config &cfg, int32_t row, int32_t d) {
    switch (row) {
    case 0: cfg.veskar_v2_crt_scanlines_enabled = toggle(cfg.veskar_v2_crt_scanlines_enabled); break;
    case 1: cfg.veskar_v2_crt_scanline_strength = wrap(cfg.veskar_v2_crt_scanline_strength, d, 101); break;
    case 2:
        cfg.veskar_v2_palette_correction_enabled = toggle(cfg.veskar_v2_palette_correction_enabled);
        break;
    case 3: cfg.veskar_v2_dither_cleanup_enabled = toggle(cfg.veskar_v2_dither_cleanup_enabled); break;
    case 4: {
        // Title D's factor cycles upwards whichever way it is adjusted.
        const int32_t v = cfg.veskar_v2_scale_percent;
        // A factor that is none of the three goes to 400, and the next step then leads to 100.
        cfg.veskar_v2_scale_percent = v == 100 ? 200 : v == 200 ? 400 : v == 400 ? 100 : 400;
        break;
    }
    case 5: cfg.veskar_v2_bilinear_enabled = toggle(cfg.veskar_v2_bilinear_enabled); break;
    default: break;
    }
}

void adjust_rqz_filters(M12Config &cfg, int32_t row, int32_t d) {
    switch (row) {
    case 0: cfg.rqz_v2_crt_scanlines_enabled = toggle(cfg.rqz_v2_crt_scanlines_enabled); break;
    case 1: cfg.rqz_v2_crt_scanline_strength = wrap(cfg.rqz_v2_crt_scanline_strength, d, 101); break;
    case 2: cfg.rqz_v2_palette_correction_enabled = toggle(cfg.rqz_v2_palette_correction_enabled); break;
    case 3: cfg.rqz_v2_dither_cleanup_enabled = toggle(cfg.rqz_v2_dither_cleanup_enabled); break;
    case 4: {
        constexpr int32_t kFactors[3] = {100, 200, 400};
        const int32_t v = cfg.rqz_v2_scale_percent;
        // An unknown factor is treated as 200. From 300, a step up therefore gives 400 and a step
        // down gives 100. Unlike title D, this row follows the direction: 100 stepped down wraps
        // to 400.
        const int32_t at = v == 100 ? 0 : v == 400 ? 2 : 1;
        cfg.rqz_v2_scale_percent = kFactors[wrap(at, d, 3)];
        break;
    }
    case 5: cfg.rqz_v2_bilinear_enabled = toggle(cfg.rqz_v2_bilinear_enabled); break;
    default: break;
    }
}

// The phosphor, pixel grid and motion blur rows reach the renderer through apply_presentation. The
// lighting and turn-pan switches are only stored in the config.
void adjust_effects(M12Config &cfg, int32_t row, int32_t d) {
    switch (row) {
    case 0:
        cfg.tk1_v2_phosphor_persistence_enabled = toggle(cfg.tk1_v2_phosphor_persistence_enabled);
        break;
    case 1: cfg.tk1_v2_phosphor_decay = wrap(cfg.tk1_v2_phosphor_decay, d, 101); break;
    case 2: cfg.tk1_v2_pixel_grid_enabled = toggle(cfg.tk1_v2_pixel_grid_enabled); break;
    case 3: cfg.tk1_v2_pixel_grid_intensity = wrap(cfg.tk1_v2_pixel_grid_intensity, d, 101); break;
    case 4: cfg.tk1_v2_motion_blur_enabled = toggle(cfg.tk1_v2_motion_blur_enabled); break;
    case 5: cfg.tk1_v2_motion_blur_strength = wrap(cfg.tk1_v2_motion_blur_strength, d, 101); break;
    case 6: cfg.tk1_v2_dynamic_lighting_enabled = toggle(cfg.tk1_v2_dynamic_lighting_enabled); break;
    case 7: cfg.tk1_v2_smooth_turn_pan_enabled = toggle(cfg.tk1_v2_smooth_turn_pan_enabled); break;
    default: break;
    }
}

void adjust_cheats(M12Config &cfg, int32_t row, int32_t d, int32_t n) {
    const bool on = cfg.game_cheats_enabled[n] != 0;
    switch (row) {
    case 0:
        cfg.game_cheats_enabled[n] = on ? 0 : 1;
        // Without cheats the game runs at its own speed.
        if (on) cfg.game_speed[n] = 1;
        else if (cfg.game_speed[n] < 0 || cfg.game_speed[n] > 2) cfg.game_speed[n] = 1;
        cfg.game_speed_multiplier = kSpeedMultipliers[cfg.game_speed[n]];
        M11_QolRuntime_SetSpeedMultiplier(cfg.game_speed_multiplier);
        break;
    case 1:
        // The rows below the master switch do nothing while cheats are off, so the stored choices
        // are still there when it comes on again.
        if (on) cfg.game_god_mode[n] = toggle(cfg.game_god_mode[n]);
        break;
    case 2:
        if (on) cfg.game_infinite_mana[n] = toggle(cfg.game_infinite_mana[n]);
        break;
    case 3:
        if (on) cfg.game_infinite_stamina[n] = toggle(cfg.game_infinite_stamina[n]);
        break;
    case 4:
        if (!on) break;
        cfg.game_speed[n] = wrap(cfg.game_speed[n], d, 3);
        cfg.game_speed_multiplier = kSpeedMultipliers[cfg.game_speed[n]];
        M11_QolRuntime_SetSpeedMultiplier(cfg.game_speed_multiplier);
        break;
    default: break;
    }
}

// Pushes the whole set of presentation settings of the current title, not just the one that
// changed, so it can follow any row. Titles without a branch here get nothing.
void apply_presentation(const M11GameView *view, const M12Config &cfg) {
    if (view->kind == M11_GAME_KIND_VESKAR) {
        m11_veskar_apply_v2_settings(&cfg);
    } else if (view->kind == M11_GAME_KIND_RQZ) {
        RQZ_V2_Settings settings{};
        rqz_v2_settings_from_m12_config(&settings, &cfg);
        rqz_v2_settings_apply_to_runtime(&settings);
        // The fixed 100, 0 and 0 stand where title A's call passes gamma, brightness and contrast,
        // and the last two zeros where it passes sharpening. Title B has no settings for these.
        M11_Render_SetV2Filters(cfg.rqz_v2_crt_scanlines_enabled, cfg.rqz_v2_crt_scanline_strength,
                                cfg.rqz_v2_palette_correction_enabled, 100, 0, 0,
                                cfg.rqz_v2_palette_correction_enabled, 100, cfg.rqz_v2_dither_cleanup_enabled, 0,
                                0);
    } else if (view->kind == M11_GAME_KIND_TK1) {
        M11_Render_SetV2Filters(cfg.tk1_v2_crt_scanlines_enabled, cfg.tk1_v2_crt_scanline_strength,
                                cfg.tk1_v2_palette_correction_enabled, cfg.tk1_v2_palette_gamma,
                                cfg.tk1_v2_palette_brightness, cfg.tk1_v2_palette_contrast,
                                cfg.tk1_v2_palette_correction_enabled, 100, cfg.tk1_v2_dither_cleanup_enabled,
                                cfg.tk1_v2_sharpening_enabled, cfg.tk1_v2_sharpening_strength);
        M11_Render_SetPhosphor(cfg.tk1_v2_phosphor_persistence_enabled, cfg.tk1_v2_phosphor_decay);
        M11_Render_SetColorPreset(cfg.tk1_v2_color_preset);
        M11_Render_SetPixelGrid(cfg.tk1_v2_pixel_grid_enabled, cfg.tk1_v2_pixel_grid_intensity);
        M11_Render_SetMotionBlur(cfg.tk1_v2_motion_blur_enabled, cfg.tk1_v2_motion_blur_strength);
    }
    // Title D's modern settings have no runtime in the program yet; the
    // other titles have no such settings.
}

bool has_filter_pages(int32_t kind) {
    return kind == M11_GAME_KIND_TK1 || kind == M11_GAME_KIND_VESKAR || kind == M11_GAME_KIND_RQZ;
}

}  // namespace

// The index of a title in the config's per-title arrays. Saved settings rely on these numbers, and
// title A shares slot 0 with every kind not listed.
int32_t m11_graphics_popup_title_slot(int32_t kind) {
    switch (kind) {
    case M11_GAME_KIND_RQZ: return 1;
    case M11_GAME_KIND_TK2: return 2;
    case M11_GAME_KIND_ZORVA: return 3;
    case M11_GAME_KIND_VESKAR: return 4;
    default: return 0;
    }
}

const char *m11_graphics_popup_mode_name(int32_t mode) {
    switch (mode) {
    case 1: return "FILTERED (V2.0)";
    case 2: return "UPSCALED (V2.1)";
    case 3: return "MODERN ART (V2.2)";
    default: return "ORIGINAL (V1)";
    }
}

int32_t m11_graphics_popup_row_count(const M11GameView *view, int32_t tab) {
    const int32_t kind = view ? view->kind : -1;
    switch (tab) {
    case 0: return 9;
    // The counts must cover every row the adjust functions handle, since a click beyond them is
    // ignored. Titles without filter pages show a single row, which m11_graphics_popup_adjust
    // leaves unchanged.
    case 1: return kind == M11_GAME_KIND_TK1 ? 11 : kind == M11_GAME_KIND_VESKAR || kind == M11_GAME_KIND_RQZ ? 6 : 1;
    case 2: return has_filter_pages(kind) ? 8 : 1;
    case 3: return 5;
    default: return 8;
    }
}

// Sets the title's presentation mode and shows its name as a status message. Titles with a mode
// runtime of their own are asked afterwards which mode they took, and that one is kept; a reply
// outside 1 to 3 counts as the original mode 0.
int m11_graphics_popup_apply_mode(M11GameView *view, int32_t mode) {
    if (!view || mode < 0 || mode > highest_mode(view->kind)) return 0;
    int32_t got = mode;
    if (view->kind == M11_GAME_KIND_RQZ) {
        rqz_v2_presentation_mode_set_m12(mode);
        got = rqz_v2_presentation_mode_get();
    } else if (view->kind == M11_GAME_KIND_TK1) {
        tk1_v2_presentation_mode_set_m12(mode);
        got = tk1_v2_presentation_mode_get();
    } else if (view->kind == M11_GAME_KIND_VESKAR) {
        veskar_v2_presentation_mode_set_m12(mode);
        got = veskar_v2_presentation_mode_get();
    }
    view->presentation_mode = got >= 1 && got <= 3 ? got : 0;
    m11_set_status(view, "GRAPHICS", mode_name(view->presentation_mode));
    return 1;
}

int m11_graphics_popup_adjust(M11GameView *view, int32_t d) {
    if (!view || d == 0) return 0;
    const int32_t tab = view->graphics_popup_tab;
    const int32_t row = view->graphics_popup_row;
    // The filter and effect pages have nothing to adjust in the original mode or for titles
    // without them. The press still counts as taken, and the config is neither loaded nor saved.
    if ((tab == 1 || tab == 2) && (!has_filter_pages(view->kind) || view->presentation_mode == 0)) return 1;
    M12Config cfg;
    // The config is loaded afresh for each change and saved whole, so the settings of the other
    // titles go back as they were read.
    M12_Config_Load(&cfg, nullptr);
    const int32_t n = settings_index(view->kind);
    switch (tab) {
    case 0:
        if (!adjust_display(view, cfg, row, d, n)) return 0;
        break;
    case 1:
        if (view->kind == M11_GAME_KIND_TK1) adjust_tk1_filters(cfg, row, d);
        else if (view->kind == M11_GAME_KIND_VESKAR) adjust_veskar_filters(cfg, row, d);
        else adjust_rqz_filters(cfg, row, d);
        break;
    case 2: adjust_effects(cfg, row, d); break;
    case 3: adjust_cheats(cfg, row, d, n); break;
    default: break;
    }
    apply_presentation(view, cfg);
    M12_Config_Save(&cfg);
    return 1;
}

// While the popup is up it takes every press, on a control or not, so nothing reaches the game
// behind it. Bit 2 is the primary button and bit 1 the secondary; closing and changing tabs need
// the primary one.
int m11_graphics_popup_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    if (!view) return 0;
    const bool primary = (buttons & 2) != 0;
    const bool secondary = (buttons & 1) != 0;
    if (!primary && !secondary) return 1;
    if (in(x, 282, 309) && in(y, 14, 25)) {
        if (primary) view->graphics_popup_open = 0;
        return 1;
    }
    if (in(x, 134, 309) && in(y, 31, 42)) {
        if (primary) {
            // Four tabs of 44 pixels; 187 / 8192 stands for 1 / 44.
            view->graphics_popup_tab = ((x - 134) * 187) >> 13;
            view->graphics_popup_row = 0;
        }
        return 1;
    }
    if (!in(x, 134, 309) || !in(y, 48, 157)) return 1;
    // Rows are 10 pixels high from y = 48. The bounds allow rows 0 to 10, which fits the longest
    // page of 11.
    const int32_t row = (y - 48) / 10;
    if (row >= m11_graphics_popup_row_count(view, view->graphics_popup_tab)) return 1;
    // The first click on a row only selects it. A second one adjusts it, upwards with the primary
    // button and downwards with the secondary, which wins if both are down.
    if (row != view->graphics_popup_row) {
        view->graphics_popup_row = row;
        return 1;
    }
    return m11_graphics_popup_adjust(view, secondary ? -1 : 1);
}

int m11_dialog_choice_at_point(const M11GameView *view, int32_t x, int32_t y) {
    if (!view || view->dialog_choice_count < 1) return 0;
    // Titles B to E draw their dialogs as the question box (title B's disk
    // menu and return question, title C's, D's and E's questions): each
    // choice answers where its row is drawn.
    if (m11_dialog_marks_its_choice(view)) {
        M11QuestionDialogLayout layout;
        return m11_question_dialog_layout(view, 320, 200, &layout) ? m11_question_dialog_choice_at(&layout, x, y) : 0;
    }
    if (view->dialog_return_confirmation && view->dialog_choice_count == 2 && !view->dialog_unsaved) {
        M11ReturnConfirmDialogLayout layout{};
        if (!m11_return_confirm_dialog_layout_for(view, 320, 200, view->dialog_message, view->dialog_choices[0],
                                                  view->dialog_choices[1], &layout))
            return 0;
        // The buttons answer from 5 rows above the button row to 19 below it. The box is split
        // into two halves without a gap, so each x inside them belongs to exactly one choice.
        if (y < layout.button_row_y - 5 || y > layout.button_row_y + 19) return 0;
        if (x >= layout.box_x && x < layout.box_x + layout.half_width) return 1;
        if (x >= layout.box_x + layout.half_width && x < layout.box_x + 2 * layout.half_width) return 2;
        return 0;
    }
    if (!in(x, 0, 223) || !in(y, 33, 168)) return 0;
    const int32_t count = view->dialog_choice_count < 4 ? view->dialog_choice_count : 4;
    for (int32_t choice = 0; choice < count; ++choice) {
        Tk1V1Rect rect{};
        if (!tk1_v1_dialog_choice_hit_rect_pc34(view->dialog_choice_count, choice, &rect)) continue;
        // The hit rectangles count rows from the top of the game view, which begins at screen row
        // 33, hence the subtraction. The full choice count goes into the lookup, as it decides the
        // layout, while the loop stops at four.
        if (x >= rect.x && x < rect.x + rect.width && y - 33 >= rect.y && y - 33 < rect.y + rect.height)
            return choice + 1;
    }
    return 0;
}

// The order of the tests matters: the menus with handlers of their own come before the return
// question, and the plain dialog comes last. In a plain dialog a click beside the choices still
// closes it, but leaves dialog_result untouched.
int m11_dialog_overlay_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    if (!view) return 0;
    // Over the question box the second button is the way back, as it is in
    // those titles' games: it cancels the return question, never takes the
    // choice under it.
    if (view->dialog_return_confirmation && m11_dialog_marks_its_choice(view) && !(buttons & M11_POINTER_PRIMARY))
        return m11_return_confirmation_choose(view, 0);
    const int32_t c = m11_dialog_choice_at_point(view, x, y);
    if (view->tk2.open_game) return c < 1 ? 1 : m11_tk2_mac_open_game_handle_choice(view, c);
    // Title B's disk menu acts on the choice clicked as its keys do (the
    // choice stays marked); a click beside the choices leaves it waiting.
    if (view->rqz_disk_menu_open) {
        if (c < 1) return 1;
        view->dialog_selected_choice = c;
        return m11_rqz_handle_save_disk_choice(view, c);
    }
    // Title A's save disk menu acts on the choice clicked (save, save and
    // quit, cancel) as its keys do; a click beside the choices leaves it
    // waiting for one.
    if (view->dialog_tk1_save_disk) return c >= 1 ? m11_tk1_handle_save_disk_choice(view, c) : 1;
    if (view->dialog_return_confirmation) {
        // A click on a choice takes it (marked, as Enter would); one beside
        // the choices cancels.
        const int32_t answers = view->dialog_choice_count == 3 ? 3 : 2;
        if (c >= 1 && c <= answers) view->dialog_selected_choice = c;
        if (c <= answers) return m11_return_confirmation_choose(view, c);
        view->dialog_result = c;
        M11_GameView_DismissDialogOverlay(view);
        return 1;
    }
    if (c >= 1) view->dialog_result = c;
    M11_GameView_DismissDialogOverlay(view);
    return 1;
}
