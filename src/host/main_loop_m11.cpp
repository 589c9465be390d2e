#include "host/main_loop_m11.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/debug_trace_m11.h"
#include "shared/media/asset_status_m12.h"
#include "host/automation_outputs_m11.h"
#include "shared/settings/config_m12.h"
#include "host/event_pump_m11.h"
#include "gameview/compositor/game_frame_present_m11.h"
#include "gameview/game_view_status_m11.h"
#include "host/host_title_ops_m11.h"
#include "gameview/input_maps_m11.h"
#include "launcher/model/launcher_messages_m12.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "host/script_input_m11.h"
#include "host/startup_intro_m11.h"
#include "host/startup_leave_question_m11.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "gameview/touch_gestures_m11.h"

namespace {

M11OpenRequestedLaunchFn s_open_requested_launch = nullptr;
const uint32_t *s_launch_serial = nullptr;

const char *const k_all_game_ids[M12_GAME_COUNT] = {"tk1", "rqz", "tk2", "zorva", "veskar"};

// Fit is forced because of this run's window mode; the player's own scale
// choice stays in the settings for the next windowed run.
void force_fit(M12StartupMenu *menu) {
    if (menu->scale_mode < M11_SCALE_MODE_STRETCH && menu->scale_mode != M11_SCALE_MODE_FIT) {
        menu->scale_mode = M11_SCALE_MODE_FIT;
        menu->run_overrides.scale_mode = 1;
    }
}

bool game_active(const M11GameView *view) { return view && view->started; }

// A start-up catch-up phase of the running title: unpaced, the accumulator
// dropped after each tick.
bool startup_catchup_phase(const M11GameView *view) {
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    return ops->startup_catchup_phase && ops->startup_catchup_phase(view);
}

Tk1V1PendingMotionQueue *pending(M11MainLoopState *s) {
    return s->pending_motion ? s->pending_motion : &s->own_pending_motion;
}

int32_t *text_input_flag(M11MainLoopState *s) {
    return s->text_input_active ? s->text_input_active : &s->own_text_input_active;
}

const char *video_driver() { return PLAT_GetCurrentVideoDriver(); }

double counter_ms(uint64_t from, uint64_t to) {
    const uint64_t freq = PLAT_GetPerformanceFrequency();
    if (freq == 0 || to < from) return 0.0;
    return (double)(to - from) * 1000.0 / (double)freq;
}

// Milliseconds since this process started (the system's record of its start,
// so the loading of libraries before main counts too); -1 when unknown.
double ms_since_process_start() {
    FILE *f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char text[1024];
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    // The start time is the 22nd field; the name (2nd) may hold spaces, so
    // fields are counted from its closing parenthesis (the 3rd field next).
    const char *p = std::strrchr(text, ')');
    if (!p) return -1;
    unsigned long long start_ticks = 0;
    int field = 2;
    for (++p; *p && field < 22; ++p) {
        if (*p == ' ') ++field;
    }
    if (field != 22 || std::sscanf(p, "%llu", &start_ticks) != 1) return -1;
    const long hz = ::sysconf(_SC_CLK_TCK);
    struct timespec now;
    if (hz <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6 - (double)start_ticks * 1000.0 / (double)hz;
}

// Whether the picture of a paced launcher is drawn this frame: the first
// one, one that answers input or shows what the launcher's update changed,
// one whose animation step is new, and while a scan runs the frames the
// scan's pace draws (the launcher is not idle then).
bool paced_launcher_draws(M11MainLoopState *s, int answered, int updated) {
    M12StartupMenu *menu = s->menu;
    if (!menu) return true;
    if (menu->startup_scan_running || menu->data_dir_scan_active) {
        // One count a frame, as before: the clock starts afresh from there
        // once the scan ends.
        ++menu->animation_counter;
        s->launcher_pace.started = 0;
        return m11_launcher_frame_drawn(menu, answered) != 0;
    }
    const bool stepped = m11_launcher_pace_advance(&s->launcher_pace, &menu->animation_counter,
                                                   (uint32_t)PLAT_GetTicks()) != 0;
    return stepped || answered || updated;
}

// The wait after a paced launcher's frame. An idle launcher (no scan
// beside it) has nothing to do before its next animation step or the
// player's next event, so it sleeps until one of them, woken by the event
// at once; the precise frame wait's spinning and sixty wake-ups a second
// were most of its idle processor time.
void launcher_wait(M11MainLoopState *s, uint32_t frame_left_ms) {
    uint32_t wait_ms = frame_left_ms;
    const M12StartupMenu *menu = s->menu;
    if (menu && !menu->startup_scan_running && !menu->data_dir_scan_active &&
        s->launcher_pace.started) {
        const uint32_t to_step =
            m11_launcher_pace_ms_to_next_step(&s->launcher_pace, (uint32_t)PLAT_GetTicks());
        if (to_step > wait_ms) wait_ms = to_step;
    }
    s->paced_wait_ms = wait_ms - frame_left_ms;
    if (wait_ms > 0) PLAT_WaitForEvent(wait_ms);
}

// 1 when the launcher picture was drawn and presented.
int present_launcher(M11MainLoopState *s, int answered) {
    if (!s->launcher_rgba) return 0;
    static bool s_first_presented = false;
    int updated = 0;
    bool draw = true;
    if (s->launcher_paced) {
        updated = M12_StartupMenu_Update(s->menu);
        if (updated) M11_ApplyStartupMenuRuntime(s->menu);
        draw = paced_launcher_draws(s, answered, updated) || !s_first_presented;
    } else {
        if (s->menu) ++s->menu->animation_counter;  // the launcher's animation clock
        if (M12_StartupMenu_Update(s->menu)) M11_ApplyStartupMenuRuntime(s->menu);
        // While a scan runs only every other frame is drawn, but the first
        // always is: the player sees the launcher at once, the scan going
        // on beneath it.
        draw = !s_first_presented || m11_launcher_frame_drawn(s->menu, answered);
    }
    if (!draw) return 0;
    m11_draw_launcher(s->menu, s->launcher_indexed, s->launcher_rgba, 1);
    M11_Render_SetPresentationFillWindow(1);
    M11_Render_PresentRGBA(s->launcher_rgba, M11_LAUNCHER_RGBA_WIDTH, M11_LAUNCHER_RGBA_HEIGHT);
    s_first_presented = true;
    m11_note_launcher_presented(s->menu, s->debug);
    return 1;
}

void mark_launched(M11MainLoopState *s) {
    if (s->launched) *s->launched = 1;
}

// A launch the player left on its start-up screens brings back the page it
// was started from, as the end of a game does.
void left_startup(M11MainLoopState *s) {
    if (!g_m11_startup_left) return;
    g_m11_startup_left = 0;
    if (s->direct_launch) s->direct_launch = 0;
    M12_StartupMenu_ReturnFromGame(s->menu);
}

// The three launches the launcher can ask for, in order. 1 when one
// opened.
int try_launches_from_menu(M11MainLoopState *s) {
    if (m11_open_rqz_fmtowns_utility_from_menu(s->game_view, s->menu, &s->accumulator_ms,
                                               s->data_dir)) {
        return 1;
    }
    if (m11_open_rqz_hint_oracle_from_menu(s->game_view, s->menu)) return 1;
    if (s_open_requested_launch &&
        s_open_requested_launch(s->game_view, s->menu, &s->accumulator_ms, s->data_dir, 0)) {
        return 1;
    }
    if (s->menu) s->menu->launch_requested = 0;
    left_startup(s);
    return 0;
}

// After a launch from the launcher. 0 when the loop must end.
int after_launch(M11MainLoopState *s) {
    mark_launched(s);
    if (s->game_view) s->game_view->debug = s->debug ? 1 : 0;
    if (s->debug && game_active(s->game_view)) {
        // The command line's mode is the request it made; the slot's
        // otherwise.
        const int32_t requested =
            s->menu && s->menu->run_overrides.presentation_mode ? s->menu->presentation_mode : -1;
        m11_debug_log_launch_selection(s->menu, s->game_view, "menu", requested);
        m11_debug_trace_startup_frame(&s->startup_trace, s->game_view, nullptr);
        m11_debug_game_events(s->game_view);
    }
    if (s->debug) {
        m11_reset_debug_perf_window(&s->perf);
        s->perf_active = game_active(s->game_view) ? 1 : 0;
        s->perf_kind = s->game_view ? s->game_view->kind : 0;
        s->perf_launch_serial = m11_current_launch_serial();
    }
    if (game_active(s->game_view)) s->redraw = 1;
    return s->exit_after_launch ? 0 : 1;
}

// The launcher changed: look for a requested launch. 0 when the loop must
// end.
int launcher_changed(M11MainLoopState *s) {
    if (s->menu && s->menu->quit_requested) return 0;
    if (try_launches_from_menu(s)) return after_launch(s);
    M11_ApplyStartupMenuRuntime(s->menu);
    return 1;
}

void draw_game(M11MainLoopState *s) {
    m11_draw_game_frame_for_loop(s->game_view, s->debug, nullptr, &s->perf_draws_this_frame);
    s->drawn_this_frame = 1;
}

// Game result 3: restart the launch. 0 when the loop must end.
int restart_launch(M11MainLoopState *s) {
    TK1_V1_PendingMotionQueue_ClearPc34Compat(pending(s));
    if (m11_restart_current_launch(s->game_view, s->menu, &s->accumulator_ms, s->data_dir) &&
        game_active(s->game_view)) {
        s->game_view->debug = s->debug ? 1 : 0;
        m11_debug_game_events(s->game_view);
        s->redraw = 1;
        mark_launched(s);
        return s->exit_after_launch ? 0 : 1;
    }
    left_startup(s);
    M11_ApplyStartupMenuRuntime(s->menu);
    return 1;
}

// Game result 2: back to the launcher. 0 when the loop must end.
int return_to_launcher(M11MainLoopState *s) {
    // However a game ends (game over, save and quit, leaving a title
    // screen), the launcher opens, also in a run started with --game: every
    // title's screens promise it ("ESC TO MENU", "RETURN TO START MENU?").
    // The program ends only when its window closes, which never comes here.
    if (s->direct_launch) {
        s->direct_launch = 0;
        if (s->debug) std::fputs("glimmerak: direct game ended; opening the start menu as asked\n", stderr);
    }
    M11_GameView_Shutdown(s->game_view);
    M11_GameView_Init(s->game_view);
    TK1_V1_PendingMotionQueue_ClearPc34Compat(pending(s));
    s->accumulator_ms = 0;
    m11_rescan_launcher_asset_status(s->menu, s->launcher_indexed, s->launcher_rgba, 1, s->debug,
                                     s->quit_requested);
    if (*s->quit_requested) return 0;
    M12_StartupMenu_ReturnFromGame(s->menu);
    M11_ApplyStartupMenuRuntime(s->menu);
    return 1;
}

// The F10 panel changed settings: the launcher takes them, and a box
// --fps showed that the panel turned off stays off, the run's option
// giving way to the player's choice.
void sync_graphics_popup(M11MainLoopState *s) {
    m11_sync_runtime_graphics_popup_to_menu(s->game_view, s->menu);
    if (s->show_fps && !s->game_view->show_fps) s->show_fps = 0;
}

// The game's answer to an input. 0 when the loop must end.
int apply_game_result(M11MainLoopState *s, int result, uint32_t tick_before) {
    M11GameView *view = s->game_view;
    switch (result) {
    case 1:
        if (view->graphics_popup_open) sync_graphics_popup(s);
        draw_game(s);
        if (view->world.tick != tick_before) s->accumulator_ms = 0;
        s->redraw = 1;
        return 1;
    case 2: return return_to_launcher(s);
    case 3: return restart_launch(s);
    default: return 1;
    }
}

// The waits of the input script. True while the script must hold.
bool script_holds(M11MainLoopState *s) {
    M11GameView *view = s->game_view;
    if (s->wait_scan_complete && !(s->menu && s->menu->startup_scan_running)) {
        s->wait_scan_complete = 0;
        // The run's duration counts from the end of the scan the script
        // waited for, as it did when the scan ran before the launcher: the
        // steps after the wait get the whole duration however long the
        // worker took.
        g_m11_phase_duration_started_ms = (uint32_t)PLAT_GetTicks();
    }
    if (s->wait_tk2_title && view && view->tk2.start_menu) s->wait_tk2_title = 0;
    if (s->wait_tk2_menu) {
        int x = 0, y = 0, w = 0, h = 0;
        if (M11_GameView_GetTk2StartupMenuNewGameHitRect(view, &x, &y, &w, &h)) {
            s->wait_tk2_menu = 0;
            if (s->debug) {
                std::fprintf(stderr, "glimmerak: autotest tk2-menu-ready source-rect=%d,%d %dx%d\n",
                             x, y, w, h);
            }
        }
    }
    if (s->wait_tk2_preselection && M11_GameView_Tk2PreselectionReady(view)) {
        s->wait_tk2_preselection = 0;
        if (s->debug) std::fputs("glimmerak: autotest tk2-preselection-ready\n", stderr);
    }
    if (s->wait_game_runtime) {
        M11GameViewTraceReceipt r{};
        if (M11_GameView_GetStartupTraceReceipt(view, &r) && r.active && !r.startup_active &&
            r.level_loaded) {
            s->wait_game_runtime = 0;
        }
    }
    if (s->script_wait_frames > 0) {
        --s->script_wait_frames;
        s->wait_game_runtime = s->wait_scan_complete = s->wait_tk2_title = 0;
        s->wait_tk2_menu = s->wait_tk2_preselection = 0;
        return true;
    }
    return s->wait_game_runtime || s->wait_scan_complete || s->wait_tk2_title || s->wait_tk2_menu ||
           s->wait_tk2_preselection;
}

// Frames a mark holds the script after the frame that read it: with the
// frame before, they are the three frames a test run gives its script's
// end, so the picture at a mark is the one the same script ending there
// would leave.
constexpr int32_t k_mark_frames = 2;

uint32_t next_script_token(M11MainLoopState *s) {
    if (!s->script || s->mark_frames > 0 || script_holds(s)) return 0;
    const char *cursor = s->script;
    M11ScriptStep step;
    const char *name = nullptr;
    size_t length = 0;
    if (m11_script_next_step(&cursor, &step) && m11_script_mark_name(step.text, step.length, &name, &length)) {
        s->script = cursor;
        std::snprintf(s->mark_name, sizeof s->mark_name, "%.*s", (int)length, name);
        s->mark_frames = k_mark_frames;
        return 0;
    }
    return m11_next_script_input(&s->script, &s->script_wait_frames, &s->wait_game_runtime,
                                 &s->wait_scan_complete, &s->wait_tk2_title, &s->wait_tk2_menu,
                                 &s->wait_tk2_preselection, s->game_view, s->debug);
}

// The movement a held key or gamepad control stands for now. own_pace
// (may be null): as m11_held_motion_input_from_keyboard; when it is set the
// gamepad is not asked.
uint32_t held_input(M11MainLoopState *s, int *own_pace) {
    int own = 0;
    const uint32_t t = m11_held_motion_input_from_keyboard(s->game_view, &own);
    if (own_pace) *own_pace = own;
    if (t || (own_pace && own)) return t;
    return m11_held_motion_input_from_gamepad(s->game_view, s->gamepad_status, s->gamepad_map);
}

uint32_t held_motion_token(M11MainLoopState *s) {
    M11GameView *view = s->game_view;
    if (!m11_game_view_supports_held_motion_input(view)) return 0;
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    // Title A's source tick gate is only reset by title A's own ticks; a
    // title that never resets it would read it as ready on every frame and
    // step once a frame while a key is down.
    if (ops->held_motion_repeat_ms) {
        int own_pace = 0;
        const uint32_t held = held_input(s, &own_pace);
        // Title E's keyboard pointer moves a pixel every third poll; its
        // tokens leave the step repeat's count alone.
        if (own_pace) return held;
        if (held && ops->held_motion_ready && !ops->held_motion_ready(view)) return 0;
        return m11_held_motion_repeat_take(&s->held_repeat, ops->held_motion_repeat_ms, 0, held);
    }
    // An open dialog freezes the game's ticks, so the tick gate stays open:
    // a held arrow would move the dialog's mark on every frame, round a
    // ring of three choices and back within a short tap. The key-down's own
    // step moves it once.
    if (view->dialog_overlay_open) return 0;
    const bool ready = ops->held_motion_waits_for_tick
                           ? s->accumulator_ms >= s->tick_interval_ms
                           : M11_GameView_Tk1V1SourceTickReadyForInput(view) != 0;
    if (!ready) return 0;
    int32_t queued = 0;
    while (TK1_V1_PendingMotionQueue_PopPc34Compat(pending(s), &queued)) {
        if (queued != 0) return (uint32_t)queued;
    }
    return held_input(s, nullptr);
}

// Draw and present. answered: the launcher took input this frame.
void draw_and_present(M11MainLoopState *s, uint32_t now_ms, int answered) {
    M11GameView *view = s->game_view;
    if (game_active(view)) {
        if (!(s->redraw || s->debug_full_redraw)) return;
        if (s->debug_full_redraw && !s->drawn_this_frame) draw_game(s);
        // The FPS box follows the setting (the launcher's page and the F10
        // panel both keep it in the launcher's values) or --fps, for
        // whichever title runs, also one started after a return to the
        // launcher, which starts the game view afresh.
        if (s->menu) view->show_fps = s->menu->show_fps || s->show_fps ? 1 : 0;
        uint8_t *fb = M11_Render_GetFramebuffer();
        const M11QolHooks *qol = m11_qol_hooks();
        if (qol && qol->record_visit) qol->record_visit(view);
        if (fb) {
            if (qol && qol->render_minimap) {
                qol->render_minimap(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
            }
            if (qol && qol->render_combat_log) {
                qol->render_combat_log(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
            }
        }
        M11_GameView_RecordPresentedFrame(view, now_ms);
        if (fb) {
            // The rate box belongs to the game's picture: the F10 panel and
            // the hand's cursor stand over it, not it over the panel's tabs.
            M11_GameView_DrawFpsOverlay(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
            M11_GameView_DrawGraphicsPopup(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
            M11_GameView_DrawLeaderHandCursor(view, fb, M11_FRAMEBUFFER_WIDTH,
                                              M11_FRAMEBUFFER_HEIGHT);
        }
        if (s->debug) m11_debug_trace_startup_frame(&s->startup_trace, view, nullptr);
        const uint64_t stamp = view->clock.presentation_stamp;
        const uint64_t t0 = PLAT_GetPerformanceCounter();
        const int presented = m11_present_game_frame_and_publish_startup_capture(view, s->menu);
        if (s->debug) m11_debug_trace_rqz_atari_present(&s->startup_trace, view, presented);
        if (s->debug && presented) {
            const uint64_t after = PLAT_GetPerformanceCounter();
            const double ms = counter_ms(t0, after);
            ++s->perf.frames_presented;
            s->perf.compose_present_ms_sum += ms;
            if (ms > s->perf.compose_present_ms_max) s->perf.compose_present_ms_max = ms;
            m11_debug_motion_presented(view, after);
        }
        if (view->clock.follows_presentation) {
            const uint32_t now = s->tick_locked ? s->last_clock_ms : (uint32_t)PLAT_GetTicks();
            M11_GameView_AdvanceFoodClockMs(view, now - s->last_clock_ms);
            if (presented) M11_GameView_AcknowledgeFoodPresentation(view, stamp);
            s->last_clock_ms = now;
        } else {
            s->redraw = 0;
        }
        return;
    }
    const uint32_t step_start = (uint32_t)PLAT_GetTicks();
    const uint64_t t0 = PLAT_GetPerformanceCounter();
    const int presented = present_launcher(s, answered);
    if (s->debug && presented) {
        const double ms = counter_ms(t0, PLAT_GetPerformanceCounter());
        ++s->perf_draws_this_frame;
        ++s->perf.frames_presented;
        s->perf.compose_present_ms_sum += ms;
        if (ms > s->perf.compose_present_ms_max) s->perf.compose_present_ms_max = ms;
    }
    s->last_clock_ms = step_start;
}

void print_perf_report(M11MainLoopState *s, double window_ms) {
    const M11DebugPerfWindow &p = s->perf;
    const M11GameView *view = s->game_view;
    const double per_sec = window_ms > 0.0 ? 1000.0 / window_ms : 0.0;
    std::fprintf(stderr,
                 "glimmerak: perf game=%s active=%d debug-full-redraw=%d window-ms=%.0f "
                 "process-cpu-of-one-core-percent=",
                 game_active(view) && view->game_id[0] ? view->game_id : "menu",
                 game_active(view) ? 1 : 0, s->debug_full_redraw ? 1 : 0, window_ms);
    double cpu_now = 0.0;
    if (p.cpu_valid && window_ms > 0.0 && m11_process_cpu_seconds(&cpu_now)) {
        std::fprintf(stderr, "%.1f", (cpu_now - p.cpu_seconds_start) * 100000.0 / window_ms);
    } else {
        std::fputs("unavailable", stderr);
    }
    const int32_t frame_ms = s->frame_interval_ms > 1 ? s->frame_interval_ms : 1;
    std::fprintf(stderr, " target-loop-fps=%.2f loops-per-sec=%.1f process-rss-bytes=",
                 1000.0 / (double)frame_ms, (double)p.loops * per_sec);
    uint64_t rss = 0, virt = 0;
    const int have_memory = m11_process_memory_bytes(&rss, &virt);
    if (have_memory) {
        std::fprintf(stderr, "%llu", (unsigned long long)rss);
    } else {
        std::fputs("unavailable", stderr);
    }
    std::fputs(" process-virtual-bytes=", stderr);
    if (have_memory) {
        std::fprintf(stderr, "%llu", (unsigned long long)virt);
    } else {
        std::fputs("unavailable", stderr);
    }
    const double avg =
        p.frames_presented ? p.compose_present_ms_sum / (double)p.frames_presented : 0.0;
    std::fprintf(stderr,
                 " loop-ms-max=%.2f loop-over-budget-count=%llu game-ticks-per-sec=%.2f "
                 "game-frames-rendered-per-sec=%.2f game-frames-presented-per-sec=%.2f "
                 "source-draw-count=%llu presented-frame-count=%llu "
                 "frame-compose-present-call-ms-avg=%.2f frame-compose-present-call-ms-max=%.2f "
                 "gpu-utilization=unavailable\n",
                 p.loop_ms_max, (unsigned long long)p.loops_over_budget,
                 (double)p.game_ticks * per_sec, (double)p.frames_drawn * per_sec,
                 (double)p.frames_presented * per_sec, (unsigned long long)p.frames_drawn,
                 (unsigned long long)p.frames_presented, avg, p.compose_present_ms_max);
}

// The start of a frame's --debug bookkeeping.
void perf_frame_start(M11MainLoopState *s) {
    const M11GameView *view = s->game_view;
    s->perf_draws_this_frame = 0;
    const int32_t active = game_active(view) ? 1 : 0;
    const int32_t kind = view ? view->kind : 0;
    const uint32_t serial = m11_current_launch_serial();
    if (active != s->perf_active || kind != s->perf_kind || serial != s->perf_launch_serial) {
        // Another game, kind or launch: a new window without a report.
        m11_reset_debug_perf_window(&s->perf);
        s->perf_active = active;
        s->perf_kind = kind;
        s->perf_launch_serial = serial;
    }
    s->perf_ticks_this_frame = 0;
}

// The end of a frame's --debug bookkeeping.
void perf_frame_end(M11MainLoopState *s) {
    const M11GameView *view = s->game_view;
    const int32_t active = game_active(view) ? 1 : 0;
    const int32_t kind = view ? view->kind : 0;
    if (active != s->perf_active || kind != s->perf_kind ||
        m11_current_launch_serial() != s->perf_launch_serial) {
        return;
    }
    M11DebugPerfWindow &p = s->perf;
    ++p.loops;
    // The ticks the loop ran, not a title's own counter, which a title may
    // set back or forward (title D takes its world's count on entering a
    // dungeon).
    p.game_ticks += s->perf_ticks_this_frame;
    p.frames_drawn += s->perf_draws_this_frame;
    const uint64_t now = PLAT_GetPerformanceCounter();
    const double loop_ms = counter_ms(p.last_loop_counter, now);
    p.last_loop_counter = now;
    if (loop_ms > p.loop_ms_max) p.loop_ms_max = loop_ms;
    const int32_t frame_ms = s->frame_interval_ms > 1 ? s->frame_interval_ms : 1;
    if (loop_ms > (double)frame_ms + (double)s->paced_wait_ms + 5.0) ++p.loops_over_budget;
    s->paced_wait_ms = 0;
    const double window_ms = counter_ms(p.start_counter, now);
    if (window_ms >= (double)M11_PERF_WINDOW_MS) {
        print_perf_report(s, window_ms);
        m11_reset_debug_perf_window(&p);
    }
}

// True once every step of the input script has been taken and none waits.
bool script_spent(const M11MainLoopState *s) {
    return (!s->script || !*s->script) && s->script_wait_frames <= 0 && s->mark_frames <= 0 && !s->wait_game_runtime &&
           !s->wait_scan_complete && !s->wait_tk2_title && !s->wait_tk2_menu && !s->wait_tk2_preselection;
}

}  // namespace

int m11_main_loop_frame(M11MainLoopState *s) {
    if (!s || !s->quit_requested) return 0;
    M11GameView *view = s->game_view;
    M12StartupMenu *menu = s->menu;
    s->frame_start_ns = PLAT_GetTicksNS();
    s->drawn_this_frame = 0;
    if (s->debug) perf_frame_start(s);
    const uint32_t tick_at_start = view ? view->world.tick : 0;

    if (view && menu) {
        view->gamepad_enabled = M11_GamepadEnabledForInputMode(menu->input_mode, s->gamepad_map_enabled);
    }
    m11_sync_touch_gesture_gate(view, menu);
    const uint32_t interval = M11_GameView_IdleTickIntervalMs(view, m11_qol_speed_percent());
    s->tick_interval_ms = interval > 1 ? interval : 1;
    // The period the loop asks of the running title, written when it
    // changes (start-up screens and the game differ), so a run can be
    // checked against the title's own pace without a clock.
    if (s->debug && game_active(view) && s->tick_interval_ms != s->reported_tick_interval_ms) {
        s->reported_tick_interval_ms = s->tick_interval_ms;
        std::fprintf(stderr, "glimmerak: tick-period-ms=%u\n", (unsigned)s->tick_interval_ms);
    }

    const bool was_paused = M11_GameView_IsPaused(view);
    PLAT_PumpEvents();
    PLAT_Window *window = M11_Render_GetWindow();
    if (window) {
        m11_sync_focus_pause(view, menu,
                             (PLAT_GetWindowFlags(window) & PLAT_WINDOW_INPUT_FOCUS) ? 1 : 0);
    }
    const uint32_t serial = m11_current_launch_serial();
    if (was_paused || M11_GameView_IsPaused(view) || serial != s->seen_launch_serial) {
        // Paused time and time from before a new launch are dropped.
        if (!s->tick_locked) s->last_clock_ms = (uint32_t)PLAT_GetTicks();
        s->accumulator_ms = 0;
        TK1_V1_PendingMotionQueue_ClearPc34Compat(pending(s));
        s->seen_launch_serial = serial;
    }
    // Locked to the ticks, a frame is worth one tick interval of game time.
    m11_main_loop_advance_clocks(s, s->tick_locked ? s->last_clock_ms + s->tick_interval_ms
                                                   : (uint32_t)PLAT_GetTicks());

    // What the game answers the player's input with (or a party's death in
    // the ticks) is shown on the screen, not only written to the log.
    const bool answering = game_active(view);
    const uint32_t status_before = answering ? view->status_serial : 0;
    uint32_t token = next_script_token(s);
    const bool from_script = token != 0;
    int game_result = 0;
    int changed = 0;
    // The automation motion event of title A's motion diagnostics comes with
    // those diagnostics.
    if (!from_script) {
        token = m11_poll_menu_input(view, menu, s->gamepad_map, s->gamepad_status, 1, &game_result,
                                    s->quit_requested, &changed);
    }
    m11_sync_text_input(view, menu, !game_active(view), text_input_flag(s));

    if (!*s->quit_requested) {
        if (!game_active(view) && changed) {
            if (!launcher_changed(s)) return 0;
        }
        if (game_active(view) && game_result != 0) {
            if (!apply_game_result(s, game_result, tick_at_start)) return 0;
        }
    }

    if (token != 0 && game_active(view)) {
        // The key-down's own step starts the wait for the held key's repeat.
        m11_held_motion_repeat_take(&s->held_repeat, m11_host_title_ops(view)->held_motion_repeat_ms,
                                    token, 0);
    }
    if (token == 0 && game_result == 0 && game_active(view)) token = held_motion_token(s);
    if (token != 0 && !*s->quit_requested) {
        if (!m11_main_loop_dispatch_token(s, token)) return 0;
    }

    if (answering && game_active(view) && view->status_serial != status_before &&
        serial == m11_current_launch_serial()) {
        m11_show_status_answer(view);
        draw_game(s);
        s->redraw = 1;
    }

    const int32_t dead_before = game_active(view) ? view->party_dead_reported : 1;
    m11_main_loop_run_game_ticks(s);
    if (!dead_before && game_active(view) && view->party_dead_reported) {
        m11_show_status_answer(view);
        draw_game(s);
        s->redraw = 1;
    }
    if (!*s->quit_requested) draw_and_present(s, (uint32_t)PLAT_GetTicks(), token != 0 || changed);
    return 1;
}

uint64_t m11_main_loop_frame_budget_ns(const M11MainLoopState *s) {
    if (!s) return 0;
    // A tick-locked script's game time is the frames it has run, not the
    // wall clock, so a frame that waited out its interval would show and
    // play the same, only later. While the script waits for the media scan
    // (worker threads on the wall clock) its frames keep their pace and
    // leave the workers the cores; once it is spent, whoever watches the
    // window sees the game at its pace again.
    if (s->tick_locked && !script_spent(s) && !s->wait_scan_complete) return 0;
    // Title B's start-up catch-up phases run as fast as they can.
    const int32_t frame_ms = s->frame_interval_ms > 1 ? s->frame_interval_ms : 1;
    const bool fast = game_active(s->game_view) && startup_catchup_phase(s->game_view);
    return (uint64_t)(fast ? 1 : frame_ms) * 1000000u;
}

void m11_set_launch_hooks(M11OpenRequestedLaunchFn open_requested_launch,
                          const uint32_t *launch_serial) {
    s_open_requested_launch = open_requested_launch;
    s_launch_serial = launch_serial;
}

uint32_t m11_current_launch_serial(void) { return s_launch_serial ? *s_launch_serial : 0u; }

uint32_t M11_GameView_IdleTickIntervalMs(const M11GameView *view, int32_t speed_percent) {
    const uint32_t p = (uint32_t)(speed_percent < 50 ? 50 : (speed_percent > 400 ? 400 : speed_percent));
    uint32_t base = 20000;
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    uint32_t own = 0;
    if (ops->tick_interval_ms && ops->tick_interval_ms(view, p, &base, &own)) return own;
    // 16-bit unsigned arithmetic, as the original computed it.
    return (uint16_t)((uint16_t)(base + p / 2u) / (uint16_t)p);
}

int M11_GameView_DropsIdleCatchupForStartup(const M11GameView *view) {
    return game_active(view) && startup_catchup_phase(view) ? 1 : 0;
}

int M11_ResolveScaleModeForWindowMode(int32_t scale_mode, int32_t window_mode) {
    return scale_mode < 5 && window_mode != 0 ? M11_SCALE_MODE_FIT : scale_mode;
}

int M11_FocusPauseRequired(int32_t pause_on_focus_loss, int window_focused,
                           const char *driver) {
    const bool dummy = driver && std::strcmp(driver, "dummy") == 0;
    return pause_on_focus_loss && !window_focused && !dummy ? 1 : 0;
}

int M11_RunDurationHasElapsed(int32_t duration_ms, uint32_t start_ms, uint32_t now_ms) {
    return duration_ms >= 0 && (uint32_t)(now_ms - start_ms) >= (uint32_t)duration_ms ? 1 : 0;
}

void m11_held_motion_repeat_advance(M11HeldMotionRepeat *repeat, uint32_t elapsed_ms) {
    if (!repeat) return;
    const uint32_t room = UINT32_MAX - repeat->since_ms;
    repeat->since_ms = elapsed_ms > room ? UINT32_MAX : repeat->since_ms + elapsed_ms;
}

uint32_t m11_held_motion_repeat_take(M11HeldMotionRepeat *repeat, uint32_t pace_ms,
                                     uint32_t event_token, uint32_t held_token) {
    if (!repeat) return event_token;
    if (event_token != 0) {
        if (event_token >= 1 && event_token <= 8) repeat->since_ms = 0;
        return event_token;
    }
    if (held_token == 0 || repeat->since_ms < pace_ms) return 0;
    // The frame that passes the pace is late by part of a frame; that part
    // counts towards the next repeat, so the pace does not drift with the
    // frame rate. After a long stall one step is owed, not a burst.
    repeat->since_ms = pace_ms ? (repeat->since_ms - pace_ms) % pace_ms : 0;
    return held_token;
}

void m11_main_loop_begin(M11MainLoopState *s) {
    if (!s) return;
    s->last_clock_ms = (uint32_t)PLAT_GetTicks();
    s->accumulator_ms = 0;
    s->seen_launch_serial = m11_current_launch_serial();
    if (!s->pending_motion) TK1_V1_PendingMotionQueue_InitPc34Compat(&s->own_pending_motion);
    if (s->debug) {
        m11_reset_debug_perf_window(&s->perf);
        s->perf_active = game_active(s->game_view) ? 1 : 0;
        s->perf_kind = s->game_view ? s->game_view->kind : 0;
        s->perf_launch_serial = m11_current_launch_serial();
    }
}

void m11_main_loop_advance_clocks(M11MainLoopState *s, uint32_t now_ms) {
    if (!s) return;
    M11GameView *view = s->game_view;
    if (!game_active(view)) {
        s->accumulator_ms = 0;
        return;
    }
    const uint32_t elapsed = now_ms - s->last_clock_ms;
    const bool paused = M11_GameView_IsPaused(view) != 0;
    const uint32_t counted = paused ? 0 : elapsed;
    const bool vblank_before = view->clock.source_vblank_clock_active != 0;
    if (M11_GameView_AdvanceFoodClockMs(view, elapsed) == 1) {
        draw_game(s);
        s->redraw = 1;
    }
    const bool vblank_after = view->clock.source_vblank_clock_active != 0;
    if (!paused && !vblank_before && !vblank_after) {
        s->accumulator_ms += counted;
    } else {
        s->accumulator_ms = 0;
    }
    TK1_V1_VBlankTiming_Update(&view->tk1_vblank, counted);
    m11_held_motion_repeat_advance(&s->held_repeat, counted);
    const int32_t forced_before = view->session_forced_pause;
    const int32_t reminder_before = view->session_reminder;
    if (M11_GameView_AdvanceTk1Pc34EndgameClockMs(view, counted) == 1) {
        draw_game(s);
        s->redraw = 1;
    }
    M11_GameView_TickSessionTimerMs(view, counted);
    if (view->session_forced_pause != forced_before || view->session_reminder != reminder_before) {
        if (view->session_forced_pause) s->accumulator_ms = 0;
        draw_game(s);
        s->redraw = 1;
    }
    // On the clock, not in play: a refusal made while paused goes away too.
    if (M11_GameView_AdvanceStatusAnswerMs(view, elapsed)) {
        draw_game(s);
        s->redraw = 1;
    }
    const int toast_before = view->ra_overlay.visible_flag;
    glimmerak_ra_overlay_tick(&view->ra_overlay, (int32_t)counted);
    if (toast_before || view->ra_overlay.visible_flag) s->redraw = 1;
    s->last_clock_ms = now_ms;
}

namespace {

bool quit_pending(M11MainLoopState *s) {
    if (s->quit_requested && *s->quit_requested) return true;
    if (!PLAT_QuitPending()) return false;
    if (s->quit_requested) *s->quit_requested = 1;
    return true;
}

}  // namespace

uint32_t m11_main_loop_run_game_ticks(M11MainLoopState *s) {
    if (!s) return 0;
    M11GameView *view = s->game_view;
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    const uint32_t interval = s->tick_interval_ms > 1 ? s->tick_interval_ms : 1;
    uint32_t ticks = 0;
    bool draw_after = false;
    while (game_active(view) && s->accumulator_ms >= interval) {
        // Events are read once a frame; on a machine slower than the game
        // the catch-up grows from frame to frame, and a quit (SIGTERM from a
        // session manager or a shutdown) would wait behind all of it.
        if (quit_pending(s)) {
            s->accumulator_ms = 0;
            break;
        }
        const int changed = M11_GameView_AdvanceIdleTick(view);
        m11_autotest_note_play(view);
        m11_debug_game_events(view);
        ++ticks;
        ++s->perf_ticks_this_frame;
        if (changed == 1) {
            // Title B's and title C's start-up screens draw once after the
            // whole catch-up, not once per tick.
            const bool batch = ops->draws_after_catchup && ops->draws_after_catchup(view);
            if (batch) {
                draw_after = true;
            } else {
                draw_game(s);
                s->redraw = 1;
            }
        }
        s->accumulator_ms -= interval;
        if (ops->startup_catchup_phase && ops->startup_catchup_phase(view)) {
            s->accumulator_ms = 0;
            break;
        }
    }
    if (draw_after && game_active(view)) {
        draw_game(s);
        s->redraw = 1;
    }
    return ticks;
}

int m11_main_loop_dispatch_token(M11MainLoopState *s, uint32_t token) {
    if (!s || token == 0) return 1;
    M11GameView *view = s->game_view;
    M12StartupMenu *menu = s->menu;
    if (!game_active(view)) {
        if (!menu) return 1;
        // Strafing, champion cycling, pick-up and drop mean nothing to the
        // launcher.
        const bool game_only = token == 5 || token == 6 || token == 12 || token == 17 || token == 18;
        M12_StartupMenu_HandleInput(menu, game_only ? 0 : token);
        M11_ApplyStartupMenuRuntime(menu);
        if (M12_StartupMenu_TakeRescanAllGamesRequest(menu)) {
            m11_rescan_launcher_asset_status(menu, s->launcher_indexed, s->launcher_rgba, 1, s->debug,
                                             s->quit_requested);
            if (*s->quit_requested) return 0;
        }
        m11_sync_startup_text_input(menu, 1, text_input_flag(s));
        if (menu->quit_requested) return 0;
        if (try_launches_from_menu(s)) return after_launch(s);
        return 1;
    }

    // Title A's source gate: a movement typed while the game is busy waits
    // in the pending queue for its source tick.
    // A movement typed while others still wait goes behind them even when
    // the source tick is ready: the oldest waiting one is played instead, so
    // quick keys play in the order they were typed.
    const bool popup = token == 37 || view->graphics_popup_open;
    if (!popup && M11_GameView_InputConsumesTk1V1SourceTick(view, token) &&
        !TK1_V1_InputMenuTokenIsImmediateTurnPc34Compat((int)token)) {
        const bool ready = M11_GameView_Tk1V1SourceTickReadyForInput(view) != 0;
        if (TK1_V1_PendingMotionQueue_CountPc34Compat(pending(s)) > 0) {
            TK1_V1_PendingMotionQueue_PushPc34Compat(pending(s), (int32_t)token);
            if (!ready) return 1;
            int32_t oldest = 0;
            while (oldest == 0 && TK1_V1_PendingMotionQueue_PopPc34Compat(pending(s), &oldest)) {
            }
            if (oldest == 0) return 1;
            token = (uint32_t)oldest;
        } else if (!ready && !M11_GameView_Tk1V1FreshMotionClosesInputWait(view, token)) {
            TK1_V1_PendingMotionQueue_PushPc34Compat(pending(s), (int32_t)token);
            return 1;
        }
    }
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    const uint32_t world_before = view->world.tick;
    const uint32_t clock_before = ops->input_clock ? ops->input_clock(view) : 0;
    // A launch may have started the view afresh: it hears how the run ends
    // with every key.
    view->direct_run = s->direct_launch ? 1 : 0;
    const int result = M11_GameView_HandleInput(view, token);
    m11_autotest_note_play(view);
    s->last_action_result = result;
    ++s->actions_handled;
    m11_debug_game_action(view, token, result);
    if (s->debug && ops->trace_input) ops->trace_input(view, token, result);
    switch (result) {
    case 1:
        if (token == 37 || view->graphics_popup_open) sync_graphics_popup(s);
        draw_game(s);
        ++s->actions_changed;
        if (view->world.tick != world_before ||
            (ops->input_clock && ops->input_clock(view) != clock_before)) {
            s->accumulator_ms = 0;
        }
        s->redraw = 1;
        return 1;
    case 2: return return_to_launcher(s);
    case 3: return restart_launch(s);
    default: return 1;
    }
}

int m11_run_main_loop(M11MainLoopState *s) {
    if (!s || !s->quit_requested) return 0;
    m11_main_loop_begin(s);
    // A title without a clock to ask for frames would show nothing until the
    // first input.
    if (game_active(s->game_view) && m11_host_title_ops(s->game_view)->draws_first_frame_unasked) {
        if (uint8_t *fb = M11_Render_GetFramebuffer())
            M11_GameView_Draw(s->game_view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
        s->redraw = 1;
    }
    uint32_t noted_ms = g_m11_phase_duration_started_ms;
    // Test runs may end a few frames after their script is spent (the
    // pushed pointer and key events of its last steps are read one frame
    // later), so how busy the machine is cannot cut a script short or
    // decide which picture is presented last; the duration stays a bound.
    const char *end_after_script = PLAT_getenv("GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT");
    int32_t frames_after_script = s->script && end_after_script && std::strcmp(end_after_script, "1") == 0 ? 3 : -1;
    for (;;) {
        if (M11_RunDurationHasElapsed(g_m11_phase_duration_ms, g_m11_phase_duration_started_ms,
                                      noted_ms)) {
            // Diagnostic runs wait for the media scan so its report is whole;
            // a script waiting for the scan holds the run until its wait
            // ends, which starts the duration afresh.
            const bool scan_running = s->menu && s->menu->startup_scan_running;
            if (!((s->verbose || s->debug) && scan_running) && !s->wait_scan_complete) break;
        }
        const int go_on = m11_main_loop_frame(s);
        ++s->iterations;
        if (!go_on) break;

        const uint64_t budget_ns = m11_main_loop_frame_budget_ns(s);
        const uint64_t spent_ns = PLAT_GetTicksNS() - s->frame_start_ns;
        const uint32_t left_ms =
            spent_ns < budget_ns ? (uint32_t)((budget_ns - spent_ns) / 1000000u) : 0;
        if (s->launcher_paced && !game_active(s->game_view)) {
            launcher_wait(s, left_ms);
        } else if (s->launcher_paced && M11_GameView_IsPaused(s->game_view)) {
            // A paused game runs no ticks: its frame waits for the player
            // without spinning, and the key that resumes it ends the wait.
            if (left_ms > 0) PLAT_WaitForEvent(left_ms);
        } else if (spent_ns < budget_ns) {
            PLAT_DelayPrecise(budget_ns - spent_ns);
        }
        noted_ms = (uint32_t)PLAT_GetTicks();
        if (s->debug) perf_frame_end(s);
        if (s->mark_frames > 0 && --s->mark_frames == 0) {
            m11_autotest_report_mark(s->game_view, s->mark_name);
        }
        if (*s->quit_requested || (s->menu && s->menu->quit_requested)) break;
        if (frames_after_script > 0 && script_spent(s) && --frames_after_script == 0) break;
    }
    return 1;
}

int M11_ApplyStartupMenuRuntime(M12StartupMenu *menu) {
    if (!menu) return 0;
    const int32_t wanted = menu->window_mode;
    const int actual = M11_Render_SyncWindowModeFromWindow();
    if (menu->view == M12_VIEW_SETTINGS || wanted != M11_WINDOW_MODE_WINDOWED) {
        if (wanted != M11_WINDOW_MODE_WINDOWED) force_fit(menu);
    } else if (actual == M11_WINDOW_MODE_MAXIMIZED || actual == M11_WINDOW_MODE_FULLSCREEN) {
        // The player maximised the window or made it full screen: so it
        // stays for this run, and the saved window mode with it.
        menu->window_mode = actual;
        menu->run_overrides.window_mode = 1;
        force_fit(menu);
    }

    const int32_t level = M12_StartupMenu_GetRenderPaletteLevel(menu);
    if (M11_Render_GetPaletteLevel() != level) M11_Render_SetPaletteLevel(level);
    if (M11_Render_GetWindowMode() != menu->window_mode) M11_Render_SetWindowMode(menu->window_mode);
    if (M11_Render_GetScaleMode() != menu->scale_mode) M11_Render_SetScaleMode(menu->scale_mode);
    if (M11_Render_GetDisplayAspectMode() != menu->display_aspect) {
        M11_Render_SetDisplayAspectMode(menu->display_aspect);
    }
    if (M11_Render_GetIntegerScaling() != menu->integer_scaling) {
        M11_Render_SetIntegerScaling(menu->integer_scaling);
    }
    if (M11_Render_GetScaleFilter() != menu->scale_filter) M11_Render_SetScaleFilter(menu->scale_filter);
    if (M11_Render_GetVSync() != menu->vsync) M11_Render_SetVSync(menu->vsync);
    if (M11_Render_GetGlobalBrightness() != menu->brightness) {
        return M11_Render_SetGlobalBrightness(menu->brightness);
    }
    return 0;
}

int m11_launcher_pace_advance(M11LauncherPace *pace, uint32_t *counter, uint32_t now_ms) {
    if (!pace || !counter) return 0;
    if (!pace->started) {
        pace->started = 1;
        pace->origin_ms = now_ms;
        pace->origin_count = *counter;
        pace->step = 0;
        return 1;
    }
    const uint32_t elapsed = now_ms - pace->origin_ms;
    // A clock read that went backwards (a wrapped difference) is no step.
    if (elapsed > 0x80000000u) return 0;
    const uint64_t counts = (uint64_t)elapsed * M11_LAUNCHER_ANIMATION_COUNTS_PER_SECOND / 1000u;
    const uint32_t step = (uint32_t)(counts / M11_LAUNCHER_ANIMATION_STEP);
    *counter = pace->origin_count + step * (uint32_t)M11_LAUNCHER_ANIMATION_STEP;
    if (step == pace->step) return 0;
    pace->step = step;
    return 1;
}

uint32_t m11_launcher_pace_ms_to_next_step(const M11LauncherPace *pace, uint32_t now_ms) {
    if (!pace || !pace->started) return 0;
    // The first millisecond at which the count reaches the next step.
    const uint64_t next_counts = ((uint64_t)pace->step + 1) * M11_LAUNCHER_ANIMATION_STEP;
    const uint64_t at = (next_counts * 1000u + M11_LAUNCHER_ANIMATION_COUNTS_PER_SECOND - 1) /
                        M11_LAUNCHER_ANIMATION_COUNTS_PER_SECOND;
    const uint32_t elapsed = now_ms - pace->origin_ms;
    if (elapsed > 0x80000000u || (uint64_t)elapsed >= at) return 0;
    return (uint32_t)(at - elapsed);
}

int m11_launcher_frame_drawn(const M12StartupMenu *menu, int answered) {
    if (!menu || answered) return 1;
    const bool scanning = menu->startup_scan_running || menu->data_dir_scan_active;
    return !scanning || menu->animation_counter % 2 == 0 ? 1 : 0;
}

void m11_note_launcher_presented(M12StartupMenu *menu, int debug) {
    static bool s_noted = false;
    if (debug && !s_noted) {
        // The processor time beside the wall time: on a busy machine most
        // of the wall time is spent waiting for a processor.
        double cpu = 0.0;
        const bool cpu_known = m11_process_cpu_seconds(&cpu) != 0;
        std::fprintf(stderr,
                     "glimmerak: launcher first-frame presented process-ms=%.0f process-cpu-ms=",
                     ms_since_process_start());
        if (cpu_known) {
            std::fprintf(stderr, "%.0f", cpu * 1000.0);
        } else {
            std::fputs("unavailable", stderr);
        }
        std::fprintf(stderr, " scan-running=%d\n", menu && menu->startup_scan_running ? 1 : 0);
    }
    s_noted = true;
    M12_StartupMenu_ReleaseDeferredScan(menu);
}

void m11_draw_launcher(M12StartupMenu *menu, uint8_t *indexed, uint8_t *rgba, int modern) {
    if (!menu) return;
    // Tests pin the animation clock so that every run draws the same picture.
    const char *pinned = PLAT_getenv("GLIMMERAK_AUTOTEST_LAUNCHER_FRAME");
    if (pinned && *pinned) {
        char *end = nullptr;
        const unsigned long frame = std::strtoul(pinned, &end, 10);
        if (end && !*end && frame <= 0xFFFFFFFFul) menu->animation_counter = (uint32_t)frame;
    }
    if (modern) {
        M12_ModernMenu_Render(menu, rgba, M11_LAUNCHER_RGBA_WIDTH, M11_LAUNCHER_RGBA_HEIGHT);
    } else {
        M12_StartupMenu_Draw(menu, indexed, M11_LAUNCHER_INDEXED_WIDTH, M11_LAUNCHER_INDEXED_HEIGHT);
    }
    // While the start-up scan runs on its worker its progress is drawn over
    // the picture (the player sees the titles found so far beneath it).
    M12ScanProgress progress;
    if (!menu->startup_scan_running || !M12_StartupMenu_GetDeferredScanProgress(menu, &progress)) return;
    m11_debug_log_scan_progress(&progress, menu->language_index);
    if (modern) {
        m11_draw_intro_progress_bar(rgba, M11_LAUNCHER_RGBA_WIDTH, M11_LAUNCHER_RGBA_HEIGHT, &progress,
                                    menu->language_index);
    } else {
        M12_StartupMenu_DrawScanProgressOverlayLocalized(&progress, menu->language_index, indexed,
                                                         M11_LAUNCHER_INDEXED_WIDTH, M11_LAUNCHER_INDEXED_HEIGHT);
    }
}

void m11_draw_game_frame_for_loop(M11GameView *view, int debug, double *draw_ms_sum,
                                  uint64_t *draw_count) {
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!view || !fb) return;
    const uint64_t t0 = debug ? PLAT_GetPerformanceCounter() : 0;
    if (debug) {
        m11_debug_motion_note_view(view, g_m11_debug_polled_event_counter, g_m11_debug_polled_at_counter, t0);
    }
    M11_GameView_Draw(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
    M11_GameView_DrawZorvaPointerOverlay(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
    if (debug && view->debug && std::strcmp(view->game_id, "tk1") == 0) {
        m11_debug_motion_drawn(view->motion_outcome_serial, PLAT_GetPerformanceCounter());
    }
    if (draw_count) ++*draw_count;
    if (debug && draw_ms_sum) *draw_ms_sum += counter_ms(t0, PLAT_GetPerformanceCounter());
}

void m11_sync_focus_pause(M11GameView *view, const M12StartupMenu *menu, int window_focused) {
    if (!game_active(view)) return;
    const M11HostTitleOps *ops = m11_host_title_ops(view);
    const bool pausable = ops->pauses_on_focus_loss && ops->pauses_on_focus_loss(view);
    if (!pausable) return;
    const int pause = M11_FocusPauseRequired(menu ? menu->auto_pause : 0, window_focused,
                                             video_driver());
    M11_GameView_SetPauseReason(view, M11_PAUSE_FOCUS_LOST, pause);
}

void m11_sync_touch_gesture_gate(const M11GameView *view, const M12StartupMenu *menu) {
    if (!gk_gesture_gate_is_initialized()) gk_gesture_gate_init();
    if (!game_active(view)) {
        gk_gesture_recognizer_reset();
        return;
    }
    const int slot = m11_host_title_ops(view)->gesture_slot;
    const bool enabled = menu && menu->touch_controls > 0 &&
                         (menu->input_mode == M11_INPUT_MODE_AUTO ||
                          menu->input_mode == M11_INPUT_MODE_TOUCH);
    if (slot != gk_gesture_gate_active_game()) {
        gk_gesture_recognizer_reset();
        gk_gesture_gate_set_active_game(slot);
    }
    gk_gesture_gate_set_enabled(slot, enabled ? 1 : 0);
    if (!enabled) gk_gesture_recognizer_reset();
}

void m11_sync_startup_text_input(M12StartupMenu *menu, int launcher_in_front,
                                 int32_t *text_input_active) {
    if (!text_input_active) return;
    PLAT_Window *window = M11_Render_GetWindow();
    if (launcher_in_front) {
        M12TextInputHostReceipt r{};
        if (!menu || !M12_StartupMenu_TextInputHostReceipt(menu, *text_input_active, &r)) return;
        if (r.start_text_input) {
            if (PLAT_StartTextInput(window)) *text_input_active = 1;
        } else if (r.stop_text_input) {
            PLAT_StopTextInput(window);
            *text_input_active = 0;
        }
    } else if (*text_input_active) {
        PLAT_StopTextInput(window);
        *text_input_active = 0;
    }
}

// Stopping text input in every game would leave the hall's rename panel
// deaf to the keyboard (typed letters arrive only as text events), so the
// rename keeps it on for as long as it is open.
void m11_sync_text_input(const M11GameView *view, M12StartupMenu *menu, int launcher_in_front,
                         int32_t *text_input_active) {
    if (!text_input_active) return;
    if (!launcher_in_front && m11_tk1_rename_text_input_active(view)) {
        if (!*text_input_active && PLAT_StartTextInput(M11_Render_GetWindow())) *text_input_active = 1;
        return;
    }
    m11_sync_startup_text_input(menu, launcher_in_front, text_input_active);
}

void m11_sync_runtime_graphics_popup_to_menu(const M11GameView *view, M12StartupMenu *menu) {
    if (!view || !menu) return;
    M12Config cfg;
    M12_Config_Load(&cfg, nullptr);
    menu->show_fps = cfg.show_fps_overlay ? 1 : 0;
    menu->presentation_mode = cfg.presentation_mode_index;
    menu->window_mode = cfg.window_mode_index;
    menu->scale_mode = cfg.scale_mode_index;
    menu->display_aspect = cfg.display_aspect_mode;
    menu->integer_scaling = cfg.integer_scaling;
    menu->scale_filter = cfg.scaling_filter_index;
    menu->vsync = cfg.vsync_index;
    menu->smooth_turn_pan = cfg.tk1_v2_smooth_turn_pan_enabled;
    // The V2 smoothing, lighting and filter values join once the launcher
    // holds them.
    const int slot = m11_host_title_ops_for_kind(view->kind)->options_slot;
    menu->game_options[slot].presentation_mode = cfg.presentation_mode_index;
    menu->game_options[slot].aspect_ratio = cfg.game_aspect_ratio[slot];
    menu->game_options[slot].resolution = cfg.game_resolution[slot];
}

int m11_open_rqz_fmtowns_utility_from_menu(M11GameView *view, M12StartupMenu *menu,
                                           uint32_t *accumulator_ms, const char *data_dir) {
    if (!menu || !menu->utility_disk_requested) return 0;
    menu->utility_disk_requested = 0;
    bool opened = false;
    // The utility opens through title B's card in its FM Towns edition; when
    // it does not open, title B's card and the cursor are as the player left
    // them.
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("rqz");
    const M12GameOptions rqz_before = slot >= 0 ? menu->game_options[slot] : M12GameOptions{};
    const int32_t selected_before = menu->selected_entry;
    if (m11_apply_architecture_override(menu, "rqz", M12_ARCH_FM_TOWNS) > 0) {
        for (int32_t i = 0; i < M12_StartupMenu_GetEntryCount(); ++i) {
            const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, i);
            if (e && e->kind == M12_ENTRY_TITLE && e->game_id && std::strcmp(e->game_id, "rqz") == 0) {
                menu->selected_entry = i;
                menu->launch_requested = 1;
                opened = s_open_requested_launch &&
                         s_open_requested_launch(view, menu, accumulator_ms, data_dir, 0) &&
                         M11_GameView_EnterRqzFmtownsUtility(view);
                break;
            }
        }
    }
    if (opened) return 1;
    if (slot >= 0) menu->game_options[slot] = rqz_before;
    menu->selected_entry = selected_before;
    menu->launch_requested = 0;
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, "RQZ UTILITY DISK NOT READY", "VERIFIED FM TOWNS RQZ MEDIA REQUIRED",
                                "ESC RETURNS TO MENU");
    return 0;
}

int m11_open_rqz_hint_oracle_from_menu(M11GameView *view, M12StartupMenu *menu) {
    if (!menu || !menu->hint_oracle_requested) return 0;
    menu->hint_oracle_requested = 0;
    const char *data_dir = M12_StartupMenu_AssetDataDir(menu);
    if (data_dir && *data_dir && M11_GameView_StartRqzHintOracle(view, data_dir, nullptr)) return 1;
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, "RQZ UTILITY DISK NOT READY",
                                "ATARI R1 HRQZ.HTC, HRQZ.DAT AND MINI.DAT REQUIRED", "ESC RETURNS TO MENU");
    return 0;
}

int m11_restart_current_launch(M11GameView *view, M12StartupMenu *menu, uint32_t *accumulator_ms,
                               const char *data_dir) {
    if (!view || !menu) return 0;
    M11_GameView_Shutdown(view);
    M11_GameView_Init(view);
    menu->launch_requested = 1;
    if (!s_open_requested_launch) {
        menu->launch_requested = 0;
        return 0;
    }
    return s_open_requested_launch(view, menu, accumulator_ms, data_dir, 0);
}

void m11_rescan_launcher_asset_status(M12StartupMenu *menu, uint8_t *indexed, uint8_t *rgba,
                                      int modern, int debug, int32_t *quit_requested) {
    if (!menu) return;
    M11ScanProgressContext ctx{};
    ctx.indexed = indexed;
    ctx.rgba = rgba;
    ctx.width = M11_LAUNCHER_INDEXED_WIDTH;
    ctx.height = M11_LAUNCHER_INDEXED_HEIGHT;
    ctx.language_index = menu->language_index;
    ctx.colorblind_mode = menu->colorblind_mode;
    ctx.ui_scale_percent = menu->ui_scale;
    ctx.debug = debug;
    ctx.draw_modern = modern;
    ctx.quit_requested = quit_requested;
    ctx.rescan = 1;
    ctx.start_ms = PLAT_GetTicks();
    M12_StartupMenu_RescanAllGames(menu, m11_scan_progress_callback, &ctx);
    const bool quit = quit_requested && *quit_requested;
    if (!quit) M12_StartupMenu_FinalizeDeferredScanMessages(menu);
    if (!debug) return;
    if (quit) {
        std::fputs("glimmerak: return-menu rescan-cancelled by window close\n", stderr);
        return;
    }
    const char *data = M12_AssetStatus_GetDataDir(&menu->asset_status);
    std::fprintf(stderr, "glimmerak: return-menu rescan-complete data=%s\n",
                 data && *data ? data : "(unknown)");
    for (const char *game : k_all_game_ids) {
        std::fprintf(stderr, "glimmerak: return-menu rescan game=%s available=%d\n", game,
                     (int)M12_AssetStatus_GameAvailable(&menu->asset_status, game));
        const int32_t count = M12_AssetStatus_GetVersionCount(game);
        for (int32_t i = 0; i < count; ++i) {
            const M12AssetVersionStatus *v = M12_StartupMenu_AssetVersion(menu, game, i);
            if (!v || !v->matched) continue;
            std::fprintf(stderr,
                         "glimmerak: return-menu rescan-version game=%s platform=%s edition=%s "
                         "matched=1 source=%s\n",
                         game,
                         M12_Architecture_Label((uint32_t)M12_AssetStatus_GetVersionArchitecture(game, i)),
                         v->version_id && *v->version_id ? v->version_id : "unknown",
                         v->matched_path[0] ? v->matched_path : "(unknown)");
        }
    }
}

int m11_process_cpu_seconds(double *seconds) {
    if (!seconds) return 0;
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    *seconds = (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 +
               (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec / 1e6;
    return 1;
}

int m11_process_memory_bytes(uint64_t *resident_bytes, uint64_t *virtual_bytes) {
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    const int n = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    if (n != 2 || page <= 0) return 0;
    if (resident_bytes) *resident_bytes = resident * (uint64_t)page;
    if (virtual_bytes) *virtual_bytes = size * (uint64_t)page;
    return 1;
}

void m11_reset_debug_perf_window(M11DebugPerfWindow *perf) {
    if (!perf) return;
    *perf = M11DebugPerfWindow{};
    perf->start_counter = PLAT_GetPerformanceCounter();
    perf->last_loop_counter = perf->start_counter;
    perf->cpu_valid = m11_process_cpu_seconds(&perf->cpu_seconds_start);
}
