/*
 * Turns indexed or RGBA pictures into a texture and shows them in the window. The indexed entry
 * points check their arguments, describe the work in an IndexedJob and hand it to
 * present_indexed_job, which converts into a spare buffer, applies the filters and compares the
 * result with the picture on show. If something differs, the buffers change places and
 * draw_picture uploads and presents. RGBA pictures skip the job and send only the band of rows
 * that changed, when the texture still holds the last one. The static buffers and records here
 * live until m11_present_release, and the presents share them, so they must not overlap.
 */
#include "shared/video/present_m11.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "shared/core/gk_pages.h"
#include "platform/platform_core.h"
#include "platform/platform_video.h"
#include "shared/video/render_filters_m11.h"
#include "shared/video/render_m11.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

bool s_timing_on = false;
// Describes the last completed present that was timed; its valid field stays 0 until one has gone
// through.
M11PresentTiming s_last_timing = {};

// Scratch copies for the indexed pre-filters, so the caller's pixels stay
// untouched.
uint8_t s_scratch_indexed[M11_FRAMEBUFFER_SIZE];
uint8_t s_scratch_scaled[M11_FRAMEBUFFER_SIZE];
uint8_t s_scratch_resolution[M11_FRAMEBUFFER_SIZE];

// Results of the first and second EPX doubling, kept between presents to avoid allocating for each
// frame. Two are needed because the second doubling reads the first result while it writes its
// own.
uint8_t *s_epx_first = nullptr;
int s_epx_first_size = 0;
uint8_t *s_epx_second = nullptr;
int s_epx_second_size = 0;

// Limit for each side of a requested target or a block-enlarged picture.
constexpr int k_max_target = 4096;
// Keeps every byte count of a picture inside int arithmetic.
constexpr int k_max_source_side = 16384;

// A counter frequency of 0 gives 0.0 instead of a division by zero.
double ms_between(uint64_t a, uint64_t b) {
    const uint64_t freq = PLAT_GetPerformanceFrequency();
    return freq ? (double)(b - a) * 1000.0 / (double)freq : 0.0;
}

using ColorTable = uint8_t[256][4];

void build_palette_table(ColorTable table) {
    for (int v = 0; v < 256; ++v) {
        m11_render_palette_color((uint8_t)v, table[v]);
        // Alpha is set after the colour call, so entries are opaque whatever that call left in the
        // fourth byte.
        table[v][3] = 255;
    }
}

// Only the low four bits choose a colour, yet all 256 entries are filled, so a pixel value needs
// no check when it is looked up: value 19 gets colour 3.
void build_special_table(ColorTable table, int special_palette) {
    const int level = m11_render_state_record()->palette_level;
    for (int v = 0; v < 256; ++v) {
        const uint8_t *rgb = F9011_VGA_GetSpecialColorRgb_Compat(v & 15, special_palette);
        // A colour the special palette lacks comes from the normal palette at the current level,
        // and a level outside 0 to 5 counts as 0.
        if (!rgb) rgb = F9010_VGA_GetColorRgb_Compat(v & 15, level < 0 || level > 5 ? 0 : level);
        std::memcpy(table[v], rgb, 3);
        table[v][3] = 255;
    }
}

void convert_one_to_one(const uint8_t *src, int w, int h, const ColorTable table, uint8_t *dst) {
    const size_t n = (size_t)w * (size_t)h;
    for (size_t i = 0; i < n; ++i) std::memcpy(dst + i * 4, table[src[i]], 4);
}

// Nearest neighbour with exact integer steps; a destination row that maps to
// the same source row as the one before is a copy of it. A new row is
// written source pixel by source pixel, its colour as one word over the
// run of columns it covers: the picture is converted for every frame
// presented, and a look-up of the column and the colour for each window
// pixel cost most of the present.
void convert_resampled(const uint8_t *src, int sw, int sh, const ColorTable table, uint8_t *dst,
                       int dw, int dh) {
    // The destination columns of each source column (none for one skipped
    // when shrinking).
    static std::vector<int> runs;
    // The vector is static so that its memory is reused from frame to frame, which also means two
    // conversions must not run at once.
    runs.assign((size_t)sw, 0);
    int sx = 0;
    int64_t rem = 0;
    for (int x = 0; x < dw; ++x) {
        // Counts how many destination columns each source column covers, and the counts add up to
        // dw. Widening 3 columns to 5 gives runs of 2, 2 and 1.
        ++runs[(size_t)sx];
        rem += sw;
        // The remainder replaces a division per column and gives the same result as x * sw / dw
        // rounded down. When shrinking, it can step over several columns: 5 to 2 gives runs of 1,
        // 0, 1, 0, 0. The index reaches sw only after the last column, so it stays in range where
        // it is used.
        while (rem >= dw) {
            rem -= dw;
            ++sx;
        }
    }
    uint32_t colours[256];
    // Copying the bytes keeps red, green, blue and alpha in memory order on any machine, and one
    // word is then written per pixel.
    std::memcpy(colours, table, sizeof colours);
    const int *run = runs.data();
    const size_t row_bytes = (size_t)dw * 4;
    int sy = 0, previous_sy = -1;
    rem = 0;
    for (int y = 0; y < dh; ++y) {
        uint8_t *out = dst + (size_t)y * row_bytes;
        // Since previous_sy starts at -1, the first row is converted and there is a finished row
        // above whenever this copy runs.
        if (sy == previous_sy) {
            std::memcpy(out, out - row_bytes, row_bytes);
        } else {
            const uint8_t *row = src + (size_t)sy * (size_t)sw;
            uint8_t *o = out;
            for (int x = 0; x < sw; ++x) {
                const uint32_t c = colours[row[x]];
                for (int k = run[x]; k > 0; --k, o += 4) std::memcpy(o, &c, 4);
            }
        }
        previous_sy = sy;
        rem += sh;
        // Rows use the same remainder stepping as columns, so both directions round alike.
        while (rem >= dh) {
            rem -= dh;
            ++sy;
        }
    }
}

