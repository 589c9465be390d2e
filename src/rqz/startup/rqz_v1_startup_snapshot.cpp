/*
 * Turns a start-up snapshot into results a host can act on: input dispatches, entrance commands,
 * the handoff through the opening doors and a description of the current screen. Input passes
 * dispatch_ready, then run_command copies the snapshot into host facts, executes the command on
 * them and writes the state back on success. Once a command has started the doors, the handoff
 * function is called again and again, one tick per call, until they have opened; it then checks
 * the asset session and enters the HUD. Output structures are cleared at the start of a call, so a
 * refused call leaves no stale fields in them.
 */
#include "rqz/startup/rqz_v1_startup_snapshot.h"

#include <cstdio>
#include <cstring>

#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/media/rqz_v1_startup_real_receipt.h"
#include "rqz/startup/rqz_v1_startup_visual_capture.h"

namespace {

const char kBoot[] = "BOOT";

// A null or empty path matches nothing, so two unset paths do not count as the same file.
bool same_path(const char *a, const char *b) { return a && b && *a && std::strcmp(a, b) == 0; }

bool hud_kind(int32_t kind) { return kind == RQZ_STARTUP_SOURCE_GRAPHICS || kind == RQZ_STARTUP_SOURCE_RQZGRAPHICS; }

// The session's pictures are the ones the profile binds, and the runtime
// can be given the first HUD frame.
bool session_agrees(const RqzV1BootProfile &p, const RqzV1StartupAssetSession &s) {
    if (!p.assets_ready || !p.graphics_found || !p.dungeon_found || !p.graphics_path[0]) return false;
    // The session has to be at the entrance stage, so this check belongs before the handoff's call
    // that enters the HUD.
    if (!s.opened || !s.complete || s.playback_stage != RQZ_PLAYBACK_ENTRANCE) return false;
    const RqzV1StartupAssetBinding *b8 = rqz_v1_boot_startup_asset_binding_pc34(&p, 8);
    const RqzV1StartupAssetBinding *b9 = rqz_v1_boot_startup_asset_binding_pc34(&p, 9);
    if (!b8 || b8->graphic_number != 17 || !same_path(b8->source_path, p.graphics_path) || !hud_kind(b8->source_kind))
        return false;
    // Slot 9 may be missing only when slot 8 comes from RQZGRAPHICS. With slot 8 from plain
    // GRAPHICS, slot 9 must be bound to graphic 40 of the same file.
    const bool b9_absent = !b9 || !b9->available;
    if (b9_absent ? b8->source_kind != RQZ_STARTUP_SOURCE_RQZGRAPHICS
                  : (b9->graphic_number != 40 || !same_path(b9->source_path, p.graphics_path) ||
                     !hud_kind(b9->source_kind)))
        return false;
    if (!rqz_v1_startup_session_title_handoff_complete_pc34(&s) || !rqz_v1_startup_session_full_surface_contract_pc34(&s))
        return false;
    const RqzV1StartupSurface &view = s.set.surfaces[RQZ_STARTUP_SLOT_HUD_VIEW];
    const RqzV1StartupSurface &panel = s.set.surfaces[RQZ_STARTUP_SLOT_HUD_PANEL];
    if (!view.valid || view.graphic != 17 || view.width != 224 || view.height != 136 || view.transparent != -1)
        return false;
    // The panel is the slot-9 picture with colour 6 transparent.
    if (!panel.valid) return b8->source_kind == RQZ_STARTUP_SOURCE_RQZGRAPHICS;
    return panel.graphic == 40 && panel.width == 144 && panel.height == 73 && panel.transparent == 6;
}

// A command other than 201 and 202, 0 included, gets the plain ready text.
const char *ready_message(int32_t door_command) {
    switch (door_command) {
    case 201:
        return "RQZ BONUS";
    case 202:
        return "RQZ RESUMED";
    default:
        return "RQZ READY";
    }
}

}  // namespace

