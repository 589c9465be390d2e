// Game options and edition choice: the steps of the game-options list, the
// title A language rescan, and the launcher's side of the save browser.
//
// The save-browser actions act on the browser's selected save. Main thread
// only.
#pragma once
#include <cstdint>

#include "shared/media/asset_status_m12.h"

struct M12StartupMenu;
struct M12GameOptions;

// Steps the slot's field of options row 0 or 4-8 by +1 or -1; the slot.
M12GameOptions *m12_cycle_game_opt_with_mode(M12GameOptions *slot, int32_t row, int32_t step);
// Moves the slot to the next selectable architecture with an edition.
void m12_cycle_game_architecture(M12StartupMenu *menu, int32_t slot, int32_t current, int32_t step);
// The next edition index with a launchable architecture.
int32_t m12_cycle_game_version_index(M12StartupMenu *menu, int32_t slot, int32_t current, int32_t step);
// Stores a launchable edition and its architecture in the slot.
void m12_select_game_version(M12StartupMenu *menu, int32_t slot, int32_t version);
// 1 when the title A language rescan started for the entry (activation and
// launch then stop); `reentry` reopens the entry's launch row.
int m12_retry_tk1_language_scan(M12StartupMenu *menu, int32_t entry, int reentry);
// Scans the data folder again when title A's language needs another dungeon
// file than the catalogue holds: queued behind a running start-up scan,
// cancelling a folder scan made for another language.
void m12_request_tk1_language_scan(M12StartupMenu *menu);
// 1 when the architecture may be chosen for the title: automatic always;
// otherwise a launchable architecture that one of its editions has.
int m12_architecture_is_selectable(const char *game_id, int32_t architecture);
// Title A's multilingual edition of the architecture (PC or Amiga) when
// French or German is chosen and the last scan matched it; else -1.
int32_t m12_tk1_language_preferred_version_index(const M12StartupMenu *menu, int32_t architecture);
// The title a data folder is named after: its last component (trailing
// separators ignored, ASCII case ignored) "tk1" or "tk1-multilingual" give
// "tk1"; "rqz", "tk2", "zorva", "veskar" themselves; null otherwise.
const char *m12_startup_game_id_for_data_dir(const char *path);
// 1 when the last component equals the name ignoring ASCII case; 0 for a
// null or empty path or a null name.
int m12_startup_data_dir_leaf_matches(const char *path, const char *name);
// The name of a title A language dungeon file that is missing, or null.
const char *m12_missing_tk1_language_file(const M12StartupMenu *menu, const M12AssetVersionStatus *version);

// Save-browser actions of the launcher's input.
void m12_save_browser_request_launch(M12StartupMenu *menu);
void m12_save_browser_request_rqz_import(M12StartupMenu *menu);
void m12_save_browser_commit_rqz_import(M12StartupMenu *menu);
void m12_export_save_browser_settings_action(M12StartupMenu *menu);
// The save browser's footer for the selected save (translated); "ESC
// SETTINGS" for a null launcher.
const char *M12_StartupMenu_SaveBrowserFooterText(const M12StartupMenu *menu);
