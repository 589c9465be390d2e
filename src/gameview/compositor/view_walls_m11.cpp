/*
 * Draws the walls of the viewport: the three front walls ahead of the party, the side walls, and
 * the picture laid over the nearest wall while thieves_eye is set. The drawers pick one of three
 * routes by the loaded graphics, testing for Atari ST/Amiga sets first, then for the little-endian
 * legacy set, and treating the rest as the plain case. A parity taken from the party's direction
 * and square decides whether walls are mirrored. Front walls are painted from far to near, side
 * walls in the order of the spec table. The Atari ST/Amiga route keeps its mirrored pictures in a
 * cache held by the asset loader.
 */
#include "gameview/compositor/view_walls_m11.h"

#include <cstdlib>
#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "gameview/game_view_m11.h"
#include "tk1/view/tk1_fmtowns_walls.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "tk1/view/tk1_viewport_3d_draw.h"

namespace {

constexpr int32_t kViewTop = 33;
// Pixels of this colour are left out where a picture is drawn with transparency; callers pass -1
// where a wall has to be solid.
constexpr uint8_t kTransparent = 10;

// Positions are relative to the viewport, and all three walls are centred on column 112: 32 + 160
// / 2, 59 + 106 / 2 and 77 + 70 / 2. The nearest wall's y of 9 lands on frame row 42.
constexpr M11Tk1FrontWall kFrontBlits[3] = {
    {0, 1, 0, 97, 32, 9, 160, 111},
    {1, 2, 0, 102, 59, 19, 106, 74},
    {2, 3, 0, 107, 77, 25, 70, 49},
};
// Front-wall rows 0-2 take the wall frame types of D1C, D2C and D3C.
constexpr int32_t kFrontWallFrameType[3] = {9, 6, 3};

// The Atari ST/Amiga wall rows: picture offset in the wall set (unflipped,
// flipped), size, offset of the mirrored copy in the cache, and the shift
// of the mirrored copy (the pictures carry padding on their right that must
// stay on the right).
struct Media009WallRow {
    int32_t offset_plain;
    int32_t offset_flipped;
    int32_t width, height;
    int32_t cache_offset;
    int32_t mirror_columns;  // columns mirrored; the rest become colour 10
};
// The mirrored copies lie end to end: 128 x 51 is 6528 bytes, 144 x 71 more reach 16752, and the
// last slot ends at 49520 + 32 x 136 = 53872. Changing a size moves the cache offsets after it,
// and the pixel buffer has to hold the total.
constexpr Media009WallRow kMedia009Rows[5] = {
    {88, 88, 128, 51, 0, 116},
    {87, 87, 144, 71, 6528, 136},
    {86, 86, 256, 111, 16752, 256},
    {85, 84, 32, 136, 45168, 32},
    {84, 85, 32, 136, 49520, 32},
};
// Wall sets follow one another in steps of 13 pictures: offset 86 is picture 86 in set 0 and
// picture 112 in set 2.
constexpr int32_t kWallSetPictures = 13;

// Holds one mirrored copy per wall row, for a single graphics set and wall set at a time. The
// pixels count only while built is 1.
struct Media009WallCache {
    const void *source;  // the graphics set the copies were made from
    int32_t wall_set;
    int32_t built;
    uint8_t pixels[M11_MEDIA009_WALL_CACHE_BYTES];
};

// A load may yield no picture, so pointer, flag and sizes are tested before a copy loop relies on
// them.
bool usable(const M11Picture *p) { return p && p->valid && p->pixels && p->width > 0 && p->height > 0; }

bool is_tk1(const M11GameView *view) { return std::strcmp(view->game_id, "tk1") == 0; }
// Byte order tells the legacy sets apart: little-endian counts here, big-endian in
// m11_is_tk1_media009.
bool is_fmtowns_set(const M11GameView *view) {
    return view->asset_loader.legacy && !view->asset_loader.legacy_big_endian;
}

// Gives null when the header or map table is absent or the party's map number is out of range. The
// set queries turn that into -1.
const Tk1MapDescriptor *current_map(const M11GameView *view) {
    if (!view) return nullptr;
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    const int32_t map = view->world.party.map;
    if (!h || !h->maps || map < 0 || map >= h->map_count) return nullptr;
    return &h->maps[map];
}

// A nonzero result asks for mirrored walls. It depends on nothing but the party's direction and
// square, so the front and side walls of one frame agree.
int32_t wall_parity(const M11GameView *view) {
    return tk1_viewport_3d_use_flipped_walls_pc34(view->world.party.direction, view->world.party.x,
                                                  view->world.party.y);
}

// The types 3 to 11 share one picture in groups of three: 9, 10 and 11 all use row 2, the 256 by
// 111 picture, and the frame box decides which part is shown. Types 13 and 14 have a picture each.
int32_t media009_row_of_type(int32_t type) {
    if (type >= 3 && type <= 5) return 0;
    if (type >= 6 && type <= 8) return 1;
    if (type >= 9 && type <= 11) return 2;
    if (type == 13) return 3;
    if (type == 14) return 4;
    return -1;
}

// The address of the loaded bytes stands for the graphics set. The cache compares this pointer,
// not the contents.
const void *graphics_set_identity(const M11GameView *view) {
    return view->asset_loader.tk1_atari_st ? (const void *)view->asset_loader.tk1_atari_st_bytes
                                           : (const void *)view->asset_loader.legacy_bytes;
}

// The cache, built for the current graphics set and wall set; null when it
// cannot be had (the unmirrored picture is drawn then).
const Media009WallCache *media009_wall_cache(M11GameView *view, int32_t wall_set) {
    // A negative state records a failed allocation, and no new attempt is made while it stays
    // negative.
    if (view->media009_wall_cache_state < 0) return nullptr;
    auto *cache = static_cast<Media009WallCache *>(view->asset_loader.view_wall_cache);
    if (!cache) {
        cache = static_cast<Media009WallCache *>(std::calloc(1, sizeof(Media009WallCache)));
        if (!cache) {
            view->media009_wall_cache_state = -1;
            return nullptr;
        }
        // From here on the asset loader holds the pointer. The zeroed memory leaves built at 0, so
        // the copies are made below on first use.
        view->asset_loader.view_wall_cache = cache;
        view->media009_wall_cache_state = 1;
    }
    const void *source = graphics_set_identity(view);
    if (cache->built && cache->source == source && cache->wall_set == wall_set) return cache;
    // Cleared before copying starts, so that an early return on a bad picture leaves the cache
    // marked as not built and the next call starts over.
    cache->built = 0;
    for (int32_t r = 0; r < 5; ++r) {
        const Media009WallRow &row = kMedia009Rows[r];
        // Slots 3 and 4 hold the mirrors of pictures 84 and 85.
        const int32_t offset = r == 3 ? 84 : (r == 4 ? 85 : row.offset_plain);
        const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, kWallSetPictures * wall_set + offset);
        // The fixed cache slots and the loops below rely on the exact size. The state stays
        // non-negative here, which lets the drawer tell this case from a failed allocation.
        if (!usable(p) || p->width != row.width || p->height != row.height) return nullptr;
        uint8_t *dst = cache->pixels + row.cache_offset;
        for (int32_t y = 0; y < row.height; ++y) {
            for (int32_t k = 0; k < row.width; ++k) {
                uint8_t v = kTransparent;
                // Row 0 mirrors 116 columns, reading source columns 116 down to 1; row 1 mirrors
                // 136, reading 135 down to 0. Columns beyond that count keep colour 10.
                if (k < row.mirror_columns) {
                    // The depth-3 picture keeps one more column in its
                    // mirror than the depth-2 one, as the original does.
                    const int32_t src = r == 0 ? 116 - k : row.mirror_columns - 1 - k;
                    v = p->pixels[(size_t)y * row.width + (size_t)src];
                }
                dst[(size_t)y * row.width + (size_t)k] = v;
            }
        }
    }
    cache->source = source;
    cache->wall_set = wall_set;
    cache->built = 1;
    return cache;
}

