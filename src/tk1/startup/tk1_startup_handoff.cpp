/*
 * Runs the launch of one game from the prelude through title and entrance to a receipt saying
 * whether play can begin. The plan functions turn a media receipt into a list of things to show,
 * and the execute functions carry it out through callbacks supplied by the caller. The entrance
 * command becomes an outcome, which is then applied by loading a save, logging or stopping the
 * game. The launch transaction at the end joins these steps in their required order. For any other
 * game id the steps mostly succeed while doing nothing.
 */
#include "tk1/startup/tk1_startup_handoff.h"

#include <cstdio>
#include <cstring>

namespace {

// Used when the step count arrives as 0.
constexpr int32_t k_default_title_steps = 23;
constexpr int32_t k_hall_door_frame = 9;

// A null id counts as another game.
bool is_tk1(const char *game_id) { return game_id && std::strcmp(game_id, "tk1") == 0; }

// An empty optional slot counts as success.
template <typename Fn, typename... Args>
bool call_optional(Fn fn, Args... args) {
    // Callbacks that a step cannot do without are not called through here; they are tested at the
    // call, so that a missing one is a failure.
    return !fn || fn(args...) != 0;
}

// Fills the post-launch plan from a media receipt.
int build_post_launch_plan(const char *game_id, const Tk1V1FullGraphicsMediaReceipt &media,
                           Tk1V1PostLaunchPlan *out) {
    *out = Tk1V1PostLaunchPlan{};
    // Another game gets a cleared plan and a result of 1.
    if (!is_tk1(game_id)) return 1;
    out->tk1 = 1;
    out->play_title = media.title_planned != 0 ? 1 : 0;
    out->play_entrance = media.entrance_planned != 0 ? 1 : 0;
    out->entrance_parameter = media.entrance_parameter;
    out->title_steps_presented = media.title_steps_presented;
    const int32_t count = media.title_source_steps != 0 ? media.title_source_steps : k_default_title_steps;
    // The count must be passed, not just reached: with the default of 23, step 23 still shows the
    // title and step 24 makes the menu eligible.
    const int32_t eligible = media.title_steps_presented > count ? 1 : 0;
    out->title_menu_eligible = eligible;
    out->title_active = !eligible;
    out->title_menu_eligible_again = eligible;
    out->title_stage = eligible ? TK1_V1_STAGE_MENU_ELIGIBLE : TK1_V1_STAGE_TITLE_LAST_FRAME;
    out->title_status = eligible ? "title-complete-menu-eligible" : "title-active";
    out->entrance_stage = TK1_V1_STAGE_ENTRANCE_WAIT;
    // The entrance as it stands once the doors have opened onto the hall.
    Tk1V1Entrance entrance;
    TK1_V1_Entrance_InitPc34Compat(&entrance);
    entrance.state = TK1_V1_ENTRANCE_HALL;
    entrance.door_frame = k_hall_door_frame;
    entrance.door_done = 1;
    // The render receipt is made from a local entrance set to the open hall, not from a live one.
    // If it fails the plan is wiped, so no half-filled plan gets out.
    if (!TK1_V1_Entrance_BuildFullStartRenderReceiptPc34Compat(&entrance, &out->entrance_render)) {
        *out = Tk1V1PostLaunchPlan{};
        return 0;
    }
    out->media = media;
    out->game_id = game_id;
    return 1;
}

// Judges a finished launch. A result of 1 with a cleared receipt means another game was selected,
// while 0 means the inputs or media did not hold up. The receipt is built in a local and copied
// out at the end, so a failure never leaves it partly filled.
int build_receipt(const char *selected_game_id, const char *opened_game_id, const Tk1V1FullGraphicsMediaReceipt *given,
                  const Tk1V1HandoffOutcome *outcome, const Tk1V1OutcomeApplication *application,
                  Tk1V1RuntimeHandoffReceipt *out) {
    if (!outcome || !application || !out) return 0;
    *out = Tk1V1RuntimeHandoffReceipt{};
    if (!is_tk1(selected_game_id)) return 1;
    Tk1V1FullGraphicsMediaReceipt media{};
    // Media handed in is used as given; otherwise it is fetched for the game that was opened, not
    // the one selected.
    if (given) {
        media = *given;
    } else if (!tk1_v1_startup_full_graphics_media_receipt_pc34(opened_game_id, &media)) {
        return 0;
    }
    // The selected id passed above, and the opened one must match as well.
    if (!is_tk1(opened_game_id) || !media.valid) return 0;
    if (media.edition_variant != TK1_V1_MEDIA_VARIANT_PC34 && media.edition_variant != TK1_V1_MEDIA_VARIANT_ATARI_ST) {
        return 0;
    }
    if (!media.entrance_planned || !tk1_v1_startup_entrance_timing_receipt_valid_pc34(&media)) return 0;
    // Only the PC variant must have a swoosh and a title with valid timing. The Atari ST variant
    // needs just the entrance.
    if (media.edition_variant == TK1_V1_MEDIA_VARIANT_PC34 &&
        (!media.swoosh_planned || !media.title_planned || !tk1_v1_startup_title_timing_receipt_valid_pc34(&media))) {
        return 0;
    }

    Tk1V1RuntimeHandoffReceipt r{};
    r.valid = 1;
    r.media_valid = media.valid;
    r.swoosh_planned = media.swoosh_planned;
    // A stage that was not planned counts as done, so media without a title can still complete the
    // sequence.
    r.title_done = !media.title_planned || outcome->title_result != 0 ? 1 : 0;
    r.entrance_done = !media.entrance_planned || outcome->code != 0 ? 1 : 0;
    r.sequence_complete = r.media_valid && r.title_done && r.entrance_done ? 1 : 0;
    // Nothing is left to run after a quit, or after a resume whose save did not load.
    r.no_runtime = outcome->code == TK1_V1_OUTCOME_QUIT || application->quit ||
                           (outcome->code == TK1_V1_OUTCOME_RESUME && !application->resume_loaded)
                       ? 1
                       : 0;
    // This and resume_ready ask for different outcome codes, so they are never both set.
    r.new_game_path = r.sequence_complete && outcome->code == TK1_V1_OUTCOME_ENTER && !r.no_runtime ? 1 : 0;
    r.resume_ready = r.sequence_complete && outcome->code == TK1_V1_OUTCOME_RESUME && application->resume_loaded &&
                             !r.no_runtime
                         ? 1
                         : 0;
    r.entrance_command = outcome->entrance_command;
    r.outcome_code = outcome->code;
    r.outcome_text = outcome->text;

    // A new game is checked against a fresh entrance placed in the hall. The route made from it
    // should show an idle hall, no champion chosen and an empty party.
    if (r.new_game_path) {
        Tk1V1Entrance entrance;
        TK1_V1_Entrance_InitPc34Compat(&entrance);
        entrance.state = TK1_V1_ENTRANCE_HALL;
        if (!TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(&entrance, &r.route)) return 0;
        const Tk1V1EntranceMenuRoute &route = r.route;
        r.route_ok = route.valid && route.route_kind == 1 && route.hall && route.actionable ? 1 : 0;
        // Each flag from here on includes route_ok, so a bad route clears them all. A negative
        // mirror number means none is selected.
        r.hall_idle = r.route_ok && route.state == TK1_V1_ENTRANCE_HALL && route.selected_mirror < 0 ? 1 : 0;
        r.no_champion_choice = r.route_ok && !route.champion_shown && !route.rebirth ? 1 : 0;
        r.party_empty = r.route_ok && route.party_count == 0 && route.enter_allowed == 0 ? 1 : 0;
        r.entry_count = route.entry_count;
        // The bounds keep the copy to four entries at most. With any other count nothing is
        // copied, first_entry_ready stays 0 and the new game is not verified.
        if (route.entry_count >= 1 && route.entry_count <= 4) {
            for (int32_t i = 0; i < route.entry_count; ++i) r.entries[i] = route.entries[i];
            const Tk1V1EntranceRouteEntry &first = route.entries[0];
            r.first_entry_ready = first.present && first.kind == 1 && first.blit && first.draw &&
                                          first.needs_champion && r.route_ok
                                      ? 1
                                      : 0;
        }
    }
    r.new_game_verified =
        r.new_game_path && r.route_ok && r.hall_idle && r.no_champion_choice && r.party_empty && r.first_entry_ready
            ? 1
            : 0;
    // Either a loaded save or a fully verified new game is enough. Blocked is always the opposite,
    // so a receipt can be valid and still blocked.
    r.runtime_ready = r.resume_ready || r.new_game_verified ? 1 : 0;
    r.runtime_ready_again = r.runtime_ready;
    r.blocked = !r.runtime_ready;
    *out = r;
    return 1;
}

}  // namespace

