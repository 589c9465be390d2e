// The modern picture of the extras' own views (manual, changelog, bestiary,
// item encyclopedia, screenshot gallery) and of the save browser, which
// shares the gallery's delete prompt.
#include <cstdio>
#include <cstring>
#include <vector>

#include "launcher/model/extras_m12.h"
#include "launcher/render/modern_views_m12.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/screenshot_gallery_m12.h"
#include "launcher/model/screenshot_picture_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

// Paints the launcher's text pages and picture views from the menu's state, which it takes as
// const: selection, scroll position and prompt flags are read here, not changed. Later drawing
// covers earlier drawing, so a page lays down its panel first, then the selected row's highlight,
// then the text, and the delete prompt last. What this code itself keeps between frames is two
// decoded pictures, one for the gallery's thumbnail and one for its viewer. Rows sit at fixed
// positions that have to agree with where clicks are looked up.
const char *tr(const M12StartupMenu *menu, const char *text) { return M12_StartupMenu_Translate(menu, text); }

// A decoded picture kept between frames: the launcher draws every frame,
// and a picture is read again only when another file (or the same file
// changed) is shown in that place.
struct PictureCache {
    // Path, file size, modified time and box size together form the key that a request is compared
    // with.
    char path[256] = {};
    // The starting values match no real request: a drawn box is never 0 wide, so the first picture
    // asked for is loaded.
    int64_t size = -1, modified = -1;
    int32_t box_w = 0, box_h = 0;
    // The loader's result, kept for failures too: a file that could not be read shows the
    // placeholder without being tried again each frame, until its key changes.
    int ok = 0;
    // The size of the picture inside the box. It may be smaller than the box, whose width stays
    // the row stride of the pixels.
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
};
// One cache per place, because the two boxes differ in size: with a shared one, switching between
// list and viewer would decode the picture again each time.
PictureCache s_thumbnail, s_viewer;

// Returns the given cache, reloaded first if its key differs from the entry and box. The reference
// shows whatever that cache holds, so a later call with the same cache can change the picture
// behind it.
const PictureCache &cached_picture(PictureCache &cache, const M12ScreenshotEntry &e, int32_t box_w, int32_t box_h) {
    if (std::strcmp(cache.path, e.path) == 0 && cache.size == e.size && cache.modified == e.modified &&
        cache.box_w == box_w && cache.box_h == box_h) {
        return cache;
    }
    // The key is stored before the load and whatever its outcome, which is what makes a failure
    // count as cached.
    std::snprintf(cache.path, sizeof cache.path, "%s", e.path);
    cache.size = e.size;
    cache.modified = e.modified;
    cache.box_w = box_w;
    cache.box_h = box_h;
    // Sized for the whole box and zeroed, so nothing of the previous picture remains. The 560 x
    // 350 thumbnail takes 784000 bytes.
    cache.rgba.assign((size_t)box_w * (size_t)box_h * 4, 0);
    cache.ok = M12_ScreenshotPicture_Load(e.path, box_w, box_h, cache.rgba.data(), &cache.w, &cache.h);
    return cache;
}

// Copies the picture with its top left corner at x0, y0, alpha included and without blending.
// Pixels outside the canvas are skipped one by one, so a position partly off the canvas is
// allowed.
void blit(const M12Canvas &c, const PictureCache &p, int32_t x0, int32_t y0) {
    for (int32_t y = 0; y < p.h; ++y) {
        const int32_t ty = y0 + y;
        if (ty < 0 || ty >= c.height) continue;
        for (int32_t x = 0; x < p.w; ++x) {
            const int32_t tx = x0 + x;
            if (tx < 0 || tx >= c.width) continue;
            // Source rows are box_w pixels apart, not w: in a box 560 wide, pixel 10 of row 2
            // starts at byte (2 * 560 + 10) * 4 = 4520.
            std::memcpy(c.pixels + ((size_t)ty * (size_t)c.width + (size_t)tx) * 4,
                        p.rgba.data() + ((size_t)y * (size_t)p.box_w + (size_t)x) * 4, 4);
        }
    }
}

