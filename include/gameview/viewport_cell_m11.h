// One sampled square of the party's view of a title A world: what the
// compositor, the dungeon view and the host's click code ask the game view
// about a (depth, lateral) position.
#pragma once
#include <cstdint>

struct M11ViewportCell {
    int32_t sampled;  // 1 when the sample succeeded
    int32_t square_x;
    int32_t square_y;
    int32_t depth;
    int32_t lateral;
    uint8_t square_byte;
    int32_t element;      // the square byte shifted right by 5
    int32_t thing_count;  // at most 32
    uint16_t first_thing;
    int32_t door_state;  // -1 when the square has no door
    int32_t door_type;
    int32_t door_orientation;
    int32_t door_record;
    // Creature groups listed on the square (at most 4), in chain order;
    // directions and cells are relative to the party's facing.
    int32_t first_group_creature_type;  // -1 none
    int32_t group_creature_type[4];
    int32_t group_creature_count[4];
    int32_t group_direction[4];
    int32_t group_cell[4];
    int32_t group_count;
    // Floor objects listed on the square (at most 4).
    int32_t first_object_type;  // thing type, -1 none
    int32_t first_object_subtype;
    int32_t object_type[4];
    int32_t object_subtype[4];
    int32_t object_cell[4];
    uint16_t object_thing[4];  // 0xFFFF unused
    int32_t object_count;
    int32_t wall_ornament_ordinal;  // -1 none
    int32_t mirror_champion_index;  // -1 no champion mirror on the face
    int32_t mirror_cell;
    int32_t door_ornament_ordinal;  // -1 none
    // The first drawn projectile, then every drawn one.
    int32_t projectile_graphic;  // -1 none
    int32_t projectile_present;
    int32_t projectile_subtype;
    int32_t projectile_object_aspect;
    int32_t projectile_aspect_index;
    int32_t projectile_kinetic_energy;
    int32_t projectile_direction;
    int32_t projectile_cell;
    int32_t projectile_flip;
    int32_t drawn_projectile_count;  // at most 60
    int32_t drawn_graphic[60];
    int32_t drawn_subtype[60];
    int32_t drawn_object_aspect[60];
    int32_t drawn_aspect_index[60];
    int32_t drawn_kinetic_energy[60];
    int32_t drawn_direction[60];
    int32_t drawn_cell[60];
    int32_t drawn_flip[60];
    int32_t floor_ornament_ordinal;  // 0 none
    int32_t inscription_text;        // text-string index, -1 none
    // The square's first explosion.
    int32_t explosion_type;  // -1 none
    int32_t explosion_step;
    int32_t explosion_value;
    int32_t explosion_attack;
    int32_t materialised;  // 1 when the materialisation decision was made
    // Things on the square by kind; readers take their counts from here.
    struct {
        int32_t valid;
        int32_t total;
        int32_t creature_groups;
        int32_t floor_items;
        int32_t sensors;
        int32_t text_strings;
        int32_t teleporters;
        int32_t projectiles;
        int32_t explosions;
        int32_t doors;
    } summary;
};

struct M11GameView;
struct Tk1World;

// Samples the square `depth` ahead and `lane` to the right of the party on
// its current map. 1 when sampled, squares outside the map included (they
// read as walls); 0 when the view is not running, the world's squares are
// not loaded or the party's map is not a usable map. The cell is written
// in both cases (a failed sample keeps the start values, depth, lateral and
// the square's coordinates).
int m11_sample_viewport_cell(const M11GameView *view, int32_t depth, int32_t lane, M11ViewportCell *out);
// Calls of m11_sample_viewport_cell since the program started (a running
// count for measuring the view's cost; main thread only).
uint64_t m11_viewport_cell_samples();
// The square's first thing; 0xFFFE when it has none or lies off the map.
uint16_t m11_get_viewport_static_first_thing(const Tk1World *world, int32_t map, int32_t x, int32_t y);
// Things in the square's chain, at most 32.
int32_t m11_count_square_things(const Tk1World *world, int32_t map, int32_t x, int32_t y);
// 0 when the sample fails; else 1 with the cell's position, element, listed
// object count and the summary's floor-item count (any out may be none).
int M11_GameView_ProbeViewportFloorItemCounts(const M11GameView *view, int32_t depth, int32_t lateral, int32_t *x,
                                              int32_t *y, int32_t *element, int32_t *listed, int32_t *floor_items);
