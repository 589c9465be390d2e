/*
 * Turns a flat set of start-up facts into a numbered array of contract words, and maps route
 * numbers to text. The words form a chain: route agreement feeds the per-kind start checks, these
 * feed the frame and name checks, and the results are packed into bit masks that are compared with
 * the mask expected for the presentation kind. The closing words are settled last from nearly
 * everything before them. Order therefore matters, since a word read before it is set would count
 * as false.
 */
#include "zorva/startup/zorva_startup_ownership.h"

#include <cstring>

#include "zorva/startup/zorva_title.h"

namespace {

// Null on either side is a mismatch, so two missing names do not agree with each other.
bool same_text(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Package and consumer must both carry the name; one of them alone is not enough.
bool both_named(const ZorvaV1HostOwnershipContractFacts &f, const char *name) {
    return same_text(f.package_kind_name, name) && same_text(f.consumer_kind_name, name);
}

// The route a presentation kind belongs on; 0 where the kind has none
// (no presentation chosen yet, or the start-up menu itself).
int32_t expected_route(int32_t kind, bool runtime_owned) {
    switch (kind) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return runtime_owned ? 4 : 3;
    default: return 0;
    }
}

// Packs flags with b0 lowest: (true, false, true) gives 1 + 4 = 5. Callers with three arguments
// leave bits 3 and 4 clear.
uint32_t bits(bool b0, bool b1, bool b2, bool b3 = false, bool b4 = false) {
    return (b0 ? 1u : 0u) | (b1 ? 2u : 0u) | (b2 ? 4u : 0u) | (b3 ? 8u : 0u) | (b4 ? 16u : 0u);
}

}  // namespace

