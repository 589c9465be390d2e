// The run's main loop and the small host operations it uses.
//
// One iteration is one frame: it measures time, pumps events, advances the
// running game's wall clocks, takes one input token (from the input
// script, the event pump or held keys), hands it to the launcher or the
// running game, runs as many fixed-length game ticks as the accumulated
// time pays for, draws and presents when anything changed, and sleeps out
// the rest of the frame interval. Game ticks run from an accumulator, so
// game speed does not depend on the frame rate. Single-threaded.
#pragma once
#include <cstdint>

#include "host/debug_trace_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/settings/gamepad_map_m12.h"
#include "shared/video/presentation_modes_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "tk1/world/tk1_input_queue.h"

enum : int32_t {
    M11_LAUNCHER_INDEXED_WIDTH = 480,
    M11_LAUNCHER_INDEXED_HEIGHT = 270,
    M11_LAUNCHER_RGBA_WIDTH = 1920,
    M11_LAUNCHER_RGBA_HEIGHT = 1080,
    M11_PERF_WINDOW_MS = 5000,
};

// The launch hand-off as the loop calls it: opens the launcher's pending
// launch request in the game view; the accumulator is zeroed on success.
// 1 when a game now runs or the player asked to quit, 0 when nothing was
// requested or the launch failed.
typedef int (*M11OpenRequestedLaunchFn)(M11GameView *view, M12StartupMenu *menu,
                                        uint32_t *accumulator_ms, const char *data_dir,
                                        int boot_probe);

// Installs the launch hand-off and its launch counter (which changes with
// every launch). Without them no launch can open and the counter reads 0.
void m11_set_launch_hooks(M11OpenRequestedLaunchFn open_requested_launch,
                          const uint32_t *launch_serial);
uint32_t m11_current_launch_serial(void);

// The --debug performance window.
struct M11DebugPerfWindow {
    uint64_t loops;
    uint64_t game_ticks;
    uint64_t frames_drawn;
    uint64_t frames_presented;
    double compose_present_ms_sum;
    double compose_present_ms_max;
    double loop_ms_max;
    uint64_t loops_over_budget;
    uint64_t start_counter;      // performance counter at the window start
    uint64_t last_loop_counter;  // at the end of the previous loop
    double cpu_seconds_start;
    int32_t cpu_valid;
};

// The repeat of a held movement key for a title that paces it on the
// host's clock: the first step comes with the key-down event, a held key
// repeats once a whole pace of game time has passed since the last
// movement, and then at that pace, so a short tap is one step.
struct M11HeldMotionRepeat {
    uint32_t since_ms;  // game time since the last movement (saturates)
};
// Counts elapsed game time (paused time is not passed in).
void m11_held_motion_repeat_advance(M11HeldMotionRepeat *repeat, uint32_t elapsed_ms);
// The token of one frame: the event's token when there is one (a movement
// token 1-8 starts the count afresh), else the held key's token once a pace
// has passed (the time beyond it counts towards the next repeat, less than
// one pace of it), else 0.
uint32_t m11_held_motion_repeat_take(M11HeldMotionRepeat *repeat, uint32_t pace_ms,
                                     uint32_t event_token, uint32_t held_token);

// The launcher's animation clock in a player's run: it counts 60 a second
// of the wall clock (the pace the loop's frames once gave it, so a card's
// pulse still takes a second) and moves in steps of
// M11_LAUNCHER_ANIMATION_STEP counts, so its picture changes only a few
// times a second and an idle launcher draws only then.
enum { M11_LAUNCHER_ANIMATION_COUNTS_PER_SECOND = 60, M11_LAUNCHER_ANIMATION_STEP = 15 };
struct M11LauncherPace {
    int32_t started;        // 0: the next advance starts the clock from *counter
    uint32_t origin_ms;     // wall time at the start
    uint32_t origin_count;  // the counter at the start
    uint32_t step;          // steps since the start, as last shown
};
// Sets *counter from the wall time; 1 when that entered a step not shown
// yet (and on the first call, which starts the clock), else 0. Time that
// goes backwards leaves the counter where it is.
int m11_launcher_pace_advance(M11LauncherPace *pace, uint32_t *counter, uint32_t now_ms);
// Milliseconds from now until the clock enters its next step; 0 when it
// has not started or the step is due.
uint32_t m11_launcher_pace_ms_to_next_step(const M11LauncherPace *pace, uint32_t now_ms);

// Loop state, owned by the run driver. The driver fills the first block;
// the rest is the loop's own and starts zeroed.
struct M11MainLoopState {
    M12StartupMenu *menu;
    M11GameView *game_view;
    uint8_t *launcher_indexed;  // 480x270
    uint8_t *launcher_rgba;     // 1920x1080
    int32_t *quit_requested;    // the driver's quit flag
    int32_t frame_interval_ms;  // at least 1 is used
    int32_t verbose;
    int32_t debug;
    uint64_t iterations;        // frames run so far

