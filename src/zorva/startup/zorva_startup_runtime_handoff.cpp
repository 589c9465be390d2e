/*
 * Decides whether a champion screen action leads into a drawn dungeon view and records the checks
 * made on the way. The core decision walks through gates: assets, action mode, loaded level,
 * renderer, plan, host view, capture admission and a verified copy of the plan into the caller's
 * buffer. It ends in route 1 for blocked assets, 2 for an action that goes no further, 3 for a
 * blocked level or view, or 4 for ready; a blocked route still returns 1. The public functions
 * differ in where the action comes from and in whether they fill a handoff or a flattened route
 * receipt.
 */
#include "zorva/startup/zorva_startup_runtime_handoff.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/rules/zorva_game.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_startup_assets.h"

namespace {

// Applies besides the caller's capacity: a plan of 49 commands is refused even with room for 64.
constexpr int32_t k_max_plan_commands = 48;

// Hashes raw bytes, so any padding inside a command counts too. The plan and its copy still agree,
// because memcpy carries the padding over.
uint32_t fnv1a32(const void *data, size_t size) {
    const auto *p = static_cast<const uint8_t *>(data);
    return gk_fnv1a32(p, size);
}

int b(bool v) { return v ? 1 : 0; }

void zero_commands(ZorvaDgnPlanCommand *commands, int32_t capacity) {
    // A negative capacity would turn into a huge size_t, so it is refused before the cast.
    if (commands && capacity > 0) std::memset(commands, 0, sizeof *commands * (size_t)capacity);
}

// A viewport rendered fresh for the engine's current pose; null when it
// cannot be allocated. A viewport holds a whole picture, so it lives on the
// heap; the receipts ask for one on every frame, so one per thread is kept
// and made fresh each time (neither user holds it across the other).
ZorvaViewport *rendered_viewport(ZorvaEngine *engine) {
    // The viewport stays owned here and the next call on this thread renders over it, so users
    // copy out what they need before returning.
    thread_local std::unique_ptr<ZorvaViewport> kept;
    if (!kept) kept.reset(new (std::nothrow) ZorvaViewport);
    ZorvaViewport *v = kept.get();
    if (!v) return nullptr;
    zorva_viewport_init(v);
    zorva_viewport_render(v, engine);
    return v;
}

// Ends the walk at a gate. Other fields stay as they are, so a caller that needs a different hold,
// digest or ready word sets it afterwards. The strings are kept by pointer and must outlive the
// receipt.
void block(ZorvaV1LauncherRuntimeHandoffReceipt *h, int32_t route, const char *name,
           const char *message) {
    h->route = route;
    h->blocked = 1;
    h->status_name = name;
    h->status_message = message;
}

// The material plan's status word is its own blocking status (no bound
// capture placement, banks not admitted) when it stopped before building,
// else the render plan's. The plan is visual-ready only once it was built
// whole: a plan whose surfaces failed yields no entries.
void plan_facts(const ZorvaEngine &e, ZorvaV1LauncherPlanFacts *f) {
    *f = ZorvaV1LauncherPlanFacts{};
    const ZorvaDgnRenderPlan &r = e.plan_sources.record;
    f->present = 1;
    f->record = r;
    // With a plan status of 0 and a record status of 6 the route is 6; a plan status of 12 would
    // win over that 6. The blocker text is later chosen by this number.
    f->route = e.plan.status != 0 ? e.plan.status : r.status;
    f->visual_ready = b(r.ready != 0 && e.plan.cached != 0);
    f->blocked = b(r.blocked != 0 || !f->visual_ready);
    f->hold = r.reserved;
    f->entries = r.command_count;
    // The order is relied on: decide compares words 0, 1 and 2 with the matched floors, ceilings
    // and walls. after_entries must have room for all seven.
    const int32_t words[7] = {r.floors, r.ceilings, r.walls, r.floors_drawn_as_floors,
                              r.ceilings_drawn_as_ceilings, r.walls_drawn_as_walls, r.consistent};
    std::memcpy(f->after_entries, words, sizeof words);
    for (int i = 0; i < 3; ++i) f->structure1f_counts[i] = r.objects_bound_by_section[i];
    f->structure2_source = b(r.animated_commands > 0);
}

// Also writes coverage_flag and picture_digest, replacing what the host route left there; a caller
// that wants the host's values must set them again afterwards.
void fill_from_render(ZorvaV1LauncherRuntimeHandoffReceipt *h, const ZorvaViewportRenderReceipt &r) {
    h->draws_issued = r.draws_issued;
    h->matched_total = r.matched_total;
    h->matched_floor = r.matched_floor;
    h->matched_ceiling = r.matched_ceiling;
    h->matched_wall = r.matched_wall;
    h->coverage_count = r.coverage_count;
    h->coverage_flag = b(r.coverage_flag != 0);
    h->picture_digest = r.picture_digest;
}

void import_totals(const ZorvaEngine &e, ZorvaV1LauncherRuntimeHandoffReceipt *h) {
    h->imported_entries = e.floor_bank.counters[0] + e.wall_bank.counters[0];
    h->imported_surfaces = e.floor_bank.counters[1] + e.wall_bank.counters[1];
    h->imported_prs3_surfaces = e.floor_bank.counters[2] + e.wall_bank.counters[2];
}

// Everything from the asset gate onwards, with the inputs known present.
int decide(const ZorvaV1LauncherStartupSnapshot &s, const ZorvaV1StartupChampionActionResult &action,
           const ZorvaV1StartupAssetsReceipt *assets, ZorvaDgnPlanCommand *commands, int32_t capacity,
           ZorvaV1LauncherRuntimeHandoffReceipt *h) {
    ZorvaEngine *engine = s.engine;
    if (assets)
        h->assets = *assets;
    else
        zorva_v1_launcher_fill_startup_assets_receipt(engine, 1, &h->assets);
    // The champion screen lies past the boot, so the gate decides as for a
    // start whatever the action. Deciding an action that stays on the
    // screen (a cursor move before any level is loaded) as "no start"
    // would report the boot's data error for it and hold it at the asset
    // gate, where it is owed its own route with its own status.
    const int start = 1;
    // The only way for this function to return 0. The action and the assets are stored by now, so
    // the receipt is not empty in that case.
    if (zorva_v1_launcher_startup_asset_handoff_from_parts(engine, start, h->assets.title_ready,
                                                           &h->assets, nullptr, &h->asset_handoff) != 1)
        return 0;
    h->blocker_status = h->assets.blocker_status;
    h->hold = h->asset_handoff.hold;
    // Missing champion assets stop the walk even if the handoff itself raised no objection. The
    // message ends in a fixed text, so it is never null.
    if (h->asset_handoff.title_only || !h->asset_handoff.main_menu_allowed ||
        !h->assets.champion_select_ready) {
        const char *message = h->asset_handoff.status_message ? h->asset_handoff.status_message
                              : h->assets.blocker_status      ? h->assets.blocker_status
                                                              : "blocked-startup-assets";
        block(h, 1, "ASSETS", message);
        return 1;
    }
    // Mode 3 is the only one that goes on towards the dungeon. Any other gets route 2 with the
    // action's own status; it is not marked blocked and starts nothing.
    if (action.mode != 3) {
        h->route = 2;
        h->status_name = action.status_name;
        h->status_message = action.status_message;
        return 1;
    }
    if (!engine->level_loaded) {
        // The start call takes no engine argument, so only a snapshot of the launcher's own engine
        // may use it; any other without a level is blocked.
        if (engine != zorva_v1_launcher_get_engine()) {
            block(h, 3, "START", "retail-start-source-or-level-blocked");
            return 1;
        }
        ZorvaDungeonStart started{};
        if (zorva_v1_launcher_start_retail_new_game(&started) != 1) {
            // Status 5 alone has its own message; all other failures share the general one.
            block(h, 3, "START",
                  started.status == 5 ? "retail-heading-unmapped" : "retail-start-source-or-level-blocked");
            return 1;
        }
        // Refreshed only to see that the assets still stand; the receipts
        // kept are those the decision started from.
        ZorvaV1StartupAssetsReceipt again{};
        ZorvaV1LauncherAssetHandoffReceipt again_handoff{};
        zorva_v1_launcher_fill_startup_assets_receipt(engine, 1, &again);
        if (zorva_v1_launcher_startup_asset_handoff_from_parts(engine, engine->level_loaded,
                                                               again.title_ready, &again, nullptr,
                                                               &again_handoff) != 1) {
            block(h, 1, "ASSETS", "post-start-asset-receipt-failed");
            return 1;
        }
    }
    h->level_loaded = b(engine->level_loaded != 0);
    // Read again, since the start above may have loaded the level. The renderer receipt reports
    // success with 0, unlike the asset handoff, which uses 1.
    if (!engine->level_loaded ||
        zorva_v1_current_level_dgn_renderer_handoff_receipt(engine, &h->renderer) != 0) {
        block(h, 3, "DGN", "missing-dgn-runtime");
        return 1;
    }
    zorva_v1_level_dgn_structure1_host_provenance_receipt(engine->level, &h->provenance);
    h->provenance_built = 1;
    if (!h->provenance.ready) {
        block(h, 3, "DGN", zorva_v1_dgn_structure1_host_provenance_status_name(h->provenance.status));
        return 1;
    }
    zorva_v1_current_level_structure2_source_receipt(engine, &h->structure2);
    zorva_v1_dgn_static_material_source_receipt(engine, &h->static_materials);
    // Reported only: a 0 here does not stop the walk.
    h->static_material_ready =
        b(h->static_materials.both_verified && h->static_materials.bank_admission &&
          engine->floor_bank.complete && engine->wall_bank.complete);
    h->renderer_status_name = zorva_v1_dgn_renderer_handoff_status_name(h->renderer.status);

    // Prepared for the current pose before the plan state is read back from the engine. entries
    // points at storage this function does not own, and it must still match the count in the plan
    // facts at the copy further down, so the pose must not change in between.
    const auto *entries = static_cast<const ZorvaDgnPlanCommand *>(
        zorva_v1_prepare_dgn_material_plan(engine, engine->game.x, engine->game.y, engine->game.facing));
    h->plan_state = engine->plan;
    plan_facts(*engine, &h->plan);
    h->plan_structure2_source = h->plan.structure2_source;
    h->plan_vdp1_palette = h->plan.vdp1_palette;
    h->plan_item_provenance = h->plan.item_provenance;

    ZorvaViewportHostRouteReceipt host{};
    zorva_v1_launcher_dgn_viewport_host_route_receipt(engine, &host);
    // A zero status means no host receipt was built. The host fields then keep their cleared
    // zeros, and host_ready at 0 stops the walk later.
    if (host.status) {
        h->host_status = host.status;
        h->host_ready = b(host.ready);
        h->host_surface_check = b(host.surface_check_reached);
        h->host_handoff_read = b(host.handoff_read);
        h->host_blocked = b(host.blocked);
        h->coverage_flag = b(host.coverage_flag);
        h->picture_digest = host.picture_digest;
    }
    const char *render_name = h->renderer_status_name ? h->renderer_status_name : "blocked-dgn-render";
    if (!entries || !h->plan.visual_ready || h->plan.blocked) {
        // The most specific reason comes first: the host's own status, then the plan's if there
        // are no commands, then the renderer's.
        block(h, 3, "DGN",
              h->host_blocked ? zorva_viewport_dgn_host_route_status_name((int)h->host_status)
              : !entries      ? zorva_v1_launcher_dgn_visual_blocker_from_render_plan(&h->plan)
                              : render_name);
        h->hold = h->plan.hold;
        return 1;
    }
    // The picture counts only with a capture admitted for this level. The host results gathered
    // above are taken back, or they would report a ready host beside a blocked route.
    if (!zorva_v1_launcher_has_real_dgn_admission(engine)) {
        block(h, 3, "DGN", "blocked-dgn-capture-required");
        h->host_ready = h->coverage_flag = 0;
        h->host_blocked = 1;
        h->picture_digest = 0;
        h->hold = 0;
        return 1;
    }
    const int32_t count = h->plan.entries;
    // No partial copy is made: 30 commands with room for 20 block here and the buffer stays all
    // zero. A count of 0 gets past this test and is stopped by the range test below.
    if (!commands || count > capacity) {
        block(h, 3, "DGN", render_name);
        h->hold = h->plan.hold;
        return 1;
    }
    ZorvaViewportRenderReceipt render{};
    const int valid = zorva_v1_launcher_validate_dgn_viewport_render(engine, &render);
    // Two separate renders must both hold up: the one behind the host route and the one just
    // validated.
    if (!(h->host_ready && !h->host_blocked && valid == 1)) {
        block(h, 3, "DGN",
              h->host_blocked ? zorva_viewport_dgn_host_route_status_name((int)h->host_status)
                              : "blocked-dgn-viewport");
        h->ready[2] = 0;
        // The numbers of the failed render are kept for the report, so coverage flag and digest
        // now come from it and not from the host route.
        fill_from_render(h, render);
        import_totals(*engine, h);
        h->hold = (int32_t)render.reserved;
        return 1;
    }
    // Both ends matter: 0 leaves nothing to copy or hash, and 49 exceeds the fixed limit. Out of
    // range keeps the digest at 0, which ends in the copy block below.
    const bool in_range = count >= 1 && count <= k_max_plan_commands;
    if (in_range) std::memcpy(commands, entries, sizeof *commands * (size_t)count);
    const size_t bytes = in_range ? sizeof *commands * (size_t)count : 0;
    h->digest = in_range ? fnv1a32(entries, bytes) : 0;
    // A digest of 0 counts as none, so even a true copy that hashed to 0 would be refused. The
    // byte compare catches a difference that equal hashes could hide.
    h->identical = b(in_range && h->digest != 0 && fnv1a32(commands, bytes) == h->digest &&
                     std::memcmp(commands, entries, bytes) == 0);
    if (!h->identical) {
        zero_commands(commands, in_range ? count : 0);
        block(h, 3, "DGN", "blocked-dgn-command-copy");
        return 1;
    }
    h->route = 4;
    ZorvaScriptRuntimeReceipt script{};
    // Here too 0 means success. A failure does not block the route: the view is still reported
    // ready, but script_ready stays 0 and so does runtime_ready in the route receipt.
    if (zorva_v1_current_level_script_runtime_receipt(engine, &script) == 0) {
        h->script = script;
        h->script_hold = b(h->script.blocked != 0);
        // The head's tenth word is the firing gate's second word.
        h->script_ready =
            b(h->script.status == 1 && h->script.gate.words[1] != 0 && h->script.blocked == 0);
    }
    // The only place where these become 1, so ready[0] stands for having passed every gate.
    h->ready[0] = h->ready[1] = h->ready[2] = 1;
    h->ready_spare = 0;
    h->blocked = 0;
    h->x = engine->game.x;
    h->y = engine->game.y;
    h->facing = engine->game.facing;
    h->plan_entries = count;
    fill_from_render(h, render);
    // These two must follow fill_from_render, which has just overwritten them with the second
    // render's values; the host route's are the ones reported.
    h->coverage_flag = b(host.coverage_flag);
    h->picture_digest = host.picture_digest;
    std::memcpy(h->plan_words, h->plan.after_entries, sizeof h->plan_words);
    import_totals(*engine, h);
    h->commands_copied = 1;
    h->copy_verified = b(count >= 1 && h->identical);
    // Reported only; a mismatch leaves route 4 in place. A plan of 12 with 4 floors, 3 ceilings
    // and 5 walls needs 12 draws and 12 matches, split 4, 3 and 5.
    h->counts_agree = b(h->draws_issued == (uint32_t)count && h->matched_total == (uint32_t)count &&
                        h->matched_floor == (uint32_t)h->plan.after_entries[0] &&
                        h->matched_ceiling == (uint32_t)h->plan.after_entries[1] &&
                        h->matched_wall == (uint32_t)h->plan.after_entries[2] && h->coverage_count > 0);
    h->imports_positive = b(h->imported_entries > 0);
    h->hold = h->plan.hold;
    h->status_name = "DGN";
    h->status_message = "ready-render-state";
    return 1;
}

}  // namespace