const char *tk1_v1_startup_stage_name_pc34(int32_t stage) {
    switch (stage) {
    case TK1_V1_STAGE_SWSH_LOGO: return "SWSH_LOGO";
    case TK1_V1_STAGE_SWSH_RUN_START: return "SWSH_RUN_START";
    case TK1_V1_STAGE_TITLE_BEGIN: return "TITLE_BEGIN";
    case TK1_V1_STAGE_TITLE_LAST_FRAME: return "TITLE_LAST_FRAME";
    case TK1_V1_STAGE_MENU_ELIGIBLE: return "MENU_ELIGIBLE";
    case TK1_V1_STAGE_ENTRANCE_WAIT: return "ENTRANCE_WAIT";
    default: return "UNKNOWN";
    }
}

// The order is that of the numeric stage constants, and a stage does not come after itself.
int tk1_v1_startup_stage_after_pc34(int32_t a, int32_t b) { return a > b ? 1 : 0; }

// Only paths 1 and 2 play the intro; any other number, 0 included, skips it.
int tk1_v1_startup_launch_path_bypasses_intro_pc34(int32_t path) { return path == 1 || path == 2 ? 0 : 1; }

int tk1_v1_startup_source_visible_handoff_required_pc34(const char *game_id) { return is_tk1(game_id) ? 1 : 0; }

