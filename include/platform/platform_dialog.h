// Open-file and open-folder dialogs, shaped like the calls the launcher
// makes of a media library that has native dialogs. The library under this
// layer has none, so the dialog is the desktop's own dialog program: zenity
// when the PATH has it, else kdialog. Each dialog runs on a helper thread
// that starts the program (posix_spawnp, no shell), keeps at most the first
// 4 KiB of what it prints (the rest is read and dropped) and waits for it;
// then the callback is called on that thread:
//   - the program exited with 0: a list of one path (the first line it
//     printed, without its line end), then a null;
//   - it exited with 1 (the player cancelled): an empty list (a lone null);
//   - anything else, no program, or no helper thread: a null list.
// The filter index is always -1 (the programs do not tell which filter was
// used). The callback may also run inside the show call, on the calling
// thread, when no helper thread can be started.
//
// Only one path is ever chosen; allow_many is accepted and ignored.
#pragma once

struct PLAT_Window;

struct PLAT_DialogFileFilter {
    const char *name;     // "Font files"
    const char *pattern;  // "ttf;otf;ttc", or "*" for every file
};

typedef void (*PLAT_DialogFileCallback)(void *userdata, const char *const *filelist, int filter);

// The window and the default location may be null. A filter list may be
// null or empty; at most 16 filters are passed on.
void PLAT_ShowOpenFileDialog(PLAT_DialogFileCallback callback, void *userdata, PLAT_Window *window,
                             const PLAT_DialogFileFilter *filters, int nfilters, const char *default_location,
                             int allow_many);
void PLAT_ShowOpenFolderDialog(PLAT_DialogFileCallback callback, void *userdata, PLAT_Window *window,
                               const char *default_location, int allow_many);

// 1 when a dialog program (zenity or kdialog) is on the PATH now.
int PLAT_FileDialogProgramAvailable(void);

// Kills every dialog program still open (by its process id) and waits for
// their helper threads, whose callbacks then report an error. PLAT_Quit
// calls it; dialogs can be opened again afterwards.
void PLAT_CloseFileDialogs(void);
