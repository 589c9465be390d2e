/*
 * Draws one frame of the dungeon view into a pixel buffer supplied by the caller, and builds the
 * square grids that frame reads. Setters and grid builders fill RqzV1Viewport beforehand, and
 * rqz_v1_viewport_render_frame copies its bindings into a Tk1Viewport3D. The shared renderer then
 * paints the squares, calling back here for custom backgrounds and door fronts. After it come the
 * overlay passes: objects and creatures, handed-off projectiles, other projectiles, explosions.
 * They draw through bound callbacks and leave their counts in the viewport, from which the
 * draw-count report is copied. rqz_v1_viewport_init has to run before any binding, since it wipes
 * them.
 */
#include "rqz/view/rqz_v1_viewport.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/video/rqz_object_graphics_m11.h"
#include "rqz/view/rqz_v1_custom_backgrounds.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/media/rqz_v1_rqzgraphics_entry_memo.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "rqz/view/rqz_v1_viewport_doors.h"
#include "rqz/view/rqz_v1_viewport_overlays.h"
#include "rqz/view/rqz_v1_viewport_teleports.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/view/tk1_viewport_3d_draw.h"

namespace {

constexpr int32_t kDoorType = 4, kStairsType = 3, kPitType = 2;

// Callers index the per-map arrays width, height, door_set0 and door_set1 right after this check,
// so it has to cover both ends of the map range.
bool map_ok(const RqzV1Dungeon *d, int32_t map) {
    return d && d->data && d->map_count > 0 && map >= 0 && map < d->map_count;
}

// Grid buffers have a fixed side, so a larger map is cut to it and a smaller one leaves the
// remaining cells at zero.
int32_t grid_side(int32_t size) { return size < RQZ_VIEWPORT_GRID_SIDE ? size : RQZ_VIEWPORT_GRID_SIDE; }

// The door record at the head of a square's thing list, or null.
const uint8_t *door_record(const RqzV1Dungeon *d, int32_t map, int32_t x, int32_t y) {
    const int first = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    // A negative value or one from 0xFFFE up is no usable thing reference, and the cast to
    // uint16_t below relies on this range.
    if (first < 0 || first >= 0xFFFE) return nullptr;
    int type = -1, size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, (uint16_t)first, &type, nullptr, &size);
    // Callers read the 16-bit attributes at offset 2, which takes bytes 2 and 3, so a record
    // shorter than four bytes is refused.
    return r && type == 0 && size >= 4 ? r : nullptr;
}

// Adapts the renderer's callback to the custom background code. The last two arguments are ignored
// because the frame hook already carries the facing and party position.
void before_square(void *user, int32_t square_id, int32_t, int32_t) {
    rqz_v1_viewport_apply_custom_backgrounds_before_square(static_cast<RqzV1ViewportFrameHook *>(user), square_id);
}

// The raw square the random floor ornament reads: from the dungeon when
// one is bound (the live grid holds bare types without the ornament bit),
// else the grid byte as the caller filled it.
int32_t ornament_square(const RqzV1Viewport *v, int32_t x, int32_t y) {
    if (v->dungeon) {
        // Only the byte layout has the bits the caller tests; -1 makes it skip the square.
        if (v->dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES) return -1;
        return rqz_v1_dungeon_get_raw_square(v->dungeon, v->map, x, y);
    }
    // There is no bounds check here: the caller has already compared x and y with grid_width and
    // grid_height.
    return v->square_grid[(size_t)y * (size_t)v->grid_width + (size_t)x];
}