// A picture that cannot be shown: a crossed, dark frame.
void draw_placeholder(const M12Canvas &c, const M12StartupMenu *menu, int32_t x, int32_t y, int32_t w, int32_t h) {
    fill_rect(c, x, y, w, h, M12Color{10, 10, 22});
    stroke_rounded_rect(c, x, y, w, h, 4, M12_BORDER_VIOLET);
    // Both diagonals get one dot per step of the shorter side. In a 560 x 350 box x advances by 1
    // or 2 (0, 1, 3, 4, ...) while y advances by 1, so the lines look slightly dotted.
    const int32_t n = w < h ? w : h;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t px = x + (int32_t)((int64_t)i * w / n), py = y + (int32_t)((int64_t)i * h / n);
        m12_blend_pixel(c, px, py, M12_DIM_VIOLET, 160);
        // The same column mirrored top to bottom: at i = 0 this is the box's last row, y + h - 1.
        m12_blend_pixel(c, px, y + h - 1 - (py - y), M12_DIM_VIOLET, 160);
    }
    draw_text_centered(c, x + w / 2, y + h / 2 - 7, tr(menu, "NO PREVIEW"), m12_ui_style(1, 1, M12_LAVENDER));
}

// The picture fitted into the box and centred in it, or the placeholder.
void draw_picture(const M12Canvas &c, const M12StartupMenu *menu, PictureCache &cache, const M12ScreenshotEntry &e,
                  int32_t x, int32_t y, int32_t w, int32_t h) {
    const PictureCache &p = cached_picture(cache, e, w, h);
    if (!p.ok) {
        draw_placeholder(c, menu, x, y, w, h);
        return;
    }
    // Half of the unused space goes on each side: a picture 467 wide in a box of 560 starts (560 -
    // 467) / 2 = 46 pixels in.
    blit(c, p, x + (w - p.w) / 2, y + (h - p.h) / 2);
}

// The folder as the player knows it: its last name.
void folder_name(const M12ScreenshotGallery &g, char *out, size_t size) {
    // Worked on in a copy, since trailing slashes are cut off in place and the gallery is const.
    char folder[512];
    std::snprintf(folder, sizeof folder, "%s", g.folder);
    // Cutting stops at one character, so a path of slashes alone is not emptied. "/games/shots//"
    // becomes "/games/shots", which gives "shots/".
    size_t n = std::strlen(folder);
    while (n > 1 && folder[n - 1] == '/') folder[--n] = '\0';
    // Without a slash the whole text is the name, as for a relative folder.
    const char *slash = std::strrchr(folder, '/');
    const char *name = slash && slash[1] ? slash + 1 : folder;
    // Long names are cut: the line only has to remind the player.
    std::snprintf(out, size, "%.64s/", name);
}

// Writes a byte count in the largest fitting unit. Whole kilobytes are rounded down, megabytes get
// one decimal: 1023 gives "1023 B", 1536 gives "1 KB", 1048575 gives "1023 KB" and 1572864 gives
// "1.5 MB".
void size_text(char *out, size_t size, int64_t bytes) {
    if (bytes <= 1023) {
        std::snprintf(out, size, "%lld B", (long long)bytes);
    } else if (bytes <= 1048575) {
        std::snprintf(out, size, "%lld KB", (long long)(bytes / 1024));
    } else {
        std::snprintf(out, size, "%.1f MB", (double)bytes / 1048576.0);
    }
}

