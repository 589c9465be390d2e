/*
 * Runs the frame loop of the launcher and keeps the renderer in step with the menu's settings.
 * Each pass checks the run's time limit, takes the platform events, draws the launcher unless a
 * game has started, and sleeps for the rest of the frame. When a menu update reports a change, the
 * settings are applied before that same frame is drawn. Quitting goes through the caller's quit
 * flag or the menu's own.
 */
#include "main_loop_m11.h"

#include "platform_core.h"
#include "platform_events.h"
#include "platform_video.h"
#include "render_m11.h"
#include "run_driver_m11.h"
#include "startup_menu_render_m12.h"

namespace {

// Fit is forced because of this run's window mode; the player's own scale
// choice stays in the settings for the next windowed run.
void force_fit(M12StartupMenu *menu) {
    // Scale modes from M11_SCALE_MODE_STRETCH upward are left alone. The override mark is what
    // tells this forced value from the player's own.
    if (menu->scale_mode < M11_SCALE_MODE_STRETCH && menu->scale_mode != M11_SCALE_MODE_FIT) {
        menu->scale_mode = M11_SCALE_MODE_FIT;
        menu->run_overrides.scale_mode = 1;
    }
}

void take_events(M11MainLoopState *s) {
    // Close and resize events count only when they name the main window, while a quit event is
    // taken whatever its window.
    const uint32_t window_id = PLAT_GetWindowID(M11_Render_GetWindow());
    PLAT_Event e;
    while (PLAT_PollEvent(&e)) {
        switch (e.type) {
        case PLAT_EVENT_QUIT:
            *s->quit_requested = 1;
            break;
        case PLAT_EVENT_WINDOW_CLOSE_REQUESTED:
            if (e.window_id == window_id) *s->quit_requested = 1;
            break;
        case PLAT_EVENT_WINDOW_RESIZED:
            if (e.window_id == window_id) M11_Render_HandleWindowSizeEvent(e.data1, e.data2, 0);
            break;
        default:
            // Keys and focus belong to the launcher and the games, which
            // take no input yet.
            break;
        }
    }
}

void present_launcher(M11MainLoopState *s) {
    // Without an RGBA buffer the menu is not updated either, so its changes do not reach the
    // renderer.
    if (!s->launcher_rgba) return;
    if (M12_StartupMenu_Update(s->menu)) M11_ApplyStartupMenuRuntime(s->menu);
    m11_draw_launcher(s->menu, s->launcher_indexed, s->launcher_rgba, 1);
    M11_Render_SetPresentationFillWindow(1);
    M11_Render_PresentRGBA(s->launcher_rgba, M11_LAUNCHER_RGBA_WIDTH, M11_LAUNCHER_RGBA_HEIGHT);
}

}  // namespace

// A negative duration means no limit, and 0 has elapsed at once. The unsigned subtraction survives
// a wrap of the clock: start 4294967290 and now 10 give 16 ms.
int M11_RunDurationHasElapsed(int32_t duration_ms, uint32_t start_ms, uint32_t now_ms) {
    return duration_ms >= 0 && (uint32_t)(now_ms - start_ms) >= (uint32_t)duration_ms ? 1 : 0;
}

// Returns 0 only when the state or its quit flag is missing; a loop that ran returns 1 whatever
// ended it.
int m11_run_main_loop(M11MainLoopState *s) {
    if (!s || !s->quit_requested) return 0;
    const int32_t frame_ms = s->frame_interval_ms > 1 ? s->frame_interval_ms : 1;
    // Starting from the phase's own start makes the first check see zero elapsed time, so a
    // positive limit allows at least one frame. Later checks use the time noted at the end of the
    // previous frame.
    uint32_t noted_ms = g_m11_phase_duration_started_ms;
    for (;;) {
        if (M11_RunDurationHasElapsed(g_m11_phase_duration_ms, g_m11_phase_duration_started_ms,
                                      noted_ms)) {
            // Diagnostic runs wait for the media scan so its report is whole.
            const bool scan_running = s->menu && s->menu->startup_scan_running;
            if (!((s->verbose || s->debug) && scan_running)) break;
        }
        const uint64_t frame_start_ns = PLAT_GetTicksNS();
        PLAT_PumpEvents();
        take_events(s);
        const bool game_active = s->game_view && s->game_view->started;
        if (!*s->quit_requested && !game_active) present_launcher(s);

        const uint64_t budget_ns = (uint64_t)frame_ms * 1000000u;
        const uint64_t spent_ns = PLAT_GetTicksNS() - frame_start_ns;
        // The test keeps the unsigned difference from wrapping to a huge delay when a frame took
        // longer than its budget.
        if (spent_ns < budget_ns) PLAT_DelayPrecise(budget_ns - spent_ns);
        noted_ms = (uint32_t)PLAT_GetTicks();
        // Counted before the quit test, so the frame in which the quit came is included.
        ++s->iterations;
        if (*s->quit_requested || (s->menu && s->menu->quit_requested)) break;
    }
    return 1;
}

// Returns the brightness setter's result when brightness changed, otherwise 0.
int M11_ApplyStartupMenuRuntime(M12StartupMenu *menu) {
    if (!menu) return 0;
    const int32_t wanted = menu->window_mode;
    const int actual = M11_Render_SyncWindowModeFromWindow();
    // In the settings view, or when another mode than windowed is wanted, the menu's choice wins.
    // Otherwise a window the player has enlarged changes the menu, so the comparison below does
    // not shrink it again.
    if (menu->view == M12_VIEW_SETTINGS || wanted != M11_WINDOW_MODE_WINDOWED) {
        if (wanted != M11_WINDOW_MODE_WINDOWED) force_fit(menu);
    } else if (actual == M11_WINDOW_MODE_MAXIMIZED || actual == M11_WINDOW_MODE_FULLSCREEN) {
        // The player maximised the window or made it full screen.
        menu->window_mode = actual;
        force_fit(menu);
    }

    const int32_t level = M12_StartupMenu_GetRenderPaletteLevel(menu);
    // Here and below a setter is called only for a value that differs, so unchanged settings cause
    // no work in the renderer.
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

// The modern menu draws into rgba alone and the other into indexed alone, so the buffer that is
// not used may be null.
void m11_draw_launcher(M12StartupMenu *menu, uint8_t *indexed, uint8_t *rgba, int modern) {
    if (!menu) return;
    if (modern) {
        M12_ModernMenu_Render(menu, rgba, M11_LAUNCHER_RGBA_WIDTH, M11_LAUNCHER_RGBA_HEIGHT);
    } else {
        M12_StartupMenu_Draw(menu, indexed, M11_LAUNCHER_INDEXED_WIDTH, M11_LAUNCHER_INDEXED_HEIGHT);
    }
    // A running background scan draws its progress over the picture; there
    // is no scan thread yet.
}
