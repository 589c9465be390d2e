// The launcher's start-up media scan and the rescan of all games, and what
// follows an adopted scan: the follow-up popups, the automatic edition
// choice and the game-data roots.
//
// The start-up scan runs on a worker thread ("m12-startup-scan") while the
// intro and the launcher run, or on the calling thread when no worker can
// be started. The worker scans into a private launcher record and
// publishes, under the job's mutex, its progress and, each time another
// title has been matched, a partial result; the per-frame update
// (M12_StartupMenu_Update) takes these over and, once the worker has set
// its done flag, joins it and adopts the final result. The worker writes
// only its job; the main thread reads the job's scan result and settings
// only after done is 1 and the thread has been joined.
#pragma once
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "shared/settings/config_m12.h"
#include "platform/platform_thread.h"
#include "launcher/model/startup_menu_m12.h"

// One start-up scan on its worker thread. Allocated zero-filled by
// M12_StartupMenu_BeginDeferredScan and freed by whoever joins the worker.
struct M12DeferredScanJob {
    PLAT_Thread *thread;
    PLAT_Mutex *mutex;  // guards published_titles, snapshot and published
    PLAT_AtomicInt cancel;  // 1 asks the worker to stop
    PLAT_AtomicInt done;    // the worker's last action sets it to 1
    int32_t finished;       // the scan function returned (set before done)
    // A held worker waits, before it reads anything, until the launcher has
    // been shown (or the job is cancelled): on a busy or single processor
    // the scan would otherwise take the time of the first frame. Guarded by
    // the mutex; the condition wakes the waiting worker.
    int32_t held;
    PLAT_Condition *release;
    uint64_t start_ms;
    int32_t explicit_dir;
    int32_t whole_collection;
    int32_t reuse;
    uint32_t published_titles;  // title bits of the snapshot
    char game_id[16];
    M12Config settings;      // the scan's own settings record
    M12StartupMenu scratch;  // the scan's workspace; its status is the result
    M12AssetStatus snapshot;    // the result as it stood when the last title finished
    M12ScanProgress published;  // the worker's last progress
};

// The title's bit in the scan's finished-title set: "tk1" 1, "rqz" 2,
// "tk2" 4, "zorva" 8, "veskar" 16; 0 for anything else.
uint32_t m12_deferred_game_bit(const char *game_id);

// The scan itself, into the launcher's embedded status: the folder is the
// settings' data folder, or a title's folder's parent, or (when nothing was
// found) the catalogue's default search and then the default data folder.
void m12_scan_startup_asset_status(M12StartupMenu *menu, const M12Config *config, int explicit_dir,
                                   const char *game_id, int whole_collection, int reuse,
                                   M12ScanProgressCallback callback, void *user_data);

// The worker's body (data is the job; 1 for a null job, else 0) and its
// progress callback (1 to go on, 0 once the job is cancelled). The callback
// publishes the progress and, when the whole collection is scanned and
// another title has been finished, a snapshot of the result with the titles
// not yet finished marked unavailable.
int m12_deferred_startup_scan_thread(void *data);
int m12_deferred_startup_scan_progress(const M12ScanProgress *progress, void *job);

// Title A's dungeon language from its language choice: "FR" 1, "DE" 2,
// else 0; the automatic choice follows the system's language.
int m12_tk1_dungeon_language(const M12StartupMenu *menu);
// The popups of a finished scan: folders without access, else (when no
// title is available) a missing archive tool or no game data at all.
void m12_finalize_scan_messages(M12StartupMenu *menu);
// Automatic edition per title slot whose architecture is automatic.
void m12_apply_auto_platform_versions(M12StartupMenu *menu);
// Brings the slot's edition (slot 0-4) into line with its architecture
// choice; with require_matched, a fixed architecture of titles A-C keeps
// only a matched edition when one of that architecture is matched.
void m12_normalize_game_version_index(M12StartupMenu *menu, int32_t slot, int require_matched);
// The canonical absolute form of an existing folder named by a set path
// (512 bytes out); 1 on success.
int m12_canonicalize_data_directory(const char *path, char *out);
// The folder above a title's folder ("…/rqz/" gives "…"; a bare "rqz" gives
// "." when that folder exists); any other path comes back without its
// trailing separators; the given path when the result is not a folder.
// out holds 512 bytes; an empty path gives "".
void m12_parent_game_data_root(const char *path, char *out);
// The path with a last component that is exactly a title's folder name cut
// off; no existence check. out holds 512 bytes.
void m12_common_game_data_root(const char *path, char *out);

// Cancels, joins and frees a start-up scan job (nothing without one).
void m12_stop_startup_scan_job(M12StartupMenu *menu);
// The start-up part of the per-frame update: takes the published progress
// and any newer snapshot, and joins and adopts a finished worker. 1 when a
// job existed.
int m12_update_startup_scan_job(M12StartupMenu *menu);
// Stores whether the scan found modern art packs into the settings file as
// it stands now, leaving every other setting as the player last saved it.
void m12_save_modern_assets_flag(const M12AssetStatus *status);
