/*
 * Runs the start-up as a small state machine and describes each moment as a render plan. Ticks
 * move the state through the title, the short entrance load, the wait, the credits and the door
 * opening, while commands are resolved against the state, turned into an entrance plan and
 * applied. Drawing is separate: a plan is built from facts about the state and then executed as a
 * list of steps through callbacks. Finishing the doors is left to the caller, since a tick only
 * reports that they are done.
 */
#include "rqz/startup/rqz_v1_startup_sequence.h"

#include <cstring>
#include <initializer_list>

namespace {

// Leaves entrance_stage alone, so each caller sets the stage it needs. It also erases
// door_command, so read that before finishing the door opening.
void clear_credits_and_doors(RqzV1StartupState *s) {
    s->credits_active = 0;
    s->credits_ticks_left = 0;
    s->door_opening_active = 0;
    s->pre_open_delay_left = 0;
    s->door_step = 0;
    s->door_command = 0;
}

// Does not check capacity. The lists in use hold at most four steps, and the executor reads no
// more than seven.
void set_steps(RqzV1StartupRenderPlan *p, std::initializer_list<int32_t> steps) {
    p->step_count = 0;
    for (int32_t s : steps) p->steps[p->step_count++] = s;
}

}  // namespace

const char *rqz_v1_startup_stage_name_pc34(int32_t stage) {
    static const char *const names[] = {"TITLE_PRESENTS",      "TITLE_VORRAG_ZOOM",     "TITLE_ZENNATH",
                                        "ENTRANCE_LOAD_BLACK", "ENTRANCE_WAIT",         "ENTRANCE_PRE_OPEN_DELAY",
                                        "ENTRANCE_DOOR_OPENING", "DUNGEON_RUNTIME"};
    return stage >= 1 && stage <= 8 ? names[stage - 1] : "UNKNOWN";
}

int32_t rqz_v1_startup_title_total_ticks_pc34(void) { return RQZ_STARTUP_TITLE_TICKS; }

int32_t rqz_v1_startup_title_stage_for_frame_pc34(int32_t frame) {
    if (frame < RQZ_STARTUP_PRESENTS_TICKS) return 1;
    return frame < 100 ? 2 : 3;
}

// Frames 60 to 79 give steps 2 to 21, one per frame. Step 21 then holds through frame 99, and 22
// lasts for the rest of the title.
int32_t rqz_v1_startup_title_source_step_for_frame_pc34(int32_t frame) {
    if (frame < 60) return 1;
    if (frame < 80) return frame - 58;
    return frame < 100 ? 21 : 22;
}

void rqz_v1_startup_init_command_state_pc34(RqzV1StartupState *state, int disabled) {
    if (!state) return;
    std::memset(state, 0, sizeof *state);
    state->title_active = disabled ? 0 : 1;
    state->title_source_step = disabled ? 0 : 1;
    state->startup_active = disabled ? 0 : 1;
    state->startup_ended = disabled ? 1 : 0;
}

// Advances one tick. The title returns early, so the entrance does not move on the tick that ends
// it; after that the credits hold back the entrance stage, and the doors run last.
int rqz_v1_startup_advance_tick_pc34(RqzV1StartupState *s, int32_t *tick_count, RqzV1StartupTickReceipt *receipt) {
    RqzV1StartupTickReceipt r{};
    if (receipt) *receipt = r;
    if (!s) return 0;
    if (tick_count) ++*tick_count;
    r.advanced = 1;
    if (s->title_active) {
        ++s->title_frame;
        s->title_source_step = rqz_v1_startup_title_source_step_for_frame_pc34(s->title_frame);
        if (s->title_frame >= RQZ_STARTUP_TITLE_TICKS) {
            s->title_active = 0;
            s->title_source_step = 0;
            s->entrance_stage = 1;
            r.title_finished = 1;
            // Restarts the caller's count, so entrance ticks are counted from the end of the
            // title.
            if (tick_count) *tick_count = 0;
        }
        if (receipt) *receipt = r;
        return 1;
    }
    if (s->credits_active) {
        if (s->credits_ticks_left > 0 && --s->credits_ticks_left == 0) {
            s->credits_active = 0;
            r.credits_ended = 1;
        }
    } else if (!s->door_opening_active && s->entrance_stage >= 1 && s->entrance_stage <= 3) {
        // Three ticks take the stage from 1 to 4, where the range test above stops it.
        if (++s->entrance_stage == RQZ_STARTUP_ENTRANCE_WAIT_STAGE) r.entrance_wait_reached = 1;
    }
    if (s->door_opening_active) {
        if (s->pre_open_delay_left > 0) {
            // The tick that ends the delay also sets step 1. A state with no delay left and step 0
            // would have no render plan, because the builder rejects step 0.
            if (--s->pre_open_delay_left == 0 && s->door_step < RQZ_STARTUP_DOOR_STEPS) ++s->door_step;
        } else if (s->door_step < RQZ_STARTUP_DOOR_STEPS) {
            ++s->door_step;
        } else {
            // Only reported, and repeated on later ticks until the caller runs the finish
            // function.
            r.door_opening_finished = 1;
        }
    }
    if (receipt) *receipt = r;
    return 1;
}

