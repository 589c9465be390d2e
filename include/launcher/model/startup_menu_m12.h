// The start-up launcher: one record that the run driver keeps for the whole
// run, its nine entries, the per-title options, the settings values it
// works with and the media catalogue it scanned.
//
// Only what the host needs to start, scan and shut down is here yet: the
// launcher has no views or input of its own, and since the catalogue finds
// no media every title entry is unavailable.
#pragma once
#include <cstdint>

#include "asset_status_m12.h"
#include "presentation_modes_m11.h"

enum : int32_t {
    M12_LAUNCHER_ENTRY_COUNT = 9,
    M12_LAUNCHER_GAME_SLOTS = 5,       // "tk1", "rqz", "tk2", "zorva", "veskar"
    M12_LAUNCHER_LANGUAGE_COUNT = 21,  // 20 languages and 20 = automatic
    M12_LAUNCHER_LANGUAGE_AUTO = 20,
};

enum M12LauncherEntryKind : uint32_t {
    M12_ENTRY_TITLE = 0,
    M12_ENTRY_SETTINGS = 1,
    M12_ENTRY_MUSEUM = 2,
    M12_ENTRY_HINT_ORACLE = 3,
    M12_ENTRY_UTILITY_DISK = 4,
};

// Launcher views.
enum : int32_t {
    M12_VIEW_MAIN = 0,
    M12_VIEW_SETTINGS = 1,
    M12_VIEW_MESSAGE = 2,
};

struct M12LauncherEntry {
    const char *label;    // card label, never translated
    const char *game_id;  // may be null
    uint32_t kind;        // M12LauncherEntryKind
    uint32_t group;
    uint32_t available;   // the entry can be opened
    uint32_t reserved;
};

// Per-title options slot.
struct M12GameOptions {
    int32_t presentation_mode;  // 0-3
    int32_t architecture;       // 0 automatic, else an architecture code
    int32_t version_index;      // catalogue row, negative for none
    int32_t use_patch;
    int32_t language;           // 0-19, 20 automatic
    int32_t cheats;
    int32_t speed;              // 0-2, 1 normal
    int32_t aspect_ratio;       // 0-4
    int32_t resolution;         // 0-9
};

// How the host starts the launcher.
struct M12StartupMenuInitOptions {
    int32_t boot_probe;          // skip the screenshot gallery
    int32_t reuse_startup_scan;  // handed on to the start-up scan
    int32_t defer_startup_scan;  // only mark the scan pending
    int32_t scan_all_games;      // clear with a game id: scan only that title
    M12ScanProgressCallback progress_callback;
    void *progress_context;
    int32_t language_given;
    int32_t language_index;      // 0-20
};

// Settings values that the command line set for this run only. The launcher
// works with them while the run lasts, but every save keeps the settings
// file's own value for them, so a one-off option never becomes the player's
// setting. A change the player makes to such a value in the launcher should
// clear its flag.
struct M12StartupMenuRunOverrides {
    int32_t language;
    int32_t presentation_mode;
    int32_t window_mode;
    int32_t scale_mode;
    int32_t vsync;
    int32_t music_volume;
};

// The launch request and resume block.
struct M12LaunchRequest {
    int32_t frame_counter;
    int32_t resume_requested;
    int32_t resume_armed;
    char game_id[32];
    char save_path[256];
    char tk2_english_companion[1024];
};

struct M12StartupMenu {
    M12LauncherEntry entries[M12_LAUNCHER_ENTRY_COUNT];

    // Cursors and requests.
    int32_t selected_entry;  // 0-8, -1 none
    int32_t quit_requested;
    int32_t launch_requested;
    int32_t hint_oracle_requested;
    int32_t utility_disk_requested;
    int32_t activated_entry;  // -1 none
    int32_t view;
    char message_lines[3][160];

    // Settings values: the launcher's working copy of the settings keys.
    int32_t language_index;  // 0-19, 20 automatic
    int32_t language_explicit;
    int32_t presentation_mode;
    int32_t renderer_backend;
    int32_t window_mode;
    int32_t scale_mode;
    int32_t display_aspect;
    int32_t integer_scaling;
    int32_t scale_filter;
    int32_t vsync;
    int32_t show_fps;
    int32_t input_mode;
    int32_t touch_controls;
    int32_t smooth_turn_pan;
    int32_t master_volume;
    int32_t music_volume;
    int32_t sfx_volume;
    int32_t muted;
    int32_t brightness;
    char audio_device_name[128];
    int32_t colorblind_mode;
    int32_t auto_pause;  // pause when the window loses focus
    int32_t ui_scale;
    int32_t retroachievements_enabled;
    int32_t retroachievements_hardcore;
    char retroachievements_user[64];
    char retroachievements_token[128];
    char retroachievements_endpoint[128];
    int32_t window_width;
    int32_t window_height;
    M12StartupMenuRunOverrides run_overrides;

    // Media catalogue status.
    M12AssetStatus asset_status;
    M12GameOptions game_options[M12_LAUNCHER_GAME_SLOTS];

    M12LaunchRequest launch_request;
    int32_t rqz_save_candidate_identity;

