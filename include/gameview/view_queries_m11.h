// Game view: the per-tick animation of the view and the queries the
// compositor asks.
//
// Not built yet: the animation step does nothing.
#pragma once

struct M11GameView;

// Counts the HUD timers down once per game tick.
void M11_GameView_TickAnimation(M11GameView *view);
