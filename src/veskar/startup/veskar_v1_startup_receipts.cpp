/*
 * Carries startup input through to receipts that a host can show and keep: a key or pointer
 * becomes an action, the action becomes a plan, and the plan changes the flow or enters a dungeon.
 * The outcome is split into an execution result, a host receipt with status, label and message,
 * and a state receipt with the new startup state. Session functions unpack the facts and call the
 * versions that take single values. A return of 1 often means just that the receipt was filled, so
 * read the result and status to learn whether the action worked. Receipts are usually reset before
 * the arguments are tested, which keeps old values out of a failed call.
 */
#include "veskar/startup/veskar_v1_startup_receipts.h"

#include <cstdio>
#include <cstring>

#include "veskar/startup/veskar_v1_boot_continue.h"
#include "veskar/saves/veskar_v1_continue.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/startup/veskar_v1_runtime_entry.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

// Falls back on null alone; an empty string in a is returned as it is.
const char *first_of(const char *a, const char *b) { return a ? a : b; }

// Stores the pointers without copying the text, so label and message have to outlive the receipt.
// String literals do; text in a buffer lasts only as long as that buffer.
void show(VeskarV1StartupHostReceipt &h, const char *label, const char *message, int status = 1) {
    h.status = status;
    h.label = label;
    h.message = message;
}

// The flow actions: those the plan executor applies.
bool flow_kind(uint32_t kind) {
    return kind == VESKAR_ACTION_SHOW_STAGE_SELECT || kind == VESKAR_ACTION_MOVE_STAGE_CURSOR ||
           kind == VESKAR_ACTION_CHOOSE_STAGE || kind == VESKAR_ACTION_MOVE_SOUL_CURSOR ||
           kind == VESKAR_ACTION_TOGGLE_MIRROR;
}

// Describes a party that stands outside a dungeon: a runtime exists but is not active, and both
// menu choices are back at 0. Call it after the flow has been copied into the receipt, because
// that copy resets the whole receipt and would wipe these fields. The world must not be null.
void fill_between_dungeons(VeskarV1StartupStateReceipt *s, const VeskarV1World *w) {
    s->runtime_present = 1;
    s->runtime_active = 0;
    s->soul_cursor_present = 1;
    s->soul_cursor = 0;
    s->continue_present = 1;
    s->continue_selected = 0;
    s->position_present = 1;
    s->party_x = w->party.x;
    s->party_y = w->party.y;
    s->party_facing = w->party.facing;
    s->tick_present = 1;
    s->tick = (uint32_t)w->tick_count;
}

// Continue and the forcefield need a world to enter and a boot profile;
// without them both answer with their failure and leave every receipt as
// it is.
int entry_not_available(char *detail, size_t size) {
    // The detail is emptied so that the failure path that follows picks the plan's message or the
    // fallback.
    if (detail && size) detail[0] = '\0';
    return 0;
}

// Continue and the forcefield end the same ways: refused for want of a
// world or profile, or failed with their own message, the plan's failure
// message or the fallback text, in that order.
int entry_refused(VeskarV1StartupActionReceipt *r, const VeskarV1StartupPlan &plan,
                  const char *fallback) {
    // Returns 1 although the action was refused, because the receipt now holds an answer for the
    // host to show.
    r->result = VESKAR_STARTUP_NULL;
    show(r->host, "STARTUP", first_of(plan.failure_message, fallback));
    return 1;
}

int entry_failed(VeskarV1StartupActionReceipt *r, const VeskarV1StartupPlan &plan,
                 const char *fallback) {
    r->result = VESKAR_STARTUP_DUNGEON_ENTRY;
    // A message that the entry call already put into the host receipt is kept. Otherwise the
    // detail text comes first, as it says more than the plan's general message.
    if (!r->host.message)
        show(r->host, "STARTUP",
             r->detail[0] ? r->detail : first_of(plan.failure_message, fallback));
    return 1;
}

}  // namespace

void veskar_v1_startup_apply_receipt_init(VeskarV1StartupApplyReceipt *r) {
    if (!r) return;
    *r = VeskarV1StartupApplyReceipt{};
    // Cursor 0 is a real position, so -1 stands for no cursor.
    r->soul_cursor = -1;
}

void veskar_v1_startup_host_receipt_init(VeskarV1StartupHostReceipt *r) {
    if (r) *r = VeskarV1StartupHostReceipt{};
}

void veskar_v1_startup_state_receipt_init(VeskarV1StartupStateReceipt *r) {
    if (!r) return;
    *r = VeskarV1StartupStateReceipt{};
    // An unfilled receipt names stage 1 and three empty mirrors. Empty is -1 because 0 is a valid
    // mirror entry.
    r->stage = 1;
    for (int32_t &m : r->mirrors) m = -1;
}

// Resets each nested receipt through its own initialiser, so start values such as the -1 mirrors
// are kept rather than plain zeros.
void veskar_v1_startup_action_host_receipt_init(VeskarV1StartupActionReceipt *r) {
    if (!r) return;
    r->result = 0;
    veskar_v1_startup_execution_init(&r->execution);
    veskar_v1_startup_host_receipt_init(&r->host);
    veskar_v1_startup_state_receipt_init(&r->state);
    r->state_present = 0;
    std::memset(r->detail, 0, sizeof r->detail);
}

