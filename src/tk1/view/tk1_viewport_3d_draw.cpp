/*
 * Builds the first-person dungeon picture, one byte per pixel, in view->target, and copies it with
 * shifted colours into a screen frame. tk1_viewport_3d_draw_frame drives the work: it stores the
 * party's place, lays floor and ceiling, paints walls and doors from depth 3 to depth 1 so that
 * near pieces cover far ones, and ends with a pass over the draw-order table. Pictures come from
 * the view's graphic callback, with built-in bitmaps behind it for walls and door frames. Wall
 * drawing depends on view->wall_parity, which is computed before the first wall.
 */
#include "tk1/view/tk1_viewport_3d_draw.h"

#include <cstring>

#include "tk1/view/tk1_coord_tables.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_item_aspects.h"

namespace {

constexpr int32_t kW = TK1_VIEWPORT_WIDTH;
constexpr int32_t kH = TK1_VIEWPORT_HEIGHT;
constexpr uint8_t kTransparent = TK1_VIEWPORT_TRANSPARENT;
// A built-in bitmap is a whole viewport picture, so this is also the distance between two
// neighbours in the built-in block.
constexpr int32_t kBuiltinBytes = kW * kH;
constexpr const char *kClipCitation = "DUNVIEW:3053-3058,3198-3204; COORD:2390-2409; IMAGE3:866-889";

// Built-in door frames and tops, by index into the context's door-frame ids.
enum BuiltinDoor : int32_t {
    kBuiltinD3SideFrame = 0,
    kBuiltinD3CFrame = 1,
    kBuiltinD2CFrame = 2,
    kBuiltinD1CFrame = 3,
    kBuiltinD2Top = 5,
    kBuiltinD1Top = 6,
};

// Transparent and Mirrored both skip kTransparent pixels, while Opaque copies them like any other
// colour. Mirrored reads the source from its right edge.
enum class Blit { Transparent, Opaque, Mirrored };

// Shared blit behind the wall, door and pit draws. The source rows are taken as sw bytes apart
// with no padding. True means that the clip left an area to draw, even if each pixel in it turned
// out transparent.
bool box_blit(Tk1Viewport3D *view, const uint8_t *pixels, int32_t sw, int32_t sh, const Tk1Viewport3DFrameBox *box,
              Blit mode) {
    if (!view || !view->target || !box || !pixels) return false;
    // Clipping comes before any pointer arithmetic, so the loops below need no bounds tests of
    // their own.
    const Tk1Viewport3DWallBlitClip c = tk1_viewport_3d_resolve_wall_blit_clip_gate(box, sw, sh);
    if (!c.drawable) return false;
    for (int32_t r = 0; r < c.height; ++r) {
        const uint8_t *src = pixels + (size_t)(c.src_y + r) * (size_t)sw;
        uint8_t *dst = view->target + (size_t)(c.dst_y + r) * (size_t)view->pitch + (size_t)c.dst_x;
        if (mode == Blit::Opaque) {
            std::memcpy(dst, src + c.src_x, (size_t)c.width);
            continue;
        }
        for (int32_t col = 0; col < c.width; ++col) {
            // Mirroring is about the whole source width, so source_x then counts from the right
            // edge: with sw 10 and src_x 2 the columns read are 7, 6, 5 and so on. The clip keeps
            // width at or below sw - src_x, so the index does not drop below 0.
            const int32_t sx = mode == Blit::Mirrored ? sw - 1 - c.src_x - col : c.src_x + col;
            const uint8_t v = src[sx];
            if (v != kTransparent) dst[col] = v;
        }
    }
    return true;
}

// The public draws take bitmaps from their callers and check them here, because box_blit itself
// tests the pixel pointer but leaves the sizes to the clip.
bool valid_bitmap(const Tk1Viewport3DBitmap *b) { return b && b->pixels && b->width > 0 && b->height > 0; }

// A picture from the provider, or the built-in bitmap of `builtin_id` when
// allowed.
bool fetch(const Tk1Viewport3D *view, int32_t graphic, Tk1Viewport3DBitmap *out) {
    *out = Tk1Viewport3DBitmap{};
    // The output has been emptied by now, so a failed fetch leaves null pixels and zero sizes
    // behind.
    if (!view->graphic) return false;
    const uint8_t *px = nullptr;
    int32_t w = 0, h = 0;
    // A callback that reports success but hands back no pixels or a zero size counts as a failure.
    // The graphic number is narrowed to 16 bits on the way.
    if (!view->graphic(view->graphic_user, (int16_t)graphic, &px, &w, &h) || !px || w <= 0 || h <= 0) return false;
    *out = {px, w, h};
    return true;
}

// Built-in ids are negative, and the negated id is the index into the block: -1 starts at
// kBuiltinBytes and -64 is the last one accepted. Zero or a positive id means that there is no
// built-in picture.
bool builtin(int32_t id, Tk1Viewport3DBitmap *out) {
    const uint8_t *block = tk1_viewport_3d_wall_frame_bitmaps();
    if (!block || id >= 0 || id < -64) return false;
    *out = {block + (size_t)kBuiltinBytes * (size_t)(-id), kW, kH};
    return true;
}

// Bit 0 of source_only forbids the built-in door pieces. The test for a loaded block lets callers
// skip the attempt altogether.
bool fallback_allowed(const Tk1Viewport3D *view) {
    return (view->source_only & 1) == 0 && tk1_viewport_3d_wall_frame_bitmaps() != nullptr;
}

// Turns a depth ahead of the party and a sideways step into map coordinates. It reads facing and
// party_x/party_y from the view, so those must be stored before the first call.
bool map_square(const Tk1Viewport3D *view, int32_t depth, int32_t lateral, int16_t *x, int16_t *y) {
    return tk1_viewport_3d_resolve_relative_map_xy(view->facing, depth, lateral, view->party_x, view->party_y, x,
                                                  y) == 1;
}

// Column and row are checked separately, since a column past the edge would otherwise land in the
// next row of the map.
bool inside_map(const Tk1Viewport3D *view, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < view->map_width && y < view->map_height;
}

// A missing map and a square outside it both read as 0. Without an invisible_pit_map the pits are
// therefore visible, and without a stairs_map the stairs are unmarked.
uint8_t map_byte(const uint8_t *map, const Tk1Viewport3D *view, int32_t x, int32_t y) {
    if (!map || !inside_map(view, x, y)) return 0;
    return map[(size_t)y * (size_t)view->map_width + (size_t)x];
}

// Unlike tk1_viewport_3d_get_dungeon_element this does not fall back to square_map. The -1 lies
// outside the range of a map byte, so it cannot be mistaken for an element.
int32_t raw_element(const Tk1Viewport3D *view, int32_t x, int32_t y) {
    if (!view->element_map) return -1;
    return map_byte(view->element_map, view, x, y);
}

bool table_box(const int32_t *table, Tk1Viewport3DFrameBox *box) {
    return tk1_viewport_3d_frame_box_from_table(table, box) == 1;
}

// The wall of a slot through a square's wall frame, mirrored at parity 1.
bool draw_slot_wall(Tk1Viewport3D *view, int32_t slot, int32_t square_id) {
    const Tk1Viewport3DFrameBox *frame = tk1_viewport_3d_get_wall_frame(square_id);
    // The slot indexes wall_set_active below, so it is checked here before either picture source
    // is tried.
    if (!frame || slot < 0 || slot >= TK1_VIEWPORT_WALL_SLOTS) return false;
    Tk1Viewport3DBitmap b;
    // The provider's wall set is asked first. The built-in that stands in for a slot is whatever
    // id wall_set_active holds for it, and an id of 0 there means no wall picture.
    if (!fetch(view, TK1_VIEWPORT_WALLSET_GRAPHIC_BASE + slot, &b) && !builtin(view->wall_set_active[slot], &b))
        return false;
    return box_blit(view, b.pixels, b.width, b.height, frame, view->wall_parity ? Blit::Mirrored : Blit::Transparent);
}

// The built-in picture is viewport sized, so the box's source_x and source_y choose which part of
// it becomes the door piece.
bool draw_builtin_door(Tk1Viewport3D *view, int32_t index, const Tk1Viewport3DFrameBox *box, bool mirrored) {
    Tk1Viewport3DBitmap b;
    if (!builtin(view->door_frame_ids[index], &b)) return false;
    return box_blit(view, b.pixels, b.width, b.height, box, mirrored ? Blit::Mirrored : Blit::Transparent);
}

// Parity 1 mirrors the pictures, which would put a left wall's shape on the right, so the left and
// right slots change places at the same time. D2L, for example, uses slot 8 plainly at parity 0
// and slot 7 mirrored at parity 1.
int32_t wall_slot_for_side(int32_t square_id, int32_t parity) {
    switch (square_id) {
    case TK1_VSQ_D2L: return parity ? 7 : 8;
    case TK1_VSQ_D2R: return parity ? 8 : 7;
    case TK1_VSQ_D1L: return parity ? 2 : 3;
    case TK1_VSQ_D1R: return parity ? 3 : 2;
    default: return -1;
    }
}

// The view wall position of a square's wall ornament, -1 for none.
int32_t ornament_position(int32_t square_id) {
    // Positions 4 and 6 belong to no square here. The D3L, D3R, D3L2, D3R2, D2L2 and D2R2 draws
    // pass the same numbers directly, so a change here has to be repeated there.
    switch (square_id) {
    case TK1_VSQ_D3L2: return 0;
    case TK1_VSQ_D3R2: return 1;
    case TK1_VSQ_D3L: return 2;
    case TK1_VSQ_D3R: return 3;
    case TK1_VSQ_D3C: return 5;
    case TK1_VSQ_D2L2: return 7;
    case TK1_VSQ_D2R2: return 8;
    case TK1_VSQ_D2L: return 9;
    case TK1_VSQ_D2C: return 10;
    case TK1_VSQ_D2R: return 11;
    case TK1_VSQ_D1L: return 12;
    case TK1_VSQ_D1R: return 13;
    case TK1_VSQ_D1C: return 14;
    default: return -1;
    }
}

// Must run after the square's wall, since the ornament is painted over it.
void square_ornament(Tk1Viewport3D *view, int32_t square_id, int32_t x, int32_t y) {
    const int32_t position = ornament_position(square_id);
    if (position >= 0) tk1_viewport_3d_draw_wall_ornament_f0107(view, position, x, y);
}

// Report of a wall element step: 0 a door-like square, 2 anything else
// that is not a wall, 1 a wall drawn.
int wall_element(Tk1Viewport3D *view, int32_t square_id, int32_t slot, int32_t x, int32_t y) {
    // The result steers the caller: after a 0 draw_frame goes on to the door pieces, while 1 and 2
    // end the square.
    const int32_t g = tk1_viewport_3d_get_dungeon_element(view, x, y);
    if (g != TK1_VIEW_ELEMENT_WALL) {
        return g == TK1_VIEW_ELEMENT_DOOR || g == TK1_VIEW_ELEMENT_DOOR_SIDE || g == TK1_VIEW_ELEMENT_DOOR_FRONT ? 0
                                                                                                               : 2;
    }
    // The outcome is not looked at: a wall square reports 1 even when no picture was found, which
    // keeps the caller from drawing a door in it.
    draw_slot_wall(view, slot, square_id);
    square_ornament(view, square_id, x, y);
    return 1;
}

// draw_frame calls this before it knows whether the square is on the map, so the callback also
// hears of squares that end up undrawn.
void hook(Tk1Viewport3D *view, int32_t square_id, int32_t depth, int32_t lateral) {
    if (view->before_square) view->before_square(view->before_square_user, square_id, depth, lateral);
}

// Graphic 86 with the thieves'-eye hole of graphic 41 laid into it, drawn
// at the party's own door frame.
void draw_thieves_eye_frame(Tk1Viewport3D *view, const Tk1Viewport3DFrameBox *box) {
    Tk1Viewport3DBitmap frame, hole;
    // The sizes are the least that the copies below read: 32 columns by 123 rows of the frame.
    if (!fetch(view, 86, &frame) || frame.width < 32 || frame.height < 123) return;
    // The hole is read from columns 32 to 63, hence a width of at least 64.
    if (!fetch(view, 41, &hole) || hole.width < 64 || hole.height < 95) return;
    // The two pictures are joined in a local copy, because the provider's pixels are read-only.
    uint8_t temp[32 * 123];
    // The first 32 columns of each row, read with the picture's own stride:
    // a wider picture is not sheared.
    for (int32_t r = 0; r < 123; ++r) std::memcpy(temp + r * 32, frame.pixels + (size_t)r * frame.width, 32);
    // The hole's 95 rows go to rows 19 to 113 of the frame, which fit inside its 123.
    for (int32_t r = 0; r < 95; ++r) {
        for (int32_t c = 0; c < 32; ++c) {
            const uint8_t v = hole.pixels[(size_t)r * hole.width + 32 + c];
            // Colour 9 in the hole picture keeps the frame pixel beneath it. A pixel stored here
            // as kTransparent is skipped by the copy below, so the view behind shows through.
            if (v != 9) temp[(19 + r) * 32 + c] = v;
        }
    }
    for (int32_t r = 0; r < 123; ++r) {
        const int32_t ty = box->top + r;
        // Rows only move downwards, so the first one past the bottom ends the copy. Box values
        // come from table_box and are not negative, which is why there is no test at the top or
        // left.
        if (ty >= kH) break;
        for (int32_t c = 0; c < 32; ++c) {
            const int32_t tx = box->left + c;
            if (tx >= kW) break;
            const uint8_t v = temp[r * 32 + c];
            if (v != kTransparent) view->target[(size_t)ty * view->pitch + tx] = v;
        }
    }
}

// The door front of D3L2 (side 0) or D3R2 (side 1): the provider's picture
// when it covers the pair's rectangle, else the context's 4-bit door bitmap
// expanded row by row.
int draw_far_door_front(Tk1Viewport3D *view, int32_t side) {
    // The pair is numbered from 1 in the plan functions and from 0 in the view's arrays, hence
    // side + 1 in the call below.
    Tk1V1DoorFrontMaterialPlan plan;
    if (!tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_material_plan_pc34(
            tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_for_side_pc34(side + 1), &plan))
        return 0;
    // put_row does no clipping, so a rectangle that is not wholly inside the viewport is refused.
    if (plan.left < 0 || plan.top < 0 || plan.width < 1 || plan.height < 1 || plan.left + plan.width > kW ||
        plan.top + plan.height > kH)
        return 0;
    // Both sources end here with one byte per pixel, so the transparent test is written once.
    auto put_row = [&](int32_t r, const uint8_t *row) {
        uint8_t *dst = view->target + (size_t)(plan.top + r) * view->pitch + plan.left;
        for (int32_t c = 0; c < plan.width; ++c)
            if (row[c] != kTransparent) dst[c] = row[c];
    };
    Tk1Viewport3DBitmap b;
    // A larger picture is accepted and its top left part used. A smaller one is not drawn in part
    // but sends the work on to the packed bitmap.
    if (fetch(view, view->door_front_graphic[side], &b) && b.width >= plan.width && b.height >= plan.height) {
        for (int32_t r = 0; r < plan.height; ++r) put_row(r, b.pixels + (size_t)r * b.width);
        return 1;
    }
    const uint8_t *packed = view->door_front_bitmap[side];
    // Two pixels share a byte and an odd last pixel takes one of its own: a width of 45 needs 23
    // bytes.
    const int32_t packed_row = (plan.width + 1) / 2;
    if (!packed || view->door_front_width[side] < plan.width || view->door_front_height[side] < plan.height)
        return 0;
    // Rows are stepped by the bitmap's full width, which may exceed the plan's: a bitmap 64 wide
    // steps 32 bytes although 45 pixels need 23.
    const int32_t stride = (view->door_front_width[side] + 1) / 2;
    // One row of viewport width is enough for any plan, because wider ones were refused above.
    uint8_t local[kW];
    // The view's scratch is preferred when it can hold one row, and its contents are then
    // overwritten. A null or short scratch is no failure, since the local row takes over.
    const bool scratch_fits = view->scratch && view->scratch_size >= plan.width;
    uint8_t *row = scratch_fits ? view->scratch : local;
    for (int32_t r = 0; r < plan.height; ++r) {
        // A row that cannot be expanded ends the draw with 0, and the rows before it are already
        // in the target.
        if (!tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_materialize_row_pc34(
                &plan, packed + (size_t)r * stride, (size_t)packed_row, row, (size_t)plan.width))
            return 0;
        put_row(r, row);
    }
    return 1;
}

// The floor-ornament entry of the square graphics for a D3 side square.
int32_t floor_ornament_entry(int32_t square_id) {
    // The same entries are written out in tk1_viewport_3d_draw_d3_side_square and
    // tk1_viewport_3d_draw_rqz_back_wall. They must agree, or the receipt would describe another
    // ornament than the one drawn.
    switch (square_id) {
    case TK1_VSQ_D3L2: return 18;
    case TK1_VSQ_D3R2: return 19;
    case TK1_VSQ_D3L: return 20;
    case TK1_VSQ_D3R: return 21;
    default: return -1;
    }
}

}  // namespace

