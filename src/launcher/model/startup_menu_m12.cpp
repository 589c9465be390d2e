#include "startup_menu_m12.h"

#include <cstdio>
#include <cstring>

#include "config_m12.h"

namespace {

const M12LauncherEntry k_entry_template[M12_LAUNCHER_ENTRY_COUNT] = {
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

const char *const k_slot_game_ids[M12_LAUNCHER_GAME_SLOTS] = {"tk1", "rqz", "tk2", "zorva",
                                                              "veskar"};

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
int32_t flag(int32_t v) { return v > 0 ? 1 : 0; }

void copy_text(char *out, size_t size, const char *text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

// Empty, or only "." components and separators ("." or "./."): no folder
// the player chose. Separators alone ("/") name the root and count.
bool path_is_trivial(const char *path) {
    if (!path || !*path) return true;
    bool has_dot_component = false;
    const char *p = path;
    while (*p) {
        while (*p == '/' || *p == '\\') ++p;
        if (!*p) break;
        const char *start = p;
        while (*p && *p != '/' && *p != '\\') ++p;
        if (p - start != 1 || *start != '.') return false;
        has_dot_component = true;
    }
    return has_dot_component;
}

void refresh_entry_availability(M12StartupMenu *menu) {
    for (int32_t i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) {
        M12LauncherEntry &e = menu->entries[i];
        switch (e.kind) {
        case M12_ENTRY_TITLE:
            e.available = M12_AssetStatus_GameAvailable(&menu->asset_status, e.game_id) ? 1u : 0u;
            break;
        case M12_ENTRY_HINT_ORACLE:
        case M12_ENTRY_UTILITY_DISK:
            // Their own readiness is checked when they are opened.
            e.available = 1;
            break;
        default:
            break;
        }
    }
}

void apply_config(M12StartupMenu *menu, const M12Config &cfg) {
    menu->language_index = clamp(cfg.language_index, 0, M12_LAUNCHER_LANGUAGE_AUTO);
    menu->language_explicit = flag(cfg.language_explicit);
    menu->presentation_mode = clamp(cfg.presentation_mode_index, 0, 3);
    menu->renderer_backend = clamp(cfg.renderer_backend_index, 0, 4);
    menu->window_mode = clamp(cfg.window_mode_index, 0, 2);
    menu->scale_mode = clamp(cfg.scale_mode_index, 0, 5);
    menu->display_aspect = clamp(cfg.display_aspect_mode, 0, 4);
    menu->integer_scaling = clamp(cfg.integer_scaling, 0, 1);
    menu->scale_filter = flag(cfg.scaling_filter_index);
    menu->vsync = flag(cfg.vsync_index);
    menu->show_fps = clamp(cfg.show_fps_overlay, 0, 1);
    menu->input_mode = clamp(cfg.input_mode_index, 0, 3);
    menu->touch_controls = clamp(cfg.touch_controls_index, 0, 3);
    menu->smooth_turn_pan = clamp(cfg.tk1_v2_smooth_turn_pan_enabled, 0, 1);
    menu->master_volume = clamp(cfg.audio_master_volume, 0, 128);
    menu->music_volume = clamp(cfg.audio_music_volume, 0, 128);
    menu->sfx_volume = clamp(cfg.audio_sfx_volume, 0, 128);
    menu->muted = clamp(cfg.audio_muted, 0, 1);
    menu->brightness = clamp(cfg.display_brightness, 50, 150);
    copy_text(menu->audio_device_name, sizeof menu->audio_device_name, cfg.audio_device_name);
    menu->colorblind_mode = clamp(cfg.colorblind_mode, 0, 3);
    menu->auto_pause = clamp(cfg.auto_pause, 0, 1);
    menu->ui_scale = cfg.ui_scale <= 100 ? 100 : (cfg.ui_scale <= 150 ? 150 : 200);
    menu->retroachievements_enabled = clamp(cfg.retroachievements_enabled, 0, 1);
    menu->retroachievements_hardcore = clamp(cfg.retroachievements_hardcore, 0, 1);
    copy_text(menu->retroachievements_user, sizeof menu->retroachievements_user,
              cfg.retroachievements_username);
    copy_text(menu->retroachievements_token, sizeof menu->retroachievements_token,
              cfg.retroachievements_token);
    copy_text(menu->retroachievements_endpoint, sizeof menu->retroachievements_endpoint,
              cfg.retroachievements_endpoint);
    menu->window_width = cfg.window_width > 0 ? cfg.window_width : 960;
    menu->window_height = cfg.window_height > 0 ? cfg.window_height : 540;

    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) {
        M12GameOptions &slot = menu->game_options[k];
        slot.presentation_mode = menu->presentation_mode;
        slot.architecture = clamp(cfg.game_architecture_index[k], 0, 10);
        slot.version_index = cfg.game_version_index[k] < 0 ? 0 : cfg.game_version_index[k];
        slot.use_patch = flag(cfg.game_use_patch[k]);
        slot.language = clamp(cfg.game_language_index[k], 0, M12_LAUNCHER_LANGUAGE_AUTO);
        slot.cheats = flag(cfg.game_cheats_enabled[k]);
        slot.speed = slot.cheats ? clamp(cfg.game_speed[k], 0, 2) : 1;
        slot.aspect_ratio = clamp(cfg.game_aspect_ratio[k], 0, 4);
        slot.resolution = clamp(cfg.game_resolution[k], 0, 9);
    }
}

// Writes the launcher's values into a settings record read afresh. The
// launcher has no settings views yet, so the only values that can change
// while it runs are the ones the host hands it: the window size, and the
// window mode when the player maximised the window. Everything else stays
// as the file holds it, and a value set for this run only is never written.
void store_config(const M12StartupMenu *menu, M12Config &cfg) {
    if (!menu->run_overrides.window_mode && menu->window_mode != clamp(cfg.window_mode_index, 0, 2)) {
        cfg.window_mode_index = menu->window_mode;
    }
    cfg.window_width = menu->window_width;
    cfg.window_height = menu->window_height;
}

void run_scan(M12StartupMenu *menu, const char *folder, M12ScanProgressCallback callback,
              void *context) {
    M12ScanOptions options{};
    options.progress_callback = callback;
    options.user_data = context;
    M12_AssetStatus_ScanWithOptions(&menu->asset_status, folder, &options);
    refresh_entry_availability(menu);
}

}  // namespace

void M12_StartupMenu_InitWithOptions(M12StartupMenu *menu, const char *data_dir,
                                     const char *game_id,
                                     const M12StartupMenuInitOptions *options) {
    if (!menu) return;
    *menu = M12StartupMenu{};
    for (M12GameOptions &slot : menu->game_options) slot.speed = 1;

    M12Config cfg;
    M12_Config_Load(&cfg, data_dir);
    apply_config(menu, cfg);
    if (options && options->language_given) {
        // A language named at start-up is used for this run, not saved.
        menu->language_index = clamp(options->language_index, 0, M12_LAUNCHER_LANGUAGE_AUTO);
        menu->language_explicit = menu->language_index < M12_LAUNCHER_LANGUAGE_AUTO ? 1 : 0;
        for (M12GameOptions &slot : menu->game_options) slot.language = menu->language_index;
        menu->run_overrides.language = 1;
    }
    if (!path_is_trivial(cfg.data_dir)) copy_text(menu->data_dir, sizeof menu->data_dir, cfg.data_dir);

    if (options && options->defer_startup_scan) {
        menu->startup_scan_pending = 1;
        menu->startup_scan_all_games = options->scan_all_games ? 1 : 0;
        copy_text(menu->startup_scan_data_dir, sizeof menu->startup_scan_data_dir, cfg.data_dir);
        copy_text(menu->startup_scan_game_id, sizeof menu->startup_scan_game_id, game_id);
    } else {
        run_scan(menu, cfg.data_dir, options ? options->progress_callback : nullptr,
                 options ? options->progress_context : nullptr);
    }

    for (int32_t i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) menu->entries[i] = k_entry_template[i];
    refresh_entry_availability(menu);

    int32_t selected = game_id && *game_id ? m12_entry_index_for_game_id(menu, game_id) : -1;
    menu->selected_entry = selected >= 0 ? selected : 0;
    menu->activated_entry = -1;
    menu->view = M12_VIEW_MAIN;
}

void M12_StartupMenu_Destroy(M12StartupMenu *menu) {
    if (!menu) return;
    // No scan thread or dialog exists yet; nothing else is held.
    menu->startup_scan_running = 0;
}

int32_t M12_StartupMenu_GetEntryCount(void) { return M12_LAUNCHER_ENTRY_COUNT; }

const M12LauncherEntry *M12_StartupMenu_GetEntry(const M12StartupMenu *menu, int32_t index) {
    if (!menu || index < 0 || index >= M12_LAUNCHER_ENTRY_COUNT) return nullptr;
    return &menu->entries[index];
}

int32_t m12_entry_index_for_game_id(const M12StartupMenu *menu, const char *game_id) {
    if (!menu || !game_id || !*game_id) return -1;
    for (int32_t i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) {
        const M12LauncherEntry &e = menu->entries[i];
        if (e.kind == M12_ENTRY_TITLE && e.game_id && std::strcmp(e.game_id, game_id) == 0) {
            return i;
        }
    }
    return -1;
}

int32_t M12_StartupMenu_GetGameOptionsSlot(const char *game_id) {
    if (!game_id) return -1;
    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) {
        if (std::strcmp(game_id, k_slot_game_ids[k]) == 0) return k;
    }
    return -1;
}

