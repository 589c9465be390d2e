// Title C game-load candidate: the actuate timer step and the mechanisms it
// sets off on a square (cross-map wall, push-button floor, counter, relay,
// finite relay, door, floor text). Each mechanism walks the square's chain,
// collects the actuate or door-step timers it sends, queues them only when
// the whole walk succeeded and writes its record changes only after every
// timer is queued; a failed queue is put back.
#pragma once
#include <cstdint>

#include "tk2/world/tk2_v1_game_load_candidate.h"

#define TK2_DOOR_STEP_TIMER_TYPE 1

// What one mechanism did. `answer` is the mechanism's own: 1 handled, 0
// declined (or, for the floor text, refused), -1 failed.
struct Tk2CandidateMechanismResult {
    int32_t answer;
    int32_t handled;  // actuators, doors or texts acted on
    int32_t changed;  // records whose stored value changed
    int32_t queued;   // timers queued
    int32_t queue_failed;
    // The door mechanism.
    uint16_t door;
    uint8_t closing, timer_queued;
    uint16_t flags_before, flags_after;
    int32_t flags_changed;
    // The floor text on a pit or teleporter.
    uint8_t tile_before, tile_after;
    uint32_t check;
};

// The chain mechanisms answer 1 handled, 0 declined, -1 failed. `map` is the
// square's; `action` 0 set, 1 clear, 2 toggle; `side` 0-3 the wall side.
int tk2_v1_game_load_candidate_dispatch_cross_map_wall(Tk2GameLoadCandidate *candidate, int map,
                                                       int x, int y, int side, int action,
                                                       Tk2CandidateMechanismResult *result);
int tk2_v1_game_load_candidate_dispatch_push_button_floor(Tk2GameLoadCandidate *candidate, int map,
                                                          int x, int y, int action,
                                                          Tk2CandidateMechanismResult *result);
int tk2_v1_game_load_candidate_dispatch_counter_chain(Tk2GameLoadCandidate *candidate, int map,
                                                      int x, int y, int side, int action,
                                                      Tk2CandidateMechanismResult *result);
int tk2_v1_game_load_candidate_dispatch_relay_chain(Tk2GameLoadCandidate *candidate, int map, int x,
                                                    int y, int side, int action,
                                                    Tk2CandidateMechanismResult *result);
int tk2_v1_game_load_candidate_dispatch_finite_relay_chain(Tk2GameLoadCandidate *candidate,
                                                           int map, int x, int y, int side,
                                                           int action,
                                                           Tk2CandidateMechanismResult *result);
// 1 handled, -1 failed (a door with a creature under it is not operated).
int tk2_v1_game_load_candidate_dispatch_door(Tk2GameLoadCandidate *candidate, int map, int x, int y,
                                             int action, int tile,
                                             Tk2CandidateMechanismResult *result);
// 1 handled; 0 or -1 failed.
int tk2_v1_game_load_candidate_dispatch_floor_text(Tk2GameLoadCandidate *candidate, int map, int x,
                                                   int y, int tile_type, int action, int tile,
                                                   Tk2CandidateMechanismResult *result);

// Which mechanism answered an actuate timer.
enum Tk2CandidateMechanism : int32_t {
    TK2_MECHANISM_NONE = 0,
    TK2_MECHANISM_STAIRS,
    TK2_MECHANISM_CROSS_MAP_WALL,
    TK2_MECHANISM_PUSH_BUTTON,
    TK2_MECHANISM_COUNTER,
    TK2_MECHANISM_RELAY,
    TK2_MECHANISM_FINITE_RELAY,
    TK2_MECHANISM_FLOOR_TEXT,
    TK2_MECHANISM_DOOR,
};

struct Tk2CandidateActuateResult {
    int32_t ok, handled;
    int32_t invalid, not_due, bad_timer, bad_square, mechanism_failed;
    int32_t map_changed;
    int32_t timer_map;
    uint16_t x, y;
    uint8_t tile, tile_type, action, side;
    int32_t mechanism;  // Tk2CandidateMechanism
    Tk2CandidateMechanismResult block;
    uint32_t check;
};
// Takes the first due timer when it is an actuate timer (4) and sets off
// the mechanisms of its square. A failure puts the queue and the current
// map back, so the timer is queued again.
int tk2_v1_game_load_runtime_session_candidate_proceed_actuate_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateActuateResult *result);