// Packs eight table integers into a box of bytes. On a refusal the output is left untouched.
int tk1_viewport_3d_frame_box_from_table(const int32_t *t, Tk1Viewport3DFrameBox *out) {
    if (!t || !out) return 0;
    for (int i = 0; i < 8; ++i) {
        // The casts below would wrap silently, turning 256 into 0, so one value out of range
        // rejects the whole table.
        if (t[i] < 0 || t[i] > 255) return 0;
    }
    *out = {(uint8_t)t[0], (uint8_t)t[1], (uint8_t)t[2], (uint8_t)t[3],
            (uint8_t)t[4], (uint8_t)t[5], (uint8_t)t[6], (uint8_t)t[7]};
    return 1;
}

// Describes the steps for a depth-3 square without drawing. A door front with an occlusion spec
// takes its step list; any other element, or a door front without one, takes the square's floor
// and field order.
int tk1_viewport_3d_build_d3_back_wall_runtime_receipt(int32_t square_id, int32_t element,
                                                       Tk1Viewport3DBackWallReceipt *out) {
    if (!out) return 0;
    *out = Tk1Viewport3DBackWallReceipt{};
    // -1 says that no graphic was chosen. The asset receipt below fills these in from the view.
    out->floor_ornament_graphic = -1;
    out->door_front_graphic = -1;
    out->square_id = square_id;
    out->element = element;
    const Tk1Viewport3DDoorFrontOcclusionSpec *door =
        element == TK1_VIEW_ELEMENT_DOOR_FRONT ? tk1_viewport_3d_get_door_front_occlusion_spec_for_square(square_id)
                                               : nullptr;
    if (door) {
        out->door = 1;
        out->door_pass1_order = door->pass1_order;
        out->door_pass2_order = door->pass2_order;
        for (int i = 0; i < 6; ++i) out->door_steps[i] = door->steps[i];
        // A door front's first step is the floor ornament.
        out->floor_ornament = 1;
        // The door branch returns here, so order, field, wall_returns and texts keep their cleared
        // values.
        out->thing_pass = 1;
        out->valid = 1;
        return 1;
    }
    const Tk1Viewport3DFloorFieldOrderSpec *spec = tk1_viewport_3d_get_floor_field_order_spec_for_square(square_id);
    // For a square without a spec the receipt is cleared again, so the graphics read 0 and not -1,
    // and valid stays 0.
    if (!spec) {
        *out = Tk1Viewport3DBackWallReceipt{};
        return 0;
    }
    out->order = spec->order;
    out->floor_ornament = spec->floor_ornament;
    out->thing_pass = spec->thing_pass;
    // The spec says what the square could do, and the element decides whether it applies: a wall
    // may end the square, and a teleporter may add the field.
    out->wall_returns = element == TK1_VIEW_ELEMENT_WALL ? spec->wall_returns : 0;
    out->field = element == TK1_VIEW_ELEMENT_TELEPORTER ? spec->field_after : 0;
    for (int i = 0; i < 7; ++i) out->texts[i] = spec->texts[i];
    out->valid = 1;
    return 1;
}

