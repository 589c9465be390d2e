/*
 * Paints door frames, panels and buttons, floor and ceiling pits, stairs and teleporter fields of
 * the first-person view into a framebuffer of one byte per pixel. The drawers find a position by
 * walking plan tables, route rows or depths, test the map cell there, and blit the chosen pieces.
 * Door panels take a longer path: the picture is copied into a buffer kept in the view, ornament
 * and damage are painted on that copy, and the result goes out through a flip mask. That buffer
 * and the world's random state are shared, so the order of calls and of random draws affects the
 * result.
 */
#include "gameview/compositor/tk1/view_doors_m11.h"

#include <cstdlib>
#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "tk1/rules/tk1_current_map.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_live_action_effects.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

// Added to view-relative rows when the code here writes to the framebuffer itself: a piece with
// dst_y 10 starts on framebuffer row 43.
constexpr int32_t kViewTop = 33;
// Key colour for pixels leaving the composed panel and for the button picture. Overlays painted
// onto the panel use kOverlayTransparent instead, so the two must not be swapped.
constexpr uint8_t kTransparent = 10;
constexpr int32_t kOverlayTransparent = 9;
constexpr int32_t kThievesEyeHole = 440;
constexpr int32_t kBashedOverlay = 439;
constexpr int32_t kDoorButton = 315;
constexpr int32_t kAmigaDoorButton = 453;
constexpr int32_t kElementPit = 2;
constexpr int32_t kElementStairs = 3;
constexpr int32_t kElementDoor = 4;
constexpr int32_t kElementTeleporter = 5;

// One ceiling pit position: the picture, the zone that gives its rectangle, and whether it is
// mirrored. Depth here runs from 0 to 2. Left and right lanes share a picture: at depth 2 both use
// 63, with flip set only for lane 1.
struct CeilingPitRoute {
    int32_t depth, lane, graphic, zone, flip;
};
constexpr CeilingPitRoute kCeilingPitRoutes[9] = {
    {2, -1, 63, 862, 0}, {2, 0, 64, 863, 0}, {2, 1, 63, 864, 1}, {1, -1, 65, 865, 0}, {1, 0, 66, 866, 0},
    {1, 1, 65, 867, 1},  {0, -1, 67, 868, 0}, {0, 0, 68, 869, 0}, {0, 1, 67, 870, 1},
};

// Indexed by depth_index from 0 to 3, so the ornament shrinks with distance.
// m11_draw_door_ornament checks that range before it reads the table.
constexpr int32_t s_doorOrnScaleNum[4] = {40, 30, 22, 16};

// The drawers call this before they touch the view, so it also serves as their null check.
bool graphics(const M11GameView *view) { return view && view->asset_loader_bound; }

