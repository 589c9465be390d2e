#include "tk2_v1_original_save_probe.h"

int tk2_v1_original_save_state_corpus_probe_ordered(const char *root, int32_t, Tk2V1OriginalSaveStateProbe *out) {
    if (out) *out = Tk2V1OriginalSaveStateProbe{};
    // Without the save readers nothing is scanned.
    (void)root;
    return 0;
}

int tk2_v1_original_save_state_probe_complete(const Tk2V1OriginalSaveStateProbe *p) {
    return p && p->valid && p->entry_count > 0 && p->entry_count <= TK2_ORIGINAL_SAVE_PROBE_MAX &&
                   p->entry_count == p->importable_count && p->entry_count == p->entries_loaded &&
                   p->entries_failed == 0
               ? 1
               : 0;
}
