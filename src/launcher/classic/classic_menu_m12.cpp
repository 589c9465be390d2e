/*
 * Turns the menu state into one finished indexed frame. M12_StartupMenu_Draw is the way in: it
 * sets the shared font scale and contrast, clears the buffer, then takes either the sparse path,
 * with small centred boxes, or the full path, which picks a view by menu->view and by screen size.
 * On the full path a theme overlay goes over the view, and on large screens the subtitle left by
 * an extras view goes over that. The two main views and the translation, footer and background
 * helpers that other views call are here too.
 */
#include <cstdio>
#include <cstring>

#include "shared/media/asset_status_m12.h"
#include "launcher/classic/card_preview_m12.h"
#include "launcher/classic/classic_a11y_m12.h"
#include "launcher/classic/classic_pieces_m12.h"
#include "launcher/classic/classic_views_m12.h"
#include "launcher/model/extras_m12.h"
#include "launcher/render/language_flags_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/launcher_messages_m12.h"
#include "launcher/render/modern_toolkit_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"

// These four are a one-frame mailbox: an extras view fills them while it draws, and
// draw_extras_subtitle reads them and clears the flags. The flags, not the text, say whether there
// is anything to show.
char g_m12_extras_subtitle_buf[256] = "";
int32_t g_m12_extras_subtitle_active = 0;
char g_m12_extras_subtitle_right_buf[32] = "";
int32_t g_m12_extras_subtitle_right_active = 0;

