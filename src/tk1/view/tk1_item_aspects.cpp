/*
 * Maps dungeon things, doors, squares and wall ornaments to the pictures, zones and positions that
 * a viewport renderer needs. An item goes from type and subtype to an info index, then to an
 * aspect, and the aspect selects its picture, flags and coordinate set. The placement plans
 * combine these with zone points from the viewport module. Other parts describe the thing passes
 * of two side squares, two far door fronts and the classes of squares. Apart from the bitmap call
 * at the end, which works through the caller's callbacks, the code computes plans and receipts and
 * draws nothing.
 */
#include "tk1/view/tk1_item_aspects.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "tk1/view/tk1_viewport_3d.h"

namespace {

// Indexed by aspect. The value, 0 to 2, selects a group of seven alcove zones.
constexpr uint8_t kObjectAspectCoordinateSet[TK1_OBJECT_ASPECT_COUNT] = {
    0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 1,  //
    0, 1, 2, 2, 1, 2, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0,  //
    1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1, 1, 1, 1,  //
    0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1,  //
    1, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0};

// By object info index: 0 scroll, 1 container, 2-22 potions, 23-68 weapons,
// 69-126 armour, 127-179 junk.
constexpr uint8_t kObjectInfoAspect[TK1_OBJECT_INFO_COUNT] = {
    1,  0,  67, 67, 67, 67, 67, 67, 2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  68, 68, 68, 68, 80,
    38, 38, 35, 37, 11, 12, 12, 39, 17, 12, 12, 12, 12, 12, 12, 12, 42, 12, 13, 13, 21, 21, 33,
    43, 44, 14, 45, 16, 46, 11, 47, 48, 49, 50, 11, 31, 31, 11, 11, 11, 51, 32, 30, 65, 45, 82,
    23, 23, 23, 55, 8,  24, 24, 24, 24, 69, 24, 24, 69, 7,  7,  57, 23, 23, 29, 69, 69, 24, 24,
    53, 53, 9,  9,  9,  54, 54, 10, 54, 19, 19, 19, 19, 9,  19, 52, 20, 22, 56, 10, 52, 20, 22,
    56, 10, 52, 20, 22, 56, 10, 52, 19, 22, 81, 84, 34, 6,  15, 15, 40, 41, 4,  83, 4,  18, 18,
    18, 18, 18, 18, 18, 18, 62, 62, 62, 62, 62, 62, 62, 62, 76, 3,  60, 61, 27, 28, 25, 26, 71,
    70, 5,  66, 15, 15, 58, 59, 59, 79, 63, 64, 72, 73, 74, 75, 77, 78, 74, 41};

bool valid_aspect(int32_t aspect) { return aspect >= 0 && aspect < TK1_OBJECT_ASPECT_COUNT; }

// The first native picture of each aspect, counted from the first object
// picture: aspects 0, 64, 78 and 79 own two pictures, which shifts the ones
// after.
constexpr auto kObjectAspectFirstNative = [] {
    std::array<uint8_t, TK1_OBJECT_ASPECT_COUNT> first{};
    for (int32_t aspect = 1; aspect < TK1_OBJECT_ASPECT_COUNT; ++aspect) {
        // Aspect 64 starts at 65 and owns 65 and 66, so aspect 65 starts at 67. Aspect 78 starts
        // at 80, 79 at 82 and 80 at 84. A new two-picture aspect would shift the starts of those
        // after it.
        if (aspect <= 64) first[(size_t)aspect] = (uint8_t)(aspect + 1);
        else if (aspect <= 78) first[(size_t)aspect] = (uint8_t)(aspect + 2);
        else if (aspect == 79) first[(size_t)aspect] = 82;
        else first[(size_t)aspect] = (uint8_t)(aspect + 4);
    }
    return first;
}();

bool in_alcove_zone(int32_t zone) {
    return zone >= TK1_ALCOVE_ZONE_FIRST && zone <= TK1_ALCOVE_ZONE_LAST;
}

int32_t clamp_i(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Lays the item types end to end in one index space, each with its own highest subtype: armour 3
// is 69 + 3 = 72. The bounds keep a neighbour's entries from being read, and -1 means that there
// is no such item.
int32_t tk1_object_info_index(int32_t type, int32_t subtype) {
    if (subtype < 0) return -1;
    switch (type) {
    case 5: return subtype <= 45 ? 23 + subtype : -1;
    case 6: return subtype <= 57 ? 69 + subtype : -1;
    case 7: return subtype == 0 ? 0 : -1;
    case 8: return subtype <= 20 ? 2 + subtype : -1;
    case 9: return subtype == 0 ? 1 : -1;
    case 10: return subtype <= 52 ? 127 + subtype : -1;
    default: return -1;
    }
}

int32_t tk1_item_aspect_index(int32_t type, int32_t subtype) {
    const int32_t info = tk1_object_info_index(type, subtype);
    return info < 0 ? -1 : kObjectInfoAspect[info];
}

// Needs no check of its own: an unknown item gives aspect -1, which the graphic lookup turns into
// 0.
int32_t tk1_item_sprite_index(int32_t type, int32_t subtype) {
    return tk1_object_aspect_graphic_index(tk1_item_aspect_index(type, subtype));
}

// 0 stands for no picture, and callers test for it.
int32_t tk1_object_aspect_graphic_index(int32_t aspect) {
    return valid_aspect(aspect) ? TK1_OBJECT_GRAPHIC_BASE + kObjectAspectFirstNative[(size_t)aspect] : 0;
}

// A set of flags: 1 lets the picture be flipped in the right-hand cells, and 16 says that a
// separate alcove picture follows the normal one. Aspect 0 has both, hence 17.
int32_t tk1_object_aspect_graphic_info(int32_t aspect) {
    if (!valid_aspect(aspect)) return 0;
    if (aspect == 0) return 17;
    return (aspect == 63 || aspect == 79) ? 1 : 0;
}

int32_t tk1_object_aspect_coordinate_set(int32_t aspect) {
    return valid_aspect(aspect) ? kObjectAspectCoordinateSet[aspect] : 0;
}

int32_t tk1_v1_thing_type_is_floor_item_pc34(int32_t type) { return type >= 5 && type <= 10; }

int32_t tk1_v1_hall_candidate_payload_control_thing_pc34(int32_t map_is_not_zero, int32_t type,
                                                         int32_t sensor_kind, int32_t text_value) {
    if (map_is_not_zero) return 0;
    return (type == 3 && sensor_kind == 127) || (type == 2 && text_value >= 0);
}

// Returns the ordinal unchanged when the conditions hold and -1 otherwise.
int32_t tk1_v1_front_mirror_c127_ordinal_pc34(int32_t flag, int32_t direction_a,
                                              int32_t direction_b, int32_t sensor_kind,
                                              int32_t ordinal, int32_t count, int32_t allow) {
    if (count <= 0 || ordinal >= count || sensor_kind != 127) return -1;
    // The exclusive or of two directions is 2 exactly when they are opposite, as with 0 and 2 or 1
    // and 3.
    if (((direction_a ^ direction_b) & 3) != 2) return -1;
    if (flag && !allow) return -1;
    return ordinal;
}

// Works out picture, size and top-left corner for one item. It first scales for distance, then
// fits the result into the area, then places it by a zone point or, without one, by a rule based
// on the area. A return of 0 leaves the plan zeroed.
int tk1_item_sprite_blit_plan(Tk1ItemSpriteBlitPlan *out, int32_t type, int32_t subtype,
                              int32_t view_cell, int32_t pile_index, int32_t depth, int32_t zone,
                              int32_t anchor_x, int32_t anchor_y, int32_t area_x, int32_t area_y,
                              int32_t area_width, int32_t area_height, int32_t bitmap_width,
                              int32_t bitmap_height) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (type < 0 || subtype < 0) return 0;
    const int32_t aspect = tk1_item_aspect_index(type, subtype);
    if (aspect < 0) return 0;
    if (area_width < 1 || area_height < 1 || bitmap_width < 1 || bitmap_height < 1) return 0;

    const bool alcove = in_alcove_zone(zone);
    // A picture is mirrored only in cells 1 and 3, and not in an alcove.
    const int32_t flip =
        (!alcove && (tk1_object_aspect_graphic_info(aspect) & 1) && (view_cell == 1 || view_cell == 3))
            ? 1
            : 0;
    // An alcove counts as cell 4, which passes the v > 1 tests below and so gets the larger scale
    // for its depth.
    const int32_t v = alcove ? 4 : view_cell;
    // Scales are in 32nds, and cells 2 and up count as nearer than 0 and 1. Depth 1 thus gives
    // full size in cell 2 but 20/32 in cell 0, and depth 2 gives 20/32 and 16/32.
    int32_t factor = 16, size_class = 2;
    if (depth <= 0 || (depth == 1 && v > 1)) {
        factor = 32;
        size_class = 0;
    } else if (depth == 1 || (depth == 2 && v > 1)) {
        factor = 20;
        size_class = 1;
    }
    const int32_t scale_index = tk1_viewport_3d_object_source_scale_index(clamp_i(depth, 0, 3), v);

    int64_t w = bitmap_width, h = bitmap_height;
    if (size_class != 0) {
        // An even width is scaled by halves and doubled, so it stays even: 30 at factor 20 gives 2
        // * ((10 + 300) >> 5) = 18. An odd width is simply cut down, and the height is rounded to
        // nearest.
        w = (bitmap_width & 1) ? (int64_t)bitmap_width * factor / 32
                               : 2 * ((factor / 2 + (int64_t)factor * bitmap_width / 2) >> 5);
        h = (factor / 2 + (int64_t)bitmap_height * factor) >> 5;
    }
    // Both fits go back to the bitmap's own proportions, so rounding from the scaling step is not
    // carried on. The width fit can only lower the height further, so the first limit still holds
    // after it.
    if (h > area_height) {
        w = (int64_t)bitmap_width * area_height / bitmap_height;
        h = area_height;
    }
    if (w > area_width) {
        h = (int64_t)bitmap_height * area_width / bitmap_width;
        w = area_width;
    }
    // Anything under three pixels in either direction is not drawn.
    if (w < 3 || h < 3) return 0;

    int32_t shift_x_index = 0, shift_y_index = 0;
    // Items in a pile are spread by small shifts. The pile index selects the shift entries, and
    // the size class then selects how far they reach at this distance.
    tk1_viewport_3d_object_pile_shift_indices(pile_index, &shift_x_index, &shift_y_index);
    const int32_t shift_x = tk1_viewport_3d_object_source_shift_value(size_class, shift_x_index);
    const int32_t shift_y = tk1_viewport_3d_object_source_shift_value(size_class, shift_y_index);

    int16_t px = 0, py = 0;
    int have_point = 0;
    // A zone point counts from the anchor, so it is used only when the area does not begin before
    // the anchor. Zones that fit none of the three cases also go to the fallback below.
    if (area_x >= anchor_x && area_y >= anchor_y) {
        if (alcove) {
            have_point = tk1_viewport_3d_c2548_alcove_object_zone_point(
                (zone - TK1_ALCOVE_ZONE_FIRST) / 7, (zone - TK1_ALCOVE_ZONE_FIRST) % 7, &px, &py);
        } else if (zone >= 0 && zone <= 16) {
            have_point = tk1_viewport_3d_c2500_object_raw_zone_point(zone, view_cell, &px, &py);
        } else if (zone < 0) {
            have_point = tk1_viewport_3d_c2500_object_zone_point(scale_index, view_cell, &px, &py);
        }
    }
    int64_t x, y;
    if (have_point) {
        // The point is the bottom centre of the item, hence half the width to the left and the
        // full height up.
        x = (int64_t)anchor_x + px + shift_x - w / 2;
        y = (int64_t)anchor_y + py + shift_y - h;
    } else {
        // Without a point the item is centred and moved a sixth of the area sideways. In an area
        // 60 wide starting at 0, an item 20 wide lands at 30 in cell 1 and at 10 in cell 0. Cells
        // 0 and 1 also sit 4 pixels higher.
        const int32_t side = (view_cell == 1 || view_cell == 3) ? area_width / 6 : -(area_width / 6);
        x = (int64_t)area_x + (area_width - w) / 2 + shift_x + side;
        y = (int64_t)area_y + area_height - ((view_cell == 0 || view_cell == 1) ? 4 : 0) + shift_y -
            h;
    }
    // The size already fits the area, so limiting the far edge first and the near edge second
    // leaves the item wholly inside.
    if (x > (int64_t)area_x + area_width - w) x = (int64_t)area_x + area_width - w;
    if (x < area_x) x = area_x;
    if (y > (int64_t)area_y + area_height - h) y = (int64_t)area_y + area_height - h;
    if (y < area_y) y = area_y;

    out->graphic = tk1_object_aspect_graphic_index(aspect);
    out->aspect = aspect;
    out->flip = flip;
    out->transparent = 10;
    out->size_class = size_class;
    out->reserved = 0;
    out->shift_x_index = shift_x_index;
    out->shift_y_index = shift_y_index;
    out->x = (int32_t)x;
    out->y = (int32_t)y;
    out->width = (int32_t)w;
    out->height = (int32_t)h;
    return 1;
}

// Gives the position of a view square within a group of seven alcove zones, or -1 for squares
// without one.
int32_t tk1_v1_alcove_row_for_view_square_pc34(int32_t view_square) {
    switch (view_square) {
    case 3: return 6;
    case 6: return 3;
    case 7: return 4;
    case 8: return 5;
    case 11: return 0;
    case 12: return 1;
    case 13: return 2;
    default: return -1;
    }
}

// Plans an item lying in an alcove of the wall on side 2. It succeeds even when the viewport
// module has no point for the zone, so point_present must be checked before point_x and point_y
// are used.
int tk1_v1_f0115_alcove_item_material_plan_pc34(Tk1V1AlcoveItemMaterialPlan *out, int32_t type,
                                                int32_t subtype, int32_t relative_depth,
                                                int32_t relative_lateral, int32_t wall_side) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (wall_side != 2) return 0;
    const int32_t aspect = tk1_item_aspect_index(type, subtype);
    if (aspect < 0) return 0;
    const int32_t square = tk1_viewport_3d_f0115_view_square_index(relative_depth, relative_lateral);
    const int32_t row = tk1_v1_alcove_row_for_view_square_pc34(square);
    if (row < 0) return 0;
    const int32_t set = tk1_object_aspect_coordinate_set(aspect);
    const int32_t alcove_bitmap = (tk1_object_aspect_graphic_info(aspect) & 16) ? 1 : 0;
    int16_t px = 0, py = 0;
    const int present = tk1_viewport_3d_c2548_alcove_object_zone_point(set, row, &px, &py);
    out->graphic = tk1_object_aspect_graphic_index(aspect) + alcove_bitmap;
    out->aspect = aspect;
    out->coordinate_set = set;
    out->view_square = square;
    out->alcove_row = row;
    // The blit plan undoes this with a division by 7: set 2 and row 4 give an offset of 18, and 18
    // / 7 = 2 with remainder 4.
    out->zone = TK1_ALCOVE_ZONE_FIRST + 7 * set + row;
    out->point_x = px;
    out->point_y = py;
    out->box_width = 224;
    out->box_height = 136;
    out->transparent = 10;
    out->alcove_bitmap = alcove_bitmap;
    out->point_present = present ? 1 : 0;
    return 1;
}

