/*
 * Draws what stands on the squares of the viewport: floor objects, creatures and projectiles, plus
 * floor ornaments in the schematic view. The fuller square drawers derive a zone from a sampled
 * cell, then paint objects, creatures and projectiles in that order, so that later ones cover
 * earlier ones. Objects pass through draw_cell_items to the floor item sprite, which leaves click
 * targets and a running hash in file-wide state; the begin-frame call has to reset that state
 * before a frame's first object. Zones are in frame coordinates, but creatures are placed with y
 * counted from the viewport's top, hence the repeated subtraction of kViewTop.
 */
#include "gameview/compositor/view_things_m11.h"

#include <cstring>

#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/view/tk1_item_aspects.h"
#include "gameview/compositor/view_creatures_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/view_walls_m11.h"
#include "gameview/compositor/damage_number_m11.h"
#include "gameview/compositor/tk1/view_doors_m11.h"
#include "gameview/compositor/tk1/view_ornaments_m11.h"
#include "gameview/tk1/viewport_clicks_m11.h"

namespace {

// The viewport starts at frame row 33 and is 136 rows high, so its last row is 168 and a frame
// needs at least 169 rows to hold it.
constexpr int32_t kViewTop = 33;
constexpr int32_t kViewWidth = 224;
constexpr int32_t kViewHeight = 136;
// Only the first object piles of a frame become click targets.
constexpr int32_t kPileTargetsPerFrame = 16;
// Bounds the walk along a square's thing list, so that a list linking back on itself still ends.
constexpr int32_t kChainLimit = 1024;
constexpr int32_t kMarkerSize = 9;
constexpr uint8_t kMarkerColour = 10;

// An inclusive range test on the enum, so it depends on the order in which the kinds are declared:
// a kind inserted between the two ends is taken in as well.
bool title_a_kind(const M11GameView *view) {
    return view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

bool open_cell(const M11ViewportCell *cell) {
    return cell && cell->sampled && TK1_V1_Viewport_SquareIsOpenPc34Compat(cell->square_byte);
}

// Objects listed earlier in the same view cell lie under this one.
int32_t pile_position(const M11ViewportCell &cell, int32_t k) {
    // With object_cell {2, 3, 2}, k = 2 gives 1 and the other two entries give 0.
    int32_t n = 0;
    for (int32_t i = 0; i < k; ++i)
        if (cell.object_cell[i] == cell.object_cell[k]) ++n;
    return n;
}

// Has to run right after a successful draw, because it reads the box which that draw left in the
// shared host receipt. Without a valid receipt the target is still recorded, with a zero box. Once
// the targets are full, further objects are drawn but not recorded.
void record_pile_target(const M11GameView *view, const M11Tk1FloorItem &item) {
    if (s_m11_tk1_rendered_pile_target_count >= kPileTargetsPerFrame) return;
    M11Tk1ItemHostReceipt r{};
    M11_GameView_GetTk1FloorItemHostPresentationReceipt(&r);
    M11Tk1PileTarget &t = s_m11_tk1_rendered_pile_targets[s_m11_tk1_rendered_pile_target_count++];
    t = M11Tk1PileTarget{};
    t.valid = 1;
    t.thing = item.thing;
    // A negative map number stands for the map the party is on.
    t.map = item.map >= 0 ? item.map : view->world.party.map;
    t.x = item.x;
    t.y = item.y;
    if (r.valid) {
        t.left = r.x;
        t.top = r.y;
        t.width = r.width;
        t.height = r.height;
    }
}

// The hash starts from the 32-bit FNV-1a offset basis. m11_tk1_view_things_begin_frame must
// restore this same value, or two equal frames would hash differently.
M11Tk1FrameFloorObjects s_frame_floor_objects{0, 0, 2166136261u};

void record_frame_floor_object(const M11Tk1FloorItem &item) {
    M11Tk1FrameFloorObjects &f = s_frame_floor_objects;
    ++f.items;
    // One bit per square, five lanes to a depth: depth 1, lateral -1 sets bit 6, and depth 3,
    // lateral 2 sets bit 19, the highest. The range test keeps the shift inside 32 bits; items
    // outside it still count and still enter the hash.
    if (item.depth >= 0 && item.depth <= 3 && item.lateral >= -2 && item.lateral <= 2)
        f.squares |= 1u << (item.depth * 5 + item.lateral + 2);
    // The words are folded in one after another, so the hash depends on the drawing order as well
    // as on which objects were drawn.
    const int32_t words[4] = {item.depth, item.lateral, item.view_cell, (int32_t)item.thing};
    for (const int32_t word : words) f.order_hash = gk_fnv1a32_word(f.order_hash, (uint32_t)word);
}

// The floor items of a sampled square whose view cells pass the order (and
// `cell_mask`, a bit per view cell), in the zone given in frame
// coordinates. 1 when any was drawn.
int draw_cell_items(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, const M11ViewportCell &cell,
                    int32_t order, int32_t cell_mask, int32_t zx, int32_t zy, int32_t zw, int32_t zh) {
    int drawn = 0;
    const int32_t row = tk1_viewport_3d_f0115_c2500_c2900_row(cell.depth, cell.lateral);
    // At most the first four listed objects are drawn, even when object_count is higher.
    for (int32_t k = 0; k < cell.object_count && k < 4; ++k) {
        const int32_t vc = cell.object_cell[k];
        // The range test has to come before the shift by vc. An object must pass both filters:
        // mask 0x0C with order 0x21 draws nothing, since the order names cells 0 and 1 while the
        // mask admits 2 and 3.
        if (vc < 0 || vc > 3 || !((cell_mask >> vc) & 1) || !m11_tk1_cell_order_has_cell(order, vc)) continue;
        M11Tk1FloorItem item{};
        item.zone_x = zx;
        item.zone_y = zy;
        item.zone_w = zw;
        item.zone_h = zh;
        item.type = cell.object_type[k];
        item.subtype = cell.object_subtype[k];
        item.pile = pile_position(cell, k);
        item.view_cell = vc;
        item.zone_row = row;
        item.depth = cell.depth;
        item.lateral = cell.lateral;
        item.thing = cell.object_thing[k];
        // Map and square travel with the item for the click target and for media009_pile_index,
        // which walks that square's list.
        item.map = view->world.party.map;
        item.x = cell.square_x;
        item.y = cell.square_y;
        drawn |= m11_draw_tk1_f0115_floor_item_sprite(view, fb, width, height, &item);
    }
    return drawn;
}

// The Atari ST and Amiga object tables count a pile from the square's list:
// 8 for a thing whose id carries bit 14, plus one for every earlier object
// in the same cell. -1 when the thing is not on the square.
int32_t media009_pile_index(const M11GameView *view, const M11Tk1FloorItem &item) {
    const Tk1World &w = view->world;
    if (!w.dungeon_header || !w.dungeon_things) return -1;
    // An object with bit 14 set and two earlier objects in its cell ends up at 10; without the bit
    // it is at 2.
    int32_t pile = (item.thing & 0x4000) ? 8 : 0;
    uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, item.map, item.x, item.y);
    // Ids from 0xFFFE up end the list.
    for (int32_t n = 0; n < kChainLimit && t < 0xFFFE; ++n, t = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, t)) {
        if (t == item.thing) return pile;
        const int32_t type = tk1_thing_type(t);
        // Things of other types are walked past without raising the pile. The cells compared are
        // those held in the thing ids, not view cells.
        if (tk1_thing_cell(t) == tk1_thing_cell(item.thing) && type >= 5 && type <= 10) ++pile;
    }
    return -1;
}