// Returns a picture only when it has pixels and a positive size, so callers can use width, height
// and pixels after one null test. A negative number, such as the -1 from panel_graphic, comes back
// as null.
const M11Picture *load(M11GameView *view, int32_t graphic) {
    if (graphic < 0) return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

// A wanted lane outside -2 to 2 means every lane: 99 matches all of them, while -1 matches lane -1
// alone.
bool lane_matches(int32_t wanted, int32_t lane) { return wanted < -2 || wanted > 2 || wanted == lane; }
bool in_range(int32_t depth, int32_t first, int32_t last) { return depth >= first && depth <= last; }

// The grid holds depths 1 to 3 by lanes -1 to 1, row by row from the nearest depth. Depth 2, lane
// 1 is entry (2 - 1) * 3 + 1 + 1 = 5. Lanes -2 and 2 are not in it and give null.
const M11ViewportCell *grid_cell(const M11ViewportCell *cells, int32_t depth, int32_t lane) {
    if (!cells || depth < 1 || depth > 3 || lane < -1 || lane > 1) return nullptr;
    return &cells[(depth - 1) * 3 + lane + 1];
}

// The grid's cell where the grid has one, else a fresh sample.
const M11ViewportCell *cell_at(M11GameView *view, const M11ViewportCell *cells, int32_t depth, int32_t lane,
                               M11ViewportCell *scratch) {
    // A grid cell is returned even when its sampled flag is clear, so callers still need a test
    // such as is_door. Otherwise the result may point into scratch, which must live as long as the
    // result is used.
    if (const M11ViewportCell *c = grid_cell(cells, depth, lane)) return c;
    std::memset(scratch, 0, sizeof *scratch);
    return m11_sample_viewport_cell(view, depth, lane, scratch) == 1 ? scratch : nullptr;
}

// Unlike cell_at this never looks at the grid, and it also insists on the sampled flag. The result
// points into scratch.
const M11ViewportCell *sample(M11GameView *view, int32_t depth, int32_t lane, M11ViewportCell *scratch) {
    std::memset(scratch, 0, sizeof *scratch);
    return m11_sample_viewport_cell(view, depth, lane, scratch) == 1 && scratch->sampled ? scratch : nullptr;
}

bool is_door(const M11ViewportCell *c) { return c && c->sampled && c->element == kElementDoor; }
// Reads the cell without a null test, so callers check the pointer first, usually through is_door.
bool is_open(const M11ViewportCell *c) { return TK1_V1_Viewport_SquareIsOpenPc34Compat(c->square_byte) != 0; }
// A null or unsampled cell counts as not closed, so unknown squares do not hide the buttons behind
// them.
bool is_closed(const M11ViewportCell *c) { return c && c->sampled && !is_open(c); }

// The door thing of a door cell, or null.
const Tk1ThingDoor *door_thing(const M11GameView *view, const M11ViewportCell *c) {
    // Only the first thing on the square is looked at. References 0xFFFE and 0xFFFF are turned
    // away before the type is decoded, and the index is checked against door_count before the
    // array is touched.
    const Tk1DungeonThings *t = view->world.dungeon_things;
    const uint16_t f = c->first_thing;
    if (!t || !t->doors || f >= 0xFFFE || tk1_thing_type(f) != TK1_THING_DOOR) return nullptr;
    const int32_t index = tk1_thing_index(f);
    return index < t->door_count ? &t->doors[index] : nullptr;
}

// An open square has no button to draw, and neither has a door whose record cannot be found.
bool door_has_button(const M11GameView *view, const M11ViewportCell *c) {
    if (!is_door(c) || is_open(c)) return false;
    const Tk1ThingDoor *d = door_thing(view, c);
    return d && d->button != 0;
}

// A negative door_state means the cell carries no state of its own, so the low three bits of the
// square are used: a square byte of 0x95 gives state 5.
int32_t door_state(const M11ViewportCell *c) { return c->door_state >= 0 ? c->door_state : c->square_byte & 7; }
// Reduced to 0 or 1 because it is passed on as a number. The side door calls take it as it is; the
// centre door receipt takes the inverse.
int32_t door_vertical(const M11ViewportCell *c) { return c->door_orientation ? 1 : 0; }

// Returns the start of the map array, not the party's map; callers index it with party.map, which
// has been range checked here. The count is written only on success.
const Tk1MapDescriptor *current_map(const M11GameView *view, int32_t *count) {
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    const int32_t map = view->world.party.map;
    if (!h || !h->maps || map < 0 || map >= h->map_count) return nullptr;
    *count = h->map_count;
    return h->maps;
}

int32_t panel_graphic(const M11GameView *view, const M11ViewportCell *c, int32_t depth_index) {
    int32_t count = 0;
    const Tk1MapDescriptor *maps = current_map(view, &count);
    if (!maps) return -1;
    // The low bit of the door type chooses between the map's two door kinds. depth_index counts
    // from 0 for the nearest square, one less than the depth used by the grid.
    return tk1_v1_door_panel_graphic_for_current_map_depth_pc34(maps, count, view->world.party.map,
                                                                c->door_type & 1, depth_index);
}

M11Tk1Zone zone_of(const Tk1V1BlitPiece &p) {
    return M11Tk1Zone{p.graphic, p.src_x, p.src_y, p.dst_x, p.dst_y, p.width, p.height};
}

// The panel picture copied into the scratch; null when either is missing.
uint8_t *panel_into_scratch(M11GameView *view, int32_t graphic, int32_t *w, int32_t *h) {
    // The number first passes through the wall set mapping for the current state, so the picture
    // loaded may differ from the number the plan names.
    const M11Picture *p = load(view, m11_wallset_graphic_index_for_state(view, graphic));
    if (!p) return nullptr;
    // Multiplied in 64 bits so that a large picture cannot overflow before the buffer is sized.
    const int64_t size = (int64_t)p->width * p->height;
    uint8_t *scratch = m11_tk1_door_composite_scratch(view, size);
    if (!scratch) return nullptr;
    // Later steps paint on these pixels, so they work on a copy and leave the loaded picture as it
    // was. Rows are packed, which makes the width also the row stride.
    std::memcpy(scratch, p->pixels, (size_t)size);
    *w = p->width;
    *h = p->height;
    return scratch;
}

// The door's ornament drawn into the panel scratch (picture coordinates).
void ornament_into_scratch(M11GameView *view, const M11ViewportCell *c, int32_t depth_index, uint8_t *scratch,
                           int32_t w, int32_t h) {
    // Ordinals start at 1; zero or less means a bare door.
    if (c->door_ornament_ordinal <= 0) return;
    int32_t graphic = -1, set = -1;
    if (!m11_tk1_door_ornament_info(view, c->door_ornament_ordinal, &graphic, &set)) return;
    const M11Picture *o = load(view, graphic);
    if (!o) return;
    // The scratch holds the panel alone, so the panel is placed at the origin and the plan's
    // positions come out in picture coordinates, not view coordinates.
    const Tk1V1DoorPanelPlacement panel{0, 0, 0, h};
    Tk1V1DoorOrnamentRenderPlan plan;
    // Door ornament pictures start at number 441, so picture 444 becomes ornament 3.
    // m11_draw_door_ornament does the reverse when it loads one.
    if (!tk1_v1_door_ornament_render_plan_pc34(graphic - 441, depth_index, &panel, o->width, o->height, &plan))
        return;
    m11_blit_scaled_palette_map_region(o, plan.src_x, plan.src_y, plan.src_width, plan.src_rows, scratch, w, h,
                                       plan.dst_x, plan.dst_y, plan.width, plan.height, plan.transparent,
                                       plan.has_remap ? plan.remap : nullptr);
}

// Stretches the overlay to the full panel whatever its own size, so one picture serves panels of
// different sizes. Colour 9 leaves the panel showing.
void overlay_into_scratch(M11GameView *view, int32_t graphic, uint8_t *scratch, int32_t w, int32_t h) {
    const M11Picture *o = load(view, graphic);
    if (!o) return;
    m11_blit_scaled_palette_map_region(o, 0, 0, o->width, o->height, scratch, w, h, 0, 0, w, h, kOverlayTransparent,
                                       nullptr);
}

// Copies pieces out of the composed scratch through the flip mask, colour
// 10 left out. 1 when every piece was inside the picture.
int copy_pieces(const uint8_t *scratch, int32_t w, int32_t h, const Tk1V1BlitPiece *pieces, int32_t count,
                int32_t flip, uint8_t *fb, int32_t width, int32_t height) {
    int result = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1V1BlitPiece &p = pieces[i];
        // A source rectangle that leaves the picture ends the loop, so later pieces are not copied
        // either, while earlier ones stay drawn. The sums are 64-bit to keep large values from
        // wrapping.
        if (p.src_x < 0 || p.src_y < 0 || p.width < 0 || p.height < 0 || (int64_t)p.src_x + p.width > w ||
            (int64_t)p.src_y + p.height > h)
            break;
        for (int32_t r = 0; r < p.height; ++r) {
            // Clipping is done per row and per pixel, so a piece may hang over any edge of the
            // framebuffer and its visible part is still drawn.
            const int64_t fy = (int64_t)p.dst_y + kViewTop + r;
            if (fy < 0 || fy >= height) continue;
            for (int32_t col = 0; col < p.width; ++col) {
                const int64_t fx = (int64_t)p.dst_x + col;
                if (fx < 0 || fx >= width) continue;
                int32_t sx = 0, sy = 0;
                // The destination runs straight while the source position is what gets mirrored,
                // so a flip changes the picture but never where the piece stands. A position
                // without a source pixel is skipped.
                if (!tk1_v1_f0111_composed_source_xy_pc34(w, h, p.src_x + col, p.src_y + r, flip, &sx, &sy))
                    continue;
                const uint8_t v = scratch[(size_t)sy * (size_t)w + (size_t)sx];
                // A pixel of colour 10 leaves whatever was drawn before, which is how the
                // background shows through holes in the panel.
                if (v != kTransparent) fb[(size_t)fy * (size_t)width + (size_t)fx] = v;
            }
        }
        result = 1;
    }
    return result;
}

