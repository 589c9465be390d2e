// Game view: the hand-off of a title B game resumed from an rqzwin save to
// its dungeon scripts. The resume (or a probe) binds the runtime's
// hand-off record (rqz_v1_rqzwin_dsa_restored.h); from then on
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
// A title B game just resumed from the rqzwin save at `path`: the save is
// admitted as the one local save of the running dungeon, bound to the live
// game by a hand-off, and each of its script timers due at this very tick
// (parameter messages and actuator timers, the saved timers whose whole
// work is their actuator's program) runs under its own hand-off, one at a
// time, and leaves the queue so that the first tick does not run it again.
// A timer on a square with more than one actuator, or whose run fails its
// checks (and is rolled back), is left to the tick. The number of timers
// run, or -1 when the save's scripts do not bind to the game (no extended
// section, another dungeon, no script the level table names). Each run,
// refusal and a save whose scripts do not bind is told on standard error.
int M11_GameView_RestoreRQZDSASaveScripts(M11GameView *view, const char *path);
