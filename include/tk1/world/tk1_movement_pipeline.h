// Title A's party movement pipeline: the record the game view embeds. It
// follows the title's own command processing one tick at a time: a queued
// movement command is taken from the source input queue when the cooldowns
// allow, the party turns or steps (stairs, walls, doors, creature groups,
// pits and teleporters), stamina is charged for the step, the floor sensors
// of the squares left and entered are run, and a tick receipt tells the game
// view everything that happened (sounds, redraw, wall-bump damage, map
// hand-off).
//
// Beside it: the route plan the world core's player-input step uses, the
// party step-tick rule, helpers over the one ordered-cells-to-attack table,
// a reduced motion model and the title's input-wait limits as values.
//
// Nothing here allocates: every record is fixed-size and owned by the caller
// or built on the stack; effect lists hold at most 8 effects and a square's
// thing list is never followed past 64 things.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_current_map.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_input_queue.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/rules/tk1_world_sensors.h"

struct Tk1V1MovementPipeline {
    Tk1V1InputCommandQueue input_queue;
    int32_t movement_cooldown;     // ticks during which no movement command is taken
    int32_t projectile_cooldown;   // ticks during which a step in projectile_direction is refused
    int32_t projectile_direction;  // absolute direction 0-3
    uint64_t last_step_tick;       // pipeline tick of the last change of square
    uint64_t tick_count;           // pipeline ticks processed
};

struct Tk1V1StepTiming {
    int32_t step_ticks;  // at least 1
    int32_t zero;        // copied into the projectile cooldown after a step
    uint64_t step_tick;  // the current tick when the square changed, else the previous one
    int32_t moved;       // the party no longer stands where it started
    uint64_t ticks_since_previous_step;  // only when moved
};

// Written only by a plain turn.
struct Tk1V1TurnPlan {
    int32_t applies;
    int32_t command;  // 1 left, 2 right
    int32_t old_direction;
    int32_t new_direction;
    int32_t turn_delta;  // (new - old) mod 4
    int32_t fixed[4];    // 1, 1, 0, 1
    int32_t word_one;
    int32_t word_zero;
    int32_t turned_left;
    int32_t turned_right;
};

// Flags are 0 or 1.
struct Tk1V1MovementTickReceipt {
    Tk1V1QueueStepResult queue_result;
    Tk1MoveResult move_result;  // outcome 0 also for a step onto stairs
    Tk1V1StepTiming step_timing;
    Tk1V1TurnPlan turn_plan;
    Tk1SensorEffectList leave_events;  // also the stairs square walked onto and left at once
    Tk1SensorEffectList enter_events;
    int32_t stamina_costs[TK1_PARTY_SIZE];
    int32_t stamina_damage[TK1_PARTY_SIZE];
    int32_t health_changed[TK1_PARTY_SIZE];
    int32_t redraw_flags[TK1_PARTY_SIZE];  // 768 for every charged champion
    int32_t charged_count;
    int32_t processed;  // a turn or move command was taken
    int32_t turned;     // a plain turn or stairs taken by turning
    int32_t moved;      // an ordinary step was accepted
    int32_t blocked;    // wall, door, off the map or a creature group
    int32_t blocked_by_group;
    int32_t bump_damage;
    int32_t bump_amount;       // 1
    int32_t bump_attack_type;  // 2
    uint16_t bump_wound_mask;  // 24
    int32_t bump_first_cell;   // (d + 2) mod 4, d the refused step's direction
    int32_t bump_second_cell;  // (d + 3) mod 4
    int32_t group_flag;
    int32_t blocked_flag_2;
    int32_t input_discarded;  // all ordinary queued input was dropped
    int32_t stop_waiting;
    int32_t view_moved;
    int32_t map_before, x_before, y_before, direction_before;
    int32_t stairs_taken;
    int32_t leave_events_recorded;
    int32_t destination_events_recorded;
    int32_t map_changed;
    int32_t source_is_stairs;  // the leave pass of the square left was skipped
    // Everything above is the command core's; it clears it on every call.
    Tk1PostMoveEnvironment post_move;
    int32_t post_move_resolved;
    int32_t group_deleted;
    uint16_t deleted_group;  // 0xFFFE when none
    int32_t movement_cooldown_after;
    int32_t projectile_cooldown_after;
    uint64_t last_step_tick_after;
    int32_t position_changed;
    int32_t turned_copy;
    int32_t view_moved_copy;
    int32_t input_discarded_copy;
    int32_t input_discarded_flag;
    int32_t waited_without_input;  // input discarded and not stop waiting
    int32_t view_changed;
    int32_t party_relocated;
    int32_t redraw_from_motion;
    int32_t constant_zero;
    int32_t constant_one;
    const char *core_source;
    const char *pipeline_source;
    const char *timing_source;
};

