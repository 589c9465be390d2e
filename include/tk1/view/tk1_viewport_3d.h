// The model of the first-person dungeon view that titles A and B share: a
// 224x136 picture of the squares ahead of the party, drawn far to near.
//
// It holds the drawing context every drawer of that view fills and reads,
// the names and numbers of the view squares, the 19-step draw order, the
// wall set and its mirror rule, the wall draw records and frames,
// the tables that say which things of a square are drawn when, the cell
// orders, the zone points where objects, projectiles and creatures stand,
// the object scale and shift tables, the lane-visibility rules and the PC
// dungeon palette of the six light levels.
//
// The tables are constant; every query is a pure function over them and
// answers a key out of range with none (null), -1 or 0 as its comment says.
// Nothing writes through a null out pointer. Several records carry, beside
// their numbers, fixed texts naming the original routine and lines they
// follow: they are returned as they are and nothing decides on them.
//
// View squares, by name (square id, depth, lateral, source index):
//   D0C 12 0 0 0    D0L 13 0 -1 1   D0R 14 0 1 2
//   D1C 9 1 0 3     D1L 10 1 -1 4   D1R 11 1 1 5
//   D2C 6 2 0 6     D2L 7 2 -1 7    D2R 8 2 1 8    D2L2 -103 2 -2 9   D2R2 -104 2 2 10
//   D3C 3 3 0 11    D3L 4 3 -1 12   D3R 5 3 1 13   D3L2 -101 3 -2 14  D3R2 -102 3 2 15
//   D4C 0 4 0 16    D4L 1 4 -1 17   D4R 2 4 1 18
// and -105 (D0L2), -106 (D0R2) for the two composition specs only.
//
// Cells of a square, relative to the viewer: 0 back-left, 1 back-right,
// 2 front-right, 3 front-left (back is farther away). A cell order is a
// 16-bit list of 4-bit entries read from the lowest nibble up, each cell + 1,
// ended by a 0 nibble; a lowest nibble of 8 or more is a door-pass marker
// instead (pass = (nibble & 7) + 1) and the cells follow it. Order 0 is the
// alcove order.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_VIEWPORT_WIDTH = 224,
    TK1_VIEWPORT_HEIGHT = 136,
    TK1_VIEWPORT_FLOOR_ROW = 66,
    TK1_VIEWPORT_WALL_SLOTS = 15,
    TK1_VIEWPORT_DOOR_FRAME_IDS = 12,
    TK1_VIEWPORT_SQUARE_GRAPHICS = 36,
    TK1_VIEWPORT_WALLSET_GRAPHIC_BASE = 93,
    TK1_VIEWPORT_TRANSPARENT = 10,
    TK1_VIEWPORT_DRAW_ORDER_STEPS = 19,
    TK1_VIEWPORT_LIGHT_LEVELS = 6,
    TK1_VIEWPORT_PALETTE_BYTES = 768,
};

// Square ids.
enum : int32_t {
    TK1_VSQ_D4C = 0,
    TK1_VSQ_D4L = 1,
    TK1_VSQ_D4R = 2,
    TK1_VSQ_D3C = 3,
    TK1_VSQ_D3L = 4,
    TK1_VSQ_D3R = 5,
    TK1_VSQ_D2C = 6,
    TK1_VSQ_D2L = 7,
    TK1_VSQ_D2R = 8,
    TK1_VSQ_D1C = 9,
    TK1_VSQ_D1L = 10,
    TK1_VSQ_D1R = 11,
    TK1_VSQ_D0C = 12,
    TK1_VSQ_D0L = 13,
    TK1_VSQ_D0R = 14,
    TK1_VSQ_D3L2 = -101,
    TK1_VSQ_D3R2 = -102,
    TK1_VSQ_D2L2 = -103,
    TK1_VSQ_D2R2 = -104,
    TK1_VSQ_D0L2 = -105,
    TK1_VSQ_D0R2 = -106,
};

