#include "front_mirror_decision_m11.h"

int m11_build_tk1_hoc_front_mirror_runtime_decision(M11GameView *view, const M11ViewportCell *cell,
                                                    M11Tk1FrontMirrorDecision *out) {
    if (!out) return 0;
    *out = M11Tk1FrontMirrorDecision{};
    // The mirror's sensor and render receipts are not wired into the game
    // view yet: "not available" leaves the decision empty.
    (void)view;
    (void)cell;
    return 1;
}
