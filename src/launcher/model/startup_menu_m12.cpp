/*
 * Builds the launcher's menu state and answers questions about it for the host and the other
 * launcher modules. M12_StartupMenu_InitWithOptions fills one caller-owned M12StartupMenu in a
 * fixed order: settings, then the edition choices that depend on them, then entries, then view
 * state. Later calls read or adjust that struct, mostly tolerating a null menu. Titles are
 * addressed by a text id, by an entry index or by an options slot, and small lookups convert
 * between these. Found editions and paths come from menu->asset_status, which a deferred scan may
 * replace later, so availability has to be refreshed after each such change.
 */
#include "launcher/model/startup_menu_m12.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_l10n.h"
#include "launcher/model/artpack_admission_m12.h"
#include "launcher/model/data_dir_scan_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/launcher_dialogs_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "platform/platform_core.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/startup_scan_m12.h"

// Lives outside the menu struct, so clearing a menu does not touch it; initialisation resets it
// separately.
int32_t g_nav_level = 0;

// Starting values copied into each menu, whose own copies then change. The id "rqz" appears twice,
// for the title and for the utility disk, so a search by id must also look at the kind.
const M12LauncherEntry g_entryTemplate[M12_LAUNCHER_ENTRY_COUNT] = {
    {"TARKANETH", "tk1", M12_ENTRY_TITLE, 0, 0, 0},
    {"REKZAAL", "rqz", M12_ENTRY_TITLE, 0, 0, 0},
    {"TARKANETH II", "tk2", M12_ENTRY_TITLE, 0, 0, 0},
    {"TARKANETH ZORVA", "zorva", M12_ENTRY_TITLE, 0, 0, 0},
    {"VESKARIAD", "veskar", M12_ENTRY_TITLE, 0, 0, 0},
    {"RQZ UTILITY DISK (FM TOWNS)", "rqz", M12_ENTRY_UTILITY_DISK, 2, 1, 0},
    {"RQZ UTILITY DISK \xE2\x80\x94 HINT ORACLE", "rqz-hint-oracle", M12_ENTRY_HINT_ORACLE, 2, 0, 0},
    {"MUSEUM OF LORE", nullptr, M12_ENTRY_MUSEUM, 2, 1, 0},
    {"SETTINGS", nullptr, M12_ENTRY_SETTINGS, 2, 1, 0},
};

// Indexed by the presentation mode, which the accessor clamps to 0..3; a new mode needs a label
// here and a wider clamp.
const char *const g_presentationModes[4] = {"ORIGINAL (V1)", "FILTERED (V2.0)", "UPSCALED (V2.1)",
                                            "MODERN ART (V2.2)"};
const char *const g_rendererBackendLabels[5] = {"AUTO", "SOFTWARE", "SDL", "OPENGL", "VULKAN"};
// Runs parallel to g_rendererBackendLabels: the same index names a backend and its state, so both
// arrays must change together. Index 3, for example, is OPENGL and UNAVAILABLE.
const char *const g_rendererBackendAvailable[5] = {"AVAILABLE", "AVAILABLE", "AVAILABLE", "UNAVAILABLE",
                                                   "UNAVAILABLE"};
// The position is the language index held in settings and menu state, so reordering changes what a
// stored number means. The tk1 scan language also tests indices 2 and 3 directly for FR and DE.
const char *const g_languages[M12_LAUNCHER_LANGUAGE_COUNT] = {
    "EN", "SV", "FR", "DE", "JA", "ZH", "CS", "DA", "ES", "FI", "HU",
    "IT", "KO", "NL", "NO", "PL", "PT", "RU", "TR", "ID", "AUTO"};
// Same order as g_languages, in UTF-8 bytes. Some literals are split after a hex escape because
// the next letter is itself a hex digit: without the split in FRANÇAIS, the escape \x87 would
// swallow the A.
const char *const g_languageNames[M12_LAUNCHER_LANGUAGE_COUNT] = {
    "ENGLISH",
    "SVENSKA",
    "FRAN\xC3\x87" "AIS",
    "DEUTSCH",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
    "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87",
    "\xC4\x8C" "E\xC5\xA0TINA",
    "DANSK",
    "ESPA\xC3\x91OL",
    "SUOMI",
    "MAGYAR",
    "ITALIANO",
    "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
    "NEDERLANDS",
    "NORSK BOKM\xC3\x85L",
    "POLSKI",
    "PORTUGU\xC3\x8AS",
    "\xD0\xA0\xD0\xA3\xD0\xA1\xD0\xA1\xD0\x9A\xD0\x98\xD0\x99",
    "T\xC3\x9CRK\xC3\x87" "E",
    "BAHASA INDONESIA",
    "AUTO",
};
const char *const g_resolutions[M12_RESOLUTION_COUNT] = {"320x200",   "640x400",   "800x600",  "1024x768",
                                                         "1280x960",  "1600x1000", "1920x1080", "2560x1440",
                                                         "3200x2000", "3840x2160"};
