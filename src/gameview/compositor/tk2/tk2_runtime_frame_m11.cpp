/*
 * Holds the tk2 drawing and reporting steps that need no game view of their own: facts, pictures
 * and callbacks come in as arguments, and the only memory between calls is a trace cache owned by
 * the caller. The drawing steps check their input and answer 0 when they decline. The debug trace
 * measures four regions of the finished picture, folds them with the caller's facts into a
 * signature, and prints only when that signature or the view has changed.
 */
#include "gameview/compositor/tk2/tk2_runtime_frame_m11.h"

#include <cstddef>
#include <cstdio>

#include "shared/core/gk_fnv.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "shared/video/render_m11.h"

// Colours are translated through a 16-entry map, and each pixel of the region is written, as no
// colour counts as transparent here.
int m11_tk2_copy_inventory_panel_region(const uint8_t *image, int32_t image_w, int32_t image_h,
                                        const M11Tk2PanelPlacement *placement,
                                        const uint8_t *colour_map, uint8_t *framebuffer,
                                        int32_t width, int32_t height) {
    if (!image || !placement || !colour_map || !framebuffer || image_w < 1 || image_h < 1) return 0;
    const M11Tk2PanelPlacement &p = *placement;
    // Negative origins are refused before the sums, because the cast to size_t further down would
    // turn them into huge offsets.
    if (p.source_x < 0 || p.source_y < 0 || p.target_x < 0 || p.target_y < 0 || p.width < 1 ||
        p.height < 1) {
        return 0;
    }
    // 64-bit sums: the placement comes from the title's own data.
    if ((int64_t)p.source_x + p.width > image_w || (int64_t)p.source_y + p.height > image_h)
        return 0;
    // A region may end exactly at the edge: target_x 100 with width 220 fits a row of 320.
    if ((int64_t)p.target_x + p.width > width || (int64_t)p.target_y + p.height > height) return 0;
    for (int32_t y = 0; y < p.height; ++y) {
        const uint8_t *src =
            image + (size_t)(p.source_y + y) * (size_t)image_w + (size_t)p.source_x;
        uint8_t *dst = framebuffer + (size_t)(p.target_y + y) * (size_t)width + (size_t)p.target_x;
        for (int32_t x = 0; x < p.width; ++x) {
            // The map has entries for 0-15 only. A larger value ends the copy with 0, and the
            // pixels before it have already been written.
            if (src[x] > 15) return 0;
            dst[x] = colour_map[src[x]];
        }
    }
    return 1;
}

// On each refusal the installed palette stays as it was. A light level of -1 is the caller's way
// of asking for just that.
int m11_tk2_apply_physical_lighting(const M11Tk2LightingSource *source) {
    if (!source) return 0;
    const M11Tk2LightingSource &s = *source;
    if ((s.edition != 6 && s.edition != 3) || !s.has_archive) return 0;
    if (!s.scene_valid || !s.frame_valid || s.light_level < 0 || s.light_level > 5) return 0;
    uint8_t palette[768] = {};
    int32_t usable = 0;
    // Two answers are needed: the loader must succeed and must also mark the palette usable.
    if (!s.load || !s.load(s.user, s.graphics_set, s.light_level, palette, &usable) || !usable) {
        return 0;
    }
    return M11_Render_SetIndexedPaletteRgb6(palette) == M11_RENDER_OK ? 1 : 0;
}

// The callback gets the framebuffer only when a dialogue is open, a runtime exists and the target
// holds at least 320 by 200 pixels.
int m11_tk2_draw_save_dialogue(const M11Tk2SaveDialogueSource *source, uint8_t *framebuffer,
                               int32_t width, int32_t height) {
    if (!source || !framebuffer || width < 320 || height < 200) return 0;
    if (source->kind != 7 || !source->dialogue_open || !source->has_runtime || !source->render) {
        return 0;
    }
    return source->render(source->user, framebuffer, width, height) ? 1 : 0;
}

int m11_tk2_draw_game_over(uint8_t *framebuffer, int32_t width, int32_t height, const char *heading,
                           const char *line) {
    if (!framebuffer || width < 320 || height < 200 || !heading || !line) return 0;
    // Title A's game-over box, moved onto title C's view (x 0-223, rows
    // 33-168 of the DOS screen).
    m11_fill_rect(framebuffer, width, height, 12, 70, 200, 60, 0);
    m11_draw_rect(framebuffer, width, height, 12, 70, 200, 60, 9);
    m11_draw_text_centered_in_rect(framebuffer, width, height, 12, 80, 200, heading, &kM11TextStyleLarge);
    m11_draw_text_centered_in_rect(framebuffer, width, height, 12, 108, 200, line, &kM11TextStyleShadowed);
    return 1;
}

