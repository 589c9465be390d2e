#include "gameview/compositor/frame_compositor_m11.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "gameview/compositor/achievement_toast_m11.h"
#include "gameview/dialog_layouts_m11.h"
#include "gameview/compositor/dialog_pieces_m11.h"
#include "gameview/dungeon_light_m11.h"
#include "gameview/compositor/edition_view_helpers_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/compositor/tk1/iigs_first_world_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "shared/settings/gk_po.h"
#include "shared/video/render_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "gameview/compositor/screen_reader_m11.h"
#include "gameview/session_timer_m11.h"
#include "gameview/compositor/state_queries_m11.h"
#include "gameview/title_bridges_m11.h"
#include "gameview/compositor/tk1/tk1_frame_m11.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/tk2/tk2_runtime_frame_m11.h"
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"
#include "gameview/compositor/rqz/rqz_fmtowns_startup_m11.h"
#include "gameview/compositor/veskar/veskar_frame_m11.h"
#include "gameview/compositor/veskar/veskar_startup_screen_m11.h"
#include "shared/video/vga_palette_tk1.h"
#include "gameview/compositor/zorva/zorva_frame_m11.h"
#include "zorva/startup/zorva_title.h"
#include "gameview/compositor/tk1/view_ornaments_m11.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "gameview/compositor/rqz/rqz_view_drawers_m11.h"
#include "gameview/compositor/tk1/view_inscription_m11.h"
#include "gameview/compositor/tk1/view_wall_ornaments_m11.h"
#include "gameview/compositor/view_creatures_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/view_things_m11.h"

