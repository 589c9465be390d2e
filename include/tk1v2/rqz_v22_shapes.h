// Title B's V2.2 shapes and in-place drawing: the same interface as title
// A's (tk1_v22_shapes.h, tk1_v22_inplace.h), but nothing is built behind it
// yet: every shape is all zero, there are no materials, and the in-place
// start always fails, so the game view keeps title B in V2.1 when V2.2 is
// asked for. The shape-source choice and the picture lookup work.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1v2/tk1_v22_shapes.h"

void rqz_v22_shapes_init(void);
M11_V22_ShapeParams rqz_v22_shape_for_cell(uint8_t square, int32_t unused, int32_t depth,
                                           int32_t lateral);
M11_V22_ShapeParams rqz_v22_shape_for_view_square(int32_t square_id, int32_t element);
M11_V22_ShapeParams rqz_v22_shape_for_prison_door(int32_t square_id);
M11_V22_ShapeParams rqz_v22_shape_for_vorrag_rune(int32_t square_id);
M11_V22_ShapeParams rqz_v22_shape_for_dsa_scroll(int32_t square_id);
M11_V22_WallShape rqz_v22_wall_shape_get(int32_t square_id);
M11_V22_FloorShape rqz_v22_floor_shape_get(uint8_t square);
const M11_V22_Material *rqz_v22_material_get(int32_t index);  // null
int32_t rqz_v22_material_count(void);                         // 0
const char *rqz_v22_shapes_source_evidence(void);

int rqz_v22_inplace_draw_init(void);  // 0: nothing to draw with yet
void rqz_v22_inplace_draw_shutdown(void);
void rqz_v22_inplace_draw_clear_indexed_palette(void);
// 1 when a palette is given (nothing is stored).
int rqz_v22_inplace_draw_set_indexed_palette_rgb6(const uint8_t *palette, int32_t count);
int rqz_v22_inplace_draw_active(void);  // 0
const uint8_t *rqz_v22_inplace_get_bitmap_by_id(const char *category, const char *asset_id,
                                                int32_t *width, int32_t *height);  // null, 0 x 0
int rqz_v22_inplace_render_f0128_command(uint8_t *frame, int32_t width, int32_t height,
                                         int32_t command);  // 0
const char *rqz_v22_inplace_draw_source_evidence(void);

// As title A's choice, with title B's availability (installed, manifest
// opens, finished-real; no receipt) and its own fall-back line.
int32_t rqz_v22_best_available_shape_source(int32_t requested);
const char *rqz_v22_shape_source_name(int32_t source);
// As title A's lookup, read line by line; a category, id or source file
// that is empty, "." or "..", or holds anything but letters, digits, "-",
// "." and "_" is refused.
int rqz_v22_get_shape_path(const char *category, const char *asset_id, char *out, size_t size);