// Source pixel (x, y) fills the f x f block at (f x, f y).
void convert_blocks(const uint8_t *src, int w, int h, int f, const ColorTable table, uint8_t *dst) {
    const size_t row_bytes = (size_t)w * (size_t)f * 4;
    for (int y = 0; y < h; ++y) {
        uint8_t *out = dst + (size_t)y * (size_t)f * row_bytes;
        const uint8_t *row = src + (size_t)y * (size_t)w;
        for (int x = 0; x < w; ++x) {
            const uint8_t *c = table[row[x]];
            for (int i = 0; i < f; ++i) std::memcpy(out + ((size_t)x * f + i) * 4, c, 4);
        }
        // The first output row of a block row is built pixel by pixel, and the other f - 1 are
        // copies of it.
        for (int i = 1; i < f; ++i) std::memcpy(out + (size_t)i * row_bytes, out, row_bytes);
    }
}

// Plain and Blocks use the normal palette, and Blocks enlarges by a whole factor. The two special
// kinds use a special palette, and SpecialGraded may have colour grading applied as well.
enum class Conversion { Plain, Blocks, Special, SpecialGraded };

// Everything present_indexed_job needs to know about one picture. The entry points must have
// checked it, because the job is not checked again there.
struct IndexedJob {
    const uint8_t *pixels;
    int src_w, src_h;
    int content_w, content_h;  // also the size the CPU-upscale test compares with
    // Whether an active modern presentation leaves the scaling of this picture to the renderer.
    bool modern_counts;
    uint8_t *scratch;  // null: no pre-filters
    Conversion conversion;
    int factor;
    int special_palette;
    bool post_filters;
    // When false, an overlay that is waiting is not touched by this present.
    bool overlay;
    bool timing;
};

// What the last game picture sent to the window was shown with; the
// picture itself stays in the render state's buffer. A running game asks
// for a present at every tick whether or not its picture changed (title B's
// hall, a game-over screen: 18 a second), and on a software renderer each
// upload and present costs milliseconds; one that would show the very same
// picture again is left out. The next picture is converted into a spare
// buffer beside it, so telling the two apart costs a comparison and no copy.
struct Shown {
    bool valid = false;
    uint32_t generation = 0;
    int pw = 0, ph = 0, rx = 0, ry = 0, rw = 0, rh = 0, cells_x = 0, cells_y = 0;
    // The renderer applies these after the pixels are uploaded, so a change in them would not show
    // up when the pixels are compared. They have to be remembered separately.
    int filter = 0, grid_on = 0, grid_opacity = 0;
};
Shown s_shown;

// The launcher's last picture as the texture holds it. The launcher draws
// its whole 1920x1080 picture at each step of its animations, though most
// steps change one glow, and on a software renderer uploading the whole
// picture was the larger part of an idle launcher's time; the rows the
// texture already holds are not sent again.
struct RgbaShown {
    bool valid = false;
    uint32_t generation = 0;
    // The texture and buffer addresses are only compared, not read through. A new texture, or
    // buffers that changed places in an indexed present, no longer match, and the whole picture is
    // sent again.
    const PLAT_Texture *texture = nullptr;
    const uint8_t *buffer = nullptr;
    int w = 0, h = 0;
};
RgbaShown s_rgba_shown;
// Rows uploaded by the last RGBA present; 0 means that nothing had changed or that drawing failed.
int s_rgba_rows_sent = 0;

// Changes places with the render state's buffer after a new indexed picture, so either allocation
// can end up here. Whatever it points to at the end is freed by m11_present_release.
uint8_t *s_spare = nullptr;
size_t s_spare_bytes = 0;

// The spare buffer as large as the render state's, or null without memory.
uint8_t *spare_buffer(const M11RenderState *s) {
    // Sized for the whole texture and not just the picture, because this buffer may become the
    // render state's own, which has to hold a full texture.
    const size_t bytes = (size_t)s->texture_width * (size_t)s->texture_height * 4;
    if (s_spare_bytes < bytes) {
        uint8_t *grown = static_cast<uint8_t *>(std::realloc(s_spare, bytes));
        // The old spare is still valid and owned after a failed realloc. The caller then converts
        // straight into the render state's buffer.
        if (!grown) return nullptr;
        s_spare = grown;
        s_spare_bytes = bytes;
    }
    return s_spare;
}

