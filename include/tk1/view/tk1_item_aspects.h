// Title A's objects in the dungeon view: object aspects (which picture, flip
// and coordinate set an object uses), the floor-item and alcove placements,
// the thing passes of the near side squares D1L and D1R, the far door fronts
// of D3L2 and D3R2, the square classes, the wall-ornament resolution, the
// alcove test and the callback-driven bitmap draw of the view.
//
// Plans and receipts clear their output first and fill it only when every
// check passes (answer 1); otherwise they answer 0.
#pragma once
#include <cstddef>
#include <cstdint>

// The object info count is the dungeon accessors' own.
#include "tk1/world/tk1_dungeon_access.h"

// These are plain 32-bit constants rather than a named type, so they mix freely with the int32_t
// parameters below and the compiler does not catch one passed in the wrong place.
enum : int32_t {
    TK1_OBJECT_ASPECT_COUNT = 85,
    TK1_OBJECT_GRAPHIC_BASE = 498,
    // Both ends belong to the range, so it spans 2568 - 2548 + 1 = 21 zones. A range test needs <=
    // on the last value, or zone 2568 stops counting as an alcove zone.
    TK1_ALCOVE_ZONE_FIRST = 2548,
    TK1_ALCOVE_ZONE_LAST = 2568,
};

// ---------------------------------------------------------------------------
// Object aspects.

// The object info index of a thing type and subtype, else -1.
int32_t tk1_object_info_index(int32_t type, int32_t subtype);
int32_t tk1_item_aspect_index(int32_t type, int32_t subtype);
int32_t tk1_item_sprite_index(int32_t type, int32_t subtype);
// The graphic, its info and the coordinate set are looked up by aspect, not by type and subtype. A
// caller holding a thing's type and subtype has to turn them into an aspect first.
int32_t tk1_object_aspect_graphic_index(int32_t aspect);
int32_t tk1_object_aspect_graphic_info(int32_t aspect);
int32_t tk1_object_aspect_coordinate_set(int32_t aspect);
int32_t tk1_v1_thing_type_is_floor_item_pc34(int32_t type);
int32_t tk1_v1_hall_candidate_payload_control_thing_pc34(int32_t map_is_not_zero, int32_t type,
                                                         int32_t sensor_kind, int32_t text_value);
int32_t tk1_v1_front_mirror_c127_ordinal_pc34(int32_t flag, int32_t direction_a,
                                              int32_t direction_b, int32_t sensor_kind,
                                              int32_t ordinal, int32_t count, int32_t allow);