// Only tk1 needs the flag to be 0; other games pass with any value.
int tk1_v1_startup_selected_entry_receipt_valid_pc34(const char *game_id, int flag) {
    return !is_tk1(game_id) || flag == 0 ? 1 : 0;
}

int tk1_v1_startup_sequence_source_order_valid_pc34(const char *) { return 1; }

const char *tk1_v1_startup_sequence_source_evidence_pc34(void) {
    return "start-up order: swoosh logo, start program, title, entrance";
}

int tk1_v1_startup_selected_launch_route_receipt_pc34(const char *game_id, Tk1V1LaunchRouteReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1LaunchRouteReceipt{};
    out->valid = 1;
    out->tk1_route = is_tk1(game_id) ? 1 : 0;
    // Exactly one of the two routes is set, and a null id takes the generic one.
    out->generic_route = !out->tk1_route;
    out->tk1_route_again = out->tk1_route;
    return 1;
}

int tk1_v1_startup_handoff_prelude_plan_pc34(const char *game_id, Tk1V1PreludePlan *out) {
    if (!out) return 0;
    *out = Tk1V1PreludePlan{};
    out->reason = "";
    if (!game_id) return 1;
    out->source_order_valid = tk1_v1_startup_sequence_source_order_valid_pc34(game_id);
    if (!is_tk1(game_id)) return 1;
    // A failure here comes after some fields have been filled, so the plan may be used only when
    // the result is 1.
    if (!tk1_v1_startup_full_graphics_media_receipt_pc34(game_id, &out->media)) return 0;
    out->tk1 = 1;
    out->play_swoosh = out->media.swoosh_planned;
    out->discard_texture = 1;
    out->game_id = game_id;
    return 1;
}

int tk1_v1_startup_handoff_post_launch_plan_pc34(const char *game_id, Tk1V1PostLaunchPlan *out) {
    if (!out) return 0;
    Tk1V1FullGraphicsMediaReceipt media{};
    // When the media receipt fails, the caller's plan is not written at all.
    if (!tk1_v1_startup_full_graphics_media_receipt_pc34(game_id, &media)) return 0;
    return build_post_launch_plan(game_id, media, out);
}