// Square elements the drawers tell apart.
enum : int32_t {
    TK1_VIEW_ELEMENT_WALL = 0,
    TK1_VIEW_ELEMENT_CORRIDOR = 1,
    TK1_VIEW_ELEMENT_PIT = 2,
    TK1_VIEW_ELEMENT_DOOR = 4,
    TK1_VIEW_ELEMENT_TELEPORTER = 5,
    TK1_VIEW_ELEMENT_DOOR_SIDE = 16,
    TK1_VIEW_ELEMENT_DOOR_FRONT = 17,
    TK1_VIEW_ELEMENT_STAIRS_SIDE = 18,
    TK1_VIEW_ELEMENT_STAIRS_FRONT = 19,
};

// Hooks of the drawing context. Each takes the user data installed beside it.
typedef void (*Tk1Viewport3DBeforeSquareFn)(void *user, int32_t square_id, int32_t depth,
                                            int32_t lateral);
// Fills an 8-bit indexed picture whose row stride is its width; non-zero
// when it did.
typedef int (*Tk1Viewport3DGraphicFn)(void *user, int16_t graphic, const uint8_t **pixels,
                                      int32_t *width, int32_t *height);
// After a door front was drawn on a square of element 17: code 0 the D3R
// square, 1 D3C, 2 D2C, 3 D1C.
typedef void (*Tk1Viewport3DDoorFrontFn)(void *user, int32_t map_x, int32_t map_y, int32_t code);
// Before a field is drawn; may change the flip flag and phase; 0 suppresses
// the field.
typedef int (*Tk1Viewport3DFieldPhaseFn)(void *user, int32_t *flip, int32_t *phase);
// The map-local wall-ornament index of a square, or a negative value.
typedef int32_t (*Tk1Viewport3DWallOrnamentFallbackFn)(void *user, int32_t map_x, int32_t map_y);
typedef int32_t (*Tk1Viewport3DWallOrnamentFn)(void *user, int32_t map_x, int32_t map_y,
                                               int32_t view_wall, int32_t *alcove_slot);
// May replace the scaled placement of a wall ornament: given the coordinate
// set, the view wall position, the bitmap size and the plan's source origin
// and scales, writes source x and y, x and y scale and destination x and y;
// 0 keeps the plan's placement out of the drawing.
typedef int (*Tk1Viewport3DWallOrnamentPlacementFn)(void *user, int32_t coord_set,
                                                    int32_t view_wall, int32_t bitmap_width,
                                                    int32_t bitmap_height, int32_t source_x,
                                                    int32_t source_y, int32_t x_scale,
                                                    int32_t y_scale, int32_t *out_source_x,
                                                    int32_t *out_source_y, int32_t *out_x_scale,
                                                    int32_t *out_y_scale, int32_t *out_x,
                                                    int32_t *out_y);

// What the frame drawing last noted about the D3L2/D3R2 back walls, for
// diagnostics only.
struct Tk1Viewport3DBackWallNote {
    // From the back-wall receipt.
    int32_t floor_ornament_graphic;
    int32_t floor_ornament_zone[4];  // x, y, width, height
    int32_t floor_ornament_covered;
    int32_t door_front_graphic;
    int32_t door_front_rect[4];  // x, y, width, height
    int32_t door_front_graphic_covers;
    int32_t door_front_bitmap_covers;
    int32_t door_front_scratch_fits;
    // Stairs.
    int32_t stairs_present;
    int32_t stairs_map_flag;
    int32_t stairs_side;
    int32_t stairs_graphic;
    int32_t stairs_zone;
    int32_t stairs_result;
    // Pit.
    int32_t pit_invisible;
    int32_t pit_side;
    int32_t pit_graphic;
    int32_t pit_zone;
    int32_t pit_drawn;
    int32_t pit_result;
};

