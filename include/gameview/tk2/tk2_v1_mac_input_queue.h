// Title C's Macintosh keys into the title A input queue the game view runs
// the shared menus with.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_input_queue.h"
#include "tk2/startup/tk2_v1_mac_input.h"

// The result of queueing the key's queue code when the key was in the
// table and has one; 0 otherwise (and for a missing input or queue).
int tk2_v1_mac_input_enqueue(const Tk2MacInput *input, Tk1V1InputCommandQueue *queue);