// Shared by the side and centre buttons. view_index picks both the box and the palette remap: 0
// for depth 3 in lane 1, then 1, 2 and 3 for the centre squares from far to near.
int draw_button(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t view_index, bool scaled) {
    const Tk1Viewport3DFrameBox *box = tk1_v1_viewport_get_door_button_frame_pc34(1, view_index);
    if (!box) return 0;
    // Title B's Amiga graphics keep the button picture at a number of their own.
    const M11Picture *p = load(view, view->asset_loader.rqz_amiga ? kAmigaDoorButton : kDoorButton);
    if (!p) return 0;
    // The box edges are inclusive, hence the extra one: left 10 and right 19 make a width of 10.
    const int32_t w = box->right - box->left + 1, h = box->bottom - box->top + 1;
    const uint8_t *remap = tk1_v1_viewport_get_door_button_palette_remap_pc34(view_index);
    // The scaled call is given the key colour explicitly, while the other blitter has no such
    // argument. Both take the same box and remap.
    if (scaled)
        return m11_blit_scaled_palette_map_region(p, 0, 0, p->width, p->height, fb, width, height, box->left,
                                                  box->top + kViewTop, w, h, kTransparent, remap) != nullptr;
    return m11_blit_f0129_palette_map_pc34(p, fb, width, height, box->left, box->top + kViewTop, w, h, remap) !=
           nullptr;
}

Tk1ViewportLaneVisibility lanes_of(const M11ViewportCell *cells) { return m11_tk1_lane_visibility(cells); }

}  // namespace

