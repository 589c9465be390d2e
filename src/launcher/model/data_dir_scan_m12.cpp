/*
 * Scans a folder for game data, either blocking in M12_StartupMenu_SetDataDirectory or on a worker
 * thread, and takes the result into the menu. For the threaded scan, m12_begin_async_data_dir_scan
 * creates a job, and repeated calls to m12_update_data_dir_scan_job show its progress and finally
 * collect it. The worker touches the job and not the menu: progress passes under the job's mutex,
 * cancel and done are atomic flags, and the result is read after the thread has been joined. A
 * scan that fails or is cancelled leaves the previous asset status in place.
 */
#include "launcher/model/data_dir_scan_m12.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "launcher/model/extras_m12.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/launcher_messages_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"

namespace {

bool is_set(const char *path) { return m12_config_data_dir_is_set(path) != 0; }

void copy_text(char *out, size_t size, const char *text) { std::snprintf(out, size, "%s", text ? text : ""); }

const char *tr(const M12StartupMenu *menu, const char *text) { return M12_StartupMenu_Translate(menu, text); }

// The message view over the main view.
void enter_message_over_main(M12StartupMenu *menu) {
    m12_enter_message_view(menu);
    // The message returns to the main view at level 0, whichever view was open before.
    menu->return_view = M12_VIEW_MAIN;
    menu->return_nav_level = 0;
}

void show_with_data_line(M12StartupMenu *menu, const char *title, const char *body) {
    char detail[160];
    m12_format_data_dir_line(menu, detail, sizeof detail);
    m12_set_buffered_message(menu, tr(menu, title), tr(menu, body), detail);
}

// A folder that cannot be scanned: its access message, or "not found".
void show_unusable_folder(M12StartupMenu *menu, const char *folder) {
    // Tested first, because a folder that exists but is blocked needs other advice than one that
    // is missing.
    if (m12_data_directory_access_denied(folder)) {
        m12_show_selected_directory_access_denied(menu, folder);
        return;
    }
    enter_message_over_main(menu);
    show_with_data_line(menu, "DATA DIRECTORY NOT FOUND", "CHOOSE AN EXISTING FOLDER");
}

void show_scan_failed(M12StartupMenu *menu, bool cancelled) {
    enter_message_over_main(menu);
    show_with_data_line(menu, cancelled ? "DATA SCAN CANCELLED" : "DATA SCAN FAILED",
                        cancelled ? "GAME AVAILABILITY WAS NOT UPDATED" : "CHOOSE AN EXISTING FOLDER");
}

// Resets what an earlier scan left behind; a leftover cancel request would stop the new scan at
// its first progress report.
void start_scan_state(M12StartupMenu *menu) {
    menu->data_dir_scan_active = 1;
    menu->data_dir_scan_cancel_requested = 0;
    menu->data_dir_scan_cancelled = 0;
    menu->data_dir_scan_progress = M12ScanProgress{};
}

// The scanning message at the start, with the folder as its detail.
void show_scan_starting(M12StartupMenu *menu, const char *folder) {
    enter_message_over_main(menu);
    m12_set_buffered_message(menu, tr(menu, "SCANNING GAME DATA"), tr(menu, "STARTING"), folder);
}

// "<title>  NN%" or "NN%".
void format_percent_line(const M12StartupMenu *menu, const M12ScanProgress &p, char *out, size_t size) {
    size_t percent = 0;
    // The current step counts as a fraction of one step: 2 of 5 steps done and the third at 50
    // percent gives (200 + 50) / 5 = 50. Without a step total the line shows 0.
    if (p.total_steps > 0) percent = (size_t)((p.completed_steps * 100u + p.step_percent) / p.total_steps);
    if (percent > 100) percent = 100;
    if (p.game_id[0]) {
        std::snprintf(out, size, "%s  %zu%%", m12_game_display_title_for_locale(m12_locale_index(menu), p.game_id),
                      percent);
    } else {
        std::snprintf(out, size, "%zu%%", percent);
    }
}

// The adopted result takes the job's folder as its data folder and the
// launcher's setting.
void adopt_folder(M12StartupMenu *menu, const char *folder_setting) {
    if (!folder_setting[0]) return;
    // Another folder than this run's is the player's choice, and is saved.
    if (std::strcmp(menu->data_dir, folder_setting) != 0) menu->run_overrides.data_dir = 0;
    if (std::strcmp(menu->asset_status.data_dir, folder_setting) != 0) {
        copy_text(menu->asset_status.data_dir, sizeof menu->asset_status.data_dir, folder_setting);
    }
    // Copied last, because the override test above has to compare against the old folder.
    copy_text(menu->data_dir, sizeof menu->data_dir, folder_setting);
}

}  // namespace

