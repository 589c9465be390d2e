// A whole game-load candidate handed over to the runtime instead of being
// committed, and the operations that reach its own record moves and timer
// steps. No part of the running game uses them: they serve the original's
// routines that act on a candidate, and the runtime's reset frees it.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/world/tk2_v1_candidate_doors.h"
#include "tk2/world/tk2_v1_candidate_mechanisms.h"
#include "tk2/world/tk2_v1_candidate_timers.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"

struct Tk2CandidateHandoffReport {
    int32_t adopted, committed;
    uint32_t check, seed;
};
// The bound, uncommitted profile's candidate of its new-game world becomes
// the runtime's (the profile no longer holds it). 1 when adopted.
int tk2_v1_runtime_handoff_game_load_candidate(Tk2BootProfile *profile,
                                               Tk2CandidateHandoffReport *report);
// A look at the adopted candidate: its check value and seed, its party,
// whether its record pools and creature slots are there, its timers (the
// first entry of the table when it has a type) and its sound words.
struct Tk2CandidateView {
    int32_t valid, committed;
    uint32_t check, seed;
    int32_t champion_count, leader;
    int32_t pools_valid, caii_storage;
    int32_t timer_capacity, timer_count;
    int32_t first_timer_present;
    uint8_t first_type, first_actor;
    uint16_t first_square, first_payload;
    uint16_t sound_words[2];
    uint8_t reserved[6];
};
static_assert(sizeof(Tk2CandidateView) == 60);
// 1 with the view of a valid adopted candidate; 0 with the view cleared.
int tk2_v1_runtime_game_load_candidate_view(Tk2CandidateView *out);
// The adopted candidate, null when none.
Tk2GameLoadCandidate *tk2_v1_runtime_adopted_game_load_candidate(void);
// Frees the adopted candidate; the runtime's reset calls it.
void tk2_v1_runtime_release_adopted_candidate(void);

// Each calls the candidate operation of the same name on the adopted
// candidate; without a valid one the result is cleared and 0 returned.
int tk2_v1_runtime_game_load_candidate_query_nearest_creature(int *x, int *y, int facing,
                                                              uint16_t *out_link,
                                                              Tk2CandidateNearestResult *result);
int tk2_v1_runtime_game_load_candidate_classify_move(int kind, int from_x, int from_y, int to_x,
                                                     int to_y, Tk2CandidateClassifyResult *result);
int tk2_v1_runtime_game_load_candidate_census_moverec_square(int x, int y,
                                                             Tk2CandidateCensusResult *result);
int tk2_v1_runtime_game_load_candidate_move_record_to(uint16_t link, int from_x, int from_y,
                                                      int to_x, int to_y,
                                                      Tk2CandidateMoveResult *result);
int tk2_v1_runtime_game_load_candidate_dispatch_moverec(int32_t link, int x, int y, int32_t e,
                                                        int32_t f,
                                                        Tk2CandidateDispatchResult *result);
int tk2_v1_runtime_game_load_candidate_activate_moverec_caii(uint16_t link, int x, int y,
                                                             Tk2CandidateActivateResult *result);
int tk2_v1_runtime_game_load_candidate_proceed_think_timer(uint32_t tick,
                                                           Tk2CandidateThinkResult *result);
int tk2_v1_runtime_game_load_candidate_proceed_actuate_timer(uint32_t tick,
                                                             Tk2CandidateActuateResult *result);
int tk2_v1_runtime_game_load_candidate_proceed_door_step_timer(uint32_t tick,
                                                               Tk2CandidateDoorStepResult *result);
int tk2_v1_runtime_game_load_candidate_proceed_tick_generator_timer(
    uint32_t tick, Tk2CandidateTickResult *result);
struct Tk2CandidateRecordFlagResult;
int tk2_v1_runtime_game_load_candidate_proceed_record_flag_timer(
    uint32_t tick, Tk2CandidateRecordFlagResult *result);
struct Tk2CandidateDueTimerResult;
// The candidate's next due timer through its dispatcher; without a valid
// adopted candidate the whole result is cleared and 0 returned.
int tk2_v1_runtime_game_load_candidate_process_next_due_timer(uint32_t tick,
                                                              Tk2CandidateDueTimerResult *result);
// 0 without a valid adopted candidate (nothing to clear).
int tk2_v1_runtime_game_load_candidate_change_current_map(int map);
