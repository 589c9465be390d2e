// The game-view record's lifecycle: construction, the reset of every start,
// shutdown (leak-checked by the sanitizer build), the launcher options, the
// release operations and the music bridges.
#include "gameview/game_view_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/audio/audio_music_m11.h"
#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_status_m11.h"
#include "support/test_support.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// The record is large; tests keep it on the heap.
std::unique_ptr<M11GameView> zeroed_view() {
    // Shutdown is also called on a record that Init never touched, so the tests need null pointers
    // and zero flags throughout. The memset gives them that, padding bytes included.
    auto view = std::make_unique<M11GameView>();
    std::memset(view.get(), 0, sizeof *view);
    return view;
}

// Pairs Init with Shutdown, also when an ASSERT leaves the test early. The record is allocated
// before the constructor body runs, and Shutdown runs before the unique_ptr frees it. The declared
// destructor and the unique_ptr member keep this type from being copied or moved, so the record's
// address, which Init stores in music_host.user_data, stays valid.
struct InitView {
    std::unique_ptr<M11GameView> view = zeroed_view();
    InitView() { M11_GameView_Init(view.get()); }
    ~InitView() { M11_GameView_Shutdown(view.get()); }
    M11GameView *operator->() { return view.get(); }
    M11GameView *get() { return view.get(); }
};

// The record starts zeroed, so the checks for -1, 0xFFFF and the other non-zero values prove that
// Init wrote those fields. A check for 0 only shows that Init left or set a zero there.
TEST(GameViewInit, ConstructsANotStartedViewWithItsDefaults) {
    InitView v;
    EXPECT_EQ(v->kind, 0);
    EXPECT_EQ(v->started, 0);
    EXPECT_STREQ(v->status_title, "BOOT");
    EXPECT_STREQ(v->status_message, "GAME VIEW NOT STARTED");
    EXPECT_STREQ(v->readout_heading, "NO FOCUS");
    EXPECT_STREQ(v->readout_detail, "PRESS ENTER OR CLICK THE VIEW TO READ THE FRONT CELL");
    // Both boot lines carry internal markers, so nothing reaches the log.
    EXPECT_EQ(M11_GameView_GetMessageLogCount(v.get()), 0);
    EXPECT_EQ(v->leader_hand_present, 0);
    EXPECT_EQ(v->leader_hand_thing, 0xFFFF);
    EXPECT_EQ(v->leader_hand_icon, -1);
    // The getter widens the 16-bit empty-hand value without sign extension: 0xFFFF comes back as
    // 65535, not as -1.
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(v.get()), 65535u);
    EXPECT_EQ(v->open_chest_thing, 0xFFFF);
    EXPECT_EQ(v->open_chest_field, 0);
    EXPECT_EQ(v->hall_candidate_ordinal, -1);
    EXPECT_EQ(v->hall_party_index, -1);
    EXPECT_EQ(v->acting_champion, -1);
    EXPECT_EQ(v->inventory_cursor, -1);
    EXPECT_EQ(v->acting_action, -1);
    EXPECT_EQ(v->accessibility_value, 96);
    EXPECT_EQ(v->panel.inventory_thing, 0xFFFF);
    EXPECT_EQ(v->panel.inventory_slot, -1);
    EXPECT_EQ(v->panel.action_hand_thing, 0xFFFF);
    EXPECT_EQ(v->resume_source, 0);
    EXPECT_EQ(v->resume_slot, -1);
    EXPECT_EQ(v->spell.caster, -1);
    EXPECT_EQ(v->text_area.cursor_row, 3);
    EXPECT_EQ(v->tk1_vblank.ms_per_vblank, 20u);
    EXPECT_EQ(v->audio.initialised, 1);
    EXPECT_EQ(v->music_enabled, 1);
    EXPECT_EQ(v->music.enabled, 1);
    EXPECT_EQ(v->music.map_index, -1);
    // The bridges receive nothing of the view but this pointer, so it has to be the record itself.
    EXPECT_EQ(v->music_host.user_data, v.get());
    EXPECT_EQ(v->music_host.pause, &m11_tk1_f0740_pause_bridge);
    EXPECT_EQ(v->music_host.play, &m11_tk1_f0741_play_bridge);
    EXPECT_EQ(v->song_bound, 0);
    EXPECT_EQ(M11_GameView_IsPaused(v.get()), 0);
}

