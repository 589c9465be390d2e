// Host render, menu hand-off and UI-caller receipts of title D's start-up
// screens, read off a full-start receipt.
#include "veskar/startup/veskar_v1_boot_startup_host_render.h"

#include <cstring>
#include <memory>

namespace {

// The receipts store this pointer in label and not a copy of the text, so it has to stay a string
// with static lifetime.
const char *const kStartup = "STARTUP";

// Bounds a count from the model before it becomes a memcpy size: -4 gives 0, and anything above
// VESKAR_BRIDGE_ROWS gives VESKAR_BRIDGE_ROWS. The row arrays of both the model and the receipt
// must hold at least that many entries.
int clamp_rows(int32_t n) { return n < 0 ? 0 : n > VESKAR_BRIDGE_ROWS ? VESKAR_BRIDGE_ROWS : n; }

}  // namespace

// The memset has to come before the nested init, since it would wipe any value other than zero
// that the nested init sets. Afterwards the counts, the present marks and the words are all zero,
// and a null receipt is left alone.
void veskar_v1_boot_startup_host_render_receipt_init(VeskarV1HostRenderReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    veskar_v1_boot_startup_render_route_receipt_init(&r->render_route);
    r->label = kStartup;
    r->message = "NO HOST RENDER";
}

// Each nested receipt gets its own init after the memset, so a hand-off that stops early still
// holds sub-receipts with their own defaults and not bare zero bytes.
void veskar_v1_boot_startup_menu_runtime_handoff_receipt_init(VeskarV1BootStartupMenuRuntimeHandoff *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    veskar_v1_boot_startup_full_start_receipt_init(&r->full_start);
    veskar_v1_boot_startup_host_render_receipt_init(&r->host_render);
    veskar_v1_startup_action_host_receipt_init(&r->key);
    veskar_v1_startup_action_host_receipt_init(&r->pointer);
    r->label = kStartup;
    r->message = "NO MENU RUNTIME HANDOFF";
}

// The hand-off init also initialises a host render of its own, so this receipt holds two of them:
// r->host_render and r->handoff.host_render.
void veskar_v1_boot_startup_ui_caller_receipt_init(VeskarV1BootStartupUiCallerReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    veskar_v1_boot_startup_host_render_receipt_init(&r->host_render);
    veskar_v1_boot_startup_menu_runtime_handoff_receipt_init(&r->handoff);
    r->label = kStartup;
    r->message = "NO UI CALLER HANDOFF";
}

// The result says whether there is something to draw, while r->valid says that a model was there
// to read. A model without layout, rows, plan or route gives valid 1 and a return of 0.
int veskar_v1_boot_startup_host_render_receipt_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, VeskarV1HostRenderReceipt *r) {
    if (!r) return 0;
    veskar_v1_boot_startup_host_render_receipt_init(r);
    // The init has already run, so a refusal here leaves "NO HOST RENDER" in the receipt and
    // nothing from an earlier call.
    if (!full || !full->model_present) return 0;
    const VeskarV1BootStartupViewModel &m = full->model;
    r->valid = 1;
    r->full_start_present = 1;
    r->layout_count = clamp_rows(m.layout_count);
    r->row_count = clamp_rows(m.row_count);
    // The byte count uses the receipt's element size, so the model's layout and row entries must
    // have the same type as the receipt's. A count of zero skips the copy.
    if (r->layout_count) std::memcpy(r->layout, m.layout, sizeof r->layout[0] * (size_t)r->layout_count);
    if (r->row_count) std::memcpy(r->rows, m.rows, sizeof r->rows[0] * (size_t)r->row_count);
    // The plan and the route are copied only when the full start built them. A reader must test
    // plan_present or render_route_present before using either.
    if (m.plan_built) {
        r->plan = m.plan;
        r->plan_present = 1;
    }
    if (full->host_view.render_route_built) {
        r->render_route = full->host_view.render_route;
        r->render_route_present = 1;
    }
    r->words = full->words;
    // This word is worked out anew after the whole block is copied, so whatever the full start put
    // in it is lost. With graphics_present 1, executor_ran 0 and blocked 1 it becomes 1, as a
    // blocked executor counts as having acted; with graphics_present 0 it is 0 whatever the others
    // say.
    r->words.graphics_acted =
        r->words.graphics_present && (r->words.executor_ran || r->words.blocked) ? 1 : 0;
    // Just the pointers are taken. The entry points that build their own full-start receipt free
    // it on return, so label and message must point to text that lives outside that receipt.
    r->label = full->label;
    r->message = full->message;
    return r->layout_count > 0 || r->plan_present || r->row_count > 0 || r->render_route_present ? 1 : 0;
}

