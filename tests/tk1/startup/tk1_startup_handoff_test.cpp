// The launch transaction with operation tables that record every call:
// its order, the outcome table and its application, the plans, and the
// hand-off receipt the opened game is judged by.
#include "tk1/startup/tk1_startup_handoff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds both the log of what the callbacks were asked to do and the answers they give. The tables
// reach it through their user pointer and read an answer when the call comes in, so a test can
// change a field after the tables are built, as long as it does so before the run.
struct Recorder {
    std::vector<std::string> calls;
    // Answers.
    int32_t open_ok = 1;
    int32_t title_result = 1;
    // With 1 the launch ends in the ENTER outcome, so a test that sets nothing gets a plain new
    // game. Other runs use -1 to quit, 0 to skip, 2 to resume and 5 for a command that has no
    // outcome of its own.
    int32_t entrance_command = 1;
    // resolve_ok, load_ok and open_ok are returned directly by their callbacks, which drop the
    // answer of note(). Naming one of those calls in fail_at therefore has no effect; these fields
    // must be set instead.
    int32_t resolve_ok = 1;
    int32_t load_ok = 1;
    int32_t load_result = 0;
    const char *resolved = "/s/a.sav";
    const char *fail_at = "";  // the operation that answers 0
    std::string opened_id = "tk1";
    int32_t active = -1;
    std::string missing_path;
    // A copy, not the pointer the callback receives, so it shows the receipt as it stood at the
    // moment of the call and can be read after the run has returned.
    Tk1V1RuntimeHandoffReceipt handed{};
    // Starts at -1 because the expected parameter is 0: if play_entrance were never called, the
    // check would still see -1 and fail.
    int32_t entrance_parameter = -1;

    // Logs the call before deciding the answer, so the operation that fails is itself in the log.
    // With fail_at "play swoosh" the list reads "raise window", "play swoosh", and then whatever
    // the transaction does about the failure.
    int32_t note(const char *name) {
        calls.push_back(name);
        return std::strcmp(name, fail_at) == 0 ? 0 : 1;
    }
};

// The cast is valid only because every table, the launch table included, stores the address of a
// Recorder as its user pointer. A table with another user type needs its own accessor.
Recorder &rec(void *user) { return *static_cast<Recorder *>(user); }

// The lambdas capture nothing, which lets them convert to the plain function pointers of the
// table; their state has to travel through user. The table is zeroed first, so an operation added
// to the struct but not set here stays null.
Tk1V1StartupHandoffOps handoff_ops(Recorder *r) {
    Tk1V1StartupHandoffOps ops{};
    ops.user = r;
    ops.begin_prelude_plan = [](void *u, const Tk1V1PreludePlan *) { return rec(u).note("begin prelude"); };
    ops.end_prelude_plan = [](void *u) { return rec(u).note("end prelude"); };
    ops.begin_post_launch_plan = [](void *u, const Tk1V1PostLaunchPlan *) { return rec(u).note("begin post-launch"); };
    ops.end_post_launch_plan = [](void *u) { return rec(u).note("end post-launch"); };
    // None of the expected call lists contains "report order", so an unexpected report makes the
    // exact comparison of the lists fail.
    ops.report_source_order_failure = [](void *u, const char *) { return rec(u).note("report order"); };
    ops.raise_window = [](void *u) { return rec(u).note("raise window"); };
    ops.play_swoosh = [](void *u, const char *, int32_t) { return rec(u).note("play swoosh"); };
    ops.discard_presentation_texture = [](void *u) { return rec(u).note("discard texture"); };
    // The result is written before the call is logged, so it is set even when fail_at makes this
    // operation answer 0. A failing operation and an unusual result are thus separate things to
    // test.
    ops.play_title = [](void *u, const char *, int32_t *result) {
        *result = rec(u).title_result;
        return rec(u).note("play title");
    };
    ops.play_entrance = [](void *u, const char *, int32_t parameter, int32_t *command) {
        rec(u).entrance_parameter = parameter;
        *command = rec(u).entrance_command;
        return rec(u).note("play entrance");
    };
    return ops;
}

