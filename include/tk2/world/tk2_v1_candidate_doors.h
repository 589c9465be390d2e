// Title C game-load candidate: the door-step timer (a door moves one state
// towards open or closed per step; closing on the party or a creature it
// hurts them, springs back and tries again two ticks later), the sound a
// candidate offers with its follow-up timer, and the callbacks the
// candidate gives to the party and creature attack routines.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/sound/tk2_v1_sound_queue.h"

struct Tk2CandidateDoorStepResult {
    int32_t ok, done;
    int32_t destroyed, state_changed, requeued;
    // How far a failed step came.
    int32_t invalid, not_due, other_type, taken_failed, square_failed;
    int32_t map_changed;
    int32_t map;
    uint16_t x, y;
    uint16_t door;
    uint8_t taken, closing;
    uint8_t old_state, new_state;
    uint16_t old_flags, new_flags;
    uint16_t zero;
    int32_t flags_changed;
    // Collisions: whom the door hit (party: a mask of champions hurt).
    int32_t hit_party, hit_creature, let_through;
    int32_t hurt_mask, damage;
    int32_t sound_played;
    uint32_t tick;
    uint32_t check;
};
// Takes the first due timer when it is a door-step timer (1) and moves its
// door. Every failure leaves the candidate as it was with the timer queued.
int tk2_v1_game_load_runtime_session_candidate_proceed_door_step_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateDoorStepResult *result);

// Offers a positional sound through the candidate's sound owner; the tick
// is in the high 32 bits of `tick_and_mode`, the mode in the low. A sound
// that asks for a follow-up timer has it queued on `map`. 1 when accepted;
// 0 leaves the owner and the queue unchanged.
int tk2_game_load_candidate_queue_door_collision_noise(Tk2GameLoadCandidate *candidate, int map,
                                                       int x, int y, int category, int item,
                                                       int fallback_item, int volume,
                                                       uint64_t tick_and_mode);

// The party attack's callbacks: a champion's pending wound grows by the
// amount (at most 32,767) and is flagged; answers the amount, or 0 when the
// index or amount is bad or the champion cannot be hurt.
int tk2_game_load_candidate_cloud_wound_party(Tk2GameLoadCandidate *candidate, int index,
                                              int amount);
// Below `bound`, from the candidate's seed; 0 without a seed or a bound.
int16_t tk2_game_load_candidate_cloud_rand16(Tk2GameLoadCandidate *candidate, int bound);
int16_t tk2_game_load_candidate_cloud_max16_ctx(void *context, int16_t a, int16_t b);

// The creature attack's callbacks, with the candidate as their context.
int tk2_game_load_candidate_attack_ai_flags(Tk2GameLoadCandidate *candidate, int type,
                                            uint16_t *out);
int tk2_game_load_candidate_attack_base_hp(Tk2GameLoadCandidate *candidate, int type,
                                           int16_t *out);
int tk2_game_load_candidate_attack_gdat_word1(Tk2GameLoadCandidate *candidate, int type,
                                              uint16_t *out);
// 1 when `map` is current and the creature woke there (a slot and a think
// timer).
int tk2_game_load_candidate_attack_allocate(Tk2GameLoadCandidate *candidate, uint16_t link, int map,
                                            int x, int y);
// 1 when the creature's slot had a think timer, which is deleted.
int tk2_game_load_candidate_attack_delete_timer(Tk2GameLoadCandidate *candidate, uint16_t link);
// 1 when a think timer due at tick + 1 on the current map was queued for
// the creature's slot.
int tk2_game_load_candidate_attack_schedule(Tk2GameLoadCandidate *candidate, uint16_t link, int map,
                                            uint32_t tick, int x, int y);

// The same callbacks as tables for the creature and party attack routines,
// with the candidate as their context; and the party as the listener of a
// sound made on `map` at `tick`.
Tk2AttackCreatureHost tk2_game_load_candidate_attack_host(Tk2GameLoadCandidate *candidate);
Tk2PartyHitOps tk2_game_load_candidate_party_hit_ops();
Tk2SoundListener tk2_game_load_candidate_sound_listener(Tk2GameLoadCandidate *candidate, int map,
                                                        uint32_t tick);
