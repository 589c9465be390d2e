// The whole chain of title E's start-up in one record, from boot to a
// running dungeon: how far it reaches (asset-blocked, title-ready,
// menu-ready, runtime-ready) and whether the first dungeon render state
// was reached.
#pragma once
#include <cstdint>

#include "zorva/startup/zorva_startup_full_start.h"
#include "zorva/startup/zorva_startup_runtime_handoff.h"

struct ZorvaV1LauncherRouteProofReceipt {
    int32_t route;  // 0 invalid, 1 asset-blocked, 2 title-ready, 3 menu-ready, 4 runtime-ready
    ZorvaV1LauncherLaunchGateReceipt gate;
    ZorvaV1LauncherAssetHandoffReceipt asset_handoff;
    ZorvaV1StartupAssetsReceipt assets;
    ZorvaV1LauncherTitleHandoffReceipt title_handoff;
    ZorvaV1LauncherMenuPresentationReceipt presentation;
    ZorvaV1LauncherRuntimeRouteReceipt runtime_route;
    ZorvaV1LauncherRuntimeHandoffReceipt runtime_handoff;
    int32_t startup_ready, title_ready, menus_ready, title_surface, warning_surface, surfaces_complete,
        faces_complete, save_menu_reachable, sound_menu_reachable, menu_chain;
    int32_t runtime_ready, menu_to_runtime, title_proven, level_sound_ready, menus_ready_after_title,
        first_render, first_render_with_sound, first_render_without_sound;
    uint32_t host_status;
    int32_t host_ready, host_surface_check, host_handoff_read, host_blocked, coverage_flag;
    uint32_t picture_digest;
    int32_t sound_status, sound_level, sound_cd_track, sound_blocked;
    int32_t script_ready, script_hold, full_proof, script_status, script_fifth;
    int32_t hold;
    const char *blocker_status, *missing_asset, *title_route_kind, *presentation_message, *handoff_route_name,
        *render_state, *status_name, *status_message;
};

void zorva_v1_launcher_startup_route_proof_receipt_clear(ZorvaV1LauncherRouteProofReceipt *r);
// 1 when built; building the runtime route may start a retail new game.
int zorva_v1_launcher_startup_route_proof_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    const ZorvaV1StartupChampionActionResult *action, const ZorvaV1StartupHostActionReceipt *host_action,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRouteProofReceipt *r);
int zorva_v1_launcher_startup_route_proof_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    const ZorvaV1StartupChampionActionResult *action, const ZorvaV1StartupHostActionReceipt *host_action,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRouteProofReceipt *r);
