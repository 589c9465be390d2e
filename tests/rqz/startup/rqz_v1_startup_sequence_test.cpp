// Title B's start-up ticks, entrance commands and render plans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rqz/startup/rqz_v1_startup_sequence.h"

namespace {

TEST(RqzStartupSchedule, TitleFramesStagesAndNames) {
    // The rows stand on the edges of the schedule. Frames below 60, negative ones included, give
    // step 1. From 60 to 79 the step is the frame less 58, so 60 gives 2 and 79 gives 21. It then
    // holds 21 up to frame 99, and from 100 on it is 22.
    const struct {
        int32_t frame, stage, step;
    } frames[] = {{-5, 1, 1}, {0, 1, 1}, {59, 1, 1}, {60, 2, 2},   {79, 2, 21},
                  {80, 2, 21}, {99, 2, 21}, {100, 3, 22}, {101, 3, 22}};
    for (const auto &f : frames) {
        SCOPED_TRACE(f.frame);
        EXPECT_EQ(rqz_v1_startup_title_stage_for_frame_pc34(f.frame), f.stage);
        EXPECT_EQ(rqz_v1_startup_title_source_step_for_frame_pc34(f.frame), f.step);
    }
    EXPECT_STREQ(rqz_v1_startup_stage_name_pc34(1), "TITLE_PRESENTS");
    EXPECT_STREQ(rqz_v1_startup_stage_name_pc34(8), "DUNGEON_RUNTIME");
    // A stage outside 1 to 8 still gives a printable name, not a null pointer.
    EXPECT_STREQ(rqz_v1_startup_stage_name_pc34(0), "UNKNOWN");
    EXPECT_STREQ(rqz_v1_startup_stage_name_pc34(9), "UNKNOWN");
}

TEST(RqzStartupTicks, TitleLoadEntranceAndDoors) {
    RqzV1StartupState s{};
    rqz_v1_startup_init_command_state_pc34(&s, 0);
    int32_t ticks = 0;
    RqzV1StartupTickReceipt r{};
    // The frame counter starts at 0 and each tick adds one, so 101 ticks reach frame 101, the last
    // one the title has.
    for (int i = 0; i < 101; ++i) {
        ASSERT_EQ(rqz_v1_startup_advance_tick_pc34(&s, &ticks, &r), 1);
        ASSERT_EQ(r.title_finished, 0u) << i;
    }
    EXPECT_EQ(s.title_frame, 101);
    rqz_v1_startup_advance_tick_pc34(&s, &ticks, &r);
    EXPECT_EQ(r.title_finished, 1u);  // frame 102 ends the title
    EXPECT_EQ(s.title_active, 0u);
    EXPECT_EQ(s.entrance_stage, 1);
    // The tick count starts again from 0 when the title gives way to the entrance.
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(rqz_v1_startup_entrance_accepts_input_pc34(&s), 0);
    // Three ticks carry the entrance from stage 1 to its waiting stage 4, and only there is input
    // accepted. The receipt keeps just the last tick's news.
    for (int i = 0; i < 3; ++i) rqz_v1_startup_advance_tick_pc34(&s, &ticks, &r);
    EXPECT_EQ(r.entrance_wait_reached, 1u);
    EXPECT_EQ(s.entrance_stage, 4);
    EXPECT_EQ(rqz_v1_startup_entrance_accepts_input_pc34(&s), 1);

    // The doors: 20 pre-open frames, then steps 1 to 31, then finished.
    ASSERT_EQ(rqz_v1_startup_begin_door_opening_pc34(&s, 200), 1);
    // Holds the door step after each tick, up to the one that finishes. The receipt left from the
    // entrance ticks must not say finished, or the loop below would not run at all.
    std::vector<int32_t> steps;
    int32_t delayed = 0;
    // The limit of 60 only stops a sequence that never finishes: 50 ticks show steps and the 51st
    // reports the end.
    for (int i = 0; i < 60 && !r.door_opening_finished; ++i) {
        // The delay is read before the tick, while the step is stored after it. The 20th delay
        // tick therefore already shows step 1, which is why 20 delays go with only 19 zeros in the
        // expected list.
        if (s.pre_open_delay_left > 0 && s.door_step == 0) ++delayed;
        rqz_v1_startup_advance_tick_pc34(&s, &ticks, &r);
        if (!r.door_opening_finished) steps.push_back(s.door_step);
    }
    EXPECT_EQ(delayed, 20);
    std::vector<int32_t> want(19, 0);
    for (int c = 1; c <= 31; ++c) want.push_back(c);
    EXPECT_EQ(steps, want);
    EXPECT_EQ(r.door_opening_finished, 1u);
    EXPECT_EQ(s.door_command, 200);
    // Ending the start-up takes a call of its own after the last step has been reported.
    ASSERT_EQ(rqz_v1_startup_finish_door_opening_pc34(&s), 1);
    EXPECT_EQ(s.startup_ended, 1u);
    EXPECT_EQ(s.startup_active, 0u);
}

TEST(RqzStartupCommands, PlansByState) {
    RqzV1StartupState waiting{};
    rqz_v1_startup_init_command_state_pc34(&waiting, 0);
    // The init call starts in the title, as the title state below relies on, so the tests that
    // want the entrance clear the flag and set stage 4 themselves.
    waiting.title_active = 0;
    waiting.entrance_stage = 4;
    // The credits and loading states are copies, so changing them leaves the waiting state as the
    // table needs it.
    RqzV1StartupState credits = waiting;
    rqz_v1_startup_begin_credits_pc34(&credits);
    RqzV1StartupState loading = waiting;
    loading.entrance_stage = 2;
    RqzV1StartupState title{};
    rqz_v1_startup_init_command_state_pc34(&title, 0);

    // A kind of 0 means no plan, and the functions then return 0 as well. Commands need stage 4
    // without the title: the same 200 opens the doors when waiting, gives kind 1 over the credits
    // and is refused in the two earlier phases.
    const struct {
        const char *name;
        const RqzV1StartupState *state;
        int32_t command, kind;
        const char *subtitle;
    } cases[] = {
        {"enter", &waiting, 200, 2, "RQZ DOORS"},
        {"bonus", &waiting, 201, 3, "RQZ DOORS"},
        {"resume", &waiting, 202, 4, "RQZ DOORS"},
        {"credits", &waiting, 203, 5, "RQZ CREDITS"},
        {"quit", &waiting, 216, 6, "BACK TO LAUNCHER"},
        {"unknown", &waiting, 217, 0, nullptr},
        {"a door command during the credits", &credits, 200, 1, "RQZ ENTRANCE"},
        {"during the load", &loading, 200, 0, nullptr},
        {"during the title", &title, 200, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RqzV1EntrancePlan plan{};
        EXPECT_EQ(rqz_v1_startup_plan_for_entrance_command_pc34(c.state, c.command, &plan), c.kind ? 1 : 0);
        EXPECT_EQ(plan.kind, c.kind);
        // Starts at -1 so that the check for 0 shows a refused command writes its answer too.
        int32_t kind = -1;
        EXPECT_EQ(rqz_v1_startup_resolve_entrance_command_pc34(c.state, c.command, &kind), c.kind ? 1 : 0);
        EXPECT_EQ(kind, c.kind);
        if (c.subtitle) {
            EXPECT_STREQ(plan.subtitle, c.subtitle);
        }
    }

    // The door command during the credits only dismisses them.
    RqzV1EntrancePlan plan{};
    rqz_v1_startup_plan_for_entrance_command_pc34(&credits, 200, &plan);
    RqzV1HostAction action{};
    // The result says what was done: 2 for credits dismissed, 3 for leaving to the launcher, and 0
    // for a plan this function doesn't carry out, such as opening the doors.
    EXPECT_EQ(rqz_v1_startup_apply_pure_entrance_plan_pc34(&credits, &plan, &action), 2);
    EXPECT_EQ(credits.credits_active, 0u);
    EXPECT_EQ(credits.door_opening_active, 0u);
    EXPECT_EQ(credits.entrance_stage, 4);
    EXPECT_EQ(action.action, 1);

    rqz_v1_startup_plan_for_entrance_command_pc34(&waiting, 216, &plan);
    // This ends the waiting state, so it has to come after the table that uses it, and the next
    // check builds a new state.
    EXPECT_EQ(rqz_v1_startup_apply_pure_entrance_plan_pc34(&waiting, &plan, &action), 3);
    EXPECT_EQ(action.action, 2);
    EXPECT_EQ(waiting.startup_ended, 1u);
    RqzV1StartupState again{};
    rqz_v1_startup_init_command_state_pc34(&again, 0);
    again.title_active = 0;
    again.entrance_stage = 4;
    rqz_v1_startup_plan_for_entrance_command_pc34(&again, 200, &plan);
    EXPECT_EQ(rqz_v1_startup_apply_pure_entrance_plan_pc34(&again, &plan, &action), 0);  // the runtime's
}

TEST(RqzStartupRenderPlan, TitleLogoDoorsAndMenu) {
    RqzV1StartupPlanFacts f{};
    f.active = 1;
    f.title_active = 1;
    RqzV1StartupRenderPlan p{};
    // The 16 x 4 picture at (152, 78) has its centre at (160, 80).
    f.title_frame = 60;  // the logo's first zoom step
    ASSERT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&f, &p), 1);
    EXPECT_EQ(p.kind, 1);
    EXPECT_EQ(p.title_layer_kind, 2);
    EXPECT_EQ(p.title.dw, 16);
    EXPECT_EQ(p.title.dh, 4);
    EXPECT_EQ(p.title.dx, 152);
    EXPECT_EQ(p.title.dy, 78);
    f.title_frame = 100;
    ASSERT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&f, &p), 1);
    EXPECT_EQ(p.title_transparent, 0);
    EXPECT_EQ(p.title_palette, 6);

    f.title_active = 0;
    f.entrance_stage = 4;
    // Without a save the resume button stays in the menu but is disabled, so there are still four
    // buttons and QUIT keeps index 3.
    f.resume_available = 0;
    ASSERT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&f, &p), 1);
    EXPECT_EQ(p.kind, 3);
    EXPECT_EQ(p.button_count, 4);
    EXPECT_EQ(p.buttons[1].enabled, 0);
    EXPECT_STREQ(p.buttons[3].label, "QUIT");

    f.entrance_stage = 6;
    f.door_opening_active = 1;
    // The left width is 105 - 4 * step and the right edge starts at 105 + 4 * step. Step 26 gives
    // 1 and 209; step 27 would give -3 on the left and is held at 0, while the right strip moves
    // on to 213.
    const struct {
        int32_t step, left_width, right_x;
    } doors[] = {{1, 101, 109}, {26, 1, 209}, {27, 0, 213}, {31, 0, 229}};
    for (const auto &d : doors) {
        SCOPED_TRACE(d.step);
        f.door_step = d.step;
        ASSERT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&f, &p), 1);
        EXPECT_EQ(p.kind, 6);
        EXPECT_EQ(p.left_strip.dw, d.left_width);
        EXPECT_EQ(p.right_strip.dx, d.right_x);
    }
    // Step 31 is the last, so one more is refused and not held at the end.
    f.door_step = 32;
    EXPECT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&f, &p), 0);
    f.door_step = 1;
    f.pre_open_delay = 3;  // a step during the delay is no plan
    EXPECT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&f, &p), 0);
    f.active = 0;
    EXPECT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&f, &p), 0);
}

