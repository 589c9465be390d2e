// The in-game graphics options popup (F10): a black panel on the right of
// the frame with four tabs and one line per setting. It only shows what the
// settings file holds; the keys and presses that change it are the game
// view's (dialog_overlays_m11, panel_pointer_m11).
#include <cstdio>
#include <initializer_list>

#include "shared/settings/config_m12.h"
#include "gameview/game_view_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/panel_pointer_m11.h"
#include "shared/video/render_m11.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

// The popup's colours are the generic palette's first row. A game that
// installs a palette of its own (title B's Atari ST view, title E's start-up
// pictures) may hold other colours at those entries, some of them black:
// each is then drawn with the installed entry nearest to it, so box and text
// show over any picture. A text colour whose nearest entry is about as dark
// as the panel, or a highlight no different from the plain text or the tab
// box it stands on, would vanish: it takes the nearest entry that stands
// apart from those instead.
struct Inks {
    uint8_t of[16];
};

int32_t distance(const uint8_t *a, const uint8_t *b) {
    int32_t d = 0;
    for (int32_t c = 0; c < 3; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
    return d;
}

// The nearest installed entry to `want` (6-bit components) among those at
// least `apart` from every entry of `grounds`; -1 when none is.
int32_t nearest_apart(const uint8_t *installed, const int32_t want[3], const uint8_t *grounds, int32_t ground_count,
                      int32_t apart) {
    int32_t best = -1, best_d = 0;
    for (int32_t e = 0; e < 256; ++e) {
        bool far = true;
        for (int32_t g = 0; g < ground_count && far; ++g)
            far = distance(installed + e * 3, installed + grounds[g] * 3) >= apart;
        if (!far) continue;
        int32_t d = 0;
        for (int32_t c = 0; c < 3; ++c) d += (installed[e * 3 + c] - want[c]) * (installed[e * 3 + c] - want[c]);
        if (best < 0 || d < best_d) {
            best = e;
            best_d = d;
        }
    }
    return best;
}

Inks popup_inks() {
    Inks inks;
    for (int32_t i = 0; i < 16; ++i) inks.of[i] = (uint8_t)i;
    uint8_t installed[768];
    if (!M11_Render_CopyIndexedPaletteRgb6(installed)) return inks;
    int32_t want[16][3];
    for (int32_t i = 0; i < 16; ++i) {
        bool same = true;
        for (int32_t c = 0; c < 3; ++c) {
            want[i][c] = G9010_auc_VgaPaletteAll_Compat[i * 3 + c] >> 2;
            same = same && installed[i * 3 + c] == want[i][c];
        }
        if (same) continue;
        const int32_t e = nearest_apart(installed, want[i], nullptr, 0, 0);
        if (e >= 0) inks.of[i] = (uint8_t)e;
    }
    // A quarter of the 6-bit range on one component: text that far from
    // its ground reads.
    constexpr int32_t kApart = 16 * 16;
    const auto keep_apart = [&](int32_t colour, std::initializer_list<int32_t> grounds) {
        uint8_t of[4];
        int32_t n = 0;
        bool clear = true;
        for (int32_t g : grounds) {
            of[n++] = inks.of[g];
            clear = clear && distance(installed + inks.of[colour] * 3, installed + inks.of[g] * 3) >= kApart;
        }
        if (clear) return;
        const int32_t e = nearest_apart(installed, want[colour], of, n, kApart);
        if (e >= 0) inks.of[colour] = (uint8_t)e;
    };
    keep_apart(15, {0});
    keep_apart(11, {0});
    keep_apart(14, {0});
    keep_apart(7, {0, 15, 12});
    return inks;
}

M11TextStyle text_style(const Inks &inks, int32_t scale, uint8_t colour, int32_t shadow) {
    return {scale, 1, inks.of[colour], shadow, shadow, inks.of[0]};
}

constexpr const char *kTabNames[4] = {"DISPLAY", "FILTERS", "EFFECTS", "CHEATS"};
constexpr const char *kPresentation[9] = {"MODE", "SCALE", "FILTER", "ASPECT", "INTEGER",
                                          "VSYNC", "FPS", "RES", "WINDOW"};
constexpr const char *kFilters[11] = {"SCANLINE", "SCAN %", "PALETTE", "GAMMA", "BRIGHT", "CONTRAST",
                                      "DITHER", "SHARPEN", "SHARP %", "PRESET", "SMOOTH"};
constexpr const char *kVeskarFilters[6] = {"SCANLINE", "SCAN %", "PALETTE", "DITHER", "EPX", "BILINEAR"};
constexpr const char *kEffects[8] = {"PHOSPHOR", "DECAY", "GRID", "GRID %", "MOTION", "BLUR %", "LIGHT", "TURN PAN"};
constexpr const char *kCheats[5] = {"CHEATS", "GOD MODE", "INF MANA", "INF STAM", "SPEED"};
constexpr const char *kScaleNames[6] = {"1X", "2X", "3X", "4X", "FIT", "FIT SMOOTH"};

enum : int32_t {
    kPanelX0 = 128,
    kPanelX1 = 315,
    kPanelY0 = 8,
    kPanelY1 = 157,
    kTabX = 134,
    kTabWidth = 44,
    kTabBoxWidth = 43,  // a pixel apart from the next tab's box
    kLabelX = 136,
    kValueX = 228,
    kFirstRowY = 50,
    kRowPitch = 10,
    kValueSize = 40,
};

const char *m11_graphics_popup_aspect_name(int32_t aspect) {
    static constexpr const char *names[5] = {"ORIGINAL", "4:3", "16:9", "16:10", "32:9"};
    return aspect >= 0 && aspect < 5 ? names[aspect] : names[0];
}

const char *on_off(int32_t value) { return value ? "ON" : "OFF"; }

const char *translated(const char *label) { return gk_po_gettext_in_domain("glimmerak", label); }

struct Popup {
    uint8_t *fb;
    int32_t width, height;
    const M11TextStyle *unselected;  // style of the rows that are not current
    const M11TextStyle *highlight;   // the current row's
    int32_t current_row;

    void text(int32_t x, int32_t y, const char *s, const M11TextStyle *style) const {
        m11_draw_text(fb, width, height, x, y, s, style);
    }
    void row(int32_t r, const char *label, const char *value) const {
        const M11TextStyle *style = r == current_row ? highlight : unselected;
        const int32_t y = kFirstRowY + kRowPitch * r;
        text(kLabelX, y, label, style);
        text(kValueX, y, value, style);
    }
};

void display_rows(const Popup &p, const M11GameView *view, const M12Config &cfg, int32_t slot) {
    char value[kValueSize];
    for (int32_t r = 0; r < 9; ++r) {
        const char *shown = value;
        value[0] = '\0';
        switch (r) {
        case 0: shown = m11_graphics_popup_mode_name(view->presentation_mode); break;
        case 1:
            shown = cfg.scale_mode_index >= 0 && cfg.scale_mode_index < 6 ? kScaleNames[cfg.scale_mode_index]
                                                                           : "FIT";
            break;
        case 2: shown = cfg.scaling_filter_index == 0 ? "NEAREST" : "LINEAR"; break;
        case 3: shown = m11_graphics_popup_aspect_name(cfg.game_aspect_ratio[slot]); break;
        case 4: shown = on_off(cfg.integer_scaling); break;
        case 5: shown = on_off(cfg.vsync_index); break;
        // The box as it stands, which --fps may show with the setting off.
        case 6: shown = on_off(view->show_fps); break;
        case 7: {
            int32_t w = view->frame_width, h = view->frame_height;
            if (w < 1 || h < 1) M12_Resolution_Dimensions(cfg.game_resolution[slot], &w, &h);
            std::snprintf(value, sizeof value, "%dX%d", w, h);
            break;
        }
        default:
            shown = cfg.window_mode_index == 0 ? "WINDOW" : cfg.window_mode_index == 1 ? "MAXIMIZED" : "FULLSCREEN";
            break;
        }
        p.row(r, translated(kPresentation[r]), shown);
    }
}

void tk1_filter_rows(const Popup &p, const M12Config &cfg) {
    char value[kValueSize];
    for (int32_t r = 0; r < 11; ++r) {
        const char *shown = value;
        switch (r) {
        case 0: shown = on_off(cfg.tk1_v2_crt_scanlines_enabled); break;
        case 1: std::snprintf(value, sizeof value, "%d%%", cfg.tk1_v2_crt_scanline_strength); break;
        case 2: shown = cfg.tk1_v2_palette_correction_enabled ? "ON 100%" : "OFF"; break;
        case 3: std::snprintf(value, sizeof value, "%d", cfg.tk1_v2_palette_gamma); break;
        case 4: std::snprintf(value, sizeof value, "%d", cfg.tk1_v2_palette_brightness); break;
        case 5: std::snprintf(value, sizeof value, "%d", cfg.tk1_v2_palette_contrast); break;
        case 6: shown = on_off(cfg.tk1_v2_dither_cleanup_enabled); break;
        case 7: shown = on_off(cfg.tk1_v2_sharpening_enabled); break;
        case 8: std::snprintf(value, sizeof value, "%d%%", cfg.tk1_v2_sharpening_strength); break;
        case 9: std::snprintf(value, sizeof value, "%d", cfg.tk1_v2_color_preset); break;
        default: shown = on_off(cfg.tk1_v2_smoothing_enabled); break;
        }
        p.row(r, translated(kFilters[r]), shown);
    }
}

// Titles B and D share the six rows; only the keys differ.
struct SmallFilters {
    int32_t scanlines, strength, palette, dither, scale_percent, bilinear;
};

void small_filter_rows(const Popup &p, const SmallFilters &f) {
    char value[kValueSize];
    for (int32_t r = 0; r < 6; ++r) {
        const char *shown = value;
        switch (r) {
        case 0: shown = on_off(f.scanlines); break;
        case 1: std::snprintf(value, sizeof value, "%d%%", f.strength); break;
        case 2: shown = on_off(f.palette); break;
        case 3: shown = on_off(f.dither); break;
        case 4: std::snprintf(value, sizeof value, "%dX", f.scale_percent / 100); break;
        default: shown = on_off(f.bilinear); break;
        }
        // The two formatted rows keep their labels untranslated.
        p.row(r, r == 1 || r == 4 ? kVeskarFilters[r] : translated(kVeskarFilters[r]), shown);
    }
}

void effect_rows(const Popup &p, const M12Config &cfg) {
    char value[kValueSize];
    for (int32_t r = 0; r < 8; ++r) {
        const char *shown = value;
        switch (r) {
        case 0: shown = on_off(cfg.tk1_v2_phosphor_persistence_enabled); break;
        case 1: std::snprintf(value, sizeof value, "%d%%", cfg.tk1_v2_phosphor_decay); break;
        case 2: shown = on_off(cfg.tk1_v2_pixel_grid_enabled); break;
        case 3: std::snprintf(value, sizeof value, "%d%%", cfg.tk1_v2_pixel_grid_intensity); break;
        case 4: shown = on_off(cfg.tk1_v2_motion_blur_enabled); break;
        case 5: std::snprintf(value, sizeof value, "%d%%", cfg.tk1_v2_motion_blur_strength); break;
        case 6: shown = on_off(cfg.tk1_v2_dynamic_lighting_enabled); break;
        default: shown = on_off(cfg.tk1_v2_smooth_turn_pan_enabled); break;
        }
        p.row(r, translated(kEffects[r]), shown);
    }
}

void cheat_rows(const Popup &p, const M12Config &cfg, int32_t slot) {
    const bool on = cfg.game_cheats_enabled[slot] != 0;
    const int32_t speed = cfg.game_speed[slot];
    const char *values[5] = {
        on_off(cfg.game_cheats_enabled[slot]),
        on ? on_off(cfg.game_god_mode[slot]) : "OFF",
        on ? on_off(cfg.game_infinite_mana[slot]) : "OFF",
        on ? on_off(cfg.game_infinite_stamina[slot]) : "OFF",
        !on ? "LOCKED" : speed == 2 ? "FASTER" : speed == 0 ? "SLOWER" : "NORMAL",
    };
    for (int32_t r = 0; r < 5; ++r) p.row(r, translated(kCheats[r]), values[r]);
}

}  // namespace