// The layout and settings are compared first, as that is cheap, and the pixels only if everything
// else agrees. The sizes must match before the bytes are compared, because both buffers hold rows
// packed at pw.
bool shows_the_same(const M11RenderState *s, const uint8_t *next, int pw, int ph, int rx, int ry, int rw, int rh,
                    int cells_x, int cells_y) {
    const Shown &k = s_shown;
    if (!k.valid || k.generation != s->window_generation || k.pw != pw || k.ph != ph || k.rx != rx ||
        k.ry != ry || k.rw != rw || k.rh != rh || k.cells_x != cells_x || k.cells_y != cells_y ||
        k.filter != s->scale_filter || k.grid_on != s->pixel_grid_on || k.grid_opacity != s->pixel_grid_opacity) {
        return false;
    }
    return std::memcmp(next, s->rgba_buffer, (size_t)pw * (size_t)ph * 4) == 0;
}

// Stores no pixels: the picture on show stays in the render state's buffer, which shows_the_same
// reads later. It must therefore be called after the buffers have changed places.
void keep_shown(const M11RenderState *s, int pw, int ph, int rx, int ry, int rw, int rh, int cells_x,
                int cells_y) {
    Shown &k = s_shown;
    k.generation = s->window_generation;
    k.pw = pw, k.ph = ph, k.rx = rx, k.ry = ry, k.rw = rw, k.rh = rh, k.cells_x = cells_x, k.cells_y = cells_y;
    k.filter = s->scale_filter, k.grid_on = s->pixel_grid_on, k.grid_opacity = s->pixel_grid_opacity;
    k.valid = true;
}

// keep: a game picture, which later ones are compared with; any other
// present (the launcher's, a movie's, black) leaves nothing on show to
// compare with. Rows first_row .. first_row + rows - 1 are uploaded, all of
// them when rows is negative.
int draw_picture(M11RenderState *s, int pw, int ph, int rx, int ry, int rw, int rh, int cells_x,
                 int cells_y, M11PresentTiming *timing, bool keep = false, int first_row = 0, int rows = -1) {
    // Both records are dropped before anything can fail, so after an error the next present sends
    // its picture in full. On success they are set again, here for a game picture and in
    // M11_Render_PresentRGBA for a launcher one.
    s_shown.valid = false;
    s_rgba_shown.valid = false;
    if (rows < 0) first_row = 0, rows = ph;
    if (timing) timing->sent = 1;
    uint64_t t0 = timing ? PLAT_GetPerformanceCounter() : 0;
    const PLAT_Rect area = {0, first_row, pw, rows};
    // With no rows to send, the upload is skipped but the texture is still drawn and presented.
    // The rows lie packed at pw in the buffer although the texture may be wider.
    if (rows > 0 &&
        !PLAT_UpdateTexture(s->texture, &area, s->rgba_buffer + (size_t)first_row * (size_t)pw * 4, pw * 4)) {
        return M11_RENDER_ERR_TEXTURE;
    }
    uint64_t t1 = timing ? PLAT_GetPerformanceCounter() : 0;
    PLAT_SetRenderDrawColor(s->renderer, 0, 0, 0, 255);
    // Clearing paints the borders around the picture black.
    if (!PLAT_RenderClear(s->renderer)) return M11_RENDER_ERR_RENDERER;
    // The texture may be larger than the picture, so only its top left part is drawn.
    const PLAT_FRect src = {0.0f, 0.0f, (float)pw, (float)ph};
    const PLAT_FRect dst = {(float)rx, (float)ry, (float)rw, (float)rh};
    if (!PLAT_RenderTexture(s->renderer, s->texture, &src, &dst)) return M11_RENDER_ERR_RENDERER;
    // The grid goes over the drawn picture, so it has to come after the texture and before the
    // present.
    m11_render_draw_pixel_grid(rx, ry, rw, rh, cells_x, cells_y);
    uint64_t t2 = timing ? PLAT_GetPerformanceCounter() : 0;
    if (!PLAT_RenderPresent(s->renderer)) return M11_RENDER_ERR_RENDERER;
    // Recorded only once the window has really been given the picture.
    if (keep) keep_shown(s, pw, ph, rx, ry, rw, rh, cells_x, cells_y);
    if (timing) {
        const uint64_t t3 = PLAT_GetPerformanceCounter();
        timing->texture_upload_ms = ms_between(t0, t1);
        timing->renderer_submit_ms = ms_between(t1, t2);
        timing->present_call_ms = ms_between(t2, t3);
    }
    return M11_RENDER_OK;
}

