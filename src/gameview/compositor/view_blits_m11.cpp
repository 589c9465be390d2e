/*
 * Copies indexed pictures into the frame: zone blits for the dungeon view, several nearest-pixel
 * scalers that recolour through a 16-entry map, and a strict one-to-one blit for native object
 * pictures. The zone blits map the graphic number through the wall set, load it, and then either
 * hand it to the FM Towns scaler or copy a source rectangle. The scalers mostly write through one
 * clipping helper, so targets may hang over the frame's edges. Two hash helpers fingerprint a
 * palette or a part of the frame.
 */
#include "gameview/compositor/view_blits_m11.h"

#include "shared/formats/asset_loader_blit_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

constexpr int32_t kViewTop = 33;
constexpr uint8_t kTransparent = 10;

bool usable(const M11Picture *p) { return p && p->valid && p->pixels && p->width > 0 && p->height > 0; }

// Clips each pixel by itself. The coordinates are 64-bit so that a caller's sum of position and
// offset cannot wrap round and land inside the frame.
void put(uint8_t *fb, int32_t fb_width, int32_t fb_height, int64_t x, int64_t y, uint8_t v) {
    if (x < 0 || y < 0 || x >= fb_width || y >= fb_height) return;
    fb[y * fb_width + x] = v;
}

bool is_fmtowns(const M11GameView *view) {
    return view->asset_loader.legacy && !view->asset_loader.legacy_big_endian;
}

// The zone's picture after the wall-set mapping, or null. The FM Towns
// scaling takes this picture too, not the unmapped number's.
const M11Picture *zone_picture(M11GameView *view, const M11Tk1Zone *zone) {
    const int32_t graphic = m11_wallset_graphic_index_for_state(view, zone->graphic);
    if (graphic < 0) return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return usable(p) ? p : nullptr;
}

// The flipping loop reads the source without clipping, so the whole rectangle must lie in the
// picture. The sums are widened first, since two large 32-bit values could overflow.
bool source_inside(const M11Picture *p, const M11Tk1Zone *z) {
    return z->src_x >= 0 && z->src_y >= 0 && z->width > 0 && z->height > 0 &&
           (int64_t)z->src_x + z->width <= p->width && (int64_t)z->src_y + z->height <= p->height;
}

}  // namespace

int m11_draw_tk1_zone_blit(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                           const M11Tk1Zone *zone) {
    if (!view || !fb || !zone || !view->asset_loader_bound) return 0;
    const M11Picture *p = zone_picture(view, zone);
    if (!p) return 0;
    if (is_fmtowns(view)) {
        // The scaler gets the loaded picture's own number and the target rectangle; the zone's
        // source offset plays no part on this path.
        return m11_draw_fmtowns_scaled_asset(view, fb, width, height, p->graphic, zone->dst_x, zone->dst_y,
                                             zone->width, zone->height, kTransparent, 0);
    }
    if (!source_inside(p, zone)) return 0;
    // Zones count rows from the top of the view, so zone row 0 lands on frame row 33.
    M11_AssetLoader_BlitRegion(p, zone->src_x, zone->src_y, zone->width, zone->height, fb, width, height,
                               zone->dst_x, zone->dst_y + kViewTop, kTransparent);
    return 1;
}

int m11_draw_tk1_zone_blit_maybe_flip(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                      const M11Tk1Zone *zone, int32_t flip) {
    // Without a flip the plain blit does the whole job, its own argument checks included.
    if (flip == 0) return m11_draw_tk1_zone_blit(view, fb, width, height, zone);
    if (!view || !fb || !zone || !view->asset_loader_bound) return 0;
    const M11Picture *p = zone_picture(view, zone);
    if (!p) return 0;
    if (is_fmtowns(view)) {
        return m11_draw_fmtowns_scaled_asset(view, fb, width, height, p->graphic, zone->dst_x, zone->dst_y,
                                             zone->width, zone->height, kTransparent, flip & 1);
    }
    if (!source_inside(p, zone)) return 0;
    for (int32_t i = 0; i < zone->height; ++i) {
        // Bit 1 of flip reverses the rows and bit 0 the columns, always within the source
        // rectangle. With src_x 16, width 8 and bit 0 set, target column 0 reads source column 23.
        const int64_t sy = zone->src_y + ((flip & 2) ? zone->height - 1 - i : i);
        for (int32_t j = 0; j < zone->width; ++j) {
            const int64_t sx = zone->src_x + ((flip & 1) ? zone->width - 1 - j : j);
            const uint8_t v = p->pixels[sy * p->width + sx];
            if (v == kTransparent) continue;
            put(fb, width, height, (int64_t)zone->dst_x + j, (int64_t)zone->dst_y + kViewTop + i, v);
        }
    }
    return 1;
}

