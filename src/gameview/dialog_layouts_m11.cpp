/*
 * Works out the text, boxes and positions of the pause, reminder, return and question dialogs
 * without drawing anything. The layout functions clear or fill a struct the caller owns, from the
 * view's font scale and the surface size. The width helpers and the choice hit test read such a
 * struct back, so it must be filled first.
 */
#include "gameview/dialog_layouts_m11.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shared/video/builtin_font_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/session_timer_m11.h"

namespace {

// Null, negative, 0 and 1 give scale 1, and anything above 3 gives 3. The result therefore stays
// within 1-3, which the kTitles[s - 1] lookup relies on.
int32_t layout_scale(const M11GameView *view) {
    if (!view || view->font_scale_override < 2) return 1;
    return view->font_scale_override >= 3 ? 3 : 2;
}

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

int32_t glyphs(const char *text) { return m11_count_visible_glyphs_utf8(text); }

// The banner's texts are not catalogue texts; only the value is put in.
void with_value(char *out, size_t size, const char *before, const char *value, const char *after) {
    std::snprintf(out, size, "%s%s%s", before, value, after);
}

bool has_text(const char *s) { return s && s[0]; }

}  // namespace

// The result is the prompt's y position, not a success flag.
int32_t M11_GameView_GetForcedPauseDialogLayout(const M11GameView *view, int32_t surface_width,
                                                int32_t surface_height, M11ForcedPauseDialogLayout *out) {
    if (!out) return 0;
    m11_forced_pause_dialog_layout_for(view, surface_width, surface_height, out);
    return out->prompt_y;
}

int M11_GameView_GetReminderBannerLayout(const M11GameView *view, int32_t surface_width, int32_t surface_height,
                                         M11ReminderBannerLayout *out) {
    (void)surface_height;
    if (!out) return 0;
    *out = M11ReminderBannerLayout{};
    const int32_t s = layout_scale(view);
    const SessionTimerRuntime *timer = view ? &view->session_timer : nullptr;
    char remaining[16];
    SessionTimerRuntime_FormatRemaining(timer, remaining, sizeof remaining);
    // The wording gets shorter as the glyphs get wider.
    if (s == 1) {
        with_value(out->text, sizeof out->text, "SESSION TIMER ", remaining, " REMAINING");
    } else if (s == 2) {
        with_value(out->text, sizeof out->text, "", remaining, " LEFT");
    } else {
        // Hours and minutes round up, so the banner does not understate the time left: 3601
        // seconds show 2H, 61 show 2M, 59 show 59S. A negative value means no running countdown
        // and shows OFF.
        const int32_t left = SessionTimerRuntime_RemainingSeconds(timer);
        if (left < 0)
            std::snprintf(out->text, sizeof out->text, "OFF");
        else if (left >= 3600)
            std::snprintf(out->text, sizeof out->text, "%dH LEFT", (int)((left + 3599) / 3600));
        else if (left < 60)
            std::snprintf(out->text, sizeof out->text, "%dS LEFT", (int)left);
        else
            std::snprintf(out->text, sizeof out->text, "%dM LEFT", (int)((left + 59) / 60));
    }
    out->scale = s;
    out->box_x = 4;
    out->box_y = 4;
    out->box_h = 28;
    out->box_w = 312;
    // A narrower surface leaves 4 pixels on each side, so 200 gives 192, but the box does not go
    // below 64. A width of 0 or less keeps the 312 default.
    if (surface_width >= 1 && surface_width <= 319) out->box_w = surface_width < 73 ? 64 : surface_width - 8;
    out->area_x = s * 8 + 4;
    out->area_y = s * 4 + 4;
    // The text area keeps room for at least one glyph cell, 8 pixels times the scale.
    out->area_w = max32(s * 8, out->box_w - s * 16);
    const int32_t text_w = s * 8 * glyphs(out->text);
    // Text wider than the area starts at its left edge, since centring would push it out to the
    // left.
    out->text_x = text_w <= out->area_w ? out->area_x + (out->area_w - text_w) / 2 : out->area_x;
    out->text_y = s * 4 + 4;
    return 1;
}

