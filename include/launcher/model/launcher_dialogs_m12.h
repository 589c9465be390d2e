// The launcher's file and folder dialogs: the game-data folder, the Unicode
// font, the V2.2 art pack and the custom music folder; and the export row
// of the save settings.
//
// A dialog answers on whatever thread the platform chooses, possibly inside
// the show call. The answer goes through a job with an atomic reference
// count that starts at 2 (the launcher's and the callback's) and an atomic
// done flag: the callback fills the result, sets done, and drops its
// reference; the per-frame update (M12_StartupMenu_Update) applies a done
// job on the main thread and drops the launcher's. Whichever side drops the
// last reference frees the job; neither touches it afterwards. At most one
// dialog is open at a time.
//
// When the system has no dialog program the message view asks for the
// path instead: the launcher's text editing takes it (bytes from 32 up,
// UTF-8 kept, at most 511), Enter answers with it and Esc answers "nothing
// chosen", exactly as a dialog would.
#pragma once
#include <cstdint>

#include "platform/platform_thread.h"

struct M12StartupMenu;

enum : int32_t {
    M12_DIALOG_MUSIC = 1,      // custom music folder
    M12_DIALOG_DATA_DIR = 2,   // game-data folder
    M12_DIALOG_FONT = 3,       // Unicode font file
    M12_DIALOG_ARTPACK = 4,    // V2.2 art-pack file
    M12_DIALOG_PATH_SIZE = 512,
};

struct M12DialogJob {
    PLAT_AtomicInt references;  // 2 at the start
    PLAT_AtomicInt done;        // set once result and path are filled
    int32_t kind;               // M12_DIALOG_*
    int32_t result;             // 0 nothing chosen, 1 a path, 2 the path was too long
    char path[M12_DIALOG_PATH_SIZE];
};

// The settings rows' actions: show the kind's message and open its dialog.
void m12_begin_data_dir_browse(M12StartupMenu *menu);
void m12_begin_unicode_font_browse(M12StartupMenu *menu);
void m12_begin_artpack_browse(M12StartupMenu *menu);
void m12_begin_custom_music_dir_browse(M12StartupMenu *menu);

// The dialog callbacks (user data is the job): the first path of the list,
// null for a null or empty list or an empty first path.
void m12_data_dir_dialog_callback(void *job, const char *const *filelist, int filter);
void m12_unicode_font_dialog_callback(void *job, const char *const *filelist, int filter);
void m12_artpack_dialog_callback(void *job, const char *const *filelist, int filter);
void m12_custom_music_dir_dialog_callback(void *job, const char *const *filelist, int filter);
// Fills the job (result 0 for a null or empty path, 2 for 512 bytes or
// more, else 1 and the path), sets done and drops one reference. Nothing
// for a null job or a kind other than the job's.
void m12_complete_folder_dialog_job(M12DialogJob *job, const char *path, int32_t kind);
// Drops one reference; frees the job when it was the last.
void m12_release_dialog_job(M12DialogJob *job);

// Registers a job of the kind without showing anything: null without a
// launcher, while a dialog is open, when that kind's job exists, or without
// memory. The Complete wrappers answer a job as its kind's callback would.
M12DialogJob *M12_StartupMenu_BeginCustomMusicDirDialog(M12StartupMenu *menu);
M12DialogJob *M12_StartupMenu_BeginDataDirDialog(M12StartupMenu *menu);
M12DialogJob *M12_StartupMenu_BeginUnicodeFontDialog(M12StartupMenu *menu);
M12DialogJob *M12_StartupMenu_BeginArtpackDialog(M12StartupMenu *menu);
void M12_StartupMenu_CompleteCustomMusicDirDialog(M12DialogJob *job, const char *path);
void M12_StartupMenu_CompleteDataDirDialog(M12DialogJob *job, const char *path);
void M12_StartupMenu_CompleteUnicodeFontDialog(M12DialogJob *job, const char *path);
void M12_StartupMenu_CompleteArtpackDialog(M12DialogJob *job, const char *path);

// The dialog part of the per-frame update: applies the answered jobs in
// the order music, font, art pack, data folder. 1 when one was applied.
int m12_update_dialog_jobs(M12StartupMenu *menu);
// Drops the launcher's references to its dialog jobs (an open path edit
// answers "nothing chosen" first); the callbacks still to come free them.
void m12_release_dialog_jobs(M12StartupMenu *menu);

// The typed path that stands in for a dialog without a dialog program.
// Each answers 1 while it is being typed.
int m12_path_edit_active(const M12StartupMenu *menu);
int m12_path_edit_consume(M12StartupMenu *menu, const char *text);
int m12_path_edit_backspace(M12StartupMenu *menu);
int m12_path_edit_commit(M12StartupMenu *menu);
int m12_path_edit_cancel(M12StartupMenu *menu);

// The settings' export row: the title A quick-resume save as a PC 3.4 save,
// or the save manifest.
void m12_export_save_settings_action(M12StartupMenu *menu);
