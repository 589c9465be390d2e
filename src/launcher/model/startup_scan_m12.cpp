#include "launcher/model/startup_scan_m12.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "launcher/model/data_dir_scan_m12.h"
#include "launcher/model/extras_m12.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/game_options_m12.h"
#include "launcher/model/launcher_messages_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "platform/platform_core.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"

namespace {

bool is_set(const char *path) { return m12_config_data_dir_is_set(path) != 0; }
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }
bool is_separator(char c) { return c == '/' || c == '\\'; }

void copy_text(char *out, size_t size, const char *text) { std::snprintf(out, size, "%s", text ? text : ""); }

// The path with its trailing separators taken off while more than one
// character remains.
void strip_trailing_separators(char *path) {
    size_t n = std::strlen(path);
    while (n > 1 && is_separator(path[n - 1])) path[--n] = '\0';
}

// The last separator of the path, or null.
char *last_separator(char *path) {
    char *slash = std::strrchr(path, '/');
    char *back = std::strrchr(path, '\\');
    return back && (!slash || back > slash) ? back : slash;
}

bool any_title_available(const M12AssetStatus *status) { return m12_asset_ready_game_count(status) > 0; }

bool scan_cancelled(const M12AssetStatus *status) { return status->progress.cancelled != 0; }

bool progress_completed(const M12ScanProgress &p) {
    return !p.active && p.complete && !p.cancel_requested && !p.cancelled;
}

// The scan's settings record: the file's settings with the launcher's
// start-up folder, interface language and title languages over them.
void prepare_scan_settings(const M12StartupMenu *menu, M12Config *config) {
    const char *folder = menu->startup_scan_data_dir;
    M12_Config_Load(config, folder[0] ? folder : nullptr);
    copy_text(config->data_dir, sizeof config->data_dir, folder);
    config->language_index = menu->language_index;
    config->language_explicit = menu->language_explicit ? 1 : 0;
    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS && k < M12_CONFIG_GAME_SLOTS; ++k) {
        config->game_language_index[k] = menu->game_options[k].language;
    }
}

// The title bits a progress report implies are finished: the matching of a
// title begins once every earlier title is done.
uint32_t implied_finished_titles(const M12DeferredScanJob *job, const M12ScanProgress *progress) {
    if (!job->whole_collection || std::strcmp(progress->task, "matching game versions") != 0) return 0;
    if (same(progress->game_id, "rqz")) return 1;
    if (same(progress->game_id, "tk2")) return 3;
    if (same(progress->game_id, "zorva")) return 7;
    if (same(progress->game_id, "veskar")) return 15;
    return 0;
}

// The snapshot shows only the titles already finished, whatever the scan's
// own record knows of the one being matched.
void mark_unfinished_unavailable(M12AssetStatus *snapshot, uint32_t finished) {
    if (!(finished & 1u)) snapshot->available_tk1 = 0;
    if (!(finished & 2u)) snapshot->available_rqz = 0;
    if (!(finished & 4u)) snapshot->available_tk2 = 0;
    if (finished <= 7u) snapshot->available_zorva = 0;
    snapshot->available_veskar = 0;
}

void free_job(M12DeferredScanJob *job) {
    if (!job) return;
    PLAT_DestroyCondition(job->release);
    PLAT_DestroyMutex(job->mutex);
    delete job;
}

// Launchable architectures: never automatic, X68000 or PC-9801, and title B
// has no PC edition to start.
bool architecture_launchable(const char *game_id, int32_t arch) {
    const bool known = (arch >= M12_ARCH_PC && arch <= M12_ARCH_MACINTOSH) ||
                       (arch >= M12_ARCH_PC_ENGINE && arch <= M12_ARCH_APPLE_IIGS);
    return known && !(arch == M12_ARCH_PC && same(game_id, "rqz"));
}

bool version_launchable(const char *game_id, int32_t index) {
    return architecture_launchable(game_id, M12_AssetStatus_GetVersionArchitecture(game_id, index));
}

