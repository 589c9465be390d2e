// Who owns title E's start-up picture, restated for the host: the host
// ownership route contract (35 flags and masks over the ownership facts
// and the full start package's boot timing proof) and the names of the
// start-up verdict routes.
#pragma once
#include <cstdint>

// The facts the contract reads. The ownership receipt gathers them from
// its own words and from the full start package inside its bundle.
struct ZorvaV1HostOwnershipContractFacts {
    // Ownership facts.
    int32_t route;              // 1 blocked-assets .. 4 runtime-handoff
    int32_t presentation_kind;  // 1 none, 2 title-warning, 3 save-menu, 4 champion-menu, 5 start-up menu
    int32_t runtime_owned, kind_match, kind_names_match, title_timing_proven;
    int32_t render_coverage_proven, runtime_start_matches, title_capture_owned;
    int32_t package_ready, package_launch_ready, frames_consistent, timing_ok;
    int32_t chosen_start_frame_copy, start_frame_proven, runtime_start_proven, timing_proven;
    int32_t start_mask_agrees;
    uint32_t start_mask, expected_start_mask;  // bit 0 save, bit 1 champion, bit 2 runtime
    int32_t save_start_frame_copy, champion_start_frame_copy, runtime_start_frame;
    int32_t renderer_route_owned, not_held, hold_flag, package_blocked, plan_entry_count;
    // The full start package's facts.
    int32_t package_start_ready_frames;
    int32_t timing_leading_word_copy, timing_warning_frames_copy;
    int32_t timing_start_ready_frames, timing_trailing_word_copy;
    int32_t package_frames_consistent, package_timing_ok;
    int32_t package_package_ready, package_ready_without_hold;
    const char *package_kind_name, *consumer_kind_name;
};

enum : int32_t { ZORVA_HOST_OWNERSHIP_CONTRACT_WORDS = 35 };

// word[n - 1] holds word n of the contract; flags are 0 or 1.
struct ZorvaV1HostOwnershipRouteContract {
    uint32_t word[ZORVA_HOST_OWNERSHIP_CONTRACT_WORDS];
};

// Fills all 35 words from the facts and writes nothing else; null
// arguments are ignored.
void zorva_v1_host_ownership_route_contract_from_facts(const ZorvaV1HostOwnershipContractFacts *facts,
                                                       ZorvaV1HostOwnershipRouteContract *contract);

// Route names: "unknown" outside the table.
const char *zorva_v1_launcher_startup_runtime_handoff_route_name(int32_t route);
const char *zorva_v1_launcher_startup_real_asset_ownership_route_name(int32_t route);
const char *zorva_v1_launcher_startup_route_proof_route_name(int32_t route);
