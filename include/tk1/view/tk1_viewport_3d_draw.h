// Drawing one frame of the shared dungeon view into a Tk1Viewport3D
// context's 224x136 target, and presenting a drawn view into the 320x200
// frame (colours 16-31, rows 33-168).
//
// Every blit clips to columns 0-223 and rows 0-135 of the view or refuses;
// colour 10 is transparent unless said otherwise. A box blit takes the
// picture's width (its row stride) and height from the picture itself, so a
// picture twice the box's byte width wide fills its box exactly and a
// smaller one draws only what it holds; only the context's scratch buffer,
// which has no size of its own, is taken as 2 x byte width wide.
//
// Built-in bitmaps (tk1_viewport_3d_set_wall_frame_bitmaps): when installed,
// the built-in bitmap of id i (a wall set's or a door-frame id, all
// negative) is a 224x136 picture at byte 224 x 136 x -i of the block.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_viewport_3d.h"

struct Tk1Viewport3DBitmap {
    const uint8_t *pixels;  // width x height, row after row
    int32_t width;
    int32_t height;
};

// Where a box blit lands: source origin, destination origin and size.
struct Tk1Viewport3DWallBlitClip {
    int32_t drawable;
    int16_t src_x, src_y;
    int16_t dst_x, dst_y;
    int16_t width, height;
    const char *citation;
};

struct Tk1Viewport3DPresentReceipt {
    uint8_t valid;
    uint8_t pointer_outside;
    uint8_t pointer_inside[2];
    uint8_t palette_changed;
    uint8_t zero0;
    int16_t mode;
    int16_t light_level;
    int16_t cache_after;
    int32_t palette_action;  // 0 none, 1 light level changed, 2 palette words differ, 3 they agree
    int32_t zero1;
    int16_t view_x, view_y, view_width, view_height;
};

// One door-button picture of a frame box.
struct Tk1Viewport3DDoorButtonBitmap {
    Tk1Viewport3DFrameBox box;
    const uint8_t *pixels;
    uint16_t width;
    uint16_t height;
};

// Box blits; 1 when something was drawn.
int tk1_viewport_3d_draw_wall(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *source,
                              const Tk1Viewport3DFrameBox *box);
int tk1_viewport_3d_draw_floor_pit_or_stairs_bitmap(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *source,
                                                    const Tk1Viewport3DFrameBox *box);
int tk1_viewport_3d_draw_wall_opaque(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *source,
                                     const Tk1Viewport3DFrameBox *box);
int tk1_viewport_3d_draw_wall_parity_mirrored(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *source,
                                              const Tk1Viewport3DFrameBox *box);
// The scratch buffer (2 x byte width wide) through the box.
int tk1_viewport_3d_draw_door(Tk1Viewport3D *view, const Tk1Viewport3DFrameBox *box);
// The source mirrored into the scratch buffer, then blitted through the box.
int tk1_viewport_3d_draw_door_frame_flipped(Tk1Viewport3D *view, const Tk1Viewport3DBitmap *source,
                                            const Tk1Viewport3DFrameBox *box);
int tk1_viewport_3d_draw_floor_pit_or_stairs_bitmap_flipped(Tk1Viewport3D *view,
                                                            const Tk1Viewport3DBitmap *source,
                                                            const Tk1Viewport3DFrameBox *box);
void tk1_viewport_3d_copy_and_flip_h(const uint8_t *source, uint8_t *destination, int32_t row_length,
                                     int32_t row_count);
Tk1Viewport3DWallBlitClip tk1_viewport_3d_resolve_wall_blit_clip_gate(const Tk1Viewport3DFrameBox *box,
                                                                       int32_t source_width,
                                                                       int32_t source_height);

// What a back-wall square (D3L2, D3R2, and the D3L/D3R squares beside
// them) is to draw for its element: the steps of its floor-field order, or,
// for a door front (element 17) on a square with door passes, the passes.
// The asset form adds the pictures those steps would take and whether they
// are there. Diagnostics only: nothing draws from it.
struct Tk1Viewport3DBackWallReceipt {
    int32_t valid;
    int32_t square_id;
    int32_t element;
    // The floor-field order of the square.
    uint16_t order;
    uint8_t floor_ornament;  // a floor-ornament step
    uint8_t thing_pass;
    int32_t wall_returns;  // a wall (element 0) ends the square before its things
    uint8_t field;         // a teleporter (element 5) draws its field
    const char *texts[7];
    // A door front: its two thing passes and its steps.
    int32_t door;
    uint16_t door_pass1_order;
    uint16_t door_pass2_order;
    const char *door_steps[6];
    // The asset form: the floor ornament's picture (-1 none), its zone and
    // whether the picture covers it; the door front's picture, the pair's
    // rectangle and whether the picture, the context's 4-bit door bitmap
    // and the scratch buffer cover it.
    int32_t floor_ornament_graphic;
    int32_t floor_ornament_zone[4];  // x, y, width, height
    int32_t floor_ornament_covered;
    int32_t door_front_graphic;  // -1 none
    int32_t door_front_rect[4];  // x, y, width, height
    int32_t door_front_graphic_covers;
    int32_t door_front_bitmap_covers;
    int32_t door_front_scratch_fits;
};
// 1 and the record for a square with a floor-field order (or, for element
// 17, door passes); 0 and a zeroed record otherwise.
int tk1_viewport_3d_build_d3_back_wall_runtime_receipt(int32_t square_id, int32_t element,
                                                       Tk1Viewport3DBackWallReceipt *out);
