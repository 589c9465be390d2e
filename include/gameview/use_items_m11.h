// Game view: using items: food, water and potions, with the mouth animation.
// 
// Not built yet: nothing is used; the operation answers 0.
#pragma once
#include <cstdint>

struct M11GameView;

// The leader eats or drinks the hand's object; 1 when used.
int M11_GameView_UseItem(M11GameView *view);
// One game tick of the mouth animation; 1 when a new frame became current
// (0 while not built).
int m11_tick_v1_mouth_animation(M11GameView *view);