    // The folder the player chose or the scan settled on.
    char data_dir[512];

    // Start-up scan.
    int32_t startup_scan_pending;
    int32_t startup_scan_running;
    int32_t scan_debug;  // print scan and gate lines on standard error
    int32_t startup_scan_all_games;
    char startup_scan_data_dir[512];
    char startup_scan_game_id[16];

    // Input. The launcher's views are not built yet: a token is noted and
    // changes nothing, and no text field can be opened for editing.
    int32_t last_input;
    int32_t flow_step;
    int32_t rescan_all_requested;
    int32_t text_edit_active;
    char text_edit[256];
};

// What the host should do about text input.
struct M12TextInputHostReceipt {
    int32_t start_requested;
    int32_t stop_requested;
};

// Builds the launcher in place: loads the settings (with the data folder as
// override when given), applies them, then either scans the media now (with
// the options' callback) or only marks the scan pending. Options may be
// null. A null record does nothing.
void M12_StartupMenu_InitWithOptions(M12StartupMenu *menu, const char *data_dir,
                                     const char *game_id,
                                     const M12StartupMenuInitOptions *options);
// Stops the launcher's scans and releases what it holds.
void M12_StartupMenu_Destroy(M12StartupMenu *menu);

int32_t M12_StartupMenu_GetEntryCount(void);
const M12LauncherEntry *M12_StartupMenu_GetEntry(const M12StartupMenu *menu, int32_t index);
// Index of the title entry (kind 0) with this game id, -1 when none.
int32_t m12_entry_index_for_game_id(const M12StartupMenu *menu, const char *game_id);
// Options slot of a game id: "tk1" 0, "rqz" 1, "tk2" 2, "zorva" 3,
// "veskar" 4, -1 otherwise.
int32_t M12_StartupMenu_GetGameOptionsSlot(const char *game_id);
const M12AssetVersionStatus *M12_StartupMenu_AssetVersion(const M12StartupMenu *menu,
                                                          const char *game_id, int32_t index);
// 0 for presentation mode 0, 1 for mode 1, 2 above.
int32_t M12_StartupMenu_GetRenderPaletteLevel(const M12StartupMenu *menu);

// Start-up scan. Begin answers 1 when a background thread took the pending
// scan; there is no scan thread yet, so it answers 0 and the caller runs
// the scan itself with RunDeferredScan (1 when it ran to its end).
int M12_StartupMenu_BeginDeferredScan(M12StartupMenu *menu);
int M12_StartupMenu_RunDeferredScan(M12StartupMenu *menu, M12ScanProgressCallback callback,
                                    void *context);
// Copies a running scan thread's progress; 0 when no thread runs.
int M12_StartupMenu_GetDeferredScanProgress(const M12StartupMenu *menu, M12ScanProgress *out);
void M12_StartupMenu_FinalizeDeferredScanMessages(M12StartupMenu *menu);
// Per-frame update; nonzero when something changed.
int M12_StartupMenu_Update(M12StartupMenu *menu);

// Writes the launcher's settings values into the settings file: the file is
// read afresh so keys the launcher does not hold keep their values, and
// values set for this run only are not written. 1 on success.
int M12_StartupMenu_SaveConfig(const M12StartupMenu *menu);

// 1 when title C can resume a save on the chosen platform. Resuming is not
// built yet: 0.
int M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(const M12StartupMenu *menu);
void M12_StartupMenu_BindRQZSaveCandidateIdentity(M12StartupMenu *menu, int32_t value);

// Applies one input token.
void M12_StartupMenu_HandleInput(M12StartupMenu *menu, uint32_t token);
// Returns and clears the request to rescan every title.
int M12_StartupMenu_TakeRescanAllGamesRequest(M12StartupMenu *menu);
// Stops any scan thread and scans every title again; 1 when it ran to its
// end.
int M12_StartupMenu_RescanAllGames(M12StartupMenu *menu, M12ScanProgressCallback callback,
                                   void *context);

// Text fields: 1 while one is being edited. ConsumeTextInput appends the
// printable ASCII of the text (1 when anything was appended); Commit ends
// the edit keeping the text, Cancel ends it dropping the text.
int M12_StartupMenu_TextEditActive(const M12StartupMenu *menu);
int M12_StartupMenu_ConsumeTextInput(M12StartupMenu *menu, const char *text);
void M12_StartupMenu_TextEditBackspace(M12StartupMenu *menu);
void M12_StartupMenu_TextEditCommit(M12StartupMenu *menu);
void M12_StartupMenu_TextEditCancel(M12StartupMenu *menu);
// 1 with the start and stop requests for the host's text input, given
// whether it is on now.
int M12_StartupMenu_TextInputHostReceipt(const M12StartupMenu *menu, int text_input_active,
                                         M12TextInputHostReceipt *out);
// The text in the launcher's language; the message catalogues are not
// loaded yet, so the English text itself.
const char *M12_StartupMenu_Translate(const M12StartupMenu *menu, const char *english);
// The launcher's current data folder (possibly empty, never null).
const char *M12_StartupMenu_AssetDataDir(const M12StartupMenu *menu);
