/*
 * Holds the geometry of the dungeon view: which view cell a map square falls in, in what order
 * cells and the objects in them are drawn, and which rectangle, size and mirroring a picture gets.
 * Map squares are first turned into forward and lateral steps from the party, and these are looked
 * up in per-cell tables. Within a cell, places are numbered 0 to 24 on a 5x5 grid as row * 5 +
 * column, with 12 at the centre. The functions work on their arguments and constant tables and
 * keep no state.
 */
#include "tk2/view/tk2_v1_view_cells.h"

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/runtime/creatures/tk2_v1_creature_positions.h"

namespace {

// Forward and lateral steps of each cell, read as a pair at the same index: cell 8 is 2 ahead and
// 1 to the right. The two tables must stay in step.
const int8_t s_tk2_source_forward_by_cell[TK2_VIEW_CELLS] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3,
                                                             3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4};
const int8_t s_tk2_source_lateral_by_cell[TK2_VIEW_CELLS] = {
    0, -1, 1, 0, -1, 1, 0, -1, 1, -2, 2, 0, -1, 1, -2, 2, 0, -1, 1, -2, 2, -3, 3};
// Draw pass of cells 1-20 (index cell - 1).
const int8_t k_pass_of_cell[20] = {18, 19, 17, 15, 16, 14, 12, 13, 10, 11,
                                   9,  7,  8,  5,  6,  4,  2,  3,  0,  1};

// Step of one square for each facing: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. The entry
// after a facing is its right-hand side.
const int DX[4] = {0, 1, 0, -1}, DY[4] = {-1, 0, 1, 0};

// Places of the four sub-cells, clockwise from row 1, column 1.
const uint8_t missile_position_5x5_by_direction[4] = {6, 8, 18, 16};

const uint8_t order_left[TK2_GRID_POSITIONS] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
const uint8_t order_right[TK2_GRID_POSITIONS] = {4,  3,  2,  1,  0,  9,  8,  7,  6,  5,  14, 13, 12,
                                                 11, 10, 19, 18, 17, 16, 15, 24, 23, 22, 21, 20};
// Outer columns come before the middle one, so what stands in the centre is drawn over its
// neighbours in the row.
const uint8_t order_center[TK2_GRID_POSITIONS] = {
    0, 4, 1, 3, 2, 5, 9, 6, 8, 7, 10, 14, 11, 13, 12, 15, 19, 16, 18, 17, 20, 24, 21, 23, 22};

const int8_t y_by_depth[4] = {98, 84, 72, 62};
const int8_t lateral_step_by_depth[4] = {48, 40, 30, 22};
const int8_t y_distance_by_cell[16] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3};
const uint8_t stretch_by_distance[16] = {96, 87, 78, 71, 64, 58, 52, 47,
                                         43, 39, 35, 31, 28, 26, 23, 21};
const int8_t slot_offsets[16][2] = {{2, -3}, {0, -2}, {-3, -1}, {3, 0},  {-1, 1},  {1, 2},
                                    {-2, 3}, {3, 3},  {-3, -3}, {2, -2}, {-1, -1}, {1, 0},
                                    {3, 1},  {-2, 2}, {1, 3},   {-3, 3}};
const uint8_t grid_base[16][2] = {{8, 4},  {4, 4},   {12, 4},  {8, 8},  {4, 8},   {12, 8},
                                  {8, 12}, {4, 12},  {12, 12}, {0, 12}, {16, 12}, {8, 16},
                                  {4, 16}, {12, 16}, {0, 16},  {16, 16}};

// Cells left of the party's line run left to right and cells on the right run right to left, so
// both move toward the middle of the view.
const uint8_t *order_of(int cell) {
    switch (cell) {
    case 1:
    case 4:
    case 7:
    case 9:
    case 12:
    case 14: return order_left;
    case 2:
    case 5:
    case 8:
    case 10:
    case 13:
    case 15: return order_right;
    default: return order_center;
    }
}

uint32_t fnv(uint32_t h, const uint8_t *bytes, int count) {
    for (int i = 0; i < count; ++i) h = gk_fnv1a32_byte(h, bytes[i]);
    return h;
}

uint32_t fnv_word(uint32_t h, uint32_t value) {
    uint8_t b[4];
    gk_put_le32(b, value);
    return fnv(h, b, 4);
}

