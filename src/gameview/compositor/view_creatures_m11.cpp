/*
 * Draws the dungeon view's creatures. A cell's groups are packed into a list, a draw plan places
 * them, and each placed creature whose cell belongs to the requested order is drawn standing on
 * its anchor; a second entry point fits one creature into a given zone instead. Both pick a sprite
 * by depth, facing and attack cue, make a missing distant picture from the native one, and
 * recolour it by depth. They share one static receipt describing a creature drawn, which callers
 * can read and clear.
 */
#include "gameview/compositor/view_creatures_m11.h"

#include <cstring>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/compositor/view_things_m11.h"

namespace {

constexpr int32_t kViewTop = 33;
constexpr int32_t kViewWidth = 224;
constexpr int32_t kViewHeight = 136;

// One record for the whole program: a later draw that reports here replaces the earlier one, so it
// must be read before the next creature is drawn.
M11Tk1CreatureHostReceipt s_m11_tk1_creature_host_presentation_receipt;

// Turns a picture that cannot be drawn into null, so that callers have a single test for missing
// and empty ones.
const M11Picture *usable(const M11Picture *p) {
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

bool derives_pictures(const M11GameView *view) {
    return (view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE) ||
           view->kind == M11_GAME_KIND_RQZ;
}

// Title A's FM Towns picture library holds the 575 items of the older
// layout, where the pictures from the objects on stand 138 below the PC
// numbers the creature aspects give (the first creature is 446, not 584):
// a creature's own pictures are read there, and its scaled ones are made
// from them as for the PC. The library has no number the PC's creatures
// take.
constexpr int32_t kLegacyPictureShift = 138;

// Scaled numbers pass unchanged, so a made picture is stored and found under its PC number.
// Negative numbers pass too, which keeps the callers' tests for a missing sprite working.
int32_t native_picture(const M11GameView *view, int32_t graphic) {
    const bool tk1_library = view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE &&
                             view->asset_loader.fmtowns;
    // The natives stand below the first scaled picture.
    if (!tk1_library || graphic < TK1_CREATURE_GRAPHIC_BASE || graphic >= tk1_creature_aspects()[0].derived_first)
        return graphic;
    return graphic - kLegacyPictureShift;
}


// Empty slots are dropped but each input keeps its slot number as id: groups in slots 0 and 2
// become inputs 0 and 1 with ids 0 and 2. The plan's entries are led back to the cell's arrays by
// that id.
int32_t group_inputs(const M11ViewportCell &cell, Tk1CreatureGroupInput out[4]) {
    int32_t n = 0;
    for (int32_t g = 0; g < cell.group_count && g < 4; ++g) {
        if (cell.group_creature_type[g] < 0) continue;
        out[n++] = Tk1CreatureGroupInput{cell.group_creature_type[g], g, cell.group_creature_count[g]};
    }
    return n;
}

// Draws the creatures of a plan whose groups stand in cells the order
// names; `bottom_anchor` takes the anchor from the placed rectangle (the
// centre plan), else from the plan's point. 1 when any was drawn.
int draw_planned_creatures(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                           const M11ViewportCell &cell, const Tk1CreatureDrawPlan &plan, int32_t order,
                           int32_t depth_index, bool bottom_anchor) {
    int drawn = 0;
    const int32_t facing = view->world.party.direction;
    for (int32_t i = 0; i < plan.count && i < TK1_CREATURE_PLAN_MAX; ++i) {
        const Tk1CreatureDrawPlanEntry &e = plan.entries[i];
        const int32_t g = e.id;
        // A creature standing outside this order's cells is passed over; it appears only if the
        // caller also draws an order that holds its cell.
        if (g < 0 || g > 3 || !m11_tk1_cell_order_has_cell(order, cell.group_cell[g] & 3)) continue;
        const Tk1CreatureDrawPlacement &p = e.placement;
        M11Tk1CreatureDrawEntry entry{};
        entry.present = p.valid;
        // The anchor is the middle of the creature's feet: a rectangle at x 80 with width 40 gives
        // 100, and its bottom edge gives the row.
        entry.anchor_x = bottom_anchor ? p.x + p.width / 2 : p.point_x;
        entry.anchor_y = bottom_anchor ? p.y + p.height : p.point_y;
        entry.depth = depth_index;
        // Adds the party's facing and wraps at four, so 3 and 2 give 1. The sprite choice receives
        // this sum together with the party's direction.
        const int32_t direction = (cell.group_direction[g] + facing) & 3;
        drawn |= m11_draw_creature_sprite_source_anchored(view, fb, width, height, &entry, e.type, direction);
    }
    return drawn;
}

}  // namespace

// Fills the 16 colours for a distant creature: a base table by depth class, then the type's own
// colours in entries 9 and 10, then for title B the runtime's changes. On a return of 0 the output
// may already be partly filled and should not be used.
int m11_creature_palette_for_depth(const M11GameView *view, int32_t type, int32_t depth_class, uint8_t out[16]) {
    if (!out || type < 0) return 0;
    const uint8_t *base = depth_class < 2 ? tk1_creature_palette_d2() : tk1_creature_palette_d3();
    if (!base) return 0;
    // The changes below go to the caller's copy, so the shared base table stays as it is.
    std::memcpy(out, base, 16);
    uint8_t c9 = 9, c10 = 10;
    if (tk1_creature_replacement_colors(type, &c9, &c10)) {
        // Replacements above 15 are ignored and the base entry stays.
        if (c9 <= 15) out[9] = c9;
        if (c10 <= 15) out[10] = c10;
    }
    if (!view || view->kind != M11_GAME_KIND_RQZ) return 1;
    // Title B recolours its creatures per map, through its runtime.
    const M11FrameServices *s = m11_frame_services();
    const int32_t variant = s->rqz_edition_variant(view);
    int32_t edition_class = 0;
    // Variants in neither list keep edition class 0.
    if (variant == 5 || variant == 6 || variant == 9 || variant == 10 || variant == 11 || variant == 12)
        edition_class = 2;
    else if (variant == 3 || variant == 4 || variant == 7 || variant == 8)
        edition_class = 1;
    // Without this hook title B has no palette beyond depth 0, and both sprite functions then draw
    // nothing.
    return s->rqz_apply_replacement_palette && s->rqz_apply_replacement_palette(view, edition_class, depth_class, out)
               ? 1
               : 0;
}

// Draws one creature inside a zone. Title A scales the picture to fit and centres it, while title
// B keeps the native size and stands it on the zone's bottom edge.
int m11_draw_creature_sprite_ex_material(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                         int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                         int32_t type, int32_t depth, int32_t view_facing, int32_t transparent) {
    if (!view || !fb || !view->asset_loader_bound || type < 0) return 0;
    const bool title_b = view->kind == M11_GAME_KIND_RQZ;
    // Title B's party facing is its runtime's, which the world mirrors.
    const int32_t attacking = view->attack_cue_timer >= 1 && view->attack_cue_target == type ? 1 : 0;
    int32_t flip = 0;
    const int32_t graphic = native_picture(
        view, tk1_creature_sprite_for_view(type, depth, view_facing, view->world.party.direction, attacking, &flip));
    if (graphic < 0) return 0;
    const M11Picture *p = usable(M11_AssetLoader_Load(&view->asset_loader, graphic));
    // Only depths 1 and 2 can be made from the native picture; a missing picture at depth 0 ends
    // the draw.
    if (!p && depth >= 1 && derives_pictures(view))
        p = m11_tk1_creature_derived_source(view, type, depth, view_facing, attacking, graphic);
    if (!p) return 0;
    // Depth 0 is the nearest square, drawn in its own colours; depths 1 and
    // 2 (the D2 and D3 pictures the sprite came from) take their maps.
    uint8_t palette[16];
    if (depth <= 0) {
        for (int i = 0; i < 16; ++i) palette[i] = (uint8_t)i;
    } else if (!m11_creature_palette_for_depth(view, type, depth == 1 ? 1 : 2, palette)) {
        return 0;
    }
    int64_t w = p->width, h = p->height, x = 0, y = 0;
    if (title_b) {
        // The native picture, centred across the zone and standing on its
        // bottom. Title B's zones are frame rows while its target is the
        // view's corner: y is kept a view row, as title A's.
        if (zone_w < 1 || zone_h < 1) return 0;
        x = zone_x + (zone_w - w) / 2;
        // Zone y 40, height 80 and a picture 50 high give view row 37, which the receipt reports
        // as frame row 70.
        y = (int64_t)zone_y + zone_h - h - kViewTop;
    } else {
        // Four pixels of each side stay free. A 32 by 48 picture in a 68 by 68 zone has 64 by 64
        // to fill: full width would need 96 rows, so it becomes 42 by 64, at offset 13, 2.
        const int64_t room_w = (int64_t)zone_w - 4, room_h = (int64_t)zone_h - 4;
        if (room_w < 4 || room_h < 4) return 0;
        h = (int64_t)p->height * room_w / p->width;
        w = room_w;
        if (h > room_h) {
            h = room_h;
            w = (int64_t)p->width * room_h / p->height;
        }
        if (w < 4 || h < 4) return 0;
        x = zone_x + (zone_w - w) / 2;
        y = zone_y + (zone_h - h) / 2;
    }
    // The mask keeps a negative transparent colour out of the upper half, where its sign bits
    // would be read as a mirror request.
    m11_blit_creature_pc34_palette(p, fb, width, height, (int32_t)x, (int32_t)y + (title_b ? 0 : kViewTop),
                                   (int32_t)w, (int32_t)h,
                                   (flip ? 0x10000 : 0) | (transparent & 0xFFFF), palette);
    M11Tk1CreatureHostReceipt &r = s_m11_tk1_creature_host_presentation_receipt;
    r = M11Tk1CreatureHostReceipt{};
    r.drawn = 1;
    r.type = type;
    r.depth = depth;
    r.graphic = graphic;
    r.transparent = transparent;
    r.flip = flip;
    r.x = (int32_t)x;
    r.y = (int32_t)y + kViewTop;
    r.width = (int32_t)w;
    r.height = (int32_t)h;
    // Counts only rows inside the view: a picture 60 high starting at view row -10 has 50 visible.
    const int64_t first = y < 0 ? 0 : y, last = y + h < kViewHeight ? y + h : kViewHeight;
    r.visible_height = last > first ? (int32_t)(last - first) : 0;
    r.palette_checksum = m11_creature_palette_checksum_pc34(palette);
    return 1;
}

// Returns the scaled picture for depth 1 or 2, making it from the native one when the library has
// none. The sprite functions call it after their own load has failed.
const M11Picture *m11_tk1_creature_derived_source(M11GameView *view, int32_t type, int32_t depth, int32_t direction,
                                                  int32_t attacking, int32_t derived_graphic) {
    if (!view || !view->asset_loader_bound || type < 0 || (depth != 1 && depth != 2) || derived_graphic < 0 ||
        derived_graphic >= M11_ASSET_MAX_PICTURES)
        return nullptr;
    if (const M11Picture *have = usable(M11_AssetLoader_Load(&view->asset_loader, derived_graphic))) return have;
    const int32_t native = native_picture(
        view, tk1_creature_native_sprite_for_view(type, direction, view->world.party.direction, attacking));
    // Without a native picture of another number there is nothing to scale from.
    if (native <= 0 || native == derived_graphic) return nullptr;
    const M11Picture *src = usable(M11_AssetLoader_Load(&view->asset_loader, native));
    if (!src) return nullptr;
    const int64_t r = depth == 1 ? 21 : 14;
    const int64_t sw = src->width, sh = src->height;
    // A product of 15 or less would round to a size of 0 below.
    if (sw * r <= 15 || sh * r <= 15) return nullptr;
    // Depth 1 is 21/32 of the native size and depth 2 is 14/32, rounded to nearest: 64 by 80
    // becomes 42 by 53, or 28 by 35.
    const int64_t w = (sw * r + 16) / 32, h = (sh * r + 16) / 32;
    if (w < 1 || h < 1) return nullptr;
    // Made once per number: the picture stays installed for the session.
    std::vector<uint8_t> pixels((size_t)(w * h));
    for (int64_t y = 0; y < h; ++y) {
        const int64_t sy = y * sh / h;
        for (int64_t x = 0; x < w; ++x) pixels[(size_t)(y * w + x)] = src->pixels[(size_t)(sy * sw + x * sw / w)];
    }
    if (M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, derived_graphic, pixels.data(), (int32_t)w,
                                             (int32_t)h) != 1)
        return nullptr;
    // Hands back the loader's entry, since the local pixel buffer ends with this call.
    return usable(M11_AssetLoader_Load(&view->asset_loader, derived_graphic));
}