const char *const g_extras_labels[8] = {"Museum of Lore",    "Manual / Docs", "Bestiary",
                                        "Spell Reference",   "Map Viewer",    "Item Encyclopedia",
                                        "Changelog",         "Screenshot Gallery"};

namespace {

// Defines the slot numbers used to index game_options. The deferred scan derives its title bits
// from the same order, so tk1 is slot 0 and bit 1, tk2 slot 2 and bit 4; moving an id breaks both.
const char *const k_slot_game_ids[M12_LAUNCHER_GAME_SLOTS] = {"tk1", "rqz", "tk2", "zorva", "veskar"};

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
bool is_set(const char *path) { return m12_config_data_dir_is_set(path) != 0; }

// Title B's Atari ST disk images, named as the launcher's data folder.
bool is_atari_disk_image(const char *path) {
    // The file must exist, so a folder that merely ends in .st is not taken for a disk image.
    if (!path || !FSP_FileExists(path)) return false;
    // The last dot decides: "game.v2.st" yields ".st". When the last dot is in a folder name, as
    // in "/a.b/disk", the result is ".b/disk", which matches none of the extensions.
    const char *dot = std::strrchr(path, '.');
    if (!dot) return false;
    return ascii_ieq(dot, ".st") || ascii_ieq(dot, ".stx") || ascii_ieq(dot, ".msa");
}

// A folder for the visible data folder, with separators normalised.
const char *visible_copy(const char *path) {
    // One buffer serves every call, so a returned pointer holds its text until the next call.
    // Paths over 511 bytes are cut.
    static char s_visible[512];
    std::snprintf(s_visible, sizeof s_visible, "%s", path);
    return FSP_NormalizeSeparators(s_visible);
}

}  // namespace

// ------------------------------------------------------------ lifecycle

void m12_preselect_rqz_disk_image(M12StartupMenu *menu, const char *data_dir, const char *game_id) {
    if (!menu || !data_dir || !game_id || std::strcmp(game_id, "rqz") != 0 || !is_atari_disk_image(data_dir)) {
        return;
    }
    const int32_t edition =
        M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, "rqz", M12_ARCH_ATARI_ST);
    // With no matching Atari ST edition found, the slot keeps what the settings gave it.
    if (edition < 0) return;
    M12GameOptions &slot = menu->game_options[M12_StartupMenu_GetGameOptionsSlot("rqz")];
    // Architecture and edition are set as a pair. Naming the architecture also takes the slot off
    // automatic, so m12_apply_auto_platform_versions skips it and the edition chosen here
    // survives.
    slot.architecture = M12_ARCH_ATARI_ST;
    slot.version_index = edition;
}

