/*
 * Runs at most one due timer of a candidate per call and reports what happened. The candidate and
 * its queue are checked first, then the head of the heap is tested against the given tick, and its
 * type selects one processor. Each processor fills its own part of a local result, from which the
 * common processed and changed flags are derived. The local result is copied out at every exit,
 * and the return value is its processed flag.
 */
#include <cstring>

#include "tk2/unwired/tk2_unwired_candidate_due_timer.h"

namespace {

// The second 32-bit word of a processor's result, whatever its name there:
// the dispatcher's changed word is read from it for every processor alike.
template <typename R>
int32_t second_word(const R &r) {
    // Guards the read at offset 4 below. The copy through memcpy lets one function read any result
    // type without aliasing trouble, but it relies on both leading members being 32 bits wide.
    static_assert(sizeof(R) >= 8);
    int32_t w;
    std::memcpy(&w, reinterpret_cast<const uint8_t *>(&r) + 4, sizeof w);
    return w;
}

// Derives the common flags from a processor's answer and the first two words of its record. An
// answer of 0 clears both flags whatever the record holds; answer 1 with words 1 and 0 gives
// processed 1 and changed 0. A new result type has to keep this order of its first two members.
template <typename R>
void take(Tk2CandidateDueTimerResult *d, int answer, const R &r) {
    int32_t first;
    std::memcpy(&first, &r, sizeof first);
    d->processed = answer && first;
    d->changed = answer && second_word(r);
}

}  // namespace

int tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateDueTimerResult *result) {
    Tk2CandidateDueTimerResult d{};
    d.tick = tick;
    // Captures d by reference, so it copies the state at the moment of the exit, not the one at
    // this point. result may be null when only the return value is wanted.
    auto finish = [&]() {
        if (result) *result = d;
        return d.processed;
    };
    // The null test has to come first, as the validity call receives the pointer.
    if (!c || !tk2_v1_game_load_runtime_session_candidate_is_valid(c)) {
        d.invalid_candidate = 1;
        return finish();
    }
    // Covers missing arrays and an empty queue, so that heap[0] below is read only when the queue
    // holds an entry.
    if (!c->timers || !c->heap || c->timer_capacity <= 0 || c->queue.count <= 0) {
        d.nothing_due = 1;
        return finish();
    }
    // The due test on a copy: the candidate's clock moves only with a
    // processor that runs.
    Tk2HeapTimerQueue probe = c->queue;
    probe.now = tick;
    // heap[0] is an index into timers. It is range-checked before timers is read, and a head
    // outside the table is reported as nothing_due, just like a timer whose time has not come.
    const int16_t head = c->heap[0];
    if (!tk2_v1_timer_is_due(&probe) || head < 0 || head >= c->timer_capacity) {
        d.nothing_due = 1;
        return finish();
    }
    // Recorded before the switch, so the type is reported even when no processor exists for it.
    d.type = c->timers[head].type;
    switch (tk2_candidate_timer_processor(d.type)) {
    case TK2_CANDIDATE_TIMER_WEATHER:
        // This processor receives the whole result and sets its flags itself, so take is not used.
        tk2_v1_game_load_candidate_proceed_weather(c, tick, &d);
        break;
    case TK2_CANDIDATE_TIMER_TICK_GENERATOR: {
        const int a = tk2_v1_game_load_runtime_session_candidate_proceed_tick_generator_timer(
            c, tick, &d.tick_generator);
        // Read by member name instead of through take: success here always counts as a change.
        d.processed = d.changed = a && d.tick_generator.ok;
        break;
    }
    case TK2_CANDIDATE_TIMER_THINK:
        // take gets the record by reference and reads it only in its body, after the processor
        // call among the arguments has filled it. Passing the record by value could copy it before
        // that call, because the order in which arguments are evaluated is not fixed. The cases
        // below depend on the same thing.
        take(&d, tk2_v1_game_load_runtime_session_candidate_proceed_think_timer(c, tick, &d.think),
             d.think);
        break;
    case TK2_CANDIDATE_TIMER_MOVE_RECORD:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_moverec_timer(c, tick, &d.move_record),
             d.move_record);
        break;
    case TK2_CANDIDATE_TIMER_DOOR_STEP:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_door_step_timer(c, tick, &d.door_step),
             d.door_step);
        break;
    case TK2_CANDIDATE_TIMER_ACTUATE:
        take(&d, tk2_v1_game_load_runtime_session_candidate_proceed_actuate_timer(c, tick, &d.actuate),
             d.actuate);
        break;
    case TK2_CANDIDATE_TIMER_DESTROY_DOOR:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_destroy_door_timer(c, tick,
                                                                                    &d.destroy_door),
             d.destroy_door);
        break;
    case TK2_CANDIDATE_TIMER_CHAMPION_RESET:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_process_0c_timer(c, tick,
                                                                                  &d.champion_reset),
             d.champion_reset);
        break;
    case TK2_CANDIDATE_TIMER_RESURRECTION:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_resurrection_timer(c, tick,
                                                                                    &d.resurrection),
             d.resurrection);
        break;
    case TK2_CANDIDATE_TIMER_SOUND:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_process_sound_timer(c, tick, &d.sound),
             d.sound);
        break;
    case TK2_CANDIDATE_TIMER_CLOUD:
        take(&d, tk2_v1_game_load_runtime_session_candidate_proceed_cloud_timer(c, tick, &d.cloud),
             d.cloud);
        break;
    case TK2_CANDIDATE_TIMER_MISSILE:
        take(&d, tk2_v1_game_load_runtime_session_candidate_proceed_missile_timer(c, tick, &d.missile),
             d.missile);
        break;
    case TK2_CANDIDATE_TIMER_LIGHT:
        take(&d, tk2_v1_game_load_runtime_session_candidate_proceed_light_timer(c, tick, &d.light),
             d.light);
        break;
    case TK2_CANDIDATE_TIMER_ENCHANT_COUNTDOWN:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_hero_ench_flag_timer(
                 c, tick, &d.enchant_countdown),
             d.enchant_countdown);
        break;
    case TK2_CANDIDATE_TIMER_ENCHANT_POWER:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_ench_power_timer(c, tick,
                                                                                  &d.enchant_power),
             d.enchant_power);
        break;
    case TK2_CANDIDATE_TIMER_POISON:
        take(&d, tk2_v1_game_load_runtime_session_candidate_proceed_poison_timer(c, tick, &d.poison),
             d.poison);
        break;
    case TK2_CANDIDATE_TIMER_ORNAMENT_ANIMATOR:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_ornate_animator_timer(
                 c, tick, &d.ornament_animator),
             d.ornament_animator);
        break;
    case TK2_CANDIDATE_TIMER_RECORD_FLAG:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(c, tick,
                                                                                   &d.record_flag),
             d.record_flag);
        break;
    case TK2_CANDIDATE_TIMER_ORNAMENT_NOISE:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_ornate_noise_timer(c, tick,
                                                                                    &d.ornament_noise),
             d.ornament_noise);
        break;
    case TK2_CANDIDATE_TIMER_NEW_CREATURE:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_alloc_creature_timer(c, tick,
                                                                                      &d.new_creature),
             d.new_creature);
        break;
    case TK2_CANDIDATE_TIMER_ITEM_BONUS:
        take(&d,
             tk2_v1_game_load_runtime_session_candidate_proceed_process_0e_timer(c, tick,
                                                                                  &d.item_bonus),
             d.item_bonus);
        break;
    case TK2_CANDIDATE_TIMER_NONE:
        // processed stays 0 and this branch does no queue work, so a caller that loops until
        // nothing_due has to stop on no_processor as well.
        d.no_processor = 1;
        break;
    }
    return finish();
}