const M12AssetVersionStatus *M12_StartupMenu_AssetVersion(const M12StartupMenu *menu,
                                                          const char *game_id, int32_t index) {
    return menu ? M12_AssetStatus_GetVersion(&menu->asset_status, game_id, index) : nullptr;
}

int32_t M12_StartupMenu_GetRenderPaletteLevel(const M12StartupMenu *menu) {
    if (!menu || menu->presentation_mode <= 0) return 0;
    return menu->presentation_mode == 1 ? 1 : 2;
}

int M12_StartupMenu_BeginDeferredScan(M12StartupMenu *menu) {
    (void)menu;
    return 0;
}

int M12_StartupMenu_RunDeferredScan(M12StartupMenu *menu, M12ScanProgressCallback callback,
                                    void *context) {
    if (!menu || !menu->startup_scan_pending) return 0;
    menu->startup_scan_pending = 0;
    menu->startup_scan_running = 1;
    run_scan(menu, menu->startup_scan_data_dir, callback, context);
    menu->startup_scan_running = 0;
    if (!path_is_trivial(menu->asset_status.data_dir) && path_is_trivial(menu->data_dir)) {
        copy_text(menu->data_dir, sizeof menu->data_dir, menu->asset_status.data_dir);
    }
    return menu->asset_status.progress.complete ? 1 : 0;
}

