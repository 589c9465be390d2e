/*
 * Reduces the full save corpus probe to a smaller, fixed-size record and offers tests on it. The
 * ordered probe fills a temporary full probe, copies what is needed and lets the temporary go, so
 * the result does not depend on it. The unordered entry point simply passes 0 as the byte order
 * flag.
 */
#include "tk2/saves/tk2_v1_original_save_probe.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "tk2/saves/tk2_v1_save_corpus.h"

void tk2_v1_original_save_state_probe_from_corpus(const Tk2SaveStateProbe *full,
                                                  Tk2V1OriginalSaveStateProbe *out) {
    if (!out) return;
    *out = Tk2V1OriginalSaveStateProbe{};
    if (!full) return;
    out->valid = full->valid;
    out->all_accepted = full->all_accepted;
    // The totals are copied uncapped while the entry list is cut at the limit. If more saves are
    // importable than fit, entry_count falls short of importable_count and the completeness test
    // fails.
    out->importable_count = full->importable;
    out->entries_loaded = full->loaded;
    out->entries_failed = full->failed;
    out->check = full->check;
    const int limit = TK2_ORIGINAL_SAVE_PROBE_MAX;
    const int n = full->entry_count < limit ? full->entry_count : limit;
    out->entry_count = (uint8_t)n;
    for (int i = 0; i < n; ++i) {
        const Tk2SaveStateEntry &e = full->entries[i];
        Tk2V1OriginalSaveStateEntry &o = out->entries[i];
        o.kind = e.scan.kind;
        // A path too long for the field is cut but stays terminated.
        std::snprintf(o.path, sizeof o.path, "%s", e.scan.path);
        o.payload_size = (uint32_t)e.scan.payload_length;
        o.check = e.check;
        o.big_endian = e.scan.big_endian;
    }
}

int tk2_v1_original_save_state_corpus_probe_ordered(const char *root, int32_t big_endian,
                                                    Tk2V1OriginalSaveStateProbe *out) {
    if (!out) return 0;
    *out = Tk2V1OriginalSaveStateProbe{};
    if (!root) return 0;
    auto full = std::make_unique<Tk2SaveStateProbe>();
    // The output was cleared beforehand, so a failed probe leaves it empty. Any nonzero order flag
    // is passed on as 1.
    if (!tk2_v1_wmsave_state_corpus_probe_ordered(root, big_endian ? 1 : 0, full.get())) return 0;
    tk2_v1_original_save_state_probe_from_corpus(full.get(), out);
    return 1;
}

// Requires at least one entry, so an empty corpus is not complete even when nothing failed.
int tk2_v1_original_save_state_probe_complete(const Tk2V1OriginalSaveStateProbe *p) {
    return p && p->valid && p->entry_count > 0 && p->entry_count <= TK2_ORIGINAL_SAVE_PROBE_MAX &&
                   p->entry_count == p->importable_count && p->entry_count == p->entries_loaded &&
                   p->entries_failed == 0
               ? 1
               : 0;
}

int tk2_v1_original_save_state_entry_equal(const Tk2V1OriginalSaveStateEntry *a,
                                           const Tk2V1OriginalSaveStateEntry *b) {
    // Byte order flags are compared as true or false, so 1 and 2 match. Two null pointers do not
    // count as equal.
    return a && b && a->kind == b->kind && a->payload_size == b->payload_size &&
                   a->check == b->check && (a->big_endian != 0) == (b->big_endian != 0) &&
                   std::strncmp(a->path, b->path, sizeof a->path) == 0
               ? 1
               : 0;
}

int tk2_v1_original_save_state_corpus_probe(const char *root, Tk2V1OriginalSaveStateProbe *out) {
    return tk2_v1_original_save_state_corpus_probe_ordered(root, 0, out);
}
