// Title B's things in the dungeon view: which squares ahead can show
// things, the objects and creatures on them, and where each object of a
// pile, each creature of a group, each projectile and each explosion goes.
// Positions are in frame coordinates (the view at row 33) unless said.
#pragma once
#include <cstdint>

#include "rqz/view/rqz_v1_viewport_drawers.h"

struct RqzV1Dungeon;
struct RqzV1Runtime;

enum : int32_t { RQZ_VIEWPORT_MAX_OVERLAYS = 80, RQZ_VIEWPORT_MAX_OVERLAY_CELLS = 16 };

struct RqzV1ViewportOverlayCell {
    int32_t depth, lateral, map_x, map_y;
    uint16_t first_thing;
};

struct RqzV1ViewportObjectPlacement {
    int32_t valid, depth, lateral, view_square, cell, zone_row, zone;
    int32_t object_type, object_subtype;
    int32_t cell_again, pile;
    int32_t origin_x, origin_y, view_width, view_height;
    int32_t depth_index;
    int32_t x, view_y, x_again, frame_y;
    int32_t from_table, pile_again;
    int32_t scale_index[2];
    int32_t x_shift_index, y_shift_index, x_shift, y_shift;
    int32_t shifted_x, shifted_y;
    int32_t icon, icon_centre_x, icon_centre_y, icon_left, icon_top;
    int32_t scale_units, scale_base;
};

struct RqzV1ViewportCreaturePlacement {
    int32_t valid, depth, lateral, view_square, creature_cell, coordinate_set, zone;
    int32_t x, view_y, x_again, frame_y;
    int32_t one, depth_index;
    int32_t creature_type, direction, lateral_again;
    int32_t left, top, width, height;
    int32_t x_sprite, frame_y_sprite;
    int32_t coordinate_set_again, zone_again, zone_flags;
    int32_t transparent;
    int32_t one_again;
};

struct RqzV1ViewportProjectilePlacement {
    int32_t valid, depth, lateral, view_square, cell, zone, x, y, zone_row;
    int32_t left, top, width, height;
    int32_t aspect, relative_direction, relative_cell, graphic, flip;
    int32_t object_thing, object_icon, object_type, object_subtype, object_projectile_aspect;
};

struct RqzV1ViewportExplosionPlacement {
    int32_t valid, depth, lateral, view_square, cell, zone, x, y;
    int32_t scale[2];
    int32_t scale_index;
    int32_t left, top, width, height;
    int32_t aspect, graphic, smoke;
    int32_t values[3];
    int32_t scale_units, scale_base;
};

struct RqzV1ViewportThingOverlay {
    int32_t kind;  // 1 object, 2 creature
    uint16_t thing;
    int32_t depth, lateral, map_x, map_y;
    int32_t slot;  // pile index or creature slot
    int32_t creature_cell;
    int32_t object_type, object_cell, object_icon, object_subtype;
    int32_t creature_type, direction, creature_count, creature_cells[4];
    RqzV1ViewportObjectPlacement object;
    RqzV1ViewportCreaturePlacement creature;
};

// Squares at depth 3 (lateral -2..2), 2 and 1 (-1..1) that may show
// things and hold some; the number found (may pass the capacity).
int32_t rqz_v1_viewport_runtime_collect_overlay_cells(const RqzV1Dungeon *dungeon, int32_t map, int32_t facing,
                                                      int32_t x, int32_t y, RqzV1ViewportOverlayCell *out,
                                                      int32_t capacity);
// The objects, then the first creature group, of each cell seen from the
// runtime's party; the number found (may pass the capacity).
int32_t rqz_v1_viewport_runtime_collect_thing_overlays(const RqzV1Runtime *runtime,
                                                       RqzV1ViewportThingOverlay *out, int32_t capacity);
int rqz_v1_viewport_runtime_object_overlay_pile_placement(int32_t depth, int32_t lateral, int32_t cell, int32_t pile,
                                                          RqzV1ViewportObjectPlacement *out);
int rqz_v1_viewport_runtime_group_overlay_slot_placement(int32_t depth, int32_t lateral, int32_t coordinate_set,
                                                         int32_t count, int32_t cell,
                                                         RqzV1ViewportCreaturePlacement *out);
