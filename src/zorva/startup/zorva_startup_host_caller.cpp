/*
 * Gives the launcher's host one flat receipt of whether startup or the running view can be shown,
 * and fills the caller's two command arrays. It clears all outputs, obtains an ownership receipt,
 * builds or copies the commands, mirrors the ownership fields and lastly derives the verdicts from
 * them. A second entry point takes such a finished receipt and tests whether the first command of
 * a given boot frame is the one the boot timing calls for. The verdicts read the mirrored fields
 * and command counts, so they must stay after them.
 */
#include "zorva/startup/zorva_startup_host_caller.h"

#include <cstring>

#include "zorva/world/zorva_engine.h"
#include "zorva/world/zorva_startup_assets.h"
#include "zorva/startup/zorva_title.h"

namespace {

int b(bool v) { return v ? 1 : 0; }

const char *route_name(int32_t route) {
    static const char *const k[5] = {"invalid", "blocked-startup", "title-capture", "menu-capture",
                                     "runtime-dgn-handoff"};
    return route >= 1 && route <= 4 ? k[route] : "invalid";
}

// Clears the full capacity and not just a used part, so no stale command survives behind a short
// result. Capacities of zero or less are skipped, since a negative one cast to size_t would become
// a huge length.
void zero_arrays(ZorvaV1StartupPresentationCommand *presentation, int32_t presentation_capacity,
                 ZorvaDgnPlanCommand *viewport, int32_t viewport_capacity) {
    if (presentation && presentation_capacity > 0)
        for (int32_t i = 0; i < presentation_capacity; ++i)
            zorva_v1_startup_presentation_command_clear(&presentation[i]);
    if (viewport && viewport_capacity > 0)
        std::memset(viewport, 0, sizeof *viewport * (size_t)viewport_capacity);
}

}  // namespace

void zorva_v1_launcher_startup_host_caller_receipt_clear(ZorvaV1LauncherHostCallerReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    zorva_v1_launcher_startup_real_asset_ownership_receipt_clear(&r->ownership);
    // Frames start at -1 so that an unset frame can't be taken for frame 0.
    r->save_start_copy = r->champion_start_copy = r->runtime_start_frame = -1;
    r->chosen_start_frame = r->chosen_start_frame_copy = -1;
    // After a clear the route number is 0 but the texts say blocked, so a call that fails early
    // still gives the host something to show.
    r->route_name = "blocked-startup";
    r->consumer_kind_name = "blocked-startup";
    r->status_name = "STARTUP";
    r->status_message = "blocked-startup";
}

