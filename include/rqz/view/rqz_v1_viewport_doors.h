// Title B's door pictures in the dungeon view: the door graphic numbering,
// the FM Towns door button (plan, frame and raster) and door panel that the
// frame's door-front hook draws, and the projectile metadata of the far
// squares with its ring of results.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_viewport_3d.h"

struct RqzV1Viewport;

// 246 + 3 x door type + depth index (0 D3, 1 D2, 2 D1); -1 outside types
// 0-3 and depths 0-2.
int32_t rqz_v1_viewport_door_graphic_index_pc34(int32_t door_type, int32_t depth_index);
// The map's door type chosen by bit 0 of the door's attribute word.
int32_t rqz_v1_viewport_door_graphic_index_from_map_pc34(int32_t map_door_type0, int32_t map_door_type1,
                                                         uint16_t attributes, int32_t depth_index);
int rqz_v1_viewport_door_graphic_index_valid_pc34(int32_t graphic, int32_t depth_index);
int rqz_v1_viewport_d3_door_graphic_index_valid_pc34(int32_t graphic);

struct RqzV1DoorButtonPlan {
    int32_t valid;
    int32_t ordinal, view_index, depth;
    int32_t x1, x2, y1, y2;
    int32_t byte_width, height;
    int32_t scaled;          // every view index but D1C (3)
    int32_t graphic_offset;  // ordinal - 1
    int32_t transparent;     // 10
    int32_t native;          // D1C
    const uint8_t *remap;    // 16 entries, or null
    const char *source;
};
// View index 0 D3R, 1 D3C, 2 D2C, 3 D1C. 1 with the plan; 0 and a cleared
// plan (its source text kept) for an ordinal below 1 or another index.
int rqz_v1_viewport_f0110_door_button_plan_pc34(int32_t ordinal, int32_t view_index, RqzV1DoorButtonPlan *out);
const Tk1Viewport3DFrameBox *rqz_v1_viewport_f0110_door_button_coord_set_pc34(int32_t ordinal, int32_t view_index);
// Draws the button picture into its box of the view in the light-dependent
// colours 16-31; the number of pixels written, 0 when refused.
int32_t rqz_v1_viewport_f0110_door_button_raster_pc34(const uint8_t *pixels, int32_t width, int32_t height,
                                                      int32_t view_index, uint8_t *view, int32_t pitch,
                                                      int32_t view_width, int32_t view_height);

// The door's panel pieces for view index 1-3 through the viewport's graphic
// provider; non-zero when a drawing was attempted.
int rqz_v1_viewport_draw_f31_door_panel_pc34(RqzV1Viewport *viewport, const uint8_t *door_record,
                                             int32_t door_state, int32_t view_index);

struct RqzV1ProjectileMetadata {
    int32_t aspect_graphic, flip, scale;
    int32_t native_bitmap, zone_base;
    int32_t one_a, one_b;
    int32_t ordinal, value;
    int32_t first_offset, second_offset;
    int32_t valid;
    const char *citation;
};
int32_t rqz_v1_viewport_f0115_projectile_metadata_table_count();
const RqzV1ProjectileMetadata *rqz_v1_viewport_f0115_projectile_metadata_table_entry(int32_t index);
// A copy of the row for aspect graphic 715-720 and flip 0/1 with the scale
// 0-2 applied (bitmap + 32 x scale, zone + 4 x scale), in the next of eight
// result slots used in turn; null for anything else.
const RqzV1ProjectileMetadata *rqz_v1_viewport_f0115_projectile_metadata_lookup(int32_t aspect_graphic, int32_t flip,
                                                                              int32_t scale);
int32_t rqz_v1_viewport_f0115_projectile_metadata_min_bitmap_pc34();
int32_t rqz_v1_viewport_f0115_projectile_metadata_max_bitmap_pc34();
const char *rqz_v1_viewport_f0115_projectile_metadata_source_evidence_pc34();
