/*
 * Draws the moving and loose contents of the dungeon view: objects, creatures, projectiles,
 * explosions and fluxcages, as well as wall ornaments, alcove contents and ceiling pits. A
 * schedule entry gives each view square a word, the word is expanded into ordered events, and each
 * event walks the square's thing list and paints over what is already there. State and pictures
 * are reached through the callbacks and slot arrays of the pass source. The event drawers work on
 * a 320 x 200 frame, while the scheduler and the alcove routine take a packed 224 x 136 view and
 * copy it into and out of a scratch frame. Most drawers return -1 on failure, but several int
 * routines use 0 for failure and 1 for success, even when there was nothing to draw.
 */
#include "gameview/compositor/rqz/rqz_atari_st_pass_m11.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "gameview/media009_metadata_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"
#include "rqz/view/rqz_atari_view_plan.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "gameview/compositor/view_creatures_m11.h"
#include "gameview/compositor/view_media009_m11.h"

// Both tables turn a picture's colour into the one drawn and are indexed by a 4-bit value. Wall
// ornaments use this one at positions 0-4 and the next one at positions 5-12.
const uint8_t rqz_atari_st_g0198_d3[16] = {0, 0, 12, 3, 4, 3, 0, 6, 3, 9, 10, 11, 0, 1, 0, 2};
const uint8_t rqz_atari_st_g0199_d2[16] = {0, 12, 1, 3, 4, 3, 6, 7, 5, 9, 10, 11, 0, 2, 14, 13};