// Adds to the plain receipt which pictures the view would use and whether they are large enough.
// It asks the provider for them but paints nothing.
int tk1_viewport_3d_build_d3_back_wall_runtime_asset_receipt(const Tk1Viewport3D *view, int32_t square_id,
                                                             int32_t element, Tk1Viewport3DBackWallReceipt *out) {
    // The receipt is cleared on a null view too, so the caller never reads stale values.
    if (!view) {
        if (out) *out = Tk1Viewport3DBackWallReceipt{};
        return 0;
    }
    if (!tk1_viewport_3d_build_d3_back_wall_runtime_receipt(square_id, element, out)) return 0;
    const bool outer = square_id == TK1_VSQ_D3L2 || square_id == TK1_VSQ_D3R2;
    const int32_t entry = floor_ornament_entry(square_id);
    Tk1V1FloorOrnamentPlan zone;
    // The two outer squares get a zone whatever their spec says, matching
    // tk1_viewport_3d_draw_rqz_back_wall, which draws their ornament without consulting it. The
    // inner two need floor_ornament set.
    if (entry >= 0 && (outer || out->floor_ornament) &&
        tk1_v1_floor_ornament_source_zone_pc34(3, square_id == TK1_VSQ_D3L2 || square_id == TK1_VSQ_D3L ? -1 : 1,
                                              &zone)) {
        out->floor_ornament_graphic = view->square_graphics[entry];
        out->floor_ornament_zone[0] = zone.x;
        out->floor_ornament_zone[1] = zone.y;
        out->floor_ornament_zone[2] = zone.width;
        out->floor_ornament_zone[3] = zone.height;
        Tk1Viewport3DBitmap b;
        // The provider is asked only for a positive graphic number, and covered means that the
        // picture fills the whole zone.
        out->floor_ornament_covered = out->floor_ornament_graphic > 0 &&
                                      fetch(view, out->floor_ornament_graphic, &b) && b.width >= zone.width &&
                                      b.height >= zone.height;
    }
    Tk1V1DoorFrontMaterialPlan plan;
    // The door front pair exists for D3L2 and D3R2 alone, with side 0 on the left and 1 on the
    // right.
    if (outer && out->door) {
        const int32_t side = square_id == TK1_VSQ_D3R2 ? 1 : 0;
        out->door_front_graphic = view->door_front_graphic[side];
        if (tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_material_plan_pc34(
                tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_for_side_pc34(side + 1), &plan)) {
            out->door_front_rect[0] = plan.left;
            out->door_front_rect[1] = plan.top;
            out->door_front_rect[2] = plan.width;
            out->door_front_rect[3] = plan.height;
            Tk1Viewport3DBitmap b;
            // This test and the two after it repeat the choices of draw_far_door_front, so the
            // receipt shows which source that draw can take. Change them together.
            out->door_front_graphic_covers = out->door_front_graphic > 0 &&
                                             fetch(view, out->door_front_graphic, &b) && b.width >= plan.width &&
                                             b.height >= plan.height;
            out->door_front_bitmap_covers = view->door_front_bitmap[side] &&
                                            view->door_front_width[side] >= plan.width &&
                                            view->door_front_height[side] >= plan.height;
            out->door_front_scratch_fits = view->scratch && view->scratch_size >= plan.width;
        }
    }
    return 1;
}

// Trims a box to the viewport and to the source picture. The caller must look at drawable first,
// since the other numbers stay 0 when nothing is left to draw.
Tk1Viewport3DWallBlitClip tk1_viewport_3d_resolve_wall_blit_clip_gate(const Tk1Viewport3DFrameBox *box,
                                                                       int32_t sw, int32_t sh) {
    Tk1Viewport3DWallBlitClip c{};
    // Set before the tests, so a refused clip carries the citation as well.
    c.citation = kClipCitation;
    if (!box || sw <= 0 || sh <= 0 || box->right < box->left || box->bottom < box->top) return c;
    if (box->source_x >= sw || box->source_y >= sh) return c;
    // The right and bottom edges are inclusive: left 10 and right 19 make 10 columns. A box that
    // overruns the viewport is cut at its edge, so left kW - 5 and right kW + 4 leave 5.
    int32_t w = box->right > kW - 1 ? kW - box->left : box->right - box->left + 1;
    // The source may end sooner than the box. With sw 32 and source_x 30, at most 2 columns
    // remain.
    if (w > sw - box->source_x) w = sw - box->source_x;
    int32_t h = box->bottom > kH - 1 ? kH - box->top : box->bottom - box->top + 1;
    if (h > sh - box->source_y) h = sh - box->source_y;
    // This also catches a box that starts beyond the right or bottom edge, where the subtraction
    // above gives 0 or less.
    if (w < 1 || h < 1) return c;
    c.drawable = 1;
    c.src_x = box->source_x;
    c.src_y = box->source_y;
    c.dst_x = box->left;
    c.dst_y = box->top;
    c.width = (int16_t)w;
    c.height = (int16_t)h;
    return c;
}

// Returns 1 when the clip leaves an area, and 0 for an unusable bitmap, view or box.
int tk1_viewport_3d_draw_wall(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *s, const Tk1Viewport3DFrameBox *box) {
    return valid_bitmap(s) && box_blit(view, s->pixels, s->width, s->height, box, Blit::Transparent);
}

int tk1_viewport_3d_draw_floor_pit_or_stairs_bitmap(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *s,
                                                    const Tk1Viewport3DFrameBox *box) {
    return tk1_viewport_3d_draw_wall(view, s, box);
}

// For pictures whose kTransparent pixels must overwrite what is beneath them.
int tk1_viewport_3d_draw_wall_opaque(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *s,
                                     const Tk1Viewport3DFrameBox *box) {
    return valid_bitmap(s) && box_blit(view, s->pixels, s->width, s->height, box, Blit::Opaque);
}

// Mirrors while reading, so unlike tk1_viewport_3d_draw_door_frame_flipped it needs no scratch.
int tk1_viewport_3d_draw_wall_parity_mirrored(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *s,
                                              const Tk1Viewport3DFrameBox *box) {
    return valid_bitmap(s) && box_blit(view, s->pixels, s->width, s->height, box, Blit::Mirrored);
}

// The picture must already lie in view->scratch, with one byte per pixel and no gaps between rows.
int tk1_viewport_3d_draw_door(Tk1Viewport3D *view, const Tk1Viewport3DFrameBox *box) {
    if (!view || !box || !view->scratch) return 0;
    // A unit of byte_width stands for two pixels, so a byte_width of 16 gives rows of 32.
    const int32_t w = 2 * box->byte_width, h = box->height;
    // The product is taken in 64 bits before it is compared with the size of the scratch.
    if (w <= 0 || h <= 0 || (int64_t)w * h > view->scratch_size) return 0;
    return box_blit(view, view->scratch, w, h, box, Blit::Transparent);
}

// Reverses each row, so 1 2 3 4 becomes 4 3 2 1. The source and destination must not overlap: in
// place, the left half would be overwritten before the right half had been read from it.
void tk1_viewport_3d_copy_and_flip_h(const uint8_t *source, uint8_t *destination, int32_t row_length,
                                     int32_t row_count) {
    if (!source || !destination || row_length <= 0 || row_count <= 0) return;
    for (int32_t r = 0; r < row_count; ++r) {
        const uint8_t *s = source + (size_t)r * row_length;
        uint8_t *d = destination + (size_t)r * row_length;
        for (int32_t c = 0; c < row_length; ++c) d[c] = s[row_length - 1 - c];
    }
}

// Flips the picture into view->scratch and draws it from there, so earlier scratch contents are
// lost and the source must not itself lie in the scratch. The box's source_x then counts from the
// flipped left edge.
int tk1_viewport_3d_draw_door_frame_flipped(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *s,
                                            const Tk1Viewport3DFrameBox *box) {
    if (!view || !box || !valid_bitmap(s) || !view->scratch) return 0;
    // Rows beyond the box's height are not flipped, which lets a tall picture pass with a small
    // scratch.
    const int32_t h = s->height < box->height ? s->height : box->height;
    if (h <= 0 || (int64_t)s->width * h > view->scratch_size) return 0;
    tk1_viewport_3d_copy_and_flip_h(s->pixels, view->scratch, s->width, h);
    return box_blit(view, view->scratch, s->width, h, box, Blit::Transparent);
}

