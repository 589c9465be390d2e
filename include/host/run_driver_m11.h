// Run driver: the one function that owns a whole run. It brings every
// service up in a fixed order, enters a run mode (the launcher, a direct
// launch, title B's utility disk or its hint oracle), runs the main loop and
// takes everything down again in a fixed order. It runs once per process,
// on the main thread.
#pragma once
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "host/phase_a_options_m11.h"
#include "launcher/model/startup_menu_m12.h"

// Results of M11_PhaseA_Run besides the renderer's start-up errors, which
// are passed through unchanged.
enum : int32_t {
    M11_PHASEA_OK = 0,
    M11_PHASEA_ERR_REQUEST = 2,        // combination, platform, edition or resume error
    M11_PHASEA_ERR_LAUNCH = 3,         // a launch failed, or nothing launched when required
    M11_PHASEA_ERR_PROBE = 4,          // a boot-probe expectation failed
    M11_PHASEA_ERR_PROBE_SCRIPT = 5,   // invalid boot-probe script tokens
    M11_PHASEA_ERR_FRAMEBUFFERS = -5,  // the launcher framebuffers could not be allocated
};

// The run duration: -1 when none applies, else milliseconds counted from
// the start time; the expired flag is set by blocking start-up waits that
// see it pass.
extern int32_t g_m11_phase_duration_ms;
extern uint32_t g_m11_phase_duration_started_ms;
extern uint8_t g_m11_phase_duration_expired;
// Equals the debug option during a run.
extern int32_t g_m11_debug_startup_detail;
// 1 only while a direct launch from the command line without --script is
// being opened: the start-up screens that wait for the player wait then.
extern uint8_t g_m11_tk1_direct_cli_launch;
// Set when title A's PC 3.4 swoosh and title were already played.
extern uint8_t g_m11_tk1_i34e_intro_preplayed;

// Context of m11_scan_progress_callback.
struct M11ScanProgressContext {
    uint8_t *indexed;  // 480x270 launcher picture
    uint8_t *rgba;     // 1920x1080 launcher picture
    int32_t width;
    int32_t height;
    int32_t language_index;
    int32_t colorblind_mode;
    int32_t ui_scale_percent;
    int32_t debug;
    int32_t draw_modern;     // always 1 from the run driver
    int32_t *quit_requested;
    int32_t quit_injected;   // the automation close request was pushed
    int32_t rescan;          // 1 for a return-to-launcher rescan
    uint64_t start_ms;
    // Pacing: the scan reports far more often than a display shows frames,
    // and each present may wait for the display; the picture is drawn at
    // most once per displayed frame, and only when what it shows changed.
    uint32_t frame_ms;       // one displayed frame; 0 until the callback learns it
    int32_t framed;          // a frame was taken (events pumped) at last_frame_ms
    uint64_t last_frame_ms;
    int32_t drawn;           // last_drawn holds the figures on screen
    M12ScanProgress last_drawn;
};

// 1 when the next frame of the progress picture is due at now_ms: the
// first, or one a displayed frame (frame_ms, 16 when 0) after the last.
int m11_scan_progress_frame_due(const M11ScanProgressContext *ctx, uint64_t now_ms);
// 1 when the figures differ from those on screen (or none are).
int m11_scan_progress_figures_changed(const M11ScanProgressContext *ctx, const M12ScanProgress *progress);

// Runs the whole program once. Options may be null (the defaults). Returns
// 0 for a normal end, an M11_PHASEA_ERR_ code, or the renderer's start-up
// error unchanged.
int M11_PhaseA_Run(const M11PhaseAOptions *options);

// Hands the modern layer's services to the presentation modes (art-pack
// availability, reviewer receipt, V2.2 shapes and in-place drawing) and
// title B's party reader to its V2 runtime. The run calls it at start-up.
void m11_install_modern_pack_ops(void);

// Only when the options' window size is exactly 960x540: takes the saved
// window size when both values are 1-4096. 1 when it was taken.
int m11_apply_persisted_window_size(M11PhaseAOptions *options);

// Draws and presents the scan progress and pumps events for every progress
// step. 1 to go on, 0 to stop the scan (the window was closed).
int m11_scan_progress_callback(const M12ScanProgress *progress, void *context);

// 1 when the player's media hold an edition of the game: its options slot
// gets the automatic architecture and the first matched edition. 0 for a
// null, empty or unknown id or when nothing is matched.
int m11_apply_auto_architecture_override(M12StartupMenu *menu, const char *game_id);
// Number of option slots set to the architecture, for the game or (null or
// empty id) all five titles. Refuses X68000 (6), codes above 10, PC-9801
// (7) unless "tk2" is named, and PC (1) for "rqz".
int m11_apply_architecture_override(M12StartupMenu *menu, const char *game_id,
                                    int32_t architecture);
// 1 when a matched "fmtowns-ja" edition of title B (resp. A) exists; its
// slot then gets FM Towns and that edition.
int m11_apply_rqz_fmtowns_japanese_override(M12StartupMenu *menu);
int m11_apply_tk1_fmtowns_japanese_override(M12StartupMenu *menu);

// At the end of a run, when the renderer runs: a windowed window whose
// size is neither the one it was opened with (asked_width x asked_height)
// nor the saved one was resized by the player, and that size alone goes
// into the settings file (and the launcher's values, menu may be null).
// The save's result, else 0. Full screen, a maximised window and a size
// given on the command line leave the file as it is.
int m11_sync_and_save_window_size(M12StartupMenu *menu, int32_t asked_width, int32_t asked_height);
