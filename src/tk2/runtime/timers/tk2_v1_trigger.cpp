/*
 * Answers every trigger question with a constant and keeps no state. Setting the clock, ticking or
 * signalling therefore changes nothing that a later query can see, and the calls may come in any
 * order. Pointer answers are null, so callers must test them before use.
 */
#include "tk2/runtime/timers/tk2_v1_trigger.h"

void tk2_v1_trigger_reset_state(void) {}

void tk2_v1_trigger_set_now_ms(uint32_t) {}

uint32_t tk2_v1_trigger_get_now_ms(void) { return 0; }

int tk2_v1_trigger_get_builtin_count(void) { return 0; }

const Tk2Trigger *tk2_v1_trigger_get_builtin(int) { return nullptr; }

int tk2_v1_trigger_lookup_index(const char *) { return -1; }

// A fire answers 1 ("nothing to apply"): the runtime applies an event only
// after a fire that answered 0.
int tk2_v1_trigger_fire(int) { return 1; }

int tk2_v1_trigger_tick(uint32_t) { return 0; }

int tk2_v1_trigger_signal_square_entered(int, int, int) { return 0; }

int tk2_v1_trigger_signal_item_used(uint16_t) { return 0; }

int tk2_v1_trigger_signal_combat_ended(void) { return 0; }

// Gives -1 and not 0, so a caller can tell an unknown trigger from one that exists but has not
// fired.
int tk2_v1_trigger_get_fire_count(int) { return -1; }

int tk2_v1_trigger_is_active(int) { return 0; }

const Tk2TriggerState *tk2_v1_trigger_get_state(int) { return nullptr; }

const Tk2TriggerEvent *tk2_v1_trigger_last_event(void) { return nullptr; }

// Returns 0 and leaves the destination buffer untouched, so its contents must not be read
// afterwards.
int tk2_v1_trigger_copy_last_event(void *, size_t) { return 0; }

uint64_t tk2_v1_trigger_total_fires(void) { return 0; }

uint64_t tk2_v1_trigger_total_signals(void) { return 0; }

const char *tk2_v1_trigger_source_evidence(void) {
    return "No decoded record chain or actuator owner is bound to the trigger boundary: no "
           "trigger, message, coordinate or target is retained, so every question has its "
           "fixed empty answer and nothing fires.";
}