int tk1_viewport_3d_draw_floor_pit_or_stairs_bitmap_flipped(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *s,
                                                            const Tk1Viewport3DFrameBox *box) {
    return tk1_viewport_3d_draw_door_frame_flipped(view, s, box);
}

// Paints the background that everything else is laid over, in one of two layouts chosen by the
// sizes of the provider's pictures.
void tk1_viewport_3d_draw_floor_ceiling(Tk1Viewport3D *view) {
    if (!view || !view->target) return;
    Tk1Viewport3DBitmap ceiling{}, floor{};
    const bool have_ceiling = fetch(view, view->ceiling_graphic, &ceiling);
    const bool have_floor = fetch(view, view->floor_graphic, &floor);
    // The full layout needs both pictures: 39 ceiling rows and 97 floor rows together fill rows 0
    // to 135. If either falls short, neither is used this way.
    if (have_ceiling && have_floor && ceiling.width >= kW && floor.width >= kW && ceiling.height >= 39 &&
        floor.height >= 97) {
        for (int32_t r = 0; r < 39; ++r)
            std::memcpy(view->target + (size_t)r * view->pitch, ceiling.pixels + (size_t)r * ceiling.width, kW);
        for (int32_t r = 0; r < 97; ++r)
            std::memcpy(view->target + (size_t)(39 + r) * view->pitch, floor.pixels + (size_t)r * floor.width, kW);
        view->redraw_floor_ceiling = 0;
        return;
    }
    // The smaller layout clears rows 0 to 36, then lays up to two parts independently: the ceiling
    // on rows 0 to 28 and the floor on rows 66 to 135. It does not write rows 37 to 65.
    for (int32_t r = 0; r < 37; ++r) std::memset(view->target + (size_t)r * view->pitch, 0, kW);
    if (have_ceiling && ceiling.width >= kW && ceiling.height >= 29) {
        for (int32_t r = 0; r < 29; ++r)
            std::memcpy(view->target + (size_t)r * view->pitch, ceiling.pixels + (size_t)r * ceiling.width, kW);
    }
    if (have_floor && floor.width >= kW && floor.height >= 70) {
        for (int32_t r = 0; r < 70; ++r)
            std::memcpy(view->target + (size_t)(66 + r) * view->pitch, floor.pixels + (size_t)r * floor.width, kW);
    }
    // Cleared even when no picture was found. draw_frame sets it again when a frame is complete.
    view->redraw_floor_ceiling = 0;
}

// Mirrors a band of viewport rows by way of the scratch. With use_start set the band is upper rows
// beginning at start_row, otherwise it is lower rows beginning at the first. The rows must be
// exactly kW bytes apart.
int tk1_viewport_3d_flip_floor_ceiling_for_parity(uint8_t *rows, uint8_t *scratch, int32_t scratch_bytes,
                                                  int32_t start_row, int32_t upper, int32_t lower,
                                                  int32_t use_start) {
    if (!rows || !scratch || upper < 1 || upper > kH || lower < 1 || lower > kH) return 0;
    // start_row and upper must be in range even when the other band is the one flipped.
    if (start_row < 0 || start_row + upper > kH) return 0;
    const int32_t count = use_start ? upper : lower;
    const int32_t first = use_start ? start_row : 0;
    // Dividing gives the whole rows that the scratch holds without a product that could overflow:
    // 5 * kW + 3 bytes hold 5 rows.
    if (scratch_bytes < 0 || scratch_bytes / kW < count) return 0;
    // The band is copied out first because copy_and_flip_h cannot work in place.
    std::memcpy(scratch, rows + (size_t)first * kW, (size_t)count * kW);
    tk1_viewport_3d_copy_and_flip_h(scratch, rows + (size_t)first * kW, kW, count);
    return 1;
}

// element_map wins whenever it is present, even where its byte is 0, and square_map serves only in
// its absence. Squares outside the map give 0.
int32_t tk1_viewport_3d_get_dungeon_element(const Tk1Viewport3D *view, int32_t x, int32_t y) {
    if (!view || !inside_map(view, x, y)) return 0;
    if (view->element_map) return map_byte(view->element_map, view, x, y);
    return map_byte(view->square_map, view, x, y);
}

// Tells the owner that a door was drawn, provided the square holds a door front; other door
// elements pass silently. The callers here send code 0 from the D3R side square and 1, 2 and 3 for
// the centre squares at depths 3, 2 and 1.
void tk1_viewport_3d_notify_door_front_transaction(Tk1Viewport3D *view, int32_t x, int32_t y, int32_t code) {
    if (!view || !view->door_front_transaction || !inside_map(view, x, y)) return;
    const uint8_t raw = view->element_map ? map_byte(view->element_map, view, x, y)
                                          : map_byte(view->square_map, view, x, y);
    if (raw == TK1_VIEW_ELEMENT_DOOR_FRONT) view->door_front_transaction(view->door_front_transaction_user, x, y, code);
}

// Draws a provider picture into a box from the picture's own top left corner, so unlike box_blit
// it ignores the box's source_x and source_y. Callers take the 0 as the sign to try the built-in
// piece.
int tk1_viewport_3d_draw_source_door_frame(Tk1Viewport3D *view, int32_t graphic, const Tk1Viewport3DFrameBox *box,
                                           int32_t mirrored) {
    if (!view || !view->target || !view->graphic || !box) return 0;
    Tk1Viewport3DBitmap b;
    if (!fetch(view, graphic, &b)) return 0;
    // These are distances to the inclusive last column and row, not sizes: left 10 and right 14
    // give w 4 and five columns drawn. That is why the test below refuses w equal to the picture's
    // width.
    const int32_t w = box->right - box->left, h = box->bottom - box->top;
    if (w < 0 || h < 0 || w >= b.width || h >= b.height) return 0;
    for (int32_t r = 0; r <= h; ++r) {
        const int32_t ty = box->top + r;
        if (ty >= kH) break;
        for (int32_t c = 0; c <= w; ++c) {
            const int32_t tx = box->left + c;
            if (tx >= kW) break;
            // Mirroring is about the box and not the picture, so a wider picture still shows its
            // left w + 1 columns, in reverse.
            const uint8_t v = b.pixels[(size_t)r * b.width + (size_t)(mirrored ? w - c : c)];
            if (v != kTransparent) view->target[(size_t)ty * view->pitch + tx] = v;
        }
    }
    return 1;
}

// Places a pit or stairs picture at the square's wall frame. It has no built-in substitute, so a
// missing or small picture draws nothing and returns 0.
int tk1_viewport_3d_draw_d3_side_graphic(Tk1Viewport3D *view, int32_t square_id, int32_t graphic,
                                         int32_t mirrored) {
    if (!view || !view->target || graphic <= 0) return 0;
    const Tk1Viewport3DFrameBox *frame = tk1_viewport_3d_get_wall_frame(square_id);
    if (!frame) return 0;
    Tk1Viewport3DBitmap b;
    if (!fetch(view, graphic, &b)) return 0;
    const int32_t w = frame->byte_width, h = frame->height;
    if (w <= 0 || h <= 0 || b.width < w || b.height < h) return 0;
    for (int32_t r = 0; r < h; ++r) {
        const int32_t ty = frame->top + r;
        if (ty >= kH) break;
        for (int32_t c = 0; c < w; ++c) {
            const int32_t tx = frame->left + c;
            if (tx >= kW) break;
            // Reversed within the w columns in use, so extra columns of a wider picture stay out
            // of sight.
            const uint8_t v = b.pixels[(size_t)r * b.width + (size_t)(mirrored ? w - 1 - c : c)];
            if (v != kTransparent) view->target[(size_t)ty * view->pitch + tx] = v;
        }
    }
    return 1;
}

// Serves the four depth-3 side squares and returns 0 for any other.
int tk1_viewport_3d_draw_floor_ornament(Tk1Viewport3D *view, int32_t square_id, int32_t graphic) {
    if (!view || !view->target || graphic <= 0) return 0;
    int32_t side;
    // D3L and D3L2 ask for the same zone, and so do D3R and D3R2; the squares differ only in the
    // graphic passed in.
    if (square_id == TK1_VSQ_D3L || square_id == TK1_VSQ_D3L2) side = -1;
    else if (square_id == TK1_VSQ_D3R || square_id == TK1_VSQ_D3R2) side = 1;
    else return 0;
    Tk1V1FloorOrnamentPlan zone;
    if (!tk1_v1_floor_ornament_source_zone_pc34(3, side, &zone)) return 0;
    // The loop below writes unclipped, so the zone must lie wholly inside the viewport.
    if (zone.width <= 0 || zone.height <= 0 || zone.x < 0 || zone.y < 0 || zone.x + zone.width > kW ||
        zone.y + zone.height > kH)
        return 0;
    Tk1Viewport3DBitmap b;
    if (!fetch(view, graphic, &b) || b.width < zone.width || b.height < zone.height) return 0;
    for (int32_t r = 0; r < zone.height; ++r) {
        for (int32_t c = 0; c < zone.width; ++c) {
            const uint8_t v = b.pixels[(size_t)r * b.width + (size_t)c];
            if (v != kTransparent) view->target[(size_t)(zone.y + r) * view->pitch + zone.x + c] = v;
        }
    }
    return 1;
}

