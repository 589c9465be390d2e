// Game view: using items (food, water, potions) and the mouth animation.
//
// Not built yet: the mouth animation never changes.
#pragma once

struct M11GameView;

// One game tick of the mouth animation; 1 when a new frame became current
// (0 while not built).
int m11_tick_v1_mouth_animation(M11GameView *view);