// Returns 1 once the ownership receipt could be made, however the verdicts turn out;
// host_caller_ready holds the overall answer. The arrays are cleared before the null checks, so
// they hold no old commands on failure either.
int zorva_v1_launcher_startup_host_caller_receipt_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *presentation,
    int32_t presentation_capacity, ZorvaDgnPlanCommand *viewport, int32_t viewport_capacity,
    ZorvaV1LauncherHostCallerReceipt *r) {
    zorva_v1_launcher_startup_host_caller_receipt_clear(r);
    zero_arrays(presentation, presentation_capacity, viewport, viewport_capacity);
    if (!s || !r) return 0;
    // The HUD facts come before the ownership call, so they are present even when that call fails
    // and the rest stays cleared.
    if (s->engine) {
        r->hud_ready = b(zorva_v1_hud_geometry_ready(s->engine) == 1);
        r->hud_layout_count = s->engine->hud_layout_count;
        r->hud_rect_count = s->engine->hud_rect_count;
    }
    // o, bundle and p all refer into r->ownership, so the full record stays in the receipt and the
    // flat fields below are copies of it.
    ZorvaV1LauncherRealAssetOwnershipReceipt &o = r->ownership;
    if (zorva_v1_launcher_startup_real_asset_ownership_from_runtime_state(runtime, s, token, load, user, &o) != 1)
        return 0;
    const ZorvaV1LauncherStartupReceiptBundle &bundle = o.bundle;
    const ZorvaV1LauncherFullStartPackage &p = bundle.package;

    r->presentation_commands_built =
        zorva_v1_launcher_build_full_start_package_commands(s, &p, presentation, presentation_capacity);
    const int32_t capacity = viewport_capacity < 0 ? 0 : viewport_capacity;
    // Copies the smaller of what was kept and what fits. With 40 commands kept and planned and
    // room for 32, 32 are copied and viewport_copy_complete is 0, because it compares with the
    // plan and not with the capacity.
    int32_t copied = o.viewport_commands_kept < capacity ? o.viewport_commands_kept : capacity;
    if (!viewport) copied = 0;
    if (copied > 0) std::memcpy(viewport, o.viewport_commands, sizeof *viewport * (size_t)copied);
    r->viewport_commands_copied = copied;
    r->viewport_copy_complete = b(copied >= 1 && copied == o.plan_entries);

    r->built = o.built;
    // The package commands are required in both cases. A start not ready to launch can still be
    // shown if the title capture is owned and its frames and timing hold.
    r->presentable = b(bundle.package_commands_built &&
                       (bundle.ready_to_launch ||
                        (s->title && o.title_capture_owned && o.frames_consistent && o.timing_ok)));
    r->runtime_owned = o.runtime_owned;
    r->view_ready = o.view_ready;
    r->renderer_ready = o.renderer_ready;
    r->dgn_copied = o.dgn_copied;
    // The engine is asked only if the ownership receipt doesn't already record a capture. A
    // negative result from the plan call counts as not required, whatever plan.route holds.
    if (o.prs3_capture) {
        r->prs3_capture_required = 1;
    } else if (s->engine) {
        ZorvaBpkUploadPlan plan{};
        r->prs3_capture_required =
            b(zorva_v1_menu_bpk_upload_plan_receipt(s->engine, &plan) >= 0 && plan.route == 2);
    }
    r->not_held = o.not_held;
    r->ready_not_held = r->ready_not_held_again = b(o.not_held && o.hold == 0);
    r->package_command_count = o.package_command_count;
    r->plan_entries = o.plan_entries;
    r->draws_issued = o.draws_issued;
    r->coverage_count = o.coverage_count;
    r->matched_total = o.matched_total;
    r->matched_floor = o.matched_floor;
    r->matched_ceiling = o.matched_ceiling;
    r->matched_wall = o.matched_wall;
    r->host_status = o.host_status;
    r->host_ready = o.host_ready;
    r->host_surface_check = o.host_surface_check;
    r->host_handoff_read = o.host_handoff_read;
    r->host_blocked = o.host_blocked;
    r->coverage_flag = o.coverage_flag;
    r->picture_digest = o.picture_digest;
    r->coverage_proven = o.coverage_proven;
    r->draw_kinds_agree = o.draw_kinds_agree;
    r->render_copy_proven = o.render_copy_proven;
    r->runtime_ownership_complete = o.runtime_ownership_complete;
    r->imported_entries = o.imported_entries;
    r->imported_surfaces = o.imported_surfaces;
    r->imported_prs3_surfaces = o.imported_prs3_surfaces;
    r->route_frame = bundle.route_frame;
    r->ready_frames = bundle.ready_frames;
    r->ready = bundle.ready;
    r->package_ready = r->package_ready_again = r->package_ready_third = o.package_ready;
    r->package_launch_ready = o.package_launch_ready;
    r->kind_match = o.kind_match;
    r->kind_names_match = o.kind_names_match;
    r->title_timing_proven = o.title_timing_proven;
    r->render_coverage_proven = o.render_coverage_proven;
    r->runtime_start_matches = o.runtime_start_matches;
    // The receipt's order differs from the source. Word 17 moves to contract[0], words 1 to 16
    // land at their own number, and from 18 on word n sits at n - 1. So word 4 is contract[4], but
    // word 18 is contract[17].
    r->contract[0] = o.contract.word[16];
    for (int n = 1; n <= 16; ++n) r->contract[n] = o.contract.word[n - 1];
    for (int n = 18; n <= ZORVA_HOST_OWNERSHIP_CONTRACT_WORDS; ++n) r->contract[n - 1] = o.contract.word[n - 1];
    r->title_handoff_owned = o.title_handoff_owned;
    r->renderer_route_owned = o.renderer_route_owned;
    r->leading_copy = p.timing.copy[0];
    r->warning_frames_copy = p.timing.copy[1];
    r->save_start_copy = o.save_start_frame_copy;
    r->champion_start_copy = o.champion_start_frame_copy;
    r->runtime_start_frame = o.runtime_start_frame;
    r->start_ready_frames = p.start_ready_frames;
    r->trailing_copy = p.timing.trailing_copy;
    r->frames_consistent = o.frames_consistent;
    r->timing_ok = o.timing_ok;
    r->chosen_start_frame = o.chosen_start_frame;
    r->chosen_start_frame_copy = o.chosen_start_frame_copy;
    r->start_frame_proven = o.start_frame_proven;
    r->runtime_start_proven = o.runtime_start_proven;
    r->timing_proven = o.timing_proven;
    r->start_mask_agrees = o.start_mask_agrees;
    r->start_mask_bits = o.start_mask_bits;
    r->start_mask = o.start_mask;
    r->expected_start_mask = o.expected_start_mask;
    r->presentation_kind = o.presentation_kind;
    r->route = o.route;
    // This replaces the cleared "blocked-startup"; a route outside 1 to 4 now reads "invalid".
    r->route_name = route_name(o.route);
    r->dgn_handoff_text = o.dgn_handoff_text;
    r->consumer_kind_name = p.consumer_kind_name;
    r->status_name = o.status_name;
    r->status_message = o.status_message;

    const uint32_t *w = o.contract.word;  // w[n - 1] is contract word n
    if (r->ready_not_held && r->presentable) {
        // Kind 2 may rest on an owned title capture in place of matching kind names, and needs
        // neither the start frame nor contract word 4. Every other kind needs both. At least one
        // built command is then required, so an empty list proves nothing.
        const bool proven = o.presentation_kind == 2
                                ? (o.kind_names_match || o.title_capture_owned) && o.frames_consistent && o.timing_ok
                                : o.kind_names_match && o.start_frame_proven && w[3] && o.frames_consistent &&
                                      o.timing_ok;
        r->startup_presentation_proven = b(proven && r->presentation_commands_built > 0);
    }
    if (r->runtime_owned) {
        // Every planned entry must be copied, matched and drawn. With 40 planned, 40 matched and
        // 39 drawn the result is 0. An empty plan fails too, since a complete copy needs at least
        // one command.
        r->runtime_presentation_proven =
            b(o.view_ready && o.host_ready && o.host_surface_check && o.host_handoff_read && !o.host_blocked &&
              w[16] && (o.kind_names_match || o.render_coverage_proven) && (w[5] || w[21]) && o.coverage_proven &&
              o.runtime_ownership_complete && r->viewport_copy_complete &&
              o.matched_total == (uint32_t)o.plan_entries && o.draws_issued == (uint32_t)o.plan_entries &&
              o.coverage_count >= 1 && o.coverage_flag && o.picture_digest != 0);
    }
    // The renderer route matters only once the runtime is owned; before that, the package, title
    // handoff and hold decide alone.
    r->host_handoff_ready = b(o.built && o.package_launch_ready && o.package_ready && o.title_handoff_owned &&
                              o.hold == 0 && (!o.runtime_owned || o.renderer_route_owned));
    r->blocked_clean = b(o.route == 1 && o.blocked_without_commands && o.no_plan_entries &&
                         r->presentation_commands_built == 0 && r->viewport_commands_copied == 0);
    // Route 1 needs neither proof, so a blocked start can also be ready for the host. A reader
    // must check route before taking this flag to mean that there is a picture.
    r->host_caller_ready = b(r->built && r->ready_not_held &&
                             (r->startup_presentation_proven || r->runtime_presentation_proven || o.route == 1));
    return 1;
}

