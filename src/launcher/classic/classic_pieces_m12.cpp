/*
 * Paints the reusable parts of the launcher's pages into an indexed picture, one palette byte per
 * pixel, and builds the short texts that go with them. The drawing functions take the picture with
 * its size and lay shapes down from back to front, so frames and fills come before the text they
 * carry, and a shadow comes before its text. They keep nothing between calls: what they show comes
 * from the menu or entry passed in and from the shared font scale and high-contrast settings,
 * which must be in place beforehand. English strings serve as keys and are translated for the
 * menu's locale just before they are drawn.
 */
#include "launcher/classic/classic_pieces_m12.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_status_m12.h"
#include "launcher/render/language_flags_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"

namespace {

const char *tr(const M12StartupMenu *menu, const char *english) {
    return m12_translate_for_locale(m12_locale_index(menu), english);
}

const char *language_label(const M12StartupMenu *menu) {
    if (!menu->language_explicit) return tr(menu, "AUTO");
    int32_t i = menu->language_index;
    i = i < 0 ? 0 : (i > 20 ? 20 : i);
    return g_languages[i];
}

// The larger scale of titles and messages: 2, 3 or 4 for F 1, 2, 3.
int32_t large_scale(void) {
    // Values outside 1..3 fall into the end cases: 0 or less gives 2, and anything above 3 gives
    // 4.
    const int32_t f = g_m12_active_font_scale;
    return f < 2 ? 2 : (f == 2 ? 3 : 4);
}

}  // namespace

// Maps a game id to a palette index for its frames and fills. The match is exact and
// case-sensitive. A null id and an unknown id both give 8, so callers need no check of their own.
uint8_t m12_accent_for_game(const char *game_id) {
    if (!game_id) return 8;
    if (!std::strcmp(game_id, "tk1")) return 4;
    if (!std::strcmp(game_id, "rqz")) return 1;
    if (!std::strcmp(game_id, "tk2")) return 2;
    if (!std::strcmp(game_id, "zorva")) return 13;
    return 8;
}

// Lays out a wide panel with the logo on the left and a text column to its right, then three chips
// along the bottom edge. A null message leaves its line empty and the other lines stay where they
// are.
void m12_draw_modern_hero(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height, int32_t x,
                          int32_t y, int32_t w, int32_t h, const char *message) {
    if (!menu) return;
    const M12GraphicsTheme &t = m12_theme_for(menu);
    // A shift, not a factor: from 640 pixels up, the logo's width and height are doubled. The
    // centring of the logo and the start of the text column use the same shift, so both follow its
    // real size.
    const int32_t s = width >= 640 ? 1 : 0;
    m12_draw_frame(picture, width, height, x, y, w, h, t.border, t.top_band);
    m12_draw_frame(picture, width, height, x + 4, y + 4, w - 8, h - 8, t.accent, t.top_band);
    // The bar is inset by 8 on both sides, so a panel of 16 or less would give it a width of zero
    // or below.
    if (w > 16) m12_fill_rect(picture, width, height, x + 8, y + 8, w - 16, 6, t.accent);
    m12_draw_branding_logo(picture, width, height, x + 16, y + (h - (M12_BRANDING_LOGO_HEIGHT << s)) / 2, s);
    const int32_t a = x + 16 + (M12_BRANDING_LOGO_WIDTH << s);
    const int32_t f = m12_font_scale();
    const char *preview = tr(menu, "FRONTEND PREVIEW");
    // The copy in colour 0, one pixel right and down, must come first. In the other order the
    // shadow would cover parts of the bright text.
    m12_draw_text_raw(picture, width, height, a + 19, y + 19, preview, f, 1, 0);
    m12_draw_text_raw(picture, width, height, a + 18, y + 18, preview, f, 1, 15);
    if (message) {
        m12_draw_text_raw(picture, width, height, a + 19, y + 37, message, large_scale(), 1, 0);
        m12_draw_text_raw(picture, width, height, a + 18, y + 36, message, large_scale(), 1, 15);
    }
    m12_draw_text_at_f(picture, width, height, a + 18, y + 56, tr(menu, "READY TO LAUNCH"), 11);
    // The chips are 14 high and start 22 above the panel's bottom, which leaves 8 pixels under
    // them. Across, they cover 18 to 76, 82 to 140 + 30 = 170, and 176 to 268 from the text
    // column's left edge, so the gaps are 6 wide. A change to one width has to move the chips
    // after it.
    const int32_t cy = y + h - 22;
    m12_draw_frame(picture, width, height, a + 18, cy, 58, 14, t.accent, 8);
    m12_draw_text_at_f(picture, width, height, a + 24, cy + 3, language_label(menu), 15);
    m12_draw_frame(picture, width, height, a + 82, cy, 88, 14, t.accent, 8);
    // The mask wraps the mode into 0..3, so 4 shows entry 0 and -1 shows entry 3. The window mode
    // below is clamped instead, so -1 shows entry 0 there.
    m12_draw_text_at_f(picture, width, height, a + 88, cy + 3, tr(menu, g_presentationModes[menu->presentation_mode & 3]),
                       15);
    m12_draw_frame(picture, width, height, a + 176, cy, 92, 14, t.accent, 8);
    const int32_t wm = menu->window_mode < 0 ? 0 : (menu->window_mode > 2 ? 2 : menu->window_mode);
    m12_draw_text_at_f(picture, width, height, a + 182, cy + 3, tr(menu, g_windowModes[wm]), 15);
}