namespace {

// ---------------------------------------------------------------------------
// Defaults of the operations table: what a part that is not built answers.

int not_drawn(M11GameView *, uint8_t *, int32_t, int32_t) { return 0; }
int never(const M11GameView *) { return 0; }
int no_palette(const M11GameView *, uint8_t *) { return 0; }
// The dungeon view's records of what it drew describe one frame: they start
// empty, and the pointer's targets are those the frame draws.
void reset_view_diagnostics(M11GameView *) {
    m11_tk1_view_things_begin_frame();
    m11_rqz_rendered_floor_targets_clear();
    M11_GameView_ClearTk1FloorItemHostPresentationReceipt();
    M11_GameView_ClearTk1AlcoveItemHostPresentationReceipt();
    M11_GameView_ClearTk1CreatureHostPresentationReceipt();
    M11_GameView_ClearTk1ProjectileHostPresentationReceipt();
    M11_GameView_ClearTk1DoorHostPresentationReceipt();
    M11_GameView_ClearTk1WallOrnamentHostPresentationReceipt();
    M11_GameView_ClearTk1ViewOrnamentReceipts();
    M11_GameView_ClearTk1InscriptionHostPresentationReceipt();
    M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
}
void no_v22_palette(const uint8_t *) {}
void no_v22_clear(int32_t) {}
int no_rqz_variant(const M11GameView *) { return -1; }
int rqz_no_active_graphics(M11GameView *, int32_t, uint8_t **, int32_t *, int32_t *) { return 0; }
int rqz_no_replacement_palette(const M11GameView *, int32_t, int32_t, uint8_t *) { return 0; }
int rqz_nothing_consumed(M11GameView *) { return 0; }
int tk2_not_shown(M11GameView *, int32_t *) { return 0; }
void tk2_no_palette(M11GameView *, int32_t) {}
void tk2_no_trace(M11GameView *, int32_t) {}

bool fmtowns_variant(int32_t variant) { return variant == 9 || variant == 10; }

// Title B's view stands at column 48, row 33; the FM Towns editions put it
// at column 0, the Japanese one (variant 10) two rows higher.
int rqz_default_viewport_origin(const M11GameView *view, int32_t *x, int32_t *y);

int rqz_no_object_icon(M11GameView *, uint8_t *, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

M11FrameServices default_services() {
    M11FrameServices s{};
    s.dungeon_light_level = m11_compute_dungeon_palette_index;
    s.forced_pause_layout = m11_forced_pause_dialog_layout_for;
    s.reset_view_diagnostics = reset_view_diagnostics;
    s.draw_ra_overlay = m11_draw_ra_overlay;
    s.rqz_v22_set_palette = no_v22_palette;
    s.rqz_v22_clear_palette = no_v22_clear;

    s.draw_tk1_frame = m11_draw_tk1_frame;
    s.draw_iigs_first_world = m11_iigs_draw_first_world;
    s.iigs_current_map_valid = m11_iigs_current_map_valid;
    s.tk1_atari_st_palette = m11_tk1_atari_st_dungeon_palette_rgb6;

    s.rqz_edition_variant = no_rqz_variant;
    s.rqz_decode_active_source_graphic = rqz_no_active_graphics;
    s.rqz_apply_replacement_palette = rqz_no_replacement_palette;
    s.rqz_hint_oracle_render = m11_rqz_hint_oracle_render;
    s.rqz_atari_st_runtime_palette = no_palette;
    s.rqz_atari_st_initial_palette = no_palette;
    s.rqz_viewport_origin = rqz_default_viewport_origin;
    s.rqz_present_fmtowns_utility = m11_rqz_present_fmtowns_utility;
    s.rqz_present_fmtowns_switch = m11_rqz_present_fmtowns_switch;
    s.rqz_present_fmtowns_title = m11_rqz_present_fmtowns_title;
    s.rqz_present_amiga_titl_startup = not_drawn;
    s.rqz_present_amiga_entrance_credits = not_drawn;
    s.rqz_present_amiga_entrance = not_drawn;
    s.rqz_present_atari_st_startup = not_drawn;
    s.rqz_boot_startup_active_from_capture = never;
    s.draw_rqz_startup_entrance = not_drawn;
    s.rqz_present_atari_st_runtime_viewport = not_drawn;
    s.rqz_present_atari_st_runtime_hud = not_drawn;
    s.rqz_present_atari_st_runtime_champion_panel = not_drawn;
    s.rqz_present_amiga_runtime_surface = not_drawn;
    s.rqz_live_hud_session_ready = never;
    s.rqz_runtime_clear_consumed = never;
    s.rqz_consume_c040_clear_session = rqz_nothing_consumed;
    s.render_rqz_boot_viewport = not_drawn;
    s.draw_rqz_v1_inventory_surface = not_drawn;
    s.draw_rqz_fmtowns_inventory_surface = not_drawn;
    s.draw_rqz_v1_runtime_hud = not_drawn;
    s.draw_rqz_fmtowns_active_menu = not_drawn;
    s.draw_v1_spell_area_overlay = not_drawn;
    s.draw_rqz_fmtowns_idle_icons = not_drawn;
    s.draw_rqz_fmtowns_movement = not_drawn;
    s.rqz_draw_object_icon = rqz_no_object_icon;

    s.tk2_boot_profile_present = never;
    s.tk2_interface_palette = no_palette;
    s.tk2_preselection_awaits_world = never;
    s.tk2_preselection_input_active = never;
    s.tk2_render_preselection_view = not_drawn;
    s.tk2_present_mac_movie = not_drawn;
    s.tk2_startup_holds_screen = never;
    s.tk2_dos_intro_due = never;
    s.tk2_present_dos_intro = not_drawn;
    s.tk2_startup_menu_due = never;
    s.tk2_other_startup_owns_screen = never;
    s.tk2_present_fmtowns_title = not_drawn;
    s.draw_tk2_startup_credits = not_drawn;
    s.tk2_startup_state = never;
    s.tk2_startup_menu_graphics_ready = never;
    s.tk2_present_amiga_startup_menu = not_drawn;
    s.tk2_present_fmtowns_wendm_menu = not_drawn;
    s.draw_tk2_startup_menu = not_drawn;
    // Title C's start-up screens.
    m11_tk2_install_startup_screen_services(&s);
    s.tk2_runtime_running = never;
    s.tk2_render_frame = not_drawn;
    s.tk2_frame_should_present = tk2_not_shown;
    s.tk2_apply_physical_palette = tk2_no_palette;
    s.tk2_trace_frame = tk2_no_trace;
    s.draw_tk2_inventory_panel = not_drawn;
    s.draw_v1_leader_hand_object_name = not_drawn;
    s.draw_tk2_save_dialogue_panel = not_drawn;
    s.draw_tk2_spell_panel = not_drawn;

    s.veskar_install_palette = m11_veskar_install_runtime_palette;
    s.veskar_render_frame = m11_veskar_render_runtime_frame;
    s.veskar_draw_mouse_controls = m11_veskar_draw_mouse_controls;
    s.veskar_draw_startup_screen = m11_veskar_draw_startup_screen;

    s.zorva_startup_state = m11_zorva_frame_startup_state;
    s.zorva_level_plan_present = m11_zorva_frame_level_plan_present;
    s.zorva_third_startup_flag = m11_zorva_frame_third_startup_flag;
    s.zorva_startup_ask = m11_zorva_frame_startup_ask;
    s.draw_zorva_dgn_host_plan = m11_draw_zorva_dgn_host_plan;
    s.draw_zorva_startup_commands = m11_draw_zorva_startup_commands;
    s.zorva_boot_title_frame = m11_zorva_frame_boot_title;
    s.zorva_startup_frame = m11_zorva_frame_startup_frame;
    s.zorva_title_boot_warning_frames = zorva_title_boot_warning_frames;
    return s;
}

M11FrameServices g_services = default_services();

const M11FrameServices &svc() { return g_services; }

int rqz_default_viewport_origin(const M11GameView *view, int32_t *x, int32_t *y) {
    const int32_t variant = svc().rqz_edition_variant(view);
    if (x) *x = fmtowns_variant(variant) ? 0 : 48;
    if (y) *y = variant == 10 ? 31 : 33;
    return 1;
}

// ---------------------------------------------------------------------------
// Picture helpers.

bool usable(const uint8_t *fb, int32_t width, int32_t height) {
    return fb && width >= 1 && height >= 1;
}

void clear_picture(uint8_t *fb, int32_t width, int32_t height) {
    std::memset(fb, 0, (size_t)width * (size_t)height);
}

bool is_tk1(int32_t kind) { return kind >= M11_GAME_KIND_TK1 && kind <= M11_GAME_KIND_TK1_DUNGEON_FILE; }
bool is_rqz(int32_t kind) { return kind == M11_GAME_KIND_RQZ || kind == M11_GAME_KIND_RQZ_HINT_ORACLE; }

struct FrameGlobals {
    M11GameView *draw_state;
    const M11Font *font;
    int32_t scale_override;
};

FrameGlobals save_globals() { return {g_drawState, g_activeOriginalFont, g_m11_font_scale_override}; }

void restore_globals(const FrameGlobals &g) {
    g_drawState = g.draw_state;
    g_activeOriginalFont = g.font;
    g_m11_font_scale_override = g.scale_override;
}

void set_frame_globals(M11GameView *view) {
    g_drawState = view;
    g_activeOriginalFont = view->font_loaded ? &view->font : nullptr;
    g_m11_font_scale_override = view->font_scale_override;
}

void clear_frame_globals() { restore_globals({nullptr, nullptr, 0}); }

// ---------------------------------------------------------------------------
// Palettes. Each builds 256 entries of 6-bit components.

// 16 colours repeated over all 256 entries, each component times `factor`.
void repeat16(const uint8_t *colours48, int32_t factor, uint8_t out[768]) {
    for (int32_t i = 0; i < 256; ++i) {
        for (int32_t c = 0; c < 3; ++c) {
            out[i * 3 + c] = (uint8_t)(colours48[(i & 15) * 3 + c] * factor);
        }
    }
}

// The generic row of a light level: the PC table's level row, each 8-bit
// component shifted to 6 bits.
void generic_row_palette(int32_t light, uint8_t out[768]) {
    uint8_t row[48];
    for (int32_t i = 0; i < 48; ++i) row[i] = (uint8_t)(G9010_auc_VgaPaletteAll_Compat[light * 48 + i] >> 2);
    repeat16(row, 1, out);
}

// Title A's FM Towns row: it applies only while title A's loader holds the
// FM Towns pictures (not the Amiga legacy ones) and both palette flags are
// set.
bool tk1_fmtowns_palette(const M11GameView *view, int32_t light, uint8_t out[768]) {
    const M11AssetLoader &loader = view->asset_loader;
    const bool fmtowns_pictures = loader.fmtowns || (loader.legacy && !loader.legacy_big_endian);
    if (!fmtowns_pictures || !view->tk1_fmtowns_receipt_found || !view->tk1_fmtowns_dungeon_palettes) {
        return false;
    }
    repeat16(view->tk1_fmtowns_level_palettes[light], 1, out);
    return true;
}

void install_frame_palette(M11GameView *view) {
    int32_t light = svc().dungeon_light_level(view);
    light = light < 0 ? 0 : (light > 5 ? 5 : light);
    uint8_t palette[768];
    bool have = false;
    bool v22_clear = true;
    const int32_t kind = view->kind;

    if (is_rqz(kind) && svc().rqz_edition_variant(view) >= 0) {
        const int32_t variant = svc().rqz_edition_variant(view);
        if (fmtowns_variant(variant) && view->rqz_fmtowns_special_palette_active &&
            view->rqz_fmtowns_special_palette_present) {
            repeat16(view->rqz_fmtowns_special_palette, 1, palette);
            have = true;
        } else if (fmtowns_variant(variant) && view->rqz_fmtowns_level_palettes_loaded) {
            repeat16(view->rqz_fmtowns_level_palettes[light], 1, palette);
            have = true;
        } else if (variant == 3 || variant == 4) {
            have = svc().rqz_atari_st_runtime_palette(view, palette) ||
                   svc().rqz_atari_st_initial_palette(view, palette);
        } else {
            // The generic row, also handed to the in-place drawer.
            generic_row_palette(light, palette);
            have = true;
            v22_clear = false;
            svc().rqz_v22_set_palette(palette);
        }
    } else if (kind == M11_GAME_KIND_TK2 && svc().tk2_boot_profile_present(view)) {
        have = svc().tk2_interface_palette(view, palette);
        v22_clear = false;
    } else if (is_tk1(kind)) {
        const M11AssetLoader &loader = view->asset_loader;
        const bool legacy_pictures = loader.legacy || loader.fmtowns;
        if (loader.tk1_atari_st) {
            have = svc().tk1_atari_st_palette(view, palette);
        } else if (loader.stream && !legacy_pictures && !loader.tk1_amiga36) {
            have = tk1_viewport_3d_build_pc34_indexed_palette(light, palette) == 1;
        } else {
            have = tk1_fmtowns_palette(view, light, palette);
        }
    } else if (kind == M11_GAME_KIND_ZORVA || kind == M11_GAME_KIND_VESKAR || is_rqz(kind) ||
               kind == M11_GAME_KIND_TK2) {
        have = tk1_fmtowns_palette(view, light, palette);
    }

    if (have) {
        M11_Render_SetIndexedPaletteRgb6(palette);
    } else {
        // The presenter falls back to its own 16-colour level palettes.
        M11_Render_ClearIndexedPaletteRgb6();
    }
    if (v22_clear) svc().rqz_v22_clear_palette(0);
}

// ---------------------------------------------------------------------------
// Title dispatch.

// Title B's running view is saved under its HUD and put back over it. Both
// copies are clipped to the picture: the view block may reach past a
// picture smaller than the frame, and nothing outside it is read or written.
struct ViewBlock {
    uint8_t pixels[M11_RQZ_VIEW_WIDTH * M11_RQZ_VIEW_HEIGHT];
};

template <bool kSave>
void copy_view_block(uint8_t *fb, int32_t width, int32_t height, int32_t ox, int32_t oy, ViewBlock &block) {
    const int64_t x0 = ox < 0 ? 0 : ox;
    const int64_t x1 = (int64_t)ox + M11_RQZ_VIEW_WIDTH > width ? width : (int64_t)ox + M11_RQZ_VIEW_WIDTH;
    if (x0 >= x1) return;
    for (int32_t r = 0; r < M11_RQZ_VIEW_HEIGHT; ++r) {
        const int64_t py = (int64_t)oy + r;
        if (py < 0 || py >= height) continue;
        uint8_t *row = fb + py * width + x0;
        uint8_t *saved = block.pixels + r * M11_RQZ_VIEW_WIDTH + (x0 - ox);
        if (kSave) {
            std::memcpy(saved, row, (size_t)(x1 - x0));
        } else {
            std::memcpy(row, saved, (size_t)(x1 - x0));
        }
    }
}

// The brightest of the 16 colours the frame's palette gives title B's
// picture, -1 without one. Its editions dim all 16 with the light, so in a
// dark place title A's fixed colours can all be black.
int32_t brightest_colour() {
    uint8_t palette[768];
    if (!M11_Render_CopyIndexedPaletteRgb6(palette)) return -1;
    int32_t best = -1, best_sum = -1;
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t sum = palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2];
        if (sum > best_sum) {
            best = i;
            best_sum = sum;
        }
    }
    return best_sum > 0 ? best : -1;
}

