/*
 * Draws the options page of one launcher title, a step at a time. The menu's options_flow picks
 * the step: platform or edition cards at 0 or below, presentation cards at 1, and the detail panel
 * from 2 up. draw_game_options_view resolves the entry and its options slot first, then hands the
 * step function what it needs. The steps read the menu without changing it and compare its
 * options_card or options_row with numbers fixed here, so the order of cards and the focus numbers
 * must stay in step with what the menu stores.
 */
#include <cstring>

#include "launcher/render/game_cards_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/render/modern_views_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

// Clamps the value to the table, so a setting outside its range still gets a label instead of
// reading past the array. With the five aspects, 7 becomes index 4, "32:9", and -1 becomes index
// 0, "ORIGINAL". N is deduced from the array's declared size.
template <int N>
const char *label_of(const char *const (&table)[N], int32_t value) {
    return table[value < 0 ? 0 : (value >= N ? N - 1 : value)];
}

// A label's position is the setting value it stands for, so reordering this table or those below
// changes what an existing setting shows.
const char *const k_aspects[5] = {"ORIGINAL", "4:3", "16:9", "16:10", "32:9"};
// All ten resolution presets, so the tile shows the preset really chosen.
const char *const k_resolutions[M12_RESOLUTION_COUNT] = {"320X200",   "640X400",   "800X600",  "1024X768",
                                                         "1280X960",  "1600X1000", "1920X1080", "2560X1440",
                                                         "3200X2000", "3840X2160"};
const char *const k_speeds[3] = {"SLOWER", "NORMAL", "FASTER"};
const char *const k_renderers[5] = {"AUTO", "SOFTWARE", "SDL", "OPENGL", "VULKAN"};
const char *const k_windows[3] = {"WINDOWED", "MAXIMIZED", "FULLSCREEN"};
const char *const k_soundtracks[3] = {"ORIGINAL", "REMASTERED", "CUSTOM"};

const char *on_off(int32_t v) { return v ? "ON" : "OFF"; }

// Matches the id exactly, case included. A null or unknown id falls through to the general
// sentence, so the caller can translate the result without a null check.
const char *description_of(const char *game_id) {
    static const struct {
        const char *id;
        const char *text;
    } k_rows[] = {
        {"tk1", "The original real-time dungeon crawl, rebuilt around verified PC 3.4 data."},
        {"rqz", "A denser return to the dungeon with RQZ boot, profile and viewport gates."},
        {"tk2", "Wendmoore expands the formula with outdoor spaces, shops and broader systems."},
        // Titles D and E describe what a player gets, not how the program
        // was built.
        {"zorva", "The Saturn dungeon crawl, played from your own disc."},
        {"veskar", "The PC Engine CD dungeon crawl, played from your own disc."},
    };
    for (const auto &row : k_rows) {
        if (game_id && std::strcmp(game_id, row.id) == 0) return row.text;
    }
    return "Source-faithful runtime profile.";
}

void draw_heading(const M12Canvas &c, const M12StartupMenu *menu, const M12LauncherEntry &e) {
    draw_back_button(c, menu);
    draw_text(c, 160, 74, M12_StartupMenu_Translate(menu, e.label), m12_ui_style(3, 3, M12_GOLD));
}

void draw_platform_step(const M12Canvas &c, const M12StartupMenu *menu, const char *game_id) {
    draw_text(c, 160, 140, M12_StartupMenu_Translate(menu, "CHOOSE PLATFORM"), m12_ui_style(1, 1, M12_LAVENDER));
    // No size is passed with this array, so it must have room for as many architectures as the
    // menu function can write.
    int32_t cards[11];
    const int32_t count = M12_StartupMenu_GetPlatformCardArchitectures(game_id, cards);
    if (count <= 0) {
        draw_text(c, 160, 260, M12_StartupMenu_Translate(menu, "NO SUPPORTED NATIVE PLATFORM"),
                  m12_ui_style(1, 1, M12_LAVENDER));
        return;
    }
    m12_load_platform_atlas();
    // Availability concerns the whole game, so it is read once. A card is verified when the game
    // is available and the card's own architecture has a match. Unverified cards are drawn too,
    // which keeps the card numbers aligned with options_card.
    const bool available = M12_AssetStatus_GameAvailable(&menu->asset_status, game_id) != 0;
    for (int32_t i = 0; i < count; ++i) {
        // Three cards to a row: 500 wide with a 24 gap, 250 high with a 24 gap. Card 4 lands in
        // column 1 of row 1, at x = 160 + 524 = 684 and y = 280 + 274 = 554.
        const int32_t x = 160 + 524 * (i % 3), y = 280 + 274 * (i / 3);
        const bool verified =
            available && M12_AssetStatus_GameHasMatchedArchitecture(&menu->asset_status, game_id, cards[i]);
        draw_mode_choice_card(c, menu, x, y, 500, 250, M12_Architecture_Label((uint32_t)cards[i]),
                              verified ? "GAME DATA VERIFIED" : "GAME DATA NOT FOUND",
                              verified ? "SELECT TO CONTINUE" : "CANNOT START", menu->options_card == i,
                              verified ? M12_SKY : M12_SLATE);
        m12_draw_platform_picture(c, cards[i], x + 346, y + 72, verified ? 1 : 0);
    }
}

