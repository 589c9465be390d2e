// Title C's scripted-trigger boundary. No trigger records are ever bound to
// it, so it keeps no state: every question has a fixed empty answer and no
// trigger ever fires. The runtime still asks it at the points where the
// original consulted its triggers, so a later owner slots in here.
#pragma once
#include <cstddef>
#include <cstdint>

// Never defined: no built-in trigger, state or event exists.
struct Tk2Trigger;
struct Tk2TriggerState;
struct Tk2TriggerEvent;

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