void zorva_v1_launcher_startup_runtime_handoff_receipt_clear(ZorvaV1LauncherRuntimeHandoffReceipt *h) {
    if (!h) return;
    std::memset(h, 0, sizeof *h);
    zorva_v1_startup_host_action_receipt_clear(&h->host_action);
    h->script.level = -1;
    // -1 marks a pose that was not recorded, so it cannot be taken for position 0, 0.
    h->x = h->y = h->facing = -1;
}

void zorva_v1_launcher_startup_runtime_route_receipt_clear(ZorvaV1LauncherRuntimeRouteReceipt *r) {
    if (!r) return;
    // The nested clears must follow the memset, or it would wipe their -1 markers.
    std::memset(r, 0, sizeof *r);
    zorva_v1_startup_host_action_receipt_clear(&r->host_action);
    zorva_v1_launcher_startup_runtime_handoff_receipt_clear(&r->handoff);
    r->sound_level = r->sound_cd_track = -1;
}

// Passes no assets receipt, so the decision asks the engine for a fresh one.
int zorva_v1_launcher_startup_runtime_handoff_from_champion_execution(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff) {
    return zorva_v1_launcher_startup_runtime_handoff_from_assets(snapshot, action, host_action, nullptr,
                                                                 commands, capacity, handoff);
}