namespace {

using Source = M11RqzAtariPassSource;

constexpr int32_t kFrameW = 320, kFrameH = 200;
constexpr int32_t kViewW = 224, kViewH = 136;
constexpr int32_t kViewX = M11_RQZ_PASS_VIEW_X, kViewY = M11_RQZ_PASS_VIEW_Y;
// The list walks go on only while a thing is below this value, so 0xFFFE and 0xFFFF both end them.
constexpr uint16_t kEnd = 0xFFFE;
// Upper limits on the steps of a list walk. A list that links back to itself would otherwise hang
// the frame.
constexpr int32_t kObjectWalk = 16384, kExplosionWalk = 4096, kProjectileWalk = 1024, kAlcoveWalk = 4096;
constexpr int32_t kPaletteRows = 1518;
constexpr int32_t kProjectileAspects = 1558;
constexpr uint8_t kTransparent = 10;
constexpr int32_t kCellEnd = 7;  // objects a cell shows at most
constexpr int32_t kFirstWeaponInfo = 23;
constexpr int32_t kViewD1C = 6, kViewD0C = 9;  // the view squares ahead and the party's own

// The creature's own shift, by scale class, for aspect bits 0-2 (x) and
// 3-5 (y).
constexpr int8_t kCreatureShift[3][8] = {
    {0, 1, 2, 3, 0, -3, -2, -1},
    {0, 1, 1, 2, 0, -2, -1, -1},
    {0, 1, 1, 1, 0, -1, -1, -1},
};

// A thing is a 16-bit reference: the index in bits 0-9, the type in bits 10-13 and the cell in
// bits 14-15. 0x9405, for example, is index 5, type 5, cell 2. Types 5 to 10 are the ones drawn as
// objects.
bool is_object(uint16_t thing) {
    const int32_t type = (thing >> 10) & 15;
    return type >= 5 && type <= 10;
}
int32_t thing_type(uint16_t thing) { return (thing >> 10) & 15; }
int32_t thing_cell(uint16_t thing) { return (thing >> 14) & 3; }

// The exact size is required because the code below reads the metadata at fixed offsets without
// testing each one. It has to pass before any such read.
bool metadata_ok(const Source &s) {
    return s.metadata && s.metadata_size == RQZ_ATARI_METADATA_SIZE && m11_media009_item_tables_ok(s.metadata);
}

bool lists_ok(const Source &s) { return s.first_thing && s.next_thing && s.thing_record; }

struct Picture {
    const uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0;
};

bool load(const Source &s, int32_t graphic, Picture *p) {
    *p = Picture{};
    if (!s.picture || !s.picture(s.user, graphic, &p->pixels, &p->width, &p->height) || !p->pixels ||
        p->width < 1 || p->height < 1) {
        *p = Picture{};
        return false;
    }
    return true;
}

// The minimum size covers the highest byte the caller will read: 4 allows up to byte 3 and 6 up to
// byte 5. A shorter record is treated like a missing one.
const uint8_t *record_of(const Source &s, uint16_t thing, int32_t min_size) {
    int32_t size = 0;
    const uint8_t *r = s.thing_record(s.user, thing, &size);
    return r && size >= min_size ? r : nullptr;
}

// The title's object aspect of an object thing; -1 when it has none.
int32_t object_aspect(const Source &s, uint16_t thing, int32_t *info_out) {
    int32_t info = -1;
    if (info_out) *info_out = -1;
    if (!s.object_info || !s.object_info(s.user, thing, &info) || info < 0) return -1;
    if (info_out) *info_out = info;
    // The info number may be valid and still have no aspect. It has been handed out by this point,
    // so the debug line can show it even when -1 is returned.
    if (!s.object_aspects || info > 179) return -1;
    return s.object_aspects[info];
}

// Where a square of the pass lies; false outside the map.
bool locate(const Source &s, int32_t forward, int32_t lateral, int32_t *map, int32_t *x, int32_t *y) {
    if (!s.relative_square) return false;
    return s.relative_square(s.user, forward, lateral, map, x, y) >= 0;
}

// Source index of destination index i when `source` pixels are drawn
// `target` wide, rounded to the nearest sample.
int32_t rounded_sample(int32_t i, int32_t source, int32_t target) {
    // Fixed point with 16 fraction bits. With equal sizes each index maps to itself. When
    // enlarging, the rounding can step past the end: 1 sample drawn 4 wide gives index 1 for i =
    // 3, which is why the callers clamp the result.
    const int64_t factor = (int64_t)65536 * source / target;
    return (int32_t)(((int64_t)i * factor + factor / 2 + 32767) >> 16);
}

// A picture drawn `byte_width` x 2 wide and `height` high, centred on the
// view point (x, y), sampled with the rounded rule; only view pixels are
// written, as low nibbles.
struct CentredBlit {
    const Picture *picture;
    int32_t x, y, byte_width, height;
    int32_t flip_h, flip_v;
    const uint8_t *map;       // colour map of 16, or null
    int32_t map_divisor;      // 10 for item 558's palette rows
    uint8_t transparent;
};

int32_t blit_centred(const CentredBlit &b, uint8_t *frame) {
    const Picture &p = *b.picture;
    const int32_t w = 2 * b.byte_width, h = b.height;
    if (w < 1 || h < 1) return 0;
    // The width is twice byte_width, so this puts the centre just right of the middle: with
    // byte_width 8 the 16 columns run from x - 7 to x + 8, before the view's offset is added.
    const int32_t left = b.x - b.byte_width + 1 + kViewX;
    // An even height stands one row lower, as the original centres it.
    const int32_t top = b.y - h / 2 + kViewY + (h % 2 == 0 ? 1 : 0);
    int32_t written = 0;
    for (int32_t k = 0; k < h; ++k) {
        const int32_t fy = top + k;
        if (fy < kViewY || fy >= kViewY + kViewH) continue;
        int32_t sr = rounded_sample(k, p.height, h);
        if (sr >= p.height) sr = p.height - 1;
        // Mirroring follows the clamp, so the index is already inside the picture and stays inside
        // when turned round.
        if (b.flip_v) sr = p.height - 1 - sr;
        for (int32_t m = 0; m < w; ++m) {
            const int32_t fx = left + m;
            if (fx < kViewX || fx >= kViewX + kViewW) continue;
            int32_t sc = rounded_sample(m, p.width, w);
            if (sc >= p.width) sc = p.width - 1;
            if (b.flip_h) sc = p.width - 1 - sc;
            uint8_t v = p.pixels[(size_t)sr * (size_t)p.width + (size_t)sc];
            // Entries of the palette rows hold ten times the colour, so 120 means colour 12; other
            // maps pass a divisor of 1. Transparency is tested after this step and so refers to
            // the mapped colour, not to the picture's own.
            if (b.map) v = (uint8_t)(b.map[v & 15] / b.map_divisor);
            if (v == b.transparent) continue;
            frame[(size_t)fy * kFrameW + (size_t)fx] = (uint8_t)(v & 15);
            ++written;
        }
    }
    // The pixel count lets the projectile drawer tell a picture that was drawn from one that was
    // clipped away or wholly transparent.
    return written;
}

void debug_object(const Source &s, int32_t map, int32_t view_square, int32_t cell, uint16_t thing, int32_t info,
                  int32_t shift, int32_t result) {
    if (!s.debug) return;
    std::fprintf(stderr,
                 "glimmerak: viewport game=rqz platform=atari pass=f0115-object map=%d square=%d view-cell=%d "
                 "absolute-cell=%u thing=0x%04x type=%d subtype=%d shift-index=%u result=%d\n",
                 map, view_square, cell, (unsigned)thing_cell(thing), (unsigned)thing, thing_type(thing), info,
                 (unsigned)shift, result);
}

void debug_projectile(const Source &s, int32_t map, int32_t view_square, int32_t cell, uint16_t thing,
                      const char *status) {
    if (!s.debug) return;
    std::fprintf(stderr,
                 "glimmerak: viewport game=rqz platform=atari pass=f0115-projectile map=%d square=%d view-cell=%d "
                 "thing=0x%04x status=%s\n",
                 map, view_square, cell, (unsigned)thing, status);
}

// Fills in what objects, alcove contents and object-like projectiles have in common. Both aspects
// start at -1, and the caller sets the one that applies.
M11Media009ObjectDraw object_draw(const Source &s, int32_t forward, int32_t lateral, int32_t cell) {
    M11Media009ObjectDraw in{};
    in.item = s.metadata;
    in.user = s.user;
    in.picture = s.picture;
    in.origin_x = kViewX;
    in.cell = cell;
    in.depth = forward;
    in.lateral = lateral;
    in.projectile_aspect = -1;
    in.aspect = -1;
    return in;
}

int32_t draw_objects(const Source &s, uint8_t *frame, int32_t forward, int32_t lateral, int32_t view_square,
                     int32_t cell, int32_t map, int32_t x, int32_t y) {
    // View cells are counted from the party's viewpoint and things store map cells. Adding the
    // facing converts one to the other: view cell 2 with facing 3 is map cell 1.
    const int32_t absolute = (cell + s.facing) & 3;
    int32_t shown = 0, steps = 0;
    for (uint16_t t = s.first_thing(s.user, map, x, y); t < kEnd; t = s.next_thing(s.user, t)) {
        if (++steps > kObjectWalk) return -1;
        if (!is_object(t) || thing_cell(t) != absolute || !record_of(s, t, 4)) continue;
        // The original keeps room for seven objects a cell.
        if (shown >= kCellEnd) break;
        int32_t info = -1;
        const int32_t aspect = object_aspect(s, t, &info);
        const int32_t shift = rqz_v1_atari_f0115_object_shift_index(s.facing, cell, shown);
        // The count goes up even for an object that has no aspect or cannot be drawn. It still
        // uses one of the seven places and one shift step, so the objects after it keep their
        // positions in the pile.
        ++shown;
        M11Media009ObjectDraw in = object_draw(s, forward, lateral, cell);
        in.pile = shift;
        in.aspect = aspect;
        M11Media009DrawnRect rect{};
        const int drawn = aspect >= 0 ? m11_media009_draw_object(&in, frame, kFrameW, kFrameH, &rect) : 0;
        // A click takes from the near cells of the square ahead and the
        // front cells of the party's own: only objects drawn there make
        // their cell clickable, or a click on one farther off would take
        // the one of the same cell nearby.
        const bool reachable = (view_square == kViewD1C && cell >= 2) || (view_square == kViewD0C && cell <= 1);
        if (drawn && rect.used && reachable) {
            // The drawn rectangle is in frame coordinates and the click bounds are in view
            // coordinates, so the view's origin is taken off.
            rqz_v1_atari_f0115_click_bounds_add(m11_rqz_atari_floor_click_bounds(), cell, rect.x - kViewX,
                                                rect.y - kViewY, rect.width, rect.height);
        }
        debug_object(s, map, view_square, cell, t, info, (uint32_t)shift, drawn);
    }
    return 0;
}

int32_t draw_creatures(const Source &s, uint8_t *frame, int32_t view_square, const RqzAtariPassEvent &e,
                       int32_t map, int32_t x, int32_t y) {
    uint16_t group = kEnd;
    int32_t steps = 0;
    for (uint16_t t = s.first_thing(s.user, map, x, y); t < kEnd; t = s.next_thing(s.user, t)) {
        if (++steps > kObjectWalk) return -1;
        // Only the first group in the list is used; the walk ends there.
        if (thing_type(t) == 4) {
            group = t;
            break;
        }
    }
    if (group == kEnd) return 0;
    int32_t type = -1, count = 0;
    // A group that cannot be read, or whose count is outside 1-4, fails the whole pass, whereas a
    // square without a group simply draws nothing.
    if (!s.group_info || !s.group_info(s.user, group, &type, &count) || count < 1 || count > 4) return -1;
    const Tk1CreatureProfile *profile = CREATURE_GetProfile_Compat(type);
    if (!profile) return -1;
    const M11RqzAtariGroupSlot *active = nullptr;
    const int32_t groups = s.group_count < M11_RQZ_PASS_GROUP_SLOTS ? s.group_count : M11_RQZ_PASS_GROUP_SLOTS;
    for (int32_t i = 0; s.groups && i < groups; ++i) {
        const M11RqzAtariGroupSlot &g = s.groups[i];
        // The slot must agree in thing, map and square, so that aspects left from another place
        // are not used. Without such a slot the group is not drawn, and this is no error.
        if (g.used && g.thing == group && g.map == map && g.x == x && g.y == y) {
            active = &g;
            break;
        }
    }
    if (!active) return 0;
    RqzAtariCreatureInput in{};
    in.metadata = s.metadata;
    in.metadata_size = s.metadata_size;
    in.type = type;
    // The plan takes the index of the last creature, not the count: a group of four passes 3.
    in.last = count - 1;
    in.cells = active->cells;
    in.facings = active->facings;
    std::memcpy(in.aspects, active->aspects, 4);
    in.size = profile->attributes & 3;
    in.facing = s.facing;
    in.view_square = view_square;
    in.view_cell = e.cell;
    in.remaining = e.remaining;
    in.draw_here = e.draw_here;
    in.door_pass = e.door_pass;
    in.info = tk1_creature_graphic_info(type);
    RqzAtariCreaturePlan plan{};
    const int r = rqz_v1_atari_f0115_plan_creature(&in, &plan);
    // The planner's 0 (nothing to draw here) and its negative results are passed on unchanged;
    // only a positive result goes on to the picture.
    if (r <= 0) return r;

    uint8_t map16[16];
    // Scale class 0 keeps the picture's own colours. The other classes start from the palette for
    // their depth, which the replacement callback may then alter in place; if either step fails,
    // the creature fails.
    if (plan.scale_class == 0) {
        for (int i = 0; i < 16; ++i) map16[i] = (uint8_t)i;
    } else if (!m11_creature_palette_for_depth(nullptr, type, plan.scale_class, map16) ||
               (s.replacement_palette && !s.replacement_palette(s.user, plan.scale_class, map16))) {
        return -1;
    }
    Picture p;
    // The picture must have just the size the plan assumed, with its width given in units of two
    // pixels, because the scaled size below is worked out from the plan.
    if (plan.picture < 446 || plan.picture > 562 || !load(s, plan.picture, &p) || p.width != 2 * plan.byte_width ||
        p.height != plan.height)
        return -1;
    const int32_t scale = rqz_v1_atari_f0115_scale_for_depth(plan.scale_class);
    const int32_t w = rqz_v1_atari_f0115_scaled_dimension(plan.byte_width, scale);
    const int32_t h = rqz_v1_atari_f0115_scaled_dimension(plan.height, scale);
    if (w < 1 || h < 1) return 0;
    const uint8_t aspect = active->aspects[plan.ordinal & 3];
    // The low three aspect bits shift the creature sideways and the next three shift it
    // vertically. Aspect 13 in class 0 selects entries 5 and 1, which are x - 3 and y + 1.
    const int32_t ax = plan.x + kCreatureShift[plan.scale_class][aspect & 7];
    const int32_t ay = plan.y + kCreatureShift[plan.scale_class][(aspect >> 3) & 7];
    for (int32_t k = 0; k < h; ++k) {
        // The picture stands on its lower edge: whatever its height, the last row falls on ay +
        // 33, so a smaller scale does not lift the creature off the floor.
        const int32_t fy = ay - h + 34 + k;
        if (fy < kViewY || fy >= kViewY + kViewH) continue;
        // Plain truncation is used here, not the rounded rule of the centred blit. As k is below
        // h, the result stays below the picture's height and needs no clamp.
        const int32_t sr = p.height * k / h;
        for (int32_t m = 0; m < 2 * w; ++m) {
            const int32_t fx = ax - w + 49 + m;
            if (fx < kViewX || fx >= kViewX + kViewW) continue;
            int32_t sc = m * p.width / (2 * w);
            if (plan.mirror) sc = p.width - 1 - sc;
            const uint8_t v = map16[p.pixels[(size_t)sr * (size_t)p.width + (size_t)sc] & 15];
            // The plan gives the transparent colour as it is after mapping, so the test has to
            // follow the map lookup.
            if (v == plan.mapped_transparent) continue;
            frame[(size_t)fy * kFrameW + (size_t)fx] = (uint8_t)(v & 15);
        }
    }
    return 0;
}

// The picture selector of what a projectile carries; false when there is
// none to draw.
bool projectile_selector(const Source &s, uint16_t carried, int32_t *selector) {
    const int32_t type = thing_type(carried);
    // A carried explosion thing gets its selector from the reference alone and needs neither
    // object info nor aspect.
    if (type == 15) return rqz_v1_atari_f0115_resolve_f0142_selector(carried, 0, 0, selector) == 1;
    if (!is_object(carried)) return false;
    int32_t info = -1;
    const int32_t aspect = object_aspect(s, carried, &info);
    if (aspect < 0) return false;
    // The weapon table runs by weapon kind, from the first weapon's info
    // number on.
    int32_t projectile_class = 0;
    // Info number 30, for example, is entry 7 of the weapon table. Things that are not type 5, and
    // indices outside the table, keep class 0.
    const int32_t weapon = info - kFirstWeaponInfo;
    if (type == 5 && s.weapon_classes && weapon >= 0 && weapon < s.weapon_class_count)
        projectile_class = s.weapon_classes[weapon];
    return rqz_v1_atari_f0115_resolve_f0142_selector(carried, projectile_class, aspect, selector) == 1;
}

bool in_list(const Source &s, int32_t map, int32_t x, int32_t y, uint16_t thing) {
    int32_t steps = 0;
    for (uint16_t t = s.first_thing(s.user, map, x, y); t < kEnd; t = s.next_thing(s.user, t)) {
        // An overlong list counts as not containing the thing. The projectile is then skipped, and
        // the pass does not fail.
        if (++steps > kProjectileWalk) return false;
        if (t == thing) return true;
    }
    return false;
}

// Returns nothing on purpose of its callers: a projectile that cannot be verified, planned or
// loaded is skipped with a debug status, and the next slot is tried, so one bad slot does not stop
// the pass.
void draw_projectiles(const Source &s, uint8_t *frame, int32_t forward, int32_t lateral, int32_t view_square,
                      int32_t cell, int32_t map, int32_t x, int32_t y) {
    const int32_t absolute = (cell + s.facing) & 3;
    const int32_t slots =
        s.projectile_count < M11_RQZ_PASS_PROJECTILE_SLOTS ? s.projectile_count : M11_RQZ_PASS_PROJECTILE_SLOTS;
    for (int32_t i = 0; s.projectiles && i < slots; ++i) {
        const M11RqzAtariProjectileSlot &slot = s.projectiles[i];
        if (!slot.used || slot.map != map || slot.x != x || slot.y != y || (slot.cell & 3) != absolute) continue;
        // Rebuilds the thing reference from the slot so that it can be looked up in the square's
        // list: index 5 in cell 2 gives 5 + 0x3800 + 0x8000 = 0xB805.
        const uint16_t thing = (uint16_t)((slot.index & 1023) | (14 << 10) | (absolute << 14));
        // A projectile kept on its square names its record by two of its
        // bytes (kinetic energy and attack); a record that has moved on is
        // not this projectile. One kept off the squares is its slot.
        const uint8_t *rec = slot.unlisted ? slot.record : record_of(s, thing, 6);
        const int32_t energy = slot.unlisted ? slot.record[0] : rec ? rec[4] : 0;
        // The record test precedes the list walk, so stale slots are dropped cheaply. Unlisted
        // projectiles skip both tests, as they stand on no list.
        if (!slot.unlisted &&
            (!rec || rec[4] != slot.record[0] || rec[5] != slot.record[1] || !in_list(s, map, x, y, thing))) {
            debug_projectile(s, map, view_square, cell, thing, "source-c14-mismatch");
            continue;
        }
        int32_t selector = 0;
        if (!projectile_selector(s, slot.associated, &selector)) {
            debug_projectile(s, map, view_square, cell, thing, "selector-unavailable");
            continue;
        }
        RqzAtariProjectileInput in{};
        in.metadata = s.metadata;
        in.metadata_size = s.metadata_size;
        in.selector = selector;
        in.view_square = view_square;
        in.cell = cell;
        in.direction = slot.direction;
        in.facing = s.facing;
        in.square_x = x;
        in.square_y = y;
        in.energy = energy;
        RqzAtariProjectilePlan plan{};
        const int r = rqz_v1_atari_f0115_plan_projectile(&in, &plan);
        // Result 2 means the projectile has no picture of its own kind and is drawn by the object
        // routine, with the selector passed as its projectile aspect.
        if (r == 2) {
            M11Media009ObjectDraw o = object_draw(s, forward, lateral, cell);
            o.projectile_aspect = selector;
            const int drawn = m11_media009_draw_object(&o, frame, kFrameW, kFrameH, nullptr);
            debug_projectile(s, map, view_square, cell, thing, drawn ? "object-aspect" : "clipped-or-transparent");
            continue;
        }
        if (r != 1) {
            debug_projectile(s, map, view_square, cell, thing, r == 0 ? "clipped-or-transparent" : "plan-rejected");
            continue;
        }
        // Aspect entries are 6 bytes long. Bytes 2 and 3 hold half the width and the height of the
        // unscaled picture, and the loaded picture must agree with them.
        const uint8_t *aspect = s.metadata + kProjectileAspects + 6 * plan.aspect;
        Picture p;
        if (!load(s, plan.picture, &p) || p.width != 2 * aspect[2] || p.height != aspect[3]) {
            debug_projectile(s, map, view_square, cell, thing, "bitmap-unavailable");
            continue;
        }
        CentredBlit b{};
        b.picture = &p;
        b.x = plan.x;
        b.y = plan.y;
        b.byte_width = plan.byte_width;
        b.height = plan.height;
        b.flip_h = plan.flip_h;
        b.flip_v = plan.flip_v;
        // Palette rows of item 558: far (D3) first, then near (D2).
        b.map = plan.palette_class == 0   ? s.metadata + kPaletteRows
                : plan.palette_class == 1 ? s.metadata + kPaletteRows + 16
                                          : nullptr;
        b.map_divisor = 10;
        b.transparent = kTransparent;
        const int32_t written = blit_centred(b, frame);
        debug_projectile(s, map, view_square, cell, thing, written ? "drawn" : "clipped-or-transparent");
    }
}

// The explosion slot an explosion thing stands for; null when none.
const M11RqzAtariExplosionSlot *explosion_slot(const Source &s, uint16_t thing, const uint8_t *rec, int32_t map,
                                               int32_t x, int32_t y) {
    // The count given by the source is held to the array's size, so a larger value cannot lead the
    // loop past the last slot.
    const int32_t slots =
        s.explosion_count < M11_RQZ_PASS_EXPLOSION_SLOTS ? s.explosion_count : M11_RQZ_PASS_EXPLOSION_SLOTS;
    for (int32_t i = 0; s.explosions && i < slots; ++i) {
        const M11RqzAtariExplosionSlot &e = s.explosions[i];
        // Index and place alone could match a slot whose record has been reused, so the record's
        // contents are compared too. Its byte 2 holds the type in the low seven bits and the
        // centred flag in the top bit: 0xB2 is type 50, centred.
        if (e.used && !e.unlisted && e.index == (thing & 1023) && e.map == map && e.x == x && e.y == y &&
            e.type == (rec[2] & 0x7F) && e.centred == ((rec[2] >> 7) & 1) && e.attack == rec[3])
            return &e;
    }
    return nullptr;
}

// The explosions of the square the runtime keeps off its list, in slot
// order; `visit` answers negative to stop.
template <typename Visit>
int32_t for_unlisted_explosions(const Source &s, int32_t map, int32_t x, int32_t y, Visit visit) {
    const int32_t slots =
        s.explosion_count < M11_RQZ_PASS_EXPLOSION_SLOTS ? s.explosion_count : M11_RQZ_PASS_EXPLOSION_SLOTS;
    for (int32_t i = 0; s.explosions && i < slots; ++i) {
        const M11RqzAtariExplosionSlot &e = s.explosions[i];
        // The square is compared before the visitor is called, and the first negative answer ends
        // the walk and is reported as -1.
        if (e.used && e.unlisted && e.map == map && e.x == x && e.y == y && visit(e) < 0) return -1;
    }
    return 0;
}

// The plan is made twice. The first call shows which kind of drawing applies, then the random
// numbers that kind needs are drawn, and the second call gives the final plan.
int32_t draw_explosion(const Source &s, uint8_t *frame, int32_t view_square, const M11RqzAtariExplosionSlot &slot,
                       int32_t thing_cell) {
    RqzAtariExplosionInput in{};
    in.metadata = s.metadata;
    in.metadata_size = s.metadata_size;
    in.type = slot.type;
    in.attack = slot.attack;
    in.centred = slot.centred;
    in.thing_cell = thing_cell;
    // The square-wide event has no cell of its own: the thing's cell
    // seen from the party stands for it.
    in.pass_cell = (thing_cell - s.facing) & 3;
    in.facing = s.facing;
    in.view_square = view_square;
    RqzAtariExplosionPlan plan{};
    int r = rqz_v1_atari_f0115_plan_explosion(&in, &plan);
    if (r < 0) return -1;
    // Results 0 and 3 draw nothing. Leaving here, before the random callbacks, means an undrawn
    // explosion uses up no random numbers.
    if (r == 0 || r == 3) return 0;
    // The box fill takes its two numbers from the modulo and mask callbacks. Other explosions take
    // two random bits, except type 50, which asks for none.
    if (r == 2) {
        in.random_a = s.random_mod ? s.random_mod(s.user, 4) : -1;
        in.random_b = s.random_mask ? s.random_mask(s.user, 63) : -1;
    } else if (slot.type != 50) {
        in.random_a = s.random_bit ? s.random_bit(s.user) : -1;
        in.random_b = s.random_bit ? s.random_bit(s.user) : -1;
    }
    // A missing callback was recorded as -1, so this one test covers both absent and failing
    // random sources.
    if (in.random_a < 0 || in.random_b < 0) return -1;
    r = rqz_v1_atari_f0115_plan_explosion(&in, &plan);
    if (r < 0) return -1;
    Picture p;
    if (!load(s, plan.picture, &p)) return -1;
    if (r == 2)
        return rqz_v1_atari_f0133_fill_indexed_box(p.pixels, p.width, p.height, plan.pattern_units, plan.start_unit,
                                                   frame, kFrameW, kFrameH, kViewX, kViewY, kViewW, kViewH,
                                                   kTransparent, plan.colour_map) < 0
                   ? -1
                   : 0;
    if (r != 1) return 0;
    // The unscaled size in the plan must match the picture; the blit itself then uses the separate
    // scaled size.
    if (p.width != 2 * plan.byte_width || p.height != plan.height) return -1;
    CentredBlit b{};
    b.picture = &p;
    b.x = plan.x;
    b.y = plan.y;
    b.byte_width = plan.scaled_byte_width;
    b.height = plan.scaled_height;
    b.flip_h = plan.flip_h;
    b.flip_v = plan.flip_v;
    // This map already holds plain colours, so the divisor is 1, unlike the palette rows used for
    // projectiles.
    b.map = plan.colour_map;
    b.map_divisor = 1;
    b.transparent = (uint8_t)plan.transparent;
    blit_centred(b, frame);
    return 0;
}

int32_t draw_explosions(const Source &s, uint8_t *frame, int32_t view_square, int32_t map, int32_t x, int32_t y) {
    int32_t steps = 0;
    for (uint16_t t = s.first_thing(s.user, map, x, y); t < kEnd; t = s.next_thing(s.user, t)) {
        if (++steps > kExplosionWalk) return -1;
        // Explosions on the list are drawn here first; the unlisted ones follow after the loop and
        // therefore lie on top.
        if (thing_type(t) != 15) continue;
        const uint8_t *rec = record_of(s, t, 4);
        if (!rec) continue;
        const M11RqzAtariExplosionSlot *slot = explosion_slot(s, t, rec, map, x, y);
        // A record for which no runtime slot is found is passed over, while a slot that fails to
        // draw ends the walk.
        if (slot && draw_explosion(s, frame, view_square, *slot, thing_cell(t)) < 0) return -1;
    }
    // A centred explosion stands for the whole square: cell 0 is its own.
    return for_unlisted_explosions(s, map, x, y, [&](const M11RqzAtariExplosionSlot &e) {
        return draw_explosion(s, frame, view_square, e, e.cell >= 0 && e.cell <= 3 ? e.cell : 0);
    });
}

int32_t draw_fluxcage(const Source &s, uint8_t *frame, int32_t view_square, int32_t door_pass, int32_t map,
                      int32_t x, int32_t y) {
    if (view_square > 11) return 0;
    // The last cage of the square's list is the one drawn.
    const M11RqzAtariExplosionSlot *cage = nullptr;
    int32_t steps = 0;
    for (uint16_t t = s.first_thing(s.user, map, x, y); t < kEnd; t = s.next_thing(s.user, t)) {
        if (++steps > kExplosionWalk) return -1;
        if (thing_type(t) != 15) continue;
        const uint8_t *rec = record_of(s, t, 4);
        if (!rec || (rec[2] & 0x7F) != 50) continue;
        if (const M11RqzAtariExplosionSlot *slot = explosion_slot(s, t, rec, map, x, y)) cage = slot;
    }
    // Unlisted slots are looked at after the list, so a type 50 among them replaces a cage found
    // there, and a later slot replaces an earlier one. The visitor always answers 0, so the result
    // need not be checked.
    for_unlisted_explosions(s, map, x, y, [&](const M11RqzAtariExplosionSlot &e) {
        if (e.type == 50) cage = &e;
        return 0;
    });
    if (!cage) return 0;
    RqzAtariFluxcagePlan plan{};
    const int r = rqz_v1_atari_f0113_plan_fluxcage(50, view_square, door_pass, s.fluxcages_suppressed, &plan);
    if (r < 0) return -1;
    if (r == 0) return 0;
    Picture texture, mask;
    if (!load(s, plan.texture_picture, &texture) || texture.width != 32 || texture.height != 32) return -1;
    if (plan.unit_base < 32 || plan.unit_base > 63) return -1;
    // A negative mask number means the plan uses no mask; the mask then keeps its null pixels and
    // zero size, and is passed on that way.
    if (plan.mask_picture >= 0 &&
        (!load(s, plan.mask_picture, &mask) || mask.width != plan.width || mask.height != plan.height))
        return -1;
    // The random numbers are drawn only after the plan and pictures have been accepted, so a cage
    // that is skipped or rejected does not advance the random sequence.
    const int32_t bit = s.random_bit ? s.random_bit(s.user) : -1;
    const int32_t start = s.random_mask ? s.random_mask(s.user, 31) : -1;
    if (bit < 0 || start < 0) return -1;
    return rqz_v1_atari_f0113_blit_fluxcage(&plan, texture.pixels, texture.width, texture.height, mask.pixels,
                                            mask.width, mask.height, start, plan.unit_base + bit, frame, kFrameW,
                                            kFrameH, kViewX, kViewY) < 0
               ? -1
               : 0;
}

// The view rows in and out of a scratch frame.
void rows_in(uint8_t *frame, const uint8_t *view_rows) {
    // The view rows are packed 224 bytes apart and the frame's rows 320 apart, so each row is
    // copied separately to its place inside the frame.
    for (int32_t r = 0; r < kViewH; ++r)
        std::memcpy(frame + (size_t)(kViewY + r) * kFrameW + kViewX, view_rows + (size_t)r * kViewW, kViewW);
}
void rows_out(uint8_t *view_rows, const uint8_t *frame) {
    for (int32_t r = 0; r < kViewH; ++r)
        std::memcpy(view_rows + (size_t)r * kViewW, frame + (size_t)(kViewY + r) * kFrameW + kViewX, kViewW);
}

// The whole frame the pass drawers expect, cleared for each use and kept
// from one use to the next: a fresh 64 KB block for every scheduled cell of
// every frame was a large share of the view's time. Neither user nests in
// the other, so one per thread is enough. Only its pointer is per thread:
// a 64 KB block in every thread's own storage would stop threads with a
// small stack from starting. Null when it cannot be allocated.
uint8_t *scratch_frame() {
    constexpr size_t kBytes = (size_t)kFrameW * kFrameH;
    thread_local std::unique_ptr<uint8_t[]> frame;
    if (!frame) frame.reset(new (std::nothrow) uint8_t[kBytes]);
    // Every call wipes the block, so a pointer from an earlier call on the same thread sees its
    // contents lost. Finish with one use before starting the next.
    if (frame) std::memset(frame.get(), 0, kBytes);
    return frame.get();
}

}  // namespace