void veskar_v1_startup_chapter_inspect_receipt_init(VeskarV1StartupChapterInspectReceipt *r) {
    if (!r) return;
    *r = VeskarV1StartupChapterInspectReceipt{};
    std::snprintf(r->tag, sizeof r->tag, "STARTUP");
}

// The status is the applied flag, which is also 1 for a failed execution that has a message to
// show. Label and message are shared pointers, not copies.
int veskar_v1_startup_host_receipt_from_flow_apply(const VeskarV1StartupApplyReceipt *apply,
                                                   VeskarV1StartupHostReceipt *host) {
    if (!apply || !host) return 0;
    veskar_v1_startup_host_receipt_init(host);
    host->status = apply->applied;
    host->label = apply->title;
    host->message = apply->message;
    return 1;
}

int veskar_v1_startup_state_receipt_from_flow(const VeskarV1StartupFlow *flow,
                                              VeskarV1StartupStateReceipt *s) {
    if (!flow || !s) return 0;
    veskar_v1_startup_state_receipt_init(s);
    s->valid = 1;
    s->phase = flow->phase;
    s->stage = flow->stage;
    s->mirror_mask = flow->mirror_mask;
    s->mirror_count = flow->mirror_count;
    // The flow marks an empty mirror with 255 and the receipt with -1, so 2, 255, 255 becomes 2,
    // -1, -1.
    for (int k = 0; k < 3; ++k) s->mirrors[k] = flow->mirrors[k] == 255 ? -1 : flow->mirrors[k];
    return 1;
}

// Fills just the parts that the apply receipt marks as changed and returns 1 if there was at least
// one. The present flags tell the host which fields to take over; the rest are start values and
// not news.
int veskar_v1_startup_state_receipt_from_flow_apply(const VeskarV1StartupFlow *flow,
                                                    const VeskarV1StartupApplyReceipt *apply,
                                                    VeskarV1StartupStateReceipt *s) {
    if (!s) return 0;
    veskar_v1_startup_state_receipt_init(s);
    if (!apply) return 0;
    int filled = 0;
    if (apply->flow_changed) {
        // A changed flow that was not handed in refuses the whole receipt, even if the cursor or
        // continue choice was set too.
        if (!flow) return 0;
        // This has to come before the cursor and continue parts, since it resets the receipt and
        // would erase them.
        veskar_v1_startup_state_receipt_from_flow(flow, s);
        filled = 1;
    }
    if (apply->soul_cursor_set) {
        s->soul_cursor_present = 1;
        s->soul_cursor = apply->soul_cursor;
        filled = 1;
    }
    if (apply->continue_set) {
        s->continue_present = 1;
        s->continue_selected = apply->continue_selected;
        filled = 1;
    }
    return filled;
}

// Has three outcomes: a failed execution gives the result's name, one that handled nothing leaves
// a blank receipt, and a handled one gives the plan's texts and the changes. The return is 1 for
// each of them and 0 only for a null argument.
int veskar_v1_startup_apply_receipt_from_flow_execution(const VeskarV1StartupPlan *plan,
                                                        const VeskarV1StartupExecution *e,
                                                        VeskarV1StartupApplyReceipt *a) {
    if (!a) return 0;
    veskar_v1_startup_apply_receipt_init(a);
    if (!plan || !e) return 0;
    // A failure counts as applied so that the host shows its message. The change flags stay unset,
    // so no state is passed on.
    if (e->result != 0) {
        a->applied = 1;
        a->title = "STARTUP";
        a->message = veskar_v1_startup_result_name(e->result);
        return 1;
    }
    // Nothing was handled: applied stays 0, yet the call itself succeeded.
    if (!e->handled) return 1;
    a->applied = 1;
    a->title = first_of(plan->title, "STARTUP");
    // A toggle can go either way, so the plan has two messages and the execution tells which one
    // fits.
    if (plan->kind == VESKAR_ACTION_TOGGLE_MIRROR)
        a->message = e->mirror_added ? first_of(plan->message, "HERO RESURRECTED")
                                     : first_of(plan->alt_message, "HERO RELEASED");
    else
        a->message = first_of(plan->message, "STARTUP");
    a->flow_changed = e->flow_changed;
    a->soul_cursor_set = e->soul_cursor_set;
    a->soul_cursor = e->soul_cursor;
    a->continue_set = e->continue_set;
    a->continue_selected = e->continue_selected;
    return 1;
}

// The three receipts are optional, while plan and flow are required. Results pass from execution
// to apply to state, each step reading the one before.
int veskar_v1_startup_execute_flow_plan_with_receipts(const VeskarV1StartupPlan *plan,
                                                      const VeskarV1Progression *progression,
                                                      VeskarV1StartupFlow *flow,
                                                      VeskarV1StartupExecution *execution,
                                                      VeskarV1StartupApplyReceipt *apply,
                                                      VeskarV1StartupStateReceipt *state) {
    veskar_v1_startup_execution_init(execution);
    veskar_v1_startup_apply_receipt_init(apply);
    veskar_v1_startup_state_receipt_init(state);
    if (!plan || !flow) return 0;
    VeskarV1StartupExecution local_execution;
    // Local objects take the place of receipts the caller did not ask for, because the later steps
    // still need their contents.
    VeskarV1StartupExecution &e = execution ? *execution : local_execution;
    // When the plan does not run, apply and state stay in their reset form and the execution holds
    // whatever the call left there.
    if (!veskar_v1_startup_execute_flow_plan(plan, progression, flow, &e)) return 0;
    VeskarV1StartupApplyReceipt local_apply;
    VeskarV1StartupApplyReceipt &a = apply ? *apply : local_apply;
    veskar_v1_startup_apply_receipt_from_flow_execution(plan, &e, &a);
    if (state) veskar_v1_startup_state_receipt_from_flow_apply(flow, &a, state);
    return 1;
}