struct Tk1V1PreStepStaminaPlan {
    int32_t ok;
    int32_t charged_count;
    int32_t applied[TK1_PARTY_SIZE];
    int32_t stamina_cost[TK1_PARTY_SIZE];
    int32_t new_stamina[TK1_PARTY_SIZE];
    int32_t new_health[TK1_PARTY_SIZE];
    int32_t stamina_damage[TK1_PARTY_SIZE];
    int32_t health_changed[TK1_PARTY_SIZE];
    int32_t redraw_flags[TK1_PARTY_SIZE];
};

struct Tk1V1RoutePlan {
    int32_t valid;
    int32_t relative_step;       // 0 forward, 1 right, 2 back, 3 left; 5 turn left, 4 turn right
    int32_t absolute_direction;  // -1 for a turn
    int32_t turn;
    int32_t step;
    int32_t blocked_by_cooldown;
};

struct Tk1V1StairsApplyPlan {
    int32_t applies;
    int32_t source_map, destination_map;
    int32_t x, y, direction;
    int32_t result_kind;  // 0
    int32_t stairs_taken;
    int32_t map_changed;
    int32_t stop_waiting;
    int32_t view_moved;
};

struct Tk1V1SuccessfulStepApplyPlan {
    int32_t applies;
    int32_t map, x, y, direction;
    int32_t result_kind;  // 0
    int32_t moved;
    int32_t stop_waiting;
    int32_t view_moved;
};

struct Tk1V1BlockedResolutionPlan {
    int32_t blocked;
    int32_t processed;
    int32_t group_flag;
    int32_t bump_damage;
    int32_t bump_amount;
    int32_t bump_attack_type;
    uint16_t bump_wound_mask;
    int32_t bump_first_cell;
    int32_t bump_second_cell;
    int32_t group_flag_2;
    int32_t blocked_flag_2;
    int32_t input_discarded;
};

struct Tk1V1OrderedCellsCheck {
    int32_t table[8][4];   // the expected table
    int32_t permutations;  // every row holds four distinct cells
    int32_t distinct;      // no two rows are the same
    int32_t result;        // both
};

// The pipeline.

// Zeroes the record: an empty queue and no cooldowns. No pipeline: nothing.
void TK1_V1_MovementPipeline_InitPc34Compat(Tk1V1MovementPipeline *pipeline);
// 1 when the queue took the command; 0 for no pipeline or a refusal (the
// game view reports "QUEUE FULL").
int TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(Tk1V1MovementPipeline *pipeline,
                                                     int32_t command, int32_t x, int32_t y);
// The queue's event intake; 0 for no pipeline.
int TK1_V1_MovementPipeline_EnqueueInputPc34Compat(Tk1V1MovementPipeline *pipeline,
                                                   const Tk1V1InputEvent *event);
