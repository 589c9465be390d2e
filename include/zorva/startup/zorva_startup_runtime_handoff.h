// Leaving champion select for the first dungeon level: whether the step can
// be handed to the running game with a complete dungeon picture (the
// runtime hand-off), its flat summary (the runtime route), and the
// viewport facts both read: the fresh host route of the current level, the
// real-DGN admission and the render validation.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/world/zorva_material_sources.h"
#include "zorva/formats/zorva_render_plan.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/view/zorva_viewport.h"

// The engine's material plan record as the hand-off reads it: the render
// plan record the material plan built (copied whole), its status word as
// the route (the material plan's own blocking status when it stopped
// before building), and the words read by role. Nothing in this engine
// proves a structure-2 VDP1 palette or an item image's VDP1 provenance, so
// those two flags stay 0.
struct ZorvaV1LauncherPlanFacts {
    int32_t present;  // 0: no plan record at all
    int32_t route, vdp1_palette, item_provenance, visual_ready, blocked, hold;
    int32_t entries;
    int32_t after_entries[7];  // floor, ceiling and wall entries, their draw kinds, consistent
    int32_t structure1f_counts[3];  // placed objects bound, by section
    int32_t structure2_source;      // animated (structure-2) floors in view
    ZorvaDgnRenderPlan record;
};

struct ZorvaV1LauncherRuntimeHandoffReceipt {
    int32_t route;  // 0 invalid, 1 asset-blocked, 2 not-start, 3 dgn-blocked, 4 ready-render-state
    ZorvaV1StartupChampionActionResult action;
    ZorvaV1StartupHostActionReceipt host_action;
    ZorvaV1StartupAssetsReceipt assets;
    ZorvaV1LauncherAssetHandoffReceipt asset_handoff;
    ZorvaDgnRendererHandoff renderer;
    ZorvaMaterialPlanState plan_state;
    ZorvaV1LauncherPlanFacts plan;
    ZorvaDgnStructure1HostProvenance provenance;
    ZorvaStructure2SourceReceipt structure2;
    ZorvaDgnStaticMaterialSourceReceipt static_materials;
    ZorvaScriptRuntimeReceipt script;  // the level script head; status 0, level -1 when cleared
    int32_t ready[3], ready_spare;     // the third is cleared when the viewport blocks
    int32_t blocked, provenance_built, static_material_ready;
    int32_t plan_structure2_source, plan_vdp1_palette, plan_item_provenance;
    int32_t script_ready, script_hold, level_loaded;
    int32_t x, y, facing;
    int32_t plan_entries;
    uint32_t draws_issued, matched_total, matched_floor, matched_ceiling, matched_wall;
    uint32_t host_status;
    int32_t host_ready, host_surface_check, host_handoff_read, host_blocked, coverage_flag;
    uint32_t picture_digest;
    int32_t plan_words[7];
    uint32_t imported_entries, imported_surfaces, imported_prs3_surfaces;
    int32_t commands_copied, copy_verified;
    uint32_t digest;
    int32_t identical, counts_agree, imports_positive;
    uint32_t coverage_count;
    int32_t hold;
    const char *blocker_status, *renderer_status_name;
    const char *status_name, *status_message;
};

struct ZorvaV1LauncherRuntimeRouteReceipt {
    int32_t route;
    ZorvaV1StartupChampionActionResult action;
    ZorvaV1StartupHostActionReceipt host_action;
    ZorvaV1LauncherRuntimeHandoffReceipt handoff;
    int32_t host_action_given;
    int32_t runtime_ready, script_optional;
    int32_t sound_status, sound_level, sound_cd_track, sound_ready, sound_blocked;
    int32_t renderer_route, plan_route, first_command_kind, plan_visual_ready;
    int32_t plan_entries, plan_words[7];
    int32_t plan_structure2_source, plan_vdp1_palette, plan_item_provenance, static_material_ready;
    int32_t view_ready;
    uint32_t draws_issued, matched_total, matched_floor, matched_ceiling, matched_wall;
    uint32_t host_status;
    int32_t host_ready, host_surface_check, host_handoff_read, host_blocked, coverage_flag;
    uint32_t picture_digest;
    uint32_t imported_entries, imported_surfaces, imported_prs3_surfaces;
    int32_t commands_copied, copy_verified;
    uint32_t digest;
    int32_t identical, counts_agree, imports_positive;
    uint32_t coverage_count;
    int32_t blocked_view;
    int32_t script_status, script_ready, script_hold, script_fifth, script_rules;
    int32_t route_set, hold;
    const char *status_name, *status_message;
};

void zorva_v1_launcher_startup_runtime_handoff_receipt_clear(ZorvaV1LauncherRuntimeHandoffReceipt *h);
void zorva_v1_launcher_startup_runtime_route_receipt_clear(ZorvaV1LauncherRuntimeRouteReceipt *r);

// 1 when a route was decided (every blocked outcome included); 0 for a
// missing input or an asset hand-off that cannot be built. A champion
// action that asks to start while no level is loaded starts a retail new
// game in the launcher's engine. `commands` receives the level's plan
// commands on the ready route and is zeroed otherwise.
int zorva_v1_launcher_startup_runtime_handoff_from_champion_execution(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff);
// The same decided from a start-up assets receipt the caller filled
// (null: the engine's own, as above).
int zorva_v1_launcher_startup_runtime_handoff_from_assets(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, const ZorvaV1StartupAssetsReceipt *assets,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff);
int zorva_v1_launcher_startup_runtime_handoff_from_champion_execution_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff);
int zorva_v1_launcher_startup_runtime_handoff_from_champion_glimmerak_input(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff);
int zorva_v1_launcher_startup_runtime_handoff_from_champion_glimmerak_input_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff);
int zorva_v1_launcher_startup_runtime_handoff_from_champion_pointer(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff);
int zorva_v1_launcher_startup_runtime_handoff_from_champion_pointer_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff);

// The route: 1 when built (route may be null: the hand-off is still
// decided), 0 when the hand-off could not be.
int zorva_v1_launcher_startup_runtime_route_from_champion_execution(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route);
int zorva_v1_launcher_startup_runtime_route_from_champion_execution_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route);
// The route from a champion input token or pointer press: the champion
// action is executed first, then the route is built from it (0 when the
// action does not execute). The snapshot forms answer 0 without one.
int zorva_v1_launcher_startup_runtime_route_from_champion_glimmerak_input(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route);
int zorva_v1_launcher_startup_runtime_route_from_champion_pointer(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route);
int zorva_v1_launcher_startup_runtime_route_from_champion_glimmerak_input_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route);
int zorva_v1_launcher_startup_runtime_route_from_champion_pointer_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route);

// The current level rendered in a fresh viewport: its host route receipt
// (zero without an engine, a loaded level or when it cannot be built).
void zorva_v1_launcher_dgn_viewport_host_route_receipt(ZorvaEngine *engine,
                                                       ZorvaViewportHostRouteReceipt *out);
// 1 when the engine holds a structure-3 capture of its current level.
int zorva_v1_launcher_has_real_dgn_admission(const ZorvaEngine *engine);
// 1 when a fresh render of the current level drew every plan entry with
// coverage and a picture; the render receipt is copied out when given.
int zorva_v1_launcher_validate_dgn_viewport_render(ZorvaEngine *engine,
                                                   ZorvaViewportRenderReceipt *out);
const char *zorva_v1_launcher_dgn_visual_blocker_from_render_plan(const ZorvaV1LauncherPlanFacts *plan);