    int32_t debug_full_redraw;
    int32_t show_fps;           // --fps: the FPS box whatever the settings say
    int32_t direct_launch;      // the run began with --game (its game's end opens the launcher)
    int32_t exit_after_launch;  // GLIMMERAK_EXIT_AFTER_LAUNCH
    const char *data_dir;       // --data-dir, or null
    const char *script;         // the input script's cursor, or null
    // --script-ticks: the game's clocks move by one tick interval a frame,
    // whatever the wall clock did, so a scripted run replays tick for tick.
    int32_t tick_locked;
    // A player's run (no input script): the launcher's animation follows
    // the wall clock (M11LauncherPace) and its picture is drawn only when
    // it changes, and the loop sleeps out its frames without spinning while
    // no game runs. Scripts keep one count and one picture a frame.
    int32_t launcher_paced;
    M12GamepadMap *gamepad_map;
    M12GamepadStatus *gamepad_status;
    int32_t gamepad_map_enabled;
    Tk1V1PendingMotionQueue *pending_motion;  // null: the loop's own
    int32_t *text_input_active;               // null: the loop's own
    int32_t *launched;                        // set when a launch succeeds; may be null

    // Timing: tick interval T, accumulator A, last clock time L (ms).
    uint32_t tick_interval_ms;
    uint32_t reported_tick_interval_ms;  // the last period --debug wrote (0: none yet)
    uint32_t accumulator_ms;
    uint32_t last_clock_ms;
    uint64_t frame_start_ns;
    uint32_t seen_launch_serial;
    int32_t redraw;
    int32_t drawn_this_frame;
    // Script waits.
    int32_t script_wait_frames;
    int32_t wait_game_runtime;
    int32_t wait_scan_complete;
    int32_t wait_tk2_title;
    int32_t wait_tk2_menu;
    int32_t wait_tk2_preselection;
    // A mark of the script ("mark:NAME") being reached: the script holds
    // for this many more frames, then the picture is captured under the
    // name, as a script's end would be.
    int32_t mark_frames;
    char mark_name[64];
    // Automation runtime-probe counters.
    int32_t last_action_result;
    uint64_t actions_handled;
    uint64_t actions_changed;
    // --debug performance window and this frame's snapshot.
    M11DebugPerfWindow perf;
    int32_t perf_active;
    int32_t perf_kind;
    uint32_t perf_launch_serial;
    uint32_t perf_ticks_this_frame;  // game ticks the loop ran this frame
    uint64_t perf_draws_this_frame;
    // What the --debug start-up frame trace printed last.
    M11DebugStartupTrace startup_trace;
    // Held movement keys of a title with its own repeat pace.
    M11HeldMotionRepeat held_repeat;
    // The launcher's animation clock in a paced run, and how long the last
    // frame's wait went past the frame on purpose (not counted as a frame
    // over its budget).
    M11LauncherPace launcher_pace;
    uint32_t paced_wait_ms;
    // Fallbacks for the driver-owned pointers above.
    Tk1V1PendingMotionQueue own_pending_motion;
    int32_t own_text_input_active;
};

// Runs frames until quit, the launcher's quit request, the end of the run
// duration (g_m11_phase_duration_ms counted from
// g_m11_phase_duration_started_ms; -1 runs until quit, 0 ends before the
// first frame), exit-after-launch after a launch, or the end of a direct
// game. 1 when it ran, 0 for a state without a quit flag.
int m11_run_main_loop(M11MainLoopState *state);

// Steps of one iteration, for the loop and its tests.
// Prepares a state for its first frame (clock, launch counter, queue).
void m11_main_loop_begin(M11MainLoopState *state);
// One frame without its pacing: events, clocks, input, ticks, drawing. 0
// when the loop must end (and for a state without a quit flag).
int m11_main_loop_frame(M11MainLoopState *state);
// The wall time the loop gives a frame before the next (ns): the frame
// interval, 1 ms in title B's start-up catch-up phases, and none while a
// tick-locked script (--script-ticks) has steps left and waits for no
// media scan, as its game time is the frames it ran.
uint64_t m11_main_loop_frame_budget_ns(const M11MainLoopState *state);
// Adds the time since the last clock reading to the accumulator while a
// game runs (nothing while it is paused or its V-blank clock drives it) and
// advances the game's wall clocks; without a game the accumulator empties.
void m11_main_loop_advance_clocks(M11MainLoopState *state, uint32_t now_ms);
// Runs the game ticks the accumulator pays for, with no cap; what stays
// below one tick carries over. Returns the number of ticks run.
uint32_t m11_main_loop_run_game_ticks(M11MainLoopState *state);
// Hands one token to the launcher or the running game. 0 when the loop
// must end.
int m11_main_loop_dispatch_token(M11MainLoopState *state, uint32_t token);