int veskar_v1_boot_startup_host_render_receipt_from_snapshot_with_media_receipt_and_executor(
    VeskarV1HostRenderReceipt *receipt, const VeskarV1BootStartupSnapshot *snapshot,
    const VeskarV1StartupMediaReceipt *media, const VeskarV1StartupGraphicsOps *ops) {
    if (!receipt) return 0;
    veskar_v1_boot_startup_host_render_receipt_init(receipt);
    // The full-start receipt lives on the heap for the length of this call, and the unique_ptr
    // frees it on both return paths.
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    // When the full start fails, the caller's receipt keeps the defaults set just above, so it can
    // still be read after a return of 0.
    if (!veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(snapshot, media, ops,
                                                                                   full.get()))
        return 0;
    return veskar_v1_boot_startup_host_render_receipt_from_full_start_receipt(full.get(), receipt);
}

// Media that is ready or an atlas already drawn rules the plan fallback out. A freshly initialised
// receipt has both words at zero and so allows it, while a null receipt does not.
int veskar_v1_boot_startup_host_render_plan_fallback_allowed(const VeskarV1HostRenderReceipt *r) {
    if (!r) return 0;
    return !r->words.media_ready && !r->words.atlas_drawn ? 1 : 0;
}

// Fills the hand-off in a fixed order: host render, media and route, words, derived fallback
// marks, then input. The marks worked out later read fields set earlier in the same receipt, so
// the order of the assignments matters.
int veskar_v1_boot_startup_menu_runtime_handoff_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, int menu_code, int x, int y,
    VeskarV1BootStartupMenuRuntimeHandoff *r) {
    if (!r) return 0;
    veskar_v1_boot_startup_menu_runtime_handoff_receipt_init(r);
    if (!full) return 0;
    // valid means that a full-start receipt was given, and full_start_valid that it holds a model.
    // The rest is filled in even without a model, but the function then returns 0.
    r->valid = 1;
    r->full_start_valid = full->model_present ? 1 : 0;
    r->full_start = *full;
    r->host_render_built =
        veskar_v1_boot_startup_host_render_receipt_from_full_start_receipt(full, &r->host_render);

    const VeskarV1BootStartupHostViewReceipt &hv = full->host_view;
    // Without a built host view the media fields, the route offsets and menu_route keep the zeros
    // from the init.
    if (full->host_view_built) {
        r->menu_media_ready = hv.media_ready_for_host;
        if (r->menu_media_ready && full->model.media_present) {
            const VeskarV1StartupMediaReceipt &m = full->model.media;
            // The casts store the mask and the hash in signed fields, so a value with its top bit
            // set reads as negative. Compare them as bit patterns and not by size.
            r->atlas_kind_mask = (int32_t)m.atlas_kind_mask;
            r->atlas_hash = (int32_t)m.atlas_hash;
            // The copy length is the size of the receipt's array, so the media receipt's array
            // must be at least as large.
            std::memcpy(r->route_offsets, m.route_offsets, sizeof r->route_offsets);
        }
        r->menu_route = hv.render_route_built && hv.render_route.plan_present ? 1 : 0;
    }
    const VeskarV1BootStartupGraphicsWords &w = full->words;
    r->media_ready = full->media_ready ? 1 : 0;
    r->past_title = full->past_title ? 1 : 0;
    r->soul_room_or_ready = full->soul_room_or_ready;
    // From here hv is read whether or not host_view_built is set, so an unbuilt host view must
    // still hold defined values. Any one of the three sources is enough for a runtime hand-off.
    r->runtime_handoff = hv.handoff_any || full->forcefield_runtime_route || full->v2_runtime ? 1 : 0;
    r->track02_handoff = hv.handoff_track02;
    // A Track 02 hand-off takes precedence over a resumed save. With handoff_track02 1 and
    // handoff_save_resume 1, track02_handoff is 1 and save_resume_handoff is 0.
    r->save_resume_handoff = !r->track02_handoff && (hv.handoff_save_resume || full->v2_resume) ? 1 : 0;
    r->handoff_or_atlas = r->runtime_handoff || r->track02_handoff || r->save_resume_handoff ||
                                  full->graphics.atlas_routes_ok
                              ? 1
                              : 0;
    r->variant_covers_plan = w.variant_covers_plan;
    r->raw_mask = w.raw_mask;
    r->iso_mask = w.iso_mask;
    r->executor_ran = w.executor_ran ? 1 : 0;
    r->blocked = w.blocked ? 1 : 0;
    r->fallback_suppressed = w.fallback_suppressed ? 1 : 0;
    r->fallback_allowed = w.fallback_allowed ? 1 : 0;
    // Unlike the marks around it, this one comes from the graphics route receipt and not from the
    // words.
    r->fallback_executed = full->graphics.fallback_executed;
    // Suppression beats permission: allowed 1 with suppressed 0 gives 0, allowed 1 with suppressed
    // 1 gives 1, and allowed 0 gives 1.
    r->no_fallback = !r->fallback_allowed || r->fallback_suppressed ? 1 : 0;
    // The host draws its own fallback only when fallback is open and nothing else can fill the
    // screen, so any hand-off, proven atlas routes or ready menu media turns it off.
    r->host_fallback = !r->no_fallback && r->fallback_allowed && !r->fallback_suppressed &&
                               !r->handoff_or_atlas && !r->menu_media_ready
                           ? 1
                           : 0;
    // Kept apart from host_fallback, which is derived above: this is the full start's own word,
    // and it is the one the UI caller goes by.
    r->host_fallback_word = w.host_fallback ? 1 : 0;
    r->reserved = w.reserved ? 1 : 0;
    r->fallback_needed = w.fallback_needed ? 1 : 0;

    // A negative menu code means that no key was pressed. input_requested then stays 0, which
    // tells "not asked" from "asked but not handled".
    if (menu_code >= 0) {
        r->input_requested = 1;
        r->input_handled = veskar_v1_boot_startup_execute_input_from_full_start_receipt(
            full, veskar_v1_startup_input_from_glimmerak_menu_code(menu_code), &r->key);
    }
    // Both coordinates must be zero or more, so x = 10 with y = -1 runs no pointer input. Key and
    // pointer are separate, and one call can run both.
    if (x >= 0 && y >= 0) {
        r->pointer_requested = 1;
        r->pointer_handled =
            veskar_v1_boot_startup_execute_pointer_from_full_start_receipt(full, x, y, &r->pointer);
    }
    // The first case that fits gives the message, and a runtime hand-off outranks a menu route.
    // Only the last case changes the label; if none fits, the message from the init stays even
    // though valid is 1.
    if (r->no_fallback && r->runtime_handoff) {
        r->message = "VESKAR RUNTIME HANDOFF NO FALLBACK";
    } else if (r->menu_route) {
        r->message = "VESKAR STARTUP MENU HANDOFF";
    } else if (full->message) {
        r->label = full->label;
        r->message = full->message;
    }
    // The outcome of the key or pointer input has no part in the result; callers read
    // input_handled and pointer_handled for that.
    return r->full_start_valid ? r->host_render_built : 0;
}

