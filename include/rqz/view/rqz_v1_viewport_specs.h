// The constant tables of the two outermost far squares of title B's view
// (D3L2 and D3R2, with D2L2 and D2R2 where walls are concerned): how wall
// and floor ornaments, things, fields and door panels are drawn there, the
// far-door rows and the thing-pass table with its zone rules. Every row
// carries the title's own routine name and a citation; the values the
// system does not interpret are carried as they are.
//
// Each table: a count, a get-by-index (null at or past the count) and, for
// tables keyed by a view square, a get-for-square answering the D3L2 row
// for -101 (or ordinal 14), D3R2 for -102 (15), D2L2 and D2R2 for -103 and
// -104 in the four-row tables, null for any other square.
#pragma once
#include <cstdint>

struct RqzV1ViewSpec {
    int32_t square;
    int32_t v[24];  // the row's values in table order
    int32_t count;  // values used
    const char *name;
    const char *routine;
    const char *citation;
};

enum RqzV1ViewSpecTable : int32_t {
    RQZ_SPEC_WALL_ORNAMENT_ROUTES,
    RQZ_SPEC_WALL_ORNAMENT_BLITS,
    RQZ_SPEC_WALL_ORNAMENT_SIDE_EFFECTS,
    RQZ_SPEC_WALL_ORNAMENT_D1D2_PATHS,
    RQZ_SPEC_FLOOR_ORNAMENT_ROUTES,
    RQZ_SPEC_FLOOR_ORNAMENT_BLITS,
    RQZ_SPEC_THING_PASS_ORDERS,
    RQZ_SPEC_OBJECT_VISIBILITY,
    RQZ_SPEC_OBJECT_BLITS,
    RQZ_SPEC_PROJECTILE_BLITS,
    RQZ_SPEC_CREATURE_VISIBILITY,
    RQZ_SPEC_EXPLOSION_BLITS,
    RQZ_SPEC_TELEPORTER_FIELDS,
    RQZ_SPEC_DOOR_PANEL_BLITS,
    RQZ_SPEC_TABLES,
};

int32_t rqz_v1_viewport_spec_count(int32_t table);
const RqzV1ViewSpec *rqz_v1_viewport_get_spec(int32_t table, int32_t index);
// Null for the eight-row D1/D2 path table, which is not keyed by square.
const RqzV1ViewSpec *rqz_v1_viewport_get_spec_for_square(int32_t table, int32_t square);

// Zone and bitmap rules over the rows (-1 for a null row or a value out of
// the rule).
int32_t rqz_v1_viewport_wall_ornament_blit_zone(const RqzV1ViewSpec *spec, int32_t coordinate_set);
int32_t rqz_v1_viewport_wall_ornament_native_bitmap_index(const RqzV1ViewSpec *spec, int32_t ornament);
int32_t rqz_v1_viewport_wall_ornament_d1d2_path_zone(int32_t coordinate_set, int32_t view_square);
int32_t rqz_v1_viewport_floor_ornament_blit_zone(int32_t ornament, int32_t side);
int32_t rqz_v1_viewport_floor_ornament_native_bitmap_index(const RqzV1ViewSpec *spec, int32_t ornament);
int rqz_v1_viewport_object_visibility_allows_cell(const RqzV1ViewSpec *spec, int32_t cell);
int32_t rqz_v1_viewport_object_blit_layout_zone(const RqzV1ViewSpec *spec, int32_t cell);
int32_t rqz_v1_viewport_creature_visibility_zone(const RqzV1ViewSpec *spec, int32_t slot, int32_t cell);
int32_t rqz_v1_viewport_projectile_blit_zone(const RqzV1ViewSpec *spec, int32_t cell);
int32_t rqz_v1_viewport_explosion_rebirth_step1_zone(const RqzV1ViewSpec *spec);
int32_t rqz_v1_viewport_explosion_rebirth_step2_zone(const RqzV1ViewSpec *spec);
int32_t rqz_v1_viewport_explosion_centered_zone(const RqzV1ViewSpec *spec);
int32_t rqz_v1_viewport_explosion_side_zone(const RqzV1ViewSpec *spec, int32_t cell);
int32_t rqz_v1_viewport_door_panel_first_half_zone(const RqzV1ViewSpec *spec, int32_t cell, int32_t flag);
int32_t rqz_v1_viewport_door_panel_final_zone(const RqzV1ViewSpec *spec, int32_t cell, int32_t flag);