void draw_rqz(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    const M11FrameServices &s = svc();
    if (view->rqz.front && m11_draw_rqz_startup_entrance(view, fb, width, height)) return;
    const bool startup = view->rqz.startup_active != 0;
    if ((startup || view->rqz_fmtowns_utility_mode) &&
        (s.rqz_present_fmtowns_utility(view, fb, width, height) ||
         s.rqz_present_fmtowns_switch(view, fb, width, height) ||
         s.rqz_present_fmtowns_title(view, fb, width, height))) {
        return;
    }
    if (startup && s.rqz_present_amiga_titl_startup(view, fb, width, height)) return;
    if (s.rqz_present_amiga_entrance_credits(view, fb, width, height) ||
        s.rqz_present_amiga_entrance(view, fb, width, height)) {
        return;
    }
    if (startup && s.rqz_present_atari_st_startup(view, fb, width, height)) return;
    if (s.rqz_boot_startup_active_from_capture(view) && s.draw_rqz_startup_entrance(view, fb, width, height)) {
        return;
    }

    // The running game.
    if (s.rqz_present_atari_st_runtime_viewport(view, fb, width, height)) {
        s.rqz_present_atari_st_runtime_hud(view, fb, width, height);
        s.rqz_present_atari_st_runtime_champion_panel(view, fb, width, height);
        return;
    }
    if (s.rqz_present_amiga_runtime_surface(view, fb, width, height)) return;

    clear_picture(fb, width, height);
    const bool ready = s.rqz_live_hud_session_ready(view) &&
                       (s.rqz_runtime_clear_consumed(view) || s.rqz_consume_c040_clear_session(view)) &&
                       s.render_rqz_boot_viewport(view, fb, width, height);
    if (!ready) {
        clear_picture(fb, width, height);
        return;
    }
    if (view->inventory_open) {
        if (!s.draw_rqz_fmtowns_inventory_surface(view, fb, width, height) &&
            !s.draw_rqz_v1_inventory_surface(view, fb, width, height))
            clear_picture(fb, width, height);
        return;
    }
    int32_t ox = 0, oy = 0;
    const bool origin = s.rqz_viewport_origin(view, &ox, &oy) != 0;
    ViewBlock block;
    if (origin) copy_view_block<true>(fb, width, height, ox, oy, block);
    s.draw_rqz_v1_runtime_hud(view, fb, width, height);
    if (origin) copy_view_block<false>(fb, width, height, ox, oy, block);
    s.draw_rqz_fmtowns_active_menu(view, fb, width, height);
    if (fmtowns_variant(s.rqz_edition_variant(view))) s.draw_v1_spell_area_overlay(view, fb, width, height);
    s.draw_rqz_fmtowns_idle_icons(view, fb, width, height);
    s.draw_rqz_fmtowns_movement(view, fb, width, height);
}