// Resets the whole struct without releasing anything it held, so a menu with a running scan job
// must go through M12_StartupMenu_Destroy first. Data folder, game id and options may each be
// null.
void M12_StartupMenu_InitWithOptions(M12StartupMenu *menu, const char *data_dir,
                                     const char *game_id,
                                     const M12StartupMenuInitOptions *options) {
    if (!menu) return;
    *menu = M12StartupMenu{};
    g_nav_level = 0;
    // Set before the settings are applied, so 1 is a starting value and not an override of them.
    for (M12GameOptions &slot : menu->game_options) slot.speed = 1;

    // The asset status was cleared with the rest of the menu just above, so the edition lookups
    // and availability checks that follow depend on this call having run.
    m12_apply_loaded_config(menu, data_dir, game_id, options);
    m12_preselect_rqz_disk_image(menu, data_dir, game_id);

    for (int32_t i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) menu->entries[i] = g_entryTemplate[i];
    // Writes into the entries, so it must come after the template copy, which would otherwise
    // overwrite the result.
    m12_refresh_entry_availability(menu);
    m12_apply_auto_platform_versions(menu);
    m12_sync_card_art(menu);
    M12_CreatureArt_Init(&menu->creature_art, M12_AssetStatus_GetDataDir(&menu->asset_status),
                         m12_creature_seed());
    m12_probe_quick_resume(menu);

    // An empty or unknown id gives -1, which the next line turns into the first entry.
    const int32_t selected = game_id && *game_id ? m12_entry_index_for_game_id(menu, game_id) : -1;
    menu->selected_entry = selected >= 0 ? selected : 0;
    menu->settings_row = 0;
    menu->language_picker_open = 0;
    menu->language_picker_cursor = menu->language_explicit ? menu->language_index : M12_LAUNCHER_LANGUAGE_AUTO;
    menu->text_edit_active = 0;
    menu->text_edit_row = -1;
    menu->text_edit[0] = '\0';
    menu->options_row = 0;
    menu->museum_category = 0;
    menu->museum_page = 0;

    M12_Changelog_Init(&menu->changelog);
    M12_Bestiary_Init(&menu->bestiary);
    menu->item_selected = 0;
    menu->item_first_visible = 0;
    menu->screenshots.count = 0;
    menu->screenshots.selection = 0;
    menu->screenshots.top = 0;
    // Null options mean the gallery is scanned; a caller has to ask for the skip.
    if (!options || !options->skip_screenshot_scan) m12_screenshot_gallery_refresh(menu);

    menu->launch_requested = 0;
    menu->hint_oracle_requested = 0;
    menu->utility_disk_requested = 0;
    menu->launch_request.resume_requested = 0;
    menu->rqz_import_requested = 0;
    menu->rqz_import_source[0] = '\0';
    menu->rqz_import_pending = 0;
    menu->rqz_import_pending_source[0] = '\0';
    menu->rqz_import_pending_title[0] = '\0';
    // 0 is a real entry index, so -1 stands for no activated entry.
    menu->activated_entry = -1;
    menu->view = M12_VIEW_MAIN;
    // The lines are pointers, left null by the reset; pointing them at an empty string lets
    // readers treat them as text. The loop variable is a reference, so the menu's own pointers
    // change.
    for (const char *&line : menu->message_lines) line = "";
    menu->return_view = 0;
    menu->return_nav_level = 0;
    menu->save_browser_return_view = 1;
    menu->data_dir_scan_active = 0;
    menu->data_dir_scan_cancel_requested = 0;
    menu->data_dir_scan_cancelled = 0;
    menu->data_dir_scan_progress = M12ScanProgress{};
    // With a deferred scan the titles are not known yet, and a message now could report missing
    // game data too early. M12_StartupMenu_FinalizeDeferredScanMessages or the adopted scan result
    // raises the messages later.
    if (!options || !options->defer_startup_scan) m12_finalize_scan_messages(menu);
    menu->animation_counter = 0;
    menu->pointer_x = -1;
    menu->pointer_y = -1;
}

void M12_StartupMenu_InitWithDataDir(M12StartupMenu *menu, const char *data_dir, const char *game_id) {
    M12_StartupMenu_InitWithOptions(menu, data_dir, game_id, nullptr);
}

void M12_StartupMenu_Init(M12StartupMenu *menu) { M12_StartupMenu_InitWithOptions(menu, nullptr, nullptr, nullptr); }

// Ends background work but does not free the menu struct, which belongs to the caller.
void M12_StartupMenu_Destroy(M12StartupMenu *menu) {
    if (!menu) return;
    // A dialog still open answers later; its callback frees the job.
    m12_release_dialog_jobs(menu);
    // Stopping sets the cancel flag, wakes a worker that is still held, waits for its thread and
    // then frees the job, so this call can block until the scan reaches a point where it stops.
    if (menu->startup_scan_job) m12_stop_startup_scan_job(menu);
    if (menu->data_dir_scan_job) m12_stop_data_dir_scan_job(menu);
}

// ------------------------------------------------------------ entries

int32_t M12_StartupMenu_GetEntryCount(void) { return M12_LAUNCHER_ENTRY_COUNT; }

const M12LauncherEntry *M12_StartupMenu_GetEntry(const M12StartupMenu *menu, int32_t index) {
    if (!menu || index < 0 || index >= M12_LAUNCHER_ENTRY_COUNT) return nullptr;
    return &menu->entries[index];
}