namespace {

// Continue is not part of menu->entries; it is the row chosen when selected_entry is -1. Having an
// entry of its own lets m12_draw_main_row draw it like the others. The space after the escaped
// bytes matters, because the C that follows is a hex digit and would join the escape.
const M12LauncherEntry kContinueEntry = {"\xC2\xBB CONTINUE", nullptr, M12_ENTRY_TITLE, 2, 1, 0};

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Index -1, used for Continue, and other values out of range give null, so callers test the
// pointer instead of the index.
const M12LauncherEntry *entry_at(const M12StartupMenu *menu, int32_t i) {
    return i >= 0 && i < M12_LAUNCHER_ENTRY_COUNT ? &menu->entries[i] : nullptr;
}

// A text measured at scale 1 and drawn at F, centred in a span.
void draw_in_span(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t span, int32_t y, const char *text,
                  uint8_t colour) {
    // A text of width 40 in a span of 100 starts 30 pixels in. One wider than the span gives a
    // negative offset and sticks out about equally on both sides, since nothing is cut here.
    const int32_t w = m12_measure_text(text, 1, 1);
    m12_draw_text_at_f(p, W, H, x + (span - w) / 2, y, text, colour);
}

// A text that is lit (selected): black one pixel right and down, then white.
void draw_lit_in_span(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t span, int32_t y, const char *text) {
    draw_in_span(p, W, H, x + 1, span, y + 1, text, 0);
    draw_in_span(p, W, H, x, span, y, text, 15);
}

void draw_button(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t y, int32_t w, int32_t h, int32_t text_y,
                 const char *text, bool selected) {
    m12_draw_frame(p, W, H, x, y, w, h, selected ? 14 : 8, selected ? 1 : 0);
    if (selected) {
        draw_lit_in_span(p, W, H, x, w, text_y, text);
    } else {
        draw_in_span(p, W, H, x, w, text_y, text, 7);
    }
}

// One card's colours and words: status goes to the preview picture, tag_fill and tag_ink colour
// the small label, and detail is the line at the card's foot.
struct CardLook {
    uint8_t status, tag_fill, tag_ink;
    const char *tag;
    const char *detail;
};

// Titles ask the launch gate, while other kinds go by the entry's availability and hash coverage.
// Colours and words are chosen apart: the gate's colours need a valid gate, but its words are used
// whenever the gate was fetched, with "OFFLINE" for a null text.
CardLook card_look(const M12StartupMenu *menu, int32_t i, bool selected) {
    const M12LauncherEntry &e = menu->entries[i];
    const bool complete = M12_AssetStatus_GameHasCompleteHashSet(e.game_id) != 0;
    CardLook look{};
    M12LaunchGate gate{};
    // The kind is tested first, so the gate is never asked about an entry that is not a title.
    const bool fetched = e.kind == M12_ENTRY_TITLE && M12_StartupMenu_GetLaunchGate(menu, i, &gate);
    if (fetched && gate.valid) {
        look.status = gate.may_launch ? 2 : 12;
        look.tag_fill = gate.may_launch ? (selected ? 14 : 2) : (selected ? 12 : 4);
        // Black ink goes on the brighter fills and white on the dark one: a blocked title is 15 on
        // 4 when idle and 0 on 12 when selected, while one that may launch always has ink 0.
        look.tag_ink = gate.may_launch || selected ? 0 : 15;
    } else {
        look.status = e.available ? 2 : 12;
        // Settings comes first because its label ignores availability. After that, an entry whose
        // data is absent is split by whether its hash set is complete: 12 or 4 if it is, 11 or 1
        // if not.
        if (e.kind == M12_ENTRY_SETTINGS) {
            look.tag_fill = selected ? 3 : 8;
        } else if (e.available) {
            look.tag_fill = selected ? 14 : 2;
        } else if (complete) {
            look.tag_fill = selected ? 12 : 4;
        } else {
            look.tag_fill = selected ? 11 : 1;
        }
        look.tag_ink = e.kind == M12_ENTRY_SETTINGS ? 15 : (e.available || selected ? 0 : 15);
    }
    switch (e.kind) {
    case M12_ENTRY_SETTINGS:
        look.tag = "OPEN";
        look.detail = "PERSISTED OPTIONS AND DISPLAY MODE";
        break;
    case M12_ENTRY_TITLE:
        look.tag = fetched && gate.status ? gate.status : "OFFLINE";
        look.detail = fetched && gate.detail ? gate.detail : "OFFLINE";
        break;
    default:
        look.tag = e.available ? "READY" : (complete ? "MISSING" : "SCHEMA");
        // The order of the tests matters: the museum and hint oracle lines are fixed, so they must
        // be caught before availability is looked at.
        look.detail = e.kind == M12_ENTRY_MUSEUM        ? "LORE, CREDITS, AND PRESERVATION NOTES"
                      : e.kind == M12_ENTRY_HINT_ORACLE ? "SELECT TO VERIFY ATARI R1 UTILITY DISK"
                      : e.available                     ? "VERIFIED DATA READY"
                      : complete                        ? "HASHED, BUT FILES ARE MISSING"
                                                        : "KNOWN SLOT, HASH COVERAGE STILL GROWING";
        break;
    }
    return look;
}

// Serves presentation modes of 0 and below. Each view with a case draws its box and returns; views
// without one, such as the bestiary or save browser, fall through to the main menu at the end.
void draw_sparse(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const char *language = m12_classic_language_label(menu);
    char line1[64], line2[64];
    switch (menu->view) {
    case M12_VIEW_SETTINGS:
        std::snprintf(line1, sizeof line1, "%s  %s", m12_classic_tr(menu, "LANGUAGE"), language);
        // Only modes up to 0 reach this function, so the clamp always selects element 0; it keeps
        // a negative mode from reading before the table.
        std::snprintf(line2, sizeof line2, "%s  %s", m12_classic_tr(menu, "GRAPHICS"),
                      m12_classic_tr(menu, g_presentationModes[clamp(menu->presentation_mode, 0, 3)]));
        m12_draw_sparse_center_box(p, W, H, 168, 56, "SETTINGS", line1, line2, 15);
        return;
    case M12_VIEW_MESSAGE: {
        const M12LauncherEntry *e = entry_at(menu, menu->activated_entry);
        m12_draw_sparse_center_box(p, W, H, 196, 60, menu->message_lines[0], menu->message_lines[1],
                                   menu->message_lines[2], e && !e->available ? 12 : 2);
        m12_draw_frame(p, W, H, W / 2 - 28, H / 2 + 44, 56, 14, 14, 0);
        m12_draw_centered_text(p, W, H, H / 2 + 48, "OK", &g_textSmallAccent);
        return;
    }
    case M12_VIEW_GAME_OPTIONS: {
        const M12LauncherEntry *e = entry_at(menu, menu->activated_entry);
        // Only a title in options flow 0 or 1 gets the card flow view. Any other case, including
        // no activated entry, falls back to the plain box.
        if (e && e->kind == M12_ENTRY_TITLE && (menu->options_flow == 0 || menu->options_flow == 1)) {
            m12_draw_game_card_flow_view(menu, p, W, H, e);
            return;
        }
        std::snprintf(line1, sizeof line1, "PATCH  %s", m12_classic_tr(menu, "UNAVAILABLE"));
        m12_draw_sparse_center_box(p, W, H, 188, 56, e ? e->label : "GAME OPTIONS", line1, "ENTER LAUNCH   ESC BACK",
                                   15);
        return;
    }
    case M12_VIEW_MUSEUM: {
        const int32_t c = clamp(menu->museum_category, 0, 4);
        m12_draw_sparse_center_box(p, W, H, 218, 70, M12_Museum_GetCategoryTitle(c),
                                   M12_Museum_GetBullet(c, clamp(menu->museum_page, 0, 2), 0),
                                   "ARROWS NAVIGATE   ESC BACK", 15);
        return;
    }
    case M12_VIEW_MANUAL:
        m12_draw_sparse_center_box(p, W, H, 218, 70, "MANUAL / DOCS", "README  DATA  GAP LIST", "ESC BACK", 15);
        return;
    case M12_VIEW_CHANGELOG: {
        char title[48];
        std::snprintf(title, sizeof title, "GLIMMERAK V%s", M12_Changelog_VersionString());
        const int32_t top = menu->changelog.top_line;
        // An out-of-range top line shows an empty text instead of asking the changelog for it.
        const char *line = top >= 0 && top < M12_Changelog_LineCount() ? M12_Changelog_GetLine(top) : "";
        m12_draw_sparse_center_box(p, W, H, 218, 70, title, line, "UP/DOWN SCROLL   ESC BACK", 15);
        return;
    }
    default:
        break;
    }
    // The main menu appears step by step as the animation counter runs.
    const uint32_t n = menu->animation_counter;
    const uint8_t k = g_m12_active_high_contrast ? 0 : 8;
    m12_fill_rect_raw(p, W, H, W / 2 - 62, 78, 124, 10, k);
    m12_fill_rect_raw(p, W, H, W / 2 - 54, 106, 108, 34, k);
    m12_draw_centered_text(p, W, H, 88, "TARKANETH", &g_textMediumShadow);
    m12_draw_centered_text(p, W, H, 110, language, &g_textSmallMuted);
    // Stages of the counter: below 16 only the heading and language show, from 16 the second line
    // joins, from 32 the first two rows, and from 48 the whole list.
    if (n >= 16) m12_draw_centered_text(p, W, H, 98, "REKZAAL", &g_textSmallMuted);
    if (n < 32) return;
    const int32_t c = menu->quick_resume_available ? 1 : 0;
    const int32_t u = 9 + c;
    const int32_t v = n < 48 ? 2 : u;
    const int32_t g = menu->selected_entry + c;
    // During the two-row stage the list grows just far enough to include the selection. Without a
    // Continue row, counter 40 and entry 5 selected give u 9, v 2, g 5 and so 6 rows. From 48 on v
    // equals u, and the result is always the full list.
    const int32_t rows = (g >= u || g < v) ? v : g + 1;
    for (int32_t r = 0; r < rows; ++r) {
        const char *label;
        bool selected;
        if (r == 0 && c) {
            label = "CONTINUE";
            selected = menu->selected_entry == -1;
        } else {
            // Continue takes row 0 when present and pushes the entries down by one, so c is
            // subtracted to get back to the entry index. A row beyond the entries gets a null
            // label.
            const int32_t i = r - c;
            label = i < M12_LAUNCHER_ENTRY_COUNT ? menu->entries[i].label : nullptr;
            selected = menu->selected_entry == i;
        }
        m12_draw_sparse_menu_row(p, W, H, W / 2 - 44, 108 + 10 * r, label, selected);
    }
    m12_draw_centered_text(p, W, H, 116 + 10 * rows, language, &g_textSmallMuted);
}

void draw_extras_subtitle(uint8_t *p, int32_t W, int32_t H) {
    if (g_m12_extras_subtitle_active != 1) return;
    // This runs only at widths of 400 and up, where W / 30 is at least 13 and therefore equals the
    // margin extras_layout uses. At W 640 the left text starts at x 35 and the right one at 509;
    // the right text has a fixed start and is not aligned to the edge.
    const int32_t g = W / 30;
    m12_draw_text_at_f(p, W, H, g + 15, g + 15, g_m12_extras_subtitle_buf, 0);
    m12_draw_text_at_f(p, W, H, g + 14, g + 14, g_m12_extras_subtitle_buf, 15);
    if (g_m12_extras_subtitle_right_active == 1) {
        m12_draw_text_at_f(p, W, H, W - g - 109, g + 15, g_m12_extras_subtitle_right_buf, 0);
        m12_draw_text_at_f(p, W, H, W - g - 110, g + 14, g_m12_extras_subtitle_right_buf, 15);
    }
    // Clearing the flags makes the text last one frame; otherwise the next view without a subtitle
    // would show this one.
    g_m12_extras_subtitle_active = 0;
    g_m12_extras_subtitle_right_active = 0;
}

}  // namespace

