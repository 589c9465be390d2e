// The save browser: the launcher's list of saved games, and the launcher's
// save-manifest import.
//
// A scan walks the data folder, the save folders beside and inside it and
// the per-user save folders ("<user data>/saves/<game id>"), keeps up to 64
// files whose names are save names, newest first, and tells of each what it
// is: each title's readers open the file far enough for a one-line summary
// (map, party names, kind of save) and say whether the launcher can start
// it; a file no reader takes is listed by what its export manifest says, or
// as "(corrupt/unreadable)". A save is copied out or in without ever
// replacing a file. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct M12StartupMenu;

enum : int32_t {
    M12_SAVE_BROWSER_MAX_SAVES = 64,
    M12_SAVE_BROWSER_VISIBLE_ROWS = 8,  // the commands scroll by these
};

// The export-manifest codes of the titles, by game id.
enum : uint16_t {
    M12_SAVE_GAME_CODE_TK1 = 209,
    M12_SAVE_GAME_CODE_RQZ = 197,
    M12_SAVE_GAME_CODE_TK2 = 210,
    M12_SAVE_GAME_CODE_VESKAR = 212,
    M12_SAVE_GAME_CODE_ZORVA = 217,
};

// One listed save.
struct M12SaveBrowserEntry {
    int32_t valid;          // the entry is filled
    char file_name[256];
    char path[256];         // "<folder>/<file name>", 1-255 characters
    char game_id[32];       // "tk1", ..., a word of a program-named file, or empty
    char title[128];        // the summary line the list shows
    char party_names[128];  // the champions' names joined by ", "; empty when unknown
    uint16_t game_code;     // from the game id; 0 for any other
    int32_t level;          // the party's map; -1 when unknown
    int32_t champion_count; // 0 when unknown
    int32_t loadable;       // the launcher may start a game from it
    int64_t modified;       // seconds since 1970; 0 when unknown
    uint64_t size;          // bytes; 0 when unknown
    // Original PC 3.4 saves of title A whose parts all read (zero for every
    // other entry): the details are present and marked, the classification
    // kind (5), the sum of the five part sizes, whether the world survived
    // an export and reload, the bytes that round trip produced (the file's
    // size when it produced none) and a fingerprint of the save's five
    // party fingerprints.
    int32_t pc34_details;
    int32_t round_trip_verified;
    int32_t details_marker;
    uint16_t original_save_kind;
    int32_t part_total;
    int32_t byte_count;
    uint32_t handoff_fingerprint;
    uint16_t manifest_game_code;   // the game code the file's export manifest names; 0 without one
    int32_t manifest_state;        // M12_SAVE_MANIFEST_*
};

// What the export-manifest peek found in a listed file.
enum : int32_t {
    M12_SAVE_MANIFEST_NOT_EXAMINED = 0,  // not read (too large, unreadable, ...)
    M12_SAVE_MANIFEST_NONE = 1,
    M12_SAVE_MANIFEST_PRESENT = 2,       // present; the entry has no title to check it against
    M12_SAVE_MANIFEST_THIS_TITLE = 3,
    M12_SAVE_MANIFEST_OTHER_TITLE = 4,
    M12_SAVE_MANIFEST_UNSUPPORTED = 5,   // a later manifest version
};

struct M12SaveBrowser {
    M12SaveBrowserEntry saves[M12_SAVE_BROWSER_MAX_SAVES];
    int32_t count;
    int32_t selection;
    int32_t top_row;
    int32_t delete_armed;  // a deletion waits for the next command
    int32_t locale;        // the launcher language the summaries are written in; 0 English
};

// Notes the view the browser's back input returns to (settings when a view
// other than the main view was showing), scans with the catalogue's data
// folder, and opens the save-browser view when something was listed (0).
// Otherwise shows "NO SAVES FOUND" in the message view and answers -1; -1
// for a null launcher.
int32_t M12_StartupMenu_OpenSaveBrowser(M12StartupMenu *menu);

