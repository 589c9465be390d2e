/*
 * Chooses the picture, flip, size and screen position for flying projectiles, thrown objects and
 * explosions, and counts the things on a square by how they are drawn. A projectile aspect indexes
 * one table that gives its first graphic and picture type; the orientation and material functions
 * add an offset to that graphic. The blit planners then combine a graphic with depth, position and
 * bitmap size into a plan that is cleared at the start, so a refused plan reads as zeros. Two
 * fixed palettes and an ordinal lookup sit beside these. Nothing here keeps state between calls.
 */
#include "tk1/view/tk1_projectile_aspects.h"

#include <cstring>

#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_viewport_3d.h"

namespace {

// One row per projectile aspect. Types 0 and 1 own three pictures, type 2 two and type 3 one,
// which is why the first values step by 3, 2 or 1.
struct ProjectileAspect {
    int16_t first;
    int16_t info;  // bits 0-1 type, bit 4 lateral flip
};

// The rows whose info includes 256, which are 3 and 10 to 13, are the same ones that energy_scaled
// names, so the two must stay in step.
constexpr ProjectileAspect kAspects[TK1_PROJECTILE_ASPECT_COUNT] = {
    {0, 17},  {3, 17},  {6, 16},  {9, 274},  {11, 17},  {14, 16},  {17, 16},
    {20, 17}, {23, 17}, {26, 18}, {28, 259}, {29, 259}, {30, 259}, {31, 259},
};
// Indexed by subtype minus 128, so subtype 130 gives aspect 3.
constexpr int32_t kSubtypeAspect[8] = {10, 12, 3, 11, 11, 0, 13, 13};
// Sizes in 32nds, where 32 is full size.
constexpr int32_t kScales[7] = {32, 27, 21, 18, 14, 12, 9};
constexpr int32_t kExplosionBaseScales[4] = {32, 21, 14, 9};
constexpr uint16_t kCredits[16] = {0x009, 0x0AA, 0xFF6, 0x840, 0xFF8, 0x000, 0x080, 0xA00,
                                   0xC84, 0xFFA, 0xF84, 0xFC0, 0xFA0, 0x000, 0x620, 0xFFC};
constexpr uint16_t kEntrance[16] = {0x000, 0x666, 0x888, 0x840, 0xCA8, 0x0C0, 0x080, 0x0A0,
                                    0x864, 0xF00, 0xA86, 0x642, 0x444, 0xAAA, 0x620, 0xFFF};

bool valid_aspect(int32_t a) { return a >= 0 && a < TK1_PROJECTILE_ASPECT_COUNT; }
// Aspects with a single picture per view pair.
bool single_picture(int32_t a) { return a == 3 || a == 9 || (a >= 10 && a <= 13); }
bool energy_scaled(int32_t a) { return a == 3 || (a >= 10 && a <= 13); }

// Multiplies by units / 32, in 64 bits so that large sizes do not overflow, with a floor of 3
// pixels. A size of 40 at 21 units is 840 / 32 = 26.
int32_t scaled(int32_t size, int32_t units) {
    const int64_t product = (int64_t)size * units;
    return product < 96 ? 3 : (int32_t)(product / 32);
}

int32_t clamp_i(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

int32_t tk1_v1_projectile_aspect_type(int32_t aspect) {
    return valid_aspect(aspect) ? kAspects[aspect].info & 3 : -1;
}
int32_t tk1_v1_projectile_aspect_first_native(int32_t aspect) {
    return valid_aspect(aspect) ? kAspects[aspect].first : -1;
}
int32_t tk1_v1_projectile_aspect_graphic_info(int32_t aspect) {
    return valid_aspect(aspect) ? kAspects[aspect].info : 0;
}

// A subtype outside 128 to 135 falls back to aspect 0, so the result can index the aspect table
// without a further check.
int32_t F0142_DUNGEON_GetProjectileAspect(int32_t subtype) {
    return (subtype >= 128 && subtype <= 135) ? kSubtypeAspect[subtype - 128] : 0;
}
int32_t tk1_v1_projectile_subtype_to_aspect(int32_t subtype) {
    return F0142_DUNGEON_GetProjectileAspect(subtype);
}
int32_t tk1_v1_projectile_subtype_graphic_index(int32_t subtype) {
    return TK1_PROJECTILE_GRAPHIC_BASE + kAspects[F0142_DUNGEON_GetProjectileAspect(subtype)].first;
}

// One return value carries two kinds of answer. Zero or more is an object aspect, drawn with the
// item's own picture; a projectile aspect is stored as -(aspect + 1), which keeps projectile
// aspect 0 apart from object aspect 0. TK1_F0142_NOTHING means that no aspect fits.
int32_t tk1_v1_f0142_get_projectile_aspect_pc34(int32_t subtype_index, int32_t thing_type,
                                                int32_t object_subtype, int32_t ordinal) {
    if (thing_type < 5 || thing_type > 10) {
        const int32_t i = subtype_index - 128;
        // Subtype 128 gives aspect 10, stored as -11. An unknown subtype gives -1, which reads
        // back as aspect 0.
        return (i >= 0 && i <= 7) ? -(kSubtypeAspect[i] + 1) : -1;
    }
    if (object_subtype < 0) return TK1_F0142_NOTHING;
    switch (thing_type) {
    case 5:
        if (object_subtype > 45) return TK1_F0142_NOTHING;
        // A weapon with ordinal 1 to 14 flies as projectile aspect ordinal - 1; with 0 or less it
        // goes on to its item aspect.
        if (ordinal > 0) return ordinal < 15 ? -ordinal : TK1_F0142_NOTHING;
        break;
    case 6:
        if (object_subtype > 57) return TK1_F0142_NOTHING;
        break;
    case 8:
        if (object_subtype > 20) return TK1_F0142_NOTHING;
        break;
    case 10:
        if (object_subtype > 52) return TK1_F0142_NOTHING;
        break;
    default:  // scroll and container
        if (object_subtype != 0) return TK1_F0142_NOTHING;
        break;
    }
    const int32_t aspect = tk1_item_aspect_index(thing_type, object_subtype);
    return aspect < 0 ? TK1_F0142_NOTHING : aspect;
}

int32_t tk1_v1_c100_rebirth_lightning_graphic_index_pc34(void) { return 464; }

// Works from r alone, without the square parity that tk1_v1_projectile_orientation_pc34 also uses.
// Odd r takes the last picture of the aspect. Even r takes picture 1, except that two-picture
// aspects, and type 1 aspects at r 2, take picture 0.
int32_t tk1_v1_projectile_bitmap_delta(int32_t aspect, int32_t r) {
    if (aspect >= 10 && aspect <= 13) return 0;
    const bool two_views = aspect == 3 || aspect == 9;
    if (r >= 0 && (r & 1)) return two_views ? 1 : 2;
    if (two_views) return 0;
    if (r == 2 && (aspect == 0 || aspect == 1 || aspect == 4 || aspect == 7 || aspect == 8))
        return 0;
    return 1;
}

int32_t tk1_v1_projectile_graphic_index(int32_t aspect, int32_t r) {
    if (!valid_aspect(aspect)) return -1;
    return TK1_PROJECTILE_GRAPHIC_BASE + kAspects[aspect].first +
           tk1_v1_projectile_bitmap_delta(aspect, r);
}

// Gives the graphic and the flip bits for a projectile in one cell. An argument out of range
// returns 0 and leaves both outputs alone; either output may be null.
int tk1_v1_projectile_orientation_pc34(int32_t aspect, int32_t r, int32_t cell, int32_t lateral,
                                       int32_t square_x, int32_t square_y, int32_t *out_graphic,
                                       int32_t *out_flip) {
    if (!valid_aspect(aspect) || r < 0 || r > 3 || cell < 0 || cell > 3 || lateral < -2 ||
        lateral > 2)
        return 0;
    const int32_t t = kAspects[aspect].info & 3;
    const bool lateral_flag = (kAspects[aspect].info & 16) != 0;
    // This parity changes with each step of one square along an axis, so type 0 projectiles switch
    // picture or flip as they move.
    const int32_t p = (square_x ^ square_y) & 1;
    int32_t delta = 0, flip = 0;
    if (t == 3) {
        delta = 0;
    } else if (r & 1) {
        // Offset 1 is the last picture of type 2, and 2 that of the three-picture types. With odd
        // r, aspect 5 in cell 2 of a square with parity 0 gives the base + 14 + 2 and flip 1; in
        // cell 0 with parity 1 it gives flip 3.
        delta = t == 2 ? 1 : 2;
        if (t != 0)
            flip = r == 1 ? 1 : 0;
        else if (p == 0)
            flip = (cell == 1 || cell == 2) ? 1 : 0;
        else
            flip = 2 + ((cell == 0 || cell == 3) ? 1 : 0);
    } else {
        // At even r, type 0 alternates between two pictures with the parity, type 1 shows picture
        // 1 at r 0 and picture 0 at r 2, and type 2 stays on picture 0.
        delta = ((t == 0 && p == 0) || (t == 1 && r == 0)) ? 1 : 0;
        if (t == 0 && cell <= 1) flip |= 2;
        // A negative lateral sets the flip, a positive one does not, and at 0 the cell decides: 0
        // and 3 flip, 1 and 2 do not.
        if (lateral_flag && lateral <= 0 && (lateral != 0 || cell == 0 || cell == 3)) flip |= 1;
    }
    if (out_graphic) *out_graphic = TK1_PROJECTILE_GRAPHIC_BASE + kAspects[aspect].first + delta;
    if (out_flip) *out_flip = flip;
    return 1;
}

// Gives the same flips as tk1_v1_projectile_orientation_pc34 at lateral 0, but treats a negative r
// as 0. A bad aspect or cell gives 0, the same as no flip.
int32_t tk1_v1_projectile_flip_flags(int32_t aspect, int32_t r, int32_t cell, int32_t square_x,
                                     int32_t square_y) {
    if (!valid_aspect(aspect) || cell < 0 || cell > 3) return 0;
    if (r < 0) r = 0;
    const int32_t t = kAspects[aspect].info & 3;
    if (t == 3) return 0;
    const int32_t p = (square_x ^ square_y) & 1;
    if (r & 1) {
        if (t != 0) return r == 1 ? 1 : 0;
        if (p == 0) return (cell == 1 || cell == 2) ? 1 : 0;
        return 2 + ((cell == 0 || cell == 3) ? 1 : 0);
    }
    int32_t flip = (t == 0 && cell <= 1) ? 2 : 0;
    if ((kAspects[aspect].info & 16) && cell != 1 && cell != 2) flip |= 1;
    return flip;
}

int32_t tk1_v1_projectile_scale_units(int32_t depth, int32_t view) {
    if (depth <= 0) return 32;
    // Each depth is two steps down the table, and views above 1 are one step larger: depth 1 gives
    // 21 for view 0 and 27 for view 2. From step 6 on, the size stays at 9.
    const int64_t step = 2 * (int64_t)depth - (view > 1 ? 1 : 0);
    return kScales[step > 6 ? 6 : step];
}

int32_t tk1_v1_projectile_scale_units_for_energy(int32_t depth, int32_t view, int32_t aspect,
                                                 int32_t energy) {
    int32_t units = tk1_v1_projectile_scale_units(depth, view);
    // Energy 255 at depth 0 or less keeps its full size.
    if (energy_scaled(aspect) && energy <= 255 && !(energy == 255 && depth <= 0)) {
        // Energy counts up to 95, so the factor peaks at 96 / 256: at 32 units, energy 31 gives 4
        // and energy 95 or more gives 12. The floor below stops weak projectiles from shrinking to
        // nothing.
        units = (units * ((energy < 95 ? energy : 95) + 1)) >> 8;
        if (units < 2) units = 2;
    }
    return units;
}

int32_t tk1_v1_projectile_renderable_pc34(int32_t a, int32_t b) { return a > 0 && b >= 0; }

int tk1_v1_projectile_effect_particle_pc34(int32_t subtype, uint32_t *out_colour,
                                           float *out_size) {
    uint32_t colour = 0xFFAA00FFu;
    float size = 2.0f;
    if (subtype == 130) {
        colour = 0x00FFFFFFu;
        size = 1.0f;
    } else if (subtype == 134 || subtype == 135) {
        colour = 0x00FF00FFu;
    }
    if (out_colour) *out_colour = colour;
    if (out_size) *out_size = size;
    return 1;
}

int tk1_v1_projectile_d4_far_box(int32_t lateral, int32_t *x, int32_t *y, int32_t *w,
                                 int32_t *h) {
    if (lateral < -1 || lateral > 1) return 0;
    // The box has a fixed size and takes no depth scaling; x is 78, 108 or 138 for lateral -1, 0
    // and 1.
    if (x) *x = 108 + 30 * lateral;
    if (y) *y = 42;
    if (w) *w = 10;
    if (h) *h = 8;
    return 1;
}

int tk1_v1_projectile_material_resolve_pc34(int32_t subtype_index, int32_t thing_type,
                                            int32_t object_subtype, int32_t ordinal,
                                            Tk1V1ProjectileMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    const int32_t v =
        tk1_v1_f0142_get_projectile_aspect_pc34(subtype_index, thing_type, object_subtype, ordinal);
    // This code has to be tested first, since after it the sign alone picks between object and
    // projectile aspects.
    if (v == TK1_F0142_NOTHING) return 0;
    if (v >= 0) {
        const int32_t graphic = tk1_object_aspect_graphic_index(v);
        if (graphic <= 0) return 0;
        *out = {1, 1, graphic, v, 10};
        return 1;
    }
    // Undoes the -(aspect + 1) coding: subtype 130 on a thing that is not an item arrives as -4
    // and becomes aspect 3, a single_picture case with offset 0. The others take picture 1, as
    // tk1_v1_projectile_bitmap_delta does for r 0.
    const int32_t aspect = -v - 1;
    if (!valid_aspect(aspect)) return 0;
    *out = {1, 0,
            TK1_PROJECTILE_GRAPHIC_BASE + kAspects[aspect].first + (single_picture(aspect) ? 0 : 1),
            aspect, 10};
    return 1;
}

// Works out the size, then a position, then a clamp. A view above 3 is centred in the zone and
// keeps scale_index -1; views 0 to 3 use a table point, or a computed offset if there is none.
int tk1_v1_projectile_sprite_blit_plan_for_energy(
    Tk1V1ProjectileBlitPlan *out, int32_t graphic, int32_t depth, int32_t view, int32_t flip,
    int32_t raw_index, int32_t anchor_x, int32_t anchor_y, int32_t area_width,
    int32_t area_height, int32_t zone_x, int32_t zone_y, int32_t zone_width, int32_t zone_height,
    int32_t bitmap_width, int32_t bitmap_height, int32_t aspect, int32_t energy) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The range spans 32 numbers, as many as the picture offsets 0 to 31.
    if (graphic < 454 || graphic > 485 || view < 0) return 0;
    if (area_width < 1 || area_height < 1 || zone_width < 1 || zone_height < 1 ||
        bitmap_width < 1 || bitmap_height < 1)
        return 0;
    const int32_t units = tk1_v1_projectile_scale_units_for_energy(depth, view, aspect, energy);
    int32_t w = scaled(bitmap_width, units), h = scaled(bitmap_height, units);
    // Capping the size to the zone also keeps the upper limit of the zone clamp below from falling
    // under its lower limit.
    if (w > zone_width) w = zone_width;
    if (h > zone_height) h = zone_height;
    int32_t x, y, scale_index = -1, raw_point = 0;
    if (view > 3) {
        x = zone_x + (zone_width - w) / 2;
        y = zone_y + (zone_height - h) / 2;
    } else {
        scale_index = tk1_viewport_3d_object_source_scale_index(depth, view);
        int16_t px = 0, py = 0;
        int have = 0;
        // Table points are offsets from the anchor, and they are used just when the zone starts at
        // or beyond it. A negative raw_index looks the point up by scale index instead.
        if (zone_x >= anchor_x && zone_y >= anchor_y) {
            have = raw_index < 0
                       ? tk1_viewport_3d_c2900_projectile_zone_point(scale_index, view, &px, &py)
                       : tk1_viewport_3d_c2900_projectile_raw_zone_point(raw_index, view, &px, &py);
        }
        if (have) {
            x = anchor_x - w / 2 + px;
            y = anchor_y - h / 2 + py;
            raw_point = raw_index >= 0 ? 1 : 0;
        } else {
            // Without a table point the sprite is moved off the zone's centre: right for views 1
            // and 3, left for 0 and 2, down for 2 and 3, up for 0 and 1. The offset shrinks with
            // depth: a zone 90 wide gives 22, then 14 at depth 1 and 7 from depth 2 on.
            int32_t qw = zone_width / 4, qh = zone_height / 4;
            if (depth >= 1) {
                qw = qw * 2 / 3;
                qh = qh * 2 / 3;
            }
            if (depth >= 2) {
                qw /= 2;
                qh /= 2;
            }
            x = zone_x + zone_width / 2 - w / 2 + ((view == 1 || view == 3) ? qw : -qw);
            y = zone_y + zone_height / 2 - h / 2 + (view >= 2 ? qh : -qh);
        }
        // Without a raw index the sprite must lie wholly inside the zone. With one it may cross
        // the edge of the area, but at least one row and one column stay within it.
        if (raw_index < 0) {
            x = clamp_i(x, zone_x, zone_x + zone_width - w);
            y = clamp_i(y, zone_y, zone_y + zone_height - h);
        } else {
            x = clamp_i(x, anchor_x - w + 1, anchor_x + area_width - 1);
            y = clamp_i(y, anchor_y - h + 1, anchor_y + area_height - 1);
        }
    }
    *out = {graphic, 10, flip, units, scale_index, x, y, w, h, raw_point};
    return 1;
}

int tk1_v1_projectile_sprite_blit_plan(Tk1V1ProjectileBlitPlan *out, int32_t graphic,
                                       int32_t depth, int32_t view, int32_t flip,
                                       int32_t raw_index, int32_t anchor_x, int32_t anchor_y,
                                       int32_t area_width, int32_t area_height, int32_t zone_x,
                                       int32_t zone_y, int32_t zone_width, int32_t zone_height,
                                       int32_t bitmap_width, int32_t bitmap_height) {
    // Aspect 255 is not an energy-scaled one, so the size depends on depth and view alone.
    return tk1_v1_projectile_sprite_blit_plan_for_energy(
        out, graphic, depth, view, flip, raw_index, anchor_x, anchor_y, area_width, area_height,
        zone_x, zone_y, zone_width, zone_height, bitmap_width, bitmap_height, 255, 255);
}

// Unlike the projectile plan, this one has no fallback position: without a raw table point it
// returns 0. The size comes from the viewport's object scale and not from kScales.
int tk1_v1_thrown_object_projectile_blit_plan_pc34(
    Tk1V1ThrownObjectBlitPlan *out, int32_t graphic, int32_t object_aspect, int32_t depth,
    int32_t view, int32_t flip_request, int32_t raw_index, int32_t anchor_x, int32_t anchor_y,
    int32_t area_width, int32_t area_height, int32_t bitmap_width, int32_t bitmap_height) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (graphic < 498 || object_aspect < 0 || object_aspect >= TK1_OBJECT_ASPECT_COUNT) return 0;
    if (view < 0 || view > 3 || raw_index < 0) return 0;
    if (area_width < 1 || area_height < 1 || bitmap_width < 1 || bitmap_height < 1) return 0;
    int16_t px = 0, py = 0;
    if (!tk1_viewport_3d_c2900_projectile_raw_zone_point(raw_index, view, &px, &py)) return 0;
    const int32_t scale_index = tk1_viewport_3d_object_source_scale_index(depth, view);
    const int32_t units = tk1_viewport_3d_object_source_scale_units(scale_index);
    const int32_t w = scaled(bitmap_width, units), h = scaled(bitmap_height, units);
    int32_t x = px + anchor_x - w / 2;
    // On the left at least one column is kept inside the area; an object past the right or bottom
    // edge is refused instead.
    if (x < anchor_x - w + 1) x = anchor_x - w + 1;
    // The bottom row of the bitmap lands on the point: py 60 with height 10 and anchor 0 gives y
    // 51, so rows 51 to 60 are covered. A negative py counts as 0, which leaves one row inside the
    // area.
    const int32_t y = anchor_y + (py > 0 ? py : 0) - h + 1;
    if (x >= anchor_x + area_width || y >= anchor_y + area_height) return 0;
    int32_t flip = 0;
    // Info bit 0 allows a flip. Request 1 then forces it, 0 lets views 1 and 2 have it, and
    // another value means no flip.
    if (tk1_object_aspect_graphic_info(object_aspect) & 1)
        flip = flip_request == 1 || (flip_request == 0 && (view == 1 || view == 2));
    *out = {graphic, 10, scale_index, units, x, y, w, h, flip, 1};
    return 1;
}

