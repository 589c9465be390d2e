// The start-up launcher: one record that the run driver keeps for the whole
// run and passes to every launcher operation. It holds the nine entries and
// their card art, the cursors and requests of the views, the launcher's
// working copy of the settings, the media catalogue it scanned, the five
// per-title option slots and the state of the extras, the save browser, the
// dialogs and the scans.
//
// This header holds the record, its construction and destruction, the
// lookups and accessors, the input handler and the host's scan calls. The
// settings rows and their file are in launcher_settings_m12.h, the message
// view and popups in launcher_messages_m12.h, the texts in
// startup_menu_locale_m12.h. Main thread only.
#pragma once
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "shared/settings/config_m12.h"
#include "launcher/model/card_art_m12.h"
#include "launcher/model/extras_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/screenshot_gallery_m12.h"
#include "launcher/model/veskar_campaign_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "shared/video/presentation_modes_m11.h"

enum : int32_t {
    M12_LAUNCHER_ENTRY_COUNT = 9,
    M12_LAUNCHER_GAME_SLOTS = 5,       // "tk1", "rqz", "tk2", "zorva", "veskar"
    M12_LAUNCHER_LANGUAGE_COUNT = 21,  // 20 languages and 20 = automatic
    M12_LAUNCHER_LANGUAGE_AUTO = 20,
    M12_SETTINGS_ROW_COUNT = 59,       // row ids 0-58
    M12_SETTINGS_TAB_COUNT = 6,
    M12_OPTIONS_ROW_COUNT = 10,        // rows of the game-options list, 9 = launch
    M12_RESOLUTION_COUNT = M12_CONFIG_RESOLUTION_COUNT,
};

enum M12LauncherEntryKind : uint32_t {
    M12_ENTRY_TITLE = 0,
    M12_ENTRY_SETTINGS = 1,
    M12_ENTRY_MUSEUM = 2,
    M12_ENTRY_HINT_ORACLE = 3,
    M12_ENTRY_UTILITY_DISK = 4,
};

// Launcher views. Any other id (and game options without an activated
// entry) counts as the main view.
enum : int32_t {
    M12_VIEW_MAIN = 0,
    M12_VIEW_SETTINGS = 1,
    M12_VIEW_MESSAGE = 2,
    M12_VIEW_GAME_OPTIONS = 3,
    M12_VIEW_MUSEUM = 4,
    M12_VIEW_MANUAL = 5,
    M12_VIEW_CHANGELOG = 8,
    M12_VIEW_SAVE_BROWSER = 11,
    M12_VIEW_BESTIARY = 13,
    M12_VIEW_ITEMS = 15,
    M12_VIEW_SCREENSHOTS = 20,
};

// Input tokens the launcher answers.
enum : uint32_t {
    M12_INPUT_UP = 1,
    M12_INPUT_DOWN = 2,
    M12_INPUT_LEFT = 3,
    M12_INPUT_RIGHT = 4,
    M12_INPUT_PREVIOUS_CARD = 7,
    M12_INPUT_NEXT_CARD = 8,
    M12_INPUT_ACCEPT = 9,
    M12_INPUT_BACK = 10,
    M12_INPUT_ACTION = 11,
    M12_INPUT_VALUE_LEFT = 13,
    M12_INPUT_VALUE_RIGHT = 14,
    M12_INPUT_CHANGELOG = 28,
    M12_INPUT_EXPORT = 30,
};

struct M12LauncherEntry {
    const char *label;    // card label, never translated
    const char *game_id;  // may be null
    uint32_t kind;        // M12LauncherEntryKind
    uint32_t group;       // 0 the five titles, 2 utility and extras rows
    uint32_t available;   // the entry can be opened
    uint32_t reserved;
};

// Per-title options slot, in the order tk1, rqz, tk2, zorva, veskar.
struct M12GameOptions {
    int32_t presentation_mode;  // 0-3, follows the launcher's
    int32_t architecture;       // 0 automatic, else an architecture code
    int32_t version_index;      // catalogue row
    int32_t use_patch;
    int32_t language;           // launcher language 0-19, 20 automatic
    int32_t cheats;
    int32_t speed;              // 0-2, 1 normal; 1 while cheats are off
    int32_t aspect_ratio;       // 0-4
    int32_t resolution;         // 0-9
};

