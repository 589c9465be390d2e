// Settings tabs, rows, value texts and steps.
#include <cstdio>
#include <cstring>

#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/data_dir_scan_m12.h"
#include "launcher/model/game_options_m12.h"
#include "shared/settings/glimmerak_retroachievements.h"
#include "launcher/model/launcher_dialogs_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "platform/platform_audio.h"
#include "platform/platform_core.h"
#include "launcher/model/quick_resume_m12.h"
#include "shared/audio/soundtrack_m11.h"
#include "launcher/model/startup_menu_m12.h"

// Drives the launcher's settings page, where a row number is the key to everything. Tab lists give
// the rows to show and their order, the label and value functions turn a row into text, and
// m12_cycle_setting changes the row held in menu->settings_row. All settings live in the
// M12StartupMenu record passed in; texts that must be composed go into static buffers, so such a
// text lasts only until its buffer is written again. A step that handles its row ends by saving
// the configuration, while rows without a step return before that. The online text rows are not
// stepped but opened for editing, and their values then come from the edit buffer.
const M12SettingsRowName kSettingsRows[52] = {
    {"ROW_LANGUAGE", "Language"},
    {"ROW_PRESENTATION_MODE", "Presentation Mode"},
    {"ROW_RENDERER_BACKEND", "Renderer Backend"},
    {"ROW_WINDOW_MODE", "Window Mode"},
    {"ROW_SCALE_MODE", "Scale"},
    {"ROW_DISPLAY_ASPECT", "Display Format"},
    {"ROW_INTEGER_SCALING", "Pixel Snap"},
    {"ROW_SCALING_FILTER", "Filter"},
    {"ROW_VSYNC", "VSync"},
    {"ROW_VIEWPORT_STYLE", "Viewport Style"},
    {"ROW_INPUT_MODE", "Input Mode"},
    {"", ""},
    {"ROW_TOUCH_CONTROLS", "Touch Controls"},
    {"ROW_MOVEMENT_MODE", "Movement Mode"},
    {"ROW_SMOOTH_TURN_PAN", "Smooth Turn Pan"},
    {"ROW_DATA_DIR", "Data Directory"},
    {"ROW_DATA_STATUS", "Original Data"},
    {"ROW_DEBUG_OVERLAY", "Debug Overlay"},
    {"ROW_DEVELOPER_GATES", "Developer Gates"},
    {"ROW_AUDIO_MASTER", "Master Volume"},
    {"ROW_AUDIO_MUSIC", "Music Volume"},
    {"ROW_AUDIO_SFX", "SFX Volume"},
    {"ROW_AUDIO_MUTED", "Mute Audio"},
    {"ROW_FONT_SCALE", "Font Scale"},
    {"ROW_HIGH_CONTRAST", "High Contrast"},
    {"ROW_COLORBLIND_MODE", "Colorblind Mode"},
    {"ROW_AUTO_PAUSE", "Auto Pause"},
    {"ROW_THEME", "Theme"},
    {"ROW_BACKGROUND", "Background"},
    {"ROW_QUICK_RESUME", "Quick Resume"},
    {"ROW_RETROACHIEVEMENTS", "RetroAchievements"},
    {"ROW_RA_HARDCORE", "RetroAchievements Hardcore"},
    {"ROW_RA_USERNAME", "RetroAchievements Username"},
    {"ROW_RA_TOKEN", "RetroAchievements API Token"},
    {"ROW_RA_ENDPOINT", "RetroAchievements Server"},
    {"ROW_SAVE_BROWSER", "Save Browser"},
    {"ROW_SESSION_TIMER", "Session Timer"},
    {"ROW_MINIMAP", "Minimap"},
    {"ROW_AUTOMAP", "Automap"},
    {"ROW_COMBAT_LOG", "Combat Log"},
    {"ROW_SOUNDTRACK", "Soundtrack"},
    {"ROW_AMBIENT", "Ambient Sound"},
    {"ROW_AMBIENT_VOLUME", "Ambient Volume"},
    {"ROW_UI_SCALE", "UI Scale"},
    {"ROW_CUSTOM_MUSIC", "Custom Music"},
    {"ROW_CUSTOM_DUNGEON", "Custom Dungeons"},
    {"ROW_SCREENSHOTS", "Screenshots"},
    {"ROW_STREAMER_MODE", "Streamer Mode"},
    {"ROW_EXPORT_SAVE", "Export Save Manifest"},
    {"ROW_IMPORT_SAVE", "Import Save Manifest"},
    {"ROW_SYNC_NOW", "Sync Now"},
    {"ROW_SYNC_STATUS", "Sync Status"},
};

