// Title B's Atari ST title animation on the game view's idle steps: its
// sounds reach the audio host when their V-blank comes, in order, and the
// start-up hands over to the runtime once, when the animation has waited
// its V-blanks (or at once on a boot probe's Return).
#include "gameview/rqz/rqz_atari_st_title_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/audio_fixtures.h"
#include "shared/audio/audio_players_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/rqz/rqz_startup_clocks_m11.h"
#include "rqz/media/rqz_v1_atari_animation.h"
#include "gameview/startup_keyboard_m11.h"
#include "support/test_support.h"

namespace {

// A view in the Atari ST title stage with a boot profile whose runtime has
// the synthetic dungeon loaded, waiting `waited` V-blanks.
class AtariStTitle : public ::testing::Test {
protected:
    gktest::TempDir dir;
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();

    void SetUp() override {
        const gktest::Bytes dungeon = gktest::rqz_synthetic_dungeon_dat();
        ASSERT_TRUE(gktest::write_file(dir.file("DUNGEON.DAT"), std::string(dungeon.begin(), dungeon.end())));
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = M11_GAME_KIND_RQZ;
        auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        rqz_v1_boot_profile_init(p, dir.path().c_str());
        view->rqz.boot_profile = p;
        p->variant = 3;
        std::snprintf(p->dungeon_path, sizeof p->dungeon_path, "%s", dir.file("DUNGEON.DAT").c_str());
        p->assets_ready = 1;
        p->state = RQZ_BOOT_STATE_ASSETS_READY;
        ASSERT_EQ(rqz_v1_boot_enter_game(p), 0);
        p->state = RQZ_BOOT_STATE_ASSETS_READY;  // the title has not handed over yet
        view->rqz.variant = 3;
        view->rqz.title_stage = 1;
        view->rqz.waited_vblanks = 1000;
    }
    void TearDown() override { M11_GameView_Shutdown(view); }