int rqz_v1_startup_input_from_glimmerak_menu_code_pc34(uint32_t token) {
    switch (token) {
    case 9: return 1;
    case 11: return 2;
    case 10: return 3;
    case 32: return 4;
    default: return 0;
    }
}

// Lets only inputs 1 and 3 through. Menu code 9 becomes input 1 and command 200, code 10 becomes
// input 3 and command 216, while codes 11 and 32 end as no command.
int rqz_v1_startup_entrance_action_for_input_pc34(int title_active, int input) {
    if (title_active) return 0;
    return input == 1 || input == 3 ? input : 0;
}

int32_t rqz_v1_startup_entrance_command_for_action_pc34(int action) {
    return action == 1 ? 200 : action == 2 ? 202 : action == 3 ? 216 : 0;
}

int32_t rqz_v1_startup_entrance_command_for_input_pc34(int input) {
    return rqz_v1_startup_entrance_command_for_action_pc34(rqz_v1_startup_entrance_action_for_input_pc34(0, input));
}

int rqz_v1_startup_entrance_command_for_glimmerak_input_pc34(int title_active, uint32_t token, int32_t *command) {
    const int32_t c = title_active ? 0
                                   : rqz_v1_startup_entrance_command_for_input_pc34(
                                         rqz_v1_startup_input_from_glimmerak_menu_code_pc34(token));
    if (command) *command = c;
    // Returns 1 during the title although the command is 0, so a caller must look at both the
    // result and the command.
    return title_active || c ? 1 : 0;
}

int rqz_v1_startup_entrance_accepts_input_pc34(const RqzV1StartupState *s) {
    return s && !s->title_active && s->startup_active &&
                   (s->credits_active || (!s->door_opening_active && s->entrance_stage > 3))
               ? 1
               : 0;
}

// Maps a command to a plan kind for the present state; kind 0 means it is refused. Kinds 2 to 6
// need a waiting entrance with no title and no door opening.
int rqz_v1_startup_resolve_entrance_command_pc34(const RqzV1StartupState *s, int32_t command, int32_t *kind) {
    int32_t k = 0;
    if (s && s->startup_active) {
        // During the credits any command only dismisses them.
        if (s->credits_active) {
            k = 1;
        } else if (!s->title_active && !s->door_opening_active &&
                   s->entrance_stage >= RQZ_STARTUP_ENTRANCE_WAIT_STAGE) {
            k = command == 200 ? 2 : command == 201 ? 3 : command == 202 ? 4 : command == 203 ? 5 : command == 216 ? 6 : 0;
        }
    }
    if (kind) *kind = k;
    return k ? 1 : 0;
}

int rqz_v1_startup_plan_for_entrance_command_pc34(const RqzV1StartupState *s, int32_t command,
                                                  RqzV1EntrancePlan *out) {
    if (!out) return 0;
    *out = RqzV1EntrancePlan{};
    // Kept even when the command is refused, so the caller can see which one it was, with kind
    // still 0.
    out->command = command;
    int32_t kind = 0;
    if (!rqz_v1_startup_resolve_entrance_command_pc34(s, command, &kind)) return 0;
    switch (kind) {
    case 1: *out = {1, command, "BOOT", "RQZ ENTRANCE", nullptr, nullptr}; break;
    case 2: *out = {2, command, "BOOT", "RQZ DOORS", nullptr, nullptr}; break;
    case 3: *out = {3, command, "BOOT", "RQZ DOORS", nullptr, nullptr}; break;
    case 4: *out = {4, command, "BOOT", "RQZ DOORS", "RQZ RESUME FAILED", "RQZ RESUME UNAVAILABLE"}; break;
    case 5: *out = {5, command, "BOOT", "RQZ CREDITS", nullptr, nullptr}; break;
    default: *out = {6, command, "RETURN", "BACK TO LAUNCHER", nullptr, nullptr}; break;
    }
    return 1;
}