// In these tables the position of a text is the stored setting value, so reordering entries
// changes what an already saved number means. The lengths are repeated as plain numbers further
// down: the six scale modes go with a clamp to 0..5 when shown and a wrap at 6 when stepped. A new
// choice has to be added in all three places.
const char *const g_cheatsToggle[2] = {"OFF", "ON"};
const char *const g_windowModes[3] = {"WINDOWED", "MAXIMIZED", "FULLSCREEN"};
const char *const g_scaleModes[6] = {"1X", "2X", "3X", "4X", "FIT", "FIT SMOOTH"};
const char *const g_displayAspectModes[5] = {"4:3", "16:9", "ORIGINAL", "16:10", "32:9"};
const char *const g_scalingFilters[2] = {"NEAREST", "LINEAR"};
const char *const g_viewportStyleLabels[3] = {"ORIGINAL", "EXPANDED", "WIDESCREEN"};
const char *const g_inputModeLabels[4] = {"AUTO", "KEYBOARD+MOUSE", "TOUCH", "GAMEPAD"};
const char *const g_touchControlsLabels[4] = {"OFF", "MINIMAL", "FULL", "LARGE"};
const char *const g_movementModeLabels[3] = {"ORIGINAL", "FAST", "SMOOTH"};
const char *const g_debugOverlayLabels[4] = {"OFF", "COORDS", "QUEUE", "DRAW ORDER"};
const char *const g_developerGatesLabels[3] = {"OFF", "QUICK", "FULL"};
const char *const g_colorblindModes[4] = {"OFF", "DEUT", "PROT", "TRIT"};
const char *const g_themeLabels[4] = {"CLASSIC", "DARK", "AMIGA", "CGA"};
const char *const g_bgPresetLabels[4] = {"STATIC", "DUNGEON", "TORCH", "STARS"};
const char *const g_sessionTimerLabels[5] = {"Off", "15 min", "30 min", "60 min", "120 min"};
const char *const g_soundtrackLabels[3] = {"ORIGINAL", "REMASTERED", "CUSTOM"};

