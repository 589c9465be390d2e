/*
 * Turns view squares and game records into graphic indexes, image fields, screen rectangles, frame
 * numbers and flips. An encoder adds its arguments to a base number for the image class and
 * negates the sum, while 0 means no image. The decoders undo this for some classes: they return 1
 * and fill the caller's pointers on a match, or return 0 and leave them alone. Squares run from 0
 * (D3C) to 11 (D0R), and constant tables take them to rectangles, to door rows and to the cell
 * numbers that select wall fields, buttons and side frames. Nothing here keeps state between
 * calls.
 */
#include "tk2/view/tk2_v1_graphic_index.h"

#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/view/tk2_v1_view_cells.h"

namespace {

// The row position is the square number, so reordering rows breaks the square tests in door_row
// and the cell table below. x2 and y2 are inclusive: D3C spans 74 to 149, which is 76 pixels wide.
const Tk2WallFrame g_tk2_wall_frames[TK2_VIEW_SQUARES] = {
    {74, 149, 25, 75, 64, 51, 18, 0},    // D3C
    {0, 83, 25, 75, 64, 51, 32, 0},      // D3L
    {139, 223, 25, 75, 64, 51, 0, 0},    // D3R
    {60, 163, 20, 90, 72, 71, 16, 0},    // D2C
    {0, 74, 20, 90, 72, 71, 61, 0},      // D2L
    {149, 223, 20, 90, 72, 71, 0, 0},    // D2R
    {32, 191, 9, 119, 128, 111, 48, 0},  // D1C
    {0, 63, 9, 119, 128, 111, 192, 0},   // D1L
    {160, 223, 9, 119, 128, 111, 0, 0},  // D1R
    {0, 223, 0, 135, 224, 136, 0, 0},    // D0C
    {0, 31, 0, 135, 16, 136, 0, 0},      // D0L
    {192, 223, 0, 135, 16, 136, 0, 0},   // D0R
};

// Uses the same square order as the wall frames. D1C is square 6 and gives cell 3.
const int8_t s_tk2_square_to_wmproject_cell[TK2_VIEW_SQUARES] = {11, 12, 13, 6, 7, 8,
                                                                 3,  4,  5,  0, 1, 2};

// Doors stand only in the centre column: D3C, D2C, D1C, D0C.
struct DoorRow {
    // A frame_field of -1 means the square has no door frame image, as for D3C. D1C and D0C share
    // panel field 0 but have different rectangles.
    int32_t frame_field, panel_field;
    Tk2ViewRect panel;
};
const DoorRow k_doors[4] = {
    {-1, 2, {74, 25, 76, 51}},
    {9, 1, {60, 20, 103, 71}},
    {7, 0, {60, 9, 104, 110}},
    {6, 0, {80, 0, 160, 135}},
};

// Indexed by cell, then by left (0) or right (1) side image. 255 marks a side without an image.
const uint8_t side_frames[TK2_DOOR_SIDE_CELLS][2] = {
    {211, 212}, {255, 255}, {255, 255}, {7, 8},     {255, 213}, {214, 255}, {9, 10},
    {255, 215}, {216, 255}, {255, 255}, {255, 255}, {11, 12},   {13, 14},   {15, 16},
};
// Swaps the cells of each left and right pair and keeps the centre cells 0, 3, 6 and 11 as they
// are.
const uint8_t movement_cells[TK2_DOOR_SIDE_CELLS] = {0, 2, 1, 3, 5, 4, 6, 8, 7, 10, 9, 11, 13, 12};

// Indexed by cell, not by square. -1 means the cell has no button rectangle number.
const int8_t s_tk2_wmproject_rectno_door_button[TK2_DOOR_SIDE_CELLS] = {4,  -1, -1, 3,  -1, -1, 2,
                                                                        -1, -1, -1, -1, 1,  -1, 0};

const uint8_t s_wmproject_object_flip[4] = {0, 1, 3, 2};

// Indexed by 4 * a + b, where a and b are the two directions relative to the party, each 0 to 3.
const int8_t s_wmproject_missile_frame_adjust[16] = {0, 0, 2,  2,  0, 2,  2,  0,
                                                     0, 0, -2, -2, 0, -2, -2, 0};

const int32_t k_flying_scale64[7] = {64, 52, 43, 35, 28, 23, 19};

bool byte_range(int v) { return v >= 0 && v < 256; }
int clamp_byte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The door row of a centre-column square, -1 elsewhere.
int door_row(int square) {
    // These cases must match the row order of k_doors and the centre squares of the wall frame
    // table.
    switch (square) {
    case 0: return 0;
    case 3: return 1;
    case 6: return 2;
    case 9: return 3;
    default: return -1;
    }
}

// b(s): the distance column of a door's images, 2 for D3C down to 0 for D1C
// and D0C.
int door_depth(int square) { return square == 0 ? 2 : square == 3 ? 1 : 0; }

// The positive offset of an index from a class base, when it lies within
// [base, base + span].
bool offset_in(Tk2GraphicIndex index, int32_t base, int32_t span, int32_t *offset) {
    if (index >= 0) return false;
    // Widening before the negation lets the most negative 32-bit index be negated without
    // overflow.
    const int64_t v = -(int64_t)index - base;
    if (v < 0 || v > span) return false;
    *offset = (int32_t)v;
    return true;
}

// Callers may pass null for a part they don't need.
void put(int *out, int value) {
    if (out) *out = value;
}

// An n outside 0 to 255 gives 0, since it would spill into the bits above the low byte.
int map_chip(int32_t base, int n) { return byte_range(n) ? -(base + n) : 0; }

int map_chip_address(Tk2GraphicIndex index, int32_t base, int *n) {
    int32_t v = 0;
    if (!offset_in(index, base, 255, &v)) return 0;
    put(n, v);
    return 1;
}

}  // namespace