// Draws the band at the top of a page: two nested frames, an accent bar, the fixed title and up to
// two optional lines. The insets of 16, 20 and 24 apply to both sides, which is why 32, 40 and 48
// are taken off the width. A null subtitle or line is skipped and nothing else moves.
void m12_draw_title(uint8_t *picture, int32_t width, int32_t height, const M12StartupMenu *menu,
                    const char *subtitle, const char *line) {
    const M12GraphicsTheme &t = m12_theme_for(menu);
    m12_draw_frame(picture, width, height, 16, 12, width - 32, 48, t.border, t.top_band);
    m12_draw_frame(picture, width, height, 20, 16, width - 40, 40, t.accent, t.top_band);
    if (width > 48) {
        m12_fill_rect(picture, width, height, 24, 20, width - 48, 4, t.accent);
        m12_fill_rect_raw(picture, width, height, 24, 50, width - 48, 1, m12_grey_or_black());
    }
    m12_draw_centered_text(picture, width, height, 23, "GLIMMERAK", &g_textTitleShadow);
    if (subtitle) m12_draw_centered_text(picture, width, height, 17, subtitle, &g_textSmallShadow);
    if (line) m12_draw_centered_text(picture, width, height, 51, line, &g_textSmallMuted);
}

// Draws one entry of the main list as a row 180 wide and 18 high at a fixed left edge; only the
// vertical position is the caller's choice. A null entry draws nothing, and an entry without a
// label still gets its frame, marker and chip.
void m12_draw_main_row(uint8_t *picture, int32_t width, int32_t height, int32_t y, const M12LauncherEntry *entry,
                       int selected) {
    if (!entry) return;
    const uint8_t fill = selected ? 1 : 0;
    m12_draw_frame(picture, width, height, 122, y, 180, 18, selected ? 14 : 8, fill);
    m12_draw_frame(picture, width, height, 124, y + 2, 176, 14, selected ? 6 : 0, fill);
    // Selection is tested first, then high contrast, and only then availability. In high contrast
    // an unselected row therefore has the same marker whether or not its game is available, and
    // the chip's text tells them apart.
    const uint8_t marker = selected ? 14 : (g_m12_active_high_contrast ? 15 : (entry->available ? 2 : 12));
    m12_fill_rect_raw(picture, width, height, 126, y + 4, 6, 14, marker);
    m12_fill_rect_raw(picture, width, height, 138, y + 4, 1, 14, m12_grey_or_black());
    if (selected) m12_draw_text_at_f(picture, width, height, 144, y + 7, ">", 11);
    if (entry->label) {
        m12_draw_text_at_f(picture, width, height, 159, y + 8, entry->label, 0);
        m12_draw_text_at_f(picture, width, height, 158, y + 7, entry->label, entry->available ? 15 : 7);
    }
    const char *text;
    uint8_t chip, ink;
    // The order of these tests decides the word. Settings come first so that they read OPEN
    // whatever their available flag says, and their game id is not looked up. An unavailable game
    // reads MISSING when its hash set is complete and SCHEMA when it is not.
    if (entry->kind == M12_ENTRY_SETTINGS) {
        text = "OPEN", chip = selected ? 3 : 8, ink = 15;
    } else if (entry->available) {
        text = "READY", chip = selected ? 14 : 2, ink = 0;
    } else if (M12_AssetStatus_GameHasCompleteHashSet(entry->game_id)) {
        text = "MISSING", chip = selected ? 12 : 4, ink = selected ? 0 : 15;
    } else {
        text = "SCHEMA", chip = selected ? 11 : 1, ink = selected ? 0 : 15;
    }
    m12_draw_frame(picture, width, height, 236, y + 5, 58, 13, 0, chip);
    m12_draw_text_at_f(picture, width, height, 244, y + 7, text, ink);
}

