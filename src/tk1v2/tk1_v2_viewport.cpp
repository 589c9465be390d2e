/*
 * Turns a dungeon file and a party position into a flat-shaded picture in a pixel buffer.
 * tk1_v2_vp_dungeon_dat_init has to parse the file first. tk1_v2_vp_build_composition_from_dungeon
 * then classifies the twelve squares at depths 0 to 3, tk1_v2_vp_emit_d0_d3_draw_list turns them
 * into ordered draw entries, and tk1_v2_vp_render_composition_flat paints those entries as
 * rectangles. Scrolling, fog, light and pixel access work on the same Tk1V2Viewport and need none
 * of the dungeon steps. The compare functions check two draw lists or two pixel buffers against
 * each other.
 */
#include "tk1v2/tk1_v2_viewport.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace {

constexpr int kW = TK1_V2_VP_WIDTH;
constexpr int kH = TK1_V2_VP_HEIGHT;

// Indexed by the id from tk1_v2_vp_square_id: three entries per depth, depth 3 first, each three
// being left, right, centre. Left and right mirror each other: the last pair spans 0 to 92 and 132
// to 224.
const Tk1V2Rect kSquareRects[12] = {
    {0, 42, 42, 52},    {182, 42, 42, 52}, {86, 38, 52, 60},   {18, 34, 54, 72},
    {152, 34, 54, 72},  {70, 28, 84, 84},  {0, 24, 82, 96},    {142, 24, 82, 96},
    {46, 16, 132, 112}, {0, 10, 92, 126},  {132, 10, 92, 126}, {24, 6, 176, 130},
};

