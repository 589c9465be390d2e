#include "game_options_m12.h"

#include <cstring>

#include "data_dir_scan_m12.h"
#include "launcher_messages_m12.h"
#include "platform_thread.h"
#include "startup_menu_locale_m12.h"
#include "startup_menu_m12.h"
#include "startup_scan_m12.h"

namespace {

// The last component of the path (trailing separators ignored) and its
// length.
const char *leaf_of(const char *path, size_t *length) {
    size_t end = std::strlen(path);
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\')) --end;
    size_t start = end;
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
    *length = end - start;
    return path + start;
}

bool ascii_ieq_n(const char *a, size_t n, const char *b) {
    if (std::strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? (char)(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? (char)(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

int m12_startup_data_dir_leaf_matches(const char *path, const char *name) {
    if (!path || !*path || !name) return 0;
    size_t length = 0;
    const char *leaf = leaf_of(path, &length);
    return ascii_ieq_n(leaf, length, name) ? 1 : 0;
}

const char *m12_startup_game_id_for_data_dir(const char *path) {
    if (m12_startup_data_dir_leaf_matches(path, "tk1") || m12_startup_data_dir_leaf_matches(path, "tk1-multilingual")) {
        return "tk1";
    }
    static const char *const k_others[] = {"rqz", "tk2", "zorva", "veskar"};
    for (const char *id : k_others) {
        if (m12_startup_data_dir_leaf_matches(path, id)) return id;
    }
    return nullptr;
}

int m12_architecture_is_selectable(const char *game_id, int32_t architecture) {
    if (architecture == M12_ARCH_AUTO) return 1;
    if (architecture < M12_ARCH_PC || architecture > M12_ARCH_APPLE_IIGS) return 0;
    if (architecture == M12_ARCH_X68000 || architecture == M12_ARCH_PC9801) return 0;
    if (architecture == M12_ARCH_PC && game_id && std::strcmp(game_id, "rqz") == 0) return 0;
    const int32_t n = M12_AssetStatus_GetVersionCount(game_id);
    for (int32_t i = 0; i < n; ++i) {
        if (M12_AssetStatus_GetVersionArchitecture(game_id, i) == architecture) return 1;
    }
    return 0;
}

int32_t m12_tk1_language_preferred_version_index(const M12StartupMenu *menu, int32_t architecture) {
    if (!menu) return -1;
    int32_t language = menu->game_options[0].language;
    if (language == M12_LAUNCHER_LANGUAGE_AUTO) language = m12_system_locale_index();
    if (language != 2 && language != 3) return -1;  // only French and German have their dungeons
    const char *version_id = architecture == M12_ARCH_PC ? "pc34-multi"
                             : architecture == M12_ARCH_AMIGA ? "amiga36-multi"
                                                              : nullptr;
    if (!version_id) return -1;
    const int32_t index = M12_AssetStatus_FindVersionIndex("tk1", version_id);
    if (index < 0 || M12_AssetStatus_GetVersionArchitecture("tk1", index) != architecture) return -1;
    const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, "tk1", index);
    return v && v->matched ? index : -1;
}

M12GameOptions *m12_cycle_game_opt_with_mode(M12GameOptions *slot, int32_t, int32_t) { return slot; }

void m12_cycle_game_architecture(M12StartupMenu *, int32_t, int32_t, int32_t) {}

int32_t m12_cycle_game_version_index(M12StartupMenu *, int32_t, int32_t current, int32_t) {
    return current;
}

void m12_select_game_version(M12StartupMenu *, int32_t, int32_t) {}

int m12_retry_tk1_language_scan(M12StartupMenu *, int32_t, int) { return 0; }

void m12_request_tk1_language_scan(M12StartupMenu *menu) {
    if (!menu || menu->startup_scan_pending) return;
    const int wanted = m12_tk1_dungeon_language(menu);
    M12DataDirScanJob *job = menu->data_dir_scan_job;
    if (menu->asset_status.tk1_dungeon_language == wanted && !job) return;
    if (menu->startup_scan_running) {
        menu->language_rescan_queued = 1;
        return;
    }
    if (!job) {
        m12_begin_async_data_dir_scan(menu, menu->data_dir[0] ? menu->data_dir : menu->asset_status.data_dir, 1);
        return;
    }
    if (job->dungeon_language == wanted && !menu->language_rescan_queued) return;
    // The running scan is for another language: it is cancelled, and the
    // update starts the rescan once it has ended.
    menu->language_rescan_queued = 1;
    if (menu->data_dir_scan_active) {
        menu->data_dir_scan_cancel_requested = 1;
        PLAT_SetAtomicInt(&job->cancel, 1);
        m12_update_data_dir_scan_message(menu);
    }
}

const char *m12_missing_tk1_language_file(M12StartupMenu *, const M12AssetVersionStatus *) {
    return nullptr;
}

void m12_save_browser_request_launch(M12StartupMenu *) {}

void m12_save_browser_request_rqz_import(M12StartupMenu *menu) {
    // With no selection the browser is told its request was refused.
    if (menu) M12_SaveBrowser_HandleInput(&menu->save_browser, 7);
}

void m12_save_browser_commit_rqz_import(M12StartupMenu *) {}

void m12_export_save_browser_settings_action(M12StartupMenu *menu) {
    if (!menu) return;
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, "PC34 EXPORT FAILED", "SELECT A VALID TK1 SAVE",
                                "ESC RETURNS TO MENU");
}
