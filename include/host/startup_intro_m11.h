// The program's own start-up intro and the scan progress panel.
//
// At start-up the run driver plays a three-second intro (480x270 RGBA,
// about thirty frames a second) while the first media scan runs on the
// launcher's worker thread; while the scan runs, a translucent panel with a
// progress bar and a translated label is drawn over it. The same panel and
// its logger serve the launcher afterwards over its 1920x1080 picture. Also
// here: the --verbose report of a title's original media.
//
// Main thread only. The one shared datum is the scan's published progress,
// which the launcher copies under its own lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "launcher/model/startup_menu_m12.h"

enum : int32_t {
    M11_INTRO_WIDTH = 480,
    M11_INTRO_HEIGHT = 270,
    M11_INTRO_LENGTH_MS = 3000,
    M11_INTRO_FRAME_SLEEP_MS = 33,
    M11_INTRO_PANEL_WIDTH = 408,
    M11_INTRO_PANEL_HEIGHT = 48,
    M11_INTRO_BAR_WIDTH = 376,
    M11_INTRO_LABEL_MAX_WIDTH = 388,  // widest label drawn at a size above the smallest
};

// A --debug scan trace is running; the panel's label was logged once.
extern int32_t g_m11_debug_scan_progress_trace;
extern int32_t g_m11_debug_intro_scan_label_logged;

// Plays the intro; the launcher may be null. 1 when the player asked to quit
// during it (the background scan is then cancelled); 0 otherwise, also when
// the picture could not be allocated.
int m11_play_glimmerak_startup_intro(M12StartupMenu *menu);

// (completed steps x 100 + current-step percent) / total steps; 0 for a
// total of 0 or a null record. Not clamped.
size_t m11_scan_progress_overall_percent(const M12ScanProgress *progress);

// Draws the panel into an RGBA picture of any size; the record may be null
// (0 %, a label without a game title).
void m11_draw_intro_progress_bar(uint8_t *rgba, int width, int height,
                                 const M12ScanProgress *progress, int32_t language_index);

// One "glimmerak: scan ..." line per changed progress record on standard
// error while start-up detail logging is on; nothing otherwise or for a null
// record. A complete or cancelled record ends the trace, so the next scan's
// clock starts anew.
void m11_debug_log_scan_progress(const M12ScanProgress *progress, int32_t language_index);
// Forgets the trace and the label mark (tests).
void m11_debug_scan_progress_reset(void);

// The --verbose report of one title's original media from a scan result.
void m11_verbose_original_media(const M12AssetStatus *status, const char *game_id);