// Draws one option row, 28 high, with the label on the left and a value chip on the right. Chip
// and flag are placed from the right edge, so they stay aligned when the row width changes: with x
// 0 and width 300 the chip covers 208 to 290 and the flag starts at 184. Null labels and values
// are skipped.
void m12_draw_game_opt_row(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y,
                           int32_t row_width, const char *label, const char *value, int focused, int locked,
                           int32_t flag_language, int show_flag) {
    const int32_t e = m12_font_scale();
    m12_draw_frame(picture, width, height, x, y, row_width, 28, focused ? 14 : 8, focused ? 1 : 0);
    if (label) {
        // A locked label loses its shadow and turns grey, while the outer frame still follows the
        // focus, so a locked row can be seen to hold the cursor.
        if (!locked) {
            m12_draw_text_raw(picture, width, height, x + 11, y + 11, label, e, 1, 0);
            m12_draw_text_raw(picture, width, height, x + 10, y + 10, label, e, 1, 15);
        } else {
            m12_draw_text_raw(picture, width, height, x + 10, y + 10, label, e, 1, 7);
        }
    }
    const uint8_t chip_fill = locked ? 8 : (focused ? 14 : 8);
    m12_draw_frame(picture, width, height, x + row_width - 92, y + 7, 82, 14, focused ? 14 : 8, chip_fill);
    if (value) {
        // A locked value is drawn in the chip's own colour, kept as it was.
        const uint8_t ink = locked ? 8 : (focused ? 0 : 15);
        m12_draw_text_raw(picture, width, height, x + row_width - 86, y + 10, value, e, 1, ink);
    }
    if (show_flag) m12_draw_language_flag(picture, width, height, x + row_width - 116, y + 8, flag_language);
}

// Builds a tick or a cross from squares of 3 by 3 pixels. In high contrast both have the same
// colour, so the shape alone carries the meaning.
void m12_draw_status_icon(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int matched) {
    struct Block {
        int8_t column, row;
    };
    // Offsets are signed because the tick's last square starts one row above y. The icon can thus
    // touch y - 1, and the caller must leave room for that.
    static const Block tick[] = {{1, 4}, {4, 7}, {7, 2}, {10, -1}};
    static const Block cross[] = {{1, 1}, {7, 1}, {1, 7}, {7, 7}, {4, 4}};
    const uint8_t colour = g_m12_active_high_contrast ? 15 : (matched ? 10 : 12);
    const Block *blocks = matched ? tick : cross;
    // Must equal the length of the chosen array, since it bounds the loop below.
    const int n = matched ? 4 : 5;
    for (int i = 0; i < n; ++i) {
        m12_fill_rect_raw(picture, width, height, x + blocks[i].column, y + blocks[i].row, 3, 3, colour);
    }
}