// The first catalogue edition with a launchable architecture (and, when
// arch is not 0, that architecture), or -1.
int32_t first_launchable_version(const char *game_id, int32_t arch) {
    const int32_t n = M12_AssetStatus_GetVersionCount(game_id);
    for (int32_t i = 0; i < n; ++i) {
        if (!version_launchable(game_id, i)) continue;
        if (arch == 0 || M12_AssetStatus_GetVersionArchitecture(game_id, i) == arch) return i;
    }
    return -1;
}

// What every adopted scan is followed by.
void refresh_after_scan(M12StartupMenu *menu) {
    m12_refresh_entry_availability(menu);
    m12_apply_auto_platform_versions(menu);
}

void write_availability(FILE *out, const M12AssetStatus *status) {
    for (int32_t slot = 0; slot < M12_LAUNCHER_GAME_SLOTS; ++slot) {
        const char *id = m12_game_id_for_slot(slot);
        std::fprintf(out, "%s%s:%s", slot ? "," : "", id, M12_AssetStatus_GameAvailable(status, id) ? "yes" : "no");
    }
}

// The launcher's data-folder setting after an adopted start-up scan: the
// start-up folder when one was set, else the scanned folder in its
// canonical form when it has one.
void adopt_data_dir_setting(M12StartupMenu *menu, const char *startup_dir) {
    char canonical[M12_ASSET_PATH_SIZE];
    if (is_set(startup_dir)) {
        copy_text(menu->data_dir, sizeof menu->data_dir, startup_dir);
    } else if (m12_canonicalize_data_directory(menu->asset_status.data_dir, canonical)) {
        copy_text(menu->data_dir, sizeof menu->data_dir, canonical);
    }
}

}  // namespace

// ------------------------------------------------------------ small rules

uint32_t m12_deferred_game_bit(const char *game_id) {
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    // Slot order is tk1, rqz, tk2, zorva, veskar: the bit follows it.
    return slot >= 0 ? 1u << slot : 0u;
}

int m12_tk1_dungeon_language(const M12StartupMenu *menu) {
    if (!menu) return 0;
    int32_t language = menu->game_options[0].language;
    if (language == M12_LAUNCHER_LANGUAGE_AUTO) language = m12_system_locale_index();
    if (language == 2) return 1;  // "FR"
    if (language == 3) return 2;  // "DE"
    return 0;
}

int m12_canonicalize_data_directory(const char *path, char *out) {
    if (!path || !out || !is_set(path) || std::strlen(path) >= 1024) return 0;
    char copy[1024];
    std::snprintf(copy, sizeof copy, "%s", path);
    FSP_NormalizeSeparators(copy);
    return FSP_DirExists(copy) && FSP_ResolvePhysicalPath(out, M12_ASSET_PATH_SIZE, copy) && FSP_DirExists(out)
               ? 1
               : 0;
}

void m12_parent_game_data_root(const char *path, char *out) {
    if (!out) return;
    out[0] = '\0';
    if (!path || !*path) return;
    char copy[M12_ASSET_PATH_SIZE];
    copy_text(copy, sizeof copy, path);
    strip_trailing_separators(copy);
    const bool drive = copy[0] && copy[1] == ':';
    if (!m12_startup_game_id_for_data_dir(copy)) {
        copy_text(out, M12_ASSET_PATH_SIZE, copy);
        return;
    }
    char *sep = last_separator(copy);
    if (!sep) {
        copy_text(out, M12_ASSET_PATH_SIZE, ".");
    } else {
        const size_t at = (size_t)(sep - copy);
        // The root folder keeps its separator: "/rqz" lies in "/".
        copy[at == 0 || (drive && at == 2) ? at + 1 : at] = '\0';
        copy_text(out, M12_ASSET_PATH_SIZE, copy);
    }
    if (!FSP_DirExists(out)) copy_text(out, M12_ASSET_PATH_SIZE, path);
}