// The finished placement of one object picture: which graphic, how it is flipped and scaled, and
// the rectangle it takes. The plan function receives the bitmap's size as plain numbers, so a plan
// can be made without handing over any pixels.
struct Tk1ItemSpriteBlitPlan {
    int32_t graphic;
    int32_t aspect;
    int32_t flip;
    int32_t transparent;
    // A selector, not a factor: 1 means factor 20 and 2 means factor 16, so a larger class is a
    // smaller factor. Code that scales must translate the class and must not multiply by it.
    int32_t size_class;  // 0 native, 1 factor 20, 2 factor 16
    int32_t reserved;    // always 0
    // These two are indices, not pixel distances, so they must not be added to x and y as they
    // stand.
    int32_t shift_x_index;
    int32_t shift_y_index;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// A zone of 2548-2568 is an alcove zone; a negative zone places by the
// object scale index; zones 0-16 by their raw C2500 row.
int tk1_item_sprite_blit_plan(Tk1ItemSpriteBlitPlan *out, int32_t type, int32_t subtype,
                              int32_t view_cell, int32_t pile_index, int32_t depth, int32_t zone,
                              int32_t anchor_x, int32_t anchor_y, int32_t area_x, int32_t area_y,
                              int32_t area_width, int32_t area_height, int32_t bitmap_width,
                              int32_t bitmap_height);

// Describes an object lying in an alcove. It keeps the steps of the choice (view square, alcove
// row, zone) next to the resulting point and box, so a wrong placement can be followed back to the
// step that caused it.
struct Tk1V1AlcoveItemMaterialPlan {
    int32_t graphic;
    int32_t aspect;
    int32_t coordinate_set;
    int32_t view_square;
    // Rows exist for seven view squares only, and -1 is the answer for the others, so the row must
    // be checked before it indexes a table.
    int32_t alcove_row;
    int32_t zone;
    int32_t point_x;
    int32_t point_y;
    // An origin with a size, unlike the inclusive edges of the door front specification further
    // down; the two forms cannot be copied into each other without converting.
    int32_t box_x, box_y, box_width, box_height;
    int32_t transparent;
    int32_t alcove_bitmap;  // the aspect's next picture is used
    int32_t point_present;
};

// The alcove row of a view square (3, 6, 7, 8, 11, 12, 13), else -1.
int32_t tk1_v1_alcove_row_for_view_square_pc34(int32_t view_square);
// The output comes first here, while the floor object receipt below takes it last. The position is
// given as relative depth, lateral offset and wall side; the view square and alcove row come back
// in the plan.
int tk1_v1_f0115_alcove_item_material_plan_pc34(Tk1V1AlcoveItemMaterialPlan *out, int32_t type,
                                                int32_t subtype, int32_t relative_depth,
                                                int32_t relative_lateral, int32_t wall_side);

struct Tk1V1FloorObjectMaterialReceipt {
    int32_t ok;
    int32_t graphic;
    int32_t zone;
    int32_t cell;
    int32_t transparent;
    int32_t present;
    int32_t width;
    int32_t height;
};

// Nine int32_t arguments stand in a row, so two swapped ones still compile. Their order also
// differs from the receipt's fields: graphic follows present here but comes right after ok in the
// record.
int tk1_v1_f0115_floor_object_material_receipt_pc34(int32_t type, int32_t subtype, int32_t zone,
                                                    int32_t cell, int32_t transparent,
                                                    int32_t present, int32_t graphic,
                                                    int32_t width, int32_t height,
                                                    Tk1V1FloorObjectMaterialReceipt *out);

// ---------------------------------------------------------------------------
// Thing passes of D1L and D1R.

enum : int32_t {
    // Kind 0 is a real pass, so a zero-filled pass record reads as the first door front pass and
    // not as an empty one.
    TK1_D1_PASS_DOOR_FRONT_1 = 0,
    TK1_D1_PASS_DOOR_FRONT_2 = 1,
    TK1_D1_PASS_CORRIDOR = 2,
};

struct Tk1V1D1ThingPass {
    int32_t kind;
    const char *name;
    // The cell order is packed into 16 bits, while the functions that check and split an order
    // take it as int32_t. Being unsigned, it widens without sign extension: 0x8001 arrives as
    // 32769, not as a negative number.
    uint16_t cell_order;
    const char *cell_order_name;
    // Code 0 stands for objects, so a zeroed entry names a layer and cannot serve as an end mark;
    // all four entries have to be filled in.
    int32_t layers[4];  // 0 objects, 1 creatures, 2 projectiles, 3 explosions
};

struct Tk1V1D1ThingLane {
    int32_t index;
    const char *name;
    int32_t forward;
    int32_t lateral;
    int32_t view_square;
    int32_t view_lateral;
    // One place for each of the three pass kinds above. A new kind needs this array enlarged as
    // well, or there is no room for its pass.
    Tk1V1D1ThingPass passes[3];
};

// Wraps a single slot number, so a caller can hand over the start of a square's things without the
// receipt code knowing the dungeon's own structures.
struct Tk1V1ThingSlotRecord {
    int32_t first_slot;
};

struct Tk1V1D1ThingReceipt {
    int32_t valid;
    int32_t placed;
    int32_t thing_type;
    int32_t view_cell;
    int32_t cell;
    int32_t source_slot;
    int32_t zone;
    int32_t is_object;
    int32_t is_projectile;
    // Separate from is_projectile because the receipt function takes its own draw_projectiles
    // argument: what a thing is and whether it is drawn are two questions, and a caller should
    // test the one it means.
    int32_t projectile_drawn;
};

int tk1_v1_viewport_d1l_d1r_f0115_thing_pass_init_pc34(void);
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_lane_count_pc34(void);
// The lane is returned as a pointer to const: read it in place and neither change nor free it. The
// lookup below finds a lane by view square instead, and the two numbers are not interchangeable.
const Tk1V1D1ThingLane *tk1_v1_viewport_d1l_d1r_f0115_thing_pass_lane_at_pc34(int32_t index);
const Tk1V1D1ThingLane *tk1_v1_viewport_d1l_d1r_f0115_thing_pass_lane_for_view_square_pc34(
    int32_t view_square);
const Tk1V1D1ThingPass *tk1_v1_viewport_d1l_d1r_f0115_thing_pass_route_pc34(
    const Tk1V1D1ThingLane *lane, int32_t kind);
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_accepts_element_pc34(int32_t element);
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_rejects_element_pc34(int32_t element);
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_validate_view_cell_pc34(int32_t cell);
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_depth1_keeps_cell_pc34(int32_t cell);
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_validate_order_pc34(const Tk1V1D1ThingLane *lane,
                                                                      int32_t order);
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_door_pass_from_order_pc34(int32_t order);
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_strip_door_order_pc34(int32_t order);
int32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_first_thing_slot_pc34(
    const Tk1V1ThingSlotRecord *record, int32_t cell);
int tk1_v1_viewport_d1l_d1r_f0115_runtime_thing_receipt_pc34(const Tk1V1ThingSlotRecord *record,
                                                             int32_t thing_type, int32_t view_cell,
                                                             int32_t cell,
                                                             int32_t draw_projectiles,
                                                             Tk1V1D1ThingReceipt *out);
uint32_t tk1_v1_viewport_d1l_d1r_f0115_thing_pass_hash_pc34(void);
const char *tk1_v1_viewport_d1l_d1r_f0115_thing_pass_source_evidence_pc34(void);

// ---------------------------------------------------------------------------
// Far door fronts of D3L2 and D3R2.

struct Tk1V1DoorFrontPairSpec {
    // Sides count from 1, so 0 names neither side. This is the key of the for_side lookup and not
    // the index that the pair_at lookup takes.
    int32_t side;  // 1 D3L2, 2 D3R2
    const char *name;
    int32_t view_square;
    int32_t depth;
    int32_t lateral;
    int32_t wall_zone;
    int32_t view_wall;
    const char *view_wall_name;
    int32_t door_zone;
    const char *door_bitmap_table;
    // Both x edges come before both y edges, which matters to a positional initialiser. As the
    // edges are inclusive, a size is last - first + 1: x1 = 10 and x2 = 17 cover 8 columns, and a
    // loop must run up to and including x2.
    int32_t x1, x2, y1, y2;  // inclusive, view coordinates
    int32_t transparent;
};

// Records how one pixel was composed as well as the outcome. The arrays have four entries,
// matching the four layers given to the compose function, so the stage at which a colour changed
// can be found.
struct Tk1V1DoorFrontPixel {
    int32_t outside;
    int32_t layer_transparent[4];
    int32_t intermediate[4];
    int32_t result;
};

struct Tk1V1DoorFrontMaterialPlan {
    int32_t ok;
    int32_t bitmap_table;
    int32_t door_zone;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    // Counts packed bytes, not pixels. At four bits a pixel, two pixels share a byte, so 9 pixels
    // need at least 5 bytes.
    int32_t packed_row_size;
    int32_t pixel_count;
    int32_t transparent;
    const char *evidence;
};

int32_t tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_count_pc34(void);
const Tk1V1DoorFrontPairSpec *tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_at_pc34(
    int32_t index);
const Tk1V1DoorFrontPairSpec *tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_for_side_pc34(
    int32_t side);
int32_t tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_f0107_returns_alcove_pc34(
    int32_t drawn, int32_t alcove_result);
int32_t tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_decode_cell_pc34(int32_t order,
                                                                          int32_t index);
int32_t tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_blend_pixel_pc34(int32_t background,
                                                                          int32_t pixel,
                                                                          int32_t transparent);
// The 4 in the layers parameter is not enforced, since an array parameter is just a pointer in
// C++. The caller must supply four readable values even when fewer layers matter.
int tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_compose_pixel_pc34(
    const Tk1V1DoorFrontPairSpec *spec, int32_t x, int32_t y, int32_t base,
    const int32_t layers[4], Tk1V1DoorFrontPixel *out);
int tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_material_plan_pc34(
    const Tk1V1DoorFrontPairSpec *spec, Tk1V1DoorFrontMaterialPlan *out);
// Both lengths are passed because the two sides differ in size: 8 pixels take 4 packed bytes but 8
// output bytes once each pixel has its own.
int tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_expand_4bpp_row_pc34(
    const uint8_t *packed, size_t packed_length, int32_t pixel_count, uint8_t *out,
    size_t out_length);
// Needs a plan built beforehand from a pair specification by the material plan function, and
// handles one row a call, so the caller steps through the rows and moves both pointers on.
int tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_materialize_row_pc34(
    const Tk1V1DoorFrontMaterialPlan *plan, const uint8_t *packed, size_t packed_length,
    uint8_t *out, size_t out_length);
const char *tk1_v1_viewport_d3l2_d3r2_f0111_door_front_pair_source_evidence_pc34(void);

// ---------------------------------------------------------------------------
// Square classes (element in bits 5-7 of the square byte).

int32_t TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(uint8_t square);
// Takes the whole square byte, not an element number. A square of 0x90 has element 0x90 >> 5 = 4,
// while passing 4 itself would be read as element 0 with a low bit set.
int32_t TK1_V1_Viewport_SquareIsWallLikePc34Compat(uint8_t square);
int32_t TK1_V1_Viewport_SquareIsOpenPc34Compat(uint8_t square);
int32_t TK1_V1_Viewport_SquareHasFloorOrnamentPathPc34Compat(uint8_t square);

// ---------------------------------------------------------------------------
// Wall ornaments and alcoves.

struct Tk1V1WallOrnamentInput {
    // Since 0 means none, a zero-filled input asks for no ornament. The resolution reports an
    // ornament_index instead, and ordinals and indices must not be mixed.
    int32_t ordinal;  // 1-based, 0 none
    int32_t view_wall;
    int32_t coordinate_set;
    int32_t native_bitmap;
    int32_t passthrough;
};

struct Tk1V1WallOrnamentResolution {
    int32_t drawn;
    int32_t ornament_index;
    int32_t zone;
    int32_t bitmap;
    int32_t flip;
    int32_t scale;
    int32_t palette;
    int32_t passthrough;
    const char *evidence;
};

int tk1_v1_viewport_wall_ornament_resolve_f0107_pc34(const Tk1V1WallOrnamentInput *input,
                                                     Tk1V1WallOrnamentResolution *out);
// The 3 is not enforced by the language, so count must not exceed the number of entries the caller
// really has.
int32_t F0149_DUNGEON_IsWallOrnamentAnAlcove(const int32_t alcove_indices[3], int32_t count,
                                             int32_t ornament_index);
int32_t TK1_V1_Dungeon_IsWallOrnamentAnAlcoveF0149Pc34Compat(const int32_t alcove_indices[3],
                                                              int32_t count,
                                                              int32_t ornament_index);
// Takes no list, unlike the two tests above, so its answer does not reflect alcove indices that a
// caller has loaded for a particular map.
int32_t TK1_V1_Dungeon_IsDefaultWallOrnamentAnAlcoveF0149Pc34Compat(int32_t ornament_index);
const char *TK1_V1_F0149_SourceEvidencePc34(void);
const char *tk1_v1_viewport_wall_ornament_ordinal_source_lock_pc34(void);

// The operations the bitmap draw goes through.
struct Tk1V1F0791Ops {
    // Handed back as the first argument of each callback, which lets an implementation reach its
    // own state without globals. Whatever it points to must stay alive for the whole draw call.
    void *context;
    // The zone's rectangle; may adjust the offsets. Non-zero on success.
    int (*resolve_zone)(void *context, int32_t zone, int32_t rect[4], int32_t *offset_x,
                        int32_t *offset_y);
    // Width and height are asked for through callbacks because a bitmap is passed as a bare byte
    // pointer, which carries no size.
    int32_t (*width)(void *context, const uint8_t *bitmap);
    int32_t (*height)(void *context, const uint8_t *bitmap);
    // Receives both widths but neither height, so an implementation must take its row limits from
    // rect and the offsets or from its context. It returns nothing: the draw function's 1 means
    // that it was called, not that pixels changed.
    void (*blit)(void *context, const uint8_t *source, uint8_t *destination,
                 const int32_t rect[4], int32_t offset_x, int32_t offset_y,
                 int32_t source_width, int32_t destination_width, int32_t flip,
                 int32_t transparent);
};

// 1 when the blit was called, else 0.
int corvex_f0791_dungeonview_draw_bitmap_xx_pc34_compat(const Tk1V1F0791Ops *ops,
                                                        const uint8_t *source,
                                                        uint8_t *destination, uint32_t zone,
                                                        int32_t flip, int32_t transparent,
                                                        int32_t shift_x, int32_t shift_y);
const char *corvex_f0791_dungeonview_draw_bitmap_xx_source_evidence_pc34(void);