void draw_question_dialog(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);

void draw_tk2_startup(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, bool held);
void draw_tk2_running(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);

// Title A's resting box over the view, in the running title's words.
void draw_resting_box(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    const char *domain = m11_text_domain_for_kind(view->kind);
    m11_fill_rect(fb, width, height, 100, 70, 120, 30, 0);
    m11_draw_rect(fb, width, height, 100, 70, 120, 30, 14);
    m11_draw_text(fb, width, height, 112, 78, gk_po_gettext_in_domain(domain, "RESTING..."), &kM11TextStyleShadowed);
    m11_draw_text(fb, width, height, 112, 88, gk_po_gettext_in_domain(domain, "R TO WAKE"), &kM11TextStylePlain);
}

void draw_tk2(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, bool held) {
    if (view->tk2.startup_screens_active || view->tk2.preselection) {
        draw_tk2_startup(view, fb, width, height, held);
        // The question before the way back stands over the start-up screen
        // it was asked from.
        draw_question_dialog(view, fb, width, height);
        return;
    }
    draw_tk2_running(view, fb, width, height);
}

// The Macintosh edition waits after its movie for the key that starts the
// game: the screen says which.
bool tk2_mac_waits_for_enter(const M11GameView *view) {
    return view->tk2.edition == M11_TK2_EDITION_MACINTOSH && view->tk2.mac_movie_complete &&
           !view->tk2.mac_movie_active && !view->tk2.preselection && !view->tk2.startup_credits;
}