// Crops the source rectangle to the picture, then stretches what is left over the whole target
// rectangle, which is not shrunk to match. The picture is returned in every case, so the result
// does not tell whether anything was drawn.
const M11Picture *m11_blit_scaled_palette_map_region(const M11Picture *picture, int32_t src_x, int32_t src_y,
                                                     int32_t src_w, int32_t src_h, uint8_t *fb, int32_t fb_width,
                                                     int32_t fb_height, int32_t dst_x, int32_t dst_y,
                                                     int32_t dst_w, int32_t dst_h, int32_t transparent,
                                                     const uint8_t *map) {
    if (!usable(picture) || !fb || src_w < 1 || src_h < 1 || dst_w < 1 || dst_h < 1) return picture;
    int64_t x = src_x, y = src_y, w = src_w, h = src_h;
    // A start left of the picture loses the columns outside it: src_x -4 with width 10 becomes x 0
    // with width 6.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > picture->width) w = picture->width - x;
    if (y + h > picture->height) h = picture->height - y;
    if (w <= 0 || h <= 0) return picture;
    for (int32_t i = 0; i < dst_h; ++i) {
        // Nearest sampling rounded down: 10 source rows on 4 target rows read rows 0, 2, 5 and 7.
        // The product is 64-bit, so large sizes do not overflow.
        const int64_t sy = y + (int64_t)i * h / dst_h;
        for (int32_t j = 0; j < dst_w; ++j) {
            const int64_t sx = x + (int64_t)j * w / dst_w;
            uint8_t v = picture->pixels[sy * picture->width + sx];
            // The key is compared before the map, so it names a colour of the picture, not of the
            // result. A negative key draws every pixel.
            if (transparent >= 0 && v == (uint8_t)transparent) continue;
            if (map) v = map[v & 15];
            put(fb, fb_width, fb_height, (int64_t)dst_x + j, (int64_t)dst_y + i, v);
        }
    }
    return picture;
}

void m11_blit_scaled_fit_centred(const M11Picture *picture, uint8_t *fb, int32_t fb_width, int32_t fb_height,
                                 int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale_percent) {
    if (!picture || picture->width < 1 || picture->height < 1) return;
    int64_t tw = (int64_t)w * scale_percent / 100;
    int64_t th = (int64_t)h * scale_percent / 100;
    // Shrinks the side that is too long for the picture's proportions. A 40 by 20 picture in a 100
    // by 100 box at 50 percent starts as 50 by 50 and ends as 50 by 25, placed at offset 25, 37.
    if (tw * picture->height > th * picture->width) tw = th * picture->width / picture->height;
    else th = tw * picture->height / picture->width;
    // A very thin picture would round down to nothing, so each side keeps at least 3 pixels, at
    // the cost of its proportions.
    if (tw < 3) tw = 3;
    if (th < 3) th = 3;
    M11_AssetLoader_BlitScaled(picture, fb, fb_width, fb_height, x + (int32_t)((w - tw) / 2),
                               y + (int32_t)((h - th) / 2), (int32_t)tw, (int32_t)th, 0);
}

// Stretches the whole picture over the target. Colour 0 is the transparent one here, tested before
// the map, so a colour that maps to 0 is still written.
const M11Picture *m11_blit_scaled_palette_map(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                              int32_t fb_height, int32_t x, int32_t y, int32_t w, int32_t h,
                                              const uint8_t *map) {
    if (!usable(picture) || !fb || w < 1 || h < 1) return picture;
    for (int32_t i = 0; i < h; ++i) {
        const int64_t sy = (int64_t)i * picture->height / h;
        for (int32_t k = 0; k < w; ++k) {
            const int64_t sx = (int64_t)k * picture->width / w;
            uint8_t v = picture->pixels[sy * picture->width + sx];
            if (v == 0) continue;
            if (map) v = map[v & 15];
            put(fb, fb_width, fb_height, (int64_t)x + k, (int64_t)y + i, v);
        }
    }
    return picture;
}

const M11Picture *m11_blit_f0129_palette_map_pc34(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                                  int32_t fb_height, int32_t x, int32_t y, int32_t w, int32_t h,
                                                  const uint8_t *map) {
    if (!usable(picture) || !fb || w < 1 || h < 1) return picture;
    // Steps are kept in 64ths of a source pixel and start half a step in, so samples come from the
    // middle of each span. For 10 rows on 4 the step is 160 and the positions 80, 240, 400 and 560
    // read rows 1, 3, 6 and 8.
    const int64_t row_step = (int64_t)picture->height * 64 / h;
    const int64_t col_step = (int64_t)picture->width * 64 / w;
    int64_t row_pos = row_step / 2;
    for (int32_t i = 0; i < h; ++i, row_pos += row_step) {
        const int64_t sy = row_pos / 64;
        if (sy >= picture->height) continue;
        int64_t col_pos = col_step / 2;
        for (int32_t j = 0; j < w; ++j, col_pos += col_step) {
            const int64_t sx = col_pos / 64;
            if (sx >= picture->width) continue;
            uint8_t v = picture->pixels[sy * picture->width + sx];
            if (v == kTransparent) continue;
            if (map) v = map[v & 15];
            // The result is moved to frame colours 16 to 31, so colour 5 is written as 21.
            put(fb, fb_width, fb_height, (int64_t)x + j, (int64_t)y + i, (uint8_t)((v & 15) | 16));
        }
    }
    return picture;
}