TEST(GameViewInit, SeedTakesTheTwoStandardDraws) {
    std::srand(7);
    // The draws stand in two statements because the operands of | have no fixed order of
    // evaluation, and the first draw must become the upper half. Draws of 0x12345 and 0x6789 are
    // cut to 0x2345 and 0x6789 and give the seed 0x23456789.
    const uint32_t high = (uint32_t)std::rand() & 0xFFFFu;
    const uint32_t low = (uint32_t)std::rand() & 0xFFFFu;
    // Seeding again replays the same sequence. Init must therefore take these two draws before it
    // uses rand() for something else.
    std::srand(7);
    auto view = zeroed_view();
    EXPECT_EQ(M11_GameView_Init(view.get()), high << 16 | low);
    EXPECT_EQ(view->random_seed, high << 16 | low);
    M11_GameView_Shutdown(view.get());
}

// Only Init has a result to compare. For the other two calls the test passes when they return
// without touching the null record.
TEST(GameViewInit, NullRecordYieldsZero) {
    EXPECT_EQ(M11_GameView_Init(nullptr), 0u);
    M11_GameView_Shutdown(nullptr);
    m11_game_view_reset(nullptr);
}

TEST(GameViewInit, DebugHudFollowsTheFirstCharacterAndSurvivesAReset) {
    struct Case {
        const char *value;  // null: unset
        int32_t on;
    };
    // Only the first character counts: "10" switches the flag on just as "1" does, while an empty
    // value, an unset one and a letter leave it off.
    const Case cases[] = {{"1", 1}, {"10", 1}, {"0", 0}, {"", 0}, {"x", 0}, {nullptr, 0}};
    for (const Case &c : cases) {
        // Has to come before the view, because Init reads the variable. Being declared first, it
        // is also restored last, after the view has shut down.
        gktest::ScopedEnv env("GLIMMERAK_DEBUG_HUD", c.value);
        InitView v;
        EXPECT_EQ(v->debug_hud, c.on) << (c.value ? c.value : "(unset)");
        gktest::stop_sound(*v.get());
        // Both fields are zero after Init. They are set here so that the zeros expected further
        // down can only come from the reset.
        v->started = 1;
        v->kind = M11_GAME_KIND_RQZ;
        {
            // The reset keeps the flag even when the variable changed since.
            gktest::ScopedEnv other("GLIMMERAK_DEBUG_HUD", c.on ? "0" : "1");
            // The variable now says the opposite of the flag. For "10" the flag is 1 and the
            // variable reads "0", so a reset that read the environment again would end with 0 and
            // fail.
            m11_game_view_reset(v.get());
            gktest::stop_sound(*v.get());  // the reset started it again
        }
        EXPECT_EQ(v->debug_hud, c.on) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(v->started, 0);
        EXPECT_EQ(v->kind, 0);
        EXPECT_STREQ(v->status_title, "BOOT");
    }
}

// The frame-rate box the host asked for (--fps, the setting) stays on when
// a game starts over the view; the counts behind it start afresh.
TEST(GameViewInit, FrameRateSwitchSurvivesAReset) {
    // Both values are tried, so a reset that forces the switch to one fixed state fails in one of
    // the two rounds.
    for (int32_t on : {0, 1}) {
        InitView v;
        v->show_fps = on;
        v->fps_window_open = 1;
        v->fps_frames = 12;
        m11_game_view_reset(v.get());
        EXPECT_EQ(v->show_fps, on);
        EXPECT_EQ(v->fps_window_open, 0);
        EXPECT_EQ(v->fps_frames, 0);
    }
}

TEST(GameViewShutdown, TwiceAndNeverStartedStillShutTheAudioDown) {
    auto view = zeroed_view();
    M11_GameView_Init(view.get());
    ASSERT_EQ(view->audio.initialised, 1);
    M11_GameView_Shutdown(view.get());
    EXPECT_EQ(view->audio.initialised, 0);
    // Init set this field to 0xFFFF. A 0 here shows that Shutdown clears the record and does not
    // put the defaults back.
    EXPECT_EQ(view->leader_hand_thing, 0);  // zeroed
    // The second call works on the cleared record, so it has to cope with null pointers and an
    // audio state that is already down.
    M11_GameView_Shutdown(view.get());
    EXPECT_EQ(view->audio.initialised, 0);
    // A record that was never constructed at all.
    auto never = zeroed_view();
    M11_GameView_Shutdown(never.get());
    EXPECT_EQ(never->audio.initialised, 0);
}