int zorva_v1_launcher_startup_runtime_handoff_from_assets(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, const ZorvaV1StartupAssetsReceipt *assets,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff) {
    // Output and buffer are emptied before any input is looked at. So action, host_action and
    // assets must not point into handoff, and commands must be writable for its full capacity even
    // if the call then returns 0.
    zorva_v1_launcher_startup_runtime_handoff_receipt_clear(handoff);
    zero_commands(commands, capacity);
    if (!snapshot || !action || !handoff || !snapshot->engine) return 0;
    handoff->action = *action;
    if (host_action) handoff->host_action = *host_action;
    return decide(*snapshot, *action, assets, commands, capacity, handoff);
}

int zorva_v1_launcher_startup_runtime_handoff_from_champion_execution_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff) {
    // This guard spares the commands buffer: with a null snapshot the call below would zero it
    // before returning 0.
    if (!snapshot) {
        zorva_v1_launcher_startup_runtime_handoff_receipt_clear(handoff);
        return 0;
    }
    return zorva_v1_launcher_startup_runtime_handoff_from_champion_execution(
        snapshot, action, host_action, commands, capacity, handoff);
}

int zorva_v1_launcher_startup_runtime_handoff_from_champion_glimmerak_input(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff) {
    // Cleared up front, because a refused input returns before the decision that would clear it.
    // The commands buffer is not zeroed in that case.
    zorva_v1_launcher_startup_runtime_handoff_receipt_clear(handoff);
    ZorvaV1StartupChampionActionResult result{};
    ZorvaV1StartupHostActionReceipt host;
    zorva_v1_startup_host_action_receipt_clear(&host);
    if (!zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_runtime_state(snapshot, token,
                                                                                       &result, &host))
        return 0;
    // result and host are locals, but the decision stores them in the handoff by value, so the
    // receipt does not depend on them afterwards.
    return zorva_v1_launcher_startup_runtime_handoff_from_champion_execution(snapshot, &result, &host,
                                                                             commands, capacity, handoff);
}