namespace {

// The standard starting value of 32-bit FNV-1a. A region without pixels reports it unchanged as
// its hash.
constexpr uint32_t kFnvBasis = 0x811C9DC5u;

uint32_t fnv_word(uint32_t h, uint32_t v) { return gk_fnv1a32_le32(h, v); }

// Needs lo <= hi, which the calls below ensure by clamping the start of a range before its end.
int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// The rectangle is half open: x1 and y1 lie just outside it.
void m11_tk2_region_stats(const uint8_t *framebuffer, int32_t width, int32_t height, int32_t x0,
                          int32_t y0, int32_t x1, int32_t y1, M11Tk2RegionStats *out) {
    if (!out) return;
    *out = M11Tk2RegionStats{};
    out->hash = kFnvBasis;
    if (!framebuffer || width < 1 || height < 1) return;
    x0 = clamp(x0, 0, width);
    // Clamped against the new x0, so a region beyond the picture becomes empty and not negative.
    // With a width of 200, the range 228-320 turns into 200-200.
    x1 = clamp(x1, x0, width);
    y0 = clamp(y0, 0, height);
    y1 = clamp(y1, y0, height);
    out->width = x1 - x0;
    out->height = y1 - y0;
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t *row = framebuffer + (size_t)y * (size_t)width;
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t v = row[x];
            // One bit for each of the 256 colours, in eight words: colour 77 sets bit 13 of word
            // 2.
            out->colours[v >> 5] |= 1u << (v & 31);
            out->non_zero += v != 0;
            out->hash = gk_fnv1a32_word(out->hash, v);
        }
    }
}

// Returns 1 only when it has printed. Debugging switched off, missing input and an unchanged frame
// all give 0.
int m11_debug_trace_tk2_frame(M11Tk2TraceCache *cache, const void *view, int32_t debug,
                              const M11Tk2TraceFacts *facts, const uint8_t *palette,
                              const uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!debug || !facts || !palette || !framebuffer || width < 1 || height < 1) return 0;
    M11Tk2RegionStats regions[4];
    // The four regions cover a 320 by 200 screen. The right and bottom ones share the corner from
    // x 228 and row 160, so pixels there count in both.
    m11_tk2_region_stats(framebuffer, width, height, 0, 40, 228, 160, &regions[0]);
    m11_tk2_region_stats(framebuffer, width, height, 228, 0, 320, 200, &regions[1]);
    m11_tk2_region_stats(framebuffer, width, height, 0, 0, 228, 40, &regions[2]);
    m11_tk2_region_stats(framebuffer, width, height, 0, 160, 320, 200, &regions[3]);

    const M11Tk2TraceFacts &f = *facts;
    uint32_t sig = kFnvBasis;
    for (const M11Tk2RegionStats &r : regions) sig = fnv_word(sig, r.hash);
    // A fact has to be in this array for its change alone to cause a new line. The palette
    // argument is not hashed; only palette_check stands for colours.
    const int32_t words[] = {f.edition,      f.party_x,          f.party_y,
                             f.party_direction, f.render_result, f.presentation_result,
                             f.frame_valid,  (int32_t)f.map_token, (int32_t)f.scene_hash,
                             (int32_t)f.palette_check, f.accepted, f.failure_stage,
                             f.attempted,    f.succeeded, f.runtime_ready, f.title_ready,
                             f.real_assets,  f.no_core_fallbacks};
    for (int32_t w : words) sig = fnv_word(sig, (uint32_t)w);
    // The view is compared as well, so a second view with an identical picture still gets its
    // line. Without a cache every call prints.
    if (cache && cache->view == view && cache->signature == sig) return 0;

    // The two callbacks frame the main line and run only when it is printed.
    if (f.before) f.before(f.before_user);
    const char *id = f.game_id ? f.game_id : "";
    const char *platform = f.platform ? f.platform : "";
    std::fprintf(stderr,
                 "glimmerak: tk2-render-debug %s %s party=%d,%d dir=%d render=%d accepted=%d "
                 "stage=%d attempted=%d succeeded=%d runtime-ready=%d title-ready=%d "
                 "real-assets=%d no-core-fallbacks=%d presented=%d frame-valid=%d map-token=%u "
                 "scene=%08x palette=%08x",
                 id, platform, f.party_x, f.party_y, f.party_direction, f.render_result,
                 f.accepted, f.failure_stage, f.attempted, f.succeeded, f.runtime_ready,
                 f.title_ready, f.real_assets, f.no_core_fallbacks, f.presentation_result,
                 f.frame_valid, (unsigned)f.map_token, (unsigned)f.scene_hash,
                 (unsigned)f.palette_check);
    const char *names[4] = {"viewport", "right-hud", "top", "bottom"};
    for (int32_t i = 0; i < 4; ++i) {
        int32_t used = 0;
        for (uint32_t bits : regions[i].colours) used += __builtin_popcount(bits);
        // Per region: non-zero pixels, size, number of different colours and hash.
        std::fprintf(stderr, " %s=%d/%dx%d/%d/%08x", names[i], regions[i].non_zero, regions[i].width,
                     regions[i].height, used, (unsigned)regions[i].hash);
    }
    // The palette entry closest to black, as the presented picture shows it.
    int32_t black = 0, darkest = 3 * 255 + 1;
    // The search starts at 766, one above the largest possible sum, so entry 0 is accepted at
    // first. On a tie the lowest index stays.
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t sum = palette[i * 3] + palette[i * 3 + 1] + palette[i * 3 + 2];
        if (sum < darkest) {
            darkest = sum;
            black = i;
        }
    }
    std::fprintf(stderr, " black=%d\n", black);
    if (f.after) f.after(f.after_user);
    if (cache) {
        cache->view = view;
        cache->signature = sig;
    }
    return 1;
}
