// Game view: the hand-off of a title B game resumed from an rqzwin save to
// its dungeon scripts, for captures and boot probes. A probe binds the
// runtime's hand-off record (rqz_v1_rqzwin_dsa_restored.h); from then on
// the view's viewport check holds only while that record still describes
// the live game (its tick, its dungeon, its script chain), and the outcome
// of a restored timer run under it is kept only while it is current. These
// checks change nothing in the game.
#pragma once
#include <cstdint>

struct M11GameView;
struct RqzV1DsaHandoff;
struct RqzV1DsaLocation;
struct RqzV1DsaRestoredTimerReceipt;

// Makes the record pending and keeps it: 1 when it matches the live game;
// 0 otherwise (the record is dropped but stays pending, so the viewport
// check keeps failing until a matching record is bound).
int M11_GameView_BindRQZDSASaveRuntimeHandoff(M11GameView *view, const RqzV1DsaHandoff *handoff);
// 1 when no hand-off is pending, or the pending one still matches the
// running title B game; 0 otherwise.
int m11_rqz_dsa_save_runtime_viewport_current(const M11GameView *view);
// Keeps the outcome of a restored timer: 1 when the viewport check holds
// and the runtime confirms the receipt; 0 (the outcome cleared) otherwise.
int M11_GameView_CommitRQZDSARestoredTimerOutcome(M11GameView *view, const RqzV1DsaRestoredTimerReceipt *receipt);
// Runs the saved timer at the queue position for the location under the
// pending hand-off and commits its outcome: 1 when it ran and was kept.
int M11_GameView_ExecuteRQZDSARestoredTimer(M11GameView *view, const RqzV1DsaLocation *location, int32_t queue_index);
