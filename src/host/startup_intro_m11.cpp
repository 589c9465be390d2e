/*
 * Plays the timed startup picture while a deferred game-data scan may be running, and writes
 * diagnostics about that scan and its results to stderr. Inside the loop of
 * m11_play_glimmerak_startup_intro a frame is rendered, the progress bar is drawn over it, the
 * progress is logged, the automation hooks run and the picture is presented, in that order. The
 * logger keeps its state in file-level variables between frames, which
 * m11_debug_scan_progress_reset clears. m11_verbose_original_media stands apart and only prints an
 * asset status it is given.
 */
#include "host/startup_intro_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/video/color_presets_m11.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/glimmerak_version.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "shared/video/screenshot_m11.h"
#include "launcher/render/startup_intro_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "shared/video/ttf_renderer_m11.h"

// Nonzero while a scan is being logged: set by the first line, cleared by the one that ends the
// scan.
int32_t g_m11_debug_scan_progress_trace = 0;
// Keeps the label line to one print, since the bar is drawn again every frame.
int32_t g_m11_debug_intro_scan_label_logged = 0;

namespace {

// The logger's trace: when it began, the last line and its record.
uint64_t s_trace_first_ms = 0;
// The time of the last line printed, not of the last call; unchanged records leave it alone, so
// delta-ms spans the gap between lines.
uint64_t s_trace_last_ms = 0;
M12ScanProgress s_trace_last{};
bool s_trace_last_ended = false;  // the last record logged ended its scan

const char *const k_backdrop_names[2] = {"glimmerak-startup-dungeon-v2.ppm",
                                         "glimmerak-startup-intro.ppm"};

// Only the exact text "1" counts; "true", "01" or an unset variable do not.
bool env_is_one(const char *name) {
    const char *v = PLAT_getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

// Keeps two thirds of the old colour and adds a third of a dark grey, so the backdrop still shows
// through: a red of 200 becomes (400 + 16) / 3 = 138. The sums are done in int, so they do not
// overflow a byte.
void tint_pixel(uint8_t *p) {
    p[0] = (uint8_t)((2 * p[0] + 16) / 3);
    p[1] = (uint8_t)((2 * p[1] + 17) / 3);
    p[2] = (uint8_t)((2 * p[2] + 20) / 3);
    p[3] = 255;
}

void fill_pixel(uint8_t *p, uint8_t r, uint8_t g, uint8_t b) {
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 255;
}

// The backdrop files in their order; the loader keeps the first that loads.
void offer_backdrops() {
    for (const char *name : k_backdrop_names) {
        char path[1024];
        std::snprintf(path, sizeof path, "assets/branding/%s", name);
        M12_StartupIntro_LoadBackground(path);
    }
    // The order is the working directory, then folders relative to the program, then the system
    // folder. A null base path skips just the middle group.
    const char *base = PLAT_GetBasePath();
    if (base) {
        const char *const k_folders[] = {"", "../Resources/", "../share/glimmerak/"};
        for (const char *folder : k_folders) {
            for (const char *name : k_backdrop_names) {
                char path[1024];
                const int n = std::snprintf(path, sizeof path, "%s%s%s", base, folder, name);
                // A path that was cut short would name some other file, so it is not offered.
                if (n > 0 && n < (int)sizeof path) M12_StartupIntro_LoadBackground(path);
            }
        }
    }
    for (const char *name : k_backdrop_names) {
        char path[1024];
        std::snprintf(path, sizeof path, "/usr/share/glimmerak/%s", name);
        M12_StartupIntro_LoadBackground(path);
    }
}

// The texts are compared up to their terminators, so leftover bytes behind them do not make two
// records differ.
bool same_record(const M12ScanProgress &a, const M12ScanProgress &b) {
    return a.completed_steps == b.completed_steps && a.step_percent == b.step_percent &&
           std::strcmp(a.task, b.task) == 0 && std::strcmp(a.game_id, b.game_id) == 0 &&
           std::strcmp(a.current_path, b.current_path) == 0;
}

// The automation hooks of one intro, each at most once.
struct IntroHooks {
    bool captured = false;
    bool quit_injected = false;

    void run(const uint8_t *picture, const M12ScanProgress &progress) {
        // The main switch: without this variable the hooks do nothing, whatever else is set.
        if (!PLAT_getenv("GLIMMERAK_AUTOTEST")) return;
        const size_t overall = m11_scan_progress_overall_percent(&progress);
        const char *folder = PLAT_getenv("GLIMMERAK_AUTOTEST_STARTUP_SCAN_CAPTURE_DIR");
        const bool want_capture = folder && *folder;
        // Captures only a scan still in progress, below 100 percent. With the AFTER_PROGRESS
        // variable it also waits until the percentage has left 0.
        if (want_capture && !captured && !progress.complete && !progress.cancelled &&
            overall < 100 &&
            (!env_is_one("GLIMMERAK_AUTOTEST_STARTUP_SCAN_CAPTURE_AFTER_PROGRESS") || overall > 0)) {
            // Set before the attempt, so a failed capture is not repeated every frame and does not
            // hold back the quit below.
            captured = true;
            char path[M11_SCREENSHOT_PATH_MAX];
            if (M11_Screenshot_CaptureRGBA(picture, M11_INTRO_WIDTH, M11_INTRO_HEIGHT, folder, path,
                                           sizeof path)) {
                std::fprintf(stderr, "glimmerak: autotest startup scan capture progress=%zu%% path=%s\n",
                             overall, path);
            }
        }
        // When a capture is wanted, the quit waits for it; otherwise the window could close before
        // the picture is taken.
        if (quit_injected || (want_capture && !captured)) return;
        const bool during_scan = env_is_one("GLIMMERAK_AUTOTEST_QUIT_DURING_SCAN");
        // The task is recognised by its exact text, so a change of that wording in the scanner has
        // to be made here as well. A step percentage above 0 means the read has already advanced.
        const bool during_inflate =
            env_is_one("GLIMMERAK_AUTOTEST_QUIT_DURING_TK2_IMAGE_INFLATE") &&
            std::strcmp(progress.game_id, "tk2") == 0 &&
            std::strcmp(progress.task, "reading original TK2 disc image") == 0 &&
            progress.step_percent > 0;
        if (!during_scan && !during_inflate) return;
        PLAT_Window *window = M11_Render_GetWindow();
        // Without a window, or if the push fails, quit_injected stays false and the next frame
        // tries again.
        if (!window || !PLAT_PushWindowCloseRequested(PLAT_GetWindowID(window))) return;
        quit_injected = true;
        FSP_SetEnv("GLIMMERAK_AUTOTEST_SCAN_QUIT_INJECTED", "1", 1);
        if (g_m11_debug_startup_detail) {
            std::fputs(during_scan
                           ? "glimmerak: autotest injected window-close during startup intro asset scan\n"
                           : "glimmerak: autotest injected window-close during TK2 disc image inflate\n",
                       stderr);
        }
    }
};

}  // namespace

// Each step counts for an equal share: 3 of 8 steps done and the current one at 50 percent give
// (300 + 50) / 8 = 43. No steps at all gives 0 instead of a division by zero. The result is not
// limited to 100 here.
size_t m11_scan_progress_overall_percent(const M12ScanProgress *progress) {
    if (!progress || progress->total_steps == 0) return 0;
    return (size_t)((progress->completed_steps * 100u + progress->step_percent) /
                    progress->total_steps);
}

// Draws over the finished picture, so it must run after the frame is rendered and before it is
// presented. The buffer must hold width * height * 4 bytes. A null progress gives an empty bar at
// 0 percent.
void m11_draw_intro_progress_bar(uint8_t *rgba, int width, int height,
                                 const M12ScanProgress *progress, int32_t language_index) {
    if (!rgba || width <= 0 || height <= 0) return;
    size_t percent = m11_scan_progress_overall_percent(progress);
    // Limited so that the fill cannot run past the bar and the label does not show more than 100.
    if (percent > 100) percent = 100;
    const int top = height * 74 / 100;
    const int left = (width - M11_INTRO_PANEL_WIDTH) / 2;
    // The width test also keeps left from being negative, which the pixel offsets below rely on; a
    // picture that is too narrow gets no panel.
    if (width >= M11_INTRO_PANEL_WIDTH) {
        for (int y = top; y < top + M11_INTRO_PANEL_HEIGHT && y < height; ++y) {
            uint8_t *row = rgba + (size_t)y * (size_t)width * 4;
            for (int x = left; x < left + M11_INTRO_PANEL_WIDTH && x < width; ++x) {
                tint_pixel(row + (size_t)x * 4);
            }
        }
    }
    if (width >= M11_INTRO_BAR_WIDTH) {
        const int bar_left = (width - M11_INTRO_BAR_WIDTH) / 2;
        // Rounded down, so the bar is full only at 100: on a bar 300 wide, 37 percent fills 111
        // pixels.
        const int fill_end = bar_left + (int)(percent * M11_INTRO_BAR_WIDTH / 100);
        // The bar is four rows high and sits below the label, which starts 8 rows under the
        // panel's top.
        for (int y = top + 36; y < top + 40 && y < height; ++y) {
            uint8_t *row = rgba + (size_t)y * (size_t)width * 4;
            for (int x = bar_left; x < bar_left + M11_INTRO_BAR_WIDTH && x < width; ++x) {
                if (percent > 0 && x < fill_end) {
                    fill_pixel(row + (size_t)x * 4, 200, 202, 207);
                } else {
                    fill_pixel(row + (size_t)x * 4, 62, 63, 66);
                }
            }
        }
    }

    const char *label = M12_StartupMenu_TranslateForLocale(language_index, "SCANNING GAME DATA");
    char text[128];
    if (progress && progress->game_id[0]) {
        std::snprintf(text, sizeof text, "%s  %s  %zu%%", label,
                      M12_StartupMenu_GameDisplayTitleForLocale(language_index, progress->game_id),
                      percent);
    } else {
        std::snprintf(text, sizeof text, "%s  %zu%%", label, percent);
    }
    if (g_m11_debug_startup_detail && !g_m11_debug_intro_scan_label_logged) {
        g_m11_debug_intro_scan_label_logged = 1;
        std::fprintf(stderr, "glimmerak: startup-scan-intro language-index=%d label=\"%s\"\n",
                     language_index, text);
    }
    // The largest size from 13 (scaled) down to 9 at which the label fits;
    // else 8 whatever its width.
    int32_t size = 8;
    int32_t text_width = 0;
    bool fitted = false;
    for (int32_t s = M11_UIScale_Apply(13); s >= 9; --s) {
        int32_t w = 0;
        if (m11_ttf_measure_string(text, s, &w) && w <= M11_INTRO_LABEL_MAX_WIDTH) {
            size = s;
            text_width = w;
            fitted = true;
            break;
        }
    }
    // The loop keeps the width only for a size that fits, so the fallback size has to be measured
    // here to be centred.
    if (!fitted) m11_ttf_measure_string(text, size, &text_width);
    // Also covers a measurement that failed and left the width at 0.
    if (text_width <= 0) return;
    int x = (width - text_width) / 2;
    // A label wider than the panel starts 10 pixels inside its left edge and runs over on the
    // right, which keeps its beginning readable.
    if (x < left + 10) x = left + 10;
    m11_ttf_render_rgba_string(rgba, width, height, x, top + 8, text, size, 236, 238, 240);
}

// Called every frame but prints only when the record has changed, and only with startup detail
// switched on.
void m11_debug_log_scan_progress(const M12ScanProgress *progress, int32_t language_index) {
    if (!progress || !g_m11_debug_startup_detail) return;
    const bool ends = progress->complete || progress->cancelled;
    // A finished scan's record is drawn again every frame until its worker
    // is collected: its end was logged once.
    const bool ended_again = ends && s_trace_last_ended;
    // The record is compared only while a scan is being logged or after its end was printed. A new
    // scan therefore gets its first line even if its record equals the old one, unless both have
    // ended.
    if ((g_m11_debug_scan_progress_trace || ended_again) && same_record(*progress, s_trace_last)) {
        if (ends) g_m11_debug_scan_progress_trace = 0;
        return;
    }
    const uint64_t now = PLAT_GetTicks();
    // The first line starts the clock. Lines at ticks 1000, 1250 and 1600 show elapsed 0, 250 and
    // 600, and delta 0, 250 and 350.
    if (!g_m11_debug_scan_progress_trace) s_trace_first_ms = s_trace_last_ms = now;
    const bool has_game = progress->game_id[0] != '\0';
    std::fprintf(stderr,
                 "glimmerak: scan elapsed-ms=%llu delta-ms=%llu progress=%zu%% game=%s "
                 "game-label=\"%s\" task=%s task-label=\"%s\" path=%s\n",
                 (unsigned long long)(now - s_trace_first_ms),
                 (unsigned long long)(now - s_trace_last_ms),
                 m11_scan_progress_overall_percent(progress), has_game ? progress->game_id : "all",
                 has_game ? M12_StartupMenu_GameDisplayTitleForLocale(language_index, progress->game_id)
                          : "",
                 progress->task, M12_StartupMenu_ScanTaskDisplayForLocale(language_index, progress->task),
                 progress->current_path[0] ? progress->current_path : "(none)");
    // Stored as a copy, because the caller's record is a local that is filled anew every frame.
    s_trace_last = *progress;
    s_trace_last_ended = ends;
    s_trace_last_ms = now;
    // After the end the next differing record starts a new trace with its own clock.
    g_m11_debug_scan_progress_trace = ends ? 0 : 1;
}

// Clears the ended mark too, so an ended record is not mistaken for one already printed.
void m11_debug_scan_progress_reset(void) {
    g_m11_debug_scan_progress_trace = 0;
    g_m11_debug_intro_scan_label_logged = 0;
    s_trace_first_ms = s_trace_last_ms = 0;
    s_trace_last = M12ScanProgress{};
    s_trace_last_ended = false;
}

// Returns 1 only when the window was asked to close. A finished or skipped intro gives 0, and so
// does a failed allocation, so startup goes on without the intro.
int m11_play_glimmerak_startup_intro(M12StartupMenu *menu) {
    const size_t bytes = (size_t)M11_INTRO_WIDTH * M11_INTRO_HEIGHT * 4;
    uint8_t *picture = static_cast<uint8_t *>(std::malloc(bytes));
    if (!picture) return 0;
    // Set before the loop because the label's largest size is derived from the scale.
    if (menu) M11_UIScale_SetPercent(menu->ui_scale);
    M11_Render_SetPresentationFillWindow(1);
    offer_backdrops();
    // The scan is started only if one is pending, and if it does not start the intro plays without
    // a bar.
    const bool scanning = menu && menu->startup_scan_pending && M12_StartupMenu_BeginDeferredScan(menu);
    const int32_t language = menu ? menu->language_index : 0;
    IntroHooks hooks;
    const uint64_t start = PLAT_GetTicks();
    for (;;) {
        const uint64_t elapsed = PLAT_GetTicks() - start;
        // The time passed on stops one short of the full length, so a late last frame is still
        // drawn at a moment within the intro.
        const uint32_t shown = elapsed < M11_INTRO_LENGTH_MS - 1 ? (uint32_t)elapsed
                                                                 : (uint32_t)M11_INTRO_LENGTH_MS - 1;
        M12_StartupIntro_Render(picture, M11_INTRO_WIDTH, M11_INTRO_HEIGHT, shown,
                                M11_INTRO_LENGTH_MS, &GLIMMERAK_VERSION_STRING[1]);  // without its "v"
        M12ScanProgress progress{};
        if (scanning && M12_StartupMenu_GetDeferredScanProgress(menu, &progress)) {
            m11_draw_intro_progress_bar(picture, M11_INTRO_WIDTH, M11_INTRO_HEIGHT, &progress,
                                        language);
            m11_debug_log_scan_progress(&progress, language);
            // The hooks run before the present and receive the picture with the bar on it, so a
            // capture shows both.
            hooks.run(picture, progress);
        }
        // A failed present is no reason to stop: the intro runs by time.
        M11_Render_PresentRGBA(picture, M11_INTRO_WIDTH, M11_INTRO_HEIGHT);
        if (M11_Render_PumpEvents()) {
            // Closing the window is the one exit that cancels the scan; the others leave it
            // running for the launcher.
            if (scanning) m11_launch_default_services()->cancel_deferred_scan(menu);
            std::free(picture);
            return 1;
        }
        // Escape skips the intro to the launcher, its scan going on there;
        // only closing the window ends the program.
        if (M11_Render_TakeEscapePress()) break;
        // Tested after the present, using the time taken at the top of the loop, so the closing
        // frame is shown before the intro ends.
        if (elapsed >= M11_INTRO_LENGTH_MS) break;
        PLAT_Delay(M11_INTRO_FRAME_SLEEP_MS);
    }
    std::free(picture);
    return 0;
}

// Prints the editions of one game first and its required files after them. It changes nothing, and
// a null status or game id prints nothing.
void m11_verbose_original_media(const M12AssetStatus *status, const char *game_id) {
    if (!status || !game_id) return;
    std::fprintf(stderr, "glimmerak: %s available=%s scan-owner=%s\n", game_id,
                 M12_AssetStatus_GameAvailable(status, game_id) ? "yes" : "no",
                 M12_AssetStatus_GetRuntimeDataDir(status, game_id));
    const int32_t versions = M12_AssetStatus_GetVersionCount(game_id);
    for (int32_t i = 0; i < versions; ++i) {
        // The record may be null; the edition is then printed as "unknown" and "not matched".
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(status, game_id, i);
        const char *label = v && v->label ? v->label : "unknown";
        const bool matched = v && v->matched;
        const char *result = matched ? "matched" : "not matched";
        const char *const *names = M12_AssetStatus_GetVersionCandidateNames(game_id, i);
        // The list ends with a null pointer and may itself be null. The result printed beside a
        // candidate file is that of the whole edition, not of the single file.
        for (size_t n = 0; names && names[n]; ++n) {
            std::fprintf(stderr, "glimmerak: %s edition=%s candidate-file=%s edition-result=%s\n",
                         game_id, label, names[n], result);
        }
        // matched is true only for a non-null record, so the path can be read here without another
        // test.
        const bool with_source = matched && v->matched_path[0];
        std::fprintf(stderr, "glimmerak: %s platform=%s edition=%s %s%s%s\n", game_id,
                     M12_Architecture_Label(
                         (uint32_t)M12_AssetStatus_GetVersionArchitecture(game_id, i)),
                     label, result, with_source ? " source=" : "",
                     with_source ? v->matched_path : "");
    }
    const uint64_t files = M12_AssetStatus_GetRequiredFileCount(status, game_id);
    for (uint64_t i = 0; i < files; ++i) {
        const M12RequiredFileStatus *f = M12_AssetStatus_GetRequiredFile(status, game_id, i);
        if (!f) continue;
        // The detail path is preferred, and the plain path serves when it is empty.
        const char *path = f->detail_path[0] ? f->detail_path : f->path;
        // A missing file gets no source, even if its record holds a path.
        const bool with_source = f->found && path[0];
        std::fprintf(stderr, "glimmerak: %s inventory-file=%s %s%s%s\n", game_id,
                     f->label ? f->label : "unknown", f->found ? "matched" : "missing",
                     with_source ? " source=" : "", with_source ? path : "");
    }
}