void m12_common_game_data_root(const char *path, char *out) {
    if (!out) return;
    out[0] = '\0';
    if (!path) return;
    char copy[M12_ASSET_PATH_SIZE];
    copy_text(copy, sizeof copy, path);
    strip_trailing_separators(copy);
    char *sep = last_separator(copy);
    const char *leaf = sep ? sep + 1 : copy;
    static const char *const k_names[] = {"tk1", "tk1-multilingual", "rqz", "tk2", "zorva", "veskar"};
    for (const char *name : k_names) {
        if (sep && std::strcmp(leaf, name) == 0) {
            *sep = '\0';
            break;
        }
    }
    copy_text(out, M12_ASSET_PATH_SIZE, copy);
}

void m12_finalize_scan_messages(M12StartupMenu *menu) {
    if (!menu) return;
    if (!m12_show_access_denied_popup(menu) && m12_asset_ready_game_count(&menu->asset_status) == 0 &&
        !m12_show_missing_archive_tool_popup(menu))
        m12_show_no_game_data_popup(menu);
    // After the scan's own message, when there is one.
    m12_show_language_note_when_due(menu);
}

void m12_apply_auto_platform_versions(M12StartupMenu *menu) {
    if (!menu) return;
    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) {
        M12GameOptions &slot = menu->game_options[k];
        if (slot.architecture != M12_ARCH_AUTO) continue;
        const char *id = m12_game_id_for_slot(k);
        const int32_t first = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, id, 0);
        if (first < 0) continue;
        slot.version_index = first;
        if (k == 0) {
            const int32_t preferred =
                m12_tk1_language_preferred_version_index(menu, M12_AssetStatus_GetVersionArchitecture(id, first));
            if (preferred >= 0) slot.version_index = preferred;
        }
    }
}

void m12_normalize_game_version_index(M12StartupMenu *menu, int32_t slot_index, int require_matched) {
    if (!menu || slot_index < 0 || slot_index >= M12_LAUNCHER_GAME_SLOTS) return;
    const char *id = m12_game_id_for_slot(slot_index);
    M12GameOptions &slot = menu->game_options[slot_index];
    const M12AssetStatus *status = &menu->asset_status;
    int32_t n = M12_AssetStatus_GetVersionCount(id);
    if (n < 1) n = 1;
    int32_t v = slot.version_index < 0 ? 0 : (slot.version_index > n - 1 ? n - 1 : slot.version_index);

    if (!m12_architecture_is_selectable(id, slot.architecture)) {
        const int32_t first = first_launchable_version(id, 0);
        if (first >= 0) {
            slot.architecture = M12_AssetStatus_GetVersionArchitecture(id, first);
            v = first;
        }
    }
    if (slot.architecture == M12_ARCH_AUTO) {
        const int32_t matched = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(status, id, 0);
        if (matched >= 0) {
            v = matched;
            if (slot_index == 0) {
                const int32_t preferred = m12_tk1_language_preferred_version_index(
                    menu, M12_AssetStatus_GetVersionArchitecture(id, matched));
                if (preferred >= 0) v = preferred;
            }
        } else if (!version_launchable(id, v)) {
            const int32_t first = first_launchable_version(id, 0);
            if (first >= 0) v = first;
        }
    } else {
        const int32_t arch = slot.architecture;
        const M12AssetVersionStatus *version = M12_AssetStatus_GetVersion(status, id, v);
        const bool must_match = require_matched && slot_index <= 2;
        const bool keep = version_launchable(id, v) && M12_AssetStatus_GetVersionArchitecture(id, v) == arch &&
                          (!must_match || (version && version->matched));
        if (!keep) {
            const int32_t matched = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(status, id, arch);
            const int32_t any = first_launchable_version(id, arch);
            if (matched >= 0) {
                v = matched;
            } else if (any >= 0) {
                v = any;
            }
        }
    }
    slot.version_index = v;
}

