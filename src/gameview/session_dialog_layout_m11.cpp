/*
 * Builds the dialog for an expired session timer: three texts, their positions and a box fitted to
 * the drawing surface. The font scale, 1 to 3, picks both the wording and the geometry, with
 * shorter texts for the larger glyphs. Translation comes before centring because centring counts
 * the glyphs of the translated string, and the box is fitted to the surface last.
 */
#include "gameview/session_dialog_layout_m11.h"

#include <cstdio>
#include <cstring>

#include "shared/video/builtin_font_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/settings/gk_po.h"

namespace {

int32_t layout_scale(const M11GameView *view) {
    // The result stays within 1 to 3: a null view or an override of 0 gives 1, and an override of
    // 7 gives 3. The layout uses it minus one as an index into three texts, so a wider range would
    // read past them.
    if (!view || view->font_scale_override < 2) return 1;
    return view->font_scale_override >= 3 ? 3 : 2;
}

// A translation is catalogue text: it is never used as a printf format.
// Its first "%s" takes the value; everything else is copied as it is.
void substitute(char *out, size_t size, const char *format, const char *value) {
    // The size must be at least 1, since the closing zero is written even when nothing else fits.
    // "EXPIRED %s" with 00:01:30 becomes "EXPIRED 00:01:30", and a second "%s" would stay as plain
    // text.
    size_t k = 0;
    bool done = false;
    for (const char *p = format; *p && k + 1 < size; ++p) {
        if (!done && p[0] == '%' && p[1] == 's') {
            for (const char *v = value; *v && k + 1 < size; ++v) out[k++] = *v;
            done = true;
            ++p;
            continue;
        }
        out[k++] = *p;
    }
    out[k] = 0;
}

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

int32_t centred_x(int32_t inner_left, int32_t inner_width, int32_t scale, const char *text) {
    const int64_t text_width = (int64_t)scale * 8 * m11_count_visible_glyphs_utf8(text);
    // Text wider than the inner box starts at its left edge instead of left of it. At scale 1 with
    // an inner width of 232, 14 glyphs take 112 pixels, so the shift is (232 - 112) / 2 = 60.
    const int64_t shift = ((int64_t)inner_width - text_width) / 2;
    return inner_left + (shift > 0 ? (int32_t)shift : 0);
}

}  // namespace

const char *m11_game_view_text_domain(const M11GameView *view) {
    if (!view) return "glimmerak";
    switch (view->kind) {
        case M11_GAME_KIND_ZORVA:
            return "zorva";
        case M11_GAME_KIND_VESKAR:
            return "veskar";
        case M11_GAME_KIND_RQZ:
        case M11_GAME_KIND_RQZ_HINT_ORACLE:
            return "rqz";
        case M11_GAME_KIND_TK2:
            return "tk2";
        default:
            return "tk1";
    }
}

int m11_forced_pause_dialog_layout_for(const M11GameView *view, int32_t surface_width,
                                       int32_t surface_height, M11ForcedPauseDialogLayout *out) {
    // Only a null out fails. A null view still gives a layout, at scale 1 and with "Off" as the
    // remaining time.
    if (!out) return 0;
    *out = M11ForcedPauseDialogLayout{};
    const int32_t s = layout_scale(view);
    const char *domain = m11_game_view_text_domain(view);
    char remaining[16];
    SessionTimerRuntime_FormatRemaining(view ? &view->session_timer : nullptr, remaining,
                                        sizeof remaining);

    static const char *const kTitles[3] = {"SESSION TIMER EXPIRED (%s) -- RETURN TO MENU",
                                           "EXPIRED %s", "EXPIRED"};
    static const char *const kPrompts[3] = {"PRESS ENTER TO RETURN TO MENU", "ENTER: MENU",
                                            "ENTER MENU"};
    static const char *const kDismiss[3] = {"ESC TO DISMISS", "ESC: DISMISS", "ESC DISMISS"};
    substitute(out->title, sizeof out->title, gk_po_gettext_in_domain(domain, kTitles[s - 1]),
               remaining);
    std::snprintf(out->prompt, sizeof out->prompt, "%s",
                  gk_po_gettext_in_domain(domain, kPrompts[s - 1]));
    std::snprintf(out->dismiss, sizeof out->dismiss, "%s",
                  gk_po_gettext_in_domain(domain, kDismiss[s - 1]));

    out->scale = s;
    out->box_x = s == 1 ? 40 : 4;
    out->box_y = 70;
    out->box_w = s == 1 ? 240 : 312;
    // The heights are 60, 136 and 144 for scales 1 to 3; the last meets the cap because 3 * 68 is
    // 204.
    out->box_h = s == 1 ? 60 : min32(s * 68, 144);

    // The texts are centred in the box as designed, before it is fitted.
    const int32_t inner_left = out->box_x + s * 4;
    const int32_t inner_width = out->box_w - s * 8;
    out->title_x = centred_x(inner_left, inner_width, s, out->title);
    out->prompt_x = centred_x(inner_left, inner_width, s, out->prompt);
    out->dismiss_x = centred_x(inner_left, inner_width, s, out->dismiss);
    out->title_y = 70 + s * 10;
    out->prompt_y = 70 + s * 22;
    out->dismiss_y = 70 + s * 34;

    if (surface_width > 0 && surface_height > 0) {
        const int32_t margin = s < 3 ? 8 : 4;
        const int32_t inset = s < 3 ? 4 : 2;
        const int32_t w = surface_width;
        const int32_t h = surface_height;
        // At scale 1 a surface 160 wide shrinks the box to 152, and the next step moves it to x 4.
        // The width stops at 64 even when the surface is narrower.
        if (w - margin < out->box_w || w - margin < 64) {
            out->box_w = max32(64, min32(out->box_w, w - margin));
        }
        if (out->box_x + out->box_w > w - inset) out->box_x = max32(inset, w - inset - out->box_w);
        if (out->box_y + out->box_h > h - inset) out->box_y = max32(inset, h - inset - out->box_h);
        // A box that fits is centred vertically. On a surface 200 high, scale 1 lands at (200 -
        // 60) / 2 = 70, its designed place, and scale 2 at (200 - 136) / 2 = 32.
        if (out->box_y + out->box_h <= h - inset && h - margin >= out->box_h) {
            const int32_t centred = max32(inset, (h - out->box_h) / 2);
            if (centred + out->box_h <= h - inset) out->box_y = centred;
        }
    }
    return 1;
}
