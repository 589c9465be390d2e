// Title C's graphic indices: one signed 32-bit number names every image the
// viewport asks its asset provider for (0 none, every valid index
// negative). The encoders build them from what is drawn, the decoders give
// the graphics owner its coordinates back; beside them the view squares'
// wall and door tables and the pure choosers of frames and mirrors.
#pragma once
#include <cstdint>

using Tk2GraphicIndex = int32_t;

inline constexpr int TK2_VIEW_SQUARES = 12;
inline constexpr int TK2_DOOR_SIDE_CELLS = 14;

// One view square's wall box in the 224 x 136 view and its source part; a
// byte width of 0 draws no wall.
struct Tk2WallFrame {
    uint8_t x1, x2, y1, y2;
    uint8_t byte_width, height, src_x, src_y;
};

struct Tk2ViewRect {
    int32_t x, y, width, height;
};

// A door's side frame: graphics field, rect number, side, horizontal step
// and the constant 4 the drawer passes on.
struct Tk2DoorSideFrame {
    int32_t field, rect_number, side, step, constant;
};

// ---- encoders: 0 for an argument out of range ----
Tk2GraphicIndex tk2_v1_viewport_hud_core_graphic_index(int n);
Tk2GraphicIndex tk2_v1_viewport_hud_action_icon_graphic_index(int action);
Tk2GraphicIndex tk2_v1_viewport_hud_portrait_graphic_index(int n);
Tk2GraphicIndex tk2_v1_viewport_hud_hand_action_graphic_index(int hand, int state);
Tk2GraphicIndex tk2_v1_viewport_scene_material_graphic_index(int graphics_set, int kind);
Tk2GraphicIndex tk2_v1_viewport_weather_environment_graphic_index(int graphics_set, int variant);
Tk2GraphicIndex tk2_v1_viewport_teleporter_map_chip_graphic_index(void);
Tk2GraphicIndex tk2_v1_viewport_floor_gfx_map_chip_graphic_index(int n);
Tk2GraphicIndex tk2_v1_viewport_wall_gfx_map_chip_graphic_index(int n);
Tk2GraphicIndex tk2_v1_viewport_door_map_chip_graphic_index(int n);
Tk2GraphicIndex tk2_v1_viewport_dialogue_box_graphic_index(void);
Tk2GraphicIndex tk2_v1_viewport_wall_graphic_index_for_square(int square);
Tk2GraphicIndex tk2_v1_viewport_wall_graphic_index_for_graphicsset(int graphics_set, int square);
Tk2GraphicIndex tk2_v1_viewport_door_frame_graphic_index_for_square(int square);
Tk2GraphicIndex tk2_v1_viewport_door_frame_graphic_index_for_graphicsset(int graphics_set,
                                                                         int square);
Tk2GraphicIndex tk2_v1_viewport_door_panel_graphic_index_for_square(int square);
Tk2GraphicIndex tk2_v1_viewport_door_panel_graphic_index_for_record(int square, int door_type,
                                                                    int side_bit);
Tk2GraphicIndex tk2_v1_viewport_door_ornate_graphic_index(int ornate, int square);
Tk2GraphicIndex tk2_v1_viewport_door_destroyed_mask_graphic_index(int mask, int square);
Tk2GraphicIndex tk2_v1_viewport_door_button_graphic_index_for_state(int pressed);
Tk2GraphicIndex tk2_v1_viewport_wall_button_graphic_index(int category, int image);
Tk2GraphicIndex tk2_v1_viewport_creature_graphic_index(int type, int frame);
Tk2GraphicIndex tk2_v1_viewport_creature_field_graphic_index(int type, int frame);
Tk2GraphicIndex tk2_v1_viewport_item_graphic_index(int category, int index, int sub);
Tk2GraphicIndex tk2_v1_viewport_projectile_graphic_index(int projectile_class, int index, int sub);

// ---- decoders: 1 when the index is of the class (outputs written, each may
// be null), else 0 with the outputs untouched ----
int tk2_v1_viewport_scene_material_graphic_address(Tk2GraphicIndex index, int *graphics_set,
                                                   int *kind);