// Confirms that the picture a caller drew is the one that belongs to the item, with transparent
// colour 10 and a real size. A mismatch returns 0 with an empty receipt.
int tk1_v1_f0115_floor_object_material_receipt_pc34(int32_t type, int32_t subtype, int32_t zone,
                                                    int32_t cell, int32_t transparent,
                                                    int32_t present, int32_t graphic,
                                                    int32_t width, int32_t height,
                                                    Tk1V1FloorObjectMaterialReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    int32_t expected = tk1_item_sprite_index(type, subtype);
    if (expected == 0) return 0;
    // The container has its own picture for alcoves, directly after the normal one.
    if (type == 9 && subtype == 0 && in_alcove_zone(zone)) expected += 1;
    if (graphic != expected || transparent != 10 || !present || width < 1 || height < 1) return 0;
    *out = {1, graphic, zone < 0 ? 2500 : zone, cell, 10, 1, width, height};
    return 1;
}

// ---------------------------------------------------------------------------
// Thing passes of D1L and D1R.

namespace {

// A cell order packs cells as 1-based hex digits, first cell lowest. A lowest digit of 8 or 9
// instead marks door pass 1 or 2: 0x28 is pass 1 with cell 1, 0x39 is pass 2 with cell 2, and 0x32
// is cell 1 then cell 2 without a door.
constexpr Tk1V1D1ThingLane s_lanes[2] = {
    {0,
     "D1L",
     1,
     -1,
     4,
     -1,
     {{0, "D1L door-front pass 1 before F0111", 0x28, "C0x0028_CELL_ORDER_DOORPASS1_BACKRIGHT",
       {0, 1, 2, 3}},
      {1, "D1L door-front pass 2 after F0111", 0x39, "C0x0039_CELL_ORDER_DOORPASS2_FRONTRIGHT",
       {0, 1, 2, 3}},
      {2, "D1L corridor/pit/teleporter pass", 0x32, "C0x0032_CELL_ORDER_BACKRIGHT_FRONTRIGHT",
       {0, 1, 2, 3}}}},
    {1,
     "D1R",
     1,
     1,
     5,
     1,
     {{0, "D1R door-front pass 1 before F0111", 0x18, "C0x0018_CELL_ORDER_DOORPASS1_BACKLEFT",
       {0, 1, 2, 3}},
      {1, "D1R door-front pass 2 after F0111", 0x49, "C0x0049_CELL_ORDER_DOORPASS2_FRONTLEFT",
       {0, 1, 2, 3}},
      {2, "D1R corridor/pit/teleporter pass", 0x41, "C0x0041_CELL_ORDER_BACKLEFT_FRONTLEFT",
       {0, 1, 2, 3}}}},
};

// Splits the value into bytes, lowest first, so the hash does not depend on the machine's byte
// order.
uint32_t hash_i32(uint32_t h, int32_t v) {
    const uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    return gk_fnv1a32_update(h, b, 4);
}

}  // namespace

