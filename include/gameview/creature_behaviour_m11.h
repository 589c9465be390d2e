// Game view: the creature groups of title A's current map as the host runs
// them between world ticks.
//
// Not built yet: a creature tick does nothing.
#pragma once

struct M11GameView;

// One tick of every active creature group; the number of groups that acted
// (0 while not built).
int m11_process_creature_ticks(M11GameView *view);