namespace {

// Row numbers per tab, in the order in which the selection walks them. To move a row on the page,
// move its number here; the number itself must stay, since it also indexes k_row_labels and
// selects the cases of the value and step switches. In the graphics tab, for example, row 53
// follows row 3.
const int32_t k_tab_game[] = {0, 15, 16, 36, 37, 38, 39, 29, 35, 48, 49};
const int32_t k_tab_graphics[] = {1, 2, 3, 53, 4, 5, 6, 7, 8, 58, 56, 9, 14};
const int32_t k_tab_controls[] = {10, 12, 13, 17, 18, 55, 54};
const int32_t k_tab_audio[] = {57, 19, 20, 21, 22, 40, 41, 42};
const int32_t k_tab_accessibility[] = {23, 24, 25, 26, 27, 28, 43, 52, 47};
const int32_t k_tab_online[] = {30, 31, 32, 33, 34};

// Indexed by row number, so entries cannot be inserted in the middle without shifting every later
// row. Rows 50 and 51 are blank place holders that keep 52 to 58 at their numbers. A new row needs
// a label here, a place in a tab list, a case in the value switch and, if it can change, one in
// the step switch.
const char *const k_row_labels[M12_SETTINGS_ROW_COUNT] = {
    "LANGUAGE", "GRAPHICS MODE", "RENDERER BACKEND", "WINDOW MODE", "SCALE", "ASPECT RATIO",
    "PIXEL SNAP", "FILTER", "VSYNC", "VIEWPORT STYLE", "INPUT MODE", "FRONTEND PREVIEW",
    "TOUCH CONTROLS", "MOVEMENT MODE", "SMOOTH TURN PAN", "DATA DIRECTORY", "ORIGINAL DATA",
    "DEBUG OVERLAY", "DEVELOPER GATES", "MASTER VOLUME", "MUSIC VOLUME", "SFX VOLUME",
    "MUTE AUDIO", "FONT SCALE", "HIGH CONTRAST", "COLORBLIND", "AUTO PAUSE", "THEME",
    "BACKGROUND", "QUICK RESUME", "RETROACHIEVEMENTS", "RETROACHIEVEMENTS HARDCORE",
    "RETROACHIEVEMENTS USER", "RETROACHIEVEMENTS API TOKEN", "RETROACHIEVEMENTS SERVER",
    "SAVE BROWSER", "SESSION TIMER", "MINIMAP", "AUTOMAP", "COMBAT LOG", "SOUNDTRACK",
    "AMBIENT SOUND", "AMBIENT VOLUME", "UI SCALE", "CUSTOM MUSIC", "CUSTOM DUNGEONS",
    "SCREENSHOTS", "STREAMER MODE", "EXPORT SAVE MANIFEST", "IMPORT SAVE MANIFEST", "", "",
    "UI FONT", "ARTPACK", "UNICODE FONT", "V2.2 ARTPACK", "FPS OVERLAY", "AUDIO DEVICE",
    "BRIGHTNESS",
};

// Shared by every call that builds a text, so these make the value functions unfit for use from
// several threads at once. Two percent texts cannot be held together either: asking for the music
// volume overwrites the master volume text returned before it. Copy a value before asking for the
// next one.
char s_percent[8];
char s_data_dir[96];
char s_token[32];
char s_data_status[32];
char s_font_scale[8];

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
// The remainder in C++ keeps the sign of the dividend, so a single one would give -1 for a step
// back from 0. Adding n and taking it again brings the result into 0..n-1: wrap(-1, 4) goes -1, 3,
// 3, and wrap(4, 4) gives 0. The count n must be above zero.
int32_t wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

const char *tr(const M12StartupMenu *menu, const char *text) { return M12_StartupMenu_Translate(menu, text); }
const char *on_off(const M12StartupMenu *menu, int32_t v) { return tr(menu, g_cheatsToggle[v != 0 ? 1 : 0]); }
// Shown as it is, in every language, as the folder texts are.
const char *set_or_default(const char *path) { return path && path[0] ? "SET" : "DEFAULT"; }

const char *percent(int32_t value) {
    std::snprintf(s_percent, sizeof s_percent, "%d%%", (int)value);
    return s_percent;
}

// Volumes are stored as 0..128, not as percent. The multiplication comes before the integer
// division, which drops the fraction: 64 shows as 50% and 16 as 12%.
const char *volume_percent(int32_t volume) { return percent(clamp(volume, 0, 128) * 100 / 128); }

// Decides both the label and the value of row 48, so the two always speak of the same kind of
// export.
bool tk1_quick_resume(const M12StartupMenu *menu) {
    return menu->quick_resume_available && std::strcmp(menu->launch_request.game_id, "tk1") == 0;
}

// The one edit buffer serves rows 32, 33 and 34, so the row has to match as well as the flag.
// Otherwise text typed for one row would show up as the value of another.
bool editing(const M12StartupMenu *menu, int32_t row) {
    return menu->text_edit_active && menu->text_edit_row == row;
}

// Rounds up to one of the three scales: 120 gives 150 and 170 gives 200, while anything at or
// below 100 gives 100 and anything above 150 gives 200.
int32_t ui_scale_of(int32_t value) { return value <= 100 ? 100 : (value <= 150 ? 150 : 200); }

// The values for a launcher that does not exist; the launcher never asks.
const char *null_record_value(int32_t row) {
    // The switch covers rows with a fixed text; the others, out-of-range numbers included, give an
    // empty text. These texts are not translated, as there is no menu to take the language from.
    switch (row) {
    case 0:
    case 2:
    case 10: return "AUTO";
    case 5: return "16:9";
    case 15:
    case 44:
    case 45:
    case 46:
    case 52:
    case 53:
    case 54:
    case 55: return "DEFAULT";
    case 16: return "UNKNOWN";
    case 19:
    case 20:
    case 21:
    case 43:
    case 58: return "100%";
    case 23: return "1X";
    case 32:
    case 33: return "NOT SET";
    case 34: return M12_CONFIG_DEFAULT_RA_ENDPOINT;
    case 42: return "40%";
    default: return "";
    }
}

const char *data_dir_value(const M12StartupMenu *menu) {
    // The folder's text is shown as it is, its stand-ins too.
    if (menu->streamer_mode) return "(hidden)";
    const char *dir = menu->asset_status.data_dir;
    if (!dir[0]) return "DEFAULT";
    const size_t n = std::strlen(dir);
    // A long path loses its start, because the end tells folders apart better. Three dots and the
    // last 92 characters make 95, which with the closing zero fill the 96 bytes exactly. A path of
    // 100 characters thus loses its first 8, and one of 95 is still shown whole. Changing the
    // buffer size means changing 95 and 92 with it.
    if (n > 95) {
        std::snprintf(s_data_dir, sizeof s_data_dir, "...%.92s", dir + (n - 92));
    } else {
        std::snprintf(s_data_dir, sizeof s_data_dir, "%.95s", dir);
    }
    return s_data_dir;
}

// Fills the edit buffer with a copy of the stored value; the stored setting itself is not touched
// here. Any row other than 32 and 33 is taken for the server row, so callers must pass only 32, 33
// or 34. The language picker is closed so that it is not open together with the edit.
void start_text_edit(M12StartupMenu *menu, int32_t row) {
    menu->language_picker_open = 0;
    menu->text_edit_active = 1;
    menu->text_edit_row = row;
    const char *value = row == 32 ? menu->retroachievements_user
                        : row == 33 ? menu->retroachievements_token
                                    : menu->retroachievements_endpoint;
    // The default server opens as an empty field, so the player can type a new address without
    // first deleting the default. An empty stored address is shown as the default again by the
    // endpoint value function.
    if (row == 34 && std::strcmp(value, M12_CONFIG_DEFAULT_RA_ENDPOINT) == 0) value = "";
    std::snprintf(menu->text_edit, sizeof menu->text_edit, "%s", value);
}

// The choices are automatic followed by the playback devices in list
// order; the stored name picks the current one.
void step_audio_device(M12StartupMenu *menu, int32_t step) {
    // The device list needs the audio subsystem, which may not be running yet in the launcher.
    // When it cannot be started, the stored name is left as it was; only an empty device list,
    // below, resets it to automatic.
    if (!PLAT_WasInit(PLAT_INIT_AUDIO) && !PLAT_InitSubSystem(PLAT_INIT_AUDIO)) return;
    int count = 0;
    PLAT_AudioDeviceID *devices = PLAT_GetAudioPlaybackDevices(&count);
    if (!devices || count <= 0) {
        if (devices) PLAT_free(devices);
        menu->audio_device_name[0] = '\0';
        return;
    }
    // Place 0 is automatic and place i + 1 is devices[i]. A stored name that matches no present
    // device, such as one since unplugged, leaves 0, so stepping then starts from automatic. With
    // several matching names the first one counts.
    int32_t current = 0;
    for (int i = 0; i < count; ++i) {
        const char *name = PLAT_GetAudioDeviceName(devices[i]);
        if (name && std::strcmp(name, menu->audio_device_name) == 0) {
            current = i + 1;
            break;
        }
    }
    // One place more than there are devices, for automatic. With two devices the places are 0 to
    // 2: a step back from 0 gives 2, which is devices[1], and a step forward from there returns to
    // automatic.
    const int32_t next = wrap(current + step, count + 1);
    const char *name = next > 0 ? PLAT_GetAudioDeviceName(devices[next - 1]) : "";
    // The name is copied into the menu before the list is freed. A device without a name is stored
    // as an empty text, which means automatic.
    std::snprintf(menu->audio_device_name, sizeof menu->audio_device_name, "%s", name ? name : "");
    PLAT_free(devices);
}

void step_language(M12StartupMenu *menu, int32_t step) {
    // While the language is automatic, language_index holds the language that was resolved from
    // the system, not the player's choice. Stepping from it would start in the middle of the list,
    // so the automatic place, 20, is used instead.
    const int32_t choice = menu->language_explicit ? clamp(menu->language_index, 0, 20) : 20;
    const int32_t next = wrap(choice + step, M12_LAUNCHER_LANGUAGE_COUNT);
    // The index always receives a real language, also for the automatic choice; only
    // language_explicit tells the two apart. Both are set before the calls below, which get
    // nothing but the menu to work from.
    menu->language_index = m12_resolve_language_choice(next);
    menu->language_explicit = next != M12_LAUNCHER_LANGUAGE_AUTO ? 1 : 0;
    m12_sync_l10n_language(menu);
    // Each game's own language option is overwritten as well, so a language chosen earlier for a
    // single game does not survive a change here.
    for (M12GameOptions &slot : menu->game_options) slot.language = menu->language_index;
    menu->run_overrides.language = 0;
    m12_request_tk1_language_scan(menu);
}

}  // namespace

