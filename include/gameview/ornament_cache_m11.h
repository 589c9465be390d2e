// The ornament lists of title A's maps as the dungeon file stores them after
// each map's squares, read once per map into the game view, and the current
// map's alcove list handed to the dungeon view.
#pragma once
#include <cstdint>

struct M11GameView;

// Fills the map's wall, floor and door tables once (maps 0-31).
void m11_ensure_ornament_cache(M11GameView *view, int32_t map);
// Wires the dungeon view's alcove list from the map's wall ornaments, or
// clears it when the map's lists cannot be had.
void m11_tk1_wire_current_map_alcove_list(M11GameView *view, int32_t map);