int32_t m12_entry_index_for_game_id(const M12StartupMenu *menu, const char *game_id) {
    if (!menu || !game_id || !*game_id) return -1;
    for (int32_t i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) {
        const M12LauncherEntry &e = menu->entries[i];
        // The kind test keeps the utility disk, which shares the id "rqz", from being returned in
        // place of the title.
        if (e.kind == M12_ENTRY_TITLE && e.game_id && std::strcmp(e.game_id, game_id) == 0) return i;
    }
    return -1;
}

// Exact, case-sensitive match: "rqz" gives 1, while "RQZ", null or an unknown id gives -1. Callers
// that index game_options with the result must use a known id or test for -1.
int32_t slot_for_game_id(const char *game_id) {
    if (!game_id) return -1;
    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) {
        if (std::strcmp(game_id, k_slot_game_ids[k]) == 0) return k;
    }
    return -1;
}

int32_t M12_StartupMenu_GetGameOptionsSlot(const char *game_id) { return slot_for_game_id(game_id); }

const char *m12_game_id_for_slot(int32_t slot) {
    return slot >= 0 && slot < M12_LAUNCHER_GAME_SLOTS ? k_slot_game_ids[slot] : nullptr;
}

void m12_update_game_availability(M12StartupMenu *menu) { (void)menu; }

void m12_refresh_entry_availability(M12StartupMenu *menu) {
    if (!menu) return;
    for (M12LauncherEntry &e : menu->entries) {
        switch (e.kind) {
        case M12_ENTRY_TITLE:
            // A title needs both an options slot and found game data.
            e.available = M12_StartupMenu_GetGameOptionsSlot(e.game_id) >= 0 &&
                                  M12_AssetStatus_GameAvailable(&menu->asset_status, e.game_id)
                              ? 1u
                              : 0u;
            break;
        case M12_ENTRY_HINT_ORACLE:
        case M12_ENTRY_UTILITY_DISK:
            // Their own readiness is checked when they are opened.
            e.available = 1;
            break;
        // Other kinds, such as the museum and settings, keep the value copied from the template.
        default: break;
        }
    }
}

// Lists the distinct architectures in the title's catalogue, in catalogue order, whether or not
// the player owns those editions. Passing null for out just counts; otherwise it needs room for 11
// values.
int32_t M12_StartupMenu_GetPlatformCardArchitectures(const char *game_id, int32_t *out) {
    if (!game_id || !*game_id) return 0;
    const bool rqz = std::strcmp(game_id, "rqz") == 0;
    int32_t count = 0;
    int32_t seen[11] = {};
    const int32_t versions = M12_AssetStatus_GetVersionCount(game_id);
    for (int32_t i = 0; i < versions && count < 11; ++i) {
        const int32_t arch = M12_AssetStatus_GetVersionArchitecture(game_id, i);
        if (arch < 1 || arch == M12_ARCH_X68000 || arch == M12_ARCH_PC9801 || (rqz && arch == M12_ARCH_PC)) {
            continue;
        }
        bool known = false;
        // Catalogue editions can share an architecture: a sequence A, B, A writes A, B and returns
        // 2.
        for (int32_t j = 0; j < count; ++j) known = known || seen[j] == arch;
        if (known) continue;
        seen[count] = arch;
        if (out) out[count] = arch;
        ++count;
    }
    return count;
}

// Writes edition indices, not architectures, so two editions for one platform get two cards. Out
// may be null to count; otherwise it needs room for M12_MAX_VESKAR_EDITION_CARDS values.
int32_t M12_StartupMenu_GetVeskarEditionCards(const M12StartupMenu *menu, int32_t *out) {
    if (!menu || !M12_AssetStatus_GameAvailable(&menu->asset_status, "veskar")) return 0;
    int32_t count = 0;
    const int32_t versions = M12_AssetStatus_GetVersionCount("veskar");
    for (int32_t i = 0; i < versions && count < M12_MAX_VESKAR_EDITION_CARDS; ++i) {
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, "veskar", i);
        if (!v || !v->matched || !m12_version_architecture_launchable("veskar", i)) continue;
        // Only a disc the start takes: one inside an archive, or one with
        // its CUE sheet; a bare data track (a split set's joined image)
        // would not start.
        const char *media = M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(&menu->asset_status, i);
        const size_t length = media ? std::strlen(media) : 0;
        // The length test keeps the pointer arithmetic inside the string and requires a name
        // before the extension: "disc.cue" has 8 characters and is compared from offset 4, while a
        // bare ".cue" is refused.
        const bool sheet = length > 4 && gk_ascii_equal_nocase(media + length - 4, ".cue");
        // "::" in a path separates an archive from the member inside it.
        if (!media || (!std::strstr(media, "::") && !sheet)) continue;
        if (out) out[count] = i;
        ++count;
    }
    return count;
}