int m11_return_confirm_dialog_layout_for(const M11GameView *view, int32_t surface_width, int32_t surface_height,
                                         const char *overlay_title, const char *overlay_yes, const char *overlay_no,
                                         M11ReturnConfirmDialogLayout *out) {
    if (!out) return 0;
    *out = M11ReturnConfirmDialogLayout{};
    const int32_t s = layout_scale(view);
    const bool compact = !view || view->font_scale_override < 2;
    const char *domain = m11_game_view_text_domain(view);
    static const char *const kTitles[3] = {"RETURN TO START MENU?", "RETURN TO MENU?", "QUIT?"};
    // The overlay title is used only at scale 1; the larger scales need the shorter questions. The
    // overlay's yes and no captions apply at every scale.
    const char *title = s == 1 && has_text(overlay_title) ? overlay_title
                                                           : gk_po_gettext_in_domain(domain, kTitles[s - 1]);
    std::snprintf(out->title, sizeof out->title, "%s", title);
    std::snprintf(out->yes, sizeof out->yes, "%s",
                  has_text(overlay_yes) ? overlay_yes : gk_po_gettext_in_domain(domain, "YES"));
    std::snprintf(out->no, sizeof out->no, "%s",
                  has_text(overlay_no) ? overlay_no : gk_po_gettext_in_domain(domain, "NO"));
    out->scale = s;
    const int32_t sw = surface_width, sh = surface_height;
    int32_t h = compact ? 50 : s * 12 + 38;
    // Capping the height at sh - 8 first keeps the two y clamps below from conflicting, because sh
    // - h - 4 is then at least 4.
    h = min32(h, sh - 8);
    int32_t y = (sh - h) / 2;
    y = max32(y, 4);
    y = min32(y, sh - h - 4);
    const int32_t widest = max32(glyphs(out->title), max32(glyphs(out->yes), glyphs(out->no)));
    // Untranslated at scale 1, the 21-glyph title needs 8 * 21 + 12 = 180 pixels, which the
    // compact minimum raises to 200; on a 320-pixel surface the box then starts at x 60.
    int32_t w = s * 8 * widest + s * 12;
    w = max32(w, compact ? 200 : sw - 8);
    w = min32(w, sw - 8);
    // Applied after the surface limit, so the 120 minimum wins over it.
    w = max32(w, 120);
    int32_t x = sw - w > 9 ? (sw - w) / 2 : 4;
    x = min32(x, sw - w - 4);
    out->box_x = x;
    out->box_y = y;
    out->box_w = w;
    out->box_h = h;
    int32_t title_w = s * 8 * glyphs(out->title);
    // A title that does not fit the box at the two small scales gives way
    // to the short question.
    if (view == nullptr || view->font_scale_override <= 2) {
        if (title_w > w - s * 12) {
            std::snprintf(out->title, sizeof out->title, "%s", "RETURN TO MENU?");
            // The box keeps its width; the title is measured again because title_x is centred from
            // this value.
            title_w = s * 8 * glyphs(out->title);
        }
    }
    out->title_x = x + max32((w - title_w) / 2, s * 6);
    out->title_y = compact ? y + 18 : y + s * 9;
    out->button_row_y = compact ? y + h - 16 : y + h - s * 9;
    out->half_width = w / 2;
    return 1;
}