// The drawing context (caller-owned; zeroed by tk1_viewport_3d_init).
struct Tk1Viewport3D {
    uint8_t *target;      // row 0, column 0 of the 8-bit view
    int32_t pitch;        // bytes per target row
    uint8_t *floor_row;   // target row 66
    uint8_t *scratch;     // where doors and mirrored bitmaps are prepared
    int32_t scratch_size;
    int16_t wall_set_loaded[TK1_VIEWPORT_WALL_SLOTS];
    int16_t wall_set_mirrored[TK1_VIEWPORT_WALL_SLOTS];
    int16_t wall_set_active[TK1_VIEWPORT_WALL_SLOTS];
    int16_t door_frame_ids[TK1_VIEWPORT_DOOR_FRAME_IDS];  // set by init, read by no drawer
    int16_t door_front_graphic[2];                         // D3L2, D3R2
    // 4 bits a pixel, high nibble first, rows of (width + 1) / 2 bytes.
    const uint8_t *door_front_bitmap[2];
    int16_t door_front_width[2];
    int16_t door_front_height[2];
    int16_t floor_graphic;
    int16_t ceiling_graphic;
    uint8_t wall_parity;  // 1: walls drawn mirrored this frame
    // Entry 0 the stairs front where the stairs map marks the square, 7
    // elsewhere; 18-21 the floor ornaments of D3L2, D3R2, D3L, D3R (0 none).
    int16_t square_graphics[TK1_VIEWPORT_SQUARE_GRAPHICS];
    int16_t party_x;
    int16_t party_y;
    int16_t facing;
    int16_t presented_light_level;  // -1 none
    uint8_t redraw_floor_ceiling;
    const uint8_t *square_map;     // one byte per square, row-major
    const uint8_t *element_map;    // one element per square, or null
    const uint8_t *stairs_map;     // non-zero: stairs-front entry 0; or null
    const uint8_t *invisible_pit_map;  // non-zero: the pit is not drawn; or null
    int32_t map_width;
    int32_t map_height;
    Tk1Viewport3DBeforeSquareFn before_square;
    void *before_square_user;
    Tk1Viewport3DGraphicFn graphic;
    void *graphic_user;
    Tk1Viewport3DDoorFrontFn door_front_transaction;
    void *door_front_transaction_user;
    uint32_t field_clock;
    Tk1Viewport3DFieldPhaseFn field_phase;
    void *field_phase_user;
    // Bit 0 forbids the built-in fallbacks and the plain fill of a field
    // whose graphics are missing; 1 without a field-phase hook also
    // suppresses fields.
    uint8_t source_only;
    int32_t thieves_eye_count;
    Tk1Viewport3DWallOrnamentFallbackFn wall_ornament_fallback;
    void *wall_ornament_fallback_user;
    Tk1Viewport3DWallOrnamentFn wall_ornament;
    void *wall_ornament_user;
    Tk1Viewport3DWallOrnamentPlacementFn wall_ornament_placement;
    void *wall_ornament_placement_user;
    Tk1Viewport3DBackWallNote back_wall_note;
};

// A box of the view: bounds inclusive, in view coordinates; the source's
// pixel width and row stride is byte_width (see the blitters).
struct Tk1Viewport3DFrameBox {
    uint8_t left;
    uint8_t right;
    uint8_t top;
    uint8_t bottom;
    uint8_t byte_width;
    uint8_t height;
    uint8_t source_x;
    uint8_t source_y;
};

struct Tk1Viewport3DDrawOrderStep {
    int32_t square_id;
    int8_t depth;
    int8_t lateral;
    const char *routine;
    const char *citation;
};

struct Tk1Viewport3DResolvedStep {
    int32_t square_id;
    int16_t map_x;
    int16_t map_y;
    int8_t depth;
    int8_t lateral;
    const char *routine;
    const char *citation;
};

struct Tk1Viewport3DWallDrawSpec {
    int32_t square_id;
    int32_t slot;
    int32_t mirrored_slot;
    uint8_t mirror_when_flipped;
    uint8_t centre;
    int16_t zone;
    uint8_t hides_things;
    uint8_t front_alcove;
    int32_t depth;
    int32_t lateral;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    const char *routine;
    const char *wall_citation;
    const char *return_citation;
};

struct Tk1Viewport3DThingLayerSpec {
    int32_t layer;
    const char *name;
    const char *citation;
    uint8_t first_flag;
    uint8_t second_flag;
};

struct Tk1Viewport3DFarObjectPassSpec {
    int32_t square_id;
    uint8_t depth;
    int8_t lateral;
    uint8_t objects;  // 1
    uint8_t walls;    // 0
    uint8_t source_index;
    uint8_t far_pass;  // 1
    const char *citation;
};

