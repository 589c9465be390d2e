// The light level of the dungeon view for the frame being drawn: 0 (the
// brightest) to 5.
#pragma once
#include <cstdint>

struct M11GameView;

// 5 without a view. Title B's level comes from its runtime's light state
// and title A's from the world core's dungeon-view light; neither is built
// yet, so every view answers 5, the level of a light that cannot be
// computed. Callers clamp the result to 0-5.
int32_t m11_compute_dungeon_palette_index(const M11GameView *view);