// Hands out the one panel buffer the view owns. Its old contents are not cleared, so callers must
// fill it. A pointer from an earlier call may dangle once a larger size is requested, so only one
// panel can be composed at a time.
uint8_t *m11_tk1_door_composite_scratch(M11GameView *view, int64_t size) {
    if (!view || size <= 0) return nullptr;
    // The buffer only grows. After a panel of 9000 bytes, one of 2000 reuses the same memory.
    if (view->door_composite && size <= view->door_composite_size) return view->door_composite;
    // On failure realloc leaves the old block valid. The view's pointer and size change only after
    // success, so they keep matching.
    void *grown = std::realloc(view->door_composite, (size_t)size);
    if (!grown) return nullptr;
    view->door_composite = static_cast<uint8_t *>(grown);
    view->door_composite_size = size;
    return view->door_composite;
}

// Gives the map's graphic set for this door, chosen by the low bit of the door type. Without a
// current map it is -1, which never equals the animated set 3.
int32_t m11_tk1_current_door_set(const M11GameView *view, const M11ViewportCell *cell) {
    if (!view || !cell) return -1;
    int32_t count = 0;
    const Tk1MapDescriptor *maps = current_map(view, &count);
    if (!maps) return -1;
    const Tk1MapDescriptor &m = maps[view->world.party.map];
    return (cell->door_type & 1) ? m.word_c_bits12_15 : m.word_c_bits8_11;
}

// Works from the farthest depth to the nearest so that closer frames cover those behind. The
// result is that of the last frame drawn, and 0 if none was.
int m11_draw_tk1_center_door_frames(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                    int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells) {
    if (!graphics(view) || !fb || !cells) return 0;
    int result = 0;
    for (int32_t depth = 3; depth >= 1; --depth) {
        if (!in_range(depth, first_depth, last_depth)) continue;
        const M11ViewportCell *c = grid_cell(cells, depth, 0);
        if (!is_door(c)) continue;
        const int32_t depth_index = depth - 1;
        Tk1V1CenterDoorHostReceipt receipt;
        tk1_v1_center_door_host_material_receipt_pc34(depth_index, door_state(c), door_vertical(c) ? 0 : 1,
                                                      panel_graphic(view, c, depth_index), &receipt);
        Tk1V1CenterDoorPlan plan;
        // Here receipt.valid is enough, whereas m11_draw_tk1_center_doors asks for the call's
        // return value. A frame can therefore be drawn where the panel is not.
        if (!receipt.valid || !tk1_v1_center_door_render_plan_for_depth_pc34(depth_index, &plan)) continue;
        // The frame pieces only; the panel is the door drawer's.
        M11Tk1CenterDoorComposed composed{};
        // The receipt lists frame pieces first and panel pieces after them, and plan.count is the
        // border. With a count of 3 and five pieces, 0 to 2 are drawn here and 3 and 4 belong to
        // m11_draw_tk1_center_doors.
        for (int32_t i = 0; i < plan.count && i < receipt.piece_count; ++i)
            composed.pieces[composed.count++] = zone_of(receipt.pieces[i]);
        // Set just past the last piece, so no frame piece lies at or beyond it.
        composed.first_flipped = composed.count;
        composed.identity[0] = depth_index;
        composed.identity[1] = door_state(c);
        composed.identity[2] = door_vertical(c) ? 0 : 1;
        result = m11_draw_tk1_center_door_material_receipt(view, fb, width, height, &composed);
    }
    return result;
}

// Follows the plan table's own order, not a depth loop, so the table decides which frame covers
// which. The lane argument limits the pass to one column or, when out of range, to none in
// particular.
int m11_draw_tk1_side_door_frames(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                  int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells,
                                  int32_t lane) {
    if (!graphics(view) || !fb) return 0;
    const Tk1ViewportLaneVisibility lanes = lanes_of(cells);
    int result = 0;
    for (int32_t i = 0; i < tk1_v1_side_door_render_plan_count_pc34(); ++i) {
        Tk1V1SideDoorPlan plan;
        if (!tk1_v1_side_door_render_plan_at_pc34(i, &plan) || !in_range(plan.depth, first_depth, last_depth) ||
            !lane_matches(lane, plan.lateral) || plan.frame_count < 1)
            continue;
        // Tested before the cell is fetched, so a hidden lane costs no sampling.
        if (!tk1_viewport_3d_side_lane_clear_from_visibility_pc34(&lanes, plan.depth, plan.lateral)) continue;
        M11ViewportCell scratch;
        // Depth 3 in lanes -2 and 2 lies outside the grid, so cell_at samples it afresh.
        if (!is_door(cell_at(view, cells, plan.depth, plan.lateral, &scratch))) continue;
        // At most two entries of plan.frame are read, even if frame_count is larger.
        for (int32_t f = 0; f < plan.frame_count && f < 2; ++f) {
            const M11Tk1Zone z = zone_of(plan.frame[f]);
            result = m11_draw_tk1_zone_blit(view, fb, width, height, &z);
        }
    }
    return result;
}