// Far to near, and at each depth left, right, centre: the original's order.
constexpr int32_t kDepthOrder[12] = {3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
// Read at the same index as kDepthOrder, so the two tables have to change together. -1 is left of
// the party, 1 right.
constexpr int32_t kLateralOrder[12] = {-1, 1, 0, -1, 1, 0, -1, 1, 0, -1, 1, 0};
// One step forward by facing (north, east, south, west).
constexpr int32_t kStepEast[4] = {0, 1, 0, -1};
// Added to y, so facing 0 gives -1 and y grows to the south.
constexpr int32_t kStepNorth[4] = {-1, 0, 1, 0};

// The remainder keeps the sign of v in C++, so 4 is added before the second one: -1 becomes 3, not
// -1.
int32_t mod4(int32_t v) { return ((v % 4) + 4) % 4; }

int32_t clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

uint8_t *pixel_at(Tk1V2Viewport *vp, int x, int y) {
    return vp->pixels + ((size_t)y * kW + (size_t)x) * 4;
}

// Clips to the buffer, with x1 and y1 one past the last pixel. The sums are 64-bit so that a large
// x plus w can't overflow before it is clipped. A rectangle wholly outside, or with a negative
// size, runs no loop. The dirty flag is left as it was.
void fill_rect(Tk1V2Viewport *vp, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g,
               uint8_t b) {
    int32_t x0 = x < 0 ? 0 : x;
    int32_t y0 = y < 0 ? 0 : y;
    const int64_t x1 = (int64_t)x + w > kW ? kW : (int64_t)x + w;
    const int64_t y1 = (int64_t)y + h > kH ? kH : (int64_t)y + h;
    for (int32_t yy = y0; yy < y1; ++yy) {
        for (int32_t xx = x0; xx < x1; ++xx) {
            uint8_t *p = pixel_at(vp, xx, yy);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
}

// Moves by at most step and lands exactly on the target: 10 towards 15 with step 8 gives 15, not
// 18. The distance is taken in 32 bits because two int16_t values can lie further apart than
// int16_t holds.
int16_t step_towards(int16_t current, int16_t target, int32_t step) {
    if (current < target)
        return (int16_t)((int32_t)target - current <= step ? target : current + step);
    if (current > target)
        return (int16_t)((int32_t)current - target <= step ? target : current - step);
    return current;
}

// Appends to the caller's array, which it doesn't own.
struct Emitter {
    Tk1V2DrawEntry *entries;
    int32_t capacity;
    int32_t count;
    bool full;

    void add(int32_t kind, int32_t square, int32_t depth, int32_t lateral, int32_t element,
             int32_t order, const char *anchor) {
        // Once an entry has been refused, later ones are refused too, and the full flag stays set
        // for the caller to turn into a failure.
        if (full) return;
        if (count >= capacity) {
            full = true;
            return;
        }
        entries[count++] = {kind, square, depth, lateral, element, order, anchor};
    }
};

}  // namespace

// Only the sign of lateral counts. Depth 1, centre gives (3 - 1) * 3 + 2 = 8; a depth outside 0 to
// 3 gives the whole-view id, not a square.
int32_t tk1_v2_vp_square_id(int32_t depth, int32_t lateral) {
    if (depth < 0 || depth > 3) return TK1_V2_VP_WHOLE_VIEW;
    const int32_t base = (3 - depth) * 3;
    return base + (lateral < 0 ? 0 : (lateral > 0 ? 1 : 2));
}

int tk1_v2_vp_square_rect(int32_t square_id, Tk1V2Rect *out) {
    if (!out || square_id < 0 || square_id >= 12) return 0;
    *out = kSquareRects[square_id];
    return 1;
}

// Fog amounts are weights out of 255, so level 0 leaves the picture as it is and level 3 is about
// three quarters fog. The view starts dirty, so the first tk1_v2_vp_is_dirty reports 1.
void tk1_v2_vp_init(Tk1V2Viewport *vp) {
    if (!vp) return;
    std::memset(vp, 0, sizeof *vp);
    vp->fog_amount[0] = 0;
    vp->fog_amount[1] = 64;
    vp->fog_amount[2] = 128;
    vp->fog_amount[3] = 192;
    vp->fog_red = 32;
    vp->fog_green = 32;
    vp->fog_blue = 48;
    vp->dirty = 1;
}

// The target is counted from the current position, not from the old target, so a call during a
// scroll drops whatever was left of that scroll.
void tk1_v2_vp_begin_scroll(Tk1V2Viewport *vp, int32_t dx, int32_t dy, int32_t speed) {
    if (!vp) return;
    vp->scroll_target_x = (int16_t)(vp->scroll_x + dx);
    vp->scroll_target_y = (int16_t)(vp->scroll_y + dy);
    vp->scroll_speed = speed;
    vp->scroll_accumulated = 0;
    vp->dirty = 1;
}

void tk1_v2_vp_tick_scroll(Tk1V2Viewport *vp, int32_t ms) {
    if (!vp || !tk1_v2_vp_is_scrolling(vp)) return;
    // The speed is in pixels per second: 200 over 16 ms gives 3.2, cut to 3. The product is 64-bit
    // to keep it from overflowing.
    int32_t step = (int32_t)((int64_t)vp->scroll_speed * ms / 1000);
    vp->scroll_accumulated += step;
    // A short tick or a low speed can round down to 0. Moving at least one pixel makes sure that
    // the scroll ends.
    if (step < 2) step = 1;
    // Both axes use the same step, so the one with the shorter way to go stops first.
    vp->scroll_x = step_towards(vp->scroll_x, vp->scroll_target_x, step);
    vp->scroll_y = step_towards(vp->scroll_y, vp->scroll_target_y, step);
    if (!tk1_v2_vp_is_scrolling(vp)) vp->scroll_accumulated = 0;
    vp->dirty = 1;
}

int tk1_v2_vp_is_scrolling(const Tk1V2Viewport *vp) {
    return (vp && (vp->scroll_x != vp->scroll_target_x || vp->scroll_y != vp->scroll_target_y)) ? 1
                                                                                                : 0;
}

void tk1_v2_vp_set_pixel(Tk1V2Viewport *vp, int32_t x, int32_t y, uint8_t red, uint8_t green,
                         uint8_t blue, uint8_t alpha) {
    if (!vp || x < 0 || y < 0 || x >= kW || y >= kH) return;
    uint8_t *p = pixel_at(vp, x, y);
    p[0] = red;
    p[1] = green;
    p[2] = blue;
    p[3] = alpha;
}

// Red is in the lowest byte and alpha in the highest. A position outside the view, or a null view,
// reads as opaque black.
uint32_t tk1_v2_vp_get_pixel(const Tk1V2Viewport *vp, int32_t x, int32_t y) {
    if (!vp || x < 0 || y < 0 || x >= kW || y >= kH) return 0xFF000000u;
    const uint8_t *p = vp->pixels + ((size_t)y * kW + (size_t)x) * 4;
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void tk1_v2_vp_clear(Tk1V2Viewport *vp, uint8_t red, uint8_t green, uint8_t blue) {
    if (vp) fill_rect(vp, 0, 0, kW, kH, red, green, blue);
}

// Blends each colour towards the fog colour and leaves alpha alone. With the starting values at
// level 2, a red of 200 becomes (32 * 128 + 127 * 200) / 255 = 115. The result replaces the stored
// pixels, so a second call fogs the fogged picture again.
void tk1_v2_vp_apply_fog(Tk1V2Viewport *vp, int32_t fog_level) {
    if (!vp) return;
    const int32_t level = fog_level < 0 ? 0 : (fog_level > 3 ? 3 : fog_level);
    const int32_t a = vp->fog_amount[level];
    const int32_t fog[3] = {vp->fog_red, vp->fog_green, vp->fog_blue};
    for (size_t i = 0; i < (size_t)kW * kH; ++i) {
        uint8_t *p = vp->pixels + i * 4;
        for (int c = 0; c < 3; ++c) p[c] = (uint8_t)((fog[c] * a + (255 - a) * p[c]) / 255);
    }
    vp->dirty = 1;
}

void tk1_v2_vp_apply_light(Tk1V2Viewport *vp, int32_t cx, int32_t cy, int32_t radius,
                           int32_t intensity) {
    if (!vp) return;
    const int64_t r2 = (int64_t)radius * radius;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int64_t dx = (int64_t)x - cx;
            const int64_t dy = (int64_t)y - cy;
            const int64_t d2 = dx * dx + dy * dy;
            // Also covers radius 0: r2 is then 0, every pixel is skipped, and the division below
            // is never reached.
            if (d2 >= r2) continue;
            // The falloff follows the squared distance: 255 at the centre, near 0 at the rim. With
            // radius 10 and a pixel 5 away it is 75 * 255 / 100 = 191, so an intensity of 60 adds
            // 44.
            int64_t v = (r2 - d2) * 255 / r2;
            v = v < 0 ? 0 : (v > 255 ? 255 : v);
            const int32_t add = (int32_t)((int64_t)intensity * v / 255);
            uint8_t *p = pixel_at(vp, x, y);
            // A negative intensity darkens, so the sum has to be held at both 0 and 255.
            for (int c = 0; c < 3; ++c) p[c] = (uint8_t)clamp255(p[c] + add);
        }
    }
    vp->dirty = 1;
}

void tk1_v2_vp_mark_dirty(Tk1V2Viewport *vp) {
    if (vp) vp->dirty = 1;
}

int tk1_v2_vp_is_dirty(const Tk1V2Viewport *vp) { return (vp && vp->dirty) ? 1 : 0; }

// Only bookkeeping: it clears the flag, counts the frame and notes the time, and doesn't touch the
// pixels.
void tk1_v2_vp_present(Tk1V2Viewport *vp, uint32_t now_ms) {
    if (!vp) return;
    vp->dirty = 0;
    ++vp->present_count;
    vp->last_present_ms = now_ms;
}

// The parity of position plus facing: one step in any direction or one quarter turn changes the
// answer. (3, 4) facing 0 gives 1, and (4, 4) facing 0 gives 0.
int tk1_v2_vp_use_flipped_wall_bitmaps(int32_t x, int32_t y, int32_t facing) {
    return (x ^ y ^ facing) & 1;
}

int tk1_v2_vp_square_occludes_beyond(int32_t a, int32_t b) { return (a == 2 && b == 0) ? 1 : 0; }

// ---- dungeon file -------------------------------------------------------------

int tk1_v2_vp_dungeon_dat_init(Tk1V2DungeonSquares *d, const uint8_t *bytes, size_t size) {
    if (!d) return 0;
    std::memset(d, 0, sizeof *d);
    if (!bytes || size <= 45) return 0;
    d->bytes = bytes;
    d->size = size;
    d->ornament_random_seed = gk_le16(bytes);
    d->raw_map_data_size = gk_le16(bytes + 2);
    d->map_count = bytes[4];
    d->text_word_count = gk_le16(bytes + 6);
    int facing = 0, y = 0, x = 0;
    F0501_DUNGEON_DecodePartyLocation_Compat(gk_le16(bytes + 8), &facing, &y, &x);
    d->party_x = x;
    d->party_y = y;
    d->party_facing = facing;
    d->square_first_thing_count = gk_le16(bytes + 10);
    if (d->map_count < 1 || d->map_count > TK1_V2_DUNGEON_MAX_MAPS) return 0;
    // Each bound is checked before the subtraction below, which would otherwise wrap around in
    // size_t. With 1000 bytes, one map and 200 bytes of map data, the data runs from 798 to 998
    // and the descriptors end at 60.
    const size_t descriptors_end = 44 + 16 * (size_t)d->map_count;
    if (size < descriptors_end || size < (size_t)d->raw_map_data_size + 2) return 0;
    d->raw_map_data_offset = size - d->raw_map_data_size - 2;
    d->raw_map_data_end = size - 2;
    if (d->raw_map_data_offset < descriptors_end) return 0;
    for (int32_t m = 0; m < d->map_count; ++m) {
        const uint8_t *rec = bytes + 44 + 16 * (size_t)m;
        Tk1V2DungeonMap &map = d->maps[m];
        map.raw_data_offset = gk_le16(rec);
        map.offset_x = rec[6];
        map.offset_y = rec[7];
        map.packed = gk_le16(rec + 8);
        map.words[0] = gk_le16(rec + 10);
        map.words[1] = gk_le16(rec + 12);
        map.words[2] = gk_le16(rec + 14);
        // Six bits of level, then five each for width and height, both stored less one. 0x9BC3
        // gives level 3, width 16 and height 20.
        map.level = map.packed & 0x3F;
        map.width = ((map.packed >> 6) & 0x1F) + 1;
        map.height = ((map.packed >> 11) & 0x1F) + 1;
        // One byte per square, so the map must fit inside the raw data from its own offset on. A
        // map that doesn't fit is blanked and ends the read.
        if ((size_t)map.width * (size_t)map.height + map.raw_data_offset > d->raw_map_data_size) {
            map = Tk1V2DungeonMap{};
            return 0;
        }
        map.squares = bytes + d->raw_map_data_offset + map.raw_data_offset;
        // Counted up only after a map has passed its check. Readers test against maps_read, not
        // map_count, so the maps before a bad one stay usable even though this function returned
        // 0.
        d->maps_read = m + 1;
    }
    return 1;
}

// The return value tells whether the map exists, not whether the square does. A position outside a
// valid map returns 1 with 0 in out, which tk1_v2_vp_square_element_from_raw reads as a wall.
int tk1_v2_vp_dungeon_dat_get_square_raw(const Tk1V2DungeonSquares *d, int32_t map, int32_t x,
                                         int32_t y, uint8_t *out) {
    if (out) *out = 0;
    if (!d || map < 0 || map >= d->maps_read) return 0;
    const Tk1V2DungeonMap &m = d->maps[map];
    // Squares are stored column by column: in a map 20 high, (2, 5) is byte 2 * 20 + 5 = 45.
    if (out && x >= 0 && y >= 0 && x < m.width && y < m.height) {
        *out = m.squares[(size_t)x * (size_t)m.height + (size_t)y];
    }
    return 1;
}

int32_t tk1_v2_vp_square_element_from_raw(uint8_t raw, int32_t facing_parity) {
    // Stairs and doors face the party when their orientation bit differs
    // from the facing's lowest bit.
    const bool front = ((raw >> 3) & 1) != (facing_parity & 1);
    // The top three bits are the square's type; the lower bits mean something different for each
    // type. 0x68 is type 3 with the orientation bit set, so it is front stairs for parity 0 and
    // side stairs for parity 1.
    switch (raw >> 5) {
    case 0: return TK1_V2_ELEMENT_WALL;
    case 1: return TK1_V2_ELEMENT_CORRIDOR;
    case 2: return TK1_V2_ELEMENT_PIT;
    case 3: return front ? TK1_V2_ELEMENT_STAIRS_FRONT : TK1_V2_ELEMENT_STAIRS_SIDE;
    case 4: return front ? TK1_V2_ELEMENT_DOOR_FRONT : TK1_V2_ELEMENT_DOOR_SIDE;
    case 5: return TK1_V2_ELEMENT_TELEPORTER;
    case 6: return (raw & 0x04) ? TK1_V2_ELEMENT_CORRIDOR : TK1_V2_ELEMENT_WALL;
    default: return TK1_V2_ELEMENT_WALL;
    }
}

// ---- composition and draw lists -------------------------------------------------

void tk1_v2_vp_composition_init(Tk1V2ViewComposition *comp) {
    if (!comp) return;
    std::memset(comp, 0, sizeof *comp);
    for (auto &row : comp->cells) {
        for (auto &cell : row) cell.element = TK1_V2_ELEMENT_CORRIDOR;
    }
}

// Lateral steps go along the facing one quarter turn to the right. From (5, 5) facing 1, two
// forward and one left (-1) gives (7, 4). Either output may be null, but the result is 1 only when
// both were given.
int tk1_v2_vp_relative_coords(int32_t facing, int32_t x, int32_t y, int32_t forward,
                              int32_t lateral, int32_t *out_x, int32_t *out_y) {
    const int32_t f = mod4(facing);
    const int32_t r = (f + 1) & 3;
    const int32_t rx = x + forward * kStepEast[f] + lateral * kStepEast[r];
    const int32_t ry = y + forward * kStepNorth[f] + lateral * kStepNorth[r];
    if (out_x) *out_x = rx;
    if (out_y) *out_y = ry;
    return (out_x && out_y) ? 1 : 0;
}

int tk1_v2_vp_build_composition_from_dungeon(const Tk1V2DungeonSquares *dungeon, int32_t map,
                                             int32_t x, int32_t y, int32_t facing,
                                             Tk1V2ViewComposition *comp) {
    if (!comp) return 0;
    tk1_v2_vp_composition_init(comp);
    comp->map_x = x;
    comp->map_y = y;
    comp->facing = mod4(facing);
    // Position and facing are already stored by now, so a failed call leaves an all-corridor view
    // at the asked place.
    if (!dungeon || map < 0 || map >= dungeon->maps_read) return 0;
    const Tk1V2DungeonMap &m = dungeon->maps[map];
    for (int i = 0; i < 12; ++i) {
        const int32_t depth = kDepthOrder[i];
        const int32_t lateral = kLateralOrder[i];
        int32_t sx = 0, sy = 0;
        tk1_v2_vp_relative_coords(comp->facing, x, y, depth, lateral, &sx, &sy);
        Tk1V2ViewCell &cell = comp->cells[depth][lateral + 1];
        // Outside the map counts as solid wall with nothing in it, so the view is closed at the
        // map's edge.
        if (sx < 0 || sy < 0 || sx >= m.width || sy >= m.height) {
            cell = {TK1_V2_ELEMENT_WALL, 0, 0};
            continue;
        }
        uint8_t raw = 0;
        tk1_v2_vp_dungeon_dat_get_square_raw(dungeon, map, sx, sy, &raw);
        cell.element = tk1_v2_vp_square_element_from_raw(raw, comp->facing & 1);
        cell.has_things = (raw & 0x10) ? 1 : 0;
        // Type 5 with bits 2 and 3 both set. The mask leaves out the things bit 0x10 and the two
        // lowest bits, so 0xBC matches as 0xAC does, and 0xA8 doesn't.
        cell.field = (raw & 0xEC) == 0xAC ? 1 : 0;
    }
    return 1;
}

// Entries are in painting order, and those of one square share its order number, 1 to 12; the
// floor and ceiling have 0. A square gives at most four entries, so 1 + 12 * 4 = 49 is enough for
// any view.
int32_t tk1_v2_vp_emit_d0_d3_draw_list(const Tk1V2ViewComposition *comp, Tk1V2DrawEntry *entries,
                                       int32_t capacity) {
    if (!comp || !entries || capacity <= 0) return 0;
    Emitter e{entries, capacity, 0, false};
    e.add(TK1_V2_DRAW_FLOOR_CEILING, TK1_V2_VP_WHOLE_VIEW, -1, 0, TK1_V2_ELEMENT_CORRIDOR, 0,
          "DUNVIEW.C:8337-8338");
    for (int32_t i = 0; i < 12; ++i) {
        const int32_t depth = kDepthOrder[i];
        const int32_t lateral = kLateralOrder[i];
        const int32_t square = tk1_v2_vp_square_id(depth, lateral);
        const Tk1V2ViewCell &cell = comp->cells[depth][lateral + 1];
        const int32_t el = cell.element;
        const int32_t order = i + 1;
        auto add = [&](int32_t kind, const char *anchor) {
            e.add(kind, square, depth, lateral, el, order, anchor);
        };
        if (el == TK1_V2_ELEMENT_WALL) {
            add(TK1_V2_DRAW_WALL, "DUNVIEW.C:6697-6720");
            continue;
        }
        // A door seen from the front is painted between two object passes, one behind it and one
        // before it. Both are listed whether or not the cell has things.
        if (el == TK1_V2_ELEMENT_DOOR_FRONT) {
            const bool d1_centre = square == 8;
            add(TK1_V2_DRAW_DOOR_FRAME, d1_centre ? "DUNVIEW.C:7873-7874" : "DUNVIEW.C:6721-6816");
            add(TK1_V2_DRAW_OBJECTS, d1_centre ? "DUNVIEW.C:7875" : "DUNVIEW.C:6761-6769");
            add(TK1_V2_DRAW_DOOR, d1_centre ? "DUNVIEW.C:7877-7910" : "DUNVIEW.C:6721-6816");
            add(TK1_V2_DRAW_OBJECTS, d1_centre ? "DUNVIEW.C:7910-7937" : "DUNVIEW.C:6816");
            continue;
        }
        if (el == TK1_V2_ELEMENT_STAIRS_FRONT) {
            add(TK1_V2_DRAW_STAIRS_FRONT, "DUNVIEW.C:6666-6696");
            continue;
        }
        // The order matters from here on: the pit lies under the things, and the field covers
        // both.
        if (el == TK1_V2_ELEMENT_PIT) add(TK1_V2_DRAW_PIT, "DUNVIEW.C:6820-6827");
        if (cell.has_things) add(TK1_V2_DRAW_OBJECTS, "DUNVIEW.C:6816");
        if (el == TK1_V2_ELEMENT_TELEPORTER || cell.field) {
            add(TK1_V2_DRAW_TELEPORTER_FIELD, "DUNVIEW.C:6828");
        }
    }
    // A list that didn't fit counts as no list, never as a shortened one. A complete list has at
    // least the floor entry, so 0 always means failure.
    return e.full ? 0 : e.count;
}

// The anchor text is not compared. first_difference is -1 for equal lists; if one list merely ends
// sooner, it is the shorter length, so 5 matching entries against 7 give 5.
int tk1_v2_vp_compare_draw_lists(const Tk1V2DrawEntry *a, int32_t count_a, const Tk1V2DrawEntry *b,
                                 int32_t count_b, int32_t *first_difference) {
    if (first_difference) *first_difference = 0;
    if (!a || !b || count_a < 0 || count_b < 0) return 0;
    const int32_t n = count_a < count_b ? count_a : count_b;
    for (int32_t i = 0; i < n; ++i) {
        const Tk1V2DrawEntry &x = a[i];
        const Tk1V2DrawEntry &y = b[i];
        if (x.kind != y.kind || x.square_id != y.square_id || x.depth != y.depth ||
            x.lateral != y.lateral || x.element != y.element || x.order != y.order) {
            if (first_difference) *first_difference = i;
            return 0;
        }
    }
    if (count_a != count_b) {
        if (first_difference) *first_difference = n;
        return 0;
    }
    if (first_difference) *first_difference = -1;
    return 1;
}

// Both buffers share one pitch, in pixels. The rectangle's width is checked against that pitch and
// its height against the view's. Pixels are compared with their alpha, and the first difference is
// the first in row order.
int tk1_v2_vp_compare_viewport_region(const uint8_t *a, const uint8_t *b, int32_t pitch_pixels,
                                      Tk1V2Rect rect, Tk1V2RegionStats *stats) {
    Tk1V2RegionStats s = {0, 0, -1, -1};
    if (stats) *stats = s;
    if (!a || !b || pitch_pixels <= 0 || rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 ||
        (int64_t)pitch_pixels < (int64_t)rect.x + rect.w || (int64_t)rect.y + rect.h > kH) {
        return 0;
    }
    for (int32_t y = rect.y; y < rect.y + rect.h; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.w; ++x) {
            const size_t at = ((size_t)y * (size_t)pitch_pixels + (size_t)x) * 4;
            ++s.compared;
            if (std::memcmp(a + at, b + at, 4) != 0) {
                if (s.different++ == 0) {
                    s.first_x = x;
                    s.first_y = y;
                }
            }
        }
    }
    if (stats) *stats = s;
    return s.different == 0 ? 1 : 0;
}

