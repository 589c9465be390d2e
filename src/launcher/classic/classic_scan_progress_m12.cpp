/*
 * Draws the panel shown while game data is scanned: a headline, a percentage, a line for the
 * current game and task, and a bar. The public functions all lead to one routine and differ only
 * in the language they pass and in whether the picture is wiped first. That routine works out the
 * percentage and texts, fits the box to the picture, then paints the box, the text and the bar in
 * that order. Text goes through the TrueType renderer first, with the built-in font as a fallback
 * for the headline and the detail line.
 */
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "shared/media/asset_status_m12.h"
#include "launcher/classic/classic_text_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "shared/video/ttf_renderer_m11.h"

// Returns 1 once the panel is drawn and 0 when there is no picture or no room for the box. The
// wipe happens before the room is checked, so a result of 0 can still leave a cleared picture.
int m12_draw_scan_progress_localized(const M12ScanProgress *progress, int32_t language, uint8_t *p, int W, int H,
                                     int clear) {
    if (!p || W < 1 || H < 1) return 0;
    if (clear) std::memset(p, 0, (size_t)W * (size_t)H);
    const int32_t locale = language < 0 ? 0 : (language > 20 ? 20 : language);
    size_t percent = 0;
    if (progress && progress->total_steps > 0) {
        // The current step's own percentage is added as a fraction of one step: 3 of 8 steps done
        // and the fourth at 50 gives (300 + 50) / 8 = 43. The cap keeps the bar inside its track,
        // and a total of 0 never reaches the division.
        const uint64_t v = (progress->completed_steps * 100u + progress->step_percent) / progress->total_steps;
        percent = (size_t)(v > 100 ? 100 : v);
    }
    char headline[64], percentage[16], detail[128];
    std::snprintf(headline, sizeof headline, "%s", m12_translate_for_locale(locale, "SCANNING GAME DATA"));
    std::snprintf(percentage, sizeof percentage, "%zu%%", percent);
    detail[0] = '\0';
    if (progress && progress->game_id[0]) {
        std::snprintf(detail, sizeof detail, "%s  %s", m12_game_display_title_for_locale(locale, progress->game_id),
                      m12_scan_task_for_locale(locale, progress->task));
    } else if (progress && progress->task[0]) {
        std::snprintf(detail, sizeof detail, "%s", m12_scan_task_for_locale(locale, progress->task));
    }
    // The box is 78 percent of the width, at most 560, with 6 pixels kept free on each side: 320
    // gives 249 and 800 gives 560.
    int32_t pw = 78 * W / 100 < 560 ? 78 * W / 100 : 560;
    if (pw > W - 12) pw = W - 12;
    const int32_t ph = H < 92 ? H - 12 : 80;
    // The box starts at 61 percent of the height unless its bottom would come within 6 pixels of
    // the edge. At height 480 it starts at 292; at 200 the 122 would be too low, so it moves up to
    // 114.
    int32_t y0 = H - 6 < ph + 61 * H / 100 ? H - ph - 6 : 61 * H / 100;
    if (y0 <= 6) y0 = 6;
    const int32_t x0 = (W - pw) / 2;
    if (pw < 1 || ph < 1) return 0;
    // Written as chosen here, without the high-contrast map.
    const uint8_t dark = g_m12_active_high_contrast ? 0 : 1;
    const uint8_t rule = g_m12_active_high_contrast ? 0 : 8;
    m12_fill_rect_raw(p, W, H, x0, y0, pw, ph, dark);
    m12_fill_rect_raw(p, W, H, x0, y0, pw, 1, rule);
    m12_fill_rect_raw(p, W, H, x0, y0 + ph - 1, pw, 1, rule);

    int32_t w = 0;
    if (!m11_ttf_measure_string(headline, 16, &w) || !m11_ttf_render_string(p, W, H, x0 + 18, y0 + 12, headline, 16, 15)) {
        m12_draw_centered_text(p, W, H, y0 + 12, headline, &g_textMediumShadow);
    }
    // The measured width is needed to align the number to the right, so it is left out when
    // measuring fails.
    if (m11_ttf_measure_string(percentage, 16, &w)) {
        m11_ttf_render_string(p, W, H, x0 + pw - w - 18, y0 + 12, percentage, 16, 15);
    }
    if (detail[0]) {
        if (!m11_ttf_measure_string(detail, 11, &w) ||
            !m11_ttf_render_string(p, W, H, (W - w) / 2, y0 + 35, detail, 11, 11)) {
            m12_draw_centered_text(p, W, H, y0 + 34, detail, &g_textSmallAccent);
        }
    }
    // The track is inset by 22 on both sides and is painted first, with the filled part over it. A
    // track of 205 at 43 percent is filled for 88 pixels.
    if (pw > 44) {
        const int32_t bw = pw - 44;
        m12_fill_rect_raw(p, W, H, x0 + 22, y0 + ph - 14, bw, 4, g_m12_active_high_contrast ? 0 : 8);
        m12_fill_rect_raw(p, W, H, x0 + 22, y0 + ph - 14, (int32_t)(percent * (size_t)bw / 100), 4, 11);
    }
    return 1;
}

void M12_StartupMenu_DrawScanProgressLocalized(const M12ScanProgress *progress, int32_t language, uint8_t *indexed,
                                               int width, int height) {
    m12_draw_scan_progress_localized(progress, language, indexed, width, height, 1);
}

// Leaves the existing picture in place around the panel, so the page must be drawn before this
// call.
void M12_StartupMenu_DrawScanProgressOverlayLocalized(const M12ScanProgress *progress, int32_t language,
                                                      uint8_t *indexed, int width, int height) {
    m12_draw_scan_progress_localized(progress, language, indexed, width, height, 0);
}

// Uses language index 0 and clears the whole picture.
void M12_StartupMenu_DrawScanProgress(const M12ScanProgress *progress, uint8_t *indexed, int width, int height) {
    m12_draw_scan_progress_localized(progress, 0, indexed, width, height, 1);
}
