// Title C's scripted-trigger boundary. No trigger records are ever bound to
// it, so it keeps no state: every question has a fixed empty answer and no
// trigger ever fires. The runtime still asks it at the points where the
// original consulted its triggers, so a later owner slots in here.
#pragma once
#include <cstddef>
#include <cstdint>

// What the tick reads of a trigger, its state and the event a fire leaves;
// none ever exists here.
struct Tk2Trigger {
    int32_t id, enabled, kind;  // the tick offers kind 3, the timed triggers
    int32_t once;               // fires at most once
    uint32_t interval_ms;
};
struct Tk2TriggerState {
    int32_t fire_count;
    uint32_t last_fire_ms;
};
// Kinds: 1 toggle a door, 2 open it, 3 close it, 4 open it (plates only),
// 5 a message, 6 move the party (triggers only).
struct Tk2TriggerEvent {
    int32_t valid, kind, x, y, map;
    const char *text;
};

void tk2_v1_trigger_reset_state(void);
void tk2_v1_trigger_set_now_ms(uint32_t now_ms);                  // not kept
uint32_t tk2_v1_trigger_get_now_ms(void);                         // 0
int tk2_v1_trigger_get_builtin_count(void);                       // 0
const Tk2Trigger *tk2_v1_trigger_get_builtin(int index);          // none
int tk2_v1_trigger_lookup_index(const char *name);                // -1
int tk2_v1_trigger_fire(int trigger_id);                          // 1
int tk2_v1_trigger_tick(uint32_t now_ms);                         // 0
int tk2_v1_trigger_signal_square_entered(int map, int x, int y);  // 0
int tk2_v1_trigger_signal_item_used(uint16_t item_link);          // 0
int tk2_v1_trigger_signal_combat_ended(void);                     // 0
int tk2_v1_trigger_get_fire_count(int trigger_id);                // -1
int tk2_v1_trigger_is_active(int trigger_id);                     // 0
const Tk2TriggerState *tk2_v1_trigger_get_state(int trigger_id);  // none
const Tk2TriggerEvent *tk2_v1_trigger_last_event(void);           // none
// 0: nothing is copied and the out bytes are left alone.
int tk2_v1_trigger_copy_last_event(void *out, size_t size);
uint64_t tk2_v1_trigger_total_fires(void);    // 0
uint64_t tk2_v1_trigger_total_signals(void);  // 0
const char *tk2_v1_trigger_source_evidence(void);