int tk1_v1_viewport_d1l_d1r_f0115_thing_pass_init_pc34(void) { return 1; }

int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_lane_count_pc34(void) { return 2; }

const Tk1V1D1ThingLane *tk1_v1_viewport_d1l_d1r_f0115_thing_pass_lane_at_pc34(int32_t index) {
    return (index >= 0 && index < 2) ? &s_lanes[index] : nullptr;
}

const Tk1V1D1ThingLane *tk1_v1_viewport_d1l_d1r_f0115_thing_pass_lane_for_view_square_pc34(
    int32_t view_square) {
    if (view_square == 4) return &s_lanes[0];
    if (view_square == 5) return &s_lanes[1];
    return nullptr;
}

const Tk1V1D1ThingPass *tk1_v1_viewport_d1l_d1r_f0115_thing_pass_route_pc34(
    const Tk1V1D1ThingLane *lane, int32_t kind) {
    if (!lane) return nullptr;
    for (const Tk1V1D1ThingPass &p : lane->passes)
        if (p.kind == kind) return &p;
    return nullptr;
}

int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_accepts_element_pc34(int32_t element) {
    return element == 1 || element == 2 || element == 5 || element == 16 || element == 17;
}

int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_rejects_element_pc34(int32_t element) {
    return !tk1_v1_viewport_d1l_d1r_f0115_thing_pass_accepts_element_pc34(element);
}

