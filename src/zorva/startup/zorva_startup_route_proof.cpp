/*
 * Builds one receipt that tells how far the startup has got: blocked on assets, title ready, menus
 * ready or runtime ready. The main function passes the launch gate and the asset handoff first,
 * derives the asset flags, then records the title or menu now showing. Given an action, it also
 * runs the runtime route, which can start a new game, and copies its findings. Flags set early
 * feed the proofs near the end and the route number is chosen last, so the order of the steps
 * matters. A return of 0 means no verdict; a blocked startup still returns 1.
 */
#include "zorva/startup/zorva_startup_route_proof.h"

#include <cstring>

#include "zorva/world/zorva_engine.h"
#include "zorva/startup/zorva_startup_ownership.h"

namespace {

int b(bool v) { return v ? 1 : 0; }

bool empty(const char *s) { return !s || !*s; }

// Null and empty strings count alike as not given. The fallback is returned unchecked, so callers
// pass a literal that has text in it.
const char *first_given(const char *a, const char *c, const char *d, const char *fallback) {
    return !empty(a) ? a : !empty(c) ? c : !empty(d) ? d : fallback;
}

}  // namespace

void zorva_v1_launcher_startup_route_proof_receipt_clear(ZorvaV1LauncherRouteProofReceipt *r) {
    if (!r) return;
    // The memset must come first: nested clears put markers such as -1 into their parts, and a
    // later memset would wipe them.
    std::memset(r, 0, sizeof *r);
    zorva_v1_launcher_startup_launch_gate_receipt_clear(&r->gate);
    zorva_v1_launcher_startup_asset_handoff_receipt_clear(&r->asset_handoff);
    zorva_v1_launcher_startup_title_handoff_receipt_clear(&r->title_handoff);
    zorva_v1_launcher_startup_menu_presentation_receipt_clear(&r->presentation);
    zorva_v1_launcher_startup_runtime_route_receipt_clear(&r->runtime_route);
    zorva_v1_launcher_startup_runtime_handoff_receipt_clear(&r->runtime_handoff);
    r->sound_level = r->sound_cd_track = -1;
}