Tk1V1StartupOutcomeOps outcome_ops(Recorder *r) {
    Tk1V1StartupOutcomeOps ops{};
    ops.user = r;
    // The value goes into the logged name as well, so a call list can tell a quit ("set active 0")
    // from a loaded save ("set active 1") without looking at the field.
    ops.set_game_active = [](void *u, int32_t active) {
        rec(u).active = active;
        return rec(u).note(active ? "set active 1" : "set active 0");
    };
    // Fills the caller's buffer with snprintf, which cuts a long path to size and ends it with a
    // zero byte. The path is written whatever resolve_ok says; the return value alone tells
    // whether it counts.
    ops.resolve_resume_save_path = [](void *u, const char *, char *buffer, int32_t size) {
        std::snprintf(buffer, (size_t)size, "%s", rec(u).resolved);
        rec(u).note("resolve");
        return rec(u).resolve_ok;
    };
    // load_ok says whether the save loaded, and load_result is the extra detail passed on. The
    // backup run uses 1 for both and expects to find the detail again in the application record.
    ops.load_resume_save = [](void *u, const char *, int32_t *result) {
        *result = rec(u).load_result;
        rec(u).note("load");
        return rec(u).load_ok;
    };
    ops.log_resume_loaded = [](void *u, const char *, int32_t) { return rec(u).note("log loaded"); };
    ops.log_resume_missing = [](void *u, const char *path) {
        rec(u).missing_path = path;
        return rec(u).note("log missing");
    };
    ops.log_entrance_skipped = [](void *u) { return rec(u).note("log skipped"); };
    return ops;
}

// Ties one recorder to the three tables of a launch. The tables hold pointers to members of this
// same object, so a Harness must not be copied or moved: the copy would still log into the
// recorder of the first one. Each test builds its own in place.
struct Harness {
    Recorder r;
    Tk1V1StartupHandoffOps handoff = handoff_ops(&r);
    Tk1V1StartupOutcomeOps outcome = outcome_ops(&r);
    Tk1V1SelectedLaunchOps launch{};
    Harness() {
        launch.user = &r;
        launch.handoff = &handoff;
        launch.outcome = &outcome;
        // Returns open_ok, not the answer of note(): a game that does not open is a result the
        // transaction handles, while a callback that answers 0 through note() aborts the run.
        launch.launch_open = [](void *u, char *id, int32_t size) {
            std::snprintf(id, (size_t)size, "%s", rec(u).opened_id.c_str());
            rec(u).note("launch open");
            return rec(u).open_ok;
        };
        launch.after_open = [](void *u) { return rec(u).note("after open"); };
        launch.runtime_handoff = [](void *u, const Tk1V1RuntimeHandoffReceipt *receipt) {
            rec(u).handed = *receipt;
            return rec(u).note("runtime hand-off");
        };
        launch.draw_opened = [](void *u) { return rec(u).note("draw opened"); };
        launch.mark_failed = [](void *u) { return rec(u).note("mark failed"); };
    }
    // Returns the transaction's own answer: 1 means the run was carried through, even if the game
    // did not open, and 0 means it was refused or stopped. The details are in t.
    int run(Tk1V1LaunchTransaction *t, const char *game = "tk1") {
        return tk1_v1_startup_execute_selected_launch_transaction_pc34(game, &launch, t);
    }
};

using Calls = std::vector<std::string>;

// The calls of a prelude in which nothing fails. The comparisons are exact, so a new step in the
// plan must be added here, and the tail offset in the outcome test follows by itself through
// size().
const Calls k_prelude = {"begin prelude", "raise window", "play swoosh", "discard texture", "end prelude"};
// "play entrance" is the last operation before the plan is ended. A failure there leaves this same
// list, because the plan is still closed.
const Calls k_post = {"begin post-launch", "raise window", "play title", "play entrance", "end post-launch"};

