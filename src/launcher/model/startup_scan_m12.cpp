#include "startup_scan_m12.h"

#include <cstdio>
#include <cstring>

#include "fsp_paths.h"
#include "launcher_messages_m12.h"
#include "launcher_settings_m12.h"
#include "startup_menu_m12.h"

namespace {

bool is_set(const char *path) { return m12_config_data_dir_is_set(path) != 0; }

void run_scan(M12StartupMenu *menu, const char *folder, M12ScanProgressCallback callback, void *context) {
    M12ScanOptions options{};
    options.progress_callback = callback;
    options.user_data = context;
    M12_AssetStatus_ScanWithOptions(&menu->asset_status, folder, &options);
}

// What follows every scan the launcher adopts.
void adopt_scan(M12StartupMenu *menu) {
    m12_refresh_entry_availability(menu);
    m12_apply_auto_platform_versions(menu);
    m12_sync_card_art(menu);
}

}  // namespace

uint32_t m12_deferred_game_bit(const char *game_id) {
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    // Slot order is tk1, rqz, tk2, zorva, veskar: the bit follows it.
    return slot >= 0 ? 1u << slot : 0u;
}

void m12_scan_startup_asset_status(M12StartupMenu *menu, const M12Config *config, int, const char *, int,
                                   int, M12ScanProgressCallback callback, void *user_data) {
    if (!menu || !config) return;
    // The whole collection in the settings' folder; choosing a title's
    // folder or falling back to the default places is not built yet.
    run_scan(menu, config->data_dir, callback, user_data);
}

void m12_finalize_scan_messages(M12StartupMenu *menu) {
    if (!menu || m12_show_access_denied_popup(menu)) return;
    if (m12_asset_ready_game_count(&menu->asset_status) > 0) return;
    if (!m12_show_missing_archive_tool_popup(menu)) m12_show_no_game_data_popup(menu);
}

void m12_apply_auto_platform_versions(M12StartupMenu *) {}

void m12_normalize_game_version_index(M12StartupMenu *, int32_t, int) {}

int m12_canonicalize_data_directory(const char *path, char *out) {
    if (!path || !out || !is_set(path) || std::strlen(path) >= 1024) return 0;
    char copy[1024];
    std::snprintf(copy, sizeof copy, "%s", path);
    FSP_NormalizeSeparators(copy);
    return FSP_DirExists(copy) && FSP_ResolvePhysicalPath(out, M12_ASSET_PATH_SIZE, copy) &&
                   FSP_DirExists(out)
               ? 1
               : 0;
}

void m12_stop_startup_scan_job(M12StartupMenu *menu) {
    if (!menu) return;
    // No scan thread exists yet, so there is none to wait for.
    menu->startup_scan_job = nullptr;
    menu->startup_scan_running = 0;
}

int M12_StartupMenu_BeginDeferredScan(M12StartupMenu *menu) {
    (void)menu;
    return 0;
}

void M12_StartupMenu_CancelDeferredScan(M12StartupMenu *menu) { (void)menu; }

int M12_StartupMenu_GetDeferredScanProgress(const M12StartupMenu *menu, M12ScanProgress *out) {
    (void)menu;
    (void)out;
    return 0;
}

int M12_StartupMenu_RunDeferredScan(M12StartupMenu *menu, M12ScanProgressCallback callback,
                                    void *context) {
    if (!menu || !menu->startup_scan_pending) return 0;
    menu->startup_scan_pending = 0;
    menu->startup_scan_running = 1;
    run_scan(menu, menu->startup_scan_data_dir, callback, context);
    menu->startup_scan_running = 0;
    const M12ScanProgress &p = menu->asset_status.progress;
    if (p.complete && !p.cancelled) menu->startup_scan_completed = 31;
    char canonical[M12_ASSET_PATH_SIZE];
    if (is_set(menu->startup_scan_data_dir)) {
        std::snprintf(menu->data_dir, sizeof menu->data_dir, "%s", menu->startup_scan_data_dir);
    } else if (m12_canonicalize_data_directory(menu->asset_status.data_dir, canonical)) {
        std::snprintf(menu->data_dir, sizeof menu->data_dir, "%s", canonical);
    }
    adopt_scan(menu);
    return p.complete ? 1 : 0;
}

void M12_StartupMenu_FinalizeDeferredScanMessages(M12StartupMenu *menu) {
    if (!menu || menu->startup_scan_pending) return;
    const M12ScanProgress &p = menu->asset_status.progress;
    if (p.active || !p.complete || p.cancel_requested || p.cancelled) return;
    m12_finalize_scan_messages(menu);
}

int M12_StartupMenu_Update(M12StartupMenu *menu) {
    (void)menu;
    return 0;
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
    menu->startup_scan_pending = 0;
    m12_stop_startup_scan_job(menu);
    menu->startup_scan_completed = 0;
    menu->startup_scan_running = 1;
    run_scan(menu, menu->data_dir, callback, context);
    menu->startup_scan_running = 0;
    const M12ScanProgress &p = menu->asset_status.progress;
    if (p.complete && !p.cancelled && !p.cancel_requested) menu->startup_scan_completed = 31;
    adopt_scan(menu);
    return p.complete ? 1 : 0;
}
