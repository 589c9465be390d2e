// Title A's music state: the song record bound from the PC edition's song
// file, the per-game music state and the host's two callbacks. The game
// view owns all three.
//
// Only the PC edition's own song file is accepted (by its MD5); every
// operation checks the record again first and refuses a record that is
// not a valid binding, so no music plays from anything else. A new map's
// track starts after a countdown of 100 updates (game ticks).
#pragma once
#include <cstdint>

#include "shared/formats/v1_song.h"

struct Tk1V1SongRecord {
    int32_t bound;
    char md5[33];  // the accepted file's MD5, lower-case hex
    uint32_t further;
    V1SongManifest manifest;
    uint16_t sequence[V1_SONG_SEQUENCE_MAX];
    int32_t sequence_count;
    int32_t sequence_valid;
};

struct Tk1V1MusicState {
    int32_t enabled;
    int32_t paused;
    int32_t map_index;        // -1 none
    int32_t selected_track;   // -1 none
    int32_t playing_track;    // -1 none
    int32_t start_countdown;  // -1 idle
};

// The host's side: pause and play the original music. User data is handed
// back unchanged.
struct Tk1V1MusicHost {
    void (*pause)(void *user_data);
    void (*play)(void *user_data, int32_t track, const uint16_t *sequence);
    void *user_data;
};

// Enabled, not paused, no map, no track, countdown idle. No state: nothing.
void tk1_v1_f0740_f0743_music_state_init_pc34(Tk1V1MusicState *state);

// Binds the song file at the path (a file or an archive member) into the
// record: 1 when bound, else 0 with the record cleared.
int tk1_v1_f0740_f0743_bind_song_dat_pc34(const char *path, Tk1V1SongRecord *song);
// 1 when the record is a valid binding of the expected song file.
int tk1_v1_f0740_f0743_song_valid_pc34(const Tk1V1SongRecord *song);

inline constexpr const char *kTk1V1SongDatMd5 = "c20e5b8f756e360a631595cc9260f62d";
inline constexpr int32_t kTk1V1MusicMapCount = 14;
// The track of each dungeon map.
extern const int32_t kMapToTrackPc34[kTk1V1MusicMapCount];

struct Tk1V1MusicReceipt {
    int32_t ok;
    int32_t valid;
    int32_t routine;  // 740-743
    int32_t track;
    int32_t map_index;
    int32_t sequence_count;
    char md5[33];
    uint32_t further;
};

// Each answers 0 (the state untouched) for a record that is not valid or a
// missing state; the receipt is optional.
// Calls the host's pause and marks the music paused.
int tk1_v1_f0740_music_pause_pc34(const Tk1V1SongRecord *song, Tk1V1MusicState *state,
                                  const Tk1V1MusicHost *host, Tk1V1MusicReceipt *out);
// Calls the host's play with the track and the sequence; the track is then
// selected and playing.
int tk1_v1_f0741_play_game_music_pc34(const Tk1V1SongRecord *song, Tk1V1MusicState *state,
                                      int32_t track, const Tk1V1MusicHost *host, Tk1V1MusicReceipt *out);
// Selects the map's track and restarts the countdown: 0 for a map above 13,
// the map already current, or music off.
int tk1_v1_f0742_set_map_track_pc34(const Tk1V1SongRecord *song, Tk1V1MusicState *state, int32_t map,
                                    Tk1V1MusicReceipt *out);
// Once per game tick: while disabled, pause (every time) and forget the
// tracks; else count down, and at 0 play a newly selected track. 1 when it
// advanced or acted.
int tk1_v1_f0743_update_music_pc34(const Tk1V1SongRecord *song, Tk1V1MusicState *state,
                                   const Tk1V1MusicHost *host, Tk1V1MusicReceipt *out);