// The D3 squares' depth index: far pictures and the D3 colour map.
constexpr int32_t kFarDepthIndex = 2;

// The creature table has no rows of its own for D3L2 and D3R2; their
// creatures stand at the D3 side points of their own side (side 0 left,
// 1 right), as the shared view places creatures on these squares. Their
// object row (3 or 4) read as a creature row would name the D2 rows and put
// the creature in the corridor a square nearer.
int32_t far_outer_creature_zone_type(int32_t lane) { return lane < 0 ? 1 : 2; }

}  // namespace

// An order packs cells into four-bit digits, read from the low end, each holding the cell number
// plus one; the first zero digit ends it. Order 0x3421 covers all four cells and 0x21 covers cells
// 0 and 1. A negative order sets no restriction.
int m11_tk1_cell_order_has_cell(int32_t order, int32_t view_cell) {
    if (view_cell < 0 || view_cell > 3) return 0;
    if (order < 0) return 1;
    uint32_t o = (uint32_t)order & 0xFFFF;
    // Order zero is not empty: it stands for cell 2 alone.
    if (o == 0) return view_cell == 2;
    // A lowest digit with bit 3 set names no cell and is dropped: 0x0218 becomes 0x021, which
    // covers cells 0 and 1.
    if (o & 8) o >>= 4;
    for (; o & 15; o >>= 4)
        if ((int32_t)(o & 15) == view_cell + 1) return 1;
    return 0;
}

