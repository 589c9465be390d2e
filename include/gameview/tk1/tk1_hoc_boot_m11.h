// Title A's hall-of-champions boot summary of the running view: built from
// what the host presented (tk1_hoc_boot_receipts.h), kept for the view's
// boot-probe receipt. One process-wide record that belongs to the view that
// built it last; another view finds none. Main thread only.
#pragma once
#include "tk1/startup/tk1_hoc_proof_chain.h"

struct M11GameView;

// Builds the summary for a title A view from the host's facts, adding the
// size of the party's map. 1 when built; 0 (and the record forgotten) for
// another title or missing facts.
int m11_tk1_hoc_boot_summary_update(const M11GameView *view, const Tk1V1HocHostFacts *facts);
// The view's summary, or null when it has none.
const Tk1V1HocBootProbeSummary *m11_tk1_hoc_boot_summary(const M11GameView *view);
// The ownership receipt of the capture the summary was built from, or null
// when the view has no summary.
const Tk1V1HocCaptureOwnership *m11_tk1_hoc_capture_ownership(const M11GameView *view);
void m11_tk1_hoc_boot_summary_reset(void);
