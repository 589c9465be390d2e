// The player's command of one tick applied to the world, before the tick's
// timeline events run: a step or turn of the party (pits, teleporters and
// the floor sensors of the squares left and entered), a champion's action,
// a spell, or the resting flag.
#pragma once

#include "tk1/world/tk1_tick_records.h"

struct Tk1World;

// Command codes of a tick input.
enum : int {
    TK1_COMMAND_STEP_NORTH = 1,
    TK1_COMMAND_STEP_EAST = 2,
    TK1_COMMAND_STEP_SOUTH = 3,
    TK1_COMMAND_STEP_WEST = 4,
    TK1_COMMAND_TURN_LEFT = 5,
    TK1_COMMAND_TURN_RIGHT = 6,
    TK1_COMMAND_CHAMPION_ACTION = 16,
    TK1_COMMAND_CAST_SPELL = 17,
    TK1_COMMAND_TOGGLE_RESTING = 32,
};

// 1 when the command was accepted (also when it had no effect), 0 when it
// was refused or failed (a step while movement is disabled, a blocked step,
// an unused command code). The result may be absent: nothing is emitted.
// With the environment variable CAST_DIAG set a spell prints one line on
// standard error.
int F0888_ORCH_ApplyPlayerInput_Compat(Tk1World *world, const Tk1TickInput *input,
                                       Tk1TickResult *result);
