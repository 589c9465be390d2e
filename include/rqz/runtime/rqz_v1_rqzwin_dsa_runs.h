// Dungeon-script runs in the running title B game. A saved rqzwin timer
// that falls due on a square holding DSA actuators (sensor kind 47) runs,
// for each actuator, the program action its state and the timer's action
// and position select; the game's death, damage, equip and cursor events
// ask the DSA filters the dungeon names. Every run happens on a scratch copy
// of the runtime and the dungeon bytes; what it changed reaches the live
// game only after it has been checked, and a run that fails anywhere
// leaves the live game byte for byte as it was.
//
// Results are 1 success, 0 failure, unless said otherwise.
#pragma once
#include <cstdint>

#include "rqz/dsa/rqz_v1_dsa_machine.h"
#include "rqz/runtime/rqz_v1_monster.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"

enum : int {
    RQZ_DSA_RUN_PARAMETERS = 26,
    RQZ_DSA_FILTER_ATTACK = 0,
    RQZ_DSA_FILTER_CURSOR = 9,
    RQZ_DSA_FILTER_DEATH = 11,
    RQZ_DSA_FILTER_EQUIP = 12,
    RQZ_DSA_FILTER_DAMAGE = 15,
};

// An actuator resolved to its program.
struct RqzV1DsaFilterBinding {
    RqzV1DsaLocation location;
    uint8_t local_index;   // 0-31
    uint8_t global_index;  // the DSA's index among the imported programs
    uint16_t reserved;
    uint32_t bound;
};

struct RqzV1DsaTimerAction {
    RqzV1DsaFilterBinding binding;
    uint32_t location_code;
    int32_t state;
    int32_t column;   // action + 3 x position
    int32_t ordinal;  // among the programs of the same DSA and state
};

// Level map: which DSA a level's local index names.
int rqz_v1_runtime_set_rqzwin_dsa_level_entry(RqzV1Runtime *runtime, int level, int local_index, int dsa_index);
// Rebuilds the level map from the resumed save's per-level table of the
// extended metadata (empty without one): the number of entries, -1 without
// a runtime.
int rqz_v1_runtime_bind_rqzwin_dsa_level_map(RqzV1Runtime *runtime);

int rqz_v1_runtime_has_verified_rqzwin_extended_dsa_tail(const RqzV1Runtime *runtime);
int rqz_v1_runtime_resolve_rqzwin_dsa_filter_binding(const RqzV1Runtime *runtime, const RqzV1Dungeon *dungeon,
                                                     const RqzV1DsaLocation *location, RqzV1DsaFilterBinding *out);
int rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(const RqzV1Runtime *runtime, const RqzV1Dungeon *dungeon,
                                                    const RqzV1DsaLocation *location, int action, int position,
                                                    RqzV1DsaTimerAction *out);
// The per-type forms: the saved timer must be live, of the resolver's
// type, with action and position in range and on the location's square.
int rqz_v1_runtime_resolve_rqzwin_typed_dsa_timer_action(const RqzV1Runtime *runtime, const RqzV1Dungeon *dungeon,
                                                         const RqzV1DsaLocation *location,
                                                         const RqzV1RqzwinTimer *timer, int type,
                                                         RqzV1DsaTimerAction *out);
int rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_runner(RqzV1Runtime *runtime, const RqzV1DsaFilterBinding *binding,
                                                          int state, int ordinal, uint32_t location_code,
                                                          RqzV1DsaStackRunner *out);
// The per-type preparers are this one with their type (5, 6, 7, 8, 9, 10
// or 102): the timer must be live, of that type, with byte 9 at most 2,
// byte 8 at most 3 and on the location's square.
int rqz_v1_runtime_prepare_rqzwin_activate_dsa_timer_stack_runner(RqzV1Runtime *runtime, const RqzV1Dungeon *dungeon,
                                                                  const RqzV1DsaLocation *location,
                                                                  const RqzV1RqzwinTimer *timer, int type,
                                                                  RqzV1DsaStackRunner *runner,
                                                                  const RqzV1DsaImportedAction **action);
int rqz_v1_runtime_prepare_rqzwin_parameter_message_dsa_timer_stack_runner(
    RqzV1Runtime *runtime, const RqzV1Dungeon *dungeon, const RqzV1DsaLocation *location,
    const RqzV1RqzwinTimer *timer, RqzV1DsaStackRunner *runner, const RqzV1DsaImportedAction **action,
    int32_t *parameters, int *parameter_count, int *queue_index, uint32_t *parameter_hash);

int rqz_v1_runtime_rqzwin_timer_pool_counts_valid(const RqzV1Runtime *runtime);
// The one queue position that holds the timer's pool record; two or none fail.
int rqz_v1_runtime_find_saved_timer_queue_slot(const RqzV1Runtime *runtime, const RqzV1RqzwinTimer *timer,
                                               int *queue_index);

// The tick's entry points for one actuator of a due timer.
int rqz_v1_runtime_execute_rqzwin_saved_queued_timer_dsa_stack_action(RqzV1Runtime *runtime,
                                                                      const RqzV1Dungeon *dungeon,
                                                                      const RqzV1DsaLocation *location,
                                                                      int queue_index);
int rqz_v1_runtime_execute_rqzwin_saved_parameter_message_dsa_stack_action(RqzV1Runtime *runtime,
                                                                           const RqzV1Dungeon *dungeon,
                                                                           const RqzV1DsaLocation *location,
                                                                           const RqzV1RqzwinTimer *timer);
