// One step of a running title E game: the mechanics (which take the queued
// commands), the party pose kept in step with them, the rules modules
// behind the action gate, a redraw of the dungeon view when something
// changed after the start, and the frame count. With the player's data the
// gate stays shut: only the mechanics, the pose, the redraw and the count run.
#pragma once
#include "zorva/world/zorva_engine.h"

// A null or uninitialised engine is left alone.
void zorva_v1_tick(ZorvaEngine *engine);
