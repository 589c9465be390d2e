/*
 * Handles the entrance's waiting: it turns keys, clicks and touches into a path value, draws the
 * closed doors and shows the credits until they end. Both waits first empty the event queue, then
 * poll in short sleeps while watching for a quit, lost focus and the run's time limit. Pointer
 * input is carried from window to framebuffer to source coordinates before a button is looked up.
 * Headless runs go through the same loop, with test input pushed into the queue and a timeout that
 * enters by itself.
 */
#include "host/entrance_waits_m11.h"

#include <cstdio>
#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "tk1/startup/entrance_compat.h"
#include "host/entrance_transition_m11.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "host/script_input_m11.h"
#include "host/startup_leave_question_m11.h"

namespace {

// The pause between two polls, which also bounds how late a key or click is noticed.
constexpr uint32_t k_entrance_sleep_ms = 16;
constexpr int32_t k_screen_width = 320;
constexpr int32_t k_screen_height = 200;
constexpr int32_t k_credits_graphic = 5;
// The source points of the enter and resume buttons that an automated
// mouse entry clicks.
constexpr int32_t k_button_click_x = 270;
constexpr int32_t k_enter_click_y = 52;
constexpr int32_t k_resume_click_y = 85;

// A null on either side is unequal, two nulls included, so results of the driver and environment
// lookups can be passed straight in.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// The variable only has to exist; an empty value counts too.
bool headless(void) {
    return same(PLAT_GetCurrentVideoDriver(), "dummy") || PLAT_getenv("GLIMMERAK_AUTOTEST") != nullptr;
}

void log_line(const char *text) {
    if (g_m11_debug_startup_detail) std::fputs(text, stderr);
}

// Pushes the automated entrance input of a headless test run.
void inject_automation(int mouse_only) {
    const char *input = PLAT_getenv("GLIMMERAK_AUTOTEST_ENTRANCE_INPUT");
    if (!input || !*input) return;
    if (same(input, "key:return")) {
        m11_push_script_event_token(input, std::strlen(input));
    } else if (same(input, "key:return-repeat")) {
        // A repeated key is ignored by the wait, so this input shows that a held key does not
        // enter. The run then goes on to its timeout.
        PLAT_Event e{};
        e.type = PLAT_EVENT_KEY_DOWN;
        e.key = PLAT_KEY_RETURN;
        e.repeat = 1;
        PLAT_PushEvent(&e);
    } else if ((same(input, "mouse:enter") && mouse_only) || same(input, "mouse:resume")) {
        // Resume has no key in either input mode, so its click is pushed in
        // both.
        const int32_t y = same(input, "mouse:enter") ? k_enter_click_y : k_resume_click_y;
        int w = 0, h = 0;
        if (!M11_Render_GetPresentedSize(&w, &h) || w <= 0 || h <= 0) return;
        // The smaller of the two ratios makes the whole picture fit. In a 1280 by 960 window they
        // are 4.8 and 4, so 4 is used.
        const double s = (double)h / k_screen_height < (double)w / k_screen_width ? (double)h / k_screen_height
                                                                                     : (double)w / k_screen_width;
        PLAT_Event e{};
        e.type = PLAT_EVENT_MOUSE_BUTTON_DOWN;
        e.button = PLAT_BUTTON_LEFT;
        // Half of the unused space is the border, as the picture is centred. In a 1280 by 960
        // window the enter button is at x = 0 + 270 * 4 = 1080 and y = 80 + 52 * 4 = 288.
        e.x = (float)((w - k_screen_width * s) / 2 + k_button_click_x * s);
        e.y = (float)((h - k_screen_height * s) / 2 + y * s);
        PLAT_PushEvent(&e);
    }
}

// The entrance's quit (Escape, Q, its quit button) leaves for the launcher
// once the player says yes; the window closed meanwhile is a quit too.
// False when the player stays: the entrance, back as it was, waits on.
bool leave_confirmed() {
    const int answer = m11_startup_ask_to_leave("tk1");
    // Anything but an explicit stay leaves, so an answer added later would count as leaving too.
    return answer != M11_STARTUP_STAY;
}

// Event stamps are whole milliseconds of the library's clock carried over
// to the host clock, so a key queued just after the wait began may carry a
// time up to one millisecond before it.
constexpr uint64_t k_stamp_resolution_ns = 1000000u;

}  // namespace

