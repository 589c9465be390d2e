/*
 * Allows gameplay for a nonzero native receipt or transition result 1 or 2.
 */
#include "tk1/startup/tk1_fmtowns_startup_gate.h"

bool tk1_v1_fmtowns_startup_handoff_allows_gameplay(int native_receipt, int transition_result) {
    return native_receipt != 0 || transition_result == 1 || transition_result == 2;
}
