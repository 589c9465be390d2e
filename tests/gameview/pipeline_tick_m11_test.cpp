// Title A's movement pipeline tick, the needs it carries, the idle tick that
// drives it and the run loop's input-wait predicates, on a view over the
// standard fixture (party at (1,1) facing east).
#include "gameview/pipeline_tick_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gameview/tk1/action_cycle_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "shared/audio/audio_music_m11.h"
#include "support/audio_fixtures.h"
#include "support/dungeon_builder.h"
#include "gameview/game_view_status_m11.h"
#include "support/fixture_game_view.h"
#include "support/test_support.h"
#include "tk1/world/tk1_movement_pipeline.h"
#include "tk1/view/tk1_music.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/rules/tk1_needs.h"
#include "tk1/world/tk1_champion.h"

namespace {

enum Command { kTurnLeft = 1, kTurnRight = 2, kForward = 3 };

// The fixture view, started as the program starts a dungeon file: the party
// at (1,1) facing east.
class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(fv.started, 1);
        ASSERT_EQ(party().x, 1);
        ASSERT_EQ(party().y, 1);
        ASSERT_EQ(party().direction, 1);
    }
    M11GameView &v() { return fv.view(); }
    const Tk1Party &party() { return v().world.party; }

    int step(int32_t command, const char *action) {
        EXPECT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&v().pipeline, command, 0, 0), 1);
        return m11_process_tk1_v1_pipeline_tick(&v(), action);
    }
    bool explored(int x, int y) { return (v().explored[x] >> y) & 1u; }
    int explored_count() {
        int n = 0;
        for (uint32_t word : v().explored) n += __builtin_popcount(word);
        return n;
    }
    void status_is(const char *title, const char *message) {
        EXPECT_STREQ(v().status_title, title);
        EXPECT_STREQ(v().status_message, message);
    }
    gktest::FixtureGameView fv;
};

TEST_F(PipelineTest, ForwardTurnAndTheWall) {
    ASSERT_EQ(step(kForward, "FORWARD"), 1);
    EXPECT_EQ(party().x, 2);
    EXPECT_EQ(party().y, 1);
    status_is("FORWARD", "PARTY MOVED");
    EXPECT_TRUE(explored(2, 1));
    EXPECT_EQ(v().last_party_move_tick, v().world.tick);
    EXPECT_EQ(v().world.tick, 1u);

    // Back to (1,1) by hand, then face north towards the wall at (1,0). The
    // plate at (2,1) set the door moving; its animation (kind-2 events, with
    // their sounds) is left out of the bump below.
    v().world.party.x = 1;
    v().pipeline = Tk1V1MovementPipeline{};
    Tk1Timeline &timeline = v().world.timeline;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < timeline.count; ++i)
        if (timeline.events[i].kind != 2) timeline.events[kept++] = timeline.events[i];
    for (uint32_t i = kept; i < timeline.count; ++i) timeline.events[i] = Tk1TimelineEvent{};
    timeline.count = kept;
    step(kTurnLeft, "TURN LEFT");
    EXPECT_EQ(party().direction, 0);
    status_is("TURN LEFT", "FACING UPDATED");

    const uint32_t plays = v().host_sound_plays;
    step(kForward, "FORWARD");
    EXPECT_EQ(party().x, 1);
    EXPECT_EQ(party().y, 1);
    status_is("FORWARD", "MOVEMENT BLOCKED");
    EXPECT_EQ(v().host_sound_plays, plays + 1);
    EXPECT_EQ(v().last_host_sound_index, 0);
    EXPECT_EQ(v().last_host_sound_volume, 3);
    // Each of the three commands was one movement outcome for the host's
    // motion-latency lines, the last a blocked step.
    EXPECT_EQ(v().motion_outcome_serial, 3u);
    EXPECT_EQ(v().motion_outcome_command, 1);
    EXPECT_EQ(v().motion_outcome_moved, 0);
    EXPECT_EQ(v().motion_outcome_blocked, 1);
    m11_process_tk1_v1_pipeline_tick(&v(), "WAIT");  // no command, no move: no outcome
    EXPECT_EQ(v().motion_outcome_serial, 3u);
}

