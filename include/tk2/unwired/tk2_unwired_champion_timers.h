// Title C's candidate timers that change the party rather than the dungeon:
// the champion timer-word reset, magical light, the enchantment countdown,
// the loss of enchantment power and poison. Each runs in the candidate
// timer frame: the whole effect, or the candidate as it was (the party
// block and the party words these timers read included).
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_candidate_timers.h"

#define TK2_CANDIDATE_CHAMPION_RESET_TIMER_TYPE 12
#define TK2_CANDIDATE_ITEM_BONUS_TIMER_TYPE 14
#define TK2_CANDIDATE_LIGHT_TIMER_TYPE 70
#define TK2_CANDIDATE_ENCHANT_COUNTDOWN_TIMER_TYPE 71
#define TK2_CANDIDATE_ENCHANT_POWER_TIMER_TYPE 72
#define TK2_CANDIDATE_POISON_TIMER_TYPE 75

// Light amounts by the absolute step of a light timer.
extern const int16_t light_steps[17];

// Champion record fields (16-bit words low byte first).
enum : int {
    TK2_CHAMPION_POISON_COUNT = 31,
    TK2_CHAMPION_TIMER_WORD = 46,
    TK2_CHAMPION_DAMAGE = 48,
    TK2_CHAMPION_FLAGS = 50,
    TK2_CHAMPION_HIT_POINTS = 54,
    TK2_CHAMPION_POISON_LOAD = 72,
    TK2_CHAMPION_ENCHANT_POWER = 259,
};

struct Tk2CandidateChampionResetResult {
    int32_t processed, consumed, changed;
    int32_t invalid_candidate, nothing_due, other_type, map_out_of_range, champion_out_of_range;
    int32_t map, map_switched;
    uint16_t champion, old_timer_word, new_timer_word, old_flags, new_flags, type;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_process_0c_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateChampionResetResult *result);

// Removes the bonus of the item a timer names from its champion. The item
// is record index 0 of the database in the timer's byte 6, given the
// timer's item type for the call and then put back as it was.
struct Tk2CandidateItemBonusResult {
    int32_t processed, consumed, done;
    int32_t invalid_candidate, nothing_due, other_type, map_out_of_range, champion_out_of_range,
        record_missing, bonus_failed, map_switched, map;
    uint8_t type, champion;
    uint16_t byte6, record_link, item_type, mode, zero;  // mode -2: the timed bonus
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_process_0e_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateItemBonusResult *result);

struct Tk2CandidateLightResult {
    int32_t processed, consumed, requeued;
    int32_t invalid_candidate, nothing_due, other_type, map_failed, bad_step;
    int32_t map, map_switched;
    int16_t step;
    uint16_t total_before, total_after;
    int16_t next_step;
    uint8_t type;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_light_timer(Tk2GameLoadCandidate *candidate,
                                                                   uint32_t tick,
                                                                   Tk2CandidateLightResult *result);

struct Tk2CandidateEnchantCountdownResult {
    int32_t processed, consumed;
    int32_t invalid_candidate, nothing_due, other_type, bad_ordinal, map_failed;
    int32_t stepped, reached_zero, flag_set, champion_dead;
    int32_t map, map_switched;
    uint16_t champion;  // 0xFFFF for ordinal 0
    uint8_t old_countdown, new_countdown;
    uint16_t old_flags, new_flags;
    uint8_t type;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_hero_ench_flag_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateEnchantCountdownResult *result);

struct Tk2CandidateEnchantPowerResult {
    int32_t processed, consumed;
    int32_t invalid_candidate, nothing_due, other_type, map_or_party_failed, zero;
    int32_t map, map_switched;
    uint8_t type, mask;
    uint16_t amount;
    int32_t champion_count, affected, skipped;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_ench_power_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateEnchantPowerResult *result);

struct Tk2CandidatePoisonResult {
    int32_t processed, consumed, requeued;
    int32_t invalid_candidate, nothing_due, other_type, bad_party, map_out_of_range, bad_champion,
        ordinal;
    uint8_t type;
    int32_t map, map_switched;
    uint16_t champion, strength, load_before, load_after, count_before, count_after,
        damage_increment, hit_points, hit_points_after, flags_before, flags_after;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_poison_timer(Tk2GameLoadCandidate *candidate,
                                                                    uint32_t tick,
                                                                    Tk2CandidatePoisonResult *result);