// Asks the runtime for the things in view and passes each to the matching drawer. Kind 2 is a
// creature group, kind 1 an object, and other kinds are skipped. A draw is counted only when the
// drawer reports success.
void draw_objects_and_creatures(RqzV1Viewport *v) {
    v->object_sprite_draws = v->object_icon_draws = v->group_sprite_draws = 0;
    RqzV1ViewportThingOverlay overlays[RQZ_VIEWPORT_MAX_OVERLAYS];
    int32_t n = rqz_v1_viewport_runtime_collect_thing_overlays(v->runtime, overlays, RQZ_VIEWPORT_MAX_OVERLAYS);
    // The loop trusts n as an index limit for the local array, so a returned count above the
    // capacity must be cut down first.
    if (n > RQZ_VIEWPORT_MAX_OVERLAYS) n = RQZ_VIEWPORT_MAX_OVERLAYS;
    // A pitch below 1 counts as unset and becomes 320 bytes per row; the other passes use the same
    // fallback, so that they all address the same rows.
    const int32_t pitch = v->pitch < 1 ? 320 : v->pitch;
    for (int32_t i = 0; i < n; ++i) {
        const RqzV1ViewportThingOverlay &o = overlays[i];
        if (o.kind == 2) {
            RqzV1ViewportGroupDraw g;
            if (o.creature_type >= 0 && v->group_sprite_drawer &&
                rqz_v1_viewport_runtime_group_sprite_blit(&o.creature, &g) &&
                v->group_sprite_drawer(v->group_sprite_user, &g, v->target, pitch))
                ++v->group_sprite_draws;
            continue;
        }
        if (o.kind != 1) continue;
        RqzV1ViewportObjectDraw sprite;
        const bool placed = rqz_v1_viewport_runtime_object_sprite_blit(&o.object, &sprite) != 0;
        // A negative type or subtype means the object has no identified picture, so the sprite
        // drawer is not called for it.
        const bool can_sprite = placed && o.object_type >= 0 && o.object_subtype >= 0 && v->object_sprite_drawer;
        bool drew = false;
        if (can_sprite && v->object_sprite_drawer(v->object_sprite_user, &sprite, v->target, pitch)) {
            ++v->object_sprite_draws;
            drew = true;
        }
        // The icon is the fallback for an object whose sprite was not drawn. With
        // object_sprites_exclusive set there is no fallback, and an object without a sprite stays
        // undrawn.
        if (drew || v->object_sprites_exclusive) continue;
        RqzV1ViewportIconDraw icon;
        if (o.object_icon >= 0 && v->object_icon_drawer && rqz_v1_viewport_runtime_object_icon_blit(&o.object, &icon) &&
            v->object_icon_drawer(v->object_icon_user, &icon, v->target, pitch))
            ++v->object_icon_draws;
    }
}

// Number of hand-off entries that may be read, zero without a list and at most
// RQZ_VIEWPORT_MAX_IMPACTS. Drawing and the duplicate test in handed_off both use it, so a
// projectile is never suppressed for an entry the drawing pass did not visit.
int64_t impact_count(const RqzV1Viewport *v) {
    if (!v->impacts || v->impact_count <= 0) return 0;
    const int64_t limit = RQZ_VIEWPORT_MAX_IMPACTS;
    return v->impact_count < limit ? v->impact_count : limit;
}

// Each hand-off ends up as either a draw or a miss, so the two counters add up to impact_count. A
// missing projectile drawer makes all of them misses.
void draw_teleported_projectiles(RqzV1Viewport *v, int32_t facing, int32_t x, int32_t y) {
    v->impact_draws = v->impact_misses = 0;
    const int32_t pitch = v->pitch < 1 ? 320 : v->pitch;
    for (int64_t i = 0; i < impact_count(v); ++i) {
        RqzV1ViewportProjectileDraw rec;
        if (rqz_v1_viewport_f0219_projectile_handoff_to_blit_pc34(&v->impacts[i], facing, x, y, &rec) &&
            v->projectile_drawer && v->projectile_drawer(v->projectile_user, &rec, v->target, pitch))
            ++v->impact_draws;
        else
            ++v->impact_misses;
    }
}

// A projectile handed off this frame is drawn through its hand-off only.
bool handed_off(const RqzV1Viewport *v, const Tk1Projectile &slot) {
    for (int64_t i = 0; i < impact_count(v); ++i) {
        const RqzV1ImpactHandoff &h = v->impacts[i];
        // The low ten bits of the thing hold the slot number: 0xB805 & 0x3FF gives 5 and can match
        // slot 5. Map, square and cell must agree as well, so a slot that now holds a projectile
        // elsewhere is still drawn normally.
        if (h.valid && (h.thing & 0x3FF) == slot.slot && h.map == slot.map && h.x == slot.x && h.y == slot.y &&
            h.cell == slot.cell)
            return true;
    }
    return false;
}

// A thrown or shot object flies as the object's own picture, scaled to the
// square's C2900 point; 1 when the thrown-object drawer drew it.
bool draw_flying_object(RqzV1Viewport *v, const Tk1Projectile &slot, RqzV1ViewportProjectilePlacement p,
                        int32_t pitch) {
    // The placement is taken by value because the steps below overwrite its zone row and cell.
    // When this returns false, the caller goes on to the ordinary projectile sprite with its own
    // copy unchanged.
    if (!v->thrown_object_drawer || !p.valid || !v->runtime) return false;
    // The material binding supplies the object type, subtype and aspect from the runtime. A
    // negative one means the projectile is not shown as an object, which leaves it to the
    // projectile drawer.
    if (!rqz_v1_viewport_runtime_bind_projectile_material(v->runtime, &slot, &p) || p.object_type < 0 ||
        p.object_subtype < 0 || p.object_projectile_aspect < 0)
        return false;
    // Only the two far outer squares have a zone of their own; every other
    // square takes the C2900 point of its view square, as the title's own
    // view does, or no thrown object would ever show nearer than those two.
    if (p.zone_row < 0) p.zone_row = tk1_viewport_3d_f0115_c2500_c2900_row(p.depth, p.lateral);
    const int32_t graphic = rqz_v1_viewport_f0115_first_object_native_graphic_pc34(p.object_type, p.object_subtype);
    // The drawer places the object by its cell as the party sees it.
    p.cell = p.relative_cell;
    RqzV1ViewportThrownDraw rec;
    if (p.zone_row < 0 || graphic < 0 || !rqz_v1_viewport_runtime_projectile_object_sprite_blit(&p, graphic, &rec))
        return false;
    return v->thrown_object_drawer(v->thrown_object_user, &rec, v->target, pitch) != 0;
}

