// The candidate's resurrection timer (13): kind 0 revives a champion, kind
// 1 takes the champion's remains from a square, kind 2 raises the
// resurrection cloud on a square and wakes its rebirth altars.
#pragma once
#include <cstdint>

#include "tk2/world/tk2_v1_game_load_candidate.h"

struct Tk2CandidateResurrectionResult {
    int32_t processed, consumed, revived;
    int32_t invalid_candidate, nothing_due, other_type, map_out_of_range, champion_out_of_range;
    // The kind's own steps: a bad square or champion state, no remains
    // found, a broken chain (or altar test), a record or queue that could
    // not be had.
    int32_t stage_failed, remains_missing, chain_broken, record_failed;
    int32_t cloud_created, cloud_timer_queued, sound_queued, remains_removed;
    int32_t map, map_switched;
    uint16_t champion, remains_link, cloud_link;
    uint8_t kind;
    uint16_t old_max_hp, new_max_hp, new_hp, old_flags, new_flags;
    uint16_t type;  // 13
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_resurrection_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateResurrectionResult *result);

// Walks a square's chain for rebirth altars that react to the resurrection
// cloud. Testing (apply 0): 1 at the first such altar, 0 at the chain's
// end. Applying: sets every reacting altar's state, 0 at the end. -1 for a
// broken chain, a bound of 0 or less or one that runs out, or an actuator
// record shorter than 6 bytes.
int tk2_v1_resurrection_cloud_has_matching_actuator(Tk2RecordPoolSet *pool, uint16_t first,
                                                    int32_t bound, int apply);
