/*
 * Draws the stairs, doors, floor ornaments, objects and projectiles of the dungeon view as 4-bit
 * colour numbers, one byte per pixel. Stairs, doors and ornaments pick a graphic number and a
 * coordinate box from depth and lateral position, then pass through m11_tk1_media009_blit_pixels,
 * which wants picture and box to match in size. Objects and projectiles are scaled by
 * m11_media009_draw_object from tables in the item data. The palette function tags finished pixels
 * with a light bank, so it has to run after the drawers, whose pixels carry no bank.
 */
#include "gameview/compositor/view_media009_m11.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/media009_metadata_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/tk1/ornament_layout_m11.h"
#include "shared/video/render_m11.h"
#include "tk1/view/tk1_coord_tables.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/world/tk1_random.h"
#include "tk1/view/tk1_viewport_3d_draw.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

// Box rows count from the top of the view; this is added on the way into the frame.
constexpr int32_t kViewTop = 33;
constexpr uint8_t kTransparent = 10;
// Upper limit for a door panel's pixel count, and so for the working copy made of it.
constexpr int32_t kDoorPixelLimit = 8448;

bool ready(const M11GameView *view) { return view && view->asset_loader_bound && m11_is_tk1_media009(view); }


// A missing, invalid or empty picture comes back as null, so callers have one pointer to test.
const M11Picture *load(M11GameView *view, int32_t graphic) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

bool box_of(const int32_t *table, Tk1Viewport3DFrameBox *box) {
    return tk1_viewport_3d_frame_box_from_table(table, box) == 1;
}

// The result is exactly 0 or 1, which lets the door frames add up their pieces.
int blit_box(M11GameView *view, int32_t graphic, const int32_t *table, int32_t flip, uint8_t *fb, int32_t width,
             int32_t height) {
    Tk1Viewport3DFrameBox box;
    if (!box_of(table, &box)) return 0;
    return m11_tk1_media009_blit(view, graphic, &box, flip, fb, width, height);
}

// Stairs seen from the front: D3L D3C D3R D2L D2C D2R D1L D1C D1R D0L D0R.
const int32_t *front_stairs_box(bool up, int32_t depth, int32_t lateral) {
    using Table = const int32_t *(*)();
    static const Table kUp[11] = {tk1_v1_g0110_table_pc34, tk1_v1_g0111_table_pc34, tk1_v1_g0112_table_pc34,
                                  tk1_v1_g0113_table_pc34, tk1_v1_g0114_table_pc34, tk1_v1_g0115_table_pc34,
                                  tk1_v1_g0116_table_pc34, tk1_v1_g0117_table_pc34, tk1_v1_g0118_table_pc34,
                                  tk1_v1_g0119_table_pc34, tk1_v1_g0120_table_pc34};
    static const Table kDown[11] = {tk1_v1_g0121_table_pc34, tk1_v1_g0122_table_pc34, tk1_v1_g0123_table_pc34,
                                    tk1_v1_g0124_table_pc34, tk1_v1_g0125_table_pc34, tk1_v1_g0126_table_pc34,
                                    tk1_v1_g0127_table_pc34, tk1_v1_g0128_table_pc34, tk1_v1_g0129_table_pc34,
                                    tk1_v1_g0130_table_pc34, tk1_v1_g0131_table_pc34};
    int32_t index;
    if (depth == 0) {
        if (lateral == 0) return nullptr;
        index = lateral < 0 ? 9 : 10;
    } else {
        // Three entries per depth, from far to near: depth 2 on the right gives 3 * 1 + 2 = 5,
        // which is D2R. Depth 0 has just the two sides, at 9 and 10, so its centre yields null
        // above.
        index = 3 * (3 - depth) + (lateral < 0 ? 0 : lateral == 0 ? 1 : 2);
    }
    return (up ? kUp : kDown)[index]();
}

// Up and down stairs have separate boxes at depth 1 and share them at depths 2 and 0. Depth 3 has
// no side view and yields null.
const int32_t *side_stairs_box(bool up, int32_t depth, int32_t lateral) {
    const bool right = lateral > 0;
    switch (depth) {
    case 2: return right ? tk1_v1_g0133_table_pc34() : tk1_v1_g0132_table_pc34();
    case 1:
        if (up) return right ? tk1_v1_g0135_table_pc34() : tk1_v1_g0134_table_pc34();
        return right ? tk1_v1_g0137_table_pc34() : tk1_v1_g0136_table_pc34();
    case 0: return right ? tk1_v1_g0139_table_pc34() : tk1_v1_g0138_table_pc34();
    default: return nullptr;
    }
}