// Draws one card of a two-step choice: the platform while options_flow is 0, the presentation
// otherwise. The first half only works out the texts, the position and the status, and the second
// half draws them in a compact box or a full card. In the presentation step the status stays
// READY, because the data checks belong to the platform step.
void m12_draw_game_card_flow_view(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height,
                                  const M12LauncherEntry *entry) {
    if (!menu || !picture || !entry || !entry->game_id) return;
    const char *id = entry->game_id;
    enum { READY, SCANNING, NOT_FOUND } status = READY;
    const char *prompt;
    const char *choice;
    int32_t count, index, matched_version = -1;
    if (menu->options_flow != 0) {
        static const char *const k_choices[3] = {"ORIGINAL", "V2.1 UPSCALED", "GAME OPTIONS"};
        prompt = "CHOOSE PRESENTATION";
        count = 3;
        index = menu->options_card < 0 ? 0 : (menu->options_card > 2 ? 2 : menu->options_card);
        choice = k_choices[index];
    } else {
        // The call is given no length, so this array must be as long as the largest number of
        // architectures it can write.
        int32_t cards[11];
        count = M12_StartupMenu_GetPlatformCardArchitectures(id, cards);
        if (count <= 0) {
            m12_draw_sparse_center_box(picture, width, height, 188, 56, entry->label,
                                       tr(menu, "NO SUPPORTED NATIVE PLATFORM"), tr(menu, "ESC BACK"), 15);
            return;
        }
        prompt = "CHOOSE PLATFORM";
        // The empty case has already returned, so the last card is a valid index. With 3 cards,
        // options_card 5 shows card 2.
        index = menu->options_card < 0 ? 0 : (menu->options_card >= count ? count - 1 : menu->options_card);
        const int32_t architecture = cards[index];
        choice = M12_Architecture_Label((uint32_t)architecture);
        // The game's own bit is tested as well as the scan flags, so a game whose scan is finished
        // shows its result while other games are still being scanned.
        if ((menu->startup_scan_pending || menu->startup_scan_running) &&
            !(menu->startup_scan_completed & m12_deferred_game_bit(id))) {
            status = SCANNING;
        } else if (M12_AssetStatus_GameAvailable(&menu->asset_status, id) &&
                   M12_AssetStatus_GameHasMatchedArchitecture(&menu->asset_status, id, architecture)) {
            status = READY;
            matched_version = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, id, architecture);
        } else {
            status = NOT_FOUND;
        }
    }
    const char *status_text = tr(menu, status == SCANNING ? "SCANNING GAME DATA"
                                      : status == READY  ? "READY"
                                                         : "DATA FILES NOT FOUND");
    prompt = tr(menu, prompt);
    choice = tr(menu, choice);
    // A running scan counts as lit, so the warning frame and the empty fill appear only once the
    // data is known to be absent.
    const bool lit = status != NOT_FOUND;
    const bool compact = width < 200 || height < 128;
    if (compact) {
        char line[96];
        std::snprintf(line, sizeof line, "%s: %s", prompt, choice);
        m12_draw_sparse_center_box(picture, width, height, width - 16, 56, entry->label, line, status_text, 15);
    } else {
        // The card takes at most 184 lines, 44 of them outside the frame, and is centred
        // vertically. At height 200 the frame starts at (200 - 184 + 44) / 2 = 30 and is 140 high,
        // which leaves 30 below it. The status line further down sits 20 above the frame's bottom,
        // at 150 here.
        const int32_t c = height < 184 ? height : 184;
        const int32_t w = (width < 320 ? width : 320) - 24;
        const int32_t y0 = (height - c + 44) / 2;
        m12_draw_frame(picture, width, height, (width - w) / 2, y0, w, c - 44, lit ? 14 : 12,
                       lit ? m12_accent_for_game(id) : 0);
        if (entry->label) m12_draw_centered_text(picture, width, height, y0 + 10, entry->label, &g_textMediumShadow);
        m12_draw_centered_text(picture, width, height, y0 + 26, prompt, &g_textSmallAccent);
        char counter[32];
        std::snprintf(counter, sizeof counter, "%d / %d", index + 1, count);
        m12_draw_centered_text(picture, width, height, y0 + 42, counter, &g_textSmallMuted);
        m12_draw_centered_text(picture, width, height, y0 + 56, choice, &g_textMediumShadow);
        // Stays -1 unless the platform step found matching data, so no version line appears while
        // scanning or for missing files.
        if (matched_version >= 0) {
            const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, id, matched_version);
            if (v && v->short_label) {
                m12_draw_centered_text(picture, width, height, y0 + 76, tr(menu, v->short_label), &g_textSmallMuted);
            }
        }
        m12_draw_centered_text(picture, width, height, y0 + c - 64, status_text,
                               lit ? &g_textSmallAccent : &g_textSmallMuted);
    }
    // The compact box has room for the hint only on a wide enough picture;
    // the card layout always shows it.
    if (!compact || (width >= 240 && height >= 80)) {
        m12_draw_centered_text(picture, width, height, height - 12,
                               tr(menu, "LEFT/RIGHT CYCLE   ENTER ADVANCE   ESC BACK"), &g_textSmallMuted);
    }
}

