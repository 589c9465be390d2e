/*
 * Paints the message, changelog, museum, manual, bestiary, item, screenshot and save screens into
 * an indexed W by H pixel buffer, reading the menu state without changing it. The extras screens
 * start with begin_extras, which paints the backdrop and title band and returns a layout; panels
 * and rows are then placed from its margin m and from T, the y just under the band. The manual,
 * bestiary, item and screenshot screens also leave a subtitle in shared buffers, which
 * M12_StartupMenu_Draw gets painted after its overlay. Order matters throughout: shadows go down
 * before lit text, and frames before their contents.
 */
#include <cstdio>
#include <cstring>

#include "launcher/model/card_art_m12.h"
#include "launcher/classic/card_preview_m12.h"
#include "launcher/classic/classic_pieces_m12.h"
#include "launcher/classic/classic_views_m12.h"
#include "launcher/model/extras_m12.h"
#include "launcher/model/game_options_m12.h"
#include "launcher/model/launcher_messages_m12.h"
#include "launcher/render/modern_toolkit_m12.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

// The result lies in lo..hi only while lo <= hi. With lo 0 and hi -1 an input of 0 gives -1, so a
// caller that computes hi from a count has to rule out the empty list first.
int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// All three are pixels: m is the margin at the sides and above the title band, h is the band's
// height, and T = m + h is the first y below it.
struct ExtrasLayout {
    int32_t m, h, T;
};

// The margin is a thirtieth of the width but at least 12, and the band a quarter of the height, or
// 64 on screens lower than 260. For 640 by 480 this gives m 21, h 120 and T 141.
ExtrasLayout extras_layout(int32_t W, int32_t H) {
    ExtrasLayout l;
    l.m = W / 30 <= 12 ? 12 : W / 30;
    l.h = H >= 260 ? H / 4 : 64;
    l.T = l.m + l.h;
    return l;
}

ExtrasLayout begin_extras(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H, const char *title) {
    const ExtrasLayout l = extras_layout(W, H);
    m12_draw_modern_background(menu, p, W, H);
    m12_draw_modern_hero(menu, p, W, H, l.m, l.m, W - 2 * l.m, l.h, title);
    return l;
}

// The text is copied because callers pass buffers on their own stack, which are gone by the time
// draw_extras_subtitle paints. Text longer than the shared buffer is cut. A null right part only
// clears its flag; the old characters stay in the buffer but are not shown.
void set_subtitle(const char *text, const char *right) {
    std::snprintf(g_m12_extras_subtitle_buf, sizeof g_m12_extras_subtitle_buf, "%s", text);
    g_m12_extras_subtitle_active = 1;
    if (right) {
        std::snprintf(g_m12_extras_subtitle_right_buf, sizeof g_m12_extras_subtitle_right_buf, "%s", right);
    }
    g_m12_extras_subtitle_right_active = right ? 1 : 0;
}

// The larger scale of titles: 2, 3 or 4 for F 1, 2, 3.
int32_t large_scale(void) {
    const int32_t f = g_m12_active_font_scale;
    return f < 2 ? 2 : (f == 2 ? 3 : 4);
}

// The black copy, one pixel right and down, must go first so that the white text covers it. Null
// text draws nothing, so optional lines can be passed straight in.
void lit_text(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t y, const char *text) {
    if (!text) return;
    m12_draw_text_at_f(p, W, H, x + 1, y + 1, text, 0);
    m12_draw_text_at_f(p, W, H, x, y, text, 15);
}

// A list row's name: the selected one a scale larger over its shadow.
void row_name(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t y, const char *text, bool selected) {
    if (!text) return;
    if (selected) {
        m12_draw_text_raw(p, W, H, x + 1, y + 1, text, large_scale(), 1, 0);
        m12_draw_text_raw(p, W, H, x, y, text, large_scale(), 1, 15);
    } else {
        m12_draw_text_at_f(p, W, H, x, y, text, 15);
    }
}

// The index is written even when it is out of range, so callers must test the returned pointer
// before they use the index on card_art.
const M12LauncherEntry *activated(const M12StartupMenu *menu, int32_t *index) {
    *index = menu->activated_entry;
    return *index >= 0 && *index < M12_LAUNCHER_ENTRY_COUNT ? &menu->entries[*index] : nullptr;
}

}  // namespace