// How the host starts the launcher.
struct M12StartupMenuInitOptions {
    int32_t skip_screenshot_scan;
    int32_t reuse_startup_scan;  // handed on to the start-up scan
    int32_t defer_startup_scan;  // only record the scan request
    int32_t scan_all_games;      // the whole collection even with a game id
    M12ScanProgressCallback progress_callback;
    void *progress_context;
    int32_t language_given;      // a language for this run only
    int32_t language_index;      // 0-20
};

// Settings values that the command line set for this run only. The launcher
// works with them while the run lasts, but a save keeps the settings file's
// own value for them until the player changes them in the launcher, so a
// one-off option never becomes the player's setting.
struct M12StartupMenuRunOverrides {
    int32_t language;
    int32_t presentation_mode;
    int32_t window_mode;
    int32_t scale_mode;
    int32_t vsync;
    int32_t music_volume;
    int32_t data_dir;  // the data folder came from the command line
};

// The quick-resume block and what the launch hand-off adds to it.
struct M12LaunchRequest {
    int32_t frame_counter;
    int32_t resume_requested;  // the coming launch loads the save
    int32_t resume_armed;
    char game_id[32];          // the quick resume's title
    char save_path[256];       // the quick resume's save
    char tk2_english_companion[1024];
    char veskar_capture_manifest[1024];  // given on the command line for this run
};

// The page a launch was asked from, shown again once its game is over.
struct M12LaunchOrigin {
    int32_t set;
    int32_t view;
    int32_t nav_level;
    int32_t options_flow;
    int32_t options_card;
    int32_t options_row;
    int32_t selected_entry;  // -1 the resume card
};

// Background jobs of the scans and dialogs; they belong to their modules.
struct M12DialogJob;
struct M12DataDirScanJob;
struct M12DeferredScanJob;

struct M12StartupMenu {
    M12LauncherEntry entries[M12_LAUNCHER_ENTRY_COUNT];
    M12CardArtSlot card_art[M12_LAUNCHER_ENTRY_COUNT];  // slot i of entry i

    // Cursors and requests.
    int32_t selected_entry;        // 0-8, -1 the quick-resume card
    int32_t settings_row;          // row id 0-58
    int32_t settings_tab;          // 0-5
    int32_t pointer_settings_row;
    int32_t pointer_main_row;      // 0 play, 1 settings, 2 extras, 3 quit
    int32_t pointer_title;         // 0-4 in slot order
    int32_t pointer_title_action;  // 0-4
    int32_t options_flow;          // 0 platform cards, 1 presentation cards, 2 options list
    int32_t options_card;
    int32_t pointer_extras_row;    // 0-7
    uint32_t preferred_title;      // 0-4, orders the data-folder fallback
    int32_t quit_requested;
    // Escape on the home page asks before it quits: the message view shows
    // the question while this is set.
    int32_t quit_question_open;
    // The message view shows a launch's own notice ("READY TO LAUNCH",
    // "RESUMING SAVE"), which has done its work once the game is over.
    int32_t launch_message_open;
    int32_t launch_requested;
    int32_t hint_oracle_requested;
    int32_t utility_disk_requested;
    int32_t activated_entry;       // -1 none
    M12LaunchOrigin launch_origin;
    int32_t view;
    const char *message_lines[3];  // title, body, detail
    char message_title[128];
    char message_body[256];
    char message_detail[160];
    int32_t message_card_art;      // the message shows a title's card art
    char message_card_art_game_id[16];
    int32_t rescan_on_return;      // leaving the message raises the next request
    int32_t rescan_all_requested;
    // The launcher's texts are not there in the language asked for: said in
    // a box once the launcher's home shows no other message.
    int32_t language_note_pending;
    int32_t return_view;
    int32_t return_nav_level;