// Two values share one argument: the low 16 bits are the transparent colour as a signed number,
// and anything above them asks for a mirror. 0x1000A mirrors and skips colour 10, while 0xFFFF
// reads as -1 and skips nothing.
const M11Picture *m11_blit_creature_pc34_palette(const M11Picture *picture, uint8_t *fb, int32_t fb_width,
                                                 int32_t fb_height, int32_t x, int32_t y, int32_t w, int32_t h,
                                                 int32_t transparent_and_flip, const uint8_t palette[16]) {
    if (!usable(picture) || !fb || !palette || w < 1 || h < 1) return picture;
    const int32_t transparent = (int16_t)(transparent_and_flip & 0xFFFF);
    const bool flip = ((uint32_t)transparent_and_flip >> 16) != 0;
    for (int32_t i = 0; i < h; ++i) {
        const int64_t sy = (int64_t)i * picture->height / h;
        for (int32_t j = 0; j < w; ++j) {
            int64_t sx = (int64_t)j * picture->width / w;
            // Mirrors after scaling, on the source column, so the target rectangle stays where it
            // is.
            if (flip) sx = picture->width - 1 - sx;
            const uint8_t v = picture->pixels[sy * picture->width + sx];
            if (transparent >= 0 && v == (uint8_t)transparent) continue;
            put(fb, fb_width, fb_height, (int64_t)x + j, (int64_t)y + i, palette[v & 15]);
        }
    }
    return picture;
}

// A null palette gives the bare FNV-1a starting value instead of 0.
uint32_t m11_creature_palette_checksum_pc34(const uint8_t palette[16]) {
    uint32_t hash = 0x811C9DC5u;
    if (!palette) return hash;
    hash = gk_fnv1a32_update(hash, palette, 16);
    return hash;
}

// Hashes only the part of the rectangle inside the frame, row by row, so pixels beside it do not
// count. Returns 0 when no part of it is inside.
uint32_t m11_framebuffer_rect_fnv1a(const uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                                   int32_t rect_width, int32_t rect_height) {
    if (!fb || width <= 0 || height <= 0 || rect_width <= 0 || rect_height <= 0 || x >= width || y >= height)
        return 0;
    int64_t x0 = x, y0 = y, x1 = (int64_t)x + rect_width, y1 = (int64_t)y + rect_height;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > width) x1 = width;
    if (y1 > height) y1 = height;
    if (x1 <= x0 || y1 <= y0) return 0;
    uint32_t hash = GK_FNV32_BASIS;
    for (int64_t row = y0; row < y1; ++row)
        hash = gk_fnv1a32_update(hash, fb + row * width + x0, (size_t)(x1 - x0));
    return hash;
}

// Draws the picture unscaled at the slot's top left corner, or not at all. The result is the
// number of pixels written, so a fully transparent picture also gives 0.
int32_t m11_rqz_blit_verified_native_object_slot(const M11Picture *picture, int32_t graphic, uint8_t *target,
                                                 int32_t target_width, int32_t target_height, int32_t slot_x,
                                                 int32_t slot_y, int32_t slot_width,
                                                 uint64_t slot_height_and_mirror) {
    // The low 32 bits are the slot height and any bit above them requests a mirror: 0x100000010 is
    // height 16, mirrored.
    const int64_t slot_height = (int64_t)(slot_height_and_mirror & 0xFFFFFFFFu);
    const bool mirror_request = (slot_height_and_mirror >> 32) != 0;
    if (!picture || !picture->valid || !picture->pixels || graphic < 498 || graphic > 583) return 0;
    const int32_t pw = picture->width, ph = picture->height;
    if (pw == 0 || pw > slot_width || ph == 0 || ph > slot_height || !target || slot_x < 0 || slot_y < 0) return 0;
    // The loop below writes straight to the target, so the whole picture has to fit before the
    // first pixel.
    if ((int64_t)slot_x + pw > target_width || (int64_t)slot_y + ph > target_height) return 0;
    // Only these native object pictures face a side; the rest look the same either way.
    const bool mirror = mirror_request && (graphic == 498 || graphic == 563 || graphic == 578 || graphic == 580);
    int32_t written = 0;
    for (int32_t row = 0; row < ph; ++row) {
        for (int32_t col = 0; col < pw; ++col) {
            const uint8_t v = picture->pixels[(size_t)row * pw + col];
            if (v == kTransparent) continue;
            // The mirror turns about the picture's own width, not the slot's: a picture 12 wide in
            // a slot of 16 still fills the left 12 columns.
            const int64_t tx = (int64_t)slot_x + (mirror ? pw - 1 - col : col);
            target[((int64_t)slot_y + row) * target_width + tx] = v;
            ++written;
        }
    }
    return written;
}
