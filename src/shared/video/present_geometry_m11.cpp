/*
 * Works out where the picture sits in the window and turns window points back into picture pixels.
 * The setters store layout choices in the shared state record, and the rectangle is computed anew
 * from them and the current sizes whenever it is asked for. Drawing and pointer mapping go through
 * the same rectangle functions, which keeps a click on the pixel that is seen under it. Window
 * points and drawable pixels are separate units and may differ on high-density displays. The
 * Compute functions and the MapPoint functions take all their sizes as arguments, while the others
 * read the state.
 */
#include "shared/video/present_geometry_m11.h"

#include <cstdint>
#include <cstring>

#include "platform/platform_core.h"
#include "platform/platform_video.h"
#include "shared/video/render_m11.h"

namespace {

// Returns false for an unknown mode and leaves the outputs alone, so the caller has to preset
// them. The original mode uses the content's own size as its ratio, which keeps content pixels
// square.
bool aspect_ratio(int aspect_mode, int content_w, int content_h, int64_t *num, int64_t *den) {
    switch (aspect_mode) {
    case M11_ASPECT_4_3: *num = 4; *den = 3; return true;
    case M11_ASPECT_16_9: *num = 16; *den = 9; return true;
    case M11_ASPECT_ORIGINAL: *num = content_w; *den = content_h; return true;
    case M11_ASPECT_16_10: *num = 16; *den = 10; return true;
    case M11_ASPECT_32_9: *num = 32; *den = 9; return true;
    default: return false;
    }
}

// Largest rectangle of aspect num:den inside w x h (integer division).
void fit_aspect(int64_t w, int64_t h, int64_t num, int64_t den, int64_t *pw, int64_t *ph) {
    // Full width is tried first, and full height is used if that is too tall. For 4:3 in 1920 x
    // 1080 the height would be 1440, so the result is 1440 x 1080.
    const int64_t ah = den * w / num;
    if (ah <= h) {
        *pw = w;
        *ph = ah;
    } else {
        *pw = num * h / den;
        *ph = h;
    }
}

// Keeps the later arithmetic valid: picture_size divides by the content size and takes scale modes
// up to 3 as multipliers.
bool bad_layout(int content_w, int content_h, int scale_mode, int aspect_mode) {
    return content_w < 1 || content_h < 1 || scale_mode < 0 || scale_mode > 5 ||
           aspect_mode < 0 || aspect_mode > 4;
}

// Picture size inside a w x h space. `snap` allows the whole-multiple snap of
// the fit mode; the snap only applies when the content has the display
// aspect and at least one whole multiple fits.
void picture_size(int64_t w, int64_t h, int64_t cw, int64_t ch, int scale_mode, int aspect_mode,
                  bool snap, int64_t *pw, int64_t *ph) {
    // A space without area still yields a usable picture size, so no division by an empty fit
    // follows.
    if (w < 1 || h < 1) {
        *pw = 320;
        *ph = 200;
        return;
    }
    // Modes 0 to 3 are fixed sizes of one to four times the content, so 320 x 200 in mode 2 is 960
    // x 600. They ignore both space and aspect, and the result can be larger than the space.
    if (scale_mode <= 3) {
        *pw = cw * (scale_mode + 1);
        *ph = ch * (scale_mode + 1);
        return;
    }
    // The 1:1 preset stands if aspect_ratio does not know the mode, which keeps the divisions in
    // fit_aspect defined.
    int64_t num = 1, den = 1;
    aspect_ratio(aspect_mode, (int)cw, (int)ch, &num, &den);
    fit_aspect(w, h, num, den, pw, ph);
    if (scale_mode == M11_SCALE_MODE_FIT) {
        if (snap) {
            const int64_t fx = w / cw, fy = h / ch;
            const int64_t f = fx < fy ? fx : fy;
            // Cross-multiplying compares the two ratios exactly, without fractions. For 320 x 200
            // at 16:10 both sides are 3200, so in 1920 x 1080 the factor is the smaller of 6 and 5
            // and the picture is 1600 x 1000 instead of 1728 x 1080. At 4:3 the sides are 960 and
            // 800, and the fitted size stays.
            if (den * cw == num * ch && f >= 1) {
                *pw = f * cw;
                *ph = f * ch;
            }
        }
        // Integer division can reach 0 in a very thin space: 16:9 in a width of 1 gives a height
        // of 9 / 16, which is 0.
        if (*pw < 1) *pw = 1;
        if (*ph < 1) *ph = 1;
    }
}

// Callers calculate in 64 bits and narrow the result here. The fixed success code lets them return
// this call directly.
int store_rect(int64_t x, int64_t y, int64_t w, int64_t h, int *ox, int *oy, int *ow, int *oh) {
    *ox = (int)x;
    *oy = (int)y;
    *ow = (int)w;
    *oh = (int)h;
    return M11_RENDER_OK;
}

// Live window and drawable sizes; never writes the state. False when they
// cannot be read, in which case the stored ones are the fall-back.
bool live_sizes(int *ww, int *wh, int *dw, int *dh) {
    const M11RenderState *s = m11_render_state_record();
    *ww = s->window_width;
    *wh = s->window_height;
    *dw = s->drawable_width > 0 ? s->drawable_width : s->window_width;
    *dh = s->drawable_height > 0 ? s->drawable_height : s->window_height;
    // Without a window the stored sizes are the real answer, so this counts as success.
    if (!s->window) return true;
    const char *driver = PLAT_GetCurrentVideoDriver();
    if (!driver) return false;
    // The dummy driver shows no real window, so the stored sizes are used here too and not the
    // queried ones.
    if (std::strcmp(driver, "dummy") == 0) return true;
    int lw = 0, lh = 0, ldw = 0, ldh = 0;
    // The window is measured in window points and the renderer's output in pixels. Both must be
    // known, since a mix of live and stored sizes would give a wrong ratio between them.
    if (!PLAT_GetWindowSize(s->window, &lw, &lh) ||
        !PLAT_GetRenderOutputSize(s->renderer, &ldw, &ldh)) {
        return false;
    }
    // A window without area counts as unreadable, which protects the callers that divide by these
    // sizes.
    if (lw <= 0 || lh <= 0 || ldw <= 0 || ldh <= 0) return false;
    *ww = lw;
    *wh = lh;
    *dw = ldw;
    *dh = ldh;
    return true;
}

// For callers that need some answer even when the live sizes cannot be read. Pointer mapping calls
// live_sizes directly instead, so that it can refuse.
void sizes_or_stored(int *ww, int *wh, int *dw, int *dh) {
    if (live_sizes(ww, wh, dw, dh)) return;
    const M11RenderState *s = m11_render_state_record();
    *ww = s->window_width;
    *wh = s->window_height;
    *dw = s->drawable_width > 0 ? s->drawable_width : s->window_width;
    *dh = s->drawable_height > 0 ? s->drawable_height : s->window_height;
}

void content_or_default(int *cw, int *ch) {
    const M11RenderState *s = m11_render_state_record();
    *cw = s->content_width;
    *ch = s->content_height;
    // If either side is missing both are replaced, because one real and one default side would
    // make a false shape.
    if (*cw <= 0 || *ch <= 0) {
        *cw = 320;
        *ch = 200;
    }
}

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Storing the mode is enough: no rectangle is cached here, so the next computation already uses
// it.
int M11_Render_SetScaleMode(int mode) {
    M11RenderState *s = m11_render_state_record();
    if (!s->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (mode < 0 || mode > 5) return M11_RENDER_ERR_ARGUMENT;
    s->scale_mode = mode;
    return M11_RENDER_OK;
}

int M11_Render_GetScaleMode(void) { return m11_render_state_record()->scale_mode; }

int M11_Render_CycleScaleMode(void) {
    M11RenderState *s = m11_render_state_record();
    if (!s->initialized) return M11_RENDER_ERR_NOT_STARTED;
    // Mode 5 wraps to 0. The return value is the new mode, so a caller must tell it apart from the
    // error code above.
    s->scale_mode = s->scale_mode >= 5 ? 0 : s->scale_mode + 1;
    return s->scale_mode;
}

int M11_Render_SetDisplayAspectMode(int mode) {
    M11RenderState *s = m11_render_state_record();
    if (!s->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (mode < 0 || mode > 4) return M11_RENDER_ERR_ARGUMENT;
    s->display_aspect_mode = mode;
    return M11_RENDER_OK;
}

int M11_Render_GetDisplayAspectMode(void) { return m11_render_state_record()->display_aspect_mode; }

// Accepts exactly 0 or 1 and refuses other values, unlike the post filter switches, which turn
// every positive number into 1.
int M11_Render_SetIntegerScaling(int on) {
    M11RenderState *s = m11_render_state_record();
    if (!s->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (on != 0 && on != 1) return M11_RENDER_ERR_ARGUMENT;
    s->integer_scaling = on;
    return M11_RENDER_OK;
}

int M11_Render_GetIntegerScaling(void) { return m11_render_state_record()->integer_scaling; }

int M11_Render_SetScaleFilter(int filter) {
    M11RenderState *s = m11_render_state_record();
    if (!s->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (filter != 0 && filter != 1) return M11_RENDER_ERR_ARGUMENT;
    s->scale_filter = filter;
    // A texture that already exists must be told at once. One made later gets its mode in
    // m11_render_ensure_texture, and filter 1 also stops the indexed presents from enlarging on
    // the CPU.
    if (s->texture) {
        PLAT_SetTextureScaleMode(s->texture,
                                 filter == 1 ? PLAT_SCALEMODE_LINEAR : PLAT_SCALEMODE_NEAREST);
    }
    return M11_RENDER_OK;
}

int M11_Render_GetScaleFilter(void) { return m11_render_state_record()->scale_filter; }

// While this is on, the current rectangle is the whole drawable, and scale mode, aspect and
// whole-number scaling have no effect on it.
int M11_Render_SetPresentationFillWindow(int on) {
    M11RenderState *s = m11_render_state_record();
    if (!s->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (on != 0 && on != 1) return M11_RENDER_ERR_ARGUMENT;
    s->fill_window = on;
    return M11_RENDER_OK;
}

int M11_Render_GetPresentationFillWindow(void) { return m11_render_state_record()->fill_window; }

// Returns the rectangle in drawable pixels. Content 320 x 200 in fit mode at 16:10, with
// whole-number scaling, a window of 1000 x 700 and a drawable of 2000 x 1400, becomes 960 x 600 at
// (20, 50) in points and 1920 x 1200 at (40, 100) in pixels.
int M11_Render_ComputeDrawablePresentationRect(int window_w, int window_h, int drawable_w,
                                               int drawable_h, int content_w, int content_h,
                                               int scale_mode, int integer_scaling,
                                               int aspect_mode, int *x, int *y, int *w, int *h) {
    if (!x || !y || !w || !h) return M11_RENDER_ERR_ARGUMENT;
    if (bad_layout(content_w, content_h, scale_mode, aspect_mode)) return M11_RENDER_ERR_ARGUMENT;
    // A missing drawable size is taken from the window and a missing window size from the
    // drawable, so one known pair is enough.
    int64_t dw = drawable_w > 0 ? drawable_w : window_w;
    int64_t dh = drawable_h > 0 ? drawable_h : window_h;
    const int64_t ww = window_w > 0 ? window_w : dw;
    const int64_t wh = window_h > 0 ? window_h : dh;
    int64_t pw = 0, ph = 0;
    // Without whole-number scaling the size is found directly in drawable pixels and no snap is
    // applied.
    if (!integer_scaling) {
        picture_size(dw, dh, content_w, content_h, scale_mode, aspect_mode, false, &pw, &ph);
        return store_rect((dw - pw) / 2, (dh - ph) / 2, pw, ph, x, y, w, h);
    }
    // Whole multiples are counted in window points, so a high-density
    // display shows the same picture as a normal one.
    picture_size(ww, wh, content_w, content_h, scale_mode, aspect_mode, true, &pw, &ph);
    const int64_t px = (ww - pw) / 2, py = (wh - ph) / 2;
    // This has to stand before the divisions by the window size below.
    if (ww < 1 || wh < 1 || dw < 1 || dh < 1) return M11_RENDER_ERR_ARGUMENT;
    const int64_t rx = px * dw / ww, ry = py * dh / wh;
    // Both edges are converted and then subtracted, so each is rounded like a single point. With
    // 100 points on 150 pixels, a picture from 1 to 2 runs from pixel 1 to 3 and is 2 wide;
    // converting the width alone would give 1.
    const int64_t rw = (px + pw) * dw / ww - rx, rh = (py + ph) * dh / wh - ry;
    return store_rect(rx, ry, rw, rh, x, y, w, h);
}

// The same layout for a target with one unit of measure, where the whole-number flag merely
// permits the snap. A picture larger than the target is centred with a negative offset: 1280 wide
// in 640 starts at -320.
int M11_Render_ComputePresentationRect(int dst_w, int dst_h, int content_w, int content_h,
                                       int scale_mode, int integer_scaling, int aspect_mode,
                                       int *x, int *y, int *w, int *h) {
    if (!x || !y || !w || !h) return M11_RENDER_ERR_ARGUMENT;
    if (bad_layout(content_w, content_h, scale_mode, aspect_mode)) return M11_RENDER_ERR_ARGUMENT;
    int64_t pw = 0, ph = 0;
    picture_size(dst_w, dst_h, content_w, content_h, scale_mode, aspect_mode,
                 integer_scaling != 0, &pw, &ph);
    return store_rect(((int64_t)dst_w - pw) / 2, ((int64_t)dst_h - ph) / 2, pw, ph, x, y, w, h);
}

int M11_Render_ComputeFillWindowPresentationRect(int width, int height, int *x, int *y, int *w,
                                                 int *h) {
    if (!x || !y || !w || !h || width <= 0 || height <= 0) return M11_RENDER_ERR_ARGUMENT;
    return store_rect(0, 0, width, height, x, y, w, h);
}

// Does not check that the renderer is started, which M11_Render_GetPresentRect adds for outside
// callers. The presents store the content size before they call this, because the rectangle
// depends on it.
int m11_render_current_present_rect(int *x, int *y, int *w, int *h) {
    if (!x || !y || !w || !h) return M11_RENDER_ERR_ARGUMENT;
    const M11RenderState *s = m11_render_state_record();
    int ww, wh, dw, dh;
    sizes_or_stored(&ww, &wh, &dw, &dh);
    if (s->fill_window) return store_rect(0, 0, dw, dh, x, y, w, h);
    int cw, ch;
    content_or_default(&cw, &ch);
    return M11_Render_ComputeDrawablePresentationRect(ww, wh, dw, dh, cw, ch, s->scale_mode,
                                                      s->integer_scaling,
                                                      s->display_aspect_mode, x, y, w, h);
}

int M11_Render_GetPresentRect(int *x, int *y, int *w, int *h) {
    if (!m11_render_state_record()->initialized) return M11_RENDER_ERR_NOT_STARTED;
    return m11_render_current_present_rect(x, y, w, h);
}

// The content is stretched over the whole window, so the position scales straight across: x 960 of
// 1920 over content 320 wide is column 160, and 1919 is column 319. Points outside return 0 and
// leave the outputs as they were.
int M11_Render_MapPointToFillWindowFramebuffer(int x, int y, int window_w, int window_h,
                                               int content_w, int content_h, int *fb_x,
                                               int *fb_y) {
    if (!fb_x || !fb_y || window_w <= 0 || window_h <= 0 || content_w <= 0 || content_h <= 0) {
        return 0;
    }
    if (x < 0 || x >= window_w || y < 0 || y >= window_h) return 0;
    *fb_x = (int)clamp64((int64_t)x * content_w / window_w, 0, content_w - 1);
    *fb_y = (int)clamp64((int64_t)y * content_h / window_h, 0, content_h - 1);
    return 1;
}

namespace {

// Maps a point already in the rectangle's space to a content pixel.
int map_in_rect(int64_t px, int64_t py, int rx, int ry, int rw, int rh, int content_w,
                int content_h, int *fb_x, int *fb_y) {
    if (rw <= 0 || rh <= 0) return 0;
    // The right and bottom edges are outside, and so are the borders around the picture. With the
    // rectangle at 160, 1600 wide and content 320 wide, point 165 is column 320 * 5 / 1600 = 1.
    if (px < rx || px >= (int64_t)rx + rw || py < ry || py >= (int64_t)ry + rh) return 0;
    *fb_x = (int)clamp64((int64_t)content_w * (px - rx) / rw, 0, content_w - 1);
    *fb_y = (int)clamp64((int64_t)content_h * (py - ry) / rh, 0, content_h - 1);
    return 1;
}

}  // namespace

int M11_Render_MapPointToDrawableFramebuffer(int window_x, int window_y, int window_w,
                                             int window_h, int drawable_w, int drawable_h,
                                             int content_w, int content_h, int scale_mode,
                                             int integer_scaling, int aspect_mode, int *fb_x,
                                             int *fb_y) {
    if (!fb_x || !fb_y) return 0;
    if (window_x < 0 || window_x >= window_w || window_y < 0 || window_y >= window_h) return 0;
    // Stricter than the rectangle function, which would replace a missing drawable size: the
    // conversion below needs a real one.
    if (window_w <= 0 || window_h <= 0 || drawable_w <= 0 || drawable_h <= 0 || content_w <= 0 ||
        content_h <= 0) {
        return 0;
    }
    int rx, ry, rw, rh;
    if (M11_Render_ComputeDrawablePresentationRect(window_w, window_h, drawable_w, drawable_h,
                                                   content_w, content_h, scale_mode,
                                                   integer_scaling, aspect_mode, &rx, &ry, &rw,
                                                   &rh) != 0) {
        return 0;
    }
    // The point is moved into drawable pixels first, because the rectangle it is tested against is
    // in that unit.
    const int64_t dx = (int64_t)drawable_w * window_x / window_w;
    const int64_t dy = (int64_t)drawable_h * window_y / window_h;
    return map_in_rect(dx, dy, rx, ry, rw, rh, content_w, content_h, fb_x, fb_y);
}

int M11_Render_MapPointToFramebuffer(int x, int y, int dst_w, int dst_h, int content_w,
                                     int content_h, int scale_mode, int integer_scaling,
                                     int aspect_mode, int *fb_x, int *fb_y) {
    if (!fb_x || !fb_y) return 0;
    if (dst_w <= 0 || dst_h <= 0 || content_w <= 0 || content_h <= 0) return 0;
    if (x < 0 || x >= dst_w || y < 0 || y >= dst_h) return 0;
    int rx, ry, rw, rh;
    if (M11_Render_ComputePresentationRect(dst_w, dst_h, content_w, content_h, scale_mode,
                                           integer_scaling, aspect_mode, &rx, &ry, &rw,
                                           &rh) != 0) {
        return 0;
    }
    return map_in_rect(x, y, rx, ry, rw, rh, content_w, content_h, fb_x, fb_y);
}

// Uses the state's layout for a live pointer position, and returns 0 for points that hit no
// picture pixel.
int M11_Render_MapWindowToFramebuffer(int window_x, int window_y, int *fb_x, int *fb_y) {
    const M11RenderState *s = m11_render_state_record();
    if (!s->initialized || !fb_x || !fb_y) return 0;
    int ww, wh, dw, dh;
    // If the sizes cannot be read the point is refused, since stored sizes that no longer fit
    // would send it to the wrong pixel.
    if (!live_sizes(&ww, &wh, &dw, &dh)) return 0;
    int cw, ch;
    content_or_default(&cw, &ch);
    // Filling the window needs its own mapping, as the drawn rectangle then ignores the scale and
    // aspect modes. Window points suffice here because the picture covers the full width and
    // height.
    if (s->fill_window) {
        return M11_Render_MapPointToFillWindowFramebuffer(window_x, window_y, ww, wh, cw, ch,
                                                          fb_x, fb_y);
    }
    return M11_Render_MapPointToDrawableFramebuffer(window_x, window_y, ww, wh, dw, dh, cw, ch,
                                                    s->scale_mode, s->integer_scaling,
                                                    s->display_aspect_mode, fb_x, fb_y);
}

int M11_Render_GetWindowWidth(void) {
    int ww, wh, dw, dh;
    sizes_or_stored(&ww, &wh, &dw, &dh);
    return ww;
}

int M11_Render_GetWindowHeight(void) {
    int ww, wh, dw, dh;
    sizes_or_stored(&ww, &wh, &dw, &dh);
    return wh;
}

// Unlike the two getters above it does not fall back on stored sizes. It returns 0 and writes
// nothing if the live ones cannot be read.
int M11_Render_GetWindowAndDrawableSize(int *window_w, int *window_h, int *drawable_w,
                                        int *drawable_h) {
    if (!m11_render_state_record()->initialized || !window_w || !window_h || !drawable_w ||
        !drawable_h) {
        return 0;
    }
    int ww, wh, dw, dh;
    if (!live_sizes(&ww, &wh, &dw, &dh)) return 0;
    *window_w = ww;
    *window_h = wh;
    *drawable_w = dw;
    *drawable_h = dh;
    return 1;
}
