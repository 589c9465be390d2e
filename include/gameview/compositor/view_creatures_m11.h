// Creatures in title A's dungeon view: the 16-entry colour map of a creature
// type at a depth class, and the sprite fitted into its zone.
#pragma once
#include <cstdint>

struct M11GameView;

// Depth class 1 (D2) or 2 (D3): the creature palette of that distance with
// the type's replacement colours in entries 9 and 10. 1 on success.
int m11_creature_palette_for_depth(const M11GameView *view, int32_t type, int32_t depth_class, uint8_t out[16]);
// The creature's sprite for its depth and facing, fitted into the zone less
// 4 pixels, centred and drawn through the depth's colour map. 1 if drawn.
int m11_draw_creature_sprite_ex_material(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                         int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                         int32_t type, int32_t depth, int32_t view_facing, int32_t transparent);