Calls join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The undisturbed path: 5 prelude calls, 2 around the open, 5 post-launch calls and 2 at the end,
// 14 in all. The game is opened between the two plans, and it is drawn only after the receipt was
// handed over.
TEST(Tk1StartupHandoff, EnterRunsEveryStepInOrderAndVerifiesTheNewGame) {
    Harness h;
    Tk1V1LaunchTransaction t;
    ASSERT_EQ(h.run(&t), 1);
    EXPECT_EQ(h.r.calls,
              join({k_prelude, {"launch open", "after open"}, k_post, {"runtime hand-off", "draw opened"}}));
    EXPECT_EQ(h.r.entrance_parameter, 0);
    EXPECT_EQ(t.tk1, 1);
    EXPECT_EQ(t.opened, 1);
    EXPECT_EQ(t.outcome.code, 1);
    EXPECT_STREQ(t.outcome.text, "TK1 ENTER");
    // ENTER needs no follow-up, so nothing was applied, and the call list above has no outcome
    // call between the end of the post-launch plan and the hand-off.
    EXPECT_EQ(t.application.applied, 0);
    const Tk1V1RuntimeHandoffReceipt &r = t.receipt;
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.sequence_complete, 1);
    EXPECT_EQ(r.new_game_path, 1);
    EXPECT_EQ(r.route_ok, 1);
    EXPECT_EQ(r.hall_idle, 1);
    EXPECT_EQ(r.no_champion_choice, 1);
    EXPECT_EQ(r.party_empty, 1);
    EXPECT_EQ(r.first_entry_ready, 1);
    EXPECT_EQ(r.new_game_verified, 1);
    EXPECT_EQ(r.runtime_ready, 1);
    EXPECT_EQ(r.blocked, 0);
    EXPECT_EQ(r.no_runtime, 0);
    EXPECT_EQ(r.route.route_kind, 1);
    EXPECT_EQ(r.route.state, TK1_V1_ENTRANCE_HALL);
    // Checks the recorder's copy, which proves that the receipt was already complete when the
    // callback got it and was not filled in afterwards.
    EXPECT_EQ(h.r.handed.runtime_ready, 1);
}

// Separates three kinds of trouble: a game that does not open and a game that is not ours both
// return 1 with their story in the transaction, while a failing or missing operation returns 0.
TEST(Tk1StartupHandoff, FailedOpenAnotherGameAndFailingOperations) {
    {
        Harness h;
        h.r.open_ok = 0;
        Tk1V1LaunchTransaction t;
        ASSERT_EQ(h.run(&t), 1);
        // After a failed open the whole second half is left out: no "after open", no post-launch
        // plan, no hand-off and no drawing, only "mark failed".
        EXPECT_EQ(h.r.calls, join({k_prelude, {"launch open", "mark failed"}}));
        EXPECT_EQ(t.failed, 1);
        EXPECT_EQ(t.opened, 0);
        EXPECT_EQ(t.receipt.valid, 0);
    }
    {
        Harness h;
        Tk1V1LaunchTransaction t;
        // Fills the transaction with junk, so the zeros checked below must have been written by
        // the run and cannot be left over from a fresh object.
        std::memset(&t, 0x5A, sizeof t);
        ASSERT_EQ(h.run(&t, "rqz"), 1);
        EXPECT_TRUE(h.r.calls.empty());
        EXPECT_EQ(t.tk1, 0);
        EXPECT_EQ(t.receipt.valid, 0);
        // A null game name is treated like a foreign one: success, no calls.
        ASSERT_EQ(h.run(&t, nullptr), 1);
        EXPECT_TRUE(h.r.calls.empty());
    }
    // A failing operation stops the run at once; a failure inside a plan
    // still ends the plan, a failing begin does not.
    struct Case {
        const char *fail_at;
        Calls calls;
    };
    // Each list ends where the run stopped. "after open" fails between the two plans, so there is
    // no plan left to end. "runtime hand-off" fails after both are closed, and the one call
    // missing from the full list is "draw opened".
    const Case cases[] = {
        {"begin prelude", {"begin prelude"}},
        {"play swoosh", {"begin prelude", "raise window", "play swoosh", "end prelude"}},
        {"after open", join({k_prelude, {"launch open", "after open"}})},
        {"play entrance", join({k_prelude, {"launch open", "after open"}, k_post})},
        {"runtime hand-off", join({k_prelude, {"launch open", "after open"}, k_post, {"runtime hand-off"}})},
    };
    for (const Case &c : cases) {
        Harness h;
        h.r.fail_at = c.fail_at;
        Tk1V1LaunchTransaction t{};
        // A marker that differs from the 0 and 1 seen in successful runs, so any write to the
        // transaction by a failing run would show.
        t.tk1 = 77;
        EXPECT_EQ(h.run(&t), 0) << c.fail_at;
        EXPECT_EQ(h.r.calls, c.calls) << c.fail_at;
        EXPECT_EQ(t.tk1, 77) << "written only on success";
    }
    Harness h;
    // The table is checked as a whole before it is used: although after_open would come seventh,
    // not even "begin prelude" is called.
    h.launch.after_open = nullptr;
    Tk1V1LaunchTransaction t;
    EXPECT_EQ(h.run(&t), 0);
    EXPECT_TRUE(h.r.calls.empty());
}

