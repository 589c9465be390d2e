// A title C map's ornament lists: the wall, floor and door ornament
// graphics ids stored right after the map's squares (wall list first), with
// their counts in the map descriptor (word 10: wall count in bits 0-3,
// floor count in bits 8-11; word 12: door count in bits 0-3, and in bits
// 4-7 the length of a list stored before them).
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"

inline constexpr int TK2_ORNAMENT_LIST_CAPACITY = 16;

// The number of ids written (0-15); -1 with the destination cleared
// (`capacity` bytes) for a missing dungeon or list, a map that does not
// exist, a list longer than the capacity or one past the image.
int tk2_v1_dungeon_get_map_wall_gfx_list(const Tk2Dungeon *d, int map, uint8_t *out, int capacity);
int tk2_v1_dungeon_get_map_floor_gfx_list(const Tk2Dungeon *d, int map, uint8_t *out, int capacity);
int tk2_v1_dungeon_get_map_door_ornate_list(const Tk2Dungeon *d, int map, uint8_t *out, int capacity);