// Draws the live projectiles of this map, first as a flying object and otherwise as a projectile
// sprite. The caller has to make sure v->projectiles is set.
void draw_projectiles(RqzV1Viewport *v, int32_t facing, int32_t x, int32_t y) {
    v->projectile_draws = 0;
    const int32_t pitch = v->pitch < 1 ? 320 : v->pitch;
    for (const Tk1Projectile &slot : v->projectiles->slots) {
        // A slot never filled reads as projectile 0 on square (0, 0) of map
        // 0: only a live one is drawn.
        if (slot.slot < 0 || !slot.live) continue;
        // Projectiles of other maps are not in this view.
        if (v->dungeon && slot.map != v->map) continue;
        // Without this test a projectile from the hand-off list would appear twice in the frame.
        if (handed_off(v, slot)) continue;
        RqzV1ViewportProjectilePlacement p;
        if (!rqz_v1_viewport_runtime_projectile_overlay_placement(facing, x, y, slot.x, slot.y, slot.cell, &p))
            continue;
        p.aspect = tk1_v1_projectile_subtype_to_aspect(slot.subtype);
        // The mask wraps negative differences into 0 to 3: direction 0 seen while facing 3 gives
        // -3 & 3 = 1. The cell is turned into the party's view the same way.
        p.relative_direction = (slot.direction - facing) & 3;
        p.relative_cell = (p.cell - facing) & 3;
        // The locals are copied into the placement only when the orientation lookup succeeds;
        // otherwise the graphic and flip from the placement call stay as they are.
        int32_t graphic = -1, flip = 0;
        if (tk1_v1_projectile_orientation_pc34(p.aspect, p.relative_direction, p.relative_cell, p.lateral, slot.x,
                                               slot.y, &graphic, &flip))
            p.graphic = graphic, p.flip = flip;
        // This must come before the test of p.graphic, since a thrown object has its own picture
        // and can be drawn without a projectile graphic.
        if (draw_flying_object(v, slot, p, pitch)) {
            ++v->projectile_draws;
            continue;
        }
        RqzV1ViewportProjectileDraw rec;
        if (p.graphic < 0 || !v->projectile_drawer || !rqz_v1_viewport_runtime_projectile_sprite_blit(&p, &rec))
            continue;
        // The kinetic energy is not put into the placement, so it is added to the finished draw
        // record for the drawer to use.
        rec.energy = slot.kinetic_energy;
        if (v->projectile_drawer(v->projectile_user, &rec, v->target, pitch)) ++v->projectile_draws;
    }
}

// Same course as draw_projectiles, but with one kind of sprite and no hand-off list to check. The
// caller has to make sure v->explosions is set.
void draw_explosions(RqzV1Viewport *v, int32_t facing, int32_t x, int32_t y) {
    v->explosion_draws = 0;
    const int32_t pitch = v->pitch < 1 ? 320 : v->pitch;
    for (const Tk1Explosion &slot : v->explosions->slots) {
        if (slot.slot < 0 || !slot.live) continue;
        if (v->dungeon && slot.map != v->map) continue;
        RqzV1ViewportExplosionPlacement p;
        if (!rqz_v1_viewport_runtime_explosion_overlay_placement(facing, x, y, slot.x, slot.y, slot.cell, &p)) continue;
        p.aspect = tk1_v1_explosion_type_to_aspect(slot.type);
        // A type without an aspect is negative and must not reach the graphic lookup; -1 then
        // drops the explosion at the check below.
        p.graphic = p.aspect >= 0 ? tk1_v1_explosion_aspect_to_graphic(p.aspect) : -1;
        p.smoke = tk1_v1_explosion_is_smoke(slot.type);
        p.values[0] = slot.type;
        p.values[1] = slot.power;
        p.values[2] = slot.centred;
        RqzV1ViewportExplosionDraw rec;
        if (p.aspect < 0 || p.graphic < 0 || !v->explosion_drawer ||
            !rqz_v1_viewport_runtime_explosion_sprite_blit(&p, &rec))
            continue;
        if (v->explosion_drawer(v->explosion_user, &rec, v->target, pitch)) ++v->explosion_draws;
    }
}

}  // namespace