// Lowers both cooldowns by one, never below 0. Run before every tick, and by
// the game view when a tick is spent on something else.
void TK1_V1_MovementPipeline_DecrementCooldownsPc34Compat(Tk1V1MovementPipeline *pipeline);
// One tick: the command core, then (with a dungeon and an accepted step) the
// pits and teleporters after the step, and the pipeline's cooldowns. The
// thing data is written only to unlink a group from the party's final
// square. 1 when processed; 0 without pipeline, party or receipt.
int TK1_V1_MovementPipeline_ProcessOneTickPc34Compat(Tk1V1MovementPipeline *pipeline,
                                                     const Tk1DungeonHeader *dungeon,
                                                     Tk1DungeonThings *things, Tk1Party *party,
                                                     const int32_t *feet_values,
                                                     Tk1V1MovementTickReceipt *receipt);

// The command core: one queued command against the given cooldowns. Also run
// by the game view on copies of the queue and the party. 1, or 0 without
// pipeline, party or receipt.
int TK1_V1_MovementCommandCore_ProcessOnePc34Compat(
    Tk1V1MovementPipeline *pipeline, const Tk1DungeonHeader *dungeon,
    const Tk1DungeonThings *things, Tk1Party *party, int32_t movement_cooldown,
    int32_t projectile_cooldown, int32_t projectile_direction, uint64_t current_tick,
    uint64_t last_step_tick, const int32_t *feet_values, Tk1V1MovementTickReceipt *receipt);

// Steps of the command core as plans; 0 without a plan, else 1.
int TK1_V1_MovementCommandCore_PreStepStaminaApplyPlanPc34Compat(const Tk1Party *party,
                                                                Tk1V1PreStepStaminaPlan *plan);
int TK1_V1_MovementCommandCore_StairsApplyPlanPc34Compat(const Tk1V1StairsTransition *transition,
                                                        Tk1V1StairsApplyPlan *plan);
int TK1_V1_MovementCommandCore_SuccessfulStepApplyPlanPc34Compat(
    const Tk1MoveResult *move_result, Tk1V1SuccessfulStepApplyPlan *plan);
int TK1_V1_MovementCommandCore_BlockedResolutionPlanPc34Compat(const Tk1Party *party,
                                                              int32_t relative_step,
                                                              int32_t result_kind,
                                                              int32_t group_flag,
                                                              Tk1V1BlockedResolutionPlan *plan);
// A leave pass on (map, x, y) appended to `list` (at most 8 effects kept).
// 1 when the pass ran.
int tk1_v1_process_stair_walk_off_append(const Tk1DungeonHeader *dungeon,
                                         const Tk1DungeonThings *things, const Tk1Party *party,
                                         int map, int x, int y, Tk1SensorEffectList *list);
// 1 when the party's square exists and is stairs.
int tk1_v1_party_source_square_is_stairs(const Tk1DungeonHeader *dungeon, const Tk1Party *party);
// Unlinks the first creature group from the square's thing list (its record,
// the square's thing bit and the counts stay). 1 and the group's id, or 0
// and 0xFFFE.
int pipeline_delete_group_on_square_before_enter_sensors(const Tk1DungeonHeader *dungeon,
                                                         Tk1DungeonThings *things, int map, int x,
                                                         int y, uint16_t *deleted_group);

// Menu codes 1-8 to movement commands; 0 for any other code.
int32_t TK1_V1_Movement_CommandForGlimmerakMenuCodePc34Compat(int32_t menu_code);
// Tick-input commands 1-4 (absolute north, east, south, west) and 5, 6
// (turn left, right) as a relative step. 1, or 0 without a plan; other
// commands leave the plan zeroed.
int TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(int32_t command, int32_t facing,
                                                    int32_t movement_cooldown,
                                                    int32_t projectile_cooldown,
                                                    int32_t projectile_direction,
                                                    Tk1V1RoutePlan *plan);

// Timing.
void TK1_V1_MovementTiming_DecrementCooldownsPc34Compat(int32_t *movement_cooldown,
                                                        int32_t *projectile_cooldown);
// The slowest living champion's ticks per step, at least 1. Feet values
// (one per slot) may be null.
int32_t TK1_V1_MovementTiming_ComputePartyStepTicksPc34Compat(const Tk1Party *party,
                                                              const int32_t *feet_values);