int m11_tk1_cell_has_marker(const M11ViewportCell *cell) {
    return cell && cell->sampled &&
                   (cell->summary.projectiles > 0 || cell->summary.explosions > 0 || cell->drawn_projectile_count > 0)
               ? 1
               : 0;
}

// Must run before the first floor object of a frame. Otherwise the previous frame's click targets
// would remain, and once the limit was reached no new object could become one.
void m11_tk1_view_things_begin_frame() {
    s_m11_tk1_rendered_pile_target_count = 0;
    s_frame_floor_objects = M11Tk1FrameFloorObjects{0, 0, 2166136261u};
}

// The pointer leads to the live record, so its contents change with the next object drawn or the
// next begin-frame call.
const M11Tk1FrameFloorObjects *m11_tk1_view_frame_floor_objects() { return &s_frame_floor_objects; }

// Draws one object by the route that fits the loaded graphics and records it for clicks and for
// the frame hash only when something was drawn. It works on a copy of the item because the subtype
// may be replaced.
int m11_draw_tk1_f0115_floor_item_sprite(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                         const M11Tk1FloorItem *item) {
    if (!view || !fb || !item || !view->asset_loader_bound) return 0;
    M11Tk1FloorItem it = *item;
    if (title_a_kind(view)) {
        // For these game kinds the dungeon data has the last word: the thing must have the type
        // the sampled cell gave, and its subtype is read afresh. A mismatch drops the object
        // rather than drawing a wrong picture.
        if (it.thing >= 0xFFFE || tk1_thing_type(it.thing) != it.type || !view->world.dungeon_things) return 0;
        it.subtype = tk1_v1_dungeon_get_object_subtype_pc34(view->world.dungeon_things, it.thing);
        if (it.subtype < 0) return 0;
    }
    int drawn = 0;
    if (m11_is_tk1_media009(view)) {
        const int32_t pile = media009_pile_index(view, it);
        if (pile < 0) return 0;
        // Cleared before drawing, so that record_pile_target cannot take a box left by an earlier
        // object for this one's.
        M11_GameView_ClearTk1FloorItemHostPresentationReceipt();
        // The item's zone rectangle and its own pile field are not used on this route. Depth,
        // lateral, view cell and the pile counted from the square's list take their place.
        drawn = m11_draw_tk1_media009_object(view, fb, width, height, it.thing, it.map, it.view_cell, pile, it.depth,
                                             it.lateral, 0, -1, -1);
    } else {
        // The zone arrives in frame coordinates while this drawer counts y from the viewport's
        // top: a zone_y of 33 becomes 0.
        drawn = m11_draw_item_sprite_material_in_pile(view, fb, width, height, it.zone_x, it.zone_y - kViewTop,
                                                      it.zone_w, it.zone_h, it.type, it.subtype, it.view_cell,
                                                      it.pile, it.depth, it.zone_row, 10,
                                                      (M11_ITEM_RECEIPT_FLOOR << 16) | 1);
    }
    if (drawn) {
        record_pile_target(view, it);
        record_frame_floor_object(it);
    }
    return drawn ? 1 : 0;
}

int m11_draw_wall_contents(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                           const M11Tk1ViewFrame *frame, const M11ViewportCell *cell, int32_t depth_index,
                           int32_t order) {
    if (!view || !fb || !frame || !open_cell(cell) || depth_index < 0 || depth_index > 2) return 0;
    // The inset grows with depth: 6 by 3 pixels at index 0, 10 by 5 at 1 and 14 by 7 at 2. A frame
    // of 160 by 111 at index 0 leaves 148 by 105.
    const int32_t inset_x = 4 * depth_index + 6, inset_y = inset_x / 2;
    const int32_t x = frame->x + inset_x, y = frame->y + inset_y;
    const int32_t w = frame->w - 2 * inset_x, h = frame->h - 2 * inset_y;
    // This also catches a frame smaller than its insets, whose remaining size is negative.
    if (w < 8 || h < 8) return 0;
    int drawn = 0;
    // The schematic view's negative order draws the square's floor
    // ornament under its things.
    if (order < 0)
        drawn |= m11_draw_floor_ornament(view, fb, width, height, x, y, w, h, cell->floor_ornament_ordinal,
                                         depth_index, 0) != 0;
    if (cell->summary.floor_items > 0 || cell->object_count > 0)
        drawn |= draw_cell_items(view, fb, width, height, *cell, order, 15, x + 2, y + 2, w - 4, h - 4);
    drawn |= m11_draw_tk1_cell_creatures(view, fb, width, height, cell, order, M11_CREATURE_PLAN_CENTRE, depth_index,
                                         0, x, y - kViewTop, w, h);
    drawn |= m11_draw_cell_projectiles(view, fb, width, height, cell, order, 15, x + 3, y + 3, w - 6, h - 6);
    // The debug view marks a square where something flies or bursts with a
    // small box in the middle of its contents.
    if (view->debug_hud && m11_tk1_cell_has_marker(cell))
        m11_draw_rect(fb, width, height, x + w / 2 - kMarkerSize / 2, y + h / 2 - kMarkerSize / 2, kMarkerSize,
                      kMarkerSize, kMarkerColour);
    return drawn;
}