    // Settings values: the launcher's working copy of the settings keys.
    int32_t language_index;  // 0-19, 20 automatic
    int32_t presentation_mode;
    int32_t renderer_backend;
    int32_t window_mode;
    int32_t scale_mode;
    int32_t display_aspect;
    int32_t integer_scaling;  // pixel snap
    int32_t scale_filter;
    int32_t vsync;
    int32_t show_fps;
    int32_t wasd_movement;
    int32_t input_mode;
    int32_t touch_controls;
    int32_t movement_mode;
    int32_t smooth_turn_pan;
    int32_t viewport_style;
    int32_t debug_overlay;
    int32_t developer_gates;
    int32_t master_volume;
    int32_t music_volume;
    int32_t sfx_volume;
    int32_t muted;
    int32_t brightness;
    char audio_device_name[128];
    int32_t font_scale;
    char unicode_font_path[512];
    int32_t high_contrast;
    int32_t colorblind_mode;
    int32_t auto_pause;  // pause when the window loses focus
    int32_t theme;
    int32_t bg_preset;
    int32_t quick_resume_enabled;
    char artpack_path[512];
    int32_t minimap;
    int32_t automap;
    int32_t combat_log;
    int32_t soundtrack;
    int32_t ambient_enabled;
    int32_t ambient_volume;
    int32_t ui_scale;
    int32_t streamer_mode;
    int32_t retroachievements_enabled;
    int32_t retroachievements_hardcore;
    char retroachievements_user[64];
    char retroachievements_token[128];
    char retroachievements_endpoint[128];
    int32_t session_timer_index;
    int32_t window_width;
    int32_t window_height;
    int32_t control_scheme;
    int32_t minimap_size;
    int32_t minimap_corner;
    int32_t combat_log_lines;
    int32_t game_speed;
    int32_t tk1_v2_scale_percent;
    int32_t tk1_v2_smoothing;
    int32_t tk1_v2_dynamic_lighting;
    int32_t tk1_v2_accessibility_touch;
    int32_t tk1_v2_aspect_mode;
    int32_t tk1_v2_crt_scanlines;
    int32_t tk1_v2_scanline_strength;
    int32_t tk1_v2_palette_correction;
    int32_t tk1_v2_gamma;
    int32_t tk1_v2_palette_brightness;
    int32_t tk1_v2_palette_contrast;
    int32_t tk1_v2_dither_cleanup;
    int32_t tk1_v2_sharpening;
    int32_t tk1_v2_sharpening_strength;
    int32_t tk1_v2_phosphor;
    int32_t tk1_v2_phosphor_decay;
    int32_t tk1_v2_color_preset;
    int32_t tk1_v2_pixel_grid;
    int32_t tk1_v2_grid_intensity;
    int32_t tk1_v2_motion_blur;
    int32_t tk1_v2_blur_strength;
    int32_t rqz_v2_scale_percent;
    int32_t rqz_v2_bilinear;
    int32_t rqz_v2_crt_scanlines;
    int32_t rqz_v2_scanline_strength;
    int32_t rqz_v2_palette_correction;
    int32_t rqz_v2_dither_cleanup;
    int32_t veskar_v2_scale_percent;
    int32_t veskar_v2_bilinear;
    int32_t veskar_v2_crt_scanlines;
    int32_t veskar_v2_scanline_strength;
    int32_t veskar_v2_palette_correction;
    int32_t veskar_v2_dither_cleanup;
    char custom_music_path[512];
    char custom_dungeon_path[512];
    char screenshot_path[512];
    M12StartupMenuRunOverrides run_overrides;

    // Language and text editing.
    int32_t language_explicit;  // chosen, not automatic
    int32_t language_picker_open;
    int32_t language_picker_cursor;  // 0-20
    int32_t text_edit_active;
    int32_t text_edit_row;  // 32, 33 or 34; -1 idle
    char text_edit[128];

    // Media catalogue status.
    M12AssetStatus asset_status;

    M12GameOptions game_options[M12_LAUNCHER_GAME_SLOTS];
    int32_t options_row;  // 0-9
    int32_t museum_category;
    int32_t museum_page;

    M12CreatureArt creature_art;
    M12ChangelogState changelog;
    M12BestiaryState bestiary;
    int32_t item_selected;
    int32_t item_first_visible;
    int32_t item_category;  // 0-6
    M12ScreenshotGallery screenshots;
    M12SaveBrowser save_browser;

    uint32_t animation_counter;  // the host adds 1 per launcher frame
    int32_t pointer_x;
    int32_t pointer_y;

    // Quick resume.
    int32_t quick_resume_available;
    M12LaunchRequest launch_request;
    // The launcher itself chose the save path (the save browser); until
    // then a save keeps the settings file's last save path, which a game
    // may have written after the launcher read it.
    int32_t quick_resume_path_chosen;

    int32_t rqz_save_candidate_identity;

    // Title A party import into title B.
    int32_t rqz_import_requested;
    char rqz_import_source[256];
    int32_t rqz_import_pending;
    char rqz_import_pending_source[256];
    char rqz_import_pending_title[128];

    int32_t save_browser_return_view;  // 0 main, 1 settings

    // Dialogs.
    int32_t dialog_open;
    M12DialogJob *music_dialog_job;
    M12DialogJob *data_dir_dialog_job;
    M12DialogJob *unicode_font_dialog_job;
    M12DialogJob *artpack_dialog_job;
    // The path typed in place of a dialog when no dialog program exists.
    int32_t path_edit_active;
    int32_t path_edit_kind;  // the dialog kind it answers
    char path_edit[512];