// Draws the teleporter field of a square from the provider's pictures or, when those are missing
// and source_only permits, as a flat colour.
int tk1_viewport_3d_draw_field(Tk1Viewport3D *view, int32_t depth, int32_t lateral) {
    if (!view || !view->target) return 0;
    Tk1V1FieldPlan plan;
    if (!tk1_v1_field_render_plan_for_relative_pc34(depth, lateral, &plan)) return 0;
    // The default animation runs on the clock: 5 gives 35 & 31 = phase 3 and flip 0, while 6 gives
    // phase 10 and flip 1.
    int32_t phase = (int32_t)((view->field_clock * 7u) & 31u);
    int32_t flip = (int32_t)((view->field_clock >> 1) & 1u);
    // A phase callback may replace both numbers, or cancel the field by returning 0. Without one,
    // a source_only of exactly 1 refuses the clock's values and draws no field.
    if (view->field_phase) {
        if (!view->field_phase(view->field_phase_user, &flip, &phase)) return 0;
    } else if (view->source_only == 1) {
        return 0;
    }
    Tk1V1FieldAssetBinding binding;
    Tk1Viewport3DBitmap field{}, mask{};
    bool have = view->graphic && tk1_v1_field_asset_binding_pc34(&plan, &binding) == 1 &&
                fetch(view, binding.field_graphic, &field);
    // A field that needs a mask is not drawn without it: a failed mask fetch discards the field
    // picture too.
    if (have && binding.has_mask) have = fetch(view, binding.mask_graphic, &mask);
    if (have) {
        int drawn = 0;
        for (int32_t r = 0; r < plan.height; ++r) {
            const int32_t ty = plan.y + r;
            // Skips rather than stops, because a plan that starts above or left of the viewport
            // still has visible pixels to come.
            if (ty < 0 || ty >= kH) continue;
            for (int32_t c = 0; c < plan.width; ++c) {
                const int32_t tx = plan.x + c;
                if (tx < 0 || tx >= kW) continue;
                uint8_t colour = 0;
                // The pixel function picks the colour and whether to write at all. A field without
                // a mask passes null mask pixels and zero sizes.
                if (tk1_v1_field_bitmap_pixel_with_phase_pc34(&plan, flip, phase, c, r, field.pixels, field.width,
                                                              field.height, field.width, mask.pixels, mask.width,
                                                              mask.height, mask.width, &colour)) {
                    view->target[(size_t)ty * view->pitch + tx] = colour;
                    drawn = 1;
                }
            }
        }
        // Zero is possible when each pixel was masked or clipped away, and the flat fill is not
        // tried then.
        return drawn;
    }
    if (view->source_only & 1) return 0;
    int drawn = 0;
    for (int32_t r = 0; r < plan.height; ++r) {
        const int32_t ty = plan.y + r;
        if (ty < 0 || ty >= kH) continue;
        for (int32_t c = 0; c < plan.width; ++c) {
            const int32_t tx = plan.x + c;
            if (tx < 0 || tx >= kW) continue;
            // The presenting code keeps the low four bits and adds 16, so 28 reaches the screen as
            // 16 + 12 = 28 again.
            view->target[(size_t)ty * view->pitch + tx] = 28;
            drawn = 1;
        }
    }
    return drawn;
}

// Draws everything for D3L or D3R. Later steps lie on top: pit or stairs, then the floor ornament,
// then the door frame, then the field. The result is nonzero if any step drew.
int tk1_viewport_3d_draw_d3_side_square(Tk1Viewport3D *view, int32_t square_id, int32_t x, int32_t y) {
    if (!view || (square_id != TK1_VSQ_D3L && square_id != TK1_VSQ_D3R)) return 0;
    const bool right = square_id == TK1_VSQ_D3R;
    const int32_t g = tk1_viewport_3d_get_dungeon_element(view, x, y);
    const int16_t floor_ornament = view->square_graphics[right ? 21 : 20];
    int drew = 0;
    if (g == TK1_VIEW_ELEMENT_WALL) {
        // Unlike the other side walls, the slot does not follow the parity.
        const int walled = draw_slot_wall(view, right ? 12 : 13, square_id) ? 1 : 0;
        // The ornament is tried even if the wall picture failed, and either success counts.
        return tk1_viewport_3d_draw_wall_ornament_f0107(view, right ? 3 : 2, x, y) | walled;
    }
    if (g == TK1_VIEW_ELEMENT_PIT) {
        // An invisible pit leaves just the floor ornament, as though the floor were whole.
        if (map_byte(view->invisible_pit_map, view, x, y)) {
            return tk1_viewport_3d_draw_floor_ornament(view, square_id, floor_ornament);
        }
        drew |= tk1_viewport_3d_draw_d3_side_graphic(view, square_id, 49, right);
    } else if (g == TK1_VIEW_ELEMENT_STAIRS_FRONT) {
        // Marked stairs take entry 0 of the square graphics and unmarked ones entry 7. A zero
        // entry draws nothing.
        const int16_t stairs = view->square_graphics[map_byte(view->stairs_map, view, x, y) ? 0 : 7];
        drew |= tk1_viewport_3d_draw_d3_side_graphic(view, square_id, stairs, right);
    }
    // These are raw element numbers. Elements outside the list get no floor ornament, apart from
    // the invisible pit handled above.
    if (g == 1 || g == 2 || g == 5 || g == 16 || g == 17 || g == 18 || g == 19) {
        drew |= tk1_viewport_3d_draw_floor_ornament(view, square_id, floor_ornament);
    }
    if (g == TK1_VIEW_ELEMENT_DOOR_FRONT) {
        Tk1Viewport3DFrameBox box;
        if (table_box(right ? tk1_v1_g0165_table_pc34() : tk1_v1_g0164_table_pc34(), &box)) {
            int framed = tk1_viewport_3d_draw_source_door_frame(view, 90, &box, right);
            // The built-in frame is tried only after the provider's failed, so the two are not
            // drawn over each other.
            if (!framed && fallback_allowed(view)) framed = draw_builtin_door(view, kBuiltinD3SideFrame, &box, right);
            // The original notifies only for the right-hand door front.
            if (framed && right) tk1_viewport_3d_notify_door_front_transaction(view, x, y, 0);
            drew |= framed;
        }
    }
    if (g == TK1_VIEW_ELEMENT_TELEPORTER) drew |= tk1_viewport_3d_draw_field(view, 3, right ? 1 : -1);
    return drew;
}

// Returns the report of wall_element, which means that 0 covers a null view and an unsupported
// square as well as a door.
int tk1_viewport_3d_draw_center_wall_element(Tk1Viewport3D *view, int32_t square_id, int32_t x, int32_t y) {
    if (!view) return 0;
    // A centre wall keeps its slot at both parities, and the mirroring in draw_slot_wall alone
    // tells them apart.
    const int32_t slot = square_id == TK1_VSQ_D3C ? 14 : square_id == TK1_VSQ_D2C ? 9 : square_id == TK1_VSQ_D1C ? 4 : -1;
    if (slot < 0) return 0;
    return wall_element(view, square_id, slot, x, y);
}

int tk1_viewport_3d_draw_side_wall_element(Tk1Viewport3D *view, int32_t square_id, int32_t x, int32_t y) {
    if (!view) return 0;
    // wall_parity must already belong to the current party position, or the slot and the mirroring
    // would be those of the frame before.
    const int32_t slot = wall_slot_for_side(square_id, view->wall_parity);
    if (slot < 0) return 0;
    return wall_element(view, square_id, slot, x, y);
}

// Handles D2L2 and D2R2, where a wall or a teleporter is drawn and other elements are left out.
// The unnamed argument has no effect.
int tk1_viewport_3d_draw_rqz_near_wall(Tk1Viewport3D *view, int32_t square_id, int32_t, int32_t x, int32_t y) {
    if (!view || (square_id != TK1_VSQ_D2L2 && square_id != TK1_VSQ_D2R2)) return 0;
    const bool right = square_id == TK1_VSQ_D2R2;
    const int32_t g = tk1_viewport_3d_get_dungeon_element(view, x, y);
    if (g == TK1_VIEW_ELEMENT_TELEPORTER) return tk1_viewport_3d_draw_field(view, 2, right ? 2 : -2);
    if (g != TK1_VIEW_ELEMENT_WALL) return 0;
    // The right square takes slot 5 at parity 0 and slot 6 at parity 1, and the left square the
    // opposite, so that the mirrored picture suits its side.
    const int32_t slot = (right != (view->wall_parity != 0)) ? 5 : 6;
    const int walled = draw_slot_wall(view, slot, square_id) ? 1 : 0;
    return tk1_viewport_3d_draw_wall_ornament_f0107(view, right ? 8 : 7, x, y) | walled;
}