// Title D's discs the scan found, one card each, as the platform page
// shows the other titles' platforms: its edition's name, the found data and
// what the card does.
void draw_edition_step(const M12Canvas &c, const M12StartupMenu *menu) {
    draw_text(c, 160, 140, M12_StartupMenu_Translate(menu, "CHOOSE EDITION"), m12_ui_style(1, 1, M12_LAVENDER));
    int32_t editions[M12_MAX_VESKAR_EDITION_CARDS];
    // A count of zero skips the loop and leaves the caption alone on the page. The array receives
    // version indexes, not card numbers, hence editions[i] in the lookups but plain i in the focus
    // test.
    const int32_t count = M12_StartupMenu_GetVeskarEditionCards(menu, editions);
    m12_load_platform_atlas();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = 160 + 524 * (i % 3), y = 280 + 274 * (i / 3);
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, "veskar", editions[i]);
        // A missing version record, or one whose short label is null or empty, still gets a
        // readable card title.
        const char *label = v && v->short_label && *v->short_label ? v->short_label : "PC ENGINE";
        draw_mode_choice_card(c, menu, x, y, 500, 250, label, "GAME DATA VERIFIED", "SELECT TO START",
                              menu->options_card == i, M12_SKY);
        m12_draw_platform_picture(c, M12_AssetStatus_GetVersionArchitecture("veskar", editions[i]), x + 346, y + 72, 1);
    }
}

void draw_presentation_step(const M12Canvas &c, const M12StartupMenu *menu) {
    draw_text(c, 160, 140, M12_StartupMenu_Translate(menu, "CHOOSE PRESENTATION"),
              m12_ui_style(1, 1, M12_LAVENDER));
    // The cards are 480 wide and 24 apart: 210 + 504 = 714, and 714 + 504 = 1218. Their
    // left-to-right order gives the options_card values 0, 1 and 2.
    draw_mode_choice_card(c, menu, 210, 280, 480, 250, "ORIGINAL", "V1 PRESERVATION", "START WITH ORIGINAL RULES",
                          menu->options_card == 0, M12_GOLD);
    draw_mode_choice_card(c, menu, 714, 280, 480, 250, "V2.1 UPSCALED", "V2.X IMPROVEMENTS",
                          "START WITH MODERN PRESET", menu->options_card == 1, M12_SKY);
    draw_mode_choice_card(c, menu, 1218, 280, 480, 250, "CUSTOM", "FINE-TUNE SETTINGS", "OPEN DETAILED OPTIONS",
                          menu->options_card == 2, M12_SKY);
}

// Prefers the short label, then the long one, then "-". The stored index is clamped first, so with
// three versions a stored 5 shows version 2. The count check must come before the clamp, since a
// count of 0 would turn the upper bound into -1.
const char *version_label(const M12StartupMenu *menu, const char *game_id, const M12GameOptions &slot) {
    const int32_t count = M12_AssetStatus_GetVersionCount(game_id);
    if (count <= 0) return "-";
    const int32_t index = slot.version_index < 0 ? 0 : (slot.version_index >= count ? count - 1 : slot.version_index);
    const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, game_id, index);
    if (v && v->short_label && *v->short_label) return v->short_label;
    if (v && v->label && *v->label) return v->label;
    return "-";
}

// Uses the same clamp as version_label, so the DATA tile speaks of the version that the VERSION
// tile names.
bool data_verified(const M12StartupMenu *menu, const char *game_id, const M12GameOptions &slot) {
    const int32_t count = M12_AssetStatus_GetVersionCount(game_id);
    if (count <= 0 || !M12_AssetStatus_GameAvailable(&menu->asset_status, game_id)) return false;
    const int32_t index = slot.version_index < 0 ? 0 : (slot.version_index >= count ? count - 1 : slot.version_index);
    const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, game_id, index);
    if (!v || !v->matched) return false;
    // Under the automatic architecture, a match alone is not enough: the version must also be the
    // first one the lookup finds for architecture 0. If versions 1 and 2 both match and the lookup
    // returns 1, choosing 2 yields false.
    if (slot.architecture == M12_ARCH_AUTO) {
        return index == M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, game_id, 0);
    }
    return M12_AssetStatus_GetVersionArchitecture(game_id, index) == slot.architecture &&
           M12_AssetStatus_GameHasMatchedArchitecture(&menu->asset_status, game_id, slot.architecture);
}

