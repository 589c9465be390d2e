// Game view: title B's start in the game view and the bridges that keep the
// view and title B's runtime in step (its mirror receipt, its state).
//
// Title B's runtime is not built yet: with no boot profile there is no
// receipt to take and nothing to synchronise, so every bridge answers 0.
#pragma once

struct M11GameView;

// Takes the boot profile's mirror receipt and applies it to the view; 1
// when a valid, complete receipt was applied.
int m11_rqz_apply_boot_profile_mirror_receipt(M11GameView *view);
// Brings the view up to date from title B's boot profile; 1 when synced.
int m11_sync_rqz_state_from_boot_profile(M11GameView *view);