int zorva_v1_launcher_startup_runtime_handoff_from_champion_glimmerak_input_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff) {
    if (!snapshot) {
        zorva_v1_launcher_startup_runtime_handoff_receipt_clear(handoff);
        return 0;
    }
    return zorva_v1_launcher_startup_runtime_handoff_from_champion_glimmerak_input(snapshot, token, commands,
                                                                                  capacity, handoff);
}

int zorva_v1_launcher_startup_runtime_handoff_from_champion_pointer(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff) {
    // Clear, execute, decide, in the same order as for a token; only the source of the action
    // differs.
    zorva_v1_launcher_startup_runtime_handoff_receipt_clear(handoff);
    ZorvaV1StartupChampionActionResult result{};
    ZorvaV1StartupHostActionReceipt host;
    zorva_v1_startup_host_action_receipt_clear(&host);
    if (!zorva_v1_launcher_startup_execute_champion_pointer_from_runtime_state(snapshot, x, y, &result,
                                                                               &host))
        return 0;
    return zorva_v1_launcher_startup_runtime_handoff_from_champion_execution(snapshot, &result, &host,
                                                                             commands, capacity, handoff);
}

int zorva_v1_launcher_startup_runtime_handoff_from_champion_pointer_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeHandoffReceipt *handoff) {
    if (!snapshot) {
        zorva_v1_launcher_startup_runtime_handoff_receipt_clear(handoff);
        return 0;
    }
    return zorva_v1_launcher_startup_runtime_handoff_from_champion_pointer(snapshot, x, y, commands,
                                                                          capacity, handoff);
}