// Handles the single square at depth 3, lane 1, the one side door whose button is drawn here. It
// needs a clear lane and a closed door with a button.
int m11_draw_tk1_d3r_door_button(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                 const M11ViewportCell *cells) {
    if (!graphics(view) || !fb || !cells) return 0;
    const Tk1ViewportLaneVisibility lanes = lanes_of(cells);
    if (!tk1_viewport_3d_side_lane_clear_from_visibility_pc34(&lanes, 3, 1)) return 0;
    if (!door_has_button(view, grid_cell(cells, 3, 1))) return 0;
    return draw_button(view, fb, width, height, 0, false);
}

int m11_draw_tk1_center_door_buttons(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                     const M11ViewportCell *cells, int32_t depth_index) {
    if (!graphics(view) || !fb || !cells || depth_index < 0 || depth_index > 2) return 0;
    int32_t nearest_closed = -1;
    // Searches from the nearest square outwards. If the closed square is at depth 2,
    // nearest_closed is 1: the button at index 2 is dropped, while the one at index 1 is still
    // drawn because a door does not hide its own button.
    for (int32_t i = 0; i < 3 && nearest_closed < 0; ++i)
        if (is_closed(grid_cell(cells, i + 1, 0))) nearest_closed = i;
    // A button behind the nearest closed square cannot be seen.
    if (nearest_closed >= 0 && depth_index > nearest_closed) return 0;
    if (!door_has_button(view, grid_cell(cells, depth_index + 1, 0))) return 0;
    // Box numbers run the other way from depth: index 0, the nearest, uses box 3 and index 2 uses
    // box 1. Only the nearest button goes through the scaled blit.
    return draw_button(view, fb, width, height, 3 - depth_index, depth_index == 0);
}

// Draws the panels that belong in the frames from m11_draw_tk1_center_door_frames, again from far
// to near. Open doors are not filtered by is_open as they are at the sides; the receipt decides
// whether there is a panel to draw.
int m11_draw_tk1_center_doors(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                              int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells) {
    if (!graphics(view) || !fb || !cells) return 0;
    int result = 0;
    for (int32_t depth_index = 2; depth_index >= 0; --depth_index) {
        if (!in_range(depth_index + 1, first_depth, last_depth)) continue;
        const M11ViewportCell *c = grid_cell(cells, depth_index + 1, 0);
        if (!is_door(c)) continue;
        const int32_t state = door_state(c);
        Tk1V1CenterDoorHostReceipt receipt;
        // Kept in a variable and tested only after the random draw, so an incomplete receipt
        // cannot change how often the random state advances.
        const int complete = tk1_v1_center_door_host_material_receipt_pc34(
            depth_index, state, door_vertical(c) ? 0 : 1, panel_graphic(view, c, depth_index), &receipt);
        const int32_t set = m11_tk1_current_door_set(view, c);
        // Only set 3 is animated, and not in state 0. Other doors leave the random state alone.
        const bool animated = set == 3 && state != 0;
        // The original draws the animation value before it looks at any
        // picture, so the draw happens whether or not the door is drawn.
        const int32_t random = animated ? F0732_COMBAT_RngRandom_Compat(&view->world.random_state, 4) : 0;
        int32_t flag = 0;
        const int32_t flip = tk1_v1_f0111_animated_door_flip_mask_pc34(set, state, random, &flag);
        // The mask call must agree with the test above on whether this door is animated. A
        // disagreement or a negative mask skips the panel, but the random value has already been
        // used.
        if (flip < 0 || (flag != 0) != animated || !complete) continue;
        Tk1V1CenterDoorPlan plan;
        // No piece beyond the frame pieces means the door has no panel in this state.
        if (!tk1_v1_center_door_render_plan_for_depth_pc34(depth_index, &plan) || plan.count >= receipt.piece_count)
            continue;
        int32_t w = 0, h = 0;
        // The first panel piece names the picture, and all the panel pieces are then cut from that
        // one composed copy.
        uint8_t *scratch = panel_into_scratch(view, receipt.pieces[plan.count].graphic, &w, &h);
        if (!scratch) continue;
        // The order matters: ornament first, then the eye's hole, then the damage, so each later
        // layer covers the earlier ones. The eye applies to the nearest door only.
        ornament_into_scratch(view, c, depth_index, scratch, w, h);
        if (depth_index == 0 && view->world.lifecycle.thieves_eye != 0)
            overlay_into_scratch(view, kThievesEyeHole, scratch, w, h);
        if (state == 5) overlay_into_scratch(view, kBashedOverlay, scratch, w, h);
        result = copy_pieces(scratch, w, h, receipt.pieces + plan.count, receipt.piece_count - plan.count, flip, fb,
                             width, height);
    }
    return result;
}