// Types 50 and 100 and negative ones have no aspect and give -1; a type that is not named here
// gets aspect 1.
int32_t tk1_v1_explosion_type_to_aspect(int32_t type) {
    if (type < 0 || type == 50 || type == 100) return -1;
    if (type == 0 || type == 2 || type == 101) return 0;
    if (type == 6 || type == 7) return 2;
    if (type == 40) return 3;
    return 1;
}

int32_t tk1_v1_explosion_aspect_to_graphic(int32_t aspect) {
    if (aspect < 0) return -1;
    // Aspects above 1 share graphic 488.
    return aspect <= 1 ? TK1_EXPLOSION_GRAPHIC_BASE + aspect : 488;
}

int32_t tk1_v1_explosion_size_class(int32_t attack) {
    return attack < 32 ? 0 : (attack < 128 ? 1 : 2);
}

int32_t tk1_v1_explosion_pattern_graphic_index(int32_t type, int32_t attack) {
    const int32_t aspect = tk1_v1_explosion_type_to_aspect(type);
    if (aspect < 0) return -1;
    // Each aspect takes three graphics in order of size class, and aspect 3 shares the set at 495
    // with aspect 2. Its own step of 3 would reach 498, where the thrown-object graphics begin.
    // Type 7 with attack 130 gives 495 + 2 = 497.
    return (aspect == 3 ? 495 : 489 + 3 * aspect) + tk1_v1_explosion_size_class(attack);
}