// Splits the offset into steps ahead and steps to the right. With facing 0, party at (5, 5) and
// square (6, 3), the result is 2 ahead and 1 right.
void forward_lateral(int x, int y, int facing, int px, int py, int *f, int *l) {
    const int d = facing & 3;
    *f = DX[d] * (x - px) + DY[d] * (y - py);
    *l = DX[(d + 1) & 3] * (x - px) + DY[(d + 1) & 3] * (y - py);
}

}  // namespace

int tk2_v1_viewport_rotate_5x5_pos(int position, int facing) {
    return tk2_v1_wmproject_rotate_5x5_pos(position, facing);
}

// Only the low two bits of the sub-cell count, so 5 acts as 1; a negative sub-cell or facing gives
// -1.
int tk2_v1_viewport_object_5x5_pos(int sub_cell, int facing) {
    if (sub_cell < 0 || facing < 0) return -1;
    return tk2_v1_viewport_rotate_5x5_pos(missile_position_5x5_by_direction[sub_cell & 3], facing);
}

uint32_t tk2_v1_viewport_static_object_visibility_bit(int sub_cell, int facing) {
    const int p = tk2_v1_viewport_object_5x5_pos(sub_cell, facing);
    return p < 0 ? 0u : 1u << p;
}

// Position 255 stands for the centre, 12, whatever the facings. Otherwise the grid is turned by
// the difference between them: party 0 and creature 1 give a turn of 3.
int tk2_v1_viewport_creature_occupancy_5x5(int position, int creature_facing, int party_facing) {
    if (creature_facing < 0 || party_facing < 0) return -1;
    if (position == 255) return 12;
    return tk2_v1_viewport_rotate_5x5_pos(position, (party_facing - creature_facing) & 3);
}

int tk2_v1_viewport_creature_blit_rect_id(int size_class, int position, int facing) {
    if (size_class < 0 || size_class > 3) return -1;
    const int q = tk2_v1_viewport_rotate_5x5_pos(position, facing);
    // Each size class owns 25 ids, one per place: class 2 at place 12 is 5000 + 50 + 12 = 5062.
    return q < 0 ? -1 : 5000 + 25 * size_class + q;
}

// Places a cell's 5x5 grid on a shared grid. Bases are 4 apart while a cell spans 5 columns, so
// neighbours share an edge. Cell 3, position 12 gives x = 2 + 8 = 10 and y = 8 - 2 = 6.
int tk2_v1_viewport_occupancy_grid_coords(int cell, int position, int *x, int *y) {
    if (cell < 0 || cell > 15 || position < 0 || position >= TK2_GRID_POSITIONS || !x || !y)
        return 0;
    *x = position % 5 + grid_base[cell][0];
    *y = grid_base[cell][1] - position / 5;
    return 1;
}

int tk2_v1_viewport_dir_from_5x5_pos(int position) {
    for (int d = 0; d < 4; ++d) {
        if (missile_position_5x5_by_direction[d] == position) return d;
    }
    return position == 12 ? 4 : -1;
}

int tk2_v1_viewport_static_object_display_order(int cell, uint8_t out[TK2_GRID_POSITIONS]) {
    if (cell < 0 || cell > 15 || !out) return 0;
    const uint8_t *order = order_of(cell);
    for (int i = 0; i < TK2_GRID_POSITIONS; ++i) out[i] = order[i];
    // The whole order is copied, but for cell 0 only the first 15 entries count, which are rows 0
    // to 2.
    return cell == 0 ? 15 : TK2_GRID_POSITIONS;
}

// Keeps the draw order while dropping places whose bit is clear. With bits 6 and 8 set, cell 2
// yields 8, then 6.
int tk2_v1_viewport_static_object_draw_positions(int cell, uint32_t visibility_mask,
                                                 uint8_t out[TK2_GRID_POSITIONS]) {
    uint8_t order[TK2_GRID_POSITIONS];
    const int count = tk2_v1_viewport_static_object_display_order(cell, order);
    int n = 0;
    for (int i = 0; i < count && out; ++i) {
        if (visibility_mask & (1u << order[i])) out[n++] = order[i];
    }
    return n;
}

