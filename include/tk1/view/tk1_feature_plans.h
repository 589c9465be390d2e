// Title A's constant render plans for the features of a view square: door
// panels and frames, door ornaments, floor ornaments, pits, stairs, wall
// ornaments, the front mirror and teleporter fields (PC 3.4), the lookups
// that pick a plan by depth (0-3) and lateral offset (-2..2) and door state,
// and the material receipts that check a plan's graphics are loaded intact.
//
// Everything is a pure function of its arguments except the current map's
// alcove list, which is process-wide state of the main thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_dungeon_header.h"

// Copies width x height pixels from (src_x, src_y) of the graphic to
// (dst_x, dst_y) of the view. A piece of width 0 is absent.
struct Tk1V1BlitPiece {
    int32_t graphic;
    int32_t src_x, src_y;
    int32_t dst_x, dst_y;
    int32_t width, height;
};

struct Tk1V1CenterDoorPlan {
    int32_t depth_index;  // 0 D1C, 1 D2C, 2 D3C
    int32_t depth;
    int32_t zero;
    Tk1V1BlitPiece frame[3];
    int32_t count;
    Tk1V1BlitPiece panel;
};

struct Tk1V1SideDoorPlan {
    int32_t depth, lateral;
    int32_t depth_index;  // 0 D1, 1 D2, 2 D3
    Tk1V1BlitPiece panel;
    Tk1V1BlitPiece frame[2];
    int32_t frame_count;
};

struct Tk1V1FloorPitPlan {
    int32_t depth, lateral;
    Tk1V1BlitPiece pit;
    Tk1V1BlitPiece invisible;
    int32_t has_invisible;
};

struct Tk1V1StairsPlan {
    int32_t depth, lateral;
    int32_t front, side;
    Tk1V1BlitPiece up;
    Tk1V1BlitPiece down;
};

struct Tk1V1FloorOrnamentPlan {
    int32_t depth, lateral, view;
    int32_t mirrored;
    int32_t zero0, zero1;
    int32_t x, y, width, height;
    int32_t ornament;  // -1 in a source plan
    int32_t graphic;   // -1 in a source plan
};

struct Tk1V1FieldPlan {
    int32_t depth, lateral;
    int32_t x, y, width, height;
    int32_t period;
    int32_t transparent_byte;  // low 7 bits the colour, 127 none
    int32_t mask_byte;         // 255 none; low 7 bits the mask, bit 7 mirrors it
};

struct Tk1V1FieldAssetBinding {
    int32_t field_graphic;  // 76
    int32_t mask_graphic;   // 70 + index, -1 without a mask
    int32_t has_mask;
    int32_t mask_index;     // -1 without a mask
    int32_t mask_mirrored;
    int32_t transparent_byte;
};

struct Tk1V1FieldSample {
    int32_t x, y;
    int32_t transparent_byte;
    int32_t has_mask_position;
    int32_t mask_x, mask_y;
};

struct Tk1V1WallOrnamentViewSpec {
    int32_t depth, lateral, view, zero;
};

struct Tk1V1WallOrnamentMaterial {
    int32_t valid;
    int32_t ornament, view, graphic;
    int32_t transparent;  // 10
    int32_t mirrored;
    int32_t far_view;     // 1 except for the D1 views 10-12
    uint8_t remap[16];
    int32_t alcove;
    int32_t scale_x, scale_y;  // 1/32
    int32_t has_remap;
};

struct Tk1V1WallOrnamentRenderPlan {
    Tk1V1WallOrnamentMaterial material;
    int32_t x, y, width, height;
};

struct Tk1V1WallOrnamentHostReceipt {
    int32_t valid;
    int32_t ornament, view;
    Tk1V1WallOrnamentRenderPlan plan;
};

struct Tk1V1FrontMirrorPlan {
    Tk1V1WallOrnamentRenderPlan mirror;
    int32_t mirror_graphic;
    uint8_t remap[16];
    Tk1V1BlitPiece portrait;  // graphic 26, 32x29 at (96, 35)
    int32_t portrait_present;
    int32_t mirror_x, mirror_y, mirror_width, mirror_height;
    int32_t pair_a, pair_b;  // 48, 43
};

struct Tk1V1DoorOrnamentInfo {
    int32_t ornament;
    int32_t graphic;  // 441 + ornament
    int32_t coordinate_set;
};

// Where the door panel lies: its first visible row, its view position and
// how many of its rows are visible.
struct Tk1V1DoorPanelPlacement {
    int32_t first_row;
    int32_t x, y;
    int32_t row_count;
};

struct Tk1V1DoorOrnamentRenderPlan {
    int32_t graphic;
    int32_t src_x, src_y, src_width, src_rows;
    int32_t dst_x, dst_y, width, height;
    int32_t transparent;  // 9
    uint8_t remap[16];
    int32_t has_remap;
};

