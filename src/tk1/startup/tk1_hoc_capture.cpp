#include "tk1_hoc_capture.h"

// Nothing can prove a capture until the start-up sequences exist: refusing
// keeps the launcher from claiming a proof it never saw.
int tk1_v1_startup_hoc_m12_capture_fields_pc34(const Tk1HocCaptureInput *, Tk1HocCaptureFields *out) {
    if (out) *out = Tk1HocCaptureFields{};
    return 0;
}

int tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34(const Tk1HocReceiptInput *,
                                                                 Tk1HocReceiptResult *out) {
    if (out) *out = Tk1HocReceiptResult{};
    return 0;
}