// Clears the doors before starting the countdown, so the two never run together. It does not test
// for the title; that check belongs to the command resolver.
int rqz_v1_startup_begin_credits_pc34(RqzV1StartupState *s) {
    if (!s || !s->startup_active) return 0;
    clear_credits_and_doors(s);
    s->credits_active = 1;
    s->credits_ticks_left = RQZ_STARTUP_CREDITS_TICKS;
    return 1;
}

int rqz_v1_startup_dismiss_credits_pc34(RqzV1StartupState *s) {
    if (!s || !s->credits_active) return 0;
    s->credits_active = 0;
    s->credits_ticks_left = 0;
    return 1;
}

// Refuses while the doors are already opening, so a repeated command cannot restart the delay or
// replace door_command.
int rqz_v1_startup_begin_door_opening_pc34(RqzV1StartupState *s, int32_t command) {
    if (!s || !s->startup_active || s->door_opening_active) return 0;
    clear_credits_and_doors(s);
    s->entrance_stage = 6;
    s->door_opening_active = 1;
    s->pre_open_delay_left = RQZ_STARTUP_PRE_OPEN_DELAY_TICKS;
    s->door_command = command;
    return 1;
}

int rqz_v1_startup_finish_door_opening_pc34(RqzV1StartupState *s) {
    if (!s || !s->door_opening_active) return 0;
    s->startup_active = 0;
    s->entrance_stage = 0;
    s->startup_ended = 1;
    clear_credits_and_doors(s);
    return 1;
}

// Works from any phase, the title included, and returns 1 even if the start-up had already ended.
int rqz_v1_startup_quit_to_launcher_pc34(RqzV1StartupState *s) {
    if (!s) return 0;
    s->title_active = 0;
    s->title_frame = 0;
    s->title_source_step = 0;
    s->startup_active = 0;
    s->entrance_stage = 0;
    s->startup_ended = 1;
    clear_credits_and_doors(s);
    return 1;
}

// Applies the plans that change nothing but this state: 2 means stay in the start-up, 3 means
// leave it. Kinds 2 to 4 return 0 and leave the state untouched for the runtime to handle.
int rqz_v1_startup_apply_pure_entrance_plan_pc34(RqzV1StartupState *s, const RqzV1EntrancePlan *plan,
                                                 RqzV1HostAction *action) {
    if (action) *action = RqzV1HostAction{};
    if (!s || !plan) return 0;
    int result = 0;
    switch (plan->kind) {
    case 0: return 1;
    case 1:
        s->credits_active = 0;
        s->credits_ticks_left = 0;
        result = 2;
        break;
    case 5:
        rqz_v1_startup_begin_credits_pc34(s);
        result = 2;
        break;
    case 6:
        rqz_v1_startup_quit_to_launcher_pc34(s);
        result = 3;
        break;
    default: return 0;  // the runtime's plans
    }
    if (action) *action = {result == 2 ? 1 : 2, plan->title, plan->subtitle};
    return result;
}