// Composes and copies one side panel for both side door drawers. The caller supplies the pieces;
// this function works out the flip and damage for the same door and checks that they fit.
int m11_draw_tk1_side_door_composite(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                     const M11ViewportCell *door, const Tk1V1SideDoorPlan *plan,
                                     const Tk1V1BlitPiece *blits, int32_t blit_count) {
    if (!graphics(view) || !fb || !door || !plan || !blits || blit_count < 1 || blit_count > 2 ||
        plan->depth_index < 0 || plan->depth_index > 2)
        return 0;
    const int32_t graphic = panel_graphic(view, door, plan->depth_index);
    int32_t w = 0, h = 0;
    uint8_t *scratch = panel_into_scratch(view, graphic, &w, &h);
    if (!scratch) return 0;
    ornament_into_scratch(view, door, plan->depth_index, scratch, w, h);
    const int32_t set = m11_tk1_current_door_set(view, door);
    // Drawn after the panel has loaded, so a missing picture here uses no random value. The centre
    // doors differ: they draw first. Moving this line would change every later random result.
    const int32_t random = set == 3 ? F0732_COMBAT_RngRandom_Compat(&view->world.random_state, 4) : 0;
    Tk1V1F0111Composition composition;
    Tk1V1BlitPiece pieces[2];
    // The composition lists its own pieces, but only their number is compared. What gets copied is
    // the caller's blits, so a mismatch means the two plans describe different panels and nothing
    // is drawn.
    if (!tk1_v1_side_door_f0111_composition_pc34(plan, door_state(door), door_vertical(door), graphic, set, random,
                                                 &composition, pieces) ||
        composition.piece_count != blit_count || (composition.flip_flag != 0) != (set == 3) || composition.flip < 0)
        return 0;
    if (composition.destroyed) overlay_into_scratch(view, kBashedOverlay, scratch, w, h);
    return copy_pieces(scratch, w, h, blits, blit_count, composition.flip, fb, width, height);
}

// Panels for the side lanes, in plan table order. It shares the table and the visibility test with
// m11_draw_tk1_side_door_frames.
int m11_draw_tk1_side_doors(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t first_depth,
                            int32_t last_depth, const M11ViewportCell *cells, int32_t lane) {
    if (!graphics(view) || !fb) return 0;
    const Tk1ViewportLaneVisibility lanes = lanes_of(cells);
    int result = 0;
    for (int32_t i = 0; i < tk1_v1_side_door_render_plan_count_pc34(); ++i) {
        Tk1V1SideDoorPlan plan;
        if (!tk1_v1_side_door_render_plan_at_pc34(i, &plan)) continue;
        // The far outer door fronts have their own drawer.
        if (plan.depth == 3 && (plan.lateral == -2 || plan.lateral == 2)) continue;
        if (!in_range(plan.depth, first_depth, last_depth) || !lane_matches(lane, plan.lateral)) continue;
        if (!tk1_viewport_3d_side_lane_clear_from_visibility_pc34(&lanes, plan.depth, plan.lateral)) continue;
        M11ViewportCell scratch;
        const M11ViewportCell *c = cell_at(view, cells, plan.depth, plan.lateral, &scratch);
        // Open doors leave before the composite is built, so they use no random value even in the
        // animated set.
        if (!is_door(c) || is_open(c)) continue;
        Tk1V1BlitPiece blits[2];
        // The plan yields at most the two pieces that fit in blits; fewer than one means nothing
        // of the panel shows in this state.
        const int32_t n = tk1_v1_side_door_panel_blits_for_draw_pc34(&plan, door_state(c), door_vertical(c), blits);
        if (n >= 1) result = m11_draw_tk1_side_door_composite(view, fb, width, height, c, &plan, blits, n);
    }
    return result;
}

// Draws the door fronts that m11_draw_tk1_side_doors passes over, in lanes -2 and 2 at depth 3,
// with the same composite.
void m11_draw_tk1_d3l2_d3r2_f0111_door_fronts(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                              const M11ViewportCell *cells, int32_t lane) {
    if (!graphics(view) || !fb) return;
    const Tk1ViewportLaneVisibility lanes = lanes_of(cells);
    for (int32_t i = 0; i < tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_count_pc34(); ++i) {
        const Tk1V1DoorFrontPairSpec *spec = tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_at_pc34(i);
        if (!spec || spec->depth > 3 || !lane_matches(lane, spec->lateral)) continue;
        if (!tk1_viewport_3d_side_lane_clear_from_visibility_pc34(&lanes, spec->depth, spec->lateral)) continue;
        M11ViewportCell scratch;
        // The grid has no cells this far out, so the square is always sampled. The cells argument
        // only feeds the visibility test.
        const M11ViewportCell *c = sample(view, spec->depth, spec->lateral, &scratch);
        if (!is_door(c) || is_open(c)) continue;
        Tk1V1DoorFrontMaterialPlan material;
        Tk1V1SideDoorPlan plan;
        // Both plans must exist before anything is drawn; the side door plan is the one the
        // composite then uses.
        if (!tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_material_plan_pc34(spec, &material) ||
            !tk1_v1_side_door_render_plan_for_rel_pc34(spec->depth, spec->lateral, &plan))
            continue;
        Tk1V1BlitPiece blits[2];
        const int32_t n = tk1_v1_side_door_panel_blits_for_draw_pc34(&plan, door_state(c), door_vertical(c), blits);
        if (n >= 1) m11_draw_tk1_side_door_composite(view, fb, width, height, c, &plan, blits, n);
    }
}

