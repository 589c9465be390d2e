/*
 * Decides which stage of startup owns the picture, the title, the menu or the dungeon runtime, and
 * records the evidence in one receipt. The receipt is cleared, the startup bundle is built into
 * it, a champion start or a resumed dungeon is routed through the viewport, and the copied results
 * are then checked against the engine. Later flags are computed from earlier ones, so the order of
 * the steps matters. The route is picked near the end, and the contract is derived from the
 * finished fields after that.
 */
#include <cstring>

#include "zorva/world/zorva_engine.h"
#include "zorva/startup/zorva_startup_host_caller.h"
#include "zorva/startup/zorva_title.h"

namespace {

// Turns a test into exactly 0 or 1. A masked value such as start_mask & 2u converts to bool at the
// call, so it is stored as 1 and not as 2.
int b(bool v) { return v ? 1 : 0; }

bool empty(const char *s) { return !s || !*s; }

// A null never matches, not even another null, so two absent names do not count as agreement.
bool same(const char *a, const char *c) { return a && c && std::strcmp(a, c) == 0; }

// Each pass removes the lowest set bit, so the loop runs once per set bit: 6 becomes 4, then 0,
// and the result is 2. Zero skips the loop and gives 0.
int bit_count(uint32_t v) {
    int n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

// The champion action a resumed dungeon stands for: a start request that
// no input made.
void resumed_action(ZorvaV1StartupChampionActionResult *a, ZorvaV1StartupHostActionReceipt *host) {
    *a = ZorvaV1StartupChampionActionResult{};
    a->mode = 3;
    a->status_name = "SAVE";
    a->status_message = "resumed-dungeon";
    // The clear has to come before the assignments below, or it would wipe them. The host side
    // then repeats the action's status strings, so both describe the same start.
    zorva_v1_startup_host_action_receipt_clear(host);
    host->host.apply_kind = 1;
    host->host.status_name = a->status_name;
    host->host.status_message = a->status_message;
}

// Fills r->runtime_route, and the viewport commands with it, from one of two sources: the champion
// input when the champion screen is up, or a made-up action when a level is loaded and neither
// title nor save selection shows. In any other state it returns without touching the receipt, so
// the caller must have cleared the route beforehand.
void runtime_route(const ZorvaV1LauncherStartupSnapshot &s, int32_t token,
                   ZorvaV1LauncherRealAssetOwnershipReceipt *r) {
    ZorvaV1StartupChampionActionResult action{};
    ZorvaV1StartupHostActionReceipt host;
    zorva_v1_startup_host_action_receipt_clear(&host);
    if (s.champion_select) {
        // If the champion input is not carried out, the early return leaves this cleared route
        // behind, and no partial result is passed on.
        zorva_v1_launcher_startup_runtime_route_receipt_clear(&r->runtime_route);
        if (!zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_runtime_state(&s, token, &action, &host))
            return;
    } else if (!s.title && !s.save_select && s.engine && s.engine->level_loaded) {
        resumed_action(&action, &host);
    } else {
        return;
    }
    zorva_v1_launcher_startup_runtime_route_from_champion_execution(&s, &action, &host, r->viewport_commands,
                                                                    ZORVA_VIEWPORT_COMMANDS, &r->runtime_route);
}

}  // namespace

// Resets the receipt to a blocked startup; a null pointer is ignored. The memset must run first,
// because the nested clears and the defaults after it set values that it would erase.
void zorva_v1_launcher_startup_real_asset_ownership_receipt_clear(ZorvaV1LauncherRealAssetOwnershipReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    zorva_v1_launcher_startup_receipt_bundle_clear(&r->bundle);
    zorva_v1_launcher_startup_runtime_route_receipt_clear(&r->runtime_route);
    // Frame 0 counts as a real start frame, since the start mask tests for >= 0. Unset frames
    // therefore need -1 rather than the zero left by memset.
    r->chosen_start_frame = r->chosen_start_frame_copy = -1;
    r->save_start_frame_copy = r->champion_start_frame_copy = r->runtime_start_frame = -1;
    r->owner = "zorva-v1-launcher";
    r->blocker_status = "blocked-startup";
    r->missing_asset = "startup";
    r->status_name = "STARTUP";
    r->status_message = "blocked-startup";
}

// Copies the receipt's flags and the package's timing into a facts record and derives r->contract
// from it. It takes a snapshot: fields changed afterwards do not reach the contract, so route and
// all proofs must be set before the call.
void zorva_v1_launcher_fill_host_ownership_route_contract(ZorvaV1LauncherRealAssetOwnershipReceipt *r) {
    if (!r) return;
    const ZorvaV1LauncherFullStartPackage &p = r->bundle.package;
    ZorvaV1HostOwnershipContractFacts f{};
    f.route = r->route;
    f.presentation_kind = r->presentation_kind;
    f.runtime_owned = r->runtime_owned;
    f.kind_match = r->kind_match;
    f.kind_names_match = r->kind_names_match;
    f.title_timing_proven = r->title_timing_proven;
    f.render_coverage_proven = r->render_coverage_proven;
    f.runtime_start_matches = r->runtime_start_matches;
    f.title_capture_owned = r->title_capture_owned;
    f.package_ready = r->package_ready;
    f.package_launch_ready = r->package_launch_ready;
    f.frames_consistent = r->frames_consistent;
    f.timing_ok = r->timing_ok;
    f.chosen_start_frame_copy = r->chosen_start_frame_copy;
    f.start_frame_proven = r->start_frame_proven;
    f.runtime_start_proven = r->runtime_start_proven;
    f.timing_proven = r->timing_proven;
    f.start_mask_agrees = r->start_mask_agrees;
    f.start_mask = r->start_mask;
    f.expected_start_mask = r->expected_start_mask;
    f.save_start_frame_copy = r->save_start_frame_copy;
    f.champion_start_frame_copy = r->champion_start_frame_copy;
    f.runtime_start_frame = r->runtime_start_frame;
    f.renderer_route_owned = r->renderer_route_owned;
    f.not_held = r->not_held;
    f.hold_flag = r->hold;
    f.package_blocked = r->package_blocked;
    f.plan_entry_count = r->plan_entries;
    f.package_start_ready_frames = p.start_ready_frames;
    f.timing_leading_word_copy = p.timing.copy[0];
    f.timing_warning_frames_copy = p.timing.copy[1];
    f.timing_start_ready_frames = p.timing.start_ready_frames;
    f.timing_trailing_word_copy = p.timing.trailing_copy;
    f.package_frames_consistent = p.frames_consistent;
    f.package_timing_ok = p.timing_ok;
    f.package_package_ready = p.package_ready;
    f.package_ready_without_hold = p.package_ready_without_hold;
    f.package_kind_name = p.presentation_kind_name;
    f.consumer_kind_name = p.consumer_kind_name;
    zorva_v1_host_ownership_route_contract_from_facts(&f, &r->contract);
}

// Returns 1 when a receipt was built, which does not mean that anything is owned: a held or
// blocked startup also returns 1, with route 1. It returns 0 when s or r is null or the bundle
// cannot be built; a non-null r has then been cleared first, so its route stays 0.
int zorva_v1_launcher_startup_real_asset_ownership_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherRealAssetOwnershipReceipt *r) {
    zorva_v1_launcher_startup_real_asset_ownership_receipt_clear(r);
    if (!s || !r) return 0;
    ZorvaV1StartupPresentationCommand presentation[ZORVA_PRESENTATION_COMMANDS];
    if (zorva_v1_launcher_startup_receipt_bundle_from_runtime_state(runtime, s, token, load, user, presentation,
                                                                    ZORVA_PRESENTATION_COMMANDS, &r->bundle) != 1)
        return 0;
    ZorvaV1LauncherStartupReceiptBundle &bundle = r->bundle;
    ZorvaV1LauncherFullStartPackage &p = bundle.package;
    const ZorvaV1LauncherFullStartReceipt &full = p.consumer.full_start;
    // The route call below writes into this buffer and may return early, so both buffer and route
    // start out empty.
    std::memset(r->viewport_commands, 0, sizeof r->viewport_commands);
    zorva_v1_launcher_startup_runtime_route_receipt_clear(&r->runtime_route);
    runtime_route(*s, token, r);
    const ZorvaV1LauncherRuntimeRouteReceipt &rr = r->runtime_route;
    const ZorvaV1LauncherRuntimeHandoffReceipt &h = rr.handoff;
    // Limits the count to what the buffer can hold: a negative plan gives 0, and a plan larger
    // than ZORVA_VIEWPORT_COMMANDS gives that limit. plan_entries itself keeps the unclamped
    // number for the coverage test.
    r->viewport_commands_kept = rr.plan_entries < 0 ? 0
                                : rr.plan_entries > ZORVA_VIEWPORT_COMMANDS ? ZORVA_VIEWPORT_COMMANDS
                                                                            : rr.plan_entries;

    // Copied before the flags below, which read the handoff through r.
    r->asset_handoff = full.asset_handoff;
    r->menu_renderer = full.asset_handoff.renderer;
    r->owner = "zorva-v1-launcher";
    r->built = r->word_one = r->word_one_again = 1;
    r->commands_attempted = b(p.commands_attempted);
    r->renderer_ready = b(r->asset_handoff.renderer_ready);
    r->prs3_capture = b(r->asset_handoff.prs3_capture);
    r->commands_built = b(bundle.package_commands_built);
    r->ready_to_launch = b(bundle.ready_to_launch);
    r->package_command_count = bundle.package_command_count;
    r->presentation_kind = bundle.presentation_kind;
    r->first_command_kind = bundle.first_command_kind;
    // One hold from the package, the asset handoff or the runtime route is enough to hold the
    // whole receipt, and that later forces route 1.
    r->hold = b(p.hold != 0 || r->asset_handoff.hold || rr.hold);
    r->package_blocked = p.blocked;
    r->blocker_status = !empty(p.blocker_status) ? p.blocker_status : r->asset_handoff.blocker_status;
    r->missing_asset = !empty(p.missing_asset) ? p.missing_asset : full.missing_asset;
    r->status_name = p.status_name;
    r->status_message = p.status_message;

    // A zero renderer status means there is no dungeon handoff to copy, so the dungeon fields keep
    // their cleared values and dgn_copied stays 0.
    if (h.renderer.status != 0) {
        r->dgn_renderer = h.renderer;
        r->plan_state = h.plan_state;
        r->plan = h.plan;
        r->static_materials = h.static_materials;
        r->dgn_copied = 1;
        r->runtime_owned = b(rr.runtime_ready && rr.plan_visual_ready && rr.view_ready && !rr.blocked_view);
        r->view_ready = rr.view_ready;
        r->plan_entries = rr.plan_entries;
        r->draws_issued = rr.draws_issued;
        r->matched_total = rr.matched_total;
        r->matched_floor = rr.matched_floor;
        r->matched_ceiling = rr.matched_ceiling;
        r->matched_wall = rr.matched_wall;
        r->host_status = rr.host_status;
        r->host_ready = rr.host_ready;
        r->host_surface_check = rr.host_surface_check;
        r->host_handoff_read = rr.host_handoff_read;
        r->host_blocked = rr.host_blocked;
        r->coverage_flag = rr.coverage_flag;
        r->picture_digest = rr.picture_digest;
        r->imported_entries = rr.imported_entries;
        r->imported_surfaces = rr.imported_surfaces;
        r->imported_prs3_surfaces = rr.imported_prs3_surfaces;
        r->coverage_count = rr.coverage_count;
        r->first_viewport_command_kind = rr.first_command_kind;
        r->static_material_ready = rr.static_material_ready;
        // Judged on the route's own digest and coverage flag, before the engine's current values
        // can replace those copies in the receipt.
        r->render_copy_proven = b(rr.commands_copied && rr.copy_verified && rr.counts_agree && rr.coverage_flag &&
                                  rr.picture_digest != 0 && !rr.hold);
        if (r->runtime_owned) {
            // An owned runtime starts at the package's start-ready frame. It is written into the
            // package timing as well as the receipt, so that both name the same frame.
            p.timing.runtime_start = p.timing.copy[4] = p.start_ready_frames;
            r->runtime_start_frame = p.start_ready_frames;
        }
    }

    // Asks the engine for its present host route. For an admitted level with a nonzero status,
    // these values replace the ones copied from the runtime route; with status 0 the copies stand.
    ZorvaViewportHostRouteReceipt fresh{};
    zorva_v1_launcher_dgn_viewport_host_route_receipt(s->engine, &fresh);
    const bool admitted = zorva_v1_launcher_has_real_dgn_admission(s->engine) == 1;
    if (s->engine && admitted) {
        if (fresh.status != 0) {
            r->host_status = fresh.status;
            r->host_ready = b(fresh.ready);
            r->host_surface_check = b(fresh.surface_check_reached);
            r->host_handoff_read = b(fresh.handoff_read);
            r->host_blocked = b(fresh.blocked);
            r->coverage_flag = b(fresh.coverage_flag);
            r->picture_digest = fresh.picture_digest;
        }
    } else {
        // Without a capture of this level nothing the viewport drew is
        // the player's real dungeon: none of it may own the picture.
        r->runtime_owned = r->view_ready = r->plan_entries = 0;
        r->draws_issued = r->coverage_count = 0;
        r->matched_total = r->matched_floor = r->matched_ceiling = r->matched_wall = 0;
        r->host_ready = r->host_surface_check = r->host_handoff_read = r->coverage_flag = 0;
        r->picture_digest = 0;
        r->render_copy_proven = r->first_viewport_command_kind = r->viewport_commands_kept = 0;
        r->host_blocked = 1;
    }

    const bool attempted = r->commands_attempted != 0;
    // Both capture flags test the package's own hold, not the combined r->hold, so a capture can
    // be owned here while the receipt as a whole is still held.
    r->title_capture_owned = b(attempted && p.title_owned && p.warning_owned && p.hold == 0);
    r->menu_capture_owned = b(attempted && (p.save_commands_built || p.champion_commands_built) &&
                              full.menu_ready && r->asset_handoff.menu_ready && p.hold == 0);
    r->package_ready = p.package_ready;
    r->package_launch_ready = b(p.package_ready && p.package_ready_without_hold && attempted);
    r->kind_match = p.kind_match;
    if (r->package_launch_ready && r->kind_match) {
        const char *consumer = p.consumer_kind_name, *package = p.presentation_kind_name;
        // Names must be present and equal, with one exception: for presentation kind 2 a consumer
        // called "startup-menu" is accepted whatever the package is called.
        r->kind_names_match = b((!empty(consumer) && !empty(package) && same(consumer, package)) ||
                                (r->presentation_kind == 2 && same(consumer, "startup-menu")));
    }
    // Kind 2 needs no menu capture; every other kind needs both the title and the menu capture.
    r->title_handoff_owned = b(r->title_capture_owned && r->package_launch_ready &&
                               (r->menu_capture_owned || r->presentation_kind == 2));
    // Without a ready renderer and menu, no_prs3 stays 0 even if there was no capture, so a 0
    // there can also mean that the question was not asked.
    if (r->asset_handoff.renderer_ready && r->asset_handoff.menu_ready) {
        r->no_prs3 = b(!r->prs3_capture);
        r->renderer_route_owned = b((r->package_ready || r->title_handoff_owned) && r->no_prs3 &&
                                    r->runtime_owned && r->dgn_copied);
    }
    r->commands_proven = b(bundle.commands_built >= 1 && bundle.first_command_kind != 0 && r->package_launch_ready);
    r->frames_consistent = p.frames_consistent;
    r->timing_ok = p.timing_ok;
    r->chosen_start_frame = bundle.chosen_start_frame;
    r->chosen_start_frame_copy = bundle.chosen_start_frame_copy;
    // Kinds 1 and 5 never prove a start frame. For the others the frame must be set and equal its
    // copy, so a pair of -1 values does not pass.
    r->start_frame_proven = b(r->package_launch_ready && r->commands_proven && r->presentation_kind != 1 &&
                              r->presentation_kind != 5 && r->chosen_start_frame >= 0 &&
                              r->chosen_start_frame == r->chosen_start_frame_copy);
    r->save_start_frame_copy = p.timing.copy[2];
    r->champion_start_frame_copy = p.timing.copy[3];
    if (!r->runtime_owned) r->runtime_start_frame = p.timing.copy[4];
    r->not_held = b(r->built && r->hold == 0);
    const int32_t S = p.start_ready_frames;
    r->runtime_start_proven = b(r->runtime_owned && r->renderer_route_owned && r->runtime_start_frame == S);
    // One bit per start frame that is set: 1 for save, 2 for champion, 4 for runtime. Kind 4 with
    // an owned runtime expects champion and runtime, 2 + 4 = 6; without the runtime it expects 2.
    // Kind 3 expects 1, and any other kind expects no start frame at all.
    r->start_mask = (r->save_start_frame_copy >= 0 ? 1u : 0u) | (r->champion_start_frame_copy >= 0 ? 2u : 0u) |
                    (r->runtime_start_frame >= 0 ? 4u : 0u);
    r->expected_start_mask = r->presentation_kind == 3   ? 1u
                             : r->presentation_kind == 4 ? (r->runtime_owned ? 6u : 2u)
                                                         : 0u;
    r->start_mask_bits = bit_count(r->start_mask);
    r->start_mask_agrees = b(r->start_mask == r->expected_start_mask);
    // Kind 2 must match fixed timing words exactly, kind 4 needs the runtime start proven as well
    // once the runtime is owned, and kind 3 rests on its save frame. Other kinds leave
    // timing_proven at 0.
    if (r->start_frame_proven && r->start_mask_agrees) {
        if (r->presentation_kind == 2)
            r->timing_proven = b(r->title_capture_owned && r->frames_consistent && r->timing_ok &&
                                 p.timing.copy[0] == 0 && p.timing.copy[1] == 48 &&
                                 p.timing.start_ready_frames == 102 && p.timing.trailing_copy == 0);
        else if (r->presentation_kind == 4)
            r->timing_proven = b((r->start_mask & 2u) &&
                                 (!r->runtime_owned || (r->runtime_start_proven && (r->start_mask & 4u))));
        else if (r->presentation_kind == 3)
            r->timing_proven = b(r->start_mask & 1u);
    }
    r->title_timing_proven = b(r->kind_names_match && r->frames_consistent && r->timing_ok && r->start_mask_agrees &&
                               r->timing_proven);
    // Weaker than runtime_start_proven, which also requires the renderer route to be owned.
    r->runtime_start_matches = b(r->runtime_owned && r->runtime_start_frame == S);

    const int32_t n = r->plan_entries;
    const int32_t *plan_words = r->plan.after_entries;  // floors, ceilings, walls, then their draw kinds
    // Every planned entry must have been drawn and matched, in total and per surface type. With 9
    // entries planned as 3 floors, 3 ceilings and 3 walls, 9 draws and 9 matches pass, while 8
    // draws leave all coverage flags at 0. Testing n >= 1 first keeps a negative count from being
    // cast to a large unsigned number.
    if ((r->kind_names_match || r->package_ready) && r->renderer_route_owned && r->runtime_start_proven &&
        r->runtime_start_matches && n >= 1 && r->view_ready && r->draws_issued == (uint32_t)n &&
        r->matched_total == (uint32_t)n && r->matched_floor == (uint32_t)plan_words[0] &&
        r->matched_ceiling == (uint32_t)plan_words[1] && r->matched_wall == (uint32_t)plan_words[2]) {
        r->render_coverage_proven = r->coverage_proven = b(r->coverage_count > 0);
        r->draw_kinds_agree = b(plan_words[6] && (uint32_t)plan_words[3] == r->matched_floor &&
                                (uint32_t)plan_words[4] == r->matched_ceiling &&
                                (uint32_t)plan_words[5] == r->matched_wall);
    }

    const ZorvaV1LauncherFullStartConsumerReceipt &c = p.consumer;
    // A hold, a blocked package, a title-only handoff or kind 1 overrides any ownership found
    // above. runtime_ownership_complete is not set on this path and stays 0.
    if (!r->not_held || r->package_blocked || r->asset_handoff.title_only || r->presentation_kind == 1) {
        r->route = 1;
        r->status_name = !empty(r->asset_handoff.status_name) ? r->asset_handoff.status_name : c.status_name;
        r->status_message =
            !empty(r->asset_handoff.status_message) ? r->asset_handoff.status_message : c.status_message;
        r->blocked_without_commands = b(r->package_blocked && bundle.commands_built == 0);
        r->no_plan_entries = b(r->plan_entries == 0);
        zorva_v1_launcher_fill_host_ownership_route_contract(r);
    } else {
        // The furthest stage wins: runtime before menu, menu before title. If none is owned, route
        // 0 passes on the consumer's status.
        if (r->runtime_owned) {
            r->route = 4;
            r->status_name = "RUNTIME";
            r->status_message = "runtime-handoff-owned";
        } else if (r->menu_capture_owned) {
            r->route = 3;
            r->status_name = "STARTUP";
            r->status_message = "menu-capture-owned";
        } else if (r->title_capture_owned) {
            r->route = 2;
            r->status_name = "STARTUP";
            r->status_message = "title-capture-owned";
        } else {
            r->route = 0;
            r->status_name = c.status_name;
            r->status_message = c.status_message;
        }
        zorva_v1_launcher_fill_host_ownership_route_contract(r);
        // Reads contract.word[2], so it has to follow the call that fills the contract.
        r->runtime_ownership_complete = b(r->coverage_proven && r->render_copy_proven && r->render_coverage_proven &&
                                          r->contract.word[2] && r->not_held && r->hold == 0);
    }
    r->dgn_handoff_text = r->contract.word[16] ? "runtime-dgn-handoff" : "none";
    return 1;
}

// Clears r and returns 0 for a null snapshot; otherwise it passes all arguments on unchanged and
// returns that result.
int zorva_v1_launcher_startup_real_asset_ownership_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherRealAssetOwnershipReceipt *r) {
    if (!s) {
        zorva_v1_launcher_startup_real_asset_ownership_receipt_clear(r);
        return 0;
    }
    return zorva_v1_launcher_startup_real_asset_ownership_from_runtime_state(runtime, s, token, load, user, r);
}
