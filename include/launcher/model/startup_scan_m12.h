// The launcher's start-up media scan and the rescan of all games, and what
// follows an adopted scan: the follow-up popups and the automatic edition
// choice.
//
// The scan runs on the calling thread only (there is no worker thread yet),
// over the whole collection in the settings' data folder; the automatic
// edition choice is not built and leaves the option slots as they are.
#pragma once
#include <cstdint>

#include "asset_status_m12.h"
#include "config_m12.h"

struct M12StartupMenu;

// The title's bit in the scan's finished-title set: "tk1" 1, "rqz" 2,
// "tk2" 4, "zorva" 8, "veskar" 16; 0 for anything else.
uint32_t m12_deferred_game_bit(const char *game_id);
// Scans the collection for the launcher with the settings' data folder.
void m12_scan_startup_asset_status(M12StartupMenu *menu, const M12Config *config, int explicit_dir,
                                   const char *game_id, int whole_collection, int reuse,
                                   M12ScanProgressCallback callback, void *user_data);
// The popups of a finished scan: folders without access, else (when no
// title is available) a missing archive tool or no game data at all.
void m12_finalize_scan_messages(M12StartupMenu *menu);
// Automatic edition per title slot whose architecture is automatic.
void m12_apply_auto_platform_versions(M12StartupMenu *menu);
// Brings the slot's edition into line with its architecture choice.
void m12_normalize_game_version_index(M12StartupMenu *menu, int32_t slot, int require_matched);
// The canonical absolute form of an existing folder named by a set path
// (512 bytes out); 1 on success.
int m12_canonicalize_data_directory(const char *path, char *out);
// Cancels and waits for a start-up scan job, then frees it.
void m12_stop_startup_scan_job(M12StartupMenu *menu);