    void keep(int index, const std::string &bytes, uint32_t due, uint16_t parameter, uint32_t size = 0) {
        M11RqzAtariStSound &s = view->rqz.atari_sounds[index];
        std::memset(&s, 0, sizeof s);
        std::memcpy(s.bytes, bytes.data(), std::min<size_t>(bytes.size(), sizeof s.bytes));
        s.size = size ? size : (uint32_t)bytes.size();
        s.due_vblank = due;
        s.parameter = parameter;
        if (view->rqz.atari_sound_count <= index) view->rqz.atari_sound_count = index + 1;
    }
    static uint32_t identity(const std::string &b) { return m11_payload_identity(b.data(), b.size()); }
};

TEST_F(AtariStTitle, TheSoundsPlayInOrderWhenTheirVblankComes) {
    const std::string first = gktest::snd8_item(8, {15, 0, 7, 0});
    const std::string second = gktest::snd8_item(12, {3, 0, 11, 0});
    // A sound listed one byte above the held 4,096 never plays, even due at once.
    const std::string oversized(4096, '\x01');
    keep(0, first, 2, 112);
    keep(1, oversized, 1, 112, 4097);
    keep(2, second, 4, 200);
    const M11AtariStPsgPlay &played = view->audio.atari_st_psg_play;

    struct Step {
        uint32_t vblank;
        int32_t first_played, second_played;
        uint32_t last_identity;
        int32_t last_timer;
    };
    const Step steps[] = {
        {1, 0, 0, 0, 0},
        {2, 1, 0, identity(first), 112},
        {3, 1, 0, identity(first), 112},
        {4, 1, 1, identity(second), 200},
        {5, 1, 1, identity(second), 200},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(m11_rqz_startup_idle_tick(view, 0), 1);
        ASSERT_EQ(view->rqz.vblank_count, s.vblank);
        EXPECT_EQ(view->rqz.atari_sounds[0].played, s.first_played) << s.vblank;
        EXPECT_EQ(view->rqz.atari_sounds[2].played, s.second_played) << s.vblank;
        EXPECT_EQ(view->rqz.atari_sounds[1].played, 0) << s.vblank;
        EXPECT_EQ((uint32_t)played.identity, s.last_identity) << s.vblank;
        EXPECT_EQ(played.timer_value, s.last_timer) << s.vblank;
    }
    // A sound the audio host refuses stays due and is tried again.
    keep(3, std::string("\x00", 1), 1, 112);
    EXPECT_EQ(m11_rqz_play_due_atari_st_animation_sounds(view), 0);
    EXPECT_EQ(view->rqz.atari_sounds[3].played, 0);
}

TEST_F(AtariStTitle, TheAnimationsSoundsAreKeptFromItsTrace) {
    RqzV1AtariStAnimationTrace trace{};
    static uint8_t sounds[4 * M11_RQZ_ATARI_ST_SOUND_BYTES];
    uint64_t lengths[4] = {10, 4097, 0, 0};
    trace.sounds = 2;
    trace.sound_clocks[0] = 7;
    trace.sound_clocks[1] = 9;
    trace.sound_parameters[0] = 150;
    sounds[0] = 0xAB;
    ASSERT_EQ(m11_rqz_keep_atari_st_animation_sounds(view, &trace, sounds, lengths), 1);
    EXPECT_EQ(view->rqz.atari_sound_count, 2);
    EXPECT_EQ(view->rqz.atari_sounds[0].due_vblank, 7u);
    EXPECT_EQ(view->rqz.atari_sounds[0].parameter, 150);
    EXPECT_EQ(view->rqz.atari_sounds[0].size, 10u);
    EXPECT_EQ(view->rqz.atari_sounds[0].bytes[0], 0xAB);
    EXPECT_EQ(view->rqz.atari_sounds[1].size, 4097u);
    // More sounds than the record holds: none kept.
    trace.sounds = 5;
    EXPECT_EQ(m11_rqz_keep_atari_st_animation_sounds(view, &trace, sounds, lengths), 0);
    EXPECT_EQ(view->rqz.atari_sound_count, 0);
}

TEST_F(AtariStTitle, TheHandOffHappensOnceAsTheCountKeepsRising) {
    view->rqz.waited_vblanks = 3;
    for (uint32_t tick = 1; tick <= 2; ++tick) {
        m11_rqz_startup_idle_tick(view, 0);
        EXPECT_EQ(view->rqz.atari_handoff_done, 0) << tick;
        EXPECT_EQ(view->rqz.title_stage, 1) << tick;
    }
    m11_rqz_startup_idle_tick(view, 0);
    EXPECT_EQ(view->rqz.vblank_count, 3u);
    EXPECT_EQ(view->rqz.atari_handoff_done, 1);
    EXPECT_EQ(view->rqz_atari_st_handoff_complete, 1);
    EXPECT_EQ(view->rqz.runtime_entered, 1);
    EXPECT_EQ(view->rqz.title_stage, 0);
    EXPECT_EQ(view->rqz.entrance_stage, 0);
    EXPECT_EQ(view->rqz.boot_profile->state, RQZ_BOOT_STATE_IN_GAME);
    // Later V-blanks hand over nothing more.
    m11_rqz_advance_atari_st_vblank(view, 1000);
    EXPECT_EQ(view->rqz.vblank_count, 53u);
    EXPECT_EQ(m11_rqz_complete_atari_st_runtime_handoff(view), 0);
    EXPECT_EQ(view->rqz.atari_handoff_done, 1);
}

TEST_F(AtariStTitle, NoHandOffWithoutARuntimeDungeonOrForAnotherEdition) {
    view->rqz.waited_vblanks = 1;
    view->rqz.vblank_count = 5;
    view->rqz.variant = 12;
    EXPECT_EQ(m11_rqz_complete_atari_st_runtime_handoff(view), 0);
    view->rqz.variant = 3;
    view->rqz.waited_vblanks = 0;  // an animation that waits for nothing never hands over
    EXPECT_EQ(m11_rqz_complete_atari_st_runtime_handoff(view), 0);
    view->rqz.waited_vblanks = 1;
    RqzV1Dungeon *dungeon = view->rqz.boot_profile->runtime.own_dungeon;
    view->rqz.boot_profile->runtime.own_dungeon = nullptr;
    EXPECT_EQ(m11_rqz_complete_atari_st_runtime_handoff(view), 0);
    view->rqz.boot_profile->runtime.own_dungeon = dungeon;
    EXPECT_EQ(m11_rqz_complete_atari_st_runtime_handoff(view), 1);
}

// A resumed save enters the game the launch loaded with no title in front:
// it is handed over at once, to the same state the title's hand-off leaves,
// whatever V-blanks it never waited; only an Atari ST game the launch
// entered, on its dungeon, and only once.
TEST_F(AtariStTitle, AResumedGameIsHandedOverAsTheTitleWouldHandIt) {
    RqzV1Dungeon *const dungeon = view->rqz.boot_profile->runtime.own_dungeon;
    const struct {
        const char *name;
        int32_t variant;
        int32_t state;
        bool dungeon;
        int32_t done_before;
        int result;
    } cases[] = {
        {"Atari ST, entered", 3, RQZ_BOOT_STATE_IN_GAME, true, 0, 1},
        {"the other Atari ST edition", 4, RQZ_BOOT_STATE_IN_GAME, true, 0, 1},
        {"an Amiga edition", 12, RQZ_BOOT_STATE_IN_GAME, true, 0, 0},
        {"a launch that did not enter the game", 3, RQZ_BOOT_STATE_ASSETS_READY, true, 0, 0},
        {"no runtime dungeon", 3, RQZ_BOOT_STATE_IN_GAME, false, 0, 0},
        {"handed over already", 3, RQZ_BOOT_STATE_IN_GAME, true, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // As the start leaves a resumed game: running, no title waited for.
        view->rqz.variant = c.variant;
        view->rqz.boot_profile->state = c.state;
        view->rqz.boot_profile->runtime.own_dungeon = c.dungeon ? dungeon : nullptr;
        view->rqz.title_stage = 0;
        view->rqz.entrance_stage = 1;
        view->rqz.startup_active = 1;
        view->rqz.runtime_entered = 0;
        view->rqz.waited_vblanks = 0;
        view->rqz.atari_handoff_done = c.done_before;
        view->rqz_atari_st_handoff_complete = 0;
        EXPECT_EQ(m11_rqz_resume_atari_st_runtime(view), c.result);
        EXPECT_EQ(view->rqz_atari_st_handoff_complete, c.result);
        EXPECT_EQ(view->rqz.atari_handoff_done, c.result || c.done_before ? 1 : 0);
        EXPECT_EQ(view->rqz.runtime_entered, c.result);
        EXPECT_EQ(view->rqz.entrance_stage, c.result ? 0 : 1);
        EXPECT_EQ(view->rqz.startup_active, c.result ? 0 : 1);
    }
    view->rqz.boot_profile->runtime.own_dungeon = dungeon;
    EXPECT_EQ(m11_rqz_resume_atari_st_runtime(nullptr), 0);
}

TEST_F(AtariStTitle, ReturnSkipsTheTitleOnlyInABootProbe) {
    int decided = 0;
    // The title holds the other keys, all but the way back to the launcher.
    EXPECT_EQ(m11_rqz_handle_startup_keyboard(view, M12_MENU_INPUT_UP, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(m11_rqz_handle_startup_keyboard(view, M12_MENU_INPUT_BACK, &decided), 0);
    EXPECT_EQ(decided, 0);
    EXPECT_EQ(m11_rqz_handle_startup_keyboard(view, M12_MENU_INPUT_ACCEPT, &decided), 0);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(view->rqz.title_stage, 1);
    view->tk2.boot_probe_mode = 1;
    EXPECT_EQ(m11_rqz_handle_startup_keyboard(view, M12_MENU_INPUT_ACCEPT, &decided), 1);
    EXPECT_EQ(view->rqz.vblank_count, 1000u);
    EXPECT_EQ(view->rqz.atari_handoff_done, 1);
    EXPECT_EQ(view->rqz.title_stage, 0);
}

}  // namespace