int32_t tk1_v1_explosion_base_scale(int32_t depth) {
    return kExplosionBaseScales[clamp_i(depth, 0, 3)];
}

int32_t tk1_v1_explosion_is_smoke(int32_t type) { return type == 40; }

// Sizes here are percentages, not the 32nds used for projectiles, and the result is centred in the
// area. Kinds 0 and 1 change size by phase, kinds 2 and 3 by strength, and other kinds keep the
// base for their depth.
int tk1_v1_explosion_sprite_blit_plan(Tk1V1ExplosionBlitPlan *out, int32_t kind, int32_t graphic,
                                      int32_t flip, int32_t phase, int32_t phase_count,
                                      int32_t strength, int32_t depth, int32_t anchor_x,
                                      int32_t anchor_y, int32_t area_width, int32_t area_height,
                                      int32_t bitmap_width, int32_t bitmap_height) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (kind < 0 || graphic < 0) return 0;
    if (area_width < 1 || area_height < 1 || bitmap_width < 1 || bitmap_height < 1) return 0;
    const int64_t base = depth <= 0 ? 100 : (depth == 1 ? 70 : 45);
    int64_t scale = base;
    if (kind == 0 || kind == 1) {
        // Phase 1 keeps the base, phase 0 takes 110 percent and later phases 65, each as a
        // multiplication and a shift: a base of 70 gives 77 and 45. The factors are rounded
        // slightly up so that exact results do not drop by one.
        if (phase < 0 || phase_count < 1 || phase == 1)
            scale = base;
        else if (phase == 0)
            scale = (base * 576730) >> 19;
        else
            scale = (base * 340795) >> 19;
    } else if ((kind == 2 || kind == 3) && strength >= 0) {
        const int64_t s = strength < 200 ? strength : 200;
        // Strength adds about 0.275 points each to a start of 60, and the factor 5243 with the
        // shift by 19 divides by 100. At base 100, strength 0 gives 60 and strength 200 or more
        // gives 115.
        scale = ((((s * 288365) >> 20) + 60) * base * 5243) >> 19;
    }
    const auto size = [&](int32_t bitmap, int32_t limit) {
        const int64_t product = (int64_t)bitmap * scale;
        // The floor of 4 pixels is applied before the limit, so an area smaller than that still
        // wins.
        const int64_t v = product < 400 ? 4 : product / 100;
        return (int32_t)(v > limit ? limit : v);
    };
    const int32_t w = size(bitmap_width, area_width), h = size(bitmap_height, area_height);
    *out = {kind,
            graphic,
            flip,
            {0, 6, 12, 7, 1},
            (int32_t)base,
            (int32_t)scale,
            anchor_x + (area_width - w) / 2,
            anchor_y + (area_height - h) / 2,
            w,
            h};
    return 1;
}