struct Tk1Viewport3DProjectileOcclusionSpec {
    int32_t square_id;
    uint8_t source_index;
    uint8_t depth;
    uint8_t row;
    uint8_t reserved;
    const char *citation;
};

struct Tk1Viewport3DExplosionOcclusionSpec {
    int32_t square_id;
    uint8_t source_index;
    uint8_t depth;
    int8_t centred;
    int8_t second;  // carried only: no zone rule reads it
    int8_t rebirth;
    uint8_t d0c_pattern;
    const char *citation;
};

// Steps: floor ornament, pass 1 (rear cells), door frame, door button (null
// where the square has none), door panel and ornament, pass 2 (front cells).
struct Tk1Viewport3DDoorFrontOcclusionSpec {
    int32_t square_id;
    uint16_t pass1_order;
    uint16_t pass2_order;
    const char *steps[6];
};

struct Tk1Viewport3DSideOcclusionSpec {
    int32_t square_id;
    uint16_t order;
    const char *routine;
    const char *branch_citation;
    const char *order_citation;
};

struct Tk1Viewport3DThievesEyeSpec {
    int32_t square_id;
    int32_t zone;
    int32_t frame_zone;
    int32_t hole_zone;
    uint16_t thing_order;
    const char *steps[5];
};

struct Tk1Viewport3DFloorFieldOrderSpec {
    int32_t square_id;
    uint16_t order;
    uint8_t stairs;
    uint8_t pit;
    uint8_t floor_ornament;
    uint8_t thing_pass;
    uint8_t field_after;
    uint8_t door_side;
    int32_t wall_returns;
    // Routine, stairs, pit, order and ornament, thing pass, field, wall.
    const char *texts[7];
};

struct Tk1Viewport3DCompositionSpec {
    int32_t square_id;
    int32_t paired_square_id;
    int32_t lateral;
    int32_t zone;
    int32_t paired_zone;
    uint16_t floor_ornament_keep_out_mask;
    int32_t value;
    const char *citations[7];
};

struct Tk1Viewport3DNoWriteSpec {
    int32_t square_id;
    int32_t other_squares[18];
    const char *routine;
    const char *citation;
};

struct Tk1Viewport3DRedrawSpec {
    uint8_t flags[3];
    const char *texts[3];
};

struct Tk1Viewport3DCaptureContract {
    uint8_t flags[4];
    const char *texts[7];
};

struct Tk1Viewport3DCellOrder {
    uint16_t order;
    uint8_t entries[4];  // cell + 1; 0 where unfilled
    uint8_t count;
    uint8_t door_pass;   // 0 none, 1-8
    uint8_t alcove;      // 1 only when the lowest nibble is 0
};

// Three flags for depths 1, 2 and 3; a flag counts when non-zero.
struct Tk1ViewportLaneCells {
    int32_t depth[3];
};

struct Tk1ViewportLaneVisibility {
    int32_t sampled_mask;
    int32_t open_mask;
    int32_t blocked_mask;
    int32_t door_mask;
    int32_t left_open_mask;
    int32_t right_open_mask;
    int32_t max_visible_forward;
    int32_t nearest_blocking_index;
    int32_t nearest_blocking_door_index;
    int32_t centre_visible_mask;
};

struct Tk1ViewportWallHostMaterialReceipt {
    uint8_t valid;
    uint8_t reserved0[3];
    int32_t graphic;
    int32_t zone;
    int32_t x;
    int32_t y;
    uint8_t reserved1[3];
    int32_t width;
    int32_t height;
};

struct Tk1ViewportD3SideWallHandoff {
    uint8_t valid;
    uint8_t cell_flag;
    uint8_t things_visible;
    uint8_t reserved0;
    int32_t slot;
    uint8_t mirror;
    uint8_t reserved1;
    int32_t zone;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t transparent;
    const char *routine;
    const char *wall_citation;
};

struct Tk1ViewportSideWallDrawPart {
    uint8_t present;
    int32_t value;
    int32_t graphic;
    int32_t transparent;
    uint8_t mirror;
    int32_t blit_width;
    int32_t blit_height;
};

