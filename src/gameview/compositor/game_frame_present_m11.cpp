/*
 * Sends a finished indexed game frame to the window and tells the caller which pixels were shown.
 * The presenter first brings the host cursor and pointer overlay up to date, then picks a render
 * route from the game kind, the presentation mode, the special palette and the target size,
 * changing the renderer's scale filter for that present where needed. The startup wrapper calls it
 * first and only then runs title B's second filter pass and its captures, since both read back the
 * presented picture. File-level state remembers the cursor and the captures already made until the
 * reset routine clears it.
 */
#include "gameview/compositor/game_frame_present_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/settings/config_m12.h"
#include "shared/video/filters_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/video/presentation_modes_m11.h"
#include "shared/video/render_m11.h"
#include "shared/video/screenshot_m11.h"

namespace {

enum : int32_t {
    k_viewport_x = 48,
    k_viewport_y = 33,
    k_viewport_w = 224,
    k_viewport_h = 136,
    k_special_palette_marks = 32,
    k_empty_hand = 65535,
};

// Holds the cursor state last requested from the platform, so that a frame which changes nothing
// makes no platform call.
struct HostCursor {
    int32_t hostCursorHidden;
};
HostCursor m11_sync_source_object_cursor = {0};

uint8_t s_movie_rgba[M11_FRAMEBUFFER_SIZE * 4];
// Reused for each filtered frame. The presenter can hand out a pointer to it, so a caller must be
// done with those pixels before the next filtered present overwrites them.
uint8_t s_rqz_scratch[M11_FRAMEBUFFER_SIZE];
uint8_t s_rqz_viewport[k_viewport_w * k_viewport_h];
// Title B's presented captures happen once per run: one per special
// palette, and one of the normal runtime picture.
uint32_t s_rqz_captured_palettes = 0;
int32_t s_rqz_runtime_captured = 0;

bool running(const M11GameView *view) { return view && view->started; }

// Reads the view without a null test, as is_rqz does, so callers check the pointer first.
bool is_tk1_kind(const M11GameView *view) {
    return view->kind == M11_GAME_KIND_TK1 || view->kind == M11_GAME_KIND_TK1_VARIANT ||
           view->kind == M11_GAME_KIND_TK1_DUNGEON_FILE;
}

bool is_rqz(const M11GameView *view) { return view->kind == M11_GAME_KIND_RQZ; }

bool rqz_filters_on() {
    const RqzV2FilterConfig c = rqz_v2_filter_config_get();
    return c.crt_scanlines_enabled || c.palette_interpolation_enabled || c.dither_cleanup_enabled;
}

// The host cursor hides while the game draws its own: an object in title
// A's or B's leader's hand, or title E's pointer mode. Hidden or shown
// only on a change.
void sync_host_cursor(const M11GameView *view) {
    // Stays false when no game is running, so the first present after a game stops brings the
    // cursor back.
    bool hide = false;
    if (running(view)) {
        if (is_tk1_kind(view) || is_rqz(view)) {
            hide = TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(view) != k_empty_hand;
        } else if (view->kind == M11_GAME_KIND_ZORVA) {
            hide = view->zorva.pointer_mode != 0;
        }
    }
    if ((hide ? 1 : 0) == m11_sync_source_object_cursor.hostCursorHidden) return;
    if (hide) {
        PLAT_HideCursor();
    } else {
        PLAT_ShowCursor();
    }
    m11_sync_source_object_cursor.hostCursorHidden = hide ? 1 : 0;
}

// Title B's V2.0 indexed filters run over the dungeon viewport only; the
// panels around it keep their original pixels.
const uint8_t *rqz_filtered_frame(const uint8_t *framebuffer) {
    // The filter works on a copy because the framebuffer itself must keep its unfiltered indices:
    // the capture checks read it again after the present.
    std::memcpy(s_rqz_scratch, framebuffer, sizeof s_rqz_scratch);
    for (int y = 0; y < k_viewport_h; ++y) {
        // The filter takes a tightly packed 224 x 136 image, while the viewport's rows lie a full
        // framebuffer width apart. Row 0 is therefore read from row 33, column 48 of the frame,
        // and the loop below puts it back in the same place.
        std::memcpy(s_rqz_viewport + y * k_viewport_w,
                    s_rqz_scratch + (k_viewport_y + y) * M11_FRAMEBUFFER_WIDTH + k_viewport_x,
                    k_viewport_w);
    }
    rqz_v2_filter_chain_apply_indexed(s_rqz_viewport, k_viewport_w, k_viewport_h);
    for (int y = 0; y < k_viewport_h; ++y) {
        std::memcpy(s_rqz_scratch + (k_viewport_y + y) * M11_FRAMEBUFFER_WIDTH + k_viewport_x,
                    s_rqz_viewport + y * k_viewport_w, k_viewport_w);
    }
    return s_rqz_scratch;
}

bool ok(int render_result) { return render_result == M11_RENDER_OK; }

// Title B's presented-source captures after a present (see the header).
void publish_rqz_captures(M11GameView *view, const uint8_t *framebuffer) {
    const int palette = M11_GameView_GetPresentationSpecialPalette(view);
    int pw = 0, ph = 0;
    const bool presented = M11_Render_GetPresentedRGBA(&pw, &ph) != nullptr;
    if (!presented || palette < 0) return;
    const char *folder = PLAT_getenv("GLIMMERAK_RQZ_PRESENTED_CAPTURE_DIR");
    // Two things must hold: the indexed frame agrees with the current source, and the picture in
    // the window agrees with that frame. The second check follows the route the presenter took,
    // which is EPX scaling in mode 2.
    const bool matches =
        M11_GameView_RQZPresentedFrameMatchesCurrentSource(view, framebuffer, M11_FRAMEBUFFER_WIDTH,
                                                           M11_FRAMEBUFFER_HEIGHT, palette) &&
        (view->presentation_mode == 2
             ? M11_Render_PresentedEpxIndexedSpecialMatches(framebuffer, M11_FRAMEBUFFER_WIDTH,
                                                            M11_FRAMEBUFFER_HEIGHT, palette)
             : M11_Render_PresentedIndexedSpecialMatches(framebuffer, M11_FRAMEBUFFER_WIDTH,
                                                         M11_FRAMEBUFFER_HEIGHT, palette));
    char path[M11_SCREENSHOT_PATH_MAX];
    if (matches) {
        const char *base = PLAT_GetBasePath();
        // The base path contains this text when the program runs from inside a macOS application
        // bundle.
        const int from_bundle = base && std::strstr(base, ".app/Contents/MacOS/") ? 1 : 0;
        M11_GameView_RecordRQZPresentedIndexedFrame(view, framebuffer, M11_FRAMEBUFFER_WIDTH,
                                                    M11_FRAMEBUFFER_HEIGHT, from_bundle, 1);
        // The frame has been recorded by now even if no file is to be written. Testing the palette
        // against 32 before the shift keeps the shift valid; palette 3 uses mask 8.
        if (!folder || !*folder || palette >= k_special_palette_marks ||
            (s_rqz_captured_palettes & (1u << palette))) {
            return;
        }
        if (M11_Screenshot_CapturePresentedRGBA(folder, path, sizeof path)) {
            // Marked only once the file is written, so a failed capture is tried again at a later
            // present.
            s_rqz_captured_palettes |= 1u << palette;
            std::fprintf(stderr, "RQZ PRESENTED SOURCE CAPTURE: palette=%d %s\n", palette, path);
        } else {
            std::fprintf(stderr, "glimmerak: RQZ presented capture failed: %s\n", folder);
        }
        return;
    }
    // The cheap tests come first, so the frame is not compared again once the runtime capture
    // exists or when no folder is set.
    if (s_rqz_runtime_captured || !folder || !*folder ||
        !M11_GameView_RQZNormalRuntimeFrameHasCurrentSourceReceipt(
            view, framebuffer, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT)) {
        return;
    }
    if (M11_Screenshot_CapturePresentedRGBA(folder, path, sizeof path)) {
        s_rqz_runtime_captured = 1;
        std::fprintf(stderr, "RQZ PRESENTED RUNTIME CAPTURE: %s\n", path);
    } else {
        std::fprintf(stderr, "glimmerak: RQZ runtime presented capture failed: %s\n", folder);
    }
}

}  // namespace