int tk1_v1_ornament_cache_global_index_pc34(int32_t enabled, const int32_t *index_table,
                                            int32_t count, int32_t ordinal, int32_t *out) {
    // Ordinals start at 1, so 0 is refused. A negative table entry is refused as well, and out is
    // written just on success.
    if (!enabled || !index_table || !out || ordinal < 1 || ordinal > count) return 0;
    if (index_table[ordinal - 1] < 0) return 0;
    *out = index_table[ordinal - 1];
    return 1;
}

namespace {

// The copy relies on colours holding at least as many entries as out->colours; both tables here
// have 16. flag_count is the number of leading flags set to 1 and must not exceed the flags array.
int palette_run(const uint16_t *colours, int32_t flag_count, Tk1V1PaletteCheck *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->ok = 1;
    out->kind = 9;
    std::memcpy(out->colours, colours, sizeof out->colours);
    out->count = 16;
    for (int32_t i = 0; i < flag_count; ++i) out->flags[i] = 1;
    return 1;
}

}  // namespace

const uint16_t *tk1_v1_palette_credits_table_pc34(void) { return kCredits; }
int32_t tk1_v1_palette_credits_size_pc34(void) { return 16; }
uint16_t tk1_v1_palette_credits_pc34(int32_t index) {
    // Entry 5 holds 0 as well, so a 0 does not prove that the index was out of range.
    return (index >= 0 && index < 16) ? kCredits[index] : 0;
}
int tk1_v1_palette_credits_run_pc34(Tk1V1PaletteCheck *out) { return palette_run(kCredits, 10, out); }
const uint16_t *tk1_v1_palette_entrance_table_pc34(void) { return kEntrance; }
int32_t tk1_v1_palette_entrance_size_pc34(void) { return 16; }
uint16_t tk1_v1_palette_entrance_pc34(int32_t index) {
    return (index >= 0 && index < 16) ? kEntrance[index] : 0;
}
int tk1_v1_palette_entrance_run_pc34(Tk1V1PaletteCheck *out) {
    return palette_run(kEntrance, 8, out);
}