// Draws one creature at its picture's own size, with the anchor at its bottom centre. It may be
// cut off at the top of the view, but one that would cross the left or right edge is not drawn at
// all.
int m11_draw_creature_sprite_source_anchored(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                             const M11Tk1CreatureDrawEntry *entry, int32_t type,
                                             int32_t direction) {
    if (!view || !fb || !entry || !entry->present || !view->asset_loader_bound || type < 0) return 0;
    if (entry->anchor_x > kViewWidth - 1 || entry->anchor_y > kViewHeight - 1 || entry->depth < 0 || entry->depth > 2)
        return 0;
    if (width < 1 || height <= kViewTop) return 0;
    const int32_t attacking = view->attack_cue_timer >= 1 && view->attack_cue_target == type ? 1 : 0;
    int32_t flip = 0;
    const int32_t graphic = native_picture(
        view, tk1_creature_sprite_for_view(type, entry->depth, direction, view->world.party.direction, attacking, &flip));
    if (graphic <= 0) return 0;
    const M11Picture *p = usable(M11_AssetLoader_Load(&view->asset_loader, graphic));
    if (!p && entry->depth >= 1 && derives_pictures(view))
        p = m11_tk1_creature_derived_source(view, type, entry->depth, direction, attacking, graphic);
    if (!p) return 0;
    uint8_t palette[16];
    if (entry->depth == 0) {
        for (int i = 0; i < 16; ++i) palette[i] = (uint8_t)i;
    } else if (!m11_creature_palette_for_depth(view, type, entry->depth, palette)) {
        return 0;
    }
    const int32_t x = entry->anchor_x - p->width / 2;
    // Anchor 10 with a picture 30 wide starts at -5, so nothing is drawn.
    if (x < 0 || x + p->width > kViewWidth) return 0;
    const int32_t top = entry->anchor_y - p->height;  // view row, may lie above the view
    const int32_t transparent = tk1_creature_transparent_color(type);
    // The picture hangs from its bottom: a tall one reaches above the view,
    // over the champion top row, so it is drawn into the view's rows only.
    const int32_t rows = height - kViewTop < kViewHeight ? height - kViewTop : kViewHeight;
    // The target pointer starts at view row 0, so the blitter's clipping drops rows above the
    // view. Anchor row 50 with height 60 gives top -10: ten rows are lost and 50 remain.
    m11_blit_creature_pc34_palette(p, fb + (size_t)kViewTop * (size_t)width, width, rows, x, top, p->width, p->height,
                                   (flip ? 0x10000 : 0) | (transparent & 0xFFFF), palette);
    // Only title A's kinds report here; a title B draw through this function leaves the earlier
    // receipt in place.
    if (view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE) {
        M11Tk1CreatureHostReceipt &r = s_m11_tk1_creature_host_presentation_receipt;
        r = M11Tk1CreatureHostReceipt{};
        r.drawn = 1;
        r.type = type;
        r.depth = entry->depth;
        r.graphic = graphic;
        r.transparent = transparent;
        r.flip = flip;
        r.x = x;
        r.y = top + kViewTop;
        r.width = p->width;
        r.height = p->height;
        r.visible_height = entry->anchor_y - (top < 0 ? 0 : top);
        r.palette_checksum = m11_creature_palette_checksum_pc34(palette);
    }
    return 1;
}