// ------------------------------------------------------------ folders

int m12_data_directory_access_denied(const char *path) {
    if (!path || !*path) return 0;
    // Cleared so that the test below sees only an error set by these calls.
    errno = 0;
    // A folder needs read permission to be listed and execute permission to be entered. For a path
    // not seen as a folder, the existence test can still fail with EACCES when a parent folder
    // blocks the way, whereas a path that is simply missing gives ENOENT and counts as not denied.
    const int rc = FSP_DirExists(path) ? ::access(path, R_OK | X_OK) : ::access(path, F_OK);
    return rc != 0 && (errno == EACCES || errno == EPERM) ? 1 : 0;
}

void m12_copy_persisted_data_directory(const char *path, char *out) {
    if (!out) return;
    // The caller's buffer must hold M12_ASSET_PATH_SIZE bytes. A null path gives an empty string.
    copy_text(out, M12_ASSET_PATH_SIZE, path);
    FSP_NormalizeSeparators(out);
}

// ------------------------------------------------------------ messages

void m12_show_selected_directory_access_denied(M12StartupMenu *menu, const char *path) {
    if (!menu || !path || !*path) return;
    enter_message_over_main(menu);
    char title[128];
    M12_StartupMenu_FormatTranslated(menu, title, sizeof title, "%d FOLDER REQUIRES ACCESS", 1);
    m12_set_buffered_message(menu, title, path, tr(menu, "ALLOW ACCESS IN SYSTEM SETTINGS, THEN RESCAN"));
    menu->rescan_on_return = 1;
}

void m12_update_data_dir_scan_message(M12StartupMenu *menu) {
    if (!menu || !menu->data_dir_scan_active) return;
    // After a cancel request the percentage gives way to a waiting text, since the scan goes on
    // until it next looks at the request.
    const bool cancelling = menu->data_dir_scan_cancel_requested != 0;
    char line[256];
    format_percent_line(menu, menu->data_dir_scan_progress, line, sizeof line);
    char detail[160];
    m12_format_data_dir_line(menu, detail, sizeof detail);
    m12_set_buffered_message(menu, tr(menu, cancelling ? "CANCELLING DATA SCAN" : "SCANNING GAME DATA"),
                             cancelling ? tr(menu, "WAITING FOR CURRENT FILE CHECK TO FINISH") : line, detail);
}

// Ends a language rescan that brought no new result. Unlike the folder messages, it returns to the
// view and level the caller names, so the player gets back to where the rescan began.
void m12_show_language_scan_result(M12StartupMenu *menu, int cancelled, int32_t return_view,
                                   int32_t return_nav_level) {
    if (!menu) return;
    menu->data_dir_scan_active = 0;
    menu->data_dir_scan_cancel_requested = 0;
    menu->data_dir_scan_cancelled = cancelled ? 1 : 0;
    menu->language_rescan_queued = 0;
    menu->data_dir_scan_progress.cancelled = cancelled ? 1 : 0;
    menu->view = M12_VIEW_MESSAGE;
    menu->return_view = return_view;
    menu->return_nav_level = return_nav_level;
    show_with_data_line(menu, cancelled ? "DATA SCAN CANCELLED" : "DATA SCAN FAILED",
                        "GAME AVAILABILITY WAS NOT UPDATED");
}

// Brings the rest of the menu in line with a new scan. Callers must have stored the result in
// menu->asset_status and adopted its folder first, because these steps work from the menu.
void m12_apply_completed_asset_scan(M12StartupMenu *menu) {
    if (!menu) return;
    m12_refresh_entry_availability(menu);
    m12_apply_auto_platform_versions(menu);
    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS; ++k) m12_normalize_game_version_index(menu, k, 1);
    m12_sync_card_art(menu);
    M12_CreatureArt_Init(&menu->creature_art, M12_AssetStatus_GetDataDir(&menu->asset_status),
                         m12_creature_seed());
    m12_probe_quick_resume(menu);
    // Saved last, after the steps above have made their changes to the menu.
    m12_save_config(menu);
}

