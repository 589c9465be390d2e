// Whether title E can run its whole start-up from the player's own disc
// (the full start receipt: owned warning and title pictures, surfaces,
// faces, the MENU.BPK menu, level sound) and which start-up presentation
// the host shows now; and the save-select and champion-select
// presentation receipts that wrap it and count what those screens draw.
#pragma once
#include <cstdint>

#include "zorva/startup/zorva_launcher_startup.h"

struct ZorvaV1LauncherFullStartReceipt {
    int32_t route;  // 0 invalid, 1 blocked-assets, 2 warning-title-ready, 3 menu-ready
    ZorvaV1LauncherLaunchGateReceipt gate;
    ZorvaV1LauncherAssetHandoffReceipt asset_handoff;
    ZorvaV1StartupAssetsReceipt assets;
    ZorvaV1StartupHostReceipt host;
    int32_t warning_surface, title_surface, gameover_surface;
    int32_t warning_owned, title_owned, gameover_owned;
    int32_t title_owned_again, warning_owned_again, save_menu_ready, champion_menu_ready,
        warning_title_ready;
    int32_t surfaces_complete, faces_complete, menu_ready, save_select_ready, champion_select_ready;
    int32_t level_sound_ready, cd_track, sound_status, sound_blocked;
    int32_t start_menu_ready, full_start_menu_ready, presentation_ready;
    ZorvaV1MenuBpkNoDrawHostReceipt menu_bpk_host;
    ZorvaV1SaturnCardStartupBinding card;
    int32_t hold;
    const char *presentation_kind, *missing_asset, *blocker_status;
    const char *status_name, *status_message;
};

struct ZorvaV1LauncherMenuPresentationReceipt {
    int32_t kind;  // 1 save select, 2 champion select
    int32_t built, not_built, command_count;
    ZorvaV1StartupAssetsReceipt assets;
    ZorvaV1StartupHostReceipt host;
    int32_t full_start_given, start_menu_ready, start_menu_ready_again, hold_clear,
        unbuilt_hold_clear;
    const char *blocker_status, *blocker;
    const char *status_name, *status_message;
};

ZorvaV1LauncherFullStartReceipt *zorva_v1_launcher_startup_full_start_receipt_clear(
    ZorvaV1LauncherFullStartReceipt *receipt);
// 1 when decided; 0 for a null receipt, a missing runtime receipt,
// snapshot or engine, or a launch gate or asset hand-off that fails.
int zorva_v1_launcher_startup_full_start_receipt_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    ZorvaV1LauncherFullStartReceipt *receipt);
// The same decided from a start-up assets receipt the caller filled
// (null: the engine's own).
int zorva_v1_launcher_startup_full_start_receipt_from_assets(const ZorvaV1LauncherRuntimeReceipt *runtime,
                                                            const ZorvaV1LauncherStartupSnapshot *snapshot,
                                                            const ZorvaV1StartupAssetsReceipt *assets,
                                                            ZorvaV1LauncherFullStartReceipt *receipt);
int zorva_v1_launcher_startup_full_start_receipt_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    ZorvaV1LauncherFullStartReceipt *receipt);
const char *zorva_v1_launcher_startup_full_start_route_name(int32_t route);

void zorva_v1_launcher_startup_menu_presentation_receipt_clear(
    ZorvaV1LauncherMenuPresentationReceipt *receipt);
int zorva_v1_launcher_startup_save_presentation_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity, ZorvaV1LauncherMenuPresentationReceipt *receipt);
int zorva_v1_launcher_startup_save_presentation_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity, ZorvaV1LauncherMenuPresentationReceipt *receipt);
int zorva_v1_launcher_startup_champion_presentation_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity, ZorvaV1LauncherMenuPresentationReceipt *receipt);
int zorva_v1_launcher_startup_champion_presentation_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity, ZorvaV1LauncherMenuPresentationReceipt *receipt);
void zorva_v1_launcher_fill_menu_presentation_receipt(ZorvaV1LauncherMenuPresentationReceipt *receipt,
                                                      int32_t kind,
                                                      const ZorvaV1StartupAssetsReceipt *assets,
                                                      const ZorvaV1LauncherFullStartReceipt *full_start,
                                                      int built, int32_t command_count);