Tk2GraphicIndex tk2_v1_viewport_hud_core_graphic_index(int n) {
    return byte_range(n) ? -(0x81000 + n) : 0;
}
// Gives the same number as the core encoder with n = 32 + a, because 0x81020 is 0x81000 + 32.
Tk2GraphicIndex tk2_v1_viewport_hud_action_icon_graphic_index(int a) {
    return a >= 0 && a < 5 ? -(0x81020 + a) : 0;
}
Tk2GraphicIndex tk2_v1_viewport_hud_portrait_graphic_index(int n) {
    return byte_range(n) ? -(0x80000 + 256 * n) : 0;
}

// Packs hand and state into two bits. Hand 1 with state 0 adds 2 and gives -0x82004, which the
// matching decoder turns back into image 4.
Tk2GraphicIndex tk2_v1_viewport_hud_hand_action_graphic_index(int hand, int state) {
    if (hand < 0 || hand > 1 || state < 0 || state > 1) return 0;
    return -(0x82002 + 2 * hand + state);
}

Tk2GraphicIndex tk2_v1_viewport_scene_material_graphic_index(int graphics_set, int kind) {
    if (!byte_range(graphics_set) || kind < 0 || kind > 1) return 0;
    return -(0xD00000 + 256 * graphics_set + kind);
}

// Only variants 100 to 108 are encoded, and the decoder repeats that check on the low byte. Set 2
// with variant 104 gives -0xD10268.
Tk2GraphicIndex tk2_v1_viewport_weather_environment_graphic_index(int graphics_set, int variant) {
    if (!byte_range(graphics_set) || variant < 100 || variant > 108) return 0;
    return -(0xD10000 + 256 * graphics_set + variant);
}

Tk2GraphicIndex tk2_v1_viewport_teleporter_map_chip_graphic_index(void) { return -0x1100000; }
Tk2GraphicIndex tk2_v1_viewport_floor_gfx_map_chip_graphic_index(int n) {
    return map_chip(0x1200000, n);
}
Tk2GraphicIndex tk2_v1_viewport_wall_gfx_map_chip_graphic_index(int n) {
    return map_chip(0x1300000, n);
}
Tk2GraphicIndex tk2_v1_viewport_door_map_chip_graphic_index(int n) {
    return map_chip(0x1400000, n);
}
Tk2GraphicIndex tk2_v1_viewport_dialogue_box_graphic_index(void) { return -0x1500000; }