TEST_F(PipelineTest, AQueueDrainedByIdleTicksFallsThroughThePit) {
    for (int32_t command : {kTurnRight, kForward, kForward})
        ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&v().pipeline, command, 0, 0), 1);
    std::string title_before, message_before;
    for (int i = 0; i < 100 && v().pipeline.input_queue.count > 0; ++i) {
        title_before = v().status_title;
        message_before = v().status_message;
        M11_GameView_AdvanceIdleTick(&v());
        if (party().map == 0) { EXPECT_STREQ(v().status_title, "MOVE QUEUE"); }
    }
    ASSERT_EQ(v().pipeline.input_queue.count, 0u);
    EXPECT_EQ(party().map, 1);
    EXPECT_EQ(party().x, 1);
    EXPECT_EQ(party().y, 3);
    EXPECT_EQ(v().world.current_map, 1u);
    // The tick that changed the map says nothing of the movement.
    EXPECT_EQ(v().status_title, title_before);
    EXPECT_EQ(v().status_message, message_before);
    EXPECT_TRUE(explored(1, 3));
    EXPECT_EQ(explored_count(), 1);
}

// Stairs at (1,2) down to map 1, where stairs up stand on the same square:
// the step that takes them names the level change, not the action before.
void stairs_below_the_start(gktest::StandardDungeon &d) {
    constexpr int kStairs = 3, kStairsUp = 4;
    d.builder.set_square(0, 1, 2, kStairs);
    d.builder.set_square(1, 1, 2, kStairs, kStairsUp);
}

TEST(PipelineStairs, AStepOntoStairsNamesTheLevelChange) {
    gktest::FixtureGameView fv({.edit = stairs_below_the_start});
    ASSERT_EQ(fv.started, 1);
    M11GameView &v = fv.view();
    m11_process_tk1_v1_pipeline_tick(&v, "WAIT");
    ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&v.pipeline, kTurnRight, 0, 0), 1);
    m11_process_tk1_v1_pipeline_tick(&v, "TURN RIGHT");
    ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&v.pipeline, kForward, 0, 0), 1);
    m11_process_tk1_v1_pipeline_tick(&v, "FORWARD");
    ASSERT_EQ(v.world.party.map, 1);
    EXPECT_STREQ(v.status_title, "STAIRS");
    EXPECT_STREQ(v.status_message, "DESCENDED TO NEXT LEVEL");
}

// The pit takes the party to map 1; its track waits 100 game ticks and
// starts on the 101st update, the map-changing tick's own update being the
// first. Turns and waiting ticks count alike. The song record is filled as a binding of the original song file
// leaves it (that file cannot be shipped).
TEST_F(PipelineTest, TheNewMapsTrackStartsAfterItsCountdown) {
    Tk1V1SongRecord &song = v().song;
    song = gktest::bound_song_record({1, 0x8000});
    ASSERT_EQ(tk1_v1_f0740_f0743_song_valid_pc34(&song), 1);
    ASSERT_EQ(v().audio.initialised, 1);
    v().audio.requested_source_music_track = -1;

    for (int32_t command : {kTurnRight, kForward, kForward})
        ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&v().pipeline, command, 0, 0), 1);
    for (int i = 0; i < 100 && party().map == 0; ++i) M11_GameView_AdvanceIdleTick(&v());
    ASSERT_EQ(party().map, 1);
    EXPECT_EQ(v().music.selected_track, kMapToTrackPc34[1]);
    EXPECT_EQ(v().music.start_countdown, 99);

    for (int i = 0; i < 50; ++i) step(kTurnLeft, "TURN LEFT");
    for (int i = 0; i < 49; ++i) ASSERT_EQ(M11_GameView_AdvanceIdleTick(&v()), 1);
    EXPECT_EQ(v().music.start_countdown, 0);
    EXPECT_EQ(v().music.playing_track, -1);
    EXPECT_EQ(v().audio.requested_source_music_track, -1);

    M11_GameView_AdvanceIdleTick(&v());  // the 101st update
    EXPECT_EQ(v().music.playing_track, kMapToTrackPc34[1]);
    EXPECT_EQ(v().audio.requested_source_music_track, kMapToTrackPc34[1]);
    EXPECT_EQ(M11_Audio_TitleMusicEnabled(&v().audio), 1);

    // With the music switched off the ticks leave the state alone.
    v().music_enabled = 0;
    v().audio.requested_source_music_track = -1;
    step(kTurnLeft, "TURN LEFT");
    M11_GameView_AdvanceIdleTick(&v());
    EXPECT_EQ(v().music.playing_track, kMapToTrackPc34[1]);
    EXPECT_EQ(v().audio.requested_source_music_track, -1);
}