// Draws the question centred on the canvas, at 510, 430 on a 1920 x 1080 one. It does not look at
// delete_armed: callers test that and call this after the rest of their view, or the view would
// cover it.
void draw_delete_prompt(const M12Canvas &c, const M12StartupMenu *menu, const char *file_name) {
    const int32_t x = (c.width - 900) / 2, y = (c.height - 220) / 2;
    draw_panel(c, x, y, 900, 220, M12Color{16, 14, 30}, M12_GOLD, 20);
    char line[320];
    M12_StartupMenu_FormatTranslated(menu, line, sizeof line, "DELETE %s?", file_name);
    {
        // The file's name as it is on disk; the question's words are
        // capitals already.
        const M12KeepLetterCase keep;
        draw_text_centered_fit(c, x + 450, y + 56, line, m12_ui_style(2, 2, M12_GOLD), 820);
    }
    // Drawn after the block above has closed, so the letter-case guard no longer applies to this
    // translated line.
    draw_text_centered_fit(c, x + 450, y + 140, tr(menu, "ENTER DELETES   ESC KEEPS"),
                           m12_ui_style(1, 1, M12_IVORY), 820);
}

// Draws the panel and the visible saves. The row pitch follows the font setting: 22 pixels below
// 2, 27 at 2, and 38 from 3 up, which gives 40, 33 or 23 rows. The rows start at y 82 and take at
// most 900 pixels, so they end above the panel's lower edge at 986.
void draw_save_rows(const M12Canvas &c, const M12StartupMenu *menu) {
    const M12SaveBrowser &b = menu->save_browser;
    const int32_t setting = menu->font_scale;
    // The rows where a click finds them.
    const int32_t pitch = setting < 2 ? 22 : 11 * (setting < 3 ? setting : 3) + 5;
    // The rows that stay above the footer's line (40 of 42 at 22 pixels).
    const int32_t rows = 900 / pitch;
    draw_panel(c, 142, 74, c.width - 172, 912, M12_PANEL_NAVY, M12_BORDER_VIOLET, 14);
    // Held to the array's size, so the loop below cannot index past the saves whatever the count
    // says.
    const int32_t count = b.count < 0 ? 0 : (b.count > M12_SAVE_BROWSER_MAX_SAVES ? M12_SAVE_BROWSER_MAX_SAVES : b.count);
    for (int32_t i = b.top_row < 0 ? 0 : b.top_row; i < count && i < b.top_row + rows; ++i) {
        const int32_t y = 82 + (i - b.top_row) * pitch;
        const bool current = i == b.selection;
        // The back button stands at the rows' left end: the rows start right of it.
        if (current) {
            // Two pixels short of the pitch, which leaves a gap between the highlight and the next
            // row.
            fill_rounded_rect(c, 150, y, c.width - 188, pitch - 2, 6, M12Color{40, 38, 72});
            stroke_rounded_rect(c, 150, y, c.width - 188, pitch - 2, 6, M12_GOLD);
        }
        const M12SaveBrowserEntry &e = b.saves[i];
        const char *text = M12_SaveBrowser_DisplayLine(&e);
        // The selection's colour wins over the loadable state: a save that cannot be loaded is
        // lavender until it is selected.
        const M12Color color = current ? M12_PALE_GOLD : (e.loadable ? M12_IVORY : M12_LAVENDER);
        // Centres a 14-pixel line in the row: 4 pixels down at pitch 22, 12 at pitch 38. Drawn
        // before the guard below exists, so the guard covers just the file name.
        draw_text(c, 166, y + (pitch - 14) / 2, text, m12_ui_style(1, 0, color));
        // File names are case-sensitive here: shown as they are on disk.
        const M12KeepLetterCase keep;
        draw_text(c, 1240, y + (pitch - 14) / 2, e.file_name, m12_ui_style(1, 0, M12_GOLD));
    }
}

// Draws one screenshot large, its name above. The caller passes an existing entry and adds any
// delete prompt afterwards.
void draw_viewer(const M12Canvas &c, const M12StartupMenu *menu, const M12ScreenshotEntry &e) {
    const int32_t W = c.width;
    draw_back_button(c, menu);
    {
        const M12KeepLetterCase keep;
        draw_text_centered_fit(c, W / 2, 130, e.file_name, m12_ui_style(2, 2, M12_GOLD), W - 400);
    }
    draw_panel(c, 96, 190, W - 192, 790, M12_PANEL_NAVY, M12_BORDER_VIOLET, 18);
    // The picture's box stays 20 pixels inside the panel above and below, and 24 at the sides. It
    // depends on the canvas width, so a resized canvas loads the picture again.
    draw_picture(c, menu, s_viewer, e, 120, 210, W - 240, 750);
}


