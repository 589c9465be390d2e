/*
 * Checks the sound and music state: which requested sound is kept pending and at what volume, how
 * stereo volume follows the party's position and facing, how a music change waits out its delay,
 * and how tick emissions become sound plans. Requests leave at most one sound pending until
 * TK1_Sound_PlayPending plays it. Music works through the same state, with TK1_Music_SetTrack
 * choosing a song and repeated TK1_Music_Update calls starting it.
 */
#include <gtest/gtest.h>

#include "tk1/rules/tk1_sound_state.h"

namespace {

// The position has to be set after TK1_Sound_Init, since the local state holds nothing defined
// before it. The party's square is the point from which the tests measure distance.
Tk1SoundState party_at(int x, int y, int direction) {
    Tk1SoundState s;
    TK1_Sound_Init(&s);
    TK1_Sound_SetPartyPosition(&s, x, y, direction, 0);
    return s;
}

}  // namespace

TEST(Tk1SoundState, VolumeFallsWithDistanceAndStopsBeyondTheSoftDistance) {
    // Sound 5: loud distance 3, soft distance 7.
    struct Case {
        int dx;
        // Volume is 3 up to the loud distance and then drops by one for each square, but not below
        // 0: 4 squares give 2, while 6 and 7 both give 0. Volume 0 is still a valid pending sound;
        // only beyond the soft distance is nothing kept.
        int pending_volume;  // -1: not requested at all
    } cases[] = {{2, 3}, {3, 3}, {4, 2}, {6, 0}, {7, 0}, {8, -1}};
    for (const Case &c : cases) {
        Tk1SoundState s = party_at(10, 10, 0);
        TK1_Sound_RequestPlay(&s, 5, 10 + c.dx, 10, 1);
        // A request is counted even when it is too far away to be kept.
        EXPECT_EQ(s.request_count, 1u);
        if (c.pending_volume < 0) {
            EXPECT_EQ(s.pending_sound, -1) << c.dx;
        } else {
            EXPECT_EQ(s.pending_sound, 5) << c.dx;
            EXPECT_EQ(s.pending_volume, c.pending_volume) << c.dx;
        }
    }
}

TEST(Tk1SoundState, TheLoudestThenMostImportantRequestWins) {
    // Runs both orders of arrival, so that sound 5 has to win by its priority and not by coming
    // first or last.
    for (bool weak_first : {true, false}) {
        Tk1SoundState s = party_at(10, 10, 0);
        // Both at volume 2: sound 5 (priority 99) four squares away, sound 6
        // (loud distance 0, priority 98) one square away.
        if (weak_first) TK1_Sound_RequestPlay(&s, 6, 11, 10, 2);
        TK1_Sound_RequestPlay(&s, 5, 14, 10, 1);
        if (!weak_first) TK1_Sound_RequestPlay(&s, 6, 11, 10, 2);
        EXPECT_EQ(s.pending_sound, 5);
        EXPECT_EQ(s.pending_volume, 2);
    }
    Tk1SoundState s = party_at(10, 10, 0);
    TK1_Sound_RequestPlay(&s, 2, 12, 10, 1);  // volume 3, priority 72
    TK1_Sound_RequestPlay(&s, 3, 12, 10, 1);  // same volume and priority: the first stays
    EXPECT_EQ(s.pending_sound, 2);
    // An immediate sound bypasses the pending one, which stays queued.
    TK1_Sound_RequestPlay(&s, 7, 10, 10, 0);  // mode 0 plays at once
    EXPECT_EQ(s.last_played, 7);
    EXPECT_EQ(s.pending_sound, 2);
    TK1_Sound_RequestPlay(&s, 7, 10, 10, -1);  // ignored entirely
    TK1_Sound_RequestPlay(&s, 35, 10, 10, 1);
    // Counted are sounds 2, 3 and the immediate 7. The negative mode and sound 35, one past the
    // last row, are not.
    EXPECT_EQ(s.request_count, 3u);
    TK1_Sound_PlayPending(&s);
    EXPECT_EQ(s.last_played, 2);
    EXPECT_EQ(s.pending_sound, -1);
    EXPECT_EQ(s.play_count, 2u);
    EXPECT_EQ(s.pending_play_count, 1u);
    EXPECT_EQ(TK1_Sound_GetLastPlayedIndex(&s), 2);
    EXPECT_EQ(TK1_Sound_GetLastPlayedIndex(nullptr), -1);
}