int veskar_v1_boot_startup_ui_caller_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, int menu_code, int x, int y,
    VeskarV1BootStartupUiCallerReceipt *r) {
    if (!r) return 0;
    veskar_v1_boot_startup_ui_caller_receipt_init(r);
    if (!full) return 0;
    // Both builders run on the same full-start receipt, and both results count towards ready.
    // Without a model each of them is 0, but the hand-off's fields are still filled in and read
    // below.
    r->host_render_built =
        veskar_v1_boot_startup_host_render_receipt_from_full_start_receipt(full, &r->host_render);
    r->handoff_built =
        veskar_v1_boot_startup_menu_runtime_handoff_from_full_start_receipt(full, menu_code, x, y, &r->handoff);

    const VeskarV1BootStartupMenuRuntimeHandoff &h = r->handoff;
    r->menu_media_ready = h.menu_media_ready;
    r->atlas_kind_mask = h.atlas_kind_mask;
    r->atlas_hash = h.atlas_hash;
    std::memcpy(r->route_offsets, h.route_offsets, sizeof r->route_offsets);
    if (full->model_present && full->model.media_present) {
        const VeskarV1StartupMediaReceipt &m = full->model.media;
        // A status of 1 is not enough: the prompts must also have a length and the roster at least
        // one entry. Without a model or its media both marks stay 0.
        r->text_prompts_present = m.marker_status == 1 && m.prompt_length > 0 ? 1 : 0;
        r->roster_present = m.roster_status == 1 && m.roster_count > 0 ? 1 : 0;
    }
    const VeskarV1BootStartupGraphicsRouteReceipt &g = full->graphics;
    r->media_ready = full->media_ready;
    r->past_title = full->past_title;
    r->soul_room_or_ready = full->soul_room_or_ready;
    r->ready_phase = full->ready_phase;
    r->runtime_handoff = h.runtime_handoff;
    r->track02_handoff = h.track02_handoff;
    r->save_resume_handoff = h.save_resume_handoff;
    r->handoff_or_atlas = h.handoff_or_atlas;
    // These graphics fields come from the graphics route receipt, whereas the hand-off takes its
    // variant_covers_plan, raw_mask and iso_mask from the words. The two sets are filled
    // separately and need not agree.
    r->graphics_proof = g.media_ready && g.atlas_routes_ok && g.plan_covered ? 1 : 0;
    r->plan_covered = g.plan_covered;
    r->plan_bits = g.plan_bits;
    r->plan_count = g.plan_count;
    r->marked_bits = g.marked_bits;
    r->marked_count = g.marked_count;
    r->variant_covers_plan = g.variant_covers_plan;
    r->raw_mask = g.raw_mask;
    r->iso_mask = g.iso_mask;
    std::memcpy(r->marks, g.marks, sizeof r->marks);
    const VeskarV1BootStartupRuntimeRoute &b = full->route_block;
    r->current_level = full->current_level;
    r->route = b.route;
    r->level_marked = b.semantic ? 1 : 0;
    // With no semantic mark on the route the three level fields stay 0. Level 0 gives
    // level_is_first and bit 1, level 3 gives level_is_later and bit 8, level 31 gives
    // level_is_later with no bit, and a negative level gives nothing.
    if (r->level_marked) {
        r->level_is_first = r->current_level == 0 ? 1 : 0;
        r->level_is_later = r->current_level > 0 ? 1 : 0;
        // A level beyond 30 has no bit of its own.
        r->level_bit = r->current_level >= 0 && r->current_level <= 30 ? 1u << r->current_level : 0;
    }
    r->route_block = b;
    // The cast compares just the low 32 bits of word64_a. This proof needs all four forcing flags,
    // while ready below asks for the first three and does not look at runtime_route_proof.
    const bool proof = (uint32_t)b.word64_a == 7 && b.flag_a && b.flag_b && b.flag_c && b.forcing[0] &&
                       b.forcing[1] && b.forcing[2] && b.forcing[3];
    r->runtime_route_proof = proof && b.flag_d ? 1 : 0;
    r->fallback_suppressed = h.fallback_suppressed;
    r->fallback_allowed = h.fallback_allowed;
    r->fallback_executed = h.fallback_executed;
    r->no_fallback = h.no_fallback;
    r->host_fallback = h.host_fallback_word;
    r->reserved = h.reserved;
    r->fallback_needed = h.fallback_needed;

    // The game view passes the runtime-route block as zero, so its forcing
    // flags fail and the callers read "incomplete" there: kept as is.
    const bool ready = r->host_render_built && r->handoff_built && r->menu_media_ready &&
                       r->text_prompts_present && r->roster_present && r->graphics_proof &&
                       b.forcing[0] && b.forcing[1] && b.forcing[2] && h.no_fallback &&
                       !r->fallback_allowed && !r->fallback_executed && !r->host_fallback &&
                       !r->reserved && !r->fallback_needed;
    // ready, the message and the return value all come from the same test, so they cannot
    // disagree.
    r->ready = ready ? 1 : 0;
    r->label = kStartup;
    r->message = ready ? "VESKAR UI CALLERS TRACK02 READY" : "VESKAR UI CALLERS INCOMPLETE";
    return r->ready;
}