// The tests run upwards, so each names only the last row of its group: row 12 fails the test for
// 9, passes the one for 14 and gives INPUT. Rows of 0 or less count as GENERAL. The settings lists
// group rows by their own ranges, so moving a row means changing both places.
const char *m12_settings_group_label(const M12StartupMenu *menu, int32_t row) {
    const char *english = row <= 0   ? "GENERAL"
                          : row == 1 ? "GRAPHICS"
                          : row <= 9 ? "RENDERER"
                          : row <= 14 ? "INPUT"
                          : row <= 16 ? "DATA"
                          : row <= 18 ? "DEBUG"
                                      : "AUDIO";
    return tr(menu, english);
}

// The buffer must hold M12_HASH_SUMMARY_SIZE bytes and must not be null. Known versions are used
// only in the complete form and verified files only in the other: 1 known and 3 required give "1
// VERSION / 3 FILES", while 2 verified of 5 give "2 OF 5 FILES HASHED".
void m12_format_hash_counts(char *buffer, int complete, unsigned long known, unsigned long verified,
                            unsigned long required) {
    if (complete) {
        std::snprintf(buffer, M12_HASH_SUMMARY_SIZE, "%lu VERSION%s / %lu FILE%s", known, known == 1 ? "" : "S",
                      required, required == 1 ? "" : "S");
    } else {
        std::snprintf(buffer, M12_HASH_SUMMARY_SIZE, "%lu OF %lu FILES HASHED", verified, required);
    }
}

// Returns 0 only for a null buffer; otherwise the buffer, of at least M12_HASH_SUMMARY_SIZE bytes,
// holds a terminated text and the result is 1.
int m12_format_hash_summary(const M12LauncherEntry *entry, char *buffer) {
    if (!buffer) return 0;
    buffer[0] = '\0';
    if (entry && entry->kind == M12_ENTRY_HINT_ORACLE) {
        // A null entry is treated like the settings entry. Settling that before the last branch is
        // what lets it read the game id without another check.
        std::snprintf(buffer, M12_HASH_SUMMARY_SIZE, "%s", "HRQZ.HTC + HRQZ.DAT + MINI.DAT");
    } else if (!entry || entry->kind == M12_ENTRY_SETTINGS) {
        std::snprintf(buffer, M12_HASH_SUMMARY_SIZE, "%s", "PROFILE AND DATA PATH");
    } else {
        const char *id = entry->game_id;
        m12_format_hash_counts(buffer, M12_AssetStatus_GameHasCompleteHashSet(id),
                               (unsigned long)M12_AssetStatus_GameKnownHashCount(id),
                               (unsigned long)M12_AssetStatus_GameVerifiedFileCount(id),
                               (unsigned long)M12_AssetStatus_GameRequiredFileCount(id));
    }
    return 1;
}