// Returns the result code itself, not 1 or 0 like the execute functions, so compare it with
// VESKAR_STARTUP_OK. The state is filled on success alone and otherwise stays reset.
int veskar_v1_startup_flow_rebuild_from_facts_with_receipt(
    uint32_t phase, uint32_t stage, uint32_t mirror_mask, int32_t mirror_count,
    const int32_t *mirrors, size_t mirror_list_length, const VeskarV1Progression *progression,
    VeskarV1StartupFlow *flow, VeskarV1StartupStateReceipt *state) {
    veskar_v1_startup_state_receipt_init(state);
    if (!progression || !flow) return VESKAR_STARTUP_NULL;
    const int rc = veskar_v1_startup_flow_rebuild_from_facts(
        phase, stage, mirror_mask, mirror_count, mirrors, mirror_list_length, progression, flow);
    if (rc == VESKAR_STARTUP_OK && state) veskar_v1_startup_state_receipt_from_flow(flow, state);
    return rc;
}

int veskar_v1_startup_flow_rebuild_from_session_with_receipt(const VeskarV1StartupFacts *f,
                                                             VeskarV1StartupFlow *flow,
                                                             VeskarV1StartupStateReceipt *state) {
    if (!f || !f->world) {
        veskar_v1_startup_state_receipt_init(state);
        return VESKAR_STARTUP_NULL;
    }
    // A negative selection length is taken as an empty list. Cast directly, -1 would become the
    // largest size_t and the list would seem endless.
    return veskar_v1_startup_flow_rebuild_from_facts_with_receipt(
        f->phase, (uint32_t)f->stage, f->resurrected_mask, f->resurrected_count, f->selection,
        f->selection_length < 0 ? 0 : (size_t)f->selection_length, &f->world->progression, flow,
        state);
}

// Builds a flow from the saved facts and then runs the plan on it. A flow passed in is overwritten
// and serves to get the result back; null means the caller does not need it.
int veskar_v1_startup_execute_flow_plan_from_facts_with_receipts(
    const VeskarV1StartupPlan *plan, uint32_t phase, uint32_t stage, uint32_t mirror_mask,
    int32_t mirror_count, const int32_t *mirrors, size_t mirror_list_length,
    const VeskarV1Progression *progression, VeskarV1StartupFlow *flow,
    VeskarV1StartupExecution *execution, VeskarV1StartupApplyReceipt *apply,
    VeskarV1StartupStateReceipt *state) {
    veskar_v1_startup_execution_init(execution);
    veskar_v1_startup_apply_receipt_init(apply);
    veskar_v1_startup_state_receipt_init(state);
    if (!plan || !progression) {
        // The execution result is where the reason is kept. Without an execution receipt the
        // caller sees just the 0.
        if (execution) execution->result = VESKAR_STARTUP_NULL;
        return 0;
    }
    VeskarV1StartupFlow local;
    VeskarV1StartupFlow &f = flow ? *flow : local;
    // Opening the stage select starts from a fresh flow, so facts that could not be rebuilt do not
    // block it.
    if (plan->kind == VESKAR_ACTION_SHOW_STAGE_SELECT) {
        veskar_v1_startup_flow_init(&f);
    } else {
        // No more than three mirror entries are passed on; a list of five uses its first three.
        const size_t listed = mirror_list_length > 3 ? 3 : mirror_list_length;
        const int rc = veskar_v1_startup_flow_rebuild_from_facts(
            phase, stage, mirror_mask, mirror_count, mirrors, listed, progression, &f);
        if (rc != VESKAR_STARTUP_OK) {
            if (execution) execution->result = rc;
            return 0;
        }
    }
    // This call resets the receipts once more, so anything written to them before this point would
    // be lost.
    return veskar_v1_startup_execute_flow_plan_with_receipts(plan, progression, &f, execution,
                                                             apply, state);
}

int veskar_v1_startup_execute_flow_plan_from_facts_with_host_receipts(
    const VeskarV1StartupPlan *plan, uint32_t phase, uint32_t stage, uint32_t mirror_mask,
    int32_t mirror_count, const int32_t *mirrors, size_t mirror_list_length,
    const VeskarV1Progression *progression, VeskarV1StartupFlow *flow,
    VeskarV1StartupExecution *execution, VeskarV1StartupHostReceipt *host,
    VeskarV1StartupStateReceipt *state) {
    veskar_v1_startup_host_receipt_init(host);
    VeskarV1StartupApplyReceipt apply;
    const int rc = veskar_v1_startup_execute_flow_plan_from_facts_with_receipts(
        plan, phase, stage, mirror_mask, mirror_count, mirrors, mirror_list_length, progression,
        flow, execution, &apply, state);
    // On failure the host receipt stays reset. The action function below relies on that when it
    // looks for a missing message and supplies its own.
    if (rc && host) veskar_v1_startup_host_receipt_from_flow_apply(&apply, host);
    return rc;
}