int veskar_v1_boot_startup_ui_caller_from_snapshot_with_media_receipt(
    VeskarV1BootStartupUiCallerReceipt *receipt, const VeskarV1BootStartupSnapshot *snapshot,
    const VeskarV1StartupMediaReceipt *media, const VeskarV1StartupGraphicsOps *ops, int menu_code,
    int x, int y) {
    if (!receipt) return 0;
    veskar_v1_boot_startup_ui_caller_receipt_init(receipt);
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    // A failed full start leaves "NO UI CALLER HANDOFF" in the receipt, which tells it from a
    // receipt that was worked out and found "INCOMPLETE".
    if (!veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(snapshot, media, ops,
                                                                                   full.get()))
        return 0;
    return veskar_v1_boot_startup_ui_caller_from_full_start_receipt(full.get(), menu_code, x, y, receipt);
}

// The phase comes last here but first in the call below, and the output pointers are passed on
// untouched.
int veskar_v1_boot_startup_presentation_receipt_from_runtime_state(
    char *label, size_t label_size, int32_t *startup, char *presentation, size_t presentation_size,
    int32_t *second, int32_t *third, int32_t *fourth, int32_t *fifth, uint32_t phase) {
    return veskar_v1_startup_presentation_receipt(phase, label, label_size, startup, presentation,
                                                  presentation_size, second, third, fourth, fifth);
}

