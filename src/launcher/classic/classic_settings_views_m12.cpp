/*
 * Draws the settings page in a modern and a classic layout, and the modern options page of one
 * game. Each page works out its geometry first, paints background and frames, and then walks down
 * its rows with labels and values taken from the menu. The settings pages share a scrolling window
 * of rows and the grouping that decides where headers go. The options page first checks which
 * entry is active and hands over to the card view while the player is still choosing. The menu is
 * only read here, so a changed setting shows up at the next drawing.
 */
#include <cstdio>

#include "shared/media/asset_status_m12.h"
#include "launcher/classic/card_preview_m12.h"
#include "launcher/classic/classic_pieces_m12.h"
#include "launcher/classic/classic_views_m12.h"
#include "launcher/render/language_flags_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/model/startup_menu_m12.h"

// The lengths of these two tables are repeated as clamp limits where the options page reads them,
// so an added label needs a higher limit there.
const char *const g_speedLabels[3] = {"SLOWER", "NORMAL", "FASTER"};
const char *const g_aspectRatios[5] = {"ORIGINAL", "4:3", "16:9", "16:10", "32:9"};

namespace {

// Lets the settings pages use the preview, box art and summary functions that expect a launcher
// entry. It has no game id, so code that receives it must go by its kind.
const M12LauncherEntry kSettingsEntry = {"SETTINGS", nullptr, M12_ENTRY_SETTINGS, 2, 1, 0};

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Rows sharing a key stand under one group header.
int32_t group_key(int32_t row) {
    // The keys are only compared with each other and are not used as row numbers. None is
    // negative, so a header variable that starts at -1 differs from all of them and the first row
    // drawn gets its header.
    if (row <= 0) return 0;
    if (row == 1) return 1;
    if (row <= 9) return 2;
    if (row <= 14) return 10;
    if (row <= 16) return 15;
    if (row <= 18) return 17;
    if (row <= 22) return 19;
    if (row <= 26) return 23;
    if (row <= 34) return 30;
    return 27;
}

// The window of row ids around the highlighted row: [first, end).
void row_window(int32_t settings_row, int32_t visible, int32_t *first, int32_t *end) {
    // Centres the highlighted row, then pulls the window back at the end of the list and last at
    // the start. With 6 visible rows in a longer list, row 1 gives -2, which becomes 0, so rows 0
    // to 5 show. The start must be corrected last, because a window larger than the list makes the
    // end correction negative.
    int32_t f = settings_row - visible / 2;
    if (f > M12_SETTINGS_ROW_COUNT - visible) f = M12_SETTINGS_ROW_COUNT - visible;
    if (f < 0) f = 0;
    *first = f;
    *end = f + visible >= M12_SETTINGS_ROW_COUNT ? M12_SETTINGS_ROW_COUNT : f + visible;
}

// Draws bright text over a shadow one pixel right and down. Null text is accepted and draws
// nothing.
void lit_text(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t y, const char *text) {
    if (!text) return;
    m12_draw_text_at_f(p, W, H, x + 1, y + 1, text, 0);
    m12_draw_text_at_f(p, W, H, x, y, text, 15);
}

}  // namespace