namespace {

// Per view position 0-12: the wall side seen (1 the right face of a wall
// on the left, 2 the front, 3 the left face of one on the right), the
// position whose box gives the picture's own size, and whether the front
// picture (the one after the side picture) is drawn.
constexpr uint8_t kOrnamentSide[13] = {1, 3, 2, 2, 2, 1, 3, 2, 2, 2, 1, 3, 2};
constexpr uint8_t kOrnamentNative[13] = {10, 11, 12, 12, 12, 10, 11, 12, 12, 12, 10, 11, 12};
constexpr uint8_t kOrnamentFront[13] = {0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1};
// The random-ornament bit of a square for each facing and side seen.
constexpr uint8_t kRandomMasks[16] = {0, 4, 2, 1, 0, 2, 1, 8, 0, 1, 8, 4, 0, 8, 4, 2};
// Offsets into the metadata. At the first lie 6-byte boxes, 13 to a set with one for each view
// position; at the second lies one byte for each ornament that names its set.
constexpr int32_t kWallBoxes = 2410, kWallSets = 3146;

// The ornament ordinal a wall shows on the side seen; 0 none.
int32_t ornament_ordinal(const Source &s, const M11RqzAtariMapOrnaments &m, int32_t square, int32_t map,
                         int32_t x, int32_t y, int32_t side, bool *broken) {
    int32_t ordinal = 0;
    const int32_t facing = s.facing & 3;
    // The mask is picked by facing and side: facing 1 with side 2 reads entry 6, which is bit 0 of
    // the square. Entry 0 of each group of four is unused, as sides run from 1 to 3.
    if ((square & kRandomMasks[4 * facing + side]) && m.random_count >= 1 && m.random_count <= 30) {
        // Gives the map direction of the wall face as 1-4, so the same face yields the same number
        // from wherever it is seen.
        const int64_t a = ((facing + side) & 3) + 1;
        // The choice is computed from the place, map size and seed and not drawn at random, so a
        // wall keeps its ornament from frame to frame. The result lies in 0-29; with a random
        // count of 10, ten of the thirty values give an ornament.
        const int64_t mixed = (((int64_t)y * a + a + 32 * (int64_t)x + 2000) * 31417 >> 1) & 0x7FFF;
        const int64_t r =
            ((((int64_t)m.width_field + 64 * (int64_t)map + m.height_field) * 11 + mixed + m.seed + 33000) >> 2 &
             0x3FFF) %
            30;
        if (r < m.random_count && r < m.count && m.indices) {
            const int32_t ornament = m.indices[r];
            // Ornaments 0 to 3 are not placed this way. 0 is the inscription, and 1 to 3 are those
            // for which the caller also draws alcove contents.
            if (ornament != 0 && (ornament < 1 || ornament > 3)) ordinal = (int32_t)r + 1;
        }
    }
    const int32_t cell = (facing + side) & 3;
    int32_t steps = 0;
    for (uint16_t t = s.first_thing(s.user, map, x, y); t < kEnd; t = s.next_thing(s.user, t)) {
        if (++steps > kAlcoveWalk) {
            *broken = true;
            // The flag is needed because 0 by itself means a bare wall, which the caller treats as
            // success.
            return 0;
        }
        if (thing_cell(t) != cell) continue;
        const int32_t type = thing_type(t);
        if (type == 2) {
            const uint8_t *rec = record_of(s, t, 4);
            // One past the map's ornaments stands for the inscription. The caller recognises this
            // value and uses ornament 0 for it.
            if (rec && (rec[2] & 1)) ordinal = m.count + 1;
        } else if (type == 3) {
            const uint8_t *rec = record_of(s, t, 6);
            // The ordinal sits in the high four bits of byte 5, so values up to 15 mean none. Each
            // match overwrites the ordinal, so the last thing in the list wins, and any listed
            // thing wins over the random ornament.
            if (rec && rec[5] > 15) ordinal = rec[5] >> 4;
        }
    }
    return ordinal;
}

}  // namespace