struct Tk1ViewportSideWallHostReceipt {
    uint8_t valid;
    uint8_t drawn;
    uint8_t things_visible;
    int32_t square_id;
    int32_t zone;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    Tk1ViewportSideWallDrawPart part;
    const char *routine;
    const char *wall_citation;
};

struct Tk1ViewportDoorButtonHostPlan {
    int32_t frame_index;
    Tk1Viewport3DFrameBox box;
    const uint8_t *remap;  // 16 entries, or null
    int32_t transparent;
};

// Context operations.
// Clears the record, stores the target and pitch (224 when 0 or less) and
// the floor row, floor id -1 and ceiling id -2, the redraw flag, the default
// wall set (loaded and active) and the default door-frame ids. Null context:
// nothing.
void tk1_viewport_3d_init(Tk1Viewport3D *view, uint8_t *target, int32_t pitch);
// Floor -1 and ceiling -2 again, the loaded set made active, the mirrored
// set rebuilt, the redraw flag set. The number is not read: the loaded set
// is whatever the caller stored.
void tk1_viewport_3d_load_wall_set(Tk1Viewport3D *view, int32_t wall_set);
// The process-wide built-in wall-frame bitmaps the drawers fall back on (id
// i at byte i x 224); null (the default) leaves the fallback off.
void tk1_viewport_3d_set_wall_frame_bitmaps(const uint8_t *pixels);
const uint8_t *tk1_viewport_3d_wall_frame_bitmaps(void);
// The map square `forward` ahead and `lateral` to the right of (x, y) for a
// facing (low two bits), in 16-bit arithmetic. 1, or 0 without both outputs.
int tk1_viewport_3d_resolve_relative_map_xy(int32_t facing, int32_t forward, int32_t lateral,
                                            int32_t x, int32_t y, int16_t *out_x,
                                            int16_t *out_y);
// (facing + x + y) & 1.
int32_t tk1_viewport_3d_use_flipped_walls_pc34(int32_t facing, int32_t x, int32_t y);

// Table accessors.
int32_t tk1_viewport_3d_draw_order_count(void);
const Tk1Viewport3DDrawOrderStep *tk1_viewport_3d_get_draw_order_step(int32_t step);
int tk1_viewport_3d_resolve_draw_order_step(int32_t step, int32_t facing, int32_t x, int32_t y,
                                            Tk1Viewport3DResolvedStep *out);
int32_t tk1_viewport_3d_wall_draw_spec_count(void);
const Tk1Viewport3DWallDrawSpec *tk1_viewport_3d_get_wall_draw_spec(int32_t index);
const Tk1Viewport3DWallDrawSpec *tk1_viewport_3d_get_wall_draw_spec_for_square(int32_t square_id);
// The first spec in table order that is not a centre wall, at that depth
// and lateral.
const Tk1Viewport3DWallDrawSpec *tk1_viewport_3d_get_side_wall_draw_spec_for_rel(int32_t depth,
                                                                                int32_t lateral);
const Tk1Viewport3DFrameBox *tk1_viewport_3d_get_wall_frame(int32_t square_id);
const Tk1Viewport3DFrameBox *rqz_v1_vp_get_wall_frame(int32_t square_id);
int32_t tk1_viewport_3d_thing_layer_spec_count(void);
const Tk1Viewport3DThingLayerSpec *tk1_viewport_3d_get_thing_layer_spec(int32_t index);
int32_t tk1_viewport_3d_far_object_pass_spec_count(void);
const Tk1Viewport3DFarObjectPassSpec *tk1_viewport_3d_get_far_object_pass_spec(int32_t index);
const Tk1Viewport3DFarObjectPassSpec *tk1_viewport_3d_get_far_object_pass_spec_for_square(
    int32_t square_id);
int32_t tk1_viewport_3d_projectile_occlusion_spec_count(void);
const Tk1Viewport3DProjectileOcclusionSpec *tk1_viewport_3d_get_projectile_occlusion_spec(
    int32_t index);