void rqz_v1_boot_startup_door_runtime_receipt_init_pc34(RqzV1StartupDoorHandoffReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

// Returns 1 for each outcome once the pointers are valid, blocked ones included, so the caller
// must read state to learn whether the runtime was reached. While the doors still move, each call
// advances the caller's snapshot by one tick; calling twice in one tick would open them too fast.
int rqz_v1_boot_startup_door_runtime_handoff_from_snapshot_pc34(RqzV1StartupSnapshot *snapshot,
                                                                RqzV1StartupAssetSession *session,
                                                                RqzV1StartupDoorHandoffReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    if (!snapshot || !session || !snapshot->profile) return 0;
    RqzV1StartupDoorHandoffReceipt &r = *receipt;
    RqzV1StartupState &state = snapshot->state;
    r.status = kBoot;
    r.door_command = state.door_command;
    // A start-up already marked as ended is not ticked again. The finished flag is set by hand so
    // the receipt reads the same as after the last door tick, and the checks below can be run anew
    // after a block.
    if (state.startup_ended) {
        r.idle.door_opening_finished = 1;
    } else {
        rqz_v1_startup_advance_tick_pc34(&state, &snapshot->tick_count, &r.idle);
        if (!r.idle.door_opening_finished) {
            r.done = 1;
            r.state = RQZ_DOOR_HANDOFF_OPENING;
            r.message = "RQZ DOORS";
            return 1;
        }
        // Read again between the two calls that take the state by pointer: the receipt keeps the
        // command as it stands after the tick and before the finish, and ready_message picks its
        // text from it.
        r.door_command = state.door_command;
        rqz_v1_startup_finish_door_opening_pc34(&state);
    }
    r.done = 1;
    // The session's own flag is tested first, so an entrance that is already complete is not
    // completed a second time.
    r.entrance_complete =
        session->entrance_complete || rqz_v1_boot_startup_playback_complete_entrance_pc34(session) ? 1 : 0;
    if (!r.entrance_complete) {
        r.state = RQZ_DOOR_HANDOFF_BLOCKED;
        r.message = "RQZ ENTRANCE INCOMPLETE";
        return 1;
    }
    const RqzV1BootProfile &profile = *snapshot->profile;
    const RqzV1Runtime &runtime = profile.runtime;
    // These tests come before the call that enters the HUD, so a block here leaves the session out
    // of it. An active party with champion_count 0, or a runtime with map_count 0, is blocked.
    if (!session_agrees(profile, *session) || !runtime.party_active || runtime.champion_count < 1 ||
        runtime.map_count < 1) {
        r.state = RQZ_DOOR_HANDOFF_BLOCKED;
        r.message = "RQZ RUNTIME BLOCKED";
        return 1;
    }
    r.mirror_ok = 1;
    if (!rqz_v1_boot_startup_playback_enter_hud_pc34(session)) {
        r.state = RQZ_DOOR_HANDOFF_BLOCKED;
        r.message = "RQZ HUD BLOCKED";
        return 1;
    }
    r.hud_entered = 1;
    r.state = RQZ_DOOR_HANDOFF_RUNTIME;
    r.message = ready_message(r.door_command);
    return 1;
}

// The state is copied by value, but resume_path and profile are kept as plain pointers, so both
// must outlive the facts. A command run on the facts therefore changes a copy of the state but the
// caller's own profile.
int rqz_v1_startup_host_facts_from_runtime_state_pc34(const RqzV1StartupState *state, uint32_t resume_available,
                                                      const char *resume_path, RqzV1BootProfile *profile,
                                                      RqzV1StartupHostFacts *facts) {
    if (!facts) return 0;
    std::memset(facts, 0, sizeof *facts);
    if (!state) return 0;
    facts->state = *state;
    // A path is offered only with resume available: the facts never name a
    // save the entrance would refuse.
    facts->resume_available = resume_available ? 1 : 0;
    facts->resume_path = resume_available ? resume_path : nullptr;
    facts->profile = profile;
    return 1;
}

int rqz_v1_boot_startup_facts_from_snapshot_pc34(const RqzV1StartupSnapshot *snapshot, RqzV1StartupHostFacts *facts) {
    if (!snapshot) {
        if (facts) std::memset(facts, 0, sizeof *facts);
        return 0;
    }
    return rqz_v1_startup_host_facts_from_runtime_state_pc34(&snapshot->state, snapshot->resume_available,
                                                             snapshot->resume_path, snapshot->profile, facts);
}

// First tries the plan as a pure state change; if that does not settle it, loads what the plan
// needs and starts the doors. On a refusal facts->state stays as it was, while the receipt can
// still hold the command and the plan's texts for display.
int rqz_v1_startup_execute_entrance_command_from_host_facts_with_receipts_pc34(RqzV1StartupHostFacts *facts,
                                                                            int32_t command,
                                                                            RqzV1StartupActionReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->command = command;
    if (!facts) return 0;
    RqzV1EntrancePlan plan;
    if (!rqz_v1_startup_plan_for_entrance_command_pc34(&facts->state, command, &plan)) return 0;
    receipt->plan_kind = plan.kind;
    receipt->title = plan.title;
    receipt->subtitle = plan.subtitle;
    RqzV1StartupState state = facts->state;
    RqzV1HostAction action;
    const int pure = rqz_v1_startup_apply_pure_entrance_plan_pc34(&state, &plan, &action);
    // A result of 2 gives outcome 1 and a higher one outcome 3; outcome 2 is kept for the doors
    // below. Lower results go on to the plans that need a profile.
    if (pure >= 2) {
        receipt->executed = 1;
        receipt->outcome = pure == 2 ? 1 : 3;
        receipt->host = action;
        receipt->state = facts->state = state;
        return 1;
    }
    RqzV1BootProfile *profile = facts->profile;
    // Tested only after the pure plans, which therefore work without a profile or before the game
    // is up.
    if (!profile || profile->state != RQZ_BOOT_STATE_IN_GAME) return 0;
    if (plan.kind == 3) {
        // The switch stays on only for a bonus dungeon that loaded.
        rqz_v1_runtime_set_load_bonus_dungeon(&profile->runtime, 1);
        if (!rqz_v1_runtime_try_load_bonus_dungeon(&profile->runtime)) {
            rqz_v1_runtime_set_load_bonus_dungeon(&profile->runtime, 0);
            return 0;
        }
        receipt->bonus_loaded = 1;
    } else if (plan.kind == 4) {
        // The subtitle tells the two refusals apart: resume_unavailable when there is no save to
        // try, resume_failed when the load itself did not succeed.
        if (!facts->resume_available || !facts->resume_path || !facts->resume_path[0]) {
            receipt->subtitle = plan.resume_unavailable;
            return 0;
        }
        // Here 0 means success, unlike the 1 that the functions around it return.
        if (rqz_v1_boot_runtime_load_game_from_path_pc34(profile, facts->resume_path, nullptr) != 0) {
            receipt->subtitle = plan.resume_failed;
            return 0;
        }
        receipt->save_loaded = 1;
    } else if (plan.kind != 2) {
        return 0;
    }
    // The doors start last, after the load has succeeded, so a failed load cannot leave the state
    // with doors opening.
    if (!rqz_v1_startup_begin_door_opening_pc34(&state, command)) return 0;
    receipt->executed = 1;
    receipt->outcome = 2;
    // The doors open and the host stays, with the plan's texts ("BOOT",
    // "RQZ DOORS").
    receipt->host.action = 1;
    receipt->host.title = plan.title;
    receipt->host.subtitle = plan.subtitle;
    receipt->state = facts->state = state;
    return 1;
}

namespace {

// Does not test out, so both callers check it first. With the start-up over and runtime_live set,
// the dispatch is ready but phase_present is 0, and the callers then run no command.
bool dispatch_ready(const RqzV1StartupSnapshot *snapshot, RqzV1StartupHostInputDispatch *out) {
    std::memset(out, 0, sizeof *out);
    if (!snapshot) return false;
    const RqzV1StartupState &s = snapshot->state;
    out->phase_present = s.startup_active && !s.startup_ended ? 1 : 0;
    if (!out->phase_present && !snapshot->runtime_live) return false;
    out->accepts_input = rqz_v1_startup_entrance_accepts_input_pc34(&s) ? 1 : 0;
    out->closed_door_menu = out->accepts_input && !s.credits_active ? 1 : 0;
    out->ready = 1;
    return true;
}

// action_run says only that a command was tried; whether it was carried out stands in out->action.
void run_command(RqzV1StartupSnapshot *snapshot, int32_t command, RqzV1StartupHostInputDispatch *out) {
    RqzV1StartupHostFacts facts;
    rqz_v1_boot_startup_facts_from_snapshot_pc34(snapshot, &facts);
    out->action_run = 1;
    if (rqz_v1_startup_execute_entrance_command_from_host_facts_with_receipts_pc34(&facts, command, &out->action))
        snapshot->state = facts.state;
}

}  // namespace

int rqz_v1_boot_startup_host_input_dispatch_glimmerak_from_snapshot_pc34(RqzV1StartupSnapshot *snapshot,
                                                                         uint32_t token,
                                                                         RqzV1StartupHostInputDispatch *out) {
    if (!out || !dispatch_ready(snapshot, out)) return 0;
    if (out->phase_present && out->accepts_input) {
        // The mapper's return value is not tested: the command goes to the executor even when it
        // is still 0.
        int32_t command = 0;
        rqz_v1_startup_entrance_command_for_glimmerak_input_pc34(snapshot->state.title_active, token, &command);
        // While the credits show, any key dismisses them.
        run_command(snapshot, command, out);
    }
    return 1;
}

int rqz_v1_boot_startup_host_input_dispatch_pointer_from_snapshot_pc34(RqzV1StartupSnapshot *snapshot, int32_t x,
                                                                       int32_t y, uint32_t buttons,
                                                                       RqzV1StartupHostInputDispatch *out) {
    if (!out || !dispatch_ready(snapshot, out)) return 0;
    out->pointer = 1;
    // The masks differ by bit 4: buttons 0x10 sets button_or_wheel but not button_pressed, and
    // 0x04 sets neither. A plain move with buttons 0 runs no command.
    out->button_pressed = buttons & 3u ? 1 : 0;
    out->button_or_wheel = buttons & 0x13u ? 1 : 0;
    if (out->phase_present && out->button_or_wheel && out->accepts_input) {
        int32_t command = 0;
        rqz_v1_startup_entrance_command_for_pointer_pc34(snapshot->state.title_active, x, y, buttons, &command);
        run_command(snapshot, command, out);
    }
    return 1;
}

namespace {

// Facts that describe one start-up screen and nothing impossible beside it.
bool consistent(const RqzV1StartupSnapshot &snapshot) {
    const RqzV1StartupState &s = snapshot.state;
    if (snapshot.tick_count < 0) return false;
    // The stored source step must be the one the schedule gives for this frame, so a frame and a
    // step that were changed separately are refused.
    if (s.title_active)
        return s.startup_active && !s.credits_active && !s.door_opening_active && s.title_frame >= 0 &&
               s.title_frame < RQZ_STARTUP_TITLE_TICKS &&
               s.title_source_step == rqz_v1_startup_title_source_step_for_frame_pc34(s.title_frame);
    if (s.credits_active) return s.startup_active && !s.door_opening_active && s.credits_ticks_left > 0;
    // The opening has two parts: while the delay runs the doors stand at step 0, and once it is
    // used up the step lies between 1 and RQZ_STARTUP_DOOR_STEPS. Delay 0 with step 0 is therefore
    // refused.
    if (s.door_opening_active)
        return s.startup_active && !s.startup_ended && s.pre_open_delay_left >= 0 &&
               (s.pre_open_delay_left > 0 ? s.door_step == 0
                                          : s.door_step >= 1 && s.door_step <= RQZ_STARTUP_DOOR_STEPS);
    return !(s.startup_ended && s.startup_active);
}

// Runs after consistent() has passed, so at most one of the three flags is set and their order
// here decides nothing. The status carries the step, such as "rqz-entrance-opening-3", while the
// route stays the same throughout the phase.
void phase_texts(const RqzV1StartupState &s, RqzV1StartupHostViewReceipt &r) {
    if (s.title_active) {
        std::snprintf(r.status, sizeof r.status, "rqz-title-%d", (int)s.title_source_step);
        std::snprintf(r.route, sizeof r.route, "rqz-title");
    } else if (s.door_opening_active) {
        std::snprintf(r.status, sizeof r.status, "rqz-entrance-opening-%d", (int)s.door_step);
        std::snprintf(r.route, sizeof r.route, "rqz-entrance-opening");
    } else if (s.credits_active) {
        std::snprintf(r.status, sizeof r.status, "rqz-credits");
        std::snprintf(r.route, sizeof r.route, "rqz-credits");
    } else {
        std::snprintf(r.status, sizeof r.status, "rqz-entrance-%d", (int)s.entrance_stage);
        std::snprintf(r.route, sizeof r.route, "rqz-entrance");
    }
}

}  // namespace

// Also used to wipe a half-built receipt. The palettes and the transparent colour become -1 after
// the zero fill, so a reset receipt does not seem to name index 0.
void rqz_v1_boot_startup_host_view_receipt_init_pc34(RqzV1StartupHostViewReceipt *receipt) {
    if (!receipt) return;
    std::memset(receipt, 0, sizeof *receipt);
    std::snprintf(receipt->status, sizeof receipt->status, "inactive");
    std::snprintf(receipt->route, sizeof receipt->route, "none");
    receipt->presentation_palette = -1;
    receipt->plan.title_palette = -1;
    receipt->plan.presentation_palette = -1;
    receipt->plan.title_transparent = -1;
}

int rqz_v1_boot_startup_host_view_receipt_from_snapshot_pc34(const RqzV1StartupSnapshot *snapshot,
                                                             RqzV1StartupHostViewReceipt *receipt) {
    if (!receipt) return 0;
    rqz_v1_boot_startup_host_view_receipt_init_pc34(receipt);
    if (!snapshot || !snapshot->state.startup_active || snapshot->state.startup_ended || !consistent(*snapshot))
        return 0;
    const RqzV1StartupState &s = snapshot->state;
    // The title's source step is not passed on; consistent() has already tied it to title_frame.
    RqzV1StartupPlanFacts facts{};
    facts.active = s.startup_active;
    facts.title_active = s.title_active;
    facts.title_frame = s.title_frame;
    facts.entrance_stage = s.entrance_stage;
    facts.credits_active = s.credits_active;
    facts.door_opening_active = s.door_opening_active;
    facts.pre_open_delay = s.pre_open_delay_left;
    facts.door_step = s.door_step;
    facts.resume_available = snapshot->resume_available;
    RqzV1StartupHostViewReceipt &r = *receipt;
    // The plan is built straight into the receipt, so a failed build or a kind outside 1 to 6
    // needs the receipt reset before returning.
    if (!rqz_v1_startup_build_render_plan_from_state_pc34(&facts, &r.plan) || r.plan.kind < 1 || r.plan.kind > 6) {
        rqz_v1_boot_startup_host_view_receipt_init_pc34(receipt);
        return 0;
    }
    if (r.plan.kind == 1) {
        r.title_stage = r.plan.title_stage;
        r.title_source_step = r.plan.title_source_step;
        r.title_frame = s.title_frame;
        // A title plan off the schedule is no title frame at all.
        if (!rqz_v1_boot_startup_title_capture_plan_admit_pc34(&r.plan, s.title_frame)) {
            rqz_v1_boot_startup_host_view_receipt_init_pc34(receipt);
            return 0;
        }
        r.title_admitted = 1;
    }
    phase_texts(s, r);
    r.route_kind = r.plan.kind;
    r.presentation_palette = r.plan.presentation_palette;
    r.accepts_input = r.plan.accepts_input;
    r.plan_built = 1;
    RqzV1StartupRealReceipt real;
    // Without a profile, or with media that cannot be proved, the view is still ready; only
    // proof_clean stays 0. The local receipt is dropped and just its verdict kept.
    r.real_receipt_complete =
        snapshot->profile ? (uint32_t)rqz_v1_boot_startup_real_receipt_from_profile_pc34(snapshot->profile, &real) : 0;
    r.proof_clean = r.plan_built && r.real_receipt_complete ? 1 : 0;
    r.ready = 1;
    return 1;
}
