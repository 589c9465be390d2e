// Title B's door hand-off: what it answers while the doors open, when the
// entrance or the runtime is not ready, and the message it hands over with
// by the door command once the runtime takes over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/rqz_startup_pictures.h"
#include "rqz/startup/rqz_v1_startup_snapshot.h"

namespace {

// Plays the swoosh and the whole title: the session is then at its
// entrance.
void play_title(RqzV1StartupAssetSession *s) {
    // The order matters: playback is begun, the swoosh completed, and only then do the title
    // frames follow.
    ASSERT_EQ(rqz_v1_boot_startup_playback_begin_pc34(s, nullptr), 1);
    ASSERT_EQ(rqz_v1_boot_startup_playback_complete_swoosh_pc34(s, nullptr), 1);
    RqzV1StartupRenderPlan plan;
    // The frames go in one by one from 0. Frame 102 lies past the last one shown and is the one
    // that ends the title, so stopping at 101 would leave the playback short of its entrance.
    for (int f = 0; f <= 102; ++f) ASSERT_EQ(rqz_v1_boot_startup_playback_title_frame_pc34(s, f, &plan, nullptr), 1);
    ASSERT_EQ(s->playback_stage, RQZ_PLAYBACK_ENTRANCE);
}

// Builds the state that the tick sequence has while the doors move: title over, entrance stage 6,
// opening flag set. The step says how far the doors are, with 31 as the last. The snapshot only
// points to the profile, so the fixture has to outlive it.
RqzV1StartupSnapshot doors_at(RqzV1BootProfile *profile, int step, int command) {
    RqzV1StartupSnapshot snap{};
    rqz_v1_startup_init_command_state_pc34(&snap.state, 0);
    snap.state.title_active = 0;
    snap.state.entrance_stage = 6;
    snap.state.door_opening_active = 1;
    snap.state.door_step = step;
    snap.state.door_command = command;
    snap.profile = profile;
    return snap;
}

// Gives the runtime a dungeon, a map and an active party of one champion, which is enough for the
// hand-off to succeed. Leaving this call out is what blocks the "no party" case.
void give_runtime_a_party(RqzV1BootProfile *p) {
    p->dungeon_found = 1;
    p->runtime.party_active = 1;
    p->runtime.champion_count = 1;
    p->runtime.map_count = 1;
}

TEST(RqzStartupDoorHandoff, AnswersByStateAndCommand) {
    // The three flags choose how the session, the profile and the snapshot are prepared; the step
    // and the command go into the snapshot.
    struct Case {
        const char *name;
        bool title_played, party, ended;
        int step, command;
        int32_t state;
        const char *message;
        int32_t playback_after;
    };
    // Step 10 still answers that the doors are opening, even with everything else ready. At step
    // 31 an unplayed title and a missing party each block with a message of their own and leave
    // the playback stage alone. Only a hand-off to the runtime moves it to the HUD. The command
    // then picks the message: 200, 201 and 202 differ in nothing else.
    const Case cases[] = {
        {"doors opening", true, true, false, 10, 200, RQZ_DOOR_HANDOFF_OPENING, "RQZ DOORS", RQZ_PLAYBACK_ENTRANCE},
        {"title never played", false, true, false, 31, 200, RQZ_DOOR_HANDOFF_BLOCKED, "RQZ ENTRANCE INCOMPLETE",
         RQZ_PLAYBACK_IDLE},
        {"no party", true, false, false, 31, 200, RQZ_DOOR_HANDOFF_BLOCKED, "RQZ RUNTIME BLOCKED",
         RQZ_PLAYBACK_ENTRANCE},
        {"enter", true, true, false, 31, 200, RQZ_DOOR_HANDOFF_RUNTIME, "RQZ READY", RQZ_PLAYBACK_HUD},
        {"bonus", true, true, false, 31, 201, RQZ_DOOR_HANDOFF_RUNTIME, "RQZ BONUS", RQZ_PLAYBACK_HUD},
        {"resume", true, true, false, 31, 202, RQZ_DOOR_HANDOFF_RUNTIME, "RQZ RESUMED", RQZ_PLAYBACK_HUD},
        {"start-up already ended", true, true, true, 0, 200, RQZ_DOOR_HANDOFF_RUNTIME, "RQZ READY", RQZ_PLAYBACK_HUD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A hand-off changes the playback stage in the session, so each case opens its own.
        gktest::RqzStartupSessionFixture fx;
        ASSERT_EQ(fx.open(gktest::RqzStartupPictures()), 1);
        if (c.title_played) play_title(fx.session());
        if (c.party) give_runtime_a_party(fx.profile());
        RqzV1StartupSnapshot snap = doors_at(fx.profile(), c.step, c.command);
        // With the start-up ended and the opening flag off, step 0 does not hold the hand-off
        // back.
        if (c.ended) {
            snap.state.startup_ended = 1;
            snap.state.door_opening_active = 0;
        }
        RqzV1StartupDoorHandoffReceipt r;
        // The call returns 1 for blocked and unfinished doors too; the real answer is in the
        // receipt's state.
        ASSERT_EQ(rqz_v1_boot_startup_door_runtime_handoff_from_snapshot_pc34(&snap, fx.session(), &r), 1);
        EXPECT_EQ(r.state, c.state);
        EXPECT_STREQ(r.status, "BOOT");
        EXPECT_STREQ(r.message, c.message);
        EXPECT_EQ(fx.session()->playback_stage, c.playback_after);
        EXPECT_EQ(r.hud_entered, c.state == RQZ_DOOR_HANDOFF_RUNTIME ? 1u : 0u);
    }
}

TEST(RqzStartupDoorHandoff, HudPicturesMustBeTheBoundOnes) {
    gktest::RqzStartupPictures no_panel;
    // Opening the session and playing the title both succeed without picture 40, so the gap first
    // shows at the hand-off.
    no_panel.pictures.erase(40);
    gktest::RqzStartupSessionFixture fx;
    ASSERT_EQ(fx.open(no_panel), 1);
    play_title(fx.session());
    give_runtime_a_party(fx.profile());
    // Step, command and party are those of the "enter" case above, which leaves the missing
    // picture as the only difference.
    RqzV1StartupSnapshot snap = doors_at(fx.profile(), 31, 200);
    RqzV1StartupDoorHandoffReceipt r;
    ASSERT_EQ(rqz_v1_boot_startup_door_runtime_handoff_from_snapshot_pc34(&snap, fx.session(), &r), 1);
    EXPECT_EQ(r.state, RQZ_DOOR_HANDOFF_BLOCKED);
    EXPECT_STREQ(r.message, "RQZ ENTRANCE INCOMPLETE") << "no HUD graphics: the entrance cannot complete";

    // Left without values on purpose: the null message checked at the end can only come from the
    // refused calls, which clear the receipt before they return.
    RqzV1StartupDoorHandoffReceipt none;
    EXPECT_EQ(rqz_v1_boot_startup_door_runtime_handoff_from_snapshot_pc34(nullptr, fx.session(), &none), 0);
    EXPECT_EQ(rqz_v1_boot_startup_door_runtime_handoff_from_snapshot_pc34(&snap, nullptr, &none), 0);
    EXPECT_EQ(none.message, nullptr);
}

}  // namespace

namespace {

// Facts for the waiting menu: the title is over and stage 4 accepts commands. No resume is offered
// unless the caller adds it. The profile is only pointed to.
RqzV1StartupHostFacts entrance_facts(RqzV1BootProfile *profile) {
    RqzV1StartupHostFacts f{};
    rqz_v1_startup_init_command_state_pc34(&f.state, 0);
    f.state.title_active = 0;
    f.state.entrance_stage = 4;
    f.profile = profile;
    return f;
}

TEST(RqzStartupEntranceCommand, MenuCommandsOnTheClosedDoors) {
    gktest::RqzStartupSessionFixture fx;
    ASSERT_EQ(fx.open(gktest::RqzStartupPictures()), 1);
    fx.profile()->state = RQZ_BOOT_STATE_IN_GAME;
    // The result tells whether the command was carried out, the outcome what it did: 1 changed the
    // credits, 2 started the doors, 3 left for the launcher, 0 nothing.
    struct Case {
        const char *name;
        int32_t command;
        bool credits_showing, resume_available;
        int result;
        int32_t outcome;
        const char *subtitle;
        uint32_t doors_opening, credits_after, startup_after;
        int32_t host;  // the host's action: 1 stay, 2 back to the launcher, 0 none
    };
    // The two resume rows fail for different reasons and say so: one has no save on offer, the
    // other is offered a file that isn't there. Both leave the menu as it was. A known but refused
    // command still has a subtitle, while an unknown one has none.
    const Case cases[] = {
        {"enter", 200, false, false, 1, 2, "RQZ DOORS", 1, 0, 1, 1},
        {"credits", 203, false, false, 1, 1, "RQZ CREDITS", 0, 1, 1, 1},
        {"any command dismisses the credits", 200, true, false, 1, 1, "RQZ ENTRANCE", 0, 0, 1, 1},
        {"quit", 216, false, false, 1, 3, "BACK TO LAUNCHER", 0, 0, 0, 2},
        {"resume without a save", 202, false, false, 0, 0, "RQZ RESUME UNAVAILABLE", 0, 0, 1, 0},
        {"resume of a missing save", 202, false, true, 0, 0, "RQZ RESUME FAILED", 0, 0, 1, 0},
        {"unknown command", 999, false, false, 0, 0, nullptr, 0, 0, 1, 0},
    };
    // No such file is ever written. The string stands outside the loop because the facts keep only
    // a pointer to its characters.
    const std::string missing = fx.profile()->data_dir + std::string("/NO-SUCH-SAVE.DAT");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, because a command that is carried out changes the state inside
        // the facts.
        RqzV1StartupHostFacts f = entrance_facts(fx.profile());
        if (c.credits_showing) rqz_v1_startup_begin_credits_pc34(&f.state);
        f.resume_available = c.resume_available;
        f.resume_path = c.resume_available ? missing.c_str() : nullptr;
        // Copied after the credits have been started, so it is exactly the state that the command
        // gets to see.
        const RqzV1StartupState before = f.state;
        RqzV1StartupActionReceipt r;
        EXPECT_EQ(rqz_v1_startup_execute_entrance_command_from_host_facts_with_receipts_pc34(&f, c.command, &r), c.result);
        EXPECT_EQ(r.outcome, c.outcome);
        if (c.subtitle) {
            EXPECT_STREQ(r.subtitle, c.subtitle);
        } else {
            EXPECT_EQ(r.subtitle, nullptr);
        }
        EXPECT_EQ(r.host.action, c.host);
        // When the host is given something to do, it gets the same subtitle as the receipt. A
        // refused command gives the host no action, so there is nothing to compare.
        if (c.host) {
            EXPECT_STREQ(r.host.subtitle, c.subtitle);
        }
        EXPECT_EQ(f.state.door_opening_active, c.doors_opening);
        EXPECT_EQ(f.state.credits_active, c.credits_after);
        EXPECT_EQ(f.state.startup_active, c.startup_after);
        // Comparing the whole state catches a change in fields that the checks above don't name.
        if (!c.result) EXPECT_EQ(std::memcmp(&f.state, &before, sizeof before), 0) << "a refused command changes nothing";
        // The doors keep the command that opened them, because the hand-off chooses its message by
        // it.
        if (c.doors_opening) EXPECT_EQ(f.state.door_command, c.command);
    }
}

// The facts of the view's start-up words: a resume path goes with them
// only while resume is offered.
TEST(RqzStartupEntranceCommand, HostFactsFromTheViewsWords) {
    RqzV1StartupState state{};
    rqz_v1_startup_init_command_state_pc34(&state, 0);
    state.title_active = 0;
    state.entrance_stage = 4;
    gktest::RqzStartupSessionFixture fx;
    // The fixture isn't opened here: the profile is only passed through and compared as a pointer.
    RqzV1BootProfile *profile = fx.profile();
    RqzV1StartupHostFacts f;
    ASSERT_EQ(rqz_v1_startup_host_facts_from_runtime_state_pc34(&state, 7, "/saves/RQZGAME.DAT", profile, &f), 1);
    EXPECT_EQ(std::memcmp(&f.state, &state, sizeof state), 0);
    // The 7 handed in comes out as 1, so any nonzero word counts as a plain yes.
    EXPECT_EQ(f.resume_available, 1u);
    EXPECT_STREQ(f.resume_path, "/saves/RQZGAME.DAT");
    EXPECT_EQ(f.profile, profile);
    // The same path goes in again with resume off. The facts still hold the path from the call
    // before, so the null shows that it was taken out.
    ASSERT_EQ(rqz_v1_startup_host_facts_from_runtime_state_pc34(&state, 0, "/saves/RQZGAME.DAT", profile, &f), 1);
    EXPECT_EQ(f.resume_path, nullptr) << "no save is named while resume is not offered";
    // The profile pointer was set by the two calls before, so finding it null proves the facts
    // were cleared and not just left alone.
    EXPECT_EQ(rqz_v1_startup_host_facts_from_runtime_state_pc34(nullptr, 1, "x", profile, &f), 0);
    EXPECT_EQ(f.profile, nullptr) << "facts zeroed without a state";
    // With nowhere to write the facts, the call is refused.
    EXPECT_EQ(rqz_v1_startup_host_facts_from_runtime_state_pc34(&state, 1, "x", profile, nullptr), 0);
}

}  // namespace