const Tk1Viewport3DProjectileOcclusionSpec *
tk1_viewport_3d_get_projectile_occlusion_spec_for_square(int32_t square_id);
int32_t tk1_viewport_3d_explosion_occlusion_spec_count(void);
const Tk1Viewport3DExplosionOcclusionSpec *tk1_viewport_3d_get_explosion_occlusion_spec(
    int32_t index);
const Tk1Viewport3DExplosionOcclusionSpec *tk1_viewport_3d_get_explosion_occlusion_spec_for_square(
    int32_t square_id);
int32_t tk1_viewport_3d_door_front_occlusion_spec_count(void);
const Tk1Viewport3DDoorFrontOcclusionSpec *tk1_viewport_3d_get_door_front_occlusion_spec(
    int32_t index);
const Tk1Viewport3DDoorFrontOcclusionSpec *
tk1_viewport_3d_get_door_front_occlusion_spec_for_square(int32_t square_id);
int32_t tk1_viewport_3d_side_occlusion_spec_count(void);
const Tk1Viewport3DSideOcclusionSpec *tk1_viewport_3d_get_side_occlusion_spec(int32_t index);
const Tk1Viewport3DSideOcclusionSpec *tk1_viewport_3d_get_side_occlusion_spec_for_square(
    int32_t square_id);
int32_t tk1_viewport_3d_thieves_eye_door_frame_occlusion_spec_count(void);
const Tk1Viewport3DThievesEyeSpec *tk1_viewport_3d_get_thieves_eye_door_frame_occlusion_spec(
    int32_t index);
const Tk1Viewport3DThievesEyeSpec *
tk1_viewport_3d_get_thieves_eye_door_frame_occlusion_spec_for_square(int32_t square_id);
int32_t tk1_viewport_3d_floor_field_order_spec_count(void);
const Tk1Viewport3DFloorFieldOrderSpec *tk1_viewport_3d_get_floor_field_order_spec(int32_t index);
const Tk1Viewport3DFloorFieldOrderSpec *tk1_viewport_3d_get_floor_field_order_spec_for_square(
    int32_t square_id);
int32_t tk1_viewport_3d_d0l2_d0r2_f0108_composition_spec_count(void);
const Tk1Viewport3DCompositionSpec *tk1_viewport_3d_get_d0l2_d0r2_f0108_composition_spec(
    int32_t index);
const Tk1Viewport3DCompositionSpec *
tk1_viewport_3d_get_d0l2_d0r2_f0108_composition_spec_for_square(int32_t square_id);
const Tk1Viewport3DNoWriteSpec *tk1_viewport_3d_get_d3l1_no_write_spec(void);
const Tk1Viewport3DRedrawSpec *tk1_viewport_3d_post_command_redraw_spec(void);
const Tk1Viewport3DCaptureContract *tk1_viewport_3d_same_viewport_capture_contract(void);
int32_t tk1_v1_viewport_source_composition_order_count_pc34(void);
// i + 1 for steps 0-15, else 0.
int32_t tk1_v1_viewport_source_composition_order_step_pc34(int32_t index);
// Only button ordinal 1 and view index 0-3 (D3R, D3C, D2C, D1C).
const Tk1Viewport3DFrameBox *tk1_v1_viewport_get_door_button_frame_pc34(int32_t button_ordinal,
                                                                       int32_t view_index);
// 16 entries: the D3 remap for view indexes 0 and 1, the D2 remap for 2;
// none for 3 (D1C) and out of range.
const uint8_t *tk1_v1_viewport_get_door_button_palette_remap_pc34(int32_t view_index);
// Kind 0 the ceiling (graphic 79 at 0, 0, 224x39), kind 1 the floor
// (graphic 78 at 0, 39, 224x97). 1 with every given output written; 0 for
// another kind.
int tk1_v1_viewport_base_graphic_pc34(int32_t kind, int32_t *graphic, int32_t *x, int32_t *y,
                                      int32_t *width, int32_t *height);
// 93 + slot for slots 0-14, else -1.
int32_t tk1_v1_graphic_wallset0_index_pc34(int32_t slot);
const char *tk1_viewport_3d_source_evidence(void);