int32_t m12_resolve_language_choice(int32_t choice) {
    // Automatic is tested before the clamp, which would otherwise turn it into an ordinary
    // language. Other values out of range end at the nearest of 0 and 19.
    return choice == M12_LAUNCHER_LANGUAGE_AUTO ? m12_system_locale_index() : clamp(choice, 0, 19);
}

// Tab 0 and any unknown tab give the game tab, so the result is never null and never empty;
// m12_cycle_visible_settings_row relies on this when it reads the last row. The list is static and
// must not be freed. The count may be null if the caller does not need it.
const int32_t *M12_StartupMenu_GetSettingsRowsForTab(int32_t tab, int32_t *count) {
    const int32_t *rows = k_tab_game;
    int32_t n = (int32_t)(sizeof k_tab_game / sizeof k_tab_game[0]);
    switch (tab) {
    case 1:
        rows = k_tab_graphics;
        n = (int32_t)(sizeof k_tab_graphics / sizeof k_tab_graphics[0]);
        break;
    case 2:
        rows = k_tab_controls;
        n = (int32_t)(sizeof k_tab_controls / sizeof k_tab_controls[0]);
        break;
    case 3:
        rows = k_tab_audio;
        n = (int32_t)(sizeof k_tab_audio / sizeof k_tab_audio[0]);
        break;
    case 4:
        rows = k_tab_accessibility;
        n = (int32_t)(sizeof k_tab_accessibility / sizeof k_tab_accessibility[0]);
        break;
    case 5:
        rows = k_tab_online;
        n = (int32_t)(sizeof k_tab_online / sizeof k_tab_online[0]);
        break;
    default: break;
    }
    if (count) *count = n;
    return rows;
}