int veskar_v1_startup_execute_flow_plan_from_session_with_host_receipts(
    const VeskarV1StartupPlan *plan, const VeskarV1StartupFacts *f, VeskarV1StartupFlow *flow,
    VeskarV1StartupExecution *execution, VeskarV1StartupHostReceipt *host,
    VeskarV1StartupStateReceipt *state) {
    // Without a world there is no progression to rebuild from. The receipts are reset here because
    // the function that normally does so is not reached.
    if (!f || !f->world) {
        veskar_v1_startup_execution_init(execution);
        if (execution) execution->result = VESKAR_STARTUP_NULL;
        veskar_v1_startup_host_receipt_init(host);
        veskar_v1_startup_state_receipt_init(state);
        return 0;
    }
    return veskar_v1_startup_execute_flow_plan_from_facts_with_host_receipts(
        plan, f->phase, (uint32_t)f->stage, f->resurrected_mask, f->resurrected_count, f->selection,
        f->selection_length < 0 ? 0 : (size_t)f->selection_length, &f->world->progression, flow,
        execution, host, state);
}

// Runs one action and reports it in r. It returns 0 only when r, the action or the facts are
// missing or no plan can be made; failures after that return 1 with the reason in result and host.
// The state is meant to be read only if state_present is set.
int veskar_v1_startup_execute_action_from_session_with_host_receipt(
    const VeskarV1StartupAction *action, const VeskarV1StartupFacts *f,
    VeskarV1StartupActionReceipt *r) {
    if (!r) return 0;
    veskar_v1_startup_action_host_receipt_init(r);
    VeskarV1StartupPlan plan;
    if (!action || !f || !veskar_v1_startup_plan_for_action(action, &plan)) {
        r->result = VESKAR_STARTUP_NULL;
        return 0;
    }
    if (flow_kind(plan.kind)) {
        VeskarV1StartupFlow flow;
        const int applied = veskar_v1_startup_execute_flow_plan_from_session_with_host_receipts(
            &plan, f, &flow, &r->execution, &r->host, &r->state);
        // Taken over for success and failure alike, before the two part ways.
        r->result = r->execution.result;
        if (applied) {
            r->state_present = 1;
            return 1;
        }
        // Chooses a text for a plan that did not run: the name of the result code if there is one,
        // otherwise the plan's own failure message or a general one.
        if (!r->host.message)
            show(r->host, "STARTUP",
                 r->result ? veskar_v1_startup_result_name(r->result)
                           : first_of(plan.failure_message, "STARTUP ERROR"));
        return 1;
    }
    switch (plan.kind) {
    case VESKAR_ACTION_CONTINUE_SAVE:
        // The two tests end differently. A session without world or profile gives the NULL result,
        // while a missing entry world or boot profile gives the dungeon entry failure.
        if (!f->world || !f->profile) return entry_refused(r, plan, "CONTINUE FAILED");
        if (!f->entry_world || !f->boot_profile) {
            entry_not_available(r->detail, sizeof r->detail);
            return entry_failed(r, plan, "CONTINUE FAILED");
        }
        // The VKSV slot goes in as the continue's stage, as the original
        // passes it; only a stage of 0-7 makes kinds 1 and 3 a VKSV refusal.
        if (veskar_v1_startup_continue_apply_boot_profile_with_host_receipts(
                f->entry_world, f->resume_state, f->resume_vksv_slot, f->boot_profile,
                f->resume_srm_slot, f->resume_srm_present, f->resume_record, &plan, nullptr,
                &r->host, &r->state, r->detail, sizeof r->detail)) {
            r->state_present = 1;
            return 1;
        }
        return entry_failed(r, plan, "CONTINUE FAILED");
    case VESKAR_ACTION_ENTER_FORCEFIELD: {
        if (!f->world || !f->profile) return entry_refused(r, plan, "FORCEFIELD FAILED");
        VeskarV1StartupFlow flow;
        // The flow is rebuilt before the entry is tried, since the entry call takes it as input.
        // This already writes to r->state, so state_present alone tells whether that state counts.
        const int rebuilt =
            veskar_v1_startup_flow_rebuild_from_session_with_receipt(f, &flow, &r->state);
        if (rebuilt != VESKAR_STARTUP_OK) {
            std::snprintf(r->detail, sizeof r->detail, "startup-flow rebuild failed: %s",
                          veskar_v1_startup_result_name(rebuilt));
            // The result names the dungeon entry as what failed; the name of the rebuild code is
            // kept in the detail text.
            r->result = VESKAR_STARTUP_DUNGEON_ENTRY;
            // The message points into this same receipt's detail. In a copy of the receipt it
            // would still point at the first one, so set it again after copying.
            show(r->host, "STARTUP", r->detail);
            return 1;
        }
        if (!f->entry_world || !f->boot_profile) {
            entry_not_available(r->detail, sizeof r->detail);
            return entry_failed(r, plan, "FORCEFIELD FAILED");
        }
        const int entered = veskar_v1_startup_runtime_enter_from_forcefield_boot_profile_proven_with_host_receipts(
            &flow, f->entry_world, f->track02_image, f->track02_image_size, f->boot_profile, f->track02_proof,
            f->roster_names, f->roster_count, &plan, nullptr, &r->host, &r->state, r->detail, sizeof r->detail);
        // Set from the entry's answer, so a refused entry does not offer its state to the host.
        r->state_present = entered;
        if (entered) return 1;
        return entry_failed(r, plan, "FORCEFIELD FAILED");
    }
    case VESKAR_ACTION_RETURN_TO_LAUNCHER:
        // Status 2 sets the return to the launcher apart from the 1 of an ordinary message.
        show(r->host, first_of(plan.title, "RETURN"), first_of(plan.message, "BACK TO LAUNCHER"),
             2);
        return 1;
    // A plan kind without a case here is reported with status 0: no error, but nothing done
    // either.
    default: r->host.status = 0; return 1;
    }
}