Tk2GraphicIndex tk2_v1_viewport_wall_graphic_index_for_graphicsset(int graphics_set, int square) {
    const int field = tk2_v1_viewport_wall_field_for_square(square);
    if (!byte_range(graphics_set) || field < 0) return 0;
    // Set 1 has a short form of its own. D1C has field 37, so set 1 gives -293 and set 2 gives
    // -0xE00225. The wall decoder has to recognise both forms.
    return graphics_set == 1 ? -(256 + field) : -(0xE00000 + 256 * graphics_set + field);
}

Tk2GraphicIndex tk2_v1_viewport_wall_graphic_index_for_square(int square) {
    return tk2_v1_viewport_wall_graphic_index_for_graphicsset(1, square);
}

Tk2GraphicIndex tk2_v1_viewport_door_frame_graphic_index_for_graphicsset(int graphics_set,
                                                                         int square) {
    const int field = tk2_v1_viewport_door_frame_field_for_square(square);
    // A field of -1 covers both squares outside the centre column and D3C, which has a door row
    // but no frame.
    if (!byte_range(graphics_set) || field < 0) return 0;
    return graphics_set == 1 ? -(512 + field) : -(0xF00000 + 256 * graphics_set + field);
}

Tk2GraphicIndex tk2_v1_viewport_door_frame_graphic_index_for_square(int square) {
    return tk2_v1_viewport_door_frame_graphic_index_for_graphicsset(1, square);
}

Tk2GraphicIndex tk2_v1_viewport_door_panel_graphic_index_for_square(int square) {
    const int row = door_row(square);
    return row < 0 ? 0 : -(768 + k_doors[row].panel_field);
}

Tk2GraphicIndex tk2_v1_viewport_door_panel_graphic_index_for_record(int square, int door_type,
                                                                    int side_bit) {
    if (door_row(square) < 0) return 0;
    // The door type is clamped, not refused: 300 is drawn as 255 and -1 as 0. Type 3 with side bit
    // 1 at D2C gives -(0xA0000 + 768 + 16 + 1), or -0xA0311.
    return -(0xA0000 + 256 * clamp_byte(door_type) + 16 * (side_bit & 1) + door_depth(square));
}

Tk2GraphicIndex tk2_v1_viewport_door_ornate_graphic_index(int ornate, int square) {
    // Ornate 0 or below means no ornament, whereas the destroyed mask below accepts 0 as a real
    // mask and clamps negatives to it.
    if (ornate <= 0 || door_row(square) < 0) return 0;
    return -(0xB0000 + 256 * clamp_byte(ornate) + door_depth(square));
}

Tk2GraphicIndex tk2_v1_viewport_door_destroyed_mask_graphic_index(int mask, int square) {
    if (door_row(square) < 0) return 0;
    return -(0xC0000 + 256 * clamp_byte(mask) + door_depth(square));
}

Tk2GraphicIndex tk2_v1_viewport_door_button_graphic_index_for_state(int pressed) {
    // These are 1024 plus the field from tk2_v1_viewport_door_button_field_for_state, 5 or 0, so
    // the two functions must change together.
    return pressed ? -1029 : -1024;
}

Tk2GraphicIndex tk2_v1_viewport_wall_button_graphic_index(int category, int image) {
    return byte_range(category) && byte_range(image) ? -(1280 + 256 * category + image) : 0;
}

Tk2GraphicIndex tk2_v1_viewport_creature_graphic_index(int type, int frame) {
    return byte_range(type) && byte_range(frame) ? -(0x20000 + 256 * type + frame) : 0;
}

Tk2GraphicIndex tk2_v1_viewport_creature_field_graphic_index(int type, int frame) {
    return byte_range(type) && byte_range(frame) ? -(0x220000 + 256 * type + frame) : 0;
}

Tk2GraphicIndex tk2_v1_viewport_item_graphic_index(int category, int index, int sub) {
    // Category 0 is refused, so the 0 that tk2_v1_viewport_item_category_for_db_pool returns for
    // an unmapped pool ends up as no image.
    if (category < 1 || category > 255 || !byte_range(index) || !byte_range(sub)) return 0;
    return -(0x10000000 + 65536 * category + 256 * index + sub);
}