int zorva_v1_launcher_startup_runtime_route_from_champion_execution(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route) {
    zorva_v1_launcher_startup_runtime_route_receipt_clear(route);
    if (!route) {
        // Still decided (it may start the game), but there is nowhere to
        // keep it: a scratch record on the heap, not the stack.
        std::unique_ptr<ZorvaV1LauncherRuntimeHandoffReceipt> scratch(
            new (std::nothrow) ZorvaV1LauncherRuntimeHandoffReceipt);
        if (!scratch) return 0;
        return zorva_v1_launcher_startup_runtime_handoff_from_champion_execution(
                   snapshot, action, host_action, commands, capacity, scratch.get()) == 1
                   ? 1
                   : 0;
    }
    // Decided straight into the route's own copy: no second record.
    ZorvaV1LauncherRuntimeHandoffReceipt *h = &route->handoff;
    if (zorva_v1_launcher_startup_runtime_handoff_from_champion_execution(snapshot, action, host_action,
                                                                          commands, capacity, h) != 1) {
        // A failed decision may already have filled part of the handoff. The whole record is wiped
        // so that callers do not find half a result.
        zorva_v1_launcher_startup_runtime_route_receipt_clear(route);
        return 0;
    }
    route->route = h->route;
    // action cannot be null here: the decision returns 0 for a null action, and that path has
    // already left.
    route->action = *action;
    if (host_action) {
        route->host_action = *host_action;
        route->host_action_given = 1;
    }
    // Route 4 alone is not enough: with the view ready but the script not ready this stays 0.
    route->runtime_ready = b(h->ready[0] && h->script_ready);
    // script_ready can be 1 only at route 4, so this is 0 only there, with a ready script, and 1
    // on the other routes.
    route->script_optional = h->route == 1 || h->route == 3 ? 1 : b(!h->script_ready);
    route->sound_status = h->assets.sound_status;
    route->sound_level = h->assets.sound_level;
    route->sound_cd_track = h->assets.sound_cd_track;
    route->sound_ready = b(h->assets.level_sound_ready);
    route->sound_blocked = b(h->assets.sound_blocked);
    route->renderer_route = h->renderer.status;
    route->plan_route = h->plan.route;
    // If the copy never took place, commands[0] still holds the zeros written at the start of the
    // decision, so the kind is 0.
    if (commands && capacity > 0 && h->plan.entries >= 1) route->first_command_kind = commands[0].kind;
    route->plan_visual_ready = b(h->plan.visual_ready);
    route->plan_entries = h->plan.entries;
    std::memcpy(route->plan_words, h->plan.after_entries, sizeof route->plan_words);
    route->plan_structure2_source = b(h->plan_structure2_source);
    route->plan_vdp1_palette = b(h->plan_vdp1_palette);
    route->plan_item_provenance = b(h->plan_item_provenance);
    route->static_material_ready = b(h->static_material_ready);
    route->view_ready = b(h->ready[2]);
    route->draws_issued = h->draws_issued;
    route->matched_total = h->matched_total;
    route->matched_floor = h->matched_floor;
    route->matched_ceiling = h->matched_ceiling;
    route->matched_wall = h->matched_wall;
    route->host_status = h->host_status;
    route->host_ready = b(h->host_ready);
    route->host_surface_check = b(h->host_surface_check);
    route->host_handoff_read = b(h->host_handoff_read);
    route->host_blocked = b(h->host_blocked);
    route->coverage_flag = b(h->coverage_flag);
    route->picture_digest = h->picture_digest;
    route->imported_entries = h->imported_entries;
    route->imported_surfaces = h->imported_surfaces;
    route->imported_prs3_surfaces = h->imported_prs3_surfaces;
    route->commands_copied = b(h->commands_copied);
    route->copy_verified = b(h->copy_verified);
    route->digest = h->digest;
    route->identical = b(h->identical);
    route->counts_agree = b(h->counts_agree);
    route->imports_positive = b(h->imports_positive);
    route->coverage_count = h->coverage_count;
    // One missing piece is enough to block the view, including a copy that was not verified.
    // ready[2] is 0 on routes 1 to 3, so only route 4 can leave this at 0.
    route->blocked_view = b(!h->ready[2] || h->plan.blocked || h->host_blocked || !h->host_ready ||
                            !h->coverage_flag || h->picture_digest == 0 || !h->identical ||
                            h->digest == 0);
    route->script_status = h->script.status;
    route->script_ready = b(h->script_ready);
    route->script_hold = b(h->script_hold);
    route->script_fifth = h->script.source_bytes;
    route->script_rules = h->script.rule_count;
    route->route_set = b(h->route != 0);
    route->hold = b(h->hold != 0);
    route->status_name = h->status_name;
    route->status_message = h->status_message;
    return 1;
}

