// Game view: the per-tick animation of the view and the queries the
// compositor asks.
//
// Of the animation step only the pressed-arrow countdown is built: it
// falls by one a tick and clears the arrow mask when it reaches 0.
#pragma once

struct M11GameView;

// Counts the HUD timers down once per game tick.
void M11_GameView_TickAnimation(M11GameView *view);
