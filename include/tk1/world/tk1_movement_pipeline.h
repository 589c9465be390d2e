// Title A's party movement pipeline: the record the game view embeds. It
// follows the title's own command processing one tick at a time, taking
// queued movement commands from the source input queue when the cooldowns
// allow.
//
// Only the record and its initialisation are built so far; the tick, the
// enqueue and the cooldown countdown join this file with the pipeline.
#pragma once
#include <cstdint>

#include "tk1_input_queue.h"

struct Tk1V1MovementPipeline {
    Tk1V1InputCommandQueue input_queue;
    int32_t movement_cooldown;     // ticks during which no movement command is taken
    int32_t projectile_cooldown;   // ticks during which a step in projectile_direction is refused
    int32_t projectile_direction;  // absolute direction 0-3
    uint64_t last_step_tick;       // pipeline tick of the last change of square
    uint64_t tick_count;           // pipeline ticks processed
};

// Zeroes the record: an empty queue and no cooldowns. No pipeline: nothing.
void TK1_V1_MovementPipeline_InitPc34Compat(Tk1V1MovementPipeline *pipeline);