int m11_game_frame_host_cursor_hidden(void) { return m11_sync_source_object_cursor.hostCursorHidden; }

void m11_game_frame_present_reset(void) {
    // No platform call is made here, so the value fits a cursor that is visible at this moment.
    m11_sync_source_object_cursor.hostCursorHidden = 0;
    s_rqz_captured_palettes = 0;
    s_rqz_runtime_captured = 0;
}

// Returns 1 only if the renderer reports success. presented_out may be null; otherwise it receives
// a borrowed pointer to the indexed pixels, which the caller must not free.
int m11_present_game_frame(M11GameView *view, const uint8_t **presented_out) {
    if (presented_out) *presented_out = nullptr;
    M11_Render_SetPresentationFillWindow(0);
    uint8_t *fb = M11_Render_GetFramebuffer();
    // Without a view there is no mode, palette or cursor state to consult, so the framebuffer goes
    // out as it stands.
    if (!view) {
        if (presented_out) *presented_out = fb;
        return ok(M11_Render_Present()) ? 1 : 0;
    }
    // Read before anything can change it, because this is the value put back after the present.
    const int noted_filter = M11_Render_GetScaleFilter();
    const int special = M11_GameView_GetPresentationSpecialPalette(view);
    const int32_t mode = view->presentation_mode;
    sync_host_cursor(view);
    // Drawn into the framebuffer before a source is chosen, so that a filtered copy of the frame
    // contains the pointer too.
    if (fb) M11_GameView_DrawZorvaPointerOverlay(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);

    // Title C's Macintosh intro movie shows its own RGB frames, but for the
    // question asked over it, which the picture holds.
    if (view->kind == M11_GAME_KIND_TK2 && view->tk2.mac_movie_active && view->tk2.mac_movie_rgb &&
        !view->dialog_overlay_open) {
        const uint8_t *rgb = view->tk2.mac_movie_rgb;
        for (int i = 0; i < M11_FRAMEBUFFER_SIZE; ++i) {
            // Three bytes become four with full opacity: pixel 2 is read from bytes 6 to 8 and
            // written to bytes 8 to 11.
            s_movie_rgba[i * 4 + 0] = rgb[i * 3 + 0];
            s_movie_rgba[i * 4 + 1] = rgb[i * 3 + 1];
            s_movie_rgba[i * 4 + 2] = rgb[i * 3 + 2];
            s_movie_rgba[i * 4 + 3] = 255;
        }
        // Returns before the scale filter or the presentation flags are touched, so nothing needs
        // restoring. presented_out stays null, as there are no indexed pixels to name.
        return ok(M11_Render_PresentRGBA(s_movie_rgba, M11_FRAMEBUFFER_WIDTH,
                                         M11_FRAMEBUFFER_HEIGHT))
                   ? 1
                   : 0;
    }

    const int filter = M11_ResolveGameScaleFilterForPresentation(mode, noted_filter);
    const bool filter_changed = filter != noted_filter;

    // Title B's FM Towns utility shows its own 640x400 Japanese frame.
    const uint8_t *jp = nullptr;
    int jw = 0, jh = 0;
    if (M11_GameView_GetRqzFmtownsUtilityJapaneseFrame(view, &jp, &jw, &jh) && jp && jw > 0 &&
        jh > 0) {
        M11_Render_SetV2PresentationActive(0);
        M11_Render_SetModernPresentationActive(0);
        if (filter_changed) M11_Render_SetScaleFilter(filter);
        // The result is kept rather than returned at once, so that the scale filter can be put
        // back first.
        const int rc = M11_Render_PresentIndexed(jp, jw, jh);
        if (filter_changed) M11_Render_SetScaleFilter(noted_filter);
        if (presented_out) *presented_out = jp;
        return ok(rc) ? 1 : 0;
    }

    const uint8_t *source = fb;
    // A special palette rules the filter out. From here on, source may differ from fb, and the
    // routes below must pass source on.
    if (is_rqz(view) && mode == 1 && special < 0 && fb) source = rqz_filtered_frame(fb);

    M11_Render_SetV2PresentationActive(is_tk1_kind(view) && mode == 1 ? 1 : 0);
    M11_Render_SetModernPresentationActive(mode != 0 ? 1 : 0);
    if (filter_changed) M11_Render_SetScaleFilter(filter);

    int32_t tw = M11_FRAMEBUFFER_WIDTH, th = M11_FRAMEBUFFER_HEIGHT;
    // The size starts as the framebuffer's own, and the call may replace it; other_target then
    // selects the routes that take a target size.
    const bool other_target =
        M11_GameView_PresentationTarget(mode, view->frame_width, view->frame_height, &tw, &th) != 0;
    // Starts as an error, so a missing framebuffer skips every route, still passes the filter
    // restore and ends in a return of 0.
    int rc = M11_RENDER_ERR_ARGUMENT;
    if (source) {
        // Tested before the mode, so a frame with a special palette in mode 1 does not take the
        // plain doubling route further down.
        if (special >= 0) {
            if (mode == 2) {
                rc = M11_Render_PresentEpxIndexedToResolutionWithSpecialPalette(
                    source, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT, tw, th, special);
            } else if (!other_target) {
                rc = M11_Render_PresentIndexedWithSpecialPalette(source, M11_FRAMEBUFFER_WIDTH,
                                                                 M11_FRAMEBUFFER_HEIGHT, special);
            } else {
                rc = M11_Render_PresentIndexedToResolutionWithSpecialPalette(
                    source, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT, tw, th, special);
            }
        } else if (mode == 2) {
            int scale = 2;
            if (is_rqz(view)) {
                scale = rqz_v2_upscale_get_scale();
                // Title B's bilinear upscaler option keeps the linear
                // filter after the present as well.
                if (rqz_v2_upscale_get_bilinear()) M11_Render_SetScaleFilter(1);
            }
            rc = M11_Render_PresentEpxIndexedToResolutionAtScale(
                source, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT, tw, th, scale);
        } else if (mode == 1) {
            rc = M11_Render_PresentScaledIndexed(source, M11_FRAMEBUFFER_WIDTH,
                                                 M11_FRAMEBUFFER_HEIGHT, 2);
        } else if (!other_target && source == fb) {
            // This call takes no pixels and shows the renderer's own framebuffer, hence the test
            // that source is still fb.
            rc = M11_Render_Present();
        } else if (!other_target) {
            rc = M11_Render_PresentIndexed(source, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
        } else {
            rc = M11_Render_PresentIndexedToResolution(source, M11_FRAMEBUFFER_WIDTH,
                                                       M11_FRAMEBUFFER_HEIGHT, tw, th);
        }
    }
    // Done before the result is tested, so that a failed present restores the filter as well.
    if (filter_changed) M11_Render_SetScaleFilter(noted_filter);
    if (!ok(rc)) return 0;
    if (presented_out) *presented_out = source;
    return 1;
}

// Returns 0 if the first present fails, or if the second pass cannot get its pixels, its memory or
// its own present. A failed capture does not change the result.
int m11_present_game_frame_and_publish_startup_capture(M11GameView *view, M12StartupMenu *menu) {
    (void)menu;
    const uint8_t *presented = nullptr;
    if (!m11_present_game_frame(view, &presented)) return 0;
    // The presenter filtered the viewport's indices under this same mode and palette condition;
    // this pass works on the RGBA picture that came out, at its presented size.
    if (view && is_rqz(view) && view->presentation_mode == 1 &&
        M11_GameView_GetPresentationSpecialPalette(view) < 0 && rqz_filters_on()) {
        int w = 0, h = 0;
        const uint8_t *rgba = M11_Render_GetPresentedRGBA(&w, &h);
        if (!rgba || w < 1 || h < 1) return 0;
        const size_t bytes = (size_t)w * (size_t)h * 4;
        // The filter edits pixels in place and the renderer's picture is read-only, so it needs a
        // copy. At 640 x 400 that is 1,024,000 bytes.
        uint32_t *copy = static_cast<uint32_t *>(std::malloc(bytes));
        if (!copy) return 0;
        std::memcpy(copy, rgba, bytes);
        int result = 1;
        // When the chain returns 0 there is no second present, and the first picture stays in the
        // window. Either way the copy is freed before the function returns.
        if (rqz_v2_filter_chain_apply_rgba(copy, w, h) &&
            !ok(M11_Render_PresentRGBA(reinterpret_cast<const uint8_t *>(copy), w, h))) {
            result = 0;
        }
        std::free(copy);
        if (!result) return 0;
    }
    // A null view has had its framebuffer presented by now, which counts as success; the lines
    // below need a real view.
    if (!view) return 1;
    uint8_t *fb = M11_Render_GetFramebuffer();
    // Comes last, so that it reads back the picture after any second present.
    if (is_rqz(view) && fb) publish_rqz_captures(view, fb);
    // Title A's hall-of-champions capture and its FM Towns start-up CD
    // track follow the launcher's capture request, which the launcher does
    // not make yet.
    return 1;
}

int m11_capture_user_screenshot(M11GameView *view, M12StartupMenu *menu) {
    (void)menu;
    if (!running(view)) return 0;
    // The launcher keeps no copy of the screenshot folder: the settings
    // file is its one authority.
    static M12Config settings;
    // Loaded again on each call, so a folder changed in the settings file applies to the next
    // screenshot.
    M12_Config_Load(&settings, nullptr);
    const char *folder = settings.screenshot_path[0] ? settings.screenshot_path : nullptr;
    char path[M11_SCREENSHOT_PATH_MAX];
    int written = 0;
    // The special palette is applied only while presenting and the framebuffer's indices do not
    // carry it, so the presented picture is captured.
    if (is_rqz(view) && M11_GameView_GetPresentationSpecialPalette(view) >= 0) {
        written = M11_Screenshot_CapturePresentedRGBA(folder, path, sizeof path);
    } else if (is_tk1_kind(view) && view->presentation_mode == 2) {
        // Stops before a file is attempted, so this failure prints its own message and not the
        // general one below.
        if (!view->tk1_original_assets_loaded) {
            std::fputs("SCREENSHOT FAILED: TK1 V2.1 requires loaded original assets\n", stderr);
            return 0;
        }
        written = M11_Screenshot_CapturePresentedRGBA(folder, path, sizeof path);
    } else {
        written = M11_Screenshot_CaptureCurrent(folder, path, sizeof path);
    }
    // The path is read only after a successful capture, because it has no contents of its own
    // before that.
    if (written) {
        std::fprintf(stderr, "SCREENSHOT: %s\n", path);
    } else {
        std::fputs("SCREENSHOT FAILED\n", stderr);
    }
    return written;
}