TEST_F(PipelineTest, AnEmptyQueueWaitsAndAPauseHoldsEverything) {
    const int logged = M11_GameView_GetMessageLogCount(&v());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(M11_GameView_AdvanceIdleTick(&v()), 1);
    EXPECT_EQ(v().world.tick, 5u);
    status_is("WAIT", "IDLE TICK ADVANCED");
    EXPECT_EQ(M11_GameView_GetMessageLogCount(&v()), logged);

    for (int32_t bit : {M11_PAUSE_SESSION_TIMER, M11_PAUSE_FOCUS_LOST, M11_PAUSE_ZORVA}) {
        v().pause_reasons = bit;
        v().mouth.active = 0;
        const uint64_t hash = v().world_hash;
        EXPECT_EQ(M11_GameView_AdvanceIdleTick(&v()), 0);
        EXPECT_EQ(v().world.tick, 5u);
        EXPECT_EQ(v().world_hash, hash);
    }
}

TEST_F(PipelineTest, NeedsFollowTheCheatSwitchesOfTheSettingsFile) {
    gktest::TempDir dir;
    const std::string with = dir.file("with.toml");
    const std::string without = dir.file("without.toml");
    ASSERT_TRUE(gktest::write_file(with, "game_0_cheats_enabled = 1\ngame_0_god_mode = 1\n"));
    ASSERT_TRUE(gktest::write_file(without, "game_0_god_mode = 1\n"));
    struct Case {
        const std::string *settings;
        int resting;
        uint32_t due;  // the tick of the first needs round
        bool full;
    };
    const Case cases[] = {{&with, 0, 64, true}, {&without, 0, 64, false}, {&with, 1, 16, true}};
    // Each case's settings are named before its view starts; the fixture's
    // view lives through them all.
    gktest::stop_sound(v());
    for (const Case &c : cases) {
        gktest::ScopedEnv env("GLIMMERAK_CONFIG_PATH", c.settings->c_str());
        gktest::FixtureGameView view({.champion = true});
        ASSERT_EQ(view.started, 1);
        M11GameView &fv = view.view();
        Tk1Champion &ch = fv.world.party.champions[0];
        ASSERT_TRUE(ch.present);
        const uint16_t maximum = ch.health[1];
        ASSERT_GT(maximum, 20);
        ch.health[0] = 20;
        ch.stamina[0] = ch.stamina[1];
        fv.world.party_resting = c.resting;
        while (fv.world.tick + 1 < c.due) m11_process_tk1_v1_pipeline_tick(&fv, "WAIT");
        EXPECT_EQ(ch.health[0], 20) << "before tick " << c.due;
        m11_process_tk1_v1_pipeline_tick(&fv, "WAIT");
        EXPECT_EQ(fv.world.tick, c.due);
        if (c.full)
            EXPECT_EQ(ch.health[0], maximum) << *c.settings;
        else
            EXPECT_LT(ch.health[0], maximum) << *c.settings;
        // The file is read once, not on every tick.
        EXPECT_LE(fv.play_settings_loads, 2u);
    }
}