// The game-tick interval in milliseconds for the running title at the speed
// percent (clamped to 50-400): (20000 + p/2)/p, (22000 + p/2)/p for title
// A's PC timer mode, title A's source V-blank timing when switched on, and
// the fixed intervals of title B's and title C's start-up states. A null
// view uses 20000.
uint32_t M11_GameView_IdleTickIntervalMs(const M11GameView *view, int32_t speed_percent);
// 1 for title B while its start-up is active in runtime phase 3 or 4.
int M11_GameView_DropsIdleCatchupForStartup(const M11GameView *view);
// 4 (fit) for a scale mode below 5 with a window mode other than 0.
int M11_ResolveScaleModeForWindowMode(int32_t scale_mode, int32_t window_mode);
// 1 when the setting is on, the window is not focused and the video driver
// is not "dummy" (a missing name is not "dummy").
int M11_FocusPauseRequired(int32_t pause_on_focus_loss, int window_focused,
                           const char *video_driver);
// 1 when the duration is 0 or more and now - start (as unsigned 32-bit
// milliseconds) has reached it.
int M11_RunDurationHasElapsed(int32_t duration_ms, uint32_t start_ms, uint32_t now_ms);

// Lets the renderer follow the launcher's display settings: the window mode
// the player chose with the window itself is adopted, a non-windowed mode
// presents with fit, and every renderer setting that differs from the
// launcher's value is set. 0 for null, else the brightness result.
int M11_ApplyStartupMenuRuntime(M12StartupMenu *menu);

// Whether the launcher frame of the animation clock's current count is
// drawn and presented (answered: the launcher took input this frame).
// While a scan runs beside the launcher only the frames of even counts
// are, unless the player's input is answered: the picture keeps its pace
// of animation (the backdrop changes every second count anyway) and every
// key shows at once, and the scan's workers keep the core that a
// 1920x1080 picture every 16 ms would take from them. 1 otherwise.
int m11_launcher_frame_drawn(const M12StartupMenu *menu, int answered);

// Draws the launcher: the modern 1920x1080 RGBA picture with the modern
// flag, else the classic 480x270 indexed one. Null menu: nothing.
void m11_draw_launcher(M12StartupMenu *menu, uint8_t *indexed, uint8_t *rgba, int modern);

// Called after each present of the launcher's picture: sets a start-up scan
// held for it free to run; with debug, the process's first call names the
// moment (from the process's start) in one line.
void m11_note_launcher_presented(M12StartupMenu *menu, int debug);
// Draws the running game into the 320x200 framebuffer and counts it.
void m11_draw_game_frame_for_loop(M11GameView *view, int debug, double *draw_ms_sum,
                                  uint64_t *draw_count);

// Pauses (reason 2) a running title A, B or C while the window lacks the
// focus and the launcher's pause-on-focus-loss setting asks for it; resumes
// it otherwise. Titles D and E never pause on focus loss.
void m11_sync_focus_pause(M11GameView *view, const M12StartupMenu *menu, int window_focused);
// Points the touch-gesture gate at the running title and switches it on
// or off from the launcher's touch settings.
void m11_sync_touch_gesture_gate(const M11GameView *view, const M12StartupMenu *menu);
// Starts or stops text input as the launcher in front asks; with a game in
// front it is stopped.
void m11_sync_startup_text_input(M12StartupMenu *menu, int launcher_in_front,
                                 int32_t *text_input_active);
// The same, except that a game in front has text input on while title A's
// hall rename waits for typing.
void m11_sync_text_input(const M11GameView *view, M12StartupMenu *menu, int launcher_in_front,
                         int32_t *text_input_active);
// Copies the settings a game's graphics popup may have saved back into the
// launcher's values.
void m11_sync_runtime_graphics_popup_to_menu(const M11GameView *view, M12StartupMenu *menu);

// The launcher's requests for title B's utility disk and hint oracle; 1
// when opened. A refused utility-disk request shows the launcher's notice.
int m11_open_rqz_fmtowns_utility_from_menu(M11GameView *view, M12StartupMenu *menu,
                                           uint32_t *accumulator_ms, const char *data_dir);
int m11_open_rqz_hint_oracle_from_menu(M11GameView *view, M12StartupMenu *menu);
// Shuts the view down, starts it again and opens the launch once more.
int m11_restart_current_launch(M11GameView *view, M12StartupMenu *menu, uint32_t *accumulator_ms,
                               const char *data_dir);
// Scans every title again behind the scan progress picture, as when a game
// returns to the launcher.
void m11_rescan_launcher_asset_status(M12StartupMenu *menu, uint8_t *indexed, uint8_t *rgba,
                                      int modern, int debug, int32_t *quit_requested);

// Process figures for the performance report; 1 when read.
int m11_process_cpu_seconds(double *seconds);
int m11_process_memory_bytes(uint64_t *resident_bytes, uint64_t *virtual_bytes);
void m11_reset_debug_perf_window(M11DebugPerfWindow *perf);