TEST(Tk1SoundState, StereoVolumeTurnsWithTheParty) {
    // Facing 0 looks towards smaller y. Each row giving 6 and 58 puts the source one square to the
    // party's right for that facing, so the right channel is the louder one. Facing 4 does not
    // exist and is refused.
    struct Case {
        int direction, x, y;
        int ok, left, right;
    } cases[] = {
        {0, 11, 10, 1, 6, 58},  // to the side
        {0, 10, 9, 1, 58, 58},  // one ahead
        {0, 10, 23, 0, 0, 0},   // out of range
        {0, 10, 10, 1, 64, 64},
        {2, 9, 10, 1, 6, 58},   // facing the other way mirrors the sides
        {1, 10, 11, 1, 6, 58},
        {3, 10, 9, 1, 6, 58},
        {4, 10, 10, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Tk1SoundState s = party_at(10, 10, c.direction);
        uint8_t v[2] = {0, 0};
        EXPECT_EQ(TK1_Sound_GetVolume(&s, c.x, c.y, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v[0], c.left) << c.direction << " " << c.x << "," << c.y;
            EXPECT_EQ(v[1], c.right) << c.direction << " " << c.x << "," << c.y;
        }
    }
}

TEST(Tk1SoundState, MusicChangesAfterItsDelayAndForgetsWhenSwitchedOff) {
    Tk1SoundState s;
    TK1_Sound_Init(&s);
    TK1_Music_SetTrack(&s, 2);
    EXPECT_EQ(s.target_song, 9);
    EXPECT_EQ(s.change_delay, 100);
    // The hundred updates count the delay down to 0, and only the next one starts the song. A
    // delay of -1 means that no change is waiting, and song 0xFFFF that nothing plays.
    for (int i = 0; i < 100; ++i) TK1_Music_Update(&s);
    EXPECT_EQ(s.playing_song, 0xFFFF);
    TK1_Music_Update(&s);  // the 101st
    EXPECT_EQ(s.playing_song, 9);
    EXPECT_EQ(s.change_delay, -1);
    // The same index again changes nothing; 14 is ignored.
    TK1_Music_SetTrack(&s, 2);
    EXPECT_EQ(s.change_delay, -1);
    TK1_Music_SetTrack(&s, 14);
    EXPECT_EQ(s.current_music_map, 2);
    // Off: silent and the map index forgotten.
    TK1_Music_Toggle(&s);
    EXPECT_EQ(TK1_Music_IsOn(&s), 0);
    TK1_Music_SetTrack(&s, 3);
    TK1_Music_Update(&s);
    EXPECT_EQ(s.playing_song, 0xFFFF);
    EXPECT_EQ(s.current_music_map, 0xFFFF);
    TK1_Music_SetOn(&s, 1);
    TK1_Music_Update(&s);
    EXPECT_EQ(s.playing_song, 0xFFFF);
    // Index 2 was the last one to play, yet it starts a fresh delay, because switching off cleared
    // the remembered index. Otherwise it would be ignored as a repeat.
    TK1_Music_SetTrack(&s, 2);
    EXPECT_EQ(s.change_delay, 100);
    TK1_Music_Stop(&s);
    EXPECT_EQ(s.change_delay, -1);
}

TEST(Tk1SoundState, RowsNamesAndEmissionPlans) {
    const Tk1SoundRow *r = TK1_Sound_GetDefaultSoundData(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->graphics_item, 673);
    EXPECT_EQ(r->frequency, 145);
    EXPECT_EQ(TK1_Sound_GetDefaultSoundData(35), nullptr);
    EXPECT_STREQ(TK1_Sound_Name(14), "Buzz (Teleporter)");
    EXPECT_STREQ(TK1_Sound_Name(35), "Unknown");
    struct Case {
        uint8_t kind;
        uint32_t arg;
        int made;
        int sound;
    } cases[] = {
        {TK1_EMIT_SOUND, 0, 1, 0},   {TK1_EMIT_SOUND, 34, 1, 34},
        {TK1_EMIT_SOUND, 35, 0, -1}, {TK1_EMIT_CHAMPION_DAMAGED, 3, 1, 12},
        {TK1_EMIT_CHAMPION_DAMAGED, 4, 0, -1}, {TK1_EMIT_DOOR_STATE, 1, 0, -1},
    };
    for (const Case &c : cases) {
        Tk1TickEmission e{};
        e.kind = c.kind;
        e.payload_size = 16;
        e.args[0] = c.arg;
        // Prefilled with 99 so that a refused emission must be seen to overwrite the plan with
        // sound -1 and kind 0. Accepted are sounds 0 to 34 and, for a damaged champion, an
        // argument of 3 but not 4.
        Tk1AudioEmissionPlan plan{99, 99};
        EXPECT_EQ(TK1_V1_BuildAudioEmissionPlanPc34(&e, &plan), c.made);
        EXPECT_EQ(plan.sound_index, c.sound);
        EXPECT_EQ(plan.kind, c.made ? 6 : 0);
    }
}