// The manual view relies on there being five names: it shows the first one lit under START HERE
// and loops over the other four.
const char *const g_m12_classic_manual_documents[5] = {"README.md", "RELEASE_NOTES.md", "docs/GLIMMERAK_GAP_LIST.md",
                                                       "docs/DATA_ACQUISITION_CHECKLIST.md", "docs/TKWEB_REFERENCE.md"};

// Kilobytes are cut, not rounded, and only megabytes carry a decimal: 1023 gives "1023 B", 1535
// gives "1 KB", 1048575 gives "1023 KB" and 1048576 gives "1.0 MB".
void m12_format_screenshot_size(char *out, size_t size, long bytes) {
    if (bytes <= 1023) {
        std::snprintf(out, size, "%ld B", bytes);
    } else if (bytes <= 1048575) {
        std::snprintf(out, size, "%ld KB", bytes / 1024);
    } else {
        std::snprintf(out, size, "%.1f MB", (double)bytes / 1048576.0);
    }
}

// This view computes its own band, a third of the height but at least 82, instead of using
// extras_layout. For 640 by 480 that is m 21, h 160 and T 181. The activated entry may be missing,
// so everything taken from it has a fallback.
void m12_draw_message_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const int32_t m = W / 30 <= 12 ? 12 : W / 30;
    const int32_t h = H / 3 <= 82 ? 82 : H / 3;
    const int32_t T = m + h;
    int32_t index;
    const M12LauncherEntry *e = activated(menu, &index);
    m12_draw_modern_background(menu, p, W, H);
    m12_draw_modern_hero(menu, p, W, H, m, m, W - 2 * m, h, m12_classic_tr(menu, "STATUS"));
    m12_draw_frame(p, W, H, m + 18, T + 14, W - 2 * m - 36, H - T - 42, 8, 0);
    const uint8_t accent = e && e->kind != M12_ENTRY_SETTINGS ? m12_accent_for_game(e->game_id) : 8;
    // No entry counts as good here, so a general message gets title colour 10. The card preview
    // below is stricter: it gets 14 only for an entry that exists and is available, and 12
    // otherwise.
    const bool good = !e || e->available;
    m12_draw_card_preview(p, W, H, e, e ? &menu->card_art[index] : nullptr, m + 30, T + 26, 132, 82, accent,
                          e && e->available ? 14 : 12);
    if (const char *title = menu->message_lines[0]) {
        m12_draw_text_raw(p, W, H, m + 179, T + 33, title, large_scale(), 1, 0);
        m12_draw_text_raw(p, W, H, m + 178, T + 32, title, large_scale(), 1, good ? 10 : 12);
    }
    lit_text(p, W, H, m + 178, T + 66, menu->message_lines[1]);
    {
        // The braces end the guard's life right after this one line of text, so it covers neither
        // the button nor the footer.
        const M12KeepLetterCase keep(m12_text_shows_data_dir(menu, menu->message_lines[2]));
        m12_draw_text_at_f(p, W, H, m + 178, T + 88, menu->message_lines[2], 7);
    }
    m12_draw_frame(p, W, H, m + 178, T + 118, 86, 24, 14, 0);
    m12_draw_text_at_f(p, W, H, m + 208, T + 125, menu->data_dir_scan_active ? "CANCEL" : "OK", 11);
    m12_draw_frame(p, W, H, 12, H - 20, W - 24, 12, 8, 0);
    const char *footer = m12_classic_tr(menu, "ENTER OR ESC RETURNS TO MENU");
    // The footer is measured and drawn with the same scale f, which keeps it centred at every font
    // size.
    const int32_t f = m12_font_scale();
    m12_draw_text_raw(p, W, H, (W - m12_measure_text(footer, f, 1)) / 2, H - 17, footer, f, 1, 7);
}

// The small-screen form of the message view works with fixed x positions: the text frame spans x
// 118 to 306, beside the box art. Without an activated entry the art call gets null for both the
// entry and its art.
void m12_draw_message_view(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    int32_t index;
    const M12LauncherEntry *e = activated(menu, &index);
    m12_draw_title(p, W, H, menu, m12_classic_tr(menu, "FRONTEND PREVIEW"), m12_classic_tr(menu, "STATUS"));
    m12_draw_box_art(menu, p, W, H, e, e ? &menu->card_art[index] : nullptr);
    m12_draw_frame(p, W, H, 118, 74, 188, 88, 8, 0);
    // Title colour 12 marks an entry that exists but is not available; a missing entry takes the
    // normal colour 2.
    const M12TextStyle title_style = {1, 1, (uint8_t)(e && !e->available ? 12 : 2), 1, 1, 0};
    m12_draw_centered_text(p, W, H, 90, menu->message_lines[0], &title_style);
    m12_draw_centered_text(p, W, H, 112, menu->message_lines[1], &g_textSmallShadow);
    {
        const M12KeepLetterCase keep(m12_text_shows_data_dir(menu, menu->message_lines[2]));
        m12_draw_centered_text(p, W, H, 134, menu->message_lines[2], &g_textSmallMuted);
    }
    m12_draw_frame(p, W, H, 180, 146, 64, 16, 14, 0);
    m12_draw_centered_text(p, W, H, 150, menu->data_dir_scan_active ? "CANCEL" : "OK", &g_textSmallAccent);
    m12_draw_classic_footer(menu, p, W, H, "ENTER OR ESC RETURNS TO MENU");
}