// Draws one depth per call, so a caller can place other things between depths. The depth must also
// lie within the first and last depth.
int m11_draw_tk1_floor_pits(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t first_depth,
                            int32_t last_depth, int32_t depth, int32_t lane) {
    if (!graphics(view) || !fb) return 0;
    int result = 0;
    for (int32_t i = 0; i < tk1_v1_floor_pit_plan_count_pc34(); ++i) {
        Tk1V1FloorPitPlan plan;
        if (!tk1_v1_floor_pit_render_plan_at_pc34(i, &plan) || plan.depth != depth ||
            !in_range(depth, first_depth, last_depth) || !lane_matches(lane, plan.lateral))
            continue;
        M11ViewportCell scratch;
        const M11ViewportCell *c = sample(view, plan.depth, plan.lateral, &scratch);
        if (!c || c->element != kElementPit || !tk1_v1_floor_pit_square_draws_pc34(c->square_byte)) continue;
        const bool invisible = tk1_v1_floor_pit_square_uses_invisible_pc34(c->square_byte) != 0;
        // A hidden pit is drawn only where the plan has a picture for it; elsewhere the floor
        // stays plain.
        if (invisible && !plan.has_invisible) continue;
        const M11Tk1Zone z = zone_of(invisible ? plan.invisible : plan.pit);
        result = m11_draw_tk1_zone_blit(view, fb, width, height, &z);
    }
    return result;
}

int m11_draw_tk1_stairs(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t first_depth,
                        int32_t last_depth, int32_t depth, int32_t lane) {
    if (!graphics(view) || !fb) return 0;
    int result = 0;
    // This graphics set has its own stairs drawer and covers lanes -1 to 1 only, so the plan table
    // below is never reached for it.
    if (m11_is_tk1_media009(view)) {
        if (!in_range(depth, first_depth, last_depth)) return 0;
        for (int32_t l = -1; l <= 1; ++l) {
            if (!lane_matches(lane, l)) continue;
            M11ViewportCell scratch;
            const M11ViewportCell *c = sample(view, depth, l, &scratch);
            if (c && c->element == kElementStairs)
                result = m11_draw_tk1_media009_stairs(view, fb, width, height, depth, l, c->square_byte);
        }
        return result;
    }
    for (int32_t i = 0; i < tk1_v1_stairs_render_plan_count_pc34(); ++i) {
        Tk1V1StairsPlan listed;
        if (!tk1_v1_stairs_render_plan_at_pc34(i, &listed) || listed.depth != depth ||
            !in_range(depth, first_depth, last_depth) || !lane_matches(lane, listed.lateral))
            continue;
        M11ViewportCell scratch;
        const M11ViewportCell *c = sample(view, listed.depth, listed.lateral, &scratch);
        if (!c || c->element != kElementStairs) continue;
        Tk1V1StairsPlan plan;
        // The square's byte and the party's direction together decide how the stairs are seen, so
        // turning on the spot can change the plan chosen.
        if (!tk1_v1_stairs_render_plan_for_square_pc34(listed.depth, listed.lateral, c->square_byte,
                                                       view->world.party.direction, &plan))
            continue;
        // The plans list the front and the side view of a square apart;
        // only the one the square is seen as is drawn.
        if (plan.front != listed.front || plan.side != listed.side) continue;
        const M11Tk1Zone z = zone_of(tk1_v1_stairs_square_is_up_pc34(c->square_byte) ? plan.up : plan.down);
        result = m11_draw_tk1_zone_blit(view, fb, width, height, &z);
    }
    return result;
}

// Shows the hole in the ceiling left by an open pit on the level above. The cell in view supplies
// only the coordinates; the test is made on the square over it.
int m11_draw_tk1_ceiling_pit_at(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t depth,
                                int32_t lane) {
    if (!fb || !graphics(view)) return 0;
    const CeilingPitRoute *route = nullptr;
    for (const CeilingPitRoute &r : kCeilingPitRoutes)
        if (r.depth == depth && r.lane == lane) route = &r;
    if (!route) return 0;
    M11ViewportCell scratch;
    const M11ViewportCell *c = sample(view, depth, lane, &scratch);
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    const int32_t map = view->world.party.map;
    if (!c || !h || !h->maps || !h->squares_loaded || map < 0 || map >= h->map_count) return 0;
    int x = c->square_x, y = c->square_y;
    // Moves one level up and rewrites x and y into that map's own coordinates, since maps need not
    // line up. A negative result means there is no level there.
    const int above = tk1_v1_f0154_location_after_level_change(h, map, -1, &x, &y);
    uint8_t byte = 0;
    // The top three bits must be 2, the pit element, and bit 3 must be set. 0x4C passes because
    // 0x4C & 0xE8 is 0x48; 0x40 fails because bit 3 is clear.
    if (above < 0 || !orch_read_square_byte_compat(h, above, x, y, &byte) || (byte & 0xE8) != 0x48) return 0;
    Tk1V1Rect rect;
    if (!tk1_v1_ceiling_pit_viewport_rect_for_profile_pc34(0, route->graphic, route->zone, route->flip, &rect))
        return 0;
    const M11Tk1Zone z{route->graphic, 0, 0, rect.x, rect.y, rect.width, rect.height};
    return m11_draw_tk1_zone_blit_maybe_flip(view, fb, width, height, &z, route->flip ? 1 : 0);
}