int zorva_v1_launcher_startup_runtime_route_from_champion_execution_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, const ZorvaV1StartupChampionActionResult *action,
    const ZorvaV1StartupHostActionReceipt *host_action, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route) {
    // Leaves commands untouched, where the call below would zero the buffer for a null snapshot.
    if (!snapshot) {
        zorva_v1_launcher_startup_runtime_route_receipt_clear(route);
        return 0;
    }
    return zorva_v1_launcher_startup_runtime_route_from_champion_execution(snapshot, action, host_action,
                                                                          commands, capacity, route);
}

int zorva_v1_launcher_startup_runtime_route_from_champion_glimmerak_input(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route) {
    // A refused input returns before the route call, so this clear is what keeps old results out
    // of the route.
    zorva_v1_launcher_startup_runtime_route_receipt_clear(route);
    ZorvaV1StartupChampionActionResult result{};
    ZorvaV1StartupHostActionReceipt host;
    zorva_v1_startup_host_action_receipt_clear(&host);
    if (!zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_runtime_state(snapshot, token,
                                                                                       &result, &host))
        return 0;
    return zorva_v1_launcher_startup_runtime_route_from_champion_execution(snapshot, &result, &host,
                                                                          commands, capacity, route);
}

int zorva_v1_launcher_startup_runtime_route_from_champion_pointer(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route) {
    zorva_v1_launcher_startup_runtime_route_receipt_clear(route);
    ZorvaV1StartupChampionActionResult result{};
    ZorvaV1StartupHostActionReceipt host;
    zorva_v1_startup_host_action_receipt_clear(&host);
    if (!zorva_v1_launcher_startup_execute_champion_pointer_from_runtime_state(snapshot, x, y, &result,
                                                                               &host))
        return 0;
    return zorva_v1_launcher_startup_runtime_route_from_champion_execution(snapshot, &result, &host,
                                                                          commands, capacity, route);
}