TEST(RqzStartupRenderPlan, TheExecutorRunsStepsInOrder) {
    // Each callback adds one letter, so a single string shows which steps ran and in what order.
    struct Log {
        std::string calls;
    } log;
    RqzV1StartupRenderOps ops{};
    ops.user = &log;
    // These lambdas capture nothing, as they must to become plain function pointers, and reach the
    // log through the user pointer instead.
    ops.title = [](void *u, const RqzV1StartupRenderPlan *) { static_cast<Log *>(u)->calls += "T"; return 1; };
    ops.background = [](void *u, const RqzV1StartupRenderPlan *) { static_cast<Log *>(u)->calls += "B"; return 1; };
    ops.picture = [](void *u, const RqzV1StartupRenderPlan *) { static_cast<Log *>(u)->calls += "P"; return 1; };
    ops.strips = [](void *u, const RqzV1StartupRenderPlan *) { static_cast<Log *>(u)->calls += "S"; return 1; };
    ops.finish = [](void *u, const RqzV1StartupRenderPlan *) { static_cast<Log *>(u)->calls += "F"; return 1; };
    ops.menu = [](void *u, const RqzV1StartupRenderPlan *, int32_t) { static_cast<Log *>(u)->calls += "M"; return 1; };

    // The codes are 1 background, 2 title, 4 picture, 5 strips, 6 menu and 7 finish. A title step
    // ends the run, and so do strips with nothing drawn before them. A menu step without input is
    // skipped. In all these cases the result is still 1, so it doesn't tell whether the whole list
    // ran.
    const struct {
        const char *name;
        std::vector<int32_t> steps;
        uint32_t accepts;
        int result;
        const char *calls;
    } cases[] = {
        {"step 2 first stops after it", {2, 1, 4}, 0, 1, "T"},
        {"entrance", {1, 4, 7, 6}, 1, 1, "BPFM"},
        {"menu only with input", {1, 4, 7, 6}, 0, 1, "BPF"},
        {"strips before anything is drawn", {5, 4}, 0, 1, ""},
        {"doors opening", {1, 4, 5, 7}, 0, 1, "BPSF"},
        {"at most seven steps", {1, 1, 1, 1, 1, 1, 1, 1}, 0, 1, "BBBBBBB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RqzV1StartupRenderPlan p{};
        p.accepts_input = c.accepts;
        p.step_count = (int32_t)c.steps.size();
        for (size_t i = 0; i < c.steps.size(); ++i) p.steps[i] = c.steps[i];
        log.calls.clear();
        // Both ways of ending early, and the cut after seven steps, are seen only in the log.
        EXPECT_EQ(rqz_v1_startup_execute_render_plan_pc34(&p, &ops), c.result);
        EXPECT_EQ(log.calls, c.calls);
    }
    RqzV1StartupRenderOps none{};
    RqzV1StartupRenderPlan p{};
    p.step_count = 3;
    p.steps[0] = 1;
    p.steps[1] = 4;
    p.steps[2] = 7;
    EXPECT_EQ(rqz_v1_startup_execute_render_plan_pc34(&p, &none), 1);  // no picture: stops at 4
    // A missing plan gives 0, unlike a missing callback.
    EXPECT_EQ(rqz_v1_startup_execute_render_plan_pc34(nullptr, &ops), 0);
}

}  // namespace