// Paints the shimmering field over one square, pixel by pixel, and returns 1 only if at least one
// pixel was written.
int m11_draw_tk1_teleporter_field_at(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                     int32_t depth, int32_t lane) {
    if (!graphics(view) || !fb) return 0;
    int result = 0;
    for (int32_t i = 0; i < tk1_v1_field_render_plan_count_pc34(); ++i) {
        Tk1V1FieldPlan plan;
        if (!tk1_v1_field_render_plan_at_pc34(i, &plan) || plan.depth != depth || plan.lateral != lane) continue;
        M11ViewportCell scratch;
        const M11ViewportCell *c = sample(view, depth, lane, &scratch);
        if (!c || c->element != kElementTeleporter || !tk1_v1_field_square_is_visible_open_pc34(c->square_byte))
            continue;
        if (plan.width < 1 || plan.height < 1) continue;
        Tk1V1FieldAssetBinding binding;
        if (!tk1_v1_field_asset_binding_pc34(&plan, &binding)) continue;
        const M11Picture *field = load(view, binding.field_graphic);
        const M11Picture *mask = binding.has_mask ? load(view, binding.mask_graphic) : nullptr;
        // A field whose plan asks for a mask is not drawn without it, since it would fill its
        // whole rectangle.
        if (!field || (binding.has_mask && !mask)) continue;
        // Two draws per field, only once its pictures are in hand.
        const int32_t flip = F0732_COMBAT_RngRandom_Compat(&view->world.random_state, 2);
        // One flip and one phase serve the whole field, so its pixels stay consistent with each
        // other. The flip must be drawn first, as swapping the two calls would give different
        // values from the same random state.
        const int32_t phase = F0732_COMBAT_RngRandom_Compat(&view->world.random_state, 32);
        for (int32_t r = 0; r < plan.height; ++r) {
            const int64_t fy = (int64_t)plan.y + kViewTop + r;
            if (fy < 0 || fy >= height) continue;
            for (int32_t col = 0; col < plan.width; ++col) {
                const int64_t fx = (int64_t)plan.x + col;
                if (fx < 0 || fx >= width) continue;
                uint8_t colour = 0;
                // The call returns zero for a pixel the field does not cover, and the background
                // stays. The widths are passed twice because rows are packed and the stride equals
                // the width.
                if (tk1_v1_field_bitmap_pixel_with_phase_pc34(
                        &plan, flip, phase, col, r, field->pixels, field->width, field->height, field->width,
                        mask ? mask->pixels : nullptr, mask ? mask->width : 0, mask ? mask->height : 0,
                        mask ? mask->width : 0, &colour)) {
                    fb[(size_t)fy * (size_t)width + (size_t)fx] = colour;
                    result = 1;
                }
            }
        }
    }
    return result;
}

// Index 0 to 2 selects pictures 86 to 88. Boxes of seven rows or fewer are left undrawn.
int m11_draw_door_side_asset(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                             int32_t w, int32_t h, int32_t index) {
    if (!graphics(view) || !fb || h <= 7 || w < 1 || index < 0 || index > 2) return 0;
    const M11Picture *p = load(view, 86 + index);
    if (!p) return 0;
    M11_AssetLoader_BlitScaled(p, fb, width, height, x, y, w, h, 0);
    return 1;
}

// Ornament drawer for the game kinds above the dungeon file kind; the others return at once. It
// fits the picture directly into the given box and does not use the panel scratch.
void m11_draw_door_ornament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                            int32_t w, int32_t h, int32_t ordinal, int32_t depth_index) {
    if (!graphics(view) || !fb || view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE || ordinal < 0 || ordinal > 15 ||
        depth_index < 0 || depth_index > 3 || w < 1 || h < 1)
        return;
    const int32_t map = view->world.party.map;
    // The ornament cache is indexed by map, so the number is limited to 0 to 31 before the cache
    // is filled or read.
    if (map < 0 || map > 31) return;
    m11_ensure_ornament_cache(view, map);
    const M11OrnamentCacheMap &cache = view->ornament_cache[map];
    // The cache must be ensured first, because lists_valid tells whether that worked. A negative
    // entry means this ordinal has no ornament.
    if (!cache.lists_valid || cache.door[ordinal] < 0) return;
    const M11Picture *p = load(view, 441 + cache.door[ordinal]);
    if (!p) return;
    m11_blit_scaled_fit_centred(p, fb, width, height, x, y, w, h, s_doorOrnScaleNum[depth_index]);
}