// Builds the state for the first title display from a loaded world. With a null argument the flow
// is left alone and just the receipt is reset.
int veskar_v1_startup_initial_title_state_receipt(const VeskarV1World *world,
                                                  VeskarV1StartupFlow *flow,
                                                  VeskarV1StartupStateReceipt *s) {
    if (!world || !flow || !s) {
        veskar_v1_startup_state_receipt_init(s);
        return 0;
    }
    veskar_v1_startup_flow_init(flow);
    // Has to be set before the flow is copied into the receipt, or the receipt would show the
    // start stage instead of the world's current dungeon.
    flow->stage = (int32_t)world->progression.current_dungeon;
    veskar_v1_startup_state_receipt_from_flow(flow, s);
    fill_between_dungeons(s, world);
    return 1;
}

int veskar_v1_startup_state_receipt_has_complete_track02_bitmap_routes(
    const VeskarV1StartupStateReceipt *s) {
    // 0xF is the four kind bits; further bits in the mask do no harm.
    if (!s || !s->media_present || (s->atlas_route_mask & 0xF) != 0xF || !s->atlas_hash) return 0;
    // The sixteen offsets are read as eight pairs, 0 with 1, 2 with 3 and so on. The first of a
    // pair may equal the second but not exceed it.
    for (int k = 0; k < 16; k += 2) {
        if (s->route_offsets[k] > s->route_offsets[k + 1]) return 0;
    }
    return 1;
}

int veskar_v1_startup_state_receipt_has_track02_no_fallback_runtime_route(
    const VeskarV1StartupStateReceipt *s) {
    // Adds to the bitmap test above: a route must be present, the structured flag set, and both
    // object and level routes counted.
    if (!s || !s->route_present || !s->structured ||
        !veskar_v1_startup_state_receipt_has_complete_track02_bitmap_routes(s))
        return 0;
    if (!s->object_route_counts[0] || s->object_route_counts[1] < 1) return 0;
    if (!s->level_route_counts[0] || s->level_route_counts[1] < 1) return 0;
    const VeskarV1StartupLevelAnchor &a = s->level_anchor;
    // The anchor passes only if g1_offset is exactly 1 and the other three are nonzero. For
    // g5_value and g6_value the low 16 bits decide.
    return (uint32_t)a.g1_offset == 1 && (uint32_t)a.g4_offset != 0 && (uint16_t)a.g5_value != 0 &&
                   (uint16_t)a.g6_value != 0
               ? 1
               : 0;
}

namespace {

// The facts' layout state, with the continue row their save facts allow.
bool session_layout(const VeskarV1StartupFacts *f, VeskarV1StartupLayout *layout) {
    return f && veskar_v1_startup_layout_state_from_session(f, layout);
}

// Marked as handled although it reports an error, so that the host shows the message instead of
// passing over the input.
void null_input_receipt(VeskarV1StartupInputReceipt *r) {
    if (r) *r = VeskarV1StartupInputReceipt{VESKAR_STARTUP_NULL, 1, "STARTUP", "null"};
}

// The continue sources of the four save-resume values: the availability
// never names a VKSV save, so only its Backup RAM pair is carried.
bool continue_sources(int32_t state, int32_t vksv_slot, int32_t srm_slot, int32_t srm_present,
                      uint64_t *srm) {
    // Packs the availability into the low 32 bits and the slot into the high 32: availability 1
    // with slot 3 gives 0x0000000300000001. Going through uint32_t first keeps a negative
    // availability from spilling its sign bits into the slot half. On failure srm is not written.
    VeskarV1ContinueAvailability a;
    if (!veskar_v1_startup_continue_availability_from_state(state, vksv_slot, srm_slot, srm_present, &a))
        return false;
    *srm = (uint64_t)(uint32_t)a.available_again | (uint64_t)(uint32_t)a.slot << 32;
    return true;
}

// Packs the roster count into the low half and the resurrected mask into the high half, so 5 with
// mask 0x6 gives 0x0000000600000005. Callees expect this layout in count_mask.
uint64_t count_and_mask(const VeskarV1StartupFacts *f) {
    return (uint64_t)(uint32_t)f->roster_count | (uint64_t)f->resurrected_mask << 32;
}

// Resets the action as well, so a caller that overlooks the 0 does not run an action from an
// earlier input.
int refuse_event(VeskarV1StartupAction *action, VeskarV1StartupInputReceipt *r) {
    veskar_v1_startup_action_init(action);
    null_input_receipt(r);
    return 0;
}

}  // namespace