// Coordinates come in as 64-bit values, so sums made by the callers in that width cannot wrap
// before this clip test.
void put(uint8_t *fb, int32_t width, int32_t height, int64_t x, int64_t y, uint8_t v) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    fb[y * width + x] = v;
}

}  // namespace

// Index 0 is the nearest wall. The null for other indexes may be passed on:
// m11_draw_tk1_front_wall_blit answers it with 0.
const M11Tk1FrontWall *m11_tk1_front_wall_entry(int32_t index) {
    return index >= 0 && index < 3 ? &kFrontBlits[index] : nullptr;
}

int m11_is_tk1_media009(const M11GameView *view) {
    if (!view || !is_tk1(view)) return 0;
    const M11AssetLoader &l = view->asset_loader;
    return l.tk1_atari_st || (l.legacy && l.legacy_big_endian) ? 1 : 0;
}

// Set 0 is a real set, so a missing map has to be told by -1; the wall set query below does the
// same.
int32_t m11_tk1_current_floor_set(const M11GameView *view) {
    const Tk1MapDescriptor *m = current_map(view);
    return m ? m->word_c_bits0_3 : -1;
}

int32_t m11_tk1_current_wall_set(const M11GameView *view) {
    const Tk1MapDescriptor *m = current_map(view);
    return m ? m->word_c_bits4_7 : -1;
}

