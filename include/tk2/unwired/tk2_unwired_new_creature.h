// The candidate's new-creature timer (94): a creature of the timer's type
// appears on its square with its hit points, facing, creature slot, think
// timer and AI state. When the creature database is full the recycler
// census picks a creature elsewhere in the dungeon to delete first.
#pragma once
#include <cstdint>

#include "tk2/world/tk2_v1_game_load_candidate.h"

struct Tk2CandidateNewCreatureResult {
    int32_t processed, consumed;
    int32_t invalid_candidate, nothing_due, other_type, bad_square, recycled, occupied, no_ai,
        not_activated, sound_failed;
    // What the census reported (when it ran).
    uint16_t census_count, census_found, census_link, census_map, census_x, census_y, census_slot;
    int32_t census_slot_matches;
    uint16_t census_slot_timer;
    int32_t census_timer_pending;
    uint16_t census_possessions, census_ai_flags;
    int32_t census_has_ai;
    uint16_t census_word1;
    int32_t census_word1_present, census_all_words, census_recyclable;
    int32_t sound_queued;
    uint8_t sound_byte;
    uint8_t type;  // 94
    uint8_t creature_type, facing;
    uint16_t link, x, y;
    uint16_t multiplier;  // 7
    uint16_t hit_points;
    int16_t caii_slot, caii_timer;  // -1 none
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_alloc_creature_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateNewCreatureResult *result);

// The first creature outside the current and the party's maps that may be
// deleted to make room; every output is optional. Links and coordinates
// read 0xFFFF (-1) and the possession head 0xFFFE when nothing was found.
void tk2_v1_game_load_candidate_recycler_census(
    const Tk2GameLoadCandidate *candidate, uint16_t *creature_count, uint16_t *found,
    uint16_t *link, uint16_t *map, uint16_t *x, uint16_t *y, uint16_t *slot, int32_t *slot_matches,
    uint16_t *slot_timer, int32_t *timer_pending, uint16_t *possessions, uint16_t *ai_flags,
    int32_t *has_ai, uint16_t *word1, int32_t *word1_present, int32_t *all_words,
    int32_t *recyclable);

// A new creature's own sound on its first think: category 15, the
// creature type and `sound`, priority 70 and volume 128, at (x, y), heard
// from the current map. 1 when queued; the sound owner changes only then,
// and refuses while it is not enabled or lacks its entry table.
int tk2_candidate_queue_new_creature_sound(Tk2GameLoadCandidate *candidate, int creature_type,
                                           uint8_t sound, int x, int y, uint32_t tick);

// The creature deletion's callbacks, each with the candidate as `user`.
int tk2_v1_game_load_candidate_delete_ai_flags(void *user, int type, uint16_t *out);
int tk2_v1_game_load_candidate_delete_gdat_word1(void *user, int type, uint16_t *out);
// Queues an actuate timer for the square; `out_index` gets its entry index
// + 1. 0 without a queue, for a negative argument, a map of 256 or more, or
// a full queue.
int tk2_v1_game_load_candidate_delete_invoke(void *user, int map, int x, int y, int cell,
                                             int action, uint32_t tick, int *out_index);