// The lookup gives two answers, whether the pointer hit something and an error code. The return is
// 1 only for a hit without an error; the receipt keeps the other cases apart.
int veskar_v1_startup_handle_pointer_from_facts_with_receipt(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_mask,
    const int32_t *selection, int32_t selection_length, int x, int y,
    VeskarV1StartupAction *action, VeskarV1StartupInputReceipt *r) {
    if (r) *r = VeskarV1StartupInputReceipt{};
    if (!action) {
        null_input_receipt(r);
        return 0;
    }
    int code = 0;
    const int hit = veskar_v1_startup_handle_pointer_from_facts(
        phase, stage, profile, world, soul_cursor, continue_selected, vksv_available, vksv_slot,
        srm_available_and_slot, soul_room_text, names, titles, count_mask, selection,
        selection_length, x, y, &code, action);
    if (r) {
        r->result = code;
        // An error counts as handled even without a hit. No hit and code 0 gives 0; no hit with an
        // error gives 1, but without a title or message.
        r->handled = hit || code != 0 ? 1 : 0;
        if (hit && code != 0) {
            r->title = "STARTUP";
            r->message = veskar_v1_startup_result_name(code);
        }
    }
    return hit && code == 0 ? 1 : 0;
}

int veskar_v1_startup_handle_input_from_facts_with_receipt(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_mask,
    const int32_t *selection, int32_t selection_length, int input, VeskarV1StartupAction *action,
    VeskarV1StartupInputReceipt *r) {
    if (r) *r = VeskarV1StartupInputReceipt{};
    if (!action) {
        null_input_receipt(r);
        return 0;
    }
    // Cleared first because the action kind is read afterwards: if it is still NONE, the key did
    // nothing.
    veskar_v1_startup_action_init(action);
    const int code = veskar_v1_startup_handle_input_from_facts(
        phase, stage, profile, world, soul_cursor, continue_selected, vksv_available, vksv_slot,
        srm_available_and_slot, soul_room_text, names, titles, count_mask, selection,
        selection_length, input, action);
    // The return value depends on whether a receipt was given. With one, 1 means no error, even
    // for a key that did nothing, and handled tells the two apart. Without one, 1 means that an
    // action came out.
    if (r) {
        r->result = code;
        if (code == 0) {
            r->handled = action->kind != VESKAR_ACTION_NONE ? 1 : 0;
        } else {
            r->handled = 1;
            r->title = "STARTUP";
            r->message = "null";
        }
        return code == 0 ? 1 : 0;
    }
    return code == 0 && action->kind != VESKAR_ACTION_NONE ? 1 : 0;
}

int veskar_v1_startup_handle_pointer_from_session_facts_with_receipt(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_mask, const int32_t *selection, int32_t selection_length, int x, int y,
    VeskarV1StartupAction *action, VeskarV1StartupInputReceipt *r) {
    uint64_t srm = 0;
    // Save facts that give no availability stop the event before it is looked up, and the caller
    // gets the null receipt with a cleared action.
    if (!continue_sources(resume_state, resume_vksv_slot, resume_srm_slot, resume_srm_present, &srm))
        return refuse_event(action, r);
    // The 0 and -1 say that there is no VKSV save and no slot for one.
    return veskar_v1_startup_handle_pointer_from_facts_with_receipt(
        phase, stage, profile, world, soul_cursor, continue_selected, 0, -1, srm, soul_room_text,
        names, titles, count_mask, selection, selection_length, x, y, action, r);
}

int veskar_v1_startup_handle_input_from_session_facts_with_receipt(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_mask, const int32_t *selection, int32_t selection_length, int input,
    VeskarV1StartupAction *action, VeskarV1StartupInputReceipt *r) {
    uint64_t srm = 0;
    if (!continue_sources(resume_state, resume_vksv_slot, resume_srm_slot, resume_srm_present, &srm))
        return refuse_event(action, r);
    return veskar_v1_startup_handle_input_from_facts_with_receipt(
        phase, stage, profile, world, soul_cursor, continue_selected, 0, -1, srm, soul_room_text,
        names, titles, count_mask, selection, selection_length, input, action, r);
}

int veskar_v1_startup_handle_input_from_session_with_receipt(const VeskarV1StartupFacts *f,
                                                             int input,
                                                             VeskarV1StartupAction *action,
                                                             VeskarV1StartupInputReceipt *r) {
    if (!f) return refuse_event(action, r);
    // Passes the raw resume values on; the callee turns them into the packed form.
    return veskar_v1_startup_handle_input_from_session_facts_with_receipt(
        f->phase, f->stage, f->profile, f->world, f->soul_cursor, f->continue_selected,
        f->resume_state, f->resume_vksv_slot, f->resume_srm_slot, f->resume_srm_present,
        f->soul_room_text, f->roster_names, f->roster_titles, count_and_mask(f), f->selection,
        f->selection_length, input, action, r);
}

int veskar_v1_startup_handle_pointer_from_session_with_receipt(const VeskarV1StartupFacts *f, int x,
                                                               int y, VeskarV1StartupAction *action,
                                                               VeskarV1StartupInputReceipt *r) {
    if (!f) return refuse_event(action, r);
    return veskar_v1_startup_handle_pointer_from_session_facts_with_receipt(
        f->phase, f->stage, f->profile, f->world, f->soul_cursor, f->continue_selected,
        f->resume_state, f->resume_vksv_slot, f->resume_srm_slot, f->resume_srm_present,
        f->soul_room_text, f->roster_names, f->roster_titles, count_and_mask(f), f->selection,
        f->selection_length, x, y, action, r);
}

