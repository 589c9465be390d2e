// Title C's actuators: what the records on a wall or floor square do when an
// actuate timer reaches it. Relays pass the signal on after a delay,
// counters count, tick generators start, button switches lock and unlock
// doors, global variables are set or tested, ornaments start animating and
// texts show or hide. The routines act on whatever world they are handed;
// the caller runs them on copies it commits only when the walk succeeded.
//
// An actuator record (database 3, 8 bytes) holds four words in the
// dungeon's byte order: the next link; type (bits 0-6) and data (bits
// 7-15); the flags (bit 0 running, bit 2 own effect or on/off state, bits
// 3-4 effect, bit 5 revert, bit 6 audible, bits 7-10 delay); the target
// (bits 4-5 cell, 6-10 x, 11-15 y).
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/runtime/tk2_v1_glob_var.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

inline constexpr int TK2_ACTION_SET = 0, TK2_ACTION_CLEAR = 1, TK2_ACTION_TOGGLE = 2, TK2_ACTION_HOLD = 3;

// The four words of an actuator as host values.
struct Tk2ActuatorWords {
    uint16_t next;
    uint16_t second;  // type and data
    uint16_t flags;
    uint16_t target;
};
inline int tk2_actuator_type(const Tk2ActuatorWords &a) { return a.second & 0x7F; }
inline int tk2_actuator_data(const Tk2ActuatorWords &a) { return a.second >> 7; }
inline int tk2_actuator_effect(const Tk2ActuatorWords &a) { return (a.flags >> 3) & 3; }
inline int tk2_actuator_delay(const Tk2ActuatorWords &a) { return (a.flags >> 7) & 0xF; }
inline bool tk2_actuator_reverts(const Tk2ActuatorWords &a) { return (a.flags & 0x20) != 0; }
inline int tk2_actuator_target_cell(const Tk2ActuatorWords &a) { return (a.target >> 4) & 3; }
inline int tk2_actuator_target_x(const Tk2ActuatorWords &a) { return (a.target >> 6) & 0x1F; }
inline int tk2_actuator_target_y(const Tk2ActuatorWords &a) { return a.target >> 11; }

// The words of the record at p in the dungeon's order, and back.
Tk2ActuatorWords tk2_v1_actuator_words(const Tk2Dungeon *dungeon, const uint8_t *record);
void tk2_v1_actuator_store_words(const Tk2Dungeon *dungeon, uint8_t *record, const Tk2ActuatorWords &words);

struct Tk2ActuationResult {
    int32_t ok;
    int32_t visited, actuators;
    int32_t relays, counters, tick_generators, teleports, shooters, button_switches, global_variables,
        killers, generators, ornament_animators, texts;
    int32_t unknown;        // types no actuator kind has
    int32_t missing_input;  // an actuator whose callback, slots or seed was not given
    int32_t not_carried_out;  // shooters without a shooter callback, item teleports and creature animation: counted, not done
    int32_t failures;
};

// Floor types 11 and 40. get_creature answers 0xFFFF for none.
struct Tk2CreatureKillerCallbacks {
    void *context;
    int (*get_creature)(void *context, int x, int y);
    int (*type_match)(void *context, int creature, int creature_type);
    void (*set_ai_state)(void *context, int creature, int x, int y, int state, int value);
    void (*attack)(void *context, int creature, int x, int y, int a, int b, int c);
    int map_width, map_height;
};

// Floor type 6. generate answers the creature's link, 0xFFFF when none came.
struct Tk2CreatureGeneratorCallbacks {
    void *context;
    uint16_t (*generate)(void *context, int creature_type, int map, int x, int y, int cell);
    void (*sound)(void *context, int map, int x, int y, uint32_t tick);
};

typedef int (*Tk2AnimationLengthFn)(void *context, uint16_t link, const uint8_t *record);
// A shooter on the wall (wall types 7-10, 14, 15) fires from (map, x, y)
// towards its side: 1 when it fired or had nothing to shoot, 0 when it
// failed (the walk then fails).
typedef int (*Tk2ShooterFn)(void *context, const Tk2ActuatorWords *shooter, int map, int x, int y, int side,
                            uint32_t tick);