int m11_entrance_input_event_is_fresh(const PLAT_Event *event, uint64_t start_ns, const char *input) {
    if (!event) return 0;
    // An event without a stamp is taken as fresh. With the start at 5,000,000 ns, a stamp of
    // 4,200,000 passes because 5,200,000 is not below the start, while 3,900,000 is stale.
    if (event->timestamp_ns == 0 || event->timestamp_ns + k_stamp_resolution_ns >= start_ns) return 1;
    if (g_m11_debug_startup_detail) {
        std::fprintf(stderr, "glimmerak: startup-input-ignore game=tk1 phase=entrance reason=stale-event input=%s\n",
                     input ? input : "");
    }
    return 0;
}

// Answers 0 when the point cannot be mapped, which callers treat like a click on no button. The
// window point has to go through the framebuffer first, because the second mapping works with the
// content size and not the window size.
int32_t m11_entrance_route_window_pointer(int32_t x, int32_t y) {
    int fb_x = 0, fb_y = 0, content_w = 0, content_h = 0;
    if (!M11_Render_MapWindowToFramebuffer(x, y, &fb_x, &fb_y)) return 0;
    if (!M11_Render_GetContentSize(&content_w, &content_h)) return 0;
    int32_t sx = 0, sy = 0;
    if (!ENTRANCE_Compat_MapPresentedPointToSource(fb_x, fb_y, content_w, content_h, k_screen_width, k_screen_height,
                                                   &sx, &sy)) {
        return 0;
    }
    return ENTRANCE_Compat_CommandPathFromPointerCommand(sx, sy, ENTRANCE_BUTTON_LEFT);
}

