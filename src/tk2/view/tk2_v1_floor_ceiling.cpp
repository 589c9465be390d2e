/*
 * Paints the ceiling and floor bands of the view and holds the tiler and the scaling blitter that
 * put indexed images on the target. A fetch installs the image's 16-entry colour map on the
 * viewport; the image is then drawn and its band recorded while that map is still in place. The
 * viewport has one local palette slot, so a map must be installed again if another fetch came
 * between. When source materials are required, the bands come from a checked scene plan or from
 * two fetched images, and failures are counted as misses; otherwise a missing image leaves its
 * band undrawn.
 */
#include "tk2/view/tk2_v1_floor_ceiling.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// The drawing loops clip to this size and not to the target's own, so the target must be at least
// as large as the view that backbuffer_only selects.
int view_width(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_WIDTH : TK2_VIEWPORT_WIDTH;
}
int view_height(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_HEIGHT : TK2_VIEWPORT_HEIGHT;
}

void clear_local_palette(Tk2Viewport *v) {
    v->local_palette_active = 0;
    v->local_palette_check = 0;
    std::memset(v->local_palette, 0, sizeof v->local_palette);
}

void install_local_palette(Tk2Viewport *v, const uint8_t map[16], uint32_t check) {
    std::memcpy(v->local_palette, map, 16);
    v->local_palette_check = check;
    v->local_palette_active = 1;
}

// One miss is enough to keep the frame receipt of a source frame from reporting complete.
void miss(Tk2Viewport *v) {
    ++v->pass_miss_count;
    v->pass_miss_mask |= TK2_PASS_FLOOR_CEILING;
}

// Target rectangle in view pixels. It may reach past the view, as with y = -2 during movement,
// because the drawing loops skip what falls outside.
struct Band {
    int x, y, width, height;
};

// The pixels are borrowed, not owned. A stride of zero or less means the rows are packed at width.
// The map and check hold a copied palette for the path that fetches two images before drawing
// either.
struct Image {
    const uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
    uint8_t map[16] = {};
    uint32_t check = 0;
    bool active = false;
};

// Repeats the image over the band, mirrored column-wise when asked.
void tile(Tk2Viewport *v, const Image &im, const Band &b, bool mirrored) {
    const int32_t stride = im.stride <= 0 ? im.width : im.stride;
    // A stride shorter than the width would make rows overlap, so nothing is drawn. Width and
    // height must already be positive, since both are divisors below; callers test usable first.
    if (stride < im.width) return;
    const int w = view_width(v), h = view_height(v);
    Tk2ColourMapping mapping;
    tk2_v1_material_palette_mapping(v, &mapping);
    int32_t drawn = 0, drawn_low = 0;
    for (int i = 0; i < b.height; ++i) {
        const int y = b.y + i;
        if (y < 0 || y >= h) continue;
        const uint8_t *row = im.pixels + (size_t)(i % im.height) * (size_t)stride;
        uint8_t *out = v->target + (size_t)y * (size_t)v->stride;
        for (int j = 0; j < b.width; ++j) {
            const int x = b.x + j;
            if (x < 0 || x >= w) continue;
            // The column counts from the band's left edge, so clipping does not shift the pattern.
            // With an image 4 wide and a band at x = -2, the first visible pixel has j = 2 and
            // reads column 2, or column 1 when mirrored.
            int column = j % im.width;
            if (mirrored) column = im.width - 1 - column;
            const uint8_t p = row[column];
            out[x] = mapping.colour[p];
            ++drawn;
            // Tests the source value, before the colour mapping is applied.
            drawn_low += p < 16;
        }
    }
    tk2_v1_material_palette_count(v, &mapping, &v->floor_ceiling_pixels, drawn, drawn_low);
}