typedef void (*Tk2ActivationSoundFn)(void *context, uint16_t link, const uint8_t *record, int map, int x,
                                     int y, uint32_t tick, int wall);

// What a square's actuation works on, in the order the game passed it.
// Records, slots, graphics, variables and every callback may be absent: the
// actuators that need them are counted as missing input.
struct Tk2ActuationContext {
    Tk2RecordPoolSet *records;
    Tk2Dungeon *dungeon;
    void *slots;
    const void *graphics;
    Tk2TimerQueue *queue;
    int map, x, y;
    int action;
    int side;  // the acting cell on walls
    uint32_t tick;
    Tk2GlobalVariables *variables;
    const Tk2CreatureKillerCallbacks *killer;
    Tk2AnimationLengthFn animation_length;
    void *animation_context;
    Tk2ActivationSoundFn activation_sound;
    void *activation_context;
    Tk2ShooterFn shooter;
    void *shooter_context;
    uint32_t *seed;
    const Tk2CreatureGeneratorCallbacks *generator;
    Tk2ActuationResult *result;
};

// Walk the square's records with the wall or floor visitor. 1 when the walk
// ended normally and nothing failed; else 0 with the failure count raised.
// Without a dungeon or queue the failure count is 1.
int tk2_v1_actuate_wall_mecha_with_rng_and_revive(Tk2ActuationContext *context);
int tk2_v1_actuate_floor_mecha_with_revive(Tk2ActuationContext *context);

// Effect routines: 1 when they ran, 0 for a missing queue or actuator. A
// timer the full queue refuses is lost, as in the game.
int tk2_v1_invoke_actuator(Tk2TimerQueue *queue, const Tk2ActuatorWords *actuator, int action, uint32_t tick,
                           int map, int extra_delay);
int tk2_v1_activate_relay1(Tk2TimerQueue *queue, const Tk2ActuatorWords *actuator, int action, int shift,
                           int map, uint32_t tick);
int tk2_v1_activate_relay2(Tk2TimerQueue *queue, const Tk2ActuatorWords *actuator, int action, int extra_delay,
                           int map, uint32_t tick);
// Types 30 and 51-55 with non-zero data: a type-86 timer and the running
// bit set in the words. 0 (nothing queued) for another type or data 0.
int tk2_v1_activate_tick_generator(Tk2TimerQueue *queue, Tk2ActuatorWords *actuator, uint16_t link, int map,
                                   uint32_t tick);

struct Tk2ButtonSwitchReport {
    int32_t switched;
    int32_t refused;
};
// Mode 0 locks, 1 unlocks, 2 toggles bit 5 of byte 3 of the door that is
// the first record of the button's target square. 0 when the target lies
// outside the map or holds no door first, or for a mode above 2.
int tk2_v1_push_button_switch(Tk2Dungeon *dungeon, const Tk2ActuatorWords *button, int map, int mode,
                              Tk2ButtonSwitchReport *report);
// Every record of the square must be a button switch (type 70) whose target
// is a door: then all are switched in chain order and the answer is 1.
// Anything else on the square, or a bad target, switches nothing: 0.
int tk2_v1_push_button_switch_chain(Tk2Dungeon *dungeon, int map, int x, int y, int mode,
                                    Tk2ButtonSwitchReport *report);

int tk2_v1_activate_creature_killer(const Tk2CreatureKillerCallbacks *callbacks, const Tk2ActuatorWords *actuator,
                                    int x, int y, int action);
int tk2_v1_tk1_creature_generator(const Tk2CreatureGeneratorCallbacks *callbacks, Tk2RecordPoolSet *records,
                                  Tk2Dungeon *dungeon, const Tk2ActuatorWords *actuator, int map, int x, int y,
                                  uint32_t tick, uint32_t *seed);

const char *tk2_v1_actuators_source_evidence(void);
