// The new-game world's own timers: a dispatcher over the door-step,
// actuate, weather and tick-generator types, and the actuate timer's chain
// handlers (cross-map walls, floor push buttons, counters, relays, finite
// relays), which fire further actuate timers. The world queue's stored
// current tick decides what is due; callers advance it.
#pragma once
#include <cstdint>

#include "tk2/world/tk2_v1_new_game_world.h"

struct Tk2WorldTickGeneratorResult {
    int32_t processed, actuate_queued, actuate_queued_again, requeued, stopped;
    uint16_t actuator;
    uint8_t action, target_x, target_y, target_cell;
};

struct Tk2WorldActuateResult {
    int32_t processed;
    int32_t bad_timer, unreadable, handler_failed, bad_square, no_records, text_refused;
    int32_t handled_by_chain;
    int32_t map;
    uint8_t x, y, cell, action, tile, square_type;
    int32_t texts, texts_changed, bit3_cleared;
    uint32_t check;
};

struct Tk2WorldDoorStepResult {
    int32_t processed, zero, state_changed, requeued, cannot_step, blocked, chain_error;
    int32_t map;
    uint8_t x, y, closing;
    uint16_t door;
    uint8_t old_state, new_state;
    uint16_t old_flags, new_flags;
    int32_t flags_differ;
    uint32_t check;
};

struct Tk2WorldDueTimerResult {
    int32_t processed, timer_taken, rolled_back;
    uint8_t type;
    uint16_t map;
    Tk2WeatherDispatchResult weather;
    Tk2WorldTickGeneratorResult tick_generator;
    Tk2WorldActuateResult actuate;
    Tk2WorldDoorStepResult door_step;
};

// Runs the earliest timer due at the queue's stored tick; 1 when processed.
// A failure puts back the timers, the records, the tiles and the current map.
int tk2_v1_game_load_world_owner_process_next_due_timer(Tk2NewGameWorld *world,
                                                        Tk2WorldDueTimerResult *result);

// Each takes the timer the dispatcher removed; 1 on success.
int tk2_v1_game_load_world_owner_process_door_step_timer(Tk2NewGameWorld *world,
                                                         const Tk2Timer *timer,
                                                         Tk2WorldDoorStepResult *result);
int tk2_v1_game_load_world_owner_dispatch_actuate_timer(Tk2NewGameWorld *world,
                                                        const Tk2Timer *timer,
                                                        Tk2WorldActuateResult *result);
int tk2_v1_game_load_world_owner_continue_tick_generator(Tk2NewGameWorld *world,
                                                         const Tk2Timer *timer,
                                                         Tk2WorldTickGeneratorResult *result);

// What a chain handler did: timers fired and records changed.
struct Tk2WorldChainResult {
    int32_t collected, fired, changed;
    uint32_t check;
};
// 1 handled, 0 not this handler's square, -1 failure (the queue as it was).
int tk2_v1_game_load_owner_dispatch_cross_map_wall(Tk2NewGameWorld *world, int map, int x, int y,
                                                   int cell, int action,
                                                   Tk2WorldChainResult *result);
int tk2_v1_game_load_owner_dispatch_push_button_floor(Tk2NewGameWorld *world, int map, int x,
                                                      int y, int action,
                                                      Tk2WorldChainResult *result);
int tk2_v1_game_load_owner_dispatch_counter_chain(Tk2NewGameWorld *world, int map, int x, int y,
                                                  int cell, int action,
                                                  Tk2WorldChainResult *result);
int tk2_v1_game_load_owner_dispatch_relay_chain(Tk2NewGameWorld *world, int map, int x, int y,
                                                int cell, int action, Tk2WorldChainResult *result);
int tk2_v1_game_load_owner_dispatch_finite_relay_chain(Tk2NewGameWorld *world, int map, int x,
                                                       int y, int cell, int action,
                                                       Tk2WorldChainResult *result);