// Must run while the image's palette is still installed, because the receipt takes its check from
// the viewport. Only source draws set the drawn mask, 1 for the floor and 2 for the ceiling, which
// together make the expected 3.
void note_band(Tk2Viewport *v, bool floor, const Image &im, const Band &b, bool source_mode) {
    ++v->pass_counters[0];
    ++v->floor_ceiling_bands;
    if (source_mode) {
        ++v->floor_ceiling_source_draws;
        v->floor_ceiling_drawn |= floor ? 1 : 2;
    }
    Tk2BandReceipt &r = floor ? v->floor_receipt : v->ceiling_receipt;
    r = {1, im.width, im.height, b.x, b.y, b.width, b.height,
         v->local_palette_active ? v->local_palette_check : 0u};
}

bool usable(const Image &im) { return im.pixels && im.width >= 1 && im.height > 0; }

// Whether a plan offered for this scene can be drawn from as it stands:
// every stored hash recomputed, the light it was lit for the one in force.
bool plan_acceptable(const Tk2Viewport *v, const Tk2ScenePlan *p) {
    // These comparisons turn away a plan made for another scene before any pixels are hashed.
    if (p->graphics_set != v->graphics_set || p->plan_hash != v->scene_check ||
        p->word104 != v->scene_words[4] || p->word109 != v->scene_words[10])
        return false;
    for (int plane = 0; plane < 2; ++plane) {
        const Tk2ScenePlaneCommand &c = p->planes[plane];
        // Plane 0 is the floor and plane 1 the ceiling; each must sit at its own index because
        // later code picks them by position.
        if (c.plane != plane || !c.pixels || !c.width || !c.height || !c.pixel_hash || !c.map_hash)
            return false;
    }
    const Tk2ScenePlaneCommand *planes = p->planes;
    if ((planes[0].light_key || planes[1].light_key) && !v->light_match) return false;
    for (int plane = 0; plane < 2; ++plane) {
        const Tk2ScenePlaneCommand &c = planes[plane];
        const bool lightable = (c.image_format == 3 || c.image_format == 4) && !c.version4_image;
        // With a light match in force, an image of format 3 or 4 without version4_image must carry
        // the current light key and a light hash. Other images may have key 0, but the next test
        // still refuses a nonzero key that differs from light_check.
        if (v->light_match && lightable && (c.light_key != v->light_check || !c.light_hash))
            return false;
        if (c.light_key && c.light_key != v->light_check) return false;
        if (tk2_v1_gdat_scene_m11_command_pixel_hash(&c) != c.pixel_hash) return false;
        if (tk2_v1_plan_fnv(c.palette_map, 16) != c.map_hash) return false;
        const uint32_t g = tk2_v1_gdat_scene_m11_command_geometry_hash(&c, &p->geometry[plane]);
        // Zero is refused by itself, so a stored hash of 0 cannot pass by matching a computed 0.
        if (!g || g != c.geometry_hash) return false;
    }
    const Tk2SceneBlitRectReceipt &r = p->blit_rect_receipt;
    const uint32_t receipt_hash = tk2_v1_gdat_scene_query_blit_rect_hash(&r);
    if (!receipt_hash || receipt_hash != p->blit_rect_receipt_hash || !r.valid ||
        r.floor_rect != 701 || r.ceiling_rect != 700 || !r.table_hash || !r.floor_row_hash ||
        !r.ceiling_row_hash)
        return false;
    if (!tk2_v1_gdat_scene_m11_command_plan_draw_order_valid(p)) return false;
    if (p->geometry[0].rect_number != 701 || p->geometry[1].rect_number != 700) return false;
    for (int plane = 0; plane < 2; ++plane) {
        // The rectangle must have the image's size and lie inside the view. Cuts and movement
        // offsets come later, in draw_plan, so the blitter still has to clip.
        const Tk2ScenePlaneGeometry &g = p->geometry[plane];
        if (g.width != planes[plane].width || g.height != planes[plane].height || g.x < 0 ||
            g.y < 0 || g.x + g.width > view_width(v) || g.y + g.height > view_height(v))
            return false;
    }
    return true;
}

bool solid(const Tk2Viewport *v, int a, int b, int c) {
    return (v->squares[a].flags & 1) && (v->squares[b].flags & 1) && (v->squares[c].flags & 1);
}