// Runs one checked job from indexed pixels to the window. A picture identical to the one on show
// returns success without an upload or a present.
int present_indexed_job(const IndexedJob &job) {
    M11RenderState *s = m11_render_state_record();
    const bool timing_on = job.timing && s_timing_on;
    // Cleared at the start so that a present that fails does not leave the previous times looking
    // current.
    if (timing_on) s_last_timing = M11PresentTiming{};

    // The rectangle below is computed from the stored content size, so this must come first.
    s->content_width = job.content_w;
    s->content_height = job.content_h;
    int rx = 0, ry = 0, rw = 0, rh = 0;
    // With no rectangle the zeros switch off the CPU scaling, and the picture is converted at its
    // content size.
    if (m11_render_current_present_rect(&rx, &ry, &rw, &rh) != 0) rx = ry = rw = rh = 0;

    // The renderer scales when a smoothing filter is chosen, because pixels already brought to
    // size would leave it nothing to smooth.
    const bool gpu_scales = (job.modern_counts && s->modern_presentation_active) ||
                            s->scale_filter != 0;
    // Otherwise the picture is converted straight to the size of the rectangle: content of 320 x
    // 200 in a rectangle of 1600 x 1000 makes a picture of 1600 x 1000, which is then drawn one to
    // one.
    const bool cpu_upscale = !gpu_scales && rw > 0 && rh > 0 &&
                             (rw != job.content_w || rh != job.content_h);
    const int pw = cpu_upscale ? rw : job.content_w;
    const int ph = cpu_upscale ? rh : job.content_h;

    // Must come before the spare buffer is fetched, since that takes its size from the texture. It
    // may also move the render state's buffer.
    int rc = m11_render_ensure_texture(pw, ph);
    if (rc != 0) return rc;
    s->presented_width = pw;
    s->presented_height = ph;

    M11PresentTiming timing = {};
    const uint64_t t0 = timing_on ? PLAT_GetPerformanceCounter() : 0;

    const uint8_t *pixels = job.pixels;
    // The scratch buffers hold exactly one framebuffer, so pictures of another size go without the
    // pre-filters.
    if (job.scratch && job.src_w == M11_FRAMEBUFFER_WIDTH &&
        job.src_h == M11_FRAMEBUFFER_HEIGHT && s->dither_cleanup_on) {
        std::memcpy(job.scratch, pixels, M11_FRAMEBUFFER_SIZE);
        m11_render_indexed_prefilters(job.scratch, job.src_w, job.src_h);
        pixels = job.scratch;
    }

    ColorTable table;
    if (job.conversion == Conversion::Special || job.conversion == Conversion::SpecialGraded) {
        build_special_table(table, job.special_palette);
    } else {
        build_palette_table(table);
    }
    // Beside the picture on show when there is room, else over it.
    uint8_t *spare = spare_buffer(s);
    uint8_t *out = spare ? spare : s->rgba_buffer;
    // Blocks fit only if the picture keeps its content size. When the CPU scales to the rectangle,
    // the source is resampled in one step, not enlarged twice.
    if (job.conversion == Conversion::Blocks && pw == job.content_w && ph == job.content_h) {
        convert_blocks(pixels, job.src_w, job.src_h, job.factor, table, out);
    } else if (pw == job.src_w && ph == job.src_h) {
        convert_one_to_one(pixels, job.src_w, job.src_h, table, out);
    } else {
        convert_resampled(pixels, job.src_w, job.src_h, table, out, pw, ph);
    }
    // Only this kind of job is graded at this point, and only while the V2 presentation and
    // grading are both on.
    if (job.conversion == Conversion::SpecialGraded && s->v2_presentation_active &&
        s->grading_on) {
        m11_render_grade_rgba(out, pw, ph);
    }
    if (job.post_filters) m11_render_post_filters(out, pw, ph);
    // Blended after the post filters, so they do not alter the overlay. Its position is in source
    // pixels, hence the source size.
    if (job.overlay) m11_render_blend_next_overlay(out, pw, ph, job.src_w, job.src_h);
    const uint64_t t1 = timing_on ? PLAT_GetPerformanceCounter() : 0;

    // Comparing needs the old picture intact, which is the case only if the new one was written to
    // a spare buffer.
    if (spare && shows_the_same(s, spare, pw, ph, rx, ry, rw, rh, job.content_w, job.content_h)) {
        timing.sent = 0;
    } else {
        if (spare) {
            // The new picture becomes the one on show; the old one's buffer,
            // at least the texture's size, is the next spare.
            std::swap(s->rgba_buffer, s_spare);
            s_spare_bytes = (size_t)s->texture_width * (size_t)s->texture_height * 4;
        }
        // The picture is kept for later comparison only when a spare buffer was used.
        rc = draw_picture(s, pw, ph, rx, ry, rw, rh, job.content_w, job.content_h,
                          timing_on ? &timing : nullptr, spare != nullptr);
        if (rc != 0) return rc;
    }
    // Reached by presents that went through, including one that was left out as identical, whose
    // upload and present times stay 0.
    if (timing_on) {
        timing.framebuffer_convert_ms = ms_between(t0, t1);
        timing.texture_width = pw;
        timing.texture_height = ph;
        timing.cpu_nearest_upscale = cpu_upscale ? 1 : 0;
        timing.valid = 1;
        s_last_timing = timing;
    }
    return M11_RENDER_OK;
}

// The limit of 16384 per side keeps the largest picture at 16384 * 16384 * 4 = 1073741824 bytes,
// which still fits in an int.
bool bad_source(const uint8_t *pixels, int width, int height) {
    return !pixels || width <= 0 || height <= 0 || width > k_max_source_side ||
           height > k_max_source_side;
}

bool bad_target(int target_width, int target_height) {
    return target_width < 1 || target_width > k_max_target || target_height < 1 ||
           target_height > k_max_target;
}

// Starts from zeros, so pre-filters, overlay and timing are off until an entry point turns them
// on. The content size equals the source size until it is overwritten.
IndexedJob plain_job(const uint8_t *pixels, int width, int height) {
    IndexedJob job = {};
    job.pixels = pixels;
    job.src_w = width;
    job.src_h = height;
    job.content_w = width;
    job.content_h = height;
    job.modern_counts = true;
    job.conversion = Conversion::Plain;
    job.factor = 1;
    job.post_filters = true;
    return job;
}

}  // namespace