void m12_draw_changelog_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    char title[48];
    std::snprintf(title, sizeof title, "VERSION %s", M12_Changelog_VersionString());
    const ExtrasLayout l = begin_extras(menu, p, W, H, title);
    const int32_t m = l.m, T = l.T;
    m12_draw_frame(p, W, H, m, T + 10, W - 2 * m, H - T - 38, 8, 0);
    const int32_t b = menu ? menu->changelog.top_line : 0;
    const int32_t n = M12_Changelog_LineCount();
    // A start line outside the log leaves the panel empty, and only the position counter and key
    // help are drawn.
    if (b >= 0 && b < n) {
        const int32_t k = n - b < 12 ? n - b : 12;
        for (int32_t j = 0; j < k; ++j) {
            const char *line = M12_Changelog_GetLine(b + j);
            if (!line) break;
            if (j == 0) {
                // Only the log's very first line is treated as a heading. Once the view has
                // scrolled, the line at the top is ordinary text and loses the large scale.
                if (b == 0) {
                    m12_draw_text_raw(p, W, H, m + 15, T + 25, line, large_scale(), 1, 0);
                    m12_draw_text_raw(p, W, H, m + 14, T + 24, line, large_scale(), 1, 15);
                } else {
                    m12_draw_text_at_f(p, W, H, m + 14, T + 24, line, 15);
                }
            } else {
                m12_draw_text_at_f(p, W, H, m + 14, T + 44 + 20 * (j - 1), line, 15);
            }
        }
    }
    char where[32];
    std::snprintf(where, sizeof where, "LINE %d/%d", b + 1, n);
    m12_draw_text_at_f(p, W, H, W - m - 80, T + 24, where, 11);
    m12_draw_text_at_f(p, W, H, m + 14, H - 24, "UP/DOWN SCROLL  LEFT/RIGHT PAGE  ESC BACK", 11);
}

void m12_draw_museum_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const ExtrasLayout l = begin_extras(menu, p, W, H, "MUSEUM OF LORE");
    const int32_t m = l.m, T = l.T;
    // The clamp protects the direct lookup in g_museumCategories further down, which has no range
    // check of its own.
    const int32_t c = menu ? clamp(menu->museum_category, 0, 4) : 0;
    const int32_t pages = M12_Museum_GetCategoryPageCount();
    // The empty case is settled before clamp is called, since an upper bound of pages - 1 = -1
    // would turn page 0 into -1.
    const int32_t page = pages <= 0 || !menu || menu->museum_page < 0 ? 0 : clamp(menu->museum_page, 0, pages - 1);
    // The left column takes 32 percent of the width: at W 640, L is 204 and X, its right edge, is
    // 225. Both panels share top P and height Q, which makes them end at H - 28, clear of the
    // footer frame at H - 20.
    const int32_t L = 32 * W / 100, X = m + L, P = T + 10, Q = H - P - 28;
    m12_draw_frame(p, W, H, m, P, L, Q, 8, 0);
    m12_draw_text_at_f(p, W, H, m + 10, T + 20, "ARCHIVE SECTIONS", 11);
    for (int32_t i = 0; i < M12_MUSEUM_CATEGORY_COUNT; ++i) {
        const int32_t y = T + 40 + 28 * i;
        m12_draw_frame(p, W, H, m + 10, y, L - 20, 24, i == c ? 14 : 8, i == c ? 1 : 0);
        if (i == c) {
            lit_text(p, W, H, m + 18, y + 8, M12_Museum_GetCategoryTitle(i));
        } else {
            m12_draw_text_at_f(p, W, H, m + 18, y + 8, M12_Museum_GetCategoryTitle(i), 7);
        }
    }
    // The width is what remains after a 12 pixel gap, so the right edge falls on W - m and lines
    // up with the title band.
    m12_draw_frame(p, W, H, X + 12, P, W - m - X - 12, Q, 8, 0);
    if (const char *title = M12_Museum_GetCategoryTitle(c)) {
        m12_draw_text_raw(p, W, H, X + 23, T + 21, title, large_scale(), 1, 0);
        m12_draw_text_raw(p, W, H, X + 22, T + 20, title, large_scale(), 1, 15);
    }
    m12_draw_text_at_f(p, W, H, X + 22, T + 40, g_museumCategories[c][1], 11);
    char where[32];
    std::snprintf(where, sizeof where, "PAGE %d/%d", page + 1, pages);
    m12_draw_text_at_f(p, W, H, W - m - 72, T + 24, where, 7);
    // Bullet 0 is the page's lead line and is lit; the next four follow in the muted colour, 20
    // pixels apart.
    lit_text(p, W, H, X + 30, T + 68, M12_Museum_GetBullet(c, page, 0));
    for (int32_t j = 1; j <= 4; ++j) m12_draw_text_at_f(p, W, H, X + 30, T + 68 + 20 * j, M12_Museum_GetBullet(c, page, j), 7);
    m12_draw_frame(p, W, H, 12, H - 20, W - 24, 12, 8, 0);
    m12_draw_centered_text(p, W, H, H - 17, "ESC: BACK  UP/DOWN: SECTION  LEFT/RIGHT: PAGE", &g_textSmallMuted);
}