TEST(Tk1StartupHandoff, OutcomeTableAndItsApplication) {
    struct Case {
        int32_t command, code;
        const char *text;
    };
    // Command and code are different numberings that agree only for 1 and 2: -1 becomes 3 and 0
    // becomes 4. A command outside the table, here 5, gives code 0 and is not an error.
    for (const Case &c : {Case{-1, 3, "TK1 QUIT"}, Case{0, 4, "TK1 ENTRANCE SKIPPED"}, Case{1, 1, "TK1 ENTER"},
                          Case{2, 2, "TK1 RESUME"}, Case{5, 0, "TK1 HANDOFF NONE"}}) {
        Tk1V1HandoffOutcome o{};
        ASSERT_EQ(tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(1, c.command, &o), 1);
        EXPECT_EQ(o.code, c.code) << c.command;
        EXPECT_STREQ(o.text, c.text);
    }

    // One entrance command with the answers of the save callbacks, followed by what the
    // transaction must show once the outcome has been applied.
    struct Run {
        const char *name;
        int32_t command;
        int32_t resolve_ok, load_ok, load_result;
        const char *resolved;
        Calls outcome_calls;
        int32_t code;  // after the application
        int32_t applied, quit, resume, loaded;
        int32_t ready, no_runtime, new_game;
    };
    // The last two rows show the fallback. Command 2 starts as RESUME, the save cannot be used,
    // and the code ends as 1: resume stays 1, loaded is 0 and the new game is verified. Quit is
    // the one row that sets no_runtime; skipped and none are blocked without it.
    const Run runs[] = {
        {"quit", -1, 1, 1, 0, "", {"set active 0"}, 3, 1, 1, 0, 0, 0, 1, 0},
        {"skipped", 0, 1, 1, 0, "", {"log skipped"}, 4, 1, 0, 0, 0, 0, 0, 0},
        {"none", 5, 1, 1, 0, "", {}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"resume from the backup", 2, 1, 1, 1, "/s/a.sav", {"resolve", "load", "set active 1", "log loaded"}, 2, 1,
         0, 1, 1, 1, 0, 0},
        // A save that does not load goes on as a new game.
        {"resume unresolved", 2, 0, 1, 0, "", {"resolve", "log missing"}, 1, 1, 0, 1, 0, 1, 0, 1},
        {"resume not loaded", 2, 1, 0, 0, "/s/a.sav", {"resolve", "load", "log missing"}, 1, 1, 0, 1, 0, 1, 0, 1},
    };
    for (const Run &c : runs) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.r.entrance_command = c.command;
        h.r.resolve_ok = c.resolve_ok;
        h.r.load_ok = c.load_ok;
        h.r.load_result = c.load_result;
        h.r.resolved = c.resolved;
        Tk1V1LaunchTransaction t;
        ASSERT_EQ(h.run(&t), 1);
        // Skips the 5 + 2 + 5 = 12 calls that are the same in every run here, so the tail starts
        // with the calls made for the outcome. This relies on the open and both plans succeeding.
        const Calls tail(h.r.calls.begin() + (long)(k_prelude.size() + 2 + k_post.size()), h.r.calls.end());
        Calls expected = c.outcome_calls;
        // The hand-off and the drawing follow every outcome, a quit included; the receipt, not the
        // call list, tells whether there is something to run.
        expected.push_back("runtime hand-off");
        expected.push_back("draw opened");
        EXPECT_EQ(tail, expected);
        EXPECT_EQ(t.outcome.code, c.code);
        // The original command is kept even when applying the outcome changes the code: a failed
        // resume ends with command 2 and code 1.
        EXPECT_EQ(t.outcome.entrance_command, c.command);
        EXPECT_EQ(t.application.applied, c.applied);
        EXPECT_EQ(t.application.quit, c.quit);
        EXPECT_EQ(t.application.resume, c.resume);
        EXPECT_EQ(t.application.resume_loaded, c.loaded);
        EXPECT_EQ(t.receipt.runtime_ready, c.ready);
        EXPECT_EQ(t.receipt.blocked, !c.ready);
        EXPECT_EQ(t.receipt.no_runtime, c.no_runtime);
        EXPECT_EQ(t.receipt.new_game_verified, c.new_game);
        // The missing-save log names the path that was tried, or the fixed text "(unresolved)"
        // when there was no path to try.
        if (c.command == 2 && !c.loaded) {
            EXPECT_EQ(h.r.missing_path, c.resolved[0] ? c.resolved : "(unresolved)");
        }
        if (c.loaded) { EXPECT_EQ(t.application.load_result, 1); }
    }
}

