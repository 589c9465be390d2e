// Title A's V2.2 shapes: each visible square of the dungeon view described
// as a parameterised shape (wall, floor, door, pit, stairs or teleporter
// field with its graphic, material and sizes) instead of a bitmap; the
// per-frame shape cache the dungeon view fills; the choice of a shape source
// with its fall-back lines; and the lookup of a shape's picture in the art
// pack. Graphic numbers are items of title A's graphics file (-1 none).
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    M11_V22_SHAPE_WALL = 0,
    M11_V22_SHAPE_DOOR_FRONT = 3,
    M11_V22_SHAPE_WALL_INSCRIPTION = 5,
    M11_V22_SHAPE_FLOOR = 10,
    M11_V22_SHAPE_PIT = 13,
    M11_V22_SHAPE_STAIRS = 14,       // bit 3 of the square clear
    M11_V22_SHAPE_STAIRS_FLIP = 15,  // bit 3 set
    M11_V22_SHAPE_TELEPORTER_FIELD = 50,

    M11_V22_SOURCE_V1_ORIGINAL = 0,
    M11_V22_SOURCE_V2_FILTERED = 1,
    M11_V22_SOURCE_V2_UPSCALED = 2,
    M11_V22_SOURCE_V2_MODERN = 3,

    M11_V22_MATERIAL_COUNT = 6,
    M11_V22_WALL_SHAPE_COUNT = 13,
    M11_V22_FLOOR_SHAPE_COUNT = 6,
};

typedef int32_t M11_V22_ShapeType;

struct M11_V22_ShapeParams {
    M11_V22_ShapeType type;
    int32_t graphic_index;
    int32_t graphic_index_2;  // always -1
    int32_t material_index;   // 0-5
    int32_t graphic_index_3;  // always -1
    int32_t layer_count;
    float width;      // 240
    float height;     // 120
    float depth;      // 20
    int32_t flipped;  // walls: the alternating wall bitmap
    int32_t reserved;
    float roughness;
};

struct M11_V22_WallShape {
    int32_t graphic_index;
    int32_t graphic_index_2;
    float normal_strength;  // deeper walls have softer normals
    float occlusion;        // and stronger ambient occlusion
    float roughness;
    int32_t reserved[3];
    int32_t door_frame;
    int32_t inscription_slot;
    int32_t flipped;
};

struct M11_V22_FloorShape {
    int32_t graphic_index;
    int32_t graphic_index_2;
    int32_t variant;
    int32_t pit;
    int32_t stairs;
    int32_t stairs_direction;
    float height_offset;
    float light;
    float factor;
};

struct M11_V22_Material {
    int32_t diffuse_graphic;
    int32_t normal_map;    // -1: no such maps exist yet
    int32_t specular_map;  // -1
    int32_t emission_map;  // -1
    float factor[3];
};

// The shape of a square byte (type = byte / 32) seen at (depth 0-3,
// lateral -1..1); depth and lateral only matter for walls.
M11_V22_ShapeParams m11_v22_shape_for_cell(uint8_t square, int32_t unused, int32_t depth,
                                           int32_t lateral);
// The shape of an element code (tk1_v2_viewport.h) at a view square.
M11_V22_ShapeParams m11_v22_shape_for_view_square(int32_t square_id, int32_t element);
// Ids 13 and above (and negative ones) give entry 2.
M11_V22_WallShape m11_v22_wall_shape_get(int32_t square_id);
M11_V22_FloorShape m11_v22_floor_shape_get(uint8_t square);
// An index outside 0-5 gives material 0.
const M11_V22_Material *m11_v22_material_get(int32_t index);
int32_t m11_v22_material_count(void);
// Called when V2.2 comes into force; marks the shapes initialised.
void m11_v22_shapes_init(void);
const char *m11_v22_shapes_source_evidence(void);

// The shape runtime's answer for one visible square: inactive and empty
// unless title A's presentation mode is V2.2.
struct Tk1V2ShapeCell {
    int32_t active;
    M11_V22_ShapeParams shape;
    M11_V22_WallShape wall;
    M11_V22_FloorShape floor;
    const M11_V22_Material *material;
};

Tk1V2ShapeCell tk1_v2_shape_runtime_for_cell(uint8_t square, int32_t value, int32_t depth,
                                             int32_t lateral);
// Twelve squares at once; 12, or 0 for a missing argument.
int32_t tk1_v2_shape_runtime_composition(const uint8_t squares[12], const int32_t depths[12],
                                         const int32_t laterals[12], int32_t value,
                                         Tk1V2ShapeCell cells[12]);
int tk1_v2_shape_runtime_v22_active(void);
const char *tk1_v2_shape_runtime_source_evidence(void);

// The per-frame cache: depths 1-3 by lateral -1..1. The nine bytes are depth
// 1 left, centre, right, then depths 2 and 3; 255 marks a hidden square.
enum : uint8_t { M11_V22_SQUARE_HIDDEN = 255 };
void m11_v22_shape_cache_update(int32_t facing, const uint8_t squares[9]);
const Tk1V2ShapeCell *m11_v22_shape_cache_get(int32_t depth,
                                              int32_t lateral);  // null unless populated
int m11_v22_shape_cache_active(int32_t depth, int32_t lateral);
int m11_v22_shape_cache_populated(void);
void m11_v22_shape_cache_reset(void);
const char *m11_v22_shape_cache_source_evidence(void);

// The source that can serve the request: 3 only with the pack installed,
// its manifest opening, finished-real and promoted; 2 only with a warm EPX
// cache; 1 as asked; anything else 0. Each step down prints its "[V2.2]"
// line on the error stream.
int32_t m11_v22_best_available_shape_source(int32_t requested);
const char *m11_v22_shape_source_name(int32_t source);  // "UNKNOWN" above 3

// The picture of an asset of a manifest category: <manifest folder>/
// <category>/<source file>. 1 when that file exists; the output is emptied
// otherwise.
int m11_v22_get_shape_path(const char *category, const char *asset_id, char *out, size_t size);