int32_t m11_rqz_atari_st_draw_f0115_pass(const M11RqzAtariPassSource *source, uint8_t *frame, int32_t forward,
                                         int32_t lateral, int32_t view_square, uint32_t word) {
    RqzAtariPassEvent events[14];
    const int32_t n = rqz_v1_atari_f0115_plan_pass_events(word, events, 14);
    if (n < 0) return -1;
    // A word without events succeeds before the source is examined, so a square with nothing
    // scheduled does not depend on valid metadata.
    if (n == 0) return 0;
    if (!source || !frame || !metadata_ok(*source) || !lists_ok(*source)) return -1;
    const Source &s = *source;
    // Squares the pass does not cover are not an error; they simply draw nothing.
    if (view_square < 0 || view_square > 11 || lateral < -1 || lateral > 1 || forward < 0 || forward > 3) return 0;
    int32_t map = 0, x = 0, y = 0;
    if (!locate(s, forward, lateral, &map, &x, &y)) return 0;
    // With this flag set, objects and creatures on the party's own square are left out. For view
    // square 9 they are drawn as on other squares.
    const bool own_square = forward == 0 && lateral == 0 && view_square != 9;
    for (int32_t i = 0; i < n; ++i) {
        const RqzAtariPassEvent &e = events[i];
        int32_t r = 0;
        switch (e.kind) {
        case RQZ_ATARI_EVENT_OBJECTS:
            if (!own_square) r = draw_objects(s, frame, forward, lateral, view_square, e.cell, map, x, y);
            break;
        case RQZ_ATARI_EVENT_CREATURES:
            if (!own_square) r = draw_creatures(s, frame, view_square, e, map, x, y);
            break;
        case RQZ_ATARI_EVENT_PROJECTILES:
            if (view_square <= 9) draw_projectiles(s, frame, forward, lateral, view_square, e.cell, map, x, y);
            break;
        case RQZ_ATARI_EVENT_EXPLOSIONS:
            r = draw_explosions(s, frame, view_square, map, x, y);
            break;
        case RQZ_ATARI_EVENT_FLUXCAGE:
            r = draw_fluxcage(s, frame, view_square, e.door_pass, map, x, y);
            break;
        default:
            break;
        }
        // Events already drawn stay in the frame when a later one fails. A caller that needs all
        // or nothing has to draw into a copy, as the scheduled cell routine does.
        if (r < 0) return -1;
    }
    return 0;
}