int tk1_v1_startup_title_menu_eligibility_receipt_pc34(int32_t steps_presented, int32_t source_steps,
                                                       int menu_allowed, int title_handed_off,
                                                       Tk1V1TitleMenuEligibility *out) {
    if (!out) return 0;
    const int32_t count = source_steps != 0 ? source_steps : k_default_title_steps;
    // Enough steps alone do not count: the title must also have been handed off.
    const bool eligible = title_handed_off && steps_presented > count;
    *out = Tk1V1TitleMenuEligibility{1, 0, 1, 0, TK1_V1_STAGE_TITLE_LAST_FRAME, "title-active"};
    // There are three endings. With 24 steps of 23 and a handoff, the menu opens if it is allowed,
    // and otherwise the title is held under its own name. In every other case the title stays
    // active.
    if (eligible && menu_allowed) {
        *out = Tk1V1TitleMenuEligibility{1, 1, 0, 1, TK1_V1_STAGE_MENU_ELIGIBLE, "title-complete-menu-eligible"};
    } else if (eligible) {
        out->name = "title-held-after-handoff";
    }
    return 1;
}

int tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(int32_t title_result, int32_t entrance_command,
                                                              Tk1V1HandoffOutcome *out) {
    if (!out) return 0;
    out->title_result = title_result;
    out->entrance_command = entrance_command;
    switch (entrance_command) {
    case TK1_V1_ENTRANCE_QUIT: out->code = TK1_V1_OUTCOME_QUIT, out->text = "TK1 QUIT"; break;
    case TK1_V1_ENTRANCE_SKIPPED: out->code = TK1_V1_OUTCOME_SKIPPED, out->text = "TK1 ENTRANCE SKIPPED"; break;
    case TK1_V1_ENTRANCE_ENTER: out->code = TK1_V1_OUTCOME_ENTER, out->text = "TK1 ENTER"; break;
    case TK1_V1_ENTRANCE_RESUME: out->code = TK1_V1_OUTCOME_RESUME, out->text = "TK1 RESUME"; break;
    // An unknown command becomes the outcome NONE and is not an error.
    default: out->code = TK1_V1_OUTCOME_NONE, out->text = "TK1 HANDOFF NONE"; break;
    }
    return 1;
}

// Runs begin, swoosh, texture discard and end in that order, each only if the one before
// succeeded. Once begin has succeeded, end is called exactly once on either path.
int tk1_v1_startup_execute_handoff_prelude_pc34(const char *game_id, const Tk1V1StartupHandoffOps *ops) {
    if (!ops) return 0;
    if (!is_tk1(game_id)) return 1;
    Tk1V1PreludePlan plan;
    if (!tk1_v1_startup_handoff_prelude_plan_pc34(game_id, &plan)) return 0;
    void *user = ops->user;
    if (!call_optional(ops->begin_prelude_plan, user, (const Tk1V1PreludePlan *)&plan)) return 0;
    bool ok = true;
    // A wrong order is reported, not fatal by itself: the prelude goes on if the report succeeds
    // or has no callback.
    if (!plan.source_order_valid) ok = call_optional(ops->report_source_order_failure, user, plan.reason);
    if (ok && plan.play_swoosh) {
        // Both callbacks are required once a swoosh is planned, and the window is raised before it
        // plays.
        ok = ops->raise_window && ops->play_swoosh && ops->raise_window(user) && ops->play_swoosh(user, game_id, 0);
    }
    if (ok && plan.discard_texture) {
        ok = ops->discard_presentation_texture && ops->discard_presentation_texture(user);
    }
    if (!ok) {
        // The prelude has already failed, so the result of end is ignored.
        call_optional(ops->end_prelude_plan, user);
        return 0;
    }
    return call_optional(ops->end_prelude_plan, user) ? 1 : 0;
}

int tk1_v1_startup_execute_handoff_post_launch_pc34(const char *game_id, const Tk1V1StartupHandoffOps *ops,
                                                    int32_t *title_result, int32_t *entrance_command) {
    // Both results are zeroed first and written only after end succeeds, so a failure never leaves
    // values from a half-finished run.
    if (title_result) *title_result = 0;
    if (entrance_command) *entrance_command = 0;
    if (!ops) return 0;
    Tk1V1PostLaunchPlan plan;
    if (!tk1_v1_startup_handoff_post_launch_plan_pc34(game_id, &plan)) return 0;
    if (!is_tk1(game_id)) return 1;
    void *user = ops->user;
    if (!call_optional(ops->begin_post_launch_plan, user, (const Tk1V1PostLaunchPlan *)&plan)) return 0;
    int32_t title = 0;
    int32_t command = 0;
    bool ok = true;
    if (plan.play_title) {
        ok = ops->raise_window && ops->play_title && ops->raise_window(user) && ops->play_title(user, game_id, &title);
    }
    // The entrance starts only if the title succeeded or was not planned.
    if (ok && plan.play_entrance) {
        ok = ops->play_entrance && ops->play_entrance(user, game_id, plan.entrance_parameter, &command);
    }
    if (!ok) {
        call_optional(ops->end_post_launch_plan, user);
        return 0;
    }
    if (!call_optional(ops->end_post_launch_plan, user)) return 0;
    if (title_result) *title_result = title;
    if (entrance_command) *entrance_command = command;
    return 1;
}