// The mana a champion regains costs stamina by its wizard and priest levels
// as the title's skill-level query gives them: while the party sleeps both
// count as level 1, however much the champion has learnt.
TEST_F(PipelineTest, NeedsTakeTheSkillLevelsOfTheTitlesQuery) {
    gktest::stop_sound(v());
    gktest::FixtureGameView view({.champion = true});
    ASSERT_EQ(view.started, 1);
    M11GameView &fv = view.view();
    Tk1Champion &ch = fv.world.party.champions[0];
    ASSERT_TRUE(ch.present);
    ch.mana[1] = 80;
    ch.mana[0] = 10;
    ch.stamina[0] = ch.stamina[1] / 2;
    ch.stat_current[TK1_ATTR_WISDOM] = 40;
    // Level 6 in both: 8,000 experience each.
    fv.world.lifecycle.slots[0].skills[2].experience = 8000;
    fv.world.lifecycle.slots[0].skills[3].experience = 8000;
    fv.world.party_resting = 1;
    while (fv.world.tick + 1 < 16) m11_process_tk1_v1_pipeline_tick(&fv, "WAIT");
    const Tk1Champion before = ch;
    ASSERT_EQ(M11_GameView_GetSkillLevel(&fv, 0, 3), 1);

    auto step_with = [&](int32_t level) {
        Tk1NeedsInput in{};
        in.health = static_cast<int16_t>(before.health[0]);
        in.maximum_health = static_cast<int16_t>(before.health[1]);
        in.stamina = static_cast<int16_t>(before.stamina[0]);
        in.maximum_stamina = static_cast<int16_t>(before.stamina[1]);
        in.mana = static_cast<int16_t>(before.mana[0]);
        in.maximum_mana = static_cast<int16_t>(before.mana[1]);
        in.food = before.food;
        in.water = before.water;
        in.vitality = static_cast<uint8_t>(before.stat_current[TK1_ATTR_VITALITY]);
        in.wisdom = static_cast<uint8_t>(before.stat_current[TK1_ATTR_WISDOM]);
        in.present = 1;
        in.wizard_level = in.priest_level = level;
        const uint32_t last = static_cast<uint32_t>(fv.last_party_move_tick);
        const Tk1NeedsContext context{16, last < 16 ? last : 16, 1};
        Tk1NeedsOutput out{};
        EXPECT_EQ(tk1_needs_apply_time_effects(&in, &context, &out), 1);
        return static_cast<int32_t>(before.stamina[0]) + out.stamina_change;
    };
    const int32_t asleep = step_with(1), learnt = step_with(6);
    ASSERT_NE(asleep, learnt);  // the two levels tell apart
    m11_process_tk1_v1_pipeline_tick(&fv, "WAIT");
    ASSERT_EQ(fv.world.tick, 16u);
    EXPECT_GT(ch.mana[0], before.mana[0]);
    EXPECT_EQ(ch.stamina[0], asleep);
}

// Between the needs rounds, every tick still ages the scent trail and the
// champions' temporary experience.
TEST_F(PipelineTest, ScentsAndTemporaryExperienceAgeEveryTick) {
    gktest::stop_sound(v());
    gktest::FixtureGameView view({.champion = true});
    ASSERT_EQ(view.started, 1);
    M11GameView &fv = view.view();
    m11_process_tk1_v1_pipeline_tick(&fv, "WAIT");
    ASSERT_NE(fv.world.tick % 64, 0u);
    Tk1LifecycleSkill &skill = fv.world.lifecycle.slots[0].skills[5];
    skill.temporary_experience = 10;
    Tk1V1ScentList &scents = fv.world.party_scents;
    scents = Tk1V1ScentList{};
    for (int i = 0; i < 3; ++i) {
        scents.entries[i].map = 0;
        scents.entries[i].x = static_cast<uint16_t>(5 + i);
        scents.entries[i].y = 5;
        scents.entries[i].strength = 20;
    }
    scents.count = 3;
    for (int t = 1; t <= 3; ++t) {
        ASSERT_NE((fv.world.tick + 1) % 64, 0u);
        m11_process_tk1_v1_pipeline_tick(&fv, "WAIT");
        EXPECT_EQ(skill.temporary_experience, 10 - t);
        EXPECT_EQ(scents.entries[0].strength, 20 - t);
        EXPECT_EQ(scents.entries[2].strength, 20);  // the newest never ages
    }
}

