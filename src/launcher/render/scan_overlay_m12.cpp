/*
 * Paints the progress of a game data scan as a card with a title, percentage, current game and
 * task, and a bar, straight into an RGBA buffer. The exported call fills the whole buffer with one
 * grey, then hands it to the overlay routine, which touches only the card. Text goes through the
 * TrueType renderer first and falls back to the draw_text routines when nothing was drawn. Nothing
 * is stored here between calls.
 */
#include <cstdio>
#include <cstring>

#include "shared/video/color_presets_m11.h"
#include "launcher/render/modern_views_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "shared/video/ttf_renderer_m11.h"

namespace {

constexpr M12Color k_card{20, 21, 23};
constexpr M12Color k_card_line{82, 84, 87};
constexpr M12Color k_track{54, 56, 59};
constexpr M12Color k_fill{208, 210, 213};
constexpr M12Color k_cancel_fill{220, 170, 90};

// TrueType text centred on cx at the first size from `size` down (by 2, to
// 10) whose width is at most max_width (below limit when strict); the
// width drawn, 0 when nothing was.
int32_t ttf_centered(const M12Canvas &c, int32_t cx, int32_t y, const char *text, int32_t size, int32_t max_width,
                     bool strict, M12Color color) {
    for (int32_t s = M11_UIScale_Apply(size); s >= 10; s -= 2) {
        int32_t width = 0;
        if (!m11_ttf_measure_string(text, s, &width)) continue;
        if (strict ? width >= max_width : width > max_width) continue;
        // A failed render ends the search with 0; smaller sizes are tried only after a failed or
        // too wide measurement.
        return m11_ttf_render_rgba_string(c.pixels, c.width, c.height, cx - width / 2, y, text, s, color.r,
                                          color.g, color.b)
                   ? width
                   : 0;
    }
    return 0;
}

}  // namespace

void draw_data_scan_overlay(const M12Canvas &c, const M12ScanProgress *progress, int32_t language, int cancelling) {
    if (!progress || !c.pixels) return;
    const int32_t W = c.width, H = c.height;
    const bool big = W >= 960;
    const int32_t E = W < 288 ? W - 24 : (W < 608 ? W - 48 : 560);
    const int32_t F = (W - E) / 2;
    int32_t D = H * 72 / 100;
    // Keeps the 96 pixel card 18 pixels off the bottom: at H = 200, 72% gives 144, whose end at
    // 240 passes 182, so D becomes 86. The floor of 12 comes last and wins on very low canvases.
    if (D + 96 > H - 18) D = H - 114;
    if (D < 12) D = 12;
    fill_rect(c, F, D, E, 96, k_card);
    fill_rect(c, F, D, E, 1, k_card_line);
    const int32_t L = F + 18, J = E - 36;

    const char *title =
        M12_StartupMenu_TranslateForLocale(language, cancelling ? "CANCELLING DATA SCAN" : "SCANNING GAME DATA");
    // The title gets E - 124 pixels from the left margin, which leaves the right end of the row to
    // the percentage.
    const int32_t title_x = L + (E - 124) / 2;
    if (!draw_ttf_centered_fit(c, title_x, D + 12, title, E - 124, big ? 17 : 13, M12_IVORY)) {
        draw_text_centered_fit(c, title_x, D + 14, title, m12_ui_style(big ? 1 : 0, 1, M12_IVORY), E - 124);
    }

    int64_t p = 0;
    if (progress->total_steps > 0) {
        // The running step counts as a fraction: 3 of 8 steps done and 50 percent of the next give
        // 350 / 8 = 43.
        p = (int64_t)((progress->completed_steps * 100u + progress->step_percent) / progress->total_steps);
    }
    p = p < 0 ? 0 : (p > 100 ? 100 : p);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%d%%", (int)p);
    if (!ttf_centered(c, F + E - 46, D + 13, percent, big ? 15 : 12, 49, true, M12_IVORY)) {
        draw_text(c, F + E - 46, D + 15, percent, m12_ui_style(big ? 2 : 1, 1, M12_IVORY));
    }

    if (progress->game_id[0]) {
        const char *game = M12_StartupMenu_GameDisplayTitleForLocale(language, progress->game_id);
        const char *task = M12_StartupMenu_ScanTaskDisplayForLocale(language, progress->task);
        const int32_t game_size = M11_UIScale_Apply(big ? 13 : 11);
        int32_t width = 0;
        int32_t g = L + J / 2;
        if (m11_ttf_measure_string(game, game_size, &width) && width > 0 && width < J / 2 &&
            m11_ttf_render_rgba_string(c.pixels, W, H, L, D + 39, game, game_size, M12_LAVENDER.r, M12_LAVENDER.g,
                                       M12_LAVENDER.b)) {
            // The task area starts 14 pixels past a drawn title; a title that is too wide or fails
            // to draw leaves it at the middle of the row.
            g = F + width + 32;
        } else {
            draw_text(c, L, D + 40, game, m12_ui_style(big ? 1 : 0, 1, M12_LAVENDER));
        }
        const int32_t m = F + E - 18 - g;
        if (task && *task && m > 0) {
            if (!ttf_centered(c, g + m / 2, D + 40, task, big ? 12 : 10, m, false, M12_LAVENDER)) {
                draw_text_centered_fit(c, g + m / 2, D + 40, task, m12_ui_style(0, 0, M12_LAVENDER), m);
            }
        }
    }

    // Below 37 the inner width J would be zero or negative.
    if (E >= 37) {
        fill_rect(c, L, D + 72, J, 6, k_track);
        // The filled part appears once it is a whole pixel wide: J = 524 and p = 43 give 225
        // pixels.
        if (J * p >= 100) fill_rect(c, L, D + 72, (int32_t)(J * p / 100), 6, cancelling ? k_cancel_fill : k_fill);
    }
}

void M12_ModernMenu_RenderScanProgressLocalized(const M12ScanProgress *progress, int32_t language, uint8_t *rgba,
                                                int width, int height) {
    if (!progress || !rgba || width < 16 || height < 16) return;
    // Widened before multiplying so a large canvas cannot overflow int.
    const size_t pixels = (size_t)width * (size_t)height;
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t *p = rgba + i * 4;
        p[0] = 28;
        p[1] = 30;
        p[2] = 33;
        p[3] = 255;
    }
    draw_data_scan_overlay(M12Canvas{rgba, width, height}, progress, language, progress->cancel_requested ? 1 : 0);
}