// The offset of 96 plus half the button's 240 makes 216, half of 432, so the button is centred. On
// a canvas 1920 wide, x0 is 744 + 96 = 840 and the text centre is 960.
void draw_launch_button(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t x0 = (c.width - 432) / 2 + 96;
    int32_t t = 0;
    M12Color fill{60, 42, 20};
    // The tiles use focus numbers 1 to 8, so row 9 and above belong to the button.
    if (menu->options_row >= 9) {
        // A triangle wave over 60 counts: t climbs from 0 to 30 and falls back. At count 45, t is
        // 15 and the fill is (105, 67, 24). The peak of (120, 75, 24) stays within a byte.
        const int32_t p = (int32_t)(menu->animation_counter % 60u);
        t = p <= 30 ? p : 60 - p;
        fill = {(uint8_t)(90 + t), (uint8_t)(60 + t / 2), 24};
    }
    fill_rounded_rect(c, x0, 892, 240, 54, 12, fill);
    // Six rings grow outwards by one pixel while their strength drops by 10 a step. Unfocused they
    // run from 70 down to 20; at the pulse's peak, from 100 down to 50.
    for (int32_t k = 1; k <= 6; ++k) m12_blend_ring(c, x0 - k, 892 - k, 240 + 2 * k, 54 + 2 * k, M12_GOLD, 80 + t - 10 * k);
    stroke_rounded_rect(c, x0, 892, 240, 54, 12, M12_PALE_GOLD);
    draw_text_centered(c, x0 + 120, 904, M12_StartupMenu_Translate(menu, "LAUNCH >"), m12_ui_style(2, 2, M12_PALE_GOLD));
}