int zorva_v1_launcher_startup_route_proof_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *rt, const ZorvaV1LauncherStartupSnapshot *s,
    const ZorvaV1StartupChampionActionResult *action, const ZorvaV1StartupHostActionReceipt *host_action,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRouteProofReceipt *r) {
    // Cleared before any check, so a null input leaves an empty receipt rather than an earlier
    // verdict.
    zorva_v1_launcher_startup_route_proof_receipt_clear(r);
    if (!s || !rt || !r) return 0;
    if (zorva_v1_launcher_startup_launch_gate_from_runtime_receipt(rt, &r->gate) != 1) return 0;
    const ZorvaEngine *engine = s->engine;
    if (!engine) return 0;
    ZorvaV1StartupAssetsReceipt &a = r->assets;
    zorva_v1_launcher_fill_startup_assets_receipt(engine, 1, &a);
    if (zorva_v1_launcher_startup_asset_handoff_from_parts(engine, engine->level_loaded, a.title_ready, &a,
                                                           rt->launch.host.status_message, &r->asset_handoff) != 1)
        return 0;

    // Judged from the gate and assets as they were before the action below runs; a level started
    // by that action does not change it.
    r->startup_ready = b(r->gate.engine && r->gate.level_loaded && a.title_ready && a.level_sound_ready);
    r->title_ready = b(a.title_ready);
    r->menus_ready = b(a.save_select_ready && a.champion_select_ready);
    r->title_surface = b(a.title_surface);
    r->warning_surface = b(a.warning_surface);
    // At least one must be expected, or 0 loaded of 0 expected would pass. With 5 expected and 5
    // loaded, a single fallback still makes this 0.
    r->surfaces_complete = b(a.surfaces_expected >= 1 && a.surfaces_loaded == a.surfaces_expected &&
                             a.surfaces_fallback == 0);
    r->faces_complete = b(a.faces_expected >= 1 && a.faces_loaded == a.faces_expected && a.faces_fallback == 0);
    r->menu_chain = b(r->surfaces_complete && r->faces_complete && a.menu_ready);
    r->save_menu_reachable = b(a.save_select_ready && r->menu_chain);
    r->sound_menu_reachable = b(r->title_ready && a.level_sound_ready && r->menu_chain);
    r->level_sound_ready = b(a.level_sound_ready);
    r->menus_ready_after_title = b(r->title_ready && r->menus_ready);
    r->sound_status = a.sound_status;
    r->sound_level = a.sound_level;
    r->sound_cd_track = a.sound_cd_track;
    r->sound_blocked = b(a.sound_blocked);
    // Names the first gap only: with both the faces and the menu missing it reads faces.
    r->missing_asset = !a.title_ready           ? "title"
                       : !r->surfaces_complete  ? "startup-surfaces"
                       : !r->faces_complete     ? "faces"
                       : !a.menu_ready          ? (!empty(a.blocker) ? a.blocker : "menu-bpk")
                       : !a.level_sound_ready   ? "track02-sfx"
                                                : "none";
    r->hold = b(a.plan_closing || r->gate.plan_hold || r->asset_handoff.hold);
    r->blocker_status = a.blocker_status;
    r->status_name = r->gate.status_name;
    r->status_message = r->gate.status_message;

    // The title wins over the menus, and save select over champion select, so at most one of these
    // receipts is filled.
    if (s->title) {
        if (zorva_v1_launcher_startup_title_handoff_receipt_from_runtime_state(s, 9, &r->title_handoff) == 1)
            r->title_route_kind = zorva_v1_startup_title_route_name(r->title_handoff.route.kind);
    } else if (s->save_select || s->champion_select) {
        // Scratch room for the presentation commands, gone at the end of this branch; only the
        // receipt is kept.
        ZorvaV1StartupPresentationCommand local[80];
        const int built = s->save_select
                              ? zorva_v1_launcher_startup_save_presentation_receipt_from_runtime_state(
                                    s, local, 80, &r->presentation)
                              : zorva_v1_launcher_startup_champion_presentation_receipt_from_runtime_state(
                                    s, local, 80, &r->presentation);
        if (built == 1) r->presentation_message = r->presentation.status_message;
    }

    if (action) {
        ZorvaV1LauncherRuntimeRouteReceipt &route = r->runtime_route;
        // The result is not tested: on failure the call leaves the route cleared, so the flags
        // copied below come out as 0.
        zorva_v1_launcher_startup_runtime_route_from_champion_execution(s, action, host_action, commands, capacity,
                                                                        &route);
        r->runtime_handoff = route.handoff;
        const ZorvaV1LauncherRuntimeHandoffReceipt &h = r->runtime_handoff;
        r->handoff_route_name = zorva_v1_launcher_startup_runtime_handoff_route_name(h.route);
        r->runtime_ready = route.runtime_ready;
        r->menu_to_runtime = b(r->menus_ready && r->runtime_ready);
        r->host_status = route.host_status;
        r->host_ready = route.host_ready;
        r->host_surface_check = route.host_surface_check;
        r->host_handoff_read = route.host_handoff_read;
        r->host_blocked = route.host_blocked;
        r->coverage_flag = route.coverage_flag;
        r->picture_digest = route.picture_digest;
        r->script_ready = route.script_ready;
        r->script_hold = route.script_hold;
        r->script_status = route.script_status;
        r->script_fifth = route.script_fifth;
        // One failed link is enough to deny the frame: even a ready host with full coverage gives
        // 0 when the picture digest is 0.
        r->first_render = b(h.plan.visual_ready && h.plan.entries >= 1 && route.host_ready &&
                            route.host_surface_check && route.host_handoff_read && !route.host_blocked &&
                            route.coverage_flag && route.picture_digest != 0 && !route.blocked_view &&
                            !h.plan.blocked);
        r->render_state = r->first_render ? "first-dgn-render-state" : r->handoff_route_name;
    }
    // Without an action there is no frame to ask for, so the title and the menu chain are enough.
    r->title_proven = b(r->title_ready && r->menu_chain && (!action || r->first_render));
    r->first_render_with_sound = b(r->level_sound_ready && r->first_render);
    r->first_render_without_sound = b(!r->first_render_with_sound);
    // menu_to_runtime is set only in the action branch, so this stays 0 when no action was given.
    r->full_proof = b(r->startup_ready && r->menus_ready_after_title && r->menu_to_runtime &&
                      r->first_render_with_sound && !r->script_hold && !r->hold);

    // Tested first because a ready runtime outranks the startup gates, whose older status texts
    // are replaced here.
    if (r->runtime_ready) {
        r->route = 4;
        r->status_name = "RUNTIME";
        r->status_message = "runtime-ready";
    } else if (r->gate.route == 1 || r->gate.route == 3 || !r->asset_handoff.title_assets_ready || !a.title_ready ||
               r->asset_handoff.title_only || a.menu_not_ready) {
        r->route = 1;
        r->status_name = first_given(r->asset_handoff.status_name, r->gate.status_name, nullptr, "ASSETS");
        r->status_message = first_given(r->asset_handoff.status_message, r->gate.status_message, a.blocker_status,
                                        "blocked-startup-assets");
    } else if (r->menus_ready) {
        r->route = 3;
        r->status_name = "STARTUP";
        r->status_message = "menu-ready";
    } else if (r->title_ready) {
        // Route 1 has already taken every case without a ready title, so title_ready is 1 here and
        // a return of 1 leaves route between 1 and 4.
        r->route = 2;
        r->status_name = "STARTUP";
        r->status_message = "title-ready";
    }
    return 1;
}

int zorva_v1_launcher_startup_route_proof_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *rt, const ZorvaV1LauncherStartupSnapshot *s,
    const ZorvaV1StartupChampionActionResult *action, const ZorvaV1StartupHostActionReceipt *host_action,
    ZorvaDgnPlanCommand *commands, int32_t capacity, ZorvaV1LauncherRouteProofReceipt *r) {
    // A null snapshot still yields a cleared receipt, and the commands buffer is left untouched.
    if (!s) {
        zorva_v1_launcher_startup_route_proof_receipt_clear(r);
        return 0;
    }
    return zorva_v1_launcher_startup_route_proof_from_runtime_state(rt, s, action, host_action, commands, capacity,
                                                                    r);
}
