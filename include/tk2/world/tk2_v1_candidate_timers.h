// Title C game-load candidate timer steps beyond the record moves: the
// creature think step and the tick generators' period multiplier.
#pragma once
#include <cstdint>

#include "tk2/world/tk2_v1_game_load_candidate.h"

// The period multiplier of a tick generator's actuator kind: 30 gives 1,
// 51-55 give 8, 16, 32, 64 and 128, any other kind 0.
int tk2_v1_game_load_owner_tick_multiplier(int kind);

struct Tk2CandidateThinkResult {
    int32_t ok;
    int32_t invalid, arrays_missing, not_due;
    int32_t taken;
    int32_t with_creature, handler_called;
    int32_t map_changed;
    int32_t timer_map;
    uint16_t x, y;
    uint16_t creature;  // 0xFFFF none
    uint8_t timer_type, zero;
    uint32_t tick;
    uint32_t check;
};
// Takes the first due timer when it is a think timer (33 or 34) and hands
// it to the think binding, which looks up the creature on its square; no
// creature acts here. A failure puts the queue and current map back.
int tk2_v1_game_load_runtime_session_candidate_proceed_think_timer(Tk2GameLoadCandidate *candidate,
                                                                   uint32_t tick,
                                                                   Tk2CandidateThinkResult *result);

#define TK2_ACTUATE_TIMER_TYPE 4

struct Tk2CandidateTickResult {
    int32_t ok;
    int32_t invalid, not_due, bad_actuator, bad_period;
    int32_t fired, requeued, stopped;
    uint16_t link;
    uint8_t action, target_x, target_y, side;
    uint8_t kind, effect, phase;
    uint16_t data;
    uint32_t actuate_due, next_due;
};
// Takes the first due timer when it is a tick generator's (86): fires the
// generator's actuate timer when it should, then either stops it (bit 0 of
// its byte 4 cleared) or queues the generator again multiplier x data ticks
// after its previous due tick. A failure puts back the queue, the current
// map and the generator's byte 4.
int tk2_v1_game_load_runtime_session_candidate_proceed_tick_generator_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateTickResult *result);