int tk2_v1_viewport_weather_environment_graphic_address(Tk2GraphicIndex index, int *graphics_set,
                                                        int *variant);
int tk2_v1_viewport_floor_gfx_map_chip_graphic_address(Tk2GraphicIndex index, int *n);
int tk2_v1_viewport_wall_gfx_map_chip_graphic_address(Tk2GraphicIndex index, int *n);
int tk2_v1_viewport_door_map_chip_graphic_address(Tk2GraphicIndex index, int *n);
int tk2_v1_viewport_wall_graphic_address(Tk2GraphicIndex index, int *graphics_set, int *wall_field);
int tk2_v1_viewport_hud_hand_action_graphic_address(Tk2GraphicIndex index, int *hand, int *state,
                                                    int *image);

// ---- table lookups by view square (0-11) or view cell ----
const Tk2WallFrame *tk2_v1_get_wall_frame(int square);      // null above 11
int tk2_v1_viewport_wmproject_cell_for_square(int square);  // -1 outside
int tk2_v1_viewport_wall_field_for_square(int square);      // -1 without a wall
int tk2_v1_viewport_wall_frame_rect_for_square(int square, Tk2ViewRect *out);
// The draw pass of a view square with a wall frame; -1 for D0C, a square
// without a wall frame or one past 11.
int tk2_v1_viewport_draw_dungeon_tiles_pass_for_square(int square);
int tk2_v1_viewport_door_frame_field_for_square(int square);
int tk2_v1_viewport_door_panel_field_for_square(int square);
int tk2_v1_viewport_door_panel_rect_for_square(int square, Tk2ViewRect *out);
int tk2_v1_viewport_door_button_field_for_state(int pressed);
int tk2_v1_viewport_door_button_rectno_for_square(int square);
int tk2_v1_viewport_door_button_clickable_for_square(int square);
int tk2_v1_viewport_door_button_rect_for_square(int square, Tk2ViewRect *out);
int tk2_v1_viewport_door_side_frame_source(int square, int side, Tk2DoorSideFrame *out);
int tk2_v1_viewport_door_side_frame_source_for_movement(int square, int side, int moving,
                                                        Tk2DoorSideFrame *out);
int tk2_v1_viewport_door_open_pct_from_state(int state, int percentage);
int tk2_v1_viewport_item_category_for_db_pool(int pool);

// ---- frame and mirror choosers (mirror codes 0 none, 1 horizontal, 2
// vertical, 3 both) ----
int tk2_v1_viewport_map_chip_frame_width(int strip_width, int frame_width);
int tk2_v1_viewport_map_chip_frame_count(int strip_width, int frame_width);
int tk2_v1_viewport_map_chip_frame_index(int n, int count);
int tk2_v1_viewport_creature_frame_for_direction(int frame, int party_facing, int creature_facing,
                                                 int count);
int tk2_v1_viewport_projectile_frame_for_direction(int frame, int direction_b, int direction_c,
                                                   int count);
int tk2_v1_viewport_projectile_frame_for_map_chip(int frame, int direction_a, int direction_b,
                                                  int party_facing, int count, int type);
int tk2_v1_viewport_projectile_flip_for_direction(int object_direction, int party_facing);
int tk2_v1_viewport_map_chip_flip_for_object_direction(int object_direction, int party_facing);
int tk2_v1_viewport_cloud_frame_for_tick(uint32_t tick, int count);
// Advances the seed one step of the title's generator.
int tk2_v1_viewport_cloud_flip_for_seed(uint32_t *seed);
// 1 with the field; 0 (field untouched) for a direction above 3, a reversed
// animation word or an unknown animation mode.
int tk2_v1_viewport_select_carried_item_image_field(uint16_t animation, uint32_t item_seed,
                                                    uint32_t tick, int direction, int *field);
// The field (8, 9, 10 or 12) with the mirror code; -1 for a negative side.
int tk2_v1_viewport_flying_item_image_field(int flight_type, int item_direction, int party_facing,
                                            int parity_c, int parity_e, int distance, int side,
                                            int flag, int *mirror);
// Scale in 64ths, -1 past the nearest seven steps.
int tk2_v1_viewport_flying_item_scale64(int distance, int step);