int tk1_v2_vp_render_composition_flat(Tk1V2Viewport *vp, const Tk1V2ViewComposition *comp) {
    if (!vp || !comp) return 0;
    // Cleared before the list is built, so if that fails the view is left black.
    fill_rect(vp, 0, 0, kW, kH, 0, 0, 0);
    Tk1V2DrawEntry entries[TK1_V2_DRAW_LIST_FLAT_CAPACITY];
    const int32_t n = tk1_v2_vp_emit_d0_d3_draw_list(comp, entries, TK1_V2_DRAW_LIST_FLAT_CAPACITY);
    if (n == 0) return 0;
    // Later entries paint over earlier ones, which is what lets near squares hide far ones.
    for (int32_t i = 0; i < n; ++i) {
        const Tk1V2DrawEntry &e = entries[i];
        if (e.kind == TK1_V2_DRAW_FLOOR_CEILING) {
            fill_rect(vp, 0, 0, kW, kH, 182, 182, 182);
            continue;
        }
        Tk1V2Rect r;
        if (!tk1_v2_vp_square_rect(e.square_id, &r)) continue;
        switch (e.kind) {
        case TK1_V2_DRAW_DOOR_FRAME:
            fill_rect(vp, r.x + r.w / 3, r.y + r.h - 8, r.w / 3, 4, 109, 109, 109);
            break;
        case TK1_V2_DRAW_WALL: fill_rect(vp, r.x, r.y, r.w, r.h, 182, 182, 182); break;
        case TK1_V2_DRAW_DOOR:
            fill_rect(vp, r.x + r.w / 4, r.y, r.w / 2, r.h, 146, 146, 146);
            break;
        case TK1_V2_DRAW_STAIRS_FRONT:
            // Five bars, each 8 pixels narrower and 8 higher than the last and moved in by 4, so
            // they stay centred. In a square 52 wide they are 52, 44, 36, 28 and 20.
            for (int32_t s = 0; s < 5; ++s) {
                fill_rect(vp, r.x + 4 * s, r.y + r.h - 10 - 8 * s, r.w - 8 * s, 5, 182, 182, 182);
            }
            break;
        case TK1_V2_DRAW_OBJECTS:
            fill_rect(vp, r.x + r.w / 2 - 3, r.y + r.h / 2 - 3, 6, 6, 73, 73, 73);
            break;
        case TK1_V2_DRAW_TELEPORTER_FIELD:
            // The middle third each way: with a height of 112 it covers rows 37 up to 74.
            fill_rect(vp, r.x + r.w / 3, r.y + r.h / 3, r.w / 3, 2 * r.h / 3 - r.h / 3, 0, 0, 0);
            break;
        case TK1_V2_DRAW_PIT:
            fill_rect(vp, r.x + r.w / 4, r.y + r.h / 2, r.w / 2, r.h / 3, 0, 0, 0);
            break;
        default: break;
        }
    }
    // A finished render counts as presented, at time 0, so there is no need to call
    // tk1_v2_vp_present after it.
    vp->dirty = 0;
    ++vp->present_count;
    vp->last_present_ms = 0;
    return 1;
}