void draw_tk2_mac_prompt(uint8_t *fb, int32_t width, int32_t height) {
    clear_picture(fb, width, height);
    uint8_t palette[768];
    generic_row_palette(0, palette);
    M11_Render_SetIndexedPaletteRgb6(palette);
    m11_draw_text_centered_in_rect(fb, width, height, 0, height / 2 - 4, width, "PRESS ENTER TO BEGIN",
                                   &kM11TextStylePlain);
}

void draw_tk2_startup(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, bool held) {
    const M11FrameServices &s = svc();
    if (!held) clear_picture(fb, width, height);
    if (s.tk2_preselection_input_active(view) && s.tk2_render_preselection_view(view, fb, width, height)) {
        return;
    }
    if (view->tk2.mac_movie_active) {
        s.tk2_present_mac_movie(view, fb, width, height);
        // The frame in which the movie ends is the prompt's first: nothing
        // else would draw the screen again until a key.
        if (tk2_mac_waits_for_enter(view)) draw_tk2_mac_prompt(fb, width, height);
    } else if (s.tk2_startup_holds_screen(view)) {
        // Nothing more while that start-up stage owns the picture.
    } else if (s.tk2_dos_intro_due(view)) {
        const int r = s.tk2_present_dos_intro(view, fb, width, height);
        if (r < 0) {
            clear_picture(fb, width, height);
        } else if (r == 0 && s.tk2_startup_menu_due(view)) {
            s.draw_tk2_startup_menu(view, fb, width, height);
        }
    } else if (s.tk2_other_startup_owns_screen(view)) {
        // Another start-up mode draws the picture.
    } else if (s.tk2_present_fmtowns_title(view, fb, width, height)) {
    } else if (view->tk2.startup_credits && s.draw_tk2_startup_credits(view, fb, width, height)) {
    } else if (tk2_mac_waits_for_enter(view)) {
        draw_tk2_mac_prompt(fb, width, height);
    } else {
        const int32_t state = s.tk2_startup_state(view);
        const bool ready = s.tk2_startup_menu_graphics_ready(view) != 0;
        if (ready && state == 6 && s.tk2_present_amiga_startup_menu(view, fb, width, height)) return;
        if (ready && state == 3 && s.tk2_present_fmtowns_wendm_menu(view, fb, width, height)) return;
        s.draw_tk2_startup_menu(view, fb, width, height);
    }
}