int tk2_v1_viewport_static_object_display_index(int cell, int position) {
    uint8_t order[TK2_GRID_POSITIONS];
    const int count = tk2_v1_viewport_static_object_display_order(cell, order);
    for (int i = 0; i < count; ++i) {
        if (order[i] == position) return i;
    }
    return -1;
}

// Low passes are far cells: cell 19 has pass 0 and cell 2 has pass 19. Cells 0, 21 and 22 have
// none and give -1.
int tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(int cell) {
    return cell >= 1 && cell <= 20 ? k_pass_of_cell[cell - 1] : -1;
}

int tk2_v1_viewport_static_object_cell_for_map(int map_x, int map_y, int facing, int party_x,
                                               int party_y, int *cell, int *pass) {
    if (cell) *cell = -1;
    if (pass) *pass = -1;
    int f = 0, l = 0;
    forward_lateral(map_x, map_y, facing, party_x, party_y, &f, &l);
    // A coarse range test; a pair inside it can still have no cell, such as 1 ahead and 2 to the
    // side, and then the search below ends with 0.
    if (f < 0 || f > 4 || l < -3 || l > 3) return 0;
    // The search starts at 1, so the party's own square is not reported. With facing 1, party (2,
    // 2) and square (4, 1) the pair is 2 and -1, which is cell 7 and pass 12.
    for (int c = 1; c < TK2_VIEW_CELLS; ++c) {
        if (s_tk2_source_forward_by_cell[c] != f || s_tk2_source_lateral_by_cell[c] != l) continue;
        if (c > 20) return 0;
        if (cell) *cell = c;
        if (pass) *pass = k_pass_of_cell[c - 1];
        return 1;
    }
    return 0;
}

// Depth is one less than the steps ahead. Two ahead and one left gives depth 1, x = 112 - 40 = 72
// and y = 84.
int tk2_v1_viewport_project_map_to_sprite(int map_x, int map_y, int facing, int party_x,
                                          int party_y, Tk2SpriteProjection *out) {
    if (!out) return 0;
    *out = Tk2SpriteProjection{};
    int f = 0, l = 0;
    forward_lateral(map_x, map_y, facing, party_x, party_y, &f, &l);
    if (f < 1 || f > 4 || l < -2 || l > 2) return 0;
    const int depth = f - 1;
    *out = Tk2SpriteProjection{1, depth, 112 + lateral_step_by_depth[depth] * l, y_by_depth[depth]};
    return 1;
}

int tk2_v1_viewport_g1_tile_class_to_square_type(int tile_class) {
    switch (tile_class) {
    case 0:
    case 7: return 1;
    case 1: return 0;
    case 4: return 2;
    default: return -1;
    }
}

int tk2_v1_viewport_calc_stretched_size(int size, int stretch) {
    const int16_t product = (int16_t)(uint16_t)(size * stretch);
    // Rounds half of the stretch downward for negative values too, so -3 gives -2. A stretch of 64
    // keeps the size: (10 * 64 + 32) >> 6 = 10.
    const int half = stretch >= 0 ? stretch / 2 : -((-stretch + 1) / 2);
    return (product + half) >> 6;
}

int tk2_v1_viewport_possession_slot_placement(const Tk2SlotPlacement *placement, int slot,
                                              Tk2SlotPlacement *out) {
    if (!out) return 0;
    *out = Tk2SlotPlacement{};
    if (!placement || !placement->valid) return 0;
    const int s = slot < 0 ? 0 : slot;
    *out = *placement;
    out->x += 6 * s;
    out->y += 4 * s;
    return 1;
}

