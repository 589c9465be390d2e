// Title A's FM Towns start-up gate: whether the FM Towns entrance handed the
// player over to gameplay. The launch hand-off asks it after the entrance
// transition of an FM Towns launch.
#pragma once

// True when the native start-up receipt flag is set or the entrance
// transition ended with 1 (enter) or 2 (resume).
bool tk1_v1_fmtowns_startup_handoff_allows_gameplay(int native_receipt, int transition_result);
