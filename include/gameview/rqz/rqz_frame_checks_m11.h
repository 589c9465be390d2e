// Title B's presented start-up frames against their source: the release
// capture that ties the start-up session's four title stages to this start
// (bound as the start-up pictures open), the source tick a presented frame
// is drawn for, the special palette each start-up screen is presented in,
// and the check and record of a presented frame (game_view_m11.h declares
// the M11_GameView_ entry points the host calls). They are checks for
// captures and probes: none of them changes the start-up or the game.
#pragma once
#include <cstdint>

#include "rqz/startup/rqz_v1_startup_playback.h"

struct M11GameView;

// What the start-up session's frames are checked by, kept with the session:
// its release capture with the lifecycle step that bound it, and the facts
// of the last presented frame that matched its source.
struct M11RqzStartupCapture {
    RqzV1StartupReleaseCaptureReceipt release;
    RqzV1StartupReleaseLifecycle lifecycle;
    int32_t presented_valid;
    RqzV1StartupPresentedCaptureFacts presented;
};

// Rasterizes the four title stages (presents, logo zoom, logo hold,
// subtitle) of the start-up session on a copy of it; their pixel folds,
// non-zero and pairwise different, make the capture's identity, and the
// first step of its lifecycle is taken (a later binding of the same
// session must be at a later tick). 1 when bound; 0 (capture cleared)
// without a profile or a start-up session, or when a stage does not
// rasterize as the schedule's title frame. The capture goes with the
// session.
int m11_rqz_bind_release_app_capture_receipt(M11GameView *view);

// The source tick: during the title, the title counter + 1 (1 for a
// negative counter); after it, the title's 102 ticks + the ticks since
// the title + 1 (103 for a negative count).
int32_t m11_rqz_startup_source_tick_of(int title_active, int32_t title_counter,
                                       int32_t stage_ticks);
// The source tick of the start-up showing; 0 without a start-up.
int32_t m11_rqz_startup_source_tick(const M11GameView *view);