int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_validate_view_cell_pc34(int32_t cell) {
    return cell >= 0 && cell <= 3;
}

int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_depth1_keeps_cell_pc34(int32_t cell) {
    return cell >= 0 && cell <= 3;
}

// Accepts just the three orders listed for this lane, so an order of the other side is refused.
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_validate_order_pc34(const Tk1V1D1ThingLane *lane,
                                                                      int32_t order) {
    if (!lane || order == 0) return 0;
    for (const Tk1V1D1ThingPass &p : lane->passes)
        if (p.cell_order == order) return 1;
    return 0;
}

// Bit 3 cannot come from a cell, because cell digits go no higher than 4. It therefore separates
// door orders from plain ones, and bit 0 then tells pass 2 from pass 1.
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_door_pass_from_order_pc34(int32_t order) {
    if (!(order & 8)) return 0;
    return (order & 1) ? 2 : 1;
}

// Drops the door digit so that the first cell is lowest again: 0x39 becomes 3, while 0x32 is
// returned as it is.
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_strip_door_order_pc34(int32_t order) {
    return (order & 8) ? order >> 4 : order;
}

int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_first_thing_slot_pc34(
    const Tk1V1ThingSlotRecord *record, int32_t cell) {
    if (!record || cell < 0 || cell > 3) return -1;
    return record->first_slot + cell;
}

