// Who owns title E's start-up picture now (the real-asset ownership
// receipt: blocked assets, the title capture, the menu capture or the
// runtime hand-off), and the host caller receipt that the game view and
// the compositor read on each refresh: the presentation and dungeon view
// commands to draw and the verdicts on whether they may.
//
// These records are large (an ownership receipt nests the bundle, two
// packages and the runtime route); callers keep one allocated and let the
// builders reset it in place.
#pragma once
#include <cstdint>

#include "zorva/startup/zorva_startup_ownership.h"
#include "zorva/startup/zorva_startup_package.h"
#include "zorva/startup/zorva_startup_runtime_handoff.h"

enum : int32_t { ZORVA_VIEWPORT_COMMANDS = 48, ZORVA_PRESENTATION_COMMANDS = 80 };

struct ZorvaV1LauncherRealAssetOwnershipReceipt {
    int32_t route;  // 0 invalid, 1 blocked-assets, 2 title-capture, 3 menu-capture, 4 runtime-handoff
    ZorvaV1LauncherStartupReceiptBundle bundle;
    ZorvaV1LauncherAssetHandoffReceipt asset_handoff;
    ZorvaV1LauncherRuntimeRouteReceipt runtime_route;
    ZorvaV1MenuBpkRendererHandoffReceipt menu_renderer;
    ZorvaDgnRendererHandoff dgn_renderer;
    ZorvaMaterialPlanState plan_state;
    ZorvaV1LauncherPlanFacts plan;
    ZorvaDgnStaticMaterialSourceReceipt static_materials;
    ZorvaDgnPlanCommand viewport_commands[ZORVA_VIEWPORT_COMMANDS];
    int32_t built, word_one, commands_attempted, word_one_again;
    int32_t renderer_ready, prs3_capture, dgn_copied;
    int32_t title_capture_owned, menu_capture_owned, package_ready, package_launch_ready, kind_match,
        kind_names_match, title_timing_proven, render_coverage_proven, runtime_start_matches;
    ZorvaV1HostOwnershipRouteContract contract;
    int32_t title_handoff_owned, no_prs3, renderer_route_owned, commands_proven, blocked_without_commands,
        no_plan_entries;
    int32_t frames_consistent, timing_ok, chosen_start_frame, chosen_start_frame_copy;
    int32_t start_frame_proven, runtime_start_proven, timing_proven, start_mask_agrees, start_mask_bits;
    uint32_t start_mask, expected_start_mask;
    int32_t save_start_frame_copy, champion_start_frame_copy, runtime_start_frame;
    int32_t runtime_owned, view_ready, not_held, hold, package_blocked;
    int32_t commands_built, ready_to_launch, package_command_count;
    int32_t plan_entries;
    uint32_t draws_issued, coverage_count, matched_total, matched_floor, matched_ceiling, matched_wall;
    uint32_t host_status;
    int32_t host_ready, host_surface_check, host_handoff_read, host_blocked, coverage_flag;
    uint32_t picture_digest;
    int32_t coverage_proven, draw_kinds_agree, static_material_ready, render_copy_proven,
        runtime_ownership_complete;
    uint32_t imported_entries, imported_surfaces, imported_prs3_surfaces;
    int32_t viewport_commands_kept, presentation_kind, first_command_kind, first_viewport_command_kind;
    const char *owner, *dgn_handoff_text, *blocker_status, *missing_asset, *status_name, *status_message;
};

void zorva_v1_launcher_startup_real_asset_ownership_receipt_clear(ZorvaV1LauncherRealAssetOwnershipReceipt *r);
// 1 when filled. With token 0 nothing acts: no champion input is
// executed, no save row is chosen, and a resumed dungeon is only looked at.
int zorva_v1_launcher_startup_real_asset_ownership_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherRealAssetOwnershipReceipt *r);
int zorva_v1_launcher_startup_real_asset_ownership_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherRealAssetOwnershipReceipt *r);
// Fills the receipt's 35 contract words from its own facts and its
// bundle's package; writes nothing else.
void zorva_v1_launcher_fill_host_ownership_route_contract(ZorvaV1LauncherRealAssetOwnershipReceipt *r);