// Calls the receipt functions directly with hand-made outcomes, so no operation table is involved
// and one input can be changed at a time.
TEST(Tk1StartupHandoff, ReceiptReadsTheHallRoute) {
    Tk1V1HandoffOutcome enter{1, 1, 1, "TK1 ENTER"};
    Tk1V1OutcomeApplication none{};
    Tk1V1RuntimeHandoffReceipt r;
    ASSERT_EQ(tk1_v1_startup_full_graphics_runtime_handoff_receipt_pc34("tk1", "tk1", &enter, &none, &r), 1);
    ASSERT_EQ(r.new_game_verified, 1);
    // Must be an ASSERT: the next line reads entries[0], which means something only if the route
    // has at least one entry.
    ASSERT_GE(r.entry_count, 1);
    EXPECT_EQ(r.entries[0].needs_champion, 1);

    // A title that never ran leaves the sequence incomplete.
    Tk1V1HandoffOutcome no_title{0, 1, 1, "TK1 ENTER"};
    // An incomplete sequence is not a refusal. The call still returns 1, and the receipt carries
    // the bad news in sequence_complete and runtime_ready.
    ASSERT_EQ(tk1_v1_startup_full_graphics_runtime_handoff_receipt_pc34("tk1", "tk1", &no_title, &none, &r), 1);
    EXPECT_EQ(r.sequence_complete, 0);
    EXPECT_EQ(r.runtime_ready, 0);

    // The opened game must be title A; another selected game gives an
    // empty receipt and success.
    EXPECT_EQ(tk1_v1_startup_full_graphics_runtime_handoff_receipt_pc34("tk1", "rqz", &enter, &none, &r), 0);
    ASSERT_EQ(tk1_v1_startup_full_graphics_runtime_handoff_receipt_pc34("rqz", "tk1", &enter, &none, &r), 1);
    EXPECT_EQ(r.valid, 0);

    // A party already recruited: the first route entry needs no champion.
    Tk1V1FullGraphicsMediaReceipt media;
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("tk1", &media), 1);
    ASSERT_EQ(tk1_v1_startup_full_graphics_runtime_handoff_receipt_for_media_pc34("tk1", "tk1", &media, &enter, &none,
                                                                                  &r),
              1);
    EXPECT_EQ(r.new_game_verified, 1);
    // Flipping one bit is sure to change the fingerprint, whatever its value. A media receipt that
    // does not match is refused with 0, not merely reported as not ready.
    Tk1V1FullGraphicsMediaReceipt wrong = media;
    wrong.entrance_palette_fingerprint ^= 1;
    EXPECT_EQ(tk1_v1_startup_full_graphics_runtime_handoff_receipt_for_media_pc34("tk1", "tk1", &wrong, &enter, &none,
                                                                                  &r),
              0);
}