void draw_plan(Tk2Viewport *v, const Tk2ScenePlan *p, bool ceiling_mirrored, bool floor_mirrored) {
    // Squares 6 to 8 are tested first, so word112 is taken when both groups are solid. The low
    // byte shortens the ceiling and the high byte the floor: 0x0A14 takes 20 rows from the ceiling
    // and 10 from the floor.
    const uint16_t skip = solid(v, 6, 7, 8)   ? p->word112
                          : solid(v, 3, 4, 5) ? p->word113
                                              : 0;
    const int ceiling_skip = skip & 0xFF, floor_skip = skip >> 8;
    const bool moving = v->movement_active != 0;
    for (int plane : {1, 0}) {
        const bool floor = plane == 0;
        const Tk2ScenePlaneCommand &c = p->planes[plane];
        const Tk2ScenePlaneGeometry &g = p->geometry[plane];
        const int cut = floor ? floor_skip : ceiling_skip;
        // A cut that leaves no rows ends the pass as a miss. The ceiling is drawn first, so it can
        // stand without a floor.
        if (g.height <= cut) {
            miss(v);
            return;
        }
        install_local_palette(v, c.palette_map, c.map_hash);
        // The floor gives up rows at its top and so starts lower by the cut; the ceiling keeps its
        // start and ends higher. Movement shifts them by 3 down and 2 up, as in the bands for
        // fetched images.
        const Band b{g.x, g.y + (floor ? floor_skip + (moving ? 3 : 0) : (moving ? -2 : 0)), g.width,
                     g.height - cut};
        // The full source height goes with the shortened band height, so a cut squeezes the image
        // instead of cropping it: 29 source rows in a 20-row band read row i * 29 / 20. The key of
        // -1 makes the draw opaque.
        tk2_v1_blit_scaled_material_bitmap_region_ex(
            v, v->target, v->stride, b.x, b.y, b.width, b.height, c.pixels, 0, 0, c.width,
            c.height, c.width, c.height, -1, (floor ? floor_mirrored : ceiling_mirrored) ? 1 : 0,
            &v->floor_ceiling_pixels);
        Image im;
        im.pixels = c.pixels;
        im.width = c.width;
        im.height = c.height;
        note_band(v, floor, im, b, true);
    }
    if (v->floor_ceiling_drawn != v->floor_ceiling_expected) miss(v);
}

}  // namespace

// Returns 0 on success and leaves the image's colour map installed on the viewport, if it has one.
// The old map is dropped before the fetch, so a failure cannot leave the previous image's colours
// active. Any output pointer may be null.
int32_t tk2_v1_fetch_viewport_asset(Tk2Viewport *v, Tk2GraphicIndex index,
                                    const uint8_t **out_pixels, int32_t *out_width,
                                    int32_t *out_height, int32_t *out_stride) {
    const uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
    auto put = [&]() {
        if (out_pixels) *out_pixels = pixels;
        if (out_width) *out_width = width;
        if (out_height) *out_height = height;
        if (out_stride) *out_stride = stride;
    };
    // Zeroing comes before the null test, so the outputs are defined even without a viewport.
    put();
    if (!v) return -1;
    clear_local_palette(v);
    if (!v->asset_provider || v->asset_provider(v->asset_user, index, &pixels, &width, &height,
                                                &stride) != 0) {
        pixels = nullptr;
        width = height = stride = 0;
        put();
        return -1;
    }
    put();
    if (!v->palette_provider) return 0;
    uint8_t map[16] = {};
    uint32_t check = 0;
    // A check of 0 counts as no palette even when the provider reports success.
    if (v->palette_provider(v->palette_user, index, map, &check) == 0 && check != 0) {
        install_local_palette(v, map, check);
        return 0;
    }
    clear_local_palette(v);
    // On this failure the outputs still describe the image, so callers must go by the return
    // value.
    return v->source_materials_required ? -1 : 0;
}