struct ZorvaV1LauncherHostCallerReceipt {
    ZorvaV1LauncherRealAssetOwnershipReceipt ownership;
    int32_t built, host_caller_ready, presentable, runtime_owned;
    int32_t hud_ready, hud_layout_count, hud_rect_count;
    int32_t view_ready, startup_presentation_proven, runtime_presentation_proven;
    int32_t renderer_ready, prs3_capture_required, dgn_copied;
    int32_t ready_not_held, ready_not_held_again, not_held;
    int32_t package_command_count, presentation_commands_built;
    int32_t plan_entries;
    uint32_t draws_issued, coverage_count, matched_total, matched_floor, matched_ceiling, matched_wall;
    uint32_t host_status;
    int32_t host_ready, host_surface_check, host_handoff_read, host_blocked, coverage_flag;
    uint32_t picture_digest;
    int32_t coverage_proven, draw_kinds_agree, render_copy_proven, runtime_ownership_complete;
    uint32_t imported_entries, imported_surfaces, imported_prs3_surfaces;
    int32_t viewport_commands_copied, viewport_copy_complete;
    int32_t route_frame, ready_frames, ready, package_ready, package_launch_ready, kind_match;
    int32_t kind_names_match, title_timing_proven, render_coverage_proven, runtime_start_matches;
    // The contract reordered: its word 17 first, then words 1-16, then 18-35.
    uint32_t contract[ZORVA_HOST_OWNERSHIP_CONTRACT_WORDS];
    int32_t package_ready_again, package_ready_third;
    int32_t host_handoff_ready, title_handoff_owned, renderer_route_owned, blocked_clean;
    int32_t leading_copy, warning_frames_copy, save_start_copy, champion_start_copy, runtime_start_frame;
    int32_t start_ready_frames, trailing_copy, frames_consistent, timing_ok;
    int32_t chosen_start_frame, chosen_start_frame_copy;
    int32_t start_frame_proven, runtime_start_proven, timing_proven, start_mask_agrees, start_mask_bits;
    uint32_t start_mask, expected_start_mask;
    int32_t presentation_kind, route;
    const char *route_name, *dgn_handoff_text, *consumer_kind_name, *status_name, *status_message;
};

struct ZorvaV1LauncherTitleTransitionCaptureReceipt {
    int32_t frame, title_frame;
    int32_t last_warning_frame, warning_end, start_ready_frame;
    int32_t warning_owned, title_owned;
    int32_t timing_block_ok;
    int32_t prs3_menu_capture_pending;
    int32_t expected_command_kind, command_matches, capture_proven;
    const char *status;
};

void zorva_v1_launcher_startup_host_caller_receipt_clear(ZorvaV1LauncherHostCallerReceipt *r);
// 1 when filled. Both arrays are zeroed first; `presentation` receives the
// package's commands and `viewport` the dungeon view's, each bounded by
// its capacity.
int zorva_v1_launcher_startup_host_caller_receipt_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *presentation,
    int32_t presentation_capacity, ZorvaDgnPlanCommand *viewport, int32_t viewport_capacity,
    ZorvaV1LauncherHostCallerReceipt *r);
int zorva_v1_launcher_startup_host_caller_receipt_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *presentation,
    int32_t presentation_capacity, ZorvaDgnPlanCommand *viewport, int32_t viewport_capacity,
    ZorvaV1LauncherHostCallerReceipt *r);

ZorvaV1LauncherTitleTransitionCaptureReceipt *zorva_v1_launcher_startup_title_transition_capture_receipt_clear(
    ZorvaV1LauncherTitleTransitionCaptureReceipt *r);
int zorva_v1_launcher_startup_title_transition_capture_receipt_from_host(
    const ZorvaV1LauncherHostCallerReceipt *host, int32_t frame, const ZorvaV1StartupPresentationCommand *commands,
    int32_t count, ZorvaV1LauncherTitleTransitionCaptureReceipt *r);

// Three host caller receipts (the title, a menu and the running dungeon)
// judged together: whether the whole start-up is supported.
struct ZorvaV1LauncherCompleteSupportReceipt {
    ZorvaV1LauncherHostCallerReceipt title, menu, runtime;
    int32_t title_support, save_support, champion_support;
    int32_t runtime_route_supported, dgn_text_matches, ceiling_counts_match, plan_consistent,
        runtime_render_proven;
    uint32_t imported_entries, imported_surfaces, imported_prs3_surfaces;
    int32_t runtime_viewport_copy_proven, viewport_proven;
    uint32_t host_status;
    int32_t host_ready, host_surface_check, host_handoff_read, host_blocked, coverage_flag;
    uint32_t picture_digest;
    int32_t package_timing_proof_all, package_ready_all, proof_mask_agrees_all, closing_proof_all, not_held_all,
        ready_not_held_all, hold_any;
    uint32_t support_mask, expected_support_mask;
    int32_t warning_frames_copy, save_start_copy, champion_start_copy, runtime_start_frame;
    uint32_t combined_start_mask, expected_start_masks;
    int32_t combined_start_bits, start_frames_agree;
    int32_t start_frames_agree_recorded, viewport_proven_recorded, complete;
    const char *title_name, *status;
};

void zorva_v1_launcher_complete_support_receipt_clear(ZorvaV1LauncherCompleteSupportReceipt *r);
// 1 when filled; 0 when any receipt is missing.
int zorva_v1_launcher_complete_support_receipt_from_host_routes(const ZorvaV1LauncherHostCallerReceipt *title,
                                                                const ZorvaV1LauncherHostCallerReceipt *menu,
                                                                const ZorvaV1LauncherHostCallerReceipt *runtime,
                                                                ZorvaV1LauncherCompleteSupportReceipt *r);