const M12AssetVersionStatus *M12_StartupMenu_AssetVersion(const M12StartupMenu *menu,
                                                          const char *game_id, int32_t index) {
    return menu ? M12_AssetStatus_GetVersion(&menu->asset_status, game_id, index) : nullptr;
}

// ------------------------------------------------------------ data folder

const char *M12_StartupMenu_AssetDataDir(const M12StartupMenu *menu) {
    if (!menu) return "";
    if (is_set(menu->asset_status.data_dir)) return menu->asset_status.data_dir;
    // An out-of-range preference starts the search at slot 0.
    const uint32_t start = menu->preferred_title < 5 ? menu->preferred_title : 0;
    for (uint32_t i = 0; i < 5; ++i) {
        // Wraps around so that each title is tried once: a preference of 3 gives the order 3, 4,
        // 0, 1, 2.
        const char *id = k_slot_game_ids[(start + i) % 5];
        if (!M12_AssetStatus_GameAvailable(&menu->asset_status, id)) continue;
        const char *dir = menu->asset_status.runtime_data_dir[m12_game_index_from_id(id)];
        if (is_set(dir)) return dir;
    }
    return M12_StartupMenu_GetVisibleDataDir(menu);
}

const char *M12_StartupMenu_GetVisibleDataDir(const M12StartupMenu *menu) {
    if (!menu) return "";
    // Tested before any path is looked at, so streamer mode hides every source below.
    if (menu->streamer_mode) return "(hidden)";
    if (is_set(menu->data_dir)) return menu->data_dir;
    if (is_set(menu->asset_status.data_dir)) return menu->asset_status.data_dir;
    M12Config cfg;
    M12_Config_Load(&cfg, nullptr);
    // cfg is a local, so its path has to be copied out before returning. The default folder below
    // needs the same treatment, and both share the one static buffer.
    if (is_set(cfg.data_dir)) return visible_copy(cfg.data_dir);
    char fallback[512];
    return FSP_GetDefaultOriginalsDir(fallback, sizeof fallback) ? visible_copy(fallback) : "";
}

// ------------------------------------------------------------ accessors

int32_t M12_StartupMenu_GetPresentationMode(const M12StartupMenu *menu) {
    return menu ? clamp(menu->presentation_mode, 0, 3) : 0;
}

const char *M12_StartupMenu_GetPresentationModeLabel(const M12StartupMenu *menu) {
    return g_presentationModes[M12_StartupMenu_GetPresentationMode(menu)];
}

// Reduces four modes to three levels: 0 stays 0, 1 stays 1, and both 2 and 3 give 2.
int32_t M12_StartupMenu_GetRenderPaletteLevel(const M12StartupMenu *menu) {
    if (!menu || menu->presentation_mode <= 0) return 0;
    return menu->presentation_mode == 1 ? 1 : 2;
}

int32_t M12_StartupMenu_GetRendererBackend(const M12StartupMenu *menu) {
    return menu ? clamp(menu->renderer_backend, 0, 4) : 0;
}

const char *M12_StartupMenu_GetRendererBackendStatusLabel(const M12StartupMenu *menu) {
    return menu ? g_rendererBackendAvailable[M12_StartupMenu_GetRendererBackend(menu)] : "AVAILABLE";
}

int M12_GameOptions_SpeedHotkeysEnabled(const M12GameOptions *options) {
    return options && options->cheats ? 1 : 0;
}

int M12_GameOptions_RowLockedByMode(const M12GameOptions *, int32_t) { return 0; }

int32_t M12_StartupMenu_GetLanguageCount(void) { return M12_LAUNCHER_LANGUAGE_COUNT; }

const char *M12_StartupMenu_GetLanguageCode(int32_t index) {
    return index >= 0 && index < M12_LAUNCHER_LANGUAGE_COUNT ? g_languages[index] : nullptr;
}

const char *M12_StartupMenu_GetLanguageName(int32_t index) {
    if (index < 0 || index >= M12_LAUNCHER_LANGUAGE_COUNT) return nullptr;
    // The name is passed through translation for the current interface language, so the text can
    // change when that language does; the code from M12_StartupMenu_GetLanguageCode stays fixed.
    return m12_translate_for_locale(m12_locale_for_interface_language(gk_l10n_get_language()),
                                    g_languageNames[index]);
}