// Rebuilds the list (selection, top row and the armed deletion cleared):
// the data folder itself, then for each title "tk1", "rqz", "tk2", "zorva",
// "veskar" the folders "<data>/../saves/<id>" and "<data>/saves/<id>", then
// "<user data>/saves/<id>" for each title; the first 64 save files in that
// order (a path listed once), sorted newest first, equal times by name. The
// count; 0 for a null browser or data folder (then unchanged). An empty
// data folder scans the per-user folders only.
int32_t M12_SaveBrowser_Scan(M12SaveBrowser *browser, const char *data_dir);
// Adds the saves of one more folder to a scanned list (a file already
// listed stays once), in the list's order; the count.
int32_t M12_SaveBrowser_ScanFolder(M12SaveBrowser *browser, const char *folder);
// 1 when a bare file name is a save name: an original title A or B save
// name (any case), a title B own save slot "rqz_save_0.gkav"-
// "rqz_save_9.gkav", a title C slot "WMSave.dat", "WMSave.bak" or
// "WMSave00.dat"-"WMSave09.dat", a title E slot "zorva_save_00.dat"-
// "zorva_save_07.dat", or a program-named file "glimmerak-*.sav" of 15
// characters or more.
int m12_save_browser_is_save_name(const char *name);
// The game id a save name gives (empty when none); see the header text.
void m12_save_browser_game_id(const char *name, char *out, size_t size);
// 1 for the program's quick save: "GKM11QS1", a body length that is not 0,
// and exactly that many bytes after the 16-byte envelope, size being the
// file's size. Only the envelope is read.
int m12_save_browser_is_quick_save(const char *path, uint64_t size);
// 1 when title E's save reader reads the file whole, checksum included (the
// header's level, party square and save name out, each where given; the
// name is emptied when the file does not read).
int m12_zorva_save_readable(const char *path, int32_t *out_level, int32_t *out_x, int32_t *out_y,
                            char *out_name = nullptr, size_t name_size = 0);

// One browser command: 1 up, 2 down (the list scrolls to keep the selection
// among 8 rows), 5 confirm (1 when the selected save is loadable; with a
// deletion armed, deletes the selected file and its entry), 7 arms a
// deletion. While a deletion is armed, any command but 5 only disarms it.
// An empty list does nothing. The answer is 0 but for a confirm that may
// start the save.
int M12_SaveBrowser_HandleInput(M12SaveBrowser *browser, int32_t command);
// The selected save; null for an empty list or a selection out of range.
const M12SaveBrowserEntry *M12_SaveBrowser_GetSelected(const M12SaveBrowser *browser);
// Formats the modification times of the visible rows ("%Y-%m-%d %H:%M" in
// local time, "unknown" when it cannot be converted) and draws nothing;
// the classic save-browser view calls it before it draws the list.
void M12_SaveBrowser_Draw(const M12SaveBrowser *browser, uint8_t *picture);
// Deletes the selected file and its entry without the armed step; 0, or -1
// when nothing is selected or the file cannot be removed.
int M12_SaveBrowser_DeleteSelected(M12SaveBrowser *browser);
// Copies the selected save into the folder under its own file name; 0 with
// the written path, -1 on failure. An existing file of that name is never
// replaced (-1).
int M12_SaveBrowser_ExportSelected(const M12SaveBrowser *browser, const char *folder, char *out_path,
                                   size_t out_size);
// Copies a save file from anywhere into the folder under its own name,
// which must be a save name; 0 with the written path, -1 on failure. Title
// A's original saves and the program's own files are taken as they are;
// the other titles' saves only when their readers read them (title B's
// runtime, title C's session loader from the source's folder, title E's
// save reader, title D's backup memory classifier). An existing file is
// never replaced (-1).
int M12_SaveBrowser_ImportFile(const char *folder, const char *source, char *out_path, size_t out_size);
// The copy both use: 0, or -1 with nothing left at the destination. It
// writes a temporary file beside the destination, flushes it to the disk
// and gives it the destination's name only when no file has that name.
int m12_save_browser_copy_file(const char *source, const char *destination);
// The entry's line in the list: its summary as it was written, or its file
// name when it has none; "" for no entry.
const char *M12_SaveBrowser_DisplayLine(const M12SaveBrowserEntry *entry);
// Index of the first loadable title A save of the list, -1 when none.
int32_t M12_SaveBrowser_FirstTk1Save(const M12SaveBrowser *browser);
// The text after the last "/" or "\\" (the whole path without either); ""
// for null.
const char *m12_save_browser_basename(const char *path);

// Reads the save manifest (the default file for a null path) into the
// settings file and takes its values into the launcher: the quick-resume
// switch and save (probed again), each title's edition and language; a
// data folder other than the one in use is handed to the folder-scan
// worker, which adopts it when its scan succeeds. 1 with "SAVE MANIFEST
// IMPORTED"; 0 with "IMPORT FAILED" for a missing or unreadable manifest.
int M12_StartupMenu_ImportSaveManifestPath(M12StartupMenu *menu, const char *path);