// Turns a picture number of wall set 0 into the number for the current map's set. A result of -1
// means there is no picture to load, and callers have to expect it.
int32_t m11_wallset_graphic_index_for_state(const M11GameView *view, int32_t graphic) {
    const bool wall_family = graphic >= 86 && graphic <= 125;
    if (!view) return wall_family ? -1 : graphic;
    const int32_t s = m11_tk1_current_wall_set(view);
    if (!is_fmtowns_set(view)) {
        if (!wall_family) return graphic;
        // Sets lie 40 pictures apart here: graphic 86 in set 2 becomes 166. Without a map there is
        // no set to add, hence -1.
        return s < 0 ? -1 : graphic + 40 * s;
    }
    if (graphic == 98 || graphic == 99) return -1;
    // These seven numbers move down by 9, to 77 through 83, and then up by 13 per set: graphic 90
    // in set 1 becomes 94.
    if (graphic >= 86 && graphic <= 92) return s < 0 ? graphic : graphic - 9 + 13 * s;
    if (graphic >= 93 && graphic <= 107) {
        if (s < 0) return graphic;
        // Several numbers share one picture in this set: with wall set 2, graphics 100, 101 and
        // 102 all give 26 + 87 = 113. Graphics 98 and 99 have already been turned away.
        int32_t entry;
        if (graphic == 93) entry = 84;
        else if (graphic == 94) entry = 85;
        else if (graphic <= 97) entry = 86;
        else if (graphic <= 102) entry = 87;
        else if (graphic <= 104) entry = 89;
        else entry = 88;
        return 13 * s + entry;
    }
    // This range has its own step of 18: graphic 110 in set 2 becomes 128. Without a map it gives
    // -1, whereas the two ranges above keep their number.
    if (graphic >= 108 && graphic <= 125) return s < 0 ? -1 : graphic - 18 + 18 * s;
    return graphic;
}

// A square has up to two walls, asked for by step: depth 3, lane -1 gives 0 at step 0 and 2 at
// step 1. The answer is -1 when the step has no wall or the square has no row, as at depth 0.
int32_t m11_tk1_f0128_f0107_view_wall_index(int32_t depth, int32_t lane, int32_t step) {
    if (step < 0 || step > 1) return -1;
    struct Row {
        int32_t depth, lane, first, second;
    };
    static constexpr Row kRows[] = {
        {3, -2, 13, -1}, {3, -1, 0, 2}, {3, 0, 3, -1}, {3, 1, 1, 4}, {3, 2, 14, -1}, {2, -1, 5, 7},
        {2, 0, 8, -1},   {2, 1, 6, 9},  {1, -1, 10, -1}, {1, 0, 12, -1}, {1, 1, 11, -1},
    };
    for (const Row &r : kRows) {
        if (r.depth == depth && r.lane == lane) return step == 0 ? r.first : r.second;
    }
    return -1;
}