const uint8_t *door_box_table(int32_t depth, int32_t lateral) {
    using Table = const uint8_t *(*)();
    // Rows start at depth 1 and go outward; columns are left, centre and right, so a lateral of -1
    // becomes column 0.
    static const Table kTables[3][3] = {
        {tk1_v1_g0185_table_pc34, tk1_v1_g0186_table_pc34, tk1_v1_g0187_table_pc34},
        {tk1_v1_g0182_table_pc34, tk1_v1_g0183_table_pc34, tk1_v1_g0184_table_pc34},
        {tk1_v1_g0179_table_pc34, tk1_v1_g0180_table_pc34, tk1_v1_g0181_table_pc34},
    };
    if (depth < 1 || depth > 3 || lateral < -1 || lateral > 1) return nullptr;
    return kTables[depth - 1][lateral + 1]();
}

// Each entry is 8 bytes. As the door drawer uses them, entry 0 is the full panel, 1 to 3 are the
// vertical states, and 4 to 6 with 7 to 9 are the two parts of a horizontal door; entry 5 starts
// at byte 40.
Tk1Viewport3DFrameBox door_box(const uint8_t *table, int32_t entry) {
    const uint8_t *e = table + 8 * entry;
    return {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7]};
}

// One row per light level, 0 to 5, as 0xRGB with 4 bits per component. The levels grow darker row
// by row, while colour 4 keeps 0x0CC in all of them.
constexpr uint16_t kAmigaDungeonPalette[6][16] = {
    {0x000, 0x666, 0x888, 0x620, 0x0CC, 0x840, 0x080, 0x0C0, 0xF00, 0xFA0, 0xC86, 0xFF0, 0x444, 0xAAA, 0x00F, 0xFFF},
    {0x000, 0x444, 0x666, 0x620, 0x0CC, 0x820, 0x060, 0x0A0, 0xC00, 0x000, 0x000, 0xFC0, 0x222, 0x888, 0x00C, 0xCCC},
    {0x000, 0x222, 0x444, 0x420, 0x0CC, 0x620, 0x040, 0x080, 0xA00, 0x000, 0x000, 0xFA0, 0x000, 0x666, 0x00A, 0xAAA},
    {0x000, 0x000, 0x222, 0x200, 0x0CC, 0x420, 0x020, 0x060, 0x800, 0x000, 0x000, 0xC80, 0x000, 0x444, 0x008, 0x888},
    {0x000, 0x000, 0x000, 0x000, 0x0CC, 0x200, 0x000, 0x040, 0x600, 0x000, 0x000, 0xA60, 0x000, 0x222, 0x006, 0x666},
    {0x000, 0x000, 0x000, 0x000, 0x0CC, 0x000, 0x000, 0x020, 0x400, 0x000, 0x000, 0x640, 0x000, 0x000, 0x004, 0x444},
};

}  // namespace

// Returns 1 once the clip says the box is drawable, even if the frame's edges or transparent
// pixels leave nothing written.
int m11_tk1_media009_blit_pixels(const uint8_t *pixels, int32_t width, int32_t height,
                                 const Tk1Viewport3DFrameBox *box, int32_t flip, uint8_t *fb,
                                 int32_t fb_width, int32_t fb_height) {
    // Box widths are in units of two pixels, so a byte width of 16 needs a picture 32 wide. A
    // picture of another size is refused rather than scaled.
    if (!pixels || !box || !fb || box->byte_width == 0 || width != 2 * box->byte_width || height != box->height)
        return 0;
    const Tk1Viewport3DWallBlitClip c = tk1_viewport_3d_resolve_wall_blit_clip_gate(box, width, height);
    if (!c.drawable) return 0;
    // Only bit 0 mirrors: callers pass flag words whose other bits mean other things.
    const bool mirror = (flip & 1) != 0;
    for (int32_t r = 0; r < c.height; ++r) {
        // The clip keeps to the view; this test and the column test below protect frames smaller
        // than that.
        const int32_t fy = c.dst_y + kViewTop + r;
        if (fy < 0 || fy >= fb_height) continue;
        const uint8_t *src = pixels + (size_t)(c.src_y + r) * (size_t)width;
        for (int32_t col = 0; col < c.width; ++col) {
            const int32_t fx = c.dst_x + col;
            if (fx < 0 || fx >= fb_width) continue;
            // A mirrored row is read from its far end: with width 32 and src_x 4, column 0 takes
            // pixel 27. Columns clipped on the left are thus the picture's rightmost ones.
            const uint8_t v = src[mirror ? width - 1 - c.src_x - col : c.src_x + col];
            if (v != kTransparent) fb[(size_t)fy * fb_width + fx] = v;
        }
    }
    return 1;
}

int m11_tk1_media009_blit(M11GameView *view, int32_t graphic, const Tk1Viewport3DFrameBox *box, int32_t flip,
                          uint8_t *fb, int32_t width, int32_t height) {
    if (!ready(view)) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->valid || !p->pixels) return 0;
    return m11_tk1_media009_blit_pixels(p->pixels, p->width, p->height, box, flip, fb, width, height);
}