const char *m12_classic_tr(const M12StartupMenu *menu, const char *english) {
    return m12_translate_for_locale(m12_locale_index(menu), english);
}

const char *m12_classic_language_label(const M12StartupMenu *menu) {
    // A missing menu and a language the user has not set both read as AUTO. Only an explicit
    // choice is looked up, clamped to the table's indices 0 to 20.
    if (!menu || !menu->language_explicit) return m12_classic_tr(menu, "AUTO");
    return g_languages[clamp(menu->language_index, 0, 20)];
}

// The text is translated here, so callers pass plain English and must not translate it first.
void m12_draw_classic_footer(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H, const char *english) {
    m12_draw_frame(p, W, H, 12, H - 20, W - 24, 12, 8, 0);
    m12_draw_centered_text(p, W, H, H - 17, m12_classic_tr(menu, english), &g_textSmallMuted);
}

void m12_draw_legacy_background(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const M12GraphicsTheme &t = m12_theme_for(menu);
    m12_fill_rect(p, W, H, 0, 0, W, 10, t.stripe);
    m12_fill_rect(p, W, H, 0, 10, W, 16, t.top_band);
    if (H >= 35) {
        // The lines run across the full width, and the panel painted next covers their middle.
        // They stay visible only in the 8 pixel side strips and below the panel, so the order of
        // these steps must stay.
        for (int32_t y = 34; y < H; y += 18) m12_fill_rect(p, W, H, 0, y, W, 1, t.stripe);
    }
    if (H >= 43) m12_fill_rect(p, W, H, 8, 30, W - 16, H - 42, 0);
    m12_draw_frame(p, W, H, 8, 30, W - 16, H - 42, 8, 0);
}

