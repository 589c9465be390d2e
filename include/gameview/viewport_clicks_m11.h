// Game view: what a primary press inside title A's dungeon view means, from
// where it falls and what the leader holds, and the hit test of the
// champion mirror on the wall in front.
//
// Not built yet: the mirror's render receipts, so no mirror in front is
// ever hit and its material is never ready.
#pragma once
#include <cstdint>

struct M11GameView;

// 1 when the front mirror's portrait and frame graphics are loaded and
// agree with the mirror's render receipt.
int m11_front_mirror_host_material_ready(const M11GameView *view);
// 1 with the mirror ordinal when the view point (relative to the dungeon
// view's origin) lies on the champion mirror in front; 0 with -1 otherwise.
int m11_front_mirror_hit_test(const M11GameView *view, int32_t x, int32_t y, int32_t *ordinal);
