// One sampled square of the party's view of a title A world: what the
// compositor, the dungeon view and the host's click code ask the game view
// about a (depth, lateral) position.
//
// Only the square's identity, its door and its thing summary are here so
// far; the creature, object, ornament, projectile and explosion lists and
// the sampler itself join this file.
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

// Samples the square `depth` ahead (0-4) and `lane` to the right (-2..2) of
// the party on its current map: position, square byte and element (the
// door and thing facts stay empty here). 1 when the arguments were usable;
// `sampled` says whether the square exists on the map.
int m11_sample_viewport_cell(const M11GameView *view, int32_t depth, int32_t lane, M11ViewportCell *out);