// Works out the random floor ornaments of four squares three steps ahead of the party. Returns how
// many were found, with out[slot] left at 0 for a square without one. The choice is a pure
// function of position, map size, seed and ornament tables, so an ornament stays put from frame to
// frame.
int rqz_v1_viewport_random_floor_ornament_graphics(const RqzV1Viewport *v, int32_t facing, int32_t px, int32_t py,
                                                   int16_t out[4]) {
    if (!out) return 0;
    // Cleared before the other arguments are checked, because the frame code reads all four values
    // without looking at the result.
    out[0] = out[1] = out[2] = out[3] = 0;
    int placed = 0;
    if (!v || !v->square_grid || v->random_floor_ornament_count <= 0 || !v->floor_ornaments) return 0;
    // Slots run in the order lateral -2, 2, -1, 1. The offset picks the picture for that position
    // within an ornament's group of six graphics.
    static const struct {
        int32_t lateral, offset;
    } kSquares[4] = {{-2, 0}, {2, 1}, {-1, 2}, {1, 3}};
    // The choice depends on the map's real size. A bound live grid reports its fixed side instead,
    // so the dungeon's dimensions replace the grid's when available.
    int32_t width = v->grid_width, height = v->grid_height;
    if (v->dungeon && map_ok(v->dungeon, v->map)) {
        width = v->dungeon->width[v->map];
        height = v->dungeon->height[v->map];
    }
    for (int32_t slot = 0; slot < 4; ++slot) {
        int16_t x = 0, y = 0;
        if (!tk1_viewport_3d_resolve_relative_map_xy(facing, 3, kSquares[slot].lateral, px, py, &x, &y)) continue;
        if (x < 0 || y < 0 || x >= v->grid_width || y >= v->grid_height) continue;
        const int32_t b = ornament_square(v, x, y);
        if (b < 0) continue;
        // The square type sits in the top three bits and bit 3 permits a random ornament. For
        // example 0x28 is type 1 with the bit set and qualifies, while 0x20 does not.
        const int32_t type = (b >> 5) & 7;
        if ((type != 1 && type != 2 && type != 5) || !(b & 8)) continue;
        // Unsigned arithmetic keeps any overflow a defined wrap. For x 10, y 5: 2325 * 31417 =
        // 73044525, halved to 36522262. On a 20 by 20 map with seed 40 the next step adds 440 + 40
        // + 33000, giving 36555742; shifted by 2 that is 9138935, and modulo 30 leaves 5.
        const uint32_t mixed = (((uint32_t)x * 32u + (uint32_t)y + 2000u) * 31417u) >> 1;
        const uint32_t i =
            (((uint32_t)(width + height) * 11u + mixed + v->ornament_seed + 33000u) >> 2) % 30u;
        // The draw has 30 outcomes, and those at or above the random ornament count mean a bare
        // floor. The other two limits keep i within the ornament table.
        if ((int32_t)i >= v->random_floor_ornament_count || (int32_t)i >= v->floor_ornament_count || i >= 16) continue;
        // Ornament 2 on the square at lateral 2 (offset 1) gives 385 + 12 + 1 = 398.
        out[slot] = (int16_t)(385 + 6 * v->floor_ornaments[i] + kSquares[slot].offset);
        ++placed;
    }
    return placed;
}

// Resets every field, including borrowed pointers and drawer bindings, and then sets the few
// defaults that are not zero. Calling it on a viewport in use drops all its bindings.
void rqz_v1_viewport_init(RqzV1Viewport *viewport) {
    if (!viewport) return;
    *viewport = RqzV1Viewport{};
    viewport->backdrop_colour = 0xFF000000u;
    viewport->pitch = 320;
    viewport->forced_room_slot = -1;
    viewport->last_room_slot = -1;
}

// Replaces the whole drawer set at once rather than merging: a callback missing from d becomes
// unbound, and a null d unbinds them all.
void rqz_v1_viewport_apply_runtime_drawer_binding(RqzV1Viewport *v, const RqzV1ViewportDrawers *d) {
    if (!v) return;
    std::memset(v->first_frame_result, 0, sizeof v->first_frame_result);
    // An empty set stands in for null, so one run of assignments serves both cases.
    const RqzV1ViewportDrawers none{};
    if (!d) d = &none;
    v->object_sprite_drawer = d->object_sprite;
    v->object_sprite_user = d->object_sprite_user;
    v->object_sprites_exclusive = d->object_sprites_exclusive != 0;
    v->object_icon_drawer = d->object_icon;
    v->object_icon_user = d->object_icon_user;
    v->group_sprite_drawer = d->group_sprite;
    v->group_sprite_user = d->group_sprite_user;
    v->group_sprites_enabled = d->group_sprites_enabled != 0;
    v->projectile_drawer = d->projectile;
    v->projectile_user = d->projectile_user;
    v->projectile_sprites_enabled = d->projectile_sprites_enabled != 0;
    v->thrown_object_drawer = d->thrown_object;
    v->thrown_object_user = d->thrown_object_user;
    v->explosion_drawer = d->explosion;
    v->explosion_user = d->explosion_user;
    v->thing_gate_enabled = d->thing_gate_enabled != 0;
    v->thing_gate_open = d->thing_gate_open != 0;
    v->thing_gate_count = d->thing_gate_count;
    v->native_only = d->native_only != 0;
    v->first_frame_proof = d->first_frame_proof;
    v->first_frame_material = d->first_frame_material;
    v->first_frame_material_b = d->first_frame_material_b;
    v->first_frame_material_c = d->first_frame_material_c;
    v->graphic_provider = d->graphic_provider;
    v->graphic_provider_user = d->graphic_provider_user;
    // Wall ornament geometry is not part of RqzV1ViewportDrawers and is dropped here, so it has to
    // be bound after this call, not before.
    v->wall_ornament_geometry = nullptr;
    v->wall_ornament_geometry_user = nullptr;
}