    // The folder the player chose or the scan settled on.
    char data_dir[512];

    // Data-folder scan.
    int32_t data_dir_scan_active;
    int32_t data_dir_scan_cancel_requested;
    int32_t data_dir_scan_cancelled;
    int32_t language_rescan_queued;
    M12ScanProgress data_dir_scan_progress;
    M12DataDirScanJob *data_dir_scan_job;

    M12Tk1HocCaptureReceipt tk1_hoc_capture_receipt;

    // Title D's campaign: the optional trace bindings and the serial every
    // rescan of its media advances.
    M12VeskarBindings veskar_bindings;
    uint32_t veskar_campaign_serial;

    // Start-up scan.
    int32_t startup_scan_pending;
    int32_t startup_scan_running;
    uint32_t startup_scan_completed;  // title bits: tk1 1, rqz 2, tk2 4, zorva 8, veskar 16
    int32_t launch_veskar_when_scanned;
    int32_t debug_logging;  // print input, gate and scan lines on standard error
    M12ScanProgress startup_scan_progress;
    M12DeferredScanJob *startup_scan_job;
    char startup_scan_data_dir[512];
    char startup_scan_game_id[16];
    int32_t startup_scan_reuse;
    int32_t startup_scan_explicit_dir;
    int32_t startup_scan_all_games;
};

// The pointer path's navigation level: 0 main menu, 1 title select, 2 title
// actions, 3 settings, 4 extras. One for the process.
extern int32_t g_nav_level;
extern const M12LauncherEntry g_entryTemplate[M12_LAUNCHER_ENTRY_COUNT];
extern const char *const g_presentationModes[4];
extern const char *const g_rendererBackendLabels[5];
extern const char *const g_rendererBackendAvailable[5];
extern const char *const g_languages[M12_LAUNCHER_LANGUAGE_COUNT];
extern const char *const g_languageNames[M12_LAUNCHER_LANGUAGE_COUNT];
extern const char *const g_resolutions[M12_RESOLUTION_COUNT];
extern const char *const g_extras_labels[8];

// ------------------------------------------------------------ lifecycle

// Builds the launcher in place: loads and applies the settings (with the
// data folder as override when given), scans the media now or only records
// the scan request, sets up the entries, cursors and extras, and shows the
// scan's popups when it scanned. Any argument but the record may be null.
void M12_StartupMenu_InitWithOptions(M12StartupMenu *menu, const char *data_dir,
                                     const char *game_id,
                                     const M12StartupMenuInitOptions *options);
void M12_StartupMenu_InitWithDataDir(M12StartupMenu *menu, const char *data_dir, const char *game_id);
void M12_StartupMenu_Init(M12StartupMenu *menu);
// Construction's title B step: a data folder that is an Atari ST disk image
// (".st", ".stx", ".msa", any case; a file, not a folder) given with "rqz"
// preselects the first matched Atari ST edition of title B.
void m12_preselect_rqz_disk_image(M12StartupMenu *menu, const char *data_dir, const char *game_id);
// Releases the dialogs and stops both scans.
void M12_StartupMenu_Destroy(M12StartupMenu *menu);

// ------------------------------------------------------------ entries