// The running game, its panels and dialogs.
void draw_tk2_running(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    const M11FrameServices &s = svc();
    if (!s.tk2_runtime_running(view)) {
        s.tk2_trace_frame(view, -1);
        clear_picture(fb, width, height);
        return;
    }
    const int status = s.tk2_render_frame(view, fb, width, height);
    if (status != 0) {
        s.tk2_trace_frame(view, status);
        if (status == -1) clear_picture(fb, width, height);
        return;
    }
    int32_t palette_argument = 0;
    const bool presented = s.tk2_frame_should_present(view, &palette_argument) != 0;
    view->tk2_frame_presented = presented ? 1 : 0;
    if (presented) {
        s.tk2_apply_physical_palette(view, palette_argument);
        s.tk2_trace_frame(view, 0);
    } else {
        s.tk2_trace_frame(view, -1);
        clear_picture(fb, width, height);
    }
    // A panel that failed leaves black rather than half a panel; an edition
    // without a panel picture (a negative answer) keeps the runtime's frame.
    if (view->inventory_open && s.draw_tk2_inventory_panel(view, fb, width, height) == 0) {
        clear_picture(fb, width, height);
    }
    if (presented) {
        s.draw_v1_leader_hand_object_name(view, fb, width, height);
        // Without the status line a refused command would answer nothing.
        m11_draw_tk2_status_line(view, fb, width, height);
        if (view->spell_panel_open && !view->inventory_open) s.draw_tk2_spell_panel(view, fb, width, height);
        s.draw_tk2_save_dialogue_panel(view, fb, width, height);
        if (view->party_wiped)
            m11_tk2_draw_game_over(fb, width, height, m11_translate_for_state(view, "GAME OVER"),
                                   m11_translate_for_state(view, "ESC TO MENU"));
    }
    draw_question_dialog(view, fb, width, height);
}

void draw_veskar(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    const M11FrameServices &s = svc();
    if (view->veskar_track02_capture_missing) {
        m11_draw_text(fb, width, height, 18, 18, "TRACK02 CAPTURE REQUIRED", &kM11TextStyleLarge);
        s.veskar_draw_mouse_controls(view, fb, width, height);
        return;
    }
    if (view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON && view->veskar.has_runtime) {
        s.veskar_install_palette(view);
        // The facts beside the controls show the status the last input
        // left, a refusal included, and where the party stands: without a
        // picture of the dungeon, and over a captured one, which stands
        // still while the party walks. The answer line over the picture
        // would say it a second time.
        const bool pictured = s.veskar_render_frame(view, view->presentation_mode != 0 ? 1 : 0, fb, width, height);
        if (!pictured) clear_picture(fb, width, height);
        if (pictured ? m11_veskar_draw_dungeon_facts_over_picture(view, fb, width, height)
                     : m11_veskar_draw_dungeon_facts(view, fb, width, height)) {
            view->status_answer_ms = 0;
            view->status_answer[0] = '\0';
        }
        s.veskar_draw_mouse_controls(view, fb, width, height);
        return;
    }
    s.veskar_draw_startup_screen(view, fb, width, height);
}

// False when the frame ended early (no achievement overlay).
bool draw_zorva(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    const M11FrameServices &s = svc();
    static_assert(M11_ZORVA_FRAME_WIDTH * M11_ZORVA_FRAME_HEIGHT <= 72 * 1024, "stack frame");
    uint8_t zorva_frame[M11_ZORVA_FRAME_WIDTH * M11_ZORVA_FRAME_HEIGHT];
    std::memset(zorva_frame, 0, sizeof zorva_frame);

    const int32_t state = s.zorva_startup_state(view);
    const bool plan = s.zorva_level_plan_present(view) != 0;
    const bool third = s.zorva_third_startup_flag(view) != 0;
    if (state == 0 && plan && !third) {
        s.draw_zorva_dgn_host_plan(view, fb, width, height);
        return true;
    }
    // Without an engine only the cleared rows; a running game still asks
    // its host caller below.
    if (state == 0 && !plan && !view->zorva_engine) {
        const int32_t rows = height < M11_ZORVA_FRAME_HEIGHT ? height : M11_ZORVA_FRAME_HEIGHT;
        const int32_t cols = width < M11_ZORVA_FRAME_WIDTH ? width : M11_ZORVA_FRAME_WIDTH;
        for (int32_t r = 0; r < rows; ++r) {
            std::memcpy(fb + (size_t)r * width, zorva_frame + r * M11_ZORVA_FRAME_WIDTH, (size_t)cols);
        }
        return true;
    }

    M11ZorvaStartupAsk ask{};
    const bool asked = s.zorva_startup_ask(view, &ask) != 0;
    if (asked && ask.wants_level_plan && ask.command_count > 0 &&
        s.draw_zorva_dgn_host_plan(view, fb, width, height)) {
        return false;
    }
    clear_picture(fb, width, height);
    const bool boot_title = state == 2;
    const bool list = asked && (ask.command_list || (boot_title && ask.boot_title_command_list)) &&
                      ask.command_count >= 1;
    if (list) {
        s.draw_zorva_startup_commands(view, fb, width, height, boot_title ? 1 : 0);
    } else if (boot_title) {
        s.zorva_boot_title_frame(view, fb, width, height,
                                 s.zorva_startup_frame(view) - s.zorva_title_boot_warning_frames());
    }
    return true;
}