int32_t m11_rqz_atari_st_draw_scheduled_cell(const M11RqzAtariPassSource *source, uint8_t *view_rows,
                                             int32_t square_id, int32_t door_side) {
    if (!source || !view_rows || square_id < 116 || door_side < 0 || door_side > 2) return -1;
    const Source &s = *source;
    int32_t count = 0;
    const RqzAtariScheduleEntry *schedule = rqz_v1_atari_f0128_cell_schedule(&count);
    const RqzAtariScheduleEntry *entry = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (schedule[i].square_id == square_id) {
            entry = &schedule[i];
            break;
        }
    }
    // An unknown square, one beyond view square 11 and one with no passes are all refused as bad
    // requests, unlike a square that merely has nothing to draw.
    if (!entry || entry->view_square > 11 || entry->pass_count == 0) return -1;
    int32_t map = 0, x = 0, y = 0;
    const int32_t square =
        s.relative_square ? s.relative_square(s.user, entry->forward, entry->lateral, &map, &x, &y) : -1;
    // Outside the map the square counts as wall: nothing stands there.
    if (square < 0) return 0;
    // The square's type is in its top three bits: 0x88 is type 4 with bit 3 set.
    const int32_t type = (square >> 5) & 7;
    uint32_t word = 0;
    // A door seen from the front is drawn in two passes, each with its own word, selected by door
    // side 1 or 2. Side 0 then leaves the word at 0 and draws nothing; for all other squares only
    // side 0 draws.
    if (type == 4 && s.door_is_facing && s.door_is_facing(s.user, square)) {
        if (door_side == 1) word = entry->door_pass_1;
        else if (door_side == 2) word = entry->door_pass_2;
    } else if (type == 4 || type == 3) {
        if (door_side == 0) {
            // Type 4 squares that get here use the alternative word whenever the entry has more
            // than one pass. Type 3 squares also need bit 3 to equal the lowest facing bit, so a
            // set bit matches facings 1 and 3.
            const bool alternative =
                entry->pass_count > 1 && (type == 4 || ((square >> 3) & 1) == (s.facing & 1));
            word = alternative ? entry->alternative : entry->word;
        }
    } else if (type != 0 && door_side == 0) {
        word = entry->word;
    }
    if (word == 0) return 0;
    uint8_t *frame = scratch_frame();
    if (!frame) return -1;
    // The pass paints over what the view already shows, so the current rows are loaded first. They
    // are copied back only on success, and a failed pass leaves the caller's view unchanged.
    rows_in(frame, view_rows);
    if (m11_rqz_atari_st_draw_f0115_pass(&s, frame, entry->forward, entry->lateral, entry->view_square, word) < 0)
        return -1;
    rows_out(view_rows, frame);
    return 0;
}