void rqz_v1_viewport_set_wall_set(RqzV1Viewport *v, int32_t wall_set) {
    if (v) v->wall_set = wall_set;
}

void rqz_v1_viewport_set_custom_background(RqzV1Viewport *v, int32_t number) {
    if (v) v->custom_background = number;
}

void rqz_v1_viewport_set_first_frame_material_proof_pc34(RqzV1Viewport *v, int32_t proof) {
    if (!v) return;
    v->first_frame_proof = proof;
    // Results gathered under the previous proof setting must not be reported for the new one.
    std::memset(v->first_frame_result, 0, sizeof v->first_frame_result);
}

// Keeps the pointer without copying the squares, so the buffer must outlive the frames drawn from
// it. Width doubles as the row stride in ornament_square.
void rqz_v1_viewport_set_dungeon_grid(RqzV1Viewport *v, const uint8_t *grid, int32_t width, int32_t height) {
    if (!v) return;
    v->square_grid = grid;
    v->grid_width = width;
    v->grid_height = height;
}

// Fills a buffer of RQZ_VIEWPORT_GRID_BYTES with bare square types. A map number out of range
// falls back to map 0, whereas the aspect grid builder refuses it.
int rqz_v1_viewport_build_dungeon_grid(const RqzV1Dungeon *d, int32_t map, uint8_t *buffer) {
    if (!d || !d->data || d->map_count <= 0 || !buffer) return 0;
    if (map < 0 || map >= d->map_count) map = 0;
    std::memset(buffer, 0, RQZ_VIEWPORT_GRID_BYTES);
    const int32_t w = grid_side(d->width[map]), h = grid_side(d->height[map]);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int type = rqz_v1_dungeon_get_square_type(d, map, x, y);
            // The row stride is the fixed grid side, not the map width, which is why the binding
            // below passes that side as width and height. Unreadable squares become type 0.
            buffer[y * RQZ_VIEWPORT_GRID_SIDE + x] = (uint8_t)(type < 0 ? 0 : type);
        }
    return 1;
}

// Builds the grid and binds it in one step. On failure the viewport is left with no grid, so
// squares of an earlier map do not linger; v->dungeon and v->map are not touched.
int rqz_v1_viewport_bind_live_dungeon_grid(RqzV1Viewport *v, const RqzV1Dungeon *d, int32_t map, uint8_t *buffer) {
    if (!v) return 0;
    if (!rqz_v1_viewport_build_dungeon_grid(d, map, buffer)) {
        rqz_v1_viewport_set_dungeon_grid(v, nullptr, 0, 0);
        return 0;
    }
    rqz_v1_viewport_set_dungeon_grid(v, buffer, RQZ_VIEWPORT_GRID_SIDE, RQZ_VIEWPORT_GRID_SIDE);
    return 1;
}