void zorva_v1_host_ownership_route_contract_from_facts(const ZorvaV1HostOwnershipContractFacts *facts,
                                                       ZorvaV1HostOwnershipRouteContract *contract) {
    // With either pointer null the contract is left untouched, so a caller cannot rely on it being
    // zeroed.
    if (!facts || !contract) return;
    const ZorvaV1HostOwnershipContractFacts &f = *facts;
    bool w[ZORVA_HOST_OWNERSHIP_CONTRACT_WORDS + 1] = {};
    uint32_t mask[ZORVA_HOST_OWNERSHIP_CONTRACT_WORDS + 1] = {};
    const int32_t W = zorva_v1_boot_warning_frames(), S = zorva_v1_boot_start_ready_frames();
    const int32_t kind = f.presentation_kind;
    const bool runtime = f.runtime_owned != 0, menu_kind = kind == 3 || kind == 4;
    const bool proof_kind = kind == 2 || menu_kind;
    const int32_t ready_frames = f.package_start_ready_frames;

    // Every word below reads only the facts and words already settled;
    // words 4 to 6 read nearly all of them and so come last.
    const int32_t want_route = expected_route(kind, runtime);
    // A runtime-owned start passes on route 4 whatever its kind; otherwise the route must equal
    // the kind's own, and a kind whose expected route is 0 fails.
    w[1] = (want_route != 0 && f.route == want_route) || (runtime && f.route == 4);
    w[2] = w[1] && f.kind_names_match;
    w[3] = w[1] && f.render_coverage_proven && f.route == 4;
    // Both frame counts must equal the boot values W and S, and the words on either side must be
    // 0.
    w[12] = f.package_frames_consistent && f.package_timing_ok && f.timing_leading_word_copy == 0 &&
            f.timing_warning_frames_copy == W && f.timing_start_ready_frames == S &&
            f.timing_trailing_word_copy == 0;
    w[7] = f.package_ready && f.package_launch_ready && f.kind_names_match && w[12];
    w[8] = kind == 2 && w[2] && f.start_frame_proven && f.title_capture_owned &&
           f.chosen_start_frame_copy == f.timing_warning_frames_copy && f.chosen_start_frame_copy == W;
    w[9] = kind == 3 && w[2] && f.start_frame_proven && f.save_start_frame_copy == ready_frames &&
           (f.start_mask & 1u);
    w[10] = kind == 4 && w[2] && f.start_frame_proven && f.champion_start_frame_copy == ready_frames &&
            (f.start_mask & 2u);
    // Start mask bits are 1 for save, 2 for champion and 4 for runtime, so a runtime-owned
    // champion start needs 2 and 4 together.
    w[11] = runtime && w[3] && f.runtime_start_matches && f.runtime_start_proven &&
            f.runtime_start_frame == ready_frames && (f.start_mask & 4u);
    w[13] = w[8] && f.timing_warning_frames_copy == W;
    w[14] = w[9] && f.save_start_frame_copy == ready_frames;
    w[15] = w[10] && f.champion_start_frame_copy == ready_frames;
    w[16] = w[11] && f.runtime_start_frame == ready_frames;
    w[18] = w[7] && w[12] && f.package_package_ready && f.package_ready_without_hold;
    w[19] = w[8] && w[13] && both_named(f, "title-warning") && f.route == 2;
    w[20] = w[14] && both_named(f, "save-menu") && f.route == 3;
    w[21] = w[15] && both_named(f, "champion-menu") && (f.route == 3 || f.route == 4);
    w[22] = w[16] && f.render_coverage_proven && w[3] && f.renderer_route_owned && f.route == 4;
    w[17] = w[22] && runtime && f.runtime_start_proven && f.plan_entry_count > 0;

    mask[23] = bits(w[20], w[21], w[22]);
    // Expected value of mask 23: save is bit 0 (1), champion bit 1 (2), and champion with runtime
    // adds bit 2 (2 + 4 = 6).
    mask[24] = kind == 3 ? 1u : kind == 4 ? (runtime ? 6u : 2u) : 0u;
    w[25] = menu_kind && mask[23] == mask[24];
    mask[26] = bits(w[14], w[15], w[16]);
    w[27] = menu_kind && mask[26] == mask[24];
    w[28] = w[25] && w[27] && f.timing_proven && f.start_mask_agrees;
    mask[29] = bits(w[18], w[19], w[20], w[21], w[22]);
    // Bit 0 is the shared package word, and the higher bits belong to title, save, champion and
    // runtime. Kind 3 thus wants 1 + 4 = 5, and a runtime-owned kind 4 wants 1 + 8 + 16 = 25. Mask
    // 32 uses the same layout, so it is held to the same value.
    mask[30] = kind == 2 ? 3u : kind == 3 ? 5u : kind == 4 ? (runtime ? 25u : 9u) : 0u;
    w[31] = proof_kind && mask[29] == mask[30];
    mask[32] = bits(w[12], w[13], w[14], w[15], w[16]);
    mask[33] = mask[30];
    w[34] = proof_kind && mask[32] == mask[30];
    w[35] = w[31] && w[34] && w[12] && f.timing_proven && f.start_mask_agrees;

    // Word 28 needs a menu kind, so a title start (kind 2) never closes.
    const bool closing = f.not_held && f.hold_flag == 0 && f.package_blocked == 0 && f.kind_match &&
                         f.kind_names_match && w[1] && w[2] && f.title_timing_proven &&
                         f.timing_proven && f.start_mask_agrees && f.frames_consistent && f.timing_ok &&
                         f.expected_start_mask != 0 && f.expected_start_mask == f.start_mask && w[28];
    if (closing && kind == 3) {
        w[4] = w[5] = w[20];
    } else if (closing && kind == 4 && w[21] && !runtime) {
        w[4] = w[5] = true;
    } else if (closing && kind == 4 && w[21] && w[22]) {
        w[5] = true;
        // Word 22 already implies the other conditions here, so an empty plan is what can still
        // leave words 4 and 6 at 0 while word 5 is 1.
        w[4] = w[6] = f.renderer_route_owned && f.render_coverage_proven && w[3] &&
                      f.runtime_start_matches && f.runtime_start_proven && f.plan_entry_count > 0;
    }

    // Index 0 is unused, so word n lands at n - 1. A nonzero mask is written as it is; a zero mask
    // falls back to its flag, which is false for the mask words, and so gives 0.
    for (int n = 1; n <= ZORVA_HOST_OWNERSHIP_CONTRACT_WORDS; ++n)
        contract->word[n - 1] = mask[n] ? mask[n] : (w[n] ? 1u : 0u);
}

// Route numbers mean different things in the three name tables: 3 is dgn-blocked here but
// menu-capture in the next one. Values outside 0 to 4 give "unknown".
const char *zorva_v1_launcher_startup_runtime_handoff_route_name(int32_t route) {
    static const char *const k[5] = {"invalid", "asset-blocked", "not-start", "dgn-blocked",
                                     "ready-render-state"};
    return route >= 0 && route <= 4 ? k[route] : "unknown";
}

const char *zorva_v1_launcher_startup_real_asset_ownership_route_name(int32_t route) {
    static const char *const k[5] = {"invalid", "blocked-assets", "title-capture", "menu-capture",
                                     "runtime-handoff"};
    return route >= 0 && route <= 4 ? k[route] : "unknown";
}

const char *zorva_v1_launcher_startup_route_proof_route_name(int32_t route) {
    static const char *const k[5] = {"invalid", "asset-blocked", "title-ready", "menu-ready",
                                     "runtime-ready"};
    return route >= 0 && route <= 4 ? k[route] : "unknown";
}