void m12_show_completed_data_dir_scan_message(M12StartupMenu *menu) {
    // The first popup that reports itself shown ends the chain, so an access problem takes
    // precedence over a missing archive tool, and both over the result of the scan.
    if (!menu || m12_show_access_denied_popup(menu) || m12_show_missing_archive_tool_popup(menu)) return;
    if (m12_asset_ready_game_count(&menu->asset_status) > 0 ||
        M12_AssetStatus_HasOriginalFileCandidate(&menu->asset_status)) {
        m12_show_data_dir_result_popup(menu, 1);
        return;
    }
    m12_show_no_game_data_popup(menu);
}

// ------------------------------------------------------------ the scans

int m12_data_dir_scan_progress_callback(const M12ScanProgress *progress, void *data) {
    M12StartupMenu *menu = static_cast<M12StartupMenu *>(data);
    if (!menu || !progress) return 1;
    // This callback belongs to the blocking scan and writes to the menu without a lock. The
    // threaded scan has its own callback for that reason.
    menu->data_dir_scan_progress = *progress;
    char line[256];
    format_percent_line(menu, *progress, line, sizeof line);
    char detail[160];
    m12_format_data_dir_line(menu, detail, sizeof detail);
    m12_set_buffered_message(menu, tr(menu, "SCANNING GAME DATA"), line, detail);
    // 1 lets the scan go on and 0 asks it to stop.
    return menu->data_dir_scan_cancel_requested ? 0 : 1;
}

// Blocks until the scan is over and returns 1 only when the new folder was adopted. It is also the
// fallback when the threaded scan cannot start.
int M12_StartupMenu_SetDataDirectory(M12StartupMenu *menu, const char *folder) {
    if (!menu || !folder || !*folder) return 0;
    if (!is_set(folder)) {
        m12_show_data_dir_result_popup(menu, 0);
        return 0;
    }
    char canonical[M12_ASSET_PATH_SIZE];
    if (!m12_canonicalize_data_directory(folder, canonical)) {
        show_unusable_folder(menu, folder);
        return 0;
    }
    menu->startup_scan_pending = 0;
    // The start-up scan is ended before this one begins, so its result cannot arrive later and
    // replace the folder chosen here.
    m12_stop_startup_scan_job(menu);
    char setting[M12_ASSET_PATH_SIZE];
    m12_copy_persisted_data_directory(canonical, setting);

    start_scan_state(menu);
    show_scan_starting(menu, canonical);
    // Scanned into a separate object so that a failed or cancelled scan leaves menu->asset_status
    // as it was. If the allocation fails, result stays 0 and the scan is reported as failed.
    std::unique_ptr<M12AssetStatus> scanned(new (std::nothrow) M12AssetStatus{});
    int result = 0;
    if (scanned) {
        M12ScanOptions options{m12_data_dir_scan_progress_callback, menu, &menu->data_dir_scan_cancel_requested, 1, 0,
                               m12_tk1_dungeon_language(menu)};
        result = M12_AssetStatus_ScanWithOptions(scanned.get(), canonical, &options);
        menu->data_dir_scan_progress = scanned->progress;
    }
    menu->data_dir_scan_active = 0;
    menu->data_dir_scan_cancelled = menu->data_dir_scan_progress.cancelled ? 1 : 0;
    if (!result) {
        show_scan_failed(menu, menu->data_dir_scan_cancelled != 0);
        return 0;
    }
    // Must come before adopt_folder, which corrects the folder stored inside the new status.
    menu->asset_status = *scanned;
    adopt_folder(menu, setting);
    m12_apply_completed_asset_scan(menu);
    m12_show_completed_data_dir_scan_message(menu);
    return 1;
}

int m12_data_dir_scan_job_progress_callback(const M12ScanProgress *progress, void *data) {
    M12DataDirScanJob *job = static_cast<M12DataDirScanJob *>(data);
    if (!job || !progress) return 1;
    // Runs on the worker thread. The lock keeps the menu's update from copying a half-written
    // progress record.
    PLAT_LockMutex(job->mutex);
    job->published = *progress;
    PLAT_UnlockMutex(job->mutex);
    // The menu side sets this flag, and returning 0 passes the request on to the scan.
    return PLAT_GetAtomicInt(&job->cancel) == 0 ? 1 : 0;
}

int m12_data_dir_scan_thread(void *data) {
    M12DataDirScanJob *job = static_cast<M12DataDirScanJob *>(data);
    if (!job) return 1;
    // No cancel flag is handed over here; a cancel reaches the scan through the callback's return
    // value.
    M12ScanOptions options{m12_data_dir_scan_job_progress_callback, job, nullptr, 1, 0, job->dungeon_language};
    job->result = M12_AssetStatus_ScanWithOptions(&job->status, job->scan_folder, &options);
    const int answer = job->result ? 0 : 1;
    // The final progress is published before done is set, so an update that sees done has the last
    // state available.
    PLAT_LockMutex(job->mutex);
    job->published = job->status.progress;
    PLAT_UnlockMutex(job->mutex);
    PLAT_SetAtomicInt(&job->done, 1);
    return answer;
}