TEST_F(PipelineTest, InputWaitPredicates) {
    v().kind = M11_GAME_KIND_TK1;
    std::snprintf(v().game_id, sizeof v().game_id, "%s", "tk1");
    EXPECT_EQ(M11_GameView_InputConsumesTk1V1SourceTick(&v(), 1), 1);
    EXPECT_EQ(M11_GameView_InputConsumesTk1V1SourceTick(&v(), 9), 0);
    std::snprintf(v().game_id, sizeof v().game_id, "%s", "rqz");
    EXPECT_EQ(M11_GameView_InputConsumesTk1V1SourceTick(&v(), 1), 0);
    std::snprintf(v().game_id, sizeof v().game_id, "%s", "tk1");

    const Tk1Party party_before = party();
    const Tk1V1MovementPipeline pipeline_before = v().pipeline;
    EXPECT_EQ(M11_GameView_Tk1V1FreshMotionClosesInputWait(&v(), 1), 1);  // to (2,1)
    EXPECT_EQ(std::memcmp(&party_before, &party(), sizeof party_before), 0);
    EXPECT_EQ(std::memcmp(&pipeline_before, &v().pipeline, sizeof pipeline_before), 0);
    v().world.party.direction = 0;
    EXPECT_EQ(M11_GameView_Tk1V1FreshMotionClosesInputWait(&v(), 1), 0);  // into the wall
    EXPECT_EQ(M11_GameView_Tk1V1FreshMotionClosesInputWait(&v(), 7), 0);  // a turn

    EXPECT_EQ(M11_GameView_Tk1V1SourceTickReadyForInput(&v()), 0);
    v().tk1_vblank.ready = 1;
    EXPECT_EQ(M11_GameView_Tk1V1SourceTickReadyForInput(&v()), 1);
    EXPECT_EQ(M11_GameView_Tk1V1SourceTickReadyForInput(nullptr), 0);
}

TEST_F(PipelineTest, EndgameCountdownsHoldTheWorld) {
    M11Endgame &e = v().endgame;
    e.active = 1;
    e.queue[0].hold = 780;
    e.filled = 1;
    e.queued = 1;
    // Another game id counts down here, one step a tick.
    std::snprintf(v().game_id, sizeof v().game_id, "%s", "fixture");
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(&v()), 1);
    EXPECT_EQ(e.hold, 780);
    EXPECT_EQ(e.queued, 0);
    for (int i = 0; i < 779; ++i) M11_GameView_AdvanceIdleTick(&v());
    EXPECT_EQ(e.hold, 1);
    M11_GameView_AdvanceIdleTick(&v());
    EXPECT_EQ(e.hold, 0);
    EXPECT_EQ(v().world.tick, 0u);

    // "tk1" on the PC timer counts on the wall clock: the tick does nothing.
    std::snprintf(v().game_id, sizeof v().game_id, "%s", "tk1");
    v().tk1_vblank.pc_timer_mode = 1;
    e.hold = 5;
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(&v()), 0);
    EXPECT_EQ(e.hold, 5);
    EXPECT_EQ(v().world.tick, 0u);
}

// The fixture has no creature: the blow's tick runs, and strikes nothing.
TEST_F(PipelineTest, AttackTickWithoutChampionNamesTheLeader) {
    ASSERT_EQ(m11_apply_tick_with_attack_action(&v(), 16, "ATTACK", -1, -1), 1);
    status_is("ATTACK", "NOTHING STRUCK");
    EXPECT_STREQ(v().readout_heading, "LEADER ATTACKS");
    EXPECT_EQ(v().world.tick, 1u);
    v().started = 0;
    EXPECT_EQ(m11_apply_tick_with_attack_action(&v(), 0, "WAIT", -1, -1), 0);
}