// Returns 1 whenever out is given, because an unplaced thing is also a valid answer. placed tells
// the two apart, and slot and zone stay -1 without it.
int tk1_v1_viewport_d1l_d1r_f0115_runtime_thing_receipt_pc34(const Tk1V1ThingSlotRecord *record,
                                                             int32_t thing_type, int32_t view_cell,
                                                             int32_t cell,
                                                             int32_t draw_projectiles,
                                                             Tk1V1D1ThingReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->valid = 1;
    out->thing_type = thing_type;
    out->view_cell = view_cell;
    out->cell = cell;
    out->source_slot = -1;
    out->zone = -1;
    out->is_object = tk1_v1_thing_type_is_floor_item_pc34(thing_type);
    out->is_projectile = thing_type == 14;
    out->projectile_drawn = out->is_projectile && draw_projectiles ? 1 : 0;
    // A thing is placed only in the pass for its own cell, and only if the record has a slot.
    if (!record || cell < 0 || cell > 3 || cell != view_cell || record->first_slot < 0) return 1;
    const int32_t slot = record->first_slot;
    if (out->is_object) {
        out->placed = 1;
        out->source_slot = slot;
        // Four zones per slot, one per cell: slot 3 and cell 2 give 35268 + 12 + 2 = 35282.
        // Projectiles follow the same pattern from 2900.
        out->zone = 35268 + 4 * slot + cell;
    } else if (out->projectile_drawn) {
        out->placed = 1;
        out->source_slot = slot;
        out->zone = 2900 + 4 * slot + cell;
    }
    return 1;
}

