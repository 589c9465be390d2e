// The candidate's cloud (25) and missile (30) timers: a cloud hurts the
// door, the creature and the party on its square, then fades or goes; a
// missile flies one square in its direction or drops when its energy is
// spent. The callbacks hand the damage rules a view of the candidate.
#pragma once
#include <cstdint>

#include "tk2/world/tk2_v1_game_load_candidate.h"

struct Tk2AiDefinition;

struct Tk2CandidateCloudResult {
    int32_t processed, consumed, requeued, removed, sound_queued;
    int32_t invalid_candidate, nothing_due, other_type, bad_square, chain_failed;
    int32_t map;
    uint16_t link, party_damage;
    uint32_t champions_hurt;  // bit mask
    uint16_t creature_damage, zero1;
    int32_t creature_hit;
    uint16_t door_damage, zero2;
    int32_t door_changed;
    uint8_t cloud_type, new_type, old_strength, new_strength;
    uint8_t type;  // 25
    uint8_t zero3[3];
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_cloud_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateCloudResult *result);

struct Tk2CandidateMissileResult {
    int32_t processed, consumed, removed, moved, moved_again;
    int32_t invalid_candidate, nothing_due, other_type, zero1;
    // Which check failed: a field, the chain, a creature in the way, the
    // move itself (the chain edits or the queue).
    int32_t bad_field, bad_chain, creature_in_way, move_failed;
    int32_t blocked, zero2, zero3;
    int32_t map;
    uint16_t x, y, new_x, new_y, link;
    uint8_t type;  // 30
    uint8_t energy_before, energy_after, zero4;
    uint16_t step;
    uint8_t direction, zero5[3];
    uint32_t tick;
    uint32_t check;
};
// A blocked missile fails and stays at the head of the queue unchanged, so
// it fails the same way at every call: a caller that loops on the timers
// must stop at the first failure.
int tk2_v1_game_load_runtime_session_candidate_proceed_missile_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateMissileResult *result);

// The damage callbacks, each with the candidate as its user value.
uint8_t *tk2_game_load_candidate_cloud_get_record(void *candidate, uint16_t link);
int tk2_game_load_candidate_cloud_randbit(void *candidate);
int tk2_game_load_candidate_cloud_min16(void *candidate, int a, int b);
int tk2_game_load_candidate_cloud_max16(void *candidate, int a, int b);
const Tk2AiDefinition *tk2_game_load_candidate_cloud_ai_spec_from_type(void *candidate, int type);
// The AI row's bytes, as the poison-resistance rule reads them.
const uint8_t *tk2_game_load_candidate_cloud_ai_spec_from_type_const(void *candidate, int type);
uint16_t tk2_game_load_candidate_cloud_ai_flags(void *candidate, int type);
int tk2_game_load_candidate_cloud_randdir(void *candidate);
int tk2_game_load_candidate_cloud_poison_resistance(void *candidate, int type, int damage);