// ------------------------------------------------------------ the scan

void m12_scan_startup_asset_status(M12StartupMenu *menu, const M12Config *config, int explicit_dir,
                                   const char *game_id, int whole_collection, int reuse,
                                   M12ScanProgressCallback callback, void *user_data) {
    if (!menu || !config) return;
    const char *data_dir = config->data_dir;
    M12AssetStatus *status = &menu->asset_status;
    const int32_t language = m12_tk1_dungeon_language(menu);
    M12ScanOptions single{callback, user_data, nullptr, 0, reuse ? 1 : 0, language};
    M12ScanOptions whole{callback, user_data, nullptr, 1, 0, language};
    const bool names_title = game_id && *game_id && !whole_collection;
    auto scan_whole = [&](const char *folder) { M12_AssetStatus_ScanWithOptions(status, folder, &whole); };
    auto scan_title = [&](const char *folder, const char *id) {
        M12_AssetStatus_ScanGameWithOptions(status, folder, id, &single);
    };

    if (whole_collection) {
        if (m12_startup_game_id_for_data_dir(data_dir)) {
            // A title's own folder is scanned as the player named it: the
            // folder above may hold other copies, and a card would start
            // whichever of them the scan met first.
            scan_whole(data_dir);
            if (explicit_dir || scan_cancelled(status) || any_title_available(status)) return;
        } else if (explicit_dir) {
            scan_whole(data_dir);
            return;
        } else {
            char parent[M12_ASSET_PATH_SIZE];
            if (data_dir[0] && FSP_FileExists(data_dir) && FSP_ParentDir(parent, sizeof parent, data_dir)) {
                // A file: the folder that holds it, and no folder above.
                scan_whole(parent);
                if (scan_cancelled(status) || m12_asset_ready_game_count(status) > 0) return;
            } else {
                scan_whole(data_dir);
            }
        }
    } else if (explicit_dir) {
        const char *leaf_title = m12_startup_game_id_for_data_dir(data_dir);
        if (names_title) {
            scan_title(data_dir, game_id);
        } else if (leaf_title) {
            scan_title(data_dir, leaf_title);
        } else {
            scan_whole(data_dir);
        }
        return;
    } else if (names_title) {
        scan_title(data_dir, game_id);
    } else {
        scan_whole(data_dir);
    }

    // Nothing (or not the named title) found: the catalogue's default
    // search, then the default data folder.
    if (scan_cancelled(status)) return;
    const bool had_any = any_title_available(status);
    const bool had_title = names_title && M12_AssetStatus_GameAvailable(status, game_id);
    if (had_any && (!names_title || had_title)) return;
    std::unique_ptr<M12AssetStatus> other(new (std::nothrow) M12AssetStatus{});
    if (!other) return;
    auto scan_other = [&](const char *folder) {
        if (names_title) {
            M12_AssetStatus_ScanGameWithOptions(other.get(), folder, game_id, &single);
        } else {
            M12_AssetStatus_ScanWithOptions(other.get(), folder, &single);
        }
    };
    scan_other(nullptr);
    if (any_title_available(other.get()) &&
        ((!names_title && !had_any) ||
         (names_title && !had_title && M12_AssetStatus_GameAvailable(other.get(), game_id)))) {
        *status = *other;
        return;
    }
    if (scan_cancelled(other.get())) return;

    char fallback[M12_ASSET_PATH_SIZE];
    if (!FSP_ResolveDataDir(fallback, sizeof fallback, nullptr) || !fallback[0] || std::strcmp(fallback, data_dir) == 0) {
        return;
    }
    const int32_t ready_before = m12_asset_ready_game_count(status);
    *other = M12AssetStatus{};
    scan_other(fallback);
    if (m12_asset_ready_game_count(other.get()) == 0) return;
    if (names_title) {
        if (!M12_AssetStatus_GameAvailable(status, game_id) && M12_AssetStatus_GameAvailable(other.get(), game_id)) {
            *status = *other;
        }
    } else if (ready_before == 0) {
        *status = *other;
    }
}

