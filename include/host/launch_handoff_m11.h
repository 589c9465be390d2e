// Launch hand-off: turns the launcher's pending launch request into a
// running title inside the game view. Entered from the run driver's direct
// launch (--game), from the launcher when the player starts or restarts an
// entry, and on the way into title B's FM Towns utility disk.
//
// Its edition, language and display aspect come from the launcher's launch
// intent, and an intent the launcher could not verify is refused before
// anything opens. It resolves the selected title and edition, prepares the
// runtime media folder, switches the interface language and the display
// aspect, then
// either opens the game directly in the game view or hands title A to its
// start-up transaction. On the way it plays the start-up pictures the host
// owns for some editions (the PC 3.4 English swoosh, title and selector, the
// Apple IIGS title and entrance, the Atari ST title and entrance, the Amiga
// 3.6 entrance, the FM Towns title and entrance). It answers with success,
// failure (a three-line message in the launcher) or a quit request.
//
// The services it drives (launcher fields it cannot reach yet, the game
// view's title operations, title A's start-up transaction and the host's
// start-up players) are reached through M11LaunchServices. The defaults
// answer as the program stands: the game view opens the selected entry
// (title A and dungeon files start, titles B to E fail cleanly) and applies
// title A's runtime hand-off; of the start-up pictures the swoosh (the
// Amiga floppy editions' own too), the PC 3.4 title animation, the title
// drawn from the graphics file, the Apple IIGS title and the entrance of
// the Atari ST, FM Towns and Amiga 3.6 starts play (swoosh_player_m11.h,
// title_players_m11.h, entrance_transition_m11.h).
// Tests install their own services.
//
// Main thread only: a launch runs synchronously; the intro players it calls
// pump events themselves.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "shared/audio/audio_m11.h"
#include "gameview/game_view_m11.h"
#include "launcher/model/startup_menu_m12.h"

// Host intro state, shared with the intro players. The first four are
// saved and restored around every launch.
extern M12StartupMenu *g_m11_intro_menu;
extern M11GameView *g_m11_intro_game_view;
extern M11AudioState *g_m11_intro_local_audio;  // an intro's own audio while it plays
extern uint32_t g_m11_intro_paused_ms;          // time an intro waited for the focus
// Counts launches; the main loop compares it to notice a new launch.
extern uint32_t g_m11_sync_launch_serial;
// Set by any intro when the player closes the window.
extern int32_t g_m11_startup_intro_quit_requested;
// While set, intro waits only pump events (boot probes).
extern uint8_t g_m11_intro_delay_fast_forward;

// What the hand-off reads of the launcher's launch intent.
struct M11LaunchIntent {
    int32_t ready;          // the launcher verified the launch
    int32_t version_index;  // catalogue row, negative for none
    int32_t language_index; // 0-19; anything else means English
    int32_t aspect_ratio;   // the title's aspect choice 0-4
};

// One launch as the services see it.
struct M11LaunchContext {
    M12StartupMenu *menu;
    int32_t entry_index;
    const M12LauncherEntry *entry;
    M11GameView *view;
    uint32_t *accumulator_ms;  // the loop's game-tick accumulator, may be null
    const char *data_dir;
    int32_t boot_probe;
};

// Title A's start-up records, as far as the hand-off reads them.
struct M11Tk1RouteReceipt {
    int32_t use_transaction;
    int32_t direct;
};
struct M11Tk1RuntimeHandoffReceipt {
    int32_t valid;
    int32_t runtime_ready;
    int32_t held;
};
// The transaction's result together with the quit flags its players set.
struct M11Tk1TransactionResult {
    int32_t entry_opened;
    int32_t has_runtime_receipt;
    M11Tk1RuntimeHandoffReceipt receipt;
    int32_t title_quit;
    int32_t swoosh_quit;
    int32_t entrance_quit;  // the player quit at the entrance
};
struct M11Tk1MediaReceipt {
    int32_t valid;
    const void *detail;  // owned by the start-up code
};
struct M11Tk1StartupPlan {
    int32_t active;
    int32_t entrance_receipt_set;
    int32_t entrance_input_mode;
    M11Tk1MediaReceipt media;
    const void *entrance_receipt;  // owned by the start-up code
};
struct M11Tk1Amiga36EntranceReceipt {
    int32_t present;
    const void *detail;
};
// The record a runtime hand-off receipt is built from.
struct M11Tk1HandoffRecord {
    int32_t title_played;
    int32_t entrance_result;
    int32_t gameplay;
    const char *label;
};
// One entrance transition: the plan's or the Amiga 3.6 receipts.
struct M11EntranceRequest {
    int32_t input_mode;  // -1: the transition's own
    const M11Tk1StartupPlan *plan;
    const M11Tk1MediaReceipt *media;
    const M11Tk1Amiga36EntranceReceipt *amiga36;
    uint32_t config_flags;
};