// Each wall set has 18 stairs graphics from 90 on: 0 to 6 front up, 7 to 13 front down, 14 to 17
// side views. The left and right squares share a picture, mirrored for the right.
int m11_draw_tk1_media009_stairs(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t depth,
                                 int32_t lateral, uint8_t square) {
    if (!ready(view) || !fb || depth < 0 || depth > 3 || lateral < -1 || lateral > 1) return 0;
    const int32_t s = m11_tk1_current_wall_set(view);
    if (s < 0) return 0;
    const bool up = tk1_v1_stairs_square_is_up_pc34(square) != 0;
    const bool front = tk1_v1_stairs_front_facing_pc34(square, view->world.party.direction) != 0;
    int32_t r;
    const int32_t *table;
    if (front) {
        if (depth == 0 && lateral == 0) return 0;
        // Front views take a side and a centre picture per depth, and one at depth 0. Stairs down
        // at depth 2 in the centre give 2 * 1 + 1 + 7 = 10, which in wall set 1 is graphic 90 + 18
        // + 10 = 118.
        r = depth == 0 ? 6 : 2 * (3 - depth) + (lateral == 0 ? 1 : 0);
        if (!up) r += 7;
        table = front_stairs_box(up, depth, lateral);
    } else {
        if (depth == 3 || lateral == 0) return 0;
        // Up and down differ at depth 1 alone, matching the boxes of side_stairs_box.
        r = depth == 2 ? 14 : depth == 1 ? (up ? 15 : 16) : 17;
        table = side_stairs_box(up, depth, lateral);
    }
    if (!table) return 0;
    return blit_box(view, 90 + 18 * s + r, table, lateral > 0, fb, width, height);
}

// Returns the number of pieces drawn, up to three for a centre square, so a non-zero result may
// still mean that a piece was refused.
int m11_draw_tk1_media009_door_frames(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t depth,
                                      int32_t lateral, uint8_t square) {
    if (!ready(view) || !fb || depth < 0 || depth > 3 || lateral < -1 || lateral > 1) return 0;
    const int32_t w = m11_tk1_current_wall_set(view);
    if (w < 0) return 0;
    // Each wall set has 13 graphics from 77 on; the offsets used below run from 0 to 6.
    const int32_t base = 77 + 13 * w;
    int pieces = 0;
    if (depth == 0) {
        // At depth 0 the frame is drawn when bit 3 of the square equals the lowest bit of the
        // party's direction: with the bit set, that means directions 1 and 3.
        if (lateral != 0 || ((square >> 3) & 1) != (view->world.party.direction & 1)) return 0;
        if (view->world.lifecycle.thieves_eye == 0) return blit_box(view, base, tk1_v1_g0172_table_pc34(), 0, fb, width, height);
        const M11Picture *frame = load(view, base);
        const M11Picture *hole = load(view, 41);
        // The loops below use fixed sizes, so both pictures must have exactly these dimensions or
        // the reads and writes would leave their buffers.
        if (!frame || !hole || frame->width != 32 || frame->height != 123 || hole->width != 96 || hole->height != 95)
            return 0;
        // Works on a copy, so that the loaded frame picture keeps its pixels for later draws
        // without the effect.
        std::vector<uint8_t> copy(frame->pixels, frame->pixels + 32 * 123);
        for (int32_t r = 0; r < 95; ++r)
            for (int32_t c = 0; c < 32; ++c) {
                // Columns 32 to 63 of the hole picture go onto frame rows 19 to 113.
                const uint8_t v = hole->pixels[(size_t)r * 96 + 32 + c];
                // Colour 9 keeps the frame's pixel. Any other value replaces it, and a 10 copied
                // this way becomes see-through, since the blit skips that colour.
                if (v != 9) copy[(size_t)(19 + r) * 32 + c] = v;
            }
        Tk1Viewport3DFrameBox box;
        if (!box_of(tk1_v1_g0172_table_pc34(), &box)) return 0;
        return m11_tk1_media009_blit_pixels(copy.data(), 32, 123, &box, 0, fb, width, height);
    }
    if (lateral == 0) {
        // Both sides use the picture base + depth; the right one is the same picture mirrored.
        const int32_t *left = depth == 1 ? tk1_v1_g0170_table_pc34() : depth == 2 ? tk1_v1_g0168_table_pc34()
                                                                                 : tk1_v1_g0166_table_pc34();
        const int32_t *right = depth == 1 ? tk1_v1_g0171_table_pc34() : depth == 2 ? tk1_v1_g0169_table_pc34()
                                                                                  : tk1_v1_g0167_table_pc34();
        pieces += blit_box(view, base + depth, left, 0, fb, width, height);
        pieces += blit_box(view, base + depth, right, 1, fb, width, height);
        if (depth == 1) pieces += blit_box(view, base + 5, tk1_v1_g0177_table_pc34(), 0, fb, width, height);
        if (depth == 2) pieces += blit_box(view, base + 6, tk1_v1_g0174_table_pc34(), 0, fb, width, height);
        return pieces;
    }
    const bool right = lateral > 0;
    // At depths 1 and 2 a side square reuses the extra piece of the centre square, unmirrored and
    // in a box of its own. Depth 3 has a separate picture, mirrored for the right.
    if (depth == 1) return blit_box(view, base + 5, right ? tk1_v1_g0178_table_pc34() : tk1_v1_g0176_table_pc34(), 0, fb, width, height);
    if (depth == 2) return blit_box(view, base + 6, right ? tk1_v1_g0175_table_pc34() : tk1_v1_g0173_table_pc34(), 0, fb, width, height);
    return blit_box(view, base + 4, right ? tk1_v1_g0165_table_pc34() : tk1_v1_g0164_table_pc34(), right, fb, width, height);
}