// A side panel stands on the left and five cards fill the rest, three above two. At 640 by 480, m
// is 21, L 153, x0 184, R 435, cw 139 and ch 206. The card area ends at W - m, and its second row
// ends at H - m - 18, above the footer.
void m12_draw_main_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const int32_t m = W / 30 <= 12 ? 12 : W / 30;
    const int32_t L = 24 * W / 100 <= 100 ? 100 : 24 * W / 100;
    const int32_t x0 = m + 10 + L, R = W - 2 * m - 10 - L;
    const int32_t cw = (R - 16) / 3;
    const int32_t ch = (H - 2 * m - 26) / 2 <= 100 ? 100 : (H - 2 * m - 26) / 2;
    const int32_t s = W >= 640 ? 1 : 0;
    // Side panel items hang from T, just under the logo, or stand on B, the panel's bottom edge.
    // The logo doubles in size from a width of 640, which moves T down but leaves B alone.
    const int32_t T = m + 12 + (M12_BRANDING_LOGO_HEIGHT << s), B = m + ch;
    const M12GraphicsTheme &t = m12_theme_for(menu);

    m12_draw_modern_background(menu, p, W, H);
    m12_draw_frame(p, W, H, m, m, L, ch, t.border, 0);
    m12_fill_rect(p, W, H, m + 4, m + 4, L - 8, 4, t.accent);
    m12_draw_branding_logo(p, W, H, m + (L - (M12_BRANDING_LOGO_WIDTH << s)) / 2, m + 12, s);
    draw_in_span(p, W, H, m, L, T + 8, m12_classic_tr(menu, "FRONTEND PREVIEW"), 11);
    draw_in_span(p, W, H, m, L, T + 20, m12_classic_tr(menu, "SELECT A DESTINATION"), 7);
    m12_fill_rect_raw(p, W, H, m + 10, T + 34, L - 20, 1, m12_grey_or_black());
    draw_button(p, W, H, m + 8, T + 42, L - 16, 20, T + 48, "MUSEUM OF LORE", false);
    draw_button(p, W, H, m + 8, T + 66, L - 16, 20, T + 72, "CREDITS", false);
    draw_button(p, W, H, m + 8, T + 90, L - 16, 24, T + 98, "SETTINGS", menu->selected_entry == 8);
    // The art gets B - T - 168 pixels of height, so this test guarantees more than 20. It ends at
    // B - 48, just above the creature's name at B - 46.
    if (M12_CreatureArt_HasSelection(&menu->creature_art) && B - T > 188) {
        M12_CreatureArt_Draw(&menu->creature_art, p, W, H, m + 8, T + 120, L - 16, B - T - 168);
        const char *name = M12_CreatureArt_GetSelectedName(&menu->creature_art);
        if (name[0]) m12_draw_text_at_f(p, W, H, m + 8, B - 46, name, 7);
    }
    m12_draw_text_at_f(p, W, H, m + 6, B - 24, m12_classic_tr(menu, "DATA DIR"), 7);
    m12_draw_language_flag(p, W, H, m + 6, B - 40, menu->language_index);
    m12_draw_text_at_f(p, W, H, m + 28, B - 37, "LAUNCHER", 7);
    {
        const char *dir = M12_StartupMenu_GetVisibleDataDir(menu);
        const M12KeepLetterCase keep(m12_text_shows_data_dir(menu, dir));
        m12_draw_text_at_f(p, W, H, m + 6, B - 12, dir, 7);
    }

    if (menu->quick_resume_available) {
        // The Continue band starts 24 pixels above y1, so raising small margins to 26 keeps its
        // top at y 2 or lower on the screen.
        const int32_t y1 = m < 27 ? 26 : m;
        const bool selected = menu->selected_entry == -1;
        m12_draw_frame(p, W, H, x0, y1 - 24, R, 20, selected ? 7 : 8, 0);
        if (selected) {
            draw_lit_in_span(p, W, H, x0, R, y1 - 18, kContinueEntry.label);
        } else {
            draw_in_span(p, W, H, x0, R, y1 - 18, kContinueEntry.label, 7);
        }
    }

    const int32_t ph = 55 * ch / 100 <= 30 ? 30 : 55 * ch / 100;
    for (int32_t i = 0; i < 5; ++i) {
        const M12LauncherEntry &e = menu->entries[i];
        // Cards 3 and 4 start the second row at columns 0 and 1. In the 640 by 480 case card 4
        // lands at x 331, y 235.
        const int32_t c = i < 3 ? i : i - 3;
        const int32_t x = x0 + c * (cw + 8), y = m + (i >= 3 ? ch + 8 : 0);
        const bool selected = menu->selected_entry == i;
        const uint8_t accent = m12_accent_for_game(e.game_id);
        const CardLook look = card_look(menu, i, selected);
        m12_draw_frame(p, W, H, x, y, cw, ch, selected ? 14 : 8, selected ? 1 : 0);
        // The limits on R keep the fill widths positive: R 43 gives cw 9 and a strip 1 pixel wide,
        // and R 67 gives cw 17 and an accent field 1 pixel wide.
        if (selected && R > 42) m12_fill_rect_raw(p, W, H, x + 4, y + 4, cw - 8, 3, 14);
        if (R >= 67) m12_fill_rect(p, W, H, x + 8, y + 12, cw - 16, ph, accent);
        m12_draw_card_preview(p, W, H, &e, &menu->card_art[i], x + 10, y + 14, cw - 20, ph - 4, accent, look.status);
        if (e.label) {
            const int32_t scale = m12_style_scale(selected ? 2 : 1);
            m12_draw_text_raw(p, W, H, x + 9, y + ph + 19, e.label, scale, 1, 0);
            m12_draw_text_raw(p, W, H, x + 8, y + ph + 18, e.label, scale, 1, 15);
        }
        m12_draw_frame(p, W, H, x + 8, y + ph + 36, 132, 14, 0, look.tag_fill);
        m12_draw_text_at_f(p, W, H, x + 14, y + ph + 39, look.tag, look.tag_ink);
        const int32_t slot = slot_for_game_id(e.game_id);
        // slot_for_game_id may give a negative number, which must not index game_options; such a
        // card simply has no flag.
        if (e.kind == M12_ENTRY_TITLE && slot >= 0) {
            m12_draw_language_flag(p, W, H, x + cw - 28, y + 10, menu->game_options[slot].language);
        }
        m12_draw_text_at_f(p, W, H, x + 8, y + ch - 14, look.detail, 7);
    }
    m12_draw_classic_footer(menu, p, W, H, "UP/DOWN MOVE   ENTER OPEN   ESC EXIT");
}

