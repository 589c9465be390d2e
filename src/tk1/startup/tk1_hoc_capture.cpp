/*
 * Checks a published capture receipt by working out its chain hash again, then combines that
 * import with an ownership receipt and media flags into one set of fields. Both functions clear
 * their output before looking at the other arguments, so an early return leaves zeros and not
 * stale data. The two meet at the chain hash: the fields accept an import only when it carries the
 * same hash as the ownership receipt.
 */
#include "tk1/startup/tk1_hoc_capture.h"

#include <cstring>

namespace {

bool is_tk1(const char *game_id) { return game_id && std::strcmp(game_id, "tk1") == 0; }

}  // namespace

int tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34(const char *game_id,
                                                                 const Tk1V1HocCapturePublish *publish,
                                                                 uint32_t expected_chain, Tk1V1HocCaptureImport *out) {
    if (!out) return 0;
    *out = Tk1V1HocCaptureImport{};
    if (!publish) return 0;
    // Another title is not an error here: the call returns 1 but valid stays 0, so callers must
    // read valid as well as the return value.
    if (!is_tk1(game_id)) return 1;
    const Tk1V1HocCapturePublish &p = *publish;
    Tk1V1HocCaptureImport &i = *out;
    i.valid = 1;
    i.published = i.published_again = p.valid && p.published ? 1 : 0;
    i.flag_one = 1;
    for (int k = 0; k < 4; ++k) i.flags[k] = p.flags[k];
    i.width = p.width;
    i.height = p.height;
    i.bytes = p.bytes;
    i.frame_hash = p.frame_hash;
    i.route = p.route;
    i.chain_hash = p.chain_hash;
    i.expected_chain = expected_chain;
    // Hashed with the full route, not p.route, so a receipt chained over a partial route cannot
    // match even if its own values agree with each other.
    const uint32_t whole_route = tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(
        p.width, p.height, p.bytes, p.frame_hash, TK1_HOC_CAPTURE_ROUTE_ALL);
    i.chain_matches = p.route == TK1_HOC_CAPTURE_ROUTE_ALL && p.chain_hash == whole_route &&
                              p.chain_hash == expected_chain
                          ? 1
                          : 0;
    i.imported = i.published && i.chain_matches ? 1 : 0;
    return 1;
}

int tk1_v1_startup_hoc_m12_capture_fields_pc34(const Tk1HocCaptureInput *input, Tk1HocCaptureFields *out) {
    if (!out) return 0;
    *out = Tk1HocCaptureFields{};
    // Without a capture ownership receipt of title A there is nothing to
    // derive: the fields stay zero, the media flags included.
    if (!input || !is_tk1(input->game_id) || !input->ownership || !input->ownership->valid) return 0;
    const Tk1HocCaptureInput &in = *input;
    Tk1HocCaptureFields &f = *out;
    const Tk1V1HocCaptureOwnership *o = in.ownership;
    f.owner = o && o->valid && o->ready ? 1 : 0;
    f.presented = o && o->presented ? 1 : 0;
    f.route = o ? o->route : 0;
    f.identity_hash = f.owner ? o->chain_hash : 0u;
    f.media_ready = in.media_verified && in.file0_ready && in.file1_ready ? 1 : 0;
    f.startup_ready = in.startup_path_ready ? 1 : 0;
    // f.owner comes first because it guarantees that o->valid and o->ready held.
    f.receipt_accepted =
        f.owner && in.import && in.import->imported && in.import->chain_hash == o->chain_hash ? 1 : 0;
    f.complete = f.owner && f.media_ready && f.startup_ready && f.receipt_accepted ? 1 : 0;
    return 1;
}