void m12_draw_manual_docs_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const ExtrasLayout l = begin_extras(menu, p, W, H, "MANUAL / DOCS");
    // No capture runbooks ship (they would name other programs), so the
    // subtitle and the right column leave them out.
    set_subtitle("LOCAL PROJECT MANUAL AND DATA CHECKLISTS", nullptr);
    const int32_t m = l.m, T = l.T, P = T + 10, Q = H - P - 28, w2 = (W - 2 * m - 12) / 2;
    m12_draw_frame(p, W, H, m, P, w2, Q, 8, 0);
    // The right column takes what is left, not w2 again, so an odd pixel is not lost: at W 641 the
    // left is 293 wide and the right 294.
    m12_draw_frame(p, W, H, m + w2 + 12, P, W - 2 * m - w2 - 12, Q, 8, 0);
    m12_draw_text_at_f(p, W, H, m + 10, T + 20, "START HERE", 11);
    lit_text(p, W, H, m + 18, T + 44, g_m12_classic_manual_documents[0]);
    for (int32_t i = 1; i < 5; ++i)
        m12_draw_text_at_f(p, W, H, m + 18, T + 44 + 22 * i, g_m12_classic_manual_documents[i], 15);
    const int32_t x2 = m + w2;
    m12_draw_text_at_f(p, W, H, x2 + 22, T + 20, "WHAT IT DOES NOT DO", 11);
    m12_draw_text_at_f(p, W, H, x2 + 30, T + 88, "docs/GLIMMERAK_GAP_LIST.md section G1", 15);
    char readme[160];
    std::snprintf(readme, sizeof readme, "README: %s", M12_ManualDocs_DefaultUrl());
    m12_draw_text_at_f(p, W, H, x2 + 30, T + 110, readme, 15);
    m12_draw_text_at_f(p, W, H, x2 + 30, T + 150, "Original game files stay user-supplied.", 7);
    m12_draw_text_at_f(p, W, H, x2 + 30, T + 172, "Screenshots in README must be real captures.", 7);
    m12_draw_frame(p, W, H, 12, H - 20, W - 24, 12, 8, 0);
    m12_draw_centered_text(p, W, H, H - 17, "ESC: BACK  ENTER: README URL IS LISTED ABOVE", &g_textSmallMuted);
}