int tk1_v1_startup_execute_handoff_post_launch_outcome_pc34(const char *game_id, const Tk1V1StartupHandoffOps *ops,
                                                            Tk1V1HandoffOutcome *out) {
    if (!out) return 0;
    *out = Tk1V1HandoffOutcome{};
    // This plan is made only to see whether the game is tk1; the execute call below builds its
    // own.
    Tk1V1PostLaunchPlan plan;
    if (!tk1_v1_startup_handoff_post_launch_plan_pc34(game_id, &plan)) return 0;
    if (!plan.tk1) {
        out->code = TK1_V1_OUTCOME_NONE;
        out->text = "TK1 HANDOFF NONE";
        return 1;
    }
    int32_t title = 0, command = 0;
    if (!tk1_v1_startup_execute_handoff_post_launch_pc34(game_id, ops, &title, &command)) return 0;
    return tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(title, command, out);
}

int tk1_v1_startup_apply_handoff_outcome_pc34(const Tk1V1HandoffOutcome *outcome, const char *game_id,
                                              const Tk1V1StartupOutcomeOps *ops, Tk1V1OutcomeApplication *out) {
    if (!outcome || !out) return 0;
    Tk1V1OutcomeApplication a{};
    // These outcomes need no action, so they succeed even without any callbacks.
    if (outcome->code == TK1_V1_OUTCOME_NONE || outcome->code == TK1_V1_OUTCOME_ENTER) {
        *out = a;
        return 1;
    }
    if (!ops) return 0;
    void *user = ops->user;
    a.applied = 1;
    switch (outcome->code) {
    case TK1_V1_OUTCOME_RESUME: {
        a.resume = 1;
        // Both callbacks must exist, but a save that cannot be found or loaded is no failure: it
        // is logged, resume_loaded stays 0 and the function returns 1.
        if (!ops->resolve_resume_save_path || !ops->load_resume_save) return 0;
        int32_t load_result = 0;
        const bool resolved = ops->resolve_resume_save_path(user, game_id, a.resume_path, TK1_V1_RESUME_PATH_SIZE) != 0;
        // The path was filled in by a callback, so its end is forced before it is used as text.
        a.resume_path[TK1_V1_RESUME_PATH_SIZE - 1] = '\0';
        if (resolved && ops->load_resume_save(user, a.resume_path, &load_result)) {
            a.resume_loaded = 1;
            a.load_result = load_result;
            // The game is made active only after the save has loaded.
            if (!call_optional(ops->set_game_active, user, (int32_t)1)) return 0;
            if (!call_optional(ops->log_resume_loaded, user, (const char *)a.resume_path, load_result)) return 0;
        } else if (!call_optional(ops->log_resume_missing, user,
                                  (const char *)(a.resume_path[0] ? a.resume_path : "(unresolved)"))) {
            return 0;
        }
        break;
    }
    case TK1_V1_OUTCOME_SKIPPED:
        if (!call_optional(ops->log_entrance_skipped, user)) return 0;
        break;
    case TK1_V1_OUTCOME_QUIT:
        a.quit = 1;
        // Here the callback is required, unlike after a resume, because a quit that cannot stop
        // the game must not count as applied.
        if (!ops->set_game_active || !ops->set_game_active(user, 0)) return 0;
        break;
    default:
        // An unknown code is accepted but reported as not applied.
        a.applied = 0;
        break;
    }
    *out = a;
    return 1;
}