Tk1V1StepTiming TK1_V1_MovementTiming_ApplySuccessfulStepPc34Compat(
    const Tk1Party *party, int32_t map_before, int32_t x_before, int32_t y_before,
    uint64_t current_tick, uint64_t last_step_tick, const int32_t *feet_values);
int32_t TK1_V1_MovementTiming_ComputeChampionTicksPc34Compat(int32_t load, int32_t maximum_load,
                                                             int32_t wounds, int32_t feet_value);
// The title's wait for input: at most 12 vertical blanks, the wait goes on
// while no stop was asked or no input came, and waiting never counts down
// the movement cooldown.
int32_t TK1_V1_MovementTiming_InputWaitMaxVBlanksPc34Compat(void);
int TK1_V1_MovementTiming_InputWaitStopsAfterVBlanksPc34Compat(int32_t vblanks);
int TK1_V1_MovementTiming_InputLoopContinuesPc34Compat(int stop_flag, int input_flag);
int TK1_V1_MovementTiming_VBlankWaitDecrementsMovementCooldownPc34Compat(void);

const char *TK1_V1_MovementCommandCore_SourceEvidencePc34Compat(void);
const char *TK1_V1_MovementPipeline_SourceEvidencePc34Compat(void);
const char *TK1_V1_MovementTiming_SourceEvidencePc34Compat(void);

// The ordered-cells-to-attack table (kOrderedCellsToAttack): the cell, or
// -1 when row > 7 or column > 3.
int tk1_v1_ordered_cells_to_attack_pc34(int row, int column);
const uint8_t (*tk1_v1_ordered_cells_to_attack_table_pc34(void))[4];
int tk1_v1_ordered_cells_to_attack_row_count_pc34(void);
int tk1_v1_ordered_cells_to_attack_col_count_pc34(void);
int tk1_v1_ordered_cells_to_attack_row_is_permutation_pc34(int row);
// Every output -1 first; 1 when the row was copied.
int tk1_v1_ordered_cells_to_attack_dispatch_pc34(int row, int32_t *cell0, int32_t *cell1,
                                                 int32_t *cell2, int32_t *cell3);
int tk1_v1_ordered_cells_to_attack_run_pc34(Tk1V1OrderedCellsCheck *receipt);

// A reduced motion model: one record and a small ring of commands.
enum : int32_t {
    TK1V1_MOTION_IDLE = 0,
    TK1V1_MOTION_STEPPING = 1,
    TK1V1_MOTION_STEP_FINISHED = 2,
};
struct Tk1V1MotionRecord {
    int16_t x, y;
    int16_t direction;  // 0-3
    int32_t state;
    int16_t step_cooldown;
    int16_t projectile_cooldown;
    int16_t projectile_direction;
    int16_t step_cost;
};
// Five slots, one always left free: at most four commands.
enum : int { TK1V1_COMMAND_RING_SLOTS = 5 };
struct Tk1V1CommandRing {
    int16_t commands[TK1V1_COMMAND_RING_SLOTS];
    int16_t first;
    int16_t last;
    int16_t busy;
};
void tk1v1_movement_init(Tk1V1MotionRecord *record, int x, int y, int direction);
void tk1v1_command_queue_init(Tk1V1CommandRing *ring);
// Clears busy; 1 when a non-zero command was appended.
int tk1v1_movement_poll_input(Tk1V1CommandRing *ring, int16_t command);
// The command taken, or 0 (an empty ring, or a move held back, which stays
// queued).
int tk1v1_movement_execute_step(Tk1V1MotionRecord *record, Tk1V1CommandRing *ring);
void tk1v1_movement_process_vertical_blank(Tk1V1MotionRecord *record);
int tk1v1_movement_is_in_movement(const Tk1V1MotionRecord *record);
void tk1v1_movement_set_step_cost(Tk1V1MotionRecord *record, int cost);