void m12_draw_main_view(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    int32_t b = menu->selected_entry;
    // Continue has no entry of its own in the list, so the box art shows the game held in the
    // launch request. If that lookup gives an index out of range, entry_at turns it into null and
    // no art index is used.
    if (menu->quick_resume_available && b == -1) b = m12_entry_index_for_game_id(menu, menu->launch_request.game_id);
    const M12LauncherEntry *shown = entry_at(menu, b);
    m12_draw_title(p, W, H, menu, m12_classic_tr(menu, "FRONTEND PREVIEW"), m12_classic_tr(menu, "SELECT A DESTINATION"));
    m12_draw_box_art(menu, p, W, H, shown, shown ? &menu->card_art[b] : nullptr);
    m12_draw_frame(p, W, H, 118, 48, 188, 138, 8, 0);
    m12_draw_text_at_f(p, W, H, 126, 72, m12_classic_tr(menu, "LAUNCHER DESTINATIONS"), 11);
    int32_t y0 = 76;
    if (menu->quick_resume_available) {
        m12_draw_main_row(p, W, H, 76, &kContinueEntry, menu->selected_entry == -1);
        // The entries move down by exactly one 24 pixel row to make room for Continue.
        y0 = 100;
    }
    for (int32_t i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) {
        m12_draw_main_row(p, W, H, y0 + 24 * i, &menu->entries[i], menu->selected_entry == i);
    }
    m12_draw_frame(p, W, H, 18, 170, W - 36, 18, 8, 0);
    m12_draw_text_at_f(p, W, H, 24, 175, m12_classic_tr(menu, "DATA DIR"), 7);
    const char *dir = M12_StartupMenu_GetVisibleDataDir(menu);
    if (dir && *dir) {
        const M12KeepLetterCase keep(m12_text_shows_data_dir(menu, dir));
        m12_draw_text_at_f(p, W, H, 85, 176, dir, 0);
        m12_draw_text_at_f(p, W, H, 84, 175, dir, 15);
    }
    m12_draw_classic_footer(menu, p, W, H, "UP/DOWN MOVE   ENTER OPEN   ESC EXIT");
}

