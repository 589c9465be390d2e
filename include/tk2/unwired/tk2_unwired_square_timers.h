// Title C's small candidate timers that act on a square or a record of the
// map: the ornament noise (a decorated square sounds at the rhythm of its
// animation), the ornament animator (one frame a tick), the pending-sound
// timer and the destroy-door timer. Each runs in the candidate timer frame.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_candidate_timers.h"

#define TK2_CANDIDATE_DESTROY_DOOR_TIMER_TYPE 2
#define TK2_CANDIDATE_SOUND_TIMER_TYPE 21
#define TK2_CANDIDATE_ORNAMENT_ANIMATOR_TIMER_TYPE 85
#define TK2_CANDIDATE_ORNAMENT_NOISE_TIMER_TYPE 90

struct Tk2CandidateOrnamentNoiseResult {
    int32_t processed, consumed, requeued, sound_queued, stopped;
    int32_t invalid_candidate, nothing_due, other_type, bad_square, no_ornament;
    int32_t map, map_switched;
    uint16_t record_link, animation_length;
    uint8_t graphics_index, category;
    uint16_t old_word, reported_byte2;
    uint16_t type;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_ornate_noise_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateOrnamentNoiseResult *result);

struct Tk2CandidateOrnamentAnimatorResult {
    int32_t processed, consumed, animated, queued_again;
    int32_t invalid_candidate, nothing_due, other_type, not_actuator_or_wrong_map, no_ornament;
    int32_t map;
    uint16_t actuator_link, old_word, old_word_plus_128, old_counter, new_counter,
        animation_length;
    uint8_t wall, graphics_index;
    uint16_t type;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_ornate_animator_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateOrnamentAnimatorResult *result);

struct Tk2CandidateSoundTimerResult {
    int32_t processed, consumed;
    int32_t invalid_candidate, nothing_due, other_type, slot_empty, owner_failed, not_audible,
        sound_queued;
    uint8_t type, slot;
    int32_t map;
    uint16_t x, y, first_word, second_word;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_process_sound_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateSoundTimerResult *result);

struct Tk2CandidateDestroyDoorResult {
    int32_t processed, consumed, changed;
    int32_t invalid_candidate, nothing_due, other_type, square_unreadable;
    int32_t map, map_switched;
    uint16_t x, y, old_tile, new_tile;
    uint8_t type;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_destroy_door_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateDestroyDoorResult *result);