// The worker must have been joined, or never started, because it uses both the job and its mutex
// until it returns.
void m12_free_data_dir_scan_job(M12DataDirScanJob *job) {
    if (!job) return;
    PLAT_DestroyMutex(job->mutex);
    delete job;
}

void m12_begin_async_data_dir_scan(M12StartupMenu *menu, const char *folder, int language_rescan) {
    if (!menu) return;
    // Taken before a message changes the view, since a language rescan has to return the player to
    // this place.
    const int32_t view = menu->view;
    const int32_t level = g_nav_level;
    if (!folder || !*folder) {
        if (language_rescan) m12_show_language_scan_result(menu, 0, view, level);
        return;
    }
    if (!is_set(folder)) {
        m12_show_data_dir_result_popup(menu, 0);
        return;
    }
    char scan_folder[M12_ASSET_PATH_SIZE];
    if (language_rescan) {
        if (menu->startup_scan_running) {
            // The start-up scan's result is adopted first; the update then
            // asks for this rescan again.
            menu->language_rescan_queued = 1;
            return;
        }
        // A rescan uses the folder as given, without making it canonical, so its length is checked
        // here. One more byte is needed for the terminator, hence a length equal to the buffer
        // size is refused.
        if (std::strlen(folder) >= sizeof scan_folder) {
            m12_show_language_scan_result(menu, 0, view, level);
            return;
        }
        copy_text(scan_folder, sizeof scan_folder, folder);
    } else if (!m12_canonicalize_data_directory(folder, scan_folder)) {
        show_unusable_folder(menu, folder);
        return;
    }

    menu->startup_scan_pending = 0;
    m12_stop_startup_scan_job(menu);

    if (menu->data_dir_scan_active) {
        // One folder scan at a time: the running one is cancelled and the
        // new folder is not scanned.
        menu->data_dir_scan_cancel_requested = 1;
        // With a job the worker is told through the atomic flag; without one the request goes to
        // the asset status.
        if (menu->data_dir_scan_job) {
            PLAT_SetAtomicInt(&menu->data_dir_scan_job->cancel, 1);
        } else {
            M12_AssetStatus_RequestCancel(&menu->asset_status);
        }
        m12_update_data_dir_scan_message(menu);
        return;
    }
    // A job can still be waiting to be collected after its scan is no longer marked active. A
    // second one would overwrite the pointer to it.
    if (menu->data_dir_scan_job) return;

    M12DataDirScanJob *job = new (std::nothrow) M12DataDirScanJob{};
    if (job) {
        job->mutex = PLAT_CreateMutex();
        // Without a mutex the job is dropped, and the code continues to the fallback at the end.
        if (!job->mutex) {
            delete job;
            job = nullptr;
        }
    }
    if (job) {
        job->dungeon_language = m12_tk1_dungeon_language(menu);
        job->language_rescan = language_rescan ? 1 : 0;
        job->return_view = view;
        job->return_nav_level = level;
        copy_text(job->scan_folder, sizeof job->scan_folder, scan_folder);
        m12_copy_persisted_data_directory(scan_folder, job->folder_setting);
        // The job is filled in completely before the thread is created, because the worker may
        // read it at once.
        PLAT_SetAtomicInt(&job->cancel, 0);
        PLAT_SetAtomicInt(&job->done, 0);
        start_scan_state(menu);
        menu->data_dir_scan_job = job;
        show_scan_starting(menu, scan_folder);
        job->thread = PLAT_CreateThread(m12_data_dir_scan_thread, "m12-data-dir-scan", job);
        if (job->thread) return;
        // The thread did not start, so the menu is put back to having no job before the job is
        // freed. No join is needed.
        menu->data_dir_scan_job = nullptr;
        menu->data_dir_scan_active = 0;
        m12_free_data_dir_scan_job(job);
    }
    // A language rescan reports its failure, while a folder the player chose is scanned after all,
    // at the price of blocking.
    if (language_rescan) {
        m12_show_language_scan_result(menu, 0, view, level);
    } else {
        M12_StartupMenu_SetDataDirectory(menu, folder);
    }
}