int m11_rqz_atari_st_draw_ceiling_pit(const M11RqzAtariPassSource *source, int32_t position, int32_t forward,
                                      int32_t lateral, uint8_t *view) {
    if (!source || !view) return 0;
    const Source &s = *source;
    int32_t graphic = -1, box = -1, flip = 0;
    // From here on, 1 also covers the cases with nothing to draw: no material for the position, a
    // square off the map, no level above or no open pit there. After the argument check, 0 comes
    // only from a missing or failing blit.
    if (!m11_rqz_atari_st_ceiling_pit_material(position, &graphic, &box, &flip)) return 1;
    int32_t map = 0, x = 0, y = 0;
    if (!locate(s, forward, lateral, &map, &x, &y)) return 1;
    int32_t up_map = 0, up_x = 0, up_y = 0;
    if (!s.level_change || !s.level_change(s.user, map, x, y, -1, &up_map, &up_x, &up_y)) return 1;
    const int32_t above = s.square ? s.square(s.user, up_map, up_x, up_y) : -1;
    // The square reached by the level change of -1 must be type 2 with bit 3 set; 0x48 would
    // qualify, 0x40 would not.
    if (above < 0 || ((above >> 5) & 7) != 2 || (above & 8) == 0) return 1;
    return s.blit && s.blit(s.user, view, graphic, box, flip) ? 1 : 0;
}