const char *M12_StartupMenu_GetUnicodeFontPath(const M12StartupMenu *menu) {
    return menu ? menu->unicode_font_path : "";
}

const char *M12_StartupMenu_GetArtpackPath(const M12StartupMenu *menu) { return menu ? menu->artpack_path : ""; }

// Returns 1 once the path is stored, 0 when an admitted path cannot be stored, and otherwise the
// admission check's own result. The receipt goes to the check in each case. The settings file is
// not written here; that takes M12_StartupMenu_SaveConfig.
int M12_StartupMenu_SelectArtpackPath(M12StartupMenu *menu, const char *candidate, M12ArtpackAdmission *receipt) {
    M12ArtpackAdmission local{};
    M12ArtpackAdmission *result = receipt ? receipt : &local;
    const int admitted = M12_ArtpackAdmission_Check(candidate, result);
    if (admitted != 1) return admitted;
    // A path the setting cannot hold whole would name another file.
    if (!menu || std::strlen(candidate) >= sizeof menu->artpack_path) return 0;
    std::memcpy(menu->artpack_path, candidate, std::strlen(candidate) + 1);
    return 1;
}

int M12_StartupMenu_SetCustomMusicPath(M12StartupMenu *menu, const char *path) {
    if (!menu || !path || !*path || std::strlen(path) >= sizeof menu->custom_music_path ||
        !FSP_DirExists(path)) {
        return 0;
    }
    // Resolved into a separate buffer, so a failure leaves the previous music path as it was.
    char physical[sizeof menu->custom_music_path];
    if (!FSP_ResolvePhysicalPath(physical, sizeof physical, path)) return 0;
    std::snprintf(menu->custom_music_path, sizeof menu->custom_music_path, "%s", physical);
    return 1;
}

int32_t M12_SessionTimer_MinutesForIndex(int32_t index) {
    static const int32_t k_minutes[5] = {0, 15, 30, 60, 120};
    return index >= 0 && index <= 4 ? k_minutes[index] : 0;
}

// Inverse of M12_SessionTimer_MinutesForIndex, so the two lists must change together. Minutes
// outside the list, such as 45, give index 0, which means no limit.
int32_t M12_SessionTimer_IndexForMinutes(int32_t minutes) {
    switch (minutes) {
    case 15: return 1;
    case 30: return 2;
    case 60: return 3;
    case 120: return 4;
    default: return 0;
    }
}

int32_t M12_StartupMenu_SessionTimerLimitMinutes(const M12StartupMenu *menu) {
    return M12_SessionTimer_MinutesForIndex(menu ? menu->session_timer_index : 0);
}

// -1 means no timer is set, while 0 means the time is used up. With index 2 the limit is 1800
// seconds, so 1000 elapsed leaves 800; a negative elapsed time counts as 0.
int32_t M12_StartupMenu_SessionTimerRemainingSeconds(const M12StartupMenu *menu, int32_t elapsed_seconds) {
    if (!menu || menu->session_timer_index < 1 || menu->session_timer_index > 4) return -1;
    const int32_t limit = M12_StartupMenu_SessionTimerLimitMinutes(menu) * 60;
    const int32_t elapsed = elapsed_seconds < 0 ? 0 : elapsed_seconds;
    return elapsed >= limit ? 0 : limit - elapsed;
}

// ------------------------------------------------------------ host calls

int M12_StartupMenu_SaveConfig(M12StartupMenu *menu) { return m12_save_config(menu); }

int M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(const M12StartupMenu *menu) {
    if (!menu) return 0;
    const M12GameOptions &slot = menu->game_options[M12_StartupMenu_GetGameOptionsSlot("tk2")];
    // A platform chosen by the player decides alone, without asking whether its data was found.
    if (slot.architecture != M12_ARCH_AUTO) return slot.architecture == M12_ARCH_PC ? 1 : 0;
    // On automatic, 0 asks for the first matched edition of any architecture, the same pick
    // m12_apply_auto_platform_versions starts from. With none matched the answer is 0.
    const int32_t first = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, "tk2", 0);
    return first >= 0 && M12_AssetStatus_GetVersionArchitecture("tk2", first) == M12_ARCH_PC ? 1 : 0;
}

void M12_StartupMenu_BindRQZSaveCandidateIdentity(M12StartupMenu *menu, int32_t value) {
    if (menu) menu->rqz_save_candidate_identity = value;
}