int32_t tk2_v1_fetch_viewport_local_material(Tk2Viewport *v, Tk2GraphicIndex index,
                                             const uint8_t **out_pixels, int32_t *out_width,
                                             int32_t *out_height, int32_t *out_stride) {
    const int32_t r =
        tk2_v1_fetch_viewport_asset(v, index, out_pixels, out_width, out_height, out_stride);
    // Catches the case without a palette provider, where the plain fetch returns 0 although no map
    // is installed.
    if (r == 0 && v->source_materials_required && !v->local_palette_active) {
        if (out_pixels) *out_pixels = nullptr;
        if (out_width) *out_width = 0;
        if (out_height) *out_height = 0;
        if (out_stride) *out_stride = 0;
        return -1;
    }
    return r;
}

// Scales a source region onto a target rectangle by nearest neighbour, clipped to the view. Bit 0
// of flip mirrors columns and bit 1 rows, inside the region, before src_x and src_y are added. A
// negative colour key means no value is transparent.
void tk2_v1_blit_scaled_material_bitmap_region_ex(
    Tk2Viewport *v, uint8_t *target, int32_t target_stride, int32_t dst_x, int32_t dst_y,
    int32_t dst_width, int32_t dst_height, const uint8_t *source, int32_t src_x, int32_t src_y,
    int32_t src_width, int32_t src_height, int32_t source_stride, int32_t source_rows,
    int32_t colour_key, int32_t flip, int32_t *counter) {
    if (!v || !target || !source || source_stride < 1 || src_height < 1 || src_width < 1 ||
        dst_height < 1 || dst_width < 1 || target_stride < 1)
        return;
    const int64_t w = view_width(v), h = view_height(v);
    // The columns that land in the view and the source column of each,
    // worked out once for every row.
    const int64_t first = dst_x < 0 ? -(int64_t)dst_x : 0;
    // With dst_x = -5 and a width of 20, first is 5 and last is 20, so 15 columns remain if the
    // view is that wide.
    const int64_t last = std::min<int64_t>(dst_width, w - dst_x);  // exclusive
    if (first >= last) return;
    // The visible span is at most one view width, so this array relies on TK2_VIEWPORT_WIDTH being
    // no smaller than the backbuffer width.
    int32_t columns[TK2_VIEWPORT_WIDTH];
    bool every_column = true;
    for (int64_t j = first; j < last; ++j) {
        // Scaling 4 columns to 6 gives 0, 0, 1, 2, 2, 3, and flipped 3, 3, 2, 1, 1, 0. The product
        // is formed in 64 bits so that it does not overflow.
        int64_t sx = (int64_t)((uint64_t)j * (uint64_t)src_width / (uint64_t)dst_width);
        if (flip & 1) sx = src_width - 1 - sx;
        sx += src_x;
        // A region may reach outside the image. Such columns are marked -1, and a single one sends
        // the rows through the slower loop that tests for it.
        const bool inside = sx >= 0 && sx < source_stride;
        every_column = every_column && inside;
        columns[j - first] = inside ? (int32_t)sx : -1;
    }
    Tk2ColourMapping mapping;
    tk2_v1_material_palette_mapping(v, &mapping);
    const int n = (int)(last - first);
    const bool keyed = colour_key >= 0;
    const uint8_t key = (uint8_t)colour_key;
    int32_t drawn = 0, drawn_low = 0;
    for (int32_t i = 0; i < dst_height; ++i) {
        const int64_t y = (int64_t)dst_y + i;
        if (y < 0 || y >= h) continue;
        int64_t sy = (int64_t)((uint64_t)i * (uint64_t)src_height / (uint64_t)dst_height);
        if (flip & 2) sy = src_height - 1 - sy;
        sy += src_y;
        // Unlike the original, rows past the image are never read.
        if (sy < 0 || sy >= source_rows) continue;
        const uint8_t *row = source + sy * source_stride;
        uint8_t *out = target + y * target_stride + dst_x + first;
        if (every_column) {
            // Branch-free: the transparent colour keeps what is there, and
            // the counters add what was written.
            int32_t kept = 0, low = 0;
            for (int k = 0; k < n; ++k) {
                const uint8_t p = row[columns[k]];
                const int write = !keyed || p != key;
                out[k] = write ? mapping.colour[p] : out[k];
                kept += write;
                low += write & (p < 16);
            }
            drawn += kept;
            drawn_low += low;
            continue;
        }
        for (int k = 0; k < n; ++k) {
            const int32_t sx = columns[k];
            if (sx < 0) continue;
            const uint8_t p = row[sx];
            if (keyed && p == key) continue;
            out[k] = mapping.colour[p];
            ++drawn;
            drawn_low += p < 16;
        }
    }
    tk2_v1_material_palette_count(v, &mapping, counter, drawn, drawn_low);
}