TEST(RqzStartupEntranceInput, MenuTokensBecomeInputsActionsAndCommands) {
    // Each row follows one token down the chain: token 9 becomes input 1, action 1 and command
    // 200. Tokens 11 and 32 are known inputs that the entrance has no action for, so they end in
    // command 0.
    const struct {
        uint32_t token;
        int input, action;
        int32_t command;
    } cases[] = {
        {9, 1, 1, 200}, {11, 2, 0, 0}, {10, 3, 3, 216}, {32, 4, 0, 0}, {13, 0, 0, 0}, {0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        const int input = rqz_v1_startup_input_from_glimmerak_menu_code_pc34(c.token);
        EXPECT_EQ(input, c.input);
        EXPECT_EQ(rqz_v1_startup_entrance_action_for_input_pc34(0, input), c.action);
        EXPECT_EQ(rqz_v1_startup_entrance_action_for_input_pc34(1, input), 0) << "while the title shows";
        EXPECT_EQ(rqz_v1_startup_entrance_command_for_input_pc34(input), c.command);
        // The -1 makes sure that the 0 for a token without a command was really written.
        int32_t command = -1;
        EXPECT_EQ(rqz_v1_startup_entrance_command_for_glimmerak_input_pc34(0, c.token, &command), c.command ? 1 : 0);
        EXPECT_EQ(command, c.command);
        // While the title shows, the call returns 1 even for a token that means nothing, but the
        // command is 0. A caller must therefore look at the command and not only at the result.
        EXPECT_EQ(rqz_v1_startup_entrance_command_for_glimmerak_input_pc34(1, c.token, &command), 1);
        EXPECT_EQ(command, 0);
    }
    // Resuming has an action but no input of its own.
    EXPECT_EQ(rqz_v1_startup_entrance_command_for_action_pc34(2), 202);
    // An action without a command gives 0, the same value as for inputs that have none.
    EXPECT_EQ(rqz_v1_startup_entrance_command_for_action_pc34(4), 0);
}