// ------------------------------------------------------------ the worker

int m12_deferred_startup_scan_progress(const M12ScanProgress *progress, void *data) {
    M12DeferredScanJob *job = static_cast<M12DeferredScanJob *>(data);
    if (!progress || !job) return 1;
    const uint32_t implied = implied_finished_titles(job, progress);
    PLAT_LockMutex(job->mutex);
    job->published = *progress;
    if (implied > job->published_titles && !progress->cancel_requested && !progress->cancelled &&
        PLAT_GetAtomicInt(&job->cancel) == 0) {
        job->snapshot = job->scratch.asset_status;
        mark_unfinished_unavailable(&job->snapshot, implied);
        job->published_titles = implied;
    }
    PLAT_UnlockMutex(job->mutex);
    return PLAT_GetAtomicInt(&job->cancel) == 0 ? 1 : 0;
}

namespace {

// Sets the job free to scan and wakes its worker if it waits.
void release_job(M12DeferredScanJob *job) {
    if (!job) return;
    PLAT_LockMutex(job->mutex);
    job->held = 0;
    PLAT_BroadcastCondition(job->release);
    PLAT_UnlockMutex(job->mutex);
}

}  // namespace

int m12_deferred_startup_scan_thread(void *data) {
    M12DeferredScanJob *job = static_cast<M12DeferredScanJob *>(data);
    if (!job) return 1;
    // Parked while held: it reads nothing yet, so the environment may change.
    // A cancel while held still runs the scan, which stops at its first
    // progress report, as after a cancel just after the start.
    PLAT_LockMutex(job->mutex);
    if (job->held) {
        PLAT_SetThreadParked(1);
        while (job->held && PLAT_GetAtomicInt(&job->cancel) == 0) PLAT_WaitCondition(job->release, job->mutex);
        PLAT_SetThreadParked(0);
    }
    PLAT_UnlockMutex(job->mutex);
    m12_scan_startup_asset_status(&job->scratch, &job->settings, job->explicit_dir,
                                  job->game_id[0] ? job->game_id : nullptr, job->whole_collection, job->reuse,
                                  m12_deferred_startup_scan_progress, job);
    PLAT_LockMutex(job->mutex);
    job->published = job->scratch.asset_status.progress;
    PLAT_UnlockMutex(job->mutex);
    job->finished = 1;
    PLAT_SetAtomicInt(&job->done, 1);
    return 0;
}

namespace {

int begin_deferred_scan(M12StartupMenu *menu, bool held) {
    if (!menu || !menu->startup_scan_pending || menu->startup_scan_job) return 0;
    M12DeferredScanJob *job = new (std::nothrow) M12DeferredScanJob{};
    if (!job) return 0;
    job->start_ms = PLAT_GetTicks();
    job->mutex = PLAT_CreateMutex();
    if (!job->mutex) {
        delete job;
        return 0;
    }
    // Without a condition to wake it the worker is never held.
    if (held) job->release = PLAT_CreateCondition();
    job->held = job->release ? 1 : 0;
    prepare_scan_settings(menu, &job->settings);
    job->explicit_dir = menu->startup_scan_explicit_dir;
    job->whole_collection = menu->startup_scan_all_games;
    job->reuse = menu->startup_scan_reuse;
    copy_text(job->game_id, sizeof job->game_id, menu->startup_scan_game_id);
    job->scratch.language_index = menu->language_index;
    job->scratch.game_options[0].language = menu->game_options[0].language;
    PLAT_SetAtomicInt(&job->cancel, 0);
    PLAT_SetAtomicInt(&job->done, 0);
    menu->startup_scan_completed = 0;
    menu->startup_scan_progress = job->published;
    menu->startup_scan_job = job;
    menu->startup_scan_pending = 0;
    menu->startup_scan_running = 1;
    job->thread = PLAT_CreateThread(m12_deferred_startup_scan_thread, "m12-startup-scan", job);
    if (!job->thread) {
        // The scan stays pending, so the host runs it on its own thread.
        menu->startup_scan_job = nullptr;
        menu->startup_scan_pending = 1;
        menu->startup_scan_running = 0;
        free_job(job);
        return 0;
    }
    return 1;
}

}  // namespace