// Draws one wall frame from the Atari ST or Amiga pictures, working out the mirroring itself.
// Picture, table row and frame box must agree in size, or nothing is drawn. A negative transparent
// draws every pixel.
int m11_draw_tk1_media009_wall(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                               int32_t wall_frame_type, int32_t transparent) {
    if (!view || !fb || !m11_is_tk1_media009(view) || !view->asset_loader_bound) return 0;
    const int32_t s = m11_tk1_current_wall_set(view);
    if (s < 0) return 0;
    const int32_t r = media009_row_of_type(wall_frame_type);
    if (r < 0) return 0;
    const Media009WallRow &row = kMedia009Rows[r];
    const Tk1Viewport3DFrameBox *box = tk1_viewport_3d_get_wall_frame(wall_frame_type);
    // The box gives its width in bytes of two pixels each, so the 128-pixel row needs a byte_width
    // of 64.
    if (!box || 2 * box->byte_width != row.width || box->height != row.height) return 0;
    const bool flipped = wall_parity(view) != 0;
    // The last two rows trade pictures when flipped: type 13 uses picture 85 plain, but the mirror
    // of 84 when flipped. The other rows mirror their own picture.
    const int32_t offset = flipped ? row.offset_flipped : row.offset_plain;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, kWallSetPictures * s + offset);
    if (!usable(p) || p->width != row.width || p->height != row.height) return 0;
    const uint8_t *source = p->pixels;
    if (flipped) {
        if (view->media009_wall_cache_state >= 0) {
            const Media009WallCache *cache = media009_wall_cache(view, s);
            // A size mismatch while building abandons the draw; a failed
            // allocation leaves the unmirrored picture.
            if (!cache && view->media009_wall_cache_state >= 0) return 0;
            // The cached copy has the same width and height as the picture it replaces, so the
            // clip and the row stride below fit both.
            if (cache) source = cache->pixels + row.cache_offset;
        }
    }
    const Tk1Viewport3DWallBlitClip clip = tk1_viewport_3d_resolve_wall_blit_clip_gate(box, row.width, row.height);
    if (!clip.drawable) return 0;
    for (int32_t i = 0; i < clip.height; ++i) {
        // The clip counts rows from the viewport's top, so kViewTop is added before the frame's
        // own bounds are tested.
        const int64_t fy = (int64_t)clip.dst_y + kViewTop + i;
        if (fy < 0 || fy >= height) continue;
        const uint8_t *src = source + (size_t)(clip.src_y + i) * (size_t)row.width + (size_t)clip.src_x;
        for (int32_t c = 0; c < clip.width; ++c) {
            const uint8_t v = src[c];
            if (transparent >= 0 && v == (uint8_t)transparent) continue;
            put(fb, width, height, (int64_t)clip.dst_x + c, fy, v);
        }
    }
    return 1;
}

// Hands out a pointer into the cache without building it, and returns 0 when no finished copies
// exist. The pixels behind the pointer change when the cache is rebuilt for another set.
int m11_tk1_media009_wall_cache_picture(const M11GameView *view, int32_t row, const uint8_t **pixels,
                                        int32_t *width, int32_t *height) {
    if (!view || row < 0 || row > 4 || !pixels || !width || !height) return 0;
    const auto *cache = static_cast<const Media009WallCache *>(view->asset_loader.view_wall_cache);
    if (!cache || !cache->built) return 0;
    *pixels = cache->pixels + kMedia009Rows[row].cache_offset;
    *width = kMedia009Rows[row].width;
    *height = kMedia009Rows[row].height;
    return 1;
}

