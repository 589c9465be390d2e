// Title B's lines of the --debug trace (debug_trace_m11.h), read from its
// own runtime: after an action its state ("game-state game=rqz
// source=rqz-runtime ..."), what the trace can say of it
// ("game-debug-capabilities") and one "game-entity" line per active
// creature group; and, every pass while the party stays on its square, a
// "game-event ... type=monster-moved" line for each group that moved and a
// "type=champion-pending-damage" line for each champion whose damage still
// to be taken changed, followed by a "game-health" line when its health
// changed too. Main thread only; the caller checks the debug switch.
#pragma once

#include <cstdint>
#include <cstdio>

struct M11GameView;
struct RqzV1Runtime;

// The lines of one pass over a title B game's runtime to `out`; nothing
// without a running runtime. `launch` tells one launch's passes from the
// next's (a new launch starts a new snapshot, as does another level, party
// square or number of groups).
void m11_debug_rqz_native_state(std::FILE *out, const RqzV1Runtime *runtime, uint32_t launch, int after_action);
// The same for the view's title B game (kind 5), to standard error.
void m11_debug_rqz_view_state(const M11GameView *view, int after_action);