// Builds three parallel grids for one facing: the aspect of each square, a flag for stairs and a
// flag for pits. Door and stairs aspects depend on the facing, so the grids must be rebuilt when
// the party turns as well as when squares change.
int rqz_v1_viewport_build_dungeon_aspect_grids_pc34(const RqzV1Dungeon *d, int32_t map, int32_t facing,
                                                    uint8_t *aspect, uint8_t *stairs, uint8_t *pits) {
    if (!aspect || !stairs || !pits) return 0;
    // Cleared before the map is checked, so a refused map leaves zeroed grids rather than the
    // previous map's.
    std::memset(aspect, 0, RQZ_VIEWPORT_GRID_BYTES);
    std::memset(stairs, 0, RQZ_VIEWPORT_GRID_BYTES);
    std::memset(pits, 0, RQZ_VIEWPORT_GRID_BYTES);
    if (!map_ok(d, map)) return 0;
    const bool bytes = d->layout == RQZ_DUNGEON_LAYOUT_BYTES;
    const int32_t w = grid_side(d->width[map]), h = grid_side(d->height[map]);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
            const int type = rqz_v1_dungeon_get_square_type(d, map, x, y);
            if (raw < 0 || type < 0) continue;
            const int at = y * RQZ_VIEWPORT_GRID_SIDE + x;
            uint8_t a = (uint8_t)type;
            // In other layouts the raw bits are not interpreted: the aspect stays the plain type
            // and the stairs and pit grids stay zero.
            if (bytes) {
                // Bit 3 of the square is its orientation, compared with the facing's parity. Door
                // 0x88 gives face 1 and aspect 0x11 when facing 0, and face 0 and aspect 0x10 when
                // facing 1.
                const int face = ((raw >> 3) ^ facing) & 1;
                if (type == kDoorType) {
                    a = (uint8_t)(0x10 | face);
                } else if (type == kStairsType) {
                    a = (uint8_t)(0x12 | face);
                    stairs[at] = (uint8_t)((raw >> 2) & 1);
                } else if (type == kPitType) {
                    // Bit 3 marks an open pit and bit 2 is passed on in the pit grid: 0x4C keeps
                    // aspect 2 and sets the flag, while 0x44 becomes aspect 1 with no flag.
                    if (raw & 8) pits[at] = (uint8_t)((raw >> 2) & 1);
                    else a = 1;  // a closed pit is plain floor
                }
            }
            aspect[at] = a;
        }
    return 1;
}

// Finds the panel graphic of a door three squares ahead and two to the side, provided it is seen
// from the front. On refusal *out is 0, which the caller can store as "no graphic".
int rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(const RqzV1Dungeon *d, int32_t map, int32_t facing,
                                                        int32_t x, int32_t y, int32_t lateral, int32_t *out) {
    if (out) *out = 0;
    if (!out || !map_ok(d, map) || d->layout != RQZ_DUNGEON_LAYOUT_BYTES || (lateral != 2 && lateral != -2))
        return 0;
    int32_t sx = x, sy = y;
    // Turns view coordinates into map coordinates. From (10, 10) with lateral 2, facing 0 looks at
    // (12, 7) and facing 1 at (13, 12).
    switch (facing & 3) {
        case 0: sx = x + lateral, sy = y - 3; break;
        case 1: sx = x + 3, sy = y + lateral; break;
        case 2: sx = x - lateral, sy = y + 3; break;
        default: sx = x - 3, sy = y - lateral; break;
    }
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, sx, sy);
    // The orientation bit must differ from the facing's parity, the same condition that gives
    // aspect 0x11 in the aspect grid; a door seen edge-on has no front to show.
    if (raw < 0 || ((raw >> 5) & 7) != kDoorType || !(((raw >> 3) ^ facing) & 1)) return 0;
    const uint8_t *door = door_record(d, map, sx, sy);
    if (!door) return 0;
    const int32_t g =
        rqz_v1_viewport_door_graphic_index_from_map_pc34(d->door_set0[map], d->door_set1[map], gk_le16(door + 2), 0);
    if (g <= 0) return 0;
    *out = g;
    return 1;
}

// Called by the renderer for a door square, with the viewport as user pointer. It draws the button
// and then the panel for view indexes 1 to 3, and returns without drawing when anything it needs
// is absent.
void rqz_v1_viewport_f31_door_front_transaction_pc34(void *user, int32_t x, int32_t y, int32_t view_index) {
    auto *v = static_cast<RqzV1Viewport *>(user);
    // The FM Towns editions' door fronts, and the Amiga editions' too: their
    // graphics files number the door panels and the button alike, and the
    // view model draws only a door's frame, so without this an Amiga door
    // would show as an empty frame, closed or open.
    const uint32_t variant = v && v->runtime ? v->runtime->variant : 0;
    const bool fmtowns = variant == 9 || variant == 10;
    const bool amiga = variant == 5 || variant == 6 || variant == 11 || variant == 12;
    if (!v || !v->runtime || !v->target || (!fmtowns && !amiga)) return;
    if (view_index < 1 || view_index > 3) return;
    const RqzV1Dungeon *d = v->dungeon;
    if (!map_ok(d, v->map) || d->layout != RQZ_DUNGEON_LAYOUT_BYTES) return;
    const int raw = rqz_v1_dungeon_get_raw_square(d, v->map, x, y);
    // The callback receives no facing, so the party direction comes from the runtime. It has to
    // agree with the facing given to rqz_v1_viewport_render_frame for the right doors to count as
    // front-on.
    if (raw < 0 || ((raw >> 5) & 7) != kDoorType || !(((raw >> 3) ^ (int)v->runtime->party_direction) & 1)) return;
    const uint8_t *door = door_record(d, v->map, x, y);
    if (!door) return;
    const int32_t pitch = v->pitch < 1 ? 320 : v->pitch;
    // Bit 6 of the door's attributes says it has a button. The panel follows, so its opaque pixels
    // win where the two overlap, and a missing button picture does not hold the panel back.
    if ((gk_le16(door + 2) & 0x40) && v->graphic_provider) {
        const uint8_t *pixels = nullptr;
        int32_t w = 0, h = 0;
        if (v->graphic_provider(v->graphic_provider_user, 453, &pixels, &w, &h) && pixels)
            rqz_v1_viewport_f0110_door_button_raster_pc34(pixels, w, h, view_index, v->target, pitch,
                                                          TK1_VIEWPORT_WIDTH, TK1_VIEWPORT_HEIGHT);
    }
    // The low three bits of the square are the door's state, which decides how much of the panel
    // shows.
    rqz_v1_viewport_draw_f31_door_panel_pc34(v, door, raw & 7, view_index);
}