struct Tk1V1F0111Composition {
    int32_t valid;
    int32_t offset_x, offset_y;  // the panel's destination minus its source
    int32_t piece_count;
    int32_t graphic_set;
    int32_t destroyed;  // state 5
    int32_t zero, one;
    int32_t flip;
    int32_t flip_flag;
};

// A loaded graphic offered to the material receipts.
struct Tk1V1LoadedGraphic {
    int32_t present;
    int32_t graphic;
    int32_t width, height;
    const uint8_t *pixels;
    size_t byte_count;
    uint32_t stored_hash;  // FNV-1a of byte_count bytes
};

struct Tk1V1PlanMaterialReceipt {
    int32_t result;
    int32_t piece_count;
    Tk1V1BlitPiece pieces[5];
    uint32_t hashes[5];
    uint8_t palette[16];  // identity, pit and stairs receipts only
    uint32_t palette_hash;
};

struct Tk1V1CenterDoorHostReceipt {
    int32_t valid;
    int32_t depth_index, state;
    int32_t door_present;
    int32_t panel_graphic;
    int32_t piece_count;
    Tk1V1BlitPiece pieces[5];
};

// ---------------------------------------------------------------------------
// Plan lookups: 1 and a copy, 0 for an unknown key or a missing output.

int32_t tk1_v1_center_door_render_plan_count_pc34();
int tk1_v1_center_door_render_plan_at_pc34(int32_t index, Tk1V1CenterDoorPlan *out);
int tk1_v1_center_door_render_plan_for_depth_pc34(int32_t depth_index, Tk1V1CenterDoorPlan *out);
int32_t tk1_v1_side_door_render_plan_count_pc34();
int tk1_v1_side_door_render_plan_at_pc34(int32_t index, Tk1V1SideDoorPlan *out);
int tk1_v1_side_door_render_plan_for_rel_pc34(int32_t depth, int32_t lateral, Tk1V1SideDoorPlan *out);
int32_t tk1_v1_floor_pit_plan_count_pc34();
int tk1_v1_floor_pit_render_plan_at_pc34(int32_t index, Tk1V1FloorPitPlan *out);
int tk1_v1_floor_pit_render_plan_pc34(int32_t depth, int32_t lateral, Tk1V1FloorPitPlan *out);
int32_t tk1_v1_stairs_render_plan_count_pc34();
int tk1_v1_stairs_render_plan_at_pc34(int32_t index, Tk1V1StairsPlan *out);
int tk1_v1_stairs_render_plan_pc34(int32_t depth, int32_t lateral, Tk1V1StairsPlan *out);
int tk1_v1_stairs_render_plan_for_facing_pc34(int32_t depth, int32_t lateral, int32_t front,
                                              Tk1V1StairsPlan *out);
int tk1_v1_stairs_render_plan_for_square_pc34(int32_t depth, int32_t lateral, uint8_t square,
                                              int32_t facing_value, Tk1V1StairsPlan *out);
int32_t tk1_v1_floor_ornament_plan_count_pc34();
int tk1_v1_floor_ornament_render_plan_at_pc34(int32_t slot, int32_t ornament,
                                              Tk1V1FloorOrnamentPlan *out);
int tk1_v1_floor_ornament_source_zone_pc34(int32_t depth, int32_t lateral, Tk1V1FloorOrnamentPlan *out);
int tk1_v1_floor_ornament_render_plan_pc34(int32_t depth, int32_t lateral, int32_t ornament,
                                           Tk1V1FloorOrnamentPlan *out);
int32_t tk1_v1_field_render_plan_count_pc34();
int tk1_v1_field_render_plan_at_pc34(int32_t index, Tk1V1FieldPlan *out);
int tk1_v1_field_render_plan_for_relative_pc34(int32_t depth, int32_t lateral, Tk1V1FieldPlan *out);
int32_t tk1_v1_wall_ornament_view_spec_count_pc34();
int tk1_v1_wall_ornament_view_spec_pc34(int32_t view, Tk1V1WallOrnamentViewSpec *out);
// The view drawn at step 0-14, -1 beyond.
int32_t tk1_v1_wall_ornament_view_draw_order_at_pc34(int32_t step);

// The wall-ornament views here number the side and front faces 0-14 by
// depth; the shared frame drawer's view walls put the two far outer fronts
// (views 13 and 14) first. Position = view + 2 for views 0-12, views 13 and
// 14 at positions 0 and 1; -1 out of range.
int32_t tk1_v1_wall_ornament_view_to_view_wall_pc34(int32_t view);

// ---------------------------------------------------------------------------
// Doors.

// pieces holds two. Returns the number of pieces (0 for nothing or a refusal).
int32_t tk1_v1_center_door_panel_blits_for_cell_pc34(int32_t depth_index, int32_t state,
                                                     int32_t vertical, Tk1V1BlitPiece *pieces);