// Wall-spec queries.
// Slot 15 (and the flag cleared) without a spec; else the mirrored slot
// with the spec's mirror byte when mirrored, or the plain slot with flag 0.
int32_t tk1_viewport_3d_select_wall_bitmap(const Tk1Viewport3DWallDrawSpec *spec, int32_t mirrored,
                                           uint8_t *out_mirror);
int32_t tk1_viewport_3d_wall_occludes_floor_items(const Tk1Viewport3DWallDrawSpec *spec,
                                                  int32_t alcove);
// 0 (the alcove order) for a spec with a front alcove when alcove is set;
// else 0xFFFF (no cells).
int32_t tk1_viewport_3d_wall_item_cell_order(const Tk1Viewport3DWallDrawSpec *spec, int32_t alcove);
int32_t tk1_viewport_3d_projectile_visible_after_wall_case(const Tk1Viewport3DWallDrawSpec *spec,
                                                           int32_t alcove);
Tk1Viewport3DCellOrder tk1_viewport_3d_decode_cell_order(uint16_t order);

// Zone points (view coordinates). 1 with the point written through the
// given outputs, or 0; a (0, 0) point is absent and answers 0.
int tk1_viewport_3d_c2500_object_zone_point(int32_t row, int32_t cell, int16_t *x, int16_t *y);
int tk1_viewport_3d_c2500_object_raw_zone_point(int32_t row, int32_t cell, int16_t *x, int16_t *y);
// Always 1 in range, even for a (0, 0) point.
int tk1_viewport_3d_c2548_alcove_object_zone_point(int32_t alcove, int32_t slot, int16_t *x,
                                                   int16_t *y);
int tk1_viewport_3d_c2900_projectile_zone_point(int32_t row, int32_t cell, int16_t *x, int16_t *y);
int tk1_viewport_3d_c2900_projectile_raw_zone_point(int32_t row, int32_t cell, int16_t *x,
                                                    int16_t *y);
// Depth index 0 D1, 1 D2, 2 D3. The slot is the cell when there are two
// creatures or more (in set 1 only for cells 0 and 1), else 4, the single
// creature's point.
int tk1_viewport_3d_c3200_creature_zone_point(int32_t set, int32_t depth_index, int32_t count,
                                              int32_t cell, int16_t *x, int16_t *y);
// Side 0 for a lateral below 0, else side 1.
int tk1_viewport_3d_c3200_creature_side_zone_point(int32_t set, int32_t depth_index,
                                                   int32_t lateral, int32_t count, int32_t cell,
                                                   int16_t *x, int16_t *y);
// Zone type: 0 centre D3, 1 and 2 side D3 (sides 0, 1), 3 centre D2, 4 and 5
// side D2, 6 centre D1, 7 and 8 side D1.
int tk1_viewport_3d_c3200_creature_raw_zone_point(int32_t set, int32_t zone_type, int32_t count,
                                                  int32_t cell, int16_t *x, int16_t *y);
int32_t tk1_viewport_3d_f0115_view_square_index(int32_t depth, int32_t lateral);
int32_t tk1_viewport_3d_f0115_c2500_c2900_row(int32_t depth, int32_t lateral);
int32_t tk1_viewport_3d_object_source_scale_units(int32_t scale_index);
int32_t tk1_viewport_3d_object_source_scale_index(int32_t depth, int32_t cell);
int tk1_viewport_3d_object_pile_shift_indices(int32_t pile_position, int32_t *first,
                                              int32_t *second);
int32_t tk1_viewport_3d_object_source_shift_value(int32_t shift_set, int32_t step);
int32_t tk1_viewport_3d_projectile_zone_for_cell(const Tk1Viewport3DProjectileOcclusionSpec *spec,
                                                 int32_t cell);
int32_t tk1_viewport_3d_projectile_scale_index_for_cell(
    const Tk1Viewport3DProjectileOcclusionSpec *spec, int32_t cell);
int32_t tk1_viewport_3d_explosion_d0c_pattern_zone(const Tk1Viewport3DExplosionOcclusionSpec *spec);
int32_t tk1_viewport_3d_explosion_centered_zone(const Tk1Viewport3DExplosionOcclusionSpec *spec);
int32_t tk1_viewport_3d_explosion_two_cell_zone(const Tk1Viewport3DExplosionOcclusionSpec *spec,
                                                int32_t cell);