// Draws D3L2 or D3R2 and records in view->back_wall_note what was chosen and drawn.
int tk1_viewport_3d_draw_rqz_back_wall(Tk1Viewport3D *view, int32_t square_id, int32_t, int32_t x, int32_t y) {
    if (!view || (square_id != TK1_VSQ_D3L2 && square_id != TK1_VSQ_D3R2)) return 0;
    const bool right = square_id == TK1_VSQ_D3R2;
    const int32_t side = right ? 1 : 0;
    const int32_t g = tk1_viewport_3d_get_dungeon_element(view, x, y);
    Tk1Viewport3DBackWallNote &note = view->back_wall_note;
    // The note is cleared on each accepted call, so it describes the last back square alone. Read
    // it before the next one is drawn.
    note = Tk1Viewport3DBackWallNote{};
    Tk1Viewport3DBackWallReceipt receipt;
    // The result may be ignored because the receipt is filled or cleared on every path, and a
    // failure leaves zeros in the note.
    tk1_viewport_3d_build_d3_back_wall_runtime_asset_receipt(view, square_id, g, &receipt);
    note.floor_ornament_graphic = receipt.floor_ornament_graphic;
    for (int i = 0; i < 4; ++i) {
        note.floor_ornament_zone[i] = receipt.floor_ornament_zone[i];
        note.door_front_rect[i] = receipt.door_front_rect[i];
    }
    note.floor_ornament_covered = receipt.floor_ornament_covered;
    note.door_front_graphic = receipt.door_front_graphic;
    note.door_front_graphic_covers = receipt.door_front_graphic_covers;
    note.door_front_bitmap_covers = receipt.door_front_bitmap_covers;
    note.door_front_scratch_fits = receipt.door_front_scratch_fits;
    if (g == TK1_VIEW_ELEMENT_WALL) {
        // The same exchange of slots as on the near squares: the right one takes slot 10 at parity
        // 0 and 11 at parity 1.
        const int32_t slot = (right != (view->wall_parity != 0)) ? 10 : 11;
        const int walled = draw_slot_wall(view, slot, square_id) ? 1 : 0;
        return tk1_viewport_3d_draw_wall_ornament_f0107(view, right ? 1 : 0, x, y) | walled;
    }
    int drew = 0;
    if (g == TK1_VIEW_ELEMENT_PIT) {
        const bool invisible = map_byte(view->invisible_pit_map, view, x, y) != 0;
        // An invisible pit is recorded in the note but not drawn, and the floor ornament below
        // still follows.
        const int drawn = invisible ? 0 : tk1_viewport_3d_draw_d3_side_graphic(view, square_id, 49, right);
        note.pit_invisible = invisible;
        note.pit_side = side;
        note.pit_graphic = 49;
        note.pit_zone = 850 + side;
        note.pit_drawn = drawn;
        note.pit_result = drawn;
        drew |= drawn;
    } else if (g == TK1_VIEW_ELEMENT_TELEPORTER) {
        // Returns at once, so a teleporter square shows its field without a floor ornament.
        return tk1_viewport_3d_draw_field(view, 3, right ? 2 : -2);
    } else if (g == TK1_VIEW_ELEMENT_STAIRS_FRONT) {
        const bool marked = map_byte(view->stairs_map, view, x, y) != 0;
        const int16_t stairs = view->square_graphics[marked ? 0 : 7];
        const int drawn = tk1_viewport_3d_draw_d3_side_graphic(view, square_id, stairs, right);
        note.stairs_present = 1;
        note.stairs_map_flag = marked;
        note.stairs_side = side;
        note.stairs_graphic = stairs;
        // Marked stairs are numbered 800 and 801 from left to right, and unmarked ones 813 and
        // 814: the right side unmarked is 800 + 1 + 13.
        note.stairs_zone = 800 + side + (marked ? 0 : 13);
        note.stairs_result = drawn;
        drew |= drawn;
    }
    // Reached by each element except wall and teleporter, and drawn before the door front so that
    // the door covers it.
    drew |= tk1_viewport_3d_draw_floor_ornament(view, square_id, view->square_graphics[right ? 19 : 18]);
    // A positive graphic number is required even when the packed bitmap ends up supplying the
    // door.
    if (g == TK1_VIEW_ELEMENT_DOOR_FRONT && view->door_front_graphic[side] > 0)
        drew |= draw_far_door_front(view, side);
    return drew;
}

// Draws one whole frame for a party position. Order matters throughout, since later pieces simply
// overwrite earlier pixels.
void tk1_viewport_3d_draw_frame(Tk1Viewport3D *view, int32_t facing, int32_t x, int32_t y) {
    if (!view) return;
    // Stored first, because map_square works out every later square from these fields.
    view->facing = (int16_t)facing;
    view->party_x = (int16_t)x;
    view->party_y = (int16_t)y;
    if (view->redraw_floor_ceiling == 1) tk1_viewport_3d_draw_floor_ceiling(view);
    // Fixes the parity for the whole frame. It comes before the target test, so it is up to date
    // even when nothing is drawn.
    view->wall_parity = (uint8_t)tk1_viewport_3d_use_flipped_walls_pc34(facing, x, y);
    if (!view->target) return;
    int16_t mx = 0, my = 0;
    // Writes the square's coordinates into mx and my, which the steps below share. Each draw must
    // directly follow its own at(), or it would use the square before.
    auto at = [&](int32_t depth, int32_t lateral) { return map_square(view, depth, lateral, &mx, &my); };

    if (at(3, -1)) tk1_viewport_3d_draw_d3_side_square(view, TK1_VSQ_D3L, mx, my);
    if (at(3, 1)) tk1_viewport_3d_draw_d3_side_square(view, TK1_VSQ_D3R, mx, my);

    Tk1Viewport3DFrameBox a, b, c;
    hook(view, TK1_VSQ_D3C, 3, 0);
    // at() has to succeed first, as otherwise mx and my would still name another square.
    if (at(3, 0) && tk1_viewport_3d_draw_center_wall_element(view, TK1_VSQ_D3C, mx, my) == 0) {
        if (table_box(tk1_v1_g0166_table_pc34(), &a) && table_box(tk1_v1_g0167_table_pc34(), &b)) {
            // The left post decides for both: if the provider has it, the right one is the same
            // graphic mirrored into its own box.
            if (tk1_viewport_3d_draw_source_door_frame(view, 89, &a, 0)) {
                tk1_viewport_3d_draw_source_door_frame(view, 89, &b, 1);
                tk1_viewport_3d_notify_door_front_transaction(view, mx, my, 1);
            } else if (fallback_allowed(view)) {
                const Tk1Viewport3DFrameBox *frame = tk1_viewport_3d_get_wall_frame(TK1_VSQ_D3C);
                // The built-in frame is one picture drawn twice through the wall frame, once
                // plainly and once mirrored, to give both posts.
                draw_builtin_door(view, kBuiltinD3CFrame, frame, false);
                draw_builtin_door(view, kBuiltinD3CFrame, frame, true);
            }
        }
    }
    // Ordered from far to near. The calls to side() below use the indexes, so moving a row changes
    // which square is drawn when.
    const struct {
        int32_t square_id, lateral;
        int32_t depth;
        const int32_t *top;
        int32_t top_graphic;
        int32_t builtin_top;
    } sides[4] = {
        {TK1_VSQ_D2L, -1, 2, tk1_v1_g0173_table_pc34(), 92, kBuiltinD2Top},
        {TK1_VSQ_D2R, 1, 2, tk1_v1_g0175_table_pc34(), 92, kBuiltinD2Top},
        {TK1_VSQ_D1L, -1, 1, tk1_v1_g0176_table_pc34(), 91, kBuiltinD1Top},
        {TK1_VSQ_D1R, 1, 1, tk1_v1_g0178_table_pc34(), 91, kBuiltinD1Top},
    };
    auto side = [&](int i) {
        hook(view, sides[i].square_id, sides[i].depth, sides[i].lateral);
        if (!at(sides[i].depth, sides[i].lateral)) return;
        if (tk1_viewport_3d_draw_side_wall_element(view, sides[i].square_id, mx, my) != 0) return;
        // Side squares show a door top just for a door front, and this needs element_map, because
        // raw_element gives -1 without it.
        if (raw_element(view, mx, my) != TK1_VIEW_ELEMENT_DOOR_FRONT || !table_box(sides[i].top, &a)) return;
        if (!tk1_viewport_3d_draw_source_door_frame(view, sides[i].top_graphic, &a, 0) && fallback_allowed(view))
            draw_builtin_door(view, sides[i].builtin_top, &a, false);
    };
    // A centre door: its top and both posts from the provider, or the
    // built-in pieces.
    auto centre_door = [&](int32_t top_graphic, const int32_t *top, int32_t post_graphic, const int32_t *left,
                           const int32_t *right, int32_t builtin_top, int32_t builtin_post, int32_t code) {
        if (!table_box(top, &a) || !table_box(left, &b) || !table_box(right, &c)) return;
        Tk1Viewport3DBitmap tb, pb;
        // The same size rule that tk1_viewport_3d_draw_source_door_frame applies, tested
        // beforehand.
        auto fits = [](const Tk1Viewport3DBitmap &bm, const Tk1Viewport3DFrameBox &bx) {
            return bx.right >= bx.left && bx.bottom >= bx.top && bx.right - bx.left < bm.width &&
                   bx.bottom - bx.top < bm.height;
        };
        // All three pieces are checked before the first is drawn, so a door is not put together
        // from provider and built-in parts.
        if (fetch(view, top_graphic, &tb) && fetch(view, post_graphic, &pb) && fits(tb, a) && fits(pb, b) &&
            fits(pb, c)) {
            tk1_viewport_3d_draw_source_door_frame(view, top_graphic, &a, 0);
            tk1_viewport_3d_draw_source_door_frame(view, post_graphic, &b, 0);
            tk1_viewport_3d_draw_source_door_frame(view, post_graphic, &c, 1);
            // Only the provider's door is announced; the built-in branch sends no notification.
            tk1_viewport_3d_notify_door_front_transaction(view, mx, my, code);
        } else if (fallback_allowed(view)) {
            draw_builtin_door(view, builtin_top, &a, false);
            draw_builtin_door(view, builtin_post, &b, false);
            draw_builtin_door(view, builtin_post, &c, true);
        }
    };
    // Depth 2 is finished, sides first and then centre, before depth 1 begins, so the nearer
    // pieces overlap the farther ones.
    side(0);
    side(1);
    hook(view, TK1_VSQ_D2C, 2, 0);
    if (at(2, 0) && tk1_viewport_3d_draw_center_wall_element(view, TK1_VSQ_D2C, mx, my) == 0) {
        centre_door(92, tk1_v1_g0174_table_pc34(), 88, tk1_v1_g0168_table_pc34(), tk1_v1_g0169_table_pc34(),
                    kBuiltinD2Top, kBuiltinD2CFrame, 2);
    }
    side(2);
    side(3);
    hook(view, TK1_VSQ_D1C, 1, 0);
    if (at(1, 0) && tk1_viewport_3d_draw_center_wall_element(view, TK1_VSQ_D1C, mx, my) == 0) {
        centre_door(91, tk1_v1_g0177_table_pc34(), 87, tk1_v1_g0170_table_pc34(), tk1_v1_g0171_table_pc34(),
                    kBuiltinD1Top, kBuiltinD1CFrame, 3);
    }

    // The door frame round the party's own square.
    if (view->element_map && map_byte(view->element_map, view, x, y) == TK1_VIEW_ELEMENT_DOOR_SIDE &&
        table_box(tk1_v1_g0172_table_pc34(), &a)) {
        // With thieves_eye_count at 1 or more the frame is drawn with the hole in it. Neither
        // variant has a built-in substitute.
        if (view->thieves_eye_count < 1) tk1_viewport_3d_draw_source_door_frame(view, 86, &a, 0);
        else draw_thieves_eye_frame(view, &a);
    }

    // The last pass adds the squares not handled above: the outer ones at depths 2 and 3 and the
    // two beside the party.
    for (int32_t step = 0; step < TK1_VIEWPORT_DRAW_ORDER_STEPS; ++step) {
        const Tk1Viewport3DDrawOrderStep *s = tk1_viewport_3d_get_draw_order_step(step);
        // Squares 0 to 11 are passed over here. The unsigned comparison does not catch a negative
        // id, which goes on to the spec lookup.
        if (!s || (uint32_t)s->square_id < 12u) continue;
        const Tk1Viewport3DWallDrawSpec *spec = tk1_viewport_3d_get_wall_draw_spec_for_square(s->square_id);
        if (!spec) continue;
        // Called before the tests on the next line, so the callback runs even if the square is
        // then skipped.
        hook(view, s->square_id, s->depth, s->lateral);
        // This pass needs the built-in block to be loaded, even where the provider supplies the
        // picture.
        if (!tk1_viewport_3d_wall_frame_bitmaps() || !at(s->depth, s->lateral)) continue;
        if (s->square_id == TK1_VSQ_D2L2 || s->square_id == TK1_VSQ_D2R2) {
            tk1_viewport_3d_draw_rqz_near_wall(view, s->square_id, 0, mx, my);
        } else if (s->square_id == TK1_VSQ_D3L2 || s->square_id == TK1_VSQ_D3R2) {
            tk1_viewport_3d_draw_rqz_back_wall(view, s->square_id, 0, mx, my);
        } else if (s->square_id == TK1_VSQ_D0L || s->square_id == TK1_VSQ_D0R) {
            // Only a wall beside the party is drawn there: taken as it
            // stands, the pass would put walls beside every open square.
            if (tk1_viewport_3d_get_dungeon_element(view, mx, my) != TK1_VIEW_ELEMENT_WALL) continue;
            uint8_t mirror = 0;
            // The slot and its mirroring are chosen together from the spec, so this branch uses
            // mirror and not wall_parity directly.
            const int32_t slot = tk1_viewport_3d_select_wall_bitmap(spec, view->wall_parity, &mirror);
            const Tk1Viewport3DFrameBox *frame = tk1_viewport_3d_get_wall_frame(s->square_id);
            Tk1Viewport3DBitmap bm;
            if (frame && slot < TK1_VIEWPORT_WALL_SLOTS &&
                (fetch(view, TK1_VIEWPORT_WALLSET_GRAPHIC_BASE + slot, &bm) || builtin(view->wall_set_active[slot], &bm)))
                box_blit(view, bm.pixels, bm.width, bm.height, frame, mirror ? Blit::Mirrored : Blit::Transparent);
        }
    }
    // Asks for a fresh floor and ceiling next time, since this frame's walls now lie over them. A
    // return for a missing target does not reach this line.
    view->redraw_floor_ceiling = 1;
}