int32_t M12_StartupMenu_GetEntryCount(void);  // 9
// The home page as the player sees it: a grid of two rows of three cards
// (the five titles and the settings card) beside a rail whose museum
// button (entry 7) sits below the quick-resume card (-1, while there is a
// quick resume). The utility-disk and hint-oracle entries have no card
// there, so the keys never select them. The entry of a grid cell, -1
// outside the grid.
enum : int32_t { M12_HOME_GRID_ROWS = 2, M12_HOME_GRID_COLUMNS = 3 };
int32_t m12_home_grid_entry(int32_t row, int32_t column);
const M12LauncherEntry *M12_StartupMenu_GetEntry(const M12StartupMenu *menu, int32_t index);
// Index of the first title entry (kind 0) with this game id, -1 when none.
int32_t m12_entry_index_for_game_id(const M12StartupMenu *menu, const char *game_id);
// Options slot of a game id: "tk1" 0, "rqz" 1, "tk2" 2, "zorva" 3,
// "veskar" 4, -1 otherwise (also for null).
int32_t slot_for_game_id(const char *game_id);
int32_t M12_StartupMenu_GetGameOptionsSlot(const char *game_id);
// The five titles' ids by slot ("tk1", "rqz", "tk2", "zorva", "veskar"),
// null outside 0-4.
const char *m12_game_id_for_slot(int32_t slot);
// Availability lives in the entries; this only hands back its arguments.
void m12_update_game_availability(M12StartupMenu *menu);
// Sets the entries' availability from the catalogue: title entries of the
// five titles when the catalogue has them, the hint oracle and the utility
// disk always (their own checks run when opened).
void m12_refresh_entry_availability(M12StartupMenu *menu);
// The distinct launchable architectures of the title's editions in
// catalogue order (no PC for title B); `out` (11 codes) may be null.
int32_t M12_StartupMenu_GetPlatformCardArchitectures(const char *game_id, int32_t *out);
// Title D's editions the last scan matched (the US and Japanese discs in
// their shapes), by edition index in catalogue order, at most
// M12_MAX_VESKAR_EDITION_CARDS into `out` (which may be null); its card
// offers the choice when there are two or more, as the platform page does
// for the other titles.
enum { M12_MAX_VESKAR_EDITION_CARDS = 8 };
int32_t M12_StartupMenu_GetVeskarEditionCards(const M12StartupMenu *menu, int32_t *out);
const M12AssetVersionStatus *M12_StartupMenu_AssetVersion(const M12StartupMenu *menu,
                                                          const char *game_id, int32_t index);

// ------------------------------------------------------------ data folder

// The folder a title's own code should look in: the catalogue's folder
// when set; else the runtime folder of the first available title, from the
// preferred title on; else the visible data folder.
const char *M12_StartupMenu_AssetDataDir(const M12StartupMenu *menu);
// The folder shown to the player: "(hidden)" in streamer mode, else the
// launcher's folder, the catalogue's, the saved settings', or the default
// originals folder; "" for a null record.
const char *M12_StartupMenu_GetVisibleDataDir(const M12StartupMenu *menu);

// ------------------------------------------------------------ accessors

int32_t M12_StartupMenu_GetPresentationMode(const M12StartupMenu *menu);  // 0-3
const char *M12_StartupMenu_GetPresentationModeLabel(const M12StartupMenu *menu);
// 0 for presentation mode 0, 1 for mode 1, 2 above.
int32_t M12_StartupMenu_GetRenderPaletteLevel(const M12StartupMenu *menu);
int32_t M12_StartupMenu_GetRendererBackend(const M12StartupMenu *menu);  // 0-4
const char *M12_StartupMenu_GetRendererBackendStatusLabel(const M12StartupMenu *menu);
int M12_GameOptions_SpeedHotkeysEnabled(const M12GameOptions *options);
int M12_GameOptions_RowLockedByMode(const M12GameOptions *options, int32_t row);  // always 0

int32_t M12_StartupMenu_GetLanguageCount(void);  // 21
const char *M12_StartupMenu_GetLanguageCode(int32_t index);  // null above 20
// The language's name in the current interface language; null above 20.
const char *M12_StartupMenu_GetLanguageName(int32_t index);
const char *M12_StartupMenu_GetUnicodeFontPath(const M12StartupMenu *menu);
const char *M12_StartupMenu_GetArtpackPath(const M12StartupMenu *menu);
// Runs the art-pack admission check on the candidate (into the receipt, or
// a record of its own when that is null) and, when the pack is admitted,
// stores the candidate as the art pack path: 1; else the check's answer (0),
// also for a null record or a path of 512 characters or more.
struct M12ArtpackAdmission;
int M12_StartupMenu_SelectArtpackPath(M12StartupMenu *menu, const char *candidate, M12ArtpackAdmission *receipt);
// Stores the physical path of an existing folder (below 512 characters) as
// the custom music folder; 1 when stored.
int M12_StartupMenu_SetCustomMusicPath(M12StartupMenu *menu, const char *path);

int32_t M12_SessionTimer_MinutesForIndex(int32_t index);  // 0, 15, 30, 60, 120
int32_t M12_SessionTimer_IndexForMinutes(int32_t minutes);
int32_t M12_StartupMenu_SessionTimerLimitMinutes(const M12StartupMenu *menu);
// Seconds left of the session timer, 0 once reached; -1 without a timer.
int32_t M12_StartupMenu_SessionTimerRemainingSeconds(const M12StartupMenu *menu,
                                                     int32_t elapsed_seconds);

// ------------------------------------------------------------ input