// Translates the state facts into what to draw. The title comes first, then the credits, the load
// stages, the waiting entrance and the doors. Every refusal returns with kind still 0 and the
// palettes at -1.
int rqz_v1_startup_build_render_plan_from_state_pc34(const RqzV1StartupPlanFacts *f, RqzV1StartupRenderPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->title_transparent = -1;
    out->title_palette = -1;
    out->presentation_palette = -1;
    if (!f || !f->active) return 0;
    RqzV1StartupRenderPlan &p = *out;
    p.accepts_input = f->entrance_stage > 3 ? 1 : 0;
    p.left_door_graphic = 2;
    p.right_door_graphic = 3;
    p.left_leaf = {0, 0, 105, 161, 0, 30, 105, 161};
    p.right_leaf = {0, 0, 127, 161, 105, 30, 127, 161};
    if (f->title_active) {
        p.kind = 1;
        p.background_graphic = 1;
        p.title_stage = rqz_v1_startup_title_stage_for_frame_pc34(f->title_frame);
        p.title_source_step = rqz_v1_startup_title_source_step_for_frame_pc34(f->title_frame);
        if (p.title_stage == 1) {
            p.title_layer_kind = 1;
            p.title = {0, 137, 320, 16, 0, 90, 320, 16};
        } else if (p.title_stage == 2) {
            // The logo grows from 16 x 4 at (152, 78) to the full band.
            const int32_t k = 21 - p.title_source_step;
            p.title_layer_kind = 2;
            p.title = {0, 0, 320, 80, 8 * k, 40 + 2 * k, 320 - 16 * k, 80 - 4 * k};
        } else {
            p.title_layer_kind = 1;
            p.title = {0, 80, 320, 57, 0, 118, 320, 57};
            p.title_transparent = 0;
        }
        // Stages 1 to 3 use palettes 4 to 6; the host receipt requires both fields to be equal.
        p.title_palette = p.presentation_palette = p.title_stage + 3;
        set_steps(&p, {1, 2});
        return 1;
    }
    if (f->credits_active) {
        p.kind = 4;
        p.background_graphic = 5;
        p.presentation_palette = 0;
        set_steps(&p, {1, 4});
        return 1;
    }
    p.presentation_palette = 7;
    if (f->entrance_stage >= 1 && f->entrance_stage <= 3) {
        p.kind = 2;
        set_steps(&p, {1});
        return 1;
    }
    p.background_graphic = 4;
    if (!f->door_opening_active) {
        p.kind = 3;
        static const struct {
            int32_t command, y;
            const char *label, *disabled;
        } buttons[4] = {{200, 108, "ENTER DUNGEON", nullptr},
                        {202, 120, "RESUME", "RESUME UNAVAILABLE"},
                        {203, 132, "CREDITS", nullptr},
                        {216, 144, "QUIT", nullptr}};
        p.button_count = 4;
        for (int i = 0; i < 4; ++i) {
            // Command 202 is the one entry that can be off, and any nonzero resume_available
            // becomes 1.
            p.buttons[i] = {buttons[i].command, buttons[i].command == 202 ? (int32_t)(f->resume_available != 0) : 1,
                            i == 0 ? 1 : 0, 38, buttons[i].y, buttons[i].label, buttons[i].disabled};
        }
        // The menu step comes after finish, so the buttons are drawn once the picture has been
        // completed.
        set_steps(&p, {1, 4, 7, 6});
        return 1;
    }
    if (f->pre_open_delay >= 1) {
        if (f->door_step != 0) return 0;
        p.kind = 5;
        set_steps(&p, {1, 4, 7});
        return 1;
    }
    const int32_t c = f->door_step;
    if (c < 1 || c > RQZ_STARTUP_DOOR_STEPS) return 0;
    p.kind = 6;
    p.door_step = c;
    p.strips_active = 1;
    // The left leaf is gone from step 27 on.
    if (c < 27) p.left_strip = {(4 * c) & 112, 0, 105 - 4 * c, 161, 0, 30, 105 - 4 * c, 161};
    // At c = 10 this is 87 columns from source x 8, placed at x 145. The right edge stays at 232
    // while the left edge moves by 4 per step.
    p.right_strip = {(4 * c) & 12, 0, 127 - 4 * c, 161, 105 + 4 * c, 30, 127 - 4 * c, 161};
    set_steps(&p, {1, 4, 5, 7});
    return 1;
}

// Runs the steps in order through the callbacks. Stopping early because nothing was drawn still
// returns 1; a missing strips or finish callback, or failing strips, returns 0.
int rqz_v1_startup_execute_render_plan_pc34(const RqzV1StartupRenderPlan *plan, const RqzV1StartupRenderOps *ops) {
    if (!plan || !ops) return 0;
    bool drawn = false;
    const int32_t count = plan->step_count < 7 ? plan->step_count : 7;
    for (int32_t i = 0; i < count; ++i) {
        switch (plan->steps[i]) {
        case 1:
            if (ops->background) ops->background(ops->user, plan);
            break;
        case 2:
            if (ops->title) ops->title(ops->user, plan);
            // The title ends the list here; later steps would be skipped.
            return 1;
        case 3:
        case 4:
            if (!ops->picture || !ops->picture(ops->user, plan)) return 1;
            drawn = true;
            break;
        case 5:
            // Strips and finish both need a picture beneath them, so a list must place step 3 or 4
            // before 5 and 7.
            if (!drawn) return 1;
            if (!ops->strips) return 0;
            if (!ops->strips(ops->user, plan)) return 0;
            drawn = true;
            break;
        case 6:
            if (plan->accepts_input && ops->menu) ops->menu(ops->user, plan, 0);
            break;
        case 7:
            if (!drawn) return 1;
            if (!ops->finish) return 0;
            ops->finish(ops->user, plan);
            drawn = true;
            break;
        default: break;
        }
    }
    return 1;
}
