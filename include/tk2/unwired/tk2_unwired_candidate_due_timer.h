// What a call for the candidate's next due timer reports: the dispatch
// words, the type and tick, and one embedded result per processor kind, of
// which the processor that ran writes its own.
#pragma once
#include <cstdint>

#include "tk2_unwired_candidate_timers.h"
#include "tk2_unwired_clouds_missiles.h"
#include "tk2_unwired_new_creature.h"
#include "tk2_unwired_resurrection.h"
#include "tk2_v1_candidate_doors.h"
#include "tk2_v1_candidate_mechanisms.h"
#include "tk2_v1_candidate_timers.h"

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
};