int m11_question_dialog_layout(const M11GameView *view, int32_t surface_width, int32_t surface_height,
                               M11QuestionDialogLayout *out) {
    if (!out) return 0;
    *out = M11QuestionDialogLayout{};
    if (!view) return 0;
    char message[M11_DIALOG_MESSAGE_SIZE];
    // The precision keeps the read inside dialog_message even when the array holds no terminator.
    std::snprintf(message, sizeof message, "%.*s", (int)sizeof view->dialog_message - 1, view->dialog_message);
    out->choice_count = view->dialog_choice_count < 0 ? 0
                        : view->dialog_choice_count > M11_DIALOG_MAX_CHOICES ? M11_DIALOG_MAX_CHOICES
                                                                              : view->dialog_choice_count;
    // A line fits inside the frame: 36 characters of the program's 6-pixel
    // letters, fewer in the title's own 8-pixel font, which the frame draws
    // in once a game has loaded it.
    out->box_w = 240;
    // Unlike layout_scale, this does not stop at 3.
    const int32_t scale = view->font_scale_override > 0 ? view->font_scale_override : 1;
    const int32_t cell = (view->font_loaded ? 8 : 6) * scale;
    // With the 8-pixel font, scale 1 allows 224 / 8 = 28 characters and scale 2 allows 14. The
    // lower bound of 1 keeps the wrapping loop advancing.
    const size_t most = (size_t)std::max(1, std::min(36, (out->box_w - 16) / cell));
    const char *rest = message;
    // Each line breaks after the last sentence that ends within the limit, else at the last space,
    // else mid-word. With a limit of 14, "SAVE FAILED. TRY AGAIN NOW" splits after the full stop.
    // Text left over after three lines is dropped.
    while (*rest && out->line_count < 3) {
        size_t n = std::strlen(rest);
        if (n > most) {
            n = most;
            size_t sentence = 0;
            for (size_t i = 1; i < n; ++i)
                if (rest[i] == ' ' && rest[i - 1] == '.') sentence = i;
            if (sentence > 0) {
                n = sentence;
            } else {
                while (n > 0 && rest[n] != ' ') --n;
                // Without a space to break at, a full line is cut; an n of 0 would repeat the same
                // text.
                if (n == 0) n = most;
            }
        }
        std::snprintf(out->lines[out->line_count++], sizeof out->lines[0], "%.*s", (int)n, rest);
        rest += n;
        while (*rest == ' ') ++rest;
    }
    out->box_x = (surface_width - out->box_w) / 2;
    // Two lines and three choices give 8 + 20 + 6 + 36 + 4 = 74. On a 200-pixel surface the box
    // starts at y 63 and the choices at 97, 109 and 121, so both formulas must change together.
    out->box_h = 8 + 10 * out->line_count + 6 + 12 * out->choice_count + 4;
    out->box_y = (surface_height - out->box_h) / 2;
    for (int32_t i = 0; i < out->choice_count; ++i)
        out->choice_y[i] = out->box_y + 8 + 10 * out->line_count + 6 + 12 * i;
    return 1;
}

// Returns the choice counted from 1, or 0 for none. Each row accepts 11 of its 12 pixels: with
// choices at 97 and 109, y 95-105 is the first, 106 is neither and 107 starts the second.
int32_t m11_question_dialog_choice_at(const M11QuestionDialogLayout *layout, int32_t x, int32_t y) {
    if (!layout || x < layout->box_x + 40 || x >= layout->box_x + layout->box_w - 40) return 0;
    for (int32_t i = 0; i < layout->choice_count && i < 4; ++i)
        if (y >= layout->choice_y[i] - 2 && y < layout->choice_y[i] + 9) return i + 1;
    return 0;
}

int M11_GameView_GetReturnConfirmDialogLayout(const M11GameView *view, int32_t surface_width,
                                              int32_t surface_height, M11ReturnConfirmDialogLayout *out) {
    // Null captions select the catalogue texts.
    return m11_return_confirm_dialog_layout_for(view, surface_width, surface_height, nullptr, nullptr, nullptr, out);
}

int32_t M11_GameView_ForcedPauseDialogLayoutMaxTextPixelWidth(const M11ForcedPauseDialogLayout *l) {
    if (!l) return 0;
    // Measures the widest text in glyphs, not bytes, so multi-byte letters count once; the other
    // two width helpers do the same.
    return l->scale * 8 * max32(glyphs(l->title), max32(glyphs(l->prompt), glyphs(l->dismiss)));
}

int32_t M11_GameView_ReminderBannerLayoutMaxTextPixelWidth(const M11ReminderBannerLayout *l) {
    if (!l) return 0;
    return l->scale * 8 * glyphs(l->text);
}

int32_t M11_GameView_ReturnConfirmDialogLayoutMaxTextPixelWidth(const M11ReturnConfirmDialogLayout *l) {
    if (!l) return 0;
    return l->scale * 8 * max32(glyphs(l->title), max32(glyphs(l->yes), glyphs(l->no)));
}