// The frame every extras view shares: back button, title, subtitle line and
// the panel whose rows start at y 320, where a click finds them.
void begin_extras_view(const M12Canvas &c, const M12StartupMenu *menu, const char *title, const char *subtitle) {
    // Title and subtitle are drawn as given, so callers translate them first. A null subtitle
    // leaves its line out.
    draw_back_button(c, menu);
    draw_text(c, 160, 130, title, m12_ui_style(3, 3, M12_GOLD));
    if (subtitle) draw_text(c, 160, 210, subtitle, m12_ui_style(1, 1, M12_LAVENDER));
    // Callers draw their rows after this call: the panel's fill would hide anything already drawn
    // there.
    draw_panel(c, 64, 290, c.width - 128, 690, M12_PANEL_NAVY, M12_BORDER_VIOLET, 18);
}

// The category a click on either half of the header steps to.
void draw_category_arrows(const M12Canvas &c) {
    // Both arrows stand in the strip between the subtitle at y 210 and the panel's top at 290.
    draw_text(c, 96, 250, "<", m12_ui_style(2, 1, M12_GOLD));
    draw_text(c, c.width - 120, 250, ">", m12_ui_style(2, 1, M12_GOLD));
}

}  // namespace

void draw_manual_view(const M12Canvas &c, const M12StartupMenu *menu) {
    begin_extras_view(c, menu, tr(menu, "MANUAL / DOCS"), tr(menu, "LOCAL PROJECT MANUAL AND DATA CHECKLISTS"));
    const M12TextStyleRGBA heading = m12_ui_style(1, 1, M12_GOLD), line = m12_ui_style(1, 1, M12_IVORY),
                           note = m12_ui_style(1, 1, M12_LAVENDER);
    // The right column starts just past the middle, at 976 on a canvas 1920 wide.
    const int32_t x2 = c.width / 2 + 16;
    draw_text(c, 96, 320, tr(menu, "START HERE"), heading);
    draw_text(c, x2, 320, tr(menu, "WHAT IT DOES NOT DO"), heading);
    {
        // The documents the checkout holds, named as on disk.
        const M12KeepLetterCase keep;
        // Documents are 36 pixels apart, so the third stands at y 436. The first gets the paler
        // gold to stand out as the one to begin with.
        for (int32_t i = 0; i < M12_MANUAL_DOCUMENT_COUNT; ++i) {
            draw_text(c, 112, 364 + 36 * i, g_m12_manual_documents[i],
                      i == 0 ? m12_ui_style(1, 1, M12_PALE_GOLD) : line);
        }
        draw_text(c, x2 + 16, 364, g_m12_manual_limits_document, line);
        draw_text(c, x2 + 16, 400, "README: glimmerak.example/readme", line);
    }
    draw_text(c, x2 + 16, 560, tr(menu, "Original game files stay user-supplied."), note);
    draw_text(c, x2 + 16, 596, tr(menu, "Screenshots in README must be real captures."), note);
    draw_text(c, x2 + 16, 632, tr(menu, "No runbooks or lists of reference sites are shipped."), note);
}

void draw_changelog_view(const M12Canvas &c, const M12StartupMenu *menu) {
    char title[48], where[32];
    std::snprintf(title, sizeof title, "VERSION %s", M12_Changelog_VersionString());
    const int32_t b = menu->changelog.top_line, n = M12_Changelog_LineCount();
    std::snprintf(where, sizeof where, "LINE %d/%d", (int)(b + 1), (int)n);
    begin_extras_view(c, menu, title, where);
    if (n <= 0) {
        draw_text(c, 96, 324, tr(menu, "(no release notes)"), m12_ui_style(1, 1, M12_LAVENDER));
        return;
    }
    // Twelve lines 20 pixels apart from y 320, where a click finds them.
    for (int32_t j = 0; b >= 0 && j < 12 && b + j < n; ++j) {
        const char *text = M12_Changelog_GetLine(b + j);
        if (!text) break;
        // The highlight belongs to the first line of the notes, not to the first visible row, so
        // it scrolls away with that line.
        draw_text(c, 96, 322 + 20 * j, text, m12_ui_style(1, 0, b + j == 0 ? M12_PALE_GOLD : M12_IVORY));
    }
}