// Turns an input that led to no action into the same receipt an action would give. The handled
// flag becomes the host status, so a pointer that hit nothing ends with status 0 and a null input
// with status 1.
void veskar_v1_startup_input_receipt_to_action_host_receipt(
    const VeskarV1StartupInputReceipt *input, VeskarV1StartupActionReceipt *r) {
    if (!r) return;
    veskar_v1_startup_action_host_receipt_init(r);
    if (!input) {
        r->result = VESKAR_STARTUP_NULL;
        show(r->host, "STARTUP", "null");
        return;
    }
    r->result = input->result;
    show(r->host, input->title, input->message, input->handled);
}

// Looks up the key on a layout built from the facts, then runs the resulting action against the
// same facts. Missing facts, a failed layout and a failed lookup all end in the same null receipt.
int veskar_v1_startup_execute_input_from_session_with_host_receipt(
    const VeskarV1StartupFacts *f, int input, VeskarV1StartupActionReceipt *r) {
    if (!r) return 0;
    veskar_v1_startup_action_host_receipt_init(r);
    VeskarV1StartupLayout layout;
    VeskarV1StartupAction action;
    // A lookup answer of 0 is success. The action is handed on without a test for NONE, unlike in
    // the pointer version below.
    if (session_layout(f, &layout) &&
        veskar_v1_startup_handle_input_from_layout_state(&layout, input, &action) == 0)
        return veskar_v1_startup_execute_action_from_session_with_host_receipt(&action, f, r);
    veskar_v1_startup_action_host_receipt_init(r);
    r->result = VESKAR_STARTUP_NULL;
    show(r->host, "STARTUP", "null");
    return 0;
}

int veskar_v1_startup_execute_pointer_from_session_with_host_receipt(
    const VeskarV1StartupFacts *f, int x, int y, VeskarV1StartupActionReceipt *r) {
    if (!r) return 0;
    veskar_v1_startup_action_host_receipt_init(r);
    VeskarV1StartupLayout layout;
    // The layout serves here as a test of the facts. The pointer lookup further down starts again
    // from the facts themselves.
    if (!session_layout(f, &layout)) {
        r->result = VESKAR_STARTUP_NULL;
        show(r->host, "STARTUP", "null");
        return 0;
    }
    VeskarV1StartupAction action;
    VeskarV1StartupInputReceipt input;
    if (veskar_v1_startup_handle_pointer_from_session_with_receipt(f, x, y, &action, &input)) {
        // A hit can come without an action to run. It still returns 1, with the title and message
        // of the input receipt and a host status of 1.
        if (action.kind != VESKAR_ACTION_NONE)
            return veskar_v1_startup_execute_action_from_session_with_host_receipt(&action, f, r);
        veskar_v1_startup_action_host_receipt_init(r);
        r->result = input.result;
        show(r->host, input.title, input.message);
        return 1;
    }
    // Reached when the pointer missed or the lookup failed; the input receipt tells the host which
    // of the two it was.
    veskar_v1_startup_input_receipt_to_action_host_receipt(&input, r);
    return 0;
}

// Returns the exit's result code. The state receipt is optional, and without one this is the plain
// exit call.
int veskar_v1_startup_return_to_stage_select_after_exit_with_receipt(VeskarV1World *world,
                                                                     VeskarV1StartupFlow *flow,
                                                                     VeskarV1StartupStateReceipt *s,
                                                                     char *text, size_t text_size) {
    if (!s)
        return veskar_v1_startup_return_to_stage_select_after_exit(world, flow, text, text_size);
    veskar_v1_startup_state_receipt_init(s);
    const int rc =
        veskar_v1_startup_return_to_stage_select_after_exit(world, flow, text, text_size);
    if (rc == VESKAR_STARTUP_OK) {
        // Both copies are made after the exit, so they show the flow and party position it left
        // behind. After a failure the receipt stays reset.
        veskar_v1_startup_state_receipt_from_flow(flow, s);
        fill_between_dungeons(s, world);
    }
    return rc;
}

// Turns the exit's result code into 1 or 0 and puts the reason into text. Text is optional, but a
// state receipt is required here.
int veskar_v1_startup_return_to_stage_select_after_exit_state_receipt(
    VeskarV1World *world, VeskarV1StartupStateReceipt *s, char *text, size_t text_size) {
    veskar_v1_startup_state_receipt_init(s);
    // Emptied first because the end of the function takes an empty text to mean that the exit gave
    // no reason.
    if (text && text_size) text[0] = '\0';
    if (!world || !s) {
        if (text && text_size) std::snprintf(text, text_size, "dungeon exit failed: NULL");
        return 0;
    }
    VeskarV1StartupFlow flow;
    veskar_v1_startup_flow_init(&flow);
    const int rc = veskar_v1_startup_return_to_stage_select_after_exit_with_receipt(
        world, &flow, s, text, text_size);
    if (rc == VESKAR_STARTUP_OK) return 1;
    // A reason written by the exit itself is kept; the general one with the name of the code fills
    // in when there is none.
    if (text && text_size && !text[0])
        std::snprintf(text, text_size, "dungeon exit failed: %s",
                      veskar_v1_startup_result_name(rc));
    return 0;
}