// Draws the square beside the corridor, left for lane -1 and right for 1, in the strip between one
// frame and the next deeper one. It reads frames[depth_index + 1], so index 2 needs four frames.
int m11_draw_tk1_side_contents_at_depth(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        const M11Tk1ViewFrame *frames, const M11ViewportCell *cells,
                                        int32_t depth_index, int32_t lane, const Tk1ViewportLaneVisibility *lanes,
                                        int32_t lane_word, int32_t order) {
    if (!view || !fb || !frames || !cells || !lanes || (lane != -1 && lane != 1) || depth_index < 0 ||
        depth_index > 2)
        return 0;
    // A negative lane_word sets no limit; otherwise squares at a higher index than it are left
    // out.
    if (lane_word >= 0 && lane_word < depth_index) return 0;
    // The centre line test takes the index itself, while the side lane test takes the square's
    // depth, which is one more.
    if (!tk1_viewport_3d_center_line_clear_from_visibility_pc34(lanes, depth_index)) return 0;
    if (!tk1_viewport_3d_side_lane_clear_from_visibility_pc34(lanes, depth_index + 1, lane)) return 0;
    // Three cells to a depth, ordered left, centre, right: index 1 with lane -1 is cell 3, and
    // with lane 1 it is cell 5.
    const M11ViewportCell &cell = cells[depth_index * 3 + lane + 1];
    if (!open_cell(&cell)) return 0;
    const M11Tk1ViewFrame &outer = frames[depth_index], &inner = frames[depth_index + 1];
    // With an outer frame at 0, 224 wide, and an inner one at 32, 160 wide, the left strip runs
    // from 4 to 28 and the right one from 196 to 220.
    const int32_t left = lane < 0 ? outer.x + 4 : inner.x + inner.w + 4;
    const int32_t right = lane < 0 ? inner.x - 4 : outer.x + outer.w - 4;
    const int32_t strip_w = right - left;
    if (strip_w < 5 || inner.h <= 10) return 0;
    const int32_t top = inner.y + 3, strip_h = inner.h - 6;
    int drawn = 0;
    if (order < 0)
        drawn |= m11_draw_floor_ornament(view, fb, width, height, left, top, strip_w, strip_h,
                                         cell.floor_ornament_ordinal, depth_index, lane) != 0;
    // Objects get the bottom third as their floor: in a strip 45 high they are placed in the last
    // 15 rows.
    const int32_t third = strip_h / 3;
    drawn |= draw_cell_items(view, fb, width, height, cell, order, 15, left, top + strip_h - third, strip_w, third);
    drawn |= m11_draw_tk1_cell_creatures(view, fb, width, height, &cell, order, M11_CREATURE_PLAN_SIDE, depth_index,
                                         lane, left, top - kViewTop, strip_w, strip_h);
    // Projectiles get a centred band a third of the strip high, but no less than 6 rows. A strip
    // 30 high gives a band of 10 that starts 10 rows down.
    const int32_t band = strip_h / 3 > 6 ? strip_h / 3 : 6;
    drawn |= m11_draw_cell_projectiles(view, fb, width, height, &cell, order, 15, left, top + (strip_h - band) / 2,
                                       strip_w, band);
    return drawn;
}