// Ordinals count from 1. The outputs are written on success alone, so the caller has to test the
// result.
int m11_tk1_door_ornament_info(M11GameView *view, int32_t ordinal, int32_t *out_graphic, int32_t *out_set) {
    if (!view || !out_graphic || !out_set || ordinal < 1) return 0;
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    const int32_t map = view->world.party.map;
    // The limit of 31 is checked before the map number indexes the ornament cache.
    if (!h || !h->maps || map < 0 || map >= h->map_count || map > 31) return 0;
    // The cache must be filled for this map before its lists are read; lists_valid then tells
    // whether that worked.
    m11_ensure_ornament_cache(view, map);
    const M11OrnamentCacheMap &cache = view->ornament_cache[map];
    if (!cache.lists_valid) return 0;
    Tk1V1DoorOrnamentInfo info;
    if (!tk1_v1_door_ornament_info_for_ordinal_pc34(ordinal, cache.door, 16, &info)) return 0;
    *out_graphic = info.graphic;
    *out_set = info.coordinate_set;
    return 1;
}

// Builds the panel in a private copy, in a fixed order: ornament, random mirroring, overlays, then
// the blit for the door's state. Returns 1 when the door is done, including state 0, which has
// nothing to draw. For door set 3 each call advances the world's random state, so an extra call
// changes later random results.
int m11_draw_tk1_media009_door(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t depth,
                               int32_t lateral, const M11Tk1Media009Door *door) {
    if (!ready(view) || !fb || !door || depth < 1 || depth > 3 || lateral < -1 || lateral > 1) return 0;
    if (door->state < 0 || door->state > 5) return 0;
    if (door->state == 0) return 1;
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    const int32_t map = view->world.party.map;
    if (!h || !h->maps || map < 0 || map >= h->map_count) return 0;
    const Tk1MapDescriptor &m = h->maps[map];
    // The map holds two door sets in 4-bit fields, and the door's type picks one. The fields can
    // hold up to 15, hence the check for sets above 3.
    const int32_t set = door->type ? m.word_c_bits12_15 : m.word_c_bits8_11;
    if (set > 3) return 0;
    const uint8_t *table = door_box_table(depth, lateral);
    // Three panels per set, from far to near: set 0 has 108 to 110 for depths 3 to 1, and set 1 at
    // depth 3 is 111.
    const M11Picture *p = load(view, 111 + 3 * set - depth);
    if (!table || !p) return 0;
    const Tk1Viewport3DFrameBox closed = door_box(table, 0);
    // The ornament and blit calls below take the panel to have the closed box's size, so anything
    // else stops here.
    if (p->width != 2 * closed.byte_width || p->height != closed.height ||
        (int64_t)p->width * p->height > kDoorPixelLimit)
        return 0;
    std::vector<uint8_t> copy(p->pixels, p->pixels + (size_t)p->width * p->height);
    const int32_t w = p->width, hh = p->height;
    if (door->ornament > 0) {
        int32_t graphic = 0, coord = 0;
        // A failed lookup leaves the door plain instead of refusing it. The ornament goes on
        // before the mirroring, so it turns with the panel.
        if (m11_tk1_door_ornament_info(view, door->ornament, &graphic, &coord))
            m11_tk1_media009_door_ornament(view, copy.data(), w, hh, graphic - 441, 3 - depth);
    }
    if (set == 3) {
        // The original draws two random bits for this door set: one mirrors
        // the panel left-right, the other upside down.
        if (F0732_COMBAT_RngRandom_Compat(&view->world.random_state, 2)) {
            // The inner loop stops at half the width; going further would swap the pixels back.
            for (int32_t r = 0; r < hh; ++r)
                for (int32_t c = 0; c < w / 2; ++c) std::swap(copy[(size_t)r * w + c], copy[(size_t)r * w + w - 1 - c]);
        }
        // Both random draws are made whatever the first one returns, so a door of this set uses
        // the same number of them each time.
        if (F0732_COMBAT_RngRandom_Compat(&view->world.random_state, 2)) {
            for (int32_t r = 0; r < hh / 2; ++r)
                for (int32_t c = 0; c < w; ++c) std::swap(copy[(size_t)r * w + c], copy[(size_t)(hh - 1 - r) * w + c]);
        }
    }
    // Added after the mirroring, so this overlay and the one for state 5 keep their orientation on
    // a turned panel.
    if (depth == 1 && lateral == 0 && view->world.lifecycle.thieves_eye != 0)
        m11_tk1_media009_door_ornament(view, copy.data(), w, hh, 16, 2);
    if (door->state == 5) m11_tk1_media009_door_ornament(view, copy.data(), w, hh, 15, 3 - depth);
    // States 4 and 5 keep entry 0, the full panel. States 1 to 3 select partly open boxes: state 2
    // uses entry 2 when vertical, or entries 5 and 8 when horizontal.
    int32_t boxes[2] = {0, -1};
    if (door->state >= 1 && door->state <= 3) {
        if (door->vertical) boxes[0] = door->state;
        else boxes[0] = door->state + 3, boxes[1] = door->state + 6;
    }
    for (int32_t b : boxes) {
        if (b < 0) continue;
        const Tk1Viewport3DFrameBox box = door_box(table, b);
        // An empty box means this part is out of sight. It has to be skipped here, because the
        // blit would refuse it and fail the whole door.
        if (box.byte_width == 0) continue;
        // Every box reads from the panel picture, which has the closed
        // box's size; the box gives only where and how much.
        Tk1Viewport3DFrameBox read = box;
        // Without this the blit would refuse a partly open box, whose size differs from the
        // panel's.
        read.byte_width = closed.byte_width;
        read.height = closed.height;
        if (!m11_tk1_media009_blit_pixels(copy.data(), w, hh, &read, 0, fb, width, height)) return 0;
    }
    return 1;
}