// Covers the numbers of the lane table but not its names, so renaming a pass leaves the hash alone
// while changing a cell order does not.
uint32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_hash_pc34(void) {
    uint32_t h = GK_FNV32_BASIS;
    for (const Tk1V1D1ThingLane &lane : s_lanes) {
        for (int32_t v : {lane.index, lane.forward, lane.lateral, lane.view_square, lane.view_lateral})
            h = hash_i32(h, v);
        for (const Tk1V1D1ThingPass &p : lane.passes) {
            h = hash_i32(h, p.kind);
            h = hash_i32(h, p.cell_order);
            for (int32_t layer : p.layers) h = hash_i32(h, layer);
        }
    }
    return h;
}

const char *tk1_v1_viewport_d1l_d1r_f0115_thing_pass_source_evidence_pc34(void) {
    return "F0115 D1L/D1R things: door-front pass 1 before F0111, pass 2 after, then the "
           "corridor/pit/teleporter pass; layers objects, creatures, projectiles, explosions";
}

// ---------------------------------------------------------------------------
// Far door fronts.

namespace {

// The bounds are inclusive: columns 0 to 15 or 208 to 223, rows 25 to 73. Both fronts are
// therefore 16 by 49 pixels at the outer edges of the view.
constexpr Tk1V1DoorFrontPairSpec s_specs[2] = {
    {1, "D3L2 far-left door-front route", 14, 3, -2, 702, 0, "C00_VIEW_WALL_D3L2_RIGHT", 3700,
     "G0693_ai_DoorNativeBitmapIndex_Front_D3LCR", 0, 15, 25, 73, 10},
    {2, "D3R2 far-right door-front route", 15, 3, 2, 703, 1, "C01_VIEW_WALL_D3R2_LEFT", 3710,
     "G0693_ai_DoorNativeBitmapIndex_Front_D3LCR", 208, 223, 25, 73, 10},
};

}  // namespace

int32_t tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_count_pc34(void) { return 2; }

const Tk1V1DoorFrontPairSpec *tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_at_pc34(
    int32_t index) {
    return (index >= 0 && index < 2) ? &s_specs[index] : nullptr;
}

// Sides are numbered from 1, while the pair_at lookup counts from 0.
const Tk1V1DoorFrontPairSpec *tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_for_side_pc34(
    int32_t side) {
    return (side == 1 || side == 2) ? &s_specs[side - 1] : nullptr;
}

int32_t tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_f0107_returns_alcove_pc34(
    int32_t drawn, int32_t alcove_result) {
    return drawn ? alcove_result : 0;
}

// Reads one cell of an order after the door digit is removed and makes it 0-based. 0x39 gives cell
// 2 at index 0 and -1 at index 1, where the order has ended.
int32_t tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_decode_cell_pc34(int32_t order,
                                                                          int32_t index) {
    if (index < 0 || index > 3) return -1;
    const int32_t cells = tk1_v1_viewport_d1l_d1r_f0115_thing_pass_strip_door_order_pc34(order);
    return ((cells >> (4 * index)) & 15) - 1;
}

int32_t tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_blend_pixel_pc34(int32_t background,
                                                                          int32_t pixel,
                                                                          int32_t transparent) {
    return pixel == transparent ? background : pixel;
}

int tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_compose_pixel_pc34(
    const Tk1V1DoorFrontPairSpec *spec, int32_t x, int32_t y, int32_t base,
    const int32_t layers[4], Tk1V1DoorFrontPixel *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!spec || !layers) return 0;
    // Outside the door's rectangle the base colour passes through. That still counts as success,
    // with outside set.
    if (x < spec->x1 || x > spec->x2 || y < spec->y1 || y > spec->y2) {
        out->outside = 1;
        out->result = base;
        return 1;
    }
    int32_t colour = base;
    // Later layers cover earlier ones wherever they are not transparent. Base 5 with layers 10, 7,
    // 10, 3 and transparent 10 runs through 5, 7, 7 and ends at 3.
    for (int i = 0; i < 4; ++i) {
        out->layer_transparent[i] = layers[i] == spec->transparent ? 1 : 0;
        colour = tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_blend_pixel_pc34(
            colour, layers[i], spec->transparent);
        out->intermediate[i] = colour;
    }
    out->result = colour;
    return 1;
}