// Makes sure that the texture and the state's pixel buffer hold at least width x height. Both grow
// together, because the presents write a picture into the buffer and then upload it.
int m11_render_ensure_texture(int width, int height) {
    M11RenderState *s = m11_render_state_record();
    if (width <= 0 || height <= 0) return M11_RENDER_ERR_ARGUMENT;
    if (s->texture && s->texture_width >= width && s->texture_height >= height) {
        return M11_RENDER_OK;
    }
    // Never shrink: a wide-but-short picture after a tall one keeps the height.
    int tw = width > M11_RENDER_MIN_TEXTURE_WIDTH ? width : M11_RENDER_MIN_TEXTURE_WIDTH;
    int th = height > M11_RENDER_MIN_TEXTURE_HEIGHT ? height : M11_RENDER_MIN_TEXTURE_HEIGHT;
    // After a texture of 1280 x 1080, a request for 1920 x 200 makes one of 1920 x 1080 if the
    // minimum sizes are smaller. Alternating shapes therefore settle on one texture.
    if (s->texture_width > tw) tw = s->texture_width;
    if (s->texture_height > th) th = s->texture_height;
    const size_t grown_bytes = (size_t)tw * (size_t)th * 4;
    uint8_t *grown = (uint8_t *)std::realloc(s->rgba_buffer, grown_bytes);
    // The old buffer and texture are untouched at this point and still match each other, so later
    // presents of the old size keep working.
    if (!grown) return M11_RENDER_ERR_TEXTURE;
    // The next present writes the whole picture into it.
    gk_populate_pages(grown, grown_bytes);
    s->rgba_buffer = grown;
    // The old texture is given up before the new one is made. The cleared pointer and sizes make
    // the next call try again if the creation below fails.
    m11_render_retire_texture(s->texture);
    s->texture = nullptr;
    s->texture_width = 0;
    s->texture_height = 0;
    PLAT_Texture *texture = PLAT_CreateStreamingTextureRGBA32(s->renderer, tw, th);
    if (!texture) return M11_RENDER_ERR_TEXTURE;
    // A new texture does not know the chosen filter, so it is set again here.
    PLAT_SetTextureScaleMode(texture, s->scale_filter == 1 ? PLAT_SCALEMODE_LINEAR
                                                           : PLAT_SCALEMODE_NEAREST);
    s->texture = texture;
    s->texture_width = tw;
    s->texture_height = th;
    return M11_RENDER_OK;
}

int M11_Render_Present(void) {
    M11RenderState *s = m11_render_state_record();
    if (!s->initialized) return M11_RENDER_ERR_NOT_STARTED;
    return M11_Render_PresentIndexed(s->framebuffer, M11_FRAMEBUFFER_WIDTH,
                                     M11_FRAMEBUFFER_HEIGHT);
}

// Leaves the pixel buffer and the presented size alone. Both records are dropped because the
// window no longer shows their picture, and the same picture would otherwise be left out next
// time.
int M11_Render_PresentBlack(void) {
    M11RenderState *s = m11_render_state_record();
    if (!s->initialized) return M11_RENDER_ERR_NOT_STARTED;
    s_shown.valid = false;
    s_rgba_shown.valid = false;
    PLAT_SetRenderDrawColor(s->renderer, 0, 0, 0, 255);
    if (!PLAT_RenderClear(s->renderer)) return M11_RENDER_ERR_RENDERER;
    if (!PLAT_RenderPresent(s->renderer)) return M11_RENDER_ERR_RENDERER;
    return M11_RENDER_OK;
}

