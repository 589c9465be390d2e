/*
 * Connects the Atari ST view pass to the running game. The binding function asks the query table
 * for the party position, view tables and live slots, then fills a pass source with that data and
 * with callbacks. Each callback gets the binding back through its user pointer and passes the
 * request on, in most cases to a query that may be absent and then yields a failure value.
 * Pictures take another path: the graphic is installed for the view, loaded through its asset
 * loader and, for drawing, packed into planar rows before projection into the viewport.
 */
#include "gameview/compositor/rqz/rqz_atari_st_runtime_m11.h"

#include <cstdlib>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "rqz/view/rqz_atari_view_plan.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/compositor/state_queries_m11.h"
#include "gameview/compositor/status_queries_m11.h"

namespace {

constexpr int32_t kViewW = 224, kViewH = 136;

// The user pointer must be the binding that bind_pass filled, since the cast has no way to check
// it.
M11RqzAtariPassBinding &bound(void *user) { return *static_cast<M11RqzAtariPassBinding *>(user); }
M11GameView *view_of(void *user) { return bound(user).view; }
const M11RqzRuntimeQueries &q() { return *m11_rqz_runtime_queries(); }

// Without the query the answer is -1 and map, x and y are left as the caller had them, so they may
// be read only after checking the result.
int32_t relative_square(void *u, int32_t forward, int32_t lateral, int32_t *map, int32_t *x, int32_t *y) {
    const auto f = q().dungeon_f0152_get_relative_square;
    return f ? f(view_of(u), forward, lateral, map, x, y) : -1;
}
int32_t square(void *u, int32_t map, int32_t x, int32_t y) {
    const auto f = q().dungeon_f0151_get_square;
    return f ? f(view_of(u), map, x, y) : -1;
}
int level_change(void *u, int32_t map, int32_t x, int32_t y, int32_t delta, int32_t *om, int32_t *ox, int32_t *oy) {
    const auto f = q().dungeon_f0154_get_location_after_level_change;
    return f ? f(view_of(u), map, x, y, delta, om, ox, oy) : 0;
}
// 0xFFFE stands in for a thing when the query is absent, here and in next_thing, because 0 would
// look like an ordinary thing value.
uint16_t first_thing(void *u, int32_t map, int32_t x, int32_t y) {
    const auto f = q().dungeon_get_first_thing;
    return f ? f(view_of(u), map, x, y) : 0xFFFE;
}
uint16_t next_thing(void *u, uint16_t thing) {
    const auto f = q().dungeon_f0159_get_next_thing;
    return f ? f(view_of(u), thing) : 0xFFFE;
}
const uint8_t *thing_record(void *u, uint16_t thing, int32_t *size) {
    *size = 0;
    // The size is already zero here, so an absent query gives a null record together with a length
    // of 0.
    const auto f = q().dungeon_get_thing_record;
    return f ? f(view_of(u), thing, size) : nullptr;
}
int object_info(void *u, uint16_t thing, int32_t *info) {
    const auto f = q().runtime_f0141_g0209_object_info;
    return f ? f(view_of(u), thing, info) : 0;
}
int door_is_facing(void *u, int32_t square_byte) {
    const auto f = q().rqzwin_viewport_door_is_facing;
    // Facing comes from the bound source, where it was reduced to 0..3 when the pass was bound,
    // and not from a fresh party query.
    return f ? f(view_of(u), square_byte, bound(u).source.facing) : 0;
}
int group_info(void *u, uint16_t thing, int32_t *type, int32_t *count) {
    const auto f = q().runtime_group_overlay_info;
    return f ? f(view_of(u), thing, type, count) : 0;
}
int32_t random_mod(void *u, int32_t n) {
    const auto f = q().runtime_main_random_mod;
    return f ? f(view_of(u), n) : -1;
}
int32_t random_mask(void *u, int32_t mask) {
    const auto f = q().runtime_main_random_mask;
    return f ? f(view_of(u), mask) : -1;
}
int32_t random_bit(void *u) {
    const auto f = q().runtime_main_random_bit;
    return f ? f(view_of(u)) : -1;
}
int picture(void *u, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    M11GameView *view = view_of(u);
    // The source graphic has to be installed in the view before the loader is asked for the same
    // index. The outputs are written only on success, and the pixels are handed out by pointer
    // without a copy.
    if (!m11_rqz_install_runtime_source_graphic(view, graphic)) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->pixels || p->width == 0 || p->height == 0) return 0;
    *pixels = p->pixels;
    *width = p->width;
    *height = p->height;
    return 1;
}
int map_ornaments(void *u, int32_t map, M11RqzAtariMapOrnaments *out) {
    const auto f = q().dungeon_wall_ornaments;
    return f ? f(view_of(u), map, out) : 0;
}
int32_t door_panel_graphic(void *u, int32_t map, int32_t type, int32_t depth_class) {
    const auto f = q().rqzwin_door_panel_graphic_index;
    return f ? f(view_of(u), map, type, depth_class) : -1;
}
int blit(void *u, uint8_t *view, int32_t graphic, int32_t box, int32_t flip) {
    const M11RqzAtariPassBinding &b = bound(u);
    // Box numbers index the array given at binding time. Without boxes, or with a number outside 0
    // to box_count - 1, nothing is drawn and the result is 0.
    if (!b.boxes || box < 0 || box >= b.box_count) return 0;
    return m11_rqz_blit_atari_st_viewport_graphic(b.view, graphic, flip, &b.boxes[box], view);
}