int zorva_v1_launcher_startup_runtime_route_from_champion_glimmerak_input_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t token, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route) {
    // A null snapshot ends here with a cleared route, before the input code is given it.
    if (!snapshot) {
        zorva_v1_launcher_startup_runtime_route_receipt_clear(route);
        return 0;
    }
    return zorva_v1_launcher_startup_runtime_route_from_champion_glimmerak_input(snapshot, token,
                                                                                commands, capacity, route);
}

int zorva_v1_launcher_startup_runtime_route_from_champion_pointer_snapshot(
    const ZorvaV1LauncherStartupSnapshot *snapshot, int32_t x, int32_t y, ZorvaDgnPlanCommand *commands,
    int32_t capacity, ZorvaV1LauncherRuntimeRouteReceipt *route) {
    if (!snapshot) {
        zorva_v1_launcher_startup_runtime_route_receipt_clear(route);
        return 0;
    }
    return zorva_v1_launcher_startup_runtime_route_from_champion_pointer(snapshot, x, y, commands,
                                                                        capacity, route);
}

void zorva_v1_launcher_dgn_viewport_host_route_receipt(ZorvaEngine *engine,
                                                       ZorvaViewportHostRouteReceipt *out) {
    if (!out) return;
    // out stays zero on every early return, and decide reads a status of 0 as no receipt.
    std::memset(out, 0, sizeof *out);
    if (!engine || !engine->level_loaded) return;
    ZorvaViewport *v = rendered_viewport(engine);
    if (!v) return;
    // Built aside and handed over only with a status from 1 to 8, so a refused receipt leaves no
    // stray fields in out. A negative return means failure here; 0 is accepted.
    ZorvaViewportHostRouteReceipt built{};
    if (zorva_viewport_dgn_host_route_receipt(v, engine, &built) >= 0 && built.status >= 1 &&
        built.status <= 8)
        *out = built;
}