void draw_bestiary_view(const M12Canvas &c, const M12StartupMenu *menu) {
    const M12BestiaryState &s = menu->bestiary;
    char title[96], subtitle[96];
    // The category name is translated on its own and then placed into the translated pattern.
    M12_StartupMenu_FormatTranslated(menu, title, sizeof title, "BESTIARY - %s",
                                     tr(menu, M12_Bestiary_CategoryName(s.category)));
    M12_StartupMenu_FormatTranslated(menu, subtitle, sizeof subtitle, "%d OF %d CREATURES", (int)s.filtered_count,
                                     (int)M12_Bestiary_TotalCount());
    begin_extras_view(c, menu, title, subtitle);
    draw_category_arrows(c);
    if (s.filtered_count <= 0) {
        draw_text(c, 96, 324, tr(menu, "(no creatures in this category)"), m12_ui_style(1, 1, M12_LAVENDER));
        return;
    }
    // Ten rows 22 pixels apart from y 320, where a click finds them.
    for (int32_t r = 0; r < M12_BESTIARY_VISIBLE_ROWS; ++r) {
        // A position in the filtered list, not in the whole bestiary; s.selected counts the same
        // way, so the two can be compared below.
        const int32_t p = s.top_row + r;
        const M12BestiaryEntry *e = M12_Bestiary_GetFiltered(&s, p);
        // A null entry ends the rows, so a short category leaves the rest of the panel empty.
        if (!e) break;
        const int32_t y = 320 + 22 * r;
        const bool current = p == s.selected;
        if (current) {
            fill_rounded_rect(c, 72, y, c.width - 144, 22, 6, M12Color{40, 38, 72});
            stroke_rounded_rect(c, 72, y, c.width - 144, 22, 6, M12_GOLD);
        }
        draw_text(c, 96, y + 4, e->name, m12_ui_style(1, 0, current ? M12_PALE_GOLD : M12_IVORY));
        draw_text(c, 900, y + 4, tr(menu, M12_Bestiary_CategoryName(e->category)), m12_ui_style(1, 0, M12_LAVENDER));
        char health[32];
        std::snprintf(health, sizeof health, "HP %d", (int)e->health_max);
        draw_text(c, 1160, y + 4, health, m12_ui_style(1, 0, M12_GOLD));
        static const char *const k_attacks[] = {"MELEE", "RANGED", "MAGIC", "POISON", "FIRE", "PC34 SOURCE"};
        // Kinds 1 to 5 pick their own word and anything else falls back to entry 0, which keeps
        // the index inside the table: 2 gives "MAGIC", 0 or 9 gives "MELEE".
        draw_text(c, 1340, y + 4, tr(menu, k_attacks[e->attack_kind >= 1 && e->attack_kind <= 5 ? e->attack_kind : 0]),
                  m12_ui_style(1, 0, M12_GOLD));
    }
    if (const M12BestiaryEntry *e = M12_Bestiary_GetSelected(&s)) {
        draw_text(c, 96, 930, e->source, m12_ui_style(1, 0, M12_LAVENDER));
    }
}