// Edition class of the replacement colours: the Atari ST editions'.
int replacement_palette(void *u, int32_t depth_class, uint8_t map[16]) {
    const auto f = m11_frame_services()->rqz_apply_replacement_palette;
    return f ? f(view_of(u), 1, depth_class, map) : 0;
}

// Turns a slot query's answer into a usable count: an absent query or a negative answer means no
// slots, and a larger answer is cut to the capacity. With a capacity of 4, an answer of 6 becomes
// 4, so readers stay inside the array.
template <typename Slot>
int32_t copy_slots(int32_t (*ask)(M11GameView *, Slot *, int32_t), M11GameView *view, Slot *out, int32_t capacity) {
    if (!ask) return 0;
    const int32_t n = ask(view, out, capacity);
    return n < 0 ? 0 : n > capacity ? capacity : n;
}

}  // namespace

// Clears the binding first and fills it only after the last check that can fail, so a return of 0
// leaves a non-null binding blank. The filled binding holds pointers into itself and must stay at
// the same address while the pass uses it; a plain copy would still point to the old one.
int m11_rqz_atari_st_bind_pass(M11GameView *view, const Tk1Viewport3DFrameBox *boxes, int32_t box_count,
                               M11RqzAtariPassBinding *out) {
    if (!out) return 0;
    *out = M11RqzAtariPassBinding{};
    if (!view || view->kind != M11_GAME_KIND_RQZ) return 0;
    const M11RqzRuntimeQueries &r = q();
    int32_t map = 0, x = 0, y = 0, facing = 0;
    if (!r.party || !r.party(view, &map, &x, &y, &facing)) return 0;
    const uint8_t *item_558 = nullptr, *aspects = nullptr, *weapons = nullptr;
    int32_t weapon_count = 0;
    // Only the first table is required. The aspects and weapons tables may stay null, and a null
    // weapons table forces its count to 0 further down.
    if (!r.runtime_view_tables || !r.runtime_view_tables(view, &item_558, &aspects, &weapons, &weapon_count) ||
        !item_558)
        return 0;
    out->view = view;
    out->boxes = boxes;
    out->box_count = boxes ? box_count : 0;
    M11RqzAtariPassSource &s = out->source;
    s.metadata = item_558;
    s.metadata_size = RQZ_ATARI_METADATA_SIZE;
    s.map = map;
    // Keeps the low two bits so the facing stays in 0..3; a value of 5 becomes 1.
    s.facing = facing & 3;
    // The end of the game hides the cages: the view's own end sequence, or
    // the runtime's when it keeps one.
    s.fluxcages_suppressed = M11_GameView_GetEndgameDoNotDrawFluxcages(view) ||
                                     (r.runtime_fluxcages_hidden && r.runtime_fluxcages_hidden(view))
                                 ? 1
                                 : 0;
    s.debug = view->debug ? 1 : 0;
    s.projectile_count =
        copy_slots(r.runtime_projectile_slots, view, out->projectiles, M11_RQZ_PASS_PROJECTILE_SLOTS);
    s.explosion_count = copy_slots(r.runtime_explosion_slots, view, out->explosions, M11_RQZ_PASS_EXPLOSION_SLOTS);
    s.group_count = copy_slots(r.runtime_group_slots, view, out->groups, M11_RQZ_PASS_GROUP_SLOTS);
    // These point at the arrays inside the binding that the slot queries have just filled, so they
    // share its lifetime.
    s.projectiles = out->projectiles;
    s.explosions = out->explosions;
    s.groups = out->groups;
    s.object_aspects = aspects;
    s.weapon_classes = weapons;
    s.weapon_class_count = weapons ? weapon_count : 0;
    // The callbacks below receive this pointer as their first argument and reach the view, boxes
    // and facing through it.
    s.user = out;
    s.relative_square = relative_square;
    s.square = square;
    s.level_change = level_change;
    s.first_thing = first_thing;
    s.next_thing = next_thing;
    s.thing_record = thing_record;
    s.object_info = object_info;
    s.door_is_facing = door_is_facing;
    s.group_info = group_info;
    s.replacement_palette = replacement_palette;
    s.random_mod = random_mod;
    s.random_mask = random_mask;
    s.random_bit = random_bit;
    s.picture = picture;
    s.map_ornaments = map_ornaments;
    s.door_panel_graphic = door_panel_graphic;
    s.blit = blit;
    return 1;
}