int zorva_v1_launcher_has_real_dgn_admission(const ZorvaEngine *engine) {
    if (!engine) return 0;
    const ZorvaV1Structure3CaptureSource &c = engine->capture_source;
    // The capture's identity is its face capture binding: both proofs and
    // each proof on its own (the binding's first three words).
    const ZorvaDgnFaceCaptureBinding &id = c.binding;
    // A capture taken for another level does not count, and one proof word at 0 is enough to
    // refuse the admission.
    return b(c.present && c.level == engine->current_level && id.both_proofs != 0 &&
             id.first_proof != 0 && id.second_proof != 0);
}

int zorva_v1_launcher_validate_dgn_viewport_render(ZorvaEngine *engine, ZorvaViewportRenderReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!engine || !engine->level_loaded) return 0;
    ZorvaViewport *v = rendered_viewport(engine);
    if (!v) return 0;
    ZorvaViewportRenderReceipt r{};
    zorva_viewport_last_dgn_render_receipt(v, &r);
    // Handed over before it is judged, so the caller can report the numbers of a render that
    // failed the test.
    if (out) *out = r;
    // The three counts must be equal and at least 1: 12 planned, 12 matched and 11 drawn fails,
    // and so does an empty frame, where 0 would equal 0.
    return b(r.entered && r.drew && r.started && !r.stopped && !r.reserved && r.plan_commands >= 1 &&
             r.plan_commands == r.matched_total && r.plan_commands == r.draws_issued &&
             r.coverage_count >= 1 && r.coverage_flag && r.picture_digest != 0);
}

// Picks the status text by the route number in the plan facts and never returns null. Numbers
// without a case of their own share the general material text.
const char *zorva_v1_launcher_dgn_visual_blocker_from_render_plan(const ZorvaV1LauncherPlanFacts *p) {
    if (!p || !p->present) return "missing-dgn-runtime";
    switch (p->route) {
    case 1: return p->visual_ready && !p->blocked ? "ready-dgn-visual-route" : "blocked-dgn-material";
    case 6:
        return p->structure2_source && !p->vdp1_palette ? "blocked-structure2-vdp1-palette"
                                                        : "blocked-structure2-source";
    case 7:
        // Bound objects in any one of the three sections are enough to name the provenance while
        // it is not given; with none bound, the semantics text is used.
        return (p->structure1f_counts[0] > 0 || p->structure1f_counts[1] > 0 ||
                p->structure1f_counts[2] > 0) &&
                       !p->item_provenance
                   ? "blocked-item-ibs-vdp1-provenance"
                   : "blocked-structure1f-semantics";
    case 9: return "blocked-structure2-envelope";
    case 12: return "blocked-structure3-face-semantics";
    case 13: return "blocked-structure1b-selector";
    case 14: return "blocked-canonical-dgn-source";
    default: return "blocked-dgn-material";
    }
}