// out_layout_found separates a panel without a layout from one whose layout is known but could not
// be drawn. Callers fall back on the scaled drawer only in the first case, so the flag is set
// before the checks that can fail.
int m11_draw_fmtowns_wall_layout_asset(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                       int32_t graphic, int32_t kind, int32_t transparent,
                                       int32_t *out_layout_found) {
    if (out_layout_found) *out_layout_found = 0;
    Tk1V1FmtownsWallRoute route;
    if (!tk1_v1_fmtowns_wall_panel_route(graphic, kind, &route)) return 0;
    if (out_layout_found) *out_layout_found = 1;
    if (!view || !fb || width < 224 || height < 169 || !view->asset_loader_bound) return 0;
    const int32_t s = m11_tk1_current_wall_set(view);
    if (s < 0) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, route.layout_asset + 13 * s);
    if (!usable(p)) return 0;
    // The buffer is handed over from row 33 on, with the remaining bytes as its size, so that row
    // 0 of the blit is the top row of the viewport.
    return tk1_v1_fmtowns_wall_blit(fb + (size_t)kViewTop * (size_t)width, (size_t)(height - kViewTop) * (size_t)width,
                                    width, p->pixels, (size_t)p->width * p->height, p->width, p->width, p->height,
                                    &route, transparent);
}

// Takes x and y relative to the viewport. Front-wall strips of a known size are placed unscaled;
// everything else is stretched or shrunk to w by h.
int m11_draw_fmtowns_scaled_asset(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                  int32_t graphic, int32_t x, int32_t y, int32_t w, int32_t h,
                                  int32_t transparent, int32_t flip) {
    if (!view || graphic == -1 || !fb || w <= 0 || h <= 0 || !view->asset_loader_bound) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!usable(p)) return 0;
    const int32_t pw = p->width, ph = p->height;
    auto skip = [&](uint8_t v) { return transparent >= 0 && v == (uint8_t)transparent; };
    // The front-wall strips are wider than their walls and are drawn at
    // their own size, anchored on the wall's column.
    if (graphic > 76 && (graphic - 77) % 13 >= 9 && (graphic - 77) % 13 <= 11) {
        // The anchors are the x positions from kFrontBlits, and the centred starts put a strip
        // about the middle of the view: 136 columns from 44 have their middle at 112. A strip of
        // another size leaves the anchor at -1 and is scaled below.
        int32_t anchor = -1, centred = 0;
        if (pw == 248 && ph == 111) anchor = 32, centred = -12;
        else if (pw == 136 && ph == 71) anchor = 59, centred = 44;
        else if (pw == 117 && ph == 51) anchor = 77, centred = 53;
        if (anchor >= 0) {
            // An x left of the anchor means a wall on the left, whose strip starts at column 0.
            // Right of the anchor the strip is set against the view's right edge: 224 - 136 = 88.
            const int32_t start = x < anchor ? 0 : (x > anchor ? 224 - pw : centred);
            for (int32_t i = 0; i < ph; ++i) {
                if (x != anchor && i >= h) break;
                const int64_t fy = (int64_t)y + kViewTop + i;
                for (int32_t j = 0; j < pw; ++j) {
                    const int64_t col = (int64_t)start + j;
                    if (col > 223) continue;
                    // A wall off the centre shows only the part of the strip between x and x + w,
                    // and its rows stop at h. The centred wall ignores both sizes and takes the
                    // whole strip.
                    if (x != anchor && (col < x || col >= (int64_t)x + w)) continue;
                    const uint8_t v = p->pixels[(size_t)i * pw + (size_t)(flip ? pw - 1 - j : j)];
                    if (skip(v)) continue;
                    put(fb, width, height, col, fy, v);
                }
            }
            return 1;
        }
    }
    for (int32_t i = 0; i < h; ++i) {
        // Scaling takes the nearest lower source pixel: a picture 20 wide drawn 10 wide reads
        // column 6 for j = 3, or column 13 when flipped. Since i and j stay below h and w, the
        // source indexes stay inside the picture.
        const int64_t sy = (int64_t)i * ph / h;
        for (int32_t j = 0; j < w; ++j) {
            int64_t sx = (int64_t)j * pw / w;
            if (flip) sx = pw - 1 - sx;
            const uint8_t v = p->pixels[sy * pw + sx];
            if (skip(v)) continue;
            put(fb, width, height, (int64_t)x + j, (int64_t)y + kViewTop + i, v);
        }
    }
    return 1;
}