// A saved timer given by its pool record (types 8, 9, 10 and 102 only).
int rqz_v1_runtime_execute_rqzwin_saved_timer_dsa_stack_action(RqzV1Runtime *runtime, const RqzV1Dungeon *dungeon,
                                                               const RqzV1DsaLocation *location,
                                                               const RqzV1RqzwinTimer *timer);
// A copy of the execution receipt while it is current; else 0.
int rqz_v1_runtime_get_last_rqzwin_dsa_execution_receipt(const RqzV1Runtime *runtime, RqzV1DsaExecutionReceipt *out);
void rqz_v1_runtime_record_saved_timer_dsa_execution(RqzV1Runtime *runtime, int queue_index, int pool_index,
                                                     const RqzV1DsaImportedAction *action);
// 1 when the receipt is valid and everything it records still holds.
int rqz_v1_runtime_dsa_execution_receipt_current(const RqzV1Runtime *runtime);

// One program action on a scratch copy, checked and then committed. The
// parameters (at most 26) are written back on success, and so is the
// runner with its counters and record.
int rqz_v1_runtime_run_rqzwin_dsa_filter_stack_action(RqzV1Runtime *runtime, RqzV1DsaStackRunner *runner,
                                                      const RqzV1DsaImportedAction *action, int32_t *parameters,
                                                      int parameter_count, void *extra);

// The filters the game asks.
int rqz_v1_runtime_execute_rqzwin_special_filter_action(RqzV1Runtime *runtime, int kind, int action,
                                                        int32_t *parameters, int parameter_count);
int rqz_v1_runtime_execute_rqzwin_character_death_filter(RqzV1Runtime *runtime, int champion);
int rqz_v1_runtime_execute_rqzwin_equip_filter(RqzV1Runtime *runtime, int champion, int slot, uint16_t taken_out,
                                               uint16_t put_in);
// 1 with the filtered damage (0 cancels the blow); 0 keeps the incoming.
int rqz_v1_runtime_execute_rqzwin_damage_character_filter(RqzV1Runtime *runtime, int champion, int damage,
                                                          int wounds, int attack, int *out_damage);
int rqz_v1_runtime_execute_rqzwin_cursor_read_game_filter(RqzV1Runtime *runtime, uint16_t object);
int rqz_v1_runtime_execute_rqzwin_cursor_resume_saved_game_filter(RqzV1Runtime *runtime, uint16_t object);
// The hand bridge: the empty hand 0xFFFE is handed on as 0xFFFF. The
// number of filter runs that succeeded.
int rqz_v1_runtime_rqzwin_leader_hand_filters(RqzV1Runtime *runtime, uint16_t object);

// Attack and movement filters, bound into the creature rules' filter
// bindings: the binding's callback runs the selected action through the
// checked run with the adapter's runtime and runner.
struct RqzV1DsaFilterAdapter {
    RqzV1Runtime *runtime;
    RqzV1DsaStackRunner runner;
};
// The action index of (DSA index, state, ordinal), or -1.
int rqz_v1_runtime_rqzwin_dsa_find_filter_action(const RqzV1DsaState *state, const int32_t keys[3]);
int rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_adapter(RqzV1Runtime *runtime, const RqzV1DsaFilterBinding *binding,
                                                          int state, int ordinal, uint32_t location_code,
                                                          RqzV1DsaFilterAdapter *out);
int rqz_v1_runtime_rqzwin_dsa_filter_stack_runner_callback(int action, int32_t *parameters, int count, void *extra,
                                                           void *adapter);
// The attack filter's square (key 0x3000000), bound with action 0 at position 0.
int rqz_v1_runtime_resolve_rqzwin_attack_filter_stack_action(RqzV1Runtime *runtime, RqzV1DsaFilterBinding *binding,
                                                             int *state, int *ordinal, uint32_t *location_code);
int rqz_v1_runtime_bind_rqzwin_attack_filter_stack_runtime(RqzV1Runtime *runtime, const RqzV1DsaFilterBinding *binding,
                                                           int state, int ordinal, uint32_t location_code,
                                                           int level_word, RqzV1AttackFilterBinding *out,
                                                           RqzV1DsaFilterAdapter *adapter);
// The binding's level (0-11) is its slot; levels 12-63 cannot be bound.
int rqz_v1_runtime_bind_rqzwin_movement_filter_stack_runtime(RqzV1Runtime *runtime,
                                                             const RqzV1DsaFilterBinding *binding, int state,
                                                             int ordinal, uint32_t location_code, int level_word,
                                                             RqzV1MovementFilterBinding *out,
                                                             RqzV1DsaFilterAdapter *adapter);
// Up to twelve movement filters at once, one a slot; a slot used twice or
// two bindings of one action are refused.
struct RqzV1DsaMultiRunner {
    RqzV1Runtime *runtime;
    const RqzV1DsaState *state;
    int32_t count;
    RqzV1DsaStackRunner runners[12];
    int32_t slot_of_runner[12];
};
int rqz_v1_runtime_bind_rqzwin_movement_filter_stack_runtime_multi(RqzV1Runtime *runtime,
                                                                   const RqzV1DsaFilterBinding *bindings,
                                                                   const int32_t *states, const int32_t *ordinals,
                                                                   int count, int level_word,
                                                                   RqzV1MovementFilterBinding *out,
                                                                   RqzV1DsaMultiRunner *multi);
int rqz_v1_runtime_rqzwin_movement_filter_stack_runner_callback(int action, int32_t *parameters, int count,
                                                                void *extra, void *multi);