int veskar_v1_boot_startup_presentation_receipt_from_snapshot(
    const VeskarV1BootStartupSnapshot *snapshot, char *label, size_t label_size, int32_t *startup,
    char *presentation, size_t presentation_size, int32_t *second, int32_t *third, int32_t *fourth,
    int32_t *fifth) {
    // With no snapshot there is no phase to ask about, and none of the output buffers is written.
    if (!snapshot) return 0;
    return veskar_v1_startup_presentation_receipt(snapshot->phase, label, label_size, startup,
                                                  presentation, presentation_size, second, third,
                                                  fourth, fifth);
}

// Builds the full start from live state plus a runtime route. That route is what the level marks
// and the forcing flags of the UI caller are later read from.
int veskar_v1_boot_startup_ui_caller_from_runtime_route_with_media_receipt(
    VeskarV1BootStartupUiCallerReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    const VeskarV1BootStartupRuntimeRoute *route, int menu_code, int x, int y) {
    if (!receipt) return 0;
    veskar_v1_boot_startup_ui_caller_receipt_init(receipt);
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    if (!veskar_v1_boot_startup_full_start_receipt_from_runtime_route_with_media_receipt(
            full.get(), media, ops, phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length, route))
        return 0;
    return veskar_v1_boot_startup_ui_caller_from_full_start_receipt(full.get(), menu_code, x, y, receipt);
}

// Same path as the snapshot form above, but the full start is built from the live state passed in,
// without a runtime route.
int veskar_v1_boot_startup_host_render_receipt_from_runtime_state_with_media_receipt_and_executor(
    VeskarV1HostRenderReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length) {
    if (!receipt) return 0;
    veskar_v1_boot_startup_host_render_receipt_init(receipt);
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    if (!veskar_v1_boot_startup_full_start_receipt_from_runtime_state_with_media_receipt(
            full.get(), media, ops, phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length))
        return 0;
    return veskar_v1_boot_startup_host_render_receipt_from_full_start_receipt(full.get(), receipt);
}

// Passes null for the graphics ops, so no executor is handed to the full start; everything else is
// forwarded in the same order.
int veskar_v1_boot_startup_host_render_receipt_from_runtime_state_with_media_receipt(
    VeskarV1HostRenderReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length) {
    return veskar_v1_boot_startup_host_render_receipt_from_runtime_state_with_media_receipt_and_executor(
        receipt, media, nullptr, phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length);
}

// The menu code and the pointer position are not needed to build the full start; they go straight
// to the hand-off, where negative values mean no input.
int veskar_v1_boot_startup_menu_runtime_handoff_from_runtime_state_with_media_receipt(
    VeskarV1BootStartupMenuRuntimeHandoff *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    int menu_code, int x, int y) {
    if (!receipt) return 0;
    veskar_v1_boot_startup_menu_runtime_handoff_receipt_init(receipt);
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    if (!veskar_v1_boot_startup_full_start_receipt_from_runtime_state_with_media_receipt(
            full.get(), media, ops, phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length))
        return 0;
    return veskar_v1_boot_startup_menu_runtime_handoff_from_full_start_receipt(full.get(), menu_code, x, y,
                                                                              receipt);
}