int32_t tk1_viewport_3d_explosion_rebirth_step1_zone(
    const Tk1Viewport3DExplosionOcclusionSpec *spec);
int32_t tk1_viewport_3d_explosion_rebirth_step2_zone(
    const Tk1Viewport3DExplosionOcclusionSpec *spec);

// Lane visibility from the cell records of the sampled, open and door
// centre squares and the open left and right squares.
int32_t tk1_viewport_3d_open_depth_mask_from_cells_pc34(const Tk1ViewportLaneCells *cells);
// The first four values of the visibility record (all 0 when a record is
// missing).
Tk1ViewportLaneVisibility tk1_viewport_3d_center_lane_masks_from_cells_pc34(
    const Tk1ViewportLaneCells *sampled, const Tk1ViewportLaneCells *open,
    const Tk1ViewportLaneCells *door);
Tk1ViewportLaneVisibility tk1_viewport_3d_lane_visibility_from_cells_pc34(
    const Tk1ViewportLaneCells *sampled, const Tk1ViewportLaneCells *open,
    const Tk1ViewportLaneCells *door, const Tk1ViewportLaneCells *left_open,
    const Tk1ViewportLaneCells *right_open);
int32_t tk1_viewport_3d_nearest_blocking_center_depth_index_pc34(int32_t blocked_mask);
int32_t tk1_viewport_3d_nearest_blocking_center_door_depth_pc34(int32_t blocked_mask,
                                                                int32_t door_mask);
int32_t tk1_viewport_3d_max_visible_forward_from_center_pc34(int32_t blocked_mask);
int32_t tk1_viewport_3d_center_visible_depth_mask_pc34(int32_t sampled_mask, int32_t open_mask);
int32_t tk1_viewport_3d_side_lane_clear_for_rel_pc34(int32_t depth, int32_t lateral,
                                                     int32_t open_mask);
int32_t tk1_viewport_3d_side_lane_clear_from_visibility_pc34(
    const Tk1ViewportLaneVisibility *visibility, int32_t depth, int32_t lateral);
int32_t tk1_viewport_3d_center_line_clear_from_visibility_pc34(
    const Tk1ViewportLaneVisibility *visibility, int32_t depth);
int32_t tk1_viewport_3d_center_line_clear_before_depth_pc34(int32_t depth, int32_t open_mask);
int32_t tk1_viewport_3d_primary_side_wall_max_forward_pc34(void);

// The 256-entry palette (6-bit components) of a light level 0-5: colours
// 16-31 take the level's row, every other colour i row i / 16 capped at 5
// (so 0-15 the brightest). 1; 0 and nothing written for a level of 6 or
// more (a negative level included) or no output.
int tk1_viewport_3d_build_pc34_indexed_palette(int32_t light_level,
                                               uint8_t out[TK1_VIEWPORT_PALETTE_BYTES]);

// Host receipts (they draw nothing).
int tk1_viewport_3d_wall_host_material_receipt_pc34(int32_t graphic, int32_t zone, int32_t x,
                                                    int32_t y, int32_t width, int32_t height,
                                                    Tk1ViewportWallHostMaterialReceipt *out);
// D3L, D3R, D3L2 and D3R2 only.
int tk1_viewport_3d_build_d3_side_wall_host_handoff_pc34(int32_t square_id, int32_t mirrored,
                                                         int32_t cell_flag, int32_t alcove,
                                                         Tk1ViewportD3SideWallHandoff *out);
// `host` is the caller's drawing host: the receipt is refused without one.
int tk1_viewport_3d_build_side_wall_host_receipt_pc34(int32_t square_id, int32_t value,
                                                      int32_t mirrored, int32_t wall_present,
                                                      int32_t alcove, int32_t visible_depth,
                                                      const void *host,
                                                      Tk1ViewportSideWallHostReceipt *out);
// Depth index 0 D1C, 1 D2C, 2 D3C.
int tk1_viewport_3d_center_door_button_host_plan_pc34(int32_t depth_index,
                                                      Tk1ViewportDoorButtonHostPlan *out);