// ---------------------------------------------------------------------------
// The dialogs of titles B to E.

// The dialog over the running game of titles B to E (title B's disk menu,
// the question before the launcher): their own frames draw no dialog, and
// a menu that is open but unseen takes every key the player presses. The game behind is
// covered, and the picture takes the generic palette's full-light row:
// the game's own palettes follow the light, and a dark level would hide
// the text. Title B's disk menu, title C's open-game page and the question
// before the launcher mark the choice Enter takes; a plain message's
// first choice is Enter's.
void draw_question_dialog(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view->dialog_overlay_open || !view->dialog_message[0]) return;
    // Over a start-up screen only the question before the launcher is
    // asked (Shift+Escape); unseen, it would hold the picture until a blind
    // answer.
    if (view->rqz.startup_active && !view->dialog_return_confirmation) return;
    M11QuestionDialogLayout layout;
    if (!m11_question_dialog_layout(view, width, height, &layout)) return;
    const int32_t selected = view->rqz_disk_menu_open || view->tk2.open_game || view->dialog_return_confirmation
                                 ? view->dialog_selected_choice
                                 : 1;
    const int32_t box_x = layout.box_x, box_w = layout.box_w;
    std::memset(fb, 0, (size_t)width * (size_t)height);
    m11_fill_rect(fb, width, height, box_x, layout.box_y, box_w, layout.box_h, 0);
    m11_draw_rect(fb, width, height, box_x, layout.box_y, box_w, layout.box_h, 11);
    m11_draw_rect(fb, width, height, box_x + 2, layout.box_y + 2, box_w - 4, layout.box_h - 4, 4);
    for (int32_t i = 0; i < layout.line_count; ++i)
        m11_draw_text_centered_in_rect(fb, width, height, box_x, layout.box_y + 8 + 10 * i, box_w, layout.lines[i],
                                       &kM11TextStylePlain);
    for (int32_t i = 0; i < layout.choice_count; ++i) {
        const int32_t y = layout.choice_y[i];
        char label[M11_DIALOG_CHOICE_SIZE];
        std::snprintf(label, sizeof label, "%.*s", (int)sizeof view->dialog_choices[i] - 1,
                      view->dialog_choices[i]);
        // The marked row is the one a click on it chooses.
        if (i + 1 == selected)
            m11_draw_rect(fb, width, height, box_x + 40, y - 2, box_w - 80, 11, 11);
        m11_draw_text_centered_in_rect(fb, width, height, box_x, y, box_w, label,
                                       &kM11TextStylePlain);
    }
    uint8_t palette[768];
    generic_row_palette(0, palette);
    M11_Render_SetIndexedPaletteRgb6(palette);
}

// ---------------------------------------------------------------------------
// Session-timer overlays.

void draw_reminder_banner(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    char text[64];
    m11_session_timer_banner_text(&view->session_timer, view->font_scale_override, text, sizeof text);
    m11_fill_rect(fb, width, height, 4, 4, 312, 28, 0);
    m11_draw_rect(fb, width, height, 4, 4, 312, 28, 11);
    const M11TextStyle style = {1, 1, 11, 0, 0, 12};
    m11_draw_text_centered_in_rect(fb, width, height, 12, 8, 296, text, &style);
}

void draw_forced_pause(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    M11ForcedPauseDialogLayout layout{};
    if (!svc().forced_pause_layout(view, width, height, &layout)) return;
    // Every colour drops to the darkest light-level row (entries 80-95).
    const size_t n = (size_t)width * (size_t)height;
    for (size_t i = 0; i < n; ++i) fb[i] = (uint8_t)(0x50 | (fb[i] & 15));
    m11_fill_rect(fb, width, height, layout.box_x, layout.box_y, layout.box_w, layout.box_h, 0);
    m11_draw_rect(fb, width, height, layout.box_x, layout.box_y, layout.box_w, layout.box_h, 2);
    if (layout.box_w >= 4 && layout.box_h >= 4) {
        m11_draw_rect(fb, width, height, layout.box_x + 1, layout.box_y + 1, layout.box_w - 2,
                      layout.box_h - 2, 12);
    }
    const M11TextStyle style = {1, 1, 15, 0, 0, 12};
    m11_draw_text(fb, width, height, layout.title_x, layout.title_y, layout.title, &style);
    m11_draw_text(fb, width, height, layout.prompt_x, layout.prompt_y, layout.prompt, &style);
    m11_draw_text(fb, width, height, layout.dismiss_x, layout.dismiss_y, layout.dismiss, &style);
}

}  // namespace