// Pixel blitters: the number of pixels written (the row's transparent
// colour skipped), -1 on bad arguments.
int32_t rqz_v1_viewport_wall_ornament_blit_pixels(const RqzV1ViewSpec *spec, const uint8_t *source, int32_t width,
                                                  int32_t height, int32_t source_stride, uint8_t *target,
                                                  int32_t target_stride);
// Flag bit 0 mirrors left-right, bit 1 top-bottom.
int32_t rqz_v1_viewport_projectile_blit_pixels(const RqzV1ViewSpec *spec, const uint8_t *source, int32_t source_width,
                                               int32_t width, int32_t height, uint8_t *target, int32_t target_width,
                                               int32_t flags);
int32_t rqz_v1_viewport_door_panel_blit_pixels(const RqzV1ViewSpec *spec, const uint8_t *source, int32_t source_stride,
                                               int32_t source_width, int32_t source_height, uint8_t *target,
                                               int32_t target_stride, int32_t door_state);

// The far-door rows (side 0 D3L2, 1 D3R2).
struct RqzV1FarDoorSpec {
    int32_t side, view_square, element;
    const char *ornament_name;
    int32_t values[2];
    int32_t door_graphic, zone, transparent;
    int32_t geometry[9];
    const char *routine, *citation;
};
struct RqzV1FarDoorTrace {
    int32_t flags[2];
    int32_t view_square;
    const char *ornament_name;
    int32_t values[2];
    int32_t door_graphic, zone, graphic_with_offset;
    const char *citation;
};
int32_t rqz_v1_viewport_d3l2_d3r2_f0111_door_count_pc34();
const RqzV1FarDoorSpec *rqz_v1_viewport_d3l2_d3r2_f0111_door_at_pc34(int32_t index);
const RqzV1FarDoorSpec *rqz_v1_viewport_d3l2_d3r2_f0111_door_for_side_pc34(int32_t side);
// 0 and a filled trace; -1 for a negative offset or a missing argument.
int rqz_v1_viewport_d3l2_d3r2_f0111_door_trace_pc34(const RqzV1FarDoorSpec *spec, int32_t offset,
                                                    RqzV1FarDoorTrace *out);
const char *rqz_v1_viewport_d3l2_d3r2_f0111_door_source_evidence_pc34();

// The thing passes of D3L2 and D3R2: projectile (1), creature (2), item
// (3), explosion (4).
struct RqzV1ThingPass {
    int32_t ordinal, kind, index, side, depth, lateral, zone;
    int32_t far_door[2];
    int32_t item_row, creature_row, explosion_row;
    int32_t lateral_byte;
    const char *name;
};
int rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_init_pc34();
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_count_pc34();
const RqzV1ThingPass *rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_at_pc34(int32_t index);
const RqzV1ThingPass *rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_for_route_pc34(int32_t ordinal, int32_t kind);
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_projectile_zone_pc34(const RqzV1ThingPass *row, int32_t cell);
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_item_layout_zone_pc34(const RqzV1ThingPass *row, int32_t cell);
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_item_zone_pc34(const RqzV1ThingPass *row, int32_t cell);
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_creature_zone_pc34(const RqzV1ThingPass *row, int32_t slot, int32_t cell);
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_explosion_rebirth_step1_zone_pc34(const RqzV1ThingPass *row);
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_explosion_rebirth_step2_zone_pc34(const RqzV1ThingPass *row);
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_explosion_centered_zone_pc34(const RqzV1ThingPass *row);
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_explosion_side_zone_pc34(const RqzV1ThingPass *row, int32_t cell);
const char *rqz_v1_viewport_source_evidence();