// The result of one row seeds the next, so padding between row_length and stride does not affect
// the hash. Unusable arguments give 0.
uint32_t tk2_v1_weather_pixels_hash(const uint8_t *pixels, int32_t row_length, int32_t rows,
                                    int32_t stride) {
    if (!pixels || row_length < 1 || rows < 1 || stride < row_length) return 0;
    uint32_t h = k_tk2_fnv_basis;
    for (int32_t r = 0; r < rows; ++r)
        h = tk2_v1_plan_fnv(pixels + (size_t)r * (size_t)stride, (size_t)row_length, h);
    return h;
}

uint32_t tk2_v1_viewport_indexed_pixel_hash(const uint8_t *pixels, int32_t row_length, int32_t rows,
                                            int32_t stride) {
    if (!pixels || row_length < 1 || rows < 1 || stride < row_length) return 0;
    const uint32_t h = tk2_v1_weather_pixels_hash(pixels, row_length, rows, stride);
    // Zero is kept for unusable input, so a real hash of 0 is reported as 1.
    return h ? h : 1;
}

// A single step or quarter turn changes one term by an odd amount and flips the result; a step and
// a turn together cancel out.
int tk2_v1_viewport_scene_parity(const Tk2Viewport *v) {
    if (!v) return 0;
    return (v->flip_seed + v->map_origin_y + v->map_origin_x + v->facing + v->party_x +
            v->party_y) & 1;
}

void tk2_v1_render_background(Tk2Viewport *v) {
    if (!v || !v->target || v->stride < 1) return;
    const int w = view_width(v);
    // The smaller of the two widths keeps a narrow target from being written past its row. The
    // target must have at least 37 rows.
    const int n = w < v->stride ? w : v->stride;
    for (int y = 0; y < 37; ++y) std::memset(v->target + (size_t)y * (size_t)v->stride, 0, (size_t)n);
}

