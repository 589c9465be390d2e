/*
 * Holds one game-load candidate taken from the boot profile and passes calls on to it while the
 * profile is still uncommitted at the moment of handoff. The handoff moves the pointer out of the
 * profile into a single file-wide slot, and the release frees it and empties the slot for another.
 * In between, the view and the query, move and timer calls fetch the candidate through one
 * validity check and answer 0 when it fails. Callers therefore hand off first, and can't tell from
 * a bare 0 whether nothing was adopted or the candidate has stopped being valid.
 */
#include "tk2/runtime/tk2_v1_runtime_candidate.h"

#include <cstring>
#include <new>

#include "tk2/unwired/tk2_unwired_candidate_timers.h"
#include "tk2/unwired/tk2_unwired_candidate_due_timer.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// Owned once adopted; nothing else in the runtime record refers to it.
Tk2GameLoadCandidate *g_adopted = nullptr;

// Validity is asked again at every use, not just at adoption, because the forwarded calls work on
// the candidate in between. One that fails later is refused here but still fills the slot until it
// is released.
Tk2GameLoadCandidate *usable() {
    return g_adopted && tk2_v1_game_load_runtime_session_candidate_is_valid(g_adopted) ? g_adopted
                                                                                      : nullptr;
}

// Clears the caller's result when there is no usable candidate, so numbers from an earlier call
// can't be read as this one's. With a candidate, the result is left for the call to fill, and a
// null result is passed on as it came.
template <typename Result, typename Call>
int forward(Result *result, Call call) {
    Tk2GameLoadCandidate *c = usable();
    if (!c) {
        if (result) *result = Result{};
        return 0;
    }
    return call(c);
}

}  // namespace

int tk2_v1_runtime_handoff_game_load_candidate(Tk2BootProfile *p,
                                               Tk2CandidateHandoffReport *report) {
    Tk2CandidateHandoffReport r{};
    // Every exit goes through here, so the report is written on refusals too, and a null report is
    // accepted.
    auto finish = [&](int answer) {
        r.adopted = answer;
        if (report) *report = r;
        return answer;
    };
    if (!p) return finish(0);
    // Copied before the checks, so a refusal caused by a committed profile shows in the report;
    // check and seed stay 0 on any refusal.
    r.committed = p->committed;
    // These casts verify nothing: the world is recognised by its magic number below, the candidate
    // by the validity call.
    auto *c = static_cast<Tk2GameLoadCandidate *>(p->game_load_candidate);
    const auto *w = static_cast<const Tk2NewGameWorld *>(p->new_game_world);
    // The order matters: the null tests must precede the reads through c and w. The seed ties the
    // candidate to its world: with a world seed of 7, only a candidate whose id2 is 7 passes. A
    // world seed of 0 is refused outright, so two unset values never count as a match.
    if (g_tk2_runtime.profile != p || p->committed || g_adopted || !c || !w ||
        w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->valid || w->closed || w->seed == 0 ||
        !tk2_v1_game_load_runtime_session_candidate_is_valid(c) || c->id2 != w->seed)
        return finish(0);
    g_adopted = c;
    // Ownership moves here. Left in place, the pointer would have two owners and be freed twice;
    // with it cleared, the commit refuses this profile until it holds a candidate again.
    p->game_load_candidate = nullptr;
    r.check = c->id3;
    r.seed = c->id2;
    return finish(1);
}

// Hands out the raw pointer without the validity check. It stays owned here and dangles after the
// release.
Tk2GameLoadCandidate *tk2_v1_runtime_adopted_game_load_candidate(void) { return g_adopted; }

int tk2_v1_runtime_game_load_candidate_view(Tk2CandidateView *out) {
    // Cleared before the candidate is looked up, so a refused view reads as all zeros with valid
    // at 0.
    if (out) *out = Tk2CandidateView{};
    const Tk2GameLoadCandidate *c = usable();
    if (!c || !out) return 0;
    Tk2CandidateView &v = *out;
    v.valid = 1;
    // Taken from the running game's profile, not from the candidate, so it can turn 1 while a
    // candidate is still held here.
    v.committed = g_tk2_runtime.profile && g_tk2_runtime.profile->committed ? 1 : 0;
    v.check = c->id3;
    v.seed = c->id2;
    v.champion_count = c->party_state.champion_count;
    v.leader = c->party_state.leader;
    v.pools_valid = c->pool.valid ? 1 : 0;
    v.caii_storage = c->caii_slots.slots ? 1 : 0;
    v.timer_capacity = c->timer_capacity;
    // The count is of queued timers, while the capacity is the size of the table they sit in.
    v.timer_count = c->queue.count;
    // This is entry 0 of the timer table, not necessarily the next timer due: the queue's order is
    // kept apart in the heap. Type 0 marks an empty entry, which leaves the first_ fields at zero.
    if (c->timers && c->timer_capacity > 0 && c->timers[0].type != 0) {
        v.first_timer_present = 1;
        v.first_type = c->timers[0].type;
        v.first_actor = c->timers[0].actor;
        v.first_square = c->timers[0].word_a;
        v.first_payload = c->timers[0].word_b;
    }
    // The casts keep the low 16 bits of each word.
    v.sound_words[0] = (uint16_t)c->sound.enable[0];
    v.sound_words[1] = (uint16_t)c->sound.enable[1];
    return 1;
}

