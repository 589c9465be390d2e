// What a call for the candidate's next due timer reports: the dispatch
// words, the type and tick, and one embedded result per processor kind, of
// which the processor that ran writes its own.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_candidate_timers.h"
#include "tk2/unwired/tk2_unwired_champion_timers.h"
#include "tk2/unwired/tk2_unwired_clouds_missiles.h"
#include "tk2/unwired/tk2_unwired_new_creature.h"
#include "tk2/unwired/tk2_unwired_resurrection.h"
#include "tk2/unwired/tk2_unwired_square_timers.h"
#include "tk2/world/tk2_v1_candidate_doors.h"
#include "tk2/world/tk2_v1_candidate_mechanisms.h"
#include "tk2/world/tk2_v1_candidate_timers.h"

struct Tk2CandidateDueTimerResult {
    int32_t processed, changed;
    int32_t invalid_candidate, nothing_due, no_processor;
    uint8_t type;
    uint32_t tick;
    // The weather step's two reports.
    Tk2WeatherStepReport weather_update;
    Tk2WeatherTransitionReport weather_transition;
    Tk2CandidateRecordFlagResult record_flag;
    Tk2CandidateNewCreatureResult new_creature;
    Tk2CandidateCloudResult cloud;
    Tk2CandidateMissileResult missile;
    Tk2CandidateResurrectionResult resurrection;
    Tk2CandidateThinkResult think;
    Tk2CandidateMoveTimerResult move_record;
    Tk2CandidateActuateResult actuate;
    Tk2CandidateTickResult tick_generator;
    Tk2CandidateDoorStepResult door_step;
    Tk2CandidateChampionResetResult champion_reset;
    Tk2CandidateItemBonusResult item_bonus;
    Tk2CandidateLightResult light;
    Tk2CandidateEnchantCountdownResult enchant_countdown;
    Tk2CandidateEnchantPowerResult enchant_power;
    Tk2CandidatePoisonResult poison;
    Tk2CandidateOrnamentNoiseResult ornament_noise;
    Tk2CandidateOrnamentAnimatorResult ornament_animator;
    Tk2CandidateSoundTimerResult sound;
    Tk2CandidateDestroyDoorResult destroy_door;
};

// Runs the candidate's earliest timer that is due at `tick` through the
// processor of its type; 1 when it was processed. The due test runs on a
// copy of the queue header, so the candidate's own clock is only set by a
// processor that runs. A type without a processor stays at the head.
// `result` (optional) is always filled.
int tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateDueTimerResult *result);