void m12_draw_bestiary_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const int32_t category = menu ? menu->bestiary.category : 0;
    char title[96], subtitle[96];
    // The escaped bytes are a UTF-8 dash. The space after them also ends the last hex escape,
    // which would otherwise take in a following hex digit.
    std::snprintf(title, sizeof title, "BESTIARY \xE2\x80\x94 %s",
                  M12_Bestiary_CategoryName(category));
    const ExtrasLayout l = begin_extras(menu, p, W, H, title);
    const M12BestiaryState *s = menu ? &menu->bestiary : nullptr;
    const int32_t f = M12_Bestiary_FilteredCount(s);
    std::snprintf(subtitle, sizeof subtitle, "%d OF %d CREATURES", (int)f, (int)M12_Bestiary_TotalCount());
    set_subtitle(subtitle, nullptr);
    const int32_t m = l.m, T = l.T;
    m12_draw_frame(p, W, H, m, T + 10, W - 2 * m, H - T - 38, 8, 0);
    static const char *const k_attacks[] = {"MELEE", "RANGED", "MAGIC", "POISON", "FIRE", "PC34 SOURCE"};
    // Rows index the filtered list, and so do top_row and selected; they are not positions in the
    // full bestiary. The loop stops after ten rows, at the end of the filtered list, or at once
    // when there is no menu.
    for (int32_t r = 0; s && r < 10 && s->top_row + r < f; ++r) {
        const M12BestiaryEntry *e = M12_Bestiary_GetFiltered(s, s->top_row + r);
        if (!e) break;
        const int32_t y = T + 24 + 22 * r;
        row_name(p, W, H, m + 14, y, e->name, s->top_row + r == s->selected);
        // Kinds 1 to 5 pick their own word; 0 and values out of range fall back to slot 0,
        // "MELEE", so the array is never read outside its bounds.
        m12_draw_text_at_f(p, W, H, m + 200, y, k_attacks[e->attack_kind >= 1 && e->attack_kind <= 5 ? e->attack_kind : 0],
                           11);
        m12_draw_text_at_f(p, W, H, m + 280, y, e->notes ? e->notes : "", 15);
    }
    if (const M12BestiaryEntry *e = M12_Bestiary_GetSelected(s)) {
        m12_draw_text_at_f(p, W, H, m + 14, H - 44, e->source, 15);
    }
    m12_draw_text_at_f(p, W, H, m + 14, H - 24, "UP/DOWN SCROLL  LEFT/RIGHT CATEGORY  ESC BACK", 11);
}

void m12_draw_item_encyclopedia_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const int32_t c = menu ? menu->item_category : 0;
    const ExtrasLayout l = begin_extras(menu, p, W, H, "ITEM ENCYCLOPEDIA");
    char subtitle[256];
    std::snprintf(subtitle, sizeof subtitle, "CATEGORY: %s  [%d / %d]", gk_item_category_name(c),
                  c + 1, 7);
    set_subtitle(subtitle, nullptr);
    const int32_t m = l.m, T = l.T;
    m12_draw_frame(p, W, H, m, T + 10, W - 2 * m, H - T - 38, 8, 0);
    const int32_t n = gk_item_encyclopedia_count(), si = menu ? menu->item_selected : 0;
    const int32_t fi = menu ? menu->item_first_visible : 0;
    int32_t shown = 0;
    // j runs over the whole item list, and item_first_visible and item_selected are compared with
    // it, so both are whole-list positions. If category 1 held items 10 to 30 and the first
    // visible were 12, the rows would show items 12 to 23.
    for (int32_t j = 0; j < n && shown < 12; ++j) {
        const M12ItemEntry *e = gk_item_encyclopedia_get(j);
        if (!e) break;
        if (e->category != c || j < fi) continue;
        // The row comes from shown, not j, so skipped items leave no gaps; it is raised only after
        // its old value has placed the row.
        const int32_t y = T + 24 + 22 * shown++;
        char stats[32];
        gk_item_stats_text(e, stats, sizeof stats);
        row_name(p, W, H, m + 14, y, e->name, j == si);
        m12_draw_text_at_f(p, W, H, m + 220, y, stats, 11);
    }
    if (shown == 0) m12_draw_text_at_f(p, W, H, m + 14, T + 24, "(no items in this category)", 7);
    if (const M12ItemEntry *e = gk_item_encyclopedia_get(si)) {
        if (e->description) m12_draw_text_at_f(p, W, H, m + 14, H - 44, e->description, 15);
    }
    m12_draw_text_at_f(p, W, H, m + 14, H - 24, "UP/DOWN SCROLL  LEFT/RIGHT CATEGORY  ESC BACK", 11);
}

