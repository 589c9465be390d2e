// The save browser: the launcher's list of saved games of all five titles,
// and the launcher's save-manifest import.
//
// Reading saves is not built yet: the browser lists nothing, so opening it
// shows "NO SAVES FOUND" and every action on a selection finds none; the
// manifest import reports its failure. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct M12StartupMenu;

enum : int32_t { M12_SAVE_BROWSER_MAX_SAVES = 32 };

// One listed save.
struct M12SaveBrowserEntry {
    int32_t valid;
    char game_id[16];
    char path[256];
    char title[128];
};

struct M12SaveBrowser {
    M12SaveBrowserEntry saves[M12_SAVE_BROWSER_MAX_SAVES];
    int32_t count;
    int32_t selection;
    int32_t top_row;
    int32_t delete_armed;
};

// Notes the view the browser's back input returns to (settings when a view
// other than the main view was showing), scans, and opens the save-browser
// view when something was listed (0). Otherwise shows "NO SAVES FOUND" in
// the message view and answers -1; -1 for a null launcher.
int32_t M12_StartupMenu_OpenSaveBrowser(M12StartupMenu *menu);
// One browser command (1 up, 2 down, 5 activate, 7 refuse, ...); 1 when the
// browser agrees to activate its selection. Nothing is listed: 0.
int M12_SaveBrowser_HandleInput(M12SaveBrowser *browser, int32_t command);
// The selected save when it is listed and valid; null otherwise.
const M12SaveBrowserEntry *M12_SaveBrowser_GetSelected(const M12SaveBrowser *browser);
// Writes the selected save as a title A PC 3.4 save file beside the data
// folder; 0 with the written path, -1 on failure. Not available yet: -1.
int M12_SaveBrowser_ExportSelectedAsTK1PC34(const M12SaveBrowser *browser, const char *data_dir, char *out_path,
                                            size_t out_size);
// Index of the first valid title A save of the list, -1 when none.
int32_t M12_SaveBrowser_FirstTk1Save(const M12SaveBrowser *browser);

// Reads the save manifest (the default file for a null path) into the
// settings and the launcher; 1 when it was imported. Not available yet: the
// message view reports the failure and the answer is 0.
int M12_StartupMenu_ImportSaveManifestPath(M12StartupMenu *menu, const char *path);