// Patterns go over the finished view, text included, and an overlay value other than 1 or 2 leaves
// the picture as it is. The size tests ensure at least one step and positive lengths: at H 61 the
// dot rows run from 36 to below 37, which is a single row.
void m12_apply_graphics_overlay(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const M12GraphicsTheme &t = m12_theme_for(menu);
    if (t.overlay == 1) {
        if (H >= 61) {
            int32_t k = 0;
            for (int32_t y = 36; y < H - 24; y += 6, ++k) {
                // Odd rows start one pixel further right, which staggers the dots.
                for (int32_t x = k % 2 ? 11 : 10; x < W - 10; x += 8) m12_put_pixel(p, W, H, x, y, t.accent);
            }
        }
        m12_draw_outline(p, W, H, 14, 34, W - 28, H - 50, t.accent);
    } else if (t.overlay == 2) {
        if (W >= 25 && H >= 53) {
            for (int32_t k = 1; 12 * k < W - 12; ++k) m12_fill_rect(p, W, H, 12 * k, 32, 2, H - 52, t.accent);
        }
        if (H >= 67 && W >= 25) {
            for (int32_t y = 40; y < H - 26; y += 10) m12_fill_rect(p, W, H, 12, y, W - 24, 1, t.border);
        }
        m12_draw_outline(p, W, H, 10, 32, W - 20, H - 46, t.border);
    }
}

