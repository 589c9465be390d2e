/*
 * Draws the launcher card for one entry into an 8-bit indexed pixel buffer. The colours, status
 * chip and launch line are worked out first from the entry, its asset status and the launch gate.
 * Frames, preview and texts are then painted over one another, so the order of the drawing calls
 * matters. A null entry gets the wording used for settings, but with an OFFLINE chip.
 */
#include <cstring>

#include "shared/media/asset_status_m12.h"
#include "launcher/model/card_art_m12.h"
#include "launcher/classic/card_preview_m12.h"
#include "launcher/classic/classic_pieces_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

bool is(const char *a, const char *b) { return a && !std::strcmp(a, b); }

const char *title_label(const M12LauncherEntry *entry) {
    if (!entry || entry->kind == M12_ENTRY_SETTINGS) return "CONFIG";
    if (entry->kind == M12_ENTRY_HINT_ORACLE) return "RQZ UTILITY";
    const char *id = entry->game_id;
    if (is(id, "tk1")) return "TK1";
    if (is(id, "rqz")) return "RQZ";
    if (is(id, "tk2")) return "TK2";
    if (is(id, "zorva")) return "ZORVA";
    // \xC2\xB7 is a middle dot in UTF-8. The space after it also ends the hex escape, which would
    // swallow a digit placed there.
    if (is(id, "veskar")) return "PC Engine \xC2\xB7 1992";
    return "GAME";
}

}  // namespace

void m12_draw_box_art(const M12StartupMenu *menu, uint8_t *p, int32_t W, int32_t H, const M12LauncherEntry *entry,
                      const M12CardArtSlot *slot) {
    // Colours.
    uint8_t accent = 8, highlight = 12, chip = 8, chip_ink = 15;
    const char *chip_text = "OFFLINE";
    if (entry && entry->kind == M12_ENTRY_SETTINGS) {
        highlight = entry->available ? 14 : 12;
        chip_text = "OPEN";
    } else if (entry) {
        // An unavailable game reads MISSING when a complete hash set exists for it and SCHEMA when
        // none does. Only READY changes chip_ink; the others keep 15.
        accent = m12_accent_for_game(entry->game_id);
        if (entry->available) {
            highlight = 14, chip = 2, chip_ink = 0, chip_text = "READY";
        } else if (M12_AssetStatus_GameHasCompleteHashSet(entry->game_id)) {
            highlight = 12, chip = 4, chip_text = "MISSING";
        } else {
            highlight = 12, chip = 1, chip_text = "SCHEMA";
        }
    }
    // The launch line, decided before anything is drawn.
    const char *launch = "SETTINGS";
    const M12TextStyle *launch_style = &g_textSmallMuted;
    if (menu && entry && entry->kind != M12_ENTRY_SETTINGS) {
        if (entry->kind == M12_ENTRY_HINT_ORACLE) {
            launch = "SELECT TO VERIFY ORIGINAL DATA";
        } else {
            // This text stands unless a valid gate is found, so an entry missing from the menu
            // isn't shown as launchable. A valid gate without a status text reads OFFLINE, and
            // only may_launch earns the accent style.
            launch = "MISSING OR MISMATCHED";
            const int32_t index = m12_entry_index_for_game_id(menu, entry->game_id);
            M12LaunchGate gate{};
            if (index >= 0 && M12_StartupMenu_GetLaunchGate(menu, index, &gate) && gate.valid) {
                launch = gate.status ? gate.status : "OFFLINE";
                if (gate.may_launch) launch_style = &g_textSmallAccent;
            }
        }
    }
    char summary[M12_HASH_SUMMARY_SIZE];
    m12_format_hash_summary(entry, summary);

    // High contrast changes only highlight 12, to 15; available entries keep 14.
    const uint8_t band = g_m12_active_high_contrast && highlight == 12 ? 15 : highlight;
    m12_draw_frame(p, W, H, 18, 66, 94, 108, 14, accent);
    // Inset by 4 on each side: 94 - 8 = 86 wide, 108 - 8 = 100 high.
    m12_draw_frame(p, W, H, 22, 70, 86, 100, 0, accent);
    m12_fill_rect_raw(p, W, H, 24, 72, 80, 6, band);
    m12_fill_rect_raw(p, W, H, 24, 80, 80, 48, 0);
    // The chip, art note and file name start inside this area, so they have to be drawn after it.
    m12_draw_card_preview(p, W, H, entry, slot, 24, 80, 80, 48, accent, highlight);
    m12_fill_rect_raw(p, W, H, 24, 130, 80, 1, 0);
    m12_fill_rect_raw(p, W, H, 24, 150, 80, 1, 0);
    m12_draw_centered_text(p, W, H, 152, summary, &g_textSmallMuted);
    const int32_t locale = m12_locale_index(menu);
    m12_draw_centered_text(p, W, H, 142,
                           m12_translate_for_locale(locale, M12_CardArt_HasImage(slot) ? "CARD ART ACTIVE" : "CARD ART SLOT"),
                           &g_textSmallMuted);
    m12_draw_centered_text(p, W, H, 134, title_label(entry), &g_textMediumShadow);
    const char *version = "PERSISTED";
    // Stays null for settings, the hint oracle and games without an options slot, and then no
    // status icon is drawn.
    const M12AssetVersionStatus *selected = nullptr;
    if (menu && entry) {
        if (entry->kind == M12_ENTRY_HINT_ORACLE) {
            version = "ATARI R1 HINT ORACLE";
        } else if (entry->kind != M12_ENTRY_SETTINGS) {
            const int32_t options_slot = slot_for_game_id(entry->game_id);
            if (options_slot >= 0) selected = m12_selected_version_status(menu, options_slot);
            version = selected && selected->short_label ? selected->short_label : "UNKNOWN";
        }
    }
    m12_draw_centered_text(p, W, H, 151, version, &g_textSmallShadow);
    // Held between 1 and 4, so 0 draws at 1 and 7 at 4. Only the raw text calls take this scale;
    // centred text is given a style instead.
    const int32_t s = g_m12_active_font_scale < 1 ? 1 : (g_m12_active_font_scale > 4 ? 4 : g_m12_active_font_scale);
    m12_draw_frame(p, W, H, 33, 82, 58, 13, 0, chip);
    m12_draw_text_raw(p, W, H, 41, 84, chip_text, s, 1, chip_ink);
    m12_draw_centered_text(p, W, H, 164, launch, launch_style);
    if (selected) m12_draw_status_icon(p, W, H, 88, 146, selected->matched);
    const char *art = m12_translate_for_locale(locale, M12_CardArt_HasExternalFile(slot) ? "ART SLOT READY"
                                                                                         : "CARD ART ACTIVE");
    if (art && *art) m12_draw_text_raw(p, W, H, 28, 104, art, s, 1, 7);
    const char *file = M12_CardArt_HasExternalFile(slot) ? M12_CardArt_GetFileName(slot) : M12_CardArt_GetSlotLabel(slot);
    if (file && *file) {
        // Two passes make a shadow: colour 0 one pixel right and down, then 15 on top. In the
        // other order the dark copy would cover the bright one.
        m12_draw_text_raw(p, W, H, 29, 115, file, s, 1, 0);
        m12_draw_text_raw(p, W, H, 28, 114, file, s, 1, 15);
    }
}
