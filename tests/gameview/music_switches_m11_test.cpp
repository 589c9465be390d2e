// The music switch over every title: title A's song, title A's FM Towns CD
// track (stopped, never restarted by the switch), title B's FM Towns CD
// audio (paused and resumed in place), and title B's start-up swoosh slot.
#include "gameview/music_switches_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/audio/audio_music_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"

namespace {

// Each case gets its own zeroed, initialised view marked as started. The destructor shuts the view
// down before holder frees the memory, because a destructor body runs before the members are
// destroyed.
struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    // Must stay declared after holder: members are initialised in declaration order, and this
    // pointer is taken from it.
    M11GameView *view = holder.get();
    View() {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
    }
    ~View() { M11_GameView_Shutdown(view); }
    // A CD track as the CD-audio dispatch leaves it.
    void play_cd() {
        // Four CD sectors of 2352 bytes, 9408 bytes in all.
        const std::vector<uint8_t> pcm(2352 * 4, 0x11);
        // A failed ASSERT returns from this helper only, so the calling case would carry on.
        ASSERT_EQ(M11_Audio_PlayCdda(&view->audio, pcm.data(), (int64_t)pcm.size(), 0), 1);
    }
};

TEST(MusicSwitch, StoresTheValueAndTellsTheAudioHost) {
    View v;
    EXPECT_EQ(M11_GameView_GetMusicEnabled(v.view), 1);
    EXPECT_EQ(M11_GameView_SetMusicEnabled(v.view, 0), 0);
    EXPECT_EQ(M11_GameView_GetMusicEnabled(v.view), 0);
    EXPECT_EQ(M11_Audio_TitleMusicEnabled(&v.view->audio), 0);
    // Any non-zero request is stored and returned as 1, here 7.
    EXPECT_EQ(M11_GameView_SetMusicEnabled(v.view, 7), 1);
    EXPECT_EQ(v.view->music_enabled, 1);
    EXPECT_EQ(M11_Audio_TitleMusicEnabled(&v.view->audio), 1);
    EXPECT_EQ(M11_GameView_ToggleMusic(v.view), 0);
    EXPECT_EQ(M11_GameView_ToggleMusic(v.view), 1);
    // A null view answers 0 even when asked for 1, so a 0 from the setter does not prove that
    // music was switched off.
    EXPECT_EQ(M11_GameView_SetMusicEnabled(nullptr, 1), 0);
    EXPECT_EQ(M11_GameView_GetMusicEnabled(nullptr), 0);
}

TEST(MusicSwitch, OffStopsTitleAsFmtownsTrackAndOnDoesNotRestartIt) {
    View v;
    v.view->fmtowns_edition = 1;
    v.view->tk1_fmtowns_cdda_available = 1;
    v.play_cd();
    // play_cd starts only the audio host's track, so the view's own record of it is filled in by
    // hand.
    v.view->tk1_fmtowns_cdda_playing = 1;
    v.view->tk1_fmtowns_cdda_track = 5;
    M11_GameView_SetMusicEnabled(v.view, 0);
    EXPECT_EQ(v.view->tk1_fmtowns_cdda_playing, 0);
    EXPECT_EQ(v.view->tk1_fmtowns_cdda_track, 0);
    EXPECT_EQ(v.view->audio.cd_active, 0);
    M11_GameView_SetMusicEnabled(v.view, 1);
    EXPECT_EQ(v.view->tk1_fmtowns_cdda_playing, 0);
    EXPECT_EQ(v.view->audio.cd_active, 0);
    // With music off the game's own track requests play nothing.
    M11_GameView_SetMusicEnabled(v.view, 0);
    EXPECT_EQ(M11_GameView_PlayTk1FmtownsCddaTrack(v.view, 5), 0);
}

TEST(MusicSwitch, TitleBFmtownsPausesAndResumesTheSameTrack) {
    View v;
    v.view->kind = M11_GAME_KIND_RQZ;
    v.view->rqz.variant = 10;
    v.play_cd();
    v.view->rqz.fmtowns_cdda_playing = 1;
    M11_GameView_SetMusicEnabled(v.view, 0);
    EXPECT_EQ(v.view->audio.cd_active, 1) << "paused, not stopped";
    EXPECT_EQ(v.view->audio.cd_paused, 1);
    // This mark records that the switch made the pause, and switching on clears it together with
    // the pause.
    EXPECT_EQ(v.view->rqz.fmtowns_cdda_paused_by_switch, 1);
    M11_GameView_SetMusicEnabled(v.view, 1);
    EXPECT_EQ(v.view->audio.cd_paused, 0);
    EXPECT_EQ(v.view->rqz.fmtowns_cdda_paused_by_switch, 0);

    // A pause the switch did not make is not undone by it.
    ASSERT_EQ(M11_Audio_PauseCdda(&v.view->audio), 1);
    // Music is already on and the mark is 0, so asking for on again leaves this pause alone.
    M11_GameView_SetMusicEnabled(v.view, 1);
    EXPECT_EQ(v.view->audio.cd_paused, 1);
}

TEST(RqzStartupSwoosh, OnlyExactlySizedBytesWithTheirHashFillTheSlot) {
    View v;
    // One byte more than the accepted 9078, so the 9079 case below hashes and passes real bytes.
    std::vector<uint8_t> bytes(9079);
    // The first byte is 0 * 31 + 7 = 7, so a swoosh[0] of 0 further down can only come from
    // clearing.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (uint8_t)(i * 31 + 7);
    auto fnv = [](const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); };
    const uint32_t good = fnv(bytes.data(), 9078);
    ASSERT_EQ(M11_GameView_SetRqzStartupSwooshSource(v.view, bytes.data(), 9078, good), 1);
    EXPECT_EQ(v.view->rqz.swoosh_present, 1);
    EXPECT_EQ(v.view->rqz.swoosh_hash, good);
    EXPECT_EQ(std::memcmp(v.view->rqz.swoosh, bytes.data(), 9078), 0);

    struct Case {
        size_t length;
        uint32_t hash;
    };
    // The first two cases carry the right hash for a wrong length, the last two the right length
    // with a wrong hash, so each check has to refuse by itself.
    const Case refused[] = {
        {9077, fnv(bytes.data(), 9077)},
        {9079, fnv(bytes.data(), 9079)},
        {9078, good ^ 1u},
        {9078, 0},
    };
    for (const Case &c : refused) {
        // Filled again each round, otherwise the slot would already be empty from the refusal
        // before.
        ASSERT_EQ(M11_GameView_SetRqzStartupSwooshSource(v.view, bytes.data(), 9078, good), 1);
        EXPECT_EQ(M11_GameView_SetRqzStartupSwooshSource(v.view, bytes.data(), c.length, c.hash), 0)
            << c.length;
        EXPECT_EQ(v.view->rqz.swoosh_present, 0) << "the slot is emptied first";
        EXPECT_EQ(v.view->rqz.swoosh_hash, 0u);
        EXPECT_EQ(v.view->rqz.swoosh[0], 0);
    }
}

}  // namespace