// Draws a front wall unmirrored, except on the Atari ST/Amiga route, where the wall drawer looks
// up the parity itself. Mirrored walls on the other routes are handled in
// m11_draw_tk1_front_walls.
int m11_draw_tk1_front_wall_blit(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                 const M11Tk1FrontWall *entry) {
    if (!view || !fb || !entry || !view->asset_loader_bound) return 0;
    if (m11_is_tk1_media009(view)) {
        if (entry->index < 0 || entry->index > 2) return 0;
        return m11_draw_tk1_media009_wall(view, fb, width, height, kFrontWallFrameType[entry->index], -1);
    }
    if (is_fmtowns_set(view)) {
        int32_t found = 0;
        const int drawn = m11_draw_fmtowns_wall_layout_asset(view, fb, width, height, entry->graphic, 0, -1, &found);
        // A known layout settles the result even if it drew nothing; scaling is kept for graphics
        // without a layout.
        if (found) return drawn;
        return m11_draw_fmtowns_scaled_asset(view, fb, width, height,
                                             m11_wallset_graphic_index_for_state(view, entry->graphic), entry->x,
                                             entry->y, entry->width, entry->height, -1, 0);
    }
    Tk1ViewportWallHostMaterialReceipt material;
    if (!tk1_viewport_3d_wall_host_material_receipt_pc34(m11_wallset_graphic_index_for_state(view, entry->graphic),
                                                         entry->graphic, entry->x, entry->y, entry->width,
                                                         entry->height, &material) ||
        material.graphic < 0)
        return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, material.graphic);
    // The picture is copied one to one, so a size other than the expected one is refused rather
    // than cut or stretched.
    if (!usable(p) || p->width != material.width || p->height != material.height) return 0;
    M11_AssetLoader_BlitRegion(p, 0, 0, p->width, p->height, fb, width, height, entry->x, entry->y + kViewTop, -1);
    return 1;
}

int m11_draw_tk1_front_walls(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                             int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells) {
    if (!view || !view->asset_loader_bound) return 0;
    const bool flipped = wall_parity(view) != 0;
    int result = 0;
    // Goes from depth 3 to depth 1, so that nearer walls cover farther ones.
    for (int32_t r = 2; r >= 0; --r) {
        const M11Tk1FrontWall &row = kFrontBlits[r];
        if (row.depth < first_depth || row.depth > last_depth) continue;
        if (cells) {
            // The cells start at depth 1, three to a depth with the centre in the middle: depth 2
            // reads cells[4]. A sampled square that is not a wall is skipped, while an unsampled
            // one is drawn as a wall. Without a cell array no square is skipped.
            const M11ViewportCell &centre = cells[(row.depth - 1) * 3 + 1];
            if (centre.sampled && TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(centre.square_byte) != 0)
                continue;
        }
        if (!flipped) {
            result = m11_draw_tk1_front_wall_blit(view, fb, width, height, &row);
            continue;
        }
        if (!fb) continue;
        if (m11_is_tk1_media009(view)) {
            result = m11_draw_tk1_media009_wall(view, fb, width, height, kFrontWallFrameType[r], -1);
        } else if (is_fmtowns_set(view)) {
            int32_t found = 0;
            result = m11_draw_fmtowns_wall_layout_asset(view, fb, width, height, row.graphic, 1, -1, &found);
            if (!found) {
                result = m11_draw_fmtowns_scaled_asset(view, fb, width, height,
                                                       m11_wallset_graphic_index_for_state(view, row.graphic), row.x,
                                                       row.y, row.width, row.height, -1, 1);
            }
        } else {
            Tk1ViewportWallHostMaterialReceipt material;
            result = 0;
            if (!tk1_viewport_3d_wall_host_material_receipt_pc34(m11_wallset_graphic_index_for_state(view, row.graphic),
                                                                 row.graphic, row.x, row.y, row.width, row.height,
                                                                 &material) ||
                material.graphic < 0)
                continue;
            const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, material.graphic);
            // The loop below indexes the picture by the wall's width and height, so the two sizes
            // have to be equal.
            if (!usable(p) || p->width != row.width || p->height != row.height) continue;
            for (int32_t j = 0; j < row.height; ++j) {
                const uint8_t *src = p->pixels + (size_t)j * p->width;
                for (int32_t k = 0; k < row.width; ++k) {
                    // Mirrors while copying: column 0 of the 160-wide wall takes source column
                    // 159.
                    put(fb, width, height, (int64_t)row.x + k, (int64_t)row.y + kViewTop + j, src[row.width - 1 - k]);
                }
            }
            result = 1;
        }
    }
    return result;
}

