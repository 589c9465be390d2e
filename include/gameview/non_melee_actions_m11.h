// Game view: the champion actions that strike nothing in melee (spells from
// objects, shields, light, healing, throwing and the like).
//
// Not built yet: no such action is performed.
#pragma once
#include <cstdint>

struct M11GameView;

// Performs a non-melee action of a champion; 1 when it was performed (0
// while not built).
int m11_perform_non_melee_action(M11GameView *view, int32_t champion, int32_t action,
                                 const char *champion_name);