int tk1_viewport_3d_build_d3_back_wall_runtime_asset_receipt(const Tk1Viewport3D *view, int32_t square_id,
                                                             int32_t element, Tk1Viewport3DBackWallReceipt *out);

void tk1_viewport_3d_draw_floor_ceiling(Tk1Viewport3D *view);
// Mirrors rows of a 224-pitch picture in place: `upper` rows from
// start_row when use_start, else the first `lower` rows. 1, or 0 unchanged.
int tk1_viewport_3d_flip_floor_ceiling_for_parity(uint8_t *rows, uint8_t *scratch, int32_t scratch_bytes,
                                                  int32_t start_row, int32_t upper, int32_t lower,
                                                  int32_t use_start);

// The frame and its steps.
void tk1_viewport_3d_draw_frame(Tk1Viewport3D *view, int32_t facing, int32_t x, int32_t y);
int32_t tk1_viewport_3d_get_dungeon_element(const Tk1Viewport3D *view, int32_t x, int32_t y);
void tk1_viewport_3d_notify_door_front_transaction(Tk1Viewport3D *view, int32_t x, int32_t y, int32_t code);
int tk1_viewport_3d_draw_d3_side_square(Tk1Viewport3D *view, int32_t square_id, int32_t x, int32_t y);
int tk1_viewport_3d_draw_center_wall_element(Tk1Viewport3D *view, int32_t square_id, int32_t x, int32_t y);
int tk1_viewport_3d_draw_side_wall_element(Tk1Viewport3D *view, int32_t square_id, int32_t x, int32_t y);
int tk1_viewport_3d_draw_source_door_frame(Tk1Viewport3D *view, int32_t graphic,
                                           const Tk1Viewport3DFrameBox *box, int32_t mirrored);
int tk1_viewport_3d_draw_rqz_back_wall(Tk1Viewport3D *view, int32_t square_id, int32_t ignored, int32_t x,
                                       int32_t y);
int tk1_viewport_3d_draw_rqz_near_wall(Tk1Viewport3D *view, int32_t square_id, int32_t ignored, int32_t x,
                                       int32_t y);
int tk1_viewport_3d_draw_d3_side_graphic(Tk1Viewport3D *view, int32_t square_id, int32_t graphic,
                                         int32_t mirrored);
int tk1_viewport_3d_draw_floor_ornament(Tk1Viewport3D *view, int32_t square_id, int32_t graphic);
int tk1_viewport_3d_draw_field(Tk1Viewport3D *view, int32_t depth, int32_t lateral);
// The wall ornament of the square at (x, y) seen at a view wall position
// 0-14 (0 D3L2, 1 D3R2, 2 D3L, 3 D3R, 5 D3C, 7 D2L2, 8 D2R2, 9 D2L, 10 D2C,
// 11 D2R, 12 D1L, 13 D1R, 14 D1C), scaled into the view; needs a provider
// and an ornament hook. 1 when a pixel was written.
int tk1_viewport_3d_draw_wall_ornament_f0107(Tk1Viewport3D *view, int32_t position, int32_t x, int32_t y);
// A G0164-G0187 style table (left, right, top, bottom, byte width, height,
// source x, source y) as a frame box; 0 for values out of byte range.
int tk1_viewport_3d_frame_box_from_table(const int32_t *table, Tk1Viewport3DFrameBox *out);

// The scaled wall-ornament blit (scales in 1/32); pixels written.
int32_t tk1_v1_viewport_3d_blit_wall_ornament_pc34(uint8_t *target, int32_t target_width, int32_t target_height,
                                                   int32_t pitch, int32_t dst_x, int32_t dst_y, int32_t dst_w,
                                                   int32_t dst_h, const uint8_t *source, int32_t src_width,
                                                   int32_t src_height, int32_t stride, int32_t src_x,
                                                   int32_t src_y, int32_t x_scale, int32_t y_scale,
                                                   int32_t transparent, int32_t mirror, const uint8_t *remap);
int32_t tk1_v1_viewport_draw_door_button_pc34(uint8_t *target, int32_t width, int32_t height, int32_t pitch,
                                              int32_t button_ordinal, int32_t view_index,
                                              const Tk1Viewport3DDoorButtonBitmap *bitmaps, int32_t count);

// Rows 0-135 of the view to frame rows 33-168 as 16 + (pixel & 15); needs a
// frame at least 320 wide. The presented light level stays when `keep`.
void tk1_viewport_3d_present(Tk1Viewport3D *view, uint8_t *frame, int32_t frame_width, int32_t keep);
// light_cache: the last light level mode 1 installed (-1 none).
int tk1_viewport_3d_present_pc34(const uint8_t *view, int32_t view_pitch, uint8_t *frame, int32_t frame_width,
                                 int32_t frame_height, int32_t frame_pitch, int32_t mode, int32_t light_level,
                                 uint32_t palette_word_a, uint32_t palette_word_b, int32_t pointer_x,
                                 int32_t pointer_y, int32_t *light_cache, Tk1Viewport3DPresentReceipt *receipt);