void M11_GameView_DrawGraphicsPopup(M11GameView *view, uint8_t *framebuffer, int width, int height) {
    if (!view || !framebuffer || width < 1 || height < 1 || !view->graphics_popup_open) return;
    M12Config cfg;
    M12_Config_Load(&cfg, nullptr);
    const int32_t slot = m11_graphics_popup_title_slot(view->kind);
    const int32_t tab = view->graphics_popup_tab;
    const int32_t kind = view->kind;
    // Only title A's first kind and titles B and D have the filter and
    // effect pages; the original presentation locks them. A title without
    // them has nothing there that another presentation would unlock.
    const bool has_pages = kind == M11_GAME_KIND_TK1 || kind == M11_GAME_KIND_RQZ || kind == M11_GAME_KIND_VESKAR;
    const bool v1_locked = view->presentation_mode == 0 && (tab == 1 || tab == 2) && has_pages;

    const Inks inks = popup_inks();
    const M11TextStyle title_style = text_style(inks, 2, 11, 1);
    const M11TextStyle plain_style = text_style(inks, 1, 15, 0);
    const M11TextStyle highlight_style = text_style(inks, 1, 7, 0);
    // A locked row in the title's colour at the rows' own size.
    const M11TextStyle locked_style = text_style(inks, 1, 11, 0);

    m11_fill_rect(framebuffer, width, height, kPanelX0, kPanelY0, kPanelX1 - kPanelX0 + 1, kPanelY1 - kPanelY0 + 1,
                  inks.of[0]);
    m11_draw_rect(framebuffer, width, height, kPanelX0, kPanelY0, kPanelX1 - kPanelX0 + 1, kPanelY1 - kPanelY0 + 1,
                  inks.of[14]);

    Popup p{framebuffer, width, height, &plain_style, &highlight_style, view->graphics_popup_row};
    p.text(134, 13, "GRAPHICS", &title_style);
    // The close mark inside the panel's edge (x 315) and on its click box.
    p.text(275, 16, "F10  X", &plain_style);

    for (int32_t t = 0; t < 4; ++t) {
        const int32_t x = kTabX + kTabWidth * t;
        if (t == tab) {
            m11_fill_rect(framebuffer, width, height, x, 31, kTabBoxWidth, 11, inks.of[12]);
            m11_draw_rect(framebuffer, width, height, x, 31, kTabBoxWidth, 12, inks.of[14]);
        }
        p.text(x + 1, 33, translated(kTabNames[t]), t == tab ? &highlight_style : &plain_style);
    }
    if (v1_locked) p.text(134, 42, "V1: EFFECTS LOCKED", &plain_style);

    // The locked pages' rows keep their place on the rows' 10-pixel pitch,
    // told apart by their colour: drawn twice as large they covered one
    // another and ran out of the panel.
    if (v1_locked) p.unselected = &locked_style;

    switch (tab) {
    case 0: display_rows(p, view, cfg, slot); return;
    case 1:
        if (kind == M11_GAME_KIND_TK1) {
            tk1_filter_rows(p, cfg);
            return;
        }
        if (kind == M11_GAME_KIND_RQZ) {
            small_filter_rows(p, {cfg.rqz_v2_crt_scanlines_enabled, cfg.rqz_v2_crt_scanline_strength,
                                  cfg.rqz_v2_palette_correction_enabled, cfg.rqz_v2_dither_cleanup_enabled,
                                  cfg.rqz_v2_scale_percent, cfg.rqz_v2_bilinear_enabled});
            return;
        }
        if (kind == M11_GAME_KIND_VESKAR) {
            small_filter_rows(p, {cfg.veskar_v2_crt_scanlines_enabled, cfg.veskar_v2_crt_scanline_strength,
                                  cfg.veskar_v2_palette_correction_enabled, cfg.veskar_v2_dither_cleanup_enabled,
                                  cfg.veskar_v2_scale_percent, cfg.veskar_v2_bilinear_enabled});
            return;
        }
        break;
    case 2:
        if (kind == M11_GAME_KIND_TK1 || kind == M11_GAME_KIND_VESKAR || kind == M11_GAME_KIND_RQZ) {
            effect_rows(p, cfg);
            return;
        }
        break;
    case 3: cheat_rows(p, cfg, slot); return;
    default: return;
    }
    // A page this title has no settings for says so, inside the panel.
    p.text(kLabelX, kFirstRowY, translated(tab == 1 ? "NO FILTERS FOR THIS GAME" : "NO EFFECTS FOR THIS GAME"),
           &plain_style);
}
