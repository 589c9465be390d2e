// Title A's music state: the song record bound from the PC edition's song
// file, the per-game music state and the host's two callbacks. The game
// view owns all three.
//
// Built so far: the records, the state's initialisation and the binding's
// entry, which cannot accept a song file yet and answers "not bound". The
// song checks, pause, play, the map tracks and the per-tick update join this
// file.
#pragma once
#include <cstdint>

#include "v1_song.h"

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
// record. The record is always cleared; no song file is accepted yet, so the
// answer is 0 (not bound).
int tk1_v1_f0740_f0743_bind_song_dat_pc34(const char *path, Tk1V1SongRecord *song);