// Once the party has died its world stands still: neither the idle tick,
// nor a queued step, nor an action's tick moves it on.
TEST_F(PipelineTest, ADeadPartysWorldStandsStill) {
    ASSERT_EQ(M11_GameView_AdvanceIdleTick(&v()), 1);
    ASSERT_EQ(v().world.tick, 1u);
    v().world.party_dead = 1;
    const uint64_t hash = v().world_hash;
    ASSERT_EQ(TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&v().pipeline, kForward, 0, 0), 1);
    M11_GameView_AdvanceIdleTick(&v());
    EXPECT_EQ(m11_apply_tick_with_attack_action(&v(), 0, "WAIT", -1, -1), 0);
    EXPECT_EQ(m11_apply_tick_with_attack_action(&v(), 16, "ATTACK", -1, -1), 0);
    EXPECT_EQ(v().world.tick, 1u);
    EXPECT_EQ(v().world_hash, hash);
    EXPECT_EQ(party().x, 1);
}

TEST(IdleTick, TitleCLeavesItsStartUpScreensWithTwo) {
    auto view = std::make_unique<M11GameView>();
    M11_GameView_Init(view.get());
    view->started = 1;
    view->kind = M11_GAME_KIND_TK2;
    view->tk2.startup_screens_active = 1;
    view->tk2.exit_requested = 1;
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(view.get()), 2);
    view->tk2.exit_requested = 0;
    view->tk2.waiting = 1;
    view->tk2.wait_countdown = 1;
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(view.get()), 1);
    EXPECT_EQ(view->tk2.waiting, 0);
    M11_GameView_Shutdown(view.get());
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(nullptr), 0);
}

// Title C's intro movies run on their own clock and end only when they are
// drawn: each start-up tick before the menu must ask for a frame while one
// plays, or the start menu never comes up.
TEST(IdleTick, TitleCsIntroMoviesAskForAFrameEveryTick) {
    auto view = std::make_unique<M11GameView>();
    M11_GameView_Init(view.get());
    view->started = 1;
    view->kind = M11_GAME_KIND_TK2;
    view->tk2.startup_screens_active = 1;
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(view.get()), 0);  // nothing plays, no menu yet
    view->tk2.screens.dos.state.active = 1;
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(view.get()), 1);
    view->tk2.screens.dos.state.active = 0;
    view->tk2.mac_movie_active = 1;
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(view.get()), 1);
    // A paused view holds the movie where it is.
    view->pause_reasons = M11_PAUSE_FOCUS_LOST;
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(view.get()), 0);
    view->pause_reasons = 0;
    view->tk2.mac_movie_active = 0;
    M11_GameView_Shutdown(view.get());
}

TEST(IdleTick, TheClassicScreenHidesTheHostMap) {
    auto view = std::make_unique<M11GameView>();
    M11_GameView_Init(view.get());
    std::snprintf(view->game_id, sizeof view->game_id, "%s", "tk1");
    gktest::stop_sound(*view);
    gktest::ScopedEnv slice("GLIMMERAK_V2_VERTICAL_SLICE", nullptr);
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", nullptr);
    EXPECT_EQ(m11_tk1_v1_blocks_host_map_overlay(view.get()), 1);
    view->presentation_mode = 3;
    EXPECT_EQ(m11_tk1_v1_blocks_host_map_overlay(view.get()), 0);
    view->presentation_mode = 0;
    {
        gktest::ScopedEnv off("GLIMMERAK_V1_CHROME", "0");
        EXPECT_EQ(m11_tk1_v1_blocks_host_map_overlay(view.get()), 0);
    }
    {
        gktest::ScopedEnv on("GLIMMERAK_V2_VERTICAL_SLICE", "1");
        EXPECT_EQ(m11_tk1_v1_blocks_host_map_overlay(view.get()), 0);
    }
    view->kind = M11_GAME_KIND_RQZ;
    EXPECT_EQ(m11_tk1_v1_blocks_host_map_overlay(view.get()), 0);
    M11_GameView_Shutdown(view.get());
}

}  // namespace