// Sets a 256-entry palette and moves the pixels of the view's rows into the bank for the light
// level. Level 0 is the brightest and 5 the darkest.
int m11_tk1_amiga_apply_runtime_palette(uint8_t *fb, int32_t width, int32_t height, int32_t light,
                                        int32_t covered) {
    if (!fb || width < 320 || height < 200 || light < 0 || light > 5) return 0;
    uint8_t palette[768];
    for (int32_t i = 0; i < 256; ++i) {
        // Banks 1 to 6 hold light rows 0 to 5, and all other banks repeat row 0. Index 53 is bank
        // 3, colour 5, and so takes row 2.
        const int32_t row = i >= 16 && i < 112 ? i / 16 - 1 : 0;
        const uint16_t rgb = kAmigaDungeonPalette[row][i & 15];
        palette[3 * i] = (uint8_t)((rgb >> 8) & 15);
        palette[3 * i + 1] = (uint8_t)((rgb >> 4) & 15);
        palette[3 * i + 2] = (uint8_t)(rgb & 15);
    }
    // Leaves before any pixel is touched, so a failed palette change does not leave banked indices
    // behind.
    if (M11_Render_SetIndexedPaletteRgb4(palette) != 0) return 0;
    for (int32_t y = 0; y < 200; ++y) {
        // Light 2 gives bank 0x30 for rows 31 to 169. The remaining rows, and a covered view as a
        // whole, stay in bank 0 at full brightness.
        const uint8_t bank = !covered && y >= 31 && y <= 169 ? (uint8_t)((light + 1) << 4) : 0;
        uint8_t *row = fb + (size_t)y * width;
        // Keeps the colour's low 4 bits and replaces the bank, so applying it again with another
        // light level does no harm to the colours.
        for (int32_t x = 0; x < 320; ++x) row[x] = (uint8_t)(bank | (row[x] & 15));
    }
    return 1;
}

namespace {

// The object drawers' scales by shift index: native, D2, D3.
constexpr int32_t kObjectScale[3] = {32, 20, 16};

// Scales are in 32nds. Adding half the scale before the shift can round up: 11 at scale 20 is (220
// + 10) >> 5 = 7, while scale 32 returns the dimension unchanged.
int32_t scaled(int32_t dimension, int32_t scale) { return (dimension * scale + scale / 2) >> 5; }

// Offsets of the object tables in graphics item 558.
constexpr int32_t kItemObjectPoints = 1156;
// Two rows of 16 bytes, one per source colour.
constexpr int32_t kItemPaletteRows = 1518;
// Six bytes per aspect, for aspects 0 to 84.
constexpr int32_t kItemObjectAspects = 1642;

// Source index of destination index i when a picture of `source` pixels
// is drawn `target` wide; 64 bits, as the factor times the index passes 2^31.
int64_t sample(int64_t i, int64_t source, int64_t target) {
    // The factor has 10 fraction bits and the index 6, with 32 as half a pixel. At equal sizes the
    // sum is 65536 * i + 65535, so the shift gives i exactly; one more in the rounding term would
    // skip ahead a pixel. From 32 to 20 pixels, index 1 reads source pixel 2.
    const int64_t factor = 1024 * source / target;
    return ((64 * i + 32) * factor + 32767) >> 16;
}

}  // namespace