void draw_detail_step(const M12Canvas &c, const M12StartupMenu *menu, int32_t entry, const char *game_id,
                      const M12GameOptions &slot) {
    const int32_t W = c.width;
    draw_text(c, 160, 132, M12_StartupMenu_Translate(menu, description_of(game_id)), m12_ui_style(1, 1, M12_LAVENDER));
    draw_panel(c, 96, 190, W - 192, 780, M12_PANEL_NAVY, M12_BORDER_VIOLET, 18);
    // Leaves 132 on both sides and 22 between the two cards. At a width of 1920, half is 817, so
    // the second card starts at 971 and ends at 1788.
    const int32_t half = (W - 286) / 2;
    const int32_t mode = slot.presentation_mode;
    draw_mode_choice_card(c, menu, 132, 224, half, 156, "ORIGINAL", "SOURCE-FAITHFUL RULES", "LOCKED DISPLAY PARITY",
                          mode == 0, M12_GOLD);
    draw_mode_choice_card(c, menu, 132 + half + 22, 224, half, 156, "CUSTOM", "ENHANCED GRAPHICS",
                          "ADJUSTABLE DISPLAY", mode > 0, M12_SKY);

    const char *language = M12_StartupMenu_GetLanguageName(slot.language);
    // The tiles below keep pointers to these buffers, so both must live until the drawing loop has
    // finished.
    char ambient[64], scale[32];
    M12_StartupMenu_FormatTranslated(menu, ambient, sizeof ambient, "%s %d%%",
                                     M12_StartupMenu_Translate(menu, on_off(menu->ambient_enabled)),
                                     (int)menu->ambient_volume);
    M12_StartupMenu_FormatTranslated(menu, scale, sizeof scale, "%d%%", (int)menu->ui_scale);
    const bool verified = data_verified(menu, game_id, slot);
    const char *status = "READY";
    // Modes above 2 ask the launch gate what would really start. The fallback text needs a return
    // of 1, a valid gate and its fell-back flag together; otherwise the tile reads "MODERN
    // ACTIVE". Lower modes keep "READY" without asking.
    if (mode > 2) {
        M12LaunchGate gate;
        const bool fell_back = M12_StartupMenu_GetLaunchGate(menu, entry, &gate) == 1 && gate.valid &&
                               gate.presentation_fell_back;
        status = fell_back ? "V2.1 UPSCALED" : "MODERN ACTIVE";
    }
    const bool cheats = slot.cheats != 0, original = mode == 0;
    struct Tile {
        const char *label;
        const char *value;
        int32_t focus;  // 0: never focused
        bool disabled;
    };
    // Array order sets the place on screen, while the focus number ties a tile to options_row; the
    // two differ, as VERSION comes first but has focus 2. SPEED and SPEED HOTKEYS are disabled
    // without cheats, ASPECT and RESOLUTION in original mode, yet they still show their stored
    // values. A new tile needs the array size and the loop bound changed together.
    const Tile tiles[24] = {
        {"VERSION", version_label(menu, game_id, slot), 2, false},
        {"ARCHITECTURE", M12_Architecture_Label((uint32_t)slot.architecture), 1, false},
        {"PATCH", "UNAVAILABLE", 3, true},
        {"LANGUAGE", language ? language : "ENGLISH", 4, false},
        {"CHEATS", on_off(slot.cheats), 5, false},
        {"SPEED", label_of(k_speeds, slot.speed), 6, !cheats},
        {"SPEED HOTKEYS", on_off(M12_GameOptions_SpeedHotkeysEnabled(&slot)), 0, !cheats},
        {"QUICK RESUME", on_off(menu->quick_resume_enabled), 0, false},
        {"ASPECT", label_of(k_aspects, slot.aspect_ratio), 7, original},
        {"RESOLUTION", label_of(k_resolutions, slot.resolution), 8, original},
        {"RENDERER", label_of(k_renderers, menu->renderer_backend), 0, false},
        {"WINDOW", label_of(k_windows, menu->window_mode), 0, false},
        {"MINIMAP", on_off(menu->minimap), 0, false},
        {"AUTOMAP", on_off(menu->automap), 0, false},
        {"COMBAT LOG", on_off(menu->combat_log), 0, false},
        {"SOUNDTRACK", label_of(k_soundtracks, menu->soundtrack), 0, false},
        {"AMBIENT", ambient, 0, false},
        {"UI SCALE", scale, 0, false},
        {"STREAMER", on_off(menu->streamer_mode), 0, false},
        {"CUSTOM MUSIC", menu->custom_music_path[0] ? "SET" : "NONE", 0, false},
        {"DATA", verified ? "VERIFIED" : "MISSING", 0, !verified},
        {"SCREENSHOTS", menu->screenshot_path[0] ? "CUSTOM" : "DEFAULT", 0, false},
        {"AUDIO", menu->muted ? "MUTED" : "ON", 0, false},
        {"STATUS", status, 0, false},
    };
    // Four columns with three gaps of 16 fill the width inside the 132 margins. At 1920, C is 402,
    // so tile 9, RESOLUTION, sits in column 1 of row 2 at x = 550, y = 570.
    const int32_t C = (W - 312) / 4;
    for (int32_t i = 0; i < 24; ++i) {
        const Tile &t = tiles[i];
        const int32_t col = i % 4, row = i / 4;
        // The test for a positive focus keeps options_row 0 from lighting up the tiles that carry
        // focus 0.
        const bool focused = t.focus > 0 && menu->options_row == t.focus;
        draw_info_tile(c, menu, 132 + col * (C + 16), 410 + 80 * row, C, t.label, t.value, focused, t.disabled);
    }
    draw_launch_button(c, menu);
}

}  // namespace

// An activated entry wins over the one merely selected. A null menu gives -1.
int32_t m12_game_options_entry(const M12StartupMenu *menu) {
    if (!menu) return -1;
    return menu->activated_entry >= 0 ? menu->activated_entry : menu->selected_entry;
}

// Nothing is drawn unless the entry is a title with an options slot, and the slot check must
// precede the use of slot as an index into game_options.
void draw_game_options_view(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t entry = m12_game_options_entry(menu);
    const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, entry);
    if (!e || e->kind != M12_ENTRY_TITLE) return;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(e->game_id);
    if (slot < 0) return;
    if (menu->options_flow >= 2) m12_divide_by_three(c);
    draw_heading(c, menu, *e);
    // For this title, edition cards replace the platform cards in the first step; from flow 1 on
    // it shares the steps of the other titles.
    if (menu->options_flow <= 0 && std::strcmp(e->game_id, "veskar") == 0) {
        draw_edition_step(c, menu);
    } else if (menu->options_flow <= 0) {
        draw_platform_step(c, menu, e->game_id);
    } else if (menu->options_flow == 1) {
        draw_presentation_step(c, menu);
    } else {
        draw_detail_step(c, menu, entry, e->game_id, menu->game_options[slot]);
    }
}