// The basic indexed present, with pre-filters, overlay and timing turned on. Calls for factor 1 or
// for an unchanged size also end here.
int M11_Render_PresentIndexed(const uint8_t *pixels, int width, int height) {
    if (!m11_render_state_record()->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (bad_source(pixels, width, height)) return M11_RENDER_ERR_ARGUMENT;
    IndexedJob job = plain_job(pixels, width, height);
    job.scratch = s_scratch_indexed;
    job.overlay = true;
    job.timing = true;
    return present_indexed_job(job);
}

int M11_Render_PresentScaledIndexed(const uint8_t *pixels, int width, int height, int factor) {
    if (factor == 1) return M11_Render_PresentIndexed(pixels, width, height);
    if (!m11_render_state_record()->initialized) return M11_RENDER_ERR_NOT_STARTED;
    // The factor is checked before it is used as a divisor, and dividing the limit avoids an
    // overflow in the product. For factor 3 the widest source is 1365, which makes 4095.
    if (bad_source(pixels, width, height) || factor < 1 || width > k_max_target / factor ||
        height > k_max_target / factor) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    IndexedJob job = plain_job(pixels, width, height);
    // The enlarged size is the content size, so the layout and the pixel grid count enlarged
    // pixels: 320 x 200 by 3 is laid out as 960 x 600.
    job.content_w = width * factor;
    job.content_h = height * factor;
    job.scratch = s_scratch_scaled;
    job.conversion = Conversion::Blocks;
    job.factor = factor;
    return present_indexed_job(job);
}

// Presents the source as if it were target_width x target_height. The pixels are resampled from
// the source directly to the final size, with no picture of the target size in between when the
// CPU scales.
int M11_Render_PresentIndexedToResolution(const uint8_t *pixels, int width, int height,
                                          int target_width, int target_height) {
    if (target_width == width && target_height == height) {
        return M11_Render_PresentIndexed(pixels, width, height);
    }
    if (!m11_render_state_record()->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (bad_source(pixels, width, height) || bad_target(target_width, target_height)) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    IndexedJob job = plain_job(pixels, width, height);
    job.content_w = target_width;
    job.content_h = target_height;
    job.scratch = s_scratch_resolution;
    job.overlay = true;
    job.timing = true;
    return present_indexed_job(job);
}

int M11_Render_PresentIndexedWithSpecialPalette(const uint8_t *pixels, int width, int height,
                                                int special_palette) {
    if (!m11_render_state_record()->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (bad_source(pixels, width, height) || special_palette < 0 || special_palette > 7) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    IndexedJob job = plain_job(pixels, width, height);
    // An active modern presentation does not hand the scaling of these pictures to the renderer; a
    // chosen smoothing filter still does.
    job.modern_counts = false;
    job.conversion = Conversion::Special;
    job.special_palette = special_palette;
    job.post_filters = false;
    return present_indexed_job(job);
}

int M11_Render_PresentIndexedToResolutionWithSpecialPalette(const uint8_t *pixels, int width,
                                                            int height, int target_width,
                                                            int target_height,
                                                            int special_palette) {
    // A target equal to the source takes the simpler special path, which applies neither grading
    // nor post filters.
    if (target_width == width && target_height == height) {
        return M11_Render_PresentIndexedWithSpecialPalette(pixels, width, height,
                                                           special_palette);
    }
    if (!m11_render_state_record()->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (bad_source(pixels, width, height) || bad_target(target_width, target_height) ||
        special_palette < 0 || special_palette > 7) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    IndexedJob job = plain_job(pixels, width, height);
    job.content_w = target_width;
    job.content_h = target_height;
    // Unlike the call without a target, this one keeps the post filters that plain_job turned on
    // and can be graded.
    job.conversion = Conversion::SpecialGraded;
    job.special_palette = special_palette;
    return present_indexed_job(job);
}

// Doubles a picture in both directions and rounds diagonal edges. The output holds only indexes
// found in the source, so the same palette still fits. The buffer must be null or come from
// malloc, and it must not be the source, because it may be moved and is written while the source
// is read. Returns 0 for bad arguments and for lack of memory.
int m11_epx_expand_indexed_to(const uint8_t *src, int width, int height, uint8_t **buffer,
                              int *buffer_size) {
    // Half the source limit per side, so that the doubled picture is itself a valid source for a
    // present.
    if (!src || !buffer || !buffer_size || width <= 0 || height <= 0 ||
        width > k_max_source_side / 2 || height > k_max_source_side / 2) {
        return 0;
    }
    const int ow = width * 2, oh = height * 2;
    const int needed = ow * oh;
    // Reallocated at every change of size, also to a smaller one, so the stored size is exactly
    // that of the picture.
    if (!*buffer || *buffer_size != needed) {
        uint8_t *grown = (uint8_t *)std::realloc(*buffer, (size_t)needed);
        if (!grown) return 0;
        *buffer = grown;
        *buffer_size = needed;
    }
    uint8_t *out = *buffer;
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = src + (size_t)y * width;
        // Beyond an edge the pixel itself stands in for the missing neighbour, so nothing outside
        // the source is read.
        const uint8_t *above = y > 0 ? row - width : row;
        const uint8_t *below = y + 1 < height ? row + width : row;
        uint8_t *top = out + (size_t)(2 * y) * ow;
        uint8_t *bottom = top + ow;
        for (int x = 0; x < width; ++x) {
            const uint8_t p = row[x];
            const uint8_t a = above[x];
            const uint8_t b = x + 1 < width ? row[x + 1] : p;
            const uint8_t c = x > 0 ? row[x - 1] : p;
            const uint8_t d = below[x];
            // A corner takes the neighbours' index if the two beside it agree and each differs
            // from the neighbour opposite it. With pixel 1, left and above 5, right and below 1,
            // the top left corner becomes 5 and the other three stay 1, which cuts the step off a
            // diagonal.
            top[2 * x] = (c == a && c != d && a != b) ? a : p;
            top[2 * x + 1] = (a == b && a != c && b != d) ? b : p;
            bottom[2 * x] = (d == c && d != b && c != a) ? c : p;
            bottom[2 * x + 1] = (b == d && b != a && d != c) ? d : p;
        }
    }
    return 1;
}

// A failed expansion is reported as an argument error, also when memory was short. Whether the
// renderer is started is checked afterwards by the present that is called.
int M11_Render_PresentEpxIndexed(const uint8_t *pixels, int width, int height) {
    if (!m11_epx_expand_indexed_to(pixels, width, height, &s_epx_first, &s_epx_first_size)) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    return M11_Render_PresentIndexed(s_epx_first, width * 2, height * 2);
}

int M11_Render_PresentEpxIndexedToResolution(const uint8_t *pixels, int width, int height,
                                             int target_width, int target_height) {
    if (!m11_epx_expand_indexed_to(pixels, width, height, &s_epx_first, &s_epx_first_size)) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    return M11_Render_PresentIndexedToResolution(s_epx_first, width * 2, height * 2,
                                                 target_width, target_height);
}

// Factor 1 leaves EPX out, 2 doubles once and 4 doubles twice; other factors are refused.
int M11_Render_PresentEpxIndexedToResolutionAtScale(const uint8_t *pixels, int width,
                                                    int height, int target_width,
                                                    int target_height, int factor) {
    if (factor == 1) {
        return M11_Render_PresentIndexedToResolution(pixels, width, height, target_width,
                                                     target_height);
    }
    if (factor != 2 && factor != 4) return M11_RENDER_ERR_ARGUMENT;
    if (!m11_epx_expand_indexed_to(pixels, width, height, &s_epx_first, &s_epx_first_size)) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    if (factor == 2) {
        return M11_Render_PresentIndexedToResolution(s_epx_first, width * 2, height * 2,
                                                     target_width, target_height);
    }
    // The second doubling accepts sides up to 8192, so for factor 4 the original may have at most
    // 4096 per side.
    if (!m11_epx_expand_indexed_to(s_epx_first, width * 2, height * 2, &s_epx_second,
                                   &s_epx_second_size)) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    return M11_Render_PresentIndexedToResolution(s_epx_second, width * 4, height * 4,
                                                 target_width, target_height);
}

// The doubling compares raw indexes, before the palette is applied, so two indexes with the same
// colour still count as different.
int M11_Render_PresentEpxIndexedWithSpecialPalette(const uint8_t *pixels, int width, int height,
                                                   int special_palette) {
    if (!m11_epx_expand_indexed_to(pixels, width, height, &s_epx_first, &s_epx_first_size)) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    return M11_Render_PresentIndexedWithSpecialPalette(s_epx_first, width * 2, height * 2,
                                                       special_palette);
}

int M11_Render_PresentEpxIndexedToResolutionWithSpecialPalette(const uint8_t *pixels, int width,
                                                               int height, int target_width,
                                                               int target_height,
                                                               int special_palette) {
    if (!m11_epx_expand_indexed_to(pixels, width, height, &s_epx_first, &s_epx_first_size)) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    return M11_Render_PresentIndexedToResolutionWithSpecialPalette(
        s_epx_first, width * 2, height * 2, target_width, target_height, special_palette);
}

// Copies the picture into the state's buffer at its own size and leaves the scaling to the
// renderer. If the texture still holds the last RGBA picture, only the rows from the first change
// to the last are copied and sent.
int M11_Render_PresentRGBA(const uint8_t *rgba, int width, int height) {
    M11RenderState *s = m11_render_state_record();
    if (!s->initialized) return M11_RENDER_ERR_NOT_STARTED;
    if (!rgba || width <= 0 || height <= 0 || width > k_max_source_side ||
        height > k_max_source_side) {
        return M11_RENDER_ERR_ARGUMENT;
    }
    s->content_width = width;
    s->content_height = height;
    int rx = 0, ry = 0, rw = 0, rh = 0;
    if (m11_render_current_present_rect(&rx, &ry, &rw, &rh) != 0) rx = ry = rw = rh = 0;
    int rc = m11_render_ensure_texture(width, height);
    if (rc != 0) return rc;
    s->presented_width = width;
    s->presented_height = height;
    const size_t bytes = (size_t)width * (size_t)height * 4;
    const int brightness = M11_Render_GetGlobalBrightness();
    const RgbaShown &k = s_rgba_shown;
    // The buffer can be compared with the caller's pixels only if it holds them unaltered, hence
    // the neutral brightness. The other conditions make sure that buffer and texture are still the
    // ones that picture was put in.
    const bool held = brightness == 100 && k.valid && k.generation == s->window_generation &&
                      k.texture == s->texture && k.buffer == s->rgba_buffer && k.w == width && k.h == height;
    int first = 0, rows = height;
    if (held) {
        // The band from the first row that changed to the last.
        const size_t row_bytes = (size_t)width * 4;
        int last = -1;
        first = -1;
        for (int y = 0; y < height; ++y) {
            const uint8_t *from = rgba + (size_t)y * row_bytes;
            uint8_t *to = s->rgba_buffer + (size_t)y * row_bytes;
            if (std::memcmp(from, to, row_bytes) == 0) continue;
            // The buffer is brought up to date row by row during the search, so it equals the new
            // picture at the end.
            std::memcpy(to, from, row_bytes);
            if (first < 0) first = y;
            last = y;
        }
        // If rows 100 and 140 changed, 41 rows are sent, including the equal ones between them. If
        // none changed the count is 0, and the texture is presented again without an upload.
        rows = first < 0 ? 0 : last - first + 1;
        if (first < 0) first = 0;
    } else {
        std::memcpy(s->rgba_buffer, rgba, bytes);
        // Applied to the copy, so the caller's pixels stay as they are; alpha is skipped.
        if (brightness != 100) {
            for (size_t i = 0; i < bytes; i += 4) {
                for (int c = 0; c < 3; ++c) {
                    const int v = s->rgba_buffer[i + c] * brightness / 100;
                    s->rgba_buffer[i + c] = (uint8_t)(v > 255 ? 255 : v);
                }
            }
        }
    }
    // Set to 0 first so that a failed draw reports no rows.
    s_rgba_rows_sent = 0;
    rc = draw_picture(s, width, height, rx, ry, rw, rh, width, height, nullptr, false, first, rows);
    if (rc != M11_RENDER_OK) return rc;
    s_rgba_rows_sent = rows;
    // This has to follow draw_picture, which drops the record. Pictures with altered brightness
    // are not recorded, as the buffer then differs from what the caller passed.
    if (brightness == 100) {
        s_rgba_shown = RgbaShown{true, s->window_generation, s->texture, s->rgba_buffer, width, height};
    }
    return M11_RENDER_OK;
}

int M11_Render_GetLastRgbaRowsSent(void) { return s_rgba_rows_sent; }

// Returns the live buffer and not a copy, with rows packed at the returned width. The next present
// may overwrite, swap or move it, so the pointer must not be kept. Without a picture both sizes
// are set to 0 and the result is null.
const uint8_t *M11_Render_GetPresentedRGBA(int *width, int *height) {
    const M11RenderState *s = m11_render_state_record();
    const bool ok = s->initialized && s->rgba_buffer && s->presented_width > 0 &&
                    s->presented_height > 0;
    if (width) *width = ok ? s->presented_width : 0;
    if (height) *height = ok ? s->presented_height : 0;
    return ok ? s->rgba_buffer : nullptr;
}

// The size the pixels were converted to, which can be that of the window rectangle. Returns 0 and
// leaves the outputs unwritten before the first present.
int M11_Render_GetPresentedSize(int *width, int *height) {
    const M11RenderState *s = m11_render_state_record();
    if (!s->initialized || s->presented_width <= 0 || s->presented_height <= 0) return 0;
    if (width) *width = s->presented_width;
    if (height) *height = s->presented_height;
    return 1;
}

// The size the layout was based on, before any scaling to the window.
int M11_Render_GetContentSize(int *width, int *height) {
    const M11RenderState *s = m11_render_state_record();
    if (!s->initialized || s->content_width <= 0 || s->content_height <= 0) return 0;
    if (width) *width = s->content_width;
    if (height) *height = s->content_height;
    return 1;
}

// Tells whether the converted picture is exactly this source in the special palette, by converting
// it again pixel by pixel and comparing. Grading, filters or an overlay that changed a colour make
// it return 0.
int M11_Render_PresentedIndexedSpecialMatches(const uint8_t *pixels, int width, int height,
                                              int special_palette) {
    const M11RenderState *s = m11_render_state_record();
    if (!s->initialized || !s->rgba_buffer || !pixels || width <= 0 || height <= 0 ||
        special_palette < 0 || special_palette > 7) {
        return 0;
    }
    const int pw = s->presented_width, ph = s->presented_height;
    if (pw <= 0 || ph <= 0) return 0;
    for (int y = 0; y < ph; ++y) {
        // The same rounding as in convert_resampled: with 1000 rows from 200, row 7 comes from
        // source row 1. The product is taken in 64 bits.
        const uint8_t *src_row = pixels + (size_t)((int64_t)y * height / ph) * width;
        const uint8_t *out = s->rgba_buffer + (size_t)y * pw * 4;
        for (int x = 0; x < pw; ++x, out += 4) {
            const uint8_t v = src_row[(int64_t)x * width / pw];
            // Stricter than the present itself, which uses the low four bits of larger values.
            if (v >= 16) return 0;
            const uint8_t *rgb = F9011_VGA_GetSpecialColorRgb_Compat(v, special_palette);
            if (out[0] != rgb[0] || out[1] != rgb[1] || out[2] != rgb[2] || out[3] != 255) {
                return 0;
            }
        }
    }
    return 1;
}

// Doubles into a buffer of its own, so the buffers of the presents stay as they are. Freeing is
// harmless if the expansion failed, as the pointer is then still null.
int M11_Render_PresentedEpxIndexedSpecialMatches(const uint8_t *pixels, int width, int height,
                                                 int special_palette) {
    uint8_t *doubled = nullptr;
    int doubled_size = 0;
    int result = 0;
    if (m11_epx_expand_indexed_to(pixels, width, height, &doubled, &doubled_size)) {
        result = M11_Render_PresentedIndexedSpecialMatches(doubled, width * 2, height * 2,
                                                           special_palette);
    }
    std::free(doubled);
    return result;
}

// Clears the last record when turned on as well as off, so times from an earlier run are not taken
// for new ones.
void M11_Render_SetPresentTimingEnabled(int on) {
    s_timing_on = on != 0;
    s_last_timing = M11PresentTiming{};
}

int M11_Render_GetLastPresentTiming(M11PresentTiming *out) {
    // Returns 0 until a timed present has completed, and leaves the output alone in that case.
    if (!out || !s_last_timing.valid) return 0;
    *out = s_last_timing;
    return 1;
}

// Read in present_indexed_job, where it permits grading of the special palette pictures that have
// a target size.
void M11_Render_SetV2PresentationActive(int on) {
    m11_render_state_record()->v2_presentation_active = on ? 1 : 0;
}

// While this is on, jobs that take it into account are converted at content size and scaled by the
// renderer.
void M11_Render_SetModernPresentationActive(int on) {
    m11_render_state_record()->modern_presentation_active = on ? 1 : 0;
}

// Frees the buffers owned here and forgets what was on show, so a new window cannot be taken to
// hold an old picture. Null pointers and zero sizes let later presents allocate again and make a
// second call harmless. The render state's own pixel buffer is not freed here.
void m11_present_release(void) {
    std::free(s_epx_first);
    s_epx_first = nullptr;
    s_epx_first_size = 0;
    std::free(s_epx_second);
    s_epx_second = nullptr;
    s_epx_second_size = 0;
    s_timing_on = false;
    s_last_timing = M11PresentTiming{};
    s_shown = Shown{};
    s_rgba_shown = RgbaShown{};
    s_rgba_rows_sent = 0;
    std::free(s_spare);
    s_spare = nullptr;
    s_spare_bytes = 0;
}