// Lists one category straight from the full encyclopedia, with no filtered list in between.
// item_first_visible and item_selected are therefore indexes into the whole encyclopedia, not row
// numbers.
void draw_items_view(const M12Canvas &c, const M12StartupMenu *menu) {
    char subtitle[160];
    // The category counts from 0, so category 0 shows as 1 of 7.
    M12_StartupMenu_FormatTranslated(menu, subtitle, sizeof subtitle, "CATEGORY: %s  [%d / %d]",
                                     tr(menu, gk_item_category_name(menu->item_category)),
                                     (int)(menu->item_category + 1), 7);
    begin_extras_view(c, menu, tr(menu, "ITEM ENCYCLOPEDIA"), subtitle);
    draw_category_arrows(c);
    int32_t shown = 0;
    const int32_t count = gk_item_encyclopedia_count();
    for (int32_t j = menu->item_first_visible < 0 ? 0 : menu->item_first_visible; j < count && shown < 12; ++j) {
        const M12ItemEntry *e = gk_item_encyclopedia_get(j);
        if (e->category != menu->item_category) continue;
        // Rows advance for matching items alone: if items 5, 8 and 9 match, they stand at y 320,
        // 342 and 364 with no gaps for the ones skipped.
        const int32_t y = 320 + 22 * shown++;
        const bool current = j == menu->item_selected;
        if (current) {
            fill_rounded_rect(c, 72, y, c.width - 144, 22, 6, M12Color{40, 38, 72});
            stroke_rounded_rect(c, 72, y, c.width - 144, 22, 6, M12_GOLD);
        }
        draw_text(c, 96, y + 4, e->name, m12_ui_style(1, 0, current ? M12_PALE_GOLD : M12_IVORY));
        char stats[32];
        gk_item_stats_text(e, stats, sizeof stats);
        draw_text(c, 900, y + 4, stats, m12_ui_style(1, 0, M12_GOLD));
    }
    if (shown == 0) {
        draw_text(c, 96, 324, tr(menu, "(no items in this category)"), m12_ui_style(1, 1, M12_LAVENDER));
    }
}

void draw_save_browser_view(const M12Canvas &c, const M12StartupMenu *menu) {
    draw_text(c, 160, 36, tr(menu, "SAVE BROWSER"), m12_ui_style(2, 2, M12_GOLD));
    draw_save_rows(c, menu);
    // Drawn after the rows, because the panel reaches under the button and would paint over it.
    draw_back_button(c, menu);
    if (menu->save_browser.count < 1) {
        draw_text_centered(c, c.width / 2, c.height / 2, tr(menu, "NO SAVES FOUND"), m12_ui_style(1, 1, M12_GOLD));
    }
    // The prompt needs both a selected save and the armed flag, since the question names the file.
    if (const M12SaveBrowserEntry *e = M12_SaveBrowser_GetSelected(&menu->save_browser)) {
        if (menu->save_browser.delete_armed) draw_delete_prompt(c, menu, e->file_name);
    }
}