const char *M12_StartupMenu_GetSettingsLabel(const M12StartupMenu *menu, int32_t row) {
    // The range is tested before the table is read, and the blank rows 50 and 51 return here
    // without going through the translation.
    if (row < 0 || row >= M12_SETTINGS_ROW_COUNT || !k_row_labels[row][0]) return "";
    if (row == 48 && menu && tk1_quick_resume(menu)) return tr(menu, "EXPORT TK1 PC34 SAVE");
    return tr(menu, k_row_labels[row]);
}

// The returned pointer may lead to a constant text, a field of the menu or one of the static
// buffers, so it must not be kept across a change of the menu or another call. Stored numbers are
// clamped before they index a table: a window mode of 7 shows as FULLSCREEN rather than reading
// past the end. The clamp affects only the text, not the setting.
const char *M12_StartupMenu_GetSettingsValue(const M12StartupMenu *menu, int32_t row) {
    if (!menu) return null_record_value(row);
    switch (row) {
    case 0:
        return menu->language_explicit ? g_languages[clamp(menu->language_index, 0, 20)] : tr(menu, "AUTO");
    case 1: return tr(menu, g_presentationModes[clamp(menu->presentation_mode, 0, 3)]);
    case 2: return tr(menu, g_rendererBackendLabels[clamp(menu->renderer_backend, 0, 4)]);
    case 3: return tr(menu, g_windowModes[clamp(menu->window_mode, 0, 2)]);
    case 4: return tr(menu, g_scaleModes[clamp(menu->scale_mode, 0, 5)]);
    case 5: return tr(menu, g_displayAspectModes[clamp(menu->display_aspect, 0, 4)]);
    case 6: return on_off(menu, menu->integer_scaling);
    case 7: return tr(menu, g_scalingFilters[clamp(menu->scale_filter, 0, 1)]);
    case 8: return on_off(menu, menu->vsync);
    case 9: return tr(menu, g_viewportStyleLabels[clamp(menu->viewport_style, 0, 2)]);
    case 10: return tr(menu, g_inputModeLabels[clamp(menu->input_mode, 0, 3)]);
    case 11: return tr(menu, "FRONTEND PREVIEW");
    case 12: return tr(menu, g_touchControlsLabels[clamp(menu->touch_controls, 0, 3)]);
    case 13: return tr(menu, g_movementModeLabels[clamp(menu->movement_mode, 0, 2)]);
    case 14: return on_off(menu, menu->smooth_turn_pan);
    case 15: return data_dir_value(menu);
    case 16: return m12_scan_feedback_value(menu);
    case 17: return tr(menu, g_debugOverlayLabels[clamp(menu->debug_overlay, 0, 3)]);
    case 18: return tr(menu, g_developerGatesLabels[clamp(menu->developer_gates, 0, 2)]);
    case 19: return volume_percent(menu->master_volume);
    // Zero is shown as a word here, unlike the master and SFX volumes, which show 0%.
    case 20: return menu->music_volume < 1 ? tr(menu, "OFF") : volume_percent(menu->music_volume);
    case 21: return volume_percent(menu->sfx_volume);
    case 22: return on_off(menu, menu->muted);
    case 23:
        std::snprintf(s_font_scale, sizeof s_font_scale, "%dX", (int)clamp(menu->font_scale, 1, 3));
        return s_font_scale;
    case 24: return on_off(menu, menu->high_contrast);
    case 25: return tr(menu, g_colorblindModes[clamp(menu->colorblind_mode, 0, 3)]);
    case 26: return on_off(menu, menu->auto_pause);
    case 27: return tr(menu, g_themeLabels[clamp(menu->theme, 0, 3)]);
    case 28: return tr(menu, g_bgPresetLabels[clamp(menu->bg_preset, 0, 3)]);
    case 29: return on_off(menu, menu->quick_resume_enabled);
    case 30: return M12_StartupMenu_GetRetroAchievementsStatusValue(menu);
    case 31: return on_off(menu, menu->retroachievements_hardcore);
    case 32:
        if (editing(menu, 32)) return menu->text_edit[0] ? menu->text_edit : tr(menu, "EDITING");
        return menu->retroachievements_user[0] ? menu->retroachievements_user : tr(menu, "NOT SET");
    case 33: return M12_StartupMenu_GetRetroAchievementsTokenValue(menu);
    case 34: return M12_StartupMenu_GetRetroAchievementsEndpointValue(menu);
    case 35: return tr(menu, "OPEN...");
    case 36: return tr(menu, g_sessionTimerLabels[clamp(menu->session_timer_index, 0, 4)]);
    case 37: return on_off(menu, menu->minimap);
    case 38: return on_off(menu, menu->automap);
    case 39: return on_off(menu, menu->combat_log);
    case 40: return tr(menu, g_soundtrackLabels[clamp(menu->soundtrack, 0, 2)]);
    case 41: return on_off(menu, menu->ambient_enabled);
    // This volume is already stored as 0..100, so it does not go through volume_percent.
    case 42: return percent(clamp(menu->ambient_volume, 0, 100));
    case 43: return percent(ui_scale_of(menu->ui_scale));
    case 44: return set_or_default(menu->custom_music_path);
    case 45: return set_or_default(menu->custom_dungeon_path);
    case 46: return set_or_default(menu->screenshot_path);
    case 47: return on_off(menu, menu->streamer_mode);
    case 48: return tr(menu, tk1_quick_resume(menu) ? "WRITE PC34..." : "WRITE...");
    case 49: return tr(menu, "READ...");
    // Rows 52 and 54 show one and the same font path, and 53 and 55 one artpack path. They sit in
    // different tabs, and a change made through one shows in the other.
    case 52:
    case 54: return set_or_default(menu->unicode_font_path);
    case 53:
    case 55: return set_or_default(menu->artpack_path);
    case 56: return on_off(menu, menu->show_fps);
    case 57: return menu->audio_device_name[0] ? menu->audio_device_name : tr(menu, "AUTO");
    case 58: return percent(clamp(menu->brightness, 50, 150));
    default: return "";
    }
}

