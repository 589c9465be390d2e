// The drawer table through which title B's own view renderer hands the
// game view what it draws from pictures (floor objects, object icons,
// creature groups, flying things, explosions, walls, floors, ceilings and
// wall ornaments), the draw records it hands each drawer, and the counts of
// one frame. The renderer computes where a thing goes; the game view's
// drawer puts the picture there and answers non-zero when it drew.
// Plain records; flags are 0/1 (any non-zero counts as 1).
#pragma once
#include <cstdint>

// Object sprite: a floor object of type 5-10 in its cell (relative to the
// facing) and pile place, in the view at (origin_x, origin_y).
struct RqzV1ViewportObjectDraw {
    int32_t type, subtype, cell, pile;
    int32_t origin_x, origin_y, view_width, view_height;
    int32_t depth;  // 0-2 (the square's depth - 1)
    int32_t zone, zone_row;
    int32_t scale_units, scale_base;
};

struct RqzV1ViewportIconDraw {
    int32_t icon, x, y;  // top-left corner
    int32_t flag;
};

struct RqzV1ViewportGroupDraw {
    int32_t creature_type, direction, lateral;
    int32_t left, top, width, height;
    int32_t depth;  // 0-2
    int32_t coordinate_set, zone, zone_flags;
    int32_t transparent;
    int32_t one;
};

// An object in flight.
struct RqzV1ViewportThrownDraw {
    int32_t graphic, aspect, depth, cell, lateral, zone_row;
};

struct RqzV1ViewportProjectileDraw {
    int32_t cell, zone, x, y;
    int32_t left, top, width, height;
    int32_t aspect, graphic, depth, direction, relative_cell, flip, zone_row;
    int32_t unused;
    int32_t scale_units, scale_base;
    int32_t energy;  // kinetic energy 0-255
};

struct RqzV1ViewportExplosionDraw {
    int32_t cell, zone, scale;
    int32_t x, y, left, top, width, height;
    int32_t depth, aspect, graphic, smoke;
    int32_t type, attack, centred;  // the slot's three values
    int32_t scale_index, scale_units, scale_base;
};

// A drawer: (user, draw record, target, target width); non-zero when drawn.
typedef int (*RqzV1ViewportDrawFn)(void *user, const void *item, uint8_t *target, int32_t width);
// Walls, floor (-1) and ceiling (-2): 1 with an indexed picture, row
// stride equal to its width.
typedef int (*RqzV1ViewportGraphicFn)(void *user, int16_t graphic, const uint8_t **pixels, int32_t *width,
                                      int32_t *height);
// Where a wall ornament of `width` x `height` goes at view position 0-14:
// 1 with the offsets, the scales (in 1/32) and the anchor.
typedef int (*RqzV1ViewportOrnamentGeometryFn)(void *user, int32_t ornament, int32_t position, int32_t width,
                                               int32_t height, int32_t *x, int32_t *y, int32_t *x_scale,
                                               int32_t *y_scale, int32_t *anchor_x, int32_t *anchor_y);

struct RqzV1ViewportDrawers {
    RqzV1ViewportDrawFn object_sprite;
    void *object_sprite_user;
    int32_t object_sprites_exclusive;
    RqzV1ViewportDrawFn object_icon;
    void *object_icon_user;
    RqzV1ViewportDrawFn group_sprite;
    void *group_sprite_user;
    int32_t group_sprites_enabled;
    RqzV1ViewportDrawFn projectile;
    void *projectile_user;
    int32_t projectile_sprites_enabled;
    RqzV1ViewportDrawFn thrown_object;
    void *thrown_object_user;
    RqzV1ViewportDrawFn explosion;
    void *explosion_user;
    int32_t thing_gate_enabled, thing_gate_open;
    int32_t thing_gate_count;
    int32_t native_only;
    int32_t first_frame_proof, first_frame_material;
    int32_t first_frame_material_b, first_frame_material_c;
    RqzV1ViewportGraphicFn graphic_provider;
    void *graphic_provider_user;
    RqzV1ViewportOrnamentGeometryFn wall_ornament_geometry;
    void *wall_ornament_geometry_user;
};

// What one frame drew.
struct RqzV1ViewportDrawCounts {
    int32_t random_floor_ornaments;
    int32_t floor_ornaments;
    uint32_t floor_ornament_hash;
    uint16_t ornament_seed;
    int32_t object_sprites, object_icons, group_sprites, projectiles;
    int32_t impacts, impact_misses, explosions;
    int32_t first_frame[12];
};

// Sets every count to 0; a null record is ignored.
void rqz_v1_viewport_runtime_draw_counts_reset(RqzV1ViewportDrawCounts *counts);

// --- The wall-ornament ordinal of a wall square ------------------------------------

struct Tk1DungeonHeader;
struct Tk1DungeonThings;
// What the ordinal of a wall square is read from: the dungeon's square
// lists, and for a map that places random wall ornaments its count and the
// values the random draw takes.
struct RqzV1ViewportWallOrnamentSource {
    const Tk1DungeonHeader *header;
    const Tk1DungeonThings *things;
    int32_t map;
    int32_t random_ornaments;  // the map places random wall ornaments
    int32_t ornament_count;
    int32_t map_width, map_height;
    uint32_t seed;
};
// The wall-ornament ordinal of the square (map x, map y) of the source's
// map, in the shape of the view's ornament hook (the user is the source):
// the first sensor on the square whose sixth record byte is above 15 gives
// that byte >> 4 (at most 64 things walked); else, on a map with random
// wall ornaments, the random draw's ordinal when above 0; else -1.
int32_t rqz_v1_viewport_wall_ornament_ordinal_resolve_pc34(void *source, int32_t map_x,
                                                           int32_t map_y);