namespace {

TEST(RqzStartupHostInput, KeysAndClicksAtTheEntrance) {
    gktest::RqzStartupSessionFixture fx;
    ASSERT_EQ(fx.open(gktest::RqzStartupPictures()), 1);
    fx.profile()->state = RQZ_BOOT_STATE_IN_GAME;
    // One snapshot runs through the whole test. The dispatch writes its changes back into it, so
    // each step starts from the state the last one left, and the order of the steps matters.
    RqzV1StartupSnapshot snap{};
    rqz_v1_startup_init_command_state_pc34(&snap.state, 0);
    snap.profile = fx.profile();
    RqzV1StartupHostInputDispatch d;

    // During the title: ready, but nothing runs.
    ASSERT_EQ(rqz_v1_boot_startup_host_input_dispatch_glimmerak_from_snapshot_pc34(&snap, 9, &d), 1);
    // Token 9 would open the doors at the entrance, but while the title shows the call succeeds
    // without running an action.
    EXPECT_EQ(d.action_run, 0u);
    snap.state.title_active = 0;
    snap.state.entrance_stage = 4;

    // A pointer move with no button or wheel: a ready dispatch, no action.
    ASSERT_EQ(rqz_v1_boot_startup_host_input_dispatch_pointer_from_snapshot_pc34(&snap, 250, 50, 0, &d), 1);
    // The menu counts as reached even though nothing was pressed, which separates a harmless move
    // from a dispatch that isn't ready.
    EXPECT_EQ(d.closed_door_menu, 1u);
    EXPECT_EQ(d.action_run, 0u);
    EXPECT_EQ(snap.state.door_opening_active, 0u);

    // (260, 190) shows the credits; any key then dismisses them.
    ASSERT_EQ(rqz_v1_boot_startup_host_input_dispatch_pointer_from_snapshot_pc34(&snap, 260, 190, 1, &d), 1);
    // Outcome 1 stands for both showing and dismissing the credits; the state tells which.
    EXPECT_EQ(d.action.outcome, 1);
    EXPECT_EQ(snap.state.credits_active, 1u);
    // Token 2 has no meaning in the menu, yet it is enough to dismiss the credits.
    ASSERT_EQ(rqz_v1_boot_startup_host_input_dispatch_glimmerak_from_snapshot_pc34(&snap, 2, &d), 1);
    // The credits covered the menu when the key came, so this dispatch did not go through the
    // menu.
    EXPECT_EQ(d.closed_door_menu, 0u);
    EXPECT_EQ(snap.state.credits_active, 0u);

    // Return enters: the doors open for command 200.
    RqzV1StartupSnapshot by_key = snap;
    // The key acts on a copy, so the original snapshot still waits at the entrance for the checks
    // that follow.
    ASSERT_EQ(rqz_v1_boot_startup_host_input_dispatch_glimmerak_from_snapshot_pc34(&by_key, 9, &d), 1);
    EXPECT_EQ(d.action.outcome, 2);
    EXPECT_EQ(by_key.state.door_opening_active, 1u);
    EXPECT_EQ(by_key.state.door_command, 200);
    // So does a click on the enter area.
    RqzV1StartupSnapshot by_click = snap;
    // The same point (250, 50) did nothing above without a button; with button 1 it opens the
    // doors.
    ASSERT_EQ(rqz_v1_boot_startup_host_input_dispatch_pointer_from_snapshot_pc34(&by_click, 250, 50, 1, &d), 1);
    EXPECT_EQ(by_click.state.door_command, 200);
    // Escape leaves for the launcher.
    ASSERT_EQ(rqz_v1_boot_startup_host_input_dispatch_glimmerak_from_snapshot_pc34(&snap, 10, &d), 1);
    // This one acts on the original snapshot and ends its start-up, which is the state the last
    // check needs.
    EXPECT_EQ(d.action.outcome, 3);
    EXPECT_EQ(snap.state.startup_active, 0u);

    // Nothing shows and no runtime runs: not ready.
    EXPECT_EQ(rqz_v1_boot_startup_host_input_dispatch_glimmerak_from_snapshot_pc34(&snap, 9, &d), 0);
    // The receipt was filled by the calls before, so a refused dispatch must reset it for this to
    // hold.
    EXPECT_EQ(d.ready, 0u);
}

}  // namespace