// Handles the depth 3 squares two lanes from the centre. It samples its own cell, since an array
// of three cells to a depth has no place for them.
int m11_draw_tk1_d3_outer_f0115_objects(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        int32_t lane, int32_t order) {
    if (!view || !fb || (lane != -2 && lane != 2)) return 0;
    M11ViewportCell cell;
    if (m11_sample_viewport_cell(view, 3, lane, &cell) != 1 || !open_cell(&cell)) return 0;
    int drawn = 0;
    // Only the front cells of these squares show between the D3 walls.
    drawn |= draw_cell_items(view, fb, width, height, cell, order, 0x0C, 0, kViewTop, kViewWidth, kViewHeight);
    // With the raw plan, the argument that carries the side in the side plan carries a zone type
    // instead.
    drawn |= m11_draw_tk1_cell_creatures(view, fb, width, height, &cell, order, M11_CREATURE_PLAN_RAW, kFarDepthIndex,
                                     far_outer_creature_zone_type(lane), 0, 0, kViewWidth, kViewHeight);
    drawn |= m11_draw_cell_projectiles(view, fb, width, height, &cell, order, 15, 0, kViewTop, kViewWidth, kViewHeight);
    return drawn;
}

void m11_draw_tk1_d0_side_f0115_creatures(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                          int32_t lane, int32_t order) {
    if (!view || !fb || width < kViewWidth || height < kViewTop + kViewHeight || (lane != -1 && lane != 1)) return;
    M11ViewportCell cell;
    if (m11_sample_viewport_cell(view, 0, lane, &cell) != 1 || !open_cell(&cell)) return;
    // The creature placement tables hold no plan for these squares, so this
    // pass finds nothing to draw.
    m11_draw_tk1_cell_creatures(view, fb, width, height, &cell, order, M11_CREATURE_PLAN_RAW, 0, lane < 0 ? 11 : 12, 0,
                                0, kViewWidth, kViewHeight);
}

void m11_draw_tk1_d0c_floor_item_pass(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb) return;
    M11ViewportCell cell;
    // Being sampled is enough here; the passes above also ask for an open square.
    if (m11_sample_viewport_cell(view, 0, 0, &cell) != 1 || !cell.sampled) return;
    // Mask 0x03 admits cells 0 and 1, and the negative order leaves both of them in.
    draw_cell_items(view, fb, width, height, cell, -1, 0x03, 0, kViewTop, kViewWidth, kViewHeight);
}

namespace {

// The schematic's colour of a square kind: wall, corridor, pit, stairs,
// door, teleporter, fake wall; any other kind 15.
uint8_t schematic_kind_colour(const M11ViewportCell *cell) {
    static constexpr uint8_t kByKind[7] = {15, 2, 3, 11, 9, 4, 10};
    // Unsampled cells and kinds outside the table get 15, the same colour as a wall. The test also
    // keeps the index inside the seven entries.
    if (!cell || !cell->sampled || cell->element < 0 || cell->element > 6) return 15;
    return kByKind[cell->element];
}

// The creatures of the strip's square without the view's pictures: each
// placed creature through the fitted drawer in its placement.
int draw_side_creatures_fitted(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                               const M11ViewportCell &cell, int32_t depth_index, int32_t side, int32_t strip_w,
                               int32_t strip_h) {
    Tk1CreatureGroupInput groups[4];
    int32_t n = 0;
    // Empty slots are squeezed out, but each group keeps its slot number g as its id. With slots 0
    // and 2 filled, n is 2 and the ids are 0 and 2, so the plan's entries can still be matched to
    // the cell's arrays.
    for (int32_t g = 0; g < cell.group_count && g < 4; ++g)
        if (cell.group_creature_type[g] >= 0)
            groups[n++] = Tk1CreatureGroupInput{cell.group_creature_type[g], g, cell.group_creature_count[g]};
    Tk1CreatureDrawPlan plan;
    if (!n || tk1_creature_side_draw_plan(groups, n, depth_index, side, strip_w, strip_h, &plan) < 1) return 0;
    int drawn = 0;
    for (int32_t i = 0; i < plan.count && i < TK1_CREATURE_PLAN_MAX; ++i) {
        const Tk1CreatureDrawPlanEntry &e = plan.entries[i];
        const Tk1CreatureDrawPlacement &at = e.placement;
        if (!at.valid || e.id < 0 || e.id > 3) continue;
        const int32_t facing = (cell.group_direction[e.id] + view->world.party.direction) & 3;
        drawn = m11_draw_creature_sprite_ex_material(view, fb, width, height, at.x, at.y, at.width, at.height, e.type,
                                                     depth_index, facing, tk1_creature_transparent_color(e.type));
    }
    return drawn;
}

}  // namespace