// The values must rise strictly, so equal neighbours fail. A null list, or one with fewer than two
// values, has nothing to compare and passes.
int tk1_v1_verify_f0115_draw_order(const int32_t *values, int32_t length) {
    if (!values || length < 2) return 1;
    for (int32_t i = 1; i < length; ++i)
        if (values[i] <= values[i - 1]) return 0;
    return 1;
}

namespace {

bool end_thing(uint16_t thing) { return thing == 0xFFFE || thing == 0xFFFF; }

bool control_thing(const Tk1V1ThingRouteEntry &e, int32_t map_index) {
    const int32_t type = (e.thing >> 10) & 15;
    return tk1_v1_hall_candidate_payload_control_thing_pc34(map_index != 0, type, e.sensor_kind,
                                                            e.text_value) != 0;
}

}  // namespace

// Walks a square's thing list up to its end marker and sorts the things into drawn, held back,
// left out and others. A thing word holds the cell in bits 14 and 15 and the type in bits 10 to
// 13. A null out, a null list or a negative count returns 0.
int tk1_v1_f0115_thing_route_receipt_pc34(const Tk1V1ThingRouteEntry *entries, int32_t count,
                                          int32_t cell_filter, int32_t draw_projectiles,
                                          int32_t map_index, int32_t hold_all,
                                          Tk1V1ThingRouteReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // -1 has the same bits as 0xFFFF, which is an end marker, so it cannot be mistaken for a
    // stored thing.
    out->first_object = out->first_projectile = out->first_explosion = -1;
    for (int16_t &l : out->listed) l = -1;
    if (!entries || count < 0) return 0;

    // A control thing anywhere in the square holds its objects back from the start.
    bool held = false;
    // This pass comes first and ignores the cell filter, because a control thing can follow the
    // objects in the list or lie in another cell.
    for (int32_t i = 0; i < count && !end_thing(entries[i].thing); ++i)
        if (control_thing(entries[i], map_index)) held = true;

    bool ended = false;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t thing = entries[i].thing;
        if (end_thing(thing)) {
            ended = true;
            break;
        }
        // A filter above 3 takes every cell; things in other cells are skipped before they are
        // counted.
        if (cell_filter <= 3 && (thing >> 14) != cell_filter) continue;
        ++out->counted;
        const int32_t type = (thing >> 10) & 15;
        switch (type) {
        case 0: ++out->doors; ++out->others; break;
        case 1: ++out->teleporters; ++out->others; break;
        case 2: ++out->texts; ++out->others; break;
        case 3: ++out->sensors; ++out->others; break;
        case 4: ++out->groups; ++out->drawn; break;
        case 14:
        case 15:
            if (!draw_projectiles) {
                ++out->left_out;
            } else if (type == 14) {
                if (out->drawn_projectiles++ == 0) out->first_projectile = (int16_t)thing;
                ++out->drawn;
            } else {
                if (out->drawn_explosions++ == 0) out->first_explosion = (int16_t)thing;
                ++out->drawn;
            }
            break;
        case 5: case 6: case 7: case 8: case 9: case 10:
            // hold_all has an effect on map 0 alone.
            if (held || (map_index == 0 && hold_all)) {
                ++out->held_back_objects;
            } else {
                if (out->drawn_objects++ == 0) out->first_object = (int16_t)thing;
                ++out->drawn;
                // drawn_objects goes on counting after the 8 slots are full, and truncated then
                // shows that the list is shorter than the count.
                if (out->listed_count < 8)
                    out->listed[out->listed_count++] = (int16_t)thing;
                else
                    out->truncated = 1;
                held = false;
            }
            break;
        default: ++out->others; break;
        }
    }
    // A list that ran out before an end marker is also flagged as truncated, yet the receipt is
    // still valid.
    if (!ended) out->truncated = 1;
    out->valid = 1;
    return 1;
}