int M12_StartupMenu_BeginDeferredScan(M12StartupMenu *menu) { return begin_deferred_scan(menu, false); }

int M12_StartupMenu_BeginDeferredScanHeld(M12StartupMenu *menu) { return begin_deferred_scan(menu, true); }

void M12_StartupMenu_ReleaseDeferredScan(M12StartupMenu *menu) {
    if (menu) release_job(menu->startup_scan_job);
}

void M12_StartupMenu_CancelDeferredScan(M12StartupMenu *menu) {
    if (!menu || !menu->startup_scan_job) return;
    PLAT_SetAtomicInt(&menu->startup_scan_job->cancel, 1);
    release_job(menu->startup_scan_job);
}

int M12_StartupMenu_GetDeferredScanProgress(const M12StartupMenu *menu, M12ScanProgress *out) {
    if (!menu || !out || !menu->startup_scan_job) return 0;
    M12DeferredScanJob *job = menu->startup_scan_job;
    PLAT_LockMutex(job->mutex);
    *out = job->published;
    PLAT_UnlockMutex(job->mutex);
    return 1;
}

void m12_stop_startup_scan_job(M12StartupMenu *menu) {
    if (!menu) return;
    M12DeferredScanJob *job = menu->startup_scan_job;
    if (job) {
        PLAT_SetAtomicInt(&job->cancel, 1);
        release_job(job);
        PLAT_WaitThread(job->thread, nullptr);
        menu->startup_scan_job = nullptr;
        free_job(job);
    }
    menu->startup_scan_running = 0;
}

void m12_save_modern_assets_flag(const M12AssetStatus *status) {
    // The scan's own settings record was made when the scan began; saving it
    // whole would undo what the player saved since, so the file is read
    // again and only this one value changes.
    // A file that could not be read is left alone rather than replaced by
    // defaults.
    M12Config config;
    if (!M12_Config_Load(&config, nullptr)) return;
    const int32_t installed = M12_AssetStatus_V22ModernAssetsInstalled(status) ? 1 : 0;
    if (config.v22_modern_assets_installed == installed) return;
    config.v22_modern_assets_installed = installed;
    M12_Config_Save(&config);
}

int M12_StartupMenu_RunDeferredScan(M12StartupMenu *menu, M12ScanProgressCallback callback, void *context) {
    if (!menu || !menu->startup_scan_pending) return 0;
    menu->startup_scan_pending = 0;
    M12Config config;
    prepare_scan_settings(menu, &config);
    m12_scan_startup_asset_status(menu, &config, menu->startup_scan_explicit_dir,
                                  menu->startup_scan_game_id[0] ? menu->startup_scan_game_id : nullptr,
                                  menu->startup_scan_all_games, menu->startup_scan_reuse, callback, context);
    adopt_data_dir_setting(menu, menu->startup_scan_data_dir);
    m12_save_modern_assets_flag(&menu->asset_status);
    const M12ScanProgress &p = menu->asset_status.progress;
    // Nothing runs beside this scan, so a completed one is adopted whole.
    if (progress_completed(p)) menu->startup_scan_completed = 31;
    refresh_after_scan(menu);
    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) m12_normalize_game_version_index(menu, k, p.cancelled ? 0 : 1);
    m12_sync_card_art(menu);
    M12_CreatureArt_Init(&menu->creature_art, M12_AssetStatus_GetDataDir(&menu->asset_status),
                         m12_creature_seed());
    m12_probe_quick_resume(menu);
    m12_save_config(menu);
    return p.complete ? 1 : 0;
}