TEST(Tk1StartupHandoff, AtariStPreludeOnlyDiscardsTheTexture) {
    // The Atari ST receipt plans no swoosh.
    Tk1V1FullGraphicsMediaReceipt st;
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_atari_st_pc34("tk1", &st), 1);
    EXPECT_EQ(st.swoosh_planned, 0);
    EXPECT_EQ(tk1_v1_startup_entrance_timing_receipt_valid_pc34(&st), 1);
    Tk1V1HandoffOutcome enter{1, 1, 1, "TK1 ENTER"};
    Tk1V1OutcomeApplication none{};
    Tk1V1RuntimeHandoffReceipt r;
    ASSERT_EQ(tk1_v1_startup_full_graphics_runtime_handoff_receipt_for_media_pc34("tk1", "tk1", &st, &enter, &none, &r),
              1);
    // A receipt without a planned swoosh can still lead to a ready runtime, so the absence of the
    // swoosh does not count as a gap in the sequence.
    EXPECT_EQ(r.runtime_ready, 1);

    Tk1V1PreludePlan plan;
    // This plan is built from the game name alone. It asks for the swoosh here although the
    // receipt st above plans none.
    ASSERT_EQ(tk1_v1_startup_handoff_prelude_plan_pc34("tk1", &plan), 1);
    EXPECT_EQ(plan.play_swoosh, 1);
    EXPECT_EQ(plan.discard_texture, 1);
    // A null name still returns 1 and fills the plan; the cleared source_order_valid and tk1 flags
    // are what a caller has to look at.
    ASSERT_EQ(tk1_v1_startup_handoff_prelude_plan_pc34(nullptr, &plan), 1);
    EXPECT_EQ(plan.source_order_valid, 0);
    EXPECT_EQ(plan.tk1, 0);
}

