// Game view: title B's start in the game view and the bridges that keep the
// view and title B's runtime in step (its mirror receipt, its state).
//
// The mirror receipt and state sync are not built yet and answer 0.
#pragma once

struct M11GameView;

// Takes the boot profile's mirror receipt and applies it to the view; 1
// when a valid, complete receipt was applied.
int m11_rqz_apply_boot_profile_mirror_receipt(M11GameView *view);
// Brings the view up to date from title B's boot profile; 1 when synced.
int m11_sync_rqz_state_from_boot_profile(M11GameView *view);
// Fills the game view's title B query table (party, squares, thing lists)
// from the running profile's runtime; 1 when a game runs.
int m11_rqz_install_runtime_queries(M11GameView *view);