// For either door this gives 16 by 49 pixels, 8 packed bytes a row and 784 pixels in total. The
// initialiser is positional and must follow the plan's field order.
int tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_material_plan_pc34(
    const Tk1V1DoorFrontPairSpec *spec, Tk1V1DoorFrontMaterialPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!spec) return 0;
    const int32_t width = spec->x2 - spec->x1 + 1;
    const int32_t height = spec->y2 - spec->y1 + 1;
    *out = {1,
            693,
            spec->door_zone,
            spec->x1,
            spec->y1,
            width,
            height,
            (width + 1) / 2,
            width * height,
            spec->transparent,
            "F0111 far door front from G0693 4-bit door bitmaps, colour 10 transparent"};
    return 1;
}

int tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_expand_4bpp_row_pc34(
    const uint8_t *packed, size_t packed_length, int32_t pixel_count, uint8_t *out,
    size_t out_length) {
    if (!packed || !out || pixel_count < 1) return 0;
    // An odd pixel count still needs its last half-filled byte, hence the rounding up.
    if ((size_t)(pixel_count + 1) / 2 > packed_length || (size_t)pixel_count > out_length) return 0;
    for (int32_t i = 0; i < pixel_count; ++i) {
        const uint8_t b = packed[i / 2];
        // The high half of a byte is the left pixel: 0xA3 expands to 10 and then 3.
        out[i] = (i & 1) ? (uint8_t)(b & 15) : (uint8_t)(b >> 4);
    }
    return 1;
}

int tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_materialize_row_pc34(
    const Tk1V1DoorFrontMaterialPlan *plan, const uint8_t *packed, size_t packed_length,
    uint8_t *out, size_t out_length) {
    // A plan that failed to build is zeroed, so its ok stops it here before its width is used.
    if (!plan || !plan->ok) return 0;
    return tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_expand_4bpp_row_pc34(
        packed, packed_length, plan->width, out, out_length);
}

const char *tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_source_evidence_pc34(void) {
    return "F0111 D3L2/D3R2 door fronts: zones 3700/3710, walls 702/703, G0693 front D3 bitmaps";
}

// ---------------------------------------------------------------------------
// Square classes.

int32_t TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(uint8_t square) {
    // The top three bits hold the element and the low five its attributes. For element 6, bit 2
    // decides: 0xC4 counts as 1 and 0xC0 as 0. The tests below go through this function, so they
    // need no case for fake walls.
    const int32_t element = square >> 5;
    if (element == 6) return (square & 4) ? 1 : 0;  // an open fake wall is corridor
    return element;
}

int32_t TK1_V1_Viewport_SquareIsWallLikePc34Compat(uint8_t square) {
    return TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(square) == 0;
}

int32_t TK1_V1_Viewport_SquareIsOpenPc34Compat(uint8_t square) {
    const int32_t element = TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(square);
    if (element == 0) return 0;
    // A door counts as open in states 0 and 5 alone: 0x85 gives 1 and 0x84 gives 0.
    if (element == 4) {
        const int32_t state = square & 7;
        return state == 0 || state == 5;
    }
    return 1;
}

int32_t TK1_V1_Viewport_SquareHasFloorOrnamentPathPc34Compat(uint8_t square) {
    const int32_t element = TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(square);
    return element == 1 || element == 2 || element == 5;
}

// ---------------------------------------------------------------------------
// Wall ornaments and alcoves.