int tk2_v1_viewport_static_object_source_plan(int cell, int pass, int category,
                                              int object_direction, int open, int slot,
                                              int party_facing, uint16_t slot_value,
                                              uint32_t visibility_mask,
                                              Tk2StaticObjectSourcePlan *out) {
    if (!out) return 0;
    *out = Tk2StaticObjectSourcePlan{};
    if (cell < 1 || cell > 15 || slot < 0 || slot > 15 || category < 16 || category > 21 ||
        pass != tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(cell))
        return 0;
    const int position = missile_position_5x5_by_direction[(object_direction - party_facing) & 3];
    const int row = position / 5, column = position % 5;
    const int distance = y_distance_by_cell[cell];
    out->cell = cell;
    out->pass = pass;
    out->position = position;
    out->rect_number = 0x8000 + 5000 + 25 * cell + position;
    out->distance = distance;
    // Row 1 uses the first stretch of its distance and row 3 the third. At distance 1 these are
    // entries 4 and 6, that is 64 and 52.
    out->stretch = stretch_by_distance[4 * distance + ((1 - row) & 3)];
    out->open_image = open && category == 20 ? 4 : 0;
    const bool centre_right = (cell == 3 || cell == 6 || cell == 11) && column > 2;
    const bool right = cell == 2 || cell == 5 || cell == 8 || cell == 13;
    out->mirror = category == 20 && (centre_right || right) ? 1 : 0;
    out->slot_dx = slot_offsets[slot][0];
    out->slot_dy = slot_offsets[slot][1];
    out->direction = object_direction & 3;
    out->visibility_mask = visibility_mask;
    out->slot_value = slot_value;
    out->slot_number = (uint16_t)slot;
    return 1;
}

int tk2_v1_viewport_interface_rect14_placement(const Tk2Rect14Entry *entry, int size_class,
                                               int size, Tk2Rect14Placement *out) {
    if (!out) return 0;
    *out = Tk2Rect14Placement{};
    if (!entry || size_class < 0 || size_class > 3 || size <= 0 || entry->position > 24) return 0;
    const int p = entry->position, row = p / 5, column = p % 5;
    // The same place for each of the four facings; 6 becomes 6, 16, 18 and 8, and 12 stays put.
    const int rotated[4] = {p, 20 - 5 * column + row, 24 - 5 * row - column, 5 * column + 4 - row};
    out->present = 1;
    out->position = p;
    out->offset = entry->offset;
    out->size_class = size_class;
    for (int d = 0; d < 4; ++d) {
        out->rect_number[d] = 5000 + 25 * size_class + rotated[d];
        out->image[d] = entry->image[d];
        out->scale[d] = entry->scale[d];
        // Unlike the stretched size, the rounding here is half the size.
        out->size[d] = ((int16_t)(uint16_t)(size * entry->scale[d]) + size / 2) >> 6;
        out->mirror[d] = entry->mirror[d];
    }
    return 1;
}

int tk2_v1_viewport_enrich_static_object_source_plan_with_rect14(const Tk2Rect14Entry *table,
                                                                 int count, int table_valid,
                                                                 int party_facing,
                                                                 int object_direction,
                                                                 Tk2StaticObjectSourcePlan *plan) {
    if (!table || count <= 0 || !table_valid || !plan || plan->cell < 0 || plan->cell > 3 ||
        plan->position < 0 || plan->position > 24 || plan->rect_number == 0)
        return 0;
    // Drops the 0x8000 that the source plan adds, so that the number compares with the plain
    // 5000-based id.
    const int rect = plan->rect_number & ~0x8000;
    for (int i = 0; i < count; ++i) {
        const Tk2Rect14Entry &e = table[i];
        if (e.position != plan->position || 5000 + 25 * plan->cell + plan->position != rect)
            continue;
        const int d = (object_direction - party_facing) & 3;
        plan->placement_present = 1;
        plan->image = e.image[d];
        plan->scale = e.scale[d];
        plan->offset = e.offset;
        plan->mirror_bit = e.mirror[d] & 1;
        // The entry is hashed as a fixed byte sequence rather than as a struct, so padding cannot
        // reach the hash.
        const uint8_t bytes[TK2_RECT14_ENTRY_SIZE] = {
            e.position,  (uint8_t)e.offset, e.image[0],  e.image[1], e.image[2],
            e.image[3],  e.scale[0],        e.scale[1],  e.scale[2], e.scale[3],
            e.mirror[0], e.mirror[1],       e.mirror[2], e.mirror[3]};
        uint32_t h = fnv(0x811C9DC5u, bytes, TK2_RECT14_ENTRY_SIZE);
        plan->placement_hash = h ? h : 1;
        h = fnv_word(h, (uint32_t)rect);
        h = fnv_word(h, (uint32_t)plan->scale);
        h = fnv_word(h, (uint32_t)plan->mirror_bit);
        h = fnv_word(h, (uint32_t)(int32_t)plan->offset);
        plan->placement_check = h ? h : 1;
        return 1;
    }
    return 0;
}