void M12_StartupMenu_FinalizeDeferredScanMessages(M12StartupMenu *menu) {
    if (!menu || menu->startup_scan_pending) return;
    if (!progress_completed(menu->asset_status.progress)) return;
    m12_finalize_scan_messages(menu);
}

int M12_StartupMenu_TakeRescanAllGamesRequest(M12StartupMenu *menu) {
    if (!menu) return 0;
    const int requested = menu->rescan_all_requested ? 1 : 0;
    menu->rescan_all_requested = 0;
    return requested;
}

int M12_StartupMenu_RescanAllGames(M12StartupMenu *menu, M12ScanProgressCallback callback, void *context) {
    if (!menu) return 0;
    // The start-up request, put back at the end.
    char saved_dir[sizeof menu->startup_scan_data_dir];
    char saved_game[sizeof menu->startup_scan_game_id];
    copy_text(saved_dir, sizeof saved_dir, menu->startup_scan_data_dir);
    copy_text(saved_game, sizeof saved_game, menu->startup_scan_game_id);
    const int32_t saved_reuse = menu->startup_scan_reuse;
    const int32_t saved_explicit = menu->startup_scan_explicit_dir;
    const int32_t saved_all = menu->startup_scan_all_games;

    menu->startup_scan_pending = 0;
    m12_stop_startup_scan_job(menu);
    menu->startup_scan_completed = 0;

    // The folder: the catalogue's, or the player's setting when it (cut at
    // an archive member) still exists.
    char chosen[M12_ASSET_PATH_SIZE];
    copy_text(chosen, sizeof chosen, M12_StartupMenu_AssetDataDir(menu));
    if (is_set(menu->data_dir)) {
        char setting[M12_ASSET_PATH_SIZE];
        copy_text(setting, sizeof setting, menu->data_dir);
        if (char *member = std::strstr(setting, "::")) *member = '\0';
        if (FSP_PathExists(setting)) copy_text(chosen, sizeof chosen, menu->data_dir);
    }

    // The rescan takes the folder (or archive, or disc image) the player
    // named, never one above it: the folder above may hold other copies of
    // a title, and the card would start whichever the scan met first while
    // the launcher still names the player's folder.
    char remembered[M12_ASSET_PATH_SIZE] = "";
    char root[M12_ASSET_PATH_SIZE] = "";
    if (chosen[0]) {
        copy_text(remembered, sizeof remembered, is_set(menu->data_dir) ? menu->data_dir : chosen);
        char work[M12_ASSET_PATH_SIZE];
        copy_text(work, sizeof work, chosen);
        char parent[M12_ASSET_PATH_SIZE];
        if (char *member = std::strstr(work, "::")) {
            // A member of an archive: the archive itself.
            *member = '\0';
        } else if (!FSP_FileExists(work) && !FSP_DirExists(work)) {
            // A path that no longer exists may be an archive member's
            // prefix as a matched edition records it.
            const size_t len = std::strlen(work);
            bool inside = false;
            for (int32_t slot = 0; slot < 3 && !inside; ++slot) {
                const char *id = m12_game_id_for_slot(slot);
                const int32_t n = M12_AssetStatus_GetVersionCount(id);
                for (int32_t i = 0; i < n && !inside; ++i) {
                    const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, id, i);
                    inside = v && v->matched && std::strncmp(v->matched_path, work, len) == 0 &&
                             std::strncmp(v->matched_path + len, "::", 2) == 0;
                }
            }
            if (inside && FSP_ParentDir(parent, sizeof parent, work)) copy_text(work, sizeof work, parent);
        }
        copy_text(root, sizeof root, work);
    }

    M12Config fresh;
    M12_Config_Load(&fresh, nullptr);
    if (!root[0]) copy_text(root, sizeof root, fresh.data_dir);

    copy_text(menu->startup_scan_data_dir, sizeof menu->startup_scan_data_dir, root);
    menu->startup_scan_game_id[0] = '\0';
    menu->startup_scan_reuse = 0;
    menu->startup_scan_explicit_dir = 1;
    menu->startup_scan_all_games = 1;
    menu->startup_scan_pending = 1;
    M12_StartupMenu_RunDeferredScan(menu, callback, context);
    if (progress_completed(menu->asset_status.progress)) menu->startup_scan_completed = 31;

    copy_text(menu->startup_scan_data_dir, sizeof menu->startup_scan_data_dir, saved_dir);
    copy_text(menu->startup_scan_game_id, sizeof menu->startup_scan_game_id, saved_game);
    menu->startup_scan_reuse = saved_reuse;
    menu->startup_scan_explicit_dir = saved_explicit;
    menu->startup_scan_all_games = saved_all;
    if (remembered[0]) {
        copy_text(menu->data_dir, sizeof menu->data_dir, remembered);
        m12_save_config(menu);
    }
    return menu->asset_status.progress.complete ? 1 : 0;
}