int rqz_v1_viewport_runtime_projectile_overlay_placement(int32_t facing, int32_t x, int32_t y, int32_t px,
                                                         int32_t py, int32_t cell,
                                                         RqzV1ViewportProjectilePlacement *out);
int rqz_v1_viewport_runtime_explosion_overlay_placement(int32_t facing, int32_t x, int32_t y, int32_t ex, int32_t ey,
                                                        int32_t cell, RqzV1ViewportExplosionPlacement *out);
// The object zone row of a zone (0x8000 flag ignored), else the fallback.
int32_t rqz_v1_viewport_runtime_object_source_zone_row(int32_t zone, int32_t fallback);
int32_t rqz_v1_viewport_runtime_creature_coordinate_set(int32_t creature_type);
int32_t rqz_v1_viewport_runtime_creature_transparent_color(int32_t creature_type);

// Draw records from placements; an invalid placement gives -1 and zeros and 0.
int rqz_v1_viewport_runtime_object_sprite_blit(const RqzV1ViewportObjectPlacement *p, RqzV1ViewportObjectDraw *out);
int rqz_v1_viewport_runtime_object_icon_blit(const RqzV1ViewportObjectPlacement *p, RqzV1ViewportIconDraw *out);
int rqz_v1_viewport_runtime_group_sprite_blit(const RqzV1ViewportCreaturePlacement *p,
                                              RqzV1ViewportGroupDraw *out);
int rqz_v1_viewport_runtime_projectile_sprite_blit(const RqzV1ViewportProjectilePlacement *p,
                                                   RqzV1ViewportProjectileDraw *out);
int rqz_v1_viewport_runtime_explosion_sprite_blit(const RqzV1ViewportExplosionPlacement *p,
                                                  RqzV1ViewportExplosionDraw *out);

// Helpers the frame does not call, each as its twin above or as the frame's
// own step.
// The map square `depth` ahead and `lateral` to the right; 1.
int rqz_v1_viewport_runtime_map_from_relative(int32_t facing, int32_t x, int32_t y, int32_t depth, int32_t lateral,
                                              int32_t *out_x, int32_t *out_y);
// As the overlay square filter, but a door only when open or one-quarter open.
int rqz_v1_viewport_runtime_square_allows_thing_overlay(const RqzV1Dungeon *dungeon, int32_t map, int32_t x,
                                                        int32_t y);
// Depth 1-3: 1 with the first and last lateral offset (-2..2 at depth 3,
// -1..1 otherwise); else 0 with -1 and 0.
int rqz_v1_viewport_runtime_overlay_side_range(int32_t depth, int32_t *first, int32_t *last);
int rqz_v1_viewport_runtime_object_overlay_placement(int32_t depth, int32_t lateral, int32_t cell,
                                                     RqzV1ViewportObjectPlacement *out);
int rqz_v1_viewport_runtime_group_overlay_placement(int32_t depth, int32_t lateral, int32_t coordinate_set,
                                                    RqzV1ViewportCreaturePlacement *out);
int rqz_v1_viewport_runtime_group_overlay_creature_placement(int32_t depth, int32_t lateral, int32_t creature_type,
                                                             int32_t count, int32_t cell,
                                                             RqzV1ViewportCreaturePlacement *out);
// The sprite rectangle of a projectile or explosion at (depth, lateral): the
// whole view on D3L2 and D3R2, else 32 x 32 round its point; 1, or 0 off
// the view's squares.
int rqz_v1_viewport_runtime_projectile_sprite_rect(int32_t depth, int32_t lateral, int32_t rect[4]);
int rqz_v1_viewport_runtime_explosion_sprite_rect(int32_t depth, int32_t lateral, int32_t rect[4]);
// The flying object of a projectile slot: its thing, icon, type, subtype
// and, when it has one, its projectile aspect; 1 when the object has an icon.
struct Tk1Projectile;
int rqz_v1_viewport_runtime_bind_projectile_material(const RqzV1Runtime *runtime, const Tk1Projectile *slot,
                                                     RqzV1ViewportProjectilePlacement *placement);
int rqz_v1_viewport_runtime_projectile_object_sprite_blit(const RqzV1ViewportProjectilePlacement *p, int32_t graphic,
                                                          RqzV1ViewportThrownDraw *out);