// Puts a hero panel across the top, a summary column on the left and the scrolling rows on the
// right. The menu must not be null.
void m12_draw_settings_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    const int32_t m = W / 30 <= 12 ? 12 : W / 30;
    const int32_t h = H / 3 <= 82 ? 82 : H / 3;
    // Everything below the hero is measured from its bottom edge, and 28 lines stay free for the
    // footer. At 640 by 480 the hero ends at 181, the two panels start at 191 and are 261 high,
    // and the left one is 243 wide.
    const int32_t T = h + m, P = T + 10, Q = H - P - 28, L = 38 * W / 100;
    m12_draw_modern_background(menu, p, W, H);
    m12_draw_modern_hero(menu, p, W, H, m, m, W - 2 * m, h, m12_classic_tr(menu, "SETTINGS"));
    m12_draw_frame(p, W, H, m, P, L, Q, 8, 0);
    m12_draw_text_at_f(p, W, H, m + 10, T + 20, m12_classic_tr(menu, "PERSISTED OPTIONS"), 11);
    // This is the test for a left column wider than 20: a width of 56 gives 2128 and a column of
    // 21, while 55 gives 2090 and a column of 20. The height test below does the same for the
    // plate, whose height is 1 when exactly 50 lines remain.
    if (38 * W >= 2100) {
        m12_fill_rect_raw(p, W, H, m + 10, T + 32, L - 20, 2, 14);
        if (H - P >= 50) m12_fill_rect_raw(p, W, H, m + 10, T + 40, L - 20, Q / 2 - 10, m12_grey_or_black());
    }
    // Inset by 2 on every side from the plate just painted, which remains visible as a thin
    // border.
    m12_draw_card_preview(p, W, H, &kSettingsEntry, nullptr, m + 12, T + 42, L - 24, Q / 2 - 14, 8, 14);
    const int32_t Y = P + Q / 2;
    lit_text(p, W, H, m + 10, Y + 18, "PERSISTED");
    m12_draw_text_at_f(p, W, H, m + 10, Y + 31, "SETTINGS", 7);
    char summary[M12_HASH_SUMMARY_SIZE];
    m12_format_hash_summary(&kSettingsEntry, summary);
    m12_draw_text_at_f(p, W, H, m + 10, Y + 47, summary, 7);
    const char *saves = m12_classic_tr(menu, "CHANGES SAVE IMMEDIATELY TO CONFIG");
    m12_draw_text_at_f(p, W, H, m + 10, T + Q - 14, saves, 7);

    const int32_t X = m + L;
    m12_draw_frame(p, W, H, X + 12, P, W - 2 * m - L - 12, Q, 8, 0);
    m12_draw_text_at_f(p, W, H, X + 22, T + 20, m12_classic_tr(menu, "PERSISTED OPTIONS"), 11);
    // Rows are 34 apart and 92 lines go to the heading and the notes. At height 480 that leaves
    // 197, so 5 rows; a lower picture still gets 4.
    const int32_t visible = clamp((H - P - 92) / 34, 4, M12_SETTINGS_ROW_COUNT);
    int32_t first, end;
    row_window(menu->settings_row, visible, &first, &end);
    const int32_t rw = W - 2 * m - L - 32, right = X + 22 + rw;
    int32_t y = T + 46, header = -1;
    for (int32_t r = first; r < end; ++r) {
        // Row 11 is not shown. The position is not advanced either, so no gap appears, but a
        // window that includes it shows one row fewer.
        if (r == 11) continue;
        const bool selected = r == menu->settings_row;
        // The first row drawn passes this test as well, so a list scrolled into the middle of a
        // group still names that group.
        if (group_key(r) != header) {
            m12_draw_text_at_f(p, W, H, X + 24, y - 10, m12_settings_group_label(menu, r), 11);
            header = group_key(r);
        }
        m12_draw_frame(p, W, H, X + 22, y, rw, 28, selected ? 14 : 8, selected ? 1 : 0);
        lit_text(p, W, H, X + 32, y + 10, M12_StartupMenu_GetSettingsLabel(menu, r));
        m12_draw_frame(p, W, H, right - 92, y + 7, 82, 14, selected ? 14 : 8, selected ? 14 : 8);
        m12_draw_text_at_f(p, W, H, right - 86, y + 10, M12_StartupMenu_GetSettingsValue(menu, r), selected ? 0 : 15);
        if (r == 0) m12_draw_language_flag(p, W, H, right - 116, y + 8, menu->language_index);
        y += 34;
    }
    m12_draw_text_at_f(p, W, H, X + 22, H - 48, saves, 7);
    m12_draw_classic_footer(menu, p, W, H, "LEFT/RIGHT CYCLE   ENTER ADVANCE   ESC BACK");
}

// Uses fixed coordinates for the panels, unlike the modern page, and only the lower strip follows
// the picture's width. The menu must not be null.
void m12_draw_settings_view(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    m12_draw_title(p, W, H, menu, m12_classic_tr(menu, "FRONTEND PREVIEW"), m12_classic_tr(menu, "SETTINGS"));
    m12_draw_box_art(menu, p, W, H, &kSettingsEntry, nullptr);
    // Larger fonts need more distance between rows, so fewer fit: 18, 28 and 39 give windows of 6,
    // 4 and 3 rows.
    const int32_t pitch = menu->font_scale <= 1 ? 18 : (menu->font_scale == 2 ? 28 : 39);
    int32_t first, end;
    row_window(menu->settings_row, 105 / pitch + 1, &first, &end);
    m12_draw_frame(p, W, H, 118, 56, 188, 120, 8, 0);
    m12_draw_text_at_f(p, W, H, 126, 54, m12_classic_tr(menu, "PERSISTED OPTIONS"), 11);
    int32_t y = 70, header = -1;
    for (int32_t r = first; r < end; ++r) {
        if (r == 11) continue;
        const bool selected = r == menu->settings_row;
        // Only the groups' usual first rows (and the top of the list) may
        // carry a header, as the legacy list always did.
        const bool starts = r == 0 || r == 1 || r == 2 || r == 10 || r == 15 || r == 17 || r == 19 || r == 23 ||
                            r == 27 || r == 30 || r == first;
        // The first visible row is among the allowed ones, so a list scrolled to row 12 still
        // opens with the INPUT header.
        if (starts && group_key(r) != header) {
            header = group_key(r);
            m12_draw_text_at_f(p, W, H, 126, y - 8, m12_settings_group_label(menu, r), 11);
        }
        m12_draw_frame(p, W, H, 122, y, 180, 24, selected ? 14 : 8, selected ? 1 : 0);
        m12_draw_frame(p, W, H, 124, y + 2, 176, 20, selected ? 6 : 0, selected ? 1 : 0);
        lit_text(p, W, H, 130, y + 5, M12_StartupMenu_GetSettingsLabel(menu, r));
        m12_draw_frame(p, W, H, 236, y + 3, 58, 13, 0, selected ? 14 : 8);
        m12_draw_text_at_f(p, W, H, 244, y + 5, M12_StartupMenu_GetSettingsValue(menu, r), selected ? 0 : 15);
        if (r == 0) m12_draw_language_flag(p, W, H, 212, y + 3, menu->language_index);
        y += pitch;
    }
    m12_draw_frame(p, W, H, 18, 190, W - 36, 10, 8, 0);
    m12_draw_text_at_f(p, W, H, 24, 193, m12_classic_tr(menu, "CHANGES SAVE IMMEDIATELY TO CONFIG"), 7);
    m12_draw_classic_footer(menu, p, W, H, "LEFT/RIGHT CYCLE   ENTER ADVANCE   ESC BACK");
}