// Works the status out from the menu's settings on each call, by building a configuration,
// applying it to a private client state and asking that state. A change in the settings therefore
// shows at once, without anything having to be kept up to date.
const char *M12_StartupMenu_GetRetroAchievementsStatusValue(const M12StartupMenu *menu) {
    if (!menu) return "OFF";
    GlimmerakRaConfig config;
    glimmerak_ra_config_init(&config);
    config.enabled = menu->retroachievements_enabled ? 1 : 0;
    config.hardcore = menu->retroachievements_hardcore ? 1 : 0;
    std::snprintf(config.user, sizeof config.user, "%s", menu->retroachievements_user);
    std::snprintf(config.token, sizeof config.token, "%s", menu->retroachievements_token);
    // An empty address is not copied, so the configuration keeps whatever endpoint its
    // initialisation gave it.
    if (menu->retroachievements_endpoint[0]) {
        std::snprintf(config.endpoint, sizeof config.endpoint, "%s", menu->retroachievements_endpoint);
    }
    // A fresh client state of our own: no network, no running client.
    static GlimmerakRaRuntime runtime;
    // The state is static and outlives the call, so it is initialised each time; without this the
    // settings of an earlier call could influence the answer.
    glimmerak_ra_runtime_init(&runtime);
    glimmerak_ra_runtime_apply_config(&runtime, &config);
    switch (glimmerak_ra_status(&runtime)) {
    case 1: return tr(menu, "NEEDS LOGIN");
    case 2: return tr(menu, "READY");
    case 3: return tr(menu, "BACKEND PENDING");
    default: return tr(menu, "OFF");
    }
}

const char *M12_StartupMenu_GetRetroAchievementsTokenValue(const M12StartupMenu *menu) {
    if (!menu) return null_record_value(33);
    if (editing(menu, 33)) {
        // While typing, only the number of characters is shown, never the token: twelve typed
        // characters give "EDITING (12)" in English.
        M12_StartupMenu_FormatTranslated(menu, s_token, sizeof s_token, "EDITING (%u)",
                                         (unsigned)std::strlen(menu->text_edit));
        return s_token;
    }
    if (!menu->retroachievements_token[0]) return tr(menu, "NOT SET");
    glimmerak_ra_redact_token(menu->retroachievements_token, s_token, sizeof s_token);
    // The token counts as set even when its redacted form comes out empty, so a plain word stands
    // in for it instead of a blank value.
    return s_token[0] ? s_token : tr(menu, "SET");
}

const char *M12_StartupMenu_GetRetroAchievementsEndpointValue(const M12StartupMenu *menu) {
    if (!menu) return null_record_value(34);
    if (editing(menu, 34)) return menu->text_edit[0] ? menu->text_edit : tr(menu, "EDITING");
    return menu->retroachievements_endpoint[0] ? menu->retroachievements_endpoint
                                               : M12_CONFIG_DEFAULT_RA_ENDPOINT;
}

const char *M12_StartupMenu_GetDataStatusValue(const M12StartupMenu *menu) {
    return m12_scan_feedback_value(menu);
}