int tk1_v1_f0115_thing_layer_receipt_pc34(const uint16_t *things, int32_t count,
                                          int32_t cell_filter, int32_t draw_projectiles,
                                          Tk1V1ThingRouteReceipt *out) {
    Tk1V1ThingRouteEntry entries[32];
    // Handing on a null list lets the route function clear out and return 0, so failures look the
    // same from both entry points.
    if (!things || count < 0)
        return tk1_v1_f0115_thing_route_receipt_pc34(nullptr, -1, 0, 0, -1, 0, out);
    // Entries past 32 are dropped; if the first 32 hold no end marker, the receipt comes back
    // marked as truncated.
    const int32_t n = count > 32 ? 32 : count;
    for (int32_t i = 0; i < n; ++i) entries[i] = {things[i], 0, -1};
    return tk1_v1_f0115_thing_route_receipt_pc34(entries, n, cell_filter, draw_projectiles, -1, 0,
                                                 out);
}

int tk1_v1_f0115_runtime_summary_pc34(const Tk1V1ThingRouteEntry *entries, int32_t count,
                                      int32_t map_index, int32_t projectile_count,
                                      int32_t explosion_count, Tk1V1RuntimeSummary *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tk1V1ThingRouteReceipt r;
    // Filter 4 takes all cells. Projectiles and explosions in the list are kept out of r.drawn
    // because the caller's own counts are added below: 2 projectiles, 1 explosion, 1 group and 3
    // drawn objects make 7.
    if (!tk1_v1_f0115_thing_route_receipt_pc34(entries, count > 32 ? 32 : count, 4, 0, map_index,
                                               0, &r))
        return 0;
    *out = {1,          projectile_count + explosion_count + r.drawn,
            r.groups,   r.drawn_objects,
            r.sensors,  r.texts,
            r.teleporters, projectile_count,
            explosion_count, r.doors};
    return 1;
}