int tk1_v1_viewport_wall_ornament_resolve_f0107_pc34(const Tk1V1WallOrnamentInput *input,
                                                     Tk1V1WallOrnamentResolution *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!input || input->ordinal < 0) return 0;
    if (input->ordinal == 0) return 1;
    const int32_t wall = input->view_wall;
    if (wall < 0 || wall > 14 || input->coordinate_set < 0) return 0;
    // Front walls use the second picture of the ornament's pair, and side walls the first.
    const bool front = (wall >= 4 && wall <= 6) || wall >= 9;
    out->drawn = 1;
    out->ornament_index = input->ordinal - 1;
    // Fifteen zones per coordinate set, one per view wall: set 2 and wall 9 give 1004 + 30 + 9 =
    // 1043.
    out->zone = 1004 + 15 * input->coordinate_set + wall;
    out->bitmap = input->native_bitmap + (front ? 1 : 0);
    out->flip = (wall == 1 || wall == 3 || wall == 8) ? 1 : 0;
    out->scale = wall <= 6 ? 14 : 21;
    out->palette = wall <= 6 ? 3 : 2;
    out->passthrough = input->passthrough;
    out->evidence = tk1_v1_viewport_wall_ornament_ordinal_source_lock_pc34();
    return 1;
}

int32_t F0149_DUNGEON_IsWallOrnamentAnAlcove(const int32_t alcove_indices[3], int32_t count,
                                             int32_t ornament_index) {
    // The table must have exactly three entries. The test for a negative index keeps an unused
    // entry of -1 from matching a missing ornament.
    if (!alcove_indices || count != 3 || ornament_index < 0) return 0;
    for (int i = 0; i < 3; ++i)
        if (alcove_indices[i] == ornament_index) return 1;
    return 0;
}

int32_t TK1_V1_Dungeon_IsWallOrnamentAnAlcoveF0149Pc34Compat(const int32_t alcove_indices[3],
                                                              int32_t count,
                                                              int32_t ornament_index) {
    return F0149_DUNGEON_IsWallOrnamentAnAlcove(alcove_indices, count, ornament_index);
}

int32_t TK1_V1_Dungeon_IsDefaultWallOrnamentAnAlcoveF0149Pc34Compat(int32_t ornament_index) {
    return ornament_index >= 1 && ornament_index <= 3;
}

const char *TK1_V1_F0149_SourceEvidencePc34(void) {
    return "F0149: an ornament is an alcove when it is one of the map's three alcove ornaments";
}

const char *tk1_v1_viewport_wall_ornament_ordinal_source_lock_pc34(void) {
    return "F0107: ordinal - 1, zone 1004 + 15 * set + view wall, front bitmap + 1, "
           "flip on walls 1, 3, 8, D3 (14, 3) and D2 (21, 2)";
}

// Draws through the caller's callbacks and needs four of them, resolve_zone, width, height and
// blit. A return of 1 means that blit was called; the blit itself reports nothing back.
int corvex_f0791_dungeonview_draw_bitmap_xx_pc34_compat(const Tk1V1F0791Ops *ops,
                                                        const uint8_t *source,
                                                        uint8_t *destination, uint32_t zone,
                                                        int32_t flip, int32_t transparent,
                                                        int32_t shift_x, int32_t shift_y) {
    if (!ops || !ops->resolve_zone || !ops->width || !ops->height || !ops->blit) return 0;
    // The value with all bits set means no zone. It must be caught before bit 14 is removed below,
    // since it would no longer be recognisable afterwards.
    if (!source || !destination || zone == 0xFFFFFFFFu) return 0;
    int32_t offset_x = 0, offset_y = 0;
    // Without this bit the shifts are ignored. The bit is removed because the resolver expects the
    // plain zone number.
    if (zone & 0x4000u) {
        zone &= ~0x4000u;
        offset_x = shift_x;
        offset_y = shift_y;
    }
    int32_t rect[4] = {0, 0, 0, 0};
    // The offsets go in by address, so the resolver may change them. The flip arithmetic below has
    // to use the values it leaves.
    if (!ops->resolve_zone(ops->context, (int32_t)zone, rect, &offset_x, &offset_y)) return 0;
    const int32_t source_width = ops->width(ops->context, source);
    const int32_t source_height = ops->height(ops->context, source);
    // The sums wrap at 16 bits as in the original.
    if (flip & 1)
        offset_x = (int16_t)(offset_x + rect[2]) < source_width
                       ? source_width - rect[2] - offset_x
                       : 0;
    if (flip & 2)
        offset_y = (int16_t)(offset_y + rect[3]) < source_height
                       ? source_height - rect[3] - offset_y
                       : 0;
    ops->blit(ops->context, source, destination, rect, offset_x, offset_y, source_width,
              ops->width(ops->context, destination), flip, transparent);
    return 1;
}

const char *corvex_f0791_dungeonview_draw_bitmap_xx_source_evidence_pc34(void) {
    return "F0791: zone bit 14 carries the shifts, flips mirror the offsets, then the blit";
}