Tk2GraphicIndex tk2_v1_viewport_projectile_graphic_index(int projectile_class, int index, int sub) {
    if (projectile_class < 1 || projectile_class > 255 || !byte_range(index) || !byte_range(sub))
        return 0;
    return -(0x60000 + 65536 * projectile_class + 256 * index + sub);
}

int tk2_v1_viewport_scene_material_graphic_address(Tk2GraphicIndex index, int *graphics_set,
                                                   int *kind) {
    // The encoder takes sets up to 255; the original's decoder only 0-15.
    int32_t v = 0;
    // 0xF01 is set 15 with kind 1, the last index accepted. The low byte test rejects the gaps
    // between sets, where kind would be 2 or more.
    if (!offset_in(index, 0xD00000, 0xF01, &v) || (v & 0xFF) > 1) return 0;
    put(graphics_set, v >> 8);
    put(kind, v & 0xFF);
    return 1;
}

int tk2_v1_viewport_weather_environment_graphic_address(Tk2GraphicIndex index, int *graphics_set,
                                                        int *variant) {
    int32_t v = 0;
    if (!offset_in(index, 0xD10000, 0xFFFF, &v) || (v & 0xFF) < 100 || (v & 0xFF) > 108) return 0;
    put(graphics_set, v >> 8);
    put(variant, v & 0xFF);
    return 1;
}

int tk2_v1_viewport_floor_gfx_map_chip_graphic_address(Tk2GraphicIndex index, int *n) {
    return map_chip_address(index, 0x1200000, n);
}
int tk2_v1_viewport_wall_gfx_map_chip_graphic_address(Tk2GraphicIndex index, int *n) {
    return map_chip_address(index, 0x1300000, n);
}
int tk2_v1_viewport_door_map_chip_graphic_address(Tk2GraphicIndex index, int *n) {
    return map_chip_address(index, 0x1400000, n);
}

int tk2_v1_viewport_wall_graphic_address(Tk2GraphicIndex index, int *graphics_set,
                                         int *wall_field) {
    int32_t v = 0;
    // The short form for set 1 starts at field 34 and its span ends at 511, just below the 512
    // where the door frames of set 1 begin. Index -293 leaves v = 3, so the field is 37.
    if (offset_in(index, 256 + 34, 255 - 34, &v)) {
        put(graphics_set, 1);
        put(wall_field, v + 34);
        return 1;
    }
    // The long form accepts fields 34 to 63 only. A long index that names set 1 is decoded too,
    // although the encoder writes set 1 in the short form.
    if (offset_in(index, 0xE00000, 0xFFFF, &v) && (v & 0xFF) >= 34 && (v & 0xFF) <= 63) {
        put(graphics_set, v >> 8);
        put(wall_field, v & 0xFF);
        return 1;
    }
    return 0;
}

int tk2_v1_viewport_hud_hand_action_graphic_address(Tk2GraphicIndex index, int *hand, int *state,
                                                    int *image) {
    int32_t v = 0;
    if (!offset_in(index, 0x82002, 3, &v)) return 0;
    put(hand, v >> 1);
    put(state, v & 1);
    put(image, 2 + v);
    return 1;
}

const Tk2WallFrame *tk2_v1_get_wall_frame(int square) {
    return square >= 0 && square < TK2_VIEW_SQUARES ? &g_tk2_wall_frames[square] : nullptr;
}

int tk2_v1_viewport_wmproject_cell_for_square(int square) {
    return square >= 0 && square < TK2_VIEW_SQUARES ? s_tk2_square_to_wmproject_cell[square] : -1;
}

int tk2_v1_viewport_wall_field_for_square(int square) {
    const Tk2WallFrame *frame = tk2_v1_get_wall_frame(square);
    if (!frame || frame->byte_width == 0) return -1;
    const int cell = s_tk2_square_to_wmproject_cell[square];
    // Wall fields start at 34. The table's cells stop at 13, so the results run from 34 to 47 and
    // the cap at 16 has no effect on present values.
    return 34 + (cell < 16 ? cell : 16);
}

