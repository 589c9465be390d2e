// The timeline dispatch of a world tick: every event due at the world's tick
// is taken off the timeline in order and handed to the rule of its kind
// (creature groups, doors, projectile flights, explosions, status and spell
// expiries, light decay, square states, generators, fluxcages, sounds,
// deferred group moves, creature reactions, action cooldowns).
#pragma once
#include <cstdint>

#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_timeline.h"

struct Tk1World;

enum : int {
    // Events one call handles at most; the rest wait for the next call.
    TK1_DISPATCH_EVENT_LIMIT = 513,
};

// Runs the events due at the world's tick (fire tick not later than it).
// The result may be absent (nothing is emitted then). The number of events
// taken off the timeline; 0 for no world.
int F0887_ORCH_DispatchTimelineEvents_Compat(Tk1World *world, Tk1TickResult *result);

