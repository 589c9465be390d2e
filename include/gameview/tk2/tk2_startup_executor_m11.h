// Title C's start-up executor as the game view calls it: each call builds
// the snapshot of the view's start-up facts (profile, start-up active flag,
// save folder, last session, slot mask, selected row) on the stack, hands it
// to the executor and gives its answer back in the view's own receipts.
// Main thread only.
#pragma once
#include <cstdint>

#include "gameview/tk2/tk2_startup_action_m11.h"
#include "tk2/startup/tk2_v1_boot_startup_bridge.h"

struct M11GameView;

// The snapshot of the running title C view (null profile otherwise).
Tk2StartupSnapshot m11_tk2_startup_snapshot(const M11GameView *view);

// The executor's idle step; `idle_value` nonzero asks for a redraw. 1 with
// the host receipt, 0 (receipt cleared) without a title C profile or while
// the start-up is not active.
int m11_tk2_boot_runtime_startup_idle(M11GameView *view, int idle_value, Tk2StartHostReceipt *out);

// The executor's key step with the fixed command 9 (confirm) and the
// session callback; `result` is the outcome kind (TK2_START_OUTCOME_*). 1
// with the action receipt, 0 (both cleared) otherwise.
int m11_tk2_boot_runtime_startup_input(M11GameView *view, int *result, Tk2StartupActionReceipt *out);

// The executor's click step at (x, y) of the 320 x 200 picture; as above.
int m11_tk2_boot_runtime_startup_pointer(M11GameView *view, int32_t x, int32_t y, int *result,
                                         Tk2StartupActionReceipt *out);

// The start menu's view model for this frame (the view's frame counter as
// its tick); 1 on success.
int m11_tk2_boot_runtime_startup_view_model(const M11GameView *view, Tk2StartViewModel *out);

// The session callback handed to the executor: the view commits saved
// games through its own resume, so the executor's session is never taken
// over here. Always 0.
int m11_tk2_startup_apply_session_callback(void *context, const Tk2SessionRecord *session);

// The first launch's receipt: its menu facts (save folder, last session,
// slot mask) become the view's, the cursor goes to the new-game row, and
// its host part is applied as m11_tk2_startup_apply_host_receipt does. 0-2
// as that; 0 also without a receipt or its menu.
int m11_tk2_startup_apply_launch_receipt(M11GameView *view, const Tk2StartLaunchReceipt *receipt);