int tk2_v1_viewport_wall_frame_rect_for_square(int square, Tk2ViewRect *out) {
    const Tk2WallFrame *frame = tk2_v1_get_wall_frame(square);
    if (!frame || !out) return 0;
    *out = Tk2ViewRect{frame->x1, frame->y1, frame->x2 - frame->x1 + 1, frame->y2 - frame->y1 + 1};
    return out->width > 0 && out->height > 0 ? 1 : 0;
}

int tk2_v1_viewport_draw_dungeon_tiles_pass_for_square(int square) {
    const Tk2WallFrame *frame = tk2_v1_get_wall_frame(square);
    // A frame with zero byte_width counts as having no wall and gets -1, the same rule as for the
    // wall field.
    if (!frame || frame->byte_width == 0) return -1;
    return tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(s_tk2_square_to_wmproject_cell[square]);
}

int tk2_v1_viewport_door_frame_field_for_square(int square) {
    const int row = door_row(square);
    return row < 0 ? -1 : k_doors[row].frame_field;
}

int tk2_v1_viewport_door_panel_field_for_square(int square) {
    const int row = door_row(square);
    return row < 0 ? -1 : k_doors[row].panel_field;
}

int tk2_v1_viewport_door_panel_rect_for_square(int square, Tk2ViewRect *out) {
    const int row = door_row(square);
    if (row < 0 || !out) return 0;
    *out = k_doors[row].panel;
    return 1;
}

int tk2_v1_viewport_door_button_field_for_state(int pressed) { return pressed ? 5 : 0; }

int tk2_v1_viewport_door_button_rectno_for_square(int square) {
    const int cell = tk2_v1_viewport_wmproject_cell_for_square(square);
    return cell >= 0 && cell < TK2_DOOR_SIDE_CELLS ? s_tk2_wmproject_rectno_door_button[cell] : -1;
}

int tk2_v1_viewport_door_button_clickable_for_square(int square) {
    const int r = tk2_v1_viewport_door_button_rectno_for_square(square);
    // Numbers 3 and 4 belong to D1C and D0C, so the button at D2C has a rectangle but can't be
    // clicked.
    return r == 3 || r == 4 ? 1 : 0;
}

// Places the button near the panel's right edge, around mid height, for D2C, D1C and D0C. At D1C r
// is 3 and the panel is {60, 9, 104, 110}, so x = 60 + 104 - 16 - 6 = 142, y = 9 + 55 - 7 = 57,
// and the size is 12 by 14.
int tk2_v1_viewport_door_button_rect_for_square(int square, Tk2ViewRect *out) {
    static const int32_t k_dy[3] = {-4, -7, -9}, k_height[3] = {9, 14, 18};
    Tk2ViewRect panel{};
    const int r = tk2_v1_viewport_door_button_rectno_for_square(square);
    // r must be 2 to 4 before the tables are read, because r - 2 indexes three entries. D3C has
    // number 1 and so gets no rectangle.
    if (!out || r < 2 || r > 4 || !tk2_v1_viewport_door_panel_rect_for_square(square, &panel))
        return 0;
    *out = Tk2ViewRect{panel.x + panel.width - 16 - 6 * (r - 2),
                       panel.y + panel.height / 2 + k_dy[r - 2], 4 * r, k_height[r - 2]};
    return 1;
}

int tk2_v1_viewport_door_side_frame_source_for_movement(int square, int side, int moving,
                                                        Tk2DoorSideFrame *out) {
    // The cells of D3C, D2C, D1C and D0C in door row order, equal to their entries in the square
    // to cell table.
    static const int k_cells[4] = {11, 6, 3, 0};
    const int row = door_row(square);
    if (row < 0 || side < 0 || side > 1 || !out) return 0;
    const int k = k_cells[row];
    const int cell = moving ? movement_cells[k] : k;
    // While moving, the side image is swapped but the position still follows the real side. At
    // D1C, side 0 uses field 7 at rest and field 8 when moving, with 5014 + 75 - 4 = 5085 in both
    // cases. The four cells used here map to themselves in movement_cells, so the swap comes from
    // this line alone.
    const int look = moving ? 1 - side : side;
    const uint8_t field = side_frames[cell][look];
    if (field == 255) return 0;
    *out =
        Tk2DoorSideFrame{field, 5014 + 25 * k - (side == 0 ? 4 : 0), side, side == 0 ? -2 : 2, 4};
    return 1;
}

