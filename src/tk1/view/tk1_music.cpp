#include "tk1_music.h"

#include <cstring>

void tk1_v1_f0740_f0743_music_state_init_pc34(Tk1V1MusicState *state) {
    if (!state) return;
    state->enabled = 1;
    state->paused = 0;
    state->map_index = -1;
    state->selected_track = -1;
    state->playing_track = -1;
    state->start_countdown = -1;
}

int tk1_v1_f0740_f0743_bind_song_dat_pc34(const char *path, Tk1V1SongRecord *song) {
    (void)path;
    if (song) std::memset(song, 0, sizeof *song);
    return 0;
}