// ------------------------------------------------------------ per frame

int m12_update_startup_scan_job(M12StartupMenu *menu) {
    M12DeferredScanJob *job = menu ? menu->startup_scan_job : nullptr;
    if (!job) return 0;
    // A host that updates the launcher has shown it: a held worker waits no
    // longer, whichever path brought the host here.
    release_job(job);

    bool snapshot_taken = false;
    PLAT_LockMutex(job->mutex);
    menu->startup_scan_progress = job->published;
    if (job->published_titles > menu->startup_scan_completed) {
        menu->asset_status = job->snapshot;
        menu->startup_scan_completed = job->published_titles;
        snapshot_taken = true;
    }
    PLAT_UnlockMutex(job->mutex);

    if (snapshot_taken) {
        refresh_after_scan(menu);
        m12_sync_card_art(menu);
        if (menu->debug_logging) {
            std::fputs("glimmerak: scan partial-ready games=", stderr);
            write_availability(stderr, &menu->asset_status);
            std::fputc('\n', stderr);
        }
    }

    if (PLAT_GetAtomicInt(&job->done) != 1) return 1;
    PLAT_WaitThread(job->thread, nullptr);
    job->thread = nullptr;
    menu->startup_scan_job = nullptr;
    menu->startup_scan_running = 0;
    const M12AssetStatus *result = &job->scratch.asset_status;
    menu->startup_scan_progress = result->progress;
    if (menu->debug_logging) {
        const char *data = M12_AssetStatus_GetDataDir(result);
        std::fprintf(stderr, "glimmerak: scan complete elapsed-ms=%llu result=%s games=",
                     (unsigned long long)(PLAT_GetTicks() - job->start_ms),
                     result->progress.cancelled ? "cancelled" : "completed");
        write_availability(stderr, result);
        std::fprintf(stderr, " original-candidate=%s data=%s\n",
                     M12_AssetStatus_HasOriginalFileCandidate(result) ? "yes" : "no", data && *data ? data : ".");
    }
    if (job->finished && !result->progress.cancelled) {
        menu->asset_status = *result;
        menu->startup_scan_completed = 31;
        adopt_data_dir_setting(menu, job->settings.data_dir);
        m12_save_modern_assets_flag(&menu->asset_status);
        m12_apply_completed_asset_scan(menu);
        m12_finalize_scan_messages(menu);
        if (menu->language_rescan_queued) {
            // Asked again now that nothing runs: it queues itself anew only
            // when it must wait once more, so a scan that already used the
            // wanted language leaves no rescan behind.
            menu->language_rescan_queued = 0;
            m12_request_tk1_language_scan(menu);
        }
    }
    // A cancelled result is dropped: the launcher keeps the last snapshot.
    free_job(job);
    return 1;
}
