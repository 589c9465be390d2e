// What a DSA run leaves behind besides its effects: the rqzwin global
// variables written back into the pool's records, the DSA's new state
// stored where its state mode keeps it (mode 0 in the actuator's fourth
// byte, mode 1 in the DSA header and the kept copy of the save's DSA
// section, mode 2 in the actuator's fourth word), and the check that the
// rqzwin timer queue is still a heap.
//
// The persist functions answer 1 when the state was stored, else 0 with
// nothing changed.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

// The runner's identity and counters before and after a run.
struct RqzV1DsaRunnerOutcome {
    int32_t bound;
    int32_t dsa_index, state, ordinal;
    uint16_t actuator;  // the sensor's thing id
    int32_t run_count, transfer_count;
    int32_t result;           // the run's result value
    int32_t relative_change;  // the run's next field
    int32_t resolved_state;   // the last transfer's resolved state
};

// The new state, or -1: one more run without a transfer gives the result
// value when it is 0 or more, else the old state plus the relative change
// (0 to 4,294,967,295); one more transfer gives its resolved state;
// anything else, or another ordinal, is refused.
int64_t rqz_v1_dsa_new_state(const RqzV1DsaRunnerOutcome *before, const RqzV1DsaRunnerOutcome *after);

// 0 (also for a count of 0), or -1.
int rqz_v1_runtime_write_rqzwin_global_variables(RqzV1Runtime *runtime);
int rqz_v1_runtime_persist_rqzwin_localstate0_dsa(RqzV1Runtime *runtime, const RqzV1DsaRunnerOutcome *before,
                                                  const RqzV1DsaRunnerOutcome *after);
int rqz_v1_runtime_persist_rqzwin_localstate1_dsa(RqzV1Runtime *runtime, const RqzV1DsaRunnerOutcome *before,
                                                  const RqzV1DsaRunnerOutcome *after);
int rqz_v1_runtime_persist_rqzwin_localstate2_dsa(RqzV1Runtime *runtime, const RqzV1DsaRunnerOutcome *before,
                                                  const RqzV1DsaRunnerOutcome *after);

// 1 when timer a comes before timer b in the queue's order.
int rqz_v1_rqzwin_timer_before(const RqzV1RqzwinTimerSummary *a, int index_a, const RqzV1RqzwinTimerSummary *b,
                               int index_b);
// 1 when the saved timer queue is a min-heap in that order.
int rqz_v1_runtime_validate_rqzwin_timer_heap(const RqzV1Runtime *runtime);