int32_t tk1_v1_side_door_panel_blits_for_cell_pc34(const Tk1V1SideDoorPlan *door, int32_t state,
                                                   int32_t vertical, Tk1V1BlitPiece *pieces);
int32_t tk1_v1_side_door_panel_blits_for_draw_pc34(const Tk1V1SideDoorPlan *door, int32_t state,
                                                   int32_t vertical, Tk1V1BlitPiece *pieces);
int tk1_v1_side_door_f0111_composition_pc34(const Tk1V1SideDoorPlan *door, int32_t state,
                                            int32_t vertical, int32_t graphic, int32_t kind,
                                            int32_t flip_mask, Tk1V1F0111Composition *out,
                                            Tk1V1BlitPiece *pieces);
int32_t tk1_v1_f0111_animated_door_flip_mask_pc34(int32_t kind, int32_t state, int32_t mask,
                                                  int32_t *out_flag);
int tk1_v1_f0111_composed_source_xy_pc34(int32_t width, int32_t height, int32_t x, int32_t y,
                                         int32_t flip, int32_t *out_x, int32_t *out_y);
int32_t tk1_v1_door_panel_graphic_for_set_depth_pc34(int32_t set, int32_t depth_index);
// The map's door sets are the high byte of its word C: bits 8-11 set 0,
// bits 12-15 set 1.
int32_t tk1_v1_door_panel_graphic_for_current_map_depth_pc34(const Tk1MapDescriptor *maps,
                                                             int32_t map_count, int32_t map,
                                                             int32_t side, int32_t depth_index);
int tk1_v1_door_ornament_info_for_global_pc34(int32_t ornament, Tk1V1DoorOrnamentInfo *out);
int tk1_v1_door_ornament_info_for_ordinal_pc34(int32_t ordinal, const int32_t *map_ornaments,
                                               int32_t count, Tk1V1DoorOrnamentInfo *out);
// depth_type 0 D1, 1 D2, 2 D3.
int tk1_v1_door_ornament_render_plan_pc34(int32_t ornament, int32_t depth_type,
                                          const Tk1V1DoorPanelPlacement *panel,
                                          int32_t source_width, int32_t source_height,
                                          Tk1V1DoorOrnamentRenderPlan *out);

// ---------------------------------------------------------------------------
// Floor ornaments, pits and stairs.

int32_t tk1_v1_floor_ornament_graphic_index_pc34(int32_t ornament, int32_t view);
int32_t tk1_v1_floor_pit_square_draws_pc34(uint8_t square);
int32_t tk1_v1_floor_pit_square_uses_invisible_pc34(uint8_t square);
int32_t tk1_v1_stairs_square_is_up_pc34(uint8_t square);
int32_t tk1_v1_stairs_front_facing_pc34(uint8_t square, int32_t facing_value);

// ---------------------------------------------------------------------------
// Wall ornaments, the front mirror and the alcove list.

int32_t tk1_v1_wall_ornament_coord_set_index_pc34(int32_t ornament);
int tk1_v1_wall_ornament_native_material_pc34(int32_t ornament, int32_t view,
                                              Tk1V1WallOrnamentMaterial *out);
int tk1_v1_wall_ornament_render_plan_pc34(int32_t ornament, int32_t view, int32_t height_limit,
                                          Tk1V1WallOrnamentRenderPlan *out);
// out: 0, x, y, width, height.
int tk1_v1_wall_ornament_zone_pc34(int32_t set, int32_t view, int32_t out[5]);
int32_t tk1_v1_wall_ornament_flip_horizontal_pc34(int32_t view);
int tk1_v1_wall_ornament_outer_d3_layout_anchor_pc34(int32_t set, int32_t side_view,
                                                     int32_t *out_kind, int32_t *out_x,
                                                     int32_t *out_y);
int tk1_v1_wall_ornament_host_material_receipt_pc34(int32_t ornament, int32_t view,
                                                    int32_t height_limit,
                                                    Tk1V1WallOrnamentHostReceipt *out);
int tk1_v1_front_mirror_wall_ornament_zone_xywh_pc34(int32_t *x, int32_t *y, int32_t *width,
                                                     int32_t *height);
int tk1_v1_front_mirror_render_plan_pc34(int32_t portrait, Tk1V1FrontMirrorPlan *out);

int32_t tk1_v1_wall_ornament_wire_current_map_alcove_list_pc34(int32_t map,
                                                               const int32_t *map_ornaments,
                                                               int32_t count);
void tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
int32_t tk1_v1_wall_ornament_current_map_alcove_list_map_pc34();
int32_t tk1_v1_wall_ornament_is_alcove_global_pc34(int32_t global);
int32_t tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(int32_t ordinal);