void m12_draw_screenshot_gallery_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const ExtrasLayout l = begin_extras(menu, p, W, H, "SCREENSHOT GALLERY");
    const int32_t n = menu ? menu->screenshots.count : 0;
    // A count of 1 or more also proves that menu is not null, which the selection read below
    // depends on. The selection counts from 0 and is shown from 1.
    if (n >= 1) {
        char subtitle[96], right[32];
        std::snprintf(subtitle, sizeof subtitle, "%d SCREENSHOTS \xE2\x80\x94 verification-screens/", n);
        std::snprintf(right, sizeof right, "%d / %d", menu->screenshots.selection + 1, n);
        set_subtitle(subtitle, right);
    } else {
        set_subtitle("verification-screens/ NOT FOUND", "0 / 0");
    }
    const int32_t m = l.m, T = l.T;
    m12_draw_frame(p, W, H, m, T + 10, W - 2 * m, H - T - 38, 8, 0);
    if (n <= 0) {
        m12_draw_text_at_f(p, W, H, m + 14, T + 24, "(no screenshots found in verification-screens/)", 7);
        m12_draw_text_at_f(p, W, H, m + 14, T + 46, "(run a verification probe to generate screens)", 7);
    }
    const M12ScreenshotGallery *g = menu ? &menu->screenshots : nullptr;
    // The loop starts at 0 even if top is negative, shows the window of 12 that begins at top, and
    // also stops at M12_SCREENSHOT_GALLERY_MAX, so a count that is too large cannot run past the
    // entries array.
    for (int32_t k = g && g->top > 0 ? g->top : 0; g && k < n && k < g->top + 12 && k < M12_SCREENSHOT_GALLERY_MAX; ++k) {
        const M12ScreenshotEntry &e = g->entries[k];
        const int32_t y = T + 24 + 22 * (k - g->top);
        char size[32];
        m12_format_screenshot_size(size, sizeof size, (long)e.size);
        row_name(p, W, H, m + 14, y, e.file_name, k == g->selection);
        m12_draw_text_at_f(p, W, H, m + 380, y, size, 11);
        // Sizes that are not both positive are left out, and the row then ends with the byte
        // count.
        if (e.width > 0 && e.height > 0) {
            char dims[32];
            std::snprintf(dims, sizeof dims, "%dx%d", (int)e.width, (int)e.height);
            m12_draw_text_at_f(p, W, H, m + 460, y, dims, 11);
        }
    }
    m12_draw_text_at_f(p, W, H, m + 14, H - 24, "UP/DOWN SCROLL  ACCEPT OPEN  ESC BACK", 11);
}

// The same view serves small and large screens. M12_SaveBrowser_Draw gets the buffer first, so the
// title, frames and rows here land on top of whatever it paints.
void m12_draw_save_browser_view(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    if (!menu) return;
    const M12SaveBrowser &b = menu->save_browser;
    M12_SaveBrowser_Draw(&b, p);
    m12_draw_title(p, W, H, menu, m12_classic_tr(menu, "FRONTEND PREVIEW"), m12_classic_tr(menu, "SAVE BROWSER"));
    m12_draw_frame(p, W, H, 28, 64, W - 56, H - 112, 8, 0);
    // Larger fonts need taller rows. The list window follows from this: at H 480 the 330 usable
    // pixels hold 15 rows of 22 but only 8 of 38, and at least one row is kept on very low
    // screens.
    const int32_t pitch = menu->font_scale <= 1 ? 22 : (menu->font_scale == 2 ? 27 : 38);
    const int32_t visible = (H - 150) / pitch < 1 ? 1 : (H - 150) / pitch;
    // Capping the count keeps i inside the saves array, whatever number the browser state holds.
    const int32_t count = clamp(b.count, 0, M12_SAVE_BROWSER_MAX_SAVES);
    for (int32_t i = b.top_row < 0 ? 0 : b.top_row; i < count && i < b.top_row + visible; ++i) {
        const int32_t y = 86 + (i - b.top_row) * pitch;
        const bool selected = i == b.selection;
        m12_draw_frame(p, W, H, 38, y - 4, W - 76, pitch - 2, selected ? 14 : 8, selected ? 1 : 0);
        const M12SaveBrowserEntry &e = b.saves[i];
        const char *text = M12_SaveBrowser_DisplayLine(&e);
        m12_draw_text_at_f(p, W, H, 46, y, text, selected ? 11 : 15);
    }
    if (count < 1) m12_draw_centered_text(p, W, H, H / 2, m12_classic_tr(menu, "NO SAVES FOUND"), &g_textSmallAccent);
    m12_draw_frame(p, W, H, 12, H - 20, W - 24, 12, 8, 0);
    m12_draw_centered_text(p, W, H, H - 17, M12_StartupMenu_SaveBrowserFooterText(menu), &g_textSmallMuted);
}