// Answers one of the ENTRANCE_PATH values and returns only with a decision. The timeout is meant
// for headless runs; for a player the loop waits without limit unless the run's duration expires.
int m11_wait_for_corvex_entrance_command(int32_t timeout_ms, int mouse_only) {
    const bool automatic = headless();
    if (automatic && timeout_ms < 2) timeout_ms = 1;
    int drained = 0;
    PLAT_PumpEvents();
    // Drops input left over from earlier screens, so a key pressed to skip the title does not open
    // the doors. The start time is taken afterwards, and the freshness test catches older events
    // that arrive late.
    for (PLAT_Event e; PLAT_PollEvent(&e);) ++drained;
    const uint64_t start = PLAT_GetTicksNS();
    const uint64_t started_ms = m11_intro_time_ms();
    // Must follow the draining above, which would otherwise throw the pushed events away.
    if (automatic) inject_automation(mouse_only);
    if (g_m11_intro_delay_fast_forward) {
        log_line("glimmerak: startup-input-autoenter game=tk1 phase=entrance reason=explicit-fast-forward\n");
        return ENTRANCE_PATH_ENTER;
    }
    if (g_m11_debug_startup_detail) {
        std::fprintf(stderr,
                     "glimmerak: startup-input-wait game=tk1 phase=entrance drained-events=%d timeout-enabled=%d "
                     "timeout-ms=%d mouse-only=%d\n",
                     drained, automatic ? 1 : 0, (int)timeout_ms, mouse_only ? 1 : 0);
    }
    for (;;) {
        // Checked on each round before events are read, so a timed run ends even when no input
        // ever comes.
        if (m11_phase_duration_expired()) return ENTRANCE_PATH_QUIT;
        if (m11_intro_wait_for_focus()) return ENTRANCE_PATH_QUIT;
        PLAT_PumpEvents();
        for (PLAT_Event e; PLAT_PollEvent(&e);) {
            switch (e.type) {
            case PLAT_EVENT_QUIT:
            case PLAT_EVENT_WINDOW_CLOSE_REQUESTED:
                g_m11_startup_intro_quit_requested = 1;
                return ENTRANCE_PATH_QUIT;
            case PLAT_EVENT_KEY_DOWN: {
                // Escape asks before the way back to the launcher, also where
                // the entrance takes only the mouse.
                if (mouse_only && (e.key != PLAT_KEY_ESCAPE || e.repeat)) break;
                if (e.repeat) {
                    if (g_m11_debug_startup_detail) {
                        std::fprintf(stderr,
                                     "glimmerak: startup-input-ignore game=tk1 phase=entrance reason=key-repeat "
                                     "key=%d\n",
                                     (int)e.key);
                    }
                    break;
                }
                if (!m11_entrance_input_event_is_fresh(&e, start, "keyboard")) break;
                const int32_t command = M11_Entrance_DispatchSourceLockedKeyCommand(e.key);
                const int32_t path = ENTRANCE_Compat_CommandPathFromSourceCommand(command);
                if (path != 0) {
                    if (g_m11_debug_startup_detail) {
                        std::fprintf(stderr, "glimmerak: startup-input-source keyboard command=%d\n", (int)command);
                    }
                    // When the player stays, this break leaves only the switch. The loop goes on
                    // with the next queued event and the same start time.
                    if (path == ENTRANCE_PATH_QUIT && !leave_confirmed()) break;
                    return path;
                }
                break;
            }
            case PLAT_EVENT_MOUSE_BUTTON_DOWN: {
                if (e.button != PLAT_BUTTON_LEFT || !m11_entrance_input_event_is_fresh(&e, start, "mouse")) break;
                const int32_t path = m11_entrance_route_window_pointer((int32_t)e.x, (int32_t)e.y);
                if (g_m11_debug_startup_detail) {
                    std::fprintf(stderr, "glimmerak: startup-input-source mouse x=%d y=%d command=%d\n", (int)e.x,
                                 (int)e.y, (int)path);
                }
                if (path == ENTRANCE_PATH_QUIT && !leave_confirmed()) break;
                if (path != 0) return path;
                break;
            }
            case PLAT_EVENT_FINGER_DOWN: {
                if (!m11_entrance_input_event_is_fresh(&e, start, "touch")) break;
                int w = 0, h = 0;
                int32_t x = 0, y = 0;
                // Touch positions are fractions of the presented picture's size and become window
                // points here. From there on they take the same route as a mouse click.
                if (!M11_Render_GetPresentedSize(&w, &h) ||
                    !ENTRANCE_Compat_NormalizedTouchToWindowPoint(w, h, &x, &y, e.x, e.y)) {
                    break;
                }
                const int32_t path = m11_entrance_route_window_pointer(x, y);
                if (path == ENTRANCE_PATH_QUIT && !leave_confirmed()) break;
                if (path != 0) return path;
                break;
            }
            case PLAT_EVENT_WINDOW_RESIZED:
            case PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
                // Handled during the wait so that the picture and the mapping of later clicks
                // follow the new window size.
                M11_Render_HandleResize(e.data1, e.data2);
                break;
            default:
                break;
            }
        }
        const uint64_t elapsed = m11_intro_time_ms() - started_ms;
        // Tested after the queue has been read, so pushed test input is acted on before the
        // timeout can enter. The elapsed time is capped to 32 bits and does not wrap.
        if (ENTRANCE_Compat_ShouldAutoEnterForTimeout(automatic ? 1 : 0, (uint32_t)timeout_ms,
                                                      elapsed > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)elapsed)) {
            if (g_m11_debug_startup_detail) {
                std::fprintf(stderr,
                             "glimmerak: startup-input-autoenter game=tk1 phase=entrance reason=headless-timeout "
                             "elapsed-ms=%llu\n",
                             (unsigned long long)elapsed);
            }
            return ENTRANCE_PATH_ENTER;
        }
        PLAT_Delay(k_entrance_sleep_ms);
    }
}

// Draws over whatever the framebuffer holds, so the entrance picture has to be there already. On
// failure the first door may already have been drawn, and the caller should not present the frame.
int m11_draw_entrance_closed_doors_asset(M11GameView *view, uint8_t *framebuffer) {
    if (!view || !framebuffer || !view->asset_loader_bound) return 0;
    for (int32_t door = 1; door <= 2; ++door) {
        EntranceClosedDoorBlit blit;
        if (!ENTRANCE_Compat_GetClosedDoorBlit(door, &blit)) return 0;
        const M11Picture *picture = M11_AssetLoader_Load(&view->asset_loader, blit.graphic);
        // The region must lie inside the picture. A door cut from x 0 with width 100, for example,
        // needs a picture at least 100 wide.
        if (!picture || !picture->valid || picture->width < blit.source_x + blit.width ||
            picture->height < blit.source_y + blit.height) {
            return 0;
        }
        M11_AssetLoader_BlitRegion(picture, blit.source_x, blit.source_y, blit.width, blit.height, framebuffer,
                                   k_screen_width, k_screen_height, blit.dest_x, blit.dest_y, blit.transparent);
    }
    return 1;
}