// Scales a picture from its (sx, sy) corner to the right and bottom edges and draws it clipped
// into the target. The result is the number of pixels written, so 0 covers refused arguments as
// well as a picture that is entirely hidden.
int32_t tk1_v1_viewport_3d_blit_wall_ornament_pc34(uint8_t *target, int32_t tw, int32_t th, int32_t pitch,
                                                   int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                                                   const uint8_t *source, int32_t sw, int32_t sh, int32_t stride,
                                                   int32_t sx, int32_t sy, int32_t xs, int32_t ys,
                                                   int32_t transparent, int32_t mirror, const uint8_t *remap) {
    auto in = [](int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; };
    if (!target || !source) return 0;
    if (!in(tw, 1, 32768) || !in(th, 1, 32768) || pitch < tw || pitch > 32768) return 0;
    if (!in(dx, -32768, 32767) || !in(dy, -32768, 32767) || !in(dw, 1, 32768) || !in(dh, 1, 32768)) return 0;
    if (!in(sw, 1, 32768) || !in(sh, 1, 32768) || stride < sw || stride > 32768) return 0;
    // A transparent value of -1 switches the test off, so all colours are drawn.
    if (sx < 0 || sy < 0 || sx >= sw || sy >= sh || !in(transparent, -1, 255) || !in(xs, 1, 1024) ||
        !in(ys, 1, 1024))
        return 0;
    // (source extent) x scale reaches 2^25 and (extent) x k beyond 2^30:
    // everything is taken in 64 bits.
    const int64_t extent_x = sw - sx, extent_y = sh - sy;
    // Scales are in 32nds: 32 keeps the size and 20 turns 40 columns into (800 + 10) / 32 = 25.
    const int64_t scaled_w = ((int64_t)xs * extent_x + xs / 2) / 32;
    const int64_t scaled_h = ((int64_t)ys * extent_y + ys / 2) / 32;
    if (scaled_w < 1 || scaled_h < 1) return 0;
    // dw and dh crop the scaled picture and do not squeeze it, because the sampling below still
    // divides by the full scaled size.
    const int64_t draw_w = scaled_w < dw ? scaled_w : dw;
    const int64_t draw_h = scaled_h < dh ? scaled_h : dh;
    int32_t written = 0;
    // Starts at the first visible row: with dy -5 the loop begins at 5, which lands on target row
    // 0.
    for (int64_t i = dy < 0 ? -(int64_t)dy : 0; i < draw_h; ++i) {
        const int64_t ty = dy + i;
        if (ty >= th) break;
        // Picks the nearest earlier source row: with 40 rows scaled to 25, row 10 reads 16 and row
        // 24 reads 38. Since i stays below scaled_h, the result stays inside the source.
        const int64_t row = sy + extent_y * i / scaled_h;
        for (int64_t j = dx < 0 ? -(int64_t)dx : 0; j < draw_w; ++j) {
            const int64_t tx = dx + j;
            if (tx >= tw) break;
            // Mirrors about the scaled width and not the cropped one. With 25 scaled columns and
            // dw 10, the first column drawn is the picture's last.
            const int64_t k = mirror ? scaled_w - 1 - j : j;
            const int64_t col = sx + extent_x * k / scaled_w;
            uint8_t v = source[row * stride + col];
            // Tested on the source colour before the remap, so a remapped value equal to the
            // transparent colour is still drawn.
            if (transparent >= 0 && v == (uint8_t)transparent) continue;
            // The table needs 16 entries, as only the low four bits of the colour choose one.
            if (remap) v = remap[v & 15];
            target[ty * pitch + tx] = v;
            ++written;
        }
    }
    return written;
}

