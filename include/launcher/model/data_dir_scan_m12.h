// Choosing the game-data folder and scanning it: the folder is checked for
// access, the start-up scan is stopped, and the whole collection in the
// folder is scanned on a worker thread ("m12-data-dir-scan") while the
// message view shows the progress; the per-frame update
// (M12_StartupMenu_Update) collects the result. The same job rescans the
// folder when title A's language needs another dungeon file. Without a
// worker the folder is scanned on the calling thread.
//
// The worker writes only its job; the main thread reads the published
// progress under the job's mutex and everything else of the job only after
// done is 1 and the thread has been joined. Only one folder scan exists at a
// time, and never beside the start-up scan.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "platform/platform_thread.h"

struct M12StartupMenu;

// One folder scan on its worker thread. Allocated zero-filled; freed by
// whoever joins the worker.
struct M12DataDirScanJob {
    PLAT_Thread *thread;
    PLAT_Mutex *mutex;      // guards published
    PLAT_AtomicInt cancel;  // 1 asks the worker to stop
    PLAT_AtomicInt done;    // the worker's last action sets it to 1
    int32_t result;         // the catalogue scan's answer, non-zero when it finished
    int32_t dungeon_language;  // title A's dungeon language of this scan
    int32_t language_rescan;
    int32_t return_view;
    int32_t return_nav_level;
    char scan_folder[512];
    char folder_setting[512];  // stored as the data folder on success
    M12AssetStatus status;
    M12ScanProgress published;
};

// Scans the folder on the calling thread and adopts it. 1 when it was
// scanned and adopted; the messages tell the player either way.
int M12_StartupMenu_SetDataDirectory(M12StartupMenu *menu, const char *folder);
// Starts a folder scan on a worker (or falls back to the synchronous one).
// With language_rescan the folder is scanned again for title A's language;
// while the start-up scan runs that rescan is only queued.
void m12_begin_async_data_dir_scan(M12StartupMenu *menu, const char *folder, int language_rescan);
// The player's cancel of a running folder scan.
void m12_cancel_data_dir_scan(M12StartupMenu *menu);
// Cancels, joins and frees a folder-scan job without adopting anything.
void m12_stop_data_dir_scan_job(M12StartupMenu *menu);
// The folder part of the per-frame update; 1 when a job existed.
int m12_update_data_dir_scan_job(M12StartupMenu *menu);

// The worker (0 when the scan finished, 1 otherwise or for a null job) and
// the progress callbacks of the worker (job) and of the synchronous scan
// (launcher); 1 to go on, 0 to stop.
int m12_data_dir_scan_thread(void *job);
int m12_data_dir_scan_job_progress_callback(const M12ScanProgress *progress, void *job);
int m12_data_dir_scan_progress_callback(const M12ScanProgress *progress, void *menu);
void m12_free_data_dir_scan_job(M12DataDirScanJob *job);

// The messages: the running scan's progress, a language rescan's failure
// or cancel, and the result of a finished folder scan.
void m12_update_data_dir_scan_message(M12StartupMenu *menu);
void m12_show_language_scan_result(M12StartupMenu *menu, int cancelled, int32_t return_view,
                                   int32_t return_nav_level);
void m12_show_completed_data_dir_scan_message(M12StartupMenu *menu);
// "1 FOLDER REQUIRES ACCESS" for the folder; leaving the message raises the
// rescan of all games. Nothing for an empty path.
void m12_show_selected_directory_access_denied(M12StartupMenu *menu, const char *path);
// What follows an adopted scan: entries, editions, card art, creature art,
// quick resume, and the settings saved.
void m12_apply_completed_asset_scan(M12StartupMenu *menu);

// 1 when the system refuses the folder (reading and entering it) or the
// file for lack of permission; 0 for an empty path and every other answer.
int m12_data_directory_access_denied(const char *path);
// A 512-byte copy with separators normalised; empty for null.
void m12_copy_persisted_data_directory(const char *path, char *out);
