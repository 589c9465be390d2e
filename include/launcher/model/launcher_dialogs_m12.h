// The launcher's file and folder dialogs (data folder, Unicode font, art
// pack, custom music folder), the data-folder scan they lead to, and the
// export of the save settings.
//
// Native dialogs and folder scans are not built yet: every dialog ends in
// its "UNCHANGED" message, a folder scan in its failure message, and the
// export in "EXPORT FAILED"; nothing is changed. Main thread only.
#pragma once
#include <cstdint>

struct M12StartupMenu;
struct M12DialogJob;

void m12_begin_data_dir_browse(M12StartupMenu *menu);
void m12_begin_unicode_font_browse(M12StartupMenu *menu);
void m12_begin_artpack_browse(M12StartupMenu *menu);
void m12_begin_custom_music_dir_browse(M12StartupMenu *menu);
// Drops the launcher's reference to a dialog job.
void m12_release_dialog_job(M12DialogJob *job);

// Scans a folder as the new data folder (or, with `language_rescan`, again
// for title A's language) and adopts the result.
void m12_begin_async_data_dir_scan(M12StartupMenu *menu, const char *folder, int language_rescan);
// 1 when the folder was scanned and adopted.
int M12_StartupMenu_SetDataDirectory(M12StartupMenu *menu, const char *folder);
// The player's cancel of a running folder scan.
void m12_cancel_data_dir_scan(M12StartupMenu *menu);
// Cancels and waits for a folder-scan job, then frees it.
void m12_stop_data_dir_scan_job(M12StartupMenu *menu);

// The settings' export row: the title A quick-resume save as a PC 3.4 save,
// or the save manifest.
void m12_export_save_settings_action(M12StartupMenu *menu);