// Has to run after the front walls, which are drawn solid and would cover it. It needs a wall
// directly ahead and a nonzero thieves_eye; where the picture holds colour 10 the wall shows
// through.
int m11_draw_tk1_thieves_eye_d1c_wall_material(M11GameView *view, uint8_t *fb, int32_t width,
                                               int32_t height, const M11ViewportCell *cells) {
    if (!view || !fb || !cells || !view->asset_loader_bound) return 0;
    const M11ViewportCell &d1c = cells[1];
    if (!d1c.sampled || TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(d1c.square_byte) != 0) return 0;
    if (view->world.lifecycle.thieves_eye == 0) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, 558);
    if (!usable(p) || p->width != 96 || p->height != 95) return 0;
    M11_AssetLoader_BlitRegion(p, 0, 0, 96, 95, fb, width, height, 64, 52, kTransparent);
    return 1;
}

// The route decides which fields of the record matter: square_id, as the wall frame type, for
// Atari ST/Amiga; zone for the little-endian legacy set; graphic, position and size for the rest.
int m11_draw_tk1_side_wall_host_receipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        const M11Tk1SideWallRecord *record) {
    if (!view || !fb || !record || !record->valid || record->kind != 1 || !view->asset_loader_bound) return 0;
    if (m11_is_tk1_media009(view))
        return m11_draw_tk1_media009_wall(view, fb, width, height, record->square_id, record->transparent);
    if (is_fmtowns_set(view)) {
        // Finds the panel by its zone: the graphics are tried in turn and the first whose route
        // matches is drawn. The parity serves as the layout kind, 0 for plain and 1 for mirrored.
        for (int32_t g = 93; g <= 107; ++g) {
            Tk1V1FmtownsWallRoute route;
            if (!tk1_v1_fmtowns_wall_panel_route(g, 0, &route) || route.pc_zone != record->zone) continue;
            return m11_draw_fmtowns_wall_layout_asset(view, fb, width, height, g, wall_parity(view), record->transparent,
                                                      nullptr);
        }
        return 0;
    }
    int32_t x = record->x, y = record->y, w = record->width, h = record->height;
    const bool d2_side = record->zone == 710 || record->zone == 711;
    // The zone's own rectangle supplies only the position. w and h stay as recorded, because the
    // size check below compares them with 75 by 71.
    if (d2_side) {
        Tk1V1Rect r;
        if (!tk1_v1_d2_side_wall_rect_pc34(record->zone, &r)) return 0;
        x = r.x, y = r.y;
    }
    const int32_t graphic = m11_wallset_graphic_index_for_state(view, record->graphic);
    const M11Picture *p = graphic < 0 ? nullptr : M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!usable(p)) return 0;
    // The D2 side walls come as 78x74 pictures where their spec says 75x71.
    const bool fits = (p->width == w && p->height == h) || (d2_side && w == 75 && h == 71 && p->width == 78 && p->height == 74);
    if (!fits) return 0;
    // From here on the picture's own size counts, so a 78 by 74 picture is copied whole and the
    // source rows are stepped correctly.
    w = p->width, h = p->height;
    // Clipped to the frame once per picture, not per pixel: the side walls
    // are drawn on every frame.
    const int32_t first = x < 0 ? -x : 0;
    // With x = 200, w = 40 and a frame 224 wide, copying stops at column 24; with x = -10 it
    // starts at column 10. A picture wholly outside the frame gives an empty range.
    const int32_t end = (int64_t)x + w > width ? (int32_t)((int64_t)width - x) : w;
    const bool flip = record->flip != 0;
    const int32_t transparent = record->transparent;
    for (int32_t j = 0; j < h; ++j) {
        const int64_t fy = (int64_t)y + kViewTop + j;
        if (fy < 0 || fy >= height) continue;
        const uint8_t *src = p->pixels + (size_t)j * w;
        // The writes below have no bounds test of their own: the check on fy and the range from
        // first to end keep them inside the frame.
        uint8_t *row = fb + fy * width;
        for (int32_t k = first; k < end; ++k) {
            const uint8_t v = src[flip ? w - 1 - k : k];
            if (transparent >= 0 && v == (uint8_t)transparent) continue;
            row[x + k] = v;
        }
    }
    return 1;
}