void tk2_v1_render_floor_ceiling(Tk2Viewport *v) {
    if (!v || !v->target) return;
    v->floor_ceiling_expected = 0;
    v->floor_ceiling_drawn = 0;
    v->floor_ceiling_source_draws = 0;
    // The receipts tell what this frame drew, not an earlier one.
    v->floor_receipt = Tk2BandReceipt{};
    v->ceiling_receipt = Tk2BandReceipt{};

    const int flags = v->scene_words[2];
    const int f = v->facing;
    const int parity = tk2_v1_viewport_scene_parity(v);
    const bool tick_bit2 = (v->game_tick & 4) != 0;
    bool ceiling_mirrored, floor_mirrored;
    // Without bit 2, flag 0x20 mirrors the ceiling at odd facings. With it, flag 4 mirrors by
    // time, during ticks 0 to 3 of every 8, and otherwise the scene parity decides.
    if (!(flags & 2))
        ceiling_mirrored = (flags & 0x20) ? (f & 1) != 0 : false;
    else
        ceiling_mirrored = (flags & 4) ? !tick_bit2 : parity == 0;
    // The floor follows the same scheme with its own flags but in the opposite phase: by time it
    // is mirrored during ticks 4 to 7, by parity when that is 1.
    if (!(flags & 8))
        floor_mirrored = (flags & 0x40) ? (f & 1) != 0 : false;
    else
        floor_mirrored = (flags & 0x10) ? tick_bit2 : parity == 1;

    const bool moving = v->movement_active != 0;
    const int w = view_width(v);
    const Band ceiling_band{0, moving ? -2 : 0, w, 29};
    const Band floor_band{0, moving ? 69 : 66, w, 70};
    const Tk2GraphicIndex ceiling_index = tk2_v1_viewport_scene_material_graphic_index(v->graphics_set, 1);
    const Tk2GraphicIndex floor_index = tk2_v1_viewport_scene_material_graphic_index(v->graphics_set, 0);

    // Each image is drawn straight after its fetch, while its palette is in place, and an absent
    // one is skipped without a miss.
    if (!v->source_materials_required) {
        Image im;
        if (tk2_v1_fetch_viewport_asset(v, ceiling_index, &im.pixels, &im.width, &im.height,
                                        &im.stride) == 0 &&
            usable(im)) {
            tile(v, im, ceiling_band, ceiling_mirrored);
            note_band(v, false, im, ceiling_band, false);
        }
        Image fl;
        if (tk2_v1_fetch_viewport_asset(v, floor_index, &fl.pixels, &fl.width, &fl.height,
                                        &fl.stride) == 0 &&
            usable(fl)) {
            tile(v, fl, floor_band, floor_mirrored);
            note_band(v, true, fl, floor_band, false);
        }
        return;
    }

    v->floor_ceiling_expected = 3;
    if (!v->scene_control_valid || v->scene_plan_rejected) {
        miss(v);
        return;
    }
    // An offered plan is final: if it is refused, the pass does not fall back to fetching images.
    if (v->scene_plan) {
        if (!plan_acceptable(v, v->scene_plan)) {
            miss(v);
            return;
        }
        draw_plan(v, v->scene_plan, ceiling_mirrored, floor_mirrored);
        return;
    }
    if (!v->asset_provider || !v->palette_provider || v->graphics_set < 0 || v->graphics_set > 15) {
        miss(v);
        return;
    }
    // Both images are fetched before either is drawn, so a failure leaves no half-drawn pair. The
    // first image's pixels must stay readable during the second fetch.
    Image images[2];  // ceiling, floor
    const Tk2GraphicIndex indexes[2] = {ceiling_index, floor_index};
    for (int k = 0; k < 2; ++k) {
        Image &im = images[k];
        if (tk2_v1_fetch_viewport_local_material(v, indexes[k], &im.pixels, &im.width, &im.height,
                                                 &im.stride) != 0 ||
            !usable(im) || !v->local_palette_active || !v->local_palette_check) {
            miss(v);
            return;
        }
        // The next fetch clears the viewport's palette, so the map is copied out here and
        // installed again before drawing.
        std::memcpy(im.map, v->local_palette, 16);
        im.check = v->local_palette_check;
    }
    for (int k = 0; k < 2; ++k) {
        const bool floor = k == 1;
        install_local_palette(v, images[k].map, images[k].check);
        tile(v, images[k], floor ? floor_band : ceiling_band, floor ? floor_mirrored : ceiling_mirrored);
        note_band(v, floor, images[k], floor ? floor_band : ceiling_band, true);
    }
    if (v->floor_ceiling_drawn != v->floor_ceiling_expected) miss(v);
}

int tk2_v1_viewport_scene_plan_acceptable(const Tk2Viewport *v, const Tk2ScenePlan *plan) {
    return v && plan && plan_acceptable(v, plan) ? 1 : 0;
}

// Draws with whatever palette the viewport holds, so it belongs right after the fetch of the same
// image. It returns 1 once the band is recorded, even if clipping left no pixels, and does not
// count as a source draw.
int tk2_v1_render_tiled_band(Tk2Viewport *v, const uint8_t *pixels, int32_t width, int32_t height,
                             int32_t stride, int32_t y, int32_t rows, int floor) {
    if (!v || !v->target || rows <= 0) return 0;
    Image im;
    im.pixels = pixels;
    im.width = width;
    im.height = height;
    im.stride = stride;
    if (!usable(im) || (stride >= 1 && stride < width)) return 0;
    const Band band{0, y, view_width(v), rows};
    tile(v, im, band, false);
    note_band(v, floor != 0, im, band, false);
    return 1;
}