// Draws nothing for a null menu, an active entry outside 0..8, an entry that is not a title or a
// game id without a slot. These checks come before the indexing that depends on them.
void m12_draw_game_options_view_modern(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H) {
    if (!menu || menu->activated_entry < 0 || menu->activated_entry > 8) return;
    const int32_t index = menu->activated_entry;
    const M12LauncherEntry &e = menu->entries[index];
    // Two indices are in play: the entry index finds the entry and its card art, and the slot
    // finds the game's saved options. They must not be swapped.
    const int32_t slot = slot_for_game_id(e.game_id);
    if (e.kind != M12_ENTRY_TITLE || slot < 0) return;
    // Steps 0 and 1 are the platform and presentation cards, which fill the page by themselves.
    // Other values mean the choice is over and the full list of options is drawn.
    if (menu->options_flow == 0 || menu->options_flow == 1) {
        m12_draw_game_card_flow_view(menu, p, W, H, &e);
        return;
    }
    const M12GameOptions &o = menu->game_options[slot];
    const int32_t m = W / 30 <= 12 ? 12 : W / 30;
    const int32_t h = H / 4 <= 64 ? 64 : H / 4;
    const int32_t T = m + h, P = T + 10, Q = H - P - 28, L = 35 * W / 100, X = m + L;
    const int32_t Xr = X + 12, Wr = W - m - Xr, rw = Wr - 20;
    // Can be null when no version is selected, so each later use tests it first.
    const M12AssetVersionStatus *version = m12_selected_version_status(menu, slot);

    m12_draw_modern_background(menu, p, W, H);
    m12_draw_modern_hero(menu, p, W, H, m, m, W - 2 * m, h, e.label);
    m12_draw_frame(p, W, H, m, P, L, Q, 8, 0);
    m12_draw_card_preview(p, W, H, &e, &menu->card_art[index], m + 10, T + 20, L - 20, Q / 2,
                          m12_accent_for_game(e.game_id), 14);
    const int32_t Y = P + Q / 2;
    lit_text(p, W, H, m + 10, Y + 16, e.label);
    if (version && version->matched) m12_draw_text_at_f(p, W, H, m + 10, Y + 30, "VERIFIED DATA READY", 11);

    m12_draw_frame(p, W, H, Xr, P, Wr, Q, 8, 0);
    m12_draw_text_at_f(p, W, H, X + 22, T + 20, m12_classic_tr(menu, "GAME OPTIONS"), 11);
    const int32_t mode = clamp(o.presentation_mode, 0, 3);
    const M12TextStyle *style = mode == 3 ? &g_textSmallMuted : &g_textSmallShadow;
    const char *presentation = m12_classic_tr(menu, g_presentationModes[mode]);
    // Only mode 3 asks the launch gate. If the gate reports a fallback, the label names the
    // presentation that will be used instead, while the muted style chosen from the mode remains.
    if (mode == 3) {
        M12LaunchGate gate{};
        if (M12_StartupMenu_GetLaunchGate(menu, index, &gate) && gate.presentation_fell_back) {
            presentation = m12_classic_tr(menu, "V2.1 UPSCALED");
        }
    }
    m12_draw_styled_text(p, W, H, X + 22, T + 30, presentation, *style);
    const int32_t backend = clamp(menu->renderer_backend, 0, 4);
    char renderer[96];
    std::snprintf(renderer, sizeof renderer, "%s: %s (%s)", m12_classic_tr(menu, "RENDERER"),
                  m12_classic_tr(menu, g_rendererBackendLabels[backend]),
                  m12_classic_tr(menu, g_rendererBackendAvailable[backend]));
    m12_draw_text_at_f(p, W, H, X + 22, T + 40, renderer, backend <= 2 ? 11 : 7);

    const int32_t x = X + 22, focus = menu->options_row;
    // The distance from the speed row to the next one. With cheats on it is the usual 32; with
    // cheats off it is 42, because the note at T + 246 needs room between the speed row, which
    // ends there, and the aspect row at T + 260.
    const int32_t d = o.cheats ? 32 : 42;
    const char *version_label = version && version->label ? m12_classic_tr(menu, version->label) : "UNKNOWN";
    m12_draw_game_opt_row(p, W, H, x, T + 58, rw, m12_classic_tr(menu, "ARCHITECTURE"),
                          M12_Architecture_Label((uint32_t)o.architecture), focus == 1, 0, 0, 0);
    m12_draw_game_opt_row(p, W, H, x, T + 90, rw, m12_classic_tr(menu, "VERSION"), version_label, focus == 2, 0, 0, 0);
    m12_draw_game_opt_row(p, W, H, x, T + 122, rw, m12_classic_tr(menu, "PATCH"), m12_classic_tr(menu, "UNAVAILABLE"),
                          focus == 3, 1, 0, 0);
    m12_draw_game_opt_row(p, W, H, x, T + 154, rw, m12_classic_tr(menu, "LANGUAGE"),
                          m12_classic_tr(menu, g_languageNames[clamp(o.language, 0, 20)]), focus == 4, 0, o.language, 1);
    m12_draw_game_opt_row(p, W, H, x, T + 186, rw, m12_classic_tr(menu, "CHEATS"),
                          m12_classic_tr(menu, g_cheatsToggle[clamp(o.cheats, 0, 1)]), focus == 5, 0, 0, 0);
    // Speed is locked while cheats are off, which matches the note drawn under it in that case.
    m12_draw_game_opt_row(p, W, H, x, T + 218, rw, m12_classic_tr(menu, "SPEED"),
                          m12_classic_tr(menu, g_speedLabels[clamp(o.speed, 0, 2)]), focus == 6, !o.cheats, 0, 0);
    m12_draw_game_opt_row(p, W, H, x, T + 218 + d, rw, m12_classic_tr(menu, "ASPECT RATIO"),
                          m12_classic_tr(menu, g_aspectRatios[clamp(o.aspect_ratio, 0, 4)]), focus == 7, 0, 0, 0);
    m12_draw_game_opt_row(p, W, H, x, T + 250 + d, rw, m12_classic_tr(menu, "RESOLUTION"),
                          m12_classic_tr(menu, g_resolutions[clamp(o.resolution, 0, M12_RESOLUTION_COUNT - 1)]),
                          focus == 8, 0, 0, 0);
    if (!o.cheats) {
        m12_draw_text_at_f(p, W, H, X + 22, T + 246, m12_classic_tr(menu, "ENABLE CHEATS TO UNLOCK SPEED / HOTKEYS"), 7);
    }
    // The rows end at W - m - 10, so the icon starts 122 before that edge, just left of the value
    // chip in the version row. It has to come after the row, whose frame would otherwise cover it.
    if (version) m12_draw_status_icon(p, W, H, W - m - 132, T + 98, version->matched);

    // The top of the aspect row. The resolution row starts 32 lower and ends at 60, so the launch
    // row at 68 keeps a gap of 8 whether or not the cheats note is shown.
    const int32_t y0 = T + 218 + d;
    const bool launch_focus = focus >= 9;
    m12_draw_frame(p, W, H, x, y0 + 68, rw, 28, launch_focus ? 14 : 2, launch_focus ? 2 : 8);
    // Missing data is reported before an unusable renderer, so when both apply only the data
    // message shows. This chooses the text alone and starts nothing.
    const char *launch = e.game_id && !M12_AssetStatus_GameAvailable(&menu->asset_status, e.game_id)
                             ? "> DATA FILES NOT FOUND"
                             : (menu->renderer_backend <= 2 ? "> LAUNCH" : "> RENDERER UNAVAILABLE");
    launch = m12_classic_tr(menu, launch);
    // Kept as designed: the text starts at the row's middle, not centred.
    const int32_t xb = X + rw / 2 - 2;
    if (launch_focus) {
        lit_text(p, W, H, xb, y0 + 78, launch);
    } else {
        m12_draw_text_at_f(p, W, H, xb, y0 + 78, launch, 7);
    }
    m12_draw_classic_footer(menu, p, W, H, "ESC: BACK  ARROWS: NAVIGATE  ENTER: SELECT");
}
