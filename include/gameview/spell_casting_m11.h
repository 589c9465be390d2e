// Game view: the spell panel, casting, and the countdowns of the champions'
// disabled actions.
//
// Not built yet: the countdown does nothing.
#pragma once

struct M11GameView;

// Run before every world tick of title A: ages the live action effects and
// releases the champions whose action ended. 1 when it ran (0 while not
// built).
int m11_decrement_action_disabled_ticks(M11GameView *view);