// Paints the schematic side strip: a background and outline by square kind, then a wall ornament
// or a door, then the contents of open squares. The strip has the same geometry as in
// m11_draw_tk1_side_contents_at_depth, but closed squares are shown too and no visibility is
// consulted.
int m11_draw_side_feature(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                          const M11Tk1ViewFrame *outer, const M11Tk1ViewFrame *inner, const M11ViewportCell *cell,
                          int32_t side, int32_t depth_index) {
    if (!view || !fb || !outer || !inner || !cell || (side != -1 && side != 1) || inner->h <= 10) return 0;
    const int32_t left = side < 0 ? outer->x + 4 : inner->x + inner->w + 4;
    const int32_t right = side < 0 ? inner->x - 4 : outer->x + outer->w - 4;
    const int32_t w = right - left;
    if (w <= 4) return 0;
    const int32_t top = inner->y + 3, h = inner->h - 6;
    const bool valid = cell->sampled != 0;
    const bool open = valid && TK1_V1_Viewport_SquareIsOpenPc34Compat(cell->square_byte);
    const uint8_t kind_colour = schematic_kind_colour(cell);
    int result = 0;
    if (open) {
        m11_fill_rect(fb, width, height, left, top, w, h, 0);
        // A pit gets its bar only when bit 0x08 is set in the square byte. The bar starts halfway
        // down and is a third of the strip high.
        if (cell->element == 2 && (cell->square_byte & 0x08)) m11_fill_rect(fb, width, height, left + 1, top + h / 2, w - 2, h / 3, 3);
        if (cell->element == 5) m11_draw_rect(fb, width, height, left, top, w, h, 4);
    } else {
        m11_fill_rect(fb, width, height, left, top, w, h, depth_index == 0 ? 12 : 0);
        m11_draw_rect(fb, width, height, left, top, w, h, kind_colour);
    }
    // Ordinals count from 1, with 0 for no ornament, while the drawer counts from 0: ordinal 1 is
    // passed as 0.
    if (valid && TK1_V1_Viewport_SquareIsWallLikePc34Compat(cell->square_byte) && cell->wall_ornament_ordinal >= 1)
        result = m11_draw_wall_ornament(view, fb, width, height, left, top, w, h, cell->wall_ornament_ordinal - 1,
                                        depth_index);
    if (valid && cell->element == 4) {
        if (!m11_tk1_pc_wall_ornaments(view)) {
            result = m11_draw_door_side_asset(view, fb, width, height, left, top, w, h,
                                              depth_index < 0 ? 0 : depth_index > 2 ? 2 : depth_index);
            // Without a door picture, and with no authenticated source active, a one-pixel line
            // down the middle stands for the door.
            if (!result && !m11_tk1_authenticated_viewport_source_active())
                m11_fill_rect(fb, width, height, left + w / 2, top, 1, h, 11);
        }
        if (cell->door_ornament_ordinal >= 1)
            m11_draw_door_ornament(view, fb, width, height, left, top, w, h, cell->door_ornament_ordinal - 1,
                                   depth_index);
        // The door and its ornament may have covered the outline of a closed square, and an open
        // one has had none in this colour yet.
        m11_draw_rect(fb, width, height, left, top, w, h, kind_colour);
    }
    if (!open) return result;
    result = m11_draw_floor_ornament(view, fb, width, height, left, top, w, h, cell->floor_ornament_ordinal,
                                     depth_index, side);
    const int32_t third = h / 3;
    result = draw_cell_items(view, fb, width, height, *cell, -1, 15, left, top + h - third, w, third);
    // The usual creature drawer is chosen when a loader is bound; otherwise creatures are still
    // placed by the side plan and go through the fitted drawer.
    result = view->asset_loader_bound
                 ? m11_draw_tk1_cell_creatures(view, fb, width, height, cell, -1, M11_CREATURE_PLAN_SIDE, depth_index,
                                               side, left, top - kViewTop, w, h)
                 : draw_side_creatures_fitted(view, fb, width, height, *cell, depth_index, side, w, h);
    const int32_t band = h / 3 > 6 ? h / 3 : 6;
    result = m11_draw_cell_projectiles(view, fb, width, height, cell, -1, 15, left, top + (h - band) / 2, w, band);
    return result;
}
