// Title A's music state: the song file's binding, the map tracks, the
// countdown to play and the pause while the music is off.
#include "tk1/view/tk1_music.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "support/test_support.h"

namespace {

// Counts the pauses and keeps the played tracks in order, so a test can tell both how often the
// host was called and with what.
struct HostLog {
    int pauses = 0;
    std::vector<int32_t> plays;
};

// The callbacks find the log through user_data, so the log has to outlive the host. A null
// sequence fails the test and leaves the callback before the track is recorded.
Tk1V1MusicHost host_for(HostLog &log) {
    Tk1V1MusicHost host{};
    host.pause = [](void *user) { ++static_cast<HostLog *>(user)->pauses; };
    host.play = [](void *user, int32_t track, const uint16_t *sequence) {
        ASSERT_NE(sequence, nullptr);
        static_cast<HostLog *>(user)->plays.push_back(track);
    };
    host.user_data = &log;
    return host;
}

// A record as a binding of the real file leaves it (the test cannot ship
// that file): the checks the operations repeat all pass.
Tk1V1SongRecord valid_song() {
    // Two pieces, 1 and 2, followed by the end entry, which is marked by the high bit (0x8000).
    return gktest::bound_song_record({1, 2, 0x8000});
}

TEST(Tk1Music, ASyntheticSongFileIsNotBound) {
    gktest::TempDir dir;
    const std::string path = dir.file("SONG.DAT");
    std::vector<std::string> parts;
    // Nine parts, as many as the piece numbers 1 to 9 that a sequence may name. The file is well
    // formed, yet the bind must still refuse it.
    for (int i = 0; i < 9; ++i) parts.push_back(gktest::ramp_part(8));
    ASSERT_TRUE(gktest::write_file(path, gktest::song_dat_file({1, 2, 0x8000}, parts)));
    Tk1V1SongRecord song;
    // The record starts dirty, so the zeros checked below prove that a failed bind resets it and
    // can't leave a stale record that looks bound.
    std::memset(&song, 0x5A, sizeof song);
    EXPECT_EQ(tk1_v1_f0740_f0743_bind_song_dat_pc34(path.c_str(), &song), 0);
    EXPECT_EQ(song.bound, 0);
    EXPECT_EQ(song.sequence_count, 0);
    EXPECT_EQ(tk1_v1_f0740_f0743_bind_song_dat_pc34(dir.file("MISSING").c_str(), &song), 0);
    EXPECT_EQ(tk1_v1_f0740_f0743_bind_song_dat_pc34(nullptr, &song), 0);
}

TEST(Tk1Music, ValidationOfTheRecord) {
    struct Case {
        const char *what;
        void (*spoil)(Tk1V1SongRecord &);
    };
    // Each row breaks one rule. Cutting the count to 2 drops the end entry at index 2, and 0x800A
    // is the end mark with value 10, one above the limit. Pieces run from 1 to 9, hence the rows
    // for 0 and 10.
    const Case cases[] = {
        {"not bound", [](Tk1V1SongRecord &s) { s.bound = 0; }},
        {"another md5", [](Tk1V1SongRecord &s) { s.md5[0] = 'd'; }},
        {"signature", [](Tk1V1SongRecord &s) { s.manifest.signature = 0x0180; }},
        {"item count", [](Tk1V1SongRecord &s) { s.manifest.item_count = 9; }},
        {"file size", [](Tk1V1SongRecord &s) { s.manifest.file_size = 162483; }},
        {"no end entry", [](Tk1V1SongRecord &s) { s.sequence_count = 2; }},
        {"end value above 9", [](Tk1V1SongRecord &s) { s.sequence[2] = 0x800A; }},
        {"piece 0", [](Tk1V1SongRecord &s) { s.sequence[0] = 0; }},
        {"piece 10", [](Tk1V1SongRecord &s) { s.sequence[1] = 10; }},
        {"no entries", [](Tk1V1SongRecord &s) { s.sequence_count = 0; }},
    };
    EXPECT_EQ(tk1_v1_f0740_f0743_song_valid_pc34(nullptr), 0);
    Tk1V1SongRecord good = valid_song();
    EXPECT_EQ(tk1_v1_f0740_f0743_song_valid_pc34(&good), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case keeps one spoiled field from hiding the effect of the next.
        Tk1V1SongRecord song = valid_song();
        c.spoil(song);
        EXPECT_EQ(tk1_v1_f0740_f0743_song_valid_pc34(&song), 0);
        Tk1V1MusicState state;
        tk1_v1_f0740_f0743_music_state_init_pc34(&state);
        // Choosing a track repeats the validation. Map 3 works with a good record, so the refusal
        // here comes from the spoiled field, and the state keeps the -1 that init gave it.
        EXPECT_EQ(tk1_v1_f0742_set_map_track_pc34(&song, &state, 3, nullptr), 0);
        EXPECT_EQ(state.map_index, -1);
    }
}

// Choosing a map starts a countdown and updates run it down; the host hears of the track when it
// ends. Maps 3 and 5 share track 6, which lets the test tell a change of map from a change of
// track.
TEST(Tk1Music, MapTracksCountDownAndPlayOnce) {
    const Tk1V1SongRecord song = valid_song();
    HostLog log;
    const Tk1V1MusicHost host = host_for(log);
    Tk1V1MusicState state;
    tk1_v1_f0740_f0743_music_state_init_pc34(&state);
    Tk1V1MusicReceipt r{};

    ASSERT_EQ(tk1_v1_f0742_set_map_track_pc34(&song, &state, 3, &r), 1);
    EXPECT_EQ(r.routine, 742);
    EXPECT_EQ(r.track, 6);
    EXPECT_STREQ(r.md5, kTk1V1SongDatMd5);
    EXPECT_EQ(tk1_v1_f0743_update_music_pc34(&song, &state, &host, nullptr), 1);
    EXPECT_EQ(state.start_countdown, 99);
    // The map already chosen answers 0 and leaves the countdown alone; otherwise repeated calls
    // would put the music off for ever.
    EXPECT_EQ(tk1_v1_f0742_set_map_track_pc34(&song, &state, 3, nullptr), 0);
    EXPECT_EQ(state.start_countdown, 99);  // the countdown goes on
    // A different map starts again from 100 even though its track is the same.
    ASSERT_EQ(tk1_v1_f0742_set_map_track_pc34(&song, &state, 5, nullptr), 1);
    EXPECT_EQ(state.selected_track, 6);
    EXPECT_EQ(state.start_countdown, 100);
    EXPECT_EQ(tk1_v1_f0742_set_map_track_pc34(&song, &state, 14, nullptr), 0);
    EXPECT_EQ(tk1_v1_f0742_set_map_track_pc34(&song, &state, -1, nullptr), 0);

    // These updates take the countdown from 100 to 0, each answering 1, and the host is still not
    // called. The play comes on the update after 0, which sets the countdown to -1.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(tk1_v1_f0743_update_music_pc34(&song, &state, &host, nullptr), 1);
    EXPECT_TRUE(log.plays.empty());
    ASSERT_EQ(tk1_v1_f0743_update_music_pc34(&song, &state, &host, &r), 1);  // the 101st
    EXPECT_EQ(log.plays, std::vector<int32_t>{6});
    EXPECT_EQ(state.playing_track, 6);
    EXPECT_EQ(state.start_countdown, -1);
    // At -1 there is nothing left to count, so further updates answer 0 and don't play the track
    // again.
    EXPECT_EQ(tk1_v1_f0743_update_music_pc34(&song, &state, &host, nullptr), 0);
    EXPECT_EQ(tk1_v1_f0743_update_music_pc34(&song, &state, &host, nullptr), 0);
    EXPECT_EQ(log.plays.size(), 1u);

    // Back to a map of the same track: the countdown ends without a replay.
    ASSERT_EQ(tk1_v1_f0742_set_map_track_pc34(&song, &state, 3, nullptr), 1);
    for (int i = 0; i < 100; ++i) tk1_v1_f0743_update_music_pc34(&song, &state, &host, nullptr);
    // The 101st update would play, but track 6 is already the playing track, so it answers 0 and
    // the log stays at one play.
    EXPECT_EQ(tk1_v1_f0743_update_music_pc34(&song, &state, &host, nullptr), 0);
    EXPECT_EQ(log.plays.size(), 1u);
}

TEST(Tk1Music, DisabledMusicPausesOnEveryUpdateAndPlayAndPauseCallTheHost) {
    const Tk1V1SongRecord song = valid_song();
    HostLog log;
    const Tk1V1MusicHost host = host_for(log);
    Tk1V1MusicState state;
    tk1_v1_f0740_f0743_music_state_init_pc34(&state);
    // A direct play skips the countdown and reaches the host at once.
    ASSERT_EQ(tk1_v1_f0741_play_game_music_pc34(&song, &state, 9, &host, nullptr), 1);
    EXPECT_EQ(log.plays, std::vector<int32_t>{9});
    // Init leaves the music enabled, so the test switches it off by hand. Each update then calls
    // pause again, even when already paused, and forgets the playing track.
    state.enabled = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tk1_v1_f0743_update_music_pc34(&song, &state, &host, nullptr), 1);
    EXPECT_EQ(log.pauses, 3);
    EXPECT_EQ(state.playing_track, -1);
    EXPECT_EQ(state.paused, 1);
    // While the music is off, no map can be chosen, not even one with a good record.
    EXPECT_EQ(tk1_v1_f0742_set_map_track_pc34(&song, &state, 0, nullptr), 0);

    Tk1V1MusicReceipt r{};
    // A direct pause also reaches the host when the state is already paused: three from the
    // updates and this one make 4.
    ASSERT_EQ(tk1_v1_f0740_music_pause_pc34(&song, &state, &host, &r), 1);
    EXPECT_EQ(r.routine, 740);
    EXPECT_EQ(log.pauses, 4);
    // A host without callbacks makes both pause and play answer 0.
    Tk1V1MusicHost silent{};
    EXPECT_EQ(tk1_v1_f0740_music_pause_pc34(&song, &state, &silent, nullptr), 0);
    EXPECT_EQ(tk1_v1_f0741_play_game_music_pc34(&song, &state, 2, &silent, nullptr), 0);
}

}  // namespace