// Applies one input token: repairs the record's stored values, then acts
// for the current view. The host reads the quit, launch, hint-oracle and
// utility-disk requests afterwards.
void M12_StartupMenu_HandleInput(M12StartupMenu *menu, uint32_t token);
// The pointer path's levels: six flags, applied up, down, left, right,
// confirm, back. The answer means nothing.
int m12_redesigned_handle_input(M12StartupMenu *menu, int up, int down, int left, int right,
                                int confirm, int back);
int32_t m12_get_nav_level(void);
int m12_should_use_redesigned_menu(void);  // 1
// Opens the selected entry (its view, or its request).
void m12_activate_selected(M12StartupMenu *menu);
// The quick-resume card resumes; any other card is activated.
void m12_main_resume_or_activate_selected(M12StartupMenu *menu);
// Action on title B's cards: open the save browser for a party import. 0
// when the selected card is not one of them.
int m12_main_action_rqz_utility_import(M12StartupMenu *menu);

// Text fields (rows 32-34, and the path typed in place of a file dialog).
// ConsumeTextInput appends the printable ASCII of the text (for a path,
// every byte from 32 up, whole UTF-8 characters); Commit stores the text
// into its setting and saves (a path answers its dialog); Cancel drops it.
// Each answers 1 while a field was being edited.
int M12_StartupMenu_TextEditActive(const M12StartupMenu *menu);
int M12_StartupMenu_ConsumeTextInput(M12StartupMenu *menu, const char *text);
int M12_StartupMenu_TextEditBackspace(M12StartupMenu *menu);
int M12_StartupMenu_TextEditCommit(M12StartupMenu *menu);
int M12_StartupMenu_TextEditCancel(M12StartupMenu *menu);

// What the host should do about text input, given whether it is on now.
struct M12TextInputHostReceipt {
    int32_t filled;
    int32_t editing;
    int32_t start_text_input;
    int32_t stop_text_input;
    int32_t wanted;
    int32_t wanted_again;
};
int M12_StartupMenu_TextInputHostReceipt(const M12StartupMenu *menu, int text_input_active,
                                         M12TextInputHostReceipt *out);

// ------------------------------------------------------------ scans

// Start-up scan (see startup_scan_m12.h). Begin starts the pending scan on
// its worker thread: 1 when it runs; 0 (the scan stays pending) when it
// cannot, and the caller then runs it with RunDeferredScan on its own
// thread (1 when that ran to its end). Cancel only asks the worker to stop;
// the update joins it.
int M12_StartupMenu_BeginDeferredScan(M12StartupMenu *menu);
// As Begin, but the worker starts scanning only at the first
// ReleaseDeferredScan, the first update or a cancel: the host draws and
// presents the launcher's first picture (which shows the scan as running)
// first. Release does nothing without a held worker.
int M12_StartupMenu_BeginDeferredScanHeld(M12StartupMenu *menu);
void M12_StartupMenu_ReleaseDeferredScan(M12StartupMenu *menu);
void M12_StartupMenu_CancelDeferredScan(M12StartupMenu *menu);
int M12_StartupMenu_RunDeferredScan(M12StartupMenu *menu, M12ScanProgressCallback callback,
                                    void *context);
// Copies the worker's last published progress; 0 (nothing written) without
// a worker.
int M12_StartupMenu_GetDeferredScanProgress(const M12StartupMenu *menu, M12ScanProgress *out);
// The popups of a finished, uncancelled scan.
void M12_StartupMenu_FinalizeDeferredScanMessages(M12StartupMenu *menu);
// Per-frame update, after the frame's input and before the picture: applies
// dialog answers, takes the start-up scan's progress and partial results,
// joins and adopts finished workers, opens an entry that waited for the
// scan. Nonzero when something changed (a scan job counts).
int M12_StartupMenu_Update(M12StartupMenu *menu);
// Returns and clears the request to rescan every title.
int M12_StartupMenu_TakeRescanAllGamesRequest(M12StartupMenu *menu);
// Stops any scan thread and scans every title again on the calling thread;
// 1 when it ran to its end.
int M12_StartupMenu_RescanAllGames(M12StartupMenu *menu, M12ScanProgressCallback callback,
                                   void *context);

// Writes the launcher's settings values into the settings file (see
// launcher_settings_m12.h). 1 on success.
int M12_StartupMenu_SaveConfig(M12StartupMenu *menu);

// 1 when title C can resume a save on the chosen platform: a fixed PC
// choice, or automatic with a PC edition matched first.
int M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(const M12StartupMenu *menu);
void M12_StartupMenu_BindRQZSaveCandidateIdentity(M12StartupMenu *menu, int32_t value);
