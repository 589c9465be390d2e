// Title C's view cells and the 5 x 5 placement grid: the numbering of the
// visible squares and their far-to-near draw passes, the rotation of grid
// positions by the party's facing, the order the 25 positions of a square
// are drawn in, the projection of a square onto the screen, and the source
// plan of an object lying in a visible square with the rect14 placement
// that refines it. All pure.
#pragma once
#include <cstdint>

inline constexpr int TK2_VIEW_CELLS = 23;  // 0-15 the view squares, 16-22 the fifth row
inline constexpr int TK2_GRID_POSITIONS = 25;
inline constexpr int TK2_RECT14_ENTRY_SIZE = 14;

struct Tk2SpriteProjection {
    int32_t ok, depth, x, y;
};

// A placement of the possession drawer: valid, depth, x, y.
struct Tk2SlotPlacement {
    int32_t valid, depth, x, y;
};

struct Tk2StaticObjectSourcePlan {
    int32_t cell, pass, position, rect_number, distance, stretch, open_image, mirror;
    int32_t slot_dx, slot_dy, direction;
    uint32_t visibility_mask;
    uint16_t slot_value, slot_number;
    // The rect14 refinement.
    int32_t placement_present, image, scale, offset, mirror_bit;
    uint32_t placement_hash, placement_check;
};

// One 14-byte entry of the interface rect14 table.
struct Tk2Rect14Entry {
    uint8_t position;
    int8_t offset;
    uint8_t image[4], scale[4], mirror[4];
};

struct Tk2Rect14Placement {
    int32_t present, position, offset, size_class;
    int32_t rect_number[4], image[4], scale[4], size[4], mirror[4];
};

// The rotated position, -1 for a position outside 0-24.
int tk2_v1_viewport_rotate_5x5_pos(int position, int facing);
int tk2_v1_viewport_object_5x5_pos(int sub_cell, int facing);
uint32_t tk2_v1_viewport_static_object_visibility_bit(int sub_cell, int facing);
int tk2_v1_viewport_creature_occupancy_5x5(int position, int creature_facing, int party_facing);
int tk2_v1_viewport_creature_blit_rect_id(int size_class, int position, int facing);
int tk2_v1_viewport_occupancy_grid_coords(int cell, int position, int *x, int *y);
int tk2_v1_viewport_dir_from_5x5_pos(int position);
// Copies the cell's display order (25 bytes); 15 for cell 0, 25 for the
// others, 0 for a cell outside 0-15.
int tk2_v1_viewport_static_object_display_order(int cell, uint8_t out[TK2_GRID_POSITIONS]);
int tk2_v1_viewport_static_object_draw_positions(int cell, uint32_t visibility_mask,
                                                 uint8_t out[TK2_GRID_POSITIONS]);
int tk2_v1_viewport_static_object_display_index(int cell, int position);
// 1 with the cell (1-20) and its pass; 0 with both -1 otherwise.
int tk2_v1_viewport_static_object_cell_for_map(int map_x, int map_y, int facing, int party_x,
                                               int party_y, int *cell, int *pass);
int tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(int cell);
int tk2_v1_viewport_project_map_to_sprite(int map_x, int map_y, int facing, int party_x,
                                          int party_y, Tk2SpriteProjection *out);
int tk2_v1_viewport_g1_tile_class_to_square_type(int tile_class);
// The original's signed 16-bit product is kept: a large size can come out
// negative.
int tk2_v1_viewport_calc_stretched_size(int size, int stretch);
int tk2_v1_viewport_possession_slot_placement(const Tk2SlotPlacement *placement, int slot,
                                              Tk2SlotPlacement *out);
int tk2_v1_viewport_static_object_source_plan(int cell, int pass, int category,
                                              int object_direction, int open, int slot,
                                              int party_facing, uint16_t slot_value,
                                              uint32_t visibility_mask,
                                              Tk2StaticObjectSourcePlan *out);
int tk2_v1_viewport_interface_rect14_placement(const Tk2Rect14Entry *entry, int size_class,
                                               int size, Tk2Rect14Placement *out);
int tk2_v1_viewport_enrich_static_object_source_plan_with_rect14(const Tk2Rect14Entry *table,
                                                                 int count, int table_valid,
                                                                 int party_facing,
                                                                 int object_direction,
                                                                 Tk2StaticObjectSourcePlan *plan);