// Walks the wall spec table, samples the square of each matching spec and lets a builder decide
// whether a wall appears there. What it yields is put in one record form for the drawer above. The
// result is the number of specs in the table, not the number of walls drawn.
int m11_draw_tk1_side_walls(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t first_depth,
                            int32_t last_depth, const void *lane_visibility, int32_t lane) {
    if (!view || !view->asset_loader_bound) return 0;
    const int32_t wall_set = m11_tk1_current_wall_set(view);
    if (wall_set < 0) return 0;
    const int32_t flip = wall_parity(view);
    const int32_t count = tk1_viewport_3d_wall_draw_spec_count();
    for (int32_t i = 0; i < count; ++i) {
        const Tk1Viewport3DWallDrawSpec *spec = tk1_viewport_3d_get_wall_draw_spec(i);
        if (!spec || (spec->centre & 1) || spec->depth < first_depth || spec->depth > last_depth) continue;
        // Lane 99 stands for all lanes; another value has to equal the spec's lateral.
        if (lane != 99 && spec->lateral != lane) continue;
        M11ViewportCell cell;
        if (!m11_sample_viewport_cell(view, spec->depth, spec->lateral, &cell)) continue;
        // An unsampled square counts as solid, in line with the front walls.
        const int32_t solid =
            !cell.sampled || TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(cell.square_byte) == 0 ? 1 : 0;
        M11Tk1SideWallRecord record{};
        record.kind = 1;
        record.square_id = spec->square_id;
        // The two D3 side squares have a builder of their own, which takes neither the wall set
        // nor the lane visibility; the squares in the other branch are given both.
        if (spec->square_id == TK1_VSQ_D3L || spec->square_id == TK1_VSQ_D3R) {
            Tk1ViewportD3SideWallHandoff handoff;
            if (!tk1_viewport_3d_build_d3_side_wall_host_handoff_pc34(spec->square_id, flip, solid, 0, &handoff) ||
                handoff.cell_flag != 1)
                continue;
            // This number belongs to wall set 0. The shift to the current set happens in
            // m11_draw_tk1_side_wall_host_receipt, so it must not be added here.
            const int32_t graphic = tk1_v1_graphic_wallset0_index_pc34(handoff.slot);
            Tk1ViewportWallHostMaterialReceipt material;
            if (graphic < 0 || !tk1_viewport_3d_wall_host_material_receipt_pc34(graphic, handoff.zone, handoff.x,
                                                                                handoff.y, handoff.width,
                                                                                handoff.height, &material))
                continue;
            record.valid = 1;
            record.zone = handoff.zone;
            record.graphic = graphic;
            record.x = handoff.x, record.y = handoff.y;
            record.width = handoff.width, record.height = handoff.height;
            record.flip = handoff.mirror;
            record.transparent = handoff.transparent;
        } else {
            Tk1ViewportSideWallHostReceipt receipt;
            if (!tk1_viewport_3d_build_side_wall_host_receipt_pc34(spec->square_id, wall_set, flip, solid, 0,
                                                                   last_depth, lane_visibility, &receipt) ||
                !receipt.drawn || !receipt.part.present)
                continue;
            record.valid = 1;
            record.zone = receipt.zone;
            record.graphic = receipt.part.graphic;
            record.x = receipt.x, record.y = receipt.y;
            record.width = receipt.width, record.height = receipt.height;
            record.flip = receipt.part.mirror;
            record.transparent = receipt.part.transparent;
        }
        m11_draw_tk1_side_wall_host_receipt(view, fb, width, height, &record);
    }
    return count;
}