// The sanitizer build's leak check fails this test when any owned buffer
// outlives the shutdown.
TEST(GameViewShutdown, ReleasesEveryOwnedBufferAndTheOwnedDungeon) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(4, 4);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    b.set_party(1, 1, 0);
    const std::vector<uint8_t> bytes = b.with_checksum();

    auto view = zeroed_view();
    M11_GameView_Init(view.get());
    view->started = 1;
    // The header and the things come from calloc, as the buffers below come from malloc, because
    // the view takes them over and its shutdown has to release them with the matching free.
    auto *header = static_cast<Tk1DungeonHeader *>(std::calloc(1, sizeof(Tk1DungeonHeader)));
    auto *things = static_cast<Tk1DungeonThings *>(std::calloc(1, sizeof(Tk1DungeonThings)));
    ASSERT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), header, things), 1);
    view->world.dungeon_header = header;
    view->world.dungeon_things = things;
    // Setting the pointers alone does not hand the dungeon over. This flag marks the view as its
    // owner.
    view->world.owns_dungeon = 1;
    // The test never fills these buffers. Only who owns them matters here, so a small block for
    // each pointer is enough.
    view->item_name_cache = static_cast<char *>(std::malloc(16));
    view->door_composite = static_cast<uint8_t *>(std::malloc(16));
    view->fmtowns_graphics = static_cast<uint8_t *>(std::malloc(16));
    view->rqz.fmtowns_title.animation = static_cast<uint8_t *>(std::malloc(16));
    view->rqz.fmtowns_switch.buffer = static_cast<uint8_t *>(std::malloc(16));
    view->tk2.fmtowns_title.picture = static_cast<uint8_t *>(std::malloc(16));
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "test"), 1);
    // The loader was initialised directly and not by a start, so the flag that marks it as bound
    // is set by hand.
    view->asset_loader_bound = 1;
    M11_GameView_Shutdown(view.get());
    EXPECT_EQ(view->world.dungeon_header, nullptr);
    EXPECT_EQ(view->item_name_cache, nullptr);
    // Runs on a record whose buffers are already released. A pointer left behind by the first call
    // would be freed twice here.
    M11_GameView_Shutdown(view.get());
}

TEST(GameViewLauncherOptions, ClearsTheBlockAndCopiesOnlyStoredOptions) {
    InitView v;
    M11LauncherRuntimeOptions out;
    // The fill pattern makes sure that the zeros found afterwards were written by the call. A
    // field that it skipped would still hold 0x5A bytes and fail the comparison.
    std::memset(&out, 0x5A, sizeof out);
    EXPECT_EQ(M11_GameView_GetLauncherRuntimeOptions(v.get(), &out), 0);
    const M11LauncherRuntimeOptions zero{};
    EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);

    v->launcher_options.minimap_size = 128;
    v->launcher_options.session_timer_minutes = 30;
    // This flag decides between a result of 0 with a cleared block and a result of 1 with the
    // stored values. The sizes above do not count without it.
    v->launcher_options_present = 1;
    EXPECT_EQ(M11_GameView_GetLauncherRuntimeOptions(v.get(), &out), 1);
    EXPECT_EQ(out.minimap_size, 128);
    EXPECT_EQ(out.session_timer_minutes, 30);

    std::memset(&out, 0x5A, sizeof out);
    // A null view still clears the caller's block, so a caller that ignores the result reads zeros
    // and not leftovers.
    EXPECT_EQ(M11_GameView_GetLauncherRuntimeOptions(nullptr, &out), 0);
    EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);
    EXPECT_EQ(M11_GameView_GetLauncherRuntimeOptions(v.get(), nullptr), 0);
}