M11FrameServices *m11_frame_services(void) { return &g_services; }

void m11_frame_services_reset(void) { g_services = default_services(); }

void m11_game_view_draw_source(M11GameView *view, uint8_t *framebuffer, int32_t width,
                               int32_t height) {
    if (!view || !usable(framebuffer, width, height)) return;
    const M11FrameServices &s = svc();
    const int32_t kind = view->kind;

    const bool held = kind == M11_GAME_KIND_TK2 && view->tk2.preselection &&
                      s.tk2_preselection_awaits_world(view);

    if (view->started && view->tk1_iigs.source) {
        s.reset_view_diagnostics(view);
        if (s.iigs_current_map_valid(view)) s.draw_iigs_first_world(view, framebuffer, width, height);
        return;
    }

    if (kind == M11_GAME_KIND_RQZ_HINT_ORACLE && view->started) {
        uint8_t colours[48] = {};
        if (s.rqz_hint_oracle_render(view, framebuffer, (int32_t)((int64_t)width * height > INT32_MAX
                                                                      ? INT32_MAX
                                                                      : (int64_t)width * height),
                                     colours) == 0) {
            uint8_t palette[768];
            repeat16(colours, 4, palette);
            M11_Render_SetIndexedPaletteRgb6(palette);
        } else {
            clear_picture(framebuffer, width, height);
        }
        return;
    }

    s.reset_view_diagnostics(view);
    install_frame_palette(view);
    set_frame_globals(view);
    if (kind != M11_GAME_KIND_RQZ && !held) clear_picture(framebuffer, width, height);

    bool overlay = true;
    if (!view->started) {
        m11_draw_text(framebuffer, width, height, 18, 18, "NO GAME VIEW", &kM11TextStyleLarge);
    } else if (is_tk1(kind)) {
        overlay = s.draw_tk1_frame(view, framebuffer, width, height) != M11_FRAME_ENDED_EARLY;
    } else if (kind == M11_GAME_KIND_ZORVA) {
        overlay = draw_zorva(view, framebuffer, width, height);
        m11_zorva_draw_save_refusal(view, framebuffer, width, height);
        // The dark dungeon's answers stand where title D shows its own, in
        // the generic palette's full-light row (the dark view installs no
        // colours of its own); the answer line over the picture would say
        // it a second time.
        if (m11_zorva_draw_dungeon_facts(view, framebuffer, width, height)) {
            uint8_t palette[768];
            generic_row_palette(0, palette);
            M11_Render_SetIndexedPaletteRgb6(palette);
            view->status_answer_ms = 0;
            view->status_answer[0] = '\0';
        }
        // The question before leaving its dungeon is title D's.
        draw_question_dialog(view, framebuffer, width, height);
    } else if (kind == M11_GAME_KIND_VESKAR) {
        draw_veskar(view, framebuffer, width, height);
        // Its frames draw no dialog either: the question before the
        // launcher is drawn as title B's is.
        draw_question_dialog(view, framebuffer, width, height);
    } else if (kind == M11_GAME_KIND_RQZ) {
        draw_rqz(view, framebuffer, width, height);
        // A dead party's game ends over its last picture, as title A's does;
        // a resting one shows that it sleeps, and the key that wakes it.
        if (view->party_wiped && !view->rqz.startup_active)
            m11_draw_game_over_box(view, framebuffer, width, height, brightest_colour());
        else if (view->resting && !view->rqz.startup_active)
            draw_resting_box(view, framebuffer, width, height);
        draw_question_dialog(view, framebuffer, width, height);
    } else if (kind == M11_GAME_KIND_TK2) {
        draw_tk2(view, framebuffer, width, height, held);
    }

    if (overlay) s.draw_ra_overlay(view, framebuffer, width, height);
    clear_frame_globals();
}

int M11_GameView_Draw(M11GameView *view, uint8_t *framebuffer, int width, int height) {
    if (!view) return 0;
    // The view's receipts describe one frame: the view only adds to them.
    M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
    M11_GameView_ClearTk1ViewOrnamentReceipts();
    m11_game_view_draw_source(view, framebuffer, width, height);
    if (!usable(framebuffer, width, height) || !view->started) return 0;

    m11_draw_status_answer(view, framebuffer, width, height);
    const FrameGlobals previous = save_globals();
    set_frame_globals(view);
    if (view->session_reminder && !view->session_forced_pause && !view->dialog_overlay_open) {
        draw_reminder_banner(view, framebuffer, width, height);
    }
    if (view->session_forced_pause) draw_forced_pause(view, framebuffer, width, height);
    restore_globals(previous);
    // Only title A's frame has a description; it costs nothing while the
    // accessibility manifest is off.
    if (is_tk1(view->kind)) m11_screen_reader_update_ex(view, width, height);
    return 1;
}