// Counts the title entries that could be started now, asking the launch gate for each, so the text
// agrees with what the gate allows. With two such titles the English text is "TITLE START
// AVAILABLE: 2". Only when there are none does it tell files that were found but do not allow a
// start from no files at all.
const char *m12_scan_feedback_value(const M12StartupMenu *menu) {
    if (!menu) return "UNKNOWN";
    int32_t launchable = 0;
    for (int32_t entry = 0; entry < M12_LAUNCHER_ENTRY_COUNT; ++entry) {
        if (menu->entries[entry].kind != M12_ENTRY_TITLE) continue;
        M12LaunchGate gate;
        if (M12_StartupMenu_GetLaunchGate(menu, entry, &gate) && gate.valid && gate.readiness.game_id &&
            gate.may_launch) {
            ++launchable;
        }
    }
    if (launchable == 0) {
        // Both kept in English, as the scan's own words.
        return M12_AssetStatus_HasOriginalFileCandidate(&menu->asset_status) ? "FILES FOUND" : "NO VERIFIED DATA";
    }
    // The buffer holds 31 characters and the English words with their colon and space take 23. A
    // longer translation is cut at the end, which is where the number stands.
    std::snprintf(s_data_status, sizeof s_data_status, "%s: %d", tr(menu, "TITLE START AVAILABLE"),
                  (int)launchable);
    return s_data_status;
}

// Returns the neighbouring row in the current tab and leaves the menu unchanged; the caller has to
// store the result. In the game tab a step forward from 16 gives 36, and a step back from 0 goes
// round to 49. A direction of 0 counts as forward.
int32_t m12_cycle_visible_settings_row(const M12StartupMenu *menu, int32_t row, int32_t direction) {
    int32_t count = 0;
    const int32_t *rows = M12_StartupMenu_GetSettingsRowsForTab(menu ? menu->settings_tab : 0, &count);
    for (int32_t i = 0; i < count; ++i) {
        if (rows[i] == row) return rows[wrap(i + (direction < 0 ? -1 : 1), count)];
    }
    // The row is not in this tab, as can happen after a change of tab: going forward enters at the
    // first row, going back at the last.
    return direction < 0 ? rows[count - 1] : rows[0];
}