// Results of the players, as the hand-off reads them:
//   swoosh: 1 played, 0 not (a quit shows in g_m11_startup_intro_quit_requested);
//   PC 3.4 title and selector: -1 quit, 0 not available, 1 played;
//   Apple IIGS title: 1 complete, 0 rejected, -1 quit;
//   Apple IIGS entrance: 0 failed, 1 done, 2 quit, anything else skipped;
//   entrance transition: 1 enter, 2 resume, -1 quit, anything else failed;
//   title graphic and FM Towns title: 1 with *played set, -1 quit, else failed.
struct M11LaunchServices {
    // Launcher.
    int (*get_launch_intent)(const M12StartupMenu *menu, M11LaunchIntent *out);
    int32_t (*cursor_entry)(const M12StartupMenu *menu);  // -1 none
    void (*store_runtime_folder)(M12StartupMenu *menu, const char *game_id, const char *folder);
    void (*clear_pending_rqz_save_import)(M12StartupMenu *menu);
    void (*clear_tk1_hoc_capture_receipt)(M12StartupMenu *menu);
    int (*deferred_scan_running)(const M12StartupMenu *menu);
    void (*cancel_deferred_scan)(M12StartupMenu *menu);
    // Media catalogue: the runtime media folder of a matched edition.
    int (*prepare_runtime_version)(const M12AssetStatus *status, const char *game_id, const char *version_id,
                                   char *out, size_t size);
    // Game view.
    uint32_t (*game_view_init)(M11GameView *view);
    void (*game_view_shutdown)(M11GameView *view);
    int (*open_selected_entry)(M11GameView *view, M12StartupMenu *menu);
    void (*draw)(M11GameView *view, uint8_t *framebuffer, int width, int height);
    int (*fmtowns_native_presentation)(const M11GameView *view);
    const char *(*tk1_graphics_path)(const M11GameView *view);
    int (*load_tk1_save)(M11GameView *view, const char *path, int *used_backup);
    int (*load_tk1_fmtowns_menu_font)(M11GameView *view);
    int (*apply_tk1_runtime_handoff)(M11GameView *view, const M11Tk1RuntimeHandoffReceipt *receipt);
    // Title A's start-up.
    int (*tk1_route_receipt)(const char *route, M11Tk1RouteReceipt *out);
    int (*run_tk1_transaction)(const M11LaunchContext *ctx, M11Tk1TransactionResult *out);
    int (*tk1_post_launch_plan)(const char *game_id, M11Tk1StartupPlan *out);
    int (*tk1_atari_media_receipt)(const M11LaunchContext *ctx, M11Tk1MediaReceipt *out);
    int (*tk1_runtime_handoff_receipt)(const M11Tk1MediaReceipt *media, const M11Tk1HandoffRecord *record,
                                       M11Tk1RuntimeHandoffReceipt *out);
    int (*tk1_amiga36_entrance_receipt)(M12StartupMenu *menu, M11Tk1Amiga36EntranceReceipt *out);
    // Start-up pictures.
    int (*play_swoosh)(M12StartupMenu *menu, const char *data_dir, const char *game_id, int skip);
    int (*play_tk1_i34e_title)(M12StartupMenu *menu, M11GameView *view);
    int (*play_tk1_i34e_selector)(M12StartupMenu *menu, M11GameView *view);
    int (*play_tk1_iigs_title)(M12StartupMenu *menu, M11GameView *view);
    int (*play_tk1_iigs_entrance)(M12StartupMenu *menu, const M12LauncherEntry *entry, M11GameView *view,
                                  int boot_probe);
    int (*run_entrance_transition)(M11GameView *view, const M11EntranceRequest *request);
    int (*play_tk1_title_graphic)(M12StartupMenu *menu, M11GameView *view, const char *game_id, int *played,
                                  const M11Tk1MediaReceipt *media);
    int (*play_tk1_fmtowns_title)(M11GameView *view, int *played);
};

// The services as the program stands (see the top of this file).
const M11LaunchServices *m11_launch_default_services(void);
// The services a launch uses now (the installed ones).
const M11LaunchServices *m11_launch_current_services(void);
// Installs services (copied; a null member falls back to the default) and
// returns the ones replaced; null restores the defaults.
M11LaunchServices m11_launch_set_services(const M11LaunchServices *services);

// The launch as the loop, the launcher and the run driver call it (the
// main loop's M11OpenRequestedLaunchFn). 1 when a game now runs or the
// player asked to quit; 0 when nothing was requested or the launch failed.
// A run duration that ran out during the launch ends it as a quit.
int m11_open_requested_launch(M11GameView *view, M12StartupMenu *menu, uint32_t *accumulator_ms,
                              const char *data_dir, int boot_probe);
// The launch without the wrapper's bookkeeping.
int m11_open_requested_launch_impl(M11GameView *view, M12StartupMenu *menu, uint32_t *accumulator_ms,
                                   const char *data_dir, int boot_probe);
// Clears the launch request and shows the failure message of the title
// being launched (the selected entry's, else the one under the cursor).
void m11_set_launch_failed_message(M12StartupMenu *menu);
// A save the launch could not resume: the launcher's message names the
// file and why ("SAVE NOT RESUMED", the reason, the file's name), and the
// same line goes to standard error. The reason may be null (unknown).
void m11_set_resume_failed_message(M12StartupMenu *menu, const char *path, const char *reason);

// The selected version of a title: the intent's index when the intent is
// ready and the index is not negative, else the title's slot default;
// -1 when there is none or it is not matched.
int32_t m11_selected_launch_version_index(const M12StartupMenu *menu, const char *game_id);
// Title A's edition predicates: 0 unless both records exist, the entry's
// game id is "tk1" and the selected version is matched.
int32_t m11_selected_tk1_launch_version_index(const M12StartupMenu *menu, const M12LauncherEntry *entry);
int m11_selected_tk1_is_fmtowns(const M12StartupMenu *menu, const M12LauncherEntry *entry);
int m11_selected_tk1_is_iigs(const M12StartupMenu *menu, const M12LauncherEntry *entry);
int m11_selected_tk1_is_atari(const M12StartupMenu *menu, const M12LauncherEntry *entry);
int m11_selected_tk1_is_amiga(const M12StartupMenu *menu, const M12LauncherEntry *entry);
int m11_selected_tk1_is_amiga36(const M12StartupMenu *menu, const M12LauncherEntry *entry);

// "en", "sv", ... for 0-19 (the launcher's order); "en" otherwise.
const char *m11_language_code_from_index(int32_t index);