// Squares 0 to 8 come in rows of three: left, centre, right. Ornament 15 is the footprints, which
// use coordinate set 1 and their own pictures; other ornaments run from 0 to 8.
int m11_draw_tk1_media009_floor_ornament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                         int32_t ornament, int32_t view_square, int32_t footprints_flip) {
    if (!ready(view) || !fb || view_square < 0 || view_square > 8) return 0;
    const bool footprints = ornament == 15;
    if (!footprints && (ornament < 0 || ornament > 8)) return 0;
    const int32_t set = footprints ? 1 : m11_tk1_media009_floor_ornament_set(view, ornament);
    const int32_t offset = m11_tk1_media009_floor_picture_offset(view, view_square);
    if (set < 0 || offset < 0) return 0;
    int32_t t[8];
    // The coordinate table holds six values, while the box reader is handed eight; the last two
    // are set to 0.
    for (int i = 0; i < 6; ++i) t[i] = tk1_v1_g0206_get_pc34(set, view_square, i);
    t[6] = t[7] = 0;
    Tk1Viewport3DFrameBox box;
    if (!box_of(t, &box)) return 0;
    const int32_t column = view_square % 3;
    // The right column mirrors the left one's picture. In the centre column footprints alone may
    // be mirrored, when the caller asks for it.
    const bool flip = column == 2 || (footprints && column == 1 && footprints_flip);
    // Six pictures per ornament: ornament 2 with offset 3 is 247 + 12 + 3 = 262. The footprints
    // take the six numbers before ornament 0.
    const M11Picture *p = load(view, (footprints ? 241 : 247 + 6 * ornament) + offset);
    if (!p) return 0;
    return m11_tk1_media009_blit_pixels(p->pixels, p->width, p->height, &box, flip, fb, width, height);
}