int32_t m11_rqz_atari_st_draw_alcove_objects(const M11RqzAtariPassSource *source, uint8_t *view_rows,
                                             int32_t forward, int32_t lateral) {
    if (!source || !view_rows || !metadata_ok(*source) || !lists_ok(*source)) return -1;
    const Source &s = *source;
    if (forward < 0 || forward > 3 || lateral < -1 || lateral > 1) return -1;
    int32_t map = 0, x = 0, y = 0;
    if (!locate(s, forward, lateral, &map, &x, &y)) return 0;
    uint8_t *frame = scratch_frame();
    if (!frame) return -1;
    rows_in(frame, view_rows);
    // The wall face turned towards the party is the one opposite its facing: with facing 1 the
    // contents of cell 3 are shown.
    const int32_t side = (s.facing + 2) & 3;
    // The pile number starts at 10 for odd facings and at 2 for even ones, and sets how far each
    // object is shifted.
    int32_t pile = (s.facing & 1) ? 10 : 2, steps = 0;
    for (uint16_t t = s.first_thing(s.user, map, x, y); t < kEnd; t = s.next_thing(s.user, t)) {
        // Returning here skips the copy back, so the caller's view keeps none of the objects drawn
        // so far.
        if (++steps > kAlcoveWalk) return -1;
        if (!is_object(t) || thing_cell(t) != side || !record_of(s, t, 4)) continue;
        M11Media009ObjectDraw in = object_draw(s, forward, lateral, 0);
        in.in_alcove = 1;
        in.pile = pile;
        in.aspect = object_aspect(s, t, nullptr);
        if (in.aspect >= 0) m11_media009_draw_object(&in, frame, kFrameW, kFrameH, nullptr);
        // The number runs through 2-13 and then starts again at 2. It moves on even when an object
        // has no aspect, so the places of the others do not depend on that.
        pile = pile == 13 ? 2 : pile + 1;
    }
    rows_out(view_rows, frame);
    return 0;
}