void tk2_v1_runtime_release_adopted_candidate(void) {
    if (!g_adopted) return;
    // The contents go first, while the object still exists, then the object itself, which must
    // have come from new. Emptying the slot makes a second release harmless and lets the handoff
    // adopt again.
    tk2_v1_game_load_runtime_session_candidate_free(g_adopted);
    delete g_adopted;
    g_adopted = nullptr;
}

// x, y and out_link are written by the forwarded call alone: without a usable candidate they keep
// their old values and just the result is cleared.
int tk2_v1_runtime_game_load_candidate_query_nearest_creature(int *x, int *y, int facing,
                                                              uint16_t *out_link,
                                                              Tk2CandidateNearestResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_query_nearest_creature(c, x, y, facing,
                                                                                 out_link, result);
    });
}

int tk2_v1_runtime_game_load_candidate_classify_move(int kind, int fx, int fy, int tx, int ty,
                                                     Tk2CandidateClassifyResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_classify_move(c, kind, fx, fy, tx, ty,
                                                                        result);
    });
}

int tk2_v1_runtime_game_load_candidate_census_moverec_square(int x, int y,
                                                             Tk2CandidateCensusResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_census_moverec_square(c, x, y, result);
    });
}

int tk2_v1_runtime_game_load_candidate_move_record_to(uint16_t link, int fx, int fy, int tx,
                                                      int ty, Tk2CandidateMoveResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_move_record_to(c, link, fx, fy, tx, ty,
                                                                         result);
    });
}

int tk2_v1_runtime_game_load_candidate_dispatch_moverec(int32_t link, int x, int y, int32_t e,
                                                        int32_t f,
                                                        Tk2CandidateDispatchResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_dispatch_moverec(c, link, x, y, e, f,
                                                                           result);
    });
}

int tk2_v1_runtime_game_load_candidate_activate_moverec_caii(uint16_t link, int x, int y,
                                                             Tk2CandidateActivateResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(c, link, x, y,
                                                                               result);
    });
}

// The tick is the caller's; the running game's own tick count is not consulted here or in the
// other timer calls.
int tk2_v1_runtime_game_load_candidate_proceed_think_timer(uint32_t tick,
                                                           Tk2CandidateThinkResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_proceed_think_timer(c, tick, result);
    });
}

int tk2_v1_runtime_game_load_candidate_proceed_actuate_timer(uint32_t tick,
                                                             Tk2CandidateActuateResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_proceed_actuate_timer(c, tick, result);
    });
}

int tk2_v1_runtime_game_load_candidate_proceed_door_step_timer(uint32_t tick,
                                                               Tk2CandidateDoorStepResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_proceed_door_step_timer(c, tick, result);
    });
}

int tk2_v1_runtime_game_load_candidate_proceed_tick_generator_timer(
    uint32_t tick, Tk2CandidateTickResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_proceed_tick_generator_timer(c, tick,
                                                                                       result);
    });
}

int tk2_v1_runtime_game_load_candidate_proceed_record_flag_timer(
    uint32_t tick, Tk2CandidateRecordFlagResult *result) {
    return forward(result, [&](Tk2GameLoadCandidate *c) {
        return tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(c, tick,
                                                                                   result);
    });
}

int tk2_v1_runtime_game_load_candidate_process_next_due_timer(uint32_t tick,
                                                              Tk2CandidateDueTimerResult *result) {
    // Doesn't use forward, whose assignment of an empty Result need not write the padding bytes.
    Tk2GameLoadCandidate *c = usable();
    if (!c) {
        // Every byte, padding included: the record is large and a caller
        // may digest it whole.
        if (result) std::memset(static_cast<void *>(result), 0, sizeof *result);
        return 0;
    }
    return tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(c, tick, result);
}

// There is no result record to clear, so the return value is the sole sign of a refusal.
int tk2_v1_runtime_game_load_candidate_change_current_map(int map) {
    Tk2GameLoadCandidate *c = usable();
    return c ? tk2_v1_game_load_runtime_session_candidate_change_current_map_to(c, map) : 0;
}