TEST(Tk1StartupHandoff, PlansStagesAndLaunchPaths) {
    Tk1V1PostLaunchPlan plan;
    ASSERT_EQ(tk1_v1_startup_handoff_post_launch_plan_pc34("tk1", &plan), 1);
    EXPECT_EQ(plan.play_title, 1);
    EXPECT_EQ(plan.play_entrance, 1);
    EXPECT_EQ(plan.title_menu_eligible, 1);
    EXPECT_EQ(plan.title_active, 0);
    // Stages 5 and 6 are the numbers that the name table below calls MENU_ELIGIBLE and
    // ENTRANCE_WAIT.
    EXPECT_EQ(plan.title_stage, 5);
    EXPECT_STREQ(plan.title_status, "title-complete-menu-eligible");
    EXPECT_EQ(plan.entrance_stage, 6);
    EXPECT_EQ(plan.entrance_render.valid, 1);
    ASSERT_EQ(tk1_v1_startup_handoff_post_launch_plan_pc34("rqz", &plan), 1);
    EXPECT_EQ(plan.tk1, 0);

    // The index is the stage number. Stages 1 to 6 have names; 0 and 7 test the values just
    // outside that range.
    const char *names[] = {"UNKNOWN", "SWSH_LOGO", "SWSH_RUN_START", "TITLE_BEGIN", "TITLE_LAST_FRAME",
                           "MENU_ELIGIBLE", "ENTRANCE_WAIT", "UNKNOWN"};
    for (int32_t s = 0; s <= 7; ++s) EXPECT_STREQ(tk1_v1_startup_stage_name_pc34(s), names[s]) << s;
    // The comparison is strict: a stage does not come after itself.
    EXPECT_EQ(tk1_v1_startup_stage_after_pc34(5, 4), 1);
    EXPECT_EQ(tk1_v1_startup_stage_after_pc34(4, 4), 0);

    for (auto [path, bypass] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 1}, std::pair{-1, 1}}) {
        EXPECT_EQ(tk1_v1_startup_launch_path_bypasses_intro_pc34(path), bypass) << path;
    }
    Tk1V1LaunchRouteReceipt route;
    ASSERT_EQ(tk1_v1_startup_selected_launch_route_receipt_pc34("tk1", &route), 1);
    EXPECT_EQ(route.tk1_route, 1);
    // The name has to match in full. An edition name that merely starts with "tk1" takes the
    // generic route.
    ASSERT_EQ(tk1_v1_startup_selected_launch_route_receipt_pc34("tk1-i34e", &route), 1);
    EXPECT_EQ(route.tk1_route, 0);
    EXPECT_EQ(route.generic_route, 1);

    struct Eligibility {
        int32_t presented, count;
        int allowed, handed;
        int32_t eligible, stage;
        const char *name;
    };
    // The first row meets all conditions: 24 steps presented, menu allowed and title handed over.
    // Each later row drops one of them: row two is not allowed, row three has presented only 23,
    // row four was not handed over. Only the missing permission gives "title-held-after-handoff";
    // the other two still count as active.
    for (const Eligibility &e : {Eligibility{24, 0, 1, 1, 1, 5, "title-complete-menu-eligible"},
                                 Eligibility{24, 23, 0, 1, 0, 4, "title-held-after-handoff"},
                                 Eligibility{23, 23, 1, 1, 0, 4, "title-active"},
                                 Eligibility{24, 23, 1, 0, 0, 4, "title-active"}}) {
        Tk1V1TitleMenuEligibility out;
        ASSERT_EQ(tk1_v1_startup_title_menu_eligibility_receipt_pc34(e.presented, e.count, e.allowed, e.handed, &out), 1);
        EXPECT_EQ(out.menu_eligible, e.eligible) << e.name;
        EXPECT_EQ(out.stage, e.stage) << e.name;
        EXPECT_STREQ(out.name, e.name);
    }
}