// Here result is 1 for success and 0 for a blocked exit. In the action function above a nonzero
// result is an error code, so the two must not be read the same way.
int veskar_v1_startup_return_to_stage_select_after_exit_host_receipt(
    VeskarV1World *world, VeskarV1StartupActionReceipt *r) {
    if (!r) return 0;
    veskar_v1_startup_action_host_receipt_init(r);
    char text[128] = {};
    if (world && veskar_v1_startup_return_to_stage_select_after_exit_state_receipt(
                     world, &r->state, text, sizeof text)) {
        r->state_present = 1;
        show(r->host, "STARTUP", "DUNGEON COMPLETE");
        r->host.inspect_label = "DUNGEON COMPLETE";
        // The inspect text names the phase from the new state, so it can be written only after the
        // state receipt has been filled.
        std::snprintf(r->host.inspect_text, sizeof r->host.inspect_text, "%s",
                      veskar_v1_startup_phase_name(r->state.phase));
        std::snprintf(r->detail, sizeof r->detail, "%s", text);
        // The log line is set only when the exit gave a text, so an empty detail goes without a
        // log entry.
        if (text[0]) r->host.log_text = "VK DUNGEON EXIT";
        r->result = 1;
        return 1;
    }
    // A blocked exit still has a host status of 1, because there is a message to show. The state
    // is not marked present.
    show(r->host, "MOVE", "EXIT BLOCKED");
    r->result = 0;
    return 0;
}

// Computes the chapter marker for the world and formats it on its own and as part of the status
// line. With a null request the receipt is left untouched, not reset.
int veskar_v1_startup_chapter_inspect_receipt_from_request(
    const VeskarV1StartupChapterInspectRequest *q, VeskarV1StartupChapterInspectReceipt *r) {
    if (!q || !r) return 0;
    veskar_v1_startup_chapter_inspect_receipt_init(r);
    VeskarV1ChapterMarker marker{};
    veskar_v1_chapter_marker_compute_world(q->profile, q->world, nullptr, &marker);
    veskar_v1_chapter_marker_format(&marker, r->chapter_text, sizeof r->chapter_text);
    // A caller's text goes in front of the chapter text with a semicolon between them: "A" and "B"
    // give "A; B". An empty or null text leaves the chapter text alone, without a stray separator.
    if (q->text && q->text[0])
        std::snprintf(r->status_text, sizeof r->status_text, "%s; %s", q->text, r->chapter_text);
    else
        std::snprintf(r->status_text, sizeof r->status_text, "%s", r->chapter_text);
    return 1;
}

int veskar_v1_startup_chapter_inspect_receipt_from_facts(const VeskarV1ChapterProfile *profile,
                                                         const VeskarV1World *world,
                                                         const char *text,
                                                         VeskarV1StartupChapterInspectReceipt *r) {
    const VeskarV1StartupChapterInspectRequest request{profile, world, text};
    return veskar_v1_startup_chapter_inspect_receipt_from_request(&request, r);
}

int veskar_v1_startup_chapter_inspect_receipt_from_session(
    const VeskarV1StartupFacts *f, const char *text, VeskarV1StartupChapterInspectReceipt *r) {
    if (!f) {
        veskar_v1_startup_chapter_inspect_receipt_init(r);
        return 0;
    }
    return veskar_v1_startup_chapter_inspect_receipt_from_facts(f->profile, f->world, text, r);
}

// A label buffer is required, while startup may be null. The dungeon phase has a fixed label; any
// other phase has its number appended, so an unknown phase still gets a label of its own.
int veskar_v1_startup_receipt_phase(uint32_t phase, char *label, size_t label_size,
                                    int32_t *startup) {
    if (!label || !label_size) return 0;
    if (phase == VESKAR_STARTUP_IN_DUNGEON)
        std::snprintf(label, label_size, "veskar-runtime");
    else
        std::snprintf(label, label_size, "veskar-startup-%u", phase);
    if (startup) *startup = phase != VESKAR_STARTUP_IN_DUNGEON ? 1 : 0;
    return 1;
}

int veskar_v1_startup_presentation_receipt(uint32_t phase, char *label, size_t label_size,
                                           int32_t *startup, char *presentation,
                                           size_t presentation_size, int32_t *second,
                                           int32_t *third, int32_t *fourth, int32_t *fifth) {
    // The label comes first and decides the outcome: without a buffer for it, none of the other
    // outputs are written.
    if (!veskar_v1_startup_receipt_phase(phase, label, label_size, startup)) return 0;
    // Unlike the label, this text has three values and puts the phases between title and dungeon
    // under one name.
    if (presentation && presentation_size)
        std::snprintf(presentation, presentation_size, "%s",
                      phase == VESKAR_STARTUP_TITLE        ? "veskar-title"
                      : phase == VESKAR_STARTUP_IN_DUNGEON ? "veskar-runtime"
                                                           : "veskar-startup");
    // Together with fifth this separates three cases: the title gives 1 and 0, the dungeon 0 and
    // 1, and the phases in between 1 and 1. Outputs passed as null are skipped one by one.
    if (second) *second = phase != VESKAR_STARTUP_IN_DUNGEON ? 1 : 0;
    if (third) *third = 0;
    if (fourth) *fourth = 0;
    if (fifth) *fifth = phase != VESKAR_STARTUP_TITLE ? 1 : 0;
    return 1;
}