// Returns 1 whenever there is somewhere to copy to, even after a clear; the drawn field tells
// whether a creature was recorded.
int M11_GameView_GetTk1CreatureHostPresentationReceipt(M11Tk1CreatureHostReceipt *out) {
    if (!out) return 0;
    *out = s_m11_tk1_creature_host_presentation_receipt;
    return 1;
}

void M11_GameView_ClearTk1CreatureHostPresentationReceipt() {
    s_m11_tk1_creature_host_presentation_receipt = M11Tk1CreatureHostReceipt{};
}

// Draws the creatures of one sampled cell that belong to the given order, and returns 1 when at
// least one was drawn. The side plan reads lane_or_zone_type as its lane, the raw plan as its zone
// type, and the centre plan uses the zone rectangle instead.
int m11_draw_tk1_cell_creatures(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                const M11ViewportCell *cell, int32_t order, int32_t plan_kind, int32_t depth_index,
                                int32_t lane_or_zone_type, int32_t zone_x, int32_t zone_y, int32_t zone_w,
                                int32_t zone_h) {
    if (!view || !fb || !cell || !cell->sampled) return 0;
    Tk1CreatureGroupInput groups[4];
    const int32_t n = group_inputs(*cell, groups);
    if (!n) return 0;
    Tk1CreatureDrawPlan plan;
    int32_t planned = 0;
    switch (plan_kind) {
    case M11_CREATURE_PLAN_CENTRE:
        planned = tk1_creature_center_draw_plan(groups, n, depth_index, zone_x, zone_y, zone_w, zone_h, &plan);
        break;
    case M11_CREATURE_PLAN_SIDE:
        planned = tk1_creature_side_draw_plan(groups, n, depth_index, lane_or_zone_type, zone_w, zone_h, &plan);
        break;
    case M11_CREATURE_PLAN_RAW: planned = tk1_creature_raw_c3200_draw_plan(groups, n, lane_or_zone_type, &plan); break;
    default: return 0;
    }
    // The plan is not initialised above, so it may be read only after a planner reports at least
    // one entry.
    if (planned < 1) return 0;
    // Only the centre plan takes its anchors from the placed rectangles; the others carry their
    // own points.
    return draw_planned_creatures(view, fb, width, height, *cell, plan, order, depth_index,
                                  plan_kind == M11_CREATURE_PLAN_CENTRE);
}