// Answers -1 for a quit, an expired run or a failed focus wait, and 0 when the credits are over.
// With until_input set, steps is ignored; otherwise 50 steps of 20 ms wait about one second. The
// last parameter is unused.
int m11_wait_for_entrance_credits_done(uint32_t steps, int until_input, uint32_t step_ms, uint64_t) {
    PLAT_PumpEvents();
    // Empties the queue, so the click that opened the credits does not close them at once.
    for (PLAT_Event e; PLAT_PollEvent(&e);) {
    }
    for (uint32_t round = 0; until_input || round < steps; ++round) {
        // A --duration run ends here too: waiting for input that a headless
        // run never sends would otherwise never end.
        if (m11_phase_duration_expired()) return -1;
        if (m11_intro_wait_for_focus()) return -1;
        PLAT_PumpEvents();
        for (PLAT_Event e; PLAT_PollEvent(&e);) {
            switch (e.type) {
            case PLAT_EVENT_QUIT:
            case PLAT_EVENT_WINDOW_CLOSE_REQUESTED:
                g_m11_startup_intro_quit_requested = 1;
                return -1;
            case PLAT_EVENT_KEY_DOWN:
            case PLAT_EVENT_MOUSE_BUTTON_DOWN:
            case PLAT_EVENT_FINGER_DOWN:
                // Any key, mouse button or touch closes the credits. No position or key is looked
                // up.
                return 0;
            case PLAT_EVENT_WINDOW_RESIZED:
            case PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
                M11_Render_HandleResize(e.data1, e.data2);
                break;
            default:
                break;
            }
        }
        // Comes after the events have been read, so a quit still wins over fast-forward.
        if (g_m11_intro_delay_fast_forward) return 0;
        PLAT_Delay(step_ms);
    }
    return 0;
}

// Answers 0 both when the credits cannot be shown and when they have ended, and -1 only when the
// wait reports a quit. The framebuffer is left holding the credits, so the caller must draw the
// entrance again.
int m11_show_corvex_entrance_credits(M11GameView *view, uint8_t *framebuffer,
                                     const Tk1V1FullGraphicsMediaReceipt *media) {
    if (!view || !framebuffer || !media || !view->asset_loader_bound) return 0;
    const M11Picture *credits = M11_AssetLoader_Load(&view->asset_loader, k_credits_graphic);
    if (!credits || !credits->valid || !credits->pixels) return 0;
    // Clears first, so a credits picture smaller than the screen is surrounded by colour index 0
    // and not by the old entrance.
    std::memset(framebuffer, 0, (size_t)k_screen_width * k_screen_height);
    M11_AssetLoader_Blit(credits, framebuffer, k_screen_width, k_screen_height, 0, 0, -1);
    Tk1V1CreditsCommand command;
    // Takes the framebuffer as input, so the picture has to be drawn before this call.
    if (!tk1_v1_startup_entrance_credits_presentation_command_pc34(media, framebuffer, k_screen_width,
                                                                   k_screen_height, &command)) {
        return 0;
    }
    const uint64_t start = m11_intro_time_ms();
    // The renderer answers 0 for success.
    const int failed = command.palette_change < 0
                           ? M11_Render_PresentIndexed(framebuffer, k_screen_width, k_screen_height)
                           : M11_Render_PresentIndexedWithSpecialPalette(framebuffer, k_screen_width,
                                                                         k_screen_height, command.palette_change);
    if (failed) return 0;
    // Set only after the credits were presented, so a failed attempt leaves the music stage alone.
    // In the common path it lasts until the wait step is reached again.
    m11_entrance_set_music_stage(2);
    // Only the PC edition without the FM Towns presentation waits for input however long it takes.
    // The others close by themselves after wait_vblanks steps, or earlier on input.
    const int until_input =
        media->edition_variant == TK1_V1_MEDIA_VARIANT_PC34 && !m11_launch_current_services()->fmtowns_native_presentation(view) ? 1 : 0;
    return m11_wait_for_entrance_credits_done(command.wait_vblanks, until_input, (uint32_t)media->entrance_vblank_ms,
                                              start);
}