// The wall-ornament state record of a level.
struct Tk1V1WallOrnamentRecord {
    int32_t kind;  // 1 an alcove
    int32_t alcove;
};
struct Tk1V1WallOrnamentState {
    int32_t wall_count;   // at most 16
    int32_t floor_count;  // at most 16
    int32_t flag;
    Tk1V1WallOrnamentRecord ornaments[16];
    int32_t coords[12];   // position * 3 + depth
};
void TK1_V1_WallOrnament_InitPc34Compat(Tk1V1WallOrnamentState *state);
void TK1_V1_WallOrnament_SetLevelOrnamentsPc34Compat(Tk1V1WallOrnamentState *state,
                                                     int32_t wall_count, int32_t floor_count,
                                                     int32_t flag);
int32_t TK1_V1_WallOrnament_IsAlcovePc34Compat(const Tk1V1WallOrnamentRecord *ornament);
// The coordinate entry of position 0-3 and depth 0-2, -1 out of range.
int32_t TK1_V1_WallOrnament_GetCoordPc34Compat(const Tk1V1WallOrnamentState *state,
                                               int32_t position, int32_t depth);
void TK1_V1_WallOrnament_SetupDefaultCoordsPc34Compat(Tk1V1WallOrnamentState *state);

// ---------------------------------------------------------------------------
// Fields.

int32_t tk1_v1_field_graphic_index_pc34();
int32_t tk1_v1_field_mask_graphic_index_pc34(int32_t index);
int32_t tk1_v1_field_square_is_visible_open_pc34(uint8_t square);
int tk1_v1_field_asset_binding_pc34(const Tk1V1FieldPlan *plan, Tk1V1FieldAssetBinding *out);
int tk1_v1_field_asset_indices_pc34(const Tk1V1FieldPlan *plan, int32_t *out_field,
                                    int32_t *out_mask);
// (column, row) of the plan's rectangle; mask sizes 0 when unknown.
int tk1_v1_field_bitmap_sample_with_phase_pc34(const Tk1V1FieldPlan *plan, int32_t flip,
                                               int32_t phase, int32_t column, int32_t row,
                                               int32_t field_width, int32_t field_height,
                                               int32_t mask_width, int32_t mask_height,
                                               Tk1V1FieldSample *out);
int tk1_v1_field_bitmap_sample_pc34(const Tk1V1FieldPlan *plan, int32_t clock, int32_t column,
                                    int32_t row, int32_t field_width, int32_t field_height,
                                    int32_t mask_width, int32_t mask_height, Tk1V1FieldSample *out);
// 1 and the colour when a pixel is drawn at (column, row); 0 otherwise.
int tk1_v1_field_bitmap_pixel_with_phase_pc34(const Tk1V1FieldPlan *plan, int32_t flip,
                                              int32_t phase, int32_t column, int32_t row,
                                              const uint8_t *field, int32_t field_width,
                                              int32_t field_height, int32_t field_stride,
                                              const uint8_t *mask, int32_t mask_width,
                                              int32_t mask_height, int32_t mask_stride,
                                              uint8_t *out_colour);
int tk1_v1_field_bitmap_pixel_pc34(const Tk1V1FieldPlan *plan, int32_t clock, int32_t column,
                                   int32_t row, const uint8_t *field, int32_t field_width,
                                   int32_t field_height, int32_t field_stride, const uint8_t *mask,
                                   int32_t mask_width, int32_t mask_height, int32_t mask_stride,
                                   uint8_t *out_colour);

// ---------------------------------------------------------------------------
// Material receipts.

int tk1_v1_center_door_host_material_receipt_pc34(int32_t depth_index, int32_t state,
                                                  int32_t sideways, int32_t graphic_override,
                                                  Tk1V1CenterDoorHostReceipt *out);
int tk1_v1_center_door_original_material_receipt_pc34(int32_t depth_index,
                                                      const Tk1V1LoadedGraphic *items,
                                                      int32_t item_count,
                                                      Tk1V1PlanMaterialReceipt *out);
int tk1_v1_side_door_original_material_receipt_pc34(int32_t depth, int32_t lateral,
                                                    const Tk1V1LoadedGraphic *items,
                                                    int32_t item_count,
                                                    Tk1V1PlanMaterialReceipt *out);
int tk1_v1_floor_pit_original_material_receipt_pc34(int32_t depth, int32_t lateral, uint8_t square,
                                                    const Tk1V1LoadedGraphic *items,
                                                    int32_t item_count,
                                                    Tk1V1PlanMaterialReceipt *out);
int tk1_v1_stairs_original_material_receipt_pc34(int32_t depth, int32_t lateral, uint8_t square,
                                                 int32_t facing_value,
                                                 const Tk1V1LoadedGraphic *items,
                                                 int32_t item_count,
                                                 Tk1V1PlanMaterialReceipt *out);
