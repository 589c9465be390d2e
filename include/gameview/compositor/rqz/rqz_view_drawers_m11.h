// What title B's own view renderer calls back for (its Amiga and FM Towns
// editions, and every title B view frame not drawn by the Atari ST square
// pass): the six sprite drawers of its drawer table, the Amiga editions'
// wall-ornament geometry, the front-wall inscription with its line layout
// from graphics item 696, the Amiga runtime view that binds them all, and
// the reset of the renderer's draw statistics.
//
// The renderer and the running game are reached through the title B
// runtime queries (rqz_runtime_queries_m11.h); while they do not answer,
// nothing here draws and the frame is left as it was. Main thread only
// (the floor targets below are the view's own).
#pragma once
#include <cstdint>

#include "rqz/view/rqz_v1_viewport_drawers.h"

struct M11GameView;

// The user record every drawer of the table receives.
struct M11RqzDrawerUser {
    M11GameView *view;
    int32_t height;  // the target's
};

int m11_rqz_viewport_object_sprite_drawer(void *user, const void *item, uint8_t *target, int32_t width);
int m11_rqz_viewport_object_icon_drawer(void *user, const void *item, uint8_t *target, int32_t width);
int m11_rqz_viewport_group_sprite_drawer(void *user, const void *item, uint8_t *target, int32_t width);
int m11_rqz_viewport_projectile_sprite_drawer(void *user, const void *item, uint8_t *target, int32_t width);
int m11_rqz_viewport_projectile_object_sprite_drawer(void *user, const void *item, uint8_t *target, int32_t width);
int m11_rqz_viewport_explosion_sprite_drawer(void *user, const void *item, uint8_t *target, int32_t width);

// Floor objects the object drawer drew, in frame coordinates, so that a
// click can hit them: at most 80 a frame.
enum : int32_t { M11_RQZ_FLOOR_TARGETS = 80 };
struct M11RqzFloorTarget {
    int32_t used;
    int32_t cell;  // 0-3
    int32_t x, y, width, height;
};
const M11RqzFloorTarget *m11_rqz_rendered_floor_targets(int32_t *count);
void m11_rqz_rendered_floor_targets_clear(void);

// A wall ornament of `width` x `height` (1-32,768) at view position 0-14
// of the Amiga view: scales 14 (positions 0-6) or 21 in 1/32, but 30 across
// at positions 0 and 1, and the anchor of the scaled ornament by graphics
// item 696 of the Amiga file. 1 when placed (offsets 0, 0).
int m11_rqz_amiga_wall_ornament_geometry(M11GameView *view, int32_t ornament, int32_t position, int32_t width,
                                         int32_t height, int32_t *x, int32_t *y, int32_t *x_scale, int32_t *y_scale,
                                         int32_t *anchor_x, int32_t *anchor_y);

// The four line offsets of the wall inscriptions from graphics item 696
// of the Amiga file or, on FM Towns, of the FM Towns file. 1 when read.
int m11_rqz_media720_inscription_lines(M11GameView *view, int32_t out_offsets[4]);

// The inscription on the wall the party faces, in the edition's font, at
// the view's origin (0, 33; FM Towns: its own). Non-zero when drawn.
int m11_draw_rqz_front_inscription(M11GameView *view, uint8_t *frame, int32_t width, int32_t height);
// The same over a view drawn at (x_origin, y_origin): the boot view draws
// the Atari ST's at (48, 33), and the text must lie on its wall.
int m11_draw_rqz_front_inscription_at(M11GameView *view, uint8_t *frame, int32_t width, int32_t height,
                                      int32_t x_origin, int32_t y_origin);

// Redraws the Amiga view through title B's renderer into a copy of the
// frame, with the front inscription; when that changed anything, the copy
// replaces the frame and the view's hash (rows 33-168, columns 0-223) is
// kept: 1. A failed render, or one that changed nothing, leaves frame and
// hash alone: 0.
int m11_rqz_render_amiga_runtime_viewport(M11GameView *view, uint8_t *frame, int32_t width, int32_t height);

// The draw statistics of title B's view renderer read zero.
void m11_rqz_runtime_overlay_stats_reset(M11GameView *view);