// Finds the ornament of a wall square, works out its place and scale for the view position, and
// draws it. Returns 1 only if at least one pixel was written.
int tk1_viewport_3d_draw_wall_ornament_f0107(Tk1Viewport3D *view, int32_t position, int32_t x, int32_t y) {
    // Which third of the alcove heights a view position takes.
    static constexpr int32_t kAlcoveStep[16] = {0, 0, 0, 0, 1, 2, 1, 2, 2, 2, 2, 3, 4, 4, 4, 0};
    if (!view || !view->target || !view->graphic || position < 0 || position > 14) return 0;
    int32_t alcove_slot = 0;
    int32_t index = -1;
    if (view->wall_ornament) index = view->wall_ornament(view->wall_ornament_user, x, y, position, &alcove_slot);
    // A negative index from the first callback hands over to the fallback. Any alcove slot it set
    // is dropped, because it belongs to an ornament that is not used.
    if (index < 0) {
        alcove_slot = 0;
        index = view->wall_ornament_fallback ? view->wall_ornament_fallback(view->wall_ornament_fallback_user, x, y)
                                             : -1;
    }
    if (index < 0) return 0;
    // The index counts from 0 here, while the resolver and the alcove test take an ordinal that
    // counts from 1.
    const int32_t coord_set = tk1_v1_wall_ornament_coord_set_index_pc34(index);
    const Tk1V1WallOrnamentInput input{index + 1, position, coord_set, 0,
                                       tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(index + 1)};
    Tk1V1WallOrnamentResolution resolved;
    if (!tk1_v1_viewport_wall_ornament_resolve_f0107_pc34(&input, &resolved) || !resolved.drawn) return 0;
    int32_t limit = 136;
    // The table holds three heights per step. Slot 2 at position 11 has step 3 and reads entry 2 +
    // 9 - 1 = 10; the highest entry is 3 + 12 - 1 = 14.
    if (alcove_slot >= 1 && alcove_slot <= 3) limit = tk1_v1_g0204_get_pc34(alcove_slot + 3 * kAlcoveStep[position] - 1);
    if (limit < 1) return 0;
    // The render plan numbers positions differently: 0 and 1 become 13 and 14, and 2 to 14 become
    // 0 to 12.
    const int32_t plan_position = position <= 1 ? position + 13 : position - 2;
    Tk1V1WallOrnamentRenderPlan plan;
    if (!tk1_v1_wall_ornament_render_plan_pc34(resolved.ornament_index, plan_position, limit, &plan) ||
        plan.material.graphic < 0)
        return 0;
    Tk1Viewport3DBitmap b;
    // The blitter refuses a pitch narrower than its target width, so that case ends here.
    if (!fetch(view, plan.material.graphic, &b) || view->pitch < kW) return 0;
    int32_t sx = 0, sy = 0, xs = plan.material.scale_x, ys = plan.material.scale_y;
    int32_t dx = plan.x, dy = plan.y, dw = plan.width, dh = plan.height;
    // The callback may replace the source corner, the scale and the position, and returning 0
    // suppresses the ornament. Its answers are checked before use.
    if (view->wall_ornament_placement) {
        int32_t osx = 0, osy = 0, oxs = 0, oys = 0, ox = 0, oy = 0;
        if (!view->wall_ornament_placement(view->wall_ornament_placement_user, coord_set, position, b.width, b.height,
                                           sx, sy, xs, ys, &osx, &osy, &oxs, &oys, &ox, &oy))
            return 0;
        if (osx < 0 || osy < 0 || osx >= b.width || osy >= b.height || oxs < 1 || oxs > 1024 || oys < 1 || oys > 1024)
            return 0;
        const int64_t scaled_w = (int64_t)oxs * (b.width - osx) + oxs / 2;
        const int64_t scaled_h = (int64_t)oys * (b.height - osy) + oys / 2;
        // These sizes are still in 32nds of a pixel. The limits mean 1 to 32768 pixels after the
        // division, as 1048607 / 32 is 32768, the largest extent that the blitter accepts.
        if (scaled_w < 32 || scaled_w > 1048607 || scaled_h < 32 || scaled_h > 1048607) return 0;
        sx = osx, sy = osy, xs = oxs, ys = oys, dx = ox, dy = oy;
        // The extent becomes the full scaled size, so the plan's own width and height no longer
        // crop the picture.
        dw = (int32_t)(scaled_w / 32);
        dh = (int32_t)(scaled_h / 32);
    }
    return tk1_v1_viewport_3d_blit_wall_ornament_pc34(view->target, kW, kH, view->pitch, dx, dy, dw, dh, b.pixels,
                                                      b.width, b.height, b.width, sx, sy, xs, ys,
                                                      plan.material.transparent, plan.material.mirrored,
                                                      plan.material.has_remap ? plan.material.remap : nullptr) > 0;
}

// Draws a door button from a table with four view entries per ordinal, clipped to the given
// target. Returns the number of pixels written, or 0 if refused.
int32_t tk1_v1_viewport_draw_door_button_pc34(uint8_t *target, int32_t width, int32_t height, int32_t pitch,
                                              int32_t ordinal, int32_t view_index,
                                              const Tk1Viewport3DDoorButtonBitmap *bitmaps, int32_t count) {
    if (!target || width <= 0 || height <= 0 || pitch < width || ordinal < 1 || view_index < 0 || view_index > 3 ||
        !bitmaps)
        return 0;
    // Ordinals count from 1: ordinal 3 at view 2 is entry (3 - 1) * 4 + 2 = 10. The 64-bit product
    // cannot overflow for a large ordinal.
    const int64_t index = (int64_t)(ordinal - 1) * 4 + view_index;
    if (index >= count) return 0;
    const Tk1Viewport3DDoorButtonBitmap &e = bitmaps[index];
    if (!e.pixels || e.width == 0 || e.height == 0) return 0;
    const Tk1Viewport3DFrameBox &box = e.box;
    if (box.right < box.left || box.bottom < box.top || box.left >= width || box.top >= height) return 0;
    if (box.source_x >= e.width || box.source_y >= e.height) return 0;
    // The same inclusive edges and cuts as in the wall clip, but measured against this target's
    // own width and height.
    int32_t w = box.right >= width ? width - box.left : box.right - box.left + 1;
    if (w > e.width - box.source_x) w = e.width - box.source_x;
    int32_t h = box.bottom >= height ? height - box.top : box.bottom - box.top + 1;
    if (h > e.height - box.source_y) h = e.height - box.source_y;
    int32_t written = 0;
    for (int32_t r = 0; r < h; ++r) {
        for (int32_t col = 0; col < w; ++col) {
            const uint8_t v = e.pixels[(size_t)(box.source_y + r) * e.width + box.source_x + col];
            if (v == kTransparent) continue;
            target[(size_t)(box.top + r) * pitch + box.left + col] = v;
            ++written;
        }
    }
    return written;
}

// Copies the view into a screen frame whose rows are frame_width bytes apart. The frame's height
// is not passed in, so the caller must supply at least 33 + kH rows.
void tk1_viewport_3d_present(Tk1Viewport3D *view, uint8_t *frame, int32_t frame_width, int32_t keep) {
    if (!view || !view->target || !frame || frame_width < 320 || view->pitch < kW) return;
    for (int32_t r = 0; r < kH; ++r) {
        const uint8_t *src = view->target + (size_t)r * view->pitch;
        uint8_t *dst = frame + (size_t)(33 + r) * frame_width;
        // Keeps the low four bits and moves them into colours 16 to 31: 5 becomes 21.
        for (int32_t c = 0; c < kW; ++c) dst[c] = (uint8_t)(16 + (src[c] & 15));
    }
    // Unless told to keep it, the remembered light level is dropped, with -1 standing for none.
    if (!keep) view->presented_light_level = -1;
}

// Presents the view with a separate frame pitch and also decides which palette step the caller has
// to take. It reports that step in the receipt and does not touch a palette itself.
int tk1_viewport_3d_present_pc34(const uint8_t *view, int32_t view_pitch, uint8_t *frame, int32_t frame_width,
                                 int32_t frame_height, int32_t frame_pitch, int32_t mode, int32_t light_level,
                                 uint32_t palette_word_a, uint32_t palette_word_b, int32_t pointer_x,
                                 int32_t pointer_y, int32_t *light_cache, Tk1Viewport3DPresentReceipt *receipt) {
    // Filled before the checks, so a refused call still shows its inputs, with valid left at 0.
    if (receipt) {
        *receipt = Tk1Viewport3DPresentReceipt{};
        receipt->mode = (int16_t)mode;
        receipt->light_level = (int16_t)light_level;
        receipt->cache_after = (int16_t)(light_cache ? *light_cache : -1);
        receipt->view_x = 0;
        receipt->view_y = 33;
        receipt->view_width = kW;
        receipt->view_height = kH;
    }
    // light_cache is required although the receipt is optional, because the palette decision below
    // reads and writes it.
    if (!view || !frame || !light_cache || view_pitch < kW || frame_width < 320 || frame_height < 200 ||
        frame_pitch < frame_width)
        return 0;
    for (int32_t r = 0; r < kH; ++r) {
        const uint8_t *src = view + (size_t)r * view_pitch;
        uint8_t *dst = frame + (size_t)(33 + r) * frame_pitch;
        for (int32_t c = 0; c < kW; ++c) dst[c] = (uint8_t)(16 + (src[c] & 15));
    }
    int32_t action = 0;
    // Mode 0 forgets the light level and gives action 3 when the two palette words are equal,
    // otherwise 2. Mode 1 acts on a change alone: with the cache at -1, level 2 gives action 1,
    // and the same call repeated gives 0.
    if (mode == 0) {
        *light_cache = -1;
        action = palette_word_a == palette_word_b ? 3 : 2;
    } else if (mode == 1 && *light_cache != light_level) {
        *light_cache = light_level;
        action = 1;
    }
    if (receipt) {
        // Rows 15 to 168 count as inside, a taller band than the view, which begins at row 33.
        const bool inside = pointer_x < kW && pointer_y >= 15 && pointer_y < 169;
        receipt->valid = 1;
        receipt->pointer_outside = inside ? 0 : 1;
        receipt->pointer_inside[0] = receipt->pointer_inside[1] = inside ? 1 : 0;
        receipt->palette_changed = action != 0 ? 1 : 0;
        receipt->cache_after = (int16_t)*light_cache;
        receipt->palette_action = action;
    }
    return 1;
}