// Shows one of three pictures: the viewer, an empty-folder notice, or the list with a thumbnail.
// The first two return early.
void draw_screenshot_gallery_view(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t W = c.width;
    const M12ScreenshotGallery &g = menu->screenshots;
    const int32_t n = g.count < 0 ? 0 : (g.count > M12_SCREENSHOT_GALLERY_MAX ? M12_SCREENSHOT_GALLERY_MAX : g.count);
    const M12ScreenshotEntry *selected = M12_ScreenshotGallery_GetSelected(&g);
    // An open viewer without a selected entry falls through to the list, so draw_viewer gets a
    // real entry.
    if (g.viewer_open && selected) {
        draw_viewer(c, menu, *selected);
        if (g.delete_armed) draw_delete_prompt(c, menu, selected->file_name);
        return;
    }
    char folder[80];
    folder_name(g, folder, sizeof folder);
    draw_back_button(c, menu);
    draw_text(c, 160, 130, tr(menu, "SCREENSHOT GALLERY"), m12_ui_style(3, 3, M12_GOLD));
    char subtitle[400], right[32];
    if (n >= 1) {
        M12_StartupMenu_FormatTranslated(menu, subtitle, sizeof subtitle, "%d SCREENSHOTS IN %s", (int)n,
                                         folder);
        std::snprintf(right, sizeof right, "%d / %d", (int)(g.selection + 1), (int)n);
    } else {
        M12_StartupMenu_FormatTranslated(menu, subtitle, sizeof subtitle, "%s NOT FOUND", folder);
        std::snprintf(right, sizeof right, "0 / 0");
    }
    {
        // The folder and the files are named as on disk, as the footer and
        // the save browser name them.
        const M12KeepLetterCase keep;
        draw_text(c, 160, 210, subtitle, m12_ui_style(1, 1, M12_LAVENDER));
    }
    // Right-aligned: the text is measured in the style it is drawn with, so it ends at W - 160
    // however many digits it has.
    draw_text(c, W - 160 - m12_text_width(right, m12_ui_style(1, 1, M12_LAVENDER)), 210, right,
              m12_ui_style(1, 1, M12_LAVENDER));
    draw_panel(c, 64, 290, W - 128, 690, M12_PANEL_NAVY, M12_BORDER_VIOLET, 18);
    if (n == 0) {
        char line[400];
        M12_StartupMenu_FormatTranslated(menu, line, sizeof line, "(no screenshots found in %s)", folder);
        {
            const M12KeepLetterCase keep;
            draw_text(c, 96, 324, line, m12_ui_style(1, 1, M12_LAVENDER));
        }
        draw_text(c, 96, 360, tr(menu, "(the screenshot key in a game takes one)"), m12_ui_style(1, 1, M12_LAVENDER));
        return;
    }
    // Twelve rows of 22 pixels from y 320, where a click selects them.
    for (int32_t k = g.top < 0 ? 0 : g.top; k < n && k < g.top + M12_SCREENSHOT_GALLERY_VISIBLE; ++k) {
        // Counted from the top entry, so the first visible one lands at y 320 wherever the list is
        // scrolled to.
        const int32_t y = 320 + 22 * (k - g.top);
        const M12ScreenshotEntry &e = g.entries[k];
        const bool current = k == g.selection;
        if (current) {
            fill_rounded_rect(c, 72, y, W - 144, 22, 6, M12Color{40, 38, 72});
            stroke_rounded_rect(c, 72, y, W - 144, 22, 6, M12_GOLD);
        }
        const M12TextStyleRGBA style = m12_ui_style(1, 0, current ? M12_PALE_GOLD : M12_IVORY);
        {
            const M12KeepLetterCase keep;
            draw_text(c, 96, y + 4, e.file_name, style);
        }
        char bytes[32];
        size_text(bytes, sizeof bytes, e.size);
        draw_text(c, 1240, y + 4, bytes, m12_ui_style(1, 0, M12_GOLD));
        // Without a known size, that is unless both sides are above 0, the column stays blank.
        if (e.width > 0 && e.height > 0) {
            char dims[32];
            std::snprintf(dims, sizeof dims, "%dx%d", (int)e.width, (int)e.height);
            draw_text(c, 1440, y + 4, dims, m12_ui_style(1, 0, M12_GOLD));
        }
    }
    if (selected) {
        // The box runs from y 606 to 956, below the twelve rows, which end at 584, and inside the
        // panel, which ends at 980.
        draw_picture(c, menu, s_thumbnail, *selected, 96, 606, 560, 350);
        {
            const M12KeepLetterCase keep;
            draw_text(c, 700, 620, selected->file_name, m12_ui_style(1, 1, M12_IVORY));
        }
        char details[96], bytes[32];
        size_text(bytes, sizeof bytes, selected->size);
        if (selected->width > 0 && selected->height > 0) {
            std::snprintf(details, sizeof details, "%dx%d  %s", (int)selected->width, (int)selected->height, bytes);
        } else {
            std::snprintf(details, sizeof details, "%s", bytes);
        }
        draw_text(c, 700, 656, details, m12_ui_style(1, 1, M12_LAVENDER));
        // Last, so that the prompt covers the rows and the thumbnail.
        if (g.delete_armed) draw_delete_prompt(c, menu, selected->file_name);
    }
}