// Draws one object or projectile and returns 1 if at least one pixel was written. It needs no game
// view: tables and pictures come through the input struct, so its picture callback decides where
// pixels are loaded from.
int m11_media009_draw_object(const M11Media009ObjectDraw *in, uint8_t *fb, int32_t width, int32_t height,
                             M11Media009DrawnRect *drawn) {
    // Cleared before any check, so a caller that gets 0 back does not read an old rectangle.
    if (drawn) *drawn = M11Media009DrawnRect{};
    if (!in || !in->item || !in->picture || !fb || width < 1 || height < 1) return 0;
    const int32_t depth = in->depth, lateral = in->lateral;
    int32_t cell = in->cell;
    if (depth < 0 || depth > 3 || lateral < -1 || lateral > 1 || cell < 0 || cell > 3) return 0;
    if (depth == 0 && lateral != 0) return 0;
    // The tables order a row as centre, left, right, unlike the left to right order of the door
    // tables.
    const int32_t column = lateral == 0 ? 0 : lateral < 0 ? 1 : 2;
    // Squares 0 to 8 run from depth 3 to depth 1, and 9 is the party's own. Depth 2 on the left
    // gives 3 * 1 + 1 = 4.
    const int32_t square = depth == 0 ? 9 : 3 * (3 - depth) + column;
    // The alcove is the fifth point of a square, after the four floor cells.
    if (in->in_alcove) cell = 4;
    const bool projectile = in->projectile_aspect >= 0;
    const int32_t aspect = projectile ? in->projectile_aspect : in->aspect;
    if (aspect < 0 || aspect > 84) return 0;
    // Of the six bytes, 0 is the picture's offset from 360, 2 and 3 its byte width and height, 4
    // holds flags and 5 selects the set of points.
    const uint8_t *a = in->item + kItemObjectAspects + 6 * aspect;
    const auto point = [&](int32_t set, int32_t *x, int32_t *y) {
        if (set < 0 || set > 2) return false;
        // Ten squares of five points make a set, at two bytes a point. Set 1, square 4, cell 2 is
        // point 72, at byte 144 of the table.
        const uint8_t *p = in->item + kItemObjectPoints + 2 * ((set * 10 + square) * 5 + cell);
        *x = p[0];
        *y = p[1];
        return true;
    };
    int32_t x = 0, y = 0;
    if (projectile) {
        // Projectiles take just x from set 0 and fly at the fixed row 47. A zero marks a place
        // where nothing is shown: x for projectiles, y for objects.
        if (!point(0, &x, &y) || x == 0) return 0;
        y = 47;
    } else if (!point(a[5], &x, &y) || y == 0) {
        return 0;
    }
    // Flag 0x10 means that the next picture number shows the object in an alcove seen from the
    // front.
    const bool alcove_picture = cell == 4 && column == 0 && (a[4] & 0x10) != 0;
    const uint8_t *pixels = nullptr;
    int32_t pw = 0, ph = 0;
    const int32_t picture = 360 + a[0] + (alcove_picture ? 1 : 0);
    if (!in->picture(in->user, picture, &pixels, &pw, &ph) || !pixels) return 0;
    const int32_t byte_width = a[2], source_height = a[3];
    // The scaling below takes its source size from the table, so a picture of another size is
    // refused.
    if (pw != 2 * byte_width || ph != source_height) return 0;
    bool flip = false;
    // Flag 1 allows mirroring: in the centre column for cells 1 and 2, in the side columns for the
    // right one.
    if ((a[4] & 1) && !alcove_picture) flip = column == 0 ? (cell == 1 || cell == 2) : column == 2;
    // Cells 2 and 3 and the alcove of a depth-1 square stand nearest the
    // party and are drawn at their own size, as is the party's own square.
    int32_t shift_index;
    // Cell 4, the alcove, passes the >= 2 tests too. An object in cell 0 at depth 2 gets index 2,
    // which is half size.
    if (square == 9 || (depth == 1 && cell >= 2)) shift_index = 0;
    else if (depth == 1 || (depth == 2 && cell >= 2)) shift_index = 1;
    else shift_index = 2;
    const int32_t scale = kObjectScale[shift_index];
    // Palette rows: far (D3) first, then near (D2); entries are colours x 10.
    const uint8_t *palette = shift_index ? in->item + kItemPaletteRows + (shift_index == 2 ? 0 : 16) : nullptr;
    // Pile offsets spread objects lying in one cell; a projectile keeps its exact point.
    if (!projectile) {
        int32_t sx = 0, sy = 0;
        tk1_viewport_3d_object_pile_shift_indices(in->pile, &sx, &sy);
        x += tk1_viewport_3d_object_source_shift_value(shift_index, sx);
        y += tk1_viewport_3d_object_source_shift_value(shift_index, sy);
    }
    // bw is half the drawn width, so that x can serve as the middle. Byte width 16 at scale 20
    // gives bw 10, and with x = 100 the 20 columns run from 91 to 110.
    const int32_t bw = scaled(byte_width, scale), h = scaled(source_height, scale);
    if (bw < 1 || h < 1) return 0;
    const int32_t left = std::max(x - bw, -1) + 1, right = std::min(x + bw, 223);
    // The original starts the rows at y - height + 1, which can lie above
    // the view; only view rows are written.
    const int32_t top_unclipped = y - h + 1;
    // y is the object's bottom row, so objects of different heights stand on the same line.
    const int32_t top = std::max(top_unclipped, 0), bottom = std::min(y, 135);
    if (left > right || top > bottom) return 0;
    // How many columns the view's left edge cuts off.
    const int32_t clipped = left - (x - bw + 1);
    const int32_t drawn_width = 2 * bw;
    const int32_t padded = (drawn_width + 15) / 16 * 16;
    int32_t start = clipped;
    // Mirroring runs over a row padded to a multiple of 16. A 20-pixel picture pads to 32 and
    // starts at 12, so the first column reads 32 - 1 - 12 = 19, the picture's last one.
    if (clipped == 0 && flip) start = padded - drawn_width;
    const int32_t frame_x = left + in->origin_x, frame_y = top + kViewTop;
    const int32_t rect_w = right - left + 1, rect_h = bottom - top + 1;
    // Must be taken before the loop writes, as the receipt compares it with the hash taken
    // afterwards.
    const uint32_t before = drawn ? m11_framebuffer_rect_fnv1a(fb, width, height, frame_x, frame_y, rect_w, rect_h) : 0;
    int written = 0;
    for (int32_t r = top; r <= bottom; ++r) {
        // Counted from the unclipped top, so an object cut by the view's upper edge loses its top
        // rows instead of sliding down.
        const int64_t row = sample(r - top_unclipped, source_height, h);
        if (row < 0 || row >= source_height) continue;
        const int32_t fy = r + kViewTop;
        if (fy < 0 || fy >= height) continue;
        for (int32_t c = left; c <= right; ++c) {
            const int32_t k = start + (c - left);
            const int32_t column_index = flip ? padded - 1 - k : k;
            if (column_index < 0 || column_index >= drawn_width) continue;
            const int64_t col = sample(column_index, 2 * byte_width, drawn_width);
            if (col < 0 || col >= 2 * byte_width) continue;
            uint8_t v = pixels[(size_t)row * (size_t)pw + (size_t)col];
            // The mapping comes before the transparency test, so an entry of 100 becomes colour 10
            // and hides the pixel.
            if (palette) v = (uint8_t)(palette[v & 15] / 10);
            if (v == kTransparent) continue;
            const int32_t fx = c + in->origin_x;
            if (fx < 0 || fx >= width) continue;
            fb[(size_t)fy * (size_t)width + (size_t)fx] = v;
            written = 1;
        }
    }
    // Filled in when a pixel was written; the rectangle is the clipped one, in frame coordinates.
    if (written && drawn) {
        *drawn = M11Media009DrawnRect{1,     frame_x, frame_y,     rect_w, rect_h, picture,
                                      pw,    ph,      flip ? 1 : 0, scale,  shift_index, before,
                                      m11_framebuffer_rect_fnv1a(fb, width, height, frame_x, frame_y, rect_w, rect_h)};
    }
    return written;
}