int zorva_v1_launcher_startup_host_caller_receipt_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *presentation,
    int32_t presentation_capacity, ZorvaDgnPlanCommand *viewport, int32_t viewport_capacity,
    ZorvaV1LauncherHostCallerReceipt *r) {
    // Leaves the same state as a failed full call: receipt cleared and both arrays emptied.
    if (!s) {
        zorva_v1_launcher_startup_host_caller_receipt_clear(r);
        zero_arrays(presentation, presentation_capacity, viewport, viewport_capacity);
        return 0;
    }
    return zorva_v1_launcher_startup_host_caller_receipt_from_runtime_state(
        runtime, s, token, load, user, presentation, presentation_capacity, viewport, viewport_capacity, r);
}

ZorvaV1LauncherTitleTransitionCaptureReceipt *zorva_v1_launcher_startup_title_transition_capture_receipt_clear(
    ZorvaV1LauncherTitleTransitionCaptureReceipt *r) {
    if (!r) return nullptr;
    std::memset(r, 0, sizeof *r);
    r->frame = r->title_frame = -1;
    r->status = "invalid";
    return r;
}

// Returns capture_proven, so 0 covers both refused input and a frame that failed its test. The
// status separates them: "invalid" for the first, a "blocked-" text for the second.
int zorva_v1_launcher_startup_title_transition_capture_receipt_from_host(
    const ZorvaV1LauncherHostCallerReceipt *host, int32_t frame, const ZorvaV1StartupPresentationCommand *commands,
    int32_t count, ZorvaV1LauncherTitleTransitionCaptureReceipt *r) {
    zorva_v1_launcher_startup_title_transition_capture_receipt_clear(r);
    if (!r || !host || !commands || frame < 0 || count <= 0) return 0;
    ZorvaBootTiming t{};
    if (!zorva_v1_boot_frame(frame, 224, &t)) return 0;
    const int32_t W = zorva_v1_boot_warning_frames(), S = zorva_v1_boot_start_ready_frames();
    const ZorvaV1LauncherFullStartPackage &p = host->ownership.bundle.package;
    const ZorvaV1StartupAssetsReceipt &a = p.consumer.full_start.assets;
    r->frame = frame;
    // Frames count from 0, so with W at 48 the last warning frame is 47 and frame 48 is
    // warning_end.
    r->last_warning_frame = b(W == frame + 1);
    r->warning_end = b(frame == W);
    r->start_ready_frame = b(frame == S);
    r->warning_owned = b(a.warning_surface && p.warning_owned);
    r->title_owned = b(a.title_surface && p.title_owned);
    // The package timing must hold exactly these values. Any change to them elsewhere turns this
    // to 0 and with it every capture result.
    r->timing_block_ok = b(p.frames_consistent && p.timing_ok && p.timing.copy[0] == 0 && p.timing.copy[1] == 48 &&
                           p.timing.start_ready_frames == 102 && p.timing.trailing_copy == 0);
    // Reported only; it has no effect on capture_proven.
    r->prs3_menu_capture_pending = b(a.plan_present && a.plan_route == 2 && a.menu_capture_blocked && !a.menu_ready);
    if (t.warning) {
        r->expected_command_kind = 7;
        // Only the first command is examined, so the warning must lead the list. The count check
        // above guarantees that it exists.
        r->command_matches = b(commands[0].kind == 7);
        if (host->startup_presentation_proven && r->warning_owned) {
            r->capture_proven = b(r->command_matches && r->timing_block_ok);
            r->status = r->capture_proven ? "warning-capture" : "blocked-warning-capture";
        } else {
            r->status = "blocked-warning-capture";
        }
    } else {
        r->expected_command_kind = 6;
        r->title_frame = t.title_frame;
        // The title must also be drawn for the right title frame: a command of kind 6 carrying
        // frame 4 fails when the timing says 5.
        r->command_matches = b(commands[0].kind == 6 && commands[0].frame == t.title_frame);
        if (host->startup_presentation_proven && r->title_owned) {
            r->capture_proven = b(r->command_matches && r->timing_block_ok);
            r->status = !r->capture_proven ? "blocked-title-capture"
                        : t.start_ready    ? "title-start-ready"
                                           : "title-capture";
        } else {
            r->status = "blocked-title-capture";
        }
    }
    return r->capture_proven;
}