// Draws one random bit and then a value from 0 to 31 from the same generator state. Swapping the
// two draws would change both results for a given state. The outputs are written only when both
// draws succeed.
int rqz_v1_viewport_f0113_next_field_phase(void *source, int32_t *flag, int32_t *phase) {
    auto *state = static_cast<uint32_t *>(source);
    int bit = 0;
    uint32_t value = 0;
    if (!state || !flag || !phase || !rqz_v1_f0247_launcher_next_random_bit_pc34_compat(state, &bit) ||
        !rqz_v1_f0247_launcher_next_random_masked_pc34_compat(state, 31, &value))
        return 0;
    *flag = bit;
    *phase = (int32_t)value;
    return 1;
}

// Paints a whole frame for the given facing and party square. Without a target it returns before
// touching anything, so the counters keep their earlier values.
void rqz_v1_viewport_render_frame(RqzV1Viewport *v, int32_t facing, int32_t x, int32_t y) {
    if (!v || !v->target) return;
    Tk1Viewport3D ctx;
    tk1_viewport_3d_init(&ctx, v->target, v->pitch < 1 ? 320 : v->pitch);
    ctx.graphic = v->graphic_provider;
    ctx.graphic_user = v->graphic_provider_user;
    ctx.door_front_transaction = rqz_v1_viewport_f31_door_front_transaction_pc34;
    ctx.door_front_transaction_user = v;
    ctx.field_clock = v->field_phase_counter;
    // With no random source bound, the phase callback stays as tk1_viewport_3d_init left it and
    // only the frame counter is supplied.
    if (v->field_phase_source) {
        ctx.field_phase = rqz_v1_viewport_f0113_next_field_phase;
        ctx.field_phase_user = v->field_phase_source;
    }
    ctx.source_only = (uint8_t)(v->native_only ? 1 : 0);
    ctx.thieves_eye_count = v->thieves_eye_count;
    ctx.wall_ornament = v->inscription_ordinal_resolver;
    ctx.wall_ornament_user = v->inscription_ordinal_user;
    ctx.wall_ornament_fallback = v->wall_ornament_ordinal_resolver;
    ctx.wall_ornament_fallback_user = v->wall_ornament_ordinal_user;
    ctx.wall_ornament_placement = v->wall_ornament_geometry;
    ctx.wall_ornament_placement_user = v->wall_ornament_geometry_user;
    ctx.square_map = v->square_grid;
    ctx.element_map = v->aspect_grid;
    ctx.stairs_map = v->stairs_grid;
    ctx.invisible_pit_map = v->pit_grid;
    ctx.door_front_graphic[0] = (int16_t)v->closed_d3l2_door_graphic;
    ctx.door_front_graphic[1] = (int16_t)v->closed_d3r2_door_graphic;
    ctx.map_width = v->grid_width;
    ctx.map_height = v->grid_height;

    v->last_skin_selection[0] = v->last_skin_selection[1] = 0;
    v->last_room_slot = -1;
    v->painted_room_slots = 0;
    v->background_layer_draws = 0;

    // The hook lives on this stack frame, which is enough because the renderer uses it only within
    // the draw call below.
    RqzV1ViewportFrameHook hook{v, facing, x, y};
    ctx.before_square = before_square;
    ctx.before_square_user = &hook;
    tk1_viewport_3d_load_wall_set(&ctx, v->wall_set);
    int16_t far_ornaments[4];
    rqz_v1_viewport_random_floor_ornament_graphics(v, facing, x, y, far_ornaments);
    // Done after the wall set is loaded, so that loading cannot replace these entries. A zero
    // leaves the existing graphic of that square in place.
    for (int32_t slot = 0; slot < 4; ++slot)
        if (far_ornaments[slot]) ctx.square_graphics[18 + slot] = far_ornaments[slot];
    std::unique_ptr<uint32_t[]> scratch;
    std::unique_ptr<RqzV1RqzgraphicsEntryMemo> entries;
    if (v->custom_background_plan && v->custom_background_graphics) {
        // A failed allocation yields null instead of an exception, and the frame goes on with a
        // null pointer in the viewport.
        scratch.reset(new (std::nothrow) uint32_t[2 * (size_t)RQZ_CB_VIEW_WORDS]);
        v->background_scratch = scratch.get();
        entries.reset(new (std::nothrow) RqzV1RqzgraphicsEntryMemo);
        if (entries) rqz_v1_rqzgraphics_entry_memo_init(entries.get());
        v->background_entries = entries.get();
    }
    v->decoded_skin = 0;
    tk1_viewport_3d_draw_frame(&ctx, facing, x, y);
    rqz_v1_viewport_apply_configured_custom_backgrounds(v, facing, x, y);
    // The viewport only borrowed these buffers. Clearing the pointers keeps it from holding
    // addresses that are freed when this function returns.
    v->background_scratch = nullptr;
    v->background_entries = nullptr;
    // The memo's own contents are released first; the unique_ptr then deletes only the object
    // itself.
    if (entries) rqz_v1_rqzgraphics_entry_memo_free(entries.get());

    // Counts start from zero every frame, also when the gate keeps a pass
    // from running, so a frame never reports an earlier frame's draws.
    v->object_sprite_draws = v->object_icon_draws = v->group_sprite_draws = 0;
    v->projectile_draws = v->explosion_draws = 0;
    // With the gate disabled things are always drawn. With it enabled the gate must be open and
    // its count nonzero, so an open gate with count 0 still draws none.
    const bool things = !v->thing_gate_enabled || (v->thing_gate_open && v->thing_gate_count != 0);
    if (!things) return;
    // Later passes paint over earlier ones, so this order puts explosions in front of projectiles,
    // and projectiles in front of objects and creatures.
    if (v->runtime) draw_objects_and_creatures(v);
    draw_teleported_projectiles(v, facing, x, y);
    std::memset(v->first_frame_result, 0, sizeof v->first_frame_result);
    if (v->projectiles) draw_projectiles(v, facing, x, y);
    if (v->explosions) draw_explosions(v, facing, x, y);
}