namespace {

// Fits load() to the picture callback; user must be the M11GameView that the caller stored in the
// draw input.
int load_for_object(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    const M11Picture *p = load(static_cast<M11GameView *>(user), graphic);
    if (!p) return 0;
    *pixels = p->pixels;
    *width = p->width;
    *height = p->height;
    return 1;
}

}  // namespace

// Finds the aspect, hands the drawing to m11_media009_draw_object and records a receipt of what
// came out. An aspect_override of 0 or more skips the lookup of the thing, and so does a
// projectile aspect.
int m11_draw_tk1_media009_object(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, uint16_t thing,
                                 int32_t map, int32_t cell, int32_t pile, int32_t depth, int32_t lateral,
                                 int32_t in_alcove, int32_t projectile_aspect, int32_t aspect_override) {
    (void)map;
    // The metadata check has to pass before view->media009.item is used below.
    if (!ready(view) || !m11_tk1_media009_metadata(view)) return 0;
    int32_t aspect = aspect_override;
    if (projectile_aspect < 0 && aspect < 0) {
        const Tk1DungeonThings *things = view->world.dungeon_things;
        const int32_t subtype = things ? tk1_v1_dungeon_get_object_subtype_pc34(things, thing) : -1;
        if (subtype < 0) return 0;
        // Bits 10 to 13 of the thing are its type: 0x1805 >> 10 is 6.
        aspect = tk1_item_aspect_index((thing >> 10) & 15, subtype);
    }
    M11Media009ObjectDraw in{};
    in.item = view->media009.item;
    in.user = view;
    in.picture = load_for_object;
    in.origin_x = 0;
    in.cell = cell;
    in.pile = pile;
    in.depth = depth;
    in.lateral = lateral;
    in.in_alcove = in_alcove;
    in.projectile_aspect = projectile_aspect;
    in.aspect = aspect;
    M11Media009DrawnRect rect{};
    const int written = m11_media009_draw_object(&in, fb, width, height, &rect);
    // Receipts are recorded for things that left pixels in the frame; one fully clipped or
    // see-through leaves none.
    if (!written || !rect.used) return written;
    // What was drawn, for the diagnostics: a flying thing's projectile
    // receipt, an object's floor-item or alcove-item receipt.
    if (projectile_aspect >= 0) {
        M11Tk1ProjectileHostReceipt r{};
        r.valid = 1;
        r.graphic = rect.graphic;
        r.transparent = 10;
        r.cell = cell;
        r.flip = rect.flip;
        // Here the scale itself, 32, 20 or 16; the item receipt below stores the shift index, 0 to
        // 2, instead.
        r.scale_units = rect.scale;
        r.x = rect.x;
        r.y = rect.y;
        r.width = rect.width;
        r.height = rect.height;
        r.source_width = rect.source_width;
        r.source_height = rect.source_height;
        m11_record_tk1_projectile_host_receipt(&r);
    } else {
        M11Tk1ItemHostReceipt r{};
        r.valid = 1;
        r.floor = in_alcove ? 0 : 1;
        r.graphic = rect.graphic;
        r.transparent = 10;
        r.aspect = aspect;
        // 4 is the same alcove cell number that the drawer switches to.
        r.view_cell = in_alcove ? 4 : cell;
        r.flip = rect.flip;
        r.scale_class = rect.shift_index;
        r.x = rect.x;
        r.y = rect.y;
        r.width = rect.width;
        r.height = rect.height;
        r.source_width = rect.source_width;
        r.source_height = rect.source_height;
        r.hash_before = rect.hash_before;
        r.hash_after = rect.hash_after;
        // A zero hash on either side counts as no change.
        r.changed = r.hash_before && r.hash_after && r.hash_before != r.hash_after ? 1 : 0;
        m11_record_tk1_item_host_receipt(&r);
    }
    return written;
}