int tk2_v1_viewport_door_side_frame_source(int square, int side, Tk2DoorSideFrame *out) {
    return tk2_v1_viewport_door_side_frame_source_for_movement(square, side, 0, out);
}

int tk2_v1_viewport_door_open_pct_from_state(int state, int percentage) {
    // A percentage from 1 to 100 wins over the state. 0 counts as not given, so the state decides,
    // and states above 5 are looked up as 4.
    if (percentage >= 1 && percentage <= 100) return percentage;
    return tk2_v1_creature_door_open_pct_from_state(state > 5 ? 4 : state);
}

int tk2_v1_viewport_item_category_for_db_pool(int pool) {
    switch (pool) {
    case 5: return 16;
    case 6: return 17;
    case 7: return 18;
    case 10: return 21;
    default: return 0;
    }
}

int tk2_v1_viewport_map_chip_frame_width(int strip_width, int frame_width) {
    if (strip_width <= 0 || frame_width <= 0) return 0;
    // The strip is cut only when it holds a whole number of narrower frames; otherwise it is one
    // frame. A strip of 256 with frames of 64 gives 4 frames, while a strip of 100 with frames of
    // 64 gives one frame 100 wide.
    return frame_width < strip_width && strip_width % frame_width == 0 ? frame_width : strip_width;
}

int tk2_v1_viewport_map_chip_frame_count(int strip_width, int frame_width) {
    const int width = tk2_v1_viewport_map_chip_frame_width(strip_width, frame_width);
    return width > 0 ? strip_width / width : 0;
}

int tk2_v1_viewport_map_chip_frame_index(int n, int count) {
    // Wraps n into the strip, and a negative n or an empty strip falls back to frame 0.
    return n >= 0 && count > 0 ? n % count : 0;
}

int tk2_v1_viewport_creature_frame_for_direction(int frame, int party_facing, int creature_facing,
                                                 int count) {
    if (count <= 0) return 0;
    if (count <= 3) return frame >= 0 ? frame % count : 0;
    if (!(frame >= 0 || (frame | 1) >= count)) return 0;
    // With four or more frames, images come in even and odd pairs. The pair is kept only if its
    // odd member exists, else pair 0 is used. The low bit then says whether the two facings differ
    // by a quarter turn: frame 5 of 8 gives 4 for facings 0 and 2, and 5 for facings 0 and 1.
    const int paired = (frame | 1) < count ? (frame & ~1) : 0;
    return (((party_facing ^ creature_facing) & 1) | paired) % count;
}

int tk2_v1_viewport_projectile_frame_for_direction(int frame, int direction_b, int direction_c,
                                                   int count) {
    if (count <= 0) return 0;
    if (count <= 3) return frame >= 0 ? frame % count : 0;
    // Masking with 3 wraps a negative difference, so g is 3 to 6. The count is at least 4 here, so
    // one subtraction brings g into range: g = 6 gives 6 of 7 frames, or 2 of 4.
    const int g = ((direction_b - direction_c) & 3) + 3;
    return g < count ? g : g - count;
}

int tk2_v1_viewport_projectile_frame_for_map_chip(int frame, int direction_a, int direction_b,
                                                  int party_facing, int count, int type) {
    if (count <= 0) return 0;
    if (count <= 3) return frame >= 0 ? frame % count : 0;
    // The count is above 3 by now, so frame 3 exists.
    if (type == 3) return 3;
    if (type != 1) return 0;
    const int a = (direction_a - party_facing) & 3, b = (direction_b - party_facing) & 3;
    // The sum before the modulo is 3 to 6, so it can't go negative. With a = 1 and b = 2 the
    // adjustment is 2 and the sum is 6.
    return (a + s_wmproject_missile_frame_adjust[4 * a + b] + 3) % count;
}

int tk2_v1_viewport_projectile_flip_for_direction(int object_direction, int party_facing) {
    // The mask keeps the table index in 0 to 3 even when the difference is negative: object 1 and
    // party 2 give -1, which becomes 3 and yields flip 2.
    return s_wmproject_object_flip[(object_direction - party_facing) & 3];
}