int m11_rqz_atari_st_resolve_door_panel(const M11RqzAtariPassSource *source, int32_t forward, int32_t lateral,
                                        int32_t depth_class, M11RqzAtariDoorPanel *out) {
    if (!out) return 0;
    *out = M11RqzAtariDoorPanel{};
    // The output has been cleared by now, so after a return of 0 the caller finds no values left
    // from an earlier door.
    if (!source || !lists_ok(*source) || depth_class < 0 || depth_class > 2) return 0;
    const Source &s = *source;
    int32_t map = 0, x = 0, y = 0;
    const int32_t square = s.relative_square ? s.relative_square(s.user, forward, lateral, &map, &x, &y) : -1;
    // Needs a type 4 square whose low three bits, handed on as the door's state, are at most 5.
    if (square < 0 || ((square >> 5) & 7) != 4 || (square & 7) > 5) return 0;
    const uint16_t door = s.first_thing(s.user, map, x, y);
    // The door must be the first thing on its square; the rest of the list is not searched.
    if (door >= kEnd || thing_type(door) != 0) return 0;
    const uint8_t *rec = record_of(s, door, 4);
    if (!rec) return 0;
    // Bit 0 of the record's byte 2 selects between the map's two door graphics. Bits 5 and 6 of
    // the same byte are handed on as separate flags.
    const int32_t graphic = s.door_panel_graphic ? s.door_panel_graphic(s.user, map, rec[2] & 1, depth_class) : -1;
    if (graphic < 0) return 0;
    *out = M11RqzAtariDoorPanel{square & 7, (rec[2] >> 5) & 1, (rec[2] >> 6) & 1, graphic};
    return 1;
}

int m11_rqz_atari_st_draw_wall_ornament(const M11RqzAtariPassSource *source, uint8_t *view_rows, int32_t forward,
                                        int32_t lateral, int32_t position) {
    if (!source || !view_rows || position < 0 || position > 12 || !metadata_ok(*source) || !lists_ok(*source))
        return 0;
    const Source &s = *source;
    int32_t map = 0, x = 0, y = 0;
    const int32_t square = s.relative_square ? s.relative_square(s.user, forward, lateral, &map, &x, &y) : -1;
    // Off the map and on squares that are not wall there is no ornament, which counts as success.
    // 0 is kept for bad arguments, data or pictures.
    if (square < 0 || ((square >> 5) & 7) != 0) return 1;
    M11RqzAtariMapOrnaments m{};
    if (!s.map_ornaments || !s.map_ornaments(s.user, map, &m) || m.count < 0) return 0;
    bool broken = false;
    const int32_t ordinal = ornament_ordinal(s, m, square, map, x, y, kOrnamentSide[position], &broken);
    if (broken) return 0;
    if (ordinal == 0) return 1;
    int32_t ornament = 0;  // the inscription, one past the map's ornaments
    if (ordinal > m.count + 1) return 0;
    // Ordinals count from 1, so ordinal 1 is entry 0 of the map's list. An ordinal of count + 1
    // skips this block and keeps ornament 0.
    if (ordinal <= m.count) {
        if (!m.indices) return 0;
        ornament = m.indices[ordinal - 1];
        if (ornament >= 60) return 0;
    }
    const uint8_t *meta = s.metadata;
    const int32_t set = meta[kWallSets + ornament];
    // Each set has 13 boxes of 6 bytes: set 2 at position 8 is box 34, found 204 bytes into the
    // table.
    const uint8_t *box = meta + kWallBoxes + 6 * (13 * set + position);
    const uint8_t *native = meta + kWallBoxes + 6 * (13 * set + kOrnamentNative[position]);
    Picture p;
    // Each ornament has two pictures in a row, the side view and then the front view: ornament 5
    // uses 269 and 270.
    if (!load(s, 259 + 2 * ornament + kOrnamentFront[position], &p)) return 0;
    const int32_t x1 = box[0], x2 = box[1], y1 = box[2], height = box[5];
    if (x2 < x1 || height < 1) return 0;
    // Positions 7 and 9 show the two ends of a picture as wide as
    // position 8's box; position 7 its right part.
    int32_t reference = x2 - x1 + 1, skip = 0;
    if (position == 7 || position == 9) {
        const uint8_t *middle = meta + kWallBoxes + 6 * (13 * set + 8);
        reference = middle[1] - middle[0] + 1;
        if (reference < 1) return 0;
        // Leaves out the left part of the shared picture so that its right end meets the box's
        // right edge. If the middle box is 100 wide and this one 40, the first 60 columns are
        // skipped.
        if (position == 7) skip = reference - (x2 - x1) - 1;
    }
    RqzAtariSpan span{};
    // The smaller of the native box and the loaded picture is used, so a picture below its stated
    // size is not read past its end.
    const int32_t source_h = std::min<int32_t>(native[5], p.height);
    const int32_t source_w = std::min<int32_t>(2 * native[4], p.width);
    if (source_h < 1 || source_w < 1) return 0;
    const uint8_t *colours = position <= 4 ? rqz_atari_st_g0198_d3 : rqz_atari_st_g0199_d2;
    // These are the positions where side 3 is seen. The stored side picture fits the opposite wall
    // and is read from right to left here.
    const bool mirror = position == 1 || position == 6 || position == 11;
    if (rqz_v1_atari_f0132_visible_span(x1, kViewW, x2 - x1 + 1, &span)) {
        for (int32_t i = 0; i < height; ++i) {
            const int32_t vy = y1 + i;
            if (vy >= kViewH) break;
            // Box rows are spread evenly over the source rows by truncation: 20 source rows in a
            // box of 10 take rows 0, 2, 4 and so on.
            const int32_t sr = source_h * i / height;
            for (int32_t j = 0; j < span.length; ++j) {
                int32_t sc = (skip + span.source_skip + j) * source_w / reference;
                // Boxes of a damaged item can be wider than the reference.
                if (sc < 0 || sc >= source_w) continue;
                if (mirror) sc = source_w - 1 - sc;
                const uint8_t v = p.pixels[(size_t)sr * (size_t)p.width + (size_t)sc] & 15;
                // Here the picture's own colour is tested, before the table lookup; the creature
                // and centred drawers test the mapped colour.
                if (v == kTransparent) continue;
                view_rows[(size_t)vy * kViewW + (size_t)(span.destination_start + j)] = colours[v];
            }
        }
    }
    // The zone takes the whole box with both ends included, not just the part inside the view, and
    // is set even when no column was visible.
    m11_rqz_atari_c05_set_zone(x1, x2, y1, y1 + height - 1);
    // Alcove contents come last because that routine copies the view with the ornament already in
    // it and draws the objects on top. Ornaments 1 to 3 get them only when seen from the front.
    if (ornament >= 1 && ornament <= 3 && kOrnamentFront[position] &&
        m11_rqz_atari_st_draw_alcove_objects(&s, view_rows, forward, lateral) < 0)
        return 0;
    return 1;
}