void m12_cycle_setting(M12StartupMenu *menu, int32_t step) {
    if (!menu) return;
    // Any size of step becomes a single one, and 0 counts as forward. For settings with two
    // choices both directions therefore do the same, switch to the other one.
    step = step < 0 ? -1 : 1;
    switch (menu->settings_row) {
    case 0: step_language(menu, step); break;
    case 1:
        menu->presentation_mode = wrap(menu->presentation_mode + step, 4);
        // Rows 0, 1, 3, 4, 8 and 20 have a matching field in run_overrides, which is set to 0
        // together with the new value. A new step for a setting with such a field has to do the
        // same.
        menu->run_overrides.presentation_mode = 0;
        break;
    case 2: menu->renderer_backend = wrap(menu->renderer_backend + step, 5); break;
    case 3:
        menu->window_mode = wrap(menu->window_mode + step, 3);
        menu->run_overrides.window_mode = 0;
        break;
    case 4:
        menu->scale_mode = wrap(menu->scale_mode + step, 6);
        menu->run_overrides.scale_mode = 0;
        break;
    case 5: menu->display_aspect = wrap(menu->display_aspect + step, 5); break;
    case 6: menu->integer_scaling = wrap(menu->integer_scaling + step, 2); break;
    case 7: menu->scale_filter = wrap(menu->scale_filter + step, 2); break;
    case 8:
        menu->vsync = wrap(menu->vsync + step, 2);
        menu->run_overrides.vsync = 0;
        break;
    case 9: menu->viewport_style = wrap(menu->viewport_style + step, 3); break;
    case 10: menu->input_mode = wrap(menu->input_mode + step, 4); break;
    case 12: menu->touch_controls = wrap(menu->touch_controls + step, 4); break;
    case 13: menu->movement_mode = wrap(menu->movement_mode + step, 3); break;
    case 14: menu->smooth_turn_pan = wrap(menu->smooth_turn_pan + step, 2); break;
    case 15:
        // The two directions do different things here: forward lets the player browse for a
        // folder, back returns to the default originals folder, which is created if missing and
        // then scanned. The scan runs asynchronously, so its result is not there yet when this
        // returns.
        if (step > 0) {
            m12_begin_data_dir_browse(menu);
        } else {
            char folder[FSP_PATH_MAX];
            if (FSP_GetDefaultOriginalsDir(folder, sizeof folder)) {
                if (!FSP_DirExists(folder)) FSP_CreateDirectoryRecursive(folder);
                m12_begin_async_data_dir_scan(menu, folder, 0);
            }
        }
        break;
    case 17: menu->debug_overlay = wrap(menu->debug_overlay + step, 4); break;
    case 18: menu->developer_gates = wrap(menu->developer_gates + step, 3); break;
    case 19: menu->master_volume = wrap(menu->master_volume + 16 * step, 129); break;
    case 20:
        menu->music_volume = wrap(menu->music_volume + 16 * step, 129);
        menu->run_overrides.music_volume = 0;
        break;
    case 21: menu->sfx_volume = wrap(menu->sfx_volume + 16 * step, 129); break;
    case 22: menu->muted = wrap(menu->muted + step, 2); break;
    // The scale runs from 1 to 3 but wrap works from 0, so 1 is taken off before and added after.
    // From 3 a step forward gives 1 + wrap(3, 3), which is 1. The clamp comes first so that a bad
    // stored value cannot carry over.
    case 23: menu->font_scale = 1 + wrap(clamp(menu->font_scale, 1, 3) - 1 + step, 3); break;
    case 24: menu->high_contrast = wrap(menu->high_contrast + step, 2); break;
    case 25: menu->colorblind_mode = wrap(menu->colorblind_mode + step, 4); break;
    case 26: menu->auto_pause = wrap(menu->auto_pause + step, 2); break;
    case 27: menu->theme = wrap(menu->theme + step, 4); break;
    case 28: menu->bg_preset = wrap(menu->bg_preset + step, 4); break;
    case 29:
        menu->quick_resume_enabled = wrap(menu->quick_resume_enabled + step, 2);
        // Switching on looks for a save to resume at once. Switching off must also drop the save
        // already found and any request to resume it, or a launch could still act on them.
        if (menu->quick_resume_enabled) {
            m12_probe_quick_resume(menu);
        } else {
            menu->quick_resume_available = 0;
            menu->launch_request.resume_requested = 0;
        }
        break;
    case 30: menu->retroachievements_enabled = wrap(menu->retroachievements_enabled + step, 2); break;
    case 31: menu->retroachievements_hardcore = wrap(menu->retroachievements_hardcore + step, 2); break;
    case 32:
    case 33:
    case 34: start_text_edit(menu, menu->settings_row); break;
    case 35: M12_StartupMenu_OpenSaveBrowser(menu); break;
    case 36: menu->session_timer_index = wrap(menu->session_timer_index + step, 5); break;
    case 37: menu->minimap = wrap(menu->minimap + step, 2); break;
    case 38: menu->automap = wrap(menu->automap + step, 2); break;
    case 39: menu->combat_log = wrap(menu->combat_log + step, 2); break;
    case 40: menu->soundtrack = wrap(menu->soundtrack + step, 3); break;
    case 41:
        menu->ambient_enabled = wrap(menu->ambient_enabled + step, 2);
        // Passed on to the running ambient sound, as is the volume below, so the player hears the
        // change right away.
        M11_Ambient_SetEnabled(menu->ambient_enabled);
        break;
    case 42: {
        const int32_t v = menu->ambient_volume + 10 * step;
        // Going past an end jumps to the other end instead of carrying the rest over, which keeps
        // the values on tens: 100 goes up to 0, where a wrap at 101 would give 9. Brightness is
        // stepped in the same way between 50 and 150.
        menu->ambient_volume = v < 0 ? 100 : (v > 100 ? 0 : v);
        M11_Ambient_SetVolume(menu->ambient_volume);
        break;
    }
    case 43: {
        const int32_t v = menu->ui_scale;
        if (step > 0) {
            // The comparisons also take values between the three scales: from 120 a step forward
            // gives 150 and a step back gives 100. The regular values go 100, 150, 200 and round
            // again.
            menu->ui_scale = v < 150 ? 150 : (v < 200 ? 200 : 100);
        } else {
            menu->ui_scale = v <= 100 ? 200 : (v <= 150 ? 100 : 150);
        }
        break;
    }
    case 44: m12_begin_custom_music_dir_browse(menu); break;
    case 47: menu->streamer_mode = wrap(menu->streamer_mode + step, 2); break;
    case 48: m12_export_save_settings_action(menu); break;
    case 49: M12_StartupMenu_ImportSaveManifestPath(menu, nullptr); break;
    case 52:
    case 54: m12_begin_unicode_font_browse(menu); break;
    case 53:
    case 55: m12_begin_artpack_browse(menu); break;
    case 56: menu->show_fps = wrap(menu->show_fps + step, 2); break;
    case 57: step_audio_device(menu, step); break;
    case 58: {
        const int32_t v = menu->brightness + 10 * step;
        menu->brightness = v < 50 ? 150 : (v > 150 ? 50 : v);
        break;
    }
    default: return;  // rows without a step change nothing
    }
    // Reached by every case that ends in break, also those that only open a dialog or start an
    // edit. What the player picks or types there comes later than this save.
    m12_save_config(menu);
}
