// The altar of rebirth: a dead champion whose bones lie on the altar comes
// back in three timed steps, each a timeline event of kind 20 (w6 13, step
// in w7: 2 the rebirth explosion appears, 1 the bones are taken, 0 the
// champion returns with reduced health). The game view's tick calls this;
// the general event dispatch leaves kind 20 alone.
#pragma once

#include "tk1/world/tk1_world.h"

// Runs every due kind-20 event, the latest first. Each is taken out of the
// timeline (projectiles' stored event indexes after it move down one) and
// its step is carried out; a step that cannot go on ends the rebirth.
// Returns the number of events handled; 0 without a world.
int TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(Tk1World *world);