int M12_StartupMenu_GetDeferredScanProgress(const M12StartupMenu *menu, M12ScanProgress *out) {
    (void)menu;
    (void)out;
    return 0;
}

void M12_StartupMenu_FinalizeDeferredScanMessages(M12StartupMenu *menu) {
    // The launcher's notices (no media found, archive tool missing) come
    // with its message view.
    (void)menu;
}

int M12_StartupMenu_Update(M12StartupMenu *menu) {
    (void)menu;
    return 0;
}

int M12_StartupMenu_SaveConfig(const M12StartupMenu *menu) {
    if (!menu) return 0;
    M12Config cfg;
    M12_Config_Load(&cfg, nullptr);
    store_config(menu, cfg);
    return M12_Config_Save(&cfg);
}

int M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(const M12StartupMenu *menu) {
    (void)menu;
    return 0;
}

void M12_StartupMenu_BindRQZSaveCandidateIdentity(M12StartupMenu *menu, int32_t value) {
    if (menu) menu->rqz_save_candidate_identity = value;
}

void M12_StartupMenu_HandleInput(M12StartupMenu *menu, uint32_t token) {
    if (menu) menu->last_input = (int32_t)token;
}

int M12_StartupMenu_TakeRescanAllGamesRequest(M12StartupMenu *menu) {
    if (!menu) return 0;
    const int requested = menu->rescan_all_requested ? 1 : 0;
    menu->rescan_all_requested = 0;
    return requested;
}

int M12_StartupMenu_RescanAllGames(M12StartupMenu *menu, M12ScanProgressCallback callback,
                                   void *context) {
    if (!menu) return 0;
    // No scan thread exists yet, so there is none to stop.
    menu->startup_scan_pending = 0;
    menu->startup_scan_running = 1;
    run_scan(menu, menu->data_dir, callback, context);
    menu->startup_scan_running = 0;
    return menu->asset_status.progress.complete ? 1 : 0;
}

int M12_StartupMenu_TextEditActive(const M12StartupMenu *menu) {
    return menu && menu->text_edit_active ? 1 : 0;
}

int M12_StartupMenu_ConsumeTextInput(M12StartupMenu *menu, const char *text) {
    if (!menu || !menu->text_edit_active || !text) return 0;
    size_t len = std::strlen(menu->text_edit);
    int appended = 0;
    for (const char *p = text; *p && len + 1 < sizeof menu->text_edit; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c < 32 || c > 126) continue;
        menu->text_edit[len++] = (char)c;
        appended = 1;
    }
    menu->text_edit[len] = '\0';
    return appended;
}

void M12_StartupMenu_TextEditBackspace(M12StartupMenu *menu) {
    if (!menu || !menu->text_edit_active) return;
    const size_t len = std::strlen(menu->text_edit);
    if (len > 0) menu->text_edit[len - 1] = '\0';
}

void M12_StartupMenu_TextEditCommit(M12StartupMenu *menu) {
    if (menu) menu->text_edit_active = 0;
}

void M12_StartupMenu_TextEditCancel(M12StartupMenu *menu) {
    if (!menu) return;
    menu->text_edit_active = 0;
    menu->text_edit[0] = '\0';
}

int M12_StartupMenu_TextInputHostReceipt(const M12StartupMenu *menu, int text_input_active,
                                         M12TextInputHostReceipt *out) {
    if (!menu || !out) return 0;
    *out = M12TextInputHostReceipt{};
    const bool editing = menu->text_edit_active != 0;
    out->start_requested = editing && !text_input_active ? 1 : 0;
    out->stop_requested = !editing && text_input_active ? 1 : 0;
    return 1;
}

const char *M12_StartupMenu_Translate(const M12StartupMenu *menu, const char *english) {
    (void)menu;
    return english ? english : "";
}

const char *M12_StartupMenu_AssetDataDir(const M12StartupMenu *menu) {
    return menu ? menu->data_dir : "";
}