// Draws one graphic into a 224 by 136 viewport through the given box. The loaded picture has one
// index per pixel, while the projection takes planar rows, so the picture is packed into a
// temporary buffer first. Returns 1 only if the projection reports success.
int m11_rqz_blit_atari_st_viewport_graphic(M11GameView *view, int32_t graphic, int32_t flip,
                                           const Tk1Viewport3DFrameBox *box, uint8_t *viewport) {
    if (!view || !box || !viewport) return 0;
    const M11RqzRuntimeQueries &r = q();
    if (!r.rqzwin_planar_bitmap_pack_indexed || !r.rqzwin_planar_bitmap_blit_wall_projection) return 0;
    if (!m11_rqz_install_runtime_source_graphic(view, graphic)) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->pixels || p->width == 0 || p->height == 0) return 0;
    const int32_t w = p->width, h = p->height;
    // Rounds the width up to whole groups of 16 pixels at 8 bytes a group, which is four bits per
    // pixel: 16 pixels give 8 bytes, 17 give 16.
    const int32_t row_size = ((w + 15) / 2) & ~7;
    uint8_t *packed = nullptr;
    size_t packed_size = 0;
    int drawn = 0;
    // The packed size must match the row size worked out above, since the projection steps through
    // the buffer by it. A 20 by 10 picture needs 16 * 10 = 160 bytes.
    if (r.rqzwin_planar_bitmap_pack_indexed(p->pixels, w, h, &packed, &packed_size) && packed &&
        packed_size == (size_t)row_size * (size_t)h)
        drawn = r.rqzwin_planar_bitmap_blit_wall_projection(packed, row_size, w, h, box, flip ? 1 : 0, viewport, kViewW,
                                                            kViewH)
                    ? 1
                    : 0;
    // The packed buffer is owned here and released on success and failure alike; free accepts the
    // null left when nothing was allocated.
    std::free(packed);
    return drawn;
}