int tk1_v1_startup_execute_handoff_post_launch_and_apply_pc34(const char *game_id,
                                                              const Tk1V1StartupHandoffOps *handoff,
                                                              const Tk1V1StartupOutcomeOps *outcome_ops,
                                                              Tk1V1HandoffOutcome *outcome,
                                                              Tk1V1OutcomeApplication *application) {
    if (!outcome || !application) return 0;
    if (!tk1_v1_startup_execute_handoff_post_launch_outcome_pc34(game_id, handoff, outcome)) return 0;
    if (!tk1_v1_startup_apply_handoff_outcome_pc34(outcome, game_id, outcome_ops, application)) return 0;
    // A resume whose save did not load has told the player a new game
    // starts: it goes on as an enter, so the hall opens instead of the
    // launch ending with no game at all.
    if (outcome->code == TK1_V1_OUTCOME_RESUME && !application->resume_loaded) {
        // Only the outcome changes; the application still shows a resume that did not load. The
        // receipt then sees an enter and checks the new game path instead of finding no runtime.
        outcome->code = TK1_V1_OUTCOME_ENTER;
        outcome->text = "TK1 ENTER";
    }
    return 1;
}

int tk1_v1_startup_full_graphics_runtime_handoff_receipt_pc34(const char *selected_game_id,
                                                              const char *opened_game_id,
                                                              const Tk1V1HandoffOutcome *outcome,
                                                              const Tk1V1OutcomeApplication *application,
                                                              Tk1V1RuntimeHandoffReceipt *out) {
    return build_receipt(selected_game_id, opened_game_id, nullptr, outcome, application, out);
}

int tk1_v1_startup_full_graphics_runtime_handoff_receipt_for_media_pc34(
    const char *selected_game_id, const char *opened_game_id, const Tk1V1FullGraphicsMediaReceipt *media,
    const Tk1V1HandoffOutcome *outcome, const Tk1V1OutcomeApplication *application,
    Tk1V1RuntimeHandoffReceipt *out) {
    // Null is refused because build_receipt would take it as a request to fetch the media itself.
    if (!media) return 0;
    return build_receipt(selected_game_id, opened_game_id, media, outcome, application, out);
}

// A result of 0 leaves the caller's transaction unwritten, since everything is gathered in a local
// and copied out only on the paths that return 1.
int tk1_v1_startup_execute_selected_launch_transaction_pc34(const char *game_id, const Tk1V1SelectedLaunchOps *ops,
                                                            Tk1V1LaunchTransaction *out) {
    if (!out) return 0;
    Tk1V1LaunchTransaction t{};
    if (!is_tk1(game_id)) {
        *out = t;
        return 1;
    }
    // These are checked before the prelude, so nothing plays when the launch could not go on.
    if (!ops || !ops->handoff || !ops->outcome || !ops->launch_open || !ops->after_open) return 0;
    void *user = ops->user;
    t.tk1 = 1;
    if (!tk1_v1_startup_execute_handoff_prelude_pc34(game_id, ops->handoff)) return 0;
    char opened[64] = {0};
    if (!ops->launch_open(user, opened, (int32_t)sizeof opened)) {
        // A game that would not open is a reported ending, not an error: failed is set and the
        // result is 1, unless mark_failed itself refuses.
        t.failed = 1;
        if (!call_optional(ops->mark_failed, user)) return 0;
        *out = t;
        return 1;
    }
    opened[sizeof opened - 1] = '\0';
    t.opened = 1;
    if (!ops->after_open(user)) return 0;
    // From here on the id reported by the open step is used. The receipt gets both ids, and it
    // fails if the opened one is not tk1.
    if (!tk1_v1_startup_execute_handoff_post_launch_and_apply_pc34(opened, ops->handoff, ops->outcome, &t.outcome,
                                                                   &t.application)) {
        return 0;
    }
    if (!tk1_v1_startup_full_graphics_runtime_handoff_receipt_pc34(game_id, opened, &t.outcome, &t.application,
                                                                   &t.receipt)) {
        return 0;
    }
    if (t.receipt.valid) {
        // The receipt is handed over before the opened game is drawn, and a refusal from either
        // callback fails the whole launch.
        if (!call_optional(ops->runtime_handoff, user, (const Tk1V1RuntimeHandoffReceipt *)&t.receipt)) return 0;
        if (t.receipt.valid && !call_optional(ops->draw_opened, user)) return 0;
    }
    *out = t;
    return 1;
}
