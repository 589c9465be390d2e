// The run's main loop and the small host operations it uses: run-duration
// test, launcher drawing and the application of the launcher's display
// settings to the renderer.
//
// The loop runs one frame per iteration: pump events, honour quit and the
// run duration, draw and present the launcher, and sleep out the rest of the
// frame interval. No title can run yet, so it has no game ticks, input
// tokens or game drawing.
#pragma once
#include <cstdint>

#include "game_view_m11.h"
#include "startup_menu_m12.h"

enum : int32_t {
    M11_LAUNCHER_INDEXED_WIDTH = 480,
    M11_LAUNCHER_INDEXED_HEIGHT = 270,
    M11_LAUNCHER_RGBA_WIDTH = 1920,
    M11_LAUNCHER_RGBA_HEIGHT = 1080,
};

// Loop state, owned by the run driver.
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
};

// Runs frames until quit, the launcher's quit request or the end of the run
// duration (g_m11_phase_duration_ms counted from
// g_m11_phase_duration_started_ms; -1 runs until quit, 0 ends before the
// first frame). 1 when it ran, 0 for a state without a quit flag.
int m11_run_main_loop(M11MainLoopState *state);

// 1 when the duration is 0 or more and now - start (as unsigned 32-bit
// milliseconds) has reached it.
int M11_RunDurationHasElapsed(int32_t duration_ms, uint32_t start_ms, uint32_t now_ms);

// Lets the renderer follow the launcher's display settings: the window mode
// the player chose with the window itself is adopted, a non-windowed mode
// presents with fit, and every renderer setting that differs from the
// launcher's value is set. 0 for null, else the brightness result.
int M11_ApplyStartupMenuRuntime(M12StartupMenu *menu);

// Draws the launcher: the modern 1920x1080 RGBA picture with the modern
// flag, else the classic 480x270 indexed one. Null menu: nothing.
void m11_draw_launcher(M12StartupMenu *menu, uint8_t *indexed, uint8_t *rgba, int modern);