// The buffer must hold at least width times height bytes, one per pixel with no padding between
// rows. A null pointer or a size below 1 returns before anything is touched, including the shared
// font settings.
void M12_StartupMenu_Draw(const M12StartupMenu *menu, uint8_t *indexed, int width, int height) {
    if (!menu || !indexed || width < 1 || height < 1) return;
    uint8_t *p = indexed;
    const int32_t W = width, H = height;
    // Both globals must be set before any drawing, since the views and text helpers read them. The
    // clamp also turns a font scale of 0 into 1.
    g_m12_active_font_scale = clamp(menu->font_scale, 1, 3);
    g_m12_active_high_contrast = menu->high_contrast ? 1 : 0;
    std::memset(p, 0, (size_t)W * (size_t)H);
    if (menu->presentation_mode <= 0) {
        draw_sparse(menu, p, W, H);
    } else {
        const bool legacy = W < 400 || H < 240;
        // Only small screens need this here, because the modern views paint their own background;
        // doing it after the view would cover it.
        if (legacy) m12_draw_legacy_background(menu, p, W, H);
        switch (menu->view) {
        case M12_VIEW_SETTINGS:
            (legacy ? m12_draw_settings_view : m12_draw_settings_view_modern)(menu, p, W, H);
            break;
        case M12_VIEW_MESSAGE:
            (legacy ? m12_draw_message_view : m12_draw_message_view_modern)(menu, p, W, H);
            break;
        case M12_VIEW_GAME_OPTIONS: m12_draw_game_options_view_modern(menu, p, W, H); break;
        case M12_VIEW_MUSEUM: m12_draw_museum_view_modern(menu, p, W, H); break;
        case M12_VIEW_MANUAL: m12_draw_manual_docs_view_modern(menu, p, W, H); break;
        case M12_VIEW_CHANGELOG: m12_draw_changelog_view_modern(menu, p, W, H); break;
        case M12_VIEW_SAVE_BROWSER: m12_draw_save_browser_view(menu, p, W, H); break;
        case M12_VIEW_BESTIARY: m12_draw_bestiary_view_modern(menu, p, W, H); break;
        case M12_VIEW_ITEMS: m12_draw_item_encyclopedia_view_modern(menu, p, W, H); break;
        case M12_VIEW_SCREENSHOTS: m12_draw_screenshot_gallery_view_modern(menu, p, W, H); break;
        default:
            (legacy ? m12_draw_main_view : m12_draw_main_view_modern)(menu, p, W, H);
            break;
        }
        // The overlay follows the view and the subtitle follows the overlay, so the theme's
        // pattern does not run through the subtitle.
        m12_apply_graphics_overlay(menu, p, W, H);
        if (!legacy) draw_extras_subtitle(p, W, H);
    }
    // The data folder stays out of what is announced.
    m12_launcher_a11y_emit(menu, W, H, 0);
}