TEST(GameViewRelease, FmtownsTitlesAndSwitchScreensAreFreedAndCleared) {
    InitView v;
    v->rqz.fmtowns_title.animation = static_cast<uint8_t *>(std::malloc(32));
    v->rqz.fmtowns_title.bound = 1;
    v->rqz.fmtowns_title.frame_index = 9;
    // The two CD audio fields lie beside the title record, not inside it, so clearing that record
    // alone would leave them set. The release has to reset them as well.
    v->rqz.fmtowns_cdda_playing = 1;
    v->rqz.fmtowns_cdda_track = 4;
    m11_rqz_release_fmtowns_title(v.get());
    // The pointer must be null and not merely freed, because the destructor of InitView runs
    // Shutdown over the same record later.
    EXPECT_EQ(v->rqz.fmtowns_title.animation, nullptr);
    EXPECT_EQ(v->rqz.fmtowns_title.bound, 0);
    EXPECT_EQ(v->rqz.fmtowns_title.frame_index, 0u);
    EXPECT_EQ(v->rqz.fmtowns_cdda_playing, 0);
    EXPECT_EQ(v->rqz.fmtowns_cdda_track, 0);

    v->rqz.fmtowns_switch.buffer = static_cast<uint8_t *>(std::malloc(32));
    // One byte inside the picture array stands for its contents: the release must wipe the array
    // too, not only free the buffer and drop the flags.
    v->rqz.fmtowns_switch.frame[100] = 7;
    v->rqz.fmtowns_switch.active = v->rqz.fmtowns_switch.bound = v->rqz.fmtowns_switch.pages = 1;
    m11_rqz_release_fmtowns_switch(v.get());
    EXPECT_EQ(v->rqz.fmtowns_switch.buffer, nullptr);
    EXPECT_EQ(v->rqz.fmtowns_switch.frame[100], 0);
    EXPECT_EQ(v->rqz.fmtowns_switch.active + v->rqz.fmtowns_switch.bound +
                  v->rqz.fmtowns_switch.pages,
              0);

    v->tk2.fmtowns_title.picture = static_cast<uint8_t *>(std::malloc(32));
    v->tk2.fmtowns_title.work[5] = 3;
    v->tk2.fmtowns_title.frame_count = 12;
    m11_tk2_release_fmtowns_title(v.get());
    EXPECT_EQ(v->tk2.fmtowns_title.picture, nullptr);
    EXPECT_EQ(v->tk2.fmtowns_title.work[5], 0);
    EXPECT_EQ(v->tk2.fmtowns_title.frame_count, 0u);

    m11_rqz_release_fmtowns_title(nullptr);
    m11_rqz_release_fmtowns_switch(nullptr);
    m11_tk2_release_fmtowns_title(nullptr);
    m11_clear_v1_mouth_visual(nullptr);
}

TEST(GameViewRelease, MouthPicturesStayWhileTheFoodClockIsBound) {
    InitView v;
    const auto fill = [&] {
        v->mouth.current_frame = 5;
        v->mouth.frame_count = 2;
        v->mouth.frames[0] = 5;
        v->mouth.durations[0] = 3;
    };
    fill();
    // With a numerator set the clock counts as bound, and the clear must leave the mouth pictures
    // alone.
    v->food_clock.numerator = 60;
    v->food_clock.seconds = 1;
    m11_clear_v1_mouth_visual(v.get());
    EXPECT_EQ(v->mouth.current_frame, 5);
    EXPECT_EQ(v->mouth.frame_count, 2);

    // Only the numerator goes back to 0 while seconds stays 1, so a zero numerator alone is enough
    // for the clock to count as unbound.
    v->food_clock.numerator = 0;
    m11_clear_v1_mouth_visual(v.get());
    EXPECT_EQ(v->mouth.current_frame, 0);
    EXPECT_EQ(v->mouth.frame_count, 0);
    EXPECT_EQ(v->mouth.frames[0], 0);
    EXPECT_EQ(v->mouth.durations[0], 0);
}

TEST(GameViewMusic, BridgesSwitchTitleMusicAndAskForTheTrack) {
    InitView v;
    // The calls go through the host table with its own user_data, so the test covers the wiring
    // that Init did as well as the bridges. The pause comes first, so that the 1 after play is a
    // real change.
    v->music_host.pause(v->music_host.user_data);
    EXPECT_EQ(M11_Audio_TitleMusicEnabled(&v->audio), 0);
    v->music_host.play(v->music_host.user_data, 6, nullptr);
    EXPECT_EQ(M11_Audio_TitleMusicEnabled(&v->audio), 1);
    EXPECT_EQ(v->audio.requested_source_music_track, 6);
    // Without user data the bridges have no view to work on and must simply return.
    m11_tk1_f0740_pause_bridge(nullptr);
    m11_tk1_f0741_play_bridge(nullptr, 1, nullptr);
}

TEST(GameViewBootProbe, ModeFlagIsOneOrZero) {
    InitView v;
    // A value other than 0 or 1 is passed on purpose: 5 must be stored as 1.
    M11_GameView_SetBootProbeMode(v.get(), 5);
    EXPECT_EQ(v->tk2.boot_probe_mode, 1);
    M11_GameView_SetBootProbeMode(v.get(), 0);
    EXPECT_EQ(v->tk2.boot_probe_mode, 0);
    M11_GameView_SetBootProbeMode(nullptr, 1);
}

}  // namespace