namespace {

// A start-up state as the game view hands it over for one screen.
RqzV1StartupSnapshot screen(int kind, int32_t value) {
    // The kind uses the numbers of the view's routes: 1 title, 3 entrance, 4 credits, 5 wait
    // before the doors, 6 doors moving. What the value means depends on the kind: a frame, the
    // credits ticks left, the delay left or the door step; the entrance ignores it.
    RqzV1StartupSnapshot snap{};
    RqzV1StartupState &s = snap.state;
    s.startup_active = 1;
    switch (kind) {
    case 1:
        s.title_active = 1;
        s.title_frame = value;
        // The step is taken from the schedule, because the view refuses a title frame whose step
        // doesn't belong to it.
        s.title_source_step = rqz_v1_startup_title_source_step_for_frame_pc34(value);
        snap.tick_count = value;
        break;
    case 3: s.entrance_stage = 4; break;
    case 4:
        s.entrance_stage = 4;
        s.credits_active = 1;
        s.credits_ticks_left = value;
        break;
    case 5:
        s.entrance_stage = 6;
        s.door_opening_active = 1;
        // The door step stays 0, since the doors may not move while the delay still runs.
        s.pre_open_delay_left = value;
        break;
    case 6:
        s.entrance_stage = 6;
        s.door_opening_active = 1;
        s.door_step = value;
        break;
    default: break;
    }
    return snap;
}

// What the host view says each start-up screen shows: its route, its
// palette and, for the title, the schedule's stage; and that facts no
// start-up can be in show nothing.
TEST(RqzStartupHostView, NamesTheScreenItsPlanAndPalette) {
    struct Case {
        const char *name;
        RqzV1StartupSnapshot snap;
        int ready;
        int32_t kind, palette, title_stage;
        const char *status, *route;
    };
    RqzV1StartupSnapshot wrong_step = screen(1, 70);
    // Frame 70 belongs to step 70 - 58 = 12, so a step of 3 contradicts it.
    wrong_step.state.title_source_step = 3;
    RqzV1StartupSnapshot title_and_credits = screen(1, 10);
    title_and_credits.state.credits_active = 1;
    // The credits get time left so that they would be valid alone. Only showing them together with
    // the title is wrong.
    title_and_credits.state.credits_ticks_left = 100;
    RqzV1StartupSnapshot step_while_waiting = screen(5, 4);
    step_while_waiting.state.door_step = 2;
    RqzV1StartupSnapshot ended = screen(3, 0);
    // The active flag stays set, so the ended flag alone has to make the view refuse.
    ended.state.startup_ended = 1;
    RqzV1StartupSnapshot negative_ticks = screen(3, 0);
    negative_ticks.tick_count = -1;
    // The number in the status is the title's step, not its frame: frame 99 reads 21 and frame 101
    // reads 22. For the doors it is the door step, so the wait reads 0. A refused state has
    // palette -1, because 0 is a real palette, the one of the credits. Frame 101 and step 31 are
    // the last accepted, and 102 and 32 the first refused.
    const Case cases[] = {
        {"title presents", screen(1, 0), 1, 1, 4, 1, "rqz-title-1", "rqz-title"},
        {"logo zoom", screen(1, 60), 1, 1, 5, 2, "rqz-title-2", "rqz-title"},
        {"logo hold", screen(1, 99), 1, 1, 5, 2, "rqz-title-21", "rqz-title"},
        {"subtitle", screen(1, 101), 1, 1, 6, 3, "rqz-title-22", "rqz-title"},
        {"entrance", screen(3, 0), 1, 3, 7, 0, "rqz-entrance-4", "rqz-entrance"},
        {"credits", screen(4, 1800), 1, 4, 0, 0, "rqz-credits", "rqz-credits"},
        {"pre-open wait", screen(5, 20), 1, 5, 7, 0, "rqz-entrance-opening-0", "rqz-entrance-opening"},
        {"doors opening", screen(6, 31), 1, 6, 7, 0, "rqz-entrance-opening-31", "rqz-entrance-opening"},
        {"title past its last frame", screen(1, 102), 0, 0, -1, 0, "inactive", "none"},
        {"title frame without its step", wrong_step, 0, 0, -1, 0, "inactive", "none"},
        {"title with the credits", title_and_credits, 0, 0, -1, 0, "inactive", "none"},
        {"credits out of time", screen(4, 0), 0, 0, -1, 0, "inactive", "none"},
        {"a door step during the wait", step_while_waiting, 0, 0, -1, 0, "inactive", "none"},
        {"a door step past 31", screen(6, 32), 0, 0, -1, 0, "inactive", "none"},
        {"an ended start-up", ended, 0, 0, -1, 0, "inactive", "none"},
        {"negative ticks", negative_ticks, 0, 0, -1, 0, "inactive", "none"},
        {"no start-up", RqzV1StartupSnapshot{}, 0, 0, -1, 0, "inactive", "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Left without values: the call has to fill the receipt for refused states as well, since
        // the checks below read it in both cases.
        RqzV1StartupHostViewReceipt r;
        EXPECT_EQ(rqz_v1_boot_startup_host_view_receipt_from_snapshot_pc34(&c.snap, &r), c.ready);
        EXPECT_EQ(r.ready, (uint32_t)c.ready);
        EXPECT_EQ(r.plan_built, (uint32_t)c.ready);
        EXPECT_EQ(r.route_kind, c.kind);
        // The route and the palette are each held twice, in the receipt and in its plan, and the
        // two must agree even when nothing shows.
        EXPECT_EQ(r.plan.kind, c.kind);
        EXPECT_EQ(r.presentation_palette, c.palette);
        EXPECT_EQ(r.plan.presentation_palette, c.palette);
        EXPECT_EQ(r.title_stage, c.title_stage);
        EXPECT_EQ(r.title_admitted, c.kind == 1 ? 1u : 0u);
        EXPECT_STREQ(r.status, c.status);
        EXPECT_STREQ(r.route, c.route);
        // No profile: no media receipt seals the plan.
        EXPECT_EQ(r.real_receipt_complete, 0u);
        EXPECT_EQ(r.proof_clean, 0u);
    }
    EXPECT_EQ(rqz_v1_boot_startup_host_view_receipt_from_snapshot_pc34(nullptr, nullptr), 0);
}

}  // namespace