int tk2_v1_viewport_map_chip_flip_for_object_direction(int object_direction, int party_facing) {
    return s_wmproject_object_flip[(object_direction - party_facing) & 3];
}

int tk2_v1_viewport_cloud_frame_for_tick(uint32_t tick, int count) {
    // Alternates between frames 1 and 2, leaving frame 0 out when there are three or more. With
    // two frames, odd ticks wrap to 0.
    return count > 0 ? (tick & 1 ? 2 : 1) % count : 0;
}

int tk2_v1_viewport_cloud_flip_for_seed(uint32_t *seed) {
    return seed ? (int)(tk2_v1_rand(seed) & 3) : 0;
}

// The low four bits of animation are the frame count and bits 8 to 12 choose how the frame is
// picked. A count of 0 is a still image, field 24, whatever the other bits say. Mode 0 with 4
// frames at tick 6 gives 24 + 2 = 26. Where it returns 0, field is not written.
int tk2_v1_viewport_select_carried_item_image_field(uint16_t animation, uint32_t item_seed,
                                                    uint32_t tick, int direction, int *field) {
    if (direction < 0 || direction > 3) return 0;
    const uint32_t frames = animation & 15;
    int value = 24;
    if (frames != 0) {
        if (animation & 0x8000) return 0;
        switch ((animation >> 8) & 31) {
        case 0: value = 24 + (int)(tick % frames); break;
        case 2: value = 24 + direction; break;
        // The item's seed shifts the cycle, so items with different seeds can show different
        // frames at the same tick.
        case 5: value = 24 + (int)((item_seed + tick) % frames); break;
        default: return 0;
        }
    }
    put(field, value);
    return 1;
}

int tk2_v1_viewport_flying_item_image_field(int flight_type, int item_direction, int party_facing,
                                            int parity_c, int parity_e, int distance, int side,
                                            int flag, int *mirror) {
    if (side < 0) return -1;
    if (flight_type == 3) {
        put(mirror, 0);
        return 8;
    }
    const int m = (parity_c ^ parity_e) & 1;
    // An odd difference means the item flies across the view, which is field 12. The test for
    // types other than 0 compares item_direction unmasked, so directions must already be 0 to 3.
    if ((item_direction ^ party_facing) & 1) {
        int flip;
        if (flight_type != 0) {
            flip = item_direction == ((party_facing + 1) & 3) ? 1 : 0;
        } else {
            // Type 0 flips when being on side 0 or 3 agrees with m: side 0 flips for m = 1, and
            // side 1 flips for m = 0.
            flip = ((side == 0 || side == 3) ? 1 : 0) == m ? 1 : 0;
        }
        put(mirror, flip);
        return 12;
    }
    int field_value = 10;
    // Along the line of sight, type 1 gives 10 when heading the party's way and 8 when coming
    // towards it; type 2 gives 8 both ways.
    if (flight_type == 2 || (flight_type == 1 && party_facing != item_direction)) {
        field_value = 8;
    } else if (flight_type == 0) {
        // Type 0 gets 8 or 9 from its side: with m = 1 sides above 1 give 9, with m = 0 sides 0
        // and 1 do.
        field_value = 8 + (m == 1 ? (side > 1 ? 1 : 0) : (side < 2 ? 1 : 0));
    }
    const int o = flight_type == 0 ? 2 * m : 0;
    // Bit 0 is set for a negative distance, or at distance 0 when the side is neither 1 nor 2.
    // Type 0 with m = 1 at distance 0 on side 3 gives 2 + 1 = 3.
    int flip = o + (distance <= 0 && (distance < 0 || (side != 1 && side != 2)) ? 1 : 0);
    // An OR is needed because type 0 may have set bit 1 already, and adding 2 would carry past it.
    if (flag && (side & 1)) flip |= 2;
    put(mirror, flip);
    return field_value;
}

int tk2_v1_viewport_flying_item_scale64(int distance, int step) {
    // Each distance covers two table entries and two steps move one entry nearer: distance 3 at
    // step 3 gives 6 - 1 = 5, scale 23. Outside the table the result is -1, as at distance 0 from
    // step 2 on.
    const int i = 2 * distance - (step >> 1);
    return i >= 0 && i < 7 ? k_flying_scale64[i] : -1;
}