// Copies the counters of the last frame and the ornament settings into a report. The report is
// reset first, so a null viewport still yields defined values.
void rqz_v1_viewport_runtime_draw_counts_from_config(const RqzV1Viewport *v, RqzV1ViewportDrawCounts *c) {
    if (!c) return;
    rqz_v1_viewport_runtime_draw_counts_reset(c);
    if (!v) return;
    c->random_floor_ornaments = v->random_floor_ornament_count;
    c->floor_ornaments = v->floor_ornament_count;
    // The table is hashed only for 1 to 16 entries; otherwise the hash keeps its reset value.
    if (v->floor_ornaments && v->floor_ornament_count >= 1 && v->floor_ornament_count <= 16) {
        // This is the standard FNV-1a 32-bit starting value, and the entries are mixed in table
        // order, so reordering them changes the hash.
        uint32_t h = 2166136261u;
        for (int32_t i = 0; i < v->floor_ornament_count; ++i)
            h = gk_fnv1a32_word(h, v->floor_ornaments[i]);
        c->floor_ornament_hash = h;
    }
    c->ornament_seed = v->ornament_seed;
    c->object_sprites = v->object_sprite_draws;
    c->object_icons = v->object_icon_draws;
    c->group_sprites = v->group_sprite_draws;
    c->projectiles = v->projectile_draws;
    c->impacts = v->impact_draws;
    c->impact_misses = v->impact_misses;
    c->explosions = v->explosion_draws;
    std::memcpy(c->first_frame, v->first_frame_result, sizeof c->first_frame);
}

// The two sides mirror each other. Without the flag D2L2 uses 6 and D2R2 uses 5; with it each
// takes the other's bitmap, which the flipped-blit function below reports as drawn mirrored. Other
// squares give -1.
int32_t rqz_v1_viewport_near_wall_d2_wall_bitmap_index(int32_t square, int32_t flag) {
    if (square == TK1_VSQ_D2L2) return flag ? 5 : 6;
    if (square == TK1_VSQ_D2R2) return flag ? 6 : 5;
    return -1;
}

int32_t rqz_v1_viewport_near_wall_d2_wall_zone(int32_t square) {
    return square == TK1_VSQ_D2L2 ? 707 : square == TK1_VSQ_D2R2 ? 708 : -1;
}

// Has three results: -1 for a square this does not apply to, so callers must not treat the value
// as a plain boolean.
int32_t rqz_v1_viewport_near_wall_d2_wall_uses_flipped_blit(int32_t square, int32_t flag) {
    if (square != TK1_VSQ_D2L2 && square != TK1_VSQ_D2R2) return -1;
    return flag ? 1 : 0;
}