// Only asks for the cancel and returns at once. The job stays until m12_update_data_dir_scan_job
// collects it.
void m12_cancel_data_dir_scan(M12StartupMenu *menu) {
    if (!menu || !menu->data_dir_scan_active) return;
    menu->data_dir_scan_cancel_requested = 1;
    if (menu->data_dir_scan_job) {
        PLAT_SetAtomicInt(&menu->data_dir_scan_job->cancel, 1);
    } else {
        M12_AssetStatus_RequestCancel(&menu->asset_status);
    }
    m12_update_data_dir_scan_message(menu);
}

// Cancels the scan, waits for the worker and throws its result away without a message. The wait
// lasts until the scan next reports progress and sees the cancel, or finishes by itself.
void m12_stop_data_dir_scan_job(M12StartupMenu *menu) {
    if (!menu) return;
    M12DataDirScanJob *job = menu->data_dir_scan_job;
    if (job) {
        PLAT_SetAtomicInt(&job->cancel, 1);
        PLAT_WaitThread(job->thread, nullptr);
        menu->data_dir_scan_job = nullptr;
        m12_free_data_dir_scan_job(job);
    }
    menu->data_dir_scan_active = 0;
}

int m12_update_data_dir_scan_job(M12StartupMenu *menu) {
    M12DataDirScanJob *job = menu ? menu->data_dir_scan_job : nullptr;
    // 0 means there was no job. A call that had one returns 1, including the call that finishes
    // it.
    if (!job) return 0;
    PLAT_LockMutex(job->mutex);
    menu->data_dir_scan_progress = job->published;
    PLAT_UnlockMutex(job->mutex);
    if (menu->data_dir_scan_active) m12_update_data_dir_scan_message(menu);
    // Until the worker is done, a call just refreshes the message, so the join further down does
    // not wait for a running scan.
    if (PLAT_GetAtomicInt(&job->done) != 1) return 1;

    // Copied out because the job is freed before the follow-up rescan uses them.
    const int32_t view = job->return_view;
    const int32_t level = job->return_nav_level;
    // The scan was made for one dungeon language. If the setting changed meanwhile, the result is
    // discarded like a cancelled one and the same folder is scanned again.
    const bool language_changed = m12_tk1_dungeon_language(menu) != job->dungeon_language;
    char rescan_folder[M12_ASSET_PATH_SIZE] = "";
    if (language_changed || menu->language_rescan_queued) {
        copy_text(rescan_folder, sizeof rescan_folder, job->folder_setting);
    }

    // The worker has nothing left to do but return. After the join, the job's status and result
    // can be read without the lock.
    PLAT_WaitThread(job->thread, nullptr);
    job->thread = nullptr;
    menu->data_dir_scan_progress = job->status.progress;
    menu->data_dir_scan_active = 0;

    // A cancel wins even when the scan completed: a request that arrives after the last file was
    // checked still discards the result.
    const bool cancelled = menu->data_dir_scan_progress.cancelled || menu->data_dir_scan_cancel_requested ||
                           language_changed || PLAT_GetAtomicInt(&job->cancel) != 0;
    // Cleared before the rescan below, which would otherwise find a job in place and return
    // without starting.
    menu->data_dir_scan_job = nullptr;
    bool report = true;
    if (cancelled) {
        menu->data_dir_scan_cancelled = 1;
        menu->data_dir_scan_progress.cancel_requested = 1;
        menu->data_dir_scan_progress.cancelled = 1;
    } else if (job->result) {
        // An adopted result gives its own message, or none after a language rescan, where the
        // player is put back in the view and level saved at the start.
        report = false;
        menu->asset_status = job->status;
        adopt_folder(menu, job->folder_setting);
        m12_apply_completed_asset_scan(menu);
        if (job->language_rescan) {
            menu->view = view;
            g_nav_level = level;
        } else {
            m12_show_completed_data_dir_scan_message(menu);
        }
    }
    if (report) {
        if (job->language_rescan) {
            m12_show_language_scan_result(menu, cancelled ? 1 : 0, view, level);
        } else {
            show_scan_failed(menu, cancelled);
        }
    }
    m12_free_data_dir_scan_job(job);
    menu->language_rescan_queued = 0;
    if (rescan_folder[0]) {
        // Undoes any message shown above, because m12_begin_async_data_dir_scan records the
        // current view and level as the place to return to.
        menu->view = view;
        g_nav_level = level;
        m12_begin_async_data_dir_scan(menu, rescan_folder, 1);
    }
    return 1;
}