TEST(Tk1IntroMedia, TimingChecksAndEntranceCommands) {
    Tk1V1FullGraphicsMediaReceipt m;
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("tk1", &m), 1);
    EXPECT_EQ(tk1_v1_startup_entrance_timing_receipt_valid_pc34(&m), 1);
    EXPECT_EQ(tk1_v1_startup_title_timing_receipt_valid_pc34(&m), 1);
    EXPECT_EQ(m.entrance_step6_delay_ms, 400);
    EXPECT_EQ(m.title_steps_presented, 24);
    EXPECT_NE(m.entrance_palette_fingerprint, 0u);
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("rqz", &m), 1);
    EXPECT_EQ(m.valid, 0);
    // Fills m again, because the call for the foreign name left it invalid and everything below
    // starts from a valid receipt.
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("tk1", &m), 1);

    struct Change {
        const char *name;
        void (*apply)(Tk1V1FullGraphicsMediaReceipt &);
        int entrance, title;
    };
    // Every change breaks exactly one of the two checks. This shows that the entrance check and
    // the title check look at separate fields, so a wrong title delay does not condemn the
    // entrance.
    const Change changes[] = {
        {"door steps", [](Tk1V1FullGraphicsMediaReceipt &r) { r.entrance_door_steps = 30; }, 0, 1},
        {"palette kind", [](Tk1V1FullGraphicsMediaReceipt &r) { r.entrance_palette_kind = -1; }, 0, 1},
        {"variant", [](Tk1V1FullGraphicsMediaReceipt &r) { r.edition_variant = 2; }, 0, 1},
        {"zoom delay", [](Tk1V1FullGraphicsMediaReceipt &r) { r.title_zoom_frame_delay_ms = 100; }, 1, 0},
        {"presented", [](Tk1V1FullGraphicsMediaReceipt &r) { r.title_steps_presented = 23; }, 1, 0},
    };
    for (const Change &c : changes) {
        // Works on a copy, so that the changes do not add up from case to case.
        Tk1V1FullGraphicsMediaReceipt r = m;
        c.apply(r);
        EXPECT_EQ(tk1_v1_startup_entrance_timing_receipt_valid_pc34(&r), c.entrance) << c.name;
        EXPECT_EQ(tk1_v1_startup_title_timing_receipt_valid_pc34(&r), c.title) << c.name;
    }

    // Each routine step's command, as the entrance player asks for it.
    std::vector<int32_t> rattles;
    // Walks all 38 steps of the entrance and feeds each step's own phase and waits into the
    // command. Steps 7 to 37 are the doors, giving door frames 1 to 31; step 7, for example, is
    // frame 7 - 6 = 1.
    for (int32_t step = 1; step <= 38; ++step) {
        EntranceSourceAnimationStep s;
        ASSERT_EQ(ENTRANCE_Compat_GetSourceAnimationStep(step, &s), 1);
        Tk1V1EntranceCommand c;
        ASSERT_EQ(tk1_v1_startup_entrance_render_audio_command_pc34(&m, step, s.phase, s.vblanks, s.wait_one_blank,
                                                                    &c),
                  1);
        if (step >= 7 && step <= 37) {
            EXPECT_EQ(c.render_mode, TK1_V1_ENTRANCE_RENDER_DOORS);
            EXPECT_EQ(c.door_frame, step - 6);
            EXPECT_EQ(c.delay_ms, 55u) << step;
            if (c.sound_cue[3] == 145) rattles.push_back(c.door_frame);
        }
        if (step == 6) { EXPECT_EQ(c.delay_ms, 400u); }
        if (step == 3) { EXPECT_EQ(c.render_mode, TK1_V1_ENTRANCE_RENDER_SCREEN); }
    }
    // The cue falls on every third door frame, from 1 up to and including the last one, 31, which
    // makes 11 in all.
    EXPECT_EQ(rattles, (std::vector<int32_t>{1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31}));
    Tk1V1EntranceCommand c;
    EXPECT_EQ(tk1_v1_startup_entrance_render_audio_command_pc34(&m, 0, 0, 0, 0, &c), 0);
    EXPECT_EQ(tk1_v1_startup_entrance_render_audio_command_pc34(&m, 39, 0, 0, 0, &c), 0);
}

TEST(Tk1IntroMedia, CreditsCommandNeedsAFullNonBlackScreen) {
    Tk1V1FullGraphicsMediaReceipt m;
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("tk1", &m), 1);
    // An all-zero screen counts as black and is refused. One pixel of another colour, set below,
    // is enough to make it acceptable.
    std::vector<uint8_t> screen(320 * 200, 0);
    Tk1V1CreditsCommand c;
    EXPECT_EQ(tk1_v1_startup_entrance_credits_presentation_command_pc34(&m, screen.data(), 320, 200, &c), 0);
    screen[1234] = 7;
    EXPECT_EQ(tk1_v1_startup_entrance_credits_presentation_command_pc34(&m, screen.data(), 320, 199, &c), 0);
    ASSERT_EQ(tk1_v1_startup_entrance_credits_presentation_command_pc34(&m, screen.data(), 320, 200, &c), 1);
    EXPECT_EQ(c.wait_vblanks, 1800);
    // 1800 blanks at 20 ms each.
    EXPECT_EQ(c.wait_ms, 36000u);
    EXPECT_EQ(c.palette_change, 0);
    // Saved because the next call overwrites c. Changing the same pixel from 7 to 8 must then give
    // another fingerprint, so the value depends on the colours and not just on which pixels are
    // set.
    const uint32_t first = c.screen_fingerprint;
    screen[1234] = 8;
    ASSERT_EQ(tk1_v1_startup_entrance_credits_presentation_command_pc34(&m, screen.data(), 320, 200, &c), 1);
    EXPECT_NE(c.screen_fingerprint, first);
}

}  // namespace
